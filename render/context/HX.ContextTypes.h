// ThxVectorRectF: the rectangle value of the model and of the render stack.
//
// It stores a location and a signed size. A negative width means the
// rectangle extends to the left of its location (flipped horizontally), a
// negative height that it extends upwards; world space is Y up, so world
// rectangles normally carry a negative height. Every operation keeps working
// on flipped rectangles.
#pragma once

#include <cstdint>

#include "HX.Colors.h"  // TAspectRatio: arAuto behaves like arMaintain
#include "HX.Geometry.h"

namespace zv {

struct ThxVectorRectF {
  bool FXFlipped = false;  // set by NormalizeRect when it turned a negative width positive
  bool FYFlipped = false;  // the same for the height
  float Left = 0;
  float Top = 0;
  float Width = 0;   // signed extent along X from Left
  float Height = 0;  // signed extent along Y from Top

  ThxVectorRectF() = default;
  ThxVectorRectF(const TRect& aRect);   // NOLINT: implicit, as Create(aRect)
  ThxVectorRectF(const TRectF& aRect);  // NOLINT: implicit, from the edges

  // The constructors leave the flip flags as they are (false on a new value).
  static ThxVectorRectF Create(const TPointF& Origin);
  static ThxVectorRectF Create(const TPointF& Origin, float Width, float Height);
  static ThxVectorRectF Create(float Left, float Top, float Right, float Bottom);
  static ThxVectorRectF Create(const TPointF& pt1, const TPointF& pt2);  // pt2 is the far corner
  static ThxVectorRectF Create(const TRect& aRect);
  static ThxVectorRectF Empty() { return ThxVectorRectF(); }
  static ThxVectorRectF Full();  // (0, 0) 1 x 1: the whole element space

  // The same storage under its other names. Note that x2, y2 and pt2 name
  // the size, not the far corner.
  float& x1() { return Left; }
  float& y1() { return Top; }
  float& x2() { return Width; }
  float& y2() { return Height; }
  float x1() const { return Left; }
  float y1() const { return Top; }
  float x2() const { return Width; }
  float y2() const { return Height; }
  TPointF Location() const { return {Left, Top}; }
  TPointF Size() const { return {Width, Height}; }
  TPointF pt1() const { return Location(); }
  TPointF pt2() const { return Size(); }
  void SetSize(const TPointF& size) { Width = size.X; Height = size.Y; }

  float Right() const { return Left + Width; }
  float Bottom() const { return Top + Height; }
  TPointF BottomRight() const { return {Right(), Bottom()}; }
  void SetRight(float x) { Width = x - Left; }
  void SetBottom(float y) { Height = y - Top; }
  void SetBottomRight(const TPointF& p) { SetRight(p.X); SetBottom(p.Y); }
  // Moves one edge and keeps the opposite one.
  void SetLeft(float x);
  void SetTop(float y);

  void SetLocation(float X, float Y) { Left = X; Top = Y; }
  void SetLocation(const TPointF& Point) { SetLocation(Point.X, Point.Y); }
  void SetLocation(const TPoint& Point) { SetLocation(float(Point.X), float(Point.Y)); }
  void Offset(float DX, float DY) { Left += DX; Top += DY; }
  void Offset(const TPointF& Point) { Offset(Point.X, Point.Y); }
  TPointF CenterPoint() const { return {Left + Width / 2, Top + Height / 2}; }

  // Location and size compared as fuzzy points; the flip flags are ignored.
  friend bool operator==(const ThxVectorRectF& Lhs, const ThxVectorRectF& Rhs);
  friend bool operator!=(const ThxVectorRectF& Lhs, const ThxVectorRectF& Rhs) { return !(Lhs == Rhs); }
  friend ThxVectorRectF operator+(const ThxVectorRectF& Lhs, const ThxVectorRectF& Rhs) { return Union(Lhs, Rhs); }
  friend ThxVectorRectF operator*(const ThxVectorRectF& Lhs, const ThxVectorRectF& Rhs) { return Intersect(Lhs, Rhs); }
  friend ThxVectorRectF operator*(const ThxVectorRectF& Lhs, float aFactor);
  // Location rounded to whole pixels, width and height rounded separately
  // (to nearest, ties to even).
  operator TRect() const;  // NOLINT: implicit as on the platform
  operator TRectF() const { return {Left, Top, Right(), Bottom()}; }  // NOLINT

