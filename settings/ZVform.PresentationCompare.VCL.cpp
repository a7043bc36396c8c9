#include "ZVform.PresentationCompare.VCL.h"

#include <QWidget>

#include "HX.Cursor.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "ZV.Options.h"
#include "ZV.Presentations.h"
#include "ZVctrl.SlideSelector.VCL.h"
#include "ZVframe.SlideViewSizer.VCL.h"

namespace zv {

namespace {

constexpr char16_t kWindowName[] = u"ScheduleCompare_Window";
constexpr char16_t kScheduleList[] = u"SlideSelector_CompareSchedule";
constexpr char16_t kResourceList[] = u"SlideSelector_CompareResource";
constexpr char16_t kLedgerView[] = u"Ledger View";

ThxButton* MakeButton(ThxPanel* Bar, const char16_t* Name, const char16_t* Caption, TModalResult Result,
                      TAlign Align) {
  ThxButton* button = MakeDialogButton(Bar, Name, Caption, 120, Align);
  button->SetModalResult(Result);
  return button;
}

ThxSlideSelector* MakeHalf(ThxPanel* Half, const char16_t* ListName, const char16_t* Heading, ThxLabel*& Label) {
  Label = new ThxLabel(Half);
  Label->SetParent(Half);
  Label->SetCaption(Heading);
  Label->SetAlign(alTop);
  auto* list = new ThxSlideSelector(Half);
  list->SetName(ListName);
  list->SetParent(Half);
  list->SetAlign(alClient);
  return list;
}

ThxPanel* MakePanel(ThxComponent* Owner, ThxWinControl* Parent, const char16_t* Name, TAlign Align) {
  auto* panel = new ThxPanel(Owner);
  panel->SetName(Name);
  panel->SetParent(Parent);
  panel->SetBevelOuter(bvNone);
  panel->SetAlign(Align);
  return panel;
}

// The icon of a list's view: the ledger view, else by its zoom.
std::u16string IconOfView(bool Ledger, int Zoom) {
  if (Ledger) return u"view_list";
  if (Zoom <= 33) return u"view_small";
  if (Zoom > 66) return u"view_large";
  return u"view_medium";
}

}  // namespace

ThxButton* MakeDialogButton(ThxPanel* Bar, const char16_t* Name, const char16_t* Caption, int Width, TAlign Align) {
  auto* button = new ThxButton(Bar);
  button->SetName(Name);
  button->SetParent(Bar);
  button->SetCaption(Caption);
  button->SetBounds(0, 6, Width, 25);
  button->SetAlign(Align);
  return button;
}

// ---- Placement

TRect TzvFormPlacement::GetNormalRect() const { return FForm.BoundsRect(); }
void TzvFormPlacement::SetNormalRect(const TRect& Rect) { FForm.SetBoundsRect(Rect); }
TRect TzvFormPlacement::GetBoundsRect() const { return FForm.BoundsRect(); }
void TzvFormPlacement::SetBoundsRect(const TRect& Rect) { FForm.SetBoundsRect(Rect); }
void TzvFormPlacement::BringToTop() { FForm.BringToFront(); }
double TzvFormPlacement::GetScaleFactor() const { return FForm.ScaledPercent(); }

// ---- The dialog

TForm_PresentationCompare::TForm_PresentationCompare(ThxComponent* AOwner)
    : TForm_Base(AOwner), TzvFormPlacement(static_cast<ThxForm&>(*this)) {
  SetName(u"Form_PresentationCompare");
  Widget()->setWindowTitle(QStringLiteral("Compare Schedule to Resource"));
  SetPosition(poMainFormCenter);
  SetBounds(0, 0, 900, 560);
  Panel_Buttons = MakePanel(this, Panel_Form, u"Panel_Buttons", alBottom);
  Panel_Buttons->SetHeight(37);
  Button_Cancel = MakeButton(Panel_Buttons, u"Button_Cancel", u"Cancel", mrCancel, alRight);
  Button_Cancel->SetDefault(true);
  Button_Cancel->SetCancel(true);
  Button_Skip = MakeButton(Panel_Buttons, u"Button_Skip", u"Skip", mrNo, alRight);
  Button_UseSchedule = MakeButton(Panel_Buttons, u"Button_UseSchedule", u"Use Schedule Item", mrYes, alLeft);
  // Placed under the resource half by PlaceButtons.
  Button_UseResource = MakeButton(Panel_Buttons, u"Button_UseResource", u"Use Resource Item", mrRetry, alNone);
  ToolButton_SelectorViewSizer = new ThxSpeedButton(Panel_Buttons);
  ToolButton_SelectorViewSizer->SetName(u"ToolButton_SelectorViewSizer");
  ToolButton_SelectorViewSizer->SetParent(Panel_Buttons);
  ToolButton_SelectorViewSizer->SetBounds(0, 6, 25, 25);
  ToolButton_SelectorViewSizer->SetAlign(alLeft);
  ToolButton_SelectorViewSizer->OnClick = [this](ThxComponent*) { ToolButton_SelectorViewSizerClick(); };

  auto* halves = MakePanel(this, Panel_Form, u"SplitterPanel_ScheduleAndResource", alClient);
  SplitterPanel_ScheduleAndResource = nullptr;
  SplitterItem_Schedule = MakePanel(this, halves, u"SplitterItem_Schedule", alLeft);
  SplitterItem_Schedule->SetWidth(450);
  SplitterItem_Resource = MakePanel(this, halves, u"SplitterItem_Resource", alClient);
  SlideSelector_CompareSchedule = MakeHalf(SplitterItem_Schedule, kScheduleList, u"Schedule", Label_Schedule);
  SlideSelector_CompareResource = MakeHalf(SplitterItem_Resource, kResourceList, u"Resource", Label_Resource);
  SlideSelector_CompareSchedule->OnSelChange = [this](ThxComponent*) {
    ScheduleListSlideChanged(SlideSelector_CompareSchedule->ItemIndex());
  };
  SlideSelector_CompareResource->OnSelChange = [this](ThxComponent*) {
    ResourceListSlideChanged(SlideSelector_CompareResource->ItemIndex());
  };
  OnShow = [this](ThxForm*) { FormShow(); };
  OnCloseQuery = [this](ThxForm*, bool&) { FormClose(); };
}

TForm_PresentationCompare::~TForm_PresentationCompare() = default;

void TForm_PresentationCompare::Init(ThxPresentation* Presentation1, ThxPresentation* Presentation2) {
  ThxScopedHourGlass hourglass;
  FPresentation1 = Presentation1;
  FPresentation2 = Presentation2;
  for (auto [list, presentation] : {std::pair{SlideSelector_CompareSchedule, Presentation1},
                                    std::pair{SlideSelector_CompareResource, Presentation2}}) {
    if (!presentation) continue;
    list->SetTargetSize(presentation->OutputSize());
    list->HandleNeeded();
    list->LoadFromPresentation(presentation, nullptr, false);
  }
  LoadListSettings(*SlideSelector_CompareSchedule, kScheduleList, false);
  LoadListSettings(*SlideSelector_CompareResource, kResourceList, true);
}

void TForm_PresentationCompare::LoadListSettings(ThxSlideSelector& List, const std::u16string&, bool Resource) {
  ThxPresentation* presentation = Resource ? FPresentation2 : FPresentation1;
  bool ledger = false;
  GlobalOptions().LoadSelectorSettings(List, ledger, presentation ? presentation->PresentationType() : ptNone);
  (Resource ? FResourceLedger : FScheduleLedger) = ledger;
  ApplyView(Resource);
}

void TForm_PresentationCompare::SaveListSettings(ThxSlideSelector& List, const std::u16string&, bool Resource) {
  ThxPresentation* presentation = Resource ? FPresentation2 : FPresentation1;
  GlobalOptions().SaveSelectorSettings(List, Resource ? FResourceLedger : FScheduleLedger,
                                       presentation ? presentation->PresentationType() : ptNone);
}

void TForm_PresentationCompare::ApplyView(bool Resource) {
  ThxSlideSelector* list = Resource ? SlideSelector_CompareResource : SlideSelector_CompareSchedule;
  FViewIcon = IconOfView(Resource ? FResourceLedger : FScheduleLedger, list->UserZoom());
}

void TForm_PresentationCompare::SetZoomBoth(int Zoom, bool Ledger) {
  FScheduleLedger = FResourceLedger = Ledger;
  for (ThxSlideSelector* list : {SlideSelector_CompareSchedule, SlideSelector_CompareResource}) {
    if (!Ledger) list->SetUserZoom(Zoom);
    list->Invalidate();
  }
  ApplyView(true);
  ApplyView(false);
}

void TForm_PresentationCompare::ToolButton_SelectorViewSizerClick() {
  // The next view follows from the icon shown now.
  if (FViewIcon == u"view_large")
    SetZoomBoth(50, false);
  else if (FViewIcon == u"view_medium")
    SetZoomBoth(0, false);
  else if (FViewIcon == u"view_small")
    SetZoomBoth(0, true);
  else
    SetZoomBoth(100, false);
  SaveListSettings(*SlideSelector_CompareSchedule, kScheduleList, false);
  SaveListSettings(*SlideSelector_CompareResource, kResourceList, true);
}

TFrame_SlideViewSizer* TForm_PresentationCompare::OpenViewSizer() {
  FViewSizer = std::make_unique<TFrame_SlideViewSizer>(this);
  FViewSizer->SetExtraItem(kLedgerView);
  FViewSizer->SetPosition(FScheduleLedger ? -1 : SlideSelector_CompareSchedule->UserZoom());
  FViewSizer->SetShowCheckOption(true);
  FViewSizer->SetCheckBoxSelected(SlideSelector_CompareSchedule->ShowText());
  FViewSizer->OnChange = [this](ThxComponent*) {
    ViewSizerChange(FViewSizer->Position(), FViewSizer->GetCheckBoxSelected());
  };
  return FViewSizer.get();
}

void TForm_PresentationCompare::ViewSizerChange(int Position, bool ShowText) {
  if (Position != -1) {
    for (ThxSlideSelector* list : {SlideSelector_CompareSchedule, SlideSelector_CompareResource})
      list->SetShowText(ShowText);
    SetZoomBoth(Position, false);
  } else {
    SetZoomBoth(0, true);
  }
}

void TForm_PresentationCompare::ViewSizerClosed() {
  SaveListSettings(*SlideSelector_CompareSchedule, kScheduleList, false);
  SaveListSettings(*SlideSelector_CompareResource, kResourceList, true);
}

// ---- Following slides

bool TForm_PresentationCompare::MoveTo(ThxSlideSelector& List, ThxPresentation* Presentation, int SlideNum) {
  // A number past the other version's last slide leaves that list where it is.
  if (!Presentation || SlideNum < 1 || SlideNum > Presentation->SlideList().Count()) return false;
  if (List.ItemIndex() != SlideNum) List.SetSelectedIndex(SlideNum);
  return true;
}

void TForm_PresentationCompare::ScheduleListSlideChanged(int SlideNum) {
  if (FFollowing) return;
  FFollowing = true;
  MoveTo(*SlideSelector_CompareResource, FPresentation2, SlideNum);
  FFollowing = false;
}

void TForm_PresentationCompare::ResourceListSlideChanged(int) {
  // Moving in the resource half moves only the resource half.
}

int TForm_PresentationCompare::ScheduleSlide() const { return SlideSelector_CompareSchedule->ItemIndex(); }
int TForm_PresentationCompare::ResourceSlide() const { return SlideSelector_CompareResource->ItemIndex(); }

// ---- Placing and remembering

void TForm_PresentationCompare::PlaceButtons() {
  Button_UseResource->SetLeft(Button_UseSchedule->Left() + SplitterItem_Schedule->Width());
  Button_UseResource->SetTop(Button_UseSchedule->Top());
}

void TForm_PresentationCompare::FormShow() {
  GlobalOptions().LoadWinPos(kWindowName, *this, false);
  PlaceButtons();
}

void TForm_PresentationCompare::FormClose() { GlobalOptions().SaveWinPos(kWindowName, *this); }

}  // namespace zv
