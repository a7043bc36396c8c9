#include "ZV.ShowController.h"

#include "ZV.Presentations.h"
#include "ZV.RendererView.h"

namespace zv {

ThxPresentation* ThxShowController::GetCurrentPresentation() {
  ThxSlide* slide = GetCurrentSlide();
  return slide ? slide->Presentation() : nullptr;
}

std::shared_ptr<IhxContext> ThxShowController::Context() const {
  const IhxRendererView* renderer = Renderer();
  return renderer ? renderer->Context() : nullptr;
}

}  // namespace zv
