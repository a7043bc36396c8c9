// Probe subcommands of the media library list and the view sizers.
//
// media-list DATADIR SCRIPT: the real ThxFileSelector over a data folder
// (made by zvprobe-storage createdb) in the program started as its entry
// starts it (its media-list services, its video backend), driven by a script, one command a line, each echoed
// ("> line") before its effect:
//   show TYPE | show collection ID all|inc|exc
//                             the media type (1 to 5) or collection shown,
//                             then its rows
//   rows                      "row: ID TITLE enabled=0|1 aspect=N" a row
//   zoom Z                    "layout:", "spacing:", "d:", "e:", "display:
//                             WxH", "build: WxH"
//   output W H                the output size; "output: WxH", "build: WxH"
//   sort FIELD asc|desc       then the rows
//   search [TEXT]             all seven fields; then the rows
//   locate TEXT               "locate: true|false TEXT index"
//   drop [alt] FILES          "drop: none|copy|link" and, for a drop that
//                             adds, "adds: FILES" (the fitting files)
//   edit ROWID FIELD VALUE    "saved: 1|0"
//   delete ROWIDS [tick] yes|no, refresh ROWIDS   as the other lists
//   menu ROW                  the popup menu of that row: "menu: CAPTION
//                             [checked ITEM]" per header, "open: yes|no"
//   click TAG VALUE           a click on the property item VALUE of the
//                             sub-menu TAG (usage, repeating, aspect) of the
//                             last menu: "click: written|nothing"
//   sql STATEMENT             a test tool: SQL run on the list's own
//                             connection (it knows the library's collation);
//                             "sql collections STATEMENT" on the profile's
//                             collections database
//   thumbs DIR                every shown row's picture built on the
//                             builder's thread: "thumb: ROWID WxH", written
//                             as DIR/ROWID.png
// media-sizer SCRIPT: the media view sizer:
//   size-only on|off, set Z, drag P, click BUTTON (large, medium, small,
//   list, details, tiles), radio all|inc|exc; after each: "max:",
//   "track:", "position:", "context:"; "buttons:" the buttons' positions
//   once at the start.
#include <QAction>
#include <QMenu>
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
#include "HX.LogList.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "HX.Thread.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.SelectorLayout.h"
#include "HXctrl.TrackBar.VCL.h"
#include "ZV.DBSchemas.h"
#include "ZV.MediaFileFilter.h"
#include "ZV.MediaListStartup.h"
#include "ZV.SlideThumbnailBuilder.h"
#include "ZV.ThumbnailProfile.h"
#include "ZVctrl.FileSelector.VCL.h"
#include "ZVctrl.FileSelectorPropertyHelper.h"
#include "ZVframe.ResourceViewSizer.h"
#include "probe_listscript.h"
#include "probe_show_services.h"
#include "zvprobe.h"
#include "zvprobe_lists.h"
#include "zvprobe_program.h"

