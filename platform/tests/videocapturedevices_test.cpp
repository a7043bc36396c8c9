// Video capture node lists: the in-tree list wakes its descriptor on each
// change and lists by node; the system's list reads udev without raising.
#include <gtest/gtest.h>
#include <poll.h>

#include "Platform.VideoCaptureDevicesFake.h"

namespace zv::platform {
namespace {

bool Readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, 0) == 1;
}

TEST(VideoCaptureDevices, FakeListWakesOnEachChangeAndListsByNode) {
  ThxFakeVideoCaptureDeviceList list;
  EXPECT_FALSE(Readable(list.ChangeFd()));
  list.AddDevice({"/dev/video2", "", "/dev/v4l/by-path/pci-0-video-index0"});
  list.AddDevice({"/dev/video0", "/dev/v4l/by-id/usb-Cam-video-index0", ""});
  EXPECT_TRUE(Readable(list.ChangeFd()));
  EXPECT_TRUE(list.TakeChanges());
  EXPECT_FALSE(Readable(list.ChangeFd()));
  const std::vector<ThxVideoCaptureDevice> devices = list.Devices();
  ASSERT_EQ(devices.size(), 2u);
  EXPECT_EQ(devices[0].DeviceNode, "/dev/video0");
  EXPECT_EQ(devices[1].ByPathLink, "/dev/v4l/by-path/pci-0-video-index0");
  list.RemoveDevice("/dev/video0");
  EXPECT_TRUE(list.TakeChanges());
  EXPECT_EQ(list.Devices().size(), 1u);
}

TEST(VideoCaptureDevices, SystemListReadsUdev) {
  std::shared_ptr<IhxVideoCaptureDeviceList> list = CreateUdevVideoCaptureDeviceList();
  for (const ThxVideoCaptureDevice& d : list->Devices()) EXPECT_EQ(d.DeviceNode.rfind("/dev/", 0), 0u);
  EXPECT_FALSE(list->TakeChanges() && list->ChangeFd() < 0);
}

}  // namespace
}  // namespace zv::platform
