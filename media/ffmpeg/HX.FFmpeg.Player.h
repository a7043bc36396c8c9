// The FFmpeg player: plays one media file (or, through the DVD layer's
// demuxer, one disc) inside a slide.
//
// ThxFFmpegFileHandle holds the file: the demuxer, the renderers (video,
// audio; the subpicture renderer only in a player, which shows it: every
// use checks the slot), the stream choice, the clip settings and the
// timing values. Alone it reads media details and single frames
// (GetBitmapAtPos) without any thread. ThxFFmpegPlayer adds the play clock
// (microseconds), the play, pause and seek states, the end-of-playback
// event, the per-frame events and the decode thread ("FFmpegPlayer.Decode",
// HX.FFmpeg.Player.DecodeThread). Positions are microseconds throughout.
//
// Clip modes: with both a start and an end position set, On plays the
// clip as if it were the file (positions and Duration are clip-relative),
// Preview and ABMode play the whole file between the clip's ends (ABMode
// always repeats). A completed Position is ActualEndPos - StartPosOffset.
//
// Guarantees:
// - CloseFile and the destructor return only once the decode pass has
//   ended; its reads give up at once when it is stopped (the demuxer's
//   interrupt flag), so a slow input never keeps the demuxer alive under a
//   running read.
// - Position changes before the player level is up are ignored.
// - An unknown duration is measured from the last few MiB of the file,
//   never by decoding from the start; MPEG-1 durations are always measured.
// - A log entry (title "FFmpegPlayer") goes to the global log list when the
//   player level comes up.
//
// Threads: every public operation runs on the caller's thread (the main
// thread or a show controller's); the decode thread and the renderer
// threads run beside it; the seek tick runs on the main thread and never
// sleeps there. Lock order, outermost first: FPlayLock, then a renderer's
// locks (its FLock, queue lock, value lock). UpdateEOFEvent reads the
// end flags and sets WantEOFEvent as one step under FEOFEventLock, which
// is taken inside a renderer's FLock and only around the renderers' value
// locks; SetGraphRunning changes its two events under FGraphStateLock,
// around no other lock. The 64-bit values other threads read (start, end, position,
// speed, volume) are atomics.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "HX.Bitmap.h"
#include "HX.Context.h"
#include "HX.DVD.PlayerIntf.h"
#include "HX.FFmpeg.Decoder.h"
#include "HX.FFmpeg.Renderer.Audio.h"
#include "HX.FFmpeg.Renderer.Subpicture.h"
#include "HX.FFmpeg.Renderer.Video.h"
#include "HX.LogList.h"
#include "HX.Sync.h"
#include "HX.Thread.h"
#include "HX.ThreadServices.h"
// ThxPlayerMediaType is the model's.
#include "ZV.SlideElementVideo.h"

namespace zv {

enum class ThxVideoPlayerState : uint8_t { Stopped, Paused, Playing };
enum class ThxVideoPlayerPlayClipMode : uint8_t { Off, On, Preview, ABMode };
// Duration in 100-ns units; DoDefault false keeps a repeating file from
// restarting.
using TOnGraphComplete = std::function<void(void* Sender, int64_t Duration, bool& DoDefault)>;

class ThxFFmpegPlayerDecodeThread;

class ThxFFmpegFileHandle : public IhxFFmpegVideoRendererHost {
 public:
  ThxFFmpegFileHandle();
  ~ThxFFmpegFileHandle() override;
  ThxFFmpegFileHandle(const ThxFFmpegFileHandle&) = delete;
  ThxFFmpegFileHandle& operator=(const ThxFFmpegFileHandle&) = delete;

  // A new file handle with DisableAudio set, opened; null on failure.
  static std::unique_ptr<ThxFFmpegFileHandle> OpenFile(const std::string& FileName, bool DisableAudio);
  virtual bool OpenFile(const std::string& FileName);
  // Opens an already made demuxer (the DVD layer's, or a test's).
  virtual bool OpenDecoder(std::unique_ptr<ThxFFmpegDecoder> Decoder);
  virtual void CloseFile();

