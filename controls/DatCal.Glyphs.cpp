// The title glyphs of the month calendar, drawn from SVG. Kept apart from
// the calendar's source because the shape layer's headers and the controls'
// headers both name a cursor type; the two declarations below are the ones
// of DatCal.h.
#include <QImage>
#include <exception>
#include <string>

#include "HX.BitmapTypes.h"
#include "HX.SVGImage.h"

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
  ThxSVGImage svg;
  try {
    svg.LoadFromFile(GlyphFolder() + "/" + Name + ".svg");
  } catch (const std::exception&) {
    return QImage();
  }
  if (svg.Empty()) return QImage();
  TBitmapSurface surface;
  svg.RenderToBitmap(surface, Width, Height, false);
  if (surface.IsEmpty()) return QImage();
  // Premultiplied BGRA is Qt's premultiplied ARGB32 on a little-endian machine.
  return QImage(surface.Bits(), surface.Width(), surface.Height(), surface.Pitch(),
                QImage::Format_ARGB32_Premultiplied)
      .copy();
}

}  // namespace zv
