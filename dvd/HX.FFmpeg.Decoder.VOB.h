// Plays a DVD video object file on its own, without navigation: the file
// and the numbered VOB files that continue it form one VOB file set, whose
// 2048-byte sectors FFmpeg's MPEG program-stream demuxer reads in order
// (HX.FFmpeg.Decoder.Sectors). No menus, stills or state changes: the set
// plays from its first sector to its last.
//
// Guarantees:
// - Seeks land on the start of the sector holding the byte position,
//   clamped to the set; the size query answers the set's bytes.
// - A sector the set cannot read answers AVERROR(EIO), and the next read
//   goes on after it; no exception leaves a callback.
// - A name that opens no file, or a set without files, does not open.
//
// Threads: driven by the player's decode thread only; no lock of its own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "HX.DVD.VOB.h"
#include "HX.FFmpeg.Decoder.Sectors.h"

namespace zv {

class ThxFFmpegVOBDecoder : public ThxFFmpegSectorStreamDecoder {
 public:
  ThxFFmpegVOBDecoder() = default;
  ~ThxFFmpegVOBDecoder() override;

  // Null when Value does not open as a VOB set with a playable stream.
  static std::unique_ptr<ThxFFmpegVOBDecoder> Open(const std::string& Value);

  int64_t SectorCount() const { return FVOB ? FVOB->TotalSectorCount() : 0; }
  int64_t CurrentSector() const { return FCurrentSector; }
  ThxDVD_VTS_VOB* VOB() const { return FVOB.get(); }

 protected:
  bool OpenFile(const std::string& FileName) override;
  bool OpenFormat(const std::string& FileName) override;
  void InitStreams() override;
  int ReadPack(uint8_t* Pack) override;
  int64_t SeekPack(int64_t Offset, int Whence) override;

 private:
  void CloseVOB();

  int64_t FCurrentSector = 0;
  std::unique_ptr<ThxDVD_VTS_VOB> FVOB;
};

// Every video stream of Ctx still without a codec becomes MPEG-2 video.
void DefaultToMPEG2Video(AVFormatContext* Ctx);

}  // namespace zv
