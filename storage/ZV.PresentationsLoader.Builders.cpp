// The small builders of slide elements shared by the presentation builders.
#include <memory>

#include "HX.GUID.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.ShowController.h"
#include "ZV.SlideElementText.h"

namespace zv {

ThxSlideElement* ThxPresentationsLoader::CreateTextElement(ThxSlide* Slide, const std::u16string& UID) {
  ThxScopedUpdate update(Slide);
  ThxSlideElement* element = Slide->CreateElement(etText, -1);
  element->SetUID(UID);
  element->SetElementStyleType(estText);
  element->SetPositionLow(0, 0, 1, 1);
  element->ForegroundPainter()->SetResource(new ThxTextResource(CreateUID()));
  return element;
}

}  // namespace zv
