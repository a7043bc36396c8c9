/*
 * Shows the slides of one presentation as a pick list and reports the one clicked.
 * LoadFromPresentation fills the list and fixes the panel's height to its rows; after that
 * hovering moves the selection, and Click acts on that selection rather than on a point of its
 * own.
 */
#include "ZVframe.PopupSlideList.VCL.h"

#include "HX.SysUtils.h"
#include "HXctrl.Panel.VCL.h"
#include "ZV.Presentations.h"
#include "ZV.ShowController.h"
#include "ZVctrl.PresentationListSelector.VCL.h"

namespace zv {

int PickListPopupHeight(int Rows, int RowHeight, double Scale) {
  // With rows 20 high at scale 1, three rows give 60 + 4 + 2 = 66, while six or forty both give
  // 120 + 4 + 2 = 126.
  const int shown = Rows > 5 ? 6 : Rows;
  return shown * RowHeight + int(Round(4 * Scale)) + 2;
}

TFrame_PopupSlideList::TFrame_PopupSlideList(ThxComponent* AOwner) : TFrame_BasePopup(AOwner) {
  SetName(u"Frame_PopupSlideList");
  FPanelMain = new ThxPanel(this);
  FPanelMain->SetName(u"Panel_Main");
  FPanelMain->SetParent(this);
  FPanelMain->SetAlign(alClient);
  SetPopupPanel(FPanelMain);
  FSlideListSelector = new ThxSlideListSelector(this);
  FSlideListSelector->SetName(u"SlideListSelector");
  FSlideListSelector->SetParent(FPanelMain);
  FSlideListSelector->SetAlign(alClient);
  FSlideListSelector->SetWantThumbnailSaveCache(false);
  FSlideListSelector->OnMouseMove = [this](ThxControl*, TShiftState, int X, int Y) { MouseMoveAt(X, Y); };
  FSlideListSelector->OnMouseUp = [this](ThxControl*, TMouseButton Button, TShiftState, int, int) {
    if (Button == mbLeft) Click();
  };
}

void TFrame_PopupSlideList::LoadFromPresentation(ThxPresentation* Presentation, ThxSlide* CurrentSlide) {
  FSlideListSelector->LoadFromPresentation(Presentation, CurrentSlide);
  const int height = PickListPopupHeight(FSlideListSelector->Count(), FSlideListSelector->RowHeight(),
                                         FSlideListSelector->ScaledPercent());
  // Equal limits hold the panel at this height against later layout.
  FPanelMain->Constraints().SetMinHeight(height);
  FPanelMain->Constraints().SetMaxHeight(height);
  FPanelMain->SetHeight(height);
}

void TFrame_PopupSlideList::DisconnectFromPresentation() { FSlideListSelector->DisconnectFromPresentation(); }

void TFrame_PopupSlideList::MouseMoveAt(int X, int Y) {
  const int index = FSlideListSelector->GetItemIndexFromPos(X, Y);
  // Positions that give no index above 0 leave the selection as it was.
  if (index > 0 && index != FSlideListSelector->SelectedIndex()) FSlideListSelector->SetSelectedIndex(index);
}

void TFrame_PopupSlideList::Click() {
  CloseUp();
  if (!OnSelect || FSlideListSelector->SelectedIndex() <= 0) return;
  ThxPresentation* presentation = FSlideListSelector->Presentation();
  if (!presentation) return;
  ThxSlide* slide;
  {
    // The model is locked just for the lookup; the lock ends with the block, so OnSelect runs
    // without it.
    ThxScopedModelLock<ThxPresentation> lock(presentation);
    slide = FSlideListSelector->SlideOfIndex(FSlideListSelector->SelectedIndex());
  }
  if (slide) OnSelect(this, slide);
}

}  // namespace zv
