// Video files, DVD clips and audio files on slide elements.
//
// ThxVideoResource (a picture resource) stores the clip: play range, poster
// frame position, looping, sound, streams and the alpha layout of the
// file; its kind says video, DVD or audio. Its live data owns a media
// player while the element is shown where playback happens (the live
// output, previews in preview mode, a clip started in the editor) and only
// a still picture elsewhere: the poster frame, the DVD thumbnail or, for
// audio in the editor, the controller's audio icon. The background and the
// foreground of one element never share a player.
//
// Releasing a player is slow, so the stop runs on a background release
// queue. A later open or the data's end first withdraws a release not yet
// begun and waits for one already running, so a queued release never stops
// a player that was opened again; a full queue runs the stop at once on
// the caller instead of dropping it. Poster frames are fetched outside the
// data lock and published under it.
//
// The player, the poster-frame store and the DVD drives belong to the media
// and DVD layers above this one: they register their services here; using
// one with nothing registered raises an exception naming what to register.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "HX.Context.h"
#include "HX.DVDClipProps.h"
#include "HX.ThreadServices.h"
#include "ZV.SlideElementImage.h"

namespace zv {

// ThxVideoAlphaChannelMode is the render context's.
constexpr int kVideoAlphaChannelModeCount = 3;

// FFmpeg codec ids of the animated picture kinds. FFmpeg 5 renumbered the
// block that began at 0x8000: APNG is 211 there, and 32782 is its FFmpeg 4
// number, which libraries written by older versions still store. Both
// count as animated; the media layer pins these against FFmpeg's own ids.
constexpr int kCodecGIF = 97;
constexpr int kCodecAnimatedPNG = 32782;
constexpr int kCodecAPNG = 211;
bool IsAnimatedImageCodec(int CodecID);

// What the DVD layer registers: the drive holding a disc.
class IhxDVDBackend {
 public:
  virtual ~IhxDVDBackend() = default;
  // The drive's device name ("sr0"); empty when no drive holds the disc.
  virtual std::u16string GetDrive(const std::u16string& DiscUID) = 0;
};
void RegisterDVDBackend(std::shared_ptr<IhxDVDBackend> Backend);
// Null when nothing is registered (no DVD support).
std::shared_ptr<IhxDVDBackend> DVDBackend();

// What a player plays (IhxVideoPlayer::MediaType).
enum ThxPlayerMediaType : int { pmtNone, pmtFile, pmtDVD };

// The media player facade (FFmpeg first, the system player otherwise).
class IhxVideoPlayer {
 public:
  virtual ~IhxVideoPlayer() = default;
  virtual bool OpenFile(const std::u16string& FileName) = 0;
  virtual bool OpenDVD(const std::u16string& Drive) = 0;
  virtual void Play() = 0;
  virtual void Pause() = 0;
  // Closes the file.
  virtual void Stop() = 0;
  virtual void PlayPrev() = 0;
  virtual void PlayNext() = 0;
  virtual void ProgressStart() = 0;
  virtual void ProgressEnd() = 0;
  virtual bool SeekStart(bool Rewinding, bool Grouped) = 0;
  virtual void SeekEnd() = 0;
  virtual void GotoStart() = 0;
  virtual void DeviceLost() = 0;
  virtual void DeviceChanged() = 0;
  virtual bool KeyDown(uint16_t& Key, ThxShiftState Shift) = 0;
  virtual bool MouseDown(ThxMouseButton Button, ThxShiftState Shift, ThxCursor& Cursor, const TPointF& Point) = 0;
  virtual bool MouseMove(ThxShiftState Shift, const TPointF& Point, ThxCursor& Cursor) = 0;
  virtual bool MouseUp(ThxMouseButton Button, ThxShiftState Shift, ThxCursor& Cursor, const TPointF& Point) = 0;
  // 0 stopped.
  virtual int State() = 0;
  virtual int64_t Duration() = 0;
  virtual int64_t FileDuration() = 0;
  virtual int64_t Position() = 0;
  virtual void SetPosition(int64_t Value) = 0;
  // pmtNone while no media is known.
  virtual int MediaType() = 0;
  // The DVD player's bookmark of where it is now, null when it plays no
  // DVD; restoring one answers whether the player resumed there.
  virtual std::shared_ptr<std::vector<uint8_t>> GetDVDBookMark() = 0;
  virtual bool SetDVDBookMark(const std::vector<uint8_t>& BookMark) = 0;
  // The clip a DVD opens at: given before OpenDVD (a player without one
  // plays the disc from its start).
  virtual void SetDVDClipProps(const ThxDVDClipProps& Clip) = 0;
  virtual void SetContext(const std::shared_ptr<IhxContext>& Context) = 0;
  virtual std::shared_ptr<IhxTexture> Texture() = 0;
  virtual int VideoWidth() = 0;
  virtual int VideoHeight() = 0;
  virtual void SetUseAutomatic(bool Value) = 0;
  virtual bool PreMultiplied() = 0;
  virtual bool UsingAlpha() = 0;
  virtual void SetAlphaChannelMode(ThxVideoAlphaChannelMode Value) = 0;
  virtual void SetLockMute(bool Value) = 0;
  virtual void SetVolume(int Value) = 0;
  // The player's own play values.
  int64_t StartPos = -1;
  int64_t EndPos = -1;
  bool Repeating = false;
  bool PlayClip = false;
  int vStreamType = 0, aStreamType = 0, aStreamProfile = 0;
  // Sender, Complete (may be cleared to go on), position.
  std::function<void(void*, bool&, int64_t)> OnGraphComplete;
};

// The global poster-frame store of the media layer.
class IhxPosterFrames {
 public:
  virtual ~IhxPosterFrames() = default;
  // The stored poster frame of UID with its details, or a new one grabbed
  // at StartPosition and stored.
  virtual bool GetPosterFrame(const std::u16string& FileName, const std::u16string& UID, ThxMediaDetailInfo& Details,
                              ThxVideoAlphaChannelMode AlphaMode, ThxBitmap& Bitmap, int64_t StartPosition) = 0;
  virtual bool GetMediaDetailInfo(const std::u16string& FileName, ThxMediaDetailInfo& Details,
                                  ThxVideoAlphaChannelMode AlphaMode, const std::u16string& UID) = 0;
};

// What the media layer registers: players and the poster-frame store.
class IhxVideoBackend {
 public:
  virtual ~IhxVideoBackend() = default;
  virtual std::unique_ptr<IhxVideoPlayer> CreatePlayer() = 0;
  virtual IhxPosterFrames& PosterFrames() = 0;
};
void RegisterVideoBackend(std::shared_ptr<IhxVideoBackend> Backend);
// Raises when nothing is registered.
IhxVideoBackend& VideoBackend();

// The details of a media file for the library: from its picture
// (FromPicture), from the stored poster frame's details (InfoOnly), or by
// fetching or making the poster frame at StartPos.
void GetPosterFrameOrInfo(const std::u16string& FileName, const std::u16string& UID,
                          ThxVideoAlphaChannelMode AlphaChannelMode, ThxMediaDetailInfo& Info, bool InfoOnly,
                          bool FromPicture, int64_t StartPos);

// The background queue that stops released players, in order, 250 at most.
class ThxVideoResourceDataDelayedFRD {
 public:
  ThxVideoResourceDataDelayedFRD();
  ~ThxVideoResourceDataDelayedFRD();
  // The handle of the queued release; with the queue full, Release runs on
  // the caller at once and the handle answers it ran.
  std::shared_ptr<IhxThreadQueueHandle> Add(std::function<void()> Release);
  // The process-wide queue, made on first use; Shutdown ends its thread
  // after running what it holds.
  static ThxVideoResourceDataDelayedFRD& Global();
  static void Shutdown();

