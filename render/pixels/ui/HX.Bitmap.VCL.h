// Window bitmaps and the canvas helpers the controls draw with.
//
// TVCLBitmap is a window-system bitmap over a QImage: 32-bit pixels are
// premultiplied BGRA in memory (Format_ARGB32_Premultiplied), 24-bit pixels
// are B, G, R bytes (Format_BGR888) and 8-bit pixels are alpha
// (Format_Alpha8). Its pixels can be mapped as a ThxBitmapData so that the
// pixel procedures and the AGG drawing work on it; formats other than 8 and
// 32 bit are drawn like GDI, with a non-antialiased painter.
//
// A canvas (and a device context) is a QPainter on any paint device. The
// system alpha blend is QPainter::drawImage in source-over. When the device
// cannot composite per-pixel alpha (or the test switch turns the system
// blend off) the same result is made in software: the destination area is
// copied out, blended in premultiplied source-over and copied back.
//
// Threads: each TVCLBitmap has a re-entrant lock (its monitor) held from Map
// to Unmap and by the operations that read or replace its pixels, so a
// bitmap drawn on one thread and resampled on another is never copied
// half-drawn. "Canvas locked" is this lock too. Resampling between two
// bitmaps takes their locks in a fixed order.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "HX.BitmapDataSource.h"
#include "HX.BitmapGradient.h"
#include "HX.BitmapTypes.h"

class QFont;
class QImage;
class QPainter;

namespace zv {

class ThxBitmap;

class TVCLBitmap {
 public:
  TVCLBitmap();  // empty, pf32bit
  TVCLBitmap(int AWidth, int AHeight, TVCLPixelFormat AFormat = TVCLPixelFormat::pf32bit);
  virtual ~TVCLBitmap();
  TVCLBitmap(const TVCLBitmap&) = delete;
  TVCLBitmap& operator=(const TVCLBitmap&) = delete;

  int Width() const;
  int Height() const;
  bool Empty() const { return Width() <= 0 || Height() <= 0; }
  // New size; pixels kept where both sizes have them, the rest transparent.
  void SetSize(int AWidth, int AHeight);
  void SetWidth(int AWidth) { SetSize(AWidth, Height()); }
  void SetHeight(int AHeight) { SetSize(Width(), AHeight); }

  TVCLPixelFormat PixelFormat() const { return FFormat; }
  // Accepts only pf8bit and pf32bit; any other value is ignored.
  void SetPixelFormat(TVCLPixelFormat Value);
  TPixelFormat FMXPixelFormat() const { return BitmapDataFormatFromVCL(FFormat); }
  // This path can make the bitmap 24-bit.
  void SetFMXPixelFormat(TPixelFormat Value);
  int BytesPerPixel() const;

  // Size, format and pixels of another bitmap; a QImage is converted to the
  // nearest of the three formats (24-bit for pictures without alpha).
  void Assign(const TVCLBitmap& Source);
  void Assign(const QImage& Source);

  // The pixels; the image must not be given a painter of its own while the
  // bitmap's canvas is open.
  QImage& Image() { return *FImage; }
  const QImage& Image() const { return *FImage; }
  // A painter open on the pixels until ReleaseCanvas, a size or format change,
  // or the bitmap's end. Drawing on it locks the bitmap.
  QPainter& Canvas();
  void ReleaseCanvas();
  bool HasCanvas() const { return FPainter != nullptr; }

  std::recursive_mutex& Monitor() const { return FMonitor; }

  // Enters the lock (kept until Unmap) and views the pixels; an empty bitmap
  // raises "Invalid bitmap data." and the lock is not kept.
  bool Map(TMapAccess Access, ThxBitmapData& Data);
  void Unmap(ThxBitmapData& Data);
  // Called after an unmap that could have changed the pixels.
  std::function<void()> OnChange;

  void Clear() { Clear(TAlphaColor(0)); }
  void Clear(TAlphaColor AColor);
  void Clear(TColor AColor, uint8_t Alpha);
  void ClearRect(const ThxRect& ARect, TColor AColor, uint8_t Alpha);
  void ClearRect(const ThxRect& ARect, TAlphaColor AColor);

  void DrawLine(TAlphaColor aColor, float x0, float y0, float x1, float y1);
  void DrawLineOpaque(TColor aColor, float x0, float y0, float x1, float y1);
  void DrawRectangle(TAlphaColor BorderColor, TAlphaColor FillColor, const ThxRect& R, float LineWidth,
                     float CornerRadius);
  void DrawRectangleOpaque(TColor BorderColor, TColor FillColor, const ThxRect& R, float LineWidth,
                           float CornerRadius);
  void DrawCircle(TAlphaColor BorderColor, TAlphaColor FillColor, const ThxRect& R, float LineWidth);
  void DrawCircleOpaque(TColor BorderColor, TColor FillColor, const ThxRect& R, float LineWidth);
  void DrawPolygon(TAlphaColor BorderColor, TAlphaColor FillColor, const std::vector<TPixPoint>& Points,
                   float LineWidth);
  void DrawPolygonOpaque(TColor BorderColor, TColor FillColor, const std::vector<TPixPoint>& Points,
                         float LineWidth);
  void DrawCaret(TAlphaColor aColor, ThxPointF pt1, ThxPointF pt2, ThxPointF pt3);
  void DrawCaretOpaque(TColor aColor, ThxPointF pt1, ThxPointF pt2, ThxPointF pt3);

