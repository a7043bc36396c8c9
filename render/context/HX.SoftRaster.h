// The rasteriser of the software render device: triangles, lines and
// points of ThxVertex arrays drawn into a premultiplied BGRA surface with
// the device's pipeline state (blending with an optional separate alpha
// blend, a scissor, clamp / wrap / border sampling with point or bilinear
// filtering) and a fragment program, a C++ kernel in place of a GPU
// pixel shader.
//
// Pixel-centre rule. Vertices go through the world-view-projection matrix
// to the render target's pixel space: x from 0 (left edge) to the target's
// width, y from 0 (top edge) to its height. Pixel (i, j) is sampled at the
// point (i, j) itself, as on Direct3D 9; the context base shifts every
// vertex by minus half a pixel before it draws, so a quad over 0 .. W
// covers the pixels 0 .. W - 1 exactly and each pixel reads the centre of
// its texel. A pixel lies inside a triangle when its point is inside, or on
// a top or left edge (the top-left fill rule: shared edges are drawn once).
//
// Texture coordinates and colours are interpolated perspective-correctly.
// A triangle with a vertex at or behind the eye (w <= 0) is not drawn.
//
// Colours are premultiplied. Rows of one triangle are shaded in parallel
// when the triangle is large.
#pragma once

#include <cstdint>
#include <functional>

#include "HX.Context.h"
#include "HX.ContextVertex.h"
#include "HX.Geometry.h"

namespace zv {

struct ThxSoftSurface;

// A colour of the pipeline: premultiplied, each channel 0 .. 1.
struct ThxSoftColor {
  float R = 0, G = 0, B = 0, A = 0;
};

// A vertex colour (bytes R, G, B, A from the lowest) as a pipeline colour.
ThxSoftColor SoftVertexColor(uint32_t Color);
// A TAlphaColor (ARGB) as a pipeline colour, unchanged in its channels.
ThxSoftColor SoftAlphaColor(TAlphaColor Color);

// The sampler state of one texture stage.
struct ThxSoftSamplerState {
  ThxSamplerStateValue AddressU = tsampv_Clamp;
  ThxSamplerStateValue AddressV = tsampv_Clamp;
  ThxSamplerStateValue MagFilter = tsampv_Linear;
  ThxSamplerStateValue MinFilter = tsampv_Linear;
};

// Reads one texture through a sampler state. Texel k of an N-texel axis
// has its centre at (k + 0.5) / N. Point filtering takes the texel the
// coordinate falls in, linear filtering blends the four nearest texel
// centres. Clamp repeats the edge texels, wrap repeats the texture and
// border gives transparent black outside [0, 1). A triangle that covers
// more texels than pixels reads through the minification filter, any other
// through the magnification filter; anisotropic counts as linear. A
// sampler without a surface reads transparent black.
class ThxSoftSampler {
 public:
  ThxSoftSampler() = default;
  ThxSoftSampler(const ThxSoftSurface* Surface, const ThxSoftSamplerState& State);
  void SetMinifying(bool Value);
  bool Bound() const { return FSurface != nullptr; }
  ThxSoftColor Sample(float U, float V) const;
  ThxSoftColor Texel(int32_t X, int32_t Y) const;  // address mode applied
  uint32_t Width() const { return FWidth; }
  uint32_t Height() const { return FHeight; }

