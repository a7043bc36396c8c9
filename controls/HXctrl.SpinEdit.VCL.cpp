/*
 * Joins an integer edit and a pair of arrow buttons into one entry control. Arrow clicks and arrow
 * keys end in ThxSpinEdit::Spin, which adds the increment to the edit's value. Typed keys reach
 * the inner edit first and are offered to the outer control, which sets a key to 0 once it has
 * used it. The inner edit finds the outer control through its parent and takes the wrap setting
 * from there, so under another parent it works without wrapping. FSavText holds the text that
 * later input is compared with or falls back to.
 */
#include "HXctrl.SpinEdit.VCL.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>
#include <limits>

#include "HX.Bitmap.VCL.h"
#include "HX.Strings.h"
#include "HX.ThemeColors.VCL.h"
#include "HX.ThemeColors.h"

namespace zv {

bool TryStrToInt(const std::u16string& Text, int& Value) {
  size_t i = 0;
  bool negative = false;
  if (i < Text.size() && (Text[i] == u'+' || Text[i] == u'-')) negative = Text[i++] == u'-';
  if (i == Text.size()) return false;
  int64_t n = 0;
  for (; i < Text.size(); ++i) {
    if (Text[i] < u'0' || Text[i] > u'9') return false;
    n = n * 10 + (Text[i] - u'0');
    // Stops long before n can overflow, yet lets 2147483648 through because its negative is the
    // smallest int. The check after the loop then accepts "-2147483648" and refuses "2147483648".
    // Value is written only on success.
    if (n > int64_t(std::numeric_limits<int>::max()) + 1) return false;
  }
  if (negative) n = -n;
  if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return false;
  Value = static_cast<int>(n);
  return true;
}

int ControlTextHeight(const ThxControl* Control) { return QFontMetrics(Control->Font().ToQFont()).height(); }

int ControlTextWidth(const ThxControl* Control, const std::u16string& Text) {
  return QFontMetrics(Control->Font().ToQFont()).horizontalAdvance(QString::fromStdU16String(Text));
}

// ---------------------------------------------------------------------------
// ThxTimerSpeedButton

ThxTimerSpeedButton::ThxTimerSpeedButton(ThxComponent* AOwner) : ThxRepeatingSpeedButton(AOwner) {}

void ThxTimerSpeedButton::PaintStateDD(const ThxThemeState& State, const ThxThemeState& DDState,
                                       bool BackgroundOnly) {
  ThxRepeatingSpeedButton::PaintStateDD(State, DDState, BackgroundOnly);
  ThxCanvas* canvas = PaintCanvas();
  if (!canvas || BackgroundOnly) return;
  TRect r = ClientRect();
  if (r.Height() % 2 != 0) r.Bottom += 1;
  const int inset = static_cast<int>(std::trunc(4 * ScaledPercent()));
  r.Left += inset;
  r.Right -= inset;
  TColor color = Parent() ? Parent()->Font().Color : Font().Color;
  if (!State.Enabled)
    if (ThxThemeColorItem* item = ThemeColors().ActiveColorItem())
      color = item->DisableThemeFontColorVCL(color);
  DrawUpDownArrowOpaque(canvas->Painter(), r, ThemePart == 1, color);
}

// ---------------------------------------------------------------------------
// ThxSpinButton

ThxSpinButton::ThxSpinButton(ThxComponent* AOwner) : ThxCustomControl(AOwner) {
  auto makeButton = [this](int Part) {
    auto* button = new ThxTimerSpeedButton(this);
    button->SetCaptionVisible(false);
    button->SetVisible(true);
    button->SetEnabled(true);
    button->SetTransparent(false);
    button->SetParent(this);
    button->ThemePart = Part;
    button->OnClick = [this](ThxComponent* Sender) { ButtonClick(Sender); };
    button->OnMouseDown = [this](ThxControl*, TMouseButton Button, TShiftState, int, int) {
      if (Button == mbLeft) ButtonMouseDown();
    };
    return button;
  };
  FUpButton = makeButton(1);
  FDownButton = makeButton(2);
  FFocusedButton = FUpButton;
  SetBounds(0, 0, 20, 25);
}

ThxSpinButton::~ThxSpinButton() { Destroying(); }

void ThxSpinButton::AdjustButtons(int AWidth, int AHeight) {
  // The two buttons overlap by one row: a height of 25 gives the upper one rows 0 to 12 and the
  // lower one rows 12 to 24, a height of 24 gives 0 to 11 and 11 to 23.
  const int upHeight = (AHeight + 1) / 2;
  FUpButton->SetBounds(0, 0, AWidth, upHeight);
  FDownButton->SetBounds(0, upHeight - 1, AWidth, AHeight - upHeight + 1);
}

void ThxSpinButton::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // While loading, the bounds pass through as they are, neither widened to 15 nor applied to the
  // buttons; Loaded calls this again with the final bounds to catch up.
  if (FUpButton && FDownButton && !Loading()) {
    AWidth = std::max(AWidth, 15);
    AdjustButtons(AWidth, AHeight);
  }
  ThxCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void ThxSpinButton::Loaded() {
  ThxCustomControl::Loaded();
  SetBounds(Left(), Top(), Width(), Height());
}

void ThxSpinButton::Notification(ThxComponent* AComponent, TOperation Operation) {
  ThxCustomControl::Notification(AComponent, Operation);
  // A focus control that is freed first must not leave a dangling pointer for ButtonMouseDown.
  if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

void ThxSpinButton::SetFocusControl(ThxWinControl* Value) {
  if (FFocusControl == Value) return;
  if (FFocusControl) RemoveFreeNotification(FFocusControl);
  FFocusControl = Value;
  if (FFocusControl) FreeNotification(FFocusControl);
}

void ThxSpinButton::ButtonClick(ThxComponent* Sender) {
  if (Sender == FUpButton && OnUpClick) OnUpClick(this);
  if (Sender == FDownButton && OnDownClick) OnDownClick(this);
}

void ThxSpinButton::ButtonMouseDown() {
  // The focus control is preferred if it is a tab stop, can take the focus and lacks it; otherwise
  // the spin button itself is tried under the same three conditions.
  if (FFocusControl && FFocusControl->TabStop() && FFocusControl->CanFocus() && !FFocusControl->Focused())
    FFocusControl->SetFocus();
  else if (TabStop() && CanFocus() && !ThxWinControl::Focused())
    SetFocus();
}

void ThxSpinButton::KeyDown(uint16_t& Key, TShiftState Shift) {
  if (Key == platform::VK_UP)
    FUpButton->Click();
  else if (Key == platform::VK_DOWN)
    FDownButton->Click();
  ThxCustomControl::KeyDown(Key, Shift);
}

void ThxSpinButton::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      // Asks for the arrow keys; without this a dialog's keyboard handling would use them to move
      // the focus, and KeyDown would not see them.
      Message.Result = DLGC_WANTARROWS;
      return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      ThxCustomControl::WndProc(Message);
      FFocusedButton->Invalidate();
      return;
    default:
      ThxCustomControl::WndProc(Message);
  }
}

