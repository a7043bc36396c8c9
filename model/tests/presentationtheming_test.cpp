// Re-theming: one copy per default theme however often it is applied, the
// themes left unused go undoably, a fold-back output without a default
// theme keeps only GLOBAL (and undo brings the others back), every slide
// re-links with the new theme; the auto-theme flag and the token roll-up
// along the master slides.
#include <gtest/gtest.h>

#include <map>

#include "ZV.SlideElementText.h"
#include "model_fixture.h"

namespace zv::test {
namespace {

// The list owns the slide, and the returned pointer is good only while the slide exists. The slide
// takes its undo stack from the owner at this moment, so an owner that should log must have its
// stack set before slides are added.
ThxSlide* AddSlideWithUID(ThxPresentation& Owner, const std::u16string& UID) {
  ThxSlide* slide = Owner.SlideList().Add(std::make_unique<ThxSlide>(&Owner.SlideList()));
  slide->InitUndoStackInfo(Owner.UndoStack());
  slide->SetUID(UID);
  return slide;
}

// A library theme as the loader hands it over: free-standing, with one
// layout holding a title.
std::unique_ptr<ThxPresentation> LibraryTheme(ThxPresentationType Type, const std::u16string& UID) {
  // The caller owns the result. It belongs to no presentation list, and its revision is derived
  // from the UID, such as THEME-A-rev1.
  auto theme = std::make_unique<ThxPresentation>(Type);
  theme->SetUID(UID);
  theme->SetRevUID(UID + u"-rev1");
  // The layout is slide 0 of the theme. The tests rely on that index when they check which master
  // slide the song's slides follow.
  ThxSlide* layout = AddSlideWithUID(*theme, u"LAYOUT");
  layout->CreateElement(etText, -1)->SetUID(u"TITLE");
  return theme;
}

// The fixture owns the library themes and hands them to UpdateTheme as plain pointers. What the
// song lists are its own copies, so the tests fetch those with ThemeCopy and never compare a
// slide's theme with ThemeA or ThemeB directly.
class PresentationThemingTest : public ::testing::Test {
 protected:
  explicit PresentationThemingTest(ThxPresentationDisplayType Display = dtMain)
      : Controller(dmEdit, Display) {
    Song = Controller.PresentationList().CreatePresentation(ptSong);
    // The stack must reach the song before the slides are added, because AddSlideWithUID passes
    // the owner's stack on to each new slide.
    Stack = ThxUndoStack::Create(Song);
    Song->InitUndoStackInfo(Stack);
    // Gives the UIDs VERSE1 and VERSE2.
    for (int i = 0; i < 2; ++i) AddSlideWithUID(*Song, u"VERSE" + std::u16string(1, char16_t(u'1' + i)));
    Global = LibraryTheme(ptTheme, u"GLOBAL");
    // GLOBAL thus has two slides, LAYOUT at 0 and SONG at 1.
    AddSlideWithUID(*Global, u"SONG");
    ThemeA = LibraryTheme(ptSongTheme, u"THEME-A");
    ThemeB = LibraryTheme(ptSongTheme, u"THEME-B");
  }
  // Actions can hold slides and themes taken out of the song. Clearing here frees them while the
  // song and its controller are still alive, whoever else shares the stack.
  ~PresentationThemingTest() override { Stack->Clear(); }

  // Keeps the list's order, so the tests pin the order of the themes as well as their names.
  std::vector<std::string> ThemeUIDs() {
    std::vector<std::string> uids;
    for (int i = 0; i < Song->Themes().Count(); ++i) uids.push_back(U8(Song->Themes().Items(i)->UID()));
    return uids;
  }
  // One entry for each slide, null where a slide has no theme.
  std::vector<ThxPresentation*> SlideThemes() {
    std::vector<ThxPresentation*> themes;
    for (int i = 0; i < Song->SlideList().Count(); ++i) themes.push_back(Song->SlideList().Items(i)->Theme());
    return themes;
  }
  ThxPresentation* ThemeCopy(const std::u16string& UID) { return Song->Themes().FindPresentationByUID(UID, u""); }

