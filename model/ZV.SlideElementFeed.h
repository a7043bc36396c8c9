// Live video inputs on slide elements: capture devices, DeckLink inputs and
// NDI sources.
//
// ThxFeedResource stores which device to show and how to capture from it.
// Its live data owns a feed player while the element is shown where the
// feed runs (the live output, previews in preview mode, a started feed in
// the editor) and otherwise shows a grey placeholder with the feed kind's
// icon. Every element showing one device with one capture setting shares
// one live data.
//
// One physical device serves one player at a time, so all feed data of the
// process take part in one arbitration: the data asking last wins against
// holders of lower or equal priority (the live output asks with priority
// 2, previews with 0), a data of lower priority waits inactive, and each
// data's listeners are told by message 36887 (first parameter the priority
// of the data that caused it, second 0 taken, 1 free again, 2 new capture
// settings). Messages are posted, so listeners run later on the main
// thread. The feed lock guarding the arbitration is always taken before
// any data lock, never inside one.
//
// The players, the capture settings and the feed icons belong to the media
// and libraries layers above this one: they register a feed backend and an
// icon source here; using a feed with none registered raises an exception
// that names what to register.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "HX.MsgHandler.h"
#include "ZV.SlideElementImage.h"

namespace zv {

class IhxTexture;

// Message posted to the listeners of a feed data.
constexpr int64_t kMsgFeedNotify = 36887;
enum : int64_t { kFeedTaken = 0, kFeedFree = 1, kFeedPropsChanged = 2 };

// The capture settings of a live input (the media layer's record): TV
// format, size, sub-type, input index, frame rate and field dominance.
class IhxFeedProps {
 public:
  virtual ~IhxFeedProps() = default;
  // Copies the settings; Notify fires OnChange.
  virtual void Assign(const IhxFeedProps& Src, bool Notify) = 0;
  virtual void Assign(const std::vector<ThxDataSet*>& Rows, bool MediaData) = 0;
  virtual void AssignTo(const std::vector<ThxDataSet*>& Rows, bool MediaData) const = 0;
  virtual void UpdateHash(uint32_t& Hash) const = 0;
  virtual int CaptureWidth() const = 0;
  virtual int CaptureHeight() const = 0;
  std::function<void()> OnChange;
};

// How a device id is played: "qvMID:BM@" DeckLink, "qvMID:NDI@" NDI, any
// other a capture device.
enum ThxFeedPlayerKind : uint8_t { fpkCapture, fpkDeckLink, fpkNDI };
ThxFeedPlayerKind FeedPlayerKindOfID(std::u16string_view DeviceID);

// A live-input player of the media layer.
class IhxFeedPlayer {
 public:
  virtual ~IhxFeedPlayer() = default;
  virtual ThxFeedPlayerKind Kind() const = 0;
  // True when playing.
  virtual bool ConnectFeed() = 0;
  virtual void DisconnectFeedLow() = 0;
  virtual bool ValidFeed() = 0;
  virtual std::shared_ptr<IhxTexture> Texture() = 0;
  virtual int VideoWidth() = 0;
  virtual int VideoHeight() = 0;
  virtual void Play() = 0;
  virtual void Pause() = 0;
  virtual void SetPauseMute(bool Value) = 0;
  virtual void SetVolume(int Value) = 0;
  virtual std::u16string CaptureID() = 0;
  virtual void SetCaptureID(const std::u16string& Value) = 0;
  virtual void DeviceLost() = 0;
  virtual void DeviceChanged() = 0;
  // The player's own settings.
  virtual IhxFeedProps& FeedProps() = 0;
  std::atomic<bool> DeviceFound{true};
  std::atomic<bool> DeviceInUse{false};
  // The player found settings on the device (fired later, on any thread).
  std::function<void()> OnDelayedFeedPropsChanged;
};

// What the media layer registers: capture settings and players.
class IhxFeedBackend {
 public:
  virtual ~IhxFeedBackend() = default;
  virtual std::unique_ptr<IhxFeedProps> CreateFeedProps() = 0;
  virtual std::unique_ptr<IhxFeedPlayer> CreateFeedPlayer(const std::u16string& DeviceID,
                                                          const std::shared_ptr<IhxContext>& Context) = 0;
};
void RegisterFeedBackend(std::shared_ptr<IhxFeedBackend> Backend);
// Raises when nothing is registered.
IhxFeedBackend& FeedBackend();

// The icon of a feed kind (the libraries layer's SVG collection): width 0
// follows the icon's aspect and the height; both set fit it into the box.
using ThxFeedTypeBitmapSource =
    std::function<std::unique_ptr<ThxBitmap>(int FeedType, int Width, int Height, bool Shadowed)>;
void RegisterFeedTypeBitmap(ThxFeedTypeBitmapSource Source);

// The main window's handle, added to the listeners of every feed data made
// while it is set (null clears it).
void SetFeedMessageHandle(const IhxMsgHandlePtr& Handle);

class ThxFeedResource : public ThxShowResource {
 public:
  // The capture settings come from the feed backend.
  explicit ThxFeedResource(const std::u16string& UID);
  ~ThxFeedResource() override;

