// The stream codec, the extension tables, the codec predicates and the
// packet and frame helpers of HX.FFmpeg.Decoder.
#include <cstdio>
#include <string>

#include "HX.FFmpeg.Decoder.h"
#include "HX.FFmpeg.Log.h"
#include "HX.Files.h"
#include "HX.SysUtils.h"

namespace zv {

// ---- Stream codec ------------------------------------------------------------

std::unique_ptr<ThxFFmpegStreamCodec> ThxFFmpegStreamCodec::OpenStreamCodec(const AVStream* Stream, int Threads,
                                                                           const AVDictionary* Options) {
  if (!Stream || !Stream->codecpar) return nullptr;
  std::unique_ptr<ThxFFmpegStreamCodec> codec(new ThxFFmpegStreamCodec());
  // On failure the unique_ptr destroys the half-opened object, whose destructor runs CloseCodec,
  // so nothing needs releasing here.
  if (!codec->OpenCodec(Stream->codecpar->codec_id, Stream, Threads, Options)) return nullptr;
  return codec;
}

std::unique_ptr<ThxFFmpegStreamCodec> ThxFFmpegStreamCodec::OpenStreamCodec(AVCodecID CodecID, int Threads) {
  std::unique_ptr<ThxFFmpegStreamCodec> codec(new ThxFFmpegStreamCodec());
  // Without a stream there are no codec parameters and no time base, so this suits only decoders
  // that can start from the packets alone.
  if (!codec->OpenCodec(CodecID, nullptr, Threads)) return nullptr;
  return codec;
}

ThxFFmpegStreamCodec::~ThxFFmpegStreamCodec() { CloseCodec(); }

namespace {

// The decoder of a stream: FFmpeg's own, except for VP8 and VP9 that carry
// their alpha beside the picture (WebM's "alpha_mode" 1), which only the
// libvpx decoders bring out.
const AVCodec* FindDecoder(AVCodecID CodecID, const AVStream* Stream) {
  if (Stream && (CodecID == AV_CODEC_ID_VP8 || CodecID == AV_CODEC_ID_VP9)) {
    const AVDictionaryEntry* alpha = av_dict_get(Stream->metadata, "alpha_mode", nullptr, 0);
    // If FFmpeg was built without the libvpx decoder, the lookup gives null and control falls
    // through to the default decoder, which shows the picture without its alpha.
    if (alpha && std::string(alpha->value) == "1")
      if (const AVCodec* vpx = avcodec_find_decoder_by_name(CodecID == AV_CODEC_ID_VP9 ? "libvpx-vp9" : "libvpx"))
        return vpx;
  }
  return avcodec_find_decoder(CodecID);
}

}  // namespace

// Expects an object with no open context, since FCodecCtx is overwritten without being freed. The
// order is fixed by FFmpeg: parameters, time base and opaque go into the context before
// avcodec_open2 starts the decoder.
bool ThxFFmpegStreamCodec::OpenCodec(AVCodecID CodecID, const AVStream* Stream, int Threads,
                                     const AVDictionary* Options) {
  const AVCodec* decoder = FindDecoder(CodecID, Stream);
  if (!decoder) return false;
  const AVCodecParameters* Parameters = Stream ? Stream->codecpar : nullptr;
  const AVRational PacketTimeBase = Stream ? Stream->time_base : AVRational{0, 1};
  FCodecCtx = avcodec_alloc_context3(decoder);
  if (!FCodecCtx) return false;
  if (Parameters && avcodec_parameters_to_context(FCodecCtx, Parameters) < 0) {
    CloseCodec();
    return false;
  }
  // The stream's time base lets the decoder give frame times in it.
  if (PacketTimeBase.num > 0 && PacketTimeBase.den > 0) FCodecCtx->pkt_timebase = PacketTimeBase;
  // Its messages (from its frame threads too) find their file through it.
  FCodecCtx->opaque = this;
  AVDictionary* options = nullptr;
  if (Options) av_dict_copy(&options, Options, 0);
  // Set after the copy, so Threads replaces a "threads" entry that came in with Options. Zero or
  // less leaves the count to FFmpeg.
  av_dict_set(&options, "threads", Threads > 0 ? std::to_string(Threads).c_str() : "auto", 0);
  const int opened = avcodec_open2(FCodecCtx, decoder, &options);
  // avcodec_open2 hands back a dictionary of the entries it did not use, so it must be freed on
  // success and failure alike. The caller's Options stay unchanged, because only the copy was
  // passed.
  av_dict_free(&options);
  if (opened < 0) {
    CloseCodec();
    return false;
  }
  AllocFrames();
  return true;
}

// Also cleans up after a failed OpenCodec and may run twice: the frame and context helpers accept
// null and reset their pointers. The log name is dealt with last, because until the context is
// freed its opaque still points at this object.
void ThxFFmpegStreamCodec::CloseCodec() {
  FreeFrames();
  avcodec_free_context(&FCodecCtx);
  SetCodecLogName(this, std::string());
}

void ThxFFmpegStreamCodec::SetLogName(const std::string& FileName) { SetCodecLogName(this, FileName); }

void ThxFFmpegStreamCodec::AllocFrames() {
  AllocFrame(Frame);
  // Both names refer to the one frame owned through Frame, so they must be cleared together with
  // it and never freed themselves.
  pInFrame = pOutFrame = Frame;
}

void ThxFFmpegStreamCodec::FreeFrames() {
  FreeFrame(Frame);
  pInFrame = pOutFrame = nullptr;
}

void ThxFFmpegStreamCodec::FlushBuffers() {
  if (FCodecCtx) avcodec_flush_buffers(FCodecCtx);
}

AVCodecID ThxFFmpegStreamCodec::GetCodecID() const { return FCodecCtx ? FCodecCtx->codec_id : AV_CODEC_ID_NONE; }

// Returns a negative error, 0, or the packet's size. For a packet with data, 0 means it was not
// taken and must be passed again: either a waiting frame was handed out first or the decoder was
// full. A 1,200-byte packet that was accepted returns 1200, with or without a frame. A null or
// empty packet starts draining. The frame in pOutFrame is overwritten by the next call.
int ThxFFmpegStreamCodec::DecodePacket(AVPacket* Packet, int& got_frame) {
  got_frame = 0;
  // pInFrame is null when the frame could not be allocated, which OpenCodec does not report; it
  // shows up here instead.
  if (!FCodecCtx || !pInFrame) return AVERROR(EINVAL);
  // 0 and EAGAIN go on; the end flushes, so that the decoder takes packets
  // again after a drain; other errors end the call.
  auto ends = [this](int result) {
    if (result == AVERROR_EOF) avcodec_flush_buffers(FCodecCtx);
    return result < 0 && result != AVERROR(EAGAIN);
  };
  // Asks for a waiting frame before sending, since one packet can yield several frames and the
  // decoder refuses input while its output is full.
  int result = avcodec_receive_frame(FCodecCtx, pInFrame);
  if (result == 0) {
    got_frame = 1;
    pOutFrame = pInFrame;
    return 0;
  }
  if (ends(result)) return result;
  result = avcodec_send_packet(FCodecCtx, Packet);
  // The decoder holds frames it must hand out before it takes this packet.
  if (result == AVERROR(EAGAIN)) return 0;
  if (ends(result)) return result;
  result = avcodec_receive_frame(FCodecCtx, pInFrame);
  if (result == 0) {
    got_frame = 1;
    pOutFrame = pInFrame;
  } else if (ends(result)) {
    return result;
  }
  return Packet ? Packet->size : 0;
}

int ThxFFmpegStreamCodec::DecodeSubtitlePacket(AVPacket* Packet, AVSubtitle* sub, int& got_sub) {
  got_sub = 0;
  if (!FCodecCtx || !Packet || !sub) return AVERROR(EINVAL);
  const int result = avcodec_decode_subtitle2(FCodecCtx, sub, &got_sub, Packet);
  // An empty packet that brings no subtitle means the decoder has nothing left, so it is turned
  // into the end code that a drain loop can stop on.
  if (result == 0 && !got_sub && !Packet->data && Packet->size == 0) return AVERROR_EOF;
  return result;
}

// ---- Tables and predicates -------------------------------------------------------

const std::array<const char*, 20> kVideoFileExts = {
    ".mp4", ".m4v", ".mv4", ".wmv", ".mov",  ".qt",  ".mqv", ".avi", ".mpeg", ".mpg",
    ".mp2", ".m2v", ".m2ts", ".gif", ".flv", ".webm", ".mkv", ".ogv", ".3gp", ".3g2"};
// Entries must be lower case and start with the dot, because FileExtInList lowers only the file's
// extension before comparing. An entry may stand in several tables: ".gif" is in the video, image
// and animatable ones.
const std::array<const char*, 7> kImageFileExts = {".bmp", ".jpg", ".jpeg", ".png", ".tif", ".gif", ".ico"};
const std::array<const char*, 2> kAnimatableImageFileExts = {".gif", ".png"};
const std::array<const char*, 10> kAudioFileExts = {".mp3", ".m4a", ".wav",  ".wma", ".aac",
                                                    ".mid", ".midi", ".rmi", ".ogg", ".m2a"};
const std::array<const char*, 8> kPresentationFileExts = {".ppt",  ".pps",  ".pptx", ".pptm",
                                                          ".ppsx", ".ppsm", ".zvpx", ".zvtx"};
// A ".rmi" name is matched by the audio table but not by this one.
const std::array<const char*, 2> kMidiFileExts = {".midi", ".mid"};

// LastIndex is inclusive, so the callers pass size - 1; a smaller value searches only the front of
// the table and -1 finds nothing. An index beyond the table is cut to its size.
bool FileExtInList(std::span<const char* const> Table, int LastIndex, const std::string& FileName) {
  std::string ext = ExtractFileExt(FileName);
  if (ext.empty()) return false;
  // Only ASCII letters are lowered, independent of the locale: ".MP3" matches ".mp3".
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  for (int i = 0; i <= LastIndex && size_t(i) < Table.size(); ++i)
    if (ext == Table[size_t(i)]) return true;
  return false;
}

bool IsAudioFileExt(const std::string& FileName) {
  return FileExtInList(kAudioFileExts, int(kAudioFileExts.size()) - 1, FileName);
}
bool IsImageFileExt(const std::string& FileName) {
  return FileExtInList(kImageFileExts, int(kImageFileExts.size()) - 1, FileName);
}
bool IsGifOrPngFileExt(const std::string& FileName) {
  return FileExtInList(kAnimatableImageFileExts, int(kAnimatableImageFileExts.size()) - 1, FileName);
}
bool IsMidiFileExt(const std::string& FileName) {
  return FileExtInList(kMidiFileExts, int(kMidiFileExts.size()) - 1, FileName);
}

bool IsWindowsMediaVideoCodec(int CodecID) {
  return CodecID == AV_CODEC_ID_WMV1 || CodecID == AV_CODEC_ID_WMV2 || CodecID == AV_CODEC_ID_WMV3;
}

int64_t StreamDurationMicroseconds(const AVStream* Stream) {
  // AV_NOPTS_VALUE marks an unknown duration and is a huge negative number, so it has to be caught
  // before the multiplication. A duration of 900,000 in a time base of 1/90,000 gives 10,000,000
  // microseconds.
  if (!Stream || Stream->duration == AV_NOPTS_VALUE) return 0;
  return Round(double(Stream->duration) * av_q2d(Stream->time_base) * 1000000.0);
}

std::string StreamCodecName(const AVStream* Stream) {
  if (!Stream || !Stream->codecpar) return std::string();
  const AVCodecParameters* par = Stream->codecpar;
  if (const AVCodec* decoder = avcodec_find_decoder(par->codec_id)) {
    std::string name = decoder->name;
    if (decoder->long_name && *decoder->long_name) name += std::string(" (") + decoder->long_name + ")";
    return name;
  }
  if (par->codec_id == AV_CODEC_ID_MPEG2TS) return "mpeg2ts";
  const uint32_t tag = par->codec_tag;
  char text[32];
  // The first character sits in the lowest byte: a tag of 0x31637661 reads "avc1". If any byte is
  // not printable ASCII, as with a tag of 0, only the number is written. The longest text has 17
  // characters and fits the buffer.
  const char c[4] = {char(tag & 0xFF), char(tag >> 8 & 0xFF), char(tag >> 16 & 0xFF), char(tag >> 24 & 0xFF)};
  bool printable = true;
  for (char ch : c) printable = printable && ch >= 32 && ch <= 126;
  if (printable)
    std::snprintf(text, sizeof text, "%c%c%c%c / 0x%04X", c[0], c[1], c[2], c[3], tag);
  else
    std::snprintf(text, sizeof text, "0x%04x", tag);
  return text;
}

const char* StreamTypeName(const AVStream* Stream) {
  if (!Stream || !Stream->codecpar) return "unknown";
  switch (Stream->codecpar->codec_type) {
    case AVMEDIA_TYPE_VIDEO: return "video";
    case AVMEDIA_TYPE_AUDIO: return "audio";
    case AVMEDIA_TYPE_SUBTITLE: return "subtitle";
    case AVMEDIA_TYPE_DATA: return "data";
    case AVMEDIA_TYPE_ATTACHMENT: return "attachment";
    default: return "unknown";
  }
}

// ---- Packets and frames ----------------------------------------------------------

int64_t DecodeStreamFrames(ThxFFmpegDecoder& Decoder, const AVStream& Stream, ThxFFmpegStreamCodec& Codec,
                           const std::function<bool(AVFrame&)>& Take) {
  AVPacket* packet = NewPacket();
  if (!packet) return -1;
  int64_t frames = 0;
  bool more = true;
  while (more) {
    // Any read failure counts as the end of the file, so frames decoded before an error are still
    // drained and counted.
    const bool end = Decoder.ReadFrame(packet) < 0;
    if (end) {
      // The unreferenced packet is empty, and DecodePacket passes it on as the signal to drain.
      UnrefPacket(packet);
    } else if (packet->stream_index != Stream.index) {
      UnrefPacket(packet);
      continue;
    }
    for (;;) {
      int got = 0;
      const int result = Codec.DecodePacket(packet, got);
      if (got) {
        ++frames;
        // Take sees the codec's own frame, which the next decode reuses; to keep the picture it
        // must take its own reference. After false the decoder may still hold frames, so call
        // FlushBuffers before reusing it for another position.
        if (!(more = Take(*Codec.pOutFrame))) break;
      }
      if (result < 0) {
        // A decode error in mid-file drops this packet and reading goes on; at the end the error,
        // normally AVERROR_EOF from the drained decoder, finishes the loop.
        more = more && !end;
        break;
      }
      // Draining goes on until the decoder is empty; a packet the decoder
      // has not taken yet (0 for a packet with data) goes in again.
      if (end || (result == 0 && packet->size > 0)) continue;
      break;
    }
    UnrefPacket(packet);
  }
  FreePacket(packet);
  return frames;
}

AVPacket* NewPacket() { return av_packet_alloc(); }

// The clone is a separate packet that the caller must release with FreePacket.
AVPacket* ClonePacket(const AVPacket* Packet) { return Packet ? av_packet_clone(Packet) : nullptr; }

// Drops the data but keeps the packet itself, so one packet can serve a whole read loop.
void UnrefPacket(AVPacket* Packet) {
  if (Packet) av_packet_unref(Packet);
}

void FreePacket(AVPacket*& Packet) {
  if (Packet) av_packet_free(&Packet);
  Packet = nullptr;
}

void AllocFrame(AVFrame*& Frame) {
  // An existing frame is kept, so repeated calls do not leak one. After a failed allocation Frame
  // stays null.
  if (!Frame) Frame = av_frame_alloc();
}

void FreeFrame(AVFrame*& Frame) {
  if (Frame) av_frame_free(&Frame);
  Frame = nullptr;
}

}  // namespace zv
