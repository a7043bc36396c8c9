// A show controller for the renderer's tests and probe: paints a fixed test
// picture (four coloured quarters and a white bar across the middle),
// counts the renderer's calls, records the thread it was painted on, and
// asks its renderer for animation on request.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "ZV.PresentationsRenderer.h"
#include "ZV.ShowController.h"

namespace zv::test {

class ThxPatternController : public ThxShowController, public IhxShowControllerPainting {
 public:
  ThxPatternController() = default;

  void BeginPaint(ThxPresentationsRenderer& Renderer) override;
  void Prepare() override { ++Prepares; }
  void Render() override;
  void EndPaint() override { ++EndPaints; }
  bool MaskShowController() const override { return Mask; }
  void Reset() override { ++Resets; }
  void DeviceLost() override { ++DeviceLosts; }

  // Renderer-side animation requests of this controller.
  void StartAnimation(ThxPresentationsRenderer& Renderer) { Renderer.StartAnimation(); }
  void StopAnimation(ThxPresentationsRenderer& Renderer) { Renderer.StopAnimation(); }

  std::string PaintThreadName();

  std::atomic<int> BeginPaints{0}, Prepares{0}, Renders{0}, EndPaints{0}, Resets{0}, DeviceLosts{0};
  bool Mask = false;

 private:
  ThxPresentationsRenderer* FRenderer = nullptr;
  std::mutex FNameLock;
  std::string FThreadName;
};

}  // namespace zv::test
