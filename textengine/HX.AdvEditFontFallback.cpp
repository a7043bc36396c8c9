/*
 * Picks substitute font families for text that a font cannot show. A code point or block name
 * becomes an index into the Unicode block table, and that index selects the family a
 * ThxAdvFontFallback holds for the block; the process-wide object starts with built-in defaults,
 * and templates carry edits to and from text. The search offers that object's family first and the
 * families linked to the base font after it, while the chain and run functions drive the search
 * and test glyph coverage. Until InitFontFallbacks has run, the search has linked families only.
 */
#include "HX.AdvEditFontFallback.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "HX.AdvEditFont.h"
#include "HX.IniFiles.h"
#include "HX.SysUtils.h"

namespace zv {

namespace {

// One family with the blocks it serves. The table is grouped by family for easy editing;
// DefaultFallbacks turns it round into one family per block.
struct DefaultFamily {
  const char16_t* Family;
  std::vector<const char16_t*> Blocks;
};

// Block names must match kUnicodeBlocks apart from ASCII case, or building DefaultFallbacks
// throws. A block named under two families would go to the later one.
const std::vector<DefaultFamily>& DefaultFamilies() {
  static const std::vector<DefaultFamily> table = {
      {u"Arial",
       {u"Latin Extended-B", u"IPA Extensions", u"Spacing Modifier Letters", u"Greek and Coptic", u"Cyrillic",
        u"Cyrillic Supplement", u"Armenian", u"Arabic", u"Arabic Supplement", u"Combining Diacritical Marks Extended",
        u"Combining Diacritical Marks Supplement", u"Latin Extended Additional", u"Greek Extended",
        u"General Punctuation", u"Superscripts and Subscripts", u"Currency Symbols", u"Control Pictures",
        u"Optical Character Recognition", u"Enclosed Alphanumerics", u"Box Drawing", u"Block Elements",
        u"Geometric Shapes", u"Miscellaneous Symbols", u"Dingbats", u"Latin Extended-C", u"Lisu",
        u"Cyrillic Extended-B", u"Latin Extended-D", u"Alphabetic Presentation Forms", u"Arabic Presentation Forms-A",
        u"Vertical Forms", u"Small Form Variants", u"Arabic Presentation Forms-B", u"Halfwidth and Fullwidth Forms"}},
      {u"Segoe UI Historic",
       {u"Ogham", u"Runic", u"Glagolitic", u"Lycian", u"Carian", u"Old Italic", u"Gothic", u"Ugaritic",
        u"Old Persian", u"Shavian", u"Cypriot Syllabary", u"Imperial Aramaic", u"Phoenician", u"Lydian",
        u"Old South Arabian", u"Inscriptional Parthian", u"Inscriptional Pahlavi", u"Psalter Pahlavi", u"Old Turkic",
        u"Old Hungarian", u"Cuneiform", u"Cuneiform Numbers and Punctuation", u"Egyptian Hieroglyphs"}},
      {u"Cambria Math",
       {u"Letterlike Symbols", u"Number Forms", u"Arrows", u"Mathematical Operators", u"Miscellaneous Technical",
        u"Miscellaneous Mathematical Symbols-A", u"Supplemental Arrows-A", u"Supplemental Arrows-B",
        u"Miscellaneous Mathematical Symbols-B", u"Supplemental Mathematical Operators",
        u"Miscellaneous Symbols and Arrows", u"Mathematical Alphanumeric Symbols"}},
      {u"Nirmala UI",
       {u"Devanagari", u"Bengali", u"Gurmukhi", u"Gujarati", u"Oriya", u"Tamil", u"Telugu", u"Kannada", u"Malayalam",
        u"Sinhala"}},
      {u"Microsoft JhengHei",
       {u"CJK Radicals Supplement", u"Kangxi Radicals", u"CJK Symbols and Punctuation", u"Bopomofo Extended",
        u"CJK Strokes", u"Enclosed CJK Letters and Months", u"CJK Compatibility", u"CJK Unified Ideographs Extension A",
        u"Yijing Hexagram Symbols", u"CJK Unified Ideographs"}},
      {u"Arial Unicode MS",
       {u"Combining Diacritical Marks", u"Hiragana", u"Katakana", u"Bopomofo", u"Hangul Compatibility Jamo",
        u"Kanbun", u"Hangul Syllables", u"CJK Compatibility Ideographs", u"CJK Compatibility Forms"}},
      {u"Ebrima",
       {u"NKo", u"Ethiopic", u"Ethiopic Supplement", u"Tifinagh", u"Ethiopic Extended", u"Vai",
        u"Ethiopic Extended-A", u"Osmanya"}},
      {u"Segoe UI Symbol",
       {u"Braille Patterns", u"Deseret", u"Tai Xuan Jing Symbols", u"Mahjong Tiles", u"Domino Tiles",
        u"Enclosed Alphanumeric Supplement", u"Enclosed Ideographic Supplement"}},
      {u"Leelawadee UI", {u"Lao", u"Khmer", u"Khmer Symbols", u"Buginese"}},
      {u"Tahoma", {u"Thai", u"Phonetic Extensions", u"Phonetic Extensions Supplement"}},
      {u"Malgun Gothic", {u"Hangul Jamo", u"Hangul Jamo Extended-A", u"Hangul Jamo Extended-B"}},
      {u"Gadugi",
       {u"Cherokee", u"Unified Canadian Aboriginal Syllabics", u"Unified Canadian Aboriginal Syllabics Extended"}},
      {u"Myanmar Text", {u"Myanmar", u"Myanmar Extended-A"}},
      {u"Sylfaen", {u"Georgian", u"Georgian Supplement"}},
      {u"Microsoft YaHei", {u"Ideographic Description Characters", u"Katakana Phonetic Extensions"}},
      {u"Microsoft Yi Baiti", {u"Yi Syllables", u"Yi Radicals"}},
      {u"MingLiU-ExtB", {u"CJK Unified Ideographs Extension B", u"CJK Unified Ideographs Extension C"}},
      {u"Times New Roman", {u"Hebrew"}},
      {u"Estrangelo Edessa", {u"Syriac"}},
      {u"MV Boli", {u"Thaana"}},
      {u"Microsoft Himalaya", {u"Tibetan"}},
      {u"Mongolian Baiti", {u"Mongolian"}},
      {u"Microsoft Tai Le", {u"Tai Le"}},
      {u"Microsoft New Tai Lue", {u"New Tai Lue"}},
      {u"Microsoft PhagsPa", {u"Phags-pa"}},
      {u"Tai Heritage Pro", {u"Tai Viet"}},
  };
  return table;
}

// Folds A to Z only and leaves other characters alone. Both the stored block names and the
// looked-up name pass through here, so the two sides of a lookup always fold alike.
std::u16string AsciiLower(std::u16string_view s) {
  std::u16string result(s);
  for (auto& c : result)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  return result;
}

// The lower-cased block names, sorted, each with its block index.
const std::vector<std::pair<std::u16string, int>>& BlockNameIndex() {
  // Built once, on first use, under the language's lock for static locals. If the lambda throws,
  // nothing is kept and the next call builds again.
  static const std::vector<std::pair<std::u16string, int>> index = [] {
    std::vector<std::pair<std::u16string, int>> list;
    for (int i = 0; i < kUnicodeBlockCount; ++i) list.emplace_back(AsciiLower(kUnicodeBlocks[i].Name), i);
    std::sort(list.begin(), list.end());
    // Sorting has put equal names side by side, so comparing neighbours finds every duplicate. A
    // duplicate would make a lookup by name ambiguous.
    for (size_t i = 1; i < list.size(); ++i)
      if (list[i].first == list[i - 1].first) throw Exception("Duplicate Unicode block name: " + Utf16ToUtf8(list[i].first));
    return list;
  }();
  return index;
}

// The default family of each block, by block index. Blocks that no table entry names, such as
// Basic Latin, keep an empty string, which callers read as "no fallback".
const std::vector<std::u16string>& DefaultFallbacks() {
  static const std::vector<std::u16string> defaults = [] {
    std::vector<std::u16string> list(kUnicodeBlockCount);
    for (const auto& entry : DefaultFamilies()) {
      for (const char16_t* block : entry.Blocks) {
        int index = UnicodeBlockOfName(block);
        if (index < 0) throw Exception("Unknown Unicode block in the default fallbacks: " + Utf16ToUtf8(block));
        list[index] = entry.Family;
      }
    }
    return list;
  }();
  return defaults;
}

// Compares with Unicode case folding, unlike AsciiLower, since family names may hold letters
// outside ASCII. Returns 0 when the names are equal.
int CompareNoCase(std::u16string_view a, std::u16string_view b) {
  UErrorCode status = U_ZERO_ERROR;
  return u_strCaseCompare(reinterpret_cast<const UChar*>(a.data()), static_cast<int32_t>(a.size()),
                          reinterpret_cast<const UChar*>(b.data()), static_cast<int32_t>(b.size()),
                          U_FOLD_CASE_DEFAULT, &status);
}

// Makes one template line, for example "Thai:Tahoma", or "Thai:" for an empty family. Index must
// already be in range.
std::u16string BlockLine(int index, std::u16string_view family) {
  std::u16string line = kUnicodeBlocks[index].Name;
  line += u':';
  line += family;
  return line;
}

// Owns the process-wide object. It is atomic so that readers take no lock to fetch the pointer;
// the object's own mutex guards its contents.
std::atomic<ThxAdvFontFallback*> GGlobalFallback{nullptr};

// The first code point of a text, or -1 for an empty text or an unpaired surrogate.
int64_t FirstCodePoint(std::u16string_view text) {
  if (text.empty()) return -1;
  char16_t c = text[0];
  if (c >= 0xD800 && c <= 0xDBFF) {
    if (text.size() < 2 || text[1] < 0xDC00 || text[1] > 0xDFFF) return -1;
    // Each half of the pair carries ten bits. For D83D DE00: 0x3D << 10 is 0xF400, plus 0x10000 is
    // 0x1F400, plus 0x200 gives U+1F600.
    return 0x10000 + ((static_cast<int64_t>(c) - 0xD800) << 10) + (text[1] - 0xDC00);
  }
  if (c >= 0xDC00 && c <= 0xDFFF) return -1;
  return c;
}

}  // namespace

// --- Unicode blocks ---------------------------------------------------------------

int UnicodeBlockOfCodePoint(char32_t CodePoint) {
  // Relies on the table being in code point order with no overlapping blocks. A code point in a
  // gap between blocks narrows the range until lo passes hi, which gives -1; 262 entries take at
  // most nine probes.
  int lo = 0, hi = kUnicodeBlockCount - 1;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    if (CodePoint < kUnicodeBlocks[mid].First)
      hi = mid - 1;
    else if (CodePoint > kUnicodeBlocks[mid].Last)
      lo = mid + 1;
    else
      return mid;
  }
  return -1;
}

