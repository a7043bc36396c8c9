// Probe subcommand "layout": a selector of JSON rows shown through one layout
// described by a JSON fixture; prints the geometry, answers hit tests and
// paints the client area.
//
// Fixture: {"type": "icon|list|outline", "options": ["sloVertLines", ...],
// "spacing": N, "autoresize": "arcfFirst|arcfLast|arcfNone|arcfAll",
// "colorAlt": "#RRGGBB", "columns": [{"name", "width", "min", "hidden"}],
// "views": [{"name", "width", "height", "cells": [{"name", "kind":
// "text|panel", "client", "wordwrap", "fill": "#RRGGBB", "align": "left|right|center",
// "static"}]}], "rows": [{"rowid": 1, "title": "...", "$rectype": 0,
// "$parent": 0, "$expanded": false}], "select": [1, 2], "autovardims": true,
// "sourcewrap": FIELD (the data source measures the rows' word widths),
// "varrows": false (the data source serves rows for measuring)}. An
// outline layout gets an outline data source ("$parent", "$expanded").
#include <QApplication>
#include <QImage>
#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "HX.ControlsStartup.h"
#include "HX.LogList.h"
#include "HX.MsgHandler.h"
#include "HX.SelectorTestControl.h"
#include "HX.Sync.h"
#include "HX.SysUtils.h"
#include "HX.ThemeColors.h"
#include "HX.WordWrapUtils.ICU.h"
#include "HXctrl.ScrollBar.VCL.h"
#include "HXctrl.SelectorLayout.h"
#include "zvprobe.h"
#include "zvprobe_lists.h"

