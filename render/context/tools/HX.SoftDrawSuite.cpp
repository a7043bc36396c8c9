/*
 * Draws a fixed series of small pictures on whatever context it is given and returns each as a
 * named texture, which can then be written out as PNG files. Every picture starts with Begin,
 * which binds a fresh target, matches the screen size to it and resets matrices and states;
 * helpers that convert screen rectangles depend on that size, so they must run after it. The
 * sampling filter is carried from one picture to the next, so the order of the blocks matters. A
 * separate entry point reads the blur's pass widths without drawing.
 */
#include "HX.SoftDrawSuite.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "HX.ContextFilter.h"
#include "HX.FilterGaussianBlur.h"

namespace zv {

namespace {

// Pattern writes whole 32-bit values with alpha in the top byte; on a little-endian machine that
// stores the bytes in the order B, G, R, A.
constexpr TPixelFormat kBGRA = TPixelFormat::BGRA;

// A premultiplied test pattern: a colour gradient under an 8-pixel checker
// of full and half coverage, with a transparent frame of Border pixels.
IhxTexturePtr Pattern(IhxContext& c, uint32_t w, uint32_t h, uint32_t Border = 0) {
  IhxTexturePtr t = c.CreateTexture2(w, h, kBGRA, {rtTexture}, nullptr);
  auto lock = t->LockRect(nullptr, {});
  for (uint32_t y = 0; y < h; ++y) {
    // Rows are stepped in bytes by the pitch, because a locked row can be longer than w * 4 bytes.
    auto* row =
        reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lock->GetData()) + ptrdiff_t(y) * lock->GetPitch());
    for (uint32_t x = 0; x < w; ++x) {
      // The border is added to x rather than subtracted from w, since an unsigned w - Border would
      // wrap for a border wider than the texture. For w = 32 and Border = 4, the columns 4 to 27
      // are inside.
      const bool inside = x >= Border && y >= Border && x + Border < w && y + Border < h;
      const uint32_t a = !inside ? 0 : (((x / 8) + (y / 8)) % 2 ? 255 : 128);
      // Each channel is scaled by a, so none exceeds it, as premultiplied colour requires. For w =
      // 64 at x = 55, y = 0: a is 128, the ramp gives 55 * 255 / 63 = 222, and red is 222 * 128 /
      // 255 = 111. The max keeps a one-pixel side from dividing by zero.
      const uint32_t r = (x * 255 / std::max(w - 1, 1u)) * a / 255,
                     g = (y * 255 / std::max(h - 1, 1u)) * a / 255,
                     b = ((x + y) * 255 / std::max(w + h - 2, 1u)) * a / 255;
      row[x] = a << 24 | r << 16 | g << 8 | b;
    }
  }
  return t;
}

// The returned texture stays bound as the target until the next Begin, so all drawing in between
// goes into it.
IhxTexturePtr Begin(IhxContext& c, uint32_t w, uint32_t h, TAlphaColor background) {
  IhxTexturePtr target = c.CreateTexture2(w, h, kBGRA, {rtTexture, rtRenderTarget}, nullptr);
  c.SetRenderTarget(target);
  // Has to match the target, because ScreenToWorldPaint maps pixel positions through this size.
  c.GetDims()->SetScreenSize(float(w), float(h), 96);
  c.ResetAllMatrix();
  c.ResetStates();
  c.Clear(background);
  return target;
}

ThxVectorRectF Screen(float l, float t, float w, float h) { return ThxVectorRectF::Create({l, t}, w, h); }

// Uses the screen size of the moment: a quad built before Begin would be mapped for the previous
// picture's target.
ThxVertexBuffer Quad(IhxContext& c, const ThxVectorRectF& screen) {
  return ThxVertexBuffer::Create3D(c.GetDims()->ScreenToWorldPaint(screen));
}

void Stage(IhxContext& c, uint32_t colorOp, uint32_t colorArg1, uint32_t colorArg2, uint32_t alphaOp,
           uint32_t alphaArg1, uint32_t alphaArg2) {
  c.SetTextureStageState(tssColorOp, colorOp);
  c.SetTextureStageState(tssColorArg1, colorArg1);
  c.SetTextureStageState(tssColorArg2, colorArg2);
  c.SetTextureStageState(tssAlphaOp, alphaOp);
  c.SetTextureStageState(tssAlphaArg1, alphaArg1);
  c.SetTextureStageState(tssAlphaArg2, alphaArg2);
}

}  // namespace

