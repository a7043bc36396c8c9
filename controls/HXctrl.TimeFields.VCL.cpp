/*
 * Runs a row of four two-digit fields with separators and a spin button, leaving the value they
 * add up to to the derived owner. A keystroke passes KeyPress, which filters it and notes whether
 * the next field is due; Change then turns the text into a number and sends the difference to the
 * owner, and the key's release moves the focus. FLockFixTime guards the way back: while it is
 * nonzero, fields only store what they are given. The spin button's focus control remembers the
 * field to step.
 */
#include "HXctrl.TimeFields.VCL.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QObject>
#include <cstdio>

#include "HXctrl.PopupContainer.VCL.h"

namespace zv {

TShiftState KeyboardShiftState();

namespace {

// The line edit reports no key releases of its own: this hands them to the
// field as WM_KEYUP, where the advance to the next field waits.
class TKeyUpWatch : public QObject {
 public:
  explicit TKeyUpWatch(ThxTimeFieldEdit* Field) : FField(Field) {}
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::KeyRelease) {
      auto* key = static_cast<QKeyEvent*>(Event);
      // A held key can report repeated releases; only the real one is passed on, so the focus does
      // not move while the key is still down.
      if (!key->isAutoRepeat()) {
        const uint16_t vk = QtKeyToVK(key->key(), static_cast<int>(key->modifiers()));
        if (vk != 0) FField->Perform(WM_KEYUP, vk, 1);
      }
    }
    return QObject::eventFilter(Watched, Event);
  }

 private:
  ThxTimeFieldEdit* FField;
};

bool IsSeparatorChar(char16_t Key) { return Key == u'.' || Key == u':' || Key == u';'; }

std::u16string TwoDigits(int Value) {
  char text[16];
  std::snprintf(text, sizeof text, "%.2d", Value);
  return std::u16string(text, text + std::char_traits<char>::length(text));
}

}  // namespace

// ---------------------------------------------------------------------------
// ThxTimeFieldEdit

ThxTimeFieldEdit::ThxTimeFieldEdit(ThxTimeFieldsOwner* AOwner)
    : ThxEdit(AOwner), FFieldsOwner(AOwner), FKeyUpWatch(std::make_unique<TKeyUpWatch>(this)) {
  SetMaxLength(2);
  SetBorderStyle(bsNone);
  SetParentColor(true);
  SetParentFont(true);
  SetAutoSelectAll(true);
  EditWidget()->installEventFilter(FKeyUpWatch.get());
}

ThxTimeFieldEdit::~ThxTimeFieldEdit() {
  Destroying();
  // The watch is a member and is destroyed before the base class, so the filter comes off while
  // both it and the widget exist.
  EditWidget()->removeEventFilter(FKeyUpWatch.get());
}

void ThxTimeFieldEdit::ShowNumber() {
  const std::u16string text = TwoDigits(FValue);
  if (Text() != text) SetText(text);
}

void ThxTimeFieldEdit::SetValue(int Value) {
  ApplyNumber(Value);
  ShowNumber();
}

// Under the lock the owner is the source and the number is only stored. Otherwise the owner's
// value moves by the difference from FValue, so FValue must hold the old number until MoveValue
// has run. Minutes going from 12 to a typed 75 are cut to 59 and move the owner by 47.
void ThxTimeFieldEdit::ApplyNumber(int Number) {
  if (FFieldsOwner->FLockFixTime != 0) {
    FValue = Number;
    return;
  }
  ThxFixTimeLock lock(FFieldsOwner->FLockFixTime);
  const bool cut = Number > FHardMax;
  if (cut) Number = FHardMax;
  const bool reachedMax = FFieldsOwner->MoveValue(this, static_cast<int64_t>(Number) - FValue);
  // At the maximum ThxTimeEdit has already set the fields through SetValue, and storing Number
  // would undo that.
  if (!reachedMax) FValue = Number;
  // The text is rewritten only when the typed number did not stand, so a half-typed 5 stays as it
  // is until the field loses the focus.
  if (cut || reachedMax) {
    ShowNumber();
    SelectAll();
  }
}

void ThxTimeFieldEdit::Change() {
  ThxEdit::Change();
  int number = 0;
  // An emptied field counts as 0: clearing hours that held 2 takes two hours off.
  if (!TryStrToInt(Text(), number)) number = 0;
  ApplyNumber(number);
  FFieldsOwner->DoChange();
}