namespace zv {
namespace {

// Turns a JSON fixture into a live selector control and reports what its layout computes.
// LayoutCommand checks the arguments, starts the services and the Qt application, then gives the
// selector a callback through which BuildLayout creates the columns and views, with BuildCells
// descending into nested cells. The rows take a separate path, inside the document passed to the
// selector's constructor. The printing, hit tests and painting at the end rely on the order before
// them: load, select, realign, scroll.
struct TLayoutServices {
  TLayoutServices() {
    InitializeHXSync();
    InitializeHXMsgHandler();
    InitializeHXLogList();
    RegisterICUWordBreaks();
  }
  // Shuts down in reverse order of the start, so a later service still has the earlier ones while
  // it ends. LayoutCommand declares this object before the application and the selector, so it is
  // destroyed after both.
  ~TLayoutServices() {
    FinalizeHXLogList();
    FinalizeHXMsgHandler();
    FinalizeHXSync();
  }
};

// TColor holds red in its low byte, so the outer two bytes of #RRGGBB change places: "#FF8000" is
// read as 0xFF8000 and becomes 0x0080FF.
TColor ParseColor(const std::string& Text) {
  if (Text.size() != 7 || Text[0] != '#') throw probe::Error("bad colour: " + Text);
  const uint32_t v = probe::ToIntIn("0x" + Text.substr(1), "colour", 0, 0xFFFFFF);
  return TColor(((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF));
}

// Each name adds its bit, so order and repeats do not matter and an empty list gives 0. An unknown
// name throws, which keeps a misspelt option from quietly producing a different geometry.
ThxSelectorLayoutOptions ParseOptions(const nlohmann::json& List) {
  static const std::map<std::string, ThxSelectorLayoutOption> names = {
      {"sloVertLines", sloVertLines},         {"sloHorzLines", sloHorzLines},
      {"sloShowColumns", sloShowColumns},     {"sloOutlineLines", sloOutlineLines},
      {"sloIconCentering", sloIconCentering}, {"sloIconSpreadPaddingFirstRow", sloIconSpreadPaddingFirstRow}};
  ThxSelectorLayoutOptions options = 0;
  for (const auto& o : List) {
    auto it = names.find(o.get<std::string>());
    if (it == names.end()) throw probe::Error("unknown option: " + o.get<std::string>());
    options |= it->second;
  }
  return options;
}

// Creates the cells in fixture order, each attached to Parent by its constructor, and calls itself
// for nested "cells". A kind other than "panel", or none, gives a text cell.
void BuildCells(ThxSelectorContainer* Parent, const nlohmann::json& Cells) {
  for (const auto& c : Cells) {
    const std::u16string name = Utf8ToUtf16(c.value("name", ""));
    ThxSelectorContainer* cell;
    if (c.value("kind", "text") == "panel") {
      cell = new ThxSelectorImagePanel(Parent, name);
    } else {
      // Word wrap, static text and alignment are read for text cells alone; on a panel these keys
      // have no effect.
      auto* text = new ThxSelectorTextCell(Parent, name);
      text->SetWordWrap(c.value("wordwrap", false));
      text->StaticText = Utf8ToUtf16(c.value("static", ""));
      const std::string align = c.value("align", "left");
      text->Alignment = align == "right" ? taRightJustify : align == "center" ? taCenter : taLeftJustify;
      cell = text;
    }
    // From here on a property is set only when the fixture asks for it; otherwise the cell keeps
    // the value its constructor gave it.
    if (c.value("client", false)) cell->SetAlign(alClient);
    if (c.contains("fill")) cell->FillColor = ParseColor(c["fill"]);
    if (c.contains("border")) cell->BorderColor = ParseColor(c["border"]);
    if (c.contains("minheight")) cell->SetMinHeight(c["minheight"]);
    if (c.contains("minwidth")) cell->SetMinWidth(c["minwidth"]);
    if (c.contains("cells")) BuildCells(cell, c["cells"]);
  }
}

// Runs as the selector's OnAddLayouts callback, not directly from the command. The layout is
// filled between BeginUpdate and EndUpdate, so the selector gets the columns, views and cells as
// one change.
void BuildLayout(test::TTestSelector& S, const nlohmann::json& F) {
  const std::string type = F.value("type", "list");
  // A type other than "icon" or "outline" means a list. LayoutCommand makes the same "outline"
  // test for the data source, so the two must stay in step.
  const ThxSelectorLayoutType t = type == "icon" ? sltIcon : type == "outline" ? sltOutline : sltList;
  S.BeginUpdate();
  ThxSelectorLayout* L = ThxSelectorLayout::Create(&S, t, u"probe");
  static const std::map<std::string, ThxAutoResizeColumnFlag> flags = {
      {"arcfNone", arcfNone}, {"arcfFirst", arcfFirst}, {"arcfLast", arcfLast}, {"arcfAll", arcfAll}};
  // Unlike the type, an unknown resize flag is refused; only a missing one falls back to
  // arcfFirst.
  auto flag = flags.find(F.value("autoresize", "arcfFirst"));
  if (flag == flags.end()) throw probe::Error("unknown autoresize flag");
  L->SetAutoResizeColumnFlag(flag->second);
  L->SetOptions(ParseOptions(F.value("options", nlohmann::json::array())));
  L->SetMinItemSpacing(F.value("spacing", 0));
  L->AutoVarDims = F.value("autovardims", true);
  L->SetColor(0xFFFFFF);
  L->SetTextColor(0);
  if (F.contains("colorAlt")) L->ColorAlt = ParseColor(F["colorAlt"]);
  for (const auto& c : F.value("columns", nlohmann::json::array())) {
    const std::u16string name = Utf8ToUtf16(c.value("name", ""));
    // The pointer need not be kept: the column receives its layout on construction, and the report
    // reaches it later through layout->Columns.
    auto* col = new ThxSelectorColumn(L, ThxHeaderColumnOptions(hcoResizable | (c.value("hidden", false) ? hcoHidden : 0)),
                                      c.value("width", 100), c.value("min", 0), name, name);
    (void)col;
  }
  for (const auto& v : F.value("views", nlohmann::json::array())) {
    auto* view = new ThxSelectorView(L, Utf8ToUtf16(v.value("name", "")));
    // Width and height are set as minimums, so the view may come out larger than the fixture's
    // numbers.
    view->SetMinWidth(v.value("width", 0));
    view->SetMinHeight(v.value("height", 0));
    BuildCells(view, v.value("cells", nlohmann::json::array()));
  }
  S.EndUpdate();
}

// Prints edges rather than a size: the last two numbers are right and bottom, not width and
// height.
void PrintRect(const char* Label, int Index, const TRect& R) {
  std::printf("%s %d: %d %d %d %d\n", Label, Index, R.Left, R.Top, R.Right, R.Bottom);
}

int LayoutCommand(const probe::Args& args) {
  probe::NeedArgs(args, 2, "LAYOUT.json WxH [--scroll Y] [--hit X,Y...] [--paint OUT.png]");
  std::ifstream in(args[0]);
  if (!in) throw probe::Error("cannot read " + args[0]);
  nlohmann::json fixture;
  // A parser exception is rethrown as probe::Error, so malformed JSON is reported like other bad
  // input, with the parser's text kept.
  try {
    fixture = nlohmann::json::parse(in);
  } catch (const std::exception& e) {
    throw probe::Error(std::string("bad layout file: ") + e.what());
  }
  const size_t x = args[1].find('x');
  if (x == std::string::npos) throw probe::Error("size must be WxH");
  const int width = probe::ToInt<int>(args[1].substr(0, x), "width");
  const int height = probe::ToInt<int>(args[1].substr(x + 1), "height");
  int scroll = 0;
  std::vector<TPoint> hits;
  std::string paint;
  for (size_t i = 2; i < args.size(); ++i) {
    if (args[i] == "--scroll" && i + 1 < args.size()) {
      scroll = probe::ToInt<int>(args[++i], "scroll");
    } else if (args[i] == "--paint" && i + 1 < args.size()) {
      paint = args[++i];
    } else if (args[i] == "--hit") {
      // Takes points up to the next word that starts with two dashes. A negative coordinate such
      // as "-5,10" has only one and is still read as a point.
      while (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
        const std::string& p = args[++i];
        const size_t comma = p.find(',');
        if (comma == std::string::npos) throw probe::Error("hit must be X,Y");
        hits.push_back(
            {probe::ToInt<int>(p.substr(0, comma), "x"), probe::ToInt<int>(p.substr(comma + 1), "y")});
      }
    } else {
      throw probe::Error("unknown argument: " + args[i]);
    }
  }

  // Must happen before the QApplication is constructed, as Qt picks its platform there. A value
  // already in the environment wins, so a caller can still choose a real display.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  TLayoutServices services;
  ThxControlsStartup::PrepareQtApplication();
  // QApplication keeps references to argc and argv, so they have to outlive it; static storage
  // ensures that.
  static int argc = 1;
  static char name[] = "zvprobe-libraries";
  static char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  ThxControlsStartup startup;

  nlohmann::json rows = fixture.value("rows", nlohmann::json::array());
  // The key "1" is the collection that SetCollectionID(1) selects below; the two must match for
  // the rows to appear.
  nlohmann::json document{{"collections", {{"1", rows}}},
                          {"outline", fixture.value("type", "list") == "outline"},
                          {"wordwrap", fixture.value("sourcewrap", "")},
                          {"varrows", fixture.value("varrows", false)}};
  test::TTestSelector selector(nullptr, document);
  selector.SetBounds(0, 0, width, height);
  // WxH means the client area, so the outer size grows by what the frame took. With a width of 400
  // and a client width of 396, the new width is 800 - 396 = 404, which leaves 400 inside the same
  // frame.
  selector.SetBounds(0, 0, 2 * width - selector.ClientWidth(), 2 * height - selector.ClientHeight());
  // Assigned before HandleNeeded, so the callback is in place when the control is created. It
  // holds the fixture by reference, which lives until the command returns.
  selector.OnAddLayouts = [&](test::TTestSelector& S) { BuildLayout(S, fixture); };
  selector.HandleNeeded();
  probe::DrainSelector(selector);
  selector.SetCollectionID(1);
  selector.RefreshCollection();
  probe::DrainSelector(selector);
  ThxSelectorLayout* layout = selector.ActiveLayout();
  if (!layout) throw probe::Error("no layout");
  // Starts from an empty selection, so what is selected comes from the fixture and not from the
  // load.
  selector.ClearSelection();
  for (const auto& s : fixture.value("select", nlohmann::json::array())) selector.SetSelected(s.get<int>(), true);
  layout->ReAlign();
  layout->UpdateDims();
  if (scroll && selector.VertScrollBar()) {
    // The position is read back from the bar instead of reusing the argument, so the selector
    // follows what the bar accepted if the request lies beyond its range.
    selector.VertScrollBar()->SetPosition(scroll);
    selector.SetLastVScrollPos(selector.VertScrollBar()->Position());
  }

  std::printf("cols: %d\nrows: %d\ntotal_height: %d\nvbar: %d\nhbar: %d\n", layout->Cols(), layout->Rows(),
              layout->TotalHeight(), layout->VScrollBarSize(), layout->HScrollBarSize());
  for (int i = 0; i < layout->ColumnCount(); ++i) {
    ThxSelectorColumn* c = layout->Columns(i);
    std::printf("column %s: left=%d width=%d%s\n", Utf16ToUtf8(c->Name()).c_str(), c->Left(), c->Width(),
                c->Visible() ? "" : " hidden");
  }
  // Items count from 1 up to and including Count, while the columns above count from 0.
  for (int i = 1; i <= selector.Count(); ++i) PrintRect("item", i, layout->GetItemRect(i));
  for (const TPoint& p : hits) {
    // Points are given in client coordinates. The item lookup wants them with the scroll offsets
    // added, the container lookup takes them as they are: scrolled down by 100, the point 10,20
    // asks for the item at 10,120 but for the container at 10,20.
    const int item = layout->GetItemIndexFromScreenPos(p.X + selector.LastHScrollPos(), p.Y + selector.LastVScrollPos());
    ThxSelectorContainer* c = layout->GetContainerFromPos(p);
    std::printf("hit %d,%d: item=%d container=%s\n", p.X, p.Y, item, c ? Utf16ToUtf8(c->Name()).c_str() : "-");
  }
  if (!paint.empty()) {
    QImage image(selector.ClientWidth(), selector.ClientHeight(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
      // The inner block ends the canvas before the image is saved, so no painter is still active
      // on it.
      ThxCanvas canvas(image);
      canvas.Font = selector.Font();
      selector.Paint(canvas);
    }
    // The format is named, so the file is a PNG whatever its extension.
    if (!image.save(QString::fromStdString(paint), "PNG")) throw probe::Error("cannot write " + paint);
    std::printf("painted: %s\n", paint.c_str());
  }
  return 0;
}

ZV_PROBE_COMMAND("layout", "LAYOUT.json WxH [--scroll Y] [--hit X,Y...] [--paint OUT.png]", LayoutCommand);

}  // namespace
}  // namespace zv
