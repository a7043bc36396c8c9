// The settings store of the whole program: one property set holding six
// scopes (computer, user, window, history, hot keys, remote control), each
// kept in a UTF-8 INI file of its own in the folders the file manager names.
// The store sets the defaults of the keys it owns, reads the six files once
// when it is made, and writes a whole file or a single section on request.
// It also keeps window placements relative to their monitor, remembered
// folders, and loads and saves the song-label table.
//
// Guarantees: writing one section reads the file just before, so every other
// section on disk (unknown ones included) stays as it is; files are replaced
// atomically (HX.IniFiles). Reading errors propagate out of the constructor,
// writing errors out of the save operations, except the window placement
// saves, which swallow them. Main thread only; the store has no lock.
//
// Windows are reached through IzvPlacedWindow, which the windowed layer
// implements; monitors through the platform's monitor list. On Linux a
// monitor's work area is its full rectangle (the monitor list knows no
// panels), and the NetBIOS name is the host name up to its first dot.
#pragma once

#include <cstdint>
#include <string>

#include "HX.Geometry.h"
#include "HX.Monitors.h"
#include "HX.PropertySet.h"

namespace zv {

class TzvFileMgr;

enum ThxLivePreviewLoc { lplLeft = 0, lplRight = 1 };

enum TWindowState : uint8_t { wsNormal = 0, wsMinimized = 1, wsMaximized = 2 };

// A form as the placement operations see it.
class IzvPlacedWindow {
 public:
  virtual ~IzvPlacedWindow() = default;
  // The normal (restored) rectangle in screen coordinates.
  virtual TRect GetNormalRect() const = 0;
  // Replaces the normal rectangle, the form keeping its designed position
  // (no re-creation of its window).
  virtual void SetNormalRect(const TRect& Rect) = 0;
  virtual TWindowState GetWindowState() const = 0;
  virtual void SetWindowState(TWindowState State) = 0;
  // The current bounds, and setting them.
  virtual TRect GetBoundsRect() const = 0;
  virtual void SetBoundsRect(const TRect& Rect) = 0;
  // To the top of the z-order without moving or sizing.
  virtual void BringToTop() = 0;
  // The window's scale factor (1.0 unscaled).
  virtual double GetScaleFactor() const = 0;
};

// The application's main form, whose monitor is the reference for placing
// windows; null before it exists.
void SetApplicationMainForm(IzvPlacedWindow* Form);
IzvPlacedWindow* ApplicationMainForm();

// value * the window's scale factor, rounded (factor 1 without a window);
// and divided by it.
int32_t ScaleForControl(const IzvPlacedWindow* Window, int32_t Value);
int32_t UnscaleForControl(const IzvPlacedWindow* Window, int32_t Value);

// The computer's NetBIOS name: the host name up to its first dot,
// upper-cased, at most 15 characters.
std::u16string GetComputerNetBIOSName();

// Reads an output monitor choice stored under Prefix + Key (with Prefix +
// "Primary" and Prefix + "DeviceID") of a set; a stored primary flag or
// device id moves a positive number to where that monitor is now.
void ReadOutputMonitorSettings(const ThxPropertySet& Set, const std::u16string& Prefix,
                               const std::u16string& Key, ThxOutputMonitorSettings& Settings,
                               int32_t DefaultNumber);
// The current screen's monitor settings for an output monitor number.
void OutputMonitorToSettings(int32_t OutputMonitor, ThxOutputMonitorSettings& Settings);

// A value of a set read as Type, whatever form it is held in (typed, or text
// after a load without default): text that does not convert, and a missing
// value, give Default.
ThxVariant ReadSetValue(const ThxPropertySet* Set, const std::u16string& Name, ThxFieldType Type,
                        const ThxVariant& Default);
int32_t ReadSetInteger(const ThxPropertySet* Set, const std::u16string& Name, int32_t Default);
bool ReadSetBoolean(const ThxPropertySet* Set, const std::u16string& Name, bool Default);
double ReadSetFloat(const ThxPropertySet* Set, const std::u16string& Name, double Default);
std::u16string ReadSetString(const ThxPropertySet* Set, const std::u16string& Name,
                             const std::u16string& Default);

class TzvOptionsBase : public ThxPropertySet {
 public:
  // Loads every scope (see the source for the order); reading errors reach
  // the caller.
  explicit TzvOptionsBase(TzvFileMgr& FileMgr);
  ~TzvOptionsBase() override;

