// The text editor's clipboard over the controls' clipboard: the editor's
// three text types (8-bit text, Unicode text, RTF) become the clipboard
// types of the windowed layer, so every editor in the program copies,
// cuts and pastes through the one clipboard the controls registered.
// Registered at start-up; main thread only, as the clipboard is.
#pragma once

#include "HX.AdvEditClipboard.h"

namespace zv {

// A session over ThxClipboard::Create(); none when no clipboard is
// registered or it cannot be opened.
IaeClipboardPtr CreateAdvEditClipboard();
// Registers CreateAdvEditClipboard as the editor's create method.
void RegisterAdvEditClipboard();

}  // namespace zv