  // Declared first and so destroyed last. Song is a borrowed pointer into this controller's
  // presentation list.
  ThxRecordingShowController Controller;
  ThxPresentation* Song = nullptr;
  std::shared_ptr<ThxUndoStack> Stack;
  std::unique_ptr<ThxPresentation> Global, ThemeA, ThemeB;
};

TEST_F(PresentationThemingTest, TheSameDefaultThemeTwiceLeavesOneCopy) {
  Song->UpdateTheme(Global.get(), ThemeA.get(), false);
  ThxPresentation* copy = ThemeCopy(u"THEME-A");
  ASSERT_NE(copy, nullptr);
  // Same arguments again: the theme must be recognised as present. A second copy would show in the
  // UIDs, a replaced one in the pointer comparison.
  Song->UpdateTheme(Global.get(), ThemeA.get(), false);
  EXPECT_EQ(ThemeUIDs(), (std::vector<std::string>{"GLOBAL", "THEME-A"}));
  EXPECT_EQ(ThemeCopy(u"THEME-A"), copy) << "the copy is not made again";
  EXPECT_EQ(SlideThemes(), (std::vector<ThxPresentation*>{copy, copy}));
  for (int i = 0; i < Song->SlideList().Count(); ++i)
    EXPECT_EQ(Song->SlideList().Items(i)->MasterSlide(), copy->SlideList().Items(0));
}

TEST_F(PresentationThemingTest, AReThemeDropsTheOldThemeAndUndoBringsItBack) {
  Song->UpdateTheme(Global.get(), ThemeA.get(), false);
  ThxPresentation* first = ThemeCopy(u"THEME-A");
  // A null global theme leaves the song's GLOBAL copy in place. Only the default theme changes,
  // and THEME-A goes because no slide uses it any more.
  Song->UpdateTheme(nullptr, ThemeB.get(), false);
  ThxPresentation* second = ThemeCopy(u"THEME-B");
  EXPECT_EQ(ThemeUIDs(), (std::vector<std::string>{"GLOBAL", "THEME-B"})) << "only used themes stay";
  EXPECT_EQ(U8(Stack->UndoCaption()), "Update Theme");
  // One undo takes back the whole re-theme: THEME-B goes, THEME-A returns and both slides link to
  // it again.
  ASSERT_TRUE(Stack->Undo());
  EXPECT_EQ(ThemeUIDs(), (std::vector<std::string>{"GLOBAL", "THEME-A"}));
  // The pointer stays usable after the theme has left the list because the undo action keeps the
  // object alive.
  EXPECT_EQ(ThemeCopy(u"THEME-A"), first) << "the same object out of limbo";
  EXPECT_EQ(SlideThemes(), (std::vector<ThxPresentation*>{first, first}));
  ASSERT_TRUE(Stack->Redo());
  EXPECT_EQ(ThemeUIDs(), (std::vector<std::string>{"GLOBAL", "THEME-B"}));
  EXPECT_EQ(ThemeCopy(u"THEME-B"), second);
  EXPECT_EQ(SlideThemes(), (std::vector<ThxPresentation*>{second, second}));
}

class FoldBackThemingTest : public PresentationThemingTest {
 protected:
  // The display type is the only difference from the base fixture. It has to be given at
  // construction, since the controller receives it there.
  FoldBackThemingTest() : PresentationThemingTest(dtFoldBack) {}
};

TEST_F(FoldBackThemingTest, WithoutADefaultThemeOnlyGlobalStaysAndUndoBringsTheRestBack) {
  Song->UpdateTheme(Global.get(), ThemeA.get(), false);
  ThxPresentation* copy = ThemeCopy(u"THEME-A");
  // Leaves the next UpdateTheme as the only step to undo, with THEME-A already part of the
  // starting state.
  Stack->Clear();
  Song->UpdateTheme(Global.get(), nullptr, false);
  EXPECT_EQ(ThemeUIDs(), std::vector<std::string>{"GLOBAL"});
  // Slides may end up with no theme or with GLOBAL; both count as having lost THEME-A.
  for (ThxPresentation* theme : SlideThemes()) EXPECT_TRUE(!theme || theme->IsGlobal());
  ASSERT_TRUE(Stack->Undo());
  EXPECT_EQ(ThemeUIDs(), (std::vector<std::string>{"GLOBAL", "THEME-A"}));
  EXPECT_EQ(ThemeCopy(u"THEME-A"), copy);
  EXPECT_EQ(SlideThemes(), (std::vector<ThxPresentation*>{copy, copy}));
  ASSERT_TRUE(Stack->Redo());
  EXPECT_EQ(ThemeUIDs(), std::vector<std::string>{"GLOBAL"});
}

TEST_F(PresentationThemingTest, AReThemeWithALayoutResetDropsTheOwnPlacementAndUndoKeepsIt) {
  Song->UpdateTheme(Global.get(), ThemeA.get(), false);
  ThxSlide* verse = Song->SlideList().Items(0);
  // The verse was created without elements, so this TITLE came with the re-theme. Its index is
  // looked up because the slide may hold other elements.
  const int title = verse->IndexOfElementByUID(u"TITLE");
  ASSERT_GE(title, 0) << "a follower of the layout's title";
  ThxSlideElement* follower = verse->Elements(title);
  // The text override is there as a control: the reset must clear mofDims and leave mofText
  // standing.
  follower->SetMasterOverrides(mofDims | mofText);
  Stack->Clear();
  // ThemeA is applied already, so it is the last argument, true instead of false, that brings
  // about the change.
  Song->UpdateTheme(nullptr, ThemeA.get(), true);
  EXPECT_EQ(follower->MasterOverrides(), ThxMasterOverrideFlags(mofText)) << "only the placement goes";
  ASSERT_TRUE(Stack->Undo());
  EXPECT_EQ(follower->MasterOverrides(), ThxMasterOverrideFlags(mofDims | mofText));
}

TEST_F(PresentationThemingTest, APlayingControllerPlaysAgainAfterTheReTheme) {
  // The state is read again only after UpdateTheme has returned. Playback may stop inside the call
  // as long as it is running again at the end.
  Controller.SetPlayState(pbsPlaying);
  Song->UpdateTheme(Global.get(), ThemeA.get(), false);
  EXPECT_EQ(Controller.PlayState(), pbsPlaying);
}

TEST_F(PresentationThemingTest, AutoThemeIsLoggedAndUndone) {
  Song->SetAutoTheme(false);
  EXPECT_FALSE(Song->AutoTheme());
  // Going back to true also shows the value a new song starts with.
  ASSERT_TRUE(Stack->Undo());
  EXPECT_TRUE(Song->AutoTheme());
  ASSERT_TRUE(Stack->Redo());
  EXPECT_FALSE(Song->AutoTheme());
}

// A token store that records what was rolled into it, in order.
class RollUpStore : public IhxTokenData {
 public:
  // The log is held by reference and shared by the stores, so it must outlive them. The test
  // declares it before the map for that reason.
  explicit RollUpStore(std::string Name, std::vector<std::string>& Log) : FName(std::move(Name)), FLog(Log) {}
  int LoadFromTextData(const std::u16string&, TaeTextData*) override { return 0; }
  bool MergeTokenTextData(const std::u16string&, TaeTextData&) override { return false; }
  bool WantAnimation(const std::u16string&) override { return false; }
  void Lock() override {}
  void UnLock() override {}
  IhxTokenItem* FindTokenItem(const std::u16string&) override { return nullptr; }
  bool CheckResourceChanged(const std::u16string&) override { return false; }
  void Assign(IhxTokenData&) override {}
  void Merge(IhxTokenData&) override {}
  // An entry reads source>target, so "global>theme" means that GLOBAL's tokens went into the
  // theme's store. The cast holds because the lookup in this test returns RollUpStore objects
  // only.
  void RollUp(IhxTokenData& Src) override { FLog.push_back(static_cast<RollUpStore&>(Src).FName + ">" + FName); }
  void SetEditMode(bool Value) override { EditMode = Value; }
  bool EditMode = false;

