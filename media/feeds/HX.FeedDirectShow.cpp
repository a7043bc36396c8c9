// Video capture devices over V4L2: the device list and the capabilities.
#include "HX.FeedDirectShow.h"

#include <linux/videodev2.h>

#include <cstring>
#include <stdexcept>

#include "HX.V4L2Device.h"
#include "Platform.VideoCaptureDevices.h"

namespace zv {
namespace {

constexpr int64_t k100nsPerSecond = 10000000;

// The card of an open capture node; false when it is not one.
bool QueryCard(IhxV4L2Backend& V4L2, int Fd, std::string& Card) {
  v4l2_capability cap{};
  if (V4L2.Ioctl(Fd, VIDIOC_QUERYCAP, &cap) < 0) return false;
  const uint32_t caps = (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
  if (!(caps & V4L2_CAP_VIDEO_CAPTURE)) return false;
  Card.assign(reinterpret_cast<const char*>(cap.card),
              strnlen(reinterpret_cast<const char*>(cap.card), sizeof cap.card));
  return true;
}

struct ThxNode {
  std::string Node;
  std::u16string ID, Card;
};

// The capture nodes with their ids and cards; empty when the list cannot
// be read.
std::vector<ThxNode> CaptureNodes() {
  std::vector<ThxNode> nodes;
  std::vector<platform::ThxVideoCaptureDevice> devices;
  try {
    devices = platform::GetVideoCaptureDeviceList()->Devices();
  } catch (const std::runtime_error&) {
    return nodes;
  }
  std::shared_ptr<IhxV4L2Backend> v4l2 = V4L2Backend();
  for (const platform::ThxVideoCaptureDevice& d : devices) {
    const int fd = v4l2->Open(d.DeviceNode);
    if (fd < 0) continue;
    std::string card;
    const bool capture = QueryCard(*v4l2, fd, card);
    v4l2->Close(fd);
    if (!capture || card.empty()) continue;
    const std::string path = !d.ByIdLink.empty() ? d.ByIdLink : d.ByPathLink;
    const std::u16string name = Utf8ToUtf16(card);
    nodes.push_back({d.DeviceNode, path.empty() ? kFriendlyNamePrefix + name : Utf8ToUtf16(path), name});
  }
  return nodes;
}

// V4L2 names three common layouts by other codes than the sub-type
// tables: its YUYV is YUY2, YU12 is I420 and GREY is Y800.
uint32_t SubTypeCode(uint32_t PixelFormat) {
  switch (PixelFormat) {
    case V4L2_PIX_FMT_YUYV:
      return MakeFourCC('Y', 'U', 'Y', '2');
    case V4L2_PIX_FMT_YUV420:
      return MakeFourCC('I', '4', '2', '0');
    case V4L2_PIX_FMT_GREY:
      return MakeFourCC('Y', '8', '0', '0');
    default:
      return PixelFormat;
  }
}

int64_t IntervalOf(const v4l2_fract& F) {
  if (F.numerator == 0 || F.denominator == 0) return 0;
  return (int64_t(F.numerator) * k100nsPerSecond + F.denominator / 2) / F.denominator;
}

// The intervals of one size into the record; false when it has none.
bool AddIntervals(IhxV4L2Backend& V4L2, int Fd, uint32_t PixelFormat, uint32_t W, uint32_t H,
                  ThxStreamConfigCaps Caps, std::vector<ThxStreamConfigCaps>& Out) {
  v4l2_frmivalenum ival{};
  ival.pixel_format = PixelFormat;
  ival.width = W;
  ival.height = H;
  bool any = false;
  for (ival.index = 0; V4L2.Ioctl(Fd, VIDIOC_ENUM_FRAMEINTERVALS, &ival) >= 0; ++ival.index) {
    if (ival.type == V4L2_FRMIVAL_TYPE_DISCRETE) {
      const int64_t t = IntervalOf(ival.discrete);
      if (t < 1) continue;
      Caps.MinFrameInterval = Caps.MaxFrameInterval = Caps.AvgTimePerFrame = t;
      Out.push_back(Caps);
      any = true;
    } else {
      const int64_t lo = IntervalOf(ival.stepwise.min), hi = IntervalOf(ival.stepwise.max);
      if (lo >= 1 && hi >= lo) {
        Caps.MinFrameInterval = Caps.AvgTimePerFrame = lo;
        Caps.MaxFrameInterval = hi;
        Out.push_back(Caps);
        any = true;
      }
      break;  // one description covers the range
    }
  }
  return any;
}

}  // namespace

bool ThxFeedDirectShow::DoLoadDevices() {
  for (const ThxNode& n : CaptureNodes()) AddDevice(n.Card + u" - (DirectShow)", n.ID);
  return true;
}

std::string ThxFeedDirectShow::GetDeviceNode(const std::u16string& DeviceID) {
  for (const ThxNode& n : CaptureNodes())
    if (n.ID == DeviceID) return n.Node;
  return {};
}

int ThxFeedDirectShow::BuildGraph(const std::u16string& DeviceID) {
  const std::string node = GetDeviceNode(DeviceID);
  return node.empty() ? -1 : V4L2Backend()->Open(node);
}

bool ThxFeedDirectShow::BuildStreamConfig(int Fd, std::vector<ThxStreamConfigCaps>& StreamConf) {
  std::shared_ptr<IhxV4L2Backend> v4l2 = V4L2Backend();
  StreamConf.clear();
  v4l2_fmtdesc fmt{};
  fmt.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  for (fmt.index = 0; v4l2->Ioctl(Fd, VIDIOC_ENUM_FMT, &fmt) >= 0; ++fmt.index) {
    ThxStreamConfigCaps caps;
    caps.SubType = FourCCSubType(SubTypeCode(fmt.pixelformat));
    v4l2_frmsizeenum size{};
    size.pixel_format = fmt.pixelformat;
    for (size.index = 0; v4l2->Ioctl(Fd, VIDIOC_ENUM_FRAMESIZES, &size) >= 0; ++size.index) {
      if (size.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
        const auto w = int32_t(size.discrete.width), h = int32_t(size.discrete.height);
        if (w < 1 || h < 1) continue;
        caps.MinOutputWidth = caps.MaxOutputWidth = caps.Width = w;
        caps.MinOutputHeight = caps.MaxOutputHeight = caps.Height = h;
        caps.OutputGranularityX = caps.OutputGranularityY = 0;
        AddIntervals(*v4l2, Fd, fmt.pixelformat, uint32_t(w), uint32_t(h), caps, StreamConf);
      } else {
        const v4l2_frmsize_stepwise& s = size.stepwise;
        // A continuous range has steps of 1; a zero step would never advance.
        const bool continuous = size.type == V4L2_FRMSIZE_TYPE_CONTINUOUS;
        const auto stepX = int32_t(continuous ? 1 : s.step_width),
                   stepY = int32_t(continuous ? 1 : s.step_height);
        if (int32_t(s.min_width) < 1 || int32_t(s.min_height) < 1 || s.max_width < s.min_width ||
            s.max_height < s.min_height || stepX < 1 || stepY < 1)
          break;
        caps.MinOutputWidth = caps.Width = int32_t(s.min_width);
        caps.MinOutputHeight = caps.Height = int32_t(s.min_height);
        caps.MaxOutputWidth = int32_t(s.max_width);
        caps.MaxOutputHeight = int32_t(s.max_height);
        caps.OutputGranularityX = stepX;
        caps.OutputGranularityY = stepY;
        AddIntervals(*v4l2, Fd, fmt.pixelformat, s.max_width, s.max_height, caps, StreamConf);
        break;  // one description covers the range
      }
    }
  }
  return !StreamConf.empty();
}

std::unique_ptr<ThxFeedFormats> ThxFeedDirectShow::DoCreateFormatList(const std::u16string& DeviceID, int) {
  const int fd = BuildGraph(DeviceID);
  if (fd < 0) return nullptr;
  std::vector<ThxStreamConfigCaps> conf;
  const bool found = BuildStreamConfig(fd, conf);
  V4L2Backend()->Close(fd);
  if (!found) return nullptr;
  auto formats = std::make_unique<ThxFeedFormats>();
  for (size_t i = 0; i < conf.size(); ++i) formats->AddFormat(conf[i], int32_t(i));
  return formats;
}

}  // namespace zv
