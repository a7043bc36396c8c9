#include "HXctrl.CustomCombo.VCL.h"

#include <QLineEdit>
#include <QValidator>
#include <algorithm>
#include <cmath>

#include "HX.DPIHelper.VCL.h"
#include "HX.StyleEngine.VCL.h"
#include "HX.ThemeColors.VCL.h"
#include "HX.ThemeColors.h"
#include "HX.Themes.VCL.h"
#include "HXctrl.PopupContainer.VCL.h"

namespace zv {

namespace {

int RoundScaled(double Scale, int Value) { return static_cast<int>(std::nearbyint(Scale * Value)); }

}  // namespace

// ---------------------------------------------------------------------------
// ThxCustomCombo

ThxCustomCombo::ThxCustomCombo(ThxComponent* AOwner) : ThxCustomControlState(AOwner) {
  SetBounds(Left(), Top(), 120, 23);
  SetBorderStyleEx(sbsCombo);
  ThxWinControl::SetTabStop(true);
  UpdateButtonRect();
  ApplyAutoSize();
}

ThxCustomCombo::~ThxCustomCombo() {
  Destroying();
  *FAlive = false;
  FreeEditor();
}

void ThxCustomCombo::Loaded() {
  ThxCustomControlState::Loaded();
  ThemeInvalidate();
}

void ThxCustomCombo::CreateWnd() {
  ThxCustomControlState::CreateWnd();
  if (FStyle == csDropDown) CreateEditor();
  ApplyAutoSize();
}

void ThxCustomCombo::DestroyWnd() {
  FreeEditor();
  ThxCustomControlState::DestroyWnd();
}

void ThxCustomCombo::CreateEditor() {
  if (FEditor) return;
  FEditor = new ThxCustomComboEdit(this, this);
  FEditor->SetParent(this);
  FEditor->SetBorderStyle(bsNone);
  FEditor->SetTextNoChange(FLastText);
  FEditor->SetReadOnly(FReadOnly);
  FEditor->SetAllowEditing(true);
  FEditor->SetParentColor(false);
  ApplyEditorInput();
  PlaceEditor();
  ApplyTabOrder();
}

void ThxCustomCombo::FreeEditor() {
  if (!FEditor) return;
  ThxCustomComboEdit* editor = FEditor;
  const bool hadFocus = editor->Focused();
  FEditor = nullptr;
  delete editor;
  if (hadFocus && !InState(csDestroying) && CanFocus()) ThxWinControl::SetFocus();
  ApplyTabOrder();
}

void ThxCustomCombo::PlaceEditor() {
  if (!FEditor) return;
  const double scale = ScaledPercent();
  const int left = static_cast<int>(std::trunc(4 * scale));
  const int top = RoundScaled(scale, 3);
  FEditor->SetBounds(left, top, std::max(0, ClientWidth() - FButtonWidth - left - 2),
                     std::max(0, Height() - RoundScaled(scale, 6)));
}

void ThxCustomCombo::UpdateButtonRect() {
  FButtonRect = TComboBoxStyleHookExt::GetButtonRect(this);
  FButtonWidth = FButtonRect.Width();
}

void ThxCustomCombo::Resize() {
  ThxCustomControlState::Resize();
  UpdateButtonRect();
  PlaceEditor();
}

void ThxCustomCombo::DoThemeChanged() {
  ThxCustomControlState::DoThemeChanged();
  UpdateButtonRect();
  PlaceEditor();
}

void ThxCustomCombo::ApplyAutoSize() {
  if (!FAutoSize) return;
  const int height = GetEditHeightForFont(Font(), true, true);
  if (height > 0 && height != Height()) SetHeight(height);
}

void ThxCustomCombo::SetAutoSize(bool Value) {
  if (FAutoSize == Value) return;
  FAutoSize = Value;
  ApplyAutoSize();
}

void ThxCustomCombo::SetStyle(TComboBoxStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  if (HandleAllocated()) {
    if (FStyle == csDropDown)
      CreateEditor();
    else
      FreeEditor();
  }
  ApplyTabOrder();
  Invalidate();
}

void ThxCustomCombo::SetReadOnly(bool Value) {
  FReadOnly = Value;
  if (FEditor) FEditor->SetReadOnly(Value);
}

namespace {

// The inner edit's input: upper- or lower-cased, and refused when it holds
// anything but digits with NumbersOnly. Qt runs it on every change of the
// text, typed, pasted or set.
class ZvComboInputValidator : public QValidator {
 public:
  ZvComboInputValidator(TEditCharCase CharCase, bool NumbersOnly, QObject* Parent)
      : QValidator(Parent), FCharCase(CharCase), FNumbersOnly(NumbersOnly) {}
  State validate(QString& Input, int&) const override {
    if (FNumbersOnly)
      for (QChar c : Input)
        if (!c.isDigit()) return Invalid;
    if (FCharCase == ecUpperCase) Input = Input.toUpper();
    else if (FCharCase == ecLowerCase) Input = Input.toLower();
    return Acceptable;
  }

