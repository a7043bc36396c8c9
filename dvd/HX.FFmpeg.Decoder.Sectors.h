// The common ground of the DVD layer's demuxers: FFmpeg's MPEG
// program-stream demuxer ("mpeg") reading 2048-byte packs through a custom
// I/O context whose callbacks a subclass answers pack by pack.
//
// Guarantees:
// - The I/O context is made as the disc's packs need it: a 2048-byte
//   av_malloc buffer, min_packet_size 2048, AVFMTCTX_NOHEADER,
//   AVFMT_FLAG_CUSTOM_IO and the "mpeg" input format.
// - A read asked for fewer bytes than the pack holds gets that much, and
//   the rest of the same pack on the next read: nothing is lost.
// - The seek callback's origin has FFmpeg's AVSEEK_FORCE bit taken off
//   first (a forced seek arrives as SEEK_SET | AVSEEK_FORCE and must move);
//   AVSEEK_SIZE, with or without it, is the size query.
// - A failed open frees the I/O context with its buffer.
//
// Threads: a demuxer is used by one thread at a time (the callbacks run
// inside FFmpeg calls on that thread); subclasses lock as they need.
#pragma once

extern "C" {
#include <libavformat/avformat.h>
}

#include <array>
#include <cstdint>
#include <string>

#include "HX.FFmpeg.Decoder.h"

namespace zv {

constexpr int kDVDPackBytes = 2048;

// Moves Current (a block within Count blocks) for a seek callback: Offset
// from the start, from Current or back from the end, cut down to a whole
// block and clamped to 0..Count; answers the new block as bytes. Any other
// origin keeps Current.
int64_t SeekBlocks(int64_t Offset, int Whence, int64_t Count, int64_t& Current);
// The origin of a seek callback without AVSEEK_FORCE, and whether it is a
// size query.
int SeekOrigin(int Whence);
bool IsSizeQuery(int Whence);

class ThxFFmpegSectorStreamDecoder : public ThxFFmpegFileStreamDecoder {
 public:
  // The custom I/O context's callbacks (public for their tests).
  int ReadPacket(uint8_t* Buffer, int Size);
  int64_t SeekPacket(int64_t Offset, int Whence);

 protected:
  // One pack into Pack (room for 2048 bytes): its size, or a negative
  // FFmpeg error.
  virtual int ReadPack(uint8_t* Pack) = 0;
  // The seek callback with the origin as FFmpeg gave it.
  virtual int64_t SeekPack(int64_t Offset, int Whence) = 0;

  // Makes the I/O context (any earlier format context goes), opens the
  // demuxer over it under FileName as its label, reads the stream
  // information and runs InitStreams; false (context freed) unless there
  // is a video or an audio stream.
  bool OpenSectorFormat(const std::string& FileName);
  // After a read: an error the input may recover from (AVERROR(EAGAIN) or
  // Recoverable) is taken off the I/O context, so that the next read goes
  // on instead of meeting a sticky end; answers Result, or the recovered
  // error when the demuxer met one.
  int RecoverRead(int Result, int Recoverable);
  // Forgets a pack half handed out.
  void DropPartialPack() { FPartialUsed = FPartialSize = 0; }

 private:
  std::array<uint8_t, kDVDPackBytes> FPartial = {};
  int FPartialUsed = 0;
  int FPartialSize = 0;
};

}  // namespace zv
