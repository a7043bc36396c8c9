// Small pieces the remote-control and MIDI windows share: the theme colours
// they paint with, the image collections of their icons (light, dark, and
// the highlight set drawn over the selection colour), the device icon of
// each device type, and the web pages they link to.
//
// The pages are settings of the remote-control scope (section "Settings",
// "Bonjour_Download_URL" and "RtpMidi_Info_URL"); a stored value is used
// only when it is an http or https address, anything else falls back to the
// maker's page, so a settings file can never make a link start a program
// or open a local file. Main thread only.
#pragma once

#include <string>

#include "HX.Colors.h"
#include "HX.Controls.h"
#include "HX.ThemeColorsBase.h"
#include "ZV.RemoteServerTypes.h"

namespace zv {

class ThxPropertySet;

// The active theme item's colour, Fallback without a theme.
TColor RemoteThemeColor(TAlphaColor ThxThemeColorItem::*Member, TColor Fallback);
bool RemoteDarkInterface();
// "svg_remotes_light" / "svg_remotes_dark"; "svg_remotes_highlight" for a
// highlighted row in the dark interface when Highlight is set.
std::u16string RemoteImageCollection(bool Highlight = false);
// The image of a device type ("phone_unknown" for an unknown one).
std::u16string RemoteDeviceImageName(ThxRSDeviceType DeviceType);

inline constexpr char16_t kBonjourDownloadURLKey[] = u"Bonjour_Download_URL";
inline constexpr char16_t kRtpMidiInfoURLKey[] = u"RtpMidi_Info_URL";
// The address of a linked page: the stored http(s) value of Key in the
// section "Settings" of Settings (the remote-control scope), else the
// maker's page for it.
std::u16string RemoteWebPageURL(const ThxPropertySet* Settings, const std::u16string& Key);
// Opens that page of the program's settings in the default browser.
void OpenRemoteWebPage(const std::u16string& Key);

class ThxLabel;
class ThxPictureHelper;
// Sets a picture's collection and image, each only when it differs (every
// set re-resolves the picture).
void SetRemotePicture(ThxPictureHelper& Picture, const std::u16string& Collection, const std::u16string& Image);
void SetLabelTextColor(ThxLabel* Label, TColor Color);

// A control of the windows' code-built layouts: owned, named, parented.
template <typename T>
T* MakeControl(ThxComponent* Owner, ThxWinControl* Parent, const char16_t* Name) {
  auto* control = new T(Owner);
  control->SetName(Name);
  control->SetParent(Parent);
  return control;
}

}  // namespace zv
