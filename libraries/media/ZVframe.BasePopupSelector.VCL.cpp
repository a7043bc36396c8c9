/*
 * Builds the popup's panels and connects one list at a time to them. SetBaseSelector installs
 * handlers on the list that lead to Pick or BeforeDrag, and makes the search bar and the list
 * known to each other. Detach undoes this when the list is replaced and when the frame goes.
 * BeforeDrag marks the popup container as dragging, and the click handler tests that mark before
 * it picks.
 */
#include "ZVframe.BasePopupSelector.VCL.h"

#include "HX.Colors.h"
#include "HX.ThemeColors.h"
#include "HXctrl.BaseSelector.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.PopupContainer.VCL.h"
#include "ZV.LibraryListCommon.h"
#include "ZVframe.LibraryDropDown.VCL.h"
#include "ZVframe.SearchLocationBar.VCL.h"

namespace zv {

namespace {

// Without an active color item the line is a mid grey, 100 for red, green and blue alike.
TColor WindowFrameColor() {
  ThxThemeColorItem* item = ThemeColors().ActiveColorItem();
  return item ? AlphaColorToColorOrNone(item->WindowFrame) : TColor(0x646464);
}

}  // namespace

TFrame_BasePopupSelector::TFrame_BasePopupSelector(ThxComponent* AOwner) : TFrame_BasePopup(AOwner) {
  FPanelMain = MakeFramePanel(this, this, u"Panel_Main", alClient);
  SetPopupPanel(FPanelMain);
  FPanelSizerBar = MakeFramePanel(this, FPanelMain, u"Panel_SizerBar", alBottom);
  FPanelSizerBar->SetHeight(8);
  FButtonSizerBar = MakeFramePanel(this, FPanelSizerBar, u"Button_SizerBar", alClient);
  FButtonSizer = new ThxSpeedButton(this);
  FButtonSizer->SetName(u"Button_Sizer");
  FButtonSizer->SetParent(FButtonSizerBar);
  FButtonSizer->SetBounds(0, 0, 24, 8);
  FPanelBottom = MakeFramePanel(this, FPanelMain, u"Panel_Bottom", alClient);
  FToolBarTheme = MakeFramePanel(this, FPanelBottom, u"ToolBar_Theme", alTop);
  FToolBarTheme->SetHeight(30);
  FFrameLibraryDropDown = new TFrame_LibraryDropDown(this);
  FFrameLibraryDropDown->SetParent(FToolBarTheme);
  FFrameLibraryDropDown->SetAlign(alRight);
  FFrameLibraryDropDown->SetWidth(120);
  FPanelSearchLocate = MakeFramePanel(this, FToolBarTheme, u"Panel_SearchLocate", alClient);
  FFrameSearchLocate = new TFrame_SearchLocateBar(this);
  FFrameSearchLocate->SetName(u"Frame_SearchLocate");
  FFrameSearchLocate->SetParent(FPanelSearchLocate);
  FFrameSearchLocate->SetAlign(alClient);
  FPanelMain->OnResize = [this](ThxControl*) { CenterSizer(); };
}

TFrame_BasePopupSelector::~TFrame_BasePopupSelector() {
  // The settings are saved before Detach, which clears FBaseSelector.
  if (FBaseSelector && FBaseSelector->DataSource()) FBaseSelector->SaveSettings(FBaseSelector->DataSource()->Data());
  Detach();
}

// The handlers capture this frame, so a list that outlives the frame must not keep them.
void TFrame_BasePopupSelector::Detach() {
  if (!FBaseSelector) return;
  FBaseSelector->OnBeforeDrag = nullptr;
  FBaseSelector->OnDBLClick = nullptr;
  FBaseSelector->OnKeyPress = nullptr;
  FBaseSelector->OnMouseUp = nullptr;
  // A locator that is not this search bar's own is left in place.
  if (FBaseSelector->Locator() == FFrameSearchLocate->Locator()) FBaseSelector->SetLocator(nullptr);
  FFrameSearchLocate->SetSelector(nullptr);
  FBaseSelector = nullptr;
}

void TFrame_BasePopupSelector::SetBaseSelector(ThxBaseSelector* Value) {
  if (Value == FBaseSelector) return;
  Detach();
  FBaseSelector = Value;
  if (!Value) return;
  // Index 0 stands for no selection here: Pick ignores 0 and below, so Enter in a newly attached
  // list does nothing until an item is selected.
  Value->SetSelectedIndex(0);
  Value->SetNoSelectionValid(true);
  Value->OnBeforeDrag = [this](ThxComponent*) { BeforeDrag(); };
  Value->OnDBLClick = [this](ThxComponent*) { Pick(); };
  Value->OnKeyPress = [this](ThxWinControl*, char16_t& Key) {
    if (Key == 13) Pick();
  };
  // The selector type is read at this moment, so SetSelectorType must come before SetBaseSelector;
  // a later change does not reach a list already attached.
  if (FSelectorType)
    Value->OnMouseUp = [this](ThxControl*, TMouseButton Button, TShiftState, int, int) {
      ThxPopupContainer* popup = ThxPopupContainer::GetPopup(FPanelMain);
      // The button release that ends a drag must not count as a click and pick the item.
      if (Button == mbLeft && !(popup && popup->DragDrop())) Pick();
    };
  FFrameSearchLocate->SetSelector(Value);
  Value->SetLocator(FFrameSearchLocate->Locator());
}

// The popup hides for the drag, which then goes on over the editor.
void TFrame_BasePopupSelector::BeforeDrag() {
  if (ThxPopupContainer* popup = ThxPopupContainer::GetPopup(FPanelMain)) popup->SetDragDrop(true);
  if (OnBeforeDrag) OnBeforeDrag(this);
}

void TFrame_BasePopupSelector::Pick() {
  if (!FBaseSelector || FBaseSelector->SelectedIndex() <= 0) return;
  // OnSelect runs before the popup closes, so its handler can still read the selection from the
  // list.
  if (OnSelect) OnSelect(this, FBaseSelector);
  CloseUp();
}

void TFrame_BasePopupSelector::CenterSizer() {
  // With a bar 400 wide and the button 24 wide, the left edge is (400 - 24) / 2 = 188. The panel's
  // resize handler calls this again, which keeps the button centred.
  FButtonSizer->SetBounds((FButtonSizerBar->Width() - FButtonSizer->Width()) / 2, 0, FButtonSizer->Width(),
                          FButtonSizerBar->Height());
}

void TFrame_BasePopupSelector::DoOnAlign(ThxPopupAnchor Anchor) {
  // For these anchors the sizer bar goes to the bottom edge, otherwise to the top; its one visible
  // border line is on the side facing the list.
  const bool below = Anchor == paNone || Anchor == paTopLeft || Anchor == paTopRight;
  ThxBorderColors& borders = FPanelSizerBar->BorderColors();
  if (below) {
    FPanelSizerBar->SetAlign(alBottom);
    borders.SetTopColor(WindowFrameColor());
    borders.SetBottomColor(clNone);
  } else {
    FPanelSizerBar->SetAlign(alTop);
    FPanelSizerBar->SetTop(0);
    FToolBarTheme->SetTop(FPanelSizerBar->Height());
    borders.SetTopColor(clNone);
    borders.SetBottomColor(WindowFrameColor());
  }
}

}  // namespace zv
