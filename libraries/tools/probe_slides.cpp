// Probe subcommand of the slide lists.
//
//   slides-fixture OUT.db N
//
// Writes a package database of one presentation with N blank slides (row
// ids follow the order).
//
//   slides SOURCE --mode none|edit|theme|partial [--zoom Z] [--output WxH]
//          [--scale S] [--text] [--next first|last] [--paint OUT.png]
//          [--ops SCRIPT]
//
// SOURCE is a package database ("db:MAIN.db", the presentation of its first
// row), a song of a data folder's song library ("song:DATADIR:ID") or a
// schedule item ("schedule:MAIN.db:ROW", shown by the schedule item's slide
// list over the program's schedule list). The program runs as its entry
// starts it, its main window made (the default themes, the song labels of
// the start-up list). Prints the geometry
// ("thumb:", "picture:", "rest:"), each row (slide_no, title, colours,
// placeholder, overlays, Duration) and the marker; --paint writes the list
// as painted. With --thumbs a thumbnail builder over scratch caches renders
// the slides on the software device first ("thumbnails: K of N" tells how
// many slides hold a picture); without it the pictures stay empty. The ops script
// has one operation a line: "move I[,J..] BEFORE", "delete I[,J..]",
// "drop songs|pres ID[,ID..] INDEX on|between" (those library rows
// selected in the song or presentation library of the data folder, held
// as a drag over the item INDEX's middle or its leading edge, and dropped
// where the list then puts them), "theme ID
// all|INDEX" (the theme library's row ID applied to the whole presentation
// or to item INDEX's slide), "key VK" (a virtual key code), "refresh HASH"
// (schedule items); after each the rows, the selection, the undo caption and
// the notices so far are printed. The data folder of drop and theme is the
// song source's or --data DATADIR.
#include <QImage>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "HX.Bitmap.h"
#include "HX.Canvas.h"
#include "HX.DataSet.h"
#include "HX.Files.h"
#include "HX.Strings.h"
#include "HX.Thread.h"
#include "HX.UndoStack.h"
#include "HXctrl.SelectorLayout.h"
#include "HXctrl.SelectorViews.h"
#include "ZV.FileMgr.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsDefaults.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.SlideThumbnailBuilder.h"
#include "ZV.ThumbnailProfile.h"
#include "ZVctrl.PresentationSelector.VCL.h"
#include "ZVctrl.ScheduleSelector.h"
#include "ZVctrl.SlideSelector.VCL.h"
#include "ZVctrl.SlideSelectorSchedule.VCL.h"
#include "ZVctrl.SongSelector.VCL.h"
#include "probe_library_lists.h"
#include "probe_schedule_list.h"
#include "probe_show_services.h"
#include "zvprobe.h"
#include "zvprobe_lists.h"

