// The editor's input on a dmEdit controller's 320 x 180 view: a quick
// second click focuses a selected text, the drag threshold, Alt-drags
// cloning once in one undo group, arrow nudges, Escape, a lost mouse
// ending the drag with its group and change bracket, and the slide bounds
// waiting for the end of a drag.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "HX.AdvEditEditor.h"
#include "HX.MsgHandler.h"
#include "HX.SysUtils.h"
#include "HX.Thread.h"
#include "HX.UndoStack.h"
#include "Platform.VirtualKeys.h"
#include "ZV.PresentationsShared.h"
#include "ZV.SlideElementText.h"
#include "golive_fixture.h"

namespace zv::test {
namespace {

// The button that Press and Release hand to the controller; a test that needs the cursor passes it
// to MouseDown itself.
constexpr ThxMouseButton kLeft = 0;

// Undo captions and tags come as UTF-16; turned into UTF-8 they compare with plain literals and
// print readably when a check fails.
std::string U8(std::u16string_view Text) { return Utf16ToUtf8(Text); }

// Before the controller, which takes its message handle when it is made.
struct ThxMessagesScope {
  ThxMessagesScope() { InitializeHXMsgHandler(); }
  ~ThxMessagesScope() { FinalizeHXMsgHandler(); }
};

// The order of the bases matters: ThxMessagesScope is constructed before GoLiveFixture and
// destroyed after it, so the message handler is there for as long as the controller is. Swapped,
// the controller would be made without one.
class ControllerInputTest : private ThxMessagesScope, public GoLiveFixture {
 protected:
  // Builds the smallest state the editor's input works on: a presentation with one slide, an undo
  // stack bound to it, and that slide shown as the current one. The tests add only the elements
  // they need.
  ControllerInputTest() : GoLiveFixture(dmEdit) {
    // Time stands still unless a test adds to Now, so a press and a release with nothing between
    // them fall on the same tick and count as a quick click.
    RegisterModelTickSource([this] { return Now; });
    Presentation = Controller->PresentationList().CreatePresentation(ptPresentation);
    Slide = Presentation->SlideList().Add(std::make_unique<ThxSlide>(&Presentation->SlideList()));
    Stack = ThxUndoStack::Create(Presentation);
    Presentation->InitUndoStackInfo(Stack);
    Controller->SetRenderStateSlide(rskCurrent, Slide);
    Presentation->SetCurrentSlideNumLow(1);
  }
  ~ControllerInputTest() override {
    Drain();
    // Stack is a member and outlives this body, so its entries are dropped here, while the
    // presentation they were recorded on still exists.
    Stack->Clear();
    // The registered lambda reads Now through this object, so it must not stay registered once the
    // fixture is gone.
    RegisterModelTickSource(nullptr);
    Controller->AbortThreads();
    Controller->ClearPresentations();
    // Runs what the teardown itself has queued, before the bases go and take the controller and
    // the message handler with them.
    Drain();
  }
  // Runs the calls waiting for the main thread, going round until CheckSynchronize reports nothing
  // more, so that a call queued by another call is run too.
  static void Drain() {
    while (ThxThread::CheckSynchronize()) {
    }
  }

  // A picture element given in view pixels.
  ThxSlideElement* AddBox(float Left, float Top, float W, float H, bool Selected) {
    ThxSlideElement* element = Slide->CreateElement(etImage, -1);
    // Positions are stored as fractions of the slide, so view pixels are divided by the frame's
    // size: a Left of 80 in the 320 pixel wide view becomes 0.25. ExpectAt checks in pixels again.
    element->SetPositionLow(Left / kFrameWidth, Top / kFrameHeight, W / kFrameWidth, H / kFrameHeight);
    element->SetSelectedLow(Selected);
    return element;
  }
  // Like AddBox, but with a text resource behind the element. The resource goes into the painter
  // first, and AttachResourceData comes last, when there is something to attach.
  ThxSlideElement* AddText(float Left, float Top, float W, float H, bool Selected) {
    ThxSlideElement* element = Slide->CreateElement(etText, -1);
    element->ForegroundPainter()->SetResource(new ThxTextResource(u"text-1"));
    element->SetPositionLow(Left / kFrameWidth, Top / kFrameHeight, W / kFrameWidth, H / kFrameHeight);
    element->SetSelectedLow(Selected);
    element->AttachResourceData();
    return element;
  }