  std::u16string CaptureID();
  void SetCaptureID(const std::u16string& Value);
  std::u16string DeviceName();
  void SetDeviceName(const std::u16string& Value);
  int Priority() const { return FPriority; }
  void SetPriority(int Value) { FPriority = Value; }
  TDateTime ModifiedDate() const { return FModifiedDate; }
  void SetModifiedDate(TDateTime Value) { FModifiedDate = Value; }
  int FeedType() const { return FFeedType; }
  void SetFeedType(int Value) { FFeedType = Value; }
  int Volume() const { return FVolume; }
  void SetVolume(int Value) { FVolume = Value; }
  bool Mute() const { return FMute; }
  void SetMute(bool Value) { FMute = Value; }
  TAspectRatio AspectRatio() const { return FAspectRatio; }
  void SetAspectRatioLow(TAspectRatio Value) { FAspectRatio = Value; }
  IhxFeedProps& FeedProps() { return *FFeedProps; }

  void HashResource(uint32_t& Hash) override;
  void HashData(uint32_t& Hash) override;
  ThxPlayBackAttributes GetPlayBackAttributes() override { return pbaPlayPause | pbaAudio; }
  void Assign(ThxShowResource* Src) override;
  void Assign(TzvFileMgr* FileMgr, const std::vector<ThxDataSet*>& Src, bool MediaData, ThxSQLDB* DB,
              const std::u16string& MediaPath, const std::u16string& MediaPathAlt) override;
  void AssignTo(const std::vector<ThxDataSet*>& Src, bool MediaData, ThxSQLDB* DB,
                ThxElementPainter* Painter) override;
  void AssignTo(ThxElementPainter* Painter) override;
  ThxShowResourceData* CreateResourceData(uint32_t DataHash) override;

 private:
  // A change of the device or its settings.
  void FeedChanged();

  std::u16string FCaptureID;
  std::u16string FDeviceName;
  int FPriority = 0;
  TDateTime FModifiedDate = 0;
  int FFeedType = 0;
  int FVolume = 100;
  bool FMute = false;
  TAspectRatio FAspectRatio = arAuto;
  std::unique_ptr<IhxFeedProps> FFeedProps;
};

class ThxFeedResourceData : public ThxShowResourceData {
 public:
  explicit ThxFeedResourceData(const std::shared_ptr<ThxShowResourceDataList>& aOwner);
  // Leaves the arbitration (telling a waiting output) before it goes.
  ~ThxFeedResourceData() override;

  void DeviceLost() override;
  void DeviceChanged() override;
  void GetTexture(std::shared_ptr<IhxTexture>& Texture) override;
  bool GetSupportsResize() override { return !UsesLiveFeed(); }
  bool Prepare(bool Force, ThxSlideElement* Element, ThxShowResource* Resource) override;
  // The inherited release, then StopFeed.
  void UnPrepare() override;
  int GetWidth() override;
  int GetHeight() override;
  uint32_t GetHotDataHash() override;
  void Play(uint8_t Reasons) override;
  void Pause(uint8_t Reasons) override;
  bool GetWantDBLClick() override { return Prepared(); }
  void ElementHidden() override;
  bool MouseDown(ThxMouseButton Button, ThxShiftState Shift, ThxCursor& Cursor, const TPointF& Point) override;
  void Assign(ThxShowResourceData* Src) override;
  void Assign(ThxShowResource* Src) override;
  void VolumeChanged() override;

  // The feed runs here rather than a still.
  bool UsesLiveFeed();
  // The player exists and reports a valid feed.
  bool ValidFeed();
  bool Active();
  bool Playing() const { return FPlaying; }
  // True without a player.
  bool DeviceFound();
  // False without a player.
  bool DeviceInUse();
  IhxFeedPlayer* FeedPlayer() const { return FFeedPlayer.get(); }
  std::u16string CaptureID();
  // Leaves the device held under the old id (telling its newest waiter it
  // is free), then makes the player the new id needs.
  void SetCaptureID(const std::u16string& Value);
  std::u16string DeviceName();
  int Priority() const { return FPriority; }
  IhxFeedProps& FeedProps() { return *FFeedProps; }

  void AddNotifyHandle(const IhxMsgHandlePtr& Handle);
  void RemoveNotifyHandle(const IhxMsgHandlePtr& Handle);
  // Posts message 36887 (Priority, Flag) to every listener.
  void Notify(int64_t Flag, int Priority);
  void StartFeed();
  void StopFeed();

 private:
  // Under the feed lock.
  bool AcquireFeedDevice();
  bool ReleaseFeedDevice();
  void DisconnectFeed();
  void FeedPropsFromDevice();
  // The grey placeholder with the feed kind's icon.
  void PrepareStill(ThxSlideElement* Element);
  bool InEditor();

  bool FActive = false;
  std::unique_ptr<IhxFeedPlayer> FFeedPlayer;
  std::vector<IhxMsgHandlePtr> FNotifyHandles;
  std::unique_ptr<IhxFeedProps> FFeedProps;
  std::u16string FCaptureID;
  std::u16string FDeviceName;
  int FPriority = 0;
  TDateTime FModifiedDate = 0;
  int FFeedType = 0;
  bool FNeedFirstTexture = false;
  bool FPlaying = false;
};

// Registers the feed kind (rtFeed) with the resource factory.
void RegisterFeedResourceKind();

}  // namespace zv
