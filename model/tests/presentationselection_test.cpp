// The presentation's commands over its selected slides and its clipboard:
// which slides a command reaches, the selection list round trip, copying
// without undo, cutting, and pasting copies that step off the original.
#include <gtest/gtest.h>

#include "ZV.SlideElementText.h"
#include "ZV.TestClipboard.h"
#include "model_fixture.h"

namespace zv::test {
namespace {

// Passing -1 puts the box behind the elements the slide already has. On the fixture's Slide, which
// starts with BACKGROUND and AUDIO, the first box therefore lands at index 2. The slide owns the
// element, and the returned pointer is only borrowed.
ThxSlideElement* AddBox(ThxSlide& Slide, const std::u16string& UID, float X, float Y) {
  ThxSlideElement* element = Slide.CreateElement(etText, -1);
  element->SetUID(UID);
  element->SetPositionLow(X, Y, 0.3f, 0.2f);
  return element;
}

// Counts duplicates, which FindElementByUID can't show because it answers with a single element.
int Count(const ThxSlide& Slide, const std::string& UID) {
  const std::vector<std::string> uids = Uids(Slide);
  return int(std::count(uids.begin(), uids.end(), UID));
}

class PresentationSelectionTest : public ModelTest {
 protected:
  // Slide numbers are one-based: 1 makes the fixture's Slide current, and 0 means that no slide is
  // current. The clipboard and selection commands work from the current slide, so a test that
  // changes the number also changes what they reach.
  PresentationSelectionTest() {
    ThxTextResource::RegisterResourceClass();
    Presentation->SetCurrentSlideNumLow(1);
  }

