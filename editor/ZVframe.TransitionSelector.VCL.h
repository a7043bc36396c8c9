// The transition picker: a drop-down of one button per transition of the
// global transition library, after a "None" button (id 0). A button's id
// (its Tag) is its 1-based place in the picker's own copy of the library's
// items, taken when the picker is made, so an id keeps meaning the same
// transition while the popup is open even if the library is refreshed.
// Transitions of the 3D kind come first under "3D Effects", the others
// under "2D Effects"; both headers show only when there is a 3D one.
//
// Selection, preview and closing are the inspector pickers' own (see the
// base).
//
// The picker is made by its caller for one drop-down and freed after it
// closes. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "ZVframe.BaseInspectorSelector.VCL.h"
#include "ZV.PresentationsTransition.h"

namespace zv {

class ThxHighlightButton;
class ThxLabel;
class ThxPanel;
class ThxScrollBox;

class TFrame_TransitionSelector : public TFrame_BaseInspectorSelector {
 public:
  explicit TFrame_TransitionSelector(ThxComponent* AOwner);
  ~TFrame_TransitionSelector() override;

  // The transition item of a 1-based id; null below 1 or beyond the list.
  ThxPresentationsTransitionItem* GetTranItemFromID(int ID) const;
  int ItemCount() const { return static_cast<int>(FUIDList.size()); }

  void ThemeChanged() override;

  // The button of an id (0 is "None"); null when there is none.
  ThxHighlightButton* ButtonOf(int ID) const;
  ThxScrollBox* ScrollBox_Transitions;
  ThxPanel* Panel_List;
  ThxLabel* Label_3DEffects;
  ThxLabel* Label_2DEffects;
  ThxHighlightButton* Button_None;

 private:
  ThxHighlightButton* MakeButton(const std::u16string& Caption, int ID);
  void LayoutList();

  std::vector<std::unique_ptr<ThxPresentationsTransitionItem>> FUIDList;
  std::vector<ThxHighlightButton*> F3DButtons, F2DButtons;
};

}  // namespace zv
