/*
 * Plays a file or a disc through a filter graph that draws with a Video Mixing Renderer 9. Opening
 * clears the old graph, builds a new one, collects its interfaces and runs it until it has
 * started. From then on graph events arrive as a message that DrainEvents works off under FLock,
 * and these events as well as position queries can end in GraphComplete. A completed graph is
 * paused, not stopped: FGraphComplete is set and FSavGraphCompleteState keeps the earlier state
 * for the next seek. Nested calls take FLock again, so it must be recursive.
 */
#include "HX.VideoPlayer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "HX.DateFormat.h"
#include "HX.DateTime.h"
#include "HX.DirectShow.FFmpegFilters.h"
#include "HX.DirectShow.VMR9.h"
#include "HX.FFmpeg.Convert.h"
#include "HX.LogList.h"
#include "HX.MediaTasks.h"
#include "HX.OptionalFilters.h"
#include "HX.Strings.h"
#include "HX.Thread.h"
#include "HX.ThreadServices.h"

namespace zv {

namespace {

using Clock = std::chrono::steady_clock;

uint32_t ElapsedMs(Clock::time_point Since) {
  return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - Since).count());
}

std::u16string FileNameOnly(const std::u16string& Path) {
  const size_t slash = Path.find_last_of(u"/\\");
  return slash == std::u16string::npos ? Path : Path.substr(slash + 1);
}

// Partial results count as rendered, since a file whose sound or picture finds no decoder can
// still play the rest. Success codes that are not listed, S_FALSE for one, count as failure.
bool RenderedCode(HRESULT R) {
  return R == S_OK || R == VFW_S_DUPLICATE_NAME || R == VFW_S_PARTIAL_RENDER || R == VFW_S_VIDEO_NOT_RENDERED ||
         R == VFW_S_AUDIO_NOT_RENDERED;
}

// Rounding half to even, as the volume table has it.
int32_t RoundHalfEven(double Value) { return int32_t(std::nearbyint(Value)); }

}  // namespace

ThxVideoPlayer::ThxVideoPlayer()
    : FPausedEvent(ThxEventObj::Create(false)),
      FTitleChapterChangedEvent(ThxEventObj::Create(false)),
      FTimeChangedEvent(ThxEventObj::Create(false)) {
  FGraphFactory = [] { return std::make_shared<ThxFilterGraph>(); };
  FHandle = ThxMsgHandler::CreateMsgHandle([this](const IhxMsgHandleMsgPtr& Msg) {
    if (Msg->GetMsg() == kGraphNotifyMessage) DrainEvents();
  });
}

ThxVideoPlayer::~ThxVideoPlayer() {
  // No event is delivered once the handle is gone.
  ThxMsgHandler::RemoveHandle(FHandle);
  // The graph may hold the last reference to the message handle, whose lock
  // a dispatch holds while it waits for ours: the graph goes only after our
  // lock is left (declared before the guard, freed after it).
  IhxGraphBuilderPtr graph;
  std::lock_guard guard(FLock);
  graph = FFilterGraph;
  if (FSeekTickAlive) FSeekTickAlive->store(false);
  FSeekTimer.reset();
  if (FVMRInterface && FMediaControl) FMediaControl->Stop();
  if (FVMRInterface) FVMRInterface->DeviceLost(true);
  // Stopped here and now, DVD or not: nothing outlives the player.
  FMediaType = pmtNone;
  FInOpenMedia = true;
  ClearGraph();
  FInOpenMedia = false;
}

void ThxVideoPlayer::SetGraphFactory(TGraphFactory Factory) {
  std::lock_guard guard(FLock);
  FGraphFactory = std::move(Factory);
}

void ThxVideoPlayer::SetContext(IhxContextPtr Context) {
  std::lock_guard guard(FLock);
  FContext = std::move(Context);
}

void ThxVideoPlayer::SetPlayClip(bool Value) {
  std::lock_guard guard(FLock);
  // Both bounds must be set, -1 marking an unset one, because Duration and Position reckon with
  // StartPos and EndPos without checking them again.
  FPlayClip = Value && StartPos != -1 && EndPos != -1;
}

// ---- Opening ----------------------------------------------------------------------------

bool ThxVideoPlayer::OpenFile(const std::u16string& FileName) {
  std::lock_guard guard(FLock);
  // While this is set and FReady is not, State answers Playing, which lets PauseLow work before
  // the opening is finished. It also makes ClearGraph stop an old disc at once instead of handing
  // it to a media task.
  FInOpenMedia = true;
  try {
    HRESULT hr = LoadMedia(FileName, pmtFile);
    FLastResult = hr;
    if (hr == S_OK) {
      FLastResult = RunUntilStarted(4000);
      if (FLastResult == S_OK) {
        PauseLow(false);
        if (FPlayClip) GotoStart();
      }
    }
  } catch (...) {
    // A load that throws must not leave the flag set, or every later ClearGraph would take the
    // branch meant for opening.
    FInOpenMedia = false;
    FReady = true;
    throw;
  }
  FInOpenMedia = false;
  FReady = true;
  return FLastResult == S_OK;
}

