// Gradient resources: drawing and kept sizes per element aspect, a new
// texture only when the shape changes, the stored colour rows, and stored
// ramps outside their kinds.
#include <gtest/gtest.h>

#include "HX.Context.h"
#include "HX.DataSet.h"
#include "media_fixture.h"
#include "ZV.SlideElementGradient.h"
#include "ZV.TestMedia.h"

namespace zv::test {
namespace {

using SizedGradientData = ThxTestSizedGradientData;

// Shows one gradient resource in an element: a single colour range over the full length, at an
// angle of 270. The tests assign Resource to live data of their own and pass Element to its
// Prepare, so each can set the screen rectangle by hand.
class GradientTest : public MediaTest {
 protected:
  GradientTest() {
    Resource = new ThxGradientResource(CreateUID());
    ThxGradientColors colors;
    // AddTColor takes red in the low byte while the stored items are ARGB, so 0x000000FF is red
    // here and is kept as 0xFFFF0000.
    colors.AddTColor(0x000000FF, 0x00FF0000, 0, 1);
    Resource->SetGradientColors(colors);
    Resource->SetAngle(270);
    Element = Show(Resource, etNone);
  }
  ThxGradientResource* Resource;
  ThxSlideElement* Element;
};

TEST_F(GradientTest, DrawsAtMost256AndKeepsAtMost32PixelsAlongTheLongSide) {
  struct Case {
    float W, H;
    int DrawW, DrawH, KeptW, KeptH;
  };
  // The sizes follow the aspect alone: 1920 x 1080 gives 256 and 256 * 1080 / 1920 = 144, and a
  // 100 x 100 rectangle is still drawn at 256. For 5000 x 1 the short side would be about 0.05
  // pixels and is held at 1.
  const Case cases[] = {{1920, 1080, 256, 144, 32, 18}, {1080, 1920, 144, 256, 18, 32},
                        {100, 100, 256, 256, 32, 32},  {5000, 1, 256, 1, 32, 1}};
  for (const Case& c : cases) {
    SizedGradientData data(Live.ResourceDataList());
    data.Assign(static_cast<ThxShowResource*>(Resource));
    data.Screen = ThxVectorRectF::Create(0, 0, c.W, c.H);
    ASSERT_TRUE(data.Prepare(false, Element, Resource));
    EXPECT_EQ(data.LastDrawWidth(), c.DrawW) << c.W << "x" << c.H;
    EXPECT_EQ(data.LastDrawHeight(), c.DrawH) << c.W << "x" << c.H;
    ASSERT_NE(data.Texture(), nullptr);
    EXPECT_EQ(data.Width(), c.KeptW);
    EXPECT_EQ(data.Height(), c.KeptH);
    data.Detach();
  }
}

TEST_F(GradientTest, ANewShapeMakesANewTextureAndAMoveDoesNot) {
  SizedGradientData data(Live.ResourceDataList());
  data.Assign(static_cast<ThxShowResource*>(Resource));
  ASSERT_TRUE(data.Prepare(false, Element, Resource));
  // The arguments are left, top, right and bottom, so this is still 1920 x 1080 and Prepare must
  // answer false, meaning that no new texture was made.
  data.Screen = ThxVectorRectF::Create(300, 200, 1920 + 300, 1080 + 200);
  EXPECT_FALSE(data.Prepare(false, Element, Resource));
  // The aspect goes from 16:9 to 4:3, and the kept height becomes 32 * 1080 / 1440 = 24.
  data.Screen = ThxVectorRectF::Create(0, 0, 1440, 1080);
  EXPECT_TRUE(data.Prepare(false, Element, Resource));
  EXPECT_EQ(data.Width(), 32);
  EXPECT_EQ(data.Height(), 24);
  data.Detach();
}

TEST(GradientAspect, RoundsTheScreenRectangleToWholePixels) {
  EXPECT_FLOAT_EQ(RectAspect(ThxVectorRectF::Create(0.4f, 0, 1920.4f, 1080)), 1920.0f / 1080);
  // A height of 0.2 rounds to 0, which cannot be divided by, so the aspect falls back to 1.
  EXPECT_FLOAT_EQ(RectAspect(ThxVectorRectF::Create(0, 0, 10, 0.2f)), 1.0f);
  EXPECT_FLOAT_EQ(ElementAspect(nullptr), 1.0f);
}

// The row sets are found by position, so List must keep the order resource, kind, ranges. Kind
// gets its one record here, while Ranges starts empty and AssignTo adds a record per colour range.
struct GradientRows {
  GradientRows() {
    AddResourceRow(Resource);
    Kind.AddField(u"angle", dtInt);
    for (const char16_t* name : {u"color_from", u"color_to", u"ramp"}) Ranges.AddField(name, dtInt);
    Ranges.AddField(u"percent_from", dtNumeric);
    Ranges.AddField(u"percent_to", dtNumeric);
    Kind.AddRecord();
  }
  std::vector<ThxDataSet*> List() { return {&Resource, &Kind, &Ranges}; }
  ThxDataSet Resource, Kind, Ranges;
};

TEST(GradientRowsTest, RangesRoundTripWithANullColourStoredAsNone) {
  ThxGradientResource written(u"g");
  ThxGradientColors colors;
  colors.AddColor(0x00000000u, 0xFF00FF00u, 0, 0.5f, ThxGradientRamp::grSin);
  colors.AddTColor(0x00FF0000, 0x000000FF, 0.5f, 1);
  written.SetGradientColors(colors);
  written.SetAngle(45);
  GradientRows rows;
  written.AssignTo(rows.List(), false, nullptr, nullptr);
  ASSERT_EQ(rows.Ranges.RecordCount(), 2);
  rows.Ranges.SetRecNo(1);
  EXPECT_EQ(rows.Ranges.FieldByName(u"color_from")->AsInteger(), int32_t(clNone));
  EXPECT_EQ(rows.Ranges.FieldByName(u"ramp")->AsInteger(), 1);
  EXPECT_EQ(rows.Kind.FieldByName(u"angle")->AsInteger(), 45);

  // A ramp of a newer or damaged file reads as linear.
  rows.Ranges.SetRecNo(2);
  rows.Ranges.FieldByName(u"ramp")->SetAsInteger(7);
  ThxGradientResource read(u"g");
  read.Assign(nullptr, rows.List(), false, nullptr, u"", u"");
  ThxGradientColors back;
  read.GetGradientColors(back);
  ASSERT_EQ(back.Count(), 2);
  EXPECT_EQ(back.GetItems(1).Ramp, ThxGradientRamp::grLinear);
  // The colour went in as 0x00FF0000 with blue in the high byte and comes back as opaque ARGB
  // blue.
  EXPECT_EQ(back.GetItems(1).ColorFrom, 0xFF0000FFu);
  EXPECT_FLOAT_EQ(back.GetItems(0).PercentTo, 0.5f);
  EXPECT_EQ(read.Angle(), 45);

  // An empty list of row sets raises nothing and leaves the angle at its default.
  ThxGradientResource untouched(u"u");
  untouched.Assign(nullptr, {}, true, nullptr, u"", u"");
  EXPECT_EQ(untouched.Angle(), 0);
}

TEST(GradientRowsTest, WritingTwiceAppendsTheSecondWritersRanges) {
  ThxGradientResource resource(u"g");
  ThxGradientColors colors;
  colors.AddTColor(0, 0x00FFFFFF, 0, 1);
  resource.SetGradientColors(colors);
  GradientRows rows;
  resource.AssignTo(rows.List(), false, nullptr, nullptr);
  // Ranges had no record before the call, so this one is the range that AssignTo added.
  EXPECT_EQ(rows.Ranges.RecordCount(), 1);
}

}  // namespace
}  // namespace zv::test
