// The title glyphs of the month calendar, drawn from SVG files; the two
// declarations below are the ones of DatCal.h.
#include <QImage>
#include <string>

#include "HX.SVGFile.h"

namespace zv {

void SetDateGlyphFolder(const std::string& Folder);
QImage DateGlyph(const std::string& Name, int Width, int Height);

namespace {
std::string& GlyphFolder() {
  static std::string folder;
  return folder;
}
}  // namespace

void SetDateGlyphFolder(const std::string& Folder) { GlyphFolder() = Folder; }

QImage DateGlyph(const std::string& Name, int Width, int Height) {
  if (GlyphFolder().empty()) return QImage();
  return SVGFileImage(GlyphFolder() + "/" + Name + ".svg", Width, Height);
}

}  // namespace zv
