// Element geometry: the undoable position, the text push, the paint bounds
// and clip rectangle on an off-screen renderer, the text wrap, and the
// element buffer's screen rectangle.
#include <gtest/gtest.h>

#include "HX.Context.h"
#include "HX.PolygonWrap.h"
#include "HX.Shape.Color.h"
#include "HX.Shape.DrawingML.PaintStyle.h"
#include "ZV.OffscreenRendererView.h"
#include "ZV.SlideElementText.h"
#include "model_fixture.h"

namespace zv::test {
namespace {

// View is built for every test but handed to the controller only by UseRenderer. The other tests
// thus run on the target size of 320 x 240 alone, without a renderer.
class ElementGeometryTest : public ModelTest {
 protected:
  ElementGeometryTest() {
    ThxRendererRequest request;
    request.OutputSize = {0, 0, 320, 240};
    View = std::make_unique<ThxOffscreenRendererView>(request);
    // What a renderer tells its context: the output it paints.
    IhxContextDims* dims = View->Context()->GetDims();
    dims->SetSimpleOutput(true);
    dims->SetOutputSize(ThxVectorRectF(request.OutputSize));
    Controller.SetTargetSize({0, 0, 320, 240});
  }
  // This must run before the members go, because the controller lives in the base class and would
  // otherwise keep a pointer to a destroyed View. It also runs for tests that never set a
  // renderer.
  ~ElementGeometryTest() override { Controller.SetRenderer(nullptr); }

  void UseRenderer() { Controller.SetRenderer(View.get()); }

  ThxSlideElement* AddElement(const std::u16string& UID, float X, float Y, float W, float H) {
    ThxSlideElement* element = Slide->CreateElement(etText, -1);
    element->SetUID(UID);
    element->SetPositionLow(X, Y, W, H);
    return element;
  }
  ThxSlideElement* AddText(const std::u16string& UID, const std::u16string& Text, float X, float Y, float W,
                           float H) {
    ThxSlideElement* element = AddElement(UID, X, Y, W, H);
    auto* resource = new ThxTextResource(UID);
    element->ForegroundPainter()->SetResource(resource);
    // With an empty text the resource is attached but no characters are set. The element then has
    // a text layer without content, which the push cases tell apart from one with words.
    if (!Text.empty()) resource->SetPlainText(Text);
    return element;
  }

