/*
 * Shows presentations in a small window that keeps the output's proportions, with either a full
 * player bar or a compact one that appears under the mouse. CreateWnd queues InitPreview, which
 * makes the presentation window; until then Controller answers null and the loading methods do
 * nothing. A load puts a presentation into the controller's list and passes it to TakePreview,
 * which records the kind of content, merges it while composing, and ends in ShowInPreview. Mouse
 * messages and a short timer drive the compact bar and end the drag highlight.
 */
#include "ZVframe.PresentationPreview.VCL.h"

#include <QCursor>
#include <QTimer>
#include <QWidget>
#include <algorithm>

#include "HX.Colors.h"
#include "HX.DPIHelper.VCL.h"
#include "HX.Messages.h"
#include "HX.SysUtils.h"
#include "HX.ThemeColors.VCL.h"
#include "HX.ThemeColors.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "Platform.MainThread.h"
#include "ZV.FileMgr.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.ShowControllerPainting.h"
#include "ZVctrl.PresentationSelector.VCL.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "ZVctrl.SongSelector.VCL.h"
#include "ZVframe.VideoControls.VCL.h"
#include "ZVframe.VideoControlsMini.VCL.h"

namespace zv {

namespace {

constexpr TColor kBlack = 0;
constexpr TColor kWindowText = 0x80000000u | 8;  // clWindowText

// The panel fills its parent before it is aligned; one made with alNone keeps that size until code
// lays it out.
ThxPanel* MakePanel(ThxComponent* Owner, ThxWinControl* Parent, const char16_t* Name, TAlign Align,
                    TColor Color) {
  auto* panel = new ThxPanel(Owner);
  panel->SetName(Name);
  panel->SetParent(Parent);
  panel->SetBevelOuter(bvNone);
  panel->SetColor(Color);
  panel->SetBounds(0, 0, Parent->Width(), Parent->Height());
  panel->SetAlign(Align);
  return panel;
}

// The active theme's colour, Fallback without a theme.
TColor ActiveThemeColor(TAlphaColor ThxThemeColorItem::*Member, TColor Fallback) {
  ThxThemeColorItem* item = ThemeColors().ActiveColorItem();
  return item ? AlphaColorToColorOrNone(item->*Member) : Fallback;
}

// A selector's selected row when the index lies within its items, else 0.
int64_t SelectedRow(ThxBaseSelector* Selector) {
  if (!Selector || !Selector->DataSource()) return 0;
  // Selector indexes count from 1: with five items 1 to 5 are accepted, while 0 and 6 answer 0.
  // The callers take row 0 as nothing to load.
  const int index = Selector->SelectedIndex();
  if (index < 1 || index > Selector->Count()) return 0;
  return Selector->DataSource()->GetRowID(index);
}

}  // namespace

// The theme kinds share one bit. A type without a case, such as ptDVD, gives 0, so composing it
// neither adds nor replaces a recorded part.
ThxComposedTypes ComposedTypeOf(ThxPresentationType Type) {
  switch (Type) {
    case ptTheme:
    case ptPresentationTheme:
    case ptSongTheme:
    case ptScriptureTheme:
    case ptFoldBack:
      return ComposedBit(ThxComposedType::ctTheme);
    case ptVideo:
      return ComposedBit(ThxComposedType::ctVideo);
    case ptImage:
      return ComposedBit(ThxComposedType::ctImage);
    case ptFeed:
      return ComposedBit(ThxComposedType::ctFeed);
    case ptAudio:
      return ComposedBit(ThxComposedType::ctAudio);
    case ptSong:
    case ptScripture:
      return ComposedBit(ThxComposedType::ctMain);
    default:
      return 0;
  }
}

TFrame_PresentationPreview::TFrame_PresentationPreview(ThxComponent* AOwner)
    : TFrame_Base(AOwner), Timer_MouseLeave(std::make_unique<QTimer>()) {
  SetName(u"Frame_PresentationPreview");
  SetBounds(0, 0, 400, 300);
  Panel_Main = MakePanel(this, this, u"Panel_Main", alClient, Color());
  Panel_Main->SetParentColor(true);
  Panel_Main->SetVisible(false);
  Panel_PreviewArea = MakePanel(this, Panel_Main, u"Panel_PreviewArea", alClient, Color());
  Panel_PreviewArea->SetParentColor(true);
  Panel_PreviewArea->Margins().SetBounds(kPreviewMargin, kPreviewMargin, kPreviewMargin, kPreviewMargin);
  Panel_PreviewArea->SetAlignWithMargins(true);
  Panel_PreviewArea->OnResize = [this](ThxControl*) { LayoutPreview(); };
  // Not aligned, because LayoutPreview computes its bounds from the output's proportions.
  Panel_Output = MakePanel(this, Panel_PreviewArea, u"Panel_Output", alNone, kBlack);
  Panel_Empty = MakePanel(this, Panel_Output, u"Panel_Empty", alClient, kBlack);
  // Shares its place with Panel_Empty; TakePreview shows one of the two and hides the other.
  Panel_Preview = MakePanel(this, Panel_Output, u"Panel_Preview", alClient, kBlack);
  Panel_Preview->SetVisible(false);

  MakePreviewTitle(this, Panel_PreviewArea, Panel_Title, Label_Title);
  Frame_VideoControls = new TFrame_VideoControls(this);
  Frame_VideoControls->SetParent(Panel_PreviewArea);
  Frame_VideoControls->SetAlign(alNone);
  Frame_VideoControls->SetVisible(false);
  Frame_VideoControls->OnTypeChange = [this] { LayoutPreview(); };

  Panel_PlayerControls = MakePanel(this, this, u"Panel_PlayerControls", alNone, Color());
  // Height 0 is the hidden state of the compact bar. The panel is a sibling of Panel_Main, so it
  // can lie over the preview without taking space from it.
  Panel_PlayerControls->SetHeight(0);
  Frame_VideoControlsMini = new TFrame_VideoControlsMini(this);
  Frame_VideoControlsMini->SetParent(Panel_PlayerControls);
  Frame_VideoControlsMini->SetAlign(alTop);

  Timer_MouseLeave->setInterval(10);
  // The lambda holds this frame; that works because the frame owns the timer and the destructor
  // stops it.
  QObject::connect(Timer_MouseLeave.get(), &QTimer::timeout, [this] { CheckMouseLeave(); });
  ApplyPlayerMode();
}

// Everything that could call back goes before the window: the timer, the queued InitPreview, and
// OnTypeChange, which would otherwise start a layout while the bars let go of the window.
TFrame_PresentationPreview::~TFrame_PresentationPreview() {
  Destroying();
  Timer_MouseLeave->stop();
  platform::RemoveQueuedProcs(this);
  Frame_VideoControls->OnTypeChange = nullptr;
  FreePresentationWin();
}

void TFrame_PresentationPreview::Loaded() {
  TFrame_Base::Loaded();
  FScaledPercent = GetControlScaledPercent(this);
}

void TFrame_PresentationPreview::FreePresentationWin() {
  if (!FPresentationWin) return;
  // Both bars let go first: neither may reach the controller being freed.
  Frame_VideoControls->SetPresentationWin(nullptr);
  Frame_VideoControlsMini->SetPresentationWin(nullptr);
  delete FPresentationWin;
  // Null makes Controller answer null and lets InitPreview build a new window.
  FPresentationWin = nullptr;
}

// Runs again whenever the frame's window is recreated, so the presentation window of the old one
// is dropped first. Two recreations before the queue runs still lead to a single InitPreview.
void TFrame_PresentationPreview::CreateWnd() {
  TFrame_Base::CreateWnd();
  FreePresentationWin();
  // The display control's window needs this one in place first.
  if (FInitQueued) return;
  FInitQueued = true;
  platform::QueueProc(
      [this] {
        // Cleared before the call, so a window recreated during InitPreview can queue the next
        // one.
        FInitQueued = false;
        InitPreview();
      },
      this);
}

void TFrame_PresentationPreview::InitPreview() {
  // The queued call may come late: the window may be gone, WantPresentationWin may have made the
  // preview already, or the frame may be on its way out.
  if (!HandleAllocated() || FPresentationWin || InState(csDestroying)) return;
  auto* win = new ThxPresentationWin(this);
  win->SetParent(Panel_Preview);
  win->SetAlign(alClient);
  win->SetCanDrag(true);
  win->SetDisplayMode(dmPreview);
  win->SetSimpleOutput(true);
  win->SetOutputSize(FOutputSize);
  win->SetTargetSize(FOutputSize);
  win->OnMouseDown = [](ThxControl*, TMouseButton, TShiftState, int, int) {};
  // Stored before Init, so code that Init calls back finds the window through this frame.
  FPresentationWin = win;
  win->Init(dtMain);
  // The frame's own callback is tested when the event fires, so the owner may set or change it
  // after the window is made; OnSlideChange below works the same way.
  win->OnDblClick = [this](ThxPresentationWin*) {
    if (OnDblClick) OnDblClick();
  };
  if (ThxShowController* controller = win->ShowController()) {
    controller->HideFeedIcon = true;
    controller->OnSlideChange = [this](ThxShowController&) {
      if (OnSlideChange) OnSlideChange();
    };
  }
  // The control may have been set before this window existed, so it is handed over now;
  // ApplyPlayerMode then attaches the window to the bar in use.
  win->SetFocusedControl(FFocusedControl);
  ApplyPlayerMode();
}

// For callers that cannot wait for the queue. HandleNeeded may queue an InitPreview through
// CreateWnd; that later call finds the window present and returns.
void TFrame_PresentationPreview::WantPresentationWin() {
  HandleNeeded();
  if (!FPresentationWin) InitPreview();
}

ThxShowController* TFrame_PresentationPreview::Controller() const {
  return FPresentationWin ? FPresentationWin->ShowController() : nullptr;
}

ThxPresentation* TFrame_PresentationPreview::CurrentPresentation() const {
  ThxShowController* controller = Controller();
  return controller ? controller->GetCurrentPresentation() : nullptr;
}

ThxSlide* TFrame_PresentationPreview::CurrentSlide() const {
  ThxShowController* controller = Controller();
  return controller ? controller->GetCurrentSlide() : nullptr;
}

void TFrame_PresentationPreview::SetCurrentSlide(ThxSlide* Value) {
  if (ThxPaintedShowController* controller = FPresentationWin ? FPresentationWin->ShowController() : nullptr)
    controller->SetCurrentSlide(Value);
}

// ---- Properties ------------------------------------------------------------------------

void TFrame_PresentationPreview::SetComposing(bool Value) {
  // After a song, which records ctMain, composing can be switched on; after a lone image the
  // request is ignored and FComposing stays false. Switching on keeps the recorded kinds, so later
  // loads add to them, while switching off forgets them.
  if (Value == FComposing) return;
  if (Value) {
    // Composing starts from a main content only.
    if (!(FComposedTypes & ComposedBit(ThxComposedType::ctMain))) return;
    FComposing = true;
  } else {
    FComposing = false;
    FComposedTypes = 0;
  }
}

// The size is kept even without a window, and InitPreview applies it later. The layout runs again
// because the preview's proportions depend on it.
void TFrame_PresentationPreview::SetOutputSize(const TRect& Value) {
  if (Value == FOutputSize) return;
  FOutputSize = Value;
  if (FPresentationWin) {
    FPresentationWin->SetOutputSize(Value);
    FPresentationWin->SetTargetSize(Value);
  }
  LayoutPreview();
}

void TFrame_PresentationPreview::SetPreviewType(ThxPresentationType Value) {
  if (Value == FPreviewType) return;
  FPreviewType = Value;
  CheckPlayerControls();
}

void TFrame_PresentationPreview::SetReady(bool Value) {
  if (Value != FReady) ApplyReady(Value);
  Repaint();
}

// Panel_Main starts hidden and is shown by the first true; going back to false leaves it visible.
void TFrame_PresentationPreview::ApplyReady(bool Value) {
  FReady = Value;
  if (Value) Panel_Main->SetVisible(true);
}

void TFrame_PresentationPreview::SetFocusedControl(ThxWinControl* Value) {
  // Remembered as well as passed on, because the presentation window may not exist yet or may be
  // recreated.
  FFocusedControl = Value;
  Frame_VideoControls->SetFocusedControl(Value);
  Frame_VideoControlsMini->SetFocusedControl(Value);
  if (FPresentationWin) FPresentationWin->SetFocusedControl(Value);
}

void TFrame_PresentationPreview::SetFocus() {
  if (FFocusedControl && FFocusedControl->CanFocus())
    FFocusedControl->SetFocus();
  else if (CanFocus())
    TFrame_Base::SetFocus();
}

void TFrame_PresentationPreview::SetFullPlayer(bool Value) {
  if (Value == FFullPlayer) return;
  FFullPlayer = Value;
  ApplyPlayerMode();
}

std::u16string TFrame_PresentationPreview::Title() const { return Label_Title->Caption(); }
void TFrame_PresentationPreview::SetTitle(const std::u16string& Value) { Label_Title->SetCaption(Value); }

bool TFrame_PresentationPreview::ValidPlayer() const {
  return FPreviewType == ptVideo || FPreviewType == ptFeed || FPreviewType == ptDVD ||
         FPreviewType == ptAudio;
}

int TFrame_PresentationPreview::SnapHeight() const {
  // The gap grows with the scale: a factor of 1.5 gives 8 * 1.5 = 12.
  return Frame_VideoControls->SnapHeight() + Panel_Title->Height() + int(Round(FScaledPercent * 8));
}

// Only the minimum size is worked out here; the maximums stay as the caller passed them.
void TFrame_PresentationPreview::FrameConstrainedResize(int& MinWidth, int& MinHeight, int& /*MaxWidth*/,
                                                        int& /*MaxHeight*/) {
  PreviewMinimumSize(this, FOutputSize, SnapHeight(), FSideBySide, Frame_VideoControls, MinWidth, MinHeight);
}

// Locks nest by count: two locks and two unlocks count 1, 2, 1, 0, and only the first and the last
// touch the widget.
void TFrame_PresentationPreview::LockPaint() {
  if (FLockPaintCount++ == 0 && Widget()) Widget()->setUpdatesEnabled(false);
}

void TFrame_PresentationPreview::UnLockPaint() {
  // An unlock without a lock returns before the decrement, so the count never goes below zero.
  if (FLockPaintCount == 0 || --FLockPaintCount != 0) return;
  if (Widget()) {
    Widget()->setUpdatesEnabled(true);
    Widget()->update();
  }
}

void TFrame_PresentationPreview::ShowDragHighlight() {
  // Without a theme the fallback is the panel's present colour, so the comparison below fails and
  // nothing is recoloured. The same test skips the work when the highlight is already on.
  const TColor selection = ActiveThemeColor(&ThxThemeColorItem::SelectorSelection, Panel_Main->Color());
  if (Panel_Main->Color() != selection) {
    LockPaint();
    Panel_Main->SetParentColor(false);
    Panel_Main->SetColor(selection);
    for (ThxControl* c : {static_cast<ThxControl*>(Panel_Main), static_cast<ThxControl*>(Panel_Title),
                          static_cast<ThxControl*>(Frame_VideoControls->Panel_SlideInfo)}) {
      TFont font = c->Font();
      font.Color = ActiveThemeColor(&ThxThemeColorItem::SelectorSelectionTextColor, kWindowText);
      c->SetFont(font);
    }
    UnLockPaint();
  }
  // Started even when no colour changed: CheckMouseLeave removes the highlight once the cursor is
  // outside, whether or not a leave message arrives.
  Timer_MouseLeave->start();
}

void TFrame_PresentationPreview::HideDragHighlight() {
  LockPaint();
  Panel_Main->SetParentColor(true);
  for (ThxControl* c : {static_cast<ThxControl*>(Panel_Main), static_cast<ThxControl*>(Panel_Title),
                        static_cast<ThxControl*>(Frame_VideoControls->Panel_SlideInfo)}) {
    TFont font = c->Font();
    font.Color = kWindowText;
    c->SetFont(font);
  }
  UnLockPaint();
}

// ---- Player mode and layout ------------------------------------------------------------

void TFrame_PresentationPreview::ApplyPlayerMode() {
  // One bar at most keeps the presentation window when this returns, and the other is given null.
  // The constructor calls this before any window exists, in which case both hold null.
  if (FFullPlayer) {
    HidePlayerControls();
    Panel_PreviewArea->SetAlignWithMargins(false);
    Frame_VideoControls->SetPresentationWin(FPresentationWin);
    Frame_VideoControls->SetVisible(true);
    Frame_VideoControlsMini->SetPresentationWin(nullptr);
  } else {
    Panel_PreviewArea->SetAlignWithMargins(true);
    Frame_VideoControlsMini->SetPresentationWin(FPresentationWin);
    Frame_VideoControls->SetVisible(false);
    Frame_VideoControls->SetPresentationWin(nullptr);
  }
  LayoutPreview();
}

void TFrame_PresentationPreview::LayoutPreview() {
  // Panel_PreviewArea can report a resize while the constructor is still at work, before both bars
  // are made.
  if (!Frame_VideoControls || !Frame_VideoControlsMini) return;
  if (FFullPlayer) {
    LockPaint();
    if (ThxPresentation* p = CurrentPresentation()) SetTitle(p->Title());
    Frame_VideoControls->Arrange();
    LayoutPreviewAndControls(FSideBySide, int(Round(FScaledPercent * 30)), Panel_PreviewArea, FOutputSize,
                             Frame_VideoControls, Panel_Output, Panel_Title);
    UnLockPaint();
    return;
  }
  Panel_Title->SetVisible(false);
  const TRect output = UsableOutputRect(FOutputSize);
  // Two pixels stay free on every side: an area of 404 by 304 leaves 400 by 300 to fit the output
  // into, and the offset of 2 is added back below. An area smaller than the border counts as 0,
  // not as a negative size.
  ThxRect fitted;
  FitSizeAspect(fitted, std::max(Panel_PreviewArea->Width() - 4, 0),
                std::max(Panel_PreviewArea->Height() - 4, 0), output.Width(), output.Height(), false, 2);
  Panel_Output->SetBounds(2 + fitted.Left, 2 + fitted.Top, fitted.Width(), fitted.Height());
  if (FPlayerControlsShowing && Frame_VideoControlsMini->Panel_Player->Visible()) {
    // ShowPlayerControls returns at once while this flag is set; clearing it makes the call place
    // the bar again for the new size.
    FPlayerControlsShowing = false;
    ShowPlayerControls();
  }
}

// ---- The compact bar's sliding ---------------------------------------------------------

TPoint TFrame_PresentationPreview::Cursor() const {
  // A callback, when set, takes the place of the real cursor; either way the point is in screen
  // coordinates, as the callers subtract a client origin.
  if (CursorPos) return CursorPos();
  const QPoint p = QCursor::pos();
  return TPoint(p.x(), p.y());
}

bool TFrame_PresentationPreview::MouseLeaveTimerRunning() const { return Timer_MouseLeave->isActive(); }

void TFrame_PresentationPreview::WndProc(TMessage& Message) {
  TFrame_Base::WndProc(Message);
  if (Message.Msg == CM_MOUSEENTER) {
    // From here the timer polls the position, so leaving is noticed without depending on the leave
    // message alone.
    Timer_MouseLeave->start();
    CheckPlayerControls();
  } else if (Message.Msg == CM_MOUSELEAVE) {
    CheckMouseLeave();
  }
}

void TFrame_PresentationPreview::CheckMouseLeave() {
  CheckPlayerControls();
  const TPoint origin = ClientOrigin(), cursor = Cursor();
  // The position decides, not the message that led here. With a client width of 400, x from 0 to
  // 399 is inside; the timer runs on until a check finds the cursor outside.
  const int x = cursor.X - origin.X, y = cursor.Y - origin.Y;
  if (x < 0 || y < 0 || x >= ClientWidth() || y >= ClientHeight()) {
    HideDragHighlight();
    Timer_MouseLeave->stop();
  }
}

void TFrame_PresentationPreview::CheckPlayerControls() {
  if (FFullPlayer) return;
  // Measured against Panel_Main, the area the compact bar lies over, not against the whole frame.
  const TPoint origin = Panel_Main->ClientOrigin(), cursor = Cursor();
  const int x = cursor.X - origin.X, y = cursor.Y - origin.Y;
  if (x <= 0 || y <= 0 || x > Panel_Main->Width() || y > Panel_Main->Height())
    HidePlayerControls();
  else
    ShowPlayerControls();
}

void TFrame_PresentationPreview::ShowPlayerControls() {
  // FLockPlayerControls is set by TakePreview while there are no slides, which keeps the bar away
  // from an empty preview. A bar already showing is not placed again.
  if (FFullPlayer || FLockPlayerControls || FPlayerControlsShowing) return;
  if (!Frame_VideoControlsMini->Panel_Player->Visible() || Frame_VideoControlsMini->Height() == 0) return;
  FPlayerControlsShowing = true;
  const int h = Frame_VideoControlsMini->Height();
  // The bar covers the lower edge of Panel_Main: with a top of 0, a height of 300 and a bar of 40
  // it starts at 260. It has to come to the front because the two panels overlap.
  Panel_PlayerControls->SetBounds(0, Panel_Main->Top() + Panel_Main->Height() - h, Panel_Main->Width(), h);
  Panel_PlayerControls->SetVisible(true);
  Panel_PlayerControls->BringToFront();
  Panel_PlayerControls->Repaint();
}

void TFrame_PresentationPreview::HidePlayerControls() {
  // LockHide lets the bar itself refuse to be hidden; the flag then stays set, in step with what
  // is on screen.
  if (Frame_VideoControlsMini->LockHide() || !FPlayerControlsShowing) return;
  FPlayerControlsShowing = false;
  Panel_PlayerControls->SetHeight(0);
  Panel_Main->Repaint();
}

// ---- Showing presentations -------------------------------------------------------------

void TFrame_PresentationPreview::FreePresentation(ThxPresentation* Presentation) {
  ThxShowController* controller = Controller();
  // Only a presentation in the controller's list is taken out; null or one from elsewhere is left
  // alone.
  if (controller && Presentation && controller->PresentationList().IndexOf(Presentation) >= 0)
    controller->PresentationList().Extract(Presentation);
}

void TFrame_PresentationPreview::TakePreview(ThxPresentation* Presentation, bool FirstSlide) {
  const bool slides = Presentation && Presentation->SlideCount() > 0;
  if (slides) {
    FLockPlayerControls = false;
    Panel_Preview->SetVisible(true);
    Panel_Empty->SetVisible(false);
  } else {
    // Hidden first and locked afterwards, as the mouse timer would otherwise bring the bar back
    // over the empty panel.
    HidePlayerControls();
    Panel_Empty->SetVisible(true);
    Panel_Preview->SetVisible(false);
    FLockPlayerControls = true;
  }
  ThxShowController* controller = Controller();
  if (FComposing && Presentation && controller) {
    // With ctMain and ctImage recorded, a ptVideo presentation clears ctImage and adds ctVideo,
    // which leaves ctMain and ctVideo. The bits for main content, theme and audio are not cleared
    // by a new part.
    const ThxComposedTypes kind = ComposedTypeOf(Presentation->PresentationType());
    // Read before the new kind is added, so a theme that arrives now does not count as one that
    // was already there.
    const bool keepTheme = FComposedTypes & ComposedBit(ThxComposedType::ctTheme);
    // One background at a time.
    if (kind & ComposedBit(ThxComposedType::ctVideo))
      FComposedTypes &= ~(ComposedBit(ThxComposedType::ctImage) | ComposedBit(ThxComposedType::ctFeed));
    if (kind & ComposedBit(ThxComposedType::ctImage))
      FComposedTypes &= ~(ComposedBit(ThxComposedType::ctVideo) | ComposedBit(ThxComposedType::ctFeed));
    if (kind & ComposedBit(ThxComposedType::ctFeed))
      FComposedTypes &= ~(ComposedBit(ThxComposedType::ctVideo) | ComposedBit(ThxComposedType::ctImage));
    FComposedTypes |= kind;
    ThxPresentation* merged = ThxPresentationsLoader::MergePresentations(
        &controller->PresentationList(), controller->GetCurrentPresentation(), Presentation, keepTheme);
    // Taken out of the list only after the merge has read it; the merged presentation is then
    // shown from its first slide.
    FreePresentation(Presentation);
    ShowInPreview(merged, true);
    return;
  }
  // Outside composing the record starts over with each presentation. A song leaves ctMain, which
  // is what SetComposing asks for before it switches on.
  FComposedTypes =
      slides ? ComposedTypeOf(Presentation->PresentationType()) : ComposedBit(ThxComposedType::ctNone);
  ShowInPreview(Presentation, FirstSlide);
}

void TFrame_PresentationPreview::ShowInPreview(ThxPresentation* Presentation, bool FirstSlide) {
  ThxShowController* controller = Controller();
  if (!controller) return;
  if (!Presentation || Presentation->SlideCount() == 0) {
    // Nothing to show: the type is reset, which also makes ValidPlayer false, and the emptied
    // controller is painted so the old slide does not stay on screen.
    SetPreviewType(ptNone);
    controller->ClearPresentations();
    controller->Paint();
    LayoutPreview();
    return;
  }
  SetPreviewType(Presentation->PresentationType());
  Presentation->ThemeContextChanged();
  // Slide numbers count from 1 and are held within the presentation: 0 becomes 1, and 7 of 5
  // slides becomes 5, which is index 4 below.
  const int slideNo = FirstSlide ? 1 : std::max(Presentation->CurrentSlideNum(), 1);
  // Muted before GoLive, so the new presentation does not start with sound.
  if (FLiveMute) controller->SetMute(true);
  ThxSlide* slide = Presentation->Slides(std::min(slideNo, Presentation->SlideCount()) - 1);
  controller->GoLive(lsNextPresentation, slide, false, true);
  if (Presentation->PresentationType() == ptFeed && controller->PlayState() != pbsPlaying)
    controller->SetPreviewMode(true);
  LayoutPreview();
}

// ---- Loading ------------------------------------------------------------------------------

ThxPresentation* TFrame_PresentationPreview::LoadPresentation(ThxPresentation* Presentation) {
  ThxShowController* controller = Controller();
  if (!controller || !Presentation) return nullptr;
  ThxPresentation* current = controller->GetCurrentPresentation();
  // A presentation with the UID of the one on show updates it in place instead of adding a second
  // copy. The pointer returned is then the preview's own object, not the caller's.
  if (current && current != Presentation && current->UID() == Presentation->UID()) {
    ThxPresentationsLoader::UpdatePresentation(current, Presentation);
    current->SetCurrentSlideNumLow(Presentation->CurrentSlideNum());
    current->UpdateRowIDsAndSelected(Presentation, true);
    TakePreview(current, false);
    return current;
  }
  // The preview works on the list's entry and takes over the caller's slide number; passing false
  // to TakePreview keeps that slide instead of going to the first. If no entry comes back, the
  // preview turns empty.
  ThxPresentation* copy = controller->AddPresentation(Presentation);
  if (copy) copy->SetCurrentSlideNumLow(Presentation->CurrentSlideNum());
  TakePreview(copy, false);
  return copy;
}

ThxPresentation* TFrame_PresentationPreview::LoadMedia(ThxSQLDB& MediaDB, int64_t RowID,
                                                       ThxPresentation* GlobalTheme,
                                                       ThxPresentation* DefaultTheme) {
  ThxShowController* controller = Controller();
  // Row 0 leaves the preview as it was, whereas a load that yields null still reaches TakePreview
  // and empties it.
  if (!controller || RowID == 0) return nullptr;
  ThxPresentation* p =
      ThxPresentationsLoader::MediaToPresentation(&FileMgr(), &controller->PresentationList(), MediaDB, RowID,
                                                  nullptr, nullptr, false, 0, GlobalTheme, DefaultTheme);
  TakePreview(p, true);
  return p;
}

ThxPresentation* TFrame_PresentationPreview::LoadPresentationFromSelector(ThxPresentationSelector* Selector,
                                                                          ThxPresentation* GlobalTheme,
                                                                          ThxPresentation* DefaultTheme) {
  ThxShowController* controller = Controller();
  const int64_t row = SelectedRow(Selector);
  // A row other than 0 proves that Selector is not null, because SelectedRow answers 0 for null;
  // the test of the row therefore has to come before Selector is used.
  if (!controller || row == 0 || !Selector->DataSourcePresentation() ||
      !Selector->DataSourcePresentation()->DB())
    return nullptr;
  ThxPresentation* p = ThxPresentationsLoader::PresentationSelectorToPresentation(
      &FileMgr(), &controller->PresentationList(), *Selector->DataSourcePresentation()->DB(),
      Selector->FolderType(), row, GlobalTheme, DefaultTheme, true, false, false);
  TakePreview(p, true);
  return p;
}

ThxPresentation* TFrame_PresentationPreview::LoadSong(ThxSongSelector* Selector, ThxPresentation* GlobalTheme,
                                                      ThxPresentation* DefaultTheme) {
  ThxShowController* controller = Controller();
  const int64_t row = SelectedRow(Selector);
  // As with the presentation selector, the row is tested first because it also vouches for
  // Selector.
  if (!controller || row == 0 || !Selector->DataSourceSong()) return nullptr;
  ThxPresentation* p = ThxPresentationsLoader::SongToPresentation(&FileMgr(), &controller->PresentationList(),
                                                                  Selector->DataSourceSong()->DataPath(), row,
                                                                  GlobalTheme, DefaultTheme);
  TakePreview(p, true);
  return p;
}

ThxPresentation* TFrame_PresentationPreview::LoadScripture(IhxScriptureVerses& Verses, bool HasSelection,
                                                           ThxPresentation* GlobalTheme,
                                                           ThxPresentation* DefaultTheme) {
  ThxShowController* controller = Controller();
  if (!controller || !HasSelection) return nullptr;
  // The verses are laid out for the controller's own output and target sizes, so the controller
  // must exist before the call.
  ThxPresentation* p = ThxPresentationsLoader::ScriptureToPresentation(
      &controller->PresentationList(), Verses, GlobalTheme, DefaultTheme, controller->OutputSize(),
      controller->TargetSize());
  TakePreview(p, true);
  return p;
}

void TFrame_PresentationPreview::LoadTheme(ThxPresentation* Theme) {
  ThxPresentation* p = CurrentPresentation();
  if (!p || !Theme || p->SlideCount() == 0) return;
  // A plain theme goes in as the first argument and any other kind as the second, so UpdateTheme
  // gets one of them and null for the other.
  if (Theme->PresentationType() == ptTheme)
    p->UpdateTheme(Theme, nullptr, false);
  else
    p->UpdateTheme(nullptr, Theme, true);
}

void TFrame_PresentationPreview::LoadThemeFromSelector(ThxPresentationSelector* Selector) {
  ThxShowController* controller = Controller();
  const int64_t row = SelectedRow(Selector);
  if (!controller || row == 0 || !Selector->DataSourcePresentation() ||
      !Selector->DataSourcePresentation()->DB())
    return;
  // The theme enters the controller's list only for the time it takes to apply it. It does not
  // pass through TakePreview, so the presentation on show and the recorded kinds stay as they are.
  ThxPresentation* theme = ThxPresentationsLoader::PresentationSelectorToPresentation(
      &FileMgr(), &controller->PresentationList(), *Selector->DataSourcePresentation()->DB(),
      Selector->FolderType(), row, nullptr, nullptr, true, false, true);
  LoadTheme(theme);
  FreePresentation(theme);
}

void TFrame_PresentationPreview::Clear() {
  // Null takes the empty branch of ShowInPreview, which clears the controller's list.
  if (FPresentationWin) ShowInPreview(nullptr, true);
}

void TFrame_PresentationPreview::Reset() {
  if (ThxShowController* controller = Controller()) controller->Stop();
}

void TFrame_PresentationPreview::RemoveComposed(ThxComposedTypes Types, bool Background, bool Audio) {
  ThxShowController* controller = Controller();
  if (!FComposing || !controller) return;
  // Removing the background from ctMain, ctVideo and ctAudio leaves ctMain and ctAudio. The record
  // is changed together with the content, so the next merge starts from what is really shown.
  FComposedTypes &= ~Types;
  ShowInPreview(ThxPresentationsLoader::RemoveElements(controller, controller->GetCurrentPresentation(),
                                                       Background, Audio, false, nullptr),
                true);
}

void TFrame_PresentationPreview::RemoveBK() {
  // All three background bits are named because the caller need not know which one is set;
  // clearing a bit that is not set changes nothing.
  RemoveComposed(ComposedBit(ThxComposedType::ctVideo) | ComposedBit(ThxComposedType::ctImage) |
                     ComposedBit(ThxComposedType::ctFeed),
                 true, false);
}

void TFrame_PresentationPreview::RemoveAudio() {
  RemoveComposed(ComposedBit(ThxComposedType::ctAudio), false, true);
}

}  // namespace zv
