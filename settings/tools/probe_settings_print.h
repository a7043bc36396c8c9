// What the settings probes print of values and controls, and how they
// read a value given on the command line.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "HX.Strings.h"
#include "HX.Field.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.CheckBox.VCL.h"
#include "HXctrl.ColorCombo.VCL.h"
#include "HXctrl.ComboBox.VCL.h"
#include "HXctrl.Edit.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.SpinEdit.VCL.h"
#include "HXctrl.TimeEdit.VCL.h"
#include "HXctrl.TrackBar.VCL.h"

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

inline bool EffectivelyEnabled(ThxControl* C) {
  for (ThxControl* c = C; c; c = c->Parent())
    if (!c->Enabled()) return false;
  return true;
}

}  // namespace zv::settings_probe
