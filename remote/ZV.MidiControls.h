// The program's MIDI controls, in insertion order. Adding or removing a
// control raises the change revision, so the windows that edit controls
// know when to save. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ZV.MidiControl.h"

namespace zv {

class ThxMidiControlList {
 public:
  // Caption trimmed ("untitled" when empty), made unique; the uid kept when not empty.
  std::shared_ptr<IhxMidiControl> NewControl(const std::u16string& Caption, const std::u16string& ClientUID);
  void CheckDuplicateCaption(std::u16string& Caption) const;
  // Compared without regard to ASCII case.
  std::shared_ptr<IhxMidiControl> GetControlByCaption(const std::u16string& Caption) const;
  std::shared_ptr<IhxMidiControl> GetControlByClientUID(const std::u16string& ClientUID) const;
  std::vector<std::u16string> GetControlListClientUIDs() const;
  int NumberOfControlsUsingInput(const std::u16string& InputDeviceName) const;
  int NumberOfControlsUsingOutput(const std::u16string& OutputDeviceName) const;
  void ClearDelegates();

  int Count() const { return int(FItems.size()); }
  const std::shared_ptr<IhxMidiControl>& Items(int Index) const { return FItems[size_t(Index)]; }
  void Add(std::shared_ptr<IhxMidiControl> Control);
  void Delete(int Index);
  void Remove(const std::shared_ptr<IhxMidiControl>& Control);
  void Clear();

 private:
  std::vector<std::shared_ptr<IhxMidiControl>> FItems;
};

// The short status of a list row; empty for an unknown value.
std::u16string MidiControlStatusText(ThxMidiDeviceStatus Status);

}  // namespace zv
