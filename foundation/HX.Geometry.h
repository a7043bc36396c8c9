// The small value types the render stack and the shapes are written against: float and
// integer points and rectangles, the 2D affine matrix and the 4 x 4 matrix,
// and the vertex format of the vertex buffers.
//
// Both matrices use row vectors: a point is transformed as row vector times
// matrix, so translation sits in the last row and A * B means "first A, then
// B". Nothing here may be swapped for a column-vector maths library without
// transposing every formula that uses it.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>


namespace zv {

// Fuzzy float equality of the platform point type: equal within
// min(|a|, |b|) * 1.25e-6, or within 6.25e-37 when that is zero.
bool SameValueF(float a, float b);
// Equality within an explicit epsilon; an epsilon of 0 means the fuzzy test.
bool SameValueF(float a, float b, float epsilon);

struct TPoint {
  int32_t X = 0;
  int32_t Y = 0;
  constexpr TPoint() = default;
  constexpr TPoint(int32_t x, int32_t y) : X(x), Y(y) {}
  friend constexpr bool operator==(const TPoint& a, const TPoint& b) { return a.X == b.X && a.Y == b.Y; }
};

struct TPointF {
  float X = 0;
  float Y = 0;
  constexpr TPointF() = default;
  constexpr TPointF(float x, float y) : X(x), Y(y) {}
  constexpr TPointF(const TPoint& p) : X(float(p.X)), Y(float(p.Y)) {}  // NOLINT: implicit as on the platform

  friend TPointF operator+(const TPointF& a, const TPointF& b) { return {a.X + b.X, a.Y + b.Y}; }
  friend TPointF operator-(const TPointF& a, const TPointF& b) { return {a.X - b.X, a.Y - b.Y}; }
  friend TPointF operator*(const TPointF& a, float f) { return {a.X * f, a.Y * f}; }
  friend TPointF operator/(const TPointF& a, float f) { return {a.X / f, a.Y / f}; }
  TPointF& operator+=(const TPointF& b) { X += b.X; Y += b.Y; return *this; }
  TPointF& operator-=(const TPointF& b) { X -= b.X; Y -= b.Y; return *this; }
  // Fuzzy, coordinate by coordinate (SameValueF).
  friend bool operator==(const TPointF& a, const TPointF& b) { return SameValueF(a.X, b.X) && SameValueF(a.Y, b.Y); }
};

struct TPoint3D {
  float X = 0;
  float Y = 0;
  float Z = 0;
  constexpr TPoint3D() = default;
  constexpr TPoint3D(float x, float y, float z) : X(x), Y(y), Z(z) {}
  friend TPoint3D operator-(const TPoint3D& a, const TPoint3D& b) { return {a.X - b.X, a.Y - b.Y, a.Z - b.Z}; }
  float Dot(const TPoint3D& b) const { return X * b.X + Y * b.Y + Z * b.Z; }
  TPoint3D Cross(const TPoint3D& b) const { return {Y * b.Z - Z * b.Y, Z * b.X - X * b.Z, X * b.Y - Y * b.X}; }
  TPoint3D Normalize() const;  // the zero vector stays zero
};

// Integer rectangle by its edges; the right and bottom edges are exclusive.
struct TRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  constexpr TRect() = default;
  constexpr TRect(int32_t l, int32_t t, int32_t r, int32_t b) : Left(l), Top(t), Right(r), Bottom(b) {}
  // From a top-left corner and a size.
  static constexpr TRect Create(const TPoint& origin, int32_t width, int32_t height) {
    return {origin.X, origin.Y, origin.X + width, origin.Y + height};
  }
  constexpr int32_t Width() const { return Right - Left; }
  constexpr int32_t Height() const { return Bottom - Top; }
  friend constexpr bool operator==(const TRect& a, const TRect& b) {
    return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
  }
};

