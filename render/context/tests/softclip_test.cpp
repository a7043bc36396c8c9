// The rasteriser's near-plane clipping: a triangle that reaches behind the
// eye is cut where it crosses the plane and its front part is drawn.
#include <gtest/gtest.h>

#include <cstring>

#include "HX.ContextSoft.h"
#include "HX.SoftRaster.h"

namespace zv {
namespace {

// A perspective with w = z and x, y unchanged, as a projection whose near
// plane is at the eye makes it.
TMatrix3D Perspective() {
  TMatrix3D m;
  m.m[0][0] = 1;
  m.m[1][1] = 1;
  m.m[2][2] = 1;
  m.m[2][3] = 1;
  m.m[3][3] = 0;
  return m;
}

ThxVertex At(float x, float y, float z) {
  ThxVertex v;
  v.X = x, v.Y = y, v.Z = z;
  v.Color = 0xFF0000FF;  // opaque red
  return v;
}

int DrawnPixels(const ThxVertex& A, const ThxVertex& B, const ThxVertex& C, int Row = -1) {
  ThxSoftSurface target(64, 64, TPixelFormat::BGRA);
  ThxSoftRasterState state;
  state.WorldViewProj = Perspective();
  ThxSoftRaster raster(target, state, ThxSoftSamplers{}, nullptr);
  raster.Triangle(A, B, C);
  int drawn = 0;
  for (uint32_t y = 0; y < 64; ++y) {
    if (Row >= 0 && int(y) != Row) continue;
    for (uint32_t x = 0; x < 64; ++x) {
      uint32_t p;
      std::memcpy(&p, target.Pixels.data() + ptrdiff_t(y) * target.Pitch + x * 4, 4);
      if (p != 0) ++drawn;
    }
  }
  return drawn;
}

TEST(SoftClip, ATriangleReachingBehindTheEyeIsClippedNotDropped) {
  // Two corners in front (z = 1, along the bottom edge of the view), one
  // behind (z = -1): the front part covers the lower half and more.
  const ThxVertex a = At(-1, -1, 1), b = At(1, -1, 1), behind = At(0, 3, -1);
  EXPECT_EQ(DrawnPixels(a, b, behind, 32), 64);  // the middle row, edge to edge
  EXPECT_GT(DrawnPixels(a, b, behind), 64 * 32);
  // Either winding, and with the vertex behind in any place.
  EXPECT_EQ(DrawnPixels(behind, b, a), DrawnPixels(a, b, behind));
  EXPECT_EQ(DrawnPixels(b, behind, a), DrawnPixels(a, b, behind));
  // One corner in front only: a smaller part, still drawn.
  const int one = DrawnPixels(At(0, -1, 1), At(-3, 3, -1), At(3, 3, -1));
  EXPECT_GT(one, 0);
  EXPECT_LT(one, 64 * 64);
  // Wholly behind: nothing.
  EXPECT_EQ(DrawnPixels(At(-1, -1, -1), At(1, -1, -1), At(0, 1, -2)), 0);
  // Wholly in front: drawn as before, without a cut.
  EXPECT_GT(DrawnPixels(At(-1, -1, 1), At(1, -1, 1), At(0, 1, 1)), 0);
}

}  // namespace
}  // namespace zv
