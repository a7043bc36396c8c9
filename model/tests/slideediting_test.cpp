// The editor's drags on a slide shown in a 1920 x 1080 edit view: moving
// with the snap pass, sizing by every handle form (aspect, Shift, Alt,
// rotated elements, zero sides), rotating with its snapping, the handle
// turned with its element, the hit tests and the rubber band.
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "HX.Context.h"
#include "HX.SysUtils.h"
#include "Platform.VirtualKeys.h"
#include "ZV.OffscreenRendererView.h"
#include "ZV.SlideElementText.h"
#include "ZV.TestResources.h"
#include "model_fixture.h"

namespace zv::test {
namespace {

// The size of the view in pixels. Elements store fractions of it, so tests divide by these: 480 of
// 1920 is 0.25. As floats they keep that division from being cut to zero.
constexpr float kWidth = 1920, kHeight = 1080;

// A picture whose live data claims a handle of its own everywhere, as a
// shape or a crop frame does over its own handles.
class ThxOwnHandleData : public ThxTestStillData {
 public:
  using ThxTestStillData::ThxTestStillData;
  // Ignores the point, so an answer other than esHandle in a test must have come from the frame's
  // handles, which were asked first.
  ThxSlideElementSizer GetSizerAtPoint(const TPointF&) override { return esHandle; }
};

class ThxOwnHandleResource : public ThxTestStillResource {
 public:
  using ThxTestStillResource::ThxTestStillResource;
  // Makes the live data above instead of the base class's still data; the test attaches it before
  // it asks for a handle.
  ThxShowResourceData* CreateResourceData(uint32_t DataHash) override {
    return MakeResourceData<ThxOwnHandleData>(DataHash);
  }
};

// Plays the part of the mouse for the slide's drag methods. A drag is Press, then one or more
// calls with the total distance from the press, then Release; the slide reads the bookmarks and
// the controller's mouse state that Press has set.
class SlideEditingTest : public ModelTest {
 protected:
  SlideEditingTest() {
    ThxRendererRequest request;
    request.OutputSize = {0, 0, int(kWidth), int(kHeight)};
    View = std::make_unique<ThxOffscreenRendererView>(request);
    IhxContextDims* dims = View->Context()->GetDims();
    dims->SetSimpleOutput(true);
    // With an output of exactly kWidth by kHeight, ScreenDims gives back the pixels that were
    // passed to Add.
    dims->SetOutputSize(ThxVectorRectF(request.OutputSize));
    Controller.SetRenderer(View.get());
  }
  // View is a member of this class and is destroyed before the controller in the base class, so
  // the controller must let go of it first or it would keep a pointer to a freed view.
  ~SlideEditingTest() override { Controller.SetRenderer(nullptr); }

  // An element given in screen pixels.
  ThxSlideElement* Add(float Left, float Top, float W, float H, bool Selected = false,
                       ThxSlideElementType Type = etImage) {
    ThxSlideElement* element = Slide->CreateElement(Type, -1);
    // Turns pixels into the fractions an element stores: Left 480 becomes 0.25, and so does Top
    // 270.
    element->SetPositionLow(Left / kWidth, Top / kHeight, W / kWidth, H / kHeight);
    element->SetSelectedLow(Selected);
    return element;
  }
  // The press of a drag: every element bookmarks, Down is under the mouse.
  void Press(ThxSlideElement* Down, TPointF At, ThxSlideElementSizer Sizer = esMove) {
    // The bookmarks are the state from which the following steps are measured, so they must be
    // taken before the first step moves an element.
    Slide->SetBookMarks();
    Controller.MouseDownPos = At;
    Controller.SetMouseDownElement(Down);
    Controller.SetMouseSizer(Sizer);
    Controller.SetMouseDragging(true);
  }
  // The position and sizer of the press stay set; the next Press writes both again.
  void Release() {
    Controller.SetMouseDragging(false);
    Controller.SetMouseDownElement(nullptr);
  }
  // Sizing one element from a fresh press.
  ThxVectorRectF SizeOne(ThxSlideElement* E, ThxSlideElementSizer Sizer, TPointF D, ThxShiftState Shift) {
    Press(E, E->ScreenDims().Location(), Sizer);
    // Ctrl switches the snapping off, so the other elements on the slide cannot shift the expected
    // numbers. The distance D is passed directly, so the point of the press need not lie on the
    // handle.
    Slide->SizeSelectedElements(D, Sizer, Shift | platform::ssCtrl);
    Release();
    return E->ScreenDims();
  }
  // The rotation a drag on the rotate handle gives when the mouse ends at
  // Angle degrees (as the drag measures it) from the element's centre.
  int RotateTo(ThxSlideElement* E, int Angle, ThxShiftState Shift) {
    const ThxVectorRectF r = E->ScreenDims();
    // The press is at the middle of the top edge, straight above the centre, where the drag
    // measures 0 degrees.
    const TPointF start(r.Left + r.Width / 2, r.Top);
    // Angles run counter-clockwise on the screen. For an element at 400, 300 of 300 x 200 the
    // centre is 550, 400, so 90 degrees ends at 450, 400, to its left, and the distance passed on
    // is -100, 100.
    const double rad = Angle * M_PI / 180;
    const TPointF end(float(r.Left + r.Width / 2 - 100 * std::sin(rad)),
                      float(r.Top + r.Height / 2 - 100 * std::cos(rad)));
    Press(E, start, esRotate);
    Slide->RotateSelectedElements(end - start, esRotate, Shift);
    Release();
    return E->Rotation();
  }

