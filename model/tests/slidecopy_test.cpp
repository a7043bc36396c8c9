// Slide copies: ids and elements, the reduced slides of the fold-back and
// alternate outputs, merging, the theme a copy links to, and the hidden
// copy a carried theme slide saves before its first change.
#include <gtest/gtest.h>

#include "ZV.SlideElementColor.h"
#include "ZV.SlideElementText.h"
#include "ZV.TestResources.h"
#include "model_fixture.h"

namespace zv::test {
namespace {

// The index -1 appends, so the order of the calls in a test is the order of the elements in the
// slide. The UID is what the copies are later searched by.
ThxSlideElement* AddElement(ThxSlide& Slide, ThxSlideElementType Kind, const std::u16string& UID) {
  ThxSlideElement* element = Slide.CreateElement(Kind, -1);
  element->SetUID(UID);
  return element;
}

// Gives the element a text resource under a fresh uid, so a test can ask with HasText whether the
// text reached the copy.
ThxSlideElement* AddText(ThxSlide& Slide, const std::u16string& UID) {
  ThxSlideElement* element = AddElement(Slide, etText, UID);
  ThxPresentation::CreateTextResource(element, CreateUID());
  return element;
}

// std::to_string prints a float with six decimals, so the expected strings must be spelled the
// same way, as kWhole is.
std::string Rect(const ThxSlideElement& E) {
  return std::to_string(E.X()) + "," + std::to_string(E.Y()) + "," + std::to_string(E.Width()) + "," +
         std::to_string(E.Height());
}

// An own style value Section/Field of a slide's set.
void Put(ThxPropertySet& Set, const std::u16string& Section, const std::u16string& Field, ThxFieldType Type,
         const ThxVariant& Value) {
  // A section is itself a field whose value is a nested set, so the value is written one level
  // down and read back by section and field name.
  Set.Field(Section, true, dtPropSet)->GetPropSet()->SetPropertyValue(Field, Type, Value);
}

// Positions are fractions of the output: left 0, top 0, width 1 and height 1 cover it completely.
const std::string kWhole = "0.000000,0.000000,1.000000,1.000000";

// Builds the two ends of a copy: Source makes a slide on the main controller, and Target makes an
// empty slide on a controller of its own, whose display type decides how Assign reduces the slide.
// The resource kinds are registered in the constructor, before a test body makes its first copy.
class SlideCopyTest : public ModelTest {
 protected:
  SlideCopyTest() {
    ThxTextResource::RegisterResourceClass();
    RegisterColorResourceKind();
    RegisterTestResourceKinds();
  }

  // A presentation of the type on a controller of the display type, with
  // one empty slide to copy into.
  ThxSlide* Target(ThxPresentationDisplayType Display, ThxPresentationType Type) {
    Outputs.push_back(std::make_unique<ThxRecordingShowController>(dmEdit, Display));
    ThxPresentation* p = Outputs.back()->PresentationList().CreatePresentation(Type);
    return AddSlide(*p);
  }

  // A slide of a presentation of the type on the main controller.
  ThxSlide* Source(ThxPresentationType Type) {
    ThxPresentation* p = Controller.PresentationList().CreatePresentation(Type);
    return AddSlide(*p);
  }