int UnicodeBlockOfText(std::u16string_view Text) {
  int64_t c = FirstCodePoint(Text);
  return c < 0 ? -1 : UnicodeBlockOfCodePoint(static_cast<char32_t>(c));
}

int UnicodeBlockOfName(std::u16string_view Name) {
  const auto& index = BlockNameIndex();
  std::u16string key = AsciiLower(Name);
  auto it = std::lower_bound(index.begin(), index.end(), key,
                             [](const auto& entry, const std::u16string& k) { return entry.first < k; });
  // lower_bound stops at the first name not less than the key, which for an unknown name is just
  // its neighbour or the end, hence both tests.
  return it != index.end() && it->first == key ? it->second : -1;
}

// Looks only at where the block starts, so a block starting at U+E000 passes. An index outside the
// table gives false.
bool IsNonSurrogateBlock(int Index) {
  if (Index < 0 || Index >= kUnicodeBlockCount) return false;
  char32_t first = kUnicodeBlocks[Index].First;
  return first < 0xD800 || first > 0xDFFF;
}

// Reads the built-in table rather than the process-wide object, so families set by the user do not
// show here.
std::u16string DefaultFontFallbackForBlock(int Index) {
  if (Index < 0 || Index >= kUnicodeBlockCount) return {};
  return DefaultFallbacks()[Index];
}

