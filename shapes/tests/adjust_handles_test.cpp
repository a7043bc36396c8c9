/*
 * Drags adjustment handles of DrawingML shapes built from inline XML and reads the resulting
 * adjust values back. Most tests follow one path: geometry text goes into a ThxShapeDrawingML,
 * GetAdjustHandleNodes gives the handle nodes, AdjustHandle takes a target point and a tolerance
 * in shape units, and CalcValue shows what the adjusts and the guides depending on them became.
 * The handle object test puts a device matrix in front of that path. The last two tests cover the
 * handle list, the default look and the comparison of handle points by guide name. Engines are
 * built per test, but drags within a test build on one another.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "HX.Shape.AdjustmentHandleList.h"
#include "HX.Shape.DrawingML.AdjustHandles.h"
#include "HX.Shape.DrawingML.Utils.h"
#include "HX.Shape.DrawingML.h"
#include "HX.Shape.HandleVisibleProps.h"
#include "shapes_test_util.h"

namespace zv {
namespace {

using test::CustomGeometry;
using test::Gd;

// Shape EMU to device: scaled by Scale, then moved by the origin.
class ScaleMatrix : public IhxShapeTransformMatrix {
 public:
  // The scale must not be zero, since the way back to shape units divides by it. With scale 0.5
  // and origin (10, 20), shape point (200, 100) becomes device point (110, 70).
  ScaleMatrix(float scale, TPointF origin) : scale_(scale), origin_(origin) {}
  void TransformPointToDevice(float& X, float& Y) override {
    X = X * scale_ + origin_.X;
    Y = Y * scale_ + origin_.Y;
  }
  void TransformPointToDevice(TPointF& P) override { TransformPointToDevice(P.X, P.Y); }
  // The exact inverse of the device mapping: the origin comes off before the division. Device
  // (160, 95) gives (150 / 0.5, 75 / 0.5) = (300, 150).
  void TransformPointToShape(float& X, float& Y) override {
    X = (X - origin_.X) / scale_;
    Y = (Y - origin_.Y) / scale_;
  }
  void TransformPointToShape(TPointF& P) override { TransformPointToShape(P.X, P.Y); }
  // Distances and sizes have no position, so the origin stays out of them; adding it would make a
  // tolerance depend on where the shape stands.
  void TransformDistanceToDevice(float& X, float& Y) override { X *= scale_, Y *= scale_; }
  void TransformDistanceToShape(float& X, float& Y) override { X /= scale_, Y /= scale_; }
  void TransformSizeToDevice(float& X, float& Y) override { X *= scale_, Y *= scale_; }
  void TransformSizeToShape(float& X, float& Y) override { X /= scale_, Y /= scale_; }
  void TransformPointToShapeUser(float& X, float& Y) override { TransformPointToShape(X, Y); }
  TPointF Transform_GetOrigin() override { return origin_; }

 private:
  float scale_;
  TPointF origin_;
};

// Extent 1000 x 500; "pos" guides follow the adjust values linearly.
std::string XYShape(const std::string& handle) {
  return CustomGeometry(Gd("ax", "val 200") + Gd("ay", "val 100"),
                        Gd("px", "*/ ax 1 1") + Gd("py", "*/ ay 1 1") + Gd("pinned", "pin 0 ax 500"), handle);
}

// Reads adjusts and calculated guides alike. It goes through the engine's cached values, so a read
// after a drag also shows whether stale results were dropped.
float Adj(ThxShapeDrawingML& engine, const char* name) { return engine.CalcValue(name, pugi::xml_node()); }

template <typename F>
std::string ErrorOf(F&& f) {
  // Other exception types pass through and fail the test. The text returned when nothing is thrown
  // matches no expected message, so a missing error shows up as a plain mismatch.
  try {
    f();
  } catch (const EhxDrawingMLException& e) {
    return e.what();
  }
  return "(no error)";
}

