// zvprobe-web update and updatecheck: the file updater and the update
// check against a host, the latter in the program as its entry starts it:
// its message boxes clicked with their default button, its Software Update
// form with the button the answer names; the installer is reported, never
// run.
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <string>
#include <utility>

#include "HX.AppUpdateHelper.h"
#include "HX.Downloader.h"
#include "HX.Files.h"
#include "HX.SysUtils.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXform.Base.VCL.h"
#include "HXform.Downloader.VCL.h"
#include "ZV.DownloadHelper.h"
#include "ZV.FileMgr.h"
#include "zvprobe_boxes.h"
#include "zvprobe_updateform.h"
#include "zvprobe_program.h"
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

// The answers a user gives the Software Update form, by the button they
// click ("none" closes it from its title bar).
const char* const kAnswers[] = {"none", "download", "install", "skip", "reminddownload", "remindinstall"};

std::string AnswerOf(const std::string& Text) {
  for (const char* name : kAnswers)
    if (Text == name) return Text;
  throw Error("unknown answer: " + Text + " (none, download, install, skip, reminddownload, remindinstall)");
}

int UpdateCheck(const Args& In) {
  Args a = In;
  const char* usage = "updatecheck DIR VERSION HOSTURL [--partial|--complete] [--answer OPT] [--startup]";
  const bool partial = TakeFlag(a, "--partial"), complete = TakeFlag(a, "--complete");
  const bool startup = TakeFlag(a, "--startup");
  std::string answer_text = TakeOption(a, "--answer");
  NeedArgs(a, 3, usage);
  const std::string answer = AnswerOf(answer_text.empty() ? "none" : answer_text);
  // The program as its entry starts it: its message boxes and its Software
  // Update form (the start-up list registers it) show as a user meets them.
  TProgram program;
  if (startup) {
    TakeResourceBase(a[2], nullptr);
    std::printf("base_url: %s\n", GetWebResourceBaseURL().c_str());
  }
  int shown = 0;
  std::string opened;
  TMessageBoxes boxes;
  boxes.OnShown = [&shown](const TShownBox& Box) {
    ++shown;
    std::printf("message: %s\n", Utf16ToUtf8(Box.Msg).c_str());
  };
  // The program's Software Update form, printed once it is on screen and
  // answered with a click on the answer's button.
  probe::TUpdateFormAnswers forms([&shown](TForm_Downloader& Form) {
    ++shown;
    std::printf("form: %s\n", Utf16ToUtf8(Form.Label_Title->Caption()).c_str());
  });
  using probe::TUpdateFormButton;
  forms.Answer = answer == "download" || answer == "install"             ? TUpdateFormButton::Install
                 : answer == "skip"                                      ? TUpdateFormButton::Skip
                 : answer == "reminddownload" || answer == "remindinstall" ? TUpdateFormButton::Remind
                                                                         : TUpdateFormButton::Close;
  // The installer is reported, never run.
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
  SetInstallerOpener(nullptr);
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
