// The spell-check engine behind the text engine's speller: Hunspell with
// the installed dictionaries, and around it the program's own word lists,
// options and parsing loop.
//
// Configuration ("spelling.cfg", INI):
//   [Spelling]
//   Options=557            the option bits below, as a decimal number
//   Language=en_US         the Hunspell dictionary's name (NAME.aff, NAME.dic)
//   CustomDictionary=custom.dic   the active custom dictionary: it receives
//                          added words
//   AdditionalDictionaries=de_DE;fr_FR        further languages checked
//   AdditionalCustomDictionaries=Songs.adu    further custom dictionaries
//   [DictionaryFolders]
//   Folder1=/home/me/dicts  folders the user added, searched after the
//                           configured ones
// A custom dictionary given without a folder lives in the configuration
// file's folder (the user's spelling folder); one of that folder is written
// by its file name, any other by its full path.
//
// Several dictionaries at once: a word is right when any language accepts
// it (an added word of any custom dictionary is right too), and wrong when
// any custom dictionary excludes it or auto-corrects it, whatever the others
// say. Suggestions come from every dictionary, the language first.
//
// Dictionaries are looked for in the configured folders, in order, then in
// the folders the user added, then in the system's Hunspell folder.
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
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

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

// One custom dictionary file: its three lists (added words, excluded
// words, auto-correct pairs), each sorted. A word is in at most one list:
// putting it into one takes it out of the others. Words holding a line
// break or NUL, an "=" or a leading "!" or "#" cannot be kept in the file
// and are refused, as are empty words and corrections.
//
// Every change is written at once, whole, to a new file renamed over the
// old one, so that a crash or a full disk leaves the old lists or the new,
// never half of them; a failed write raises and leaves the lists as they
// were. Each kept change counts in Revision.
class TaeCustomDictionary {
 public:
  using TPair = std::pair<std::u16string, std::u16string>;
  // Reads the file; a missing file is an empty dictionary that is created on
  // the first change.
  explicit TaeCustomDictionary(std::string FileName);
  const std::string& FileName() const { return FFileName; }
  bool IsAdded(const std::u16string& Word) const;
  bool IsExcluded(const std::u16string& Word) const;
  // The correction of an auto-correct word, empty when there is none.
  std::u16string AutoCorrection(const std::u16string& Word) const;
  // Whether the word is in any of the three lists (a pair by its word).
  bool Contains(const std::u16string& Word) const;
  const std::vector<std::u16string>& AddedWords() const { return FLists.Added; }
  const std::vector<std::u16string>& ExcludedWords() const { return FLists.Excluded; }
  const std::vector<TPair>& AutoCorrections() const { return FLists.AutoCorrect; }
  size_t EntryCount() const { return FLists.Added.size() + FLists.Excluded.size() + FLists.AutoCorrect.size(); }
  // Counts the kept changes, so that users of the lists can tell when to look again.
  uint32_t Revision() const { return FRevision; }

  // False when the word (or correction) is refused or the list already
  // holds it as asked; nothing is written then.
  bool Add(const std::u16string& Word);
  bool Exclude(const std::u16string& Word);
  bool AddAutoCorrect(const std::u16string& Word, const std::u16string& Correction);
  // Replaces the correction of a listed pair; false when the word has none.
  bool SetCorrection(const std::u16string& Word, const std::u16string& Correction);
  bool Remove(const std::u16string& Word);
  bool RemoveExcluded(const std::u16string& Word);
  bool RemoveAutoCorrect(const std::u16string& Word);

  static bool ValidWord(const std::u16string& Word);
  static bool ValidCorrection(const std::u16string& Correction);

 private:
  struct TLists {
    std::vector<std::u16string> Added, Excluded;
    std::vector<TPair> AutoCorrect;
  };
  // Changes a copy of the lists; when Edit says it changed them, the copy is
  // written and kept.
  bool Change(const std::function<bool(TLists&)>& Edit);
  std::string FFileName;
  TLists FLists;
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
  // Folders the user added, searched after DictionaryFolders and kept in
  // the configuration.
  std::vector<std::string> AddedDictionaryFolders;
  uint32_t Options = kSpellOptionsOffered;
  std::u16string Language = u"en_US";
  std::string ConfigFileName;  // empty: nothing stored

