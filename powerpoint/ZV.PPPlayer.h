// The PowerPoint player base and its controller: what every way of running
// a PowerPoint slide show shares (the file, the slide list, the play
// state, the show window's attachment to a window of the program, the
// surface bridge that carries the frames) and the controller that runs the
// player's show commands in order, on a thread "ppController" of its own
// when threaded, and serves the per-process pipe "hxHookpp" + PowerPoint's
// process id on which the hook inside PowerPoint reports.
//
// Lock order: a pipe request takes the player's update count, the player
// lock, then the controller lock; queueing and removing commands take the
// controller lock only. The player lock is re-entrant. Slide-changed and
// ready events raised inside a locked section fire after the outermost
// unlock; Navigate and AppActivated run after the locks are left.
//
// Lifetimes: players are made with std::make_shared (work posted to the
// main thread holds them weakly); a subclass's destructor calls
// CloseController, since the controller calls the subclass's overrides. Once SetppPlayer moved away from a player
// or RemoveMessages dropped its commands, none of its requests or commands
// runs any more: both wait for the one in progress. A show closed by
// PowerPoint itself is answered at once; the controller is replaced on the
// main thread (never inside the request, whose pipe it frees). A controller
// thread that outlives its 8000 ms end wait is left to finish with the
// state it holds.
//
// Requests come from another process: a missing value is refused with
// "Result" 0, a slide identifier not in the list is slide 0, and nothing
// is indexed by a number from the request.
//
// On Linux there is no PowerPoint: window calls go through IhxPPWindows
// (ZV.PPWindows.h) and automation through the registered automation model
// (ZV.PowerPointAutomation.h, none by default); the tests drive the base
// with a recording player.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "HX.Base.h"
#include "HX.Geometry.h"
#include "HX.PipeIPC.h"
#include "HX.Sync.h"
#include "HX.Thread.h"
#include "ZV.PPWindows.h"

namespace zv {

class ThxBitmap;
class ThxContextSurfaceBridge;
class IhxContext;
class IhxTexture;
class TppController;
class ThxPPPlayer;

enum TppMessageType : int32_t {
  tmNone,
  tmReLoad,
  tmStartShow,
  tmAttach,
  tmCloseShow,
  tmNavigate,
  tmNext,
  tmPrev,
  tmScreenReady
};
enum ThxPPPlayerType : int32_t { ptThumbs, ptShow };
enum ThxPPPlayerState : int32_t { psClosed, psOpening, psStarting, psWaiting, psOpened };
enum ThxPPAttachType : int32_t { atNone, atParent, atParentHidden, atHide };

// Message numbers of the per-process pipe.
inline constexpr int32_t PP_MSG_READY = 1525;
inline constexpr int32_t PP_MSG_ERROR = 1536;
inline constexpr int32_t PP_MSG_ACTIVATE = 1541;
inline constexpr int32_t PP_MSG_SLIDE_CHANGED = 1543;
inline constexpr int32_t PP_MSG_THUMBNAIL_INFO = 1544;
inline constexpr int32_t PP_MSG_SLIDE_WINDOW = 1546;
inline constexpr int32_t PP_MSG_SHOW_CLOSED = 1547;
inline constexpr int32_t PP_MSG_SHARED_SURFACE = 1548;
inline constexpr int32_t PP_MSG_TEXTURE_HOOKED = 1549;
inline constexpr char16_t kPPPipePrefix[] = u"hxHookpp";
// WM_COMMAND's wParam that activates the slide show (notification 1,
// command 0x199).
inline constexpr uint64_t kPPActivateCommand = 0x00010199;

// Operation results.
inline constexpr int32_t PP_OK = 0;
inline constexpr int32_t PP_NO_POWERPOINT = 101;
inline constexpr int32_t PP_NOT_ALLOWED = 109;

inline constexpr uint32_t kPPCloseWaitMs = 8000;
inline constexpr uint32_t kPPLoadWaitMs = 12000;
inline constexpr uint32_t kPPScreenReadyWaitMs = 5000;

const char* PPMessageTypeName(TppMessageType Msg);
const char* PPPlayerStateName(ThxPPPlayerState State);

class TppControllerMsg {
 public:
  TppControllerMsg(ThxPPPlayer* APlayer, TppMessageType AMsg) : ppPlayer(APlayer), Msg(AMsg) {}
  TppControllerMsg(const TppControllerMsg& Source) = default;
  ThxPPPlayer* ppPlayer;
  TppMessageType Msg;
};

// The pipe server of one PowerPoint process. While a process is set, its
// windows may take the foreground without the program's forms painting
// themselves inactive.
class ThxIPCServer : public ThxPipeServer {
 public:
  ~ThxIPCServer();
  int64_t GetProcessID() const { return FdwProcessID; }
  void SetProcessID(int64_t Value);

