// Colour resources: the 5 by 5 opaque texture, a colour change dropping the
// texture at once, rows in and out, and media rows left alone.
#include <gtest/gtest.h>

#include <thread>

#include "HX.Context.h"
#include "HX.DataSet.h"
#include "media_fixture.h"
#include "ZV.SlideElementColor.h"

namespace zv::test {
namespace {

class ColorTest : public MediaTest {
 protected:
  // A colour element shown on the controller, and its live data.
  ThxColorResourceData* ShowColor(TColor Color) {
    Resource = new ThxColorResource(CreateUID());
    Resource->SetColor(Color);
    Element = Show(Resource, etNone);
    return dynamic_cast<ThxColorResourceData*>(DataOf(Element));
  }
  ThxColorResource* Resource = nullptr;
  ThxSlideElement* Element = nullptr;
};

TEST_F(ColorTest, PreparesAFiveByFiveOpaqueTextureAndDropsItWhenTheColourChanges) {
  ThxColorResourceData* data = ShowColor(0x00332211);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->Color(), TColor(0x00332211));
  EXPECT_FALSE(data->GetSupportsResize());
  ASSERT_TRUE(data->Prepare(false, Element, Resource));
  ASSERT_NE(data->Texture(), nullptr);
  EXPECT_EQ(data->Texture()->GetWidth(), 5u);
  ThxBitmap copy(5, 5);
  data->Texture()->CopyTo(copy);
  ASSERT_EQ(copy.Width(), 5);
  TBitmapData map;
  ASSERT_TRUE(copy.Map(TMapAccess::Read, map));
  EXPECT_EQ(reinterpret_cast<const uint32_t*>(map.Data)[0], 0xFF112233u);  // BGRA memory, ARGB value
  copy.Unmap(map);
  EXPECT_FALSE(data->GetTransparent());

  data->SetColor(0x000000FF);
  EXPECT_EQ(data->Texture(), nullptr);
  EXPECT_FALSE(data->Prepared());
  EXPECT_TRUE(data->Prepare(false, Element, Resource));
}

// A theme's overlay shown on two outputs: both controllers' prepare threads
// meet at one data, asking whether it is prepared and transparent while the
// other writes it.
TEST_F(ColorTest, TwoThreadsPreparingOneDataLeaveItPreparedAndOpaque) {
  ThxColorResourceData* data = ShowColor(0x00332211);
  ASSERT_NE(data, nullptr);
  for (int round = 0; round < 20; ++round) {
    data->SetColor(round % 2 ? 0x00332211 : 0x00112233);
    ASSERT_FALSE(data->Prepared());
    auto prepare = [&] {
      data->Prepare(false, Element, Resource);
      EXPECT_FALSE(data->GetTransparent());
    };
    std::thread other(prepare);
    prepare();
    other.join();
    EXPECT_TRUE(data->Prepared());
    EXPECT_NE(data->Texture(), nullptr);
  }
}

TEST(ColorRows, PresentationRowsCarryTheColourAndMediaRowsAreIgnored) {
  ThxDataSet resourceRow, colorRow;
  AddResourceRow(resourceRow);
  colorRow.AddField(u"color", dtInt);
  colorRow.AddRecord();
  ThxColorResource written(u"c");
  written.SetColor(clNone);
  written.AssignTo({&resourceRow, &colorRow}, false, nullptr, nullptr);
  EXPECT_EQ(colorRow.FieldByName(u"color")->AsInteger(), int32_t(clNone));

  ThxColorResource read(u"c");
  read.Assign(nullptr, {&resourceRow, &colorRow}, false, nullptr, u"", u"");
  EXPECT_EQ(read.Color(), clNone);
  EXPECT_EQ(read.DataHash(), written.DataHash());

  // No row at all would raise; the media flag makes it a no-op.
  ThxColorResource untouched(u"u");
  untouched.SetTitle(u"kept");
  untouched.Assign(nullptr, {}, true, nullptr, u"", u"");
  untouched.AssignTo({}, true, nullptr, nullptr);
  EXPECT_EQ(untouched.Title(), u"kept");
}

}  // namespace
}  // namespace zv::test
