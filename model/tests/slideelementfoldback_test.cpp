// Fold-back target elements: frames of the source output become the
// texture, inside the element's margins; flushing, device loss, a missing
// render context and a missing paint buffer factory.
#include <gtest/gtest.h>

#include "HX.Context.h"
#include "ZV.SlideElementFoldBackTarget.h"
#include "ZV.TestPaintBuffer.h"
#include "media_fixture.h"

namespace zv::test {
namespace {

// The number sits in the low colour bits under a full alpha, so frame 3 reads back as 0xFF000003
// and a test can tell which frame is shown.
std::unique_ptr<ThxBitmap> NumberedFrame(int Number) {
  auto bitmap = std::make_unique<ThxBitmap>(32, 18);
  bitmap->ClearColor(TAlphaColor(0xFF000000u | uint32_t(Number)));
  return bitmap;
}

// Returns 0 when the copy cannot be mapped, which no numbered frame can equal because they are all
// opaque. The pixel is read out before Unmap, while the pointer is still valid.
uint32_t FirstPixel(const std::shared_ptr<IhxTexture>& Texture) {
  ThxBitmap copy(int(Texture->GetWidth()), int(Texture->GetHeight()));
  Texture->CopyTo(copy);
  TBitmapData map;
  if (!copy.Map(TMapAccess::Read, map)) return 0;
  const uint32_t pixel = reinterpret_cast<const uint32_t*>(map.Data)[0];
  copy.Unmap(map);
  return pixel;
}

class FoldBackTargetTest : public MediaTest {
 protected:
  FoldBackTargetTest() { RegisterTestPaintBuffer(); }
  // The factory is global, so it is cleared here to keep it from leaking into tests that expect
  // none.
  ~FoldBackTargetTest() override { RegisterFoldBackPaintBufferFactory(nullptr); }

  ThxFoldBackTargetResourceData* ShowTarget(const std::u16string& UID = u"FOLDBACK_TARGET") {
    Resource = new ThxFoldBackTargetResource(UID);
    Element = Show(Resource, etFoldBackTarget);
    Element->SetUID(UID);
    return dynamic_cast<ThxFoldBackTargetResourceData*>(DataOf(Element));
  }
  // Waiting for the paint makes the checks that follow independent of timing and keeps the local
  // bitmap alive until then. A failed ASSERT leaves only this helper, not the calling test.
  void Feed(ThxFoldBackTargetResourceData* Data, int Number) {
    std::unique_ptr<ThxBitmap> frame = NumberedFrame(Number);
    IhxFoldBackFramePtr queued;
    Data->AddFrame(*frame, queued);
    ASSERT_NE(queued, nullptr);
    ASSERT_TRUE(Data->WaitForPaint());
  }

