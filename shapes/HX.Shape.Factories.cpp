/*
 * Writes shapes as XML and creates them again from it, with the element name as the record of the
 * shape's kind. Writing picks the name from the interfaces the shape supports, lets the shape fill
 * the element and then declares the prefixes found inside; reading looks for the first known
 * element, creates an empty shape of that kind and has it load the node. Small factories supply
 * the renderers for flattening and the empty SVG shape that reading starts from.
 */
#include "HX.Shape.Factories.h"

#include "HX.Shape.BVE.SVGObj.h"
#include "HX.Shape.BVE.SVGRender.h"
#include "HX.Shape.DrawingML.Shape.h"
#include "HX.Shape.FMX.DrawingMLRender.h"
#include "HX.Shape.XMLNS.h"
#include "HX.SysUtils.h"

namespace zv {

IhxShapeRenderToDrawingMLSupportPtr ThxShapeFlattenFactory::NewDrawingMLShapeToDrawingMLShape() {
  return ThxDrawingMLShapeFMXRender::CreateMem(1, 1);
}

IhxShapeRenderToDrawingMLSupportPtr ThxShapeFlattenFactory::NewSVGShapeToDrawingMLShape() {
  return ThxSVGShapeBVERender::CreateDrawingML();
}

IhxShapePtr ThxShapeEmptySVGFactory::NewUninitializedSVGShape() { return CreateEmptySVGShape(); }

namespace {

// Declares the DrawingML and PresentationML prefixes the content uses on the
// shape element itself, so that the element reads the same wherever it is
// copied or loaded from.
void FindPrefixes(pugi::xml_node Node, bool& A, bool& P) {
  // Only element names below Node are examined, neither Node's own name nor attributes. The flags
  // are only ever switched on, so the results of all levels add up.
  for (pugi::xml_node child = Node.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    const std::string_view name = child.name();
    A = A || name.rfind("a:", 0) == 0;
    P = P || name.rfind("p:", 0) == 0;
    FindPrefixes(child, A, P);
  }
}

void DeclareUsedPrefixes(pugi::xml_node Element) {
  bool a = false, p = false;
  FindPrefixes(Element, a, p);
  if (p) DeclareXMLPrefix(Element, "p", kPresentationMLNamespace);
  if (a) DeclareXMLPrefix(Element, "a", kDrawingMLNamespace);
}

}  // namespace

std::string ShapeElementName(const IhxShapePtr& Shape) {
  // SVG is tested first, so a shape that supports both interfaces is written as SVGShape.
  if (std::dynamic_pointer_cast<IhxShapeSVGSupport>(Shape)) return "SVGShape";
  if (std::dynamic_pointer_cast<IhxShapeDrawingMLSupport>(Shape)) return "DMLShape";
  return "UnknownShape";
}

void WriteShapeXMLNode(const IhxShapePtr& Shape, pugi::xml_node Parent) {
  auto serialization = std::dynamic_pointer_cast<IhxShapeXMLSerialization>(Shape);
  // The test comes before the element is appended, so a shape that cannot be written leaves Parent
  // unchanged. A null shape fails the cast and ends here too.
  if (!serialization) throw Exception("Shape does not support XML");
  pugi::xml_node element = Parent.append_child(ShapeElementName(Shape).c_str());
  element.append_attribute("xmlns").set_value(kShapesNamespace);
  serialization->SaveToXML(element);
  // This must follow SaveToXML, since the prefixes are looked up in the content the shape has just
  // written.
  DeclareUsedPrefixes(element);
}

std::string ShapeToXML(const IhxShapePtr& Shape) {
  pugi::xml_document document;
  InitXMLDocument(document);
  WriteShapeXMLNode(Shape, document.append_child("xml"));
  return WriteXMLDocument(document);
}

void LoadShapeFromXMLNode(const IhxShapePtr& Shape, pugi::xml_node Node) {
  auto serialization = std::dynamic_pointer_cast<IhxShapeXMLSerialization>(Shape);
  if (!serialization) throw Exception("Shape does not support XML");
  serialization->LoadFromXML(Node);
}

IhxShapePtr CreateShapeFromXMLNodes(pugi::xml_node Parent) {
  // Depth first in document order, without recursion: the stack cannot be
  // exhausted by the nesting of the text.
  pugi::xml_node node = Parent.first_child();
  while (node) {
    pugi::xml_node next;
    if (node.type() == pugi::node_element) {
      IhxShapePtr shape;
      if (IsXMLElement(node, "SVGShape"))
        shape = ThxShapeEmptySVGFactory::NewUninitializedSVGShape();
      else if (IsXMLElement(node, "DMLShape"))
        shape = CreateDrawingMLShapeWithoutDocument();
      if (shape) {
        // The first match decides: an error raised while loading ends the search, and later shape
        // elements are not tried.
        LoadShapeFromXMLNode(shape, node);
        return shape;
      }
      next = node.first_child();
    }
    // In a tree where "a" holds "b" and is followed by DMLShape, the search goes from "b" up to
    // "a" and on to DMLShape. Stopping at Parent keeps it from wandering into Parent's own
    // siblings.
    if (!next) {
      // Up to the nearest ancestor below Parent that has a next sibling.
      for (pugi::xml_node up = node; up && up != Parent; up = up.parent()) {
        if ((next = up.next_sibling())) break;
      }
    }
    node = next;
  }
  return nullptr;
}

IhxShapePtr ShapeFromXML(const std::string& XML) {
  pugi::xml_document document;
  LoadXMLText(document, XML);
  return CreateShapeFromXMLNodes(document);
}

}  // namespace zv
