// The rasteriser's rectangle path against its triangles: random quads,
// textures, sampler and blend states and texture-stage programs are drawn
// both ways onto the same random target, and every pixel is compared.
//
// Where the two may differ, and why: the triangles interpolate texture
// coordinates through float barycentric weights, so at one texel per pixel
// their bilinear sample lands up to about 1e-4 texel off the centre and
// mixes in that much of the neighbour; at an edge of strong contrast their
// byte can then round the other way. The rectangle path reads the texel
// itself and rounds exactly. A texture drawn scaled is sampled to a byte
// before it is blended, one more rounding. Either way a channel may differ
// by one, and only rarely.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "HX.Bitmap.h"
#include "HX.ContextSoft.h"
#include "HX.SoftKernels.h"
#include "HX.SoftRaster.h"
#include "softdraw_fixture.h"

namespace zv {
namespace {

// Premultiplied: no colour channel above the alpha.
uint32_t RandomPixel(std::mt19937& rng, bool opaque = false) {
  const uint32_t a = opaque ? 255 : (rng() % 4 == 0 ? 255 : rng() % 256);
  uint32_t p = a << 24;
  for (int c = 0; c < 3; ++c) p |= (a == 0 ? 0 : rng() % (a + 1)) << (8 * c);
  return p;
}

void Fill(ThxSoftSurface& s, std::mt19937& rng) {
  for (uint32_t y = 0; y < s.Height; ++y)
    for (uint32_t x = 0; x < s.Width; ++x) {
      const uint32_t p = RandomPixel(rng);
      std::memcpy(s.Pixels.data() + ptrdiff_t(y) * s.Pitch + x * 4, &p, 4);
    }
}

// Target pixels as the vertex positions (w = 1).
TMatrix3D PixelSpace(uint32_t W, uint32_t H) {
  TMatrix3D m;
  m.m[0][0] = 2.0f / float(W);
  m.m[1][1] = -2.0f / float(H);
  m.m[3][0] = -1;
  m.m[3][1] = 1;
  return m;
}

struct TCase {
  ThxSoftRasterState State;
  ThxSoftSamplerState Sampler;
  ThxSoftProgram Program;
  ThxVertex Quad[4];
  bool Texture = true;
};

ThxSoftBlendState RandomBlend(std::mt19937& rng) {
  ThxSoftBlendState b;
  switch (rng() % 5) {
    case 0:
      b.AlphaBlend = false;
      break;
    case 1:
      b.BlendOp = rsvBlendOpNone;
      break;
    case 2:
      b.DstBlend = rsvBlendOne;
      break;
    default:
      break;  // premultiplied over
  }
  if (rng() % 4 == 0) {
    b.SeparateAlpha = true;
    b.SrcBlendAlpha = b.SrcBlend;
    b.DstBlendAlpha = b.DstBlend;
  }
  return b;
}

// A texture-stage program of random codes, or the default program.
ThxSoftProgram RandomProgram(std::mt19937& rng, const ThxContextSoft& device) {
  if (rng() % 3 == 0) return nullptr;
  static const int32_t kArgs[] = {16, 16, 4, 8, 36, 40, 48};
  auto arg = [&] { return kArgs[rng() % std::size(kArgs)]; };
  ThxSoftVariables v;
  v.Set("ColorOp", int32_t(rng() % 3));
  v.Set("ColorArg1", arg());
  v.Set("ColorArg2", arg());
  v.Set("AlphaOp", int32_t(rng() % 3));
  v.Set("AlphaArg1", arg());
  v.Set("AlphaArg2", arg());
  v.Set("TFactorColor", ThxFilterColor{RandomPixel(rng)});
  return FindSoftKernel("TextureStage")(v, device);
}

// A quad over whole or half pixels, its texture one to one, mirrored,
// scaled or reaching past the texture's edges. True when every pixel
// reads one texel's centre.
bool RandomQuad(std::mt19937& rng, uint32_t tw, uint32_t th, ThxVertex* q) {
  bool centred = true;
  auto coordinate = [&](float at) {
    if (rng() % 3 != 0) return at - 0.5f;
    centred = false;
    return at + float(rng() % 8) / 8.0f;
  };
  const float left = coordinate(float(int(rng() % 60) - 10)), top = coordinate(float(int(rng() % 40) - 8));
  float w = float(tw), h = float(th);
  bool oneToOne = true;
  if (rng() % 3 == 0) {
    w = float(1 + rng() % 70) + (rng() % 2 ? 0.25f : 0.0f);
    oneToOne = w == float(tw);
  }
  if (rng() % 3 == 0) {
    h = float(1 + rng() % 50);
    oneToOne = oneToOne && h == float(th);
  }
  float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
  if (rng() % 4 == 0) std::swap(u0, u1);
  if (rng() % 4 == 0) std::swap(v0, v1);
  if (rng() % 4 == 0) {
    // Whole texels past both edges, still one texel per pixel.
    const int extra = 1 + int(rng() % 4);
    u0 = -float(extra) / float(tw), u1 = 1 + float(extra) / float(tw);
    w = float(tw + 2 * extra);
    oneToOne = oneToOne && h == float(th);
  }
  const uint32_t color = RandomPixel(rng);
  const float xs[4] = {left, left + w, left, left + w}, ys[4] = {top, top, top + h, top + h};
  const float us[4] = {u0, u1, u0, u1}, vs[4] = {v0, v0, v1, v1};
  for (int i = 0; i < 4; ++i) {
    q[i] = ThxVertex{};
    q[i].X = xs[i], q[i].Y = ys[i], q[i].Z = 0;
    q[i].U0 = us[i], q[i].V0 = vs[i];
    q[i].Color = color;
  }
  return centred && oneToOne;
}

TEST(SoftRectanglePath, RandomQuadsMatchTheTrianglesWithinOneAndRarelyDiffer) {
  std::mt19937 rng(20261220);
  auto device = ThxContextSoft::Create();
  ThxSoftWorkers workers(3);
  constexpr uint32_t kW = 67, kH = 45;
  // Channels compared and differing, of quads read one texel per pixel on
  // its centre [0] and of the others [1].
  int64_t channels[2] = {0, 0}, differing[2] = {0, 0};
  int rectangles = 0;
  for (int round = 0; round < 600; ++round) {
    SCOPED_TRACE(round);
    const bool bgrx = rng() % 6 == 0;
    const uint32_t tw = 1 + rng() % 40, th = 1 + rng() % 30;
    ThxSoftSurface texture(tw, th, bgrx ? TPixelFormat::BGRX : TPixelFormat::BGRA);
    Fill(texture, rng);
    ThxSoftSurface general(kW, kH, rng() % 8 == 0 ? TPixelFormat::BGRX : TPixelFormat::BGRA);
    Fill(general, rng);
    ThxSoftSurface rect(kW, kH, general.PF);
    rect.Pixels = general.Pixels;

    TCase c;
    c.State.Blend = RandomBlend(rng);
    c.State.WorldViewProj = PixelSpace(kW, kH);
    if (rng() % 4 == 0) {
      c.State.Scissor = true;
      c.State.ScissorRect = TRect(int32_t(rng() % 20), int32_t(rng() % 15), int32_t(30 + rng() % 40),
                                  int32_t(20 + rng() % 30));
    }
    static const ThxSamplerStateValue kAddress[] = {tsampv_Clamp, tsampv_Wrap, tsampv_Border};
    c.Sampler.AddressU = kAddress[rng() % 3];
    c.Sampler.AddressV = kAddress[rng() % 3];
    c.Sampler.MagFilter = rng() % 2 ? tsampv_Linear : tsampv_Point;
    c.Sampler.MinFilter = rng() % 2 ? tsampv_Linear : tsampv_Point;
    c.Program = RandomProgram(rng, *device);
    const int kind = RandomQuad(rng, tw, th, c.Quad) ? 0 : 1;
    ThxSoftSamplers samplers;
    if (rng() % 6 != 0) samplers.Stage[0] = ThxSoftSampler(&texture, c.Sampler);

    ThxSoftSourceForm form;
    const bool known = SoftProgramForm(c.Program, form);
    ThxSoftRaster triangles(general, c.State, samplers, c.Program, nullptr, known ? &form : nullptr);
    triangles.SetRectanglePath(false);
    triangles.Quads(c.Quad, 4);
    ThxSoftRaster fast(rect, c.State, samplers, c.Program, &workers, known ? &form : nullptr);
    fast.Quads(c.Quad, 4);
    rectangles += fast.RectangleQuads();

    for (size_t i = 0; i < general.Pixels.size(); ++i) {
      const int d = std::abs(int(general.Pixels[i]) - int(rect.Pixels[i]));
      ASSERT_LE(d, 1) << "pixel " << (i / 4) % kW << "," << (i / 4) / kW << " channel " << i % 4;
      differing[kind] += d != 0;
    }
    channels[kind] += int64_t(general.Pixels.size());
  }
  // Most cases are the rectangle path's (a vacuous comparison would pass).
  EXPECT_GT(rectangles, 200);
  EXPECT_LT(double(differing[0]) / double(channels[0]), 1e-4) << differing[0] << " of " << channels[0];
  EXPECT_LT(double(differing[1]) / double(channels[1]), 0.01) << differing[1] << " of " << channels[1];
}

TEST(SoftRectanglePath, OneToOneCopiesAndBlendsAreExact) {
  // The exactly rounded results of the blends the transitions and text use.
  struct Case {
    ThxSoftBlendState Blend;
    uint32_t Texel, Target, Expected;
  };
  ThxSoftBlendState copy, add, over;
  copy.AlphaBlend = false;
  add.DstBlend = rsvBlendOne;
  const Case cases[] = {
      {copy, 0x80402010, 0xFFFFFFFF, 0x80402010},
      {add, 0x80402010, 0x90F0E0D0, 0xFFFFFFE0},
      // 0x20 + 0x80 * (255 - 0x80) / 255 = 0x20 + 63.75, rounded to 0x60
      {over, 0x80402020, 0xFF808080, 0xFF806060},
  };
  for (const Case& c : cases) {
    ThxSoftSurface texture(3, 2, TPixelFormat::BGRA), target(3, 2, TPixelFormat::BGRA);
    for (int i = 0; i < 6; ++i) {
      std::memcpy(texture.Pixels.data() + i * 4, &c.Texel, 4);
      std::memcpy(target.Pixels.data() + i * 4, &c.Target, 4);
    }
    ThxSoftRasterState state;
    state.Blend = c.Blend;
    state.WorldViewProj = PixelSpace(3, 2);
    ThxSoftSamplers samplers;
    samplers.Stage[0] = ThxSoftSampler(&texture, ThxSoftSamplerState{});
    ThxSoftSourceForm form;
    ASSERT_TRUE(SoftProgramForm(nullptr, form));
    ThxSoftRaster raster(target, state, samplers, nullptr, nullptr, &form);
    ThxVertex q[4];
    const float xs[4] = {-0.5f, 2.5f, -0.5f, 2.5f}, ys[4] = {-0.5f, -0.5f, 1.5f, 1.5f};
    for (int i = 0; i < 4; ++i) {
      q[i].X = xs[i], q[i].Y = ys[i];
      q[i].U0 = i % 2 ? 1.0f : 0.0f, q[i].V0 = i / 2 ? 1.0f : 0.0f;
      q[i].Color = 0xFFFFFFFF;
    }
    raster.Quads(q, 4);
    EXPECT_EQ(raster.RectangleQuads(), 1);
    for (int i = 0; i < 6; ++i) {
      uint32_t p;
      std::memcpy(&p, target.Pixels.data() + i * 4, 4);
      EXPECT_EQ(p, c.Expected) << std::hex << c.Texel << " onto " << c.Target;
    }
  }
}

// The float pipeline's result for a texel times a colour factor blended
// onto a target pixel, rounded once: copy s * k, add s * k + d, over
// s * k + d * (1 - sa * ka), each channel clamped to a byte.
uint32_t FactorBlend(int Blend, uint32_t s, uint32_t d, uint32_t k) {
  auto ch = [](uint32_t p, int c) { return (p >> (8 * c)) & 0xFF; };
  uint32_t out = 0;
  for (int c = 0; c < 4; ++c) {
    const double sk = double(ch(s, c)) * ch(k, c) / 65025.0, dv = ch(d, c) / 255.0;
    const double keep = 1.0 - double(ch(s, 3)) * ch(k, 3) / 65025.0;
    const double v = Blend == 0 ? sk : Blend == 1 ? sk + dv : sk + dv * keep;
    out |= uint32_t(std::min(255.0, std::floor(v * 255.0 + 0.5))) << (8 * c);
  }
  return out;
}

TEST(SoftRectanglePath, BlendsWithAColourFactorRoundOnceAsTheFloatFormula) {
  // Rows of odd lengths, so that both the four-pixel steps and the tail
  // are met; texels of every kind (clear, opaque, translucent).
  std::mt19937 rng(5402);
  ThxSoftBlendState blends[3];
  blends[0].AlphaBlend = false;
  blends[1].DstBlend = rsvBlendOne;
  for (int round = 0; round < 240; ++round) {
    SCOPED_TRACE(round);
    const int blend = round % 3;
    const uint32_t w = 1 + rng() % 41, h = 1 + rng() % 5;
    ThxSoftSurface texture(w, h, TPixelFormat::BGRA), target(w, h, TPixelFormat::BGRA);
    Fill(texture, rng);
    Fill(target, rng);
    for (size_t i = 0; i < texture.Pixels.size(); i += 4)
      if (rng() % 5 == 0) std::memset(texture.Pixels.data() + i, 0, 4);
    const ThxSoftPixels before = target.Pixels;
    // Vertex colours are R G B A from the lowest byte; the rows B G R A.
    const uint32_t bgra = RandomPixel(rng);
    const uint32_t color = (bgra & 0xFF00FF00u) | (bgra & 0xFF) << 16 | ((bgra >> 16) & 0xFF);
    ThxSoftRasterState state;
    state.Blend = blends[blend];
    state.WorldViewProj = PixelSpace(w, h);
    ThxSoftSamplers samplers;
    samplers.Stage[0] = ThxSoftSampler(&texture, ThxSoftSamplerState{});
    ThxSoftSourceForm form;
    ASSERT_TRUE(SoftProgramForm(nullptr, form));
    form.ColorFactor = form.AlphaFactor = ThxSoftSourceForm::sfDiffuse;
    ThxSoftRaster raster(target, state, samplers, nullptr, nullptr, &form);
    ThxVertex q[4];
    for (int i = 0; i < 4; ++i) {
      q[i].X = i % 2 ? float(w) - 0.5f : -0.5f, q[i].Y = i / 2 ? float(h) - 0.5f : -0.5f;
      q[i].U0 = i % 2 ? 1.0f : 0.0f, q[i].V0 = i / 2 ? 1.0f : 0.0f;
      q[i].Color = color;
    }
    raster.Quads(q, 4);
    ASSERT_EQ(raster.RectangleQuads(), 1);
    for (size_t i = 0; i < target.Pixels.size(); i += 4) {
      uint32_t s, d, got;
      std::memcpy(&s, texture.Pixels.data() + i, 4);
      std::memcpy(&d, before.data() + i, 4);
      std::memcpy(&got, target.Pixels.data() + i, 4);
      ASSERT_EQ(got, FactorBlend(blend, s, d, bgra))
          << std::hex << "texel " << s << " onto " << d << " times " << bgra << " at " << std::dec << i / 4;
    }
  }
}

TEST(SoftRectanglePath, TheDiagonalOfAQuadIsDrawnOnceByTheTriangles) {
  // Additive: a pixel drawn twice shows twice the colour, one missed none.
  for (const auto& [w, h] : {std::pair{64, 64}, std::pair{160, 37}, std::pair{5, 91}}) {
    ThxSoftSurface target(uint32_t(w), uint32_t(h), TPixelFormat::BGRA);
    ThxSoftRasterState state;
    state.Blend.DstBlend = rsvBlendOne;
    state.WorldViewProj = PixelSpace(uint32_t(w), uint32_t(h));
    ThxSoftRaster raster(target, state, ThxSoftSamplers{}, nullptr, nullptr, nullptr);
    ThxVertex q[4];
    const float xs[4] = {-0.5f, float(w) - 0.5f, -0.5f, float(w) - 0.5f};
    const float ys[4] = {-0.5f, -0.5f, float(h) - 0.5f, float(h) - 0.5f};
    for (int i = 0; i < 4; ++i) q[i].X = xs[i], q[i].Y = ys[i], q[i].Color = 0x10101010;
    raster.Quads(q, 4);
    EXPECT_EQ(raster.RectangleQuads(), 0);
    for (size_t i = 0; i < target.Pixels.size(); ++i)
      ASSERT_EQ(target.Pixels[i], 0x10) << w << "x" << h << " pixel " << (i / 4) % size_t(w) << ","
                                        << (i / 4) / size_t(w);
  }
}

// A random frame of clears, fills, draws over the whole target or part of
// it, lines, points, copies and locks. How the device may keep its work:
// lazy (clears held back, written where the pixels differ from them),
// settled (every clear written out at once) or forgetful (written out at
// once over the whole target, as a device that keeps no account of what
// its pixels hold). The pixels read back must not tell the three apart.
enum class TClearMode { Lazy, Settled, Forgetful };

std::vector<uint32_t> ClearsAndDraws(uint32_t seed, TClearMode mode) {
  std::mt19937 rng(seed);
  constexpr uint32_t kW = 48, kH = 32;
  test::DrawSetup s(kW, kH, 0xFF102030);
  std::vector<uint32_t> texels(kW * kH);
  for (uint32_t& t : texels) t = RandomPixel(rng);
  IhxTexturePtr picture = test::PixelTexture(s.Context, kW, kH, texels);
  IhxTexturePtr small = test::PixelTexture(s.Context, 9, 5, std::vector<uint32_t>(texels.begin(), texels.begin() + 45));
  // Few clear colours, so that a clear often meets the colour it left.
  const uint32_t clears[] = {0, 0xFF102030, RandomPixel(rng)};
  // A layer drawn on its own and then laid over the target, as a slide's
  // texture is in a transition.
  IhxTexturePtr layer = s.Context->CreateTexture2(kW, kH, TPixelFormat::BGRA, {rtTexture, rtRenderTarget}, nullptr);
  auto settled = [&] {
    if (mode == TClearMode::Lazy) return;
    for (const IhxTexturePtr& t : {s.Target, layer}) {
      auto soft = std::dynamic_pointer_cast<ThxTextureSoft>(t);
      if (mode == TClearMode::Forgetful) {
        auto surface = soft->TargetSurface();
        std::lock_guard<std::mutex> guard(surface->Lock);
        surface->BackKnown = false;
      }
      soft->Surface();
    }
  };
  for (int step = 0; step < 24; ++step) {
    s.Context->ResetStates();
    switch (rng() % 13) {
      case 11: {
        s.Context->SetRenderTarget(layer);
        if (rng() % 2) s.Context->Clear(clears[rng() % 2]);
        const float x = float(rng() % 3) * 13, y = float(rng() % 3) * 9;
        s.Context->RenderTexture(small, s.Quad(x, y, 9, 5), tsampv_Point);
        s.Context->SetRenderTarget(s.Target);
        break;
      }
      case 12:
        if (rng() % 2) s.Context->SetRenderState(rsDstBlend, rsvBlendOne);
        s.Context->RenderTexture(layer, s.Quad(0, 0, kW, kH), tsampv_Point);
        break;
      case 0:
        s.Context->Clear(clears[rng() % 3]);
        break;
      case 1:
        s.Context->Clear(RandomPixel(rng), ThxVectorRectF::Create({4, 3}, 20, 11));
        break;
      case 2:
        s.Context->FillRect(clears[rng() % 3], ThxVectorRectF::Create({0, 0}, kW, kH));
        break;
      case 3:
        if (rng() % 2) s.Context->SetRenderState(rsDstBlend, rsvBlendOne);
        s.Context->RenderTexture(picture, s.Quad(0, 0, kW, kH), tsampv_Point);
        break;
      case 4:
        s.Context->RenderTexture(picture, s.Quad(5, 7, kW / 2, kH / 2), tsampv_Linear);
        break;
      case 5:
        s.Context->PaintLine(2, 2, 40, 25, RandomPixel(rng), 3);
        break;
      case 6: {
        // Words drawn one to one at one of a few places.
        if (rng() % 2) s.Context->SetRenderState(rsDstBlend, rsvBlendOne);
        const float x = float(rng() % 3) * 13, y = float(rng() % 3) * 9;
        s.Context->RenderTexture(small, s.Quad(x, y, 9, 5), tsampv_Point);
        break;
      }
      case 7: {
        auto lock = s.Target->LockRect(nullptr, {});
        if (lock) {
          auto* row = static_cast<uint8_t*>(lock->GetData()) + ptrdiff_t(rng() % kH) * lock->GetPitch();
          const uint32_t p = RandomPixel(rng);
          std::memcpy(row + (rng() % kW) * 4, &p, 4);
        }
        break;
      }
      case 8:
        s.Context->CopyTo(s.Target, small, TRect(0, 0, 9, 5), TPoint(int32_t(rng() % 30), int32_t(rng() % 20)));
        break;
      case 9: {
        ThxVertexBuffer point(ThxVertexBuffer::kFormat, 1);
        const ThxVectorRectF at = s.Context->GetDims()->ScreenToWorldPaint(
            ThxVectorRectF::Create({float(rng() % kW), float(rng() % kH)}, 1, 1));
        point.SetVertices(0, TPoint3D{at.Left, at.Top, 0});
        point.SetColor0(0, RandomPixel(rng));
        s.Context->SetTexture(0, nullptr);
        s.Context->DrawPrimitive(TPrimitivesKind::Points, point);
        break;
      }
      default:
        s.Context->FillRect(RandomPixel(rng), ThxVectorRectF::Create({10, 10}, 9, 9));
        break;
    }
    settled();
  }
  std::vector<uint32_t> out;
  for (uint32_t y = 0; y < kH; ++y)
    for (uint32_t x = 0; x < kW; ++x) out.push_back(s.At(int(x), int(y)));
  return out;
}

TEST(SoftRectanglePath, APendingClearReadsAsIfItHadBeenWrittenAtOnce) {
  for (uint32_t seed = 1; seed <= 120; ++seed) {
    const std::vector<uint32_t> forgetful = ClearsAndDraws(seed, TClearMode::Forgetful);
    ASSERT_EQ(ClearsAndDraws(seed, TClearMode::Settled), forgetful) << seed;
    ASSERT_EQ(ClearsAndDraws(seed, TClearMode::Lazy), forgetful) << seed;
  }
}

TEST(SoftRectanglePath, AClearToTheColourItLeftWritesOnlyWhatWasDrawnSince) {
  // Words redrawn each frame onto a cleared texture: after the first frame
  // the clear and the words touch the words' box alone.
  test::DrawSetup s(64, 40, 0);
  std::vector<uint32_t> texels(10 * 6, 0x80402010);
  IhxTexturePtr words = test::PixelTexture(s.Context, 10, 6, texels);
  auto target = std::dynamic_pointer_cast<ThxTextureSoft>(s.Target);
  for (int frame = 0; frame < 3; ++frame) {
    s.Context->Clear(0);
    s.Context->RenderTexture(words, s.Quad(20, 12, 10, 6), tsampv_Point);
  }
  auto surface = target->TargetSurface();
  {
    std::lock_guard<std::mutex> guard(surface->Lock);
    ASSERT_TRUE(surface->BackKnown);
    EXPECT_EQ(surface->BackColor, 0u);
    ASSERT_EQ(surface->MarkedCount, 1);
    EXPECT_EQ(surface->Marked[0], TRect(20, 12, 30, 18));
    // A pixel outside the box changed behind the device's back stays as
    // it is: the clear does not write there.
    surface->Pixels[0] = 0x55;
  }
  s.Context->Clear(0);
  s.Context->RenderTexture(words, s.Quad(20, 12, 10, 6), tsampv_Point);
  EXPECT_EQ(s.At(0, 0), 0x55u);
  EXPECT_EQ(s.At(25, 14), 0x80402010u);
  EXPECT_EQ(s.At(31, 14), 0u);
}

TEST(SoftRectanglePath, AClearDrawnOverIsWrittenWithTheDrawAndACopyOrLockSeesIt) {
  test::DrawSetup s(16, 8);
  s.Context->Clear(0xFF204060);
  auto surface = s.Context->DeviceRenderTarget();
  EXPECT_TRUE(surface->ClearPending);
  // A half-transparent colour over the whole target: the clear under it
  // is blended, not lost.
  ThxVertexBuffer quad = s.Quad(0, 0, 16, 8);
  quad.SetColor(0x80800000);  // red at half
  s.Context->RenderTexture(nullptr, quad, tsampv_Point);
  EXPECT_FALSE(surface->ClearPending);
  // Red 0x80 + 0x20 * 127 / 255 -> 0x90; 0x40 -> 0x20; 0x60 -> 0x30.
  EXPECT_EQ(s.At(0, 0), 0xFF902030u);
  EXPECT_EQ(s.At(15, 7), 0xFF902030u);
  s.Context->Clear(0x11223344);
  EXPECT_TRUE(surface->ClearPending);
  // Binding another target and this one again reads nothing.
  IhxTexturePtr other = s.Context->CreateTexture2(4, 4, TPixelFormat::BGRA, {rtTexture, rtRenderTarget}, nullptr);
  s.Context->SetRenderTarget(other);
  s.Context->SetRenderTarget(s.Target);
  EXPECT_TRUE(surface->ClearPending);
  ThxBitmap copy(16, 8);
  s.Target->CopyTo(copy);
  TBitmapData map;
  ASSERT_TRUE(copy.Map(TMapAccess::Read, map));
  uint32_t pixel;
  std::memcpy(&pixel, static_cast<const uint8_t*>(map.Data) + 3 * map.Pitch + 3 * 4, 4);
  copy.Unmap(map);
  EXPECT_EQ(pixel, 0x11223344u);
  EXPECT_FALSE(surface->ClearPending);
}

}  // namespace
}  // namespace zv
