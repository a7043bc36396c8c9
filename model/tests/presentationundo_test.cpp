// Presentation undo: string properties typed in steps make one undo step,
// slides and themes held by actions come back as the same objects, a theme
// in limbo still answers for its slides' actions, nothing is logged while
// the stack cannot take actions, and another object's action is refused.
#include <gtest/gtest.h>

#include <functional>

#include "model_fixture.h"

namespace zv::test {
namespace {

class PresentationUndoTest : public ModelTest {
 protected:
  // Drops whatever the base fixture's setup logged, so CanUndo is false at the start and each test
  // sees only its own steps.
  PresentationUndoTest() { Stack->Clear(); }

  // Logs a slide's creation or deletion the way the slide operations do.
  std::shared_ptr<IhxUndoActionPropSet> LogSlideAction(const std::u16string& Id, const std::u16string& Caption) {
    // The sequence is left open on purpose: the caller fills the action and then has to call
    // EndUndoSequence. EXPECT is used because gtest's ASSERT macros can't be used in a function
    // that returns a value.
    EXPECT_TRUE(Presentation->BeginUndoSequence(false, Id, Caption));
    std::shared_ptr<IhxUndoActionPropSet> action;
    EXPECT_TRUE(Presentation->CreateUndoAction(Id, Caption, action));
    return action;
  }

  // The theme shares the presentation's stack and gets one slide, so tests can use slide 0 as a
  // master or look it up by its undo id. The presentation owns the theme.
  ThxPresentation* NewTheme(ThxPresentationType Type = ptPresentationTheme) {
    ThxPresentation* theme = Presentation->Themes().CreatePresentation(Type);
    theme->InitUndoStackInfo(Stack);
    AddSlide(*theme);
    return theme;
  }

