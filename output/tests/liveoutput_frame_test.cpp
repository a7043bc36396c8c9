// The output frame without a display control: sizes and margins, what each
// view port brings to the front, the web page's way through the view ports,
// the overlay across hide and show, requests from another thread, and the
// web tab's look taken over by the web bar.
#include <gtest/gtest.h>

#include <QWidget>

#include <memory>
#include <thread>

#include "HX.Canvas.h"
#include "HX.SysUtils.h"
#include "HXctrl.AnimatedPicture.VCL.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.ToolBar.VCL.h"
#include "Platform.MainThread.h"
#include "ZVform.LayeredWindow.VCL.h"
#include "ZVframe.LiveOutput.VCL.h"
#include "ZVframe.PreviewOutput.VCL.h"
#include "support/composition_window_system.h"
#include "support/fake_web_browser.h"
#include "test_app.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// Puts TFrame_LiveOutput into a plain host control and reads back what it did from its panels,
// from callback counters and from fakes. Front takes the last entry of a parent's control list as
// the topmost child, so the parent must have at least one. FrameTest runs the frame without a
// browser, while WebFrameTest installs a fake one before the frame is built and plays page loads
// through it. Calls made on another thread change the frame only once the test runs
// platform::CheckSynchronize on the main thread.
ThxControl* Front(ThxWinControl* Parent) { return Parent->Controls(Parent->ControlCount() - 1); }

// A top-level holding the frame, as an output window does.
class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureApp();
    Make();
  }
  // Kept apart from SetUp so that a derived fixture can prepare its fakes after EnsureApp and
  // before the frame is constructed.
  void Make() {
    Frame = nullptr;
    Host = std::make_unique<ThxWinControl>(nullptr);
    // SetBounds takes left, top, width and height, whereas TRect takes left, top, right and
    // bottom: this is the rectangle (100, 50, 900, 650) that the tests below expect.
    Host->SetBounds(100, 50, 800, 600);
    Frame = new TFrame_LiveOutput(Host.get());
    Frame->SetParent(Host.get());
    Frame->SetAlign(alClient);
    // The counters are attached after parenting and aligning, so they count what a test triggers
    // and not the set-up.
    Frame->OnUpdateZOrder = [this](TFrame_LiveOutput*) { ++ZOrderUpdates; };
    Frame->OnShowHideGDIWin = [this](TFrame_LiveOutput*) { ++ShowHides; };
  }
  // The frame goes with its host. Frame is a plain pointer and must not be used after this.
  void TearDown() override { Host.reset(); }

  std::unique_ptr<ThxWinControl> Host;
  TFrame_LiveOutput* Frame = nullptr;
  int ZOrderUpdates = 0, ShowHides = 0;
};

TEST_F(FrameTest, StartsLogicallyVisibleWithTheSlidesInFront) {
  EXPECT_TRUE(Frame->IsVisible());
  EXPECT_EQ(Frame->ViewPort(), rvpDirectX);
  EXPECT_EQ(Frame->DisplayMode(), dmLive);
  EXPECT_EQ(Frame->MarshMode(), dxmmFixed);
  EXPECT_EQ(Front(Frame->Panel_Output), Frame->Panel_Presentation);
  EXPECT_FALSE(Frame->LayeredFormActive());
  EXPECT_EQ(Frame->ToolBar_Web->Height(), 31);
}

TEST_F(FrameTest, TheOutputSizeIsThePanelsScreenRectangle) {
  EXPECT_EQ(Frame->OutputSize(), TRect(100, 50, 900, 650));
  // The TRect serves as four separate widths (left, top, right, bottom), not as a rectangle. The
  // screen rectangle becomes 100 + 10, 50 + 20, 900 - 30 and 650 - 40.
  Frame->SetScreenMargins(TRect(10, 20, 30, 40));
  EXPECT_EQ(Frame->Panel_ScreenLeft->Width(), 10);
  EXPECT_EQ(Frame->Panel_ScreenTop->Height(), 20);
  EXPECT_EQ(Frame->Panel_ScreenRight->Width(), 30);
  EXPECT_EQ(Frame->Panel_ScreenBottom->Height(), 40);
  EXPECT_EQ(Frame->OutputSize(), TRect(110, 70, 870, 610));
}

