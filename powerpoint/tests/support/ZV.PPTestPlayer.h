// Test doubles of the PowerPoint link: a window table that records every
// call made to it, and a player that records the show commands it runs.
// The recording player "loads" without PowerPoint: its controller load
// reports the version given, fills the slide list and serves the pipe of
// the process id given (by default this process's own, as a hook peer
// inside PowerPoint would see it).
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "ZV.PPPlayer.h"
#include "ZV.PPWindows.h"

namespace zv::test {

struct PPWindowCall {
  std::string Call;  // "post", "send", "parent"
  ThxPPWindow Window = 0;
  uint32_t Msg = 0;
  uint64_t WParam = 0;
  int64_t LParam = 0;
};

class ThxRecordingPPWindows : public IhxPPWindows {
 public:
  void PostMessage(ThxPPWindow Window, uint32_t Msg, uint64_t WParam, int64_t LParam) override;
  void SendMessageTimeout(ThxPPWindow Window, uint32_t Msg, uint64_t WParam, int64_t LParam,
                          uint32_t TimeOutMs) override;
  bool IsWindowVisible(ThxPPWindow Window) override { return true; }
  ThxPPWindow GetParent(ThxPPWindow Window) override;
  ThxPPWindow SetParent(ThxPPWindow Window, ThxPPWindow NewParent) override;
  ThxPPWindow FindChild(ThxPPWindow Parent, const std::u16string& ClassName, const std::u16string& Caption) override;
  int64_t WindowProcess(ThxPPWindow Window) override;
  bool Snapshot(ThxPPWindow Window, const TRect& Rect, ThxBitmap& Bitmap) override { return false; }

  // The table's windows: parent, "Slide Show" child and owning process.
  void AddWindow(ThxPPWindow Window, ThxPPWindow Parent, int64_t Process, bool SlideShowChild = false);
  std::vector<PPWindowCall> Calls();
  // The calls as text lines ("post 0x1234 WM_ACTIVATE 1 0").
  std::vector<std::string> CallLines();
  void ClearCalls();

 private:
  struct Window {
    ThxPPWindow Handle, Parent;
    int64_t Process;
    bool SlideShowChild;
  };
  std::mutex FLock;
  std::vector<Window> FWindows;
  std::vector<PPWindowCall> FCalls;
};

class ThxRecordingPPPlayer : public ThxPPPlayer {
 public:
  explicit ThxRecordingPPPlayer(int64_t ProcessID, std::vector<int64_t> SlideIDs = {256, 257, 258},
                                int32_t LoadVersion = 16);
  ~ThxRecordingPPPlayer() override;

  std::vector<std::string> Commands();  // "_ppStartShow@<controller no>" ...
  int32_t ControllerLoads() const { return FLoads.load(); }
  void SetWaitingForScreen() {
    Lock();
    FWaitingForScreen = true;
    UnLock();
  }
  // Set each time a show start ran.
  IhxEventObjPtr StartShowRan = ThxEventObj::Create(false);
  // For tests that post their own commands.
  using ThxPPPlayer::PostControllerMsg;
  void SetSlides(std::vector<int64_t> IDs) { SetSlideIDs(std::move(IDs)); }

 protected:
  int32_t ExtractThumbnailsLow(int32_t Width, const std::u16string& Path) override { return 0; }
  void ControllerLoad() override;
  void _ppStartShow() override;
  void _ppAttach() override;
  void _ppNavigate() override;
  void _ppNext() override;
  void _ppPrev() override;
  void _ppCloseShow() override;

 private:
  void Record(const std::string& Name);

  const int64_t FProcessID;
  const std::vector<int64_t> FIDs;
  const int32_t FLoadVersion;
  std::atomic<int32_t> FLoads{0};
  std::mutex FRecordLock;
  std::vector<std::string> FCommands;
};

}  // namespace zv::test
