// Size limits of the program's own forms, enforced through WM_GETMINMAXINFO:
// while the constraints have a form and any limit is set, they listen to
// the message hook and write their limits into the form's minimum and
// maximum tracking size. 0 means no limit.
#pragma once

#include "HX.MessageHook.FMX.h"

namespace zv {

struct ThxConstraintsValues {
  float FMaxHeight = 0, FMaxWidth = 0, FMinHeight = 0, FMinWidth = 0;
  bool operator==(const ThxConstraintsValues&) const = default;
};

class ThxConstraints {
 public:
  explicit ThxConstraints(fmx::ThxForm* AForm = nullptr);
  ~ThxConstraints();
  ThxConstraints(const ThxConstraints&) = delete;
  ThxConstraints& operator=(const ThxConstraints&) = delete;
  void Assign(const ThxConstraints& Source);

  float MaxHeight() const { return FValues.FMaxHeight; }
  float MaxWidth() const { return FValues.FMaxWidth; }
  float MinHeight() const { return FValues.FMinHeight; }
  float MinWidth() const { return FValues.FMinWidth; }
  void SetMaxHeight(float V) { SetValue(FValues.FMaxHeight, V); }
  void SetMaxWidth(float V) { SetValue(FValues.FMaxWidth, V); }
  void SetMinHeight(float V) { SetValue(FValues.FMinHeight, V); }
  void SetMinWidth(float V) { SetValue(FValues.FMinWidth, V); }
  const ThxConstraintsValues& Values() const { return FValues; }

  fmx::ThxForm* Form() const { return FForm; }
  void SetForm(fmx::ThxForm* Value);
  bool Hooked() const { return FHooked; }

  void ConstrainResize(float ALeft, float ATop, float& AWidth, float& AHeight) const;
  void ConstrainResize(int ALeft, int ATop, int& AWidth, int& AHeight) const;

 private:
  void SetValue(float& Field, float Value);
  void UpdateHook();
  void GetMinMaxInfo(ThxHookMsgOther& Message);

  ThxConstraintsValues FValues;
  bool FHooked = false;
  int FSubscription = 0;
  fmx::ThxForm* FForm = nullptr;
};

}  // namespace zv
