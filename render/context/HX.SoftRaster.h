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
// A triangle crossing the near plane is clipped there in homogeneous
// coordinates (w = 1e-6, just in front of the eye; the projection's near
// plane is at the eye itself), and the part in front is drawn; a triangle
// wholly behind it is not. Lines and points with a vertex behind it are
// not drawn.
//
// Colours are premultiplied. Rows of one triangle are shaded in parallel
// on the device's worker threads when the triangle is large.
//
// The common quad (an axis-aligned rectangle on the target, its texture
// mapped without rotation, one diffuse colour, a program that tells its
// source form, and the blend of copy, additive or premultiplied "over")
// takes a rectangle path that walks whole rows in integer arithmetic. It
// covers the same pixels as the two triangles would and gives the exactly
// rounded result of the same formulas; where the triangles' float
// interpolation lands a sample a hair off a texel centre, their byte may
// round the other way (by one). A texture drawn scaled is sampled
// bilinearly to a byte first, which also stays within one. Point-sampled
// scaling, other blends and other programs take the triangles.
#pragma once

#include <cstdint>
#include <functional>

#include "HX.Context.h"
#include "HX.ContextVertex.h"
#include "HX.Geometry.h"
#include "HX.SoftWorkers.h"

namespace zv {

struct ThxSoftSurface;
class ThxSoftWorkers;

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
  const ThxSoftSurface* Surface() const { return FSurface; }
  const ThxSoftSamplerState& State() const { return FState; }
  // The filter the next samples use (after SetMinifying).
  bool Linear() const { return FLinear; }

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

// What a program computes, for the programs that can tell it: the colour
// channels are the texel's (or one) times ColorFactor, the alpha is the
// texel's (or one) times AlphaFactor. A factor is one, the diffuse colour,
// its alpha, the constant or the constant's alpha (for the alpha channel
// the "alpha" factors are the same as the plain ones).
struct ThxSoftSourceForm {
  enum TFactor : uint8_t { sfOne, sfDiffuse, sfDiffuseAlpha, sfConstant, sfConstantAlpha };
  bool TexelColor = false, TexelAlpha = false;
  TFactor ColorFactor = sfOne, AlphaFactor = sfOne;
  uint32_t Constant = 0;  // premultiplied BGRA bytes (a TAlphaColor)
  // The texture the texel comes from; null: the stage-0 sampler.
  const ThxSoftSampler* Texture = nullptr;
  // The default program: without a stage-0 texture it gives the diffuse
  // colour (any other program reads transparent black then).
  bool DiffuseWithoutTexture = false;
};

// The form of the default program (a null program is the default one);
// false for any other program.
bool SoftDefaultProgramForm(const ThxSoftProgram& Program, ThxSoftSourceForm& Form);

// Count pixels of a row set to Color (a byte fill where it can be).
void SoftFillRow(uint32_t* Row, int32_t Count, uint32_t Color);

// The index a texel coordinate reads through an address mode on an axis of
// N texels; Outside is set for a border read outside the texture.
int32_t SoftAddress(int32_t I, int32_t N, ThxSamplerStateValue Mode, bool& Outside);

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
  // Rows run on Workers (null: this thread); Form, when given, is what
  // Program computes and lets quads take the rectangle path.
  ThxSoftRaster(ThxSoftSurface& Target, const ThxSoftRasterState& State, const ThxSoftSamplers& Samplers,
                ThxSoftProgram Program, ThxSoftWorkers* Workers = nullptr,
                const ThxSoftSourceForm* Form = nullptr);
  // Quads take only the triangles (to compare the two paths).
  void SetRectanglePath(bool Value) { FRectPath = Value && FHasForm; }
  // How many quads the rectangle path drew.
  int RectangleQuads() const { return FRectQuads; }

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
  // A vertex in clip space, its attributes not yet divided by w.
  struct ClipVertex {
    float X = 0, Y = 0, W = 0;
    float Attr[8] = {};
  };
  static constexpr float kNearW = 1e-6f;
  ClipVertex ToClip(const ThxVertex& V) const;
  Projected Divide(const ClipVertex& C) const;
  bool Project(const ThxVertex& V, Projected& P) const;
  void Raster(const Projected& A, const Projected& B, const Projected& C);
  void Shade(int32_t X, int32_t Y, const ThxSoftFragment& Fragment);
  // Draws a triangle given in target pixels (the matrix not applied).
  void ScreenTriangle(const ThxVertex& A, const ThxVertex& B, const ThxVertex& C);
  // The quad through the rectangle path; false (nothing drawn) when it is
  // not a quad that path takes.
  bool RectQuad(const ThxVertex* V);
  template <class F>
  void Rows(int32_t First, int32_t Last, int64_t Work, F&& Body);

  ThxSoftSurface& FTarget;
  ThxSoftRasterState FState;
  ThxSoftSamplers FSamplers;
  ThxSoftProgram FProgram;
  TRect FClip;  // the target, cut by the scissor
  bool FDrawable;
  ThxSoftWorkers* FWorkers;
  ThxSoftSourceForm FForm;
  bool FHasForm = false;
  bool FRectPath = false;
  int FRectQuads = 0;
};

template <class F>
void ThxSoftRaster::Rows(int32_t First, int32_t Last, int64_t Work, F&& Body) {
  if (FWorkers)
    FWorkers->Rows(First, Last, Work, Body);
  else
    Body(First, Last);
}

}  // namespace zv
