// The duration and time-of-day editor (ThxTimeEdit): hours, minutes,
// seconds and hundredths of an unsigned count of milliseconds, at most one
// day less 1 ms, with a choice of which fields are shown. OnChange fires
// only when the value differs from the one it last reported, so a value
// set with MillisecondsNoChange is never reported. A spin of the
// hundredths steps by a quarter of a second. Main thread only.
#pragma once

#include <cstdint>

#include "HX.DateTime.h"
#include "HXctrl.TimeFields.VCL.h"

namespace zv {

enum ThxTimeEditField : uint8_t { tefHours, tefMinutes, tefSeconds, tefHundreds };
using ThxTimeEditFields = uint8_t;  // a set of 1 << ThxTimeEditField
constexpr ThxTimeEditFields AllTimeEditFields = 0x0F;
constexpr ThxTimeEditFields TimeEditFieldSet(std::initializer_list<ThxTimeEditField> Fields) {
  ThxTimeEditFields set = 0;
  for (ThxTimeEditField f : Fields) set |= static_cast<ThxTimeEditFields>(1u << f);
  return set;
}

class ThxInternalTimeEdit : public ThxTimeFieldEdit {
 public:
  using ThxTimeFieldEdit::ThxTimeFieldEdit;
};

class ThxTimeEdit : public ThxTimeFieldsOwner {
 public:
  explicit ThxTimeEdit(ThxComponent* AOwner);

  ThxTimeEditFields Fields() const { return FFields; }
  void SetFields(ThxTimeEditFields Value);
  uint32_t Milliseconds() const { return FMilliseconds; }
  void SetMilliseconds(uint32_t Value);
  void SetMillisecondsNoChange(uint32_t Value);
  uint32_t MaxMilliseconds() const { return FMaxMilliseconds; }
  // The fields as a time of day (raises EConvertError past 23 hours).
  TDateTime Time() const;
  void SetTime(TDateTime Value);

  void SpinStep(int Delta) override;
  void DoChange() override;

  ThxTimeFieldEdit* Hours() const { return FFieldEdits[0]; }
  ThxTimeFieldEdit* Minutes() const { return FFieldEdits[1]; }
  ThxTimeFieldEdit* Seconds() const { return FFieldEdits[2]; }
  ThxTimeFieldEdit* Hundreds() const { return FFieldEdits[3]; }

 protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void CreateWnd() override;
  bool MoveValue(ThxTimeFieldEdit* Field, int64_t Difference) override;
  void Layout() override;
  ThxTimeFieldEdit* CreateField() override { return new ThxInternalTimeEdit(this); }

 private:
  int64_t FieldUnit(const ThxTimeFieldEdit* Field) const;

  ThxTimeEditFields FFields = AllTimeEditFields;
  uint32_t FMilliseconds = 0;
  uint32_t FMaxMilliseconds = 86399999;
  uint32_t FLastMSec = 0;
};

}  // namespace zv
