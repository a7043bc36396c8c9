#include "HX.AdvEditSpellEngine.h"

#include <hunspell/hunspell.hxx>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "HX.IniFiles.h"
#include "HX.SysUtils.h"

namespace zv {

namespace {

constexpr const char* kSystemDictionaryFolder = "/usr/share/hunspell";

std::vector<std::u16string> ReadLines(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  std::vector<std::u16string> lines;
  if (!in) return lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (lines.empty() && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
    lines.push_back(Utf8ToUtf16(line));
  }
  return lines;
}

// Written whole to a new file renamed over the old one: a crash or a full
// disk leaves the old list, never half of one.
void WriteLines(const std::string& fileName, const std::vector<std::u16string>& lines) {
  std::filesystem::path path(fileName);
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::string bytes;
  for (const auto& line : lines) bytes += Utf16ToUtf8(line) + "\n";
  WriteFileAtomically(fileName, bytes);
}

bool IsApostrophe(char16_t c) { return c == u'\'' || c == u'\u2019'; }

bool IsWordChar(char16_t c) {
  return c != 0 && (u_isalpha(c) || u_isdigit(c) || (U_GET_GC_MASK(c) & U_GC_M_MASK) != 0);
}

bool IsSpace(char16_t c) { return c != 0 && u_isUWhiteSpace(c); }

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
  UConverter* conv = nullptr;
  explicit TDictionaryConverter(const Hunspell& h) {
    const std::string& encoding = h.get_dict_encoding();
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
    const int32_t size = ucnv_fromUChars(conv, nullptr, 0, src, n, &err);
    std::string out(static_cast<size_t>(size), '\0');
    err = U_ZERO_ERROR;
    ucnv_fromUChars(conv, out.data(), size, src, n, &err);
    return U_FAILURE(err) && err != U_STRING_NOT_TERMINATED_WARNING ? Utf16ToUtf8(w) : out;
  }
  std::u16string Decode(const std::string& b) const {
    if (!conv) return Utf8ToUtf16(b);
    UErrorCode err = U_ZERO_ERROR;
    const auto n = static_cast<int32_t>(b.size());
    const int32_t size = ucnv_toUChars(conv, nullptr, 0, b.data(), n, &err);
    std::u16string out(static_cast<size_t>(size), u'\0');
    err = U_ZERO_ERROR;
    ucnv_toUChars(conv, reinterpret_cast<UChar*>(out.data()), size, b.data(), n, &err);
    return U_FAILURE(err) && err != U_STRING_NOT_TERMINATED_WARNING ? Utf8ToUtf16(b) : out;
  }
};

}  // namespace

bool IsSpellPunctuation(char16_t C) { return C == u'\u00AD' || (U_GET_GC_MASK(C) & U_GC_P_MASK) != 0; }

std::u16string TrimSpellPunctuation(const std::u16string& Word) {
  size_t s = 0, e = Word.size();
  while (s < e && IsSpellPunctuation(Word[s])) ++s;
  while (e > s && IsSpellPunctuation(Word[e - 1])) --e;
  return Word.substr(s, e - s);
}

// Custom dictionary.

TaeCustomDictionary::TaeCustomDictionary(std::string FileName) : FFileName(std::move(FileName)) {
  for (const auto& line : ReadLines(FFileName)) {
    if (line.empty() || line[0] == u'#') continue;
    if (line[0] == u'!') {
      if (line.size() > 1) FExcluded.insert(line.substr(1));
    } else if (size_t eq = line.find(u'='); eq != std::u16string::npos && eq > 0) {
      FAutoCorrect[line.substr(0, eq)] = line.substr(eq + 1);
    } else {
      FAdded.insert(line);
    }
  }
}

std::u16string TaeCustomDictionary::AutoCorrection(const std::u16string& Word) const {
  auto it = FAutoCorrect.find(Word);
  return it == FAutoCorrect.end() ? std::u16string() : it->second;
}