  std::unique_ptr<ThxOffscreenRendererView> View;
};

// Positions are stored as float fractions and multiplied back to pixels, so they are compared
// within a hundredth of a pixel.
void ExpectRect(const ThxVectorRectF& R, float L, float T, float W, float H) {
  EXPECT_NEAR(R.Left, L, 0.01) << "left";
  EXPECT_NEAR(R.Top, T, 0.01) << "top";
  EXPECT_NEAR(R.Width, W, 0.01) << "width";
  EXPECT_NEAR(R.Height, H, 0.01) << "height";
}

// ---- RotateSizer ----

TEST(RotateSizerTest, EachFortyFiveDegreesFromTwentyThreeMoveTheHandleOnePlace) {
  // A positive rotation moves the handle counter-clockwise, so the top left one turned by 90
  // degrees is seen at the bottom left. The step comes at 23 and not at 22, the whole degrees on
  // either side of 22.5, and 383 counts as 360 + 23. For 270 the handle goes six places, from
  // bottom centre to left centre.
  const std::tuple<ThxSlideElementSizer, int, ThxSlideElementSizer> cases[] = {
      {esTopLeft, 90, esBottomLeft},  {esTopLeft, -90, esTopRight},       {esTopLeft, 22, esTopLeft},
      {esTopLeft, 23, esLeftCenter},  {esTopLeft, -23, esTopCenter},      {esTopLeft, 180, esBottomRight},
      {esTopLeft, 360, esTopLeft},    {esTopLeft, 383, esLeftCenter},     {esRightCenter, 30, esTopRight},
      {esLeftCenter, -45, esTopLeft}, {esBottomCenter, 270, esLeftCenter}};
  for (const auto& [sizer, rotation, expected] : cases)
    EXPECT_EQ(ThxSlide::RotateSizer(sizer, rotation), expected) << int(sizer) << " by " << rotation;
}

TEST(RotateSizerTest, TheOtherSizersNeverChangeAndOppositeTurnsUndoEachOther) {
  for (ThxSlideElementSizer s : {esNone, esMove, esHandle, esRotate})
    for (int r : {-270, -90, 45, 90, 181}) EXPECT_EQ(ThxSlide::RotateSizer(s, r), s);
  // Relies on the eight handles being consecutive values from esTopLeft to esLeftCenter. The step
  // of 7 over two turns each way meets the rounding at many different angles; undoing works only
  // if 23 and -23 both round away from zero.
  for (int s = esTopLeft; s <= esLeftCenter; ++s)
    for (int r = -720; r <= 720; r += 7)
      EXPECT_EQ(ThxSlide::RotateSizer(ThxSlide::RotateSizer(ThxSlideElementSizer(s), r), -r), s)
          << s << " " << r;
}

// ---- Rotating ----

TEST_F(SlideEditingTest, RotationSnapsToZeroAndToMultiplesOfFortyFiveWithinFiveDegrees) {
  ThxSlideElement* e = Add(400, 300, 300, 200, true);
  // The limit of five degrees is included: 40 goes to 45 and 320 to 315, while 39 and 51, six
  // degrees away, stay. 357 is three degrees from a full turn and becomes 0, not 360.
  const std::pair<int, int> snapped[] = {{3, 0},   {357, 0}, {42, 45}, {50, 45},   {51, 51},
                                         {40, 45}, {39, 39}, {94, 90}, {320, 315}, {200, 200}};
  for (const auto& [angle, expected] : snapped) EXPECT_EQ(RotateTo(e, angle, 0), expected) << angle;
  // Ctrl leaves the measured angle as it is, for the same values that were snapped above.
  for (int angle : {3, 357, 42, 50})
    EXPECT_EQ(RotateTo(e, angle, platform::ssCtrl), angle) << "ctrl " << angle;
}

TEST_F(SlideEditingTest, EverySelectedElementTurnsByTheMouseDownElementsChange) {
  ThxSlideElement* down = Add(400, 300, 300, 200, true);
  ThxSlideElement* other = Add(900, 300, 100, 100, true);
  ThxSlideElement* unselected = Add(100, 100, 100, 100);
  // The pressed element goes from 10 to 45, a change of 35, and this change is what the others
  // receive. They do not take over the angle 45 itself.
  down->SetRotationLow(10);
  other->SetRotationLow(350);
  RotateTo(down, 45, 0);
  EXPECT_EQ(down->Rotation(), 45);
  EXPECT_EQ(other->Rotation(), 25) << "350 + 35, kept below 360";
  EXPECT_EQ(unselected->Rotation(), 0);
}

// ---- Sizing ----

TEST_F(SlideEditingTest, EachHandleFormMovesItsOwnSidesAndTheOppositeOnesStay) {
  // L T W H = 400 300 400 200.
  struct {
    // The handle, the distance dragged, and the rectangle expected from the starting one.
    ThxSlideElementSizer Sizer;
    TPointF D;
    float L, T, W, H;
  } const cases[] = {
      {esTopLeft, {10, 20}, 410, 320, 390, 180},     {esTopCenter, {10, 20}, 400, 320, 400, 180},
      {esTopRight, {10, 20}, 400, 320, 410, 180},    {esRightCenter, {10, 20}, 400, 300, 410, 200},
      {esBottomRight, {10, 20}, 400, 300, 410, 220}, {esBottomCenter, {10, 20}, 400, 300, 400, 220},
      {esBottomLeft, {10, 20}, 410, 300, 390, 220},  {esLeftCenter, {10, 20}, 410, 300, 390, 200},
  };
  for (const auto& c : cases) {
    ThxSlideElement* e = Add(400, 300, 400, 200, true);
    SCOPED_TRACE(int(c.Sizer));
    // With the top left handle the right edge at 800 and the bottom edge at 500 stay: the left
    // goes to 410 and the width to 390, the top to 320 and the height to 180.
    ExpectRect(SizeOne(e, c.Sizer, c.D, 0), c.L, c.T, c.W, c.H);
    // Removed again because it is still selected and would be sized along with the element of the
    // next round.
    Slide->ElementList().DeleteElement(Slide->ElementList().IndexOf(e));
  }
}

// The element is twice as wide as it is high. In the first drag 440 x 220 covers 96800 pixels
// against 88200 for 420 x 210; in the second 480 x 240 wins over 410 x 205. The corner therefore
// follows the side that was dragged farther in proportion.
TEST_F(SlideEditingTest, AConstrainedCornerTakesTheCandidateOfTheLargerArea) {
  ThxSlideElement* e = Add(400, 300, 400, 200, true);
  e->SetConstrainDims(true);
  // Width-driven: 440 x 220; height-driven: 420 x 210.
  ExpectRect(SizeOne(e, esBottomRight, {40, 10}, 0), 400, 300, 440, 220);
  // Back to 400 x 200, since the next candidates are worked out from that size.
  e->SetPositionLow(400 / kWidth, 300 / kHeight, 400 / kWidth, 200 / kHeight);
  // Width-driven: 410 x 205; height-driven: 480 x 240.
  ExpectRect(SizeOne(e, esBottomRight, {10, 40}, 0), 400, 300, 480, 240);
}

// Shift reverses the element's own setting. The same drag of 40, 10 gives a constrained element a
// free 440 x 210, and a free one a constrained 440 x 220.
TEST_F(SlideEditingTest, ShiftFreesAConstrainedElementAndConstrainsAFreeOne) {
  ThxSlideElement* constrained = Add(400, 300, 400, 200, true);
  constrained->SetConstrainDims(true);
  ExpectRect(SizeOne(constrained, esBottomRight, {40, 10}, platform::ssShift), 400, 300, 440, 210);
  // Left selected, the first element would be sized together with the second.
  constrained->SetSelectedLow(false);
  ThxSlideElement* free = Add(400, 300, 400, 200, true);
  ExpectRect(SizeOne(free, esBottomRight, {40, 10}, platform::ssShift), 400, 300, 440, 220);
  free->SetPositionLow(400 / kWidth, 300 / kHeight, 400 / kWidth, 200 / kHeight);
  // An edge with the aspect kept grows the other side about its middle.
  ExpectRect(SizeOne(free, esRightCenter, {40, 0}, platform::ssShift), 400, 290, 440, 220);
}

// The opposite side moves by the same distance the other way. Dragging the right edge by 40 also
// moves the left one from 400 to 360, which makes the width 480. At the top left corner, 10 and 20
// take 20 off the width and 40 off the height.
TEST_F(SlideEditingTest, AltSizesAboutTheCentreByTwiceTheDistance) {
  ThxSlideElement* e = Add(400, 300, 400, 200, true);
  ExpectRect(SizeOne(e, esRightCenter, {40, 0}, platform::ssAlt), 360, 300, 480, 200);
  e->SetPositionLow(400 / kWidth, 300 / kHeight, 400 / kWidth, 200 / kHeight);
  ExpectRect(SizeOne(e, esTopLeft, {10, 20}, platform::ssAlt), 410, 320, 380, 160);
}

// The middle of an edge on the screen: (Side -1 left, +1 right) of the
// element's own frame, turned with it.
TPointF EdgeMiddleOnScreen(const ThxSlideElement& E, int Side) {
  // ScreenDims is the frame before the rotation, so the point is picked there and then turned with
  // the element.
  const ThxVectorRectF r = E.ScreenDims();
  const TPointF middle(Side < 0 ? r.Left : r.Right(), r.Top + r.Height / 2);
  return r.GetAnglePt(E.Rotation(), middle);
}

TEST_F(SlideEditingTest, ARotatedElementSizedByItsRightHandleKeepsItsLeftEdgeOnTheScreen) {
  // An element turns about its centre, and sizing moves the centre, so the unturned frame has to
  // shift to hold the left edge in place. At 90 degrees the width grows from 400 to 460 while the
  // centre stays at x 800, so the frame's left goes from 600 to 570.
  for (int rotation : {30, 90, 200, -60}) {
    ThxSlideElement* e = Add(600, 300, 400, 200, true);
    e->SetRotationLow(rotation);
    const TPointF left = EdgeMiddleOnScreen(*e, -1);
    // The drag along the element's own x axis, on the screen; the handle as
    // the screen shows it.
    const TPointF along = TPointF(60, 0) * ThxVectorRectF::GetAngleMatrix(rotation, TPointF(0, 0));
    // The slide expects the handle as it is seen on the screen, so the element's own right handle
    // has to be translated first. Passing esRightCenter unchanged would size a different side.
    const ThxSlideElementSizer handle = ThxSlide::RotateSizer(esRightCenter, rotation);
    const ThxVectorRectF r = SizeOne(e, handle, along, 0);
    SCOPED_TRACE(rotation);
    EXPECT_NEAR(r.Width, 460, 0.01);
    EXPECT_NEAR(r.Height, 200, 0.01);
    const TPointF after = EdgeMiddleOnScreen(*e, -1);
    EXPECT_NEAR(after.X, left.X, 0.01);
    EXPECT_NEAR(after.Y, left.Y, 0.01);
    Slide->ElementList().DeleteElement(Slide->ElementList().IndexOf(e));
  }
}

TEST_F(SlideEditingTest, EverySelectedElementGrowsByTheMouseDownElementsChangeFromItsOwnBookmark) {
  ThxSlideElement* down = Add(400, 300, 400, 200, true);
  ThxSlideElement* other = Add(1000, 600, 100, 50, true);
  ThxSlideElement* unselected = Add(100, 100, 100, 100);
  Press(down, {800, 500}, esBottomRight);
  Slide->SizeSelectedElements({20, 10}, esBottomRight, platform::ssCtrl);
  // Each step gives the total distance since the press. The result is 400 + 40 by 200 + 30; adding
  // up the two steps would give 460 x 240.
  Slide->SizeSelectedElements({40, 30}, esBottomRight, platform::ssCtrl);
  ExpectRect(down->ScreenDims(), 400, 300, 440, 230);
  // The other element grows by the same 40 and 30 pixels from its own 100 x 50, and not in
  // proportion to its size.
  ExpectRect(other->ScreenDims(), 1000, 600, 140, 80);
  ExpectRect(unselected->ScreenDims(), 100, 100, 100, 100);
  Release();
}

// The change handed to the others is the one made to the pressed element. As that one is not
// selected it keeps its size, so there is no change to pass on.
TEST_F(SlideEditingTest, AnUnselectedMouseDownElementLeavesTheOthersAtTheirBookmarkSize) {
  ThxSlideElement* down = Add(400, 300, 400, 200);
  ThxSlideElement* other = Add(1000, 600, 100, 50, true);
  Press(down, {800, 500}, esBottomRight);
  Slide->SizeSelectedElements({40, 30}, esBottomRight, platform::ssCtrl);
  ExpectRect(down->ScreenDims(), 400, 300, 400, 200);
  ExpectRect(other->ScreenDims(), 1000, 600, 100, 50);
  Release();
}

TEST_F(SlideEditingTest, AnElementWithAZeroSideSizesFreelyInsteadOfTurningNaN) {
  // A side of zero leaves no usable ratio between width and height, and dividing by it would
  // spread NaN or infinity into the stored position. Both sides are tried, with corner and edge
  // handles.
  for (const TPointF size : {TPointF(400, 0), TPointF(0, 200)}) {
    ThxSlideElement* e = Add(400, 300, size.X, size.Y, true);
    e->SetConstrainDims(true);
    for (ThxSlideElementSizer sizer : {esBottomRight, esRightCenter, esBottomCenter, esTopLeft}) {
      // Each handle starts from the zero side again, since the drag before it may have given that
      // side a length.
      e->SetPositionLow(400 / kWidth, 300 / kHeight, size.X / kWidth, size.Y / kHeight);
      const ThxVectorRectF before = e->ScreenDims();
      const ThxVectorRectF r = SizeOne(e, sizer, {10, 20}, 0);
      SCOPED_TRACE(int(sizer));
      EXPECT_TRUE(std::isfinite(r.Left) && std::isfinite(r.Top) && std::isfinite(r.Width) &&
                  std::isfinite(r.Height));
      EXPECT_FALSE(before == r) << "the handle still sizes the element";
    }
    Slide->ElementList().DeleteElement(Slide->ElementList().IndexOf(e));
  }
}

TEST_F(SlideEditingTest, SizingSnapsTheSizedEdgeToAnotherElementUnlessCtrlIsHeld) {
  Add(900, 100, 100, 100);  // left edge at 900
  ThxSlideElement* e = Add(400, 300, 400, 200, true);
  Press(e, {800, 400}, esRightCenter);
  // The dragged right edge comes to 895, five pixels short of the other element's left edge at
  // 900, and is pulled there, making the width 500.
  Slide->SizeSelectedElements({95, 0}, esRightCenter, 0);
  ExpectRect(e->ScreenDims(), 400, 300, 500, 200);
  // A further step of the same drag with Ctrl held gives 495: the snapped width is not carried
  // over, because the step starts from the bookmark.
  Slide->SizeSelectedElements({95, 0}, esRightCenter, platform::ssCtrl);
  ExpectRect(e->ScreenDims(), 400, 300, 495, 200);
  Release();
}

TEST_F(SlideEditingTest, EveryStepOfOneDragLandsInOneUndoStep) {
  const char* const captions[] = {"Move", "Size", "Rotate"};
  for (int kind = 0; kind < 3; ++kind) {
    ThxSlideElement* e = Add(400, 300, 400, 200, true);
    // Drops the step of adding the element, so that the only thing left to undo is the drag.
    Stack->Clear();
    Press(e, {800, 500}, kind == 1 ? esBottomRight : esMove);
    // Three steps of one drag, each with the total distance so far. The controller's dragging
    // state stays on between them, and they must end up as one entry on the stack.
    for (float d : {10.0f, 20.0f, 30.0f}) {
      if (kind == 0) Slide->MoveSelectedElements({d, d}, false);
      if (kind == 1) Slide->SizeSelectedElements({d, d}, esBottomRight, platform::ssCtrl);
      if (kind == 2) Slide->RotateSelectedElements({d, d}, esRotate, platform::ssCtrl);
    }
    Release();
    SCOPED_TRACE(captions[kind]);
    if (kind != 2) EXPECT_TRUE(e->IsMasterOverride(mofDims)) << "a drag makes the position the element's own";
    EXPECT_EQ(U8(Stack->UndoCaption()), captions[kind]);
    EXPECT_TRUE(Stack->Undo());
    ExpectRect(e->ScreenDims(), 400, 300, 400, 200);
    EXPECT_EQ(e->Rotation(), 0);
    // The second Undo finds nothing, which shows that the three steps did not leave entries of
    // their own.
    EXPECT_FALSE(Stack->Undo());
    // Otherwise the next round would drag this element along with its own.
    e->SetSelectedLow(false);
  }
}

TEST_F(SlideEditingTest, TheRubberBandGoesOnInTheSelectionStepBeforeIt) {
  ThxSlideElement* a = Add(400, 300, 100, 100);
  ThxSlideElement* b = Add(700, 300, 100, 100);
  Stack->Clear();
  // The press selects a, and the bookmarks are taken after it, so the band starts from a selected
  // and b not selected.
  Slide->SelectSingleElement(a);
  Slide->SetBookMarks();
  Slide->SelectElementsInRange({650, 250}, {900, 450});
  // The band now covers both elements and reverses each from its bookmark: a loses its selection
  // and b gains it. The first band had covered only b.
  Slide->SelectElementsInRange({350, 250}, {900, 450});
  EXPECT_FALSE(a->Selected());
  EXPECT_TRUE(b->Selected());
  // One undo goes back to before the press, where neither was selected, and not to the moment when
  // only a was.
  EXPECT_TRUE(Stack->Undo());
  EXPECT_FALSE(a->Selected());
  EXPECT_FALSE(b->Selected());
  EXPECT_FALSE(Stack->Undo()) << "the press's selection and the band were one step";
}

// ---- Moving ----

TEST_F(SlideEditingTest, ASnappedDragPutsEverySelectedElementAtItsBookmarkPlusTheSnappedTravel) {
  // Every slide has its "BACKGROUND" over the whole output: its edges and
  // centre lines are targets too, far from the selection here.
  Add(900, 100, 100, 100);  // left edge at 900
  ThxSlideElement* down = Add(400, 250, 400, 200, true);
  // Lies far from the target edge, so it can only reach a round 300 by following the snapped
  // travel of the selection.
  ThxSlideElement* other = Add(200, 700, 50, 50, true);
  Press(down, {600, 400});
  Slide->MoveSelectedElements({50, 10}, true);
  // The right edge would come to 896 and is pulled to 900, so the travel becomes 100 instead of
  // 96. Both elements move by this 100 from their bookmarks, whatever the earlier step of 50 did.
  Slide->MoveSelectedElements({96, 10}, true);  // right edge 4 short of 900
  ExpectRect(down->ScreenDims(), 500, 260, 400, 200);
  ExpectRect(other->ScreenDims(), 300, 710, 50, 50);
  // The same distance without snapping puts the element at 496, so the earlier snap leaves no
  // trace.
  Slide->MoveSelectedElements({96, 10}, false);
  ExpectRect(down->ScreenDims(), 496, 260, 400, 200);
  Release();
}

TEST_F(SlideEditingTest, AKeyMoveGoesOnFromWhereTheElementIs) {
  ThxSlideElement* e = Add(400, 300, 400, 200, true);
  // There is no Press here, so the controller is not dragging and each call adds to the present
  // position: 400 + 1 + 1. Inside a drag the second call would start from the bookmark and end at
  // 401.
  Slide->SetBookMarks();
  Slide->MoveSelectedElements({1, 0}, false);
  Slide->MoveSelectedElements({1, 0}, false);
  ExpectRect(e->ScreenDims(), 402, 300, 400, 200);
}

TEST_F(SlideEditingTest, ChangingAPushSourceRecalculatesTheContentsPush) {
  // The content's push is stored when the margins are checked; a second
  // check then finds nothing to store.
  const auto addText = [this](const std::u16string& UID, float L, float T, float W, float H, bool Selected) {
    // Makes a text element that holds real words, under the uid by which its part in the layout is
    // recognised.
    ThxSlideElement* e = Add(L, T, W, H, Selected, etText);
    e->SetUID(UID);
    auto* resource = new ThxTextResource(UID);
    e->ForegroundPainter()->SetResource(resource);
    resource->SetPlainText(u"words");
    return e;
  };
  ThxSlideElement* content = addText(u"CONTENT", 192, 54, 1536, 972, false);
  ThxSlideElement* image = Add(100, 100, 50, 50, true);
  float top = 0, bottom = 0;
  Slide->MoveSelectedElements({10, 0}, false);
  // A true answer means that this call still had a push to store, so the move just before it had
  // not checked the margins.
  EXPECT_TRUE(content->GetTextPush(top, bottom, false)) << "moving a plain image checks no margins";
  ThxSlideElement* copyright = addText(u"COPYRIGHT", 0, 972, 1920, 108, true);
  image->SetSelectedLow(false);
  Slide->MoveSelectedElements({-10, 0}, false);
  EXPECT_FALSE(content->GetTextPush(top, bottom, true)) << "moving the copyright stored the push";
  EXPECT_NEAR(bottom, 0.05f, 1e-6);
  (void)copyright;
}

TEST_F(SlideEditingTest, WithoutAShowControllerTheDragsDoNothing) {
  ThxPresentation alone(ptPresentation);
  auto owned = std::make_unique<ThxSlide>(&alone.SlideList());
  // The list takes over the slide and returns a plain pointer for the calls below; owned is empty
  // afterwards.
  ThxSlide* slide = alone.SlideList().Add(std::move(owned));
  ThxSlideElement* e = slide->CreateElement(etImage, -1);
  e->SetPositionLow(0.1f, 0.1f, 0.2f, 0.2f);
  e->SetSelectedLow(true);
  slide->MoveSelectedElements({10, 10}, true);
  slide->SizeSelectedElements({10, 10}, esBottomRight, 0);
  slide->RotateSelectedElements({10, 10}, esRotate, 0);
  slide->SelectElementsInRange({0, 0}, {10, 10});
  EXPECT_FLOAT_EQ(e->X(), 0.1f);
  EXPECT_FLOAT_EQ(e->Width(), 0.2f);
  EXPECT_EQ(e->Rotation(), 0);
  EXPECT_TRUE(e->Selected());
  // Starts out set, so that the null afterwards shows that the hit test clears it even when it
  // returns early.
  ThxSlideElement* found = e;
  EXPECT_EQ(slide->GetSizerAtPoint({0, 0}, found), esNone);
  EXPECT_EQ(found, nullptr);
}

TEST_F(SlideEditingTest, MovingOrRotatingOnAThemesSlideSavesItsUnchangedCopyFirst) {
  for (const bool rotate : {false, true}) {
    ThxPresentation* theme = Presentation->Themes().CreatePresentation(ptPresentationTheme);
    ThxSlide* layout = AddSlide(*theme);
    layout->SetUID(u"LAYOUT");
    ThxSlideElement* e = layout->CreateElement(etImage, -1);
    e->SetPositionLow(0.2f, 0.2f, 0.2f, 0.2f);
    e->SetSelectedLow(true);
    // Press works on the fixture's own slide, so the start of the drag is spelled out here for the
    // theme's slide, again with the bookmarks first.
    layout->SetBookMarks();
    Controller.MouseDownPos = TPointF(480, 216);
    Controller.SetMouseDownElement(e);
    Controller.SetMouseDragging(true);
    if (rotate)
      layout->RotateSelectedElements({100, 0}, esRotate, platform::ssCtrl);
    else
      layout->MoveSelectedElements({10, 10}, false);
    Release();
    SCOPED_TRACE(rotate ? "rotate" : "move");
    // The copy has to be taken before the first step changes the element; taken later, it would
    // already hold the moved or turned state and could not restore the original.
    ThxSlide* saved = layout->FindSavedTheme();
    ASSERT_NE(saved, nullptr);
    EXPECT_TRUE(layout->IsModifiedTheme());
    ASSERT_EQ(saved->ElementCount(), layout->ElementCount());
    // The element was the last one added to the slide, so its counterpart is the last in the copy.
    const ThxSlideElement* copy = saved->Elements(saved->ElementCount() - 1);
    EXPECT_FLOAT_EQ(copy->X(), 0.2f) << "the copy is the state before the drag";
    EXPECT_EQ(copy->Rotation(), 0);
    EXPECT_TRUE(rotate ? e->Rotation() != 0 : e->X() != 0.2f);
  }
}

// ---- Hit tests ----

TEST_F(SlideEditingTest, ThePointPicksAudioWithAForegroundThenACommentThenTheTopElement) {
  // The slide's own "BACKGROUND" covers the output and "AUDIO" has no
  // resource: neither is picked.
  ASSERT_NE(Slide->FindElementByUID(u"BACKGROUND"), nullptr);
  EXPECT_EQ(Slide->GetElementAtPoint({460, 460}), nullptr);
  EXPECT_EQ(Slide->GetElementAtPoint({10, 10}), nullptr);
  ThxSlideElement* top = Add(400, 400, 200, 200);
  EXPECT_EQ(Slide->GetElementAtPoint({460, 460}), top);
  ThxSlideElement* comment = Add(400, 400, 200, 200, false, etComment);
  // Puts the comment below the image, so picking it shows that comments go before the stacking
  // order.
  Slide->ElementList().MoveElement(Slide->ElementList().IndexOf(comment), 1);
  EXPECT_EQ(Slide->GetElementAtPoint({460, 460}), comment) << "a comment below the top element";
  ThxSlideElement* audio = Add(450, 450, 100, 100, false, etAudio);
  EXPECT_EQ(Slide->GetElementAtPoint({460, 460}), comment) << "audio without a foreground resource";
  // With a resource the audio element is picked ahead of the comment, though neither its position
  // nor its place in the stack has changed.
  audio->ForegroundPainter()->SetResource(new ThxTestStillResource(CreateUID()));
  EXPECT_EQ(Slide->GetElementAtPoint({460, 460}), audio);
  EXPECT_EQ(Slide->GetElementAtPoint({1500, 900}), nullptr);
}

TEST_F(SlideEditingTest, TheTopElementUnderThePointIsPickedAndHiddenOnesAreNot) {
  ThxSlideElement* below = Add(400, 400, 200, 200);
  ThxSlideElement* above = Add(500, 500, 200, 200);
  // The point lies in both elements, which overlap from 500 to 600. The one added later is on top
  // until it is hidden, and then the point falls through to the one below.
  EXPECT_EQ(Slide->GetElementAtPoint({550, 550}), above);
  above->SetHidden(true);
  EXPECT_EQ(Slide->GetElementAtPoint({550, 550}), below);
}

TEST_F(SlideEditingTest, HandlesAreFoundOnSelectedUnfocusedElementsOnly) {
  ThxSlideElement* e = Add(400, 300, 400, 200);
  ThxSlideElement* found = e;
  EXPECT_EQ(Slide->GetSizerAtPoint({400, 300}, found), esNone) << "unselected";
  EXPECT_EQ(found, nullptr);
  e->SetSelectedLow(true);
  // One pixel right and two below the corner still counts as the handle, as a mouse rarely meets
  // it exactly.
  EXPECT_EQ(Slide->GetSizerAtPoint({401, 302}, found), esTopLeft);
  EXPECT_EQ(found, e);
  EXPECT_EQ(Slide->GetSizerAtPoint({800, 400}, found), esRightCenter);
  EXPECT_EQ(Slide->GetSizerAtPoint({600, 500}, found), esBottomCenter);
  EXPECT_EQ(Slide->GetSizerAtPoint({600, 400}, found), esNone) << "inside, no handle";
  // Focus, then hiding, is tested on the very point that has just answered a handle, so the state
  // alone makes the difference.
  e->SetFocusedLow(true);
  EXPECT_EQ(Slide->GetSizerAtPoint({401, 302}, found), esNone) << "focused";
  e->SetFocusedLow(false);
  e->SetHidden(true);
  EXPECT_EQ(Slide->GetSizerAtPoint({401, 302}, found), esNone) << "hidden";
  ThxSlideElement* audio = Add(1000, 300, 64, 64, true, etAudio);
  // The corner is read back from the element, so the point tested lies on the frame actually used
  // and a miss is not due to a wrong position.
  const ThxVectorRectF a = audio->ScreenDims();
  EXPECT_EQ(Slide->GetSizerAtPoint(a.Location(), found), esNone) << "audio";
}

TEST_F(SlideEditingTest, ATurnedElementsCornerAnswersTheHandleAsTheScreenShowsIt) {
  ThxSlideElement* e = Add(400, 300, 400, 200, true);
  e->SetRotationLow(90);
  const ThxVectorRectF r = e->ScreenDims();
  // The element's own top left corner appears at 500, 600 after the turn about its centre 600,
  // 400. That is the bottom left of what the screen shows, and this is the handle the slide must
  // answer.
  const TPointF topLeft = r.GetAnglePt(90, r.Location());
  ThxSlideElement* found = nullptr;
  EXPECT_EQ(Slide->GetSizerAtPoint(topLeft, found), ThxSlide::RotateSizer(esTopLeft, 90));
  EXPECT_EQ(found, e);
}

TEST_F(SlideEditingTest, AnElementWithItsOwnHandleReachesFartherAndKeepsItsFrameUnturned) {
  ThxSlideElement* plain = Add(400, 300, 400, 200, true);
  ThxSlideElement* found = nullptr;
  // Seven pixels away in both directions is too far for an ordinary element. The same point is
  // then found on the element with its own handle.
  EXPECT_EQ(Slide->GetSizerAtPoint({393, 293}, found), esNone) << "7 pixels off the corner";
  // Takes the plain element out of the search, as both have the same frame.
  plain->SetSelectedLow(false);
  ThxSlideElement* e = Add(400, 300, 400, 200, true);
  e->ForegroundPainter()->SetResource(new ThxOwnHandleResource(CreateUID()));
  // The live data must exist before the hit test, since it is the data and not the resource that
  // claims the handle.
  ASSERT_TRUE(e->AttachResourceData());
  EXPECT_EQ(Slide->GetSizerAtPoint({393, 293}, found), esTopLeft) << "the frame grows by the tolerance";
  EXPECT_EQ(found, e);
  // The middle of the element belongs to its own handle, where an ordinary element answered
  // esNone.
  EXPECT_EQ(Slide->GetSizerAtPoint({600, 400}, found), esHandle) << "away from the frame, its own handle";
  e->SetRotationLow(90);
  const ThxVectorRectF r = e->ScreenDims();
  // The same corner after a turn of 90 degrees. An ordinary element would answer esBottomLeft
  // here, but this one keeps the name from its own frame.
  EXPECT_EQ(Slide->GetSizerAtPoint(r.GetAnglePt(90, TPointF(393, 293)), found), esTopLeft)
      << "its own frame, not turned into screen orientation";
}

TEST_F(SlideEditingTest, NoRendererNoHandle) {
  ThxSlideElement* e = Add(400, 300, 400, 200, true);
  Controller.SetRenderer(nullptr);
  ThxSlideElement* found = e;
  EXPECT_EQ(Slide->GetSizerAtPoint({400, 300}, found), esNone);
  EXPECT_EQ(found, nullptr);
}

// ---- Rubber band ----

TEST_F(SlideEditingTest, TheRubberBandTogglesTheSelectionAsItStoodAtThePress) {
  ThxSlideElement* wasSelected = Add(400, 300, 100, 100, true);
  ThxSlideElement* wasNot = Add(700, 300, 100, 100);
  ThxSlideElement* comment = Add(400, 300, 100, 100, false, etComment);
  // Stores which elements were selected at the press; each later band is worked out from this and
  // not from the band before it.
  Slide->SetBookMarks();
  Slide->SelectElementsInRange({350, 250}, {900, 450});
  EXPECT_FALSE(wasSelected->Selected());
  EXPECT_TRUE(wasNot->Selected());
  EXPECT_FALSE(comment->Selected()) << "comments take no part";
  // The band shrinks until it touches no element, so both go back to the selection they had at the
  // press. Toggling from the current state would leave them reversed.
  Slide->SelectElementsInRange({350, 250}, {360, 260});
  EXPECT_TRUE(wasSelected->Selected());
  EXPECT_FALSE(wasNot->Selected());
  // A band drawn backwards spans the same rectangle.
  Slide->SelectElementsInRange({900, 450}, {350, 250});
  EXPECT_FALSE(wasSelected->Selected());
  EXPECT_TRUE(wasNot->Selected());
}

}  // namespace
}  // namespace zv::test