TEST(AdjustHandles, HandleStyles) {
  ThxShapeDrawingML engine(CustomGeometry("", ""));
  struct Case {
    const char* attributes;
    ThxShapeRenderHandleStyle style;
  };
  using S = ThxShapeRenderHandleStyle;
  // A direction counts once it has both its reference and at least one of its two limits; a
  // reference alone or limits alone are invalid. In the last row radius and angle win over a
  // complete X part.
  const Case cases[] = {
      {"gdRefX=\"a\" maxX=\"1\"", S::srhsX},
      {"gdRefY=\"a\" minY=\"1\"", S::srhsY},
      {"gdRefX=\"a\" minX=\"0\" gdRefY=\"b\" maxY=\"1\"", S::srhsXY},
      {"gdRefX=\"a\"", S::srhsInvalid},
      {"minX=\"0\" maxX=\"1\"", S::srhsInvalid},
      {"gdRefR=\"a\" maxR=\"1\"", S::srhsR},
      {"gdRefAng=\"a\" maxAng=\"1\"", S::srhsA},
      {"gdRefR=\"a\" maxR=\"1\" gdRefAng=\"b\" minAng=\"0\" gdRefX=\"c\" maxX=\"1\"", S::srhsRA},
  };
  for (const Case& c : cases) {
    pugi::xml_document doc;
    // The element is called ahXY even for the radius and angle rows, because the style is expected
    // to follow from the attributes, not from the element name.
    LoadXMLText(doc, std::string("<ahXY ") + c.attributes + "/>");
    EXPECT_EQ(engine.GetHandleAdjustStyle(doc.document_element()), c.style) << c.attributes;
  }
  // An empty node is a valid question with the answer "invalid"; it must not throw.
  EXPECT_EQ(engine.GetHandleAdjustStyle(pugi::xml_node()), S::srhsInvalid);
}

TEST(AdjustHandles, XYSolvesTowardsTheTarget) {
  ThxShapeDrawingML engine(XYShape(
      "<a:ahXY gdRefX=\"ax\" minX=\"0\" maxX=\"800\" gdRefY=\"ay\" minY=\"0\" maxY=\"400\"><a:pos x=\"px\" y=\"py\"/></a:ahXY>"));
  pugi::xml_node handle = engine.GetAdjustHandleNodes().front();
  EXPECT_EQ(engine.GetHandleAdjustStyle(handle), ThxShapeRenderHandleStyle::srhsXY);
  EXPECT_EQ(Adj(engine, "px"), 200.0f);  // cached before the drag, dropped by it
  // The target (300, 250) lies inside both ranges, so each adjust is solved to within the
  // tolerance of 1 and the checks below allow the same error.
  engine.AdjustHandle(handle, 300, 250, 1);
  EXPECT_NEAR(Adj(engine, "ax"), 300, 1);
  EXPECT_NEAR(Adj(engine, "ay"), 250, 1);
  EXPECT_NEAR(Adj(engine, "px"), 300, 1);
  pugi::xml_node ax;
  ASSERT_TRUE(engine.FindGuideNode("ax", pugi::xml_node(), ax, true));
  // A find at position 0 is a prefix test: the drag must leave a constant formula behind. The
  // number after "val " is not compared, as the solve may stop anywhere within the tolerance.
  EXPECT_EQ(std::string(ax.attribute("fmla").value()).rfind("val ", 0), 0u);

  // Beyond either end the value snaps to the end.
  engine.AdjustHandle(handle, 5000, -5000, 1);
  // Compared exactly, unlike the solved values above, because a snapped value is the limit itself
  // and not an approximation.
  EXPECT_EQ(Adj(engine, "ax"), 800.0f);
  EXPECT_EQ(Adj(engine, "ay"), 0.0f);
}

