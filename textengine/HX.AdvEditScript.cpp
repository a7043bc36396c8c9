/*
 * Cuts text into runs of one script and direction, finds break positions, shapes runs with
 * HarfBuzz and converts between characters and x offsets. ScriptItemize comes first; the analysis
 * in its items tells ScriptShapeAndPlace the script and direction, and shaping produces the
 * cluster map and advances. ScriptCPtoX and ScriptXtoCP work from those two arrays and need the
 * same direction flag the run was shaped with. Text positions are UTF-16 units throughout. Break
 * iterators are kept per thread, font faces for the whole process behind a lock.
 */
#include "HX.AdvEditScript.h"

#include <hb.h>
#include <unicode/ubidi.h>
#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <map>
#include <mutex>

#include "HX.AdvEditTextUtils.h"
#include "HX.SysUtils.h"

namespace zv {

namespace {

// Needs i below the text length. A valid surrogate pair gives one code point and 2 units: D83D
// DE00 becomes 0x10000 + 0xF400 + 0x200 = 0x1F600. A lone surrogate is returned as it is, with 1
// unit.
char32_t CodePointAt(std::u16string_view text, size_t i, size_t& units) {
  char32_t c = text[i];
  units = 1;
  if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
    c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
    units = 2;
  }
  return c;
}

bool IsRealScript(int32_t script) { return script != USCRIPT_COMMON && script != USCRIPT_INHERITED; }

// Script per UTF-16 unit, Common and Inherited resolved to their neighbours
// and closing brackets to the script of their opening bracket.
std::vector<int32_t> ResolvedScripts(std::u16string_view text) {
  const size_t n = text.size();
  std::vector<int32_t> script(n, USCRIPT_COMMON);
  // For a closing bracket the index of its opening bracket, otherwise -1.
  std::vector<int32_t> matchingOpen(n, -1);
  struct Open {
    char32_t closing;
    size_t at;
  };
  std::vector<Open> stack;
  for (size_t i = 0; i < n;) {
    size_t units;
    char32_t c = CodePointAt(text, i, units);
    UErrorCode status = U_ZERO_ERROR;
    UScriptCode sc = uscript_getScript(static_cast<UChar32>(c), &status);
    if (U_FAILURE(status)) sc = USCRIPT_COMMON;
    // Both halves of a surrogate pair get the same script, so that no run boundary falls between
    // them.
    for (size_t k = 0; k < units; ++k) script[i + k] = sc;
    auto bracket = static_cast<UBidiPairedBracketType>(u_getIntPropertyValue(c, UCHAR_BIDI_PAIRED_BRACKET_TYPE));
    if (bracket == U_BPT_OPEN) {
      // Remembers the closing bracket to wait for, which makes the later match a plain comparison.
      stack.push_back({static_cast<char32_t>(u_getBidiPairedBracket(c)), i});
    } else if (bracket == U_BPT_CLOSE) {
      // Searches from the innermost bracket outwards. A match also drops the unclosed brackets
      // above it: in "([)" the last character pairs with the first, and the square bracket is
      // forgotten.
      for (size_t s = stack.size(); s-- > 0;) {
        if (stack[s].closing == c) {
          matchingOpen[i] = static_cast<int32_t>(stack[s].at);
          stack.resize(s);
          break;
        }
      }
    }
    i += units;
  }
  // Left to right, neutral characters take the script before them. An opening bracket lies to the
  // left of its partner and is already resolved when the partner is reached. In a Latin text with
  // a Hebrew word in brackets, the closing bracket becomes Latin again, and so do the spaces after
  // it.
  int32_t last = USCRIPT_COMMON;
  for (size_t i = 0; i < n; ++i) {
    if (matchingOpen[i] >= 0 && !IsRealScript(script[i]))
      last = script[i] = script[static_cast<size_t>(matchingOpen[i])];
    else if (IsRealScript(script[i]))
      last = script[i];
    else
      script[i] = last;
  }
  // Right to left, characters still without a script, such as leading digits or quotes, take the
  // one that follows. Text with no real script at all ends up Common.
  int32_t next = USCRIPT_COMMON;
  for (size_t i = n; i-- > 0;) {
    if (IsRealScript(script[i]))
      next = script[i];
    else
      script[i] = next;
  }
  return script;
}

// One embedding level per UTF-16 unit, with the paragraph direction fixed to left-to-right. If ICU
// fails, the levels stay 0 and the text counts as left-to-right.
std::vector<uint8_t> BidiLevels(std::u16string_view text) {
  std::vector<uint8_t> levels(text.size(), 0);
  if (text.empty()) return levels;
  UErrorCode status = U_ZERO_ERROR;
  UBiDi* bidi = ubidi_openSized(static_cast<int32_t>(text.size()), 0, &status);
  if (U_SUCCESS(status)) {
    ubidi_setPara(bidi, reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()), 0, nullptr,
                  &status);
    if (U_SUCCESS(status)) {
      // The level array belongs to the bidi object, so it is copied before the object is closed.
      const UBiDiLevel* l = ubidi_getLevels(bidi, &status);
      if (U_SUCCESS(status) && l) std::copy(l, l + text.size(), levels.begin());
    }
  }
  if (bidi) ubidi_close(bidi);
  return levels;
}

