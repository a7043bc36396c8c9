/*
 * Lists presentations as themes in a popup, with a second popup for a theme's slides and a third
 * opened from the button below. MouseMoveAt selects the row under the pointer and, when layouts
 * are wanted, closes the other two popups and calls ShowLayouts; Click reports a slide chosen from
 * the selected theme. A slide picked in the layouts popup leaves through the same OnSelect. The
 * layouts frame belongs to this one, whereas the theme selector is set from outside and is only
 * connected and disconnected here. Disconnecting the theme list also disconnects the layouts.
 */
#include "ZVframe.PopupThemeList.VCL.h"

#include "HXctrl.Button.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.PopupContainer.VCL.h"
#include "ZV.Options.h"
#include "ZV.Presentations.h"
#include "ZV.ShowController.h"
#include "ZV.WindowPlacement.h"
#include "ZVctrl.PresentationListSelector.VCL.h"
#include "ZVframe.PopupSlideList.VCL.h"
#include "ZVframe.PopupSelectors.VCL.h"

namespace zv {

namespace {

// The theme library popup's size is kept under this window setting.
constexpr const char16_t* kThemePopupWindow = u"Editor_ThemePopup_Window";

}  // namespace

TFrame_PopupThemeList::TFrame_PopupThemeList(ThxComponent* AOwner) : TFrame_BasePopup(AOwner) {
  SetName(u"Frame_PopupThemeList");
  FPanelMain = new ThxPanel(this);
  FPanelMain->SetName(u"Panel_Main");
  FPanelMain->SetParent(this);
  FPanelMain->SetAlign(alClient);
  SetPopupPanel(FPanelMain);
  FPanelMoreThemes = new ThxPanel(this);
  FPanelMoreThemes->SetName(u"Panel_MoreThemes");
  FPanelMoreThemes->SetParent(FPanelMain);
  FPanelMoreThemes->SetAlign(alBottom);
  FPanelMoreThemes->SetHeight(28);
  auto* space = new ThxPanel(this);
  space->SetName(u"Space_MoreColors");
  space->SetParent(FPanelMoreThemes);
  space->SetAlign(alTop);
  space->SetHeight(1);
  FButtonMoreThemes = new ThxSpeedButton(this);
  FButtonMoreThemes->SetName(u"Button_MoreThemes");
  FButtonMoreThemes->SetParent(FPanelMoreThemes);
  FButtonMoreThemes->SetAlign(alClient);
  FButtonMoreThemes->SetCaption(u"More Themes");
  FButtonMoreThemes->OnMouseMove = [this](ThxControl*, TShiftState, int, int) { MoreThemesHover(); };
  FPresentationListSelector = new ThxPresentationListSelector(this);
  FPresentationListSelector->SetName(u"PresentationListSelector");
  FPresentationListSelector->SetParent(FPanelMain);
  FPresentationListSelector->SetAlign(alClient);
  FPresentationListSelector->SetWantThumbnailSaveCache(false);
  FPresentationListSelector->HandleNeeded();
  FPresentationListSelector->SetAlwaysShowFocused(true);
  FPresentationListSelector->OnMouseMove = [this](ThxControl*, TShiftState, int X, int Y) { MouseMoveAt(X, Y); };
  FPresentationListSelector->OnMouseUp = [this](ThxControl*, TMouseButton Button, TShiftState, int, int) {
    if (Button == mbLeft) Click();
  };
  FFramePopupSlideList = std::make_unique<TFrame_PopupSlideList>(nullptr);
  FFramePopupSlideList->SetVisible(false);
  FFramePopupSlideList->OnSelect = [this](ThxComponent*, ThxSlide* Slide) {
    CloseUp();
    if (OnSelect) OnSelect(this, Slide);
  };
}

TFrame_PopupThemeList::~TFrame_PopupThemeList() {
  SetFramePopupThemeSelector(nullptr);
  FFramePopupSlideList.reset();
}

void TFrame_PopupThemeList::LoadFromPresentationList(ThxPresentationList* PresentationList,
                                                     ThxPresentation* CurrentPresentation, bool WantLayouts,
                                                     ThxSlide* CurrentSlide) {
  FWantLayouts = WantLayouts;
  // The UID is kept rather than the slide pointer, so ShowLayouts looks the slide up afresh; an
  // empty UID means no current slide.
  FSlideUID = CurrentSlide ? CurrentSlide->UID() : std::u16string();
  FPresentationListSelector->LoadFromPresentationList(PresentationList, CurrentPresentation, WantLayouts);
  UpdateHeight();
}

void TFrame_PopupThemeList::DisconnectFromPresentationList() {
  FPresentationListSelector->DisconnectFromPresentationList();
  FFramePopupSlideList->DisconnectFromPresentation();
}

bool TFrame_PopupThemeList::MoreThemesVisible() const { return FPanelMoreThemes->Visible(); }

void TFrame_PopupThemeList::SetMoreThemesVisible(bool Value) {
  FPanelMoreThemes->SetVisible(Value);
  UpdateHeight();
}

void TFrame_PopupThemeList::UpdateHeight() {
  const int more = FPanelMoreThemes->Visible() ? FPanelMoreThemes->Height() : 0;
  // With the button panel at 28 and three rows of 20 at scale 1, the height is 28 + 66 = 94;
  // hiding the button panel leaves 66.
  const int height = more + PickListPopupHeight(FPresentationListSelector->Count(),
                                                FPresentationListSelector->RowHeight(),
                                                FPresentationListSelector->ScaledPercent());
  FPanelMain->Constraints().SetMinHeight(height);
  FPanelMain->Constraints().SetMaxHeight(height);
  FPanelMain->SetHeight(height);
}

void TFrame_PopupThemeList::ChangeScale(int M, int D) {
  TFrame_BasePopup::ChangeScale(M, D);
  // The base class scales first, because the sum is made from the row height and button panel
  // height as they are after scaling.
  UpdateHeight();
}

void TFrame_PopupThemeList::CloseLayouts() {
  FFramePopupSlideList->DisconnectFromPresentation();
  FFramePopupSlideList->CloseUp();
}

void TFrame_PopupThemeList::MouseMoveAt(int X, int Y) {
  ThxPresentationListSelector& list = *FPresentationListSelector;
  const int index = list.GetItemIndexFromPos(X, Y);
  // Moves within the selected row stop here, so the layouts are not closed and reopened on each
  // mouse move.
  if (index <= 0 || index == list.SelectedIndex()) return;
  list.SetSelectedIndex(index);
  if (!FWantLayouts) return;
  CloseLayouts();
  if (FFramePopupThemeSelector) FFramePopupThemeSelector->CloseUp();
  ShowLayouts(index);
}

// The layouts are loaded for any theme with two or more visible slides;
// they show only beside a list that is itself in a popup.
void TFrame_PopupThemeList::ShowLayouts(int Index) {
  ThxPresentationListSelector& list = *FPresentationListSelector;
  // List indexes start at 1 and presentations at 0: row 3 is presentation 2.
  ThxPresentation* theme = list.GetPresentations(Index - 1);
  if (!theme || theme->VisibleSlideCount() < 2) return;
  ThxSlide* current = nullptr;
  // A slide is passed as current only for the active theme's row; for other rows the layouts load
  // with none.
  if (Index == list.ActiveIndex() && !FSlideUID.empty()) current = theme->SlideList().FindSlideByUID(FSlideUID);
  // The layouts' thumbnails come from the theme list's builder.
  FFramePopupSlideList->SlideListSelector()->SetThumbnailBuilderOwner(list.ThumbnailBuilderOwner());
  FFramePopupSlideList->LoadFromPresentation(theme, current);
  ThxPopupContainer* popup = ThxPopupContainer::GetPopup(&list);
  if (!popup) return;
  TRect row = list.GetItemRect(Index);
  const TPoint origin = list.ClientOrigin();
  // The row is moved from client to screen coordinates: with the origin at (100, 200), a row from
  // (0, 20) to (180, 40) becomes (100, 220) to (280, 240).
  row = TRect(origin.X + row.Left, origin.Y + row.Top, origin.X + row.Right, origin.Y + row.Bottom);
  PopupFrameRect(popup, FFramePopupSlideList.get(), row, true, false, pcaSide);
  FFramePopupSlideList->DisconnectFromPresentation();
}

void TFrame_PopupThemeList::Click() {
  CloseUp();
  ThxPresentationListSelector& list = *FPresentationListSelector;
  if (!OnSelect || list.SelectedIndex() <= 0 || !list.PresentationList()) return;
  ThxSlide* slide = nullptr;
  {
    ThxPresentationList* themes = list.PresentationList();
    // The list stays locked while the theme and its slide are looked up, and is unlocked before
    // OnSelect runs, so the handler is not called under this lock.
    themes->Lock();
    if (ThxPresentation* theme = list.GetPresentations(list.SelectedIndex() - 1)) slide = PickedThemeSlide(*theme);
    themes->UnLock();
  }
  if (slide) OnSelect(this, slide);
}

void TFrame_PopupThemeList::MoreThemesHover() {
  // With the selection cleared, going back to the same row counts as a change in MouseMoveAt and
  // can bring its layouts up again.
  FPresentationListSelector->ClearSelection();
  CloseLayouts();
  if (FThemeLibraryShown || !FFramePopupThemeSelector) return;
  ThxPopupContainer* popup = ThxPopupContainer::GetPopup(FPresentationListSelector);
  if (!popup) return;
  // Hover events that arrive during PopupFrame return at the check above; without the flag each
  // could open the popup again.
  FThemeLibraryShown = true;
  TzvFramePlacement placement(*FFramePopupThemeSelector);
  // The stored size is loaded before the popup is shown and written back after the call returns,
  // so a size changed meanwhile is kept.
  GlobalOptions().LoadWinSize(kThemePopupWindow, placement);
  PopupFrame(popup, FFramePopupThemeSelector, FButtonMoreThemes, true, true, pcaSide);
  GlobalOptions().SaveWinSize(kThemePopupWindow, placement);
  FThemeLibraryShown = false;
}

void TFrame_PopupThemeList::SetFramePopupThemeSelector(TFrame_PopupThemeSelector* Value) {
  // A selector being replaced loses its handlers, or it would go on calling into this frame; the
  // destructor passes null for the same reason.
  if (FFramePopupThemeSelector) {
    FFramePopupThemeSelector->OnBeforeDrag = nullptr;
    FFramePopupThemeSelector->OnSelect = nullptr;
  }
  FFramePopupThemeSelector = Value;
  if (!Value) return;
  Value->OnBeforeDrag = [this](ThxComponent*) { CloseUp(); };
  Value->OnSelect = [this](ThxComponent*, ThxBaseSelector* Selector) {
    if (OnSelectThemeSelector) OnSelectThemeSelector(this, Selector);
    CloseUp();
  };
}

}  // namespace zv
