// A picture drawn from an SVG file at a chosen size, premultiplied ARGB as
// the canvas draws it. Kept apart from the controls' headers because the
// shape layer's headers and theirs both name a cursor type, so callers need
// only this declaration. A file that is missing or cannot be read gives a
// null image, never an error.
#pragma once

#include <QImage>
#include <string>

namespace zv {

QImage SVGFileImage(const std::string& FileName, int Width, int Height);

}  // namespace zv
