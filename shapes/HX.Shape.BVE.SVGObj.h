// A slide shape that is an SVG picture: it keeps the SVG source bytes
// exactly as given, parses them into a document and behaves as a shape whose
// size can be set freely; the picture is stretched to it. It has no paint
// style, so it is always drawn in the document's own colours. Its shape XML
// content is "svgstreamb64", the source bytes in Base64; the size is not
// written (a shape loaded from XML takes the document's designed size).
#pragma once

#include <memory>
#include <string>

#include <pugixml.hpp>

#include "HX.Shape.Intf.h"
#include "HX.Shape.SVGDocument.h"

namespace zv {

class ThxBVESVGShape : public IhxShapeXMLSerialization, public IhxShapeSVGSupport, public IhxShape {
 public:
  // No source, no document, zero size.
  ThxBVESVGShape() = default;
  // Parses at once; parse errors pass through.
  explicit ThxBVESVGShape(const std::string& SVGBytes);
  static std::shared_ptr<ThxBVESVGShape> CreateFromFile(const std::string& SVGFilePath);

  // IhxShapeXMLSerialization
  // Raises "shape has not been initialized" without a source.
  void SaveToXML(pugi::xml_node ParentNode) override;
  // Raises "invalid svg shape xml" without an "svgstreamb64" child and
  // "invalid svg shape data" when its bytes are empty or do not parse.
  void LoadFromXML(pugi::xml_node ParentNode) override;
  // IhxShapeSVGSupport
  ThxSVGDocumentPtr SVGObject() override;
  // IhxShape
  TSizeF GetDesignedSize() override { return FExtents; }
  void SetDesignedSize(const TSizeF& Value) override { FExtents = Value; }
  float GetWidth() override { return FExtents.cx; }
  void SetWidth(float Value) override { FExtents.cx = Value; }
  float GetHeight() override { return FExtents.cy; }
  void SetHeight(float Value) override { FExtents.cy = Value; }
  bool DefinesTextRect() override { return false; }
  TRectF GetTextRect() override { return {0, 0, FExtents.cx, FExtents.cy}; }
  bool IsEmpty() override { return !FSVGRoot || FSVGRoot->IsEmpty(); }
  bool CanRenderLayers() override { return false; }
  TSizeF DesignedDims() override { return {FShapeBounds.Width(), FShapeBounds.Height()}; }

  const std::string& SourceBytes() const { return FSourceStream; }

 private:
  // Parses the source and takes the designed size.
  void ParseSource();

  std::string FSourceStream;
  ThxSVGDocumentPtr FSVGRoot;
  TSizeF FExtents;
  TRectF FShapeBounds;
};

IhxShapePtr CreateEmptySVGShape();
IhxShapePtr CreateSVGShape(const std::string& SVGBytes);
// The shape XML of an SVG text (written as UTF-8).
std::string SVGToShapeXML(const std::string& AString);

}  // namespace zv
