// Probe subcommand of the presentation and theme library lists: the real
// ThxPresentationSelector over a data folder (made by zvprobe-storage
// createdb), driven by a script, one command a line, each echoed ("> line")
// before its effect:
//   new TITLE [notready] [shaped]
//                             store a library item of one empty slide
//                             (not yet imported with notready; with an
//                             orange shape over its middle with shaped):
//                             "new: ROWID"
//   rows                      the shown items: "rows: id title, ..."
//   zoom N                    the user zoom; prints the geometry ("spacing:",
//                             "p0:", "p1:", "e:", "h:", "w:", "render:") and
//                             the active layout
//   output W H                the output size the thumbnails imitate
//   search [TEXT]             search all eight fields (no text: none)
//   locate TEXT               "locate: true|false TEXT index"
//   edit ROWID FIELD VALUE    an in-place edit: "edit: saved" or the error
//   canedit ROWIDS            "canedit: true|false"
//   drop [alt] FILES          the drop effect over the list: none|copy|link
//   export ROWIDS DIR         "export: NAME, ..." (the files written)
//   delete ROWIDS [tick] yes|no
//                             answer the remove dialog; prints the question,
//                             whether the box was offered, any message and
//                             the count before and after
//   refresh ROWIDS            the popup menu's refresh of those items
//   thumbs DIR                every shown row's thumbnail, rendered on the
//                             show's software device: "thumb: ROWID
//                             made|none WxH [error_icon]", written as
//                             DIR/ROWID.png
//   add-to FILE.zvpx I        the selected items' slides inserted into the
//                             package's presentation at index I and saved:
//                             "add-to: slides N -> M, index I -> J, saved"
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "HX.Bitmap.h"
#include "HX.BitmapFieldImage.h"
#include "HX.DataSet.h"
#include "HX.Files.h"
#include "HX.MessageDlg.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "HX.Thread.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.CheckBox.VCL.h"
#include "HXctrl.SelectorLayout.h"
#include "HXform.CollectionItemRemoveDlg.VCL.h"
#include "ZV.ConvertSettingsBase.h"
#include "ZV.FileMgr.h"
#include "ZV.Options.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsDefaults.h"
#include "ZV.PresentationsFile.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.SlideThumbnailBuilder.h"
#include "ZV.ThumbnailProfile.h"
#include "ZVctrl.PresentationSelector.VCL.h"
#include "probe_library_items.h"
#include "probe_listscript.h"
#include "probe_show_services.h"
#include "zvprobe.h"
#include "zvprobe_lists.h"

