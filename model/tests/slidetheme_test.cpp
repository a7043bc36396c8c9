// Slides and their themes: which theme slide a slide follows, the followers
// a master slide gives it in the master's layer order, the re-link when the
// update ends, refusing a loop of masters, and leaving a theme that goes.
#include <gtest/gtest.h>

#include "ZV.PresentationsDefaults.h"
#include "keeping_undo_stack.h"
#include "model_fixture.h"

namespace zv::test {
namespace {

// The list owns the slide and the returned pointer only borrows it. The undo stack is handed over
// right after the add, so elements made later on the slide can be logged. The presentation needs
// its own stack set before this call if the slide is to share it.
ThxSlide* NewSlide(ThxPresentation& Owner) {
  ThxSlide* slide = Owner.SlideList().Add(std::make_unique<ThxSlide>(&Owner.SlideList()));
  slide->InitUndoStackInfo(Owner.UndoStack());
  return slide;
}

ThxSlide* AddSlideWithUID(ThxPresentation& Owner, const std::u16string& UID) {
  ThxSlide* slide = NewSlide(Owner);
  slide->SetUID(UID);
  return slide;
}

// Index -1 puts the element on top of the existing ones, so the order of the calls becomes the
// layer order the tests compare.
ThxSlideElement* AddText(ThxSlide& Slide, const std::u16string& UID) {
  ThxSlideElement* element = Slide.CreateElement(etText, -1);
  element->SetUID(UID);
  return element;
}

// The value is a bit, so flags of several UIDs can be joined with | to describe a layout.
int Flag(const char16_t* UID) { return ThemeElementFlag(UID); }

// A song with its own theme, both on one undo stack. The layout has three texts and the verse has
// only CONTENT_SONG, so linking must adopt one element and make two. Nothing is linked until a
// test does it.
class SlideThemeTest : public ModelTest {
 protected:
  SlideThemeTest() {
    Song = Controller.PresentationList().CreatePresentation(ptSong);
    SongStack = ThxUndoStack::Create(Song);
    Song->InitUndoStackInfo(SongStack);
    Theme = Song->Themes().CreatePresentation(ptSongTheme);
    Theme->InitUndoStackInfo(SongStack);
    Layout = AddSlideWithUID(*Theme, u"LAYOUT");
    for (const char16_t* uid : {u"TITLE", u"CONTENT_SONG", u"COPYRIGHT"}) AddText(*Layout, uid);
    Verse = AddSlide(*Song);
    AddText(*Verse, u"CONTENT_SONG");
  }
  // This runs before the base fixture is torn down, so logged actions are dropped while the song,
  // theme and elements they concern still exist.
  ~SlideThemeTest() override { SongStack->Clear(); }

  // The song slide follows the layout.
  void Link() {
    // The UID comes first, so the lookup that SetTheme starts already knows which layout to ask
    // for.
    Verse->SetThemeSlideUID(u"LAYOUT");
    Verse->SetTheme(Theme);
  }