// S_FALSE from PlayLow means that the graph is still on its way to running, so it is asked again
// until the time is up. A timeout counts as S_OK; a real error ends the loop at once and is
// returned.
HRESULT ThxVideoPlayer::RunUntilStarted(uint32_t TimeOutMs) {
  const Clock::time_point start = Clock::now();
  HRESULT hr;
  do {
    std::this_thread::yield();
    hr = PlayLow();
  } while (hr == S_FALSE && ElapsedMs(start) < TimeOutMs);
  return hr == S_FALSE ? S_OK : hr;
}

HRESULT ThxVideoPlayer::LoadMedia(const std::u16string& Media, ThxPlayerMediaType Type) {
  FDVDError = 0;
  FMedia = Media;
  // Comes before the new type is stored: ClearGraph chooses by the type of the old medium how to
  // stop the old graph, and it ends by setting FMediaType to pmtNone.
  ClearGraph();
  FMediaType = Type;
  const HRESULT hr = Type == pmtDVD ? LoadDVD() : LoadFile();
  if (hr != S_OK) ClearGraph();
  return hr;
}

HRESULT ThxVideoPlayer::CreateVMR(bool WantMixerMode) {
  IhxBaseFilterPtr vmr;
  HRESULT hr = FFilterGraph->CreateFilter(CLSID_VideoMixingRenderer9, vmr);
  if (!Succeeded(hr)) return hr;
  hr = FFilterGraph->AddFilter(vmr, u"Video Mixing Renderer 9");
  if (!Succeeded(hr)) return hr;
  // Without a render context the renderer stays in the graph but FVMRInterface stays null, and
  // ValidPlayer later rejects the graph. With a context the object exists even when its setup
  // failed; only hr, which the constructor fills in, tells.
  if (FContext) {
    FVMRInterface = std::make_unique<ThxVMRInterface>(hr, ThxWindowHandle(0), vmr, FContext, WantMixerMode,
                                                      MixerPref9_RenderTargetYUV);
  }
  return Succeeded(hr) ? S_OK : hr;
}

// Leaves a graph that holds nothing but the renderer. Attempt 0 asks for mixer mode, any other
// attempt does without. The media type is set again because ClearGraph has just reset it.
HRESULT ThxVideoPlayer::BuildEmptyGraph(int Attempt) {
  ClearGraph();
  FMediaType = pmtFile;
  FLogName = Attempt == 0 ? u"FILE" : u"FILE (no mixer)";
  FFilterGraph = FGraphFactory ? FGraphFactory() : nullptr;
  if (!FFilterGraph) return E_FAIL;
  return CreateVMR(Attempt == 0);
}

HRESULT ThxVideoPlayer::RenderOutputPins(const IhxBaseFilterPtr& Filter) {
  HRESULT result = E_FAIL;
  for (const IhxPinPtr& pin : Filter->Pins()) {
    if (pin->Direction() != PINDIR_OUTPUT) continue;
    std::vector<ThxAMMediaTypePtr> types = pin->MediaTypesForEnum();
    if (!types.empty() && types.front()->majortype == MEDIATYPE_AUXLine21Data) continue;
    IhxPinPtr peer;
    if (pin->ConnectedTo(peer) == S_OK) continue;
    if (RenderedCode(FFilterGraph->Render(pin))) result = S_OK;
  }
  IhxBaseFilterPtr old;
  // A filter of this name means that rendering brought in the default video renderer, so the
  // picture would not come through the renderer the player has set up. The graph then counts as
  // failed although its pins are connected.
  if (result == S_OK && FFilterGraph->FindFilterByName(u"Video Renderer", old) == S_OK) result = E_NOINTERFACE;
  return result;
}

// Makes up to two rounds, first with the mixer and then without. Each round tries a QuickTime
// source if the file is one, then the source the graph picks itself, then the plain file reader,
// and stops at the first whose pins render.
HRESULT ThxVideoPlayer::LoadFile() {
  const std::u16string name = FileNameOnly(FMedia);
  bool connected = false;
  for (int attempt = 0; attempt < 2 && !connected; ++attempt) {
    HRESULT hr = BuildEmptyGraph(attempt);
    if (hr != S_OK) return hr;
    // A failed QuickTime or merit source leaves a graph built anew.
    auto tried = [&](bool Rendered) {
      if (!Rendered) BuildEmptyGraph(attempt);
      return Rendered;
    };
    if (IsQuickTimeFile(FMedia)) {
      IhxBaseFilterPtr source = OpenQuickTimeSource(FMedia);
      connected = tried(source && Succeeded(FFilterGraph->AddFilter(source, u"Source - " + name + u" (QT)")) &&
                        RenderOutputPins(source) == S_OK);
    }
    if (!connected) {
      IhxBaseFilterPtr source;
      connected = tried(FFilterGraph->AddSourceFilter(FMedia, u"Source - " + name + u" (Merit)", source) == S_OK &&
                        RenderOutputPins(source) == S_OK);
    }
    if (!connected) {
      IhxBaseFilterPtr source;
      if (FFilterGraph->CreateFilter(CLSID_AsyncReader, source) == S_OK) {
        auto file = QueryGraph<IhxFileSourceFilter>(source);
        if (file && file->Load(FMedia, nullptr) == S_OK &&
            Succeeded(FFilterGraph->AddFilter(source, u"Source - " + name + u" (FallBack)"))) {
          // The fallback is the last try of a round, so it takes out only its own source; the next
          // round starts with BuildEmptyGraph anyway.
          if (RenderOutputPins(source) == S_OK)
            connected = true;
          else
            FFilterGraph->RemoveFilter(source);
        }
      }
    }
  }
  if (!connected) {
    WriteGraphLog(u"Unable to connect to VMR");
    return VFW_E_CANNOT_CONNECT;
  }
  return CollectInterfaces();
}

