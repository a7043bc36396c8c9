/*
 * Assign passes the copy to the source's AssignTo, which throws unless a class overrides it;
 * Changed calls OnChange at once or, inside an update, leaves a flag that the outermost EndUpdate
 * turns into one report.
 */
#include "HX.Persistent.h"

#include "HX.SysUtils.h"

namespace zv {

void ThxPersistent::Assign(const ThxPersistent& Source) { Source.AssignTo(*this); }

void ThxPersistent::AssignTo(ThxPersistent& Dest) const {
  throw EConvertError(std::string("Cannot assign a ") + ClassName() + " to a " + Dest.ClassName());
}

void ThxPersistent::BeginUpdate() { ++FLockCount; }

void ThxPersistent::EndUpdate() {
  if (FLockCount <= 0) {
    FLockCount = 0;
    throw EInvalidOperation("LockCount < 0");
  }
  if (--FLockCount == 0 && FWantChange) Changed();
}

void ThxPersistent::Changed() {
  if (!OnChange) return;
  if (FLockCount > 0) {
    FWantChange = true;
    return;
  }
  FWantChange = false;
  OnChange(this);
}

}  // namespace zv
