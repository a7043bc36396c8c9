/*
 * Opens media files through FFmpeg and hands out their compressed packets, stream lists, seeks and
 * duration. A caller enters through the base class's Open, which picks a registered DVD factory or
 * the file-stream decoder by extension; the latter opens the format context, reads the stream
 * information and classifies the streams before any packet is read. Later calls share that one
 * context, and the stream pointers given out belong to it. On destruction the context is detached
 * from the object and closed by a media task, so such pointers must not be used after the decoder
 * is gone.
 */
#include "HX.FFmpeg.Decoder.h"

extern "C" {
#include <libavdevice/avdevice.h>
#include <libavfilter/avfilter.h>
#include <libavutil/avutil.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <atomic>
#include <climits>
#include <mutex>

#include "HX.FFmpeg.Log.h"
#include "HX.Files.h"
#include "HX.LogList.h"
#include "HX.MediaTasks.h"
#include "HX.SysUtils.h"
#include "ZV.SlideElementVideo.h"

namespace zv {

// The model keeps FFmpeg's codec numbers; FFmpeg 5 gives these.
static_assert(kCodecGIF == AV_CODEC_ID_GIF);
static_assert(kCodecAPNG == AV_CODEC_ID_APNG);
static_assert(AV_CODEC_ID_WMV1 == 17 && AV_CODEC_ID_WMV2 == 18 && AV_CODEC_ID_WMV3 == 71);
static_assert(AV_CODEC_ID_MPEG1VIDEO == 1);

namespace {

// Without a global log list the lines are dropped, so callers need no check of their own.
void LogLines(ThxLogLines Lines) {
  if (ThxLogList* log = GlobalLogList()) log->AddList(std::move(Lines));
}

// Guards gDVDFactory below, which may be replaced while another thread opens a file.
std::mutex gDVDFactoryLock;
std::shared_ptr<IhxFFmpegDVDDecoderFactory> gDVDFactory;

// Folds only A to Z, so the result does not depend on the locale: ".VOB" becomes ".vob", and bytes
// outside ASCII pass unchanged.
std::string LowerExt(const std::string& FileName) {
  std::string ext = ExtractFileExt(FileName);
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return ext;
}

}  // namespace

// ---- Library check ---------------------------------------------------------

std::array<ThxFFmpegLibraryVersion, 7> ThxFFmpegDependecies::Libraries() {
  // The first number comes from the library actually running, the second from a macro fixed at
  // compile time; that difference is what lets the check see a swapped library.
  return {{
      {"avutil", AV_VERSION_MAJOR(avutil_version()), LIBAVUTIL_VERSION_MAJOR},
      {"swscale", AV_VERSION_MAJOR(swscale_version()), LIBSWSCALE_VERSION_MAJOR},
      {"swresample", AV_VERSION_MAJOR(swresample_version()), LIBSWRESAMPLE_VERSION_MAJOR},
      {"avcodec", AV_VERSION_MAJOR(avcodec_version()), LIBAVCODEC_VERSION_MAJOR},
      {"avformat", AV_VERSION_MAJOR(avformat_version()), LIBAVFORMAT_VERSION_MAJOR},
      {"avfilter", AV_VERSION_MAJOR(avfilter_version()), LIBAVFILTER_VERSION_MAJOR},
      {"avdevice", AV_VERSION_MAJOR(avdevice_version()), LIBAVDEVICE_VERSION_MAJOR},
  }};
}

std::string ThxFFmpegDependecies::MismatchText(std::span<const ThxFFmpegLibraryVersion> List) {
  std::string text;
  for (const ThxFFmpegLibraryVersion& lib : List) {
    // Only majors count, because FFmpeg keeps its binary interface within one major. Run-time 60
    // against header 59 is listed, while 59 against 59 is passed over whatever the minors are.
    if (lib.RunTimeMajor == lib.HeaderMajor) continue;
    if (!text.empty()) text += ", ";
    text += std::string(lib.Name) + " " + std::to_string(lib.RunTimeMajor) + " (built with " +
            std::to_string(lib.HeaderMajor) + ")";
  }
  return text;
}

bool ThxFFmpegDependecies::LoadFFmpegLibraries() {
  const auto libraries = Libraries();
  const std::string mismatch = MismatchText(libraries);
  if (mismatch.empty()) return true;
  static std::atomic<bool> logged{false};
  // The exchange hands back the old value, so of several threads finding the mismatch together
  // just one writes the line. The comparison itself runs again on each call and still answers
  // false.
  if (!logged.exchange(true)) LogLines({u"FFmpeg libraries do not match the build: " + Utf8ToUtf16(mismatch)});
  return false;
}

// ---- Demuxer base --------------------------------------------------------------

void RegisterFFmpegDVDDecoderFactory(std::shared_ptr<IhxFFmpegDVDDecoderFactory> Factory) {
  // A decoder being opened through the previous factory is not disturbed, since Open holds its own
  // shared reference.
  std::lock_guard guard(gDVDFactoryLock);
  gDVDFactory = std::move(Factory);
}

ThxFFmpegDecoder::ThxFFmpegDecoder() : FWantStillTimeoutEvent(ThxEventObj::Create(false)) {}

std::unique_ptr<ThxFFmpegDecoder> ThxFFmpegDecoder::Open(const std::string& FileName) {
  const std::string ext = LowerExt(FileName);
  if (ext == ".ifo" || ext == ".vob") {
    std::shared_ptr<IhxFFmpegDVDDecoderFactory> factory;
    {
      // The lock covers just the copy of the pointer. Opening a file can be slow, and the copy
      // keeps the factory alive even if the registration is replaced meanwhile.
      std::lock_guard guard(gDVDFactoryLock);
      factory = gDVDFactory;
    }
    if (!factory) {
      static std::atomic<bool> logged{false};
      if (!logged.exchange(true))
        LogLines({u"No DVD decoder is registered: " + Utf8ToUtf16(ext) + u" files do not open"});
      return nullptr;
    }
    return ext == ".ifo" ? factory->OpenDVDDecoder(FileName) : factory->OpenVOBDecoder(FileName);
  }
  return ThxFFmpegFileStreamDecoder::Open(FileName);
}

// These defaults describe an input with nothing in it: seeks fail, reads are at the end, the
// duration is unknown and there are no streams. A subclass overrides what it can supply, and the
// rest stays harmless to call.
bool ThxFFmpegDecoder::DoSeekFile(bool, int64_t) { return false; }
int ThxFFmpegDecoder::DoReadFrame(AVPacket*) { return AVERROR_EOF; }
int64_t ThxFFmpegDecoder::DoGetDuration() { return AV_NOPTS_VALUE; }
int ThxFFmpegDecoder::DoGetStreamCount() { return 0; }
AVStream* ThxFFmpegDecoder::DoGetStream(int) { return nullptr; }
AVStream* ThxFFmpegDecoder::DoGetActiveVideoStream() { return nullptr; }
AVStream* ThxFFmpegDecoder::DoGetActiveAudioStream() { return nullptr; }
AVStream* ThxFFmpegDecoder::DoGetActiveSubTitleStream() { return nullptr; }
bool ThxFFmpegDecoder::DoGetActiveSubTitleForcedOnly() { return false; }
AVStream* ThxFFmpegDecoder::DoGetVideoStream(int) { return nullptr; }
AVStream* ThxFFmpegDecoder::DoGetAudioStream(int) { return nullptr; }
AVStream* ThxFFmpegDecoder::DoGetSubTitleStream(int) { return nullptr; }
bool ThxFFmpegDecoder::GetPersistVideoProperties() { return false; }

// ---- File-stream demuxer ---------------------------------------------------------

void CloseFormatContext(AVFormatContext* Ctx) {
  if (!Ctx) return;
  // The I/O context of custom input is the opener's: closing the input
  // leaves it, so it goes here with its buffer.
  AVIOContext* customIO = (Ctx->flags & AVFMT_FLAG_CUSTOM_IO) ? Ctx->pb : nullptr;
  // This frees the context and everything read through Ctx, which is why the I/O pointer had to be
  // picked out beforehand.
  avformat_close_input(&Ctx);
  if (customIO) {
    // avio_context_free leaves the buffer alone, so it is released first. It is taken from the
    // field because FFmpeg may have replaced the buffer the context was created with.
    av_freep(&customIO->buffer);
    avio_context_free(&customIO);
  }
}

ThxFFmpegFileStreamDecoder::ThxFFmpegFileStreamDecoder() { FMediaType = fmtFile; }

ThxFFmpegFileStreamDecoder::~ThxFFmpegFileStreamDecoder() { FreeFormatCtx(); }

std::unique_ptr<ThxFFmpegFileStreamDecoder> ThxFFmpegFileStreamDecoder::Open(const std::string& FileName) {
  auto decoder = std::make_unique<ThxFFmpegFileStreamDecoder>();
  if (!decoder->OpenFile(FileName)) return nullptr;
  return decoder;
}

void ThxFFmpegFileStreamDecoder::FreeFormatCtx() {
  // The field is cleared before the task is queued, so a second call, as from the destructor after
  // a failed open, finds null and does nothing.
  AVFormatContext* ctx = FFormatCtx;
  FFormatCtx = nullptr;
  if (!ctx) return;
  // The close runs after this object is gone.
  ctx->interrupt_callback = AVIOInterruptCB{nullptr, nullptr};
  RunMediaTask([ctx] { CloseFormatContext(ctx); });
}

int ThxFFmpegFileStreamDecoder::InterruptCallback(void* Opaque) {
  // The cast must name the same class whose this pointer OpenFormat stores as Opaque. A nonzero
  // answer makes FFmpeg abandon its blocking operation.
  return static_cast<const ThxFFmpegFileStreamDecoder*>(Opaque)->Interrupted() ? 1 : 0;
}

bool ThxFFmpegFileStreamDecoder::OpenFile(const std::string& FileName) {
  if (!OpenFormat(FileName)) return false;
  // Set only after success, so FileName() stays empty on a decoder whose first open failed;
  // FOpenName serves during the attempt.
  FFileName = FileName;
  return true;
}

bool ThxFFmpegFileStreamDecoder::OpenFormat(const std::string& FileName) {
  if (FileName.empty()) return false;
  // Must precede both the log scope, which takes this name, and InitStreams, which judges its
  // extension.
  FOpenName = FileName;
  const ThxFFmpegLogScope logScope(FOpenName);
  // The name is a path, never a URL of its own: the file protocol takes
  // what follows "file:" as it stands, and no other protocol may open,
  // neither for the name nor for anything a playlist inside it names.
  const std::string url = "file:" + FileName;
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  FFormatCtx = avformat_alloc_context();
  if (!FFormatCtx) {
    av_dict_free(&options);
    return false;
  }
  // Installed before the open so that opening can be interrupted too, though a decoder from the
  // static Open has no flag set yet and its callback answers 0 until SetInterruptFlag is called.
  FFormatCtx->interrupt_callback = AVIOInterruptCB{&InterruptCallback, this};
  const int opened = avformat_open_input(&FFormatCtx, url.c_str(), nullptr, &options);
  // avformat_open_input leaves the entries it did not use in the dictionary, so it is freed on
  // success and failure alike.
  av_dict_free(&options);
  if (opened < 0) {
    // FFmpeg has already freed the context on a failed open; there is nothing to hand to
    // FreeFormatCtx.
    FFormatCtx = nullptr;
    // The demuxers often refuse a file without a word of their own.
    char reason[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(opened, reason, sizeof reason);
    av_log(nullptr, AV_LOG_ERROR, "the file does not open: %s\n", reason);
    return false;
  }
  const int found = avformat_find_stream_info(FFormatCtx, nullptr);
  bool ok = found >= 0;
  if (ok) {
    // Needs the codec types that the stream search has just settled. Its counts decide whether the
    // file is kept: one holding only subtitles or data is refused.
    InitStreams();
    ok = FVideoStreamCount > 0 || FAudioStreamCount > 0;
    if (!ok) av_log(FFormatCtx, AV_LOG_ERROR, "the file holds neither video nor sound\n");
  } else {
    char reason[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(found, reason, sizeof reason);
    av_log(FFormatCtx, AV_LOG_ERROR, "the streams of the file are not found: %s\n", reason);
  }
  if (!ok) FreeFormatCtx();
  return ok;
}

void ThxFFmpegFileStreamDecoder::InitStreams() {
  // Makes the next duration query compute afresh for the streams now counted.
  FDurationInited = false;
  FVideoStreamCount = FAudioStreamCount = FSubTitleStreamCount = 0;
  if (!FFormatCtx) return;
  for (unsigned i = 0; i < FFormatCtx->nb_streams; ++i) {
    switch (FFormatCtx->streams[i]->codecpar->codec_type) {
      case AVMEDIA_TYPE_VIDEO: ++FVideoStreamCount; break;
      case AVMEDIA_TYPE_AUDIO: ++FAudioStreamCount; break;
      case AVMEDIA_TYPE_SUBTITLE: ++FSubTitleStreamCount; break;
      default: break;
    }
  }
  const int64_t start = FFormatCtx->start_time;
  // An unknown start counts as 0, so the offset can be subtracted without a test.
  FFirstFrameOffset = start == AV_NOPTS_VALUE ? 0 : start;
  const AVStream* video = NthStreamOfType(AVMEDIA_TYPE_VIDEO, 0);
  // Cover art is reported as a video stream. An MP3 with a picture thus has one video and one
  // audio stream, yet becomes an audio file, and ActiveStream then gives its sound.
  const bool coverArtOnly = video && (video->disposition & AV_DISPOSITION_ATTACHED_PIC);
  FAudioFile = (FFormatCtx->iformat && IsAudioFileExt(FOpenName)) ||
               (FAudioStreamCount > 0 && (FVideoStreamCount == 0 || coverArtOnly));
}

AVStream* ThxFFmpegFileStreamDecoder::NthStreamOfType(AVMediaType Type, int Index) {
  if (!FFormatCtx || Index < 0) return nullptr;
  for (unsigned i = 0; i < FFormatCtx->nb_streams; ++i) {
    AVStream* stream = FFormatCtx->streams[i];
    if (stream->codecpar->codec_type != Type) continue;
    // Index counts down over matching streams only. For video, audio, audio and Index 1, the first
    // audio stream lowers it to 0 and the second is returned.
    if (Index-- == 0) return stream;
  }
  return nullptr;
}

bool ThxFFmpegFileStreamDecoder::DoSeekFile(bool Force, int64_t Pos) {
  if (!FFormatCtx) return false;
  if (Pos < 0) Pos = 0;
  const bool first = FFirstPacket;
  FFirstPacket = false;
  // A fresh input already stands at its start, so a first seek to 0 succeeds without touching the
  // demuxer. After any read or earlier seek, 0 needs a real seek.
  if (Pos == 0 && first) return true;
  // Stream -1 makes Pos count in microseconds. Force caps the landing point at Pos, so a forced
  // seek to 5000000 may not land beyond 5 s; without it a later point is also accepted.
  return avformat_seek_file(FFormatCtx, -1, INT64_MIN, Pos, Force ? Pos : INT64_MAX, 0) >= 0;
}

int ThxFFmpegFileStreamDecoder::DoReadFrame(AVPacket* pkt) {
  if (!FFormatCtx || !pkt) return AVERROR_EOF;
  const int result = av_read_frame(FFormatCtx, pkt);
  FFirstPacket = false;
  // Copied after failed reads too, so a caller that gets an end of file can tell a true end from
  // an I/O error.
  FError = FFormatCtx->pb ? FFormatCtx->pb->error : 0;
  return result;
}

int64_t ThxFFmpegFileStreamDecoder::DoGetDuration() {
  if (!FFormatCtx) return AV_NOPTS_VALUE;
  if (!FDurationInited) {
    const int64_t container = FFormatCtx->duration == AV_NOPTS_VALUE ? 0 : FFormatCtx->duration;
    // The longest of the three wins: with a container of 10.0 s, video of 9.9 s and audio of 10.2
    // s the result is 10200000. Unknown durations enter as 0.
    FDuration = std::max({container, StreamDurationMicroseconds(ActiveVideoStream()),
                          StreamDurationMicroseconds(ActiveAudioStream())});
    // A file cut short plays to the end of its data, not of its index.
    const int64_t readable = ReadableEnd();
    if (readable != AV_NOPTS_VALUE && readable < FDuration) {
      av_log(FFormatCtx, AV_LOG_WARNING, "the file is cut short: its data ends at %.3f s of %.3f s\n",
             double(readable) / 1e6, double(FDuration) / 1e6);
      FDuration = readable;
    }
    FDurationInited = true;
  }
  return FDuration;
}

int64_t ThxFFmpegFileStreamDecoder::ReadableEnd() {
  if (!FFormatCtx || !FFormatCtx->pb) return AV_NOPTS_VALUE;
  const int64_t size = avio_size(FFormatCtx->pb);
  if (size <= 0) return AV_NOPTS_VALUE;
  bool cut = false;
  int64_t end = 0;
  for (AVStream* stream : {ActiveVideoStream(), ActiveAudioStream()}) {
    // Cover art is a single picture and says nothing about where playback ends.
    if (!stream || (stream->disposition & AV_DISPOSITION_ATTACHED_PIC)) continue;
    const int count = avformat_index_get_entries_count(stream);
    const AVIndexEntry* last = count > 0 ? avformat_index_get_entry(stream, count - 1) : nullptr;
    // Only an index of every sample with its size tells where data ends.
    if (!last || last->size <= 0) return AV_NOPTS_VALUE;
    // A stream whose data is whole keeps its full duration as its end.
    int64_t streamEnd = StreamDurationMicroseconds(stream);
    if (last->pos + last->size > size) {
      // The first sample whose bytes are not all in the file.
      for (int i = 0; i < count; ++i) {
        // In a file of 1000 bytes, a sample at 900 with 200 bytes would end at 1100 and is the
        // first cut one. With timestamp 180000, time base 1/90000 and offset 0, the stream ends at
        // 2000000.
        const AVIndexEntry* entry = avformat_index_get_entry(stream, i);
        if (!entry || entry->pos + entry->size <= size) continue;
        streamEnd = av_rescale_q(entry->timestamp, stream->time_base, AVRational{1, 1000000}) - FFirstFrameOffset;
        cut = true;
        break;
      }
    }
    // The later end counts, so with video cut at 4 s and sound at 5 s the file plays to 5 s.
    end = std::max(end, streamEnd);
  }
  return cut ? std::max<int64_t>(end, 0) : AV_NOPTS_VALUE;
}

int ThxFFmpegFileStreamDecoder::DoGetStreamCount() { return FFormatCtx ? int(FFormatCtx->nb_streams) : 0; }

AVStream* ThxFFmpegFileStreamDecoder::DoGetStream(int Index) {
  // The sign is tested first, since a negative index would turn into a huge number in the unsigned
  // comparison.
  if (!FFormatCtx || Index < 0 || unsigned(Index) >= FFormatCtx->nb_streams) return nullptr;
  return FFormatCtx->streams[Index];
}

AVStream* ThxFFmpegFileStreamDecoder::DoGetActiveVideoStream() {
  // Goes through the virtual lookup, so a subclass that overrides DoGetVideoStream also changes
  // the active stream.
  return FVideoStreamCount > 0 ? VideoStream(0) : nullptr;
}

AVStream* ThxFFmpegFileStreamDecoder::DoGetActiveAudioStream() {
  return FAudioStreamCount > 0 ? AudioStream(0) : nullptr;
}

// Only the DVD decoder chooses a subtitle stream.
// The first bitmap subtitle stream (DVD subpictures and the like): the only
// kind the subpicture renderer draws, so text subtitles stay unread.
AVStream* ThxFFmpegFileStreamDecoder::DoGetActiveSubTitleStream() {
  // The loop has no bound of its own; running out of subtitle streams yields the null that ends
  // it.
  for (int i = 0;; ++i) {
    AVStream* stream = NthStreamOfType(AVMEDIA_TYPE_SUBTITLE, i);
    if (!stream) return nullptr;
    const AVCodecDescriptor* codec = avcodec_descriptor_get(stream->codecpar->codec_id);
    if (codec && (codec->props & AV_CODEC_PROP_BITMAP_SUB)) return stream;
  }
}

AVStream* ThxFFmpegFileStreamDecoder::DoGetVideoStream(int Index) {
  return NthStreamOfType(AVMEDIA_TYPE_VIDEO, Index);
}
AVStream* ThxFFmpegFileStreamDecoder::DoGetAudioStream(int Index) {
  return NthStreamOfType(AVMEDIA_TYPE_AUDIO, Index);
}
AVStream* ThxFFmpegFileStreamDecoder::DoGetSubTitleStream(int Index) {
  // Counts text subtitles too, so an index here need not match the stream chosen as active.
  return NthStreamOfType(AVMEDIA_TYPE_SUBTITLE, Index);
}

}  // namespace zv
