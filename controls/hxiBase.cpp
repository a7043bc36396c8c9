/*
 * Turns messages into the work of an edit with a drop-down button, either as a field on a form or
 * floated over a grid cell. Input enters through WndProc, part of it sent on by a filter on the
 * inner line edit, and a press on the button leads to DropDown and ShowDropDown; CloseUp and
 * HideDropDown undo that. Gaining the focus stores the text that UndoChanges brings back. Losing
 * it closes the drop-down, runs the exit check and then hides the edit in a grid, and the later
 * steps rely on FKeepFocus as the exit check left it. FTracking and FMouseToDropDown say who owns
 * a held mouse button.
 */
#include "hxiBase.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QTimer>
#include <QWidget>
#include <algorithm>

#include "HX.ControlsStartup.h"
#include "HX.DPIHelper.VCL.h"
#include "HX.Screens.h"
#include "HX.StyleEngine.VCL.h"
#include "HX.ThemeColors.VCL.h"
#include "HX.ThemeColors.h"
#include "Platform.VirtualKeys.h"

namespace zv {

namespace {

constexpr TColor clOlive = 0x008080;
constexpr TColor clBtnFace = SystemColor(COLOR_BTNFACE);
constexpr TColor clBtnShadow = SystemColor(COLOR_BTNSHADOW);
constexpr TColor clBtnHighlight = SystemColor(COLOR_BTNHIGHLIGHT);
constexpr TColor clWindowFrame = SystemColor(COLOR_WINDOWFRAME);
constexpr TColor cl3DLight = SystemColor(22);
constexpr TColor clHighlight = SystemColor(COLOR_HIGHLIGHT);
constexpr TColor clHighlightText = SystemColor(COLOR_HIGHLIGHTTEXT);
constexpr TColor clGray = 0x808080;

// One reclaim of the focus at a time, across all edits.
bool g_ReclaimInProgress = false;

// One frame of a glyph strip with its transparent colour taken out.
QImage GlyphFrame(const QImage& Strip, bool Enabled) {
  // The strip holds two frames side by side, so a 20 x 7 strip gives frames of 10 x 7: columns 0
  // to 9 when enabled, 10 to 19 when disabled.
  const int w = Strip.width() / 2;
  // The format needs an alpha channel, or the zero written below would be opaque black instead of
  // transparent.
  QImage glyph = Strip.copy(Enabled ? 0 : w, 0, w, Strip.height()).convertToFormat(QImage::Format_ARGB32);
  const QRgb olive = ToQColor(clOlive).rgb();
  for (int y = 0; y < glyph.height(); ++y)
    for (int x = 0; x < glyph.width(); ++x)
      if ((glyph.pixel(x, y) & 0xFFFFFF) == (olive & 0xFFFFFF)) glyph.setPixel(x, y, 0);
  return glyph;
}

}  // namespace

// What reaches the line edit first but is the edit's: inside a grid the
// Tab key (Qt would move the focus before the edit sees it), and with
// FullTrack the mouse over the text, which then acts as the button.
class ThxiLineEditFilter : public QObject {
 public:
  explicit ThxiLineEditFilter(ThxiCustomEdit* AEdit) : FEdit(AEdit) {}
  bool eventFilter(QObject*, QEvent* Event) override {
    switch (Event->type()) {
      case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(Event);
        // Outside a grid the key goes on to the line edit untouched. Shift+Tab arrives from Qt as
        // Key_Backtab, so both codes are tested.
        if (!FEdit->InGrid() || (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab)) return false;
        FEdit->Perform(WM_KEYDOWN, platform::VK_TAB, 1);
        // Returning true ends the event here; otherwise Qt would still move the focus after the
        // edit has handled the key.
        return true;
      }
      case QEvent::MouseButtonPress:
      case QEvent::MouseMove:
      case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(Event);
        if (!FEdit->FullTrack()) return false;
        if (Event->type() == QEvent::MouseButtonPress && mouse->button() != Qt::LeftButton) return false;
        // Moves and releases belong to the edit only while a press on it is being tracked or the
        // drop-down holds the mouse. Plain hovering stays with the line edit.
        if (Event->type() != QEvent::MouseButtonPress && !FEdit->Tracking() && !FEdit->MouseHeldForDropDown())
          return false;
        // The position goes from line edit to outer widget, then loses the inset to become a
        // client coordinate as WndProc expects. A point at (12, 9) in the widget with an inset of
        // (2, 2) is sent as (10, 7).
        const QPoint at = FEdit->EditWidget()->mapTo(FEdit->Widget(), mouse->position().toPoint());
        const TRect inset = FEdit->ClientInset();
        const LPARAM point = MakeLParamPoint(at.x() - inset.Left, at.y() - inset.Top);
        const uint32_t msg = Event->type() == QEvent::MouseButtonPress ? WM_LBUTTONDOWN
                             : Event->type() == QEvent::MouseMove      ? WM_MOUSEMOVE
                                                                       : WM_LBUTTONUP;
        // A release is sent without MK_LBUTTON, since the button is already up by then.
        FEdit->Perform(msg, Event->type() == QEvent::MouseButtonRelease ? 0 : MK_LBUTTON, point);
        return true;
      }
      default:
        return false;
    }
  }

 private:
  ThxiCustomEdit* FEdit;
};

// ---------------------------------------------------------------------------
// ThxiDropDownOptions

ThxiDropDownOptions::ThxiDropDownOptions(ThxiCustomEdit* AParentControl)
    : FColor(clBtnFace), FParentControl(AParentControl) {
  // The font starts as a copy of the edit's. Later changes arrive through SetParentFont, which
  // WndProc calls on CM_FONTCHANGED.
  if (FParentControl) FFont = FParentControl->Font();
}