// --- ThxAdvFontFallback ---------------------------------------------------------

ThxAdvFontFallback::ThxAdvFontFallback() = default;

// Empties every block and does not bring back the defaults; AddOrSetDefaultFallbacks does that.
void ThxAdvFontFallback::Clear() {
  std::lock_guard<std::mutex> guard(FCriticalSection);
  for (auto& f : FFallbacks) f.clear();
}

void ThxAdvFontFallback::Assign(const ThxAdvFontFallback& Source) {
  if (&Source == this) return;
  // One lock at a time: copied out under the source's, in under our own, so
  // that two lists assigned to each other on two threads never wait on each
  // other.
  std::vector<std::u16string> copied;
  {
    std::lock_guard<std::mutex> other(Source.FCriticalSection);
    copied.assign(std::begin(Source.FFallbacks), std::end(Source.FFallbacks));
  }
  std::lock_guard<std::mutex> own(FCriticalSection);
  // The target receives the source as it stood while its lock was held; a change made to the
  // source between the two locks is not carried over.
  std::move(copied.begin(), copied.end(), std::begin(FFallbacks));
}

void ThxAdvFontFallback::AddOrSetFallback(std::u16string_view Script, std::u16string_view Fontname) {
  // An unknown name arrives as -1, which the index overload drops.
  AddOrSetFallback(UnicodeBlockOfName(Script), Fontname);
}