  // Reads the same section and key that the command test writes through
  // SetSelectedSlidesSectionValue.
  int64_t Delay(ThxSlide& Slide) { return Slide.GetStylePropertyValue(u"SlideAdvance", u"Delay").ToInt64(); }
};

TEST_F(PresentationSelectionTest, ThreePastesStepOffTheOriginalAndAreEachOneUndoStep) {
  ThxSlideElement* original = AddBox(*Slide, u"Box", 0.1f, 0.2f);
  original->SetSelected(true);
  // The clipboard object has to exist before the copy. With none constructed,
  // CanCopySelectedElements answers false and a paste adds nothing.
  ThxTestPresentationClipboard clipboard;
  Presentation->CopySelectedElementsToClipboard();
  ASSERT_TRUE(Presentation->CanPasteElements());
  for (int i = 0; i < 3; ++i) Presentation->PasteElements(false);

  // Two initial elements, the original and three pastes make 6.
  ASSERT_EQ(Slide->ElementCount(), 6);
  EXPECT_EQ(Slide->Elements(2), original);
  EXPECT_FLOAT_EQ(original->DimsValue(0), 0.1f);
  // Pastes are appended in order, each 0.025 further along both axes than the one before. Step 1
  // is element 3 at (0.125, 0.225), and step 3 is element 5 at (0.175, 0.275). The original keeps
  // its own place.
  for (int step = 1; step <= 3; ++step) {
    const ThxSlideElement* copy = Slide->Elements(2 + step);
    EXPECT_NEAR(copy->DimsValue(0), 0.1 + 0.025 * step, 1e-6) << step;
    EXPECT_NEAR(copy->DimsValue(1), 0.2 + 0.025 * step, 1e-6) << step;
    EXPECT_NE(copy->UID(), original->UID());
    // Only the last paste stays selected.
    EXPECT_EQ(copy->Selected(), step == 3) << step;
  }
  EXPECT_FALSE(original->Selected());

  // A single undo takes back the last paste alone, so the count goes from 6 to 5 and not to 3.
  ASSERT_TRUE(Stack->Undo());
  EXPECT_EQ(Slide->ElementCount(), 5);
}

TEST_F(PresentationSelectionTest, APastedThemeElementShowsTheHiddenOneInsteadOfAddingASecond) {
  ThxSlide* source = AddSlide(*Presentation);
  ThxSlideElement* title = AddBox(*source, u"TITLE", 0.3f, 0.4f);
  title->SetSelected(true);
  // The copy reads the current slide, so the source slide must be current here. The number goes
  // back to 1 before the paste so that it lands on Slide.
  Presentation->SetCurrentSlideNumLow(2);
  ThxTestPresentationClipboard clipboard;
  Presentation->CopySelectedElementsToClipboard();

  // Placed at (0, 0) and hidden, so the position (0.3, 0.4) and the visibility checked below can
  // only come from the paste.
  ThxSlideElement* own = AddBox(*Slide, u"TITLE", 0, 0);
  own->SetHidden(true);
  Presentation->SetCurrentSlideNumLow(1);
  Presentation->PasteElements(true);

  EXPECT_EQ(Count(*Slide, "TITLE"), 1);
  // Comparing pointers shows that the slide's own element was reused and not replaced by one with
  // the same UID.
  EXPECT_EQ(Slide->FindElementByUID(u"TITLE"), own);
  EXPECT_FALSE(own->Hidden());
  EXPECT_FLOAT_EQ(own->DimsValue(0), 0.3f);
  EXPECT_FLOAT_EQ(own->DimsValue(1), 0.4f);
}

TEST_F(PresentationSelectionTest, CopyingSlidesHoldsTheSelectedOnesAndLogsNothing) {
  ThxSlide* second = AddSlide(*Presentation);
  ThxSlide* third = AddSlide(*Presentation);
  Slide->SetUID(u"one");
  second->SetUID(u"two");
  third->SetUID(u"three");
  // The current slide needs no mark to be copied. "one" is current, "three" is marked and "two" is
  // neither, so the copy holds the first and third in slide order.
  third->SetSelectedMark(true);
  ThxTestPresentationClipboard clipboard;
  // Taken after the setup, so only actions logged by the copy itself could change the count.
  const int actions = Stack->ActionCount();
  ASSERT_TRUE(Presentation->CanCopySelectedSlides());
  Presentation->CopySelectedSlidesToClipboard();

  EXPECT_EQ(Stack->ActionCount(), actions);
  ThxPresentation* held = clipboard.GetPresentationRef();
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(clipboard.PasteItem(), piSelectedSlides);
  ASSERT_EQ(held->SlideCount(), 2);
  EXPECT_EQ(held->Slides(0)->UID(), u"one");
  EXPECT_EQ(held->Slides(1)->UID(), u"three");
  EXPECT_EQ(held->ShowController(), nullptr);
  // A copy of slides is no paste of elements.
  EXPECT_FALSE(Presentation->CanPasteElements());
  // Pasting anyway must leave the slide with its two initial elements, whatever the caller did
  // with the answer of CanPasteElements.
  Presentation->PasteElements(false);
  EXPECT_EQ(Slide->ElementCount(), 2);
}

TEST_F(PresentationSelectionTest, WithoutAHolderOrAValidPasteTheClipboardDoesNothing) {
  AddBox(*Slide, u"Box", 0.1f, 0.1f)->SetSelected(true);
  EXPECT_FALSE(Presentation->CanCopySelectedElements());
  EXPECT_FALSE(Presentation->CanCopySelectedSlides());
  // No clipboard exists yet. The cut must not delete what it couldn't copy, so the count stays at
  // 3.
  Presentation->CutSelectedElementsToClipboard();
  Presentation->PasteElements(false);
  EXPECT_EQ(Slide->ElementCount(), 3);

  ThxTestPresentationClipboard clipboard;
  Presentation->CopySelectedElementsToClipboard();
  // From here the held copy no longer counts, although it was made just before.
  clipboard.TakenElsewhere();
  EXPECT_FALSE(Presentation->CanPasteElements());
  Presentation->PasteElements(false);
  EXPECT_EQ(Slide->ElementCount(), 3);
}

TEST_F(PresentationSelectionTest, CuttingCopiesThenDeletesTheSelectedElementsUndoably) {
  ThxSlideElement* cut = AddBox(*Slide, u"Cut", 0.1f, 0.1f);
  ThxSlideElement* kept = AddBox(*Slide, u"Kept", 0.5f, 0.5f);
  cut->SetSelected(true);
  // Drops the setup's steps, so the undo loop below takes back the cut and stops before the
  // creation of the boxes.
  Stack->Clear();
  ThxTestPresentationClipboard clipboard;
  ASSERT_TRUE(Presentation->CanCutSelectedElements());
  Presentation->CutSelectedElementsToClipboard();

  EXPECT_EQ(Uids(*Slide), (std::vector<std::string>{"BACKGROUND", "AUDIO", "Kept"}));
  ASSERT_NE(clipboard.GetPresentationRef(), nullptr);
  // Copied elements travel on a slide of the held presentation, and that slide has to be its
  // current one to be found here.
  ASSERT_NE(clipboard.GetPresentationRef()->CurrentSlide(), nullptr);
  EXPECT_NE(clipboard.GetPresentationRef()->CurrentSlide()->FindElementByUID(u"Cut"), nullptr);
  while (Stack->CanUndo()) Stack->Undo();
  // The undo brings back the same element object, so pointers taken before the cut are valid
  // again.
  EXPECT_EQ(Slide->FindElementByUID(u"Cut"), cut);
  EXPECT_EQ(Slide->FindElementByUID(u"Kept"), kept);
}

TEST_F(PresentationSelectionTest, CommandsReachTheCurrentAndMarkedVisibleSlidesOnly) {
  ThxSlide* second = AddSlide(*Presentation);
  ThxSlide* third = AddSlide(*Presentation);
  ThxSlide* hidden = AddSlide(*Presentation);
  hidden->SetHidden(true);
  // Marked on purpose: being hidden outweighs the mark, so neither write below reaches this slide.
  hidden->SetSelectedMark(true);

  Presentation->SetSelectedSlidesSectionValue(u"SlideAdvance", u"Delay", dtInt, ThxVariant::Int(7));
  EXPECT_EQ(Delay(*Slide), 7);
  EXPECT_NE(Delay(*second), 7);
  EXPECT_NE(Delay(*third), 7);
  EXPECT_NE(Delay(*hidden), 7);

  // With the mark set, the second write reaches slides 1 and 3. It uses 9 instead of 7 so that a
  // value left from the first write can't pass for it.
  third->SetSelectedMark(true);
  Presentation->SetSelectedSlidesSectionValue(u"SlideAdvance", u"Delay", dtInt, ThxVariant::Int(9));
  EXPECT_EQ(Delay(*Slide), 9);
  EXPECT_NE(Delay(*second), 9);
  EXPECT_EQ(Delay(*third), 9);
  EXPECT_NE(Delay(*hidden), 9);
  EXPECT_EQ(Presentation->SelectedLevel(), 1);
}

TEST_F(PresentationSelectionTest, TheSelectedListRoundTripsAndSelectsByRowId) {
  ThxSlide* second = AddSlide(*Presentation);
  ThxSlide* third = AddSlide(*Presentation);
  // The ids fall while the slide positions rise, so the expected {30, 10} shows a list that isn't
  // sorted by id.
  Slide->SetRowID(30);
  second->SetRowID(20);
  third->SetRowID(10);
  third->SetSelectedMark(true);
  const std::vector<int64_t> list = Presentation->CreateSelectedList();
  EXPECT_EQ(list, (std::vector<int64_t>{30, 10}));
  Presentation->UpdateSelected(list);
  EXPECT_EQ(Presentation->CreateSelectedList(), list);
  EXPECT_TRUE(Slide->Selected());
  EXPECT_FALSE(second->Selected());
  EXPECT_TRUE(third->Selected());

  // The new list replaces the old marks: 20 is added and 10 drops out, while 30 stays without
  // being named.
  Presentation->UpdateSelected({20});
  EXPECT_TRUE(second->Selected());
  EXPECT_FALSE(third->Selected());
  // The current slide stays part of the selection.
  EXPECT_EQ(Presentation->CreateSelectedList(), (std::vector<int64_t>{30, 20}));
  Presentation->UnSelectSlides();
  EXPECT_EQ(Presentation->CreateSelectedList(), (std::vector<int64_t>{30}));
}

TEST_F(PresentationSelectionTest, TheQueriesReadTheCurrentSlidesElements) {
  ThxSlideElement* box = AddBox(*Slide, u"Box", 0, 0);
  box->SetSelected(true);
  box->SetFocused(true);
  EXPECT_EQ(Presentation->SelectedTypes(), SlideElementTypeBit(etText));
  EXPECT_EQ(Presentation->FocusedType(), etText);
  // The box is still selected and focused on its slide. The queries go through the current slide,
  // so without one they answer empty.
  Presentation->SetCurrentSlideNumLow(0);
  EXPECT_EQ(Presentation->SelectedTypes(), 0u);
  EXPECT_EQ(Presentation->FocusedType(), etNone);
  EXPECT_EQ(Presentation->SelectedLevel(), 0);
}

TEST_F(PresentationSelectionTest, ApplyingToTheThemeDoesNothingOnATheme) {
  ThxPresentation* theme = Presentation->Themes().CreatePresentation(ptPresentationTheme);
  // The theme logs to the same stack as the presentation, so an action logged by one of the four
  // commands would show in the count below.
  theme->InitUndoStackInfo(Stack);
  ThxSlide* slide = AddSlide(*theme);
  theme->SetCurrentSlideNumLow(1);
  // Gives the commands a current slide and a selected element, so they don't stay idle merely for
  // want of a selection.
  AddBox(*slide, u"Box", 0, 0)->SetSelected(true);
  const int actions = Stack->ActionCount();
  theme->ApplySelectedToTheme();
  theme->ApplySelectedSlidesToTheme();
  theme->ApplySelectedFillToTheme(fsElement);
  theme->ApplySectionsToTheme({u"Border"});
  EXPECT_EQ(Stack->ActionCount(), actions);
}

}  // namespace
}  // namespace zv::test
