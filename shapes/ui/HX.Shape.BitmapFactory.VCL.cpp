#include "HX.Shape.BitmapFactory.VCL.h"

#include <QPainter>

#include "HX.Bitmap.h"
#include "HX.SVGImage.h"
#include "HX.Shape.BVE.SVGRender.h"
#include "HX.Shape.SVGDocument.h"
#include "HX.SysUtils.h"

namespace zv {

namespace {

// Paints into a window bitmap's 32-bit rows for one scene.
IhxSVGRenderContextPtr CreateSVGVCLContext(TVCLBitmap& Bitmap) {
  auto data = std::make_shared<ThxBitmapData>();
  return CreateSVGPixelContext(
      [&Bitmap, data](TSVGPixels& pixels) {
        if (Bitmap.PixelFormat() != TVCLPixelFormat::pf32bit || Bitmap.Empty()) return false;
        if (!Bitmap.Map(TMapAccess::ReadWrite, *data)) return false;
        pixels = {data->Data, data->Width, data->Height, data->Pitch};
        return true;
      },
      [&Bitmap, data] { Bitmap.Unmap(*data); });
}

// Copies a bitmap of ours of the same size into the window bitmap.
void CopyInto(ThxBitmap& Source, TVCLBitmap& Dest) {
  TBitmapData mapped;
  if (!Source.Map(TMapAccess::Read, mapped)) throw Exception("Unable to map temporary FMX bitmap data");
  Source.Unmap(mapped);
  Dest.ResampleBitmap(Source, ThxResampleQuality::rqHigh);
}

}  // namespace

IhxShapeRendererPtr TRenderFactoryVCL::NewShapeBitmapRenderer(const IhxShapePtr& Shape, TVCLBitmap& Bitmap) {
  if (ShapeIsDrawingML(Shape)) throw Exception("Invalid class typecast");
  if (ShapeIsSVG(Shape))
    return ThxSVGShapeBVERender::CreateContext(CreateSVGVCLContext(Bitmap), Bitmap.Width(), Bitmap.Height());
  throw Exception("No memory renderer available for this shape.");
}

void ThxShapeBitmapFactoryVCL::PrepareBitmap(TVCLBitmap& Bitmap, int Width, int Height) {
  std::lock_guard lock(Bitmap.Monitor());
  if (Bitmap.Width() != Width || Bitmap.Height() != Height ||
      Bitmap.PixelFormat() != TVCLPixelFormat::pf32bit) {
    if (Bitmap.Width() > 1 || Bitmap.Height() > 1) Bitmap.SetSize(1, 1);
    Bitmap.SetPixelFormat(TVCLPixelFormat::pf32bit);
    Bitmap.SetSize(Width, Height);
  }
  if (!Bitmap.Empty()) Bitmap.Clear(TAlphaColor(0));
}

void ThxShapeBitmapFactoryVCL::RenderShape(const IhxShapePtr& Shape, TVCLBitmap& Bitmap,
                                           const TPointF& InternalOriginAdjustment, bool Mask,
                                           ThxShapeRenderLayers RenderLayers,
                                           const IhxShapeTransformerPtr& Transformer, float Zoom) {
  if (!ShapeIsDrawingML(Shape) && !ShapeIsSVG(Shape)) throw Exception("Unsupported shape.");
  std::lock_guard lock(Bitmap.Monitor());
  ThxBitmap picture(Bitmap.Width(), Bitmap.Height());
  if (!picture.IsEmpty()) picture.ClearColor(0);
  ThxShapeBitmapFactory::RenderShape(Shape, picture, InternalOriginAdjustment, Mask, RenderLayers,
                                     Transformer, Zoom);
  CopyInto(picture, Bitmap);
}

TPoint ThxShapeBitmapFactoryVCL::RenderShapeAndSizeBitmap(
    const ThxShapeBitmapFactoryRasterBounds& RasterBounds, const IhxShapePtr& Shape, TVCLBitmap& Bitmap,
    bool Mask, ThxShapeRenderLayers RenderLayers, const IhxShapeTransformerPtr& Transformer) {
  std::lock_guard lock(Bitmap.Monitor());
  PrepareBitmap(Bitmap, RasterBounds.BitmapSize.cx, RasterBounds.BitmapSize.cy);
  if (RasterBounds.BitmapSize.cx != 0 && RasterBounds.BitmapSize.cy != 0)
    RenderShape(Shape, Bitmap, RasterBounds.BitmapInternalOrigin, Mask, RenderLayers, Transformer,
                RasterBounds.ClientZoom);
  return RasterBounds.ClientBitmapPlacement;
}

TPoint ThxShapeBitmapFactoryVCL::RenderShapeAndSizeBitmap(const IhxShapePtr& Shape, const TPointF& Origin,
                                                          TVCLBitmap& Bitmap, bool Mask,
                                                          ThxShapeRenderLayers RenderLayers,
                                                          const IhxShapeTransformerPtr& Transformer,
                                                          float Zoom) {
  std::lock_guard lock(Bitmap.Monitor());
  const ThxShapeBitmapFactoryRasterBounds bounds =
      ThxShapeBitmapFactory::GetBoundsMulti(Shape, Origin, TRectF(), Transformer, Zoom);
  return RenderShapeAndSizeBitmap(bounds, Shape, Bitmap, Mask, RenderLayers, Transformer);
}

TPoint ThxShapeBitmapFactoryVCL::RenderShapeBitmapForClientPlacement(
    const TRect&, const TPointF& ShapeOrigin, const IhxShapePtr& Shape, TVCLBitmap& Bitmap, bool Mask,
    ThxShapeRenderLayers RenderLayers, const IhxShapeTransformerPtr& Transformer, float Zoom) {
  // The whole shape is rasterised: the client rectangle does not clip.
  return RenderShapeAndSizeBitmap(Shape, ShapeOrigin, Bitmap, Mask, RenderLayers, Transformer, Zoom);
}

void ThxShapeBitmapFactoryVCL::RenderShapeFit(const IhxShapePtr& Shape, TVCLBitmap& Bitmap, bool Center) {
  if (Shape->GetWidth() == 0 || Shape->GetHeight() == 0) return;
  std::lock_guard lock(Bitmap.Monitor());
  if (Bitmap.Width() <= 0 || Bitmap.Height() <= 0) return;
  // The fit of the bitmap forms, then the whole picture copied over.
  ThxBitmap picture(Bitmap.Width(), Bitmap.Height());
  picture.ClearColor(0);
  ThxShapeBitmapFactory::RenderShapeFit(Shape, picture, Center);
  CopyInto(picture, Bitmap);
}

TPoint ThxShapeBitmapFactoryVCL::RenderShapeToCanvas(const IhxShapePtr& Shape, QPainter& Canvas,
                                                     const TRect& ClientRect, const TPointF& ShapeOrigin,
                                                     bool Mask, ThxShapeRenderLayers RenderLayers,
                                                     const IhxShapeTransformerPtr& Transformer, float Zoom) {
  if (ClientRect.Width() <= 0 || ClientRect.Height() <= 0) return {};
  if (Shape->GetWidth() == 0 || Shape->GetHeight() == 0) return {};
  TVCLBitmap bitmap(0, 0, TVCLPixelFormat::pf32bit);
  const TPoint placement = RenderShapeBitmapForClientPlacement(ClientRect, ShapeOrigin, Shape, bitmap, Mask,
                                                               RenderLayers, Transformer, Zoom);
  if (!bitmap.Empty()) AlphaDrawBitmap(Canvas, placement.X, placement.Y, bitmap);
  return placement;
}

TPoint ThxShapeBitmapFactoryVCL::RenderShapeToCanvas(const IhxShapePtr& Shape, QPainter& Canvas,
                                                     const TRect& Rect) {
  if (Rect.Width() <= 0 || Rect.Height() <= 0) return {Rect.Left, Rect.Top};
  if (Shape->GetWidth() == 0 || Shape->GetHeight() == 0) return {Rect.Left, Rect.Top};
  TVCLBitmap bitmap;
  PrepareBitmap(bitmap, Rect.Width(), Rect.Height());
  RenderShapeFit(Shape, bitmap, true);
  AlphaDrawBitmap(Canvas, Rect.Left, Rect.Top, bitmap);
  return {Rect.Left, Rect.Top};
}

void RenderSVGImageToBitmap(ThxSVGImage& Image, TVCLBitmap& Bitmap, int Width, int Height,
                            bool MaintainAspect) {
  std::lock_guard lock(Bitmap.Monitor());
  Bitmap.SetPixelFormat(TVCLPixelFormat::pf32bit);
  Bitmap.SetSize(Width, Height);
  if (Bitmap.Empty()) return;
  Bitmap.Clear(TAlphaColor(0xFF000000));
  // The picture drawn on transparency, then laid over the black in
  // premultiplied source-over: the same pixels as painting onto the black.
  ThxBitmap picture;
  Image.RenderToBitmap(picture, Width, Height, MaintainAspect);
  TBitmapData source;
  if (picture.IsEmpty() || !picture.Map(TMapAccess::Read, source)) return;
  ThxBitmapData dest;
  if (Bitmap.Map(TMapAccess::ReadWrite, dest)) {
    for (int y = 0; y < Height; ++y) {
      const uint8_t* s = static_cast<const uint8_t*>(source.Data) + ptrdiff_t(y) * source.Pitch;
      uint8_t* d = static_cast<uint8_t*>(dest.Data) + ptrdiff_t(y) * dest.Pitch;
      for (int x = 0; x < Width; ++x) BlendPremultipliedPixel(d + 4 * x, s + 4 * x);
    }
    Bitmap.Unmap(dest);
  }
  picture.Unmap(source);
}

}  // namespace zv