 private:
  const ThxSoftSurface* FSurface = nullptr;
  ThxSoftSamplerState FState;
  bool FLinear = true;
  bool FBorder = false;
  uint32_t FWidth = 0, FHeight = 0;
};

// What a fragment program gets for one pixel.
struct ThxSoftFragment {
  float U0 = 0, V0 = 0, U1 = 0, V1 = 0;
  ThxSoftColor Diffuse;
  int32_t X = 0, Y = 0;  // the pixel
};

// The textures a fragment program may read: stage 0 and stage 1.
struct ThxSoftSamplers {
  ThxSoftSampler Stage[2];
};

// A fragment program: the colour of one pixel before blending.
using ThxSoftProgram =
    std::function<ThxSoftColor(const ThxSoftFragment& Fragment, const ThxSoftSamplers& Samplers)>;

// The default program, the plain texture stage: the stage-0 texture as it
// is, or the vertex colour when no texture is bound.
ThxSoftColor SoftDefaultProgram(const ThxSoftFragment& Fragment, const ThxSoftSamplers& Samplers);

// Blending of the output merger.
struct ThxSoftBlendState {
  bool AlphaBlend = true;
  bool SeparateAlpha = false;
  ThxRenderStateValues BlendOp = rsvBlendOpAdd;
  ThxRenderStateValues SrcBlend = rsvBlendOne;
  ThxRenderStateValues DstBlend = rsvBlendInvSrcAlpha;
  ThxRenderStateValues SrcBlendAlpha = rsvBlendOne;
  ThxRenderStateValues DstBlendAlpha = rsvBlendZero;
};

// One source colour blended onto one destination colour: Src * SrcBlend +
// Dst * DstBlend per channel (alpha by the alpha factors when the separate
// alpha blend is on), clamped to [0, 1]. Without blending, or with the
// blend operation "none", the source replaces the destination.
ThxSoftColor SoftBlend(const ThxSoftBlendState& State, const ThxSoftColor& Src, const ThxSoftColor& Dst);

struct ThxSoftRasterState {
  ThxSoftBlendState Blend;
  bool Scissor = false;
  TRect ScissorRect;  // in target pixels, right and bottom outside
  TMatrix3D WorldViewProj;
};

class ThxSoftRaster {
 public:
  // Target must be a BGRA (or BGRX) surface; others are not drawn into.
  ThxSoftRaster(ThxSoftSurface& Target, const ThxSoftRasterState& State, const ThxSoftSamplers& Samplers,
                ThxSoftProgram Program);

  // One triangle of three vertices.
  void Triangle(const ThxVertex& A, const ThxVertex& B, const ThxVertex& C);
  // Every complete group of four vertices as a quad (top-left, top-right,
  // bottom-left, bottom-right): two triangles; a trailing part is dropped.
  void Quads(const ThxVertex* Vertices, int Count);
  // Count / 2 lines, one pixel wide.
  void Lines(const ThxVertex* Vertices, int Count);
  // Count points, one pixel each.
  void Points(const ThxVertex* Vertices, int Count);
  // A line of Width target pixels between two points given in target
  // pixels, drawn as a quad with the ends cut square; a width below one
  // pixel counts as one.
  void ThickLine(float X1, float Y1, float X2, float Y2, const ThxSoftColor& Color, float Width);

 private:
  struct Projected {
    float X, Y;     // target pixels
    float InvW;     // 1 / w
    float Attr[8];  // U0, V0, U1, V1, R, G, B, A, each divided by w
  };
  bool Project(const ThxVertex& V, Projected& P) const;
  void Raster(const Projected& A, const Projected& B, const Projected& C);
  void Shade(int32_t X, int32_t Y, const ThxSoftFragment& Fragment);
  // Draws a triangle given in target pixels (the matrix not applied).
  void ScreenTriangle(const ThxVertex& A, const ThxVertex& B, const ThxVertex& C);

  ThxSoftSurface& FTarget;
  ThxSoftRasterState FState;
  ThxSoftSamplers FSamplers;
  ThxSoftProgram FProgram;
  TRect FClip;  // the target, cut by the scissor
  bool FDrawable;
};

// Runs Body(Begin, End) over the rows First .. Last - 1, split among worker
// threads when Work (pixels) is large enough; otherwise on this thread.
void SoftParallelRows(int32_t First, int32_t Last, int64_t Work,
                      const std::function<void(int32_t, int32_t)>& Body);

}  // namespace zv
