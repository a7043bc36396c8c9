// The walk over a geometry's path list and what it reports.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "HX.Shape.DrawingML.RenderParser.h"
#include "HX.Shape.DrawingML.Utils.h"
#include "shapes_test_util.h"

namespace zv {
namespace {

// Writes every callback as one line.
class Recorder : public IhxShapeDrawingMLParserCallback {
 public:
  // One entry for each callback in the order received. The tests index into it, so an extra or
  // missing callback shifts the later entries.
  std::vector<std::string> Lines;

  void Path_ShapeBegin(const TSizeF& e) override { Add("ShapeBegin " + N(e.cx) + " " + N(e.cy)); }
  void Path_ShapeEnd() override { Add("ShapeEnd"); }
  void Path_PathBegin(pugi::xml_node, const TSizeF& e) override { Add("PathBegin " + N(e.cx) + " " + N(e.cy)); }
  void Path_PathEnd(pugi::xml_node, ThxShapePaintFillStyle fill, bool stroke, bool closed) override {
    // The fill style is written as its enum number, so the expected lines depend on the order of
    // ThxShapePaintFillStyle: 0 for "none", 3 when the attribute is absent and 5 for "lighten".
    Add("PathEnd fill=" + std::to_string(static_cast<int>(fill)) + " stroke=" + B(stroke) + " closed=" + B(closed));
  }
  void Path_ListNew(pugi::xml_node) override { Add("ListNew"); }
  void Path_Close(pugi::xml_node) override { Add("Close"); }
  void Path_MoveTo(pugi::xml_node, float x, float y) override { Add("MoveTo " + N(x) + " " + N(y)); }
  void Path_LineTo(pugi::xml_node, float x, float y) override { Add("LineTo " + N(x) + " " + N(y)); }
  void Path_ArcTo(pugi::xml_node, float wr, float hr, float st, float sw) override {
    // The two radii come first, then start angle and sweep, which arrive in radians and not in the
    // 60000ths of a degree used in the XML.
    Add("ArcTo " + N(wr) + " " + N(hr) + " " + N(st) + " " + N(sw));
  }
  void Path_CubicCurveTo(pugi::xml_node, float x1, float y1, float x2, float y2, float x3, float y3) override {
    Add("Cubic " + N(x1) + " " + N(y1) + " " + N(x2) + " " + N(y2) + " " + N(x3) + " " + N(y3));
  }
  void Path_QuadCurveTo(pugi::xml_node, float x1, float y1, float x2, float y2) override {
    Add("Quad " + N(x1) + " " + N(y1) + " " + N(x2) + " " + N(y2));
  }

