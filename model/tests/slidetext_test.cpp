// The slide's texts in simple form (main element, title and content,
// words, the next slide's lines), the fold-back next item, the hidden media
// title, the scripture layout, the sync of duplicated texts and the swap of
// the presentation's token store by a message. A live controller on an
// off-screen renderer of 1280 x 720; the text engine's pinned test fonts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "HX.UndoStack.h"
#include "overlay_fixture.h"

namespace zv::test {
namespace {

using SlideTextTest = OverlayTest;

// The style 102 line becomes the title and the two style 100 lines the content. Style is that of
// the title line, and the content is joined with a line break between lines but none after the
// last.
TEST_F(SlideTextTest, ASongSlideGivesItsTitleLineAndItsLyrics) {
  ThxPresentation* song = NewPresentation(ptSong, 1);
  AddText(song->Slides(0), u"CONTENT_SONG", {{102, u"Amazing Grace"}, {100, u"How sweet the sound"}, {100, u"That saved a wretch"}});
  const TMainText text = MainText(song->Slides(0));
  EXPECT_EQ(text.Style, 102);
  EXPECT_EQ(text.Title, "Amazing Grace");
  EXPECT_EQ(text.Content, "How sweet the sound\r\nThat saved a wretch");
}

// Title and subtitle are the same in both cases, and only the content decides the form. With empty
// content the title stands alone and the subtitle moves into Content. With "Notices" the two are
// joined by " - " and Content holds the element's own text.
TEST_F(SlideTextTest, APresentationSlideJoinsItsTitleAndSubtitle) {
  struct {
    std::u16string Content;
    std::string Title, MainContent;
  } cases[] = {
      {u"", "Welcome", "Morning service"},
      {u"Notices", "Welcome - Morning service", "Notices"},
  };
  for (const auto& c : cases) {
    ThxPresentation* presentation = NewPresentation(ptPresentation, 1);
    ThxSlide* slide = presentation->Slides(0);
    AddText(slide, u"TITLE", {{300, u"Welcome"}});
    AddText(slide, u"SUBTITLE", {{300, u"Morning service"}});
    AddText(slide, u"CONTENT_PRESENTATION", {{300, c.Content}});
    const TMainText text = MainText(slide);
    EXPECT_EQ(text.Style, 300);
    EXPECT_EQ(text.Title, c.Title) << U8(c.Content);
    EXPECT_EQ(text.Content, c.MainContent) << U8(c.Content);
  }
}

// The fallback name counts from one while Slides counts from zero, so Slides(2) reads "Slide 3". A
// TITLE with text replaces the number.
TEST_F(SlideTextTest, AnUntitledPowerPointSlideIsCalledByItsNumber) {
  ThxPresentation* show = NewPresentation(ptPowerPoint, 3);
  EXPECT_EQ(MainText(show->Slides(2)).Title, "Slide 3");
  AddText(show->Slides(1), u"TITLE", {{300, u"Offering"}});
  EXPECT_EQ(MainText(show->Slides(1)).Title, "Offering");
}

// Three states are walked in turn on one slide: only the content has text, both have text, both
// are hidden. Each step builds on the one before, so their order matters.
TEST_F(SlideTextTest, TheMainElementPrefersShownTextThenAnyTextThenHiddenOnes) {
  ThxPresentation* presentation = NewPresentation(ptPresentation, 1);
  ThxSlide* slide = presentation->Slides(0);
  // No lines are given, so the TITLE element exists but is empty. It would win by its place, yet
  // an empty text loses to a filled one.
  ThxTextResource* title = AddText(slide, u"TITLE");
  ThxTextResource* content = AddText(slide, u"CONTENT_PRESENTATION", {{300, u"Body"}});
  EXPECT_EQ(slide->GetMainTextElement(true), content->Element()) << "the title is empty";
  SetLines(title, {{300, u"Head"}});
  EXPECT_EQ(slide->GetMainTextElement(true), title->Element());
  title->Element()->SetHidden(true);
  content->Element()->SetHidden(true);
  EXPECT_EQ(slide->GetMainTextElement(true), title->Element()) << "nothing shown: hidden ones count";
  // Same UID, same argument, other rule: asking for one element by UID gives null when it is
  // hidden, where the main element search falls back to it.
  EXPECT_EQ(slide->GetValidTextElement(u"TITLE", true), nullptr);
}

// Each text ends with a line break, the last one included, unlike the Content of MainText. The
// hidden SUBTITLE sits between the two shown texts and leaves no blank line behind.
TEST_F(SlideTextTest, WordsAreEveryShownTextInLayerOrder) {
  ThxPresentation* presentation = NewPresentation(ptPresentation, 1);
  ThxSlide* slide = presentation->Slides(0);
  AddText(slide, u"TITLE", {{300, u"Head"}});
  AddText(slide, u"SUBTITLE", {{300, u"Hidden"}})->Element()->SetHidden(true);
  AddText(slide, u"CONTENT_PRESENTATION", {{300, u"Body"}});
  EXPECT_EQ(U8(slide->Words()), "Head\r\nBody\r\n");
  // "Clip" is hidden and its painter is not interactive, so it must stay out of the words in the
  // final check.
  ThxTextResource* media = AddText(slide, u"TITLE#2", {{300, u"Clip"}});
  media->Element()->SetHidden(true);
  ThxSlideElement* title = slide->FindElementByUID(u"TITLE");
  title->SetHidden(true);
  // The title is hidden by now, so "Head" would drop out of the words. The interactive painter
  // alone keeps it in.
  title->ForegroundPainter()->SetInteractive(true);
  EXPECT_EQ(U8(slide->Words()), "Head\r\nBody\r\n") << "a hidden title that plays counts";
}

// Slide 0 has no text of its own, so whatever it returns comes from slide 1. One line is taken by
// default. After SetLineCount(song, 2) two lines come, joined without a trailing break, and
// "Third" is left out in both cases.
TEST_F(SlideTextTest, TheNextBuildTextIsTheNextSlidesFirstLinesUntilTheLast) {
  ThxPresentation* song = NewPresentation(ptSong, 2);
  AddText(song->Slides(1), u"CONTENT_SONG", {{100, u"First line"}, {100, u"Second line"}, {100, u"Third"}});
  EXPECT_EQ(U8(song->Slides(0)->GetNextBuildText()), "First line");
  EXPECT_EQ(U8(song->Slides(1)->GetNextBuildText()), "") << "the last slide has no next";
  SetLineCount(song, 2);
  EXPECT_EQ(U8(song->Slides(0)->GetNextBuildText()), "First line\r\nSecond line");
  ThxPresentation* talk = NewPresentation(ptPresentation, 2);
  AddText(talk->Slides(1), u"TITLE", {{300, u"Notices"}});
  AddText(talk->Slides(1), u"CONTENT_PRESENTATION", {{300, u"Coffee after the service"}});
  EXPECT_EQ(U8(talk->Slides(0)->GetNextBuildText()), "Notices") << "a presentation names its next title";
  // The song still has a next slide and a line count of 2, which gave two lines above, so the
  // empty answer comes from the options screen alone.
  Controller.SetOptionsActive(true);
  EXPECT_EQ(U8(song->Slides(0)->GetNextBuildText()), "") << "the options screen shows";
}

// A song of two slides where only the second has lyrics, with a NEXT_SLIDE text on both. Slide 0
// therefore has a slide to announce, while slide 1 is the last and must use the item passed in.
class FoldBackTest : public OverlayTest {
 protected:
  FoldBackTest() {
    Song = NewPresentation(ptSong, 2);
    AddText(Song->Slides(1), u"CONTENT_SONG", {{100, u"Then sings my soul"}, {100, u"My saviour God"}});
    // Next uses the same index as the slides, so Next[1] is the element on the last slide.
    for (int i = 0; i < 2; ++i) Next[i] = AddText(Song->Slides(i), u"NEXT_SLIDE");
  }
  std::string NextItem(int Slide) { return Plain(Next[Slide]); }

