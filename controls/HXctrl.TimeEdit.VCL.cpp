/*
 * Holds a duration as one millisecond count and keeps four two-digit fields in step with it.
 * Setting the count rewrites the fields under FLockFixTime, so they store their numbers without
 * moving the count again. Typing goes the other way: a field hands its difference to MoveValue,
 * which shifts the count, and DoChange then decides whether to report it.
 */
#include "HXctrl.TimeEdit.VCL.h"

#include <algorithm>

namespace zv {

ThxTimeEdit::ThxTimeEdit(ThxComponent* AOwner) : ThxTimeFieldsOwner(AOwner) { MakeFields({99, 59, 59, 99}); }

void ThxTimeEdit::CreateWnd() {
  ThxTimeFieldsOwner::CreateWnd();
  Layout();
}

void ThxTimeEdit::SetFields(ThxTimeEditFields Value) {
  if (FFields == Value) return;
  FFields = Value;
  Layout();
}

void ThxTimeEdit::SetMilliseconds(uint32_t Value) {
  ThxFixTimeLock lock(FLockFixTime);
  FMilliseconds = std::min(Value, FMaxMilliseconds);
  Hours()->SetValue(static_cast<int>(FMilliseconds / 3600000));
  Minutes()->SetValue(static_cast<int>(FMilliseconds / 60000 % 60));
  Seconds()->SetValue(static_cast<int>(FMilliseconds / 1000 % 60));
  // The part below 10 ms is dropped from the display only: 1234 shows as 1 second and 23
  // hundredths, while the count keeps its last 4 ms.
  Hundreds()->SetValue(static_cast<int>(FMilliseconds % 1000 / 10));
}

void ThxTimeEdit::SetMillisecondsNoChange(uint32_t Value) {
  // Marked as reported first, so a DoChange raised while the fields are rewritten finds nothing
  // new.
  FLastMSec = Value;
  if (Value != FMilliseconds) SetMilliseconds(Value);
}

TDateTime ThxTimeEdit::Time() const {
  return EncodeTimeSafe(Hours()->Value(), Minutes()->Value(), Seconds()->Value(), Hundreds()->Value() * 10);
}

void ThxTimeEdit::SetTime(TDateTime Value) {
  int h = 0, m = 0, s = 0, ms = 0;
  DecodeTimeSafe(Value, h, m, s, ms);
  SetMilliseconds(static_cast<uint32_t>((h * 3600 + m * 60 + s) * 1000 + ms));
}

void ThxTimeEdit::DoChange() {
  if (FMilliseconds != FLastMSec && OnChange) {
    // Recorded before the call, so a handler that leads back into DoChange does not get the same
    // value twice.
    FLastMSec = FMilliseconds;
    OnChange(this);
  }
  FLastMSec = FMilliseconds;
}

int64_t ThxTimeEdit::FieldUnit(const ThxTimeFieldEdit* Field) const {
  if (Field == Hundreds()) return 10;
  if (Field == Seconds()) return 1000;
  if (Field == Minutes()) return 60000;
  return 3600000;
}

bool ThxTimeEdit::MoveValue(ThxTimeFieldEdit* Field, int64_t Difference) {
  // Moving by a difference keeps what the fields do not show: 1234 ms with the hundredths typed
  // from 23 to 50 becomes 1234 + 27 * 10 = 1504.
  const int64_t value = static_cast<int64_t>(FMilliseconds) + Difference * FieldUnit(Field);
  if (value > static_cast<int64_t>(FMaxMilliseconds)) {
    SetMilliseconds(FMaxMilliseconds);
    // True tells ApplyNumber that the fields were rewritten and its own number is out of date.
    return true;
  }
  FMilliseconds = static_cast<uint32_t>(std::max<int64_t>(value, 0));
  return false;
}

void ThxTimeEdit::SpinStep(int Delta) {
  if (FReadOnly) {
    MessageBeep(0);
    return;
  }
  ThxTimeFieldEdit* field = SpinField(Seconds());
  if (Delta != 0) {
    // A spin of the hundredths moves a quarter of a second, not 10 ms.
    const int64_t step = Delta * (field == Hundreds() ? 250 : FieldUnit(field));
    // Tested before the sum, as a negative one would become a huge count in the unsigned cast: 100
    // ms less 250 gives 0.
    if (step < 0 && -step > static_cast<int64_t>(FMilliseconds))
      SetMilliseconds(0);
    else
      SetMilliseconds(static_cast<uint32_t>(
          std::min<int64_t>(static_cast<int64_t>(FMilliseconds) + step, FMaxMilliseconds)));
  }
  field->SelectAll();
  if (OnSpinChange) OnSpinChange(this);
}

void ThxTimeEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  ThxTimeFieldsOwner::MouseDown(Button, Shift, X, Y);
  if (Focused()) return;
  for (ThxTimeFieldEdit* field : FFieldEdits)
    if (field->CanFocus()) {
      field->SetFocus();
      return;
    }
}

void ThxTimeEdit::Layout() {
  const int width = FieldWidth(), height = FieldHeight();
  const int fieldTop = (ClientHeight() - ControlTextHeight(this) - 2) / 2 + 1;
  int x = 2;
  ThxTimeFieldEdit* first = nullptr;
  ThxTimeFieldEdit* last = nullptr;
  for (int i = 0; i < 4; ++i) {
    ThxTimeFieldEdit* field = FFieldEdits[i];
    ThxTimeSeparator* separator = i > 0 ? FSeparators[i - 1] : nullptr;
    const bool placed = (FFields & (1u << i)) != 0;
    field->Tag = 0;
    field->SetVisible(placed);
    // A separator belongs to the field on its right and needs a shown field before it: with
    // minutes and hundredths alone, the point is shown and both colons are hidden.
    if (separator) separator->SetVisible(placed && first);
    if (!placed) continue;
    if (separator && first) {
      const int captionWidth = CaptionWidth(separator->Caption());
      const int captionHeight = ControlTextHeight(this) + 2;
      separator->SetBounds(x, (ClientHeight() - captionHeight) / 2 + 1, captionWidth, captionHeight);
      x += captionWidth;
    }
    field->SetBounds(x, fieldTop, width, height);
    x += width;
    if (!first) first = field;
    last = field;
  }
  if (last) last->Tag = 2;
  if (first) first->Tag = 1;
  PlaceSpinButton();
}

}  // namespace zv