// Returns null when the context cannot be initialised, so the caller has to check before drawing.
std::shared_ptr<ThxContextSoft> SoftSuiteContext() {
  auto context = ThxContextSoft::Create();
  auto params = std::make_shared<ThxContextInitParams>();
  params->SetOutputHandle(ThxDirectXHandle::CreateFromHandle(0));
  context->SetInitParams(params);
  return context->InitContext(nullptr) ? context : nullptr;
}

std::vector<ThxSoftSuitePicture> DrawSoftSuite(const IhxContextPtr& Context) {
  IhxContext& c = *Context;
  std::vector<ThxSoftSuitePicture> out;
  // Made once and only read afterwards; most of the pictures sample this same texture.
  const IhxTexturePtr pattern = Pattern(c, 64, 64);

  {  // a quad turned by 30 degrees, bilinear
    IhxTexturePtr t = Begin(c, 160, 120, 0xFF202020);
    const ThxVectorRectF paint = c.GetDims()->ScreenToWorldPaint(Screen(30, 20, 100, 80));
    c.RenderTexture(pattern, ThxVertexBuffer::CreateClipVertices(paint, paint, true, 30), tsampv_Linear);
    out.push_back({"rotated_quad", t});
  }
  {  // a nine-slice border tinted through the texture stage
    IhxTexturePtr t = Begin(c, 160, 120, 0xFF000000);
    const IhxTexturePtr frame = Pattern(c, 32, 32, 4);
    ThxVertexBuffer border = ThxVertexBuffer::CreateCutVertices(
        c.GetDims()->ScreenToWorldPaint(Screen(10, 10, 140, 100)), {12, 12}, {12, 12}, {32, 32});
    border.SetColor(0xFF40A0FF);
    c.SetTFactorColor(0xC0C0C0C0);
    // These six codes are also the fourth row of the table in the texture_stages picture.
    Stage(c, 1, 4, 0, 2, 16, 8);
    c.RenderTexture(frame, border, tsampv_Linear);
    out.push_back({"nine_slice_tinted", t});
  }
  {  // FillRect: a rectangle without blending over a pattern
    IhxTexturePtr t = Begin(c, 64, 64, 0);
    // 64 texels fall on 64 pixels, so point sampling copies the pattern without mixing neighbours.
    c.RenderTexture(pattern, Quad(c, Screen(0, 0, 64, 64)), tsampv_Point);
    c.FillRect(0x80402000, Screen(16, 8, 32, 40));
    out.push_back({"fill_rect", t});
  }
  // The FillRect picture left point sampling on, under which the masks'
  // 48-pixel quads of a 64-texel pattern read exactly on texel edges (where
  // two devices may break the tie either way): they sample bilinearly.
  c.SetFilterState(tsampv_Linear);
  for (int32_t mask : {1, 2}) {  // the target multiplied by the texture or its inverse
    IhxTexturePtr t = Begin(c, 64, 64, 0xFFC08040);
    c.RenderTexture(pattern, Screen(8, 8, 48, 48), Screen(8, 8, 48, 48), false, false, mask);
    out.push_back({"mask_mode_" + std::to_string(mask), t});
  }
  {  // the texture's alpha as grey
    IhxTexturePtr t = Begin(c, 64, 64, 0xFF0000FF);
    c.RenderTexture(pattern, Screen(0, 0, 64, 64), Screen(0, 0, 64, 64), false, true, 0);
    out.push_back({"alpha_only", t});
  }
  {  // the five combinations of the stage codes, side by side
    IhxTexturePtr t = Begin(c, 5 * 64, 64, 0xFF303030);
    // Each row is in the argument order of Stage: operation and two arguments for colour, then the
    // same for alpha.
    const uint32_t codes[5][6] = {{1, 16, 0, 1, 16, 0},
                                  {1, 4, 0, 1, 4, 0},
                                  {1, 48, 0, 0, 0, 0},
                                  {1, 4, 0, 2, 16, 8},
                                  {2, 16, 8, 2, 16, 8}};
    for (int i = 0; i < 5; ++i) {
      // Clears what the previous strip set, so that each strip depends on its own row alone.
      c.ResetStates();
      c.SetTFactorColor(0x80808080);
      Stage(c, codes[i][0], codes[i][1], codes[i][2], codes[i][3], codes[i][4], codes[i][5]);
      ThxVertexBuffer quad = Quad(c, Screen(float(i * 64), 0, 64, 64));
      // The vertex colour differs from both the factor colour and the texture, so a stage reading
      // the wrong source changes the picture.
      quad.SetColor(0xFF20C040);
      c.RenderTexture(pattern, quad, tsampv_Point);
    }
    out.push_back({"texture_stages", t});
  }
  {  // 1920 x 1080 shrunk to 960 x 540 through the box filter
    const IhxTexturePtr big = Pattern(c, 1920, 1080);
    IhxTexturePtr t = Begin(c, 960, 540, 0);
    // Both sides shrink by exactly 2. The first flag is true here and false in the other calls of
    // this form.
    c.RenderTexture(big, Screen(0, 0, 960, 540), Screen(0, 0, 960, 540), true, false, 0);
    out.push_back({"shrink_960x540", t});
  }
  {  // the blur's two passes, through an intermediate target
    auto blur = ThxFilterGaussianBlur::Create(Context);
    IhxTexturePtr middle = Begin(c, 64, 64, 0);
    blur->SetFilterValuesAsFloat("Radius", 20);
    blur->SetFilterValuesAsInteger("Width", 64);
    blur->SetFilterValuesAsInteger("Height", 64);
    blur->SetFilterValuesAsTexture("Texture", pattern);
    // Must follow Begin, whose state reset would undo it; that is why it is repeated for the
    // second pass.
    c.SetRenderState(rsAlphaBlend, rsvFalse);
    // When a pass cannot begin, nothing is drawn, EndPass is skipped and the target keeps its
    // clear colour.
    if (blur->BeginPass(0)) {
      c.DrawPrimitive(TPrimitivesKind::Triangles, Quad(c, Screen(0, 0, 64, 64)));
      blur->EndPass();
    }
    // Binds a new target before middle becomes the source, because a texture must not be read
    // while it is being drawn into.
    IhxTexturePtr t = Begin(c, 64, 64, 0);
    blur->SetFilterValuesAsTexture("Texture", middle);
    c.SetRenderState(rsAlphaBlend, rsvFalse);
    if (blur->BeginPass(1)) {
      c.DrawPrimitive(TPrimitivesKind::Triangles, Quad(c, Screen(0, 0, 64, 64)));
      blur->EndPass();
    }
    // Comes after the second pass, which still reads middle.
    blur->ReleaseTextures();
    out.push_back({"blur_two_pass", t});
  }
  // The last picture would otherwise remain bound as the target after the function returns.
  c.SetRenderTarget(nullptr);
  return out;
}

void SaveSoftSuite(const std::vector<ThxSoftSuitePicture>& Pictures, const std::string& OutDir) {
  // Creates missing parent folders too, accepts an existing folder, and throws if the folder
  // cannot be made.
  std::filesystem::create_directories(OutDir);
  for (const auto& p : Pictures)
    p.Texture->SaveToFile((std::filesystem::path(OutDir) / (p.Name + ".png")).string());
}

void SoftSuiteBlurWidths(const std::shared_ptr<ThxContextSoft>& Context, float& Pass0, float& Pass1) {
  // PassWidth is reached through the concrete class, hence the cast from what Create returns.
  auto blur = std::dynamic_pointer_cast<ThxFilterGaussianBlur>(ThxFilterGaussianBlur::Create(Context));
  // Set before the check, so the caller gets zeros rather than leftover values when there is no
  // blur filter.
  Pass0 = Pass1 = 0;
  if (!blur) return;
  blur->SetFilterValuesAsFloat("Radius", 50);
  blur->SetFilterValuesAsInteger("Width", 640);
  blur->SetFilterValuesAsInteger("Height", 480);
  Pass0 = blur->PassWidth(0);
  Pass1 = blur->PassWidth(1);
}

}  // namespace zv
