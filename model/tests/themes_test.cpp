// Built-in themes: their kinds, layouts for the output's aspect, the master
// override rule, the clock tokens, the option pictures and the sample texts.
#include <gtest/gtest.h>

#include "ZV.PresentationsDefaults.h"
#include "ZV.SlideElementImage.h"
#include "ZV.SlideElementText.h"
#include "ZV.TestLiveOutput.h"
#include "model_fixture.h"

namespace zv::test {
namespace {

// Registers the text resource class and the test output before a test body builds its first theme,
// and takes the output away again afterwards so the next test starts with its own. Output stays a
// member because one test reads the token store of a theme through it.
class ThemesTest : public ::testing::Test {
 protected:
  ThemesTest() {
    ThxTextResource::RegisterResourceClass();
    Output = ThxTestLiveOutput::Register();
  }
  ~ThemesTest() override { ThxTestLiveOutput::Unregister(); }

  // Gives null when either the slide or the element is missing. Tests that use the result without
  // checking it depend on the theme having both.
  static ThxSlideElement* Find(ThxPresentation& Theme, const char16_t* Slide, const char16_t* Element) {
    ThxSlide* slide = Theme.FindSlideByUID(Slide);
    return slide ? slide->FindElementByUID(Element) : nullptr;
  }
  static std::vector<std::u16string> SlideUIDs(ThxPresentation& Theme) {
    std::vector<std::u16string> uids;
    for (int i = 0; i < Theme.SlideCount(); ++i) uids.push_back(Theme.Slides(i)->UID());
    return uids;
  }
  static std::u16string TextOf(ThxSlideElement* Element) {
    auto* text =
        Element ? dynamic_cast<ThxTextResource*>(Element->ForegroundPainter()->OwnResource()) : nullptr;
    return text ? text->PlainText() : u"<none>";
  }

