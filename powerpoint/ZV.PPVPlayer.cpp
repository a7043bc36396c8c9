#include "ZV.PPVPlayer.h"

#include <signal.h>

#include <chrono>
#include <cmath>
#include <filesystem>

#include "HX.Bitmap.h"
#include "HX.Files.h"
#include "HX.Strings.h"
#include "Platform.Process.h"
#include "ZV.PPTReader.h"
#include "ZV.PPTXReader.h"
#include "ZV.PowerPointHelper.h"

namespace zv {
namespace {

constexpr uint32_t kReadyWaitMs = 5000;
constexpr uint32_t kAdvanceWaitMs = 1000;
constexpr auto kNoReportLimit = std::chrono::seconds(30);

}  // namespace

ThxPPVPlayer::ThxPPVPlayer(int32_t AOSBitCount) : ThxPPPlayer(AOSBitCount) {}

ThxPPVPlayer::~ThxPPVPlayer() {
  CloseController();
  StopViewer();
  RemoveTempDir();
}

void ThxPPVPlayer::Stop() {
  FStopped = true;
  FWake->SetEvent();
}

void ThxPPVPlayer::RemoveTempDir() {
  if (FNewTempDir.empty()) return;
  const std::string temp = AddPathDelimiter(GetTempFolder());
  if (AddPathDelimiter(FNewTempDir).rfind(temp, 0) == 0) {
    std::error_code ignored;
    std::filesystem::remove_all(FNewTempDir, ignored);
  }
  FNewTempDir.clear();
}

void ThxPPVPlayer::ControllerLoad() {
  ThxPPPlayer::ControllerLoad();
  RemoveTempDir();
  Lock();
  const std::string file = Utf16ToUtf8(FFileName);
  const int32_t startSlide = FCurrentSlide;
  const ThxPPPlayerType type = FPlayerType;
  UnLock();
  std::string show = file;
  if (type == ptThumbs) {
    try {
      FNewTempDir = ExcludeTrailingPathDelimiter(CreateTempFolder("ppt"));
    } catch (const std::exception&) {
      return;
    }
    show = AddPathDelimiter(FNewTempDir) + ExtractFileName(file);
  }
  std::vector<int64_t> ids;
  std::unique_ptr<ThxPPReader> reader;
  bool ok = false;
  if (ThxPowerPointHelper::IsPowerPointFileXML(FFileName)) {
    auto xml = std::make_unique<ThxPPTXReader>();
    ok = xml->OpenFile(file, {});
    if (ok && type == ptThumbs) ok = xml->StripAnimations(show);
    reader = std::move(xml);
  } else {
    auto binary = std::make_unique<ThxPPTReader>();
    ok = binary->OpenFile(file);
    if (ok && type == ptThumbs) ok = binary->StripAnimations(show);
    reader = std::move(binary);
  }
  if (!ok) return;
  for (int32_t id : reader->CreateSlideIDList()) ids.push_back(id);
  Lock();
  FTitle = reader->Title();
  FAuthor = reader->Author();
  FWidth = static_cast<int32_t>(std::clamp<int64_t>(reader->Width(), 0, INT32_MAX));
  FHeight = static_cast<int32_t>(std::clamp<int64_t>(reader->Height(), 0, INT32_MAX));
  UnLock();
  reader.reset();
  SetSlideIDs(std::move(ids));
  StartViewer(show, startSlide);
}

bool ThxPPVPlayer::StartViewer(const std::string& FileName, int32_t StartSlide) {
  std::unique_ptr<ThxPowerPointVersion> viewer;
  {
    ThxPowerPointHelper helper;
    viewer = helper.CreateVersionInfo(14, false);
  }
  if (!viewer) return false;
  LoadHook();
  platform::ThxSpawnOptions options;
  options.Held = true;
  options.NewProcessGroup = true;
  // The show ends with this program however it ends: its own group keeps
  // it out of a signal to ours. This runs on the controller's thread,
  // which ends only after the show is closed.
  options.EndWithStarter = true;
  std::string error;
  const pid_t pid = platform::SpawnProcess(
      {viewer->ExePath, "/s", "/f", "/n" + std::to_string(StartSlide), FileName}, options, error);
  Lock();
  FLastCurrentSlide = StartSlide;
  if (pid > 0) {
    FViewerPid = pid;
    SetVersion(14);
    FPlayerState = psOpening;
  } else {
    FViewerPid = 0;
    SetVersion(0);
    FErrorMsg = Utf8ToUtf16(error);
  }
  UnLock();
  return pid > 0;
}

void ThxPPVPlayer::ResumeViewer() {
  FPlayerReadyEvent->ResetEvent();
  if (const pid_t pid = FViewerPid.load(); pid > 0) platform::ResumeProcess(pid);
  FPlayerReadyEvent->WaitForSet(kReadyWaitMs);
}

void ThxPPVPlayer::StopViewer() {
  const pid_t pid = FViewerPid.exchange(0);
  if (pid <= 0) return;
  ::kill(pid, SIGKILL);
  int code = 0;
  platform::WaitProcess(pid, -1, code);
}

void ThxPPVPlayer::_ppStartShow() {
  if (PlayerType() != ptShow) return;
  if (const pid_t pid = FViewerPid.load(); pid > 0) {
    StartPipe(pid);
    ResumeViewer();
  }
  ThxPPPlayer::_ppStartShow();
}

void ThxPPVPlayer::ControllerUnload() {
  _ppCloseShow();
  StopViewer();
  ThxPPPlayer::ControllerUnload();
}

void ThxPPVPlayer::_ppCloseShow() {
  ThxPPPlayer::_ppCloseShow();
  StopViewer();
}

ThxPPWindow ThxPPVPlayer::FindPane() {
  const ThxPPWindow window = SlideWindow();
  if (window == 0) return 0;
  ThxPPWindow pane = PPWindows()->FindChild(window, u"paneClassDC", u"Slide Show");
  if (pane == 0) pane = PPWindows()->FindChild(window, u"paneClassDC", u"");
  return pane;
}

void ThxPPVPlayer::_ppNavigate() {
  ThxPPPlayer::_ppNavigate();
  Lock();
  const ThxPPWindow window = FppSlideWindow;
  const int32_t slide = FCurrentSlide;
  const bool go = window != 0 && slide != FLastCurrentSlide;
  if (go) FLastCurrentSlide = slide;
  const bool paused = FPaused;
  UnLock();
  if (!go) return;
  const ThxPPWindow pane = FindPane();
  if (pane == 0) return;
  constexpr uint32_t WM_CHAR = 0x0102;
  constexpr uint64_t VK_RETURN = 0x0D;
  for (char c : std::to_string(slide)) {
    PPWindows()->SendMessageTimeout(pane, WM_KEYDOWN, static_cast<uint64_t>(c), 0, 1000);
    PPWindows()->SendMessageTimeout(pane, WM_CHAR, static_cast<uint64_t>(c), 0, 1000);
    PPWindows()->SendMessageTimeout(pane, WM_KEYUP, static_cast<uint64_t>(c), 0, 1000);
  }
  PPWindows()->SendMessageTimeout(pane, WM_KEYDOWN, VK_RETURN, 0, 1000);
  PPWindows()->SendMessageTimeout(pane, WM_KEYUP, VK_RETURN, 0, 1000);
  if (!paused) {
    Lock();
    ActivateSlideWindow(true);
    UnLock();
  }
}

void ThxPPVPlayer::_ppNext() {
  if (const ThxPPWindow window = SlideWindow()) PPWindows()->PostMessage(window, WM_COMMAND, kPPVNextCommand, 0);
}

void ThxPPVPlayer::_ppPrev() {
  if (const ThxPPWindow window = SlideWindow()) PPWindows()->PostMessage(window, WM_COMMAND, kPPVPrevCommand, 0);
}

int32_t ThxPPVPlayer::HookKey(ThxPPWindow Window, int32_t) {
  return PlayerType() == ptThumbs && IsSlideWindow(Window) ? 1 : 0;
}

int32_t ThxPPVPlayer::HookPlayerReady(ThxPipeMessage&) {
  FPlayerReadyEvent->SetEvent();
  return 1;
}

int32_t ThxPPVPlayer::HookError(ThxPPWindow Window, const ThxPipeMessage& Request) {
  const int32_t result = ThxPPPlayer::HookError(Window, Request);
  FWake->SetEvent();
  return result;
}

int32_t ThxPPVPlayer::SlideChanged(int32_t SlideNo, ThxPipeMessage& Reply) {
  Lock();
  const ThxPPPlayerType type = FPlayerType;
  const ThxPPPlayerState state = FPlayerState;
  UnLock();
  int32_t result;
  if (type == ptShow) {
    if (state == psOpened && SlideNo == 0) {
      FppvChildWindow = FindPane();
      constexpr uint64_t VK_HOME = 0x24;
      if (FppvChildWindow) {
        PPWindows()->PostMessage(FppvChildWindow, WM_KEYDOWN, VK_HOME, 0);
        PPWindows()->PostMessage(FppvChildWindow, WM_KEYUP, VK_HOME, 0);
      }
    }
    result = ThxPPPlayer::SlideChanged(SlideNo, Reply);
    if (const ThxPPWindow window = SlideWindow()) PPWindows()->PostMessage(window, WM_COMMAND, kPPActivateCommand, 0);
    return result;
  }
  ++FReports;
  FWake->SetEvent();
  if (state == psWaiting && SlideNo > 0) {
    FLastSlideNo = SlideNo;
    FppvChildWindow = FindPane();
    return ThxPPPlayer::SlideChanged(SlideNo, Reply);
  }
  result = ThxPPPlayer::SlideChanged(SlideNo, Reply);
  if (state == psOpened && FLastSlideNo > 0) {
    SavePicture(FLastSlideNo);
    FLastSlideNo = SlideNo;
  }
  return result;
}

void ThxPPVPlayer::SavePicture(int32_t SlideNo) {
  ThxBitmap bitmap;
  bitmap.Clear(FThumbWidth, FThumbHeight);
  if (FppvChildWindow) PPWindows()->Snapshot(FppvChildWindow, TRect(0, 0, FThumbWidth, FThumbHeight), bitmap);
  try {
    bitmap.SaveToFile(FThumbnailPath + "slide" + std::to_string(SlideNo) + ".jpg");
  } catch (const std::exception&) {
  }
  const int32_t count = ThxPPPlayer::SlideCount();
  if (FOnProgressEvent) FOnProgressEvent(SlideNo, count);
  if (SlideNo >= count)
    FThumbsDoneEvent->SetEvent();
  else
    FAdvanceEvent->SetEvent();
  FWake->SetEvent();
}

int32_t ThxPPVPlayer::ExtractThumbnailsLow(int32_t Width, const std::u16string& Path) {
  const pid_t pid = FViewerPid.load();
  if (pid > 0) StartPipe(pid);
  Lock();
  FThumbnailPath = AddPathDelimiter(Utf16ToUtf8(Path));
  FThumbWidth = std::max(Width, 1);
  // No slide size: 4:3.
  const double aspect = FWidth > 0 && FHeight > 0 ? static_cast<double>(FWidth) / FHeight : 4.0 / 3.0;
  FThumbHeight = std::max(1, static_cast<int32_t>(std::lround(FThumbWidth / aspect)));
  UnLock();
  SetOutputDims(TRect(0, 0, FThumbWidth, FThumbHeight));
  ForceDirectories(FThumbnailPath);
  ResumeViewer();
  int32_t result = PP_STOPPED;
  auto lastReport = std::chrono::steady_clock::now();
  int64_t reports = FReports.load();
  for (;;) {
    const bool woken = FWake->WaitForSet(kAdvanceWaitMs);
    if (woken) FWake->ResetEvent();
    if (FThumbsDoneEvent->IsSet()) {
      result = PP_OK;
      break;
    }
    int code = 0;
    if (pid <= 0 || platform::WaitProcess(pid, 0, code)) {
      if (pid > 0) FViewerPid = 0;  // reaped
      break;
    }
    if (FErrorEvent->IsSet()) {
      result = PP_HOOK_ERROR;
      break;
    }
    if (FStopped) break;
    if (FReports.load() != reports) {
      reports = FReports.load();
      lastReport = std::chrono::steady_clock::now();
    } else if (std::chrono::steady_clock::now() - lastReport > kNoReportLimit) {
      break;
    }
    const bool advance = FAdvanceEvent->IsSet();
    if (advance || !woken) {
      FAdvanceEvent->ResetEvent();
      if (const ThxPPWindow window = SlideWindow()) {
        PPWindows()->SendMessageTimeout(window, WM_COMMAND, kPPActivateCommand, 0, 1000);
        PPWindows()->SendMessageTimeout(window, WM_COMMAND, kPPVNextCommand, 0, 1000);
      }
    }
  }
  StopViewer();
  RemoveTempDir();
  return result;
}

}  // namespace zv
