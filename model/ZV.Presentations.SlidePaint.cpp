// ThxSlide: painting a slide into the current render target of its
// controller's renderer (static layers first, elements filtered by output
// kind, the live PowerPoint or web element kept in step) and the editor's
// frames.
#include <cmath>
#include <optional>

#include "HX.Context.h"
#include "ZV.Presentations.h"
#include "ZV.RendererView.h"

namespace zv {
namespace {

// Tries the painters in order and returns the first resource data that implements the live view
// interface. Null painters are skipped, and a null element gives null, so callers may pass a
// lookup that found nothing.
IhxLiveViewData* LiveViewDataOf(ThxSlideElement* Element) {
  if (!Element) return nullptr;
  for (ThxElementPainter* painter : Element->Painters())
    if (painter)
      if (auto* data = dynamic_cast<IhxLiveViewData*>(painter->ResourceData())) return data;
  return nullptr;
}

// Paint asks this twice: to pick the pass, and to decide what Mode and ClearScreen let through.
bool IsBackgroundOrStatic(const ThxSlideElement& Element) {
  return Element.UID() == u"BACKGROUND" || Element.StaticElement();
}

bool IsFoldBackElement(const ThxSlideElement& Element) {
  return Element.ElementType() == etFoldBackTarget || Element.ElementStyleType() == estFoldBack;
}

// Elements an output of this kind does not show.
bool FilteredByOutput(const ThxSlide& Slide, const ThxSlideElement& Element, const ThxShowController& Controller) {
  const IhxRendererView* renderer = Controller.Renderer();
  if (!renderer) return false;
  const ThxRenderViewPort viewPort = renderer->ViewPort();
  switch (Controller.DisplayType()) {
    // Fold-back elements drop out of the preview alone; other view ports of this output keep them.
    case dtAltOutput:
      return viewPort == rvpPreview && IsFoldBackElement(Element);
    case dtFoldBack: {
      if (viewPort == rvpPreview) return IsFoldBackElement(Element);
      if (viewPort != rvpDirectX) return false;
      // True only while the renderer is frozen on a slide other than this one. With slide A
      // frozen, painting B hides B's fold-back target and shows its fold-back styled elements;
      // painting A does the reverse. The element type is tested first, so it decides for an
      // element that matches both.
      const bool frozenElsewhere = renderer->FoldBackFrozen() && renderer->FoldBackFrozenSlide() != &Slide;
      if (Element.ElementType() == etFoldBackTarget) return frozenElsewhere;
      if (Element.ElementStyleType() == estFoldBack) return !frozenElsewhere;
      return false;
    }
    default:
      return false;
  }
}

// The post view port of a non-editor paint: the output rectangle, moved
// into the buffer being painted and cut to it.
void ApplyPostViewPort(const ThxSlide& Slide, IhxContext& Context) {
  const IhxContextDims* dims = Context.GetDims();
  if (!dims) return;
  ThxVectorRectF r = Slide.OutputRect();
  const ThxVectorRectF buffer = dims->GetBufferSize();
  // An output that, once rounded, equals the buffer needs no post view port, so the context keeps
  // the one it has.
  if (ThxVectorRectF(r.Round()) == buffer) return;
  // Output coordinates become buffer coordinates: with an output left of 1920 and a buffer left of
  // 1900, the left edge becomes 20.
  r.Offset(-buffer.Left, -buffer.Top);
  // Only the near edges are raised to 0. Right and bottom are read from the unclamped rectangle,
  // so a span from -100 to 800 becomes 0 to 800 and is not shifted.
  const float left = std::max(r.Left, 0.0f), top = std::max(r.Top, 0.0f);
  r = ThxVectorRectF::Create(left, top, r.Right(), r.Bottom());
  Context.SetViewPortPost(r);
}

// The restore of the saved post view port, also when a paint fails.
class ThxPostViewPortGuard {
 public:
  explicit ThxPostViewPortGuard(IhxContext* Context) : FContext(Context) {
    if (FContext) FSaved = FContext->GetViewPortPost();
  }
  ~ThxPostViewPortGuard() {
    if (FContext) FContext->SetViewPortPost(FSaved);
  }
  // A copy would restore the saved view port a second time.
  ThxPostViewPortGuard(const ThxPostViewPortGuard&) = delete;
  ThxPostViewPortGuard& operator=(const ThxPostViewPortGuard&) = delete;

