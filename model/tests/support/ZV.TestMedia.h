// Media backends of the test tree, for the tests and the model probe:
// capture settings and players of named fake feed devices, a white feed
// icon, and a slide play-back service whose slides each play a clip of a
// given length (positions set from outside, commands logged).
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ZV.ShowController.h"
#include "ZV.SlideElementFeed.h"
#include "ZV.SlideElementGradient.h"
#include "ZV.SlideElementVideo.h"

namespace zv {

class ThxTestFeedProps : public IhxFeedProps {
 public:
  void Assign(const IhxFeedProps& Src, bool Notify) override;
  void Assign(const std::vector<ThxDataSet*>& Rows, bool MediaData) override;
  void AssignTo(const std::vector<ThxDataSet*>& Rows, bool MediaData) const override;
  void UpdateHash(uint32_t& Hash) const override;
  int CaptureWidth() const override { return Width; }
  int CaptureHeight() const override { return Height; }
  int Width = 0, Height = 0, FrameRate = 0;
};

class ThxTestFeedBackend;

// Connects when its device exists and no other player holds it.
class ThxTestFeedPlayer : public IhxFeedPlayer {
 public:
  ThxTestFeedPlayer(ThxTestFeedBackend& Backend, const std::u16string& DeviceID);
  ~ThxTestFeedPlayer() override;
  ThxFeedPlayerKind Kind() const override { return FKind; }
  bool ConnectFeed() override;
  void DisconnectFeedLow() override;
  bool ValidFeed() override { return FConnected; }
  std::shared_ptr<IhxTexture> Texture() override { return nullptr; }
  int VideoWidth() override { return 320; }
  int VideoHeight() override { return 240; }
  void Play() override { FPlaying = true; }
  void Pause() override { FPlaying = false; }
  void SetPauseMute(bool Value) override { PauseMute = Value; }
  void SetVolume(int Value) override { Volume = Value; }
  std::u16string CaptureID() override { return FCaptureID; }
  void SetCaptureID(const std::u16string& Value) override { FCaptureID = Value; }
  void DeviceLost() override {}
  void DeviceChanged() override {}
  IhxFeedProps& FeedProps() override { return FProps; }
  bool Connected() const { return FConnected; }
  bool PauseMute = false;
  int Volume = -1;

 private:
  ThxTestFeedBackend& FBackend;
  ThxFeedPlayerKind FKind;
  std::u16string FCaptureID;
  ThxTestFeedProps FProps;
  bool FConnected = false;
  bool FPlaying = false;
};

class ThxTestFeedBackend : public IhxFeedBackend {
 public:
  std::unique_ptr<IhxFeedProps> CreateFeedProps() override { return std::make_unique<ThxTestFeedProps>(); }
  std::unique_ptr<IhxFeedPlayer> CreateFeedPlayer(const std::u16string& DeviceID,
                                                  const std::shared_ptr<IhxContext>& Context) override;
  // The devices that exist, and which player holds each.
  std::set<std::u16string> Devices;
  std::map<std::u16string, ThxTestFeedPlayer*> Holders;
};

// Registers a backend, the white icon and the feed kind; undone by the
// destructor.
class ThxTestFeedSetup {
 public:
  ThxTestFeedSetup();
  ~ThxTestFeedSetup();
  std::shared_ptr<ThxTestFeedBackend> Backend;
};

// Slides that each play a clip of Length (100-ns units).
class ThxTestClipPlayBack : public IhxSlidePlayBack {
 public:
  void Play(ThxSlide&, uint8_t Reason) override { Log.push_back("play " + std::to_string(Reason)); }
  void Pause(ThxSlide&, uint8_t Reason) override { Log.push_back("pause " + std::to_string(Reason)); }
  void Stop(ThxSlide& Slide) override;
  void PlayPrev(ThxSlide&) override { Log.push_back("prev"); }
  void PlayNext(ThxSlide&) override { Log.push_back("next"); }
  bool SeekStart(ThxSlide&, bool Rewinding) override;
  void SeekEnd(ThxSlide&) override { Log.push_back("seek end"); }
  void ProgressStart(ThxSlide&) override { Log.push_back("drag"); }
  void ProgressEnd(ThxSlide&) override { Log.push_back("drag end"); }
  void SetProgress(ThxSlide& Slide, int64_t Value) override { Position[&Slide] = Value; }
  void VolumeChanged(ThxSlide&) override { Log.push_back("volume"); }
  void SaveBookMark(ThxSlide& Slide) override { BookMark[&Slide] = Position[&Slide]; }
  void GotoStart(ThxSlide& Slide) override;
  // The first slide of the presentation plays for Length; its position is
  // reported to the controller as a presentation reports it.
  bool CalculateProgress(ThxPresentation& Presentation, bool AllowAdvance, bool UpdateController) override;
  void UpdateFoldBackNextItem(ThxSlide&, const std::u16string& NextItem, int64_t DurationLeft) override;
  void UpdateNurseryAlert(ThxSlide&, const std::u16string& Text) override;
  void AppActivated(ThxSlide&) override { Log.push_back("activated"); }

