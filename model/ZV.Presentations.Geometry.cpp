// ThxPresentation: where the unit square of element space lies on the
// output. The sizes (the controller's, or the presentation's own without
// one), the letterbox of a presentation whose aspect differs from its
// output's, the re-fit that keeps constrained elements at their own aspect
// when the presentation's aspect changes, and the transforms between
// element space and the render context's spaces through that letterbox.
#include "HX.Context.h"
#include "HX.DPIHelper.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "ZV.Presentations.h"

namespace zv {
namespace {

using ThxPresentationLock = ThxScopedModelLock<ThxPresentation>;

// Ratios are compared and stored at 4 decimals, halves away from zero.
double Round4(double Value) { return SimpleRoundToSafe(-4, Value); }

// A zero divisor gives 0, which callers read as "no aspect". For example, 1920 by 1080 gives
// 1.7778.
double Ratio(double A, double B) { return B == 0 ? 0 : Round4(A / B); }

// Null when there is no controller, renderer or context. The transforms below test for it and
// answer an empty point or rectangle, so they can be called before rendering has started.
IhxContextDims* DimsOf(const ThxShowController* Controller) {
  if (!Controller || !Controller->Renderer()) return nullptr;
  const std::shared_ptr<IhxContext> context = Controller->Context();
  return context ? context->GetDims() : nullptr;
}

// Position is ignored: a rectangle that only moved counts as the same.
bool SameExtent(const TRect& A, const TRect& B) { return A.Width() == B.Width() && A.Height() == B.Height(); }

// An element rectangle relative to the letterboxed content, in plain
// element space of the whole output.
ThxVectorRectF IntoContent(const ThxVectorRectF& R, const ThxContextAspectDims& D) {
  // With a content aspect of 1.3333 on a 1920 by 1080 output, xFactor is 1.3334 and xOffset 0.125.
  // The full element square then becomes Left 0.125 and Width about 0.75, the centred content
  // area.
  return ThxVectorRectF::Create(TPointF(float(R.Left / D.xFactor + D.xOffset), float(R.Top / D.yFactor + D.yOffset)),
                                float(R.Width / D.xFactor), float(R.Height / D.yFactor));
}

// Scales by the letterbox factors alone, without the offsets; ByFactors undoes it.
TPointF TimesFactors(const TPointF& P, const ThxContextAspectDims& D) {
  return {float(P.X * D.xFactor), float(P.Y * D.yFactor)};
}

TPointF ByFactors(const TPointF& P, const ThxContextAspectDims& D) {
  return {float(P.X / D.xFactor), float(P.Y / D.yFactor)};
}

}  // namespace

// ---- Sizes ---------------------------------------------------------------

TRect ThxPresentation::OutputSize() const {
  // A controller's size takes precedence over the presentation's own field, and the other size
  // getters follow the same rule.
  const ThxShowController* controller = ShowController();
  return controller ? controller->OutputSize() : FOutputSize;
}

void ThxPresentation::SetOutputSize(const TRect& Value) {
  // The comparison is with the presentation's own field, not with OutputSize, which may be
  // answering for the controller.
  if (Value == FOutputSize) return;
  FOutputSize = Value;
  OutputSizeChanged();
}

TRect ThxPresentation::TargetSize() const {
  const ThxShowController* controller = ShowController();
  return controller ? controller->TargetSize() : FTargetSize;
}

void ThxPresentation::SetTargetSize(const TRect& Value) {
  if (Value == FTargetSize) return;
  FTargetSize = Value;
  OutputSizeChanged();
}

TRect ThxPresentation::ActualTargetSize() const {
  ThxShowController* controller = ShowController();
  return controller ? controller->ActualTargetSize() : FActualTargetSize;
}

int ThxPresentation::OutputWidth() const {
  const ThxShowController* controller = ShowController();
  return controller ? controller->OutputWidth() : FOutputWidth;
}

int ThxPresentation::OutputHeight() const {
  const ThxShowController* controller = ShowController();
  return controller ? controller->OutputHeight() : FOutputHeight;
}

double ThxPresentation::OutputAspect() const {
  const ThxShowController* controller = ShowController();
  return controller ? controller->OutputAspect() : FOutputAspect;
}

int ThxPresentation::TargetArea() const {
  const TRect target = TargetSize();
  // The mean of width and height, not a product: 1920 by 1080 gives 1500.
  return (target.Width() + target.Height()) / 2;
}

// Refreshes the values that the getters answer when there is no controller. The sizes are read
// through OutputSize and TargetSize, so with a controller the fields take on its numbers.
void ThxPresentation::OutputSizeChanged() {
  const TRect output = OutputSize();
  FOutputWidth = output.Width();
  FOutputHeight = output.Height();
  FOutputAspect = Ratio(FOutputWidth, FOutputHeight);
  const TRect target = TargetSize();
  ThxRect fitted;
  FitSizeAspect(fitted, target.Width(), target.Height(), FOutputWidth, FOutputHeight, false, 2);
  FActualTargetSize = TRect(fitted.Left, fitted.Top, fitted.Right, fitted.Bottom);
  if (!IsTheme())
    if (const std::shared_ptr<IhxDPIHelper> helper = DPIHelper()) helper->SetOutputSize(target);
  // Only a free-standing presentation recomputes its letterbox from here; with a controller this
  // method leaves it alone.
  if (!ShowController()) CalculateAspectDims();
}

// The undo action is filled before the field changes, because its "before" text is read from that
// field. The sequence is closed on the failure path too, and an exception there leaves the old
// aspect in place.
void ThxPresentation::SetAspectRatioStr(const std::u16string& Value) {
  ThxPresentationLock lock(this);
  if (Value == FAspectRatioStr) return;
  const std::u16string caption = u"Set Presentation Aspect Ratio";
  BeginUndoSequence(true, u"p-setstringproperty", caption);
  try {
    std::shared_ptr<IhxUndoActionPropSet> action;
    if (CreateUndoAction(u"p-setstringproperty", caption, action)) {
      action->PropSet().SetPropertyValue(u"p-setstring-field", dtStr, ThxVariant::Text(u"p-setstring-aspect"));
      action->PropSet().SetPropertyValue(u"p-setstring-before", dtStr, ThxVariant::Text(FAspectRatioStr));
      action->PropSet().SetPropertyValue(u"p-setstring-after", dtStr, ThxVariant::Text(Value));
    }
  } catch (...) {
    EndUndoSequence();
    throw;
  }
  EndUndoSequence();
  FAspectRatioStr = Value;
  // The text alone changes nothing on the output; this call turns it into the numeric aspect and a
  // new letterbox.
  CalculateAspectDims();
}

// ---- The letterbox -------------------------------------------------------

void ThxPresentation::ComputeAspectDims(ThxContextAspectDims& Dims, bool UseOutputAspect, double Aspect) const {
  // Starts from the defaults, so an output without width or height leaves no values of an earlier
  // size behind.
  Dims = ThxContextAspectDims();
  const int w = OutputWidth(), h = OutputHeight();
  if (w == 0 || h == 0) return;
  const double outAspect = Ratio(w, h);
  double aspect = Round4(Aspect);
  // Without an aspect of its own, or when told to, the content takes the output's aspect and the
  // factors come out as 1.
  if (aspect == 0 || UseOutputAspect) aspect = outAspect;
  double contentWidth = w, contentHeight = h;
  // The output is wider than the content, so bars stand left and right. For 1920 by 1080 and
  // aspect 1.3333 the content is 1440 wide, xFactor is 1.3334 and xOffset is 240 / 1920 = 0.125.
  if (outAspect > aspect) {
    contentWidth = double(Round(h * aspect));
    Dims.xFactor = Round4(outAspect / aspect);
  } else {
    // The output is narrower, so bars stand above and below. For 1440 by 1080 and aspect 1.7778
    // the content is 810 high, yFactor is 1.3334 and yOffset is 135 / 1080 = 0.125.
    contentHeight = double(Round(w / aspect));
    Dims.yFactor = Round4(aspect / outAspect);
  }
  Dims.xOffset = ((w - contentWidth) / 2) / w;
  Dims.yOffset = ((h - contentHeight) / 2) / h;
  // A target without width or height has no aspect to compare: its
  // factors stay neutral rather than dividing by zero.
  const TRect target = TargetSize();
  if (target.Width() == 0 || target.Height() == 0) return;
  // The target gets factors only, by the same comparison as the output; no offsets are kept for
  // it.
  const double targetAspect = Ratio(target.Width(), target.Height());
  if (targetAspect > aspect)
    Dims.xFactorTar = Round4(targetAspect / aspect);
  else
    Dims.yFactorTar = Round4(aspect / targetAspect);
}

void ThxPresentation::CalculateAspectDims() {
  // A call that arrives while a calculation is running returns at once, so the controller or
  // element calls made below cannot start a second one inside the first.
  if (FInCalculateAspectDims) return;
  ThxPresentationLock lock(this);
  FInCalculateAspectDims = true;
  // Clears the running flag on every way out, exceptions included. It is declared after the lock
  // and therefore runs while the lock is still held.
  struct ThxDone {
    ThxPresentation& P;
    ~ThxDone() {
      P.FInCalculateAspectDims = false;
      P.FCalculateAspectDimsInited = true;
    }
  } done{*this};
  ThxShowController* controller = ShowController();
  const bool rendered = controller && controller->Renderer();
  // Positions and aspects are captured before the ratio and letterbox change, since
  // RefitConstrainedElements works from the earlier state. The first calculation has no earlier
  // letterbox to measure by and skips this.
  if (rendered && FCalculateAspectDimsInited) CaptureMaintainSpacing();
  FAspectRatio = AspectRatioValue(FAspectRatioStr);
  const bool editing = controller && controller->DisplayMode() == dmEdit;
  if (editing) {
    // The editor's view shows the presentation's own aspect.
    const TRect target = controller->TargetSize();
    // Without an aspect of its own the presentation fills the whole target.
    TRect output = target;
    if (FAspectRatio != 0) FitRectAspectCentered(target, 2, arMaintain, output, FAspectRatio);
    controller->SetOutputSize(output);
  }
  // Read after the editor branch, which may just have given the controller a new output size.
  const double aspectInUse = FAspectRatio != 0 ? FAspectRatio : OutputAspect();
  // While editing, the output was already fitted to the presentation's aspect, so the output's
  // aspect is used and no second letterbox is added.
  ComputeAspectDims(FAspectDims, editing, FAspectRatio);
  if (!rendered) return;
  // A changed aspect moves constrained elements and then resizes texts, in that order, so that the
  // texts are sized for the final boxes. If only the output or target size changed, the texts
  // alone are redone.
  if (aspectInUse != FAspectRatioCalc) {
    FAspectRatioCalc = aspectInUse;
    ThxScopedUpdate update(this);
    RefitConstrainedElements();
    RefitAutoSizedTexts();
    return;
  }
  const TRect output = controller->OutputSize(), target = controller->TargetSize();
  if (!SameExtent(output, FLastOutputSize) || !SameExtent(target, FLastTargetSize)) {
    ThxScopedUpdate update(this);
    RefitAutoSizedTexts();
  }
  FLastOutputSize = output;
  FLastTargetSize = target;
}

// Records for each element its dims and its width-to-height ratio in output values. A slide
// already marked is skipped, so the first capture survives later aspect changes for as long as the
// mark stays set.
void ThxPresentation::CaptureMaintainSpacing() {
  for (int s = 0; s < FSlideList->Count(); ++s) {
    ThxSlide* slide = FSlideList->Items(s);
    if (slide->MaintainSpacing()) continue;
    for (int e = 0; e < slide->ElementCount(); ++e) {
      ThxSlideElement* element = slide->Elements(e);
      const ThxVectorRectF dims = element->Dims();
      const TPointF size = slide->ElementToVal(dims.Size(), false);
      // A height of zero is stored as aspect 0, which RefitConstrainedElements skips.
      element->SetMaintainSpacing(dims, size.Y == 0 ? 0 : double(size.X) / size.Y);
    }
    slide->SetMaintainSpacing(true);
  }
}

// Fits the largest box of the kept aspect into the area that the kept dims now cover and centres
// it there. Starting from the captured dims instead of the current ones keeps repeated aspect
// changes from shrinking an element step by step.
void ThxPresentation::RefitConstrainedElements() {
  for (int s = 0; s < FSlideList->Count(); ++s) {
    ThxSlide* slide = FSlideList->Items(s);
    if (!slide->MaintainSpacing()) continue;
    for (int e = 0; e < slide->ElementCount(); ++e) {
      ThxSlideElement* element = slide->Elements(e);
      if (!element->ConstrainDims()) continue;
      const ThxVectorRectF& kept = element->MaintainSpacingDims();
      const double aspect = element->MaintainSpacingAspect();
      TPointF pos = slide->ElementToVal(kept.Location(), false);
      TPointF size = slide->ElementToVal(kept.Size(), false);
      // A side of zero has no aspect to keep.
      if (aspect <= 0 || size.X == 0 || size.Y == 0) continue;
      ThxScopedUpdate update(element);
      // The kept shape is wider than the area, so the width stays and the height shrinks. An area
      // of 300 by 300 with aspect 2 gives a height of 150, moved down by 75.
      if (aspect > double(size.X) / size.Y) {
        const float height = float(size.X / aspect);
        pos.Y += (size.Y - height) / 2;
        size.Y = height;
      } else {
        // The opposite case keeps the height: 300 by 300 with aspect 0.5 gives a width of 150,
        // moved right by 75.
        const float width = float(size.Y * aspect);
        pos.X += (size.X - width) / 2;
        size.X = width;
      }
      // The fitting was done in output values, where the aspect is the visible one, so both
      // results go back to element space before they are set.
      pos = slide->ValToElement(pos, false);
      size = slide->ValToElement(size, false);
      element->SetPositionLow(pos.X, pos.Y, size.X, size.Y);
    }
  }
}

void ThxPresentation::RefitAutoSizedTexts() {
  for (int s = 0; s < FSlideList->Count(); ++s) {
    ThxSlide* slide = FSlideList->Items(s);
    // Every element is asked, whether constrained or not, and the slide is marked unprepared once
    // after its last element.
    for (int e = 0; e < slide->ElementCount(); ++e) slide->Elements(e)->ForceTextAutoSize();
    slide->UnPrepared();
  }
}

// ---- Transforms ----------------------------------------------------------

ThxVectorRectF ThxPresentation::OutputRect() const { return ElementToScreen(ThxVectorRectF::Full()); }

TPointF ThxPresentation::ValToElement(const TPointF& Value, bool ValueZoomed) const {
  const IhxContextDims* dims = DimsOf(ShowController());
  // The context's result covers the whole output; the factors rescale it to the content.
  return dims ? TimesFactors(dims->ValToElement(Value, ValueZoomed), FAspectDims) : TPointF();
}

TPointF ThxPresentation::MouseValToElement(const TPointF& Value, bool ValueZoomed) const {
  const IhxContextDims* dims = DimsOf(ShowController());
  return dims ? TimesFactors(dims->MouseValToElement(Value, ValueZoomed), FAspectDims) : TPointF();
}

TPointF ThxPresentation::MouseToElement(const TPointF& MousePoint) const {
  const IhxContextDims* dims = DimsOf(ShowController());
  return dims ? TimesFactors(dims->MouseToElement(MousePoint), FAspectDims) : TPointF();
}

TPointF ThxPresentation::ElementToVal(const TPointF& Value, bool ResultZoomed) const {
  return ElementToValPt(Value, ResultZoomed);
}

TPointF ThxPresentation::ElementToValPt(const TPointF& Value, bool ResultZoomed) const {
  const IhxContextDims* dims = DimsOf(ShowController());
  // Divides before the context converts, mirroring ValToElement, which multiplies after it.
  return dims ? dims->ElementToValPt(ByFactors(Value, FAspectDims), ResultZoomed) : TPointF();
}

TPointF ThxPresentation::TargetValToElement(const TPointF& Value) const {
  const TRect target = TargetSize();
  // Avoids a division by a zero side; such a target answers the zero point.
  if (target.Width() == 0 || target.Height() == 0) return {};
  // On a 1920 by 1080 target with aspect 1.3333, xFactorTar is 1.3334, so a value of 960 gives 0.5
  // * 1.3334 = 0.6667.
  return {float(Value.X / target.Width() * FAspectDims.xFactorTar),
          float(Value.Y / target.Height() * FAspectDims.yFactorTar)};
}

TPointF ThxPresentation::ElementToTargetVal(const TPointF& Value) const {
  const TRect target = TargetSize();
  // The inverse of TargetValToElement. It needs no check for an empty target, because a side of
  // zero simply yields 0.
  return {float(target.Width() * Value.X / FAspectDims.xFactorTar),
          float(target.Height() * Value.Y / FAspectDims.yFactorTar)};
}

TPointF ThxPresentation::TargetValToScreen(const TPointF& Value, bool ResultZoomed) const {
  const IhxContextDims* dims = DimsOf(ShowController());
  return dims ? dims->ElementToValPt(TargetValToElement(Value), ResultZoomed) : TPointF();
}

ThxVectorRectF ThxPresentation::ElementToScreen(const ThxVectorRectF& ElementDims) const {
  const ThxVectorRectF content = IntoContent(ElementDims, FAspectDims);
  const ThxShowController* controller = ShowController();
  if (controller) {
    const IhxContextDims* dims = DimsOf(controller);
    // A controller without a ready context gives an empty rectangle; the presentation's own pixels
    // are used only when there is no controller at all.
    return dims ? dims->ElementToScreen(content) : ThxVectorRectF();
  }
  // Free-standing: the output's own pixels.
  const TRect output = OutputSize();
  const float w = float(output.Width()), h = float(output.Height());
  ThxVectorRectF r;
  r.Left = content.Left * w;
  r.Top = content.Top * h;
  // The right and bottom edges build on Left and Top, which must be set first. A content Left of
  // 0.125 on a width of 1920 starts at 240.
  r.SetRight(w * content.Width + r.Left);
  r.SetBottom(h * content.Height + r.Top);
  return r;
}

ThxVectorRectF ThxPresentation::ElementToMouse(const ThxVectorRectF& ElementDims) const {
  const IhxContextDims* dims = DimsOf(ShowController());
  return dims ? dims->ElementToMouse(IntoContent(ElementDims, FAspectDims)) : ThxVectorRectF();
}

ThxVectorRectF ThxPresentation::ScreenToElement(const ThxVectorRectF& ScreenRect) const {
  const IhxContextDims* dims = DimsOf(ShowController());
  if (!dims) return {};
  // The inverse of ElementToScreen's step into the content: the offset
  // comes off before the factor scales, so that the content's corner maps
  // back to (0, 0).
  const ThxVectorRectF r = dims->ScreenToElement(ScreenRect);
  const ThxContextAspectDims& d = FAspectDims;
  return ThxVectorRectF::Create(
      TPointF(float((r.Left - d.xOffset) * d.xFactor), float((r.Top - d.yOffset) * d.yFactor)),
      float(r.Width * d.xFactor), float(r.Height * d.yFactor));
}

ThxVectorRectF ThxPresentation::ElementToWorld(const ThxVectorRectF& ElementDims) const {
  const IhxContextDims* dims = DimsOf(ShowController());
  // The rectangle goes in unconverted and the letterbox is handed along with it, unlike
  // ElementToScreen, which applies IntoContent first. The two world transforms below work the same
  // way.
  return dims ? dims->ElementToWorld(ElementDims, FAspectDims) : ThxVectorRectF();
}

ThxVectorRectF ThxPresentation::ElementToWorldPaint(const ThxVectorRectF& ElementDims) const {
  const IhxContextDims* dims = DimsOf(ShowController());
  return dims ? dims->ElementToWorldPaint(ElementDims, FAspectDims) : ThxVectorRectF();
}

ThxVectorRectF ThxPresentation::WorldToElement(const ThxVectorRectF& ElementDims) const {
  const IhxContextDims* dims = DimsOf(ShowController());
  return dims ? dims->WorldToElement(ElementDims, FAspectDims) : ThxVectorRectF();
}

}  // namespace zv
