// Stateless helpers and fixed tables of the presentation model: the 21-row
// theme-element table with the parsing of theme element uids, the test for
// theme presentation types, the content layout name of a type, the names of
// the display modes, and the integer parsing the uid helpers share. Every
// function here is thread-safe; the tables never change after start-up.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "HX.Field.h"
#include "ZV.PresentationsTypes.h"

namespace zv {

class ThxPropertySet;
struct ThxVectorRectF;

struct TThemeElementInfo {
  std::u16string UID;
  std::u16string HintText;
  ThxTextPushType PushType = tptNone;
  ThxSlideElementStyleType ElementStyleType = estNone;
};

constexpr int kThemeElementCount = 21;

// The row of the table; Row outside 0..20 gives an empty record.
const TThemeElementInfo& ThemeElementRow(int Row);

// Name := UID up to its first "#"; when that holds ":", Number := the
// integer after the first ":" and Name := the part before it, answering
// false when that is no integer; without ":" Number := 1.
bool ParseThemeElementName(std::u16string_view UID, std::u16string& Name, int& Number);
// The row of the uid's bare name (case-sensitive), -1 when it is none or
// its number is no integer: "PHOTO:2" finds the row of PHOTO.
int ThemeElementIndex(std::u16string_view UID);
// 1 shifted left by the row; 0 when the uid is no theme element.
int ThemeElementFlag(std::u16string_view UID);
// The row for the uid; an empty record when the uid is no theme element.
TThemeElementInfo GetThemeElementInfo(std::u16string_view UID);

bool IsThemePresentationType(ThxPresentationType PresentationType);
// "CONTENT_SONG", "CONTENT_SCRIPTURE" or "CONTENT_PRESENTATION".
std::u16string ContentLayoutName(ThxPresentationType PresentationType);
// "Edit", "Preview", ... "Thumbs"; "unknown" for any other value.
std::u16string DisplayModeToStr(ThxPresentationDisplayMode Mode);

// ---- Resource strings ----------------------------------------------------

// The words of the program's own that the model puts on the output: the
// fold-back clock and service-interval captions and the name of an untitled
// PowerPoint slide.
enum ThxResourceString : uint8_t { rsClock, rsServiceInterval, rsSlide };
// "CLOCK", "SERVICE INTERVAL", "Slide".
const std::u16string& ResourceString(ThxResourceString Id);

// ---- Kinds and file types ----------------------------------------------

// The type of a file by its extension (from the last "."), tested without
// regard to case against the video, image, audio, PowerPoint, presentation
// package and theme package lists in that order; ptNone when none holds it.
// A ".gif" is a video: animated pictures play through the video element.
ThxPresentationType PresentationTypeFromExt(std::u16string_view FileName);
// The extension lists, each entry with its leading dot (for file filters).
const std::vector<std::u16string>& VideoExtensions();
const std::vector<std::u16string>& ImageExtensions();
const std::vector<std::u16string>& AudioExtensions();
const std::vector<std::u16string>& PowerPointExtensions();

// The five media kinds (video, image, feed, DVD, audio) share the ordinals
// 1 to 5 in the four kind enumerations; every other value maps to None.
ThxMediaType PresentationTypeToMediaType(ThxPresentationType Type);
ThxPresentationType MediaTypeToPresentationType(ThxMediaType Type);
ThxSlideElementType MediaTypeToElementType(ThxMediaType Type);
ThxShowResourceType MediaTypeToResourceType(ThxMediaType Type);
ThxSlideElementType ResourceTypeToElementType(ThxShowResourceType Type);

// ptVideo .. ptAudio and ptWeb.
bool IsMediaPresentationType(ThxPresentationType PresentationType);
// ptScriptureTheme for scripture, ptPresentationTheme for presentations,
// ptSongTheme for everything else.
ThxPresentationType PresentationTypeToThemeType(ThxPresentationType PresentationType);
// The library table of a resource kind; empty for the kinds never stored.
std::u16string ResourceTypeToTableName(ThxShowResourceType Type);
// "SlideBackground", "Background"; empty for fsText.
std::u16string FillSectionToStr(ThxFillSection Section);
// The mouse cursor number of a sizer (0 default, -2 arrow, -21 hand point,
// -6 .. -9 the four sizing cursors).
int SizerToCursor(ThxSlideElementSizer Sizer);
// Whether items of the dropped types may be dropped onto an item of Target.
bool PresentationTypesAccepted(ThxPresentationType Target, ThxPresentationTypes Types, bool Allow);

// ---- Geometry -----------------------------------------------------------

// R := R united with Other, unless Other has no width or no height.
void UniteNonEmptyRect(ThxVectorRectF& R, const ThxVectorRectF& Other);
// Value as a fraction of the reference size, and back; a reference of 0
// gives a ratio of 0.
double ValueToTargetRatio(int ReferenceSize, double Value);
double TargetRatioToValue(int ReferenceSize, double Ratio);

// ---- Sections of property sets -----------------------------------------
// None of these creates a section: the built-in defaults are read by every
// thread at once, so reading must never write. A missing section reads as
// an empty one.

// A marker key begins with "$", "@" or "!"; the empty key counts with them.
bool IsMarkerKey(std::u16string_view Key);
// Default when the section marks the field with "$" + Field or lacks it.
ThxVariant GetStylePropertyValue(const ThxPropertySet& Set, const std::u16string& Section,
                                 const std::u16string& Field, const ThxVariant& Default);
// Both sections hold the same non-marker keys with equal values.
bool SectionsEqual(const ThxPropertySet& A, const ThxPropertySet& B, const std::u16string& Section);
// The section holds no key but marker keys.
bool SectionIsEmpty(const ThxPropertySet& Set, const std::u16string& Section);
bool StyleValuesEqual(const std::u16string& Section, const std::u16string& Key, const ThxVariant& A,
                      const ThxVariant& B);

// ---- Text template styles ----------------------------------------------

struct TTemplateStyleInfo {
  int StyleNo;
  int ParentStyleNo;  // -1 for the root
  bool NeverListItem;
};
constexpr int kTemplateStyleCount = 23;
const TTemplateStyleInfo& TemplateStyleRow(int Row);
// The row of the style number, -1 when none.
int TemplateStyleIndex(int StyleNo);
const TTemplateStyleInfo* GetTemplateStyle(int StyleNo);

// "Double click to edit" with the row's hint ("Double click to edit photo2(2)"
// for the second photo); the hint alone for the copyright row.
std::u16string ThemeElementCaption(int Index);

// A whole decimal number with an optional sign that fits 32 bits, the way
// the run-time library's TryStrToInt reads one; nothing otherwise.
std::optional<int32_t> TryStrToInt(std::u16string_view Text);
// The decimal text of Value.
std::u16string IntToUStr(int64_t Value);

}  // namespace zv
