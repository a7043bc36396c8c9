/*
 * Runs a track bar on a hidden QSlider. Keys reach the slider as actions in KeyDown and mouse
 * messages as Qt mouse events in ForwardMouse; when its value changes, its signal calls Change on
 * the owner, which notifies through Changed. Range and position live in the slider alone, while
 * orientation and tick marks are kept here and pushed into it by ApplySettings. The slider has to
 * stay at the client size, since mouse points and the channel and thumb rectangles pass between
 * the two unconverted.
 */
#include "HX.Controls.TrackBar.h"

#include <QApplication>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWidget>

#include "HX.Canvas.h"
#include "HX.DPIHelper.VCL.h"

namespace zv {

// The system's slider metrics at the bar's scale: its thumb and groove grow
// with the text, as every other part of the controls does.
class ZvScaledSliderStyle : public QProxyStyle {
 public:
  explicit ZvScaledSliderStyle(const TTrackBar* Owner) : FOwner(Owner) {}
  // After this the metrics come back unscaled instead of being asked of a control that is going.
  void Detach() { FOwner = nullptr; }
  int pixelMetric(PixelMetric Metric, const QStyleOption* Option, const QWidget* Widget) const override {
    const int value = QProxyStyle::pixelMetric(Metric, Option, Widget);
    switch (Metric) {
      case PM_SliderThickness:
      case PM_SliderLength:
      case PM_SliderControlThickness:
      case PM_SliderTickmarkOffset:
        return FOwner ? ScaleForControl(FOwner, value) : value;
      default:
        return value;
    }
  }

 private:
  const TTrackBar* FOwner;
};

class ZvTrackBarSlider : public QSlider {
 public:
  explicit ZvTrackBarSlider(TTrackBar* Owner) : FOwner(Owner) {
    // Set before the signal is connected, so the initial range calls nothing on an owner still
    // under construction.
    setRange(0, 10);
    setSingleStep(1);
    setPageStep(2);
    QObject::connect(this, &QSlider::valueChanged, [this] {
      if (FOwner) FOwner->Change();
    });
  }
  void Detach() { FOwner = nullptr; }
  QStyleOptionSlider StyleOption() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.rect = QRect(QPoint(0, 0), size());
    return option;
  }
  QRect SubControl(QStyle::SubControl Part) const {
    const QStyleOptionSlider option = StyleOption();
    return style()->subControlRect(QStyle::CC_Slider, &option, Part, this);
  }

 private:
  TTrackBar* FOwner;
};

TTrackBar::TTrackBar(ThxComponent* AOwner)
    : ThxWinControl(AOwner),
      FSliderStyle(std::make_unique<ZvScaledSliderStyle>(this)),
      FSlider(std::make_unique<ZvTrackBarSlider>(this)) {
  // QWidget::setStyle does not take ownership, so FSliderStyle goes on owning the style.
  FSlider->setStyle(FSliderStyle.get());
  SetTabStop(true);
  SetBounds(0, 0, 150, 45);
  ApplySettings();
}

TTrackBar::~TTrackBar() {
  Destroying();
  // The members are destroyed after this body, so both helpers drop their owner pointer first and
  // a late signal or metric query cannot reach back.
  FSlider->Detach();
  FSliderStyle->Detach();
}

int TTrackBar::Min() const { return FSlider->minimum(); }
// Qt keeps the range ordered by moving the other end if need be and cuts the value to fit, so
// setting an end can fire Change.
void TTrackBar::SetMin(int Value) { FSlider->setMinimum(Value); }
int TTrackBar::Max() const { return FSlider->maximum(); }
void TTrackBar::SetMax(int Value) { FSlider->setMaximum(Value); }
int TTrackBar::Position() const { return FSlider->value(); }
void TTrackBar::SetPosition(int Value) { FSlider->setValue(Value); }

void TTrackBar::SetLineSize(int Value) {
  FLineSize = Value;
  FSlider->setSingleStep(Value);
}

void TTrackBar::SetPageSize(int Value) {
  FPageSize = Value;
  FSlider->setPageStep(Value);
}

void TTrackBar::SetOrientation(TTrackBarOrientation Value) {
  if (FOrientation == Value) return;
  FOrientation = Value;
  // Turning the bar swaps its sides, 150 by 45 becoming 45 by 150. While loading, the bounds are
  // left as they are.
  if (!InState(csLoading)) SetBounds(Left(), Top(), Height(), Width());
  ApplySettings();
}

void TTrackBar::SetTickMarks(TTickMark Value) {
  FTickMarks = Value;
  ApplySettings();
}

void TTrackBar::SetSliderVisible(bool Value) {
  FSliderVisible = Value;
  Invalidate();
}