  std::shared_ptr<ThxTestLiveOutput> Output;
};

// One row for each theme type: the type to construct, and what the finished theme must report.
// Slides are compared as a whole list, so their order counts as much as their names.
struct KindCase {
  ThxThemeType Type;
  ThxPresentationType PresentationType;
  const char16_t* Title;
  const char16_t* UID;  // null: a new unique id
  std::vector<std::u16string> Slides;
};

class ThemeKinds : public ThemesTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(ThemeKinds, HaveTheirTypeTitleUidAndSlides) {
  const KindCase& c = GetParam();
  TzvThemeBase theme(nullptr, c.Type);
  EXPECT_EQ(theme.ThemeType(), c.Type);
  EXPECT_EQ(theme.PresentationType(), c.PresentationType);
  EXPECT_EQ(theme.Title(), c.Title);
  // A generated id differs on each run, so only its "1-" prefix can be compared. The fixed ids are
  // compared whole.
  if (c.UID)
    EXPECT_EQ(theme.UID(), c.UID);
  else
    EXPECT_EQ(theme.UID().substr(0, 2), u"1-");
  EXPECT_EQ(theme.RevUID(), u"6.0.7");
  EXPECT_EQ(theme.ThumbDesiredRev(), 1);
  EXPECT_FALSE(theme.Loading());
  EXPECT_EQ(SlideUIDs(theme), c.Slides);
}

// GLOBAL and BLANK are each used by several kinds, so a UID does not tell which theme is at hand;
// the theme type does. The fold-back options differ from the live and alternate ones in having no
// TRANSITION1 slide.
INSTANTIATE_TEST_SUITE_P(
    All, ThemeKinds,
    ::testing::Values(
        KindCase{ttLiveGlobals,
                 ptTheme,
                 u"Global",
                 u"GLOBAL",
                 {u"MASTER", u"SONG", u"SCRIPTURE", u"PRESENTATION"}},
        KindCase{
            ttAltGlobals, ptTheme, u"Global", u"GLOBAL", {u"MASTER", u"SONG", u"SCRIPTURE", u"PRESENTATION"}},
        KindCase{ttFoldBackGlobals,
                 ptFoldBack,
                 u"Global",
                 u"GLOBAL",
                 {u"MASTER", u"SONG", u"SCRIPTURE", u"PRESENTATION"}},
        KindCase{ttNurseryGlobals, ptTheme, u"Global", u"GLOBAL", {u"MASTER"}},
        KindCase{ttMessageGlobals, ptTheme, u"Global", u"GLOBAL", {u"MASTER"}},
        KindCase{ttSongTheme, ptSongTheme, u"Blank", u"BLANK", {u"MASTER"}},
        KindCase{ttScriptureTheme, ptScriptureTheme, u"Blank", u"BLANK", {u"MASTER"}},
        KindCase{ttPresentationTheme,
                 ptPresentationTheme,
                 u"Blank",
                 u"BLANK",
                 {u"MASTER", u"TITLE", u"TITLE_CONTENT", u"CONTENT", u"BLANK", u"SCRIPTURE"}},
        KindCase{ttLiveOptions,
                 ptTheme,
                 u"Blank",
                 u"BLANK",
                 {u"SONG", u"SCRIPTURE", u"PRESENTATION", u"TRANSITION1"}},
        KindCase{ttAltOptions,
                 ptTheme,
                 u"Blank",
                 u"BLANK",
                 {u"SONG", u"SCRIPTURE", u"PRESENTATION", u"TRANSITION1"}},
        KindCase{ttFoldBackOptions, ptTheme, u"Blank", u"BLANK", {u"SONG", u"SCRIPTURE", u"PRESENTATION"}},
        KindCase{ttNurseryOptions, ptTheme, u"Blank", u"BLANK", {u"NURSERY_ALERT"}},
        KindCase{ttMessageOptions, ptTheme, u"Blank", u"BLANK", {u"MESSAGE_ALERT"}},
        KindCase{ttNurseryDisplay, ptNursery, u"Blank", nullptr, {u"NURSERY_ALERT"}},
        KindCase{ttMessageDisplay, ptMessage, u"Blank", nullptr, {u"MESSAGE_ALERT"}}));

TEST_F(ThemesTest, TheVerticalGapFollowsTheOutputAspect) {
  ThxRecordingShowController controller;
  controller.SetOutputSize(TRect(0, 0, 1920, 1080));
  TzvLiveGlobalTheme wide(&controller);
  ThxSlideElement* title = Find(wide, u"PRESENTATION", u"TITLE");
  ASSERT_NE(title, nullptr);
  // Dims are fractions of the output, so the gap is multiplied by the aspect to look as wide
  // vertically as at the sides. At 1920 by 1080 the left edge is 0.02 * 1920 = 38.4 pixels, and
  // the top is 0.035556 * 1080, also 38.4.
  EXPECT_NEAR(title->Dims().Top, 0.02 * 1.7778, 1e-6);
  EXPECT_FLOAT_EQ(title->Dims().Height, 0.15f);
  EXPECT_FLOAT_EQ(title->Dims().Left, 0.02f);
  EXPECT_FLOAT_EQ(title->Dims().Width, 0.96f);

  // Without a controller there is no output size to read, and the layout falls back to an aspect
  // of 1.3333.
  TzvLiveGlobalTheme plain(nullptr);
  EXPECT_NEAR(Find(plain, u"PRESENTATION", u"TITLE")->Dims().Top, 0.026666, 1e-6);
  ThxSlideElement* content = Find(plain, u"PRESENTATION", u"CONTENT_PRESENTATION");
  const double g = 0.02 * 1.3333;
  // Three gaps, the title's 0.15 and a band of 0.075 lie above the content: 3 * 0.026666 + 0.225
  // is about 0.305. The content then reaches down to one gap above the bottom edge, so its height
  // is what remains, about 0.668.
  EXPECT_NEAR(content->Dims().Top, g + 0.15 + g + 0.075 + g, 1e-6);
  EXPECT_NEAR(content->Dims().Top + content->Dims().Height, 1 - g, 1e-6);
}

TEST_F(ThemesTest, OnAVeryWideOutputNoHeightGoesBelowZero) {
  ThxRecordingShowController controller;
  // The aspect is 80 here, which makes one gap 0.02 * 80 = 1.6, more than the whole output. A
  // height computed as the remaining space would be negative, so it has to be held at zero.
  controller.SetOutputSize(TRect(0, 0, 8000, 100));
  TzvPresentationTheme theme(&controller);
  for (int i = 0; i < theme.SlideCount(); ++i)
    for (int e = 0; e < theme.Slides(i)->ElementCount(); ++e)
      EXPECT_GE(theme.Slides(i)->Elements(e)->Dims().Height, 0) << U8(theme.Slides(i)->Elements(e)->UID());
}

TEST_F(ThemesTest, FoldBackNextSlideElementsFollowTheMasterAndAllOthersKeepTheirDims) {
  TzvFoldBackGlobalTheme theme(nullptr);
  for (int i = 0; i < theme.SlideCount(); ++i) {
    ThxSlide* slide = theme.Slides(i);
    for (int e = 0; e < slide->ElementCount(); ++e) {
      ThxSlideElement* element = slide->Elements(e);
      if (element->UID() == u"BACKGROUND" || element->UID() == u"AUDIO") continue;
      // With mofDims set an element keeps its own place; without it, the place comes from the
      // element of the same UID on the master slide. The master's own NEXT_SLIDE has nothing to
      // follow, so it carries the flag like the rest.
      const bool follows = slide->UID() != u"MASTER" && element->UID() == u"NEXT_SLIDE";
      EXPECT_EQ(element->IsMasterOverride(mofDims), !follows)
          << U8(slide->UID()) << " " << U8(element->UID());
    }
  }
  ThxSlideElement* target = Find(theme, u"PRESENTATION", u"FOLDBACK_TARGET");
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->ElementType(), etFoldBackTarget);
  EXPECT_EQ(target->StoredElementStyleType(), estFoldBack);
  EXPECT_TRUE(Find(theme, u"MASTER", u"FOLDBACK_SI")->Hidden());
  EXPECT_TRUE(Find(theme, u"MASTER", u"NEXT_SLIDE")->IsMasterOverride(mofBackground));
}

TEST_F(ThemesTest, OptionsThemesOfAlertsFollowTheirMastersAndKindThemesSkipOnlyTheSmallTexts) {
  TzvNurseryOptionsTheme nursery(nullptr);
  // The alert on the options theme takes its place from the master, so moving the master's alert
  // moves this one too.
  EXPECT_FALSE(Find(nursery, u"NURSERY_ALERT", u"NURSERY_ALERT")->IsMasterOverride(mofDims));
  TzvSongTheme song(nullptr);
  EXPECT_TRUE(Find(song, u"MASTER", u"CONTENT_SONG")->IsMasterOverride(mofDims));
  EXPECT_FALSE(Find(song, u"MASTER", u"COPYRIGHT")->IsMasterOverride(mofDims));
  EXPECT_TRUE(Find(song, u"MASTER", u"CONTENT_SCRIPTURE")->Hidden());
  ThxSlideElement* alert = Find(nursery, u"NURSERY_ALERT", u"NURSERY_ALERT");
  // The alert begins at the right edge, where left is 1, and has no width yet.
  EXPECT_FLOAT_EQ(alert->Dims().Left, 1);
  EXPECT_FLOAT_EQ(alert->Dims().Width, 0);
}

TEST_F(ThemesTest, TheScriptureSlideShowsItsTextThoughTheMastersIsHidden) {
  // Hidden is kept for each element, not for each UID: the master and the SCRIPTURE slide both
  // have a CONTENT_SCRIPTURE, and hiding the first must not carry over to the second.
  TzvPresentationTheme theme(nullptr);
  EXPECT_TRUE(Find(theme, u"MASTER", u"CONTENT_SCRIPTURE")->Hidden());
  EXPECT_FALSE(Find(theme, u"SCRIPTURE", u"CONTENT_SCRIPTURE")->Hidden());
}

TEST_F(ThemesTest, FoldBackThemesAddTheirClockTokens) {
  TzvFoldBackOptionsTheme theme(nullptr);
  // The output hands out its store through a more general type; the cast reaches the test store,
  // whose Items can be inspected.
  auto store = std::dynamic_pointer_cast<ThxTestTokenStore>(Output->StoreOf(theme));
  ASSERT_NE(store, nullptr);
  ASSERT_EQ(store->Items.size(), 2u);
  EXPECT_EQ(store->Items[u"CLOCK"].Format(), u"hh:mm");
  EXPECT_EQ(store->Items[u"CLOCK"].Name, u"CLOCK");
  EXPECT_EQ(store->Items[u"CLOCK"].TokenType, ttClock);
  EXPECT_EQ(store->Items[u"SERVICE_INTERVAL"].Format(), u"hh:nn{ss}");
  // The key is written with an underscore and the name with a space, so one cannot be used in
  // place of the other.
  EXPECT_EQ(store->Items[u"SERVICE_INTERVAL"].Name, u"SERVICE INTERVAL");
  EXPECT_EQ(store->Items[u"SERVICE_INTERVAL"].TokenType, ttServiceAuto);
}

TEST_F(ThemesTest, NurseryAndMessageDisplaysGetANewUidEachTime) {
  // Two displays of a kind exist at the same time here, so a UID fixed by the theme type would
  // make them equal.
  TzvNurseryDisplay a(nullptr), b(nullptr);
  EXPECT_NE(a.UID(), b.UID());
  TzvMessageDisplay c(nullptr), d(nullptr);
  EXPECT_NE(c.UID(), d.UID());
}

TEST_F(ThemesTest, OptionsThemesShowTheirPicturesAndTheTransitionSlideItsSample) {
  // The folder is a setting shared by all themes, not a constructor argument. It is set only
  // around the constructor, which builds the file names at once, so the checks below still see
  // "/pictures/" after the folder has been changed again.
  SetThemePictureFolder(u"/pictures/");
  TzvLiveOptionsTheme theme(nullptr);
  SetThemePictureFolder(u"");
  std::u16string sharedUID;
  for (const char16_t* slide : {u"SONG", u"SCRIPTURE", u"PRESENTATION"}) {
    ThxSlideElement* background = Find(theme, slide, u"BACKGROUND");
    ASSERT_NE(background, nullptr);
    auto* picture = dynamic_cast<ThxImageResource*>(background->BackgroundPainter()->OwnResource());
    ASSERT_NE(picture, nullptr) << U8(slide);
    EXPECT_EQ(picture->FileName(), u"/pictures/optionsbk.jpg");
    EXPECT_EQ(picture->OrgFileName(), u"/pictures/optionsbk.jpg");
    EXPECT_TRUE(background->IsMasterOverride(mofBackground));
    // The first slide's picture gives the UID that the other two must repeat: the three
    // backgrounds count as one picture, not as three copies.
    if (sharedUID.empty()) sharedUID = picture->UID();
    EXPECT_EQ(picture->UID(), sharedUID);
  }
  ThxSlideElement* background = Find(theme, u"TRANSITION1", u"BACKGROUND");
  auto* picture = dynamic_cast<ThxImageResource*>(background->BackgroundPainter()->OwnResource());
  ASSERT_NE(picture, nullptr);
  // The transition slide has a picture of its own, with a fixed UID and another file, so it must
  // not be taken for the shared options background.
  EXPECT_EQ(picture->UID(), u"OPTIONSBK");
  EXPECT_EQ(picture->FileName(), u"/pictures/optionsbk2.jpg");
  // Plain text shows the no-break space as a space.
  EXPECT_EQ(TextOf(Find(theme, u"TRANSITION1", u"CONTENT_SONG")).substr(0, 8), u"verse 1\r");
  EXPECT_NE(TextOf(Find(theme, u"TRANSITION1", u"COPYRIGHT")).find(u"Song Title Example - Author"),
            std::u16string::npos);
  // Picture names are put directly behind the folder, as in "/pictures/" plus "optionsbk.jpg", so
  // it has to end in a slash.
  EXPECT_EQ(ThemePictureFolder().back(), u'/');
}

TEST_F(ThemesTest, SampleTextsFillEveryElementFoundByUid) {
  TzvPresentationTheme theme(nullptr);
  // An element a slide does not have is skipped.
  ThxSlide* title = theme.FindSlideByUID(u"TITLE");
  // Only the TITLE slide loses its SUBTITLE. The master keeps one, which lets the checks below
  // show that the gap stops neither the other elements of that slide nor the same UID elsewhere.
  title->ElementList().DeleteElement(title->ElementList().IndexOf(title->FindElementByUID(u"SUBTITLE")));
  TzvThemeBase::ThemeContextChanged(&theme);
  EXPECT_EQ(TextOf(Find(theme, u"TITLE", u"TITLE")), u"title style");
  EXPECT_EQ(TextOf(Find(theme, u"MASTER", u"SUBTITLE")), u"subtitle style");
  const std::u16string content = TextOf(Find(theme, u"CONTENT", u"CONTENT_PRESENTATION"));
  EXPECT_EQ(content.substr(0, 13), u"content style");
  // Finding "level 8" shows that the sample goes on through the deeper levels and does not end
  // with its first line.
  EXPECT_NE(content.find(u"level 8"), std::u16string::npos);
  const std::u16string scripture = TextOf(Find(theme, u"SCRIPTURE", u"CONTENT_SCRIPTURE"));
  EXPECT_NE(scripture.find(u"In the beginning God created"), std::u16string::npos);
  EXPECT_NE(scripture.find(u"Genesis 1:1-2 (KJV)"), std::u16string::npos);
}

TEST_F(ThemesTest, FoldBackSampleTextsAndTagsFillTheOverlays) {
  TzvFoldBackGlobalTheme theme(nullptr);
  // The cast picks the member function without arguments. Called on the theme itself, the name
  // would find the static ThemeContextChanged of TzvThemeBase, which wants a presentation and
  // hides the inherited one.
  static_cast<ThxPresentation&>(theme).ThemeContextChanged();  // the presentation's own handling
  EXPECT_EQ(TextOf(Find(theme, u"SONG", u"NEXT_SLIDE")), u"next line");
  // Only the presence of a text is required here, not its wording.
  EXPECT_NE(TextOf(Find(theme, u"MASTER", u"FOLDBACK_CLOCK")), u"<none>");
  EXPECT_EQ(TextOf(Find(theme, u"SONG", u"CONTENT_SONG")).substr(0, 7), u"verse 1");
}

TEST_F(ThemesTest, OtherPresentationsAndThemesWithoutSlidesAreLeftAlone) {
  ThxPresentation song(ptSong);
  ThxSlide* slide = song.SlideList().Add(std::make_unique<ThxSlide>(&song.SlideList()));
  ThxSlideElement* element = slide->CreateElement(etText, -1);
  // TITLE is a UID the sample texts do fill in a theme. The element staying empty therefore shows
  // that the presentation's type was checked, not that no element matched.
  element->SetUID(u"TITLE");
  TzvThemeBase::ThemeContextChanged(&song);
  EXPECT_EQ(element->ForegroundPainter()->OwnResource(), nullptr);
  ThxPresentation empty(ptTheme);
  TzvThemeBase::ThemeContextChanged(&empty);
  EXPECT_EQ(empty.SlideCount(), 0);
  // A null presentation is accepted and ignored; the test passes if the call returns.
  TzvThemeBase::ThemeContextChanged(nullptr);
}

}  // namespace
}  // namespace zv::test
