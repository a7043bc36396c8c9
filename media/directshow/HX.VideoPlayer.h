// The graph player (the wrapper's second player): plays one media file, or
// one DVD, through a filter graph whose video renderer is the renderless
// "Video Mixing Renderer 9", so decoded frames land in textures of the
// render context (ThxVMRInterface). It opens a file with up to two graph
// attempts (with the mixer, then "FILE (no mixer)") and up to three sources
// each (QuickTime for its files, the registry's source by merit, then the
// fallback "File Source (Async.)"), is left paused on the first frame,
// and logs every graph it built into the global log list. It runs, pauses,
// seeks in 100-ns units (clip bounds, repeating), fast-forwards and
// rewinds on a main-thread timer, handles the graph's events, completes a
// clip on its last frame, applies volume and fade in hundredths of a
// decibel, grabs frames, and rebuilds its graph after the render device
// changed.
//
// DVDs (HX.VideoPlayer.DVD.cpp): the graph is built around the DVD
// navigator the DVD layer registers (without one OpenDVD fails with
// E_NOTIMPL and a log line), preferably with the DScaler decoders; a
// failed decoder set has its filters removed before the next is tried.
//
// Threads: the public operations take the player's lock (FLock, re-entrant)
// and may run on the main thread or a show controller's prepare thread;
// graph events arrive through a message handle on the main thread and are
// drained under the same lock. Events raised to the owner (OnGraphComplete
// and the others) are called under it. The seek timer's ticks are queued
// to the main thread. A DVD graph is stopped as a media task
// (RunMediaTask), drained at exit.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "HX.BaseVideoPlayerTypes.h"
#include "ZV.SlideElementVideo.h"
#include "HX.DirectShow.DVD.h"
#include "HX.DirectShow.Graph.h"
#include "HX.MsgHandler.h"
#include "HX.Sync.h"
#include "HX.VMRInterface.h"

namespace zv {

class ThxThreadTimer;
class ThxBitmap;

// The message the graph posts for its events.
constexpr int64_t kGraphNotifyMessage = 0x8001;

// What makes the player's graphs: the tests give scripted graphs.
using TGraphFactory = std::function<IhxGraphBuilderPtr()>;

class ThxVideoPlayer {
 public:
  ThxVideoPlayer();
  virtual ~ThxVideoPlayer();
  ThxVideoPlayer(const ThxVideoPlayer&) = delete;
  ThxVideoPlayer& operator=(const ThxVideoPlayer&) = delete;

  void SetGraphFactory(TGraphFactory Factory);

  bool OpenFile(const std::u16string& FileName);
  // Drive: a drive's device name ("sr0", as the DVD list names it: its
  // disc is read where it is mounted, after a spin-up read), a mount point
  // or a folder holding VIDEO_TS, found without regard to letter case.
  bool OpenDVD(const std::u16string& Drive);
  HRESULT Play();
  HRESULT Pause();
  HRESULT Stop();
  HRESULT GotoStart();
  bool ValidPlayer();
  bool ValidDVDPlayer();
  ThxVideoPlayerState State();
  ThxVideoPlayerState TrueState();
  int64_t Position();
  HRESULT SetPosition(int64_t Value) { return TrySetPosition(Value); }
  HRESULT TrySetPosition(int64_t Value);
  int64_t Duration();
  int64_t FileDuration();
  bool SeekStart(bool Rewinding, bool Grouped);
  void SeekEnd();
  bool InSeek() const { return FInSeek; }
  void ProgressStart();
  void ProgressEnd();
  IhxTexturePtr Texture();
  bool GetCurrentBitmap(ThxBitmap& Bitmap, bool AlphaRasterize);
  int VideoWidth();
  int VideoHeight();
  void SetVolume(int Value);
  int Volume() const { return FVolume; }
  void SetVolumeFade(double Value);
  double VolumeFade() const { return FVolumeFade; }
  void SetLockMute(bool Value);
  bool LockMute() const { return FLockMute; }
  void DeviceLost();
  void DeviceChanged();
  void StepFrame();

