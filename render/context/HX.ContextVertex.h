// ThxVertexBuffer: the vertex array every drawing call of a render context
// takes, with builders for the usual textured quads (whole or part of a
// texture, nine-slice borders, aspect fitting with zoom crop, clipped and
// rotated quads) and operations that recolour, move, tile and clip them.
//
// A quad is four consecutive vertices in strip order: top-left, top-right,
// bottom-left, bottom-right.
#pragma once

#include <cstdint>
#include <vector>

#include "HX.ContextTypes.h"
#include "HX.Geometry.h"

namespace zv {

// One vertex, 32 bytes: position, colour, texture coordinates 0 and 1.
struct ThxVertex {
  float X = 0, Y = 0, Z = 0;
  uint32_t Color = 0;  // red and blue exchanged: bytes R, G, B, A from the lowest
  float U0 = 0, V0 = 0;
  float U1 = 0, V1 = 0;
};
static_assert(sizeof(ThxVertex) == 32, "the vertex layout is shared with the draw code");

class ThxVertexBuffer {
 public:
  // The one format every buffer has, whatever is asked for.
  static const TVertexFormats kFormat;

  // ALength zeroed vertices.
  ThxVertexBuffer(TVertexFormats AFormat, int ALength);

  // One quad over PaintRectF with texture corners TextCoord1 (top-left) and
  // TextCoord2 (bottom-right), by default the whole texture.
  static ThxVertexBuffer Create3D(const ThxVectorRectF& PaintRectF, const TPointF& TextCoord1,
                                  const TPointF& TextCoord2);
  static ThxVertexBuffer Create3D(const ThxVectorRectF& PaintRectF);
  // Nine quads of a nine-slice rectangle: the corners keep CutSize on
  // screen, the edges and the centre stretch; FullCutSize is the corner in
  // texels of a FullTextureSize texture. The centre is inset by one texel.
  static ThxVertexBuffer CreateCutVertices(const ThxVectorRectF& aRectF, const TPointF& CutSize,
                                           const TPointF& FullCutSize, const TPointF& FullTextureSize);
  // One quad showing content of Size in PaintRectF by an aspect mode; zoom
  // crops the texture instead of spilling out. PaintRectF returns the quad.
  static ThxVertexBuffer CreateVerticesWithAspect(ThxVectorRectF& PaintRectF, const TPointF& Size,
                                                  TAspectRatio AspectRatioFlag);
  static ThxVertexBuffer CreateVerticesWithAspect(ThxVectorRectF& PaintRectF, const TPointF& Size,
                                                  TAspectRatio AspectRatioFlag, const TPointF& PaddingSizeF);
  // One quad of ClipRectF * PaintRectF turned by Angle degrees, textured as
  // a cut-out of PaintRectF; without Flip the image is mirrored vertically.
  static ThxVertexBuffer CreateClipVertices(const ThxVectorRectF& ClipRectF, const ThxVectorRectF& PaintRectF,
                                            bool Flip, int Angle);

  // Texture corners of a paint rectangle that lies inside a texture rectangle.
  static void FixTexCoords(const ThxVectorRectF& PaintSpace, const ThxVectorRectF& TextureSpace, TPointF& t1,
                           TPointF& t2);

  int Length() const { return static_cast<int>(FVertices.size()); }
  void SetLength(int Value);
  TVertexFormats Format() const { return kFormat; }
  TVertexDeclaration GetVertexDeclarations() const;
  const ThxVertex* Buffer() const { return FVertices.data(); }
  static constexpr int VertexSize() { return sizeof(ThxVertex); }

  // Element access; an index outside 0 .. Length - 1 raises
  // EArgumentOutOfRangeException.
  TPoint3D Vertices(int Index) const;
  void SetVertices(int Index, const TPoint3D& Value);
  TAlphaColor Color0(int Index) const;
  void SetColor0(int Index, TAlphaColor Value);
  TPointF TexCoord0(int Index) const;
  void SetTexCoord0(int Index, const TPointF& Value);
  TPointF TexCoord1(int Index) const;
  void SetTexCoord1(int Index, const TPointF& Value);

  // Writes the quad at Index .. Index + 3 in opaque white.
  void SetQuad(int Index, const ThxVectorRectF& Rect, const TPointF& T1, const TPointF& T2);

  void SetAlpha(uint8_t Alpha);  // colour channels kept
  void SetColor(TAlphaColor Color);
  void Translate(float X, float Y, float Z);
  // Repeats the texture: every non-zero U of texture coordinates 0 becomes
  // X, every non-zero V becomes Y.
  void Tile(float X, float Y);
  // Texture coordinates 1 of the first quad.
  void SetTexCoord1(const TPointF& pt1, const TPointF& pt2);
  // This buffer := Source clipped quad by quad to ViewPort; quads outside
  // it are dropped, the rest packed from index 0.
  void AssignWithViewPort(const ThxVertexBuffer& Source, const ThxVectorRectF& ViewPort);

 private:
  ThxVertex& At(int Index);
  const ThxVertex& At(int Index) const;

  std::vector<ThxVertex> FVertices;
};

}  // namespace zv
