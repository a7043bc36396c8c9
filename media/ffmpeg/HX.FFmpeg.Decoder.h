// The lowest layer of the FFmpeg side of the players: the library check,
// the demuxer that opens a media file and hands out compressed packets, the
// stream codec that turns packets into frames, the media extension tables
// and codec predicates, and nil-safe packet and frame helpers. The sound
// and picture conversions built on them are in HX.FFmpeg.Convert.h.
//
// Files reach FFmpeg only as "file:" URLs with the file protocol alone
// allowed ("protocol_whitelist=file"): a name such as "concat:a|b" or
// "http://host/x", and a playlist inside a file that names URLs, never
// reach another protocol, and a name is passed whole whatever its length.
// FFmpeg 5.1 is linked, not loaded; ThxFFmpegDependecies checks that the
// libraries the program runs with have the majors it was built with.
//
// The demuxer family: ThxFFmpegDecoder is the abstract base and the
// factory (Open picks the class by extension); ThxFFmpegFileStreamDecoder
// demuxes ordinary files. The DVD layer derives its decoders from the file
// decoder and replaces some of its virtual operations, so their order is a
// contract; it registers the factory for ".ifo" and ".vob" names, and with
// none registered those names open nothing (logged once).
//
// A demuxer is used by one thread at a time. Destroying it never blocks:
// its input is closed on the media background task queue (HX.MediaTasks).
// A stream codec belongs to one renderer and is used under its lock.
// Decoding is software only. All times are microseconds unless a stream
// time base is named.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "HX.Sync.h"

namespace zv {

// ---- Library check ---------------------------------------------------------

// One library's run-time and build-time major versions.
struct ThxFFmpegLibraryVersion {
  const char* Name;
  unsigned RunTimeMajor;
  unsigned HeaderMajor;
};

class ThxFFmpegDependecies {
 public:
  // The seven libraries (avutil, swscale, swresample, avcodec, avformat,
  // avfilter, avdevice) as linked.
  static std::array<ThxFFmpegLibraryVersion, 7> Libraries();
  // The mismatches of List as one line ("avcodec 60 (built with 59)", ...);
  // empty when every major agrees.
  static std::string MismatchText(std::span<const ThxFFmpegLibraryVersion> List);
  // True when every run-time major equals its header major; a mismatch is
  // written to the log list the first time it is found in this run.
  static bool LoadFFmpegLibraries();
};

// ---- Demuxer -----------------------------------------------------------------

enum ThxFFmpegMediaType { fmtNone, fmtFile, fmtDVD };

class ThxFFmpegDecoder;

// What the DVD layer registers: its demuxers of ".ifo" and ".vob" files.
class IhxFFmpegDVDDecoderFactory {
 public:
  virtual ~IhxFFmpegDVDDecoderFactory() = default;
  // Null when the file does not open.
  virtual std::unique_ptr<ThxFFmpegDecoder> OpenDVDDecoder(const std::string& FileName) = 0;
  virtual std::unique_ptr<ThxFFmpegDecoder> OpenVOBDecoder(const std::string& FileName) = 0;
};
// Null takes the registration back.
void RegisterFFmpegDVDDecoderFactory(std::shared_ptr<IhxFFmpegDVDDecoderFactory> Factory);

class ThxFFmpegDecoder {
 public:
  virtual ~ThxFFmpegDecoder() = default;
  ThxFFmpegDecoder(const ThxFFmpegDecoder&) = delete;
  ThxFFmpegDecoder& operator=(const ThxFFmpegDecoder&) = delete;

  // By the extension, without case: ".ifo" and ".vob" through the DVD
  // layer's factory, anything else a file-stream decoder. Null when the
  // chosen class does not open the file.
  static std::unique_ptr<ThxFFmpegDecoder> Open(const std::string& FileName);

  const std::string& FileName() const { return FFileName; }
  ThxFFmpegMediaType MediaType() const { return FMediaType; }
  bool AudioFile() const { return FAudioFile; }
  int64_t FirstFrameOffset() const { return FFirstFrameOffset; }
  // The input's I/O error after the last read (0: none).
  int32_t Error() const { return FError; }
  const IhxEventObjPtr& WantStillTimeoutEvent() const { return FWantStillTimeoutEvent; }
  int32_t VideoStreamCount() const { return FVideoStreamCount; }
  int32_t AudioStreamCount() const { return FAudioStreamCount; }
  int32_t SubTitleStreamCount() const { return FSubTitleStreamCount; }
  bool AllowResync() const { return FAllowResync; }
  void SetAllowResync(bool Value) { FAllowResync = Value; }
  bool AllowForceClock() const { return FAllowForceClock; }
  void SetAllowForceClock(bool Value) { FAllowForceClock = Value; }

