// Slide undo: style writes, layer reorders, master and follower links and
// the property snapshots undone and redone on the presentation's stack;
// a resource moved between elements goes back and forth; foreign actions
// are refused.
#include <gtest/gtest.h>

#include "ZV.TestResources.h"
#include "model_fixture.h"

namespace zv::test {
namespace {

// Starts each test with an empty stack, so that the first Undo takes back the test's own step and
// not one from the base fixture's setup.
class SlideUndoTest : public ModelTest {
 protected:
  SlideUndoTest() { Stack->Clear(); }

  // Transition reads the value in effect, inherited or not, while OwnTransition looks only into
  // the slide's own properties. A test needs both to tell an inherited value from an equal one
  // stored on the slide.
  std::string Transition() { return U8(Slide->GetStylePropertyValue(u"TransitionIn", u"Name").ToString()); }
  bool OwnTransition() { return Slide->StyleProperties().Contains(u"TransitionIn", u"Name"); }
};

// The undo of a first write must remove the entry again. Writing the inherited name back as the
// slide's own would look the same through Transition, and only OwnTransition would show it.
TEST_F(SlideUndoTest, AStyleWriteIsUndoneToTheInheritedValueAndRedone) {
  const std::string inherited = Transition();
  ASSERT_FALSE(OwnTransition());
  Slide->SetStylePropertyValue(u"TransitionIn", u"Name", dtStr, ThxVariant::Text(u"Wipe"));
  ASSERT_EQ(Transition(), "Wipe");
  ASSERT_TRUE(Stack->Undo());
  EXPECT_EQ(Transition(), inherited);
  EXPECT_FALSE(OwnTransition());
  ASSERT_TRUE(Stack->Redo());
  EXPECT_EQ(Transition(), "Wipe");
}

TEST_F(SlideUndoTest, AChangedStyleValueComesBack) {
  Slide->SetStylePropertyValue(u"TransitionIn", u"Name", dtStr, ThxVariant::Text(u"Wipe"));
  // Leaves the change from Wipe to Fade as the only step, so this undo has to restore an earlier
  // own value instead of removing the entry.
  Stack->Clear();
  Slide->SetStylePropertyValue(u"TransitionIn", u"Name", dtStr, ThxVariant::Text(u"Fade"));
  ASSERT_TRUE(Stack->Undo());
  EXPECT_EQ(Transition(), "Wipe");
  ASSERT_TRUE(Stack->Redo());
  EXPECT_EQ(Transition(), "Fade");
}

TEST_F(SlideUndoTest, RedoThenUndoOfAReorderLeavesTheOrder) {
  Slide->CreateElement(etText, -1)->SetUID(u"A");
  Slide->CreateElement(etText, -1)->SetUID(u"B");
  Stack->Clear();
  const auto before = Uids(*Slide);
  // Swaps the last two elements, so an order ending in A, B ends in B, A. The second undo further
  // down shows that a redo leaves the action fit to be reversed again.
  Slide->MoveElement(Slide->ElementCount() - 1, Slide->ElementCount() - 2);
  const auto after = Uids(*Slide);
  ASSERT_NE(before, after);
  ASSERT_TRUE(Stack->Undo());
  EXPECT_EQ(Uids(*Slide), before);
  ASSERT_TRUE(Stack->Redo());
  EXPECT_EQ(Uids(*Slide), after);
  ASSERT_TRUE(Stack->Undo());
  EXPECT_EQ(Uids(*Slide), before);
}

// The slide starts without a master, so the undo has to bring back a null link and the redo the
// same master object.
TEST_F(SlideUndoTest, MasterSlideLinkIsUndoneAndRedone) {
  ThxSlide* master = AddSlide(*Presentation);
  Stack->Clear();
  Slide->SetMasterSlideLow(master);
  ASSERT_TRUE(Stack->Undo());
  EXPECT_EQ(Slide->MasterSlide(), nullptr);
  ASSERT_TRUE(Stack->Redo());
  EXPECT_EQ(Slide->MasterSlide(), master);
}

// Takes one snapshot of the section before the write and one after it, both in a single sequence.
// Undo puts the first back, giving Wipe, and redo the second, giving Fade.
TEST_F(SlideUndoTest, SectionSnapshotsRestoreTheSectionWithANewRevision) {
  Slide->SetStylePropertyValue(u"TransitionIn", u"Name", dtStr, ThxVariant::Text(u"Wipe"));
  Stack->Clear();
  ASSERT_TRUE(Slide->BeginUndoSequence(false, u"test-snapshot", u"Snapshot"));
  Slide->LogProperties(u"TransitionIn", true);
  // The write between the snapshots must not be logged by itself, or the sequence would hold the
  // same change twice. Logging is on again before the second snapshot, which has to be recorded.
  Slide->UndoLogState().DisableUndoLog();
  Slide->SetStylePropertyValue(u"TransitionIn", u"Name", dtStr, ThxVariant::Text(u"Fade"));
  Slide->UndoLogState().EnableUndoLog();
  Slide->LogProperties(u"TransitionIn", false);
  Slide->EndUndoSequence();
  const int64_t revision = Slide->StyleProperties().GetPropertyValue(u"TransitionIn", u"$revision$", {}).ToInt64();
  ASSERT_TRUE(Stack->Undo());
  EXPECT_EQ(Transition(), "Wipe");
  // The content goes back but the revision goes on rising, so anything that compares revisions
  // sees the undo as a change.
  EXPECT_GT(Slide->StyleProperties().GetPropertyValue(u"TransitionIn", u"$revision$", {}).ToInt64(), revision);
  ASSERT_TRUE(Stack->Redo());
  EXPECT_EQ(Transition(), "Fade");
}

TEST_F(SlideUndoTest, ChildSlideLogIsReplayed) {
  ThxSlide* child = AddSlide(*Presentation);
  Stack->Clear();
  // Only the log entry is made here. The flag true records a removal, so the undo adds the child
  // back and the redo removes it.
  Slide->LogChildSlide(child, true);
  ASSERT_TRUE(Stack->CanUndo());
  EXPECT_EQ(U8(Stack->UndoCaption()), "(add or remove child slide from slide)");
  ASSERT_TRUE(Stack->Undo()) << "a removed follower comes back";
  ASSERT_TRUE(Stack->Redo());
}

// Builds the action by hand and passes it straight to the slide, without the stack. The resource
// starts in dest, which is the state after a move from source, so the undo comes first and the
// redo moves it forward again.
TEST_F(SlideUndoTest, AMovedResourceGoesBackToItsSourceAndAgain) {
  RegisterTestResourceKinds();
  ThxSlideElement* source = Slide->CreateElement(etImage, -1);
  ThxSlideElement* dest = Slide->CreateElement(etImage, -1);
  auto* resource = new ThxTestStillResource(CreateUID());
  dest->ForegroundPainter()->SetResource(resource);
  auto action = CreateActionFromSlide(Slide->UndoObjectID(), u"(move resource)");
  action->PropSet().SetPropertyValue(u"sl-undo-action", dtStr, ThxVariant::Text(u"sl-move-element-resource"));
  action->PropSet().SetPropertyValue(u"painter-type", dtInt, ThxVariant::Int(eptForeground));
  action->PropSet().SetPropertyValue(u"source-owned-resource", dtBoolean, ThxVariant::Bool(true));
  action->ObjectRefDictionary()[u"source-element"] = source;
  action->ObjectRefDictionary()[u"dest-element"] = dest;
  ASSERT_TRUE(Slide->UndoAction(action));
  EXPECT_EQ(source->ForegroundPainter()->OwnResource(), resource);
  EXPECT_EQ(resource->Element(), source);
  EXPECT_EQ(dest->ForegroundPainter()->OwnResource(), nullptr);
  ASSERT_TRUE(Slide->RedoAction(action));
  EXPECT_EQ(dest->ForegroundPainter()->OwnResource(), resource) << "the same object, not a copy";
  EXPECT_EQ(resource->Element(), dest);
  EXPECT_EQ(source->ForegroundPainter()->OwnResource(), nullptr);
}

// The same round trip through MoveElementResource and the stack, this time on the background
// painter. At each stage one painter owns the resource and the other has none, and the resource's
// Element() follows its owner.
TEST_F(SlideUndoTest, MovingAResourceToAnotherElementIsUndoneAndRedone) {
  RegisterTestResourceKinds();
  ThxSlideElement* source = Slide->CreateElement(etImage, -1);
  ThxSlideElement* dest = Slide->CreateElement(etImage, -1);
  auto* resource = new ThxTestStillResource(CreateUID());
  source->BackgroundPainter()->SetResource(resource);
  Stack->Clear();
  Slide->BeginUndoSequence(false, u"test-move", u"Move");
  Slide->MoveElementResource(source, dest, eptBackground);
  Slide->EndUndoSequence();
  EXPECT_EQ(dest->BackgroundPainter()->OwnResource(), resource) << "the same object, not a copy";
  EXPECT_EQ(resource->Element(), dest);
  EXPECT_EQ(source->BackgroundPainter()->OwnResource(), nullptr);
  ASSERT_TRUE(Stack->Undo());
  EXPECT_EQ(source->BackgroundPainter()->OwnResource(), resource);
  EXPECT_EQ(resource->Element(), source);
  EXPECT_EQ(dest->BackgroundPainter()->OwnResource(), nullptr);
  ASSERT_TRUE(Stack->Redo());
  EXPECT_EQ(dest->BackgroundPainter()->OwnResource(), resource);
  EXPECT_EQ(source->BackgroundPainter()->OwnResource(), nullptr);
}

TEST_F(SlideUndoTest, SelectingOneElementUnselectsTheOthersInOneStep) {
  ThxSlideElement* a = Slide->CreateElement(etText, -1);
  ThxSlideElement* b = Slide->CreateElement(etText, -1);
  a->SetSelected(true);
  b->SetSelected(true);
  // Sets the internal selection on a as well, because selecting b has to clear both kinds on the
  // others.
  a->SetInternalSelected(true);
  Stack->Clear();
  Slide->SelectSingleElement(b);
  EXPECT_FALSE(a->Selected());
  EXPECT_FALSE(a->InternalSelected());
  EXPECT_TRUE(b->Selected());
  ASSERT_TRUE(Stack->Undo());
  EXPECT_TRUE(a->Selected());
  EXPECT_TRUE(b->Selected());
  // Unselecting a is grouped with selecting b, so a single undo restores both and leaves nothing
  // behind.
  EXPECT_FALSE(Stack->CanUndo()) << "one step";
  ASSERT_TRUE(Stack->Redo());
  EXPECT_FALSE(a->Selected());
  EXPECT_TRUE(b->Selected());
}

TEST_F(SlideUndoTest, AnActionOfAnotherObjectOrKindIsAnIncorrectUndoObject) {
  // The first action is of the right kind but names an unknown object; the second names this slide
  // but is an element's action. Each of the two checks is thus tested by itself.
  for (const auto& action :
       {CreateActionFromSlide(NewGUID(), u"x"), CreateActionFromSlideElement(Slide->UndoObjectID(), u"x")}) {
    try {
      Slide->UndoAction(action);
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), "Incorrect undo object");
    }
  }
  // The exception must not leave the slide marked as being in the middle of an undo.
  EXPECT_FALSE(Slide->UndoLogState().ProcessingUndoAction());
}

}  // namespace
}  // namespace zv::test
