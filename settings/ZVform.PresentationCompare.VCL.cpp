/*
 * Builds two mirrored halves and keeps the slide list, outline and preview of each on the same
 * slide, with the resource half following the schedule half but not the reverse. Init fills the
 * halves and then applies the remembered view of each. User moves arrive through the list and
 * outline handlers, preview moves through a call queued to the main thread; FFollowing, shared by
 * them all, stops the moves they cause from being followed in turn. Window position and inner
 * splitters are loaded on show and saved on the close query, and the answer is the modal result of
 * the clicked button.
 */
#include "ZVform.PresentationCompare.VCL.h"

#include <QWidget>

#include "HX.Cursor.h"
#include "HX.Thread.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.SplitterPanel.VCL.h"
#include "ZV.SplitterSizes.h"
#include "ZV.Options.h"
#include "ZV.Presentations.h"
#include "ZV.ShowControllerPainting.h"
#include "ZVctrl.OutlineEdit.VCL.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "ZVctrl.SlideSelector.VCL.h"
#include "ZVframe.OutlineView.VCL.h"
#include "ZVframe.PresentationPreview.VCL.h"
#include "ZVframe.SlideViewSizer.VCL.h"

namespace zv {

namespace {

// FormShow reads and FormClose writes the window position under this one name, so a changed name
// loses the positions already remembered.
constexpr char16_t kWindowName[] = u"ScheduleCompare_Window";
constexpr char16_t kScheduleList[] = u"SlideSelector_CompareSchedule";
constexpr char16_t kResourceList[] = u"SlideSelector_CompareResource";
constexpr char16_t kLedgerView[] = u"Ledger View";

// The result sits on the button itself, which is why the four answer buttons have no OnClick
// handler in the constructor.
ThxButton* MakeButton(ThxPanel* Bar, const char16_t* Name, const char16_t* Caption, TModalResult Result,
                      TAlign Align) {
  ThxButton* button = MakeDialogButton(Bar, Name, Caption, 120, Align);
  button->SetModalResult(Result);
  return button;
}

ThxLabel* MakeHeading(ThxWinControl* Parent, const char16_t* Heading) {
  auto* label = new ThxLabel(Parent);
  label->SetParent(Parent);
  label->SetCaption(Heading);
  label->SetAlign(alTop);
  return label;
}

// One half: its heading over a splitter of the list part (slide list and
// outline, one shown at a time) and the preview part.
struct THalf {
  ThxSplitterPanel* Splitter;
  ThxLabel* Heading;
  ThxLabel* PreviewHeading;
  ThxSlideSelector* List;
  TFrame_OutlineView* Outline;
  TFrame_PresentationPreview* Preview;
};

// List and outline both fill the same splitter part, so the outline starts hidden; from then on
// ApplyView decides which of the two is visible.
THalf MakeHalf(ThxSplitterItem* Half, const char16_t* SplitterName, const char16_t* ListName,
               const char16_t* OutlineName, const char16_t* PreviewName, const char16_t* Heading,
               const char16_t* PreviewHeading) {
  THalf half{};
  half.Heading = MakeHeading(Half, Heading);
  half.Splitter = NewSplitterPanel(Half, SplitterName, slVertical, u"SplitterItem_List", u"SplitterItem_Preview");
  ThxSplitterItem* listPart = half.Splitter->Panel1();
  half.List = new ThxSlideSelector(listPart);
  half.List->SetName(ListName);
  half.List->SetParent(listPart);
  half.List->SetAlign(alClient);
  half.Outline = new TFrame_OutlineView(listPart);
  half.Outline->SetName(OutlineName);
  half.Outline->SetParent(listPart);
  half.Outline->SetAlign(alClient);
  half.Outline->SetVisible(false);
  ThxSplitterItem* previewPart = half.Splitter->Panel2();
  half.PreviewHeading = MakeHeading(previewPart, PreviewHeading);
  half.Preview = new TFrame_PresentationPreview(previewPart);
  half.Preview->SetName(PreviewName);
  half.Preview->SetParent(previewPart);
  half.Preview->SetAlign(alClient);
  return half;
}

ThxPanel* MakePanel(ThxComponent* Owner, ThxWinControl* Parent, const char16_t* Name, TAlign Align) {
  auto* panel = new ThxPanel(Owner);
  panel->SetName(Name);
  panel->SetParent(Parent);
  panel->SetBevelOuter(bvNone);
  panel->SetAlign(Align);
  return panel;
}

}  // namespace

// With alNone the button stays at the left edge until the caller moves it, as PlaceButtons does
// for Button_UseResource. In a bar 37 high, top 6 and height 25 leave 6 below as well.
ThxButton* MakeDialogButton(ThxPanel* Bar, const char16_t* Name, const char16_t* Caption, int Width, TAlign Align) {
  auto* button = new ThxButton(Bar);
  button->SetName(Name);
  button->SetParent(Bar);
  button->SetCaption(Caption);
  button->SetBounds(0, 6, Width, 25);
  button->SetAlign(Align);
  return button;
}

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
  // The default role goes to Cancel as well, so neither version is the preselected answer.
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

