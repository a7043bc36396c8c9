// Keyboard shortcuts as the operator assigns them to actions: the 16-bit
// shortcut value (low byte the virtual-key number, 0x2000 Shift, 0x4000 Ctrl,
// 0x8000 Alt), its stored text in the hot-key settings ("CS-66" for
// Ctrl+Shift+B, "116" for F5; lists joined by ","), and the upper-case text
// shown to the operator ("CTRL+SHIFT+B").
//
// The stored texts keep the Windows virtual-key numbers, so settings files
// written elsewhere keep their meaning. The display names come from our own
// key-name table (there is no platform shortcut text to ask on Linux).
// A stored key number outside 0 to 255 is not a key: the text then yields
// its modifiers alone, so a damaged file cannot forge modifier bits through
// the number. Below every window, so the settings store and the controls
// share it. Plain functions without state, safe from any thread.
#pragma once

#include <cstdint>
#include <string>

#include "Platform.VirtualKeys.h"

namespace zv {

using TShortCut = uint16_t;

inline constexpr TShortCut scShift = 0x2000;
inline constexpr TShortCut scCtrl = 0x4000;
inline constexpr TShortCut scAlt = 0x8000;

// "C", "A", "S" for the modifiers present, "-" after them, the key in decimal.
std::u16string HotKeyToText(TShortCut HotKey);
// The modifier letters before the first "-" (any order), the key after it.
TShortCut TextToHotKey(const std::u16string& Text);
std::u16string HotKeyToDisplayText(TShortCut HotKey);
// Each item of a stored list shown, joined by ", ".
std::u16string HotKeyListToDisplayText(const std::u16string& List);
// Whether Item is one of the items of the stored list List.
bool HotKeyListContains(const std::u16string& Item, const std::u16string& List);
// 0 when Key has a high byte.
TShortCut KeyToShortCut(uint16_t Key, platform::TShiftState Shift);

}  // namespace zv