// ---------------------------------------------------------------------------
// ThxEditValue

ThxEditValue::ThxEditValue(ThxComponent* AOwner) : ThxEdit(AOwner) { SetAutoSelectAll(true); }

ThxSpinEdit* ThxEditValue::SpinEdit() const { return dynamic_cast<ThxSpinEdit*>(Parent()); }

int ThxEditValue::FitToRange(int64_t Value) const {
  constexpr int64_t kLow = std::numeric_limits<int>::min(), kHigh = std::numeric_limits<int>::max();
  if (FMinValue == FMaxValue) return static_cast<int>(std::clamp(Value, kLow, kHigh));
  // The setters store the limits unchecked, so a pair given in the wrong order is sorted here.
  const int64_t low = std::min(FMinValue, FMaxValue), high = std::max(FMinValue, FMaxValue);
  if (Value >= low && Value <= high) return static_cast<int>(Value);
  const ThxSpinEdit* spin = SpinEdit();
  if (spin && spin->Wrap()) {
    const int64_t count = high - low + 1;  // up to 2^32: no overflow in 64 bits
    // In C++ the remainder of a negative number is not positive, hence the added count and the
    // second remainder. With limits 1 and 12 the count is 12: 13 gives 1 + 0 = 1, and 0 gives 1 +
    // (-1 + 12) % 12 = 12.
    return static_cast<int>(low + ((Value - low) % count + count) % count);
  }
  return static_cast<int>(Value < low ? low : high);
}

bool ThxEditValue::FittedText(const std::u16string& Value, std::u16string& Text) const {
  if (Value.empty()) {
    Text.clear();
    return true;
  }
  int n = 0;
  // The text has to be a 32-bit integer before it is fitted, so "3000000000" is refused and not
  // cut to the maximum, while "007" comes out as "7" if the range allows it.
  if (!TryStrToInt(Value, n)) return false;
  Text = Utf8ToUtf16(std::to_string(FitToRange(n)));
  return true;
}

void ThxEditValue::SetText(const std::u16string& Value) {
  std::u16string text;
  if (!FittedText(Value, text)) return;
  ThxEdit::SetText(text);
  FSavText = text;
}