  SplitterPanel_ScheduleAndResource = NewSplitterPanel(Panel_Form, u"SplitterPanel_ScheduleAndResource", slHorizontal,
                                                   u"SplitterItem_Schedule", u"SplitterItem_Resource");
  SplitterPanel_ScheduleAndResource->SetPercent(0.5f);
  SplitterItem_Schedule = SplitterPanel_ScheduleAndResource->Panel1();
  SplitterItem_Resource = SplitterPanel_ScheduleAndResource->Panel2();
  // The resource half changes size whenever the outer splitter moves or the window is resized, and
  // the button below has to move along. PlaceButtons uses both "Use" buttons and
  // SplitterItem_Schedule, so these must be assigned before this handler.
  SplitterItem_Resource->OnResize = [this](ThxControl*) { PlaceButtons(); };
  // The THalf values are only carriers: their pointers are copied into the members below, and the
  // handlers go through the members because the locals end with the constructor.
  const THalf schedule = MakeHalf(SplitterItem_Schedule, u"SplitterPanel_CompareSchedule", kScheduleList,
                                  u"Frame_ScheduleOutlineView", u"Frame_SchedulePreview", u"Schedule",
                                  u"Schedule Preview");
  const THalf resource = MakeHalf(SplitterItem_Resource, u"SplitterPanel_CompareResource", kResourceList,
                                  u"Frame_ResourceOutlineView", u"Frame_ResourcePreview", u"Resource",
                                  u"Resource Preview");
  SplitterPanel_CompareSchedule = schedule.Splitter;
  SplitterPanel_CompareResource = resource.Splitter;
  Label_Schedule = schedule.Heading;
  Label_Resource = resource.Heading;
  Label_SchedulePreview = schedule.PreviewHeading;
  Label_ResourcePreview = resource.PreviewHeading;
  SlideSelector_CompareSchedule = schedule.List;
  SlideSelector_CompareResource = resource.List;
  Frame_ScheduleOutlineView = schedule.Outline;
  Frame_ResourceOutlineView = resource.Outline;
  Frame_SchedulePreview = schedule.Preview;
  Frame_ResourcePreview = resource.Preview;
  // The outline editors report a 0-based index and the lists a 1-based number, hence separate
  // handlers for the two kinds of control.
  Frame_ScheduleOutlineView->OutlineEdit->OnActiveSlideChange = [this](ThxComponent*) {
    ThxOutlineEdit* edit = Frame_ScheduleOutlineView->OutlineEdit;
    if (edit->Focused()) ScheduleOutlineSlideChanged(edit->ActiveSlideIndex());
  };
  Frame_ResourceOutlineView->OutlineEdit->OnActiveSlideChange = [this](ThxComponent*) {
    ThxOutlineEdit* edit = Frame_ResourceOutlineView->OutlineEdit;
    if (edit->Focused()) ResourceOutlineSlideChanged(edit->ActiveSlideIndex());
  };
  // A list or outline leads only while the user works in it: the moves the
  // dialog makes itself come without the focus.
  SlideSelector_CompareSchedule->OnSelChange = [this](ThxComponent*) {
    if (SlideSelector_CompareSchedule->Focused()) ScheduleListSlideChanged(SlideSelector_CompareSchedule->ItemIndex());
  };
  SlideSelector_CompareResource->OnSelChange = [this](ThxComponent*) {
    if (SlideSelector_CompareResource->Focused()) ResourceListSlideChanged(SlideSelector_CompareResource->ItemIndex());
  };
  OnShow = [this](ThxForm*) { FormShow(); };
  // The flag that could refuse the close is left alone; the query only serves as the moment to
  // save position and splitters.
  OnCloseQuery = [this](ThxForm*, bool&) { FormClose(); };
}

