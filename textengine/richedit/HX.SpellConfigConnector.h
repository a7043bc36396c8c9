// The spelling options dialog's connector: what the dialog shows and
// changes, over one TaeSpellEngine. The configuration is read from the
// engine when the connector is made and written back (and saved to the
// engine's "spelling.cfg") only by Save.
//
// Main dictionaries are Hunspell dictionaries (NAME.aff with NAME.dic) in the
// engine's folders and the system's Hunspell folder; the first entry of
// MainDictionaries is the language. Custom dictionaries are the ".adu"
// files of the user's spelling folder (the configuration file's folder).
// A custom dictionary name that is empty, is ".", holds "..", "/", "\",
// ";" or a control character is refused (a new one's name is taken without
// surrounding spaces and without a typed ".adu"). The texts of the dialog
// come from String by "ls" key (English).
//
// The engine checks with every dictionary of the configuration: the
// language (the first of MainDictionaries) and the further languages, the
// active custom dictionary and the further custom dictionaries (the rest
// of CustomDictionaries). Folders added with AddDictionaryFolder join the
// engine's folders, and its configuration, on Save.
//
// Custom dictionaries are opened, deleted and made only inside the user
// folder, by a file name that passes ValidCustomDictionaryName and ends in
// ".adu". A custom dictionary the engine uses is opened as the engine's own
// object, so that the dialog's changes count at once and one object alone
// writes the file. Further custom dictionaries that the configuration names
// outside the user folder are not shown and are kept as they are.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "HX.AdvEditSpellEngine.h"

namespace zv {

class TaeSpellConfigConnector {
 public:
  explicit TaeSpellConfigConnector(TaeSpellEngine& Engine);

  // The configuration, as the dialog edits it.
  std::vector<std::u16string> MainDictionaries;
  std::vector<std::u16string> CustomDictionaries;
  std::u16string ActiveCustomDictionary;  // file name, "" for none
  uint32_t Options = 0;
  // The folders the user added (the engine's, and those added since).
  std::vector<std::string> AddedDictionaryFolders;

  uint32_t AvailableOptions() const { return kSpellOptionsOffered; }
  std::vector<std::u16string> AvailableMainDictionaries() const;
  std::vector<std::u16string> AvailableCustomDictionaries() const;
  // The display name of a custom dictionary file: lower case when the name
  // is all capitals.
  static std::u16string CustomDisplayName(const std::u16string& FileName);

  // Name + ".adu" when the name is acceptable; false (and nothing made)
  // otherwise. An existing dictionary is only chosen.
  bool NewCustomDictionary(const std::u16string& Name, std::u16string& FileName, bool& Existed);
  static bool ValidCustomDictionaryName(const std::u16string& Name);

  // The full path of a custom dictionary of the user folder; empty when
  // the file name is refused (see above).
  std::string CustomDictionaryPath(const std::u16string& FileName) const;
  // An existing custom dictionary (the engine's own object when the engine
  // uses it); null when it is refused or missing.
  std::shared_ptr<TaeCustomDictionary> OpenCustomDictionary(const std::u16string& FileName);
  // Removes the file (and closes it in the engine when the engine uses it).
  bool DeleteCustomDictionary(const std::u16string& FileName);
  // Adds a folder to AddedDictionaryFolders; false when it is no folder or
  // already searched.
  bool AddDictionaryFolder(const std::string& Folder);

  // Applies the configuration to the engine and saves it to "spelling.cfg".
  void Save();

  static std::u16string String(const char* Key);
  static std::u16string OptionText(TaeSpellOption Option);
  std::string UserFolder() const;
  TaeSpellEngine& Engine() const { return FEngine; }

 private:
  TaeSpellEngine& FEngine;
  std::vector<std::string> FForeignCustom;  // full paths outside the user folder
  std::pair<std::u16string, std::string> FEngineActive;  // the engine's active dictionary: name, path
};

}  // namespace zv
