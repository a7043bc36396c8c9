// The sound output of the live inputs: a ring of 8 chunks on the same audio
// output as the players' audio context (a PulseAudio stream, or the silent
// output paced by the clock), kept filled by the time-critical thread
// "DSAudio". Each chunk comes from the fill callback of the format when one
// is set, else from the virtual chunk fill (silence here; the sound queue
// plays its buffers there). The volume is the same software gain as the
// context's: round((1 - v / 100) x -4000) hundredths of a decibel.
//
// Guarantees:
// - The thread is created paused; Play starts it only once a format was
//   accepted; Pause and Stop return once it is paused (at most 1000 ms).
// - The destructor ends the thread before the output goes.
// - Every chunk handed to the output is whole.
//
// Threads: Play, Pause, Stop, SetVolume and InitFormat run on the owner's
// thread; the fill (callback or FillChunk) runs on "DSAudio" only.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "HX.AudioContext.h"
#include "HX.Thread.h"

namespace zv {

// Fills Len bytes at Stream with samples.
using TDSAudioCallBackEvent = std::function<void(uint8_t* Stream, uint32_t Len)>;

struct ThxDSAudioFormat {
  // Wave format tag: 1 PCM, 3 IEEE float.
  uint16_t Format = 1;
  uint16_t Channels = 0;
  uint32_t Frequency = 0;
  // Samples per channel in one chunk.
  uint16_t Samples = 0;
  uint16_t BitsPerSample = 16;
  TDSAudioCallBackEvent CallBack;
};

class ThxDirectSound {
 public:
  static constexpr uint32_t kNumBuffer = 8;

  ThxDirectSound();
  virtual ~ThxDirectSound();
  ThxDirectSound(const ThxDirectSound&) = delete;
  ThxDirectSound& operator=(const ThxDirectSound&) = delete;

  // Opens the output (the factory's, else PulseAudio, else the silent one);
  // false when there is none.
  bool OpenDefaultDevice();
  // Sets the ring's format; on success the record's callback fills chunks.
  bool InitFormat(const ThxDSAudioFormat& Format);
  virtual void Play();
  virtual void Stop();
  virtual void Pause();
  void SetVolume(int32_t Value);

  bool GetAbortThread() const;
  uint32_t AudioBytesPerFrame() const { return FAudioBytesPerFrame; }
  bool Playing() const { return FPlaying.load(); }
  int32_t Volume() const { return FVolume.load(); }
  // A real sound device stands behind the output.
  bool IsDevice() const { return FOutput && FOutput->IsDevice(); }

 protected:
  // The default chunk fill: silence.
  virtual void FillChunk(uint8_t* Data, uint32_t Bytes);
  const IhxEventObjPtr& AbortEvent() const { return FAbortEvent; }

 private:
  void AudioLoop();

  std::unique_ptr<IhxAudioOutput> FOutput;
  ThxAudioContextFormat FFormat;
  uint32_t FAudioBytesPerFrame = 0;
  uint32_t FBufferBytes = 0;
  TDSAudioCallBackEvent FCallBack;
  ThxThreadPtr<ThxThreadLoopProc> FDSAudioThread;
  IhxEventObjPtr FAbortEvent;
  std::atomic<bool> FPlaying{false};
  std::atomic<int32_t> FVolume{100};
};

}  // namespace zv
