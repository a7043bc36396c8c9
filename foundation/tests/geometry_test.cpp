#include <gtest/gtest.h>

#include "HX.Geometry.h"

namespace zv {
namespace {

TEST(SameValueF, IsRelativeWithAFloorForZero) {
  EXPECT_TRUE(SameValueF(1000000.0f, 1000001.0f));  // within 1.25e-6 relative
  EXPECT_FALSE(SameValueF(1000000.0f, 1000003.0f));
  EXPECT_TRUE(SameValueF(0.0f, 1e-37f));
  EXPECT_FALSE(SameValueF(0.0f, 1e-36f));
  EXPECT_TRUE(SameValueF(1.0f, 1.05f, 0.1f));
  EXPECT_FALSE(SameValueF(1.0f, 1.2f, 0.1f));
}

TEST(TMatrix, RowVectorsApplyLeftFactorFirst) {
  const TMatrix move = TMatrix::CreateTranslation(10, 0);
  const TMatrix scale = TMatrix::CreateScaling(2, 2);
  const TPointF p(1, 1);
  // Translation lives in the third row and the left factor runs first.
  EXPECT_EQ(p * (move * scale), TPointF(22, 2));
  EXPECT_EQ(p * (scale * move), TPointF(12, 2));
  EXPECT_FLOAT_EQ(move.m[2][0], 10);
}

TEST(TMatrix, RotationUsesThePlatformSigns) {
  const TMatrix r = TMatrix::CreateRotation(1.5707964f);  // 90 degrees
  EXPECT_NEAR(r.m[0][1], 1, 1e-6);   // m12 = sin
  EXPECT_NEAR(r.m[1][0], -1, 1e-6);  // m21 = -sin
  const TPointF p = TPointF(1, 0) * r;
  EXPECT_NEAR(p.X, 0, 1e-6);
  EXPECT_NEAR(p.Y, 1, 1e-6);
}

TEST(TMatrix3D, TranslationInTheFourthRow) {
  const TMatrix3D m = TMatrix3D::CreateTranslation(TPoint3D(1, 2, 3)) * TMatrix3D::CreateTranslation(TPoint3D(1, 1, 1));
  EXPECT_FLOAT_EQ(m.m[3][0], 2);
  EXPECT_FLOAT_EQ(m.m[3][2], 4);
  const TPoint3D p = TPoint3D(1, 1, 1) * m;
  EXPECT_FLOAT_EQ(p.X, 3);
  EXPECT_FLOAT_EQ(p.Y, 4);
  EXPECT_FLOAT_EQ(p.Z, 5);
}

TEST(TVertexFormats, HoldsItsMembers) {
  const TVertexFormats f{TVertexFormat::Vertex, TVertexFormat::TexCoord0};
  EXPECT_TRUE(f.Contains(TVertexFormat::Vertex));
  EXPECT_TRUE(f.Contains(TVertexFormat::TexCoord0));
  EXPECT_FALSE(f.Contains(TVertexFormat::Color0));
}

}  // namespace
}  // namespace zv
