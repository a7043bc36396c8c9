// The output window with its display control, offscreen over the software
// device: what Init hands the display control and the renderer (sizes, the
// overlay and key windows), the key window following the renderer's view
// port, and the output size reaching the renderer after a move.
#include <gtest/gtest.h>

#include <memory>

#include "HX.Screens.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.ToolBar.VCL.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsRenderer.h"
#include "ZV.ShowControllerPainting.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "ZVform.AlphaOutput.VCL.h"
#include "ZVform.LayeredWindow.VCL.h"
#include "ZVform.LiveOutput.VCL.h"
#include "ZVframe.LiveOutput.VCL.h"
#include "ZVframe.PreviewOutput.VCL.h"
#include "support/memory_window_system.h"
#include "support/shared_show_library.h"

namespace zv {
namespace {

ThxScreen Monitor(int Index, int Left, int Width, int Height, bool Primary) {
  ThxScreen s = MakeScreen(Width, Height, 96, Primary);
  s.Info.MonitorNum = Index;
  s.Info.Left = Left;
  return s;
}

uintptr_t HandleOf(const IhxContextHandlePtr& Handle) { return Handle ? Handle->GetHandle() : 0; }

class OutputDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static test::TShowServices services("");
    Windows = test::TMemoryWindowSystem::Install();
    Screens = std::make_unique<ThxScreensOverride>(
        std::vector<ThxScreen>{Monitor(0, 0, 320, 180, true), Monitor(1, 320, 640, 360, false)});
    Output = std::make_unique<TForm_LiveOutput>(nullptr);
  }
  void TearDown() override {
    Output.reset();
    Screens.reset();
    Windows->Uninstall();
  }
  ThxPresentationWin* Init() {
    Output->Init(dtMain, nullptr);
    return Output->Frame_LiveOutput->PresentationWin();
  }

  std::shared_ptr<test::TMemoryWindowSystem> Windows;
  std::unique_ptr<ThxScreensOverride> Screens;
  std::unique_ptr<TForm_LiveOutput> Output;
};

TEST_F(OutputDisplayTest, InitMakesTheDisplayControlWithTheFramesSettings) {
  Output->SetOutputMonitor(1);
  Output->Frame_LiveOutput->SetWantOptions(true);
  ThxPresentationWin* win = Init();
  ASSERT_NE(win, nullptr);
  EXPECT_EQ(win->Parent(), Output->Frame_LiveOutput->Panel_Presentation);
  EXPECT_EQ(win->Align(), alClient);
  EXPECT_EQ(win->DisplayMode(), dmLive);
  EXPECT_TRUE(win->WantOptions());
  EXPECT_EQ(win->MarshMode(), dxmmFixed);
  ASSERT_NE(win->Renderer(), nullptr);
  EXPECT_EQ(win->OutputSize(), TRect(0, 0, 320, 180));
  EXPECT_EQ(HandleOf(win->Renderer()->LayeredHandle()), NativeWindowOf(Output->Frame_LiveOutput->LayeredForm()));
  EXPECT_EQ(win->Renderer()->AlphaHandle(), nullptr);
}

TEST_F(OutputDisplayTest, TheKeyWindowGetsTheRenderersKeySignal) {
  Output->SetOutputMonitor(1);
  Output->SetAlphaMonitor(2);
  ThxPresentationWin* win = Init();
  TForm_AlphaOutput* key = Output->AlphaOutputForm();
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(HandleOf(win->Renderer()->AlphaHandle()), key->PresentationWindow());
  EXPECT_EQ(key->Renderer(), win->Renderer());
  Output->SetAlphaMonitor(0);
  EXPECT_EQ(Output->AlphaOutputForm(), nullptr);
  EXPECT_EQ(win->Renderer()->AlphaHandle(), nullptr);
  // A key window made after Init is handed over at once.
  Output->SetAlphaMonitor(1);
  ASSERT_NE(Output->AlphaOutputForm(), nullptr);
  EXPECT_EQ(HandleOf(win->Renderer()->AlphaHandle()), Output->AlphaOutputForm()->PresentationWindow());
}