  ThxPresentation* Song = nullptr;
  ThxTextResource* Next[2] = {};
};

// Both calls pass "Sermon", but slide 0 ignores it and shows the next slide's first line after
// "...". The last slide shows the item with no dots, and the write marks the element's text as
// overriding its master.
TEST_F(FoldBackTest, TheNextItemIsTheNextSlideOrOnTheLastTheScheduleItem) {
  Song->Slides(0)->UpdateFoldBackNextItem(u"Sermon", 0);
  EXPECT_EQ(NextItem(0), "...Then sings my soul");
  Song->Slides(1)->UpdateFoldBackNextItem(u"Sermon", 0);
  EXPECT_EQ(NextItem(1), "Sermon");
  EXPECT_TRUE(Next[1]->Element()->IsMasterOverride(mofText));
}

// The time is counted in units of which 10000000 make a second. 65 seconds read 1:05, and 3725
// seconds are 1 hour, 2 minutes and 5 seconds, so 1:02:05. Zero adds no time at all.
TEST_F(FoldBackTest, TheTimeLeftFollowsANextItemButNeverAnEmptyOne) {
  struct {
    int64_t Left;
    std::string Text;
  } cases[] = {{65 * 10000000LL, "Sermon in 1:05"}, {3725 * 10000000LL, "Sermon in 1:02:05"}, {0, "Sermon"}};
  // The cases run on the same element, so the last one also shows that an earlier "in 1:02:05" is
  // taken away again when no time is left.
  for (const auto& c : cases) {
    Song->Slides(1)->UpdateFoldBackNextItem(u"Sermon", c.Left);
    EXPECT_EQ(NextItem(1), c.Text);
  }
  // 65 seconds are left here too, but without an item there is nothing for the time to follow, so
  // the text stays empty instead of reading " in 1:05".
  Song->Slides(1)->UpdateFoldBackNextItem(u"", 65 * 10000000LL);
  EXPECT_EQ(NextItem(1), "");
}

TEST_F(FoldBackTest, TheSameNextItemIsNotWrittenAgain) {
  Song->Slides(1)->UpdateFoldBackNextItem(u"Sermon", 0);
  // The prepared marks are set by hand to act as a tripwire: if the second, equal update wrote the
  // text again, the mark on the text resource would be gone.
  Next[1]->Element()->SetPreparedLow(true);
  Next[1]->SetPrepared(true);
  Song->Slides(1)->UpdateFoldBackNextItem(u"Sermon", 0);
  EXPECT_TRUE(Next[1]->Prepared()) << "unchanged text leaves the element prepared";
  EXPECT_EQ(U8(Next[1]->Element()->LastSlideNextItem()), "Sermon");
}

// The wrapped words depend on the font, so the test checks the shape of the result and not its
// exact text: not empty, no line break, and shorter than the whole item.
TEST_F(FoldBackTest, ALongItemKeepsOnlyTheLinesThatFit) {
  ThxSlideElement* element = Next[1]->Element();
  // Positions are fractions of the renderer's size, so a width of 0.1 on 1280 pixels gives 128.
  element->SetPosition(0, 0, 0.1f, 0.1f);  // 128 pixels wide
  const std::u16string item = u"Sermon on the mount by the visiting preacher";
  Song->Slides(1)->UpdateFoldBackNextItem(item, 0);
  const std::string one = NextItem(1);
  EXPECT_FALSE(one.empty());
  EXPECT_EQ(one.find('\n'), std::string::npos) << "one line";
  EXPECT_LT(one.size(), U8(item).size());
  SetLineCount(Song, 2);
  // The item is the same as before, yet the text has to change because two lines may now be shown.
  // Skipping an equal item must not hide a change of the line count.
  Song->Slides(1)->UpdateFoldBackNextItem(item, 0);
  const std::string two = NextItem(1);
  // rfind with position 0 can only match at the start, so this asks whether the two-line text
  // begins with the one-line text.
  EXPECT_EQ(two.rfind(one, 0), 0u) << "the first line comes first";
  EXPECT_NE(two.find('\r'), std::string::npos) << "two lines";
}

TEST_F(SlideTextTest, AMediaSlideTakesItsMediasTitleOnce) {
  ThxPresentation* song = NewPresentation(ptSong, 1);
  ThxSlide* slide = song->Slides(0);
  MakeMediaSlide(slide, u"Sunrise");
  // Taking the media's title depends on the slide being interactive, so a failure here means the
  // setup is wrong and not the title code.
  ASSERT_TRUE(slide->Interactive());
  slide->CheckMediaTitle();
  ThxSlideElement* title = slide->FindElementByUID(u"TITLE");
  ASSERT_NE(title, nullptr);
  EXPECT_TRUE(title->Hidden());
  EXPECT_EQ(Plain(title->TextResource()), "Sunrise");
  EXPECT_TRUE(title->IsMasterOverride(mofText));
  EXPECT_EQ(slide->GetMainTextElement(true), title) << "the media title names the slide";
  // Marking the text prepared lets the next call be checked: setting "Sunrise" a second time must
  // neither replace the element nor write its text.
  title->TextResource()->SetPrepared(true);
  slide->SetMediaTitle(u"Sunrise");
  EXPECT_EQ(slide->FindElementByUID(u"TITLE"), title);
  EXPECT_TRUE(title->TextResource()->Prepared()) << "the same title changes nothing";
  EXPECT_EQ(U8(slide->Words()).find("Sunrise"), std::string::npos) << "hidden, and its painter plays nothing";
}

// The typed title has to survive three situations: visible on a media slide, visible after the
// media stopped playing, and hidden but with a text other than the media's. Being hidden is not
// enough to be removed, since "My title" differs from "Sunrise".
TEST_F(SlideTextTest, AVisibleTitleTheUserTypedStays) {
  ThxPresentation* song = NewPresentation(ptSong, 1);
  ThxSlide* slide = song->Slides(0);
  ThxTextResource* typed = AddText(slide, u"TITLE", {{300, u"My title"}});
  MakeMediaSlide(slide, u"Sunrise");
  slide->CheckMediaTitle();
  EXPECT_EQ(Plain(typed), "My title");
  // Not a media slide any more: the typed title is no media title and stays.
  slide->FindElementByUID(u"BACKGROUND")->ForegroundPainter()->SetInteractive(false);
  slide->CheckMediaTitle();
  ASSERT_EQ(slide->FindElementByUID(u"TITLE"), typed->Element());
  typed->Element()->SetHidden(true);
  slide->RemoveMediaTitle();
  EXPECT_EQ(slide->FindElementByUID(u"TITLE"), typed->Element()) << "hidden, but not the media's name";
}

TEST_F(SlideTextTest, TheMediaTitleGoesWithTheMediaAndComesBackOnUndo) {
  ThxPresentation* song = NewPresentation(ptSong, 1);
  ThxSlide* slide = song->Slides(0);
  Stack = ThxUndoStack::Create(song);
  // The stack is attached before the media title is made, so the song can log the later removal on
  // it.
  song->InitUndoStackInfo(Stack);
  MakeMediaSlide(slide, u"Sunrise");
  slide->CheckMediaTitle();
  ThxSlideElement* title = slide->FindElementByUID(u"TITLE");
  ASSERT_NE(title, nullptr);
  slide->FindElementByUID(u"BACKGROUND")->ForegroundPainter()->SetInteractive(false);
  // The removal must fall between the begin and the end of the sequence, so that the single Undo
  // below brings the title back. If the sequence did not open, that Undo would have nothing of
  // ours to take back.
  ASSERT_TRUE(slide->BeginUndoSequence(false, u"sl-test", u"Media off"));
  slide->CheckMediaTitle();
  slide->EndUndoSequence();
  EXPECT_EQ(slide->FindElementByUID(u"TITLE"), nullptr);
  Stack->Undo();
  // The comparison is by address: undo puts the very same element back, not a new one with equal
  // text.
  EXPECT_EQ(slide->FindElementByUID(u"TITLE"), title) << "the action kept the element";
}

// The bool is the hidden state expected after the fix. The two cases differ only in NEXT_SLIDE,
// which stays visible on the fold-back output and is hidden on the main one.
TEST_F(SlideTextTest, AScriptureSlideShowsOnlyItsScripture) {
  struct {
    ThxPresentationDisplayType Display;
    std::vector<std::pair<std::u16string, bool>> Hidden;
  } cases[] = {
      {dtMain,
       {{u"CONTENT_SCRIPTURE", false}, {u"TITLE", true}, {u"NEXT_SLIDE", true}, {u"1-extra", true}, {u"PHOTO:x", false}}},
      {dtFoldBack,
       {{u"CONTENT_SCRIPTURE", false}, {u"TITLE", true}, {u"NEXT_SLIDE", false}, {u"1-extra", true}, {u"PHOTO:x", false}}},
  };
  for (const auto& c : cases) {
    // The display type is given when the controller is made, so each case needs its own controller
    // and song.
    ThxRecordingShowController output(dmLive, c.Display);
    ThxPresentation* song = output.PresentationList().CreatePresentation(ptSong);
    ThxSlide* slide = song->SlideList().Add(std::make_unique<ThxSlide>(&song->SlideList()));
    for (const auto& [uid, hidden] : c.Hidden) {
      ThxTextResource* text = AddText(slide, uid, {{300, u"x"}});
      // The photo starts hidden and all other texts start visible. Its expected false therefore
      // shows that the fix also brings elements back, not just that it hides some.
      text->Element()->SetHidden(uid == u"PHOTO:x");
    }
    slide->FixScriptureElementsLow();
    for (const auto& [uid, hidden] : c.Hidden)
      EXPECT_EQ(slide->FindElementByUID(uid)->Hidden(), hidden) << U8(uid) << " display " << int(c.Display);
    // The background is not in the table because the slide has it without being asked; it has to
    // remain visible behind the scripture.
    EXPECT_FALSE(slide->FindElementByUID(u"BACKGROUND")->Hidden());
    EXPECT_TRUE(slide->IsScriptureSlide());
  }
}

// Without a scripture element the range is 0. The number is read from a style property of the
// CONTENT_SCRIPTURE element, so it must be set there and not on the slide.
TEST_F(SlideTextTest, TheScriptureRangeIsTheScriptureElementsOwn) {
  ThxPresentation* song = NewPresentation(ptSong, 1);
  ThxSlide* slide = song->Slides(0);
  EXPECT_EQ(slide->GetScriptureRangeID(), 0);
  ThxTextResource* text = AddText(slide, u"CONTENT_SCRIPTURE", {{202, u"John 3:16"}, {100, u"For God so loved"}});
  text->Element()->SetStylePropertyValue(u"Element", u"ScriptureRangeID", dtInt64, ThxVariant::Int64(43003016));
  EXPECT_EQ(slide->GetScriptureRangeID(), 43003016);
  const TMainText main = MainText(slide);
  // Style 202 does for scripture what 102 does for a song: its line is the title and the rest is
  // content.
  EXPECT_EQ(main.Style, 202);
  EXPECT_EQ(main.Title, "John 3:16");
  EXPECT_EQ(main.Content, "For God so loved");
}

// Texts belong together when their UIDs agree up to the "#". CONTENT_SONG#2 and content_song#3
// share a base despite the case, while TITLE#2 has another base and keeps its text.
TEST_F(SlideTextTest, DuplicatedTextsFollowEachOther) {
  ThxPresentation* song = NewPresentation(ptSong, 1);
  ThxSlide* slide = song->Slides(0);
  ThxTextResource* main = AddText(slide, u"CONTENT_SONG", {{100, u"Verse"}});
  ThxTextResource* copy = AddText(slide, u"CONTENT_SONG#2", {{100, u"old"}});
  ThxTextResource* lower = AddText(slide, u"content_song#3", {{100, u"old"}});
  ThxTextResource* other = AddText(slide, u"TITLE#2", {{100, u"untouched"}});
  SetLines(main, {{100, u"Chorus"}});
  slide->SyncDuplicateText(main->Element());
  EXPECT_EQ(Plain(copy), "Chorus");
  EXPECT_EQ(Plain(lower), "Chorus") << "duplicates match their base without regard to case";
  EXPECT_EQ(Plain(other), "untouched");
  // SetLines changes just this copy. The sync then has to run from copy to base and on to the
  // third text, the opposite way to the first sync.
  SetLines(copy, {{100, u"Bridge"}});
  slide->SyncDuplicateText(copy->Element());
  EXPECT_EQ(Plain(main), "Bridge") << "the copy's text goes back to its base";
  EXPECT_EQ(Plain(lower), "Bridge") << "and to the other copies";
}

TEST_F(SlideTextTest, AMessageGivesThePresentationItsTokensWithoutFreeingTheOldStore) {
  ThxPresentation* presentation = NewPresentation(ptPresentation, 1);
  auto first = std::make_shared<ThxTestTokenStore>();
  Output->SetPresentationTokenData(*presentation, first);
  const IhxTokenDataPtr reading = TokenDataOf(presentation);  // what a prepare pass holds
  std::weak_ptr<ThxTestTokenStore> old = first;
  // With this handle dropped, only the presentation and "reading" hold the store. Once the
  // presentation takes the message's tokens, "reading" is what keeps it alive.
  first.reset();
  ThxTextResource* ticker = AddText(presentation->Slides(0), u"MESSAGE_ALERT");
  auto queue = std::make_shared<ThxTestMessageQueue>();
  auto message = queue->Add(u"{\\rtf1 Car {\\b 123} blocks the gate}");
  message->Tokens = std::make_shared<ThxTestTokenStore>();
  message->Tokens->Items[u"CLOCK"].Value = u"10:30";
  // The request is raised on purpose before the update, so that the cleared flag at the end shows
  // the message update has dealt with it.
  presentation->WantFixTokens();
  presentation->Slides(0)->UpdateMessageAlerts(queue);
  EXPECT_EQ(Plain(ticker), "Car 123 blocks the gate");
  // The store is fetched anew because the update swaps it; "reading" still refers to the former
  // one and would not show the message's CLOCK.
  const auto store = std::dynamic_pointer_cast<ThxTestTokenStore>(TokenDataOf(presentation));
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->EditMode, ThxTokenEditMode::temDisplay);
  EXPECT_EQ(U8(store->Items[u"CLOCK"].Value), "10:30");
  EXPECT_FALSE(presentation->WantFixTokensFlag());
  EXPECT_FALSE(old.expired()) << "the reader keeps the store it took";
}

}  // namespace
}  // namespace zv::test
