// zvprobe-output-panes alerts: the alerts popup offscreen over the alert
// templates of DATADIR/Alerts.db (made by "zvprobe-storage createdb"), with
// steps run on it.
//
//   alerts DATADIR SCRIPT
//
// SCRIPT's steps, separated by ";":
// A word in double quotes may hold blanks.
//   template NAME TEXT [--type live|foldback|alt] [--ending manual|N|token:UID]
//            [--tag TOKEN...]
//                   stores a template (TEXT is RTF when it starts with "{",
//                   else plain text); each --tag adds a text token of that
//                   name (its UID the name) and puts its tag after the text
//   use NAME [VALUE...|cancel]
//                   the template clicked in its type's drop-down; the value
//                   dialog (when its text uses text tokens) takes the values
//                   in order and OK, or is cancelled
//   save NAME [COUNT]
//                   the template opened in the alert editor and saved with
//                   OK, its "Display Count" entry set to COUNT first when
//                   given ("1" to "9", "Until I Remove", "Until Token
//                   Expiration"); prints saved: and the stored ending
//   simple TEXT     a simple message answered with TEXT on the page shown
//   page live|foldback
//                   which page's message list the steps below act on
//   nursery add|remove N
//   select I        the I-th message of the page's list (0 first, -1 none)
//   plus | minus | priority | next | showhide
//                   that button of the page's list
//
//   alerts-x DATADIR [--timeout MS]
//
// shows the live messages frame on the X server ($DISPLAY) at 100,100 and
// prints "ready: button X Y" (the middle of its "Message Alert" button on
// the screen); once its drop-down is open "ready: entry X Y NAME" (the
// first template's entry); after a template was sent "sent: ID" and
// "selected: I"; "timeout" when nothing was sent in time (5000 ms).
//
// After each step of alerts: "step:", per queue (live, foldback, alt) "queue T:
// visible=V" and one "message:" line per message (ID, passes, ending,
// status picture of its row, caption), "nursery live:" and "nursery alt:",
// and per list "list T: selected=I plus=E minus=E priority=E next=E
// showhide=CAPTION rows=N".
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "HX.AdvEditStartup.h"
#include "HX.AdvEditTextData.h"
#include "HX.ControlsStartup.h"
#include "HX.LogList.h"
#include "HX.MsgHandler.h"
#include "HX.SQLite3Lib.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "HX.Sync.h"
#include "HX.SysUtils.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.Edit.VCL.h"
#include "Platform.MainThread.h"
#include "ZV.Alerts.h"
#include "ZV.MessageAlerts.h"
#include "ZV.NurseryAlerts.h"
#include "ZV.TokenData.h"
#include "HXctrl.ComboBox.VCL.h"
#include "ZVform.AlertEdit.VCL.h"
#include "ZVform.AlertTagFill.VCL.h"
#include "ZVframe.AlertsList2.VCL.h"
#include "ZVframe.MessageList.VCL.h"
#include "ZVframe.MessageListItem.VCL.h"
#include "ZVframe.Messages.VCL.h"
#include "ZVframe.NurseryList.VCL.h"
#include "ZVframe.NurseryListItem.VCL.h"
#include "ZVframe.PopupMessageSelector.VCL.h"
#include "ZVframe.PopupMessageSelectorItem.VCL.h"
#include "ZVframe.TagInputItem.VCL.h"
#include "ZVframe.TagInputList.VCL.h"
#include "probe_words.h"
#include "zvprobe.h"