// Float rectangle by its edges.
struct TRectF {
  float Left = 0;
  float Top = 0;
  float Right = 0;
  float Bottom = 0;
  constexpr TRectF() = default;
  constexpr TRectF(float l, float t, float r, float b) : Left(l), Top(t), Right(r), Bottom(b) {}
  float Width() const { return Right - Left; }
  float Height() const { return Bottom - Top; }
  TPointF TopLeft() const { return {Left, Top}; }
  TPointF BottomRight() const { return {Right, Bottom}; }
  // Half open: the right and bottom edges are outside.
  bool Contains(const TPointF& p) const { return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom; }
  // Exact, edge by edge.
  friend bool operator==(const TRectF& a, const TRectF& b) {
    return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
  }
};

// 2D affine matrix, 3 x 3, row vectors (translation in m[2][0], m[2][1]).
struct TMatrix {
  float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

  static TMatrix Identity() { return TMatrix(); }
  static TMatrix CreateTranslation(float dx, float dy);
  // Rotation by an angle in radians: m11 = cos, m12 = sin, m21 = -sin, m22 = cos.
  static TMatrix CreateRotation(float angle);
  static TMatrix CreateScaling(float sx, float sy);

  // Row vector times matrix: x' = x*m[0][0] + y*m[1][0] + m[2][0].
  TPointF Transform(const TPointF& p) const {
    return {p.X * m[0][0] + p.Y * m[1][0] + m[2][0], p.X * m[0][1] + p.Y * m[1][1] + m[2][1]};
  }
  friend TMatrix operator*(const TMatrix& a, const TMatrix& b);  // a first, then b
  friend bool operator==(const TMatrix& a, const TMatrix& b);    // fuzzy per term
};

// Row vector times matrix.
TPointF operator*(const TPointF& p, const TMatrix& m);

// 4 x 4 matrix, row-major, row vectors (translation in the fourth row).
struct TMatrix3D {
  float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

  static TMatrix3D Identity() { return TMatrix3D(); }
  static TMatrix3D Zero();
  static TMatrix3D CreateTranslation(const TPoint3D& d);

  friend TMatrix3D operator*(const TMatrix3D& a, const TMatrix3D& b);  // a first, then b
  friend bool operator==(const TMatrix3D& a, const TMatrix3D& b);      // fuzzy per term
};

// Row vector (x, y, z, 1) times matrix; the resulting w is dropped (affine use).
TPoint3D operator*(const TPoint3D& p, const TMatrix3D& m);

// Elements a vertex can carry, in the platform's declaration order.
enum class TVertexFormat : uint8_t {
  Vertex,
  Normal,
  Color0,
  Color1,
  Color2,
  Color3,
  ColorF0,
  ColorF1,
  ColorF2,
  ColorF3,
  TexCoord0,
  TexCoord1,
  TexCoord2,
  TexCoord3,
  BiNormal,
  Tangent,
};

// A set of vertex format elements.
class TVertexFormats {
 public:
  constexpr TVertexFormats() = default;
  constexpr TVertexFormats(std::initializer_list<TVertexFormat> elements) {
    for (auto e : elements) bits_ |= Bit(e);
  }
  constexpr bool Contains(TVertexFormat e) const { return (bits_ & Bit(e)) != 0; }
  friend constexpr bool operator==(const TVertexFormats& a, const TVertexFormats& b) { return a.bits_ == b.bits_; }

 private:
  static constexpr uint32_t Bit(TVertexFormat e) { return 1u << static_cast<unsigned>(e); }
  uint32_t bits_ = 0;
};

// One element of a vertex declaration and its byte offset in the vertex.
struct TVertexElement {
  TVertexFormat Format;
  uint32_t Offset;
  friend constexpr bool operator==(const TVertexElement& a, const TVertexElement& b) {
    return a.Format == b.Format && a.Offset == b.Offset;
  }
};

using TVertexDeclaration = std::vector<TVertexElement>;

}  // namespace zv
