/*
 * Turns an older generation's output options into a theme database. ImportOldOptions maps the
 * index to a conversion type, builds the matching built-in theme, has the old files copied into it
 * and then writes it out. The database is created only after the copy has returned, so an
 * exception during the copy leaves no file behind. The other functions work out single values: a
 * scroll percentage, shadow and outline sizes, and the output rectangle from the theme's globals.
 */
#include "ZV.OldOptionsImport.h"

#include <algorithm>
#include <memory>

#include "HX.Monitors.h"
#include "HX.NewTekFormat.h"
#include "HX.Screens.h"
#include "HX.SQLiteDB.h"
#include "HX.SysUtils.h"
#include "Platform.Monitors.h"
#include "ZV.FileMgr.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsDefaults.h"
#include "ZV.PresentationsFile.h"
#include "ZV.PresentationsLoader.h"
#include "ZVform.Options.VCL.h"
#include "ZVform.Options.Values.h"

namespace zv {

std::unique_ptr<ThxPresentation> MakeOldOptionsTheme(ThxOptionsConvertType Type) {
  switch (Type) {
    case octLive:
      return std::make_unique<TzvLiveGlobalTheme>(nullptr);
    case octFoldBack:
      return std::make_unique<TzvFoldBackGlobalTheme>(nullptr);
    case octLiveNursery:
      return std::make_unique<TzvNurseryGlobalTheme>(nullptr);
    case octLiveMessage:
    case octFoldBackMessage:
      return std::make_unique<TzvMessageGlobalTheme>(nullptr);
  }
  return nullptr;
}

bool OptionsConvertTypeOfIndex(int Index, ThxOptionsConvertType& Type) {
  // The order differs from the enum's, so a cast would not do: index 1 is octLiveMessage, whose
  // enum value is 3. An index outside the table leaves Type untouched.
  static constexpr ThxOptionsConvertType kByIndex[] = {octLive, octLiveMessage, octLiveNursery, octFoldBack,
                                                       octFoldBackMessage};
  if (Index < 0 || Index >= 5) return false;
  Type = kByIndex[Index];
  return true;
}

const char* OptionsConvertTypeName(ThxOptionsConvertType Type) {
  switch (Type) {
    case octLive:
      return "octLive";
    case octFoldBack:
      return "octFoldBack";
    case octLiveNursery:
      return "octLiveNursery";
    case octLiveMessage:
      return "octLiveMessage";
    case octFoldBackMessage:
      return "octFoldBackMessage";
  }
  return "?";
}

int OldScrollSpeedToPercent(int Speed) {
  // Speed 5 gives 6000, then 5000 / 14000 * 100 = 35.7, rounded to 36 and taken from 100: 64.
  // Values outside 0-10 use 5400, the result for speed 4, and end at 69.
  const int a = Speed >= 0 && Speed <= 10 ? 3000 + 600 * Speed : 5400;
  return 100 - static_cast<int>(Round((a - 1000) / 14000.0 * 100));
}

void ScaleOldShadowOutline(int PixelHeight, int& ShadowPixels, int& OutlinePixels, int ShadowWeight,
                           int OutlineWeight, bool OutlineText) {
  // At 100 pixels the scale is 1.8, so weights of 2 give a shadow of 9 and an outline of 5, whose
  // factor is capped at 1. With OutlineText half the outline, rounded up, is added: 9 + 3 = 12.
  // Both sizes are at least 1 before that.
  const double scale = PixelHeight * 0.018;
  ShadowPixels = std::max<int>(1, static_cast<int>(Round((ShadowWeight + 3) * scale)));
  OutlinePixels = std::max<int>(1, static_cast<int>(Round((OutlineWeight + 3) * std::min(scale, 1.0))));
  if (OutlineText) ShadowPixels += (OutlinePixels + 1) / 2;
}

TRect GetOldOutputRect(ThxPresentation* Theme) {
  using options::GlobalBool;
  using options::GlobalInt;
  if (GlobalBool(Theme, u"C", u"Computer_Settings", u"NewTek_Enabled", false)) {
    const ThxNewTekSettings s =
        FormatToSettings(static_cast<int32_t>(GlobalInt(Theme, u"C", u"Computer_Settings", u"NewTek_Format", 2)));
    const TPoint origin = options::DesktopOrigin();
    return SaneOutputRect(TRect(origin.X, origin.Y, origin.X + s.xres, origin.Y + s.yres));
  }
  const std::u16string monitor = u"Live_Output_Monitor";
  const int32_t number = static_cast<int32_t>(GlobalInt(Theme, u"C", monitor, u"Monitor_Number", 0));
  if (number == -1) {
    const int l = static_cast<int>(GlobalInt(Theme, u"C", monitor, u"Left", 0));
    const int t = static_cast<int>(GlobalInt(Theme, u"C", monitor, u"Top", 0));
    const TRect custom(l, t, l + static_cast<int>(GlobalInt(Theme, u"C", monitor, u"Width", 0)),
                       t + static_cast<int>(GlobalInt(Theme, u"C", monitor, u"Height", 0)));
    // A custom rectangle without area is passed over, and the screen lookup below goes on with
    // number -1.
    if (custom.Width() > 0 && custom.Height() > 0) return custom;
  }
  // The conversion may run where no monitor list is registered (a probe, a
  // program without a window system): it needs only a height, so such a
  // run counts as having no screen.
  try {
    const std::vector<ThxScreen> screens = ThxScreens::Screens();
    if (screens.empty()) return SaneOutputRect(TRect());
    const int index = ThxMonitors::OutputMonitorToIndex(number);
    // The empty list has returned above, so screens[0] exists for an index that names no screen.
    const ThxScreen& screen = index >= 0 && index < static_cast<int>(screens.size()) ? screens[index] : screens[0];
    return SaneOutputRect(screen.Bounds());
  } catch (const platform::EMonitorListMissing&) {
    return SaneOutputRect(TRect());
  }
}

bool ImportOldOptions(TzvFileMgr* FileMgr, TzvProfile& Profile, int Index, const std::string& FileName) {
  ThxOptionsConvertType type;
  if (!OptionsConvertTypeOfIndex(Index, type)) return false;
  std::unique_ptr<ThxPresentation> theme = MakeOldOptionsTheme(type);
  // A null FileMgr falls back to the program-wide one for finding the old computer settings file.
  const TzvFileMgr& files = FileMgr ? *FileMgr : zv::FileMgr();
  TForm_Options::CopyOldZevarinthalOptions(theme.get(), type, Profile.OldDataOptionsFile(),
                                           files.OldComputerSettingsFile());
  std::unique_ptr<ThxSQLDB> db = ThxPresentationFile::CreateDBLow(FileName, true);
  ThxPresentationsLoader loader;
  loader.PresentationToDBLow(FileMgr, *db, theme.get(), 0, 0, true, false);
  return true;
}

}  // namespace zv