  ThxFoldBackTargetResource* Resource = nullptr;
  ThxSlideElement* Element = nullptr;
};

TEST_F(FoldBackTargetTest, ShowsNothingUntilAFrameArrivesThenTheNewestFrame) {
  ThxFoldBackTargetResourceData* data = ShowTarget();
  ASSERT_NE(data, nullptr);
  EXPECT_FALSE(data->GetSupportsResize());
  // Having no frame yet is not a failure: Prepare succeeds and the texture simply stays null.
  EXPECT_TRUE(data->Prepare(false, Element, Resource));
  EXPECT_EQ(data->Texture(), nullptr);
  for (int n = 1; n <= 3; ++n) Feed(data, n);
  ASSERT_NE(data->Texture(), nullptr);
  EXPECT_EQ(FirstPixel(data->Texture()), 0xFF000003u);
  EXPECT_EQ(data->Width(), 32);
  EXPECT_EQ(data->Height(), 18);
  EXPECT_NE(data->PaintBufferData(), nullptr);
}

TEST_F(FoldBackTargetTest, FlushingEmptiesTheElementUntilTheNextFrame) {
  ThxFoldBackTargetResourceData* data = ShowTarget();
  Feed(data, 1);
  // Both the texture and the held paint data must go, otherwise the old picture would stay up
  // until the next frame.
  data->FlushBuffers();
  EXPECT_EQ(data->Texture(), nullptr);
  EXPECT_EQ(data->PaintBufferData(), nullptr);
  Feed(data, 2);
  ASSERT_NE(data->Texture(), nullptr);
  EXPECT_EQ(FirstPixel(data->Texture()), 0xFF000002u);
}

TEST_F(FoldBackTargetTest, ADeviceLossReleasesTheHeldFrameAndTheNextFrameRebuildsTheTexture) {
  ThxFoldBackTargetResourceData* data = ShowTarget();
  Feed(data, 1);
  data->DeviceLost();
  EXPECT_EQ(data->PaintBufferData(), nullptr);
  EXPECT_EQ(data->Texture(), nullptr);
  Feed(data, 4);
  ASSERT_NE(data->Texture(), nullptr);
  EXPECT_EQ(FirstPixel(data->Texture()), 0xFF000004u);
}

TEST_F(FoldBackTargetTest, FramesWithoutARenderContextAreDropped) {
  ThxFoldBackTargetResourceData* data = ShowTarget();
  Feed(data, 1);
  Live.SetRenderer(nullptr);
  // The wait still succeeds without a renderer, so the frame is used up rather than kept. After
  // the renderer returns, the texture still shows frame 1.
  Feed(data, 2);
  Live.SetRenderer(&View);
  ASSERT_NE(data->Texture(), nullptr);
  EXPECT_EQ(FirstPixel(data->Texture()), 0xFF000001u);
}

TEST_F(FoldBackTargetTest, TheMarginsShrinkTheShownRectangleOnAllFourSides) {
  IhxContextDims* dims = View.Context()->GetDims();
  dims->SetSimpleOutput(true);
  dims->SetOutputSize(ThxVectorRectF(TRect(0, 0, 1920, 1080)));
  Live.SetTargetSize(TRect(0, 0, 1920, 1080));
  ThxFoldBackTargetResourceData* data = ShowTarget();
  Element->SetPositionLow(0, 0, 1, 1);
  // Left and right differ so that a swap would show: 0.05 of 1920 is 96 pixels and 0.03 is 57.6.
  Element->SetStylePropertyValue(u"Text_Margins", u"Left", dtNumeric, ThxVariant::Double(0.05));
  Element->SetStylePropertyValue(u"Text_Margins", u"Right", dtNumeric, ThxVariant::Double(0.03));
  ASSERT_TRUE(data->Prepare(false, Element, Resource));
  const TRectF scaled = Element->MarginScaled();
  const TRectF push = Element->MarginPush();
  // The sides are drawn from two sources: left and right match MarginScaled, top and bottom match
  // MarginPush.
  const TRectF margins = data->Margins();
  EXPECT_FLOAT_EQ(margins.Left, 0.05f * 1920);
  EXPECT_FLOAT_EQ(margins.Right, 0.03f * 1920);
  EXPECT_FLOAT_EQ(margins.Left, scaled.Left);
  EXPECT_FLOAT_EQ(margins.Top, push.Top);
  EXPECT_FLOAT_EQ(margins.Right, scaled.Right);
  EXPECT_FLOAT_EQ(margins.Bottom, push.Bottom);
  ThxVectorRectF plain, inset;
  // The qualified call bypasses the override and gives the rectangle before the margins are taken
  // off.
  data->ThxShowResourceData::GetScreenRect(Element, plain);
  data->GetScreenRect(Element, inset);
  // Guards against an empty rectangle, for which the comparisons below would prove little.
  ASSERT_GT(plain.Width, 0);
  EXPECT_FLOAT_EQ(inset.Left, plain.Left + margins.Left);
  EXPECT_FLOAT_EQ(inset.Top, plain.Top + margins.Top);
  EXPECT_FLOAT_EQ(inset.Right(), plain.Right() - margins.Right);
  EXPECT_FLOAT_EQ(inset.Bottom(), plain.Bottom() - margins.Bottom);
}

TEST_F(FoldBackTargetTest, TargetsOfOneUidShareOneDataHash) {
  ThxFoldBackTargetResource a(u"FOLDBACK_TARGET"), b(u"FOLDBACK_TARGET"), c(u"ALT_TARGET");
  // The title must not enter the hash; only the differing UID of c changes it.
  a.SetTitle(u"differs");
  EXPECT_EQ(a.DataHash(), b.DataHash());
  EXPECT_NE(a.DataHash(), c.DataHash());
}

TEST_F(FoldBackTargetTest, TheBufferIsPacedByTheRetraceOrSixtyHertz) {
  // An interval of 0 falls back to sixty frames a second, 1000 / 60 cut down to 16 ms; any other
  // value, such as 20, is passed through.
  EXPECT_EQ(FoldBackPaintInterval(0), 16u);
  EXPECT_EQ(FoldBackPaintInterval(20), 20u);
  ShowTarget();
  ASSERT_NE(LastTestPaintBuffer(), nullptr);
  // Only a positive value is checked, since the actual interval depends on the output in use.
  EXPECT_GT(LastTestPaintBuffer()->Interval(), 0u);
}

TEST(FoldBackWithoutFactory, MakingTargetDataNamesWhatToRegister) {
  RegisterFoldBackPaintBufferFactory(nullptr);
  try {
    // The constructor itself must throw, so data without a paint buffer never comes into being.
    // The message has to name the registering function.
    ThxFoldBackTargetResourceData data(nullptr);
    FAIL() << "made without a paint buffer";
  } catch (const Exception& e) {
    EXPECT_NE(std::string(e.what()).find("RegisterFoldBackPaintBufferFactory"), std::string::npos);
  }
}

}  // namespace
}  // namespace zv::test