TEST_F(OutputDisplayTest, TheRenderersViewPortReachesTheFrameAndTheKey) {
  Output->SetOutputMonitor(1);
  Output->SetAlphaMonitor(2);
  ThxPresentationWin* win = Init();
  TForm_AlphaOutput* key = Output->AlphaOutputForm();
  ASSERT_NE(key, nullptr);
  EXPECT_TRUE(key->TransparencyEnabled());
  ThxWinControl* keyOutput = key->Frame_LiveOutputBase->Panel_Output;
  auto keyFront = [&] { return keyOutput->Controls(keyOutput->ControlCount() - 1); };
  EXPECT_EQ(keyFront(), key->Frame_LiveOutputBase->Panel_Presentation);
  // Out of step with the renderer (which shows slides) until it reports.
  Output->Frame_LiveOutput->SetViewPort(rvpPowerPoint);
  key->SetTransparencyEnabled(false);
  EXPECT_EQ(keyFront(), key->Frame_LiveOutputBase->Panel_GDI);
  ASSERT_TRUE(win->Renderer()->OnSetRenderViewPort);
  win->Renderer()->OnSetRenderViewPort();
  EXPECT_EQ(Output->Frame_LiveOutput->ViewPort(), rvpDirectX);
  EXPECT_TRUE(key->TransparencyEnabled());
  EXPECT_EQ(keyFront(), key->Frame_LiveOutputBase->Panel_Presentation);
}

TEST_F(OutputDisplayTest, AMoveReachesTheRenderersOutputSize) {
  Output->SetOutputMonitor(1);
  ThxPresentationWin* win = Init();
  Output->SetOutputMonitor(2);
  EXPECT_EQ(win->OutputSize(), TRect(320, 0, 960, 360));
  EXPECT_EQ(win->Renderer()->OutputSize(), TRect(320, 0, 960, 360));
  Output->SetScreenMargins(TRect(10, 20, 30, 40));
  EXPECT_EQ(win->Renderer()->OutputSize(), TRect(330, 20, 930, 320));
}

TEST_F(OutputDisplayTest, TheFloatingPreviewFollowsTheFoldBackTarget) {
  Output->SetDisplayMode(dmFoldBack);
  Output->SetOutputMonitor(1);
  Output->Init(dtFoldBack, nullptr);
  TFrame_LiveOutput* frame = Output->Frame_LiveOutput;
  ThxPaintedShowController* c = frame->PresentationWin()->ShowController();
  ASSERT_NE(c, nullptr);
  ThxPresentation* p = c->CreatePresentation(ptPresentation);
  ThxSlide* slide = p->CreateSlide();
  c->SetCurrentSlide(slide);
  ThxWinControl* floating = frame->Frame_PreviewOuput->Panel_PreviewOutput;
  const TRect before = floating->BoundsRect();
  frame->UpdateFloatingPosition();
  EXPECT_EQ(floating->BoundsRect(), before);  // no target: left where it was

  ThxSlideElement* target = slide->CreateElement(etFoldBackTarget, -1);
  target->SetUID(u"FOLDBACK_TARGET");
  target->SetDims(ThxVectorRectF::Create(TPointF(0.5f, 0.25f), 0.5f, 0.5f));
  frame->SetViewPort(rvpPreview);
  EXPECT_TRUE(frame->Frame_PreviewOuput->Visible());
  const TRect expected = target->ScreenDims().Round();
  EXPECT_GT(expected.Width(), 0);
  EXPECT_EQ(floating->BoundsRect(), expected);
}

TEST_F(OutputDisplayTest, ClosingTheWindowEndsTheDisplayControl) {
  Output->SetOutputMonitor(1);
  Output->SetAlphaMonitor(1);
  ASSERT_NE(Init(), nullptr);
  Output->WantShow();
  Output.reset();
  SUCCEED();
}

}  // namespace
}  // namespace zv
