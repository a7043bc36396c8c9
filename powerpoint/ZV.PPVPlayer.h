// The PowerPoint Viewer player: a show, or slide pictures, through the
// PowerPoint Viewer 2010 (version 14) rather than PowerPoint. The Viewer
// has no automation: the player reads the slide list and size from the
// file itself, starts the Viewer held with [viewer, "/s", "/f", "/nN",
// file] (its process id names the hook's pipe, which is served before the
// Viewer runs), and drives it with window messages.
//
// Picture export shows a copy without animations and transitions (made in
// a temporary folder of its own, removed on every exit) and saves the show
// window's picture at each slide report: the report of a slide saves the
// picture of the slide before it, the first report saves nothing. The
// export loop sends one advance per saved picture, or after a 1 s wait
// without one, so commands never outrun the pictures; 30 s without a slide
// report, the Viewer's end or a stop ends it with 1, an error report with
// 106, the last picture with 0. A file without a slide size is taken as
// 4:3. The Viewer is a Windows program: on Linux the detection finds one
// only where the key store names it (the tests' fake Viewer).
#pragma once

#include <sys/types.h>

#include <atomic>
#include <functional>
#include <string>

#include "ZV.PPPlayer.h"

namespace zv {

// Window commands of the Viewer's show window (WM_COMMAND, lParam 0).
inline constexpr uint64_t kPPVNextCommand = 0x00010189;
inline constexpr uint64_t kPPVPrevCommand = 0x0001018A;
inline constexpr int32_t PP_STOPPED = 1;
inline constexpr int32_t PP_HOOK_ERROR = 106;

class ThxPPVPlayer : public ThxPPPlayer {
 public:
  using TProgress = std::function<void(int32_t Position, int32_t Count)>;
  explicit ThxPPVPlayer(int32_t AOSBitCount);
  ~ThxPPVPlayer() override;

  ThxPPAttachType GetAttachType() override { return FPlayerType == ptThumbs ? atHide : atParent; }
  void SetOnProgressEvent(TProgress Value) { FOnProgressEvent = std::move(Value); }
  // Set from another thread, it ends an export with 1.
  void Stop();
  pid_t ViewerProcess() const { return FViewerPid.load(); }

  int32_t SlideChanged(int32_t SlideNo, ThxPipeMessage& Reply) override;
  int32_t HookKey(ThxPPWindow Window, int32_t Key) override;
  int32_t HookThumbnailInfo(ThxPipeMessage& Reply) override { return 0; }
  int32_t HookPlayerReady(ThxPipeMessage& Reply) override;
  int32_t HookError(ThxPPWindow Window, const ThxPipeMessage& Request) override;

 protected:
  int32_t ExtractThumbnailsLow(int32_t Width, const std::u16string& Path) override;
  void ControllerLoad() override;
  void ControllerUnload() override;
  void _ppStartShow() override;
  void _ppNavigate() override;
  void _ppNext() override;
  void _ppPrev() override;
  void _ppCloseShow() override;

 private:
  bool StartViewer(const std::string& FileName, int32_t StartSlide);
  void ResumeViewer();
  void StopViewer();
  void SavePicture(int32_t SlideNo);
  ThxPPWindow FindPane();
  void RemoveTempDir();

  std::atomic<pid_t> FViewerPid{0};
  IhxEventObjPtr FPlayerReadyEvent = ThxEventObj::Create(false);
  IhxEventObjPtr FThumbsDoneEvent = ThxEventObj::Create(false);
  IhxEventObjPtr FAdvanceEvent = ThxEventObj::Create(false);
  IhxEventObjPtr FWake = ThxEventObj::Create(false);  // any of the export's events
  std::atomic<bool> FStopped{false};
  std::atomic<int64_t> FReports{0};
  TProgress FOnProgressEvent;
  int32_t FLastSlideNo = 0;
  ThxPPWindow FppvChildWindow = 0;
  std::string FThumbnailPath;
  int32_t FThumbWidth = 0;
  int32_t FThumbHeight = 0;
  std::string FNewTempDir;
};

}  // namespace zv
