// The element builders and new presentations: colours and gradients onto a
// painter with the override added also when nothing is made, generic
// elements with their black bars, and the query whether a stored slide's
// background plays interactive media.
#include <gtest/gtest.h>

#include <memory>

#include "HX.BitmapGradient.h"
#include "HX.DPIHelper.h"
#include "HX.SQLiteDB.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsDefaults.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.SlideElementAudio.h"
#include "ZV.SlideElementColor.h"
#include "ZV.SlideElementGradient.h"
#include "ZV.SlideElementImage.h"
#include "ZV.SlideElementText.h"
#include "storage_test_util.h"

namespace zv {
namespace {

// Gives each test a fresh presentation with one slide and one shape element on it. The
// presentation owns both, so FSlide and FElement are borrowed pointers that are valid only while
// it lives.
class Builders : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterSingleMonitorPPI(96);
    FModel = new ThxModelStartup();
    RegisterMediaResourceKinds();
    RegisterColorResourceKind();
    RegisterGradientResourceKind();
    ThxTextResource::RegisterResourceClass();
  }
  static void TearDownTestSuite() {
    delete FModel;
    FModel = nullptr;
  }
  void SetUp() override {
    FSlide = FPresentation.SlideList().Add(std::make_unique<ThxSlide>(&FPresentation.SlideList()));
    FElement = FSlide->CreateElement(etShape, -1);
  }

  static ThxModelStartup* FModel;
  ThxPresentation FPresentation{ptPresentation};
  ThxSlide* FSlide = nullptr;
  ThxSlideElement* FElement = nullptr;
};
ThxModelStartup* Builders::FModel = nullptr;

TEST_F(Builders, NoColourRemovesTheResourceAndStillAddsTheOverride) {
  // The third argument picks the painter, false for the foreground and true for the background.
  // The null result means no resource was made, yet the override bit of that painter is set all
  // the same.
  EXPECT_EQ(ThxPresentationsLoader::SetElementColor(FElement, clNone, false, false), nullptr);
  EXPECT_NE(FElement->MasterOverrides() & mofForeground, 0u);
  EXPECT_EQ(FElement->MasterOverrides() & mofBackground, 0u);

  ThxShowResource* color = ThxPresentationsLoader::SetElementColor(FElement, TColor(0x0000FF), true, false);
  ASSERT_TRUE(color);
  EXPECT_EQ(color->UID(), u"COLOR");
  EXPECT_EQ(dynamic_cast<ThxColorResource*>(color)->Color(), TColor(0x0000FF));
  EXPECT_EQ(FElement->BackgroundPainter()->Resource(), color);
  EXPECT_NE(FElement->MasterOverrides() & mofBackground, 0u);
  // The red set above is in place by now, so this shows that clNone takes an existing resource
  // away and does not just skip making one.
  EXPECT_EQ(ThxPresentationsLoader::SetElementColor(FElement, clNone, true, false), nullptr);
  EXPECT_EQ(FElement->BackgroundPainter()->Resource(), nullptr);
}

TEST_F(Builders, AMirroredGradientHasTwoStopsMeetingAtTheMiddle) {
  struct Case {
    bool mirror;
    std::vector<std::pair<float, float>> stops;
  };
  // The plain gradient is one stop from 0 to 1; the mirrored one is split into 0 to 0.5 and 0.5 to
  // 1. Both go onto the same element, so the second replaces the first.
  for (const Case& c : {Case{false, {{0.f, 1.f}}}, Case{true, {{0.f, 0.5f}, {0.5f, 1.f}}}}) {
    // The cast gives null both for a missing result and for a resource of another kind, so the one
    // assertion after it covers both.
    auto* gradient = dynamic_cast<ThxGradientResource*>(ThxPresentationsLoader::SetElementGradient(
        FElement, 90, c.mirror, TColor(0xFF0000), TColor(0x00FF00), false, false));
    ASSERT_TRUE(gradient);
    EXPECT_EQ(gradient->UID(), u"GRADIENT");
    EXPECT_EQ(gradient->Angle(), 90);
    ThxGradientColors colors;
    gradient->GetGradientColors(colors);
    // Must stop the test when it fails, because the loop uses the same index for the expected
    // stops and would run past their end.
    ASSERT_EQ(colors.Count(), int(c.stops.size()));
    for (int i = 0; i < colors.Count(); ++i) {
      EXPECT_FLOAT_EQ(colors.GetItems(i).PercentFrom, c.stops[size_t(i)].first);
      EXPECT_FLOAT_EQ(colors.GetItems(i).PercentTo, c.stops[size_t(i)].second);
    }
    // The second half runs on the reversed ramp, so the colours come back the way they went.
    if (c.mirror) EXPECT_EQ(colors.GetItems(1).Ramp, ThxGradientRamp::grSinRev);
  }
}