  // Reads the configuration file (a missing file keeps the current values)
  // and opens the dictionaries and the custom dictionaries it names.
  void LoadConfig();
  void SaveConfig() const;
  // Every folder searched, in order: the configured ones, the added ones,
  // the system's Hunspell folder.
  std::vector<std::string> SearchFolders() const;
  // Opens NAME.aff and NAME.dic from the first folder holding both as the
  // language; false when none does (then the language checks nothing).
  bool OpenDictionary(const std::u16string& Name);
  bool HasDictionary() const;
  // The further languages, by name, opened as OpenDictionary does. A name
  // that no folder holds is kept (the choice survives a missing file) but
  // checks nothing; the language itself and repeats are left out.
  void SetAdditionalDictionaries(const std::vector<std::u16string>& Names);
  const std::vector<std::u16string>& AdditionalDictionaries() const { return FAdditionalNames; }
  // The full path of the custom dictionary that receives added words;
  // empty closes it. The same file as now keeps its object.
  void SetCustomDictionary(const std::string& FileName);
  TaeCustomDictionary* CustomDictionary() const { return FCustom.get(); }
  // The full paths of further custom dictionaries (the active one and
  // repeats are left out).
  void SetAdditionalCustomDictionaries(const std::vector<std::string>& FileNames);
  const std::vector<std::shared_ptr<TaeCustomDictionary>>& AdditionalCustomDictionaries() const {
    return FAdditionalCustom;
  }
  // The engine's own object for a custom dictionary file it uses (active or
  // further, by full path); null when it uses none such.
  std::shared_ptr<TaeCustomDictionary> FindCustomDictionary(const std::string& FileName) const;
  void SetLearningFile(const std::string& FileName);
  TaeSpellLearning* Learning() const { return FLearning.get(); }

  // The word check of the dictionaries and custom dictionaries (ignore
  // rules apart). The custom dictionaries' words are added to Hunspell's
  // run-time dictionaries, so that their case rules hold for them:
  // "yeshua" added accepts "Yeshua" at the start of a sentence.
  bool CheckWord(const std::u16string& Word) const;
  // Auto-corrections, learned replacements, then every dictionary's, without
  // repeats and without excluded words.
  std::vector<std::u16string> Suggest(const std::u16string& Word) const;

  // The parsing loop: from Pos (1-based), the next suspect word and its
  // position; Pos moves past it. Empty (Position 0) at the end.
  std::u16string NextSuspectWord(const TaeSpellTextSource& Source, int32_t& Pos, int32_t& Position);
  // Forgets the previous word (a new pass or a jump).
  void ResetPass() { FPreviousWord.clear(); }

 private:
  struct TLoadedDictionary;
  bool Ignored(const std::u16string& Word) const;
  std::unique_ptr<TLoadedDictionary> Load(const std::u16string& Name) const;
  // The active custom dictionary first.
  std::vector<const TaeCustomDictionary*> Customs() const;
  std::vector<TLoadedDictionary*> Loaded() const;
  // Brings Hunspell's run-time words up to the custom dictionaries' added
  // words; a word taken off the lists reopens that dictionary.
  void SyncCustomWords() const;
  // A full path for a custom dictionary named in the configuration, and back.
  std::string UserFile(const std::u16string& Name) const;
  std::u16string ConfigName(const std::string& FileName) const;
  std::unique_ptr<TLoadedDictionary> FMain;
  std::vector<std::unique_ptr<TLoadedDictionary>> FAdditional;
  std::vector<std::u16string> FAdditionalNames;
  std::shared_ptr<TaeCustomDictionary> FCustom;
  std::vector<std::shared_ptr<TaeCustomDictionary>> FAdditionalCustom;
  // Counts the changes of the set of custom dictionaries, so that each
  // Hunspell's run-time words can tell when they are out of date.
  uint32_t FCustomsChanged = 0;
  std::unique_ptr<TaeSpellLearning> FLearning;
  std::u16string FPreviousWord;
  int32_t FPreviousEnd = 0;
};

// Whether the character is punctuation (Unicode P* categories) or a soft hyphen.
bool IsSpellPunctuation(char16_t C);
// The word without leading and trailing punctuation.
std::u16string TrimSpellPunctuation(const std::u16string& Word);

}  // namespace zv