  bool SeekFile(int64_t Pos, bool Force) { return DoSeekFile(Force, Pos); }
  // 0 or more on success, a negative FFmpeg error otherwise, AVERROR_EOF
  // at the end.
  int ReadFrame(AVPacket* pkt) { return DoReadFrame(pkt); }
  int64_t Duration() { return DoGetDuration(); }
  int StreamCount() { return DoGetStreamCount(); }
  // Streams belong to the format context; null where there is none.
  AVStream* Stream(int Index) { return DoGetStream(Index); }
  AVStream* VideoStream(int Index) { return DoGetVideoStream(Index); }
  AVStream* AudioStream(int Index) { return DoGetAudioStream(Index); }
  AVStream* SubTitleStream(int Index) { return DoGetSubTitleStream(Index); }
  AVStream* ActiveStream() { return FAudioFile ? ActiveAudioStream() : ActiveVideoStream(); }
  AVStream* ActiveVideoStream() { return DoGetActiveVideoStream(); }
  AVStream* ActiveAudioStream() { return DoGetActiveAudioStream(); }
  AVStream* ActiveSubTitleStream() { return DoGetActiveSubTitleStream(); }
  bool ActiveSubTitleForcedOnly() { return DoGetActiveSubTitleForcedOnly(); }
  bool PersistVideoProperties() { return GetPersistVideoProperties(); }

  // While *Flag is true, reads give up at once (AVERROR_EXIT) instead of
  // waiting for their input: the player's decode thread points it at its
  // abort flag, so stopping never waits for a slow input. Null: never.
  // The flag must outlive the demuxer or be taken back first.
  void SetInterruptFlag(const std::atomic<bool>* Flag) { FInterruptFlag.store(Flag); }
  bool Interrupted() const {
    const std::atomic<bool>* flag = FInterruptFlag.load();
    return flag && flag->load();
  }

 protected:
  ThxFFmpegDecoder();

  // The contract of the subclasses, in this order.
  virtual bool DoSeekFile(bool Force, int64_t Pos);
  virtual int DoReadFrame(AVPacket* pkt);
  virtual int64_t DoGetDuration();
  virtual int DoGetStreamCount();
  virtual AVStream* DoGetStream(int Index);
  virtual AVStream* DoGetActiveVideoStream();
  virtual AVStream* DoGetActiveAudioStream();
  virtual AVStream* DoGetActiveSubTitleStream();
  virtual bool DoGetActiveSubTitleForcedOnly();
  virtual AVStream* DoGetVideoStream(int Index);
  virtual AVStream* DoGetAudioStream(int Index);
  virtual AVStream* DoGetSubTitleStream(int Index);
  virtual bool GetPersistVideoProperties();

  std::string FFileName;
  ThxFFmpegMediaType FMediaType = fmtNone;
  bool FAudioFile = false;
  int64_t FFirstFrameOffset = 0;
  int32_t FError = 0;
  IhxEventObjPtr FWantStillTimeoutEvent;
  int32_t FVideoStreamCount = 0;
  int32_t FAudioStreamCount = 0;
  int32_t FSubTitleStreamCount = 0;
  bool FAllowResync = true;
  bool FAllowForceClock = false;
  std::atomic<const std::atomic<bool>*> FInterruptFlag{nullptr};
};

class ThxFFmpegFileStreamDecoder : public ThxFFmpegDecoder {
 public:
  ThxFFmpegFileStreamDecoder();
  ~ThxFFmpegFileStreamDecoder() override;
  // Null (nothing kept) when the file does not open.
  static std::unique_ptr<ThxFFmpegFileStreamDecoder> Open(const std::string& FileName);

  AVFormatContext* FormatCtx() const { return FFormatCtx; }

 protected:
  bool DoSeekFile(bool Force, int64_t Pos) override;
  int DoReadFrame(AVPacket* pkt) override;
  int64_t DoGetDuration() override;
  int DoGetStreamCount() override;
  AVStream* DoGetStream(int Index) override;
  AVStream* DoGetActiveVideoStream() override;
  AVStream* DoGetActiveAudioStream() override;
  AVStream* DoGetActiveSubTitleStream() override;
  AVStream* DoGetVideoStream(int Index) override;
  AVStream* DoGetAudioStream(int Index) override;
  AVStream* DoGetSubTitleStream(int Index) override;

  virtual bool OpenFile(const std::string& FileName);
  // Opens FileName as a file: URL and reads its stream information; false
  // (context freed) unless it has a video or an audio stream.
  virtual bool OpenFormat(const std::string& FileName);
  // Counts the streams and fixes AudioFile and FirstFrameOffset.
  virtual void InitStreams();

  // Hands the context to the background task queue and clears the field.
  void FreeFormatCtx();
  // The format context's interrupt callback; Opaque is the decoder.
  static int InterruptCallback(void* Opaque);
  // The Index-th stream of the media type in file order, or null.
  AVStream* NthStreamOfType(AVMediaType Type, int Index);
  // Where the data of a file cut short ends (microseconds from the first
  // frame), by its index of samples (a file whose index comes first, as an
  // MP4 made for streaming); AV_NOPTS_VALUE when the data is whole or there
  // is no such index.
  int64_t ReadableEnd();