  // A new 32-bit bitmap of that size holding this one resampled; the caller
  // owns it.
  std::unique_ptr<TVCLBitmap> CreateThumbnail(int AWidth, int AHeight);
  void Resize(int AWidth, int AHeight);
  // Copies Src into this bitmap's size and format; nothing when a mapping
  // fails. A bitmap resampled from itself is left as it is.
  void ResampleBitmap(TVCLBitmap& Src, ThxResampleQuality ResampleQuality);
  void ResampleBitmap(ThxBitmap& Src, ThxResampleQuality ResampleQuality);

 private:
  void SetImage(std::unique_ptr<QImage> image, TVCLPixelFormat format);
  bool IsAggFormat() const;
  void DrawGdiBox(TAlphaColor BorderColor, TAlphaColor FillColor, const ThxRect& R, bool Ellipse);
  template <typename Draw>
  void DrawMapped(Draw draw);

  std::unique_ptr<QImage> FImage;
  TVCLPixelFormat FFormat = TVCLPixelFormat::pf32bit;
  std::unique_ptr<QPainter> FPainter;
  bool FMapped = false;
  TMapAccess FMapAccess = TMapAccess::Read;
  mutable std::recursive_mutex FMonitor;
};

// The window-bitmap side of ThxBitmap (the pixel layer has no window
// system). The mapping object is the bitmap's VCL mapping: made, it holds
// the bitmap's lock and a copy of its pixels (for Read and ReadWrite; for
// Write only the size and format); Unmap (or its end) copies Write and
// ReadWrite changes back and leaves the lock.
class ThxBitmapVCLMapping {
 public:
  ThxBitmapVCLMapping(ThxBitmap& Bitmap, TMapAccess Access);
  ~ThxBitmapVCLMapping();
  ThxBitmapVCLMapping(const ThxBitmapVCLMapping&) = delete;
  ThxBitmapVCLMapping& operator=(const ThxBitmapVCLMapping&) = delete;
  TVCLBitmap& VCLBitmap() { return *FVCLBitmap; }
  bool Mapped() const { return FMapped; }
  void Unmap();

