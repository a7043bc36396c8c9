// Probe subcommands of the schedule list: "schedule" prints the outline of
// a schedule's package database as the list shows it (rows, the items left
// out as broken, the remote row table, and with --info the schedule info
// answers for one row); "schedule-edit" saves an in-place edit of an item's
// title or notes and prints what was written; "schedule-fixture" writes the
// test schedule with the package writer.
#include <QApplication>
#include <QImage>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <string>

#include "HX.Canvas.h"
#include "HX.ControlsStartup.h"
#include "HX.DataSet.h"
#include "HX.SelectorTestControl.h"
#include "HXctrl.SelectorLayout.h"
#include "HX.LogList.h"
#include "HX.MsgHandler.h"
#include "HX.SQLite3Lib.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "HX.Sync.h"
#include "ZV.ConvertSettingsBase.h"
#include "ZV.FileMgr.h"
#include "ZV.Options.h"
#include "ZV.ScheduleTestList.h"
#include "zvprobe.h"

namespace zv {
namespace {

struct TProbeServices {
  TProbeServices() {
    InitializeHXSync();
    InitializeHXMsgHandler();
    InitializeHXLogList();
    ThxSQLite3Dependecies::CheckForErrors();
    // The list control reads the settings store, as in the program.
    RegisterSettingsConversion();
  }
  ~TProbeServices() {
    FinalizeGlobalOptions();
    FinalizeFileMgr();
    RegisterConvertSettings(nullptr);
    FinalizeHXLogList();
    FinalizeHXMsgHandler();
    FinalizeHXSync();
  }
};

std::string Text(const std::u16string& Value) { return Utf16ToUtf8(Value); }

void OpenList(test::TScheduleTestList& List, const std::string& FileName) {
  if (!List.Open(FileName)) throw probe::Error("cannot open " + FileName);
  List.Load();
}

void PrintRows(test::TScheduleTestList& List) {
  const int count = List.Source->RecordCount();
  std::printf("rows: %d\n", count);
  for (int index = 1; index <= count; ++index) {
    ThxDataSet data;
    const int64_t rowID = List.Source->GetRowID(index);
    List.LastEmptyText.clear();
    const bool filled = List.Source->PrepareRowData(index, {u"title", u"content", u"slide_no", u"textstyle"}, data);
    std::printf("%d %016" PRIx64 " rectype=%d depth=%d", index, uint64_t(rowID), GetRecTypeRowID(rowID),
                List.Source->GetItemDepth(index));
    if (!filled) {
      std::printf(" error=no data\n");
      continue;
    }
    auto field = [&](const char16_t* Name) {
      ThxField* f = data.FindField(Name);
      return f ? Text(f->AsString()) : std::string();
    };
    if (GetRecTypeRowID(rowID) == 1)
      std::printf(" slide_no=%s title=\"%s\" content=\"%s\" empty=\"%s\" bold=%d", field(u"slide_no").c_str(),
                  field(u"title").c_str(), field(u"content").c_str(), Text(List.LastEmptyText).c_str(),
                  List.LastBold ? 1 : 0);
    else
      std::printf(" title=\"%s\"", field(u"title").c_str());
    std::printf(" $enabled=%s\n", field(u"$enabled") == "True" || field(u"$enabled") == "1" ? "1" : "0");
  }
}

void PrintExtra(test::TScheduleTestList& List) {
  ThxScheduleExtraData* extra = List.Extra();
  std::string errors;
  if (extra)
    for (int64_t id : extra->ErrorOrder) errors += (errors.empty() ? "" : " ") + std::to_string(id);
  std::printf("errorlist: %s\n", errors.c_str());
  std::printf("remote:\n");
  if (!extra || !extra->RevList) return;
  const ThxRSClientRowItems& table = *extra->RevList;
  std::printf("  record type %d\n", int(table.RecType()));
  for (int i = 0; i < table.Count(); ++i) {
    const ThxRSClientRowItem& item = *table.Items(i);
    const ThxRSClientRowItems& slides = item.SlideList();
    std::printf("  item %" PRId64 " rev=%" PRId64 " slides=%d slides_rev=%" PRId64 "\n", item.RowID(),
                item.RowItemData()->Revision(), slides.Count(), slides.Revision());
    for (int s = 0; s < slides.Count(); ++s)
      std::printf("    slide %" PRId64 " rev=%" PRId64 "\n", slides.Items(s)->RowID(),
                  slides.Items(s)->RowItemData()->Revision());
  }
}

void PrintInfo(test::TScheduleTestList& List, int Index) {
  const int64_t rowID = List.Source->GetRowID(Index);
  ThxPresentationType type = ptNone;
  bool ready = false;
  int errorNo = 0;
  int64_t revision = 0;
  bool found = List.GetScheduleInfo(rowID, type, ready, errorNo, revision);
  std::printf("info row: found=%d type=%d ready=%d error=%d rev=%" PRId64 "\n", found, int(type), ready, errorNo,
              revision);
  int64_t presRowID = 0, slideRowID = 0;
  bool interactive = false;
  found = List.GetScheduleInfo(Index, type, presRowID, slideRowID, interactive);
  std::printf("info index: found=%d type=%d pres=%" PRId64 " slide=%" PRId64 " interactive=%d\n", found, int(type),
              presRowID, slideRowID, interactive);
  int slideNum = 1;
  List.Source->GetPresIDAndSlideNumFromIndex(Index, presRowID, slideNum);
  found = List.GetScheduleInfo(presRowID, slideNum, type, slideRowID, interactive);
  std::printf("info slide number %d: found=%d type=%d slide=%" PRId64 " interactive=%d\n", slideNum, found,
              int(type), slideRowID, interactive);
  std::u16string title, content;
  int textStyle = 0;
  found = List.GetScheduleInfo(presRowID, GetRecTypeRowID(rowID) == 1 ? GetTrueRowID(rowID) : 0, title, content,
                               textStyle);
  std::printf("info text: found=%d title=\"%s\" content=\"%s\" textstyle=%d\n", found, Text(title).c_str(),
              Text(content).c_str(), textStyle);
}

// The list control itself, sized to Width x Height, every item expanded:
// the zoom's thumbnail sizes, and with OutFile its client area as a PNG.
void ShowControl(const std::string& FileName, bool Check, int Zoom, const std::string& OutFile, int Width,
                 int Height) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ThxControlsStartup::PrepareQtApplication();
  static int argc = 1;
  static char name[] = "zvprobe-libraries";
  static char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  ThxControlsStartup startup;
  ThxScheduleSelector selector(nullptr);
  selector.SetBounds(0, 0, Width, Height);
  selector.SetBounds(0, 0, 2 * Width - selector.ClientWidth(), 2 * Height - selector.ClientHeight());
  if (Check) selector.SetScheduleCheckView(true);
  selector.HandleNeeded();
  test::DrainSelector(selector);
  if (!selector.DataSourceSchedule() ||
      !selector.DataSourceSchedule()->OpenDB(FileName, std::filesystem::path(FileName).parent_path().string()))
    throw probe::Error("cannot open " + FileName);
  selector.SetUserZoom(Zoom);
  selector.RefreshData();
  test::DrainSelector(selector);
  selector.ExpandAllItems();
  test::DrainSelector(selector);
  std::printf("zoom: %d\nbuild: %dx%d\n", selector.UserZoom(), selector.ThumbWidth(), selector.ThumbHeight());
  ThxSelectorLayout* layout = selector.ActiveLayout();
  for (int v = 0; layout && v < layout->ViewCount(); ++v) {
    ThxSelectorContainer* cell = layout->Views(v)->GetItemByName(u"thumbnail");
    if (cell) std::printf("cell %s: %dx%d\n", Text(layout->Views(v)->Name()).c_str(), cell->MinWidth(), cell->MinHeight());
  }
  if (OutFile.empty()) return;
  QImage image(selector.ClientWidth(), selector.ClientHeight(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  {
    ThxCanvas canvas(image);
    canvas.Font = selector.Font();
    selector.Paint(canvas);
  }
  if (!image.save(QString::fromStdString(OutFile), "PNG")) throw probe::Error("cannot write " + OutFile);
  std::printf("painted: %s\n", OutFile.c_str());
}

int ScheduleCommand(const probe::Args& args) {
  const char* usage = "schedule MAIN.db [--check] [--zoom Z] [--info I] [--paint OUT.png WxH]";
  probe::NeedArgs(args, 1, usage);
  bool check = false;
  int info = 0;
  bool control = false;
  int zoom = 0, width = 0, height = 0;
  std::string paint;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--check") {
      check = true;
    } else if (args[i] == "--zoom" && i + 1 < args.size()) {
      zoom = probe::ToInt<int>(args[++i], "zoom");
      if (zoom < -1) throw probe::Error("zoom must be -1 or more: " + args[i]);
      control = true;
    } else if (args[i] == "--paint" && i + 2 < args.size()) {
      paint = args[++i];
      const std::string& size = args[++i];
      const size_t x = size.find('x');
      if (x == std::string::npos) throw probe::Error("size must be WxH: " + size);
      width = probe::ToInt<int>(size.substr(0, x), "width");
      height = probe::ToInt<int>(size.substr(x + 1), "height");
      if (width <= 0 || height <= 0 || width > 8192 || height > 8192) throw probe::Error("bad size: " + size);
      control = true;
    } else if (args[i] == "--info" && i + 1 < args.size()) {
      info = probe::ToInt<int>(args[++i], "row index");
    } else {
      throw probe::Error("unknown argument: " + args[i]);
    }
  }
  TProbeServices services;
  test::TScheduleServices schedule;
  test::TScheduleTestList list;
  if (check) {
    list.FScheduleCheckView = true;
    list.FScheduleCheckList = std::make_unique<ThxBucketList>(16, 16);
  }
  OpenList(list, args[0]);
  PrintRows(list);
  PrintExtra(list);
  if (info > 0) {
    if (info > list.Source->RecordCount()) throw probe::Error("no row " + std::to_string(info));
    PrintInfo(list, info);
  }
  if (control) ShowControl(args[0], check, zoom, paint, width > 0 ? width : 400, height > 0 ? height : 600);
  return 0;
}

int ScheduleEditCommand(const probe::Args& args) {
  const char* usage = "schedule-edit MAIN.db INDEX title|notes TEXT";
  probe::NeedArgs(args, 4, usage);
  const int index = probe::ToInt<int>(args[1], "row index");
  const std::u16string column = Utf8ToUtf16(args[2]);
  if (column != u"title" && column != u"notes") throw probe::Error("column must be title or notes: " + args[2]);
  TProbeServices services;
  test::TScheduleServices schedule;
  test::TScheduleTestList list;
  OpenList(list, args[0]);
  if (index < 1 || index > list.Source->RecordCount()) throw probe::Error("no row " + args[1]);
  ThxDataSet data;
  if (!list.Source->PrepareRowData(index, {column}, data)) throw probe::Error("row " + args[1] + " has no data");
  ThxField* field = data.FindField(column);
  if (!field) field = data.AddField(column, dtStr);
  field->SetAsString(Utf8ToUtf16(args[3]));
  field->SetModified(true);
  const bool saved = list.Source->UpdateRowData(data, list.Source->GetRowID(index));
  std::printf("saved: %d\n", saved ? 1 : 0);
  if (saved) std::printf("changed: %s\n", Text(column).c_str());
  return 0;
}

int ScheduleFixtureCommand(const probe::Args& args) {
  probe::NeedArgs(args, 1, "schedule-fixture OUT.db");
  TProbeServices services;
  test::TScheduleServices schedule;
  const test::TScheduleFixture f = test::WriteScheduleFixture(args[0]);
  std::printf("song: %" PRId64 "\nvideo: %" PRId64 "\ntheme-only: %" PRId64 "\npowerpoint: %" PRId64
              "\nimage: %" PRId64 "\n",
              f.Song, f.Video, f.ThemeOnly, f.PowerPoint, f.Image);
  return 0;
}

}  // namespace

ZV_PROBE_COMMAND("schedule-fixture", "OUT.db", ScheduleFixtureCommand);
ZV_PROBE_COMMAND("schedule", "MAIN.db [--check] [--zoom Z] [--info I] [--paint OUT.png WxH]", ScheduleCommand);
ZV_PROBE_COMMAND("schedule-edit", "MAIN.db INDEX title|notes TEXT", ScheduleEditCommand);

}  // namespace zv
