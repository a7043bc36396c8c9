// The video renderer of the FFmpeg player: its thread ("FFmpegPlayer.Video")
// takes the packets the decode thread queued, decodes them (through a
// libavfilter rotation graph when the stream is rotated), times each frame
// against the player's clock, and hands the finished texture to the player.
// It counts the frames it presented and those it dropped.
//
// Rotation: the stream's display matrix when it has one, else its "rotate"
// tag; an unparsable or non-finite value reads 0. 90 and 270 go through
// "transpose", 180 through "hflip" and "vflip", other angles through
// "rotate". The graph is made for the pictures the decoder really gives and
// made again when their size or format changes. VP8/VP9 alpha comes out of
// the stream codec (libvpx) inside the picture (YUVA420P), so colour and
// alpha go through the one graph as one frame and stay together. A graph
// that cannot be built leaves the video unrotated.
//
// The renderer reaches the player through IhxFFmpegRendererHost (the base's)
// and IhxFFmpegVideoRendererHost (what only a video renderer needs).
//
// Timing: a decoded picture whose time has not come yet while playing is
// kept as the due picture (its texture made) and the video thread waits for
// its time outside the base's FLock (a pause ends the wait and shows it), then hands it over under the lock unless a
// flush (a seek) dropped it meanwhile; a flush also ends that wait at once.
// So a seek's flush never waits for a picture's time, and no wait measures
// against a clock the seek has moved. While a picture is due the decoder's
// next packet, when it could not go in yet, is held by the base.
//
// Threads and locks: the video thread decodes and presents under the base's
// FLock; the reported values (size, pixel format, aspect, stretch, alpha,
// rotation) are read by any thread under FValueLock, which is taken inside
// FLock and never around another lock. The frame builder is the video
// thread's. StartLoop and PauseLoop come from the base's levels; PauseLoop
// waits for the loop to pause (at most 1000 ms) before anything it uses
// goes.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

extern "C" {
#include <libavfilter/avfilter.h>
}

#include "HX.Context.h"
#include "HX.FFmpeg.Frame.Video.h"
#include "HX.FFmpeg.Renderer.Base.h"
#include "HX.Thread.h"

namespace zv {

// What the video renderer needs of its player beside the base's host.
class IhxFFmpegVideoRendererHost {
 public:
  virtual ~IhxFFmpegVideoRendererHost() = default;
  // The render context the textures are made with (null: none made).
  virtual IhxContextPtr Context() = 0;
  // The newest picture.
  virtual void SetTexture(IhxTexturePtr Texture) = 0;
  // The caller wants the pictures upside down.
  virtual bool Flip() = 0;
  virtual bool PersistVideoProperties() = 0;
  virtual bool AllowForceClock() = 0;
  virtual bool AllowResync() = 0;
  virtual int64_t FrameDelay() = 0;
  // The position a presented frame reports, and a move of the clock.
  virtual void SetPositionInternal(int64_t Value) = 0;
  virtual void SetPositionValue(int64_t Value) = 0;
  // The clock counts on from its position as of now: the picture it waited
  // for (a seek's target) is on screen only now.
  virtual void RestartClock() = 0;
  virtual void FrameUpdated() = 0;
};

// One libavfilter graph from a buffer source to a buffer sink.
struct ThxFFmpegFilterGraph {
  AVFilterGraph* Graph = nullptr;
  AVFilterContext* In = nullptr;
  AVFilterContext* Out = nullptr;
  // What the graph was made for.
  int Width = 0;
  int Height = 0;
  int PixelFormat = AV_PIX_FMT_NONE;
  void Free();
  // A frame through the graph into Output; false when nothing came out.
  bool Filter(AVFrame* Input, AVFrame* Output);
};

// The rotation graph for pictures of this size, format, time base and
// aspect; false (graph freed) when any step fails or Rotation is 0.
bool BuildRotationGraph(ThxFFmpegFilterGraph& Graph, int Rotation, int Width, int Height, AVPixelFormat PixelFormat,
                        AVRational TimeBase, AVRational SampleAspect);
// The stream's rotation in whole degrees 0..359 (see above).
int StreamRotation(const AVStream* Stream);

class ThxFFmpegPlayerVideoRenderer : public ThxFFmpegPlayerBaseRenderer {
 public:
  ThxFFmpegPlayerVideoRenderer();
  ~ThxFFmpegPlayerVideoRenderer() override;

  void SetVideoHost(IhxFFmpegVideoRendererHost* Value) { FVideoHost = Value; }

  bool NativeAlpha();
  int32_t Rotation();
  int32_t Width();
  int32_t Height();
  TPoint Size();
  AVRational SampleAspectRatio();
  TPointF Stretch();
  bool StraightAlphaType();
  AVPixelFormat PixelFormat();

