// zvprobe-powerpoint-ui: the troubleshooting dialog's report and the
// schedule's slide picture export, offscreen.
#include <QApplication>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>

#include "HX.ControlsStartup.h"
#include "HX.LogList.h"
#include "HX.Strings.h"
#include "HXctrl.Memo.VCL.h"
#include "ZV.PowerPointThumbnails.h"
#include "ZVform.PowerPointTroubleshooting.VCL.h"
#include "zvprobe.h"

namespace zv::probe {
namespace {

// Holds what the dialog and the extractor need around them, for the length of one command. The
// order is fixed: platform and Qt preparation, QApplication, controls startup, log list; the
// destructor undoes the last three in reverse.
class App {
 public:
  App() {
    // Qt reads this variable while QApplication is constructed, so it must be set earlier. A
    // platform the user has already chosen is kept.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ThxControlsStartup::PrepareQtApplication();
    FApp = std::make_unique<QApplication>(FArgc, FArgv);
    FStartup = std::make_unique<ThxControlsStartup>();
    InitializeHXLogList();
  }
  ~App() {
    FinalizeHXLogList();
    FStartup.reset();
    FApp.reset();
  }

 private:
  // QApplication keeps a reference to argc and uses argv for its whole life, so these are members,
  // declared ahead of FApp.
  int FArgc = 1;
  char FName[32] = "zvprobe-powerpoint-ui";
  char* FArgv[2] = {FName, nullptr};
  std::unique_ptr<QApplication> FApp;
  std::unique_ptr<ThxControlsStartup> FStartup;
};

// troubleshooting: the dialog's lines
int Troubleshooting(const Args&) {
  App app;
  auto form = std::make_unique<TForm_PowerPointTroubleshooting>(nullptr);
  std::istringstream lines(Utf16ToUtf8(form->Memo_Codecs->Text()));
  for (std::string line; std::getline(lines, line);) {
    // getline splits at the line feed only, so a CR LF ending would leave its CR on the line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::cout << "line: " << line << "\n";
  }
  return 0;
}

// thumbnails FILE DIR WIDTH [full]
int Thumbnails(const Args& args) {
  NeedArgs(args, 3, "thumbnails FILE DIR WIDTH [full]");
  App app;
  ThxPowerPointThumbnailExtractor extractor;
  ThxPowerPointExtractInfo info;
  // The command line names the file first, but the extractor takes the folder before the file,
  // hence args[1] ahead of args[0].
  const int result = extractor.ExtractThumbnails(
      nullptr, ToInt<int>(args[2], "width"), args.size() > 3 && args[3] == "full", args[1], args[0], info);
  std::cout << "result: " << result << "\n";
  std::cout << "slides: " << info.SlideCount << "\n";
  std::cout << "message: " << Utf16ToUtf8(info.ErrorMessage) << "\n";
  return 0;
}

ZV_PROBE_COMMAND("troubleshooting", "troubleshooting (the dialog's report lines)", Troubleshooting);
ZV_PROBE_COMMAND("thumbnails", "thumbnails FILE DIR WIDTH [full] (the schedule's slide picture export)", Thumbnails);

}  // namespace
}  // namespace zv::probe
