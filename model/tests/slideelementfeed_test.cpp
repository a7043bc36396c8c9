// Live feeds: the arbitration of one device between the live output and
// previews with message 36887, the editor's placeholder, and the device
// change of a connected data.
#include <gtest/gtest.h>

#include <list>

#include "HX.Context.h"
#include "HX.Thread.h"
#include "ZV.Presentations.GarbageCollector.h"
#include "Platform.VirtualKeys.h"
#include "media_fixture.h"
#include "ZV.TestMedia.h"
#include "ZV.TestTexturePixel.h"

namespace zv::test {
namespace {

// One output: a controller of a display mode with its renderer and a slide.
struct Output {
  // The default member initialisers of FLog and Log run before this body, so the handler can
  // capture FLog although it is declared below Messages.
  explicit Output(ThxPresentationDisplayMode Mode, bool Preview = false, ThxPresentationType Type = ptPresentation)
      : Controller(Mode), View(OutputRequest()) {
    Controller.SetRenderer(&View);
    Controller.SetOutputSize(OutputRequest().OutputSize);
    if (Preview) Controller.SetPreviewMode(true);
    Presentation = Controller.PresentationList().CreatePresentation(Type);
    auto slide = std::make_unique<ThxSlide>(&Presentation->SlideList());
    Slide = Presentation->SlideList().Add(std::move(slide));
    // The log outlives the output: a data freed later may still post to it.
    Messages = ThxMsgHandler::CreateMsgHandle([log = FLog](const IhxMsgHandleMsgPtr& Msg) {
      // Flag 0 reaches a data that loses the device or is refused it, flag 1 one whose device has
      // come free. In the tests below the sender number 2 goes with the live output, whose data
      // reports priority 2, and 0 with a preview.
      if (Msg->GetMsg() == kMsgFeedNotify)
        log->push_back("flag " + std::to_string(Msg->GetlParam()) + " from " + std::to_string(Msg->GetwParam()));
    });
  }
  // The order matters: the presentations go first and the collector is flushed while the renderer
  // is still attached. The renderer is then detached because View, declared after Controller, is
  // destroyed before it and would leave a dangling pointer.
  ~Output() {
    Controller.PresentationList().ClearAll();
    FlushCollector();
    Controller.SetRenderer(nullptr);
  }
  static void FlushCollector() { ThxGarbageCollector::Global()->Flush(0xFFFFFFFF); }

  // A feed element of the device, its data prepared.
  ThxFeedResourceData* Show(const std::u16string& Device) {
    ThxSlideElement* element = Slide->CreateElement(etFeed, -1);
    auto* resource = new ThxFeedResource(CreateUID());
    resource->SetCaptureID(Device);
    element->ForegroundPainter()->SetResource(resource);
    element->AttachResourceData();
    auto* data = dynamic_cast<ThxFeedResourceData*>(element->ForegroundPainter()->ResourceData());
    // An ASSERT cannot be used in a function that returns a value, so the failure is recorded here
    // and the null is returned by hand.
    EXPECT_NE(data, nullptr);
    if (!data) return nullptr;
    // The handle must be added before Prepare, since the contest for the device is settled there
    // and a refused data is told at once.
    data->AddNotifyHandle(Messages);
    data->Prepare(false, element, resource);
    Element = element;
    return data;
  }
  ThxTestFeedPlayer* Player(ThxFeedResourceData* Data) { return dynamic_cast<ThxTestFeedPlayer*>(Data->FeedPlayer()); }

