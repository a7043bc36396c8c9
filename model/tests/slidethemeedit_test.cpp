// A slide's changes pushed up into its theme slide and dropped again, the
// theme elements it shows or hides, and whether it stands at its theme's
// defaults. The presentation carries its theme in its theme list, so a
// theme slide saves a hidden copy of itself before its first change.
#include <gtest/gtest.h>

#include "ZV.OffscreenRendererView.h"
#include "ZV.SlideElementColor.h"
#include "ZV.SlideElementText.h"
#include "model_fixture.h"

namespace zv::test {
namespace {

// Appends a text element, index -1 putting it last. The UID given here is the one a slide and its
// theme slide are matched by, while the text resource gets a fresh one of its own. The returned
// pointer is borrowed from the slide.
ThxSlideElement* AddText(ThxSlide& Slide, const std::u16string& UID) {
  ThxSlideElement* element = Slide.CreateElement(etText, -1);
  element->SetUID(UID);
  element->SetPositionLow(0.1f, 0.1f, 0.5f, 0.2f);
  ThxPresentation::CreateTextResource(element, CreateUID());
  return element;
}

// The painter takes ownership through release(), so the pointer is read back from it rather than
// kept from the unique_ptr. Tests hold on to the result to check that a later move or undo brings
// the very same object, not a copy.
ThxShowResource* PutColor(ThxElementPainter& Painter, TColor Color) {
  std::unique_ptr<ThxShowResource> created = ThxShowResource::CreateResource(rtColor, u"COLOR");
  static_cast<ThxColorResource*>(created.get())->SetColor(Color);
  Painter.SetResource(created.release());
  return Painter.OwnResource();
}

// Reads the value in effect: the element's own colour if it has one, otherwise the one it
// inherits. The same call therefore serves to check both a change and its reset.
int64_t BorderColor(const ThxSlideElement& Element) {
  return Element.GetStylePropertyValue(u"Border", u"Color").ToInt64();
}

// A refused undo ends the loop through ASSERT_TRUE, which returns from this function; with a plain
// expectation the loop could spin forever. The calling test still runs on after such a failure.
void UndoAll(IhxUndoStack& Stack) {
  while (Stack.CanUndo()) ASSERT_TRUE(Stack.Undo());
}

// Builds a theme with one theme slide, Layout, and makes the base fixture's Slide follow it. Theme
// and Layout are borrowed pointers into the model; only View is owned here.
class SlideThemeEditTest : public ModelTest {
 protected:
  SlideThemeEditTest() {
    // The text and colour resource kinds are registered first, because AddText and PutColor create
    // resources of these kinds.
    ThxTextResource::RegisterResourceClass();
    RegisterColorResourceKind();
    ThxRendererRequest request;
    request.OutputSize = {0, 0, 1920, 1080};
    View = std::make_unique<ThxOffscreenRendererView>(request);
    Controller.SetTargetSize({0, 0, 1920, 1080});
    Controller.SetRenderer(View.get());

    Theme = Presentation->Themes().CreatePresentation(ptPresentationTheme);
    // The theme records on the same stack as the presentation, so undoing an apply takes back both
    // the slide's side and the theme slide's side.
    Theme->InitUndoStackInfo(Stack);
    Layout = AddSlide(*Theme);
    Layout->SetUID(u"LAYOUT");
    for (const char16_t* uid : {u"TITLE", u"CONTENT", u"FOOTER"}) AddText(*Layout, uid);
    // The layout already has its UID and its three elements when the slide is pointed at it, so
    // the slide can find its master by that UID and take followers of TITLE, CONTENT and FOOTER.
    Slide->SetThemeSlideUID(u"LAYOUT");
    Slide->SetTheme(Theme);
    Presentation->SetCurrentSlideNumLow(1);
    // Drops what the setup recorded, so that UndoAll stops at the state a test starts from and
    // does not take the theme link apart.
    Stack->Clear();
  }
  // This body runs before View and the base fixture's members are destroyed: the recorded actions
  // go while the model they refer to still exists, and the controller lets go of the view before
  // the view is freed.
  ~SlideThemeEditTest() override {
    Stack->Clear();
    Controller.SetRenderer(nullptr);
  }

  // Mine and Theirs look up the same UID on the slide and on its layout. They search again on each
  // call and give null when the element is gone, so they stay usable after a step that removes or
  // replaces elements.
  ThxSlideElement* Mine(const char16_t* UID) { return Slide->FindElementByUID(UID); }
  ThxSlideElement* Theirs(const char16_t* UID) { return Layout->FindElementByUID(UID); }

