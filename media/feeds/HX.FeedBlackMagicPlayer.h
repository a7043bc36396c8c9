// Plays the input of a DeckLink card ("qvMID:BM@" + its id) as a live
// feed: the input opens in the display mode and pixel format the props ask
// for (fitted to the card's modes first), frames and audio packets arrive
// on the driver's thread and become textures (through the frame builder)
// and sound (through the audio base), and a change of the incoming signal
// that the card detects re-opens the input at once and reaches the props
// on the main thread (ApplyFormatChange).
//
// Guarantees:
// - A card another program holds sets DeviceInUse and the connect fails.
// - After a format change the streams return to the player's state: a
//   paused feed is paused again, a stopped one stopped.
// - Disconnecting stops the streams and removes the callback before the
//   objects the callback uses go.
//
// Threads: connect, disconnect, the play state and ApplyFormatChange run
// on the main thread; InputFrameArrived and InputFormatChanged on the
// driver's. Locks: FLock (re-entrant) serialises InputFormatChanged with
// ApplyFormatChange; the shown texture is the base's.
#pragma once

#include <mutex>

#include "HX.FFmpeg.Frame.Video.h"
#include "HX.FeedBasePlayerAudio.h"
#include "HX.FeedBlackMagic.h"

namespace zv {

class ThxBlackMagicCallBack;

class ThxFeedBlackMagicPlayer : public ThxFeedBasePlayerAudio {
 public:
  explicit ThxFeedBlackMagicPlayer(IhxContextPtr Context);
  ~ThxFeedBlackMagicPlayer() override;

  ThxFeedPlayerKind Kind() const override { return fpkDeckLink; }
  bool ValidFeed() override { return FValidFeed; }
  ThxPlayBackState GetPlayBackState() override { return FState; }
  void DisconnectFeedLow() override;

  // The driver's callbacks (the driver's thread).
  TDeckLinkResult InputFormatChanged(uint32_t NotificationEvents, IDeckLinkDisplayMode* NewDisplayMode,
                                     uint32_t DetectedSignalFlags);
  TDeckLinkResult InputFrameArrived(IDeckLinkVideoFrame* VideoFrame, IDeckLinkAudioInputPacket* AudioPacket);

 protected:
  void ApplyFormatChange() override;
  void DoDeviceLost() override;
  bool ConnectFeedLow() override;
  bool PlayLow() override;
  bool StopLow() override;
  bool PauseLow() override;

 private:
  bool FailConnect();

  std::unique_ptr<ThxFeedDevice> FFeedDevice;
  std::shared_ptr<IhxDeckLinkDevice> FDeckLinkDevice;
  ThxBlackMagicCallBack* FBlackMagicCallBack = nullptr;  // one reference
  std::atomic<bool> FValidFeed{false};
  ThxPlayBackState FState = pbsStopped;
  uint32_t FBMDDisplayMode = 0, FPixelFormat = 0;
  TDeckLinkPtr<IDeckLinkDisplayMode> FNewDisplayMode;
  uint32_t FNewBMDDisplayMode = 0, FNewPixelFormat = 0;
  ThxFPVRDecodeData FDecodeData;  // the driver's thread
  IhxFFmpegFrameVideoPtr FVideoFrameBuilder;
  bool FWantDisplayModeChanged = false;
  bool FSupportsFormatDetection = false;
  // The props' size as the driver's thread reads it for a frame without
  // an input source (the props themselves are the main thread's).
  std::atomic<int32_t> FPropsWidth{0}, FPropsHeight{0};
  std::recursive_mutex FLock;
};

}  // namespace zv