  ThxPropertySet* ComputerSettings() { return Scope(u"C"); }
  ThxPropertySet* UserSettings() { return Scope(u"U"); }
  ThxPropertySet* WindowSettings() { return Scope(u"W"); }
  ThxPropertySet* HistorySettings() { return Scope(u"H"); }
  ThxPropertySet* HotKeySettings() { return Scope(u"K"); }
  ThxPropertySet* RemoteControlSettings() { return Scope(u"RC"); }
  ThxPropertySet* Paths();
  ThxPropertySet* Schedules();
  TzvFileMgr& FileMgr() const { return *FzvFileMgr; }

  // Remembered folders (path tokens of the active profile resolved).
  std::string LoadPath(const std::u16string& PathName);
  void SavePath(const std::u16string& PathName, const std::string& Path);

  // Saving. Options is an options tree: sub-sets under the scope keys.
  void SaveOptions(ThxPropertySet& Options);
  void SaveProgramOptions(ThxPropertySet& Options);
  void SaveRemoteControlSettings(ThxPropertySet& Options);
  void WriteUserSettings(ThxPropertySet& Options, const std::u16string& Section);
  void WriteWindowsSettings(const std::u16string& Section);
  void WriteSchedules();

  // Window placement; all names are sections of "W".
  bool LoadWindowRect(const std::u16string& UniqueWindowName, const IzvPlacedWindow* Window,
                      bool DefaultMaximized, TWindowState& WindowState, TRect& WindowRect);
  void LoadWinPos(const std::u16string& UniqueWindowName, IzvPlacedWindow& Window, bool DefaultMaximized);
  void SaveWinPos(const std::u16string& UniqueWindowName, const IzvPlacedWindow& Window);
  void LoadWinSize(const std::u16string& UniqueWindowName, IzvPlacedWindow& Window);
  void SaveWinSize(const std::u16string& UniqueWindowName, const IzvPlacedWindow& Window);
  void LoadWinPercent(const std::u16string& UniqueWindowName, float& Percent);
  void SaveWinPercent(const std::u16string& UniqueWindowName, float Percent);

  // The label table sections of the user settings file.
  void LoadLabelInfos();
  void SaveLabelInfos();

  // The whole file of a scope key ("C", "U", "W", "H", "K", "RC").
  std::string ScopeFileName(const std::u16string& ScopeKey) const;

 protected:
  ThxPropertySet* Scope(const std::u16string& Key);
  // The section of "W", created empty when missing.
  ThxPropertySet* WindowSection(const std::u16string& Name);
  // The section of "W" when there is one; null otherwise (nothing created).
  const ThxPropertySet* FindWindowSection(const std::u16string& Name);
  // Replaces a key of a "W" section by a typed value.
  void SetWindowValue(const std::u16string& Section, const std::u16string& Key, ThxFieldType Type,
                      const ThxVariant& Value);
  // Runs Action and swallows every error (placement and layout saves).
  template <typename F>
  static void Quietly(F&& Action) {
    try {
      Action();
    } catch (...) {
    }
  }

 private:
  void LoadComputerScope();
  void LoadUserScope();
  void LoadHistoryScope();
  void LoadHotKeyScope();
  void LoadRemoteControlScope();
  void WriteScope(const std::u16string& ScopeKey, ThxPropertySet& Scope);
  void WriteScopeSection(const std::u16string& ScopeKey, const std::u16string& Section);

  TzvFileMgr* FzvFileMgr;
};

}  // namespace zv
