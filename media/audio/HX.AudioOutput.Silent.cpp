#include "HX.AudioOutput.Silent.h"

#include <cstring>

namespace zv {

ThxAudioOutputSilent::ThxAudioOutputSilent() : FInterrupt(ThxEventObj::Create(false)) {}

bool ThxAudioOutputSilent::InitFormat(const ThxAudioContextFormat& Format) {
  if (Format.Frequency == 0 || Format.ChunkBytes() == 0) return false;
  FFormat = Format;
  FChunk.assign(Format.ChunkBytes(), 0);
  FClockRunning = false;
  return true;
}

bool ThxAudioOutputSilent::LockNextChunk(void*& Data, uint32_t& Bytes) {
  if (FChunk.empty()) return false;
  using namespace std::chrono;
  const auto now = steady_clock::now();
  if (!FClockRunning) {
    FClockRunning = true;
    FStart = now;
    FChunksTaken = 0;
  }
  // Chunk n is due once n - 8 chunks have been played.
  if (FChunksTaken >= kNumBuffer) {
    const auto due = FStart + microseconds((FChunksTaken - kNumBuffer + 1) * uint64_t(FFormat.Samples) * 1000000 /
                                           FFormat.Frequency);
    if (due > now) {
      const auto wait = duration_cast<milliseconds>(due - now).count() + 1;
      if (ThxEventObj::WaitFor(FInterrupt, uint32_t(wait)) == WAIT_OBJECT_0) {
        FInterrupt->ResetEvent();
        FClockRunning = false;
        return false;
      }
    }
  }
  ++FChunksTaken;
  Data = FChunk.data();
  Bytes = uint32_t(FChunk.size());
  return true;
}

void ThxAudioOutputSilent::UnlockChunk(void* Data, uint32_t Bytes) {
  ApplySoftwareGain(Data, Bytes, FFormat, VolumeGain(FVolume.load()));
  ChunkWritten(Data, Bytes);
}

}  // namespace zv
