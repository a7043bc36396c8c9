// The "menu" step of the probe subcommand "select": the song list's context
// menu as it pops up, with the standard items the list adds to it.
#include <QMenu>
#include <QWidget>
#include <string>
#include <vector>

#include "HXctrl.SelectorLayout.h"
#include "probe_select.h"
#include "zvprobe_lists.h"

namespace zv::probe {

namespace {

// The menu lives with the selector's window, so that repeated steps pop up
// the same menu, as a real context menu does.
void MenuStep(TSelectProbe& Probe, const std::vector<std::string>& Words) {
  TProbeSongList& selector = Probe.Selector;
  for (size_t i = 1; i < Words.size(); ++i) {
    if (Words[i] != "sortable") throw Error("unknown word: " + Words[i]);
    if (ThxSelectorLayout* layout = selector.ActiveLayout())
      for (int c = 0; c < layout->ColumnCount(); ++c)
        layout->Columns(c)->SetOptions(layout->Columns(c)->Options() | hcoSortable);
  }
  if (!selector.PopupMenu()) {
    selector.HandleNeeded();
    auto* menu = new QMenu(selector.Widget());
    menu->addAction("Open");
    selector.SetPopupMenu(menu);
  }
  bool handled = false;
  selector.DoContextPopup(TPoint(10, 10), handled);
  Probe.Lines.push_back("menu: " + probe::MenuOutline(*selector.PopupMenu()));
}

}  // namespace

ZV_SELECT_STEP("menu", "[sortable]: the context menu as it pops up (an own item \"Open\" and the standard items); "
                       "with sortable every column of the layout may be sorted by",
               MenuStep);

}  // namespace zv::probe
