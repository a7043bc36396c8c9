/*
 * Checks text word by word against Hunspell dictionaries and the user's own word lists, and
 * proposes replacements. NextSuspectWord cuts words out of a text source and passes them through
 * Ignored and CheckWord; Suggest merges auto-corrections, learned choices and Hunspell's
 * proposals. Custom dictionaries keep sorted lists in memory and rewrite their file at each
 * change. Their revision numbers, with the engine's FCustomsChanged counter, tell SyncCustomWords
 * when the words added to Hunspell are out of date, so it must run before Hunspell is asked.
 */
#include "HX.AdvEditSpellEngine.h"

#include <hunspell/hunspell.hxx>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "HX.IniFiles.h"
#include "HX.SysUtils.h"

namespace zv {

namespace {

constexpr const char* kSystemDictionaryFolder = "/usr/share/hunspell";

// A file that cannot be opened reads as no lines, so a list that was never saved starts out empty.
std::vector<std::u16string> ReadLines(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  std::vector<std::u16string> lines;
  if (!in) return lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A UTF-8 byte order mark can stand only before the first line; left in, it would become part
    // of the first word.
    if (lines.empty() && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
    lines.push_back(Utf8ToUtf16(line));
  }
  return lines;
}

// Written whole to a new file renamed over the old one: a crash or a full
// disk leaves the old list, never half of one.
void WriteLines(const std::string& fileName, const std::vector<std::u16string>& lines) {
  std::filesystem::path path(fileName);
  // A bare file name has no parent path, and create_directories must not be called with an empty
  // one.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::string bytes;
  for (const auto& line : lines) bytes += Utf16ToUtf8(line) + "\n";
  WriteFileAtomically(fileName, bytes);
}

bool IsApostrophe(char16_t c) { return c == u'\'' || c == u'\u2019'; }

// Combining marks count, so a letter with separate accents or vowel points stays in one word. The
// test sees one UTF-16 unit at a time, and a surrogate half is no word character. The 0 test
// matters to NextSuspectWord, which treats a 0 from the text source as a character that is not
// checked.
bool IsWordChar(char16_t c) {
  return c != 0 && (u_isalpha(c) || u_isdigit(c) || (U_GET_GC_MASK(c) & U_GC_M_MASK) != 0);
}

bool IsSpace(char16_t c) { return c != 0 && u_isUWhiteSpace(c); }

// Maps unit by unit with ICU's simple mapping, so the length stays the same and no locale rules
// apply.
std::u16string Lower(const std::u16string& w) {
  std::u16string out = w;
  for (auto& c : out) c = static_cast<char16_t>(u_tolower(c));
  return out;
}

// Internet and mail addresses: a scheme, "www." or an "@" with a dot after it.
bool IsInternetAddress(const std::u16string& token) {
  const std::u16string lower = Lower(token);
  if (lower.find(u"://") != std::u16string::npos || lower.rfind(u"www.", 0) == 0) return true;
  const size_t at = lower.find(u'@');
  return at != std::u16string::npos && at > 0 && lower.find(u'.', at) != std::u16string::npos;
}

// Hunspell takes and gives words in its dictionary's own encoding (the SET
// line of the .aff file): UTF-8 for most, an 8-bit character set for some.
// An encoding ICU does not know is taken as UTF-8.
struct TDictionaryConverter {
  // Null means UTF-8, which goes through the engine's own UTF conversions. Otherwise the converter
  // is owned here, hence no copying: two owners would close it twice.
  UConverter* conv = nullptr;
  explicit TDictionaryConverter(const Hunspell& h) {
    const std::string& encoding = h.get_dict_encoding();
    // ICU's name comparison ignores case and hyphens, so "utf8" is recognised too.
    if (encoding.empty() || ucnv_compareNames(encoding.c_str(), "UTF-8") == 0) return;
    UErrorCode err = U_ZERO_ERROR;
    conv = ucnv_open(encoding.c_str(), &err);
    if (U_FAILURE(err)) conv = nullptr;
  }
  ~TDictionaryConverter() {
    if (conv) ucnv_close(conv);
  }
  TDictionaryConverter(const TDictionaryConverter&) = delete;
  TDictionaryConverter& operator=(const TDictionaryConverter&) = delete;

