// The graph's FFmpeg filters: the FFmpeg source (a file source found by
// merit), the byte source "File Source (Async.)" with the FFmpeg splitter
// that demuxes what it reads, and the FFmpeg video and audio decoders.
// Compressed streams carry their codec parameters as the media type's
// owning object (ThxFFmpegStreamInfo); the decoders give RGB32 frames and
// 16-bit PCM (at most two channels) with stream times, in the type their
// output was connected with also when the stream's frames change size,
// channel layout, sample format or rate.
//
// Guarantees:
// - A source streams on its own thread, one output queue per stream; Stop
//   and a seek end the thread and flush every queue before they return.
// - Positions are 100-ns units; GetCurrentPosition of a demuxer answers the
//   start of the current segment (the graph adds its stream time).
// - A file nothing can read fails Load with VFW_E_UNKNOWN_FILE_TYPE.
//
// Locks: FSourceLock (format context, segment) is taken by the public calls
// and the demux thread; it is never held while a queue is flushed or a
// thread joined.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "HX.DirectShow.Stream.h"

struct AVCodecParameters;
struct AVFormatContext;
struct AVPacket;
struct AVStream;
struct AVIOContext;

namespace zv {

struct ThxFFmpegStreamInfo {
  std::shared_ptr<AVCodecParameters> Params;
  int TimeBaseNum = 1, TimeBaseDen = 1;
  int FrameRateNum = 0, FrameRateDen = 1;
};

// Byte access of the async source, as the splitter reads it.
class IhxAsyncReader {
 public:
  virtual ~IhxAsyncReader() = default;
  virtual HRESULT SyncRead(int64_t Position, int32_t Length, uint8_t* Buffer, int32_t& Read) = 0;
  virtual HRESULT Length(int64_t& Total) = 0;
};

extern const TGUID CLSID_FFmpegSource;
extern const TGUID CLSID_AsyncReader;
extern const TGUID CLSID_FFmpegSplitter;
extern const TGUID CLSID_FFmpegVideoDecoder;
extern const TGUID CLSID_FFmpegAudioDecoder;

// The media type of a compressed stream as the FFmpeg decoders take it
// (the stream's codec parameters as the owning object), and a packet as a
// sample's payload (the sample owns the packet). Other sources of FFmpeg
// packets (the DVD navigator) use them too.
ThxAMMediaType FFmpegStreamMediaType(const AVStream& Stream);
std::shared_ptr<void> FFmpegPacketPayload(AVPacket* Packet);

// The demuxing core of the FFmpeg source and the splitter.
class ThxFFmpegDemuxFilter : public ThxSeekingSource {
 public:
  ThxFFmpegDemuxFilter(std::u16string Name, const TGUID& CLSID);
  ~ThxFFmpegDemuxFilter() override;

  HRESULT Stop() override;
  HRESULT Pause() override;

 protected:
  void StartStreaming() override;
  void StopStreaming() override;
  HRESULT SeekSource(int64_t Target) override;
  // Takes the opened context: finds the first video and audio stream and
  // makes an output pin for each; false when it has neither.
  bool TakeFormat(AVFormatContext* Context);
  void CloseFormat();
  // Joins the demux thread and the queues' threads; a derived destructor
  // calls it before it frees what the thread reads through.
  void EndStreaming();

 private:
  struct TStream;
  void Loop();

  AVFormatContext* FFormat = nullptr;
  std::vector<std::unique_ptr<TStream>> FStreams;
  std::atomic<bool> FQuit{false};
  std::thread FThread;
};

class ThxFFmpegSourceFilter : public ThxFFmpegDemuxFilter, public IhxFileSourceFilter {
 public:
  ThxFFmpegSourceFilter();
  HRESULT Load(const std::u16string& FileName, const ThxAMMediaType* Type) override;
  // True when FFmpeg opens the file and finds a video or audio stream.
  static bool ReadsFile(const std::u16string& FileName);
};

// "File Source (Async.)": the file's bytes on one output pin.
class ThxAsyncFileSource : public ThxStreamFilter, public IhxFileSourceFilter, public IhxAsyncReader {
 public:
  ThxAsyncFileSource();
  ~ThxAsyncFileSource() override;
  HRESULT Load(const std::u16string& FileName, const ThxAMMediaType* Type) override;
  HRESULT SyncRead(int64_t Position, int32_t Length, uint8_t* Buffer, int32_t& Read) override;
  HRESULT Length(int64_t& Total) override;

 private:
  std::mutex FLock;
  std::FILE* FFile = nullptr;
  int64_t FLength = 0;
  IhxPinPtr FOut;
};

class ThxFFmpegSplitter : public ThxFFmpegDemuxFilter {
 public:
  ThxFFmpegSplitter();
  ~ThxFFmpegSplitter() override;
  void PinConnected(ThxBasePin& Pin) override;

 private:
  static int ReadPacket(void* Opaque, uint8_t* Buffer, int Size);
  static int64_t SeekPacket(void* Opaque, int64_t Offset, int Whence);
  IhxAsyncReader* FReader = nullptr;
  int64_t FReadPosition = 0;
  AVIOContext* FIO = nullptr;
};

class ThxFFmpegDecoderFilter : public ThxStreamFilter {
 public:
  ThxFFmpegDecoderFilter(std::u16string Name, const TGUID& CLSID, const TGUID& MajorType);
  ~ThxFFmpegDecoderFilter() override;

  void PinConnected(ThxBasePin& Pin) override;
  HRESULT StreamReceive(ThxBasePin& Pin, ThxGraphSample& Sample) override;
  void StreamEndOfStream(ThxBasePin& Pin) override;
  void StreamBeginFlush(ThxBasePin& Pin) override;
  void StreamEndFlush(ThxBasePin& Pin) override;
  void StreamNewSegment(ThxBasePin& Pin, int64_t Start, int64_t Stop) override;

 protected:
  struct TCodec;
  // Converts and delivers what the codec has ready.
  void Drain();
  virtual bool SetOutputType(TCodec& Codec) = 0;
  virtual void DeliverFrame(TCodec& Codec) = 0;

  IhxPinPtr FIn, FOut;
  std::unique_ptr<TCodec> FCodec;
  std::mutex FCodecLock;
};

class ThxFFmpegVideoDecoder : public ThxFFmpegDecoderFilter {
 public:
  ThxFFmpegVideoDecoder();

 protected:
  bool SetOutputType(TCodec& Codec) override;
  void DeliverFrame(TCodec& Codec) override;
};

class ThxFFmpegAudioDecoder : public ThxFFmpegDecoderFilter {
 public:
  ThxFFmpegAudioDecoder();

 protected:
  bool SetOutputType(TCodec& Codec) override;
  void DeliverFrame(TCodec& Codec) override;

 private:
  bool PrepareResampler(TCodec& Codec);
};

// Puts the FFmpeg source, the async source, the splitter and both
// decoders into Registry.
void RegisterFFmpegFilters(ThxFilterRegistry& Registry);

}  // namespace zv
