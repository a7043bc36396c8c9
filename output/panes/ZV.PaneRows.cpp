/*
 * Builds drop-down lists for panes, picks theme colors with a fallback for when no color item is
 * active, and holds back a box's painting through counted locks.
 */
#include "ZV.PaneRows.h"

#include "HXctrl.ComboBox.VCL.h"

#include <QWidget>

namespace zv {

ThxComboBox* PlacePaneListCombo(ThxComponent* Owner, ThxWinControl* Parent, const char16_t* Name, int Left, int Top,
                                int Width, const std::vector<std::u16string>& Items) {
  auto* combo = PlacePaneChild<ThxComboBox>(Owner, Parent, Name, Left, Top, Width, 24);
  combo->SetStyle(csDropDownList);
  combo->Items().SetStrings(Items);
  return combo;
}

TColor PaneThemeColor(TAlphaColor ThxThemeColorItem::*Member, TColor Fallback) {
  ThxThemeColorItem* item = ThemeColors().ActiveColorItem();
  return item ? AlphaColorToColorOrNone(item->*Member) : Fallback;
}

void ThxPanePaintLock::Lock() {
  if (FCount++ == 0 && FBox && FBox->Widget()) FBox->Widget()->setUpdatesEnabled(false);
}

void ThxPanePaintLock::Unlock() {
  // Only the Unlock matching the outermost Lock repaints: after two Locks the first Unlock just
  // lowers the count to 1. An Unlock at 0 does nothing.
  if (FCount == 0 || --FCount != 0 || !FBox) return;
  if (QWidget* box = FBox->Widget()) {
    box->setUpdatesEnabled(true);
    QWidget* parent = box->parentWidget();
    (parent ? parent : box)->repaint();
  }
}

}  // namespace zv
