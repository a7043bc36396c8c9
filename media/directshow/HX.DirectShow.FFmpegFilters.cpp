/*
 * Reads media files through libavformat and decodes their packets through libavcodec, as filters
 * of the graph. A demux thread takes packets from the format context, stamps them with times
 * relative to the current segment and pushes each into the queue of its stream. A decoder feeds
 * the packets to its codec, converts the frames to the type its output pin was given at
 * connection, and passes them on. The splitter runs the same demuxing code, but gets its bytes by
 * callback from the filter it is connected to. The threads have to end before the format context
 * goes, because the demux loop reads from it.
 */
#include "HX.DirectShow.FFmpegFilters.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "HX.Strings.h"
#include "Platform.Thread.h"

namespace zv {

const TGUID CLSID_FFmpegSource{0x5A560001, 0x4646, 0x4D50, {0x45, 0x47, 0x53, 0x52, 0x43, 0x00, 0x00, 0x01}};
const TGUID CLSID_AsyncReader{0xE436EBB5, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
const TGUID CLSID_FFmpegSplitter{0x5A560002, 0x4646, 0x4D50, {0x45, 0x47, 0x53, 0x50, 0x4C, 0x00, 0x00, 0x01}};
const TGUID CLSID_FFmpegVideoDecoder{0x5A560003, 0x4646, 0x4D50, {0x45, 0x47, 0x56, 0x44, 0x45, 0x43, 0x00, 0x01}};
const TGUID CLSID_FFmpegAudioDecoder{0x5A560004, 0x4646, 0x4D50, {0x45, 0x47, 0x41, 0x44, 0x45, 0x43, 0x00, 0x01}};

namespace {

// 100-ns units as an FFmpeg time base: a timestamp of 90000 in a 1/90000 stream rescales to
// 10000000, one second.
constexpr AVRational kMediaTime{1, 10000000};
constexpr size_t kQueueItems = 120;

// The cast rests on the subtype alone, so whoever sets MEDIASUBTYPE_FFmpegStream must put a
// ThxFFmpegStreamInfo into pUnk. The result is borrowed from Type and ends with its last owner.
ThxFFmpegStreamInfo* StreamInfoOf(const ThxAMMediaType& Type) {
  if (!(Type.subtype == MEDIASUBTYPE_FFmpegStream)) return nullptr;
  return static_cast<ThxFFmpegStreamInfo*>(Type.pUnk.get());
}

ThxAMMediaType PartialType(const TGUID& Major, const TGUID& Sub) {
  ThxAMMediaType type;
  type.majortype = Major;
  type.subtype = Sub;
  return type;
}

}  // namespace

// Takes over the packet: the caller must not free it, and the last holder of the payload does so,
// on whichever thread that is.
std::shared_ptr<void> FFmpegPacketPayload(AVPacket* Packet) {
  return std::shared_ptr<void>(Packet, [](void* p) {
    AVPacket* packet = static_cast<AVPacket*>(p);
    av_packet_free(&packet);
  });
}

// Anything that is not video is typed as audio here, so callers should pass only streams of these
// two kinds.
ThxAMMediaType FFmpegStreamMediaType(const AVStream& Stream) {
  ThxAMMediaType type;
  type.majortype = Stream.codecpar->codec_type == AVMEDIA_TYPE_VIDEO ? MEDIATYPE_Video : MEDIATYPE_Audio;
  type.subtype = MEDIASUBTYPE_FFmpegStream;
  type.formattype = MEDIASUBTYPE_FFmpegStream;
  auto info = std::make_shared<ThxFFmpegStreamInfo>();
  // A copy of its own, because the stream's parameters are freed with the format context while a
  // pin may still hold this type.
  AVCodecParameters* params = avcodec_parameters_alloc();
  avcodec_parameters_copy(params, Stream.codecpar);
  info->Params = std::shared_ptr<AVCodecParameters>(params, [](AVCodecParameters* p) { avcodec_parameters_free(&p); });
  info->TimeBaseNum = Stream.time_base.num;
  info->TimeBaseDen = Stream.time_base.den;
  info->FrameRateNum = Stream.avg_frame_rate.num;
  // FFmpeg gives an unknown rate as 0/0. It is stored as 0/1, and the decoder, which looks for a
  // numerator above 0, then keeps its default frame time.
  info->FrameRateDen = Stream.avg_frame_rate.den ? Stream.avg_frame_rate.den : 1;
  type.pUnk = info;
  // Only the low byte of the codec id, so it does not identify the codec; the decoders take the id
  // from Params.
  type.pbFormat.assign(1, uint8_t(Stream.codecpar->codec_id & 0xFF));
  return type;
}


// ---- Demuxing ----------------------------------------------------------------------

struct ThxFFmpegDemuxFilter::TStream {
  // The stream's index in the container, which Loop compares with a packet's stream_index to find
  // the queue.
  int Index = -1;
  AVRational TimeBase{1, 1};
  IhxPinPtr Pin;
  std::unique_ptr<ThxOutputQueue> Queue;
};

ThxFFmpegDemuxFilter::ThxFFmpegDemuxFilter(std::u16string Name, const TGUID& CLSID)
    : ThxSeekingSource(std::move(Name), CLSID) {}

ThxFFmpegDemuxFilter::~ThxFFmpegDemuxFilter() {
  EndStreaming();
  CloseFormat();
}

// The demux thread is joined before the queues stop, so nothing pushes into a stopped queue.
void ThxFFmpegDemuxFilter::EndStreaming() {
  StopStreaming();
  for (auto& s : FStreams) s->Queue->Stop();
}

// avformat_close_input sets the pointer to null, so a second call does nothing. An AVIOContext
// supplied from outside is left to its owner, which is the splitter.
void ThxFFmpegDemuxFilter::CloseFormat() {
  std::lock_guard guard(FSourceLock);
  if (FFormat) avformat_close_input(&FFormat);
}

// Owns Context from here on, also when it returns false: the context stays in FFormat until
// CloseFormat.
bool ThxFFmpegDemuxFilter::TakeFormat(AVFormatContext* Context) {
  std::lock_guard guard(FSourceLock);
  FFormat = Context;
  // The container counts microseconds: 5000000 becomes 50000000. An unknown duration is a negative
  // value and ends up as 0.
  FDuration = Context->duration > 0 ? av_rescale_q(Context->duration, AV_TIME_BASE_Q, kMediaTime) : 0;
  for (AVMediaType kind : {AVMEDIA_TYPE_VIDEO, AVMEDIA_TYPE_AUDIO}) {
    const int index = av_find_best_stream(Context, kind, -1, -1, nullptr, 0);
    if (index < 0) continue;
    AVStream* stream = Context->streams[index];
    // Cover art shows up as a video stream holding one still picture; it gets no pin.
    if (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) continue;
    auto s = std::make_unique<TStream>();
    s->Index = index;
    s->TimeBase = stream->time_base;
    s->Pin = AddOutputPin(kind == AVMEDIA_TYPE_VIDEO ? u"Video" : u"Audio");
    s->Pin->AddMediaType(FFmpegStreamMediaType(*stream));
    s->Queue = std::make_unique<ThxOutputQueue>(s->Pin, kQueueItems);
    FStreams.push_back(std::move(s));
  }
  return !FStreams.empty();
}

// Only the step out of the stopped state starts the threads. The state is read before the base
// class changes it, and the queues start before the demux thread has anything to push.
HRESULT ThxFFmpegDemuxFilter::Pause() {
  const bool starting = State() == State_Stopped;
  ThxSeekingSource::Pause();
  if (starting) {
    for (auto& s : FStreams) s->Queue->Start();
    StartStreaming();
  }
  return S_OK;
}

HRESULT ThxFFmpegDemuxFilter::Stop() {
  StopStreaming();
  for (auto& s : FStreams) s->Queue->Stop();
  return ThxSeekingSource::Stop();
}

// Does nothing without a format or while the thread already runs. The positions are copied under
// the lock, and the new segment is queued ahead of the first packet so that downstream sees it
// before any sample.
void ThxFFmpegDemuxFilter::StartStreaming() {
  int64_t start, stop;
  {
    std::lock_guard guard(FSourceLock);
    if (!FFormat || FThread.joinable()) return;
    start = FSegmentStart;
    stop = FStopPosition;
  }
  for (auto& s : FStreams) s->Queue->PushNewSegment(start, stop);
  // StopStreaming leaves the flag set; without this reset Loop would return at once.
  FQuit = false;
  FThread = std::thread([this] {
    platform::SetCurrentThreadName("GraphDemux");
    Loop();
  });
}

// The flush comes before the join because the demux thread may be waiting in Push or further
// downstream. The second flush, after the join, drops what that thread still queued in between, so
// no old sample follows a seek.
void ThxFFmpegDemuxFilter::StopStreaming() {
  FQuit = true;
  for (auto& s : FStreams) {
    DeliverBeginFlush(s->Pin);
    s->Queue->Flush();
  }
  if (FThread.joinable()) FThread.join();
  for (auto& s : FStreams) {
    s->Queue->Flush();
    DeliverEndFlush(s->Pin);
    s->Queue->Resume();
  }
}

// Ends on quit, at the end of the file or a read error, at a packet beyond the stop position, or
// when a queue refuses a sample. In all cases but quit the queues get an end of stream.
void ThxFFmpegDemuxFilter::Loop() {
  AVPacket* packet = av_packet_alloc();
  while (!FQuit) {
    TStream* target = nullptr;
    ThxGraphSamplePtr sample;
    {
      // Held for one packet at a time, so position calls get in between reads; Push, which may
      // wait, runs after the lock is gone.
      std::lock_guard guard(FSourceLock);
      if (av_read_frame(FFormat, packet) < 0) break;
      for (auto& s : FStreams)
        if (s->Index == packet->stream_index) target = s.get();
      if (target) {
        // Containers need not start at zero. With a start of 1.4 s (14000000) a packet at 216000
        // in 1/90000 units gives 24000000 - 14000000 = 10000000.
        const int64_t startTime = FFormat->start_time != AV_NOPTS_VALUE
                                      ? av_rescale_q(FFormat->start_time, AV_TIME_BASE_Q, kMediaTime)
                                      : 0;
        const int64_t ts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        sample = std::make_shared<ThxGraphSample>();
        if (ts != AV_NOPTS_VALUE) {
          sample->Start = av_rescale_q(ts, target->TimeBase, kMediaTime) - startTime;
          sample->End = sample->Start + av_rescale_q(packet->duration, target->TimeBase, kMediaTime);
          sample->TimeSet = true;
          // Compared while Start is still a position in the file, as the stop position is. A
          // negative stop means no limit, and a packet exactly at the stop still goes out. The
          // first packet beyond it ends all the streams.
          if (FStopPosition >= 0 && sample->Start > FStopPosition) {
            av_packet_unref(packet);
            break;
          }
          // Becomes relative to the segment. After a seek to 50000000 that landed on a key frame
          // at 48000000, the first packet has -2000000; the decoders need such packets and drop or
          // trim what comes out of them.
          sample->Start -= FSegmentStart;
          sample->End -= FSegmentStart;
        }
        // The clone references the packet's data, so the packet itself can be emptied and used for
        // the next read.
        sample->Payload = FFmpegPacketPayload(av_packet_clone(packet));
      }
      av_packet_unref(packet);
    }
    if (target && !target->Queue->Push(std::move(sample))) break;
  }
  av_packet_free(&packet);
  if (!FQuit)
    for (auto& s : FStreams) s->Queue->PushEndOfStream();
}

// Takes no lock itself and moves the context that Loop reads from, so it must not run beside the
// demux thread. Stream -1 means microseconds: 100000000 becomes 10000000 plus the container's
// start. The backward flag picks a key frame at or before the target, so decoding can lead up to
// it.
HRESULT ThxFFmpegDemuxFilter::SeekSource(int64_t Target) {
  if (!FFormat) return E_UNEXPECTED;
  const int64_t startTime = FFormat->start_time != AV_NOPTS_VALUE ? FFormat->start_time : 0;
  av_seek_frame(FFormat, -1, av_rescale_q(Target, kMediaTime, AV_TIME_BASE_Q) + startTime, AVSEEK_FLAG_BACKWARD);
  return S_OK;
}

// ---- The FFmpeg source ---------------------------------------------------------------

ThxFFmpegSourceFilter::ThxFFmpegSourceFilter() : ThxFFmpegDemuxFilter(u"FFmpeg Source", CLSID_FFmpegSource) {}

namespace {

// The caller owns the result. A failed avformat_open_input has freed the context already, whereas
// a failed stream search has not, hence the one close.
AVFormatContext* OpenFile(const std::u16string& FileName) {
  AVFormatContext* context = nullptr;
  if (avformat_open_input(&context, Utf16ToUtf8(FileName).c_str(), nullptr, nullptr) < 0) return nullptr;
  if (avformat_find_stream_info(context, nullptr) < 0) {
    avformat_close_input(&context);
    return nullptr;
  }
  return context;
}

bool HasPlayableStream(AVFormatContext* Context) {
  return av_find_best_stream(Context, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0) >= 0 ||
         av_find_best_stream(Context, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) >= 0;
}

}  // namespace

// Opens and probes the file only to close it again; Load then opens it a second time.
bool ThxFFmpegSourceFilter::ReadsFile(const std::u16string& FileName) {
  AVFormatContext* context = OpenFile(FileName);
  if (!context) return false;
  const bool reads = HasPlayableStream(context);
  avformat_close_input(&context);
  return reads;
}

HRESULT ThxFFmpegSourceFilter::Load(const std::u16string& FileName, const ThxAMMediaType*) {
  AVFormatContext* context = OpenFile(FileName);
  if (!context) return VFW_E_UNKNOWN_FILE_TYPE;
  // Even when no pin could be made the context was taken over, so it is closed through
  // CloseFormat.
  if (!TakeFormat(context)) {
    CloseFormat();
    return VFW_E_UNKNOWN_FILE_TYPE;
  }
  return S_OK;
}

// ---- File Source (Async.) and the splitter ----------------------------------------------

ThxAsyncFileSource::ThxAsyncFileSource() : ThxStreamFilter(u"File Source (Async.)", CLSID_AsyncReader) {
  FOut = AddOutputPin(u"Output");
  FOut->AddMediaType(PartialType(MEDIATYPE_Stream, GUID_NULL));
}

ThxAsyncFileSource::~ThxAsyncFileSource() {
  if (FFile) std::fclose(FFile);
}

// One file per filter: a second Load is refused. The file position is left at the end, which does
// not matter because SyncRead seeks before it reads.
HRESULT ThxAsyncFileSource::Load(const std::u16string& FileName, const ThxAMMediaType*) {
  std::lock_guard guard(FLock);
  if (FFile) return E_UNEXPECTED;
  FFile = std::fopen(Utf16ToUtf8(FileName).c_str(), "rb");
  if (!FFile) return E_FAIL;
  std::fseek(FFile, 0, SEEK_END);
  FLength = std::ftell(FFile);
  return S_OK;
}

// Seek and read share one lock, so two readers cannot move each other's position. A short read
// answers S_FALSE with the count: 200 bytes asked at 900 of a 1000-byte file give Read = 100.
HRESULT ThxAsyncFileSource::SyncRead(int64_t Position, int32_t Length_, uint8_t* Buffer, int32_t& Read) {
  std::lock_guard guard(FLock);
  Read = 0;
  if (!FFile || !Buffer) return E_POINTER;
  if (std::fseek(FFile, long(Position), SEEK_SET) != 0) return E_FAIL;
  Read = int32_t(std::fread(Buffer, 1, size_t(Length_), FFile));
  return Read == Length_ ? S_OK : S_FALSE;
}

HRESULT ThxAsyncFileSource::Length(int64_t& Total) {
  std::lock_guard guard(FLock);
  Total = FLength;
  return FFile ? S_OK : E_UNEXPECTED;
}

// There are no output pins yet; PinConnected adds them once it has opened the input, so pins have
// to be listed again after a connection.
ThxFFmpegSplitter::ThxFFmpegSplitter() : ThxFFmpegDemuxFilter(u"FFmpeg Splitter", CLSID_FFmpegSplitter) {
  AddInputPin(u"Input")->AddMediaType(PartialType(MEDIATYPE_Stream, GUID_NULL));
}

ThxFFmpegSplitter::~ThxFFmpegSplitter() {
  // The demux thread reads through FIO: it ends before FIO and the format
  // go (the base's destructor would join it only after they were freed).
  EndStreaming();
  CloseFormat();
  // FFmpeg may have replaced the buffer, so it is freed through FIO and not through the pointer
  // first passed in; avio_context_free does not free it.
  if (FIO) {
    av_freep(&FIO->buffer);
    avio_context_free(&FIO);
  }
}

// SyncRead takes a position, so the running one is kept here. Zero bytes, whether from the end or
// a failed read, are reported as AVERROR_EOF, since FFmpeg does not take 0 as the end.
int ThxFFmpegSplitter::ReadPacket(void* Opaque, uint8_t* Buffer, int Size) {
  auto* self = static_cast<ThxFFmpegSplitter*>(Opaque);
  int32_t read = 0;
  self->FReader->SyncRead(self->FReadPosition, Size, Buffer, read);
  self->FReadPosition += read;
  return read > 0 ? read : AVERROR_EOF;
}

// Moves only FReadPosition; no byte is read. AVSEEK_SIZE asks for the length and moves nothing.
// With a length of 1000, SEEK_END and -128 give 872.
int64_t ThxFFmpegSplitter::SeekPacket(void* Opaque, int64_t Offset, int Whence) {
  auto* self = static_cast<ThxFFmpegSplitter*>(Opaque);
  int64_t total = 0;
  self->FReader->Length(total);
  switch (Whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE: return total;
    case SEEK_SET: self->FReadPosition = Offset; break;
    case SEEK_CUR: self->FReadPosition += Offset; break;
    case SEEK_END: self->FReadPosition = total + Offset; break;
    default: return -1;
  }
  return self->FReadPosition;
}

// Opens the input at the first connection only; once FIO exists later calls return. If opening
// fails there are no output pins, and the graph's RenderOutputs rejects the filter for that.
// FReader is not owned, so the upstream filter must outlive the reads.
void ThxFFmpegSplitter::PinConnected(ThxBasePin& Pin) {
  if (Pin.Direction() != PINDIR_INPUT || FIO) return;
  IhxPinPtr peer;
  if (Pin.ConnectedTo(peer) != S_OK) return;
  FReader = dynamic_cast<IhxAsyncReader*>(peer->Filter());
  if (!FReader) return;
  constexpr int kBuffer = 64 * 1024;
  auto* buffer = static_cast<uint8_t*>(av_malloc(kBuffer));
  FIO = avio_alloc_context(buffer, kBuffer, 0, this, ReadPacket, nullptr, SeekPacket);
  AVFormatContext* context = avformat_alloc_context();
  context->pb = FIO;
  // On failure FFmpeg frees the context passed in but not FIO, which stays for the destructor.
  if (avformat_open_input(&context, nullptr, nullptr, nullptr) < 0) return;
  if (avformat_find_stream_info(context, nullptr) < 0 || !HasPlayableStream(context)) {
    avformat_close_input(&context);
    return;
  }
  TakeFormat(context);
}

// ---- Decoders ------------------------------------------------------------------------

struct ThxFFmpegDecoderFilter::TCodec {
  ~TCodec() {
    if (Sws) sws_freeContext(Sws);
    if (Swr) swr_free(&Swr);
    av_channel_layout_uninit(&SwrLayout);
    av_frame_free(&Frame);
    avcodec_free_context(&Context);
  }
  AVCodecContext* Context = nullptr;
  AVFrame* Frame = av_frame_alloc();
  SwsContext* Sws = nullptr;
  SwrContext* Swr = nullptr;
  // What Swr converts from: a frame of another layout, format or rate
  // (a DVD's title after its menu) gets a resampler of its own.
  AVChannelLayout SwrLayout{};
  int SwrFormat = -1, SwrRate = 0;
  // The size the output pin was offered with; frames of another size are scaled to it.
  int Width = 0, Height = 0;
  // 40 ms, used when the stream names no frame rate.
  int64_t FrameTime = 400000;
  int Rate = 0, Channels = 0;
};

ThxFFmpegDecoderFilter::ThxFFmpegDecoderFilter(std::u16string Name, const TGUID& CLSID, const TGUID& MajorType)
    : ThxStreamFilter(std::move(Name), CLSID) {
  FIn = AddInputPin(u"In");
  FIn->AddMediaType(PartialType(MajorType, MEDIASUBTYPE_FFmpegStream));
  // It has no type until the input is connected and SetOutputType can read the codec's parameters.
  FOut = AddOutputPin(u"Out");
}

ThxFFmpegDecoderFilter::~ThxFFmpegDecoderFilter() = default;

// Both pins report here, but only the input opens a codec. When a step fails FCodec stays as it
// was and the output gets no new type.
void ThxFFmpegDecoderFilter::PinConnected(ThxBasePin& Pin) {
  if (&Pin != FIn.get()) return;
  ThxAMMediaType type;
  if (FIn->ConnectionMediaType(type) != S_OK) return;
  ThxFFmpegStreamInfo* info = StreamInfoOf(type);
  if (!info) return;
  const AVCodec* codec = avcodec_find_decoder(info->Params->codec_id);
  if (!codec) return;
  auto c = std::make_unique<TCodec>();
  c->Context = avcodec_alloc_context3(codec);
  avcodec_parameters_to_context(c->Context, info->Params.get());
  // StreamReceive rewrites the timestamps to 100-ns units, and the codec has to be told so.
  c->Context->pkt_timebase = kMediaTime;
  c->Context->thread_count = 4;
  // 30000/1001 frames per second give 10000000 * 1001 / 30000 = 333666.
  if (info->FrameRateNum > 0) c->FrameTime = int64_t(10000000) * info->FrameRateDen / info->FrameRateNum;
  if (avcodec_open2(c->Context, codec, nullptr) < 0) return;
  std::lock_guard guard(FCodecLock);
  FCodec = std::move(c);
  SetOutputType(*FCodec);
}

// A sample without a packet, or one that comes before a codec exists, is swallowed with S_OK so
// that the stream goes on. FCodecLock stays held through decoding and delivery.
HRESULT ThxFFmpegDecoderFilter::StreamReceive(ThxBasePin&, ThxGraphSample& Sample) {
  std::lock_guard guard(FCodecLock);
  auto* packet = static_cast<AVPacket*>(Sample.Payload.get());
  if (!FCodec || !packet) return S_OK;
  // The timestamps are rewritten below, and the sample's own packet must stay as it is for other
  // holders.
  AVPacket* send = av_packet_clone(packet);
  send->pts = Sample.TimeSet ? Sample.Start : AV_NOPTS_VALUE;
  send->dts = AV_NOPTS_VALUE;
  send->duration = Sample.TimeSet ? Sample.End - Sample.Start : 0;
  avcodec_send_packet(FCodec->Context, send);
  av_packet_free(&send);
  Drain();
  return S_OK;
}

// Needs FCodecLock held. One packet can give no frame or several, so it reads until the codec has
// none ready or a flush begins.
void ThxFFmpegDecoderFilter::Drain() {
  while (!Flushing() && avcodec_receive_frame(FCodec->Context, FCodec->Frame) == 0) {
    DeliverFrame(*FCodec);
    av_frame_unref(FCodec->Frame);
  }
}

void ThxFFmpegDecoderFilter::StreamEndOfStream(ThxBasePin&) {
  {
    std::lock_guard guard(FCodecLock);
    if (FCodec) {
      // A null packet makes the codec give up its delayed frames. It then refuses input until its
      // buffers are flushed, which makes it usable again after a seek or restart.
      avcodec_send_packet(FCodec->Context, nullptr);
      Drain();
      avcodec_flush_buffers(FCodec->Context);
    }
  }
  DeliverEndOfStream(FOut);
}

// Does not take FCodecLock: StreamReceive may hold it on another thread while it waits downstream,
// and passing the flush on is what lets it return.
void ThxFFmpegDecoderFilter::StreamBeginFlush(ThxBasePin& Pin) {
  ThxStreamFilter::StreamBeginFlush(Pin);
  DeliverBeginFlush(FOut);
}

void ThxFFmpegDecoderFilter::StreamEndFlush(ThxBasePin& Pin) {
  {
    // Waits for a StreamReceive still under way, then drops the codec's old reference frames
    // before new samples may come.
    std::lock_guard guard(FCodecLock);
    if (FCodec) avcodec_flush_buffers(FCodec->Context);
  }
  ThxStreamFilter::StreamEndFlush(Pin);
  DeliverEndFlush(FOut);
}

void ThxFFmpegDecoderFilter::StreamNewSegment(ThxBasePin&, int64_t Start, int64_t Stop) {
  DeliverNewSegment(FOut, Start, Stop);
}

ThxFFmpegVideoDecoder::ThxFFmpegVideoDecoder()
    : ThxFFmpegDecoderFilter(u"FFmpeg Video Decoder", CLSID_FFmpegVideoDecoder, MEDIATYPE_Video) {}

bool ThxFFmpegVideoDecoder::SetOutputType(TCodec& Codec) {
  Codec.Width = Codec.Context->width;
  Codec.Height = Codec.Context->height;
  if (Codec.Width <= 0 || Codec.Height <= 0) return false;
  FOut->AddMediaType(VideoRGB32Type(Codec.Width, Codec.Height, Codec.FrameTime));
  return true;
}

void ThxFFmpegVideoDecoder::DeliverFrame(TCodec& Codec) {
  AVFrame* frame = Codec.Frame;
  const int64_t start = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : 0;
  const int64_t end = start + Codec.FrameTime;
  // Frames before the segment only lead up to it.
  if (end <= 0) return;
  // Reused while size and pixel format stay the same, and made anew when they change.
  Codec.Sws = sws_getCachedContext(Codec.Sws, frame->width, frame->height, AVPixelFormat(frame->format), Codec.Width,
                                   Codec.Height, AV_PIX_FMT_BGRA, SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
  if (!Codec.Sws) return;
  ThxGraphSample sample;
  // Four bytes a pixel without row padding: 1920 x 1080 takes 8294400 bytes.
  sample.Data.resize(size_t(Codec.Width) * Codec.Height * 4);
  uint8_t* dst[4] = {sample.Data.data()};
  int pitch[4] = {Codec.Width * 4};
  sws_scale(Codec.Sws, frame->data, frame->linesize, 0, frame->height, dst, pitch);
  sample.Start = start;
  sample.End = end;
  sample.TimeSet = true;
  Deliver(FOut, sample);
}

ThxFFmpegAudioDecoder::ThxFFmpegAudioDecoder()
    : ThxFFmpegDecoderFilter(u"FFmpeg Audio Decoder", CLSID_FFmpegAudioDecoder, MEDIATYPE_Audio) {}

// At most stereo: more channels are mixed down by the resampler, and mono stays mono.
bool ThxFFmpegAudioDecoder::SetOutputType(TCodec& Codec) {
  Codec.Rate = Codec.Context->sample_rate;
  Codec.Channels = std::min(2, Codec.Context->ch_layout.nb_channels);
  if (Codec.Rate <= 0 || Codec.Channels <= 0) return false;
  FOut->AddMediaType(AudioPCMType(uint32_t(Codec.Rate), uint16_t(Codec.Channels)));
  return true;
}

// The resampler from the frame's layout, format and rate to the output
// pin's type, made again whenever one of the three changes; false (the
// frame is dropped) when none can be made.
bool ThxFFmpegAudioDecoder::PrepareResampler(TCodec& Codec) {
  AVFrame* frame = Codec.Frame;
  if (frame->ch_layout.nb_channels <= 0 || frame->sample_rate <= 0) return false;
  if (Codec.Swr && Codec.SwrFormat == frame->format && Codec.SwrRate == frame->sample_rate &&
      av_channel_layout_compare(&Codec.SwrLayout, &frame->ch_layout) == 0)
    return true;
  // Anything that fails from here on leaves Swr null, so the next frame tries again.
  swr_free(&Codec.Swr);
  av_channel_layout_uninit(&Codec.SwrLayout);
  Codec.SwrFormat = -1;
  AVChannelLayout out;
  av_channel_layout_default(&out, Codec.Channels);
  if (swr_alloc_set_opts2(&Codec.Swr, &out, AV_SAMPLE_FMT_S16, Codec.Rate, &frame->ch_layout,
                          AVSampleFormat(frame->format), frame->sample_rate, 0, nullptr) < 0 ||
      swr_init(Codec.Swr) < 0 || av_channel_layout_copy(&Codec.SwrLayout, &frame->ch_layout) < 0) {
    swr_free(&Codec.Swr);
    return false;
  }
  Codec.SwrFormat = frame->format;
  Codec.SwrRate = frame->sample_rate;
  return true;
}

void ThxFFmpegAudioDecoder::DeliverFrame(TCodec& Codec) {
  AVFrame* frame = Codec.Frame;
  if (!PrepareResampler(Codec)) return;
  // An upper bound that includes samples held back in the resampler; the buffer is cut to the real
  // count afterwards.
  const int room = swr_get_out_samples(Codec.Swr, frame->nb_samples);
  ThxGraphSample sample;
  sample.Data.resize(size_t(std::max(room, 0)) * Codec.Channels * 2);
  uint8_t* dst[1] = {sample.Data.data()};
  const int got = swr_convert(Codec.Swr, dst, room, const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
  if (got <= 0) return;
  int64_t start = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : 0;
  size_t skip = 0;
  // Trims what lies before the segment. At 48000 Hz a start of -100000 (10 ms) skips 480 of 1024
  // samples; the other 544 start at 0 and end at 113333.
  if (start < 0) {
    skip = size_t(std::min<int64_t>(got, (-start) * Codec.Rate / 10000000));
    start = 0;
  }
  if (skip >= size_t(got)) return;
  const size_t frameBytes = size_t(Codec.Channels) * 2;
  sample.Data.resize(size_t(got) * frameBytes);
  sample.Data.erase(sample.Data.begin(), sample.Data.begin() + ptrdiff_t(skip * frameBytes));
  sample.Start = start;
  sample.End = start + int64_t(got - int(skip)) * 10000000 / Codec.Rate;
  sample.TimeSet = true;
  Deliver(FOut, sample);
}

// ---- Registration ----------------------------------------------------------------------

void RegisterFFmpegFilters(ThxFilterRegistry& Registry) {
  // The ReadsFile function is what makes an entry a source; entries without one are listed by
  // Transforms and tried on pins.
  Registry.Register({u"FFmpeg Source", CLSID_FFmpegSource, MERIT_NORMAL,
                     [] { return std::make_shared<ThxFFmpegSourceFilter>(); }, ThxFFmpegSourceFilter::ReadsFile});
  // Made by class id only (the fallback source), never tried for a pin.
  Registry.Register({u"File Source (Async.)", CLSID_AsyncReader, MERIT_DO_NOT_USE,
                     [] { return std::make_shared<ThxAsyncFileSource>(); }, nullptr});
  Registry.Register({u"FFmpeg Splitter", CLSID_FFmpegSplitter, MERIT_NORMAL,
                     [] { return std::make_shared<ThxFFmpegSplitter>(); }, nullptr});
  Registry.Register({u"FFmpeg Video Decoder", CLSID_FFmpegVideoDecoder, MERIT_NORMAL,
                     [] { return std::make_shared<ThxFFmpegVideoDecoder>(); }, nullptr});
  Registry.Register({u"FFmpeg Audio Decoder", CLSID_FFmpegAudioDecoder, MERIT_NORMAL,
                     [] { return std::make_shared<ThxFFmpegAudioDecoder>(); }, nullptr});
}

}  // namespace zv
