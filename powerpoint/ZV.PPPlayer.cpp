#include "ZV.PPPlayer.h"

#include <algorithm>

#include "HX.Bitmap.h"
#include "HX.ContextSurfaceBridge.h"
#include "HX.Strings.h"
#include "ZV.PPHookConnection.h"

namespace zv {

const char* PPMessageTypeName(TppMessageType Msg) {
  static const char* const kNames[] = {"tmNone",    "tmReLoad",   "tmStartShow", "tmAttach",     "tmCloseShow",
                                       "tmNavigate", "tmNext",    "tmPrev",      "tmScreenReady"};
  return Msg >= tmNone && Msg <= tmScreenReady ? kNames[Msg] : "?";
}

const char* PPPlayerStateName(ThxPPPlayerState State) {
  static const char* const kNames[] = {"psClosed", "psOpening", "psStarting", "psWaiting", "psOpened"};
  return State >= psClosed && State <= psOpened ? kNames[State] : "?";
}

ThxPPPlayer::ThxPPPlayer(int32_t AOSBitCount)
    : FOSBitCount(AOSBitCount),
      FErrorEvent(ThxEventObj::Create(false)),
      FWaitEvent(ThxEventObj::Create(false)),
      FSurfaceBridge(ThxContextSurfaceBridge::Create()) {
  FSurfaceBridge->SetOnManualUpdate([this](ThxContextSurfaceBridge* Bridge) {
    if (auto bitmap = CreatePreview()) Bridge->AddBitmap(*bitmap);
  });
  FSurfaceBridge->SetOnChanged([this](ThxContextSurfaceBridge*) {
    TNotify handler;
    {
      std::lock_guard lock(FEventLock);
      handler = FOnChanged;
    }
    if (handler) handler(this);
  });
}

// The bridge goes first: its thread calls back into this player.
ThxPPPlayer::~ThxPPPlayer() {
  FSurfaceBridge->SetOnManualUpdate(nullptr);
  FSurfaceBridge->SetOnChanged(nullptr);
  FSurfaceBridge.reset();
  {
    std::lock_guard lock(FEventLock);
    FOnSlideChanged = nullptr;
  }
  CloseController();
  if (FHookLoaded) HookppConnection(FOSBitCount == 64 ? u"64" : u"32").UnLoadPowerPointHook();
}

void ThxPPPlayer::Lock() {
  BeginUpdate();
  FLock.Acquire();
}

void ThxPPPlayer::UnLock() {
  FLock.Release();
  EndUpdate();
}

void ThxPPPlayer::DoUpdate(uint32_t Flags) {
  TNotify slideChanged, ready;
  {
    std::lock_guard lock(FEventLock);
    if (IsUpdateFlagSet(Flags, kFlagSlideChanged)) slideChanged = FOnSlideChanged;
    if (IsUpdateFlagSet(Flags, kFlagReady)) ready = FOnReady;
  }
  if (slideChanged) slideChanged(this);
  if (ready) ready(this);
}

void ThxPPPlayer::RaiseFlag(uint32_t Flag) {
  if (DoUpdateAction(Flag)) DoUpdate(Flag);
}

void ThxPPPlayer::SetOnSlideChanged(TNotify Value) {
  std::lock_guard lock(FEventLock);
  FOnSlideChanged = std::move(Value);
}

void ThxPPPlayer::SetOnReady(TNotify Value) {
  std::lock_guard lock(FEventLock);
  FOnReady = std::move(Value);
}

void ThxPPPlayer::SetOnChanged(TNotify Value) {
  std::lock_guard lock(FEventLock);
  FOnChanged = std::move(Value);
}

// ---- Loading and the controller -------------------------------------------

int32_t ThxPPPlayer::LoadPowerPoint(const std::u16string& AFileName, int32_t StartSlideNo,
                                    ThxPPPlayerType APlayerType, bool Threaded) {
  Lock();
  FFileName = AFileName;
  FCurrentSlide = StartSlideNo;
  FPlayerType = APlayerType;
  FThreaded = Threaded;
  UnLock();
  return LoadController();
}

int32_t ThxPPPlayer::LoadController() {
  TppControllerPtr controller = CreateController();
  {
    std::lock_guard lock(FControllerLock);
    FppController = controller;
  }
  controller->Load(FThreaded);
  if (FVersion >= 9) {
    // A start slide past the list would make every slide report wait for
    // a slide that never comes.
    Lock();
    const int32_t count = static_cast<int32_t>(FSlideIDList.size());
    if (count > 0) FCurrentSlide = std::clamp(FCurrentSlide, 1, count);
    UnLock();
    return PP_OK;
  }
  CloseController();
  return PP_NO_POWERPOINT;
}

TppControllerPtr ThxPPPlayer::CreateController() { return std::make_shared<TppController>(this); }

void ThxPPPlayer::FreeController(TppControllerPtr& Controller) {
  if (Controller) Controller->Close();
  Controller.reset();
}

TppControllerPtr ThxPPPlayer::Controller() {
  std::lock_guard lock(FControllerLock);
  return FppController;
}

void ThxPPPlayer::CloseController() {
  TppControllerPtr controller;
  {
    std::lock_guard lock(FControllerLock);
    controller = std::move(FppController);
  }
  if (!controller) return;
  if (TppControllerThread* thread = controller->Thread()) {
    if (controller->ppPlayer() == this) controller->SetppPlayer(nullptr);
    thread->WaitForCloseShow();
    thread->RemoveMessages(this);
  }
  FreeController(controller);
  // The controller no longer serves this player once detached, so the
  // player closes itself.
  Lock();
  FPlayerState = psClosed;
  FCurrentSlide = 1;
  UnLock();
}

bool ThxPPPlayer::PostControllerMsg(TppMessageType Msg) {
  TppControllerPtr controller = Controller();
  if (!controller) {
    if (TppController::InPipeRequest() || LoadController() != PP_OK) return false;
    controller = Controller();
    if (!controller) return false;
    // The show starts again on the new controller (after a show PowerPoint
    // closed by itself): its show window's report is taken as at any start,
    // or the new show would never open.
    Lock();
    if (FPlayerType == ptShow && FPlayerState == psOpening) FPlayerState = psStarting;
    UnLock();
    controller->PostMsg(tmStartShow);
  }
  controller->PostMsg(Msg);
  return true;
}

void ThxPPPlayer::ControllerUnload() { StopPipe(); }

void ThxPPPlayer::StartPipe(int64_t dwProcessID) {
  if (auto controller = Controller()) controller->StartPipe(dwProcessID);
}

void ThxPPPlayer::StopPipe() {
  if (auto controller = Controller()) controller->StopPipe();
}

// ---- Show operations ------------------------------------------------------

int32_t ThxPPPlayer::StartShow() {
  Lock();
  const bool allowed = FPlayerType == ptShow && FPlayerState == psOpening;
  if (allowed) FPlayerState = psStarting;
  UnLock();
  if (!allowed) return PP_NOT_ALLOWED;
  PostControllerMsg(tmStartShow);
  return PP_OK;
}

int32_t ThxPPPlayer::ExtractThumbnails(int32_t Width, const std::u16string& Path, int32_t& SlideCount) {
  SlideCount = 0;
  Lock();
  const bool allowed = FPlayerType == ptThumbs && FPlayerState == psOpening;
  UnLock();
  if (!allowed) return PP_NOT_ALLOWED;
  const int32_t result = ExtractThumbnailsLow(Width, Path);
  CloseController();
  SlideCount = ThxPPPlayer::SlideCount();
  return result;
}

void ThxPPPlayer::LoadHook() {
  if (FHookLoaded) return;
  FHookLoaded = HookppConnection(FOSBitCount == 64 ? u"64" : u"32").LoadPowerPointHook();
}

void ThxPPPlayer::Play() {
  if (PlayerState() == psOpening) StartShow();
  Lock();
  FPaused = false;
  SyncActivation(0);
  const bool navigate = FLastCurrentSlide != FCurrentSlide;
  UnLock();
  if (navigate) Navigate(2);
}

void ThxPPPlayer::Pause() {
  Lock();
  FPaused = true;
  SyncActivation(6);
  UnLock();
}

void ThxPPPlayer::PrevBuild() {
  if (!Paused()) Navigate(-1);
}

void ThxPPPlayer::NextBuild() {
  if (!Paused()) Navigate(1);
}

void ThxPPPlayer::SetCurrentSlide(int32_t Value) {
  Lock();
  const bool accepted =
      Value != FCurrentSlide && Value > 0 && Value <= static_cast<int32_t>(FSlideIDList.size());
  bool navigate = false;
  if (accepted) {
    FCurrentSlide = Value;
    navigate = !FPaused;
    RaiseFlag(kFlagSlideChanged);
  }
  UnLock();
  if (navigate) Navigate(0);
}

void ThxPPPlayer::AppActivated() {
  Lock();
  bool navigate = false;
  if (FPlayerState == psOpened) {
    SyncActivation(FPaused ? 6 : 0);
    navigate = FLastCurrentSlide != FCurrentSlide;
  }
  UnLock();
  if (navigate) Navigate(2);
}

void ThxPPPlayer::Navigate(int32_t Kind) {
  const TppMessageType msg = Kind == 0 || Kind == 2 ? tmNavigate : Kind == 1 ? tmNext : tmPrev;
  if (PostControllerMsg(msg)) return;
  // Nothing will navigate, so no slide report is to be waited for.
  Lock();
  FWaitingSlide = -1;
  UnLock();
}

// The wait happens outside the player lock: the controller runs commands
// that take it before it reaches the screen-ready message.
void ThxPPPlayer::DoScreenReady() {
  Lock();
  const bool due = FWaitingForScreen;
  FWaitingForScreen = false;
  if (due) FWaitEvent->ResetEvent();
  UnLock();
  if (!due) return;
  if (PostControllerMsg(tmScreenReady)) FWaitEvent->WaitForSet(kPPScreenReadyWaitMs);
}

// ---- Properties -----------------------------------------------------------

std::u16string ThxPPPlayer::FileName() {
  std::lock_guard lock(FLock);
  return FFileName;
}

ThxPPPlayerState ThxPPPlayer::PlayerState() {
  std::lock_guard lock(FLock);
  return FPlayerState;
}

void ThxPPPlayer::SetPlayerState(ThxPPPlayerState Value) {
  std::lock_guard lock(FLock);
  FPlayerState = Value;
}

ThxPPPlayerType ThxPPPlayer::PlayerType() {
  std::lock_guard lock(FLock);
  return FPlayerType;
}

int32_t ThxPPPlayer::CurrentSlide() {
  std::lock_guard lock(FLock);
  return FCurrentSlide;
}

int32_t ThxPPPlayer::SlideCount() {
  std::lock_guard lock(FLock);
  return static_cast<int32_t>(FSlideIDList.size());
}

bool ThxPPPlayer::Paused() {
  std::lock_guard lock(FLock);
  return FPaused;
}

ThxPPWindow ThxPPPlayer::SlideWindow() {
  std::lock_guard lock(FLock);
  return FppSlideWindow;
}

std::u16string ThxPPPlayer::ErrorMsg() {
  std::lock_guard lock(FLock);
  return FErrorMsg;
}

TRect ThxPPPlayer::OutputDims() {
  std::lock_guard lock(FLock);
  return FOutputDims;
}

void ThxPPPlayer::SetOutputDims(const TRect& Value) {
  {
    std::lock_guard lock(FLock);
    FOutputDims = Value;
  }
  if (FSurfaceBridge) FSurfaceBridge->SetOutputDims(Value);
}

void ThxPPPlayer::SetSlideIDs(std::vector<int64_t> IDs) {
  std::lock_guard lock(FLock);
  FSlideIDList = std::move(IDs);
}

int32_t ThxPPPlayer::SlideNoOfID(int64_t ID) {
  std::lock_guard lock(FLock);
  auto it = std::find(FSlideIDList.begin(), FSlideIDList.end(), ID);
  return it == FSlideIDList.end() ? 0 : static_cast<int32_t>(it - FSlideIDList.begin()) + 1;
}

void ThxPPPlayer::SetContext(const std::shared_ptr<IhxContext>& Value) {
  FSurfaceBridge->SetContext(Value);
  FSurfaceBridge->SetOutputDims(OutputDims());
  FSurfaceBridge->SetBridgeMode(sbmManual);
}

std::shared_ptr<IhxTexture> ThxPPPlayer::GetSurface() { return FSurfaceBridge->GetSurface(); }
bool ThxPPPlayer::ActivePreview() const { return FSurfaceBridge->GetActivePreview(); }
void ThxPPPlayer::SetActivePreview(bool Value) { FSurfaceBridge->SetActivePreview(Value); }
uint32_t ThxPPPlayer::PreviewInterval() const { return FSurfaceBridge->GetPreviewInterval(); }
void ThxPPPlayer::SetPreviewInterval(uint32_t Value) { FSurfaceBridge->SetPreviewInterval(Value); }

std::u16string ThxPPPlayer::Title() {
  std::lock_guard lock(FLock);
  return FTitle;
}

std::u16string ThxPPPlayer::Author() {
  std::lock_guard lock(FLock);
  return FAuthor;
}

int32_t ThxPPPlayer::Width() {
  std::lock_guard lock(FLock);
  return FWidth;
}

int32_t ThxPPPlayer::Height() {
  std::lock_guard lock(FLock);
  return FHeight;
}

// ---- Window snapshot ------------------------------------------------------

std::unique_ptr<ThxBitmap> ThxPPPlayer::CreatePreview() {
  const TRect dims = OutputDims();
  return CreatePreviewLow(TRect(0, 0, dims.Width(), dims.Height()));
}

std::unique_ptr<ThxBitmap> ThxPPPlayer::CreatePreviewLow(const TRect& OutputRect) {
  auto bitmap = std::make_unique<ThxBitmap>();
  if (OutputRect.Height() <= 0) {
    bitmap->SetSize(std::max(OutputRect.Width(), 5), 5);
    return bitmap;
  }
  ThxPPWindow window = SlideWindow();
  if (window == 0) window = FParentHandle;
  if (window == 0) return nullptr;
  bitmap->Clear(OutputRect.Width(), OutputRect.Height());
  PPWindows()->Snapshot(window, OutputRect, *bitmap);
  return bitmap;
}

}  // namespace zv