// Asked anew on each use, because the window comes and goes with every opening. Null means that
// there is nothing to update yet, and the setters then just store the value.
ThxWinControl* ThxiDropDownOptions::DropDownWindow() const {
  return FParentControl ? FParentControl->BaseDropDownControl() : nullptr;
}

void ThxiDropDownOptions::SetColor(TColor Value) {
  // A colour set in code detaches the options from the edit's colour. While the form loads, the
  // flag keeps its value, so the order in which properties are read does not matter to it.
  if (!FParentControl || !FParentControl->InState(csLoading)) FParentColor = false;
  SetColorLow(Value);
}

// Stores and passes on the colour without touching FParentColor, which lets ApplyToControl and
// SetParentColor use it.
void ThxiDropDownOptions::SetColorLow(TColor Value) {
  FColor = Value;
  if (ThxWinControl* window = DropDownWindow()) window->SetColor(Value);
}

void ThxiDropDownOptions::SetCtl3D(bool Value) {
  if (!FParentControl || !FParentControl->InState(csLoading)) FParentCtl3D = false;
  SetCtl3DLow(Value);
}

// Leaves FParentFont alone, because SetParentFont itself goes through here; FontChanged is what
// clears the flag.
void ThxiDropDownOptions::SetFont(const TFont& Value) {
  FFont = Value;
  if (ThxWinControl* window = DropDownWindow()) window->SetFont(Value);
}

// Passing true again is meaningful: it fetches the edit's present colour once more, which is how
// CM_COLORCHANGED refreshes the window. Passing false keeps the last colour and only ends the
// link.
void ThxiDropDownOptions::SetParentColor(bool Value) {
  if (Value && FParentControl) FColor = FParentControl->Color();
  if (Value) SetColorLow(FColor);
  FParentColor = Value;
}

void ThxiDropDownOptions::SetParentCtl3D(bool Value) { FParentCtl3D = Value; }

void ThxiDropDownOptions::SetParentFont(bool Value) {
  if (Value && FParentControl) SetFont(FParentControl->Font());
  FParentFont = Value;
}

// The order matters: own values go first, and the parent setters then overwrite colour and font
// where the link to the edit is on. The Low setters are used because SetColor and SetCtl3D could
// clear the very flags that are read a few steps later.
void ThxiDropDownOptions::ApplyToControl() {
  SetColorLow(FColor);
  SetCtl3DLow(FCtl3D);
  SetCursor(FCursor);
  SetFont(FFont);
  SetParentColor(FParentColor);
  SetParentCtl3D(FParentCtl3D);
  SetParentFont(FParentFont);
}

// ---------------------------------------------------------------------------
// ThxiCustomEdit

ThxiCustomEdit::ThxiCustomEdit(ThxComponent* AOwner) : ThxEdit(AOwner) {
  FCurState.Enabled = true;
  FButtonWidth = GetSystemMetricsForControl(this, SM_CXVSCROLL);
  // A metric of zero or less would leave a button without width, so the classic 17 pixels step in.
  if (FButtonWidth <= 0) FButtonWidth = 17;
  // Typing by the user is an edit; a text set in code says so through Text.
  QObject::connect(EditWidget(), &QLineEdit::textEdited, [this] { DoSetEditing(true); });
  // FButtonStyle still says bsComboAuto here while the glyph is already that of bsComboNew,
  // matching how SetButtonStyle maps the automatic style.
  FButtonBitmap = ButtonStyleGlyph(bsComboNew);
  FLineEditFilter = std::make_unique<ThxiLineEditFilter>(this);
  EditWidget()->installEventFilter(FLineEditFilter.get());
  // Comes after FButtonWidth is set, since EditWidgetRect keeps that width free for the button.
  // The display mode is still bdAlways, so the visibility test does not reach BaseDropDownControl,
  // which is pure virtual at this stage.
  PlaceEditWidget();
}

ThxiCustomEdit::~ThxiCustomEdit() {
  Destroying();
  // The filter points back at this edit, so it is taken off the line edit before the members it
  // reads are destroyed.
  EditWidget()->removeEventFilter(FLineEditFilter.get());
}

void ThxiCustomEdit::Loaded() {
  ThxEdit::Loaded();
  // Text assigned while loading goes through SetText and marks the edit as being edited; a freshly
  // loaded form must not start in that state.
  DoSetEditing(false);
}

void ThxiCustomEdit::SetButtonDisplay(TButtonDisplay Value) {
  if (FButtonDisplay == Value) return;
  FButtonDisplay = Value;
  ButtonChanged();
}

void ThxiCustomEdit::SetButtonStyle(TDropDownButtonStyle Value) {
  // With new-style controls always on, the automatic style is the new combo button.
  if (Value == bsComboAuto) Value = bsComboNew;
  if (FButtonStyle == Value) return;
  FButtonStyle = Value;
  // For bsCustom this yields a null image, so the button has no glyph until SetButtonBitmap
  // supplies one. Call SetButtonStyle first and SetButtonBitmap second.
  FButtonBitmap = ButtonStyleGlyph(Value);
  ButtonChanged();
}

void ThxiCustomEdit::SetButtonBitmap(const QImage& Value) {
  FButtonBitmap = Value;
  // While loading, the stored style stands, whichever of the two properties is read first.
  if (!InState(csLoading)) FButtonStyle = bsCustom;
  ButtonChanged();
}

void ThxiCustomEdit::SetReadOnly(bool Value) {
  ThxEdit::SetReadOnly(Value);
  RepaintGrid();
}

