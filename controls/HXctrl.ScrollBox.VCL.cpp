/*
 * Scrolls child controls by moving them: a bar's SetPosition stores the new offset, shifts the
 * unaligned children and realigns the rest against a client rectangle displaced by the same
 * offset. Qt scroll bars, wheel messages and scroll-into-view requests all lead to that method.
 * After each alignment or resize, UpdateScrollRanges measures the children, decides which bars are
 * needed and pulls the positions back into range. Since that work realigns again, FUpdating stops
 * the recursion.
 */
#include "HXctrl.ScrollBox.VCL.h"

#include <QApplication>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>
#include <climits>

#include "HX.Controls.Widget.h"
#include "HX.DPIHelper.VCL.h"

namespace zv {
namespace {

constexpr int WheelLinePixels = 21;
constexpr int WheelNotch = 120;
// The library's default steps of a scroll bar's arrows and page area.
constexpr int LineIncrement = 8;
constexpr int PageIncrement = 80;

// Half of the int range leaves room for adding or subtracting an offset afterwards.
int ClampInt(int64_t Value) { return static_cast<int>(std::clamp<int64_t>(Value, INT_MIN / 2, INT_MAX / 2)); }

}  // namespace

void ThxScrollBoxBar::SetPosition(int Value) {
  const int client = FVertical ? FBox->ClientHeight() : FBox->ClientWidth();
  // With range 500 and a client of 300 the last position is 200; content that fits allows only 0.
  const int limit = std::max(0, FRange - client);
  Value = std::clamp(Value, 0, limit);
  if (FWidget) {
    // Without the blocker, setValue would send a scroll message that leads straight back here.
    QSignalBlocker quiet(FWidget);
    FWidget->setValue(Value);
  }
  if (Value == FPosition) return;
  const int delta = Value - FPosition;
  // Stored before the children move, because the realignment reads it in AdjustClientRect.
  FPosition = Value;
  if (FVertical)
    FBox->ScrollChildren(0, delta);
  else
    FBox->ScrollChildren(delta, 0);
}

ThxScrollBox::ThxScrollBox(ThxComponent* AOwner) : ThxWinControl(AOwner) {
  for (ThxScrollBoxBar* bar : {&FHorz, &FVert}) {
    bar->FWidget = new QScrollBar(bar->FVertical ? Qt::Vertical : Qt::Horizontal, Widget());
    bar->FWidget->hide();
    bar->FWidget->setSingleStep(LineIncrement);
    QObject::connect(bar->FWidget, &QScrollBar::valueChanged, bar->FWidget, [this, bar](int Value) {
      // The value travels in the high word, where WndProc unpacks it for ScrollMessage.
      Perform(bar->FVertical ? WM_VSCROLL : WM_HSCROLL, SB_THUMBTRACK | (static_cast<WPARAM>(Value) << 16));
    });
  }
  // A child that takes the focus comes into view (AutoScrollInView decides).
  QObject::connect(qApp, &QApplication::focusChanged, FVert.FWidget, [this](QWidget*, QWidget* Now) {
    // Finds the nearest control at or above the focused widget, then checks that this box is among
    // its parents. Reaching the box's own widget ends the search, so focus on the box itself
    // scrolls nothing.
    for (QWidget* w = Now; w && w != Widget(); w = w->parentWidget()) {
      auto* own = dynamic_cast<ZvControlWidget*>(w);
      if (!own || !own->Control()) continue;
      for (ThxControl* c = own->Control()->Parent(); c; c = c->Parent())
        if (c == this) {
          AutoScrollInView(own->Control());
          return;
        }
      return;
    }
  });
}

ThxScrollBox::~ThxScrollBox() {
  Destroying();
  // The bars are children of the widget, freed with it.
  FHorz.FWidget = FVert.FWidget = nullptr;
}

void ThxScrollBox::Invalidate() {
  // Stays set until the next WM_PAINT.
  FWantInvalidate = true;
  ThxWinControl::Invalidate();
}

void ThxScrollBox::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_PAINT:
      FWantInvalidate = false;
      break;
    case WM_HSCROLL:
    case WM_VSCROLL: {
      const bool vertical = Message.Msg == WM_VSCROLL;
      ScrollMessage(vertical ? FVert : FHorz, static_cast<uint16_t>(Message.WParam & 0xFFFF),
                    static_cast<int>((Message.WParam >> 16) & 0xFFFF));
      if (vertical && OnScrollVert) OnScrollVert(this);
      if (!vertical && OnScrollHorz) OnScrollHorz(this);
      Message.Result = 0;
      return;
    }
    case WM_MOUSEWHEEL:
      // The high word is signed: turning the wheel towards the user gives a negative delta.
      Wheel(static_cast<int16_t>((Message.WParam >> 16) & 0xFFFF));
      Message.Result = 1;
      return;
    default:
      break;
  }
  ThxWinControl::WndProc(Message);
}