// With no area at all the size falls back to a small fixed one, so callers of OutputSize never get
// an empty rectangle here.
TEST_F(FrameTest, AnEmptyPanelCountsAsSixtyFourByThirtyTwo) {
  Host->SetBounds(0, 0, 0, 0);
  EXPECT_EQ(Frame->OutputSize(), TRect(0, 0, 64, 32));
}

TEST_F(FrameTest, TheTargetSizeFollowsTheOutputSizeUntilSet) {
  EXPECT_EQ(Frame->TargetSize(), TRect(100, 50, 900, 650));
  // An explicit target cuts the link: the host's resize below still changes the output size but no
  // longer the target.
  Frame->SetTargetSize(TRect(0, 0, 1920, 1080));
  Host->SetBounds(0, 0, 1280, 720);
  EXPECT_EQ(Frame->OutputSize(), TRect(0, 0, 1280, 720));
  EXPECT_EQ(Frame->TargetSize(), TRect(0, 0, 1920, 1080));
}

// Parking moves a window far off screen, and that position must not leak into the output size. The
// last real corner (100, 50) is kept while the new size is taken: 100 + 1024 = 1124 and 50 + 768 =
// 818.
TEST_F(FrameTest, AParkedWindowKeepsItsPlaceInTheOutputSize) {
  Host->SetBounds(OutputParkedPos, OutputParkedPos, 1024, 768);
  EXPECT_EQ(Frame->OutputSize(), TRect(100, 50, 1124, 818));
}

TEST_F(FrameTest, EachViewPortBringsItsPanelToTheFront) {
  // Stacking has two levels here: Panel_GDI must lead inside Panel_Output, and the slide show's
  // panel inside Panel_GDI. The preview and the slides sit directly in Panel_Output, so one level
  // settles them.
  Frame->SetViewPort(rvpPowerPoint);
  EXPECT_EQ(Front(Frame->Panel_Output), Frame->Panel_GDI);
  EXPECT_EQ(Front(Frame->Panel_GDI), Frame->Panel_PowerPoint);
  EXPECT_TRUE(Frame->LayeredFormActive());
  EXPECT_FALSE(Frame->Frame_PreviewOuput->Visible());

  Frame->SetViewPort(rvpPreview);
  EXPECT_EQ(Front(Frame->Panel_Output), Frame->Panel_Preview);
  EXPECT_TRUE(Frame->Frame_PreviewOuput->Visible());
  EXPECT_TRUE(Frame->LayeredFormActive());

  Frame->SetViewPort(rvpDirectX);
  EXPECT_EQ(Front(Frame->Panel_Output), Frame->Panel_Presentation);
  EXPECT_FALSE(Frame->Frame_PreviewOuput->Visible());
  EXPECT_FALSE(Frame->LayeredFormActive());
  EXPECT_FALSE(Frame->Panel_Web->Enabled());
  // Shown twice (the re-stacking asked each time), hidden once.
  EXPECT_EQ(ZOrderUpdates, 2);
  // Two shows and one hide. The switch from PowerPoint to preview counts too, although the overlay
  // was already active.
  EXPECT_EQ(ShowHides, 3);
}

// The display control's X window would cover a page or a slide show
// standing in front of it: it is hidden for those two ports only.
TEST_F(FrameTest, ThePresentingPanelIsHiddenBehindAPageOrASlideShow) {
  // The web and DirectX ports come up twice, so the panel has to return after being hidden and
  // hide again after returning.
  const std::vector<std::pair<ThxRenderViewPort, bool>> cases = {
      {rvpWeb, false}, {rvpDirectX, true}, {rvpPowerPoint, false}, {rvpPreview, true}, {rvpWeb, false},
      {rvpDirectX, true}};
  EXPECT_TRUE(Frame->Panel_Presentation->Visible());
  for (const auto& [port, shown] : cases) {
    Frame->SetViewPort(port);
    EXPECT_EQ(Frame->Panel_Presentation->Visible(), shown) << int(port);
  }
}

// The page is remembered even though nothing can load it. Panel_GDI still comes forward, with the
// black panel on top inside it instead of the web panel.
TEST_F(FrameTest, WithoutABrowserTheWebViewPortStaysBlack) {
  Frame->GoLiveWeb(u"https://example.org/", false);
  Frame->SetViewPort(rvpWeb);
  EXPECT_EQ(Frame->WebBrowser_Web(), nullptr);
  EXPECT_EQ(Front(Frame->Panel_Output), Frame->Panel_GDI);
  EXPECT_EQ(Front(Frame->Panel_GDI), Frame->Panel_Black);
  EXPECT_EQ(Frame->LastWebPage(), u"https://example.org/");
}

