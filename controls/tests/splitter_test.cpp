/*
 * Checks how a splitter panel shares its room between two panes: by percent, by dragging its bar
 * or a bar inside a pane, by resizing the form, and by popping up a collapsed pane. Most tests
 * work on a 300 x 200 form whose bar starts at row 100, and compare exact pixel bounds. Drags
 * arrive either as window messages to the bar or as Qt mouse events to the control under the
 * pointer, which tests the routing as well. A popup runs its own event loop, so those tests act
 * from a timer while it is open. The last two tests run a separate probe program and read what it
 * prints. The animation override and the termination state outlive a single form, so the fixtures
 * put them back.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <vector>
#include <memory>

#include "HX.Bitmap.VCL.h"
#include "HX.WinBufferedPaint.VCL.h"
#include "HXctrl.SplitterPanel.VCL.h"
#include "HXframe.Base.VCL.h"
#include "HXframe.BasePopup.VCL.h"
#include "HXform.Base.VCL.h"
#include "test_app.h"
#include "xvfb.h"
#include "zv_test_support.h"

#include <cstdio>
#include <sstream>
#include <string>

namespace zv {
namespace {

// A form 300 x 200 filled by a splitter with two panes, shown offscreen.
class SplitterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureApp();
    // Without animation a popup pane stands at its final bounds as soon as it is open; the sliding
    // test turns it on again for itself.
    SetAnimationsEnabledOverride(false);
    Form = std::make_unique<ThxForm>(nullptr);
    Form->SetBounds(0, 0, 300, 200);
    Splitter = new ThxSplitterPanel(Form.get());
    Splitter->SetParent(Form.get());
    Splitter->SetAlign(alClient);
    Pane1 = new ThxSplitterItem(Splitter);
    Pane1->SetParent(Splitter);
    Pane2 = new ThxSplitterItem(Splitter);
    Pane2->SetParent(Splitter);
    Splitter->SetPanel1(Pane1);
    Splitter->SetPanel2(Pane2);
    Splitter->HandleNeeded();
    Form->Show();
    // Lays the panes out now that both are assigned and the form shows; the tests count on the bar
    // being at row 100 from here.
    Splitter->ResizePanels(false);
  }
  void TearDown() override {
    // The form goes while the override still holds; only then is the override lifted.
    Form.reset();
    SetAnimationsEnabledOverride(std::nullopt);
  }

  // Puts a further bar into a pane, owned by that pane. The bounds are square, so Thickness holds
  // whether Align makes the bar horizontal or vertical.
  ThxSplitterBar* InnerBar(ThxSplitterItem* Pane, TAlign Align, int Thickness) {
    auto* bar = new ThxSplitterBar(Pane);
    bar->SetParent(Pane);
    bar->SetBounds(0, 0, Thickness, Thickness);
    bar->SetAlign(Align);
    return bar;
  }

  // The bar dragged with the mouse from its top pixel until it lies at Pos.
  void Drag(ThxSplitterBar* Bar, int Pos) {
    // Mouse messages carry coordinates relative to the bar, and the bar moves during a live drag,
    // so its position is asked anew for each message. From 100 to 20 the move says -80; if the bar
    // has followed, the release says 0, and both mean the same row of the splitter.
    auto along = [&] { return Bar->ClientToParent(TPoint(0, 0), Splitter).Y; };
    Bar->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParamPoint(0, 0));
    Bar->Perform(WM_MOUSEMOVE, MK_LBUTTON, MakeLParamPoint(0, Pos - along()));
    Bar->Perform(WM_LBUTTONUP, 0, MakeLParamPoint(0, Pos - along()));
  }

  // Form owns the splitter and the splitter owns the panes, so a test that deletes one of them
  // early has to drop its pointer here.
  std::unique_ptr<ThxForm> Form;
  ThxSplitterPanel* Splitter = nullptr;
  ThxSplitterItem* Pane1 = nullptr;
  ThxSplitterItem* Pane2 = nullptr;
};

bool WaitFor(const std::function<bool()>& Condition) {
  QElapsedTimer clock;
  // The condition is tested once more after the time is up, so one that came true in the last
  // round still counts. The result is only returned; it is up to the caller to assert it.
  clock.start();
  while (!Condition() && clock.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  return Condition();
}

// Held: the buttons down during the event (a press adds its own).
void SendMouse(QWidget* Widget, QEvent::Type Type, QPoint Local, Qt::MouseButton Button,
               Qt::MouseButtons Held = Qt::NoButton) {
  const QPoint global = Widget->mapToGlobal(Local);
  // Qt counts the button being pressed among those held during a press, but no longer during its
  // release, so only a press adds its own.
  Qt::MouseButtons buttons = Type == QEvent::MouseButtonPress ? (Held | Button) : Held;
  QMouseEvent event(Type, QPointF(Local), QPointF(global), Button, buttons, Qt::NoModifier);
  QCoreApplication::sendEvent(Widget, &event);
}

TEST_F(SplitterTest, PercentOutsideTheRangeOrNotANumberIsClamped) {
  struct Case {
    // The last case is not clamped but rounded to whole pixels: 0.25 reads back as 50 of the 199
    // pixels that the one-pixel bar leaves. The others end at 0 or 1, where the bar grows to 7.
    float Value, Percent;
    int BarThickness;
  } cases[] = {{std::numeric_limits<float>::quiet_NaN(), 0, 7}, {-0.5f, 0, 7}, {1.5f, 1, 7}, {0.25f, 50.0f / 199, 1}};
  for (const Case& c : cases) {
    // Each case starts from the middle, otherwise -0.5 could pass on the 0 left behind by the case
    // before it.
    Splitter->SetPercent(0.5f);
    Splitter->SetPercent(c.Value);
    EXPECT_FLOAT_EQ(Splitter->Percent(), c.Percent) << c.Value;
    EXPECT_EQ(Splitter->SplitterBar()->Height(), c.BarThickness) << c.Value;
  }
  // Not showing: the value is stored, clamped all the same.
  Form->SetVisible(false);
  Splitter->SetVisible(false);
  Splitter->SetPercent(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(Splitter->Percent(), 0.0f);
}

TEST_F(SplitterTest, CollapsedPaneLeavesASevenPixelGripAndPopupTypeNoBar) {
  Splitter->SetSplitterSize(4);
  EXPECT_EQ(Splitter->SplitterBar()->Height(), 4);
  Splitter->SetPercent(0);
  // The grip is 7 pixels whatever the splitter size, here 4; at the other end it therefore starts
  // at 200 - 7 = 193.
  EXPECT_EQ(Splitter->ActualSplitterSize(), 7);
  EXPECT_EQ(Splitter->SplitterBar()->BoundsRect(), TRect(0, 0, 300, 7));
  EXPECT_EQ(Pane2->BoundsRect(), TRect(0, 7, 300, 200));
  EXPECT_TRUE(Splitter->SplitterBar()->RedrawFlags() & 2);
  Splitter->SetPercent(1);
  EXPECT_EQ(Splitter->SplitterBar()->BoundsRect(), TRect(0, 193, 300, 200));
  // The percent is still 1, which would give pane 1 all the room. As the popup pane it is laid out
  // with no height nevertheless, and pane 2 fills the splitter without a bar.
  Splitter->SetSplitterType(stPopup);
  Splitter->SetPopupIndex(1);
  Splitter->ResizePanels(false);
  EXPECT_EQ(Splitter->ActualSplitterSize(), 0);
  EXPECT_EQ(Splitter->GrabSize(), 0);
  EXPECT_EQ(Pane1->Height(), 0);
  EXPECT_EQ(Pane2->BoundsRect(), TRect(0, 0, 300, 200));
}

TEST_F(SplitterTest, CollapsedBarPaintsAGripWithTheFrameOnTheOpenSide) {
  auto rgb = [](TColor C) {
    C = ColorToRGB(C);
    return qRgb(C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF);
  };
  // The high bit marks a system colour index, which ColorToRGB has to resolve before it can be
  // compared with a pixel.
  const TColor frame = 0x80000000 | 6, highlight = 0x80000000 | 20;
  const TColor shadow = DarkenColor(ColorToRGB(0x80000000 | 15), 0.5);
  // At percent 0 the bar lies at the top and the open pane is below it, so the frame is the last
  // of the seven rows, row 6, and the dots start at row 1. At percent 1 the frame is row 0, and
  // the dots move down to row 2.
  struct Case {
    float Percent;
    int FrameRow, DotTop;
  } cases[] = {{0, 6, 1}, {1, 0, 2}};
  for (const Case& c : cases) {
    Splitter->SetPercent(c.Percent);
    auto bitmap = PaintControlToBitmap(Splitter->SplitterBar());
    ASSERT_EQ(bitmap->Height(), 7);
    const QImage& image = bitmap->Image();
    EXPECT_EQ(image.pixel(10, c.FrameRow) | 0xFF000000, rgb(frame)) << c.Percent;
    // Five dots 4 pixels apart from (300 - 20) / 2.
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(image.pixel(140 + 4 * i, c.DotTop) | 0xFF000000, rgb(shadow)) << c.Percent << " dot " << i;
      // Each dot has its light part two pixels to the right of and below its dark one.
      EXPECT_EQ(image.pixel(142 + 4 * i, c.DotTop + 2) | 0xFF000000, rgb(highlight)) << c.Percent << " dot " << i;
    }
  }
}

TEST_F(SplitterTest, GrabRectangleIsEightPixelsCentredOnAThinBar) {
  EXPECT_EQ(Splitter->SplitterBar()->BoundsRect(), TRect(0, 100, 300, 101));
  // Right and bottom are exclusive: around row 100 the grab area covers rows 97 to 104, three
  // before the bar and four after it.
  EXPECT_EQ(Splitter->SplitterRect(), TRect(0, 97, 300, 105));
  Splitter->SetSplitterLayout(slHorizontal);
  EXPECT_EQ(Splitter->SplitterBar()->BoundsRect(), TRect(150, 0, 151, 200));
  EXPECT_EQ(Splitter->SplitterRect(), TRect(147, 0, 155, 200));
}

TEST_F(SplitterTest, DraggingSnapsByThirdsOfTheSnapSize) {
  Splitter->SetSplitterSnap1(60);
  // A third of the snap size 60 is 20: up to there pane 1 closes, from 21 to 60 it takes 60, and
  // from 61 it follows the mouse. An inner bar of 10 adds a step of its own: up to 3, a third of
  // 10, the pane closes, and from 4 to 20 just the inner bar stays. Snapped1 is 0 or 10 for those
  // two states and -1 otherwise, also at 60.
  struct Case {
    int Innerbar, DragTo, Pane1Height, Snapped1;
  } cases[] = {
      {0, 20, 0, 0},   {0, 21, 60, -1},  {0, 60, 60, -1},  {0, 61, 61, -1},
      {10, 3, 0, 0},   {10, 4, 10, 10},  {10, 20, 10, 10}, {10, 21, 60, -1},
  };
  ThxSplitterBar* inner = nullptr;
  for (const Case& c : cases) {
    // Created once and kept for the cases that follow, so the cases without an inner bar have to
    // come first.
    if (c.Innerbar && !inner) inner = InnerBar(Pane1, alBottom, c.Innerbar);
    // Every drag starts from the middle, not from where the previous one snapped.
    Splitter->SetPercent(0.5f);
    Drag(Splitter->SplitterBar(), c.DragTo);
    EXPECT_EQ(Pane1->Height(), c.Pane1Height) << c.Innerbar << " " << c.DragTo;
    EXPECT_EQ(Splitter->SplitterSnapped1(), c.Snapped1) << c.Innerbar << " " << c.DragTo;
  }
}

TEST_F(SplitterTest, InnerBarOfPaneTwoSnapsOntoItself) {
  ThxSplitterBar* inner = InnerBar(Pane2, alTop, 6);
  Splitter->SetSplitterSnap2(30);
  EXPECT_EQ(inner->OwningSplitter(), Splitter);
  // Row 195 would leave pane 2 only 5 pixels, less than its inner bar, so the pane stops at the 6
  // of that bar.
  Drag(inner, 195);
  EXPECT_EQ(Pane2->Height(), 6) << "only the inner bar is left";
  EXPECT_TRUE(Splitter->BarSnapped());
  Drag(inner, 100);
  EXPECT_FALSE(Splitter->BarSnapped());
  // The inner bar is the top edge of pane 2, so dragging it to row 100 puts the top of the pane
  // there, not the splitter's own bar.
  EXPECT_EQ(Pane2->Top(), 100);
}

TEST_F(SplitterTest, ScalingScalesTheMinimaAndSnapSizes) {
  Splitter->SetSplitterMin1(10);
  Splitter->SetSplitterMin2(20);
  Splitter->SetSplitterSnap1(30);
  Splitter->SetSplitterSnap2(45);
  // The sizes are multiplied by 22 / 15 and rounded to the nearest pixel: 10 gives 14.67 and so
  // 15, 20 gives 29.33 and so 29.
  Splitter->ChangeScale(22, 15);
  EXPECT_EQ(Splitter->SplitterMin1(), 15);
  EXPECT_EQ(Splitter->SplitterMin2(), 29);
  EXPECT_EQ(Splitter->SplitterSnap1(), 44);
  EXPECT_EQ(Splitter->SplitterSnap2(), 66);
}

// Pane 1's minimum above the whole room: the split stays inside the room
// and pane 2 keeps a visible strip, not collapsed.
TEST_F(SplitterTest, AMinimumLargerThanTheRoomKeepsThePercentBelowOne) {
  Splitter->SetSplitterMin1(1000);
  EXPECT_LT(Splitter->Percent(), 1.0f);
  EXPECT_GT(Splitter->Percent(), 0.0f);
  EXPECT_GT(Pane2->Height() * Pane2->Width(), 0);
  EXPECT_LE(Pane2->Top() + Pane2->Height(), Splitter->Height());
  EXPECT_LE(Pane2->Left() + Pane2->Width(), Splitter->Width());
}

TEST_F(SplitterTest, BarInAnotherAlignmentBelongsToNoSplitter) {
  // In pane 1 an inner bar counts when it is aligned to the bottom, next to the split; at the top
  // it lies on the far side.
  ThxSplitterBar* stray = InnerBar(Pane1, alTop, 5);
  EXPECT_EQ(stray->OwningSplitter(), nullptr);
}

TEST_F(SplitterTest, GrowTypesKeepOnePaneDuringAUserResize) {
  struct Case {
    ThxSplitterType Type;
    bool KeepsPane2;
  } cases[] = {{stGrow1, true}, {stGrow2, false}};
  for (const Case& c : cases) {
    // The previous case left the form 320 high, so the size is put back before the heights are
    // noted.
    Form->SetBounds(0, 0, 300, 200);
    Splitter->SetSplitterType(c.Type);
    Splitter->SetPercent(0.3f);
    Splitter->SetPercent(0.5f);
    const int pane1 = Pane1->Height(), pane2 = Pane2->Height();
    // The enter and exit messages mark the new bounds between them as a resize by the user, the
    // situation in which a grow type holds one pane.
    Form->Perform(WM_ENTERSIZEMOVE);
    Form->SetBounds(0, 0, 300, 320);
    Form->Perform(WM_EXITSIZEMOVE);
    if (c.KeepsPane2) EXPECT_EQ(Pane2->Height(), pane2);
    else EXPECT_EQ(Pane1->Height(), pane1);
  }
}

TEST_F(SplitterTest, LayoutUnderAPaintLockedOwnerFiresNoChange) {
  int changes = 0;
  Splitter->OnChange = [&](ThxSplitterPanel*) { ++changes; };
  Splitter->SetPercent(0.3f);
  EXPECT_EQ(changes, 1);
  Form->SetInLockPaint(true);
  Splitter->SetPercent(0.6f);
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(Form->InLockPaint()) << "the owner's flag is left as it was";
  Form->SetInLockPaint(false);
  // Locking must not leave the splitter's widget with its updates switched off.
  EXPECT_TRUE(Splitter->Widget()->updatesEnabled());
}

TEST_F(SplitterTest, LayoutNoLargerThanTheBarKeepsThePercent) {
  Splitter->SetPercent(0.3f);
  // Read back rather than taken as 0.3, since the layout rounds the split to whole pixels.
  const float percent = Splitter->Percent();
  Splitter->SetSplitterSnap2(20);
  Splitter->SetSplitterType(stGrow1);
  Pane2->SetDefaultSnapped(true);
  // A height of 1 is all used up by the one-pixel bar. With no room left to divide by, the old
  // percent has to stay, and SnapPercent has to hand back its argument instead of NaN.
  Form->SetBounds(0, 0, 300, 1);
  EXPECT_EQ(Splitter->LayoutSize(), 1);
  EXPECT_FLOAT_EQ(Splitter->Percent(), percent);
  EXPECT_FALSE(std::isnan(Splitter->SnapPercent(0.4f)));
  EXPECT_FLOAT_EQ(Splitter->SnapPercent(0.4f), 0.4f);
  Form->SetBounds(0, 0, 300, 200);
  // With room again, the pane snapped by default decides and 0.4 is ignored: 200 less the snap
  // size 20 and the bar 1 is 179, or 0.895.
  EXPECT_FLOAT_EQ(Splitter->SnapPercent(0.4f), (200.0f - 20 - 1) / 200);
}

TEST_F(SplitterTest, MouseOverTheGrabRectangleGoesToTheBar) {
  int paneMoves = 0;
  Pane1->OnMouseMove = [&](ThxControl*, TShiftState, int, int) { ++paneMoves; };
  // Two pixels above the one-pixel bar, inside pane 1.
  SendMouse(Pane1->Widget(), QEvent::MouseMove, QPoint(50, 98), Qt::NoButton);
  EXPECT_EQ(paneMoves, 0) << "the move was handed to the bar";
  SendMouse(Pane1->Widget(), QEvent::MouseMove, QPoint(50, 40), Qt::NoButton);
  EXPECT_EQ(paneMoves, 1);
  SendMouse(Pane1->Widget(), QEvent::MouseButtonPress, QPoint(50, 98), Qt::LeftButton);
  EXPECT_TRUE(Splitter->SplitterBar()->Sizing());
  SendMouse(Pane1->Widget(), QEvent::MouseMove, QPoint(50, 78), Qt::NoButton, Qt::LeftButton);
  EXPECT_TRUE(Splitter->SplitterBar()->Sizing());
  SendMouse(Pane1->Widget(), QEvent::MouseButtonRelease, QPoint(50, 78), Qt::LeftButton);
  EXPECT_FALSE(Splitter->SplitterBar()->Sizing());
  // The press was two pixels above the bar at 100 and the drag keeps that distance, so a release
  // at row 78 leaves the bar at 80.
  EXPECT_EQ(Splitter->SplitterBar()->Top(), 80);
}

TEST_F(SplitterTest, DragWhoseReleaseWentElsewhereEndsAtTheNextMove) {
  SendMouse(Pane1->Widget(), QEvent::MouseButtonPress, QPoint(50, 98), Qt::LeftButton);
  ASSERT_TRUE(Splitter->SplitterBar()->Sizing());
  // No button is held in this move, which shows that the release was lost; the drag ends here
  // instead of following the pointer.
  SendMouse(Pane2->Widget(), QEvent::MouseMove, QPoint(50, 30), Qt::NoButton);
  EXPECT_FALSE(Splitter->SplitterBar()->Sizing());
  int moves = 0;
  Pane2->OnMouseMove = [&](ThxControl*, TShiftState, int, int) { ++moves; };
  SendMouse(Pane2->Widget(), QEvent::MouseMove, QPoint(50, 60), Qt::NoButton);
  EXPECT_EQ(moves, 1) << "later events reach their own windows again";
}

// The second walk of the mouse routing looks through frames for a bar under
// them (a tool frame put on a bar), but stops at other controls.
TEST_F(SplitterTest, APressOnAFrameOverAnInnerBarStartsItsDrag) {
  using TMake = std::function<ThxWinControl*(ThxSplitterBar*)>;
  // The cover fills the inner bar completely, so the press reaches the cover's widget and can
  // start a drag only if the routing looks through it.
  const struct {
    const char* Name;
    TMake Make;
    bool Drags;
  } cases[] = {
      {"frame", [](ThxSplitterBar* B) { return new TFrame_Base(B); }, true},
      {"popup frame", [](ThxSplitterBar* B) { return new TFrame_BasePopup(B); }, true},
      {"plain control", [](ThxSplitterBar* B) { return new ThxWinControl(B); }, false},
  };
  for (const auto& c : cases) {
    ThxSplitterBar* inner = InnerBar(Pane2, alTop, 20);
    ASSERT_EQ(inner->OwningSplitter(), Splitter);
    ThxWinControl* cover = c.Make(inner);
    cover->SetParent(inner);
    cover->SetAlign(alClient);
    cover->HandleNeeded();
    SendMouse(cover->Widget(), QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton);
    EXPECT_EQ(inner->Sizing(), c.Drags) << c.Name;
    SendMouse(cover->Widget(), QEvent::MouseButtonRelease, QPoint(10, 10), Qt::LeftButton);
    // Takes the bar out of pane 2 along with its cover, so the next case again has a single inner
    // bar.
    delete inner;
  }
}

TEST_F(SplitterTest, DragWithoutLiveSizingShowsAnInvertedLine) {
  Splitter->SetShowSizing(false);
  ThxSplitterBar* bar = Splitter->SplitterBar();
  bar->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParamPoint(0, 0));
  ASSERT_EQ(Splitter->DragRects().size(), 1u);
  // The line is three pixels thick although the bar itself has only one.
  EXPECT_EQ(Splitter->DragRects()[0], TRect(0, 100, 300, 103));
  bar->Perform(WM_MOUSEMOVE, MK_LBUTTON, MakeLParamPoint(0, -40));
  ASSERT_EQ(Splitter->DragRects().size(), 1u);
  EXPECT_EQ(Splitter->DragRects()[0].Top, 60);
  EXPECT_EQ(bar->Top(), 100) << "the panes wait for the button to come up";
  // The bar has not moved, so the release repeats -40 relative to row 100; after a live drag it
  // would be relative to the new place.
  bar->Perform(WM_LBUTTONUP, 0, MakeLParamPoint(0, -40));
  EXPECT_TRUE(Splitter->DragRects().empty());
  EXPECT_EQ(bar->Top(), 60);
}

// The pane popup: Act runs from the loop once the popup is open.
class SplitterPopupTest : public SplitterTest {
 protected:
  void SetUp() override {
    SplitterTest::SetUp();
    // Pane 1 starts collapsed and is the one to pop up, 80 pixels high; closing the popup has to
    // bring it back to height 0.
    Splitter->SetPercent(0);
    Splitter->SetPopupIndex(1);
    Splitter->SetPopupSize(80);
    Splitter->OnClose = [this](ThxSplitterPanel*) { ++Closed; };
  }
  void TearDown() override {
    // One test terminates the application, and that state belongs to the whole process: left set,
    // it would reach the tests that follow.
    ResetApplicationTermination();
    SplitterTest::TearDown();
  }
  // Opens the popup, runs Act once it is open, and waits for the loop to end.
  void RunPopup(const std::function<void()>& Act) {
    bool acted = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (!acted && ThxSplitterPanel::OpenPopupPane()) {
        // Set before Act runs, because Act may handle events itself and the timer could then enter
        // it a second time.
        acted = true;
        Act();
      }
    });
    // The timer has to run before the popup opens: the popup's loop keeps control until the pane
    // closes, and only the timer gets Act into it. Act must bring the closing about.
    poll.start(5);
    // The popup's own loop runs inside this wait, from the posted message.
    Splitter->Popup();
    // Asks the static OpenPopupPane and not the splitter, so the wait also works when Act has
    // deleted the splitter or its pane.
    EXPECT_TRUE(WaitFor([&] { return acted && !ThxSplitterPanel::OpenPopupPane(); }));
  }
  int Closed = 0;
};

TEST_F(SplitterPopupTest, ClickOutsideThePaneClosesIt) {
  int opened = 0;
  Splitter->OnPopup = [&](ThxSplitterPanel*) { ++opened; };
  RunPopup([&] {
    EXPECT_EQ(ThxSplitterPanel::OpenPopupPane(), Pane1);
    EXPECT_EQ(Pane1->BoundsRect(), TRect(0, 0, 300, 80));
    SendMouse(Pane1->Widget(), QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton);
    EXPECT_EQ(Pane1->PopupResult(), 0) << "a click inside the pane keeps it open";
    // A second popup, handled while this one is open, does nothing; the
    // click outside is queued after it.
    Splitter->Popup();
    QMetaObject::invokeMethod(
        qApp, [this] { SendMouse(Pane2->Widget(), QEvent::MouseButtonPress, QPoint(10, 150), Qt::RightButton); },
        Qt::QueuedConnection);
  });
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(Closed, 1);
  // The result stays 0 while the pane is open and becomes 2 when a click outside closes it.
  EXPECT_EQ(Pane1->PopupResult(), 2);
  EXPECT_EQ(Pane1->Height(), 0) << "laid out collapsed again";
  EXPECT_EQ(Splitter->PopupPanel(), nullptr);
}

TEST_F(SplitterPopupTest, ExemptWindowKeepsItOpenAndDeactivationClosesIt) {
  // Returning true exempts the clicked window: the press on pane 2 is let through and the popup
  // stays open until the application is deactivated.
  Splitter->OnCloseupException = [&](ThxSplitterPanel*, HWND Window) { return Window == Pane2->Handle(); };
  RunPopup([&] {
    SendMouse(Pane2->Widget(), QEvent::MouseButtonPress, QPoint(10, 150), Qt::LeftButton);
    EXPECT_EQ(Pane1->PopupResult(), 0);
    QEvent deactivate(QEvent::ApplicationDeactivate);
    QCoreApplication::sendEvent(qApp, &deactivate);
  });
  EXPECT_EQ(Closed, 1);
}

TEST_F(SplitterPopupTest, TerminationEndsTheLoopWithCancel) {
  RunPopup([] { ApplicationTerminate(); });
  EXPECT_EQ(Pane1->PopupResult(), 2);
}

TEST_F(SplitterPopupTest, PaneFreedDuringItsPopupEndsTheLoop) {
  RunPopup([&] {
    delete Pane1;
    // TearDown still destroys the form, but the pane is gone already; the splitter in turn must
    // have let go of it, as the checks after the loop show.
    Pane1 = nullptr;
  });
  EXPECT_EQ(Splitter->Panel1(), nullptr);
  EXPECT_EQ(Splitter->PopupPanel(), nullptr);
}

TEST_F(SplitterPopupTest, SplitterFreedDuringItsPopupEndsTheLoop) {
  RunPopup([&] {
    delete Splitter;
    Splitter = nullptr;
  });
  // OnClose does not fire for a splitter that is itself being destroyed, and after the loop
  // nothing may use it any more.
  EXPECT_EQ(Closed, 0);
}

TEST_F(SplitterPopupTest, AnimatedPopupSlidesOutAndBack) {
  // Overrides what SetUp chose; TearDown lifts the override again.
  SetAnimationsEnabledOverride(true);
  int frames = 0;
  Splitter->OnAnimate = [&](ThxSplitterPanel*) { ++frames; };
  RunPopup([&] {
    EXPECT_EQ(Pane1->BoundsRect(), TRect(0, 0, 300, 80));
    EXPECT_EQ(Pane1->BackgroundItem(), nullptr) << "the snapshot goes after the slide";
    // Setting a result other than 0 ends the loop from inside, without any click.
    Pane1->SetPopupResult(2);
  });
  EXPECT_GT(frames, 1);
  EXPECT_EQ(Pane1->Height(), 0);
}

// The probe's blocks, one per action: "action: NAME" followed by its lines.
std::map<std::string, std::string> ProbeBlocks(const std::string& Out) {
  // Lines before the first header land under the empty name, and an action that occurs twice
  // collects the lines of both runs in one block.
  std::map<std::string, std::string> blocks;
  std::string name;
  std::istringstream in(Out);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("action: ", 0) == 0) name = line.substr(8);
    else blocks[name] += line + "\n";
  }
  return blocks;
}

TEST(SplitterProbe, ReproducesTheLayoutCases) {
  test::TempDir dir;
  struct Case {
    std::string Tree, Actions;
    // The lines need only occur in the block of their action as one consecutive piece, so a case
    // can leave out what it does not test. In the grow1 case pane 2 keeps its 99 pixels: it starts
    // at 301 for a height of 400 and at 151 for 250.
    std::vector<std::pair<std::string, std::string>> Expect;  // action, lines it prints
  } cases[] = {
      {R"({"width": 300, "height": 200})",
       "percent=nan;percent=0.5;percent=-2",
       {{"start", "bar: 0 100 300 1\ngrab: 0 97 300 8\n"},
        {"percent=nan", "percent: 0.000000\nbar: 0 0 300 7\n"},
        {"percent=-2", "percent: 0.000000\nbar: 0 0 300 7\n"}}},
      {R"({"width": 300, "height": 200, "snap1": 60})",
       "drag=20;drag=21",
       {{"drag=20", "snapped1: 0\nsnapped2: -1\nbar_snapped: 0\npane1: 0 0 300 0\n"},
        {"drag=21", "snapped1: -1\nsnapped2: -1\nbar_snapped: 0\npane1: 0 0 300 60\n"}}},
      {R"({"width": 300, "height": 200, "snap1": 60, "pane1": {"innerBar": 10}})",
       "drag=3;drag=4;drag=21",
       {{"drag=3", "pane1: 0 0 300 0\n"},
        {"drag=4", "snapped1: 10\nsnapped2: -1\nbar_snapped: 0\npane1: 0 0 300 10\n"},
        {"drag=21", "pane1: 0 0 300 60\n"}}},
      {R"({"width": 300, "height": 200, "type": "grow1"})",
       "insize=1;size=300x400;size=300x250",
       {{"size=300x400", "pane2: 0 301 300 99\n"}, {"size=300x250", "pane2: 0 151 300 99\n"}}},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string tree = dir.path() + "/tree" + std::to_string(n++) + ".json";
    test::WriteFile(tree, c.Tree);
    auto r = test::RunProbe("zvprobe-controls", {"splitter", tree, c.Actions});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    auto blocks = ProbeBlocks(r.out);
    // An action missing from the output gives an empty block here, so the check fails with the
    // whole output shown.
    for (const auto& [action, lines] : c.Expect)
      EXPECT_NE(blocks[action].find(lines), std::string::npos) << action << "\n" << r.out;
  }
  // Uses the tree file of the first case again, so that only the unknown action can be the reason
  // for the failure.
  auto bad = test::RunProbe("zvprobe-controls", {"splitter", dir.path() + "/tree0.json", "tilt=3"});
  EXPECT_EQ(bad.exit_code, 1);
  EXPECT_EQ(bad.err.rfind("error:", 0), 0u) << bad.err;
}

// On the test's own X server: a click inside the open pane keeps it, a
// click outside closes it with 2.
TEST(XSplitterPopup, ClickOutsideTheOpenPaneClosesIt) {
  test::XvfbServer x;
  if (x.Display().empty() || !test::HasCommand("xdotool")) GTEST_SKIP() << "no Xvfb or xdotool";
  test::XcbProbeEnv env(x.Display());
  // The error output is merged in, so whatever the probe complains about also shows in the failure
  // message.
  FILE* out = popen((test::ControlsProbe() + " splitter-popup --timeout 8000 2>&1").c_str(), "r");
  ASSERT_TRUE(out);
  std::string text;
  char line[256];
  while (std::fgets(line, sizeof line, out)) {
    text += line;
    // The probe prints this line once its pane is open, with a point inside and a point outside;
    // clicking any earlier would miss the popup.
    if (std::string(line).rfind("open: ", 0) != 0) continue;
    int ix = 0, iy = 0, ox = 0, oy = 0;
    std::istringstream(line + 6) >> ix >> iy >> ox >> oy;
    auto click = [](int X, int Y) {
      return " mousemove " + std::to_string(X) + " " + std::to_string(Y) + " sleep 0.2 click 1 sleep 0.3";
    };
    // Both clicks go out in one command, inside first: if that one closed the pane, the second
    // would find nothing to close. The pauses give the probe time to handle each.
    if (std::system(("xdotool" + click(ix, iy) + click(ox, oy)).c_str()) != 0) text += "xdotool failed\n";
  }
  pclose(out);
  EXPECT_NE(text.find("closed: result 2 presses 1\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("timeout"), std::string::npos) << text;
}

}  // namespace
}  // namespace zv
