// The user-interface cursor, set through the window system's cursor service,
// which the windowed programs register at start-up.
#pragma once

#include <cstdint>
#include <memory>

#include "HX.SysUtils.h"

namespace zv {

// The callers' cursor numbers (0 the default cursor, -11 the hour-glass, ...).
using TCursor = int16_t;

class IhxCursorService {
 public:
  virtual ~IhxCursorService() = default;
  // Makes Cursor the current cursor and answers the one it replaced.
  virtual TCursor SetCursor(TCursor cursor) = 0;
};

class ECursorServiceMissing : public Exception {
 public:
  ECursorServiceMissing();
};

// Registers (or, with null, removes) the process's cursor service.
void RegisterCursorService(std::shared_ptr<IhxCursorService> service);

// Sets the current cursor and answers the previous one; raises
// ECursorServiceMissing when no cursor service is registered.
TCursor SetPlatformCursor(TCursor cursor);

// The hour-glass for a scope, where a cursor service is registered
// (command-line programs and background jobs have none); the cursor it
// replaced comes back at the end.
class ThxScopedHourGlass {
 public:
  ThxScopedHourGlass() {
    try {
      FPrevious = SetPlatformCursor(kHourGlass);
      FSet = true;
    } catch (const ECursorServiceMissing&) {
    }
  }
  ~ThxScopedHourGlass() {
    if (FSet) SetPlatformCursor(FPrevious);
  }
  ThxScopedHourGlass(const ThxScopedHourGlass&) = delete;
  ThxScopedHourGlass& operator=(const ThxScopedHourGlass&) = delete;

 private:
  static constexpr TCursor kHourGlass = -11;
  TCursor FPrevious = 0;
  bool FSet = false;
};

}  // namespace zv