// Break iterators are costly to open: one of each kind per thread, closed
// when the thread ends.
struct TBreakIterators {
  UBreakIterator* Kinds[3] = {};
  ~TBreakIterators() {
    for (UBreakIterator* it : Kinds)
      if (it) ubrk_close(it);
  }
};

// Returns null if the iterator cannot be opened; the slot then stays empty and the next call tries
// again. The iterator still refers to the text of its last use, so a caller must set its own text
// first.
UBreakIterator* Iterator(UBreakIteratorType type) {
  thread_local TBreakIterators iterators;
  UBreakIterator*& it = iterators.Kinds[type == UBRK_CHARACTER ? 0 : type == UBRK_WORD ? 1 : 2];
  if (!it) {
    UErrorCode status = U_ZERO_ERROR;
    it = ubrk_open(type, "", nullptr, 0, &status);
    if (U_FAILURE(status)) it = nullptr;
  }
  return it;
}

// Calls f with the start, end and rule status of each segment, in text order. If there is no
// iterator or the text cannot be set, f is not called at all. The iterator is shared within the
// thread, so f must not start another walk of the same type.
template <class F>
void ForEachBoundary(UBreakIteratorType type, std::u16string_view text, F f) {
  UBreakIterator* it = Iterator(type);
  if (!it) return;
  UErrorCode status = U_ZERO_ERROR;
  ubrk_setText(it, reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()), &status);
  if (U_FAILURE(status)) return;
  int32_t prev = ubrk_first(it);
  for (int32_t b = ubrk_next(it); b != UBRK_DONE; b = ubrk_next(it)) {
    // The status belongs to the boundary just reached, so it describes the segment that ends at b.
    f(prev, b, ubrk_getRuleStatus(it));
    prev = b;
  }
}

// Returns a borrowed face that callers must not destroy. The lock is held during loading too, so
// two threads cannot load the same face twice.
hb_face_t* FaceOfFile(const std::string& file, int index) {
  static std::mutex lock;
  static std::map<std::pair<std::string, int>, hb_face_t*> faces;  // live for the process
  std::lock_guard<std::mutex> guard(lock);
  auto key = std::make_pair(file, index);
  auto it = faces.find(key);
  if (it != faces.end()) return it->second;
  hb_blob_t* blob = hb_blob_create_from_file(file.c_str());
  hb_face_t* face = hb_face_create(blob, static_cast<unsigned>(index));
  // The face keeps its own reference to the blob; this gives up only the local one. An unreadable
  // file yields a face without glyphs rather than null, which is why the font constructor checks
  // the glyph count.
  hb_blob_destroy(blob);
  faces[key] = face;
  return face;
}

// IsWhiteSpace takes 16 bits, so larger code points are replaced by the letter A for that test.
// Cutting them off instead would turn U+12000 into U+2000, which is a space.
bool IsInvisibleChar(char32_t c) {
  return c < 0x20 || IsWhiteSpace(static_cast<char16_t>(c < 0x10000 ? c : 0x41)) ||
         u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT) ||
         u_charType(static_cast<UChar32>(c)) == U_CONTROL_CHAR;
}

}  // namespace

