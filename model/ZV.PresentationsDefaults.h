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

#include "HX.AdvEditFormatTypes.h"
#include "HX.PropertySet.h"
#include "ZV.PresentationsTypes.h"

namespace zv {

class ThxPresentation;
class ThxSlideElement;
class ThxTextResource;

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

// Texts the program writes into its own text elements. Each gives the text
// to the element's text resource, makes it apply its text styles again,
// applies the element's defaults of the text's template style whatever
// their revision, and marks the element unprepared.
//
// The copyright line in template style 103: the title, " - " and the author
// when there is one, "; " and the licence information when there is some,
// then on a new line the copyright text. Without a title or without a
// copyright text the element becomes empty and the result is false.
bool SetCopyrightText(ThxSlideElement* Element, ThxTextResource* Resource, const std::u16string& Title,
                      const std::u16string& LicenseInfo, const std::u16string& Copyright,
                      const std::u16string& Author);
// One run of Text in template style 400 (next slide) or 500 (nursery alert).
void SetNextSlideText(ThxSlideElement* Element, ThxTextResource* Resource, const std::u16string& Text);
void SetNurseryAlertText(ThxSlideElement* Element, ThxTextResource* Resource, const std::u16string& Text);
// The RTF text on one line in template style 600 with the alignment; the
// element scrolls its text as Scrolling says.
void SetMessageAlertText(ThxSlideElement* Element, ThxTextResource* Resource, const std::u16string& RTF,
                         TaeParagraphAlignment Alignment, TaeTextScrollType Scrolling);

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
