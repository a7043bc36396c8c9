/*
 * Keeps one row per number of the live nursery list by throwing the rows away and building them
 * anew on each change. Adding and removing touch the two global lists and not the rows; the lists'
 * OnChanged handlers lead back to RebuildNurseryItems.
 */
#include "ZVframe.NurseryList.VCL.h"

#include <QWidget>

#include <algorithm>

#include "HXctrl.Panel.VCL.h"
#include "HXctrl.ScrollBox.VCL.h"
#include "Platform.MainThread.h"
#include "ZV.PaneRows.h"
#include "ZV.NurseryAlerts.h"
#include "ZVframe.NurseryListItem.VCL.h"

namespace zv {

TFrame_NurseryList::TFrame_NurseryList(ThxComponent* AOwner) : TFrame_Base(AOwner) {
  SetBounds(0, 0, 300, 160);
  Panel_Main = new ThxPanel(this);
  Panel_Main->SetName(u"Panel_Main");
  Panel_Main->SetParent(this);
  Panel_Main->SetAlign(alClient);
  ScrollBox = new ThxScrollBox(this);
  ScrollBox->SetName(u"ScrollBox");
  ScrollBox->SetParent(Panel_Main);
  ScrollBox->SetAlign(alClient);
  // Set after the scroll box exists, because the handler works on it. The rebuild below then shows
  // numbers entered before this frame was made.
  LiveNurseryAlerts().OnChanged = [this](ThxNurseryAlerts&) { RebuildNurseryItems(); };
  AltNurseryAlerts().OnChanged = [this](ThxNurseryAlerts&) { RebuildNurseryItems(); };
  RebuildNurseryItems();
}

TFrame_NurseryList::~TFrame_NurseryList() {
  platform::RemoveQueuedProcs(this);
  LiveNurseryAlerts().OnChanged = nullptr;
  AltNurseryAlerts().OnChanged = nullptr;
}

std::vector<TFrame_NurseryListItem*> TFrame_NurseryList::Items() const { return PaneRowsByTop<TFrame_NurseryListItem>(*ScrollBox); }

void TFrame_NurseryList::RebuildNurseryItems() {
  FPaintLock.Lock();
  // Items returns its own vector, so deleting rows does not disturb the loop.
  for (TFrame_NurseryListItem* item : Items()) delete item;
  ThxNurseryAlerts& live = LiveNurseryAlerts();
  ThxControl* after = nullptr;
  // Each row is placed under the one before. FIndex is never reset, so row names do not recur:
  // three rows numbered 1 to 3 become 4 to 6 after a rebuild.
  for (int i = 0; i < live.Count(); ++i)
    after = new TFrame_NurseryListItem(this, ScrollBox, after, this, live.Items(i).ID(), ++FIndex);
  FPaintLock.Unlock();
}

void TFrame_NurseryList::AddNurseryID(const std::u16string& ID) {
  LiveNurseryAlerts().AddNurseryAlert(ID);
  AltNurseryAlerts().AddNurseryAlert(ID);
}

void TFrame_NurseryList::RemNurseryID(TFrame_NurseryListItem* Sender) {
  if (!Sender) return;
  // Copied now, as the row may be gone when the queued call runs.
  const std::u16string id = Sender->ID();
  // The rebuild that follows frees the row whose button is being clicked.
  platform::QueueProc(
      [id] {
        LiveNurseryAlerts().RemoveNurseryAlert(id);
        AltNurseryAlerts().RemoveNurseryAlert(id);
      },
      this);
}

}  // namespace zv
