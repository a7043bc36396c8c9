/*
 * Implements the start-up steps that need no Qt: command-line lookup, the registry pre-check, the
 * single-instance rule and the main window's placement. The parameter list is one shared static,
 * so SetParamStrings must run before a switch or file is looked up. CheckSingleInstance tries to
 * own a named mutex; a start that fails waits, refuses a maintenance switch, or sends its file to
 * the running instance. The key store is the fallback for that file: ActivateRunningInstance
 * writes the path and TakeHandedOverPath reads and removes it.
 */
#include "Zevarinthal.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include "HX.MessageDlg.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "Platform.KeyStore.h"
#include "Platform.NamedMutex.h"
#include "Platform.Ticks.h"
#include "ZV.MainLink.h"
#include "ZV.MainServices.h"

namespace zv {

using platform::ThxKeyHive;
using platform::ThxKeyStore;
using platform::ThxKeyValue;
using platform::ThxKeyValueType;

namespace {

// A static inside a function is built at its first use, so callers don't depend on the order in
// which source files initialise their globals.
std::vector<std::u16string>& Params() {
  static std::vector<std::u16string> params;
  return params;
}

// Only A to Z are folded: u'É' and u'é' stay different here, unlike in a comparison through
// SameTextLocale.
char16_t AsciiLower(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

bool SameTextAscii(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

bool SameTextLocale(std::u16string_view a, std::u16string_view b) { return FoldCase(a) == FoldCase(b); }

ThxAutoPlayCancelEntry& AutoPlayCancelEntry() {
  static ThxAutoPlayCancelEntry entry;
  return entry;
}

// False has three causes: no entry is registered, the entry itself answers false, or it throws.
// PreCheckRegistry treats them alike.
bool AutoPlayCancelValue(bool CanCreate) {
  if (!AutoPlayCancelEntry()) {
    LogOnce("autoplay", "AutoPlay inhibitor: no DVD subsystem registered its entry; skipped");
    return false;
  }
  try {
    return AutoPlayCancelEntry()(CanCreate);
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

void SetParamStrings(std::vector<std::u16string> Value) { Params() = std::move(Value); }

// A variable that is set but empty counts as unset.
std::string ProgramDataFolder() {
  const char* data = std::getenv("ZV_DATA_DIR");
  return data && *data ? std::string(data) : std::string(ZV_DEFAULT_DATA_DIR);
}

const std::vector<std::u16string>& ParamStrings() { return Params(); }

std::u16string FirstExistingFileParam() {
  for (const std::u16string& param : Params()) {
    struct stat info;  // stat follows links
    // The S_ISREG test passes over folders and devices, so a folder named before a file does not
    // hide it.
    if (!param.empty() && stat(Utf16ToUtf8(param).c_str(), &info) == 0 && S_ISREG(info.st_mode)) return param;
  }
  return {};
}

// With Name "Database" and separator "=", the parameter "data=x" matches, since only the first
// four characters of Name are compared, and gives "x". "databases=x" does not: its prefix is
// longer than Name. An empty separator makes every comparison one of whole parameters.
std::u16string GetParamValue(const std::u16string& Name, const std::u16string& Separator) {
  for (const std::u16string& param : Params()) {
    const size_t at = Separator.empty() ? std::u16string::npos : param.find(Separator);
    if (at == std::u16string::npos) {
      if (SameTextLocale(param, Name)) return param;
      continue;
    }
    const std::u16string_view prefix = std::u16string_view(param).substr(0, at);
    const std::u16string_view namePart = std::u16string_view(Name).substr(0, std::min(at, Name.size()));
    if (SameTextLocale(prefix, namePart)) return param.substr(at + Separator.size());
  }
  return {};
}

bool ParamExists(const std::u16string& Value) {
  return std::any_of(Params().begin(), Params().end(),
                     [&](const std::u16string& param) { return SameTextAscii(param, Value); });
}

bool FindCmdLineSwitch(const std::u16string& Switch) {
  return std::any_of(Params().begin(), Params().end(), [&](const std::u16string& param) {
    // The size test keeps a lone "/" or "-" from counting as a switch. "/precheck" and "-PRECHECK"
    // both match "PreCheck".
    return param.size() > 1 && (param[0] == u'/' || param[0] == u'-') &&
           SameTextAscii(std::u16string_view(param).substr(1), Switch);
  });
}

// A minimum of 0 with a maximum of 10 gives 1, and 5 with 10 gives 5. The maximum is applied last,
// so it wins even when it is below 1.
uint32_t TimerPeriodFromCaps(uint32_t PeriodMin, uint32_t PeriodMax) {
  return std::min(PeriodMax, std::max<uint32_t>(PeriodMin, 1));
}

void RegisterAutoPlayCancelEntry(ThxAutoPlayCancelEntry Entry) { AutoPlayCancelEntry() = std::move(Entry); }

bool BrowserEmulationEntry(bool CanCreate) {
  try {
    ThxKeyStore store(ThxKeyHive::LocalMachine);
    // An existing value counts whatever it holds and is not overwritten.
    if (store.ReadValue(kBrowserEmulationKey, kBrowserEmulationValue)) return true;
    if (!CanCreate) return false;
    store.WriteValue(kBrowserEmulationKey, kBrowserEmulationValue, ThxKeyValue::FromInteger(kBrowserEmulationMode));
    return true;
  } catch (const platform::EKeyStoreError&) {
    // Without administrator rights the entry stays missing, unreported.
    return false;
  }
}

// Each entry is first asked for without creating it, so a write is tried only when that fails. The
// browser entry's turn comes only once the AutoPlay one has answered true.
void PreCheckRegistry() {
  if (!AutoPlayCancelValue(false) && !AutoPlayCancelValue(true)) return;
  if (!BrowserEmulationEntry(false)) BrowserEmulationEntry(true);
}

bool RefuseSwitchWhileRunning(const std::u16string& Switch) {
  if (!FindCmdLineSwitch(Switch)) return false;
  ThxMessageDlg::hxMessageDlg(u"Please close Zevarinthal before running " + SingleQuoted(Switch), mtWarning,
                              {mbOK}, 0, mrOk);
  return true;
}

std::u16string TakeHandedOverPath() {
  try {
    ThxKeyStore store(ThxKeyHive::CurrentUser);
    if (!store.KeyExists(kCommandLineKey)) return {};
    std::u16string path;
    if (std::optional<ThxKeyValue> value = store.ReadValue(kCommandLineKey, "Path"))
      if (value->Type == ThxKeyValueType::String) path = Utf8ToUtf16(value->Text);
    // The key goes even when "Path" is absent or not a string, so a path is taken at most once. If
    // the deletion throws, the result is empty although the path was read.
    store.DeleteKey(kCommandLineKey);
    return path;
  } catch (const platform::EKeyStoreError&) {
    return {};
  }
}

// ---- Single instance ----------------------------------------------------------

TzvSingleInstance::TzvSingleInstance() = default;
TzvSingleInstance::~TzvSingleInstance() { Close(); }

bool TzvSingleInstance::Owned() const { return FMutex != nullptr; }

// Can be called again, as the destructor does after an explicit Close: the second call finds no
// mutex and does nothing.
void TzvSingleInstance::Close() {
  if (FMutex) FMutex->Release();
  FMutex.reset();
}

// FMutex is set only once ownership is held, which is what Owned relies on. After a failed
// Acquire, which does not wait, the local pointer closes the handle on return.
bool TzvSingleInstance::TryOwn() {
  std::unique_ptr<platform::NamedMutex> mutex = platform::NamedMutex::Create(kAppMutexName);
  if (!mutex || !mutex->Acquire(0)) return false;
  FMutex = std::move(mutex);
  return true;
}

bool TzvSingleInstance::CheckSingleInstance() {
  if (FMutex) return true;
  if (TryOwn()) return true;
  // A restart expects the old instance to end, so it neither shows a box nor hands a file over.
  // With 10000 ms in steps of 500 it tries about twenty times; the sleep comes first because
  // TryOwn has just failed.
  if (FindCmdLineSwitch(u"Restart")) {
    const uint64_t start = platform::MonotonicMs();
    while (platform::MonotonicMs() - start < RestartWaitMs) {
      platform::SleepMs(RestartStepMs);
      if (TryOwn()) return true;
    }
    return false;
  }
  // The first switch found shows its box and stops the chain, so at most one box appears and the
  // running instance is activated only when none of the three is given.
  if (!RefuseSwitchWhileRunning(u"ConvertDatabase") && !RefuseSwitchWhileRunning(u"RebuildDatabase") &&
      !RefuseSwitchWhileRunning(u"RebuildSongKeys"))
    ActivateRunningInstance();
  return false;
}

void TzvSingleInstance::ActivateRunningInstance() {
  const std::u16string file = FirstExistingFileParam();
  platform::ThxPipeFrame request, reply;
  request.ID = "37073";
  AddPipeText(request, "Path", Utf16ToUtf8(file));
  std::string error;
  // A reply carrying "Error" counts as no answer, so the path then takes the key store route.
  const bool answered = SendMainWindowRequest(request, reply, error) && !FindPipeValue(reply, "Error");
  // The request goes out even without a file, to bring the window forward; only a file is worth
  // leaving in the key store.
  if (answered || file.empty()) return;
  // The running instance has no window yet: it reads the path once it has.
  try {
    ThxKeyStore(ThxKeyHive::CurrentUser).WriteValue(kCommandLineKey, "Path", ThxKeyValue::FromString(Utf16ToUtf8(file)));
  } catch (const platform::EKeyStoreError&) {
  }
}

// ---- Placement -------------------------------------------------------------------

namespace {
TRect& StoredRect() {
  static TRect rect;
  return rect;
}
}  // namespace

const TRect& StoredMainWindowRect() { return StoredRect(); }
void SetStoredMainWindowRect(const TRect& Value) { StoredRect() = Value; }

void ApplyStoredPlacement(IzvPlacedWindow& Window, const TRect& StoredRect, TWindowState StoredState) {
  Window.SetNormalRect(StoredRect);
  // Shown in its state first: a window can go to the top and take the
  // focus only once it is shown.
  Window.SetWindowState(StoredState == wsMaximized ? wsMaximized : wsNormal);
  Window.BringToTop();
}

std::vector<ThxTestMonitor> ParseTestMonitors(const std::string& Text) {
  std::vector<ThxTestMonitor> monitors;
  // Checked up front because the loop would miss it: after the last comma, start equals the text's
  // size and the loop ends without seeing the empty item.
  if (!Text.empty() && Text.back() == ',') return {};
  size_t start = 0;
  while (start < Text.size()) {
    size_t end = Text.find(',', start);
    if (end == std::string::npos) end = Text.size();
    const std::string item = Text.substr(start, end - start);
    start = end + 1;
    ThxTestMonitor m;
    char x = 0, plus1 = 0, plus2 = 0;
    int consumed = 0;
    // %n stores how many characters were read and is not counted in the 7 results. Comparing it
    // with the item's size rejects trailing text, as in "800x600+0+0abc". One bad item empties the
    // whole result.
    if (std::sscanf(item.c_str(), "%d%c%d%c%d%c%d%n", &m.Width, &x, &m.Height, &plus1, &m.Left, &plus2, &m.Top,
                    &consumed) != 7 ||
        consumed != static_cast<int>(item.size()) || x != 'x' || (plus1 != '+' && plus1 != '-') ||
        (plus2 != '+' && plus2 != '-') || m.Width <= 0 || m.Height <= 0)
      return {};
    // The sign was read as a character of its own, so it is applied here: "1024x768-1024+0" gives
    // Left -1024, a monitor to the left of the origin.
    if (plus1 == '-') m.Left = -m.Left;
    if (plus2 == '-') m.Top = -m.Top;
    monitors.push_back(m);
  }
  return monitors;
}

}  // namespace zv
