// The font dialogs' notifications counted, registered for the life of the
// object in place of the main window.
#pragma once

#include "ZV.FontSettingsHost.h"

namespace zv::test {

class TRecordingFontHost : public IzvFontSettingsHost {
 public:
  TRecordingFontHost() { RegisterFontSettingsHost(this); }
  ~TRecordingFontHost() override { RegisterFontSettingsHost(nullptr); }
  void FontFallbacksChanged() override { ++Fallbacks; }
  void SuperfontsChanged() override { ++Superfonts; }
  int Fallbacks = 0;
  int Superfonts = 0;
};

}  // namespace zv::test
