// The shape XML, the form every shape is stored and exchanged in: an XML
// declaration, the root element "xml" and one shape element in our shapes
// namespace (declared as its default namespace) whose content the shape
// writes itself:
//   "DMLShape"     a DrawingML shape: its shape-properties element
//   "SVGShape"     an SVG shape: "svgstreamb64" with the SVG bytes in Base64
//   "UnknownShape" any other shape that writes XML
// The shape's size is not part of it (a DrawingML geometry carries its own
// extent). Also the two small factories the reader and shape flattening use.
#pragma once

#include <string>

#include <pugixml.hpp>

#include "HX.Shape.Intf.h"

namespace zv {

// A renderer that copies a shape's rendered paths into a DrawingML geometry.
class ThxShapeFlattenFactory {
 public:
  static IhxShapeRenderToDrawingMLSupportPtr NewDrawingMLShapeToDrawingMLShape();
  // The SVG renderer in its DrawingML mode; that conversion always fails.
  static IhxShapeRenderToDrawingMLSupportPtr NewSVGShapeToDrawingMLShape();
};

class ThxShapeEmptySVGFactory {
 public:
  // An SVG shape without content, to be filled by its XML loader.
  static IhxShapePtr NewUninitializedSVGShape();
};

// Raises "Shape does not support XML" for a shape that does not write XML.
std::string ShapeToXML(const IhxShapePtr& Shape);
void WriteShapeXMLNode(const IhxShapePtr& Shape, pugi::xml_node Parent);
// The shape of the first shape element in the text, at any depth and in any
// namespace; nil when there is none. A malformed text raises the parser's
// error; errors of the shape's loader pass on.
IhxShapePtr ShapeFromXML(const std::string& XML);
// The search of ShapeFromXML over Parent's children, depth first.
IhxShapePtr CreateShapeFromXMLNodes(pugi::xml_node Parent);
// Raises "Shape does not support XML" for a shape that does not read XML.
void LoadShapeFromXMLNode(const IhxShapePtr& Shape, pugi::xml_node Node);
std::string ShapeElementName(const IhxShapePtr& Shape);

}  // namespace zv
