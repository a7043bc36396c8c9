// Probe subcommands of the schedule list: "schedule" opens a schedule's
// package database in the program's schedule list and prints its rows after
// the list's own refresh (the items it removed as having no slides, the
// remote row table it handed the program's remote delegate, and with --info
// the schedule info answers for one row); "schedule-edit" saves an
// in-place edit of an item's title or notes through the list and prints
// what was written; "schedule-fixture" writes the test schedule with the
// program's package writer.
#include <QImage>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "HX.Canvas.h"
#include "HX.DataSet.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "HXctrl.SelectorLayout.h"
#include "HXctrl.SelectorViews.h"
#include "ZV.RemoteDelegate.h"
#include "ZVctrl.ScheduleSelector.h"
#include "probe_schedule_fixture.h"
#include "probe_schedule_list.h"
#include "zvprobe.h"
#include "zvprobe_lists.h"

namespace zv {
namespace {

std::string Text(const std::u16string& Value) { return Utf16ToUtf8(Value); }

// The item rows the file holds, before the list saw it.
std::set<int64_t> StoredItems(const std::string& FileName) {
  // The database is opened and closed within this function, so no connection is left when the list
  // opens the same file. The rows are declared after the connection and so are destroyed before
  // it.
  ThxSQLDB db(FileName, u"", true);
  std::set<int64_t> items;
  std::unique_ptr<ThxDataSet> rows =
      db.ExecSQLResultTable(u"SELECT rowid FROM presentation WHERE group_level=0");
  // First returns false on an empty table, which leaves the set empty. The set keeps the ids
  // ascending, the order PrintRemoved prints them in.
  for (bool more = rows->First(); more; more = rows->Next()) items.insert(rows->GetField(0)->AsInt64());
  return items;
}

// The slide view's title cell as the list last styled it for a row.
ThxSelectorTextCell* SlideTitleCell(ThxScheduleSelector& List) {
  // Each stage may be missing: no layout, no slide view, or a "title" item that is not a text
  // cell. All of these end in a null result, which callers must test for.
  ThxSelectorLayout* layout = List.LayoutCount() > 0 ? List.Layouts(0) : nullptr;
  ThxSelectorView* view = layout ? layout->GetViewByRecType(vtSlide) : nullptr;
  return view ? dynamic_cast<ThxSelectorTextCell*>(view->GetItemByName(u"title")) : nullptr;
}

void PrintRows(ThxScheduleSelector& List) {
  ThxDataSourceSchedule* source = List.DataSourceSchedule();
  const int count = source->RecordCount();
  std::printf("rows: %d\n", count);
  // Row indexes run from 1 to RecordCount inclusive; 0 is left free to mean "not in the list", as
  // PrintRemoved relies on.
  for (int index = 1; index <= count; ++index) {
    ThxDataSet data;
    const int64_t rowID = source->GetRowID(index);
    const bool filled =
        source->PrepareRowData(index, {u"title", u"content", u"slide_no", u"textstyle"}, data);
    // The row id is printed as 16 hex digits because it also carries the record type. The line is
    // left open here, and one of the branches below ends it.
    std::printf("%d %016" PRIx64 " rectype=%d depth=%d", index, uint64_t(rowID), GetRecTypeRowID(rowID),
                source->GetItemDepth(index));
    if (!filled) {
      std::printf(" error=no data\n");
      continue;
    }
    // Gives an empty string for a column the row lacks. It returns by value, and the c_str()
    // pointers taken from it stay valid only until the end of the printf statement they stand in.
    auto field = [&](const char16_t* Name) {
      ThxField* f = data.FindField(Name);
      return f ? Text(f->AsString()) : std::string();
    };
    if (GetRecTypeRowID(rowID) == 1) {
      // The cell belongs to the layout and is shared by the slide rows, so it must be read after
      // this row's PrepareRowData and before the next row's. Without a cell, empty prints as ""
      // and bold as 0.
      ThxSelectorTextCell* title = SlideTitleCell(List);
      std::printf(" slide_no=%s title=\"%s\" content=\"%s\" empty=\"%s\" bold=%d", field(u"slide_no").c_str(),
                  field(u"title").c_str(), field(u"content").c_str(),
                  title ? Text(title->EmptyText()).c_str() : "",
                  title && (title->FontStyle() & fsBold) ? 1 : 0);
    } else {
      std::printf(" title=\"%s\"", field(u"title").c_str());
    }
    // This column is not among those requested above. Only the texts "True" and "1" count as
    // enabled; a missing field or any other text prints 0.
    std::printf(" $enabled=%s\n", field(u"$enabled") == "True" || field(u"$enabled") == "1" ? "1" : "0");
  }
}

// The items of the file the list's refresh removed, in row order.
void PrintRemoved(ThxScheduleSelector& List, const std::set<int64_t>& Before) {
  std::string removed;
  // An id from before the refresh that now has index 0 is no longer in the list. With ids 1, 2 and
  // 3 stored and only 1 still found, the line reads "removed: 2 3"; with none gone, nothing
  // follows the colon.
  for (int64_t id : Before)
    if (List.DataSourceSchedule()->GetIndex(id) == 0)
      removed += (removed.empty() ? "" : " ") + std::to_string(id);
  std::printf("removed: %s\n", removed.c_str());
}

// The row table the list handed the program's remote delegate.
void PrintRemote() {
  std::printf("remote:\n");
  const std::shared_ptr<ThxRemoteDelegate> delegate = GlobalRemoteDelegate();
  // Both shared pointers are held to the end of the function, so the wrapper outlives the reads
  // through the raw table pointer. If any link is null, only the "remote:" heading is printed.
  const std::shared_ptr<IhxRSRowItemsWrapper> holder = delegate ? delegate->ScheduleRowIDs() : nullptr;
  const ThxRSClientRowItems* table = holder ? holder->GetObject() : nullptr;
  if (!table) return;
  std::printf("  record type %d\n", int(table->RecType()));
  for (int i = 0; i < table->Count(); ++i) {
    const ThxRSClientRowItem& item = *table->Items(i);
    const ThxRSClientRowItems& slides = item.SlideList();
    std::printf("  item %" PRId64 " rev=%" PRId64 " slides=%d slides_rev=%" PRId64 "\n", item.RowID(),
                item.RowItemData()->Revision(), slides.Count(), slides.Revision());
    for (int s = 0; s < slides.Count(); ++s)
      std::printf("    slide %" PRId64 " rev=%" PRId64 "\n", slides.Items(s)->RowID(),
                  slides.Items(s)->RowItemData()->Revision());
  }
}

// Puts the same row to the four GetScheduleInfo overloads: by row id, by index, by presentation
// and slide number, and for the texts. The later calls use the ids found by the earlier ones, so
// their order matters.
void PrintInfo(ThxScheduleSelector& List, int Index) {
  ThxDataSourceSchedule* source = List.DataSourceSchedule();
  const int64_t rowID = source->GetRowID(Index);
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
  // Turns the list index into the presentation id and slide number that the next overload takes;
  // presRowID is also used for the text query below.
  source->GetPresIDAndSlideNumFromIndex(Index, presRowID, slideNum);
  found = List.GetScheduleInfo(presRowID, slideNum, type, slideRowID, interactive);
  std::printf("info slide number %d: found=%d type=%d slide=%" PRId64 " interactive=%d\n", slideNum, found,
              int(type), slideRowID, interactive);
  std::u16string title, content;
  int textStyle = 0;
  // A slide row passes its own id with the record type taken off; any other row passes 0 as the
  // slide.
  found = List.GetScheduleInfo(presRowID, GetRecTypeRowID(rowID) == 1 ? GetTrueRowID(rowID) : 0, title, content,
                               textStyle);
  std::printf("info text: found=%d title=\"%s\" content=\"%s\" textstyle=%d\n", found, Text(title).c_str(),
              Text(content).c_str(), textStyle);
}

// The zoom's thumbnail sizes, and with OutFile the client area as a PNG.
void PrintControl(ThxScheduleSelector& List, const std::string& OutFile) {
  std::printf("zoom: %d\nbuild: %dx%d\n", List.UserZoom(), List.ThumbWidth(), List.ThumbHeight());
  ThxSelectorLayout* layout = List.ActiveLayout();
  // A null layout skips the loop, and views without a "thumbnail" item print nothing.
  for (int v = 0; layout && v < layout->ViewCount(); ++v) {
    ThxSelectorContainer* cell = layout->Views(v)->GetItemByName(u"thumbnail");
    if (cell) std::printf("cell %s: %dx%d\n", Text(layout->Views(v)->Name()).c_str(), cell->MinWidth(), cell->MinHeight());
  }
  if (OutFile.empty()) return;
  QImage image(List.ClientWidth(), List.ClientHeight(), QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels, so areas the list does not paint would otherwise vary
  // between runs.
  image.fill(Qt::white);
  {
    // The inner scope destroys the canvas, ending its drawing on the image, before the image is
    // saved.
    ThxCanvas canvas(image);
    canvas.Font = List.Font();
    List.Paint(canvas);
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
  // These sizes apply unless --paint gives others. With --paint alone the zoom is still set, to 0.
  int zoom = 0, width = 400, height = 600;
  std::string paint;
  for (size_t i = 1; i < args.size(); ++i) {
    // Options that take values also test that the values are there, so a trailing "--zoom" falls
    // through to the unknown argument error.
    if (args[i] == "--check") {
      check = true;
    } else if (args[i] == "--zoom" && i + 1 < args.size()) {
      zoom = probe::ToIntIn(args[++i], "zoom", -1, 100);
      control = true;
    } else if (args[i] == "--paint" && i + 2 < args.size()) {
      paint = args[++i];
      const std::string& size = args[++i];
      // For "640x480" x is 3, giving width "640" and height "480".
      const size_t x = size.find('x');
      if (x == std::string::npos) throw probe::Error("size must be WxH: " + size);
      width = probe::ToIntIn(size.substr(0, x), "width", 1, 8192);
      height = probe::ToIntIn(size.substr(x + 1), "height", 1, 8192);
      control = true;
    } else if (args[i] == "--info" && i + 1 < args.size()) {
      info = probe::ToIntIn(args[++i], "row index", 1, 1 << 30);
    } else {
      throw probe::Error("unknown argument: " + args[i]);
    }
  }
  // The path is made absolute because the list takes its libraries from the file's parent folder,
  // which would be empty for a bare file name.
  const std::string file = std::filesystem::absolute(args[0]).string();
  if (!std::filesystem::exists(file)) throw probe::Error("no schedule " + args[0]);
  // Must come before the list opens the file, since its refresh removes items and PrintRemoved
  // compares against this set.
  const std::set<int64_t> before = StoredItems(file);
  // Declared before the list so that it is destroyed after it; the list closes its schedule in its
  // destructor while the program still stands.
  probe::TScheduleProbeProgram program;
  probe::TOpenScheduleList open(file, check, width, height);
  ThxScheduleSelector& list = open.List;
  if (control) {
    list.SetUserZoom(zoom);
    probe::DrainSelector(list);
  }
  PrintRows(list);
  PrintRemoved(list, before);
  PrintRemote();
  if (info > 0) {
    // The parser only bounds the number; the real row count is known once the list is open. A row
    // past the end therefore fails after the rows, removed items and remote table are printed.
    if (info > list.DataSourceSchedule()->RecordCount()) throw probe::Error("no row " + std::to_string(info));
    PrintInfo(list, info);
  }
  if (control) PrintControl(list, paint);
  return 0;
}

int ScheduleEditCommand(const probe::Args& args) {
  const char* usage = "schedule-edit MAIN.db INDEX title|notes TEXT";
  probe::NeedArgs(args, 4, usage);
  const int index = probe::ToIntIn(args[1], "row index", 1, 1 << 30);
  const std::u16string column = Utf8ToUtf16(args[2]);
  // Checked before the program starts, so a wrong column never opens the schedule.
  if (column != u"title" && column != u"notes") throw probe::Error("column must be title or notes: " + args[2]);
  const std::string file = std::filesystem::absolute(args[0]).string();
  if (!std::filesystem::exists(file)) throw probe::Error("no schedule " + args[0]);
  probe::TScheduleProbeProgram program;
  // Opening runs the list's refresh and expands the items, so INDEX counts the rows as "schedule"
  // prints them, slides included, not the stored items.
  probe::TOpenScheduleList open(file, false, 400, 600);
  ThxDataSourceSchedule* source = open.List.DataSourceSchedule();
  if (index > source->RecordCount()) throw probe::Error("no row " + args[1]);
  ThxDataSet data;
  if (!source->PrepareRowData(index, {column}, data)) throw probe::Error("row " + args[1] + " has no data");
  ThxField* field = data.FindField(column);
  // The prepared row may lack the column, in which case it is added as text so there is a field to
  // carry the new value.
  if (!field) field = data.AddField(column, dtStr);
  field->SetAsString(Utf8ToUtf16(args[3]));
  // Set without comparing the texts, so the field is marked modified even when TEXT equals the
  // stored value.
  field->SetModified(true);
  const bool saved = source->UpdateRowData(data, source->GetRowID(index));
  // A refused save is reported as "saved: 0" and the command still returns 0, so callers must read
  // the output rather than the exit code.
  std::printf("saved: %d\n", saved ? 1 : 0);
  if (saved) std::printf("changed: %s\n", Text(column).c_str());
  return 0;
}

int ScheduleFixtureCommand(const probe::Args& args) {
  probe::NeedArgs(args, 1, "schedule-fixture OUT.db");
  probe::TScheduleProbeProgram program;
  const probe::TScheduleFixture f = probe::WriteScheduleFixture(args[0]);
  // The ids are printed in decimal, as in the "removed:" line of "schedule", so the two outputs
  // can be matched; the rows there show ids in hex.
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