  std::string Encode(const std::u16string& w) const {
    if (!conv) return Utf16ToUtf8(w);
    UErrorCode err = U_ZERO_ERROR;
    const auto* src = reinterpret_cast<const UChar*>(w.data());
    const auto n = static_cast<int32_t>(w.size());
    // With no buffer this call only measures the result. It reports a buffer overflow, so err is
    // reset before the real conversion; ICU functions do nothing when handed a failure code.
    const int32_t size = ucnv_fromUChars(conv, nullptr, 0, src, n, &err);
    std::string out(static_cast<size_t>(size), '\0');
    err = U_ZERO_ERROR;
    ucnv_fromUChars(conv, out.data(), size, src, n, &err);
    // The buffer has no room for a closing zero, which ICU reports as a warning and not as a
    // failure.
    return U_FAILURE(err) && err != U_STRING_NOT_TERMINATED_WARNING ? Utf16ToUtf8(w) : out;
  }
  std::u16string Decode(const std::string& b) const {
    if (!conv) return Utf8ToUtf16(b);
    UErrorCode err = U_ZERO_ERROR;
    const auto n = static_cast<int32_t>(b.size());
    // Measures first and converts second, as in Encode.
    const int32_t size = ucnv_toUChars(conv, nullptr, 0, b.data(), n, &err);
    std::u16string out(static_cast<size_t>(size), u'\0');
    err = U_ZERO_ERROR;
    ucnv_toUChars(conv, reinterpret_cast<UChar*>(out.data()), size, b.data(), n, &err);
    return U_FAILURE(err) && err != U_STRING_NOT_TERMINATED_WARNING ? Utf8ToUtf16(b) : out;
  }
};

}  // namespace

// The soft hyphen is named apart because Unicode classes it as a format character, outside the
// punctuation mask.
bool IsSpellPunctuation(char16_t C) { return C == u'\u00AD' || (U_GET_GC_MASK(C) & U_GC_P_MASK) != 0; }

// Strips both ends and leaves the inside alone: "(word)," gives s = 1 and e = 5, hence "word".
// Text of nothing but punctuation gives an empty string, since the second loop stops at s.
std::u16string TrimSpellPunctuation(const std::u16string& Word) {
  size_t s = 0, e = Word.size();
  while (s < e && IsSpellPunctuation(Word[s])) ++s;
  while (e > s && IsSpellPunctuation(Word[e - 1])) --e;
  return Word.substr(s, e - s);
}

// Custom dictionary.

namespace {

// Keeps the list sorted and free of equal values, which the binary searches below rely on. For
// pairs the whole pair is compared, so a caller must first make sure by FindPair that the word has
// no other correction.
template <typename T>
bool InsertSorted(std::vector<T>& List, T Value) {
  auto it = std::lower_bound(List.begin(), List.end(), Value);
  if (it != List.end() && *it == Value) return false;
  List.insert(it, std::move(Value));
  return true;
}

bool EraseSorted(std::vector<std::u16string>& List, const std::u16string& Value) {
  auto it = std::lower_bound(List.begin(), List.end(), Value);
  if (it == List.end() || *it != Value) return false;
  List.erase(it);
  return true;
}

bool HasSorted(const std::vector<std::u16string>& List, const std::u16string& Value) {
  return std::binary_search(List.begin(), List.end(), Value);
}

// Searches by the word alone, which works because pairs sort by their first member first. A
// template, so that it gives a const or a changeable iterator to suit the list.
template <typename Pairs>
auto FindPair(Pairs& List, const std::u16string& Word) {
  auto it = std::lower_bound(List.begin(), List.end(), Word,
                             [](const auto& p, const std::u16string& w) { return p.first < w; });
  return it != List.end() && it->first == Word ? it : List.end();
}

}  // namespace

// One entry a line: "#" opens a comment, "!word" excludes a word, "teh=the" is an auto-correction
// and a plain word is an added one. Entries may stand in any order, since each is inserted at its
// sorted place.
TaeCustomDictionary::TaeCustomDictionary(std::string FileName) : FFileName(std::move(FileName)) {
  for (const auto& line : ReadLines(FFileName)) {
    if (line.empty() || line[0] == u'#') continue;
    if (line[0] == u'!') {
      if (line.size() > 1) InsertSorted(FLists.Excluded, line.substr(1));
    } else if (size_t eq = line.find(u'='); eq != std::u16string::npos && eq > 0) {
      // The first correction of a word wins; a second pair would make FindPair's answer ambiguous.
      // The line is split at its first "=", so a correction may itself hold one: "a=b=c" turns "a"
      // into "b=c".
      if (FindPair(FLists.AutoCorrect, line.substr(0, eq)) == FLists.AutoCorrect.end())
        InsertSorted(FLists.AutoCorrect, TPair{line.substr(0, eq), line.substr(eq + 1)});
    } else {
      InsertSorted(FLists.Added, line);
    }
  }
}

bool TaeCustomDictionary::IsAdded(const std::u16string& Word) const { return HasSorted(FLists.Added, Word); }

bool TaeCustomDictionary::IsExcluded(const std::u16string& Word) const { return HasSorted(FLists.Excluded, Word); }

// Empty for a word without a correction.
std::u16string TaeCustomDictionary::AutoCorrection(const std::u16string& Word) const {
  auto it = FindPair(FLists.AutoCorrect, Word);
  return it == FLists.AutoCorrect.end() ? std::u16string() : it->second;
}

bool TaeCustomDictionary::Contains(const std::u16string& Word) const {
  // Looks for the pair and not for a correction text: a line "abc=" in the file makes a pair whose
  // correction is empty.
  return IsAdded(Word) || IsExcluded(Word) || FindPair(FLists.AutoCorrect, Word) != FLists.AutoCorrect.end();
}

// Refuses what would read back as something else: a leading "!" or "#" changes the kind of line,
// "=" makes a pair and a line end splits the entry.
bool TaeCustomDictionary::ValidWord(const std::u16string& Word) {
  if (Word.empty() || Word[0] == u'!' || Word[0] == u'#') return false;
  return Word.find_first_of(u"=\r\n", 0, 3) == std::u16string::npos && Word.find(u'\0') == std::u16string::npos;
}

// Unlike a word, a correction may hold "=" or start with "!" or "#", because it stands after the
// first "=" of its line.
bool TaeCustomDictionary::ValidCorrection(const std::u16string& Correction) {
  return !Correction.empty() && Correction.find_first_of(u"\r\n", 0, 2) == std::u16string::npos &&
         Correction.find(u'\0') == std::u16string::npos;
}

// Moves the word here from whichever other list holds it, so that one edit cannot leave it both
// accepted and rejected. False means that nothing changed and no file was written. Exclude and
// AddAutoCorrect follow the same pattern.
bool TaeCustomDictionary::Add(const std::u16string& Word) {
  if (!ValidWord(Word) || IsAdded(Word)) return false;
  return Change([&](TLists& l) {
    EraseSorted(l.Excluded, Word);
    if (auto it = FindPair(l.AutoCorrect, Word); it != l.AutoCorrect.end()) l.AutoCorrect.erase(it);
    return InsertSorted(l.Added, Word);
  });
}

bool TaeCustomDictionary::Exclude(const std::u16string& Word) {
  if (!ValidWord(Word) || IsExcluded(Word)) return false;
  return Change([&](TLists& l) {
    EraseSorted(l.Added, Word);
    if (auto it = FindPair(l.AutoCorrect, Word); it != l.AutoCorrect.end()) l.AutoCorrect.erase(it);
    return InsertSorted(l.Excluded, Word);
  });
}

bool TaeCustomDictionary::AddAutoCorrect(const std::u16string& Word, const std::u16string& Correction) {
  if (!ValidWord(Word) || !ValidCorrection(Correction) || AutoCorrection(Word) == Correction) return false;
  return Change([&](TLists& l) {
    EraseSorted(l.Added, Word);
    EraseSorted(l.Excluded, Word);
    if (auto it = FindPair(l.AutoCorrect, Word); it != l.AutoCorrect.end()) {
      // A word that has a correction gets the new one in place; inserting would leave two pairs
      // for it.
      it->second = Correction;
      return true;
    }
    return InsertSorted(l.AutoCorrect, TPair{Word, Correction});
  });
}

// Changes an existing pair and never creates one. Setting the correction it already has succeeds
// without a write.
bool TaeCustomDictionary::SetCorrection(const std::u16string& Word, const std::u16string& Correction) {
  const auto it = FindPair(FLists.AutoCorrect, Word);
  if (it == FLists.AutoCorrect.end() || !ValidCorrection(Correction)) return false;
  return it->second == Correction || AddAutoCorrect(Word, Correction);
}

bool TaeCustomDictionary::Remove(const std::u16string& Word) {
  // The lookup first spares copying the lists when there is nothing to remove.
  return IsAdded(Word) && Change([&](TLists& l) { return EraseSorted(l.Added, Word); });
}

bool TaeCustomDictionary::RemoveExcluded(const std::u16string& Word) {
  return IsExcluded(Word) && Change([&](TLists& l) { return EraseSorted(l.Excluded, Word); });
}

bool TaeCustomDictionary::RemoveAutoCorrect(const std::u16string& Word) {
  if (FindPair(FLists.AutoCorrect, Word) == FLists.AutoCorrect.end()) return false;
  return Change([&](TLists& l) {
    // Searched again in the copy: an iterator into FLists cannot be used on the lists that Change
    // hands over.
    l.AutoCorrect.erase(FindPair(l.AutoCorrect, Word));
    return true;
  });
}

// The single way to alter the lists after loading. Edit works on a copy, the copy is written to
// the file, and only then does it replace FLists, so memory and file agree when the write raises.
// The file is made anew from the lists, so comment lines read from it are not carried over.
bool TaeCustomDictionary::Change(const std::function<bool(TLists&)>& Edit) {
  TLists next = FLists;
  if (!Edit(next)) return false;
  std::vector<std::u16string> lines{u"# Zevarinthal custom dictionary"};
  for (const auto& w : next.Added) lines.push_back(w);
  for (const auto& w : next.Excluded) lines.push_back(u"!" + w);
  for (const auto& [w, c] : next.AutoCorrect) lines.push_back(w + u"=" + c);
  WriteLines(FFileName, lines);  // raises with the lists as they were
  FLists = std::move(next);
  // Lets SyncCustomWords notice the change; without it Hunspell would keep the old words.
  ++FRevision;
  return true;
}

// Learning.

TaeSpellLearning::TaeSpellLearning(std::string FileName) : FFileName(std::move(FileName)) {
  for (const auto& line : ReadLines(FFileName)) {
    const size_t t1 = line.find(u'\t');
    const size_t t2 = t1 == std::u16string::npos ? t1 : line.find(u'\t', t1 + 1);
    if (t2 == std::u16string::npos) continue;
    int32_t count = 0;
    // The limit is tested before each digit, so at most seven significant digits are taken and the
    // count cannot overflow: "12345678" reads as 1234567.
    for (size_t i = t2 + 1; i < line.size() && line[i] >= u'0' && line[i] <= u'9' && count < 1000000; ++i)
      count = count * 10 + (line[i] - u'0');
    if (count > 0) FChoices[line.substr(0, t1)][line.substr(t1 + 1, t2 - t1 - 1)] = count;
  }
}

// Adds one to the pair's count and writes out the full table each time, so a choice is on disk
// when this returns.
void TaeSpellLearning::Learn(const std::u16string& Misspelling, const std::u16string& Replacement) {
  if (Misspelling.empty() || Replacement.empty()) return;
  ++FChoices[Misspelling][Replacement];
  std::vector<std::u16string> lines;
  for (const auto& [word, choices] : FChoices)
    for (const auto& [replacement, count] : choices)
      lines.push_back(word + u"\t" + replacement + u"\t" + Utf8ToUtf16(std::to_string(count)));
  WriteLines(FFileName, lines);
}

std::vector<std::u16string> TaeSpellLearning::Replacements(const std::u16string& Misspelling) const {
  std::vector<std::pair<int32_t, std::u16string>> ranked;
  if (auto it = FChoices.find(Misspelling); it != FChoices.end())
    for (const auto& [replacement, count] : it->second) ranked.emplace_back(-count, replacement);
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::u16string> out;
  for (auto& r : ranked) out.push_back(std::move(r.second));
  return out;
}

// Engine.

struct TaeSpellEngine::TLoadedDictionary {
  std::u16string Name;
  // Kept so that SyncCustomWords can reopen the same files.
  std::string Aff, Dic;
  std::unique_ptr<Hunspell> H;
  // The custom words added to H at run time, and the custom dictionaries'
  // state they were taken from.
  std::set<std::u16string> RuntimeWords;
  // Empty in a newly loaded dictionary. A state to compare with has at least the FCustomsChanged
  // entry, so the first sync never takes a new dictionary for up to date.
  std::vector<uint32_t> SyncedState;
};

namespace {

constexpr const char16_t* kFoldersSection = u"DictionaryFolders";

// Empty parts are dropped: "a;;b;" gives "a" and "b", and an empty text gives an empty list.
std::vector<std::u16string> SplitList(const std::u16string& Text) {
  std::vector<std::u16string> out;
  size_t start = 0;
  while (start <= Text.size()) {
    size_t end = Text.find(u';', start);
    if (end == std::u16string::npos) end = Text.size();
    if (end > start) out.push_back(Text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

std::u16string JoinList(const std::vector<std::u16string>& List) {
  std::u16string out;
  for (const auto& item : List) out += (out.empty() ? u"" : u";") + item;
  return out;
}

// Two spellings of one existing file count as the same. When the files cannot be compared, as when
// neither exists, only identical names match.
bool SameFile(const std::string& A, const std::string& B) {
  if (A == B) return true;
  std::error_code ec;
  return std::filesystem::equivalent(A, B, ec);
}

}  // namespace

TaeSpellEngine::TaeSpellEngine() = default;

// Defined here, where TLoadedDictionary is complete; its unique_ptr members could not be destroyed
// without the full type.
TaeSpellEngine::~TaeSpellEngine() = default;

// A relative name is taken from the config file's folder, or without a config file from the first
// dictionary folder; with neither it stays relative. An absolute name is left as it is.
std::string TaeSpellEngine::UserFile(const std::u16string& Name) const {
  std::filesystem::path path(Utf16ToUtf8(Name));
  if (path.is_relative()) {
    if (!ConfigFileName.empty()) path = std::filesystem::path(ConfigFileName).parent_path() / path;
    else if (!DictionaryFolders.empty()) path = std::filesystem::path(DictionaryFolders[0]) / path;
  }
  return path.string();
}

// The counterpart of UserFile: with the config at /cfg/spell.ini, /cfg/my.dic is stored as
// "my.dic" and read back as /cfg/my.dic. A file in another folder keeps its name as given.
std::u16string TaeSpellEngine::ConfigName(const std::string& FileName) const {
  const std::filesystem::path path(FileName);
  if (!ConfigFileName.empty() && path.has_parent_path()) {
    std::error_code ec;
    if (std::filesystem::equivalent(path.parent_path(), std::filesystem::path(ConfigFileName).parent_path(), ec))
      return Utf8ToUtf16(path.filename().string());
  }
  return Utf8ToUtf16(FileName);
}

// The order matters. Folders come before dictionaries, since Load searches them; the language
// comes before the additional dictionaries and the active custom dictionary before the further
// ones, since each later step leaves out what the earlier one holds. Without a config file the
// current Language is still opened and both additional lists become empty.
void TaeSpellEngine::LoadConfig() {
  std::u16string custom;
  std::vector<std::u16string> languages, customs;
  if (!ConfigFileName.empty()) {
    ThxMemIniFile ini(ConfigFileName);
    const std::u16string options = ini.ReadString(u"Spelling", u"Options", u"");
    if (!options.empty()) {
      try {
        Options = static_cast<uint32_t>(std::stoul(Utf16ToUtf8(options)));
      } catch (const std::exception&) {
        // an unreadable value keeps the current options
      }
    }
    Language = ini.ReadString(u"Spelling", u"Language", Language);
    custom = ini.ReadString(u"Spelling", u"CustomDictionary", u"");
    languages = SplitList(ini.ReadString(u"Spelling", u"AdditionalDictionaries", u""));
    customs = SplitList(ini.ReadString(u"Spelling", u"AdditionalCustomDictionaries", u""));
    for (const auto& [key, folder] : ini.ReadSectionValues(kFoldersSection)) {
      const std::string f = Utf16ToUtf8(folder);
      // A folder missing now (a drive not plugged in) is kept and finds
      // nothing; one the configured folders hold already is not repeated.
      if (f.empty()) continue;
      // Asked anew for each folder, so that a folder listed twice in the section is caught as
      // well.
      const std::vector<std::string> known = SearchFolders();
      if (std::none_of(known.begin(), known.end(), [&](const std::string& k) { return SameFile(k, f); }))
        AddedDictionaryFolders.push_back(f);
    }
  }
  OpenDictionary(Language);
  SetAdditionalDictionaries(languages);
  // A config that names no custom dictionary leaves the current one in place.
  if (!custom.empty()) SetCustomDictionary(UserFile(custom));
  std::vector<std::string> files;
  for (const auto& name : customs) files.push_back(UserFile(name));
  SetAdditionalCustomDictionaries(files);
}

void TaeSpellEngine::SaveConfig() const {
  if (ConfigFileName.empty()) return;
  ThxMemIniFile ini(ConfigFileName);
  ini.WriteString(u"Spelling", u"Options", Utf8ToUtf16(std::to_string(Options)));
  ini.WriteString(u"Spelling", u"Language", Language);
  ini.WriteString(u"Spelling", u"CustomDictionary", FCustom ? ConfigName(FCustom->FileName()) : u"");
  // Names whose dictionary was not found are saved too, so they are tried again at the next load.
  ini.WriteString(u"Spelling", u"AdditionalDictionaries", JoinList(FAdditionalNames));
  std::vector<std::u16string> customs;
  for (const auto& c : FAdditionalCustom) customs.push_back(ConfigName(c->FileName()));
  ini.WriteString(u"Spelling", u"AdditionalCustomDictionaries", JoinList(customs));
  // Cleared first: after going from three folders to two, the old Folder3 would otherwise survive.
  ini.EraseSection(kFoldersSection);
  for (size_t i = 0; i < AddedDictionaryFolders.size(); ++i)
    ini.WriteString(kFoldersSection, u"Folder" + Utf8ToUtf16(std::to_string(i + 1)),
                    Utf8ToUtf16(AddedDictionaryFolders[i]));
  ini.UpdateFile();
}

// The order is the precedence: Load takes the first folder that has the dictionary, so configured
// and added folders come ahead of the system's.
std::vector<std::string> TaeSpellEngine::SearchFolders() const {
  std::vector<std::string> folders = DictionaryFolders;
  folders.insert(folders.end(), AddedDictionaryFolders.begin(), AddedDictionaryFolders.end());
  folders.push_back(kSystemDictionaryFolder);
  return folders;
}

std::unique_ptr<TaeSpellEngine::TLoadedDictionary> TaeSpellEngine::Load(const std::u16string& Name) const {
  const std::string name = Utf16ToUtf8(Name);
  // The name must be a plain file name. Joining an absolute path would replace the folder
  // altogether, and ".." would lead out of it.
  if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") return nullptr;
  for (const auto& folder : SearchFolders()) {
    const std::filesystem::path base = std::filesystem::path(folder) / name;
    // The endings are appended and not set as extensions, which would cut a name that has a dot in
    // it.
    const std::string aff = base.string() + ".aff", dic = base.string() + ".dic";
    std::error_code ec;
    // Both files are needed; a folder with just one of them is passed over and the search goes on.
    if (std::filesystem::is_regular_file(aff, ec) && std::filesystem::is_regular_file(dic, ec)) {
      auto loaded = std::make_unique<TLoadedDictionary>();
      loaded->Name = Name;
      loaded->Aff = aff;
      loaded->Dic = dic;
      loaded->H = std::make_unique<Hunspell>(aff.c_str(), dic.c_str());
      return loaded;
    }
  }
  return nullptr;
}

// The former main dictionary is gone even when the new one is not found. Language then keeps its
// old value, and HasDictionary tells the difference.
bool TaeSpellEngine::OpenDictionary(const std::u16string& Name) {
  FMain = Load(Name);
  if (!FMain) return false;
  Language = Name;
  // The language is not checked twice.
  for (size_t i = 0; i < FAdditionalNames.size(); ++i)
    if (FAdditionalNames[i] == Name) {
      // FAdditionalNames and FAdditional match by index, so both lose the same entry.
      FAdditionalNames.erase(FAdditionalNames.begin() + static_cast<std::ptrdiff_t>(i));
      FAdditional.erase(FAdditional.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  return true;
}

bool TaeSpellEngine::HasDictionary() const { return FMain != nullptr; }

// A dictionary that cannot be found keeps its name with a null entry, which keeps the two lists in
// step; a later call tries to load it again. The language itself, empty names and repeats are left
// out.
void TaeSpellEngine::SetAdditionalDictionaries(const std::vector<std::u16string>& Names) {
  std::vector<std::u16string> names;
  std::vector<std::unique_ptr<TLoadedDictionary>> loaded;
  for (const auto& name : Names) {
    if (name.empty() || name == Language || std::find(names.begin(), names.end(), name) != names.end()) continue;
    // A dictionary already open stays open.
    auto kept = std::find(FAdditionalNames.begin(), FAdditionalNames.end(), name);
    names.push_back(name);
    if (kept != FAdditionalNames.end() && FAdditional[static_cast<size_t>(kept - FAdditionalNames.begin())])
      loaded.push_back(std::move(FAdditional[static_cast<size_t>(kept - FAdditionalNames.begin())]));
    else
      loaded.push_back(Load(name));
  }
  FAdditionalNames = std::move(names);
  FAdditional = std::move(loaded);
}

// Gives the object already open for a file. Two objects on one file would each write their own
// lists and undo the other's changes.
std::shared_ptr<TaeCustomDictionary> TaeSpellEngine::FindCustomDictionary(const std::string& FileName) const {
  if (FileName.empty()) return nullptr;
  if (FCustom && SameFile(FCustom->FileName(), FileName)) return FCustom;
  for (const auto& c : FAdditionalCustom)
    if (SameFile(c->FileName(), FileName)) return c;
  return nullptr;
}

// An empty name leaves no active dictionary. A file open as a further dictionary is moved over
// with its object.
void TaeSpellEngine::SetCustomDictionary(const std::string& FileName) {
  std::shared_ptr<TaeCustomDictionary> next = FindCustomDictionary(FileName);
  if (!next && !FileName.empty()) next = std::make_shared<TaeCustomDictionary>(FileName);
  if (next == FCustom) return;
  FCustom = std::move(next);
  // The active dictionary is not a further one as well.
  if (FCustom)
    FAdditionalCustom.erase(std::remove(FAdditionalCustom.begin(), FAdditionalCustom.end(), FCustom),
                            FAdditionalCustom.end());
  ++FCustomsChanged;
}

void TaeSpellEngine::SetAdditionalCustomDictionaries(const std::vector<std::string>& FileNames) {
  std::vector<std::shared_ptr<TaeCustomDictionary>> next;
  for (const auto& file : FileNames) {
    if (file.empty() || (FCustom && SameFile(FCustom->FileName(), file))) continue;
    if (std::any_of(next.begin(), next.end(), [&](const auto& c) { return SameFile(c->FileName(), file); }))
      continue;
    std::shared_ptr<TaeCustomDictionary> c = FindCustomDictionary(file);
    // Reuses an open object, so its lists and revision carry on.
    next.push_back(c ? c : std::make_shared<TaeCustomDictionary>(file));
  }
  FAdditionalCustom = std::move(next);
  ++FCustomsChanged;
}

void TaeSpellEngine::SetLearningFile(const std::string& FileName) {
  FLearning = FileName.empty() ? nullptr : std::make_unique<TaeSpellLearning>(FileName);
}

// The active dictionary comes first, so its corrections lead in Suggest. The pointers hold only
// while the engine's lists stay unchanged.
std::vector<const TaeCustomDictionary*> TaeSpellEngine::Customs() const {
  std::vector<const TaeCustomDictionary*> out;
  if (FCustom) out.push_back(FCustom.get());
  for (const auto& c : FAdditionalCustom) out.push_back(c.get());
  return out;
}

std::vector<TaeSpellEngine::TLoadedDictionary*> TaeSpellEngine::Loaded() const {
  std::vector<TLoadedDictionary*> out;
  if (FMain) out.push_back(FMain.get());
  // Skips the null entries of dictionaries that were not found.
  for (const auto& d : FAdditional)
    if (d) out.push_back(d.get());
  return out;
}

// Brings each Hunspell object in line with the custom dictionaries' added words. The state
// compared is FCustomsChanged followed by each revision, such as {2, 5, 1} for two dictionaries,
// so both a swapped dictionary and an edited list show up. When nothing changed, this costs one
// comparison per dictionary.
void TaeSpellEngine::SyncCustomWords() const {
  const std::vector<const TaeCustomDictionary*> customs = Customs();
  std::vector<uint32_t> state{FCustomsChanged};
  for (const auto* c : customs) state.push_back(c->Revision());
  std::set<std::u16string> words;
  bool wordsRead = false;
  for (TLoadedDictionary* d : Loaded()) {
    if (d->SyncedState == state) continue;
    if (!wordsRead) {
      for (const auto* c : customs) words.insert(c->AddedWords().begin(), c->AddedWords().end());
      wordsRead = true;
    }
    // Hunspell cannot take a run-time word back without forbidding it: a
    // word gone from the lists reopens the dictionary.
    const bool dropped = std::any_of(d->RuntimeWords.begin(), d->RuntimeWords.end(),
                                     [&](const std::u16string& w) { return words.count(w) == 0; });
    if (dropped) {
      d->H = std::make_unique<Hunspell>(d->Aff.c_str(), d->Dic.c_str());
      d->RuntimeWords.clear();
    }
    // Made after a possible reopening, because it takes its encoding from the current Hunspell
    // object.
    const TDictionaryConverter converter(*d->H);
    for (const std::u16string& w : words)
      if (d->RuntimeWords.insert(w).second) d->H->add(converter.Encode(w));
    d->SyncedState = state;
  }
}

// The custom lists decide first, and a rejection in one of them beats an acceptance in another.
// With no dictionary loaded, words that are not rejected pass, so the text is not flagged
// throughout.
bool TaeSpellEngine::CheckWord(const std::u16string& Word) const {
  const std::vector<const TaeCustomDictionary*> customs = Customs();
  for (const auto* c : customs)
    if (c->IsExcluded(Word) || !c->AutoCorrection(Word).empty()) return false;
  for (const auto* c : customs)
    if (c->IsAdded(Word)) return true;
  const std::vector<TLoadedDictionary*> loaded = Loaded();
  if (loaded.empty()) return true;
  // Exact matches were accepted above; Hunspell needs the added words for their other forms, such
  // as "Zorb" at a sentence start when "zorb" was added.
  SyncCustomWords();
  std::u16string w = Word;
  // Both apostrophes get the same answer from Hunspell.
  std::replace(w.begin(), w.end(), u'\u2019', u'\'');
  return std::any_of(loaded.begin(), loaded.end(), [&](const TLoadedDictionary* d) {
    // One dictionary that knows the word is enough. Each gets the word in its own encoding.
    return d->H->spell(TDictionaryConverter(*d->H).Encode(w));
  });
}

// Best guesses first: fixed corrections, then learned choices, then Hunspell's own. The add step
// keeps the first of equal proposals and drops those that a custom dictionary excludes.
std::vector<std::u16string> TaeSpellEngine::Suggest(const std::u16string& Word) const {
  const std::vector<const TaeCustomDictionary*> customs = Customs();
  std::vector<std::u16string> out;
  auto add = [&](const std::u16string& s) {
    if (s.empty() || std::find(out.begin(), out.end(), s) != out.end()) return;
    if (std::any_of(customs.begin(), customs.end(), [&](const auto* c) { return c->IsExcluded(s); })) return;
    out.push_back(s);
  };
  for (const auto* c : customs) add(c->AutoCorrection(Word));
  if (FLearning)
    for (const auto& s : FLearning->Replacements(Word)) add(s);
  SyncCustomWords();
  for (const TLoadedDictionary* d : Loaded()) {
    const TDictionaryConverter converter(*d->H);
    for (const auto& s : d->H->suggest(converter.Encode(Word))) add(converter.Decode(s));
  }
  return out;
}

// Option-driven exceptions: with soNumbers "4th" is passed over, with soUpcase "NATO".
bool TaeSpellEngine::Ignored(const std::u16string& Word) const {
  bool digit = false, letter = false, lower = false;
  for (char16_t c : Word) {
    if (u_isdigit(c)) digit = true;
    if (u_isalpha(c)) {
      letter = true;
      if (u_islower(c)) lower = true;
    }
  }
  if (!letter) return true;  // numbers are never misspelled
  if (digit && (Options & soNumbers)) return true;
  if (!lower && (Options & soUpcase)) return true;
  return false;
}

// Positions are 1-based, and Pos is left after the returned word, so calling again with it goes on
// from there. At the end the result is empty and Position is 0. FPreviousWord outlives the call,
// so a repeated pair is found even when its first word was itself returned.
std::u16string TaeSpellEngine::NextSuspectWord(const TaeSpellTextSource& Source, int32_t& Pos, int32_t& Position) {
  const int32_t length = Source.Length();
  if (Pos < 1) Pos = 1;
  // The end of the last space-delimited token found not to be an address: the words
  // inside it are not tested again, which would be quadratic in a long token.
  int32_t plainTokenEnd = 0;
  while (Pos <= length) {
    const char16_t c = Source.GetChar(Pos);
    if (!IsWordChar(c)) {
      // White space leaves the pair intact: "the the" is a repeat, "the, the" is not.
      if (!IsSpace(c)) FPreviousWord.clear();  // punctuation or an unchecked character parts the pair
      ++Pos;
      continue;
    }
    // Internet and mail addresses are skipped whole.
    if ((Options & soInternet) && Pos >= plainTokenEnd) {
      int32_t s = Pos, e = Pos;
      while (s > 1 && Source.GetChar(s - 1) != 0 && !IsSpace(Source.GetChar(s - 1))) --s;
      while (e <= length && Source.GetChar(e) != 0 && !IsSpace(Source.GetChar(e))) ++e;
      std::u16string token;
      for (int32_t i = s; i < e; ++i) token += Source.GetChar(i);
      if (IsInternetAddress(token)) {
        FPreviousWord.clear();
        Pos = e;
        continue;
      }
      plainTokenEnd = e;
    }
    const int32_t start = Pos;
    std::u16string word;
    while (Pos <= length) {
      const char16_t w = Source.GetChar(Pos);
      // An apostrophe belongs to the word only with a word character after it: "don't" stays
      // whole, while "dogs'" ends at the s.
      if (IsWordChar(w) || (IsApostrophe(w) && Pos < length && IsWordChar(Source.GetChar(Pos + 1)))) {
        word += w;
        ++Pos;
      } else {
        break;
      }
    }
    const std::u16string lower = Lower(word);
    const bool repeated = (Options & soRepeated) && !FPreviousWord.empty() && lower == FPreviousWord;
    // Kept in lower case, so "The the" is a repeat. It is set before the return below, so a
    // reported word also counts as the previous one.
    FPreviousWord = lower;
    if (repeated || (!Ignored(word) && !CheckWord(word))) {
      Position = start;
      return word;
    }
  }
  Position = 0;
  return {};
}

}  // namespace zv