HRESULT ThxVideoPlayer::CollectInterfaces() {
  // The navigator is asked first, because on a disc it answers for playback itself; what it does
  // not offer, and everything for a file, comes from the graph. The argument is a null pointer
  // that only carries the type.
  auto ask = [this](auto* Tag) {
    using T = std::remove_pointer_t<decltype(Tag)>;
    if (FDVDNavSource)
      if (auto found = QueryGraph<T>(FDVDNavSource)) return found;
    return QueryGraph<T>(FFilterGraph);
  };
  FMediaControl = ask(static_cast<IhxMediaControl*>(nullptr));
  FMediaSeeking = ask(static_cast<IhxMediaSeeking*>(nullptr));
  FBasicVideo2 = ask(static_cast<IhxBasicVideo2*>(nullptr));
  FBasicAudio = ask(static_cast<IhxBasicAudio*>(nullptr));
  FMediaEventEx = ask(static_cast<IhxMediaEventEx*>(nullptr));
  FVideoFrameStep = ask(static_cast<IhxVideoFrameStep*>(nullptr));
  if (!ValidPlayer()) {
    WriteGraphLog(u"Unable to get required interfaces");
    return -1;
  }
  if (FMediaType != pmtDVD) FMediaSeeking->GetDuration(FDuration);
  FMediaSeeking->SetTimeFormat(TIME_FORMAT_MEDIA_TIME);
  // 0 turns the graph's notifications on, while ClearGraph passes 1 to turn them off before it
  // takes a graph down.
  FMediaEventEx->SetNotifyFlags(0);
  FMediaEventEx->SetNotifyWindow(FHandle, kGraphNotifyMessage, 0);
  WriteGraphLog(std::u16string());
  ApplyVolume();
  return S_OK;
}

void ThxVideoPlayer::WriteGraphLog(const std::u16string& Error) {
  ThxLogLines lines;
  lines.push_back(FLogName + u" - " + DateTimeToText(NowSafe(), UserDefaultFormatSettings()));
  if (!Error.empty()) lines.push_back(u"ERROR: " + Error);
  if (FFilterGraph) {
    std::vector<IhxBaseFilterPtr> filters = FFilterGraph->EnumFilters();
    for (auto it = filters.rbegin(); it != filters.rend(); ++it) {
      ThxFilterInfo info;
      (*it)->QueryFilterInfo(info);
      lines.push_back(info.achName);
    }
  }
  if (ThxLogList* log = GlobalLogList()) log->AddList(std::move(lines));
}

bool ThxVideoPlayer::ValidPlayer() {
  std::lock_guard guard(FLock);
  return FVMRInterface && FMediaControl && FMediaSeeking && FBasicVideo2 && FBasicAudio && FMediaEventEx;
}

bool ThxVideoPlayer::ValidDVDPlayer() {
  std::lock_guard guard(FLock);
  return ValidPlayer() && FDvdControl2 && FDvdInfo2;
}

// ---- Clearing --------------------------------------------------------------------------

void ThxVideoPlayer::ReleaseGraph() {
  FMediaControl.reset();
  FVideoFrameStep.reset();
  FMediaEventEx.reset();
  FBasicAudio.reset();
  FBasicVideo2.reset();
  FMediaSeeking.reset();
  FDvdInfo2.reset();
  FDvdControl2.reset();
  FDVDNavSource.reset();
  FFilterGraph.reset();
}

void ThxVideoPlayer::ClearGraph() {
  FReady = false;
  FDuration = 0;
  FLastSetPosition = -1;
  FGotoStartCached = FWantDVDStartPos = false;
  if (FMediaEventEx) FMediaEventEx->SetNotifyFlags(1);
  if (FInOpenMedia || FMediaType != pmtDVD) {
    if (FMediaControl) FMediaControl->Stop();
    FVMRInterface.reset();
    ReleaseGraph();
  } else {
    // A navigator may be slow to stop: the graph stops as a media task and
    // the player forgets it at once.
    struct TStopTask {
      std::shared_ptr<IhxMediaControl> Control;
      std::shared_ptr<ThxVMRInterface> VMR;
      std::vector<std::shared_ptr<void>> Held;
    };
    // The task takes over every reference, so ReleaseGraph below frees nothing of the graph while
    // FLock is held. The graph is stopped first, then the renderer interface goes, and the graph
    // with the rest comes last. Without a control interface there is nothing to stop, and the task
    // ends with this block.
    auto task = std::make_shared<TStopTask>();
    task->Control = FMediaControl;
    task->VMR = std::shared_ptr<ThxVMRInterface>(std::move(FVMRInterface));
    task->Held = {FVideoFrameStep, FMediaEventEx, FBasicAudio, FBasicVideo2, FMediaSeeking,
                  FDvdInfo2,       FDvdControl2,  FDVDNavSource, FFilterGraph};
    ReleaseGraph();
    if (task->Control)
      RunMediaTask([task] {
        task->Control->Stop();
        task->VMR.reset();
        task->Control.reset();
        task->Held.clear();
      });
  }
  FLastPosition = -1;
  FLastSetPosition = -1;
  FPosition = 0;
  FMediaType = pmtNone;
  FDVDDurationSet = false;
}

