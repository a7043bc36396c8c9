// The element's geometry where a shape takes part: the turned outline, the
// polygons text wraps in come from the shape's live data once it has some,
// and from the element's box without; the element's clip is the shape's.
#include <gtest/gtest.h>

#include "HX.PolygonWrap.h"
#include "HX.Shape.DrawingML.PresetGeom.h"
#include "HX.Shape.DrawingML.Utils.h"
#include "ZV.TestShapeScene.h"

namespace zv::test {
namespace {

TEST(ElementShapeGeometry, TheTurnedOutlineIsTheShapesOnceItHasLiveData) {
  ThxTestShapeScene scene;
  scene.Element->SetRotationLow(30);
  scene.Element->SetBorder(ebNone);
  ThxShapeResourceData* data = scene.Prepare();
  ASSERT_NE(data, nullptr);
  const ThxVectorRectF own = data->ScreenOuterAngleDims(*scene.Element, false);
  const ThxVectorRectF seen = scene.Element->ScreenOuterAngleDims(false);
  EXPECT_FLOAT_EQ(seen.Left, own.Left);
  EXPECT_FLOAT_EQ(seen.Top, own.Top);
  EXPECT_FLOAT_EQ(seen.Width, own.Width);
  EXPECT_FLOAT_EQ(seen.Height, own.Height);
  EXPECT_GT(seen.Width, 960) << "a turned 960 x 540 box is wider than itself";
}

TEST(ElementShapeGeometry, TextWrapsInAnEllipseAndInTheBoxWithoutAShape) {
  ThxTestShapeScene scene;
  scene.Shape->SetShapeData(u"ellipse");
  scene.Prepare();
  IhxPolygonWrapPtr wrap;
  TPointF centre;
  scene.Element->GetPolygonWrapping(wrap, centre);
  auto* polygons = dynamic_cast<ThxPolygonWrap*>(wrap.get());
  ASSERT_NE(polygons, nullptr);
  ASSERT_FALSE(polygons->GetPolygons().empty());
  EXPECT_GT(polygons->GetPolygons().front().size(), 5u) << "the ellipse's outline, not the 5-point box";

  ThxSlideElement* plain = scene.Slide->CreateElement(etImage, -1);
  plain->SetPositionLow(0, 0, 0.5f, 0.5f);
  plain->GetPolygonWrapping(wrap, centre);
  polygons = dynamic_cast<ThxPolygonWrap*>(wrap.get());
  ASSERT_NE(polygons, nullptr);
  ASSERT_EQ(polygons->GetPolygons().size(), 1u);
  EXPECT_EQ(polygons->GetPolygons().front().size(), 5u);
  EXPECT_FLOAT_EQ(centre.X, 480);
  EXPECT_FLOAT_EQ(centre.Y, 270);
}

// Every element of the program carries a shape: its paint bounds and clip
// are the shape's, and without them a shadowed picture was painted into an
// empty buffer and showed nothing.
TEST(ElementShapeGeometry, AShapedElementClipsToTheShapeItDraws) {
  ThxTestShapeScene scene;
  scene.Element->SetShadow(true);
  scene.Element->SetShadowOpacity(80);
  ThxShapeResourceData* data = scene.Prepare();
  ASSERT_NE(data, nullptr);
  const ThxVectorRectF drawn = data->GetPaintRect(scene.Element->ScreenDims());
  ASSERT_GE(drawn.Width, 960);
  const ThxVectorRectF clip = scene.Element->ClipRect();
  EXPECT_EQ(clip, drawn);
  EXPECT_EQ(scene.Element->GetPaintBounds(false, true, true, true), drawn);
}

}  // namespace
}  // namespace zv::test

namespace zv::test {
namespace {

TEST(ElementDefaultShape, MediaTextShapeAndCommentElementsGetTheDefaultRectangle) {
  EnsureTestShapePresets();
  // The program registers the shape kind at start-up; here for this test only.
  const bool registered = ThxShowResource::CreateResource(rtShape, u"probe") != nullptr;
  ThxShapeResource::RegisterResourceClass();
  ThxRecordingShowController controller{dmEdit};
  ThxPresentation* presentation = controller.PresentationList().CreatePresentation(ptPresentation);
  ThxSlide* slide = presentation->SlideList().Add(std::make_unique<ThxSlide>(&presentation->SlideList()));
  const std::pair<ThxSlideElementType, bool> cases[] = {
      {etImage, true}, {etVideo, true}, {etText, true}, {etShape, true}, {etComment, true}, {etAudio, false}};
  for (const auto& [type, shaped] : cases) {
    ThxSlideElement* element = slide->CreateElement(type, -1);
    element->ShapePainter()->SetResource(nullptr);
    element->AddDefaultShapeIfNeeded();
    EXPECT_EQ(element->HasShape(), shaped) << int(type);
    if (!shaped) continue;
    auto* shape = dynamic_cast<ThxShapeResource*>(element->ShapePainter()->Resource());
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->ShapeData(), shape->GetDefaultShapeData()) << int(type);
    const std::u16string uid = shape->UID();
    element->AddDefaultShapeIfNeeded();
    EXPECT_EQ(element->ShapePainter()->Resource()->UID(), uid) << "a second call keeps the shape";
  }
  ThxSlideElement* background = slide->CreateElement(etImage, -1);
  background->ShapePainter()->SetResource(nullptr);
  background->SetUID(u"BACKGROUND");
  background->AddDefaultShapeIfNeeded();
  EXPECT_FALSE(background->HasShape());
  controller.ClearPresentations();
  if (!registered) ThxShowResource::UnregisterClass(rtShape);
}


TEST(ElementDefaultShape, ANewTextElementGetsTheRectangleOnlyWhenThePresetGeometryIsLoaded) {
  EnsureTestShapePresets();
  const bool registered = ThxShowResource::CreateResource(rtShape, u"probe") != nullptr;
  ThxShapeResource::RegisterResourceClass();
  ThxRecordingShowController controller{dmEdit};
  ThxPresentation* presentation = controller.PresentationList().CreatePresentation(ptPresentation);
  ThxSlide* slide = presentation->SlideList().Add(std::make_unique<ThxSlide>(&presentation->SlideList()));
  EXPECT_TRUE(slide->CreateElement(etText, -1)->HasShape()) << "made with its default rectangle";
  EXPECT_FALSE(slide->Elements(0)->HasShape()) << "the background keeps none";

  // Without the geometry an empty shape would paint the missing-shape
  // placeholder and mask the text away: the element gets none.
  const IhxShapeDrawingMLPresetGeomsPtr presets = GetPresetGeoms();
  SetPresetGeoms(nullptr);
  ClearPresetShapeXMLCache();
  ThxSlideElement* bare = slide->CreateElement(etText, -1);
  SetPresetGeoms(presets);
  ClearPresetShapeXMLCache();
  EXPECT_FALSE(bare->HasShape());
  controller.ClearPresentations();
  if (!registered) ThxShowResource::UnregisterClass(rtShape);
}

}  // namespace
}  // namespace zv::test
