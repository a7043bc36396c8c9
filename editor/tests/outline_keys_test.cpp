// The outline's editing rules and slide selection through the control's
// key and mouse messages: the key rules as a table of cases (start text,
// caret, key -> paragraphs, slides, caret), undo of a split, the typing
// sequence, pasting lyrics, and the selector's clicks, keys and deletion.
#include <gtest/gtest.h>

#include "outline_support.h"
#include "zv_test_support.h"

namespace zv {
namespace {

using outlinetest::TOutlineHost;

void SongSlide(ThxPresentation* P, const std::u16string& Text, bool Label) {
  ThxSlideElement* e = outlinetest::AddTextElement(P->CreateSlide(), u"CONTENT_SONG", Text);
  TaeTextData& data = e->TextResource()->LockTextData();
  for (int i = 0; i < data.ParagraphCount(); ++i)
    data.Paragraph(i).ParagraphAttributes().SetTemplateStyle(Label && i == 0 ? 102 : 101);
  e->TextResource()->UnLockTextData();
}

// The outline as "text|text||text": paragraphs of one slide joined by "|",
// slides by "||", title-level lines in brackets.
std::string Shape(ThxOutlineEdit& Edit) {
  const TaeTextData& data = Edit.TextData();
  std::string out;
  for (int i = 0; i < data.ParagraphCount(); ++i) {
    if (i > 0) out += data.Paragraph(i).UID() == data.Paragraph(i - 1).UID() ? "|" : "||";
    const std::string text = outlinetest::ParagraphText(data.Paragraph(i));
    out += Edit.IsTitleLevel(i) ? "[" + text + "]" : text;
  }
  return out;
}

std::vector<std::u16string> SlideUIDs(ThxPresentation* P) {
  std::vector<std::u16string> uids;
  for (int s = 0; s < P->SlideList().Count(); ++s) uids.push_back(P->SlideList().Items(s)->UID());
  return uids;
}

struct TKeyCase {
  const char* Name;
  const char* Fixture;  // "pres" or "song"
  std::vector<std::string> Script;
  std::string Shape;
  int Slides;
  int Caret;
};

class OutlineKeys : public ::testing::TestWithParam<TKeyCase> {};

ThxPresentation* MakeFixture(ThxShowController& Owner, const std::string& Kind) {
  if (Kind == "song") {
    ThxPresentation* p = Owner.PresentationList().CreatePresentation(ptSong);
    SongSlide(p, u"Verse 1\r\none\r\ntwo", true);
    SongSlide(p, u"Chorus\r\nthree", true);
    return p;
  }
  ThxPresentation* p = Owner.PresentationList().CreatePresentation(ptPresentation);
  if (Kind == "titles") {
    // Two slides of a title line only, no content.
    outlinetest::AddTextElement(p->CreateSlide(), u"TITLE", u"First part");
    outlinetest::AddTextElement(p->CreateSlide(), u"TITLE", u"Second part");
    return p;
  }
  outlinetest::FillDemoPresentation(*p);
  return p;
}

TEST_P(OutlineKeys, GiveTheParagraphsSlidesAndCaret) {
  const TKeyCase& c = GetParam();
  ThxShowController owner;
  TOutlineHost host(false);
  ThxPresentation* p = MakeFixture(owner, c.Fixture);
  host.Bind(p);
  for (const std::string& line : c.Script) host.Run(line);
  EXPECT_EQ(Shape(*host.Edit), c.Shape) << outlinetest::Dump(*host.Edit);
  EXPECT_EQ(p->SlideList().Count(), c.Slides);
  EXPECT_EQ(host.Edit->SlideCount(), c.Slides);
  EXPECT_EQ(host.Edit->ActiveParaIndex(), c.Caret);
}

INSTANTIATE_TEST_SUITE_P(
    Table, OutlineKeys,
    ::testing::Values(
        // Ctrl+Enter mid-line: a new slide after the current one with an
        // empty title line above the moved text, the caret at its start.
        TKeyCase{"CtrlEnterMidLine", "song", {"caret 1:2", "key ctrl+enter"},
                 "[Verse 1]|on||[]|e|two||[Chorus]|three", 3, 3},
        // On an empty content line the line becomes the new slide's title.
        TKeyCase{"CtrlEnterOnEmptyLine", "song", {"caret 2:3", "key enter", "key ctrl+enter"},
                 "[Verse 1]|one|two||[]|||[Chorus]|three", 3, 3},
        // Demoting a title joins the slide above.
        TKeyCase{"TabOnATitleJoins", "song", {"caret 3:0", "key tab"}, "[Verse 1]|one|two|Chorus|three", 1, 3},
        // Tab on the text's first line, a title line, does nothing.
        TKeyCase{"TabOnTheFirstTitle", "song", {"caret 0:0", "key tab"},
                 "[Verse 1]|one|two||[Chorus]|three", 2, 0},
        // Promoting a content line splits the slide there; a song slide of
        // a label only gets its empty lyric line.
        TKeyCase{"ShiftTabSplits", "song", {"caret 2:0", "key shift+tab"},
                 "[Verse 1]|one||[two]|||[Chorus]|three", 3, 2},
        // Shift+Enter in a label moves its rest into the first lyric line.
        TKeyCase{"ShiftEnterInALabel", "song", {"caret 0:5", "key shift+enter"},
                 "[Verse]| 1|one|two||[Chorus]|three", 2, 1},
        // Deleting a slide's lines deletes the slide.
        TKeyCase{"DeleteASlidesLines", "song", {"select 3:0-4:5", "key delete"},
                 "[Verse 1]|one|two", 1, 2},
        // Down on the last line appends an empty slide.
        TKeyCase{"DownOnTheLastLine", "song", {"caret 4:2", "key down"},
                 "[Verse 1]|one|two||[Chorus]|three||[]|", 3, 5},
        // Demoting the label of an all-empty slide: the slide vanishes.
        TKeyCase{"DemotingAnAllEmptySlideRemovesIt", "song", {"caret 4:5", "key down", "caret 5:0", "key tab"},
                 "[Verse 1]|one|two||[Chorus]|three", 2, 4},
        // Delete over a selection from a label keeps a label line there
        // (with the empty lyric line a label-only song slide gets).
        TKeyCase{"DeleteFromATitleKeepsATitleLine", "song", {"select 3:0-4:2", "key delete"},
                 "[Verse 1]|one|two||[ree]|", 2, 3},
        // Shift+Enter in the last title line of a slide without content
        // lines: no line of the next slide moves, no slide is added.
        TKeyCase{"ShiftEnterInATitleWithoutContent", "titles", {"caret 0:5", "key shift+enter"},
                 "[First]|[ part]||[Second part]", 2, 1},
        // Delete at a line's end joins the next slide's label: the engine's
        // join runs at the synchronisation and the rest of that slide
        // follows into this one.
        TKeyCase{"DeleteJoiningTwoSlides", "song", {"caret 2:3", "key delete"},
                 "[Verse 1]|one|twoChorus|three", 1, 2},
        // A selection over several slides' paragraphs joins them in a row.
        TKeyCase{"DeleteOverSlidesJoinsInARow", "song", {"select 1:1-4:1", "key delete"},
                 "[Verse 1]|ohree", 1, 1}),
    [](const ::testing::TestParamInfo<TKeyCase>& Info) { return std::string(Info.param.Name); });

TEST(OutlineEditing, UndoOfASplitRestoresTheSlidesWithTheirUids) {
  ThxShowController owner;
  TOutlineHost host(false);
  ThxPresentation* p = MakeFixture(owner, "song");
  host.Bind(p);
  const std::vector<std::u16string> before = SlideUIDs(p);
  const std::string shape = Shape(*host.Edit);
  host.Run("caret 1:2");
  host.Run("key ctrl+enter");
  ASSERT_EQ(p->SlideList().Count(), 3);
  host.Run("undo");
  EXPECT_EQ(SlideUIDs(p), before);
  EXPECT_EQ(Shape(*host.Edit), shape);
}

TEST(OutlineEditing, TypedLettersExtendOneSequenceWithoutAForcedReformat) {
  ThxShowController owner;
  TOutlineHost host(false);
  ThxPresentation* p = MakeFixture(owner, "pres");
  host.Bind(p);
  host.Run("caret 1:0");
  host.Run("type a");
  EXPECT_EQ(host.UndoState(), "undo: Typing force_reformat: no\n");
  // The second letter extends the typing that the synchronisation joined.
  EXPECT_NO_THROW(host.Run("type b"));
  EXPECT_EQ(Shape(*host.Edit), "[Welcome]|abMorning service|Notices|Coffee after||[Only a title]");
  ThxSlide* first = p->SlideList().Items(0);
  TaeTextData& text = first->FindElementByUID(u"SUBTITLE")->TextResource()->LockTextData();
  EXPECT_EQ(outlinetest::ParagraphText(text.Paragraph(0)), "abMorning service");
  first->FindElementByUID(u"SUBTITLE")->TextResource()->UnLockTextData();
}

TEST(OutlineEditing, PastedLyricsGiveOneSlidePerVerse) {
  ThxShowController owner;
  TOutlineHost host(false);
  ThxPresentation* p = owner.PresentationList().CreatePresentation(ptSong);
  host.Bind(p);
  host.Edit->LoadFromText(u"Amazing grace\r\nhow sweet\r\n\r\nChorus\r\nsing it\r\n\r\nwas blind\r\nnow I see",
                          TaePasteFlag::pfPlain, false, false);
  host.Settle();
  EXPECT_EQ(Shape(*host.Edit),
            "[]|Amazing grace|how sweet||[Chorus]|sing it||[]|was blind|now I see");
  EXPECT_EQ(p->SlideList().Count(), 3);
}

// Plain text loaded into a presentation that is not a song made every line
// a title: each slide's first line is its title, the lines under it its
// content, and they stay so once the slides are written.
TEST(OutlineEditing, PlainTextLoadedIntoAPresentationKeepsItsContentLines) {
  ThxShowController owner;
  TOutlineHost host(false);
  ThxPresentation* p = owner.PresentationList().CreatePresentation(ptPresentation);
  host.Bind(p);
  host.Edit->LoadFromText(u"Welcome\r\nnotices\r\ncoffee\r\n\r\nSermon\r\nthe text", TaePasteFlag::pfPlain, false,
                          false);
  host.Settle();
  EXPECT_EQ(Shape(*host.Edit), "[Welcome]|notices|coffee||[Sermon]|the text") << outlinetest::Dump(*host.Edit);
  std::vector<int32_t> styles;
  for (int i = 0; i < host.Edit->TextData().ParagraphCount(); ++i)
    styles.push_back(host.Edit->TextData().Paragraph(i).ReadParagraphAttributes().TemplateStyle());
  EXPECT_EQ(styles, (std::vector<int32_t>{300, 302, 302, 300, 302}));
  ASSERT_EQ(p->SlideList().Count(), 2);
  ThxSlideElement* content = p->SlideList().Items(0)->FindElementByUID(u"CONTENT_PRESENTATION");
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(outlinetest::ParagraphText(content->TextResource()->LockTextData().Paragraph(1)), "coffee");
  content->TextResource()->UnLockTextData();
}

// ---- selector mode -------------------------------------------------------------------

class OutlineSelectorKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    Source = owner.PresentationList().CreatePresentation(ptPresentation);
    for (int s = 0; s < 8; ++s)
      outlinetest::AddTextElement(Source->CreateSlide(), u"TITLE", u"Slide " + Utf8ToUtf16(std::to_string(s + 1)));
    host = std::make_unique<TOutlineHost>(true);
    host->Edit->SetMultiSelect(true);
    host->Bind(Source);
    Own = host->Edit->Presentation();
  }
  std::vector<int> Selected() {
    std::vector<int> out;
    for (int s = 0; s < Own->SlideList().Count(); ++s)
      if (Own->SlideList().Items(s)->Selected()) out.push_back(s);
    return out;
  }
  ThxShowController owner;
  ThxPresentation* Source = nullptr;
  ThxPresentation* Own = nullptr;
  std::unique_ptr<TOutlineHost> host;
};

