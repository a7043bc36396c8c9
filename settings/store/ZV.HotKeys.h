// The default hot keys of the live output and the stored form of a
// shortcut. Plain data, below every window: the settings store fills the
// hot-key scope with these defaults, and the live output and its option
// pages read and write the same texts.
//
// A stored shortcut is "C", "A", "S" for Ctrl, Alt and Shift (in that
// order), a "-" when any of them is present, then the virtual-key code in
// decimal ("C-66" is Ctrl+B). A list of shortcuts separates them by ",".
#pragma once

#include <cstdint>
#include <string>

namespace zv {

class ThxPropertySet;

// A shortcut value: the virtual-key code in the low byte, or-ed with the
// modifier flags.
using TShortCut = uint16_t;
inline constexpr TShortCut scShift = 0x2000;
inline constexpr TShortCut scCtrl = 0x4000;
inline constexpr TShortCut scAlt = 0x8000;

// Writes the default shortcut lists (texts) into the set "HotKeys" and the
// two navigation switches (Booleans, true) into the set "Settings" of a
// hot-key scope, creating both sets as needed.
void SetDefaultHotKeys(ThxPropertySet& Settings);

// The stored text of a shortcut.
std::u16string HotKeyToText(TShortCut ShortCut);
// The shortcut of a stored text: modifier letters before a "-", the decimal
// key code after it (or the whole text without "-"); a key part that is no
// number adds no key.
TShortCut TextToHotKey(const std::u16string& Text);

}  // namespace zv
