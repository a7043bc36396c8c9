// A view of a block of pixels that it does not own (a mapped bitmap, a locked
// texture, a surface or raw memory): format, signed pitch, size and two
// cursors, with the clear and fill procedures and the small vector drawing
// calls that run an AGG canvas over it.
#pragma once

#include <cstdint>
#include <vector>

#include "HX.Agg2D.h"
#include "HX.BitmapTypes.h"

namespace zv {

// Anything that can hand out a block of pixels in one call (the render
// context's texture lock).
class IhxBitmapDataSource {
 public:
  virtual ~IhxBitmapDataSource() = default;
  virtual void GetBitmapDataInfo(void*& Data, int32_t& Pitch, TPixelFormat& PixelFormat, int32_t& Height,
                                 int32_t& Width) = 0;
};

struct ThxBitmapData {
  TPixelFormat FPixelFormat = TPixelFormat::None;
  uint8_t* Data = nullptr;  // line 0 (the top line)
  int32_t Pitch = 0;        // negative for bottom-up memory
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t BytesPerPixel = 0;
  uint8_t* Line = nullptr;
  uint8_t* Pixel = nullptr;

  ThxBitmapData() = default;
  ThxBitmapData(void* AData, int32_t APitch, int32_t AWidth, int32_t AHeight, TPixelFormat APixelFormat);
  explicit ThxBitmapData(const TBitmapData& BitmapData);
  explicit ThxBitmapData(IhxBitmapDataSource& Source);
  explicit ThxBitmapData(TBitmapSurface& Source);
  static ThxBitmapData CreateBGR(void* AData, int32_t APitch, int32_t AWidth, int32_t AHeight);
  // A window-system bitmap given by its first two scan lines: the pitch is
  // the distance between them (negative for bottom-up bitmaps). Raises
  // "Invalid bitmap data." for an empty bitmap.
  static ThxBitmapData CreateFromScanLines(void* ScanLine0, void* ScanLine1, int32_t AWidth, int32_t AHeight,
                                           TPixelFormat APixelFormat);

  TPixelFormat PixelFormat() const { return FPixelFormat; }
  void SetPixelFormat(TPixelFormat format);

  // Equal when width, height and format agree; data and pitch are not compared.
  friend bool operator==(const ThxBitmapData& a, const ThxBitmapData& b) {
    return a.Width == b.Width && a.Height == b.Height && a.FPixelFormat == b.FPixelFormat;
  }

  ThxRect Bounds() const { return {0, 0, Width, Height}; }
  ThxRectF BoundsF() const { return {0, 0, float(Width), float(Height)}; }
  TPixSize Size() const { return {Width, Height}; }
  TPixSizeF SizeF() const { return {float(Width), float(Height)}; }
  uint8_t* LineAddress(int N) const { return Data + intptr_t(N) * Pitch; }
  uint8_t* GetLinePtr(int Y) const { return LineAddress(Y); }
  // The lowest address of the block: line 0 for a positive pitch, the last
  // line for a negative one.
  uint8_t* LowestAddress() const { return Pitch < 0 && Height > 0 ? LineAddress(Height - 1) : Data; }

  void DataPtrResetToTop() { Line = Pixel = Data; }
  void DataPtrSetLineToXY(int X, int Y) { Line = Pixel = Data + intptr_t(Y) * Pitch + intptr_t(X) * BytesPerPixel; }
  void DataPtrSetLineToXY(TPixPoint aPoint) { DataPtrSetLineToXY(aPoint.X, aPoint.Y); }
  void DataPtrAdvLine() {
    Line += Pitch;
    Pixel = Line;
  }
  void DataPtrAdvPixel() { Pixel += BytesPerPixel; }

  // The same pixels seen upside down.
  void Flip();

  void Clear() { Clear(0); }
  void Clear(TAlphaColor AColor);
  void ClearRect(ThxRect ARect, TAlphaColor AColor);

  // Vector drawing, each through a temporary canvas attached to the pixels.
  void AttachTo(TAgg2D& Agg) const;
  void DrawLine(TAlphaColor aColor, float x0, float y0, float x1, float y1) const;
  void DrawRectangle(TAlphaColor BorderColor, TAlphaColor FillColor, const ThxRect& R, float LineWidth,
                     float CornerRadius) const;
  void DrawCircle(TAlphaColor BorderColor, TAlphaColor FillColor, const ThxRect& R, float LineWidth) const;
  void DrawPolygon(TAlphaColor BorderColor, TAlphaColor FillColor, const std::vector<TPixPoint>& Points,
                   float LineWidth) const;
  void DrawCaret(TAlphaColor aColor, ThxPointF pt1, ThxPointF pt2, ThxPointF pt3) const;
};

// An already premultiplied colour laid out as the format's bytes (at most 16)
// in `bytes`; false for a format without a conversion.
bool AlphaColorToPixelBytes(TAlphaColor premultiplied, TPixelFormat format, uint8_t* bytes);
// Fills a rectangle already clipped to the data with one pixel's bytes.
void FillBitmapDataRect(const ThxBitmapData& Data, const ThxRect& R, const uint8_t* pixelBytes);

// Format maps to the neighbouring layers.
enum class TVCLPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };
TPixelFormat BitmapDataFormatFromVCL(TVCLPixelFormat format);
TVCLPixelFormat BitmapDataFormatToVCL(TPixelFormat format);
TAggPixelFormat BitmapDataFormatToAgg(TPixelFormat format);

}  // namespace zv
