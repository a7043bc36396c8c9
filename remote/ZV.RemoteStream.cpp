/*
 * Turns the newest paint buffer frame into a JPEG and gives it to the remote delegate.
 * ProcessFrame sets the pace, takes a frame, has CopyFrame bring its pixels to BGRA in a bitmap,
 * then saves that bitmap to a memory stream whose ownership passes to the delegate. The clock, the
 * sleep and the delegate source are callables, so a caller can replace them.
 */
#include "ZV.RemoteStream.h"

#include <cstring>

#include "HX.Bitmap.h"
#include "HX.Streams.h"
#include "Platform.Ticks.h"
#include "ZV.RemoteDelegate.h"

namespace zv {

namespace {

// Copies a frame into a bitmap (BGRA); false for a format we do not read.
bool CopyFrame(const IhxPaintBufferData& Frame, ThxBitmap& Bitmap) {
  const TPixelFormat format = Frame.GetFormat();
  const bool swap = format == TPixelFormat::RGBA || format == TPixelFormat::RGBX;
  const bool opaque = format == TPixelFormat::BGRX || format == TPixelFormat::RGBX;
  if (!swap && !opaque && format != TPixelFormat::BGRA) return false;
  const uint8_t* src = Frame.GetBuffer();
  const int32_t width = Frame.GetWidth(), height = Frame.GetHeight();
  // Pitch is bytes per row: it may exceed the pixels (padding) or be negative, hence the absolute
  // value. A 100 pixel row needs at least 400.
  if (!src || width <= 0 || height <= 0 || std::abs(Frame.GetPitch()) < width * 4) return false;
  TBitmapData data;
  if (!Bitmap.Map(TMapAccess::Write, data)) return false;
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* s = src + int64_t(y) * Frame.GetPitch();
    uint8_t* d = static_cast<uint8_t*>(data.Data) + int64_t(y) * data.Pitch;
    if (!swap && !opaque) {
      std::memcpy(d, s, size_t(width) * 4);
      continue;
    }
    for (int32_t x = 0; x < width; ++x, s += 4, d += 4) {
      d[0] = swap ? s[2] : s[0];
      d[1] = s[1];
      d[2] = swap ? s[0] : s[2];
      // The fourth byte of an X format carries no alpha, so it becomes fully opaque.
      d[3] = opaque ? 0xFF : s[3];
    }
  }
  Bitmap.Unmap(data);
  return true;
}

}  // namespace

ThxRemoteStream::ThxRemoteStream(uint32_t ASourceClock, ThxDelegateSource Delegate, ThxTickMs TickMs, ThxSleepMs SleepMs)
    : ThxPaintBuffer(kFrameTime),
      FSourceClock(ASourceClock),
      FDelegate(Delegate ? std::move(Delegate) : ThxDelegateSource([] { return std::shared_ptr<IhxRemoteDelegate>(GlobalRemoteDelegate()); })),
      FTickMs(TickMs ? std::move(TickMs) : ThxTickMs([] { return platform::MonotonicMs(); })),
      FSleepMs(SleepMs ? std::move(SleepMs) : ThxSleepMs([](uint32_t Ms) { platform::SleepMs(Ms); })) {
  // Set here because FLastTickCount is declared before FTickMs and is initialised first, when the
  // clock is not yet there to call.
  FLastTickCount = FTickMs();
}

// ProcessFrame uses this class's members, so the thread must end before they are destroyed.
ThxRemoteStream::~ThxRemoteStream() { StopThread(); }

bool ThxRemoteStream::ProcessFrame() {
  // With 30 ms passed it sleeps 70 and takes no frame; a later call does.
  const uint64_t passed = FTickMs() - FLastTickCount;
  if (passed < FFRameTime) {
    FSleepMs(uint32_t(FFRameTime - passed));
    return true;
  }
  const IhxPaintBufferDataPtr frame = TakeFrame();
  if (!frame) return false;
  try {
    PaintBufferLockFrame(frame, true);
    ThxBitmap bitmap(frame->GetWidth(), frame->GetHeight());
    if (CopyFrame(*frame, bitmap)) {
      auto jpeg = std::make_unique<ThxMemoryStream>();
      bitmap.SaveToStream(*jpeg, ".jpg");
      if (std::shared_ptr<IhxRemoteDelegate> delegate = FDelegate()) {
        delegate->TakeCurrentImageStream(std::move(jpeg));
        FEncoded.fetch_add(1);
      }
    }
  } catch (...) {
    // The frame is dropped; the stream goes on with the next.
  }
  // Counted from the end of the work, dropped frames included: 40 ms of encoding puts frames about
  // 140 ms apart.
  FLastTickCount = FTickMs();
  return true;
}

IhxPaintBufferPtr CreateRemoteStream(uint32_t SourceClock) { return std::make_shared<ThxRemoteStream>(SourceClock); }

}  // namespace zv