TEST(AdjustHandles, InactiveParts) {
  // "pos" x a built-in: x never moves; equal limits: nothing moves.
  ThxShapeDrawingML builtin(XYShape(
      "<a:ahXY gdRefX=\"ax\" minX=\"0\" maxX=\"800\" gdRefY=\"ay\" minY=\"0\" maxY=\"400\"><a:pos x=\"r\" y=\"py\"/></a:ahXY>"));
  // Asks for x 700 as well, which lies within ax's range; ax still keeps 200 because "r" does not
  // depend on it, while ay is solved as usual.
  builtin.AdjustHandle(builtin.GetAdjustHandleNodes().front(), 700, 300, 1);
  EXPECT_EQ(Adj(builtin, "ax"), 200.0f);
  EXPECT_NEAR(Adj(builtin, "ay"), 300, 1);

  // The second handle refers to a guide that does not exist. Dragging it must neither throw nor
  // change ax, although its pos follows ax.
  ThxShapeDrawingML flat(XYShape(
      "<a:ahXY gdRefX=\"ax\" minX=\"300\" maxX=\"300\"><a:pos x=\"px\" y=\"py\"/></a:ahXY>"
      "<a:ahXY gdRefX=\"missing\" minX=\"0\" maxX=\"800\"><a:pos x=\"px\" y=\"py\"/></a:ahXY>"));
  for (pugi::xml_node handle : flat.GetAdjustHandleNodes()) flat.AdjustHandle(handle, 700, 300, 1);
  EXPECT_EQ(Adj(flat, "ax"), 200.0f);
}

TEST(AdjustHandles, Errors) {
  // Three handles that fail at different stages: no pos at all, a pos lacking y, and a complete
  // pos whose x names an undefined guide. All have a valid reference and limits, so the drag gets
  // as far as needing the position.
  ThxShapeDrawingML engine(XYShape(
      "<a:ahXY gdRefX=\"ax\" minX=\"0\" maxX=\"800\"/>"
      "<a:ahXY gdRefX=\"ax\" minX=\"0\" maxX=\"800\"><a:pos x=\"px\"/></a:ahXY>"
      "<a:ahXY gdRefX=\"ax\" minX=\"0\" maxX=\"800\"><a:pos x=\"nowhere\" y=\"py\"/></a:ahXY>"));
  const ThxXMLNodeList& handles = engine.GetAdjustHandleNodes();
  EXPECT_EQ(ErrorOf([&] { engine.AdjustHandle(handles[0], 1, 1, 1); }),
            "Invalid adjustment handle node: no pos child node found");
  EXPECT_EQ(ErrorOf([&] { engine.AdjustHandle(handles[1], 1, 1, 1); }),
            "Invalid adjustment handle node: pos element does not define x and y");
  EXPECT_EQ(ErrorOf([&] { engine.AdjustHandle(handles[2], 1, 1, 1); }), "Undefined guide: nowhere");
  // The geometry element is no handle; the message ends with its local name, without the prefix.
  EXPECT_EQ(ErrorOf([&] { engine.AdjustHandle(engine.GetShapeNode(), 1, 1, 1); }),
            "Invalid adjustment handle custGeom");
}

TEST(AdjustHandles, FailedSolveLeavesTheValueAsItWas) {
  // The position guide fails for the lower trial values: the solve stops,
  // and neither the formula nor the cached value keeps a trial value.
  ThxShapeDrawingML engine(CustomGeometry(Gd("adj", "val 50"), Gd("p", "sqrt adj"),
                                          "<a:ahXY gdRefX=\"adj\" minX=\"-100\" maxX=\"100\"><a:pos x=\"p\" y=\"t\"/></a:ahXY>"));
  // Since p = sqrt(adj), the target 5 is reachable at adj 25. The failure therefore comes from
  // trying negative values in the range -100 to 100, not from an impossible target.
  EXPECT_THROW(engine.AdjustHandle(engine.GetAdjustHandleNodes().front(), 5, 0, 1), EhxDrawingMLFmlaException);
  EXPECT_EQ(Adj(engine, "adj"), 50.0f);
  pugi::xml_node adj;
  ASSERT_TRUE(engine.FindGuideNode("adj", pugi::xml_node(), adj, true));
  EXPECT_STREQ(adj.attribute("fmla").value(), "val 50");
  // Reading the dependent guide again must give sqrt(50), about 7.07; a trial value left in the
  // cache would show here even with the formula restored.
  EXPECT_NEAR(Adj(engine, "p"), std::sqrt(50.0f), 1e-4);
}

