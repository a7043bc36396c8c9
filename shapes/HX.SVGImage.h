// The program's SVG picture: keeps the SVG source text, parses it only when
// a property or a render needs it, and renders it at any pixel size into a
// bitmap or a bitmap surface. It is a picture with a size and an aspect
// ratio, not a shape.
//
// A text the parser rejects is not reported: the picture is then empty, and
// the text is not parsed again until it (or the root id) changes.
//
// Not thread-safe: reading a property may parse.
#pragma once

#include <string>
#include <vector>

#include "HX.Bitmap.h"
#include "HX.Geometry.h"
#include "HX.Shape.Intf.h"
#include "HX.Shape.SVGDocument.h"
#include "HX.Streams.h"

namespace zv {

class ThxSVGImage {
 public:
  ThxSVGImage() = default;

  void LoadFromFile(const std::string& FileName);
  // The text from the position to the end, as lines (a UTF-8 byte order mark is dropped).
  void LoadFromStream(TStream& Stream);
  // The lines, each ended by a line break.
  void SaveToStream(TStream& Stream);
  // Copies the text and the root id, and marks for parsing.
  void Assign(const ThxSVGImage& Source);

  const std::vector<std::string>& SVG() const { return FSVG; }
  void SetSVG(const std::vector<std::string>& Lines);
  const std::string& RootID() const { return FRootID; }
  void SetRootID(const std::string& Value);

  // The document's view box, else (0, 0, width number, height number).
  TRectF ViewBox();
  // Of the view box with its edges rounded.
  float Width();
  float Height();
  TSizeF Size() { return {Width(), Height()}; }
  // The width attribute's number over the height attribute's; 0 when the
  // height is missing or zero.
  float AspectRatio();
  bool Empty();

  // Sized to Width x Height and cleared to transparent, then drawn (when
  // neither side is 0): stretched to fill, or with MaintainAspect scaled
  // uniformly and centred. Render errors pass on after the scene has ended.
  void RenderToBitmap(ThxBitmap& Bitmap, int Width, int Height, bool MaintainAspect);
  void RenderToBitmap(TBitmapSurface& Bitmap, int Width, int Height, bool MaintainAspect);

  bool NeedsParsing() const { return FNeedsParsing; }

 private:
  void ParseIfNeeded();
  // The element to draw as "#fragment"; empty for the whole document.
  std::string ElementIRI() const;

  ThxSVGDocumentPtr FSVGRoot;
  std::vector<std::string> FSVG;
  std::string FRootID;
  bool FNeedsParsing = false;
};

}  // namespace zv