  std::unique_ptr<ThxOffscreenRendererView> View;
  ThxPresentation* Theme = nullptr;
  ThxSlide* Layout = nullptr;
};

// The setup adds no element to Slide itself, so the last three UIDs in the list show that linking
// made the followers, in the layout's order. The other tests rely on this state.
TEST_F(SlideThemeEditTest, TheSlideFollowsItsLayout) {
  ASSERT_EQ(Slide->MasterSlide(), Layout);
  EXPECT_EQ(Uids(*Slide), (std::vector<std::string>{"BACKGROUND", "AUDIO", "TITLE", "CONTENT", "FOOTER"}));
  EXPECT_EQ(Mine(u"TITLE")->GetStyleSource(1, true), Theirs(u"TITLE"));
}

TEST_F(SlideThemeEditTest, ApplyingTheSlideBackgroundMovesItsLayersUpUndoably) {
  ThxSlideElement* background = Mine(u"BACKGROUND");
  ThxShowResource* back = PutColor(*background->BackgroundPainter(), TColor(0x0000FF));
  ThxShowResource* picture = PutColor(*background->ForegroundPainter(), TColor(0x00FF00));
  // These flags mark both layers as the slide's own rather than the master's. The apply has to
  // carry the flags up together with the resources and clear them here.
  background->SetMasterOverridesLow(mofBackground | mofForeground);

  Slide->ApplySlideToTheme();

  ThxSlideElement* theirs = Theirs(u"BACKGROUND");
  // Comparing pointers shows that the resources were moved, not copied.
  EXPECT_EQ(theirs->BackgroundPainter()->OwnResource(), back);
  EXPECT_EQ(theirs->ForegroundPainter()->OwnResource(), picture);
  EXPECT_TRUE(theirs->IsMasterOverride(mofBackground));
  EXPECT_TRUE(theirs->IsMasterOverride(mofForeground));
  EXPECT_FALSE(background->IsMasterOverride(mofBackground));
  EXPECT_FALSE(background->IsMasterOverride(mofForeground));
  EXPECT_EQ(background->ForegroundPainter()->OwnResource(), nullptr);
  // The slide shows the theme's picture now.
  EXPECT_EQ(background->ForegroundPainter()->Resource(), picture);
  // The theme slide kept a copy of itself from before the change.
  EXPECT_TRUE(Layout->IsModifiedTheme());

  // The undo has to return the same two objects to the slide's painters and leave the theme's
  // foreground empty again, so ownership goes back as well as the look.
  UndoAll(*Stack);
  EXPECT_EQ(background->BackgroundPainter()->OwnResource(), back);
  EXPECT_EQ(background->ForegroundPainter()->OwnResource(), picture);
  EXPECT_TRUE(background->IsMasterOverride(mofForeground));
  EXPECT_EQ(Theirs(u"BACKGROUND")->ForegroundPainter()->OwnResource(), nullptr);
}

// Both elements carry a change of their own but only TITLE is selected, so CONTENT shows whether
// the apply reaches too far: its layout colour must stay themeColor while the slide keeps
// 0x445566.
TEST_F(SlideThemeEditTest, ApplyingTheSelectionMovesOnlyTheSelectedElementsSections) {
  const int64_t themeColor = BorderColor(*Theirs(u"CONTENT"));
  Mine(u"TITLE")->SetStylePropertyValue(u"Border", u"Color", dtInt, ThxVariant::Int(0x112233));
  Mine(u"CONTENT")->SetStylePropertyValue(u"Border", u"Color", dtInt, ThxVariant::Int(0x445566));
  Mine(u"TITLE")->SetSelected(true);

  Slide->ApplySelectedToTheme();

  EXPECT_EQ(BorderColor(*Theirs(u"TITLE")), 0x112233);
  EXPECT_EQ(BorderColor(*Mine(u"TITLE")), 0x112233);
  // The slide's title reads 0x112233 whether the section was moved or copied. The cleared low bit
  // of the set level is what tells the two apart: the slide now gets the colour from the layout.
  EXPECT_EQ(Mine(u"TITLE")->GetStylePropertySetLevel(u"Border") & 1, 0);
  EXPECT_EQ(BorderColor(*Theirs(u"CONTENT")), themeColor);
  EXPECT_EQ(BorderColor(*Mine(u"CONTENT")), 0x445566);
}

TEST_F(SlideThemeEditTest, ApplyingElementOfAHiddenElementTakesItOffTheTheme) {
  Mine(u"FOOTER")->SetHidden(true);
  Slide->ApplySectionsToTheme({u"Element"}, false, true);
  const ThxSlideElement* theirs = Theirs(u"FOOTER");
  // Either outcome counts as off the theme: the element is gone or it is hidden. The lookup comes
  // after the apply because the element may have been removed, and the null test must come before
  // Hidden().
  EXPECT_TRUE(!theirs || theirs->Hidden());
}

// Puts a master above the layout, giving the chain Slide, Layout, master, and then asks the
// layout, itself a slide of the theme, to push its changes up. There is a changed and selected
// title to push, so an unchanged master is not just a lack of work.
TEST_F(SlideThemeEditTest, NothingIsAppliedWhileATheIsEdited) {
  ThxSlide* master = AddSlide(*Theme);
  master->SetUID(u"MASTER");
  AddText(*master, u"TITLE");
  Layout->SetThemeSlideUID(u"MASTER");
  Layout->FixThemeConnection(false);
  ASSERT_EQ(Layout->MasterSlide(), master);
  Theirs(u"TITLE")->SetStylePropertyValue(u"Border", u"Color", dtInt, ThxVariant::Int(0x778899));
  Theirs(u"TITLE")->SetSelected(true);
  const int64_t masterColor = BorderColor(*master->FindElementByUID(u"TITLE"));
  // Counted after the edits above, so the comparison covers just the four apply calls, which must
  // not record even an empty action.
  const int actions = Stack->ActionCount();

  Layout->ApplySlideToTheme();
  Layout->ApplySelectedToTheme();
  Layout->ApplySectionsToTheme({u"Border"}, false, true);
  Layout->ApplySelectedFillToTheme(fsElement, false);

  EXPECT_EQ(Stack->ActionCount(), actions);
  EXPECT_EQ(BorderColor(*master->FindElementByUID(u"TITLE")), masterColor);
  EXPECT_EQ(BorderColor(*Theirs(u"TITLE")), 0x778899);
}

TEST_F(SlideThemeEditTest, ResettingTheSelectionLeavesTheOthersAndTheTransition) {
  const int64_t themeColor = BorderColor(*Theirs(u"TITLE"));
  Mine(u"TITLE")->SetStylePropertyValue(u"Border", u"Color", dtInt, ThxVariant::Int(0x112233));
  Mine(u"CONTENT")->SetStylePropertyValue(u"Border", u"Color", dtInt, ThxVariant::Int(0x445566));
  Slide->SetStylePropertyValue(u"TransitionIn", u"Duration", dtInt, ThxVariant::Int(4321));
  Mine(u"TITLE")->SetSelected(true);
  // Makes sure the duration was really stored; otherwise the check after the reset would say
  // nothing about what the reset leaves alone.
  ASSERT_EQ(Slide->GetStylePropertyValue(u"TransitionIn", u"Duration").ToInt64(), 4321);

  Slide->ResetSelected();

  EXPECT_EQ(BorderColor(*Mine(u"TITLE")), themeColor);
  EXPECT_EQ(BorderColor(*Mine(u"CONTENT")), 0x445566);
  EXPECT_EQ(Slide->GetStylePropertyValue(u"TransitionIn", u"Duration").ToInt64(), 4321);
}

// Unlike a reset of the selection, a reset of the whole slide also drops the slide's own
// transition section and the fills of its elements.
TEST_F(SlideThemeEditTest, ResettingTheSlideDropsItsFillsAndSectionsUndoably) {
  const int64_t themeColor = BorderColor(*Theirs(u"TITLE"));
  ThxSlideElement* title = Mine(u"TITLE");
  title->SetStylePropertyValue(u"Border", u"Color", dtInt, ThxVariant::Int(0x112233));
  ThxShowResource* fill = PutColor(*title->BackgroundPainter(), TColor(0x0000FF));
  title->SetMasterOverridesLow(mofBackground);
  Slide->SetStylePropertyValue(u"TransitionIn", u"Duration", dtInt, ThxVariant::Int(4321));
  // The edits are no longer undoable from here, so UndoAll goes back to the edited state, with
  // 0x112233 and 4321, and not past it.
  Stack->Clear();

  Slide->ResetSlide();

  EXPECT_FALSE(Slide->Resetting());
  EXPECT_EQ(BorderColor(*title), themeColor);
  EXPECT_FALSE(title->IsMasterOverride(mofBackground));
  EXPECT_EQ(title->BackgroundPainter()->OwnResource(), nullptr);
  // The inherited duration is not known here, so the test only requires that the slide's own 4321
  // is gone.
  EXPECT_NE(Slide->GetStylePropertyValue(u"TransitionIn", u"Duration").ToInt64(), 4321);

  UndoAll(*Stack);
  EXPECT_EQ(BorderColor(*title), 0x112233);
  EXPECT_TRUE(title->IsMasterOverride(mofBackground));
  // The same fill object returns, so the reset must keep it for the undo instead of freeing it.
  EXPECT_EQ(title->BackgroundPainter()->OwnResource(), fill);
  EXPECT_EQ(Slide->GetStylePropertyValue(u"TransitionIn", u"Duration").ToInt64(), 4321);
}

// The row ID stays with the unchanged state of the theme slide. The first change gives the layout
// another ID, and the reset brings the old one back along with the saved copy, which then no
// longer exists.
TEST_F(SlideThemeEditTest, ResettingAChangedThemeSlidePutsItsSavedCopyBack) {
  const int64_t row = Layout->RowID();
  const int64_t themeColor = BorderColor(*Theirs(u"TITLE"));
  Theirs(u"TITLE")->SetStylePropertyValue(u"Border", u"Color", dtInt, ThxVariant::Int(0x112233));
  ASSERT_TRUE(Layout->IsModifiedTheme());
  ASSERT_NE(Layout->FindSavedTheme(), nullptr);
  EXPECT_NE(Layout->RowID(), row);

  Layout->ResetSlide();

  EXPECT_FALSE(Layout->IsModifiedTheme());
  EXPECT_EQ(Layout->FindSavedTheme(), nullptr);
  EXPECT_EQ(Layout->RowID(), row);
  EXPECT_EQ(BorderColor(*Theirs(u"TITLE")), themeColor);
}

TEST_F(SlideThemeEditTest, AResetReachedFromInsideAResetDoesNothing) {
  // The layout follows the theme's master in every element, and is marked
  // changed but has no saved copy: it cannot be put back, and since none
  // of its elements differs from the master, each step of the reset asks
  // for a reset again.
  ThxSlide* master = AddSlide(*Theme);
  master->SetUID(u"MASTER");
  for (const char16_t* uid : {u"TITLE", u"CONTENT", u"FOOTER"}) AddText(*master, uid);
  Layout->SetThemeSlideUID(u"MASTER");
  Layout->FixThemeConnection(false);
  ASSERT_EQ(Layout->MasterSlide(), master);
  // Setting the flag by hand marks the layout as changed without an edit, and so without the copy
  // that a first edit would save.
  Layout->SetIsModifiedTheme(true);
  ASSERT_EQ(Layout->FindSavedTheme(), nullptr);
  Theirs(u"TITLE")->SetSelected(true);
  Layout->ResetSlide();
  // Getting here at all shows that the nested resets ended. The flag must be down again
  // afterwards, and the layout still counts as changed because there was no copy to restore.
  EXPECT_FALSE(Layout->Resetting());
  EXPECT_TRUE(Layout->IsModifiedTheme());
}

// The call returns false both times, with a change left and after it has restored the theme slide,
// so the result cannot be read from its return value. The test looks at the changed flag, the
// saved copy and the row ID instead.
TEST_F(SlideThemeEditTest, AChangedThemeSlideWithoutChangesLeftGoesBackToItsTheme) {
  const int64_t row = Layout->RowID();
  ThxSlideElement* title = Theirs(u"TITLE");
  title->SetStylePropertyValue(u"Border", u"Color", dtInt, ThxVariant::Int(0x112233));
  EXPECT_FALSE(Layout->RestoreThemeIfNotModifed());
  EXPECT_TRUE(Layout->IsModifiedTheme());

  Theirs(u"TITLE")->ResetStyleProperties(u"Border");
  EXPECT_FALSE(Layout->RestoreThemeIfNotModifed());
  EXPECT_FALSE(Layout->IsModifiedTheme());
  EXPECT_EQ(Layout->FindSavedTheme(), nullptr);
  EXPECT_EQ(Layout->RowID(), row);
}

TEST_F(SlideThemeEditTest, AThemeElementTheSlideLacksIsMadeFromTheMaster) {
  ThxSlideElement* footer = Mine(u"FOOTER");
  // Removes the follower altogether, which differs from hiding it: the show call then has no
  // element to unhide and must make a new one, linked to the layout's and placed last.
  Slide->ElementList().DeleteElement(Slide->ElementList().IndexOf(footer));
  ASSERT_EQ(Mine(u"FOOTER"), nullptr);

  Slide->ShowHideThemeElement(u"FOOTER", true);
  ThxSlideElement* made = Mine(u"FOOTER");
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->FromMaster());
  EXPECT_EQ(made->MasterElement(), Theirs(u"FOOTER"));
  EXPECT_EQ(Slide->ElementList().IndexOf(made), Slide->ElementCount() - 1);