namespace zv::probe {

namespace {

// A step's words; a word in double quotes may hold blanks.
std::vector<std::string> Words(const std::string& Step) {
  std::vector<std::string> out;
  std::string word;
  bool quoted = false, any = false;
  for (char c : Step) {
    if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if (c == ' ' && !quoted) {
      if (any) out.push_back(word);
      word.clear();
      any = false;
    } else {
      word.push_back(c);
      any = true;
    }
  }
  if (quoted) throw Error("unclosed quote in: " + Step);
  if (any) out.push_back(word);
  return out;
}

ThxAlertType TypeFromName(const std::string& Name) {
  if (Name == "live") return ThxAlertType::atLive;
  if (Name == "foldback") return ThxAlertType::atFoldBack;
  if (Name == "alt") return ThxAlertType::atAlt;
  throw Error("unknown alert type: " + Name + " (live, foldback, alt)");
}

const char* TypeName(ThxAlertType Type) {
  switch (Type) {
    case ThxAlertType::atLive:
      return "live";
    case ThxAlertType::atFoldBack:
      return "foldback";
    default:
      return "alt";
  }
}

std::string Out(const std::u16string& Text) { return Utf16ToUtf8(Text); }

// What the popup needs of a program: foundation's services, SQLite, the
// text engine and a Qt application with the controls' start-up.
class TAlertsProbe {
 public:
  TAlertsProbe() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    InitializeHXSync();
    InitializeHXMsgHandler();
    InitializeHXLogList();
    ThxSQLite3Dependecies::CheckForErrors();
    ThxControlsStartup::PrepareQtApplication();
    FApp = std::make_unique<QApplication>(FArgc, FArgv);
    FControls = std::make_unique<ThxControlsStartup>();
    InitTextEngine();
  }
  ~TAlertsProbe() {
    SetAlertTagFillShowHook(nullptr);
    SetSimpleMessageAskHook(nullptr);
    FControls.reset();
    FApp.reset();
    FinalizeHXLogList();
    FinalizeHXMsgHandler();
    FinalizeHXSync();
  }

