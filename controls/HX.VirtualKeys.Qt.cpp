// The one table from Qt keys to Windows virtual-key numbers.
#include <Qt>

#include <unordered_map>

#include "HX.Controls.h"

namespace zv {

using namespace platform;

// Tries the keypad first, then the contiguous ranges, then the table. The result is 0 for a key
// without an entry, so callers can take 0 as no key.
uint16_t QtKeyToVK(int QtKey, int Modifiers) {
  // Qt gives keypad keys the same codes as the main ones and tells them apart by this modifier
  // alone: Key_5 becomes VK_NUMPAD5 with it and VK_0 + 5 without. Keypad keys not handled here,
  // such as Enter, go on to the table.
  if (Modifiers & Qt::KeypadModifier) {
    if (QtKey >= Qt::Key_0 && QtKey <= Qt::Key_9) return static_cast<uint16_t>(VK_NUMPAD0 + (QtKey - Qt::Key_0));
    switch (QtKey) {
      case Qt::Key_Asterisk: return VK_MULTIPLY;
      case Qt::Key_Plus: return VK_ADD;
      case Qt::Key_Minus: return VK_SUBTRACT;
      // The keypad's decimal key yields a comma in some keyboard layouts.
      case Qt::Key_Period:
      case Qt::Key_Comma: return VK_DECIMAL;
      case Qt::Key_Slash: return VK_DIVIDE;
      default: break;
    }
  }
  // Offsets work because both numberings are contiguous; Key_F3 gives VK_F1 + 2.
  if (QtKey >= Qt::Key_A && QtKey <= Qt::Key_Z) return static_cast<uint16_t>(VK_A + (QtKey - Qt::Key_A));
  if (QtKey >= Qt::Key_0 && QtKey <= Qt::Key_9) return static_cast<uint16_t>(VK_0 + (QtKey - Qt::Key_0));
  if (QtKey >= Qt::Key_F1 && QtKey <= Qt::Key_F24) return static_cast<uint16_t>(VK_F1 + (QtKey - Qt::Key_F1));
  // Qt reports the symbol typed, while a virtual key names the key itself, so both symbols of a
  // key lead to one number: Minus and Underscore to VK_OEM_MINUS. Likewise Backtab, Qt's code for
  // Shift+Tab, is VK_TAB. The table is built once, at the first call that gets here.
  static const std::unordered_map<int, uint16_t> table = {
      {Qt::Key_Backspace, VK_BACK},    {Qt::Key_Tab, VK_TAB},          {Qt::Key_Backtab, VK_TAB},
      {Qt::Key_Return, VK_RETURN},     {Qt::Key_Enter, VK_RETURN},     {Qt::Key_Shift, VK_SHIFT},
      {Qt::Key_Control, VK_CONTROL},   {Qt::Key_Alt, VK_MENU},         {Qt::Key_AltGr, VK_MENU},
      {Qt::Key_Pause, VK_PAUSE},       {Qt::Key_CapsLock, VK_CAPITAL}, {Qt::Key_Escape, VK_ESCAPE},
      {Qt::Key_Space, VK_SPACE},       {Qt::Key_PageUp, VK_PRIOR},     {Qt::Key_PageDown, VK_NEXT},
      {Qt::Key_End, VK_END},           {Qt::Key_Home, VK_HOME},        {Qt::Key_Left, VK_LEFT},
      {Qt::Key_Up, VK_UP},             {Qt::Key_Right, VK_RIGHT},      {Qt::Key_Down, VK_DOWN},
      {Qt::Key_Print, VK_SNAPSHOT},    {Qt::Key_Insert, VK_INSERT},    {Qt::Key_Delete, VK_DELETE},
      {Qt::Key_Help, VK_HELP},         {Qt::Key_Clear, VK_CLEAR},      {Qt::Key_Super_L, VK_LWIN},
      {Qt::Key_Super_R, VK_RWIN},      {Qt::Key_Meta, VK_LWIN},        {Qt::Key_Menu, VK_APPS},
      {Qt::Key_Asterisk, VK_MULTIPLY}, {Qt::Key_Plus, VK_OEM_PLUS},    {Qt::Key_Equal, VK_OEM_PLUS},
      {Qt::Key_Minus, VK_OEM_MINUS},   {Qt::Key_Underscore, VK_OEM_MINUS}, {Qt::Key_Comma, VK_OEM_COMMA},
      {Qt::Key_Less, VK_OEM_COMMA},    {Qt::Key_Period, VK_OEM_PERIOD}, {Qt::Key_Greater, VK_OEM_PERIOD},
      {Qt::Key_Slash, VK_OEM_2},       {Qt::Key_Question, VK_OEM_2},   {Qt::Key_Semicolon, VK_OEM_1},
      {Qt::Key_Colon, VK_OEM_1},       {Qt::Key_QuoteLeft, VK_OEM_3},  {Qt::Key_AsciiTilde, VK_OEM_3},
      {Qt::Key_BracketLeft, VK_OEM_4}, {Qt::Key_BraceLeft, VK_OEM_4},  {Qt::Key_Backslash, VK_OEM_5},
      {Qt::Key_Bar, VK_OEM_5},         {Qt::Key_BracketRight, VK_OEM_6}, {Qt::Key_BraceRight, VK_OEM_6},
      {Qt::Key_Apostrophe, VK_OEM_7},  {Qt::Key_QuoteDbl, VK_OEM_7},   {Qt::Key_NumLock, VK_NUMLOCK},
      {Qt::Key_ScrollLock, VK_SCROLL},
  };
  auto it = table.find(QtKey);
  return it == table.end() ? 0 : it->second;
}

// Shift and Control together give ssShift | ssCtrl. Other modifiers, such as Meta and the keypad
// flag, are dropped.
TShiftState QtModifiersToShift(int Modifiers) {
  TShiftState s = 0;
  if (Modifiers & Qt::ShiftModifier) s |= ssShift;
  if (Modifiers & Qt::ControlModifier) s |= ssCtrl;
  if (Modifiers & Qt::AltModifier) s |= ssAlt;
  return s;
}

}  // namespace zv
