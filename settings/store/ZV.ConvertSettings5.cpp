#include "ZV.ConvertSettings5.h"

#include "HX.Files.h"
#include "HX.IniFiles.h"
#include "HX.Registry.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "Platform.Monitors.h"
#include "ZV.FileMgr.h"
#include "ZV.OldIniValues.h"
#include "ZV.Options.h"

namespace zv {
namespace {

constexpr char16_t kUninstallKey[] = u"\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// The new scope's current value, for the fallbacks.
ThxPropertyValue* NewValue(ThxPropertySet& scope, const std::u16string& section, const std::u16string& key,
                           ThxFieldType type) {
  return scope.Field(section, key, type, true);
}

void ConvertBool(const ThxMemIniFile& ini, const std::u16string& old_section, const std::u16string& old_key,
                 ThxPropertySet& scope, const std::u16string& section, const std::u16string& key) {
  ThxPropertyValue* value = NewValue(scope, section, key, dtBoolean);
  value->SetAsBoolean(OldIniBool(ini, old_section, old_key, value->AsBoolean()));
}

void ConvertMonitor(const ThxMemIniFile& ini, const std::u16string& old_section, const std::u16string& prefix,
                    ThxPropertySet& scope) {
  const std::u16string monitor = prefix + u"_Output_Monitor";
  for (const char16_t* key : {u"Left", u"Top", u"Width", u"Height"}) {
    ThxPropertyValue* value = NewValue(scope, monitor, key, dtInt);
    value->SetAsInteger(OldIniInt(ini, old_section, key, value->AsInteger()));
  }
  const int32_t old_number = OldIniInt(ini, old_section, u"Monitor Number", 0);
  const int32_t number = old_number == -1 ? -1 : old_number + 1;
  ThxOutputMonitorSettings settings;
  try {
    OutputMonitorToSettings(number, settings);
  } catch (const platform::EMonitorListMissing&) {
    // No window system: the number as converted, no monitor identity.
    settings = ThxOutputMonitorSettings();
    settings.OutputMonitor = number;
  }
  NewValue(scope, monitor, u"Monitor_Number", dtInt)->SetAsInteger(settings.OutputMonitor);
  NewValue(scope, monitor, u"Primary", dtBoolean)->SetAsBoolean(settings.Primary);
  NewValue(scope, monitor, u"DeviceID", dtStr)->SetAsString(settings.DeviceID);

  const std::u16string margins = prefix + u"_Screen_Margins";
  const std::pair<const char16_t*, const char16_t*> keys[] = {{u"Screen Left Margin %", u"Left"},
                                                              {u"Screen Top Margin %", u"Top"},
                                                              {u"Screen Right Margin %", u"Right"},
                                                              {u"Screen Bottom Margin %", u"Bottom"}};
  for (const auto& [old_key, key] : keys) {
    ThxPropertyValue* value = NewValue(scope, margins, key, dtNumeric);
    const int32_t fallback = static_cast<int32_t>(Round(value->AsDouble() * 100));
    value->SetAsDouble(OldIniInt(ini, old_section, old_key, fallback) / 100.0);
  }
}

void WriteWhole(ThxPropertySet& scope, const std::string& file) {
  ForceDirectories(ExtractFilePath(file));
  scope.WriteFile(file);
}

}  // namespace

std::string TzvConvertSettings5::Version5ProgramFolder() {
  ThxRegistry registry(HKEY_LOCAL_MACHINE);
  std::u16string folder;
  if (registry.OpenKeyReadOnly(kUninstallKey + std::u16string(kVersion5InstallerAppId) + u"_is1"))
    folder = registry.ReadString(u"InstallLocation", u"");
  if (folder.empty()) return AddPathDelimiter(GetProgramFilesFolder()) + "Halvex/Zevarinthal/";
  return AddPathDelimiter(Utf16ToUtf8(folder));
}

void TzvConvertSettings5::ConvertComputerSettings(TzvFileMgr& NewFileMgr, TzvFileMgr& OldFileMgr) {
  CopyFilesIfNeeded(NewFileMgr.ProfilesPath(), OldFileMgr.ProfilesPath() + "*.zvp");
  CopyFilesIfNeeded(ExtractFilePath(NewFileMgr.HotKeySettingsFile()), OldFileMgr.HotKeySettingsFile());

  const std::string target = NewFileMgr.ComputerSettingsFile();
  const std::string source = OldFileMgr.ComputerSettingsFile();
  if (FileExists(target) || !FileExists(source)) return;
  const ThxMemIniFile ini(source, ThxIniEncoding::FromBOM);
  TzvOptions options(NewFileMgr);
  ThxPropertySet& scope = *options.ComputerSettings();
  ConvertBool(ini, u"FoldBack", u"Enabled", scope, u"Computer_Settings", u"FoldBack_Enabled");
  ConvertBool(ini, u"ComputerSettings", u"Prevent DVD Spindown", scope, u"Computer_Settings",
              u"Prevent_DVD_Spindown");
  ConvertBool(ini, u"ComputerSettings", u"Use Preferred DVD Codecs", scope, u"Computer_Settings",
              u"Use_Automatic_DVD_Codecs");
  ConvertMonitor(ini, u"Output", u"Live", scope);
  ConvertMonitor(ini, u"FoldBack", u"FoldBack", scope);
  WriteWhole(scope, target);
  Log("converted", target);
}

void TzvConvertSettings5::ConvertUserSettings(TzvFileMgr& NewFileMgr, TzvFileMgr& OldFileMgr) {
  TzvOptions options(NewFileMgr);

  const std::string history = NewFileMgr.HistoryFile();
  const std::string old_history = OldFileMgr.HistoryFile();
  if (!FileExists(history) && FileExists(old_history)) {
    const ThxMemIniFile ini(old_history, ThxIniEncoding::FromBOM);
    ThxPropertySet& scope = *options.HistorySettings();
    const std::u16string old_program = Utf8ToUtf16(Version5ProgramFolder() + "Zevarinthal.exe");
    const std::u16string profile = ini.ReadString(old_program, u"Default Profile", u"");
    if (!profile.empty()) scope.Field(ExePath(), u"default_profile", dtStr, true)->SetAsString(profile);
    for (const char16_t* key : {u"Add Videos", u"Add Images", u"Add Audio", u"PowerPoint"}) {
      const std::u16string path = ini.ReadString(u"Paths", key, u"");
      if (path.empty()) continue;
      NewValue(scope, u"paths", u"last_resource_path", dtStr)->SetAsString(path);
      break;
    }
    const std::pair<const char16_t*, const char16_t*> paths[] = {{u"Import", u"rtf_import"},
                                                                 {u"Schedule Save", u"schedule_path"}};
    for (const auto& [old_key, key] : paths) {
      const std::u16string path = ini.ReadString(u"Paths", old_key, u"");
      if (!path.empty()) NewValue(scope, u"paths", key, dtStr)->SetAsString(path);
    }
    WriteWhole(scope, history);
    Log("converted", history);
  }

  const std::string user = NewFileMgr.UserSettingsFile();
  const std::string old_user = OldFileMgr.UserSettingsFile();
  if (FileExists(user) || !FileExists(old_user)) return;
  const ThxMemIniFile ini(old_user, ThxIniEncoding::FromBOM);
  ThxPropertySet& scope = *options.UserSettings();
  const std::pair<const char16_t*, const char16_t*> switches[] = {
      {u"Advance Schedule Automatically", u"Advance_Schedule_Automatically"},
      {u"Use Full PowerPoint", u"Use_Full_PowerPoint"},
      {u"Build Thumbnails with PowerPoint", u"Build_Thumbnails_with_PowerPoint"},
      {u"Scriptures Enabled", u"Scriptures_Enabled"},
      {u"Show Live On Startup", u"Show_Live_On_Startup"},
  };
  for (const auto& [old_key, key] : switches)
    ConvertBool(ini, u"UserSettings", old_key, scope, u"User_Settings", key);
  ThxPropertyValue* bible = NewValue(scope, u"User_Settings", u"LastBible", dtStr);
  bible->SetAsString(ini.ReadString(u"UserSettings", u"Last Bible", bible->AsString()));
  ConvertBool(ini, u"CheckForChanges", u"ScheduleCheckPopup", scope, u"User_Settings", u"ScheduleCheckPopup");
  NewValue(scope, u"User_Settings", u"InterfaceMode", dtInt)->SetAsInteger(0);
  for (const char16_t* label : {u"Verse", u"Chorus", u"Pre-Chorus", u"Bridge", u"Tag", u"End", u"Intro"}) {
    for (const char16_t* part : {u"Text", u"Background"}) {
      const std::u16string old_key = u"Label " + std::u16string(label) + u" " + part + u" Color";
      int64_t color = 0;
      if (!OldIniInteger(ini, u"LabelColors", old_key, color)) continue;  // the built-in colour stays
      const std::u16string key = u"Label_" + std::u16string(label) + u"_" + part + u"_Color";
      scope.Field(u"Label_Colors", key, dtInt64, true)->SetAsInt64(color);
    }
  }
  WriteWhole(scope, user);
  Log("converted", user);
}

}  // namespace zv
