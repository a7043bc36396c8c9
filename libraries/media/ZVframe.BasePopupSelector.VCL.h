// The base of the editor's popup library lists (media, themes): a list with
// a search and locate bar, a library drop-down button that opens the
// library tree in a second popup, and a sizer bar. A double click or Enter
// on an item (with SelectorType also a click) picks it: OnSelect hears the
// list and the popup closes; nothing is picked without a selected item. A
// drag started in the list hides the popup at once, so that it goes on over
// the editor. The attached list saves its layout settings when the frame
// goes. Main thread only.
#pragma once

#include <functional>

#include "HXframe.BasePopup.VCL.h"

namespace zv {

class ThxBaseSelector;
class ThxPanel;
class ThxSpeedButton;
class TFrame_LibraryDropDown;
class TFrame_SearchLocateBar;

using ThxPopupSelectorSelectEvent = std::function<void(ThxComponent* Sender, ThxBaseSelector* Selector)>;

class TFrame_BasePopupSelector : public TFrame_BasePopup {
 public:
  explicit TFrame_BasePopupSelector(ThxComponent* AOwner);
  ~TFrame_BasePopupSelector() override;

  ThxBaseSelector* BaseSelector() const { return FBaseSelector; }
  void SetBaseSelector(ThxBaseSelector* Value);
  bool SelectorType() const { return FSelectorType; }
  void SetSelectorType(bool Value) { FSelectorType = Value; }
  ThxNotifyEvent OnBeforeDrag;
  ThxPopupSelectorSelectEvent OnSelect;

  void DoOnAlign(ThxPopupAnchor Anchor) override;
  // Picks the selected item (the handlers of the list call it).
  void Pick();

  ThxPanel* PanelMain() const { return FPanelMain; }
  ThxPanel* PanelBottom() const { return FPanelBottom; }
  TFrame_SearchLocateBar* FrameSearchLocate() const { return FFrameSearchLocate; }
  TFrame_LibraryDropDown* FrameLibraryDropDown() const { return FFrameLibraryDropDown; }
  ThxPanel* PanelSizerBar() const { return FPanelSizerBar; }
  ThxSpeedButton* ButtonSizer() const { return FButtonSizer; }

 private:
  void Detach();
  void BeforeDrag();
  void CenterSizer();

  ThxPanel* FPanelMain;
  ThxPanel* FPanelBottom;
  ThxPanel* FToolBarTheme;
  ThxPanel* FPanelSearchLocate;
  TFrame_SearchLocateBar* FFrameSearchLocate;
  TFrame_LibraryDropDown* FFrameLibraryDropDown;
  ThxPanel* FPanelSizerBar;
  ThxPanel* FButtonSizerBar;
  ThxSpeedButton* FButtonSizer;
  ThxBaseSelector* FBaseSelector = nullptr;
  bool FSelectorType = false;
};

}  // namespace zv