void ThxEditValue::SetTextNoChange(const std::u16string& Value) {
  std::u16string text;
  if (!FittedText(Value, text)) return;
  ThxEdit::SetTextNoChange(text);
  FSavText = text;
}

int ThxEditValue::Value() const {
  const std::u16string text = Text();
  if (text.empty()) return 0;
  int n = 0;
  return TryStrToInt(text, n) ? n : FMinValue;
}

void ThxEditValue::SetValue64(int64_t Value) {
  const std::u16string text = Utf8ToUtf16(std::to_string(FitToRange(Value)));
  ThxEdit::SetText(text);
  FSavText = text;
  Repaint();
}

void ThxEditValue::SetValueNoChange(int Value) {
  const std::u16string text = Utf8ToUtf16(std::to_string(FitToRange(Value)));
  ThxEdit::SetTextNoChange(text);
  FSavText = text;
  Repaint();
}

bool ThxEditValue::IsValidChar(char16_t Key) {
  // Control characters such as Backspace (8) and Enter (13) must pass, or KeyPress would swallow
  // them.
  if (Key < 32) return true;
  if (Key > 255) return false;
  const char16_t separator = SystemFormatSettings().DecimalSeparator & 0xFF;
  return Key == u'+' || Key == u'-' || (Key >= u'0' && Key <= u'9') || Key == separator;
}

void ThxEditValue::ValidateText() {
  const std::u16string text = Text();
  if (!text.empty() || FSavText.empty()) {
    const std::u16string fitted = Utf8ToUtf16(std::to_string(FitToRange(Value())));
    if (fitted != text) SetText(fitted);
  } else {
    SetText(FSavText);
  }
}

void ThxEditValue::KeyDown(uint16_t& Key, TShiftState Shift) {
  if (ThxSpinEdit* spin = SpinEdit()) spin->KeyDown(Key, Shift);
  if (Key != 0) ThxEdit::KeyDown(Key, Shift);
}

void ThxEditValue::KeyPress(char16_t& Key) {
  if (!IsValidChar(Key)) {
    Key = 0;
    return;
  }
  // Must come before the outer control's KeyPress, which can call OnChange on Enter: the handler
  // then reads the fitted text.
  if (Key == 13) ValidateText();
  if (ThxSpinEdit* spin = SpinEdit()) spin->KeyPress(Key);
  if (Key != 0) ThxEdit::KeyPress(Key);
}

void ThxEditValue::WndProc(TMessage& Message) {
  ThxSpinEdit* spin = SpinEdit();
  switch (Message.Msg) {
    case WM_SETFOCUS:
      FSavText = Text();
      ThxEdit::WndProc(Message);
      if (spin) {
        if (spin->OnEnter) spin->OnEnter(spin);
        // With HideButtons on, the width left for the edit depends on its focus, so the layout is
        // redone once the base class has handled the change.
        spin->Layout();
        spin->Update();
      }
      return;
    case WM_KILLFOCUS:
      // The text is fitted before a buffered change is reported, so that an OnChange handler does
      // not read one outside the range.
      ValidateText();
      if (spin) spin->FlushBufferedChange();
      ThxEdit::WndProc(Message);
      if (spin) {
        if (spin->OnExit) spin->OnExit(spin);
        spin->Layout();
        spin->Update();
      }
      return;
    default:
      ThxEdit::WndProc(Message);
  }
}

// ---------------------------------------------------------------------------
// ThxSpinEdit

ThxSpinEdit::ThxSpinEdit(ThxComponent* AOwner) : ThxCustomPanel(AOwner) {
  SetBevelOuter(bvNone);
  SetBevelInner(bvNone);
  SetColor(SystemColor(COLOR_WINDOW));
  SetCaption(u"");
  SetBorderStyleEx(sbsEdit);
  FEdit = new ThxEditValue(this);
  FEdit->SetBorderStyle(bsNone);
  FEdit->SetVisible(true);
  FEdit->SetParentColor(true);
  FEdit->SetParentFont(true);
  FEdit->SetParent(this);
  FEdit->OnChange = [this](ThxEdit*) { EditChange(); };
  FButton = new ThxSpinButton(this);
  // Layout reserves a column of 15 pixels but keeps the button's own width, so the two have to
  // agree.
  FButton->SetBounds(0, 0, 15, 17);
  FButton->SetVisible(true);
  FButton->SetParent(this);
  FButton->SetFocusControl(FEdit);
  FButton->OnUpClick = [this](ThxComponent*) { SpinUp(); };
  FButton->OnDownClick = [this](ThxComponent*) { SpinDown(); };
  SetText(u"0");
  Layout();
}

ThxSpinEdit::~ThxSpinEdit() { Destroying(); }