namespace zv {
namespace {

constexpr const char* kUsage =
    "SOURCE --mode none|edit|theme|partial [--zoom Z] [--output WxH] [--scale S] [--text] [--next first|last] "
    "[--paint OUT.png] [--ops SCRIPT] [--thumbs] [--data DATADIR]";

struct TOptions {
  ThxSlideSelectorEditorMode Mode = emNone;
  int Zoom = 52;
  TRect Output{0, 0, 640, 480};
  double Scale = 1.0;
  bool Text = false;
  ThxNextIndicator Next = niNone;
  std::string Paint;
  std::string Ops;
  bool Thumbs = false;
  std::string Data;
};

TOptions ParseOptions(const probe::Args& Args) {
  TOptions o;
  bool mode = false;
  for (size_t i = 1; i < Args.size(); ++i) {
    const std::string& a = Args[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 >= Args.size()) throw probe::Error(a + " needs a value");
      return Args[++i];
    };
    if (a == "--mode") {
      const std::string& m = value();
      mode = true;
      if (m == "none") o.Mode = emNone;
      else if (m == "edit") o.Mode = emEdit;
      else if (m == "theme") o.Mode = emThemeEdit;
      else if (m == "partial") o.Mode = emPartial;
      else throw probe::Error("unknown mode: " + m);
    } else if (a == "--zoom") {
      o.Zoom = probe::ToInt<int>(value(), "zoom");
      if (o.Zoom < 0 || o.Zoom > 100) throw probe::Error("zoom must be 0 to 100");
    } else if (a == "--output") {
      const std::string& s = value();
      const size_t x = s.find('x');
      if (x == std::string::npos) throw probe::Error("output must be WxH");
      const long long w = probe::ToInt(s.substr(0, x), "output width");
      const long long h = probe::ToInt(s.substr(x + 1), "output height");
      if (w < 0 || h < 0 || w > 16384 || h > 16384) throw probe::Error("output must be 0 to 16384 each way");
      o.Output = TRect(0, 0, int(w), int(h));
    } else if (a == "--scale") {
      o.Scale = probe::ToDouble(value(), "scale");
      if (o.Scale < 0.5 || o.Scale > 4) throw probe::Error("scale must be 0.5 to 4");
    } else if (a == "--text") {
      o.Text = true;
    } else if (a == "--thumbs") {
      o.Thumbs = true;
    } else if (a == "--next") {
      const std::string& n = value();
      if (n == "first") o.Next = niFirst;
      else if (n == "last") o.Next = niLast;
      else throw probe::Error("next must be first or last");
    } else if (a == "--paint") {
      o.Paint = value();
    } else if (a == "--ops") {
      o.Ops = value();
    } else if (a == "--data") {
      o.Data = value();
    } else {
      throw probe::Error("unknown option: " + a);
    }
  }
  if (!mode) throw probe::Error("--mode is needed");
  return o;
}

std::string Hex(TColor C) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", unsigned(C));
  return text;
}

std::string Quoted(const std::u16string& Text) { return "\"" + Utf16ToUtf8(Text) + "\""; }

void PrintRows(ThxSlideSelectorBase& List) {
  ThxSelectorView* view = List.ViewOfRecType(0);
  for (int i = 1; i <= List.Count(); ++i) {
    ThxDataSet data;
    if (!List.DataSource()->PrepareRowData(i, {u"slide_no", u"title", u"content"}, data)) {
      std::printf("row %d: empty\n", i);
      continue;
    }
    view = List.ViewOfRecType(List.DataSource()->GetRecType(i));
    auto* title = view ? dynamic_cast<ThxSelectorTextCell*>(view->GetItemByName(u"title")) : nullptr;
    std::string overlays;
    for (const auto& [holder, name] : {std::pair{u"VolumeHolder", "volume"}, std::pair{u"DurationHolder", "duration"},
                                       std::pair{u"AdvanceIconHolder", "advance"}}) {
      ThxSelectorContainer* c = view ? view->GetItemByName(holder) : nullptr;
      if (c && c->Visible()) overlays += (overlays.empty() ? "" : ",") + std::string(name);
    }
    ThxField* duration = data.FindField(u"Duration");
    std::printf("row %d: slide_no=%d title=%s bk=%s tx=%s placeholder=%s overlays=%s Duration=%s\n", i,
                data.FieldByName(u"slide_no")->AsInteger(), Quoted(data.FieldByName(u"title")->AsString()).c_str(),
                Hex(title ? title->FillColor : clNone).c_str(), Hex(title ? title->TextColor() : clNone).c_str(),
                Quoted(title ? title->EmptyText() : u"").c_str(), overlays.empty() ? "-" : overlays.c_str(),
                duration ? Utf16ToUtf8(duration->AsString()).c_str() : "-");
  }
}

void PrintSelection(ThxSlideSelectorBase& List) {
  std::string items;
  for (int i = 1; i <= List.Count(); ++i)
    if (List.GetSelected(i)) items += (items.empty() ? "" : ",") + std::to_string(i);
  std::printf("selection: %s focused=%d\n", items.empty() ? "-" : items.c_str(), List.SelectedIndex());
}

