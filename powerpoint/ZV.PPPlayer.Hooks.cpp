// What the player does with the hook's reports and the show commands that
// the controller runs for it.
#include <algorithm>

#include "HX.ContextSurfaceBridge.h"
#include "HX.Strings.h"
#include "ZV.PPPlayer.h"

namespace zv {
namespace {

constexpr uint32_t kRedrawTimeOutMs = 50;
const std::u16string kSlideShowClass = u"paneClassDC";
const std::u16string kSlideShowCaption = u"Slide Show";

}  // namespace

bool ThxPPPlayer::IsSlideWindow(ThxPPWindow Window) {
  std::lock_guard lock(FLock);
  if (FppSlideWindow == 0 || Window == 0) return false;
  return Window == FppSlideWindow || PPWindows()->GetParent(Window) == FppSlideWindow;
}

void ThxPPPlayer::WriteWindowInfo(ThxPipeMessage& Reply, ThxPPAttachType AttachType) {
  Reply.SetInt64(u"ParentHandle", static_cast<int64_t>(FParentHandle));
  Reply.SetInt64(u"HiddenHandle", static_cast<int64_t>(FHiddenHandle));
  Reply.SetInteger(u"outLeft", FOutputDims.Left);
  Reply.SetInteger(u"outTop", FOutputDims.Top);
  Reply.SetInteger(u"outRight", FOutputDims.Right);
  Reply.SetInteger(u"outBottom", FOutputDims.Bottom);
  Reply.SetInteger(u"AttachType", AttachType);
  Reply.SetString(u"DLLPath", ExePath());
  Reply.SetInteger(u"Version", FVersion);
}

int32_t ThxPPPlayer::HookSlideWindow(ThxPipeMessage& Reply, ThxPPWindow Window, ThxPPWindow OrgParent) {
  Lock();
  const bool accepted =
      (FPlayerType == ptShow && FPlayerState == psStarting) || (FPlayerType == ptThumbs && FPlayerState == psOpening);
  if (accepted) {
    FppSlideWindow = Window;
    FppOrgParent = OrgParent;
    WriteWindowInfo(Reply, GetAttachType());
    FPlayerState = psWaiting;
  }
  UnLock();
  return accepted ? 1 : 0;
}

int32_t ThxPPPlayer::SlideChanged(int32_t SlideNo, ThxPipeMessage& Reply) {
  Lock();
  if (SlideNo != 0) {
    if (FWaitingSlide != -1 && FWaitingSlide != SlideNo) {
      UnLock();
      return 1;
    }
    FWaitingSlide = -1;
    FCurrentSlide = SlideNo;
    FLastCurrentSlide = SlideNo;
    RaiseFlag(kFlagSlideChanged);
  }
  if (FPlayerState == psWaiting) {
    FPlayerState = psOpened;
    const int32_t count = static_cast<int32_t>(FSlideIDList.size());
    if (count > 0) FCurrentSlide = std::clamp(FCurrentSlide, 1, count);
    if (FCurrentSlide != FLastCurrentSlide) {
      FWaitingSlide = FCurrentSlide;
      FAfterLock = alNavigate;
    } else {
      FAfterLock = alAppActivated;
    }
  }
  UnLock();
  return 1;
}

void ThxPPPlayer::RunAfterLock() {
  Lock();
  const TAfterLock action = FAfterLock;
  FAfterLock = alNone;
  UnLock();
  if (action == alNavigate) Navigate(2);
  if (action == alAppActivated) AppActivated();
}

int32_t ThxPPPlayer::HookSlideChanged(ThxPPWindow Window, int32_t SlideNo, ThxPipeMessage& Reply) {
  return IsSlideWindow(Window) ? SlideChanged(SlideNo, Reply) : 0;
}

int32_t ThxPPPlayer::HookActivate(ThxPPWindow Window, int32_t State, ThxPPWindow OtherWindow) {
  if (!IsSlideWindow(Window)) return 0;
  if (State == 0) {
    auto controller = Controller();
    const int64_t served = controller ? controller->PipeProcessID() : 0;
    if (served != 0 && PPWindows()->WindowProcess(OtherWindow) == served) return 0;
  }
  Lock();
  SyncActivation(State);
  UnLock();
  return 1;
}

int32_t ThxPPPlayer::HookError(ThxPPWindow Window, const ThxPipeMessage& Request) {
  if (!IsSlideWindow(Window) || !Request.Exists(u"Text")) return 0;
  Lock();
  FErrorMsg = Request.GetString(u"Text");
  UnLock();
  FErrorEvent->SetEvent();
  return 1;
}

int32_t ThxPPPlayer::HookScreenReady(ThxPipeMessage& Reply) {
  if (PlayerType() == ptShow) PostControllerMsg(tmAttach);
  return 0;
}

// Answered at once: the controller that serves this very request cannot be
// replaced inside it, so the replacement runs later on the main thread.
int32_t ThxPPPlayer::HookShowClosed(ThxPPWindow Window, ThxPipeMessage& Reply) {
  if (!IsSlideWindow(Window)) return 0;
  Lock();
  const ThxPPAttachType attach = GetAttachType();
  if (attach == atParent || attach == atParentHidden) GiveWindowBack();
  const bool closing = FClosing;
  UnLock();
  if (!closing) {
    std::weak_ptr<ThxPPPlayer> self = weak_from_this();
    ThxThread::ForceQueue(nullptr, [self] {
      if (auto player = self.lock()) player->ReloadAfterShowClosed();
    });
  }
  return 0;
}

void ThxPPPlayer::ReloadAfterShowClosed() {
  CloseController();
  PostControllerMsg(tmReLoad);
}

void ThxPPPlayer::WriteSharedSurface(ThxPipeMessage& Reply) {
  Reply.SetString(u"SharedName", Utf8ToUtf16(FSurfaceBridge->GetSharedName()));
  Reply.SetBoolean(u"RenderAll", true);
  Reply.SetInt64(u"DXWinHandle", static_cast<int64_t>(FppSlideWindow));
  Reply.SetInt64(u"HiddenHandle", static_cast<int64_t>(FHiddenHandle));
}

void ThxPPPlayer::WriteSharedTexture(ThxPipeMessage& Reply) {
  Reply.SetString(u"SharedName", Utf8ToUtf16(FSurfaceBridge->GetSharedName()));
  Reply.SetInt64(u"SharedHandle", static_cast<int64_t>(FSurfaceBridge->GetSharedHandle()));
  Reply.SetInteger(u"SharedWidth", static_cast<int32_t>(FSurfaceBridge->GetWidth()));
  Reply.SetInteger(u"SharedHeight", static_cast<int32_t>(FSurfaceBridge->GetHeight()));
  Reply.SetInteger(u"SharedFormat", 4);
  Reply.SetInt64(u"DXWinHandle", static_cast<int64_t>(FppSlideWindow));
}

void ThxPPPlayer::HookScreenReadyBridge() { FSurfaceBridge->SetReady(true); }

void ThxPPPlayer::HookTextureHooked(bool TextureHooked) { FSurfaceBridge->SetContextHooked(true, TextureHooked); }

// ---- Activation -----------------------------------------------------------

void ThxPPPlayer::SyncActivation(int32_t State) {
  if (FPlayerState != psOpened) return;
  if (FPaused && State != 0) ActivateSlideWindow(false);
  if (!FPaused && State == 0) ActivateSlideWindow(true);
}

void ThxPPPlayer::ActivateSlideWindow(bool Activate) {
  if (FppSlideWindow == 0) return;
  IhxPPWindowsPtr windows = PPWindows();
  const ThxPPWindow child = windows->FindChild(FppSlideWindow, kSlideShowClass, kSlideShowCaption);
  if (Activate) {
    if (child != 0) {
      windows->PostMessage(FppSlideWindow, WM_COMMAND, kPPActivateCommand, 0);
      windows->PostMessage(child, WM_ACTIVATE, 1, 0);
    }
    windows->PostMessage(FppSlideWindow, WM_ACTIVATE, 1, 0);
  } else {
    if (child != 0) windows->PostMessage(child, WM_ACTIVATE, 0, 0);
    windows->PostMessage(FppSlideWindow, WM_ACTIVATE, 0, 0);
  }
}

void ThxPPPlayer::GiveWindowBack() {
  if (FppSlideWindow == 0) return;
  IhxPPWindowsPtr windows = PPWindows();
  const bool visible = windows->IsWindowVisible(FppSlideWindow);
  if (visible) windows->SendMessageTimeout(FppSlideWindow, WM_SETREDRAW, 0, 0, kRedrawTimeOutMs);
  windows->SetParent(FppSlideWindow, FppOrgParent);
  if (visible) windows->SendMessageTimeout(FppSlideWindow, WM_SETREDRAW, 1, 0, kRedrawTimeOutMs);
  FppSlideWindow = 0;
  FppOrgParent = 0;
}

// ---- Show commands (on the controller's thread when threaded) ------------

void ThxPPPlayer::_ppStartShow() {
  Lock();
  FClosing = false;
  if (FppSlideWindow != 0) {
    ActivateSlideWindow(false);
    PPWindows()->PostMessage(FppSlideWindow, PP_MSG_READY, 0, 0);
  }
  UnLock();
}

void ThxPPPlayer::_ppAttach() {
  Lock();
  SyncActivation(FPaused ? 6 : 0);
  RaiseFlag(kFlagReady);
  UnLock();
}

void ThxPPPlayer::_ppCloseShow() {
  Lock();
  FClosing = true;
  const ThxPPAttachType attach = GetAttachType();
  if (attach == atParent || attach == atParentHidden) GiveWindowBack();
  UnLock();
}

void ThxPPPlayer::_ppScreenReady() { FWaitEvent->SetEvent(); }

}  // namespace zv
