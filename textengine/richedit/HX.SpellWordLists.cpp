/*
 * Keeps three word lists in memory in step with one text file. The constructor parses the file
 * line by line, and each accepted edit changes a list first and then goes through Commit, which
 * rewrites the whole file. Each edit passes Commit a function that reverses it, so a failed write
 * restores the list before the exception leaves.
 */
#include "HX.SpellWordLists.h"

#include <algorithm>
#include <fstream>

#include "HX.IniFiles.h"
#include "HX.SysUtils.h"

namespace zv {

namespace {

// Returns false for a value already present. The list must already be sorted, since the binary
// search finds both the duplicate and the place for insertion.
template <typename T>
bool InsertSorted(std::vector<T>& List, T Value) {
  auto it = std::lower_bound(List.begin(), List.end(), Value);
  if (it != List.end() && *it == Value) return false;
  List.insert(it, std::move(Value));
  return true;
}

bool EraseValue(std::vector<std::u16string>& List, const std::u16string& Value) {
  auto it = std::find(List.begin(), List.end(), Value);
  if (it == List.end()) return false;
  List.erase(it);
  return true;
}

std::vector<TaeSpellWordLists::TPair>::iterator FindPair(std::vector<TaeSpellWordLists::TPair>& List,
                                                         const std::u16string& Word) {
  return std::find_if(List.begin(), List.end(), [&](const auto& p) { return p.first == Word; });
}

}  // namespace

TaeSpellWordLists::TaeSpellWordLists(std::string FileName) : FFileName(std::move(FileName)) {
  std::ifstream in(FFileName, std::ios::binary);
  bool first = true;
  for (std::string bytes; std::getline(in, bytes); first = false) {
    // Files with Windows line ends lose the carriage return here, and a UTF-8 byte order mark is
    // dropped from the first line; otherwise either would become part of a word.
    if (!bytes.empty() && bytes.back() == '\r') bytes.pop_back();
    if (first && bytes.rfind("\xEF\xBB\xBF", 0) == 0) bytes.erase(0, 3);
    const std::u16string line = Utf8ToUtf16(bytes);
    if (line.empty() || line[0] == u'#') continue;
    if (line[0] == u'!') {
      // A lone "!" excludes nothing and is skipped.
      if (line.size() > 1) InsertSorted(FExcluded, line.substr(1));
    } else if (size_t eq = line.find(u'='); eq != std::u16string::npos && eq > 0) {
      // The first "=" splits the line, so "a=b=c" maps "a" to "b=c". When a word has several pairs
      // in the file, the first one counts.
      if (FindPair(FAutoCorrect, line.substr(0, eq)) == FAutoCorrect.end())
        InsertSorted(FAutoCorrect, TPair{line.substr(0, eq), line.substr(eq + 1)});
    } else {
      InsertSorted(FAdded, line);
    }
  }
}

bool TaeSpellWordLists::ValidWord(const std::u16string& Word) {
  if (Word.empty() || Word[0] == u'!' || Word[0] == u'#') return false;
  // The null character needs its own search because the set above is given as exactly three
  // characters.
  return Word.find_first_of(u"=\r\n", 0, 3) == std::u16string::npos && Word.find(u'\0') == std::u16string::npos;
}

bool TaeSpellWordLists::Contains(const std::u16string& Word) const {
  return std::find(FAdded.begin(), FAdded.end(), Word) != FAdded.end() ||
         std::find(FExcluded.begin(), FExcluded.end(), Word) != FExcluded.end() ||
         std::any_of(FAutoCorrect.begin(), FAutoCorrect.end(), [&](const TPair& p) { return p.first == Word; });
}

bool TaeSpellWordLists::AddWord(const std::u16string& Word) {
  if (!ValidWord(Word) || Contains(Word)) return false;
  InsertSorted(FAdded, Word);
  Commit([&] { EraseValue(FAdded, Word); });
  return true;
}

bool TaeSpellWordLists::AddExcluded(const std::u16string& Word) {
  if (!ValidWord(Word) || Contains(Word)) return false;
  InsertSorted(FExcluded, Word);
  Commit([&] { EraseValue(FExcluded, Word); });
  return true;
}

// The correction may hold an "=", unlike the word, because reading splits at the first one; line
// breaks are refused since they would start a new entry.
bool TaeSpellWordLists::AddAutoCorrect(const std::u16string& Word, const std::u16string& Correction) {
  if (!ValidWord(Word) || Contains(Word) || Correction.empty() ||
      Correction.find_first_of(u"\r\n", 0, 2) != std::u16string::npos)
    return false;
  InsertSorted(FAutoCorrect, TPair{Word, Correction});
  Commit([&] { FAutoCorrect.erase(FindPair(FAutoCorrect, Word)); });
  return true;
}

bool TaeSpellWordLists::SetCorrection(const std::u16string& Word, const std::u16string& Correction) {
  auto it = FindPair(FAutoCorrect, Word);
  if (it == FAutoCorrect.end() || Correction.empty() ||
      Correction.find_first_of(u"\r\n", 0, 2) != std::u16string::npos)
    return false;
  // An unchanged correction counts as success without writing the file or running OnChanged.
  if (it->second == Correction) return true;
  const std::u16string old = it->second;
  // The pair keeps its place in the sorted list, as pairs are ordered by their word first and a
  // word has one pair.
  it->second = Correction;
  Commit([&] { FindPair(FAutoCorrect, Word)->second = old; });
  return true;
}

bool TaeSpellWordLists::RemoveWord(const std::u16string& Word) {
  if (!EraseValue(FAdded, Word)) return false;
  Commit([&] { InsertSorted(FAdded, Word); });
  return true;
}

bool TaeSpellWordLists::RemoveExcluded(const std::u16string& Word) {
  if (!EraseValue(FExcluded, Word)) return false;
  Commit([&] { InsertSorted(FExcluded, Word); });
  return true;
}

bool TaeSpellWordLists::RemoveAutoCorrect(const std::u16string& Word) {
  auto it = FindPair(FAutoCorrect, Word);
  if (it == FAutoCorrect.end()) return false;
  // Copied before the erase, which ends the iterator's validity; the undo function needs the
  // pair's old contents.
  const TPair old = *it;
  FAutoCorrect.erase(it);
  Commit([&] { InsertSorted(FAutoCorrect, old); });
  return true;
}

void TaeSpellWordLists::Commit(const std::function<void()>& Undo) {
  std::string bytes = "# Zevarinthal custom dictionary\n";
  for (const auto& w : FAdded) bytes += Utf16ToUtf8(w) + "\n";
  for (const auto& w : FExcluded) bytes += "!" + Utf16ToUtf8(w) + "\n";
  for (const auto& [w, c] : FAutoCorrect) bytes += Utf16ToUtf8(w) + "=" + Utf16ToUtf8(c) + "\n";
  try {
    WriteFileAtomically(FFileName, bytes);
  } catch (...) {
    Undo();
    throw;
  }
  // Runs after the write succeeded and outside the try block, so an exception from the handler
  // does not undo lists that are already on disk.
  if (OnChanged) OnChanged();
}

}  // namespace zv
