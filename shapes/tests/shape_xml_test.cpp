// The shape XML: writing, reading, the search for the shape element, and
// the probe's round trip.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "HX.Shape.BVE.SVGObj.h"
#include "HX.Shape.DrawingML.Shape.h"
#include "HX.Shape.Factories.h"
#include "HX.Shape.XMLNS.h"
#include "shapes_test_util.h"
#include "zv_test_support.h"

namespace zv {
namespace {

using test::MessageOf;

// The payload for the SVG cases. Tests compare it byte for byte after a trip through base64, so
// its exact text counts, not just the picture it describes.
const std::string kSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"10\"><rect width=\"20\" height=\"10\"/></svg>";

// Builds a DrawingML shape from a named preset. The extents are in EMU at 9525 to the pixel, so
// 952500 x 476250 gives 100 x 50 pixels, the size the reading test expects back. The preset
// collection is installed first because the snippet carries only the preset's name and an adjust
// value, not its geometry.
IhxShapePtr Preset(const std::string& name) {
  test::EnsurePresets();
  IhxShapePtr shape = CreateDrawingMLShape(test::ShapeProperties(
      "<a:xfrm><a:ext cx=\"952500\" cy=\"476250\"/></a:xfrm><a:prstGeom prst=\"" + name +
      "\"><a:avLst><a:gd name=\"adj\" fmla=\"val 30000\"/></a:avLst></a:prstGeom>"));
  return shape;
}

// A shape that writes its own XML but is neither DrawingML nor SVG.
class TOtherShape : public test::TSizedShape, public IhxShapeXMLSerialization {
 public:
  TOtherShape() : TSizedShape(1, 1) {}
  void SaveToXML(pugi::xml_node ParentNode) override { ParentNode.append_child("mine"); }
  void LoadFromXML(pugi::xml_node) override {}
};

TEST(ShapeXML, WritesTheRootAndTheShapeElementInTheShapesNamespace) {
  const std::string xml = ShapeToXML(Preset("roundRect"));
  // With a start position of 0, rfind can match only at the very beginning, so this checks for a
  // prefix without scanning the rest of the text.
  EXPECT_EQ(xml.rfind("<?xml version=\"1.0\"?>", 0), 0u) << xml;
  pugi::xml_document doc;
  LoadXMLText(doc, xml);
  pugi::xml_node root = doc.document_element();
  EXPECT_STREQ(root.name(), "xml");
  pugi::xml_node element = root.first_child();
  EXPECT_STREQ(element.name(), "DMLShape");
  EXPECT_STREQ(element.attribute("xmlns").value(), kShapesNamespace);
  EXPECT_TRUE(IsXMLElement(element.first_child(), "spPr"));

  pugi::xml_document svg_doc;
  LoadXMLText(svg_doc, ShapeToXML(CreateSVGShape(kSvg)));
  pugi::xml_node stream = svg_doc.document_element().child("SVGShape").child("svgstreamb64");
  EXPECT_EQ(DecodeBase64(stream.text().get()), kSvg);

  // This shape can serialize itself, so it gets the fallback element name. A plain TSizedShape
  // lacks the serialization interface and is refused below, for writing and for reading alike.
  EXPECT_EQ(ShapeElementName(std::make_shared<TOtherShape>()), "UnknownShape");
  EXPECT_NE(ShapeToXML(std::make_shared<TOtherShape>()).find("<UnknownShape"), std::string::npos);
  EXPECT_EQ(MessageOf([] { ShapeToXML(std::make_shared<test::TSizedShape>(1, 1)); }), "Shape does not support XML");
  EXPECT_EQ(MessageOf([] { LoadShapeFromXMLNode(std::make_shared<test::TSizedShape>(1, 1), pugi::xml_node()); }),
            "Shape does not support XML");
}

TEST(ShapeXML, ReadingGivesTheSameKindAndRoundTripsIdentically) {
  for (IhxShapePtr shape : {Preset("roundRect"), Preset("star5"), CreateSVGShape(kSvg), CreateEmptyDrawingMLShape()}) {
    // The first text serves as the reference: the shape read from it must write exactly the same
    // characters again, so attribute order, number format and line breaks in the base64 all count.
    const std::string xml = ShapeToXML(shape);
    IhxShapePtr back = ShapeFromXML(xml);
    ASSERT_TRUE(back) << xml;
    EXPECT_EQ(ShapeElementName(back), ShapeElementName(shape));
    EXPECT_EQ(ShapeToXML(back), xml);
  }
  IhxShapePtr svg = ShapeFromXML(ShapeToXML(CreateSVGShape(kSvg)));
  EXPECT_EQ(std::dynamic_pointer_cast<ThxBVESVGShape>(svg)->SourceBytes(), kSvg);
  EXPECT_EQ(ShapeFromXML(ShapeToXML(Preset("rect")))->GetDesignedSize(), TSizeF({100, 50}));
}

TEST(ShapeXML, SearchFindsTheFirstShapeElementAtAnyDepth) {
  const std::string dml = "<DMLShape>" + test::ShapeProperties("<a:custGeom><a:pathLst/></a:custGeom>") + "</DMLShape>";
  const std::string svg = "<SVGShape><svgstreamb64>" + EncodeBase64Lines(kSvg) + "</svgstreamb64></SVGShape>";
  struct Case {
    std::string xml;
    std::string kind;  // empty: nil
  };
  // The first row puts DMLShape under a foreign default namespace and still expects a hit, so the
  // search must not insist on the shapes namespace. In the second, both kinds are present and
  // document order decides for SVGShape. The third has no shape element, which gives a null
  // pointer and not an exception.
  const Case cases[] = {
      {"<other><deeper xmlns=\"urn:x\">" + dml + "</deeper></other>", "DMLShape"},
      {"<xml>" + svg + dml + "</xml>", "SVGShape"},
      {"<xml><a><b/></a></xml>", ""},
  };
  for (const Case& c : cases) {
    IhxShapePtr shape = ShapeFromXML(c.xml);
    EXPECT_EQ(shape ? ShapeElementName(shape) : "", c.kind) << c.xml;
  }
  // For malformed XML just the fact of an exception is checked, since its wording is left open. A
  // shape element without its content is an error too; the search does not pass over it or return
  // null.
  EXPECT_NE(MessageOf([] { ShapeFromXML("<xml><unclosed></xml>"); }), "no exception");
  EXPECT_EQ(MessageOf([] { ShapeFromXML("<xml><SVGShape/></xml>"); }), "invalid svg shape xml");
}

TEST(ShapeXML, ProbeRoundTripAndItsFailures) {
  test::TempDir dir;
  test::WriteFile(dir.file("dml.xml"), ShapeToXML(Preset("donut")));
  test::WriteFile(dir.file("svg.xml"), ShapeToXML(CreateSVGShape(kSvg)));
  // This file holds a readable shape but has neither the XML declaration nor the namespace that
  // the writer adds. The probe therefore recognises it, yet reports that writing it again gives a
  // different text.
  test::WriteFile(dir.file("hand.xml"), "<xml><SVGShape><svgstreamb64>" + EncodeBase64Lines(kSvg) +
                                            "</svgstreamb64></SVGShape></xml>");
  test::WriteFile(dir.file("nostream.xml"),
                  std::string("<?xml version=\"1.0\"?>\n<xml>\n  <SVGShape xmlns=\"") + kShapesNamespace +
                      "\">\n  </SVGShape>\n</xml>\n");
  struct Case {
    std::string file;
    std::string expected;
  };
  const Case cases[] = {{"dml.xml", "shape: DMLShape\nidentical: yes\n"},
                        {"svg.xml", "shape: SVGShape\nidentical: yes\n"},
                        {"hand.xml", "shape: SVGShape\nidentical: no\n"}};
  for (const Case& c : cases) {
    test::ProcessResult result = test::RunProbe("zvprobe-shapes", {"xml-roundtrip", dir.file(c.file)});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.out.substr(0, c.expected.size()), c.expected) << c.file;
  }
  test::ProcessResult result = test::RunProbe("zvprobe-shapes", {"xml-roundtrip", dir.file("nostream.xml")});
  EXPECT_NE(result.exit_code, 0);
  // The probe's message may arrive on either output stream, so both are joined before the search.
  EXPECT_NE((result.out + result.err).find("invalid svg shape xml"), std::string::npos) << result.err;
}

// Shape XML reaches the program from packages: a text nested deeper than
// any shape needs is refused with a clear error, never walked by recursion.
TEST(ShapeXML, NestingDeeperThanTheLimitIsRefused) {
  const std::string refused = "XML elements nested deeper than 256 levels";
  EXPECT_EQ(MessageOf([] { ShapeFromXML(test::ReadFile(test::TestData("nested-300-levels.xml"))); }), refused);
  // 100,000 levels (700 KB), as a hostile package could carry them.
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "<g>";
  for (int i = 0; i < 100000; ++i) deep += "</g>";
  EXPECT_EQ(MessageOf([&] { ShapeFromXML(deep); }), refused);
  pugi::xml_document document;
  EXPECT_EQ(MessageOf([&] { LoadXMLText(document, deep); }), refused);
  // A refused text must leave the document without nodes, so a caller that catches the error finds
  // no partial tree.
  EXPECT_FALSE(document.first_child());

  // The limit itself loads.
  auto nest = [](size_t levels) {
    // Writes the openings first, then the closings: nest(2) is "<g><g></g></g>". An opening takes
    // 3 characters and a closing 4, which the split further down relies on.
    std::string text;
    for (size_t i = 0; i < levels; ++i) text += "<g>";
    for (size_t i = 0; i < levels; ++i) text += "</g>";
    return text;
  };
  // The limit is inclusive: a text of exactly kMaxXMLDepth levels loads and one more level fails.
  // The same document object is used again after the refusals above.
  EXPECT_NO_THROW(LoadXMLText(document, nest(kMaxXMLDepth)));
  EXPECT_EQ(MessageOf([&] { LoadXMLText(document, nest(kMaxXMLDepth + 1)); }), refused);

  // Well inside it, a shape below many wrappers is found.
  const std::string shape = ShapeToXML(Preset("donut"));
  const size_t at = shape.find("<DMLShape"), end = shape.find("</xml>");
  // Cutting nest(200) at 600 characters, 200 openings of 3 each, separates its openings from its
  // closings. With the extra g and the root, the shape element lands on level 203.
  const std::string wrapped = shape.substr(0, at) + "<g>" + nest(200).substr(0, 600) + shape.substr(at, end - at) +
                              nest(200).substr(600) + "</g>" + shape.substr(end);
  IhxShapePtr found = ShapeFromXML(wrapped);
  ASSERT_TRUE(found);
  EXPECT_EQ(ShapeToXML(found), shape);
}

TEST(ShapeXML, ATextLongerThanTheLimitIsRefused) {
  // The two tags add 11 bytes to a filling that already has the maximum length, so the text is
  // just over the limit. The string and the stream entry points must both refuse it.
  std::string text = "<xml>" + std::string(kMaxXMLTextBytes, ' ') + "</xml>";
  EXPECT_EQ(MessageOf([&] { ShapeFromXML(text); }).rfind("XML text too large", 0), 0u);
  std::istringstream stream(text);
  pugi::xml_document document;
  EXPECT_EQ(MessageOf([&] { LoadXMLStream(document, stream); }).rfind("XML text too large", 0), 0u);
}

// A tree built in memory has no depth limit: the search keeps its own stack.
TEST(ShapeXML, TheSearchWalksAnyNestingWithoutRecursion) {
  pugi::xml_document document;
  pugi::xml_node node = document.append_child("xml");
  // Appending nodes directly bypasses the depth check made when text is loaded, which is how a
  // tree this deep can exist at all.
  for (int i = 0; i < 200000; ++i) node = node.append_child("g");
  EXPECT_EQ(CreateShapeFromXMLNodes(document), nullptr);
  // After the loop, node is still the innermost g, so the shape element goes below 200,001 others.
  // The first search found nothing, and the second must reach this one.
  node.append_child("SVGShape").append_child("svgstreamb64").text().set(EncodeBase64Lines(kSvg).c_str());
  IhxShapePtr found = CreateShapeFromXMLNodes(document);
  ASSERT_TRUE(found);
  EXPECT_EQ(ShapeElementName(found), "SVGShape");
}

}  // namespace
}  // namespace zv