// Starts a new item wherever the script or bidi level changes. The list ends with an extra item at
// the text length, so an item's length is the next item's position minus its own. Three Latin
// letters followed by three Hebrew ones give positions 0, 3 and 6; empty text gives only the end
// item.
std::vector<TaeScriptItem> ScriptItemize(std::u16string_view Text) {
  std::vector<TaeScriptItem> items;
  const size_t n = Text.size();
  std::vector<int32_t> scripts = ResolvedScripts(Text);
  std::vector<uint8_t> levels = BidiLevels(Text);
  for (size_t i = 0; i < n; ++i) {
    if (i > 0 && scripts[i] == scripts[i - 1] && levels[i] == levels[i - 1]) continue;
    if (i > 0 && Text[i] >= 0xDC00 && Text[i] <= 0xDFFF && Text[i - 1] >= 0xD800 && Text[i - 1] <= 0xDBFF) continue;
    TaeScriptItem item;
    item.iCharPos = static_cast<int32_t>(i);
    item.a.eScript = static_cast<uint16_t>(scripts[i] & 0x3FF);
    // Odd bidi levels run right to left, even ones left to right.
    bool rtl = (levels[i] & 1) != 0;
    item.a.fRTL = rtl;
    item.a.fLayoutRTL = rtl;
    item.a.s.uBidiLevel = levels[i] & 0x1F;
    items.push_back(item);
  }
  TaeScriptItem sentinel;
  sentinel.iCharPos = static_cast<int32_t>(n);
  items.push_back(sentinel);
  return items;
}

// LogAttrs must have room for one entry per UTF-16 unit. The first loop resets the entries, so the
// flags set below do not mix with earlier contents.
void ScriptBreak(std::u16string_view Text, const TScriptAnalysis& /*Analysis*/, TScriptLogAttr* LogAttrs) {
  const size_t n = Text.size();
  for (size_t i = 0; i < n; ++i) {
    LogAttrs[i] = TScriptLogAttr{};
    LogAttrs[i].fWhiteSpace = IsBreakingWhiteSpace(Text[i]);
  }
  ForEachBoundary(UBRK_CHARACTER, Text, [&](int32_t start, int32_t, int32_t) { LogAttrs[start].fCharStop = 1; });
  // Spaces and punctuation have a status below the limit and start no word: "Hi, you" gets word
  // stops at 0 and 4 only.
  ForEachBoundary(UBRK_WORD, Text, [&](int32_t start, int32_t, int32_t status) {
    if (status >= UBRK_WORD_NONE_LIMIT) LogAttrs[start].fWordStop = 1;
  });
  // The flag goes on the character that would start the new line: in "ab cd" that is index 3. The
  // boundary at the end of the text is left out because it has no entry.
  ForEachBoundary(UBRK_LINE, Text, [&](int32_t, int32_t end, int32_t) {
    if (end > 0 && static_cast<size_t>(end) < n) LogAttrs[end].fSoftBreak = 1;
  });
}

std::string ScriptShortName(uint16_t eScript) {
  const char* name = uscript_getShortName(static_cast<UScriptCode>(eScript));
  return name ? name : "Zzzz";
}

TaeScriptFont::TaeScriptFont(std::u16string_view Family, int32_t PixelsPerEm, bool Bold, bool Italic)
    : FFont(Family, PixelsPerEm, Bold, Italic) {
  if (!FFont.Valid()) return;
  hb_face_t* face = FaceOfFile(FFont.Match().Face->FileName(), FFont.Match().Face->FaceIndex());
  // An early return leaves the object without a HarfBuzz font, which the destructor allows for.
  if (!face || hb_face_get_glyph_count(face) == 0) return;
  FHBFont = hb_font_create(face);
  // Makes HarfBuzz count in 1/64 pixel: at 16 pixels per em the scale is 1024. The divisions by 64
  // during shaping rely on this.
  hb_font_set_scale(FHBFont, PixelsPerEm * 64, PixelsPerEm * 64);
  TOutlineTextMetricW metrics;
  if (FFont.GetOutlineTextMetrics(metrics)) FHeight = metrics.otmTextMetrics.tmHeight;
  FBoldExtra = FFont.SyntheticBoldExtra();
}

