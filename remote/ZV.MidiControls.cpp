/*
 * Keeps the list of shared MIDI controls and answers lookups by caption, uid or device name.
 * Additions pass through Add and removals through Delete, the two places that raise the change
 * revision, so new code should not alter FItems directly. Captions are made unique in NewControl
 * only; Add takes a control as it is.
 */
#include "ZV.MidiControls.h"

#include <algorithm>

#include "HX.Strings.h"

namespace zv {

namespace {

// Folds only A to Z, so "PADS" equals "pads" while accented letters must match exactly.
bool SameTextASCII(const std::u16string& A, const std::u16string& B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i) {
    char16_t a = A[i], b = B[i];
    if (a >= u'A' && a <= u'Z') a = char16_t(a + 32);
    if (b >= u'A' && b <= u'Z') b = char16_t(b + 32);
    if (a != b) return false;
  }
  return true;
}

}  // namespace

std::shared_ptr<IhxMidiControl> ThxMidiControlList::NewControl(const std::u16string& Caption,
                                                               const std::u16string& ClientUID) {
  auto control = NewMidiControl();
  std::u16string caption = Caption.empty() ? std::u16string(u"untitled") : Trim(Caption);
  // Must run before the control is in the list, or it would find its own caption and be renamed.
  CheckDuplicateCaption(caption);
  control->SetCaption(caption);
  if (!ClientUID.empty()) control->SetClientUID(ClientUID);
  Add(control);
  return control;
}

// Counts up from the original caption rather than the last attempt: with "Pads" and "Pads (2)"
// taken, the result is "Pads (3)".
void ThxMidiControlList::CheckDuplicateCaption(std::u16string& Caption) const {
  const std::u16string base = Caption;
  int n = 1;
  while (GetControlByCaption(Caption)) {
    ++n;
    Caption = base + u" (" + Utf8ToUtf16(std::to_string(n)) + u")";
  }
}

std::shared_ptr<IhxMidiControl> ThxMidiControlList::GetControlByCaption(const std::u16string& Caption) const {
  for (const auto& control : FItems)
    if (SameTextASCII(control->Caption(), Caption)) return control;
  return nullptr;
}

std::shared_ptr<IhxMidiControl> ThxMidiControlList::GetControlByClientUID(const std::u16string& ClientUID) const {
  for (const auto& control : FItems)
    if (control->GetUID() == ClientUID) return control;
  return nullptr;
}

std::vector<std::u16string> ThxMidiControlList::GetControlListClientUIDs() const {
  std::vector<std::u16string> uids;
  for (const auto& control : FItems) uids.push_back(control->GetUID());
  return uids;
}

// Unconfigured controls have an empty device name and are skipped, so asking for an empty name
// answers 0.
int ThxMidiControlList::NumberOfControlsUsingInput(const std::u16string& InputDeviceName) const {
  return int(std::count_if(FItems.begin(), FItems.end(), [&](const auto& c) {
    return !c->InputDeviceName().empty() && c->InputDeviceName() == InputDeviceName;
  }));
}

int ThxMidiControlList::NumberOfControlsUsingOutput(const std::u16string& OutputDeviceName) const {
  return int(std::count_if(FItems.begin(), FItems.end(), [&](const auto& c) {
    return !c->OutputDeviceName().empty() && c->OutputDeviceName() == OutputDeviceName;
  }));
}

void ThxMidiControlList::ClearDelegates() {
  for (const auto& control : FItems) control->SetDelegate(nullptr);
}

void ThxMidiControlList::Add(std::shared_ptr<IhxMidiControl> Control) {
  FItems.push_back(std::move(Control));
  ThxMidiControlRev::Inc();
}

// Index is not checked and must lie in 0 to Count() - 1. Only the list's reference is dropped; a
// control held elsewhere lives on.
void ThxMidiControlList::Delete(int Index) {
  FItems.erase(FItems.begin() + Index);
  ThxMidiControlRev::Inc();
}

// Compares pointers, not captions or uids; a control that is not listed is ignored and leaves the
// revision alone.
void ThxMidiControlList::Remove(const std::shared_ptr<IhxMidiControl>& Control) {
  auto it = std::find(FItems.begin(), FItems.end(), Control);
  if (it != FItems.end()) Delete(int(it - FItems.begin()));
}

// Goes from the back so nothing is shifted, and raises the revision once per control; an empty
// list raises nothing.
void ThxMidiControlList::Clear() {
  while (!FItems.empty()) Delete(Count() - 1);
}

std::u16string MidiControlStatusText(ThxMidiDeviceStatus Status) {
  switch (Status) {
    case mdsNoDevice: return u"Device not configured";
    case mdsNotPresent: return u"Device not present";
    case mdsPresent: return u"Not Ready";
    case mdsOpen: return u"Ready";
  }
  return {};
}

}  // namespace zv