uint32_t TTrackBar::WindowStyle() const {
  // A vertical bar with ticks at the top left gives 0x0002 | 0x0004 = 0x0006; tmBottomRight adds
  // no bit.
  uint32_t style = FOrientation == trVertical ? TBS_VERT : TBS_HORZ;
  if (FTickMarks == tmTopLeft) style |= TBS_TOP;
  if (FTickMarks == tmBoth) style |= TBS_BOTH;
  if (!FSliderVisible) style |= TBS_NOTHUMB;
  return style;
}

void TTrackBar::ApplySettings() {
  const bool vertical = FOrientation == trVertical;
  FSlider->setOrientation(vertical ? Qt::Vertical : Qt::Horizontal);
  // The system's vertical bar has its minimum at the top.
  FSlider->setInvertedAppearance(vertical);
  FSlider->setTickPosition(FTickMarks == tmBoth        ? QSlider::TicksBothSides
                           : FTickMarks == tmTopLeft ? QSlider::TicksAbove
                                                     : QSlider::TicksBelow);
  FSlider->resize(std::max(ClientWidth(), 0), std::max(ClientHeight(), 0));
  Invalidate();
}

void TTrackBar::Resize() {
  ThxWinControl::Resize();
  FSlider->resize(std::max(ClientWidth(), 0), std::max(ClientHeight(), 0));
}

TRect TTrackBar::ChannelRect() const { return FromQRect(FSlider->SubControl(QStyle::SC_SliderGroove)); }

TRect TTrackBar::ThumbRect() const { return FromQRect(FSlider->SubControl(QStyle::SC_SliderHandle)); }

void TTrackBar::Change() { Changed(); }

void TTrackBar::Changed() {
  Perform(CM_CHANGED, 0, reinterpret_cast<LPARAM>(this));
  if (OnChange) OnChange(this);
}

void TTrackBar::KeyDown(uint16_t& Key, TShiftState Shift) {
  // OnKeyDown runs in here first: a handler that sets Key to 0 sends the switch to its default,
  // and the slider stays put.
  ThxWinControl::KeyDown(Key, Shift);
  QAbstractSlider::SliderAction action = QAbstractSlider::SliderNoAction;
  switch (Key) {
    case platform::VK_LEFT:
    case platform::VK_UP: action = QAbstractSlider::SliderSingleStepSub; break;
    case platform::VK_RIGHT:
    case platform::VK_DOWN: action = QAbstractSlider::SliderSingleStepAdd; break;
    case platform::VK_PRIOR: action = QAbstractSlider::SliderPageStepSub; break;
    case platform::VK_NEXT: action = QAbstractSlider::SliderPageStepAdd; break;
    case platform::VK_HOME: action = QAbstractSlider::SliderToMinimum; break;
    case platform::VK_END: action = QAbstractSlider::SliderToMaximum; break;
    default: return;
  }
  // The actions work on the value, not on a screen direction, so Down raises it on a vertical bar
  // too.
  FSlider->triggerAction(action);
  // Zero marks the key as used, which ThxWinControl::WndProc turns into a result of 0.
  Key = 0;
}

void TTrackBar::ForwardMouse(const TMessage& Message) {
  QEvent::Type type;
  switch (Message.Msg) {
    case WM_LBUTTONDOWN: type = QEvent::MouseButtonPress; break;
    case WM_LBUTTONDBLCLK: type = QEvent::MouseButtonDblClick; break;
    case WM_LBUTTONUP: type = QEvent::MouseButtonRelease; break;
    case WM_MOUSEMOVE: type = QEvent::MouseMove; break;
    default: return;
  }
  const QPointF local(LParamX(Message.LParam), LParamY(Message.LParam));
  // Qt keeps the button that changed apart from the buttons still held: a move names none, and a
  // release names the left one but holds none.
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  const bool held = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
                    (type == QEvent::MouseMove && (Message.WParam & MK_LBUTTON));
  const Qt::MouseButtons buttons = held ? Qt::LeftButton : Qt::NoButton;
  const QPointF global = Widget() ? QPointF(Widget()->mapToGlobal(local.toPoint())) : local;
  QMouseEvent event(type, local, global, button, buttons, Qt::NoModifier);
  QCoreApplication::sendEvent(FSlider.get(), &event);
}

void TTrackBar::WndProc(TMessage& Message) {
  ThxWinControl::WndProc(Message);
  // Enabled is asked after the inherited handling, so a handler that disables the bar also keeps
  // the message from the slider.
  if (Enabled()) ForwardMouse(Message);
}

void TTrackBar::PaintWindow(ThxCanvas& Canvas) {
  ThxWinControl::PaintWindow(Canvas);
  QStyleOptionSlider option = FSlider->StyleOption();
  // Takes the handle out of what the style draws; groove and ticks stay.
  if (!FSliderVisible) option.subControls &= ~QStyle::SC_SliderHandle;
  QApplication::style()->drawComplexControl(QStyle::CC_Slider, &option, &Canvas.Painter(), FSlider.get());
}

}  // namespace zv
