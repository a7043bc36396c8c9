// The own scroll bar: parameters and their clamping, scroll actions and
// their events, the geometry and its degenerate ranges, the mouse (press,
// repeat, drag) and the painted hover look.
#include <gtest/gtest.h>

#include <QCursor>
#include <QElapsedTimer>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "HX.Bitmap.VCL.h"
#include "HX.DPIHelper.VCL.h"
#include "HXctrl.ScrollBar.VCL.h"
#include "test_app.h"

namespace zv {
namespace {

class ScrollBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureApp();
    FHost = std::make_unique<ThxWinControl>(nullptr);
    FHost->SetBounds(0, 0, 300, 300);
    FBar = new ThxScrollBar(FHost.get());
    FBar->SetParent(FHost.get());
    FBar->OnScroll = [this](ThxControl*, TScrollCode Code, int& Pos) {
      FEvents.push_back("scroll " + std::to_string(Code) + " " + std::to_string(Pos) + " reads " +
                        std::to_string(FBar->Position()));
    };
    FBar->OnChange = [this](ThxControl*) { FEvents.push_back("change " + std::to_string(FBar->Position())); };
  }

  // A mouse message at a client point, with the cursor moved there first.
  void Mouse(uint32_t Msg, int X, int Y) {
    QCursor::setPos(FBar->Widget()->mapToGlobal(QPoint(X, Y)));
    FBar->Perform(Msg, Msg == WM_LBUTTONUP ? 0 : MK_LBUTTON, MakeLParamPoint(X, Y));
  }

  std::unique_ptr<ThxWinControl> FHost;
  ThxScrollBar* FBar = nullptr;
  std::vector<std::string> FEvents;
};

TEST_F(ScrollBarTest, DefaultsAndTheDockedConstructor) {
  EXPECT_EQ(FBar->Width(), 121);
  EXPECT_EQ(FBar->Height(), GetSystemMetrics(SM_CYHSCROLL));
  EXPECT_TRUE(FBar->TabStop());
  EXPECT_EQ(FBar->Max(), 100);
  EXPECT_EQ(FBar->LargeChange(), 10);
  auto* docked = new ThxScrollBar(FHost.get(), sbVertical);
  EXPECT_EQ(docked->Kind(), sbVertical);
  EXPECT_EQ(docked->Align(), alRight);
  EXPECT_FALSE(docked->Visible());
  EXPECT_FALSE(docked->TabStop());
  EXPECT_EQ(docked->Width(), GetSystemMetrics(SM_CXVSCROLL));
  auto* bottom = new ThxScrollBar(FHost.get(), sbHorizontal);
  EXPECT_EQ(bottom->Align(), alBottom);
  EXPECT_EQ(bottom->Height(), GetSystemMetrics(SM_CXHSCROLL));
}

TEST_F(ScrollBarTest, SetParamsClampsEveryValue) {
  struct Case {
    int Pos, Min, Max, Page;
    int WantPos, WantMin, WantMax, WantPage;
  } cases[] = {
      {5, 10, 0, 0, 10, 10, 10, 0},       // Max below Min
      {0, 0, 50, 80, 0, 0, 50, 50},       // page larger than the range
      {95, 0, 100, 10, 90, 0, 100, 10},   // position past Max - PageSize
      {-5, 0, 100, 10, 0, 0, 100, 10},    // position below Min
      {30, 20, 40, 5, 30, 20, 40, 5},     // already inside
  };
  for (const Case& c : cases) {
    FBar->SetParams(c.Pos, c.Min, c.Max, c.Page);
    EXPECT_EQ(FBar->Position(), c.WantPos) << c.Pos << " " << c.Min << " " << c.Max << " " << c.Page;
    EXPECT_EQ(FBar->Min(), c.WantMin);
    EXPECT_EQ(FBar->Max(), c.WantMax);
    EXPECT_EQ(FBar->PageSize(), c.WantPage);
  }
}

