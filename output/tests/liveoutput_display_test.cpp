// The output window with its display control, offscreen over the software
// device: what Init hands the display control and the renderer (sizes, the
// overlay and key windows), the key window following the renderer's view
// port, and the output size reaching the renderer after a move.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>

#include <QBuffer>
#include <QImage>

#include "HX.Bitmap.h"
#include "HX.Screens.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.ToolBar.VCL.h"
#include "Platform.MainThread.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsRenderer.h"
#include "ZV.ShowControllerPainting.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "ZVform.AlphaOutput.VCL.h"
#include "ZVform.LayeredWindow.VCL.h"
#include "ZVform.LiveOutput.VCL.h"
#include "ZVframe.LiveOutput.VCL.h"
#include "ZVframe.PreviewOutput.VCL.h"
#include "support/fake_web_browser.h"
#include "support/memory_window_system.h"
#include "support/shared_show_library.h"

namespace zv {
namespace {

// Index counts from 0, while the forms' SetOutputMonitor counts from 1: output monitor 2 is the
// screen made here with Index 1. Only the number and the left edge are set over what MakeScreen
// gives.
ThxScreen Monitor(int Index, int Left, int Width, int Height, bool Primary) {
  ThxScreen s = MakeScreen(Width, Height, 96, Primary);
  s.Info.MonitorNum = Index;
  s.Info.Left = Left;
  return s;
}

// An absent handle reads as 0, so the comparisons below need no null check of their own.
uintptr_t HandleOf(const IhxContextHandlePtr& Handle) { return Handle ? Handle->GetHandle() : 0; }

// Each test gets a fresh form over a memory window system and two side by side screens. Monitors
// are chosen before Init, except where a test is about changing them afterwards.
class OutputDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Being static, the services are made by the first test's SetUp and shared by the later tests
    // of the process.
    static test::TShowServices services("");
    Windows = test::TMemoryWindowSystem::Install();
    // The second screen starts at 320, where the first one ends, so an output rectangle tells by
    // its left edge which screen it came from.
    Screens = std::make_unique<ThxScreensOverride>(
        std::vector<ThxScreen>{Monitor(0, 0, 320, 180, true), Monitor(1, 320, 640, 360, false)});
    Output = std::make_unique<TForm_LiveOutput>(nullptr);
  }
  void TearDown() override {
    // The form goes first, while the screens and the window system it was made over are still in
    // place.
    Output.reset();
    Screens.reset();
    Windows->Uninstall();
  }
  // Returns the frame's own display control, which must not be used once Output is reset. The
  // result can be checked for null by the caller.
  ThxPresentationWin* Init() {
    Output->Init(dtMain, nullptr);
    return Output->Frame_LiveOutput->PresentationWin();
  }

  // Members are destroyed in reverse order, so this order also lets the form go before the screens
  // and the window system.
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
  // No key monitor was chosen, so the renderer has no window for a key signal.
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
  // Monitor 0 takes the key window away. The renderer has to lose its handle too, or it would keep
  // one of a window that is gone; the key pointer from above is not used past this line.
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
  // The last child control is the one in front. The lambda looks again at each call, since the
  // order changes during the test.
  auto keyFront = [&] { return keyOutput->Controls(keyOutput->ControlCount() - 1); };
  EXPECT_EQ(keyFront(), key->Frame_LiveOutputBase->Panel_Presentation);
  // Out of step with the renderer (which shows slides) until it reports.
  Output->Frame_LiveOutput->SetViewPort(rvpPowerPoint);
  // Switched off by hand, so that the true expected further down can only come from the renderer's
  // report.
  key->SetTransparencyEnabled(false);
  EXPECT_EQ(keyFront(), key->Frame_LiveOutputBase->Panel_GDI);
  ASSERT_TRUE(win->Renderer()->OnSetRenderViewPort);
  // Called here in the renderer's place: the frame takes over the view port the renderer really
  // has, rvpDirectX, and passes it on to the key window.
  win->Renderer()->OnSetRenderViewPort();
  EXPECT_EQ(Output->Frame_LiveOutput->ViewPort(), rvpDirectX);
  EXPECT_TRUE(key->TransparencyEnabled());
  EXPECT_EQ(keyFront(), key->Frame_LiveOutputBase->Panel_Presentation);
}

