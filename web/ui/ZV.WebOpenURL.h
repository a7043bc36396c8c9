// Opening an address that a page or a form sends outside the program (a new
// window a page asks for, a link the update form forces out, "Learn
// More..."): only what OpenURL opens (http(s), mailto and existing files)
// goes on, to the registered opener; anything else ("javascript:", a
// "file:" address of no file, "data:") is refused and nothing runs.
//
// The opener is OpenURL (the user's own browser through xdg-open) unless a
// test or probe replaces it to record what would have opened. Main thread.
#pragma once

#include <functional>
#include <string>

namespace zv {

using TzvWebURLOpener = std::function<void(const std::u16string& URL)>;
// Null: back to OpenURL.
void SetWebURLOpener(TzvWebURLOpener Opener);
// True when the address was handed to the opener.
bool OpenWebURLOutside(const std::u16string& URL);

}  // namespace zv