namespace zv {
namespace {

constexpr int32_t kAllFields = 1 | 2 | 4 | 8 | 16 | 32 | 64 | 128;

void PrintGeometry(ThxPresentationSelector& Selector) {
  const ThxPresentationThumbGeometry& g = Selector.Geometry();
  std::printf("spacing: %d\np0: %d\np1: %d\ne: %d\nh: %d\nw: %d\nrender: %d\nlayout: %s\n", g.Spacing, g.P0, g.P1,
              g.E, g.H, g.W, g.Render,
              Selector.ActiveLayout() ? Utf16ToUtf8(Selector.ActiveLayout()->Name()).c_str() : "none");
}

constexpr auto kThumbsWait = std::chrono::seconds(60);

// Every shown row's thumbnail, painted until the builder's cache answers
// each one with a picture of its current revision (the thread renders what
// the paints queue) and nothing more is queued; then written as
// DIR/ROWID.png, one "thumb:" line each. The pictures written are the ones
// the thumbnail database keeps: a render stays in the handle's memory, as
// drawn, until the pass ends and stores it (as JPEG) in the database, so a
// row read in between answered with the unstored picture, which differs
// from the stored one at every edge. The probe stores what is still in
// memory itself, as the pass would, before it reads.
void WriteThumbnails(ThxPresentationSelector& Selector, ThxSlideThumbnailBuilder& Builder, const std::string& Dir) {
  ForceDirectories(Dir);
  const auto deadline = std::chrono::steady_clock::now() + kThumbsWait;
  for (;;) {
    const ThxSlideThumbnailBuilderHandle* handle =
        Selector.DataSourcePresentation() ? Selector.DataSourcePresentation()->ThumbnailBuilder() : nullptr;
    bool all = !handle || handle->WantedCount() == 0;
    for (int i = 1; i <= Selector.Count(); ++i) {
      ThxDataSet data;
      // A row the source could not prepare yet is not done either.
      if (!Selector.DataSource()->PrepareRowData(i, {u"title", u"thumbnail", u"error_icon"}, data)) {
        all = false;
        continue;
      }
      if (data.FieldByName(u"presentation_id")->AsInt64() != 0 &&
          data.FieldByName(u"$cache_rev_thumbnail")->AsInt64() == 0)
        all = false;
    }
    if (all || std::chrono::steady_clock::now() > deadline) break;
    probe::DrainSelector(Selector);
    ThxThread::CheckSynchronize(10);
  }
  Builder.FlushAll();
  for (int i = 1; i <= Selector.Count(); ++i) {
    ThxDataSet data;
    if (!Selector.DataSource()->PrepareRowData(i, {u"title", u"thumbnail", u"error_icon"}, data)) continue;
    const int64_t row = data.FieldByName(u"rowid")->AsInt64();
    ThxBitmap* picture = BitmapOfFieldImage(data.FieldByName(u"thumbnail")->GetBitmap());
    ThxBitmap* icon = BitmapOfFieldImage(data.FieldByName(u"error_icon")->GetBitmap());
    const bool cached = data.FieldByName(u"$cache_rev_thumbnail")->AsInt64() != 0;
    std::printf("thumb: %lld %s %dx%d%s\n", static_cast<long long>(row), cached ? "made" : "none",
                picture ? picture->Width() : 0, picture ? picture->Height() : 0,
                icon && !icon->IsEmpty() ? " error_icon" : "");
    if (picture && cached) picture->SaveToFile(AddPathDelimiter(Dir) + std::to_string(row) + ".png");
  }
}

// The selected items' slides inserted into the package's presentation at
// Index, stored in the package and saved.
void AddToPackage(ThxPresentationSelector& Selector, const std::string& File, int Index) {
  probe::ScratchFolder scratch("zvprobe-pres-add");
  ThxPresentationFile package;
  package.SetPackFiles(true);
  if (!package.Open(File, scratch.Make("package") + "/")) throw probe::Error("cannot open " + File);
  int64_t row = 0;
  std::unique_ptr<ThxPresentation> presentation;
  {
    ThxSQLDB db(package.DBFileName(), u"", false);
    row = db.ExecSQLResultInt(u"SELECT rowid FROM presentation WHERE group_level=0 ORDER BY order_index LIMIT 1");
    presentation.reset(ThxPresentationsLoader::DBToPresentation(&FileMgr(), nullptr, &db, std::string(), nullptr,
                                                                nullptr, Utf8ToUtf16(package.Location() + "media/"),
                                                                u"", row, false, true));
  }
  if (!presentation) throw probe::Error("no presentation in " + File);
  const int before = presentation->SlideList().Count();
  int index = Index;
  Selector.AddSelectedToPresentationAtIndex(presentation.get(), index);
  {
    ThxSQLDB db(package.DBFileName(), u"", false);
    ThxPresentationsLoader::PresentationToDB(&FileMgr(), db, presentation.get(), 0, 0, false, true);
  }
  const bool saved = package.Save(&FileMgr());
  package.Close();
  std::printf("add-to: slides %d -> %d, index %d -> %d, %s\n", before, presentation->SlideList().Count(), Index,
              index, saved ? "saved" : "not saved");
}

int PresListCommand(const probe::Args& args) {
  probe::NeedArgs(args, 3, "pres-list DATADIR presentations|themes SCRIPT");
  if (args[1] != "presentations" && args[1] != "themes") throw probe::Error("unknown library " + args[1]);
  const bool themes = args[1] == "themes";
  std::ifstream script(args[2]);
  if (!script) throw probe::Error("cannot read " + args[2]);
  // The list renders its thumbnails on the show's software device, as in
  // the program; the list's loads and exports read the settings store.
  probe::ScratchFolder scratch("zvprobe-pres-list");
  probe::TShowServices services;
  probe::TListBoxes boxes;
  TzvThumbnailProfile profile(AddPathDelimiter(args[0]), scratch.Make("shared") + "/", scratch.Make("thumbs") + "/");
  ThxSlideThumbnailBuilder builder;
  builder.Init(profile);
  struct TBuilderEnd {
    ThxSlideThumbnailBuilder& Builder;
    ~TBuilderEnd() { Builder.DeInit(); }
  } builder_end{builder};

  const ThxPresentationType folder = themes ? ptTheme : ptPresentation;
  ThxPresentationSelector selector(nullptr);
  selector.SetBounds(0, 0, 400, 300);
  selector.SetLibraryID(8);
  selector.SetThumbnailBuilder(&builder);
  selector.HandleNeeded();
  selector.SetGlobals(nullptr, themes ? nullptr : GetDefaultThemeForType(ptPresentation));
  selector.Init(themes ? lrtThemes : lrtPresentations, ptNone, args[0]);
  if (!selector.DataSourcePresentation()) throw probe::Error("no library in " + args[0]);
  probe::DrainSelector(selector);

  for (std::string line; std::getline(script, line);) {
    std::istringstream words(line);
    std::string command;
    if (!(words >> command) || command[0] == '#') continue;
    std::printf("> %s\n", line.c_str());
    if (probe::RunSharedListCommand(selector, command, words, boxes, kAllFields)) continue;
    if (command == "new") {
      std::string rest = probe::Rest(words);
      auto take_flag = [&rest](const std::string& Word) {
        const std::string flag = " " + Word;
        if (rest.size() <= flag.size() || rest.compare(rest.size() - flag.size(), flag.size(), flag) != 0)
          return false;
        rest.resize(rest.size() - flag.size());
        return true;
      };
      const bool shaped = take_flag("shaped");
      const bool ready = !take_flag("notready");
      const int before = selector.Count();
      std::printf("new: %lld\n", static_cast<long long>(probe::StoreLibraryPresentation(
                                     args[0], folder, Utf8ToUtf16(rest), ready, shaped ? TColor(0x0080FF) : clNone)));
      // The revision monitor's message arrives on the main thread's queue.
      for (int i = 0; i < 50 && selector.Count() == before; ++i) probe::DrainSelector(selector);
    } else if (command == "zoom") {
      std::string zoom;
      words >> zoom;
      selector.SetUserZoom(probe::ToInt<int>(zoom, "zoom"));
      PrintGeometry(selector);
    } else if (command == "output") {
      std::string w, h;
      words >> w >> h;
      selector.SetOutputSize(TRect{0, 0, probe::ToInt<int>(w, "width"), probe::ToInt<int>(h, "height")});
      std::printf("output: %dx%d\nthumb: %dx%d\n", selector.OutputSize().Width(), selector.OutputSize().Height(),
                  selector.ThumbWidth(), selector.ThumbHeight());
    } else if (command == "locate") {
      std::u16string text = Utf8ToUtf16(probe::Rest(words));
      const bool found = selector.DataSourcePresentation()->LocateValue(text);
      std::printf("locate: %s %s %d\n", found ? "true" : "false", Utf16ToUtf8(text).c_str(), selector.SelectedIndex());
    } else if (command == "canedit") {
      std::string rows;
      words >> rows;
      probe::SelectLibraryRows(selector, probe::Ids(rows));
      std::printf("canedit: %s\n", selector.CanEdit() ? "true" : "false");
    } else if (command == "drop") {
      std::vector<std::string> files;
      int32_t keys = 0;
      for (std::string word; words >> word;) {
        if (word == "alt") keys |= 0x20;
        else files.push_back(word);
      }
      const int32_t effect = selector.DropEffect(files, keys);
      std::printf("drop: %s\n", effect == 0 ? "none" : effect == 4 ? "link" : "copy");
    } else if (command == "export") {
      std::string rows, dir;
      words >> rows >> dir;
      probe::SelectLibraryRows(selector, probe::Ids(rows));
      std::string out = "export:";
      bool first = true;
      for (const std::string& file : selector.ExportSelectedPresentations(dir)) {
        out += (first ? " " : ", ") + ExtractFileName(file);
        first = false;
      }
      std::printf("%s\n", out.c_str());
    } else if (command == "thumbs") {
      WriteThumbnails(selector, builder, probe::Rest(words));
    } else if (command == "add-to") {
      std::string file, index;
      words >> file >> index;
      AddToPackage(selector, file, probe::ToInt<int>(index, "index"));
    } else {
      throw probe::Error("unknown command " + command);
    }
  }
  return 0;
}

ZV_PROBE_COMMAND("pres-list", "DATADIR presentations|themes SCRIPT", PresListCommand);

}  // namespace
}  // namespace zv
