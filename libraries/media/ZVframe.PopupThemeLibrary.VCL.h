// The theme library tree in a popup of its own, opened from the library
// drop-down of the editor's theme popup. Its tree offers the theme kinds
// of one theme type and the theme collections. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "HXframe.BasePopup.VCL.h"
#include "ZV.PresentationsTypes.h"

namespace zv {

class ThxThemeLibrary;
class ThxPanel;

class TFrame_PopupThemeLibrary : public TFrame_BasePopup {
 public:
  explicit TFrame_PopupThemeLibrary(ThxComponent* AOwner);

  // The active profile's data folder (the file manager's).
  void Init(ThxPresentationType ThemeType, int64_t UserID);
  void Init(ThxPresentationType ThemeType, int64_t UserID, const std::string& DataPath);

  ThxPanel* PanelMain() const { return FPanelMain; }
  ThxThemeLibrary* ThemeLibrary() const { return FThemeLibrary; }

 private:
  ThxPanel* FPanelMain;
  ThxThemeLibrary* FThemeLibrary;
};

}  // namespace zv
