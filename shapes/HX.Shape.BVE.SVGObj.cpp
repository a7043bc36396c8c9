/*
 * Keeps SVG source bytes and the document parsed from them in step. Construction from bytes and
 * loading from XML both go through ParseSource, which sets document, bounds and size together. A
 * shape without a source can exist, but SaveToXML and SVGObject raise for it.
 */
#include "HX.Shape.BVE.SVGObj.h"

#include <fstream>
#include <sstream>

#include "HX.Shape.Factories.h"
#include "HX.Shape.XMLNS.h"
#include "HX.SysUtils.h"

namespace zv {

namespace {
// Intrinsic sizes given in percent are taken of this parent.
constexpr float kParentSide = 300;
}  // namespace

ThxBVESVGShape::ThxBVESVGShape(const std::string& SVGBytes) : FSourceStream(SVGBytes) { ParseSource(); }

std::shared_ptr<ThxBVESVGShape> ThxBVESVGShape::CreateFromFile(const std::string& SVGFilePath) {
  std::ifstream in(SVGFilePath, std::ios::binary);
  if (!in) throw Exception("Cannot open file \"" + SVGFilePath + "\"");
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return std::make_shared<ThxBVESVGShape>(bytes.str());
}

void ThxBVESVGShape::ParseSource() {
  FSVGRoot = ThxSVGDocument::Parse(FSourceStream);
  // The bounds have to be set before the next line, because DesignedDims computes its result from
  // them.
  FShapeBounds = FSVGRoot->IntrinsicBounds(kParentSide, kParentSide);
  FExtents = DesignedDims();
}

ThxSVGDocumentPtr ThxBVESVGShape::SVGObject() {
  if (!FSVGRoot) throw Exception("shape not initialized");
  return FSVGRoot;
}

void ThxBVESVGShape::SaveToXML(pugi::xml_node ParentNode) {
  if (FSourceStream.empty()) throw Exception("shape has not been initialized");
  ParentNode.append_child("svgstreamb64").text().set(EncodeBase64Lines(FSourceStream).c_str());
}

void ThxBVESVGShape::LoadFromXML(pugi::xml_node ParentNode) {
  // The old picture goes first, so a load that fails leaves the shape empty and not with its
  // former content.
  FSourceStream.clear();
  FSVGRoot.reset();
  pugi::xml_node stream = FindXMLChild(ParentNode, "svgstreamb64");
  if (!stream) throw Exception("invalid svg shape xml");
  std::string bytes = DecodeBase64(stream.text().get());
  if (bytes.empty()) throw Exception("invalid svg shape data");
  FSourceStream = std::move(bytes);
  try {
    ParseSource();
  } catch (const Exception&) {
    // Undoes the assignment above, so that source bytes which do not parse can't be saved again,
    // and reports one message whatever the parser raised.
    FSVGRoot.reset();
    FSourceStream.clear();
    throw Exception("invalid svg shape data");
  }
}

IhxShapePtr CreateEmptySVGShape() { return std::make_shared<ThxBVESVGShape>(); }

IhxShapePtr CreateSVGShape(const std::string& SVGBytes) { return std::make_shared<ThxBVESVGShape>(SVGBytes); }

std::string SVGToShapeXML(const std::string& AString) { return ShapeToXML(CreateSVGShape(AString)); }

}  // namespace zv
