// The graph's audio renderer "Default DirectSound Device": 16-bit PCM into
// a sound-out context (ThxAudioContext over the output the audio layer
// makes), through a ring of about one second that the context's thread
// drains while the graph runs. Its volume is DirectShow's, hundredths of a
// decibel (-10000 silent .. 0 full), applied as a gain of 10^(v / 2000).
//
// Guarantees:
// - A sample waits for room in the ring; Stop and a flush end that wait.
// - The end of the stream is reported (EC_COMPLETE) once the ring has been
//   handed to the output whole, and only while running.
//
// Locks: the ring's lock is innermost; the context's input lock is taken
// by its thread around FillBuffer, which takes the ring's lock.
#pragma once

#include <atomic>
#include <memory>

#include "HX.AudioContext.h"
#include "HX.DirectShow.Stream.h"

namespace zv {

extern const TGUID CLSID_DSoundRender;

class ThxAudioRendererFilter : public ThxStreamFilter, public IhxBasicAudio {
 public:
  ThxAudioRendererFilter();
  ~ThxAudioRendererFilter() override;

  bool IsRenderer() const override { return true; }
  void PinConnected(ThxBasePin& Pin) override;
  HRESULT StreamReceive(ThxBasePin& Pin, ThxGraphSample& Sample) override;
  void StreamEndOfStream(ThxBasePin& Pin) override;
  void StreamBeginFlush(ThxBasePin& Pin) override;
  void StreamEndFlush(ThxBasePin& Pin) override;
  HRESULT Stop() override;
  HRESULT Pause() override;
  HRESULT Run(int64_t StartTime) override;

  HRESULT put_Volume(int32_t Volume) override;
  HRESULT get_Volume(int32_t& Volume) override;

  // Bytes handed to the output so far.
  uint64_t BytesPlayed() const;

 private:
  class TRing;
  IhxPinPtr FIn;
  std::shared_ptr<TRing> FRing;
  std::unique_ptr<ThxAudioContext> FContext;
  std::atomic<int32_t> FVolume{0};
};

}  // namespace zv
