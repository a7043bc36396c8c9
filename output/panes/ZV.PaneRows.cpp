#include "ZV.PaneRows.h"

#include <QWidget>

namespace zv {

TColor PaneThemeColor(TAlphaColor ThxThemeColorItem::*Member, TColor Fallback) {
  ThxThemeColorItem* item = ThemeColors().ActiveColorItem();
  return item ? AlphaColorToColorOrNone(item->*Member) : Fallback;
}

void ThxPanePaintLock::Lock() {
  if (FCount++ == 0 && FBox && FBox->Widget()) FBox->Widget()->setUpdatesEnabled(false);
}

void ThxPanePaintLock::Unlock() {
  if (FCount == 0 || --FCount != 0 || !FBox) return;
  if (QWidget* box = FBox->Widget()) {
    box->setUpdatesEnabled(true);
    QWidget* parent = box->parentWidget();
    (parent ? parent : box)->repaint();
  }
}

}  // namespace zv