TEST_F(Builders, GenericElementsGetBlackBarsOnlyBehindPictureKindsAndPlayWhenPlayable) {
  struct Case {
    ThxSlideElementType element;
    ThxShowResourceType resource;
    bool bars;
    bool interactive;
  };
  for (const Case& c : {Case{etAudio, rtAudio, false, true}, Case{etVideo, rtVideo, true, true},
                        Case{etImage, rtImage, true, true}}) {
    // Every case adds another element to the same slide, so the checks use the returned element
    // and do not search for it.
    ThxSlideElement* e = ThxPresentationsLoader::CreateGenericElement(FSlide, c.element, c.resource);
    ASSERT_TRUE(e->ForegroundPainter()->Resource()) << int(c.resource);
    EXPECT_EQ(e->ForegroundPainter()->Resource()->ResourceType(), c.resource);
    EXPECT_EQ(e->BackgroundPainter()->Resource() != nullptr, c.bars) << int(c.resource);
    EXPECT_EQ(e->ForegroundPainter()->Interactive(), c.interactive) << int(c.resource);
    EXPECT_FLOAT_EQ(e->Width(), 1.f);
  }
}

TEST_F(Builders, ABlankPresentationIsUntitledWithOneSlide) {
  std::unique_ptr<ThxPresentation> blank =
      ThxPresentationsLoader::CreateBlankPresentation(ptPresentation, nullptr, nullptr);
  EXPECT_EQ(blank->Title(), u"Untitled");
  // The uid is not a fixed text, so only its presence can be checked.
  EXPECT_FALSE(blank->UID().empty());
  EXPECT_EQ(blank->SlideList().Count(), 1);
}

// Needs no fixture, model or registered kinds: the query works on the tables alone. An element is
// reached by its slide_id, its groups by link_id, and their properties by group_id.
TEST(BackgroundInteractive, SingleQuotedLiteralsFindTheInteractiveBackground) {
  test::TempDir dir;
  ThxSQLDB db(dir.file("p.db"), u"", false);
  db.ExecSQL(u"CREATE TABLE element (rowid integer PRIMARY KEY, slide_id integer, element_uid text)");
  db.ExecSQL(
      u"CREATE TABLE element_property_group (rowid integer PRIMARY KEY, link_id integer, group_name text)");
  // The value column has no type, so SQLite keeps the numbers inserted below as integers.
  db.ExecSQL(u"CREATE TABLE element_property (rowid integer PRIMARY KEY, group_id integer, key text, value)");
  db.ExecSQL(u"INSERT INTO element VALUES (1, 10, 'BACKGROUND'), (2, 20, 'AUDIO'), (3, 30, 'LOGO')");
  db.ExecSQL(
      u"INSERT INTO element_property_group VALUES (1, 1, 'Background'), (2, 2, 'Foreground'), "
      u"(3, 3, 'Foreground')");
  db.ExecSQL(
      u"INSERT INTO element_property VALUES (1, 1, 'Interactive', 0), (2, 2, 'Interactive', 1), "
      u"(3, 3, 'Interactive', 1)");
  // Slide 10 has a BACKGROUND element, but its Interactive value is 0.
  EXPECT_FALSE(ThxPresentationsLoader::IsBackgroundInteractive(db, 10));
  // Without a uid the AUDIO element counts too: slide 20 has no BACKGROUND, and its 1 is enough.
  EXPECT_TRUE(ThxPresentationsLoader::IsBackgroundInteractive(db, 20));
  // LOGO has the value 1 as well, but is not looked at unless it is named, as the next line does.
  EXPECT_FALSE(ThxPresentationsLoader::IsBackgroundInteractive(db, 30));
  EXPECT_TRUE(ThxPresentationsLoader::IsBackgroundInteractive(db, 30, u"LOGO"));
  // A given uid takes the place of the usual ones: slide 20 plays its AUDIO, but has no LOGO.
  EXPECT_FALSE(ThxPresentationsLoader::IsBackgroundInteractive(db, 20, u"LOGO"));
}

}  // namespace
}  // namespace zv
