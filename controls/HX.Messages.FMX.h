// Notifications of the program's own forms, sent through the default
// message manager: a window resize begins or ends, the window's scale
// changed.
#pragma once

#include "HX.MessageManager.h"

namespace zv {
namespace fmx {
class ThxForm;
}

class ThxMessageSizeBegin : public ThxMessageBase {};
class ThxMessageSizeEnd : public ThxMessageBase {};

class ThxScaleChangedMessage : public ThxMessageBase {
 public:
  explicit ThxScaleChangedMessage(fmx::ThxForm* Value) : FValue(Value) {}
  fmx::ThxForm* Value() const { return FValue; }

 private:
  fmx::ThxForm* FValue;
};

}  // namespace zv
