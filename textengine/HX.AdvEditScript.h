// The script processor of the formatter: itemising text into runs of one
// script and one bidirectional level, the break attributes of a run's
// characters, shaping and placing a run with a font, and the conversions
// between caret positions and x offsets inside a shaped run.
//
// Itemising uses ICU's script property (Common and Inherited characters
// take the script of their neighbours; a closing bracket takes the script
// of its opening one) and ICU's bidi levels; break attributes come from
// ICU's character, word and line break iterators; shaping is HarfBuzz on
// the font layer's faces. Advances and A/B/C widths are whole pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "HX.AdvEditFont.h"
#include "HX.AdvEditFormattedItem.h"

typedef struct hb_font_t hb_font_t;

namespace zv {

struct TaeScriptItem {
  int32_t iCharPos = 0;  // 0-based first character
  TScriptAnalysis a{};
};

// The items of the text, followed by a sentinel item at the text's length.
// eScript holds the ICU script code (0 for text of no particular script).
std::vector<TaeScriptItem> ScriptItemize(std::u16string_view Text);

// One break record per character of Text (a run of one script item).
// fWhiteSpace marks the white space a line may break at: a no-break space
// is not marked, so a verse number and its first word stay on one line.
void ScriptBreak(std::u16string_view Text, const TScriptAnalysis& Analysis, TScriptLogAttr* LogAttrs);

// The ICU short name of a script code ("Latn", "Hebr", "Zyyy").
std::string ScriptShortName(uint16_t eScript);

// One shaping font: a resolved logical font with its HarfBuzz font. It plays
// the role of the script processor's per-font cache.
class TaeScriptFont {
 public:
  TaeScriptFont(std::u16string_view Family, int32_t PixelsPerEm, bool Bold, bool Italic);
  ~TaeScriptFont();
  TaeScriptFont(const TaeScriptFont&) = delete;
  TaeScriptFont& operator=(const TaeScriptFont&) = delete;

  bool Valid() const { return FHBFont != nullptr; }
  const TaeLogicalFont& Font() const { return FFont; }
  hb_font_t* HBFont() const { return FHBFont; }
  // Font height (ascent plus descent, GDI's tmHeight); 0 when invalid.
  int32_t Height() const { return FHeight; }
  // Width synthetic bold adds to every glyph.
  double BoldExtra() const { return FBoldExtra; }

 private:
  TaeLogicalFont FFont;
  hb_font_t* FHBFont = nullptr;
  int32_t FHeight = 0;
  double FBoldExtra = 0;
};
using TaeScriptFontPtr = std::shared_ptr<TaeScriptFont>;

// Shapes and places Text with Font in the direction of Analysis into M's
// glyph fields (Glyphs, Clust, VisAttrs, AdvanceWidths with its closing 0,
// GlyphOffsets, GlyphABCs, ABC, GlyphCount). False when the font cannot
// shape at all. MissingGlyphs tells whether a visible character got the
// font's missing glyph.
bool ScriptShapeAndPlace(const TaeScriptFont& Font, std::u16string_view Text, const TScriptAnalysis& Analysis,
                         TaeItemMeasurements& M, bool& MissingGlyphs);

// Offset of a caret position from the run's left edge: the leading edge
// of character CP, or its trailing edge when Trailing (CP -1 with Trailing
// gives the run's leading edge). False when the data is inconsistent.
bool ScriptCPtoX(int32_t CP, bool Trailing, int32_t CharCount, int32_t GlyphCount, const std::vector<uint16_t>& Clust,
                 const std::vector<int32_t>& Advances, const TScriptAnalysis& Analysis, int32_t& X);
// The character under X (from the run's left edge) and whether X lies on
// its trailing half. False when the data is inconsistent.
bool ScriptXtoCP(int32_t X, int32_t CharCount, int32_t GlyphCount, const std::vector<uint16_t>& Clust,
                 const std::vector<int32_t>& Advances, const TScriptAnalysis& Analysis, int32_t& CP,
                 int32_t& Trailing);

}  // namespace zv
