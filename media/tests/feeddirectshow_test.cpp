// Video capture devices over V4L2, with a fake device behind the backend
// and the in-tree udev list: ids and names, capabilities into formats,
// descriptions that must be skipped, and a removed node in the feed list.
#include <gtest/gtest.h>
#include <linux/videodev2.h>
#include <poll.h>

#include "HX.FeedDirectShow.h"
#include "HX.FeedListBase.h"
#include "HX.Thread.h"
#include "HX.V4L2Device.h"
#include "Platform.VideoCaptureDevicesFake.h"
#include "fake_v4l2.h"

namespace zv {
namespace {

using test::FakeNode;
using test::FakeV4L2;

class FeedDirectShow : public ::testing::Test {
 protected:
  FeedDirectShow() {
    FV4L2->SetNode(
        "/dev/video0",
        FakeNode{"USB Cam",
                 true,
                 {{V4L2_PIX_FMT_YUYV, {{640, 480}, {1280, 720}, {0, 480}}, {{1, 30}, {1, 25}, {0, 1}}},
                  {V4L2_PIX_FMT_UYVY, {}, {{1, 30}, {1, 25}}, true, {640, 1920, 8, 480, 1080, 8}}}});
    FV4L2->SetNode("/dev/video1", FakeNode{"Grabber", true, {}});
    FV4L2->SetNode("/dev/video2", FakeNode{"Encoder out", false, {}});
    FV4L2->SetNode(
        "/dev/video3",
        FakeNode{"Broken",
                 true,
                 {{V4L2_PIX_FMT_UYVY, {}, {{1, 30}, {1, 25}}, true, {640, 1920, 0, 480, 1080, 8}}}});
    SetV4L2Backend(FV4L2);
    FDevices->AddDevice(
        {"/dev/video0", "/dev/v4l/by-id/usb-Cam-video-index0", "/dev/v4l/by-path/pci-1-video-index0"});
    FDevices->AddDevice({"/dev/video1", "", "/dev/v4l/by-path/pci-2-video-index0"});
    FDevices->AddDevice({"/dev/video2", "", ""});
    FDevices->AddDevice({"/dev/video3", "", ""});
    FDevices->TakeChanges();
    platform::RegisterVideoCaptureDeviceList(FDevices);
  }
  ~FeedDirectShow() override {
    platform::RegisterVideoCaptureDeviceList(nullptr);
    SetV4L2Backend(nullptr);
  }
  std::shared_ptr<FakeV4L2> FV4L2 = std::make_shared<FakeV4L2>();
  std::shared_ptr<platform::ThxFakeVideoCaptureDeviceList> FDevices =
      std::make_shared<platform::ThxFakeVideoCaptureDeviceList>();
};

TEST_F(FeedDirectShow, CaptureNodesAreListedByPathOrCard) {
  ThxFeedDirectShow feeds;
  ASSERT_TRUE(feeds.LoadDevices());
  std::unique_ptr<ThxFeedDeviceList> list = feeds.CreateDeviceList();
  ASSERT_EQ(list->Count(), 3u);  // the output node is not a capture device
  EXPECT_EQ((*list)[0].DeviceID, u"/dev/v4l/by-id/usb-Cam-video-index0");
  EXPECT_EQ((*list)[0].DisplayName, u"USB Cam - (DirectShow)");
  EXPECT_EQ((*list)[1].DeviceID, u"/dev/v4l/by-path/pci-2-video-index0");
  EXPECT_EQ((*list)[2].DeviceID, u"qvFN:Broken");
  EXPECT_EQ(feeds.GetDeviceNode(u"qvFN:Broken"), "/dev/video3");
  EXPECT_EQ(feeds.GetDeviceNode(u"qvFN:Nothing"), "");
}

TEST_F(FeedDirectShow, CapabilitiesBecomeFormats) {
  ThxFeedDirectShow feeds;
  feeds.LoadDevices();
  std::unique_ptr<ThxFeedFormats> formats =
      feeds.CreateFormatList(u"/dev/v4l/by-id/usb-Cam-video-index0", -1);
  ASSERT_NE(formats, nullptr);
  const TGUID yuy2 = FourCCSubType(MakeFourCC('Y', 'U', 'Y', '2')),
              uyvy = FourCCSubType(MakeFourCC('U', 'Y', 'V', 'Y'));
  // Discrete: each size at each interval; the zero size and interval are skipped.
  EXPECT_GE(formats->IndexOfFormat(640, 480, yuy2, ThxFeedFieldDominance::Unknown, 333333), 0);
  EXPECT_GE(formats->IndexOfFormat(1280, 720, yuy2, ThxFeedFieldDominance::Unknown, 400000), 0);
  // Stepwise: the known sizes on the steps within the interval range.
  EXPECT_GE(formats->IndexOfFormat(720, 576, uyvy, ThxFeedFieldDominance::Unknown, 333667), 0);
  EXPECT_EQ(formats->IndexOfFormat(720, 576, uyvy, ThxFeedFieldDominance::Unknown, 166833), -1);
  EXPECT_EQ(formats->IndexOfFormat(1280, 720, uyvy, ThxFeedFieldDominance::Unknown, 333333), -1);
  size_t yuy2Count = 0;
  for (size_t i = 0; i < formats->Count(); ++i) yuy2Count += (*formats)[i].SubType == yuy2;
  EXPECT_EQ(yuy2Count, 4u);
  // A zero step lists nothing; a device without formats has an empty list.
  EXPECT_EQ(feeds.CreateFormatList(u"qvFN:Broken", -1)->Count(), 0u);
  EXPECT_EQ(feeds.CreateFormatList(u"/dev/v4l/by-path/pci-2-video-index0", -1)->Count(), 0u);
}

TEST_F(FeedDirectShow, ARemovedNodeLeavesTheFeedList) {
  auto devices = std::make_shared<ThxFeedDirectShow>();
  ThxFeedListBase list({devices});
  int changes = 0;
  IhxMsgHandlePtr handle = ThxMsgHandler::CreateMsgHandle([&](const IhxMsgHandleMsgPtr& Msg) {
    if (Msg->GetMsg() == kMsgFeedListChanged) ++changes;
  });
  list.AddNotifyHandle(handle);
  EXPECT_GE(list.IndexOfDeviceID(u"qvFN:Broken"), 0);
  FDevices->RemoveDevice("/dev/video3");
  // The main loop's wait: the descriptor is readable once the node went.
  pollfd fd{list.DeviceChangeFd(), POLLIN, 0};
  ASSERT_GE(fd.fd, 0);
  EXPECT_EQ(poll(&fd, 1, 0), 1);
  ASSERT_TRUE(list.TakeDeviceChanges());
  while (ThxThread::CheckSynchronize()) {
  }
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(list.IndexOfDeviceID(u"qvFN:Broken"), -1);
  EXPECT_FALSE(list.TakeDeviceChanges());
  ThxMsgHandler::RemoveHandle(handle);
}

}  // namespace
}  // namespace zv
