/*
 * Hands out one reused buffer at the pace of a clock, as if a device were playing it.
 * LockNextChunk counts the chunks taken since FStart and waits once the ring is full; ChunkHeardAt
 * and Discard work from the same count and start. InitFormat has to succeed first, because locking
 * fails while the buffer is empty.
 */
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

int64_t ThxAudioOutputSilent::ChunkMicroseconds() const {
  return FFormat.Frequency ? int64_t(FFormat.Samples) * 1000000 / FFormat.Frequency : 0;
}

bool ThxAudioOutputSilent::LockNextChunk(void*& Data, uint32_t& Bytes) {
  if (FChunk.empty()) return false;
  const int64_t chunk = ChunkMicroseconds();
  int64_t now = AudioNowUs();
  if (!FClockRunning) {
    FClockRunning = true;
    FStart = now;
    FChunksTaken = 0;
  }
  // Chunk n may be taken once n - 7 chunks have been heard.
  if (FChunksTaken >= kNumBuffer) {
    // With 8 chunks of 20 ms taken, the ninth is due at FStart plus 20 ms, when the second begins
    // to be heard.
    const int64_t due = FStart + int64_t(FChunksTaken - kNumBuffer + 1) * chunk;
    if (due > now) {
      // The added 1 makes up for the fraction the division drops: 2500 microseconds left become a
      // wait of 3 ms.
      const int64_t wait = (due - now) / 1000 + 1;
      if (ThxEventObj::WaitFor(FInterrupt, uint32_t(wait)) == WAIT_OBJECT_0) {
        FInterrupt->ResetEvent();
        FClockRunning = false;
        return false;
      }
      now = AudioNowUs();
    }
  }
  // Taken after its time: the device ran dry, and this chunk is heard now.
  if (FStart + int64_t(FChunksTaken) * chunk < now) FStart = now - int64_t(FChunksTaken) * chunk;
  ++FChunksTaken;
  Data = FChunk.data();
  Bytes = uint32_t(FChunk.size());
  return true;
}

int64_t ThxAudioOutputSilent::ChunkHeardAt() {
  if (!FClockRunning || FChunksTaken == 0) return 0;
  return FStart + int64_t(FChunksTaken - 1) * ChunkMicroseconds();
}

void ThxAudioOutputSilent::Discard() {
  if (!FClockRunning || FChunksTaken == 0) return;
  // With 5 chunks of 20 ms taken, the start moves to 80 ms ago, so ChunkHeardAt then gives the
  // present time.
  FStart = AudioNowUs() - int64_t(FChunksTaken - 1) * ChunkMicroseconds();
}

void ThxAudioOutputSilent::UnlockChunk(void* Data, uint32_t Bytes) {
  ApplySoftwareGain(Data, Bytes, FFormat, VolumeGain(FVolume.load()));
  ChunkWritten(Data, Bytes);
}

}  // namespace zv