  std::unique_ptr<ThxOffscreenRendererView> View;
};

TEST_F(ElementGeometryTest, APositionIsRoundedAndANegativeSizeFlipsTheCorner) {
  ThxSlideElement* e = AddElement(u"box", 0, 0, 0.1f, 0.1f);
  e->SetPosition(0.5f, 0.4f, -0.2f, 0.30000004f);
  EXPECT_FLOAT_EQ(e->X(), 0.3f) << "the element lies left of X";
  EXPECT_FLOAT_EQ(e->Width(), 0.2f);
  EXPECT_FLOAT_EQ(e->Y(), 0.4f);
  EXPECT_FLOAT_EQ(e->Height(), 0.3f) << "six decimals";
  e->SetPosition(0.1f, 0.9f, 0.2f, -0.5f);
  EXPECT_FLOAT_EQ(e->Y(), 0.4f);
  EXPECT_FLOAT_EQ(e->Height(), 0.5f);
}

// The height is taken as asked, but the Y of 0.5 is overruled: it becomes 1 - 0.2 = 0.8, so that
// the element ends at the slide's lower edge.
TEST_F(ElementGeometryTest, TheCopyrightElementStaysOnTheBottomEdge) {
  ThxSlideElement* e = AddElement(u"COPYRIGHT", 0, 0.9f, 1, 0.1f);
  e->SetPosition(0, 0.5f, 1, 0.2f);
  EXPECT_FLOAT_EQ(e->Y(), 0.8f);
  EXPECT_FLOAT_EQ(e->Height(), 0.2f);
}

TEST_F(ElementGeometryTest, AMoveIsLoggedAndTheSamePlaceNot) {
  ThxSlideElement* e = AddElement(u"box", 0.1f, 0.1f, 0.2f, 0.2f);
  const int before = Stack->ActionCount();
  e->SetPosition(0.1f, 0.1f, 0.2f, 0.2f);
  EXPECT_EQ(Stack->ActionCount(), before) << "nothing changed, nothing logged";
  e->SetPosition(0.3f, 0.1f, 0.2f, 0.2f);
  EXPECT_GT(Stack->ActionCount(), before);
  EXPECT_EQ(U8(Stack->UndoCaption()), "Element Position");
}

TEST_F(ElementGeometryTest, MovingByHandOverridesTheMastersDims) {
  ThxSlideElement* e = AddElement(u"box", 0.1f, 0.1f, 0.2f, 0.2f);
  // The position is changed while this flag is on, and the element then carries the override for
  // its dims.
  e->SetInDimsChange(true);
  e->SetPosition(0.2f, 0.1f, 0.2f, 0.2f);
  EXPECT_TRUE(e->IsMasterOverride(mofDims));
}

// The indices run X, Y, width, height from 0. Setting Y moves the element and keeps its height, so
// the lower edge moves along with it.
TEST_F(ElementGeometryTest, DimsByIndex) {
  ThxSlideElement* e = AddElement(u"box", 0.1f, 0.2f, 0.3f, 0.4f);
  EXPECT_FLOAT_EQ(e->DimsValue(2), 0.3f);
  EXPECT_EQ(e->DimsValue(7), 0) << "no such index";
  e->SetDimsValue(1, 0.25f);
  EXPECT_FLOAT_EQ(e->Y(), 0.25f);
  EXPECT_FLOAT_EQ(e->Height(), 0.4f);
}

struct TPushCase {
  const char* Name;
  const char16_t* OtherUID;
  const char16_t* OtherText;
  // Where the other text stands, as fractions of the slide's height.
  float OtherTop, OtherHeight;
  // The expected push at the top and the bottom of the content, in the same fractions.
  float Top, Bottom;
};

class TextPushTest : public ElementGeometryTest, public ::testing::WithParamInterface<TPushCase> {};

TEST_P(TextPushTest, ContentLeavesRoomForTheSmallEdgeTexts) {
  const TPushCase& c = GetParam();
  ThxSlideElement* content = AddText(u"CONTENT", u"Words", 0.1f, 0.05f, 0.8f, 0.9f);
  AddText(c.OtherUID, c.OtherText, 0, c.OtherTop, 1, c.OtherHeight);
  // No case expects a negative push, so a value that was never written cannot pass, not even where
  // 0 is expected.
  float top = -1, bottom = -1;
  content->GetTextPush(top, bottom, false);
  EXPECT_NEAR(top, c.Top, 1e-6);
  EXPECT_NEAR(bottom, c.Bottom, 1e-6);
  EXPECT_NEAR(content->MarginBottomPush(), c.Bottom * 240, 1e-3) << "in target pixels";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextPushTest,
    ::testing::Values(TPushCase{"CopyrightAtTheBottom", u"COPYRIGHT", u"(c) 2026", 0.9f, 0.1f, 0, 0.05f},
                      TPushCase{"TallCopyrightIgnored", u"COPYRIGHT", u"(c) 2026", 0.5f, 0.5f, 0, 0},
                      TPushCase{"EmptyCopyrightIgnored", u"COPYRIGHT", u"", 0.9f, 0.1f, 0, 0},
                      TPushCase{"EmptyNextSlideCounts", u"NEXT_SLIDE", u"", 0.9f, 0.1f, 0, 0.05f},
                      TPushCase{"ClockAtTheTop", u"FOLDBACK_CLOCK", u"12:00", 0, 0.1f, 0.05f, 0}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// With the last argument true the push is stored on the element, and the result tells whether the
// stored value changed. The second call finds the same overlap and reports no change.
TEST_F(ElementGeometryTest, AStoredPushIsWrittenOnceAndThenUnchanged) {
  ThxSlideElement* content = AddText(u"CONTENT", u"Words", 0.1f, 0.05f, 0.8f, 0.9f);
  AddText(u"COPYRIGHT", u"(c)", 0, 0.9f, 1, 0.1f);
  float top = 0, bottom = 0;
  EXPECT_TRUE(content->GetTextPush(top, bottom, true)) << "nothing stored yet";
  EXPECT_FALSE(content->GetTextPush(top, bottom, true));
}

// The fixture has a View, but this test does not call UseRenderer. The queries must then answer
// with empty rectangles and not reach for a renderer.
TEST_F(ElementGeometryTest, WithoutARendererTheScreenViewsAreEmpty) {
  ThxSlideElement* e = AddElement(u"box", 0.1f, 0.1f, 0.2f, 0.2f);
  EXPECT_TRUE(e->ScreenDims().IsEmpty());
  EXPECT_TRUE(e->GetPaintBounds(true, true, true, true).IsEmpty());
  EXPECT_TRUE(e->ClipRect().IsEmpty());
}

TEST_F(ElementGeometryTest, AnElementOnTheScreenClipsToItsPaintBounds) {
  UseRenderer();
  ThxSlideElement* e = AddElement(u"box", 0.25f, 0.25f, 0.5f, 0.5f);
  const ThxVectorRectF screen = e->ScreenDims();
  // Two empty rectangles would also be equal, so the comparison of clip and bounds means something
  // only once the element is known to be on the screen.
  ASSERT_FALSE(screen.IsEmpty());
  const ThxVectorRectF bounds = e->GetPaintBounds(false, true, true, true);
  EXPECT_EQ(e->ClipRect(), bounds);
  const ThxVectorRectF padded = e->MinMaxDims();
  EXPECT_FLOAT_EQ(padded.Width, bounds.Width + 40) << "20 pixels of handle room each side at scale 1";
}

// The element starts at 1.02 x 320 = 326.4, which is 6.4 pixels beyond the right edge. A shadow
// thrown 20 to the left therefore reaches back onto the screen. The clip is given in the element's
// own place and not the shadow's, because that part of the element has to be painted for its
// shadow to be made.
TEST_F(ElementGeometryTest, AnElementOffTheScreenClipsToNothingUnlessItsShadowReachesIn) {
  UseRenderer();
  ThxSlideElement* e = AddElement(u"box", 1.02f, 0.25f, 0.2f, 0.2f);
  EXPECT_TRUE(e->ClipRect().IsEmpty());
  e->SetShadow(true);
  e->SetShadowOpacity(50);
  e->SetShadowAngle(180);  // the shadow falls to the left, onto the screen
  e->SetShadowOffset(20);
  e->SetShadowRadius(0);
  const ThxVectorRectF clip = e->ClipRect();
  const ThxVectorRectF screen = e->ScreenDims();
  EXPECT_FALSE(clip.IsEmpty());
  EXPECT_FLOAT_EQ(clip.Left, screen.Left) << "the part whose shadow lands on screen";
}

TEST_F(ElementGeometryTest, ALineBorderGrowsTheOuterDimsByHalfItsWidth) {
  UseRenderer();
  ThxSlideElement* e = AddElement(u"box", 0.25f, 0.25f, 0.5f, 0.5f);
  e->SetBorder(ebLine);
  // Nothing is prepared or painted here, so the line width that the outer dims rely on is set by
  // hand. Half of 6 goes to each side: the left edge moves out by 3 and the width grows by 6.
  e->SetLastLineWidth(6);
  const ThxVectorRectF inner = e->ScreenDims(), outer = e->ScreenOuterDims();
  EXPECT_FLOAT_EQ(outer.Left, inner.Left - 3);
  EXPECT_FLOAT_EQ(outer.Width, inner.Width + 6);
}

// The wrap is in target pixels: 0.5 x 320 = 160 wide and 0.25 x 240 = 60 high, with the centre at
// half of each. The target size is enough for this, so no renderer is set.
TEST_F(ElementGeometryTest, AnElementWithoutShapeWrapsItsTextInItsRectangle) {
  ThxSlideElement* e = AddElement(u"box", 0, 0, 0.5f, 0.25f);
  IhxPolygonWrapPtr wrap;
  TPointF centre;
  e->GetPolygonWrapping(wrap, centre);
  ASSERT_TRUE(wrap);
  const ThxRectF bounds = wrap->GetBounds();
  EXPECT_FLOAT_EQ(bounds.Right - bounds.Left, 160);
  EXPECT_FLOAT_EQ(bounds.Bottom - bounds.Top, 60);
  EXPECT_FLOAT_EQ(centre.X, 80);
  EXPECT_FLOAT_EQ(centre.Y, 30);
}

// The first row of fields is the clip handed in, the second the buffer rectangle expected for it.
struct TBufferCase {
  float Left, Top, Width, Height;
  float BufLeft, BufTop, BufWidth, BufHeight;
};

// The size is rounded up and gets 8 more: 99.5 becomes 100 + 8 = 108. The corner is brought to a
// whole pixel and moved out by 3, so 10.25 gives 7. A left edge of -3.25 counts as -3 and gives
// -6. The first clip, x 10.25 to 109.75, thus lies well inside the buffer from 7 to 115.
TEST(ElementBufferDims, TheClipLandsOnWholePixelsWithFourToSpare) {
  const TBufferCase cases[] = {
      {10.25f, 20.5f, 99.5f, 40, 7, 17, 108, 48},
      {10, 20, 99.5f, 40, 7, 17, 108, 48},
      {-3.25f, 0, 10, 10, -6, -3, 18, 18},
  };
  for (const TBufferCase& c : cases) {
    const ThxVectorRectF r =
        ThxSlideElementBuffer::BufferScreenDims(ThxVectorRectF::Create(TPointF(c.Left, c.Top), c.Width, c.Height));
    EXPECT_FLOAT_EQ(r.Left, c.BufLeft) << c.Left;
    EXPECT_FLOAT_EQ(r.Top, c.BufTop) << c.Top;
    EXPECT_FLOAT_EQ(r.Width, c.BufWidth);
    EXPECT_FLOAT_EQ(r.Height, c.BufHeight);
  }
}

// CreateBuffer already redirects the context to the buffer's texture. Starting again must not save
// the target a second time, or the buffer's own texture would be remembered and ending would never
// get back to the real one. A second end, and painting the buffer afterwards, must leave the
// restored target alone.
TEST_F(ElementGeometryTest, ABufferStartsOnceAndEndsOnce) {
  UseRenderer();
  ThxSlideElement* e = AddElement(u"box", 0.25f, 0.25f, 0.5f, 0.5f);
  std::shared_ptr<IhxContext> context = View->Context();
  const IhxTexturePtr before = context->GetRenderTarget();
  std::unique_ptr<ThxSlideElementBuffer> buffer = ThxSlideElementBuffer::CreateBuffer(*e);
  ASSERT_TRUE(buffer);
  EXPECT_TRUE(buffer->Buffering());
  EXPECT_EQ(context->GetRenderTarget(), buffer->RenderTexture);
  EXPECT_TRUE(context->GetDims()->GetBuffering());
  buffer->StartBuffering();
  buffer->EndBuffering();
  EXPECT_EQ(context->GetRenderTarget(), before) << "the target saved by the first start";
  EXPECT_FALSE(context->GetDims()->GetBuffering());
  buffer->EndBuffering();
  EXPECT_EQ(context->GetRenderTarget(), before);
  buffer->PaintRenderBuffer();
  EXPECT_EQ(context->GetRenderTarget(), before);
}

}  // namespace
}  // namespace zv::test

namespace zv::test {
namespace {

// The test program's start-up (model_env) ran without a shapes preset file.
TEST(ModelStartup, WithoutAPresetFileTheDefaultShapeStyleIsSetAllTheSame) {
  // Nothing is set up here: the style must already be in place from the start-up, and the test
  // only reads it.
  const IhxShapePaintStylePtr style = GetDefaultShapePaintStyle();
  EXPECT_EQ(style->GetFillColor()->GetAlphaColor(), 0xFF4174C6u);
  EXPECT_EQ(style->GetStrokeColor()->GetAlphaColor(), 0xFF202020u);
  EXPECT_EQ(style->GetTraceColor()->GetAlphaColor(), 0xFFFF0000u);
  EXPECT_FLOAT_EQ(style->GetStrokeSize(), 2.0f);
  EXPECT_TRUE(style->GetAllowStroke());
  EXPECT_TRUE(style->GetAllowFill());
  EXPECT_FALSE(style->GetTracePaths());
  EXPECT_TRUE(style->GetAlwaysTracePenPathEnd());
}

TEST(ModelStartup, AMenuIdIsCurrentUntilTheNextIsTaken) {
  // Any earlier test in the same process may have taken ids, so only a lower bound can be checked.
  // The counter is raised before its value is handed out, which makes 2 the smallest id.
  const int64_t first = NewMenuID();
  EXPECT_GE(first, 2) << "the counter starts at 1";
  EXPECT_TRUE(IsMenuIDCurrent(first));
  const int64_t second = NewMenuID();
  EXPECT_EQ(second, first + 1);
  // Only the newest id is current, so taking another one is all it takes to make older menus out
  // of date.
  EXPECT_FALSE(IsMenuIDCurrent(first));
  EXPECT_TRUE(IsMenuIDCurrent(second));
}

TEST(ModelStartup, TheUnitsStartInOrder) {
  const std::vector<std::string>& order = ThxModelStartup::UnitOrder();
  // This has to stop the test, because front and back of an empty vector are undefined.
  ASSERT_FALSE(order.empty());
  EXPECT_EQ(order.front(), "ZV.Presentations.GarbageCollector");
  EXPECT_EQ(order.back(), "ZV.SlideElementFeed");
  // The position is the distance from the start. A unit that is not in the list gets the list's
  // size, so the earlier unit of a pair cannot pass the check by being absent.
  const auto at = [&order](const char* Unit) { return std::find(order.begin(), order.end(), Unit) - order.begin(); };
  EXPECT_LT(at("ZV.PresentationsDefaults"), at("ZV.PresentationsTransition"));
  EXPECT_LT(at("ZV.PresentationsTransition"), at("ZV.SlideElementShape"));
}

}  // namespace
}  // namespace zv::test
