#include "ZV.ConvertSettings6.h"

#include "HX.Files.h"
#include "ZV.FileMgr.h"

namespace zv {

void TzvConvertSettings6::ConvertComputerSettings(TzvFileMgr& NewFileMgr, TzvFileMgr& OldFileMgr) {
  using Folder = const std::string& (TzvFileMgr::*)() const;
  struct Copy {
    Folder Path;
    const char* Files;
  };
  static const Copy kCopies[] = {
      {&TzvFileMgr::ProfilesPath, "*.zvp"},
      {&TzvFileMgr::ComputerAddictDictPath, "*.*"},
      {&TzvFileMgr::BiblePluginsPath, "*.zvb"},
      {&TzvFileMgr::ExtensionsPath, "*.dll"},
      {&TzvFileMgr::TransitionsPath, "*.dfx"},
      {&TzvFileMgr::WebPath, "*.xml"},
      {&TzvFileMgr::WebPath, "*.gif"},
      {&TzvFileMgr::ComputerSettingsPath, "*.ini"},
      {&TzvFileMgr::ShapesPath, "*.xml"},
      {&TzvFileMgr::ComputerSettingsPath, "RemoteControlClients.*.db"},
  };
  for (const Copy& copy : kCopies)
    CopyFilesIfNeeded((NewFileMgr.*copy.Path)(), (OldFileMgr.*copy.Path)() + copy.Files);
}

void TzvConvertSettings6::ConvertUserSettings(TzvFileMgr& NewFileMgr, TzvFileMgr& OldFileMgr) {
  CopyFilesIfNeeded(ExtractFilePath(NewFileMgr.UserIDFile()), OldFileMgr.UserIDFile());
  for (const char* file : {"BibleSettings.ini", "History.ini", "UserSettings.ini", "WindowSettings.ini"})
    CopyFilesIfNeeded(NewFileMgr.LocalUserSettingsPath(), OldFileMgr.LocalUserSettingsPath() + file);
  CopyFilesIfNeeded(NewFileMgr.LocalUserAddictPath(), OldFileMgr.LocalUserAddictPath() + "*.*");
}

}  // namespace zv
