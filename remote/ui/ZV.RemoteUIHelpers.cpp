#include "ZV.RemoteUIHelpers.h"

#include "HX.InternetUtils.h"
#include "HX.PictureHelper.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HX.PropertySet.h"
#include "HX.Strings.h"
#include "HX.ThemeColors.h"
#include "ZV.FileMgr.h"
#include "ZV.Options.h"
#include "ZV.OptionsBase.h"

namespace zv {
namespace {

bool IsWebAddress(const std::u16string& URL) {
  const std::u16string folded = FoldCase(URL.substr(0, 8));
  return folded.rfind(u"http://", 0) == 0 || folded.rfind(u"https://", 0) == 0;
}

std::u16string DefaultPage(const std::u16string& Key) {
  const std::u16string site = Utf8ToUtf16(MakerSiteURL());
  return site + (Key == kBonjourDownloadURLKey ? u"remote/avahi/" : u"remote/rtpmidi/");
}

}  // namespace

TColor RemoteThemeColor(TAlphaColor ThxThemeColorItem::*Member, TColor Fallback) {
  ThxThemeColorItem* item = ThemeColors().ActiveColorItem();
  return item ? AlphaColorToColorOrNone(item->*Member) : Fallback;
}

bool RemoteDarkInterface() { return ThemeColors().InterfaceColor() == icDark; }

std::u16string RemoteImageCollection(bool Highlight) {
  if (!RemoteDarkInterface()) return u"svg_remotes_light";
  return Highlight ? u"svg_remotes_highlight" : u"svg_remotes_dark";
}

std::u16string RemoteDeviceImageName(ThxRSDeviceType DeviceType) {
  switch (DeviceType) {
    case rsdtWindowsPhone: return u"phone_windows";
    case rsdtApplePhone: return u"phone_apple";
    case rsdtAndriodPhone: return u"phone_android";
    case rsdtMixer: return u"mixer";
    case rsdtMAC: return u"mac";
    case rsdtWindows: return u"windows";
    case rsdtStreamDeck: return u"streamdeck";
    case rsdtCompanion: return u"companion";
    default: return u"phone_unknown";
  }
}

std::u16string RemoteWebPageURL(const ThxPropertySet* Settings, const std::u16string& Key) {
  const ThxPropertySet* section = nullptr;
  if (Settings)
    if (ThxPropertyValue* value = Settings->Field(u"Settings")) section = value->GetPropSet();
  const std::u16string stored = Trim(ReadSetString(section, Key, u""));
  return IsWebAddress(stored) ? stored : DefaultPage(Key);
}

void SetRemotePicture(ThxPictureHelper& Picture, const std::u16string& Collection, const std::u16string& Image) {
  if (Picture.ImageCollectionName() != Collection) Picture.SetImageCollectionName(Collection);
  if (Picture.ImageName() != Image) Picture.SetImageName(Image);
}

void SetLabelTextColor(ThxLabel* Label, TColor Color) {
  TFont font = Label->Font();
  if (font.Color == Color) return;
  font.Color = Color;
  Label->SetFont(font);
}

void OpenRemoteWebPage(const std::u16string& Key) {
  const ThxPropertySet* settings = nullptr;
  try {
    settings = GlobalOptions().RemoteControlSettings();
  } catch (const std::exception&) {
    settings = nullptr;  // no readable settings: the maker's page
  }
  OpenURL(RemoteWebPageURL(settings, Key));
}

}  // namespace zv
