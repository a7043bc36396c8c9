/*
 * Keeps a form's size within its limits, by answering the form's size query and by clamping sizes
 * that callers pass in. Each change of a limit or of the form ends in UpdateHook, which brings the
 * subscription into line with the current state; GetMinMaxInfo then serves the messages from the
 * same values that ConstrainResize reads.
 */
#include "HX.Constraints.FMX.h"

#include "HX.Forms.FMX.h"
#include "HX.SysUtils.h"

namespace zv {

ThxConstraints::ThxConstraints(fmx::ThxForm* AForm) : FForm(AForm) {}

// Dropping the form makes UpdateHook unsubscribe; the hook's lambda holds this and must not
// outlive the object.
ThxConstraints::~ThxConstraints() { SetForm(nullptr); }

// Copies the limits only: the form and the subscription stay this object's own.
void ThxConstraints::Assign(const ThxConstraints& Source) {
  FValues = Source.FValues;
  UpdateHook();
}

void ThxConstraints::SetValue(float& Field, float Value) {
  Field = Value;
  UpdateHook();
}

void ThxConstraints::SetForm(fmx::ThxForm* Value) {
  FForm = Value;
  UpdateHook();
}

void ThxConstraints::UpdateHook() {
  bool want = FForm && !(FValues == ThxConstraintsValues{});
  if (want && !FHooked) {
    FSubscription = ThxMessageHook::SubscribeOther(etGetMinMaxInfo, [this](const void*, ThxHookMsgOther& m) { GetMinMaxInfo(m); });
    FHooked = true;
  } else if (!want && FHooked) {
    ThxMessageHook::UnsubscribeOther(FSubscription, etGetMinMaxInfo, true);
    FSubscription = 0;
    FHooked = false;
  }
  // Needed even when the subscription stays as it was: a minimum raised from 200 to 300 changes
  // nothing above.
  if (FForm) FForm->ApplyTrackingSize();
}

void ThxConstraints::GetMinMaxInfo(ThxHookMsgOther& Message) {
  if (Message.Handled() || Message.Form() != FForm || Message.Msg() != WM_GETMINMAXINFO || !Message.lParam()) return;
  auto* info = reinterpret_cast<MINMAXINFO*>(Message.lParam());
  auto put = [](float v, int32_t& field) {
    // An unset limit leaves the value already in the structure.
    if (v > 0) field = static_cast<int32_t>(Round(v));
  };
  put(FValues.FMinWidth, info->ptMinTrackSize.X);
  put(FValues.FMinHeight, info->ptMinTrackSize.Y);
  put(FValues.FMaxWidth, info->ptMaxTrackSize.X);
  put(FValues.FMaxHeight, info->ptMaxTrackSize.Y);
  Message.SetHandled(true);
}

namespace {

// Positive limits only; Limit turns a stored value into the caller's unit.
template <typename T, typename L>
void Constrain(const ThxConstraintsValues& V, T& AWidth, T& AHeight, L Limit) {
  // The maximum is tested last and wins a conflict: with minimum 300 and maximum 200, a width of
  // 250 becomes 300, then 200.
  if (V.FMinWidth > 0 && AWidth < Limit(V.FMinWidth)) AWidth = Limit(V.FMinWidth);
  if (V.FMaxWidth > 0 && AWidth > Limit(V.FMaxWidth)) AWidth = Limit(V.FMaxWidth);
  if (V.FMinHeight > 0 && AHeight < Limit(V.FMinHeight)) AHeight = Limit(V.FMinHeight);
  if (V.FMaxHeight > 0 && AHeight > Limit(V.FMaxHeight)) AHeight = Limit(V.FMaxHeight);
}

}  // namespace

void ThxConstraints::ConstrainResize(float, float, float& AWidth, float& AHeight) const {
  Constrain(FValues, AWidth, AHeight, [](float v) { return v; });
}

void ThxConstraints::ConstrainResize(int, int, int& AWidth, int& AHeight) const {
  Constrain(FValues, AWidth, AHeight, [](float v) { return static_cast<int>(Round(v)); });
}

}  // namespace zv