TaeScriptFont::~TaeScriptFont() {
  if (FHBFont) hb_font_destroy(FHBFont);
}

// Returns false only for an invalid font, and then leaves M untouched. Otherwise it refills M for
// this run; glyphs come in visual order from left to right, also in a right-to-left run.
bool ScriptShapeAndPlace(const TaeScriptFont& Font, std::u16string_view Text, const TScriptAnalysis& Analysis,
                         TaeItemMeasurements& M, bool& MissingGlyphs) {
  MissingGlyphs = false;
  if (!Font.Valid()) return false;
  const int32_t n = static_cast<int32_t>(Text.size());
  hb_buffer_t* buffer = hb_buffer_create();
  hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(Text.data()), n, 0, n);
  hb_buffer_set_direction(buffer, Analysis.fRTL ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  // Script 0 is Common and is left unset, so that the guess below picks a script from the text.
  // The guess fills in only what is unset, so the direction given above stays.
  if (Analysis.eScript != 0)
    hb_buffer_set_script(buffer, hb_script_from_string(ScriptShortName(Analysis.eScript).c_str(), -1));
  hb_buffer_guess_segment_properties(buffer);
  hb_shape(Font.HBFont(), buffer, nullptr, 0);
  unsigned count = 0;
  hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
  hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);

  const int32_t glyphs = static_cast<int32_t>(count);
  M.GlyphCount = glyphs;
  M.SetGlyphBufferSize(glyphs);
  // One entry more than there are glyphs; the last one stays 0.
  M.AdvanceWidths.assign(static_cast<size_t>(glyphs) + 1, 0);
  M.GlyphOffsets.assign(static_cast<size_t>(glyphs), TGOffset{});
  M.GlyphABCs.assign(static_cast<size_t>(glyphs), TABC{});
  M.Clust.assign(static_cast<size_t>(n), 0);
  M.ABC = TABC{};
  const double boldExtra = Font.BoldExtra();
  for (int32_t j = 0; j < glyphs; ++j) {
    const hb_glyph_info_t& info = infos[j];
    const hb_glyph_position_t& pos = positions[j];
    M.Glyphs[j] = static_cast<uint16_t>(info.codepoint);
    M.VisAttrs[j] = TScriptVisAttr{};
    // Each advance is rounded to whole pixels on its own, after the synthetic bold width is added:
    // 537/64 is about 8.39, plus 1 gives 9.39, stored as 9.
    int32_t advance = static_cast<int32_t>(Round(pos.x_advance / 64.0 + boldExtra));
    M.AdvanceWidths[j] = advance;
    // HarfBuzz counts y upwards; the sign is turned for offsets that count downwards.
    M.GlyphOffsets[j] = TGOffset{static_cast<int32_t>(Round(pos.x_offset / 64.0)),
                                 static_cast<int32_t>(Round(-pos.y_offset / 64.0))};
    hb_glyph_extents_t extents{};
    TABC abc;
    if (hb_font_get_glyph_extents(Font.HBFont(), info.codepoint, &extents) && extents.width != 0) {
      abc.abcA = static_cast<int32_t>(Round(extents.x_bearing / 64.0));
      abc.abcB = static_cast<uint32_t>(std::max<int64_t>(Round(extents.width / 64.0 + boldExtra), 0));
    }
    // C is the remainder, so that A + B + C equals the rounded advance: an advance of 10 with A 1
    // and B 7 leaves 2. It goes negative when the ink reaches past the advance.
    abc.abcC = advance - abc.abcA - static_cast<int32_t>(abc.abcB);
    M.GlyphABCs[j] = abc;
    M.ABC.abcA += abc.abcA;
    M.ABC.abcB += abc.abcB;
    M.ABC.abcC += abc.abcC;
    M.VisAttrs[j].fZeroWidth = advance == 0;
    // Glyph 0 is the font's placeholder for a character it lacks. It counts as missing only if the
    // character would be visible, so control characters and spaces do not raise the flag.
    if (info.codepoint == 0 && info.cluster < static_cast<unsigned>(n)) {
      size_t units;
      if (!IsInvisibleChar(CodePointAt(Text, info.cluster, units))) MissingGlyphs = true;
    }
  }
  // Each character maps to its cluster's first glyph in reading order:
  // the leftmost in a left-to-right run, the rightmost in a right-to-left one.
  std::vector<int32_t> first(static_cast<size_t>(n), -1);
  // Only the first glyph seen for a cluster is recorded, so the order of the calls below decides
  // which one represents it.
  auto take = [&](int32_t j) {
    unsigned c = infos[j].cluster;
    if (c < static_cast<unsigned>(n) && first[c] < 0) {
      first[c] = j;
      M.VisAttrs[j].fClusterStart = 1;
    }
  };
  if (Analysis.fRTL) {
    for (int32_t j = glyphs; j-- > 0;) take(j);
  } else {
    for (int32_t j = 0; j < glyphs; ++j) take(j);
  }
  // Characters without a glyph entry of their own take over the one before them. If "office" is
  // shaped with a single ffi glyph, the map is 0 1 1 1 2 3.
  int32_t carry = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (first[i] >= 0) carry = first[i];
    M.Clust[i] = static_cast<uint16_t>(carry);
  }
  hb_buffer_destroy(buffer);
  return true;
}

