// The text renderer's outputs onto the window system's pictures: a 32-bit
// image rendered in place, painting onto a canvas through a kept buffer, and
// the drag image of the selected text.
#pragma once

#include <QImage>
#include <QPainter>
#include <memory>

#include "HX.AdvEditRenderAgg.h"

namespace zv {

class TaeRenderAggCanvas {
 public:
  explicit TaeRenderAggCanvas(TaeRenderAgg& Renderer) : FRenderer(Renderer) {}
  TaeRenderAggCanvas(const TaeRenderAggCanvas&) = delete;
  TaeRenderAggCanvas& operator=(const TaeRenderAggCanvas&) = delete;

  // The image must have 32-bit pixels ("Invalid destination pixel format."
  // otherwise); an empty image is left alone.
  void RenderToVCLBitmap(QImage& Bitmap, IaeRenderFormatter& Formatter, bool WantClear, TAlphaColor ClearColor,
                         const ThxPointF& Origin);
  // Renders into a buffer of Rect's size (kept while the size stays) and
  // puts it on Canvas at Rect: blended when Transparent, else copied over a
  // BackgroundColor ground. Origin is in the buffer's pixels.
  void PaintToCanvas(QPainter& Canvas, IaeRenderFormatter& Formatter, bool Transparent, TColor BackgroundColor,
                     const ThxPointF& Origin, const ThxRect& Rect);
  // The selected items in their own colours on transparent pixels with a
  // 10-pixel margin; none when nothing is selected.
  std::unique_ptr<QImage> RenderSelectionDragImage(IaeRenderFormatter& Formatter, ThxPointF& TopLeft);

  void RenderToVCLBitmap(QImage& Bitmap, TaeTextFormatterWin& Formatter, bool WantClear, TAlphaColor ClearColor,
                         const ThxPointF& Origin) {
    TaeRenderFormatterWin view(Formatter);
    RenderToVCLBitmap(Bitmap, view, WantClear, ClearColor, Origin);
  }
  void PaintToCanvas(QPainter& Canvas, TaeTextFormatterWin& Formatter, bool Transparent, TColor BackgroundColor,
                     const ThxPointF& Origin, const ThxRect& Rect) {
    TaeRenderFormatterWin view(Formatter);
    PaintToCanvas(Canvas, view, Transparent, BackgroundColor, Origin, Rect);
  }
  std::unique_ptr<QImage> RenderSelectionDragImage(TaeTextFormatterWin& Formatter, ThxPointF& TopLeft) {
    TaeRenderFormatterWin view(Formatter);
    return RenderSelectionDragImage(view, TopLeft);
  }

  const QImage* HelperBuffer() const { return FHelperBuffer.get(); }

 private:
  TaeRenderAgg& FRenderer;
  std::unique_ptr<QImage> FHelperBuffer;
};

// A view of a 32-bit image's pixels in the matching channel order; false for other images.
bool ImageBitmapData(QImage& Image, ThxBitmapData& Data);

}  // namespace zv
