// Probe subcommand of the editor's shape popup: the real popup over the
// shape-list files of a folder (its database made in a scratch folder),
// then the options in order:
//   --category I   the category list clicked at I
//   --scroll Y     the stack dragged to Y pixels, or to Y% of its scroll range
//   --search T     T typed into the search box ("" empties it)
//   --pick ROW     the shape item ROW selected in the grid that shows it
//   --paint OUT    the first category's grid painted into a PNG
// Prints "categories:", each "category I: NAME count=N title=yes|no",
// "selected: I" after each step, "search: results=N showing=search|stack"
// and, for a pick, "picked: type=T" with "xml: ...".
#include <QImage>
#include <cstdio>
#include <string>

#include "HX.Canvas.h"
#include "HX.Files.h"
#include "HX.Messages.h"
#include "HX.Shape.List.h"
#include "HX.Strings.h"
#include "HXctrl.Edit.VCL.h"
#include "HXctrl.ListBox.VCL.h"
#include "HXctrl.ScrollBox.VCL.h"
#include "ZVctrl.ShapeSelector.VCL.h"
#include "ZVframe.PopupShapeSelector.VCL.h"
#include "ZVframe.ShapeSelector.VCL.h"
#include "probe_show_services.h"
#include "zvprobe.h"
#include "zvprobe_lists.h"

namespace zv {
namespace {

void PrintSelected(TFrame_PopupShapeSelector& Popup) {
  std::printf("selected: %d\n", Popup.ListBoxCategories()->ItemIndex());
}

void PaintGrid(ThxShapeSelector& Grid, const std::string& File) {
  QImage image(Grid.ClientWidth(), Grid.ClientHeight(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  {
    ThxCanvas canvas(image);
    canvas.Font = Grid.Font();
    Grid.Paint(canvas);
  }
  if (!image.save(QString::fromStdString(File), "PNG")) throw probe::Error("cannot write " + File);
  std::printf("painted: %s %dx%d\n", File.c_str(), image.width(), image.height());
}

// The grid that shows a row: the search list while it is shown, else the
// first category grid holding it; its index there.
ThxShapeSelector* GridOfRow(TFrame_PopupShapeSelector& Popup, int64_t Row, int& Index) {
  auto find = [&](ThxShapeSelector* Grid) {
    Index = Grid->DataSource() ? Grid->DataSource()->GetIndex(Row) : 0;
    return Index > 0;
  };
  if (Popup.ShapeSelectorSearch()->Visible()) return find(Popup.ShapeSelectorSearch()) ? Popup.ShapeSelectorSearch() : nullptr;
  TFrame_ShapeSelector& stack = *Popup.FrameShapeSelector();
  for (int i = 0; i < stack.CategoryItemCount(); ++i)
    if (find(stack.CategoryItem(i)->ShapeSelector())) return stack.CategoryItem(i)->ShapeSelector();
  return nullptr;
}

int ShapesCommand(const probe::Args& args) {
  probe::NeedArgs(args, 1, "shapes DATADIR [--category I] [--scroll Y] [--search T] [--pick ROW] [--paint OUT.png]");
  const std::string list = AddPathDelimiter(args[0]) + "HX.ShapesList.xml";
  if (!FileExists(list)) throw probe::Error("no shape list " + list);
  probe::ScratchFolder scratch("zvprobe-shapes");
  probe::TShowServices services;
  TFrame_PopupShapeSelector popup(nullptr, list, scratch.Make("db") + "/shapes.1.db");
  popup.SetBounds(0, 0, 520, 400);
  popup.HandleNeeded();
  TFrame_ShapeSelector& stack = *popup.FrameShapeSelector();
  stack.ScrollBox()->UpdateScrollRanges();
  stack.UpdateHeights();
  std::printf("categories: %d\n", popup.ShapeList()->CategoryCount());
  for (int i = 0; i < stack.CategoryItemCount(); ++i) {
    TFrame_ShapeSelectorItem& item = *stack.CategoryItem(i);
    std::printf("category %d: %s count=%d title=%s\n", i, Utf16ToUtf8(popup.ShapeList()->GetCategoryName(i)).c_str(),
                item.ShapeSelector()->Count(), item.PanelToolBar()->Visible() ? "yes" : "no");
  }
  PrintSelected(popup);
  popup.OnShapeSelect = [](ThxComponent*, const std::string& XML) { std::printf("xml: %s\n", XML.c_str()); };
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& option = args[i];
    if (i + 1 >= args.size()) throw probe::Error("missing value: " + option);
    const std::string value = args[++i];
    std::printf("> %s %s\n", option.c_str(), value.c_str());
    if (option == "--category") {
      popup.ListBoxCategories()->SetItemIndex(probe::ToInt<int>(value, "category"));
      popup.CategoryClick();
      std::printf("scroll: %d\n", stack.ScrollBox()->VertScrollBar().Position());
      PrintSelected(popup);
    } else if (option == "--scroll") {
      ThxScrollBox& box = *stack.ScrollBox();
      const int range = box.VertScrollBar().Range() - box.ClientHeight();
      const int y =
          !value.empty() && value.back() == '%'
              ? int(probe::ToIntIn(value.substr(0, value.size() - 1), "percent", 0, 100) * range / 100)
              : probe::ToInt<int>(value, "scroll position");
      box.Perform(WM_VSCROLL, SB_THUMBTRACK | (WPARAM(y) << 16));
      std::printf("scroll: %d of %d\n", box.VertScrollBar().Position(), range);
      PrintSelected(popup);
    } else if (option == "--search") {
      popup.EditSearch()->SetText(Utf8ToUtf16(value));
      probe::DrainSelector(*popup.ShapeSelectorSearch());
      ThxShapeSelector& found = *popup.ShapeSelectorSearch();
      std::string rows;
      for (int k = 1; k <= found.Count() && k <= 8; ++k)
        rows += " " + std::to_string(found.DataSource()->GetRowID(k));
      std::printf("search: results=%d showing=%s rows:%s\n", found.Count(), found.Visible() ? "search" : "stack",
                  rows.c_str());
      PrintSelected(popup);
    } else if (option == "--pick") {
      int index = 0;
      ThxShapeSelector* grid = GridOfRow(popup, probe::ToInt(value, "row"), index);
      if (!grid) throw probe::Error("no shown grid holds row " + value);
      int type = -1;
      std::string xml;
      const bool ok = grid->GetHXShapeXMLFromRowID(type, xml, probe::ToInt(value, "row"));
      std::printf("picked: type=%d %s\n", type, ok ? "yes" : "no");
      grid->SetSelectedIndex(index);
    } else if (option == "--paint") {
      if (stack.CategoryItemCount() == 0) throw probe::Error("no category to paint");
      PaintGrid(*stack.CategoryItem(0)->ShapeSelector(), value);
    } else {
      throw probe::Error("unknown option: " + option);
    }
    std::fflush(stdout);
  }
  return 0;
}

}  // namespace

ZV_PROBE_COMMAND("shapes",
                 "DATADIR [--category I] [--scroll Y|Y%] [--search T] [--pick ROW] [--paint OUT.png]  the shape "
                 "popup over DATADIR's shape lists",
                 ShapesCommand);

}  // namespace zv
