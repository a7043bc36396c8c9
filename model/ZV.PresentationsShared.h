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

#include "ZV.PresentationsTypes.h"

namespace zv {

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

// A whole decimal number with an optional sign that fits 32 bits, the way
// the run-time library's TryStrToInt reads one; nothing otherwise.
std::optional<int32_t> TryStrToInt(std::u16string_view Text);
// The decimal text of Value.
std::u16string IntToUStr(int64_t Value);

}  // namespace zv
