// ThxSlideElement: where the element is and what it covers. The stored
// rectangle (inherited from the style source unless the element overrides
// its dims) and its undoable change, its views in the render context's
// spaces, rotation, text margins and the push that keeps content text clear
// of the small theme texts pinned to the output's edges, the bounds of
// everything it paints, its clip rectangle, the rotate handle, the polygon
// its text wraps into and point conversions. The slide's coordinate
// transforms that these build on are here too.
#include <cmath>

#include "HX.Context.h"
#include "HX.PolygonWrap.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "ZV.Presentations.h"
#include "ZV.Presentations.ShapeView.h"
#include "ZV.PresentationsWinResponder.h"
#include "ZV.SlideElementText.h"

namespace zv {
namespace {

const std::u16string kTextMargins = u"Text_Margins";
// The pushes are stored in the same style section as the margins, under keys of their own, so they
// never overwrite a margin set by the user.
const std::u16string kTopPush = u"$top$";
const std::u16string kBottomPush = u"$bottom$";

// RoundTo(Value, -6) with halves to even, on the value's decimal scale.
float RoundTo6(float Value) {
  // Scaled as a double so that the multiplication itself loses no digits: 0.1234567 becomes
  // 123456.7, is rounded to 123457 and gives 0.123457.
  const double scaled = double(Value) * 1e6;
  return float(double(Round(scaled)) / 1e6);
}

// Null when the controller, renderer or context is missing, so callers need one test. The result
// carries no ownership and is usable only while the context is held elsewhere.
IhxContextDims* DimsOf(const ThxShowController* Controller) {
  if (!Controller || !Controller->Renderer()) return nullptr;
  const std::shared_ptr<IhxContext> context = Controller->Context();
  return context ? context->GetDims() : nullptr;
}

float Near(float Value, float Target) { return std::fabs(Value - Target) <= 0.005f; }

bool OverlapsHorizontally(const ThxVectorRectF& A, const ThxVectorRectF& B) {
  const auto within = [](float X, const ThxVectorRectF& R) { return X >= R.Left && X <= R.Right(); };
  // Both pairs are needed: when A runs from 0 to 1 and B from 0.2 to 0.3, no edge of A lies in B,
  // but those of B lie in A. Edges that just touch count as overlapping.
  return within(A.Left, B) || within(A.Right(), B) || within(B.Left, A) || within(B.Right(), A);
}

// A painter's bounds, turned by its own rotation about the element's centre.
ThxVectorRectF PainterBounds(ThxElementPainter* Painter, bool Real, bool Rotated, const TPointF& Centre) {
  if (!Painter) return {};
  ThxVectorRectF r = Real ? Painter->MinMaxDimsReal() : Painter->MinMaxDims();
  // An empty rectangle is returned before turning, so that UniteInto can still recognise it and
  // leave it out.
  if (r.IsEmpty()) return r;
  if (Rotated && Painter->PaintRotation() != 0) r = r.GetAngleRect(Painter->PaintRotation(), Centre);
  return r;
}

// Builds a union step by step. HasResult is needed because a union with the still empty Result
// could pull the bounds to the origin.
void UniteInto(ThxVectorRectF& Result, bool& HasResult, const ThxVectorRectF& R) {
  if (R.IsEmpty()) return;
  Result = HasResult ? ThxVectorRectF::Union(Result, R) : R;
  HasResult = true;
}

}  // namespace

// ---- The slide's transforms ---------------------------------------------
// The presentation's, through its letterbox.

namespace {

template <class Result, class Transform>
Result ThroughPresentation(const ThxSlide& Slide, Transform&& Apply) {
  // A slide without a presentation gives a default Result instead of an error. The slide's
  // transforms below all go through here, so their callers get an empty rectangle or default point
  // in that case.
  const ThxPresentation* presentation = Slide.Presentation();
  return presentation ? Apply(*presentation) : Result();
}

}  // namespace

ThxVectorRectF ThxSlide::ElementToScreen(const ThxVectorRectF& ElementDims) const {
  return ThroughPresentation<ThxVectorRectF>(*this, [&](const ThxPresentation& p) { return p.ElementToScreen(ElementDims); });
}

ThxVectorRectF ThxSlide::ElementToMouse(const ThxVectorRectF& ElementDims) const {
  return ThroughPresentation<ThxVectorRectF>(*this, [&](const ThxPresentation& p) { return p.ElementToMouse(ElementDims); });
}

ThxVectorRectF ThxSlide::ElementToWorld(const ThxVectorRectF& ElementDims) const {
  return ThroughPresentation<ThxVectorRectF>(*this, [&](const ThxPresentation& p) { return p.ElementToWorld(ElementDims); });
}

ThxVectorRectF ThxSlide::ElementToWorldPaint(const ThxVectorRectF& ElementDims) const {
  return ThroughPresentation<ThxVectorRectF>(*this,
                                             [&](const ThxPresentation& p) { return p.ElementToWorldPaint(ElementDims); });
}

ThxVectorRectF ThxSlide::WorldToElement(const ThxVectorRectF& ElementDims) const {
  return ThroughPresentation<ThxVectorRectF>(*this, [&](const ThxPresentation& p) { return p.WorldToElement(ElementDims); });
}

ThxVectorRectF ThxSlide::ScreenToElement(const ThxVectorRectF& ScreenRect) const {
  return ThroughPresentation<ThxVectorRectF>(*this, [&](const ThxPresentation& p) { return p.ScreenToElement(ScreenRect); });
}

TPointF ThxSlide::ValToElement(const TPointF& Value, bool ValueZoomed) const {
  return ThroughPresentation<TPointF>(*this, [&](const ThxPresentation& p) { return p.ValToElement(Value, ValueZoomed); });
}

TPointF ThxSlide::MouseValToElement(const TPointF& Value, bool ValueZoomed) const {
  return ThroughPresentation<TPointF>(*this,
                                      [&](const ThxPresentation& p) { return p.MouseValToElement(Value, ValueZoomed); });
}

TPointF ThxSlide::MouseToElement(const TPointF& MousePoint) const {
  return ThroughPresentation<TPointF>(*this, [&](const ThxPresentation& p) { return p.MouseToElement(MousePoint); });
}

TPointF ThxSlide::ElementToVal(const TPointF& Value, bool ResultZoomed) const {
  return ThroughPresentation<TPointF>(*this, [&](const ThxPresentation& p) { return p.ElementToVal(Value, ResultZoomed); });
}

TPointF ThxSlide::ElementToValPt(const TPointF& Value, bool ResultZoomed) const {
  return ThroughPresentation<TPointF>(*this,
                                      [&](const ThxPresentation& p) { return p.ElementToValPt(Value, ResultZoomed); });
}

TPointF ThxSlide::ElementToTargetVal(const TPointF& Value) const {
  return ThroughPresentation<TPointF>(*this, [&](const ThxPresentation& p) { return p.ElementToTargetVal(Value); });
}

TPointF ThxSlide::TargetValToElement(const TPointF& Value) const {
  return ThroughPresentation<TPointF>(*this, [&](const ThxPresentation& p) { return p.TargetValToElement(Value); });
}

TPointF ThxSlide::TargetValToScreen(const TPointF& Value, bool ResultZoomed) const {
  return ThroughPresentation<TPointF>(*this,
                                      [&](const ThxPresentation& p) { return p.TargetValToScreen(Value, ResultZoomed); });
}

// ---- Dims ----------------------------------------------------------------

ThxVectorRectF ThxSlideElement::Dims() const {
  // Without its own override the element takes the dims of its style source, which may in turn
  // take them from its own source. FX, FY, FWidth and FHeight are then not looked at.
  if (!IsMasterOverride(mofDims)) {
    const ThxSlideElement* source = GetStyleSource(2, true);
    // The test against this keeps an element that is its own source from calling itself without
    // end.
    if (source && source != this) return source->Dims();
  }
  if (FElementType == etAudio) {
    const ThxShowController* controller = ShowController();
    if (const IhxContextDims* dims = DimsOf(controller)) {
      // An audio element keeps its stored position but takes its size from the icon, at a fixed
      // height in world units. An icon of 64 by 32 has aspect 2 and becomes 0.12 wide and 0.06
      // high; without an icon it is square. World y points the other way, hence the minus.
      int w = 0, h = 0;
      const float aspect = AudioIconRenderSize(w, h) && AudioIconImage() && h != 0 ? float(w) / float(h) : 1.0f;
      const TPointF size = dims->WorldValToElement(TPointF(0.06f * aspect, -0.06f));
      return ThxVectorRectF::Create(TPointF(FX, FY), size.X, size.Y);
    }
  }
  return ThxVectorRectF::Create(TPointF(FX, FY), FWidth, FHeight);
}

// Index 0 to 3 stands for left, top, width and height, the same order as in SetDimsValue. Another
// index gives 0.
float ThxSlideElement::DimsValue(int Index) const {
  const ThxVectorRectF d = Dims();
  switch (Index) {
    case 0: return d.Left;
    case 1: return d.Top;
    case 2: return d.Width;
    case 3: return d.Height;
    default: return 0;
  }
}

void ThxSlideElement::SetDimsValue(int Index, float Value) {
  // Starts from the dims in effect, inherited ones included, so the three values not named keep
  // what the user sees. An unknown index changes nothing.
  ThxVectorRectF d = Dims();
  switch (Index) {
    case 0: d.Left = Value; break;
    case 1: d.Top = Value; break;
    case 2: d.Width = Value; break;
    case 3: d.Height = Value; break;
    default: return;
  }
  SetDims(d);
}

void ThxSlideElement::SetPosition(float X, float Y, float Width, float Height) {
  // Rounded before the comparison below, so float noise from a conversion does not count as a move
  // and leaves no undo step.
  X = RoundTo6(X);
  Y = RoundTo6(Y);
  Width = RoundTo6(Width);
  Height = RoundTo6(Height);
  BeginUpdate();
  // A negative size comes from dragging past the opposite edge. The same area is kept with a
  // positive size: Y 0.5 and height -0.2 become Y 0.3 and height 0.2.
  if (Height < 0) {
    Y += Height;
    Height = -Height;
  }
  if (Width < 0) {
    X += Width;
    Width = -Width;
  }
  // This element always ends at the lower edge, where Y + Height is 1: with a height of 0.05 its Y
  // becomes 0.95, whatever was asked for.
  if (Fuid == u"COPYRIGHT" && Y + Height != 1) Y = 1 - Height;
  if (X != FX || Y != FY || Width != FWidth || Height != FHeight) {
    BeginUndoSequence(true, u"se-set-position", u"Element Position");
    if (FInDimsChange) AddMasterOverride(mofDims);
    // Only a new size affects how text fits; a plain move leaves it alone.
    if (Width != FWidth || Height != FHeight) ForceTextAutoSize();
    std::shared_ptr<IhxUndoActionPropSet> action;
    // Recorded before SetPositionLow, while the fields still hold the old rectangle for the before
    // values.
    if (CreateUndoAction(u"se-set-position", u"Element Position", action)) {
      WriteActionRect(*action, u"pos-before-", FX, FY, FWidth, FHeight);
      WriteActionRect(*action, u"pos-after-", X, Y, Width, Height);
    }
    SetPositionLow(X, Y, Width, Height);
    // A moved element is the new reference for keeping its spacing.
    if (ThxSlide* slide = Slide()) slide->SetMaintainSpacing(false);
    EndUndoSequence();
    // Called after the undo sequence is closed but still inside the update begun above.
    DimsChanged();
  }
  // Stands outside the comparison so that BeginUpdate is matched even when nothing has changed.
  EndUpdate();
}

ThxVectorRectF ThxSlideElement::ScreenDims() const {
  const ThxSlide* slide = Slide();
  return slide ? slide->ElementToScreen(Dims()) : ThxVectorRectF();
}

ThxVectorRectF ThxSlideElement::MouseDims() const {
  const ThxSlide* slide = Slide();
  return slide ? slide->ElementToMouse(Dims()) : ThxVectorRectF();
}

ThxVectorRectF ThxSlideElement::WorldDims() const {
  const ThxSlide* slide = Slide();
  return slide ? slide->ElementToWorld(Dims()) : ThxVectorRectF();
}

ThxVectorRectF ThxSlideElement::WorldPaintDims() const {
  const ThxSlide* slide = Slide();
  return slide ? slide->ElementToWorldPaint(Dims()) : ThxVectorRectF();
}

// How far the line reaches outside the element on each side: a width of 6 gives 6 for an outer
// border, 3 for a centred one and 0 for any other position.
float ThxSlideElement::BorderOffset(float Width) const {
  if (Border() == ebNone) return 0;
  switch (BorderPosition()) {
    case ebpOuter: return Width;
    case ebpCenter: return Width / 2;
    default: return 0;
  }
}

ThxVectorRectF ThxSlideElement::ScreenOuterDims() const {
  ThxVectorRectF r = ScreenDims();
  if (Border() == ebLine && !HasShape()) {
    // Uses the line width from the last PrepareLayers, not the current style, so the rectangle
    // fits the frame texture that is actually painted. Shapes are left out because they draw their
    // own outline.
    const float grow = BorderOffset(FLastLineWidth);
    r.Inflate(grow, grow);
  }
  return r;
}

ThxVectorRectF ThxSlideElement::ScreenOuterAngleDimsLow() const {
  ThxVectorRectF r = ScreenOuterDims().GetAngleRect(Rotation());
  // The negative amounts take half the measured difference off each side, so a difference of 4 by
  // 2 moves the edges in by 2 and 1 pixels. The difference is in screen axes and so is applied
  // after turning.
  if (Border() == ebLine && !HasShape()) r.Inflate(-FLastBorderDiff.X / 2, -FLastBorderDiff.Y / 2);
  return r;
}

// Shape data turns its own outline; without it the element's rectangle
// stands for it.
ThxVectorRectF ThxSlideElement::ScreenOuterAngleDims(bool Hot) const {
  // Hot is passed on to the shape only; the plain rectangle has no use for it.
  if (IhxShapeDataView* shape = HasShapeData() ? ShapeDataViewOf(*this) : nullptr)
    return shape->ScreenOuterAngleDims(*this, Hot);
  return ScreenOuterAngleDimsLow();
}

float ThxSlideElement::TargetWidth() const {
  const ThxSlide* slide = Slide();
  const ThxVectorRectF d = Dims();
  return slide ? slide->ElementToTargetVal(d.BottomRight()).X : 0;
}

float ThxSlideElement::TargetHeight() const {
  const ThxSlide* slide = Slide();
  const ThxVectorRectF d = Dims();
  return slide ? slide->ElementToTargetVal(d.BottomRight()).Y : 0;
}

// True only when both painters exist and turn exactly as the element does. A missing painter gives
// false.
bool ThxSlideElement::IsSimpleRotation() const {
  const int rotation = Rotation();
  return FBackgroundPainter && FForegroundPainter && FBackgroundPainter->Rotation() == rotation &&
         FForegroundPainter->Rotation() == rotation;
}

// Text is cut at the box only when it cannot resize itself and is not being edited, so the user
// sees all of it while typing.
bool ThxSlideElement::WantTextClipping() const { return !FFocused && TextAutoSize() == tasNone; }

bool ThxSlideElement::WantTextPolygonWrapping() const { return TextScrolling() == TaeTextScrollType::tstNone; }

ThxVectorRectF ThxSlideElement::RotateIconRect() const {
  const ThxShowController* controller = ShowController();
  const std::shared_ptr<IhxTexture> texture = controller ? controller->RotateTexture() : nullptr;
  if (!texture) return {};
  // At a scale factor of 1 this is 8, which leaves a gap of 3.5 pixels between the icon and the
  // element's upper edge.
  const float k = float(Round(controller->ScaledFactor() * 8));
  const float w = float(texture->GetWidth());
  const float h = float(texture->GetHeight());
  const ThxVectorRectF screen = ScreenDims();
  // The width is rounded before halving, so the icon is centred on whole pixels' worth of width
  // and does not jitter as the element is resized by fractions.
  const float left = screen.Left + float(Round(screen.Width)) / 2 - w / 2;
  const float top = screen.Top - h - (k - 1) / 2;
  return ThxVectorRectF::Create(TPointF(left, top), w, h);
}

// ---- Bounds and clipping ---------------------------------------------------

ThxVectorRectF ThxSlideElement::GetPaintBounds(bool Pad, bool Rotated, bool Real, bool WithText) const {
  const ThxShowController* controller = ShowController();
  if (!controller || !controller->Renderer()) return {};
  // The extra room grows with the display scale: 20 pixels at a factor of 1, 40 at 2.
  const float pad = Pad ? float(controller->ScaledFactor() * 20) : 0;
  ThxVectorRectF result;
  bool has = false;
  // With shape data the shape painter's bounds are the better measure, so the element's rectangle
  // is left out. A padded request includes it all the same.
  if (!HasShapeData() || Pad) {
    result = Rotated && Rotation() != 0 ? ScreenOuterAngleDimsLow() : ScreenOuterDims();
    has = !result.IsEmpty();
  }
  const TPointF centre = ScreenDims().CenterPoint();
  if (!HasShape()) UniteInto(result, has, PainterBounds(FBackgroundPainter.get(), Real, Rotated, centre));
  // Text joins only when asked for, as it can run past the box. Any other foreground always
  // counts, unless a shape takes its place.
  if ((WithText && HasText()) || (!HasShape() && !HasText()))
    UniteInto(result, has, PainterBounds(FForegroundPainter.get(), Real, Rotated, centre));
  UniteInto(result, has, PainterBounds(FShapePainter.get(), Real, Rotated, centre));
  // Added once to the finished union, so it does not pile up for each painter. Empty bounds stay
  // empty instead of turning into a patch of padding.
  if (!result.IsEmpty()) result.Inflate(pad, pad);
  return result;
}

// The part of the element that has to be painted: what is visible itself, plus what is out of view
// but throws a visible shadow or reflection. Empty when none of it can be seen.
ThxVectorRectF ThxSlideElement::ClipRect() const {
  const ThxShowController* controller = ShowController();
  const IhxContextDims* dims = DimsOf(controller);
  if (!dims) return {};
  const ThxVectorRectF b = GetPaintBounds(false, true, true, true);
  const ThxVectorRectF v = dims->GetClipRect();
  if (b.IsEmpty() || !b.SameCoordinateSystem(v)) return {};
  ThxVectorRectF result;
  bool has = false;
  const ThxVectorRectF visible = ThxVectorRectF::Intersect(v, b);
  if (visible.Width > 0 && visible.Height > 0) {
    // When all of the element is in view, the effects can add nothing more.
    if (visible == b) return b;
    result = visible;
    has = true;
  }
  const float zoom = dims->GetZoom();
  if (Shadow() && ShadowOpacity() != 0) {
    const ThxPointF polar = PolarPointF(float(ShadowAngle()), float(ShadowOffset()));
    const TPointF d = controller->ValToScreen(TPointF(polar.X, polar.Y));
    const float radius = float(EffectBlurRadius(zoom, ShadowRadius()));
    // Moves the view back to where the shadow comes from. With a view from 0 to 1000, an offset of
    // 20 and a radius of 5, parts of the element between -25 and 985 throw a shadow into it.
    ThxVectorRectF s = v;
    s.Inflate(radius, radius);
    s.Offset(-d.X, -d.Y);
    UniteInto(result, has, ThxVectorRectF::Intersect(s, b));
  }
  // The reflection lies under the element, so it can be seen only when the view reaches below the
  // element's lower edge.
  if (Reflection() && ReflectionOpacity() != 0 && v.Bottom() > b.Bottom()) {
    ThxVectorRectF q = v;
    if (q.Top < b.Bottom()) q.SetTop(b.Bottom());
    const float below = q.Top - b.Bottom();
    // Mirrors the visible band upward about the element's lower edge. With that edge at 800 and a
    // view from 850 to 1000, below is 50: the band moves up by 150 to 700 and again by 100 to 600,
    // ending at 750.
    q.Offset(0, -q.Height);
    if (below > 0) q.Offset(0, -2 * below);
    const float blur = float(ReflectionBlur()) * zoom;
    q.Inflate(blur, blur);
    // The gap puts the reflection lower on the screen, so a given visible row shows a part of the
    // element that lies lower by the same distance.
    q.Offset(0, float(ReflectionDistance()) * zoom);
    UniteInto(result, has, ThxVectorRectF::Intersect(q, b));
  }
  return has ? result : ThxVectorRectF();
}

// ---- Margins and text push ------------------------------------------------

TRectF ThxSlideElement::Margin() const {
  const ThxShowController* controller = ShowController();
  if (!controller) return {};
  const TRect target = controller->TargetSize();
  const float w = float(target.Right - target.Left);
  const float h = float(target.Bottom - target.Top);
  // Margins are stored as fractions of the output size: a left margin of 0.05 on an output 1920
  // wide gives 96. Left and right go by the width, top and bottom by the height.
  const auto value = [this](const char16_t* Field) { return float(StyleValue(u"Text_Margins", Field).ToDouble()); };
  return {value(u"Left") * w, value(u"Top") * h, value(u"Right") * w, value(u"Bottom") * h};
}

TRectF ThxSlideElement::MarginScaled() const {
  TRectF m = Margin();
  ThxTextResource* text = HasText() ? TextResource() : nullptr;
  if (!text) return m;
  // Margins shrink or grow with text that sizes itself. An element without a text resource keeps
  // the plain margins.
  const float factor = text->AutoSizeScaleFactor();
  return {m.Left * factor, m.Top * factor, m.Right * factor, m.Bottom * factor};
}

float ThxSlideElement::MarginXScaled() const {
  const TRectF m = MarginScaled();
  return m.Left + m.Right;
}

float ThxSlideElement::MarginYScaled() const {
  const TRectF m = MarginScaled();
  return m.Top + m.Bottom;
}

TRectF ThxSlideElement::MarginPush() const {
  const ThxShowController* controller = ShowController();
  if (!controller) return {};
  float top = 0, bottom = 0;
  // The two-argument call only computes, so asking for the push stores nothing.
  GetTextPush(top, bottom);
  const TRect target = controller->TargetSize();
  const float h = float(target.Bottom - target.Top);
  // The push is a fraction of the output height, as the margins are, and works only vertically;
  // left and right are always 0.
  return {0, top * h, 0, bottom * h};
}

void ThxSlideElement::GetMarginDetails(TRectF& aMargin, TRectF& aMarginScaled, TRectF& aMarginPush) const {
  aMargin = Margin();
  aMarginScaled = MarginScaled();
  aMarginPush = MarginPush();
}

ThxVectorRectF ThxSlideElement::ElementMarginsScaled() const {
  const ThxSlide* slide = Slide();
  if (!slide) return {};
  const TRectF scaled = MarginScaled();
  const TRectF push = MarginPush();
  // The push is added after scaling, since the distance to the other text does not depend on this
  // text's scale. The two points carry margin sizes, left and top, then right and bottom, not
  // places on the screen.
  const TPointF a = slide->TargetValToScreen(TPointF(scaled.Left, scaled.Top + push.Top), true);
  const TPointF b = slide->TargetValToScreen(TPointF(scaled.Right, scaled.Bottom + push.Bottom), true);
  return ThxVectorRectF::Create(a, b);
}

bool ThxSlideElement::GetTextPush(float& Top, float& Bottom) const {
  Top = 0;
  Bottom = 0;
  const ThxSlide* slide = Slide();
  const ThxVectorRectF own = Dims();
  // Only theme elements marked as targets give way. Without a slide or a height both pushes stay
  // 0, but the comparison with the stored values still takes place.
  if (slide && GetThemeElementInfo(Fuid).PushType == tptTarget && own.Height != 0) {
    for (int row = 0; row < kThemeElementCount; ++row) {
      const TThemeElementInfo& info = ThemeElementRow(row);
      if (info.PushType != tptSource) continue;
      const ThxSlideElement* other = slide->FindElementByUID(info.UID);
      if (!other || other->Hidden() || !other->HasText()) continue;
      ThxTextResource* text = other->TextResource();
      // Empty texts push nothing away, except NEXT_SLIDE, which counts even while it has no text.
      if (other->UID() != u"NEXT_SLIDE" && (!text || text->IsEmptyText())) continue;
      const ThxVectorRectF theirs = other->Dims();
      // An element that takes half the output or more is not a small edge text, and one beside
      // this element is not in its way.
      if (theirs.Height >= 0.5f || !OverlapsHorizontally(own, theirs)) continue;
      // Pinned to the top means within 0.005 of the edge. A text that ends at 0.08 pushes an
      // element starting at 0.05 by 0.03. Several texts do not add up; the deepest one decides.
      if (Near(theirs.Top, 0)) {
        // An element that itself starts above the output has been placed there deliberately enough
        // to be left alone.
        if (own.Top < -0.005f) continue;
        if (theirs.Bottom() > own.Top) Top = std::max(Top, theirs.Bottom() - own.Top);
      } else {
        if (!Near(theirs.Bottom(), 1) || own.Bottom() > 1.005f) continue;
        // The same at the lower edge: a text starting at 0.92 pushes an element ending at 0.97 up
        // by 0.05.
        if (theirs.Top < own.Bottom()) Bottom = std::max(Bottom, own.Bottom() - theirs.Top);
      }
    }
  }
  Top = std::max(Top, 0.0f);
  Bottom = std::max(Bottom, 0.0f);
  const ThxVariant storedTop = FStyleProperties->GetPropertyValue(kTextMargins, kTopPush, ThxVariant());
  const ThxVariant storedBottom = FStyleProperties->GetPropertyValue(kTextMargins, kBottomPush, ThxVariant());
  const auto differs = [](const ThxVariant& Stored, float Value) {
    // A value that was never stored counts as different even when the push is 0, so the first
    // storing call writes both keys.
    return Stored.IsEmpty() || Stored.IsNull() || float(Stored.ToDouble()) != Value;
  };
  return differs(storedTop, Top) || differs(storedBottom, Bottom);
}

bool ThxSlideElement::GetTextPush(float& Top, float& Bottom, bool Store) {
  const bool changed = static_cast<const ThxSlideElement*>(this)->GetTextPush(Top, Bottom);
  // Both values are written even if only one differs. A float survives the way through a double
  // unchanged, so the next call finds them equal and reports no change.
  if (Store && changed) {
    SetStylePropertyValueLow(kTextMargins, kTopPush, ThxVariant::Double(Top), dtNumeric);
    SetStylePropertyValueLow(kTextMargins, kBottomPush, ThxVariant::Double(Bottom), dtNumeric);
  }
  return changed;
}

// ---- Points and wraps ------------------------------------------------------

void ThxSlideElement::ScreenToElementPoint(TPointF& P, int Angle) const {
  if (Angle != 0) {
    const ThxVectorRectF screen = ScreenDims();
    // Turns the point back by the element's angle, 30 degrees becoming 330, so that it can be
    // measured against the unturned rectangle. The centre must be that of the screen rectangle, as
    // the point is still in that space.
    P = screen.GetAnglePt(360 - Angle, P, screen.CenterPoint());
  }
  const ThxVectorRectF mouse = MouseDims();
  P = TPointF(P.X - mouse.Left, P.Y - mouse.Top);
}

void ThxSlideElement::ResourceXYToScreen(ThxElementPainter* Painter, TPointF& pt) const {
  const ThxShowController* controller = ShowController();
  // All checks come before pt is touched, so on failure the caller keeps the point it passed in.
  if (!controller || !controller->Renderer() || !Painter) return;
  IhxPresWinResponder* responder = controller->ParentWinResponder();
  if (!responder) return;
  // The order matters: first from the resource into the element, then to the element's place in
  // the window, and only then from the window to the screen.
  Painter->ResourceToScreen(pt);
  const ThxVectorRectF mouse = MouseDims();
  pt = TPointF(pt.X + mouse.Left, pt.Y + mouse.Top);
  pt = responder->ClientToScreen(pt);
}

void ThxSlideElement::GetPolygonWrapping(IhxPolygonWrapPtr& PolygonWrap, TPointF& Centerpoint) {
  ThxSlide* slide = Slide();
  // Cleared first, so a call without a slide gives null and leaves Centerpoint as it was.
  PolygonWrap = nullptr;
  if (!slide) return;
  // Held while the shape or the dims are read. The early return below has to unlock as well.
  slide->Lock();
  // Text wraps inside the shape's outline when there is one.
  if (HasShape() && ShowController() && FShapePainter) {
    // The outline may be wanted before the shape's data has been loaded, so it is fetched now.
    if (!HasShapeData()) FShapePainter->UpdateResourceData();
    if (IhxShapeDataView* shape = ShapeDataViewOf(*this)) {
      std::shared_ptr<ThxPolygonWrap> wrap = shape->ShapeWrap();
      // An outline without polygons would leave the text no room, so the plain box below is used
      // instead.
      if (wrap && !wrap->GetPolygons().empty()) {
        Centerpoint = shape->RotationCenter();
        PolygonWrap = std::move(wrap);
        slide->UnLock();
        return;
      }
    }
  }
  const TPointF size = slide->ElementToTargetVal(TPointF(Width(), Height()));
  slide->UnLock();
  // The first corner is repeated at the end to close the polygon. Its coordinates start at the
  // element's own corner, in target units.
  const TPolygon box = {TPointF(0, 0), TPointF(size.X, 0), TPointF(size.X, size.Y), TPointF(0, size.Y),
                        TPointF(0, 0)};
  PolygonWrap = std::make_shared<ThxPolygonWrap>(ThxPolygons{box});
  Centerpoint = TPointF(size.X / 2, size.Y / 2);
}

IhxPolygonWrapPtr ThxSlideElement::GetPolygonWrappingBlendedRotation(int ResourceRotation) {
  IhxPolygonWrapPtr wrap;
  TPointF centre;
  GetPolygonWrapping(wrap, centre);
  auto* polygons = dynamic_cast<ThxPolygonWrap*>(wrap.get());
  if (!polygons || polygons->GetPolygons().empty()) return wrap;
  // The outline is turned against the element and along with the resource: rotations of 90 and 0
  // give 270, while 30 and 30 give 360, which is 0 and needs no turning.
  const int angle = (std::abs(360 - Rotation()) + ResourceRotation) % 360;
  if (angle == 0) return wrap;
  // Moves the centre to the origin, turns there and moves back; without the two shifts the outline
  // would swing around its upper left corner.
  const TMatrix matrix = TMatrix::CreateTranslation(-centre.X, -centre.Y) *
                         TMatrix::CreateRotation(float(angle) * float(M_PI) / 180.0f) *
                         TMatrix::CreateTranslation(centre.X, centre.Y);
  // A new object is made because the wrap may be the shape's own, which must keep its unturned
  // outline.
  return std::make_shared<ThxPolygonWrap>(polygons->GetPolygons(), matrix);
}

// Records selection, screen rectangles and aspect as they are now, as a reference for later
// changes. An element without height gets an aspect of 0 instead of a division by zero.
void ThxSlideElement::SetBookMark() {
  FBookMarkSelected = FSelected;
  FBookMarkRotated = false;
  FBookMarkDims = ScreenDims();
  FBookMarkOuterDims = ScreenOuterDims();
  FBookMarkAspect = FBookMarkDims.Height != 0 ? FBookMarkDims.Width / FBookMarkDims.Height : 0;
}

bool ThxSlideElement::HasResource() const {
  for (ThxElementPainter* painter : Painters())
    if (painter && painter->Resource()) return true;
  return false;
}

bool ThxSlideElement::IsShowing() const {
  if (Opacity() != 0 && FBackgroundPainter && FBackgroundPainter->Resource() && FBackgroundPainter->Opacity() != 0)
    return true;
  // A shadow or a border alone shows where the element is.
  if (FShadowTexture || FBorderTexture) return true;
  // A hint text alone does not count as content that is showing.
  return FForegroundPainter && FForegroundPainter->Resource() && FForegroundPainter->Opacity() != 0 &&
         !ShowsHintText();
}

ThxContextClientList& ThxSlideElement::RenderTargetList() {
  // Created on first use and kept by the element, so its effect textures are all requested from
  // the pool with the same list.
  if (!FRenderTargetList) FRenderTargetList = std::make_shared<ThxContextClientList>();
  return *FRenderTargetList;
}

}  // namespace zv
