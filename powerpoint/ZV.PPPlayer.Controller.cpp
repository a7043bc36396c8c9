// The controller, its thread, its pipe server and the handling of one pipe
// request.
#include <algorithm>

#include "HX.ForegroundWindowLock.h"
#include "HX.LogList.h"
#include "HX.Strings.h"
#include "ZV.PPPlayer.h"

namespace zv {

namespace {

// Set while this thread handles a pipe request.
thread_local bool t_InPipeRequest = false;

}  // namespace

bool TppController::InPipeRequest() { return t_InPipeRequest; }

// ---- ThxIPCServer ---------------------------------------------------------

ThxIPCServer::~ThxIPCServer() {
  Stop();
  SetProcessID(0);
}

void ThxIPCServer::SetProcessID(int64_t Value) {
  if (Value == FdwProcessID) return;
  if (FdwProcessID != 0) ThxForegroundWindowLock::RemLock(FdwProcessID);
  FdwProcessID = Value;
  if (FdwProcessID != 0) ThxForegroundWindowLock::AddLock(FdwProcessID);
}

// ---- TppControllerThread --------------------------------------------------

TppControllerThread::TppControllerThread(std::weak_ptr<TppController> Controller)
    : ThxThreadLoop(true),
      FppController(std::move(Controller)),
      FStartShowEvent(ThxEventObj::Create(true)),
      FCloseShowEvent(ThxEventObj::Create(true)) {
  SetConcurrencyModel(COINIT_APARTMENTTHREADED);
}

void TppControllerThread::AddMessage(TppControllerMsg Msg) {
  {
    std::lock_guard lock(FMsgLock);
    if (Msg.Msg == tmCloseShow) FCloseShowEvent->ResetEvent();
    for (auto it = FMsgList.end(); it != FMsgList.begin();) {
      --it;
      // Only the same player's commands replace each other: another
      // player's close must still run.
      const bool drop = it->ppPlayer == Msg.ppPlayer &&
                        (Msg.Msg == tmStartShow || Msg.Msg == tmCloseShow || it->Msg == Msg.Msg ||
                         (Msg.Msg == tmNavigate && (it->Msg == tmNext || it->Msg == tmPrev)));
      if (!drop) continue;
      if (it->Msg == tmCloseShow && Msg.Msg != tmCloseShow) FCloseShowEvent->SetEvent();
      it = FMsgList.erase(it);
    }
    FMsgList.push_back(Msg);
  }
  UnPauseThread();
}

void TppControllerThread::RemoveMessages(ThxPPPlayer* Player) {
  std::unique_lock lock(FMsgLock);
  std::erase_if(FMsgList, [Player](const TppControllerMsg& Msg) { return Msg.ppPlayer == Player; });
  if (ThreadID() == CurrentThreadID()) return;  // the running command is the caller
  FIdle.wait(lock, [&] { return FRunningPlayer != Player; });
}

bool TppControllerThread::WaitForStartShow() { return FStartShowEvent->WaitForSet(kPPCloseWaitMs); }
bool TppControllerThread::WaitForCloseShow() { return FCloseShowEvent->WaitForSet(kPPCloseWaitMs); }

size_t TppControllerThread::QueuedCount() {
  std::lock_guard lock(FMsgLock);
  return FMsgList.size();
}

std::vector<TppMessageType> TppControllerThread::Queued() {
  std::lock_guard lock(FMsgLock);
  std::vector<TppMessageType> types;
  for (const auto& msg : FMsgList) types.push_back(msg.Msg);
  return types;
}

void TppControllerThread::DoExecuteBegin() {
  ThxThreadLoop::DoExecuteBegin();
  if (auto controller = FppController.lock()) controller->DoLoad();
}

void TppControllerThread::DoExecuteEnd() {
  try {
    if (auto controller = FppController.lock()) controller->DoUnload();
  } catch (...) {
  }
  ThxThreadLoop::DoExecuteEnd();
}

bool TppControllerThread::TakeMessage(TppControllerMsg& Msg) {
  std::lock_guard lock(FMsgLock);
  if (FMsgList.empty()) return false;
  Msg = FMsgList.front();
  FMsgList.pop_front();
  FRunningPlayer = Msg.ppPlayer;
  return true;
}

void TppControllerThread::Finished(const TppControllerMsg& Msg) {
  {
    std::lock_guard lock(FMsgLock);
    FRunningPlayer = nullptr;
  }
  FIdle.notify_all();
}

void TppControllerThread::Loop() {
  TppControllerMsg msg(nullptr, tmNone);
  while (!Terminated() && TakeMessage(msg)) {
    if (msg.Msg == tmStartShow) FStartShowEvent->ResetEvent();
    if (msg.Msg != tmNone) {
      try {
        if (auto controller = FppController.lock()) controller->DispatchMsg(msg);
      } catch (...) {
      }
    }
    if (msg.Msg == tmStartShow) FStartShowEvent->SetEvent();
    if (msg.Msg == tmCloseShow) FCloseShowEvent->SetEvent();
    Finished(msg);
  }
}

// ---- TppController --------------------------------------------------------

TppController::TppController(ThxPPPlayer* APlayer) : FppPlayer(APlayer), FPipe(std::make_unique<ThxIPCServer>()) {
  FPipe->OnPipeRequest = [this](const ThxPipeMessage& Request, ThxPipeMessage& Reply) {
    ExecuteRequest(Request, Reply);
  };
}

TppController::~TppController() {
  if (!FClosed) Close();
}

void TppController::Load(bool Threaded) {
  if (!Threaded) {
    DoLoad();
  } else if (!FppControllerThread) {
    ThxThreadPtr<TppControllerThread> thread = NewThread<TppControllerThread>(weak_from_this());
    thread->SetName("ppController");
    {
      std::lock_guard lock(FLock);
      FppControllerThread = thread.release();
    }
    FppControllerThread->UnPauseThread();
    FppControllerThread->WaitForPause(kPPLoadWaitMs);
  }
  FLoaded = true;
  Loaded();
}

void TppController::Close() {
  if (FClosed) return;
  FClosed = true;
  std::unique_ptr<ThxIPCServer> pipe;
  {
    std::lock_guard lock(FPipeLock);
    pipe = std::move(FPipe);
  }
  pipe.reset();  // waits for the requests in progress
  TppControllerThread* thread;
  {
    std::lock_guard lock(FLock);
    thread = FppControllerThread;
    FppControllerThread = nullptr;
  }
  if (thread && thread->ThreadID() == ThxThread::CurrentThreadID()) {
    // The last owner let go on the controller's own thread: it ends after
    // this pass and frees itself.
    thread->SetFreeOnTerminate(true);
    thread->Terminate();
  } else if (thread) {
    thread->DestroyNoWait(kPPCloseWaitMs);  // its end unloads; a late thread finishes alone
  } else {
    DoUnload();
  }
  if (ThxPPPlayer* player = ppPlayer()) {
    player->Lock();
    player->FPlayerState = psClosed;
    player->FCurrentSlide = 1;
    player->UnLock();
  }
}

void TppController::DoLoad() {
  if (ThxPPPlayer* player = AcquirePlayer()) {
    player->ControllerLoad();
    ReleasePlayer(player);
  }
}

void TppController::DoUnload() {
  if (ThxPPPlayer* player = AcquirePlayer()) {
    player->ControllerUnload();
    ReleasePlayer(player);
  }
  StopPipe();
}

ThxPPPlayer* TppController::ppPlayer() {
  std::lock_guard lock(FStateLock);
  return FppPlayer;
}

ThxPPPlayer* TppController::AcquirePlayer() {
  std::lock_guard lock(FStateLock);
  if (!FppPlayer) return nullptr;
  auto it = std::find_if(FBusy.begin(), FBusy.end(), [&](const auto& e) { return e.first == FppPlayer; });
  if (it == FBusy.end())
    FBusy.emplace_back(FppPlayer, 1);
  else
    ++it->second;
  return FppPlayer;
}

void TppController::ReleasePlayer(ThxPPPlayer* Player) {
  {
    std::lock_guard lock(FStateLock);
    auto it = std::find_if(FBusy.begin(), FBusy.end(), [&](const auto& e) { return e.first == Player; });
    if (it != FBusy.end() && --it->second == 0) FBusy.erase(it);
  }
  FStateIdle.notify_all();
}

void TppController::WaitPlayerIdle(ThxPPPlayer* Player) {
  std::unique_lock lock(FStateLock);
  FStateIdle.wait(lock, [&] {
    return std::none_of(FBusy.begin(), FBusy.end(), [&](const auto& e) { return e.first == Player; });
  });
}

void TppController::SetppPlayer(ThxPPPlayer* Value) {
  ThxPPPlayer* old;
  TppControllerThread* thread;
  {
    std::lock_guard lock(FLock);
    thread = FppControllerThread;
    std::lock_guard state(FStateLock);
    old = FppPlayer;
    if (Value == old) return;
    if (old && thread) thread->AddMessage(TppControllerMsg(old, tmCloseShow));
    FppPlayer = Value;
  }
  if (!old) return;
  if (thread) {
    thread->WaitForCloseShow();
    thread->RemoveMessages(old);
  } else {
    DispatchMsg(TppControllerMsg(old, tmCloseShow));
  }
  WaitPlayerIdle(old);
}

void TppController::PostMsg(TppMessageType Msg) {
  TppControllerThread* thread;
  {
    std::lock_guard lock(FLock);
    thread = FppControllerThread;
  }
  if (thread)
    thread->AddMessage(TppControllerMsg(ppPlayer(), Msg));
  else if (ThxPPPlayer* player = AcquirePlayer()) {
    DispatchMsg(TppControllerMsg(player, Msg));
    ReleasePlayer(player);
  }
}

void TppController::DispatchMsg(const TppControllerMsg& Msg) {
  ThxPPPlayer* player = Msg.ppPlayer;
  if (!player) return;
  switch (Msg.Msg) {
    case tmStartShow: player->_ppStartShow(); break;
    case tmAttach: player->_ppAttach(); break;
    case tmCloseShow: player->_ppCloseShow(); break;
    case tmNavigate: player->_ppNavigate(); break;
    case tmNext: player->_ppNext(); break;
    case tmPrev: player->_ppPrev(); break;
    case tmScreenReady: player->_ppScreenReady(); break;
    default: break;  // tmReLoad only loads the controller
  }
}

void TppController::StartPipe(int64_t dwProcessID) {
  std::lock_guard lock(FPipeLock);
  if (!FPipe) return;
  if (dwProcessID != FPipe->GetProcessID()) {
    if (FPipe->Active()) FPipe->Stop();
    FPipe->SetProcessID(dwProcessID);
    FPipe->ServerName = kPPPipePrefix + Utf8ToUtf16(std::to_string(dwProcessID));
  }
  if (FPipe->Active()) return;
  try {
    FPipe->Start();
  } catch (const std::exception& E) {
    if (ThxLogList* log = GlobalLogList())
      log->AddList({u"PowerPoint: the pipe \"" + FPipe->ServerName + u"\" cannot be served: " + Utf8ToUtf16(E.what())});
  }
}

void TppController::StopPipe() {
  std::lock_guard lock(FPipeLock);
  if (FPipe) FPipe->Stop();
}

std::u16string TppController::PipeName() const {
  std::lock_guard lock(const_cast<std::mutex&>(FPipeLock));
  return FPipe ? FPipe->ServerName : u"";
}

int64_t TppController::PipeProcessID() const {
  std::lock_guard lock(const_cast<std::mutex&>(FPipeLock));
  return FPipe ? FPipe->GetProcessID() : 0;
}

// ---- One pipe request -----------------------------------------------------

void TppController::ExecuteRequest(const ThxPipeMessage& Request, ThxPipeMessage& Reply) {
  const int32_t count = ++FRequestCount;
  Reply.ID = Format(u"Response nr. %d", count);
  int32_t result = 0;
  const bool complete = Request.Exists(u"Handle") && Request.Exists(u"MsgNo") && Request.Exists(u"wParam") &&
                        Request.Exists(u"lParam");
  ThxPPPlayer* player = complete ? AcquirePlayer() : nullptr;
  if (player) {
    const ThxPPWindow handle = static_cast<uint32_t>(Request.GetInteger(u"Handle"));
    const int32_t msgNo = Request.GetInteger(u"MsgNo");
    const int32_t wParam = Request.GetInteger(u"wParam");
    const int32_t lParam = Request.GetInteger(u"lParam");
    t_InPipeRequest = true;
    player->Lock();
    FLock.Acquire();
    try {
      switch (msgNo) {
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP:
          result = player->HookKey(handle, wParam);
          break;
        case PP_MSG_READY:
          if ((wParam & 0xFF) == 0) {
            result = player->HookScreenReady(Reply);
            player->HookScreenReadyBridge();
          } else if ((wParam & 0xFF) == 1) {
            result = player->HookPlayerReady(Reply);
          }
          break;
        case PP_MSG_ERROR: result = player->HookError(handle, Request); break;
        case PP_MSG_ACTIVATE:
          result = player->HookActivate(handle, wParam & 0xFFFF, static_cast<uint32_t>(lParam));
          break;
        case PP_MSG_SLIDE_CHANGED:
          result = player->HookSlideChanged(handle, player->SlideNoOfID(static_cast<uint32_t>(wParam)), Reply);
          break;
        case PP_MSG_THUMBNAIL_INFO: result = player->HookThumbnailInfo(Reply); break;
        case PP_MSG_SLIDE_WINDOW:
          result = player->HookSlideWindow(Reply, handle, static_cast<uint32_t>(wParam));
          break;
        case PP_MSG_SHOW_CLOSED: result = player->HookShowClosed(handle, Reply); break;
        case PP_MSG_SHARED_SURFACE:
          player->WriteSharedSurface(Reply);
          result = 1;
          break;
        case PP_MSG_TEXTURE_HOOKED:
          player->HookTextureHooked(wParam != 0);
          player->WriteSharedTexture(Reply);
          result = 1;
          break;
        default: break;
      }
    } catch (...) {
      result = 0;
    }
    FLock.Release();
    player->UnLock();
    player->RunAfterLock();
    t_InPipeRequest = false;
    ReleasePlayer(player);
  }
  Reply.SetInteger(u"Result", result);
}

}  // namespace zv