void PrintMarker(ThxSlideSelectorBase& List) {
  QImage image(std::max(1, List.ClientWidth()), std::max(1, List.ClientHeight()), QImage::Format_ARGB32_Premultiplied);
  {
    ThxCanvas canvas(image);
    List.PaintOverlay(canvas);
  }
  const std::vector<TPoint>& p = List.NextIndicatorPolygon();
  if (p.empty()) {
    std::printf("marker: none\n");
    return;
  }
  std::printf("marker: %d,%d %d,%d %d,%d\n", p[0].X, p[0].Y, p[1].X, p[1].Y, p[2].X, p[2].Y);
}


std::vector<int> Indexes(const std::string& Text) {
  std::vector<int> list;
  std::stringstream words(Text);
  for (std::string item; std::getline(words, item, ',');) list.push_back(probe::ToInt<int>(item, "item"));
  return list;
}

void Select(ThxSlideSelectorBase& List, const std::vector<int>& Items) {
  List.ClearSelection();
  for (int i : Items) {
    if (i < 1 || i > List.Count()) throw probe::Error("no item " + std::to_string(i));
    List.SetSelected(i, true);
  }
  if (!Items.empty()) List.SetSelectedIndexLow(Items.front());
}

// The presentation's list with the drop position the script gives (the
// drag-over that tells it in the program is a mouse matter).
// A drag of the selected library rows held over item Index, as the user
// holds it: at the item's leading edge to go in before it (Index one past
// the last: at the last item's far edge), else on its middle. The list's
// owner takes drops between items there and onto the item here, as the
// presentation editor does; the list itself works out the drop from the
// point. Returns the index the drop goes to.
int HoldDrag(ThxSlideSelector& List, ThxComponent* Source, int Index, bool Between) {
  const int count = List.Count();
  if (Index < 1 || Index > count + 1 || (Index > count && !Between) || count == 0)
    throw probe::Error("no item " + std::to_string(Index) + " to drop " + (Between ? "before" : "on"));
  const bool past = Index > count;
  const int item = past ? count : Index;
  List.ScrollInView(item);
  probe::DrainSelector(List);
  const TRect r = List.GetItemRect(item);
  TPoint at((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  if (Between) at = past ? TPoint(r.Right - 1, r.Bottom - 1) : TPoint(r.Left + 1, r.Top + 1);
  List.OnDragOverEx = [Between](ThxBaseSelector*, ThxComponent*, int, int, int, int, bool& New, bool& Over,
                                bool& Node) {
    New = Between;
    Over = !Between;
    Node = false;
  };
  bool accept = false;
  List.DragOver(Source, at.X, at.Y, 2, accept);
  List.OnDragOverEx = nullptr;
  if (!accept) throw probe::Error("the list takes no drop at item " + std::to_string(Index));
  return List.DragIndex();
}

std::vector<int64_t> RowIDs(const std::string& Text) {
  std::vector<int64_t> list;
  std::stringstream words(Text);
  for (std::string item; std::getline(words, item, ',');) list.push_back(probe::ToInt(item, "library row"));
  return list;
}

// Until the builder has nothing wanted and every slide holds a picture, or
// the time is up; prints how many do.
void WaitForThumbnails(ThxSlideSelector& List) {
  ThxPresentation* p = List.CurrentPresentation();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  int made = 0;
  for (;;) {
    probe::DrainSelector(List);
    ThxSlideThumbnailBuilderHandle* handle = List.ThumbnailBuilder();
    List.Lock();
    made = 0;
    for (int i = 0; p && i < p->SlideCount(); ++i)
      if (p->Slides(i)->Thumbnail() && !p->Slides(i)->Thumbnail()->IsEmpty()) ++made;
    List.UnLock();
    if (!handle || (handle->WantedCount() == 0 && p && made == p->SlideCount())) break;
    if (std::chrono::steady_clock::now() > deadline) break;
    ThxThread::CheckSynchronize(10);
  }
  std::printf("thumbnails: %d of %d\n", made, p ? p->SlideCount() : 0);
}

void Configure(ThxSlideSelectorBase& List, const TOptions& O) {
  List.SetBounds(0, 0, 480, 640);
  List.SetEditorMode(O.Mode);
  List.SetThemeEditor(O.Mode == emThemeEdit);
  List.SetShowText(O.Text);
  List.SetOutputSize(O.Output);
  List.HandleNeeded();
  if (O.Scale != 1.0) List.ChangeScale(int(Round(O.Scale * 100)), 100);
  List.InitSelector();
  List.SetUserZoom(O.Zoom);
  List.SetNextIndicator(O.Next);
}

void PrintAll(ThxSlideSelectorBase& List, const TOptions& O) {
  const ThxSlideThumbGeometry g = SlideThumbGeometry(List.UserZoom(), List.ScaledPercent(), List.OutputSize().Width(),
                                                     List.OutputSize().Height());
  std::printf("thumb: %dx%d\n", List.ThumbWidth(), List.ThumbHeight());
  std::printf("picture: %dx%d\n", g.PictureWidth, g.PictureHeight);
  std::printf("rest: %.6f\n", g.Rest);
  std::printf("layout: %s\n", List.ActiveLayout() ? Utf16ToUtf8(List.ActiveLayout()->Name()).c_str() : "-");
  std::printf("count: %d\n", List.Count());
  PrintRows(List);
  PrintMarker(List);
  PrintSelection(List);
}

void Paint(ThxSlideSelectorBase& List, const std::string& File) {
  QImage image(List.ClientWidth(), List.ClientHeight(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  {
    ThxCanvas canvas(image);
    canvas.Font = List.Font();
    List.Paint(canvas);
  }
  if (!image.save(QString::fromStdString(File), "PNG")) throw probe::Error("cannot write " + File);
  std::printf("painted: %s\n", File.c_str());
}

// One operation of the script; false when the list cannot do it.
void RunOp(ThxSlideSelectorBase& List, ThxSlideSelector* Slides, ThxSlideSelectorSchedule* Schedule,
           probe::TLibraryLists* Libraries, const std::string& Line) {
  std::istringstream words(Line);
  std::string op, a, b, c, d;
  words >> op >> a >> b >> c >> d;
  if (op == "move" && Slides) {
    Select(List, Indexes(a));
    Slides->MoveSelectedItems(probe::ToInt<int>(b, "before"));
  } else if (op == "delete" && Slides) {
    Select(List, Indexes(a));
    const bool allowed = Slides->CanDelete();
    Slides->DeleteSelected();
    std::printf("deleted: %s\n", allowed ? "yes" : "refused");
  } else if (op == "drop" && Slides && Libraries) {
    if ((a != "songs" && a != "pres") || (d != "on" && d != "between"))
      throw probe::Error("drop songs|pres IDS INDEX on|between");
    const std::vector<int64_t> rows = RowIDs(b);
    const int index = probe::ToInt<int>(c, "index");
    const int before = Slides->Count();
    const bool between = d == "between";
    if (a == "songs") {
      ThxSongSelector& songs = Libraries->Songs();
      probe::SelectLibraryRows(songs, rows);
      Slides->AddSongsFromSelector(&songs, HoldDrag(*Slides, &songs, index, between));
    } else {
      ThxPresentationSelector& presentations = Libraries->Presentations(false);
      probe::SelectLibraryRows(presentations, rows);
      Slides->AddPresentationFromSelector(&presentations, HoldDrag(*Slides, &presentations, index, between));
    }
    Slides->RemoveDragLine();
    probe::DrainSelector(List);
    std::printf("dropped: %d\n", Slides->Count() - before);
  } else if (op == "theme" && Slides && Libraries) {
    ThxPresentationSelector& themes = Libraries->Presentations(true);
    probe::SelectLibraryRows(themes, {probe::ToInt(a, "theme row")});
    const bool applied = Slides->AddTheme(&themes, b == "all" ? -1 : probe::ToInt<int>(b, "index"));
    std::printf("theme: %s\n", applied ? "applied" : "not loaded");
  } else if (op == "key") {
    uint16_t key = probe::ToInt<uint16_t>(a, "key");
    std::printf("key: %s\n", List.ProcessKeyDown(key, 0) ? "taken" : "not taken");
  } else if (op == "refresh" && Schedule) {
    const uint64_t before = List.DataSource()->Data() ? List.DataSource()->Data()->Serial() : 0;
    Schedule->Refresh(Schedule->PresRowID(), Utf8ToUtf16(a));
    probe::DrainSelector(List);
    const uint64_t after = List.DataSource()->Data() ? List.DataSource()->Data()->Serial() : 0;
    std::printf("reloaded: %s\n", before == after ? "no" : "yes");
  } else {
    throw probe::Error("unknown operation for this source: " + Line);
  }
}

void RunOps(ThxSlideSelectorBase& List, ThxSlideSelector* Slides, ThxSlideSelectorSchedule* Schedule,
            probe::TLibraryLists* Libraries, const std::string& Script, const IhxUndoStackPtr& Stack, const int& Notices) {
  std::ifstream in(Script);
  if (!in) throw probe::Error("cannot read " + Script);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::printf("> %s\n", line.c_str());
    RunOp(List, Slides, Schedule, Libraries, line);
    probe::DrainSelector(List);
    probe::DrainSelector(List);
    if (Slides && Slides->CurrentPresentation()) {
      std::string order;
      ThxPresentation* p = Slides->CurrentPresentation();
      for (int i = 0; i < p->SlideCount(); ++i)
        order += (i ? "," : "") + std::to_string(p->Slides(i)->RowID());
      std::printf("slides: %s\n", order.empty() ? "-" : order.c_str());
      // Which theme each slide follows, by the theme's title.
      std::string masters;
      for (int i = 0; i < p->SlideCount(); ++i) {
        ThxSlide* master = p->Slides(i)->MasterSlide();
        ThxPresentation* theme = master ? master->Presentation() : nullptr;
        masters += (i ? "," : "") + (theme ? Quoted(theme->Title()) : std::string("-"));
      }
      std::printf("masters: %s\n", masters.empty() ? "-" : masters.c_str());
    }
    PrintRows(List);
    PrintSelection(List);
    if (Stack) std::printf("undo: %s\n", Quoted(Stack->UndoCaption()).c_str());
    std::printf("notices: %d\n", Notices);
  }
}

int SlidesCommand(const probe::Args& args) {
  probe::NeedArgs(args, 2, kUsage);
  const TOptions o = ParseOptions(args);
  const std::string& source = args[0];
  probe::ScratchFolder scratch("zvprobe-slides");
  probe::TShowServices services;
  const bool song = source.rfind("song:", 0) == 0;
  if (song || source.rfind("db:", 0) == 0) {
    ThxPresentationList list(nullptr);
    ThxPresentation* presentation = nullptr;
    std::string dataPath = o.Data.empty() ? "" : AddPathDelimiter(o.Data);
    if (song) {
      const std::string rest = source.substr(5);
      const size_t colon = rest.rfind(':');
      if (colon == std::string::npos) throw probe::Error("song source is song:DATADIR:ID");
      dataPath = AddPathDelimiter(std::filesystem::absolute(rest.substr(0, colon)).string());
      const int64_t id = probe::ToInt(rest.substr(colon + 1), "song id");
      if (!std::filesystem::is_directory(dataPath)) throw probe::Error("no data folder " + dataPath);
      presentation = ThxPresentationsLoader::SongToPresentation(&FileMgr(), &list, dataPath, id, nullptr,
                                                                GetDefaultThemeForType(ptSong));
      if (!presentation) throw probe::Error("no song " + std::to_string(id) + " in " + dataPath);
    } else {
      const std::string file = source.substr(3);
      if (!std::filesystem::exists(file)) throw probe::Error("no package database " + file);
      presentation =
          ThxPresentationsLoader::DBFileToPresentation(&FileMgr(), file, &list, nullptr, nullptr, u"", u"", 0, false);
      if (!presentation) throw probe::Error("no presentation in " + file);
    }
    probe::TLibraryLists libraries(dataPath, "drop and theme need a data folder (song:DATADIR:ID or --data)");
    std::unique_ptr<TzvThumbnailProfile> profile;
    std::unique_ptr<ThxSlideThumbnailBuilder> builder;
    if (o.Thumbs) {
      profile = std::make_unique<TzvThumbnailProfile>(scratch.Make("data") + "/", scratch.Make("shared") + "/",
                                                      scratch.Make("thumbs") + "/");
      builder = std::make_unique<ThxSlideThumbnailBuilder>();
      builder->Init(*profile);
    }
    struct TBuilderEnd {
      std::unique_ptr<ThxSlideThumbnailBuilder>& Builder;
      ~TBuilderEnd() {
        if (Builder) Builder->DeInit();
      }
    } builderEnd{builder};
    ThxSlideSelector slides(nullptr);
    slides.SetThumbnailBuilderOwner(builder.get());
    Configure(slides, o);
    ThxPresentation* copy = slides.LoadFromPresentation(presentation, nullptr, true);
    if (!copy) throw probe::Error("the list took no copy");
    IhxUndoStackPtr stack = ThxUndoStack::Create(copy);
    copy->InitUndoStackInfo(stack);
    int notices = 0;
    slides.OnChange = [&notices](void*) { ++notices; };
    probe::DrainSelector(slides);
    if (o.Thumbs) WaitForThumbnails(slides);
    PrintAll(slides, o);
    if (!o.Ops.empty()) RunOps(slides, &slides, nullptr, &libraries, o.Ops, stack, notices);
    if (!o.Paint.empty()) Paint(slides, o.Paint);
    stack->Clear();
    return 0;
  }
  if (source.rfind("schedule:", 0) == 0) {
    const std::string rest = source.substr(9);
    const size_t colon = rest.rfind(':');
    if (colon == std::string::npos) throw probe::Error("schedule source is schedule:MAIN.db:ROW");
    const std::string file = std::filesystem::absolute(rest.substr(0, colon)).string();
    const int64_t row = probe::ToInt(rest.substr(colon + 1), "item row");
    if (!std::filesystem::exists(file)) throw probe::Error("no schedule " + file);
    probe::TOpenScheduleList open(file, false, 400, 600);
    ThxScheduleSelector& schedule = open.List;
    ThxSlideSelectorSchedule list(nullptr);
    Configure(list, o);
    list.SetScheduleSelector(&schedule);
    list.Refresh(row, u"");
    probe::DrainSelector(list);
    PrintAll(list, o);
    for (int i = 1; i <= list.Count(); ++i)
      std::printf("slide %d: rowid=%" PRId64 "\n", i, list.SlideNumToRowID(i));
    int notices = 0;
    if (!o.Ops.empty()) RunOps(list, nullptr, &list, nullptr, o.Ops, nullptr, notices);
    if (!o.Paint.empty()) Paint(list, o.Paint);
    list.SetScheduleSelector(nullptr);
    return 0;
  }
  throw probe::Error("unknown source: " + source + " (db:MAIN.db, song:DATADIR:ID or schedule:MAIN.db:ROW)");
}

int SlidesFixtureCommand(const probe::Args& args) {
  probe::NeedArgs(args, 2, "slides-fixture OUT.db N");
  const long long count = probe::ToInt(args[1], "slide count");
  if (count < 1 || count > 100000) throw probe::Error("slide count must be 1 to 100000");
  probe::ScratchFolder scratch("zvprobe-slides-fixture");
  probe::TShowServices services;
  ThxPresentation presentation(ptPresentation);
  presentation.SetTitle(u"Slides");
  for (long long i = 0; i < count; ++i) presentation.SlideList().Add(std::make_unique<ThxSlide>(&presentation.SlideList()));
  std::filesystem::create_directories(std::filesystem::absolute(args[0]).parent_path());
  ThxPresentationsLoader::PresentationToDBFile(&FileMgr(), args[0], &presentation, 0, 0, true, true);
  std::printf("slides: %lld\n", count);
  return 0;
}

}  // namespace

ZV_PROBE_COMMAND("slides", kUsage, SlidesCommand);
ZV_PROBE_COMMAND("slides-fixture", "OUT.db N", SlidesFixtureCommand);

}  // namespace zv
