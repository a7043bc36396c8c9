/*
 * Plays one slide transition in a control of its own and then hides it. PreviewTransition claims
 * the process-wide showing slot, installs the event filter, builds the display and controller on
 * first use, copies both slides into the controller's presentations, goes live and starts the
 * timer. The timer, the filter, a competing preview and the destructor end a preview through
 * CloseUp. The display, controller and copies outlast a close and serve the next preview. The
 * showing reference and the exception list are statics shared by all previews without a lock, so
 * they belong to the main thread.
 */
#include "ZVctrl.PresentationPreview.VCL.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <vector>

#include "HX.WinUtils.VCL.h"
#include "HXctrl.PopupContainer.VCL.h"
#include "ZV.MainThreadTimer.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.ShowControllerPainting.h"
#include "ZVctrl.PresentationWin.VCL.h"

namespace zv {

namespace {

constexpr uint32_t kDurationMargin = 750;

// The process-wide state: the preview that shows and the exceptions.
ThxPresentationPreview*& ShowingRef() {
  static ThxPresentationPreview* showing = nullptr;
  return showing;
}

std::vector<QPointer<QWidget>>& Exceptions() {
  static std::vector<QPointer<QWidget>> list;
  return list;
}

void DropFreedExceptions() {
  auto& list = Exceptions();
  list.erase(std::remove_if(list.begin(), list.end(), [](const QPointer<QWidget>& w) { return w.isNull(); }),
             list.end());
}

// Target lies in an exception, or in a popup opened from inside one.
bool InsideException(QWidget* Target) {
  DropFreedExceptions();
  for (const QPointer<QWidget>& exception : Exceptions()) {
    if (IsWindowInside(Target, exception)) return true;
    for (ThxPopupContainer* popup : ThxPopupContainer::OpenPopups()) {
      if (!IsWindowInside(Target, popup->Widget())) continue;
      // Follow the popup's owner chain down to a window of the form.
      for (ThxWinControl* parent = popup->PopupParent(); parent;) {
        // Example: a list opened from a popup that an exception opened. The first parent lies in
        // that popup, not in the exception; GetPopup finds the popup, and its PopupParent lies in
        // the exception, so the second round returns true.
        if (IsWindowInside(parent->Widget(), exception)) return true;
        ThxPopupContainer* below = ThxPopupContainer::GetPopup(parent);
        parent = below ? below->PopupParent() : nullptr;
      }
    }
  }
  return false;
}

// The result is appended to TransitionIn to name the style whose Duration is read: lsBlack gives
// TransitionInBlack, and a state not listed gives plain TransitionIn.
const char16_t* DurationSuffix(ThxGoLiveState State) {
  switch (State) {
    case lsBlack: return u"Black";
    case lsClear: return u"Clear";
    case lsLogo: return u"Logo";
    default: return u"";
  }
}

}  // namespace

// The three hooks of the main thread as one application event filter.
class ThxPresentationPreview::TFilter : public QObject {
 public:
  explicit TFilter(ThxPresentationPreview& Preview) : FPreview(Preview) { qApp->installEventFilter(this); }
  ~TFilter() override { qApp->removeEventFilter(this); }

  // Events reach this filter before their target, and returning true stops them there. Both Filter
  // calls can end in CloseUp, which resets FFilter and so destroys this object; nothing after such
  // a call may touch a member.
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    switch (Event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick: {
        auto* widget = qobject_cast<QWidget*>(Watched);
        const auto button = static_cast<QMouseEvent*>(Event)->button();
        if (widget && (button == Qt::LeftButton || button == Qt::RightButton || button == Qt::MiddleButton))
          return FPreview.FilterMousePress(widget);
        return false;
      }
      case QEvent::KeyPress:
        if (!qobject_cast<QWidget*>(Watched)) return false;
        return FPreview.FilterKeyPress(static_cast<QKeyEvent*>(Event)->key());
      case QEvent::ApplicationDeactivate: FPreview.CloseUp(); return false;
      default: return false;
    }
  }

 private:
  ThxPresentationPreview& FPreview;
};

TPointF ThxPPPresWinResponder::ClientToScreen(const TPointF& Point) {
  // Without a preview or its widget the point comes back unchanged. Otherwise lround takes halves
  // away from zero: (10.4, 20.5) is mapped as (10, 21).
  if (!FPresentationPreview || !FPresentationPreview->Widget()) return Point;
  const QPoint p = FPresentationPreview->Widget()->mapToGlobal(
      QPoint(int(std::lround(Point.X)), int(std::lround(Point.Y))));
  return TPointF(float(p.x()), float(p.y()));
}