  // Returns whether the controller took the press and drops the cursor it proposes. Move and
  // Release work the same way, and all three take view pixels.
  bool Press(float X, float Y, ThxShiftState Shift = 0) {
    ThxCursor cursor = 0;
    return Controller->MouseDown(kLeft, Shift, TPointF(X, Y), cursor);
  }
  bool Move(float X, float Y, ThxShiftState Shift = 0) {
    ThxCursor cursor = 0;
    return Controller->MouseMove(Shift, TPointF(X, Y), cursor);
  }
  bool Release(float X, float Y, ThxShiftState Shift = 0) {
    ThxCursor cursor = 0;
    return Controller->MouseUp(kLeft, Shift, TPointF(X, Y), cursor);
  }
  bool Key(uint16_t Code, ThxShiftState Shift = 0) { return Controller->KeyDown(Code, Shift); }

  // The tick the controller reads as the current time, in milliseconds; a test lets time pass by
  // adding to it.
  uint32_t Now = 5000;
  ThxPresentation* Presentation = nullptr;
  // Owned by the presentation's slide list, so it is not to be used after ClearPresentations.
  ThxSlide* Slide = nullptr;
  std::shared_ptr<ThxUndoStack> Stack;
};

// Compares in view pixels. The tolerance absorbs the rounding of the trip from pixels to fractions
// and back.
void ExpectAt(const ThxSlideElement* E, float Left, float Top) {
  EXPECT_NEAR(E->ScreenDims().Left, Left, 0.01) << "left";
  EXPECT_NEAR(E->ScreenDims().Top, Top, 0.01) << "top";
}

// What is timed is the span from press to release on a text that is already selected. The limit is
// inclusive: 400 ms still focuses the text, 401 ms leaves it merely selected.
TEST_F(ControllerInputTest, AQuickSecondClickFocusesASelectedTextAndASlowOneKeepsItSelected) {
  struct Case {
    uint32_t Held;
    bool Focused;
  };
  for (const Case& c : {Case{399, true}, Case{400, true}, Case{401, false}}) {
    ThxSlideElement* text = AddText(80, 40, 120, 60, true);
    Press(140, 70);
    EXPECT_TRUE(Controller->MouseCanFocus()) << "a press on a selected element";
    Now += c.Held;
    Release(140, 70);
    EXPECT_EQ(text->Focused(), c.Focused) << c.Held << " ms";
    EXPECT_TRUE(text->Selected()) << c.Held << " ms";
    EXPECT_EQ(Controller->CaretElement(), c.Focused ? text : nullptr) << c.Held << " ms";
    // Each case places its text on the same spot, so the old one has to go or the next press would
    // find two there.
    Slide->ElementList().DeleteElement(Slide->ElementList().IndexOf(text));
  }
}

// Each focused text holds one animation count, which keeps frames coming for the blinking caret.
// Deleting the text must give the count back and clear the caret element, though nobody called
// SetFocused(false).
TEST_F(ControllerInputTest, TheCaretBlinksOnlyWhileAFocusedTextIsThere) {
  ThxSlideElement* text = AddText(80, 40, 120, 60, true);
  const int before = Controller->AnimationCount();
  text->SetFocused(true);
  EXPECT_EQ(Controller->CaretElement(), text);
  EXPECT_EQ(Controller->AnimationCount(), before + 1) << "the view paints on for the blink";
  Slide->ElementList().DeleteElement(Slide->ElementList().IndexOf(text));
  EXPECT_EQ(Controller->CaretElement(), nullptr) << "deleted while focused";
  EXPECT_EQ(Controller->AnimationCount(), before);
}

TEST_F(ControllerInputTest, TheOwnerMayEditTheElementItself) {
  ThxSlideElement* text = AddText(80, 40, 120, 60, true);
  ThxSlideElement* asked = nullptr;
  // Returning true says that the owner edits the element, so the controller does not focus it. The
  // click below takes no time on the test's clock and would otherwise focus the text.
  Controller->OnEditElement = [&](ThxShowController&, ThxSlideElement* Element) {
    asked = Element;
    return true;
  };
  Press(140, 70);
  Release(140, 70);
  EXPECT_EQ(asked, text);
  EXPECT_FALSE(text->Focused());
}

// The threshold is six times the scale and must be exceeded: at scale 1 a move of 6 does nothing
// and 7 drags, at scale 2 the limit is 12, so 11 does nothing and 13 drags.
TEST_F(ControllerInputTest, APressTurnsIntoADragOnlyBeyondSixPixelsTimesTheScale) {
  struct Case {
    double Scale;
    float Distance;
    bool Drags;
  };
  for (const Case& c :
       {Case{1, 5, false}, Case{1, 6, false}, Case{1, 7, true}, Case{2, 11, false}, Case{2, 13, true}}) {
    Controller->SetScaledFactor(c.Scale);
    ThxSlideElement* box = AddBox(100, 60, 60, 40, true);
    Press(130, 80);
    // Ctrl keeps snapping off. With it on, a 7 pixel drag of this box at scale 1 snaps back to its
    // start and would look like no drag at all.
    Move(130 + c.Distance, 80, platform::ssCtrl);
    EXPECT_EQ(Controller->MouseDragging(), c.Drags) << c.Scale << " x " << c.Distance;
    Release(130 + c.Distance, 80);
    if (c.Drags)
      EXPECT_GT(box->ScreenDims().Left, 100) << c.Scale << " x " << c.Distance;
    else
      ExpectAt(box, 100, 60);
    Slide->ElementList().DeleteElement(Slide->ElementList().IndexOf(box));
  }
}

TEST_F(ControllerInputTest, APressOnAnUnselectedElementSelectsOnlyItAndDragsIt) {
  ThxSlideElement* other = AddBox(10, 10, 30, 30, true);
  ThxSlideElement* box = AddBox(100, 60, 60, 40, false);
  Press(130, 80);
  EXPECT_TRUE(box->Selected());
  EXPECT_FALSE(other->Selected());
  // Only a press on an element that was selected beforehand may lead to text editing; this one was
  // selected by the press itself.
  EXPECT_FALSE(Controller->MouseCanFocus()) << "it was not selected before";
  // From 130,80 to 150,90 is 20 right and 10 down, which takes the box from 100,60 to 120,70.
  Move(150, 90, platform::ssCtrl);
  Release(150, 90, platform::ssCtrl);
  ExpectAt(box, 120, 70);
  ExpectAt(other, 10, 10);
  EXPECT_EQ(U8(Stack->UndoCaption()), "Move");
}

TEST_F(ControllerInputTest, PressingCtrlDuringADragTurnsSnappingOffAtOnce) {
  ThxSlideElement* box = AddBox(100, 60, 60, 40, true);
  Press(130, 80);
  // Seven pixels are enough to start the drag, but with snapping on the box is still pulled back
  // to 100.
  Move(137, 80);
  ExpectAt(box, 100, 60);  // snapped back to where it started
  // The key is reported as not handled, yet it takes effect at once: the running drag is worked
  // out again for the last mouse position, 100 + 7 = 107, without a mouse move. Letting go of it
  // snaps the box back the same way.
  EXPECT_FALSE(Key(platform::VK_CONTROL, platform::ssCtrl));
  ExpectAt(box, 107, 60);
  uint16_t ctrl = platform::VK_CONTROL;
  Controller->KeyUp(ctrl, 0);
  ExpectAt(box, 100, 60);
  Release(137, 80);
}

TEST_F(ControllerInputTest, APressOnAHandleSizesTheSelectionWithTheHandlesCursor) {
  ThxSlideElement* box = AddBox(100, 60, 60, 40, true);
  ThxCursor cursor = 0;
  // The point 160,100 is the box's bottom right corner, 100 + 60 and 60 + 40, so the press takes
  // the handle there rather than the element.
  EXPECT_TRUE(Controller->MouseDown(kLeft, 0, TPointF(160, 100), cursor));
  EXPECT_EQ(cursor, ThxCursor(SizerToCursor(esBottomRight)));
  EXPECT_EQ(Controller->MouseSizer(), esBottomRight);
  Move(170, 105, platform::ssCtrl);
  // Sizing is measured from the press, not added up per move: the last point is 20,10 from the
  // start and gives 80 x 50. Adding the first move's 10 to it would give a width of 90.
  Move(180, 110, platform::ssCtrl);
  Release(180, 110, platform::ssCtrl);
  ExpectAt(box, 100, 60);
  EXPECT_NEAR(box->ScreenDims().Width, 80, 0.01);
  EXPECT_NEAR(box->ScreenDims().Height, 50, 0.01);
  EXPECT_EQ(U8(Stack->UndoCaption()), "Size");
  EXPECT_EQ(Controller->MouseSizer(), esNone) << "the release forgets the handle";
}

// The first Alt move past the threshold makes the copy, and the moves after it only shift that
// copy. The selection passes to the copy while the original stays where it was.
TEST_F(ControllerInputTest, AnAltDragClonesTheSelectionOnceInsideOneCloneGroup) {
  ThxSlideElement* box = AddBox(100, 60, 60, 40, true);
  const int before = Slide->ElementCount();
  Press(130, 80, platform::ssAlt);
  for (float x : {140.0f, 150.0f, 160.0f}) Move(x, 80, platform::ssAlt | platform::ssCtrl);
  EXPECT_TRUE(Controller->CloningElements());
  Release(160, 80, platform::ssAlt | platform::ssCtrl);
  ASSERT_EQ(Slide->ElementCount(), before + 1) << "one copy for three drag steps";
  // The copy is appended to the slide's elements, so it is the last one.
  ThxSlideElement* copy = Slide->Elements(Slide->ElementCount() - 1);
  ExpectAt(box, 100, 60);
  // The mouse went from 130 to 160, so the copy stands 30 right of the original's 100.
  ExpectAt(copy, 130, 60);
  EXPECT_TRUE(copy->Selected());
  EXPECT_FALSE(box->Selected());
  ThxUndoSequenceInfo info;
  ASSERT_TRUE(Stack->GetUndoSeqInfo(info));
  EXPECT_EQ(U8(info.Tag), "sl-clone-elements");
  EXPECT_EQ(U8(Stack->UndoCaption()), "Clone");
  EXPECT_FALSE(Controller->CloningElements());
  // A single undo takes back the clone together with its moves, since both were recorded in the
  // one group.
  ASSERT_TRUE(Stack->Undo());
  EXPECT_EQ(Slide->ElementCount(), before) << "the copy and its move are one step";
}

TEST_F(ControllerInputTest, ArrowsNudgeTheSelectionByOneAndWithShiftByTen) {
  ThxSlideElement* box = AddBox(100, 60, 60, 40, true);
  struct Case {
    uint16_t Key;
    ThxShiftState Shift;
    float Left, Top;
  };
  // One box goes through all the cases, so the expected places add up: right to 101, down to 61,
  // ten left to 91, ten up to 51.
  const Case cases[] = {{platform::VK_RIGHT, 0, 101, 60},
                        {platform::VK_DOWN, 0, 101, 61},
                        {platform::VK_LEFT, platform::ssShift, 91, 61},
                        {platform::VK_UP, platform::ssShift, 91, 51}};
  for (const Case& c : cases) {
    EXPECT_TRUE(Key(c.Key, c.Shift));
    ExpectAt(box, c.Left, c.Top);
  }
}

TEST_F(ControllerInputTest, ArrowsNudgeWithoutSnapping) {
  // One pixel left of a neighbour's edge: a snapping move would jump to it.
  AddBox(162, 60, 40, 40, false);
  // The right edge is at 160 and the neighbour begins at 162. The nudge brings the edge to 161,
  // one pixel short, where snapping would carry the box on to 102.
  ThxSlideElement* box = AddBox(100, 60, 60, 40, true);
  Key(platform::VK_RIGHT);
  ExpectAt(box, 101, 60);
}

// Each Escape ends one thing and is taken for it: the first the editing, leaving the text
// selected, the second the selection. With neither left the key is reported as not handled, so the
// caller can use it.
TEST_F(ControllerInputTest, EscapeFirstEndsTextEditingThenClearsTheSelection) {
  ThxSlideElement* text = AddText(80, 40, 120, 60, true);
  text->SetFocused(true);
  ASSERT_EQ(Controller->CaretElement(), text);
  EXPECT_TRUE(Key(platform::VK_ESCAPE));
  EXPECT_FALSE(text->Focused());
  EXPECT_TRUE(text->Selected());
  EXPECT_EQ(Controller->CaretElement(), nullptr);
  EXPECT_TRUE(Key(platform::VK_ESCAPE));
  EXPECT_FALSE(text->Selected());
  EXPECT_FALSE(Key(platform::VK_ESCAPE)) << "nothing left to end";
}

TEST_F(ControllerInputTest, DeleteRemovesTheSelectedElements) {
  // The unselected box must survive, so the count may drop by one only.
  AddBox(10, 10, 30, 30, false);
  AddBox(100, 60, 60, 40, true);
  const int before = Slide->ElementCount();
  EXPECT_TRUE(Key(platform::VK_DELETE));
  EXPECT_EQ(Slide->ElementCount(), before - 1);
}

TEST_F(ControllerInputTest, ARubberBandSelectsWhatItCovers) {
  ThxSlideElement* a = AddBox(20, 20, 30, 30, false);
  ThxSlideElement* b = AddBox(200, 100, 30, 30, false);
  // A press on the empty slide is reported as not taken although it starts the rubber band.
  EXPECT_FALSE(Press(5, 5));
  EXPECT_TRUE(Controller->RubberBandActive);
  // The band now spans 5,5 to 100,100: it holds the first box, which ends at 50,50, and not the
  // second, which begins at 200. The selection follows the move and does not wait for the release.
  Move(100, 100);
  EXPECT_TRUE(a->Selected());
  EXPECT_FALSE(b->Selected());
  Release(100, 100);
  EXPECT_FALSE(Controller->RubberBandActive);
}

// Losing the mouse in the middle of a drag closes what the drag opened, as
// a release does: the clone group (else the next change joins it) and the
// change bracket (else OnChange never fires again).
TEST_F(ControllerInputTest, LosingTheMouseMidDragEndsItLikeARelease) {
  // Both ways of losing the mouse have to end the drag alike, so each goes through the same
  // checks.
  for (bool viaKillFocus : {false, true}) {
    ThxSlideElement* box = AddBox(100, 60, 60, 40, true);
    int changes = 0;
    Controller->OnChange = [&](ThxShowController&) { ++changes; };
    Press(130, 80, platform::ssAlt);
    Move(150, 80, platform::ssAlt);
    // The drag holds the change bracket open, which is what the loss of the mouse has to close.
    ASSERT_GT(Controller->OnChangeLockCount(), 0);
    if (viaKillFocus)
      Controller->KillFocus();
    else
      Controller->LoseMouse();
    EXPECT_EQ(Controller->OnChangeLockCount(), 0) << viaKillFocus;
    EXPECT_FALSE(Controller->MouseDragging());
    EXPECT_FALSE(Controller->CloningElements());
    EXPECT_EQ(U8(Stack->UndoCaption()), "Clone");
    Drain();
    // Calls still queued from the drag have just been run; counting from zero makes the 1 below
    // stand for ShowChanged alone.
    changes = 0;
    Controller->ShowChanged();
    Drain();
    EXPECT_EQ(changes, 1) << "the next change is told, " << viaKillFocus;
    // A move after the loss must do nothing: the copy stays at 120, where the move to 150 put it.
    // Were the drag still on, it would go to 170.
    Move(200, 80, platform::ssAlt);
    ExpectAt(Slide->Elements(Slide->ElementCount() - 1), 120, 60);
    ASSERT_TRUE(Stack->Undo()) << "no group is left open";
    // The handler refers to a counter local to this round, so it is taken off before the counter
    // goes out of scope.
    Controller->OnChange = nullptr;
    // Counting down keeps the remaining indices valid while an element is deleted. The next round
    // then starts without this box.
    for (int i = Slide->ElementCount() - 1; i >= 0; --i)
      if (Slide->Elements(i) == box) Slide->ElementList().DeleteElement(i);
  }
}

TEST_F(ControllerInputTest, TheSlideBoundsWaitForTheDragAndThenReachEveryElement) {
  IhxContextDims* dims = View.Context()->GetDims();
  ThxSlideElement* box = AddBox(100, 60, 60, 40, true);
  int told = 0;
  Controller->OnSlideMinMaxChanged = [&](ThxShowController&) { ++told; };
  Press(130, 80);
  // The mouse goes 400 pixels right, which takes the box from 100 to 500, well off the 320 pixel
  // wide page.
  Move(530, 80, platform::ssCtrl);
  Controller->SlideMinMaxChanged(true);
  Drain();
  // The request made during the drag is only remembered. The release carries it out, and the owner
  // is told once.
  EXPECT_EQ(told, 0) << "not during the drag";
  Release(530, 80, platform::ssCtrl);
  Drain();
  EXPECT_EQ(told, 1);
  ExpectAt(box, 500, 60);
  const ThxVectorRectF world = dims->GetMinMaxDims();
  // The bounds are in world units and the element's in screen units, so the element's are
  // converted before the right edges are compared.
  const ThxVectorRectF element = dims->ScreenToWorld(box->MinMaxDims());
  EXPECT_GE(world.Left + world.Width, element.Left + element.Width - 0.001f) << "the element off the page";
  const ThxVectorRectF page = dims->CalculateMinMaxDims();
  EXPECT_LE(world.Left, page.Left + 0.001f) << "and the page";
  Controller->OnSlideMinMaxChanged = nullptr;
}

// A paint pass lays the view's dimensions out afresh for its buffers while
// it holds the context's paint lock, and it only tries controller locks: a
// caller holding this controller's lock must neither touch the dimensions
// then nor wait for the pass. The next pass applies the bounds.
TEST_F(ControllerInputTest, BoundsAskedForDuringAPaintPassComeWithTheNextPass) {
  const std::shared_ptr<IhxContext> context = View.Context();
  IhxContextDims* dims = context->GetDims();
  ThxSlideElement* box = AddBox(500, 60, 60, 40, true);
  const ThxVectorRectF before = dims->GetMinMaxDims();
  int told = 0;
  Controller->OnSlideMinMaxChanged = [&](ThxShowController&) { ++told; };
  std::promise<void> held, release;
  // A second thread plays the paint pass. The first promise tells the test that the paint lock is
  // taken, the second tells the thread to give it back.
  std::thread pass([&, go = release.get_future()] {
    context->LockPaint();
    held.set_value();
    go.wait();
    context->UnLockPaint();
  });
  held.get_future().wait();
  {
    ThxScopedModelLock<ThxShowController> lock(Controller.get());
    // That this call returns is part of the check: the pass lets go only after the release further
    // down, so a call waiting for it here would hang the test.
    Controller->SlideMinMaxChanged(true);
  }
  Drain();
  EXPECT_EQ(told, 0);
  EXPECT_EQ(dims->GetMinMaxDims(), before) << "the pass's dimensions stay untouched";
  release.set_value();
  pass.join();
  // The first real pass after the request applies the bounds and queues the notice, which the
  // Drain below delivers.
  Frame();
  Drain();
  EXPECT_EQ(told, 1) << "told once, after the pass";
  const ThxVectorRectF world = dims->GetMinMaxDims();
  const ThxVectorRectF element = dims->ScreenToWorld(box->MinMaxDims());
  EXPECT_GE(world.Left + world.Width, element.Left + element.Width - 0.001f) << "the element off the page";
  Frame();
  Drain();
  EXPECT_EQ(told, 1) << "a later pass has nothing left to apply";
  Controller->OnSlideMinMaxChanged = nullptr;
}

// The points are the box's top left corner, the middle of its right edge (60 + 40 / 2 = 80) and an
// empty spot, which gives cursor 0. With no button down the move is not taken, yet the cursor is
// set.
TEST_F(ControllerInputTest, TheHoverCursorNamesTheHandleUnderTheMouse) {
  AddBox(100, 60, 60, 40, true);
  struct Case {
    float X, Y;
    ThxCursor Cursor;
  };
  for (const Case& c : {Case{100, 60, ThxCursor(SizerToCursor(esTopLeft))},
                        Case{160, 80, ThxCursor(SizerToCursor(esRightCenter))}, Case{10, 170, 0}}) {
    // Starting from 99 shows that the controller writes the cursor even where the answer is 0.
    ThxCursor cursor = 99;
    EXPECT_FALSE(Controller->MouseMove(0, TPointF(c.X, c.Y), cursor));
    EXPECT_EQ(cursor, c.Cursor) << c.X << "," << c.Y;
  }
}

TEST_F(ControllerInputTest, OffTheHandlesTheElementUnderTheMouseAnswersTheHover) {
  ThxSlideElement* text = AddText(80, 40, 120, 60, false);
  ThxCursor cursor = 99;
  EXPECT_FALSE(Controller->MouseMove(0, TPointF(140, 70), cursor)) << "an unfocused text leaves the hover";
  text->SetFocused(true);
  cursor = 99;
  EXPECT_TRUE(Controller->MouseMove(0, TPointF(140, 70), cursor)) << "the text being edited answers it";
  EXPECT_NE(cursor, 99);
  text->SetFocused(false);
}

// While a text has the focus, mouse input goes to it: the press captures the mouse for the
// element, and a move of 50,20, far beyond the drag threshold, leaves the element in place.
TEST_F(ControllerInputTest, AFocusedTextKeepsTheMouseAndTakesTypedText) {
  ThxSlideElement* text = AddText(80, 40, 120, 60, true);
  text->SetFocused(true);
  Press(140, 70);
  EXPECT_EQ(Controller->MouseCaptureElement(), text);
  Move(190, 90);
  Release(190, 90);
  ExpectAt(text, 80, 40);
  EXPECT_TRUE(Controller->InsertText(u"Amen"));
  // The cast holds because AddText puts a ThxTextResource into the painter.
  auto* resource = static_cast<ThxTextResource*>(text->ForegroundPainter()->Resource());
  EXPECT_NE(resource->PlainText().find(u"Amen"), std::u16string::npos);
  text->SetFocused(false);
  EXPECT_FALSE(Controller->InsertText(u"Amen")) << "nothing has the focus";
}

// Leaving a text hides paragraphs by the presentation's styles, which take
// the controller's lock: the text's lock must not be held while waiting for
// it, or a painter holding the controller and reading the text deadlocks.
TEST_F(ControllerInputTest, LeavingATextWaitsForTheControllerWithoutHoldingTheText) {
  ThxSlideElement* text = AddText(80, 40, 120, 60, true);
  text->SetFocused(true);
  auto* resource = static_cast<ThxTextResource*>(text->ForegroundPainter()->Resource());
  // Stage 1 means that the painter holds the controller's lock, stage 2 that the main thread is
  // about to leave the text.
  std::atomic<int> stage{0};
  // Needs no atomic: the main thread reads it only after the join.
  bool textFree = false;
  std::thread painter([&] {
    ThxScopedModelLock<ThxShowController> lock(Controller.get());
    stage = 1;
    while (stage < 2) std::this_thread::yield();
    // Gives the main thread time to get into SetFocused and wait for the controller. Only then
    // does TryLock tell whether it waits with the text's lock in hand.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    textFree = resource->TryLock();
    if (textFree) resource->UnLock();
  });
  while (stage < 1) std::this_thread::yield();
  stage = 2;
  // Can finish only after the painter's scope ends and frees the controller's lock.
  resource->SetFocused(false);
  painter.join();
  EXPECT_TRUE(textFree);
  text->SetFocused(false);
}

// Text dragged in from another program.
class ThxPlainDrop : public IaeDropData {
 public:
  // Offers Unicode text alone, and IsMyData denies that the data comes from this program, so the
  // drop is handled as foreign text.
  bool HasFormat(TFormat Format) override { return Format == dfUnicodeText; }
  std::u16string GetAsString(TFormat) override { return u"Hallelujah"; }
  bool IsMyData(uint64_t) override { return false; }
};

// Data offering one format only (or none).
class ThxOneFormatDrop : public IaeDropData {
 public:
  explicit ThxOneFormatDrop(int Format) : FFormat(Format) {}
  // Compared as integers so that -1 can stand for data with no format the controller asks about.
  bool HasFormat(TFormat Format) override { return int(Format) == FFormat; }
  std::u16string GetAsString(TFormat) override { return u"x"; }
  bool IsMyData(uint64_t) override { return false; }

