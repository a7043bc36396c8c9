// Selector layouts described by JSON fixtures (layout-*.json in the data folder) over
// the JSON rows selector: the printed geometry of the cases that matter, and
// paintings equal to goldens made on our stack.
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
#include <gtest/gtest.h>

#include <QImage>
#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <map>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "../../controls/tests/test_app.h"
#include "HX.SelectorTestControl.h"
#include "HX.SysUtils.h"
#include "HXctrl.ScrollBar.VCL.h"
#include "HXctrl.SelectorLayout.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// Builds a selector in process from a JSON fixture, lays it out and turns what it shows into lines
// of text, which the tests search or compare whole. Layout is the path through it: it parses the
// fixture and its arguments, hands BuildLayout to the selector as the handler that makes the
// layout, loads collection 1, then reads back columns, item rectangles and hit tests. With --paint
// it also writes a PNG, which SameImage compares with a stored one. A bad option name, colour or
// argument throws, and the exception fails the test that asked for the layout.
bool Has(const std::string& out, const std::string& text) { return out.find(text) != std::string::npos; }

// Output goes through a buffer of 512 bytes, so a longer line is cut to 511 characters and loses
// its newline. The arguments pass through C varargs, so a std::string must be given as c_str().
std::string Format(const char* Pattern, ...) {
  char line[512];
  va_list list;
  va_start(list, Pattern);
  std::vsnprintf(line, sizeof line, Pattern, list);
  va_end(list);
  return line;
}

// Prints left, top, right and bottom, not width and height: an item 50 wide at 58 reads "58 4 108
// 44".
std::string Rect(const char* Label, int Index, const TRect& R) {
  return Format("%s %d: %d %d %d %d\n", Label, Index, R.Left, R.Top, R.Right, R.Bottom);
}

