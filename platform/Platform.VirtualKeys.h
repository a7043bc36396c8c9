// Windows virtual-key codes and the keyboard modifier set, the form in which
// keys reach the editors and in which hot keys are stored. The numbers are
// Windows' own, so stored values keep their meaning; the window layer maps
// Qt keys onto them. Only the keys that some caller names are listed.
#pragma once

#include <cstdint>

namespace zv::platform {

enum : uint16_t {
  VK_BACK = 0x08,
  VK_TAB = 0x09,
  VK_RETURN = 0x0D,
  VK_SHIFT = 0x10,
  VK_CONTROL = 0x11,
  VK_MENU = 0x12,
  VK_ESCAPE = 0x1B,
  VK_SPACE = 0x20,
  VK_PRIOR = 0x21,
  VK_NEXT = 0x22,
  VK_END = 0x23,
  VK_HOME = 0x24,
  VK_LEFT = 0x25,
  VK_UP = 0x26,
  VK_RIGHT = 0x27,
  VK_DOWN = 0x28,
  VK_INSERT = 0x2D,
  VK_DELETE = 0x2E,
  // Letters and digits are their upper-case ASCII codes ('A' = 0x41, '0' = 0x30).
  VK_A = 0x41,
  VK_C = 0x43,
  VK_V = 0x56,
  VK_X = 0x58,
  VK_Y = 0x59,
  VK_Z = 0x5A,
};

// The modifier set of a key or mouse event, one bit per member.
enum TShiftStateFlag : uint16_t {
  ssShift = 1 << 0,
  ssAlt = 1 << 1,
  ssCtrl = 1 << 2,
  ssLeft = 1 << 3,
  ssRight = 1 << 4,
  ssMiddle = 1 << 5,
  ssDouble = 1 << 6,
};
using TShiftState = uint16_t;

constexpr bool HasShift(TShiftState state, TShiftStateFlag flag) { return (state & flag) != 0; }

}  // namespace zv::platform
