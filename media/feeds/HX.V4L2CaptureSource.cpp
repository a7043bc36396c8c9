// The V4L2 capture source: mmap buffers, the DQBUF/QBUF thread, samples.
#include "HX.V4L2CaptureSource.h"

#include <linux/videodev2.h>

#include <cerrno>

namespace zv {
namespace {

// Streams pictures from a V4L2 node to the connected pin through memory-mapped buffers. Run maps
// and queues the buffers, starts the stream and then the capture thread; each buffer goes from the
// driver to the thread, is lent to the peer and is queued again. Stop ends the stream and joins
// the thread but keeps the mappings for the next Run, and the destructor releases them.
// FStreamLock orders starting, stopping and unmapping, while the capture thread runs without it.
constexpr uint32_t kBufferCount = 4;
// The longest single wait, after which the loop looks at FStop again.
constexpr int kPollMs = 250;

// Borrows the mapped memory without copying. It lives on the capture thread's stack for one
// Receive call, so a receiver must copy what it wants to keep.
class ThxV4L2Sample : public IhxMediaSample {
 public:
  ThxV4L2Sample(uint8_t* Data, int32_t Length, int64_t Time) : FData(Data), FLength(Length), FTime(Time) {}
  HRESULT GetPointer(uint8_t** Buffer) override {
    if (!Buffer) return E_POINTER;
    *Buffer = FData;
    return S_OK;
  }
  int32_t GetActualDataLength() override { return FLength; }
  HRESULT GetTime(int64_t* Start, int64_t* End) override {
    if (Start) *Start = FTime;
    if (End) *End = FTime;
    return S_OK;
  }