  // Holding the controllers by pointer keeps their addresses fixed while the vector grows, so
  // slides returned by earlier Target calls stay valid until the test ends.
  std::vector<std::unique_ptr<ThxRecordingShowController>> Outputs;
};

// Three ways to copy differ in the ids they leave. Assign with flags takes the source's S and 7,
// CopySlide keeps the target's D and 9, and Assign with a row and a uid uses the given N and 11.
TEST_F(SlideCopyTest, AssignTakesTheSourceIdsAndCopySlideKeepsItsOwn) {
  ThxSlide* source = Source(ptPresentation);
  source->SetUID(u"S");
  source->SetRowID(7);
  AddText(*source, u"TITLE");
  ThxSlide* copy = AddSlide(*Presentation);
  copy->Assign(source, 0);
  EXPECT_EQ(U8(copy->UID()), "S");
  EXPECT_EQ(copy->RowID(), 7);
  EXPECT_EQ(Uids(*copy), Uids(*source));
  // The uids match, but the elements must be separate objects, or a change to the copy would alter
  // the source.
  EXPECT_NE(copy->FindElementByUID(u"TITLE"), source->FindElementByUID(u"TITLE"));

  ThxSlide* kept = AddSlide(*Presentation);
  kept->SetUID(u"D");
  kept->SetRowID(9);
  kept->CopySlide(source);
  EXPECT_EQ(U8(kept->UID()), "D");
  EXPECT_EQ(kept->RowID(), 9);
  EXPECT_EQ(Uids(*kept), Uids(*source));

  ThxSlide* renamed = AddSlide(*Presentation);
  renamed->Assign(source, 11, u"N", 0);
  EXPECT_EQ(U8(renamed->UID()), "N");
  EXPECT_EQ(renamed->RowID(), 11);
}

// A copy that emptied its target before reading the source would lose everything here, as both are
// the same slide.
TEST_F(SlideCopyTest, ASlideAssignedOntoItselfStaysAsItIs) {
  AddText(*Slide, u"TITLE");
  Slide->SetRowID(5);
  const auto before = Objects(*Slide);
  Slide->Assign(Slide, patWantTheme);
  EXPECT_EQ(Objects(*Slide), before);
  EXPECT_EQ(Slide->RowID(), 5);
}

TEST_F(SlideCopyTest, ASongSlideOnTheFoldBackShowsItsTextsOnTheOutputsOwnLayout) {
  struct Case {
    const char16_t* Content;
    const char* Expected;
  };
  // Both content uids must be handled alike. Each round takes a fresh source and a fresh target,
  // so nothing carries over from the first.
  for (const Case& c : {Case{u"CONTENT_SONG", "CONTENT_SONG"}, Case{u"CONTENT_SCRIPTURE", "CONTENT_SCRIPTURE"}}) {
    ThxSlide* source = Source(ptSong);
    AddText(*source, u"TITLE");
    ThxSlideElement* content = AddText(*source, c.Content);
    // A position other than the whole output, so the whole rectangle expected on the copy cannot
    // have come from the source.
    content->SetPosition(0.1f, 0.2f, 0.5f, 0.5f);
    AddText(*source, u"COPYRIGHT");
    ThxSlide* copy = Target(dtFoldBack, ptSong);
    copy->Assign(source, patWantTheme);
    EXPECT_EQ(Uids(*copy), (std::vector<std::string>{"BACKGROUND", "AUDIO", "TITLE", c.Expected, "NEXT_SLIDE",
                                                     "FOLDBACK_CLOCK", "FOLDBACK_SI"}));
    ThxSlideElement* title = copy->FindElementByUID(u"TITLE");
    // The title stays in the copy but hidden, so its text can still be found there without being
    // drawn.
    EXPECT_TRUE(title->Hidden());
    EXPECT_FALSE(title->FromMaster());
    ThxSlideElement* text = copy->FindElementByUID(c.Content);
    EXPECT_FALSE(text->Hidden());
    EXPECT_EQ(Rect(*text), kWhole);
    // Only the text counts as the element's own; no other override, such as one for the
    // dimensions, may be set.
    EXPECT_EQ(text->MasterOverrides(), ThxMasterOverrideFlags(mofText));
    EXPECT_EQ(text->TextAutoSize(), tasText);
    EXPECT_TRUE(text->HasText());
    EXPECT_EQ(copy->FindElementByUID(u"NEXT_SLIDE")->ElementStyleType(), estFoldBackNextItem);
    EXPECT_EQ(copy->FindElementByUID(u"FOLDBACK_CLOCK")->ElementStyleType(), estFoldBackClock);
    EXPECT_EQ(copy->FindElementByUID(u"FOLDBACK_SI")->ElementStyleType(), estFoldBackSI);
    for (const char16_t* uid : {u"NEXT_SLIDE", u"FOLDBACK_CLOCK", u"FOLDBACK_SI"})
      EXPECT_TRUE(copy->FindElementByUID(uid)->HasText()) << U8(uid);
  }
}

TEST_F(SlideCopyTest, APresentationSlideOnTheFoldBackHidesItsTextsBelowALivePicture) {
  ThxSlide* source = Source(ptPresentation);
  AddText(*source, u"TITLE");
  AddText(*source, u"CONTENT_PRESENTATION");
  AddElement(*source, etImage, u"PHOTO");
  ThxSlide* copy = Target(dtFoldBack, ptPresentation);
  copy->Assign(source, patWantTheme);
  // PHOTO is not copied: the live picture in FOLDBACK_TARGET stands in for it, placed after the
  // hidden texts and before the output's own elements.
  EXPECT_EQ(Uids(*copy), (std::vector<std::string>{"BACKGROUND", "AUDIO", "TITLE", "CONTENT_PRESENTATION",
                                                   "FOLDBACK_TARGET", "NEXT_SLIDE", "FOLDBACK_CLOCK", "FOLDBACK_SI"}));
  EXPECT_TRUE(copy->FindElementByUID(u"TITLE")->Hidden());
  EXPECT_TRUE(copy->FindElementByUID(u"CONTENT_PRESENTATION")->Hidden());
  EXPECT_EQ(U8(copy->ThemeSlideUID()), "PRESENTATION");
  ThxSlideElement* target = copy->FindElementByUID(u"FOLDBACK_TARGET");
  EXPECT_EQ(target->ElementType(), etFoldBackTarget);
  EXPECT_EQ(target->ElementStyleType(), estFoldBack);
  EXPECT_EQ(Rect(*target), kWhole);
  // Both painters of the target belong to the copy itself: the foreground for the live picture and
  // the background for the black behind it. Without the overrides these would not count as its own
  // values.
  EXPECT_TRUE(target->IsMasterOverride(mofBackground));
  EXPECT_TRUE(target->IsMasterOverride(mofForeground));
  auto* bars = dynamic_cast<ThxColorResource*>(target->BackgroundPainter()->OwnResource());
  // Stops the test here on a missing or different resource, since the next check dereferences the
  // pointer.
  ASSERT_NE(bars, nullptr);
  EXPECT_EQ(bars->Color(), TColor(0));
}

TEST_F(SlideCopyTest, APowerPointSlideOnTheAlternateOutputKeepsItsMediaBesideALivePicture) {
  ThxSlide* source = Source(ptPowerPoint);
  AddElement(*source, etPowerPoint, u"POWERPOINT");
  AddElement(*source, etWeb, u"WEB");
  AddElement(*source, etImage, u"PHOTO");
  ThxSlide* copy = Target(dtAltOutput, ptPowerPoint);
  copy->Assign(source, patWantTheme);
  // POWERPOINT and WEB are left out and ALT_TARGET is added last, while the picture element stays.
  // The clock, the next slide and the SI element of the fold-back do not appear on this output.
  EXPECT_EQ(Uids(*copy), (std::vector<std::string>{"BACKGROUND", "AUDIO", "PHOTO", "ALT_TARGET"}));
  EXPECT_EQ(copy->FindElementByUID(u"PHOTO")->ElementStyleType(), estFoldBack);
  ThxSlideElement* target = copy->FindElementByUID(u"ALT_TARGET");
  EXPECT_EQ(target->ElementType(), etFoldBackTarget);
  EXPECT_EQ(target->StoredElementStyleType(), estNone);
}

TEST_F(SlideCopyTest, TheAlternateOutputLeavesOutHiddenAndStillElementsUnlessTheSlideStandsAlone) {
  ThxSlide* source = Source(ptPresentation);
  // Placed off the full rectangle, so the check for the whole output below shows that the copy
  // enlarged the title.
  AddText(*source, u"TITLE")->SetPosition(0.1f, 0.1f, 0.5f, 0.2f);
  AddText(*source, u"SUBTITLE")->SetHidden(true);
  ThxSlideElement* photo = AddElement(*source, etImage, u"PHOTO");
  photo->ForegroundPainter()->SetResource(new ThxTestStillResource(CreateUID()));
  AddElement(*source, etShape, u"box");
  ThxSlide* copy = Target(dtAltOutput, ptPresentation);
  copy->Assign(source, patWantTheme);
  // Three elements drop out for different reasons: SUBTITLE is hidden, PHOTO shows a still
  // resource, and the last one is a shape.
  EXPECT_EQ(Uids(*copy), (std::vector<std::string>{"BACKGROUND", "AUDIO", "TITLE"}));
  ThxSlideElement* title = copy->FindElementByUID(u"TITLE");
  EXPECT_EQ(Rect(*title), kWhole);
  EXPECT_EQ(title->MasterOverrides(), ThxMasterOverrideFlags(mofText));

  // Interactive media stay, following the same live data.
  photo->ForegroundPainter()->SetInteractive(true);
  ThxSlide* again = Target(dtAltOutput, ptPresentation);
  again->Assign(source, patWantTheme);
  EXPECT_EQ(Uids(*again), (std::vector<std::string>{"BACKGROUND", "AUDIO", "TITLE", "PHOTO"}));
  ThxSlideElement* copied = again->FindElementByUID(u"PHOTO");
  EXPECT_TRUE(copied->IsMasterOverride(mofForeground));
  // The equal matched uid ties the copied painter to the same media as the original.
  EXPECT_EQ(copied->ForegroundPainter()->MatchedUID(), photo->ForegroundPainter()->MatchedUID());
}

// The target's own values win over the source's, and missing ones are filled in: X stays 1 against
// 2, and Y arrives as 3. The transition is the exception, since a parameter such as Value-Speed
// has meaning only together with the transition it was set for.
TEST_F(SlideCopyTest, MergeKeepsOwnValuesAndPutsNewElementsInTheSourcesOrder) {
  ThxSlide* source = Source(ptPresentation);
  AddText(*source, u"B");
  AddText(*source, u"A");
  Put(source->StyleProperties(), u"Slide", u"X", dtInt, ThxVariant::Int(2));
  Put(source->StyleProperties(), u"Slide", u"Y", dtInt, ThxVariant::Int(3));
  Put(source->StyleProperties(), u"TransitionIn", u"UID", dtStr, ThxVariant::Text(u"Fade"));
  ThxSlideElement* own = AddText(*Slide, u"A");
  Put(Slide->StyleProperties(), u"Slide", u"X", dtInt, ThxVariant::Int(1));
  Put(Slide->StyleProperties(), u"TransitionIn", u"UID", dtStr, ThxVariant::Text(u"Wipe"));
  Put(Slide->StyleProperties(), u"TransitionIn", u"Value-Speed", dtInt, ThxVariant::Int(5));
  Slide->Merge(source);
  // The slide had only A, the source has B before A, so B is inserted ahead of A instead of being
  // appended.
  EXPECT_EQ(Uids(*Slide), (std::vector<std::string>{"BACKGROUND", "AUDIO", "B", "A"}));
  // The element with a matching uid must survive as the same object, not be replaced by a copy.
  EXPECT_EQ(Slide->FindElementByUID(u"A"), own);
  ThxPropertySet& set = Slide->StyleProperties();
  EXPECT_EQ(set.GetPropertyValue(u"Slide", u"X", {}).ToInt64(), 1);
  EXPECT_EQ(set.GetPropertyValue(u"Slide", u"Y", {}).ToInt64(), 3);
  EXPECT_FALSE(set.Contains(u"TransitionIn", u"Value-Speed")) << "a parameter of another transition goes";
}

TEST_F(SlideCopyTest, ACopyFollowsACopyOfTheSourcesThemeInItsOwnPresentation) {
  ThxSlide* source = Source(ptSong);
  ThxPresentation* theirs = source->Presentation();
  ThxPresentation* theme = theirs->Themes().CreatePresentation(ptSongTheme);
  theme->SetUID(u"T");
  theme->SetRevUID(u"R");
  ThxSlide* layout = AddSlide(*theme);
  layout->SetUID(u"LAYOUT");
  AddText(*layout, u"TITLE");
  // A slide finds its master in two parts, the uid of the theme slide and the theme that holds it.
  // The assertion below makes sure that this link works before it is copied.
  source->SetThemeSlideUID(u"LAYOUT");
  source->SetTheme(theme);
  ASSERT_EQ(source->MasterSlide(), layout);

  ThxPresentation* mine = Controller.PresentationList().CreatePresentation(ptSong);
  ThxSlide* copy = AddSlide(*mine);
  copy->Assign(source, patWantTheme);
  // The target's presentation had no theme, so the copy brings one along. Linking to the source's
  // theme would instead tie the slide to an object that belongs to another presentation.
  ASSERT_EQ(mine->Themes().Count(), 1);
  ThxPresentation* copied = mine->Themes().Items(0);
  EXPECT_NE(copied, theme);
  EXPECT_EQ(U8(copied->UID()), "T");
  EXPECT_EQ(copy->Theme(), copied);
  ASSERT_NE(copy->MasterSlide(), nullptr);
  // The master is found by its uid inside the copied theme, not in the original one.
  EXPECT_EQ(copy->MasterSlide()->Presentation(), copied);
  EXPECT_EQ(U8(copy->MasterSlide()->UID()), "LAYOUT");

  // A second copy finds the theme copy by uid and revision.
  ThxSlide* second = AddSlide(*mine);
  second->Assign(source, patWantTheme);
  // Still one theme: a match on T and R is reused, where a second copy would pile up with each
  // slide that is assigned.
  EXPECT_EQ(mine->Themes().Count(), 1);
  EXPECT_EQ(second->Theme(), copied);
}

// The type argument decides, not the element, which is an etImage in each round.
TEST_F(SlideCopyTest, BlackBarsGoBehindMediaOnly) {
  const struct {
    ThxShowResourceType Type;
    bool Bars;
  } kCases[] = {{rtVideo, true},  {rtImage, true}, {rtFeed, true},   {rtDVD, true},  {rtPowerPoint, true},
                {rtFoldBackTarget, true}, {rtWeb, true}, {rtAudio, false}, {rtText, false}, {rtColor, false}};
  for (const auto& c : kCases) {
    // A new element for each type, so an override set in one round cannot show up in the next.
    ThxSlideElement* e = Slide->CreateElement(etImage, -1);
    ThxShowResource* bars = CreateBlackBars(e, c.Type);
    EXPECT_EQ(bars != nullptr, c.Bars) << int(c.Type);
    EXPECT_EQ(e->IsMasterOverride(mofBackground), c.Bars) << int(c.Type);
    // The returned resource is the one held by the background painter, not a separate one for the
    // caller to place.
    if (bars) EXPECT_EQ(e->BackgroundPainter()->OwnResource(), bars);
  }
}

TEST_F(SlideCopyTest, MergeMergesTheSourcesThemeIntoTheCopyOfIt) {
  ThxSlide* source = Source(ptSong);
  ThxPresentation* theirs = source->Presentation()->Themes().CreatePresentation(ptSongTheme);
  theirs->SetUID(u"T");
  ThxSlide* layout = AddSlide(*theirs);
  layout->SetUID(u"LAYOUT");
  source->SetThemeSlideUID(u"LAYOUT");
  source->SetTheme(theirs);
  ThxPresentation* mine = Controller.PresentationList().CreatePresentation(ptSong);
  ThxSlide* copy = AddSlide(*mine);
  copy->Merge(source);
  // Merging into a presentation without the theme creates the copy, just as Assign does.
  ASSERT_EQ(mine->Themes().Count(), 1) << "made when missing";
  ThxPresentation* theme = mine->Themes().Items(0);
  EXPECT_EQ(copy->Theme(), theme);
  // Added after the first merge, so OTHER can reach the copied theme only through the second
  // merge.
  AddSlide(*theirs)->SetUID(u"OTHER");
  ThxSlide* again = AddSlide(*mine);
  again->Merge(source);
  EXPECT_EQ(mine->Themes().Count(), 1) << "found again";
  EXPECT_EQ(again->Theme(), theme);
  EXPECT_NE(theme->FindSlideByUID(u"OTHER"), nullptr) << "the found theme merged the source's";
}

// The video slide stands alone in spite of its visible title, while the song slide needs both
// conditions: interactive media in its background and audio elements, and no visible text.
TEST_F(SlideCopyTest, StandAloneHoldsForMediaAndForSlidesOfHiddenElementsOnly) {
  ThxSlide* video = Source(ptVideo);
  AddText(*video, u"TITLE");
  EXPECT_TRUE(video->StandAlone());
  ThxSlide* song = Source(ptSong);
  ThxSlideElement* title = AddText(*song, u"TITLE");
  EXPECT_FALSE(song->StandAlone()) << "a still background and a visible title";
  // Elements 0 and 1 are the background and the audio element that a new slide brings along. The
  // title is left alone so that it is tested separately.
  for (int i = 0; i < 2; ++i) {
    song->Elements(i)->ForegroundPainter()->SetResource(new ThxTestStillResource(CreateUID()));
    song->Elements(i)->ForegroundPainter()->SetInteractive(true);
  }
  EXPECT_FALSE(song->StandAlone()) << "the title still shows";
  title->SetHidden(true);
  EXPECT_TRUE(song->StandAlone());
}

// A slide of a theme the presentation carries, with the undo stack.
class SavedThemeTest : public SlideCopyTest {
 protected:
  // The theme gets its undo stack before its slide is filled, and the stack is cleared last. The
  // first Undo in a test therefore takes back the test's own write and not a step of this setup.
  SavedThemeTest() {
    Theme = Presentation->Themes().CreatePresentation(ptPresentationTheme);
    Theme->InitUndoStackInfo(Stack);
    Layout = AddSlide(*Theme);
    Layout->SetUID(u"LAYOUT");
    // A positive row stands for a stored slide, and 42 can be followed as it moves between the
    // slide and its saved copy.
    Layout->SetRowID(42);
    Box = AddText(*Layout, u"TITLE");
    Stack->Clear();
  }

