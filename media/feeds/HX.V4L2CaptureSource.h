// The capture source filter of the V4L2 capture player: a filter of the
// filter framework over an opened V4L2 node (through the V4L2 backend),
// with one output pin "Capture". Run queues mmap buffers and starts the
// stream (STREAMON) and a thread that takes each filled buffer (DQBUF),
// lends it as a sample to the connected input pin and gives it back
// (QBUF); Stop ends the stream (STREAMOFF) and joins the thread.
//
// Guarantees:
// - A buffer of an uncompressed format whose bytesused is below the
//   format's image size is given back unread (counted in Skipped); a
//   compressed one (MJPG, H.264, ...) is taken by its bytesused, unless it
//   is empty.
// - Stop returns after the thread ended: no sample arrives afterwards.
// - The node is closed and the buffers unmapped when the filter goes.
// - EBUSY at STREAMON is reported as such (Run's Busy).
//
// Threads: Run, Stop and the format calls on the owner's thread; samples
// on the filter's capture thread. FStreamLock guards the stream's start
// and stop (outermost of this unit).
#pragma once

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "HX.DirectShow.Filter.Base.h"
#include "HX.V4L2Device.h"

namespace zv {

// The V4L2 pixel format is a compressed one (its frames vary in size).
bool V4L2CompressedFormat(uint32_t PixelFormat);

class ThxV4L2CaptureSource : public ThxBaseFilter {
 public:
  static const TGUID kCLSID;
  // Takes over the open descriptor.
  ThxV4L2CaptureSource(std::shared_ptr<IhxV4L2Backend> V4L2, int Fd);
  ~ThxV4L2CaptureSource() override;

  int Fd() const { return FFd; }
  IhxV4L2Backend& V4L2() { return *FV4L2; }
  const IhxPinPtr& OutputPin() const { return FPin; }
  // The image size a buffer must fill (from the format set); a buffer of a
  // compressed format holds what its bytesused says.
  void SetImageSize(uint32_t Value, bool Compressed) {
    FImageSize = Value;
    FCompressed = Compressed;
  }

  HRESULT Stop() override;
  HRESULT Pause() override { return Stop(); }
  HRESULT Run(int64_t StartTime) override;
  // The last Run failed with EBUSY.
  bool Busy() const { return FBusy; }
  int64_t Skipped() const { return FSkipped.load(); }

 private:
  bool MapBuffers();
  void UnmapBuffers();
  void CaptureLoop();

  std::shared_ptr<IhxV4L2Backend> FV4L2;
  int FFd;
  IhxPinPtr FPin;
  uint32_t FImageSize = 0;
  bool FCompressed = false;
  struct ThxBuffer {
    void* Data = nullptr;
    size_t Length = 0;
  };
  std::vector<ThxBuffer> FBuffers;
  std::mutex FStreamLock;
  std::thread FThread;
  std::atomic<bool> FStop{false};
  bool FBusy = false;
  std::atomic<int64_t> FSkipped{0};
};

}  // namespace zv
