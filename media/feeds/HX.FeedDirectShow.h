// The computer's video capture devices as live inputs: the V4L2 capture
// nodes of the platform's device list, named by VIDIOC_QUERYCAP's card.
//
// A device's id is its device path, the stable /dev/v4l/by-id link, else
// the by-path one; a node with neither is "qvFN:" + its card, found again
// by that name. It is shown as the card + " - (DirectShow)", the name the
// stored feeds carry. Its formats come from the node's capabilities
// (VIDIOC_ENUM_FMT, _FRAMESIZES, _FRAMEINTERVALS), the FourCC as sub-type
// (V4L2's YUYV, YU12 and GREY as YUY2, I420 and Y800);
// a description with a size, interval or step below 1 is skipped.
//
// Nodes are reached through the V4L2 backend (HX.V4L2Device.h). Locks as
// ThxFeedBase.
#pragma once

#include <string>
#include <vector>

#include "HX.FeedBase.h"

namespace zv {

constexpr const char16_t* kFriendlyNamePrefix = u"qvFN:";

class ThxFeedDirectShow : public ThxFeedBase {
 public:
  // The node of a device id; "" when no capture node has that id.
  std::string GetDeviceNode(const std::u16string& DeviceID);
  // Opens the device's node: a descriptor of the V4L2 backend, -1 when the
  // device is absent or does not open.
  int BuildGraph(const std::u16string& DeviceID);
  // The capabilities of an open node; false when it lists no format.
  static bool BuildStreamConfig(int Fd, std::vector<ThxStreamConfigCaps>& StreamConf);

 protected:
  bool DoLoadDevices() override;
  std::unique_ptr<ThxFeedFormats> DoCreateFormatList(const std::u16string& DeviceID,
                                                     int CaptureInputIndex) override;
};

}  // namespace zv
