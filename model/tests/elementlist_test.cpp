// The element list: default elements, creation, deletion and moves with
// their undo actions, the fixed elements, free uids and selection queries.
#include <gtest/gtest.h>

#include <algorithm>

#include "HX.GUID.h"
#include "ZV.SlideElementText.h"
#include "model_fixture.h"

namespace zv::test {
namespace {

using ElementListTest = ModelTest;

// Index 0 is the background and index 1 the audio element, so the first element a test appends
// with -1 lands at index 2. The tests below rely on that when they pass bare indexes. Sizes are
// fractions of the output, so 1 by 1 covers it all.
TEST_F(ElementListTest, NewSlideHoldsBackgroundThenAudioOverTheWholeOutput) {
  ASSERT_EQ(Uids(*Slide), (std::vector<std::string>{"BACKGROUND", "AUDIO"}));
  EXPECT_EQ(Slide->Elements(0)->ElementType(), etNone);
  EXPECT_EQ(Slide->Elements(1)->ElementType(), etAudio);
  for (int i = 0; i < 2; ++i) {
    const ThxSlideElement& e = *Slide->Elements(i);
    EXPECT_EQ(e.X(), 0);
    EXPECT_EQ(e.Y(), 0);
    EXPECT_EQ(e.Width(), 1);
    EXPECT_EQ(e.Height(), 1);
  }
  // Making them was no undoable step.
  EXPECT_FALSE(Stack->CanUndo());
}

TEST_F(ElementListTest, ClearElementsLeavesTheTwoDefaultElements) {
  Slide->CreateElement(etText, -1);
  Slide->CreateElement(etImage, -1);
  Slide->ClearElements();
  EXPECT_EQ(Uids(*Slide), (std::vector<std::string>{"BACKGROUND", "AUDIO"}));
}

// Compares object pointers and not only uids: the background made by ClearElements has the same
// uid as the old one but is another object. Undo has to bring back the very objects from before,
// while redo is checked by uid alone.
TEST_F(ElementListTest, UndoOfClearElementsBringsBackTheOldElements) {
  Slide->CreateElement(etText, -1);
  const auto before = Objects(*Slide);
  Slide->ClearElements();
  ASSERT_EQ(Slide->ElementCount(), 2);
  EXPECT_NE(Objects(*Slide)[0], before[0]);
  ASSERT_TRUE(Stack->Undo());
  EXPECT_EQ(Objects(*Slide), before);
  ASSERT_TRUE(Stack->Redo());
  EXPECT_EQ(Uids(*Slide), (std::vector<std::string>{"BACKGROUND", "AUDIO"}));
}

TEST_F(ElementListTest, KindDecidesCaretAndStyleType) {
  struct Case {
    ThxSlideElementType Kind;
    bool Caret;
    ThxSlideElementStyleType Style;
  };
  // Kinds that carry text want a caret and store the text style type; image and video have
  // neither. The kind is printed as a number so that a failing case can be told from the others.
  for (const Case& c : {Case{etText, true, estText}, Case{etShape, true, estText}, Case{etComment, true, estText},
                        Case{etImage, false, estNone}, Case{etVideo, false, estNone}}) {
    ThxSlideElement* e = Slide->CreateElement(c.Kind, -1);
    EXPECT_EQ(e->ElementType(), c.Kind);
    EXPECT_EQ(e->WantCaret(), c.Caret) << int(c.Kind);
    EXPECT_EQ(e->StoredElementStyleType(), c.Style) << int(c.Kind);
  }
}

// Create at 99, delete, move; undo all, redo all: the same objects come back
// at the same indexes after every step.
TEST_F(ElementListTest, UndoAndRedoBringBackTheSameObjectsAtTheSameIndexes) {
  Slide->CreateElement(etText, -1);
  std::vector<std::vector<const ThxSlideElement*>> states{Objects(*Slide)};
  ThxSlideElement* created = Slide->CreateElement(etImage, 99);
  EXPECT_EQ(Slide->ElementList().IndexOf(created), 3);
  states.push_back(Objects(*Slide));
  Slide->ElementList().DeleteElement(2);
  states.push_back(Objects(*Slide));
  Slide->ElementList().MoveElement(2, 0);
  states.push_back(Objects(*Slide));

  // Undoing step 3 must give state 2, and so on down to state 0. The unsigned counter stops at 1,
  // since step - 1 would wrap at 0.
  for (size_t step = states.size() - 1; step > 0; --step) {
    ASSERT_TRUE(Stack->Undo());
    EXPECT_EQ(Objects(*Slide), states[step - 1]) << "undo to state " << step - 1;
  }
  for (size_t step = 1; step < states.size(); ++step) {
    ASSERT_TRUE(Stack->Redo());
    EXPECT_EQ(Objects(*Slide), states[step]) << "redo to state " << step;
  }
}

// The list has two elements, so the new one cannot really stand at 99, yet the action keeps 99 and
// not the index that came out of it. The second arguments of GetPropertyValue, 0 and an empty
// text, differ from the expected values, so they cannot be mistaken for a recorded one.
TEST_F(ElementListTest, CreationRecordsTheIndexAsAsked) {
  Slide->CreateElement(etText, 99);
  ThxUndoSequenceInfo info;
  ASSERT_TRUE(Stack->GetUndoSeqInfo(info));
  EXPECT_EQ(info.Tag, u"sel-create-element");
  auto action = std::dynamic_pointer_cast<IhxUndoActionPropSet>(info.LastInSequence);
  ASSERT_TRUE(action);
  EXPECT_EQ(action->PropSet().GetPropertyValue(u"sel-element-idx", ThxVariant::Int(0)).ToInt64(), 99);
  EXPECT_EQ(action->PropSet().GetPropertyValue(u"sel-undo-action", ThxVariant::Text(u"")).ToString(),
            u"sel-create-element");
  EXPECT_TRUE(IsActionFromElementList(action));
}

// The pointer stays usable after the deletion because the undo action takes over ownership.
// Meanwhile the element has neither owner nor slide, and undo puts the same object back at index 2
// and clears the ownership mark.
TEST_F(ElementListTest, DeletedElementLivesInTheActionUntilUndo) {
  ThxSlideElement* e = Slide->CreateElement(etText, -1);
  Slide->ElementList().DeleteElement(2);
  EXPECT_EQ(Slide->ElementCount(), 2);
  EXPECT_TRUE(e->OwnedByUndoAction());
  EXPECT_EQ(e->Owner(), nullptr);
  EXPECT_EQ(e->Slide(), nullptr);
  ASSERT_TRUE(Stack->Undo());
  EXPECT_EQ(Slide->Elements(2), e);
  EXPECT_FALSE(e->OwnedByUndoAction());
  EXPECT_EQ(e->Slide(), Slide);
}

TEST_F(ElementListTest, AnElementHeldByAnActionDoesNotHoldTheStack) {
  // The stack holds the action, the action the element: the element must
  // not hold the stack meanwhile, or the three would never be freed.
  ThxSlideElement* e = Slide->CreateElement(etText, -1);
  // The painter gets a resource of its own so that the link to the stack is also checked one level
  // below the element. Both links must be gone while the action holds the element and be back
  // after undo.
  e->ForegroundPainter()->SetResource(new ThxTextResource(u"held-text"));
  e->InitUndoStackInfo(Stack);
  Slide->ElementList().DeleteElement(2);
  ASSERT_TRUE(e->OwnedByUndoAction());
  EXPECT_EQ(e->UndoStack(), nullptr);
  EXPECT_EQ(e->ForegroundPainter()->OwnResource()->UndoStack(), nullptr);
  ASSERT_TRUE(Stack->Undo());
  EXPECT_EQ(e->UndoStack(), Stack);
  EXPECT_EQ(e->ForegroundPainter()->OwnResource()->UndoStack(), Stack);
}

// This presentation is never given the fixture's stack, so no action can take the deleted element
// over.
TEST_F(ElementListTest, DeleteWithoutUndoStackFreesAtOnce) {
  ThxPresentation* other = Controller.PresentationList().CreatePresentation(ptSong);
  ThxSlide* slide = AddSlide(*other);
  slide->CreateElement(etText, -1);
  slide->ElementList().DeleteElement(2);
  EXPECT_EQ(slide->ElementCount(), 2);
  // Nothing was recorded anywhere, so there is nothing left to undo either.
  EXPECT_FALSE(Stack->CanUndo());
}

TEST_F(ElementListTest, DeleteOrHideWithoutElementUsesTheIndex) {
  ThxSlideElement* keep = Slide->CreateElement(etText, -1);
  Slide->CreateElement(etImage, -1);
  // Index 3 is the image. With null for the element the index alone decides, and the text at index
  // 2 must stay.
  Slide->ElementList().DeleteOrHideElement(nullptr, 3, false);
  EXPECT_EQ(Slide->ElementCount(), 3);
  EXPECT_EQ(Slide->Elements(2), keep);
}

TEST_F(ElementListTest, DeleteOrHideReportsPushSourceElementsForTheMarginCheck) {
  Slide->CreateElement(etText, -1)->SetUID(u"COPYRIGHT");
  Slide->CreateElement(etText, -1)->SetUID(u"TITLE");
  bool marginCheck = false;
  Slide->ElementList().DeleteOrHideElement(nullptr, 3, false, &marginCheck);
  EXPECT_FALSE(marginCheck);
  Slide->ElementList().DeleteOrHideElement(nullptr, 2, false, &marginCheck);
  EXPECT_TRUE(marginCheck);
  // An element that is not in the list changes nothing.
  Slide->ElementList().DeleteOrHideElement(nullptr, -1, false, &marginCheck);
  EXPECT_EQ(Slide->ElementCount(), 2);
}

// The selected elements stand at 2 and 4 with an unselected one between them, so the first removal
// shifts the second target from 4 to 3. A single undo must restore both, each on its own side of
// b.
TEST_F(ElementListTest, DeleteSelectedElementsIsOneUndoStep) {
  ThxSlideElement* a = Slide->CreateElement(etText, -1);
  ThxSlideElement* b = Slide->CreateElement(etImage, -1);
  ThxSlideElement* c = Slide->CreateElement(etShape, -1);
  a->SetSelectedLow(true);
  c->SetSelectedLow(true);
  Slide->ElementList().DeleteSelectedElements();
  EXPECT_EQ(Objects(*Slide)[2], b);
  EXPECT_EQ(Slide->ElementCount(), 3);
  ASSERT_TRUE(Stack->Undo());
  EXPECT_EQ(Objects(*Slide), (std::vector<const ThxSlideElement*>{Slide->Elements(0), Slide->Elements(1), a, b, c}));
}

// The move took an element from 3 to 2. Once index 3 is deleted without logging, the list ends at
// index 2, so the undo would have to move to a place that no longer exists. It must throw before
// it changes anything.
TEST_F(ElementListTest, UndoOfAMoveOutsideTheListIsRefused) {
  Slide->CreateElement(etText, -1);
  Slide->CreateElement(etText, -1);
  Slide->ElementList().MoveElement(3, 2);
  // The list shrinks behind the stack's back (no logging).
  Slide->ElementList().UndoLogState().DisableUndoLog();
  Slide->ElementList().DeleteElement(3);
  Slide->ElementList().UndoLogState().EnableUndoLog();
  const auto before = Objects(*Slide);
  EXPECT_THROW(Stack->Undo(), Exception);
  EXPECT_EQ(Objects(*Slide), before);
}

// The action carries a fresh GUID, by which the list can tell that it is not its own.
TEST_F(ElementListTest, ForeignActionIsAnIncorrectUndoObject) {
  auto foreign = CreateActionFromElementList(NewGUID(), u"x");
  try {
    Slide->ElementList().UndoAction(foreign);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Incorrect undo object");
  }
  // The processing count went back down: logging works again.
  Slide->CreateElement(etText, -1);
  // Had the exception left the processing count raised, this creation would not be logged and the
  // stack would still be empty.
  EXPECT_TRUE(Stack->CanUndo());
}

// Begin returns false while logging is off and true once it is on, yet both calls need their End.
// The first End belongs to the inner Begin and closes the sequence; the second belongs to the
// outer one and must leave the stack alone, so that a later creation can still be undone.
TEST_F(ElementListTest, EndClosesOnlyWhatItsBeginOpened) {
  ThxSlideElementList& list = Slide->ElementList();
  list.UndoLogState().DisableUndoLog();
  EXPECT_FALSE(list.BeginUndoSequence(false, u"outer", u"Outer"));
  list.UndoLogState().EnableUndoLog();
  ASSERT_TRUE(list.BeginUndoSequence(false, u"inner", u"Inner"));
  list.EndUndoSequence();  // closes the stack's sequence
  // The outer end opened nothing and must not close anything.
  EXPECT_NO_THROW(list.EndUndoSequence());
  EXPECT_NO_THROW(Slide->CreateElement(etText, -1));
  EXPECT_TRUE(Stack->Undo());
}

TEST_F(ElementListTest, SetBackgroundKeepsOneFixedElementInPlace) {
  for (int i = 0; i < 3; ++i) Slide->CreateElement(etAudio, -1);
  ThxSlideElement* audio = Slide->Elements(4);
  // The name alone moves the element from index 4 to 1, the fixed place of the audio, and the
  // element that held the name before is dropped.
  audio->SetUID(u"AUDIO");
  EXPECT_EQ(Slide->ElementList().IndexOf(audio), 1);
  const auto uids = Uids(*Slide);
  EXPECT_EQ(std::count(uids.begin(), uids.end(), "AUDIO"), 1);

  Slide->ElementList().SetBackground(nullptr, false);
  EXPECT_EQ(Slide->FindElementByUID(u"BACKGROUND"), nullptr);
}

// The audio normally stands at index 1, above the background. With the background gone that index
// lies past the end of a list of one, so index 0 is the right place.
TEST_F(ElementListTest, AudioAloneGoesToTheTopOfAShortList) {
  Slide->ElementList().SetBackground(nullptr, false);
  ASSERT_EQ(Slide->ElementCount(), 1);
  ThxSlideElement* audio = Slide->Elements(0);
  Slide->ElementList().SetBackground(audio, true);
  EXPECT_EQ(Slide->Elements(0), audio);
}

TEST_F(ElementListTest, RenamingTheBackgroundDropsTheOthersOfItsName) {
  ThxSlideElement* a = Slide->CreateElement(etImage, -1);
  a->SetUID(u"BACKGROUND");
  ASSERT_EQ(Slide->Elements(0), a);
  ASSERT_EQ(Slide->ElementCount(), 2);
  // Giving up the fixed name neither moves the element nor brings the earlier background back. The
  // theme type index follows the new name, and the layout flag is the bit of that index: 8 gives 1
  // << 8, which is 256.
  a->SetUID(u"PHOTO");
  EXPECT_EQ(Uids(*Slide), (std::vector<std::string>{"PHOTO", "AUDIO"}));
  EXPECT_EQ(a->ThemeTypeIndex(), 8);
  EXPECT_EQ(a->LayoutFlag(), 1 << 8);
}

// Existing holds the uids given to new elements in this order, Base the uid asked for, and
// Expected the answer. Both parameterized suites below share it.
struct UidCase {
  std::vector<std::u16string> Existing;
  std::u16string Base;
  std::u16string Expected;
};

class NextUIDTest : public ModelTest, public ::testing::WithParamInterface<UidCase> {};

TEST_P(NextUIDTest, GivesTheLowestFreeNumber) {
  for (const auto& uid : GetParam().Existing) Slide->CreateElement(etImage, -1)->SetUID(uid);
  EXPECT_EQ(U8(Slide->NextUID(GetParam().Base)), U8(GetParam().Expected));
}

// The bare name counts as number 1. With PHOTO, PHOTO:2 and PHOTO:4 the gap at 3 is filled and 5
// is not used; with only TITLE:2 the bare TITLE is free. A suffix that is no number takes none,
// and case matters: "title" does not occupy TITLE.
INSTANTIATE_TEST_SUITE_P(
    Cases, NextUIDTest,
    ::testing::Values(UidCase{{u"PHOTO", u"PHOTO:2", u"PHOTO:4"}, u"PHOTO", u"PHOTO:3"},
                      UidCase{{u"TITLE", u"TITLE:2"}, u"TITLE", u"TITLE:3"},
                      UidCase{{u"TITLE:2"}, u"TITLE", u"TITLE"},
                      // A duplicate holds no number of its own.
                      UidCase{{u"TITLE", u"TITLE#2", u"TITLE:2"}, u"TITLE", u"TITLE:3"},
                      UidCase{{u"TITLE:x", u"TITLE"}, u"TITLE", u"TITLE:2"}, UidCase{{}, u"FOOTER", u"FOOTER"},
                      UidCase{{u"title"}, u"TITLE", u"TITLE"}));

class NextUIDMirrorTest : public ModelTest, public ::testing::WithParamInterface<UidCase> {};

TEST_P(NextUIDMirrorTest, NumbersTheCopyAfterItsSource) {
  for (const auto& uid : GetParam().Existing) Slide->CreateElement(etText, -1)->SetUID(uid);
  EXPECT_EQ(U8(Slide->NextUIDMirror(GetParam().Base)), U8(GetParam().Expected));
}

// Unlike NextUID, this counts on from the highest number and fills no gap: text#5 gives TEXT#6
// although 2 to 4 are free. Case is ignored here, and the number in the base is dropped, so TEXT#7
// on a slide without such elements gives TEXT#1.
INSTANTIATE_TEST_SUITE_P(Cases, NextUIDMirrorTest,
                         ::testing::Values(UidCase{{}, u"TEXT#7", u"TEXT#1"},
                                           UidCase{{u"TEXT", u"TEXT#2"}, u"TEXT", u"TEXT#3"},
                                           UidCase{{u"text#5"}, u"TEXT#1", u"TEXT#6"},
                                           UidCase{{u"TEXT#x"}, u"TEXT", u"TEXT#2"}));

// SelectedElement and FocusedType answer only for a single selection: with two elements selected
// they give null and etNone, even though a still has the focus. An internally selected element
// counts in SelectedCount but does not stop SelectedElement from returning a.
TEST_F(ElementListTest, SelectionQueries) {
  ThxSlideElement* a = Slide->CreateElement(etText, -1);
  ThxSlideElement* b = Slide->CreateElement(etImage, -1);
  ThxSlideElementList& list = Slide->ElementList();
  a->SetSelectedLow(true);
  a->SetFocusedLow(true);
  EXPECT_EQ(list.SelectedElement(), a);
  EXPECT_EQ(list.FocusedType(), etText);
  b->SetSelectedLow(true);
  EXPECT_EQ(list.SelectedElement(), nullptr);
  EXPECT_EQ(list.SelectedCount(), 2);
  EXPECT_EQ(list.SelectedTypes(), SlideElementTypeBit(etText) | SlideElementTypeBit(etImage));
  EXPECT_EQ(list.FocusedType(), etNone);
  b->SetSelectedLow(false);
  b->SetInternalSelected(true);
  EXPECT_EQ(list.SelectedCount(), 2);
  EXPECT_EQ(list.SelectedElement(), a);
  list.UnfocusOthers(b);
  EXPECT_FALSE(a->Focused());
}

// Two render states hold the slide before the element exists, so it must start with a count of 2.
// Otherwise the later releases would not match. The count goes from 2 to 1 to 0, and the prepared
// state is dropped only at 0.
TEST_F(ElementListTest, ElementAddedWhileOutputsHoldTheSlideIsAcquiredAsOften) {
  Controller.SetRenderStateSlide(rskPaint, Slide);
  Controller.SetRenderStateSlide(rskActive, Slide);
  EXPECT_EQ(Slide->ElementList().AquireCount(), 2);
  ThxSlideElement* e = Slide->CreateElement(etText, -1);
  EXPECT_EQ(e->AquireCount(), 2);
  e->SetPreparedLow(true);
  Controller.ClearRenderState(rskPaint);
  EXPECT_TRUE(e->Prepared());
  Controller.ClearRenderState(rskActive);
  EXPECT_FALSE(e->Prepared());
  EXPECT_EQ(e->AquireCount(), 0);
}

}  // namespace
}  // namespace zv::test
