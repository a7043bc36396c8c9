// The remote image stream: turns the live output into the "current image"
// the remote devices see. It is a paint buffer the live output's renderer
// feeds (192-pixel-high frames) while remote control shows live preview;
// its own thread encodes the newest frame as JPEG at most once every
// 100 ms, sleeping the time left in between, and hands the JPEG to the
// remote delegate, which tells the devices when its hash changed.
//
// Guarantees: encoding runs on the buffer's thread, never on the render
// or main thread; a frame not taken in time is replaced by the next one;
// a frame that cannot be read or encoded is dropped. Frames in BGRA, BGRX,
// RGBA or RGBX are taken; others are dropped.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "HX.PaintBuffer.h"

namespace zv {

class IhxRemoteDelegate;

class ThxRemoteStream final : public ThxPaintBuffer {
 public:
  using ThxTickMs = std::function<uint64_t()>;
  using ThxSleepMs = std::function<void(uint32_t Ms)>;
  using ThxDelegateSource = std::function<std::shared_ptr<IhxRemoteDelegate>()>;
  static constexpr uint32_t kFrameTime = 100;

  // Delegate defaults to the process-wide delegate (read at every frame),
  // TickMs and SleepMs to the monotonic clock and a real sleep.
  explicit ThxRemoteStream(uint32_t ASourceClock = 100, ThxDelegateSource Delegate = nullptr, ThxTickMs TickMs = nullptr,
                           ThxSleepMs SleepMs = nullptr);
  ~ThxRemoteStream() override;

  uint32_t FrameTime() const { return FFRameTime; }
  uint32_t SourceClock() const { return FSourceClock.load(); }
  void SetSourceClock(uint32_t Value) { FSourceClock = Value; }
  // JPEGs handed to the delegate so far.
  uint64_t EncodedFrames() const { return FEncoded.load(); }

 protected:
  bool ProcessFrame() override;

 private:
  const uint32_t FFRameTime = kFrameTime;
  std::atomic<uint32_t> FSourceClock;
  uint64_t FLastTickCount;
  ThxDelegateSource FDelegate;
  ThxTickMs FTickMs;
  ThxSleepMs FSleepMs;
  std::atomic<uint64_t> FEncoded{0};
};

// The factory the live output's renderer is given
// (ThxPresentationsRenderer::RegisterRemoteStreamFactory).
IhxPaintBufferPtr CreateRemoteStream(uint32_t SourceClock);

}  // namespace zv
