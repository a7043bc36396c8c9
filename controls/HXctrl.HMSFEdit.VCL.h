// The media position and length editor (ThxHMSFEdit): hours, minutes,
// seconds and frames of a signed 64-bit count of 100-ns ticks (MediaTime),
// kept within 0 and MaxMediaTime, at a frame rate FPS; and the time-unit
// functions it shares with the media code.
//
// SplitMediaTime never shows a field past its maximum: a frame count that
// rounds up to FPS (the rest lies within half a frame of the next second)
// is carried into the seconds, and on into the minutes and hours. A frame
// rate below 1 is refused (EArgumentOutOfRangeException) by the functions
// and by the FPS setter, since frames would divide by it. Main thread only
// for the editor; the functions anywhere.
#pragma once

#include <cstdint>
#include <string>

#include "HXctrl.TimeFields.VCL.h"

namespace zv {

constexpr int64_t TicksPerHour = 36000000000LL;
constexpr int64_t TicksPerMinute = 600000000LL;
constexpr int64_t TicksPerSecond = 10000000LL;

int64_t HoursToTicks(int64_t N);
int64_t MinutesToTicks(int64_t N);
int64_t SecondsToTicks(int64_t N);
// N x 10 000 000 / FPS, to the nearest tick (ties to even).
int64_t FramesToTicks(int FPS, int64_t N);
void SplitMediaTime(int FPS, int64_t Time, uint16_t& Hours, uint16_t& Minutes, uint16_t& Seconds,
                    uint16_t& Frames);

class ThxHMSFInternalEdit : public ThxTimeFieldEdit {
 public:
  using ThxTimeFieldEdit::ThxTimeFieldEdit;
  void WndProc(TMessage& Message) override;
};

class ThxHMSFEdit : public ThxTimeFieldsOwner {
 public:
  explicit ThxHMSFEdit(ThxComponent* AOwner);

  int FPS() const { return FFPS; }
  void SetFPS(int Value);
  int64_t MediaTime() const { return FMediaTime; }
  void SetMediaTime(int64_t Value);
  int64_t MaxMediaTime() const { return FMaxMediaTime; }
  void SetMaxMediaTime(int64_t Value);

  void SpinStep(int Delta) override;
  void DoChange() override;

  ThxTimeFieldEdit* Hours() const { return FFieldEdits[0]; }
  ThxTimeFieldEdit* Minutes() const { return FFieldEdits[1]; }
  ThxTimeFieldEdit* Seconds() const { return FFieldEdits[2]; }
  ThxTimeFieldEdit* Frames() const { return FFieldEdits[3]; }

 protected:
  void CreateWnd() override;
  bool MoveValue(ThxTimeFieldEdit* Field, int64_t Difference) override;
  bool ArrowsSpin() const override { return true; }
  bool BeepOnInvalidChar() const override { return true; }
  void Layout() override;
  ThxTimeFieldEdit* CreateField() override { return new ThxHMSFInternalEdit(this); }

 private:
  int64_t FieldTicks(const ThxTimeFieldEdit* Field, int64_t Count) const;
  // MaxMediaTime, or less when the fields' two digits cannot show it.
  int64_t ShownMaxMediaTime() const;
  void EnforceMaximum();

  int FFPS = 1000;
  int64_t FMediaTime = 0;
  int64_t FMaxMediaTime = 0;
};

}  // namespace zv
