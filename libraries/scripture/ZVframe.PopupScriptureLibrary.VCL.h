// The scripture library tree in a popup of its own, opened from the
// library drop-down of the scripture picker outside the main library view.
// It never offers "More Available..." and starts on the first visible
// translation of the translation list, not on the last used one. Main
// thread only.
#pragma once

#include <cstdint>
#include <string>

#include "HXframe.BasePopup.VCL.h"

namespace zv {

class ThxPanel;
class ThxScriptureLibrary;

class TFrame_PopupScriptureLibrary : public TFrame_BasePopup {
 public:
  explicit TFrame_PopupScriptureLibrary(ThxComponent* AOwner);

  // The active profile's data folder (the file manager's).
  void Init(int64_t UserID);
  void Init(int64_t UserID, const std::string& DataPath);

  ThxPanel* PanelMain() const { return FPanelMain; }
  ThxScriptureLibrary* ScriptureLibrary() const { return FScriptureLibrary; }

 private:
  ThxPanel* FPanelMain;
  ThxScriptureLibrary* FScriptureLibrary;
};

}  // namespace zv