namespace {

// After a successful ClusterOf, CharCount is at least 1, so CharEdges can divide by it.
struct ClusterSpan {
  int32_t FirstChar, CharCount;
  int32_t Left, Right;  // x extent of the cluster's glyphs
};

// The cluster of character CP with its character range and x extent.
bool ClusterOf(int32_t CP, int32_t CharCount, int32_t GlyphCount, const std::vector<uint16_t>& Clust,
               const std::vector<int32_t>& Advances, bool RTL, ClusterSpan& Span) {
  // Rejects positions outside the run and arrays too short for the counts, before anything is
  // indexed.
  if (CP < 0 || CP >= CharCount || static_cast<int32_t>(Clust.size()) < CharCount ||
      static_cast<int32_t>(Advances.size()) < GlyphCount)
    return false;
  const uint16_t g = Clust[CP];
  // The cluster is the stretch of neighbouring characters that share one map entry.
  int32_t cs = CP, ce = CP;
  while (cs > 0 && Clust[cs - 1] == g) --cs;
  while (ce + 1 < CharCount && Clust[ce + 1] == g) ++ce;
  // The map names a cluster's leftmost glyph in a left-to-right run and its rightmost in a
  // right-to-left one, so the other bound comes from the next cluster. Right to left with 3 glyphs
  // and the map 2 2 0, the first cluster owns glyphs 1 and 2, the second glyph 0.
  int32_t g0, g1;  // glyph range [g0, g1)
  if (!RTL) {
    g0 = g;
    g1 = ce + 1 < CharCount ? Clust[ce + 1] : GlyphCount;
  } else {
    g1 = g + 1;
    g0 = ce + 1 < CharCount ? Clust[ce + 1] + 1 : 0;
  }
  if (g0 > g1) std::swap(g0, g1);
  g0 = std::clamp(g0, 0, GlyphCount);
  g1 = std::clamp(g1, 0, GlyphCount);
  int32_t x = 0;
  for (int32_t j = 0; j < g0; ++j) x += Advances[j];
  int32_t w = 0;
  for (int32_t j = g0; j < g1; ++j) w += Advances[j];
  Span = ClusterSpan{cs, ce - cs + 1, x, x + w};
  return true;
}

// Stops at GlyphCount because the advance array may be longer than the glyph list.
int32_t RunWidth(int32_t GlyphCount, const std::vector<int32_t>& Advances) {
  int32_t w = 0;
  for (int32_t j = 0; j < GlyphCount && j < static_cast<int32_t>(Advances.size()); ++j) w += Advances[j];
  return w;
}

// Leading and trailing edges of one character; ligature clusters are shared evenly.
bool CharEdges(int32_t CP, int32_t CharCount, int32_t GlyphCount, const std::vector<uint16_t>& Clust,
               const std::vector<int32_t>& Advances, bool RTL, int32_t& Lead, int32_t& Trail) {
  ClusterSpan span;
  if (!ClusterOf(CP, CharCount, GlyphCount, Clust, Advances, RTL, span)) return false;
  const int32_t w = span.Right - span.Left;
  const int32_t t = CP - span.FirstChar;
  if (!RTL) {
    // Multiplying before dividing makes neighbours share their edges and loses no pixel: a cluster
    // 10 wide with 3 characters has edges at 0, 3, 6 and 10.
    Lead = span.Left + w * t / span.CharCount;
    Trail = span.Left + w * (t + 1) / span.CharCount;
  } else {
    // Right to left, the shares are counted from the right edge: the same cluster gives 10, 7, 4
    // and 0.
    Lead = span.Right - w * t / span.CharCount;
    Trail = span.Right - w * (t + 1) / span.CharCount;
  }
  return true;
}

}  // namespace