ThxPresentationPreview::ThxPresentationPreview(ThxComponent* AOwner) : ThxCustomControl(AOwner) {
  SetVisible(false);
  FTimer = CreateMainThreadTimer();
  FTimer->SetEnabled(false);
  // The callback holds a bare this, so the destructor must drop the timer before the object goes.
  FTimer->SetOnTimer([this] { CloseUp(); });
  FPreWinResponder = std::make_shared<ThxPPPresWinResponder>(this);
}

ThxPresentationPreview::~ThxPresentationPreview() {
  // Destroyed while showing: the filter and the process's reference go first.
  CloseUp();
  // The controller lets go of the responder before Unbind. The responder is shared, so a holder
  // that outlives the preview gets its points back unmapped.
  if (ThxShowController* controller = ShowController()) controller->SetParentWinResponder(nullptr);
  FPreWinResponder->Unbind();
  FTimer.reset();
  if (FDisplay) FDisplay->DeInit();
}

ThxShowController* ThxPresentationPreview::ShowController() const {
  return FDisplay ? FDisplay->ShowController() : nullptr;
}

void ThxPresentationPreview::AddException(ThxWinControl* Control) {
  if (!Control || !Control->Widget()) return;
  DropFreedExceptions();
  for (const QPointer<QWidget>& w : Exceptions())
    if (w == Control->Widget()) return;
  Exceptions().emplace_back(Control->Widget());
}

void ThxPresentationPreview::RemoveException(ThxWinControl* Control) {
  if (!Control) return;
  auto& list = Exceptions();
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&](const QPointer<QWidget>& w) { return w.isNull() || w == Control->Widget(); }),
             list.end());
}

int ThxPresentationPreview::ExceptionCount() {
  DropFreedExceptions();
  return int(Exceptions().size());
}

ThxPresentationPreview* ThxPresentationPreview::ShowingPreview() { return ShowingRef(); }

uint32_t ThxPresentationPreview::Interval() const { return FTimer ? FTimer->Interval() : 0; }

float ThxPresentationPreview::Zoom() const { return FDisplay ? FDisplay->Zoom() : 1.0f; }

void ThxPresentationPreview::AbortGoLive() {
  if (auto* live = dynamic_cast<ThxLiveShowController*>(ShowController())) live->AbortGoLive();
}

void ThxPresentationPreview::CloseUp() {
  // The timer stops even when nothing shows, so the early return leaves it disabled too.
  if (FTimer) FTimer->SetEnabled(false);
  if (!FShowing) return;
  FFilter.reset();
  if (ShowingRef() == this) ShowingRef() = nullptr;
  SetVisible(false);
  FShowing = false;
}

// The press is passed on in either case, so a click outside the exceptions closes the preview and
// still acts on its target.
bool ThxPresentationPreview::FilterMousePress(QWidget* Target) {
  if (!InsideException(Target)) CloseUp();
  return false;
}

bool ThxPresentationPreview::FilterKeyPress(int Key) {
  CloseUp();
  return Key == Qt::Key_Escape;
}

// Runs once, on the first preview. FShowAsEditor is read here alone, so a later change has no
// effect on a display already built.
void ThxPresentationPreview::BuildController(const TRect& OutputSize) {
  FDisplay = new ThxPresentationWin(this);
  FDisplay->SetName(u"PreviewDisplay");
  FDisplay->SetParent(this);
  FDisplay->SetAlign(alClient);
  FDisplay->SetOutputSize(OutputSize);
  FDisplay->SetDisplayMode(FShowAsEditor ? dmPreviewEditorTransition : dmPreviewTransition);
  FDisplay->HandleNeeded();
  FDisplay->Init(dtMain);
  auto* controller = dynamic_cast<ThxLiveShowController*>(FDisplay->ShowController());
  if (!controller) return;
  controller->AutoCleanup = false;
  controller->SetParentWinResponder(FPreWinResponder.get());
  controller->HideFeedIcon = true;
  // The black slide: one empty slide of the controller's black presentation.
  ThxPresentation* black =
      controller->PresentationList().Append(std::make_unique<ThxPresentation>(ptPresentation));
  controller->PreparePresentationForShowController(black);
  controller->BlackPresentation = black;
  FBlackSlide = black->CreateSlide();
  // UpdatedCopy is asked for presentations 1 and 2, destination and source, so the list is filled
  // up to at least three.
  while (controller->PresentationCount() < 3) {
    ThxPresentation* p = controller->PresentationList().Append(std::make_unique<ThxPresentation>(ptPresentation));
    controller->PreparePresentationForShowController(p);
  }
}