class WebFrameTest : public FrameTest {
 protected:
  // The fake has to be in place before Make, because the frame gets its browser while it is being
  // built. The fatal assertion keeps the test bodies from running with a null Browser.
  void SetUp() override {
    test::EnsureApp();
    Web = std::make_unique<test::TScopedFakeWeb>();
    Make();
    Browser = Web->Browser;
    ASSERT_NE(Browser, nullptr);
  }
  // The frame goes first, so it never outlives the fake browser it works with.
  void TearDown() override {
    FrameTest::TearDown();
    Web.reset();
  }
  std::unique_ptr<test::TScopedFakeWeb> Web;
  test::TFakeWebBrowser* Browser = nullptr;
};

TEST_F(WebFrameTest, APageSentLiveElsewhereWaitsForTheWebViewPort) {
  EXPECT_TRUE(Browser->Transparent);
  // With another view port active the address is only stored. The second argument asks for hidden
  // scroll bars: it leads to the style script checked below, and pages sent with false get no
  // script.
  Frame->GoLiveWeb(u"https://example.org/song", true);
  EXPECT_TRUE(Browser->Navigations.empty());
  Frame->SetViewPort(rvpWeb);
  ASSERT_EQ(Browser->Navigations.size(), 1u);
  EXPECT_EQ(Browser->Navigations[0], u"https://example.org/song");
  EXPECT_EQ(Web->URLBar->Shown, u"https://example.org/song");
  EXPECT_EQ(Front(Frame->Panel_GDI), Frame->Panel_Web);
  EXPECT_TRUE(Frame->Panel_Web->Enabled());
  // Load lets the fake finish the page. By then the script has run once, the browser is opaque and
  // the frame no longer counts as navigating.
  Browser->Load();
  ASSERT_EQ(Browser->Scripts.size(), 1u);
  EXPECT_NE(Browser->Scripts[0].find(u"body::-webkit-scrollbar {display: none;}"), std::u16string::npos);
  EXPECT_FALSE(Browser->Transparent);
  EXPECT_FALSE(Frame->Navigating());
}

TEST_F(WebFrameTest, ComingBackToTheWebGoesBackInsteadOfReloading) {
  Frame->GoLiveWeb(u"https://example.org/a", false);
  Frame->SetViewPort(rvpWeb);
  Browser->Load();
  Frame->SetViewPort(rvpDirectX);
  // Leaving the web port loads a blank page over the real one, which puts the real page one step
  // back in the history. LastWebPage must ignore the blank page, or the way back would be lost.
  EXPECT_EQ(Browser->URL(), u"about:blank");
  Browser->Load();
  EXPECT_EQ(Frame->LastWebPage(), u"https://example.org/a");
  Frame->SetViewPort(rvpWeb);
  // One step back replaces a fresh navigation, so the count stays at two.
  EXPECT_EQ(Browser->BackSteps, 1);
  EXPECT_EQ(Browser->URL(), u"https://example.org/a");
  EXPECT_EQ(Browser->Navigations.size(), 2u);  // the page and the blank one
  EXPECT_TRUE(Browser->Scripts.empty());
}

TEST_F(WebFrameTest, ThePageShownBecomesTheLastPageButNotTheBlankOne) {
  Frame->WebBrowser_WebURLChanged(u"https://example.org/b");
  EXPECT_EQ(Frame->LastWebPage(), u"https://example.org/b");
  // The blank page is recognised whatever its case. It is kept out of LastWebPage, yet the address
  // bar still shows it.
  Frame->WebBrowser_WebURLChanged(u"ABOUT:BLANK");
  EXPECT_EQ(Frame->LastWebPage(), u"https://example.org/b");
  EXPECT_EQ(Web->URLBar->Shown, u"ABOUT:BLANK");
}

