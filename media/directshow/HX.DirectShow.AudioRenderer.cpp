/*
 * Plays the graph's audio samples by passing them between two threads through TRing. StreamReceive
 * writes on the graph's side and waits when the ring is full, while the sound context pulls chunks
 * out through FillBuffer. PinConnected creates the context from the connected wave format, so the
 * other methods check that it exists. Stop and StreamBeginFlush abort the ring to free waiting
 * threads; Pause and StreamEndFlush open it again.
 */
#include "HX.DirectShow.AudioRenderer.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>

namespace zv {

const TGUID CLSID_DSoundRender{0x79376820, 0x07D0, 0x11CF, {0xA2, 0x4D, 0x00, 0x20, 0xAF, 0xD7, 0x97, 0x67}};

// A byte queue in which only the writing side waits: FillBuffer takes what is there and fills up
// with silence. It is shared with the context, which holds it as its input.
class ThxAudioRendererFilter::TRing : public IhxAudioInput {
 public:
  void FillBuffer(void* Data, uint32_t Bytes) override {
    auto* out = static_cast<uint8_t*>(Data);
    size_t taken;
    double gain;
    {
      std::lock_guard guard(FLock);
      taken = std::min<size_t>(Bytes, FBytes.size());
      std::copy_n(FBytes.begin(), taken, out);
      FBytes.erase(FBytes.begin(), FBytes.begin() + ptrdiff_t(taken));
      FPlayed += taken;
      gain = FGain;
    }
    // Wakes both kinds of waiter, Write for room and WaitEmpty for the end.
    FChanged.notify_all();
    std::memset(out + taken, 0, Bytes - taken);
    if (gain != 1.0) {
      ThxAudioContextFormat format;
      format.Channels = 1;
      ApplySoftwareGain(out, Bytes, format, gain);
    }
  }
  void PlayingChanged(bool) override {}

  // False when aborted.
  bool Write(const uint8_t* Data, size_t Bytes) {
    std::unique_lock lock(FLock);
    while (Bytes > 0) {
      FChanged.wait(lock, [&] { return FAbort || FBytes.size() < FCapacity; });
      if (FAbort) return false;
      // May overfill by a quarter of the capacity, so that a few free bytes do not lead to tiny
      // pieces. With 176000 of 176400 bytes held, up to 400 + 44100 = 44500 go in. The wait above
      // ensures that the subtraction cannot wrap.
      const size_t n = std::min(Bytes, FCapacity - FBytes.size() + FCapacity / 4);
      FBytes.insert(FBytes.end(), Data, Data + n);
      Data += n;
      Bytes -= n;
    }
    return true;
  }
  bool WaitEmpty() {
    std::unique_lock lock(FLock);
    FChanged.wait(lock, [&] { return FAbort || FBytes.empty(); });
    // An abort empties the ring too, so the flag tells a cleared ring from one played out.
    return !FAbort;
  }
  void Abort(bool Value) {
    {
      std::lock_guard guard(FLock);
      FAbort = Value;
      if (Value) FBytes.clear();
    }
    FChanged.notify_all();
  }
  void SetCapacity(size_t Bytes) {
    std::lock_guard guard(FLock);
    // The lower limit keeps the capacity above zero, at which Write could never find room.
    FCapacity = std::max<size_t>(Bytes, 4096);
  }
  void SetGain(double Gain) {
    std::lock_guard guard(FLock);
    FGain = Gain;
  }
  uint64_t Played() {
    std::lock_guard guard(FLock);
    return FPlayed;
  }

