/*
 * Tests the engine behind a DrawingML shape, from parsing a shape properties snippet to writing it
 * out again. An engine is built from a snippet, completes missing extent and adjust nodes in its
 * document, and then answers questions about geometry, guide values, handles and text rectangle.
 * Further tests go through the shape that wraps an engine, through the namespace-aware node copy,
 * and through the free functions that edit paths. Those editing functions hand the work to a
 * registered editor, and finishing a handle drag may call a registered refit function. Both
 * registrations are shared by the whole process, so a test that replaces one puts it back at its
 * end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HX.Shape.DrawingML.GeomEdit.h"
#include "HX.Shape.DrawingML.Shape.h"
#include "HX.Shape.DrawingML.Utils.h"
#include "HX.Shape.DrawingML.h"
#include "HX.Shape.XMLNS.h"
#include "shapes_test_util.h"

namespace zv {
namespace {

using test::ShapeProperties;

// Prepares the presets before each test, because snippets here refer to them by name, such as
// star5, rect and roundRect.
class DrawingMLEngine : public ::testing::Test {
 protected:
  void SetUp() override { test::EnsurePresets(); }
};

// Builds an engine from the snippet and returns the message of the error raised. E is part of the
// check: an exception that is not an E leaves the function and fails the test. The fixed text for
// success can't match an expected message, so a snippet that loads by mistake shows up as well.
template <typename E>
std::string LoadError(const std::string& snippet) {
  try {
    ThxShapeDrawingML engine(snippet);
  } catch (const E& e) {
    return e.what();
  }
  return "(no error)";
}

TEST_F(DrawingMLEngine, PresetOwnAdjustValueOverridesThePresets) {
  // The snippet overrides only "adj" of the star5 preset; the other adjust values must still come
  // from the preset definition.
  ThxShapeDrawingML engine(ShapeProperties(
      "<a:prstGeom prst=\"star5\"><a:avLst><a:gd name=\"adj\" fmla=\"val 30000\"/></a:avLst></a:prstGeom>"));
  EXPECT_TRUE(engine.IsPreset());
  EXPECT_FALSE(engine.IsCustomGeometry());
  EXPECT_EQ(engine.CalcValue("adj", pugi::xml_node()), 30000.0f);
  EXPECT_EQ(engine.CalcValue("hf", pugi::xml_node()), 105146.0f);  // the preset's other values stay
  // The own override moved to the end of the search order.
  ASSERT_EQ(engine.AdjustValueNodes().size(), 3u);
  EXPECT_STREQ(engine.AdjustValueNodes().back().attribute("name").value(), "adj");
  // Equal roots show that this node lives in the shape's own document and not in the preset's.
  EXPECT_EQ(engine.AdjustValueNodes().back().root(), engine.OwnAdjustValuesNode().root());
  EXPECT_TRUE(engine.ContainsVariableGeometry());
  EXPECT_TRUE(engine.DefinesTextRect());
  EXPECT_EQ(engine.GetAdjustHandleNodes().size(), 1u);
  EXPECT_TRUE(engine.PreserveGeometryAfterHandleMovement());
  EXPECT_FALSE(engine.IsEmptyGeometry());
  ASSERT_TRUE(engine.GetPresetGeomNode());
  EXPECT_STREQ(engine.GetPresetGeomNode().name(), "PresetLocalNode");
  // A preset has no custom path list to return, so the request is an error and not a null node.
  EXPECT_THROW(engine.GetCustGeomPathLstNode(false), EhxDrawingMLException);
}

TEST_F(DrawingMLEngine, ExtentIsCompletedWhereMissing) {
  // "ext" without "cx": written with the default, extent stays the default.
  ThxShapeDrawingML partial(ShapeProperties("<a:xfrm><a:ext cy=\"600\"/></a:xfrm><a:custGeom/>"));
  // The two dimensions are completed separately: cy keeps its 600 and only the missing cx falls
  // back to 1905000.
  EXPECT_EQ(partial.GetEmuExtent(), (TSizeF{1905000, 600}));
  pugi::xml_document out;
  partial.SerializeTo(out.append_child("xml"));
  // pugixml does not resolve namespaces, so the query compares the local name and works with
  // whatever prefix was written.
  pugi::xml_node ext = out.select_node("//*[local-name()='ext']").node();
  ASSERT_TRUE(ext);
  EXPECT_STREQ(ext.attribute("cx").value(), "1905000");

  // No "xfrm": one is made as the first child of the shape properties, and an
  // "avLst" as the first child of the geometry.
  ThxShapeDrawingML bare(ShapeProperties("<a:custGeom><a:pathLst/></a:custGeom>"));
  pugi::xml_document doc;
  bare.SerializeTo(doc.append_child("xml"));
  // The document element is the "xml" node added above; the serialised shape properties are its
  // first child.
  pugi::xml_node sp = doc.document_element().first_child();
  EXPECT_STREQ(sp.name(), "p:spPr");
  EXPECT_STREQ(sp.first_child().name(), "a:xfrm");
  EXPECT_STREQ(sp.first_child().first_child().attribute("cx").value(), "1905000");
  EXPECT_STREQ(sp.first_child().first_child().attribute("cy").value(), "1905000");
  EXPECT_STREQ(sp.child("a:custGeom").first_child().name(), "a:avLst");
  // Written out, the text declares the prefixes it uses.
  const std::string text = WriteXMLDocument(doc);
  EXPECT_NE(text.find("xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""), std::string::npos);
  EXPECT_NE(text.find("xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\""), std::string::npos);
}

TEST_F(DrawingMLEngine, DocumentErrors) {
  // A second geometry node is refused when it is a preset, whether the first one was a preset or a
  // custom geometry.
  EXPECT_EQ(LoadError<EhxDrawingMLException>(
                ShapeProperties("<a:prstGeom prst=\"rect\"/><a:prstGeom prst=\"ellipse\"/>")),
            "Invalid document. Cannot have two shape geometry nodes.");
  EXPECT_EQ(LoadError<EhxDrawingMLException>(ShapeProperties("<a:custGeom/><a:prstGeom prst=\"rect\"/>")),
            "Invalid document. Cannot have two shape geometry nodes.");
  EXPECT_EQ(LoadError<Exception>(ShapeProperties("<a:prstGeom prst=\"\"/>")),
            "prstGeom must define the prst attribute");
  EXPECT_EQ(LoadError<EhxDrawingMLException>(ShapeProperties("<a:xfrm/>")),
            "No geometry node defined. A valid shape must have a custGeom or prstGeom node.");
  EXPECT_EQ(LoadError<EhxDrawingMLException>(ShapeProperties("<a:prstGeom prst=\"noSuchShape\"/>")),
            "Preset geometry for shape named \"noSuchShape\" does not exist.");
  // Only a missing attribute falls back to the default extent. One that is present but not a
  // number stops the load.
  EXPECT_EQ(LoadError<EConvertError>(ShapeProperties("<a:xfrm><a:ext cx=\"wide\" cy=\"1\"/></a:xfrm><a:custGeom/>")),
            "'wide' is not a valid floating point value");
  // A later custom geometry simply replaces an earlier one.
  ThxShapeDrawingML two(ShapeProperties("<a:custGeom/><a:custGeom><a:pathLst/></a:custGeom>"));
  // Only the second geometry has a path list, so a result that is not empty proves the second one
  // is in use.
  EXPECT_FALSE(two.IsEmptyGeometry());
}

TEST_F(DrawingMLEngine, EngineWithoutDocument) {
  // Without a document the engine still answers: it is empty and not a preset, and it has the
  // default extent. Asking whether the geometry is custom is the exception, as that needs a
  // geometry node and throws.
  IhxShapeDrawingMLPtr engine = CreateEmptyShapeDrawingML();
  EXPECT_TRUE(engine->IsEmptyGeometry());
  EXPECT_FALSE(engine->IsPreset());
  EXPECT_FALSE(engine->PreserveGeometryAfterHandleMovement());
  try {
    engine->IsCustomGeometry();
    FAIL();
  } catch (const EhxDrawingMLException& e) {
    EXPECT_STREQ(e.what(), "Shape geometry node not validated.");
  }
  EXPECT_EQ(engine->GetEmuExtent(), (TSizeF{1905000, 1905000}));
  engine->SetEmuExtent(100, 200);  // no document to write to: only the extent changes
  EXPECT_EQ(engine->GetEmuExtent(), (TSizeF{100, 200}));
}

TEST_F(DrawingMLEngine, DefaultSnippetAndReset) {
  EXPECT_EQ(DefaultDrawingMLSnippet(),
            "<p:spPr xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\" "
            "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\">\r\n  <a:custGeom/>\r\n</p:spPr>");
  // Starts from a preset with a guide value already calculated, so the reset has both a preset and
  // a filled cache to get rid of.
  IhxShapeDrawingMLPtr engine = CreateShapeDrawingMLFromSnippet(ShapeProperties("<a:prstGeom prst=\"star5\"/>"));
  engine->CalcValue("a", pugi::xml_node());
  ResetShapeDrawingML(engine);
  EXPECT_FALSE(engine->IsPreset());
  EXPECT_TRUE(engine->IsCustomGeometry());
  EXPECT_TRUE(engine->IsEmptyGeometry());
  EXPECT_FALSE(engine->ContainsVariableGeometry());
  EXPECT_FALSE(engine->GetPresetGeomNode());
  EXPECT_FALSE(engine->GuideValueExists("a", nullptr));  // the old cache went with the reset
  // With true a missing path list is created; with false it is only looked up, and the next check
  // must find the same node. Even an empty path list makes the geometry count as not empty.
  pugi::xml_node path_list = engine->GetCustGeomPathLstNode(true);
  ASSERT_TRUE(path_list);
  EXPECT_STREQ(path_list.name(), "a:pathLst");
  EXPECT_EQ(engine->GetCustGeomPathLstNode(false), path_list);
  EXPECT_FALSE(engine->IsEmptyGeometry());
}

TEST_F(DrawingMLEngine, ExtentChanges) {
  ThxShapeDrawingML engine(ShapeProperties("<a:xfrm><a:ext cx=\"800\" cy=\"400\"/></a:xfrm><a:custGeom/>"));
  engine.SetEmuExtent(0, 900);  // a zero dimension is left alone
  EXPECT_EQ(engine.GetEmuExtent(), (TSizeF{800, 900}));
  // Fractions are kept and written as they are, and the zero height leaves the 900 from the call
  // before.
  engine.SetEmuExtent(1234.5f, 0);
  pugi::xml_document out;
  engine.SerializeTo(out.append_child("xml"));
  pugi::xml_node ext = out.select_node("//*[local-name()='ext']").node();
  EXPECT_STREQ(ext.attribute("cx").value(), "1234.5");
  EXPECT_STREQ(ext.attribute("cy").value(), "900");
}

TEST_F(DrawingMLEngine, TextRectAndPoints) {
  ThxShapeDrawingML preset(ShapeProperties(
      "<a:xfrm><a:ext cx=\"1000\" cy=\"2000\"/></a:xfrm><a:prstGeom prst=\"roundRect\"/>"));
  float l, t, r, b;
  preset.GetEmuTextRect(l, t, r, b);
  // roundRect: x1 = ss * 16667 / 100000, il = x1 * 29289 / 100000.
  const float x1 = static_cast<float>(1000.0 * 16667 / 100000);
  // The shorter side is 1000, so x1 is 166.67 and il about 48.816. The rectangle is inset by il on
  // all four sides, which puts its right edge near 951.184 and its bottom near 1951.184. Rounding
  // x1 to single before this step follows the stored guide value, and EXPECT_FLOAT_EQ absorbs the
  // last bits.
  const float il = static_cast<float>(static_cast<double>(x1) * 29289 / 100000);
  EXPECT_FLOAT_EQ(l, il);
  EXPECT_FLOAT_EQ(t, il);
  EXPECT_FLOAT_EQ(r, 1000 - il);
  EXPECT_FLOAT_EQ(b, 2000 - il);

  ThxShapeDrawingML custom(ShapeProperties(
      "<a:xfrm><a:ext cx=\"10\" cy=\"20\"/></a:xfrm><a:custGeom><a:pathLst><a:path>"
      "<a:moveTo><a:pt x=\"1\" y=\"2\"/></a:moveTo><a:cubicBezTo><a:pt x=\"r\" y=\"b\"/><a:pt x=\"3\"/>"
      "<a:pos x=\"hc\" y=\"vc\"/><a:other x=\"1\" y=\"1\"/></a:cubicBezTo></a:path></a:pathLst></a:custGeom>"));
  EXPECT_FALSE(custom.DefinesTextRect());
  // With no text rectangle in the geometry, the whole extent of 10 by 20 is used.
  custom.GetEmuTextRect(l, t, r, b);
  ZV_EXPECT_RECT(l, t, r, b, 0.0f, 0.0f, 10.0f, 20.0f);
  // Steps from the path list to its path, then to the move-to, then to the curve behind it.
  pugi::xml_node curve = custom.GetCustGeomPathLstNode(false).first_child().first_child().next_sibling();
  std::vector<TPointF> points;
  // Two of the four children count. The point without y and the element named "other" are skipped,
  // while "pt" and "pos" are both accepted. The names r and b give the extent, 10 and 20, and hc
  // and vc give half of it, 5 and 10.
  ASSERT_EQ(custom.GetChildPosValues(curve, points), 2);
  EXPECT_EQ(points[0], (TPointF{10, 20}));
  EXPECT_EQ(points[1], (TPointF{5, 10}));
  // A null node gives no points and raises no error.
  EXPECT_EQ(custom.GetChildPosValues(pugi::xml_node(), points), 0);
}

TEST_F(DrawingMLEngine, PresetAsCustomGeometry) {
  // The star5 definition is written out here as a custom geometry, so the engine has to find its
  // handles and paths in the document and not through a preset name.
  std::unique_ptr<pugi::xml_document> document = BuildShapeGeometryXML("star5", true);
  IhxShapePtr shape = CreateDrawingMLShapeFromDocument(*document);
  IhxShapeDrawingMLPtr engine = std::dynamic_pointer_cast<IhxShapeDrawingMLSupport>(shape)->GetDrawingML();
  EXPECT_FALSE(engine->IsPreset());
  EXPECT_TRUE(engine->IsCustomGeometry());
  EXPECT_TRUE(engine->PreserveGeometryAfterHandleMovement());  // carries hxmlFromDMLPreset
  EXPECT_TRUE(engine->ContainsVariableGeometry());
  EXPECT_EQ(engine->GetAdjustHandleNodes().size(), 1u);
  // The path list sits one level deeper, inside the copied definition.
  pugi::xml_node path_list = engine->GetCustGeomPathLstNode(false);
  ASSERT_TRUE(path_list);
  // The parent is the copied star5 element, not the custGeom node, so the lookup must not stop at
  // direct children of the geometry.
  EXPECT_STREQ(path_list.parent().name(), "star5");
  EXPECT_FALSE(engine->IsEmptyGeometry());
  EXPECT_TRUE(shape->DefinesTextRect());

  // Without the marker the custom geometry follows its handles by re-flattening.
  engine->GetShapeNode().remove_attribute("hxmlFromDMLPreset");
  EXPECT_FALSE(engine->PreserveGeometryAfterHandleMovement());
  // With no refit function registered, ending a drag on this geometry has nothing to call. The
  // error names the function to register, which is what the check looks for.
  RegisterRefitShapeGeometry(nullptr);
  try {
    std::dynamic_pointer_cast<IhxShapeCustomFinishMovement>(shape)->DoCustomFinishMovement(nullptr);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_NE(std::string(e.what()).find("RegisterRefitShapeGeometry"), std::string::npos);
  }
  // Puts the real function back, since later tests in this process share the registration.
  RegisterRefitShapeGeometry(&RefitShapeGeometry);
}

TEST_F(DrawingMLEngine, ShapeSizesAndSerialisation) {
  IhxShapePtr shape = CreateDrawingMLShape(ShapeProperties(
      "<a:xfrm><a:ext cx=\"952500\" cy=\"1905000\"/></a:xfrm><a:prstGeom prst=\"rect\"/>"));
  // A pixel is 9525 EMU: 952500 / 9525 = 100 and 1905000 / 9525 = 200.
  EXPECT_EQ(shape->GetDesignedSize(), (TSizeF{100, 200}));
  EXPECT_EQ(shape->DesignedDims(), (TSizeF{100, 200}));
  shape->SetWidth(50.5f);  // 481012.5 EMU, rounded half to even
  auto engine = std::dynamic_pointer_cast<IhxShapeDrawingMLSupport>(shape)->GetDrawingML();
  EXPECT_EQ(engine->GetEmuExtent(), (TSizeF{481012, 1905000}));
  EXPECT_EQ(shape->GetHeight(), 200.0f);
  EXPECT_TRUE(shape->CanRenderLayers());
  EXPECT_FALSE(shape->IsEmpty());
  const TRectF text = shape->GetTextRect();
  // The right edge comes from the stored whole EMU, 481012, which is slightly less than 50.5
  // pixels, so the expected value is computed from it too.
  EXPECT_EQ(text.Right, EmuToPixels(481012));
  EXPECT_EQ(text.Bottom, 200.0f);

  // Save and load through a shape element keeps the geometry and extent.
  pugi::xml_document holder;
  pugi::xml_node element = holder.append_child("DMLShape");
  std::dynamic_pointer_cast<IhxShapeXMLSerialization>(shape)->SaveToXML(element);
  EXPECT_STREQ(element.first_child().name(), "p:spPr");
  // The copy starts without a document and is empty until LoadFromXML gives it one.
  IhxShapePtr copy = CreateDrawingMLShapeWithoutDocument();
  EXPECT_TRUE(copy->IsEmpty());
  std::dynamic_pointer_cast<IhxShapeXMLSerialization>(copy)->LoadFromXML(element);
  EXPECT_EQ(copy->GetDesignedSize(), shape->GetDesignedSize());
  EXPECT_TRUE(std::dynamic_pointer_cast<IhxShapeDrawingMLSupport>(copy)->GetDrawingML()->IsPreset());
  // A preset shape keeps its geometry when a handle drag ends.
  EXPECT_FALSE(std::dynamic_pointer_cast<IhxShapeCustomFinishMovement>(copy)->DoCustomFinishMovement(nullptr));
}

TEST_F(DrawingMLEngine, NodeCopyByLocalName) {
  pugi::xml_document source;
  LoadXMLText(source,
              "<xml xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" keep=\"1\">"
              "<a:avLst xmlns:q=\"urn:q\" q:odd=\"2\"><!-- note --><a:gd name=\"x\" fmla=\"val 1\"/>text</a:avLst>"
              "<foreign xmlns=\"urn:other\"><inner/></foreign></xml>");
  pugi::xml_document dest;
  pugi::xml_node target = dest.append_child("target");
  // The source element is named "xml", so no element is made for it: its attributes and children
  // land directly on the target.
  CopyXMLNode(target, source.document_element());
  EXPECT_STREQ(target.attribute("keep").value(), "1");  // "xml" merges into the target
  pugi::xml_node av = target.first_child();
  EXPECT_STREQ(av.name(), "a:avLst");
  EXPECT_STREQ(av.attribute("odd").value(), "2");  // prefixed attribute by its local name
  EXPECT_FALSE(av.attribute("xmlns:q"));
  EXPECT_STREQ(av.first_child().name(), "a:gd");
  EXPECT_FALSE(av.first_child().next_sibling());  // neither comments nor text
  EXPECT_STREQ(av.next_sibling().name(), "foreign");
  EXPECT_STREQ(av.next_sibling().first_child().name(), "inner");
}

// Namespaces are resolved through the declarations in scope: prefixes
// bound above the copied node, rebound inside it, and a default namespace;
// and a tree built in memory 20,000 levels deep copies whole.
TEST_F(DrawingMLEngine, NodeCopyResolvesPrefixesInScopeAtAnyDepth) {
  pugi::xml_document source;
  LoadXMLText(source,
              "<top xmlns:d=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><d:spPr>"
              "<d:prstGeom xmlns:d=\"urn:not-drawingml\"><d:avLst/></d:prstGeom>"
              "<x:custGeom xmlns:x=\"http://schemas.openxmlformats.org/presentationml/2006/main\"/>"
              "<plain xmlns=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><inner/></plain>"
              "</d:spPr></top>");
  pugi::xml_document dest;
  pugi::xml_node target = dest.append_child("target");
  // Copies from the first child of "top", so the declaration of "d" lies above the copied node.
  // The copy must look at the ancestors to learn that "d" means DrawingML and write it as "a".
  CopyXMLNode(target, source.document_element().first_child());
  pugi::xml_node sp = target.first_child();
  EXPECT_STREQ(sp.name(), "a:spPr");
  EXPECT_STREQ(sp.first_child().name(), "prstGeom");  // "d" rebound to another namespace
  EXPECT_STREQ(sp.first_child().first_child().name(), "avLst");
  // The prefix follows the namespace and not the source text: "x" is bound to the presentation
  // namespace and comes out as "p".
  EXPECT_STREQ(sp.first_child().next_sibling().name(), "p:custGeom");
  EXPECT_STREQ(sp.last_child().name(), "a:plain");
  // The default namespace declared on "plain" also holds for its child, which therefore gets the
  // "a" prefix.
  EXPECT_STREQ(sp.last_child().first_child().name(), "a:inner");

  pugi::xml_document deep;
  pugi::xml_node node = deep.append_child("a:g");
  node.append_attribute("xmlns:a").set_value(kDrawingMLNamespace);
  // Adds 20,000 levels below the first node, 20,001 in all. A copy that called itself once for
  // each level could run out of stack here.
  for (int i = 0; i < 20000; ++i) node = node.append_child("a:g");
  pugi::xml_document copy;
  CopyXMLNode(copy.append_child("target"), deep.document_element());
  int depth = 0;
  for (pugi::xml_node n = copy.first_child().first_child(); n; n = n.first_child()) {
    EXPECT_STREQ(n.name(), "a:g");
    ++depth;
  }
  EXPECT_EQ(depth, 20001);
}

// A geometry editor that records what the entry points ask of it.
class RecordingEditor : public IhxDrawingMLGeometryEditor {
 public:
  // One entry for each call, in order; the test at the end compares the whole list, so a missing,
  // extra or reordered call fails.
  std::vector<std::string> calls;
  // Returns the handle itself as the only matching command, so a handle that exists counts as
  // deletable and a null one does not.
  ThxXMLNodeList FindPathPointNodes(pugi::xml_node, pugi::xml_node handle, bool only_deletable) override {
    calls.push_back(std::string("find ") + (only_deletable ? "deletable" : "all"));
    return handle ? ThxXMLNodeList{handle} : ThxXMLNodeList{};
  }
  // Reports success without touching the path. The name of the node received and the number of
  // commands go into the entry.
  bool DeletePathPoints(pugi::xml_node av, const ThxXMLNodeList& commands) override {
    calls.push_back("delete " + std::string(av.name()) + " " + std::to_string(commands.size()));
    return true;
  }
  bool InsertPointInCommand(IhxShapeDrawingML&, pugi::xml_node, int x, int y) override {
    calls.push_back("insert " + std::to_string(x) + " " + std::to_string(y));
    return true;
  }
  // Unlike the other methods this one adds a real node, because the test goes on to mark, find,
  // edit and remove the path it gets back.
  void AppendNewPath(IhxShapeDrawingML&, pugi::xml_node path_list, int x, int y, pugi::xml_node& path) override {
    calls.push_back("new " + std::to_string(x) + " " + std::to_string(y));
    path = path_list.append_child("a:path");
  }
  void AppendLineTo(pugi::xml_node, int, int, pugi::xml_node&) override { calls.push_back("line"); }
  void ClosePathNode(pugi::xml_node, pugi::xml_node&) override { calls.push_back("close"); }
  void RemoveLastPathCommand(pugi::xml_node) override { calls.push_back("open"); }
  void PromoteLineToCurve(const std::string& id, pugi::xml_node, const ThxXMLNodeList&) override {
    calls.push_back("promote " + id);
  }
};

TEST_F(DrawingMLEngine, EditingEntryPoints) {
  // On a preset every edit is a silent no-op: the functions return false and the output node stays
  // null.
  IhxShapeDrawingMLPtr preset = CreateShapeDrawingMLFromSnippet(ShapeProperties("<a:prstGeom prst=\"rect\"/>"));
  pugi::xml_node node;
  EXPECT_FALSE(DeletePathPointOfHandle(preset, pugi::xml_node()));
  EXPECT_FALSE(InsertPathPointAt(preset, pugi::xml_node(), 1, 1));
  AddNewPath(preset, 1, 1, node);
  EXPECT_FALSE(node);
  EXPECT_FALSE(preset->GetCanDeletePoint(pugi::xml_node()));

  IhxShapeDrawingMLPtr custom = CreateShapeDrawingMLFromSnippet(ShapeProperties(
      "<a:custGeom><a:ahLst><a:ahXY gdRefX=\"x0\" gdRefY=\"y0\"><a:pos x=\"x0\" y=\"y0\"/></a:ahXY></a:ahLst>"
      "</a:custGeom>"));
  // With a custom geometry and no editor the call throws, where the preset above was simply left
  // alone. The message names the registration function.
  RegisterDrawingMLGeometryEditor(nullptr);
  try {
    AddNewPath(custom, 1, 1, node);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_NE(std::string(e.what()).find("RegisterDrawingMLGeometryEditor"), std::string::npos);
  }

  auto editor = std::make_shared<RecordingEditor>();
  RegisterDrawingMLGeometryEditor(editor);
  pugi::xml_node path;
  // 10.5 becomes 10 and 11.5 becomes 12, so the recorder sees "new 10 12".
  AddNewPath(custom, 10.5f, 11.5f, path);  // whole EMU, halves to even
  ASSERT_TRUE(path);
  // Gives the path an attribute to search for; after the removal below, the same search must come
  // back empty.
  path.append_attribute("penEdit").set_value("true");
  pugi::xml_node found;
  FindPathByAttribute(custom, "penEdit", "true", found);
  EXPECT_EQ(found, path);
  EXPECT_TRUE(InsertPathPointAt(custom, path, 2.5f, 3.5f));
  AddLineToPoint(custom, path, 1, 1, node);
  ClosePath(custom, path, node);
  OpenPath(custom, path);

  pugi::xml_node handle = custom->GetAdjustHandleNodes().front();
  // Uses the calculator before the deletion, so that the cache check below covers an engine that
  // has already been evaluating values.
  custom->CalcValue("5", pugi::xml_node());
  // This question reaches the editor as well, which explains the first of the two "find deletable"
  // entries. The deletion on the next line asks again before it deletes.
  EXPECT_TRUE(custom->GetCanDeletePoint(handle));
  EXPECT_TRUE(DeletePathPointOfHandle(custom, handle));
  // The handle has gone from the engine's list and, as checked next, from the document too. The
  // node must not be used after this point.
  EXPECT_TRUE(custom->GetAdjustHandleNodes().empty());
  // The concrete class is needed for the handle list node and the cached values. A cast to a
  // reference throws std::bad_cast if the type is wrong, so no null check is needed.
  auto& engine = dynamic_cast<ThxShapeDrawingML&>(*custom);
  EXPECT_FALSE(engine.OwnAdjustHandlesNode().first_child());
  EXPECT_TRUE(engine.CachedValues().GetNames().empty());  // a deleted point clears the cache

  RemovePath(custom, path);
  FindPathByAttribute(custom, "penEdit", "true", found);
  EXPECT_FALSE(found);
  // RemovePath adds no entry, so it works without the editor. The snippet has no avLst; the one
  // named in the last entry was added on loading.
  EXPECT_EQ(editor->calls, (std::vector<std::string>{"new 10 12", "insert 2 4", "line", "close", "open",
                                                     "find deletable", "find deletable", "delete a:avLst 1"}));
  // Registers the regular editing again in place of the recorder, which would otherwise serve the
  // tests that follow.
  RegisterGeometryPointEditing();
}

}  // namespace
}  // namespace zv