// ---- Running ---------------------------------------------------------------------------

HRESULT ThxVideoPlayer::PlayLow() {
  if (!FMediaControl) return -1;
  // Run may return S_FALSE while the filters are still changing state. GetState waits up to 100 ms
  // for them, then Run is asked once more; its answer can still be S_FALSE, which RunUntilStarted
  // handles.
  HRESULT hr = FMediaControl->Run();
  int32_t state;
  FMediaControl->GetState(100, state);
  if (hr == S_FALSE) {
    hr = FMediaControl->Run();
    FMediaControl->GetState(100, state);
  }
  if (FMediaType == pmtDVD && FDvdControl2) FDvdControl2->Pause(false);
  return hr;
}

HRESULT ThxVideoPlayer::PauseLow(bool Wait) {
  // A stopped or already paused graph gives S_OK without being touched.
  if (State() != ThxVideoPlayerState::Playing) return S_OK;
  FPausedEvent->ResetEvent();
  if (FMediaType == pmtDVD && FDvdControl2) FDvdControl2->Pause(true);
  if (!FMediaControl) return -1;
  const HRESULT hr = FMediaControl->Pause();
  int32_t state;
  FMediaControl->GetState(100, state);
  if (Wait) FPausedEvent->WaitForSet(250);
  return hr;
}

HRESULT ThxVideoPlayer::Play() {
  std::lock_guard guard(FLock);
  FGraphComplete = false;
  const HRESULT hr = PlayLow();
  FGotoStartCached = false;
  return hr;
}

HRESULT ThxVideoPlayer::Pause() {
  std::lock_guard guard(FLock);
  // The graph is already paused at its end. Only the noted state changes, so that a later seek
  // does not start playback again.
  if (FGraphComplete) {
    FSavGraphCompleteState = ThxVideoPlayerState::Paused;
    return S_OK;
  }
  return PauseLow(false);
}

HRESULT ThxVideoPlayer::Stop() {
  std::lock_guard guard(FLock);
  ClearGraph();
  return S_OK;
}

ThxVideoPlayerState ThxVideoPlayer::TrueState() {
  std::lock_guard guard(FLock);
  if (!FMediaControl) return ThxVideoPlayerState::Stopped;
  int32_t state = 0;
  FMediaControl->GetState(0, state);
  // Relies on the enumeration having the graph's own order: 0 stopped, 1 paused, 2 running.
  return ThxVideoPlayerState(std::clamp(state, 0, 2));
}

ThxVideoPlayerState ThxVideoPlayer::State() {
  std::lock_guard guard(FLock);
  if (FReady) return TrueState();
  return FInOpenMedia ? ThxVideoPlayerState::Playing : ThxVideoPlayerState::Stopped;
}

// ---- Positions -------------------------------------------------------------------------

int64_t ThxVideoPlayer::FileDuration() {
  std::lock_guard guard(FLock);
  if (FMediaType == pmtDVD) {
    // The title's length is read once and kept until ClearGraph resets the flag; DVDTimeEvent
    // refreshes FDuration meanwhile.
    if (!FDVDDurationSet) {
      FDuration = DVDTitleDuration();
      FDVDDurationSet = true;
    }
    return FDuration;
  }
  return FDuration;
}

int64_t ThxVideoPlayer::Duration() {
  std::lock_guard guard(FLock);
  return FPlayClip ? EndPos - StartPos : FileDuration();
}

int64_t ThxVideoPlayer::Position() {
  // More than a getter: a position that differs from the last one goes to CheckPosition, which may
  // complete or restart the graph and calls OnPositionChanged. The completion flag is therefore
  // read only after that, and a completed graph reports its full duration.
  std::lock_guard guard(FLock);
  if (FMediaType == pmtDVD) {
    if (!FInProgress) {
      ThxDVDPlaybackLocation2 location;
      if (FDvdInfo2 && FDvdInfo2->GetCurrentLocation(location) == S_OK)
        FPosition = DVDTimeCodeToTime(location.TimeCode, location.TimeCodeFlags);
      else
        FPosition = FPlayClip ? StartPos : 0;
    }
  } else {
    int64_t current = 0;
    if (FMediaSeeking) FMediaSeeking->GetCurrentPosition(current);
    FPosition = current;
  }
  if (FPosition != FLastPosition) {
    if (FPosition < FLastPosition) FGotoStartCached = false;
    FLastPosition = FPosition;
    ThxDVDPlaybackLocation2 location;
    location.TimeCode = TimeToDVDTimeCode(2, FPosition);
    CheckPosition(FPosition, location);
  }
  if (FGraphComplete) return Duration();
  return FPlayClip ? FPosition - StartPos : FPosition;
}

