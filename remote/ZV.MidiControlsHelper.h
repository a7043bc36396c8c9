// The MIDI controls and the cue-set export settings in one SQLite file of
// the computer, "MIDIControls.7.db" in the computer-settings folder.
// Loading replaces the whole control list; a row with a bad map (counts
// that differ, an empty command, a note outside 0-127) or an automatic
// reset that is no Boolean keeps its control closed with an empty map, and
// texts (comma text included) end at a NUL character. Saving rewrites both control tables in one
// transaction, or leaves the file as it was and raises. Values enter the
// statements only as quoted literals (FormatSQL with SingleQuoted) or
// decimals. Main thread only; each operation has its own connection.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ZV.MidiControls.h"

namespace zv {

class ThxMidiControlsHelper {
 public:
  // FilePath: the folder, ending in a delimiter. Creates the missing tables.
  explicit ThxMidiControlsHelper(const std::string& FilePath);

  const std::string& DBFileName() const { return FDBFileName; }
  // The file's name in a folder that ends in a delimiter.
  static std::string DBFileNameIn(const std::string& FilePath);
  void LoadControls(ThxMidiControlList& MidiControls);
  void SaveControls(ThxMidiControlList& MidiControls);
  // Leaves the three values as they are when nothing is stored.
  void LoadMidiExportSettings(int& Edition, int& Routing, std::u16string& CustomRouting);
  void SaveMidiExportSettings(int Edition, int Routing, const std::u16string& CustomRouting);

 private:
  void CreateTables();
  std::string FDBFileName;
};

// The program's list and store (null until started). Main thread only.
ThxMidiControlList* MidiControlList();
ThxMidiControlsHelper* MidiControlStore();
// The deferred start, once the remote delegate exists: makes the list and
// the store on the computer-settings folder (ending in a delimiter), loads
// the controls, gives each the delegate and counts the loaded state as
// saved. Nothing when the list already exists. When the file cannot be
// opened or read it raises and leaves neither list nor store, so that
// nothing is saved over the file later.
void StartMidiControls(const std::string& ComputerSettingsPath, const std::shared_ptr<IhxRemoteDelegate>& Delegate);
// Saves the list when it changed since the last load or save; a failed
// save raises and leaves the changes unsaved. False when nothing was saved.
bool SaveMidiControlsIfChanged();
// Shut-down: every control leaves the delegate, then the list and the store go.
void StopMidiControls();

// Comma text: items joined by commas, an item holding a blank, comma or
// double quote written in double quotes with inner quotes doubled; when
// read, blanks outside quotes separate items too.
std::u16string MidiCommaText(const std::vector<std::u16string>& Items);
std::vector<std::u16string> MidiSplitCommaText(std::u16string_view Text);

}  // namespace zv