  ThxPlayerMediaType MediaType() const { return FMediaType; }
  HRESULT LastResult() const { return FLastResult; }
  void SetContext(IhxContextPtr Context);
  void SetUseAutomatic(bool Value) { FUseAutomatic = Value; }
  void SetAlphaChannelMode(int Value) { FAlphaChannelMode = Value; }
  void SetPlayClip(bool Value);
  bool PlayClip() const { return FPlayClip; }
  int64_t StartPos = -1;
  int64_t EndPos = -1;
  bool Repeating = false;
  ThxVMRInterface* VMRInterface() { return FVMRInterface.get(); }
  IhxGraphBuilderPtr Graph() { return FFilterGraph; }

  // The volume sent to the graph for a volume, fade, and mute (tables).
  static int32_t VolumeLevel(int Volume, double Fade);

  // DVD.
  ThxDVDClipProps& DVDClipProps() { return FDVDClipProps; }
  uint32_t DVDFPSFlag = 0;
  bool DVDGetLocation(ThxDVDPlaybackLocation2& Location);
  uint32_t DVDTitle();
  uint32_t DVDChapter();
  bool DVDSetTitle(uint32_t Title);
  bool DVDSetChapter(uint32_t Chapter);
  uint32_t DVDNumTitles();
  uint32_t DVDNumChapters();
  uint32_t DVDAngle();
  void SetDVDAngle(uint32_t Value);
  uint32_t DVDAudio();
  void SetDVDAudio(uint32_t Value);
  uint32_t DVDSubPicture();
  void SetDVDSubPicture(uint32_t Value);
  bool DVDShowMenu(ThxDVDMenuID Menu);
  bool DVDSetPlaySpeed(double Speed, uint32_t Flags, bool Backwards);
  void PlayPrev();
  void PlayNext();
  std::shared_ptr<std::vector<uint8_t>> GetDVDBookMark();
  HRESULT SetDVDBookMark(const std::vector<uint8_t>& Stream, bool SetClipProps);
  bool KeyDown(uint16_t& Key);
  bool MouseDown(double X, double Y);
  bool MouseMove(double X, double Y, bool& HandCursor);
  bool MouseUp(double X, double Y);
  int32_t DVDError() const { return FDVDError; }
  ThxDVDUOPS DVDUOPS() const { return FDVDUOPS; }

  TOnGraphComplete OnGraphComplete;
  TNotifyGraphEvent OnDomainChanged;
  ThxOnPositionChangeEvent OnPositionChanged;
  ThxOnDVDUOPSChange OnDVDUOPSChange;
  // Each domain the navigator reports, as it reports it (main thread).
  ThxOnDVDDomainChange OnDVDDomainChange;

 protected:
  virtual void HandleGraphEvent(int32_t Code, intptr_t Param1, intptr_t Param2);

 private:
  HRESULT LoadMedia(const std::u16string& Media, ThxPlayerMediaType Type);
  HRESULT LoadFile();
  HRESULT LoadDVD();
  HRESULT BuildEmptyGraph(int Attempt);
  HRESULT CreateVMR(bool WantMixerMode);
  HRESULT RenderOutputPins(const IhxBaseFilterPtr& Filter);
  HRESULT CollectInterfaces();
  HRESULT TryDVDSet(const std::u16string& Name, const IhxBaseFilterPtr& Video, const IhxBaseFilterPtr& Audio);
  void WriteGraphLog(const std::u16string& Error);
  void ClearGraph();
  void ReleaseGraph();
  HRESULT PlayLow();
  HRESULT PauseLow(bool Wait);
  HRESULT RunUntilStarted(uint32_t TimeOutMs);
  void DrainEvents();
  void GraphComplete(bool WantRestart, bool WantDomainChange, bool Notify);
  void CheckPosition(int64_t Pos, const ThxDVDPlaybackLocation2& Location);
  void ApplyVolume();
  void SeekTick();
  HRESULT DVDSeek(int64_t Target, bool UseSavedState);
  HRESULT RestoreDVDState(const std::vector<uint8_t>& Stream, bool SetClipProps);
  HRESULT DVDGotoStart();
  bool DVDTryStoredStart(int64_t Target);
  void DVDTimeEvent();
  int64_t DVDTitleDuration();
  void WaitImage(uint32_t TimeOutMs);
  void SetPaintLock(bool Value);
  void StepChapter(bool Next);

