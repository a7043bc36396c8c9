// The three word lists of one custom dictionary file, as the spelling
// options dialog edits them: added words (always accepted), auto-correct
// pairs and excluded words (always suspect). The file's form is the spell
// engine's custom dictionary (one entry a line: "word", "!word",
// "wrong=right", "#" comments).
//
// Guarantees: every accepted change is written at once, whole, to a new
// file renamed over the old one, so that a crash or a full disk leaves the
// old lists or the new, never half of them; a failed write raises and
// leaves the lists as they were. A word is in at most one of the three
// lists; words holding a line break, or an "=" or a leading "!" or "#"
// that the file could not hold, are refused. After each change OnChanged
// runs (the connector reloads the engine's copy of the same file with it).
// Main thread only.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace zv {

class TaeSpellWordLists {
 public:
  using TPair = std::pair<std::u16string, std::u16string>;
  // Reads the file; a missing file is three empty lists.
  explicit TaeSpellWordLists(std::string FileName);

  const std::string& FileName() const { return FFileName; }
  // Sorted, as the file keeps them.
  const std::vector<std::u16string>& Added() const { return FAdded; }
  const std::vector<TPair>& AutoCorrect() const { return FAutoCorrect; }
  const std::vector<std::u16string>& Excluded() const { return FExcluded; }
  size_t EntryCount() const { return FAdded.size() + FAutoCorrect.size() + FExcluded.size(); }
  // Whether the word is in any of the three lists (an auto-correct pair by its word).
  bool Contains(const std::u16string& Word) const;

  // False when the word is refused or already listed.
  bool AddWord(const std::u16string& Word);
  bool AddExcluded(const std::u16string& Word);
  bool AddAutoCorrect(const std::u16string& Word, const std::u16string& Correction);
  // Replaces the correction of a listed pair; false when the word has none.
  bool SetCorrection(const std::u16string& Word, const std::u16string& Correction);
  bool RemoveWord(const std::u16string& Word);
  bool RemoveExcluded(const std::u16string& Word);
  bool RemoveAutoCorrect(const std::u16string& Word);

  static bool ValidWord(const std::u16string& Word);

  std::function<void()> OnChanged;

 private:
  // Writes the lists; on failure puts Undo back and raises.
  void Commit(const std::function<void()>& Undo);
  std::string FFileName;
  std::vector<std::u16string> FAdded;
  std::vector<TPair> FAutoCorrect;
  std::vector<std::u16string> FExcluded;
};

}  // namespace zv