// TColor keeps red in the low byte, the reverse of #RRGGBB, so the outer bytes change places and
// green stays. "#FF8000" gives v = 0xFF8000 and the result 0x0080FF.
TColor ParseColor(const std::string& Text) {
  if (Text.size() != 7 || Text[0] != '#') throw std::runtime_error("bad colour: " + Text);
  const uint32_t v = uint32_t(std::stoul(Text.substr(1), nullptr, 16));
  return TColor(((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF));
}

// An unknown name throws instead of being skipped, so a misspelt option in a fixture can't pass as
// a layout without it. An empty list gives 0, no options.
ThxSelectorLayoutOptions ParseOptions(const nlohmann::json& List) {
  static const std::map<std::string, ThxSelectorLayoutOption> names = {
      {"sloVertLines", sloVertLines},         {"sloHorzLines", sloHorzLines},
      {"sloShowColumns", sloShowColumns},     {"sloOutlineLines", sloOutlineLines},
      {"sloIconCentering", sloIconCentering}, {"sloIconSpreadPaddingFirstRow", sloIconSpreadPaddingFirstRow}};
  ThxSelectorLayoutOptions options = 0;
  for (const auto& o : List) {
    auto it = names.find(o.get<std::string>());
    if (it == names.end()) throw std::runtime_error("unknown option: " + o.get<std::string>());
    options |= it->second;
  }
  return options;
}

// Calls itself for nested "cells", with the new cell as the parent, so the tree in the fixture
// becomes the same tree of containers. Order in the JSON is the order of creation.
void BuildCells(ThxSelectorContainer* Parent, const nlohmann::json& Cells) {
  for (const auto& c : Cells) {
    const std::u16string name = Utf8ToUtf16(c.value("name", ""));
    ThxSelectorContainer* cell;
    // Only "panel" makes a panel; a missing or different kind makes a text cell.
    if (c.value("kind", "text") == "panel") {
      cell = new ThxSelectorImagePanel(Parent, name);
    } else {
      auto* text = new ThxSelectorTextCell(Parent, name);
      text->SetWordWrap(c.value("wordwrap", false));
      text->StaticText = Utf8ToUtf16(c.value("static", ""));
      const std::string align = c.value("align", "left");
      // A value other than "right" or "center" falls back to left.
      text->Alignment = align == "right" ? taRightJustify : align == "center" ? taCenter : taLeftJustify;
      cell = text;
    }
    if (c.value("client", false)) cell->SetAlign(alClient);
    // This key and the ones below are applied only when the fixture has them, so a cell without
    // them keeps its own defaults. They work for panels and text cells alike.
    if (c.contains("fill")) cell->FillColor = ParseColor(c["fill"]);
    if (c.contains("border")) cell->BorderColor = ParseColor(c["border"]);
    if (c.contains("minheight")) cell->SetMinHeight(c["minheight"]);
    if (c.contains("minwidth")) cell->SetMinWidth(c["minwidth"]);
    if (c.contains("cells")) BuildCells(cell, c["cells"]);
  }
}

// Runs as the selector's OnAddLayouts handler. The update lock is held from before the layout
// exists until its columns and views are complete, so it isn't laid out half built. A type other
// than "icon" or "outline" gives a list.
void BuildLayout(test::TTestSelector& S, const nlohmann::json& F) {
  const std::string type = F.value("type", "list");
  const ThxSelectorLayoutType t = type == "icon" ? sltIcon : type == "outline" ? sltOutline : sltList;
  S.BeginUpdate();
  ThxSelectorLayout* L = ThxSelectorLayout::Create(&S, t, u"probe");
  static const std::map<std::string, ThxAutoResizeColumnFlag> flags = {
      {"arcfNone", arcfNone}, {"arcfFirst", arcfFirst}, {"arcfLast", arcfLast}, {"arcfAll", arcfAll}};
  auto flag = flags.find(F.value("autoresize", "arcfFirst"));
  if (flag == flags.end()) throw std::runtime_error("unknown autoresize flag");
  L->SetAutoResizeColumnFlag(flag->second);
  L->SetOptions(ParseOptions(F.value("options", nlohmann::json::array())));
  L->SetMinItemSpacing(F.value("spacing", 0));
  L->AutoVarDims = F.value("autovardims", true);
  // Background and text colours are set outright to white and black, so that the goldens don't
  // depend on the defaults of the control.
  L->SetColor(0xFFFFFF);
  L->SetTextColor(0);
  if (F.contains("colorAlt")) L->ColorAlt = ParseColor(F["colorAlt"]);
  // Columns come before the views. A cell belongs to the column that has its name, so the two
  // lists in a fixture must spell the names alike.
  for (const auto& c : F.value("columns", nlohmann::json::array())) {
    const std::u16string name = Utf8ToUtf16(c.value("name", ""));
    auto* col = new ThxSelectorColumn(L, ThxHeaderColumnOptions(hcoResizable | (c.value("hidden", false) ? hcoHidden : 0)),
                                      c.value("width", 100), c.value("min", 0), name, name);
    (void)col;
  }
  for (const auto& v : F.value("views", nlohmann::json::array())) {
    auto* view = new ThxSelectorView(L, Utf8ToUtf16(v.value("name", "")));
    view->SetMinWidth(v.value("width", 0));
    view->SetMinHeight(v.value("height", 0));
    BuildCells(view, v.value("cells", nlohmann::json::array()));
  }
  S.EndUpdate();
}

void PrintRect(const char* Label, int Index, const TRect& R) {
  std::printf("%s %d: %d %d %d %d\n", Label, Index, R.Left, R.Top, R.Right, R.Bottom);
}

// What the layout shows: its geometry, the hit tests and, with --paint, the
// painted client area, as lines.
std::string Layout(const std::vector<std::string>& args) {
  // The Qt application must exist before the selector or an image is made.
  test::EnsureApp();
  std::ifstream in(args[0]);
  if (!in) throw std::runtime_error("cannot read " + args[0]);
  nlohmann::json fixture;
  try {
    fixture = nlohmann::json::parse(in);
  } catch (const std::exception& e) {
    throw std::runtime_error(std::string("bad layout file: ") + e.what());
  }
  const size_t x = args[1].find('x');
  if (x == std::string::npos) throw std::runtime_error("size must be WxH");
  const int width = std::stoi(args[1].substr(0, x));
  const int height = std::stoi(args[1].substr(x + 1));
  int scroll = 0;
  std::vector<TPoint> hits;
  std::string paint;
  // The first two arguments are the fixture path and the size; options start at index 2. An option
  // that needs a value but stands last fails its bounds test and ends in the "unknown argument"
  // branch.
  for (size_t i = 2; i < args.size(); ++i) {
    if (args[i] == "--scroll" && i + 1 < args.size()) {
      scroll = std::stoi(args[++i]);
    } else if (args[i] == "--paint" && i + 1 < args.size()) {
      paint = args[++i];
    } else if (args[i] == "--hit") {
      // Takes points up to the next argument that begins with two dashes, so one --hit serves
      // several points, and a negative one such as "-5,3" still counts as a point.
      while (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
        const std::string& p = args[++i];
        const size_t comma = p.find(',');
        if (comma == std::string::npos) throw std::runtime_error("hit must be X,Y");
        hits.push_back(
            {std::stoi(p.substr(0, comma)), std::stoi(p.substr(comma + 1))});
      }
    } else {
      throw std::runtime_error("unknown argument: " + args[i]);
    }
  }

  std::string out;
  nlohmann::json rows = fixture.value("rows", nlohmann::json::array());
  // Turns the fixture into the document of the rows selector: the rows become collection "1", the
  // one selected below, and "sourcewrap" is passed on under the key "wordwrap".
  nlohmann::json document{{"collections", {{"1", rows}}},
                          {"outline", fixture.value("type", "list") == "outline"},
                          {"wordwrap", fixture.value("sourcewrap", "")},
                          {"varrows", fixture.value("varrows", false)}};
  test::TTestSelector selector(nullptr, document);
  selector.SetBounds(0, 0, width, height);
  // The size asked for is that of the client area. The first call shows how much the border takes,
  // the second adds it: if 200 leaves a client of 196, then 2 * 200 - 196 = 204 leaves 200.
  selector.SetBounds(0, 0, 2 * width - selector.ClientWidth(), 2 * height - selector.ClientHeight());
  // Must be set before the handle is made and the rows load, as it supplies the layout that
  // ActiveLayout returns later. It holds the fixture by reference, which is sound because the
  // fixture is declared earlier and so outlives the selector.
  selector.OnAddLayouts = [&](test::TTestSelector& S) { BuildLayout(S, fixture); };
  selector.HandleNeeded();
  // Pending work is drained here and again after the refresh, so the geometry is read from a
  // settled selector and not from one still loading.
  test::DrainSelector(selector);
  selector.SetCollectionID(1);
  selector.RefreshCollection();
  test::DrainSelector(selector);
  ThxSelectorLayout* layout = selector.ActiveLayout();
  if (!layout) throw std::runtime_error("no layout");
  // Starts from no selection, so that only the items named by "select" are painted as selected.
  selector.ClearSelection();
  for (const auto& s : fixture.value("select", nlohmann::json::array())) selector.SetSelected(s.get<int>(), true);
  // Alignment and dimensions are brought up to date before scrolling and printing, since the lines
  // below read their results.
  layout->ReAlign();
  layout->UpdateDims();
  // Without a vertical bar the scroll argument has no effect. The position is read back from the
  // bar, so the selector follows what the bar settled on, even if that differs from the number
  // asked for.
  if (scroll && selector.VertScrollBar()) {
    selector.VertScrollBar()->SetPosition(scroll);
    selector.SetLastVScrollPos(selector.VertScrollBar()->Position());
  }

  out += Format("cols: %d\nrows: %d\ntotal_height: %d\nvbar: %d\nhbar: %d\n", layout->Cols(), layout->Rows(),
              layout->TotalHeight(), layout->VScrollBarSize(), layout->HScrollBarSize());
  // Columns count from 0, items below from 1. Hidden columns are listed too, with the left and
  // width they hold and the word "hidden".
  for (int i = 0; i < layout->ColumnCount(); ++i) {
    ThxSelectorColumn* c = layout->Columns(i);
    out += Format("column %s: left=%d width=%d%s\n", Utf16ToUtf8(c->Name()).c_str(), c->Left(), c->Width(),
                c->Visible() ? "" : " hidden");
  }
  for (int i = 1; i <= selector.Count(); ++i) out += Rect("item", i, layout->GetItemRect(i));
  for (const TPoint& p : hits) {
    // The item lookup wants a position in the scrolled content, so the scroll offsets are added;
    // the container lookup below takes the point as it is in the client area. Mixing the two up
    // would show only in a scrolled layout.
    const int item = layout->GetItemIndexFromScreenPos(p.X + selector.LastHScrollPos(), p.Y + selector.LastVScrollPos());
    ThxSelectorContainer* c = layout->GetContainerFromPos(p);
    out += Format("hit %d,%d: item=%d container=%s\n", p.X, p.Y, item, c ? Utf16ToUtf8(c->Name()).c_str() : "-");
  }
  if (!paint.empty()) {
    QImage image(selector.ClientWidth(), selector.ClientHeight(), QImage::Format_ARGB32_Premultiplied);
    // White first, so that pixels the selector leaves alone are the same in each run.
    image.fill(Qt::white);
    {
      // The inner block ends the canvas before the image is saved.
      ThxCanvas canvas(image);
      canvas.Font = selector.Font();
      selector.Paint(canvas);
    }
    if (!image.save(QString::fromStdString(paint), "PNG")) throw std::runtime_error("cannot write " + paint);
    out += Format("painted: %s\n", paint.c_str());
  }
  return out;
}


// Icons of 50 x 40 with a spacing of 4 put item 2 at 4 + 50 + 4 = 58. In a client 80 wide one
// column fits and is centred at (80 - 50) / 2 = 15; the second icon then starts at 4 + 40 + 4 =
// 48.
TEST(SelectorLayoutFixture, IconsStayPackedAndASingleColumnIsCentred) {
  const std::string packed = Layout({test::TestData("layout-icons-packed.json"), "200x120"});
  EXPECT_TRUE(Has(packed, "cols: 3\nrows: 1\n")) << packed;
  EXPECT_TRUE(Has(packed, "item 2: 58 4 108 44\n")) << packed;
  const std::string centred = Layout({test::TestData("layout-icons-centred.json"), "80x120"});
  EXPECT_TRUE(Has(centred, "item 1: 15 4 65 44\nitem 2: 15 48 65 88\n")) << centred;
}

// The artist column grows until it ends at 60 + 140 = 200, the client width, and the hidden key
// column begins just past that. So x 199, the last visible pixel, still hits artist.
TEST(SelectorLayoutFixture, ThirdFromLastAbsorbsAndHiddenCellsAreNotHit) {
  const std::string out =
      Layout({test::TestData("layout-list-last-hidden.json"), "200x120", "--hit", "70,21", "199,5"});
  EXPECT_TRUE(Has(out, "column artist: left=60 width=140\n")) << out;
  EXPECT_TRUE(Has(out, "column key: left=200 width=40 hidden\n")) << out;
  EXPECT_TRUE(Has(out, "hit 70,21: item=2 container=artist\n")) << out;
  EXPECT_TRUE(Has(out, "hit 199,5: item=1 container=artist\n")) << out;
}

// The y values 20 and 50 are each the bottom of one rectangle and the top of the next, or of the
// space below; both hits go to the item above.
TEST(SelectorLayoutFixture, BoundaryBetweenVariableHeightsBelongsToTheUpperItem) {
  const std::string out = Layout({test::TestData("layout-multi-height.json"), "200x120", "--hit", "5,20", "5,50"});
  EXPECT_TRUE(Has(out, "item 2: 0 20 200 50\n")) << out;
  EXPECT_TRUE(Has(out, "hit 5,20: item=1 container=title\n")) << out;
  EXPECT_TRUE(Has(out, "hit 5,50: item=2 container=title\n")) << out;
}

TEST(SelectorLayoutFixture, OutlineIndentsItsRowsAndHidesWhatIsClosed) {
  const std::string out = Layout({test::TestData("layout-outline.json"), "200x120", "--hit", "30,40", "60,40"});
  // Row 6 is under the closed folder 5.
  EXPECT_TRUE(Has(out, "rows: 6\n")) << out;
  // Items number only the rows on show, so item 6 is a row after the closed folder's child. Rows
  // are 18 high here: 5 * 18 = 90.
  EXPECT_TRUE(Has(out, "item 6: 0 90 200 108\n")) << out;
  // Item 3 is two levels down: its title starts after three indent cells.
  EXPECT_TRUE(Has(out, "hit 30,40: item=3 container=row\n")) << out;
  // At x 30 the point is still in the indent, where only the view itself, "row", is hit.
  EXPECT_TRUE(Has(out, "hit 60,40: item=3 container=title\n")) << out;
}

// Null images count as different. Without that test two files that could not be read would compare
// equal. Both are brought to one pixel format, so the format a PNG loads in doesn't matter.
bool SameImage(const std::string& Got, const std::string& Want) {
  const QImage got(QString::fromStdString(Got));
  const QImage want(QString::fromStdString(Want));
  return !got.isNull() && !want.isNull() &&
         got.convertToFormat(QImage::Format_ARGB32) == want.convertToFormat(QImage::Format_ARGB32);
}

TEST(SelectorLayoutFixture, PaintingsEqualTheGoldens) {
  test::TempDir dir;
  const std::pair<const char*, const char*> cases[] = {
      {"layout-icons-packed", "200x120"}, {"layout-list-last-hidden", "200x120"},
      {"layout-multi-height", "200x120"}, {"layout-outline", "200x120"},
      {"layout-wordwrap", "200x160"}};
  // One name gives the fixture, the golden and the file painted into the temporary folder, so a
  // new case needs both a .json and a .png in the test data.
  for (const auto& [name, size] : cases) {
    const std::string out = dir.file(std::string(name) + ".png");
    Layout({test::TestData(std::string(name) + ".json"), size, "--paint", out});
    EXPECT_TRUE(SameImage(out, test::TestData(std::string(name) + ".png"))) << name;
  }
}

// The word-wrapped rows come out the same whether the cell measures its
// text, the cell takes the data source's codes, or every height asks the
// data source (no measuring ahead).
TEST(SelectorLayoutFixture, WordWrapIsTheSameWhoeverMeasures) {
  test::TempDir dir;
  std::ifstream in(test::TestData("layout-wordwrap.json"));
  const nlohmann::json fixture = nlohmann::json::parse(in);
  // Printed without --paint, so the comparison below has to append the "painted" line itself.
  const std::string golden = Layout({test::TestData("layout-wordwrap.json"), "200x160"});
  // Item 2 is 59 - 21 = 38 high, which is 4 + 2 * 17, while the one line above it takes 4 + 17 =
  // 21.
  EXPECT_TRUE(Has(golden, "item 2: 0 21 200 59\n")) << "two lines: " << golden;
  const nlohmann::json variants[] = {{{"varrows", false}, {"sourcewrap", "title"}},
                                     {{"varrows", false}, {"sourcewrap", "title"}, {"autovardims", false}}};
  int n = 0;
  for (const nlohmann::json& v : variants) {
    // Each variant starts from a fresh copy, and update replaces only the keys it names, so
    // nothing carries over from the variant before.
    nlohmann::json f = fixture;
    f.update(v);
    const std::string file = dir.file("variant" + std::to_string(++n) + ".json");
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before Layout opens it.
    std::ofstream(file) << f.dump();
    const std::string png = dir.file("variant" + std::to_string(n) + ".png");
    // Compares the whole output, not just one line, so a difference in a column or another row
    // also fails.
    EXPECT_EQ(Layout({file, "200x160", "--paint", png}), golden + "painted: " + png + "\n") << v.dump();
    EXPECT_TRUE(SameImage(png, test::TestData("layout-wordwrap.png"))) << v.dump();
  }
}

}  // namespace
}  // namespace zv