  int64_t Length = 0;
  std::map<ThxSlide*, int64_t> Position, BookMark;
  std::vector<std::string> Log;
};

// Gradient data on an element of a given screen size (element rectangles
// of the model are output fractions until the layout gives them pixels).
class ThxTestSizedGradientData : public ThxGradientResourceData {
 public:
  using ThxGradientResourceData::ThxGradientResourceData;
  void GetScreenRect(ThxSlideElement*, ThxVectorRectF& Rect) override { Rect = Screen; }
  ThxVectorRectF Screen = ThxVectorRectF::Create(0, 0, 1920, 1080);
};

// A clock-driven player of clip descriptions: opening reads the file's
// duration and size; Advance moves a playing clip and reports the end.
class ThxTestVideoPlayer : public IhxVideoPlayer {
 public:
  bool OpenFile(const std::u16string& FileName) override;
  bool OpenDVD(const std::u16string& Drive) override;
  void Play() override { FState = 2; }
  void Pause() override { if (FState) FState = 1; }
  void Stop() override;
  void PlayPrev() override { ++Prevs; }
  void PlayNext() override { ++Nexts; }
  void ProgressStart() override {}
  void ProgressEnd() override {}
  bool SeekStart(bool, bool) override { return true; }
  void SeekEnd() override {}
  void GotoStart() override { FPosition = 0; }
  void DeviceLost() override {}
  void DeviceChanged() override {}
  bool KeyDown(uint16_t&, ThxShiftState) override { return false; }
  bool MouseDown(ThxMouseButton, ThxShiftState, ThxCursor&, const TPointF&) override { return false; }
  bool MouseMove(ThxShiftState, const TPointF&, ThxCursor&) override { return false; }
  bool MouseUp(ThxMouseButton, ThxShiftState, ThxCursor&, const TPointF&) override { return false; }
  int State() override { return FState; }
  int64_t Duration() override { return FDuration; }
  int64_t FileDuration() override { return FDuration; }
  int64_t Position() override { return FPosition; }
  void SetPosition(int64_t Value) override { FPosition = Value; }
  int MediaType() override { return FState ? pmtFile : pmtNone; }
  std::shared_ptr<std::vector<uint8_t>> GetDVDBookMark() override { return nullptr; }
  bool SetDVDBookMark(const std::vector<uint8_t>&) override { return false; }
  void SetDVDClipProps(const ThxDVDClipProps& Clip) override { DVDClip = Clip; }
  void SetContext(const std::shared_ptr<IhxContext>&) override {}
  std::shared_ptr<IhxTexture> Texture() override { return nullptr; }
  int VideoWidth() override { return FWidth; }
  int VideoHeight() override { return FHeight; }
  void SetUseAutomatic(bool Value) override {
    UseAutomatic = Value;
    ++UseAutomaticCalls;
  }
  bool PreMultiplied() override { return true; }
  bool UsingAlpha() override { return false; }
  void SetAlphaChannelMode(ThxVideoAlphaChannelMode) override {}
  void SetLockMute(bool Value) override { LockMute = Value; }
  void SetVolume(int Value) override { Volume = Value; }
  // Moves a playing clip on; at its end OnGraphComplete decides.
  void Advance(int64_t Ticks);
  std::atomic<int> Opens{0}, Stops{0};
  int Prevs = 0, Nexts = 0, Volume = -1, UseAutomaticCalls = 0;
  bool UseAutomatic = false;
  bool LockMute = false;
  // The clip given before the last OpenDVD.
  ThxDVDClipProps DVDClip;
  std::u16string DVDDrive;

 private:
  std::atomic<int> FState{0};
  int64_t FDuration = 0, FPosition = 0;
  int FWidth = 0, FHeight = 0;
};

// Poster frames of clip descriptions: a grey frame of the clip's size with
// its details; counts the fetches.
class ThxTestPosterFrames : public IhxPosterFrames {
 public:
  bool GetPosterFrame(const std::u16string& FileName, const std::u16string& UID, ThxMediaDetailInfo& Details,
                      ThxVideoAlphaChannelMode AlphaMode, ThxBitmap& Bitmap, int64_t StartPosition) override;
  bool GetMediaDetailInfo(const std::u16string& FileName, ThxMediaDetailInfo& Details,
                          ThxVideoAlphaChannelMode AlphaMode, const std::u16string& UID) override;
  std::atomic<int> Fetches{0};
};

class ThxTestVideoBackend : public IhxVideoBackend {
 public:
  std::unique_ptr<IhxVideoPlayer> CreatePlayer() override { return std::make_unique<ThxTestVideoPlayer>(); }
  IhxPosterFrames& PosterFrames() override { return Frames; }
  ThxTestPosterFrames Frames;
};

// A clip description: "duration: SECONDS" (and other "key: value" lines
// the play-back ignores). The length in 100-ns units; raises for a file
// without a duration.
int64_t ReadClipDuration(const std::string& FileName);
// A "key: value" of a clip description; Default when absent.
double ReadClipValue(const std::string& FileName, const std::string& Key, double Default);

}  // namespace zv