 private:
  TEditCharCase FCharCase;
  bool FNumbersOnly;
};

}  // namespace

void ThxCustomCombo::SetCharCase(TEditCharCase Value) {
  FCharCase = Value;
  ApplyEditorInput();
}

void ThxCustomCombo::SetNumbersOnly(bool Value) {
  FNumbersOnly = Value;
  ApplyEditorInput();
}

char16_t ThxCustomCombo::FilterTypedChar(char16_t Key) const {
  if (FNumbersOnly && !QChar(Key).isDigit()) return 0;
  if (FCharCase == ecUpperCase) return QChar(Key).toUpper().unicode();
  if (FCharCase == ecLowerCase) return QChar(Key).toLower().unicode();
  return Key;
}

void ThxCustomCombo::ApplyEditorInput() {
  if (!FEditor) return;
  QLineEdit* edit = FEditor->EditWidget();
  const QValidator* old = edit->validator();
  edit->setValidator(FCharCase == ecNormal && !FNumbersOnly
                         ? nullptr
                         : new ZvComboInputValidator(FCharCase, FNumbersOnly, edit));
  delete old;
  // The text already there takes the case, as the edit's own style would.
  const QString text = QString::fromStdU16String(FEditor->Text());
  if (FCharCase == ecUpperCase) FEditor->SetTextNoChange(text.toUpper().toStdU16String());
  if (FCharCase == ecLowerCase) FEditor->SetTextNoChange(text.toLower().toStdU16String());
}

void ThxCustomCombo::SetComboTabOrder(int Value) {
  FTabOrder = Value;
  ApplyTabOrder();
}

void ThxCustomCombo::SetComboTabStop(bool Value) {
  FTabStop = Value;
  ApplyTabOrder();
}

// With an inner edit the edit is the tab stop, else the combo.
void ThxCustomCombo::ApplyTabOrder() {
  if (FEditor) {
    ThxWinControl::SetTabStop(false);
    FEditor->SetTabStop(FTabStop);
    if (FTabOrder >= 0) FEditor->SetTabOrder(FTabOrder);
  } else {
    ThxWinControl::SetTabStop(FTabStop);
    if (FTabOrder >= 0 && Parent()) SetTabOrder(FTabOrder);
  }
}

void ThxCustomCombo::SetUseCustomColor(bool Value) {
  if (FUseCustomColor == Value) return;
  FUseCustomColor = Value;
  Invalidate();
}

bool ThxCustomCombo::ComboFocused() const {
  return Focused() || (FEditor && FEditor->Focused()) || FDroppedDown;
}

void ThxCustomCombo::SelectAll() {
  if (FEditor) FEditor->EditWidget()->selectAll();
}

void ThxCustomCombo::SetText(const std::u16string& Value) {
  if (FText == Value) return;
  FText = Value;
  Perform(CM_TEXTCHANGED);
}

void ThxCustomCombo::SetTextNoChange(const std::u16string& Value) {
  FLastText = Value;
  if (FText != Value)
    SetText(Value);
  else
    TextChanged(false);
  Repaint();
}

void ThxCustomCombo::TextChanged(bool ForceChange) {
  if (ForceChange || FText != FLastText)
    DoChange();
  else
    Perform(CM_CHANGED, 0, reinterpret_cast<LPARAM>(this));
  FLastText = FText;
  if (FEditor) {
    FEditor->SetCellValueNoChange(1, FText);
    FEditor->SetCurrentCell(1);
  }
}

void ThxCustomCombo::DoChange() {
  if (OnChange) OnChange(this);
}

void ThxCustomCombo::DropDown() {
  if (FLockDropDown) return;
  const std::shared_ptr<bool> alive = FAlive;
  FLockDropDown = true;
  FDroppedDown = true;
  FCurState.Selected = true;
  ThemeInvalidate();
  Repaint();
  auto finish = [&] {
    if (!*alive) return;
    FCurState.MouseDown = false;
    FCurState.Selected = false;
    FDroppedDown = false;
    ThemeInvalidate();
    FLockDropDown = false;
  };
  try {
    DoDropDown();
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

bool ThxCustomCombo::DoDropDown() {
  if (OnDropDown) {
    OnDropDown(this);
    return true;
  }
  if (!FDropdownMenu) return false;
  const std::shared_ptr<bool> alive = FAlive;
  FDroppedDown = true;
  FCurState.Selected = true;
  FCurState.MouseDown = false;
  Repaint();
  const TPoint origin = ClientOrigin();
  try {
    FDropdownMenu->Popup(origin.X - 2, origin.Y - 2 + Height());
  } catch (...) {
    if (*alive) CloseUp();
    throw;
  }
  if (*alive) CloseUp();
  return true;
}

void ThxCustomCombo::CloseUp() {
  const std::shared_ptr<bool> alive = FAlive;
  BeforeCloseUp();
  if (OnCloseUp && *alive) OnCloseUp(this);
  if (!*alive) return;
  FDroppedDown = false;
  FCurState.Selected = false;
  FCurState.MouseDown = false;
  UpdateHotState(false);
  Repaint();
}

bool ThxCustomCombo::ForwardKeyDown(TMessage& Message) {
  if (FStyle == csDropDownList || !FEditor) return false;
  FEditor->Perform(WM_KEYDOWN, Message.WParam, Message.LParam);
  return true;
}

bool ThxCustomCombo::ForwardKeyUp(TMessage& Message) {
  if (FStyle == csDropDownList || !FEditor) return false;
  FEditor->Perform(WM_KEYUP, Message.WParam, Message.LParam);
  return true;
}

bool ThxCustomCombo::ForwardChar(TMessage& Message) {
  if (FStyle == csDropDownList || !FEditor) return false;
  FEditor->Perform(WM_CHAR, Message.WParam, Message.LParam);
  return true;
}

// ---------------------------------------------------------------------------
// Painting

void ThxCustomCombo::UpdateThemeState() {
  FCurState.Enabled = Enabled();
  if (FCurState.MouseOver && FDroppedDown && !FCurState.MouseDown) FCurState.MouseOver = false;
  FCurState.Selected = FDroppedDown;
}

TRect ThxCustomCombo::FocusArea() const {
  const int shrink = static_cast<int>(std::trunc(ScaledPercent()));
  TRect r(0, 0, ClientWidth(), ClientHeight());
  r.Right = FButtonRect.Left;
  r.Left += shrink;
  r.Top += shrink;
  r.Right -= shrink;
  r.Bottom -= shrink;
  return r;
}

void ThxCustomCombo::DrawFace(ThxCanvas& Canvas, const ThxThemeState& State, bool FrameOnly) {
  Canvas.SaveDC();
  struct TRestore {
    ThxCanvas& C;
    ~TRestore() { C.RestoreDC(-1); }
  } restore{Canvas};
  Canvas.Font = Font();
  const QRect whole(0, 0, Width(), Height());
  if (FUseCustomColor) {
    Canvas.Brush.Style = bsSolid;
    Canvas.Brush.Color = Color();
    Canvas.FillRect(TRect(0, 0, Width(), Height()));
  }
  ThxStyle::DrawComboBox(Canvas.Painter(), whole, ToQRect(FButtonRect), State, FEditor != nullptr);
  if (FrameOnly) return;
  DrawContent(Canvas, State);
  if (!FEditor) {
    TRect r = FocusArea();
    r.Left += 2;
    Canvas.Brush.Style = bsClear;
    const ThxThemeColorItem& item = *ThemeColors().ActiveColorItem();
    Canvas.Font.Color = AlphaColorToColorOrNone(State.Enabled ? item.GetTextColor(State)
                                                              : item.DisableThemeFontColor(item.WindowText));
    Canvas.DrawText(FText, r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
  if (FStyle == csDropDownList && (State.Selected || ComboFocused())) {
    Canvas.Brush.Style = bsSolid;
    Canvas.Brush.Color = AlphaColorToColorOrNone(ThemeColors().ActiveColorItem()->ButtonCombo);
    Canvas.FrameRect(FocusArea());
  }
}

void ThxCustomCombo::Paint(ThxCanvas& Canvas) {
  UpdateThemeState();
  DrawFace(Canvas, FCurState, false);
  FLastState = FCurState;
  FPainted = true;
}

void ThxCustomCombo::PaintBackground(ThxCanvas& DC) { DrawFace(DC, ThxThemeState(), true); }

void ThxCustomCombo::DrawNonClient(ThxCanvas&, TRect&) { UpdateThemeState(); }

TRect ThxCustomCombo::GetPaintRect() { return ThxCustomControlState::GetPaintRect(); }

// ---------------------------------------------------------------------------
// Messages

void ThxCustomCombo::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SETFOCUS:
      ThxCustomControlState::WndProc(Message);
      if (!InState(csDestroying) && FEditor && FEditor->CanFocus()) FEditor->SetFocus();
      Invalidate();
      return;
    case WM_KILLFOCUS:
      ThxCustomControlState::WndProc(Message);
      Invalidate();
      return;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR: {
      ThxCustomControlState::WndProc(Message);
      const bool down = Message.Msg == WM_KEYDOWN;
      const bool handled = down ? HandleKeyDown(Message)
                                : (Message.Msg == WM_KEYUP ? HandleKeyUp(Message) : HandleChar(Message));
      if (handled) Message.Result = 0;
      return;
    }
    case WM_GETDLGCODE:
      Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
      return;
    case WM_LBUTTONDOWN: {
      ThxCustomControlState::WndProc(Message);
      if (!Enabled() || (!FEditor && FLockDropDown)) return;
      const std::shared_ptr<bool> alive = FAlive;
      if (CanFocus() && !ComboFocused()) SetFocus();
      FCurState.MouseDown = true;
      DropDown();
      if (*alive) Invalidate();
      return;
    }
    case WM_LBUTTONUP:
      ThxCustomControlState::WndProc(Message);
      FCurState.MouseDown = false;
      ThemeInvalidate();
      return;
    case CM_ENABLEDCHANGED:
      ThxCustomControlState::WndProc(Message);
      if (FEditor) FEditor->SetEnabled(Enabled());
      ThemeInvalidate();
      return;
    case CM_TEXTCHANGED:
      ThxCustomControlState::WndProc(Message);
      if (!InState(csLoading)) TextChanged(false);
      Invalidate();
      return;
    case CM_FONTCHANGED:
      ThxCustomControlState::WndProc(Message);
      if (!(InState(csLoading) && InState(csDesigning))) ApplyAutoSize();
      return;
    default:
      ThxCustomControlState::WndProc(Message);
  }
}

// ---------------------------------------------------------------------------
// ThxCustomComboEdit

ThxCustomComboEdit::ThxCustomComboEdit(ThxComponent* AOwner, ThxCustomCombo* ACombo)
    : ThxCustomIncEdit(AOwner), FCombo(ACombo) {
  SetColor(SystemColor(COLOR_WINDOW));
}

bool ThxCustomComboEdit::DoLookupValue(int CellNumber, std::u16string& aText, int& NewSelStart) {
  return FCombo->LookupValue(CellNumber, aText, NewSelStart);
}

void ThxCustomComboEdit::Change() {
  ThxCustomIncEdit::Change();
  FCombo->SetText(Text());
  FCombo->FLastText = Text();
}

void ThxCustomComboEdit::KeyDown(uint16_t& Key, TShiftState Shift) {
  if (FCombo->OnKeyDown) FCombo->OnKeyDown(FCombo, Key, Shift);
  if (Key != 0) ThxCustomIncEdit::KeyDown(Key, Shift);
}

void ThxCustomComboEdit::KeyUp(uint16_t& Key, TShiftState Shift) {
  if (FCombo->OnKeyUp) FCombo->OnKeyUp(FCombo, Key, Shift);
  if (Key != 0) ThxCustomIncEdit::KeyUp(Key, Shift);
}

void ThxCustomComboEdit::KeyPress(char16_t& Key) {
  if (FCombo->OnKeyPress) FCombo->OnKeyPress(FCombo, Key);
  // Typed characters are written by the cell editing, not by the line
  // edit: the combo's input rules apply here (its validator covers pastes).
  if (Key >= 32) Key = FCombo->FilterTypedChar(Key);
  if (Key != 0) ThxCustomIncEdit::KeyPress(Key);
}

void ThxCustomComboEdit::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR: {
      const bool handled = Message.Msg == WM_KEYDOWN ? FCombo->HandleKeyDown(Message)
                           : Message.Msg == WM_KEYUP ? FCombo->HandleKeyUp(Message)
                                                     : FCombo->HandleChar(Message);
      if (handled) {
        Message.Result = 0;
        return;
      }
      ThxCustomIncEdit::WndProc(Message);
      return;
    }
    case WM_SETFOCUS:
      ThxCustomIncEdit::WndProc(Message);
      SetAlwaysShowHighlight(true);
      SetCurrentCell(1);
      return;
    case WM_KILLFOCUS:
      ThxCustomIncEdit::WndProc(Message);
      if (!FCombo->Focused() && !FCombo->DroppedDown()) {
        SetAlwaysShowHighlight(false);
        SetSel(0, 0);
      }
      return;
    default:
      ThxCustomIncEdit::WndProc(Message);
  }
}

}  // namespace zv
