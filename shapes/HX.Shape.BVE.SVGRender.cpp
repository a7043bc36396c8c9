/*
 * Places an SVG shape in device space and either draws it through a render context or only
 * measures it; one private pass serves both. The static creators differ in the context and the
 * paint target they store: a canvas, a bitmap or neither. The pass builds one matrix from
 * transformer, zoom and origin, paints the border before the document and the handles after it,
 * and returns the bounds gathered on the way. A transformer has to be set before the call that
 * should use it.
 */
#include "HX.Shape.BVE.SVGRender.h"

#include "HX.Shape.BVE.SVGRender.DrawingML.h"
#include "HX.Shape.FMX.Canvas.h"
#include "HX.Shape.FMX.HandleRender.h"
#include "HX.Shape.FMX.Path.h"
#include "HX.SysUtils.h"

namespace zv {

namespace {

// An all-zero rectangle means "nothing yet" and is replaced, so the point (0, 0) does not get into
// the union: joining (10, 10, 20, 20) first gives just that, not (0, 0, 20, 20).
void JoinBounds(TRectF& Bounds, const TRectF& R) { Bounds = Bounds == TRectF() ? R : UnionRectF(Bounds, R); }

// Under rotation any corner can become the outermost one, so all four are mapped: a 10 x 10 square
// turned by 45 degrees needs a box about 14.1 wide. The union starts from the first corner, not
// from a zero rectangle, to keep the origin out.
TRectF TransformedRectBounds(const TRectF& R, const TMatrix& M) {
  const TPointF corners[] = {TPointF(R.Left, R.Top) * M, TPointF(R.Right, R.Top) * M,
                             TPointF(R.Right, R.Bottom) * M, TPointF(R.Left, R.Bottom) * M};
  TRectF b(corners[0].X, corners[0].Y, corners[0].X, corners[0].Y);
  for (const TPointF& p : corners) b = UnionRectF(b, TRectF(p.X, p.Y, p.X, p.Y));
  return b;
}

// Paints into a bitmap of the canvas's area and draws that onto the canvas
// when the scene ends.
class ThxSVGCanvasContext : public IhxSVGRenderContext {
 public:
  // FContext is created over FPicture, so FPicture has to stay declared before it: members
  // initialise in declaration order.
  ThxSVGCanvasContext(ThxFMXCanvas& Canvas, int Width, int Height)
      : FCanvas(Canvas), FPicture(Width, Height), FContext(CreateSVGBitmapContext(FPicture)) {}
  bool BeginScene() override {
    // Without the clearing, a second render would show the first one beneath it.
    FPicture.ClearColor(0);
    return FContext->BeginScene();
  }
  void EndScene() override {
    FContext->EndScene();
    // SetMatrix has already placed the document inside the picture, so the copy goes out under the
    // identity matrix, pixel for pixel; any other matrix would move it twice. The caller's matrix
    // is put back afterwards.
    const TMatrix saved = FCanvas.Matrix();
    FCanvas.SetMatrix(TMatrix());
    const TRectF area(0, 0, static_cast<float>(FPicture.Width()), static_cast<float>(FPicture.Height()));
    FCanvas.DrawBitmap(FPicture, area, area, 1, false);
    FCanvas.SetMatrix(saved);
  }
  void SetMatrix(const TMatrix& Matrix) override { FContext->SetMatrix(Matrix); }
  void PaintDocument(ThxSVGDocument& Document, const TRectF& ViewBox, const TRectF& Viewport,
                     bool MaintainAspect, const std::string& Id) override {
    FContext->PaintDocument(Document, ViewBox, Viewport, MaintainAspect, Id);
  }

