/*
 * Checks how the settings of an output window are read from a property set, how large the shared
 * live picture gets and in which order the windows are stacked. The settings tests share a fixture
 * with two made-up monitors: they fill FGroup through the small setters, then read it with
 * ReadOutputWindowSettings under a prefix such as Live or FoldBack. The stacking tests use plain
 * numbers as window handles, and a handle left unset stays out of the order.
 */
#include <gtest/gtest.h>

#include "HX.Screens.h"
#include "app_env.h"
#include "main.h"

namespace zv {
namespace {

// The field is used without a null check, so the call must yield one even though FGroup starts
// empty.
void SetInt(ThxPropertySet& Group, const std::u16string& Set, const std::u16string& Name, int Value) {
  Group.Field(Set, Name, dtInt, true)->SetAsInteger(Value);
}
void SetFloat(ThxPropertySet& Group, const std::u16string& Set, const std::u16string& Name, double Value) {
  Group.Field(Set, Name, dtNumeric, true)->SetAsDouble(Value);
}
void SetBool(ThxPropertySet& Group, const std::u16string& Set, const std::u16string& Name, bool Value) {
  Group.Field(Set, Name, dtBoolean, true)->SetAsBoolean(Value);
}

class OutputSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureAppTestQt();
    ThxScreen second = MakeScreen(1920, 1080, 96, false);
    // Puts the second screen directly to the right of the first, so that the two do not overlap.
    second.Info.Left = 1920;
    FScreens = std::make_unique<ThxScreensOverride>(std::vector<ThxScreen>{MakeScreen(1920, 1080, 96), second});
  }
  // The registered resolver outlives a test, so it is taken out here; otherwise the test without
  // the NDI runtime could find one left by another test.
  void TearDown() override { RegisterNDIFormatResolution(nullptr); }
  std::unique_ptr<ThxScreensOverride> FScreens;
  ThxPropertySet FGroup;
};

TEST_F(OutputSettings, MonitorRectangleAndMarginsFromTheirSets) {
  SetInt(FGroup, u"Live_Output_Monitor", u"Monitor_Number", 2);
  SetInt(FGroup, u"Live_Output_Monitor", u"Alpha_Monitor_Number", 1);
  SetInt(FGroup, u"Live_Output_Monitor", u"Left", 10);
  SetInt(FGroup, u"Live_Output_Monitor", u"Top", 20);
  SetInt(FGroup, u"Live_Output_Monitor", u"Width", 640);
  SetInt(FGroup, u"Live_Output_Monitor", u"Height", 360);
  SetFloat(FGroup, u"Live_Screen_Margins", u"Left", 0.1);
  SetFloat(FGroup, u"Live_Screen_Margins", u"Bottom", 0.25);
  const ThxOutputWindowSettings s = ReadOutputWindowSettings(FGroup, u"Live", dtMain, 1920, 1080);
  EXPECT_FALSE(s.NDI);
  EXPECT_EQ(s.OutputMonitor, 2);
  EXPECT_EQ(s.AlphaMonitor, 1);
  // The stored width and height become right and bottom edges: 10 + 640 = 650 and 20 + 360 = 380.
  EXPECT_EQ(s.CustomOutputRect, TRect(10, 20, 650, 380));
  // Margins are fractions of the size passed in: 0.1 * 1920 = 192 and 0.25 * 1080 = 270. The two
  // unset sides give 0.
  EXPECT_EQ(s.ScreenMargins, TRect(192, 0, 0, 270));
}

TEST_F(OutputSettings, MarginFractionsAreClampedToHalfTheSide) {
  SetFloat(FGroup, u"Alt_Screen_Margins", u"Left", 0.9);
  SetFloat(FGroup, u"Alt_Screen_Margins", u"Top", -0.2);
  SetFloat(FGroup, u"Alt_Screen_Margins", u"Right", 0.5);
  SetFloat(FGroup, u"Alt_Screen_Margins", u"Bottom", 7);
  const ThxOutputWindowSettings s = ReadOutputWindowSettings(FGroup, u"Alt", dtAltOutput, 1000, 600);
  // On 1000x600, 0.9 is cut to 0.5 and gives 500, -0.2 gives 0, 0.5 is still allowed, and 7 gives
  // 300.
  EXPECT_EQ(s.ScreenMargins, TRect(500, 0, 500, 300));
}