TEST(AdjustHandles, PolarHandles) {
  // A wide angle range takes the target's angle around the centre directly.
  const std::string polar =
      "<a:ahPolar gdRefAng=\"ang\" minAng=\"0\" maxAng=\"21540000\" gdRefR=\"rad\" minR=\"0\" maxR=\"500\">"
      "<a:pos x=\"px\" y=\"py\"/></a:ahPolar>";
  // Angles are in 60000ths of a degree, so the range runs from 0 to 359 degrees. px is hc + rad,
  // with hc = 500, which lets the radius be solved from x alone.
  ThxShapeDrawingML engine(CustomGeometry(
      Gd("ang", "val 0") + Gd("rad", "val 100"),
      Gd("px", "+- hc rad 0") + Gd("py", "val vc"), polar));
  pugi::xml_node handle = engine.GetAdjustHandleNodes().front();
  EXPECT_EQ(engine.GetHandleAdjustStyle(handle), ThxShapeRenderHandleStyle::srhsRA);
  engine.AdjustHandle(handle, 500, 400, 1);  // straight below the centre (500, 250)
  // 90 degrees x 60000. Y grows downwards, so below the centre is a positive quarter turn. These
  // angles are small enough for a float to hold exactly, which permits the exact comparison.
  EXPECT_EQ(Adj(engine, "ang"), 5400000.0f);
  engine.AdjustHandle(handle, 400, 150, 1);  // up and left: 225 degrees
  EXPECT_EQ(Adj(engine, "ang"), 13500000.0f);
  // The radius follows px with the target's x.
  EXPECT_NEAR(Adj(engine, "rad"), 0, 1);
  engine.AdjustHandle(handle, 500, 250, 1);  // the centre itself: the angle stays
  EXPECT_EQ(Adj(engine, "ang"), 13500000.0f);

  // A narrow range is solved against x, then again against y, like an XY
  // handle, and the result stays in the range.
  ThxShapeDrawingML narrow(CustomGeometry(
      Gd("ang", "val 0"), Gd("px", "*/ ang 1 10000") + Gd("py", "*/ ang 1 20000"),
      "<a:ahPolar gdRefAng=\"ang\" minAng=\"0\" maxAng=\"5400000\"><a:pos x=\"px\" y=\"py\"/></a:ahPolar>"));
  // Both axes agree on the answer: 270 * 10000 and 135 * 20000 are 2700000, 45 degrees. The second
  // solve thus has no reason to move away from the first. One unit of x is 10000 angle units,
  // hence the wide margin below.
  narrow.AdjustHandle(narrow.GetAdjustHandleNodes().front(), 270, 135, 1);
  EXPECT_NEAR(Adj(narrow, "ang"), 2700000, 10000);
  narrow.AdjustHandle(narrow.GetAdjustHandleNodes().front(), 9999, 9999, 1);
  EXPECT_EQ(Adj(narrow, "ang"), 5400000.0f);
}

TEST(AdjustHandles, PresetDragWritesAnOverride) {
  // The preset definitions have to be loaded before an engine looks up roundRect by name.
  test::EnsurePresets();
  ThxShapeDrawingML engine(test::ShapeProperties("<a:prstGeom prst=\"roundRect\"/>"));
  // A text snapshot of the preset's definition, compared after the drag to prove that the new
  // value went into the shape's own adjust list and not into the preset.
  const std::string preset_before = WriteXMLNode(engine.GetPresetGeomNode());
  EXPECT_FALSE(engine.OwnAdjustValuesNode().first_child());
  // x1 = ss * adj / 100000: a quarter of 1905000 is adj 25000.
  engine.AdjustHandle(engine.GetAdjustHandleNodes().front(), 476250, 0, 1);
  // This node refers to the entry in the document, not to a copy, so the second drag's result can
  // be read through it below.
  pugi::xml_node own = engine.OwnAdjustValuesNode().first_child();
  ASSERT_TRUE(own);
  EXPECT_STREQ(own.name(), "a:gd");
  EXPECT_STREQ(own.attribute("name").value(), "adj");
  EXPECT_STREQ(own.attribute("fmla").value(), "val 25000");
  EXPECT_EQ(WriteXMLNode(engine.GetPresetGeomNode()), preset_before);
  // A second drag updates the same entry.
  engine.AdjustHandle(engine.GetAdjustHandleNodes().front(), 190500, 0, 1);
  EXPECT_STREQ(own.attribute("fmla").value(), "val 10000");
  // No sibling means the second drag reused the entry; appending another would leave two values
  // for one name. 190500 / 1905000 is a tenth, hence 10000.
  EXPECT_FALSE(own.next_sibling());
  // Validated again, the override still wins over the preset.
  engine.Validate();
  EXPECT_EQ(Adj(engine, "adj"), 10000.0f);
}