  AVFormatContext* FFormatCtx = nullptr;
  int64_t FDuration = 0;
  bool FDurationInited = false;
  bool FFirstPacket = true;
  // The name InitStreams classifies: the one being opened.
  std::string FOpenName;
};

// Closes a format context as the demuxer's background task does: the input,
// and with the custom-I/O flag bit set also the I/O context and its buffer.
void CloseFormatContext(AVFormatContext* Ctx);

// ---- Stream codec ------------------------------------------------------------

class ThxFFmpegStreamCodec {
 public:
  ~ThxFFmpegStreamCodec();
  ThxFFmpegStreamCodec(const ThxFFmpegStreamCodec&) = delete;
  ThxFFmpegStreamCodec& operator=(const ThxFFmpegStreamCodec&) = delete;

  // A decoder for the stream's codec with a copy of its parameters (the
  // libvpx decoder for VP8 and VP9 with alpha, so that the alpha comes
  // out); Threads 0 lets FFmpeg choose. Null when there is no decoder or it
  // does not open. Options are the decoder's own (copied).
  static std::unique_ptr<ThxFFmpegStreamCodec> OpenStreamCodec(const AVStream* Stream, int Threads = 0,
                                                               const AVDictionary* Options = nullptr);
  static std::unique_ptr<ThxFFmpegStreamCodec> OpenStreamCodec(AVCodecID CodecID, int Threads = 0);

  // The one-call decode over send and receive. With a frame already waiting
  // it comes out first and the packet is not consumed (0); otherwise the
  // packet is sent and a frame tried for, and the result is the packet's
  // size. A send the decoder answers with EAGAIN leaves the packet
  // unconsumed (0). Any other error ends the call with it; AVERROR_EOF
  // also flushes the decoder so that it takes packets again. got_frame
  // tells whether pOutFrame holds a new frame.
  int DecodePacket(AVPacket* Packet, int& got_frame);
  // AVERROR_EOF for a flush packet that brings out no subtitle.
  int DecodeSubtitlePacket(AVPacket* Packet, AVSubtitle* sub, int& got_sub);

  void AllocFrames();
  void FreeFrames();
  void FlushBuffers();
  AVCodecID GetCodecID() const;
  AVCodecContext* CodecCtx() const { return FCodecCtx; }
  // The file the decoder's messages are about (HX.FFmpeg.Log).
  void SetLogName(const std::string& FileName);

  AVFrame* Frame = nullptr;
  AVFrame* pInFrame = nullptr;
  AVFrame* pOutFrame = nullptr;

 private:
  ThxFFmpegStreamCodec() = default;
  // With Stream, a copy of its parameters and its time base.
  bool OpenCodec(AVCodecID CodecID, const AVStream* Stream, int Threads, const AVDictionary* Options = nullptr);
  void CloseCodec();

  AVCodecContext* FCodecCtx = nullptr;
};

// ---- Tables, predicates and helpers ------------------------------------------

extern const std::array<const char*, 20> kVideoFileExts;
extern const std::array<const char*, 7> kImageFileExts;
extern const std::array<const char*, 2> kAnimatableImageFileExts;
extern const std::array<const char*, 10> kAudioFileExts;
extern const std::array<const char*, 8> kPresentationFileExts;
extern const std::array<const char*, 2> kMidiFileExts;

// The file name's whole extension equals, without case, one of Table's
// entries 0..LastIndex; a name without an extension matches nothing.
bool FileExtInList(std::span<const char* const> Table, int LastIndex, const std::string& FileName);
bool IsAudioFileExt(const std::string& FileName);
bool IsImageFileExt(const std::string& FileName);
bool IsGifOrPngFileExt(const std::string& FileName);
bool IsMidiFileExt(const std::string& FileName);
bool IsWindowsMediaVideoCodec(int CodecID);
// The animated-picture test is the model's IsAnimatedImageCodec.

// 0 for null or an unknown duration; else the duration in microseconds,
// rounded half to even.
int64_t StreamDurationMicroseconds(const AVStream* Stream);
// A stream's codec as the player's log writes it: "h264 (H.264 / ...)",
// "mpeg2ts" for FFmpeg's pseudo id, else the codec tag.
std::string StreamCodecName(const AVStream* Stream);
// "video", "audio", "subtitle", "data", "attachment" or "unknown".
const char* StreamTypeName(const AVStream* Stream);

// Reads Decoder's packets of Stream from where it stands and decodes them
// with Codec, handing each frame to Take until it answers false; at the
// end of input the empty packet drains the decoder. A damaged packet is
// skipped. The number of frames handed over; -1 when no packet could be
// allocated.
int64_t DecodeStreamFrames(ThxFFmpegDecoder& Decoder, const AVStream& Stream, ThxFFmpegStreamCodec& Codec,
                           const std::function<bool(AVFrame&)>& Take);

AVPacket* NewPacket();
AVPacket* ClonePacket(const AVPacket* Packet);
void UnrefPacket(AVPacket* Packet);
void FreePacket(AVPacket*& Packet);
void AllocFrame(AVFrame*& Frame);
void FreeFrame(AVFrame*& Frame);

}  // namespace zv