  // Hidden on a presentation's slide, the element is a change of the
  // slide's own and stays, hidden.
  Slide->ShowHideThemeElement(u"FOOTER", false);
  EXPECT_EQ(Mine(u"FOOTER"), made);
  EXPECT_TRUE(made->Hidden());
}

TEST_F(SlideThemeEditTest, AnUnchangedThemeElementLeavesIntoTheUndoActionAndComesBack) {
  // In the global theme a layout's change is none of its own until saved,
  // so an element made from its master and hidden again shows nothing of
  // its own and leaves the layout.
  ThxPresentation* global = Presentation->Themes().CreatePresentation(ptPresentationTheme);
  global->SetUID(u"GLOBAL");
  global->InitUndoStackInfo(Stack);
  ThxSlide* master = AddSlide(*global);
  master->SetUID(u"MASTER");
  ThxSlideElement* theirs = AddText(*master, u"FOOTER");
  ThxSlide* layout = AddSlide(*global);
  layout->SetUID(u"SCRIPTURE");
  // Linking to the master this way makes no followers, as the next assertion confirms, so the
  // layout starts without a FOOTER of its own.
  layout->SetMasterSlide(master);
  ASSERT_EQ(layout->FindElementByUID(u"FOOTER"), nullptr);

  layout->ShowHideThemeElement(u"FOOTER", true);
  ThxSlideElement* made = layout->FindElementByUID(u"FOOTER");
  ASSERT_NE(made, nullptr);
  ASSERT_EQ(made->MasterElement(), theirs);
  // Leaves only the hiding to be undone; otherwise UndoAll would also take back the making of the
  // element.
  Stack->Clear();

  layout->ShowHideThemeElement(u"FOOTER", false);
  EXPECT_EQ(layout->FindElementByUID(u"FOOTER"), nullptr);
  // The master element must drop its follower too, or it would keep a link to an element that is
  // no longer on the layout. The undo sets this link up again.
  EXPECT_TRUE(theirs->ChildElements().empty());
  UndoAll(*Stack);
  // The same object comes back, so the removed element has to stay alive while its action is on
  // the stack.
  EXPECT_EQ(layout->FindElementByUID(u"FOOTER"), made);
  EXPECT_FALSE(made->Hidden());
  EXPECT_EQ(made->MasterElement(), theirs);
}

// A slide can hold two elements with one UID, so showing must find the hidden element first and
// not add another beside it.
TEST_F(SlideThemeEditTest, ShowingAHiddenThemeElementShowsTheSameElement) {
  ThxSlideElement* title = Mine(u"TITLE");
  title->SetHidden(true);
  Slide->ShowHideThemeElement(u"TITLE", true);
  EXPECT_EQ(Mine(u"TITLE"), title);
  EXPECT_FALSE(title->Hidden());
}

// Elements with a master are hidden, while Own and Second, which exist on this slide alone, are
// removed. BACKGROUND and AUDIO stay and remain visible.
TEST_F(SlideThemeEditTest, HidingAllKeepsTheFixedTitleAndMasterElementsAndUndoBringsTheOthersBack) {
  ThxSlideElement* own = AddText(*Slide, u"Own");
  ThxSlideElement* second = AddText(*Slide, u"Second");
  // Keeps the element pointers in order, so the undo must bring back the same objects at the same
  // places, not just equal UIDs.
  const std::vector<const ThxSlideElement*> before = Objects(*Slide);
  Stack->Clear();

  Slide->HideAllElements();

  EXPECT_EQ(Uids(*Slide), (std::vector<std::string>{"BACKGROUND", "AUDIO", "TITLE", "CONTENT", "FOOTER"}));
  for (const char16_t* uid : {u"TITLE", u"CONTENT", u"FOOTER"}) EXPECT_TRUE(Mine(uid)->Hidden()) << U8(uid);
  EXPECT_FALSE(Mine(u"BACKGROUND")->Hidden());
  EXPECT_FALSE(Mine(u"AUDIO")->Hidden());

  UndoAll(*Stack);
  EXPECT_EQ(Objects(*Slide), before);
  EXPECT_EQ(Slide->FindElementByUID(u"Own"), own);
  EXPECT_EQ(Slide->FindElementByUID(u"Second"), second);
  for (const char16_t* uid : {u"TITLE", u"CONTENT", u"FOOTER"}) EXPECT_FALSE(Mine(uid)->Hidden()) << U8(uid);
}

// The three rows cover the three cases: TITLE is visible on the slide, CONTENT is there but
// hidden, and FOOTER exists only on the master, so it is listed as not visible. BACKGROUND and
// AUDIO get no row.
TEST_F(SlideThemeEditTest, TheThemeElementListNamesEachUidOnceAndWhatOnlyTheMasterHas) {
  ThxSlideElement* footer = Mine(u"FOOTER");
  Slide->ElementList().DeleteElement(Slide->ElementList().IndexOf(footer));
  Mine(u"CONTENT")->SetHidden(true);
  // A second title on the slide is no second row.
  AddText(*Slide, u"TITLE");

  ThxThemeElementItems items = Slide->CreateThemeElementList();
  std::vector<std::string> listed;
  for (const auto& item : items) listed.push_back(U8(item->UID) + (item->Visible ? "+" : "-"));
  EXPECT_EQ(listed, (std::vector<std::string>{"TITLE+", "CONTENT-", "FOOTER-"}));
  for (const auto& item : items) EXPECT_EQ(item->Title, GetThemeElementInfo(item->UID).HintText);

  ThxThemeElementItems unchecked;
  // With false, the rows are the same but TITLE comes out unchecked although the slide shows it.
  Slide->LoadThemeElementList(unchecked, false);
  ASSERT_EQ(unchecked.size(), 3u);
  EXPECT_FALSE(unchecked[0]->Visible);
}

// Goes from unchanged to changed, back by a reset, and then to hidden. One changed border is
// enough to take the slide and the whole presentation off the theme's defaults, and hiding the
// slide counts as a change as well.
TEST_F(SlideThemeEditTest, AFollowerIsAtItsDefaultsUntilItChanges) {
  EXPECT_TRUE(Slide->IsDefault());
  EXPECT_TRUE(Slide->IsThemeDefault());
  EXPECT_TRUE(Presentation->IsThemeDefault());
  Mine(u"TITLE")->SetStylePropertyValue(u"Border", u"Color", dtInt, ThxVariant::Int(0x112233));
  EXPECT_FALSE(Slide->IsDefault());
  EXPECT_FALSE(Slide->IsThemeDefault());
  EXPECT_FALSE(Presentation->IsThemeDefault());
  Mine(u"TITLE")->ResetStyleProperties(u"Border");
  EXPECT_TRUE(Slide->IsThemeDefault());
  Slide->SetHidden(true);
  EXPECT_FALSE(Slide->IsDefault());
  EXPECT_FALSE(Slide->IsThemeDefault());
}

// Own has no counterpart in the layout, so there is no theme default it could differ from;
// IsThemeDefault passes over it while IsDefault counts it.
TEST_F(SlideThemeEditTest, AnElementOfTheSlideAloneCountsForIsDefaultOnly) {
  AddText(*Slide, u"Own")->SetStylePropertyValue(u"Border", u"Color", dtInt, ThxVariant::Int(0x112233));
  EXPECT_FALSE(Slide->IsDefault());
  EXPECT_TRUE(Slide->IsThemeDefault());
}

// Sets true before false, so the second check cannot pass merely because false was the value to
// begin with.
TEST_F(SlideThemeEditTest, AlwaysStartFromBeginningIsTheSlidesOwnValue) {
  Slide->SetAlwaysStartFromBeginning(true);
  EXPECT_TRUE(Slide->AlwaysStartFromBeginning());
  Slide->SetAlwaysStartFromBeginning(false);
  EXPECT_FALSE(Slide->AlwaysStartFromBeginning());
}

}  // namespace
}  // namespace zv::test
