// The polygon text wrap: strips inside fill polygons with margins, and its hash.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "HX.PolygonWrap.h"
#include "HX.Shape.DrawingML.Shape.h"
#include "HX.Shape.DrawingML.UserEdit.h"
#include "shapes_test_util.h"

namespace zv {
namespace {

TPolygon Rectangle(float l, float t, float r, float b) { return {{l, t}, {r, t}, {r, b}, {l, b}, {l, t}}; }

void ExpectRect(const TRectF& r, float l, float t, float rt, float b) {
  EXPECT_NEAR(r.Left, l, 1e-3);
  EXPECT_NEAR(r.Top, t, 1e-3);
  EXPECT_NEAR(r.Right, rt, 1e-3);
  EXPECT_NEAR(r.Bottom, b, 1e-3);
}

TEST(PolygonWrap, RectangleFirstStrips) {
  ThxPolygonWrap wrap({Rectangle(0, 0, 100, 50)});
  EXPECT_TRUE(wrap.Valid());
  EXPECT_TRUE(wrap.IsNonRotatedRectangle());
  int32_t z = -1;
  // On the top edge itself no entry is found; the search moves down to y = 1.
  ExpectRect(wrap.GetFirstFitRect(20, 10, z), 0, 1, 100, 21);
  EXPECT_EQ(z, 0);
  wrap.SetMargins(5, 5, 5, 5);
  ExpectRect(wrap.GetFirstFitRect(20, 10, z), 5, 6, 95, 26);
  ExpectRect(wrap.GetMargins(), 5, 5, 5, 5);
}

TEST(PolygonWrap, RotatedRectangleIsNotARectangle) {
  const TMatrix rotation = TMatrix::CreateRotation(10 * std::numbers::pi_v<float> / 180);
  ThxPolygonWrap rotated({Rectangle(0, 0, 100, 50)}, rotation);
  EXPECT_TRUE(rotated.Valid());
  EXPECT_FALSE(rotated.IsNonRotatedRectangle());
  EXPECT_FALSE(ThxPolygonWrap({Rectangle(0, 0, 100, 50), Rectangle(10, 10, 20, 20)}).IsNonRotatedRectangle());
}

// The program's default rectangle flattens each corner (a curve of radius
// 0) to its end point twice; the outline is still the rectangle, and text in
// it is laid out as in one.
TEST(PolygonWrap, ARectangleWithRepeatedCornerPointsIsARectangle) {
  const TPolygon twice = {{0, 0}, {0, 0}, {100, 0}, {100, 0}, {100, 50}, {100, 50}, {0, 50}, {0, 50}, {0, 0}};
  EXPECT_TRUE(ThxPolygonWrap({twice}).IsNonRotatedRectangle());
  const TPolygon notched = {{0, 0}, {0, 0}, {100, 0}, {100, 20}, {90, 50}, {0, 50}, {0, 0}};
  EXPECT_FALSE(ThxPolygonWrap({notched}).IsNonRotatedRectangle());
}

TEST(PolygonWrap, TriangleSkipsLinesNarrowerThanTheMinimum) {
  ThxPolygonWrap wrap({{{50, 0}, {100, 100}, {0, 100}, {50, 0}}});
  int32_t z = -1;
  const TRectF first = wrap.GetFirstFitRect(20, 30, z);
  EXPECT_GE(first.Width(), 30 - 1e-3);
  EXPECT_GT(first.Top, 25);
  EXPECT_LT(first.Top, 35);  // the first line where the triangle is 30 wide
}

TEST(PolygonWrap, IslandDividesTheLinesThatCrossIt) {
  ThxPolygonWrap wrap({Rectangle(0, 0, 200, 100), Rectangle(80, 10, 120, 90)});
  const std::vector<TRectF> strips = wrap.GetAllFitRects(20, 10);
  ASSERT_GE(strips.size(), 5u);
  ExpectRect(strips[0], 0, 1, 80, 21);     // ends at the island's left edge
  ExpectRect(strips[1], 120, 1, 200, 21);  // the island is not tall enough above y = 10
  ExpectRect(strips[2], 0, 21, 80, 41);
  ExpectRect(strips[3], 80.0001f, 21, 120, 41);  // inside the island
  ExpectRect(strips[4], 120.0001f, 21, 200, 41);
  int32_t z = -1;
  wrap.GetNextFitRect({80.0001f, 21}, 20, 10, z, false, true);
  EXPECT_EQ(z, 1);
  EXPECT_TRUE(wrap.RectFitsInFill(TRectF(85, 20, 115, 40), 1));
  EXPECT_FALSE(wrap.RectFitsInFill(TRectF(85, 20, 115, 40), 0));  // touches the later polygon
  EXPECT_TRUE(wrap.RectFitsInFill(TRectF(10, 20, 50, 40), 0));
  EXPECT_TRUE(wrap.IsPtInPolygons({100, 50}, 1));
  EXPECT_FALSE(wrap.IsPtInPolygons({10, 50}, 1));
}

TEST(PolygonWrap, EmptyWrapFitsNothing) {
  ThxPolygonWrap wrap(ThxPolygons{});
  EXPECT_FALSE(wrap.Valid());
  int32_t z = 7;
  EXPECT_EQ(wrap.GetFirstFitRect(20, 10, z), TRectF());
  EXPECT_EQ(z, -1);
  EXPECT_TRUE(wrap.GetAllFitRects(20, 10).empty());
}

TEST(PolygonWrap, HashFollowsPointsAndMargins) {
  ThxPolygonWrap a({Rectangle(0, 0, 100, 50)}), b({Rectangle(0, 0, 100, 50)});
  EXPECT_TRUE(a.IsEqual(b));
  IhxPolygonWrapPtr clone = a.Clone();
  b.SetMargins(0, 0, 1, 0);
  EXPECT_FALSE(a.IsEqual(b));
  EXPECT_TRUE(clone->IsEqual(a));
  clone->SetMargins(2, 2, 2, 2);  // a clone keeps its own margins
  EXPECT_FALSE(clone->IsEqual(a));
  EXPECT_FALSE(ThxPolygonWrap({Rectangle(0, 0, 100, 51)}).IsEqual(a));
}

TEST(PolygonWrap, TextEngineLoadsWrapFiles) {
  IhxPolygonWrapPtr wrap = LoadPolygonWrapFromFile(test::TestData("wrap_island.json"));
  ASSERT_TRUE(wrap);
  ExpectRect(wrap->GetBounds(), 0, 0, 200, 100);
}

TEST(PolygonWrap, ShapeWrapsAroundItsFillsOrItsTextRectangle) {
  EXPECT_EQ(GetShapeTextWrapPolygons(nullptr), nullptr);
  IhxShapePtr filled = CreateDrawingMLShape(test::PixelGeometry(
      100, 50,
      "<a:path w=\"100\" h=\"50\"><a:moveTo><a:pt x=\"0\" y=\"0\"/></a:moveTo><a:lnTo><a:pt x=\"100\" "
      "y=\"0\"/></a:lnTo><a:lnTo><a:pt x=\"0\" y=\"50\"/></a:lnTo><a:close/></a:path>"));
  std::shared_ptr<ThxPolygonWrap> wrap = GetShapeTextWrapPolygons(filled);
  ASSERT_EQ(wrap->GetPolygons().size(), 1u);
  EXPECT_FALSE(wrap->IsNonRotatedRectangle());
  IhxShapePtr unfilled = CreateDrawingMLShape(test::PixelGeometry(
      100, 50,
      "<a:path w=\"100\" h=\"50\" fill=\"none\"><a:moveTo><a:pt x=\"0\" y=\"0\"/></a:moveTo><a:lnTo><a:pt "
      "x=\"100\" y=\"50\"/></a:lnTo></a:path>"));
  wrap = GetShapeTextWrapPolygons(unfilled);
  ASSERT_EQ(wrap->GetPolygons().size(), 1u);
  EXPECT_TRUE(wrap->IsNonRotatedRectangle());
  ExpectRect(wrap->GetBounds(), 0, 0, 100, 50);
}

TEST(PolygonWrap, ProbePrintsTheRectangleStrips) {
  struct Case {
    std::string margin, first;
  } cases[] = {{"0", "first: (0,1,100,21) z=0"}, {"5", "first: (5,6,95,26) z=0"}};
  for (const Case& c : cases) {
    test::ProcessResult r =
        test::RunProbe("zvprobe-shapes", {"wrap", test::TestData("wrap_rectangle.json"), c.margin, "20"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find(c.first), std::string::npos) << r.out;
  }
}

// Far from the origin a float cannot take a step of one unit (past 2^24)
// or of the sideways epsilon (past 2048): the scan still moves on and ends.
TEST(PolygonWrap, FarPolygonsStillEnd) {
  const ThxPolygons tall = LoadPolygonsFromFile(test::TestData("wrap_tall.json"));
  ThxPolygonWrap wrap(tall);
  int32_t z = -1;
  const TRectF none = wrap.GetFirstFitRect(20, 200, z);  // never wide enough
  EXPECT_FALSE(none.Right > none.Left);
  const TRectF first = wrap.GetFirstFitRect(20, 50, z);
  EXPECT_GT(first.Width(), 90);
  EXPECT_GE(first.Top, 16777216.0f);
  EXPECT_FALSE(wrap.GetAllFitRects(20, 50).empty());

  // The island far to the right gives the strips it gives at the origin.
  const std::vector<TRectF> near_strips = ThxPolygonWrap(LoadPolygonsFromFile(test::TestData("wrap_island.json")))
                                              .GetAllFitRects(20, 10);
  const std::vector<TRectF> far_strips =
      ThxPolygonWrap(LoadPolygonsFromFile(test::TestData("wrap_island_far.json"))).GetAllFitRects(20, 10);
  ASSERT_EQ(far_strips.size(), near_strips.size());
  for (size_t i = 0; i < near_strips.size(); ++i) {
    EXPECT_NEAR(far_strips[i].Left - 8192, near_strips[i].Left, 0.01) << i;
    EXPECT_NEAR(far_strips[i].Right - 8192, near_strips[i].Right, 0.01) << i;
    EXPECT_NEAR(far_strips[i].Top, near_strips[i].Top, 0.01) << i;
  }
}

}  // namespace
}  // namespace zv
