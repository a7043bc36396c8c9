// zvprobe-web-ui account HOME SCRIPT: the store login on an account service
// of the probe's own on 127.0.0.1. HOME holds the key store (its config and machine-wide folders);
// the service is served over https with its own CA, and answers:
// login with the password "secret" gives the user "u-" + e-mail; the user's
// organisations are "First Church" (acc-1) and "Second Church" (acc-2),
// none for an e-mail beginning with "none" (plus those the new-organisation
// page made); login-and-authenticate with "secret" gives acc-1, with
// "noorg" no account id; a reset of an e-mail beginning with "unknown"
// fails. Store pages answer OK (the new-organisation page with a new
// account id, the new-user page with Cancel).
//
// Script lines: session commands "need secure|user", "buy ID [--bit]",
// "age MINUTES", "logout", "restart"; after "need" or "buy" the lines that
// drive the dialog it opens: "login EMAIL PW" (typed, then Login), "type
// EMAIL PW", "choose N" (then Buy or Create New...), "verify PW" (then the
// mode's button), "forgot", "untick", "reset", "cancel". Printed: the dialog's mode and its
// state after each step (messages, buttons, organisations), the calls the
// server received (query values masked), popups, the result and the
// session's fields.
#include <QTimer>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

#include "HX.Files.h"
#include "HX.PropertySet.h"
#include "HX.Registry.h"
#include "HX.Strings.h"
#include "HX.Thread.h"
#include "HX.WebBrowser.Cloud.Shared.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.CheckBox.VCL.h"
#include "HXctrl.ComboBox.VCL.h"
#include "HXctrl.Edit.VCL.h"
#include "Platform.KeyStore.h"
#include "ZV.AccountSession.h"
#include "ZV.FileMgr.h"
#include "ZVform.Login.VCL.h"
#include "ZVframe.Login.VCL.h"
#include "zvprobe.h"
#include "zvprobe_web_ui.h"
#include "zvprobe_webserver.h"

namespace zv::probe {
namespace {

std::string U8(const std::u16string& S) { return Utf16ToUtf8(S); }
std::u16string U16(const std::string& S) { return Utf8ToUtf16(S); }

std::string QueryValue(const std::string& Query, const std::string& Name) {
  for (const auto& [name, value] : SplitGuiParams(U16("x?" + Query)))
    if (U8(name) == Name) return U8(value);
  return "";
}

std::string ModeName(ThxLoginMode Mode) {
  switch (Mode) {
    case lmBuy: return "lmBuy";
    case lmBuyVerify: return "lmBuyVerify";
    case lmStoreVerify: return "lmStoreVerify";
  }
  return "?";
}

class TAccountService {
 public:
  TAccountService() {
    FServer.ServeAnswer("/store/zvapi/login", kJson, [](const std::string& Q) {
      return QueryValue(Q, "password") == "secret"
                 ? R"({"Error":false,"UserGuid":"u-)" + QueryValue(Q, "username") + R"("})"
                 : std::string(R"({"Error":true})");
    });
    FServer.ServeAnswer("/store/zvapi/getaccounts", kJson, [this](const std::string& Q) {
      const std::string user = QueryValue(Q, "userguid");
      std::string list;
      auto add = [&](const std::string& Account, const std::string& Name) {
        list += (list.empty() ? "" : ",") + std::string(R"({"iGuid":")") + user + R"(","AccountGuid":")" + Account +
                R"(","Name":")" + Name + R"(","Error":false,"IsActivated":true})";
      };
      if (user.rfind("u-none", 0) != 0) {
        add("acc-1", "First Church");
        add("acc-2", "Second Church");
      }
      std::lock_guard guard(FLock);
      for (const std::string& made : FMade) add(made, "New Church");
      return "[" + list + "]";
    });
    FServer.ServeAnswer("/store/zvapi/loginandauthenticate", kJson, [](const std::string& Q) {
      const std::string pw = QueryValue(Q, "password");
      if (pw == "secret" && !QueryValue(Q, "userguid").empty())
        return std::string(R"({"Error":false,"AccountGuid":"acc-1","IsActivated":true})");
      if (pw == "noorg") return std::string(R"({"Error":false})");
      return std::string(R"({"Error":true})");
    });
    FServer.ServeAnswer("/store/zvapi/resetpassword", kJson, [](const std::string& Q) {
      return QueryValue(Q, "email").rfind("unknown", 0) == 0 ? std::string("\"no\"") : std::string("\"hxiok\"");
    });
  }
  std::string Base() const { return FServer.URL("/store/"); }
  const std::string& CAFile() const { return FServer.CAFile(); }
  void MakeOrganisation(const std::string& Account) {
    std::lock_guard guard(FLock);
    FMade.push_back(Account);
  }
  // The calls since the last time, their query values masked.
  std::vector<std::string> TakeCalls() {
    std::vector<std::string> calls;
    for (const std::string& line : FServer.Requests()) {
      const std::string target = line.substr(line.find(' ') + 1);
      calls.push_back(line.substr(0, line.find(' ')) + " " + U8(MaskQueryValues(U16(target.substr(7)))));
    }
    FServer.ClearRequests();
    return calls;
  }

