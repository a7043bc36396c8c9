// Turning shapes into pixels. TRenderFactory picks the renderer that fits a
// shape (DrawingML or SVG); ThxShapeBitmapFactory measures a shape's device
// bounds, derives the pixel rectangle and bitmap size (clipped to a client
// rectangle and to 8100 pixels a side), sizes and clears the caller's
// bitmap, renders into it, fits a shape into a bitmap, draws a shape onto a
// canvas and test-renders a shape to validate it.
//
// Class methods only; nothing here keeps state. Every operation that sizes
// or renders into a caller's bitmap holds that bitmap's monitor for the
// whole sizing and rendering; RenderShape on its own takes no lock.
#pragma once

#include <string>

#include "HX.Bitmap.h"
#include "HX.Shape.FMX.Canvas.h"
#include "HX.Shape.Intf.h"

namespace zv {

// Which engine a shape belongs to: DrawingML geometry or an SVG picture.
bool ShapeIsDrawingML(const IhxShapePtr& Shape);
bool ShapeIsSVG(const IhxShapePtr& Shape);

// The longest side, in pixels, of a shape bitmap.
inline constexpr int kShapeBitmapMaxSide = 8100;

struct ThxShapeBitmapFactoryRasterBounds {
  TPointF ClientOrigin;        // device position of the shape's origin in client coordinates
  TRectF ClientClipping;       // (0, 0, 0, 0): no clipping
  float ClientZoom = 1;
  TRectF ClientVectorBounds;   // fill, stroke, border and handles
  TRect ClientRasterBounds;    // the pixels covering the vector bounds, clipped
  TSize BitmapSize;            // width and height of the raster bounds
  bool BitmapClipped = false;  // cut by the clipping or by the size limit
  TPointF BitmapInternalOrigin;  // the shape origin inside the bitmap
  TPoint ClientBitmapPlacement;  // client position of the bitmap's top left
  TRectF ClientFillBounds;       // the filled paths only
  TRect ClientRasterFillBounds;  // their pixels, clipped the same way
};

class TRenderFactory {
 public:
  // Raises "No memory renderer available for this shape." for a shape that
  // is neither DrawingML nor SVG.
  static IhxShapeRendererPtr NewShapeBitmapRenderer(const IhxShapePtr& Shape, ThxBitmap& Bitmap);
  // Each renderer draws into a 1 x 1 bitmap of its own (measuring, validating).
  static IhxShapeRendererPtr NewShapeMemRenderer(const IhxShapePtr& Shape);
};

class ThxShapeBitmapFactory {
 public:
  // The path-extension factory for a DrawingML shape; nil for any other.
  static ThxShapeNewPathExtProc GetPathExtFactoryProcForShape(const IhxShapePtr& Shape);
  static void GetRenderBounds(const IhxShapePtr& Shape, const TPointF& ShapeOrigin,
                              const IhxShapeTransformerPtr& Transformer, float Zoom, TRectF& Bounds, TRectF& FillOnly);
  static ThxShapeBitmapFactoryRasterBounds GetBoundsMulti(const IhxShapePtr& Shape, const TPointF& ClientOrigin,
                                                          const TRectF& ClientClipping,
                                                          const IhxShapeTransformerPtr& Transformer, float Zoom);
  static void UpdateBoundsMulti(ThxShapeBitmapFactoryRasterBounds& BoundsMulti, const TRectF& NewClientClipping);
  // Draws over the bitmap's present content; the bitmap is not resized.
  static void RenderShape(const IhxShapePtr& Shape, ThxBitmap& Bitmap, const TPointF& InternalOriginAdjustment,
                          bool Mask, ThxShapeRenderLayers RenderLayers, const IhxShapeTransformerPtr& Transformer,
                          float Zoom);
  // Sizes and clears the bitmap to the raster bounds and renders into it;
  // answers the client placement of the bitmap.
  static TPoint RenderShapeAndSizeBitmap(const ThxShapeBitmapFactoryRasterBounds& RasterBounds,
                                         const IhxShapePtr& Shape, ThxBitmap& Bitmap, bool Mask,
                                         ThxShapeRenderLayers RenderLayers, const IhxShapeTransformerPtr& Transformer);
  static TPoint RenderShapeAndSizeBitmap(const IhxShapePtr& Shape, const TPointF& Origin, ThxBitmap& Bitmap, bool Mask,
                                         ThxShapeRenderLayers RenderLayers, const IhxShapeTransformerPtr& Transformer,
                                         float Zoom);
  static TPoint RenderShapeBitmapForClientPlacement(const TRect& ClientRect, const TPointF& ShapeOrigin,
                                                    const IhxShapePtr& Shape, ThxBitmap& Bitmap, bool Mask,
                                                    ThxShapeRenderLayers RenderLayers,
                                                    const IhxShapeTransformerPtr& Transformer, float Zoom);
  // Scales the whole shape into the bitmap (neither resized nor cleared).
  static void RenderShapeFit(const IhxShapePtr& Shape, ThxBitmap& Bitmap, bool Center);
  static TPoint RenderShapeToCanvas(const IhxShapePtr& Shape, ThxFMXCanvas& Canvas, const TRect& ClientRect,
                                    const TPointF& ShapeOrigin, bool Mask, ThxShapeRenderLayers RenderLayers,
                                    const IhxShapeTransformerPtr& Transformer, float Zoom);
  // The shape fitted and centred into Rect.
  static TPoint RenderShapeToCanvas(const IhxShapePtr& Shape, ThxFMXCanvas& Canvas, const TRect& Rect);
  // A test render; false with the failure's message in Error.
  static bool ValidateShape(const IhxShapePtr& Shape, std::string& Error);
};

}  // namespace zv