// The line edit is placed again because showing or hiding the button changes the room left for the
// text.
void ThxiCustomEdit::ButtonChanged() {
  PlaceEditWidget();
  Invalidate();
  RepaintGrid();
}

// ---------------------------------------------------------------------------
// Grid hosting

IhxiGridHost* ThxiCustomEdit::GridHost() const { return dynamic_cast<IhxiGridHost*>(Parent()); }

// A control grid panel is also a host but does not count as a grid here. The key passing, hiding
// and read-only rules that test InGrid therefore do not apply to it.
bool ThxiCustomEdit::InGrid() const {
  IhxiGridHost* host = GridHost();
  return host && !host->IsControlGridPanel();
}

bool ThxiCustomEdit::InControlGridPanel() const {
  IhxiGridHost* host = GridHost();
  return host && host->IsControlGridPanel();
}

void ThxiCustomEdit::RepaintGrid() {
  if (IhxiGridHost* host = GridHost())
    if (ThxWinControl* grid = host->GridWindow()) grid->Invalidate();
}

void ThxiCustomEdit::FloatOverGrid(const TRect& Rect, bool Focus) {
  SetBounds(Rect.Left, Rect.Top, Rect.Width(), Rect.Height());
  // Shown and raised before the focus is asked for, as a hidden window cannot take it.
  SetVisible(true);
  BringToFront();
  if (Focus && CanFocus()) SetFocus();
}

void ThxiCustomEdit::PassKeyToGrid(uint16_t Key, LPARAM LParam, TGridKeyOrder Order) {
  IhxiGridHost* host = GridHost();
  ThxWinControl* grid = host ? host->GridWindow() : nullptr;
  if (!grid) return;
  if (Order == gkKeyFirst) grid->Perform(WM_KEYDOWN, Key, LParam);
  // Moving the focus makes this edit lose it, which runs DoExitCheck and LeaveGrid. FKeepFocus is
  // therefore read only after this call; before it, the flag would still hold the answer of an
  // earlier exit.
  if (grid->CanFocus()) grid->SetFocus();
  // An OnExit handler that keeps the focus keeps a Tab or Insert from the grid too.
  if (Order == gkFocusFirst || (Order == gkFocusFirstUnlessKept && !FKeepFocus))
    grid->Perform(WM_KEYDOWN, Key, LParam);
}

void ThxiCustomEdit::LeaveGrid() {
  IhxiGridHost* host = GridHost();
  ThxWinControl* grid = host ? host->GridWindow() : nullptr;
  // Runs after DoExitCheck. If OnExit kept the focus, the edit must stay visible to get it back;
  // if ReclaimFocus gave way to another edit, it has cleared the flag and the edit is hidden after
  // all.
  if (!InGrid() || !grid || FKeepFocus) return;
  Invalidate();
  SetVisible(false);
  // The grid is what the form activates next when it is not the active form.
  QWidget* window = Widget()->window();
  if (window && !window->isActiveWindow() && grid->CanFocus()) grid->Widget()->setFocus(Qt::OtherFocusReason);
  if (!grid->Focused()) grid->Invalidate();
}

// ---------------------------------------------------------------------------
// Painting

void ThxiCustomEdit::PaintCopy(ThxCanvas& Canvas) {
  if (!CanPaintCopy()) return;
  // The flag switches PaintWindow from the live edit to drawn text, and it hides a bdFocused
  // button. It is reset on an exception too, or later normal painting would be taken for a copy.
  FInPaintCopy = true;
  try {
    PaintTo(Canvas);
  } catch (...) {
    FInPaintCopy = false;
    throw;
  }
  FInPaintCopy = false;
}

void ThxiCustomEdit::SetNormalColors(ThxCanvas& Canvas) {
  Canvas.Brush.Style = bsSolid;
  Canvas.Brush.Color = Color();
  Canvas.Font = Font();
  if (!Enabled()) Canvas.Font.Color = clGray;
}

void ThxiCustomEdit::SetPaintColors(ThxCanvas& Canvas) {
  SetNormalColors(Canvas);
  // An unfocused edit in a grid is drawn like a selected cell. Copies ask CanPaintCopyHighlight as
  // well, and in a control grid panel InGrid is false, so those copies keep the normal colours.
  if (InGrid() && !Focused() && !InState(csDesigning) && (!FInPaintCopy || CanPaintCopyHighlight())) {
    Canvas.Brush.Color = clHighlight;
    Canvas.Font.Color = clHighlightText;
  }
}

void ThxiCustomEdit::GetDisplayText(bool, std::u16string& AText) { AText = Text(); }

void ThxiCustomEdit::PaintBackground(ThxCanvas& Canvas, bool) {
  // RestoreDC brings back the clipping and also the brush and font, which is why PaintWindow sets
  // the paint colours again before it draws the text.
  Canvas.SaveDC();
  const TRect button = ButtonRect();
  if (button.Width() > 0) Canvas.ExcludeClipRect(button);
  SetPaintColors(Canvas);
  Canvas.FillRect(ClientRect());
  Canvas.RestoreDC(-1);
}

void ThxiCustomEdit::PaintCopyText(ThxCanvas& Canvas, const TRect& Rect, int X, int Y, const std::u16string& AText) {
  Canvas.SaveDC();
  Canvas.IntersectClipRect(Rect);
  Canvas.Brush.Style = bsClear;
  Canvas.TextOut(X, Y, AText);
  Canvas.RestoreDC(-1);
}