  ThxPresentation* Song = nullptr;
  std::shared_ptr<ThxUndoStack> SongStack;
  ThxPresentation* Theme = nullptr;
  ThxSlide* Layout = nullptr;
  ThxSlide* Verse = nullptr;
};

TEST_F(SlideThemeTest, FollowersAreMadeInTheMastersLayerOrder) {
  ThxSlideElement* content = Verse->FindElementByUID(u"CONTENT_SONG");
  Link();
  ASSERT_EQ(Verse->MasterSlide(), Layout);
  EXPECT_EQ(Verse->Theme(), Theme);
  EXPECT_EQ(Uids(*Verse),
            (std::vector<std::string>{"BACKGROUND", "AUDIO", "TITLE", "CONTENT_SONG", "COPYRIGHT"}));
  EXPECT_EQ(Verse->FindElementByUID(u"CONTENT_SONG"), content);
  // The loop includes BACKGROUND and AUDIO, which every slide brings along: they are linked to the
  // layout's as well.
  for (int i = 0; i < Verse->ElementCount(); ++i) {
    ThxSlideElement* element = Verse->Elements(i);
    EXPECT_EQ(element->MasterElement(), Layout->FindElementByUID(element->UID())) << U8(element->UID());
  }
  EXPECT_TRUE(Verse->FindElementByUID(u"TITLE")->FromMaster());
  EXPECT_FALSE(content->FromMaster());
  // The link is kept on both sides. The layout lists the verse among its children and the theme
  // among its theme children, and later tests check that both lists are cleared.
  EXPECT_EQ(Layout->ChildSlides(), (std::vector<ThxSlide*>{Verse}));
  EXPECT_EQ(Theme->ThemeChildSlides(), (std::vector<ThxSlide*>{Verse}));
}

// Inside a theme a master's TITLE and FOOTER are not copied down, but an element with a UID of its
// own, such as Decoration, still gets a follower.
TEST_F(SlideThemeTest, ASlideOfAThemeGetsNoThemeElementsAsFollowers) {
  ThxSlide* master = AddSlideWithUID(*Theme, u"MASTER");
  for (const char16_t* uid : {u"TITLE", u"FOOTER"}) AddText(*master, uid);
  AddText(*master, u"Decoration");
  ThxSlide* layout = AddSlideWithUID(*Theme, u"SECOND");
  layout->SetThemeSlideUID(u"MASTER");
  // The slide already sits in the theme and SetTheme is not called, so the lookup of its master is
  // started by hand.
  layout->FixThemeConnection(false);
  ASSERT_EQ(layout->MasterSlide(), master);
  EXPECT_EQ(Uids(*layout), (std::vector<std::string>{"BACKGROUND", "AUDIO", "Decoration"}));
}

TEST_F(SlideThemeTest, AnElementMovedByTheUserKeepsItsPlace) {
  Link();
  // The user puts the song text on top and keeps it there.
  Verse->MoveElement(3, 4);
  // The flag is what protects the place. The second half of the test clears it and gets the other
  // result from the same call.
  Verse->FindElementByUID(u"CONTENT_SONG")->SetMasterOverridesLow(mofLayerOrder);
  ASSERT_EQ(Uids(*Verse), (std::vector<std::string>{"BACKGROUND", "AUDIO", "TITLE", "COPYRIGHT", "CONTENT_SONG"}));
  // The theme then lifts TITLE above CONTENT_SONG.
  Layout->MoveElement(2, 3);
  ASSERT_EQ(Uids(*Layout), (std::vector<std::string>{"BACKGROUND", "AUDIO", "CONTENT_SONG", "TITLE", "COPYRIGHT"}));
  // Setting the same master again is not a no-op: it matches the elements anew. CONTENT_SONG stays
  // on top although the layout now has it lowest of the three texts.
  Verse->SetMasterSlide(Layout);
  EXPECT_EQ(Uids(*Verse), (std::vector<std::string>{"BACKGROUND", "AUDIO", "TITLE", "COPYRIGHT", "CONTENT_SONG"}));

  // Without the override the element goes where the master has it.
  Verse->FindElementByUID(u"CONTENT_SONG")->SetMasterOverridesLow(0);
  // With the flag gone the verse takes the layout's order in full, so CONTENT_SONG drops from
  // index 4 to 2.
  Verse->SetMasterSlide(Layout);
  EXPECT_EQ(Uids(*Verse), (std::vector<std::string>{"BACKGROUND", "AUDIO", "CONTENT_SONG", "TITLE", "COPYRIGHT"}));
}

TEST_F(SlideThemeTest, TheMastersLayerMovesReachItsFollowers) {
  Link();
  Layout->MoveElement(4, 2);
  EXPECT_EQ(Uids(*Verse), (std::vector<std::string>{"BACKGROUND", "AUDIO", "COPYRIGHT", "TITLE", "CONTENT_SONG"}));
}

// Objects compares the elements themselves, so followers deleted and made again under the same
// UIDs would be caught. The verse must also be listed once, not twice, among the layout's
// children.
TEST_F(SlideThemeTest, TheSameMasterAgainRematchesButKeepsTheFollowersAndTheTheme) {
  Link();
  const std::vector<const ThxSlideElement*> before = Objects(*Verse);
  const int themes = Song->Themes().Count();
  Verse->SetMasterSlide(Layout);
  EXPECT_EQ(Objects(*Verse), before);
  EXPECT_EQ(Layout->ChildSlides(), (std::vector<ThxSlide*>{Verse}));
  EXPECT_EQ(Song->Themes().Count(), themes);
  EXPECT_EQ(Verse->Theme(), Theme);
}

// Two levels can hold the link back: an open update on the slide itself, then one on its
// presentation. In both cases the setters only record what is wanted and the last EndUpdate makes
// the link.
TEST_F(SlideThemeTest, TheLinkWaitsForTheOpenUpdates) {
  Verse->BeginUpdate();
  Verse->SetThemeSlideUID(u"LAYOUT");
  Verse->SetTheme(Theme);
  EXPECT_EQ(Verse->MasterSlide(), nullptr);
  Verse->EndUpdate();
  EXPECT_EQ(Verse->MasterSlide(), Layout);

  ThxSlide* other = AddSlide(*Song);
  Song->BeginUpdate();
  other->SetThemeSlideUID(u"LAYOUT");
  other->SetTheme(Theme);
  EXPECT_EQ(other->MasterSlide(), nullptr);
  // This is the mark that remembers the postponed work. It has to be cleared once the link is
  // made, or the same work would stay pending.
  EXPECT_TRUE(other->WantFixThemeConnection());
  Song->EndUpdate();
  EXPECT_EQ(other->MasterSlide(), Layout);
  EXPECT_FALSE(other->WantFixThemeConnection());
  // Ending the presentation's update also leaves a request to fix the tokens.
  EXPECT_TRUE(Song->WantFixTokensFlag());
}

// The first link, FIRST to SECOND, is fine. The second would close the circle, so SECOND ends up
// with neither master nor theme, while FIRST keeps its link.
TEST_F(SlideThemeTest, ALayoutThatWouldCloseALoopIsRefused) {
  ThxSlide* first = AddSlideWithUID(*Presentation, u"FIRST");
  ThxSlide* second = AddSlideWithUID(*Presentation, u"SECOND");
  // A damaged file: each slide names the other as its layout in its own
  // presentation.
  first->SetThemeSlideUID(u"SECOND");
  second->SetThemeSlideUID(u"FIRST");
  first->SetTheme(Presentation);
  second->SetTheme(Presentation);
  EXPECT_EQ(first->MasterSlide(), second);
  EXPECT_EQ(second->MasterSlide(), nullptr);
  EXPECT_EQ(second->Theme(), nullptr);
  // The direct setter has to refuse the loop as well, not just the lookup by UID.
  second->SetMasterSlide(first);
  EXPECT_EQ(second->MasterSlide(), nullptr);
  // A slide as its own master is the shortest loop. The call is ignored and the master it had
  // stays, rather than being set to null.
  first->SetMasterSlide(first);
  EXPECT_EQ(first->MasterSlide(), second);
  // Every read comes back.
  EXPECT_EQ(U8(first->GetStylePropertyValue(u"TransitionIn", u"UID").ToString()), "hxDXBlend");
  // Style values are looked up through the masters, so with a loop this read might not return.
  // Here it ends at the default.
  EXPECT_EQ(first->GetStylePropertyValue(u"TransitionIn", u"$revision$").ToInt64(), 1);
  // Both directions are run with no expectation after them: what counts is that the calls return.
  first->FixThemeElements();
  second->FixThemeElements();
}

// The slide drops its theme and its master together, since the layout belongs to the theme that
// leaves.
TEST_F(SlideThemeTest, AThemeThatGoesLeavesItsSlidesWithoutThemeAndMaster) {
  Link();
  // The pointer is taken before the removal so the check below can tell a kept TITLE from one made
  // again.
  ThxSlideElement* title = Verse->FindElementByUID(u"TITLE");
  Song->Themes().RemoveByUID(Theme->UID(), Theme->RevUID());
  EXPECT_EQ(Verse->Theme(), nullptr);
  EXPECT_EQ(Verse->MasterSlide(), nullptr);
  // The followers keep their content and lose their master links.
  EXPECT_EQ(Verse->FindElementByUID(u"TITLE"), title);
  // A link left on any element would lead into a theme the song no longer has, so all of them are
  // checked, BACKGROUND and AUDIO included.
  for (int i = 0; i < Verse->ElementCount(); ++i) EXPECT_EQ(Verse->Elements(i)->MasterElement(), nullptr);
}

// The layout and the theme stay, so an entry left in either list would refer to a slide that is
// gone.
TEST_F(SlideThemeTest, ASlideThatGoesLeavesItsMasterAndItsTheme) {
  Link();
  Song->SlideList().Delete(Song->SlideList().IndexOf(Verse));
  EXPECT_TRUE(Layout->ChildSlides().empty());
  EXPECT_TRUE(Theme->ThemeChildSlides().empty());
}

// The plain master setter keeps the masters' followers true: a slide left
// among its old master's followers, or missing from its new one's, was
// reached after it or its master was freed (a list frees last to first).
TEST_F(SlideThemeTest, ASlideMovedOffItsMasterLeavesItsFollowers) {
  Link();
  ASSERT_EQ(Layout->ChildSlides(), (std::vector<ThxSlide*>{Verse}));
  ThxSlide* other = AddSlideWithUID(*Theme, u"OTHER");
  // The low setter has to move the verse from one list to the other: off the old master's children
  // first and onto the new one's.
  Verse->SetMasterSlideLow(other);
  EXPECT_TRUE(Layout->ChildSlides().empty());
  EXPECT_EQ(other->ChildSlides(), (std::vector<ThxSlide*>{Verse}));
  // With a null master the verse belongs to no list. Deleting it afterwards must not touch or
  // refill either one.
  Verse->SetMasterSlideLow(nullptr);
  Song->SlideList().Delete(Song->SlideList().IndexOf(Verse));
  EXPECT_TRUE(Layout->ChildSlides().empty());
  EXPECT_TRUE(other->ChildSlides().empty());
}

// Freeing a chain of masters must not re-match the followers that go with
// it: that made and deleted their elements on the way out and logged it on
// an undo stack that nothing would clear any more.
TEST(MasterChainTeardown, FollowersAreNotRematchedWhileTheirPresentationGoes) {
  // The presentation is held by a unique_ptr so the test chooses the moment it is freed, and the
  // stack is held separately so it can still be asked what was logged.
  auto owner = std::make_unique<ThxPresentation>(ptPresentation);
  auto stack = std::make_shared<ThxKeepingUndoStack>(owner.get());
  owner->InitUndoStackInfo(stack);
  ThxSlide* top = NewSlide(*owner);
  AddText(*top, u"Decoration");
  ThxSlide* middle = NewSlide(*owner);
  ThxSlide* bottom = NewSlide(*owner);
  // The Decoration of the top slide reaches the bottom one through the middle one. Without that
  // the chain would have nothing to re-match and the counts below would prove little.
  middle->SetMasterSlide(top);
  bottom->SetMasterSlide(middle);
  ASSERT_EQ(Uids(*bottom), (std::vector<std::string>{"BACKGROUND", "AUDIO", "Decoration"}));
  // The slides go last first, so the chain is taken apart from below...
  stack->ClearAll();
  owner.reset();
  // The log was cleared just before the presentation was freed, so anything counted here was
  // logged during the teardown itself.
  EXPECT_EQ(stack->CountOf(u"sel-undo-action", u"sel-create-element"), 0u);
  EXPECT_EQ(stack->CountOf(u"sel-undo-action", u"sel-delete"), 0u);
  stack->ClearAll();

  // ... and from the top.
  owner = std::make_unique<ThxPresentation>(ptPresentation);
  owner->InitUndoStackInfo(stack);
  // The creation order is turned round. With slides freed last to first, the highest master now
  // goes while both of its dependants still exist, which is the case where they could be
  // re-matched.
  ThxSlide* lowest = NewSlide(*owner);
  ThxSlide* between = NewSlide(*owner);
  ThxSlide* highest = NewSlide(*owner);
  AddText(*highest, u"Decoration");
  between->SetMasterSlide(highest);
  lowest->SetMasterSlide(between);
  ASSERT_EQ(Uids(*lowest), (std::vector<std::string>{"BACKGROUND", "AUDIO", "Decoration"}));
  stack->ClearAll();
  owner.reset();
  EXPECT_EQ(stack->CountOf(u"sel-undo-action", u"sel-create-element"), 0u);
  EXPECT_EQ(stack->CountOf(u"sel-undo-action", u"sel-delete"), 0u);
  stack->ClearAll();
}

// Two ways for a layout to be missing. An unknown UID still ends at LAYOUT while that is the
// theme's single visible slide; with a second visible slide the choice falls to the layout bits.
TEST_F(SlideThemeTest, AMissingLayoutLeavesTheSlideWithoutMaster) {
  Link();
  Verse->SetThemeSlideUID(u"NONE");
  // The theme has a single visible slide: it serves every other slide.
  EXPECT_EQ(Verse->MasterSlide(), Layout);
  // With two layouts of which neither shares a layout bit, none serves.
  AddSlideWithUID(*Theme, u"OTHER")->SetLayoutFlag(Flag(u"PHOTO"));
  Layout->SetLayoutFlag(Flag(u"FOOTER"));
  // The lookup is started by hand after the flags have changed. Finding no match, it clears the
  // theme too and does not leave a theme without a master.
  Verse->FixThemeConnection(false);
  EXPECT_EQ(Verse->MasterSlide(), nullptr);
  EXPECT_EQ(Verse->Theme(), nullptr);
}

// Layout matching in a theme without the asked-for layout.
class FindThemeSlideTest : public ModelTest {
 protected:
  // The order of the slides matters: with equal scores the earlier one wins, so TITLE_FOOTER goes
  // before CONTENT_LAYOUT. MASTER is given no bits and is not expected from any match by score.
  FindThemeSlideTest() {
    Theme = Presentation->Themes().CreatePresentation(ptPresentationTheme);
    AddSlideWithUID(*Theme, u"MASTER");
    Photo = AddSlideWithUID(*Theme, u"PHOTO_LAYOUT");
    Photo->SetLayoutFlag(Flag(u"PHOTO"));
    TitleFooter = AddSlideWithUID(*Theme, u"TITLE_FOOTER");
    TitleFooter->SetLayoutFlag(Flag(u"TITLE") | Flag(u"FOOTER"));
    Content = AddSlideWithUID(*Theme, u"CONTENT_LAYOUT");
    Content->SetLayoutFlag(Flag(u"CONTENT_PRESENTATION"));
  }
  ThxPresentation* Theme = nullptr;
  ThxSlide* Photo = nullptr;
  ThxSlide* TitleFooter = nullptr;
  ThxSlide* Content = nullptr;
};

// The score is the number of shared bits. TITLE with CONTENT_PRESENTATION scores 1 on both
// TITLE_FOOTER and CONTENT_LAYOUT, so the first is taken. TITLE, FOOTER and PHOTO score 1 on
// PHOTO_LAYOUT but 2 on TITLE_FOOTER. SUBTITLE shares none and gets null.
TEST_F(FindThemeSlideTest, TheMostLayoutBitsInCommonWinTheFirstOfEqualScores) {
  const struct {
    int Own;
    const char* Expected;
  } cases[] = {
      {Flag(u"PHOTO"), "PHOTO_LAYOUT"},
      {Flag(u"TITLE") | Flag(u"CONTENT_PRESENTATION"), "TITLE_FOOTER"},
      {Flag(u"TITLE") | Flag(u"FOOTER") | Flag(u"PHOTO"), "TITLE_FOOTER"},
      {Flag(u"CONTENT_PRESENTATION") | Flag(u"SLIDENO"), "CONTENT_LAYOUT"},
      {Flag(u"SUBTITLE"), nullptr},
  };
  for (const auto& c : cases) {
    Slide->SetLayoutFlag(c.Own);
    // The theme has no slide with the UID TITLE, so the request by name fails and the bits decide.
    ThxSlide* found = Slide->FindThemeSlide(Theme, u"TITLE");
    // The null case is split off because a null char pointer cannot be compared with a string.
    if (!c.Expected)
      EXPECT_EQ(found, nullptr) << c.Own;
    else
      EXPECT_EQ(found ? U8(found->UID()) : "none", c.Expected) << c.Own;
  }
}

TEST_F(FindThemeSlideTest, TheAskedForLayoutAndTheThemesMasterSlide) {
  EXPECT_EQ(Slide->FindThemeSlide(Theme, u"PHOTO_LAYOUT"), Photo);
  // A theme of several visible slides gives its MASTER only to its own
  // slides.
  Slide->SetLayoutFlag(Flag(u"PHOTO"));
  // The slide is outside the theme, so MASTER is passed over although it exists, and the PHOTO bit
  // leads to PHOTO_LAYOUT.
  EXPECT_EQ(Slide->FindThemeSlide(Theme, u"MASTER"), Photo);
  EXPECT_EQ(Photo->FindThemeSlide(Theme, u"MASTER"), Theme->SlideList().FindSlideByUID(u"MASTER"));
  EXPECT_EQ(Slide->FindThemeSlide(nullptr, u"MASTER"), nullptr);
}

TEST_F(FindThemeSlideTest, ASingleVisibleSlideServesEverySlideButItself) {
  ThxPresentation* single = Presentation->Themes().CreatePresentation(ptPresentationTheme);
  ThxSlide* only = AddSlideWithUID(*single, u"ONLY");
  // The hidden slide does not count, so the theme still has a single visible one and the rule
  // applies.
  AddSlideWithUID(*single, u"$ONLY")->SetHidden(true);
  EXPECT_EQ(Slide->FindThemeSlide(single, u"TITLE"), only);
  // A slide must not become its own master, so here the rule gives null.
  EXPECT_EQ(only->FindThemeSlide(single, u"TITLE"), nullptr);
}

// No layout is asked for, so type and output decide. Video shows the role of the output: on the
// fold-back it gets PRESENTATION, on the main output MASTER.
TEST(GlobalThemeSlides, ByPresentationTypeAndOutput) {
  ThxPresentation global(ptPresentationTheme);
  global.SetUID(u"GLOBAL");
  for (const char16_t* uid : {u"MASTER", u"SONG", u"SCRIPTURE", u"PRESENTATION"}) AddSlideWithUID(global, uid);
  const struct {
    ThxPresentationType Type;
    ThxPresentationDisplayType Display;
    const char* Expected;
  } cases[] = {
      {ptSong, dtMain, "SONG"},
      {ptSongTheme, dtMain, "SONG"},
      {ptScripture, dtMain, "SCRIPTURE"},
      {ptPresentation, dtMain, "PRESENTATION"},
      {ptVideo, dtFoldBack, "PRESENTATION"},
      {ptImage, dtAltOutput, "PRESENTATION"},
      {ptVideo, dtMain, "MASTER"},
  };
  for (const auto& c : cases) {
    ThxPresentation presentation(c.Type);
    presentation.SetDisplayType(c.Display);
    ThxSlide* slide = NewSlide(presentation);
    ThxSlide* found = slide->FindThemeSlide(&global, u"");
    EXPECT_EQ(found ? U8(found->UID()) : "none", c.Expected) << int(c.Type);
  }
}

// The name MASTER raises the level only inside a theme: in the song it stays 1, in a plain theme
// it gives 4 and in the GLOBAL theme 8. Other slides of a theme are at 2.
TEST(SlideLevels, ByPresentationAndUID) {
  ThxPresentation owner(ptSong);
  ThxPresentation* theme = owner.Themes().CreatePresentation(ptSongTheme);
  ThxPresentation* global = owner.Themes().CreatePresentation(ptSongTheme);
  global->SetUID(u"GLOBAL");
  EXPECT_EQ(NewSlide(owner)->Level(), 1);
  EXPECT_EQ(AddSlideWithUID(owner, u"MASTER")->Level(), 1);
  EXPECT_EQ(NewSlide(*theme)->Level(), 2);
  EXPECT_EQ(AddSlideWithUID(*theme, u"MASTER")->Level(), 4);
  EXPECT_EQ(AddSlideWithUID(*global, u"MASTER")->Level(), 8);
  EXPECT_EQ(owner.GlobalTheme(), global);
  // A theme finds the GLOBAL one through the presentation that owns it, and the GLOBAL theme gives
  // itself.
  EXPECT_EQ(theme->GlobalTheme(), global);
  EXPECT_EQ(global->GlobalTheme(), global);
}

TEST(BlankTheme, TheRegisteredDefaultThemeOfThePresentationsType) {
  ThxPresentation song(ptSongTheme), scripture(ptScriptureTheme), slides(ptPresentationTheme);
  // The lookup refers to the three local presentations, so it has to be withdrawn before the test
  // ends. A video has no theme type of its own here and falls to the last branch.
  RegisterDefaultThemeLookup([&](ThxPresentationType Type) {
    return Type == ptSongTheme ? &song : Type == ptScriptureTheme ? &scripture : &slides;
  });
  ThxPresentation owner(ptScripture);
  EXPECT_EQ(NewSlide(owner)->GetBlankTheme(), &scripture);
  EXPECT_EQ(ThxPresentation(ptVideo).BlankTheme(), &slides);
  // The empty function takes the lookup away. Asking for a blank theme then throws instead of
  // returning null.
  RegisterDefaultThemeLookup({});
  EXPECT_ANY_THROW(owner.BlankTheme());
}

// GLOBAL is made first so that simply taking the first theme of the list would give the wrong
// answer.
TEST(NearestTheme, TheSlideBeforeThenLaterSlidesThenTheThemeList) {
  ThxPresentation owner(ptPresentation);
  ThxPresentation* global = owner.Themes().CreatePresentation(ptPresentationTheme);
  global->SetUID(u"GLOBAL");
  ThxPresentation* first = owner.Themes().CreatePresentation(ptPresentationTheme);
  ThxPresentation* second = owner.Themes().CreatePresentation(ptPresentationTheme);
  ThxSlide* s0 = NewSlide(owner);
  ThxSlide* s1 = NewSlide(owner);
  ThxSlide* s2 = NewSlide(owner);
  // Nothing themed: the first theme that is not GLOBAL.
  EXPECT_EQ(s1->GetNearestTheme(), first);
  s2->SetThemeLow(second);
  EXPECT_EQ(s0->GetNearestTheme(), second);
  EXPECT_EQ(s1->GetNearestTheme(), second);
  // Now s1 has a themed slide on each side, and the one before it wins over the later s2.
  s0->SetThemeLow(first);
  EXPECT_EQ(s1->GetNearestTheme(), first);
  // The slide's own theme comes before that of any earlier slide, so s2 keeps second although s0
  // has first.
  EXPECT_EQ(s2->GetNearestTheme(), second);
  // Index 7 lies past the three slides. The search then goes back from the end and meets s2 first.
  EXPECT_EQ(owner.GetNearestTheme(7), second);
}

}  // namespace
}  // namespace zv::test
