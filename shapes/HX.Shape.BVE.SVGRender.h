// The renderer of SVG shapes: draws the document through a render context
// under the same transformer matrix as DrawingML shapes, stretched to the
// shape's size in both directions, and lets the transformer draw its
// selection border and handles (SVG shapes have no adjust handles).
// Masks draw nothing. A renderer is bound to its target for life.
#pragma once

#include <memory>

#include "HX.Bitmap.h"
#include "HX.Shape.FMX.Canvas.h"
#include "HX.Shape.Intf.h"
#include "HX.Shape.SVGDocument.h"

namespace zv {

class ThxSVGShapeBVERender : public IhxShapeRenderToDrawingMLSupport, public IhxShapeRenderer {
 public:
  // The caller's bitmap, which must outlive the renderer.
  static std::shared_ptr<ThxSVGShapeBVERender> CreateBitmap(ThxBitmap& Bitmap);
  // A memory bitmap of that size, owned.
  static std::shared_ptr<ThxSVGShapeBVERender> CreateMem(int Width, int Height);
  // The caller's canvas, which must outlive the renderer, over a Width x
  // Height area; raises "Render requires known Width and Height." when
  // either is below 1.
  static std::shared_ptr<ThxSVGShapeBVERender> CreateCanvas(ThxFMXCanvas& Canvas, int Width, int Height);
  // Any other context over a Width x Height target (a window bitmap): no
  // canvas of ours, so border and handles cannot be painted ("FMX target
  // required to paint handles.").
  static std::shared_ptr<ThxSVGShapeBVERender> CreateContext(IhxSVGRenderContextPtr Context, int Width,
                                                             int Height);
  // The DrawingML context: every render fails with "SVG to DrawingML is not implemented.".
  static std::shared_ptr<ThxSVGShapeBVERender> CreateDrawingML();

  void SetTransformer(const IhxShapeTransformerPtr& aTransformer) override { FTransformer = aTransformer; }
  void Render(const IhxShapePtr& Shape, ThxShapeRenderLayers RenderLayers) override;
  void Render(const IhxShapePtr& Shape, const TPointF& Origin, ThxShapeRenderLayers RenderLayers,
              float Zoom) override;
  void RenderMask(const IhxShapePtr&, const TPointF&, ThxShapeRenderLayers, float) override {}
  TRectF Calculate(const IhxShapePtr& Shape, const TPointF& Origin, float Zoom) override;
  TRectF Calculate2(const IhxShapePtr& Shape, const TPointF& Origin, TRectF& FillOnly, float Zoom) override;
  TRectF RenderToDrawingMLShape(const IhxShapePtr& SourceShape, const IhxShapePtr& TargetShape, bool Stretch,
                                float EMUOffX, float EMUOffY) override;

 private:
  ThxSVGShapeBVERender() = default;
  TRectF RenderPass(const IhxShapePtr& Shape, const TPointF& Origin, ThxShapeRenderLayers RenderLayers,
                    float Zoom, bool Measuring);

  std::unique_ptr<ThxBitmap> FMemBitmap;
  IhxSVGRenderContextPtr FContext;
  ThxBitmap* FFmxBitmap = nullptr;     // the bitmap border and handles are painted on
  ThxFMXCanvas* FFmxCanvas = nullptr;  // or the canvas; both nil for DrawingML
  IhxShapeTransformerPtr FTransformer;
  int FWidth = 0;
  int FHeight = 0;
};

IhxShapeRendererPtr NewSVGBitmapRenderer(ThxBitmap& Bitmap);
IhxShapeRendererPtr NewSVGMemRenderer(int Width, int Height);
IhxShapeRendererPtr NewSVGDrawingMLRenderer();

}  // namespace zv
