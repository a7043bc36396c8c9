// The built-in defaults that end every chain of style lookups: one property
// set with a section per style group, the group "P" of item-kind
// attributes, and a section per text template style ("Text_Style_" and the
// style number). It is made by the model start-up and only read afterwards,
// from every thread at once, so readers must use the reading helpers that
// never make sections (GetStylePropertyValue, SectionsEqual, SectionIsEmpty).
// The unit also finds the global default theme of a presentation type
// through the lookup the main window registers, and builds the built-in
// themes (TzvThemeBase and its kinds, ZV.PresentationsDefaults.Themes.cpp)
// that every output and library kind falls back on before the user has
// made one, with the sample texts that let a theme be judged
// (ZV.PresentationsDefaults.ThemeTexts.cpp).
#pragma once

#include <functional>
#include <string>

#include "HX.AdvEditFormatTypes.h"
#include "HX.PropertySet.h"
#include "ZV.Presentations.h"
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

// ---- Built-in themes ----------------------------------------------------------

enum ThxThemeType : uint8_t {
  ttLiveGlobals,
  ttFoldBackGlobals,
  ttNurseryGlobals,
  ttSongTheme,
  ttScriptureTheme,
  ttPresentationTheme,
  ttLiveOptions,
  ttFoldBackOptions,
  ttNurseryOptions,
  ttNurseryDisplay,
  ttMessageGlobals,
  ttMessageOptions,
  ttMessageDisplay,
  ttAltGlobals,
  ttAltOptions
};

// A theme built in code, slide by slide, with fixed proportional layouts
// (fractions of the output). The layouts take the output aspect of the
// show controller (1.3333 without one), so that the vertical gaps are the
// same physical distance as the side margins; heights never go below 0 on
// very wide outputs. The theme is complete when the constructor returns
// (built between BeginLoad and EndLoad) and then is an ordinary
// presentation owned by whoever made it: it is not put into the
// controller's presentation list (Append it there to show it on that
// controller). Building the fold-back kinds adds the clock tokens to the
// theme's token store, which the live output makes (raises without its
// services).
class TzvThemeBase : public ThxPresentation {
 public:
  TzvThemeBase(ThxShowController* ShowController, ThxThemeType ThemeType);

  ThxThemeType ThemeType() const { return FThemeType; }
  // The aspect the layouts were built for.
  double LayoutAspect() const { return FAspect; }

  static bool IsValidTheme(ThxPresentation* /*Theme*/) { return true; }
  // Fills a theme presentation (of a theme type, with slides) with sample
  // texts, each element found by uid on each slide getting a new text
  // resource; an element that is not there is skipped. Nothing for other
  // presentations.
  static void ThemeContextChanged(ThxPresentation* Presentation);

  // A new element of the type at the end of the slide, placed and named in
  // one update, its master dimensions overridden by the theme's rule, its
  // style type stored.
  ThxSlideElement* AddThemeElement(ThxSlide* Slide, ThxSlideElementType ElementType,
                                   ThxSlideElementStyleType StyleType, const std::u16string& UID, double X,
                                   double Y, double W, double H);
  // The picture "optionsbk.jpg" of the program's folder behind every slide.
  void SetOptionsBackground();
  // The named picture of the program's folder behind one slide.
  void SetSlideBackgroundPicture(ThxSlide* Slide, const std::u16string& FileName);

 private:
  void CreateNamed(ThxShowController* ShowController, const std::u16string& Title, const std::u16string& UID);
  void BuildSlides();
  bool WantsDims(const ThxSlide* Slide, const std::u16string& UID) const;
  // A new slide with its title, uid and theme link.
  ThxSlide* NewSlide(const std::u16string& Title, const std::u16string& UID);
  ThxSlide* MasterSlide();
  void AddSongSlide(const std::u16string& UID);
  void AddScriptureSlide();
  void AddPresentationSlide(ThxSlide* Slide);
  void AddTitleSlide();
  void AddTitleContentSlide();
  void AddContentSlide();
  void AddBlankSlide();
  void AddFoldBackSlide(const std::u16string& Title, const std::u16string& UID,
                        const std::u16string& ContentUID, ThxSlideElementType ContentType,
                        ThxSlideElementStyleType ContentStyle);
  void AddFoldBackOverlays(ThxSlide* Slide);
  void AddAlertSlide(const std::u16string& Title, const std::u16string& UID,
                     ThxSlideElementStyleType StyleType);
  void AddClockTokens();
  void FillOptionsTransitionSlide(ThxSlide* Slide);
  bool LinksToTheme() const;

