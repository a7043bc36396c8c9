// Subcommand gl: "gl OUTDIR EFFECT.fx" draws a slide and the middle frame
// of the effect's transition on the GL device and on the software device,
// writes both as PNGs (gl-slide.png, soft-slide.png, gl-transition.png,
// soft-transition.png), and prints the device the program would choose,
// the GL renderer, and how far the two devices' pictures differ.
#include <cstdio>
#include <filesystem>
#include <vector>

#include "HX.ContextFilter.h"
#include "HX.ContextGL.h"
#include "HX.DXDFXFile.h"
#include "zvprobe.h"

namespace {

using namespace zv;

// One size for the pictures, the targets and the comparison. Over walks kW by kH pixels without
// asking the textures for their size, so whatever is compared has to be made at this size.
constexpr uint32_t kW = 640, kH = 360;

// Starts one device on output handle 0, that is, with no window behind it. A device that does not
// start ends the command, so callers get a context that is ready to draw.
IhxContextPtr Device(bool GL) {
  IhxContextPtr c = GL ? IhxContextPtr(ThxContextGL::Create()) : IhxContextPtr(ThxContextSoft::Create());
  auto params = std::make_shared<ThxContextInitParams>();
  params->SetOutputHandle(ThxDirectXHandle::CreateFromHandle(0));
  c->SetInitParams(params);
  if (!c->InitContext(nullptr)) throw probe::Error(GL ? "the GL device does not start" : "the software device does not start");
  return c;
}

// Computes a test picture from the seed alone, so both devices get identical input pixels and a
// difference in the results comes from the drawing.
IhxTexturePtr Picture(IhxContext& c, uint32_t seed, bool words) {
  std::vector<uint32_t> pixels(size_t(kW) * kH);
  for (uint32_t y = 0; y < kH; ++y)
    for (uint32_t x = 0; x < kW; ++x) {
      // Alpha stays at FF. With seed 3 red is x modulo 256, green is y * 3 / 2 modulo 256 and blue
      // is 120 everywhere; with seed 7 blue is 280 & FF, which is 24, so the two transition inputs
      // are easy to tell apart.
      uint32_t p = 0xFF000000u | ((x * seed / 3) & 0xFF) << 16 | ((y * seed / 2) & 0xFF) << 8 | (seed * 40 & 0xFF);
      // Bands of letter-like strokes across the middle.
      if (words && y > 140 && y < 220 && (x / 7) % 5 != 4 && ((x + y) / 4) % 3 != 0) p = 0xFFFFFFFFu;
      pixels[size_t(y) * kW + x] = p;
    }
  IhxTexturePtr t = c.CreateTexture2(kW, kH, TPixelFormat::BGRA, {rtTexture}, nullptr);
  // The pixels are tightly packed, so a row is 640 * 4 = 2560 bytes.
  t->UpdateTexture(pixels.data(), int32_t(kW * 4));
  return t;
}

// Makes a target, binds it, sets the view up for its size and clears it to opaque black. The
// target has to be bound before the clear, which would otherwise not reach it. It is still bound
// on return; Slide and Middle unbind it when they have finished drawing.
IhxTexturePtr Target(IhxContext& c) {
  IhxTexturePtr t = c.CreateTexture2(kW, kH, TPixelFormat::BGRA, {rtTexture, rtRenderTarget}, nullptr);
  c.SetRenderTarget(t);
  c.GetDims()->SetScreenSize(float(kW), float(kH), 96);
  c.ResetAllMatrix();
  c.ResetStates();
  c.Clear(0xFF000000);
  return t;
}

// A slide: its background, its words, a translucent bar and a frame.
IhxTexturePtr Slide(IhxContext& c) {
  IhxTexturePtr t = Target(c);
  const IhxTexturePtr back = Picture(c, 3, true);
  c.RenderTexture(back, c.GetDims()->ScreenToWorldPaint(ThxVectorRectF::Create({0, 0}, kW, kH)), tsampv_Linear);
  ThxVertexBuffer bar = ThxVertexBuffer::Create3D(c.GetDims()->ScreenToWorldPaint(ThxVectorRectF::Create({40, 260}, 560, 60)));
  // The bar is drawn without a texture, from its vertex colour. Alpha 80 makes it about half
  // transparent, so the two devices' blending is compared too.
  bar.SetColor(0x80204080);
  c.RenderTexture(nullptr, bar, tsampv_Linear);
  c.PaintFrame(20, 20, 620, 340, 0xFFFFC000, 3);
  c.SetRenderTarget(nullptr);
  return t;
}

// Draws the transition's halfway frame, from the plain picture to the one with words. c and self
// are the same context; self is the shared pointer that Init takes. Init reports success as 0,
// while Step reports it as true. The target is bound before Step, which is handed only the two
// pictures and the progress.
IhxTexturePtr Middle(IhxContext& c, const IhxContextPtr& self, const std::string& dfx) {
  const IhxTexturePtr in = Picture(c, 3, true), out = Picture(c, 7, false);
  IhxTexturePtr t = Target(c);
  ThxDXDFXFile transition(dfx);
  if (transition.Init(self, int32_t(kW), int32_t(kH)) != 0) throw probe::Error("the transition does not start");
  if (!transition.Step(0.5f, out, in)) throw probe::Error("the transition draws nothing");
  c.SetRenderTarget(nullptr);
  return t;
}

// Pixels with a channel more than 2 apart.
size_t Over(const IhxTexturePtr& a, const IhxTexturePtr& b) {
  // Both locks are held until the function returns, so the data pointers stay usable through the
  // whole loop.
  auto la = a->LockRect(nullptr, {tlfReadOnly}), lb = b->LockRect(nullptr, {tlfReadOnly});
  size_t over = 0;
  for (uint32_t y = 0; y < kH; ++y)
    for (uint32_t x = 0; x < kW; ++x) {
      // Each row is found through its own lock's pitch, because the two devices may lay out rows
      // with different padding.
      const auto pa = static_cast<const uint8_t*>(la->GetData()) + ptrdiff_t(y) * la->GetPitch() + x * 4;
      const auto pb = static_cast<const uint8_t*>(lb->GetData()) + ptrdiff_t(y) * lb->GetPitch() + x * 4;
      for (int k = 0; k < 4; ++k)
        if (std::abs(int(pa[k]) - int(pb[k])) > 2) {
          // Leaving the channel loop here counts a pixel once, however many of its channels
          // differ. Alpha is compared like the colours.
          ++over;
          break;
        }
    }
  return over;
}

int Gl(const probe::Args& args) {
  probe::NeedArgs(args, 2, "OUTDIR EFFECT.fx");
  RegisterBuiltInContextFilters();
  std::string reason;
  const ThxRenderDeviceKind kind = ChooseRenderDevice(reason);
  const std::string renderer = GLRendererString();
  std::printf("device: %s (%s)\nrenderer: %s\n", kind == ThxRenderDeviceKind::GL ? "GL" : "software", reason.c_str(),
              renderer.empty() ? "none" : renderer.c_str());
  // The chosen device and the reason are already printed at this point, so they can be read even
  // where there is no GL device to compare with.
  if (renderer.empty()) throw probe::Error("no GL device: " + reason);
  const std::filesystem::path out(args[0]);
  std::filesystem::create_directories(out);
  const std::string dfx = (out / "effect.dfx").string();
  std::string errors;
  // The effect is compiled once into OUTDIR, and both devices load that same file.
  if (!MakeDFXFile(args[1], dfx, errors)) throw probe::Error(errors);
  // The contexts are declared before the textures, so at the end of the command the textures are
  // released first, while their devices still exist.
  const IhxContextPtr gl = Device(true), soft = Device(false);
  const IhxTexturePtr slides[2] = {Slide(*gl), Slide(*soft)};
  const IhxTexturePtr middles[2] = {Middle(*gl, gl, dfx), Middle(*soft, soft, dfx)};
  slides[0]->SaveToFile((out / "gl-slide.png").string());
  slides[1]->SaveToFile((out / "soft-slide.png").string());
  middles[0]->SaveToFile((out / "gl-transition.png").string());
  middles[1]->SaveToFile((out / "soft-transition.png").string());
  const size_t total = size_t(kW) * kH, slideOver = Over(slides[0], slides[1]), midOver = Over(middles[0], middles[1]);
  std::printf("slide: %zu of %zu pixels differ by more than 2\n", slideOver, total);
  std::printf("transition at 0.5: %zu of %zu pixels differ by more than 2\n", midOver, total);
  // At most one pixel in 200, or 0.5 %, may differ, judged for each picture by itself. Of 230400
  // pixels, 1152 still pass and 1153 do not. The multiplication keeps the test in whole numbers.
  const bool equal = slideOver * 200 <= total && midOver * 200 <= total;
  std::printf("equal within tolerance: %s\n", equal ? "yes" : "no");
  return equal ? 0 : 1;
}

}  // namespace

ZV_PROBE_COMMAND("gl", "OUTDIR EFFECT.fx", Gl);
