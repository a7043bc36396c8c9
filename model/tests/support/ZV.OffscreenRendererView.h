// An off-screen renderer for the tests and the model probe: a software
// render context without a window, the output and target rectangles, the
// controllers it paints, and counts of the repaint requests. It paints
// nothing by itself; RunFrame runs one frame (begin, clear, end) when the
// test asks. Register its factory to let controllers make one.
//
// Like the real renderer it has a re-entrant render lock, which its frames
// take, and it tells its controllers of device losses and changes of its
// context with that lock held (inside the context's reset, which holds the
// context's own lock). OnDeviceNotice, when set, runs first, under the
// same locks.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ZV.RendererView.h"

namespace zv {

class ThxContextSoft;

class ThxOffscreenRendererView : public IhxRendererView {
 public:
  explicit ThxOffscreenRendererView(const ThxRendererRequest& Request);
  ~ThxOffscreenRendererView() override;

  std::shared_ptr<IhxContext> Context() const override;
  int32_t Lock() override;
  int32_t UnLock() override;
  int32_t LockDepth() const { return FLockDepth.load(); }
  std::function<void(bool Lost)> OnDeviceNotice;
  TRect OutputSize() const override { return FOutputSize; }
  void SetOutputSize(const TRect& Value) override;
  TRect TargetSize() const override { return FTargetSize; }
  void SetTargetSize(const TRect& Value) override;
  void AddShowController(ThxShowController* Controller) override;
  void RemoveShowController(ThxShowController* Controller) override;
  void Invalidate() override { ++FInvalidates; }
  void Paint() override { RunFrame(); }
  // The animation pause a controller asks for around a state change; a
  // refused pause (AllowPause false) must not be resumed.
  bool PauseAnimation() override {
    AnimationLog.push_back(AllowPause ? "pause" : "pause refused");
    return AllowPause;
  }
  void ResumeAnimation() override {
    AnimationLog.push_back("resume");
  }
  bool AllowPause = true;
  std::vector<std::string> AnimationLog;

  // Begins a scene, clears it and ends it; false when the scene could not begin.
  bool RunFrame();
  int Frames() const { return FFrames; }
  int Invalidates() const { return FInvalidates; }
  // The output the controller last asked the renderer to switch to.
  ThxRenderViewPort NewViewPort() const override { return FNewViewPort; }
  void SetNewViewPort(ThxRenderViewPort Value) override { FNewViewPort = Value; }
  const std::vector<ThxShowController*>& Controllers() const { return FControllers; }
  const ThxRendererRequest& Request() const { return FRequest; }

  static ThxRendererFactory Factory();

 private:
  ThxRendererRequest FRequest;
  std::shared_ptr<ThxContextSoft> FContext;

  TRect FOutputSize, FTargetSize;
  std::vector<ThxShowController*> FControllers;
  std::recursive_mutex FLock;
  std::atomic<int32_t> FLockDepth{0};
  void TellControllers(bool Lost);
  std::atomic<int> FFrames{0}, FInvalidates{0};
  ThxRenderViewPort FNewViewPort = rvpDirectX;
};

}  // namespace zv