void ThxVideoPlayer::CheckPosition(int64_t Pos, const ThxDVDPlaybackLocation2& Location) {
  // With a clip from 100 to 200, positions 100 to 199 are inside; 200 completes the clip, and 99
  // asks GraphComplete for a restart. While a disc is still on its way to the clip's bookmark, a
  // position before the start is accepted too.
  const bool inRange = !FPlayClip || ((Pos >= StartPos || FWantDVDStartPos) && Pos < EndPos);
  if (!inRange || (Repeating && Pos >= FDuration && FDuration > 0))
    GraphComplete(FPlayClip && Pos < StartPos, false, true);
  if (!OnPositionChanged) return;
  if (!FPlayClip) {
    OnPositionChanged(this, Pos, Location);
    return;
  }
  // Listeners get a time within the clip: for a clip from 100 to 200, position 150 becomes 50 and
  // 250 becomes 100.
  const int64_t relative = std::clamp<int64_t>(Pos - StartPos, 0, std::max<int64_t>(0, EndPos - StartPos));
  ThxDVDPlaybackLocation2 clipped = Location;
  clipped.TimeCode = TimeToDVDTimeCode(Location.TimeCodeFlags, relative);
  OnPositionChanged(this, relative, clipped);
}

void ThxVideoPlayer::WaitImage(uint32_t TimeOutMs) {
  if (FVMRInterface && FVMRInterface->AllocatorPresenter())
    FVMRInterface->AllocatorPresenter()->FPresentImageEvent->WaitForSet(TimeOutMs);
}

