// Plays an NDI source ("qvMID:NDI@" + its name) as a live feed: a receive
// thread takes frames from the NDI receiver, a video thread turns video
// frames into textures of the render context, the sound goes through the
// audio base. The player takes the format the source sends and reports it
// to the feed props whenever it changes (once after each connect).
//
// Guarantees:
// - At most two received frames wait for conversion; when the receiver
//   holds more video frames the current and the waiting ones are given
//   back (the picture never lags by more than the queue).
// - A frame with a zero rate part gets duration 0; an unknown FourCC, a
//   missing buffer or a line stride below width x bytes per pixel is given
//   back unread; aspect 0 means square pixels.
// - Every frame taken from the receiver is given back to it.
// - Disconnecting joins both threads before the receiver is destroyed; a
//   capture waits at most 1 s, so the join never waits longer than that.
//
// Threads: the main thread (connect, disconnect, play state, the format
// change), the receive thread and the video thread. Locks: FStateLock
// guards the play and abort flags and the video queue (innermost; nothing
// is called while it is held); FLastLock guards the last format, written
// by the video thread and read by the main thread; the shown texture is
// the base's. Order: the audio base's lock is never taken under any of them.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "HX.FFmpeg.Convert.h"
#include "HX.FeedBase.h"
#include "HX.FeedBasePlayerAudio.h"
#include "HX.NewTekNDI.h"
#include "HX.Sync.h"

namespace zv {

class ThxFeedNDIPlayer : public ThxFeedBasePlayerAudio {
 public:
  static constexpr size_t kVideoQueueSize = 2;

  explicit ThxFeedNDIPlayer(IhxContextPtr Context);
  ~ThxFeedNDIPlayer() override;

  ThxFeedPlayerKind Kind() const override { return fpkNDI; }
  bool ValidFeed() override { return FValidFeed; }
  ThxPlayBackState GetPlayBackState() override { return FState; }
  void DisconnectFeedLow() override;
  // Frames given back unread (queue overflow, a lagging player, or a frame
  // that cannot be read).
  int64_t FramesDropped() const { return FFramesDropped.load(); }

  // The texture size of a frame (aspect fitted; 0 or less: square pixels)
  // and its duration in 100-ns units (0 for a zero rate part).
  static void FrameTextureSize(const TNDIlib_video_frame_v2& Frame, int& Width, int& Height);
  static int64_t FrameDuration(const TNDIlib_video_frame_v2& Frame);

 protected:
  void ApplyFormatChange() override;
  void DoDeviceLost() override;
  bool ConnectFeedLow() override;
  void TallyChanged() override;
  bool PlayLow() override;
  bool StopLow() override;
  bool PauseLow() override;

 private:
  using ThxFrame = std::unique_ptr<TNDIlib_video_frame_v2>;
  void ReceiveLoop();
  void VideoLoop();
  // False when the frame was not shown.
  bool RenderNDIFrame(const TNDIlib_video_frame_v2& Frame);
  void GiveBack(const TNDIlib_video_frame_v2& Frame);
  void SetPlayingEvent(bool Value);
  void SendTally();

  std::unique_ptr<ThxFeedDevice> FFeedDevice;
  std::thread FParserThread, FVRendererThread;
  ThxPlayBackState FState = pbsStopped;
  NDIlib_recv_instance_t FNDIRecInst = nullptr;
  IhxEventObjPtr FFrameEvent;
  std::atomic<bool> FValidFeed{false};
  std::mutex FLastLock;
  ThxFeedBaseProps FLastFeedProps;
  uint32_t FLastFourCC = 0;
  ThxFFmpegsws FFFmpegsws;  // the video thread's
  std::atomic<bool> FReady{false};
  ThxContextClientList FTextureList;
  std::atomic<int64_t> FFramesDropped{0};

  std::mutex FStateLock;
  std::condition_variable FStateWake;
  bool FPlayingEvent = true, FAbort = false, FVideoEnqueued = false;
  std::deque<ThxFrame> FVideoQueue;
};

}  // namespace zv
