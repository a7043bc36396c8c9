/*
 * Renders an SVG file through a temporary bitmap surface; a load exception, an empty picture or an
 * empty surface each end in a null image.
 */
#include "HX.SVGFile.h"

#include <exception>

#include "HX.BitmapTypes.h"
#include "HX.SVGImage.h"

namespace zv {

QImage SVGFileImage(const std::string& FileName, int Width, int Height) {
  ThxSVGImage svg;
  try {
    svg.LoadFromFile(FileName);
  } catch (const std::exception&) {
    return QImage();
  }
  if (svg.Empty()) return QImage();
  // The returned image must own its pixels, because this surface dies with the function.
  TBitmapSurface surface;
  svg.RenderToBitmap(surface, Width, Height, false);
  if (surface.IsEmpty()) return QImage();
  // Premultiplied BGRA is Qt's premultiplied ARGB32 on a little-endian machine.
  return QImage(surface.Bits(), surface.Width(), surface.Height(), surface.Pitch(),
                QImage::Format_ARGB32_Premultiplied)
      .copy();
}

}  // namespace zv