  // Lists the slides in order with a mark on the hidden ones, so one comparison covers number,
  // order, uid and visibility.
  std::vector<std::string> ThemeSlides() {
    std::vector<std::string> uids;
    for (int i = 0; i < Theme->SlideCount(); ++i)
      uids.push_back(U8(Theme->Slides(i)->UID()) + (Theme->Slides(i)->Hidden() ? " hidden" : ""));
    return uids;
  }

  // These point into the theme held by Presentation; the fixture does not free them.
  ThxPresentation* Theme = nullptr;
  ThxSlide* Layout = nullptr;
  ThxSlideElement* Box = nullptr;
};

TEST_F(SavedThemeTest, TheFirstWriteSavesAHiddenCopyAndOneUndoTakesBothBack) {
  // Both rounds use the same slide, and the second relies on the undo at the end of the first to
  // bring back one slide with row 42.
  for (bool element : {false, true}) {
    SCOPED_TRACE(element ? "element write" : "slide write");
    if (element)
      Box->SetStylePropertyValue(u"Element", u"Opacity", dtInt, ThxVariant::Int(40));
    else
      Layout->SetStylePropertyValue(u"Slide", u"Looping", dtBoolean, ThxVariant::Bool(true));
    // The saved copy follows the changed slide and carries its uid with a leading dollar sign,
    // hidden so that it is not shown as a slide of its own.
    EXPECT_EQ(ThemeSlides(), (std::vector<std::string>{"LAYOUT", "$LAYOUT hidden"}));
    // The row moves to the saved copy and the changed slide gets a negative one, so the two never
    // claim the same stored row.
    EXPECT_LT(Layout->RowID(), 0);
    EXPECT_TRUE(Layout->IsModifiedTheme());
    ThxSlide* saved = Layout->FindSavedTheme();
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->RowID(), 42) << "the stored row stays with the unchanged copy";
    EXPECT_EQ(Uids(*saved), Uids(*Layout));

    // A second write saves nothing more.
    Layout->SetStylePropertyValue(u"Slide", u"X", dtInt, ThxVariant::Int(1));
    EXPECT_EQ(Theme->SlideCount(), 2);
    // Takes back only the write of X. The next Undo then covers the first write together with the
    // saved copy, in a single step.
    ASSERT_TRUE(Stack->Undo());

    ASSERT_TRUE(Stack->Undo());
    EXPECT_EQ(ThemeSlides(), (std::vector<std::string>{"LAYOUT"}));
    EXPECT_EQ(Layout->RowID(), 42);
    EXPECT_FALSE(Layout->IsModifiedTheme());
    // Redo must bring back the copy as well as the value, or the changed slide would have nothing
    // to be restored from.
    ASSERT_TRUE(Stack->Redo());
    EXPECT_EQ(ThemeSlides(), (std::vector<std::string>{"LAYOUT", "$LAYOUT hidden"}));
    EXPECT_TRUE(Layout->IsModifiedTheme());
    ASSERT_TRUE(Stack->Undo());
    EXPECT_EQ(Theme->SlideCount(), 1);
    // Drops the step that could still be redone, so the next round starts with an empty stack.
    Stack->Clear();
  }
}

TEST_F(SavedThemeTest, RestoringPutsTheSavedCopyBackAndRemovesIt) {
  Layout->SetStylePropertyValue(u"Slide", u"Looping", dtBoolean, ThxVariant::Bool(true));
  // The restore gives the slide its old values and row 42 back and removes the copy. It answers
  // true only when there was a copy, which the second call below no longer finds.
  ASSERT_TRUE(Layout->RestoreThemeIfNeeded());
  EXPECT_EQ(ThemeSlides(), (std::vector<std::string>{"LAYOUT"}));
  EXPECT_EQ(Layout->RowID(), 42);
  EXPECT_FALSE(Layout->IsModifiedTheme());
  EXPECT_FALSE(Layout->Hidden());
  EXPECT_FALSE(Layout->StyleProperties().Contains(u"Slide", u"Looping"));
  EXPECT_FALSE(Layout->RestoreThemeIfNeeded()) << "nothing left to restore";
  // One step reverses the whole restore: the copy returns hidden, the row turns negative again and
  // the changed value is back.
  ASSERT_TRUE(Stack->Undo());
  EXPECT_EQ(ThemeSlides(), (std::vector<std::string>{"LAYOUT", "$LAYOUT hidden"}));
  EXPECT_TRUE(Layout->IsModifiedTheme());
  EXPECT_LT(Layout->RowID(), 0);
  EXPECT_TRUE(Layout->StyleProperties().Contains(u"Slide", u"Looping")) << "the changed value comes back";
  EXPECT_EQ(Uids(*Layout), (std::vector<std::string>{"BACKGROUND", "AUDIO", "TITLE"}));
}

TEST_F(SavedThemeTest, RestoringWithoutUndoTakesTheCopyOutOfTheListBeforeFreeingIt) {
  Layout->SetStylePropertyValue(u"Slide", u"Looping", dtBoolean, ThxVariant::Bool(true));
  Stack->Clear();
  Presentation->InitUndoStackInfo(nullptr);
  // The theme was given the stack separately in the fixture, so it must be cleared on both. With
  // no stack, no undo step can keep the removed copy, so it is freed; if it were still listed
  // then, the list would hold a pointer to a freed slide.
  Theme->InitUndoStackInfo(nullptr);
  ASSERT_TRUE(Layout->RestoreThemeIfNeeded());
  EXPECT_EQ(ThemeSlides(), (std::vector<std::string>{"LAYOUT"}));
  EXPECT_EQ(Layout->FindSavedTheme(), nullptr);
  EXPECT_EQ(Layout->RowID(), 42);
}

TEST_F(SavedThemeTest, NothingIsSavedOutsideACarriedThemeOrWhileLoading) {
  // This slide belongs to the presentation itself and not to a theme, so the write goes through
  // with no copy saved.
  Slide->SetStylePropertyValue(u"Slide", u"Looping", dtBoolean, ThxVariant::Bool(true));
  EXPECT_FALSE(Slide->IsModifiedTheme());
  EXPECT_EQ(Presentation->SlideCount(), 1);
  // Values set between BeginLoad and EndLoad are the stored state being read, not an edit, so the
  // same write that saves a copy elsewhere must save none here.
  Theme->BeginLoad();
  Layout->SetStylePropertyValue(u"Slide", u"Looping", dtBoolean, ThxVariant::Bool(true));
  Theme->EndLoad();
  EXPECT_EQ(Theme->SlideCount(), 1);
  EXPECT_FALSE(Layout->IsModifiedTheme());
}

}  // namespace
}  // namespace zv::test