 private:
  ThxFMXCanvas& FCanvas;
  ThxBitmap FPicture;
  IhxSVGRenderContextPtr FContext;
};

}  // namespace

std::shared_ptr<ThxSVGShapeBVERender> ThxSVGShapeBVERender::CreateCanvas(ThxFMXCanvas& Canvas, int Width,
                                                                         int Height) {
  if (Width < 1 || Height < 1) throw Exception("Render requires known Width and Height.");
  std::shared_ptr<ThxSVGShapeBVERender> r(new ThxSVGShapeBVERender());
  r->FContext = std::make_shared<ThxSVGCanvasContext>(Canvas, Width, Height);
  // Border and handles go straight to this canvas and bypass the context's picture.
  r->FFmxCanvas = &Canvas;
  r->FWidth = Width;
  r->FHeight = Height;
  return r;
}

std::shared_ptr<ThxSVGShapeBVERender> ThxSVGShapeBVERender::CreateContext(IhxSVGRenderContextPtr Context,
                                                                          int Width, int Height) {
  std::shared_ptr<ThxSVGShapeBVERender> r(new ThxSVGShapeBVERender());
  r->FContext = std::move(Context);
  r->FWidth = Width;
  r->FHeight = Height;
  return r;
}

std::shared_ptr<ThxSVGShapeBVERender> ThxSVGShapeBVERender::CreateBitmap(ThxBitmap& Bitmap) {
  std::shared_ptr<ThxSVGShapeBVERender> r(new ThxSVGShapeBVERender());
  r->FContext = CreateSVGBitmapContext(Bitmap);
  r->FFmxBitmap = &Bitmap;
  r->FWidth = Bitmap.Width();
  r->FHeight = Bitmap.Height();
  return r;
}

std::shared_ptr<ThxSVGShapeBVERender> ThxSVGShapeBVERender::CreateMem(int Width, int Height) {
  auto bitmap = std::make_unique<ThxBitmap>(Width, Height);
  std::shared_ptr<ThxSVGShapeBVERender> r = CreateBitmap(*bitmap);
  // Only ownership moves. The bitmap keeps its address, so the pointer and the context set up by
  // CreateBitmap stay valid.
  r->FMemBitmap = std::move(bitmap);
  return r;
}

std::shared_ptr<ThxSVGShapeBVERender> ThxSVGShapeBVERender::CreateDrawingML() {
  std::shared_ptr<ThxSVGShapeBVERender> r(new ThxSVGShapeBVERender());
  r->FWidth = r->FHeight = 1;
  r->FContext = std::make_shared<TSVGContextDrawingML>();
  return r;
}

IhxShapeRendererPtr NewSVGBitmapRenderer(ThxBitmap& Bitmap) {
  return ThxSVGShapeBVERender::CreateBitmap(Bitmap);
}
IhxShapeRendererPtr NewSVGMemRenderer(int Width, int Height) {
  return ThxSVGShapeBVERender::CreateMem(Width, Height);
}
IhxShapeRendererPtr NewSVGDrawingMLRenderer() { return ThxSVGShapeBVERender::CreateDrawingML(); }

void ThxSVGShapeBVERender::Render(const IhxShapePtr& Shape, ThxShapeRenderLayers RenderLayers) {
  Render(Shape, {0, 0}, RenderLayers, 1);
}

void ThxSVGShapeBVERender::Render(const IhxShapePtr& Shape, const TPointF& Origin,
                                  ThxShapeRenderLayers RenderLayers, float Zoom) {
  RenderPass(Shape, Origin, RenderLayers, Zoom, false);
}

// Asks for all layers, so a transformer with handles also has its border and handle painters run
// while measuring.
TRectF ThxSVGShapeBVERender::Calculate(const IhxShapePtr& Shape, const TPointF& Origin, float Zoom) {
  return RenderPass(Shape, Origin, srlAllLayers, Zoom, true);
}

TRectF ThxSVGShapeBVERender::Calculate2(const IhxShapePtr& Shape, const TPointF& Origin, TRectF& FillOnly,
                                        float Zoom) {
  // One pass gives both answers: FillOnly receives the same rectangle as the result.
  FillOnly = Calculate(Shape, Origin, Zoom);
  return FillOnly;
}

TRectF ThxSVGShapeBVERender::RenderToDrawingMLShape(const IhxShapePtr& SourceShape,
                                                    const IhxShapePtr& TargetShape, bool, float EMUOffX,
                                                    float EMUOffY) {
  if (!std::dynamic_pointer_cast<IhxShapeDrawingMLSupport>(TargetShape))
    throw Exception("DrawingML not supported in TargetShape");
  return RenderPass(SourceShape, {EMUOffX, EMUOffY}, srlAllLayers, 1, false);
}

TRectF ThxSVGShapeBVERender::RenderPass(const IhxShapePtr& Shape, const TPointF& Origin,
                                        ThxShapeRenderLayers RenderLayers, float Zoom, bool Measuring) {
  // Both checks come before the transformer is touched or anything is painted.
  auto support = std::dynamic_pointer_cast<IhxShapeSVGSupport>(Shape);
  if (!support) throw Exception("Shape does not support IhxShapeSVGObject");
  ThxSVGDocumentPtr document = support->SVGObject();
  if (!document) throw Exception("Unsupported SVG object");

  TRectF bounds;
  if (FTransformer) {
    // Hands shape, origin and zoom to the transformer before its handles, centre and rotation are
    // read below.
    FTransformer->InitShape(Shape, Origin, Zoom);
    if (auto inside = std::dynamic_pointer_cast<IhxShapeInsideAdjustHandles>(FTransformer))
      if (FTransformer->GetSupportHandles().Contains(ThxShapeTransformerHandle::stfInsideAdjust))
        inside->SetInsideAdjustHandles(nullptr);
  }
  const bool handles = FTransformer && !FTransformer->GetSupportHandles().IsEmpty() &&
                       HasRenderLayer(RenderLayers, ThxShapeRenderLayer::srlHandles);
  // Border and handles are painted with our canvas: the caller's, or one on the bitmap.
  auto paint_on_bitmap = [&](void (*paint)(ThxFMXCanvas*, const IhxShapeTransformerPtr&, bool, TRectF&)) {
    // The canvas wins when there is one. With neither target this raises, but only once there are
    // handles to paint.
    if (FFmxCanvas) {
      paint(FFmxCanvas, FTransformer, false, bounds);
      return;
    }
    if (!FFmxBitmap) throw Exception("FMX target required to paint handles.");
    if (!FFmxBitmap->Canvas().BeginScene()) return;
    // Ends the scene even when the painter raises. The canvas is declared later and is therefore
    // destroyed before EndScene runs.
    struct TEnd {
      ThxBitmap* b;
      ~TEnd() { b->Canvas().EndScene(); }
    } end{FFmxBitmap};
    ThxFMXCanvas canvas(*FFmxBitmap);
    paint(&canvas, FTransformer, false, bounds);
  };
  if (handles && std::dynamic_pointer_cast<IhxShapeOutsideAdjustHandles>(FTransformer))
    paint_on_bitmap(PaintTransformerBorder);

  TMatrix m;
  if (FTransformer) {
    const TPointF c(FTransformer->CenterX(), FTransformer->CenterY());
    const TPointF a = FTransformer->LiveAdjustmentTranslate();
    // Factors apply from left to right: centre to the origin, live adjustment, rotation, centre
    // back. The adjustment precedes the rotation and so turns with the shape.
    m = TMatrix::CreateTranslation(-c.X, -c.Y) * TMatrix::CreateTranslation(a.X, a.Y) *
        TMatrix::CreateRotation(FTransformer->GetRotation()) * TMatrix::CreateTranslation(c.X, c.Y);
  }
  // Zoom comes before Origin, so Origin is in device units and is not scaled. With centre (50,
  // 50), adjustment (5, 0), no rotation, zoom 2 and origin (10, 20), the point (0, 0) goes to (5,
  // 0), (10, 0) and finally (20, 20).
  m = m * TMatrix::CreateScaling(Zoom, Zoom) * TMatrix::CreateTranslation(Origin.X, Origin.Y);
  const float w = Shape->GetWidth(), h = Shape->GetHeight();
  JoinBounds(bounds, TransformedRectBounds(TRectF(0, 0, w, h), m));

  if (!Measuring) {
    // This block closes before the handles are painted: the canvas context delivers its picture
    // only in EndScene and would cover handles painted earlier.
    TSVGScene scene(*FContext);
    if (scene.Begun()) {
      FContext->SetMatrix(m);
      TRectF view_box;
      if (!document->GetViewBox(view_box)) view_box = document->IntrinsicBounds(w, h);
      // With MaintainAspect false, a 100 x 50 view box in a 200 x 200 shape is scaled by 2 across
      // and by 4 down.
      FContext->PaintDocument(*document, view_box, TRectF(0, 0, w, h), false, "");
    }
  }

  if (handles) paint_on_bitmap(PaintTransformerHandles);
  return bounds;
}

}  // namespace zv