  bool InitReader();
  bool InitReaderIfNeeded();
  void DeInitReader();
  int ReadFrame(AVPacket* pkt);
  void WaitForSafeEvent();
  void ResetClip();
  // The demuxer's DVD input; false without one or when it was not handled.
  bool KeyDown(uint16_t Key, ThxDVDShiftState Shift);
  bool MouseDown(ThxDVDMouseButton Button, ThxDVDShiftState Shift, TPoint Pt, bool& Cursor);
  bool MouseMove(ThxDVDShiftState Shift, TPoint Pt, bool& Cursor);
  bool MouseUp(ThxDVDMouseButton Button, ThxDVDShiftState Shift, TPoint Pt, bool& Cursor);
  // (Re-)attaches the demuxer's streams to the renderers; false when it has
  // neither video nor audio.
  bool AttachDecoder();
  // Takes every renderer off the demuxer's streams (its thread paused, its
  // queue and codec flushed, its levels down, its stream null) before the
  // demuxer frees them on a reopen; AttachDecoder gives the new streams
  // and brings each renderer back to the player's level. Takes each
  // renderer's locks in turn, never two at once.
  void DetachDecoder();
  void UpdateStreams(bool Audio, bool Subtitle);

  ThxFFmpegMediaType MediaType() const { return FDecoder ? FDecoder->MediaType() : fmtNone; }
  const std::string& FileName() const { return FFileName; }
  bool AudioFile() const { return FAudioFile; }
  int VideoStreamCount() const { return FDecoder ? FDecoder->VideoStreamCount() : 0; }
  int AudioStreamCount() const { return FDecoder ? FDecoder->AudioStreamCount() : 0; }
  int VideoStreamType() const;
  int AudioStreamType() const;
  int AudioStreamProfile() const;
  AVStream* ActiveStream() const;
  ThxFFmpegPlayerBaseRenderer* ActiveRenderer() const;
  bool GetDisableAudio() const { return FDisableAudio; }
  void SetFileDisableAudio(bool Value) { FDisableAudio = Value; }
  ThxVideoPlayerPlayClipMode PlayClipMode() const { return FPlayClipMode; }
  void SetPlayClipMode(ThxVideoPlayerPlayClipMode Value);
  int64_t StartPos() const { return FStartPos.load(); }
  int64_t EndPos() const { return FEndPos.load(); }
  void SetStartPos(int64_t Value);
  void SetEndPos(int64_t Value);
  int64_t StartPosOffset() const;
  bool NativeAlpha() const;
  bool PreMultiplied() const;
  int32_t Rotation() const;
  int32_t VideoWidth() const;
  int32_t VideoHeight() const;
  AVRational VideoSAR() const;
  TPointF VideoStretch() const;
  float FramesPerSec() const { return FFrameRateValid ? FFrameRate : 60; }
  int64_t GetFileDuration() const { return FFileDuration.load(); }
  int64_t GetDuration() const;
  bool Repeating() const { return FRepeating.load(); }
  void SetRepeating(bool Value);
  bool ActualRepeating() const;
  ThxVideoPlayerPlayClipMode ActualPlayClipMode() const { return FActualPlayClipMode.load(); }
  int64_t ActualStartPos() const;
  int64_t GetActualEndPos() const;
  ThxFFmpegDecoder* Decoder() const { return FDecoder.get(); }
  IhxDVDPlayer* DVDPlayer() const { return dynamic_cast<IhxDVDPlayer*>(FDecoder.get()); }
  IhxDVDControl* DVDControl() const { return dynamic_cast<IhxDVDControl*>(FDecoder.get()); }
  IhxDVDInfo* DVDInfo() const { return dynamic_cast<IhxDVDInfo*>(FDecoder.get()); }
  IhxDVDState* DVDState() const { return dynamic_cast<IhxDVDState*>(FDecoder.get()); }
  ThxFFmpegPlayerVideoRenderer* VideoRenderer() const { return FVideoRenderer.get(); }
  ThxFFmpegPlayerAudioRenderer* AudioRenderer() const { return FAudioRenderer.get(); }
  // Null in a file handle alone.
  ThxFFmpegPlayerSubpictureRenderer* SubpicRenderer() const { return FSubpicRenderer.get(); }
  int64_t GOPDelay() const { return FGOPDelay; }
  int64_t GetFrameDelay() const { return FFrameDelay; }
  bool FrameRateValid() const { return FFrameRateValid; }

  // IhxFFmpegVideoRendererHost: a file handle alone draws nothing.
  IhxContextPtr Context() override { return nullptr; }
  void SetTexture(IhxTexturePtr) override {}
  bool Flip() override { return false; }
  bool PersistVideoProperties() override { return FDecoder && FDecoder->PersistVideoProperties(); }
  bool AllowForceClock() override { return FDecoder && FDecoder->AllowForceClock(); }
  bool AllowResync() override { return FDecoder && FDecoder->AllowResync(); }
  int64_t FrameDelay() override { return FFrameDelay; }
  void SetPositionInternal(int64_t) override {}
  void SetPositionValue(int64_t) override {}
  void RestartClock() override {}
  void FrameUpdated() override {}

