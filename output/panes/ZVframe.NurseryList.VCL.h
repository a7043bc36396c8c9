// The nursery numbers of the live output, one row each. The alternate
// output mirrors the live one: adding and removing act on both lists.
//
// Guarantees:
// - The frame listens to both global nursery lists (set at creation,
//   cleared when it goes) and rebuilds its rows from the live list.
// - A row's remove button removes the number after its click has returned
//   (the rebuild frees the row); the queued call is tied to the frame and
//   dropped when the frame goes.
// - Painting of the rows is held by a counted lock (the scroll box's
//   updates off at the first lock, on and repainted at the last unlock).
// - Main thread only.
#pragma once

#include <string>
#include <vector>

#include "HXframe.Base.VCL.h"
#include "ZV.PaneRows.h"

namespace zv {

class ThxPanel;
class ThxScrollBox;
class TFrame_NurseryListItem;

class TFrame_NurseryList : public TFrame_Base {
 public:
  explicit TFrame_NurseryList(ThxComponent* AOwner);
  ~TFrame_NurseryList() override;

  void RebuildNurseryItems();
  void AddNurseryID(const std::u16string& ID);
  void RemNurseryID(TFrame_NurseryListItem* Sender);
  std::vector<TFrame_NurseryListItem*> Items() const;

  ThxPanel* Panel_Main;
  ThxScrollBox* ScrollBox;

 private:

  ThxPanePaintLock FPaintLock{ScrollBox};
  int FIndex = 0;
};

}  // namespace zv