bool ThxiCustomEdit::GetDropDownButtonVisible() const {
  switch (FButtonDisplay) {
    case bdAlways:
      return true;
    case bdNever:
      return false;
    case bdFocused: {
      // A copy stands for a row without the focus, so it has no button in this mode even while the
      // live edit has one.
      if (FInPaintCopy) return false;
      // The cast is needed because DroppedDown asks the non-const BaseDropDownControl; nothing is
      // changed through it here.
      auto* self = const_cast<ThxiCustomEdit*>(this);
      return Focused() || InState(csDesigning) || self->DroppedDown();
    }
  }
  return false;
}

TRect ThxiCustomEdit::ButtonRect() const {
  if (!GetDropDownButtonVisible()) return TRect();
  const int w = ClientWidth(), h = ClientHeight();
  // A client area of 100 x 20 and a button 17 wide give 83 to 100 across the full height. In a
  // client area narrower than the button, the left edge stops at 0 and the button covers
  // everything.
  return TRect(std::max(0, w - FButtonWidth), 0, w, h);
}

TRect ThxiCustomEdit::EditWidgetRect() {
  TRect r = ClientInset();
  // The right edge never passes the left one, so a very narrow edit gets a line edit of zero width
  // rather than a negative one.
  if (GetDropDownButtonVisible()) r.Right = std::max(r.Left, r.Right - FButtonWidth);
  return r;
}

bool ThxiCustomEdit::DroppedDown() {
  ThxWinControl* window = BaseDropDownControl();
  // A window that exists but is hidden counts as closed. DropDown depends on this, since it
  // creates the window before showing it.
  return window && window->Widget() && window->Widget()->isVisible();
}

void ThxiCustomEdit::PaintWindow(ThxCanvas& Canvas) {
  if (FInPaintCopy) {
    PaintBackground(Canvas, true);
    std::u16string text;
    GetDisplayText(true, text);
    SetPaintColors(Canvas);
    const TRect button = ButtonRect();
    TRect area = ClientRect();
    if (button.Width() > 0) {
      if (UseRightToLeftAlignment())
        area.Left = button.Right;
      else
        area.Right = button.Left;
    }
    const int margin = TextMargins().Left + 1;
    // Centres the text vertically: a height of 20 and text 14 high leave 3 pixels above it.
    const int y = (area.Height() - Canvas.TextHeight(text)) / 2;
    const int x = UseRightToLeftAlignment() ? area.Right - margin - Canvas.TextWidth(text) : area.Left + margin;
    PaintCopyText(Canvas, area, x, area.Top + y, text);
  } else {
    ThxEdit::PaintWindow(Canvas);
  }
  const TRect button = ButtonRect();
  if (button.Width() <= 0 || button.Height() <= 0) return;
  // The button looks disabled when a descendant refuses to drop down, even if the edit itself is
  // enabled.
  FCurState.Enabled = Enabled() && CanDropDown();
  FCurState.MouseDown = FCurState.Selected = FDropDownButtonPressed && !FInPaintCopy;
  // While the window is open the button loses its hover state, so the next move over it counts as
  // entering again in TrackButton.
  if (DroppedDown()) FCurState.MouseOver = false;
  DrawButtonFace(Canvas, button, FButtonBitmap.isNull() ? nullptr : &FButtonBitmap, false, false,
                 FCurState.MouseOver, FCurState.MouseDown, FCurState.Enabled);
  // Records what was last painted, for LastButtonState. A hidden button returns earlier and leaves
  // the old record standing.
  FLastState = FCurState;
}

void ThxiCustomEdit::DrawButtonFace(ThxCanvas& Canvas, const TRect& Rect, const QImage* Bitmap,
                                    bool DeepBevel, bool Flat, bool Highlighted, bool Pressed, bool Enabled) {
  Canvas.SaveDC();
  Canvas.Brush.Style = bsSolid;
  Canvas.Brush.Color = clBtnFace;
  if (Bitmap && !Bitmap->isNull()) {
    const QImage glyph = GlyphFrame(*Bitmap, Enabled);
    // A 10 x 7 glyph in a 17 x 20 button lands at offset (3, 6), as the halves round down.
    // Pressed, it moves to (4, 7).
    int x = Rect.Left + (Rect.Width() - glyph.width()) / 2;
    int y = Rect.Top + (Rect.Height() - glyph.height()) / 2;
    if (Pressed) ++x, ++y;
    // The transparent colour shows the brush, as a brush copy of the glyph does.
    Canvas.FillRect(TRect(x, y, x + glyph.width(), y + glyph.height()));
    // The painter does not know the canvas's window origin, so it is subtracted by hand to line
    // the image up with the fill above.
    Canvas.Painter().drawImage(QPoint(x - Canvas.WindowOrg().X, y - Canvas.WindowOrg().Y), glyph);
    // The glyph is drawn first and then cut out of the clipping, so that the face fill at the end
    // goes around it instead of over it.
    Canvas.ExcludeClipRect(TRect(x, y, x + glyph.width(), y + glyph.height()));
  }
  // Works on a copy because Frame3D shrinks the rectangle with each line it draws. What is left
  // afterwards is the inside that the face colour fills.
  TRect r = Rect;
  if (Pressed && Flat) {
    Frame3D(Canvas, r, clBtnShadow, clBtnHighlight);
  } else if (Pressed && DeepBevel) {
    Frame3D(Canvas, r, clBtnShadow, clBtnHighlight);
    Frame3D(Canvas, r, clWindowFrame, cl3DLight);
  } else if (Pressed) {
    Frame3D(Canvas, r, clBtnShadow, clBtnShadow);
  } else if (!Flat) {
    Frame3D(Canvas, r, cl3DLight, clWindowFrame);
    Frame3D(Canvas, r, clBtnHighlight, clBtnShadow);
  } else if (Highlighted) {
    Frame3D(Canvas, r, clBtnHighlight, clBtnShadow);
  }
  // Without a glyph, a highlighted button gets its frame only and the inside keeps what was
  // painted there before.
  if (Bitmap || !Highlighted) {
    Canvas.Brush.Style = bsSolid;
    Canvas.Brush.Color = clBtnFace;
    Canvas.FillRect(r);
  }
  Canvas.RestoreDC(-1);
}

