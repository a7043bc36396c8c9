// The start-up the settings probes make: the show start-up over a scratch
// transitions folder, the show stand-ins, the live output's services, an
// offscreen application and the in-memory window system.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "HX.Strings.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.CheckBox.VCL.h"
#include "HXctrl.ColorCombo.VCL.h"
#include "HXctrl.ComboBox.VCL.h"
#include "HXctrl.Edit.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.SpinEdit.VCL.h"
#include "HXctrl.TimeEdit.VCL.h"
#include "HXctrl.TrackBar.VCL.h"
#include "ZV.ConvertSettingsBase.h"
#include "ZV.LiveOutputServices.h"
#include "ZV.ShowStandIns.h"
#include "ZV.ShowStartup.h"
#include "probe_output.h"
#include "support/memory_window_system.h"
#include "zvprobe.h"

namespace zv::settings_probe {

// What the settings probes print of values and controls.
inline std::string Utf8(const std::u16string& Text) { return Utf16ToUtf8(Text); }

// Text with the no-break space written out, in quotes.
inline std::string Quoted(const std::u16string& Text) {
  std::string out = "\"";
  for (char16_t c : Text) out += c == u'\u00a0' ? std::string("\\u00a0") : Utf16ToUtf8(std::u16string(1, c));
  return out + "\"";
}

// "true"/"false" as Booleans, whole numbers as integers, else text.
inline std::pair<ThxFieldType, ThxVariant> ParseValue(const std::string& Text) {
  if (Text == "true" || Text == "false") return {dtBoolean, ThxVariant::Bool(Text == "true")};
  char* end = nullptr;
  const long long n = std::strtoll(Text.c_str(), &end, 10);
  if (!Text.empty() && end && *end == 0) return {dtInt, ThxVariant::Int(int32_t(n))};
  return {dtStr, ThxVariant::Text(Utf8ToUtf16(Text))};
}

inline std::string ValueOf(ThxControl* C) {
  if (auto* b = dynamic_cast<ThxCheckBox*>(C)) return b->Checked() ? "checked" : "unchecked";
  if (auto* b = dynamic_cast<ThxComboBox*>(C))
    return b->ItemIndex() < 0 ? "(none)" : Utf8(b->Items().Get(b->ItemIndex()));
  if (auto* b = dynamic_cast<ThxSpinEdit*>(C)) return b->Text().empty() ? "(empty)" : Utf8(b->Text());
  if (auto* b = dynamic_cast<ThxColorCombo*>(C)) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", unsigned(b->SelectedColor()));
    return text;
  }
  if (auto* b = dynamic_cast<ThxTrackBar*>(C)) return std::to_string(b->Position());
  if (auto* b = dynamic_cast<ThxTimeEdit*>(C)) return std::to_string(b->Milliseconds()) + " ms";
  if (auto* b = dynamic_cast<ThxEdit*>(C)) return Quoted(b->Text());
  if (auto* b = dynamic_cast<ThxSpeedButton*>(C)) return Quoted(b->Caption());
  if (auto* b = dynamic_cast<ThxLabel*>(C)) return Quoted(b->Caption());
  return "-";
}

// The probe's file manager and its data live under Home, as a test's
// isolated home lays them out.
inline void UseHome(const std::string& Home) {
  const std::pair<const char*, const char*> kFolders[] = {
      {"XDG_CONFIG_HOME", "/config"}, {"XDG_DATA_HOME", "/data"},       {"XDG_CACHE_HOME", "/cache"},
      {"XDG_STATE_HOME", "/state"},   {"ZV_COMMON_APPDATA", "/common"}, {"ZV_COMMON_DOCUMENTS", "/shared"}};
  setenv("HOME", Home.c_str(), 1);
  for (const auto& [name, folder] : kFolders) setenv(name, (Home + folder).c_str(), 1);
}

inline bool EffectivelyEnabled(ThxControl* C) {
  for (ThxControl* c = C; c; c = c->Parent())
    if (!c->Enabled()) return false;
  return true;
}

}  // namespace zv::settings_probe

namespace zv {

class TForm_Options;
namespace test {
class TOptionsHost;
}
// Runs an options script over the window (lines "set|check|select|type
// CONTROL VALUE", "preview on|off", "ok", "cancel"; "#" starts a comment)
// and prints, after each line, every global value that changed in a working
// or on-screen theme and the host's output windows.
void RunOptionsScript(TForm_Options& Form, test::TOptionsHost& Host, const std::string& File);

// The start-up a program showing outputs makes, up to the windows.
class TProbeServices {
 public:
  TProbeServices()
      : FScratch("zvprobe-settings"),
        FStartup({FScratch.Make("transitions"), std::getenv("ZV_PRESET_FILE") ? std::getenv("ZV_PRESET_FILE")
                                                                             : ZV_DEFAULT_PRESET_FILE}),
        FApp("offscreen") {
    RegisterSettingsConversion();
    RegisterLiveOutputStartup();
    FWindows = test::TMemoryWindowSystem::Install();
  }
  ~TProbeServices() {
    FWindows->Uninstall();
    UnregisterLiveOutputStartup();
  }
  test::TMemoryWindowSystem& Windows() { return *FWindows; }

 private:
  probe::ScratchFolder FScratch;
  ThxShowStartup FStartup;
  test::ThxShowStandIns FStandIns;
  probe::TOutputProbeApp FApp;
  std::shared_ptr<test::TMemoryWindowSystem> FWindows;
};


}  // namespace zv
