// Probe subcommand of the older generation's schedule files: every item as
// the reader makes it (its kind and title, the files extracted for it with
// their SHA-256, or why it failed), then the not-loaded flags. The reader
// runs in the program as its entry starts it, on the caller's home (its
// settings conversion, the main window's built-in default themes).
#include <cstdio>
#include <memory>
#include <string>

#include "HX.BitmapFieldImage.h"
#include "HX.Files.h"
#include "HX.Strings.h"
#include "ZV.FileMgr.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsDefaults.h"
#include "ZV.ScheduleFile2009.h"
#include "ZV.SlideElementImage.h"
#include "ZV.SlideElementWeb.h"
#include "probe_loader_services.h"
#include "zvprobe.h"

namespace zv {
namespace {

std::string U8(const std::u16string& Text) { return Utf16ToUtf8(Text); }

// The extracted files a presentation's slides and theme slides show.
void PrintFiles(int Index, ThxPresentation& P) {
  auto slides = [&](ThxPresentation& Owner) {
    for (int s = 0; s < Owner.SlideList().Count(); ++s) {
      ThxSlide* slide = Owner.SlideList().Items(s);
      for (int e = 0; e < slide->ElementCount(); ++e) {
        ThxSlideElement* element = slide->Elements(e);
        for (ThxElementPainter* painter : {element->BackgroundPainter(), element->ForegroundPainter()}) {
          auto* file = painter ? dynamic_cast<ThxImageResource*>(painter->Resource()) : nullptr;
          if (!file || file->FileHash().empty()) continue;
          std::printf("item %d file: %s sha256: %s\n", Index, ExtractFileName(U8(file->FileName())).c_str(),
                      U8(file->FileHash()).c_str());
        }
      }
    }
  };
  slides(P);
  for (int t = 0; t < P.Themes().Count(); ++t) slides(*P.Themes().Items(t));
}

int LegacyScheduleCommand(const probe::Args& args) {
  probe::NeedArgs(args, 2, "legacy-schedule FILE DEST");
  probe::TLoaderProgram program(probe::TLoaderHome::Callers);
  std::unique_ptr<TzvFileMgr> mgr = TzvFileMgr::CreateFileMgrDefaultProfile();
  Tzv2009ScheduleFile file(mgr.get());
  if (!file.OpenFile(args[0], args[1])) throw probe::Error("cannot open " + args[0]);
  std::printf("valid_file: %d\nvalid_version: %d\nrecord_size: %u\nitems: %d\n", int(file.IsValidFile()),
              int(file.IsValidVersion()), unsigned(file.RecordSize()), file.ItemCount());
  for (int i = 0; i < file.ItemCount(); ++i) {
    std::unique_ptr<ThxPresentation> p = file.FileItemToPresentation(i);
    if (!p) {
      if (file.LastItemError().empty())
        std::printf("item %d none\n", i);
      else
        std::printf("item %d error: %s\n", i, U8(file.LastItemError()).c_str());
      continue;
    }
    std::printf("item %d type %d title: %s\n", i, int(p->PresentationType()), U8(p->Title()).c_str());
    PrintFiles(i, *p);
  }
  std::printf("dvd_not_loaded: %d\nfeed_not_loaded: %d\n", int(file.DVDNotLoaded()), int(file.FeedNotLoaded()));
  return 0;
}

ZV_PROBE_COMMAND("legacy-schedule", "FILE DEST", LegacyScheduleCommand);

}  // namespace
}  // namespace zv