TPoint ThxiCustomEdit::PlaceDropDown(const TPoint& ClientOrigin, int ClientHeight, int EditWidth,
                                     bool SingleBorder, int DropWidth, int DropHeight,
                                     TDropDownAlignHorizontally AlignH, TDropDownAlignVertically AlignV,
                                     const TRect& WorkArea) {
  const int borderX = GetSystemMetrics(SM_CXBORDER), borderY = GetSystemMetrics(SM_CYBORDER);
  // With borders of 1, a bordered edit at (100, 200) starts from (98, 199). If it is 20 high, the
  // window goes below at 199 + 20 + 3 = 222; a window 150 high would go above at 199 - 150 - 1 =
  // 48.
  TPoint origin(ClientOrigin.X, ClientOrigin.Y - borderY);
  if (SingleBorder) origin.X -= 2 * borderX;
  const int below = origin.Y + ClientHeight + borderY * (SingleBorder ? 3 : 2);
  const int above = origin.Y - DropHeight - (SingleBorder ? 1 : 0);
  const bool roomAbove = above >= WorkArea.Top;
  // Below is chosen when asked for, and also when the window is taller than the distance from the
  // top of the coordinates to the edit.
  int y = (AlignV == daBottom || DropHeight > origin.Y) ? below : above;
  // Moves above only if the window fits there. With a work area from 0 to 300, 222 + 150 runs past
  // the bottom and 48 fits, so y becomes 48. If neither side has room, it stays below.
  if (y == below && y + DropHeight > WorkArea.Bottom && roomAbove) y = above;
  const int leftX = origin.X, rightX = origin.X + EditWidth - DropWidth;
  // Left alignment gives way when the window would cross the right edge. From x 98 with an edit
  // 120 wide and a window 200 wide, a work area ending at 250 is too small for 298, so the window
  // starts at 98 + 120 - 200 = 18. Right alignment gives way when its start would fall below 1.
  const bool left =
      (AlignH == daLeft && leftX + DropWidth <= WorkArea.Right) || (AlignH == daRight && rightX < 1);
  return TPoint(left ? leftX : rightX, y);
}

void ThxiCustomEdit::DropDown(TDropDownState State) {
  // Created before OnDropDown is raised, so that a handler can already reach the window and fill
  // it.
  if (!BaseDropDownControl()) CreateDropDownControl();
  if (!DroppedDown() && OnDropDown) OnDropDown(this, State);
  try {
    ShowDropDown(State);
  } catch (...) {
    // OnDropDown has already been raised, so OnCloseUp pairs with it even though the opening
    // failed. HideDropDown then frees the window before the exception goes on.
    if (OnCloseUp) OnCloseUp(this);
    HideDropDown();
    throw;
  }
}

void ThxiCustomEdit::ShowDropDown(TDropDownState) {
  ThxiDropDownOptions* options = BaseDropDownOptions();
  ThxWinControl* window = BaseDropDownControl();
  if (!options || !window || DroppedDown()) return;
  // Applied before the window's size is read further down, so a size that follows from the font is
  // the one used for placing.
  options->ApplyToControl();
  QWidget* widget = window->Widget();
  // A window of its own that never takes the focus from the edit.
  widget->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
  widget->setAttribute(Qt::WA_ShowWithoutActivating);
  const TPoint origin = ClientOrigin();
  // Uses the screen nearest to the edit, so that with several monitors the window opens on the
  // edit's own.
  const TRect work = ThxScreens::WorkAreaOf(
      ThxScreens::NearestToRect(TRect(origin.X, origin.Y, origin.X + Width(), origin.Y + Height())));
  const TPoint at =
      PlaceDropDown(origin, ClientHeight(), Width(), BorderStyle() == bsSingle, window->Width(),
                    window->Height(), options->AlignHorizontally(), options->AlignVertically(), work);
  window->SetBounds(at.X, at.Y, window->Width(), window->Height());
  window->Show();
  // Focusing comes after Show: with adFocused, FocusChanged calls DropDown again, and that inner
  // call finds the window open and does nothing more.
  if (CanFocus() && !Focused()) SetFocus();
  Invalidate();
}

void ThxiCustomEdit::CloseUp() {
  if (!DroppedDown()) return;
  // The handler runs while the window still exists, so it can read the choice made there. After
  // HideDropDown the window is gone.
  if (OnCloseUp) OnCloseUp(this);
  HideDropDown();
}

// Does not test DroppedDown, because DropDown also calls it after a failure, when the window may
// exist without being visible.
void ThxiCustomEdit::HideDropDown() {
  FMouseToDropDown = false;
  StopTracking();
  SetDropDownButtonPressed(false);
  if (ThxWinControl* window = BaseDropDownControl()) {
    if (window->Widget()) window->Widget()->hide();
    FreeDropDownControl();
  }
  // In this mode the button may have been visible only because of the open window, so the line
  // edit gets its room back once that is gone.
  if (FButtonDisplay == bdFocused) PlaceEditWidget();
  Invalidate();
}

void ThxiCustomEdit::SetDropDownButtonPressed(bool Pressed) {
  if (FDropDownButtonPressed == Pressed) return;
  FDropDownButtonPressed = Pressed;
  Invalidate();
}

