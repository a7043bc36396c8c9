// Font fallback: the Unicode block table, the user-editable fallback family
// per block ("CustomFontFallbacks.dat"), and the search the formatter runs
// when a font lacks glyphs for a piece of text.
//
// The system's font links of Windows become fontconfig's fallback order: the
// families linked to a base font are those fontconfig would fall back to from
// it that have every character of the text being searched for.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "HX.Strings.h"

namespace zv {

// ---------------------------------------------------------------------------
// Unicode blocks (the 262 blocks of Unicode 8.0, in code point order).

struct TaeUnicodeBlock {
  const char16_t* Name;  // as Blocks.txt spells it
  char32_t First;
  char32_t Last;
};

constexpr int kUnicodeBlockCount = 262;
extern const TaeUnicodeBlock kUnicodeBlocks[kUnicodeBlockCount];

// Binary search of the table; -1 when the code point lies in no block.
int UnicodeBlockOfCodePoint(char32_t CodePoint);
// Block of the text's first code point (a surrogate pair combined); -1 for
// an empty text or an unpaired surrogate.
int UnicodeBlockOfText(std::u16string_view Text);
// Case-insensitive lookup of a block name; -1 for an unknown name.
int UnicodeBlockOfName(std::u16string_view Name);
// The block does not start inside U+D800..U+DFFF (those are never written to templates).
bool IsNonSurrogateBlock(int Index);
// The built-in default fallback family of a block ("" when it has none).
std::u16string DefaultFontFallbackForBlock(int Index);

// ---------------------------------------------------------------------------

class ThxAdvFontFallback {
 public:
  ThxAdvFontFallback();
  ThxAdvFontFallback(const ThxAdvFontFallback&) = delete;
  ThxAdvFontFallback& operator=(const ThxAdvFontFallback&) = delete;

  void Clear();
  void Assign(const ThxAdvFontFallback& Source);
  // Unknown block names and indexes are ignored.
  void AddOrSetFallback(std::u16string_view Script, std::u16string_view Fontname);
  void AddOrSetFallback(int UnicodeBlock, std::u16string_view Fontname);
  void AddOrSetDefaultFallbacks();

  std::u16string GetFontFallbackForBlock(int UnicodeBlockIndex) const;
  std::u16string GetFontFallbackForCodePoint(char32_t CodePoint) const;
  std::u16string GetFontFallbackForScript(std::u16string_view Script) const;

  // One line "block name:family" per non-surrogate block in table order; the
  // family from IncludeFallbacks (empty when it is null or has none).
  static void SaveUnicodeBlockFontFallbackTemplate(ThxStringList& Dest, const ThxAdvFontFallback* IncludeFallbacks);
  void SaveToTemplate(ThxStringList& Dest) const;
  // Families only where they differ (case-insensitively) from the built-in defaults.
  void SaveNonDefaultsToTemplate(ThxStringList& Dest) const;
  // UTF-8 text, CR LF lines. Raises zv::Exception when the file cannot be written.
  void SaveNonDefaultsToTemplateFile(const std::string& FileName) const;
  // Lines "name:family" (both trimmed) set the named block; other lines are skipped.
  void AddOrSetFallbacksFromTemplate(const ThxStringList& Source);
  // A missing file is ignored.
  void AddOrSetFallbacksFromTemplateFile(const std::string& FileName);

  // The process-wide instance, or null before InitFontFallbacks / after DoneFontFallbacks.
  static ThxAdvFontFallback* Global();

 private:
  mutable std::mutex FCriticalSection;
  std::u16string FFallbacks[kUnicodeBlockCount];
};

// Start-up and shut-down of the fallback services: the font configuration is
// loaded and the process-wide fallback object made with the defaults.
void InitFontFallbacks();
void DoneFontFallbacks();

// ---------------------------------------------------------------------------
// Fallback search.

struct TFindFontLinkFallback {
  bool FOpen = false;          // a search is running
  int32_t LinkListIndex = -1;  // the base font's place in the installed families, -1 none
  bool FontLinkStarted = false;
  int32_t TryNext = -1;        // next linked family to try, -1 none
  std::u16string Text;
  std::u16string BaseFont;
  std::u16string FontName;     // the fallback family found
  // The families linked to the base font for this text, in fontconfig's order.
  std::vector<std::u16string> LinkedFonts;

  void Reset() { *this = TFindFontLinkFallback(); }
};

bool FindFontLinkFallback(std::u16string_view BaseFont, std::u16string_view Text, TFindFontLinkFallback& Search);
bool FindNextFontLinkFallback(TFindFontLinkFallback& Search);

// The families the formatter tries for one run of text, in order: the run's
// own family first, then every fallback the search offers, ending at the first
// whose font has all the run's glyphs (or, when none has, with the run's own
// family again, as the formatter then shapes with an undefined script).
std::vector<std::u16string> FontFallbackChainForText(std::u16string_view BaseFont, std::u16string_view Text);

struct TaeFallbackRun {
  int32_t Start = 0;  // 0-based UTF-16 offset
  std::u16string Text;
  std::vector<std::u16string> Chain;
};
// The text cut into runs of one script (white space and punctuation join
// their neighbours), each with its fallback chain.
std::vector<TaeFallbackRun> FontFallbackRunsForText(std::u16string_view BaseFont, std::u16string_view Text);

}  // namespace zv
