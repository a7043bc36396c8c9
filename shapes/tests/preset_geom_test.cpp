/*
 * Checks the collection of preset shape definitions from loading and lookup by name to evaluated
 * guides and dragged handles. The fixture puts the collection in place before each test and again
 * afterwards, because one test removes it and another registers a shape writer, and both settings
 * outlive the test object. Some tests read the definitions as text; others wrap a prstGeom element
 * in shape properties and ask an engine for guide values. Expansion joins the two: it turns a
 * reference to a preset into custom geometry text, which is kept for later calls.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "HX.Shape.DrawingML.PresetGeom.h"
#include "HX.Shape.DrawingML.Shape.h"
#include "HX.Shape.DrawingML.Utils.h"
#include "HX.Shape.DrawingML.h"
#include "HX.Shape.XMLNS.h"
#include "shapes_test_util.h"

namespace zv {
namespace {

class PresetGeometry : public ::testing::Test {
 protected:
  void SetUp() override { test::EnsurePresets(); }
  void TearDown() override {
    // The writer registered in ExpansionIsCached captures a counter on that test's stack by
    // reference, so it must be dropped before anything else can call it.
    RegisterShapeToXMLProc(nullptr);
    // WithoutCollection ends with no collection set; putting it back here also covers tests that
    // do not use this fixture.
    test::EnsurePresets();
  }
};

// Runs f and returns the message of the E it throws, so that type and text are checked in one
// comparison. An exception of another type is not caught here and fails the test.
template <typename E, typename F>
std::string ErrorOf(F&& f) {
  try {
    f();
  } catch (const E& e) {
    return e.what();
  }
  // Differs from each message expected below, so a call that does not throw fails the comparison.
  return "(no error)";
}

TEST_F(PresetGeometry, TheDataFile) {
  IhxShapeDrawingMLPresetGeomsPtr geoms = GetPresetGeoms();
  EXPECT_EQ(geoms->ShapeCount(), 188);  // the 187 standard presets and ours
  // Our own shape comes last, at index 187, after the standard ones.
  EXPECT_EQ(geoms->GetShapeName(geoms->ShapeCount() - 1), "defaultRect");
  EXPECT_GE(geoms->IndexOfShapeName("star5"), 0);
  EXPECT_EQ(geoms->GetShapeName(geoms->IndexOfShapeName("roundRect")), "roundRect");
  EXPECT_EQ(geoms->IndexOfShapeName("noSuchShape"), -1);
  // An unknown name gives empty text here, while an index out of range throws, as the last check
  // shows.
  EXPECT_EQ(geoms->GetShapeXMLByName("noSuchShape"), "");
  // A definition written alone declares its namespace.
  const std::string text = geoms->GetShapeXMLByName("rect");
  EXPECT_EQ(text, geoms->GetShapeXML(geoms->IndexOfShapeName("rect")));
  pugi::xml_document parsed;
  LoadXMLText(parsed, text);
  EXPECT_STREQ(parsed.document_element().name(), "rect");
  EXPECT_NE(text.find("http://schemas.openxmlformats.org/drawingml/2006/main"), std::string::npos);
  EXPECT_THROW(geoms->GetShapeName(1000), EListError);
}

TEST_F(PresetGeometry, RefusedDocuments) {
  using Geoms = ThxShapeDrawingMLPresetGeoms;
  // A comment alone parses, but leaves the document without a root element.
  EXPECT_EQ(ErrorOf<EhxDrawingMLException>([] { Geoms::CreateFromString("<!-- only a comment -->"); }),
            "Invalid XML for preset geometry collection");
  // The root name is matched exactly as "presetShapeDefinitons". Data files and code have to agree
  // on that spelling, and the one used here is refused.
  EXPECT_EQ(ErrorOf<EhxDrawingMLException>([] { Geoms::CreateFromString("<presetShapeDefinitions><rect/></presetShapeDefinitions>"); }),
            "Invalid XML for preset geometry collection: presetShapeDefinitons does not exist.");
  EXPECT_EQ(ErrorOf<EhxDrawingMLException>([] { Geoms::CreateFromString("<presetShapeDefinitons/>"); }),
            "Invalid XML for preset geometry collection: no shapes defined.");
  EXPECT_NE(ErrorOf<Exception>([] { Geoms::CreateFromString("<presetShapeDefinitons><rect>"); }).find("XML parse error"),
            std::string::npos);
  EXPECT_EQ(ErrorOf<Exception>([] { Geoms::Create("/nonexistent/presets.xml"); }),
            "Cannot open file \"/nonexistent/presets.xml\".");
  // A DOCTYPE with entities is never acted on.
  auto geoms = Geoms::CreateFromString(
      "<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><presetShapeDefinitons><s a=\"&e;\"/>"
      "</presetShapeDefinitons>");
  // Had the entity been replaced by the file's content, attribute a would carry account lines such
  // as the one starting with "root:".
  EXPECT_EQ(geoms->GetShapeXMLByName("s").find("root:"), std::string::npos);
  std::istringstream stream("<presetShapeDefinitons><one/><two/></presetShapeDefinitons>");
  EXPECT_EQ(Geoms::CreateFromStream(stream)->ShapeCount(), 2);
}

TEST_F(PresetGeometry, WithoutCollection) {
  // From here until TearDown, whatever needs a preset must fail with the message below.
  SetPresetGeoms(nullptr);
  EXPECT_FALSE(PresetGeomsAssigned());
  const std::string message = "Call hxDrawingMLPresetGeom.InitPresetGeom before using PresetShapeDefinitions.";
  EXPECT_EQ(ErrorOf<EhxDrawingMLException>([] { GetPresetGeoms(); }), message);
  // Constructing the engine is enough to need the collection: the exception comes before any guide
  // is asked for.
  EXPECT_EQ(ErrorOf<EhxDrawingMLException>([] {
              ThxShapeDrawingML engine(test::ShapeProperties("<a:prstGeom prst=\"rect\"/>"));
            }),
            message);
  // Custom geometry does not need the presets.
  EXPECT_NO_THROW(CreateDefaultShapeDrawingML());
}

TEST_F(PresetGeometry, BuiltDocuments) {
  // With false the document only names the preset; with true, further down, it holds a copy of the
  // definition inside a custGeom.
  std::unique_ptr<pugi::xml_document> reference = BuildShapeGeometryXML("star5", false);
  pugi::xml_node root = reference->document_element();
  EXPECT_STREQ(root.name(), "xml");
  EXPECT_STREQ(root.attribute("xmlns:p").value(), kPresentationMLNamespace);
  EXPECT_STREQ(root.attribute("xmlns:a").value(), kDrawingMLNamespace);
  EXPECT_STREQ(root.first_child().first_child().name(), "a:prstGeom");
  EXPECT_STREQ(root.first_child().first_child().attribute("prst").value(), "star5");

  std::unique_ptr<pugi::xml_document> custom = BuildShapeGeometryXML("star5", true);
  pugi::xml_node geometry = custom->document_element().first_child().first_child();
  EXPECT_STREQ(geometry.name(), "a:custGeom");
  // This attribute keeps the preset's name, which the custom geometry would otherwise lose as an
  // attribute value.
  EXPECT_STREQ(geometry.attribute("hxmlFromDMLPreset").value(), "star5");
  EXPECT_STREQ(geometry.first_child().name(), "star5");
  // The definition's own element has no prefix, but the elements below it carry "a:" to match the
  // namespace declared on the root.
  EXPECT_STREQ(geometry.first_child().first_child().name(), "a:avLst");
  EXPECT_EQ(ErrorOf<EhxDrawingMLException>([] { BuildShapeGeometryXML("nope", true); }),
            "Preset geometry for shape named \"nope\" does not exist.");

  IhxShapePtr shape = CreatePresetShape("star5", false);
  EXPECT_TRUE(std::dynamic_pointer_cast<IhxShapeDrawingMLSupport>(shape)->GetDrawingML()->IsPreset());
}

// Writes shape XML the way the shape factories do for a DrawingML shape.
std::string WriteTestShapeXML(const IhxShapePtr& shape) {
  pugi::xml_document document;
  pugi::xml_node element = document.append_child("xml").append_child("DMLShape");
  element.append_attribute("xmlns").set_value("http://example.invalid/2014/presentation/shapes");
  std::dynamic_pointer_cast<IhxShapeXMLSerialization>(shape)->SaveToXML(element);
  return WriteXMLDocument(document);
}

TEST_F(PresetGeometry, ExpansionIsCached) {
  const std::string reference_xml =
      "<xml><DMLShape>" + test::ShapeProperties("<a:prstGeom prst=\"star5\"/>") + "</DMLShape></xml>";
  // Without a writer nothing can be expanded, and the text stays as it was.
  EXPECT_EQ(ExpandPresetShapeXML(reference_xml), reference_xml);

  // Atomic because the writer may run on one of the threads started below.
  std::atomic<int> writes{0};
  RegisterShapeToXMLProc([&](const IhxShapePtr& shape) {
    ++writes;
    return WriteTestShapeXML(shape);
  });
  const std::string expanded = ExpandPresetShapeXML(reference_xml);
  EXPECT_NE(expanded.find("hxmlFromDMLPreset=\"star5\""), std::string::npos);
  EXPECT_NE(expanded.find("<a:custGeom"), std::string::npos);
  EXPECT_EQ(ExpandPresetShapeXML(reference_xml), expanded);
  // The second expansion came from the cache, so the writer ran once for two calls.
  EXPECT_EQ(writes.load(), 1);

  // Concurrent expansions of a new name compute it once.
  std::vector<std::thread> threads;
  // Sized before the threads start: each thread writes its own element, and the vector must not
  // reallocate under them.
  std::vector<std::string> results(8);
  for (size_t i = 0; i < results.size(); ++i)
    threads.emplace_back([&, i] { results[i] = GetPresetShapeXMLCached("roundRect"); });
  for (std::thread& t : threads) t.join();
  // One write for star5 and one for roundRect, although eight threads asked for the latter.
  EXPECT_EQ(writes.load(), 2);
  for (const std::string& r : results) EXPECT_EQ(r, results.front());

  // The expanded text loads as an adjustable custom geometry.
  pugi::xml_document document;
  LoadXMLText(document, expanded);
  IhxShapeDrawingMLPtr engine = CreateShapeDrawingML(document.document_element().first_child(), true);
  EXPECT_TRUE(engine->IsCustomGeometry());
  EXPECT_TRUE(engine->PreserveGeometryAfterHandleMovement());
  // The default adjust value of star5 survives expansion, so the guides still follow from it.
  EXPECT_EQ(engine->CalcValue("adj", pugi::xml_node()), 19098.0f);

  // Not well formed, or naming no preset: unchanged.
  EXPECT_EQ(ExpandPresetShapeXML("<xml><DMLShape>"), "<xml><DMLShape>");
  const std::string custom = "<xml><DMLShape>" + DefaultDrawingMLSnippet() + "</DMLShape></xml>";
  EXPECT_EQ(ExpandPresetShapeXML(custom), custom);
  const std::string unknown = "<xml><prstGeom prst=\"nope\"/></xml>";
  EXPECT_EQ(ExpandPresetShapeXML(unknown), unknown);
  pugi::xml_document nested;
  LoadXMLText(nested, "<a><b/><c><prstGeom/><prstGeom prst=\"x\"/></c></a>");
  // The search goes below the first level and passes over a prstGeom without a prst attribute.
  EXPECT_EQ(FindPresetGeomName(nested), "x");
}

TEST_F(PresetGeometry, DefaultRect) {
  auto engine_for = [](const std::string& adjust) {
    return std::make_shared<ThxShapeDrawingML>(test::ShapeProperties(
        "<a:xfrm><a:ext cx=\"2000\" cy=\"1000\"/></a:xfrm><a:prstGeom prst=\"defaultRect\"><a:avLst>" + adjust +
        "</a:avLst></a:prstGeom>"));
  };
  auto plain = engine_for("");
  // Starts at a value the guide cannot have here, so that reading 0 proves the call wrote it.
  float value = -1;
  ASSERT_TRUE(plain->GuideValueExists("zvAdj1", &value));
  EXPECT_EQ(value, 0.0f);
  ASSERT_TRUE(plain->GuideValueExists("zvAdj2", &value));
  EXPECT_EQ(value, 0.0f);
  float l, t, r, b;
  plain->GetEmuTextRect(l, t, r, b);
  ZV_EXPECT_RECT(l, t, r, b, 0.0f, 0.0f, 2000.0f, 1000.0f);
  EXPECT_EQ(plain->CalcValue("c", pugi::xml_node()), 0.0f);  // corners of no size: a plain rectangle
  EXPECT_EQ(plain->GetAdjustHandleNodes().size(), 2u);

  // Rounding and cut together never pass half the shorter side.
  auto both = engine_for(test::Gd("zvAdj1", "val 30000") + test::Gd("zvAdj2", "val 40000"));
  // The shorter side is 1000, so 30000 gives 1000 x 30000 / 100000 = 300. The cut asks for 400 but
  // gets what is left of half the side, 500 - 300 = 200, and c is their sum.
  EXPECT_EQ(both->CalcValue("rad", pugi::xml_node()), 300.0f);
  EXPECT_EQ(both->CalcValue("snp", pugi::xml_node()), 200.0f);
  EXPECT_EQ(both->CalcValue("c", pugi::xml_node()), 500.0f);
  // The rounding handle sits at the corner's end on the top edge; dragging it
  // to the left edge takes the rounding away.
  both->AdjustHandle(both->GetAdjustHandleNodes()[0], 0, 0, 1);
  EXPECT_EQ(both->CalcValue("zvAdj1", pugi::xml_node()), 0.0f);
}

TEST_F(PresetGeometry, EveryPresetEvaluatesAndItsHandlesMove) {
  IhxShapeDrawingMLPresetGeomsPtr geoms = GetPresetGeoms();
  for (int i = 0; i < geoms->ShapeCount(); ++i) {
    const std::string name = geoms->GetShapeName(i);
    SCOPED_TRACE(name);
    // The extent is twice as wide as high, so guides based on width, height or the shorter side do
    // not coincide.
    auto engine = std::make_shared<ThxShapeDrawingML>(test::ShapeProperties(
        "<a:xfrm><a:ext cx=\"1905000\" cy=\"952500\"/></a:xfrm><a:prstGeom prst=\"" + name + "\"/>"));
    // A division by zero or a root of a negative number in a formula would show up here as a value
    // that is not finite.
    for (const auto& [guide, value] : GetGuideValues(*engine)) EXPECT_TRUE(std::isfinite(value)) << guide;
    float l, t, r, b;
    engine->GetEmuTextRect(l, t, r, b);
    EXPECT_TRUE(std::isfinite(l) && std::isfinite(t) && std::isfinite(r) && std::isfinite(b));
    // Taken before the first drag and compared after the last one: a drag must write its adjust
    // values to the shape's XML and leave the definition, which other shapes use too, as it was.
    const std::string before = WriteXMLNode(engine->GetPresetGeomNode());
    for (pugi::xml_node handle : engine->GetAdjustHandleNodes()) {
      EXPECT_NE(engine->GetHandleAdjustStyle(handle), ThxShapeRenderHandleStyle::srhsInvalid);
      engine->AdjustHandle(handle, 600000, 300000, 0);
      // Checked after each drag, since the handles are moved in turn on the same engine and their
      // changes add up.
      for (const auto& [guide, value] : GetGuideValues(*engine)) EXPECT_TRUE(std::isfinite(value)) << guide;
    }
    EXPECT_EQ(WriteXMLNode(engine->GetPresetGeomNode()), before);
  }
}

}  // namespace
}  // namespace zv
