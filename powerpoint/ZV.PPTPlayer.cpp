#include "ZV.PPTPlayer.h"

#include <cmath>
#include <filesystem>

#include "HX.Files.h"
#include "HX.Strings.h"

namespace zv {

// ---- Controller -----------------------------------------------------------

TPPTController::TPPTController(ThxPPPlayer* APlayer) : TppController(APlayer) {}

// The base destructor would close with this class's overrides gone.
TPPTController::~TPPTController() { Close(); }

IhxPPApplicationPtr TPPTController::PowerPointApp() {
  std::lock_guard lock(FAppLock);
  return FPowerPointApp;
}

int32_t TPPTController::PowerPointVersion() {
  std::lock_guard lock(FAppLock);
  return FVersion;
}

ThxPPTPlayer* TPPTController::pptPlayer() { return static_cast<ThxPPTPlayer*>(ppPlayer()); }

void TPPTController::CreatePowerPointApp() {
  {
    std::lock_guard lock(FAppLock);
    FVersion = 0;
  }
  IhxPowerPointAutomationPtr automation = PowerPointAutomation();
  if (!automation || automation->FrameWindowHung(kPPAnswerWaitMs)) return;
  IhxPPApplicationPtr app = automation->CreateApplication();
  if (!app) return;
  app->SetAssistantOn(false);
  int32_t version = 0;
  std::u16string text;
  if (app->Version(text)) {
    const size_t dot = text.find(u'.');
    if (dot != std::u16string::npos) {
      for (size_t i = 0; i < dot && text[i] >= u'0' && text[i] <= u'9' && version < 100000; ++i)
        version = version * 10 + (text[i] - u'0');
    }
  }
  std::lock_guard lock(FAppLock);
  FPowerPointApp = std::move(app);
  FVersion = version;
}

// PowerPoint is not asked to quit: it may be the user's own.
void TPPTController::ClosePowerPointApp() {
  std::lock_guard lock(FAppLock);
  FPowerPointApp.reset();
}

void TPPTController::DoLoad() {
  TppController::DoLoad();
  if (!PowerPointApp()) CreatePowerPointApp();
}

void TPPTController::DoUnload() {
  if (ThxPPTPlayer* player = pptPlayer()) player->_ppCloseShow();
  ClosePowerPointApp();
  TppController::DoUnload();
}

void TPPTController::Loaded() {
  TppController::Loaded();
  if (ThxPPTPlayer* player = pptPlayer()) player->ControllerLoaded(PowerPointVersion(), PowerPointApp() != nullptr);
}

// ---- Player ---------------------------------------------------------------

ThxPPTPlayer::ThxPPTPlayer(int32_t AOSBitCount) : ThxPPPlayer(AOSBitCount) {}

ThxPPTPlayer::~ThxPPTPlayer() { CloseController(); }

TPPTController* ThxPPTPlayer::pptController() {
  return static_cast<TPPTController*>(Controller().get());
}

TppControllerPtr ThxPPTPlayer::CreateController() { return std::make_shared<TPPTController>(this); }

void ThxPPTPlayer::ControllerLoaded(int32_t PowerPointVersion, bool HasApplication) {
  Lock();
  if (PowerPointVersion < 9) {
    SetVersion(0);
    if (!PowerPointAutomation())
      FErrorMsg = kPPAutomationMissing;
    else
      FErrorMsg = HasApplication ? u"PowerPoint is older than version 9" : u"PowerPoint could not be started";
  } else {
    FPlayerState = psOpening;
    SetVersion(PowerPointVersion);
  }
  UnLock();
}

IhxPPPresentationPtr ThxPPTPlayer::OpenPresentation(const std::u16string& FileName) {
  TPPTController* controller = pptController();
  IhxPPApplicationPtr app = controller ? controller->PowerPointApp() : nullptr;
  if (!app) return nullptr;
  IhxPPPresentationPtr pres = app->Open(FileName, true, true, false);
  if (!pres) return nullptr;
  std::u16string author;
  const bool hasAuthor = pres->Author(author);
  double width = 0, height = 0;
  const bool hasSize = pres->SlideSize(width, height);
  Lock();
  FTitle = Utf8ToUtf16(std::filesystem::path(Utf16ToUtf8(FileName)).stem().string());
  FAuthor = hasAuthor ? author : std::u16string();
  if (hasSize) {
    FWidth = static_cast<int32_t>(std::lround(width));
    FHeight = static_cast<int32_t>(std::lround(height));
  }
  UnLock();
  return pres;
}

bool ThxPPTPlayer::ConnectPowerPoint() {
  TPPTController* controller = pptController();
  IhxPPApplicationPtr app = controller ? controller->PowerPointApp() : nullptr;
  if (!app || !app->Answers(kPPAnswerWaitMs)) return false;
  StartPipe(PPWindows()->WindowProcess(app->Window()));
  LoadHook();
  return true;
}

IhxPPSlideShowViewPtr ThxPPTPlayer::ShowView() {
  Lock();
  IhxPPSlideShowWindowPtr show = FSlideShow;
  UnLock();
  return show ? show->View() : nullptr;
}

void ThxPPTPlayer::_ppStartShow() {
  // Connecting may stop a pipe whose requests wait for the player lock, so
  // it runs outside that lock.
  Lock();
  const bool show = FPlayerType == ptShow;
  const std::u16string fileName = FFileName;
  UnLock();
  const bool go = show && ConnectPowerPoint();
  if (go) {
    IhxPPPresentationPtr pres = OpenPresentation(fileName);
    Lock();
    FPowerPointPres = pres;
    UnLock();
    if (pres && pres->SetAdvanceMode(ppSlideShowUseSlideTimings) && pres->SetShowType(ppShowTypeSpeaker) &&
        pres->SetLoopUntilStopped(true)) {
      pres->SetShowPresenterView(false);
      const int32_t starting = pres->StartingSlide();
      std::vector<int64_t> ids;
      pres->SlideIDs(ids);
      Lock();
      FLastCurrentSlide = starting;
      FWaitingForScreen = true;
      UnLock();
      SetSlideIDs(std::move(ids));
      // The show window appears here; the hook keeps it from taking the
      // foreground, so no foreground lock is needed around the run.
      IhxPPSlideShowWindowPtr show = pres->Run();
      Lock();
      FSlideShow = show;
      const int32_t current = FCurrentSlide;
      const bool go_to = FCurrentSlide != FLastCurrentSlide;
      UnLock();
      if (IhxPPSlideShowViewPtr view = show ? show->View() : nullptr) {
        if (go_to) view->GotoSlide(current, true);
        view->SetState(ppSlideShowPaused);
        view->SetPointerType(ppSlideShowPointerAlwaysHidden);
      }
    }
  }
  ThxPPPlayer::_ppStartShow();
}

// The window information went out hidden with the show window's report;
// at the ready report it goes out again attached.
int32_t ThxPPTPlayer::HookScreenReady(ThxPipeMessage& Reply) {
  if (GetAttachType() == atParent) return ThxPPPlayer::HookScreenReady(Reply);
  if (PlayerType() == ptThumbs) return 0;
  WriteWindowInfo(Reply, atParent);
  PostControllerMsg(tmAttach);
  return 1;
}

void ThxPPTPlayer::_ppAttach() {
  if (IhxPPSlideShowViewPtr view = ShowView()) view->SetPointerType(ppSlideShowPointerAlwaysHidden);
  ThxPPPlayer::_ppAttach();
}

void ThxPPTPlayer::_ppScreenReady() {
  if (IhxPPSlideShowViewPtr view = ShowView()) view->SetState(ppSlideShowRunning);
  ThxPPPlayer::_ppScreenReady();
}

void ThxPPTPlayer::_ppNavigate() {
  ThxPPPlayer::_ppNavigate();
  Lock();
  const bool go_to = FCurrentSlide != FLastCurrentSlide;
  if (go_to) FLastCurrentSlide = FCurrentSlide;
  const int32_t slide = FLastCurrentSlide;
  UnLock();
  if (!go_to) return;
  if (IhxPPSlideShowViewPtr view = ShowView()) view->GotoSlide(slide, true);
}

void ThxPPTPlayer::_ppNext() {
  if (IhxPPSlideShowViewPtr view = ShowView()) view->Next();
}

void ThxPPTPlayer::_ppPrev() {
  if (IhxPPSlideShowViewPtr view = ShowView()) view->Previous();
}

void ThxPPTPlayer::_ppCloseShow() {
  ThxPPPlayer::_ppCloseShow();
  Lock();
  IhxPPPresentationPtr pres = std::move(FPowerPointPres);
  FPowerPointPres.reset();
  FSlideShow.reset();
  UnLock();
  if (!pres) return;
  if (IhxPPSlideShowWindowPtr show = pres->SlideShowWindow())
    if (IhxPPSlideShowViewPtr view = show->View()) view->Exit();
  pres->Close();
}

int32_t ThxPPTPlayer::ExtractThumbnailsLow(int32_t Width, const std::u16string& Path) {
  IhxPPPresentationPtr pres = OpenPresentation(FileName());
  if (!pres) return PP_NOT_OPENED;
  Lock();
  FPowerPointPres = pres;
  UnLock();
  // PowerPoint writes one picture per slide at its own resolution: the
  // width asked is not applied.
  if (!pres->SaveAs(Utf8ToUtf16(ExcludeTrailingPathDelimiter(Utf16ToUtf8(Path))), ppSaveAsJPG, false))
    return PP_NOT_OPENED;
  std::vector<int64_t> ids;
  pres->SlideIDs(ids);
  const int32_t count = static_cast<int32_t>(ids.size());
  if (FOnProgressEvent) FOnProgressEvent(count, count);
  SetSlideIDs(std::move(ids));
  return PP_OK;
}

// ---- Shared controller ----------------------------------------------------

namespace {

std::mutex g_shared_lock;  // outermost
TppControllerPtr g_shared_controller;
int32_t g_shared_count = 0;

}  // namespace

ThxPPTPlayerShared::~ThxPPTPlayerShared() { CloseController(); }

TppControllerPtr ThxPPTPlayerShared::SharedController() {
  std::lock_guard lock(g_shared_lock);
  return g_shared_controller;
}

int32_t ThxPPTPlayerShared::SharedCount() {
  std::lock_guard lock(g_shared_lock);
  return g_shared_count;
}

// Handing the controller over closes the previous player's show first.
TppControllerPtr ThxPPTPlayerShared::CreateController() {
  std::lock_guard lock(g_shared_lock);
  if (!g_shared_controller)
    g_shared_controller = std::make_shared<TPPTController>(this);
  else
    g_shared_controller->SetppPlayer(this);
  ++g_shared_count;
  return g_shared_controller;
}

void ThxPPTPlayerShared::FreeController(TppControllerPtr& Controller) {
  TppControllerPtr last;
  {
    std::lock_guard lock(g_shared_lock);
    if (Controller && Controller == g_shared_controller) {
      if (Controller->ppPlayer() == this) Controller->SetppPlayer(nullptr);
      if (g_shared_count > 0 && --g_shared_count == 0) last = std::move(g_shared_controller);
    }
  }
  Controller.reset();
  if (last) last->Close();  // ends its thread and lets PowerPoint go
}

}  // namespace zv