 private:
  uint8_t* FData;
  int32_t FLength;
  int64_t FTime;
};

}  // namespace

// A format not listed counts as uncompressed.
bool V4L2CompressedFormat(uint32_t PixelFormat) {
  switch (PixelFormat) {
    case V4L2_PIX_FMT_MJPEG:
    case V4L2_PIX_FMT_JPEG:
    case V4L2_PIX_FMT_H264:
    case V4L2_PIX_FMT_H264_NO_SC:
    case V4L2_PIX_FMT_HEVC:
    case V4L2_PIX_FMT_MPEG:
    case V4L2_PIX_FMT_MPEG1:
    case V4L2_PIX_FMT_MPEG2:
    case V4L2_PIX_FMT_MPEG4:
    case V4L2_PIX_FMT_VP8:
    case V4L2_PIX_FMT_VP9:
    case V4L2_PIX_FMT_DV:
      return true;
    default:
      return false;
  }
}

// {5A1E7C2B-3F0D-4B9E-9C61-2D8E4F7A1B30}: only so that it differs from the sink's.
const TGUID ThxV4L2CaptureSource::kCLSID = {0x5A1E7C2B, 0x3F0D, 0x4B9E, {0x9C, 0x61, 0x2D, 0x8E, 0x4F, 0x7A, 0x1B, 0x30}};

ThxV4L2CaptureSource::ThxV4L2CaptureSource(std::shared_ptr<IhxV4L2Backend> V4L2, int Fd)
    : ThxBaseFilter(u"Video Capture", kCLSID), FV4L2(std::move(V4L2)), FFd(Fd) {
  FPin = AddPin(u"Capture", PINDIR_OUTPUT, nullptr);
  ThxAMMediaType any;  // the sink decides the type
  FPin->AddMediaType(any);
}

ThxV4L2CaptureSource::~ThxV4L2CaptureSource() {
  // Stop takes FStreamLock itself, so it must come before the guard below. The descriptor is
  // closed last because releasing the buffers still needs it.
  Stop();
  {
    std::lock_guard guard(FStreamLock);
    UnmapBuffers();
  }
  if (FFd >= 0) FV4L2->Close(FFd);
}

bool ThxV4L2CaptureSource::MapBuffers() {
  if (!FBuffers.empty()) return true;
  v4l2_requestbuffers request{};
  request.count = kBufferCount;
  request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  request.memory = V4L2_MEMORY_MMAP;
  if (FV4L2->Ioctl(FFd, VIDIOC_REQBUFS, &request) < 0) return false;
  // The driver may change count, so the loop follows the number granted, not the one asked for.
  for (uint32_t i = 0; i < request.count; ++i) {
    v4l2_buffer b{};
    b.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    b.memory = V4L2_MEMORY_MMAP;
    b.index = i;
    // A failure here keeps the buffers mapped so far; MapBuffers fails only when there are none.
    if (FV4L2->Ioctl(FFd, VIDIOC_QUERYBUF, &b) < 0) break;
    void* data = FV4L2->Mmap(b.length, FFd, long(b.m.offset));
    if (!data) break;
    FBuffers.push_back({data, b.length});
  }
  if (FBuffers.empty()) return false;
  return true;
}

void ThxV4L2CaptureSource::UnmapBuffers() {
  for (const ThxBuffer& b : FBuffers) FV4L2->Munmap(b.Data, b.Length);
  FBuffers.clear();
  if (FFd < 0) return;
  v4l2_requestbuffers request{};
  request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  request.memory = V4L2_MEMORY_MMAP;
  // A count of zero frees the driver's buffers; it comes after unmapping because a driver may
  // refuse while they are mapped.
  FV4L2->Ioctl(FFd, VIDIOC_REQBUFS, &request);
}

HRESULT ThxV4L2CaptureSource::Run(int64_t StartTime) {
  std::lock_guard guard(FStreamLock);
  FBusy = false;
  if (FThread.joinable()) return S_OK;
  if (!MapBuffers()) return E_FAIL;
  // STREAMOFF empties the driver's queue, so every buffer is queued anew at each start.
  for (uint32_t i = 0; i < FBuffers.size(); ++i) {
    v4l2_buffer b{};
    b.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    b.memory = V4L2_MEMORY_MMAP;
    b.index = i;
    FV4L2->Ioctl(FFd, VIDIOC_QBUF, &b);
  }
  int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  if (FV4L2->Ioctl(FFd, VIDIOC_STREAMON, &type) < 0) {
    // errno is read straight after the failed call, before another can change it.
    FBusy = errno == EBUSY;
    return E_FAIL;
  }
  ThxBaseFilter::Run(StartTime);
  FStop = false;
  FThread = std::thread([this] { CaptureLoop(); });
  return S_OK;
}

// Must not be called from Receive on the capture thread, which would then join itself.
HRESULT ThxV4L2CaptureSource::Stop() {
  std::lock_guard guard(FStreamLock);
  ThxBaseFilter::Stop();
  if (!FThread.joinable()) return S_OK;
  FStop = true;
  // Ending the stream ends the thread's wait.
  int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  FV4L2->Ioctl(FFd, VIDIOC_STREAMOFF, &type);
  FThread.join();
  return S_OK;
}

void ThxV4L2CaptureSource::CaptureLoop() {
  while (!FStop) {
    const int ready = FV4L2->Poll(FFd, kPollMs);
    if (ready < 0) return;  // stream stopped or device gone
    if (ready == 0) continue;
    v4l2_buffer b{};
    b.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    b.memory = V4L2_MEMORY_MMAP;
    if (FV4L2->Ioctl(FFd, VIDIOC_DQBUF, &b) < 0) {
      if (errno == EAGAIN) continue;
      return;
    }
    // The driver may own more buffers than were mapped; an index beyond them has no memory here.
    if (b.index < FBuffers.size()) {
      // With an image size of 614400, an uncompressed buffer of 614000 bytes is skipped; a
      // compressed one of that size passes.
      const bool complete = FCompressed ? b.bytesused > 0 : b.bytesused >= FImageSize;
      if (!complete || b.bytesused > FBuffers[b.index].Length) {
        ++FSkipped;
      } else {
        // Seconds and microseconds become 100 ns units: 1 s and 500000 us give 15000000.
        const int64_t time = (int64_t(b.timestamp.tv_sec) * 1000000 + b.timestamp.tv_usec) * 10;
        ThxV4L2Sample sample(static_cast<uint8_t*>(FBuffers[b.index].Data), int32_t(b.bytesused), time);
        IhxPinPtr peer;
        if (FPin->ConnectedTo(peer) == S_OK && peer) peer->Receive(&sample);
      }
    }
    // Skipped buffers go back too; otherwise the driver would run out of buffers to fill.
    FV4L2->Ioctl(FFd, VIDIOC_QBUF, &b);
  }
}

}  // namespace zv