 private:
  std::string FName;
  std::vector<std::string>& FLog;
};

TEST_F(PresentationThemingTest, TokensRollUpFromTheMastersThemselvesFirstOncePerWish) {
  Song->UpdateTheme(Global.get(), ThemeA.get(), false);
  ThxPresentation* theme = ThemeCopy(u"THEME-A");
  ThxPresentation* global = ThemeCopy(u"GLOBAL");
  // The theme's layout follows the GLOBAL theme's slide.
  theme->SlideList().Items(0)->SetMasterSlideLow(global->SlideList().Items(0));
  std::vector<std::string> log;
  // The keys are the copies listed in the song, since those are the presentations its slides are
  // linked to.
  std::map<ThxPresentation*, std::shared_ptr<RollUpStore>> stores{
      {Song, std::make_shared<RollUpStore>("song", log)},
      {theme, std::make_shared<RollUpStore>("theme", log)},
      {global, std::make_shared<RollUpStore>("global", log)}};
  // Presentations outside the map get a null store. The lambda refers to the local map, so it must
  // be unregistered before the test returns.
  RegisterTokenDataLookup([&stores](ThxPresentation& P) -> IhxTokenDataPtr {
    auto found = stores.find(&P);
    return found == stores.end() ? nullptr : found->second;
  });
  // The wish is placed on the theme, yet the song's FixTokens acts on it. GLOBAL has to be rolled
  // into the theme first; in the other order the song would receive the theme's tokens without
  // GLOBAL's.
  theme->WantFixTokens();
  Song->FixTokens();
  EXPECT_EQ(log, (std::vector<std::string>{"global>theme", "theme>song"}));
  log.clear();
  // The first pass used up the wish, so a repeated call rolls nothing.
  Song->FixTokens();
  EXPECT_TRUE(log.empty()) << "nothing until the next wish";
  RegisterTokenDataLookup(nullptr);
  // This link was set by hand, so it is taken off by hand before the fixture tears the themes
  // down.
  theme->SlideList().Items(0)->SetMasterSlideLow(nullptr);
}

}  // namespace
}  // namespace zv::test
