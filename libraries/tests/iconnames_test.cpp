// Icon names of item kinds, view sizes and feed types, and the feed-type
// bitmap drawn from the image collections.
#include <gtest/gtest.h>

#include "HX.Bitmap.h"
#include "HX.ImageList.h"
#include "HX.SVGImage.h"
#include "ZV.IconNames.h"
#include "test_app.h"

namespace zv {
namespace {

// Both enums number their kinds from 1, so index i is checked against value i + 1: i = 1 expects
// "image" for value 2 in both. Only the first five names are shared.
TEST(IconNames, ItemKindsShareOneOrderAndOtherKindsHaveNoName) {
  const char16_t* const kinds[] = {u"video", u"image",     u"feed",         u"dvd", u"audio",
                                   u"song",  u"scripture", u"presentation", u"web", u"powerpoint"};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(GetPresentationTypeIconName(ThxPresentationType(i + 1)), kinds[i]) << i;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(GetMediaTypeIconName(ThxMediaType(i + 1)), kinds[i]) << i;
  EXPECT_EQ(GetPresentationTypeIconName(ptScripture), u"scripture");
  // These kinds give an empty name instead of falling back to some icon, as the view and feed
  // lookups below do.
  for (ThxPresentationType t : {ptNone, ptTheme, ptPresentationTheme, ptSongTheme, ptScriptureTheme, ptFoldBack,
                                ptNursery, ptMessage})
    EXPECT_EQ(GetPresentationTypeIconName(t), u"") << int(t);
  EXPECT_EQ(GetMediaTypeIconName(mtNone), u"");
}

TEST(IconNames, ViewSizesRoundTrip) {
  const char16_t* const names[] = {u"view_large", u"view_medium",  u"view_small",
                                   u"view_list",  u"view_details", u"view_tiles"};
  for (int size = 0; size < 6; ++size) {
    EXPECT_EQ(GetViewIconName(size), names[size]);
    EXPECT_EQ(GetViewTypeFromIconName(names[size]), size);
  }
  // A size outside 0 to 5, on either side, falls back to the first name.
  EXPECT_EQ(GetViewIconName(-1), u"view_large");
  EXPECT_EQ(GetViewIconName(6), u"view_large");
  // The whole name must match: "view_ti" begins "view_tiles" (5) but gives 0. As "view_large" is 0
  // too, a caller cannot tell it from an unknown name.
  EXPECT_EQ(GetViewTypeFromIconName(u"view_ti"), 0);
  EXPECT_EQ(GetViewTypeFromIconName(u""), 0);
  EXPECT_EQ(GetViewTypeFromIconName(u"view_xxxx"), 0);
}

TEST(IconNames, FeedTypes) {
  EXPECT_EQ(GetFeedTypeIconName(1), u"mixer");
  EXPECT_EQ(GetFeedTypeIconName(2), u"dvd");
  EXPECT_EQ(GetFeedTypeIconName(3), u"vcr");
  for (int t : {0, 4, -1, 99}) EXPECT_EQ(GetFeedTypeIconName(t), u"camera") << t;
}

class FeedTypeBitmap : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureApp();
    // The list outlives a single test, so it is made only when there is none yet.
    if (!ImageCollectionList()) InitializeImageCollectionList();
  }
  static ThxSVGImage WideSVG() {
    ThxSVGImage svg;
    svg.SetSVG({"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"10\" viewBox=\"0 0 20 10\">",
                "<rect width=\"100%\" height=\"100%\" fill=\"#ff0000\"/>", "</svg>"});
    return svg;
  }
};

TEST_F(FeedTypeBitmap, SizesFollowTheImageAspect) {
  ThxImageCollection collection(nullptr);
  collection.SetName(u"svg_feeds");
  collection.Items().Add(WideSVG())->SetName(u"camera");
  struct Case {
    int W, H, WantW, WantH;
  };
  // A side of 0 follows from the other by the image's 2:1 shape: height 40 gives width 80, width
  // 40 gives height 20. With both 0 the image's own 20x10 is used. A full box is an upper bound:
  // 40x40 allows a scale of 2, hence 40x20.
  for (const Case c : {Case{0, 40, 80, 40}, Case{40, 0, 40, 20}, Case{0, 0, 20, 10}, Case{40, 40, 40, 20}}) {
    SCOPED_TRACE(std::to_string(c.W) + "x" + std::to_string(c.H));
    std::unique_ptr<ThxBitmap> bitmap = GetFeedTypeBitmap(0, c.W, c.H, false);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->Width(), c.WantW);
    EXPECT_EQ(bitmap->Height(), c.WantH);
  }
}

TEST_F(FeedTypeBitmap, AMissingCollectionOrImageGivesAClearedBitmapOfTheAskedSize) {
  // Only the unshadowed collection exists, and it has no "mixer".
  ThxImageCollection collection(nullptr);
  collection.SetName(u"svg_feeds");
  collection.Items().Add(WideSVG())->SetName(u"camera");
  // Type 0 with a shadow fails on the collection, type 1 on the image. The size shows that no
  // aspect is applied here: a 2:1 fit into 30x12 would be 24x12.
  for (const auto& [type, shadowed] : {std::pair{0, true}, std::pair{1, false}}) {
    std::unique_ptr<ThxBitmap> bitmap = GetFeedTypeBitmap(type, 30, 12, shadowed);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->Width(), 30);
    EXPECT_EQ(bitmap->Height(), 12);
  }
}

}  // namespace
}  // namespace zv