TEST_F(OutputSettings, NDIWithoutItsRuntimePlacesAsWithoutNDI) {
  SetBool(FGroup, u"Computer_Settings", u"NewTek_Enabled", true);
  SetInt(FGroup, u"Live_Output_Monitor", u"Monitor_Number", 2);
  const ThxOutputWindowSettings s = ReadOutputWindowSettings(FGroup, u"Live", dtMain, 1920, 1080);
  EXPECT_FALSE(s.NDI);
  EXPECT_EQ(s.OutputMonitor, 2);
}

TEST_F(OutputSettings, NDIWithItsRuntimeTakesTheFormatAtTheOrigin) {
  RegisterNDIFormatResolution([](int32_t Format) -> std::optional<TRect> {
    if (Format == 3) return TRect(0, 0, 1280, 720);
    return std::nullopt;
  });
  // The fold-back output reads its NDI choice from its own monitor set.
  SetBool(FGroup, u"FoldBack_Output_Monitor", u"NewTek_Enabled", true);
  SetInt(FGroup, u"FoldBack_Output_Monitor", u"NewTek_Format", 3);
  SetFloat(FGroup, u"FoldBack_Screen_Margins", u"Left", 0.1);
  const ThxOutputWindowSettings s = ReadOutputWindowSettings(FGroup, u"FoldBack", dtFoldBack, 1920, 1080);
  EXPECT_TRUE(s.NDI);
  EXPECT_EQ(s.CustomOutputRect, TRect(0, 0, 1280, 720));
  EXPECT_EQ(s.OutputMonitor, -1);
  EXPECT_EQ(s.AlphaMonitor, 0);
  // The left margin of 0.1 set above would be 192 pixels; with NDI it is ignored.
  EXPECT_EQ(s.ScreenMargins, TRect());
  // The live output reads it from the computer settings: not set there.
  EXPECT_FALSE(ReadOutputWindowSettings(FGroup, u"Live", dtMain, 1920, 1080).NDI);
}

TEST(SharedLivePicture, FollowsTheLiveAspectAndZeroHeightGivesZeroWidth) {
  // The height is 192 times the first argument and the width follows the live aspect: 192 * 1920 /
  // 1080 = 341.3, cut to 341; 288 * 1024 / 768 = 384.
  EXPECT_EQ(SharedLivePictureSize(1.0, 1920, 1080), TPoint(341, 192));
  EXPECT_EQ(SharedLivePictureSize(1.5, 1024, 768), TPoint(384, 288));
  EXPECT_EQ(SharedLivePictureSize(1.0, 1920, 0), TPoint(0, 192));
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

TEST(OutputStacking, OutputsAboveOrBelowTheMainWindow) {
  ThxStackingWindows w;
  w.Live = 10;
  w.LiveOverlay = 11;
  w.FoldBack = 20;
  w.Alt = 30;
  w.AltAlpha = 31;
  w.Main = 1;
  // The list runs from the topmost window down, with an overlay ahead of the live output it
  // covers.
  EXPECT_EQ(LiveOutputStackingOrder(w, true), (std::vector<uintptr_t>{11, 10, 20, 30, 31, 1}));
  EXPECT_EQ(LiveOutputStackingOrder(w, false), (std::vector<uintptr_t>{1, 11, 10, 20, 30, 31}));
  w.TopWindow = 2;
  w.LivePreview = 5;
  // The preview stays directly ahead of the outputs and the top window directly ahead of the main
  // one, whichever group comes first.
  EXPECT_EQ(LiveOutputStackingOrder(w, true), (std::vector<uintptr_t>{5, 11, 10, 20, 30, 31, 2, 1}));
  EXPECT_EQ(LiveOutputStackingOrder(w, false), (std::vector<uintptr_t>{2, 1, 5, 11, 10, 20, 30, 31}));
  // The main window as its own top window counts once.
  w.TopWindow = 1;
  EXPECT_EQ(LiveOutputStackingOrder(w, false).front(), 1u);
  EXPECT_EQ(LiveOutputStackingOrder(w, false).size(), 7u);
}

TEST(OutputStacking, NothingToRestackWithoutALiveOutputBelowTheMainWindow) {
  ThxStackingWindows w;
  w.Main = 1;
  w.FoldBack = 20;
  // Only this direction needs a live window; with the outputs on top, the fold-back window alone
  // is enough for an order.
  EXPECT_TRUE(LiveOutputStackingOrder(w, false).empty());
  EXPECT_EQ(LiveOutputStackingOrder(w, true), (std::vector<uintptr_t>{20, 1}));
}

}  // namespace
}  // namespace zv