 private:
  int FFormat;
};

TEST_F(ControllerInputTest, DropsOfPlainUnicodeOrRichTextAreAllowedAndNothingElse) {
  const std::pair<int, bool> cases[] = {{IaeDropData::dfText, true},
                                        {IaeDropData::dfUnicodeText, true},
                                        {IaeDropData::dfRTF, true},
                                        {-1, false}};
  for (const auto& [format, allowed] : cases) {
    ThxOneFormatDrop drop(format);
    int32_t effect = -1;
    // Starts as the opposite of the expected answer, so DragEnter has to write it.
    bool allow = !allowed;
    // The drag is taken even when the data is refused; the refusal shows in the allow flag alone.
    EXPECT_TRUE(Controller->DragEnter(&drop, 0, TPointF(140, 70), effect, allow));
    EXPECT_EQ(allow, allowed) << format;
    Controller->DragLeave();
  }
}

TEST_F(ControllerInputTest, TextDropsOnAnEditableTextAndNowhereElse) {
  ThxSlideElement* text = AddText(80, 40, 120, 60, false);
  ThxSlideElement* fixed = AddText(220, 120, 80, 40, false);
  fixed->SetStaticElement(true);
  auto* resource = static_cast<ThxTextResource*>(text->ForegroundPainter()->Resource());
  resource->SetPlainText(u"Amazing grace");
  // No frame is painted in this test, so the text is prepared explicitly before the drag looks for
  // a caret place in it.
  ASSERT_TRUE(resource->PrepareText(text));
  ThxPlainDrop drop;
  int32_t effect = -1;
  bool allow = false;
  EXPECT_TRUE(Controller->DragEnter(&drop, 0, TPointF(140, 70), effect, allow));
  EXPECT_TRUE(allow);
  // The point lies inside the static text, which spans 220 to 300 by 120 to 160. Refusing there
  // does not end the drag, and the next move over the editable text is accepted.
  EXPECT_FALSE(Controller->DragOver(0, TPointF(250, 140), effect));
  EXPECT_EQ(effect, 0) << "the static text is refused";
  EXPECT_EQ(Controller->DragCaretElement(), nullptr);
  EXPECT_TRUE(Controller->DragOver(0, TPointF(140, 70), effect));
  EXPECT_NE(effect, 0);
  EXPECT_EQ(Controller->DragCaretElement(), text);
  // A refused drop still ends the drag and clears the drop caret, so the second attempt below has
  // to begin with DragEnter again.
  EXPECT_FALSE(Controller->DragDrop(&drop, 0, TPointF(250, 140), effect));
  EXPECT_EQ(Controller->DragCaretElement(), nullptr);
  EXPECT_FALSE(Controller->DragLeave()) << "the drop ended the drag";
  Controller->DragEnter(&drop, 0, TPointF(140, 70), effect, allow);
  Controller->DragOver(0, TPointF(140, 70), effect);
  EXPECT_TRUE(Controller->DragDrop(&drop, 0, TPointF(140, 70), effect));
  EXPECT_NE(resource->PlainText().find(u"Hallelujah"), std::u16string::npos);
}

TEST_F(ControllerInputTest, EveryDragOverAnEditableTextIsAcceptedWithoutAPaintBetween) {
  // A drag reports many moves between two frames; moving the drop caret
  // must not make the next move over the same text refused.
  ThxSlideElement* text = AddText(80, 40, 120, 60, false);
  auto* resource = static_cast<ThxTextResource*>(text->ForegroundPainter()->Resource());
  resource->SetPlainText(u"Amazing grace");
  ASSERT_TRUE(resource->PrepareText(text));
  ThxPlainDrop drop;
  int32_t effect = -1;
  bool allow = false;
  ASSERT_TRUE(Controller->DragEnter(&drop, 0, TPointF(140, 70), effect, allow));
  // Points are repeated so that a move with the caret already in place is tried as well as one
  // that shifts it; all of them lie within the text.
  for (const TPointF at : {TPointF(140, 70), TPointF(140, 70), TPointF(150, 70), TPointF(150, 70), TPointF(120, 60)}) {
    // Set back each time, so that an effect left over from the move before cannot pass the check.
    effect = 0;
    EXPECT_TRUE(Controller->DragOver(0, at, effect)) << at.X << "," << at.Y;
    EXPECT_NE(effect, 0);
  }
  EXPECT_TRUE(Controller->DragDrop(&drop, 0, TPointF(120, 60), effect));
  EXPECT_NE(resource->PlainText().find(u"Hallelujah"), std::u16string::npos);
}

TEST_F(ControllerInputTest, LiveSpellingIsToldAtOnceOrWhenTheUpdateEnds) {
  std::vector<bool> told;
  Controller->OnLiveSpellUpdate = [&](ThxShowController&, ThxLiveSpellUpdateState State, bool TextChanged) {
    EXPECT_EQ(State, lsusFocusedElement);
    told.push_back(TextChanged);
  };
  Controller->LiveSpellUpdate(true);
  ASSERT_EQ(told, std::vector<bool>{true});
  // Inside the update the notice is held back; EndUpdate delivers it with the flag it was given,
  // here false.
  Controller->BeginUpdate();
  Controller->LiveSpellUpdate(false);
  EXPECT_EQ(told.size(), 1u) << "deferred";
  Controller->EndUpdate();
  EXPECT_EQ(told, (std::vector<bool>{true, false}));
  Controller->OnLiveSpellUpdate = nullptr;
}

}  // namespace
}  // namespace zv::test