void ThxScrollBox::ScrollMessage(ThxScrollBoxBar& Bar, uint16_t Code, int Pos) {
  switch (Code) {
    case SB_LINEUP:
      Bar.SetPosition(Bar.Position() - LineIncrement);
      break;
    case SB_LINEDOWN:
      Bar.SetPosition(Bar.Position() + LineIncrement);
      break;
    case SB_PAGEUP:
      Bar.SetPosition(Bar.Position() - PageIncrement);
      break;
    case SB_PAGEDOWN:
      Bar.SetPosition(Bar.Position() + PageIncrement);
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      Bar.SetPosition(Pos);
      break;
    case SB_TOP:
      Bar.SetPosition(0);
      break;
    case SB_BOTTOM:
      // The full range is past the last position on purpose; SetPosition cuts it to the range less
      // the client size.
      Bar.SetPosition(Bar.Range());
      break;
    default:
      break;
  }
}

void ThxScrollBox::Wheel(int Delta) {
  // Collects fine-grained deltas until they make a whole notch: three deltas of 50 give one notch
  // and leave 30. Division truncates towards zero, so negative deltas collect the same way.
  FWheelRest += Delta;
  const int notches = FWheelRest / WheelNotch;
  FWheelRest -= notches * WheelNotch;
  if (notches == 0) return;
  // One step of lines x 21 pixels: a "page" setting is just a large count.
  const int64_t lines = std::max(0, QApplication::wheelScrollLines());
  // A positive delta moves towards the top, hence the subtraction; one notch at 3 lines is 63
  // pixels.
  FVert.SetPosition(ClampInt(FVert.Position() - int64_t(notches) * lines * WheelLinePixels));
  if (OnScrollVert) OnScrollVert(this);
}

void ThxScrollBox::ScrollChildren(int DX, int DY) {
  // Keeps the moves below from starting a layout while only some of the children have been
  // shifted.
  DisableAlign();
  for (int i = 0; i < ControlCount(); ++i) {
    ThxControl* c = Controls(i);
    // Aligned children are not moved here; Realign places them through the shifted client
    // rectangle.
    if (c->Align() == alNone) c->SetBounds(c->Left() - DX, c->Top() - DY, c->Width(), c->Height());
  }
  EnableAlign();
  Realign();
  ThxWinControl::Invalidate();
}

void ThxScrollBox::AdjustClientRect(TRect& Rect) const {
  ThxWinControl::AdjustClientRect(Rect);
  Rect = TRect(Rect.Left - FHorz.FPosition, Rect.Top - FVert.FPosition, Rect.Right - FHorz.FPosition,
               Rect.Bottom - FVert.FPosition);
}

void ThxScrollBox::AlignControls(ThxControl* AControl, TRect& Rect) {
  ThxWinControl::AlignControls(AControl, Rect);
  UpdateScrollRanges();
}