TEST(AdjustHandles, HandleObject) {
  auto engine = std::make_shared<ThxShapeDrawingML>(XYShape(
      "<a:ahXY gdRefX=\"ax\" minX=\"0\" maxX=\"800\" gdRefY=\"ay\" minY=\"0\" maxY=\"400\" hxmlCPLineToX=\"px\" "
      "hxmlCPLineToY=\"pinned\"><a:pos x=\"px\" y=\"py\"/></a:ahXY><a:ahXY gdRefX=\"ax\" maxX=\"1\"/>"));
  auto matrix = std::make_shared<ScaleMatrix>(0.5f, TPointF{10, 20});
  IhxShapeAdjustmentHandlePtr handle;
  // The engine, handle node and matrix are tied together here; the handle then computes device
  // positions from the guides, and its moves write back into the same engine.
  CreateDrawingMLAdjustHandle(engine, engine->GetAdjustHandleNodes()[0], matrix, handle, TPointF{3, 4});
  EXPECT_EQ(handle->Size(), 8.0f);
  EXPECT_EQ(handle->GetDevicePoint(), (TPointF{110, 70}));  // (200, 100) x 0.5 + (10, 20)
  EXPECT_EQ(handle->X(), 110.0f);
  EXPECT_TRUE(handle->HasLineTo());
  EXPECT_EQ(handle->LineToY(), 120.0f);  // "pinned" = 200
  EXPECT_EQ(handle->HandleMovement(), ThxShapeRenderHandleMovement::srhmInsideAdjustHandle);
  EXPECT_EQ(handle->HandleKind(), ThxShapeHandleKind::hskInternal);
  EXPECT_EQ(handle->Cursor(), crHandPoint);
  EXPECT_EQ(handle->OriginalShapeOrigin(), (TPointF{3, 4}));
  EXPECT_EQ(GetAdjustHandleNode(handle), engine->GetAdjustHandleNodes()[0]);
  EXPECT_FALSE(GetAdjustHandleNode(nullptr));

  // A device drag: (160, 95) is shape (300, 150); the tolerance is 1 there.
  handle->TransformerMoveXY(160, 95);
  EXPECT_NEAR(engine->CalcValue("ax", pugi::xml_node()), 300, 1);
  EXPECT_NEAR(engine->CalcValue("ay", pugi::xml_node()), 150, 1);
  // (60 - 10) / 0.5 = 100 in shape units. The y is taken from the handle's current position, so ay
  // must keep the 150 of the previous move.
  handle->TransformerMoveX(60);  // shape x 100, y where the handle is
  EXPECT_NEAR(engine->CalcValue("ax", pugi::xml_node()), 100, 1);
  EXPECT_NEAR(engine->CalcValue("ay", pugi::xml_node()), 150, 1);

  IhxShapeAdjustmentHandlePtr no_pos;
  // Creating a handle without pos succeeds; the error is raised when its position is first asked
  // for.
  CreateDrawingMLAdjustHandle(engine, engine->GetAdjustHandleNodes()[1], matrix, no_pos, TPointF{});
  EXPECT_EQ(ErrorOf([&] { no_pos->X(); }), "ahXY missing pos");
}