void ThxTimeFieldEdit::KeyDown(uint16_t& Key, TShiftState Shift) {
  if (FFieldsOwner->OnKeyDown) FFieldsOwner->OnKeyDown(FFieldsOwner, Key, Shift);
  if (Key == 0) return;
  switch (Key) {
    case platform::VK_RETURN:
      FFieldsOwner->DoChange();
      Key = 0;
      return;
    case platform::VK_RIGHT:
      // The caret leaves the field only from behind the second character with nothing selected;
      // elsewhere the arrow moves within the text.
      if (!IsLast() && SelStart() == 2 && SelLength() == 0) {
        if (ThxTimeFieldEdit* next = FFieldsOwner->NeighbourField(this, true)) next->SetFocus();
        Key = 0;
        return;
      }
      break;
    case platform::VK_LEFT:
      if (!IsFirst() && SelStart() == 0 && SelLength() == 0) {
        if (ThxTimeFieldEdit* previous = FFieldsOwner->NeighbourField(this, false)) previous->SetFocus();
        Key = 0;
        return;
      }
      break;
    case platform::VK_UP:
    case platform::VK_DOWN:
      if (FFieldsOwner->ArrowsSpin()) {
        FFieldsOwner->SpinStep(Key == platform::VK_UP ? 1 : -1);
        Key = 0;
        return;
      }
      break;
    default:
      break;
  }
  ThxEdit::KeyDown(Key, Shift);
}

void ThxTimeFieldEdit::KeyPress(char16_t& Key) {
  if (FFieldsOwner->OnKeyPress) FFieldsOwner->OnKeyPress(FFieldsOwner, Key);
  if (Key == 0) return;
  const bool readOnly = FFieldsOwner->ReadOnly();
  if (IsSeparatorChar(Key) && !IsLast() && !readOnly) {
    Key = 0;
    if (ThxTimeFieldEdit* next = FFieldsOwner->NeighbourField(this, true)) next->SetFocus();
    return;
  }
  const bool control = Key < 32 && Key != 13;
  // A read-only field refuses digits and backspace but lets other control characters through;
  // Enter, 13, is refused in both states.
  const bool valid = readOnly ? control && Key != 8 : control || (Key >= u'0' && Key <= u'9');
  if (!valid) {
    Key = 0;
    if (FFieldsOwner->BeepOnInvalidChar()) MessageBeep(0);
    return;
  }
  const size_t length = Text().size();
  const int selStart = SelStart(), selLength = SelLength();
  ThxEdit::KeyPress(Key);
  // A digit fills the field when it follows a lone one or replaces the selected second of two. The
  // lengths are those from before the key was handled.
  if (!IsLast() && ((length == 1 && selLength == 0) || (length == 2 && selStart == 1 && selLength == 1)))
    FWantAdvance = true;
}

void ThxTimeFieldEdit::KeyUp(uint16_t& Key, TShiftState Shift) {
  if (FFieldsOwner->OnKeyUp) FFieldsOwner->OnKeyUp(FFieldsOwner, Key, Shift);
  ThxEdit::KeyUp(Key, Shift);
  if (!FWantAdvance) return;
  FWantAdvance = false;
  if (ThxTimeFieldEdit* next = FFieldsOwner->NeighbourField(this, true)) next->SetFocus();
}

void ThxTimeFieldEdit::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND:
      Message.Result = 1;
      return;
    case WM_SETFOCUS:
      ThxEdit::WndProc(Message);
      // SpinField and SelectAll read this. It is not cleared when the focus goes, so the spin
      // button can still step the field last used.
      FFieldsOwner->FSpinButton->SetFocusControl(this);
      return;
    case WM_KILLFOCUS:
      ThxEdit::WndProc(Message);
      // Completes what was left half typed: 5 becomes 05, an empty text 00.
      ShowNumber();
      return;
    case WM_LBUTTONDOWN:
      if (FFieldsOwner->OnMouseDown) {
        const TPoint p =
            ClientToParent(TPoint(LParamX(Message.LParam), LParamY(Message.LParam)), FFieldsOwner);
        FFieldsOwner->OnMouseDown(FFieldsOwner, mbLeft, KeyboardShiftState(), p.X, p.Y);
      }
      ThxEdit::WndProc(Message);
      return;
    default:
      ThxEdit::WndProc(Message);
  }
}

// ---------------------------------------------------------------------------
// ThxTimeSeparator

ThxTimeSeparator::ThxTimeSeparator(ThxComponent* AOwner, const std::u16string& ACaption)
    : ThxControl(AOwner), FCaption(ACaption) {
  SetParentFont(true);
  SetParentColor(true);
}

void ThxTimeSeparator::Paint(ThxCanvas& Canvas) {
  Canvas.Font = Font();
  Canvas.Brush.Style = bsClear;
  Canvas.TextOut(1, 0, FCaption);
}

// ---------------------------------------------------------------------------
// ThxTimeFieldsOwner

ThxTimeFieldsOwner::ThxTimeFieldsOwner(ThxComponent* AOwner) : ThxCustomPanel(AOwner) {
  SetBevelOuter(bvNone);
  SetBevelInner(bvNone);
  SetColor(SystemColor(COLOR_WINDOW));
  SetBorderStyleEx(sbsEdit);
  SetCaption(u"");
}

