// Probe subcommands of the schedule list's thumbnails.
//
//   thumbs MAIN.db OUTDIR [--paints K]
//
// Opens the schedule in the program's list control (the program started as
// its entry starts it, its main window made) with a thumbnail builder over
// scratch caches, paints every row K times (default 1), each
// time waiting until the thumbnail thread has rendered and offered for
// storing what the paint asked for, and prints per paint the items whose
// stored state (desired revision, ready, error) was written, the PowerPoint
// imports tried, the renders and the stored pictures ("paint: K writes=W
// imports=I renders=R saves=S"). Then it closes the
// schedule and prints each item and slide row with its thumbnail_rev, its
// desired revision and the stored picture's height, writing the pictures as
// OUTDIR/itemI.png and OUTDIR/itemI-slideS.png (I and S 1-based positions).
// The last paint also prints the state each item row shows ("shown: itemI
// ready=R error=E"). PowerPoint items are imported with the extractor the
// program registers at start-up, which exports the slides with LibreOffice
// Impress (ZV_SOFFICE names another soffice, "" none).
//
//   thumbs-fixture OUT.db DATADIR PPTFILE
//
// Writes a schedule of the library songs "First" and "Second" of the data
// profile DATADIR and one PowerPoint item of PPTFILE (one slide, not ready).
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "HX.Bitmap.h"
#include "HX.BitmapFieldImage.h"
#include "HX.DataSet.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "HX.Thread.h"
#include "ZV.ConvertSettingsBase.h"
#include "ZV.FileMgr.h"
#include "ZV.Options.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsDefaults.h"
#include "ZV.PresentationsFile.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.PresentationsQuickInfo.h"
#include "ZV.ShowController.h"
#include "ZV.ShowStartup.h"
#include "ZV.SlideThumbnailBuilder.h"
#include "ZV.ThumbnailProfile.h"
#include "ZVctrl.ScheduleSelector.h"
#include "probe_show_services.h"
#include "zvprobe.h"
#include "zvprobe_lists.h"