void ThxScrollBox::UpdateScrollRanges() {
  if (FUpdating || InState(csDestroying)) return;
  FUpdating = true;
  int right = 0, bottom = 0;
  for (int i = 0; i < ControlCount(); ++i) {
    ThxControl* c = Controls(i);
    if (!c->Visible() || c->Align() != alNone) continue;
    // Children sit at scrolled places, so the position is added back: Top -40, height 100 and
    // position 40 give a bottom of 100. Otherwise the range would shrink while scrolling.
    right = std::max(right, c->Left() + c->Width() + FHorz.FPosition);
    bottom = std::max(bottom, c->Top() + c->Height() + FVert.FPosition);
  }
  FHorz.FRange = right;
  FVert.FRange = bottom;
  // Each bar takes room from the other's direction.
  const int bar = GetSystemMetricsForControl(this, SM_CXVSCROLL);
  const int fullW = Width() - 2 * BorderWidth(), fullH = Height() - 2 * BorderWidth();
  bool vert = bottom > fullH;
  const bool horz = right > fullW - (vert ? bar : 0);
  // A horizontal bar can make a vertical one necessary. With 200 x 200 of room and bars of 17,
  // content 210 wide and 190 high first needs only the horizontal bar, but 190 no longer fits in
  // 183. No third test is needed, since both bars are then shown.
  if (horz && !vert) vert = bottom > fullH - bar;
  if (vert != FVert.FShown || horz != FHorz.FShown) {
    // The flags are set before the bounds update because CalcNonClient and PlaceScrollBars read
    // them.
    FVert.FShown = vert;
    FHorz.FShown = horz;
    ThxWinControl::UpdateBoundsLow();
    PlaceScrollBars();
  }
  for (ThxScrollBoxBar* b : {&FHorz, &FVert}) {
    const int client = b->FVertical ? ClientHeight() : ClientWidth();
    {
      // setRange may itself change the value, and that must not come back as a scroll message.
      QSignalBlocker quiet(b->FWidget);
      b->FWidget->setRange(0, std::max(0, b->FRange - client));
      b->FWidget->setPageStep(std::max(1, client));
    }
    // Applies the new limit to the old position: if the range drops from 500 to 350 with a client
    // of 300, position 200 becomes 50 and the children move back.
    b->SetPosition(b->FPosition);
  }
  Realign();
  FUpdating = false;
}

void ThxScrollBox::CalcNonClient(TRect& Rect) {
  ThxWinControl::CalcNonClient(Rect);
  const int bar = GetSystemMetricsForControl(this, SM_CXVSCROLL);
  // Never lets the rectangle turn inside out when the box is narrower than a bar.
  if (FVert.FShown) Rect.Right = std::max(Rect.Left, Rect.Right - bar);
  if (FHorz.FShown) Rect.Bottom = std::max(Rect.Top, Rect.Bottom - bar);
}

void ThxScrollBox::PlaceScrollBars() {
  const TRect c = ClientInset();
  const int bar = GetSystemMetricsForControl(this, SM_CXVSCROLL);
  if (FVert.FWidget) {
    // The bars lie just outside the client rectangle, so with both shown the corner between them
    // stays free.
    FVert.FWidget->setGeometry(c.Right, c.Top, bar, c.Height());
    FVert.FWidget->setVisible(FVert.FShown);
  }
  if (FHorz.FWidget) {
    FHorz.FWidget->setGeometry(c.Left, c.Bottom, c.Width(), bar);
    FHorz.FWidget->setVisible(FHorz.FShown);
  }
}

void ThxScrollBox::UpdateBoundsLow() {
  ThxWinControl::UpdateBoundsLow();
  PlaceScrollBars();
}

void ThxScrollBox::Resize() {
  ThxWinControl::Resize();
  UpdateScrollRanges();
}

// ---------------------------------------------------------------------------
// Scrolling into view

void ThxScrollBox::AutoScrollInView(ThxControl* AControl) {
  if (FAutoScrollFocus && AControl) ScrollInView(AControl);
}

