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
  // Further keys the window layer maps from Qt.
  VK_CLEAR = 0x0C,
  VK_PAUSE = 0x13,
  VK_CAPITAL = 0x14,
  VK_SNAPSHOT = 0x2C,
  VK_HELP = 0x2F,
  VK_0 = 0x30,
  VK_9 = 0x39,
  VK_B = 0x42,
  VK_LWIN = 0x5B,
  VK_RWIN = 0x5C,
  VK_APPS = 0x5D,
  VK_NUMPAD0 = 0x60,
  VK_NUMPAD9 = 0x69,
  VK_MULTIPLY = 0x6A,
  VK_ADD = 0x6B,
  VK_SUBTRACT = 0x6D,
  VK_DECIMAL = 0x6E,
  VK_DIVIDE = 0x6F,
  VK_F1 = 0x70,
  VK_F12 = 0x7B,
  VK_F24 = 0x87,
  VK_NUMLOCK = 0x90,
  VK_SCROLL = 0x91,
  VK_OEM_1 = 0xBA,       // ;:
  VK_OEM_PLUS = 0xBB,    // =+
  VK_OEM_COMMA = 0xBC,   // ,<
  VK_OEM_MINUS = 0xBD,   // -_
  VK_OEM_PERIOD = 0xBE,  // .>
  VK_OEM_2 = 0xBF,       // /?
  VK_OEM_3 = 0xC0,       // `~
  VK_OEM_4 = 0xDB,       // [{
  VK_OEM_5 = 0xDC,       // \|
  VK_OEM_6 = 0xDD,       // ]}
  VK_OEM_7 = 0xDE,       // '"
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
