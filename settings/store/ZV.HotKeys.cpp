#include "ZV.HotKeys.h"

#include "HX.PropertySet.h"
#include "HX.Strings.h"

namespace zv {
namespace {

struct DefaultHotKey {
  const char16_t* Name;
  const char16_t* Keys;
};

constexpr DefaultHotKey kDefaultHotKeys[] = {
    {u"SlideFirstKeys", u"36"},       {u"SlideLastKeys", u"35"},     {u"GoLiveNextKeys", u"34"},
    {u"GoLivePrevKeys", u"33"},       {u"BlackScreenKeys", u"C-66"}, {u"ClearScreenKeys", u"C-67"},
    {u"LogoScreenKeys", u"C-76"},     {u"JumpVerseKeys", u"86"},     {u"JumpChorusKeys", u"67"},
    {u"JumpBridgeKeys", u"66"},       {u"JumpTagKeys", u"84"},       {u"JumpSlideKeys", u"83"},
    {u"JumpEndingKeys", u"69"},       {u"JumpIntroKeys", u"73"},     {u"JumpPreChorusKeys", u"82"},
    {u"ScheduleNextKeys", u"40"},     {u"SchedulePrevKeys", u"38"},  {u"SlideNextKeys", u"78, 39, 32"},
    {u"SlidePrevKeys", u"80, 37, 8"},
};

constexpr const char16_t* kDefaultNavigationSwitches[] = {u"Allow_Schedule_Navigation_From_Selector",
                                                          u"Allow_Live_Navigation_From_Schedule"};

}  // namespace

void SetDefaultHotKeys(ThxPropertySet& Settings) {
  for (const DefaultHotKey& key : kDefaultHotKeys)
    Settings.Field(u"HotKeys", key.Name, dtStr, true)->SetAsString(key.Keys);
  for (const char16_t* name : kDefaultNavigationSwitches)
    Settings.Field(u"Settings", name, dtBoolean, true)->SetAsBoolean(true);
}

std::u16string HotKeyToText(TShortCut ShortCut) {
  std::u16string text;
  if (ShortCut & scCtrl) text += u'C';
  if (ShortCut & scAlt) text += u'A';
  if (ShortCut & scShift) text += u'S';
  if (!text.empty()) text += u'-';
  return text + Utf8ToUtf16(std::to_string(ShortCut & 0xFF));
}

TShortCut TextToHotKey(const std::u16string& Text) {
  TShortCut result = 0;
  std::u16string key = Text;
  const size_t dash = Text.find(u'-');
  if (dash != std::u16string::npos) {
    for (char16_t c : Text.substr(0, dash)) {
      if (c == u'C' || c == u'c') result |= scCtrl;
      if (c == u'A' || c == u'a') result |= scAlt;
      if (c == u'S' || c == u's') result |= scShift;
    }
    key = Text.substr(dash + 1);
  }
  key = Trim(key);
  if (key.empty() || key.size() > 5) return result;
  int code = 0;
  for (char16_t c : key) {
    if (c < u'0' || c > u'9') return result;
    code = code * 10 + (c - u'0');
  }
  return static_cast<TShortCut>(result | (code & 0xFF));
}

}  // namespace zv