// Positions before or after the run give its outer edges. In a right-to-left run the start is at
// the full width and the end at 0. Returns false only if a position inside the run meets arrays
// that are too short.
bool ScriptCPtoX(int32_t CP, bool Trailing, int32_t CharCount, int32_t GlyphCount, const std::vector<uint16_t>& Clust,
                 const std::vector<int32_t>& Advances, const TScriptAnalysis& Analysis, int32_t& X) {
  const bool rtl = Analysis.fRTL;
  const int32_t width = RunWidth(GlyphCount, Advances);
  if (CP < 0) {
    X = rtl ? width : 0;
    return true;
  }
  if (CP >= CharCount) {
    X = rtl ? 0 : width;
    return true;
  }
  int32_t lead, trail;
  if (!CharEdges(CP, CharCount, GlyphCount, Clust, Advances, rtl, lead, trail)) return false;
  X = Trailing ? trail : lead;
  return true;
}

// The reverse of ScriptCPtoX. For a CharCount of 0 or more, CP + Trailing lies between 0 and
// CharCount and is the caret position next to X.
bool ScriptXtoCP(int32_t X, int32_t CharCount, int32_t GlyphCount, const std::vector<uint16_t>& Clust,
                 const std::vector<int32_t>& Advances, const TScriptAnalysis& Analysis, int32_t& CP,
                 int32_t& Trailing) {
  const bool rtl = Analysis.fRTL;
  const int32_t width = RunWidth(GlyphCount, Advances);
  if (CharCount <= 0) {
    CP = -1;
    Trailing = 1;
    return true;
  }
  // Left of a left-to-right run, or at or beyond the right edge of a right-to-left one, X lies
  // before the first character; -1 with Trailing 1 adds up to caret position 0.
  if ((!rtl && X < 0) || (rtl && X >= width)) {
    CP = -1;
    Trailing = 1;
    return true;
  }
  if ((!rtl && X >= width) || (rtl && X < 0)) {
    CP = CharCount;
    Trailing = 0;
    return true;
  }
  for (int32_t i = 0; i < CharCount; ++i) {
    int32_t lead, trail;
    if (!CharEdges(i, CharCount, GlyphCount, Clust, Advances, rtl, lead, trail)) return false;
    // Right to left, the trailing edge is the smaller x, so the edges are sorted before the test.
    // The range excludes its upper end, so a shared edge belongs to one character, and a character
    // of zero width is not hit.
    const int32_t lo = std::min(lead, trail), hi = std::max(lead, trail);
    if (X >= lo && X < hi) {
      CP = i;
      // Splits the character at its middle. For one from 10 to 20, left to right, X 14 gives 0 and
      // X 15 gives 1; right to left it is the other way round.
      const bool nearTrail = rtl ? (X < lo + (hi - lo) / 2.0) : (X >= lo + (hi - lo) / 2.0);
      Trailing = nearTrail ? 1 : 0;
      return true;
    }
  }
  CP = CharCount;
  Trailing = 0;
  return true;
}

}  // namespace zv
