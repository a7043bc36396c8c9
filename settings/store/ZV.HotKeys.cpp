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

}  // namespace zv