void ThxAdvFontFallback::AddOrSetFallback(int UnicodeBlock, std::u16string_view Fontname) {
  if (UnicodeBlock < 0 || UnicodeBlock >= kUnicodeBlockCount) return;
  std::lock_guard<std::mutex> guard(FCriticalSection);
  // An empty Fontname removes the block's fallback.
  FFallbacks[UnicodeBlock] = Fontname;
}

void ThxAdvFontFallback::AddOrSetDefaultFallbacks() {
  // Fetched before locking, so that building the table on first use, which may throw, does not
  // happen under the object's mutex.
  const auto& defaults = DefaultFallbacks();
  std::lock_guard<std::mutex> guard(FCriticalSection);
  // Replaces all blocks, including those without a default, which become empty. Families set
  // earlier are lost, so edits must be applied after this call.
  std::copy(defaults.begin(), defaults.end(), std::begin(FFallbacks));
}

std::u16string ThxAdvFontFallback::GetFontFallbackForBlock(int UnicodeBlockIndex) const {
  if (UnicodeBlockIndex < 0 || UnicodeBlockIndex >= kUnicodeBlockCount) return {};
  // Returns a copy made under the lock, so a later change on another thread cannot disturb the
  // caller's string.
  std::lock_guard<std::mutex> guard(FCriticalSection);
  return FFallbacks[UnicodeBlockIndex];
}

std::u16string ThxAdvFontFallback::GetFontFallbackForCodePoint(char32_t CodePoint) const {
  return GetFontFallbackForBlock(UnicodeBlockOfCodePoint(CodePoint));
}

std::u16string ThxAdvFontFallback::GetFontFallbackForScript(std::u16string_view Script) const {
  return GetFontFallbackForBlock(UnicodeBlockOfName(Script));
}

void ThxAdvFontFallback::SaveUnicodeBlockFontFallbackTemplate(ThxStringList& Dest,
                                                              const ThxAdvFontFallback* IncludeFallbacks) {
  Dest.clear();
  for (int i = 0; i < kUnicodeBlockCount; ++i) {
    if (!IsNonSurrogateBlock(i)) continue;
    // The getter locks for each block separately, so a concurrent edit can show in later lines but
    // not in earlier ones. The caller must not hold IncludeFallbacks' mutex, which is not
    // recursive.
    Dest.push_back(BlockLine(i, IncludeFallbacks ? IncludeFallbacks->GetFontFallbackForBlock(i) : u""));
  }
}

void ThxAdvFontFallback::SaveToTemplate(ThxStringList& Dest) const { SaveUnicodeBlockFontFallbackTemplate(Dest, this); }

void ThxAdvFontFallback::SaveNonDefaultsToTemplate(ThxStringList& Dest) const {
  const auto& defaults = DefaultFallbacks();
  Dest.clear();
  // Held for the whole loop, so the lines show one consistent state. FFallbacks is therefore read
  // directly: calling GetFontFallbackForBlock here would lock the same mutex twice.
  std::lock_guard<std::mutex> guard(FCriticalSection);
  for (int i = 0; i < kUnicodeBlockCount; ++i) {
    if (!IsNonSurrogateBlock(i)) continue;
    // A family that differs from the default only in case counts as the default and is left blank.
    bool differs = CompareNoCase(FFallbacks[i], defaults[i]) != 0;
    Dest.push_back(BlockLine(i, differs ? FFallbacks[i] : u""));
  }
}

void ThxAdvFontFallback::SaveNonDefaultsToTemplateFile(const std::string& FileName) const {
  ThxStringList lines;
  // The object's lock is taken and released inside this call, so encoding and disk writing do not
  // hold up other threads.
  SaveNonDefaultsToTemplate(lines);
  std::string bytes;
  for (const auto& line : lines) bytes += Utf16ToUtf8(line) + "\r\n";
  // Beside and renamed over: a full disk or a kill never leaves a torn file.
  WriteFileAtomically(FileName, bytes);
}