 private:
  static constexpr const char* kJson = "application/json";
  TProbeWebServer FServer{true};
  std::mutex FLock;
  std::vector<std::string> FMade;
};

class TAccountRun {
 public:
  TAccountRun(const std::string& Home, const std::string& Script) : FHome(AddPathDelimiter(Home)) {
    std::ifstream in(Script);
    if (!in) throw Error("cannot read " + Script);
    for (std::string line; std::getline(in, line);)
      if (!line.empty() && line[0] != '#') FLines.push_back(line);
  }

  int Run() {
    ThxRegistry machine(HKEY_LOCAL_MACHINE);
    if (machine.OpenKey(kWebEndpointsKey, true)) machine.WriteString(u"CAFile", U16(FService.CAFile()));
    SetCloudEndpoints({U16(FService.Base()), u"", U16(FHome + "web/")});
    RegisterLoginStorePopup([this](ThxComponent*, const std::u16string& Caption, const std::u16string& Path,
                                   ThxPropertySet& Results) { return Popup(Caption, Path, Results); });
    AccountSession().LoadKeptIdentity();
    for (size_t i = 0; i < FLines.size(); ++i) {
      std::printf("> %s\n", FLines[i].c_str());
      std::vector<std::string> dialog;
      while (i + 1 < FLines.size() && IsDialogLine(FLines[i + 1])) dialog.push_back(FLines[++i]);
      Command(FLines[i - dialog.size()], dialog);
      for (const std::string& call : FService.TakeCalls()) std::printf("call: %s\n", call.c_str());
      PrintSession();
    }
    RegisterLoginStorePopup(nullptr);
    SetCloudEndpoints({});
    return 0;
  }

 private:
  static bool IsDialogLine(const std::string& Line) {
    const std::string word = Line.substr(0, Line.find(' '));
    for (const char* w : {"login", "type", "choose", "verify", "forgot", "reset", "untick", "cancel"})
      if (word == w) return true;
    return false;
  }

  void Command(const std::string& Line, const std::vector<std::string>& Dialog) {
    std::istringstream words(Line);
    std::string verb, arg, flag;
    words >> verb >> arg >> flag;
    if (verb == "need") {
      Drive(Dialog);
      const TModalResult result = TForm_Login::LoginStore(nullptr, arg == "secure");
      EndDrive();
      std::printf("result: %d\n", result);
    } else if (verb == "buy") {
      Drive(Dialog);
      const TModalResult result = TForm_Login::BuyItem(nullptr, std::atoll(arg.c_str()), flag == "--bit");
      EndDrive();
      std::printf("result: %d\n", result);
    } else if (verb == "age") {
      AccountSession().SetSecureLogin(AccountSession().SecureLoginHash(), NowSafe() - std::atof(arg.c_str()) / 1440);
    } else if (verb == "logout") {
      TForm_Login::StoreLogout();
    } else if (verb == "restart") {
      AccountSession().Clear();
      AccountSession().LoadKeptIdentity();
      PrintHive();
    } else {
      throw Error("unknown line: " + Line);
    }
  }

  // The dialog lines run once the dialog is shown (its modal loop runs them).
  void Drive(const std::vector<std::string>& Dialog) {
    FDialog = Dialog;
    FShown = false;
    Later(0);
  }
  void EndDrive() {
    ++FDrive;  // steps still queued belong to this command only
    if (!FShown) std::printf("dialog: none\n");
  }
  void Later(int Ms) {
    QTimer::singleShot(Ms, [this, drive = FDrive] {
      if (drive == FDrive) Step();
    });
  }

  void Step() {
    TForm_Login* form = TForm_Login::Showing();
    if (!form) {
      if (!FDialog.empty() && !FShown) Later(10);
      return;
    }
    TFrame_Login* f = form->Frame_Login();
    if (!FShown) {
      FShown = true;
      std::printf("dialog: %s\nheader: %s\nicon: %s\n", ModeName(f->Mode()).c_str(), U8(form->HeaderTitle()).c_str(),
                  U8(form->IconName()).c_str());
      PrintDialog(*f);
    }
    if (FDialog.empty()) {
      std::printf("step: cancel (script ended)\n");
      f->Button_Cancel()->Click();
      return;
    }
    const std::string line = FDialog.front();
    FDialog.erase(FDialog.begin());
    std::printf("step: %s\n", line.c_str());
    std::istringstream words(line);
    std::string verb, a, b;
    words >> verb >> a >> b;
    if (verb == "login") {
      f->Edit_Email()->SetText(U16(a));
      f->Edit_Password()->SetText(U16(b));
      FTyped.push_back(b);
      Click(f->Button_Login()->Visible() ? f->Button_Login() : f->Button_Buy());
    } else if (verb == "verify") {
      f->Edit_Email()->SetText(AccountSession().LoginEmail());
      f->Edit_Password()->SetText(U16(a));
      FTyped.push_back(a);
      Click(f->Mode() == lmBuyVerify ? f->Button_Buy() : f->Button_Login());
    } else if (verb == "choose") {
      f->ComboBox_Account()->SetItemIndex(std::atoi(a.c_str()));
      f->OrganisationChanged();
      Click(f->Button_Buy()->Visible() ? f->Button_Buy() : f->Button_CreateOrg());
    } else if (verb == "type") {
      f->Edit_Email()->SetText(U16(a));
      f->Edit_Password()->SetText(U16(b));
      FTyped.push_back(b);
    } else if (verb == "forgot" || verb == "untick") {
      if (f->CheckBox_ForgotPassword()->Enabled())
        f->CheckBox_ForgotPassword()->SetChecked(verb == "forgot");
      else
        std::printf("click: Forgot Password not available\n");
    } else if (verb == "reset") {
      Click(f->Button_Reset());
    } else if (verb == "cancel") {
      f->Button_Cancel()->Click();
      return;
    }
    if (TForm_Login::Showing() == form && form->ModalResult() == mrNone) {
      PrintDialog(*f);
      Later(0);
    } else {
      std::printf("dialog: closed\n");
    }
  }