void ThxiCustomEdit::TrackButton(int X, int Y) {
  if (!GetDropDownButtonVisible() && !FFullTrack) return;
  const TRect area = FFullTrack ? ClientRect() : ButtonRect();
  const bool over = X >= area.Left && X < area.Right && Y >= area.Top && Y < area.Bottom;
  // Acts only when the mouse crosses the edge, which spares a repaint on every move.
  if (over == FCurState.MouseOver) return;
  FCurState.MouseOver = over;
  // During a held press the button rises when the mouse leaves it and sinks again when it returns.
  // Without tracking it is never pressed by mere hovering.
  SetDropDownButtonPressed(over && FTracking);
  Invalidate();
}

void ThxiCustomEdit::UpdateButtonCursor(int X, int Y) {
  const TRect button = ButtonRect();
  const bool over = X >= button.Left && X < button.Right && Y >= button.Top && Y < button.Bottom;
  if (over && FButtonCursor != 0)
    Widget()->setCursor(CursorShapeOf(static_cast<TCursor>(FButtonCursor)));
  else
    Widget()->unsetCursor();
}

// Does nothing without a press in progress, so focus loss, closing and release can each call it
// without knowing whether another has already done so.
void ThxiCustomEdit::StopTracking() {
  if (!FTracking) return;
  FTracking = false;
  SetMouseCapture(false);
  SetDropDownButtonPressed(false);
}

void ThxiCustomEdit::ButtonMouseDown(int X, int Y) {
  // Tells FocusChanged that the focus came from the mouse, so it does not select the whole text.
  // It holds just for the SetFocus call.
  FEnteredByPress = true;
  FTracking = true;
  if (!Focused() && CanFocus()) SetFocus();
  FEnteredByPress = false;
  // The focus may be refused, or another edit may keep it. The press is then dropped and no window
  // opens.
  if (!Focused()) {
    StopTracking();
    return;
  }
  SetDropDownButtonPressed(true);
  FCurState.MouseOver = true;
  // The button is a toggle: a press with the window open closes it.
  if (DroppedDown())
    CloseUp();
  else
    DropDown(dsUserAction);
  TrackButton(X, Y);
}

void ThxiCustomEdit::MouseMoveWhileTracking(int X, int Y) {
  TrackButton(X, Y);
  ThxWinControl* window = BaseDropDownControl();
  if (!window || !DroppedDown()) return;
  const TPoint origin = ClientOrigin(), target = window->ClientOrigin();
  // Goes through screen coordinates from edit to window. With the edit's client area at (100, 200)
  // and the window's at (98, 222), the point (90, 30) becomes (92, 8).
  const TPoint p(X + origin.X - target.X, Y + origin.Y - target.Y);
  const TRect client = window->ClientRect();
  if (p.X < client.Left || p.X >= client.Right || p.Y < client.Top || p.Y >= client.Bottom) return;
  // Press on the button, drag into the drop-down, release there. The
  // drop-down takes the mouse from here on, as it would take the capture:
  // Qt keeps delivering the held mouse to the edit.
  StopTracking();
  window->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParamPoint(p.X, p.Y));
  // The press just sent may itself have closed the window, so the state is asked again rather than
  // assumed.
  FMouseToDropDown = DroppedDown();
}

void ThxiCustomEdit::ForwardMouseToDropDown(const TMessage& Message) {
  ThxWinControl* window = BaseDropDownControl();
  if (!window || !DroppedDown()) {
    // The window closed while the button was held; from the next message on, the mouse is the
    // edit's again.
    FMouseToDropDown = false;
    return;
  }
  const TPoint origin = ClientOrigin(), target = window->ClientOrigin();
  window->Perform(Message.Msg, Message.WParam,
                  MakeLParamPoint(LParamX(Message.LParam) + origin.X - target.X,
                                  LParamY(Message.LParam) + origin.Y - target.Y));
}

bool ThxiCustomEdit::CanModify() {
  if (ReadOnly()) return false;
  IhxiGridHost* host = InGrid() ? GridHost() : nullptr;
  // A grid must be writable and also allow editing. A control grid panel is not asked, since
  // InGrid excludes it, and then the edit's own ReadOnly decides.
  return !host || (!host->GridReadOnly() && host->GridAllowsEditing());
}

void ThxiCustomEdit::SetText(const std::u16string& Value) {
  // This flag is what sets SetText apart from SetTextLow: it makes the inner call mark the edit as
  // being edited. It is cleared on an exception too, or the next SetTextLow would count as an
  // edit.
  FCanSetToEdit = true;
  try {
    SetTextLow(Value);
  } catch (...) {
    FCanSetToEdit = false;
    throw;
  }
  FCanSetToEdit = false;
}

void ThxiCustomEdit::SetTextLow(const std::u16string& Value) {
  // A nested call made while the base class is setting the text is ignored, so the outer value
  // wins.
  if (FInSetTextLow) return;
  FInSetTextLow = true;
  const bool allowOnChange = FAllowOnChange;
  FAllowOnChange = false;
  if (FCanSetToEdit && !InState(csDesigning)) DoSetEditing(true);
  try {
    ThxEdit::SetText(Value);
  } catch (...) {
    FAllowOnChange = allowOnChange;
    FInSetTextLow = false;
    throw;
  }
  // Both flags are restored before Change, so an OnChange handler is heard and may itself set the
  // text. If a descendant had already turned notifications off, the old false comes back and
  // Change stays silent.
  FAllowOnChange = allowOnChange;
  FInSetTextLow = false;
  Change();
}

void ThxiCustomEdit::Change() {
  // Held back while the text is set from inside: SetTextLow notifies once afterwards.
  if (!FAllowOnChange) return;
  ThxEdit::Change();
}

