// The options window's script for the settings probes (probe_fonts.cpp).
#pragma once

#include <string>

namespace zv {

class TForm_Options;
class TFormZevarinthalMain;

// Runs an options script over the window the main window opened (lines
// "set|check|select|type CONTROL VALUE", "preview on|off", "ok", "cancel";
// "#" starts a comment) and prints, after each line, every global value
// that changed in a working or on-screen theme and the main window's
// output windows. After "ok" the main window saves the options once the
// window has closed, as it does for a user.
void RunOptionsScript(TForm_Options& Form, TFormZevarinthalMain& Main, const std::string& File);

}  // namespace zv
