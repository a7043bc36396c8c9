// ThxSlide on an output: the live PowerPoint and web elements, and the live
// data its elements attach when a render state of a controller takes it.
#include "ZV.Presentations.h"
#include "ZV.RendererView.h"

namespace zv {
namespace {

// The element named UID of a slide of a Type presentation shown by the live
// main output.
ThxSlideElement* LiveElement(ThxSlide& Slide, ThxPresentationType Type, std::u16string_view UID) {
  ThxPresentation* presentation = Slide.Presentation();
  ThxShowController* controller = Slide.ShowController();
  if (!presentation || !controller || presentation->PresentationType() != Type) return nullptr;
  if (controller->DisplayMode() != dmLive || controller->DisplayType() != dtMain) return nullptr;
  return Slide.FindElementByUID(UID);
}

}  // namespace

ThxSlideElement* ThxSlide::GetLivePowerPointElement() { return LiveElement(*this, ptPowerPoint, u"POWERPOINT"); }

ThxSlideElement* ThxSlide::GetLiveWebElement() { return LiveElement(*this, ptWeb, u"WEB"); }

void ThxSlide::InitResourceData() {
  if (GetPrepared()) return;
  ThxSlideElement* live = GetLivePowerPointElement();
  if (!live) live = GetLiveWebElement();
  if (live) {
    live->AttachResourceData();
    return;
  }
  ThxScopedUpdate update(this);
  for (int i = 0; i < ElementCount(); ++i) Elements(i)->AttachResourceData();
}

}  // namespace zv
