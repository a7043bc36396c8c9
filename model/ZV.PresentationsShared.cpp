#include "ZV.PresentationsShared.h"

#include <array>
#include <limits>

namespace zv {
namespace {

const std::array<TThemeElementInfo, kThemeElementCount> kThemeElements = {{
    {u"BACKGROUND", u"", tptNone, estNone},
    {u"AUDIO", u"", tptNone, estNone},
    {u"TITLE", u"title", tptNone, estTitle},
    {u"SUBTITLE", u"subtitle", tptNone, estSubTitle},
    {u"CONTENT", u"content", tptTarget, estNone},
    {u"CONTENT_SONG", u"song", tptTarget, estSong},
    {u"CONTENT_SCRIPTURE", u"scripture", tptTarget, estScripture},
    {u"CONTENT_PRESENTATION", u"content", tptTarget, estPresentation},
    {u"PHOTO", u"photo", tptNone, estNone},
    {u"PHOTO:2", u"photo2", tptNone, estNone},
    {u"PHOTO:3", u"photo3", tptNone, estNone},
    {u"COPYRIGHT", u"copyright", tptSource, estCopyright},
    {u"FOOTER", u"footer", tptNone, estNone},
    {u"SLIDENO", u"slideno", tptNone, estNone},
    {u"NEXT_SLIDE", u"", tptSource, estFoldBackNextItem},
    {u"FOLDBACK_TARGET", u"", tptTarget, estFoldBack},
    {u"FOLDBACK_CLOCK", u"", tptSource, estFoldBackClock},
    {u"FOLDBACK_SI", u"", tptSource, estFoldBackSI},
    {u"NURSERY_ALERT", u"", tptNone, estNurseryAlert},
    {u"MESSAGE_ALERT", u"", tptNone, estMessageAlert},
    {u"ALT_TARGET", u"", tptNone, estFoldBack},
}};

const TThemeElementInfo kNoThemeElement{};

}  // namespace

const TThemeElementInfo& ThemeElementRow(int Row) {
  if (Row < 0 || Row >= kThemeElementCount) return kNoThemeElement;
  return kThemeElements[size_t(Row)];
}

std::optional<int32_t> TryStrToInt(std::u16string_view Text) {
  size_t i = 0;
  bool negative = false;
  if (i < Text.size() && (Text[i] == u'+' || Text[i] == u'-')) negative = Text[i++] == u'-';
  if (i == Text.size()) return std::nullopt;
  int64_t value = 0;
  for (; i < Text.size(); ++i) {
    const char16_t c = Text[i];
    if (c < u'0' || c > u'9') return std::nullopt;
    value = value * 10 + (c - u'0');
    if (value > int64_t(std::numeric_limits<int32_t>::max()) + 1) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return int32_t(value);
}

std::u16string IntToUStr(int64_t Value) {
  const std::string text = std::to_string(Value);
  return std::u16string(text.begin(), text.end());
}

bool ParseThemeElementName(std::u16string_view UID, std::u16string& Name, int& Number) {
  const std::u16string_view bare = UID.substr(0, UID.find(u'#'));
  const size_t colon = bare.find(u':');
  if (colon == std::u16string_view::npos) {
    Name = std::u16string(bare);
    Number = 1;
    return true;
  }
  Name = std::u16string(bare.substr(0, colon));
  const auto number = TryStrToInt(bare.substr(colon + 1));
  if (!number) return false;
  Number = *number;
  return true;
}

int ThemeElementIndex(std::u16string_view UID) {
  std::u16string name;
  int number = 0;
  if (!ParseThemeElementName(UID, name, number)) return -1;
  for (int row = 0; row < kThemeElementCount; ++row)
    if (kThemeElements[size_t(row)].UID == name) return row;
  return -1;
}

int ThemeElementFlag(std::u16string_view UID) {
  const int row = ThemeElementIndex(UID);
  return row < 0 ? 0 : 1 << row;
}

TThemeElementInfo GetThemeElementInfo(std::u16string_view UID) { return ThemeElementRow(ThemeElementIndex(UID)); }

bool IsThemePresentationType(ThxPresentationType PresentationType) {
  switch (PresentationType) {
    case ptTheme:
    case ptPresentationTheme:
    case ptSongTheme:
    case ptScriptureTheme:
    case ptFoldBack:
      return true;
    default:
      return false;
  }
}

std::u16string ContentLayoutName(ThxPresentationType PresentationType) {
  switch (PresentationType) {
    case ptSong:
    case ptSongTheme:
      return u"CONTENT_SONG";
    case ptScripture:
    case ptScriptureTheme:
      return u"CONTENT_SCRIPTURE";
    default:
      return u"CONTENT_PRESENTATION";
  }
}

std::u16string DisplayModeToStr(ThxPresentationDisplayMode Mode) {
  static const char16_t* const kNames[] = {u"Edit",     u"Preview",     u"PreviewEdit",       u"Live",
                                           u"FoldBack", u"PreviewTran", u"PreviewEditorTran", u"Thumbs"};
  return unsigned(Mode) < 8 ? kNames[Mode] : u"unknown";
}

}  // namespace zv
