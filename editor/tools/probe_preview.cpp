// zvprobe-editor preview PKG SLIDE [--state clear] [--removed]: the
// editor's transition preview of slide SLIDE of a presentation package
// (".zvpx"), from the slide before it (the black slide before the first),
// with the program's start-up and registrations made and the package read
// as the program reads one (into a new presentation folder of the program's
// file manager). --removed takes the slide out of its presentation first.
// Prints whether it shows, its interval, the source and destination slides'
// uids ("black": the black slide), its zoom, and whether closing it ended it.
#include <QWidget>

#include <cstdio>
#include <memory>

#include "HX.Files.h"
#include "HX.Strings.h"
#include "HXctrl.Panel.VCL.h"
#include "ZV.FileMgr.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsFile.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.ShowController.h"
#include "ZVctrl.PresentationPreview.VCL.h"
#include "ZVform.Base.VCL.h"
#include "zvprobe.h"
#include "zvprobe_program.h"

using namespace zv;
using zv::probe::Args;
using zv::probe::Error;

namespace {

constexpr const char* kUsage = "preview PKG SLIDE [--state clear] [--removed]";

std::string SlideName(ThxPresentationPreview& Preview, ThxSlide* Slide) {
  if (!Slide) return "none";
  if (Slide == Preview.BlackSlide()) return "black";
  return Utf16ToUtf8(Slide->UID());
}

int Preview(const Args& args) {
  probe::NeedArgs(args, 2, kUsage);
  ThxGoLiveState state = lsSlide;
  bool removed = false;
  for (size_t i = 2; i < args.size(); ++i) {
    if (args[i] == "--state" && i + 1 < args.size() && args[i + 1] == "clear") {
      state = lsClear;
      ++i;
    } else if (args[i] == "--removed") {
      removed = true;
    } else {
      throw Error(std::string("usage: ") + kUsage);
    }
  }
  // The main window, made and not shown, registers the built-in default
  // themes a loaded presentation falls back on.
  probe::TProgram program;
  program.MainWindow();
  const std::string& file = args[0];
  if (!ThxPresentationFile::IsValidFile(file, ".zvpx")) throw Error("not a presentation package: " + file);
  ThxPresentationFile package;
  package.SetCleanUpOnClose(true);
  if (!package.Open(file, FileMgr().GetNewPresentationDir()) || !FileExists(package.DBFileName()))
    throw Error("cannot open " + file);
  ThxShowController owner;
  ThxPresentation* presentation = ThxPresentationsLoader::DBFileToPresentation(
      &FileMgr(), package.DBFileName(), &owner.PresentationList(), nullptr, nullptr,
      Utf8ToUtf16(package.Location() + "media/"), u"", 0, false);
  if (!presentation) throw Error("no presentation in " + file);
  const int index = int(probe::ToIntIn(args[1], "slide", 0, presentation->SlideCount() - 1));
  ThxSlide* dst = presentation->Slides(index);
  ThxSlide* src = index > 0 ? presentation->Slides(index - 1) : nullptr;
  std::unique_ptr<ThxSlide> kept;
  if (removed) {
    // The slide leaves its presentation: the preview's copy no longer has it.
    std::printf("removed: %s\n", Utf16ToUtf8(dst->UID()).c_str());
    kept = presentation->SlideList().Extract(dst);
  }
  TForm_Base host(nullptr);
  host.SetBounds(0, 0, 800, 600);
  host.Widget()->show();
  auto* preview = new ThxPresentationPreview(&host);
  preview->SetParent(host.Panel_Form);
  preview->SetShowAsEditor(true);
  preview->PreviewTransition(src, dst, TRect(10, 10, 650, 370), TRect(0, 0, 640, 360), TRect(0, 0, 640, 360),
                             1.0f, state);
  std::printf("showing: %d\n", preview->Showing() ? 1 : 0);
  std::printf("interval: %u\n", preview->Interval());
  std::printf("source: %s\n", SlideName(*preview, preview->SourceSlide()).c_str());
  std::printf("destination: %s\n", SlideName(*preview, preview->DestinationSlide()).c_str());
  std::printf("zoom: %.3f\n", preview->Zoom());
  preview->CloseUp();
  std::printf("closed: %d\n", preview->Showing() || ThxPresentationPreview::ShowingPreview() ? 0 : 1);
  package.Close();
  return 0;
}

}  // namespace

ZV_PROBE_COMMAND("preview",
                 "preview PKG SLIDE [--state clear] [--removed]  the editor's transition preview of a package's "
                 "slide from the slide before it, with the program's start-up made (--removed: the slide taken "
                 "out of its presentation first); prints showing, interval, the source and destination slide "
                 "uids (black: the black slide), zoom and closed",
                 Preview);
