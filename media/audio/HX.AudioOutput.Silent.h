// The audio output without a sound device: it takes chunks at the real rate
// of the format (a ring of 8 chunks ahead of the clock, as a device's buffer
// would be) and lets the sound go. Subclasses see each finished chunk
// (ChunkWritten) after the volume's gain: the tests and the probe write them
// into a WAV file.
//
// Its model of a device: chunk n is heard at the start plus n chunk
// lengths, and may be taken once n - 7 chunks were heard. A chunk taken
// later than its time (the writer fell behind) restarts the count from
// it, as a device that ran dry does; so does Discard, which drops the
// queued chunks (the locked one is heard at once) and lets the ring fill
// again at once.
//
// The pace restarts after every interruption (a pause), so a resumed
// context fills its ring again at once.
//
// Threads: LockNextChunk and UnlockChunk on the audio thread; Interrupt and
// SetVolume from any thread.
#pragma once

#include <atomic>
#include <chrono>
#include <vector>

#include "HX.AudioContext.h"

namespace zv {

class ThxAudioOutputSilent : public IhxAudioOutput {
 public:
  ThxAudioOutputSilent();

  static constexpr uint32_t kNumBuffer = 8;

  bool OpenDevice() override { return true; }
  bool InitFormat(const ThxAudioContextFormat& Format) override;
  void SetVolume(int32_t Volume) override { FVolume.store(Volume); }
  bool LockNextChunk(void*& Data, uint32_t& Bytes) override;
  void UnlockChunk(void* Data, uint32_t Bytes) override;
  void Interrupt() override { FInterrupt->SetEvent(); }
  bool IsDevice() const override { return false; }
  int64_t ChunkHeardAt() override;
  void Discard() override;

  const ThxAudioContextFormat& Format() const { return FFormat; }
  int32_t Volume() const { return FVolume.load(); }

 protected:
  virtual void ChunkWritten(const void* Data, uint32_t Bytes) {}
  // Microseconds of one chunk.
  int64_t ChunkMicroseconds() const;

 private:
  ThxAudioContextFormat FFormat;
  std::vector<uint8_t> FChunk;
  std::atomic<int32_t> FVolume{100};
  IhxEventObjPtr FInterrupt;
  bool FClockRunning = false;
  // When chunk 0 of the count is heard (AudioNowUs time).
  int64_t FStart = 0;
  uint64_t FChunksTaken = 0;
};

}  // namespace zv