  bool IsEmpty() const { return Width == 0 || Height == 0; }
  // Either is empty, or the signs of the widths and of the heights agree.
  bool SameCoordinateSystem(const ThxVectorRectF& Rect) const;
  void NormalizeRect();
  void UndoNormalizeRect();
  // The same area described from the other side on each requested axis.
  ThxVectorRectF GetFlipped(bool FlipX, bool FlipY) const;
  void AddDistance(const ThxVectorRectF& Distance);

  ThxVectorRectF FitInto(const ThxVectorRectF& ADesignatedArea, int Precision) const {
    return FitInto(ADesignatedArea, arMaintain, Precision);
  }
  ThxVectorRectF FitInto(const ThxVectorRectF& ADesignatedArea, TAspectRatio AspectRatioFlag, int Precision) const;

  static ThxVectorRectF RectCenter(const ThxVectorRectF& Src, const ThxVectorRectF& Bounds);
  void RectCenter(const ThxVectorRectF& Bounds) { *this = RectCenter(*this, Bounds); }

  // Only the location corner is tested against R.
  bool IntersectsWith(const ThxVectorRectF& R) const;

  // True with the overlap in Rect. Rectangles of different coordinate
  // systems give false and Rect = Empty; an overlap that comes out empty
  // gives false and leaves Rect as it was.
  static bool Intersect(ThxVectorRectF& Rect, const ThxVectorRectF& R1, const ThxVectorRectF& R2);
  static ThxVectorRectF Intersect(const ThxVectorRectF& R1, const ThxVectorRectF& R2);  // Empty when none
  void Intersect(const ThxVectorRectF& R) { *this = Intersect(*this, R); }
  static bool Union(ThxVectorRectF& Rect, const ThxVectorRectF& R1, const ThxVectorRectF& R2);
  static ThxVectorRectF Union(const ThxVectorRectF& R1, const ThxVectorRectF& R2);
  void Union(const ThxVectorRectF& R) { *this = Union(*this, R); }

  void Inflate(float DX, float DY);
  void Inflate(float DL, float DT, float DR, float DB);
  // Mirrors about the horizontal line through CenterPoint.
  void FlipV(const TPointF& CenterPoint) { Top = 2 * CenterPoint.Y - Bottom(); }

  TRect Ceiling() const;
  TRect Truncate() const;
  TRect Round() const;
  TRect Floor() const;

  bool EqualsTo(const ThxVectorRectF& R, float Epsilon = 0) const;
  bool Contains(const TPointF& PT) const { return static_cast<TRectF>(*this).Contains(PT); }
  bool Contains(const ThxVectorRectF& Rect) const { return Contains(Rect.Location()) && Contains(Rect.BottomRight()); }
  bool Contains(const TRectF& RectF) const { return Contains(RectF.TopLeft()) && Contains(RectF.BottomRight()); }

  // Rotation helpers; Angle is in whole degrees, the default centre is this
  // rectangle's centre. In Y-down space a positive angle turns
  // counter-clockwise on screen.
  ThxVectorRectF GetAngleRect(int Angle, const TPointF& CenterPoint) const;
  ThxVectorRectF GetAngleRect(int Angle) const { return GetAngleRect(Angle, CenterPoint()); }
  void GetAnglePts(int Angle, TPointF& pt1, TPointF& pt2, TPointF& pt3, TPointF& pt4, const TPointF& CenterPoint) const;
  void GetAnglePts(int Angle, TPointF& pt1, TPointF& pt2, TPointF& pt3, TPointF& pt4) const {
    GetAnglePts(Angle, pt1, pt2, pt3, pt4, CenterPoint());
  }
  static TMatrix GetAngleMatrix(int Angle, const TPointF& CenterPoint);
  TMatrix GetAngleMatrix(int Angle) const { return GetAngleMatrix(Angle, CenterPoint()); }
  // The mirror image of GetAngleMatrix, for the Y-up world space, where it
  // gives the same visual turn.
  static TMatrix3D GetAngleMatrix3D(int Angle, const TPointF& CenterPoint);
  TMatrix3D GetAngleMatrix3D(int Angle) const { return GetAngleMatrix3D(Angle, CenterPoint()); }
  TPointF GetAnglePt(int Angle, const TPointF& pt, const TPointF& CenterPoint) const {
    return pt * GetAngleMatrix(Angle, CenterPoint);
  }
  TPointF GetAnglePt(int Angle, const TPointF& pt) const { return GetAnglePt(Angle, pt, CenterPoint()); }
};

}  // namespace zv
