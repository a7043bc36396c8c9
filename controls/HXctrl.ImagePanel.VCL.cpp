/*
 * Paints a panel from one picture per state over whatever lies behind it, or tiles the Normal
 * picture. Paint compares the current state with the last painted one and either paints directly
 * or hands PaintAnimated a callback that ends in PaintPicture. States travel through the animation
 * as plain numbers, so the two converters must agree bit for bit. A changed picture drops its
 * cached bitmaps and invalidates the panel.
 */
#include "HXctrl.ImagePanel.VCL.h"

#include <QBrush>
#include <QPainter>

#include "HX.Bitmap.VCL.h"
#include "HX.Colors.h"
#include "HX.WinBufferedPaint.VCL.h"
#include "HX.WinUtils.VCL.h"
#include "HXctrl.Button.VCL.h"

namespace zv {

namespace {

// A theme state as the number the animation keeps, and back.
int EncodeState(const ThxThemeState& S) {
  // Each flag has its own bit: an enabled panel under the mouse gives 1 + 4 = 5, and
  // DecodeState(5) sets those two flags again. A flag added here needs the same bit there, or it
  // is lost during a fade.
  return (S.Enabled ? 1 : 0) | (S.MouseDown ? 2 : 0) | (S.MouseOver ? 4 : 0) | (S.Selected ? 8 : 0) |
         (S.Defaulted ? 16 : 0);
}

ThxThemeState DecodeState(int V) {
  ThxThemeState s;
  s.Enabled = V & 1;
  s.MouseDown = V & 2;
  s.MouseOver = V & 4;
  s.Selected = V & 8;
  s.Defaulted = V & 16;
  return s;
}

}  // namespace

// ---------------------------------------------------------------------------
// ThxPanelPictures

ThxPictureHelper* ThxPanelPictures::GetPictureHelper(const ThxThemeState& State) {
  // Disabled wins over selected and hover. The result is not null, but it can be a Normal picture
  // that is itself invalid, so callers still test Valid().
  ThxPictureHelper* p = nullptr;
  if (!State.Enabled)
    p = &Disabled();
  else if (State.Selected || State.MouseOver)
    p = &Selected();
  return p && p->Valid() ? p : &Normal();
}

// ---------------------------------------------------------------------------
// ThxCustomImagePanel

ThxCustomImagePanel::ThxCustomImagePanel(ThxComponent* AOwner)
    : ThxCustomPanel(AOwner),
      FBackground(std::make_unique<ThxPictureHelper>()),
      FPictures(std::make_unique<ThxPanelPictures>()) {
  FBackground->OnChange = [this](ThxPersistent*) {
    FBackground->ClearCache();
    Invalidate();
  };
  FPictures->OnChange = [this](ThxPersistent*) {
    FPictures->ClearCache();
    Invalidate();
  };
}

ThxCustomImagePanel::~ThxCustomImagePanel() {
  Destroying();
  // Withdraws the request made in SetThemeParent, so the other control does not notify a destroyed
  // panel.
  if (FThemeParent) FThemeParent->RemoveFreeNotification(this);
  StopAnimations(this);
}

void ThxCustomImagePanel::Loaded() {
  ThxCustomPanel::Loaded();
  SetDoubleBuffered(true);
}

void ThxCustomImagePanel::Notification(ThxComponent* AComponent, TOperation Operation) {
  ThxCustomPanel::Notification(AComponent, Operation);
  // Without this the next PaintPicture would paint from a theme parent that is gone.
  if (Operation == opRemove && AComponent == FThemeParent) FThemeParent = nullptr;
}

void ThxCustomImagePanel::SetBackgroundTile(bool V) {
  if (FBackgroundTile == V) return;
  FBackgroundTile = V;
  Invalidate();
}

void ThxCustomImagePanel::SetThemeParent(ThxWinControl* V) {
  if (FThemeParent == V) return;
  // The old control is released before the pointer is overwritten; the new one is asked to report
  // its end, which Notification handles.
  if (FThemeParent) FThemeParent->RemoveFreeNotification(this);
  FThemeParent = V;
  if (FThemeParent) FThemeParent->FreeNotification(this);
  Invalidate();
}

bool ThxCustomImagePanel::IsEditBorder() {
  return ThxCustomPanel::IsEditBorder() ||
         (FPictures->Normal().Valid() && (FPictures->Disabled().Valid() || FPictures->Selected().Valid()));
}

void ThxCustomImagePanel::BorderChanged() { RepaintControlTree(this); }

uint32_t ThxCustomImagePanel::TransitionDuration(const ThxThemeState&, const ThxThemeState&) const {
  // Our style keeps no transition times for the edit background.
  return 0;
}

void ThxCustomImagePanel::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SIZE:
      ThxCustomPanel::WndProc(Message);
      FBackground->ClearCache();
      Invalidate();
      return;
    case WM_ERASEBKGND:
      // Pictures always count as transparent: the parent shows through.
      HandleOwnPaintMessage(this, Message, Parent() != nullptr,
                            [this](ThxControl*, ThxCanvas& DC) { PaintBackground(DC); });
      return;
    case WM_PAINT:
      ThxCustomPanel::WndProc(Message);
      // Image buttons stay on top of each frame of a running fade.
      if (FAnimating && AnimationsEnabled() && AnimationRunning(this))
        for (int i = 0; i < ControlCount(); ++i)
          if (auto* button = dynamic_cast<ThxImageButton*>(Controls(i))) button->Invalidate();
      return;
    default: ThxCustomPanel::WndProc(Message);
  }
}