 private:
  ThxThreadPtr<ThxThreadQueue> FQueue;
};

class ThxVideoResource : public ThxImageResource {
 public:
  explicit ThxVideoResource(const std::u16string& UID, ThxShowResourceType Type = rtVideo);
  ~ThxVideoResource() override;

  int64_t StartPos() const { return FStartPos; }
  void SetStartPos(int64_t Value);
  int64_t EndPos() const { return FEndPos; }
  void SetEndPos(int64_t Value);
  int64_t PosterFramePos() const { return FPosterFramePos; }
  void SetPosterFramePos(int64_t Value);
  // EndPos - StartPos when both are set, else the stored duration.
  int64_t Duration() const;
  int64_t StoredDuration() const { return FDuration; }
  void SetDuration(int64_t Value) { FDuration = Value; }
  bool Repeating = false;
  bool Interactive = false;
  int vStreamCount = 0, aStreamCount = 0;
  int vStreamType = 0, aStreamType = 0, aStreamProfile = 0;
  int Volume = 100;
  bool Mute = false;
  ThxTriState RepeatingType = tsAutomatic;
  ThxVideoAlphaChannelMode AlphaChannelMode() const { return FAlphaChannelMode; }
  void SetAlphaChannelMode(ThxVideoAlphaChannelMode Value);
  // A GIF or animated PNG with a duration.
  bool IsAnimatedType() const;
  // Empty disc id: no DVD clip.
  ThxDVDClipProps& DVDClipProps() { return FDVDClipProps; }
  const ThxDVDClipProps& DVDClipProps() const { return FDVDClipProps; }
  std::u16string DVDClipDiskUID() const { return FDVDClipProps.DVDClipDiskUID(); }
  void GetDVDPosterFrame(ThxBitmap& Bitmap);
  void SetDVDPosterFrame(const ThxBitmap& Bitmap);

