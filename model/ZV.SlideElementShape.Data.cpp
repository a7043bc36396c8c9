// Live shape data: the shape and its placeholder, the stroke as drawn, the
// bounds at the output's scale, the three textures and the screen geometry.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>

#include "HX.Bitmap.h"
#include "HX.Context.h"
#include "HX.Shape.DrawingML.PresetGeom.h"
#include "HX.Shape.DrawingML.Shape.h"
#include "HX.Shape.DrawingML.UserEdit.h"
#include "HX.Shape.DrawingML.Utils.h"
#include "HX.Shape.Factories.h"
#include "HX.Shape.Transformer.h"
#include "HX.Shape.XMLNS.h"
#include "HX.SysUtils.h"
#include "ZV.Presentations.h"
#include "ZV.SlideElementShape.h"

namespace zv {
namespace {

using ThxDataLock = ThxScopedModelLock<ThxShowResourceData>;

// These two take the place of the stored stroke colour and size while EffectiveOutline holds. The
// stored fields are left alone, so the shape's own stroke comes back once the element gets a
// visible border or a solid fill.
constexpr TAlphaColor kEditorOutlineColor = 0xFFFFFFFF;
constexpr float kEditorOutlineSize = 2.0f;

// A square and its two diagonals in a unit space, none filled.
const char* const kPlaceholderPaths =
    "<a:pathLst>"
    "<a:path w=\"1\" h=\"1\" fill=\"none\"><a:moveTo><a:pt x=\"0\" y=\"0\"/></a:moveTo>"
    "<a:lnTo><a:pt x=\"0\" y=\"1\"/></a:lnTo><a:lnTo><a:pt x=\"1\" y=\"1\"/></a:lnTo>"
    "<a:lnTo><a:pt x=\"1\" y=\"0\"/></a:lnTo><a:close/></a:path>"
    "<a:path w=\"1\" h=\"1\" fill=\"none\"><a:moveTo><a:pt x=\"0\" y=\"0\"/></a:moveTo>"
    "<a:lnTo><a:pt x=\"1\" y=\"1\"/></a:lnTo></a:path>"
    "<a:path w=\"1\" h=\"1\" fill=\"none\"><a:moveTo><a:pt x=\"1\" y=\"0\"/></a:moveTo>"
    "<a:lnTo><a:pt x=\"0\" y=\"1\"/></a:lnTo></a:path>"
    "</a:pathLst>";

// Folds just the letters A to Z of Text, so Prefix must be given in lower case: "<?XML" matches
// the prefix "<?xml", but a prefix with a capital in it would match nothing.
bool StartsWithNoCase(const std::u16string& Text, std::u16string_view Prefix) {
  // Keeps the loop from reading past the end of a Text shorter than Prefix.
  if (Text.size() < Prefix.size()) return false;
  for (size_t i = 0; i < Prefix.size(); ++i) {
    char16_t c = Text[i];
    if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
    if (c != Prefix[i]) return false;
  }
  return true;
}

// Gives null for a null shape as well as for one without DrawingML support, because the cast
// yields null in both cases. Callers have to test the result.
IhxShapeDrawingMLPtr DrawingMLOf(const IhxShapePtr& Shape) {
  auto support = std::dynamic_pointer_cast<IhxShapeDrawingMLSupport>(Shape);
  return support ? support->GetDrawingML() : nullptr;
}

TRectF Moved(const TRectF& R, float DX, float DY) {
  return {R.Left + DX, R.Top + DY, R.Right + DX, R.Bottom + DY};
}

// An empty bitmap or a missing context gives null rather than an error, so a null texture simply
// means there is nothing to draw.
std::shared_ptr<IhxTexture> TextureOf(const std::shared_ptr<IhxContext>& Context, ThxBitmap& Bitmap) {
  if (!Context || Bitmap.IsEmpty()) return nullptr;
  return Context->CreateTexture(Bitmap, {rtTexture}, nullptr);
}

}  // namespace

namespace {
// Atomic, so the procedure can be set on one thread and read on another without a lock.
std::atomic<ThxShapeMenuSetupProc> gShapeMenuSetupProc{nullptr};
}  // namespace

void ThxShapeResourceData::SetShapeMenuSetupProc(ThxShapeMenuSetupProc Proc) { gShapeMenuSetupProc.store(Proc); }
ThxShapeMenuSetupProc ThxShapeResourceData::ShapeMenuSetupProc() { return gShapeMenuSetupProc.load(); }

// Needs zvAdj1 to exist and be zero, while zvAdj2 may be zero or absent. Values of 0 and 0.25 give
// false, and so does a shape without zvAdj1. UpdateMaskTexture drops the mask on a true result.
bool HasZeroDefaultRectAdjustValues(const IhxShapePtr& Shape) {
  IhxShapeDrawingMLPtr ml = DrawingMLOf(Shape);
  float adj1 = 0, adj2 = 0;
  if (!ml || !ml->GuideValueExists("zvAdj1", &adj1) || adj1 != 0) return false;
  return !ml->GuideValueExists("zvAdj2", &adj2) || adj2 == 0;
}

// The shape comes back without the element's size, so GetShape and RestoreShapeState call
// UpdateShapeSize right after putting it in place.
IhxShapePtr CreateMissingShapePlaceholder() {
  const std::string snippet = std::string("<p:spPr xmlns:p=\"") + kPresentationMLNamespace + "\" xmlns:a=\"" +
                              kDrawingMLNamespace + "\"><a:custGeom>" + kPlaceholderPaths +
                              "</a:custGeom></p:spPr>";
  IhxShapePtr shape = CreateDrawingMLShape(snippet);
  IhxShapePaintStylePtr style = GetDefaultShapePaintStyle();
  // This red line lasts because ComputeBounds and RenderShape leave out the element's paint style
  // while FShapeError is set.
  style->SetStrokeColor(ShapeColorFromRGBA(255, 0, 0, 255));
  style->SetStrokeSize(1);
  ApplyShapePaintStyle(shape, style);
  return shape;
}

ThxShapeResourceData::ThxShapeResourceData(const std::shared_ptr<ThxShowResourceDataList>& aOwner,
                                           ThxShapeResource* ShapeResource)
    : ThxImageResourceDataBase(aOwner), FResource(ShapeResource) {}

ThxShapeResourceData::~ThxShapeResourceData() {
  // The resource's pointer lets go of this object without deleting it, since its destruction is
  // already under way. The comparison leaves the pointer alone when the resource has moved on to
  // other data.
  if (FResource && FResource->FResourceData.get() == this) FResource->FResourceData.release();
  // The transformer's events point here.
  FTransformer.reset();
}

ThxSlideElement* ThxShapeResourceData::Element() const { return FResource ? FResource->Element() : nullptr; }

bool ThxShapeResourceData::Editable() const { return FResource && FResource->Editable(); }

bool ThxShapeResourceData::SharesWith(const ThxElementPainter& Painter) {
  return Painter.Resource() == FResource;
}

// Converts the element's size to the slide's target units. Without a slide the result is a zero
// size, which UpdateShapeSize refuses.
TPointF ThxShapeResourceData::TargetSizeOf(const ThxSlideElement& Element) {
  const ThxSlide* slide = Element.Slide();
  if (!slide) return {};
  const ThxVectorRectF dims = Element.Dims();
  return slide->ElementToTargetVal(TPointF(dims.Width, dims.Height));
}

// ---- The shape -----------------------------------------------------------------------

std::u16string ThxShapeResourceData::ShapeError() {
  ThxDataLock lock(this);
  return FShapeError;
}

// Gives the live shape the element's target size. GetShape calls it on a fresh load and
// PrepareDims calls it again, because a shape already in the cache would otherwise keep its old
// size.
void ThxShapeResourceData::UpdateShapeSize() {
  ThxSlideElement* element = Element();
  if (!element || !FShape) return;
  // The prepare thread read the size under the controller's lock; anyone
  // else calls this holding that lock.
  const TPointF size = FPreparedTargetSize ? *FPreparedTargetSize : TargetSizeOf(*element);
  // A zero or negative size leaves the shape and FLastScreenSize as they were.
  if (size.X <= 0 || size.Y <= 0) return;
  FShape->SetWidth(size.X);
  FShape->SetHeight(size.Y);
  // Holds target units, not screen pixels, and serves as the shape size when bounds are worked out
  // for another angle.
  FLastScreenSize = size;
}

// Loads the shape on first use and keeps it until ShapeDataChanged drops it. Bad or missing data
// does not throw: the placeholder is kept as the shape and FShapeError says why, so callers tell
// the two apart by the error text.
IhxShapePtr ThxShapeResourceData::GetShape() {
  ThxDataLock lock(this);
  if (FShape) return FShape;
  FShapeError.clear();
  // Holding the shared pointer keeps the text alive while the reference below points into it.
  const ThxShapeResource::ThxShapeText shared = FResource ? FResource->SharedShapeData() : nullptr;
  // Gives the reference something to bind to when there is no resource or no text.
  static const std::u16string none;
  const std::u16string& data = shared ? *shared : none;
  if (data.empty()) {
    FShape = CreateMissingShapePlaceholder();
    FShapeError = u"No shape data.";
    UpdateShapeSize();
    return FShape;
  }
  try {
    const std::string text = Utf16ToUtf8(data);
    // Text that opens with an XML declaration or an xml tag, in either case of letters, is parsed
    // as XML. Other text goes to CreatePresetShape.
    FShape = StartsWithNoCase(data, u"<?xml") || StartsWithNoCase(data, u"<xml>")
                 ? ShapeFromXML(text)
                 : CreatePresetShape(text, true);
    if (!FShape) throw Exception("The shape data holds no shape.");
    // Sized before validation, so the check sees the shape at the size it will be drawn.
    UpdateShapeSize();
    std::string error;
    if (!ThxShapeBitmapFactory::ValidateShape(FShape, error))
      throw Exception(error.empty() ? std::string("The shape does not draw.") : error);
  } catch (const std::exception& E) {
    // The resource's own text is not touched here. SaveShapeToResource also refuses to write while
    // this error is set, so the unreadable data survives.
    FShapeError = Utf8ToUtf16(E.what());
    FShape = CreateMissingShapePlaceholder();
    UpdateShapeSize();
  }
  return FShape;
}

// Drops what was built from the old text. The transformer goes with the shape because it was made
// for that shape, and the next bounds pass creates both anew.
void ThxShapeResourceData::ShapeDataChanged() {
  {
    ThxDataLock lock(this);
    FShape.reset();
    FTransformer.reset();
    // Sends the next PrepareDims past its early exits even if the element has neither moved nor
    // been resized.
    FRePrepareDims = true;
  }
  InvalidateTextures();
  Changed();
}

// Besides dropping the three textures this refreshes the bounds at once. UpdateBounds calls
// GetShape, so a shape that was just reset is loaded again inside this call.
void ThxShapeResourceData::InvalidateTextures() {
  ThxDataLock lock(this);
  SetTexture(nullptr);
  FMaskTexture.reset();
  FHandlesTexture.reset();
  SetPreparedLow(false);
  UpdateBounds();
}

// The cached wrap polygons follow the geometry, so they go with each new revision and ShapeWrap
// rebuilds them on demand.
void ThxShapeResourceData::Changed() {
  ++FRevision;
  FShapeWrap.reset();
  ThxShowResourceData::Changed();
}

// The base class is told first, then the shape, transformer and textures are dropped and rebuilt
// through the same path as a change of data.
void ThxShapeResourceData::DeviceChanged() {
  ThxShowResourceData::DeviceChanged();
  ShapeDataChanged();
}

// True just for custom geometry with nothing in it; a preset shape gives false.
// MarkEmptyUserShapeObsolete uses this to decide whether an abandoned drawing may be deleted.
bool ThxShapeResourceData::IsEmptyCustomShape() {
  IhxShapePtr shape = GetShape();
  IhxShapeDrawingMLPtr ml = DrawingMLOf(shape);
  return ml && IsShapeCustomGeometry(shape) && ml->IsEmptyGeometry();
}

bool ThxShapeResourceData::LastRenderRectWasClipped() {
  ThxDataLock lock(this);
  return FLastRenderRectWasClipped;
}

// The polygons are built once and kept until Changed or a full PrepareDims clears them.
std::shared_ptr<ThxPolygonWrap> ThxShapeResourceData::ShapeWrap() {
  // The dims first: they read the element under the controller's lock,
  // which comes before this data's lock.
  if (!Prepared())
    if (ThxSlideElement* element = Element()) PrepareDims(element);
  ThxDataLock lock(this);
  if (!FShapeWrap) FShapeWrap = GetShapeTextWrapPolygons(GetShape());
  return FShapeWrap;
}

// The transformer has no centre until bounds have been worked out with it, so they are computed
// here if needed. Should the origin still be unset, for instance without an element, the result is
// a zero point.
TPointF ThxShapeResourceData::RotationCenter() {
  ThxDataLock lock(this);
  if (!FTransformer) CreateTransformer();
  if (!FTransformer->OriginSet()) UpdateBounds();
  if (!FTransformer->OriginSet()) return {};
  return {FTransformer->CenterX(), FTransformer->CenterY()};
}

ThxShapeBitmapFactoryRasterBounds ThxShapeResourceData::LastRenderRect() {
  ThxDataLock lock(this);
  return FLastRenderRect;
}

ThxShapeBitmapFactoryRasterBounds ThxShapeResourceData::LastHandlesRect() {
  ThxDataLock lock(this);
  return FLastHandlesRect;
}

ThxShapeBitmapFactoryRasterBounds ThxShapeResourceData::LastRenderRectRot() {
  ThxDataLock lock(this);
  return FLastRenderRectRot;
}

// ---- Stroke -----------------------------------------------------------------------------

// The stroke follows the element's border and fill, whose styles take the
// controller's lock; that lock comes before the data's, so a paint style is
// made before the data's lock is taken (callers holding it get the same
// style, made under the locks they already hold).
IhxShapePaintStylePtr ThxShapeResourceData::PaintStyle() {
  {
    ThxDataLock lock(this);
    if (FPaintStyle) return FPaintStyle;
  }
  // Built with no data lock held, so two threads may both get this far. The second check below
  // keeps the style stored first, and both callers then share that one object.
  IhxShapePaintStylePtr style = GetDefaultShapePaintStyle();
  style->SetAllowStroke(StrokeEnabled());
  style->SetStrokeSize(StrokeSize());
  style->SetStrokeColor(ShapeColorFromAlphaColor(StrokeColor()));
  ThxDataLock lock(this);
  if (!FPaintStyle) FPaintStyle = std::move(style);
  return FPaintStyle;
}

// True in the editor for an element with neither a visible border nor a solid fill, which would
// otherwise show no edge to work with. It reads element styles, so call it before taking the data
// lock.
bool ThxShapeResourceData::EffectiveOutline() {
  if (!Editable()) return false;
  ThxSlideElement* element = Element();
  return element && !element->HasVisibleBorder() && !element->HasSolidFill();
}

bool ThxShapeResourceData::StrokeEnabled() { return EffectiveOutline() || FStrokeEnabled; }

TAlphaColor ThxShapeResourceData::StrokeColor() {
  return EffectiveOutline() ? kEditorOutlineColor : FStrokeColor;
}

// With a stored size of 5 this gives 2 while the editor outline is in force and 5 again
// afterwards.
float ThxShapeResourceData::StrokeSize() { return EffectiveOutline() ? kEditorOutlineSize : FStrokeSize; }

// Compares with the stored field, not with what StrokeEnabled reports. While the editor outline is
// in force the new value is kept but does not show yet.
void ThxShapeResourceData::SetStrokeEnabled(bool Value) {
  if (Value == FStrokeEnabled) return;
  FStrokeEnabled = Value;
  ApplyStroke();
}

void ThxShapeResourceData::SetStrokeColor(TAlphaColor Value) {
  if (Value == FStrokeColor) return;
  FStrokeColor = Value;
  ApplyStroke();
}

void ThxShapeResourceData::SetStrokeSize(float Value) {
  if (Value == FStrokeSize) return;
  FStrokeSize = Value;
  ApplyStroke();
}

// Line joins other than miter and bevel are reported as round, the same fallback SetStrokeJoin
// uses in the other direction.
ThxElementBorderJoin ThxShapeResourceData::StrokeJoin() {
  const IhxShapePaintStylePtr style = PaintStyle();
  ThxDataLock lock(this);
  switch (style->GetLineJoin()) {
    case ThxShapePaintLineJoin::sljMiter:
      return ebjMitter;
    case ThxShapePaintLineJoin::sljBevel:
      return ebjBevel;
    default:
      return ebjRound;
  }
}

// The join lives in the paint style alone and has no field of its own. ApplyStroke leaves it
// untouched, so it outlasts changes of colour and size.
void ThxShapeResourceData::SetStrokeJoin(ThxElementBorderJoin Value) {
  if (Value == StrokeJoin()) return;
  const IhxShapePaintStylePtr style = PaintStyle();
  {
    ThxDataLock lock(this);
    style->SetLineJoin(Value == ebjMitter  ? ThxShapePaintLineJoin::sljMiter
                              : Value == ebjBevel ? ThxShapePaintLineJoin::sljBevel
                                                  : ThxShapePaintLineJoin::sljRound);
  }
  InvalidateTextures();
}

// Copies the effective stroke into the shared paint style. The values are read first because they
// depend on the element, whose lock must come before the data lock.
void ThxShapeResourceData::ApplyStroke() {
  const bool enabled = StrokeEnabled();
  const float size = StrokeSize();
  const auto color = ShapeColorFromAlphaColor(StrokeColor());
  const IhxShapePaintStylePtr style = PaintStyle();
  {
    ThxDataLock lock(this);
    style->SetAllowStroke(enabled);
    style->SetStrokeSize(size);
    style->SetStrokeColor(color);
  }
  InvalidateTextures();
}

// ---- Scales and rectangles -----------------------------------------------------------

float ThxShapeResourceData::RequestScale() const { return OutputRequestScale(ShowController()); }

// The ratio between the scale the bounds were made at and the scale wanted now. Bounds made at 2
// with an output now at 1 give 2, so 200 raster pixels cover 100 on screen. Scales of zero or less
// give 1, which keeps the divisions by this value sound.
float ThxShapeResourceData::PostScale() const {
  const float request = RequestScale();
  if (FLastZoom == request || FLastZoom <= 0 || request <= 0) return 1;
  return FLastZoom / request;
}

void ThxShapeResourceData::RasterRectToScreen(const ThxVectorRectF& ScreenDims, const TRectF& Rect,
                                              ThxVectorRectF& Result) const {
  // Without an element the caller gets ScreenDims back unchanged.
  Result = ScreenDims;
  if (!Element()) return;
  const float post = PostScale();
  // Raster rectangles count from the whole pixel at the element's corner, with the fraction
  // already inside them, so the corner is floored before adding. For a Left of 10.6, a Rect from
  // -3 to 47 and a post scale of 2, the result starts at 10 - 1.5 = 8.5 and is 25 wide.
  Result.Left = std::floor(Result.Left) + Rect.Left / post;
  Result.Top = std::floor(Result.Top) + Rect.Top / post;
  Result.Width = (Rect.Right - Rect.Left) / post;
  Result.Height = (Rect.Bottom - Rect.Top) / post;
}

void ThxShapeResourceData::RasterRectToScreen(const ThxVectorRectF& ScreenDims, const TRect& Rect,
                                              ThxVectorRectF& Result) const {
  RasterRectToScreen(
      ScreenDims, TRectF(float(Rect.Left), float(Rect.Top), float(Rect.Right), float(Rect.Bottom)), Result);
}

ThxVectorRectF ThxShapeResourceData::GetContentRect(const ThxVectorRectF& Rect) {
  ThxDataLock lock(this);
  ThxVectorRectF result;
  RasterRectToScreen(Rect, FLastRenderRectRot.ClientVectorBounds, result);
  return result;
}

// Adds the handles' area in the editor, since handles can lie outside the shape. GetContentRect
// takes the data lock a second time, so this depends on the lock being re-entrant.
ThxVectorRectF ThxShapeResourceData::GetPaintRect(const ThxVectorRectF& Rect) {
  ThxDataLock lock(this);
  ThxVectorRectF result = GetContentRect(Rect);
  if (Editable()) {
    ThxVectorRectF handles;
    RasterRectToScreen(Rect, FLastHandlesRect.ClientVectorBounds, handles);
    result = ThxVectorRectF::Union(result, handles);
  }
  return result;
}

// The shape alone, without handles; GetMinMaxDimsReal is the variant that includes them.
void ThxShapeResourceData::GetMinMaxDims(const ThxVectorRectF& ScreenDims, ThxVectorRectF& MinMaxDims) {
  MinMaxDims = GetContentRect(ScreenDims);
}

void ThxShapeResourceData::GetMinMaxDimsReal(const ThxVectorRectF& ScreenDims, ThxVectorRectF& MinMaxDims) {
  MinMaxDims = GetPaintRect(ScreenDims);
}

// Uses the raster bounds, the area the bitmap covers, where GetContentRect uses the exact vector
// bounds.
void ThxShapeResourceData::GetScreenRect(ThxSlideElement* AElement, ThxVectorRectF& Rect) {
  ThxDataLock lock(this);
  const ThxVectorRectF screen = AElement ? AElement->ScreenDims() : ThxVectorRectF();
  RasterRectToScreen(screen, FLastRenderRectRot.ClientRasterBounds, Rect);
}

// Adds the fraction of the element's screen position, because the transformer works from that
// fraction as its origin. With a Left of 10.6, a point at 5 becomes 5.6. Handle and fill tests
// need this or they miss by part of a pixel.
TPointF ThxShapeResourceData::DevicePoint(const TPointF& Point) const {
  const ThxSlideElement* element = Element();
  if (!element) return Point;
  const ThxVectorRectF screen = element->ScreenDims();
  return {Point.X + screen.Left - std::floor(screen.Left), Point.Y + screen.Top - std::floor(screen.Top)};
}

// ---- Bounds ------------------------------------------------------------------------------

ThxShapeTransformerHandles ThxShapeResourceData::SupportedHandles(bool WithHandles) const {
  ThxShapeTransformerHandles handles;
  // An empty set unless the element is being edited right now and the caller wants handles.
  // Changing FInteracting therefore calls for new bounds and textures.
  if (!Editable() || !FInteracting || !WithHandles) return handles;
  handles.Include(ThxShapeTransformerHandle::stfInsideAdjust);
  if (PenEditMode()) handles.Include(ThxShapeTransformerHandle::stfHideControlPoints);
  return handles;
}

// Both events capture this object, so the transformer must not outlive it. The first event redraws
// after a change of shape; the second also moves the element on the slide.
void ThxShapeResourceData::CreateTransformer() {
  const ThxShapeNewPathExtProc pathExt =
      Editable() ? ThxShapeBitmapFactory::GetPathExtFactoryProcForShape(GetShape()) : nullptr;
  FTransformer = CreateShapeTransformer(
      false, pathExt,
      [this](const IhxShapePtr&) {
        InvalidateTextures();
        Changed();
      },
      [this](const IhxShapePtr& Shape, const TPointF& NewOrigin) { ShapeMoved(Shape, NewOrigin); });
}

// Measures the shape at a given place, size and angle, with a result relative to the whole pixel
// at Origin. OwnTransformer puts the handles and rotation into the live transformer, which hit
// tests then use; otherwise a clone takes them and the live one stays as it was.
ThxShapeBitmapFactoryRasterBounds ThxShapeResourceData::ComputeBounds(const TPointF& Origin,
                                                                      const TPointF& Size, int Rotation,
                                                                      bool WithHandles, bool OwnTransformer,
                                                                      const TRectF& ClientClip) {
  // An origin of 10.6 splits into 10 and 0.6. The fraction goes into the bounds because it shifts
  // how edges fall on pixels.
  const TPointF whole(std::floor(Origin.X), std::floor(Origin.Y));
  const TPointF fraction(Origin.X - whole.X, Origin.Y - whole.Y);
  // A default clip is passed on as it is, since moving it would turn it into a real rectangle
  // somewhere else.
  const TRectF clip = ClientClip == TRectF() ? ClientClip : Moved(ClientClip, -whole.X, -whole.Y);
  ThxDataLock lock(this);
  IhxShapePtr shape = GetShape();
  if (FShapeError.empty()) ApplyShapePaintStyle(shape, PaintStyle());
  if (!FTransformer) CreateTransformer();
  IhxShapeTransformerPtr transformer = FTransformer;
  if (!OwnTransformer) {
    transformer = CloneShapeTransformer(FTransformer);
    if (WithHandles) transformer->SetSelectedHandle(FTransformer->GetSelectedHandle());
  }
  transformer->SetSupportHandles(SupportedHandles(WithHandles));
  // The angle is turned round and converted to radians: 90 degrees becomes 270, about 4.71. The
  // setter without notice matters because the transformer's change event leads back here through
  // InvalidateTextures.
  transformer->SetRotationNoNotify(Rotation != 0 ? float((360 - Rotation) * M_PI / 180) : 0.0f);
  const float width = shape->GetWidth(), height = shape->GetHeight();
  const bool resized = Size.X != width || Size.Y != height;
  // The live shape is borrowed at the size asked for and put back below. The data lock is held
  // throughout, so other holders of the lock do not see the temporary size.
  if (resized) {
    shape->SetWidth(Size.X);
    shape->SetHeight(Size.Y);
  }
  ThxShapeBitmapFactoryRasterBounds bounds =
      ThxShapeBitmapFactory::GetBoundsMulti(shape, fraction, clip, transformer, RequestScale());
  if (resized) {
    shape->SetWidth(width);
    shape->SetHeight(height);
  }
  return bounds;
}

// Without an element there is no position to measure from, so the old bounds stay.
void ThxShapeResourceData::UpdateBounds() {
  ThxSlideElement* element = Element();
  if (!element) return;
  UpdateBounds(element->ScreenDims().Location());
}

void ThxShapeResourceData::UpdateBounds(const TPointF& origin) {
  ThxDataLock lock(this);
  IhxShapePtr shape = GetShape();
  const TPointF size(shape->GetWidth(), shape->GetHeight());
  // The one call that works on the live transformer, leaving it with the current rotation and
  // handles. The two after it use clones and so do not undo that.
  FLastHandlesRect = ComputeBounds(origin, size, FLastRotation, true, true, TRectF());
  FLastRenderRect = ComputeBounds(origin, size, 0, false, false, TRectF());
  FLastRenderRectRot = FLastRotation != 0 ? ComputeBounds(origin, size, FLastRotation, false, false, TRectF())
                                          : FLastRenderRect;
  // These bounds are unclipped, so UpdateClipRects has to run before the next drawing.
  FNeedRenderClipRects = true;
}

// Cuts the three cached bounds to the element's clip, once for each refresh of the bounds.
// RenderShape calls it with the controller's and the data's lock held, as it reads the element and
// writes shared fields.
void ThxShapeResourceData::UpdateClipRects() {
  ThxSlideElement* element = Element();
  if (!FNeedRenderClipRects || !element) return;
  FLastClipRect = element->ClipRect();
  const ThxVectorRectF screen = element->ScreenDims();
  // Stays a default rectangle when the element has no clip. A real clip is moved to count from the
  // element's whole pixel: a clip at 0 with the element at 10.6 starts at -10.
  TRectF clip;
  if (!FLastClipRect.IsEmpty())
    clip = Moved(TRectF(FLastClipRect.Left, FLastClipRect.Top, FLastClipRect.Right(), FLastClipRect.Bottom()),
                 -std::floor(screen.Left), -std::floor(screen.Top));
  for (ThxShapeBitmapFactoryRasterBounds* bounds : {&FLastRenderRect, &FLastHandlesRect, &FLastRenderRectRot})
    ThxShapeBitmapFactory::UpdateBoundsMulti(*bounds, clip);
  // PrepareDims reads this to learn that the bitmap holds just a part of the shape.
  FLastRenderRectWasClipped = FLastRenderRectRot.BitmapClipped;
  FNeedRenderClipRects = false;
}

// Returns false when nothing that matters has changed. A plain move refreshes the bounds and keeps
// the textures, while a change of size, scale, rotation or clipped content resizes the shape and
// marks it for a new drawing.
bool ThxShapeResourceData::PrepareDims(ThxSlideElement* AElement) {
  if (!AElement) return false;
  // The element's values first, under the show controller's lock (the main
  // thread writes styles and dims under it while the prepare thread runs
  // here with it let go), which comes before a resource's data lock, never
  // after.
  bool visible;
  ThxVectorRectF screen;
  int rotation;
  decltype(AElement->ClipRect()) clipRect;
  TPointF targetSize;
  {
    ThxScopedModelLock<ThxShowController> controllerLock(ShowController());
    visible = AElement->HasVisibleBorder() || AElement->HasSolidFill();
    screen = AElement->ScreenDims();
    rotation = AElement->Rotation();
    clipRect = AElement->ClipRect();
    targetSize = TargetSizeOf(*AElement);
  }
  // The stroke too is worked out from the element's styles before the lock.
  if (Editable()) {
    bool restroke = false;
    {
      ThxDataLock lock(this);
      // Gaining or losing a border or fill switches the editor outline, so the stroke must be
      // applied again.
      restroke = visible != FLastHasVisibleBorder;
      FLastHasVisibleBorder = visible;
    }
    if (restroke) ApplyStroke();
  }
  ThxDataLock lock(this);
  const float scale = RequestScale();
  // A quarter turn keeps a rectangle a rectangle.
  const bool simple = rotation % 90 == 0;
  const bool sameSize = screen.Width == FLastScreenDims.Width && screen.Height == FLastScreenDims.Height;
  const bool moved = screen.Left != FLastScreenDims.Left || screen.Top != FLastScreenDims.Top;
  // A clipped bitmap lacks the hidden part, so after a move or a new clip it cannot be reused. An
  // unclipped one can be moved freely.
  if (!FRePrepareDims && sameSize &&
      (!FLastRenderRectWasClipped || (!moved && clipRect == FLastClipRect)) &&
      scale == FLastZoom && rotation == FLastRotation && simple == FLastSimpleRotation) {
    if (!moved) return false;
    FLastScreenDims = screen;
    UpdateBounds(screen.Location());
    return true;
  }
  FRePrepareDims = false;
  FLastScreenDims = screen;
  FLastZoom = scale;
  FLastRotation = rotation;
  FLastSimpleRotation = simple;
  // Lends UpdateShapeSize the size read earlier, so it need not touch the element while just the
  // data lock is held.
  FPreparedTargetSize = targetSize;
  try {
    GetShape();
    UpdateShapeSize();
  } catch (...) {
    // Cleared on failure too, or later calls would go on using this size after the element had
    // changed.
    FPreparedTargetSize.reset();
    throw;
  }
  FPreparedTargetSize.reset();
  UpdateBounds(screen.Location());
  SetPreparedLow(false);
  FShapeWrap.reset();
  return true;
}

// Handles a change of origin reported by the transformer, turning raster coordinates back into a
// position on the slide.
void ThxShapeResourceData::ShapeMoved(const IhxShapePtr& Shape, const TPointF& NewOrigin) {
  ThxSlideElement* element = Element();
  if (!element || !Shape) return;
  InvalidateTextures();
  Changed();
  ThxScopedModelLock<ThxShowController> controllerLock(ShowController());
  ThxDataLock lock(this);
  ThxSlide* slide = element->Slide();
  if (!slide) return;
  const ThxVectorRectF screen = element->ScreenDims();
  // The new origin counts from the element's whole pixel and the shape's size is in target units.
  // With the element at 10.6, an origin of 4, a width of 50 and a zoom of 2, the rectangle starts
  // at 14 and is 100 wide.
  const ThxVectorRectF rect = ThxVectorRectF::Create(
      TPointF(std::floor(screen.Left) + NewOrigin.X, std::floor(screen.Top) + NewOrigin.Y),
      Shape->GetWidth() * FLastZoom, Shape->GetHeight() * FLastZoom);
  const ThxVectorRectF dims = slide->ScreenToElement(rect);
  element->SetPosition(dims.Left, dims.Top, dims.Width, dims.Height);
}

// ---- Textures ----------------------------------------------------------------------------

bool ThxShapeResourceData::Prepare(bool Force, ThxSlideElement* AElement, ThxShowResource* AResource) {
  // Runs first so that zoom, rotation and bounds are current when the base class prepares the
  // image.
  PrepareDims(AElement);
  return ThxImageResourceDataBase::Prepare(Force, AElement, AResource);
}

void ThxShapeResourceData::UnPrepare() {
  {
    ThxDataLock lock(this);
    FMaskTexture.reset();
    FHandlesTexture.reset();
  }
  ThxImageResourceDataBase::UnPrepare();
}

// Draws the chosen layers into Bitmap, as colour or as a mask. The bitmap is not left empty: if
// nothing was drawn it becomes a single clear pixel.
void ThxShapeResourceData::RenderShape(ThxBitmap& Bitmap, bool Mask, ThxShapeRenderLayers Layers) {
  // The bounds, clip and paint style read the element: under the show
  // controller's lock (taken before the data lock, as the order wants; the
  // prepare thread comes here with it let go), released for the drawing.
  std::optional<ThxScopedModelLock<ThxShowController>> controllerLock(std::in_place, ShowController());
  ThxDataLock lock(this);
  IhxShapePtr shape = GetShape();
  // A fresh transformer has no origin yet. Bounds come before clipping, since UpdateBounds would
  // overwrite clipped rectangles.
  if (!FTransformer || !FTransformer->OriginSet()) UpdateBounds();
  UpdateClipRects();
  if (FTransformer) {
    if (FShapeError.empty()) ApplyShapePaintStyle(shape, PaintStyle());
    // The element's styles and dims have been read by now, so the main thread need not wait for
    // the drawing. The data lock stays held to keep the shape and bounds in step.
    controllerLock.reset();
    const bool withHandles = HasRenderLayer(Layers, ThxShapeRenderLayer::srlHandles);
    // Drawing picks its own set of handles, so it works on a clone and leaves the live transformer
    // to the hit tests.
    IhxShapeTransformerPtr clone = CloneShapeTransformer(FTransformer);
    if (withHandles) clone->SetSelectedHandle(FTransformer->GetSelectedHandle());
    clone->SetSupportHandles(SupportedHandles(withHandles));
    ThxShapeBitmapFactory::RenderShapeAndSizeBitmap(withHandles ? FLastHandlesRect : FLastRenderRectRot,
                                                    shape, Bitmap, Mask, Layers, clone);
  }
  if (Bitmap.IsEmpty()) {
    Bitmap.SetSize(1, 1);
    Bitmap.ClearColor(0);
  }
}

// The main bitmap gets the stroke alone; the fill goes into the mask and the handles into a
// texture of their own. A placeholder gets no handles, as there is no real shape to adjust.
void ThxShapeResourceData::DrawToBitmap(ThxBitmap& Bitmap) {
  RenderShape(Bitmap, false, RenderLayerBit(ThxShapeRenderLayer::srlStroke));
  UpdateMaskTexture();
  if (Editable() && ShapeError().empty()) UpdateHandlesTexture();
}

void ThxShapeResourceData::UpdateMaskTexture() {
  IhxShapePtr shape = GetShape();
  const bool drawingML = ShapeIsDrawingML(shape);
  // A shape with zero adjustments at a quarter turn fills its rectangle, so no mask is needed. At
  // 45 degrees the same shape gets a drawn mask.
  if (drawingML) FSolidMask = HasZeroDefaultRectAdjustValues(shape) && FLastSimpleRotation;
  if (FSolidMask) {
    ThxDataLock lock(this);
    FMaskTexture.reset();
    return;
  }
  ThxBitmap bitmap;
  // Other kinds of shape leave the bitmap empty, and TextureOf then gives a null mask.
  if (drawingML) RenderShape(bitmap, true, RenderLayerBit(ThxShapeRenderLayer::srlFill));
  // The texture is made before the lock is taken and then swapped in, so readers are held up just
  // for the assignment.
  std::shared_ptr<IhxTexture> texture = TextureOf(Context(), bitmap);
  ThxDataLock lock(this);
  FMaskTexture = texture;
}

void ThxShapeResourceData::UpdateHandlesTexture() {
  std::shared_ptr<IhxTexture> texture;
  // Hidden while a drag runs: the shape alone shows where it goes.
  if (!FMovingHideHandles) {
    ThxBitmap bitmap;
    RenderShape(bitmap, false, RenderLayerBit(ThxShapeRenderLayer::srlHandles));
    texture = TextureOf(Context(), bitmap);
  }
  // During a drag the null texture is stored as well, which removes handles drawn earlier.
  ThxDataLock lock(this);
  FHandlesTexture = texture;
}

// Returns a shared pointer, so a texture being drawn stays alive even if InvalidateTextures drops
// it meanwhile.
std::shared_ptr<IhxTexture> ThxShapeResourceData::MaskTexture() const {
  ThxDataLock lock(const_cast<ThxShapeResourceData*>(this));
  return FMaskTexture;
}

std::shared_ptr<IhxTexture> ThxShapeResourceData::HandlesTexture() const {
  ThxDataLock lock(const_cast<ThxShapeResourceData*>(this));
  return FHandlesTexture;
}

// ---- Screen geometry --------------------------------------------------------------------------

ThxVectorRectF ThxShapeResourceData::PaintCordsRotated(const ThxSlideElement& AElement, int Rotation) {
  ThxDataLock lock(this);
  const ThxVectorRectF screen = AElement.ScreenDims();
  // Rotation 0 and the last prepared rotation have cached bounds. Another angle is measured afresh
  // at the last size, without a clip.
  ThxShapeBitmapFactoryRasterBounds bounds =
      Rotation == 0 ? FLastRenderRect
      : Rotation == FLastRotation
          ? FLastRenderRectRot
          : ComputeBounds(screen.Location(), FLastScreenSize, Rotation, false, false, TRectF());
  ThxVectorRectF result;
  RasterRectToScreen(screen, bounds.ClientRasterBounds, result);
  return result;
}

ThxVectorRectF ThxShapeResourceData::VectorCordsFillRotated(const ThxSlideElement& AElement,
                                                            int Angle) const {
  // ComputeBounds may resize the shape for a moment, hence the cast; its size is restored before
  // the lock is let go.
  auto& self = const_cast<ThxShapeResourceData&>(*this);
  ThxDataLock lock(&self);
  const ThxVectorRectF screen = AElement.ScreenDims();
  const ThxShapeBitmapFactoryRasterBounds bounds =
      Angle == 0 ? FLastRenderRect
      : Angle == FLastRotation
          ? FLastRenderRectRot
          : self.ComputeBounds(screen.Location(), FLastScreenSize, Angle, false, false, TRectF());
  ThxVectorRectF result;
  RasterRectToScreen(screen, bounds.ClientFillBounds, result);
  return result;
}

// The rectangle here is the one RenderShape uses for the handles layer, so the handles texture
// lands where it was drawn.
ThxVectorRectF ThxShapeResourceData::PaintCordsHandles(const ThxSlideElement& AElement) const {
  ThxDataLock lock(const_cast<ThxShapeResourceData*>(this));
  ThxVectorRectF result;
  RasterRectToScreen(AElement.ScreenDims(), FLastHandlesRect.ClientRasterBounds, result);
  return result;
}

ThxVectorRectF ThxShapeResourceData::ScreenOuterAngleDims(const ThxSlideElement& AElement, bool Hot) {
  ThxDataLock lock(this);
  const ThxVectorRectF screen = AElement.ScreenDims();
  // Hot measures from the element's present size and angle, for use before the next prepare has
  // caught up. Otherwise the bounds of the last prepare are enough.
  const ThxShapeBitmapFactoryRasterBounds bounds =
      Hot ? ComputeBounds(screen.Location(), TargetSizeOf(AElement), AElement.Rotation(), false, false,
                          TRectF())
          : FLastRenderRectRot;
  ThxVectorRectF result;
  RasterRectToScreen(screen, bounds.ClientVectorBounds, result);
  return result;
}

// Finds how far the element must grow for its outer, rotated bounds to grow by Distance. It
// measures the bounds before and after a trial growth and scales by the ratio. A rectangle at 45
// degrees widened by 10 grows its outer width by about 7.07, so the answer is 10 * 10 / 7.07,
// about 14.1.
TPointF ThxShapeResourceData::GetScreenDimsDistFromOuterDist(const TPointF& Distance) const {
  auto& self = const_cast<ThxShapeResourceData&>(*this);
  const ThxSlideElement* element = Element();
  const float scale = RequestScale();
  if (!element || scale <= 0) return Distance;
  ThxDataLock lock(&self);
  const TPointF size = TargetSizeOf(*element);
  // Distance is in screen pixels and the size in target units, hence the division by the scale.
  const TPointF grown(size.X + Distance.X / scale, size.Y + Distance.Y / scale);
  const TPointF origin = element->ScreenDims().Location();
  const int rotation = element->Rotation();
  const TRectF a = self.ComputeBounds(origin, size, rotation, false, false, TRectF()).ClientVectorBounds;
  const TRectF b = self.ComputeBounds(origin, grown, rotation, false, false, TRectF()).ClientVectorBounds;
  const float growX = (b.Right - b.Left) - (a.Right - a.Left);
  const float growY = (b.Bottom - b.Top) - (a.Bottom - a.Top);
  // No growth along an axis would mean dividing by zero, so that distance is returned unchanged.
  return {growX != 0 ? Distance.X * (Distance.X / growX) : Distance.X,
          growY != 0 ? Distance.Y * (Distance.Y / growY) : Distance.Y};
}

}  // namespace zv
