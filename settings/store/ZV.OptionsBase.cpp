/*
 * Holds the settings as a tree of property sets, one scope per file, and restores window placement
 * from it. Construction fills the scopes, putting defaults in ahead of the file where a scope has
 * them. The ReadSet functions take a set that may be null plus a default; the writers store a
 * whole scope or a single section. Labels take their own route: they sit in two sections of the
 * user file and, while running, in the global LabelInfos table. Window positions are stored
 * relative to a monitor and sizes without the window's scale factor, so loading and saving convert
 * in opposite directions.
 */
#include "ZV.OptionsBase.h"

#include <unistd.h>

#include <algorithm>
#include <vector>

#include "HX.Files.h"
#include "HX.HashedStringList.h"
#include "HX.IniFiles.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "Platform.Monitors.h"
#include "ZV.FileMgr.h"
#include "ZV.HotKeys.h"
#include "ZV.SongLabels.h"

namespace zv {
namespace {

// Not owned. LoadWindowRect calls into it to choose the reference monitor, so the window has to
// stay alive for as long as it is registered here.
IzvPlacedWindow* GMainForm = nullptr;

constexpr char16_t kMainWindow[] = u"Main_Window";
constexpr char16_t kLabelInfo[] = u"Label_Info";
constexpr char16_t kLabelInfoDark[] = u"Label_Info_Dark";
constexpr char16_t kLabelColors[] = u"Label_Colors";
constexpr TColor kWhite = 16777215;

// ---- Defaults

struct DefaultValue {
  const char16_t* Section;
  const char16_t* Key;
  ThxFieldType Type;
  // Type decides which of the next three is used: Float for dtNumeric, Text for dtStr (null counts
  // as empty), and Number for Booleans and every other type.
  int64_t Number;
  double Float;
  const char16_t* Text;
};

// Creates the field when needed and sets it unconditionally, so it has to run before the scope's
// file is read; afterwards it would replace stored values.
void SetDefault(ThxPropertySet& scope, const DefaultValue& d) {
  ThxPropertyValue* value = scope.Field(d.Section, d.Key, d.Type, true);
  switch (d.Type) {
    case dtStr:
      value->SetAsString(d.Text ? d.Text : u"");
      break;
    case dtNumeric:
      value->SetAsDouble(d.Float);
      break;
    case dtBoolean:
      value->SetAsBoolean(d.Number != 0);
      break;
    default:
      value->SetAsInt64(d.Number);
      break;
  }
}

template <size_t N>
void SetDefaults(ThxPropertySet& scope, const DefaultValue (&table)[N]) {
  for (const DefaultValue& d : table) SetDefault(scope, d);
}

constexpr DefaultValue kComputerDefaults[] = {
    {u"Computer_Settings", u"Use_Automatic_DVD_Codecs", dtBoolean, 0, 0, nullptr},
    {u"Computer_Settings", u"Prevent_DVD_Spindown", dtBoolean, 0, 0, nullptr},
    {u"Computer_Settings", u"Alt_Enabled", dtBoolean, 0, 0, nullptr},
    {u"Computer_Settings", u"FoldBack_Enabled", dtBoolean, 0, 0, nullptr},
    {u"Computer_Settings", u"NewTek_Enabled", dtBoolean, 0, 0, nullptr},
    {u"Computer_Settings", u"NewTek_Format", dtByte, 2, 0, nullptr},
    {u"Computer_Settings", u"Disable_Shrink_Filter", dtBoolean, 0, 0, nullptr},
    {u"Computer_Settings", u"Default_Pack_Files", dtBoolean, 1, 0, nullptr},
};

// Per output; the section is the output's prefix + "Output_Monitor" or + "Screen_Margins".
constexpr DefaultValue kOutputMonitorDefaults[] = {
    {u"Output_Monitor", u"Monitor_Number", dtInt, 0, 0, nullptr},
    {u"Output_Monitor", u"DeviceID", dtStr, 0, 0, u""},
    {u"Output_Monitor", u"Left", dtInt, 0, 0, nullptr},
    {u"Output_Monitor", u"Top", dtInt, 0, 0, nullptr},
    {u"Output_Monitor", u"Width", dtInt, 1024, 0, nullptr},
    {u"Output_Monitor", u"Height", dtInt, 768, 0, nullptr},
    {u"Output_Monitor", u"NewTek_Enabled", dtBoolean, 0, 0, nullptr},
    {u"Output_Monitor", u"NewTek_Format", dtByte, 2, 0, nullptr},
    {u"Screen_Margins", u"Left", dtNumeric, 0, 0, nullptr},
    {u"Screen_Margins", u"Top", dtNumeric, 0, 0, nullptr},
    {u"Screen_Margins", u"Right", dtNumeric, 0, 0, nullptr},
    {u"Screen_Margins", u"Bottom", dtNumeric, 0, 0, nullptr},
};

// Put in front of the section names above, for example "Live_" and "Screen_Margins" give
// "Live_Screen_Margins".
constexpr const char16_t* kOutputPrefixes[] = {u"Live_", u"Alt_", u"FoldBack_"};

constexpr DefaultValue kUserDefaults[] = {
    {u"User_Settings", u"Scriptures_Enabled", dtBoolean, 1, 0, nullptr},
    {u"User_Settings", u"Show_Live_On_Startup", dtBoolean, 1, 0, nullptr},
    {u"User_Settings", u"Advance_Schedule_Automatically", dtBoolean, 1, 0, nullptr},
    {u"User_Settings", u"Use_Full_PowerPoint", dtBoolean, 1, 0, nullptr},
    {u"User_Settings", u"Build_Thumbnails_with_PowerPoint", dtBoolean, 1, 0, nullptr},
    {u"User_Settings", u"InterfaceMode", dtInt, 0, 0, nullptr},
    {u"User_Settings", u"LivePreviewLocation", dtInt, lplRight, 0, nullptr},
    {u"User_Settings", u"ContiguousScheduleEnabled", dtBoolean, 1, 0, nullptr},
    {u"User_Settings", u"ScheduleItemAutoExpandDrag", dtBoolean, 1, 0, nullptr},
    {u"User_Settings", u"ScheduleCheckPopup", dtBoolean, 0, 0, nullptr},
    {u"User_Settings", u"ScheduleCheckLyricsOnly", dtBoolean, 0, 0, nullptr},
    {u"User_Settings", u"LastBible", dtStr, 0, 0, u""},
    {u"User_Settings", u"LastAlertTab", dtInt, 0, 0, nullptr},
    {u"User_Settings", u"Version", dtInt, 0, 0, nullptr},
    {u"User_Settings", u"EditorApplyToSchedule", dtBoolean, 1, 0, nullptr},
    {u"User_Settings", u"EditorInspectorVisible", dtBoolean, 0, 0, nullptr},
};

constexpr DefaultValue kHistoryDefaults[] = {
    {u"paths", u"last_resource_path", dtStr, 0, 0, u""},
    {u"paths", u"last_bible_path", dtStr, 0, 0, u""},
    {u"paths", u"schedule_path", dtStr, 0, 0, u"<schedules>"},
};

// ---- Built-in labels

struct BuiltInLabel {
  // The name is also part of the older colour keys that LoadLabelInfos builds, so changing one
  // here would stop its stored colours from being found.
  const char16_t* Name;
  TColor Background;
  TColor Text;
  const char16_t* ShortCut;
};

constexpr BuiltInLabel kBuiltInLabels[] = {
    {u"Verse", 16737843, kWhite, u"86"},       {u"Chorus", 6697881, kWhite, u"67"},
    {u"Pre-Chorus", 6697881, kWhite, u"82"},   {u"Bridge", 8388736, kWhite, u"66, 110"},
    {u"Tag", 8388736, kWhite, u"84, 110"},     {u"End", 128, kWhite, u"69, 110"},
    {u"Ending", 128, kWhite, u"69, 110"},      {u"Intro", 6723891, kWhite, u"73"},
    {u"Introduction", 6723891, kWhite, u"73"}, {u"misc", 16737843, kWhite, u"77"},
    {u"slide", 16737843, kWhite, u""},         {u"Interlude", 16737843, kWhite, u""},
    {u"Vamp", 16737843, kWhite, u""},          {u"<scripture>", 140, kWhite, u"83"},
    {u"<other>", 16737843, kWhite, u""},       {u"<empty>", clNone, 0, u""},
};

// Accepts a whole decimal number with blanks around it and leaves color untouched on failure.
bool TryColor(const std::u16string& text, TColor& color) {
  const std::string s = Utf16ToUtf8(Trim(text));
  if (s.empty()) return false;
  size_t used = 0;
  try {
    const long long v = std::stoll(s, &used, 10);
    // The range spans signed and unsigned 32-bit values, so a colour written either way is taken:
    // -1 passes, and so does 4294967295. Trailing characters fail the first test.
    if (used != s.size() || v < INT32_MIN || v > UINT32_MAX) return false;
    color = static_cast<TColor>(v);
    return true;
  } catch (...) {
    return false;
  }
}

std::u16string ColorText(TColor color) { return Utf8ToUtf16(std::to_string(color)); }

// ---- Monitors

TRect MonitorRect(const platform::ThxMonitorInfo& m) {
  return TRect(m.Left, m.Top, m.Left + m.Width, m.Top + m.Height);
}

// The area two rectangles share, as a 64-bit product. A monitor (0, 0, 1920, 1080) and a window
// (1800, 100, 2600, 700) share 120 by 600, giving 72000. Rectangles that only touch at an edge
// share nothing.
int64_t OverlapArea(const TRect& a, const TRect& b) {
  const int64_t w = std::min(a.Right, b.Right) - std::max(a.Left, b.Left);
  const int64_t h = std::min(a.Bottom, b.Bottom) - std::max(a.Top, b.Top);
  return (w > 0 && h > 0) ? w * h : 0;
}

// The monitor holding most of the rectangle; the primary one when none does.
int MonitorIndexOfRect(const std::vector<platform::ThxMonitorInfo>& monitors, const TRect& rect) {
  int best = -1;
  int64_t best_area = 0;
  for (size_t i = 0; i < monitors.size(); ++i) {
    const int64_t area = OverlapArea(MonitorRect(monitors[i]), rect);
    // Strictly greater, so on a tie the earlier monitor in the list wins, and a monitor with no
    // overlap is never chosen.
    if (area > best_area) {
      best_area = area;
      best = static_cast<int>(i);
    }
  }
  return best >= 0 ? best : ThxMonitors::PrimaryIndex();
}

bool TouchesAnyMonitor(const std::vector<platform::ThxMonitorInfo>& monitors, const TRect& rect) {
  return std::any_of(monitors.begin(), monitors.end(), [&](const platform::ThxMonitorInfo& m) {
    return OverlapArea(MonitorRect(m), rect) > 0;
  });
}

TRect MonitorAt(const std::vector<platform::ThxMonitorInfo>& monitors, int index) {
  // An index outside the list, such as -1 or any index when no monitors are reported, gives an
  // empty rectangle at the origin.
  if (index < 0 || static_cast<size_t>(index) >= monitors.size()) return TRect(0, 0, 0, 0);
  return MonitorRect(monitors[index]);
}

// Stands in for the main window's missing section, so that every read in LoadWindowRect falls to
// its default.
const ThxPropertySet kEmptySet;

}  // namespace

// ---- Free functions

void SetApplicationMainForm(IzvPlacedWindow* Form) { GMainForm = Form; }
IzvPlacedWindow* ApplicationMainForm() { return GMainForm; }

// From stored to on-screen size: at a scale factor of 1.25 a stored 800 becomes 1000. Without a
// window the factor is 1.
int32_t ScaleForControl(const IzvPlacedWindow* Window, int32_t Value) {
  const double factor = Window ? Window->GetScaleFactor() : 1.0;
  return static_cast<int32_t>(Round(Value * factor));
}

int32_t UnscaleForControl(const IzvPlacedWindow* Window, int32_t Value) {
  const double factor = Window ? Window->GetScaleFactor() : 1.0;
  // Guards the division; a factor of zero or below returns the value unscaled. Otherwise this
  // reverses ScaleForControl, 1000 at 1.25 giving 800.
  if (factor <= 0) return Value;
  return static_cast<int32_t>(Round(Value / factor));
}

// Derives the name from the host name: the part before the first dot, ASCII letters in upper case,
// at most 15 characters. "office-pc.local" gives "OFFICE-PC"; a failing gethostname gives an empty
// string.
std::u16string GetComputerNetBIOSName() {
  char buf[256] = {};
  // One byte is held back so that the zero-filled buffer still ends in a zero when the name fills
  // it.
  if (::gethostname(buf, sizeof buf - 1) != 0) return u"";
  std::string name(buf);
  name = name.substr(0, name.find('.'));
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (name.size() > 15) name.resize(15);
  return Utf8ToUtf16(name);
}

// Reads a field as the requested type whatever type it is stored as, by going through INI text.
// The default is put into the result first, and it is what comes back for a null set, a missing
// field, a null value or a value that has no text form.
ThxVariant ReadSetValue(const ThxPropertySet* Set, const std::u16string& Name, ThxFieldType Type,
                        const ThxVariant& Default) {
  ThxPropertyValue result(Type);
  result.SetAsVariant(Default);
  ThxPropertyValue* value = Set ? Set->Field(Name) : nullptr;
  if (value && !value->IsNull()) {
    std::u16string text;
    if (value->FieldType() == dtStr)
      text = value->AsString();
    else if (!PropertyValueToIniText(*value, text))
      return result.AsVariant();
    // Parsing the text into a value of the requested type is what does the conversion, for example
    // from a stored string "25" to an integer.
    IniTextToPropertyValue(text, result);
  }
  return result.AsVariant();
}

int32_t ReadSetInteger(const ThxPropertySet* Set, const std::u16string& Name, int32_t Default) {
  return static_cast<int32_t>(ReadSetValue(Set, Name, dtInt, ThxVariant::Int(Default)).ToInt64());
}

bool ReadSetBoolean(const ThxPropertySet* Set, const std::u16string& Name, bool Default) {
  return ReadSetValue(Set, Name, dtBoolean, ThxVariant::Bool(Default)).ToBoolean();
}

double ReadSetFloat(const ThxPropertySet* Set, const std::u16string& Name, double Default) {
  return ReadSetValue(Set, Name, dtNumeric, ThxVariant::Double(Default)).ToDouble();
}

// Does not go through ReadSetValue: a stored string is returned as it is, even when empty, and
// Default is used only for a missing or null field or one without a text form.
std::u16string ReadSetString(const ThxPropertySet* Set, const std::u16string& Name,
                             const std::u16string& Default) {
  ThxPropertyValue* value = Set ? Set->Field(Name) : nullptr;
  if (!value || value->IsNull()) return Default;
  std::u16string text;
  if (value->FieldType() == dtStr) return value->AsString();
  return PropertyValueToIniText(*value, text) ? text : Default;
}

void ReadOutputMonitorSettings(const ThxPropertySet& Set, const std::u16string& Prefix,
                               const std::u16string& Key, ThxOutputMonitorSettings& Settings,
                               int32_t DefaultNumber) {
  // Starts from a fresh record so that nothing from the caller's earlier use remains.
  Settings = ThxOutputMonitorSettings();
  Settings.OutputMonitor = ReadSetInteger(&Set, Prefix + Key, DefaultNumber);
  Settings.PrimaryValid = Set.Contains(Prefix + u"Primary");
  Settings.Primary = ReadSetBoolean(&Set, Prefix + u"Primary", false);
  Settings.DeviceID = ReadSetString(&Set, Prefix + u"DeviceID", u"");
  // Zero and negative numbers are not monitor positions and are returned as stored, without
  // looking at Primary or DeviceID.
  if (Settings.OutputMonitor <= 0) return;
  // Monitor numbers count from 1 and indexes from 0. A stored primary flag wins over the device:
  // if the primary monitor is now at index 1, the result is 2, whatever number was stored.
  if (Settings.PrimaryValid && Settings.Primary) {
    Settings.OutputMonitor = ThxMonitors::PrimaryIndex() + 1;
  } else if (!Settings.DeviceID.empty()) {
    const int index = ThxMonitors::DeviceIDToIndex(Settings.DeviceID);
    // A device that is no longer found gives a negative index, and the stored number is kept.
    if (index >= 0) Settings.OutputMonitor = index + 1;
  }
}

// The opposite direction: describes a chosen monitor number in full, so that it can be recognised
// later by its primary flag or device.
void OutputMonitorToSettings(int32_t OutputMonitor, ThxOutputMonitorSettings& Settings) {
  Settings = ThxOutputMonitorSettings();
  Settings.OutputMonitor = OutputMonitor;
  // These two are kept as bare numbers and not tied to a particular monitor.
  if (OutputMonitor == 0 || OutputMonitor == -1) return;
  int index = ThxMonitors::OutputMonitorToIndex(OutputMonitor);
  // A number that matches no monitor is retried as 0; if that finds none either, the record stays
  // at 0 with its other fields at their initial values.
  if (index < 0) index = ThxMonitors::OutputMonitorToIndex(0);
  if (index < 0) {
    Settings.OutputMonitor = 0;
    return;
  }
  Settings = ThxMonitors::IndexToMonitorSettings(index);
}

// ---- The store

TzvOptionsBase::TzvOptionsBase(TzvFileMgr& FileMgr) : ThxPropertySet(false), FzvFileMgr(&FileMgr) {
  LoadComputerScope();
  LoadUserScope();
  // The window scope has no default table; its readers supply a default at each read.
  WindowSettings()->ReadFile(ScopeFileName(u"W"));
  LoadHistoryScope();
  LoadHotKeyScope();
  LoadRemoteControlScope();
}

TzvOptionsBase::~TzvOptionsBase() = default;

// Returns the set for a scope and creates it when missing. A field of another type under that key
// is removed first and its value lost, so the caller always gets a usable set.
ThxPropertySet* TzvOptionsBase::Scope(const std::u16string& Key) {
  ThxPropertyValue* value = Field(Key);
  if (!value || value->FieldType() != dtPropSet) {
    Remove(Key);
    value = Field(Key, true, dtPropSet);
  }
  return value->GetPropSet();
}

ThxPropertySet* TzvOptionsBase::Paths() {
  return HistorySettings()->Field(u"paths", true, dtPropSet)->GetPropSet();
}

ThxPropertySet* TzvOptionsBase::Schedules() {
  return HistorySettings()->Field(u"schedules", true, dtPropSet)->GetPropSet();
}

// The only mapping from scope keys to files. A new scope needs an entry here, since reading and
// writing both pass through it and an unknown key throws.
std::string TzvOptionsBase::ScopeFileName(const std::u16string& ScopeKey) const {
  if (ScopeKey == u"C") return FzvFileMgr->ComputerSettingsFile();
  if (ScopeKey == u"U") return FzvFileMgr->UserSettingsFile();
  if (ScopeKey == u"W") return FzvFileMgr->WindowSettingsFile();
  if (ScopeKey == u"H") return FzvFileMgr->HistoryFile();
  if (ScopeKey == u"K") return FzvFileMgr->HotKeySettingsFile();
  if (ScopeKey == u"RC") return FzvFileMgr->RemoteControlSettingsFile();
  throw Exception("Unknown settings scope " + Utf16ToUtf8(ScopeKey));
}

void TzvOptionsBase::LoadComputerScope() {
  ThxPropertySet& scope = *ComputerSettings();
  SetDefaults(scope, kComputerDefaults);
  for (const char16_t* prefix : kOutputPrefixes) {
    // Copied by value because Section is pointed at the prefixed name. That pointer is valid only
    // while the local string lives, which covers the SetDefault call.
    for (DefaultValue d : kOutputMonitorDefaults) {
      const std::u16string section = std::u16string(prefix) + d.Section;
      d.Section = section.c_str();
      SetDefault(scope, d);
    }
  }
  // Replaces the 0 the loop has just set, so it must follow the loop, and it must precede ReadFile
  // so that a stored number still wins.
  scope.Field(u"FoldBack_Output_Monitor", u"Monitor_Number", dtInt, true)->SetAsInteger(-1);
  scope.ReadFile(ScopeFileName(u"C"));
}

void TzvOptionsBase::LoadUserScope() {
  ThxPropertySet& scope = *UserSettings();
  SetDefaults(scope, kUserDefaults);
  scope.ReadFile(ScopeFileName(u"U"));
  // Labels are loaded before the removal below because LoadLabelInfos may still take colours from
  // the older Label_Colors section in this scope.
  LoadLabelInfos();
  ThxPropertyValue* version = scope.Field(u"User_Settings", u"Version", dtInt, true);
  // Runs after the file is read, so a missing version, which has the default 0, and a stored 0
  // both become 1 in memory.
  if (version->AsInteger() < 1) version->SetAsInteger(1);
  scope.Remove(kLabelColors);
}

void TzvOptionsBase::LoadHistoryScope() {
  ThxPropertySet& scope = *HistorySettings();
  SetDefaults(scope, kHistoryDefaults);
  scope.ReadFile(ScopeFileName(u"H"));
}

void TzvOptionsBase::LoadHotKeyScope() {
  ThxPropertySet& scope = *HotKeySettings();
  SetDefaultHotKeys(scope);
  const std::string file = ScopeFileName(u"K");
  // The first start writes the default keys out, so the file exists from then on; later starts
  // read it over the defaults.
  if (FileExists(file))
    scope.ReadFile(file);
  else
    WriteScope(u"K", scope);
}

void TzvOptionsBase::LoadRemoteControlScope() {
  ThxPropertySet& scope = *RemoteControlSettings();
  // The display name is a default like the others: it is built from the computer name at every
  // start, and a name in the file replaces it.
  scope.Field(u"Settings", u"Display_Name", dtStr, true)
      ->SetAsString(u"Zevarinthal Remote (" + GetComputerNetBIOSName() + u")");
  scope.Field(u"Settings", u"Enabled", dtBoolean, true)->SetAsBoolean(true);
  scope.Field(u"Settings", u"Active", dtBoolean, true)->SetAsBoolean(false);
  scope.ReadFile(ScopeFileName(u"RC"));
  // A stored empty id counts as stored.
  if (!scope.Contains(u"Settings", u"UID")) {
    scope.Field(u"Settings", u"UID", dtStr, true)->SetAsString(CreateUID());
    WriteScope(u"RC", scope);
  }
}

// ---- Writing

void TzvOptionsBase::WriteScope(const std::u16string& ScopeKey, ThxPropertySet& Scope) {
  const std::string file = ScopeFileName(ScopeKey);
  // The folder may not exist yet, for instance when LoadHotKeyScope writes its defaults during
  // construction.
  ForceDirectories(ExtractFilePath(file));
  Scope.WriteFile(file);
}

// Brings a single section on disk into line with memory and leaves the scope's other sections to
// their own saves. A section that memory does not hold, or holds as a plain value, is erased from
// the file.
void TzvOptionsBase::WriteScopeSection(const std::u16string& ScopeKey, const std::u16string& Section) {
  const std::string file = ScopeFileName(ScopeKey);
  ForceDirectories(ExtractFilePath(file));
  ThxPropertyValue* value = Scope(ScopeKey)->Field(Section);
  if (value && value->FieldType() == dtPropSet) {
    value->GetPropSet()->WriteFileSection(file, Section);
  } else {
    ThxPropertySet empty;  // erases the section on disk
    empty.WriteFileSection(file, Section);
  }
}

namespace {
// Finds a scope inside a caller's options tree. A missing one is added empty, but unlike
// TzvOptionsBase::Scope a field of the wrong type throws instead of being replaced.
ThxPropertySet& TreeScope(ThxPropertySet& Options, const std::u16string& Key) {
  ThxPropertyValue* value = Options.Field(Key, true, dtPropSet);
  if (value->FieldType() != dtPropSet)
    throw Exception("Options tree scope " + Utf16ToUtf8(Key) + " is no set");
  return *value->GetPropSet();
}
}  // namespace

// Stores an edited options tree. All three scopes are looked up first, so a malformed tree throws
// before any file is touched.
void TzvOptionsBase::SaveOptions(ThxPropertySet& Options) {
  ThxPropertySet& c = TreeScope(Options, u"C");
  ThxPropertySet& u = TreeScope(Options, u"U");
  ThxPropertySet& rc = TreeScope(Options, u"RC");
  WriteScope(u"C", c);
  WriteScope(u"U", u);
  WriteScope(u"RC", rc);
  // Labels come from the global LabelInfos table and not from the tree. They go into the user file
  // that was written just above, so this follows that write.
  SaveLabelInfos();
  // The store's own scopes change only once every write has succeeded; an exception before this
  // point leaves them with the old values.
  ComputerSettings()->Assign(&c);
  UserSettings()->Assign(&u);
  RemoteControlSettings()->Assign(&rc);
}

void TzvOptionsBase::SaveProgramOptions(ThxPropertySet& Options) {
  ThxPropertySet& w = TreeScope(Options, u"W");
  WriteScope(u"W", w);
  WindowSettings()->Assign(&w);
}

// Runs the other way from SaveOptions: the store's current remote control values go to disk and
// are then copied into the caller's tree, replacing what the tree held.
void TzvOptionsBase::SaveRemoteControlSettings(ThxPropertySet& Options) {
  WriteScope(u"RC", *RemoteControlSettings());
  TreeScope(Options, u"RC").Assign(RemoteControlSettings());
}

// Takes one section from the caller's tree into the store and writes just that section; other
// edits in the tree stay out of both.
void TzvOptionsBase::WriteUserSettings(ThxPropertySet& Options, const std::u16string& Section) {
  UserSettings()->AssignSection(TreeScope(Options, u"U"), Section);
  WriteScopeSection(u"U", Section);
}

void TzvOptionsBase::WriteWindowsSettings(const std::u16string& Section) { WriteScopeSection(u"W", Section); }

void TzvOptionsBase::WriteSchedules() { WriteScopeSection(u"H", u"schedules"); }

// ---- Remembered folders

std::string TzvOptionsBase::LoadPath(const std::u16string& PathName) {
  ThxPropertyValue* value = Paths()->Field(PathName);
  if (!value) {
    Paths()->Field(PathName, true, dtStr)->SetAsString(u"");
    return "";
  }
  const std::string path = Utf16ToUtf8(ReadSetString(Paths(), PathName, u""));
  if (path.empty()) return "";
  // Paths are kept in the relative form that SavePath makes and expanded at each read.
  return FzvFileMgr->RelativePathToAbsolutePath(path);
}

void TzvOptionsBase::SavePath(const std::u16string& PathName, const std::string& Path) {
  // Removing the field first makes sure that the new one is created as a string, whatever type was
  // there before.
  Paths()->Remove(PathName);
  Paths()
      ->Field(PathName, true, dtStr)
      ->SetAsString(Utf8ToUtf16(FzvFileMgr->AbsolutePathToRelativePath(Path)));
  WriteScopeSection(u"H", u"paths");
}

// ---- Label table

void TzvOptionsBase::LoadLabelInfos() {
  TzvLabelInfos loaded;
  // Hands the collected labels to the global table when the function is left, by either return
  // path or by an exception. It is declared after loaded and therefore destroyed before it, while
  // the list still exists.
  struct Hand {
    TzvLabelInfos& From;
    ~Hand() { LabelInfos().TakeList(From); }  // also when a step fails
  } hand{loaded};

  ThxMemIniFile ini(ScopeFileName(u"U"), ThxIniEncoding::UTF8);
  // An existing section decides the matter even if none of its lines can be used: the built-in
  // labels are not added to it.
  if (ini.SectionExists(kLabelInfo)) {
    for (const auto& [key, line] : ini.ReadSectionValues(kLabelInfo)) {
      const std::vector<std::u16string> items = SplitStrictCommaList(line);
      TColor bk = 0, tx = 0;
      // A line holds name, background, text colour and shortcut, in that order. One with fewer
      // items or an unreadable colour is skipped, and the rest still load.
      if (items.size() < 4 || !TryColor(items[1], bk) || !TryColor(items[2], tx)) continue;
      TColor bk_dark = 0, tx_dark = 0;
      const std::vector<std::u16string> dark = SplitStrictCommaList(ini.ReadString(kLabelInfoDark, key, u""));
      // Without a pair of dark colours they are derived from the light ones. A pair that is
      // present but unreadable drops the whole label instead.
      if (dark.size() < 2) {
        bk_dark = TzvLabelInfos::GetBKColorDK(bk);
        tx_dark = TzvLabelInfos::GetTXColorDK(tx);
      } else if (!TryColor(dark[0], bk_dark) || !TryColor(dark[1], tx_dark)) {
        continue;
      }
      loaded.AddLabelInfo(items[0], bk, tx, bk_dark, tx_dark, items[3]);
    }
    return;
  }
  const ThxPropertyValue* colors_value = UserSettings()->Field(kLabelColors);
  ThxPropertySet* colors = colors_value && colors_value->FieldType() == dtPropSet
                               ? const_cast<ThxPropertyValue*>(colors_value)->GetPropSet()
                               : nullptr;
  for (const BuiltInLabel& label : kBuiltInLabels) {
    TColor bk = label.Background, tx = label.Text;
    const std::u16string bk_key = u"Label_" + std::u16string(label.Name) + u"_Background_Color";
    const std::u16string tx_key = u"Label_" + std::u16string(label.Name) + u"_Text_Color";
    // Both older colours must be present to replace the built-in pair; with only one stored, the
    // built-in background and text colour stay together.
    if (colors && colors->Contains(bk_key) && colors->Contains(tx_key)) {
      bk = static_cast<TColor>(ReadSetValue(colors, bk_key, dtInt64, ThxVariant::Int64(bk)).ToInt64());
      tx = static_cast<TColor>(ReadSetValue(colors, tx_key, dtInt64, ThxVariant::Int64(tx)).ToInt64());
    }
    loaded.AddLabelInfo(label.Name, bk, tx, TzvLabelInfos::GetBKColorDK(bk), TzvLabelInfos::GetTXColorDK(tx),
                        label.ShortCut);
  }
}

void TzvOptionsBase::SaveLabelInfos() {
  const std::string file = ScopeFileName(u"U");
  ForceDirectories(ExtractFilePath(file));
  // Held from before the file is read until after it is written, so that another holder of the
  // lock cannot change the file in between and have its change overwritten.
  ThxIniFileLock lock(file);
  ThxMemIniFile ini(file, ThxIniEncoding::UTF8);
  // Keys are running numbers, so old lines have to go first: after a change from five labels to
  // three, keys 3 and 4 would otherwise remain and load again.
  ini.EraseSection(kLabelInfo);
  ini.EraseSection(kLabelInfoDark);
  const auto labels = LabelInfos().ToArray(lisfSorted);
  for (size_t i = 0; i < labels.size(); ++i) {
    const TzvLabelInfo& info = labels[i].second;
    // The same number is the key in both sections; that is how LoadLabelInfos pairs a label with
    // its dark colours.
    const std::u16string key = Utf8ToUtf16(std::to_string(i));
    ini.WriteString(kLabelInfo, key,
                    JoinStrictCommaList({info.LabelName, ColorText(info.FBKColor[0]),
                                         ColorText(info.FTXColor[0]), info.ShortCut}));
    ini.WriteString(kLabelInfoDark, key,
                    JoinStrictCommaList({ColorText(info.FBKColor[1]), ColorText(info.FTXColor[1])}));
  }
  ini.UpdateFile();
}

// ---- Window placement

ThxPropertySet* TzvOptionsBase::WindowSection(const std::u16string& Name) {
  ThxPropertyValue* value = WindowSettings()->Field(Name);
  if (!value || value->FieldType() != dtPropSet) {
    WindowSettings()->Remove(Name);
    value = WindowSettings()->Field(Name, true, dtPropSet);
  }
  return value->GetPropSet();
}

// For reading: never creates anything, so loading a window that was never saved leaves no empty
// section behind. Null means that nothing is stored.
const ThxPropertySet* TzvOptionsBase::FindWindowSection(const std::u16string& Name) {
  ThxPropertyValue* value = WindowSettings()->Field(Name);
  return value && value->FieldType() == dtPropSet ? value->GetPropSet() : nullptr;
}

void TzvOptionsBase::SetWindowValue(const std::u16string& Section, const std::u16string& Key,
                                    ThxFieldType Type, const ThxVariant& Value) {
  ThxPropertySet& section = *WindowSection(Section);
  // Recreates the field so that it has the given type even if the file or an earlier save left
  // another one.
  section.Remove(Key);
  section.Field(Key, true, Type)->SetAsVariant(Value);
}

bool TzvOptionsBase::LoadWindowRect(const std::u16string& UniqueWindowName, const IzvPlacedWindow* Window,
                                    bool DefaultMaximized, TWindowState& WindowState, TRect& WindowRect) {
  const ThxPropertySet* found = FindWindowSection(UniqueWindowName);
  // Only the main window is placed without stored values. For the others false means that
  // WindowState and WindowRect were not touched.
  if (UniqueWindowName != kMainWindow && !found) return false;
  const ThxPropertySet& section = found ? *found : kEmptySet;

  const std::vector<platform::ThxMonitorInfo> monitors = platform::GetMonitors();
  // The monitor showing the main form, or the primary one before a form is registered. It serves
  // as the default monitor and as the place for centring.
  const int reference =
      GMainForm ? MonitorIndexOfRect(monitors, GMainForm->GetBoundsRect()) : ThxMonitors::PrimaryIndex();
  const TRect work = MonitorAt(monitors, reference);

  const int32_t left = ReadSetInteger(&section, u"Left", 0);
  const int32_t top = ReadSetInteger(&section, u"Top", 0);
  // Sizes are scaled for the window, but Left and Top are offsets in pixels from the monitor's
  // corner and are used as stored.
  const int32_t width = ScaleForControl(Window, ReadSetInteger(&section, u"Width", 800));
  const int32_t height = ScaleForControl(Window, ReadSetInteger(&section, u"Height", 600));
  TRect rect = TRect::Create(TPoint(left, top), width, height);
  WindowState =
      static_cast<TWindowState>(ReadSetValue(&section, u"Window_State", dtByte,
                                             ThxVariant::Byte(DefaultMaximized ? wsMaximized : wsNormal))
                                    .ToInt64());

  ThxOutputMonitorSettings monitor;
  // The reference index plus 1 is the default number, since monitor numbers start at 1. The
  // primary flag or device saved by SaveWinPos can redirect the window when monitors have been
  // renumbered.
  ReadOutputMonitorSettings(section, u"", u"Monitor_Num", monitor, reference + 1);
  const int index = ThxMonitors::OutputMonitorToIndex(monitor.OutputMonitor);
  bool centre = index < 0;
  if (!centre) {
    const TRect bounds = MonitorAt(monitors, index);
    // Turns the offset into a desktop position: a stored Left of 100 on a monitor that starts at
    // 1920 becomes 2020.
    rect = TRect::Create(TPoint(rect.Left + bounds.Left, rect.Top + bounds.Top), width, height);
    // A rectangle that overlaps no monitor, perhaps after a change of resolution, would be out of
    // reach, so it is centred as well.
    centre = !TouchesAnyMonitor(monitors, rect);
  }
  if (centre) {
    // The stored size is kept when centring: a width of 1200 on a monitor 1920 wide starting at 0
    // gives a left edge of 360.
    const int32_t new_left = work.Left + (work.Width() - width) / 2;
    const int32_t new_top = work.Top + (work.Height() - height) / 2;
    rect = TRect::Create(TPoint(new_left, new_top), width, height);
  }
  WindowRect = rect;
  return true;
}

void TzvOptionsBase::LoadWinPos(const std::u16string& UniqueWindowName, IzvPlacedWindow& Window,
                                bool DefaultMaximized) {
  TWindowState state = wsNormal;
  TRect rect;
  // With nothing stored, the window keeps the place and state it has and is not raised either.
  if (!LoadWindowRect(UniqueWindowName, &Window, DefaultMaximized, state, rect)) return;
  // The stored rectangle is the one for the normal state, so it is set as such before a maximised
  // or other state is applied.
  Window.SetNormalRect(rect);
  Window.BringToTop();
  Window.SetWindowState(state);
}

void TzvOptionsBase::SaveWinPos(const std::u16string& UniqueWindowName, const IzvPlacedWindow& Window) {
  Quietly([&] {
    // The normal rectangle is saved even while the window is maximised, so that its ordinary size
    // and place are not lost.
    const TRect normal = Window.GetNormalRect();
    const std::vector<platform::ThxMonitorInfo> monitors = platform::GetMonitors();
    const int index = MonitorIndexOfRect(monitors, normal);
    const ThxOutputMonitorSettings monitor = ThxMonitors::IndexToMonitorSettings(index);
    const TRect bounds = MonitorAt(monitors, index);
    const std::u16string& name = UniqueWindowName;
    SetWindowValue(name, u"Window_State", dtByte,
                   ThxVariant::Byte(static_cast<uint8_t>(Window.GetWindowState())));
    SetWindowValue(name, u"Monitor_Num", dtInt, ThxVariant::Int(monitor.OutputMonitor));
    // Primary and DeviceID are what ReadOutputMonitorSettings looks for with an empty prefix; the
    // names have to match there.
    SetWindowValue(name, u"Primary", dtBoolean, ThxVariant::Bool(monitor.Primary));
    SetWindowValue(name, u"DeviceID", dtStr, ThxVariant::Text(monitor.DeviceID));
    // Made relative to the monitor's corner, the reverse of the addition in LoadWindowRect; the
    // two must change together.
    SetWindowValue(name, u"Left", dtInt, ThxVariant::Int(normal.Left - bounds.Left));
    SetWindowValue(name, u"Top", dtInt, ThxVariant::Int(normal.Top - bounds.Top));
    SetWindowValue(name, u"Width", dtInt, ThxVariant::Int(UnscaleForControl(&Window, normal.Width())));
    SetWindowValue(name, u"Height", dtInt, ThxVariant::Int(UnscaleForControl(&Window, normal.Height())));
    WriteWindowsSettings(UniqueWindowName);
  });
}

// Restores the size only; the top left corner stays where it is. With no section, the current size
// is unscaled as the default and scaled back again.
void TzvOptionsBase::LoadWinSize(const std::u16string& UniqueWindowName, IzvPlacedWindow& Window) {
  const TRect bounds = Window.GetBoundsRect();
  const ThxPropertySet* section = FindWindowSection(UniqueWindowName);
  const int32_t width =
      ScaleForControl(&Window, ReadSetInteger(section, u"Width", UnscaleForControl(&Window, bounds.Width())));
  const int32_t height = ScaleForControl(
      &Window, ReadSetInteger(section, u"Height", UnscaleForControl(&Window, bounds.Height())));
  Window.SetBoundsRect(TRect::Create(TPoint(bounds.Left, bounds.Top), width, height));
}

void TzvOptionsBase::SaveWinSize(const std::u16string& UniqueWindowName, const IzvPlacedWindow& Window) {
  Quietly([&] {
    const TRect bounds = Window.GetBoundsRect();
    // Shares the Width and Height keys with SaveWinPos, so a window saved both ways under one name
    // has one stored size. Here it comes from the current bounds and not the normal rectangle.
    SetWindowValue(UniqueWindowName, u"Width", dtInt,
                   ThxVariant::Int(UnscaleForControl(&Window, bounds.Width())));
    SetWindowValue(UniqueWindowName, u"Height", dtInt,
                   ThxVariant::Int(UnscaleForControl(&Window, bounds.Height())));
    WriteWindowsSettings(UniqueWindowName);
  });
}

void TzvOptionsBase::LoadWinPercent(const std::u16string& UniqueWindowName, float& Percent) {
  const ThxPropertySet* section = FindWindowSection(UniqueWindowName);
  // Percent is both the default and the result, so a missing section or key leaves the caller's
  // value in place.
  if (section) Percent = static_cast<float>(ReadSetFloat(section, u"Percent", Percent));
}

void TzvOptionsBase::SaveWinPercent(const std::u16string& UniqueWindowName, float Percent) {
  Quietly([&] {
    SetWindowValue(UniqueWindowName, u"Percent", dtNumeric, ThxVariant::Double(Percent));
    WriteWindowsSettings(UniqueWindowName);
  });
}

}  // namespace zv
