/*
 * Brings the text renderer's output onto Qt images and painters. An image is wrapped as a view of
 * its own pixels, into which the renderer writes directly, so only 32-bit formats will do.
 * Painting on a canvas renders into a kept buffer in that same way and then draws the buffer at
 * the target rectangle. The drag image goes another way: the renderer makes its own bitmap, whose
 * rows are copied into a new image. The renderer is held by reference and must outlive the object
 * using it.
 */
#include "HX.AdvEditRenderAggCanvas.h"

#include <cstring>

#include "HX.SysUtils.h"

namespace zv {

bool ImageBitmapData(QImage& Image, ThxBitmapData& Data) {
  TPixelFormat format;
  switch (Image.format()) {
    // 32-bit words 0xAARRGGBB: blue first in memory on our little-endian machines.
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_ARGB32:
    case QImage::Format_RGB32: format = TPixelFormat::BGRA; break;
    case QImage::Format_RGBA8888_Premultiplied:
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBX8888: format = TPixelFormat::RGBA; break;
    default: return false;
  }
  // Calling bits() detaches an image that shares its pixels, so other copies stay unchanged. The
  // view owns nothing and is valid only while the image keeps these pixels.
  Data = ThxBitmapData(Image.width() > 0 && Image.height() > 0 ? Image.bits() : nullptr,
                       static_cast<int32_t>(Image.bytesPerLine()), Image.width(), Image.height(), format);
  return true;
}

void TaeRenderAggCanvas::RenderToVCLBitmap(QImage& Bitmap, IaeRenderFormatter& Formatter, bool WantClear,
                                           TAlphaColor ClearColor, const ThxPointF& Origin) {
  // A null image has no format at all: like one of no size, there is nothing to draw.
  if (Bitmap.isNull()) return;
  ThxBitmapData data;
  if (!ImageBitmapData(Bitmap, data)) throw Exception("Invalid destination pixel format.");
  if (Bitmap.width() < 1 || Bitmap.height() < 1) return;
  FRenderer.Render(data, Formatter, Origin, false, ClearColor, WantClear, false, true);
}

void TaeRenderAggCanvas::PaintToCanvas(QPainter& Canvas, IaeRenderFormatter& Formatter, bool Transparent,
                                       TColor BackgroundColor, const ThxPointF& Origin, const ThxRect& Rect) {
  if (RectIsEmpty(Rect)) return;
  // A reused buffer still holds the previous picture; both branches below ask for clearing, so
  // none of it shows through.
  if (!FHelperBuffer || FHelperBuffer->width() != Rect.Width() || FHelperBuffer->height() != Rect.Height())
    FHelperBuffer = std::make_unique<QImage>(Rect.Width(), Rect.Height(), QImage::Format_ARGB32_Premultiplied);
  const QPainter::CompositionMode mode = Canvas.compositionMode();
  if (Transparent) {
    RenderToVCLBitmap(*FHelperBuffer, Formatter, true, 0, Origin);
    Canvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
  } else {
    RenderToVCLBitmap(*FHelperBuffer, Formatter, true, ColorToOpaqueAlphaColor(BackgroundColor), Origin);
    // Source replaces the pixels in the rectangle instead of blending with them. The caller's mode
    // is put back after drawing.
    Canvas.setCompositionMode(QPainter::CompositionMode_Source);
  }
  Canvas.drawImage(QPoint(Rect.Left, Rect.Top), *FHelperBuffer);
  Canvas.setCompositionMode(mode);
}

std::unique_ptr<QImage> TaeRenderAggCanvas::RenderSelectionDragImage(IaeRenderFormatter& Formatter,
                                                                     ThxPointF& TopLeft) {
  std::unique_ptr<ThxBitmap> bitmap = FRenderer.RenderSelectionDragImage(Formatter, TopLeft);
  if (!bitmap) return nullptr;
  auto image = std::make_unique<QImage>(bitmap->Width(), bitmap->Height(), QImage::Format_ARGB32_Premultiplied);
  TBitmapData mapped;
  if (bitmap->Map(TMapAccess::Read, mapped)) {
    // Goes row by row because the two sides may pad their rows differently; only the 4 bytes of
    // each pixel are copied, not the padding.
    for (int y = 0; y < mapped.Height; ++y)
      std::memcpy(image->scanLine(y), static_cast<const uint8_t*>(mapped.Data) + intptr_t(y) * mapped.Pitch,
                  size_t(mapped.Width) * 4);
    bitmap->Unmap(mapped);
  }
  return image;
}

}  // namespace zv
