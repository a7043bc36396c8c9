// The streamable sub-object base of the controls: nested update counting
// with one change event, and the paint state handed to theme drawing.
//
// A change while updates are held back is remembered and reported once when
// the outermost EndUpdate comes; without a change handler nothing is
// remembered. An EndUpdate without its BeginUpdate raises "LockCount < 0"
// and leaves the count at 0, so later updates still balance.
#pragma once

#include <functional>
#include <string>

#include "HX.Controls.h"
#include "HX.SysUtils.h"

namespace zv {

class ThxPersistent {
 public:
  virtual ~ThxPersistent() = default;
  // Copies Source into this object through Source.AssignTo.
  virtual void Assign(const ThxPersistent& Source);
  // The platform's default: a conversion error naming both classes.
  virtual void AssignTo(ThxPersistent& Dest) const;
  virtual const char* ClassName() const { return "ThxPersistent"; }

  // For descendants that refer to components.
  virtual void Notification(ThxComponent* AComponent, TOperation Operation) {}
  virtual void BeginUpdate();
  virtual void EndUpdate();
  // Usable as the change handler of owned sub-objects.
  virtual void Changed(ThxPersistent* Sender) { Changed(); }
  virtual void Changed();

  int LockCount() const { return FLockCount; }
  std::function<void(ThxPersistent* Sender)> OnChange;

 protected:
  // Stores a new value and reports the change; an equal value does nothing.
  template <typename T>
  void SetAndChange(T& Field, const T& Value) {
    if (Field == Value) return;
    Field = Value;
    Changed();
  }
  // AssignTo of a class whose state is one value: a destination of the same
  // class takes it (and reports) when it differs; other classes go to the
  // platform's conversion error.
  template <typename Class, typename T>
  void AssignValueTo(ThxPersistent& Dest, T Class::*Member) const {
    auto* dest = dynamic_cast<Class*>(&Dest);
    if (!dest) {
      ThxPersistent::AssignTo(Dest);
      return;
    }
    dest->SetAndChange(dest->*Member, static_cast<const Class*>(this)->*Member);
  }

  int FLockCount = 0;
  bool FWantChange = false;
};

// Field Index (0 left, 1 top, 2 right, 3 bottom) of a four-sided record.
template <auto Left, auto Top, auto Right, auto Bottom, typename Record>
auto& SideOf(Record& R, int Index) {
  switch (Index) {
    case 0: return R.*Left;
    case 1: return R.*Top;
    case 2: return R.*Right;
    case 3: return R.*Bottom;
    default: throw EArgumentOutOfRangeException();
  }
}

struct ThxThemeState {
  bool Enabled = false;
  bool MouseDown = false;
  bool MouseOver = false;
  bool Selected = false;
  bool Defaulted = false;
  bool operator==(const ThxThemeState&) const = default;
};

}  // namespace zv
