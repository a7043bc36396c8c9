// The built-in defaults that end every chain of style lookups: one property
// set with a section per style group, the group "P" of item-kind
// attributes, and a section per text template style ("Text_Style_" and the
// style number). It is made by the model start-up and only read afterwards,
// from every thread at once, so readers must use the reading helpers that
// never make sections (GetStylePropertyValue, SectionsEqual, SectionIsEmpty).
// The unit also finds the global default theme of a presentation type
// through the lookup the main window registers.
#pragma once

#include <functional>
#include <string>

#include "HX.PropertySet.h"
#include "ZV.PresentationsTypes.h"

namespace zv {

class ThxPresentation;

class ThxPresentationDefaults : public ThxPropertySet {
 public:
  // A set filled with every built-in default.
  ThxPresentationDefaults();
  // The process-wide set; raises when no model start-up exists.
  static const ThxPresentationDefaults& Global();

 private:
  friend class ThxModelStartup;
  static void CreateGlobal();
  static void FreeGlobal();
};

// "Text_Style_" followed by the style number.
std::u16string TextStyleName(int StyleNo);

// The main window's three global themes, looked up by ptSongTheme,
// ptScriptureTheme or ptPresentationTheme.
using ThxDefaultThemeLookup = std::function<ThxPresentation*(ThxPresentationType ThemeType)>;
// Registers (or, with an empty function, removes) the lookup.
void RegisterDefaultThemeLookup(ThxDefaultThemeLookup Lookup);
// The song theme for ptSong and ptSongTheme, the scripture theme for
// ptScripture and ptScriptureTheme, the presentation theme for every other
// type. Raises when no lookup is registered.
ThxPresentation* GetDefaultThemeForType(ThxPresentationType PresentationType);

}  // namespace zv
