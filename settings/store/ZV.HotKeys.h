// The default hot keys of the live output and the stored form of a
// shortcut. Plain data, below every window: the settings store fills the
// hot-key scope with these defaults, and the live output and its option
// pages read and write the same texts.
//
// The stored texts are those of HX.HotKeys ("C-66" is Ctrl+B); a list of
// shortcuts separates them by ",".
#pragma once

#include <cstdint>
#include <string>

#include "HX.HotKeys.h"  // the shortcut value and its stored text

namespace zv {

class ThxPropertySet;

// Writes the default shortcut lists (texts) into the set "HotKeys" and the
// two navigation switches (Booleans, true) into the set "Settings" of a
// hot-key scope, creating both sets as needed.
void SetDefaultHotKeys(ThxPropertySet& Settings);

class TaeTextData;

// The plain text of a rich text as the slide lists show a slide's main
// text: each paragraph taken (TemplateStyle -1: all; otherwise those of that
// template style, or with Exclude all the others) without its embedded
// objects, its separators as CR LF and other control characters as blanks,
// trimmed and followed by CR LF; the whole trimmed.
std::u16string TextDataToPlainText(const TaeTextData& TextData, int TemplateStyle, bool Exclude);

}  // namespace zv