TEST_F(ScrollBarTest, TheWidestRangeKeepsItsArithmetic) {
  FBar->SetBounds(0, 0, 121, 17);
  FBar->SetParams(0, INT32_MIN, INT32_MAX, 0);
  EXPECT_EQ(FBar->ThumbRect(), TRect(52, 0, 69, 17)) << "the middle of the range, the middle of the track";
  FBar->DoScroll(scBottom, 0);
  EXPECT_EQ(FBar->Position(), INT32_MAX);
  FBar->DoScroll(scLineDown, FBar->Position());
  EXPECT_EQ(FBar->Position(), INT32_MAX) << "no step past the end wraps round";
  FBar->SetParams(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
  EXPECT_EQ(FBar->PageSize(), INT32_MAX);
  FBar->DoScroll(scLineUp, FBar->Position());
  EXPECT_EQ(FBar->Position(), INT32_MIN);
}

TEST_F(ScrollBarTest, TheSameValuesAgainFireNothing) {
  FBar->SetParams(40, 0, 100, 10);
  ASSERT_EQ(FEvents, std::vector<std::string>{"change 40"});
  FEvents.clear();
  FBar->SetParams(40, 0, 100, 10);
  FBar->SetPosition(40);
  FBar->SetParams(40, 0, 100);
  EXPECT_TRUE(FEvents.empty());
  // A range change alone repaints but fires no change.
  FBar->SetParams(40, 0, 200, 10);
  EXPECT_TRUE(FEvents.empty());
}

TEST_F(ScrollBarTest, ScrollFiresFirstWithTheNewPositionThenChange) {
  FBar->SetParams(50, 0, 100, 10);
  FEvents.clear();
  FBar->DoScroll(scLineDown, FBar->Position());
  EXPECT_EQ(FEvents, (std::vector<std::string>{"scroll 1 51 reads 51", "change 51"}));
  // The handler may change where the bar goes.
  FBar->OnScroll = [](ThxControl*, TScrollCode, int& Pos) { Pos = 7; };
  FBar->DoScroll(scPageDown, FBar->Position());
  EXPECT_EQ(FBar->Position(), 7);
}

TEST_F(ScrollBarTest, StepsByCodeAndRightToLeftGoesTheOtherWay) {
  struct Case {
    TScrollCode Code;
    int LeftToRight, RightToLeft;
  } cases[] = {{scLineUp, 49, 51}, {scLineDown, 51, 49}, {scPageUp, 40, 60},
               {scPageDown, 60, 40}, {scTop, 0, 0},      {scBottom, 90, 90}};
  for (const Case& c : cases) {
    for (TBiDiMode mode : {bdLeftToRight, bdRightToLeft}) {
      FBar->SetBiDiMode(mode);
      FBar->SetParams(50, 0, 100, 10);
      FBar->DoScroll(c.Code, FBar->Position());
      EXPECT_EQ(FBar->Position(), mode == bdLeftToRight ? c.LeftToRight : c.RightToLeft) << c.Code << " " << mode;
    }
  }
  // A vertical bar has no right-to-left direction.
  FBar->SetKind(sbVertical);
  FBar->SetBiDiMode(bdRightToLeft);
  EXPECT_EQ(FBar->RTLFactor(), 1);
}

TEST_F(ScrollBarTest, GeometryAndHitTest) {
  FBar->SetBounds(0, 0, 121, 17);
  FBar->SetParams(0, 0, 100, 20);
  EXPECT_EQ(FBar->PrevButtonRect(), TRect(0, 0, 17, 17));
  EXPECT_EQ(FBar->NextButtonRect(), TRect(104, 0, 121, 17));
  EXPECT_EQ(FBar->TrackRect(), TRect(17, 0, 104, 17));
  EXPECT_EQ(FBar->ThumbRect(), TRect(17, 0, 34, 17));  // Round(20 / 100 x 87) = 17
  FBar->SetPosition(40);
  EXPECT_EQ(FBar->ThumbRect().Left, 17 + 35);  // Round(40 / 80 x 70)
  struct Case {
    int X;
    TScrollCode Want;
  } cases[] = {{5, scLineUp}, {110, scLineDown}, {60, scTrack}, {30, scPageUp}, {90, scPageDown}, {130, scEndScroll}};
  for (const Case& c : cases) EXPECT_EQ(FBar->HitTest(TPoint(c.X, 8)), c.Want) << c.X;
  FBar->SetKind(sbVertical);
  EXPECT_EQ(FBar->Width(), 17);
  EXPECT_EQ(FBar->Height(), 121);
  EXPECT_EQ(FBar->HitTest(TPoint(8, 5)), scLineUp);
  EXPECT_EQ(FBar->ThumbRect(), TRect(0, 52, 17, 69));
}

TEST_F(ScrollBarTest, TheThumbIsNeitherShorterThanTheBarNorLongerThanTheTrack) {
  FBar->SetBounds(0, 0, 121, 17);
  FBar->SetParams(0, 0, 10000, 1);
  EXPECT_EQ(FBar->ThumbRect().Width(), 17);
  FBar->SetBounds(0, 0, 40, 17);  // a track of 6 pixels
  EXPECT_EQ(FBar->ThumbRect(), TRect(17, 0, 23, 17));
  FBar->SetBounds(0, 0, 20, 17);  // no track at all
  EXPECT_EQ(FBar->ThumbRect().Width(), 0);
  EXPECT_EQ(FBar->HitTest(TPoint(10, 8)), scLineUp);
}

TEST_F(ScrollBarTest, DegenerateRangesNeitherPageNorDrag) {
  FBar->SetBounds(0, 0, 121, 17);
  // An empty range: the thumb covers the track.
  FBar->SetParams(0, 0, 0, 0);
  EXPECT_EQ(FBar->ThumbRect(), FBar->TrackRect());
  FEvents.clear();
  Mouse(WM_LBUTTONDOWN, 30, 8);
  Mouse(WM_MOUSEMOVE, 90, 8);
  Mouse(WM_LBUTTONUP, 90, 8);
  EXPECT_TRUE(FEvents.empty());
  // A page covering the range keeps the thumb at the start and fills the track.
  FBar->SetParams(0, 0, 100, 100);
  EXPECT_EQ(FBar->ThumbRect(), FBar->TrackRect());
  Mouse(WM_LBUTTONDOWN, 30, 8);
  Mouse(WM_MOUSEMOVE, 90, 8);
  Mouse(WM_LBUTTONUP, 90, 8);
  EXPECT_TRUE(FEvents.empty());
  EXPECT_EQ(FBar->Position(), 0);
}

TEST_F(ScrollBarTest, ButtonsStepAndTheThumbDrags) {
  FBar->SetBounds(0, 0, 121, 17);
  FBar->SetParams(50, 0, 100, 20);
  Mouse(WM_LBUTTONDOWN, 110, 8);
  EXPECT_EQ(FBar->Position(), 51);
  EXPECT_TRUE(FBar->MouseIsDown());
  Mouse(WM_LBUTTONUP, 110, 8);
  EXPECT_FALSE(FBar->MouseIsDown());
  // The thumb starts at 17 + Round(51 / 80 x 70) = 62; grabbed 4 pixels in.
  Mouse(WM_LBUTTONDOWN, 66, 8);
  EXPECT_EQ(FBar->MouseScrollCode(), scTrack);
  FEvents.clear();
  Mouse(WM_MOUSEMOVE, 34, 8);  // the thumb's start at 30: Round(80 x 13 / 70)
  EXPECT_EQ(FEvents, (std::vector<std::string>{"scroll 5 15 reads 15", "change 15"}));
  Mouse(WM_MOUSEMOVE, 200, 8);
  EXPECT_EQ(FBar->Position(), 80);
  Mouse(WM_LBUTTONUP, 200, 8);
}

// Runs the loop until the condition holds (or five seconds pass).
bool WaitFor(const std::function<bool()>& Condition) {
  QElapsedTimer clock;
  clock.start();
  while (!Condition() && clock.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  return Condition();
}

TEST_F(ScrollBarTest, HoldingTheTrackPagesUntilTheThumbArrivesThenDrags) {
  FBar->SetBounds(0, 0, 121, 17);
  FBar->SetParams(0, 0, 100, 20);
  FHost->Show();
  Mouse(WM_LBUTTONDOWN, 60, 8);
  EXPECT_EQ(FBar->Position(), 10);
  // The repeat timer runs on its own.
  EXPECT_TRUE(WaitFor([&] { return FBar->MouseScrollCode() == scTrack; }));
  EXPECT_EQ(FBar->Position(), 40) << "the thumb (52 to 69) is under the cursor";
  // Further ticks do nothing once dragging.
  FBar->Perform(WM_TIMER, ThxScrollBar::RepeatTimerId);
  EXPECT_EQ(FBar->Position(), 40);
  Mouse(WM_MOUSEMOVE, 78, 8);  // 18 pixels on: Round(80 x (78 - 8 - 17) / 70)
  EXPECT_EQ(FBar->Position(), 61);
  Mouse(WM_LBUTTONUP, 78, 8);
  // A tick after the release stops the timer and scrolls nothing.
  FBar->Perform(WM_TIMER, ThxScrollBar::RepeatTimerId);
  EXPECT_EQ(FBar->Position(), 61);
}

TEST_F(ScrollBarTest, ThePressedButtonPaintsDifferently) {
  FBar->SetBounds(0, 0, 121, 17);
  FBar->SetParams(50, 0, 100, 20);
  auto normal = PaintControlToBitmap(FBar);
  Mouse(WM_LBUTTONDOWN, 5, 8);
  auto pressed = PaintControlToBitmap(FBar);
  Mouse(WM_LBUTTONUP, 5, 8);
  ASSERT_TRUE(normal && pressed);
  const QImage a = normal->Image().copy(0, 0, 17, 17), b = pressed->Image().copy(0, 0, 17, 17);
  EXPECT_NE(a, b);
  EXPECT_EQ(normal->Image().copy(104, 0, 17, 17), pressed->Image().copy(104, 0, 17, 17))
      << "only the pressed button changes";
}

}  // namespace
}  // namespace zv
