// The feed player base: connecting under the feed list's lock, following
// the device through the feed list, the volume and its mutes, the factory.
#include "HX.FeedBasePlayer.h"

#include <cmath>

#include "HX.FeedBlackMagicPlayer.h"
#include "HX.FeedDirectShowPlayer.h"
#include "HX.FeedListBase.h"
#include "HX.FeedNDIPlayer.h"
#include "HX.SysUtils.h"

namespace zv {

ThxFeedBasePlayer::ThxFeedBasePlayer(IhxContextPtr Context)
    : FContext(std::move(Context)),
      FFormats(std::make_unique<ThxFeedFormats>()),
      FShownEvent(ThxEventObj::Create(false)) {
  // The handler captures this, so the destructor has to remove the handle before the object goes.
  FMsgHandle = ThxMsgHandler::CreateMsgHandle([this](const IhxMsgHandleMsgPtr& Msg) { HandleMessage(Msg->GetMsg()); });
  FFeedProps.ClearProps();
}

ThxFeedBasePlayer::~ThxFeedBasePlayer() {
  // The subclass has disconnected already; this only leaves the feed list.
  DisconnectFeed();
  ThxMsgHandler::RemoveHandle(FMsgHandle);
  FContext.reset();
}

ThxFeedPlayerKind ThxFeedBasePlayer::GetClassFromDeviceID(std::u16string_view DeviceID) {
  return FeedPlayerKindOfID(DeviceID);
}

std::unique_ptr<ThxFeedBasePlayer> ThxFeedBasePlayer::CreateFeedPlayer(const std::u16string& DeviceID,
                                                                       const IhxContextPtr& Context) {
  switch (GetClassFromDeviceID(DeviceID)) {
    case fpkDeckLink:
      return std::make_unique<ThxFeedBlackMagicPlayer>(Context);
    case fpkNDI:
      return std::make_unique<ThxFeedNDIPlayer>(Context);
    // Any id that is neither DeckLink nor NDI gets the capture player.
    default:
      return std::make_unique<ThxFeedDirectShowPlayer>(Context);
  }
}

void ThxFeedBasePlayer::SetCaptureID(const std::u16string& Value) {
  if (Value != FCaptureID) FCaptureID = Value;
}

bool ThxFeedBasePlayer::ConnectFeed() {
  DeviceFound = false;
  DeviceInUse = false;
  ThxFeedListBase& list = GlobalFeedList();
  {
    std::lock_guard guard(list.FeedLock());
    FPlaying = ConnectFeedLow();
  }
  // Registered only after a successful connect. A failed reconnect keeps the registration it
  // already had, because DisconnectFeedLow leaves it in place.
  if (FPlaying && FMsgHandle) list.AddNotifyHandle(FMsgHandle);
  return FPlaying;
}

void ThxFeedBasePlayer::DisconnectFeed() {
  // The existence test keeps a player that outlives the feed list from calling into it.
  if (FMsgHandle && FeedListExists()) GlobalFeedList().RemoveNotifyHandle(FMsgHandle);
  DisconnectFeedLow();
}

// Stops the feed but leaves the message handle in the feed list, so a player whose device has gone
// still hears of its return. DisconnectFeed is the call that also leaves the list.
void ThxFeedBasePlayer::DisconnectFeedLow() {
  // Cleared before the FPlaying test, so disconnecting an idle player also cancels a pending
  // reconnect.
  FWantReconnect = false;
  if (!FPlaying) return;
  StopLow();
  FPlaying = false;
}

void ThxFeedBasePlayer::RestoreDeviceLostState() {
  // Every state other than playing, stopped included, comes back as paused.
  if (FDeviceLostState == pbsPlaying)
    PlayLow();
  else
    PauseLow();
}

void ThxFeedBasePlayer::HandleMessage(int64_t Msg) {
  try {
    if (Msg == kMsgFeedListChanged) {
      const bool listed = GlobalFeedList().IndexOfDeviceID(FCaptureID) >= 0;
      if (!listed && ValidFeed()) {
        // The state is read before the disconnect, which stops the player, so that
        // RestoreDeviceLostState can return to it.
        FDeviceLostState = GetPlayBackState();
        DisconnectFeedLow();
        // This must follow DisconnectFeedLow, which resets the flag.
        FWantReconnect = true;
      } else if (listed && !ValidFeed() && FWantReconnect) {
        if (ConnectFeed())
          RestoreDeviceLostState();
        else
          FWantReconnect = true;
      }
    } else if (Msg == kMsgFeedFormatChanged) {
      ApplyFormatChange();
    }
  } catch (...) {
    // A device that misbehaves here must not take the main loop with it.
  }
}

void ThxFeedBasePlayer::DeviceLost() {
  // Saved first, because DoDeviceLost stops the player by default.
  FDeviceLostState = GetPlayBackState();
  DoDeviceLost();
}

void ThxFeedBasePlayer::DeviceChanged() { DoDeviceChanged(); }

void ThxFeedBasePlayer::DoDeviceChanged() {
  // A feed that is still valid is started again, then paused unless it was playing when the device
  // was lost. Otherwise a connect is tried only if a reconnect is pending.
  if (ValidFeed()) {
    PlayLow();
    if (FDeviceLostState != pbsPlaying) PauseLow();
  } else if (FWantReconnect) {
    if (ConnectFeed())
      RestoreDeviceLostState();
    else
      FWantReconnect = true;
  }
}

void ThxFeedBasePlayer::SetVolume(int Value) {
  FVolume = Value;
  // Passing the current fade through again applies the new volume and respects the mutes.
  SetVolumeFade(FVolumeFade);
}

void ThxFeedBasePlayer::SetVolumeFade(double Value) {
  // NaN fails both comparisons, so it is tested by name and gives full volume.
  if (std::isnan(Value) || Value > 1)
    Value = 1;
  else if (Value < 0)
    Value = 0;
  FVolumeFade = Value;
  // Volume 80 with fade 0.5 gives 40. While any of the three mutes is on, the values are only
  // stored and the actual volume is left alone.
  if (!FMute && !FLockMute && !FPauseMute) SetActualVolume(int(Round(FVolume * FVolumeFade)));
}

// Unmuting goes through SetVolumeFade, so the sound returns only when the other two mutes are off
// as well. SetLockMute and SetPauseMute work the same way.
void ThxFeedBasePlayer::SetMute(bool Value) {
  FMute = Value;
  if (Value)
    SetActualVolume(0);
  else
    SetVolumeFade(FVolumeFade);
}

void ThxFeedBasePlayer::SetLockMute(bool Value) {
  FLockMute = Value;
  if (Value)
    SetActualVolume(0);
  else
    SetVolumeFade(FVolumeFade);
}

void ThxFeedBasePlayer::SetPauseMute(bool Value) {
  FPauseMute = Value;
  if (Value)
    SetActualVolume(0);
  else
    SetVolumeFade(FVolumeFade);
}

void ThxFeedBasePlayer::SetTally(int Value) {
  if (Value == FTally) return;
  FTally = Value;
  TallyChanged();
}

void ThxFeedBasePlayer::DoDelayedFeedPropsChanged() {
  if (OnDelayedFeedPropsChanged) OnDelayedFeedPropsChanged();
}

void ThxFeedBasePlayer::DefaultFeedProps() {
  // One zero dimension is enough to replace the whole set: 1280 x 0 becomes 1920 x 1080, and the
  // rate, field order and subtype are overwritten too.
  if (FFeedProps.CaptureWidth() != 0 && FFeedProps.CaptureHeight() != 0) return;
  FFeedProps.SetCaptureWidth(1920);
  FFeedProps.SetCaptureHeight(1080);
  FFeedProps.SetCaptureFrameRate(333667);
  FFeedProps.SetCaptureFieldDominance(ThxFeedFieldDominance::Unknown);
  FFeedProps.SetCaptureSubType(GUIDToText(FourCCSubType(MakeFourCC('H', 'D', 'Y', 'C'))));
}

IhxTexturePtr ThxFeedBasePlayer::GetTexture() {
  std::lock_guard guard(FTextureLock);
  return FTexture;
}

void ThxFeedBasePlayer::SetShownTexture(IhxTexturePtr Texture) {
  // Noted before the move below, which leaves Texture empty.
  const bool shown = Texture != nullptr;
  {
    std::lock_guard guard(FTextureLock);
    FTexture = std::move(Texture);
  }
  // Set once the texture is stored, so a thread woken by the event finds it. Clearing the texture
  // does not signal.
  if (shown) FShownEvent->SetEvent();
}

void ThxFeedBasePlayer::PostFormatChanged() {
  ThxMsgHandler::PostMessage(FMsgHandle, kMsgFeedFormatChanged, 0, 0);
}

std::unique_ptr<IhxFeedProps> ThxFeedPlayerBackend::CreateFeedProps() { return std::make_unique<ThxFeedBaseProps>(); }

std::unique_ptr<IhxFeedPlayer> ThxFeedPlayerBackend::CreateFeedPlayer(const std::u16string& DeviceID,
                                                                      const std::shared_ptr<IhxContext>& Context) {
  return ThxFeedBasePlayer::CreateFeedPlayer(DeviceID, Context);
}

}  // namespace zv