 private:
  int64_t FdwProcessID = 0;
};

class TppControllerThread : public ThxThreadLoop {
 public:
  explicit TppControllerThread(std::weak_ptr<TppController> Controller);

  void AddMessage(TppControllerMsg Msg);
  // Drops the player's queued commands and returns once none of its
  // commands runs.
  void RemoveMessages(ThxPPPlayer* Player);
  bool WaitForStartShow();
  bool WaitForCloseShow();
  size_t QueuedCount();
  // The queued message types, oldest first.
  std::vector<TppMessageType> Queued();

 protected:
  void DoExecuteBegin() override;
  void Loop() override;
  void DoExecuteEnd() override;

 private:
  bool TakeMessage(TppControllerMsg& Msg);
  void Finished(const TppControllerMsg& Msg);

  std::weak_ptr<TppController> FppController;
  std::mutex FMsgLock;  // inside the controller lock
  std::condition_variable FIdle;
  std::deque<TppControllerMsg> FMsgList;
  ThxPPPlayer* FRunningPlayer = nullptr;
  IhxEventObjPtr FStartShowEvent;
  IhxEventObjPtr FCloseShowEvent;
};

class TppController : public std::enable_shared_from_this<TppController> {
 public:
  explicit TppController(ThxPPPlayer* APlayer);
  virtual ~TppController();
  TppController(const TppController&) = delete;
  TppController& operator=(const TppController&) = delete;

  void Load(bool Threaded);
  // The end of the controller: the pipe server stops, the thread ends (its
  // end unloads; at most 8000 ms are waited), the served player is closed.
  // Never called on the controller's own threads.
  void Close();
  void PostMsg(TppMessageType Msg);
  void DispatchMsg(const TppControllerMsg& Msg);
  ThxPPPlayer* ppPlayer();
  void SetppPlayer(ThxPPPlayer* Value);
  void StartPipe(int64_t dwProcessID);
  void StopPipe();
  void ExecuteRequest(const ThxPipeMessage& Request, ThxPipeMessage& Reply);
  // Whether the calling thread is handling a pipe request.
  static bool InPipeRequest();

  TppControllerThread* Thread() const { return FppControllerThread; }
  int32_t RequestCount() const { return FRequestCount.load(); }
  bool IsLoaded() const { return FLoaded.load(); }
  std::u16string PipeName() const;
  int64_t PipeProcessID() const;
  void Lock() { FLock.Acquire(); }
  void UnLock() { FLock.Release(); }

 protected:
  virtual void Loaded() {}
  virtual void DoLoad();
  virtual void DoUnload();

 private:
  friend class TppControllerThread;
  // The served player, counted as busy until ReleasePlayer.
  ThxPPPlayer* AcquirePlayer();
  void ReleasePlayer(ThxPPPlayer* Player);
  void WaitPlayerIdle(ThxPPPlayer* Player);

  std::mutex FStateLock;  // innermost: the player pointer and busy counts
  std::condition_variable FStateIdle;
  ThxPPPlayer* FppPlayer;
  std::vector<std::pair<ThxPPPlayer*, int>> FBusy;
  TppControllerThread* FppControllerThread = nullptr;  // ends itself in Close
  ThxCriticalSection FLock;
  std::atomic<bool> FLoaded{false};
  std::mutex FPipeLock;
  std::unique_ptr<ThxIPCServer> FPipe;
  std::atomic<int32_t> FRequestCount{0};
  bool FClosed = false;
};
using TppControllerPtr = std::shared_ptr<TppController>;

class ThxPPPlayer : public ThxBeginEndObject, public std::enable_shared_from_this<ThxPPPlayer> {
 public:
  using TNotify = std::function<void(ThxPPPlayer* Sender)>;
  static constexpr uint32_t kFlagSlideChanged = 1;
  static constexpr uint32_t kFlagReady = 2;

