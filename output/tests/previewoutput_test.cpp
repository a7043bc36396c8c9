// The output preview frame over a live output frame in a window system in
// memory: the output's renderer feeds the preview's paint buffer while the
// picture is wanted, again after the output's display control was
// initialised anew or the preview window made again, never in fold-back mode
// and not after the picture is no longer wanted; nested locks update once;
// the layout keeps the output's aspect inside the border; a click at the
// preview's centre reaches the display control's centre, and nothing
// happens over an empty panel.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

#include "HX.Thread.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.PreviewWin.VCL.h"
#include "HXctrl.ToolBar.VCL.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsRenderer.h"
#include "ZV.ShowControllerPainting.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "ZVframe.LiveOutput.VCL.h"
#include "ZVframe.PreviewOutput.VCL.h"
#include "support/memory_window_system.h"
#include "support/shared_show_library.h"

namespace zv {
namespace {

// Runs the main thread's queues until Condition holds (10 s at most).
bool WaitUntil(const std::function<bool()>& Condition) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!Condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ThxThread::CheckSynchronize(0);
  }
  return true;
}

class PreviewOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static test::TShowServices services("");
    Windows = test::TMemoryWindowSystem::Install();
    Output = std::make_unique<TFrame_LiveOutput>(nullptr);
    Output->SetBounds(0, 0, 320, 180);
    Output->Init(dtMain, nullptr);
    TrackOutput();
    Preview = std::make_unique<TFrame_PreviewOuput>(nullptr);
    Preview->SetBounds(0, 0, 400, 260);
    Preview->SetOutputSize(TRect(0, 0, 320, 180));
    Preview->DirectXOutput->HandleNeeded();
    Windows->Track(Preview->DirectXOutput->PresentPanel());
  }
  void TearDown() override {
    Preview.reset();
    Output.reset();
    Windows->Uninstall();
  }
  void TrackOutput() {
    ThxPresentationWin* win = Output->PresentationWin();
    win->HandleNeeded();
    Windows->Track(win->PresentPanel());
  }
  void Show() {
    Preview->SetFrameLiveOutput(Output.get());
    Preview->SetReady(true);
    Preview->SetPreviewVisible(true);
  }
  ThxPresentationsRenderer& Renderer() { return *Output->PresentationWin()->Renderer(); }
  // The preview forgets its frame, the output paints; true when a new frame
  // reached the preview.
  bool FedAgain() {
    Preview->DirectXOutput->FlushBuffers();
    Renderer().Paint();
    return WaitUntil([&] { return Preview->DirectXOutput->HasFrame(); });
  }
  // The output presents Count more frames; whether the preview got one.
  bool FedWhileOutputPaints(int Count) {
    Preview->DirectXOutput->FlushBuffers();
    const uint64_t start = Renderer().FramesPresented();
    for (int i = 0; i < Count; ++i) {
      const uint64_t before = Renderer().FramesPresented();
      Renderer().Paint();
      if (!WaitUntil([&] { return Renderer().FramesPresented() > before; })) break;
    }
    EXPECT_GE(Renderer().FramesPresented(), start + uint64_t(Count));
    Preview->DirectXOutput->WaitForPaint();
    return Preview->DirectXOutput->HasFrame();
  }

  std::shared_ptr<test::TMemoryWindowSystem> Windows;
  std::unique_ptr<TFrame_LiveOutput> Output;
  std::unique_ptr<TFrame_PreviewOuput> Preview;
};

TEST_F(PreviewOutputTest, TheOutputsRendererFeedsThePreviewWhileItIsWanted) {
  Show();
  EXPECT_TRUE(Preview->PreviewSet());
  EXPECT_TRUE(Preview->DirectXOutput->Visible());
  EXPECT_FALSE(Preview->DWMOuput->Visible());
  ASSERT_TRUE(FedAgain());
  EXPECT_EQ(Preview->DirectXOutput->FrameWidth(), Renderer().OutputWidth());

  Preview->SetPreviewVisible(false);
  EXPECT_FALSE(Preview->PreviewSet());
  EXPECT_FALSE(FedWhileOutputPaints(3));
}

