// The base of the inspector's picker popups (gradients, bullets, numbering
// styles, transitions): a popup frame whose id buttons carry their id in
// their Tag. A click on an id button reports the id as a selection and
// closes the popup container the picker sits in (also when nobody listens);
// the mouse over an id button reports its id as a live preview; leaving the
// last previewed button for a second previews -1, so that the caller can
// drop its preview. Hovering from one button straight to another previews
// each in turn without a -1 between them.
//
// Members that report more than the id override DoSelect and DoPreview and
// fire their own events. A picker is made by its caller for one drop-down
// and freed after it closes. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HXframe.BasePopup.VCL.h"

namespace zv {

class IhxMainThreadTimer;
class ThxCustomButton;
class ThxCustomButtonBase;
class ThxHighlightButton;
class ThxPanel;

using ThxInspectorSelectEvent = std::function<void(ThxComponent* Sender, int ID)>;

class TFrame_BaseInspectorSelector : public TFrame_BasePopup {
 public:
  explicit TFrame_BaseInspectorSelector(ThxComponent* AOwner);
  ~TFrame_BaseInspectorSelector() override;

  ThxInspectorSelectEvent OnSelect;
  ThxInspectorSelectEvent OnPreview;

  virtual void DoSelect(int ID);
  virtual void DoPreview(int ID);
  // The click of an id button: the selection, then the popup closes.
  void ButtonSelect(ThxComponent* Sender);
  // The mouse entered (Hot) or left an id button.
  void ButtonTracking(ThxCustomButtonBase* Sender, bool Hot);
  void Timer_ResetTrackingTimer();
  // Makes Button an id button of the picker (its Tag is the id).
  void HookIDButton(ThxCustomButton* Button);

  int LastIDSelected() const { return FLastIDSelected; }
  IhxMainThreadTimer* ResetTrackingTimer() const { return Timer_ResetTracking.get(); }

  ThxPanel* Panel_Main;

 protected:
  // The sample pickers (bullets, numbering): a highlight button of the id
  // holding an image panel that holds a label of the sample's text; id 0
  // is the "None" row.
  ThxHighlightButton* AddSampleButton(int ID, const std::u16string& Sample);
  // On every theme refresh: rows of three label lines plus the image
  // panel's margins plus 4 pixels, three samples a row, "None" hidden, the
  // frame sized to its content.
  void LayoutSamples();
  ThxHighlightButton* SampleButton(int ID) const;

 private:
  std::vector<ThxHighlightButton*> FSamples;

  std::unique_ptr<IhxMainThreadTimer> Timer_ResetTracking;
  int FLastIDSelected = -1;
};

}  // namespace zv
