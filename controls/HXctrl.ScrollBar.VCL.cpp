/*
 * Implements a scroll bar whose geometry is computed on demand from the bounds, range, page and
 * position, so painting and hit-testing agree without cached rectangles. Mouse presses, the repeat
 * timer and thumb drags all end in DoScroll, which offers the new position to OnScroll and passes
 * the outcome to SetParams. SetParams is the one place that stores the values; it repaints and
 * fires OnChange. FMouseScrollCode remembers the pressed part for the timer, the drag and the
 * painting.
 */
#include "HXctrl.ScrollBar.VCL.h"

#include <QCursor>
#include <QWidget>

#include <algorithm>

#include "HX.DPIHelper.VCL.h"
#include "HX.StyleEngine.VCL.h"
#include "HX.SysUtils.h"

namespace zv {

namespace {
bool PtInRect(const TRect& R, const TPoint& P) {
  return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom;
}
}  // namespace

ThxScrollBar::ThxScrollBar(ThxComponent* AOwner) : ThxCustomControlState(AOwner) {
  SetBounds(Left(), Top(), 121, GetSystemMetricsForControl(this, SM_CYHSCROLL));
  SetTabStop(true);
}

// SetKind swaps width and height for a vertical bar, so the thickness is set last, on the side
// that is then the short one.
ThxScrollBar::ThxScrollBar(ThxComponent* AOwner, TScrollBarKind aKind) : ThxScrollBar(AOwner) {
  SetAlign(aKind == sbVertical ? alRight : alBottom);
  SetKind(aKind);
  SetTabStop(false);
  SetVisible(false);
  ApplySystemThickness();
}

ThxScrollBar::~ThxScrollBar() {
  Destroying();
  StopRepeat();
}

void ThxScrollBar::CreateWnd() {
  ThxCustomControlState::CreateWnd();
  SetDoubleBuffered(true);
}

void ThxScrollBar::ApplySystemThickness() {
  if (FKind == sbVertical)
    SetWidth(GetSystemMetricsForControl(this, SM_CXVSCROLL));
  else
    SetHeight(GetSystemMetricsForControl(this, SM_CXHSCROLL));
}

// The thickness is taken from the system metrics again after scaling, replacing whatever the base
// class scaled it to.
void ThxScrollBar::ChangeScale(int M, int D) {
  ThxCustomControlState::ChangeScale(M, D);
  ApplySystemThickness();
}

void ThxScrollBar::SetKind(TScrollBarKind V) {
  if (FKind == V) return;
  FKind = V;
  // Turning the bar exchanges its sides, so 121 x 17 becomes 17 x 121. While loading, the bounds
  // are left as they are.
  if (!Loading()) SetBounds(Left(), Top(), Height(), Width());
  Invalidate();
}

// ---------------------------------------------------------------------------
// Geometry

int ThxScrollBar::Thickness() const { return FKind == sbVertical ? Width() : Height(); }

// Along and Span hide the orientation: the other geometry methods work with one coordinate along
// the bar.
int ThxScrollBar::Along(const TPoint& P) const { return FKind == sbVertical ? P.Y : P.X; }

TRect ThxScrollBar::Span(int Start, int Length) const {
  return FKind == sbVertical ? TRect(0, Start, Width(), Start + Length) : TRect(Start, 0, Start + Length, Height());
}

// The arrow buttons are as long as the bar is thick, so the track begins one thickness in.
int ThxScrollBar::TrackStart() const { return Thickness(); }

int ThxScrollBar::TrackLength() const {
  const int length = FKind == sbVertical ? Height() : Width();
  // A bar shorter than its two buttons gets an empty track, not a negative one.
  return std::max(length - 2 * Thickness(), 0);
}

// Ranges are taken as 64-bit numbers: Max - Min of two 32-bit values may
// not fit 32 bits.
int64_t ThxScrollBar::Range() const { return int64_t(FMax) - FMin; }

// The number of positions the thumb can move through: range 0 to 100 with page 25 gives 75.
int64_t ThxScrollBar::Travel() const { return Range() - FPageSize; }

// The thumb takes the page's share of the track: page 25 of range 100 on a 200 pixel track gives
// 50. Page 0 would give 0 and is raised to the thickness; the track length is the final limit and
// wins on a very short bar.
int ThxScrollBar::ThumbLength() const {
  const int track = TrackLength();
  const int64_t range = Range();
  if (range <= 0) return track;
  const int length = static_cast<int>(Round(static_cast<double>(FPageSize) / range * track));
  return std::min(std::max(length, Thickness()), track);
}

int ThxScrollBar::ThumbStart() const {
  const int64_t travel = Travel();
  if (travel <= 0) return TrackStart();
  // With thickness 17, track 200, thumb 50 and travel 75, position 30 is 0.4 of the free 150
  // pixels, so the thumb starts at 17 + 60 = 77.
  const double part = static_cast<double>(int64_t(FPosition) - FMin) / travel;
  return TrackStart() + static_cast<int>(Round(part * (TrackLength() - ThumbLength())));
}

bool ThxScrollBar::CanDragThumb() const {
  return Travel() > 0 && TrackLength() - ThumbLength() > 0;
}

TRect ThxScrollBar::PrevButtonRect() const { return Span(0, Thickness()); }

TRect ThxScrollBar::NextButtonRect() const {
  const int length = FKind == sbVertical ? Height() : Width();
  return Span(length - Thickness(), Thickness());
}

TRect ThxScrollBar::TrackRect() const { return Span(TrackStart(), TrackLength()); }

TRect ThxScrollBar::ThumbRect() const { return Span(ThumbStart(), ThumbLength()); }

TScrollCode ThxScrollBar::HitTest(const TPoint& P) const {
  const TRect thumb = ThumbRect();
  // The thumb lies inside the track, so it has to be tested before it.
  if (PtInRect(thumb, P)) return scTrack;
  if (PtInRect(PrevButtonRect(), P)) return scLineUp;
  if (PtInRect(NextButtonRect(), P)) return scLineDown;
  if (!PtInRect(TrackRect(), P)) return scEndScroll;
  // The point is in the track but not on the thumb, so comparing with the thumb's start is enough
  // to tell the two sides apart.
  return Along(P) > ThumbStart() ? scPageDown : scPageUp;
}

// For the timer and painting, which have no mouse point of their own. The widget's coordinates
// include the non-client edge, hence the inset.
TPoint ThxScrollBar::CursorClientPoint() const {
  const QPoint pos = QCursor::pos();
  if (QWidget* own = Widget()) {
    const QPoint local = own->mapFromGlobal(pos);
    return TPoint(local.x() - ClientInset().Left, local.y() - ClientInset().Top);
  }
  const TPoint origin = ClientOrigin();
  return TPoint(pos.x() - origin.X, pos.y() - origin.Y);
}

// ---------------------------------------------------------------------------
// Values

void ThxScrollBar::SetParams(int APosition, int AMin, int AMax, int aPageSize) {
  // The order matters: the page is cut against the corrected maximum and the position against the
  // corrected page. SetParams(95, 0, 100, 20) therefore stores position 80.
  if (AMax < AMin) AMax = AMin;
  if (int64_t(aPageSize) > int64_t(AMax) - AMin) aPageSize = static_cast<int>(int64_t(AMax) - AMin);
  if (APosition < AMin) APosition = AMin;
  if (int64_t(APosition) > int64_t(AMax) - aPageSize) APosition = static_cast<int>(int64_t(AMax) - aPageSize);
  const bool positionChanged = APosition != FPosition;
  const bool changed = positionChanged || AMin != FMin || AMax != FMax || aPageSize != FPageSize;
  FMin = AMin;
  FMax = AMax;
  FPageSize = aPageSize;
  FPosition = APosition;
  if (changed && HandleAllocated()) {
    Invalidate();
    Update();
  }
  if (positionChanged) {
    // A position that moves also enables a disabled bar; changing only the range or page does not.
    SetEnabled(true);
    Change();
  }
}

void ThxScrollBar::Change() {
  Perform(CM_CHANGED, 0, reinterpret_cast<LPARAM>(this));
  if (OnChange) OnChange(this);
}

void ThxScrollBar::Scroll(TScrollCode Code, int& Pos) {
  if (OnScroll) OnScroll(this, Code, Pos);
}

void ThxScrollBar::DoScroll(TScrollCode Code, int Pos) {
  // Steps are computed in 64 bits, so a step near the end of the int range is clamped instead of
  // overflowing.
  int64_t step = Pos;
  switch (Code) {
    case scLineUp: step = int64_t(Pos) - FSmallChange * RTLFactor(); break;
    case scLineDown: step = int64_t(Pos) + FSmallChange * RTLFactor(); break;
    case scPageUp: step = int64_t(Pos) - FLargeChange * RTLFactor(); break;
    case scPageDown: step = int64_t(Pos) + FLargeChange * RTLFactor(); break;
    case scTop: step = FMin; break;
    case scBottom: step = int64_t(FMax) - FPageSize; break;
    // A thumb drag (scTrack) arrives here with Pos already the wanted position.
    default: break;
  }
  int newPos = static_cast<int>(std::clamp<int64_t>(step, FMin, int64_t(FMax) - FPageSize));
  // The handler reads the new position through Position.
  const int old = FPosition;
  FPosition = newPos;
  try {
    Scroll(Code, newPos);
  } catch (...) {
    FPosition = old;
    throw;
  }
  // The old value is put back so that SetParams sees the move and repaints and fires OnChange. It
  // also clamps whatever the handler wrote into newPos.
  FPosition = old;
  SetParams(newPos, FMin, FMax, FPageSize);
}

// ---------------------------------------------------------------------------
// Mouse

void ThxScrollBar::StopRepeat() {
  if (FRepeating && HandleAllocated()) KillTimer(Handle(), RepeatTimerId);
  FRepeating = false;
}

void ThxScrollBar::StartThumbDrag(const TPoint& P) {
  FMouseScrollCode = scTrack;
  // Keeps the grabbed point of the thumb under the mouse; without it the thumb would jump to start
  // at the cursor.
  FThumbDraggingOffset = Along(P) - ThumbStart();
}

void ThxScrollBar::WMLButtonDown(TMessage& Message) {
  const TPoint p(LParamX(Message.LParam), LParamY(Message.LParam));
  FMouseDown = true;
  FMouseScrollCode = HitTest(p);
  switch (FMouseScrollCode) {
    case scEndScroll: return;
    case scTrack: StartThumbDrag(p); break;
    default: DoScroll(FMouseScrollCode, FPosition); break;
  }
  // The first step has already run. Its handlers may have released the button or let it turn into
  // a drag, so both are checked again before the timer starts.
  if (FMouseScrollCode != scTrack && FMouseDown) {
    SetTimer(Handle(), RepeatTimerId, RepeatInterval);
    FRepeating = true;
  }
  Invalidate();
}

void ThxScrollBar::WMTimer(TMessage& Message) {
  if (!FMouseDown) {
    StopRepeat();
    return;
  }
  const TPoint p = CursorClientPoint();
  if (HitTest(p) == scTrack) {
    // Paging has brought the thumb under the mouse: it drags from here on.
    StartThumbDrag(p);
    StopRepeat();
    return;
  }
  // Repeats the action chosen at the press, not the part now under the cursor.
  switch (FMouseScrollCode) {
    case scLineUp:
    case scLineDown:
    case scPageUp:
    case scPageDown: DoScroll(FMouseScrollCode, FPosition); break;
    default: break;
  }
}

void ThxScrollBar::WMMouseMove(TMessage& Message) {
  const TPoint p(LParamX(Message.LParam), LParamY(Message.LParam));
  const TScrollCode code = HitTest(p);
  if (FMouseDown && FMouseScrollCode == scTrack) {
    if (!CanDragThumb()) return;
    // The inverse of ThumbStart: grabbed 10 pixels in, with the thickness 17, track 200, thumb 50
    // and travel 75, a mouse at 87 gives 60 of 150 pixels, which is position 30 from a minimum of
    // 0.
    const double along = Along(p) - FThumbDraggingOffset - TrackStart();
    const double part = along / (TrackLength() - ThumbLength());
    const double wanted = FMin + static_cast<double>(Travel()) * part;
    // The mouse may be far outside the bar, so the value is clamped as a double before it becomes
    // an int; DoScroll then applies the page limit.
    DoScroll(scTrack, static_cast<int>(std::clamp<double>(Round(wanted), FMin, FMax)));
  } else if (code != FLastScrollCode) {
    // Moving within one part repaints nothing; only crossing into another does.
    Invalidate();
    FLastScrollCode = code;
  }
}

void ThxScrollBar::WMLButtonUp(TMessage& Message) {
  if (FMouseDown) {
    StopRepeat();
    Invalidate();
  }
  FMouseDown = false;
}

void ThxScrollBar::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    // The second press of a quick pair arrives as a double click and has to step like any other
    // press.
    case WM_LBUTTONDBLCLK:
      ThxCustomControlState::WndProc(Message);
      WMLButtonDown(Message);
      return;
    case WM_MOUSEMOVE:
      ThxCustomControlState::WndProc(Message);
      WMMouseMove(Message);
      return;
    case WM_LBUTTONUP:
      ThxCustomControlState::WndProc(Message);
      WMLButtonUp(Message);
      return;
    case WM_TIMER:
      // Only the bar's own timer is consumed; other timer ids go on to the base class.
      if (Message.WParam == RepeatTimerId) {
        WMTimer(Message);
        return;
      }
      ThxCustomControlState::WndProc(Message);
      return;
    default:
      ThxCustomControlState::WndProc(Message);
  }
}

