/*
 * Builds and edits vertex arrays for textured rectangles, four vertices to a quad: top left, top
 * right, bottom left, bottom right. Most factories work out position and texture rectangles and
 * let SetQuad write them; CreateClipVertices writes its own vertices because its corners may be
 * rotated. Colours pass through the interface as ARGB and are stored with red and blue exchanged.
 * AssignWithViewPort rebuilds each quad from its first and last vertex, so it needs this order and
 * unrotated quads.
 */
#include "HX.ContextVertex.h"

#include <cstddef>

#include "HX.SysUtils.h"

namespace zv {

namespace {

constexpr TAlphaColor kOpaqueWhite = 0xFFFFFFFF;

// ARGB <-> the stored order with red and blue exchanged (the same swap both ways).
uint32_t SwapRedBlue(uint32_t c) { return (c & 0xFF00FF00u) | ((c & 0x00FF0000u) >> 16) | ((c & 0x000000FFu) << 16); }

}  // namespace

const TVertexFormats ThxVertexBuffer::kFormat{TVertexFormat::Vertex, TVertexFormat::Color0, TVertexFormat::TexCoord0,
                                              TVertexFormat::TexCoord1};

ThxVertexBuffer::ThxVertexBuffer(TVertexFormats /*AFormat*/, int ALength) { SetLength(ALength); }

void ThxVertexBuffer::SetLength(int Value) {
  // The check comes before the cast, which would turn a negative length into a huge one. Resizing
  // keeps the vertices that still fit.
  if (Value < 0) throw EArgumentOutOfRangeException();
  FVertices.resize(static_cast<size_t>(Value));
}

ThxVertex& ThxVertexBuffer::At(int Index) {
  if (Index < 0 || Index >= Length()) throw EArgumentOutOfRangeException();
  return FVertices[static_cast<size_t>(Index)];
}

// The cast only shares the range check: the other overload changes nothing, and the result goes
// out as const again.
const ThxVertex& ThxVertexBuffer::At(int Index) const { return const_cast<ThxVertexBuffer*>(this)->At(Index); }

TPoint3D ThxVertexBuffer::Vertices(int Index) const {
  const ThxVertex& v = At(Index);
  return {v.X, v.Y, v.Z};
}

void ThxVertexBuffer::SetVertices(int Index, const TPoint3D& Value) {
  ThxVertex& v = At(Index);
  v.X = Value.X;
  v.Y = Value.Y;
  v.Z = Value.Z;
}

// The same swap serves reading and writing: 0xFF112233 is stored as 0xFF332211 and comes back
// unchanged.
TAlphaColor ThxVertexBuffer::Color0(int Index) const { return SwapRedBlue(At(Index).Color); }
void ThxVertexBuffer::SetColor0(int Index, TAlphaColor Value) { At(Index).Color = SwapRedBlue(Value); }

TPointF ThxVertexBuffer::TexCoord0(int Index) const { return {At(Index).U0, At(Index).V0}; }

void ThxVertexBuffer::SetTexCoord0(int Index, const TPointF& Value) {
  ThxVertex& v = At(Index);
  v.U0 = Value.X;
  v.V0 = Value.Y;
}

TPointF ThxVertexBuffer::TexCoord1(int Index) const { return {At(Index).U1, At(Index).V1}; }

void ThxVertexBuffer::SetTexCoord1(int Index, const TPointF& Value) {
  ThxVertex& v = At(Index);
  v.U1 = Value.X;
  v.V1 = Value.Y;
}

TVertexDeclaration ThxVertexBuffer::GetVertexDeclarations() const {
  return {{TVertexFormat::Vertex, offsetof(ThxVertex, X)},
          {TVertexFormat::Color0, offsetof(ThxVertex, Color)},
          {TVertexFormat::TexCoord0, offsetof(ThxVertex, U0)},
          {TVertexFormat::TexCoord1, offsetof(ThxVertex, U1)}};
}

// Writes four vertices from Index on, so Index 4 needs a length of at least 8. The range is
// checked once here because the loop bypasses At. Colours are reset to opaque white, while the
// second texture coordinates are left alone.
void ThxVertexBuffer::SetQuad(int Index, const ThxVectorRectF& Rect, const TPointF& T1, const TPointF& T2) {
  if (Index < 0 || Index + 3 >= Length()) throw EArgumentOutOfRangeException();
  const float x[4] = {Rect.Left, Rect.Right(), Rect.Left, Rect.Right()};
  const float y[4] = {Rect.Top, Rect.Top, Rect.Bottom(), Rect.Bottom()};
  const float u[4] = {T1.X, T2.X, T1.X, T2.X};
  const float v[4] = {T1.Y, T1.Y, T2.Y, T2.Y};
  for (int k = 0; k < 4; ++k) {
    ThxVertex& vertex = FVertices[static_cast<size_t>(Index + k)];
    vertex.X = x[k];
    vertex.Y = y[k];
    vertex.Z = 0;
    vertex.Color = SwapRedBlue(kOpaqueWhite);
    vertex.U0 = u[k];
    vertex.V0 = v[k];
  }
}

ThxVertexBuffer ThxVertexBuffer::Create3D(const ThxVectorRectF& PaintRectF, const TPointF& TextCoord1,
                                          const TPointF& TextCoord2) {
  ThxVertexBuffer b(kFormat, 4);
  b.SetQuad(0, PaintRectF, TextCoord1, TextCoord2);
  return b;
}

ThxVertexBuffer ThxVertexBuffer::Create3D(const ThxVectorRectF& PaintRectF) {
  return Create3D(PaintRectF, TPointF(0, 0), TPointF(1, 1));
}

// Cuts the rectangle into nine quads. The corners keep CutSize, the edges stretch along one axis
// and the centre along both. CutSize is used with its sign, so a rectangle with negative height
// needs a negative CutSize.Y for the pieces to lie inside it. FullTextureSize must not be zero on
// either axis.
ThxVertexBuffer ThxVertexBuffer::CreateCutVertices(const ThxVectorRectF& aRectF, const TPointF& CutSize,
                                                   const TPointF& FullCutSize, const TPointF& FullTextureSize) {
  // The cut as a fraction of the texture: 10 of 100 texels give u = 0.1, so the right column
  // starts at 0.9. du and dv are one texel, by which the centre is inset: here it samples 0.11 to
  // 0.89.
  const float u = FullCutSize.X / FullTextureSize.X, v = FullCutSize.Y / FullTextureSize.Y;
  const float du = 1 / FullTextureSize.X, dv = 1 / FullTextureSize.Y;
  const float cx = CutSize.X, cy = CutSize.Y;
  const float L = aRectF.Left, T = aRectF.Top, R = aRectF.Right(), B = aRectF.Bottom();
  struct Piece {
    float l, t, r, b;
    TPointF t1, t2;
  };
  const Piece pieces[9] = {
      {L, T, L + cx, T + cy, {0, 0}, {u, v}},                                    // top-left corner
      {L + cx, T, R - cx, T + cy, {u, 0}, {1 - u, v}},                           // top edge
      {R - cx, T, R, T + cy, {1 - u, 0}, {1, v}},                                // top-right corner
      {L, T + cy, L + cx, B - cy, {0, v}, {u, 1 - v}},                           // left edge
      {R - cx, T + cy, R, B - cy, {1 - u, v}, {1, 1 - v}},                       // right edge
      {L, B - cy, L + cx, B, {0, 1 - v}, {u, 1}},                                // bottom-left corner
      {L + cx, B - cy, R - cx, B, {u, 1 - v}, {1 - u, 1}},                       // bottom edge
      {R - cx, B - cy, R, B, {1 - u, 1 - v}, {1, 1}},                            // bottom-right corner
      {L + cx, T + cy, R - cx, B - cy, {u + du, v + dv}, {1 - u - du, 1 - v - dv}},  // centre
  };
  ThxVertexBuffer b(kFormat, 36);
  for (int i = 0; i < 9; ++i) {
    const Piece& p = pieces[i];
    b.SetQuad(4 * i, ThxVectorRectF::Create(p.l, p.t, p.r, p.b), p.t1, p.t2);
  }
  return b;
}

ThxVertexBuffer ThxVertexBuffer::CreateVerticesWithAspect(ThxVectorRectF& PaintRectF, const TPointF& Size,
                                                          TAspectRatio AspectRatioFlag) {
  return CreateVerticesWithAspect(PaintRectF, Size, AspectRatioFlag, TPointF(0, 0));
}

ThxVertexBuffer ThxVertexBuffer::CreateVerticesWithAspect(ThxVectorRectF& PaintRectF, const TPointF& Size,
                                                          TAspectRatio AspectRatioFlag, const TPointF& PaddingSizeF) {
  // The picture starts at the origin with Size as its signed extent. Size must carry the same
  // signs as PaintRectF, otherwise FitInto returns an empty rectangle.
  const ThxVectorRectF fitted = ThxVectorRectF::Create(0, 0, Size.X, Size.Y).FitInto(PaintRectF, AspectRatioFlag, 4);
  ThxVectorRectF quad = fitted;
  TPointF t1(0, 0), t2(1, 1);
  if (AspectRatioFlag == arZoom) {
    // A covering fit spills out of the paint rectangle: crop the texture
    // instead, on the axis where it spills.
    const bool spills_x = PaintRectF.Width >= 0 ? fitted.Left < PaintRectF.Left : fitted.Left > PaintRectF.Left;
    const bool spills_y = PaintRectF.Height >= 0 ? fitted.Top < PaintRectF.Top : fitted.Top > PaintRectF.Top;
    if (spills_x) {
      // With 100 x 200 over a paint rectangle of 300 x 300 at the origin, the fit is 600 high from
      // -150, so v0 below is 150 / 600 = 0.25 and the texture is shown from 0.25 to 0.75. For
      // flipped rectangles both signs cancel in the division. Zoom matches one axis, so at most
      // the other one spills.
      const float u0 = (PaintRectF.Left - fitted.Left) / fitted.Width;
      t1.X = u0;
      t2.X = 1 - u0;
      quad.Left = PaintRectF.Left;
      quad.Width = PaintRectF.Width;
    } else if (spills_y) {
      const float v0 = (PaintRectF.Top - fitted.Top) / fitted.Height;
      t1.Y = v0;
      t2.Y = 1 - v0;
      quad.Top = PaintRectF.Top;
      quad.Height = PaintRectF.Height;
    }
  }
  // The padding comes after the texture coordinates are fixed, so the picture stretches over it.
  // The caller gets the padded quad back in PaintRectF.
  quad.Inflate(PaddingSizeF.X, PaddingSizeF.Y);
  ThxVertexBuffer b(kFormat, 4);
  b.SetQuad(0, quad, t1, t2);
  PaintRectF = quad;
  return b;
}

ThxVertexBuffer ThxVertexBuffer::CreateClipVertices(const ThxVectorRectF& ClipRectF, const ThxVectorRectF& PaintRectF,
                                                    bool Flip, int Angle) {
  const ThxVectorRectF clipped = ClipRectF * PaintRectF;
  TPointF tl, tr, br, bl;
  clipped.GetAnglePts(Angle, tl, tr, br, bl);
  ThxVectorRectF reference = PaintRectF.GetAngleRect(Angle);
  // With positive extents, the texture coordinates below grow with X and Y whichever way
  // PaintRectF points. PaintRectF must not be empty, as tex divides by these extents.
  reference.NormalizeRect();
  auto tex = [&](const TPointF& p) {
    return TPointF((p.X - reference.Left) / reference.Width, (p.Y - reference.Top) / reference.Height);
  };
  // GetAnglePts goes around the outline, while a quad wants bottom left before bottom right.
  const TPointF pos[4] = {tl, tr, bl, br};
  ThxVertexBuffer b(kFormat, 4);
  // In the loop, k ^ 2 pairs 0 with 2 and 1 with 3. For an unrotated, unclipped rectangle with Top
  // 100 and Height -100, the corner at Y = 100 has its own V of 1 and, without Flip, takes the 0
  // of the corner at Y = 0.
  const TPointF own[4] = {tex(tl), tex(tr), tex(bl), tex(br)};
  for (int k = 0; k < 4; ++k) {
    ThxVertex& v = b.FVertices[static_cast<size_t>(k)];
    v.X = pos[k].X;
    v.Y = pos[k].Y;
    v.Z = 0;
    v.Color = SwapRedBlue(kOpaqueWhite);
    // Without Flip the top and bottom corners exchange their texture corners.
    const TPointF& t = own[Flip ? k : k ^ 2];
    v.U0 = t.X;
    v.V0 = t.Y;
  }
  return b;
}

void ThxVertexBuffer::FixTexCoords(const ThxVectorRectF& PaintSpace, const ThxVectorRectF& TextureSpace, TPointF& t1,
                                   TPointF& t2) {
  // Expresses PaintSpace as fractions of TextureSpace: 50..100 within 0..200 gives 0.25 and 0.5.
  // TextureSpace must have nonzero extents.
  t1 = TPointF((PaintSpace.Left - TextureSpace.Left) / TextureSpace.Width,
               (PaintSpace.Top - TextureSpace.Top) / TextureSpace.Height);
  t2 = t1 + TPointF(PaintSpace.Width / TextureSpace.Width, PaintSpace.Height / TextureSpace.Height);
}

void ThxVertexBuffer::SetAlpha(uint8_t Alpha) {
  // Alpha sits in the top byte in both colour orders, so no swap is needed.
  for (ThxVertex& v : FVertices) v.Color = (v.Color & 0x00FFFFFFu) | (uint32_t(Alpha) << 24);
}

void ThxVertexBuffer::SetColor(TAlphaColor Color) {
  // This replaces the alpha as well, so a separate SetAlpha has to come afterwards.
  for (ThxVertex& v : FVertices) v.Color = SwapRedBlue(Color);
}

void ThxVertexBuffer::Translate(float X, float Y, float Z) {
  for (ThxVertex& v : FVertices) {
    v.X += X;
    v.Y += Y;
    v.Z += Z;
  }
}

void ThxVertexBuffer::Tile(float X, float Y) {
  for (ThxVertex& v : FVertices) {
    // Zero marks the near edge and stays; any other value becomes the repeat count. Coordinates of
    // 0 and 1 with X = 3 become 0 and 3. This suits quads that start at 0, not cropped ones, whose
    // near edge would be overwritten too.
    if (v.U0 != 0) v.U0 = X;
    if (v.V0 != 0) v.V0 = Y;
  }
}

// Fills the first quad only. In a shorter buffer At throws, after the vertices that do exist have
// been written.
void ThxVertexBuffer::SetTexCoord1(const TPointF& pt1, const TPointF& pt2) {
  SetTexCoord1(0, pt1);
  SetTexCoord1(1, TPointF(pt2.X, pt1.Y));
  SetTexCoord1(2, TPointF(pt1.X, pt2.Y));
  SetTexCoord1(3, pt2);
}

void ThxVertexBuffer::AssignWithViewPort(const ThxVertexBuffer& Source, const ThxVectorRectF& ViewPort) {
  // Copy once, then clip and pack in place: a kept quad is never written
  // ahead of the quad being read.
  if (this != &Source) FVertices = Source.FVertices;
  int kept = 0;
  for (int q = 0; q + 3 < Length(); q += 4) {
    // These are copies, because SetQuad may overwrite the same slots further down.
    const ThxVertex v0 = FVertices[size_t(q)];
    const ThxVertex v3 = FVertices[size_t(q + 3)];
    const ThxVectorRectF Q = ThxVectorRectF::Create(TPointF(v0.X, v0.Y), TPointF(v3.X, v3.Y));
    const ThxVectorRectF T = ThxVectorRectF::Create(TPointF(v0.U0, v0.V0), TPointF(v3.U0, v3.V0));
    ThxVectorRectF I;
    // Quads that are empty, outside the viewport or of opposite signs to it are dropped; the next
    // kept quad takes their place.
    if (!ThxVectorRectF::Intersect(I, Q, ViewPort)) continue;
    // Each texture corner moves in proportion to its clipped edge. A quad 0..100 with texture
    // 0..1, clipped to 25..100, gets 0.25 on the left and keeps 1 on the right.
    const TPointF t1(T.Left + (I.Left - Q.Left) / Q.Width * T.Width, T.Top + (I.Top - Q.Top) / Q.Height * T.Height);
    const TPointF t2(T.Right() + (I.Right() - Q.Right()) / Q.Width * T.Width,
                     T.Bottom() + (I.Bottom() - Q.Bottom()) / Q.Height * T.Height);
    uint32_t colours[4];
    // The colours must be saved before SetQuad, which paints the quad white and may be writing
    // over the source vertices.
    for (int k = 0; k < 4; ++k) colours[k] = FVertices[size_t(q + k)].Color;
    SetQuad(kept, I, t1, t2);
    // A clipped quad keeps its vertex colours (a filled rectangle stays
    // filled); its second texture coordinates start at zero, as in a new buffer.
    for (int k = 0; k < 4; ++k) {
      ThxVertex& v = FVertices[size_t(kept + k)];
      v.Color = colours[k];
      v.U1 = v.V1 = 0;
    }
    kept += 4;
  }
  // Cuts off the dropped quads, along with any trailing vertices that do not make up a full quad.
  FVertices.resize(size_t(kept));
}

}  // namespace zv