  std::recursive_mutex FLock;
  TGraphFactory FGraphFactory;
  IhxMsgHandlePtr FHandle;
  IhxGraphBuilderPtr FFilterGraph;
  IhxBaseFilterPtr FDVDNavSource;
  std::shared_ptr<IhxDvdControl2> FDvdControl2;
  std::shared_ptr<IhxDvdInfo2> FDvdInfo2;
  std::shared_ptr<IhxMediaSeeking> FMediaSeeking;
  std::shared_ptr<IhxMediaControl> FMediaControl;
  std::shared_ptr<IhxBasicVideo2> FBasicVideo2;
  std::shared_ptr<IhxBasicAudio> FBasicAudio;
  std::shared_ptr<IhxMediaEventEx> FMediaEventEx;
  std::shared_ptr<IhxVideoFrameStep> FVideoFrameStep;
  std::unique_ptr<ThxVMRInterface> FVMRInterface;
  IhxContextPtr FContext;
  std::u16string FLogName;

  bool FReady = false;
  bool FInOpenMedia = false;
  int FAlphaChannelMode = 0;
  bool FGraphComplete = false, FInGraphComplete = false, FBlockGraphComplete = false, FWantGraphComplete = false;
  bool FWantRestart = false, FWantDomainChange = false, FDomainChanged = false;
  ThxVideoPlayerState FSavGraphCompleteState = ThxVideoPlayerState::Stopped;
  bool FInTrySetPosition = false;
  int FVideoWidth = 0, FVideoHeight = 0;
  bool FInSeek = false;
  std::unique_ptr<ThxThreadTimer> FSeekTimer;
  std::shared_ptr<std::atomic<bool>> FSeekTickAlive;
  int FSeekSpeed = 0, FSeekCount = 0;
  ThxVideoPlayerState FSeekState = ThxVideoPlayerState::Stopped;
  bool FSeekRewinding = false;
  bool FInProgress = false;
  bool FLockMute = false, FSeekLockMute = false, FMute = false;
  int FVolume = 100;
  double FVolumeFade = 0;
  int64_t FLastPosition = -1, FLastSetPosition = -1, FDuration = 0, FPosition = 0;
  int32_t FDVDError = 0;
  ThxDVDUOPS FDVDUOPS;
  int64_t FLastDuration = 0;
  bool FUseAutomatic = false;
  HRESULT FLastResult = 0;
  std::u16string FMedia;
  ThxPlayerMediaType FMediaType = pmtNone;
  bool FPlayClip = false;
  bool FGotoStartCached = false;
  bool FWantDVDStartPos = false;
  IhxEventObjPtr FPausedEvent, FTitleChapterChangedEvent, FTimeChangedEvent;
  std::u16string FDeviceLostMedia;
  ThxPlayerMediaType FDeviceLostMediaType = pmtNone;
  std::vector<uint8_t> FDeviceLostBookMark;
  int64_t FDeviceLostPos = 0;
  ThxDVDClipProps FDVDClipProps;
  ThxDVDPlaybackLocation2 FDVDLastLocation;
  uint32_t FDVDCurTitle = 0;
  double FDVDLastSpeed = 1.0;
  bool FDVDLastBackwards = false;
  uint64_t FDVDLastSpeedChange = 0;
  bool FDVDDurationSet = false;
};

// The folder a DVD is read from: a device name's mount point (after a
// spin-up read of the drive; "" for an unknown or unmounted drive), any
// path as it is.
std::u16string DVDFolderOfDrive(const std::u16string& Drive);
// Finds the VIDEO_TS.IFO of a disc or folder without regard to letter
// case; empty when there is none.
std::u16string FindVideoTSIfo(const std::u16string& Drive);

}  // namespace zv