  // A snapshot of the list, so a test can delete themes while looping over the result.
  std::vector<ThxPresentation*> Themes() {
    std::vector<ThxPresentation*> themes;
    for (int i = 0; i < Presentation->Themes().Count(); ++i) themes.push_back(Presentation->Themes().Items(i));
    return themes;
  }
};

TEST_F(PresentationUndoTest, TitleTypedInStepsIsOneUndoStep) {
  // Consecutive writes to the same property extend the open step and keep its first "before"
  // value. The undo therefore goes past Ama, Am and A to the title before the first write.
  for (const char16_t* text : {u"A", u"Am", u"Ama", u"Amaz"}) Presentation->SetTitle(text);
  EXPECT_EQ(U8(Stack->UndoCaption()), "Set Presentation Title");
  ASSERT_TRUE(Stack->Undo());
  EXPECT_EQ(U8(Presentation->Title()), "");
  EXPECT_FALSE(Stack->CanUndo()) << "one step for all four changes";
  ASSERT_TRUE(Stack->Redo());
  EXPECT_EQ(U8(Presentation->Title()), "Amaz");
}

TEST_F(PresentationUndoTest, AnotherStepBetweenStringChangesEndsTheExtension) {
  Presentation->SetTitle(u"A");
  // The auto-theme step comes between the two titles, so AB starts a new step instead of extending
  // the one for A. That makes three undos, each taking back one change.
  Presentation->SetAutoTheme(false);
  Presentation->SetTitle(u"AB");
  ASSERT_TRUE(Stack->Undo());
  EXPECT_EQ(U8(Presentation->Title()), "A");
  ASSERT_TRUE(Stack->Undo());
  EXPECT_TRUE(Presentation->AutoTheme());
  ASSERT_TRUE(Stack->Undo());
  EXPECT_EQ(U8(Presentation->Title()), "");
}

TEST_F(PresentationUndoTest, EveryStringPropertyGoesBackAndForth) {
  // Setters and getters as functions rather than member pointers: calls
  // through member pointers from this table lost the fixture's address in
  // the sanitizer build (GCC 12).
  using TSet = std::function<void(ThxPresentation&, const std::u16string&)>;
  using TGet = std::function<std::u16string(ThxPresentation&)>;
  // One row for each string property. The caption also labels the failing row, since the loop's
  // assertions look the same for all five.
  struct Case {
    TSet Set;
    TGet Get;
    const char* Caption;
  };
  const Case cases[] = {
      {[](ThxPresentation& P, const std::u16string& V) { P.SetTitle(V); },
       [](ThxPresentation& P) { return P.Title(); }, "Set Presentation Title"},
      {[](ThxPresentation& P, const std::u16string& V) { P.SetAuthor(V); },
       [](ThxPresentation& P) { return P.Author(); }, "Set Presentation Author"},
      {[](ThxPresentation& P, const std::u16string& V) { P.SetCopyright(V); },
       [](ThxPresentation& P) { return P.Copyright(); }, "Set Presentation Copyright"},
      {[](ThxPresentation& P, const std::u16string& V) { P.SetAdministrator(V); },
       [](ThxPresentation& P) { return P.Administrator(); }, "Set Presentation Administrator"},
      {[](ThxPresentation& P, const std::u16string& V) { P.SetReferenceNumber(V); },
       [](ThxPresentation& P) { return P.ReferenceNumber(); }, "Set Presentation Reference Number"},
  };
  for (const Case& c : cases) {
    Stack->Clear();
    c.Set(*Presentation, u"old");
    // Needed between the two writes. Without it "new" would extend the step of "old", and the undo
    // would go back to the value before "old".
    Stack->Clear();
    c.Set(*Presentation, u"new");
    EXPECT_EQ(U8(Stack->UndoCaption()), c.Caption);
    ASSERT_TRUE(Stack->Undo());
    EXPECT_EQ(U8(c.Get(*Presentation)), "old") << c.Caption;
    ASSERT_TRUE(Stack->Redo());
    EXPECT_EQ(U8(c.Get(*Presentation)), "new") << c.Caption;
  }
}

TEST_F(PresentationUndoTest, AutoThemeOfAThemeIgnoresTheWrite) {
  ThxPresentation* theme = NewTheme();
  // The write is dropped without an exception or an undo step, and the theme goes on answering
  // true.
  theme->SetAutoTheme(false);
  EXPECT_TRUE(theme->AutoTheme());
  EXPECT_FALSE(Stack->CanUndo());
}

TEST_F(PresentationUndoTest, AnUndoneCreatedSlideLivesInTheActionAndComesBackAtItsIndex) {
  ThxSlide* created = AddSlide(*Presentation);
  // The new slide starts at index 1, behind the fixture's Slide. Moving it to 0 makes sure the
  // redo has to use a remembered index, because simply appending it would give 1.
  Presentation->SlideList().Move(1, 0);
  auto action = LogSlideAction(u"p-create-slide", u"Create Slide");
  // The action finds its slide through this entry, so it has to be filled in before the sequence
  // ends and the step can be undone.
  action->ObjectRefDictionary()[u"p-slide-ref"] = created;
  Presentation->EndUndoSequence();
  // Undoing the creation takes the slide out of the list and hands it to the action. The raw
  // pointer stays valid while that action exists.
  ASSERT_TRUE(Stack->Undo());
  EXPECT_EQ(Presentation->SlideList().IndexOf(created), -1);
  EXPECT_EQ(created->Presentation(), nullptr) << "kept alive by the action, no longer listed";
  ASSERT_TRUE(Stack->Redo());
  EXPECT_EQ(Presentation->SlideList().IndexOf(created), 0) << "the same object at the same index";
  EXPECT_EQ(created->Presentation(), Presentation);
}

TEST_F(PresentationUndoTest, AnUndoneDeletionComesBackAtItsIndexOrAtTheEnd) {
  // The deleted slide was at index 1 of three (a middle one) or at index 2
  // of a list that is now shorter (the last one).
  for (const int deletedAt : {1, 2}) {
    // Frees the actions of the previous pass. That pass ended with an undo, so its slide is back
    // in the list and not lost with them.
    Stack->Clear();
    while (Presentation->SlideList().Count() < 3) AddSlide(*Presentation);
    ThxSlide* deleted = Presentation->SlideList().Items(deletedAt);
    auto action = LogSlideAction(u"p-delete-slide", u"Delete Slide");
    // The index is recorded separately, as MoveSlideIntoAction is given only the slide, the action
    // and the key to store it under.
    action->PropSet().SetPropertyValue(u"del-index", dtInt, ThxVariant::Int(deletedAt));
    // Ownership passes from the list to the action, so the count falls from 3 to 2 while the slide
    // lives on.
    ASSERT_TRUE(Presentation->MoveSlideIntoAction(deleted, *action, u"del-slide-object"));
    Presentation->EndUndoSequence();
    ASSERT_EQ(Presentation->SlideList().Count(), 2);
    ASSERT_TRUE(Stack->Undo());
    // For index 1 the slide goes back between the two others. For index 2 the list has just two
    // slides left, so the slide goes at the end.
    EXPECT_EQ(Presentation->SlideList().IndexOf(deleted), deletedAt);
    ASSERT_TRUE(Stack->Redo());
    EXPECT_EQ(Presentation->SlideList().IndexOf(deleted), -1);
    // The second undo checks that the redo stored the slide in the action again, ready to be taken
    // out once more.
    ASSERT_TRUE(Stack->Undo());
    EXPECT_EQ(Presentation->SlideList().IndexOf(deleted), deletedAt) << "the same object again";
  }
}

TEST_F(PresentationUndoTest, ARemovedSlideNeverLeavesTheCurrentNumberPastTheEnd) {
  ThxSlide* last = AddSlide(*Presentation);
  // Slide 2 of two is current. When it leaves, 2 would point past the end of the list, so the
  // number has to fall to 1.
  Presentation->SetCurrentSlideNumLow(2);
  auto action = LogSlideAction(u"p-delete-slide", u"Delete Slide");
  ASSERT_TRUE(Presentation->MoveSlideIntoAction(last, *action, u"del-slide-object"));
  Presentation->EndUndoSequence();
  EXPECT_EQ(Presentation->CurrentSlideNum(), 1);
}

TEST_F(PresentationUndoTest, AnUnusedThemeGoesIntoLimboAndComesBackAsTheSameObject) {
  ThxPresentation* theme = NewTheme();
  // With logging on, an unused theme isn't freed. It leaves the theme list, loses its owner and is
  // kept by the undo action, while the presentation's limbo list still refers to it.
  Presentation->DeleteThemeIfNotUsed(theme);
  EXPECT_TRUE(Themes().empty());
  ASSERT_EQ(Presentation->UndoLimboList().size(), 1u);
  EXPECT_TRUE(theme->InUndoLimbo());
  EXPECT_EQ(theme->Owner(), nullptr);
  EXPECT_EQ(U8(Stack->UndoCaption()), "(delete unused theme seq)");
  ASSERT_TRUE(Stack->Undo());
  EXPECT_EQ(Themes(), std::vector<ThxPresentation*>{theme});
  EXPECT_TRUE(Presentation->UndoLimboList().empty());
  // Back in the list, the theme must have its role again and not just its place.
  EXPECT_TRUE(theme->IsTheme());
  ASSERT_TRUE(Stack->Redo());
  EXPECT_TRUE(Themes().empty());
  EXPECT_EQ(Presentation->UndoLimboList(), std::vector<ThxPresentation*>{theme});
  // Dropping the action frees the theme, which leaves the limbo list.
  Stack->Clear();
  EXPECT_TRUE(Presentation->UndoLimboList().empty());
}

TEST_F(PresentationUndoTest, AThemeInLimboOutlivesItsPresentationUntilItsActionGoes) {
  ThxPresentation* other = Controller.PresentationList().CreatePresentation(ptPresentation);
  other->InitUndoStackInfo(Stack);
  ThxPresentation* theme = other->Themes().CreatePresentation(ptPresentationTheme);
  theme->InitUndoStackInfo(Stack);
  other->DeleteThemeIfNotUsed(theme);
  ASSERT_TRUE(theme->InUndoLimbo());
  // Frees the presentation while the undo action still holds its theme. The theme must forget the
  // limbo list it was on, or it would refer to freed memory when it is destroyed later.
  Controller.PresentationList().RemoveByUID(other->UID(), other->RevUID());
  EXPECT_FALSE(theme->InUndoLimbo()) << "the freed presentation's limbo list is gone";
  Stack->Clear();  // frees the theme with its action
}

TEST_F(PresentationUndoTest, AnEndedSelectionUpdateDeletesTheObsoleteElementsUndoably) {
  ThxSlideElement* obsolete = Slide->CreateElement(etText, -1);
  Stack->Clear();
  // Taken while the obsolete element is still listed, so the undo has to restore its position as
  // well as its presence.
  const auto before = Uids(*Slide);
  // The mark alone removes nothing; the deletion happens when the selection update ends.
  obsolete->SetObsoleteDelete(true);
  ASSERT_TRUE(Presentation->BeginSelectionUpdate(false, u"Element Selection"));
  Presentation->EndSelectionUpdate(true);
  EXPECT_EQ(Slide->ElementList().IndexOf(obsolete), -1);
  // Every logging level opened during the update must be closed again, which brings the depth back
  // to 0.
  EXPECT_EQ(Presentation->LoggingUndoAction(), 0);
  ASSERT_TRUE(Stack->Undo());
  EXPECT_EQ(Uids(*Slide), before);
}

TEST_F(PresentationUndoTest, WithoutLoggingAnUnusedThemeIsFreedAtOnce) {
  // The pointer isn't kept, because the theme is destroyed below. The last check also shows that
  // creating a theme this way logs no step of its own.
  NewTheme();
  // Each disable needs its enable, or later changes to the presentation would go unlogged.
  Presentation->UndoLogState().DisableUndoLog();
  Presentation->DeleteThemeIfNotUsed(Presentation->Themes().Items(0));
  Presentation->UndoLogState().EnableUndoLog();
  EXPECT_TRUE(Themes().empty());
  EXPECT_TRUE(Presentation->UndoLimboList().empty());
  EXPECT_FALSE(Stack->CanUndo());
}

TEST_F(PresentationUndoTest, UsedThemes) {
  ThxPresentation* global = NewTheme(ptTheme);
  global->SetUID(u"GLOBAL");
  ThxPresentation* blank = NewTheme(ptTheme);
  blank->SetUID(u"BLANK");
  ThxPresentation* ofSlide = NewTheme();
  ThxPresentation* ofMaster = NewTheme();
  ThxPresentation* unused = NewTheme();
  // The two ways of being used: directly as a slide's theme here, and on the next line through a
  // master slide that belongs to the theme.
  Slide->SetThemeLow(ofSlide);
  AddSlide(*Presentation)->SetMasterSlideLow(ofMaster->SlideList().Items(0));
  for (ThxPresentation* used : {static_cast<ThxPresentation*>(nullptr), global, blank, ofSlide, ofMaster})
    EXPECT_TRUE(Presentation->IsThemeUsed(used));
  // A null theme, GLOBAL and BLANK count as used although no slide refers to them. Only the theme
  // without a link or one of those UIDs is free to go.
  EXPECT_FALSE(Presentation->IsThemeUsed(unused));
  // Loops over a copy of the list, so removing the unused theme doesn't upset the iteration. The
  // four used themes keep their order.
  for (ThxPresentation* theme : Themes()) Presentation->DeleteThemeIfNotUsed(theme);
  EXPECT_EQ(Themes(), (std::vector<ThxPresentation*>{global, blank, ofSlide, ofMaster}));
  // Both links are taken off before the teardown, so the slides don't point into themes that are
  // being destroyed.
  Slide->SetThemeLow(nullptr);
  Presentation->SlideList().Items(1)->SetMasterSlideLow(nullptr);
}

TEST_F(PresentationUndoTest, TheFirstThemeSetOfASlideIsUndoneIntoLimboAndRedoneWithTheSameTheme) {
  ThxPresentation* theme = NewTheme();
  // This call logs a step without an explicit sequence around it, and the undo below takes that
  // step back. It also enters the slide in the theme's list of child slides.
  Slide->SetThemeLow(theme);
  ASSERT_EQ(theme->ThemeChildSlides(), std::vector<ThxSlide*>{Slide});
  ASSERT_TRUE(Stack->Undo());
  EXPECT_EQ(Slide->Theme(), nullptr);
  EXPECT_TRUE(Themes().empty()) << "the theme came for this slide and goes with the undo";
  // The undo removes the link and the theme together, since no other slide uses it. The redo needs
  // the theme again, so it waits in limbo instead of being freed.
  EXPECT_EQ(Presentation->UndoLimboList(), std::vector<ThxPresentation*>{theme});
  EXPECT_TRUE(theme->ThemeChildSlides().empty());
  ASSERT_TRUE(Stack->Redo());
  EXPECT_EQ(Slide->Theme(), theme);
  EXPECT_EQ(Themes(), std::vector<ThxPresentation*>{theme});
  EXPECT_EQ(theme->ThemeChildSlides(), std::vector<ThxSlide*>{Slide});
  EXPECT_TRUE(Presentation->UndoLimboList().empty());
}

TEST_F(PresentationUndoTest, AThemeInLimboStillAnswersForItsSlides) {
  ThxPresentation* theme = NewTheme();
  ThxSlide* themeSlide = theme->SlideList().Items(0);
  Presentation->DeleteThemeIfNotUsed(theme);
  IhxUndoAwareObject* found = nullptr;
  // The theme is no longer listed under Themes, so the search must also cover the limbo list.
  // Otherwise actions that name this slide would find no object to act on.
  ASSERT_TRUE(Presentation->FindUndoObject(themeSlide->UndoObjectID(), found));
  EXPECT_EQ(found, themeSlide);
}

TEST_F(PresentationUndoTest, NothingIsLoggedWhileTheStackCannotTakeActionsAndTheDepthComesBack) {
  // Blocks the stack itself, unlike DisableUndoLog, which works on the presentation. The changes
  // must still take effect, just without a step.
  Stack->BeginBlockNewActions();
  Presentation->SetTitle(u"Blocked");
  ThxPresentation* theme = NewTheme();
  // Frees the theme at once because no action can keep it. The pointer is dead after this line, so
  // the checks read only the lists and the stack.
  Presentation->DeleteThemeIfNotUsed(theme);
  Stack->EndBlockNewActions();
  EXPECT_EQ(U8(Presentation->Title()), "Blocked");
  EXPECT_TRUE(Themes().empty()) << "freed at once";
  EXPECT_FALSE(Stack->CanUndo());
  // A refused sequence must not leave the logging depth raised.
  EXPECT_EQ(Presentation->LoggingUndoAction(), 0);
}

TEST_F(PresentationUndoTest, ActionsAreOnlyMadeInsideASequenceOrAnExternalBracket) {
  std::shared_ptr<IhxUndoActionPropSet> action;
  // Outside a bracket the call answers false and leaves the pointer null, so a caller has to check
  // the result before filling the action.
  EXPECT_FALSE(Presentation->CreateUndoAction(u"p-set-autotheme", u"x", action));
  EXPECT_EQ(action, nullptr);
  Stack->BeginEventSequence(NewGUID(), u"Outside", u"outside");
  // The sequence was opened on the stack directly, so the presentation has to be told separately
  // that it may log. The bracket lies inside the sequence and closes first.
  Presentation->BeginUndoLog_External();
  EXPECT_TRUE(Presentation->CreateUndoAction(u"p-set-autotheme", u"x", action));
  Presentation->EndUndoLog_External();
  Stack->EndEventSequence();
  // The step carries the outer sequence's caption, not the "x" given to the action.
  EXPECT_EQ(U8(Stack->UndoCaption()), "Outside");
}

TEST_F(PresentationUndoTest, AnUnknownActionOrMissingValuesAnswerFalse) {
  // The first id is unknown. The others are known but come without the values they need, and both
  // cases must answer false instead of throwing.
  for (const char16_t* id : {u"p-unknown", u"p-create-slide", u"p-delete-slide", u"p-move-slide",
                             u"p-set-autotheme", u"p-child-add-or-remove", u"p-setstringproperty"}) {
    auto action = CreateActionFromPresentation(Presentation->UndoObjectID(), u"x");
    // This property selects the handler. The actions are passed to UndoAction and RedoAction
    // directly and never enter the stack.
    action->PropSet().SetPropertyValue(u"p-undo-action", dtStr, ThxVariant::Text(id));
    EXPECT_FALSE(Presentation->UndoAction(action)) << U8(id);
    EXPECT_FALSE(Presentation->RedoAction(action)) << U8(id);
  }
}

TEST_F(PresentationUndoTest, AnActionOfAnotherObjectOrKindIsAnIncorrectUndoObject) {
  ThxPresentation* other = Controller.PresentationList().CreatePresentation(ptPresentation);
  // The first action has the right kind but another presentation's id; the second has this
  // presentation's id but is a slide action. Both parts must match.
  for (const auto& action : {CreateActionFromPresentation(other->UndoObjectID(), u"x"),
                             CreateActionFromSlide(Presentation->UndoObjectID(), u"x")}) {
    action->PropSet().SetPropertyValue(u"p-undo-action", dtStr, ThxVariant::Text(u"p-set-autotheme"));
    // A complete, valid value: if the action were accepted, AutoTheme would become false, and the
    // check after the catch would notice it.
    action->PropSet().SetPropertyValue(u"autotheme-before", dtBoolean, ThxVariant::Bool(false));
    // Written out instead of using EXPECT_THROW so that the message can be compared too.
    try {
      Presentation->UndoAction(action);
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), "Incorrect undo object");
    }
    EXPECT_TRUE(Presentation->AutoTheme()) << "nothing changed";
  }
  // The processing flag must be down again even though both calls ended in an exception.
  EXPECT_FALSE(Presentation->UndoLogState().ProcessingUndoAction());
}

}  // namespace
}  // namespace zv::test
