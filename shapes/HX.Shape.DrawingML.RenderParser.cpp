/*
 * Walks a shape's XML and reports its paths to a callback as begin, drawing and end calls, with
 * coordinates and angles already calculated. Containers are put on an explicit stack and their
 * children visited in document order, while drawing commands are reported at once. A path's end is
 * reported when its frame is popped, after all its commands. Move and close counts kept along the
 * way tell whether the path is closed. Malformed commands throw, which ends the walk without the
 * remaining end calls.
 */
#include "HX.Shape.DrawingML.RenderParser.h"

#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "HX.Shape.DrawingML.Utils.h"
#include "HX.Shape.XMLNS.h"

namespace zv {

namespace {

// Elements whose subtrees hold no drawing.
bool IsSkippedElement(std::string_view name) {
  // Names are compared without their namespace prefix. Elements that are neither listed here nor
  // known to VisitNode are still descended into, so drawings inside unknown wrappers are found.
  static constexpr std::string_view kSkipped[] = {"xfrm", "cxnLst", "ahLst", "ahPolar", "avLst", "gdLst",
                                                  "prstTxWarp"};
  for (std::string_view skipped : kSkipped)
    if (name == skipped) return true;
  return false;
}

// A missing attribute gives the fallback, which is the shape's own extent; text that is not a
// number throws.
float PathExtent(pugi::xml_node path, const char* attribute, float fallback) {
  pugi::xml_attribute value = path.attribute(attribute);
  if (!value) return fallback;
  double number = 0;
  if (!TryParseNumber(value.value(), number))
    throw EhxDrawingMLException(std::string("'") + value.value() + "' is not a valid floating point value");
  return static_cast<float>(number);
}

// DrawingML angles are in 60000ths of a degree: 5400000 is 90 degrees and gives about 1.5708.
float AngleToRadians(float value) { return value / 60000.0f * std::numbers::pi_v<float> / 180.0f; }

}  // namespace

void ThxShapeDrawingMLParser::ParseDrawingML(const IhxShapeDrawingMLPtr& DrawingML) {
  // Reset here as well as per path, because an earlier parse that threw may have left counts
  // behind.
  FMoveToCount = 0;
  FCloseCount = 0;
  FDrawingML = DrawingML.get();
  // Clears the raw pointer on every way out, including an exception from the callback, so that it
  // does not outlast the caller's shared pointer.
  struct Release {
    IhxShapeDrawingML*& held;
    ~Release() { held = nullptr; }
  } release{FDrawingML};
  pugi::xml_node shape = DrawingML->GetShapeNode();
  // Read before the walk, because paths without "w" or "h" take their size from it.
  FEmuExtents = DrawingML->GetEmuExtent();
  FCallback->Path_ShapeBegin(FEmuExtents);
  Walk(shape);
  FCallback->Path_ShapeEnd();
}

// The walk keeps its own stack of sibling lists instead of recursing, so
// that no nesting of the geometry can exhaust the thread's stack.
void ThxShapeDrawingMLParser::Walk(pugi::xml_node Start) {
  std::vector<WalkFrame> stack;
  VisitNode(Start, stack);
  while (!stack.empty()) {
    WalkFrame& top = stack.back();
    while (top.Next && top.Next.type() != pugi::node_element) top.Next = top.Next.next_sibling();
    if (!top.Next) {
      // Copied first, since pop_back destroys the frame that top refers to and EndPath still needs
      // its node and saved counts.
      const WalkFrame done = top;
      stack.pop_back();
      if (done.Path) EndPath(done);
      continue;
    }
    const pugi::xml_node child = top.Next;
    // Advanced before the visit: pushing the child's frame can move the stack's storage, and on
    // return this frame must continue with the next sibling.
    top.Next = child.next_sibling();
    VisitNode(child, stack);  // may grow the stack: top is not used after this
  }
}

void ThxShapeDrawingMLParser::VisitNode(pugi::xml_node Node, std::vector<WalkFrame>& Stack) {
  if (!Node) return;
  const std::string_view name = XMLLocalName(Node);
  if (IsSkippedElement(name)) return;
  if (name == "rect" && !Node.first_child()) return;
  if (name == "prstGeom") {
    // Continues in the preset's definition instead of this element's own children, so preset and
    // custom geometries share the code below.
    Stack.push_back({FDrawingML->GetPresetGeomNode().first_child()});
  } else if (name == "pathLst") {
    FCallback->Path_ListNew(Node);
    Stack.push_back({Node.first_child()});
  } else if (name == "path") {
    const TSizeF extents{PathExtent(Node, "w", FEmuExtents.cx), PathExtent(Node, "h", FEmuExtents.cy)};
    FCallback->Path_PathBegin(Node, extents);
    // The frame keeps the counts of an enclosing path, and EndPath restores them. The fresh zeros
    // let each path be judged by its own commands alone.
    Stack.push_back({Node.first_child(), Node, FMoveToCount, FCloseCount});
    FMoveToCount = 0;
    FCloseCount = 0;
  } else if (name == "moveTo") {
    const std::vector<TPointF> points = CommandPoints(Node, 1, "moveTo must contain a pt");
    FCallback->Path_MoveTo(Node, points[0].X, points[0].Y);
    ++FMoveToCount;
  } else if (name == "lnTo") {
    const std::vector<TPointF> points = CommandPoints(Node, 1, "lnTo must contain a pt");
    FCallback->Path_LineTo(Node, points[0].X, points[0].Y);
  } else if (name == "cubicBezTo") {
    const std::vector<TPointF> p = CommandPoints(Node, 3, "cubicBezTo must contain 3 pts");
    FCallback->Path_CubicCurveTo(Node, p[0].X, p[0].Y, p[1].X, p[1].Y, p[2].X, p[2].Y);
  } else if (name == "quadBezTo") {
    const std::vector<TPointF> p = CommandPoints(Node, 2, "quadBezTo must contain 2 pts");
    FCallback->Path_QuadCurveTo(Node, p[0].X, p[0].Y, p[1].X, p[1].Y);
  } else if (name == "close") {
    FCallback->Path_Close(Node);
    ++FCloseCount;
  } else if (name == "arcTo") {
    WalkArcTo(Node);
  } else {
    Stack.push_back({Node.first_child()});
  }
}

void ThxShapeDrawingMLParser::EndPath(const WalkFrame& Frame) {
  const pugi::xml_node Node = Frame.Path;
  // Closed means one close for each move: two moves with two closes is closed, two moves with one
  // close is open. A path with neither also counts as closed. Compare before the outer counts are
  // restored.
  const bool closed = FMoveToCount == FCloseCount;
  FMoveToCount = Frame.OuterMoves;
  FCloseCount = Frame.OuterCloses;
  pugi::xml_attribute fill = Node.attribute("fill");
  // A missing attribute means "norm"; an unknown mode throws before Path_PathEnd is called.
  const ThxShapePaintFillStyle fill_style = FillModeFromText(fill ? fill.value() : "norm");
  pugi::xml_attribute stroke = Node.attribute("stroke");
  // An XML Schema boolean: "0" and "false" turn the outline off.
  const bool stroked =
      !(stroke && (std::string_view(stroke.value()) == "false" || std::string_view(stroke.value()) == "0"));
  FCallback->Path_PathEnd(Node, fill_style, stroked, closed);
}

std::vector<TPointF> ThxShapeDrawingMLParser::CommandPoints(pugi::xml_node Node, size_t Needed, const char* Message) {
  std::vector<TPointF> points;
  FDrawingML->GetChildPosValues(Node, points);
  // Too few points throw, so callers can index up to Needed without checking; extra points are
  // ignored.
  if (points.size() < Needed) throw EhxDrawingMLException(Message);
  return points;
}

void ThxShapeDrawingMLParser::WalkArcTo(pugi::xml_node Node) {
  pugi::xml_attribute h = Node.attribute("hR"), start = Node.attribute("stAng"), swing = Node.attribute("swAng"),
                      w = Node.attribute("wR");
  if (!h || !start || !swing || !w) throw EhxDrawingMLException("arcTo Missing attributes");
  float height = FDrawingML->CalcValue(h.value(), pugi::xml_node());
  float width = FDrawingML->CalcValue(w.value(), pugi::xml_node());
  // An arc without any extent draws nothing. This must precede the minimum below, which would turn
  // it into a tiny arc.
  if (height == 0 && width == 0) return;
  const float start_angle = FDrawingML->CalcValue(start.value(), pugi::xml_node());
  const float swing_angle = FDrawingML->CalcValue(swing.value(), pugi::xml_node());
  // Keeps both radii above zero when only one is flat: wR 0 with hR 50 is reported as 0.1 by 50.
  // Negative radii are raised to 0.1 too.
  if (width < 0.1f) width = 0.1f;
  if (height < 0.1f) height = 0.1f;
  FCallback->Path_ArcTo(Node, width, height, AngleToRadians(start_angle), AngleToRadians(swing_angle));
}

// The callback is passed as a raw pointer, so the caller must keep it alive for as long as it
// parses with the result.
IhxShapeDrawingMLParserPtr CreateShapeDrawingMLParser(IhxShapeDrawingMLParserCallback* Callback) {
  return std::make_shared<ThxShapeDrawingMLParser>(Callback);
}

}  // namespace zv
