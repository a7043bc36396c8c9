/*
 * Feeds FFmpeg's MPEG program-stream demuxer from a subclass that reads and seeks by whole packs.
 * FFmpeg calls the two free callbacks, which turn the opaque pointer back into the decoder;
 * ReadPacket then fits a pack to the size asked for and SeekPacket passes the move on. The
 * subclass's source must be ready before OpenSectorFormat runs, since probing already reads
 * through it.
 */
#include "HX.FFmpeg.Decoder.Sectors.h"

#include <algorithm>
#include <cstring>

namespace zv {

namespace {

int ReadCallback(void* Opaque, uint8_t* Buffer, int Size) {
  return static_cast<ThxFFmpegSectorStreamDecoder*>(Opaque)->ReadPacket(Buffer, Size);
}

int64_t SeekCallback(void* Opaque, int64_t Offset, int Whence) {
  return static_cast<ThxFFmpegSectorStreamDecoder*>(Opaque)->SeekPacket(Offset, Whence);
}

}  // namespace

int SeekOrigin(int Whence) { return Whence & ~AVSEEK_FORCE; }
bool IsSizeQuery(int Whence) { return (Whence & AVSEEK_SIZE) != 0; }

// With Count 100, offset 5000 from SEEK_SET lands in block 2 and answers 4096. Landing on Count
// itself is allowed and is the position after the last block.
int64_t SeekBlocks(int64_t Offset, int Whence, int64_t Count, int64_t& Current) {
  int64_t position = Current * kDVDPackBytes;
  switch (SeekOrigin(Whence)) {
    case SEEK_SET: position = Offset; break;
    case SEEK_CUR: position = Current * kDVDPackBytes + Offset; break;
    case SEEK_END: position = Count * kDVDPackBytes - Offset; break;
    default: break;
  }
  Current = std::clamp<int64_t>(position >= 0 ? position / kDVDPackBytes : 0, 0, Count);
  return Current * kDVDPackBytes;
}

int ThxFFmpegSectorStreamDecoder::ReadPacket(uint8_t* Buffer, int Size) {
  if (!Buffer || Size <= 0) return AVERROR(EINVAL);
  if (FPartialUsed < FPartialSize) {
    const int n = std::min(Size, FPartialSize - FPartialUsed);
    std::memcpy(Buffer, FPartial.data() + FPartialUsed, size_t(n));
    FPartialUsed += n;
    return n;
  }
  // A larger request still gets one pack, written straight into the caller's buffer without
  // passing through FPartial.
  if (Size >= kDVDPackBytes) return ReadPack(Buffer);
  const int got = ReadPack(FPartial.data());
  if (got <= 0) return got;
  const int n = std::min(Size, got);
  std::memcpy(Buffer, FPartial.data(), size_t(n));
  // When 500 bytes of a 2048-byte pack were asked for, 1548 stay here for the next call.
  FPartialSize = got;
  FPartialUsed = n;
  return n;
}

int64_t ThxFFmpegSectorStreamDecoder::SeekPacket(int64_t Offset, int Whence) {
  // A size query does not move, so the rest of a pack must survive it; after a real seek those
  // bytes would belong to the old position.
  if (!IsSizeQuery(Whence)) DropPartialPack();
  return SeekPack(Offset, Whence);
}

bool ThxFFmpegSectorStreamDecoder::OpenSectorFormat(const std::string& FileName) {
  FreeFormatCtx();
  DropPartialPack();
  FOpenName = FileName;
  auto* buffer = static_cast<uint8_t*>(av_malloc(kDVDPackBytes));
  if (!buffer) return false;
  AVFormatContext* ctx = avformat_alloc_context();
  AVIOContext* io =
      ctx ? avio_alloc_context(buffer, kDVDPackBytes, 0, this, &ReadCallback, nullptr, &SeekCallback) : nullptr;
  if (!io) {
    av_free(buffer);
    avformat_free_context(ctx);
    return false;
  }
  io->min_packet_size = kDVDPackBytes;
  ctx->ctx_flags = AVFMTCTX_NOHEADER;
  ctx->pb = io;
  ctx->flags = AVFMT_FLAG_CUSTOM_IO;
  ctx->interrupt_callback = AVIOInterruptCB{&InterruptCallback, this};
  const AVInputFormat* format = av_find_input_format("mpeg");
  if (avformat_open_input(&ctx, FileName.c_str(), format, nullptr) < 0) {
    // A failed open frees the format context but leaves the custom input.
    av_freep(&io->buffer);
    avio_context_free(&io);
    return false;
  }
  FFormatCtx = ctx;
  FFirstPacket = true;
  bool ok = avformat_find_stream_info(FFormatCtx, nullptr) >= 0;
  if (ok) {
    InitStreams();
    ok = FVideoStreamCount > 0 || FAudioStreamCount > 0;
  }
  if (!ok) FreeFormatCtx();
  return ok;
}

int ThxFFmpegSectorStreamDecoder::RecoverRead(int Result, int Recoverable) {
  AVIOContext* pb = FFormatCtx ? FFormatCtx->pb : nullptr;
  if (!pb) return Result;
  const int error = pb->error;
  if (error != AVERROR(EAGAIN) && error != Recoverable) return Result;
  pb->error = 0;
  pb->eof_reached = 0;
  FError = 0;
  // A failed read answers the I/O error behind it, so the caller can tell a recoverable one; a
  // successful read keeps its result.
  return Result < 0 ? error : Result;
}

}  // namespace zv
