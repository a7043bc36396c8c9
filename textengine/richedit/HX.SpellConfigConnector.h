// The spelling options dialog's connector: what the dialog shows and
// changes, over one TaeSpellEngine. The configuration is read from the
// engine when the connector is made and written back (and saved to the
// engine's "spelling.cfg") only by Save.
//
// Main dictionaries are Hunspell dictionaries (NAME.aff with NAME.dic) in the
// engine's folders and the system's Hunspell folder; the first entry of
// MainDictionaries is the language. Custom dictionaries are the ".adu"
// files of the user's spelling folder (the configuration file's folder).
// A custom dictionary name that is empty, holds "/" or "\" or is ".." or
// "." is refused. The texts of the dialog come from String by "ls" key
// (English).
//
// The engine checks with one language and one custom dictionary: the
// first of MainDictionaries and the active custom dictionary. The further
// dictionaries chosen in the additional list are kept in "spelling.cfg"
// ("AdditionalDictionaries", "AdditionalCustomDictionaries", separated by
// ";") so that the choice survives, and come back here.
//
// Custom dictionaries are opened, deleted and located only inside the user
// folder, by a file name that passes ValidCustomDictionaryName and ends in
// ".adu"; a word list opened here that is the engine's own custom
// dictionary reloads the engine's copy after each change, so that neither
// overwrites the other.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "HX.AdvEditSpellEngine.h"
#include "HX.SpellWordLists.h"

namespace zv {

class TaeSpellConfigConnector {
 public:
  explicit TaeSpellConfigConnector(TaeSpellEngine& Engine);

  // The configuration, as the dialog edits it.
  std::vector<std::u16string> MainDictionaries;
  std::vector<std::u16string> CustomDictionaries;
  std::u16string ActiveCustomDictionary;  // file name, "" for none
  uint32_t Options = 0;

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
  // The word lists of an existing custom dictionary; null when it is
  // refused or missing.
  std::unique_ptr<TaeSpellWordLists> OpenCustomDictionary(const std::u16string& FileName);
  // Removes the file (and closes it in the engine when it is the engine's).
  bool DeleteCustomDictionary(const std::u16string& FileName);
  // Adds a folder to the engine's dictionary folders, for this session;
  // false when it is no folder or already searched.
  bool AddDictionaryFolder(const std::string& Folder);

  // Applies the configuration to the engine and saves it.
  void Save();

  static std::u16string String(const char* Key);
  static std::u16string OptionText(TaeSpellOption Option);
  std::string UserFolder() const;
  TaeSpellEngine& Engine() const { return FEngine; }

 private:
  TaeSpellEngine& FEngine;
};

}  // namespace zv