TForm_PresentationCompare::~TForm_PresentationCompare() {
  // A preview report still queued finds the dialog gone, and the previews'
  // controllers (freed later with the controls) report to nobody.
  *FAlive = false;
  // The handlers set in Init capture this, so they are taken off while the previews still exist. A
  // preview without a presentation window had no handler set.
  for (TFrame_PresentationPreview* preview : {Frame_SchedulePreview, Frame_ResourcePreview})
    if (ThxPresentationWin* win = preview->PresentationWin()) win->ShowController()->OnSlideChange = nullptr;
}

// Either presentation may be null: that half then stays empty, and its view settings are loaded
// for ptNone.
void TForm_PresentationCompare::Init(ThxPresentation* Presentation1, ThxPresentation* Presentation2) {
  ThxScopedHourGlass hourglass;
  // Stored before anything is loaded, because LoadListSettings and the Move methods find the
  // presentation of a half through these members.
  FPresentation1 = Presentation1;
  FPresentation2 = Presentation2;
  for (auto [list, presentation] : {std::pair{SlideSelector_CompareSchedule, Presentation1},
                                    std::pair{SlideSelector_CompareResource, Presentation2}}) {
    if (!presentation) continue;
    list->SetTargetSize(presentation->OutputSize());
    list->HandleNeeded();
    list->LoadFromPresentation(presentation, nullptr, false);
  }
  for (auto [outline, presentation] : {std::pair{Frame_ScheduleOutlineView, Presentation1},
                                       std::pair{Frame_ResourceOutlineView, Presentation2}}) {
    // Selector mode is set even without a presentation, so an empty outline behaves like a filled
    // one.
    outline->SetSelectorMode(true);
    if (presentation) outline->OutlineEdit->UpdatePresentation(presentation, false);
  }
  for (auto [preview, presentation] : {std::pair{Frame_SchedulePreview, Presentation1},
                                       std::pair{Frame_ResourcePreview, Presentation2}}) {
    if (!presentation) continue;
    preview->SetOutputSize(presentation->OutputSize());
    preview->SetPreviewType(presentation->PresentationType());
    preview->SetFullPlayer(true);
    // The window has to be requested before PresentationWin is asked for it; the handler is then
    // in place before the presentation is loaded.
    preview->WantPresentationWin();
    if (ThxPresentationWin* win = preview->PresentationWin()) {
      // Worked out here and captured by value, since the loop variable is gone by the time the
      // controller reports.
      const bool resource = preview == Frame_ResourcePreview;
      win->ShowController()->OnSlideChange = [this, resource](ThxShowController&) { PreviewSlideChanged(resource); };
    }
    preview->LoadPresentation(presentation);
    preview->SetReady(true);
  }
  // Comes after the lists are loaded. Each call ends in ApplyView, which overwrites FViewIcon, so
  // after Init the icon describes the resource half.
  LoadListSettings(*SlideSelector_CompareSchedule, kScheduleList, false);
  LoadListSettings(*SlideSelector_CompareResource, kResourceList, true);
}

// The ledger choice comes back through the reference argument and starts as false, so the slide
// list is the view when the options leave it untouched. The flag is stored before ApplyView, which
// reads it.
void TForm_PresentationCompare::LoadListSettings(ThxSlideSelector& List, const std::u16string&, bool Resource) {
  ThxPresentation* presentation = Resource ? FPresentation2 : FPresentation1;
  bool ledger = false;
  GlobalOptions().LoadSelectorSettings(List, ledger, presentation ? presentation->PresentationType() : ptNone);
  (Resource ? FResourceLedger : FScheduleLedger) = ledger;
  ApplyView(Resource);
}

// The counterpart of LoadListSettings: it picks the same presentation type, so the settings are
// found again for the next presentation of that type.
void TForm_PresentationCompare::SaveListSettings(ThxSlideSelector& List, const std::u16string&, bool Resource) {
  ThxPresentation* presentation = Resource ? FPresentation2 : FPresentation1;
  GlobalOptions().SaveSelectorSettings(List, Resource ? FResourceLedger : FScheduleLedger,
                                       presentation ? presentation->PresentationType() : ptNone);
}

