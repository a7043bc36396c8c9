// Helpers of the DVD tests: byte builders for the malformed tables and
// packs, and the authored test disc, made once per test program by
// data/make-disc.sh (ffmpeg, spumux, dvdauthor) into a temporary folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "HX.Streams.h"

namespace zv {
class ThxDVDVideo;
}

namespace zv::test {

// A growing byte buffer written big-endian at given offsets.
class ByteBuilder {
 public:
  explicit ByteBuilder(size_t Size = 0) : FBytes(Size, 0) {}
  ByteBuilder& U8(size_t At, uint8_t V);
  ByteBuilder& U16(size_t At, uint16_t V);
  ByteBuilder& U32(size_t At, uint32_t V);
  ByteBuilder& Raw(size_t At, const std::vector<uint8_t>& Bytes);
  ByteBuilder& Resize(size_t Size);
  size_t Size() const { return FBytes.size(); }
  std::vector<uint8_t>& Bytes() { return FBytes; }
  const uint8_t* Data() const { return FBytes.data(); }
  // A memory stream holding the bytes, positioned at Position.
  void Fill(TMemoryStream& Stream, int64_t Position = 0) const;

 private:
  std::vector<uint8_t> FBytes;
};

// The folder holding VIDEO_TS of the authored disc; fails the calling test
// (and answers "") when the disc cannot be made.
const std::string& DVDTestDisc();
// The same disc with title 2's sound mono (the menu's and title 1's stereo).
const std::string& DVDTestDiscMonoTitle();
// A fresh copy of the disc's VIDEO_TS folder as Folder/VIDEO_TS.
void CopyVideoTS(const std::string& Folder);

std::string FileMD5Upper(const std::string& FileName);

// What the disc's list and the probe's info read of an opened copy that
// may be damaged: each title's description (one that cannot be made must
// say why), its playing time and the title sets' VOB starts; with Dump,
// the debug text too.
void ReadDamagedDisc(ThxDVDVideo& Disc, bool Dump);

}  // namespace zv::test
