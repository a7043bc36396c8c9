// The output frame's display control: its making, the sizes it shares with
// the frame and the floating preview's place on fold-back and alternate
// outputs.
#include "HXctrl.Panel.VCL.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsRenderer.h"
#include "ZV.ShowControllerPainting.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "ZVform.LayeredWindow.VCL.h"
#include "ZVframe.LiveOutput.VCL.h"
#include "ZVframe.PreviewOutput.VCL.h"

namespace zv {

void TFrame_LiveOutput::Init(ThxPresentationDisplayType DisplayType, ThxShowController* MasterShowController) {
  // The display control is made on the first Init and reused by later ones, which pass it the
  // current settings again.
  if (!FPresentationWin) {
    FPresentationWin = new ThxPresentationWin(this);
    FPresentationWin->SetParent(Panel_Presentation);
    FPresentationWin->SetAlign(alClient);
  }
  FPresentationWin->SetDisplayMode(FDisplayMode);
  FPresentationWin->SetWantMessageLayer(FWantMessageLayer);
  FPresentationWin->SetWantNurseryLayer(FWantNurseryLayer);
  FPresentationWin->SetWantOptions(FWantOptions);
  FPresentationWin->SetOutputSize(FOutputSize);
  // The base version is named on purpose: the override would ask the new control for its own
  // target size, while this call has to supply the one the frame holds.
  FPresentationWin->SetTargetSize(TFrame_LiveOutputBase::GetTargetSizeRect());
  FPresentationWin->SetMarshMode(FMarshMode);
  FPresentationWin->Init(DisplayType, MasterShowController);
  // The overlay's handle is passed after the control's Init, and only when both a renderer and an
  // overlay window exist.
  if (ThxPresentationsRenderer* renderer = FPresentationWin->Renderer(); renderer && FLayeredForm)
    renderer->SetLayeredHandle(ThxContextHandle::Create(NativeWindowOf(FLayeredForm)));
}

bool TFrame_LiveOutput::IsPresentationWin(const ThxComponent* Component) const {
  // The first test keeps a null Component from matching while there is no display control.
  return FPresentationWin && Component == FPresentationWin;
}

TRect TFrame_LiveOutput::GetTargetSizeRect() {
  return FPresentationWin ? FPresentationWin->TargetSize() : TFrame_LiveOutputBase::GetTargetSizeRect();
}

// Runs Step between BeginUpdate and EndUpdate of the display control, so that the changes made
// inside form one update. EndUpdate also runs when Step throws, before the exception goes on,
// which keeps the pair balanced. Without a control, Step simply runs.
void TFrame_LiveOutput::WithinDisplayUpdate(const std::function<void()>& Step) {
  if (!FPresentationWin) {
    Step();
    return;
  }
  FPresentationWin->BeginUpdate();
  try {
    Step();
  } catch (...) {
    FPresentationWin->EndUpdate();
    throw;
  }
  FPresentationWin->EndUpdate();
}

void TFrame_LiveOutput::ApplyTargetSize(const TRect& Value) {
  WithinDisplayUpdate([&] {
    // The frame's own value changes first, then the control's, both inside the same update.
    TFrame_LiveOutputBase::ApplyTargetSize(Value);
    if (FPresentationWin) FPresentationWin->SetTargetSize(Value);
  });
}

void TFrame_LiveOutput::ApplyOutputSize(const TRect& Value) {
  WithinDisplayUpdate([&] {
    TFrame_LiveOutputBase::ApplyOutputSize(Value);
    if (FPresentationWin) FPresentationWin->SetOutputSize(Value);
  });
}

void TFrame_LiveOutput::SetFloatingPreviewVisible(bool Value) {
  if (Frame_PreviewOuput) Frame_PreviewOuput->SetVisible(Value);
}

void TFrame_LiveOutput::UpdateFloatingPosition() {
  TRect rect, margins;
  // Without a target the preview stays where it was.
  if (Frame_PreviewOuput && FloatingTarget(rect, margins)) Frame_PreviewOuput->SetFloatingPosition(rect, margins);
}

// Finds the rectangle of the current slide's target element for the floating preview. Rect and
// Margins are written only when the result is true; no controller, another display type, no slide
// or no target element gives false.
bool TFrame_LiveOutput::FloatingTarget(TRect& Rect, TRect& Margins) {
  ThxShowController* controller = FPresentationWin ? FPresentationWin->ShowController() : nullptr;
  if (!controller) return false;
  const ThxPresentationDisplayType type = FPresentationWin->Renderer()->DisplayType();
  if (type != dtFoldBack && type != dtAltOutput) return false;
  // The model stays locked until the return, so the slide and its element cannot change under the
  // lock while their numbers are copied out.
  ThxScopedModelLock<ThxShowController> lock(controller);
  ThxSlide* slide = controller->GetCurrentSlide();
  if (!slide) return false;
  ThxSlideElement* element = slide->FindElementByUID(type == dtFoldBack ? u"FOLDBACK_TARGET" : u"ALT_TARGET");
  if (!element) return false;
  Rect = element->ScreenDims().Round();
  // An alternate output keeps these zero margins; a fold-back output replaces them with the
  // element's rounded ones.
  Margins = TRect();
  if (type == dtFoldBack) {
    Margins = TRect(int32_t(Round(element->MarginLeftScaled())), int32_t(Round(element->MarginTopPush())),
                    int32_t(Round(element->MarginRightScaled())), int32_t(Round(element->MarginBottomPush())));
  }
  return true;
}

}  // namespace zv