// Brings one half in line with its ledger flag: exactly one of list and outline is visible, and
// the preview is given that one as its focused control. Callers must set the flag and the zoom
// first, because the icon is worked out from both.
void TForm_PresentationCompare::ApplyView(bool Resource) {
  ThxSlideSelector* list = Resource ? SlideSelector_CompareResource : SlideSelector_CompareSchedule;
  TFrame_OutlineView* outline = Resource ? Frame_ResourceOutlineView : Frame_ScheduleOutlineView;
  TFrame_PresentationPreview* preview = Resource ? Frame_ResourcePreview : Frame_SchedulePreview;
  const bool ledger = Resource ? FResourceLedger : FScheduleLedger;
  outline->SetVisible(ledger);
  list->SetVisible(!ledger);
  if (ledger) {
    outline->BringToFront();
    preview->SetFocusedControl(outline->OutlineEdit);
  } else {
    list->BringToFront();
    preview->SetFocusedControl(list);
  }
  FViewIcon = SlideListViewIcon(ledger, list->UserZoom());
}

// With Ledger true the Zoom argument is ignored and the lists keep their zoom, so the 0 passed
// along with it has no effect.
void TForm_PresentationCompare::SetZoomBoth(int Zoom, bool Ledger) {
  FScheduleLedger = FResourceLedger = Ledger;
  for (ThxSlideSelector* list : {SlideSelector_CompareSchedule, SlideSelector_CompareResource}) {
    if (!Ledger) list->SetUserZoom(Zoom);
    list->Invalidate();
  }
  // The schedule half comes last, so its zoom decides the icon; both halves have the same view by
  // then.
  ApplyView(true);
  ApplyView(false);
}

// Steps through zoom 100, 50, 0 and the ledger view. For example, a click at view_medium sets both
// lists to zoom 0, and a click at view_small turns on both outlines without touching the zoom. Any
// icon not named here, which includes that of the ledger view, leads back to zoom 100.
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
  // A click is a finished choice and is saved at once, whereas changes in the drop-down are saved
  // together in ViewSizerClosed.
  SaveListSettings(*SlideSelector_CompareSchedule, kScheduleList, false);
  SaveListSettings(*SlideSelector_CompareResource, kResourceList, true);
}

// The dialog keeps the frame in FViewSizer, so the returned pointer is valid until the next call,
// which replaces the frame, or until the dialog is freed.
TFrame_SlideViewSizer* TForm_PresentationCompare::OpenViewSizer() {
  FViewSizer = std::make_unique<TFrame_SlideViewSizer>(this);
  FViewSizer->SetExtraItem(kLedgerView);
  // The position is the zoom of the schedule list, or -1 for the ledger view, the same coding
  // ViewSizerChange takes. Position and check box are set before OnChange is assigned, so filling
  // them in does not count as a change by the user.
  FViewSizer->SetPosition(FScheduleLedger ? -1 : SlideSelector_CompareSchedule->UserZoom());
  FViewSizer->SetShowCheckOption(true);
  FViewSizer->SetCheckBoxSelected(SlideSelector_CompareSchedule->ShowText());
  FViewSizer->OnChange = [this](ThxComponent*) {
    ViewSizerChange(FViewSizer->Position(), FViewSizer->GetCheckBoxSelected());
  };
  return FViewSizer.get();
}

// In the ledger view the lists are hidden and ShowText is not applied; they keep their earlier
// setting.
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
  // ItemIndex counts from 1 here. Selecting only on a difference avoids a needless change event,
  // and a list already on the slide still answers true. With 5 slides, 5 is accepted while 0 and 6
  // are refused above.
  if (List.ItemIndex() != SlideNum) List.SetSelectedIndex(SlideNum);
  return true;
}

// Takes a 1-based number like the other Move methods and converts it for the editor: slide 3
// becomes index 2. The bounds are checked against the dialog's presentation, not against the
// editor's contents.
void TForm_PresentationCompare::MoveOutline(TFrame_OutlineView& Outline, ThxPresentation* Presentation,
                                            int SlideNum) {
  if (!Presentation || SlideNum < 1 || SlideNum > Presentation->SlideList().Count()) return;
  ThxOutlineEdit& edit = *Outline.OutlineEdit;
  if (edit.ActiveSlideIndex() != SlideNum - 1) edit.SetActiveSlideIndex(SlideNum - 1);
}

