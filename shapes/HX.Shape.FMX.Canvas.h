// The drawing surface the shape renderers and the handle painter draw on:
// our stand-in for the FireMonkey canvas, drawn with AGG into a bitmap of
// the pixel layer (premultiplied BGRA).
//
// What it offers is what the shape code uses and nothing more: a matrix
// applied to everything drawn (row vectors, as TMatrix), a solid fill painted
// at an opacity with the even-odd rule (so that what is drawn agrees with the
// point-in-polygon hit tests), a solid stroke with thickness, flat or round
// caps and mitre, round or bevel joins (stroked in path space, so a scaled
// matrix scales the line), and bitmaps drawn into a rectangle at an opacity.
// The canvas maps the bitmap for writing while it lives; one canvas per
// bitmap at a time, on one thread.
#pragma once

#include <memory>

#include "HX.Bitmap.h"
#include "HX.Shape.FMX.Path.h"

namespace zv {

enum class TStrokeCap : uint8_t { Flat, Round };
enum class TStrokeJoin : uint8_t { Miter, Round, Bevel };

struct TCanvasStroke {
  TAlphaColor Color = claBlack;
  float Thickness = 1;
  TStrokeCap Cap = TStrokeCap::Flat;
  TStrokeJoin Join = TStrokeJoin::Miter;
};

class ThxFMXCanvas {
 public:
  // Raises "Canvas needs a bitmap with pixels" for an empty bitmap.
  explicit ThxFMXCanvas(ThxBitmap& Bitmap);
  ~ThxFMXCanvas();
  ThxFMXCanvas(const ThxFMXCanvas&) = delete;
  ThxFMXCanvas& operator=(const ThxFMXCanvas&) = delete;

  int Width() const;
  int Height() const;

  const TMatrix& Matrix() const { return FMatrix; }
  void SetMatrix(const TMatrix& M) { FMatrix = M; }

  TAlphaColor FillColor = claBlack;  // straight (not premultiplied) ARGB
  TCanvasStroke Stroke;

  // Every pixel becomes the colour (straight ARGB; stored premultiplied).
  void Clear(TAlphaColor Color);
  // Opacity 0..1 multiplies the colour's alpha; nothing is drawn at 0.
  void FillPath(const TPathData& Path, float Opacity);
  void DrawPath(const TPathData& Path, float Opacity);
  // The SrcRect part of Bitmap drawn into DstRect (path space, through the
  // matrix), bilinear unless HighSpeed, at an opacity.
  void DrawBitmap(ThxBitmap& Bitmap, const TRectF& SrcRect, const TRectF& DstRect, float Opacity,
                  bool HighSpeed = false);

 private:
  struct Impl;
  std::unique_ptr<Impl> FImpl;
  TMatrix FMatrix;
};

}  // namespace zv