void ThxCustomImagePanel::PaintTiled(ThxCanvas& Canvas) {
  ThxPictureHelper& normal = FPictures->Normal();
  TVCLBitmap* tile = normal.GetCachedBitmapVCL(normal.Width(), normal.Height());
  if (!tile || tile->Empty() || Width() <= 0 || Height() <= 0) return;
  // The tiles are composed off screen, starting at the top left corner: a 10-pixel tile on a panel
  // 25 wide starts at 0, 10 and 20, the last one cut to 5.
  TVCLBitmap bitmap(Width(), Height());
  {
    QPainter p(&bitmap.Image());
    p.fillRect(QRect(0, 0, Width(), Height()), QBrush(tile->Image()));
  }
  QPainter& painter = Canvas.Painter();
  painter.save();
  // Source mode replaces what the canvas held, alpha included, instead of blending with it. The
  // save and restore keep the mode from reaching later drawing.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(0, 0, bitmap.Image());
  painter.restore();
}

void ThxCustomImagePanel::PaintPicture(ThxCanvas& DC, const ThxThemeState& State) {
  ThxPictureHelper* p = FPictures->GetPictureHelper(State);
  // A picture helper always counts as transparent.
  if (FThemeParent)
    PaintParentInto(this, FThemeParent, DC);
  else
    PaintParentBackground(this, DC, true);
  if (PaintSiblings()) PaintSiblingsBehind(this, DC);
  if (!p->Valid()) return;
  TVCLBitmap* bitmap = p->GetCachedBitmapVCL(Width(), Height());
  if (!bitmap || bitmap->Empty()) return;
  ThxRect fit;
  // Only the corner of the fitted rectangle is used; the bitmap is drawn at its own size.
  FitSizeAspect(fit, Width(), Height(), bitmap->Width(), bitmap->Height(), false, 2);
  // Only a 32-bit bitmap is blended with the background painted above; other formats are copied
  // over it as they are.
  if (bitmap->PixelFormat() == TVCLPixelFormat::pf32bit) {
    AlphaDrawBitmap(DC.Painter(), fit.Left, fit.Top, *bitmap);
  } else {
    ThxCanvas source(bitmap->Image());
    DC.BitBlt(fit.Left, fit.Top, bitmap->Width(), bitmap->Height(), &source, 0, 0, SRCCOPY);
  }
}

void ThxCustomImagePanel::Paint(ThxCanvas& Canvas) {
  if (FBackgroundTile) {
    if (FPictures->Normal().Valid())
      PaintTiled(Canvas);
    else
      ThxCustomPanel::Paint(Canvas);
    return;
  }
  // The first paint has no earlier look to fade from, so both states are made equal.
  if (!FPainted) FLastState = FCurState;
  const bool wanted = FAnimate && FPictures->GetPictureHelper(FCurState)->Valid() &&
                      FPictures->GetPictureHelper(FLastState)->Valid();
  // The call stands left of the || so that it runs on every untiled paint, whatever
  // DoubleBuffered() says.
  if (UpdateDoubleBufferedForAnimation(this, wanted) || DoubleBuffered()) {
    FAnimating = false;
    StopAnimations(this);
    PaintPicture(Canvas, FCurState);
  } else {
    // The WM_PAINT branch reads this after the paint to decide whether image buttons need
    // repainting.
    FAnimating = true;
    PaintAnimated(
        this, Canvas, TransitionDuration(FLastState, FCurState), EncodeState(FCurState), EncodeState(FLastState),
        [this](ThxCanvas& DC, int State) { PaintPicture(DC, DecodeState(State)); }, ClientRect());
  }
  // Updated after painting, since the fade above needs the old state as its start.
  FLastState = FCurState;
  FPainted = true;
}

}  // namespace zv