 private:
  ThxBitmap& FBitmap;
  std::unique_ptr<TVCLBitmap> FVCLBitmap;
  TMapAccess FAccess;
  bool FMapped = false;
};

void ResampleBitmap(ThxBitmap& Dest, TVCLBitmap& Src, ThxResampleQuality ResampleQuality);
void LoadFromVCLBitmap(ThxBitmap& Dest, TVCLBitmap& VCLBitmap);
void SaveToVCLBitmap(ThxBitmap& Source, TVCLBitmap& VCLBitmap);

// Gradients and blurs on window bitmaps, through their mapping.
void FillVCLBitmapGradientType(TVCLBitmap& Bitmap, const ThxGradientColors& Colors, ThxGradientType Type);
void StackBlurVCLBitmap(TVCLBitmap& Bitmap, int Radius, TColor Color, bool Premultiplied);

// Procedures on window bitmaps.
void MakeGrayscale(TVCLBitmap* Bitmap, int Intensity);
void FillAlpha(TVCLBitmap* Bitmap, uint8_t Value);
// Src tiled over Dest from (SrcX, SrcY), taken modulo Src's size, blended in
// premultiplied source-over.
void BlendBitmap(TVCLBitmap& Dest, TVCLBitmap& Src, int SrcX, int SrcY);
// Up to three copies stacked 3 pixels apart; a Count below 1 makes one.
void CreateDragImage(TVCLBitmap& Bitmap, int Count, std::unique_ptr<TVCLBitmap>& Image,
                     std::unique_ptr<TVCLBitmap>& Mask);

// The software blend of one premultiplied BGRA pixel: d x (255 - sa) / 255 + s,
// rounded, for every byte.
void BlendPremultipliedPixel(uint8_t* d, const uint8_t* s);

// Test switch: false makes every alpha draw take the software path.
void SetSystemAlphaBlendEnabled(bool Enabled);
bool SystemAlphaBlendEnabled();

// Procedures on canvases (painters).
void DrawVCLBitmap(QPainter& Canvas, int X, int Y, int Width, int Height, TVCLBitmap& Bitmap, bool Enabled);
void DrawVCLBitmap(QPainter& Canvas, int X, int Y, TVCLBitmap& Bitmap, bool Enabled);
void AlphaDrawBitmap(QPainter& Canvas, int X, int Y, TVCLBitmap& Bitmap);
void AlphaDrawBitmap(QPainter& Canvas, int X, int Y, TVCLBitmap& Bitmap, int Height, int Width);
void AlphaDrawBitmapDC(QPainter& DC, int X, int Y, TVCLBitmap& Bitmap);
void AlphaDrawBitmapDC(QPainter& DC, int X, int Y, TVCLBitmap& Bitmap, int Height, int Width);
// The Width x Height part from (SrcX, SrcY) with per-pixel alpha at full
// opacity; the source rectangle is clipped to the bitmap.
void AlphaDrawBitmapDCLow(QPainter& DC, int X, int Y, int SrcX, int SrcY, TVCLBitmap& Bitmap, int Height,
                          int Width);
// The source rectangle blended onto the painter at a constant opacity (0
// draws nothing and answers true) with the source's per-pixel alpha.
bool AlphaBlendBitmap(QPainter& DestDC, int X, int Y, uint8_t Opacity, int SrcHeight, int SrcWidth, int SrcX,
                      int SrcY, const QImage& Source, int DestHeight, int DestWidth);
void FillRectAlpha(QPainter& DC, const ThxRect& Rect, TColor AColor, uint8_t Opacity);

void DrawAALineOnCanvas(QPainter& Canvas, TAlphaColor Color, int X0, int Y0, int X1, int Y1);
// A GDI-style 1-pixel line: every pixel from start to end, both included.
void DrawLineOnCanvas(QPainter& Canvas, TAlphaColor Color, int X0, int Y0, int X1, int Y1);
void DrawRectangleOnCanvas(QPainter& Canvas, TAlphaColor BorderColor, TAlphaColor FillColor,
                           float CornerRadius, float LineWidth, const ThxRect& Rect);
void DrawRectangleOnCanvasOpaque(QPainter& Canvas, TColor BorderColor, TColor FillColor, float CornerRadius,
                                 float LineWidth, const ThxRect& Rect);
void DrawCircleOnCanvas(QPainter& Canvas, TAlphaColor BorderColor, TAlphaColor FillColor, float LineWidth,
                        const ThxRect& Rect);
void DrawCircleOnCanvasOpaque(QPainter& Canvas, TColor BorderColor, TColor FillColor, float LineWidth,
                              const ThxRect& Rect);
void DrawPolygonOnCanvas(QPainter& Canvas, TAlphaColor BorderColor, TAlphaColor FillColor, float LineWidth,
                         const std::vector<TPixPoint>& Points);
void DrawPolygonGDI(QPainter& Canvas, TAlphaColor BorderColor, TAlphaColor FillColor, float LineWidth,
                    const std::vector<TPixPoint>& Points);

// Directions: 0 up, 1 down, 2 left, 3 right.
void DrawArrowLow(QPainter& Canvas, const ThxRect& Rect, int Direction, TAlphaColor Color, bool Outline);
void DrawArrow(QPainter& Canvas, const ThxRect& Rect, int Direction, TColor Color, bool Outline);
void DrawArrowFilled(QPainter& Canvas, const ThxRect& Rect, int Direction, TAlphaColor Color);
void DrawArrowOutline(QPainter& Canvas, const ThxRect& Rect, int Direction, TAlphaColor Color);
void DrawUpDownArrow(QPainter& Canvas, const ThxRect& Rect, bool Up, TAlphaColor Color);
void DrawUpDownArrowOpaque(QPainter& Canvas, const ThxRect& Rect, bool Up, TColor Color);
void DrawUpDownArrowOutline(QPainter& Canvas, const ThxRect& Rect, bool Up, TAlphaColor Color);
void DrawUpDownArrowOutlineOpaque(QPainter& Canvas, const ThxRect& Rect, bool Up, TColor Color);

// The text without trailing spaces when it fits MaxWidth in the canvas font;
// otherwise whole characters come off the end (never the last one) until it
// fits with "..." appended.
void EllipsisText(const std::u16string& Text, QPainter& Canvas, int MaxWidth, std::u16string& Result);
std::u16string EllipsisText(const std::u16string& Text, const QFont& Font, int MaxWidth);

// Freed, restores the painter's font and pen as they were when made.
class TFontRecall {
 public:
  explicit TFontRecall(QPainter& DC);
  ~TFontRecall();
  TFontRecall(const TFontRecall&) = delete;
  TFontRecall& operator=(const TFontRecall&) = delete;

 private:
  QPainter& FDC;
  std::unique_ptr<QFont> FFont;
  uint32_t FTextColor;
};
std::unique_ptr<TFontRecall> RecallDCFont(QPainter& DC);

}  // namespace zv
