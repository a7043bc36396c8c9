// Video capture devices over V4L2, with a fake device behind the backend
// and the in-tree udev list: ids and names, capabilities into formats,
// descriptions that must be skipped, and a removed node in the feed list.
#include <gtest/gtest.h>
#include <linux/videodev2.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>

#include "HX.FeedDirectShow.h"
#include "HX.FeedListBase.h"
#include "HX.Thread.h"
#include "HX.V4L2Device.h"
#include "Platform.VideoCaptureDevicesFake.h"

namespace zv {
namespace {

// One format of a fake node: discrete sizes with discrete intervals, or
// one stepwise size range with an interval range.
struct FakeFormat {
  uint32_t FourCC;
  std::vector<std::pair<uint32_t, uint32_t>> Sizes;
  std::vector<v4l2_fract> Intervals;  // discrete; two entries with Stepwise
  bool Stepwise = false;
  v4l2_frmsize_stepwise Range{};
};

struct FakeNode {
  std::string Card;
  bool Capture = true;
  std::vector<FakeFormat> Formats;
};

class FakeV4L2 : public IhxV4L2Backend {
 public:
  std::map<std::string, FakeNode> Nodes;

  int Open(const std::string& Path) override {
    std::lock_guard guard(FLock);
    if (!Nodes.count(Path)) {
      errno = ENOENT;
      return -1;
    }
    FOpen[++FNext] = Path;
    return FNext;
  }
  void Close(int Fd) override {
    std::lock_guard guard(FLock);
    FOpen.erase(Fd);
  }
  void* Mmap(size_t, int, long) override { return nullptr; }
  int Munmap(void*, size_t) override { return -1; }
  int Ioctl(int Fd, unsigned long Request, void* Arg) override {
    std::lock_guard guard(FLock);
    if (!FOpen.count(Fd)) return Fail(EBADF);
    const FakeNode& node = Nodes.at(FOpen[Fd]);
    switch (Request) {
      case VIDIOC_QUERYCAP: {
        auto* cap = static_cast<v4l2_capability*>(Arg);
        *cap = {};
        std::strncpy(reinterpret_cast<char*>(cap->card), node.Card.c_str(), sizeof cap->card - 1);
        cap->capabilities = V4L2_CAP_DEVICE_CAPS | V4L2_CAP_VIDEO_CAPTURE;
        cap->device_caps = node.Capture ? V4L2_CAP_VIDEO_CAPTURE : V4L2_CAP_VIDEO_OUTPUT;
        return 0;
      }
      case VIDIOC_ENUM_FMT: {
        auto* f = static_cast<v4l2_fmtdesc*>(Arg);
        if (f->index >= node.Formats.size()) return Fail(EINVAL);
        f->pixelformat = node.Formats[f->index].FourCC;
        return 0;
      }
      case VIDIOC_ENUM_FRAMESIZES: {
        auto* s = static_cast<v4l2_frmsizeenum*>(Arg);
        const FakeFormat* f = Find(node, s->pixel_format);
        if (!f) return Fail(EINVAL);
        if (f->Stepwise) {
          if (s->index > 0) return Fail(EINVAL);
          s->type = V4L2_FRMSIZE_TYPE_STEPWISE;
          s->stepwise = f->Range;
          return 0;
        }
        if (s->index >= f->Sizes.size()) return Fail(EINVAL);
        s->type = V4L2_FRMSIZE_TYPE_DISCRETE;
        s->discrete = {f->Sizes[s->index].first, f->Sizes[s->index].second};
        return 0;
      }
      case VIDIOC_ENUM_FRAMEINTERVALS: {
        auto* i = static_cast<v4l2_frmivalenum*>(Arg);
        const FakeFormat* f = Find(node, i->pixel_format);
        if (!f) return Fail(EINVAL);
        if (f->Stepwise) {
          if (i->index > 0) return Fail(EINVAL);
          i->type = V4L2_FRMIVAL_TYPE_STEPWISE;
          i->stepwise = {f->Intervals[0], f->Intervals[1], {1, 1}};
          return 0;
        }
        if (i->index >= f->Intervals.size()) return Fail(EINVAL);
        i->type = V4L2_FRMIVAL_TYPE_DISCRETE;
        i->discrete = f->Intervals[i->index];
        return 0;
      }
      default:
        return Fail(ENOTTY);
    }
  }

 private:
  static int Fail(int Error) {
    errno = Error;
    return -1;
  }
  static const FakeFormat* Find(const FakeNode& Node, uint32_t FourCC) {
    for (const FakeFormat& f : Node.Formats)
      if (f.FourCC == FourCC) return &f;
    return nullptr;
  }
  std::mutex FLock;
  std::map<int, std::string> FOpen;
  int FNext = 2;
};

class FeedDirectShow : public ::testing::Test {
 protected:
  FeedDirectShow() {
    FV4L2->Nodes["/dev/video0"] = {
        "USB Cam",
        true,
        {{V4L2_PIX_FMT_YUYV, {{640, 480}, {1280, 720}, {0, 480}}, {{1, 30}, {1, 25}, {0, 1}}},
         {V4L2_PIX_FMT_UYVY, {}, {{1, 30}, {1, 25}}, true, {640, 1920, 8, 480, 1080, 8}}}};
    FV4L2->Nodes["/dev/video1"] = {"Grabber", true, {}};
    FV4L2->Nodes["/dev/video2"] = {"Encoder out", false, {}};
    FV4L2->Nodes["/dev/video3"] = {
        "Broken", true, {{V4L2_PIX_FMT_UYVY, {}, {{1, 30}, {1, 25}}, true, {640, 1920, 0, 480, 1080, 8}}}};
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