void ThxiCustomEdit::StoreOriginal() {
  FAllowTextChange = true;
  FAllowOnChange = true;
  // This is the text that Escape and Ctrl+Z return to. It is taken again after StoreOriginal's
  // next call, not after each change.
  FOrgText = Text();
  DoSetEditing(false);
}

void ThxiCustomEdit::UndoChanges() {
  SetTextLow(FOrgText);
  // Cleared last, because an OnChange handler run by SetTextLow may have marked the edit as edited
  // again.
  DoSetEditing(false);
}

void ThxiCustomEdit::DoSetIsBlank(bool Value) {
  if (!InState(csDesigning)) DoSetEditing(true);
  DoSetIsBlankLow(Value);
}

void ThxiCustomEdit::SelectRange(int Start, int Length) {
  // The caret stands at the start, the selection reaching to the right.
  EditWidget()->setSelection(Start + Length, -Length);
}

void ThxiCustomEdit::FocusChanged(bool Entering) {
  if (Entering) {
    // FCanInit is true only for the first entry after a focus loss. A repeated focus message
    // therefore neither replaces the stored original with half-typed text nor selects everything
    // again.
    if (FCanInit) {
      StoreOriginal();
      if (!FEnteredByPress) SelectAll();
    }
    FCanInit = false;
    if (Focused() && FAutoDropDown == adFocused) DropDown(dsFocused);
  } else {
    StopTracking();
    SetDropDownButtonPressed(false);
    // Leaving the edit keeps the typed text and merely ends the editing state; nothing is undone
    // here.
    DoSetEditing(false);
    FCanInit = true;
  }
  if (FButtonDisplay == bdFocused) PlaceEditWidget();
  Invalidate();
}

void ThxiCustomEdit::DoExitCheck() {
  // Cleared before OnExit, so a handler has to ask for the focus at each exit. A value set earlier
  // does not carry over.
  FKeepFocus = false;
  FocusChanged(false);
  if (OnExit) OnExit(this);
  if (FKeepFocus) ReclaimFocus();
}

void ThxiCustomEdit::ReclaimFocus() {
  // Another edit reclaiming at this moment wins: two edits that both keep
  // the focus would otherwise pass it back and forth forever.
  if (g_ReclaimInProgress) {
    FKeepFocus = false;
    return;
  }
  // Stays set so that LeaveGrid, which runs next, does not hide the edit that is about to get the
  // focus back.
  FKeepFocus = true;
  g_ReclaimInProgress = true;
  QPointer<QWidget> widget = Widget();
  // Qt cannot move the focus from inside the focus change it is delivering.
  // The flag is cleared even when the edit is freed before the turn comes.
  QTimer::singleShot(0, qApp, [this, widget] {
    g_ReclaimInProgress = false;
    // The QPointer is tested first: it is null once the widget is destroyed, and then no member of
    // this edit may be touched.
    if (widget && !InState(csDestroying) && CanFocus()) {
      // Taking the focus makes another edit lose it, and its OnExit may want to keep it too. With
      // the flag set, that edit's ReclaimFocus gives up and the exchange ends.
      g_ReclaimInProgress = true;
      SetFocus();
      g_ReclaimInProgress = false;
    }
  });
}

ThxWinControl* ThxiCustomEdit::ParentForm() {
  ThxWinControl* top = this;
  while (top->Parent()) top = top->Parent();
  // An edit without a parent has no form, so callers get null instead of the edit itself.
  return top == this ? nullptr : top;
}

void ThxiCustomEdit::KeyDown(uint16_t& Key, TShiftState Shift) {
  ThxEdit::KeyDown(Key, Shift);
  // The base class lets a key handler run first; one that sets the key to 0 has used it up.
  if (Key == 0) return;
  const bool grid = InGrid();
  if (Key == platform::VK_TAB && ((Shift & platform::ssAlt) != 0 || !grid)) {
    ThxWinControl* form = ParentForm();
    // The form is offered the key first, with 1 for forward and 0 for Shift+Tab. Only a result of
    // 0 makes the focus move on from here.
    if (form && form->Perform(CM_DIALOGKEY, Key, (Shift & platform::ssShift) ? 0 : 1) == 0)
      form->SelectNext(this, (Shift & platform::ssShift) == 0, true);
    Key = 0;
  } else if (grid && Key == platform::VK_DELETE && (Shift & platform::ssCtrl) != 0) {
    // Sent before the focus moves, so the grid handles the deletion while this edit is still
    // active.
    PassKeyToGrid(Key, 16, gkKeyFirst);
    Key = 0;
  } else if (grid && (Key == platform::VK_TAB || Key == platform::VK_INSERT)) {
    // The focus moves first, so OnExit runs before the grid acts on the key. If the handler keeps
    // the focus, the grid does not get the key.
    PassKeyToGrid(Key, 0, gkFocusFirstUnlessKept);
    Key = 0;
  } else if (Key == 'Z' && (Shift & (platform::ssCtrl | platform::ssAlt | platform::ssShift)) == platform::ssCtrl) {
    // The line edit's own undo would change the text behind the edit's back.
    Perform(WM_UNDO);
    Key = 0;
  } else if (!CanModify()) {
    Key = 0;
  }
}