void ThxAdvFontFallback::AddOrSetFallbacksFromTemplate(const ThxStringList& Source) {
  for (const auto& line : Source) {
    // "^([^:]+):(.+)$": a name before the first colon and something after it.
    size_t colon = line.find(u':');
    // A line such as "Thai:" is skipped and leaves that block as it was. A template of
    // non-defaults is thus laid over an object that already holds the defaults. When a block is
    // named twice, the later line wins.
    if (colon == std::u16string::npos || colon == 0 || colon + 1 >= line.size()) continue;
    AddOrSetFallback(Trim(std::u16string_view(line).substr(0, colon)),
                     Trim(std::u16string_view(line).substr(colon + 1)));
  }
}

void ThxAdvFontFallback::AddOrSetFallbacksFromTemplateFile(const std::string& FileName) {
  // Opened in binary mode so that the bytes reach the UTF-8 decoder unaltered by the platform.
  std::ifstream in(FileName, std::ios::binary);
  if (!in) return;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A byte order mark left in place would become part of the first line's block name, which would
  // then match no block. compare also copes with a file shorter than three bytes.
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
  AddOrSetFallbacksFromTemplate(SplitLines(Utf8ToUtf16(bytes)));
}

// The pointer is borrowed and stays valid only until DoneFontFallbacks. The acquire load pairs
// with the exchange in InitFontFallbacks, so a reader that sees the pointer also sees the defaults
// filled in.
ThxAdvFontFallback* ThxAdvFontFallback::Global() { return GGlobalFallback.load(std::memory_order_acquire); }

void InitFontFallbacks() {
  // Builds the name index at start-up, so that a duplicate block name raises here and not in the
  // middle of a later lookup.
  BlockNameIndex();
  InitFontConfiguration();
  if (GGlobalFallback.load()) return;
  auto* fallback = new ThxAdvFontFallback();
  fallback->AddOrSetDefaultFallbacks();
  ThxAdvFontFallback* expected = nullptr;
  // The object is complete before it is published. If two threads get this far, one exchange
  // succeeds and the other thread deletes its own copy.
  if (!GGlobalFallback.compare_exchange_strong(expected, fallback)) delete fallback;
}

// Swaps in null before deleting, so a second call does nothing and InitFontFallbacks may run
// again. No thread may still be using a pointer obtained from Global.
void DoneFontFallbacks() { delete GGlobalFallback.exchange(nullptr); }

// --- fallback search ------------------------------------------------------------

namespace {

// The base font's entry: its place among the installed families and the
// families linked to it for the search's text. A base without links is no
// entry, as Windows drops link lists that end up empty.
bool StartLinkList(TFindFontLinkFallback& Search, std::u16string_view base, const ThxStringList& installed) {
  auto it = std::find_if(installed.begin(), installed.end(),
                         [&](const std::u16string& f) { return CompareNoCase(f, base) == 0; });
  if (it == installed.end()) return false;
  std::vector<std::u16string> linked = FallbackFamiliesForText(base, Search.Text);
  if (linked.empty()) return false;
  // Search is written only once the base is known to have links, so a failed attempt leaves it
  // unchanged for the next base.
  Search.LinkListIndex = static_cast<int32_t>(it - installed.begin());
  Search.LinkedFonts = std::move(linked);
  return true;
}

}  // namespace

// Starts a search and gives its first family. Text and BaseFont must not refer to strings inside
// Search, because Reset discards those before the copies are made.
bool FindFontLinkFallback(std::u16string_view BaseFont, std::u16string_view Text, TFindFontLinkFallback& Search) {
  Search.Reset();
  Search.Text = Text;
  Search.BaseFont = BaseFont;
  Search.FOpen = true;
  if (ThxAdvFontFallback* fallback = ThxAdvFontFallback::Global(); fallback && !Text.empty()) {
    std::u16string family = fallback->GetFontFallbackForBlock(UnicodeBlockOfText(Text));
    if (!family.empty()) {
      // The family is offered without checking that it is installed or has the glyphs; the caller
      // tests that. FontLinkStarted is still false, so the next call begins with the linked
      // families.
      Search.FontName = family;
      return true;
    }
  }
  if (FindNextFontLinkFallback(Search)) return true;
  Search.Reset();
  return false;
}

