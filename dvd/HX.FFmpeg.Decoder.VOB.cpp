/*
 * Serves the sectors of one VOB file set to the demuxer in order. OpenFormat builds the set first
 * and then opens the format context, whose probing already calls ReadPack; reads and seeks share
 * FCurrentSector. Teardown runs the other way round, context before set.
 */
#include "HX.FFmpeg.Decoder.VOB.h"

#include <exception>

namespace zv {

void DefaultToMPEG2Video(AVFormatContext* Ctx) {
  if (!Ctx) return;
  for (unsigned i = 0; i < Ctx->nb_streams; ++i) {
    // A codec that probing did recognise, such as MPEG-1 video, stays as it is.
    AVCodecParameters* par = Ctx->streams[i]->codecpar;
    if (par->codec_type == AVMEDIA_TYPE_VIDEO && par->codec_id == AV_CODEC_ID_NONE)
      par->codec_id = AV_CODEC_ID_MPEG2VIDEO;
  }
}

ThxFFmpegVOBDecoder::~ThxFFmpegVOBDecoder() {
  // The context's callbacks point here: it must not read once this is gone.
  FreeFormatCtx();
  CloseVOB();
}

std::unique_ptr<ThxFFmpegVOBDecoder> ThxFFmpegVOBDecoder::Open(const std::string& Value) {
  auto decoder = std::make_unique<ThxFFmpegVOBDecoder>();
  if (!decoder->OpenFile(Value)) return nullptr;
  return decoder;
}

void ThxFFmpegVOBDecoder::CloseVOB() {
  FVOB.reset();
  FCurrentSector = 0;
}

bool ThxFFmpegVOBDecoder::OpenFile(const std::string& FileName) {
  FreeFormatCtx();
  CloseVOB();
  return ThxFFmpegSectorStreamDecoder::OpenFile(FileName);
}

bool ThxFFmpegVOBDecoder::OpenFormat(const std::string& FileName) {
  FreeFormatCtx();
  CloseVOB();
  if (FileName.empty()) return false;
  try {
    FVOB = ThxDVD_VTS_VOB::CreateUnknown(FileName, true);
  } catch (const std::exception&) {
    FVOB.reset();
  }
  if (!FVOB || FVOB->GetFileCount() == 0 || !OpenSectorFormat(FileName)) {
    CloseVOB();
    return false;
  }
  return true;
}

void ThxFFmpegVOBDecoder::InitStreams() {
  ThxFFmpegSectorStreamDecoder::InitStreams();
  DefaultToMPEG2Video(FFormatCtx);
}

int ThxFFmpegVOBDecoder::ReadPack(uint8_t* Pack) {
  if (!FVOB || FCurrentSector >= FVOB->TotalSectorCount()) return AVERROR_EOF;
  // The position moves on before the read, so a sector that throws is not tried again by the next
  // call.
  const int64_t sector = FCurrentSector++;
  try {
    FVOB->GetRawPackBuf(sector, Pack);
  } catch (const std::exception&) {
    return AVERROR(EIO);
  }
  return kDVDPackBytes;
}

int64_t ThxFFmpegVOBDecoder::SeekPack(int64_t Offset, int Whence) {
  // Answered without touching FCurrentSector, so asking for the size does not disturb the reading
  // position.
  if (IsSizeQuery(Whence)) return SectorCount() * kDVDPackBytes;
  return SeekBlocks(Offset, Whence, SectorCount(), FCurrentSector);
}

}  // namespace zv