namespace zv {
namespace {

// A bound for a thumbnail thread that stopped only: a presentation's slides
// come from LibreOffice, which beside other test programs on a sanitizer
// build took over a minute.
constexpr auto kIdleWait = std::chrono::seconds(240);

std::string Text(const std::u16string& Value) { return Utf16ToUtf8(Value); }

// Every row painted once: the row data the cells ask for. With Print, the
// state each item row shows.
void PaintRows(ThxScheduleSelector& Selector, bool Print) {
  ThxDataSourceSchedule* source = Selector.DataSourceSchedule();
  int item = 0;
  for (int index = 1; index <= source->RecordCount(); ++index) {
    ThxDataSet data;
    const bool filled = source->PrepareRowData(index, {u"title", u"thumbnail", u"error_icon"}, data);
    if (!Print || GetRecTypeRowID(source->GetRowID(index)) != 0) continue;
    ++item;
    ThxField* ready = data.FindField(u"ready");
    ThxField* error = data.FindField(u"error_no");
    std::printf("shown: item%d ready=%d error=%d\n", item, filled && ready ? ready->AsInteger() : -1,
                filled && error ? error->AsInteger() : -1);
  }
}

// Serves the main thread until the thumbnail thread has nothing left to
// build and has offered everything it built for storing.
void WaitThumbnailsIdle(ThxScheduleSelector& Selector) {
  ThxDataSourceSchedule* source = Selector.DataSourceSchedule();
  const auto deadline = std::chrono::steady_clock::now() + kIdleWait;
  for (;;) {
    probe::DrainSelector(Selector);
    ThxSlideThumbnailBuilderHandle* handle = source->ThumbnailBuilder();
    const ThxScheduleThumbCounts counts = source->ThumbCounts();
    if (!handle || (handle->WantedCount() == 0 && counts.Builds == counts.BuildsAtBatchEnd)) return;
    if (std::chrono::steady_clock::now() > deadline) throw probe::Error("the thumbnails were not built in time");
    ThxThread::CheckSynchronize(10);
  }
}

// Each item's stored state (desired thumbnail revision, ready, error) by
// row id, as one text.
std::map<int64_t, std::string> ItemStates(ThxSQLDB& DB) {
  std::map<int64_t, std::string> states;
  std::unique_ptr<ThxDataSet> rows = DB.ExecSQLResultTable(
      u"SELECT rowid, thumbnail_desired_rev, ready, error_no FROM presentation WHERE group_level=0");
  for (bool more = rows->First(); more; more = rows->Next())
    states[rows->FieldByName(u"rowid")->AsInt64()] =
        Text(rows->FieldByName(u"thumbnail_desired_rev")->AsString() + u" " + rows->FieldByName(u"ready")->AsString() +
             u" " + rows->FieldByName(u"error_no")->AsString());
  return states;
}

// The items whose stored state differs between two readings.
int ChangedItems(const std::map<int64_t, std::string>& Before, const std::map<int64_t, std::string>& After) {
  int changed = 0;
  for (const auto& [rowID, state] : After) {
    const auto old = Before.find(rowID);
    if (old != Before.end() && old->second != state) ++changed;
  }
  return changed;
}

int StoredHeight(ThxDataSet& Row, const std::string& PngFile) {
  ThxField* field = Row.FindField(u"thumbnail");
  IhxFieldImage* image = field ? field->GetBitmap() : nullptr;
  ThxBitmap* picture = image ? BitmapOfFieldImage(image) : nullptr;
  if (!picture || picture->IsEmpty()) return 0;
  picture->SaveToFile(PngFile);
  return picture->Height();
}

void PrintStoredRows(const std::string& FileName, const std::string& OutDir) {
  ThxSQLDB db(FileName, u"", true);
  std::unique_ptr<ThxDataSet> items = db.ExecSQLResultTable(
      u"SELECT rowid, presentation_type, ready, error_no, thumbnail_rev, thumbnail_desired_rev, thumbnail FROM "
      u"presentation WHERE group_level=0 ORDER BY order_index");
  int position = 0;
  for (bool more = items->First(); more; more = items->Next()) {
    ++position;
    const int64_t rowID = items->FieldByName(u"rowid")->AsInt64();
    const std::string item = "item" + std::to_string(position);
    const int height = StoredHeight(*items, OutDir + "/" + item + ".png");
    std::printf("%s rowid=%" PRId64 " type=%d ready=%d error=%d thumbnail_rev=%" PRId64 " desired=%" PRId64
                " height=%d\n",
                item.c_str(), rowID, items->FieldByName(u"presentation_type")->AsInteger(),
                items->FieldByName(u"ready")->AsInteger(), items->FieldByName(u"error_no")->AsInteger(),
                items->FieldByName(u"thumbnail_rev")->AsInt64(),
                items->FieldByName(u"thumbnail_desired_rev")->AsInt64(), height);
    std::unique_ptr<ThxDataSet> slides = db.ExecSQLResultTable(FormatSQL(
        u"SELECT rowid, thumbnail_rev, thumbnail_desired_rev, thumbnail FROM slide WHERE presentation_id=%d AND "
        u"modified_theme_id is NULL ORDER BY order_index",
        rowID));
    int slidePosition = 0;
    for (bool slide = slides->First(); slide; slide = slides->Next()) {
      ++slidePosition;
      const std::string name = item + "-slide" + std::to_string(slidePosition);
      const int slideHeight = StoredHeight(*slides, OutDir + "/" + name + ".png");
      std::printf("  %s rowid=%" PRId64 " thumbnail_rev=%" PRId64 " desired=%" PRId64 " height=%d\n", name.c_str(),
                  slides->FieldByName(u"rowid")->AsInt64(), slides->FieldByName(u"thumbnail_rev")->AsInt64(),
                  slides->FieldByName(u"thumbnail_desired_rev")->AsInt64(), slideHeight);
    }
  }
}

int ThumbsCommand(const probe::Args& args) {
  const char* usage = "thumbs MAIN.db OUTDIR [--paints K]";
  probe::NeedArgs(args, 2, usage);
  int paints = 1;
  for (size_t i = 2; i < args.size(); ++i) {
    if (i + 1 >= args.size()) throw probe::Error(args[i] + " needs a value");
    if (args[i] == "--paints") {
      paints = probe::ToInt<int>(args[++i], "paints");
      if (paints < 1 || paints > 1000) throw probe::Error("paints must be 1 to 1000");
    } else {
      throw probe::Error("unknown option: " + args[i]);
    }
  }
  const std::string fileName = std::filesystem::absolute(args[0]).string();
  if (!std::filesystem::exists(fileName)) throw probe::Error("no schedule " + args[0]);
  const std::string outDir = args[1];
  std::filesystem::create_directories(outDir);

  probe::ScratchFolder scratch("zvprobe-schedule-thumbs");
  probe::TShowServices services;
  const std::string dataPath = std::filesystem::path(fileName).parent_path().string() + "/";
  std::map<int64_t, std::string> states;
  {
    ThxSQLDB db(fileName, u"", true);
    states = ItemStates(db);
  }
  TzvThumbnailProfile profile(dataPath, scratch.Make("shared") + "/", scratch.Make("thumbs") + "/");
  ThxSlideThumbnailBuilder builder;
  builder.Init(profile);
  {
    ThxScheduleSelector selector(nullptr);
    selector.SetBounds(0, 0, 400, 600);
    selector.HandleNeeded();
    probe::DrainSelector(selector);
    if (!selector.DataSourceSchedule()) throw probe::Error("the list made no data source");
    selector.SetThumbnailBuilderOwner(&builder);
    selector.SetGlobals(nullptr, GetDefaultThemeForType(ptPresentation), GetDefaultThemeForType(ptSong),
                        GetDefaultThemeForType(ptScripture));
    if (!selector.DataSourceSchedule()->OpenDB(fileName, dataPath)) throw probe::Error("cannot open " + args[0]);
    selector.RefreshData();
    probe::DrainSelector(selector);
    selector.ExpandAllItems();
    probe::DrainSelector(selector);
    std::printf("build: %dx%d\n", selector.ThumbWidth(), selector.ThumbHeight());
    ThxDataSourceSchedule* source = selector.DataSourceSchedule();
    // The first paint counts what the list did since it opened the file.
    ThxScheduleThumbCounts last;
    for (int paint = 1; paint <= paints; ++paint) {
      PaintRows(selector, paint == paints);
      WaitThumbnailsIdle(selector);
      const ThxScheduleThumbCounts now = source->ThumbCounts();
      const std::map<int64_t, std::string> current = ItemStates(*source->DB());
      std::printf("paint: %d writes=%d imports=%d renders=%d saves=%d\n", paint, ChangedItems(states, current),
                  now.Imports - last.Imports, now.Renders - last.Renders, now.Saves - last.Saves);
      states = current;
      last = now;
    }
    std::printf("renders: %d\n", last.Renders);
    source->CloseDB();
  }
  builder.DeInit();
  PrintStoredRows(fileName, outDir);
  std::fflush(stdout);
  return 0;
}

int ThumbsFixtureCommand(const probe::Args& args) {
  probe::NeedArgs(args, 3, "thumbs-fixture OUT.db DATADIR PPTFILE");
  const std::string fileName = std::filesystem::absolute(args[0]).string();
  const std::string pptFile = std::filesystem::absolute(args[2]).string();
  if (!std::filesystem::exists(pptFile)) throw probe::Error("no file " + args[2]);
  probe::ScratchFolder scratch("zvprobe-schedule-thumbs");
  probe::TShowServices services;
  std::filesystem::create_directories(std::filesystem::path(fileName).parent_path());
  std::unique_ptr<ThxSQLDB> db = ThxPresentationFile::CreateDBLow(fileName, true);
  ThxShowController songs;
  int order = 0;
  for (const char16_t* title : {u"First", u"Second"}) {
    ThxPresentation* song = LoadLibrarySong(args[1], title, songs.PresentationList());
    const int64_t rowID = ThxPresentationsLoader::PresentationToDB(nullptr, *db, song, 0, order++, true, true);
    std::printf("song: %s %" PRId64 "\n", Text(title).c_str(), rowID);
  }
  // One exported slide, so that the item is listed before its import.
  const std::string slides = scratch.Make("slides") + "/";
  ThxBitmap first;
  first.SetSize(64, 48);
  first.ClearColor(0xFF808080);
  first.SaveToFile(slides + "Slide1.jpg");
  const int64_t ppt = ThxPresentationsLoader::PowerPointFilesToDB(
      nullptr, *db, Utf8ToUtf16(pptFile), Utf8ToUtf16(slides), CreateUID(), u"Sermon slides", u"", u"4:3", order, 1,
      true, 0);
  db->ExecSQL(FormatSQL(u"UPDATE presentation SET ready=0, error_no=0 WHERE rowid=%d", ppt));
  std::printf("powerpoint: %" PRId64 "\n", ppt);
  return 0;
}

}  // namespace

ZV_PROBE_COMMAND("thumbs", "MAIN.db OUTDIR [--paints K]", ThumbsCommand);
ZV_PROBE_COMMAND("thumbs-fixture", "OUT.db DATADIR PPTFILE", ThumbsFixtureCommand);

}  // namespace zv
