#include "ZV.PPTestPlayer.h"

#include <cstdio>
#include <utility>

namespace zv::test {
namespace {

std::string MessageName(uint32_t Msg) {
  switch (Msg) {
    case WM_ACTIVATE: return "WM_ACTIVATE";
    case WM_SETREDRAW: return "WM_SETREDRAW";
    case WM_COMMAND: return "WM_COMMAND";
    case PP_MSG_READY: return "1525";
    default: return std::to_string(Msg);
  }
}

}  // namespace

void ThxRecordingPPWindows::PostMessage(ThxPPWindow Window, uint32_t Msg, uint64_t WParam, int64_t LParam) {
  std::lock_guard lock(FLock);
  FCalls.push_back({"post", Window, Msg, WParam, LParam});
}

void ThxRecordingPPWindows::SendMessageTimeout(ThxPPWindow Window, uint32_t Msg, uint64_t WParam, int64_t LParam,
                                               uint32_t) {
  std::lock_guard lock(FLock);
  FCalls.push_back({"send", Window, Msg, WParam, LParam});
}

ThxPPWindow ThxRecordingPPWindows::GetParent(ThxPPWindow Window) {
  std::lock_guard lock(FLock);
  for (const auto& w : FWindows)
    if (w.Handle == Window) return w.Parent;
  return 0;
}

ThxPPWindow ThxRecordingPPWindows::SetParent(ThxPPWindow Window, ThxPPWindow NewParent) {
  std::lock_guard lock(FLock);
  FCalls.push_back({"parent", Window, 0, NewParent, 0});
  for (auto& w : FWindows)
    if (w.Handle == Window) return std::exchange(w.Parent, NewParent);
  return 0;
}

ThxPPWindow ThxRecordingPPWindows::FindChild(ThxPPWindow Parent, const std::u16string& ClassName,
                                             const std::u16string& Caption) {
  std::lock_guard lock(FLock);
  if (ClassName != u"paneClassDC" || Caption != u"Slide Show") return 0;
  for (const auto& w : FWindows)
    if (w.Parent == Parent && w.SlideShowChild) return w.Handle;
  return 0;
}

int64_t ThxRecordingPPWindows::WindowProcess(ThxPPWindow Window) {
  std::lock_guard lock(FLock);
  for (const auto& w : FWindows)
    if (w.Handle == Window) return w.Process;
  return 0;
}

void ThxRecordingPPWindows::AddWindow(ThxPPWindow Window, ThxPPWindow Parent, int64_t Process, bool SlideShowChild) {
  std::lock_guard lock(FLock);
  FWindows.push_back({Window, Parent, Process, SlideShowChild});
}

std::vector<PPWindowCall> ThxRecordingPPWindows::Calls() {
  std::lock_guard lock(FLock);
  return FCalls;
}

std::vector<std::string> ThxRecordingPPWindows::CallLines() {
  std::vector<std::string> lines;
  for (const auto& c : Calls()) {
    char text[160];
    if (c.Call == "parent")
      std::snprintf(text, sizeof text, "parent 0x%llx 0x%llx", static_cast<unsigned long long>(c.Window),
                    static_cast<unsigned long long>(c.WParam));
    else
      std::snprintf(text, sizeof text, "%s 0x%llx %s 0x%llx %lld", c.Call.c_str(),
                    static_cast<unsigned long long>(c.Window), MessageName(c.Msg).c_str(),
                    static_cast<unsigned long long>(c.WParam), static_cast<long long>(c.LParam));
    lines.emplace_back(text);
  }
  return lines;
}

void ThxRecordingPPWindows::ClearCalls() {
  std::lock_guard lock(FLock);
  FCalls.clear();
}

ThxRecordingPPPlayer::ThxRecordingPPPlayer(int64_t ProcessID, std::vector<int64_t> SlideIDs, int32_t LoadVersion)
    : ThxPPPlayer(64), FProcessID(ProcessID), FIDs(std::move(SlideIDs)), FLoadVersion(LoadVersion) {}

// The controller calls back into the overrides: it must be gone before
// they are.
ThxRecordingPPPlayer::~ThxRecordingPPPlayer() { CloseController(); }

void ThxRecordingPPPlayer::Record(const std::string& Name) {
  auto controller = Controller();
  std::lock_guard lock(FRecordLock);
  FCommands.push_back(Name + "@" + std::to_string(FLoads.load()));
}

std::vector<std::string> ThxRecordingPPPlayer::Commands() {
  std::lock_guard lock(FRecordLock);
  return FCommands;
}

void ThxRecordingPPPlayer::ControllerLoad() {
  ++FLoads;
  SetVersion(FLoadVersion);
  if (FLoadVersion < 9) return;
  SetSlideIDs(FIDs);
  SetPlayerState(psOpening);
  StartPipe(FProcessID);
}

void ThxRecordingPPPlayer::_ppStartShow() {
  Record("_ppStartShow");
  ThxPPPlayer::_ppStartShow();
  StartShowRan->SetEvent();
}
void ThxRecordingPPPlayer::_ppAttach() {
  Record("_ppAttach");
  ThxPPPlayer::_ppAttach();
}
void ThxRecordingPPPlayer::_ppNavigate() { Record("_ppNavigate"); }
void ThxRecordingPPPlayer::_ppNext() { Record("_ppNext"); }
void ThxRecordingPPPlayer::_ppPrev() { Record("_ppPrev"); }
void ThxRecordingPPPlayer::_ppCloseShow() {
  Record("_ppCloseShow");
  ThxPPPlayer::_ppCloseShow();
}

}  // namespace zv::test