void ThxiCustomEdit::KeyPress(char16_t& Key) {
  // OnKeyPress first; this edit decides about Enter and Escape itself.
  ThxWinControl::KeyPress(Key);
  switch (Key) {
    // Tab was already dealt with in KeyDown; its character must not end up in the text.
    case 9:
      Key = 0;
      return;
    // Enter has one effect at a time: it closes an open window, and only a further Enter reaches
    // the grid or the form.
    case 13:
      if (DroppedDown())
        CloseUp();
      else if (InGrid())
        PassKeyToGrid(platform::VK_RETURN, 0, gkFocusFirst);
      else if (ThxWinControl* form = ParentForm())
        form->Perform(CM_DIALOGKEY, platform::VK_RETURN);
      Key = 0;
      return;
    case 27:
      if (DroppedDown()) {
        CloseUp();
      } else {
        // Escape works in stages. With the window open and text typed, the first one closes the
        // window, the second restores the text, and the third, with nothing left to undo, goes to
        // the grid or form.
        if (!Editing()) {
          if (InGrid())
            PassKeyToGrid(platform::VK_ESCAPE, 0, gkKeyFirst);
          else if (ThxWinControl* form = ParentForm())
            form->Perform(CM_DIALOGKEY, platform::VK_ESCAPE);
        }
        UndoChanges();
      }
      Key = 0;
      return;
    default:
      if (!CanModify()) Key = 0;
  }
}

void ThxiCustomEdit::WndProc(TMessage& Message) {
  // While a descendant is being freed its drop-down is no longer asked for.
  if (InState(csDestroying)) {
    ThxEdit::WndProc(Message);
    return;
  }
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      // Enter and Escape close the drop-down first; KeyPress passes them on.
      ThxEdit::WndProc(Message);
      Message.Result |= DLGC_WANTALLKEYS;
      // In a control grid panel Tab is not claimed, which leaves moving between controls to the
      // panel.
      if (!InControlGridPanel()) Message.Result |= DLGC_WANTTAB;
      return;
    case WM_SETFOCUS:
      // The base class goes first, because FocusChanged asks Focused before it opens the window by
      // itself.
      ThxEdit::WndProc(Message);
      FocusChanged(true);
      return;
    case WM_KILLFOCUS:
      // The order is fixed: the window closes first, so OnExit finds it gone; DoExitCheck then
      // settles FKeepFocus, and LeaveGrid reads it.
      CloseUp();
      EditWidget()->update();
      DoExitCheck();
      LeaveGrid();
      return;
    case WM_CUT:
    case WM_PASTE:
    case WM_CLEAR:
      if (CanModify()) ThxEdit::WndProc(Message);
      return;
    case WM_UNDO:
      UndoChanges();
      return;
    case CM_CANCELMODE: {
      auto* sender = reinterpret_cast<ThxControl*>(Message.LParam);
      // A press in the edit or in its own drop-down is no reason to close; one in another control
      // is.
      if (sender != this && sender != BaseDropDownControl()) CloseUp();
      return;
    }
    case WM_LBUTTONDOWN: {
      const int x = LParamX(Message.LParam), y = LParamY(Message.LParam);
      // With FullTrack the whole client area is the button.
      const TRect button = FFullTrack ? ClientRect() : ButtonRect();
      // The right and bottom edges are outside. A hidden button has an empty rectangle, so no
      // point hits it and the press goes to the text.
      if (x >= button.Left && x < button.Right && y >= button.Top && y < button.Bottom) {
        ButtonMouseDown(x, y);
        return;
      }
      ThxEdit::WndProc(Message);
      return;
    }
    case WM_LBUTTONDBLCLK: {
      const TRect button = ButtonRect();
      const int x = LParamX(Message.LParam), y = LParamY(Message.LParam);
      // The first press has already toggled the window, so the double-click over the button is
      // swallowed and does not select text.
      if (x >= button.Left && x < button.Right && y >= button.Top && y < button.Bottom) return;
      ThxEdit::WndProc(Message);
      return;
    }
    case WM_MOUSEMOVE:
      if (FMouseToDropDown) {
        ForwardMouseToDropDown(Message);
        return;
      }
      if (FTracking)
        MouseMoveWhileTracking(LParamX(Message.LParam), LParamY(Message.LParam));
      else
        TrackButton(LParamX(Message.LParam), LParamY(Message.LParam));
      UpdateButtonCursor(LParamX(Message.LParam), LParamY(Message.LParam));
      ThxEdit::WndProc(Message);
      return;
    case WM_LBUTTONUP:
      if (FMouseToDropDown) {
        // Cleared before the release is passed on. ForwardMouseToDropDown does not need the flag,
        // and the release may close the window.
        FMouseToDropDown = false;
        ForwardMouseToDropDown(Message);
        return;
      }
      StopTracking();
      ThxEdit::WndProc(Message);
      return;
    case CM_MOUSELEAVE:
      ThxEdit::WndProc(Message);
      // During a held press the state is left to TrackButton, which follows the mouse outside the
      // edit as well.
      if (FCurState.MouseOver && !FTracking) {
        FCurState.MouseOver = false;
        Invalidate();
      }
      return;
    case CM_ENABLEDCHANGED:
      ThxEdit::WndProc(Message);
      RepaintGrid();
      return;
    case CM_FONTCHANGED:
    case CM_COLORCHANGED:
      ThxEdit::WndProc(Message);
      RepaintGrid();
      if (ThxiDropDownOptions* options = BaseDropDownOptions()) {
        // Setting the flag to the value it already has copies the edit's new font into the options
        // and on to an open window. Options with a font of their own are skipped.
        if (Message.Msg == CM_FONTCHANGED && options->ParentFont()) options->SetParentFont(true);
        if (Message.Msg == CM_COLORCHANGED && options->ParentColor()) options->SetParentColor(true);
      }
      return;
    case WM_SIZE:
      ThxEdit::WndProc(Message);
      // The button sits at the right edge, so a new width moves the end of the line edit too.
      PlaceEditWidget();
      return;
    default:
      ThxEdit::WndProc(Message);
  }
}

}  // namespace zv
