// The common base of the live-input players (V4L2 capture, DeckLink, NDI)
// that the model's feed elements play their devices through, and the feed
// backend the media start-up registers with the model.
//
// A player holds the device id, its capture settings and formats, the
// render context its textures are made in, the volume with its fade and
// three mutes, and follows its device: while connected it listens to the
// feed list (message 36888) and disconnects when the device leaves, then
// reconnects into the remembered play state when it comes back. A
// DeckLink or NDI player that saw its input format change posts 36905 to
// itself and applies the change on the main thread (ApplyFormatChange).
//
// Guarantees:
// - Each subclass disconnects in its own destructor, before any of its
//   members go: a virtual call from this destructor would miss them.
// - VolumeFade is kept within 0..1 (not a number gives 1).
// - The message method swallows what it raises.
// - Only a player that its device's leaving disconnected reconnects when
//   the device is listed again (or when the render device comes back): a
//   player its owner disconnected (the model's arbitration gave the device
//   to another output) stays disconnected.
//
// Threads: everything here runs on the main thread except the reading of
// Texture (the renderer's thread) and what the subclasses say of their
// capture threads. Lock order: the feed list's lock, then a player's own
// locks, then an enumerator's lock.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "HX.Context.h"
#include "HX.FeedBaseProps.h"
#include "HX.FeedFormats.h"
#include "HX.MsgHandler.h"
#include "HX.Sync.h"
#include "ZV.PresentationsTypes.h"
#include "ZV.SlideElementFeed.h"

namespace zv {

// Posted by a player to itself when the incoming format changed.
constexpr int64_t kMsgFeedFormatChanged = 36905;

class ThxFeedBasePlayer : public IhxFeedPlayer {
 public:
  explicit ThxFeedBasePlayer(IhxContextPtr Context);
  ~ThxFeedBasePlayer() override;
  ThxFeedBasePlayer(const ThxFeedBasePlayer&) = delete;
  ThxFeedBasePlayer& operator=(const ThxFeedBasePlayer&) = delete;

  // The player kind of a device id (the model's prefix test, case-sensitive).
  static ThxFeedPlayerKind GetClassFromDeviceID(std::u16string_view DeviceID);
  // A player of that kind over Context; the caller sets CaptureID and the
  // props and owns it.
  static std::unique_ptr<ThxFeedBasePlayer> CreateFeedPlayer(const std::u16string& DeviceID,
                                                             const IhxContextPtr& Context);

  // IhxFeedPlayer.
  bool ConnectFeed() override;
  void DisconnectFeedLow() override;
  bool ValidFeed() override { return false; }
  std::shared_ptr<IhxTexture> Texture() override { return GetTexture(); }
  int VideoWidth() override { return GetVideoWidth(); }
  int VideoHeight() override { return GetVideoHeight(); }
  void Play() override { PlayLow(); }
  void Pause() override { PauseLow(); }
  void SetPauseMute(bool Value) override;
  void SetVolume(int Value) override;
  std::u16string CaptureID() override { return FCaptureID; }
  void SetCaptureID(const std::u16string& Value) override;
  void DeviceLost() override;
  void DeviceChanged() override;
  ThxFeedBaseProps& FeedProps() override { return FFeedProps; }

  void DisconnectFeed();
  bool Stop() { return StopLow(); }
  virtual ThxPlayBackState GetPlayBackState() = 0;

  const IhxContextPtr& Context() const { return FContext; }
  ThxFeedFormats& Formats() { return *FFormats; }
  bool Playing() const { return FPlaying; }
  int ActualVolume() const { return FActualVolume; }
  int Volume() const { return FVolume; }
  double VolumeFade() const { return FVolumeFade; }
  void SetVolumeFade(double Value);
  bool Mute() const { return FMute; }
  void SetMute(bool Value);
  bool LockMute() const { return FLockMute; }
  void SetLockMute(bool Value);
  bool PauseMute() const { return FPauseMute; }
  int Tally() const { return FTally; }
  void SetTally(int Value);
  bool VideoConfigOptions() const { return FVideoConfigOptions; }
  bool CrossBarOptions() const { return FCrossBarOptions; }
  bool TVFormatOptions() const { return FTVFormatOptions; }
  const std::vector<std::u16string>& CrossBarList() const { return FCrossBarList; }
  // Frames turned into textures since the player was made (the probe's
  // and the bench's count).
  int64_t FramesRendered() const { return FFramesRendered.load(); }
  // The message method (the feed list's and the player's own messages).
  void HandleMessage(int64_t Msg);

 protected:
  virtual void ApplyFormatChange() {}
  virtual void DoDeviceLost() { StopLow(); }
  virtual void DoDeviceChanged();
  virtual bool ConnectFeedLow() = 0;
  virtual void SetActualVolume(int Value) { FActualVolume = Value; }
  virtual int GetVideoHeight() { return FFeedProps.CaptureHeight(); }
  virtual int GetVideoWidth() { return FFeedProps.CaptureWidth(); }
  // The texture of the latest frame (the renderer's thread).
  virtual IhxTexturePtr GetTexture();
  virtual void TallyChanged() {}
  virtual bool PlayLow() { return false; }
  virtual bool StopLow() { return false; }
  virtual bool PauseLow() { return false; }

  void DoDelayedFeedPropsChanged();
  // Empty props become 1920 x 1080, 333667, field order unknown, HDYC.
  void DefaultFeedProps();
  // The capture thread's new texture, and its release at a device loss.
  // A texture set also sets the shown event, which a connect waits on
  // for the first frame (the frame builder's own event is set before its
  // caller has the texture).
  void SetShownTexture(IhxTexturePtr Texture);
  void ResetShownEvent() { FShownEvent->ResetEvent(); }
  bool WaitForShownTexture(uint32_t TimeOutMs) { return FShownEvent->WaitForSet(TimeOutMs); }
  // Posts kMsgFeedFormatChanged to the player's own handle (any thread).
  void PostFormatChanged();
  void CountFrame() { ++FFramesRendered; }

  IhxMsgHandlePtr FMsgHandle;
  std::u16string FCaptureID;
  IhxContextPtr FContext;
  std::unique_ptr<ThxFeedFormats> FFormats;
  int FActualVolume = 0;
  bool FMute = false, FPauseMute = false, FLockMute = false;
  int FVolume = 100;
  double FVolumeFade = 1;
  int FTally = 0;
  ThxPlayBackState FDeviceLostState = pbsStopped;
  bool FVideoConfigOptions = false, FCrossBarOptions = false, FTVFormatOptions = false;
  ThxFeedBaseProps FFeedProps;
  std::vector<std::u16string> FCrossBarList;
  bool FPlaying = false;

 private:
  void RestoreDeviceLostState();
  bool FWantReconnect = false;
  std::atomic<int64_t> FFramesRendered{0};
  std::mutex FTextureLock;  // innermost
  IhxTexturePtr FTexture;
  IhxEventObjPtr FShownEvent;
};

// The backend the media start-up registers with the model
// (RegisterFeedBackend): the props record and the players of this layer.
class ThxFeedPlayerBackend : public IhxFeedBackend {
 public:
  std::unique_ptr<IhxFeedProps> CreateFeedProps() override;
  std::unique_ptr<IhxFeedPlayer> CreateFeedPlayer(const std::u16string& DeviceID,
                                                  const std::shared_ptr<IhxContext>& Context) override;
};

}  // namespace zv