// The controller is not given the caller's own slide: the slide's presentation is carried over
// into copy Index, and the slide is looked up there by uid. Two indices let source and destination
// come from different presentations.
ThxSlide* ThxPresentationPreview::UpdatedCopy(int Index, ThxSlide* Slide) {
  ThxShowController* controller = ShowController();
  if (!Slide || !controller || !Slide->Presentation()) return FBlackSlide;
  ThxPresentation* copy = controller->GetPresentation(Index);
  ThxPresentationsLoader::UpdatePresentation(copy, Slide->Presentation());
  copy->ThemeContextChanged();
  ThxSlide* found = copy->FindSlideByUID(Slide->UID());
  // A slide missing from its copy is the black slide, not nothing.
  return found ? found : FBlackSlide;
}

void ThxPresentationPreview::PreviewTransition(ThxSlide* SrcSlide, ThxSlide* DstSlide, const TRect& LocationRect,
                                               const TRect& OutputSize, const TRect& TargetSize, float MaxZoom,
                                               ThxGoLiveState GoLiveState) {
  const bool wasVisible = Visible();
  if (wasVisible && Widget()) Widget()->setUpdatesEnabled(false);
  // Redrawing comes back on before going live, also when a step raises.
  struct TRedraw {
    QWidget* Widget;
    void Release() {
      if (Widget) Widget->setUpdatesEnabled(true);
      Widget = nullptr;
    }
    ~TRedraw() { Release(); }
  } redraw{wasVisible ? Widget() : nullptr};

  AbortGoLive();
  if (auto* live = dynamic_cast<ThxLiveShowController*>(ShowController())) {
    live->ResetBlackLogoClearState();
    live->Paint();
  }
  // Show.
  if (ShowingRef() && ShowingRef() != this) ShowingRef()->CloseUp();
  ShowingRef() = this;
  SetVisible(true);
  BringToFront();
  if (!FShowing) {
    FFilter = std::make_unique<TFilter>(*this);
    FShowing = true;
  }
  SetBoundsRect(LocationRect);

  if (!FDisplay) BuildController(OutputSize);
  auto* controller = dynamic_cast<ThxLiveShowController*>(ShowController());
  if (!controller) return;
  FDisplay->SetZoomAuto(true);
  FDisplay->SetOutputSize(OutputSize);
  FDisplay->SetTargetSize(TargetSize);
  // The automatic zoom is capped after both sizes are set: with MaxZoom 1.0, a zoom of 1.5 becomes
  // 1.0 and 0.6 stays.
  if (FDisplay->Zoom() > MaxZoom) FDisplay->SetZoom(MaxZoom);

  // lsClear goes live with no destination slide, while a missing DstSlide in another state becomes
  // the black slide. That is why the duration below is read from the source slide for lsClear.
  FDestinationSlide = GoLiveState == lsClear ? nullptr : (DstSlide ? UpdatedCopy(1, DstSlide) : FBlackSlide);
  FSourceSlide = SrcSlide ? UpdatedCopy(2, SrcSlide) : FBlackSlide;
  controller->SetCurrentSlide(FSourceSlide);
  redraw.Release();

  controller->GoLive(GoLiveState, FDestinationSlide, false, true);

  ThxSlide* timed = GoLiveState == lsClear ? FSourceSlide : (FDestinationSlide ? FDestinationSlide : FBlackSlide);
  int64_t duration = 0;
  if (timed) {
    const ThxVariant value =
        timed->GetStylePropertyValue(std::u16string(u"TransitionIn") + DurationSuffix(GoLiveState), u"Duration");
    // A negative duration counts as none.
    if (!value.IsEmpty() && !value.IsNull()) duration = std::max<int64_t>(0, std::llround(value.ToDouble()));
  }
  // In milliseconds: a duration of 1200 gives 1950, and a slide without one gives the bare margin
  // of 750.
  FTimer->SetInterval(uint32_t(duration) + kDurationMargin);
  // Off and on again, so a timer still running from the previous preview counts the full interval
  // anew.
  FTimer->SetEnabled(false);
  FTimer->SetEnabled(true);
}

}  // namespace zv
