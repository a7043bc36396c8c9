#include "HX.FFmpeg.Renderer.Video.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/display.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "HX.SysUtils.h"

namespace zv {

// ---- Rotation --------------------------------------------------------------------

void ThxFFmpegFilterGraph::Free() {
  avfilter_graph_free(&Graph);
  In = Out = nullptr;
  Width = Height = 0;
  PixelFormat = AV_PIX_FMT_NONE;
}

bool ThxFFmpegFilterGraph::Filter(AVFrame* Input, AVFrame* Output) {
  if (!Graph || !Input || !Output) return false;
  if (av_buffersrc_add_frame_flags(In, Input, AV_BUFFERSRC_FLAG_KEEP_REF) < 0) return false;
  av_frame_unref(Output);
  return av_buffersink_get_frame(Out, Output) >= 0;
}

namespace {

// Inserts one filter in front of Next; the new filter becomes Next.
bool InsertFilter(AVFilterGraph* Graph, const char* Name, const char* Args, AVFilterContext*& Next) {
  AVFilterContext* filter = nullptr;
  const std::string instance = std::string("zvnPlayer_") + Name;
  if (avfilter_graph_create_filter(&filter, avfilter_get_by_name(Name), instance.c_str(), Args, nullptr, Graph) <
      0)
    return false;
  if (avfilter_link(filter, 0, Next, 0) < 0) return false;
  Next = filter;
  return true;
}

bool InsertRotation(AVFilterGraph* Graph, int Rotation, AVFilterContext*& Next) {
  if (std::abs(Rotation - 90) < 1) return InsertFilter(Graph, "transpose", "clock", Next);
  if (std::abs(Rotation - 180) < 1)
    return InsertFilter(Graph, "vflip", nullptr, Next) && InsertFilter(Graph, "hflip", nullptr, Next);
  if (std::abs(Rotation - 270) < 1) return InsertFilter(Graph, "transpose", "cclock", Next);
  char angle[64];
  std::snprintf(angle, sizeof angle, "%f", Rotation * M_PI / 180.0);
  return InsertFilter(Graph, "rotate", angle, Next);
}

// Parses all of Text as a decimal number; 0 when it is not one or not finite.
double ParseAngle(const char* Text) {
  if (!Text || !*Text) return 0;
  char* end = nullptr;
  const double value = std::strtod(Text, &end);
  if (end == Text || *end != '\0' || !std::isfinite(value)) return 0;
  return value;
}

}  // namespace

bool BuildRotationGraph(ThxFFmpegFilterGraph& Graph, int Rotation, int Width, int Height, AVPixelFormat PixelFormat,
                        AVRational TimeBase, AVRational SampleAspect) {
  Graph.Free();
  if (Rotation == 0 || Width <= 0 || Height <= 0 || PixelFormat == AV_PIX_FMT_NONE) return false;
  Graph.Graph = avfilter_graph_alloc();
  if (!Graph.Graph) return false;
  Graph.Graph->nb_threads = 1;
  char args[256];
  std::snprintf(args, sizeof args, "video_size=%dx%d:pix_fmt=%d:time_base=%d/%d:pixel_aspect=%d/%d", Width, Height,
                int(PixelFormat), TimeBase.num, TimeBase.den > 0 ? TimeBase.den : 1, SampleAspect.num,
                std::max(SampleAspect.den, 1));
  AVFilterContext* next = nullptr;
  const bool built =
      avfilter_graph_create_filter(&Graph.In, avfilter_get_by_name("buffer"), "in", args, nullptr, Graph.Graph) >=
          0 &&
      avfilter_graph_create_filter(&Graph.Out, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr,
                                   Graph.Graph) >= 0 &&
      (next = Graph.Out, InsertRotation(Graph.Graph, Rotation, next)) && avfilter_link(Graph.In, 0, next, 0) >= 0 &&
      avfilter_graph_config(Graph.Graph, nullptr) >= 0;
  if (!built) {
    Graph.Free();
    return false;
  }
  Graph.Width = Width;
  Graph.Height = Height;
  Graph.PixelFormat = PixelFormat;
  return true;
}

int StreamRotation(const AVStream* Stream) {
  if (!Stream) return 0;
  double theta = 0;
  size_t size = 0;
  const uint8_t* matrix = av_stream_get_side_data(Stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
  if (matrix && size >= 9 * sizeof(int32_t)) {
    theta = -av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
  } else if (const AVDictionaryEntry* tag = av_dict_get(Stream->metadata, "rotate", nullptr, 0)) {
    theta = ParseAngle(tag->value);
  }
  if (!std::isfinite(theta)) theta = 0;
  theta -= 360.0 * std::floor(theta / 360.0 + 0.0025);
  const int64_t degrees = Round(theta) % 360;
  return int(degrees < 0 ? degrees + 360 : degrees);
}

// ---- Construction and values -------------------------------------------------------

ThxFFmpegPlayerVideoRenderer::ThxFFmpegPlayerVideoRenderer() : FDueChanged(ThxEventObj::Create(false)) {
  FName = "Video";
  FThread = NewThread<ThxThreadLoopProc>(true);
  FThread->SetName("FFmpegPlayer.Video");
  FThread->SetOnLoop([this] { VideoLoop(); });
}

ThxFFmpegPlayerVideoRenderer::~ThxFFmpegPlayerVideoRenderer() {
  DeInitBasicInfo();
  FThread.reset();
}

bool ThxFFmpegPlayerVideoRenderer::NativeAlpha() {
  std::lock_guard guard(FValueLock);
  return FNativeAlpha;
}

int32_t ThxFFmpegPlayerVideoRenderer::Rotation() {
  std::lock_guard guard(FValueLock);
  return FRotation;
}

int32_t ThxFFmpegPlayerVideoRenderer::Width() {
  std::lock_guard guard(FValueLock);
  return FWidth;
}

int32_t ThxFFmpegPlayerVideoRenderer::Height() {
  std::lock_guard guard(FValueLock);
  return FHeight;
}

TPoint ThxFFmpegPlayerVideoRenderer::Size() {
  std::lock_guard guard(FValueLock);
  return TPoint(FWidth, FHeight);
}

AVRational ThxFFmpegPlayerVideoRenderer::SampleAspectRatio() {
  std::lock_guard guard(FValueLock);
  return FSAR;
}

TPointF ThxFFmpegPlayerVideoRenderer::Stretch() {
  std::lock_guard guard(FValueLock);
  return FStretch;
}

bool ThxFFmpegPlayerVideoRenderer::StraightAlphaType() {
  std::lock_guard guard(FValueLock);
  return FStraightAlphaType;
}

AVPixelFormat ThxFFmpegPlayerVideoRenderer::PixelFormat() {
  std::lock_guard guard(FValueLock);
  return FPixelFormat;
}

void ThxFFmpegPlayerVideoRenderer::ResetCounters() {
  FPresentedCount.store(0);
  FDroppedCount.store(0);
}

void ThxFFmpegPlayerVideoRenderer::SetValues(int32_t Width, int32_t Height, TPointF Stretch, AVRational SAR,
                                             AVPixelFormat PixelFormat) {
  std::lock_guard guard(FValueLock);
  FWidth = Width;
  FHeight = Height;
  FPixelFormat = PixelFormat;
  FSAR = SAR;
  FStretch = Stretch;
  const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(PixelFormat);
  FNativeAlpha = descriptor && descriptor->nb_components % 2 == 0;
}

void ThxFFmpegPlayerVideoRenderer::UpdateValues(const ThxFPVRDecodeData& DecodeData) {
  {
    std::lock_guard guard(FValueLock);
    if (DecodeData.DisplayWidth == FWidth && DecodeData.DisplayHeight == FHeight &&
        DecodeData.PixelFormat == FPixelFormat && av_cmp_q(DecodeData.SAR, FSAR) == 0)
      return;
  }
  if (FVideoFrameBuilder) FVideoFrameBuilder->ClearTextureList();
  SetValues(DecodeData.DisplayWidth, DecodeData.DisplayHeight, DecodeData.Stretch, DecodeData.SAR,
            DecodeData.PixelFormat);
}

// ---- Levels ------------------------------------------------------------------------

bool ThxFFmpegPlayerVideoRenderer::DoInitBasicInfo() {
  const AVCodecParameters* par = FStream->codecpar;
  const int rotation = StreamRotation(FStream);
  int width = par->width, height = par->height;
  const TPointF stretch = ThxFFmpegFrameVideo::CalculateStretchDivisor(par->sample_aspect_ratio, width, height);
  if (rotation == 90 || rotation == 270) {
    std::swap(width, height);
  } else if (rotation != 0 && rotation != 180) {
    const double a = rotation * M_PI / 180.0;
    const double w = std::fabs(width * std::cos(a)) + std::fabs(height * std::sin(a));
    const double h = std::fabs(width * std::sin(a)) + std::fabs(height * std::cos(a));
    width = int(Round(w));
    height = int(Round(h));
  }
  {
    std::lock_guard guard(FValueLock);
    FRotation = rotation;
  }
  const bool persist = FVideoHost && FVideoHost->PersistVideoProperties();
  if (!(persist && Width() != 0)) {
    SetValues(width, height, stretch, par->sample_aspect_ratio, AVPixelFormat(par->format));
    // A WebM stream keeps its alpha beside the picture and says so in a tag;
    // the decoder brings it out into the picture.
    const AVDictionaryEntry* alphaMode = av_dict_get(FStream->metadata, "alpha_mode", nullptr, 0);
    if (alphaMode && std::string(alphaMode->value) == "1") {
      std::lock_guard guard(FValueLock);
      FNativeAlpha = true;
    }
  }
  std::lock_guard guard(FValueLock);
  FStraightAlphaType = FNativeAlpha;
  return true;
}

void ThxFFmpegPlayerVideoRenderer::DoDeInitBasicInfo() {
  const bool persist = FVideoHost && FVideoHost->PersistVideoProperties();
  if (!persist) SetValues(0, 0, TPointF(0, 0), AVRational{1, 1}, AV_PIX_FMT_NONE);
  std::lock_guard guard(FValueLock);
  FRotation = 0;
  FStraightAlphaType = false;
}

void ThxFFmpegPlayerVideoRenderer::DoDeInitReader() {}

bool ThxFFmpegPlayerVideoRenderer::DoInitRenderer() {
  if (Rotation() != 0 && FStream) {
    const AVCodecParameters* par = FStream->codecpar;
    BuildRotationGraph(FFilter, Rotation(), par->width, par->height, AVPixelFormat(par->format), FStream->time_base,
                       FStream->sample_aspect_ratio);
  }
  FVideoFrameBuilder = std::make_unique<ThxFFmpegFrameVideo>();
  return true;
}

void ThxFFmpegPlayerVideoRenderer::DoDeInitRenderer() {
  FFilter.Free();
  FVideoFrameBuilder.reset();
}

void ThxFFmpegPlayerVideoRenderer::AllocFrames() {
  ThxFFmpegPlayerBaseRenderer::AllocFrames();
  AllocFrame(FpFilterFrame);
  AllocFrame(FpLastFrame);
}

void ThxFFmpegPlayerVideoRenderer::FreeFrames() {
  DropDue();
  FreeFrame(FpFilterFrame);
  FreeFrame(FpLastFrame);
  FLastFrameValid = false;
  ThxFFmpegPlayerBaseRenderer::FreeFrames();
}

void ThxFFmpegPlayerVideoRenderer::StartLoop() {
  if (!FCodecCtx) return;
  FThread->SetAbortThread(false);
  FThread->UnPauseThread();
}

void ThxFFmpegPlayerVideoRenderer::PauseLoop() {
  if (!FCodecCtx) return;
  FThread->SetAbortThread(true);
  FThread->WaitForPause(1000);
}

IhxEventObjPtr ThxFFmpegPlayerVideoRenderer::GetAbortEvent() { return FThread->AbortEvent(); }

void ThxFFmpegPlayerVideoRenderer::FlushBuffers() {
  ThxFFmpegPlayerBaseRenderer::FlushBuffers();
  FLastFrameValid = false;
  DropDue();
}

// ---- Decoding ----------------------------------------------------------------------

AVFrame* ThxFFmpegPlayerVideoRenderer::OutputFrame() {
  if (FFiltered) return FpFilterFrame;
  return FCodecCtx ? FCodecCtx->pOutFrame : nullptr;
}

bool ThxFFmpegPlayerVideoRenderer::DecodePacket(AVPacket* Packet, bool WantFilter, int& aResult) {
  FFiltered = false;
  if (!FCodecCtx || !Packet) {
    aResult = AVERROR(EINVAL);
    return false;
  }
  int got = 0;
  aResult = FCodecCtx->DecodePacket(Packet, got);
  const bool success = got != 0;
  AVFrame* frame = FCodecCtx->pOutFrame;
  if (WantFilter && success && Rotation() != 0 && frame) {
    if (FFilter.Width != frame->width || FFilter.Height != frame->height || FFilter.PixelFormat != frame->format)
      BuildRotationGraph(FFilter, Rotation(), frame->width, frame->height, AVPixelFormat(frame->format),
                         FStream->time_base, frame->sample_aspect_ratio);
    FFiltered = FFilter.Filter(frame, FpFilterFrame);
  }
  return success;
}

bool ThxFFmpegPlayerVideoRenderer::DecodePacket(AVPacket* Packet, ThxFPVRDecodeData& DecodeData, bool WantFilter) {
  int result = 0;
  if (!DecodePacket(Packet, WantFilter, result)) return false;
  DecodeData = GetCurrentDecodeData();
  return true;
}

ThxFPVRDecodeData ThxFFmpegPlayerVideoRenderer::GetCurrentDecodeData() {
  ThxFPVRDecodeData data;
  if (AVFrame* frame = OutputFrame()) {
    ThxFFmpegFrameVideo builder;
    (FVideoFrameBuilder ? *FVideoFrameBuilder : builder).UpdateDecodeData(frame, nullptr, data);
  }
  data.DesiredFlip = data.Flip = FVideoHost && FVideoHost->Flip();
  return data;
}

bool ThxFFmpegPlayerVideoRenderer::DecodePacketMsg(AVPacket* Packet, int& aResult, bool NotForced, bool InSeekTarget,
                                                   bool WantFrame) {
  // A picture still waiting for its time goes first: a frame step shows it
  // (and is done with it); nothing more is decoded until it was shown (the
  // packet waits, a drain is taken up again).
  if (FDue.Valid) {
    if (WantFrame && FWantFrameEvent->IsSet()) CommitDue(true);
    if (Packet->data || Packet->size > 0) PutBack(Packet);
    aResult = 0;
    return true;
  }
  bool produced = false;
  for (;;) {
    const bool decoded = DecodePacket(Packet, true, aResult);
    if (decoded) {
      produced = true;
      PresentFrame(OutputFrame(), NotForced, InSeekTarget && FInSeekTarget, WantFrame && FWantFrameEvent->IsSet());
    }
    // A frame that was waiting came out first: the packet is still to go in,
    // after the frame now waiting for its time, if one is.
    if (!(decoded && aResult == 0 && Packet->size > 0)) return produced;
    if (FDue.Valid) {
      HoldPacket(Packet);
      return produced;
    }
  }
}

void ThxFFmpegPlayerVideoRenderer::EndOfStream() {
  if (FDue.Valid) CommitDue(false);
  if (!FLastFrameValid) return;
  FLastFrameValid = false;
  PresentFrame(FpLastFrame, false, false, false);
}

// ---- Presenting --------------------------------------------------------------------

bool ThxFFmpegPlayerVideoRenderer::PresentationCheck(int64_t& Position, bool InSeekTarget, bool WantFrame) {
  const int64_t end = Player()->ActualEndPos();
  if (InSeekTarget && FVideoHost) {
    const int64_t half = (FVideoHost->FrameDelay() + 1) / 2;
    if (Position + half < FSeekTarget && Position < end) return false;
  }
  if (WantFrame || InSeekTarget) return true;
  if (Position > end || Position < 0) {
    Position = end;
    ClearSeekTarget();
    return false;
  }
  const int64_t clock = std::min(Player()->ClockPosition(), end);
  if (FPrimary && FVideoHost) {
    const int64_t difference = std::llabs(clock - Position);
    if (FVideoHost->AllowForceClock() && difference > 500000) {
      FVideoHost->SetPositionValue(Position);
      return true;
    }
    if (difference > 3000000) {
      if (FVideoHost->AllowResync()) ThxEventObj::SetEvent(FWantResyncEvent);
      return false;
    }
  }
  return Position >= clock;
}

bool ThxFFmpegPlayerVideoRenderer::ClockReached(int64_t Target) {
  return Player()->ClockPosition() / 1000 >= Target / 1000;
}

ThxFFmpegPlayerVideoRenderer::TDueWait ThxFFmpegPlayerVideoRenderer::WaitForDue(int64_t ClockAt, int64_t TickAt) {
  const auto left = [&]() -> int64_t {
    if (ClockAt >= 0) return ClockAt / 1000 - Player()->ClockPosition() / 1000;
    return TickAt - int64_t(GetHighResTickCount());
  };
  // A frame step shows the picture that is due, whatever its time.
  if (FWantFrameEvent->IsSet()) return TDueWait::Wanted;
  if (left() <= 0) return TDueWait::Reached;
  const TThreadPriority priority = FThread->GetPriority();
  FThread->SetPriority(TThreadPriority::Highest);
  TDueWait end = TDueWait::NotPlaying;
  while (FPlayingEvent->IsSet()) {
    const int64_t remaining = left();
    if (remaining <= 0) {
      end = TDueWait::Reached;
      break;
    }
    if (remaining <= 4) {
      std::this_thread::yield();
      continue;
    }
    // A seek target still wanted says only that a loop restarted (a seek
    // drops the picture before it asks for its target): no end of the wait.
    const auto or_changed = [this](const IhxEventObjPtr& e) { return e ? e : FDueChanged; };
    IhxEventObjPtr events[] = {or_changed(GetAbortEvent()), or_changed(FWantResyncEvent), or_changed(FWantSeekEvent),
                               FWantFrameEvent, FDueChanged};
    static constexpr TDueWait kEnds[] = {TDueWait::Aborted, TDueWait::Moot, TDueWait::Moot, TDueWait::Wanted,
                                         TDueWait::Changed};
    const uint32_t woken =
        ThxEventObj::WaitForMultipleObjects(int(std::size(events)), events, false, uint32_t(remaining - 4));
    if (woken == WAIT_TIMEOUT) continue;
    end = woken - WAIT_OBJECT_0 < std::size(kEnds) ? kEnds[woken - WAIT_OBJECT_0] : TDueWait::Aborted;
    break;
  }
  FThread->SetPriority(priority);
  return end;
}

bool ThxFFmpegPlayerVideoRenderer::PresentDue() {
  int64_t clockAt = -1, tickAt = -1;
  uint64_t serial = 0;
  {
    // Pausing (whoever pauses the loop may hold the lock while waiting for
    // that): the picture, if any, is left as it is.
    if (!EnterLoopLock()) return true;
    std::lock_guard guard(FLock, std::adopt_lock);
    if (!FDue.Valid) return false;
    clockAt = FDue.ClockAt;
    tickAt = FDue.TickAt;
    serial = FDue.Serial;
  }
  const TDueWait end = WaitForDue(clockAt, tickAt);
  // Gone meanwhile, or the loop is pausing: the picture is left as it is.
  if (end == TDueWait::Changed || end == TDueWait::Aborted || !EnterLoopLock()) return true;
  std::lock_guard guard(FLock, std::adopt_lock);
  if (!FDue.Valid || FDue.Serial != serial) return true;
  if (end == TDueWait::Moot) {
    // A seek or a resync moves the clock: this picture's time is gone.
    DropDue();
  } else {
    // Its time came, a step wants it, or playing stopped (the picture is
    // shown now, as when a pause ends a wait).
    CommitDue(end == TDueWait::Wanted);
  }
  return true;
}

void ThxFFmpegPlayerVideoRenderer::CommitDue(bool WantFrame) {
  TDueFrame due = std::move(FDue);
  FDue = TDueFrame();
  FDueChanged->SetEvent();
  if (!due.Valid) return;
  // Waited for: the loop's catching up is over.
  if (due.ClockAt >= 0) FWantLoopCatchup = false;
  Commit(due.Texture, due.Position, due.FrameDuration, false, WantFrame, due.SetsClock);
}

void ThxFFmpegPlayerVideoRenderer::DropDue() {
  if (!FDue.Valid) return;
  FDue = TDueFrame();
  FDueChanged->SetEvent();
}

bool ThxFFmpegPlayerVideoRenderer::HoldsOutput() {
  std::lock_guard guard(FLock);
  return FDue.Valid;
}

int64_t ThxFFmpegPlayerVideoRenderer::AdjustForLoop(int64_t Position, int64_t& TickAt) {
  const int64_t frameMs = std::clamp<int64_t>(FLastFrameDuration, 0, 42);
  const int64_t since = int64_t(GetHighResTickCount()) - FLastRenderTime;
  TickAt = -1;
  if (since > frameMs) {
    Position += (since - frameMs) * 1000;
    FWantLoopCatchup = true;
  } else if (frameMs - since > 0) {
    // The last picture of the loop keeps its time on screen.
    TickAt = FLastRenderTime + frameMs;
  }
  return Position;
}

void ThxFFmpegPlayerVideoRenderer::PresentFrame(AVFrame* Frame, bool NotForced, bool InSeekTarget, bool WantFrame) {
  if (!Frame || !FPlayer) return;
  const int64_t stamp = FrameTimeStamp(*Frame);
  if (NotForced && stamp == AV_NOPTS_VALUE) {
    const int64_t gap = std::clamp<int64_t>(FLastFrameDuration - 5, 0, 28);
    while (int64_t(GetHighResTickCount()) < FLastRenderTime + gap) std::this_thread::yield();
  }
  int64_t position = stamp == AV_NOPTS_VALUE ? LastFrameTime() + FFrameDelay
                                             : Player()->PacketTimeToPosition(FStream, stamp);
  if (FDuration > 0 && position > FDuration) position = FDuration;
  int64_t frameDuration =
      Frame->pkt_duration > 0 ? av_rescale_q(Frame->pkt_duration, FStream->time_base, AVRational{1, 1000000}) : 0;
  if (frameDuration <= 0) frameDuration = FFrameDelay;

  // A position change is on its way: this picture is from before it.
  if (NotForced && !WantFrame && !InSeekTarget && BeforePendingSeek()) return;
  // A loop restarts from the key frame before the clip's start: what lies
  // before the start is neither shown nor due, and the loop's first
  // picture is the first one at the start.
  if (NotForced && FWantAdjustForLoop && position < Player()->ClipStartPos()) {
    SetLastFrameTime(position);
    FLastFrameDuration = frameDuration / 1000;
    return;
  }

  bool present = true;
  if (NotForced) {
    if (WantFrame || InSeekTarget) FWantLoopCatchup = false;
    if (!FWantAdjustForLoop && !FWantLoopCatchup) present = PresentationCheck(position, InSeekTarget, WantFrame);
  }
  if (!present) {
    if (Frame != FpLastFrame && FpLastFrame) {
      av_frame_unref(FpLastFrame);
      FLastFrameValid = av_frame_ref(FpLastFrame, Frame) >= 0;
    }
    // Only a picture that was due counts as dropped: not one before a seek's
    // target, nor one outside the clip.
    if (!InSeekTarget && position >= Player()->ClipStartPos() && position <= Player()->ActualEndPos())
      ++FDroppedCount;
    SetLastFrameTime(position);
    FinishFrame(position, frameDuration);
    return;
  }
  ThxFPVRDecodeData data;
  if (FVideoFrameBuilder) FVideoFrameBuilder->UpdateDecodeData(Frame, nullptr, data);
  data.DesiredFlip = data.Flip = FVideoHost && FVideoHost->Flip();
  UpdateValues(data);
  IhxTexturePtr texture;
  IhxContextPtr context = FVideoHost ? FVideoHost->Context() : nullptr;
  if (FVideoFrameBuilder && context) FVideoFrameBuilder->CreateTexture(context, data, texture);
  TDueFrame due;
  if (NotForced) {
    if (FWantAdjustForLoop) {
      position = AdjustForLoop(position, due.TickAt);
      due.SetsClock = true;
      due.Valid = due.TickAt >= 0;
      FWantAdjustForLoop = false;
    } else if (!WantFrame && !InSeekTarget && FPlayingEvent->IsSet() && !ClockReached(position)) {
      // Only a playing renderer waits for a picture's time.
      due.ClockAt = position;
      due.Valid = true;
      FWantLoopCatchup = false;
    }
  }
  if (due.Valid) {
    // Its time comes outside the renderer's lock (the video loop waits for
    // it), so that a seek's flush never waits for a picture's time.
    due.Texture = std::move(texture);
    due.Position = position;
    due.FrameDuration = frameDuration;
    due.Serial = ++FDueSerial;
    FDue = std::move(due);
    FDueChanged->ResetEvent();
    return;
  }
  Commit(texture, position, frameDuration, InSeekTarget, WantFrame, due.SetsClock);
}

void ThxFFmpegPlayerVideoRenderer::Commit(const IhxTexturePtr& Texture, int64_t Position, int64_t FrameDuration,
                                          bool InSeekTarget, bool WantFrame, bool SetsClock) {
  if (SetsClock && FVideoHost) FVideoHost->SetPositionInternal(Position);
  if (InSeekTarget && FSeekTarget == Player()->Duration() && Position + FrameDuration + 1 == FSeekTarget)
    Position = Player()->ActualEndPos();
  // Stored before anyone is told of the frame, so that what they read is
  // this frame's time.
  SetLastFrameTime(Position);
  if (Texture && FVideoHost) FVideoHost->SetTexture(Texture);
  FLastRenderTime = int64_t(GetHighResTickCount());
  FLastFrameValid = false;
  ++FPresentedCount;
  if (FPrimary) {
    if (WantFrame && !InSeekTarget && FVideoHost) FVideoHost->SetPositionInternal(Position);
    if (InSeekTarget) {
      // The clock ran while the target was decoded (from the key frame
      // before it, and a codec that starts its threads): counted from
      // there, the frames right after the target would be late, and
      // dropped, before the decoder had a chance to keep ahead.
      if (FVideoHost) FVideoHost->RestartClock();
      FSeekTargetFrameTime.store(Position);
      ThxEventObj::SetEvent(FOnSeekTargetEvent);
    }
  }
  if (FVideoHost) FVideoHost->FrameUpdated();
  if (Position != Player()->FileDuration()) ClearSeekTarget();
  FinishFrame(Position, FrameDuration);
}

void ThxFFmpegPlayerVideoRenderer::FinishFrame(int64_t Position, int64_t FrameDuration) {
  FLastFrameDuration = FrameDuration / 1000;
  FWantAdjustForLoop = false;
  if ((Position == Player()->ActualEndPos() || Position == FDuration) && Position != Player()->FileDuration())
    SetEOF(true);
}

// ---- The video thread --------------------------------------------------------------

void ThxFFmpegPlayerVideoRenderer::VideoLoop() {
  if (!Valid() || !FPlayer) return;
  IhxEventObjPtr abort = GetAbortEvent();
  while (!FThread->GetAbortThread()) {
    FSafeEvent->SetEvent();
    if (WaitForEvent(false, INFINITE) == WAIT_OBJECT_0) break;
    FSafeEvent->ResetEvent();
    if (PresentDue() || ProcessMessages(true) || FDrainState != dsNone) continue;
    // Nothing queued: wait for the decode thread's next message, bounded so
    // that the end of the clip (which needs no message) is still seen.
    IhxEventObjPtr events[4] = {abort, FQueue->EnqueueEvent(), FWantFrameEvent, FWantSeekTargetEvent};
    ThxEventObj::WaitForMultipleObjects(4, events, false, 10);
  }
  FSafeEvent->SetEvent();
}

}  // namespace zv