void TaeCustomDictionary::Add(const std::u16string& Word) {
  if (Word.empty()) return;
  ++FRevision;
  FExcluded.erase(Word);
  FAdded.insert(Word);
  Save();
}

void TaeCustomDictionary::Remove(const std::u16string& Word) {
  if (!FAdded.erase(Word)) return;
  ++FRevision;
  Save();
}

void TaeCustomDictionary::Exclude(const std::u16string& Word) {
  if (Word.empty()) return;
  ++FRevision;
  FAdded.erase(Word);
  FExcluded.insert(Word);
  Save();
}

void TaeCustomDictionary::AddAutoCorrect(const std::u16string& Word, const std::u16string& Correction) {
  if (Word.empty()) return;
  FAutoCorrect[Word] = Correction;
  Save();
}

void TaeCustomDictionary::Save() const {
  std::vector<std::u16string> lines{u"# Zevarinthal custom dictionary"};
  for (const auto& w : FAdded) lines.push_back(w);
  for (const auto& w : FExcluded) lines.push_back(u"!" + w);
  for (const auto& [w, c] : FAutoCorrect) lines.push_back(w + u"=" + c);
  WriteLines(FFileName, lines);
}

// Learning.

TaeSpellLearning::TaeSpellLearning(std::string FileName) : FFileName(std::move(FileName)) {
  for (const auto& line : ReadLines(FFileName)) {
    const size_t t1 = line.find(u'\t');
    const size_t t2 = t1 == std::u16string::npos ? t1 : line.find(u'\t', t1 + 1);
    if (t2 == std::u16string::npos) continue;
    int32_t count = 0;
    for (size_t i = t2 + 1; i < line.size() && line[i] >= u'0' && line[i] <= u'9' && count < 1000000; ++i)
      count = count * 10 + (line[i] - u'0');
    if (count > 0) FChoices[line.substr(0, t1)][line.substr(t1 + 1, t2 - t1 - 1)] = count;
  }
}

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

TaeSpellEngine::TaeSpellEngine() = default;

TaeSpellEngine::~TaeSpellEngine() { delete FHunspell; }

void TaeSpellEngine::LoadConfig() {
  std::u16string custom;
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
  }
  OpenDictionary(Language);
  if (!custom.empty()) {
    std::filesystem::path path(Utf16ToUtf8(custom));
    if (path.is_relative() && !DictionaryFolders.empty()) path = std::filesystem::path(DictionaryFolders[0]) / path;
    SetCustomDictionary(path.string());
  }
}

void TaeSpellEngine::SaveConfig() const {
  if (ConfigFileName.empty()) return;
  ThxMemIniFile ini(ConfigFileName);
  ini.WriteString(u"Spelling", u"Options", Utf8ToUtf16(std::to_string(Options)));
  ini.WriteString(u"Spelling", u"Language", Language);
  ini.WriteString(u"Spelling", u"CustomDictionary", FCustom ? Utf8ToUtf16(FCustom->FileName()) : u"");
  ini.UpdateFile();
}

bool TaeSpellEngine::OpenDictionary(const std::u16string& Name) {
  delete FHunspell;
  FHunspell = nullptr;
  const std::string name = Utf16ToUtf8(Name);
  if (name.empty() || name.find('/') != std::string::npos) return false;
  std::vector<std::string> folders = DictionaryFolders;
  folders.push_back(kSystemDictionaryFolder);
  for (const auto& folder : folders) {
    const std::filesystem::path base = std::filesystem::path(folder) / name;
    const std::string aff = base.string() + ".aff", dic = base.string() + ".dic";
    std::error_code ec;
    if (std::filesystem::is_regular_file(aff, ec) && std::filesystem::is_regular_file(dic, ec)) {
      FHunspell = new Hunspell(aff.c_str(), dic.c_str());
      FAffFile = aff;
      FDicFile = dic;
      FHunspellCustomWords.clear();
      FSyncedCustom = nullptr;
      Language = Name;
      return true;
    }
  }
  return false;
}

