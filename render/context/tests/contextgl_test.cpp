// The GL device draws what the software device draws (its golden
// pictures), and its textures, locks and copies keep the software device's
// semantics.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "HX.Bitmap.h"
#include "HX.SoftDrawSuite.h"
#include "gl_fixture.h"
#include "softdraw_fixture.h"
#include "zv_test_support.h"

namespace zv {
namespace {

std::vector<uint32_t> PngPixels(const std::string& File) {
  ThxBitmap bitmap;
  std::vector<uint32_t> out;
  if (!bitmap.LoadFromFile(File)) return out;
  TBitmapData data;
  if (!bitmap.Map(TMapAccess::Read, data)) return out;
  for (int y = 0; y < data.Height; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(data.Data) + ptrdiff_t(y) * data.Pitch);
    out.insert(out.end(), row, row + data.Width);
  }
  bitmap.Unmap(data);
  return out;
}

// One table over the software device's golden pictures: every picture of
// the drawing suite drawn on both devices (the software device's equal its
// goldens, DrawSuite.EveryPictureEqualsItsGoldenImage), compared as drawn,
// premultiplied (a PNG file's straight alpha would double the rounding of
// the half-covered texels).
TEST(GLDevice, DrawsTheSuiteAsTheSoftwareDevice) {
  test::ScopedBuiltInFilters filters;
  ZV_GL_CONTEXT(context);
  auto soft = SoftSuiteContext();
  ASSERT_TRUE(soft);
  const auto pictures = DrawSoftSuite(context);
  const auto references = DrawSoftSuite(soft);
  ASSERT_EQ(pictures.size(), 9u);
  ASSERT_EQ(references.size(), pictures.size());
  for (size_t i = 0; i < pictures.size(); ++i) {
    ASSERT_EQ(pictures[i].Name, references[i].Name);
    EXPECT_FALSE(PngPixels(test::TestData("drawsuite/" + pictures[i].Name + ".png")).empty());
    EXPECT_TRUE(test::NearlyEqual(test::TexturePixels(pictures[i].Texture), test::TexturePixels(references[i].Texture)))
        << pictures[i].Name;
  }
}

TEST(GLDevice, LocksWriteReadAndDiscardLikeTheSoftwareDevice) {
  ZV_GL_CONTEXT(context);
  for (auto types : {ThxResourceTypes{rtTexture}, ThxResourceTypes{rtTexture, rtRenderTarget}}) {
    IhxTexturePtr t = context->CreateTexture2(8, 4, TPixelFormat::BGRA, types, nullptr);
    ASSERT_TRUE(t);
    EXPECT_EQ(test::TexturePixels(t), std::vector<uint32_t>(32, 0u));  // new memory is transparent black
    {
      const TRect r(2, 1, 5, 3);
      auto lock = t->LockRect(&r, {});
      ASSERT_TRUE(lock);
      for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
          reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lock->GetData()) + y * lock->GetPitch())[x] =
              0xFF000000u | uint32_t(y * 16 + x);
    }
    const auto pixels = test::TexturePixels(t);
    EXPECT_EQ(pixels[1 * 8 + 2], 0xFF000000u);
    EXPECT_EQ(pixels[2 * 8 + 4], 0xFF000012u);
    EXPECT_EQ(pixels[0], 0u);
    {  // a read-only lock writes nothing back
      auto lock = t->LockRect(nullptr, {tlfReadOnly});
      static_cast<uint32_t*>(lock->GetData())[0] = 0x12345678u;
    }
    EXPECT_EQ(test::TexturePixels(t)[0], 0u);
  }
}

TEST(GLDevice, CopiesRectanglesBetweenTexturesAndOffScreenSurfaces) {
  ZV_GL_CONTEXT(context);
  IhxTexturePtr src = context->CreateTexture2(4, 4, TPixelFormat::BGRA, {rtTexture}, nullptr);
  std::vector<uint32_t> pattern(16);
  for (uint32_t i = 0; i < 16; ++i) pattern[i] = 0xFF000000u | i * 0x010203u;
  src->UpdateTexture(pattern.data(), 16);
  IhxTexturePtr dst = context->CreateTexture2(4, 4, TPixelFormat::BGRA, {rtTexture, rtRenderTarget}, nullptr);
  context->CopyTo(dst, src, TRect(1, 1, 3, 3), TPoint(0, 2));
  auto pixels = test::TexturePixels(dst);
  EXPECT_EQ(pixels[2 * 4 + 0], pattern[1 * 4 + 1]);
  EXPECT_EQ(pixels[3 * 4 + 1], pattern[2 * 4 + 2]);
  EXPECT_EQ(pixels[0], 0u);
  IhxTexturePtr off = context->CreateTexture2(4, 4, TPixelFormat::BGRA, {rtOffScreen}, nullptr);
  context->CopyTo(off, dst);
  EXPECT_EQ(test::TexturePixels(off), pixels);
  EXPECT_FALSE(context->GpuCopy(dst, src, TPoint(3, 3), TRect(0, 0, 2, 2)));  // leaves the target
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

// A texture filled on another thread (its own context of the device) is
// drawn by this one: the writer's fence orders the two.
TEST(GLDevice, ATextureFilledOnAnotherThreadIsDrawnWhole) {
  ZV_GL_CONTEXT(context);
  IhxTexturePtr target = context->CreateTexture2(64, 64, TPixelFormat::BGRA, {rtTexture, rtRenderTarget}, nullptr);
  for (uint32_t round = 0; round < 8; ++round) {
    IhxTexturePtr filled;
    const uint32_t colour = 0xFF000000u | (round * 0x203040u);
    std::thread worker([&] {
      filled = context->CreateTexture2(64, 64, TPixelFormat::BGRA, {rtTexture}, nullptr);
      std::vector<uint32_t> pixels(64 * 64, colour);
      filled->UpdateTexture(pixels.data(), 64 * 4);
    });
    worker.join();
    context->SetRenderTarget(target);
    context->GetDims()->SetScreenSize(64, 64, 96);
    context->ResetAllMatrix();
    context->ResetStates();
    context->Clear(0);
    context->RenderTexture(filled, context->GetDims()->ScreenToWorldPaint(ThxVectorRectF::Create({0, 0}, 64, 64)),
                           tsampv_Point);
    context->SetRenderTarget(nullptr);
    EXPECT_EQ(test::TexturePixels(target), std::vector<uint32_t>(64 * 64, colour)) << round;
  }
}

}  // namespace
}  // namespace zv