// A preview made ready before its picture window exists (a panel not yet
// shown) makes the window and is fed: the first feed is not lost.
TEST_F(PreviewOutputTest, APreviewShownBeforeItsPictureWindowExistsIsFed) {
  auto fresh = std::make_unique<TFrame_PreviewOuput>(nullptr);
  fresh->SetBounds(0, 0, 400, 260);
  fresh->SetOutputSize(TRect(0, 0, 320, 180));
  ASSERT_FALSE(fresh->DirectXOutput->HandleAllocated());
  fresh->SetFrameLiveOutput(Output.get());
  fresh->SetReady(true);
  fresh->SetPreviewVisible(true);
  EXPECT_TRUE(fresh->PreviewSet());
  fresh->DirectXOutput->FlushBuffers();
  Renderer().Paint();
  EXPECT_TRUE(WaitUntil([&] { return fresh->DirectXOutput->HasFrame(); }));
  fresh.reset();
}

TEST_F(PreviewOutputTest, AnOutputInitialisedAgainIsFedAgain) {
  Show();
  ASSERT_TRUE(FedAgain());
  Output->PresentationWin()->DeInit();
  Output->Init(dtMain, nullptr);
  // The output asks its preview to bring the picture up to date.
  Preview->UpdateThumbnailPreviewProps();
  EXPECT_TRUE(Preview->PreviewSet());
  EXPECT_TRUE(FedAgain()) << "the new renderer was given the buffer";
}

TEST_F(PreviewOutputTest, APreviewWindowMadeAgainTakesThePlaceOfTheOld) {
  Show();
  ASSERT_TRUE(FedAgain());
  const IhxPaintBufferPtr old = Preview->DirectXOutput->PaintBuffer();
  Preview->DirectXOutput->Init();
  ASSERT_NE(Preview->DirectXOutput->PaintBuffer(), old);
  Preview->UpdateThumbnailPreviewProps();
  std::atomic<int> oldFrames{0};
  old->SetOnPaint([&](void*, const IhxPaintBufferDataPtr&) { ++oldFrames; });
  EXPECT_TRUE(FedAgain()) << "the new buffer is fed";
  EXPECT_TRUE(FedWhileOutputPaints(3));
  EXPECT_EQ(oldFrames, 0) << "the old buffer was taken back";
}

TEST_F(PreviewOutputTest, FoldBackModeShowsNothingWithoutComposition) {
  Preview->SetFoldBackMode(true);
  Show();
  EXPECT_FALSE(Preview->PreviewSet());
  EXPECT_FALSE(FedWhileOutputPaints(3));
  EXPECT_EQ(Preview->Border(), 0);
  EXPECT_EQ(Preview->Panel_Output->BorderWidth(), 0);
  EXPECT_EQ(Preview->Color(), TColor(0));
  Preview->SetFoldBackMode(false);
  EXPECT_TRUE(Preview->DirectXOutput->Visible());
  EXPECT_EQ(Preview->Border(), TFrame_PreviewOuput::DesignBorder);
  EXPECT_EQ(Preview->Panel_Output->BorderWidth(), 1);
  EXPECT_EQ(Preview->Color(), TFrame_PreviewOuput::FrameColor);
  EXPECT_TRUE(Preview->PreviewSet());
}

TEST_F(PreviewOutputTest, SwitchingToFoldBackModeTakesAShownPictureAway) {
  Show();
  ASSERT_TRUE(FedAgain());
  Preview->SetFoldBackMode(true);
  EXPECT_FALSE(Preview->PreviewSet());
  EXPECT_FALSE(Preview->DirectXOutput->Visible());
  EXPECT_FALSE(FedWhileOutputPaints(3));
}

TEST_F(PreviewOutputTest, NestedLocksUpdateOnceAtTheLastUnlock) {
  Preview->SetFrameLiveOutput(Output.get());
  Preview->SetReady(true);
  Preview->LockPreview();
  Preview->LockPreview();
  Preview->SetPreviewVisible(true);
  EXPECT_FALSE(Preview->PreviewSet());
  Preview->UnLockPreview();
  EXPECT_FALSE(Preview->PreviewSet());
  Preview->UnLockPreview();
  EXPECT_TRUE(Preview->PreviewSet());
}

