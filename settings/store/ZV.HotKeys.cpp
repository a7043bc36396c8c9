#include "ZV.HotKeys.h"

#include "HX.PropertySet.h"
#include "HX.Strings.h"
#include "ZV.Options.h"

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

namespace {

// The stored list of an action; "" when the scope or the set is missing.
std::u16string StoredHotKeys(const std::u16string& SettingName) {
  ThxPropertySet* scope = GlobalOptions().HotKeySettings();
  ThxPropertyValue* keys = scope ? scope->Field(u"HotKeys") : nullptr;
  if (!keys || keys->FieldType() != dtPropSet) return std::u16string();
  return ReadSetString(keys->GetPropSet(), SettingName, u"");
}

}  // namespace

bool HotKeyMatches(TShortCut ShortCut, const std::u16string& List) {
  return HotKeyListContains(HotKeyToText(ShortCut), List);
}

bool IsHotKey(uint16_t Key, platform::TShiftState Shift, const std::u16string& SettingName) {
  return HotKeyMatches(KeyToShortCut(Key, Shift), StoredHotKeys(SettingName));
}

bool IsSlideNextKey(uint16_t Key, platform::TShiftState Shift) { return IsHotKey(Key, Shift, u"SlideNextKeys"); }
bool IsSlidePrevKey(uint16_t Key, platform::TShiftState Shift) { return IsHotKey(Key, Shift, u"SlidePrevKeys"); }
bool IsSlideFirstKey(uint16_t Key, platform::TShiftState Shift) { return IsHotKey(Key, Shift, u"SlideFirstKeys"); }
bool IsSlideLastKey(uint16_t Key, platform::TShiftState Shift) { return IsHotKey(Key, Shift, u"SlideLastKeys"); }
bool IsScheduleNextKey(uint16_t Key, platform::TShiftState Shift) {
  return IsHotKey(Key, Shift, u"ScheduleNextKeys");
}
bool IsSchedulePrevKey(uint16_t Key, platform::TShiftState Shift) {
  return IsHotKey(Key, Shift, u"SchedulePrevKeys");
}
bool IsGoLiveNextKey(uint16_t Key, platform::TShiftState Shift) { return IsHotKey(Key, Shift, u"GoLiveNextKeys"); }
bool IsBlackScreenKey(uint16_t Key, platform::TShiftState Shift) {
  return IsHotKey(Key, Shift, u"BlackScreenKeys");
}
bool IsClearScreenKey(uint16_t Key, platform::TShiftState Shift) {
  return IsHotKey(Key, Shift, u"ClearScreenKeys");
}
bool IsLogoScreenKey(uint16_t Key, platform::TShiftState Shift) { return IsHotKey(Key, Shift, u"LogoScreenKeys"); }

bool ArrowKeysNavigateSlides() { return IsSlidePrevKey(platform::VK_LEFT, 0) && IsSlideNextKey(platform::VK_RIGHT, 0); }

}  // namespace zv
