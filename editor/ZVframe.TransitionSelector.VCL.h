// The transition picker: a drop-down of one button per transition of the
// global transition library, after a "None" button (id 0). A button's id
// (its Tag) is its 1-based place in the picker's own copy of the library's
// items, taken when the picker is made, so an id keeps meaning the same
// transition while the popup is open even if the library is refreshed.
// Transitions of the 3D kind come first under "3D Effects", the others
// under "2D Effects"; both headers show only when there is a 3D one.
//
// A click on a button reports its id through OnSelect and closes the
// popup container the picker sits in (also without an OnSelect). The
// mouse over a button previews its id through OnPreview; leaving the last
// previewed button for a second previews -1 so that the caller can drop
// its preview.
//
// The picker is made by its caller for one drop-down and freed after it
// closes. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "HXframe.BasePopup.VCL.h"
#include "ZV.PresentationsTransition.h"

namespace zv {

class IhxMainThreadTimer;
class ThxCustomButtonBase;
class ThxHighlightButton;
class ThxLabel;
class ThxPanel;
class ThxScrollBox;

using ThxInspectorSelectEvent = std::function<void(ThxComponent* Sender, int ID)>;

class TFrame_TransitionSelector : public TFrame_BasePopup {
 public:
  explicit TFrame_TransitionSelector(ThxComponent* AOwner);
  ~TFrame_TransitionSelector() override;

  // The transition item of a 1-based id; null below 1 or beyond the list.
  ThxPresentationsTransitionItem* GetTranItemFromID(int ID) const;
  int ItemCount() const { return static_cast<int>(FUIDList.size()); }

  ThxInspectorSelectEvent OnSelect;
  ThxInspectorSelectEvent OnPreview;

  virtual void DoSelect(int ID);
  virtual void DoPreview(int ID);
  // The click of an id button: the selection, then the popup closes.
  void ButtonSelect(ThxComponent* Sender);
  // The mouse entered (Hot) or left an id button.
  void ButtonTracking(ThxCustomButtonBase* Sender, bool Hot);
  void Timer_ResetTrackingTimer();
  void ThemeChanged() override;

  // The button of an id (0 is "None"); null when there is none.
  ThxHighlightButton* ButtonOf(int ID) const;
  int LastIDSelected() const { return FLastIDSelected; }
  IhxMainThreadTimer* ResetTrackingTimer() const { return Timer_ResetTracking.get(); }

  ThxPanel* Panel_Main;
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
  std::unique_ptr<IhxMainThreadTimer> Timer_ResetTracking;
  int FLastIDSelected = -1;
};

}  // namespace zv
