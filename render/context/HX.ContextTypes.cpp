/*
 * Does the arithmetic of rectangles stored as a location plus signed extents: moving edges,
 * clipping, uniting, fitting, rounding and rotating. The right and bottom edges are not stored, so
 * moving one edge and holding the other means rewriting the extent, which the edge setters do.
 * Clipping, union and fitting check that the signs of both rectangles agree before they compare
 * them. Rotation sends the four corners through a matrix and, where a rectangle is wanted, takes
 * their bounding box.
 */
#include "HX.ContextTypes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "HX.Strings.h"
#include "HX.SysUtils.h"

namespace zv {

namespace {

// Degrees to radians as a 32-bit float, the precision the rotations use.
float RotationRadians(int angle) { return static_cast<float>((360.0 - angle) * (std::numbers::pi / 180.0)); }

// The rule is applied to the location and the extent, not to the far edge. With Ceil, Left 0.5 and
// Width 1.2 give left 1 and width 2, so the right edge lands on 3 although the real one is at 1.7.
TRect RoundedRect(const ThxVectorRectF& r, double (*rule)(double)) {
  const TPoint origin(static_cast<int32_t>(rule(r.Left)), static_cast<int32_t>(rule(r.Top)));
  return TRect::Create(origin, static_cast<int32_t>(rule(r.Width)), static_cast<int32_t>(rule(r.Height)));
}

double RoundHalfEven(double v) { return static_cast<double>(zv::Round(v)); }
double Ceil(double v) { return std::ceil(v); }
double Trunc(double v) { return std::trunc(v); }
double FloorOf(double v) { return std::floor(v); }

}  // namespace

ThxVectorRectF::ThxVectorRectF(const TRect& aRect)
    : Left(float(aRect.Left)), Top(float(aRect.Top)), Width(float(aRect.Width())), Height(float(aRect.Height())) {}

ThxVectorRectF::ThxVectorRectF(const TRectF& aRect)
    : Left(aRect.Left), Top(aRect.Top), Width(aRect.Right - aRect.Left), Height(aRect.Bottom - aRect.Top) {}

ThxVectorRectF ThxVectorRectF::Create(const TPointF& Origin) { return Create(Origin, 0, 0); }

ThxVectorRectF ThxVectorRectF::Create(const TPointF& Origin, float Width, float Height) {
  ThxVectorRectF r;
  r.Left = Origin.X;
  r.Top = Origin.Y;
  r.Width = Width;
  r.Height = Height;
  return r;
}

ThxVectorRectF ThxVectorRectF::Create(float Left, float Top, float Right, float Bottom) {
  return Create(TPointF(Left, Top), Right - Left, Bottom - Top);
}

ThxVectorRectF ThxVectorRectF::Create(const TPointF& pt1, const TPointF& pt2) {
  return Create(pt1, pt2.X - pt1.X, pt2.Y - pt1.Y);
}

ThxVectorRectF ThxVectorRectF::Create(const TRect& aRect) { return ThxVectorRectF(aRect); }

ThxVectorRectF ThxVectorRectF::Full() { return Create(TPointF(0, 0), 1, 1); }

void ThxVectorRectF::SetLeft(float x) {
  // The width must be updated first, as it needs the old Left. Left 10 and Width 20 with x = 15
  // give Width 15, and the right edge stays at 30.
  Width += Left - x;
  Left = x;
}

void ThxVectorRectF::SetTop(float y) {
  Height += Top - y;
  Top = y;
}

bool operator==(const ThxVectorRectF& Lhs, const ThxVectorRectF& Rhs) {
  return Lhs.Location() == Rhs.Location() && Lhs.Size() == Rhs.Size();
}

ThxVectorRectF operator*(const ThxVectorRectF& Lhs, float aFactor) {
  ThxVectorRectF r = Lhs;
  r.Left *= aFactor;
  r.Top *= aFactor;
  r.Width *= aFactor;
  r.Height *= aFactor;
  return r;
}

ThxVectorRectF::operator TRect() const { return Round(); }

bool ThxVectorRectF::SameCoordinateSystem(const ThxVectorRectF& Rect) const {
  if (IsEmpty() || Rect.IsEmpty()) return true;
  return (Width < 0) == (Rect.Width < 0) && (Height < 0) == (Rect.Height < 0);
}

// Turns negative extents positive and notes each turned axis for UndoNormalizeRect. Top 10 with
// Height -4 becomes Top 6 with Height 4. A second call in a row finds nothing to turn and clears
// both flags, so the original direction can then no longer be restored.
void ThxVectorRectF::NormalizeRect() {
  // "not >=" so that a NaN extent also counts as flipped.
  if (!(Bottom() >= Top)) {
    const float new_top = Bottom();
    Height = Top - new_top;
    Top = new_top;
    FYFlipped = true;
  } else {
    FYFlipped = false;
  }
  if (!(Right() >= Left)) {
    const float new_left = Right();
    Width = Left - new_left;
    Left = new_left;
    FXFlipped = true;
  } else {
    FXFlipped = false;
  }
}

// Reverses NormalizeRect on the flagged axes: Left 6 with Width 4 goes back to Left 10 with Width
// -4. The location is moved before the sign changes, because Right() and Bottom() still need the
// positive extent. Each flag is cleared, so a repeated call does nothing.
void ThxVectorRectF::UndoNormalizeRect() {
  if (FXFlipped) {
    Left = Right();
    Width = -Width;
    FXFlipped = false;
  }
  if (FYFlipped) {
    Top = Bottom();
    Height = -Height;
    FYFlipped = false;
  }
}

ThxVectorRectF ThxVectorRectF::GetFlipped(bool FlipX, bool FlipY) const {
  ThxVectorRectF r = *this;
  if (FlipX) {
    // The new values are read from this rectangle, not from r, so the order of the two assignments
    // does not matter. The flip flags are copied unchanged.
    r.Left = Right();
    r.Width = -Width;
  }
  if (FlipY) {
    r.Top = Bottom();
    r.Height = -Height;
  }
  return r;
}

void ThxVectorRectF::AddDistance(const ThxVectorRectF& Distance) {
  Left += Distance.Left;
  Top += Distance.Top;
  Width += Distance.Width;
  Height += Distance.Height;
}

// Scales this rectangle to the designated area and centres it there. The sizes are worked out from
// absolute extents, and the area's signs are put back at the end. An empty source is returned as
// it is; an empty area, or one with other signs, gives Empty.
ThxVectorRectF ThxVectorRectF::FitInto(const ThxVectorRectF& ADesignatedArea, TAspectRatio AspectRatioFlag,
                                       int Precision) const {
  if (IsEmpty()) return *this;
  if (ADesignatedArea.IsEmpty() || !SameCoordinateSystem(ADesignatedArea)) return Empty();
  const float w = std::fabs(Width), h = std::fabs(Height);
  const float dw = std::fabs(ADesignatedArea.Width), dh = std::fabs(ADesignatedArea.Height);
  if ((w == dw && h == dh) || AspectRatioFlag == arStretch) return ADesignatedArea;
  // Ratios that agree after rounding count as the same shape, and the result is then exactly the
  // area, without a hair's breadth left over at an edge.
  if (SimpleRoundToSafe(-Precision, double(dw) / dh) == SimpleRoundToSafe(-Precision, double(w) / h))
    return ADesignatedArea;

  // This compares h / w with dh / dw without dividing. For 100 x 200 in an area of 300 x 300 it
  // tests 200 * 300 >= 100 * 300, so the source is the relatively taller one.
  const bool relatively_taller = h * dw >= w * dh;
  ThxVectorRectF r;
  if (AspectRatioFlag == arZoom) {  // cover the area
    if (relatively_taller) {
      // The width fills the area and the height overflows: 100 x 200 over 300 x 300 becomes 300 x
      // 600.
      const float fitted_h = dw * h / w;
      r = Create(TPointF(0, (dh - fitted_h) / 2), dw, fitted_h);
    } else {
      const float fitted_w = dh * w / h;
      r = Create(TPointF((dw - fitted_w) / 2, 0), fitted_w, dh);
    }
  } else {  // fit inside the area
    // The tighter axis sets the scale. For 100 x 200 in 300 x 300, s is 200 / 300, and dividing by
    // it gives 150 x 300.
    const float s = relatively_taller ? h / dh : w / dw;
    // s can underflow to zero when the area is vastly larger than the source, and dividing by it
    // would give infinite extents.
    if (s == 0) return *this;
    r = Create(TPointF(0, 0), w / s, h / s);
  }
  r = r.GetFlipped(ADesignatedArea.Width < 0, ADesignatedArea.Height < 0);
  return RectCenter(r, ADesignatedArea);
}

ThxVectorRectF ThxVectorRectF::RectCenter(const ThxVectorRectF& Src, const ThxVectorRectF& Bounds) {
  ThxVectorRectF r = Src;
  // Half the signed difference works in either direction: a width of -150 in bounds from 0 with
  // width -300 starts at -75 and ends at -225, with 75 left on both sides.
  r.SetLocation(Bounds.Location() + (Bounds.Size() - Src.Size()) / 2);
  return r;
}

namespace {
// Both orders of a and b are accepted, so the span of a flipped rectangle works too. The ends
// count as inside.
bool Between(float v, float a, float b) { return (a <= v && v <= b) || (b <= v && v <= a); }
}  // namespace

bool ThxVectorRectF::IntersectsWith(const ThxVectorRectF& R) const {
  return SameCoordinateSystem(R) && Between(Left, R.Left, R.Right()) && Between(Top, R.Top, R.Bottom());
}

bool ThxVectorRectF::Intersect(ThxVectorRectF& Rect, const ThxVectorRectF& R1, const ThxVectorRectF& R2) {
  if (!R1.SameCoordinateSystem(R2)) {
    Rect = Empty();
    return false;
  }
  // The overlap is built in r, so Rect keeps its old value until success is certain. Each test
  // reads the edges of R1 and each setter holds the opposite edge, so the clips on one axis do not
  // disturb each other. For negative extents the comparisons are reversed. With 0..10 and 20..30,
  // SetLeft(20) leaves a width of -10, which the sign test below rejects.
  ThxVectorRectF r = R1;
  if (R1.Width >= 0) {
    if (R1.Left < R2.Left) r.SetLeft(R2.Left);
    if (R1.Right() > R2.Right()) r.SetRight(R2.Right());
  } else {
    if (R1.Left > R2.Left) r.SetLeft(R2.Left);
    if (R1.Right() < R2.Right()) r.SetRight(R2.Right());
  }
  if (R1.Height >= 0) {
    if (R1.Top < R2.Top) r.SetTop(R2.Top);
    if (R1.Bottom() > R2.Bottom()) r.SetBottom(R2.Bottom());
  } else {
    if (R1.Top > R2.Top) r.SetTop(R2.Top);
    if (R1.Bottom() < R2.Bottom()) r.SetBottom(R2.Bottom());
  }
  // Disjoint rectangles leave the clipped extent pointing the other way;
  // that is no overlap, not a flipped one.
  const bool turned_x = R1.Width >= 0 ? r.Width < 0 : r.Width > 0;
  const bool turned_y = R1.Height >= 0 ? r.Height < 0 : r.Height > 0;
  if (r.IsEmpty() || turned_x || turned_y) return false;
  Rect = r;
  return true;
}

ThxVectorRectF ThxVectorRectF::Intersect(const ThxVectorRectF& R1, const ThxVectorRectF& R2) {
  ThxVectorRectF r;
  // The result can be ignored: r starts empty, and a failed call leaves it empty.
  Intersect(r, R1, R2);
  return r;
}

bool ThxVectorRectF::Union(ThxVectorRectF& Rect, const ThxVectorRectF& R1, const ThxVectorRectF& R2) {
  // Rectangles of different coordinate systems give false with R1 in Rect, so the value form and
  // operator+ return R1 for them. Rect is written before R2 is read, so the two must not be the
  // same object.
  Rect = R1;
  if (!R1.SameCoordinateSystem(R2)) return false;
  ThxVectorRectF r = R1;
  // An empty operand adds nothing, wherever it lies. Otherwise the result is the box around both,
  // with any gap included: 0..10 and 20..30 give 0..30.
  if (r.IsEmpty()) {
    r = R2;
  } else if (!R2.IsEmpty()) {
    if (R1.Width >= 0) {
      if (R1.Left > R2.Left) r.SetLeft(R2.Left);
      if (R1.Right() < R2.Right()) r.SetRight(R2.Right());
    } else {
      if (R1.Left < R2.Left) r.SetLeft(R2.Left);
      if (R1.Right() > R2.Right()) r.SetRight(R2.Right());
    }
    if (R1.Height >= 0) {
      if (R1.Top > R2.Top) r.SetTop(R2.Top);
      if (R1.Bottom() < R2.Bottom()) r.SetBottom(R2.Bottom());
    } else {
      if (R1.Top < R2.Top) r.SetTop(R2.Top);
      if (R1.Bottom() > R2.Bottom()) r.SetBottom(R2.Bottom());
    }
  }
  if (r.IsEmpty()) {
    Rect = Empty();
    return false;
  }
  Rect = r;
  return true;
}

ThxVectorRectF ThxVectorRectF::Union(const ThxVectorRectF& R1, const ThxVectorRectF& R2) {
  ThxVectorRectF r;
  Union(r, R1, R2);
  return r;
}

void ThxVectorRectF::Inflate(float DX, float DY) {
  Left -= DX;
  Top -= DY;
  // The extent grows by twice DX because Left has already moved by one DX: 0..10 with DX = 2
  // becomes -2..12, a width of 14.
  Width += 2 * DX;
  Height += 2 * DY;
}

void ThxVectorRectF::Inflate(float DL, float DT, float DR, float DB) {
  // The near edges move out by DL, DT with the far edges held, then the far
  // edges move out by DR, DB: Inflate(d, d, d, d) equals Inflate(d, d).
  SetLeft(Left - DL);
  SetTop(Top - DT);
  SetBottomRight(BottomRight() + TPointF(DR, DB));
}

TRect ThxVectorRectF::Ceiling() const { return RoundedRect(*this, Ceil); }
TRect ThxVectorRectF::Truncate() const { return RoundedRect(*this, Trunc); }
TRect ThxVectorRectF::Round() const { return RoundedRect(*this, RoundHalfEven); }
TRect ThxVectorRectF::Floor() const { return RoundedRect(*this, FloorOf); }

bool ThxVectorRectF::EqualsTo(const ThxVectorRectF& R, float Epsilon) const {
  return SameValueF(Left, R.Left, Epsilon) && SameValueF(Top, R.Top, Epsilon) && SameValueF(Width, R.Width, Epsilon) &&
         SameValueF(Height, R.Height, Epsilon);
}

ThxVectorRectF ThxVectorRectF::GetAngleRect(int Angle, const TPointF& CenterPoint) const {
  // Whole turns, negative ones included, return the exact rectangle and so avoid rounding errors
  // from the matrix.
  if (Angle % 360 == 0) return *this;
  TPointF pts[4];
  GetAnglePts(Angle, pts[0], pts[1], pts[2], pts[3], CenterPoint);
  float min_x = pts[0].X, max_x = pts[0].X, min_y = pts[0].Y, max_y = pts[0].Y;
  for (const TPointF& p : pts) {
    min_x = std::min(min_x, p.X);
    max_x = std::max(max_x, p.X);
    min_y = std::min(min_y, p.Y);
    max_y = std::max(max_y, p.Y);
  }
  // A flipped rectangle stays flipped: its location goes to the far side.
  ThxVectorRectF r = *this;
  // Left and Top are assigned directly and must come before SetRight and SetBottom, which derive
  // the extents from them. A 4 x 2 rectangle turned by 90 degrees about its centre comes out about
  // 2 x 4.
  r.Left = Width >= 0 ? min_x : max_x;
  r.SetRight(Width >= 0 ? max_x : min_x);
  r.Top = Height >= 0 ? min_y : max_y;
  r.SetBottom(Height >= 0 ? max_y : min_y);
  return r;
}

// The points run around the outline: the location corner, the end of the top edge, the opposite
// corner, then the end of the left edge. Quads need another order, so callers that fill vertices
// must swap the last two.
void ThxVectorRectF::GetAnglePts(int Angle, TPointF& pt1, TPointF& pt2, TPointF& pt3, TPointF& pt4,
                                 const TPointF& CenterPoint) const {
  const TMatrix m = GetAngleMatrix(Angle, CenterPoint);
  pt1 = TPointF(Left, Top) * m;
  pt2 = TPointF(Right(), Top) * m;
  pt3 = TPointF(Right(), Bottom()) * m;
  pt4 = TPointF(Left, Bottom()) * m;
}

TMatrix ThxVectorRectF::GetAngleMatrix(int Angle, const TPointF& CenterPoint) {
  // Points are row vectors, so the factors apply from left to right: move the centre to the
  // origin, turn, move back. RotationRadians reverses the sense of the angle, so 90 is passed on
  // as 270 degrees.
  return TMatrix::CreateTranslation(-CenterPoint.X, -CenterPoint.Y) * TMatrix::CreateRotation(RotationRadians(Angle)) *
         TMatrix::CreateTranslation(CenterPoint.X, CenterPoint.Y);
}

TMatrix3D ThxVectorRectF::GetAngleMatrix3D(int Angle, const TPointF& CenterPoint) {
  const float theta = RotationRadians(Angle);
  const float c = static_cast<float>(std::cos(double(theta)));
  const float s = static_cast<float>(std::sin(double(theta)));
  TMatrix3D rotation;
  // For Angle 90, theta is 270 degrees, c about 0 and s about -1, so the row vector (1, 0) turns
  // to (0, 1). The entries not set here keep their values from the default constructor.
  rotation.m[0][0] = c;
  rotation.m[0][1] = -s;
  rotation.m[1][0] = s;
  rotation.m[1][1] = c;
  return TMatrix3D::CreateTranslation(TPoint3D(-CenterPoint.X, -CenterPoint.Y, 0)) * rotation *
         TMatrix3D::CreateTranslation(TPoint3D(CenterPoint.X, CenterPoint.Y, 0));
}

}  // namespace zv
