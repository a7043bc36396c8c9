// What the font dialogs tell the program after they changed a process-wide
// font list: the main window registers itself at start-up and passes the
// change on (the fallbacks to the outputs and outline views, the
// compatibility fonts to the outline views). Without a registered host the
// dialogs still save and assign; nobody is told. Main thread only.
#pragma once

namespace zv {

class IzvFontSettingsHost {
 public:
  virtual ~IzvFontSettingsHost() = default;
  virtual void FontFallbacksChanged() = 0;
  virtual void SuperfontsChanged() = 0;
};

// Host null unregisters; a later registration replaces an earlier one.
void RegisterFontSettingsHost(IzvFontSettingsHost* Host);
IzvFontSettingsHost* FontSettingsHost();

}  // namespace zv