  ThxRecordingShowController Controller;
  ThxOffscreenRendererView View;
  ThxPresentation* Presentation = nullptr;
  ThxSlide* Slide = nullptr;
  ThxSlideElement* Element = nullptr;
  IhxMsgHandlePtr Messages;
  // Must stay above Log, which binds to the vector this pointer owns.
  std::shared_ptr<std::vector<std::string>> FLog = std::make_shared<std::vector<std::string>>();
  std::vector<std::string>& Log = *FLog;
};

class FeedTest : public ::testing::Test {
 protected:
  // Setup is a member, so it is complete before this body fills in the devices, and it is still
  // alive while the destructor drains the last messages.
  FeedTest() {
    InitializeHXMsgHandler();
    Setup.Backend->Devices = {u"cam1", u"cam2"};
  }
  ~FeedTest() override {
    Drain();
    FinalizeHXMsgHandler();
  }
  // Repeats until nothing is left to run, so a delivery that queues another is covered too. A log
  // is only worth reading after this.
  static void Drain() {
    while (ThxThread::CheckSynchronize()) {
    }
  }
  ThxTestFeedSetup Setup;
};

TEST_F(FeedTest, TheLiveOutputTakesAPreviewsCameraAndGivesItBack) {
  Output preview(dmPreview, true), live(dmLive);
  ThxFeedResourceData* shown = preview.Show(u"cam1");
  EXPECT_TRUE(shown->Active());
  EXPECT_TRUE(preview.Player(shown)->Connected());
  ThxFeedResourceData* onAir = live.Show(u"cam1");
  EXPECT_EQ(onAir->Priority(), 2);
  EXPECT_TRUE(onAir->Active());
  EXPECT_FALSE(shown->Active());
  EXPECT_FALSE(preview.Player(shown)->Connected());
  EXPECT_TRUE(shown->DeviceInUse());
  Drain();
  EXPECT_EQ(preview.Log, std::vector<std::string>{"flag 0 from 2"});
  onAir->StopFeed();
  Drain();
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments;
  // the one-entry list above needs none.
  EXPECT_EQ(preview.Log, (std::vector<std::string>{"flag 0 from 2", "flag 1 from 2"}));
  EXPECT_TRUE(live.Log.empty());
}

TEST_F(FeedTest, APreviewAskingForTheLiveCameraWaitsInactiveAndIsToldAtOnce) {
  Output live(dmLive), preview(dmPreview, true);
  ThxFeedResourceData* onAir = live.Show(u"cam1");
  // The live data already holds cam1, so Prepare leaves this one inactive and the notice comes
  // from its own attempt, hence sender 0 rather than 2.
  ThxFeedResourceData* waiting = preview.Show(u"cam1");
  EXPECT_TRUE(onAir->Active());
  EXPECT_FALSE(waiting->Active());
  EXPECT_TRUE(waiting->DeviceInUse());
  Drain();
  EXPECT_EQ(preview.Log, std::vector<std::string>{"flag 0 from 0"});
}

// Priority alone does not protect a running feed: on a tie the newcomer takes the device and the
// earlier data gets the notice.
TEST_F(FeedTest, OfTwoEqualPreviewsTheLaterWins) {
  Output first(dmPreview, true), second(dmPreview, true);
  ThxFeedResourceData* a = first.Show(u"cam1");
  ThxFeedResourceData* b = second.Show(u"cam1");
  EXPECT_FALSE(a->Active());
  EXPECT_TRUE(b->Active());
  Drain();
  EXPECT_EQ(first.Log, std::vector<std::string>{"flag 0 from 0"});
  EXPECT_TRUE(second.Log.empty());
  // Another device is no contest.
  Output third(dmPreview, true);
  EXPECT_TRUE(third.Show(u"cam2")->Active());
  EXPECT_TRUE(b->Active());
}

TEST_F(FeedTest, MovingAConnectedDataToAnotherDeviceFreesTheOldOneForItsWaiter) {
  Output preview(dmPreview, true), live(dmLive);
  ThxFeedResourceData* waiting = preview.Show(u"cam1");
  ThxFeedResourceData* onAir = live.Show(u"cam1");
  // The switch gives up cam1 on the way, which posts flag 1. The waiter is only told; it does not
  // start by itself, so it is still inactive below.
  onAir->SetCaptureID(u"cam2");
  Drain();
  EXPECT_EQ(preview.Log, (std::vector<std::string>{"flag 0 from 2", "flag 1 from 2"}));
  EXPECT_FALSE(waiting->Active());
  EXPECT_EQ(onAir->CaptureID(), u"cam2");
}

TEST_F(FeedTest, FreeingAnActiveDataTellsTheWaiter) {
  Output preview(dmPreview, true);
  ThxFeedResourceData* waiting = nullptr;
  {
    Output live(dmLive);
    waiting = preview.Show(u"cam1");
    live.Show(u"cam1");
    Drain();
    // Drops the flag 0 from the takeover, so whatever is in the log afterwards comes from the live
    // data being freed.
    preview.Log.clear();
    live.Slide->ClearElements();
  }
  // The collector frees the live data on its own thread.
  Output::FlushCollector();
  Drain();
  // Has to be fatal, because back() on an empty vector is undefined.
  ASSERT_FALSE(preview.Log.empty());
  EXPECT_EQ(preview.Log.back(), "flag 1 from 2");
  EXPECT_FALSE(waiting->Active());
}

TEST_F(FeedTest, TheEditorShowsAGreyPlaceholderWithTheIconTopRightAndADoubleClickStartsTheCamera) {
  Output editor(dmEdit);
  ThxFeedResourceData* data = editor.Show(u"cam1");
  EXPECT_FALSE(data->Active());
  ASSERT_NE(data->PosterFrameTexture(), nullptr);
  // A capture width of 0 gives the placeholder the output's size.
  EXPECT_EQ(data->PosterFrameTexture()->GetWidth(), 1920u);
  EXPECT_EQ(TexturePixel(data->PosterFrameTexture(), 10, 10), 0xFF252525u);
  // The icon is a quarter of the height, 12 pixels from the top and right.
  EXPECT_EQ(TexturePixel(data->PosterFrameTexture(), 1920 - 13, 12), 0xFFFFFFFFu);
  // A quarter of 1080 is 270, so the icon covers columns 1638 to 1907. Column 1637 is the first
  // one left of it, and row 11 below is the last one above it.
  EXPECT_EQ(TexturePixel(data->PosterFrameTexture(), 1920 - 13 - 270, 12), 0xFF252525u);
  EXPECT_EQ(TexturePixel(data->PosterFrameTexture(), 1920 - 13, 11), 0xFF252525u);

  ThxCursor cursor = 0;
  // A plain click is not handled and leaves the placeholder up; only the double-click state starts
  // the feed.
  EXPECT_FALSE(data->MouseDown(0, 0, cursor, TPointF(0, 0)));
  EXPECT_FALSE(data->Active());
  EXPECT_TRUE(data->MouseDown(0, platform::ssDouble, cursor, TPointF(0, 0)));
  EXPECT_TRUE(data->Active());
  EXPECT_TRUE(data->UsesLiveFeed());
  // Hiding stops the camera and also drops the prepared state, so the data has to be prepared
  // again before its next use.
  data->ElementHidden();
  EXPECT_FALSE(data->Active());
  EXPECT_FALSE(data->Prepared());
}

// Here the display mode is preview but the controller's preview mode is off, and the presentation
// is a feed. The data counts as prepared with neither a poster nor a running camera.
TEST_F(FeedTest, AFeedItemInAPreviewOutputPreparesWithoutAStill) {
  Output preview(dmPreview, false, ptFeed);
  ThxFeedResourceData* data = preview.Show(u"cam1");
  EXPECT_TRUE(data->Prepared());
  EXPECT_EQ(data->PosterFrameTexture(), nullptr);
  EXPECT_FALSE(data->Active());
}

// Uses no fixture, so no test backend is set up and the constructor throws. FAIL returns instead
// of throwing, so the catch cannot swallow it.
TEST(FeedBackendService, AFeedWithoutABackendNamesWhatToRegister) {
  try {
    ThxFeedResource resource(u"f");
    FAIL();
  } catch (const Exception& e) {
    EXPECT_NE(std::string(e.what()).find("RegisterFeedBackend"), std::string::npos);
  }
}

TEST(FeedPlayerKinds, TheIdPrefixChoosesThePlayer) {
  EXPECT_EQ(FeedPlayerKindOfID(u"qvMID:BM@1"), fpkDeckLink);
  EXPECT_EQ(FeedPlayerKindOfID(u"qvMID:NDI@studio"), fpkNDI);
  // An ID without one of the known prefixes falls through to the capture player.
  EXPECT_EQ(FeedPlayerKindOfID(u"usb-cam"), fpkCapture);
}

}  // namespace
}  // namespace zv::test
