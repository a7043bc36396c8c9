/*
 * Compares floats with a tolerance, normalises vectors and multiplies points and matrices in
 * row-vector form. The translation, rotation and scaling factories start from the identity a
 * default matrix holds and set only the terms that differ. Matrix equality applies SameValueF term
 * by term.
 */
#include "HX.Geometry.h"

#include <algorithm>
#include <cmath>

namespace zv {

// The tolerance scales with the smaller magnitude: 1000 and 1000.001 match, as 0.001 is within
// 0.00125. Against an exact 0 it is nearly nil, so 0 and 1e-6 differ. NaN equals nothing.
bool SameValueF(float a, float b) {
  float epsilon = std::min(std::fabs(a), std::fabs(b)) * 1.25e-6f;
  if (epsilon == 0) epsilon = 6.25e-37f;
  return std::fabs(a - b) <= epsilon;
}

bool SameValueF(float a, float b, float epsilon) {
  if (epsilon == 0) return SameValueF(a, b);
  return a > b ? (a - b) <= epsilon : (b - a) <= epsilon;
}

TPoint3D TPoint3D::Normalize() const {
  const float length = std::sqrt(Dot(*this));
  // Also taken when the squares of tiny components underflow to 0, so the result is not always of
  // unit length.
  if (length == 0) return *this;
  return {X / length, Y / length, Z / length};
}

TMatrix TMatrix::CreateTranslation(float dx, float dy) {
  TMatrix r;
  r.m[2][0] = dx;
  r.m[2][1] = dy;
  return r;
}

// A positive angle turns (1, 0) into (cos, sin), towards positive Y.
TMatrix TMatrix::CreateRotation(float angle) {
  const float c = static_cast<float>(std::cos(static_cast<double>(angle)));
  const float s = static_cast<float>(std::sin(static_cast<double>(angle)));
  TMatrix r;
  r.m[0][0] = c;
  r.m[0][1] = s;
  r.m[1][0] = -s;
  r.m[1][1] = c;
  return r;
}

TMatrix TMatrix::CreateScaling(float sx, float sy) {
  TMatrix r;
  r.m[0][0] = sx;
  r.m[1][1] = sy;
  return r;
}

// Order matters: translation by 10 times scaling by 2 sends x = 1 to 22, the reverse order to 12.
TMatrix operator*(const TMatrix& a, const TMatrix& b) {
  TMatrix r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
  return r;
}

bool operator==(const TMatrix& a, const TMatrix& b) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (!SameValueF(a.m[i][j], b.m[i][j])) return false;
  return true;
}

TPointF operator*(const TPointF& p, const TMatrix& m) {
  return {p.X * m.m[0][0] + p.Y * m.m[1][0] + m.m[2][0], p.X * m.m[0][1] + p.Y * m.m[1][1] + m.m[2][1]};
}

TMatrix3D TMatrix3D::Zero() {
  // A default matrix is the identity, so its diagonal has to be cleared.
  TMatrix3D r;
  for (auto& row : r.m)
    for (auto& v : row) v = 0;
  return r;
}

TMatrix3D TMatrix3D::CreateTranslation(const TPoint3D& d) {
  TMatrix3D r;
  r.m[3][0] = d.X;
  r.m[3][1] = d.Y;
  r.m[3][2] = d.Z;
  return r;
}

TMatrix3D operator*(const TMatrix3D& a, const TMatrix3D& b) {
  TMatrix3D r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
  return r;
}

bool operator==(const TMatrix3D& a, const TMatrix3D& b) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (!SameValueF(a.m[i][j], b.m[i][j])) return false;
  return true;
}

// The fourth column is never read, so no perspective divide takes place.
TPoint3D operator*(const TPoint3D& p, const TMatrix3D& m) {
  return {p.X * m.m[0][0] + p.Y * m.m[1][0] + p.Z * m.m[2][0] + m.m[3][0],
          p.X * m.m[0][1] + p.Y * m.m[1][1] + p.Z * m.m[2][1] + m.m[3][1],
          p.X * m.m[0][2] + p.Y * m.m[1][2] + p.Z * m.m[2][2] + m.m[3][2]};
}

}  // namespace zv