 private:
  IhxContext* FContext;
  ThxVectorRectF FSaved;
};

}  // namespace

IhxLiveViewData* ThxSlide::GetLivePowerPointResourceData() { return LiveViewDataOf(GetLivePowerPointElement()); }

IhxLiveViewData* ThxSlide::GetLiveWebResourceData() { return LiveViewDataOf(GetLiveWebElement()); }

bool ThxSlide::LivePowerPointShownAsPictures() {
  // The cast of a null pointer gives null, so a slide without live PowerPoint data answers false.
  auto* show = dynamic_cast<IhxLivePowerPointShow*>(GetLivePowerPointResourceData());
  return show && show->ShownAsPictures();
}

void ThxSlide::Paint(bool ClearScreen, int Mode) {
  if (FLockPaintCount > 0) return;
  ThxShowController* controller = ShowController();
  if (!controller) return;
  ThxSlideElement* live = nullptr;
  bool transitioning = false;
  bool livePowerPoint = false;
  if (IhxLiveViewData* data = GetLivePowerPointResourceData()) {
    live = GetLivePowerPointElement();
    transitioning = data->Transitioning();
    livePowerPoint = true;
  } else if (IhxLiveViewData* webData = GetLiveWebResourceData()) {
    live = GetLiveWebElement();
    transitioning = webData->Transitioning();
  }
  const bool editing = controller->DisplayMode() == dmEdit;
  // Declared before the guard, so the context outlives the guard, which holds only a raw pointer
  // to it.
  const std::shared_ptr<IhxContext> context = Context();
  // Stays empty in the editor or without a context; the view port is then neither changed nor
  // restored.
  std::optional<ThxPostViewPortGuard> guard;
  if (!editing && context) {
    guard.emplace(context.get());
    ApplyPostViewPort(*this, *context);
  }
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < ElementCount(); ++i) {
      ThxSlideElement* element = Elements(i);
      // The live element goes through the pass it belongs to like any
      // other, so that a transition paints it once, not twice.
      if (pass == 0 && element == live && element->Prepared() && !transitioning && livePowerPoint)
        GetLivePowerPointResourceData()->SetCurrentSlide(SlideNo());
      // The filters come after the live show has been told its slide number, so a filtered or
      // hidden live element still keeps the show in step.
      if (FilteredByOutput(*this, *element, *controller)) continue;
      if (element->ElementType() == etAudio || element->ElementType() == etComment || element->Hidden()) continue;
      if (element->UID() == u"COPYRIGHT" && !FFirstSlide &&
          element->GetStylePropertyValue(u"Song_Copyright_Attributes", u"First_Slide_Only").ToBoolean())
        continue;
      // Fold-back elements share the first pass with the static layers and so lie beneath the
      // ordinary elements.
      const bool isStatic = IsBackgroundOrStatic(*element) || IsFoldBackElement(*element);
      if (isStatic != (pass == 0)) continue;
      const bool backgroundLayer = IsBackgroundOrStatic(*element);
      // Fold-back elements count as ordinary here, despite their pass. Without ClearScreen, Mode 1
      // paints only the background layer, Mode 2 only the rest, and other modes both. With
      // ClearScreen only the background layer is left, and in Mode 2 nothing.
      if (((!ClearScreen && Mode != 1) || backgroundLayer) && (Mode != 2 || !backgroundLayer)) element->Paint();
    }
  }
  // The passes above skip audio and comment elements; the editor paints them last, over the
  // others.
  if (editing)
    for (int i = 0; i < ElementCount(); ++i) {
      ThxSlideElement* element = Elements(i);
      if (element->ElementType() == etAudio || element->ElementType() == etComment) element->Paint();
    }
}

void ThxSlide::PaintEditFrames() {
  ThxShowController* controller = ShowController();
  ThxPresentation* presentation = Presentation();
  if (!controller || controller->DisplayMode() == dmThumbs) return;
  for (int i = 0; i < ElementCount(); ++i) {
    ThxSlideElement* element = Elements(i);
    if (element->Hidden() || element->UID() == u"BACKGROUND") continue;
    // An unselected element that is showing gets a frame only while a theme is edited.
    if (!(element->Selected() || !element->IsShowing() || (presentation && presentation->IsThemeEdit()))) continue;
    if (element->UID() == u"AUDIO" && !element->HasResource()) continue;
    element->PaintEditFrame();
  }
}

}  // namespace zv