 private:
  std::mutex FLock;
  std::condition_variable FChanged;
  std::deque<uint8_t> FBytes;
  size_t FCapacity = 176400;
  bool FAbort = false;
  double FGain = 1.0;
  uint64_t FPlayed = 0;
};

ThxAudioRendererFilter::ThxAudioRendererFilter()
    : ThxStreamFilter(u"Default DirectSound Device", CLSID_DSoundRender), FRing(std::make_shared<TRing>()) {
  FIn = AddInputPin(u"Audio Input pin (rendered)");
  ThxAMMediaType type;
  type.majortype = MEDIATYPE_Audio;
  type.subtype = MEDIASUBTYPE_PCM;
  FIn->AddMediaType(type);
}

ThxAudioRendererFilter::~ThxAudioRendererFilter() {
  FRing->Abort(true);
  FContext.reset();
}

uint64_t ThxAudioRendererFilter::BytesPlayed() const { return FRing->Played(); }

void ThxAudioRendererFilter::PinConnected(ThxBasePin& Pin) {
  if (&Pin != FIn.get()) return;
  ThxAMMediaType type;
  ThxWaveFormat wave;
  if (FIn->ConnectionMediaType(type) != S_OK || !ReadWaveFormat(type, wave)) return;
  ThxAudioContextFormat format;
  format.Format = acfPCM;
  format.Frequency = wave.SamplesPerSec;
  format.Channels = wave.Channels;
  format.BitsPerSample = 16;
  // A chunk is 20 ms long, 960 samples at 48000 Hz, but not below 64 samples at very low rates.
  format.Samples = uint16_t(std::max<uint32_t>(wave.SamplesPerSec / 50, 64));
  // One second of 16-bit samples: 44100 Hz with 2 channels gives 176400 bytes.
  FRing->SetCapacity(size_t(wave.SamplesPerSec) * wave.Channels * 2);
  FContext = std::make_unique<ThxAudioContext>();
  FContext->InitFormat(format);
  FContext->SetInput(FRing);
}

HRESULT ThxAudioRendererFilter::StreamReceive(ThxBasePin&, ThxGraphSample& Sample) {
  if (Sample.Data.empty()) return S_OK;
  // Reported before the write, which can block on a full ring for as long as nothing drains it.
  SetPrerolled(true);
  FRing->Write(Sample.Data.data(), Sample.Data.size());
  return S_OK;
}

void ThxAudioRendererFilter::StreamEndOfStream(ThxBasePin&) {
  SetPrerolled(true);
  // Holds the calling thread until the ring is drained. The state is checked after the wait, as it
  // may have changed meanwhile.
  if (FRing->WaitEmpty() && StreamState() == State_Running) NotifyGraph(EC_COMPLETE, S_OK, 0);
}

void ThxAudioRendererFilter::StreamBeginFlush(ThxBasePin& Pin) {
  ThxStreamFilter::StreamBeginFlush(Pin);
  FRing->Abort(true);
}

void ThxAudioRendererFilter::StreamEndFlush(ThxBasePin& Pin) {
  // Opened before the base class ends the flush, since Write gives up at once while the abort
  // stands.
  FRing->Abort(false);
  ThxStreamFilter::StreamEndFlush(Pin);
}

HRESULT ThxAudioRendererFilter::Stop() {
  FRing->Abort(true);
  if (FContext) FContext->Stop();
  return ThxStreamFilter::Stop();
}

HRESULT ThxAudioRendererFilter::Pause() {
  if (FContext) FContext->Pause();
  // Lifts the abort left by Stop. Bytes already in the ring stay, so a paused stream resumes where
  // it was.
  FRing->Abort(false);
  return ThxStreamFilter::Pause();
}

HRESULT ThxAudioRendererFilter::Run(int64_t StartTime) {
  ThxStreamFilter::Run(StartTime);
  if (FContext) FContext->Play();
  return S_OK;
}

HRESULT ThxAudioRendererFilter::put_Volume(int32_t Volume) {
  if (Volume > 0 || Volume < -10000) return E_INVALIDARG;
  FVolume = Volume;
  // A volume of -2000 gives a gain of 0.1. The lowest value is set to exactly 0, where the formula
  // would still give 0.00001.
  FRing->SetGain(Volume <= -10000 ? 0.0 : std::pow(10.0, Volume / 2000.0));
  return S_OK;
}

HRESULT ThxAudioRendererFilter::get_Volume(int32_t& Volume) {
  Volume = FVolume;
  return S_OK;
}

}  // namespace zv