namespace zv {
namespace {

constexpr int32_t kAllMediaFields = 2 | 4 | 8 | 16 | 32 | 64 | 128;
constexpr auto kThumbsWait = std::chrono::seconds(60);

void PrintMediaRows(ThxFileSelector& Selector) {
  for (int i = 1; i <= Selector.Count(); ++i) {
    ThxDataSet data;
    if (!Selector.DataSource()->PrepareRowData(i, {u"title", u"thumbnail"}, data)) continue;
    std::printf("row: %lld %s enabled=%d aspect=%d\n", static_cast<long long>(data.FieldByName(u"rowid")->AsInt64()),
                Utf16ToUtf8(data.FieldByName(u"title")->AsString()).c_str(),
                data.FieldByName(u"$enabled")->AsBoolean() ? 1 : 0, data.FieldByName(u"$aspect_ratio")->AsInteger());
  }
}

void PrintGeometry(ThxFileSelector& Selector) {
  std::printf("layout: %s\nspacing: %d\nd: %d\ne: %d\ndisplay: %dx%d\nbuild: %dx%d\n",
              Selector.ActiveLayout() ? Utf16ToUtf8(Selector.ActiveLayout()->Name()).c_str() : "none",
              Selector.ItemSpacing(), Selector.MainPadding(), Selector.HolderPadding(), Selector.DisplayWidth(),
              Selector.DisplayHeight(), Selector.ThumbWidth(), Selector.ThumbHeight());
}

// Every row's thumbnail once the cache answers each with a picture of its
// revision and nothing more is queued, written as the thumbnail database
// keeps it: a render stays in the handle's memory, as drawn, until the
// pass ends and stores it (as JPEG), so a row read in between answered
// with the unstored picture; the probe stores what is left itself first.
void WriteThumbnails(ThxFileSelector& Selector, ThxSlideThumbnailBuilder& Builder, const std::string& Dir) {
  ForceDirectories(Dir);
  const auto deadline = std::chrono::steady_clock::now() + kThumbsWait;
  for (;;) {
    const ThxSlideThumbnailBuilderHandle* handle =
        Selector.DataSourceFiles() ? Selector.DataSourceFiles()->ThumbnailBuilder() : nullptr;
    bool all = !handle || handle->WantedCount() == 0;
    for (int i = 1; i <= Selector.Count(); ++i) {
      ThxDataSet data;
      // A row the source could not prepare yet is not done either.
      if (!Selector.DataSource()->PrepareRowData(i, {u"thumbnail"}, data) ||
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
    if (!Selector.DataSource()->PrepareRowData(i, {u"thumbnail"}, data)) continue;
    const int64_t row = data.FieldByName(u"rowid")->AsInt64();
    ThxBitmap* picture = BitmapOfFieldImage(data.FieldByName(u"thumbnail")->GetBitmap());
    const bool made = data.FieldByName(u"$cache_rev_thumbnail")->AsInt64() != 0;
    std::printf("thumb: %lld %s %dx%d\n", static_cast<long long>(row), made ? "made" : "none",
                picture ? picture->Width() : 0, picture ? picture->Height() : 0);
    if (picture && made) picture->SaveToFile(AddPathDelimiter(Dir) + std::to_string(row) + ".png");
  }
}

// The popup menu of the shown row: its property headers with the checked
// item, and whether the file location is offered.
void PrintMenu(QMenu& Menu, const std::u16string& FilePath) {
  for (QAction* action : Menu.actions()) {
    if (!action->menu() || action->data().toInt() != ThxFileSelector::kTagPropertyItems) continue;
    std::string checked = "none";
    for (QAction* item : action->menu()->actions())
      if (item->isChecked()) checked = item->text().toStdString();
    std::printf("menu: %s [checked %s]\n", action->text().toStdString().c_str(), checked.c_str());
  }
  std::printf("open: %s\n", FilePath.empty() ? "no" : "yes");
}

// The list's log lines written since the last call: "log: TEXT". The log
// keeps its newest entries first and only its last few, so what came since
// is what stands before the newest entry of the last call.
void PrintNewLog(std::u16string& Last) {
  ThxLogList* log = GlobalLogList();
  if (!log) return;
  const std::u16string text = log->GetText();
  // An entry is its lines (a separator line first) and an empty line.
  const std::u16string newest = Last.substr(0, Last.find(u"\r\n\r\n"));
  const size_t seen = Last.empty() ? std::u16string::npos : text.find(newest);
  const std::u16string fresh = seen == std::u16string::npos ? text : text.substr(0, seen);
  Last = text;
  size_t start = 0;
  while (start < fresh.size()) {
    size_t end = fresh.find_first_of(u"\r\n", start);
    if (end == std::u16string::npos) end = fresh.size();
    const std::u16string line = fresh.substr(start, end - start);
    if (line.find(u"Media library:") != std::u16string::npos) std::printf("log: %s\n", Utf16ToUtf8(line).c_str());
    start = end + 1;
  }
}

int MediaListCommand(const probe::Args& args) {
  probe::NeedArgs(args, 2, "media-list DATADIR SCRIPT");
  std::ifstream script(args[1]);
  if (!script) throw probe::Error("cannot read " + args[1]);
  // The property menus load items as presentations, as in the program.
  probe::ScratchFolder scratch("zvprobe-media-list");
  // The program as its entry starts it: the start-up list's media-list
  // services and the media layer's video backend the thumbnails use.
  probe::TShowServices show;
  probe::TListBoxes boxes;
  TzvThumbnailProfile profile(AddPathDelimiter(args[0]), scratch.Make("shared") + "/", scratch.Make("thumbs") + "/");
  ThxSlideThumbnailBuilder builder;
  builder.Init(profile);
  struct TBuilderEnd {
    ThxSlideThumbnailBuilder& Builder;
    ~TBuilderEnd() { Builder.DeInit(); }
  } builder_end{builder};

  ThxFileSelector selector(nullptr);
  selector.SetBounds(0, 0, 400, 300);
  selector.SetThumbnailBuilder(&builder);
  selector.HandleNeeded();
  selector.Init(scratch.Make("resources"), args[0], {1, 2, 3, 4, 5}, scratch.Make("cache"));
  probe::DrainSelector(selector);
  QMenu menu;
  std::u16string log_seen = GlobalLogList() ? GlobalLogList()->GetText() : std::u16string();

  for (std::string line; std::getline(script, line);) {
    std::istringstream words(line);
    std::string command;
    if (!(words >> command) || command[0] == '#') continue;
    std::printf("> %s\n", line.c_str());
    if (command == "edit") {
      std::string row, field;
      words >> row >> field;
      ThxDataSet data;
      data.AddField(Utf8ToUtf16(field), dtStr);
      data.AddRecord();
      data.GetField(0)->SetAsString(Utf8ToUtf16(probe::Rest(words)));
      std::printf("saved: %d\n",
                  selector.DataSourceFiles()->SaveEditedRow(data, probe::ToInt(row, "row id")) ? 1 : 0);
    } else if (probe::RunSharedListCommand(selector, command, words, boxes, kAllMediaFields)) {
    } else if (command == "show") {
      std::string what;
      words >> what;
      if (what == "collection") {
        std::string id, ctx;
        words >> id >> ctx;
        selector.SetLibraryID(-1);
        selector.SetCollectionID(probe::ToInt(id, "collection id"));
        selector.SetCollectionLoadCtx(ctx == "inc" ? clcInclusions : ctx == "exc" ? clcExclusions : clcAll);
      } else {
        selector.SetLibraryID(probe::ToInt<int32_t>(what, "media type"));
      }
      selector.RefreshData();
      probe::DrainSelector(selector);
      PrintMediaRows(selector);
      PrintNewLog(log_seen);
    } else if (command == "zoom") {
      std::string zoom;
      words >> zoom;
      selector.SetUserZoom(probe::ToInt<int>(zoom, "zoom"));
      PrintGeometry(selector);
    } else if (command == "output") {
      std::string w, h;
      words >> w >> h;
      selector.SetOutputSize(TRect{0, 0, probe::ToInt<int>(w, "width"), probe::ToInt<int>(h, "height")});
      std::printf("output: %dx%d\nbuild: %dx%d\n", selector.OutputSize().Width(), selector.OutputSize().Height(),
                  selector.ThumbWidth(), selector.ThumbHeight());
    } else if (command == "sort") {
      std::string field, order;
      words >> field >> order;
      selector.DataSource()->SetSort(Utf8ToUtf16(field), order == "desc" ? soDescending : soAscending);
      selector.RefreshSort();
      probe::DrainSelector(selector);
      PrintMediaRows(selector);
    } else if (command == "locate") {
      std::u16string text = Utf8ToUtf16(probe::Rest(words));
      const bool found = selector.DataSourceFiles()->LocateValue(text);
      std::printf("locate: %s %s %d\n", found ? "true" : "false", Utf16ToUtf8(text).c_str(), selector.SelectedIndex());
    } else if (command == "drop") {
      std::vector<std::u16string> files;
      int32_t keys = 0;
      for (std::string word; words >> word;) {
        if (word == "alt") keys |= 0x20;
        else files.push_back(Utf8ToUtf16(word));
      }
      const int32_t effect = selector.DropEffect(files, keys);
      std::printf("drop: %s\n", effect == 0 ? "none" : effect == 4 ? "link" : "copy");
      if (effect != 0 && FilterFilesByMediaType(files, true, ThxPresentationType(selector.LibraryID()))) {
        std::string added = "adds:";
        for (const std::u16string& f : files) added += " " + Utf16ToUtf8(f);
        std::printf("%s\n", added.c_str());
      }
    } else if (command == "menu") {
      std::string row;
      words >> row;
      probe::SelectLibraryRows(selector, probe::Ids(row));
      selector.AppendPopupMenuItems(&menu);
      PrintMenu(menu, selector.PopupMenuFilePath());
    } else if (command == "click") {
      std::string tag, value;
      words >> tag >> value;
      const ThxMediaPropertyKind kind = tag == "usage"       ? mpkUsage
                                        : tag == "repeating" ? mpkRepeating
                                        : tag == "aspect"    ? mpkAspect
                                                             : throw probe::Error("unknown menu " + tag);
      ThxFileSelectorPropertyHelper* helper = selector.PropertyHelper();
      const bool written = helper && helper->SetProperty(kind, probe::ToInt<int>(value, "value"));
      std::printf("click: %s\n", written ? "written" : "nothing");
    } else if (command == "sql") {
      std::string statement = probe::Rest(words);
      if (statement.rfind("collections ", 0) == 0) {
        ThxSQLDB db(AddPathDelimiter(args[0]) + DatabaseFileName(ldbCollections), u"");
        db.ExecSQL(Utf8ToUtf16(statement.substr(12)));
      } else {
        selector.DataSourceFiles()->DB()->ExecSQL(Utf8ToUtf16(statement));
      }
    } else if (command == "thumbs") {
      WriteThumbnails(selector, builder, probe::Rest(words));
    } else {
      throw probe::Error("unknown command " + command);
    }
  }
  return 0;
}

void PrintSizer(TFrame_MediaViewSizer& Sizer) {
  const char* context = Sizer.CollectionLoadCtx() == clcInclusions   ? "inc"
                        : Sizer.CollectionLoadCtx() == clcExclusions ? "exc"
                                                                     : "all";
  std::printf("max: %d\ntrack: %d\nposition: %d\ncontext: %s\n", Sizer.TrackBar()->Max(),
              Sizer.TrackBar()->Position(), Sizer.Position(), context);
}

int MediaSizerCommand(const probe::Args& args) {
  probe::NeedArgs(args, 1, "media-sizer SCRIPT");
  std::ifstream script(args[0]);
  if (!script) throw probe::Error("cannot read " + args[0]);
  probe::TProgram program;
  TFrame_MediaViewSizer sizer(nullptr);
  const std::pair<const char*, ThxSpeedButton*> buttons[] = {
      {"large", sizer.LargeIcons()}, {"medium", sizer.MediumIcons()}, {"small", sizer.SmallIcons()},
      {"list", sizer.List()},        {"details", sizer.Details()},    {"tiles", sizer.Tiles()}};
  std::string line_out = "buttons:";
  for (const auto& [name, button] : buttons)
    line_out += std::string(" ") + name + "=" + std::to_string(sizer.ButtonPosition(button));
  std::printf("%s\n", line_out.c_str());
  for (std::string line; std::getline(script, line);) {
    std::istringstream words(line);
    std::string command, value;
    if (!(words >> command) || command[0] == '#') continue;
    words >> value;
    std::printf("> %s\n", line.c_str());
    if (command == "size-only") {
      sizer.SetShowSizeOnly(value != "off");
    } else if (command == "set") {
      sizer.SetPosition(probe::ToInt<int>(value, "zoom"));
    } else if (command == "drag") {
      sizer.TrackBar()->SetPosition(probe::ToInt<int>(value, "position"));
    } else if (command == "click") {
      ThxSpeedButton* target = nullptr;
      for (const auto& [name, button] : buttons)
        if (value == name) target = button;
      if (!target) throw probe::Error("unknown button " + value);
      sizer.ButtonClick(target);
    } else if (command == "radio") {
      (value == "inc"   ? sizer.RadioButtonInclusions()
       : value == "exc" ? sizer.RadioButtonExclusions()
                        : sizer.RadioButtonAll())
          ->RadioButtonClick();
    } else {
      throw probe::Error("unknown command " + command);
    }
    PrintSizer(sizer);
  }
  return 0;
}

ZV_PROBE_COMMAND("media-list",
                 "DATADIR SCRIPT (show TYPE|collection ID CTX, rows, zoom Z, output W H, sort FIELD asc|desc, "
                 "search, locate, drop FILES [alt], edit, delete ROWS [tick] yes|no, refresh, menu ROW, "
                 "click TAG VALUE, thumbs DIR)",
                 MediaListCommand);
ZV_PROBE_COMMAND("media-sizer", "SCRIPT (size-only on|off, set Z, drag P, click BUTTON, radio all|inc|exc)",
                 MediaSizerCommand);

}  // namespace
}  // namespace zv
