// A show controller for the tests and the model probe: a real re-entrant
// model lock that knows its owning thread, the controller's eight render
// states, and an ordered log of every notice the model sends it.
// It paints nothing and starts no threads of its own (the controller's
// prepare thread runs when a test wakes it); its renderer is whatever view
// the test gives it. A child (AddChild on a master) takes the master's lock.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ZV.Presentations.h"

namespace zv {

// "current", "active", "paused", "delayed", "prepare", "paint",
// "last-active", "bookmark".
const char* RenderStateName(ThxRenderStateKind Kind);
// False for a name that is none of the above.
bool RenderStateFromName(const std::string& Name, ThxRenderStateKind& Kind);

class ThxRecordingShowController : public ThxShowController {
 public:
  explicit ThxRecordingShowController(ThxPresentationDisplayMode Mode = dmEdit,
                                      ThxPresentationDisplayType Type = dtMain);
  // Waits for a running prepare pass, then clears the render states and
  // frees the presentations.
  ~ThxRecordingShowController() override;

  void LockOwn() override;
  void UnLockOwn() override;
  bool TryLockOwn() override;
  // The calling thread holds the model lock.
  bool LockedByThisThread() const;

  IhxRendererView* Renderer() const override { return FRenderer; }
  void SetRenderer(IhxRendererView* Value) { FRenderer = Value; }
  ThxPresentationDisplayMode DisplayMode() const override { return FDisplayMode; }
  ThxPresentationDisplayType DisplayType() const override { return FDisplayType; }

  // Logs "clear <state>" for a state that showed a slide.
  void ClearRenderState(ThxRenderStateKind Kind) override;
  ThxPresentation* BookmarkOptionsPresentation() override { return FBookmarkOptions; }
  void SetBookmarkOptionsPresentation(ThxPresentation* Value) { FBookmarkOptions = Value; }
  void ClearBookmarkOptionsPresentation() override;
  void AbortThreads() override;

  void ShowChanged() override;
  void SelectionChanged() override;
  void SlideChanged() override;
  void SlideMinMaxChanged(bool WantInline) override;
  void Invalidate() override;
  void PlayBackTypeChange() override;
  // "post 36906", "SlideReady <uid>", "ResourceDataChanged <flags>",
  // "GoLiveLow", "PrepareLow" (with " (locked)" when the calling thread
  // holds the model lock), "GraphComplete".
  void PostDelayedChanges() override;
  void SlideReady(ThxSlide* Slide) override;
  void ResourceDataChanged(ThxShowResourceData* Data, uint8_t Flags) override;
  void GoLiveLow(ThxGoLiveState GoLiveState, ThxSlide* Slide, bool StorePrevious, bool BasicChange,
                 bool WantPrepare) override;
  void PrepareLow(bool BasicChange, bool InThread) override;
  bool GraphComplete() override;
  // Runs inside PrepareLow, after it is logged.
  std::function<void(ThxRecordingShowController&)> OnPrepareLow;

  // The notices since the last call, oldest first ("ShowChanged", "clear
  // paint", ...); a render state cleared without the model lock held is
  // logged as "clear paint (unlocked)".
  std::vector<std::string> TakeNotices();
  // How often a notice was logged since the last TakeNotices.
  int Count(const std::string& Notice);

 protected:
  void DoUpdate(uint32_t) override {}

 private:
  void Log(std::string Notice);

  // The thread holding this controller's own lock.
  std::atomic<std::thread::id> FLockOwner{};
  std::mutex FLogLock;
  std::vector<std::string> FNotices;
  ThxPresentation* FBookmarkOptions = nullptr;
  IhxRendererView* FRenderer = nullptr;
  ThxPresentationDisplayMode FDisplayMode;
  ThxPresentationDisplayType FDisplayType;
};

}  // namespace zv