TEST_F(WebFrameTest, TheToolBarAndAddressBarDriveTheBrowser) {
  Frame->GoLiveWeb(u"https://example.org/home", false);
  Frame->SetViewPort(rvpWeb);
  Frame->URLAction(ubaGo, u"https://example.org/other");
  Browser->Load();
  // The history now holds home and other, standing on the last entry: there is something behind it
  // and nothing ahead.
  EXPECT_TRUE(Frame->Button_Back->Enabled());
  EXPECT_FALSE(Frame->Button_Forward->Enabled());
  Frame->Button_BackClick();
  EXPECT_EQ(Browser->URL(), u"https://example.org/home");
  Frame->Button_ForwardClick();
  EXPECT_EQ(Browser->URL(), u"https://example.org/other");
  // Home means the page given to GoLiveWeb, not the one visited last through the address bar.
  Frame->Button_HomeClick();
  EXPECT_EQ(Browser->URL(), u"https://example.org/home");
  EXPECT_EQ(Browser->Focused, 3);
  Frame->URLAction(ubaRefresh, u"");
  EXPECT_EQ(Browser->Refreshes, 1);
  Frame->WebBrowser_WebStartedLoading();
  EXPECT_TRUE(Web->URLBar->Busy);
  EXPECT_TRUE(Frame->Panel_WebProgress->Visible());
  // Stopping clears the busy state and the progress slot without the test sending a finished
  // notification.
  Frame->URLAction(ubaStop, u"");
  EXPECT_EQ(Browser->Stops, 1);
  EXPECT_FALSE(Web->URLBar->Busy);
  EXPECT_FALSE(Frame->Panel_WebProgress->Visible());
}

// The web tab's look as the main window hands it over: the bar's height
// for the bar, its square buttons and the progress slot, the gradient the
// bar paints, and the progress picture moving exactly while a page loads.
TEST_F(WebFrameTest, TheWebBarTakesTheWebTabsLook) {
  Frame->SetWebToolBarHeight(40);
  EXPECT_EQ(Frame->WebToolBarHeight(), 40);
  EXPECT_EQ(Frame->ToolBar_Web->Height(), 40);
  for (ThxControl* c : {static_cast<ThxControl*>(Frame->Button_Back), static_cast<ThxControl*>(Frame->Button_Home),
                        static_cast<ThxControl*>(Frame->Panel_WebProgress)})
    EXPECT_EQ(c->Width(), 40) << Utf16ToUtf8(c->Name());
  // One band from 0 to 1 with equal end colours fills the bar evenly, so a single pixel is enough
  // to check it.
  ThxGradientItems gradient;
  ThxGradientColorItem* band = gradient.Add()->ColorItems().Add();
  band->SetPercentFrom(0);
  band->SetPercentTo(1);
  band->SetColorFrom(0x203040);  // BGR
  band->SetColorTo(0x203040);
  Frame->SetWebToolBarGradient(gradient);
  ASSERT_EQ(Frame->ToolBar_Web->Gradient().Count(), 1);
  QImage bar(Frame->ToolBar_Web->Width(), Frame->ToolBar_Web->Height(), QImage::Format_ARGB32_Premultiplied);
  bar.fill(Qt::white);
  {
    // The inner block ends the canvas before the image is read.
    ThxCanvas canvas(bar);
    Frame->ToolBar_Web->Paint(canvas);
  }
  // The mask drops the alpha byte. In BGR, 0x203040 is blue 20, green 30 and red 40, which reads
  // 0x403020 in the image's RGB order. A bar left unpainted would still be white.
  EXPECT_EQ(bar.pixel(bar.width() / 2, 20) & 0xFFFFFFu, 0x403020u) << "the bar paints the gradient";
  const std::string gif = test::AnimatedGif(8, 8, {0xFF0000, 0x00FF00}, 2);
  Frame->SetWebProgressImage(std::vector<uint8_t>(gif.begin(), gif.end()));
  EXPECT_TRUE(Frame->Image_WebProgress->HasPicture());
  EXPECT_FALSE(Frame->WebProgressAnimating()) << "nothing loads";
  Frame->WebBrowser_WebStartedLoading();
  EXPECT_TRUE(Frame->WebProgressAnimating());
  EXPECT_TRUE(Frame->Image_WebProgress->Visible());
  Frame->WebBrowser_WebFinishedLoading();
  EXPECT_FALSE(Frame->WebProgressAnimating());
  EXPECT_FALSE(Frame->Image_WebProgress->Visible());
  // Handed over while a page loads: it moves at once.
  Frame->SetWebProgressImage({});
  // The progress slot depends on loading alone, while the animation needs a picture as well.
  Frame->WebBrowser_WebStartedLoading();
  EXPECT_FALSE(Frame->WebProgressAnimating()) << "no picture";
  EXPECT_TRUE(Frame->Panel_WebProgress->Visible());
  Frame->SetWebProgressImage(std::vector<uint8_t>(gif.begin(), gif.end()));
  EXPECT_TRUE(Frame->WebProgressAnimating());
  Frame->URLAction(ubaStop, u"");
  EXPECT_FALSE(Frame->WebProgressAnimating());
}

