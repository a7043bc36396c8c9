/*
 * Stores the chunks of the silent output as 16-bit PCM WAV data and reads such files back.
 * InitFormat opens the file and writes a 44-byte header for no data; ChunkWritten then places each
 * chunk, updates FDataBytes and has WriteHeader rewrite the header from it. ReadWav relies on the
 * same fixed layout, with the samples starting at byte 44.
 */
#include "HX.WavAudioOutput.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace zv::test {

namespace {

void Put32(uint8_t* At, uint32_t Value) {
  for (int i = 0; i < 4; ++i) At[i] = uint8_t(Value >> (8 * i));
}
void Put16(uint8_t* At, uint16_t Value) {
  At[0] = uint8_t(Value);
  At[1] = uint8_t(Value >> 8);
}
// The top byte is widened first, because a byte of 0x80 or more shifted by 24 does not fit a
// signed int.
uint32_t Get32(const uint8_t* At) { return At[0] | (At[1] << 8) | (At[2] << 16) | (uint32_t(At[3]) << 24); }
uint16_t Get16(const uint8_t* At) { return uint16_t(At[0] | (At[1] << 8)); }

}  // namespace

ThxWavAudioOutput::ThxWavAudioOutput(std::string FileName, std::shared_ptr<TWavOutputStats> Stats,
                                     bool HeardTimeline)
    : FFileName(std::move(FileName)), FStats(std::move(Stats)), FHeardTimeline(HeardTimeline) {}

ThxWavAudioOutput::~ThxWavAudioOutput() {
  if (FFile) std::fclose(FFile);
}

bool ThxWavAudioOutput::InitFormat(const ThxAudioContextFormat& Format) {
  if (Format.BitsPerSample != 16 || !ThxAudioOutputSilent::InitFormat(Format)) return false;
  // A repeated call keeps the open file and its data, since opening it again with "w+b" would
  // empty it.
  if (FFile || FFileName.empty()) return true;
  FFile = std::fopen(FFileName.c_str(), "w+b");
  if (!FFile) return false;
  WriteHeader();
  return true;
}

void ThxWavAudioOutput::WriteHeader() {
  uint8_t header[44] = {};
  std::memcpy(header, "RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes, so it is 44 - 8 plus the data.
  Put32(header + 4, 36 + FDataBytes);
  std::memcpy(header + 8, "WAVEfmt ", 8);
  Put32(header + 16, 16);
  Put16(header + 20, 1);
  Put16(header + 22, Format().Channels);
  Put32(header + 24, Format().Frequency);
  Put32(header + 28, Format().Frequency * Format().Channels * 2);
  Put16(header + 32, uint16_t(Format().Channels * 2));
  Put16(header + 34, 16);
  std::memcpy(header + 36, "data", 4);
  Put32(header + 40, FDataBytes);
  std::fseek(FFile, 0, SEEK_SET);
  std::fwrite(header, 1, sizeof header, FFile);
  // Back to the end, so that the plain append in ChunkWritten does not overwrite the first
  // samples.
  std::fseek(FFile, 0, SEEK_END);
}

void ThxWavAudioOutput::ChunkWritten(const void* Data, uint32_t Bytes) {
  if (FFile && FHeardTimeline) {
    const int64_t heard = ChunkHeardAt();
    if (FFirstHeardAt.load() == 0) FFirstHeardAt = heard;
    const uint32_t frame = uint32_t(Format().Channels) * 2;
    // Microseconds become the nearest frame: 9999 us at 48000 Hz is 479.95, stored at frame 480,
    // which in stereo is data byte 1920.
    const int64_t sample = std::max<int64_t>(0, ((heard - FFirstHeardAt.load()) * Format().Frequency + 500000) / 1000000);
    const uint32_t at = uint32_t(sample) * frame;
    // Past the end the file system fills the gap with zeros (silence);
    // before it, what was queued there was dropped unheard.
    std::fseek(FFile, long(44 + at), SEEK_SET);
    std::fwrite(Data, 1, Bytes, FFile);
    // Assigned, not added: the data ends with this chunk, even if an earlier one reached further.
    FDataBytes = at + Bytes;
    // The truncation below works on the descriptor, so stdio's buffered bytes have to be written
    // out first.
    std::fflush(FFile);
    if (ftruncate(fileno(FFile), off_t(44 + FDataBytes)) != 0) {
    }
    WriteHeader();
    std::fflush(FFile);
  } else if (FFile) {
    std::fwrite(Data, 1, Bytes, FFile);
    FDataBytes += Bytes;
    WriteHeader();
    std::fflush(FFile);
  }
  if (FStats) {
    FStats->Bytes += Bytes;
    ++FStats->Chunks;
  }
}

bool ReadWav(const std::string& FileName, TWavData& Data) {
  std::FILE* file = std::fopen(FileName.c_str(), "rb");
  if (!file) return false;
  std::vector<uint8_t> bytes;
  uint8_t buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
  std::fclose(file);
  if (bytes.size() < 44 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || Get16(&bytes[34]) != 16) return false;
  Data.Channels = Get16(&bytes[22]);
  Data.Frequency = Get32(&bytes[24]);
  // A file cut short yields what it holds: a header claiming 1000 bytes in a 544-byte file gives
  // 500 bytes, 250 samples.
  const uint32_t size = std::min<uint32_t>(Get32(&bytes[40]), uint32_t(bytes.size() - 44));
  Data.Samples.resize(size / 2);
  std::memcpy(Data.Samples.data(), &bytes[44], Data.Samples.size() * 2);
  return true;
}

}  // namespace zv::test
