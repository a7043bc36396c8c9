// The shape element: the stored resource (stroke defaults, hashes, rows and
// the untouched default rectangle), the live data on a dmEdit controller
// (placeholder, masks, the editor's outline, bounds against textures), the
// handle drag and pen drawing with their undo steps, and the safety rules
// (no live data without a controller, snapshots that do not parse).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

#include "HX.Bitmap.h"
#include "HX.DataSet.h"
#include "HX.Shape.DrawingML.UserEdit.h"
#include "ZV.TestShapeScene.h"

namespace zv::test {
namespace {

// Narrow text lets the tests search with plain literals and compare with readable output on
// failure.
std::string U8(const std::u16string& Text) { return Utf16ToUtf8(Text); }

// Pixels of a bitmap whose colour is mostly red.
int RedPixels(ThxBitmap& Bitmap) {
  // Counts a pixel when red is at least 64 and more than three times both green and blue, so
  // darker edge pixels of a red line count too: (200, 60, 60) does, as 180 < 200, and (200, 70,
  // 70) does not, as 210 > 200. The pitch is in bytes, so the row address is worked out on bytes
  // before the cast. A failed map gives 0.
  TBitmapData data;
  if (!Bitmap.Map(TMapAccess::Read, data)) return 0;
  int count = 0;
  for (int y = 0; y < data.Height; ++y) {
    const auto* row =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(data.Data) + y * data.Pitch);
    for (int x = 0; x < data.Width; ++x) {
      const uint32_t p = row[x];
      const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      if (r >= 64 && 3 * g < r && 3 * b < r) ++count;
    }
  }
  Bitmap.Unmap(data);
  return count;
}

// ---- The resource alone ---------------------------------------------------------------

TEST(ShapeResource, AFreshResourceHasTheDefaultStrokeUntilTheElementPushesItsBorder) {
  ThxShapeResource shape(u"s");
  EXPECT_TRUE(shape.StrokeEnabled());
  EXPECT_FLOAT_EQ(shape.StrokeSize(), 2.0f);
  EXPECT_EQ(shape.StrokeColor(), 0xFF202020u);
  EXPECT_EQ(shape.StrokeJoin(), ebjRound);
  EXPECT_EQ(shape.ResourceType(), rtShape);
}

TEST(ShapeResource, TheResourceHashFollowsTheShapeDataAndTheDataHashDoesNot) {
  ThxShapeResource shape(u"s");
  shape.SetShapeData(u"roundRect");
  // Both hashes are taken before the text is set again, so the test sees that an equal text
  // changes nothing, while a new one moves the resource hash and leaves the data hash alone.
  const uint32_t resourceHash = shape.ResourceHash(), dataHash = shape.DataHash();
  shape.SetShapeData(u"roundRect");
  EXPECT_EQ(shape.ResourceHash(), resourceHash);
  shape.SetShapeData(u"ellipse");
  EXPECT_NE(shape.ResourceHash(), resourceHash);
  EXPECT_EQ(shape.DataHash(), dataHash);
}

// A copy shares its source's shape text; an equal text set from elsewhere
// reports no change and is shared from then on; changing the copy leaves
// the source as it was.
TEST(ShapeResource, CopiesShareTheShapeTextAndAChangeReachesOnlyTheChangedOne) {
  EnsureTestShapePresets();
  ThxShapeResource source(u"a"), copy(u"b");
  source.SetShapeData(u"<xml>one</xml>");
  const uint32_t hash = source.ResourceHash();
  copy.Assign(&source);
  // Compares the shared pointers and not the text, so two equal but separate strings would fail.
  EXPECT_EQ(copy.SharedShapeData(), source.SharedShapeData());
  const uint32_t copyHash = copy.ResourceHash();

  ThxShapeResource other(u"c");
  other.SetShapeData(u"<xml>one</xml>");
  const uint32_t otherHash = other.ResourceHash();
  other.Assign(&source);
  EXPECT_EQ(other.SharedShapeData(), source.SharedShapeData()) << "an equal text is shared";
  EXPECT_EQ(other.ResourceHash(), otherHash) << "and is no change";

  copy.SetShapeData(u"<xml>two</xml>");
  EXPECT_EQ(source.ShapeData(), u"<xml>one</xml>");
  EXPECT_EQ(copy.ShapeData(), u"<xml>two</xml>");
  EXPECT_NE(copy.ResourceHash(), copyHash);
  EXPECT_EQ(source.ResourceHash(), hash);
  copy.SetShapeData(std::u16string());
  EXPECT_TRUE(copy.ShapeData().empty());
  EXPECT_NE(copy.SharedShapeData(), nullptr) << "no text reads as an empty one";

  // Every element that gets the default rectangle shares one text.
  ThxShapeResource d1(u"d1"), d2(u"d2");
  d1.LoadDefaultShape();
  d2.LoadDefaultShape();
  ASSERT_FALSE(d1.ShapeData().empty());
  EXPECT_EQ(d1.SharedShapeData(), d2.SharedShapeData());
}

TEST(ShapeResource, WithoutAShowControllerNoLiveDataIsMade) {
  EnsureTestShapePresets();
  ThxShapeResource shape(u"s");
  EXPECT_EQ(shape.ResourceData(), nullptr);
  // Must work on the stored text alone, since there is no controller to make live data for. It
  // writes a DMLShape text and marks the shape as created by the user in this session.
  shape.SetEmptyShape(true);
  EXPECT_EQ(shape.ExistingResourceData(), nullptr);
  EXPECT_TRUE(shape.SessionUserCreated());
  EXPECT_NE(U8(shape.ShapeData()).find("DMLShape"), std::string::npos);
}

TEST(ShapeResource, AnEmptyRowLoadsTheDefaultRectangleAndAShortListRaises) {
  EnsureTestShapePresets();
  ThxTestShapeScene scene;
  scene.Prepare();
  // The saved text is empty because the shape is still the default rectangle. The reload then has
  // to turn the empty row back into that rectangle, so the two halves of the test depend on each
  // other.
  const std::u16string written = scene.Save();
  EXPECT_TRUE(written.empty()) << "an untouched default rectangle is not written";
  scene.Reload();
  EXPECT_EQ(scene.Shape->ShapeData(), ThxShapeResource::GetDefaultShapeData());
  EXPECT_FALSE(scene.Shape->ShapeData().empty());
  ThxShapeResource other(u"x");
  // One row set is too few for a shape. The call raises before it stores any text, so the resource
  // is still empty afterwards.
  EXPECT_THROW(other.Assign(nullptr, {scene.ResourceRow.get()}, false, nullptr, u"", u""),
               EArgumentOutOfRangeException);
  EXPECT_TRUE(other.ShapeData().empty());
}

// ---- Live data ------------------------------------------------------------------------------

TEST(ShapeData, EmptyShapeDataShowsTheRedCrossedBox) {
  ThxTestShapeScene scene;
  scene.Shape->SetShapeData(u"");
  ThxShapeResourceData* data = scene.Prepare();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(U8(data->ShapeError()), "No shape data.");
  ThxBitmap bitmap;
  data->DrawToBitmap(bitmap);
  // The sides of the 960 x 540 box come to 3000 pixels. Each diagonal is about 1101 long and is
  // counted as 1000 to leave some room, so more than 5000 red pixels are needed, which the sides
  // or the diagonals alone could hardly give.
  EXPECT_GT(RedPixels(bitmap), 2 * (960 + 540) + 2 * 1000) << "the box's sides and both diagonals";
  EXPECT_EQ(data->HandlesTexture(), nullptr) << "a shape with an error has no handles";
}

TEST(ShapeData, AShapeThatDoesNotParseShowsThePlaceholderWithTheReason) {
  ThxTestShapeScene scene;
  // The tags are never closed, so parsing fails. The data still ends up prepared, with the reason
  // in ShapeError and the placeholder to draw.
  scene.Shape->SetShapeData(u"<?xml version=\"1.0\"?><xml><DMLShape>");
  ThxShapeResourceData* data = scene.Prepare();
  EXPECT_FALSE(data->ShapeError().empty());
  EXPECT_TRUE(data->Prepared());
}

TEST(ShapeData, TheDefaultRectangleNeedsAMaskOnlyWhenNotTurnedByQuarters) {
  // At 0, 90 and 180 degrees the edges of the rectangle run along the pixel rows and columns, so
  // it fills its bounds and needs no mask. At 30 or 45 degrees the corners of the bounds stay
  // uncovered, and a mask texture must exist.
  const std::pair<int, bool> cases[] = {{0, true}, {90, true}, {180, true}, {30, false}, {45, false}};
  for (const auto& [rotation, solid] : cases) {
    ThxTestShapeScene scene;
    scene.Element->SetRotationLow(rotation);
    ThxShapeResourceData* data = scene.Prepare();
    EXPECT_EQ(data->SolidMask(), solid) << rotation;
    EXPECT_EQ(data->MaskTexture() != nullptr, !solid) << rotation;
  }
}

TEST(ShapeData, InTheEditorAShapeWithoutBorderOrFillGetsAWhiteOutline) {
  ThxTestShapeScene scene;
  // Prepare pushes the element's border into the resource, so each style change needs a Prepare
  // before the stroke is read. Without a border the editor's own white outline of size 2 appears;
  // with ebLine the element's size of 7 takes over.
  scene.Element->SetBorder(ebNone);
  scene.Prepare();
  EXPECT_TRUE(scene.Shape->StrokeEnabled());
  EXPECT_EQ(scene.Shape->StrokeColor(), 0xFFFFFFFFu);
  EXPECT_FLOAT_EQ(scene.Shape->StrokeSize(), 2.0f);
  scene.Element->SetBorder(ebLine);
  scene.Element->SetBorderSize(7);
  scene.Prepare();
  EXPECT_FLOAT_EQ(scene.Shape->StrokeSize(), 7.0f);
}

TEST(ShapeData, MovingRecomputesBoundsOnlyAndResizingDrawsAgain) {
  ThxTestShapeScene scene;
  ThxShapeResourceData* data = scene.Prepare();
  // Holds the first texture by shared pointer. It stays alive after a redraw, so a new texture
  // cannot turn up at the same address and be taken for the old one, and its width can still be
  // read at the end.
  const std::shared_ptr<IhxTexture> first = data->Texture();
  ASSERT_NE(first, nullptr);
  const float left = data->LastRenderRect().ClientOrigin.X;
  // The size stays at 960 x 540 and the place gains half a pixel. The texture is kept, and the
  // fraction shows up in the origin of the render rectangle instead.
  scene.SetScreenRect(100.5f, 100, 960, 540);
  scene.Prepare();
  EXPECT_EQ(data->Texture(), first);
  EXPECT_NE(data->LastRenderRect().ClientOrigin.X, left) << "the fraction of the new place";
  // A width of 900 instead of 960 is a change of size, so a new and narrower texture is drawn.
  scene.SetScreenRect(100.5f, 100, 900, 540);
  scene.Prepare();
  EXPECT_NE(data->Texture(), first);
  EXPECT_LT(data->Texture()->GetWidth(), first->GetWidth());
}

TEST(ShapeData, AnEmptyTargetGivesNoScaleAndNoPostScale) {
  ThxTestShapeScene scene;
  ThxShapeResourceData* data = scene.Prepare();
  EXPECT_FLOAT_EQ(data->RequestScale(), 1.0f);
  scene.SetZoom(1.5f);
  EXPECT_FLOAT_EQ(data->RequestScale(), 1.5f);
  // The view and both sizes of the controller are emptied together, so no source of a scale is
  // left. The request scale then becomes 0, while the post scale stays at 1 and can still be
  // multiplied with.
  scene.View->SetTargetSize(TRect());
  scene.Controller.SetTargetSize(TRect());
  scene.Controller.SetOutputSize(TRect());
  EXPECT_FLOAT_EQ(data->RequestScale(), 0.0f);
  EXPECT_FLOAT_EQ(data->PostScale(), 1.0f);
  EXPECT_FLOAT_EQ(OutputRequestScale(nullptr), 0.0f);
}

TEST(ShapeData, LiveDataServesOnlyThePaintersOfItsOwnResource) {
  ThxTestShapeScene scene;
  ThxShapeResourceData* data = scene.Prepare();
  ThxSlideElement* other = scene.Slide->CreateElement(etShape, -1);
  // The twin has the same uid and so the same data hash as the scene's shape. For pictures an
  // equal data hash means shared live data; a shape's live data belongs to one resource, so the
  // second element must get its own.
  auto* twin = new ThxShapeResource(scene.Shape->UID());
  other->ShapePainter()->SetResource(twin);
  EXPECT_EQ(twin->DataHash(), scene.Shape->DataHash());
  other->PrepareShape(false);
  EXPECT_NE(other->ShapePainter()->ResourceData(), data);
  EXPECT_EQ(other->ShapePainter()->ResourceData(), twin->ExistingResourceData());
}

// The prepare thread lets go of the controller's lock while the live data
// prepares; the data reads the element's dims and styles under that lock
// again, so the main thread's edits made under it are no race (seen by the
// thread sanitizer, in the message alert's resize at start-up).
TEST(ShapeData, PreparingOutsideTheControllersLockReadsTheElementUnderIt) {
  ThxTestShapeScene scene;
  ThxShapeResourceData* data = scene.Prepare();
  ASSERT_NE(data, nullptr);
  std::atomic<bool> stop{false};
  std::atomic<int> passes{0};
  std::thread preparer([&] {
    // The second condition forces at least one pass even if the main thread has finished its edits
    // before this thread starts, so the check on passes cannot fail through slow scheduling.
    while (!stop.load() || passes.load() == 0) {
      data->Prepare(false, scene.Element, scene.Shape);
      ++passes;
    }
  });
  for (int i = 0; i < 200; ++i) {
    // Each edit is made under the controller's lock, the same one that Prepare takes to read the
    // element. The width switches between 0.5 and 0.6 so that size and style both change while the
    // other thread prepares.
    ThxScopedModelLock<ThxShowController> lock(&scene.Controller);
    scene.Element->SetPosition(0.1f, 0.1f, i % 2 ? 0.5f : 0.6f, 0.5f);
    scene.Element->SetOpacity(uint8_t(50 + i % 50));
  }
  stop = true;
  preparer.join();
  EXPECT_GT(passes.load(), 0);
  ThxScopedModelLock<ThxShowController> lock(&scene.Controller);
  // The last turn has i = 199, which is odd, so the final width is 0.5. The preparing thread has
  // been joined by now and cannot be in the middle of a read.
  EXPECT_FLOAT_EQ(scene.Element->Dims().Width, 0.5f);
}

// ---- Handles ----------------------------------------------------------------------------------

// A roundRect over (480, 270) 960 x 540: its corner handle sits on the top
// edge 90 pixels (1/6 of the shorter side) from the left.
class ShapeHandles : public ::testing::Test {
 protected:
  ShapeHandles() {
    Scene.Shape->SetShapeData(u"roundRect");
    // Selected before Prepare, so that the prepared data is that of a selected element and its
    // handles are there to be pressed.
    Scene.Element->SetSelected(true);
    Scene.Prepare();
  }
  // The shape starts at x = 480 and the corner handle is 540 / 6 = 90 further on, which gives 570.
  // Its y is the top edge at 270.
  const TPointF kHandle{570, 270};
  ThxTestShapeScene Scene;
  ThxCursor Cursor = 0;
};

TEST_F(ShapeHandles, APressAndReleaseOnAHandleIsOneAdjustStepWhoseUndoRestoresTheData) {
  // The caption is remembered along with the shape text. If the press and the release each added a
  // step, one undo would bring back the text but leave another "Adjust Shape" on top of the stack.
  const std::u16string before = Scene.Shape->ShapeData();
  const std::u16string captionBefore = Scene.Stack->UndoCaption();
  ASSERT_TRUE(Scene.Press(kHandle.X, kHandle.Y, Cursor));
  EXPECT_EQ(Cursor, -2);
  ASSERT_TRUE(Scene.Release(kHandle.X, kHandle.Y, Cursor));
  EXPECT_EQ(U8(Scene.Stack->UndoCaption()), "Adjust Shape");
  ASSERT_TRUE(Scene.Stack->Undo());
  EXPECT_EQ(Scene.Shape->ShapeData(), before);
  EXPECT_EQ(Scene.Stack->UndoCaption(), captionBefore) << "press and release made one step";
}

TEST_F(ShapeHandles, ADragChangesTheShapeAndUndoAndRedoSwapTheStoredData) {
  const std::u16string before = Scene.Shape->ShapeData();
  ASSERT_TRUE(Scene.Press(kHandle.X, kHandle.Y, Cursor));
  ASSERT_TRUE(Scene.Move(kHandle.X + 60, kHandle.Y, Cursor));
  ASSERT_TRUE(Scene.Release(kHandle.X + 60, kHandle.Y, Cursor));
  // Read after the release, since that is when the result of the drag is stored.
  const std::u16string after = Scene.Shape->ShapeData();
  EXPECT_NE(after, before);
  // A drag also marks the shape as the element's own, so it counts as overriding the master.
  EXPECT_TRUE(Scene.Element->IsMasterOverride(mofShape));
  ASSERT_TRUE(Scene.Stack->Undo());
  EXPECT_EQ(Scene.Shape->ShapeData(), before);
  ASSERT_TRUE(Scene.Stack->Redo());
  EXPECT_EQ(Scene.Shape->ShapeData(), after);
}

TEST_F(ShapeHandles, HandlesHideOnlyOnceTheDragPassesOnePixel) {
  ASSERT_TRUE(Scene.Press(kHandle.X, kHandle.Y, Cursor));
  // One pixel along both axes is still no drag, so the handles stay; two pixels along one axis
  // are. Each check goes through Prepare because that is where the handles texture is made or
  // dropped. The release brings it back.
  ASSERT_TRUE(Scene.Move(kHandle.X + 1, kHandle.Y - 1, Cursor));
  EXPECT_NE(Scene.Prepare()->HandlesTexture(), nullptr);
  ASSERT_TRUE(Scene.Move(kHandle.X + 2, kHandle.Y, Cursor));
  EXPECT_EQ(Scene.Prepare()->HandlesTexture(), nullptr);
  ASSERT_TRUE(Scene.Release(kHandle.X + 2, kHandle.Y, Cursor));
  EXPECT_NE(Scene.Prepare()->HandlesTexture(), nullptr);
}

TEST_F(ShapeHandles, OnlyAHandleTakesThePressAndLosingTheElementEndsTheDrag) {
  EXPECT_FALSE(Scene.Press(900, 500, Cursor)) << "inside the shape but on no handle";
  EXPECT_EQ(Scene.Element->GetSizerAtPoint(kHandle), esHandle);
  ASSERT_TRUE(Scene.Press(kHandle.X, kHandle.Y, Cursor));
  ASSERT_TRUE(Scene.Move(kHandle.X + 40, kHandle.Y, Cursor));
  // Taken in the middle of the drag, after the move. The text differs once the element is
  // deselected, which shows that losing the selection stores the result just as a release would.
  const std::u16string before = Scene.Shape->ShapeData();
  Scene.Element->SetSelected(false);
  EXPECT_NE(Scene.Shape->ShapeData(), before) << "the drag ended as a release";
  // Returns false because the deselection has already finished the drag and left nothing to end.
  EXPECT_FALSE(Scene.Data()->FinishHandleMove());
}

// ---- Pen drawing ------------------------------------------------------------------------------

class ShapePen : public ::testing::Test {
 protected:
  ShapePen() {
    Scene.Element->SetSelected(true);
    // Starts from an empty drawn shape on a selected element, which is the state in which the pen
    // waits for its first point, with paNewPath as its action.
    Scene.Shape->SetEmptyShape(true);
    Scene.Prepare();
  }
  // The move comes first because the pen chooses its action from the place under the pointer, and
  // the press then carries that action out. A failing ASSERT leaves only this helper, not the test
  // that called it.
  void Click(float X, float Y) {
    ASSERT_TRUE(Scene.Move(X, Y, Cursor));
    ASSERT_TRUE(Scene.Press(X, Y, Cursor));
  }
  TPenAction Pen() const { return Scene.Data()->PenAction(); }
  ThxTestShapeScene Scene;
  ThxCursor Cursor = 0;
};

TEST_F(ShapePen, ATriangleClosedWithinTenPixelsSurvivesSaveAndReload) {
  EXPECT_EQ(Pen(), paNewPath);
  Click(600, 350);
  EXPECT_EQ(Pen(), paExtendPath);
  EXPECT_EQ(Cursor, -3);
  Click(800, 350);
  Click(700, 500);
  // From the first point at (600, 350) this is 7 across and 6 down, a distance of about 9.2, which
  // is inside the 10 pixels. The later move to x = 640 is 40 away and must bring back
  // paExtendPath.
  ASSERT_TRUE(Scene.Move(607, 356, Cursor));
  EXPECT_EQ(Pen(), paClosePath) << "within 10 pixels of the first point";
  ASSERT_TRUE(Scene.Move(640, 356, Cursor));
  EXPECT_EQ(Pen(), paExtendPath) << "moved away again";
  ASSERT_TRUE(Scene.Move(607, 356, Cursor));
  // This press closes the path and adds no point of its own: the outline still runs from 600 to
  // 800 and from 350 to 500, hence the spans of 200 x 150 below.
  ASSERT_TRUE(Scene.Press(607, 356, Cursor));
  EXPECT_EQ(Pen(), paNone);
  // The element now spans the drawn outline.
  const ThxVectorRectF spans = Scene.Element->ScreenDims();
  EXPECT_NEAR(spans.Left, 600, 1);
  EXPECT_NEAR(spans.Top, 350, 1);
  EXPECT_NEAR(spans.Width, 200, 1);
  EXPECT_NEAR(spans.Height, 150, 1);
  EXPECT_EQ(U8(Scene.Stack->UndoCaption()), "Add Point with Pen");
  const std::u16string saved = Scene.Save();
  ASSERT_FALSE(saved.empty());
  // The saved text must hold the closing command but no trace of the pen's editing state, or a
  // reloaded shape would carry on as a half-drawn one.
  EXPECT_NE(U8(saved).find("close"), std::string::npos);
  EXPECT_EQ(U8(saved).find("penEdit"), std::string::npos);
  Scene.Reload();
  ThxShapeResourceData* data = Scene.Prepare();
  EXPECT_TRUE(data->ShapeError().empty());
  EXPECT_FALSE(data->IsEmptyCustomShape());
  EXPECT_EQ(Scene.Shape->ShapeData(), saved);
  // The bounds are those of the fill after the reload, so they show that the drawn size came back
  // from the stored text. Two pixels of tolerance allow for rounding at both edges.
  const ThxShapeBitmapFactoryRasterBounds fill = data->LastRenderRect();
  EXPECT_NEAR(fill.ClientFillBounds.Right - fill.ClientFillBounds.Left, 200, 2);
  EXPECT_NEAR(fill.ClientFillBounds.Bottom - fill.ClientFillBounds.Top, 150, 2);
}

TEST_F(ShapePen, LeavingTheElementFinishesThePathOpenAndSavesIt) {
  Click(600, 350);
  Click(800, 350);
  Click(700, 500);
  // Deselecting ends the drawing without joining the last point to the first. The path is
  // therefore stored with neither a closing command nor the pen's editing state.
  Scene.Element->SetSelected(false);
  EXPECT_EQ(Pen(), paNone);
  const std::string stored = U8(Scene.Shape->ShapeData());
  EXPECT_EQ(stored.find("close"), std::string::npos);
  EXPECT_EQ(stored.find("penEdit"), std::string::npos);
  EXPECT_FALSE(Scene.Data()->IsEmptyCustomShape());
}

TEST_F(ShapePen, EachPointIsAnUndoStepAndUndoGoesBackToTheEmptyShape) {
  Click(600, 350);
  Click(800, 350);
  // The first undo takes back the second point and leaves a path that can be extended. The next
  // one takes back the first point, so the shape is empty and the pen waits to start a new path.
  ASSERT_TRUE(Scene.Stack->Undo());
  EXPECT_EQ(Pen(), paExtendPath);
  ASSERT_TRUE(Scene.Stack->Undo());
  EXPECT_EQ(Pen(), paNewPath);
  EXPECT_TRUE(Scene.Data()->IsEmptyCustomShape());
}

TEST_F(ShapePen, ClosingIsOneUndoStepThatTakesBackTheSavedShape) {
  const std::u16string empty = Scene.Shape->ShapeData();
  Click(600, 350);
  Click(800, 350);
  Click(700, 500);
  // Only 2 pixels from the first point, so the press closes the path.
  ASSERT_TRUE(Scene.Move(600, 352, Cursor));
  ASSERT_TRUE(Scene.Press(600, 352, Cursor));
  ASSERT_NE(Scene.Shape->ShapeData(), empty);
  // Placing points does not touch the stored text; closing does. One undo must therefore restore
  // the text of the empty shape and reopen the path. The pen returns to paClosePath, its action
  // just before the press, and not to paExtendPath.
  ASSERT_TRUE(Scene.Stack->Undo());
  EXPECT_EQ(Scene.Shape->ShapeData(), empty);
  EXPECT_EQ(Pen(), paClosePath);
  ASSERT_TRUE(Scene.Stack->Redo());
  EXPECT_EQ(Pen(), paNone);
  EXPECT_NE(U8(Scene.Shape->ShapeData()).find("close"), std::string::npos);
}

TEST_F(ShapePen, AnEmptyDrawnShapeIsMarkedForDeletionWhenDeselectedButNotDuringAnUndo) {
  // Leaving an empty drawn shape marks its element for deletion, and selecting it again takes the
  // mark back. The two cases below show when leaving must not set the mark.
  Scene.Element->SetSelected(false);
  EXPECT_TRUE(Scene.Element->WantObsoleteDelete());
  Scene.Element->SetSelected(true);
  EXPECT_FALSE(Scene.Element->WantObsoleteDelete());
  // While an undo is being processed the selection may change as part of it, and the element must
  // survive that. Begin and End have to enclose the deselection, as the state is looked at when it
  // happens.
  Scene.Data()->UndoLogState().BeginProcessUndoAction();
  Scene.Element->SetSelected(false);
  Scene.Data()->UndoLogState().EndProcessUndoAction();
  EXPECT_FALSE(Scene.Element->WantObsoleteDelete());
  Scene.Element->SetSelected(true);
  Scene.Element->SetGainingFocus(true);
  Scene.Element->SetSelected(false);
  Scene.Element->SetGainingFocus(false);
  EXPECT_FALSE(Scene.Element->WantObsoleteDelete()) << "nor while it goes from selected to focused";
}

// ---- Undo safety ------------------------------------------------------------------------------

TEST(ShapeUndo, ASnapshotThatDoesNotParseGivesThePlaceholderAndTheUndoCompletes) {
  ThxTestShapeScene scene;
  ThxShapeResourceData* data = scene.Prepare();
  // Builds by hand the snapshot that an undo would replay, with the live data's own object id so
  // that it is accepted. The stored text breaks off in the middle of a tag.
  auto action = CreateShapeUndoAction(data->UndoObjectID(), u"Shape state");
  ThxPropertySet& values = action->PropSet();
  values.SetPropertyValue(u"shape-data-undo-action", dtStr, ThxVariant::Text(u"shape-state"));
  values.SetPropertyValue(u"shape-data-before", dtBoolean, ThxVariant::Bool(true));
  values.SetPropertyValue(u"shape-data-resourcedata", dtStr,
                          ThxVariant::Text(u"<?xml version=\"1.0\"?><xml><"));
  values.SetPropertyValue(u"shape-data-resourcedata-can-edit-pts", dtBoolean, ThxVariant::Bool(true));
  values.SetPropertyValue(u"shape-data-resourcedata-pen-mode", dtInt, ThxVariant::Int(2));
  // The undo must report success although the text cannot be parsed. The other values are still
  // applied, so the pen mode stored as 2 reads back as paExtendPath, and a later Prepare works as
  // usual.
  EXPECT_TRUE(data->UndoAction(action));
  EXPECT_FALSE(data->ShapeError().empty());
  EXPECT_EQ(data->PenAction(), paExtendPath);
  scene.Prepare();
  EXPECT_TRUE(data->Prepared());
}

TEST(ShapeUndo, AnActionOfAnotherObjectOrKindIsRefused) {
  ThxTestShapeScene scene;
  ThxShapeResourceData* data = scene.Prepare();
  // The two actions fail for different reasons: the first is a shape action with the id of another
  // object, the second has the right id but was not made as a shape action.
  auto foreign = CreateShapeUndoAction(NewGUID(), u"Shape state");
  auto plain = NewUndoActionPropSet(data->UndoObjectID(), u"Shape state");
  for (const std::shared_ptr<IhxUndoActionPropSet>& action : {foreign, plain}) {
    try {
      data->UndoAction(action);
      // Records the failure without throwing or returning, so the second action is still tried.
      ADD_FAILURE() << "no exception";
    } catch (const Exception& E) {
      EXPECT_STREQ(E.what(), "Incorrect undo object");
    }
  }
}

}  // namespace
}  // namespace zv::test