ThxTimeFieldsOwner::~ThxTimeFieldsOwner() { Destroying(); }

// Must be called from the derived constructor: CreateField is virtual, and a call during this
// class's own constructor would not reach the override. The spin button is made last, because
// WndProc takes it as the sign that the fields exist.
void ThxTimeFieldsOwner::MakeFields(const int (&HardMax)[4]) {
  ThxFixTimeLock lock(FLockFixTime);
  static const char16_t* const captions[3] = {u":", u":", u"."};
  for (int i = 0; i < 4; ++i) {
    FFieldEdits[i] = CreateField();
    FFieldEdits[i]->SetHardMax(HardMax[i]);
    FFieldEdits[i]->SetParent(this);
    FFieldEdits[i]->SetTextNoChange(u"00");
    if (i < 3) {
      FSeparators[i] = new ThxTimeSeparator(this, captions[i]);
      FSeparators[i]->SetParent(this);
    }
  }
  FSpinButton = new ThxSpinButton(this);
  FSpinButton->SetBounds(0, 0, 15, 17);
  FSpinButton->SetParent(this);
  FSpinButton->OnUpClick = [this](ThxComponent*) { SpinStep(1); };
  FSpinButton->OnDownClick = [this](ThxComponent*) { SpinStep(-1); };
}

int ThxTimeFieldsOwner::IndexOf(const ThxTimeFieldEdit* Field) const {
  for (int i = 0; i < 4; ++i)
    if (FFieldEdits[i] == Field) return i;
  return -1;
}

// Steps over hidden fields: with field 2 hidden, field 1 leads forward to field 3. Gives null when
// no visible field is left in that direction.
ThxTimeFieldEdit* ThxTimeFieldsOwner::NeighbourField(ThxTimeFieldEdit* Field, bool Forward) const {
  const int step = Forward ? 1 : -1;
  for (int i = IndexOf(Field) + step; i >= 0 && i < 4; i += step)
    if (FFieldEdits[i]->Visible()) return FFieldEdits[i];
  return nullptr;
}

ThxTimeFieldEdit* ThxTimeFieldsOwner::SpinField(ThxTimeFieldEdit* Default) {
  auto* field = dynamic_cast<ThxTimeFieldEdit*>(FSpinButton->FocusControl());
  // A failed cast gives null, which IndexOf does not find either, so a missing focus control and a
  // foreign one both fall back to Default.
  if (IndexOf(field) < 0) {
    field = Default;
    FSpinButton->SetFocusControl(field);
  }
  if (field->CanFocus()) field->SetFocus();
  return field;
}

bool ThxTimeFieldsOwner::Focused() const {
  for (ThxTimeFieldEdit* field : FFieldEdits)
    if (field->Focused()) return true;
  return false;
}

void ThxTimeFieldsOwner::SelectAll() {
  auto* field = dynamic_cast<ThxTimeFieldEdit*>(FSpinButton->FocusControl());
  if (IndexOf(field) >= 0) field->SelectAll();
}

std::u16string ThxTimeFieldsOwner::Text() const {
  return FFieldEdits[0]->Text() + u":" + FFieldEdits[1]->Text() + u":" + FFieldEdits[2]->Text() + u"." +
         FFieldEdits[3]->Text();
}

int ThxTimeFieldsOwner::FieldWidth() const {
  // One pixel more than the text, and one more as on every system since 6.0.
  return ControlTextWidth(this, u"60") + 1 + 1;
}

int ThxTimeFieldsOwner::FieldHeight() const { return ControlTextHeight(this) + 2; }

int ThxTimeFieldsOwner::CaptionWidth(const std::u16string& Caption) const {
  // Paint draws the caption one pixel in, so the 2 leaves a pixel on each side.
  return ControlTextWidth(this, Caption) + 2;
}

void ThxTimeFieldsOwner::PlaceSpinButton() {
  // The button overhangs the client area by a pixel at the top, right and bottom: in 100 by 20,
  // one 15 wide spans 86 to 101 and -1 to 21.
  FSpinButton->SetBounds(ClientWidth() - FSpinButton->Width() + 1, -1, FSpinButton->Width(),
                         ClientHeight() + 2);
}

void ThxTimeFieldsOwner::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CM_ENABLEDCHANGED:
      ThxCustomPanel::WndProc(Message);
      SetControlsEnabled(this, Enabled());
      return;
    case CM_FONTCHANGED:
    case WM_SIZE:
      ThxCustomPanel::WndProc(Message);
      // Layout measures with the font and client size, so both changes need it. Messages that
      // arrive before MakeFields find no button and skip it.
      if (FSpinButton) Layout();
      return;
    default:
      ThxCustomPanel::WndProc(Message);
  }
}

}  // namespace zv