void ThxSpinEdit::CreateWnd() {
  ThxCustomPanel::CreateWnd();
  Layout();
}

void ThxSpinEdit::Loaded() {
  ThxCustomPanel::Loaded();
  SetDoubleBuffered(true);
  Layout();
}

bool ThxSpinEdit::Focused() const { return ThxWinControl::Focused() || FEdit->Focused(); }

void ThxSpinEdit::SetEditorEnabled(bool Value) {
  FEditorEnabled = Value;
  ApplyEnabled();
}

// The arrow buttons follow Enabled() alone: with the editor switched off, the value can still be
// changed by clicking them.
void ThxSpinEdit::ApplyEnabled() { FEdit->SetEnabled(Enabled() && FEditorEnabled); }

void ThxSpinEdit::SetHideButtons(bool Value) {
  if (FHideButtons == Value) return;
  FHideButtons = Value;
  Layout();
}

void ThxSpinEdit::Update() {
  Repaint();
  FEdit->Repaint();
  FButton->Repaint();
}

void ThxSpinEdit::SelectAll() { FEdit->SelectAll(); }

void ThxSpinEdit::Layout() {
  if (!FEdit || !FButton) return;
  const int column = FHideButtons && !FEdit->Focused() ? 0 : 15;
  const int h = ControlTextHeight(this);
  // For a client area of 100 by 24 and a text height of 16 the edit gets x = 1, y = 4, width 84
  // and height 18. A button 15 wide then starts at x = 86 and reaches one pixel past the client
  // area at the top, right and bottom.
  FEdit->SetBounds(1, (ClientHeight() - h - 2) / 2 + 1, ClientWidth() - column - 1, h + 2);
  FButton->SetBounds(ClientWidth() - FButton->Width() + 1, -1, FButton->Width(), ClientHeight() + 2);
  FButton->SetVisible(column != 0);
}

void ThxSpinEdit::DoChange() {
  if (OnChange) OnChange(this);
}

void ThxSpinEdit::EditChange() {
  // Focused() includes the inner edit, so typing is held back while buffering, but a change made
  // without the focus is reported at once.
  if (!FBufferChanges || !Focused()) DoChange();
}

void ThxSpinEdit::FlushBufferedChange() {
  if (FBufferChanges && FEdit->Text() != FEdit->SavedText()) DoChange();
}

void ThxSpinEdit::Spin(int64_t Delta) {
  if (ReadOnly()) return;
  Perform(WM_SETREDRAW, 0);
  try {
    // The sum is formed in 64 bits: 2147483647 + 1 reaches FitToRange as 2147483648 and, without a
    // range, is cut back to 2147483647.
    FEdit->SetValue64(static_cast<int64_t>(FEdit->Value()) + Delta);
    // Called directly because EditChange stays silent while the focused control buffers its
    // changes.
    DoChange();
    FEdit->SelectAll();
  } catch (...) {
    // Redrawing has to be switched on again before the exception leaves, or a throwing OnChange
    // handler would leave the control frozen on screen.
    Perform(WM_SETREDRAW, 1);
    Update();
    throw;
  }
  Perform(WM_SETREDRAW, 1);
  Update();
  if (OnSpinChange) OnSpinChange(this);
}

void ThxSpinEdit::KeyDown(uint16_t& Key, TShiftState Shift) {
  if (Key == platform::VK_UP) {
    SpinUp();
    // The 0 makes the inner edit's KeyDown stop after this call, so the arrow key does not act on
    // the caret as well.
    Key = 0;
  } else if (Key == platform::VK_DOWN) {
    SpinDown();
    Key = 0;
  }
  ThxCustomPanel::KeyDown(Key, Shift);
}

void ThxSpinEdit::KeyPress(char16_t& Key) {
  if (Key == 13) {
    Key = 0;
    FEdit->SelectAll();
    // Enter reports even when the text is the same as before; only the focus loss compares it with
    // the saved text.
    if (FBufferChanges) DoChange();
  }
  ThxCustomPanel::KeyPress(Key);
}

void ThxSpinEdit::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_KILLFOCUS:
      FlushBufferedChange();
      ThxCustomPanel::WndProc(Message);
      return;
    case CM_ENABLEDCHANGED:
      ThxCustomPanel::WndProc(Message);
      ApplyEnabled();
      FButton->UpButton()->SetEnabled(Enabled());
      FButton->DownButton()->SetEnabled(Enabled());
      return;
    case CM_FONTCHANGED:
    case WM_SIZE:
      // The base class goes first so that Layout measures with the new size and font.
      ThxCustomPanel::WndProc(Message);
      Layout();
      return;
    default:
      ThxCustomPanel::WndProc(Message);
  }
}

}  // namespace zv
