// End to end in the model: with the media backend registered (the test
// environment's media start-up), a feed resource on a live controller of
// the model test tree plays a fake V4L2 device through the capture player
// and shows its frame in the element's texture (a software context of the
// off-screen renderer view); when the live output takes the device from a
// preview, the preview hears message 36887 with flag 0 as before.
#include <gtest/gtest.h>
#include <linux/videodev2.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "HX.Context.h"
#include "HX.FeedDirectShowPlayer.h"
#include "HX.FeedListBase.h"
#include "HX.MsgHandler.h"
#include "HX.Thread.h"
#include "HX.V4L2Device.h"
#include "Platform.VideoCaptureDevicesFake.h"
#include "ZV.OffscreenRendererView.h"
#include "ZV.Presentations.GarbageCollector.h"
#include "ZV.RecordingShowController.h"
#include "ZV.SlideElementFeed.h"
#include "fake_v4l2.h"
#include "media_fixture.h"

namespace zv::test {
namespace {

constexpr const char* kNode = "/dev/video0";
constexpr const char16_t* kCam = u"/dev/v4l/by-id/usb-Cam-video-index0";

struct FeedOutput {
  explicit FeedOutput(ThxPresentationDisplayMode Mode, bool Preview = false) : Controller(Mode), View(OutputRequest()) {
    Controller.SetRenderer(&View);
    Controller.SetOutputSize(OutputRequest().OutputSize);
    if (Preview) Controller.SetPreviewMode(true);
    Presentation = Controller.PresentationList().CreatePresentation(ptPresentation);
    Slide = Presentation->SlideList().Add(std::make_unique<ThxSlide>(&Presentation->SlideList()));
    Messages = ThxMsgHandler::CreateMsgHandle([log = FLog](const IhxMsgHandleMsgPtr& Msg) {
      if (Msg->GetMsg() == kMsgFeedNotify)
        log->push_back("flag " + std::to_string(Msg->GetlParam()) + " from " + std::to_string(Msg->GetwParam()));
    });
  }
  ~FeedOutput() {
    Controller.PresentationList().ClearAll();
    ThxGarbageCollector::Global()->Flush(0xFFFFFFFF);
    Controller.SetRenderer(nullptr);
  }
  ThxFeedResourceData* Show(const std::u16string& Device) {
    ThxSlideElement* element = Slide->CreateElement(etFeed, -1);
    auto* resource = new ThxFeedResource(CreateUID());
    resource->SetCaptureID(Device);
    element->ForegroundPainter()->SetResource(resource);
    element->AttachResourceData();
    auto* data = dynamic_cast<ThxFeedResourceData*>(element->ForegroundPainter()->ResourceData());
    EXPECT_NE(data, nullptr);
    if (!data) return nullptr;
    data->AddNotifyHandle(Messages);
    data->Prepare(false, element, resource);
    return data;
  }

  ThxRecordingShowController Controller;
  ThxOffscreenRendererView View;
  ThxPresentation* Presentation = nullptr;
  ThxSlide* Slide = nullptr;
  IhxMsgHandlePtr Messages;
  std::shared_ptr<std::vector<std::string>> FLog = std::make_shared<std::vector<std::string>>();
};

class FeedInModel : public ::testing::Test {
 protected:
  FeedInModel() {
    test::FakeNode node{"USB Cam", true, {{V4L2_PIX_FMT_YUYV, {{640, 360}}, {{1, 30}}}}};
    node.Stream = true;  // frames keep coming, whichever output holds the device
    FV4L2->SetNode(kNode, node);
    SetV4L2Backend(FV4L2);
    FDevices->AddDevice({kNode, "/dev/v4l/by-id/usb-Cam-video-index0", ""});
    FDevices->TakeChanges();
    platform::RegisterVideoCaptureDeviceList(FDevices);
    FreeGlobalFeedList();
    // As the media start-up registers it (another test's start-up may
    // have ended since and taken it away).
    RegisterFeedBackend(std::make_shared<ThxFeedPlayerBackend>());
  }
  ~FeedInModel() override {
    while (ThxThread::CheckSynchronize()) {
    }
    FreeGlobalFeedList();
    platform::RegisterVideoCaptureDeviceList(nullptr);
    SetV4L2Backend(nullptr);
  }
  std::shared_ptr<test::FakeV4L2> FV4L2 = std::make_shared<test::FakeV4L2>();
  std::shared_ptr<platform::ThxFakeVideoCaptureDeviceList> FDevices =
      std::make_shared<platform::ThxFakeVideoCaptureDeviceList>();
};

TEST_F(FeedInModel, ALiveFeedShowsTheDevicesFrameAndTakesItFromThePreview) {
  FeedOutput preview(dmPreview, true);
  ThxFeedResourceData* shown = preview.Show(kCam);
  ASSERT_NE(shown, nullptr);
  ASSERT_TRUE(shown->ValidFeed());
  EXPECT_NE(dynamic_cast<ThxFeedDirectShowPlayer*>(shown->FeedPlayer()), nullptr);

  FeedOutput live(dmLive);
  ThxFeedResourceData* onAir = live.Show(kCam);
  ASSERT_NE(onAir, nullptr);
  EXPECT_TRUE(onAir->Active());
  ASSERT_TRUE(onAir->ValidFeed());
  EXPECT_FALSE(shown->Active());
  while (ThxThread::CheckSynchronize()) {
  }
  EXPECT_EQ(*preview.FLog, std::vector<std::string>{"flag 0 from 2"});
  // A refresh of the feed list does not give the device back to the
  // preview's player, which the arbitration disconnected.
  GlobalFeedList().RefreshFeedList();
  while (ThxThread::CheckSynchronize()) {
  }
  EXPECT_FALSE(shown->ValidFeed());
  EXPECT_TRUE(onAir->ValidFeed());

  std::shared_ptr<IhxTexture> texture;
  onAir->GetTexture(texture);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->GetWidth(), 640u);
  EXPECT_EQ(texture->GetHeight(), 360u);
  IhxTextureLockPtr lock = texture->LockRect(nullptr, {tlfReadOnly});
  ASSERT_NE(lock, nullptr);
  uint32_t pixel = 0;
  std::memcpy(&pixel, static_cast<const uint8_t*>(lock->GetData()) + 20 * lock->GetPitch() + 40, 4);
  EXPECT_NE(pixel & 0xFFFFFF, 0u);  // the fake's grey, not the black of a missing frame
  lock.reset();
  onAir->StopFeed();
}

}  // namespace
}  // namespace zv::test