  void HashResource(uint32_t& Hash) override;
  void HashData(uint32_t& Hash) override;
  ThxPlayBackAttributes GetPlayBackAttributes() override;
  void Assign(ThxShowResource* Src) override;
  void Assign(TzvFileMgr* FileMgr, const std::vector<ThxDataSet*>& Src, bool MediaData, ThxSQLDB* DB,
              const std::u16string& MediaPath, const std::u16string& MediaPathAlt) override;
  void AssignTo(const std::vector<ThxDataSet*>& Src, bool MediaData, ThxSQLDB* DB,
                ThxElementPainter* Painter) override;
  void AssignTo(ThxElementPainter* Painter) override;
  uint32_t PainterDataHash(ThxElementPainter* ElementPainter) override;
  ThxShowResourceData* CreateResourceData(uint32_t DataHash) override;
  bool HasAudio() override { return aStreamCount >= 1 && Volume >= 1 && !Mute; }
  int GetWidth() override;
  int GetHeight() override;

 private:
  void PlayRangeChanged();
  void HashClip(uint32_t& Hash, bool WithPosterFrame, bool WithInteractive);

  int64_t FStartPos = -1;
  int64_t FEndPos = -1;
  int64_t FPosterFramePos = -1;
  int64_t FDuration = 0;
  ThxVideoAlphaChannelMode FAlphaChannelMode = acmAuto;
  ThxDVDClipProps FDVDClipProps;
  std::unique_ptr<ThxBitmap> FDVDPosterFrame;
};

class ThxVideoResourceData : public ThxImageResourceData {
 public:
  // Makes the player through the video backend.
  explicit ThxVideoResourceData(const std::shared_ptr<ThxShowResourceDataList>& aOwner);
  // Withdraws or waits for a pending release, then the player goes.
  ~ThxVideoResourceData() override;