void ThxScrollBox::ScrollInView(ThxControl* AControl) {
  if (!AControl) return;
  // The point is relative to the visible client area, so a negative coordinate means the control
  // is scrolled off to the left or top.
  const TPoint p = AControl->ClientToParent(TPoint(0, 0), this);
  TRect r(p.X - FHorz.FMargin, p.Y - FVert.FMargin, p.X + AControl->ClientWidth() + FHorz.FMargin,
          p.Y + AControl->ClientHeight() + FVert.FMargin);
  if (r.Left < 0)
    FHorz.SetPosition(FHorz.Position() + r.Left);
  else if (r.Right > ClientWidth()) {
    // A control wider than the client is brought to its left side instead of its right. Otherwise
    // only the overhang is scrolled: a right edge at 350 in a client of 300 moves by 50.
    if (r.Width() > ClientWidth()) r.Right = r.Left + ClientWidth();
    FHorz.SetPosition(FHorz.Position() + r.Right - ClientWidth());
  }
  if (r.Top < 0)
    FVert.SetPosition(FVert.Position() + r.Top);
  else if (r.Bottom > ClientHeight()) {
    if (r.Height() > ClientHeight()) r.Bottom = r.Top + ClientHeight();
    FVert.SetPosition(FVert.Position() + r.Bottom - ClientHeight());
  }
}

void ThxScrollBox::ScrollIntoView(ThxControl* AControl, bool ScrollToTop) {
  if (!AControl) return;
  if (!ScrollToTop) {
    ScrollInView(AControl);
    return;
  }
  const TPoint p = AControl->ClientToParent(TPoint(0, 0), this);
  ScrollIntoView(TRect(p.X, p.Y, p.X + AControl->ClientWidth(), p.Y + AControl->ClientHeight()), true);
}

void ThxScrollBox::ScrollIntoView(const TRect& R, bool ScrollToTop) {
  const int cw = ClientWidth(), ch = ClientHeight();
  int m = FHorz.FMargin;
  if (R.Left - m < 0) {
    FHorz.SetPosition(FHorz.Position() + R.Left - m);
  } else if (R.Right + m > cw) {
    // Too wide to fit: its left side is what shows.
    const int right = R.Width() > cw ? cw + R.Left - m : R.Right;
    FHorz.SetPosition(FHorz.Position() + right + m - cw);
  }
  m = FVert.FMargin;
  const int d = R.Top - m;
  if (ScrollToTop) {
    // Moves even a fully visible rectangle so that its top rests at the margin, as far as the
    // range allows.
    if (R.Top != m) FVert.SetPosition(FVert.Position() + d);
  } else if (d < 0) {
    FVert.SetPosition(FVert.Position() + d);
  } else if (R.Bottom + m > ch) {
    // When R is too tall, the margin cancels out in the next line and the scroll is exactly R.Top,
    // which puts its top at the client's edge.
    const int bottom = R.Height() > ch ? ch + R.Top - m : R.Bottom;
    FVert.SetPosition(FVert.Position() + bottom + m - ch);
  }
}

void ThxScrollBox::ScrollIntoView(const TRect& R, int PrevDiff, int NextDiff) {
  const int cw = ClientWidth(), ch = ClientHeight();
  if (R.Left < 0) {
    FHorz.SetPosition(FHorz.Position() + R.Left);
  } else if (R.Right > cw) {
    const int right = std::min(R.Right, R.Left + cw);
    FHorz.SetPosition(FHorz.Position() + right - cw);
  }
  const int pos = FVert.Position();
  // The place in the content rather than in the view, so scrolling between two calls does not look
  // like a move of R. An unchanged place keeps the previous direction.
  const int v = pos + R.Top;
  if (v != FLastScrollPosition) FLastScrollDir = FLastScrollPosition - v;
  FLastScrollPosition = v;
  if (FLastScrollDir < 0) {
    // Moving down keeps NextDiff pixels visible below R: position 100, client 200, bottom 200 and
    // NextDiff 20 give 120. If R and NextDiff do not fit together, the top of R is aligned
    // instead.
    const int target = R.Height() + NextDiff > ch ? R.Top + pos : R.Bottom + NextDiff + pos - ch;
    // A downward move never scrolls back up, and the branch below never scrolls down, so R can
    // move inside the view without the content jumping.
    if (target > pos) FVert.SetPosition(target);
  } else if (FLastScrollDir > 0) {
    const int target = R.Height() + PrevDiff > ch ? R.Bottom + pos - ch : R.Top - PrevDiff + pos;
    if (target < pos) FVert.SetPosition(target);
  }
}

}  // namespace zv