// ---------------------------------------------------------------------------
// Paint

void ThxScrollBar::Paint(ThxCanvas& Canvas) {
  ThxCustomControlState::Paint(Canvas);
  const bool enabled = Enabled();
  FCurScrollState.PrevButton.Enabled = FCurScrollState.NextButton.Enabled = FCurScrollState.ThumbButton.Enabled =
      enabled;
  // Without the mouse over the bar no part is hot, wherever the cursor is.
  const TScrollCode code =
      FMouseDown ? FMouseScrollCode : (FCurState.MouseOver ? HitTest(CursorClientPoint()) : scEndScroll);
  auto pose = [this](ThxThemeState& State, bool Over) {
    State.MouseOver = Over;
    // While the button is held, the code is the pressed part, so that part stays drawn as pressed
    // even when the cursor leaves it.
    State.MouseDown = Over && FMouseDown;
  };
  pose(FCurScrollState.PrevButton, code == scLineUp);
  pose(FCurScrollState.NextButton, code == scLineDown);
  pose(FCurScrollState.ThumbButton, code == scTrack);
  FCurState.Enabled = enabled;
  FCurState.MouseDown = FMouseDown;

  QPainter& painter = Canvas.Painter();
  const Qt::Orientation kind = FKind == sbVertical ? Qt::Vertical : Qt::Horizontal;
  const ThxThemeState gutter = FCurState;
  ThxStyle::DrawScrollBarPart(painter, sbpGutter, kind, ToQRect(TrackRect()), gutter);
  ThxStyle::DrawScrollBarPart(painter, sbpButtonTopLeft, kind, ToQRect(PrevButtonRect()), FCurScrollState.PrevButton);
  ThxStyle::DrawScrollBarPart(painter, sbpButtonBottomRight, kind, ToQRect(NextButtonRect()),
                              FCurScrollState.NextButton);
  // Drawn after the gutter because it lies on top of it.
  ThxStyle::DrawScrollBarPart(painter, sbpThumb, kind, ToQRect(ThumbRect()), FCurScrollState.ThumbButton);
  FLastScrollState = FCurScrollState;
}

}  // namespace zv
