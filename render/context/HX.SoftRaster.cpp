// The rasteriser of the software render device (see the header for the
// pixel-centre and fill rules).
#include "HX.SoftRaster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "HX.ContextSoft.h"

namespace zv {

namespace {

constexpr float kInv255 = 1.0f / 255.0f;

inline float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// floor for coordinates well inside the int32 range, without a library call.
inline int32_t FloorToInt(float v) {
  // The cast drops the fraction towards zero, which is already the floor for positive values. A
  // negative value with a fraction lands one too high: -0.25 becomes 0, 0 is greater than -0.25,
  // so the result is -1.
  const int32_t i = int32_t(v);
  return float(i) > v ? i - 1 : i;
}

inline uint8_t ToByte(float v) { return uint8_t(Clamp01(v) * 255.0f + 0.5f); }

// Blue sits in the lowest byte and alpha in the highest, so 0x80FF0000 is full red with alpha
// 128/255. ToBGRA is the inverse and returns the same bytes for an unmodified colour.
inline ThxSoftColor FromBGRA(uint32_t p) {
  return {float((p >> 16) & 0xFF) * kInv255, float((p >> 8) & 0xFF) * kInv255, float(p & 0xFF) * kInv255,
          float(p >> 24) * kInv255};
}

inline uint32_t ToBGRA(const ThxSoftColor& c) {
  return uint32_t(ToByte(c.B)) | uint32_t(ToByte(c.G)) << 8 | uint32_t(ToByte(c.R)) << 16 |
         uint32_t(ToByte(c.A)) << 24;
}

// Texel, Sample and Shade address pixels as x * 4 and copy four bytes, so both sampler sources and
// render targets must pass this check first.
inline bool Writable(const ThxSoftSurface& s) {
  return s.PF == TPixelFormat::BGRA || s.PF == TPixelFormat::BGRX;
}

// The factor of one blend input.
inline float Factor(ThxRenderStateValues f, float src, float srcA, float dst, float dstA) {
  // src and dst are the values of the channel being blended. For the alpha channel they equal srcA
  // and dstA, so there the colour factors act as the alpha ones.
  switch (f) {
    case rsvBlendZero:
      return 0;
    case rsvBlendOne:
      return 1;
    case rsvBlendSrcColor:
      return src;
    case rsvBlendInvSrcColor:
      return 1 - src;
    case rsvBlendSrcAlpha:
      return srcA;
    case rsvBlendInvSrcAlpha:
      return 1 - srcA;
    case rsvBlendDstColor:
      return dst;
    case rsvBlendInvDstColor:
      return 1 - dst;
    case rsvBlendDstAlpha:
      return dstA;
    case rsvBlendInvDstAlpha:
      return 1 - dstA;
    default:
      return 1;
  }
}

// Twice the signed area of the triangle a, b, p. With Y down it is positive when p lies to the
// right of a -> b: a (0,0), b (4,0), p (0,4) gives 4 * 4 - 0 = 16.
inline float Edge(float ax, float ay, float bx, float by, float px, float py) {
  return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

// The edge function of P -> Q, computed from the endpoints in one fixed
// order, so that two triangles sharing an edge get values of exactly
// opposite sign: a pixel on or beside the shared edge is inside exactly one
// of them (computed from each side, rounding could leave it in neither).
struct TEdge {
  float ax, ay, bx, by, sign;
  TEdge(float px, float py, float qx, float qy) {
    // Endpoints are ordered by x, then by y, and the sign restores the direction asked for. For
    // the edge (4,0) -> (0,0) and the point (2,3), the ordered value is 12 and the result -12,
    // while (0,0) -> (4,0) gives exactly +12.
    const bool swap = px > qx || (px == qx && py > qy);
    ax = swap ? qx : px, ay = swap ? qy : py, bx = swap ? px : qx, by = swap ? py : qy;
    sign = swap ? -1.0f : 1.0f;
  }
  float At(float px, float py) const { return sign * Edge(ax, ay, bx, by, px, py); }
};

// Top and left edges of a triangle of positive area in Y-down space own
// the pixels that lie exactly on them.
inline bool TopLeft(float ax, float ay, float bx, float by) {
  // For the triangle (0,0), (4,0), (0,4), the first edge has dy = 0 and dx > 0, a top edge; the
  // last runs upwards with dy = -4, a left edge. The slanted one has dy = 4 and owns no pixels.
  const float dx = bx - ax, dy = by - ay;
  return (dy == 0 && dx > 0) || dy < 0;
}

}  // namespace

// Vertex colours keep red in the lowest byte, the reverse of the surface order that FromBGRA
// reads, so the two decoders are not interchangeable.
ThxSoftColor SoftVertexColor(uint32_t Color) {
  return {float(Color & 0xFF) * kInv255, float((Color >> 8) & 0xFF) * kInv255,
          float((Color >> 16) & 0xFF) * kInv255, float(Color >> 24) * kInv255};
}

ThxSoftColor SoftAlphaColor(TAlphaColor Color) { return FromBGRA(Color); }

// N must be above zero, which the sampler constructor ensures by dropping empty surfaces. Outside
// is set to true but not cleared here, so the caller initialises it and can share one flag between
// both axes.
int32_t SoftAddress(int32_t I, int32_t N, ThxSamplerStateValue Mode, bool& Outside) {
  if (I >= 0 && I < N) return I;
  switch (Mode) {
    case tsampv_Wrap:
      // The remainder of a negative index is negative or zero, hence the added N: for I = -1 and N
      // = 4, -1 + 4 = 3, the last texel.
      return ((I % N) + N) % N;
    case tsampv_Border:
      Outside = true;
      return 0;
    default:
      // Any mode other than wrap and border repeats the nearest edge texel.
      return I < 0 ? 0 : N - 1;
  }
}

// ---- Sampler -----------------------------------------------------------------

ThxSoftSampler::ThxSoftSampler(const ThxSoftSurface* Surface, const ThxSoftSamplerState& State)
    : FSurface(Surface && Writable(*Surface) && Surface->Width > 0 && Surface->Height > 0 ? Surface
                                                                                          : nullptr),
      FState(State),
      FWidth(FSurface ? FSurface->Width : 0),
      FHeight(FSurface ? FSurface->Height : 0) {
  // Starts with the magnification filter; Raster chooses again for each triangle. A null, empty or
  // unsupported surface has left FSurface null, and sampling then returns a default colour.
  SetMinifying(false);
}

void ThxSoftSampler::SetMinifying(bool Value) {
  const ThxSamplerStateValue f = Value ? FState.MinFilter : FState.MagFilter;
  // There are only two kinds of filtering: anything but point is treated as linear.
  FLinear = f != tsampv_Point;
}

ThxSoftColor ThxSoftSampler::Texel(int32_t X, int32_t Y) const {
  if (!FSurface) return {};
  bool outside = false;
  const int32_t x = SoftAddress(X, int32_t(FWidth), FState.AddressU, outside);
  const int32_t y = SoftAddress(Y, int32_t(FHeight), FState.AddressV, outside);
  // One axis outside in border mode is enough to give the default colour; the index 0 returned for
  // it is not used.
  if (outside) return {};
  uint32_t p;
  std::memcpy(&p, FSurface->Pixels.data() + ptrdiff_t(y) * FSurface->Pitch + ptrdiff_t(x) * 4, 4);
  // The fourth byte of BGRX is not alpha, so it is forced to 255 and the texel reads as opaque.
  if (FSurface->PF == TPixelFormat::BGRX) p |= 0xFF000000u;
  return FromBGRA(p);
}

ThxSoftColor ThxSoftSampler::Sample(float U, float V) const {
  if (!FSurface) return {};
  const float fx = U * float(FWidth), fy = V * float(FHeight);
  constexpr float kRange = 1 << 24;  // beyond it a coordinate has no fraction left
  // Written as a negated test so that NaN coordinates, which fail every comparison, are refused
  // too. It also keeps FloorToInt within the int32 range.
  if (!(std::fabs(fx) < kRange && std::fabs(fy) < kRange)) return {};
  if (!FLinear) return Texel(FloorToInt(fx), FloorToInt(fy));
  // Texel centres lie at half positions, so the shift makes whole numbers fall on centres. With U
  // = 0.5 and a width of 4, fx is 2 and x is 1.5: texels 1 and 2 are mixed half and half.
  const float x = fx - 0.5f, y = fy - 0.5f;
  const int32_t ix = FloorToInt(x), iy = FloorToInt(y);
  const float tx = x - float(ix), ty = y - float(iy);
  ThxSoftColor a, b, c, d;
  // This path skips both the address modes and the forced BGRX alpha, so it is limited to BGRA
  // with the whole 2x2 block inside the surface.
  if (ix >= 0 && iy >= 0 && ix + 1 < int32_t(FWidth) && iy + 1 < int32_t(FHeight) &&
      FSurface->PF == TPixelFormat::BGRA) {
    // All four inside: read them straight from the two rows.
    const uint8_t* row0 = FSurface->Pixels.data() + ptrdiff_t(iy) * FSurface->Pitch + ptrdiff_t(ix) * 4;
    const uint8_t* row1 = row0 + FSurface->Pitch;
    uint32_t p[4];
    // Eight bytes are two neighbouring texels of one row.
    std::memcpy(&p[0], row0, 8);
    std::memcpy(&p[2], row1, 8);
    a = FromBGRA(p[0]), b = FromBGRA(p[1]), c = FromBGRA(p[2]), d = FromBGRA(p[3]);
  } else {
    // At the borders each texel goes through the address mode by itself, so wrapping mixes the
    // last column with the first.
    a = Texel(ix, iy), b = Texel(ix + 1, iy), c = Texel(ix, iy + 1), d = Texel(ix + 1, iy + 1);
  }
  // Mixes along each row by tx, then between the two rows by ty.
  auto mix = [&](float pa, float pb, float pc, float pd) {
    return (pa * (1 - tx) + pb * tx) * (1 - ty) + (pc * (1 - tx) + pd * tx) * ty;
  };
  return {mix(a.R, b.R, c.R, d.R), mix(a.G, b.G, c.G, d.G), mix(a.B, b.B, c.B, d.B), mix(a.A, b.A, c.A, d.A)};
}

// ---- Program and blending ------------------------------------------------------------

ThxSoftColor SoftDefaultProgram(const ThxSoftFragment& Fragment, const ThxSoftSamplers& Samplers) {
  // A bound texture replaces the diffuse colour; the two are not multiplied.
  if (!Samplers.Stage[0].Bound()) return Fragment.Diffuse;
  return Samplers.Stage[0].Sample(Fragment.U0, Fragment.V0);
}

bool SoftDefaultProgramForm(const ThxSoftProgram& Program, ThxSoftSourceForm& Form) {
  using TPlain = ThxSoftColor (*)(const ThxSoftFragment&, const ThxSoftSamplers&);
  // An empty program counts as the default one, because the rasteriser's constructor substitutes
  // SoftDefaultProgram for it.
  if (Program) {
    // target returns null when the program holds something other than a plain function pointer,
    // such as a lambda. In that case, or for another function, Form is left untouched.
    const TPlain* plain = Program.target<TPlain>();
    if (!plain || *plain != &SoftDefaultProgram) return false;
  }
  // The texel as it is; the diffuse colour when no texture is bound (the
  // rasteriser decides which by the stage-0 sampler).
  Form = ThxSoftSourceForm{};
  Form.TexelColor = Form.TexelAlpha = true;
  Form.DiffuseWithoutTexture = true;
  return true;
}

ThxSoftColor SoftBlend(const ThxSoftBlendState& State, const ThxSoftColor& Src, const ThxSoftColor& Dst) {
  if (!State.AlphaBlend || State.BlendOp == rsvBlendOpNone)
    return {Clamp01(Src.R), Clamp01(Src.G), Clamp01(Src.B), Clamp01(Src.A)};
  // Gives the same result as the general path for these factors, without the per-channel switches.
  // A source with R = 0.5 and A = 0.5 over a destination R of 1 gives 0.5 + 1 * 0.5 = 1.
  if (State.SrcBlend == rsvBlendOne && State.DstBlend == rsvBlendInvSrcAlpha && !State.SeparateAlpha) {
    const float k = 1 - Src.A;  // premultiplied "over", the usual case
    return {Clamp01(Src.R + Dst.R * k), Clamp01(Src.G + Dst.G * k), Clamp01(Src.B + Dst.B * k),
            Clamp01(Src.A + Dst.A * k)};
  }
  auto channel = [&](float s, float d, ThxRenderStateValues sf, ThxRenderStateValues df) {
    return Clamp01(s * Factor(sf, s, Src.A, d, Dst.A) + d * Factor(df, s, Src.A, d, Dst.A));
  };
  // Without separate alpha, the alpha channel takes the colour factors.
  const ThxRenderStateValues sa = State.SeparateAlpha ? State.SrcBlendAlpha : State.SrcBlend;
  const ThxRenderStateValues da = State.SeparateAlpha ? State.DstBlendAlpha : State.DstBlend;
  return {channel(Src.R, Dst.R, State.SrcBlend, State.DstBlend),
          channel(Src.G, Dst.G, State.SrcBlend, State.DstBlend),
          channel(Src.B, Dst.B, State.SrcBlend, State.DstBlend), channel(Src.A, Dst.A, sa, da)};
}

// ---- Rasteriser ---------------------------------------------------------------------

ThxSoftRaster::ThxSoftRaster(ThxSoftSurface& Target, const ThxSoftRasterState& State,
                             const ThxSoftSamplers& Samplers, ThxSoftProgram Program, ThxSoftWorkers* Workers,
                             const ThxSoftSourceForm* Form)
    : FTarget(Target),
      FState(State),
      FSamplers(Samplers),
      FProgram(Program ? std::move(Program) : ThxSoftProgram(SoftDefaultProgram)),
      FClip(0, 0, int32_t(Target.Width), int32_t(Target.Height)),
      FDrawable(Writable(Target)),
      FWorkers(Workers) {
  // Supplying a form is what lets Quads try RectQuad; without one every quad is drawn as two
  // triangles.
  if (Form) {
    FForm = *Form;
    FHasForm = FRectPath = true;
  }
  // The scissor is intersected with the target's bounds, so it can only shrink the clip rectangle
  // and pixel writes stay within the surface.
  if (State.Scissor) {
    FClip.Left = std::max(FClip.Left, State.ScissorRect.Left);
    FClip.Top = std::max(FClip.Top, State.ScissorRect.Top);
    FClip.Right = std::min(FClip.Right, State.ScissorRect.Right);
    FClip.Bottom = std::min(FClip.Bottom, State.ScissorRect.Bottom);
  }
  if (FClip.Right <= FClip.Left || FClip.Bottom <= FClip.Top) FDrawable = false;
}

ThxSoftRaster::ClipVertex ThxSoftRaster::ToClip(const ThxVertex& V) const {
  // The position is a row vector multiplied from the left, with the translation in row 3.
  // Clip-space Z is not computed, since nothing here uses it.
  const auto& m = FState.WorldViewProj.m;
  ClipVertex c;
  c.X = V.X * m[0][0] + V.Y * m[1][0] + V.Z * m[2][0] + m[3][0];
  c.Y = V.X * m[0][1] + V.Y * m[1][1] + V.Z * m[2][1] + m[3][1];
  c.W = V.X * m[0][3] + V.Y * m[1][3] + V.Z * m[2][3] + m[3][3];
  const ThxSoftColor color = SoftVertexColor(V.Color);
  // This order is shared with ScreenTriangle, which packs the same way, and Raster, which reads
  // texture coordinates from 0 and 1 and unpacks all eight by index.
  const float attr[8] = {V.U0, V.V0, V.U1, V.V1, color.R, color.G, color.B, color.A};
  std::copy(attr, attr + 8, c.Attr);
  return c;
}

// The caller must have made sure that W is in front of the near plane. Attributes are divided by W
// because the quotients, unlike the attributes, vary linearly on the screen.
ThxSoftRaster::Projected ThxSoftRaster::Divide(const ClipVertex& C) const {
  Projected P;
  P.InvW = 1.0f / C.W;
  P.X = (C.X * P.InvW + 1.0f) * 0.5f * float(FTarget.Width);
  // Y is flipped from up to down: with a height of 100, C.Y / C.W = 0.5 becomes 25.
  P.Y = (1.0f - C.Y * P.InvW) * 0.5f * float(FTarget.Height);
  for (int i = 0; i < 8; ++i) P.Attr[i] = C.Attr[i] * P.InvW;
  return P;
}

bool ThxSoftRaster::Project(const ThxVertex& V, Projected& P) const {
  const ClipVertex c = ToClip(V);
  // The negated comparison also refuses a NaN W. P is left unset on failure, so callers skip the
  // vertex.
  if (!(c.W > kNearW)) return false;
  P = Divide(c);
  return true;
}

// Takes no lock itself: Quads already holds FTarget.Lock across the call.
void ThxSoftRaster::Triangle(const ThxVertex& A, const ThxVertex& B, const ThxVertex& C) {
  if (!FDrawable) return;
  const ClipVertex v[3] = {ToClip(A), ToClip(B), ToClip(C)};
  const bool in[3] = {v[0].W > kNearW, v[1].W > kNearW, v[2].W > kNearW};
  if (in[0] && in[1] && in[2]) {
    Raster(Divide(v[0]), Divide(v[1]), Divide(v[2]));
    return;
  }
  // Clipped against the near plane (w = kNearW) in clip space, where
  // positions and attributes are still linear: the part in front of the
  // eye is one or two triangles, drawn with their attributes interpolated
  // at the cut. A vertex whose w is not a number counts as behind.
  ClipVertex kept[4];
  int count = 0;
  for (int i = 0; i < 3; ++i) {
    const ClipVertex& from = v[i];
    const ClipVertex& to = v[(i + 1) % 3];
    const bool to_in = in[(i + 1) % 3];
    // Walking the edges in order keeps the winding. One plane cuts a triangle into at most four
    // corners, which is the size of kept.
    if (in[i]) kept[count++] = from;
    if (in[i] == to_in || std::isnan(from.W) || std::isnan(to.W)) continue;
    // Exactly one end is beyond the plane here, so the W values differ and the divisor is not
    // zero.
    const float t = (kNearW - from.W) / (to.W - from.W);
    ClipVertex& cut = kept[count++];
    cut.X = from.X + (to.X - from.X) * t;
    cut.Y = from.Y + (to.Y - from.Y) * t;
    // Assigned rather than interpolated, so rounding cannot move the cut off the plane before the
    // division.
    cut.W = kNearW;
    for (int k = 0; k < 8; ++k) cut.Attr[k] = from.Attr[k] + (to.Attr[k] - from.Attr[k]) * t;
  }
  if (count < 3) return;
  const Projected first = Divide(kept[0]);
  // Draws a fan from the first corner: four corners give the triangles 0, 1, 2 and 0, 2, 3.
  for (int i = 1; i + 1 < count; ++i) Raster(first, Divide(kept[i]), Divide(kept[i + 1]));
}

// Positions are already in pixels, so no matrix applies, and InvW = 1 turns the perspective
// correction in Raster into plain linear interpolation. The caller holds the target's lock.
void ThxSoftRaster::ScreenTriangle(const ThxVertex& A, const ThxVertex& B, const ThxVertex& C) {
  if (!FDrawable) return;
  auto screen = [](const ThxVertex& v) {
    Projected p;
    p.X = v.X;
    p.Y = v.Y;
    p.InvW = 1;
    const ThxSoftColor c = SoftVertexColor(v.Color);
    const float attr[8] = {v.U0, v.V0, v.U1, v.V1, c.R, c.G, c.B, c.A};
    std::copy(attr, attr + 8, p.Attr);
    return p;
  };
  Raster(screen(A), screen(B), screen(C));
}

void ThxSoftRaster::Quads(const ThxVertex* Vertices, int Count) {
  std::lock_guard<std::mutex> guard(FTarget.Lock);
  // Vertices come in fours in zigzag order, and the two triangles share the edge between 1 and 2.
  // An incomplete group at the end is ignored.
  for (int i = 0; i + 3 < Count; i += 4) {
    if (FRectPath && FDrawable && RectQuad(Vertices + i)) {
      ++FRectQuads;
      continue;
    }
    FTarget.SettleLocked(FWorkers);
    Triangle(Vertices[i], Vertices[i + 1], Vertices[i + 2]);
    Triangle(Vertices[i + 2], Vertices[i + 1], Vertices[i + 3]);
  }
}

void ThxSoftRaster::Raster(const Projected& A, const Projected& B0, const Projected& C0) {
  float area = Edge(A.X, A.Y, B0.X, B0.Y, C0.X, C0.Y);
  if (area == 0 || !std::isfinite(area)) return;
  // Both windings are drawn: a negative area swaps the last two corners, so that the edge
  // functions are positive inside, as TopLeft requires.
  const Projected& B = area > 0 ? B0 : C0;
  const Projected& C = area > 0 ? C0 : B0;
  area = std::fabs(area);

  // Texels per pixel decides between the two sampler filters.
  for (auto& stage : FSamplers.Stage) {
    if (!stage.Bound()) continue;
    // Dividing by InvW recovers the original texture coordinates. The first set is used for every
    // stage.
    const float du1 = B.Attr[0] / B.InvW - A.Attr[0] / A.InvW, dv1 = B.Attr[1] / B.InvW - A.Attr[1] / A.InvW;
    const float du2 = C.Attr[0] / C.InvW - A.Attr[0] / A.InvW, dv2 = C.Attr[1] / C.InvW - A.Attr[1] / A.InvW;
    const float texels = std::fabs(du1 * dv2 - dv1 * du2) * float(stage.Width()) * float(stage.Height());
    // Both areas are doubled, so they compare directly: a whole 256x256 texture over a 100x100
    // quad gives 65536 texels against 10000 pixels per triangle, which is minifying. The small
    // margin keeps a one-to-one mapping on the magnification filter despite rounding.
    stage.SetMinifying(texels > area * 1.0001f);
  }

  const float minY = std::min({A.Y, B.Y, C.Y}), maxY = std::max({A.Y, B.Y, C.Y});
  const float minX = std::min({A.X, B.X, C.X}), maxX = std::max({A.X, B.X, C.X});
  // Pixel centres are at whole coordinates, so a triangle from Y = 2.3 to 5.0 covers rows 3 to 5
  // at most.
  const int32_t y0 = std::max<int32_t>(FClip.Top, int32_t(std::ceil(std::max(minY, -1.0f))));
  const int32_t y1 =
      std::min<int32_t>(FClip.Bottom - 1, int32_t(std::floor(std::min(maxY, float(FClip.Bottom)))));
  const int32_t x0 = std::max<int32_t>(FClip.Left, int32_t(std::ceil(std::max(minX, -1.0f))));
  const int32_t x1 =
      std::min<int32_t>(FClip.Right - 1, int32_t(std::floor(std::min(maxX, float(FClip.Right)))));
  if (y1 < y0 || x1 < x0) return;
  // Marks the clipped bounding box, not the exact coverage; the right and bottom are exclusive,
  // hence the + 1.
  FTarget.MarkWritten(TRect(x0, y0, x1 + 1, y1 + 1));

  const TEdge edgeA(B.X, B.Y, C.X, C.Y), edgeB(C.X, C.Y, A.X, A.Y), edgeC(A.X, A.Y, B.X, B.Y);
  const bool tlA = TopLeft(B.X, B.Y, C.X, C.Y), tlB = TopLeft(C.X, C.Y, A.X, A.Y),
             tlC = TopLeft(A.X, A.Y, B.X, B.Y);
  const float invArea = 1.0f / area;
  const int64_t work = int64_t(y1 - y0 + 1) * int64_t(x1 - x0 + 1);

  // Each row writes only its own pixels, and the fragment is local to the call, so separate row
  // ranges do not touch each other's data.
  Rows(y0, y1 + 1, work, [&](int32_t rowBegin, int32_t rowEnd) {
    ThxSoftFragment f;
    for (int32_t y = rowBegin; y < rowEnd; ++y) {
      const float py = float(y);
      // The span of the row: where every edge function is not negative.
      float left = float(x0), right = float(x1);
      auto cut = [&](const Projected& P, const Projected& Q) {
        // E(x) = (Q.X - P.X) * (py - P.Y) - (Q.Y - P.Y) * (x - P.X)
        const float slope = -(Q.Y - P.Y);
        // The value of the edge function at x = 0; adding slope * x gives it anywhere on the row.
        const float at0 = (Q.X - P.X) * (py - P.Y) + (Q.Y - P.Y) * P.X;
        // The crossing is widened by one pixel so that rounding cannot lose a covered one; the
        // exact tests below decide. With slope 2 and at0 = -10 the crossing is 5 and the span
        // starts at 4. A horizontal edge either leaves the span alone or empties it.
        if (slope > 0)
          left = std::max(left, std::floor(-at0 / slope) - 1);
        else if (slope < 0)
          right = std::min(right, std::ceil(-at0 / slope) + 1);
        else if (at0 < 0)
          right = left - 1;
      };
      cut(B, C);
      cut(C, A);
      cut(A, B);
      for (int32_t x = int32_t(left); x <= int32_t(right); ++x) {
        const float px = float(x);
        // Inside by the shared-edge functions; weighted by the plain ones.
        const float ea = edgeA.At(px, py), eb = edgeB.At(px, py), ec = edgeC.At(px, py);
        if (ea < 0 || eb < 0 || ec < 0) continue;
        // A pixel exactly on an edge is drawn only by the triangle owning that edge, so
        // translucent neighbours do not blend twice along their seam.
        if ((ea == 0 && !tlA) || (eb == 0 && !tlB) || (ec == 0 && !tlC)) continue;
        // Each weight comes from the edge opposite its corner, and the three add up to area. For
        // (0,0), (4,0), (0,4) and the pixel (1,1) they are 8, 4 and 4 of 16, so 0.5, 0.25 and
        // 0.25.
        const float wa = Edge(B.X, B.Y, C.X, C.Y, px, py);
        const float wb = Edge(C.X, C.Y, A.X, A.Y, px, py);
        const float wc = Edge(A.X, A.Y, B.X, B.Y, px, py);
        const float ba = wa * invArea, bb = wb * invArea, bc = wc * invArea;
        // Since 1/w is linear on the screen, it is interpolated first; its inverse then turns the
        // interpolated attr/w back into attributes.
        const float invW = ba * A.InvW + bb * B.InvW + bc * C.InvW;
        const float w = 1.0f / invW;
        float attr[8];
        for (int i = 0; i < 8; ++i) attr[i] = (ba * A.Attr[i] + bb * B.Attr[i] + bc * C.Attr[i]) * w;
        f.U0 = attr[0];
        f.V0 = attr[1];
        f.U1 = attr[2];
        f.V1 = attr[3];
        f.Diffuse = {attr[4], attr[5], attr[6], attr[7]};
        Shade(x, y, f);
      }
    }
  });
}

// Does no bounds check: callers must pass a position inside FClip and hold the target's lock.
void ThxSoftRaster::Shade(int32_t X, int32_t Y, const ThxSoftFragment& Fragment) {
  ThxSoftFragment f = Fragment;
  f.X = X;
  f.Y = Y;
  const ThxSoftColor src = FProgram(f, FSamplers);
  uint8_t* at = FTarget.Pixels.data() + ptrdiff_t(Y) * FTarget.Pitch + ptrdiff_t(X) * 4;
  uint32_t dst;
  std::memcpy(&dst, at, 4);
  uint32_t out = ToBGRA(SoftBlend(FState.Blend, src, FromBGRA(dst)));
  // A BGRX target stores 255 in its fourth byte whatever alpha the blend produced.
  if (FTarget.PF == TPixelFormat::BGRX) out |= 0xFF000000u;
  std::memcpy(at, &out, 4);
}

void ThxSoftRaster::Lines(const ThxVertex* Vertices, int Count) {
  std::lock_guard<std::mutex> guard(FTarget.Lock);
  FTarget.SettleLocked(FWorkers);
  for (int i = 0; i + 1 < Count; i += 2) {
    Projected a, b;
    // A line with either end at or behind the near plane is dropped whole rather than clipped.
    if (!FDrawable || !Project(Vertices[i], a) || !Project(Vertices[i + 1], b)) continue;
    // A one-pixel quad along the line, each end keeping its vertex.
    ThxVertex va = Vertices[i], vb = Vertices[i + 1];
    const float dx = b.X - a.X, dy = b.Y - a.Y, len = std::sqrt(dx * dx + dy * dy);
    if (len == 0) continue;
    // The unit normal times half a pixel: a line from (0,0) to (10,0) gets (0, 0.5) and covers Y
    // from -0.5 to 0.5.
    const float nx = -dy / len * 0.5f, ny = dx / len * 0.5f;
    ThxVertex q[4] = {va, va, vb, vb};
    q[0].X = a.X + nx, q[0].Y = a.Y + ny;
    q[1].X = a.X - nx, q[1].Y = a.Y - ny;
    q[2].X = b.X + nx, q[2].Y = b.Y + ny;
    q[3].X = b.X - nx, q[3].Y = b.Y - ny;
    ScreenTriangle(q[0], q[1], q[2]);
    ScreenTriangle(q[2], q[1], q[3]);
  }
}

void ThxSoftRaster::Points(const ThxVertex* Vertices, int Count) {
  std::lock_guard<std::mutex> guard(FTarget.Lock);
  FTarget.SettleLocked(FWorkers);
  for (int i = 0; i < Count && FDrawable; ++i) {
    Projected p;
    if (!Project(Vertices[i], p)) continue;
    // Rounds to the nearest pixel centre, with halves going up: 2.4 gives 2 and 2.5 gives 3.
    const int32_t x = int32_t(std::floor(p.X + 0.5f)), y = int32_t(std::floor(p.Y + 0.5f));
    // The clip test has to be made here, because points bypass Raster and its clipped bounds.
    if (x < FClip.Left || x >= FClip.Right || y < FClip.Top || y >= FClip.Bottom) continue;
    FTarget.MarkWritten(TRect(x, y, x + 1, y + 1));
    const ThxVertex& v = Vertices[i];
    ThxSoftFragment f;
    f.U0 = v.U0, f.V0 = v.V0, f.U1 = v.U1, f.V1 = v.V1;
    f.Diffuse = SoftVertexColor(v.Color);
    Shade(x, y, f);
  }
}

void ThxSoftRaster::ThickLine(float X1, float Y1, float X2, float Y2, const ThxSoftColor& Color,
                              float Width) {
  const float dx = X2 - X1, dy = Y2 - Y1, len = std::sqrt(dx * dx + dy * dy);
  if (len == 0 || !FDrawable) return;
  // Lines thinner than one pixel are widened to one; a width of 4 puts the corners 2 pixels to
  // either side.
  const float half = std::max(Width, 1.0f) * 0.5f;
  const float nx = -dy / len * half, ny = dx / len * half;
  ThxVertex v;
  // Packed with red lowest because ScreenTriangle decodes it with SoftVertexColor; ToBGRA would
  // swap red and blue.
  v.Color = uint32_t(ToByte(Color.R)) | uint32_t(ToByte(Color.G)) << 8 | uint32_t(ToByte(Color.B)) << 16 |
            uint32_t(ToByte(Color.A)) << 24;
  ThxVertex q[4] = {v, v, v, v};
  q[0].X = X1 + nx, q[0].Y = Y1 + ny;
  q[1].X = X1 - nx, q[1].Y = Y1 - ny;
  q[2].X = X2 + nx, q[2].Y = Y2 + ny;
  q[3].X = X2 - nx, q[3].Y = Y2 - ny;
  // Held across both triangles, which is why ScreenTriangle must not lock again: std::mutex is not
  // recursive.
  std::lock_guard<std::mutex> guard(FTarget.Lock);
  FTarget.SettleLocked(FWorkers);
  ScreenTriangle(q[0], q[1], q[2]);
  ScreenTriangle(q[2], q[1], q[3]);
}

}  // namespace zv
