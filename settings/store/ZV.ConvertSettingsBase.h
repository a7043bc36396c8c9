// Carrying the settings of the previous major version into the current
// data folders, once, the first time the program runs after an upgrade. The
// file manager calls ConvertSettings while it is being made (registered with
// RegisterSettingsConversion at start-up), so the settings store always
// reads converted files. The computer part and the local user's part are
// converted separately, each marked done by an empty file "converted" in the
// new computer or local user folder.
//
// Guarantees:
// - The whole conversion runs under a named mutex, so the main program and
//   the helper, which start together, never convert at the same time; the
//   second waits (ConversionWaitMs), then finds the markers the first wrote.
//   A wait that times out skips the conversion without marking anything.
// - A copied file appears under its name only when complete: it is copied to
//   a hidden part file beside it and renamed, so a copy cut short (a crash,
//   a full disk) is made again at the next run instead of being kept.
// - An error leaves ConvertSettings; the part that failed is not marked, so
//   the next start tries again. Existing files are never replaced.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace zv {

class TzvFileMgr;

// What the conversion did, for whoever watches (the probe): Kind is
// "copying" (before a copy), "copied", "converted" or "marker".
using TzvConvertLogEvent = std::function<void(const std::string& Kind, const std::string& FileName)>;

class TzvConvertSettingsBase {
 public:
  virtual ~TzvConvertSettingsBase() = default;

  virtual void ConvertComputerSettings(TzvFileMgr& NewFileMgr, TzvFileMgr& OldFileMgr) = 0;
  virtual void ConvertUserSettings(TzvFileMgr& NewFileMgr, TzvFileMgr& OldFileMgr) = 0;

  // Runs the whole conversion for the (new) file manager.
  static void ConvertSettings(TzvFileMgr& FileMgr);
  // Copies the files matching the wildcard path SrcFiles (one folder, names
  // compared without regard to case, "*.*" meaning every file) into DstPath
  // (ending with "/"), leaving out every name DstPath already holds.
  static void CopyFilesIfNeeded(const std::string& DstPath, const std::string& SrcFiles);

  // How long a second process waits for a running conversion.
  static uint32_t ConversionWaitMs;
  static TzvConvertLogEvent OnConvertLog;

 protected:
  static void Log(const std::string& Kind, const std::string& FileName);
};

// The name of the mutex that guards the conversion.
inline constexpr char kConvertSettingsMutexName[] = "ZevarinthalConvertSettingsMutex";
// The marker file's name.
inline constexpr char kConvertedMarker[] = "converted";

// Registers ConvertSettings with the file manager (the start-up object does
// this before the file manager is first used).
void RegisterSettingsConversion();

}  // namespace zv