void TaeSpellEngine::SetCustomDictionary(const std::string& FileName) {
  FCustom = FileName.empty() ? nullptr : std::make_unique<TaeCustomDictionary>(FileName);
}

void TaeSpellEngine::SetLearningFile(const std::string& FileName) {
  FLearning = FileName.empty() ? nullptr : std::make_unique<TaeSpellLearning>(FileName);
}

void TaeSpellEngine::SyncCustomWords() const {
  if (!FHunspell) return;
  if (FSyncedCustom == FCustom.get() && (!FCustom || FSyncedRevision == FCustom->Revision())) return;
  static const std::set<std::u16string> kNone;
  const std::set<std::u16string>& words = FCustom ? FCustom->AddedWords() : kNone;
  // Hunspell cannot take a run-time word back without forbidding it: a
  // word gone from the list reopens the dictionary.
  const bool dropped = std::any_of(FHunspellCustomWords.begin(), FHunspellCustomWords.end(),
                                   [&](const std::u16string& w) { return words.count(w) == 0; });
  if (dropped) {
    delete FHunspell;
    FHunspell = new Hunspell(FAffFile.c_str(), FDicFile.c_str());
    FHunspellCustomWords.clear();
  }
  const TDictionaryConverter converter(*FHunspell);
  for (const std::u16string& w : words)
    if (FHunspellCustomWords.insert(w).second) FHunspell->add(converter.Encode(w));
  FSyncedCustom = FCustom.get();
  FSyncedRevision = FCustom ? FCustom->Revision() : 0;
}

bool TaeSpellEngine::CheckWord(const std::u16string& Word) const {
  if (FCustom) {
    if (FCustom->IsExcluded(Word) || !FCustom->AutoCorrection(Word).empty()) return false;
    if (FCustom->IsAdded(Word)) return true;
  }
  if (!FHunspell) return true;
  SyncCustomWords();
  std::u16string w = Word;
  std::replace(w.begin(), w.end(), u'\u2019', u'\'');
  return FHunspell->spell(TDictionaryConverter(*FHunspell).Encode(w));
}

std::vector<std::u16string> TaeSpellEngine::Suggest(const std::u16string& Word) const {
  std::vector<std::u16string> out;
  auto add = [&](const std::u16string& s) {
    if (!s.empty() && std::find(out.begin(), out.end(), s) == out.end()) out.push_back(s);
  };
  if (FCustom) add(FCustom->AutoCorrection(Word));
  if (FLearning)
    for (const auto& s : FLearning->Replacements(Word)) add(s);
  if (FHunspell) {
    SyncCustomWords();
    const TDictionaryConverter converter(*FHunspell);
    for (const auto& s : FHunspell->suggest(converter.Encode(Word))) {
      std::u16string u = converter.Decode(s);
      if (!FCustom || !FCustom->IsExcluded(u)) add(u);
    }
  }
  return out;
}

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

std::u16string TaeSpellEngine::NextSuspectWord(const TaeSpellTextSource& Source, int32_t& Pos, int32_t& Position) {
  const int32_t length = Source.Length();
  if (Pos < 1) Pos = 1;
  // The end of the last space-delimited token found not to be an address: the words
  // inside it are not tested again, which would be quadratic in a long token.
  int32_t plainTokenEnd = 0;
  while (Pos <= length) {
    const char16_t c = Source.GetChar(Pos);
    if (!IsWordChar(c)) {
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
      if (IsWordChar(w) || (IsApostrophe(w) && Pos < length && IsWordChar(Source.GetChar(Pos + 1)))) {
        word += w;
        ++Pos;
      } else {
        break;
      }
    }
    const std::u16string lower = Lower(word);
    const bool repeated = (Options & soRepeated) && !FPreviousWord.empty() && lower == FPreviousWord;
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