  void DeviceLost() override;
  void DeviceChanged() override;
  void GetTexture(std::shared_ptr<IhxTexture>& Texture) override;
  bool GetSupportsResize() override { return !UsesLivePlayer(); }
  bool Prepare(bool Force, ThxSlideElement* Element, ThxShowResource* Resource) override;
  // The release: the still goes at once, the player stops on the queue.
  void UnPrepare() override;
  int GetWidth() override;
  int GetHeight() override;
  // Audio always counts as transparent, a video when it carries alpha.
  bool GetTransparent() override { return ResourceType() == rtAudio || FPlayer->UsingAlpha(); }
  uint32_t GetHotDataHash() override;
  ThxPlayBackAttributes GetPlayBackAttributes() override;
  void ProgressStart() override;
  void ProgressEnd() override;
  void Stop() override;
  void Play(uint8_t Reasons) override;
  void Pause(uint8_t Reasons) override;
  void PlayPrev() override;
  void PlayNext() override;
  bool SeekStart(bool Rewinding) override;
  void SeekEnd() override;
  int64_t GetProgress() override;
  void SetProgress(int64_t Value) override { FPlayer->SetPosition(Value); }
  int64_t GetDuration() override;
  bool GetCanFocus() override { return false; }
  bool GetWantDBLClick() override { return Prepared(); }
  void ElementHidden() override;
  bool KeyDown(uint16_t& Key, ThxShiftState Shift) override { return FPlayer->KeyDown(Key, Shift); }
  bool MouseDown(ThxMouseButton Button, ThxShiftState Shift, ThxCursor& Cursor, const TPointF& Point) override;
  bool MouseMove(ThxShiftState Shift, const TPointF& Point, ThxCursor& Cursor) override {
    return FPlayer->MouseMove(Shift, Point, Cursor);
  }
  bool MouseUp(ThxMouseButton Button, ThxShiftState Shift, ThxCursor& Cursor, const TPointF& Point) override {
    return FPlayer->MouseUp(Button, Shift, Cursor, Point);
  }
  void Assign(ThxShowResourceData* Src) override;
  void Assign(ThxShowResource* Src) override;
  void VolumeChanged() override;
  void GotoStart() override { FPlayer->GotoStart(); }

  // Plays through the player rather than showing a still.
  bool UsesLivePlayer();
  bool PlayerActive() { return FPlayer->State() != 0; }
  bool Open() const { return FOpen; }
  IhxVideoPlayer& Player() { return *FPlayer; }
  int64_t SavPosition() const { return FSavPosition; }
  ThxVideoAlphaChannelMode AlphaChannelMode() const { return FAlphaChannelMode; }
  void SetAlphaChannelMode(ThxVideoAlphaChannelMode Value);
  void OpenPlayer(bool PlayClip);
  // The working copy the player plays from (the DVD editor's marks change it).
  ThxDVDClipProps& DVDClipProps() { return FDVDClipProps; }

 private:
  // Withdraws a release not yet begun and waits for one already running.
  void CancelPendingRelease();
  // The player takes one caller at a time: a device notice finishes a
  // release not yet begun on its own thread first, and waits for one that
  // runs on the release thread.
  void FinishPendingRelease();
  // The DVD thumbnail, the audio icon or the poster frame.
  void PrepareStill(ThxSlideElement* Element, ThxShowResource* Resource);
  bool InEditor();
  void CopyClip(int64_t AStartPos, int64_t AEndPos, bool ARepeating, ThxVideoAlphaChannelMode Mode, int V, int A,
                int Profile, const ThxDVDClipProps& Clip);

  std::unique_ptr<IhxVideoPlayer> FPlayer;
  int64_t FSavPosition = 0;
  int64_t FPosterFramePos = -1;
  ThxVideoAlphaChannelMode FAlphaChannelMode = acmAuto;
  ThxDVDClipProps FDVDClipProps;
  std::mutex FReleaseLock;
  std::shared_ptr<IhxThreadQueueHandle> FReleaseHandle;
  std::atomic<bool> FOpen{false};
};

// Registers the video and DVD kinds (rtVideo, rtDVD) with the resource factory.
void RegisterVideoResourceKinds();

}  // namespace zv
