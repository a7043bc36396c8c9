/*
 * Converts between 100-ns ticks and hours, minutes, seconds and frames, and keeps four edit fields
 * in step with one tick count, FMediaTime. SetMediaTime clamps the count and rewrites the fields
 * from it, while MoveValue changes the count by a field's difference and touches the fields only
 * when an end is passed. The maximum starts at 0, so a caller has to raise it with SetMaxMediaTime
 * before a time above 0 can be held.
 */
#include "HXctrl.HMSFEdit.VCL.h"

#include <algorithm>

#include "HX.Strings.h"
#include "HX.SysUtils.h"

namespace zv {
namespace {

void CheckFPS(int FPS) {
  if (FPS < 1) throw EArgumentOutOfRangeException("The frame rate must be at least 1");
}

}  // namespace

int64_t HoursToTicks(int64_t N) { return N * TicksPerHour; }
int64_t MinutesToTicks(int64_t N) { return N * TicksPerMinute; }
int64_t SecondsToTicks(int64_t N) { return N * TicksPerSecond; }

int64_t FramesToTicks(int FPS, int64_t N) {
  CheckFPS(FPS);
  // The product is formed in floating point, so it cannot overflow 64 bits and the rounding sees
  // the fraction: one frame at 30 FPS is 333333.33 ticks, kept as 333333.
  return RoundSafe(static_cast<long double>(N) * TicksPerSecond / FPS);
}

void SplitMediaTime(int FPS, int64_t Time, uint16_t& Hours, uint16_t& Minutes, uint16_t& Seconds,
                    uint16_t& Frames) {
  CheckFPS(FPS);
  int64_t hours = Time / TicksPerHour;
  int64_t rest = Time - hours * TicksPerHour;
  int64_t minutes = rest / TicksPerMinute;
  rest -= minutes * TicksPerMinute;
  int64_t seconds = rest / TicksPerSecond;
  rest -= seconds * TicksPerSecond;
  // At 25 FPS a rest of 9,990,000 ticks is 24.975 frames, which rounds to 25 and takes the carry
  // below.
  int64_t frames = RoundSafe(static_cast<long double>(rest) * FPS / TicksPerSecond);
  // Within half a frame of the next second the frames round up to FPS:
  // that is the next second's frame 0.
  if (frames >= FPS) {
    frames = 0;
    if (++seconds == 60) {
      seconds = 0;
      if (++minutes == 60) {
        minutes = 0;
        ++hours;
      }
    }
  }
  Hours = static_cast<uint16_t>(hours);
  Minutes = static_cast<uint16_t>(minutes);
  Seconds = static_cast<uint16_t>(seconds);
  Frames = static_cast<uint16_t>(frames);
}

void ThxHMSFInternalEdit::WndProc(TMessage& Message) {
  // The base runs first so that its answer is kept and the flag is only added to it.
  ThxTimeFieldEdit::WndProc(Message);
  if (Message.Msg == WM_GETDLGCODE) Message.Result |= DLGC_WANTALLKEYS;
}

ThxHMSFEdit::ThxHMSFEdit(ThxComponent* AOwner) : ThxTimeFieldsOwner(AOwner) {
  MakeFields({99, 59, 59, FFPS - 1});
  Hours()->Tag = 1;
  Frames()->Tag = 2;
}

void ThxHMSFEdit::CreateWnd() {
  ThxTimeFieldsOwner::CreateWnd();
  Layout();
}

void ThxHMSFEdit::SetFPS(int Value) {
  CheckFPS(Value);
  FFPS = Value;
  if (Frames()->Value() >= FFPS) {
    ThxFixTimeLock lock(FLockFixTime);
    Frames()->SetValue(FFPS - 1);
  }
  Frames()->SetHardMax(FFPS - 1);
}

void ThxHMSFEdit::EnforceMaximum() {
  if (FMediaTime > ShownMaxMediaTime()) SetMediaTime(ShownMaxMediaTime());
}

void ThxHMSFEdit::SetMaxMediaTime(int64_t Value) {
  FMaxMediaTime = Value;
  EnforceMaximum();
}

int64_t ThxHMSFEdit::ShownMaxMediaTime() const {
  // Two digits a field: 99:59:59 and the last frame.
  return std::min(FMaxMediaTime,
                  HoursToTicks(99) + MinutesToTicks(59) + SecondsToTicks(59) + FramesToTicks(FFPS, FFPS - 1));
}

void ThxHMSFEdit::SetMediaTime(int64_t Value) {
  {
    ThxFixTimeLock lock(FLockFixTime);
    if (Value > ShownMaxMediaTime()) Value = ShownMaxMediaTime();
    if (Value < 0) Value = 0;
    FMediaTime = Value;
    uint16_t h, m, s, f;
    SplitMediaTime(FFPS, FMediaTime, h, m, s, f);
    Hours()->SetValue(h);
    Minutes()->SetValue(m);
    Seconds()->SetValue(s);
    Frames()->SetValue(f);
  }
  EnforceMaximum();
}

int64_t ThxHMSFEdit::FieldTicks(const ThxTimeFieldEdit* Field, int64_t Count) const {
  if (Field == Frames()) return FramesToTicks(FFPS, Count);
  if (Field == Seconds()) return SecondsToTicks(Count);
  if (Field == Minutes()) return MinutesToTicks(Count);
  return HoursToTicks(Count);
}

bool ThxHMSFEdit::MoveValue(ThxTimeFieldEdit* Field, int64_t Difference) {
  const int64_t value = FMediaTime + FieldTicks(Field, Difference);
  // Past either end (a frame's ticks are rounded, so taking the frames away
  // can go below zero): the end, and the fields show it.
  if (value > ShownMaxMediaTime() || value < 0) {
    // At 30 FPS three single frames add up to 999,999 ticks, but three frames taken away at once
    // are 1,000,000, which leaves -1 and ends here as 0.
    SetMediaTime(value < 0 ? 0 : ShownMaxMediaTime());
    return true;
  }
  // Within the range only the count moves; false tells the caller that the fields were not
  // rewritten.
  FMediaTime = value;
  return false;
}

void ThxHMSFEdit::DoChange() {
  if (OnChange) OnChange(this);
}

void ThxHMSFEdit::SpinStep(int Delta) {
  if (FReadOnly) return;
  ThxTimeFieldEdit* field = SpinField(Frames());
  // Working on the whole count carries across the fields: one second down from 1:00:00:00 gives
  // 0:59:59:00.
  if (Delta != 0) SetMediaTime(FMediaTime + FieldTicks(field, Delta));
  field->SelectAll();
  if (OnSpinChange) OnSpinChange(this);
}

void ThxHMSFEdit::Layout() {
  if (!HandleAllocated()) return;
  const int width = FieldWidth(), height = FieldHeight();
  int x = 2;
  for (int i = 0; i < 4; ++i) {
    FFieldEdits[i]->SetBounds(x, 2, width, height);
    x += width;
    // Four fields have three separators between them, so the last field has none to place.
    if (i == 3) break;
    const int captionWidth = CaptionWidth(FSeparators[i]->Caption());
    FSeparators[i]->SetBounds(x, 2, captionWidth, ControlTextHeight(this));
    x += captionWidth;
  }
  PlaceSpinButton();
}

}  // namespace zv