  // Decodes one packet (an empty one drains); true when a frame came out,
  // which is then the codec's (or the filter's) output frame.
  bool DecodePacket(AVPacket* Packet, bool WantFilter, int& aResult);
  // The same, also describing the result.
  bool DecodePacket(AVPacket* Packet, ThxFPVRDecodeData& DecodeData, bool WantFilter);
  // The decoded output frame, with its alpha frame when there is one.
  ThxFPVRDecodeData GetCurrentDecodeData();
  void UpdateValues(const ThxFPVRDecodeData& DecodeData);

  int64_t PresentedCount() const { return FPresentedCount.load(); }
  // The time of the picture last handed over as a seek's target (-1 before
  // any): what a seek shows first.
  int64_t SeekTargetFrameTime() const { return FSeekTargetFrameTime.load(); }
  int64_t DroppedCount() const { return FDroppedCount.load(); }
  void ResetCounters();

  void StartLoop() override;
  void PauseLoop() override;

 protected:
  bool DoInitBasicInfo() override;
  void DoDeInitBasicInfo() override;
  void DoDeInitReader() override;
  bool DoInitRenderer() override;
  void DoDeInitRenderer() override;
  void AllocFrames() override;
  void FreeFrames() override;
  IhxEventObjPtr GetAbortEvent() override;
  bool DecodePacketMsg(AVPacket* Packet, int& aResult, bool NotForced, bool InSeekTarget, bool WantFrame) override;
  void EndOfStream() override;
  void FlushBuffers() override;
  bool HoldsOutput() override;

 private:
  void SetValues(int32_t Width, int32_t Height, TPointF Stretch, AVRational SAR, AVPixelFormat PixelFormat);
  // A picture whose time is still to come (under FLock): at ClockAt on the
  // player's clock, or at TickAt (milliseconds tick) for a loop's first
  // picture, which then sets the clock to its position when shown.
  struct TDueFrame {
    bool Valid = false;
    IhxTexturePtr Texture;
    int64_t Position = 0;
    int64_t FrameDuration = 0;
    int64_t ClockAt = -1;
    int64_t TickAt = -1;
    bool SetsClock = false;
    uint64_t Serial = 0;
  };
  // How the wait for a due picture ended.
  enum class TDueWait { Reached, NotPlaying, Moot, Wanted, Aborted, Changed };

  // Presents a decoded frame (now, or as the due picture), or drops it and
  // keeps it for the end of the stream.
  void PresentFrame(AVFrame* Frame, bool NotForced, bool InSeekTarget, bool WantFrame);
  // The hand-over of a presented picture and what follows it.
  void Commit(const IhxTexturePtr& Texture, int64_t Position, int64_t FrameDuration, bool InSeekTarget,
              bool WantFrame, bool SetsClock);
  // The bookkeeping of every frame, presented or dropped.
  void FinishFrame(int64_t Position, int64_t FrameDuration);
  bool PresentationCheck(int64_t& Position, bool InSeekTarget, bool WantFrame);
  bool ClockReached(int64_t Target);
  // Outside FLock: until the due picture's time, or what makes it moot.
  TDueWait WaitForDue(int64_t ClockAt, int64_t TickAt);
  // On the video thread: waits for the due picture and shows it; false
  // when there is none.
  bool PresentDue();
  // Under FLock.
  void CommitDue(bool WantFrame);
  void DropDue();
  int64_t AdjustForLoop(int64_t Position, int64_t& TickAt);
  void VideoLoop();
  AVFrame* OutputFrame();

  ThxThreadPtr<ThxThreadLoopProc> FThread;
  IhxFFmpegVideoRendererHost* FVideoHost = nullptr;
  AVFrame* FpFilterFrame = nullptr;
  AVFrame* FpLastFrame = nullptr;
  bool FLastFrameValid = false;
  std::unique_ptr<ThxFFmpegFrameVideo> FVideoFrameBuilder;
  ThxFFmpegFilterGraph FFilter;
  bool FFiltered = false;
  bool FNativeAlpha = false;
  int32_t FRotation = 0;
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  AVPixelFormat FPixelFormat = AV_PIX_FMT_NONE;
  AVRational FSAR = {1, 1};
  TPointF FStretch;
  bool FStraightAlphaType = false;
  int64_t FLastFrameDuration = 0;
  std::atomic<int64_t> FPresentedCount{0};
  std::atomic<int64_t> FSeekTargetFrameTime{-1};
  std::atomic<int64_t> FDroppedCount{0};
  TDueFrame FDue;
  uint64_t FDueSerial = 0;
  // Set whenever the due picture goes other than by its own wait.
  IhxEventObjPtr FDueChanged;
};

}  // namespace zv