 private:
  int FArgc = 1;
  char FName[21] = "zvprobe-output-panes";
  char* FArgv[2] = {FName, nullptr};
  std::unique_ptr<QApplication> FApp;
  std::unique_ptr<ThxControlsStartup> FControls;
};

void StoreTemplate(ThxSQLDB& DB, const std::vector<std::string>& Words) {
  if (Words.size() < 3) throw Error("template NAME TEXT [--type T] [--ending E] [--tag TOKEN...]");
  ThxAlert alert;
  alert.Name = Utf8ToUtf16(Words[1]);
  std::vector<std::string> tags;
  for (size_t i = 3; i < Words.size(); ++i) {
    if (Words[i] == "--type" && i + 1 < Words.size()) {
      alert.AlertType = TypeFromName(Words[++i]);
    } else if (Words[i] == "--ending" && i + 1 < Words.size()) {
      const std::string ending = Words[++i];
      if (ending == "manual") {
        alert.ExpirationType = ThxAlertEndType::etManual;
      } else if (ending.rfind("token:", 0) == 0) {
        alert.ExpirationType = ThxAlertEndType::etTimeToken;
        alert.EndToken = Utf8ToUtf16(ending.substr(6));
      } else {
        alert.ExpirationType = ThxAlertEndType::etDuration;
        alert.RepeatCount = ToNumber(ending, "passes");
      }
    } else if (Words[i] == "--tag") {
      while (i + 1 < Words.size() && Words[i + 1].rfind("--", 0) != 0) tags.push_back(Words[++i]);
    } else {
      throw Error("unknown template argument: " + Words[i]);
    }
  }
  // Writes bump the revisions of the template's type, as an alert
  // manager of that type does, so other programs' lists follow.
  DB.AddRevisionTableToUpdate(u"alert", static_cast<int64_t>(alert.AlertType));
  DB.AddRevisionTableToUpdate(u"token", static_cast<int64_t>(alert.AlertType));
  TaeTextData text;
  if (!Words[2].empty() && Words[2][0] == '{')
    text.SetRTF(Utf8ToUtf16(Words[2]));
  else
    text.AppendText(Utf8ToUtf16(Words[2]), nullptr);
  ThxTokenData tokens;
  for (const std::string& tag : tags) {
    ThxTokenItem token;
    token.UID = Utf8ToUtf16(tag);
    token.Name = token.UID;
    token.TokenType = ttText;
    token.AlertType = alert.AlertType;
    ThxTokenData::AddUpdateTokenItemToDB(DB, token);
    tokens.AddUpdate(token);
    text.AppendText(u" ", nullptr);
    text.AppendImmutable(TaeTextRunImmutableType::itTagText, token.Name, token.UID, nullptr);
  }
  alert.RTF = text.RTF();
  if (!ThxAlert::UpdateAlertTemplateInDB(DB, alert, &tokens)) throw Error("the name is taken: " + Words[1]);
}

// The value dialog answered with Values in row order, or cancelled.
void AnswerValues(const std::vector<std::string>& Values, bool Cancel) {
  SetAlertTagFillShowHook([Values, Cancel](TForm_AlertTagFill& Form) {
    const std::vector<TFrame_TagInputItem*> rows = Form.Frame_TagInputList->Items();
    for (size_t i = 0; i < rows.size() && i < Values.size(); ++i) rows[i]->SetTagValue(Utf8ToUtf16(Values[i]));
    ThxButton* button = Cancel ? Form.Button_Close : Form.Button_OK;
    Form.OnShow = [button](ThxForm*) { QTimer::singleShot(0, [button] { button->Click(); }); };
  });
}

void UseTemplate(ThxSQLDB& DB, const std::string& DataDir, TFrame_AlertsList2& Popup,
                 const std::vector<std::string>& Words) {
  if (Words.size() < 2) throw Error("use NAME [VALUE...|cancel]");
  const std::u16string name = Utf8ToUtf16(Words[1]);
  const int64_t row = DB.ExecSQLResultInt(u"SELECT rowid FROM alert WHERE name=" + SingleQuoted(name));
  std::unique_ptr<ThxAlert> alert = ThxAlert::FindAlertTemplateInDB(DB, row);
  if (!alert) throw Error("no template " + Words[1]);
  const bool cancel = Words.size() == 3 && Words[2] == "cancel";
  AnswerValues(std::vector<std::string>(Words.begin() + 2, Words.end()), cancel);
  TFrame_Messages* frame =
      alert->AlertType == ThxAlertType::atFoldBack ? Popup.Frame_MessagesFoldBack : Popup.Frame_MessagesLive;
  TFrame_PopupMessageSelector selector(nullptr);
  selector.SetOptionsPath(DataDir);
  selector.SetAlertType(alert->AlertType);
  selector.TemplateClick(row);
  SetAlertTagFillShowHook(nullptr);
  platform::CheckSynchronize();
  frame->PopupResultChosen(selector.PopupResult());
}

void SaveInEditor(ThxSQLDB& DB, const std::vector<std::string>& Words) {
  const int64_t row = DB.ExecSQLResultInt(u"SELECT rowid FROM alert WHERE name=" + SingleQuoted(Utf8ToUtf16(Words[1])));
  std::unique_ptr<ThxAlert> alert = ThxAlert::FindAlertTemplateInDB(DB, row);
  if (!alert) throw Error("no template " + Words[1]);
  ThxTokenData pool;
  pool.LoadFromDB(DB, 0, alert->AlertType);
  auto tokens = std::make_shared<ThxTokenData>();
  tokens->Assign(pool);
  DB.AddRevisionTableToUpdate(u"alert", static_cast<int64_t>(alert->AlertType));
  DB.AddRevisionTableToUpdate(u"token", static_cast<int64_t>(alert->AlertType));
  TForm_AlertEdit editor(nullptr);
  editor.Init(DB, alert->AlertType, tokens, row);
  if (Words.size() == 3) {
    const int index = editor.ComboBox_DisplayCount->Items().IndexOf(Utf8ToUtf16(Words[2]));
    if (index < 0) throw Error("no display count entry " + Words[2]);
    editor.ComboBox_DisplayCount->SetItemIndex(index);
    editor.UpdateControls();
  }
  std::printf("display count: %s\n",
              Out(editor.ComboBox_DisplayCount->Items().Get(editor.ComboBox_DisplayCount->ItemIndex())).c_str());
  const bool saved = editor.Button_OKClick();
  const std::u16string where = u" FROM alert WHERE rowid=" + Utf8ToUtf16(std::to_string(row));
  std::printf("saved: %d end_type=%lld repeat_count=%lld\n", saved ? 1 : 0,
              static_cast<long long>(DB.ExecSQLResultInt(u"SELECT end_type" + where)),
              static_cast<long long>(DB.ExecSQLResultInt(u"SELECT repeat_count" + where)));
}

TFrame_MessageList* ListOf(TFrame_AlertsList2& Popup, ThxAlertType Type) {
  return (Type == ThxAlertType::atFoldBack ? Popup.Frame_MessagesFoldBack : Popup.Frame_MessagesLive)
      ->Frame_MessageList;
}

void PrintState(TFrame_AlertsList2& Popup) {
  for (ThxAlertType type : {ThxAlertType::atLive, ThxAlertType::atFoldBack, ThxAlertType::atAlt}) {
    ThxMessageAlertsPtr queue = GetMessageAlerts(type);
    std::printf("queue %s: visible=%d\n", TypeName(type), queue->Visible() ? 1 : 0);
    std::vector<TFrame_MessageListItem*> rows;
    if (type != ThxAlertType::atAlt) rows = ListOf(Popup, type)->Items();
    for (int i = 0; i < queue->Count(); ++i) {
      ThxMessageAlertItemPtr item = queue->GetMessageAlertItem(i);
      const char* ending = item->ExpirationType == ThxAlertEndType::etDuration ? "passes"
                           : item->ExpirationType == ThxAlertEndType::etManual ? "manual"
                                                                               : "token";
      std::string status = "-";
      for (TFrame_MessageListItem* row : rows)
        if (row->ID() == item->ID()) status = row->StatusPicture().empty() ? "none" : Out(row->StatusPicture());
      std::printf("  message: %s count=%d ending=%s status=%s caption=%s\n", Out(item->ID()).c_str(),
                  item->RepeatCount(), ending, status.c_str(), Out(item->Caption()).c_str());
    }
  }
  std::printf("nursery live: %s\n", Out(LiveNurseryAlerts().NurseryText()).c_str());
  std::printf("nursery alt: %s\n", Out(AltNurseryAlerts().NurseryText()).c_str());
  for (ThxAlertType type : {ThxAlertType::atLive, ThxAlertType::atFoldBack}) {
    TFrame_MessageList* list = ListOf(Popup, type);
    std::printf("list %s: selected=%d plus=%d minus=%d priority=%d next=%d showhide=%s rows=%d\n", TypeName(type),
                list->SelectedIndex(), list->button_plus->Enabled() ? 1 : 0, list->button_minus->Enabled() ? 1 : 0,
                list->Button_Priority->Enabled() ? 1 : 0, list->Button_Next->Enabled() ? 1 : 0,
                Out(list->Button_ShowHide->Caption()).c_str(), list->Count());
  }
}

int AlertsCommand(const Args& args) {
  NeedArgs(args, 2, "alerts DATADIR SCRIPT");
  const std::string dataDir = std::filesystem::absolute(args[0]).string();
  const std::string file = dataDir + "/Alerts.db";
  if (!std::filesystem::exists(file)) throw Error("no Alerts.db in " + args[0] + " (zvprobe-storage createdb)");
  TAlertsProbe probe;
  ThxSQLDB db(file, u"");
  auto popup = std::make_unique<TFrame_AlertsList2>(nullptr, true, true, true, ThxAlertFocus::apfDontCare);
  popup->SetBounds(0, 0, 400, 420);
  popup->SetOptionsPath(dataDir);
  popup->HandleNeeded();
  platform::CheckSynchronize();
  ThxAlertType page = ThxAlertType::atLive;
  for (const std::string& step : SplitWords(args[1], ';')) {
    const std::vector<std::string> words = Words(step);
    if (words.empty()) continue;
    const std::string& verb = words[0];
    TFrame_MessageList* list = ListOf(*popup, page);
    if (verb == "template") {
      StoreTemplate(db, words);
    } else if (verb == "save" && (words.size() == 2 || words.size() == 3)) {
      SaveInEditor(db, words);
    } else if (verb == "use") {
      UseTemplate(db, dataDir, *popup, words);
    } else if (verb == "simple" && words.size() >= 2) {
      std::string text = words[1];
      for (size_t i = 2; i < words.size(); ++i) text += " " + words[i];
      SetSimpleMessageAskHook([text](const std::u16string&, std::u16string& Answer) {
        Answer = Utf8ToUtf16(text);
        return true;
      });
      (page == ThxAlertType::atFoldBack ? popup->Frame_MessagesFoldBack : popup->Frame_MessagesLive)->AskSimpleMessage();
      SetSimpleMessageAskHook(nullptr);
    } else if (verb == "page" && words.size() == 2) {
      page = TypeFromName(words[1]);
      if (page == ThxAlertType::atAlt) throw Error("page live or foldback");
      popup->LinkClick(page == ThxAlertType::atLive ? popup->Label_Live : popup->Label_FoldBack);
    } else if (verb == "nursery" && words.size() == 3 && words[1] == "add") {
      popup->Edit_LiveNursery->SetText(Utf8ToUtf16(words[2]));
      popup->SpeedButton_NurseryAddClick();
    } else if (verb == "nursery" && words.size() == 3 && words[1] == "remove") {
      bool found = false;
      for (TFrame_NurseryListItem* item : popup->Frame_NurseryList->Items())
        if (item->ID() == Utf8ToUtf16(words[2])) {
          item->Button_Remove->Click();
          found = true;
          break;
        }
      if (!found) throw Error("no nursery number " + words[2]);
    } else if (verb == "select" && words.size() == 2) {
      list->SetSelectedIndex(ToNumber(words[1], "message"));
    } else if (verb == "plus") {
      list->button_plus->Click();
    } else if (verb == "minus") {
      list->button_minus->Click();
    } else if (verb == "priority") {
      list->Button_Priority->Click();
    } else if (verb == "next") {
      list->Button_Next->Click();
    } else if (verb == "showhide") {
      list->Button_ShowHide->Click();
    } else if (verb == "remove" && words.size() == 2) {
      const std::vector<TFrame_MessageListItem*> rows = list->Items();
      const int index = ToNumber(words[1], "message");
      if (index < 0 || index >= static_cast<int>(rows.size())) throw Error("no message row " + words[1]);
      list->RemMessageID(rows[index]);
    } else {
      throw Error("unknown step: " + step);
    }
    platform::CheckSynchronize();
    std::printf("step: %s\n", step.c_str());
    PrintState(*popup);
  }
  popup.reset();
  platform::CheckSynchronize();
  return 0;
}

TPoint Middle(ThxControl& Control) {
  const TPoint o = Control.ClientOrigin();
  return TPoint(o.X + Control.Width() / 2, o.Y + Control.Height() / 2);
}

int AlertsXCommand(const Args& args) {
  NeedArgs(args, 1, "alerts-x DATADIR [--timeout MS]");
  const int timeout = args.size() >= 3 && args[1] == "--timeout" ? ToNumber(args[2], "time-out") : 5000;
  const std::string dataDir = std::filesystem::absolute(args[0]).string();
  if (!std::filesystem::exists(dataDir + "/Alerts.db")) throw Error("no Alerts.db in " + args[0]);
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  TAlertsProbe probe;
  TFrame_Messages frame(nullptr);
  frame.SetOptionsPath(dataDir);
  frame.SetBounds(100, 100, 360, 280);
  frame.SetAlertType(ThxAlertType::atLive);
  frame.HandleNeeded();
  frame.Show();
  // The first click must find the window mapped and exposed.
  QElapsedTimer mapped;
  mapped.start();
  auto exposed = [&] {
    QWindow* window = frame.Widget()->windowHandle();
    return window && window->isExposed();
  };
  while (!exposed() && mapped.elapsed() < timeout) QApplication::processEvents(QEventLoop::AllEvents, 10);
  frame.Widget()->activateWindow();
  for (int i = 0; i < 10; ++i) QApplication::processEvents(QEventLoop::AllEvents, 10);
  bool entryShown = false, done = false;
  QTimer watch;
  watch.setInterval(20);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    platform::CheckSynchronize();
    TFrame_PopupMessageSelector* selector = frame.FrameMessageSelector();
    if (!entryShown && selector && !selector->Items().empty() && selector->Items()[0]->Showing()) {
      entryShown = true;
      const TPoint p = Middle(*selector->Items()[0]->Button_Item);
      std::printf("ready: entry %d %d %s\n", p.X, p.Y, Out(selector->Items()[0]->Caption()).c_str());
      std::fflush(stdout);
    }
    if (!done && !selector && GetMessageAlerts(ThxAlertType::atLive)->Count() > 0) {
      done = true;
      std::printf("sent: %s\n", Out(GetMessageAlerts(ThxAlertType::atLive)->GetMessageAlertItem(0)->ID()).c_str());
      std::printf("selected: %d\n", frame.Frame_MessageList->SelectedIndex());
      std::fflush(stdout);
    }
  });
  watch.start();
  const TPoint button = Middle(*frame.Button_MessageAlert);
  std::printf("ready: button %d %d\n", button.X, button.Y);
  std::fflush(stdout);
  QElapsedTimer clock;
  clock.start();
  while (!done && clock.elapsed() < timeout) QApplication::processEvents(QEventLoop::AllEvents, 10);
  watch.stop();
  if (!done) std::printf("timeout\n");
  return done ? 0 : 1;
}

}  // namespace

ZV_PROBE_COMMAND("alerts-x",
                 "alerts-x DATADIR [--timeout MS]: the live messages frame on the X server, its drop-down clicked",
                 AlertsXCommand);

ZV_PROBE_COMMAND("alerts",
                 "alerts DATADIR SCRIPT: the alerts popup over DATADIR/Alerts.db with steps (template, use, simple, "
                 "page, nursery, select, plus, minus, priority, next, showhide, remove)",
                 AlertsCommand);

}  // namespace zv::probe