  ThxThemeType FThemeType;
  double FAspect = 1.3333;
};

class TzvLiveGlobalTheme : public TzvThemeBase {
 public:
  explicit TzvLiveGlobalTheme(ThxShowController* C) : TzvThemeBase(C, ttLiveGlobals) {}
};
class TzvFoldBackGlobalTheme : public TzvThemeBase {
 public:
  explicit TzvFoldBackGlobalTheme(ThxShowController* C) : TzvThemeBase(C, ttFoldBackGlobals) {}
};
class TzvNurseryGlobalTheme : public TzvThemeBase {
 public:
  explicit TzvNurseryGlobalTheme(ThxShowController* C) : TzvThemeBase(C, ttNurseryGlobals) {}
};
class TzvMessageGlobalTheme : public TzvThemeBase {
 public:
  explicit TzvMessageGlobalTheme(ThxShowController* C) : TzvThemeBase(C, ttMessageGlobals) {}
};
class TzvAltGlobalTheme : public TzvThemeBase {
 public:
  explicit TzvAltGlobalTheme(ThxShowController* C) : TzvThemeBase(C, ttAltGlobals) {}
};
class TzvSongTheme : public TzvThemeBase {
 public:
  explicit TzvSongTheme(ThxShowController* C) : TzvThemeBase(C, ttSongTheme) {}
};
class TzvScriptureTheme : public TzvThemeBase {
 public:
  explicit TzvScriptureTheme(ThxShowController* C) : TzvThemeBase(C, ttScriptureTheme) {}
};
class TzvPresentationTheme : public TzvThemeBase {
 public:
  explicit TzvPresentationTheme(ThxShowController* C) : TzvThemeBase(C, ttPresentationTheme) {}
};
class TzvLiveOptionsTheme : public TzvThemeBase {
 public:
  explicit TzvLiveOptionsTheme(ThxShowController* C) : TzvThemeBase(C, ttLiveOptions) {}
};
class TzvAltOptionsTheme : public TzvThemeBase {
 public:
  explicit TzvAltOptionsTheme(ThxShowController* C) : TzvThemeBase(C, ttAltOptions) {}
};
class TzvFoldBackOptionsTheme : public TzvThemeBase {
 public:
  explicit TzvFoldBackOptionsTheme(ThxShowController* C) : TzvThemeBase(C, ttFoldBackOptions) {}
};
class TzvNurseryOptionsTheme : public TzvThemeBase {
 public:
  explicit TzvNurseryOptionsTheme(ThxShowController* C) : TzvThemeBase(C, ttNurseryOptions) {}
};
class TzvMessageOptionsTheme : public TzvThemeBase {
 public:
  explicit TzvMessageOptionsTheme(ThxShowController* C) : TzvThemeBase(C, ttMessageOptions) {}
};
class TzvNurseryDisplay : public TzvThemeBase {
 public:
  explicit TzvNurseryDisplay(ThxShowController* C) : TzvThemeBase(C, ttNurseryDisplay) {}
};
class TzvMessageDisplay : public TzvThemeBase {
 public:
  explicit TzvMessageDisplay(ThxShowController* C) : TzvThemeBase(C, ttMessageDisplay) {}
};

// The folder the theme pictures ("optionsbk.jpg", "optionsbk2.jpg") are
// taken from: the program's own folder unless one is set (tests and probes
// set the source tree's data folder); empty sets the program's back.
void SetThemePictureFolder(const std::u16string& Folder);
std::u16string ThemePictureFolder();

// The sample texts of the themes (ZV.PresentationsDefaults.ThemeTexts.cpp).
enum class ThxThemeText : uint8_t {
  Verse1,
  SongLine1,
  SongLine2,
  SongLine3,
  SongLine4,
  ScriptureVerse1,
  ScriptureVerse2,
  ScriptureReference,
  TitleStyle,
  SubtitleStyle,
  ContentStyle,
  NextLine,
  NextLine1,
  NextLine2,
  NurseryAlert,
  MessageAlert,
  SampleSongTitle,
  SampleAuthor,
  SampleCopyright
};
const std::u16string& ThemeText(ThxThemeText Text);
// "level 2" .. "level 8" for Level 2 .. 8.
std::u16string ThemeLevelText(int Level);

}  // namespace zv
