// An audio output for the tests and the probe: it takes chunks at the real
// rate of the format, as the silent output does, and writes each finished
// chunk (after the volume's gain) into a 16-bit PCM WAV file whose header
// is kept right after every chunk, so the file can be read at any time.
// It counts as a device (the context is Valid with it).
//
// With HeardTimeline each chunk is put where it is heard in the silent
// output's model of a device: sample i of the file is heard at
// FirstHeardAt() + i / rate (AudioNowUs time). A gap (a pause, a device
// that ran dry) is silence; what a Discard dropped unheard is cut.
#pragma once

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>

#include "HX.AudioOutput.Silent.h"

namespace zv::test {

struct TWavOutputStats {
  std::atomic<uint64_t> Bytes{0};
  std::atomic<uint64_t> Chunks{0};
};

class ThxWavAudioOutput : public ThxAudioOutputSilent {
 public:
  // Without a file name only the counts are kept.
  ThxWavAudioOutput(std::string FileName, std::shared_ptr<TWavOutputStats> Stats, bool HeardTimeline = false);
  ~ThxWavAudioOutput() override;

  bool InitFormat(const ThxAudioContextFormat& Format) override;
  bool IsDevice() const override { return true; }
  // When the file's first sample was heard (0 before any).
  int64_t FirstHeardAt() const { return FFirstHeardAt.load(); }

 protected:
  void ChunkWritten(const void* Data, uint32_t Bytes) override;

 private:
  void WriteHeader();

  std::string FFileName;
  std::shared_ptr<TWavOutputStats> FStats;
  std::FILE* FFile = nullptr;
  uint32_t FDataBytes = 0;
  bool FHeardTimeline = false;
  std::atomic<int64_t> FFirstHeardAt{0};
};

// One WAV file read back: 16-bit samples interleaved.
struct TWavData {
  uint32_t Frequency = 0;
  uint16_t Channels = 0;
  std::vector<int16_t> Samples;
};
bool ReadWav(const std::string& FileName, TWavData& Data);

}  // namespace zv::test
