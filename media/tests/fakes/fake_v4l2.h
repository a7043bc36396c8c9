// A stand-in for V4L2 capture nodes, for the tests: a V4L2 backend whose
// nodes answer VIDIOC_QUERYCAP, _ENUM_FMT, _ENUM_FRAMESIZES and
// _ENUM_FRAMEINTERVALS from a description (FakeNode). A device may also
// name its inputs, its analog standards (a V4L2 standard set), be busy
// (another program holds it: S_FMT and STREAMON answer EBUSY) and stream
// (an endless capture paced at the set interval).
//
// Capture: S_FMT/G_FMT, S_PARM, the inputs and standards, REQBUFS,
// QUERYBUF, QBUF/DQBUF on buffers of Mmap, STREAMON/STREAMOFF, and Poll.
// A test hands frames in with PushFrame (bytesused below the image size
// makes a short buffer); Poll ends early when the stream stops. An MJPG
// node's full frames are real JPEG pictures, each of another size and all
// far below the image size, as a webcam's are.
// Thread-safe.
#pragma once

#include <linux/videodev2.h>

#include <chrono>

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "HX.V4L2Device.h"
#include "Platform.VideoCaptureDevicesFake.h"

namespace zv::test {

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
  std::vector<std::string> Inputs;
  uint64_t Standards = 0;
  bool Busy = false;
  bool Stream = false;
};

class FakeV4L2 : public IhxV4L2Backend {
 public:
  // A node already present is replaced.
  void SetNode(const std::string& Path, FakeNode Node);
  void RemoveNode(const std::string& Path);

  int Open(const std::string& Path) override;
  void Close(int Fd) override;
  void* Mmap(size_t Length, int Fd, long Offset) override;
  int Munmap(void*, size_t) override { return 0; }
  int Ioctl(int Fd, unsigned long Request, void* Arg) override;
  int Poll(int Fd, int TimeoutMs) override;

  // A frame for the node's next DQBUF; BytesUsed -1 fills the image.
  void PushFrame(const std::string& Path, int64_t BytesUsed = -1);
  // Buffers handed out by DQBUF so far.
  int64_t Delivered(const std::string& Path);
  bool Streaming(const std::string& Path);

 private:
  struct Capture {
    v4l2_pix_format Format{};
    v4l2_fract Interval{1, 30};
    uint32_t Input = 0;
    uint64_t Standard = 0;
    std::vector<std::vector<uint8_t>> Buffers;
    std::deque<uint32_t> Queued;
    std::deque<int64_t> Pending;
    bool Streaming = false;
    int64_t Delivered = 0, Sequence = 0;
    std::chrono::steady_clock::time_point NextFrame;
  };
  int CaptureIoctl(FakeNode& Node, Capture& C, unsigned long Request, void* Arg);
  bool Ready(const FakeNode& Node, Capture& C);

  std::mutex FLock;
  std::condition_variable FWake;
  std::map<std::string, FakeNode> FNodes;
  std::map<std::string, Capture> FCaptures;
  std::map<int, std::string> FOpen;
  int FNext = 2;
};

// Whether this computer's own capture-node list (udev's) holds a node:
// the probe tests that expect none skip then. False when udev cannot be
// read.
bool CaptureNodesHere();

}  // namespace zv::test
