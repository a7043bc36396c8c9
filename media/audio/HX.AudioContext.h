// The sound output of the players: an audio context owns one output (a
// PulseAudio playback stream, or a silent output paced by the clock when no
// sound server answers) and the thread "DS8Audio" that keeps the output's
// ring of chunks filled from an input (IhxAudioInput). Without an input the
// thread writes silence. The output's volume is a software gain on the
// samples: round((1 - v / 100) x -4000) hundredths of a decibel, 10^(att /
// 2000) as a factor, silence at 0.
//
// Guarantees:
// - Every chunk handed to the output is whole: what the input leaves unfilled
//   is silence, never a short write.
// - Without a sound server the context still pulls chunks at the real rate
//   (the silent output), so a renderer that waits for its chunks to be taken
//   reaches its end; Valid then says false (no device), HasOutput true.
// - Play, Pause and Stop return once the thread is paused or running (the
//   pause waits at most 1000 ms, and runs none of the main thread's
//   queue); the destructor ends the thread before the output goes.
//
// Timing: each output tells when the first sample of the chunk it locked
// last will be heard (ChunkHeardAt, on the steady clock of AudioNowUs), so
// that an input can put its sound at the right time: the chunks queued in
// the output and the device's own delay are the output's latency. Discard
// drops what an output still holds unheard (the chunk being filled is then
// heard next, at once).
//
// Threads: the public operations run on the owner's threads; FillBuffer and
// the output's LockNextChunk/UnlockChunk run on "DS8Audio" only. The output
// is told to give up a blocking wait (Interrupt) before the thread is waited
// for, so a pause never waits for the sound server.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "HX.Sync.h"
#include "HX.Thread.h"

namespace zv {

enum ThxAudioContextType { actDefault, actDS8, actSDL2 };
enum ThxAudioContextFormatType { acfPCM, acfFloat };

struct ThxAudioContextFormat {
  ThxAudioContextFormatType Format = acfPCM;
  uint32_t Frequency = 0;
  uint16_t Channels = 0;
  // Samples per channel in one chunk.
  uint16_t Samples = 0;
  uint16_t BitsPerSample = 16;
  // Bytes of one chunk.
  uint32_t ChunkBytes() const { return uint32_t(BitsPerSample / 8) * Channels * Samples; }
};

// The steady clock (microseconds) the outputs tell their times in.
int64_t AudioNowUs();

// Attenuation of a volume 0..100 in hundredths of a decibel (-10000 at 0).
int32_t VolumeAttenuation(int32_t Volume);
// The software gain of a volume: 10^(attenuation / 2000), 0 at volume 0.
double VolumeGain(int32_t Volume);
// Multiplies the samples (16-bit PCM or 32-bit float) by Gain in place.
void ApplySoftwareGain(void* Data, uint32_t Bytes, const ThxAudioContextFormat& Format, double Gain);

class IhxAudioOutput {
 public:
  virtual ~IhxAudioOutput() = default;
  virtual bool OpenDevice() = 0;
  virtual bool InitFormat(const ThxAudioContextFormat& Format) = 0;
  virtual void SetVolume(int32_t Volume) = 0;
  // Waits until the next chunk of the ring may be written; false when the
  // output failed or the wait was interrupted.
  virtual bool LockNextChunk(void*& Data, uint32_t& Bytes) = 0;
  virtual void UnlockChunk(void* Data, uint32_t Bytes) = 0;
  // Ends a wait in LockNextChunk now (any thread); the next lock waits again.
  virtual void Interrupt() = 0;
  // A real sound device stands behind the output.
  virtual bool IsDevice() const = 0;
  // On the audio thread, between a lock and its unlock: when the locked
  // chunk's first sample will be heard (AudioNowUs time; 0 unknown).
  virtual int64_t ChunkHeardAt() { return 0; }
  // On the audio thread, between a lock and its unlock: what is queued and
  // not heard yet goes; the locked chunk is heard next.
  virtual void Discard() {}
};

class IhxAudioInput {
 public:
  virtual ~IhxAudioInput() = default;
  // Must fill exactly Bytes bytes.
  virtual void FillBuffer(void* Data, uint32_t Bytes) = 0;
  virtual void PlayingChanged(bool Playing) = 0;
};

class IhxAudioContext {
 public:
  virtual ~IhxAudioContext() = default;
  virtual IhxEventObjPtr GetAbortEvent() = 0;
  virtual void SetAbortEvent(IhxEventObjPtr Value) = 0;
  virtual bool GetPlaying() = 0;
  virtual void SetPlaying(bool Value) = 0;
  virtual int32_t GetVolume() = 0;
  virtual void SetVolume(int32_t Value) = 0;
  virtual bool GetValid() = 0;
  virtual std::shared_ptr<IhxAudioInput> GetInput() = 0;
  virtual void SetInput(std::shared_ptr<IhxAudioInput> Value) = 0;
  virtual bool InitFormat(const ThxAudioContextFormat& Format) = 0;
  virtual void Play() = 0;
  virtual void Stop() = 0;
  virtual void Pause() = 0;
  // The output's ChunkHeardAt and Discard, for the input while it fills.
  virtual int64_t ChunkHeardAt() = 0;
  virtual void Discard() = 0;
};
using IhxAudioContextPtr = std::shared_ptr<IhxAudioContext>;

// What makes the outputs of new contexts: the tests and the probe put their
// own in; null puts the default back (PulseAudio, else the silent output).
using TAudioOutputFactory = std::function<std::unique_ptr<IhxAudioOutput>()>;
void SetAudioOutputFactory(TAudioOutputFactory Factory);
// The default choice: a PulseAudio stream when the server answers, else the
// silent output; always the silent output when the environment variable
// ZV_AUDIO_OUTPUT is "silent" (set by the test programs).
std::unique_ptr<IhxAudioOutput> CreateDefaultAudioOutput();
// An output for a new context or sound queue: the factory's, else the default.
std::unique_ptr<IhxAudioOutput> CreateAudioOutput();

class ThxAudioContext : public IhxAudioContext {
 public:
  explicit ThxAudioContext(ThxAudioContextType Type = actDefault);
  ~ThxAudioContext() override;
  ThxAudioContext(const ThxAudioContext&) = delete;
  ThxAudioContext& operator=(const ThxAudioContext&) = delete;