  explicit ThxPPPlayer(int32_t AOSBitCount);
  ~ThxPPPlayer() override;

  int32_t LoadPowerPoint(const std::u16string& AFileName, int32_t StartSlideNo, ThxPPPlayerType APlayerType,
                         bool Threaded);
  int32_t StartShow();
  // Only a ptThumbs player in psOpening (else 109); the controller is
  // closed afterwards in any case.
  int32_t ExtractThumbnails(int32_t Width, const std::u16string& Path, int32_t& SlideCount);
  void Play();
  void Pause();
  void PrevBuild();
  void NextBuild();
  void AppActivated();
  virtual void DoScreenReady();
  std::unique_ptr<ThxBitmap> CreatePreview();
  std::unique_ptr<ThxBitmap> CreatePreviewLow(const TRect& OutputRect);
  void StartPipe(int64_t dwProcessID);
  void StopPipe();
  // Closes the controller (the show ends) and frees it.
  void CloseController();
  // Re-entrant; updates raised inside fire after the outermost UnLock.
  void Lock();
  void UnLock();

  int32_t OSBitCount() const { return FOSBitCount; }
  virtual ThxPPAttachType GetAttachType() { return atParentHidden; }
  std::u16string FileName();
  ThxPPPlayerState PlayerState();
  ThxPPPlayerType PlayerType();
  int32_t CurrentSlide();
  void SetCurrentSlide(int32_t Value);
  int32_t SlideCount();
  bool Paused();
  ThxPPWindow SlideWindow();
  std::u16string ErrorMsg();
  const IhxEventObjPtr& ErrorEvent() const { return FErrorEvent; }
  TppControllerPtr Controller();
  int32_t SlideNoOfID(int64_t ID);
  int32_t Version() const { return FVersion.load(); }
  ThxPPWindow ParentHandle() const { return FParentHandle; }
  void SetParentHandle(ThxPPWindow Value) { FParentHandle = Value; }
  ThxPPWindow HiddenHandle() const { return FHiddenHandle; }
  void SetHiddenHandle(ThxPPWindow Value) { FHiddenHandle = Value; }
  TRect OutputDims();
  void SetOutputDims(const TRect& Value);
  std::shared_ptr<ThxContextSurfaceBridge> SurfaceBridge() const { return FSurfaceBridge; }
  void SetContext(const std::shared_ptr<IhxContext>& Value);
  std::shared_ptr<IhxTexture> GetSurface();
  bool ActivePreview() const;
  void SetActivePreview(bool Value);
  uint32_t PreviewInterval() const;
  void SetPreviewInterval(uint32_t Value);
  // From the file or from PowerPoint (set by the subclasses).
  std::u16string Title();
  std::u16string Author();
  int32_t Width();
  int32_t Height();
  void SetOnSlideChanged(TNotify Value);
  void SetOnReady(TNotify Value);
  void SetOnChanged(TNotify Value);

  // Handlers of the pipe's messages (run under the player and controller
  // locks by TppController::ExecuteRequest).
  virtual int32_t SlideChanged(int32_t SlideNo, ThxPipeMessage& Reply);
  virtual int32_t HookSlideWindow(ThxPipeMessage& Reply, ThxPPWindow Window, ThxPPWindow OrgParent);
  virtual int32_t HookSlideChanged(ThxPPWindow Window, int32_t SlideNo, ThxPipeMessage& Reply);
  virtual int32_t HookActivate(ThxPPWindow Window, int32_t State, ThxPPWindow OtherWindow);
  virtual int32_t HookKey(ThxPPWindow Window, int32_t Key) { return 0; }
  virtual int32_t HookThumbnailInfo(ThxPipeMessage& Reply) { return 0; }
  virtual int32_t HookError(ThxPPWindow Window, const ThxPipeMessage& Request);
  virtual int32_t HookPlayerReady(ThxPipeMessage& Reply) { return 1; }
  virtual int32_t HookScreenReady(ThxPipeMessage& Reply);
  virtual int32_t HookShowClosed(ThxPPWindow Window, ThxPipeMessage& Reply);
  void WriteSharedSurface(ThxPipeMessage& Reply);
  void WriteSharedTexture(ThxPipeMessage& Reply);
  void HookScreenReadyBridge();
  void HookTextureHooked(bool TextureHooked);
  // Runs what a handler left for after the locks (Navigate, AppActivated).
  void RunAfterLock();

