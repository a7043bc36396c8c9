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
#pragma once

#include <cstdint>
#include <string>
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
