// The DrawingML shape utilities, the editable geometry copy and the point
// editing of custom geometries.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "HX.Shape.DrawingML.GeomEdit.h"
#include "HX.Shape.DrawingML.Shape.h"
#include "HX.Shape.DrawingML.UserEdit.h"
#include "HX.Shape.DrawingML.Utils.h"
#include "HX.Shape.DrawingML.h"
#include "HX.Shape.FMX.DrawingMLRender.h"
#include "HX.Shape.FMX.MLPathExt.h"
#include "HX.Shape.HandleVisibleProps.h"
#include "HX.Shape.Transformer.h"
#include "HX.Shape.XMLNS.h"
#include "shapes_test_util.h"

namespace zv {
namespace {

using test::MessageOf;
using test::ShapeProperties;

// Default extent is 1000 by 1000 EMU, matching the default path size in Path(), so path units and
// EMU agree one to one and expected numbers can be read straight off the input.
std::string Geometry(const std::string& paths, const std::string& extent = "cx=\"1000\" cy=\"1000\"") {
  return ShapeProperties("<a:xfrm><a:ext " + extent + "/></a:xfrm><a:custGeom><a:pathLst>" + paths +
                         "</a:pathLst></a:custGeom>");
}

std::string Pt(int x, int y) {
  return "<a:pt x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\"/>";
}
std::string M(int x, int y) { return "<a:moveTo>" + Pt(x, y) + "</a:moveTo>"; }
std::string L(int x, int y) { return "<a:lnTo>" + Pt(x, y) + "</a:lnTo>"; }
std::string C(int x1, int y1, int x2, int y2, int x3, int y3) {
  return "<a:cubicBezTo>" + Pt(x1, y1) + Pt(x2, y2) + Pt(x3, y3) + "</a:cubicBezTo>";
}
const std::string kClose = "<a:close/>";
// The attribute text is pasted right behind the element name, so it must be empty or begin with a
// space. Passing attributes replaces the default w and h as well; a caller that needs them has to
// repeat them.
std::string Path(const std::string& body, const std::string& attributes = " w=\"1000\" h=\"1000\"") {
  return "<a:path" + attributes + ">" + body + "</a:path>";
}

// The commands of a path list in short form: "M x1,y1 L x2,y2 C ... Z | ..."
// with each point's attribute texts.
std::string Outline(pugi::xml_node PathList) {
  std::string out;
  for (pugi::xml_node path = PathList.first_child(); path; path = path.next_sibling()) {
    // Paths are joined only once something has been printed, so leading paths without commands
    // leave no separator.
    if (!out.empty()) out += " | ";
    std::string one;
    for (pugi::xml_node c = path.first_child(); c; c = c.next_sibling()) {
      const std::string_view name = XMLLocalName(c);
      // Whatever is not a move, line or cubic curve prints as Z, so an arc would look like a close
      // here.
      std::string item = name == "moveTo" ? "M" : name == "lnTo" ? "L" : name == "cubicBezTo" ? "C" : "Z";
      for (pugi::xml_node pt = c.first_child(); pt; pt = pt.next_sibling())
        item += std::string(" ") + pt.attribute("x").value() + "," + pt.attribute("y").value();
      one += (one.empty() ? "" : " ") + item;
    }
    out += one;
  }
  return out;
}

// The cast gives null for a shape without DrawingML and the result is used at once, so pass only
// DrawingML shapes.
IhxShapeDrawingMLPtr EngineOf(const IhxShapePtr& Shape) {
  return std::dynamic_pointer_cast<IhxShapeDrawingMLSupport>(Shape)->GetDrawingML();
}

// An editable copy of the paths in an empty engine.
IhxShapeDrawingMLPtr EditableCopy(const std::string& Paths) {
  // The copy goes into a fresh default engine because CopyShapeGeometry refuses a destination that
  // already has geometry.
  IhxShapeDrawingMLPtr source = CreateShapeDrawingMLFromSnippet(Geometry(Paths));
  IhxShapeDrawingMLPtr dest = CreateDefaultShapeDrawingML();
  CopyShapeGeometry(source, dest);
  return dest;
}

// Looks at direct children only. With Attribute given, an element counts when the attribute is
// present, whatever its value; null switches that test off.
int CountChildren(pugi::xml_node Node, std::string_view LocalName, const char* Attribute = nullptr) {
  int n = 0;
  for (pugi::xml_node c = Node.first_child(); c; c = c.next_sibling())
    if (IsXMLElement(c, LocalName) && (!Attribute || c.attribute(Attribute))) ++n;
  return n;
}

// --- utilities ---------------------------------------------------------------

TEST(ShapeUtils, FlatteningWithFittingMovesTheGeometryToTheOrigin) {
  IhxShapePtr source =
      CreateDrawingMLShape(Geometry(Path(M(100, 200) + L(300, 200) + L(300, 500) + L(100, 500) + kClose)));
  // Starting at -1 makes an offset that was never written show up as a mismatch.
  float off_x = -1, off_y = -1;
  IhxShapePtr target;
  // The points span x 100 to 300 and y 200 to 500, so fitting gives an extent of 200 by 300. The
  // offset (100,200) reports how far the geometry moved, which a caller needs to keep the shape in
  // place.
  FlattenDrawingMLShape(source, true, off_x, target, off_y);
  EXPECT_EQ(EngineOf(target)->GetEmuExtent(), (TSizeF{200, 300}));
  EXPECT_EQ(off_x, 100);
  EXPECT_EQ(off_y, 200);
  EXPECT_EQ(Outline(EngineOf(target)->GetCustGeomPathLstNode(false)), "M 0,0 L 200,0 L 200,300 L 0,300 Z");

  // Without fitting the full extent of 1000 stays, although the outline fills only part of it. The
  // offsets must be reset to 0 here, since they still hold 100 and 200 from the call before.
  FlattenDrawingMLShape(source, false, off_x, target, off_y);
  EXPECT_EQ(EngineOf(target)->GetEmuExtent(), (TSizeF{1000, 1000}));
  EXPECT_EQ(off_x, 0);
  EXPECT_EQ(off_y, 0);

  EXPECT_EQ(MessageOf([&] {
              FlattenDrawingMLShape(std::make_shared<test::TSizedShape>(1, 1), true, off_x, target, off_y);
            }),
            "Shape does not support DrawingML");
}

TEST(ShapeUtils, TrailingMoveTosAndEmptiedPathsGo) {
  // Four paths: the first loses its two last moves, the second and third hold nothing but moves
  // and vanish whole, and the fourth ends in a line and stays as it is.
  IhxShapeDrawingMLPtr engine =
      CreateShapeDrawingMLFromSnippet(Geometry(Path(M(0, 0) + L(1, 1) + M(2, 2) + M(3, 3)) + Path(M(1, 1)) +
                                               Path(M(2, 2) + M(3, 3)) + Path(M(5, 5) + L(6, 6))));
  RemoveTrailingMoveTos(engine);
  EXPECT_EQ(Outline(engine->GetCustGeomPathLstNode(false)), "M 0,0 L 1,1 | M 5,5 L 6,6");
}

TEST(ShapeUtils, GeometryCopyRefusals) {
  IhxShapeDrawingMLPtr fixed = CreateShapeDrawingMLFromSnippet(Geometry(Path(M(0, 0) + L(1, 0))));
  IhxShapeDrawingMLPtr filled = CreateShapeDrawingMLFromSnippet(Geometry(Path(M(0, 0) + L(1, 0))));
  // The destination is refused although its geometry equals the source's: being filled is enough.
  EXPECT_EQ(MessageOf([&] { CopyShapeGeometry(fixed, filled); }), "Destination DrawingML is not empty");
  IhxShapeDrawingMLPtr variable =
      CreateShapeDrawingMLFromSnippet(test::CustomGeometry(test::Gd("adj", "val 5"), ""));
  // The editable copy creates guides of its own, so a source with an adjustable value is turned
  // down instead of being merged.
  EXPECT_EQ(MessageOf([&] { CopyShapeGeometry(variable, CreateDefaultShapeDrawingML()); }),
            "Source contains variable geometry");
  // Without paths nothing is written.
  IhxShapeDrawingMLPtr dest = CreateDefaultShapeDrawingML();
  CopyShapeGeometry(CreateDefaultShapeDrawingML(), dest);
  EXPECT_FALSE(FindXMLChild(dest->GetShapeNode(), "pathLst"));
  IhxShapePtr svg = std::make_shared<test::TSizedShape>(1, 1);
  IhxShapeDrawingMLPtr out;
  // This shape has no DrawingML either, yet the message names the missing transformer, so that
  // argument is the one reported when both are wrong.
  EXPECT_EQ(MessageOf([&] { GetShapeDrawingMLChecked(svg, nullptr, out); }), "Transformer can not be nil");
}

TEST(ShapeUtils, WidestFillMode) {
  // The result is the strongest fill among the paths, wherever it stands in the list. No paths at
  // all give spfsClear, and a path without a fill attribute counts as norm, which is why it beats
  // darkenLess in the last case.
  struct Case {
    std::string paths;
    ThxShapePaintFillStyle expected;
  } cases[] = {
      {Path(M(0, 0), " fill=\"none\"") + Path(M(0, 0), " fill=\"darken\""),
       ThxShapePaintFillStyle::spfsDarken},
      {"", ThxShapePaintFillStyle::spfsClear},
      {Path(M(0, 0), " fill=\"darkenLess\"") + Path(M(0, 0)), ThxShapePaintFillStyle::spfsNorm},
  };
  for (const Case& c : cases) {
    IhxShapeDrawingMLPtr engine = CreateShapeDrawingMLFromSnippet(Geometry(c.paths));
    EXPECT_EQ(GetMaxPathFillStyle(nullptr, engine->GetShapeNode()), c.expected) << c.paths;
  }
  IhxShapeDrawingMLPtr bad = CreateShapeDrawingMLFromSnippet(Geometry(Path(M(0, 0), " fill=\"odd\"")));
  // An unknown fill name raises an error and is not taken for the default.
  EXPECT_EQ(MessageOf([&] { GetMaxPathFillStyle(nullptr, bad->GetShapeNode()); }), "Invalid fill mode odd");
}

TEST(ShapeUtils, PenPathTests) {
  pugi::xml_document doc;
  // The trailing extLst is there on purpose: it is the last child, but not a drawing command, so
  // the searches for the path's end have to pass over it.
  LoadXMLText(doc,
              "<path penEdit=\"1\"><moveTo><pt x=\"0\" y=\"0\"/></moveTo><lnTo><pt x=\"1\" y=\"1\"/></lnTo>"
              "<extLst/></path>");
  pugi::xml_node path = doc.first_child(), line = path.child("lnTo");
  // The test starts from a pt two levels below the path, so any node inside the path can be asked,
  // not just the path itself.
  EXPECT_TRUE(IsPenEditPath(line.first_child()));
  EXPECT_TRUE(IsPenEditPathEnd(line));
  EXPECT_FALSE(IsPenEditPathEnd(path.first_child()));
  pugi::xml_node last;
  GetLastPathCommand(path, last);
  // The line is found, not the extLst behind it.
  EXPECT_EQ(last, line);
  path.remove_attribute("penEdit");
  EXPECT_FALSE(IsPenEditPath(line));
  // The line is still the last command; without the penEdit mark on its path that no longer makes
  // it a pen end.
  EXPECT_FALSE(IsPenEditPathEnd(line));
}

TEST(ShapeUtils, CubicBezierArithmetic) {
  const TPointF p0{0, 0};
  const ThxCubicBezier curve{TPointF{0, 100}, TPointF{100, 100}, TPointF{100, 0}};
  TPointF a, b, c;
  // Power form of the curve, a*t^3 + b*t^2 + c*t + p0. Here c = 3*(p1-p0) = (0,300), b = 3*(p2-p1)
  // - c = (300,0) - (0,300), and a = p3 - p0 - c - b = (-200,0).
  CubicBezierCoefficients(p0, curve, a, b, c);
  EXPECT_EQ(c, (TPointF{0, 300}));
  EXPECT_EQ(b, (TPointF{300, -300}));
  EXPECT_EQ(a, (TPointF{-200, 0}));
  // At t = 0.5 the terms are a/8 = (-25,0), b/4 = (75,-75) and c/2 = (0,150), which add up to
  // (50,75).
  EXPECT_EQ(CubicBezierPointAt(p0, curve, 0.5f), (TPointF{50, 75}));
  ThxCubicBezier first, second;
  SplitCubicBezier(p0, curve, 0.5f, first, second);
  EXPECT_EQ(first[2], (TPointF{50, 75}));
  // Halving puts the first control point midway between p0 (0,0) and the old one (0,100). The
  // second piece must end exactly on the old end point so that the next segment still joins.
  EXPECT_EQ(first[0], (TPointF{0, 50}));
  EXPECT_EQ(second[2], curve[2]);
  // A point on the start is split just after it, never at 0.
  SplitCubicBezierNearPoint(p0, curve, p0, first, second);
  ThxCubicBezier expected_first, expected_second;
  // 0.0001 is the smallest split parameter expected here. A split at 0 would leave a first piece
  // of no length, with its end on p0.
  SplitCubicBezier(p0, curve, 0.0001f, expected_first, expected_second);
  EXPECT_EQ(first[2], expected_first[2]);
  EXPECT_NE(first[2], p0);
}

// --- the editable copy ---------------------------------------------------------

TEST(EditableCopy, ClosedTriangle) {
  IhxShapeDrawingMLPtr e = EditableCopy(Path(M(0, 0) + L(100, 0) + L(0, 100) + kClose));
  pugi::xml_node shape = e->GetShapeNode();
  EXPECT_EQ(Outline(FindXMLChild(shape, "pathLst")), "M x1,y1 L x2,y2 L x3,y3 L x1,y1 Z");
  pugi::xml_node handles = FindXMLChild(shape, "ahLst");
  // Three points plus two control points for each of the three sides, the added closing line
  // included: 3 + 6 = 9.
  EXPECT_EQ(CountChildren(handles, "ahXY"), 9);
  // Only the six control point handles refer to a line that may be promoted to a curve; the three
  // corner handles do not.
  EXPECT_EQ(CountChildren(handles, "ahXY", "hxLineToPromoID"), 6);
  EXPECT_EQ(CountChildren(handles, "ahXY", "inPenEditPath"), 0);
  float v = 0;
  EXPECT_TRUE(e->GuideValueExists("x3", &v));
  // The closing line ends on x1,y1 and so brings no fourth point, but it does get control guides,
  // which is why cpx runs up to 6.
  EXPECT_FALSE(e->GuideValueExists("x4", nullptr));
  EXPECT_TRUE(e->GuideValueExists("cpx6", nullptr));
  EXPECT_FALSE(e->GuideValueExists("cpx7", nullptr));
  // The closing line's first control point lies a third of the way from (0,100) to (0,0).
  EXPECT_TRUE(e->GuideValueExists("cpy5", &v));
  EXPECT_NEAR(v, 66.67, 0.01);
  // Three steps on from the moveTo is the third line, the one the copy added in front of the
  // close.
  pugi::xml_node closing =
      FindXMLChild(shape, "pathLst").first_child().first_child().next_sibling().next_sibling().next_sibling();
  // Lines are numbered from 1 in path order. The line also names the guides its control points
  // will use: the third line owns the pair 5 and 6, ready for PromoteLineToCurve.
  EXPECT_STREQ(closing.attribute("hxLineToPromoID").value(), "3");
  EXPECT_STREQ(closing.attribute("hxLineToPromoUseCP1X").value(), "cpx5");
  EXPECT_STREQ(closing.attribute("hxLineToPromoUseCP2Y").value(), "cpy6");
}

TEST(EditableCopy, StartPointSharing) {
  // Each case ends where it began; they differ in whether that last point takes over x1,y1 or gets
  // guides of its own. Sharing keeps a closed outline together when its start is dragged.
  struct Case {
    std::string paths;
    std::string outline;
  } cases[] = {
      // A last line back to the start reuses the start's guides; no closing line.
      {Path(M(0, 0) + L(100, 0) + L(100, 100) + L(0, 0) + kClose), "M x1,y1 L x2,y2 L x3,y3 L x1,y1 Z"},
      // In a pen path the last point never merges.
      {Path(M(0, 0) + L(100, 0) + L(0, 0), " penEdit=\"true\""), "M x1,y1 L x2,y2 L x3,y3"},
      {Path(M(0, 0) + C(0, 50, 50, 100, 100, 100) + C(100, 50, 50, 0, 0, 0) + kClose),
       "M x1,y1 C cpx1,cpy1 cpx2,cpy2 x2,y2 C cpx3,cpy3 cpx4,cpy4 x1,y1 Z"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Outline(FindXMLChild(EditableCopy(c.paths)->GetShapeNode(), "pathLst")), c.outline) << c.paths;
  IhxShapeDrawingMLPtr pen = EditableCopy(Path(M(0, 0) + L(100, 0) + L(0, 0), " penEdit=\"true\""));
  // One marked handle for each of the three separate points x1 to x3.
  EXPECT_EQ(CountChildren(FindXMLChild(pen->GetShapeNode(), "ahLst"), "ahXY", "inPenEditPath"), 3);
}

TEST(EditableCopy, CurveControlPointsFollowTheirAnchor) {
  IhxShapeDrawingMLPtr e = EditableCopy(Path(M(10, 20) + C(30, 60, 70, 80, 90, 100)));
  float v = 0;
  ASSERT_TRUE(e->GuideValueExists("cpx1", &v));
  EXPECT_EQ(v, 30);
  // A control point is stored as a distance from its anchor: the second one belongs to the curve's
  // end, so rely2 is 80 - 100 = -20, while relx1 is 30 - 10 = 20 from the start.
  ASSERT_TRUE(e->GuideValueExists("rely2", &v));
  EXPECT_EQ(v, -20);
  // The handles come in a fixed order here: start point, end point, then the first control point,
  // whose handle edits relx1 and names x1 as the anchor its guide line is drawn to.
  pugi::xml_node handle = FindXMLChild(FindXMLChild(e->GetShapeNode(), "ahLst"), "ahXY").next_sibling();
  EXPECT_STREQ(handle.attribute("gdRefX").value(), "x2");
  pugi::xml_node cp_handle = handle.next_sibling();
  EXPECT_STREQ(cp_handle.attribute("gdRefX").value(), "relx1");
  EXPECT_STREQ(cp_handle.attribute("hxmlCPLineToX").value(), "x1");
  // Moving the anchor carries the control point.
  auto* engine = dynamic_cast<ThxShapeDrawingML*>(e.get());
  pugi::xml_node gd;
  ASSERT_TRUE(engine->FindGuideNode("x1", pugi::xml_node(), gd, true));
  gd.attribute("fmla").set_value("val 1010");
  // The formula was changed directly in the XML, so values computed earlier have to be dropped;
  // cpx1 was already read as 30 above. With x1 at 1010 and relx1 at 20 it now comes to 1030.
  engine->CachedValues().Clear();
  ASSERT_TRUE(e->GuideValueExists("cpx1", &v));
  EXPECT_EQ(v, 1030);
}

TEST(EditableCopy, Refusals) {
  // Arcs have no form with movable points in this copy and stop it with an error.
  EXPECT_EQ(
      MessageOf([] { EditableCopy(Path(M(0, 0) + "<a:arcTo wR=\"1\" hR=\"1\" stAng=\"0\" swAng=\"1\"/>")); }),
      "Path node name \"arcTo\" is not supported for CopyDrawingMLMakeEditablePoints");
  // A curve or line needs a position to start from, because control points are worked out from
  // both of its ends; a path that opens with one is rejected.
  EXPECT_EQ(MessageOf([] { EditableCopy(Path(C(0, 0, 1, 1, 2, 2))); }),
            "cubicBezTo must start from a defined position in a path.");
  EXPECT_EQ(MessageOf([] { EditableCopy(Path(L(1, 1))); }),
            "lineTo must start from a defined position in a path if we are to add control points.");
  // A moveTo must hold its point; an empty one is an error, not a move to 0,0.
  EXPECT_EQ(MessageOf([] { EditableCopy(Path("<a:moveTo/>")); }), "Invalid child nodes");
}

// --- point editing ------------------------------------------------------------------

// Deletes the point of the handle whose "gdRefX" is RefX.
std::string DeleteByHandle(const std::string& Paths, const std::string& RefX) {
  IhxShapeDrawingMLPtr e = EditableCopy(Paths);
  for (pugi::xml_node handle : e->GetAdjustHandleNodes()) {
    // Matching on gdRefX finds anchor handles by names such as x2; control point handles refer to
    // relx guides and are passed over.
    if (RefX != handle.attribute("gdRefX").value()) continue;
    // The function returns straight after the first match, so the walk never goes on over handles
    // that the deletion may have removed. A refusal and a missing handle give different texts.
    if (!DeletePathPointOfHandle(e, handle)) return "refused";
    return Outline(e->GetCustGeomPathLstNode(false));
  }
  return "no handle";
}

TEST(PointEditing, Deleting) {
  // Deleting the start turns the following command into the new moveTo. In the second case the
  // line back to x1 goes too, since its target is gone, and the close then joins x4 to x2.
  struct Case {
    std::string paths, handle, outline;
  } cases[] = {
      {Path(M(0, 0) + L(10, 0) + L(10, 10)), "x1", "M x2,y2 L x3,y3"},
      {Path(M(0, 0) + L(10, 0) + L(10, 10) + L(0, 10) + L(0, 0) + kClose), "x1", "M x2,y2 L x3,y3 L x4,y4 Z"},
      {Path(M(0, 0) + L(10, 0) + L(5, 10) + kClose), "x2", "M x1,y1 L x3,y3 L x1,y1 Z"},
      // Only two segments left in a closed path: no deletion.
      {Path(M(0, 0) + L(10, 0) + L(0, 0) + kClose), "x2", "refused"},
      // The merged curve keeps the first curve's first and the second's second control point.
      {Path(M(0, 0) + C(1, 1, 2, 2, 3, 3) + C(4, 4, 5, 5, 6, 6)), "x2",
       "M x1,y1 C cpx1,cpy1 cpx4,cpy4 x3,y3"},
  };
  // In the refused case the path has just two lines, to x2 and back to x1; taking one away would
  // leave nothing to enclose.
  for (const Case& c : cases) EXPECT_EQ(DeleteByHandle(c.paths, c.handle), c.outline) << c.paths;
}

TEST(PointEditing, NeighboursWrapAroundAClosedPath) {
  pugi::xml_document doc;
  LoadXMLText(doc, "<path><moveTo/><lnTo/><lnTo/><close/></path>");
  pugi::xml_node path = doc.first_child(), move = path.first_child(),
                 last = move.next_sibling().next_sibling();
  pugi::xml_node prev, next;
  // The close is not a neighbour: the point before the moveTo is the last line, and behind that
  // line comes the moveTo again.
  GetNeighbourCommands(path, move, prev, next);
  EXPECT_EQ(prev, last);
  EXPECT_EQ(next, move.next_sibling());
  GetNeighbourCommands(path, last, prev, next);
  EXPECT_EQ(next, move);
  // Without the close the path is open and the wrapping stops. The outputs still hold nodes from
  // the calls before, so the empty results show that they are cleared.
  path.remove_child(path.last_child());
  GetNeighbourCommands(path, move, prev, next);
  EXPECT_FALSE(prev);
  GetNeighbourCommands(path, last, prev, next);
  EXPECT_FALSE(next);
}

TEST(PointEditing, InsertingIntoLinesAndCurves) {
  // The path is used with its literal numbers, not as an editable copy, so insertion has to work
  // without guides as well.
  IhxShapeDrawingMLPtr e =
      CreateShapeDrawingMLFromSnippet(Geometry(Path(M(0, 0) + L(100, 0) + C(100, 100, 0, 100, 0, 0))));
  pugi::xml_node paths = e->GetCustGeomPathLstNode(false);
  pugi::xml_node line = paths.first_child().first_child().next_sibling();
  // A line takes the given point as it is, even 5 units off the line. The new command goes in
  // front of the old one, so the old node keeps its end at 100,0 and its next sibling is still the
  // curve.
  EXPECT_TRUE(InsertPathPointAt(e, line, 50, 5));
  pugi::xml_node curve = line.next_sibling();
  // (50,75) is the curve's middle, so it is split at t = 0.5. The halves follow from repeated
  // midpoints: 100,50 and 75,75 before the point, 25,75 and 0,50 after it.
  EXPECT_TRUE(InsertPathPointAt(e, curve, 50, 75));
  EXPECT_EQ(Outline(paths), "M 0,0 L 50,5 L 100,0 C 100,50 75,75 50,75 C 25,75 0,50 0,0");
  // A moveTo draws no segment, so there is nothing to divide and the call returns false.
  EXPECT_FALSE(InsertPathPointAt(e, paths.first_child().first_child(), 1, 1));
}

TEST(PointEditing, PromotingALineToACurve) {
  IhxShapeDrawingMLPtr e = EditableCopy(Path(M(0, 0) + L(90, 0)));
  pugi::xml_node paths = e->GetCustGeomPathLstNode(false);
  // The ID is the line's number from the editable copy. The line becomes a curve through the
  // control guides already prepared for it, so no new guides are needed and the drawn outline
  // stays straight at first.
  PromoteLineToCurve("1", paths, e->GetAdjustHandleNodes());
  EXPECT_EQ(Outline(paths), "M x1,y1 C cpx1,cpy1 cpx2,cpy2 x2,y2");
  // The promotion marks must go from the handles along with the line; a leftover one would ask for
  // a line that no longer exists, which is the error checked next.
  for (pugi::xml_node handle : e->GetAdjustHandleNodes()) EXPECT_FALSE(handle.attribute("hxLineToPromoID"));
  EXPECT_EQ(MessageOf([&] { PromoteLineToCurve("1", paths, e->GetAdjustHandleNodes()); }),
            "lineTo ID 1 not found");
}

TEST(PointEditing, PenPaths) {
  IhxShapeDrawingMLPtr e = CreateShapeDrawingMLFromSnippet(Geometry(""));
  pugi::xml_node path, node;
  // A new path starts without fill and takes its width from the shape's extent of 1000.
  AddNewPath(e, 10, 20, path);
  ASSERT_TRUE(path);
  EXPECT_STREQ(path.attribute("fill").value(), "none");
  EXPECT_STREQ(path.attribute("w").value(), "1000");
  AddLineToPoint(e, path, 30, 40, node);
  ClosePath(e, path, node);
  pugi::xml_node again;
  // Closing twice is harmless: the second call hands back the close that is already there and adds
  // none.
  ClosePath(e, path, again);
  EXPECT_EQ(again, node);
  EXPECT_EQ(Outline(e->GetCustGeomPathLstNode(false)), "M 10,20 L 30,40 Z");
  OpenPath(e, path);
  EXPECT_EQ(Outline(e->GetCustGeomPathLstNode(false)), "M 10,20 L 30,40");
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

// Text equals the golden file of this folder's test data
// (ZV_UPDATE_GOLDEN=1 writes the golden file afresh).
void ExpectGoldenText(const std::string& Text, const std::string& Golden) {
  // The helper returns void because ASSERT_TRUE needs that; a failed assertion leaves only this
  // function, and the calling test goes on.
  const std::string path = test::TestData(Golden);
  const char* update = std::getenv("ZV_UPDATE_GOLDEN");
  // The stream is a temporary that closes at the end of the statement, so the read below sees the
  // whole text. Binary mode on both sides keeps line ends unchanged.
  if (update && std::string(update) == "1") std::ofstream(path, std::ios::binary) << Text;
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << "missing golden file " << path;
  std::ostringstream golden;
  golden << in.rdbuf();
  EXPECT_EQ(Text, golden.str()) << Golden;
}

TEST(EditProbe, Star5ScriptEndsAtTheGoldenShape) {
  test::TempDir dir;
  test::ProcessResult r = test::RunProbe(
      "zvprobe-shapes", {"edit", test::TestData("edit_star5.txt"), "--png", dir.file("star5.png")});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("deleted: yes"), std::string::npos);
  EXPECT_NE(r.out.find("inserted: yes"), std::string::npos);
  // The XML after the last line.
  const size_t last = r.out.rfind("> insert-point");
  ASSERT_NE(last, std::string::npos);
  const size_t xml = r.out.find("<?xml", last), end = r.out.find("</xml>", xml);
  ASSERT_NE(end, std::string::npos);
  // The closing tag has six characters; the seventh takes in the one after it, so the golden file
  // must end the same way.
  ExpectGoldenText(r.out.substr(xml, end + 7 - xml), "edit_star5.xml");
  test::ExpectGoldenPicture(dir.file("star5.png"), "edit_star5.png");
}

TEST(EditProbe, PenDrawnTriangleCloses) {
  test::ProcessResult r = test::RunProbe("zvprobe-shapes", {"edit", test::TestData("edit_pen_triangle.txt")});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // Starting the path gives 0 segments and each pen point adds one.
  for (const char* line : {"pen_path: yes\nsegments: 0", "pen_point: yes\nsegments: 1",
                           "pen_point: yes\nsegments: 2", "finished: yes"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line;
  // Only the output after the last pen-close counts, since the penEdit mark is expected while
  // drawing is still going on.
  const std::string final_xml = r.out.substr(r.out.rfind("> pen-close"));
  EXPECT_EQ(final_xml.find("penEdit"), std::string::npos);
  // The pen path ends on its start and closes.
  const std::string pen_path = final_xml.substr(final_xml.find("<a:path fill=\"norm\""));
  // The match includes line breaks and indentation, so a change to how the XML is written breaks
  // this test even if the path is right. The last line reuses x6,y6 instead of adding a point.
  EXPECT_NE(pen_path.find("<a:pt x=\"x6\" y=\"y6\" />\n            </a:lnTo>\n            <a:close />"),
            std::string::npos)
      << pen_path;
}

// --- user editing ------------------------------------------------------------------

struct PenFixture {
  IhxShapePtr shape = CreateDrawingMLShape(Geometry(Path(M(0, 0) + L(1000, 0) + L(1000, 1000) + kClose)));
  IhxShapeTransformerPtr transformer = CreateShapeTransformer(false, NewShapeFMXMLPathExt, nullptr, nullptr);
  PenFixture() {
    transformer->SetHandleVisibleProperties(CreateHandleVisibleProperties());
    transformer->SetSupportHandles({ThxShapeTransformerHandle::stfInsideAdjust});
    transformer->InitShape(shape, {0, 0}, 1);
  }
  // Pen and point editing rely on what a render leaves in the transformer, so tests call this
  // before hit tests and before finishing a path.
  void Render() {
    IhxShapeRendererPtr renderer = NewDrawingMLMemRenderer(1, 1);
    renderer->SetTransformer(transformer);
    renderer->Render(shape, {0, 0}, srlAllLayers, 1);
  }
  int PathCount() { return CountChildren(EngineOf(shape)->GetCustGeomPathLstNode(false), "path"); }
};

TEST(UserEdit, PenPathFinishedAtOnceIsRemoved) {
  PenFixture f;
  // One device unit is 9525 EMU, so 0.05 is about 476 EMU and falls inside the 1000 EMU shape.
  ASSERT_TRUE(ThxShapeDMLUserEdit::PenAddNewPath(f.shape, 0.05f, 0.05f, f.transformer));
  EXPECT_EQ(f.PathCount(), 2);
  EXPECT_EQ(ThxShapeDMLUserEdit::PenEditPathSegmentCount(f.shape), 0);
  f.Render();
  EXPECT_TRUE(
      ThxShapeDMLUserEdit::PenFinishPath(f.shape, f.transformer, false, ThxShapePaintFillStyle::spfsNorm));
  // A path without a single finished segment would draw nothing, so finishing drops it whole and
  // leaves the triangle alone.
  EXPECT_EQ(f.PathCount(), 1);
  EXPECT_EQ(ThxShapeDMLUserEdit::PenEditPathSegmentCount(f.shape), 0);
}

TEST(UserEdit, ChecksAndMessages) {
  PenFixture f;
  IhxShapePtr sized = std::make_shared<test::TSizedShape>(1, 1);
  EXPECT_EQ(MessageOf([&] { ThxShapeDMLUserEdit::PenAddNewPath(f.shape, 0, 0, nullptr); }),
            "Transformer can not be nil");
  EXPECT_EQ(MessageOf([&] { ThxShapeDMLUserEdit::PenAddNewPath(sized, 0, 0, f.transformer); }),
            "Shape does not support DrawingML");
  // The count answers 0 for a shape without DrawingML where the editing calls raise an error, so
  // it can be asked of any shape.
  EXPECT_EQ(ThxShapeDMLUserEdit::PenEditPathSegmentCount(sized), 0);
  // No pen path has been started, so there is no pen handle to finish.
  EXPECT_EQ(MessageOf([&] {
              ThxShapeDMLUserEdit::PenFinishPath(f.shape, f.transformer, true,
                                                 ThxShapePaintFillStyle::spfsNorm);
            }),
            "Pen handle is not valid.");
  EXPECT_FALSE(ThxShapeDMLUserEdit::CanAddPointToPath(f.shape, 50, 50, f.transformer));  // nothing drawn yet
  // The render sets the user space to the geometry's EMU space.
  f.Render();
  const TPoint p = DeviceToUserPoint(f.transformer, 0.5f, 0.5f);
  EXPECT_EQ(p, (TPoint{4762, 4762}));  // 4762.5 EMU, half to even
}

TEST(UserEdit, UndoMarkerAndMenuCaptions) {
  std::shared_ptr<IhxUndoActionPropSet> action = CreateShapeUndoAction(TGUID{}, u"Edit Points");
  EXPECT_TRUE(IsShapeUndoAction(action));
  EXPECT_FALSE(IsShapeUndoAction(NewUndoActionPropSet(TGUID{}, u"Other")));
  EXPECT_FALSE(IsShapeUndoAction(nullptr));
  EXPECT_EQ(ShapeMenuItemCaption(ThxShapeMenuItem::smiDeletePointFromPath), "Delete Point");
  EXPECT_EQ(ShapeMenuItemCaption(ThxShapeMenuItem::smiFinishPathClosed), "Finish Path Closed");

  std::vector<ThxShapeMenuEntry> menu{{"Cut", 99, true, nullptr}};
  int clicked = -1;
  const ThxShapeMenuNotify on_click = [&clicked](int tag) { clicked = tag; };
  SetupShapeMenu(menu, 0, 0, on_click);
  ASSERT_EQ(menu.size(), 1u);  // both sets empty: the menu stays as it was
  using enum ThxShapeMenuItem;
  // The first set holds the enabled items, the second the disabled ones. Together they name three
  // different items, added after the existing Cut in a fixed order and not in the order written
  // here.
  SetupShapeMenu(menu, ShapeMenuItemBit(smiFinishPathOpen) | ShapeMenuItemBit(smiEditPoints),
                 ShapeMenuItemBit(smiDeletePointFromPath) | ShapeMenuItemBit(smiFinishPathOpen), on_click);
  ASSERT_EQ(menu.size(), 4u);
  EXPECT_EQ(menu[1].Caption, "Edit Points");
  EXPECT_TRUE(menu[1].Enabled);
  EXPECT_EQ(menu[2].Caption, "Delete Point");  // only in the disabled set: shown greyed
  EXPECT_FALSE(menu[2].Enabled);
  EXPECT_EQ(menu[3].Tag, 3);
  EXPECT_FALSE(menu[3].Enabled);  // in both sets: disabled
  // The handler gets the entry's own Tag. Calling it directly does not look at Enabled; greying is
  // left to whoever shows the menu.
  menu[3].OnClick(menu[3].Tag);
  EXPECT_EQ(clicked, 3);
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

TEST(UserEdit, PenPathFinishedOpenKeepsItsClickedPoints) {
  PenFixture f;
  // Start, two clicks and the rubber-band point, which sits on the last click.
  f.shape = CreateDrawingMLShape(Geometry(Path(M(0, 0) + L(1000, 0) + L(1000, 1000) + kClose) +
                                          Path(M(0, 0) + L(500, 0) + L(500, 500) + L(500, 500),
                                               " w=\"1000\" h=\"1000\" fill=\"none\" penEdit=\"true\"")));
  // The fixture prepared its transformer for the old shape, so the replacement has to be set up
  // again.
  f.transformer->InitShape(f.shape, {0, 0}, 1);
  // Source and destination are the same shape's engine: the literal points are rewritten in place
  // as guides with handles.
  FlattenIntoDrawingML(f.shape, f.transformer, EngineOf(f.shape));
  // Three lines but two segments, because the rubber-band point following the pointer is not
  // counted.
  EXPECT_EQ(ThxShapeDMLUserEdit::PenEditPathSegmentCount(f.shape), 2);
  f.Render();
  EXPECT_TRUE(
      ThxShapeDMLUserEdit::PenFinishPath(f.shape, f.transformer, false, ThxShapePaintFillStyle::spfsDarken));
  EXPECT_EQ(ThxShapeDMLUserEdit::PenEditPathSegmentCount(f.shape), 0);
  pugi::xml_node pen = EngineOf(f.shape)->GetCustGeomPathLstNode(false).last_child();
  EXPECT_FALSE(pen.attribute("penEdit"));
  EXPECT_STREQ(pen.attribute("fill").value(), "darken");
  // The moveTo and the two clicked points remain; the rubber-band line is removed. Finishing open
  // also means that no close is written.
  EXPECT_EQ(CountChildren(pen, "moveTo") + CountChildren(pen, "lnTo"), 3);
  EXPECT_EQ(CountChildren(pen, "close"), 0);
}

TEST(UserEdit, NoPointIsAddedOnTopOfAPointHandle) {
  // The path is 100 units wide on a shape of 100 pixels, so the coordinates below are both pixels
  // and path units.
  IhxShapePtr shape = CreateDrawingMLShape(test::PixelGeometry(
      100, 100, Path(M(0, 0) + L(100, 0) + L(100, 100) + kClose, " w=\"100\" h=\"100\"")));
  IhxShapeTransformerPtr t = CreateShapeTransformer(false, NewShapeFMXMLPathExt, nullptr, nullptr);
  t->SetHandleVisibleProperties(CreateHandleVisibleProperties());
  t->SetSupportHandles({ThxShapeTransformerHandle::stfInsideAdjust});
  t->InitShape(shape, {0, 0}, 1);
  IhxShapeDrawingMLPtr engine = EngineOf(shape);
  FlattenIntoDrawingML(shape, t, engine);
  IhxShapeRendererPtr renderer = NewDrawingMLMemRenderer(1, 1);
  renderer->SetTransformer(t);
  renderer->Render(shape, {0, 0}, srlAllLayers, 1);
  // Half a pixel below the top edge still counts as on the outline.
  EXPECT_TRUE(ThxShapeDMLUserEdit::CanAddPointToPath(shape, 50, 0.5f, t));
  EXPECT_FALSE(ThxShapeDMLUserEdit::CanAddPointToPath(shape, 100, 0, t));  // the corner's handle
  EXPECT_FALSE(ThxShapeDMLUserEdit::CanAddPointToPath(shape, 30, 70, t));  // off the outline
  EXPECT_TRUE(ThxShapeDMLUserEdit::AddPointToPath(shape, 50, 0.5f, t));
  // Flattening already added the closing line to the two drawn ones; the inserted point makes the
  // fourth.
  EXPECT_EQ(CountChildren(engine->GetCustGeomPathLstNode(false).first_child(), "lnTo"), 4);
}

TEST(PointEditing, DeletingACurvePointBeforeALineAliasesItsGuides) {
  IhxShapeDrawingMLPtr e = EditableCopy(Path(M(0, 0) + C(0, 10, 10, 10, 10, 0) + L(20, 0)));
  for (pugi::xml_node handle : e->GetAdjustHandleNodes()) {
    if (std::string_view(handle.attribute("gdRefX").value()) != "x2") continue;
    ASSERT_TRUE(DeletePathPointOfHandle(e, handle));
    // The point is gone, so the loop must not go on over the handles fetched before the deletion.
    break;
  }
  // With its end point deleted, the curve and the line after it merge into one plain line.
  EXPECT_EQ(Outline(e->GetCustGeomPathLstNode(false)), "M x1,y1 L x3,y3");
  auto* engine = dynamic_cast<ThxShapeDrawingML*>(e.get());
  pugi::xml_node gd;
  ASSERT_TRUE(engine->FindGuideNode("x2", pugi::xml_node(), gd, true));
  // The guide x2 stays as x1 + 0 - 0 instead of being removed, so formulas that still build on it,
  // such as those of the curve's second control point, keep resolving.
  EXPECT_STREQ(gd.attribute("fmla").value(), "+- x1 0 0");
}

}  // namespace
}  // namespace zv