  static void Click(ThxButton* Button) {
    if (Button->Visible() && Button->Enabled())
      Button->Click();
    else
      std::printf("click: %s not available\n", U8(Button->Caption()).c_str());
  }

  static std::string Join(const std::vector<std::u16string>& Items) {
    std::string out;
    for (const std::u16string& s : Items) out += (out.empty() ? "" : ",") + U8(s);
    return out;
  }

  void PrintDialog(TFrame_Login& F) {
    std::vector<std::u16string> buttons;
    for (ThxButton* b : {F.Button_CreateUser(), F.Button_CreateOrg(), F.Button_Buy(), F.Button_Login(),
                         F.Button_Reset(), F.Button_Cancel()})
      if (b->Visible()) buttons.push_back(b->Caption());
    std::printf("messages: %s\nbuttons: %s\n", Join(F.VisibleMessages()).c_str(), Join(buttons).c_str());
    std::printf("organisations: %s\nselected: %d\n", Join(F.ComboBox_Account()->Items().Strings()).c_str(),
                F.ComboBox_Account()->ItemIndex());
    std::printf("password: %s\n", F.Edit_Password()->Text().empty() ? "empty" : "typed");
  }

  TModalResult Popup(const std::u16string& Caption, const std::u16string& Path, ThxPropertySet& Results) {
    std::printf("popup: %s %s\n", U8(Caption).c_str(), U8(Path).c_str());
    if (Path.rfind(u"simplestore/addorganization", 0) == 0) {
      FService.MakeOrganisation("acc-new");
      Results.SetPropertyValue(u"accountGuid", dtStr, ThxVariant::Text(u"acc-new"));
      return mrOk;
    }
    if (Path.rfind(u"account/create", 0) == 0) return mrCancel;
    Results.SetPropertyValue(u"result", dtStr, ThxVariant::Text(u"success"));
    return mrOk;
  }

  void PrintSession() {
    TzvAccountSession& s = AccountSession();
    std::printf("session: email=%s user=%s account=%s organisation=%s\n", U8(s.LoginEmail()).c_str(),
                U8(s.LoginHash()).c_str(), U8(s.SecureLoginHash()).c_str(), U8(s.OrganisationName()).c_str());
  }

  void PrintHive() {
    const std::string hive = platform::ThxKeyStore::HiveFileName(platform::ThxKeyHive::CurrentUser);
    struct stat st {};
    const bool exists = stat(hive.c_str(), &st) == 0;
    std::printf("hive_mode: %o\n", exists ? unsigned(st.st_mode & 0777) : 0u);
    std::ifstream in(hive);
    std::stringstream text;
    text << in.rdbuf();
    const std::string body = text.str();
    bool account = false, password = false;
    for (const char* id : {"acc-1", "acc-2", "acc-new"}) account = account || body.find(id) != std::string::npos;
    for (const std::string& pw : FTyped) password = password || (!pw.empty() && body.find(pw) != std::string::npos);
    std::printf("hive_holds_account_id: %s\nhive_holds_password: %s\n", account ? "yes" : "no",
                password ? "yes" : "no");
  }

  std::string FHome;
  std::vector<std::string> FLines;
  std::vector<std::string> FDialog;
  std::vector<std::string> FTyped;
  bool FShown = false;
  int FDrive = 0;
  TAccountService FService;
};

int Account(const Args& A) {
  NeedArgs(A, 2, "account HOME SCRIPT");
  const std::string home = AddPathDelimiter(A[0]);
  ForceDirectories(home + "config");
  ForceDirectories(home + "machine");
  setenv("XDG_CONFIG_HOME", (home + "config").c_str(), 1);
  setenv("ZV_COMMON_APPDATA", (home + "machine").c_str(), 1);
  TWebProbeApp app;
  TAccountRun run(home, A[1]);
  return run.Run();
}

ZV_PROBE_COMMAND("account", "account HOME SCRIPT", Account);

}  // namespace
}  // namespace zv::probe
