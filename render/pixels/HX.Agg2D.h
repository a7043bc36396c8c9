// A 2-D drawing state over the AGG core in the manner of AGG's Agg2D class
// (which the AGG package ships only as an example): attach it to pixel memory,
// set colours, line and transform, then draw paths and shapes. 32-bit buffers
// are premultiplied (colours are premultiplied as they are drawn); 8-bit
// buffers take the colour's luminance.
#pragma once

#include <cstdint>
#include <memory>

namespace zv {

// AGG's colour: red, green, blue, alpha at increasing addresses.
struct TAggRgba8 {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const TAggRgba8&) const = default;
};

enum class TAggPixelFormat { pfRGBA, pfBGRA, pfGray };
enum class TAggLineJoin { ljMiter, ljRound, ljBevel };
enum class TAggLineCap { lcButt, lcSquare, lcRound };
enum class TAggDrawPathFlag { dpfFillOnly, dpfStrokeOnly, dpfFillAndStroke, dpfFillWithLineColor };

// A 2 x 3 affine transform, AGG's trans_affine order (sx, shy, shx, sy, tx, ty).
struct TAggAffine {
  double sx = 1, shy = 0, shx = 0, sy = 1, tx = 0, ty = 0;
};

// Pixels handed to AGG as a source image: the lowest address of the block,
// its size and the signed stride (AGG's rendering-buffer convention).
struct TAgg2DImage {
  uint8_t* Buffer = nullptr;
  int Width = 0;
  int Height = 0;
  int Stride = 0;
};

class TAgg2D {
 public:
  explicit TAgg2D(TAggPixelFormat format);
  virtual ~TAgg2D();
  TAgg2D(const TAgg2D&) = delete;
  TAgg2D& operator=(const TAgg2D&) = delete;

  TAggPixelFormat PixelFormat() const;

  // Binds the state to pixels: `buf` is the lowest address of the block, the
  // signed `stride` the bytes from line 0 to line 1 (negative for bottom-up
  // memory, whose line 0 then lies at the highest address). Binding resets the
  // transform, the clip box (whole buffer), colours, line settings and path.
  bool Attach(uint8_t* buf, int width, int height, int stride);
  bool Attached() const;
  int BufferWidth() const;
  int BufferHeight() const;

  void ClipBox(double x1, double y1, double x2, double y2);
  void ClearAll(TAggRgba8 c);

  // Drawing settings.
  void FillColor(TAggRgba8 c);
  void LineColor(TAggRgba8 c);
  TAggRgba8 GetFillColor() const;
  TAggRgba8 GetLineColor() const;
  void NoFill();
  void NoLine();
  void LineWidth(double w);
  double GetLineWidth() const;
  void LineJoin(TAggLineJoin join);
  void LineCap(TAggLineCap cap);
  void FillEvenOdd(bool evenOdd);

  // Transformations (applied after the path's own coordinates).
  void ResetTransformations();
  TAggAffine Transformations() const;
  void SetTransformations(const TAggAffine& m);
  void Affine(const TAggAffine& m);  // appended to the current transform
  void Translate(double x, double y);
  void Scale(double sx, double sy);
  void Rotate(double radians);
  void WorldToScreen(double& x, double& y) const;
  void ScreenToWorld(double& x, double& y) const;
  // Moves a point so that after the transform it lands on a pixel centre.
  void AlignPoint(double& x, double& y) const;

  // Path building.
  void ResetPath();
  void MoveTo(double x, double y);
  void MoveRel(double dx, double dy);
  void LineTo(double x, double y);
  void LineRel(double dx, double dy);
  void HorLineTo(double x);
  void VerLineTo(double y);
  void QuadricCurveTo(double xCtrl, double yCtrl, double xTo, double yTo);
  void CubicCurveTo(double xCtrl1, double yCtrl1, double xCtrl2, double yCtrl2, double xTo, double yTo);
  void AddEllipse(double cx, double cy, double rx, double ry);
  void ClosePolygon();
  bool PathIsEmpty() const;
  void DrawPath(TAggDrawPathFlag flag = TAggDrawPathFlag::dpfFillAndStroke);

  // Shapes: each replaces the current path and draws it.
  void Line(double x1, double y1, double x2, double y2);
  void Triangle(double x1, double y1, double x2, double y2, double x3, double y3);
  void Rectangle(double x1, double y1, double x2, double y2);
  void RoundedRect(double x1, double y1, double x2, double y2, double r);
  void Ellipse(double cx, double cy, double rx, double ry);
  // `xy` holds numPoints (x, y) pairs.
  void Polygon(const double* xy, int numPoints);
  void Polyline(const double* xy, int numPoints);

 private:
  struct Impl;
  std::unique_ptr<Impl> FImpl;
};

}  // namespace zv
