// The resource preview pane: its display control made by the queued
// initialisation after the window, the player mode moving it between the bars,
// the empty panel that keeps the compact bar hidden, the same uid updated
// in place, composing (one background at a time; not over a lone video),
// and the compact bar that the cursor slides in and that leaving hides at
// the next check.
#include <gtest/gtest.h>

#include "HXctrl.Panel.VCL.h"
#include "Platform.MainThread.h"
#include "ZVframe.PresentationPreview.VCL.h"
#include "ZVframe.VideoControls.VCL.h"
#include "ZVframe.VideoControlsMini.VCL.h"
#include "transport_support.h"

namespace zv {
namespace {

// Tests steer the pointer by assigning Cursor, which the pane reads back through its CursorPos
// callback, so the result never depends on where the real mouse is.
class PresentationPreviewTest : public test::TTransportFixture {
 protected:
  void SetUp() override {
    TTransportFixture::SetUp();
    Pane = std::make_unique<TFrame_PresentationPreview>(nullptr);
    Pane->SetBounds(0, 0, 400, 300);
    Pane->CursorPos = [this] { return Cursor; };
    Pane->SetReady(true);
    Pane->HandleNeeded();
    // The control arrives through a queued call, so SetUp has to wait for it. As a fatal assertion
    // it also keeps the test body from running on a pane with a null PresentationWin.
    ASSERT_TRUE(test::WaitUntil([&] { return Pane->PresentationWin() != nullptr; }));
  }
  void FreeBars() override { Pane.reset(); }
  // A presentation of the source controller (as a library's items are).
  ThxPresentation* Item(ThxPresentationType Type, int Slides, bool Timed = false) {
    ThxPresentation* p = Source.CreatePresentation(Type);
    for (int i = 0; i < Slides; ++i) {
      ThxSlide* slide = p->CreateSlide();
      slide->SetStylePropertyValue(u"SlideAdvance", u"Action", dtByte,
                                   ThxVariant::Byte(Timed ? saAuto : saClick));
    }
    return p;
  }
  ThxShowController Source;
  std::unique_ptr<TFrame_PresentationPreview> Pane;
  // Starts outside the pane's bounds of 0, 0, 400, 300, so the pointer is over nothing until a
  // test moves it.
  TPoint Cursor{-100, -100};
};

TEST_F(PresentationPreviewTest, NothingToShowKeepsTheEmptyPanelAndTheBarHidden) {
  EXPECT_EQ(Pane->LoadPresentation(nullptr), nullptr);
  Pane->TakePreview(nullptr, true);
  EXPECT_TRUE(Pane->Panel_Empty->Visible());
  EXPECT_FALSE(Pane->Panel_Preview->Visible());
  EXPECT_EQ(Pane->PreviewType(), ptNone);
  // The pointer goes 50 pixels inside the panel, where it would normally bring the bar in, so a
  // hidden bar can only be due to the pane being empty.
  Cursor = Pane->Panel_Main->ClientOrigin();
  Cursor.X += 50;
  Cursor.Y += 50;
  Pane->CheckPlayerControls();
  EXPECT_FALSE(Pane->PlayerControlsShowing());
}

TEST_F(PresentationPreviewTest, TheSameUidIsUpdatedInPlaceWithTheNewSlideNumber) {
  ThxPresentation* song = Item(ptSong, 3);
  song->SetCurrentSlideNumLow(1);
  ThxPresentation* shown = Pane->LoadPresentation(song);
  ASSERT_NE(shown, nullptr);
  // The pane shows an object of its own, not the source item, so the later slide number has to be
  // read from shown.
  EXPECT_NE(shown, song);
  EXPECT_EQ(Pane->PreviewType(), ptSong);
  EXPECT_EQ(Pane->ComposedTypes(), ComposedBit(ThxComposedType::ctMain));
  song->SetCurrentSlideNumLow(3);
  // Getting the same pointer back proves that nothing was rebuilt, and the slide number still
  // moves from 1 to 3 with the second load.
  EXPECT_EQ(Pane->LoadPresentation(song), shown);
  EXPECT_EQ(shown->CurrentSlideNum(), 3);
}

TEST_F(PresentationPreviewTest, ComposingKeepsOneBackgroundAndNeedsAMainContent) {
  Pane->LoadPresentation(Item(ptVideo, 1, true));
  EXPECT_EQ(Pane->ComposedTypes(), ComposedBit(ThxComposedType::ctVideo));
  // The set holds only ctVideo here, with no ctMain to compose over, so the request is refused and
  // Composing stays false.
  Pane->SetComposing(true);
  EXPECT_FALSE(Pane->Composing()) << "a lone video is nothing to compose over";

  Pane->LoadPresentation(Item(ptSong, 2));
  Pane->SetComposing(true);
  ASSERT_TRUE(Pane->Composing());
  // With composing on, each item taken adds its own bit beside the song's instead of replacing the
  // song.
  Pane->TakePreview(Item(ptVideo, 1, true), true);
  Pane->TakePreview(Item(ptAudio, 1, true), true);
  EXPECT_EQ(Pane->ComposedTypes(), ComposedBit(ThxComposedType::ctMain) |
                                       ComposedBit(ThxComposedType::ctVideo) |
                                       ComposedBit(ThxComposedType::ctAudio));
  // The image takes the video's place as the background: ctVideo goes and ctImage comes, while
  // main and audio stay.
  Pane->TakePreview(Item(ptImage, 1), true);
  EXPECT_EQ(Pane->ComposedTypes(), ComposedBit(ThxComposedType::ctMain) |
                                       ComposedBit(ThxComposedType::ctImage) |
                                       ComposedBit(ThxComposedType::ctAudio));
  // Leaving the mode drops the main content as well, so the expected set is 0 and not ctMain
  // alone.
  Pane->SetComposing(false);
  EXPECT_EQ(Pane->ComposedTypes(), 0);
}

TEST_F(PresentationPreviewTest, TheCursorSlidesTheCompactBarInAndLeavingHidesIt) {
  Pane->LoadPresentation(Item(ptVideo, 1, true));
  Pane->Frame_VideoControlsMini->Arrange();
  // A bar of no height would make the shown and the hidden state look alike in the checks below.
  ASSERT_GT(Pane->Frame_VideoControlsMini->Height(), 0);
  Cursor = Pane->Panel_Main->ClientOrigin();
  Cursor.X += 50;
  Cursor.Y += 50;
  Pane->Perform(CM_MOUSEENTER);
  EXPECT_TRUE(Pane->MouseLeaveTimerRunning());
  EXPECT_TRUE(Pane->PlayerControlsShowing());
  // The bottom edges must meet: the bar rests on the lower edge of the main panel.
  EXPECT_EQ(Pane->Panel_PlayerControls->Top() + Pane->Panel_PlayerControls->Height(),
            Pane->Panel_Main->Top() + Pane->Panel_Main->Height());
  // Five pixels past the right edge; with a width of 400 that is 405 from the pane's origin. Y
  // stays as it was.
  Cursor.X = Pane->ClientOrigin().X + Pane->Width() + 5;
  Pane->CheckMouseLeave();  // the timer's next tick
  EXPECT_FALSE(Pane->PlayerControlsShowing());
  EXPECT_EQ(Pane->Panel_PlayerControls->Height(), 0);
  EXPECT_FALSE(Pane->MouseLeaveTimerRunning());
}

TEST_F(PresentationPreviewTest, ThePlayerModeMovesTheDisplayControlBetweenTheBars) {
  // Kept so that the checks compare pointers: the one control is handed from bar to bar, and the
  // bar that gives it up is left with null.
  ThxPresentationWin* first = Pane->PresentationWin();
  EXPECT_EQ(Pane->Frame_VideoControlsMini->PresentationWin(), first);
  Pane->SetFullPlayer(true);
  EXPECT_EQ(Pane->Frame_VideoControlsMini->PresentationWin(), nullptr);
  EXPECT_EQ(Pane->Frame_VideoControls->PresentationWin(), first);
  Pane->SetFullPlayer(false);
  EXPECT_EQ(Pane->Frame_VideoControlsMini->PresentationWin(), first);
}

}  // namespace
}  // namespace zv