 protected:
  friend class TppController;
  friend class TppControllerThread;

  void DoUpdate(uint32_t Flags) override;
  virtual int32_t ExtractThumbnailsLow(int32_t Width, const std::u16string& Path) = 0;
  virtual void Navigate(int32_t Kind);
  virtual TppControllerPtr CreateController();
  virtual void FreeController(TppControllerPtr& Controller);
  virtual void ControllerLoad() {}
  virtual void ControllerUnload();
  virtual void _ppStartShow();
  virtual void _ppAttach();
  virtual void _ppNavigate() {}
  virtual void _ppNext() {}
  virtual void _ppPrev() {}
  virtual void _ppCloseShow();
  virtual void _ppScreenReady();

  int32_t LoadController();
  // Registers with the hook host of this player's bitness once; only a
  // register that succeeded is undone by the destructor.
  void LoadHook();
  // Loads a controller when there is none (then tmStartShow goes first);
  // false when none could be loaded. Inside a pipe request none is loaded:
  // the controller serving it may be on its way out.
  bool PostControllerMsg(TppMessageType Msg);
  bool IsSlideWindow(ThxPPWindow Window);
  void SyncActivation(int32_t State);
  void ActivateSlideWindow(bool Activate);
  void GiveWindowBack();
  void WriteWindowInfo(ThxPipeMessage& Reply, ThxPPAttachType AttachType);
  void SetSlideIDs(std::vector<int64_t> IDs);
  void SetPlayerState(ThxPPPlayerState Value);
  void SetVersion(int32_t Value) { FVersion = Value; }
  void RaiseFlag(uint32_t Flag);
  // Replaces the controller after PowerPoint closed the show (main thread).
  void ReloadAfterShowClosed();

  const int32_t FOSBitCount;
  TppControllerPtr FppController;
  std::u16string FFileName;
  ThxPPWindow FParentHandle = 0;
  ThxPPWindow FHiddenHandle = 0;
  ThxPPPlayerState FPlayerState = psClosed;
  ThxPPWindow FppSlideWindow = 0;
  ThxPPWindow FppOrgParent = 0;
  std::vector<int64_t> FSlideIDList;
  TRect FOutputDims;
  std::u16string FErrorMsg;
  IhxEventObjPtr FErrorEvent;
  bool FThreaded = false;
  ThxPPPlayerType FPlayerType = ptShow;
  TNotify FOnChanged;
  TNotify FOnReady;
  bool FWaitingForScreen = false;
  IhxEventObjPtr FWaitEvent;
  bool FPaused = true;
  int32_t FCurrentSlide = 0;
  int32_t FLastCurrentSlide = -1;
  int32_t FWaitingSlide = -1;
  ThxCriticalSection FLock;  // the player lock
  std::atomic<int32_t> FVersion{0};
  TNotify FOnSlideChanged;
  bool FClosing = false;
  bool FHookLoaded = false;
  std::shared_ptr<ThxContextSurfaceBridge> FSurfaceBridge;
  std::u16string FTitle;
  std::u16string FAuthor;
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  std::mutex FControllerLock;  // guards FppController itself (innermost)
  std::mutex FEventLock;       // guards the three notify events
  enum TAfterLock { alNone, alNavigate, alAppActivated };
  TAfterLock FAfterLock = alNone;
};
using ThxPPPlayerPtr = std::shared_ptr<ThxPPPlayer>;

}  // namespace zv
