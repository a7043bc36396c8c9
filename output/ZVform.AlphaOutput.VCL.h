// The key (alpha) window of an output: a frameless top-level on its own
// monitor, or on the right half of the output's monitor, into which the
// output's renderer paints the key signal of every frame. Its content is a
// bare output panel whose Panel_Presentation is the native window the
// renderer presents to.
//
// While transparency is on (the output shows rendered slides) the
// presenting panel is in front; otherwise the black GDI panel covers it, so
// the key shows nothing for slide shows, web pages and the live preview.
// The window has no task-bar or pager entry. Main thread only.
#pragma once

#include "HXform.Base.VCL.h"

namespace zv {

class TFrame_LiveOutputBase;
class ThxPresentationsRenderer;

class TForm_AlphaOutput : public ThxForm {
 public:
  explicit TForm_AlphaOutput(ThxComponent* AOwner);
  ~TForm_AlphaOutput() override;

  TFrame_LiveOutputBase* Frame_LiveOutputBase;

  ThxPresentationsRenderer* Renderer() const { return FRenderer; }
  void SetRenderer(ThxPresentationsRenderer* Value) { FRenderer = Value; }
  bool TransparencyEnabled() const { return FTransparencyEnabled; }
  void SetTransparencyEnabled(bool Value);
  // The X window id the renderer presents the key into.
  uintptr_t PresentationWindow() const { return FPresentationWindow; }

  void Frame_LiveOutputBasePanel_OutputResize(ThxControl* Sender);

 private:
  ThxPresentationsRenderer* FRenderer = nullptr;
  bool FTransparencyEnabled = false;
  uintptr_t FPresentationWindow = 0;
};

}  // namespace zv