// The first call picks a link list and later calls walk along it. When nothing is left, Search is
// reset and closed, which also clears FontName, so callers must copy each family before asking for
// the next.
bool FindNextFontLinkFallback(TFindFontLinkFallback& Search) {
  if (!Search.FOpen) return false;
  if (!Search.FontLinkStarted) {
    Search.FontLinkStarted = true;
    ThxStringList installed;
    TaeFontEnumerator::GetValidFonts(installed);
    if (!installed.empty()) {
      if (StartLinkList(Search, Search.BaseFont, installed)) {
        Search.FontName = Search.LinkedFonts[0];
        // Entry 0 has just been handed out, so the walk goes on from 1.
        Search.TryNext = 1;
        return true;
      }
      for (const char16_t* base : {u"Segoe UI", u"Tahoma"}) {
        if (StartLinkList(Search, base, installed)) {
          // Here the substitute base was not the caller's font, so it is itself a candidate and
          // comes before its links. With Segoe UI linked to A and B, the search gives Segoe UI, A,
          // B.
          Search.FontName = base;
          Search.TryNext = 0;
          return true;
        }
      }
    }
  } else if (Search.TryNext >= 0 && Search.TryNext < static_cast<int32_t>(Search.LinkedFonts.size())) {
    Search.FontName = Search.LinkedFonts[Search.TryNext++];
    return true;
  }
  Search.Reset();
  return false;
}

std::vector<std::u16string> FontFallbackChainForText(std::u16string_view BaseFont, std::u16string_view Text) {
  constexpr int32_t kAnySize = 16;  // coverage does not depend on the size
  std::vector<std::u16string> chain{std::u16string(BaseFont)};
  if (TaeLogicalFont(BaseFont, kAnySize, false, false).HasGlyphsFor(Text)) return chain;
  TFindFontLinkFallback search;
  bool found = FindFontLinkFallback(BaseFont, Text, search);
  while (found) {
    // A family is added before it is tested, so the covering one ends the chain. From Tahoma, with
    // X lacking glyphs and Y having them all, the chain is Tahoma, X, Y; if Y lacks some too,
    // Tahoma follows once more.
    chain.push_back(search.FontName);
    if (TaeLogicalFont(search.FontName, kAnySize, false, false).HasGlyphsFor(Text)) return chain;
    found = search.FOpen && FindNextFontLinkFallback(search);
  }
  chain.emplace_back(BaseFont);
  return chain;
}

std::vector<TaeFallbackRun> FontFallbackRunsForText(std::u16string_view BaseFont, std::u16string_view Text) {
  std::vector<TaeFallbackRun> runs;
  UScriptCode current = USCRIPT_INVALID_CODE;
  size_t runStart = 0;
  // Closes the run ending before end. An empty stretch adds nothing, so an empty text gives no
  // runs.
  auto flush = [&](size_t end) {
    if (end > runStart) runs.push_back(TaeFallbackRun{static_cast<int32_t>(runStart),
                                                      std::u16string(Text.substr(runStart, end - runStart)), {}});
    runStart = end;
  };
  for (size_t i = 0; i < Text.size();) {
    // Remembers where the character starts, so that a cut never falls between the halves of a
    // surrogate pair.
    size_t at = i;
    char32_t c = Text[i++];
    if (c >= 0xD800 && c <= 0xDBFF && i < Text.size() && Text[i] >= 0xDC00 && Text[i] <= 0xDFFF)
      c = 0x10000 + ((c - 0xD800) << 10) + (Text[i++] - 0xDC00);
    UErrorCode status = U_ZERO_ERROR;
    UScriptCode script = uscript_getScript(static_cast<UChar32>(c), &status);
    // Characters without a script of their own never cut. Leading ones join the first run and
    // later ones stay with the run before them: "abc, где" gives "abc, " at 0 and "где" at 5. A
    // text made only of such characters is one run.
    if (script == USCRIPT_COMMON || script == USCRIPT_INHERITED || U_FAILURE(status)) continue;
    if (current != USCRIPT_INVALID_CODE && script != current) flush(at);
    current = script;
  }
  flush(Text.size());
  // Chains are found after the cutting because the search goes by a run's first character and
  // tests coverage of its whole text.
  for (auto& run : runs) run.Chain = FontFallbackChainForText(BaseFont, run.Text);
  return runs;
}

}  // namespace zv