 private:
  // Numbers are compared as text, so an expected value has to go through the same formatting or be
  // written the way FormatSingle prints it, as in "0.1".
  static std::string N(float v) { return FormatSingle(v); }
  static std::string B(bool b) { return b ? "1" : "0"; }
  void Add(std::string line) { Lines.push_back(std::move(line)); }
};

// A custom geometry of extent 1000 x 500 EMU with the given guides and paths.
std::string Geometry(const std::string& paths, const std::string& guides = "") {
  // The adjust value adj is 300 in each of these shapes, so paths and guides can refer to it by
  // name. Guides passed in are placed in the gdLst, after it.
  return test::ShapeProperties("<a:xfrm><a:ext cx=\"1000\" cy=\"500\"/></a:xfrm><a:custGeom><a:avLst>" +
                               test::Gd("adj", "val 300") + "</a:avLst><a:gdLst>" + guides +
                               "</a:gdLst><a:ahLst/><a:rect l=\"0\" t=\"0\" r=\"r\" b=\"b\"/><a:pathLst>" + paths +
                               "</a:pathLst></a:custGeom>");
}

// Takes the recorder from the caller so that the lines received before an exception can still be
// read after it; the returned copy is lost in that case.
std::vector<std::string> Walk(const std::string& snippet, Recorder& recorder) {
  IhxShapeDrawingMLPtr drawing = CreateShapeDrawingMLFromSnippet(snippet);
  // The parser keeps a plain pointer to the recorder, which therefore has to outlive it.
  CreateShapeDrawingMLParser(&recorder)->ParseDrawingML(drawing);
  return recorder.Lines;
}

std::vector<std::string> Walk(const std::string& snippet) {
  Recorder recorder;
  return Walk(snippet, recorder);
}

// Coordinates are strings because they may be guide names as well as numbers.
std::string Pt(const std::string& x, const std::string& y) { return "<a:pt x=\"" + x + "\" y=\"" + y + "\"/>"; }

TEST(RenderParser, ReportsCommandsWithEvaluatedGuidesInDocumentOrder) {
  // The lnTo has a second point, 9 9, which must be ignored. The names w, h, wd2 and hd2 stand for
  // the shape's extent even though the path sets its own size: w is 1000 here, not 100.
  const std::string paths =
      "<a:path w=\"100\" h=\"50\"><a:moveTo>" + Pt("0", "0") + "</a:moveTo><a:lnTo>" + Pt("adj", "half") +
      Pt("9", "9") + "</a:lnTo><a:cubicBezTo>" + Pt("1", "2") + Pt("3", "4") + Pt("w", "h") +
      "</a:cubicBezTo><a:quadBezTo>" + Pt("7", "8") + Pt("wd2", "hd2") + "</a:quadBezTo><a:close/></a:path>";
  const std::vector<std::string> expected = {
      "ShapeBegin 1000 500",    "ListNew",       "PathBegin 100 50", "MoveTo 0 0", "LineTo 300 150",
      "Cubic 1 2 3 4 1000 500", "Quad 7 8 500 250", "Close",         "PathEnd fill=3 stroke=1 closed=1",
      "ShapeEnd"};
  // half is 300 x 1 / 2 = 150, which gives the y of the LineTo.
  EXPECT_EQ(Walk(Geometry(paths, test::Gd("half", "*/ adj 1 2"))), expected);
}

TEST(RenderParser, PathAttributes) {
  struct Case {
    std::string attributes;
    std::string begin, end;
  };
  // Without w and h the path takes the shape's extent; without stroke it is stroked. Both "0" and
  // "false" turn the stroke off.
  const Case cases[] = {
      {"", "PathBegin 1000 500", "PathEnd fill=3 stroke=1 closed=1"},
      {" w=\"20\" h=\"10\"", "PathBegin 20 10", "PathEnd fill=3 stroke=1 closed=1"},
      {" fill=\"none\"", "PathBegin 1000 500", "PathEnd fill=0 stroke=1 closed=1"},
      {" fill=\"lighten\" stroke=\"false\"", "PathBegin 1000 500", "PathEnd fill=5 stroke=0 closed=1"},
      {" stroke=\"0\"", "PathBegin 1000 500", "PathEnd fill=3 stroke=0 closed=1"},
      {" stroke=\"1\"", "PathBegin 1000 500", "PathEnd fill=3 stroke=1 closed=1"},
      {" stroke=\"true\"", "PathBegin 1000 500", "PathEnd fill=3 stroke=1 closed=1"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> lines =
        Walk(Geometry("<a:path" + c.attributes + "><a:moveTo>" + Pt("1", "1") + "</a:moveTo><a:close/></a:path>"));
    // ShapeBegin, ListNew, PathBegin, MoveTo, Close, PathEnd, ShapeEnd. The fixed count makes the
    // indexes 2 and 5 below point at the path's begin and end.
    ASSERT_EQ(lines.size(), 7u) << c.attributes;
    EXPECT_EQ(lines[2], c.begin) << c.attributes;
    EXPECT_EQ(lines[5], c.end) << c.attributes;
  }
}

TEST(RenderParser, PathWasClosedCountsMoveTosAgainstCloses) {
  // An open figure: each use adds one moveTo, and the caller decides whether a close follows.
  const std::string figure = "<a:moveTo>" + Pt("1", "1") + "</a:moveTo><a:lnTo>" + Pt("5", "5") + "</a:lnTo>";
  std::vector<std::string> two_closed = Walk(Geometry("<a:path>" + figure + "<a:close/>" + figure + "<a:close/></a:path>"));
  // The last line is ShapeEnd, so the one before it belongs to the path.
  EXPECT_EQ(two_closed[two_closed.size() - 2], "PathEnd fill=3 stroke=1 closed=1");
  // Two moveTos against one close: one figure left open is enough to report the whole path as not
  // closed.
  std::vector<std::string> one_open = Walk(Geometry("<a:path>" + figure + "<a:close/>" + figure + "</a:path>"));
  EXPECT_EQ(one_open[one_open.size() - 2], "PathEnd fill=3 stroke=1 closed=0");
  // Each path counts for itself.
  std::vector<std::string> two_paths =
      Walk(Geometry("<a:path>" + figure + "</a:path><a:path>" + figure + "<a:close/></a:path>"));
  // Index 5 ends the first path, after its begin, MoveTo and LineTo. The second path has a Close
  // as well and ends at index 10.
  EXPECT_EQ(two_paths[5], "PathEnd fill=3 stroke=1 closed=0");
  EXPECT_EQ(two_paths[10], "PathEnd fill=3 stroke=1 closed=1");
}

TEST(RenderParser, ArcRadiiAndAngles) {
  auto arc = [](const std::string& wr, const std::string& hr) {
    return Walk(Geometry("<a:path><a:moveTo>" + Pt("0", "0") + "</a:moveTo><a:arcTo wR=\"" + wr + "\" hR=\"" + hr +
                         "\" stAng=\"5400000\" swAng=\"-10800000\"/></a:path>"));
  };
  // Both radii 0: no callback at all.
  EXPECT_EQ(arc("0", "0").size(), 6u);
  // With one radius above 0 the arc is reported, and the zero radius is raised to 0.1.
  const std::vector<std::string> thin = arc("0", "5");
  ASSERT_EQ(thin.size(), 7u);
  // 5400000 / 60000 is 90 degrees, or pi / 2. The steps are done in float, since the result is
  // compared as text and a different rounding could change its last digit.
  const float quarter = 5400000.0f / 60000.0f * std::numbers::pi_v<float> / 180.0f;
  // -10800000 / 60000 is -180 degrees, or -pi; the sign of the sweep has to be kept.
  const float minus_half = -10800000.0f / 60000.0f * std::numbers::pi_v<float> / 180.0f;
  EXPECT_EQ(thin[4], "ArcTo 0.1 5 " + FormatSingle(quarter) + " " + FormatSingle(minus_half));
  // A negative radius is raised to 0.1 like a zero one, and a radius may name a guide: adj gives
  // 300.
  EXPECT_EQ(arc("-3", "adj")[4], "ArcTo 0.1 300 " + FormatSingle(quarter) + " " + FormatSingle(minus_half));
}

TEST(RenderParser, GuidesHandlesAndTheTextRectangleAreNotReported) {
  const std::string snippet = test::ShapeProperties(
      "<a:xfrm><a:ext cx=\"1000\" cy=\"500\"/></a:xfrm><a:custGeom><a:avLst>" + test::Gd("adj", "val 1") +
      "</a:avLst><a:gdLst>" + test::Gd("g", "val 2") +
      "</a:gdLst><a:ahLst><a:ahXY gdRefX=\"adj\"><a:pos x=\"1\" y=\"1\"/></a:ahXY></a:ahLst>"
      "<a:cxnLst><a:cxn ang=\"0\"><a:pos x=\"1\" y=\"1\"/></a:cxn></a:cxnLst><a:rect l=\"0\" t=\"0\" r=\"r\" b=\"b\"/>"
      "<a:pathLst><a:path><a:moveTo>" + Pt("g", "adj") + "</a:moveTo></a:path></a:pathLst></a:custGeom>");
  // The handle and the connection site have positions of their own, at 1 1, and neither may appear
  // as a point. The only point reported is the moveTo's, with g = 2 and adj = 1. Without a close
  // the path ends with closed=0.
  const std::vector<std::string> expected = {"ShapeBegin 1000 500", "ListNew", "PathBegin 1000 500", "MoveTo 2 1",
                                             "PathEnd fill=3 stroke=1 closed=0", "ShapeEnd"};
  EXPECT_EQ(Walk(snippet), expected);
}

TEST(RenderParser, PresetCommandsComeFromItsDefinitionWithTheShapesAdjustValues) {
  // These tests use no fixture, so the collection has to be put in place before a prstGeom can be
  // loaded.
  test::EnsurePresets();
  // The shape overrides adj with 0, which puts the apex at x = 1000 x 0 / 100000 = 0. The preset's
  // own value of 50000 would put it at 500, so the LineTo 0 0 below proves that the override was
  // used.
  const std::string snippet = test::ShapeProperties(
      "<a:xfrm><a:ext cx=\"1000\" cy=\"1000\"/></a:xfrm><a:prstGeom prst=\"triangle\"><a:avLst>" +
      test::Gd("adj", "val 0") + "</a:avLst></a:prstGeom>");
  const std::vector<std::string> lines = Walk(snippet);
  // The apex of a triangle sits at adj percent of the width.
  const std::vector<std::string> expected = {"ShapeBegin 1000 1000", "ListNew", "PathBegin 1000 1000",
                                             "MoveTo 0 1000",        "LineTo 0 0", "LineTo 1000 1000",
                                             "Close",                "PathEnd fill=3 stroke=1 closed=1",
                                             "ShapeEnd"};
  EXPECT_EQ(lines, expected);
}

TEST(RenderParser, MalformedCommandsEndTheWalk) {
  struct Case {
    std::string command;
    std::string message;
  };
  // Each command lacks one thing: a pt, the y of a pt, the last of the pts, or the sweep angle. A
  // pt with only one coordinate counts as no pt.
  const Case cases[] = {
      {"<a:moveTo/>", "moveTo must contain a pt"},
      {"<a:lnTo><a:pt x=\"1\"/></a:lnTo>", "lnTo must contain a pt"},
      {"<a:cubicBezTo>" + Pt("1", "1") + Pt("2", "2") + "</a:cubicBezTo>", "cubicBezTo must contain 3 pts"},
      {"<a:quadBezTo>" + Pt("1", "1") + "</a:quadBezTo>", "quadBezTo must contain 2 pts"},
      {"<a:arcTo wR=\"1\" hR=\"1\" stAng=\"0\"/>", "arcTo Missing attributes"},
  };
  for (const Case& c : cases) {
    // A new recorder for each case, declared outside the try block so that its lines are still
    // there after the exception.
    Recorder recorder;
    try {
      Walk(Geometry("<a:path><a:moveTo>" + Pt("1", "1") + "</a:moveTo>" + c.command + "</a:path>"), recorder);
      // Reached only if the walk ends normally, which would otherwise go unnoticed.
      ADD_FAILURE() << "no exception for " << c.command;
    } catch (const EhxDrawingMLException& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    // What was reported stays reported; no closing callbacks follow.
    const std::vector<std::string> expected = {"ShapeBegin 1000 500", "ListNew", "PathBegin 1000 500", "MoveTo 1 1"};
    // The good moveTo before the bad command is reported. The bad command itself, PathEnd and
    // ShapeEnd are not, so a callback must not count on receiving an end for each begin.
    EXPECT_EQ(recorder.Lines, expected) << c.command;
  }
}

TEST(RenderParser, AParserCanBeReused) {
  Recorder recorder;
  IhxShapeDrawingMLParserPtr parser = CreateShapeDrawingMLParser(&recorder);
  const std::string snippet =
      Geometry("<a:path><a:moveTo>" + Pt("1", "1") + "</a:moveTo><a:close/></a:path>");
  IhxShapeDrawingMLPtr drawing = CreateShapeDrawingMLFromSnippet(snippet);
  // The walk breaks off inside a path, with elements still on the parser's stack. The next call
  // has to start from a clean state and not go on from there.
  EXPECT_THROW(parser->ParseDrawingML(CreateShapeDrawingMLFromSnippet(Geometry("<a:path><a:moveTo/></a:path>"))),
               EhxDrawingMLException);
  // Drops what the failed walk reported before it threw, so that the count below covers the second
  // walk alone.
  recorder.Lines.clear();
  parser->ParseDrawingML(drawing);
  ASSERT_EQ(recorder.Lines.size(), 7u);
  EXPECT_EQ(recorder.Lines[5], "PathEnd fill=3 stroke=1 closed=1");
}

// The walk keeps its own stack: wrappers around and inside a path are
// walked through, and a path's end comes after everything nested in it.
TEST(RenderParser, NestedElementsAreWalkedInDocumentOrder) {
  std::string open, close;
  // A hundred wrappers, none of which produces a callback; the closing tags are built in the same
  // loop to keep the text well formed.
  for (int i = 0; i < 100; ++i) open += "<a:ext>", close += "</a:ext>";
  // A path that will be placed inside another one, with a size of its own and a LineTo below the
  // wrappers.
  const std::string inner = "<a:path w=\"10\" h=\"10\"><a:moveTo>" + Pt("2", "2") + "</a:moveTo>" + open +
                            "<a:lnTo>" + Pt("4", "4") + "</a:lnTo>" + close + "<a:close/></a:path>";
  // The outer path's close comes after the inner path, so the walk has to return to the outer
  // path's counts. With counts shared by both, the inner PathEnd would see two moveTos against one
  // close and report closed=0.
  const std::vector<std::string> lines =
      Walk(Geometry(open + "<a:path><a:moveTo>" + Pt("1", "1") + "</a:moveTo>" + inner + "<a:close/></a:path>" +
                    close));
  const std::vector<std::string> expected = {"ShapeBegin 1000 500",
                                             "ListNew",
                                             "PathBegin 1000 500",
                                             "MoveTo 1 1",
                                             "PathBegin 10 10",
                                             "MoveTo 2 2",
                                             "LineTo 4 4",
                                             "Close",
                                             "PathEnd fill=3 stroke=1 closed=1",
                                             "Close",
                                             "PathEnd fill=3 stroke=1 closed=1",
                                             "ShapeEnd"};
  // The inner path begins and ends between the outer MoveTo and the outer Close, and ShapeEnd
  // comes once, after both.
  EXPECT_EQ(lines, expected);
}

}  // namespace
}  // namespace zv