void TForm_PresentationCompare::MovePreview(TFrame_PresentationPreview& Preview, int SlideNum) {
  // The preview shows its own copy: its count bounds the move, and past it
  // the preview stays on the slide it shows.
  ThxPresentation* shown = Preview.CurrentPresentation();
  if (!shown || SlideNum < 1 || SlideNum > shown->SlideList().Count()) return;
  ThxSlide* slide = shown->SlideList().Items(SlideNum - 1);
  // Slides are compared as objects of the preview's own copy; a slide taken from the caller's
  // presentation would never match.
  if (Preview.CurrentSlide() != slide) Preview.SetCurrentSlide(slide);
}

// Leaves FFollowing to its callers, which must have set it, because each move here can raise the
// change event of the control it moves.
void TForm_PresentationCompare::ResourceFollows(int SlideNum) {
  MovePreview(*Frame_ResourcePreview, SlideNum);
  MoveOutline(*Frame_ResourceOutlineView, FPresentation2, SlideNum);
  MoveTo(*SlideSelector_CompareResource, FPresentation2, SlideNum);
}

// The list is the source and is not moved itself. If the schedule has 8 slides and the resource 5,
// choosing slide 7 moves the schedule preview and outline to 7 and leaves the whole resource half
// where it was.
void TForm_PresentationCompare::ScheduleListSlideChanged(int SlideNum) {
  // A change event raised by one of the moves below ends here instead of starting another round.
  // The flag has to be cleared at the end, or no later move would be followed.
  if (FFollowing) return;
  FFollowing = true;
  MovePreview(*Frame_SchedulePreview, SlideNum);
  MoveOutline(*Frame_ScheduleOutlineView, FPresentation1, SlideNum);
  ResourceFollows(SlideNum);
  FFollowing = false;
}

// The outline leads here, so the list is moved in its place. An index of -1 becomes slide 0, which
// every Move method refuses.
void TForm_PresentationCompare::ScheduleOutlineSlideChanged(int SlideIndex) {
  if (FFollowing) return;
  FFollowing = true;
  MovePreview(*Frame_SchedulePreview, SlideIndex + 1);
  MoveTo(*SlideSelector_CompareSchedule, FPresentation1, SlideIndex + 1);
  ResourceFollows(SlideIndex + 1);
  FFollowing = false;
}

void TForm_PresentationCompare::ResourceListSlideChanged(int SlideNum) {
  // Moving in the resource half moves only the resource half.
  if (FFollowing) return;
  FFollowing = true;
  MovePreview(*Frame_ResourcePreview, SlideNum);
  MoveOutline(*Frame_ResourceOutlineView, FPresentation2, SlideNum);
  FFollowing = false;
}

// As in ResourceListSlideChanged, the schedule half is left alone.
void TForm_PresentationCompare::ResourceOutlineSlideChanged(int SlideIndex) {
  if (FFollowing) return;
  FFollowing = true;
  MovePreview(*Frame_ResourcePreview, SlideIndex + 1);
  MoveTo(*SlideSelector_CompareResource, FPresentation2, SlideIndex + 1);
  FFollowing = false;
}

void TForm_PresentationCompare::PreviewSlideChanged(bool Resource) {
  // The show controller may report from its own thread: the dialog's
  // controls and the preview's slide are read only on the main thread, and
  // only while the dialog lives.
  std::weak_ptr<bool> alive = FAlive;
  // The closure carries a weak pointer of its own, since reading FAlive through this would touch a
  // freed dialog if the report ran late.
  ThxThread::Queue(nullptr, [this, alive, Resource] {
    std::shared_ptr<bool> living = alive.lock();
    // The order matters: FFollowing belongs to the dialog and may be read only after the first two
    // tests. The pointer is empty once the dialog's members are gone, and the flag is false from
    // the start of its destructor.
    if (!living || !*living || FFollowing) return;
    // The slide is asked for when the report runs, not when it was queued, so after several quick
    // changes the late reports all lead to the slide shown last.
    const int SlideNum = PreviewSlide(Resource);
    if (SlideNum < 1) return;
    FFollowing = true;
    if (Resource) {
      MoveOutline(*Frame_ResourceOutlineView, FPresentation2, SlideNum);
      MoveTo(*SlideSelector_CompareResource, FPresentation2, SlideNum);
    } else {
      MoveOutline(*Frame_ScheduleOutlineView, FPresentation1, SlideNum);
      MoveTo(*SlideSelector_CompareSchedule, FPresentation1, SlideNum);
      // Only the schedule preview takes the other half along, as its list and outline do.
      ResourceFollows(SlideNum);
    }
    FFollowing = false;
  });
}