TEST_F(OutlineSelectorKeys, ShiftClickThenShiftDownExtendsTheRange) {
  host->Run("click 2");
  host->Run("click 5 shift");
  EXPECT_EQ(Selected(), (std::vector<int>{2, 3, 4, 5}));
  host->Run("key shift+down");
  EXPECT_EQ(Selected(), (std::vector<int>{2, 3, 4, 5, 6}));
  EXPECT_EQ(host->Edit->ActiveSlideIndex(), 6);
}

TEST_F(OutlineSelectorKeys, CtrlClickOnTheOnlySelectedSlideKeepsIt) {
  host->Run("click 3");
  host->Run("click 3 ctrl");
  EXPECT_EQ(Selected(), (std::vector<int>{3}));
}

TEST_F(OutlineSelectorKeys, DeleteWithEverySlideSelectedDeletesNothing) {
  for (int s = 0; s < Own->SlideList().Count(); ++s) Own->SlideList().Items(s)->SetSelected(true);
  host->Run("key delete");
  EXPECT_EQ(Own->SlideList().Count(), 8);
}

TEST_F(OutlineSelectorKeys, DeletingTheSelectedLastSlideLeavesTheNewLastActive) {
  int shown = 0;
  host->Edit->OnShowChanged = [&](ThxComponent*) { ++shown; };
  host->Run("click 7");
  host->Run("key delete");
  EXPECT_EQ(Own->SlideList().Count(), 7);
  EXPECT_EQ(Own->CurrentSlideNum(), 7);
  EXPECT_EQ(host->Edit->ActiveSlideIndex(), 6);
  EXPECT_EQ(shown, 1) << "the show change is delivered through the posted message";
}

}  // namespace
}  // namespace zv
