// Opening an address outside the program. The user's own actions ("Learn
// More...", the link of a missing browser engine) go through
// OpenWebURLOutside: only what OpenURL opens (http(s), mailto and existing
// files) goes on, to the registered opener; anything else ("javascript:",
// a "file:" address of no file, "data:") is refused and nothing runs. What
// a page asks for (a new window, a link the update form forces out) goes
// through OpenPageURLOutside, which lets only http, https and mailto go
// on: a page never opens a local file, or a folder, in another program.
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
bool OpenPageURLOutside(const std::u16string& URL);

}  // namespace zv