TEST(AdjustHandles, ListAndLook) {
  IhxShapeAdjustmentHandlesPtr list = CreateAdjustmentHandleList();
  EXPECT_EQ(list->HandleCount(), 0);
  auto engine = std::make_shared<ThxShapeDrawingML>(XYShape(""));
  IhxShapeAdjustmentHandlePtr handle;
  CreateDrawingMLAdjustHandle(engine, pugi::xml_node(), std::make_shared<ScaleMatrix>(1.0f, TPointF{}), handle, {});
  list->AddHandle(handle);
  // Adding the same handle twice gives two entries: the list does not look for duplicates.
  list->AddHandle(handle);
  EXPECT_EQ(list->HandleCount(), 2);
  EXPECT_EQ(list->GetHandle(1), handle);
  EXPECT_THROW(list->GetHandle(2), EListError);
  list->Clear();
  EXPECT_EQ(list->HandleCount(), 0);

  IhxShapeAdjustmentHandleVisiblePropertiesPtr look = CreateHandleVisibleProperties();
  auto rgba = [](const IhxShapeColorPtr& c) { return c->GetAlphaColor(); };
  // Colours are read with alpha in the top byte, so 0xC8FF0000 below is red at alpha 200 and the
  // others are opaque.
  EXPECT_EQ(rgba(look->GetOuterStrokeColor()), 0xFF000000u);
  EXPECT_EQ(rgba(look->GetOuterBoundsLineColor()), 0xFF808080u);
  EXPECT_EQ(rgba(look->GetOuterOuterFillColor()), 0xFFFFFFFFu);
  EXPECT_EQ(rgba(look->GetPointStrokeColor()), 0xFF000000u);
  EXPECT_EQ(rgba(look->GetPointFillColor()), 0xFFFFFF00u);
  EXPECT_EQ(rgba(look->GetControlLineColor()), 0xC8FF0000u);
  EXPECT_EQ(rgba(look->GetControlPointStrokeColor()), 0xFF000000u);
  EXPECT_EQ(rgba(look->GetControlPointFillColor()), 0xFFFFFFFFu);
  EXPECT_EQ(look->GetOuterBoundsLineWidth(), 1.0f);
  EXPECT_EQ(look->GetPointSize(), 8.0f);
  EXPECT_EQ(look->GetPointStrokeWidth(), 1.0f);
  EXPECT_EQ(look->GetControlLineWidth(), 1.0f);
  look->SetPointSize(12);
  EXPECT_EQ(look->GetPointSize(), 12.0f);
  // Repeated calls give one shared object, while the created one is separate, so the size set on
  // it above does not reach the shared default.
  EXPECT_EQ(GetDefaultHandleVisibleProperties(), GetDefaultHandleVisibleProperties());
  EXPECT_NE(GetDefaultHandleVisibleProperties(), look);
}

TEST(AdjustHandles, SamePointAndNames) {
  pugi::xml_document doc;
  LoadXMLText(doc,
              "<l><a gdRefX=\"x1\" gdRefY=\"y1\"/><b hxmlCPLineToX=\"x1\" hxmlCPLineToY=\"y1\" gdRefX=\"q\" gdRefY=\"r\"/>"
              "<c gdRefX=\"x1\"/><d gdRefX=\"x1\" gdRefY=\"y1\"/></l>");
  // The nodes are taken by sibling order, so the XML above must keep a, b, c, d in sequence.
  pugi::xml_node a = doc.child("l").child("a"), b = a.next_sibling(), c = b.next_sibling(), d = c.next_sibling();
  EXPECT_TRUE(SameHandlePoint(a, a));
  EXPECT_TRUE(SameHandlePoint(a, b));  // b's line-to names win over its guide references
  EXPECT_TRUE(SameHandlePoint(a, d));
  // c names an x guide but no y guide; one matching half is not enough.
  EXPECT_FALSE(SameHandlePoint(a, c));
  EXPECT_FALSE(SameHandlePoint(a, pugi::xml_node()));
  std::string x, y;
  // Plain guide references do not count as line-to names. In the other direction, the call below
  // gets b's own references q and r even though b also has line-to names.
  EXPECT_FALSE(GetHandleLineToNames(a, x, y));
  EXPECT_TRUE(GetHandleGuideRefNames(b, x, y));
  EXPECT_EQ(x + y, "qr");
}

}  // namespace
}  // namespace zv
