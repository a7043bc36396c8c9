// The window-bitmap half of the shape factories: shapes rendered into
// window bitmaps (TVCLBitmap) and onto painters, and SVG pictures rendered
// into window bitmaps. Shapes are drawn into a bitmap of ours first and then
// copied, so a window bitmap gets exactly the pixels the bitmap forms give;
// an SVG renderer bound to a window bitmap paints straight into its pixels
// and, having no canvas of ours there, cannot paint border or handles.
#pragma once

#include "HX.Bitmap.VCL.h"
#include "HX.Shape.BitmapFactory.h"

class QPainter;

namespace zv {

class ThxSVGImage;

class TRenderFactoryVCL {
 public:
  // SVG shapes: a renderer on the bitmap's pixels. DrawingML shapes need a
  // bitmap of ours ("Invalid class typecast"); any other shape raises "No
  // memory renderer available for this shape.".
  static IhxShapeRendererPtr NewShapeBitmapRenderer(const IhxShapePtr& Shape, TVCLBitmap& Bitmap);
};

class ThxShapeBitmapFactoryVCL {
 public:
  // The bitmap's pixels are replaced by the shape drawn at its size; the
  // bitmap is not resized.
  static void RenderShape(const IhxShapePtr& Shape, TVCLBitmap& Bitmap,
                          const TPointF& InternalOriginAdjustment, bool Mask,
                          ThxShapeRenderLayers RenderLayers, const IhxShapeTransformerPtr& Transformer,
                          float Zoom);
  // The bitmap made 32-bit, sized to the raster bounds, cleared and
  // rendered into; the client placement of the bitmap.
  static TPoint RenderShapeAndSizeBitmap(const ThxShapeBitmapFactoryRasterBounds& RasterBounds,
                                         const IhxShapePtr& Shape, TVCLBitmap& Bitmap, bool Mask,
                                         ThxShapeRenderLayers RenderLayers,
                                         const IhxShapeTransformerPtr& Transformer);
  static TPoint RenderShapeAndSizeBitmap(const IhxShapePtr& Shape, const TPointF& Origin, TVCLBitmap& Bitmap,
                                         bool Mask, ThxShapeRenderLayers RenderLayers,
                                         const IhxShapeTransformerPtr& Transformer, float Zoom);
  static TPoint RenderShapeBitmapForClientPlacement(const TRect& ClientRect, const TPointF& ShapeOrigin,
                                                    const IhxShapePtr& Shape, TVCLBitmap& Bitmap, bool Mask,
                                                    ThxShapeRenderLayers RenderLayers,
                                                    const IhxShapeTransformerPtr& Transformer, float Zoom);
  // The whole shape scaled into the bitmap.
  static void RenderShapeFit(const IhxShapePtr& Shape, TVCLBitmap& Bitmap, bool Center);
  // Drawn with per-pixel alpha at the placement the result gives.
  static TPoint RenderShapeToCanvas(const IhxShapePtr& Shape, QPainter& Canvas, const TRect& ClientRect,
                                    const TPointF& ShapeOrigin, bool Mask, ThxShapeRenderLayers RenderLayers,
                                    const IhxShapeTransformerPtr& Transformer, float Zoom);
  // Fitted and centred into Rect.
  static TPoint RenderShapeToCanvas(const IhxShapePtr& Shape, QPainter& Canvas, const TRect& Rect);

  // Unless it already has that size at 32 bits per pixel, the bitmap is
  // shrunk to 1 x 1, made 32-bit and sized; then cleared to transparent.
  static void PrepareBitmap(TVCLBitmap& Bitmap, int Width, int Height);
};

// The picture at Width x Height over opaque black, as window bitmaps show it.
void RenderSVGImageToBitmap(ThxSVGImage& Image, TVCLBitmap& Bitmap, int Width, int Height,
                            bool MaintainAspect);

}  // namespace zv
