// The glyphs of the drop-down buttons and the calendar's title buttons,
// drawn from SVG files at the sizes of the classic glyph strips.
#include <QImage>
#include <iterator>
#include <string>

#include "HX.SVGFile.h"
#include "hxiBase.h"

namespace zv {

namespace {

std::string& GlyphFolder() {
  static std::string folder;
  return folder;
}

struct TStyleGlyph {
  const char* Name;
  int Width, Height;
};

// By style: bsCalendar, bsComboAuto, bsComboNew, bsComboOld, bsCustom, bsEllipsis, bsMemo.
constexpr TStyleGlyph StyleGlyphs[] = {
    {"HXICALENDARBUTTON", 20, 11}, {nullptr, 0, 0},         {"HXICOMBONEWBUTTON", 20, 7},
    {"HXICOMBOOLDBUTTON", 16, 11}, {nullptr, 0, 0},         {"HXIELLIPSISBUTTON", 18, 4},
    {"HXIMEMOBUTTON", 20, 11},
};

}  // namespace

void SetDateGlyphFolder(const std::string& Folder) { GlyphFolder() = Folder; }

QImage DateGlyph(const std::string& Name, int Width, int Height) {
  if (GlyphFolder().empty()) return QImage();
  return SVGFileImage(GlyphFolder() + "/" + Name + ".svg", Width, Height);
}

QImage ButtonStyleGlyph(TDropDownButtonStyle Style) {
  const size_t index = static_cast<size_t>(Style);
  if (index >= std::size(StyleGlyphs) || !StyleGlyphs[index].Name) return QImage();
  const TStyleGlyph& glyph = StyleGlyphs[index];
  return DateGlyph(glyph.Name, glyph.Width, glyph.Height);
}

}  // namespace zv