TEST_F(PreviewOutputTest, NothingIsShownUntilReadyAndAttached) {
  Preview->SetPreviewVisible(true);
  Preview->SetReady(true);
  EXPECT_FALSE(Preview->PreviewSet()) << "no output frame";
  Preview->SetReady(false);
  Preview->SetFrameLiveOutput(Output.get());
  EXPECT_FALSE(Preview->PreviewSet()) << "not ready";
  Preview->SetReady(true);
  EXPECT_TRUE(Preview->PreviewSet());
}

TEST_F(PreviewOutputTest, AnOutputFreedFirstIsForgotten) {
  Show();
  Output.reset();
  EXPECT_EQ(Preview->FrameLiveOutput(), nullptr);
  EXPECT_FALSE(Preview->PreviewSet());
  Preview->UpdateThumbnailPreviewProps();
  EXPECT_FALSE(Preview->PreviewSet());
}

TEST_F(PreviewOutputTest, TheOutputKeepsItsAspectInsideTheBorder) {
  struct Case {
    const char* What;
    bool FoldBack;
    TRect OutputSize;
    TRect PanelBounds;
  } cases[] = {
      // 340 x 200 inside a border of 30: 16:9 is as wide as it can be, one
      // pixel of ring around it.
      {"wide output", false, TRect(0, 0, 320, 180), TRect(29, 33, 29 + 342, 33 + 193)},
      // 4:3 is as high: 267 wide, centred.
      {"four by three", false, TRect(0, 0, 640, 480), TRect(66, 29, 66 + 269, 29 + 202)},
      // No border and no ring in fold-back mode.
      {"fold-back", true, TRect(0, 0, 320, 180), TRect(0, 18, 400, 18 + 225)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Preview->SetFoldBackMode(c.FoldBack);
    Preview->SetOutputSize(c.OutputSize);
    EXPECT_EQ(Preview->Panel_Output->BoundsRect(), c.PanelBounds);
  }
}

TEST_F(PreviewOutputTest, AClickAtTheCentreReachesTheDisplayControlsCentre) {
  // A display control in the editor's mode with a slide, which notes where
  // a press lands.
  auto target = std::make_unique<ThxPresentationWin>(nullptr);
  target->SetBounds(0, 0, 800, 450);
  target->SetDisplayMode(dmEdit);
  target->Init(dtMain);
  ThxPaintedShowController& controller = *target->ShowController();
  ThxPresentation* p = controller.CreatePresentation(ptPresentation);
  p->CreateSlide();
  controller.SetCurrentSlide(p->Slides(0));
  Preview->SetPresentationWinControls(target.get());
  Preview->SetFrameLiveOutput(Output.get());

  const int w = Preview->Panel_Output->ClientWidth(), h = Preview->Panel_Output->ClientHeight();
  ASSERT_GT(w, 0);
  Preview->Panel_OutputMouseDown(Preview->Panel_Output, mbLeft, 0, w / 2, h / 2);
  Preview->Panel_OutputMouseUp(Preview->Panel_Output, mbLeft, 0, w / 2, h / 2);
  EXPECT_NEAR(controller.MouseDownPos.X, 400, 1);
  EXPECT_NEAR(controller.MouseDownPos.Y, 225, 1);
  EXPECT_EQ(Preview->PanelCursor(), crDefault);

  // An output of no height leaves Panel_Output without client area.
  controller.MouseDownPos = TPointF(-1, -1);
  Preview->SetOutputSize(TRect(0, 0, 320, 0));
  ASSERT_EQ(Preview->Panel_Output->ClientHeight(), 0);
  Preview->Panel_OutputMouseDown(Preview->Panel_Output, mbLeft, 0, 10, 0);
  EXPECT_EQ(controller.MouseDownPos.X, -1) << "nothing reaches the control";

  Preview->SetPresentationWinControls(nullptr);
  target.reset();
}

TEST_F(PreviewOutputTest, WithoutADisplayControlThePanelShowsTheDefaultCursor) {
  Preview->Panel_OutputMouseMove(Preview->Panel_Output, 0, 5, 5);
  EXPECT_EQ(Preview->PanelCursor(), crDefault);
}

}  // namespace
}  // namespace zv