TEST_F(OutputDisplayTest, AMoveReachesTheRenderersOutputSize) {
  Output->SetOutputMonitor(1);
  ThxPresentationWin* win = Init();
  Output->SetOutputMonitor(2);
  // The second screen in desktop coordinates: left 320, right 320 + 640 = 960.
  EXPECT_EQ(win->OutputSize(), TRect(320, 0, 960, 360));
  EXPECT_EQ(win->Renderer()->OutputSize(), TRect(320, 0, 960, 360));
  Output->SetScreenMargins(TRect(10, 20, 30, 40));
  // The margins are distances from each edge, not a rectangle: 320 + 10 = 330, 0 + 20 = 20, 960 -
  // 30 = 930 and 360 - 40 = 320.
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
  // The change of view port alone must show the preview and place its panel;
  // UpdateFloatingPosition is not called again.
  frame->SetViewPort(rvpPreview);
  EXPECT_TRUE(frame->Frame_PreviewOuput->Visible());
  const TRect expected = target->ScreenDims().Round();
  // Rules out an empty target rectangle, with which the comparison below would prove little.
  EXPECT_GT(expected.Width(), 0);
  EXPECT_EQ(floating->BoundsRect(), expected);
}

// Output and key share one monitor here. The test passes if destroying the shown form does not
// crash; the reset in TearDown then finds an empty pointer.
TEST_F(OutputDisplayTest, ClosingTheWindowEndsTheDisplayControl) {
  Output->SetOutputMonitor(1);
  Output->SetAlphaMonitor(1);
  ASSERT_NE(Init(), nullptr);
  Output->WantShow();
  Output.reset();
  SUCCEED();
}

// The output's browser behind the renderer: the web element's hooks
// reach the frame and the form.
class OutputWebHooksTest : public OutputDisplayTest {
 protected:
  // The fake browser has to be in place before the base class makes the form, and TearDown removes
  // it only after the form is gone.
  void SetUp() override {
    Web = std::make_unique<test::TScopedFakeWeb>();
    OutputDisplayTest::SetUp();
  }
  void TearDown() override {
    OutputDisplayTest::TearDown();
    Web.reset();
  }
  std::unique_ptr<test::TScopedFakeWeb> Web;
};

TEST_F(OutputWebHooksTest, InitHandsTheRendererTheOutputsWebPageAndSlideShowWindows) {
  Output->SetOutputMonitor(1);
  ThxPresentationWin* win = Init();
  ThxPresentationsRenderer* renderer = win->Renderer();
  TFrame_LiveOutput* frame = Output->Frame_LiveOutput;
  // Checked first because two missing windows would both give 0 and compare equal.
  EXPECT_NE(renderer->PPHandle(), 0u);
  EXPECT_EQ(renderer->PPHandle(), frame->Panel_PowerPoint->Handle());
  EXPECT_EQ(renderer->HiddenHandle(), frame->Panel_Hidden->Handle());

  renderer->GoLiveWeb(u"https://example.org/hymns", true);
  EXPECT_EQ(frame->GoLiveWebPage(), u"https://example.org/hymns");

  // The snapshot is the form's: asked for from the paint thread, taken
  // from the browser on the main thread.
  test::TFakeWebBrowser* browser = Web->Browser;
  // The launch policy forces a second thread. A deferred call would run inside get() on this
  // thread, not from a paint thread as the test wants.
  auto result = std::async(std::launch::async, [renderer] { return renderer->CreateBitmapFromBrowser(); });
  // This thread must keep running the queued main thread calls, or the request would never reach
  // the browser. The loop also ends when the call returns early, so a request that never arrives
  // fails the check below instead of hanging.
  while (browser->Snapshots == 0 && result.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
    platform::CheckSynchronize();
  ASSERT_EQ(browser->Snapshots, 1);
  QImage page(32, 18, QImage::Format_ARGB32);
  page.fill(Qt::blue);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  page.save(&buffer, "PNG");
  // The answer is given as encoded PNG bytes and lets the waiting call finish, so get() can block
  // here without running queued calls any more.
  browser->OnSnapshotCompleted(std::vector<uint8_t>(png.begin(), png.end()));
  std::unique_ptr<ThxBitmap> picture = result.get();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Width(), 32);

  // The output's page takes no input of a web element.
  uint16_t key = 'A';
  ThxCursor cursor = crDefault;
  EXPECT_FALSE(renderer->WebKeyDown(key, 0));
  EXPECT_FALSE(renderer->WebMouseDown(mbLeft, 0, cursor, TPointF(1, 1)));
  EXPECT_FALSE(renderer->WebMouseMove(0, TPointF(1, 1), cursor));
  EXPECT_FALSE(renderer->WebMouseUp(mbLeft, 0, cursor, TPointF(1, 1)));
  ASSERT_TRUE(renderer->OnUpdatePreview);
  renderer->OnUpdatePreview();  // slides in front: nothing to refresh
}

}  // namespace
}  // namespace zv