  IhxEventObjPtr GetAbortEvent() override;
  void SetAbortEvent(IhxEventObjPtr Value) override;
  bool GetPlaying() override { return FPlaying.load(); }
  void SetPlaying(bool Value) override;
  int32_t GetVolume() override { return FVolume.load(); }
  void SetVolume(int32_t Value) override;
  // A real device plays the sound.
  bool GetValid() override { return FOutput && FOutput->IsDevice(); }
  bool HasOutput() const { return FOutput != nullptr; }
  std::shared_ptr<IhxAudioInput> GetInput() override;
  void SetInput(std::shared_ptr<IhxAudioInput> Value) override;
  bool InitFormat(const ThxAudioContextFormat& Format) override;
  void Play() override { SetPlaying(true); }
  void Stop() override { SetPlaying(false); }
  void Pause() override { SetPlaying(false); }
  int64_t ChunkHeardAt() override { return FOutput ? FOutput->ChunkHeardAt() : 0; }
  void Discard() override {
    if (FOutput) FOutput->Discard();
  }

  // Zeroes AudioPtr[BufferPos..AudioBytes) and answers AudioBytes (nothing
  // from a position at or past the end).
  static uint32_t AddSilence(uint32_t BufferPos, void* AudioPtr, uint32_t AudioBytes);

 protected:
  virtual void PlayingChanged(bool Value);
  virtual void VolumeChanged(int32_t Value);

 private:
  void AudioLoop();

  ThxAudioContextType FAudioContextType;
  ThxThreadPtr<ThxThreadLoopProc> FDSAudioThread;
  IhxEventObjPtr FAbortEvent;
  std::atomic<bool> FPlaying{false};
  std::atomic<int32_t> FVolume{100};
  std::unique_ptr<IhxAudioOutput> FOutput;
  // Guards FInput; taken on the audio thread for one fill, never around
  // another lock.
  std::mutex FInputLock;
  std::shared_ptr<IhxAudioInput> FInput;
};

}  // namespace zv