HRESULT ThxVideoPlayer::TrySetPosition(int64_t Value) {
  std::lock_guard guard(FLock);
  // Completing or going to the start can lead back here from within a seek. The inner call is
  // refused, which ends the recursion, and TGuard clears the flag on every way out.
  if (FInTrySetPosition) return E_FAIL;
  FInTrySetPosition = true;
  struct TGuard {
    bool& Flag;
    ~TGuard() { Flag = false; }
  } reset{FInTrySetPosition};
  if (Value != 0) FGotoStartCached = FWantDVDStartPos = false;
  if (Repeating) {
    // With a duration of 100 the value 100 stays 100 and 101 wraps to 0; an unknown duration gives
    // 0. This comes before StartPos is added, because Duration is the length of the clip.
    const int64_t duration = Duration();
    Value = duration != 0 ? Value % (duration + 1) : 0;
  }
  if (FPlayClip) {
    Value += StartPos;
    if (EndPos != -1 && Value > EndPos) {
      if (FGraphComplete) return E_FAIL;
      Value = EndPos;
    }
  }
  if (FMediaType == pmtDVD) {
    if (FInProgress) return S_OK;
    const HRESULT hr = DVDSeek(Value, FGraphComplete);
    if (hr == S_OK) FPosition = Value;
    return hr;
  }
  if (!FMediaSeeking) return E_POINTER;
  int64_t stop = 0;
  FMediaSeeking->GetStopPosition(stop);
  // Reset before the seek, so that WaitImage below ends with a frame presented after this point
  // and not with an older one.
  if (FVMRInterface && FVMRInterface->AllocatorPresenter())
    FVMRInterface->AllocatorPresenter()->FPresentImageEvent->ResetEvent();
  HRESULT hr = FMediaSeeking->SetPositions(&Value, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
  if (hr == S_FALSE) hr = S_OK;
  if (hr == S_OK) FPosition = Value;
  // A completion has paused the graph, so it is started again if it was playing before. This has
  // to happen while FGraphComplete is still set.
  if (!FInProgress && FGraphComplete && FSavGraphCompleteState == ThxVideoPlayerState::Playing) PlayLow();
  WaitImage(FInOpenMedia ? 250 : 16);
  if (FInProgress && TrueState() != ThxVideoPlayerState::Paused) PauseLow(false);
  FGraphComplete = false;
  FLastSetPosition = Value;
  return hr;
}

HRESULT ThxVideoPlayer::GotoStart() {
  std::lock_guard guard(FLock);
  if (FGotoStartCached || FWantDVDStartPos) return S_OK;
  // Set before the jump and undone on an error. While it stays set, a repeated call returns at
  // once; playing, moving backwards or seeking to a position other than 0 clears it.
  FGotoStartCached = true;
  const HRESULT hr = FMediaType == pmtDVD ? DVDGotoStart() : TrySetPosition(0);
  if (hr < 0) FGotoStartCached = FWantDVDStartPos = false;
  return hr;
}

// ---- Fast seeking and dragging ------------------------------------------------------------

bool ThxVideoPlayer::SeekStart(bool Rewinding, bool Grouped) {
  std::lock_guard guard(FLock);
  if (FInSeek) return false;
  if (FSeekTickAlive) FSeekTickAlive->store(false);
  FSeekTimer.reset();
  FInSeek = true;
  FSeekRewinding = Rewinding;
  FSeekState = FGraphComplete ? FSavGraphCompleteState : State();
  FGraphComplete = false;
  FSeekLockMute = FLockMute;
  SetLockMute(true);
  if (FMediaType == pmtDVD) {
    if (TrueState() == ThxVideoPlayerState::Paused) PlayLow();
    DVDSetPlaySpeed(3.0, 0, Rewinding);
    return false;
  }
  PauseLow(false);
  if (Grouped) return true;
  FSeekSpeed = 0;
  FSeekCount = 0;
  // A tick every 100 ms, queued to the main thread one at a time: the main
  // thread never sleeps for it.
  FSeekTickAlive = std::make_shared<std::atomic<bool>>(true);
  std::weak_ptr<std::atomic<bool>> alive = FSeekTickAlive;
  auto queued = std::make_shared<std::atomic<bool>>(false);
  FSeekTimer = std::make_unique<ThxThreadTimer>();
  FSeekTimer->SetInterval(100);
  FSeekTimer->SetOnTimer([this, alive, queued](void*) {
    // At most one tick waits in the main thread's queue, however busy that thread is. The token is
    // checked there before the player is touched: SeekEnd and the destructor set it to false, and
    // a newer seek replaces it, so a tick left over from an earlier seek does nothing.
    if (queued->exchange(true)) return;
    ThxThread::ForceQueue(nullptr, [this, alive, queued] {
      queued->store(false);
      const auto token = alive.lock();
      if (!token || !token->load()) return;
      SeekTick();
    });
  });
  FSeekTimer->SetEnabled(true);
  return false;
}

void ThxVideoPlayer::SeekTick() {
  std::lock_guard guard(FLock);
  if (!FInSeek || FMediaType != pmtFile || !FMediaSeeking) return;
  int64_t current = 0, stop = 0;
  FMediaSeeking->GetCurrentPosition(current);
  FMediaSeeking->GetStopPosition(stop);
  // The unit is 100 ns. At speed 0 a tick moves 500,000, or 50 ms; each level adds 300 ms. The
  // speed rises on ticks 8, 25, 50 and 75 and so ends at 4, where a tick moves 12,500,000, or 1.25
  // s. As the step is computed first, tick 9 is the first to use level 1.
  int64_t step = int64_t(FSeekSpeed) * 3000000 + 500000;
  if (FSeekRewinding) step = -step;
  int64_t target = std::max<int64_t>(current + step, 0);
  // Stays one unit before the stop position, so that winding forward does not itself run into the
  // end; an empty file gives 0.
  target = std::min<int64_t>(target, std::max<int64_t>(stop - 1, 0));
  if (FSeekCount <= 74) {
    ++FSeekCount;
    if (FSeekCount == 8 || FSeekCount == 25 || FSeekCount == 50 || FSeekCount == 75) ++FSeekSpeed;
  }
  if (Succeeded(FMediaSeeking->SetPositions(&target, AM_SEEKING_AbsolutePositioning, nullptr,
                                            AM_SEEKING_NoPositioning)))
    FPosition = target;
}

void ThxVideoPlayer::SeekEnd() {
  std::lock_guard guard(FLock);
  if (!FInSeek) return;
  // The token goes first: a tick that is already queued then finds it false, even though the timer
  // is gone.
  if (FSeekTickAlive) FSeekTickAlive->store(false);
  FSeekTimer.reset();
  // A seek that ended in a completion stays paused, whatever the state was at its beginning.
  const ThxVideoPlayerState target = FGraphComplete ? ThxVideoPlayerState::Paused : FSeekState;
  if (FMediaType == pmtDVD) {
    DVDSetPlaySpeed(1.0, 0, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
  const ThxVideoPlayerState now = TrueState();
  if (target == ThxVideoPlayerState::Paused && now != ThxVideoPlayerState::Paused)
    PauseLow(false);
  else if (target == ThxVideoPlayerState::Playing && now != ThxVideoPlayerState::Playing)
    PlayLow();
  SetLockMute(FSeekLockMute);
  FInSeek = false;
}

void ThxVideoPlayer::ProgressStart() {
  std::lock_guard guard(FLock);
  if (FInProgress) return;
  FInProgress = true;
  FSeekLockMute = FLockMute;
  SetLockMute(true);
  FSeekState = FGraphComplete ? FSavGraphCompleteState : State();
  if (TrueState() != ThxVideoPlayerState::Paused) PauseLow(false);
}

void ThxVideoPlayer::ProgressEnd() {
  std::lock_guard guard(FLock);
  if (!FInProgress) return;
  FInProgress = false;
  if (FMediaType == pmtDVD) {
    FSavGraphCompleteState = FSeekState;
    // Assigned directly, not through SetLockMute, so the sound stays off for now. DVDSeek reads
    // the flag at its start and applies it when it finishes.
    FLockMute = FSeekLockMute;
    DVDSeek(FPosition, true);
    return;
  }
  SetLockMute(FSeekLockMute);
  const ThxVideoPlayerState saved = FGraphComplete ? ThxVideoPlayerState::Paused : FSeekState;
  if (saved == ThxVideoPlayerState::Playing) PlayLow();
}

// ---- Events --------------------------------------------------------------------------------

void ThxVideoPlayer::DrainEvents() {
  std::lock_guard guard(FLock);
  for (;;) {
    // Fetched anew in each round, because handling an event may clear the graph, for example when
    // a listener stops the player. The local reference keeps the interface alive until the event's
    // parameters are freed.
    auto events = FMediaEventEx;
    if (!events) return;
    int32_t code;
    intptr_t p1, p2;
    if (events->GetEvent(code, p1, p2, 0) != S_OK) return;
    HandleGraphEvent(code, p1, p2);
    events->FreeEventParams(code, p1, p2);
  }
}

void ThxVideoPlayer::HandleGraphEvent(int32_t Code, intptr_t Param1, intptr_t) {
  switch (Code) {
    case EC_COMPLETE: GraphComplete(false, false, true); break;
    case EC_PAUSED: FPausedEvent->SetEvent(); break;
    case EC_DVD_DOMAIN_CHANGE:
      FDomainChanged = true;
      if (OnDVDDomainChange) OnDVDDomainChange(this, int32_t(Param1));
      break;
    case EC_DVD_VALID_UOPS_CHANGE:
      FDVDUOPS.FUOPValue = uint32_t(Param1);
      if (OnDVDUOPSChange) OnDVDUOPSChange(this, FDVDUOPS);
      break;
    case EC_DVD_ERROR: FDVDError = int32_t(Param1); break;
    case EC_DVD_CURRENT_HMSF_TIME: DVDTimeEvent(); break;
    default: break;
  }
}

void ThxVideoPlayer::GraphComplete(bool WantRestart, bool WantDomainChange, bool Notify) {
  // The steps below, such as the seek to the end, ask for the position and can arrive here again;
  // such a nested call is ignored.
  if (FInGraphComplete) return;
  FInGraphComplete = true;
  struct TGuard {
    bool& Flag;
    ~TGuard() { Flag = false; }
  } reset{FInGraphComplete};
  // DVDSeek is at work. The wishes of several calls are joined, so that one later call covers them
  // all.
  if (FBlockGraphComplete) {
    FWantGraphComplete = true;
    FWantRestart |= WantRestart;
    FWantDomainChange |= WantDomainChange;
    return;
  }
  FWantRestart = FWantDomainChange = false;
  if (FGraphComplete && !WantDomainChange) return;
  const bool dvd = FMediaType == pmtDVD;
  if (!WantDomainChange && (WantRestart || Repeating || (dvd && FDVDClipProps.DVDLoopSegment()))) {
    if (FInSeek) SeekEnd();
    FGraphComplete = false;
    const bool pausedDVD = dvd && TrueState() == ThxVideoPlayerState::Paused;
    if (pausedDVD) PlayLow();
    // Otherwise GotoStart could take the start for already reached and return without moving.
    FGotoStartCached = false;
    GotoStart();
    if (pausedDVD) PauseLow(false);
    return;
  }
  // During a drag or fast seek the player itself holds the graph paused, so the state noted when
  // that began is taken instead of State.
  const ThxVideoPlayerState saved =
      FGraphComplete ? FSavGraphCompleteState : (FInProgress || FInSeek) ? FSeekState : State();
  if (dvd && WantDomainChange && !FPlayClip) {
    if (FInSeek) SeekEnd();
    if (OnDomainChanged) OnDomainChanged(this);
    return;
  }
  if (FInProgress) return;
  bool doDefault = true;
  // A listener that clears doDefault takes over: the graph is then neither paused nor marked as
  // complete.
  if (OnGraphComplete) OnGraphComplete(this, Duration(), doDefault);
  if (!doDefault) return;
  if (FInSeek) SeekEnd();
  if (dvd && WantDomainChange) {
    if (saved == ThxVideoPlayerState::Paused) PlayLow();
    DVDGotoStart();
  } else if (!dvd && Notify && !FGraphComplete) {
    if (Position() < Duration()) TrySetPosition(Duration());
  }
  FSavGraphCompleteState = saved;
  FGraphComplete = true;
  PauseLow(false);
}

// ---- Volume ----------------------------------------------------------------------------------

int32_t ThxVideoPlayer::VolumeLevel(int Volume, double Fade) {
  // Levels are hundredths of a decibel. Volume 100 gives 0, 50 gives -2000, and 0 is set apart as
  // -10000, which is silence.
  const int32_t base = Volume == 0 ? -10000 : RoundHalfEven((1.0 - Volume / 100.0) * -4000.0);
  // A full fade ends at -3000, or in silence if the volume is already that low. Volume 50 with
  // fade 0.5 gives -2000 + 0.5 * -1000 = -2500; volume 20 starts at -3200 and fades towards
  // -10000.
  const int32_t target = base <= -3000 ? -10000 : -3000;
  return int32_t(std::trunc(base + Fade * double(target - base)));
}

void ThxVideoPlayer::ApplyVolume() {
  if (FLockMute || FMute || !FBasicAudio) return;
  FBasicAudio->put_Volume(VolumeLevel(FVolume, FVolumeFade));
}

void ThxVideoPlayer::SetVolume(int Value) {
  std::lock_guard guard(FLock);
  FVolume = std::clamp(Value, 0, 100);
  ApplyVolume();
}

void ThxVideoPlayer::SetVolumeFade(double Value) {
  std::lock_guard guard(FLock);
  // Above 1 or not a number is full fade; below 0 no fade (a negative fade
  // would raise the level past the volume).
  if (!(Value <= 1.0)) Value = 1.0;
  if (Value < 0.0) Value = 0.0;
  FVolumeFade = Value;
  ApplyVolume();
}

// Silences the player for a while without touching FMute or FVolume. Releasing the lock goes
// through ApplyVolume, which does nothing while FMute is set.
void ThxVideoPlayer::SetLockMute(bool Value) {
  std::lock_guard guard(FLock);
  FLockMute = Value;
  if (Value) {
    if (FBasicAudio) FBasicAudio->put_Volume(-10000);
  } else {
    ApplyVolume();
  }
}

// ---- Pictures ----------------------------------------------------------------------------------

IhxTexturePtr ThxVideoPlayer::Texture() {
  std::lock_guard guard(FLock);
  if (!FVMRInterface) return nullptr;
  if (FMediaType == pmtDVD && FGraphComplete) FVMRInterface->ClearBuffer();
  return FVMRInterface->GetBufferedTexture();
}

bool ThxVideoPlayer::GetCurrentBitmap(ThxBitmap& Bitmap, bool AlphaRasterize) {
  std::lock_guard guard(FLock);
  if (!FVMRInterface) return false;
  if (BitmapFromTexture(FVMRInterface->GetBufferedTexture(), Bitmap, ThxVideoAlphaChannelMode(FAlphaChannelMode),
                        AlphaRasterize))
    return true;
  // A failed conversion leaves an empty bitmap, whereas without a renderer the caller's bitmap is
  // not touched.
  Bitmap.SetSize(0, 0);
  return false;
}

int ThxVideoPlayer::VideoWidth() {
  std::lock_guard guard(FLock);
  VideoHeight();
  return FVideoWidth;
}

int ThxVideoPlayer::VideoHeight() {
  std::lock_guard guard(FLock);
  if (FVMRInterface) {
    ThxDVDVideoAttributes attributes;
    if (FMediaType == pmtDVD && FDvdInfo2 && FDvdInfo2->GetCurrentVideoAttributes(attributes) == S_OK &&
        attributes.AspectX > 0 && attributes.AspectY > 0 && attributes.SourceResolutionY > 0) {
      int w = int(attributes.SourceResolutionX), h = int(attributes.SourceResolutionY);
      const double source = double(w) / h, aspect = double(attributes.AspectX) / attributes.AspectY;
      // Fits the picture to the display aspect by shrinking one side. At 16:9, 720 x 576 compares
      // 125 with 178 and becomes 720 x 405; at 4:3, 720 x 480 is too wide and becomes 640 x 480.
      // Ratios that agree to two decimals are left alone.
      if (std::lround(source * 100) != std::lround(aspect * 100)) {
        if (int64_t(w) * attributes.AspectY <= int64_t(h) * attributes.AspectX)
          h = int(std::lround(double(w) * attributes.AspectY / attributes.AspectX));
        else
          w = int(std::lround(double(h) * attributes.AspectX / attributes.AspectY));
      }
      FVideoWidth = w;
      FVideoHeight = h;
    } else {
      FVideoWidth = int(FVMRInterface->VideoWidth());
      FVideoHeight = int(FVMRInterface->VideoHeight());
    }
    FVMRInterface->SetVideoWidthOut(uint32_t(FVideoWidth));
    FVMRInterface->SetVideoHeightOut(uint32_t(FVideoHeight));
  } else if (FBasicVideo2) {
    int32_t w = 0, h = 0;
    FBasicVideo2->GetVideoSize(w, h);
    FVideoWidth = w;
    FVideoHeight = h;
  } else {
    FVideoWidth = FVideoHeight = 0;
  }
  return FVideoHeight;
}

void ThxVideoPlayer::StepFrame() {
  std::lock_guard guard(FLock);
  if (FVideoFrameStep && FVideoFrameStep->CanStep() == S_OK) FVideoFrameStep->Step(1);
}

void ThxVideoPlayer::SetPaintLock(bool Value) {
  if (FVMRInterface && FVMRInterface->AllocatorPresenter()) FVMRInterface->AllocatorPresenter()->FLockPaint = Value;
}

// ---- The render device ---------------------------------------------------------------------

void ThxVideoPlayer::DeviceLost() {
  std::lock_guard guard(FLock);
  if (!FVMRInterface) return;
  // Everything needed to reopen is noted before the graph stops. A file's position counts from the
  // clip's start, which fits TrySetPosition, since that adds StartPos again.
  FDeviceLostMedia = FMedia;
  FDeviceLostMediaType = FMediaType;
  if (FMediaType == pmtDVD) {
    auto bookmark = GetDVDBookMark();
    FDeviceLostBookMark = bookmark ? *bookmark : std::vector<uint8_t>();
  } else {
    FDeviceLostPos = Position();
  }
  // Pins can be disconnected only in a stopped graph, so this comes before the renderer lets go of
  // its inputs.
  if (FMediaControl) FMediaControl->Stop();
  FVMRInterface->DeviceLost(false);
}

void ThxVideoPlayer::DeviceChanged() {
  std::lock_guard guard(FLock);
  if (!FVMRInterface) return;
  if (FVMRInterface->DeviceChanged()) {
    while (FMediaControl && FMediaControl->Run() == S_FALSE) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return;
  }
  if (FDeviceLostMediaType == pmtNone) return;
  // Makes LoadMedia stop the old graph within this call, so that even a disc has ended before its
  // successor is built.
  FInOpenMedia = true;
  const HRESULT hr = LoadMedia(FDeviceLostMedia, FDeviceLostMediaType);
  FInOpenMedia = false;
  if (hr != S_OK) return;
  if (FMediaType == pmtDVD) {
    RunUntilStarted(4000);
    if (!FDeviceLostBookMark.empty()) RestoreDVDState(FDeviceLostBookMark, true);
  } else {
    TrySetPosition(FDeviceLostPos);
    PlayLow();
  }
  // The graph runs again: State reads it.
  FReady = true;
}

}  // namespace zv
