/*
 * Paints the bar from the first source available and passes theme changes and tab placement on to
 * the descendants. Changes to the gradient, the picture or the colours end in a repaint, while the
 * tab indent goes through a realign, because CustomAlignPosition reads it. A theme change hands
 * the bar itself to the shared theme colours, which set it up through its IhxThemedBar side.
 */
#include "HXctrl.ToolBar.VCL.h"

#include <algorithm>

#include "HX.ThemeColors.h"

namespace zv {

namespace {
constexpr ThxGradientTypes TypeBit(ThxGradientType T) { return 1u << static_cast<unsigned>(T); }
}  // namespace

ThxToolBar::ThxToolBar(ThxComponent* AOwner)
    : ThxCustomControl(AOwner), FGradient(std::make_unique<ThxGradientItems>()) {
  FGradient->OnChange = [this](ThxGradientItems*) { Invalidate(); };
  SetDoubleBuffered(true);
}

ThxToolBar::~ThxToolBar() {
  Destroying();
  // The handler captures this bar, so it is cut before the members go and a late gradient change
  // cannot reach a half-destroyed control.
  FGradient->OnChange = nullptr;
}

// Takes ownership; null removes the picture. While the gradient has items the picture stays
// hidden, since Paint tests the gradient first.
void ThxToolBar::SetBackground(std::unique_ptr<TVCLBitmap> Value) {
  FBackground = std::move(Value);
  Invalidate();
}

void ThxToolBar::SetTabbedIndent(int V) {
  if (FTabbedIndent == V) return;
  FTabbedIndent = V;
  Realign();
}

uint16_t ThxToolBar::GetRedrawFlags() {
  const uint16_t base = ThxCustomControl::GetRedrawFlags();
  const ThxGradientTypes types = FGradient->GradientTypes();
  if (types == 0) return base;
  if (types == TypeBit(ThxGradientType::gtHorizontal)) return base | 1;
  if (types == TypeBit(ThxGradientType::gtVertical)) return base | 2;
  // Several types together, such as horizontal and vertical items, match neither single bit, so
  // both flags are set.
  return 3;
}

void ThxToolBar::WndProc(TMessage& Message) {
  ThxCustomControl::WndProc(Message);
  if (Message.Msg == WM_SIZE) Update();
}

void ThxToolBar::PaintBackground(ThxCanvas& DC) { Paint(DC); }

void ThxToolBar::Paint(ThxCanvas& Canvas) {
  const TRect r = ClientRect();
  const TRect clip = Canvas.ClipRect();
  if (FGradient->Count() > 0) {
    if (TVCLBitmap* bitmap = FGradient->GetCachedBitmapVCL(r.Width(), r.Height()))
      Canvas.StretchDraw(FGradient->AdjustPaintRect(clip, r), *bitmap);
  } else if (!FBackground || FBackground->Width() == 0 || FBackground->Height() == 0) {
    // The fill is the overlap of clip and client area; when they don't meet, its width or height
    // is not positive and nothing is drawn.
    const TRect fill(std::max(clip.Left, r.Left), std::max(clip.Top, r.Top), std::min(clip.Right, r.Right),
                     std::min(clip.Bottom, r.Bottom));
    if (fill.Width() > 0 && fill.Height() > 0) {
      Canvas.Brush.Style = bsSolid;
      Canvas.Brush.Color = Color();
      Canvas.FillRect(fill);
    }
  } else {
    // A strip picture varies along one side only: it is stretched along
    // the other over the whole bar.
    TRect target = clip;
    if (FBackground->Width() > FBackground->Height()) {
      target.Left = 0;
      target.Right = Width();
    } else if (FBackground->Height() > FBackground->Width()) {
      target.Top = 0;
      target.Bottom = Height();
    }
    Canvas.StretchDraw(target, *FBackground);
  }
  ThxCustomControl::Paint(Canvas);
}

// ---------------------------------------------------------------------------
// The schemes

void ThxToolBarMain::DoThemeChanged() { ThemeColors().InitToolBarMainColors(*this, static_cast<int>(Tag)); }

void ThxToolBarMini::DoThemeChanged() { ThemeColors().InitToolBarMiniColors(*this); }

void ThxTabBar::DoThemeChanged() { ThemeColors().InitTabBarColors(*this, static_cast<int>(Tag)); }

void ThxButtonBarMain::DoThemeChanged() { ThemeColors().InitButtonBarMainColors(*this); }

void ThxButtonBarChild::DoThemeChanged() { ThemeColors().InitButtonBarMainColors(*this); }

void ThxTitleBar::DoThemeChanged() { ThemeColors().InitTitleBarColors(*this); }

// ---------------------------------------------------------------------------
// Tabs

bool ThxTabBar::CustomAlignInsertBefore(ThxControl* C1, ThxControl* C2) {
  // The margin counts only when the control aligns with margins: Left 50 with a left margin of 5
  // compares as 45.
  auto leftBound = [](ThxControl* C) { return C->Left() - (C->AlignWithMargins() ? C->Margins().Left() : 0); };
  return leftBound(C1) < leftBound(C2);
}

void ThxTabBar::CustomAlignPosition(ThxControl*, int& NewLeft, int& NewTop, int& NewWidth, int& NewHeight,
                                    TRect& AlignRect) {
  NewLeft = AlignRect.Left;
  // Every tab but the first keeps TabbedIndent from the one before.
  if (AlignRect.Left > Padding().Left()) NewLeft += TabbedIndent();
  NewTop = AlignRect.Top;
  NewHeight = AlignRect.Height();
  // The rectangle carries the running position to the next tab. With no padding, an indent of -10
  // and tabs 100 wide, the tabs start at 0, 90 and 180.
  AlignRect.Left = NewLeft + NewWidth;
}

}  // namespace zv