// The index is looked up in the preview's own copy and raised by one, so the first slide gives 1.
// PreviewSlideChanged drops a report for which this gives 0.
int TForm_PresentationCompare::PreviewSlide(bool Resource) const {
  const TFrame_PresentationPreview* preview = Resource ? Frame_ResourcePreview : Frame_SchedulePreview;
  ThxPresentation* shown = preview->CurrentPresentation();
  ThxSlide* slide = preview->CurrentSlide();
  return shown && slide ? shown->SlideList().IndexOf(slide) + 1 : 0;
}

int TForm_PresentationCompare::ScheduleSlide() const { return SlideSelector_CompareSchedule->ItemIndex(); }
int TForm_PresentationCompare::ResourceSlide() const { return SlideSelector_CompareResource->ItemIndex(); }

// ---- Placing and remembering

int TForm_PresentationCompare::ScheduleHalfWidth() const { return SplitterItem_Schedule->Width(); }

// Both buttons share one bar, so stepping over the width of the schedule half puts this one as far
// into the resource half as the other is into its own. With Button_UseSchedule at 8 and a half 440
// wide, it lands at 448.
void TForm_PresentationCompare::PlaceButtons() {
  Button_UseResource->SetLeft(Button_UseSchedule->Left() + ScheduleHalfWidth());
  Button_UseResource->SetTop(Button_UseSchedule->Top());
}

// Resource counts only when Inner is true; for the outer splitter it is ignored. The value is a
// fraction, 0.5 for two equal panes.
double TForm_PresentationCompare::SplitterPercent(bool Inner, bool Resource) const {
  const ThxSplitterPanel* splitter = !Inner ? SplitterPanel_ScheduleAndResource
                                     : Resource ? SplitterPanel_CompareResource
                                                : SplitterPanel_CompareSchedule;
  return splitter->Percent();
}

// The share is narrowed to float, so SplitterPercent can return a slightly different value than
// the one passed in.
void TForm_PresentationCompare::SetSplitterPercent(bool Inner, bool Resource, double Percent) {
  ThxSplitterPanel* splitter = !Inner ? SplitterPanel_ScheduleAndResource
                               : Resource ? SplitterPanel_CompareResource
                                          : SplitterPanel_CompareSchedule;
  splitter->SetPercent(float(Percent));
}

// Handles the two inner splitters and not the outer one; SaveSplitters covers the same pair, and
// the two must stay matched.
void TForm_PresentationCompare::LoadSplitters() {
  for (ThxSplitterPanel* splitter : {SplitterPanel_CompareSchedule, SplitterPanel_CompareResource}) {
    ThxSplitterSizes sizes(*splitter);
    GlobalOptions().LoadSplitterSize(sizes, -1);
  }
}

void TForm_PresentationCompare::SaveSplitters() {
  for (ThxSplitterPanel* splitter : {SplitterPanel_CompareSchedule, SplitterPanel_CompareResource})
    GlobalOptions().SaveSplitterSize(ThxSplitterSizes(*splitter));
}

// The window position is restored before the splitters, so these are set in a window that already
// has its final size. If that changes the width of the resource half, its OnResize places the
// button again.
void TForm_PresentationCompare::FormShow() {
  PlaceButtons();
  GlobalOptions().LoadWinPos(kWindowName, *this, false);
  LoadSplitters();
}

// Runs from the close query, while the window and its splitters still have their last sizes, and
// saves whichever answer was given, Cancel included.
void TForm_PresentationCompare::FormClose() {
  GlobalOptions().SaveWinPos(kWindowName, *this);
  SaveSplitters();
}

}  // namespace zv