 protected:
  virtual void ActualPlayClipModeChanged() {}
  virtual void RepeatingChanged() {}
  // After UpdateStreams: a player brings a renderer whose stream came late
  // (a disc's audio or subpictures) up to its own level.
  virtual void StreamsUpdated() {}
  void UpdateActualPlayClipMode();
  void UpdateTiming();
  // The presentation time (microseconds) of the last frame of the active
  // stream, read from the end of the file; AV_NOPTS_VALUE when none came.
  int64_t ProbeLastFrameTime();
  // Under the DVD player's lock, Call with the point mapped to the disc;
  // false outside the picture or without a DVD.
  bool ForwardMouse(TPoint Pt, const std::function<bool(IhxDVDPlayer&, TPoint)>& Call);
  // The renderers in the order video, audio, subpicture (null: none).
  std::array<ThxFFmpegPlayerBaseRenderer*, 3> AllRenderers() const;
  // The valid renderers in the order video, audio, subpicture.
  std::vector<ThxFFmpegPlayerBaseRenderer*> ValidRenderers() const;

  std::string FFileName;
  std::unique_ptr<ThxFFmpegDecoder> FDecoder;
  bool FAudioFile = false;
  int32_t FVidStream = 0;
  int32_t FAudStream = 0;
  int64_t FGOPDelay = 0;
  int64_t FFrameDelay = 0;
  float FFrameRate = 0;
  int64_t FFrameDelayM = 0;
  bool FFrameRateValid = false;
  bool FReaderInited = false;
  std::unique_ptr<ThxFFmpegPlayerVideoRenderer> FVideoRenderer;
  std::unique_ptr<ThxFFmpegPlayerAudioRenderer> FAudioRenderer;
  // Made by the player; a file handle alone reads no subtitles.
  std::unique_ptr<ThxFFmpegPlayerSubpictureRenderer> FSubpicRenderer;
  // Read by the decode and renderer threads through the end positions.
  std::atomic<ThxVideoPlayerPlayClipMode> FActualPlayClipMode{ThxVideoPlayerPlayClipMode::Off};
  ThxVideoPlayerPlayClipMode FPlayClipMode = ThxVideoPlayerPlayClipMode::Off;
  std::atomic<int64_t> FStartPos{-1};
  std::atomic<int64_t> FEndPos{-1};
  bool FDisableAudio = false;
  std::atomic<int64_t> FFileDuration{0};
  std::atomic<bool> FRepeating{false};
};

class ThxFFmpegPlayer : public ThxFFmpegFileHandle,
                        public IhxFFmpegRendererHost,
                        public IhxFFmpegAudioRendererHost,
                        public IhxFFmpegSubpictureRendererHost {
 public:
  ThxFFmpegPlayer();
  ~ThxFFmpegPlayer() override;

  bool OpenFile(const std::string& FileName) override;
  bool OpenDecoder(std::unique_ptr<ThxFFmpegDecoder> Decoder) override;
  bool OpenFileInfoOnly(const std::string& FileName);
  void PlayFile(const std::string& FileName);
  void CloseFile() override;
  bool InitPlayer();
  void DeInitPlayer();
  bool ValidPlayer() const { return ActiveStream() != nullptr; }

  void Play();
  void Pause();
  void Stop();
  void GotoStart();
  void ProgressStart();
  void ProgressEnd();
  void SeekStart(bool Rewinding, bool Grouped);
  void SeekEnd();
  void StepToNextFrame();
  void StepToPrevFrame();
  void SetPosition(int64_t Value) { TrySetPosition(Value); }
  int TrySetPosition(int64_t Value);
  int64_t FixPosition(int64_t Value) const;
  void FlushQueues();
  void CreateOnFrameEvent(IhxEventObjPtr& H);
  void AddOnFrameEvent(const IhxEventObjPtr& Event);
  void RemOnFrameEvent(const IhxEventObjPtr& Event);
  void DeviceLost();
  void DeviceChanged();
  bool GetCurrentBitmap(ThxBitmap& Bitmap, bool AlphaRasterize);
  // Only on a file opened for information; the bitmap is untouched when no
  // picture came.
  bool GetBitmapAtPos(ThxBitmap& Bitmap, bool AlphaRasterize, int64_t Pos);
  void UpdateEOFEvent() override;

  // The lines of the log entry (also what InitPlayer adds to the log list).
  ThxLogLines LogLines();

  void SetContext(IhxContextPtr Value);
  IhxTexturePtr Texture() const;
  // The subpicture the painters draw over the picture (null: none).
  IhxSubpictureTexturePtr SubpicTexture() override;
  int64_t Position();
  double PlaybackSpeed() const { return FPlaybackSpeed.load(); }
  void SetPlaybackSpeed(double Value);
  bool PlayerInited() override { return FPlayerInited; }
  ThxVideoPlayerState State() const { return FState.load(); }
  void SetFlip(bool Value) { FFlip.store(Value); }
  bool InSeek() const { return FInSeek; }
  ThxVideoAlphaChannelMode AlphaChannelMode() const { return FAlphaChannelMode; }
  void SetAlphaChannelMode(ThxVideoAlphaChannelMode Value) { FAlphaChannelMode = Value; }
  bool UsingAlpha() const { return FAlphaChannelMode != acmAuto || NativeAlpha(); }
  bool GraphComplete() const { return !FGraphRunningEvent->IsSet(); }
  bool GetPlayerDisableAudio() const { return FPlayerDisableAudio; }
  // Takes effect with the next file opened.
  void SetPlayerDisableAudio(bool Value) { FPlayerDisableAudio = FDisableAudio = Value; }
  bool LockMute() const { return FLockMute; }
  void SetLockMute(bool Value);
  bool Mute() const { return FMute; }
  void SetMute(bool Value);
  int32_t Volume() const { return FVolume; }
  void SetVolume(int32_t Value);
  double VolumeFade() const { return FVolumeFade; }
  void SetVolumeFade(double Value);
  int32_t ActualVolume() const { return FActualVolume.load(); }
  const IhxEventObjPtr& GraphRunningEvent() const { return FGraphRunningEvent; }
  // Set exactly while the graph is complete (the opposite of
  // GraphRunningEvent), for those who wait for the end.
  const IhxEventObjPtr& GraphCompleteEvent() const { return FGraphCompleteEvent; }
  void SetOnGraphComplete(TOnGraphComplete Value) { FOnGraphComplete = std::move(Value); }
  // The wall clock the player runs on (microseconds); tests step their own.
  void SetClockSource(std::function<int64_t()> Value) { FClockSource = std::move(Value); }
  // The timed seek's acceleration after ElapsedMs of holding: 1.5x from
  // 750 ms, 2x from 1.5 s, 4x from 2.25 s, 8x from 3 s (Count steps taken).
  static void AccelerateSeek(float& Speed, int32_t& Count, uint32_t ElapsedMs);
  // Passes of the decode thread's end handling that restarted the file.
  int64_t LoopCount() const { return FLoopCount.load(); }

  // IhxFFmpegRendererHost
  int64_t ClockPosition() override;
  int64_t ActualEndPos() override { return GetActualEndPos(); }
  int64_t FileDuration() override { return GetFileDuration(); }
  int64_t Duration() override { return GetDuration(); }
  int64_t ClipStartPos() override { return ActualStartPos(); }
  bool SeekPending() override { return FSeekRequests.load() != FSeekRequestsHandled.load(); }
  bool InputEnded() override { return FEOF.load(); }
  int64_t PacketTimeToPosition(const AVStream* Stream, int64_t PTS) override;
  IhxEventObjPtr DequeueEvent() override { return FDequeueEvent; }
  IhxEventObjPtr WantResyncEvent() override { return FWantResyncEvent; }
  IhxEventObjPtr WantSeekEvent() override { return FWantSeekEvent; }
  IhxEventObjPtr InSeekingEvent() override { return FInSeekingEvent; }
  IhxEventObjPtr OnSeekTargetEvent() override { return FOnSeekTargetEvent; }
  IhxEventObjPtr StateEvent() override { return FStateEvent; }

  // IhxFFmpegAudioRendererHost
  double AudioClockRate() override { return FPlaybackSpeed.load(); }
  int32_t PlayerActualVolume() override { return FActualVolume.load(); }
  void AudioPositionInternal(int64_t Value) override { SetPositionInternal(Value); }
  bool AudioAllowResync() override { return AllowResync(); }
  void AudioRestartClock() override { RestartClock(); }

  // IhxFFmpegVideoRendererHost
  IhxContextPtr Context() override;
  void SetTexture(IhxTexturePtr Value) override;
  bool Flip() override { return FFlip.load(); }
  void SetPositionInternal(int64_t Value) override;
  void SetPositionValue(int64_t Value) override;
  void RestartClock() override;
  void FrameUpdated() override;

  // IhxFFmpegSubpictureRendererHost
  bool SubpicPreMultiplied() override { return PreMultiplied(); }
  void SetSubpicTexture(IhxSubpictureTexturePtr Value) override;

 protected:
  void ActualPlayClipModeChanged() override;
  void RepeatingChanged() override;
  void StreamsUpdated() override;

 private:
  friend class ThxFFmpegPlayerDecodeThread;

  int64_t ClockNow();
  void SetTruePlayState(ThxVideoPlayerState Value);
  void SetPlayLocked(bool Value);
  void UpdatePlaying();
  void PlayInternal();
  void PauseInternal();
  void LockPositionInternal();
  void UnlockPositionInternal();
  void StopDecoding();
  void StartDecoding();
  void SetEOF(bool Value);
  bool FrameWanted();
  void SeekTick();
  void ApplyVolume();
  void ResetPlayerEvents();
  // GraphRunningEvent and GraphCompleteEvent together.
  void SetGraphRunning(bool Value);

  bool FPlayerInited = false;
  // The context and the newest picture, read and swapped by any thread
  // under their own small lock (innermost; the old reference is released
  // after the swap, outside it).
  mutable std::mutex FTextureLock;
  IhxContextPtr FContext;
  IhxTexturePtr FTexture;
  IhxSubpictureTexturePtr FSubpicTexture;
  std::atomic<int64_t> FStartClock{0};
  ThxThreadPtr<ThxFFmpegPlayerDecodeThread> FDecodeThread;
  bool FPlayLocked = false;
  ThxCriticalSection FPlayLock;
  IhxEventObjPtr FPlayingEvent, FInSeekingEvent, FWantResyncEvent, FWantEOFEvent, FStateEvent, FDequeueEvent;
  IhxEventObjPtr FWantSeekEvent, FGraphRunningEvent, FOnSeekTargetEvent;
  // Set while the decode thread is outside its seek handling (the
  // opposite of FInSeekingEvent), for position changes to wait on.
  IhxEventObjPtr FSeekIdleEvent;
  IhxEventObjPtr FGraphCompleteEvent;
  // Makes SetGraphRunning's change of both events one step.
  std::mutex FGraphStateLock;
  bool FDecodeStarted = false;
  // The decode pass's abort flag as its demuxer reads it.
  std::atomic<bool> FDecodeAbort{true};
  bool FPlayerDisableAudio = false;
  int64_t FDeviceLostPos = 0;
  std::atomic<bool> FDecodeThreadRunning{false};
  bool FDecodeRunningBeforeLoss = false;
  std::atomic<bool> FInOpenMedia{false};
  std::atomic<bool> FEOF{false};
  // Makes UpdateEOFEvent's reading of the end flags and its setting of
  // FWantEOFEvent one step.
  std::mutex FEOFEventLock;
  std::atomic<int32_t> FLockPosInternal{0};
  std::atomic<bool> FLockPosition{false};
  int64_t FLastPosition = -1;
  std::atomic<bool> FFlip{false};
  ThxVideoAlphaChannelMode FAlphaChannelMode = acmAuto;
  std::atomic<int32_t> FActualVolume{100};
  bool FLockMute = false;
  bool FMute = false;
  int32_t FVolume = 100;
  double FVolumeFade = 1.0;
  std::atomic<int64_t> FPosition{0};
  std::atomic<int64_t> FPositionInternal{0};
  std::atomic<double> FPlaybackSpeed{1.0};
  // Set by the owner's thread, read by the paint thread (a video element's
  // texture asks whether its player is active).
  std::atomic<ThxVideoPlayerState> FState{ThxVideoPlayerState::Stopped};
  std::atomic<ThxVideoPlayerState> FTruePlayState{ThxVideoPlayerState::Stopped};
  std::atomic<bool> FSeekLock{false};
  TOnGraphComplete FOnGraphComplete;
  std::mutex FFrameEventLock;
  std::vector<IhxEventObjPtr> FOnFrameEventList;
  bool FInSeek = false;
  std::unique_ptr<ThxThreadTimer> FSeekTimer;
  std::shared_ptr<std::atomic<bool>> FSeekTickAlive;
  std::atomic<bool> FSeekTickQueued{false};
  float FSeekSpeed = 1.5f;
  int32_t FSeekCount = 0;
  uint32_t FSeekStart = 0;
  bool FSeekRewinding = false;
  std::function<int64_t()> FClockSource;
  std::atomic<int64_t> FLoopCount{0};
  // Position changes asked for, and carried out by the decode thread (the
  // renderers flushed, or a still's wait ended by it).
  std::atomic<uint64_t> FSeekRequests{0};
  std::atomic<uint64_t> FSeekRequestsHandled{0};
};

}  // namespace zv
