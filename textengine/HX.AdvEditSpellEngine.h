// The spell-check engine behind the text engine's speller: Hunspell with
// the installed dictionaries, and around it the program's own word lists,
// options and parsing loop.
//
// Configuration ("spelling.cfg", INI):
//   [Spelling]
//   Options=557            the option bits below, as a decimal number
//   Language=en_US         the Hunspell dictionary's name (NAME.aff, NAME.dic)
//   CustomDictionary=custom.dic   the active custom dictionary, in the user folder
//
// Dictionaries are looked for in the configured folders, in order, then in
// the system's Hunspell folder.
//
// Custom dictionary (UTF-8 text, one entry a line, CR LF or LF):
//   # comment               ignored, as are empty lines
//   word                    an added word: always accepted
//   !word                   an excluded word: always suspect
//   wrong=right             an auto-correct pair: "wrong" is suspect and
//                           "right" is its first suggestion
//
// Learning file (UTF-8 text, one line per replacement the user chose):
//   misspelling<TAB>replacement<TAB>times chosen
// Learned replacements come first among the suggestions, the most often
// chosen first.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class Hunspell;

namespace zv {

// Option bits of the spelling configuration.
enum TaeSpellOption : uint32_t {
  soLiveSpelling = 1u << 0,
  soLiveCorrect = 1u << 1,
  soUpcase = 1u << 2,      // ignore words in upper case
  soNumbers = 1u << 3,     // ignore words with digits
  soPrimaryOnly = 1u << 4,
  soRepeated = 1u << 5,    // flag a word repeated straight after itself
  soDUalCaps = 1u << 6,
  soHTML = 1u << 7,
  soQuoted = 1u << 8,
  soInternet = 1u << 9,    // ignore internet and mail addresses
  soAbbreviations = 1u << 10,
};
// The options offered to the user, and those the program always switches off.
constexpr uint32_t kSpellOptionsOffered = soLiveSpelling | soUpcase | soNumbers | soInternet | soRepeated;
constexpr uint32_t kSpellOptionsSwitchedOff =
    soLiveCorrect | soHTML | soQuoted | soAbbreviations | soPrimaryOnly | soDUalCaps;

class TaeCustomDictionary {
 public:
  // Reads the file; a missing file is an empty dictionary that is created on
  // the first change.
  explicit TaeCustomDictionary(std::string FileName);
  const std::string& FileName() const { return FFileName; }
  bool IsAdded(const std::u16string& Word) const { return FAdded.count(Word) > 0; }
  const std::set<std::u16string>& AddedWords() const { return FAdded; }
  // Counts the changes, so that users of the lists can tell when to look again.
  uint32_t Revision() const { return FRevision; }
  bool IsExcluded(const std::u16string& Word) const { return FExcluded.count(Word) > 0; }
  // The correction of an auto-correct word, empty when there is none.
  std::u16string AutoCorrection(const std::u16string& Word) const;
  // Each change is written to the file at once (a new file renamed over
  // the old one, so that a crash leaves the old list or the new). Adding
  // also drops the word from the excluded list.
  void Add(const std::u16string& Word);
  void Remove(const std::u16string& Word);
  void Exclude(const std::u16string& Word);
  void AddAutoCorrect(const std::u16string& Word, const std::u16string& Correction);

 private:
  void Save() const;
  std::string FFileName;
  std::set<std::u16string> FAdded;
  std::set<std::u16string> FExcluded;
  std::map<std::u16string, std::u16string> FAutoCorrect;
  uint32_t FRevision = 0;
};

class TaeSpellLearning {
 public:
  explicit TaeSpellLearning(std::string FileName);
  // Counts the choice and writes the file.
  void Learn(const std::u16string& Misspelling, const std::u16string& Replacement);
  // The replacements chosen for the word, the most often chosen first.
  std::vector<std::u16string> Replacements(const std::u16string& Misspelling) const;

 private:
  std::string FFileName;
  std::map<std::u16string, std::map<std::u16string, int32_t>> FChoices;
};

// A text the parsing loop reads: 1-based positions; a character of 0 is
// not checked (it ends the word it is in).
struct TaeSpellTextSource {
  std::function<int32_t()> Length;
  std::function<char16_t(int32_t Pos)> GetChar;
};

class TaeSpellEngine {
 public:
  TaeSpellEngine();
  ~TaeSpellEngine();
  TaeSpellEngine(const TaeSpellEngine&) = delete;
  TaeSpellEngine& operator=(const TaeSpellEngine&) = delete;

  // Folders searched for dictionaries, in order.
  std::vector<std::string> DictionaryFolders;
  uint32_t Options = kSpellOptionsOffered;
  std::u16string Language = u"en_US";
  std::string ConfigFileName;  // empty: nothing stored

  // Reads the configuration file (a missing file keeps the current values)
  // and opens the dictionary and the custom dictionary it names.
  void LoadConfig();
  void SaveConfig() const;
  // Opens NAME.aff and NAME.dic from the first folder holding both; false
  // when none does (then every word is accepted).
  bool OpenDictionary(const std::u16string& Name);
  bool HasDictionary() const { return FHunspell != nullptr; }
  // The full path of the custom dictionary; empty closes it.
  void SetCustomDictionary(const std::string& FileName);
  TaeCustomDictionary* CustomDictionary() const { return FCustom.get(); }
  void SetLearningFile(const std::string& FileName);
  TaeSpellLearning* Learning() const { return FLearning.get(); }

  // The word check of the main and custom dictionaries (ignore rules apart).
  // The custom dictionary's words are added to Hunspell's run-time
  // dictionary, so that its case rules hold for them: "yeshua" added
  // accepts "Yeshua" at the start of a sentence.
  bool CheckWord(const std::u16string& Word) const;
  // Auto-correction, learned replacements, then Hunspell's, without repeats.
  std::vector<std::u16string> Suggest(const std::u16string& Word) const;

  // The parsing loop: from Pos (1-based), the next suspect word and its
  // position; Pos moves past it. Empty (Position 0) at the end.
  std::u16string NextSuspectWord(const TaeSpellTextSource& Source, int32_t& Pos, int32_t& Position);
  // Forgets the previous word (a new pass or a jump).
  void ResetPass() { FPreviousWord.clear(); }

 private:
  bool Ignored(const std::u16string& Word) const;
  // Brings Hunspell's run-time words up to the custom dictionary's added
  // words; a word taken off the list reopens the dictionary.
  void SyncCustomWords() const;
  // Changed by the checks: the run-time words belong to the dictionary's state.
  mutable Hunspell* FHunspell = nullptr;
  std::string FAffFile, FDicFile;
  mutable std::set<std::u16string> FHunspellCustomWords;
  mutable const TaeCustomDictionary* FSyncedCustom = nullptr;
  mutable uint32_t FSyncedRevision = 0;
  std::unique_ptr<TaeCustomDictionary> FCustom;
  std::unique_ptr<TaeSpellLearning> FLearning;
  std::u16string FPreviousWord;
  int32_t FPreviousEnd = 0;
};

// Whether the character is punctuation (Unicode P* categories) or a soft hyphen.
bool IsSpellPunctuation(char16_t C);
// The word without leading and trailing punctuation.
std::u16string TrimSpellPunctuation(const std::u16string& Word);

}  // namespace zv