namespace zv::test {
namespace {

TEST(ShapeMenu, TheModelStartUpRegistersTheShapeMenuSetUp) {
  ASSERT_NE(ThxShapeResourceData::ShapeMenuSetupProc(), nullptr) << "the test program's model start-up";
  std::vector<ThxShapeMenuEntry> menu;
  // The menu starts empty and only the bit for editing points is passed, so exactly one entry,
  // enabled, must come back. The callback does nothing because no entry is chosen here.
  ThxShapeResourceData::ShapeMenuSetupProc()(menu, ShapeMenuItemBit(ThxShapeMenuItem::smiEditPoints), 0,
                                             [](int) {});
  ASSERT_EQ(menu.size(), 1u);
  EXPECT_TRUE(menu[0].Enabled);
}

}  // namespace
}  // namespace zv::test

// ---- Lock order: the controller's lock before the data's ---------------------------------

namespace zv::test {
namespace {

// Runs Change on this thread while another thread holds the controller's
// lock; once Change has had time to reach the controller's lock, that thread
// tries the data's lock, then lets the controller go. A change that waits
// for the controller while it holds the data's lock would deadlock with a
// painter that holds the controller and needs the data.
struct TLockOrderRun {
  bool Waited = false;    // Change ended only after the controller was let go
  bool DataFree = false;  // the data's lock could be had meanwhile
};
TLockOrderRun RunWhileTheControllerIsHeld(ThxTestShapeScene& Scene, ThxShapeResourceData& Data,
                                          const std::function<void()>& Change) {
  // The stage passes control between the threads: 1 means that the holder has the controller, 2
  // that Change is about to run. The holder takes its lock before it sets 1, so Change cannot get
  // there first.
  std::atomic<int> stage{0};
  std::atomic<bool> released{false};
  TLockOrderRun run;
  std::thread holder([&] {
    ThxScopedModelLock<ThxShowController> lock(&Scene.Controller);
    stage = 1;
    while (stage < 2) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Tried from the holder, the thread that would be blocked in a real deadlock. TryLock does not
    // wait, so a wrong lock order shows as false instead of hanging the test.
    run.DataFree = Data.TryLock();
    if (run.DataFree) Data.UnLock();
    // Set while the lock is still held; the lock goes at the end of the lambda. A change that had
    // to wait for the controller therefore always finds it true.
    released = true;
  });
  while (stage < 1) std::this_thread::yield();
  stage = 2;
  Change();
  // Must be read before the join. Afterwards the flag is true in any case and would say nothing
  // about whether Change had waited.
  run.Waited = released;
  holder.join();
  return run;
}

TEST(ShapeLockOrder, StrokeChangesReadTheElementsStylesOutsideTheDataLock) {
  const struct {
    const char* Name;
    std::function<void(ThxShapeResourceData&)> Change;
  } kCases[] = {
      {"stroke colour", [](ThxShapeResourceData& Data) { Data.SetStrokeColor(0xFF123456); }},
      {"stroke size", [](ThxShapeResourceData& Data) { Data.SetStrokeSize(9); }},
      {"stroke on and off", [](ThxShapeResourceData& Data) {
         // Both calls are made so that at least one is a real change, whichever state the stroke
         // starts in.
         Data.SetStrokeEnabled(true);
         Data.SetStrokeEnabled(false);
       }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.Name);
    ThxTestShapeScene scene;
    ThxShapeResourceData* data = scene.Prepare();
    ASSERT_NE(data, nullptr);
    const TLockOrderRun run = RunWhileTheControllerIsHeld(scene, *data, [&] { c.Change(*data); });
    // Without this check the next one could pass for the wrong reason: a change that never asks
    // for the controller would be over, with the data's lock free, before the holder tries it.
    EXPECT_TRUE(run.Waited) << "the change reads the element's styles";
    EXPECT_TRUE(run.DataFree);
  }
}

}  // namespace
}  // namespace zv::test