TEST_F(FrameTest, WithoutABrowserTheProgressPictureNeverMoves) {
  const std::string gif = test::AnimatedGif(8, 8, {0xFF0000, 0x00FF00}, 2);
  Frame->SetWebProgressImage(std::vector<uint8_t>(gif.begin(), gif.end()));
  // The loading notification alone does not start the picture: without a browser there is no page
  // to wait for.
  Frame->WebBrowser_WebStartedLoading();
  EXPECT_FALSE(Frame->WebProgressAnimating());
}

TEST_F(FrameTest, HidingTheOutputKeepsTheOverlayForTheNextShow) {
  test::TScopedCompositionWindowSystem ws(true);
  Frame->SetViewPort(rvpPowerPoint);
  TForm_LayeredWindow* layered = Frame->LayeredForm();
  ASSERT_NE(layered, nullptr);
  EXPECT_TRUE(layered->Widget()->isVisible());
  EXPECT_EQ(layered->BoundsRect(), TRect(100, 50, 900, 650));
  Frame->WantHide();
  EXPECT_FALSE(Frame->IsVisible());
  // Active means the view port wants the overlay, not that it can be seen. It stays set while the
  // overlay is parked, which lets WantShow put it back in the same place.
  EXPECT_TRUE(Frame->LayeredFormActive());
  EXPECT_EQ(layered->Left(), OutputParkedPos);
  Frame->WantShow();
  EXPECT_TRUE(Frame->IsVisible());
  EXPECT_EQ(layered->BoundsRect(), TRect(100, 50, 900, 650));
}

// The overlay is active but its widget is never shown, so code that needs to know whether it is on
// screen must ask the widget.
TEST_F(FrameTest, WithoutACompositorTheOverlayStaysUnmapped) {
  test::TScopedCompositionWindowSystem ws(false);
  Frame->SetViewPort(rvpPowerPoint);
  EXPECT_TRUE(Frame->LayeredFormActive());
  EXPECT_FALSE(Frame->LayeredForm()->Widget()->isVisible());
}

TEST_F(FrameTest, AWebViewPortChangeFromAnotherThreadRunsOnTheMainThread) {
  // The join also shows that the call returns without waiting for the main thread, which is
  // blocked here and could not serve it.
  std::thread([this] { Frame->SetViewPort(rvpWeb); }).join();
  EXPECT_EQ(Frame->ViewPort(), rvpDirectX);
  platform::CheckSynchronize();
  EXPECT_EQ(Frame->ViewPort(), rvpWeb);
  std::thread([this] { Frame->GoLiveWeb(u"https://example.org/", false); }).join();
  EXPECT_TRUE(Frame->LastWebPage().empty());
  platform::CheckSynchronize();
  EXPECT_EQ(Frame->LastWebPage(), u"https://example.org/");
}

TEST_F(FrameTest, ARequestQueuedForAFrameThatWentIsDropped) {
  std::thread([this] {
    Frame->SetViewPort(rvpWeb);
    Frame->GoLiveWeb(u"https://example.org/", false);
  }).join();
  // Destroying the frame must take both queued requests along; otherwise the next CheckSynchronize
  // would run them on a freed frame. False means that nothing was left to run.
  Host.reset();
  EXPECT_FALSE(platform::CheckSynchronize());
}

TEST_F(FrameTest, TheWebToolBarScales) {
  // The arguments are multiplier and divisor, applied to the starting height of 31.
  Frame->ChangeScale(3, 2);
  EXPECT_EQ(Frame->ToolBar_Web->Height(), 46);  // 46.5: halves go to even
}

}  // namespace
}  // namespace zv
