// zvprobe-web update and updatecheck: the file updater and the update
// check against a host; the dialogues answer as the arguments say and the
// installer is reported, never run.
#include <cstdio>

#include "HX.AppUpdateHelper.h"
#include "HX.Downloader.h"
#include "HX.Files.h"
#include "HX.MessageDlg.h"
#include "HX.SysUtils.h"
#include "ZV.DownloadHelper.h"
#include "ZV.FileMgr.h"
#include "zvprobe_web.h"

namespace zv::probe {
namespace {

int Update(const Args& In) {
  Args a = In;
  TWebServices services;
  const bool library = TakeFlag(a, "--library"), force = TakeFlag(a, "--force");
  NeedArgs(a, 2, "update FILE HOSTURL [--library] [--force]");
  ThxFileUpdater updater(a[0], a[1]);
  const bool downloaded = updater.Download(library, force);
  const bool installed = downloaded && updater.InstallNewVersion();
  std::printf("error_no: %u\n", unsigned(updater.LastErrorNo()));
  std::printf("downloaded: %d\n", downloaded ? 1 : 0);
  std::printf("installed: %d\n", installed ? 1 : 0);
  std::printf("date: %s\n", UTCText(FileExists(a[0]) ? GetFileDateUTC(a[0]) : 0).c_str());
  return 0;
}

ThxAppUpdateHelperFlag AnswerOf(const std::string& Text) {
  static const char* const kNames[] = {"none", "download", "install", "skip", "reminddownload", "remindinstall"};
  for (int i = 0; i < 6; ++i)
    if (Text == kNames[i]) return ThxAppUpdateHelperFlag(i);
  throw Error("unknown answer: " + Text + " (none, download, install, skip, reminddownload, remindinstall)");
}

struct TShownBoxes final : IhxMessageDlg {
  int& Shown;
  explicit TShownBoxes(int& S) : Shown(S) {}
  TModalResult hxMessageDlgEx(const std::u16string&, const std::u16string& Msg, TMsgDlgType, const ThxDlgButtons&,
                              const ThxDlgButtons&, int32_t, TModalResult Default) override {
    ++Shown;
    std::printf("message: %s\n", Utf16ToUtf8(Msg).c_str());
    return Default;
  }
};

int UpdateCheck(const Args& In) {
  Args a = In;
  const char* usage = "updatecheck DIR VERSION HOSTURL [--partial|--complete] [--answer OPT] [--startup]";
  TWebServices services;
  const bool partial = TakeFlag(a, "--partial"), complete = TakeFlag(a, "--complete");
  const bool startup = TakeFlag(a, "--startup");
  std::string answer_text = TakeOption(a, "--answer");
  NeedArgs(a, 3, usage);
  const ThxAppUpdateHelperFlag answer = AnswerOf(answer_text.empty() ? "none" : answer_text);
  if (startup) {
    TakeResourceBase(a[2], nullptr);
    std::printf("base_url: %s\n", GetWebResourceBaseURL().c_str());
  }
  int shown = 0;
  std::string opened;
  ThxMessageDlg::RegisterDefaultCreateMethod([&shown] { return std::make_shared<TShownBoxes>(shown); });
  RegisterSoftwareUpdateForm([&shown, answer](const TzvSoftwareUpdateFormParams& P) {
    ++shown;
    std::printf("form: %s\n", Utf16ToUtf8(P.Title).c_str());
    return answer;
  });
  SetInstallerOpener([&opened](const std::string& File, const std::string&) {
    opened = File;
    return 42;
  });
  ThxAppUpdateHelperFlag flag = auNone;
  bool valid = false, newer = false;
  {
    ThxAppUpdateHelper helper(a[0], Utf8ToUtf16(a[1]), a[2]);
    helper.ReadUpdateFile();
    valid = helper.GetValid();
    newer = helper.GetNewer();
    flag = helper.CheckForUpdates(u"Zevarinthal", partial, complete);
  }
  RegisterSoftwareUpdateForm(nullptr);
  SetInstallerOpener(nullptr);
  ThxMessageDlg::RegisterDefaultCreateMethod(nullptr);
  std::printf("valid: %d\n", valid ? 1 : 0);
  std::printf("newer: %d\n", newer ? 1 : 0);
  std::printf("flag: %d\n", int(flag));
  std::printf("shown: %d\n", shown);
  std::printf("opened: %d\n", opened.empty() ? 0 : 1);
  if (!opened.empty()) std::printf("installer: %s\n", opened.c_str());
  return 0;
}

ZV_PROBE_COMMAND("update", "update FILE HOSTURL [--library] [--force]", Update);
ZV_PROBE_COMMAND("updatecheck", "updatecheck DIR VERSION HOSTURL [--partial|--complete] [--answer OPT] [--startup]",
                 UpdateCheck);

}  // namespace
}  // namespace zv::probe
