// The theme tab's library tree: the theme kinds (song, scripture,
// presentation, or the one kind an editor popup asks for) and the theme
// collections. The selected library item's tag (13 song, 14 scripture, 12
// presentation) is the theme kind the theme list shows. Main thread only.
#pragma once

#include "HXctrl.LibrarySelector.VCL.h"
#include "ZV.PresentationsTypes.h"

namespace zv {

extern const char16_t* const sThemesTitle;  // "THEMES"

class ThxThemeLibrary : public ThxLibrarySelector {
 public:
  explicit ThxThemeLibrary(ThxComponent* AOwner);

  bool HideMoreAvailable() const { return FHideMoreAvailable; }
  // Takes effect with the next load of the items.
  void SetHideMoreAvailable(bool Value) { FHideMoreAvailable = Value; }
  // All three kinds.
  void LoadDefaults() { LoadThemeType(ptTheme); }
  // One kind for a theme type of one kind, else all three (and "More
  // Available..." while it is not hidden).
  void LoadThemeType(ThxPresentationType ThemeType);
  // The selected library item's tag; ptNone for a folder, a collection or
  // nothing.
  ThxPresentationType SelectedThemeType();

 private:
  bool FHideMoreAvailable = true;
};

}  // namespace zv
