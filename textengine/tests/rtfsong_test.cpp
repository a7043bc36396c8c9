/*
 * Tests how TaeRTFSong cuts a text into slides and how slides are read back, extended and saved.
 * SetText, SetRTF and AppendTextData leave the slides indexed, while a text filled directly
 * through TextData() needs a call to IndexSlides before its slides are queried. Indexing puts a
 * slide marker on the separator paragraph between two slides, and that marker survives the trip
 * through RTF. Indexing also assigns template styles, for which it asks two globally registered
 * callbacks; the fixture installs them before a test and clears them after it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "HX.AdvEditTextData.h"
#include "HX.SysUtils.h"
#include "ZV.AdvEditRTFSong.h"

namespace zv {
namespace {

constexpr auto kSong = static_cast<ThxPresentationType>(6);
constexpr auto kScripture = static_cast<ThxPresentationType>(7);
constexpr auto kPresentation = static_cast<ThxPresentationType>(8);

// The model's flagged styles and a label test that knows two words, as the
// higher layers register them.
class RTFSong : public ::testing::Test {
 protected:
  void SetUp() override {
    // The title styles 202 and 300 are flagged, while 101, 201 and 302, expected below on body
    // paragraphs, get false.
    RegisterRTFSongTemplateStyleFlags([](int32_t s) { return s == 100 || s == 102 || s == 202 || s == 300; });
    RegisterRTFSongLabelTest([this](const std::u16string& text, bool) {
      ++labelQuestions;
      return text.rfind(u"Verse", 0) == 0 || text.rfind(u"Chorus", 0) == 0;
    });
  }
  // The registrations are global and the label lambda captures this fixture, so one left in place
  // would let a later test call into a destroyed object.
  void TearDown() override {
    RegisterRTFSongTemplateStyleFlags({});
    RegisterRTFSongLabelTest({});
  }

  // Counts the calls of the label test, so that a test can show that no label was asked about.
  int labelQuestions = 0;
};

std::vector<std::u16string> Lines(const TaeTextData& d) {
  std::vector<std::u16string> t;
  for (int32_t i = 0; i < d.ParagraphCount(); ++i) {
    std::u16string s = d.Paragraph(i).Text();
    // At most one trailing separator goes, so paragraphs compare alike whether or not their text
    // ends with kParaSeparator.
    if (!s.empty() && s.back() == kParaSeparator) s.pop_back();
    t.push_back(s);
  }
  return t;
}

std::vector<bool> Markers(const TaeTextData& d) {
  std::vector<bool> m;
  for (int32_t i = 0; i < d.ParagraphCount(); ++i) m.push_back(d.Paragraph(i).ReadParagraphAttributes().SlideMarker());
  return m;
}

using Strings = std::vector<std::u16string>;

// A text of paragraphs with the given list levels (version 2, as our RTF).
void Fill(TaeTextData& d, const Strings& texts, const std::vector<int32_t>& levels) {
  d.Clear();
  // levels is read at the same index without a bounds check, so it needs at least as many entries
  // as texts.
  for (size_t i = 0; i < texts.size(); ++i) {
    TaeRawParagraph* p = d.NewParagraph(-1, TaeNewParagraphUseAttribute::paNew);
    p->AppendText(texts[i], nullptr, true);
    p->ParagraphAttributes().SetListLevel(levels[i]);
  }
}

TEST_F(RTFSong, BlankLinesPartPlainLyricsWithoutInsertingParagraphs) {
  const std::u16string lyrics = u"Amazing grace\r\nhow sweet\r\n\r\nTwas grace\r\nthat taught\r\n";
  TaeTextData plain;
  plain.SetText(lyrics);

  TaeRTFSong song;
  song.SetText(lyrics);
  ASSERT_EQ(song.SlideCount(), 2);
  // The blank line itself becomes the separator, so the song has as many paragraphs as the same
  // text in a plain TaeTextData.
  EXPECT_EQ(song.TextData().ParagraphCount(), plain.ParagraphCount());
  EXPECT_EQ(song.TextData().Version(), 2);
  const std::vector<bool> markers = Markers(song.TextData());
  // Only the first five paragraphs are compared by position, which leaves open whether the final
  // line break yields one more. The count below then rules out a marker on such a paragraph.
  EXPECT_EQ(std::vector<bool>(markers.begin(), markers.begin() + 5),
            (std::vector<bool>{false, false, true, false, false}));
  EXPECT_EQ(std::count(markers.begin(), markers.end(), true), 1);
  EXPECT_EQ(song.GetSlidePlainText(0), u"Amazing grace\r\nhow sweet\r\n");
  EXPECT_EQ(song.GetSlidePlainText(1), u"Twas grace\r\nthat taught\r\n");
}

TEST_F(RTFSong, ListToPlainChangeInsertsAMarkedSeparator) {
  TaeRTFSong song;
  // The list level falls from 0 to -1 between "line two" and "Chorus" with no blank line there, so
  // indexing has to add a separator at index 2. Four paragraphs become five and the second slide
  // starts at 3.
  Fill(song.TextData(), {u"line one", u"line two", u"Chorus", u"sing"}, {0, 0, -1, -1});
  song.IndexSlides();
  ASSERT_EQ(song.SlideCount(), 2);
  EXPECT_EQ(Lines(song.TextData()), (Strings{u"line one", u"line two", u"", u"Chorus", u"sing"}));
  EXPECT_EQ(Markers(song.TextData()), (std::vector<bool>{false, false, true, false, false}));
  int32_t start = 0, count = 0;
  song.GetSlideParagraphRange(1, start, count);
  EXPECT_EQ(start, 3);
  EXPECT_EQ(count, 2);
  // Indexing again finds the same slides and inserts nothing more.
  song.IndexSlides();
  EXPECT_EQ(song.SlideCount(), 2);
  EXPECT_EQ(song.TextData().ParagraphCount(), 5);
}

TEST_F(RTFSong, TrailingBlankLinesLeaveTheRangeButTheFirstParagraphStays) {
  TaeRTFSong song;
  // Paragraphs 1 to 3 are empty, a space and a no-break space. All three count as blank and
  // together make one break, so "second" at index 4 opens slide 1 and no empty slide lies between.
  song.SetText(u"first\r\n\r\n \r\n\u00A0\r\nsecond\r\n\r\n\r\n");
  ASSERT_EQ(song.SlideCount(), 2);
  struct Case {
    int32_t slide, start, count;
  };
  for (const Case c : {Case{0, 0, 1}, Case{1, 4, 1}}) {
    // Starting from -1 shows that the call really writes both results.
    int32_t start = -1, count = -1;
    song.GetSlideParagraphRange(c.slide, start, count);
    EXPECT_EQ(start, c.start) << c.slide;
    EXPECT_EQ(count, c.count) << c.slide;
  }

  // A slide of blank paragraphs only keeps its first one.
  TaeRTFSong blanks;
  Fill(blanks.TextData(), {u" ", u" "}, {0, 0});
  blanks.TextData().SetVersion(2);
  blanks.IndexSlides();
  int32_t start = -1, count = -1;
  blanks.GetSlideParagraphRange(0, start, count);
  EXPECT_EQ(count, 1);
}

TEST_F(RTFSong, SlideRangesOutsideTheSlides) {
  TaeRTFSong song;
  // Two slides, 0 and 1, so 2 is the first index past the end. The range query throws for it,
  // whereas the copying and inserting calls below accept a bad index quietly.
  song.SetText(u"a\r\n\r\nb");
  int32_t start = 0, count = 0;
  EXPECT_THROW(song.GetSlideParagraphRange(2, start, count), EArgumentOutOfRangeException);
  EXPECT_THROW(song.GetSlideParagraphRange(-1, start, count), EArgumentOutOfRangeException);

  TaeTextData target;
  // The old content makes it visible that a bad slide index still empties the target.
  target.SetText(u"old");
  song.SlideToTextData(5, target);
  EXPECT_EQ(target.ParagraphCount(), 0);
  EXPECT_EQ(song.GetSlidePlainText(5), u"");
  const int32_t before = song.TextData().ParagraphCount();
  song.AddReference(7, u"John 3:16", 202);
  EXPECT_EQ(song.TextData().ParagraphCount(), before);

  TaeRTFSong empty;
  empty.IndexSlides();
  EXPECT_EQ(empty.SlideCount(), 0);
}

TEST_F(RTFSong, ParagraphStylesBySlidePositionAndType) {
  TaeRTFSong song;
  Fill(song.TextData(), {u"Verse 1", u"words", u"", u"Bridge", u"more", u"", u"plain line", u"", u"kept"},
       {0, 0, 0, 0, 0, 0, -1, 0, 0});
  // In this version 1 text the empty paragraphs 2, 5 and 7 part the slides, giving 0-1, 3-4, 6 and
  // 8. The level changes around paragraph 6 fall next to those blanks and insert nothing, so the
  // indices used below stay valid.
  song.TextData().SetVersion(1);
  // A style set before indexing must come through unchanged, where an unstyled paragraph would be
  // given one.
  song.TextData().Paragraph(8).SetTemplateStyleNo(305);
  song.IndexSlides();
  ASSERT_EQ(song.SlideCount(), 4);
  auto style = [&](int32_t p) { return song.TextData().Paragraph(p).ReadParagraphAttributes().TemplateStyle(); };
  EXPECT_EQ(style(0), 102);  // a label first on a song slide
  EXPECT_EQ(style(1), 101);
  EXPECT_EQ(style(3), 101);  // not a label
  EXPECT_EQ(style(6), 102);  // plain
  EXPECT_EQ(style(8), 305);  // kept
  EXPECT_EQ(style(2), 0);    // separators belong to no slide
  // Giving the plain line its style leaves its list level alone.
  EXPECT_EQ(song.TextData().Paragraph(6).ReadParagraphAttributes().ListLevel(), -1);
  // The runs carry the paragraph's style too.
  EXPECT_EQ(song.TextData().Paragraph(0).GetFirstRunAttribute()->TemplateStyle(), 102);

  // Scripture and other texts never ask about labels.
  for (auto [type, title, body] : {std::tuple{kScripture, 202, 201}, std::tuple{kPresentation, 300, 302}}) {
    // The song above has already raised the counter, and each type must start from zero.
    labelQuestions = 0;
    TaeRTFSong other;
    // The type comes before the text, because SetText already indexes and picks the styles by
    // type.
    other.SetPresentationType(type);
    other.SetText(u"Verse 1\r\nwords\r\n");
    auto s = [&](int32_t p) { return other.TextData().Paragraph(p).ReadParagraphAttributes().TemplateStyle(); };
    // "Verse 1" would pass the label test, so the body style here shows that the text played no
    // part.
    EXPECT_EQ(s(0), body);
    EXPECT_EQ(s(1), body);
    EXPECT_EQ(labelQuestions, 0);
    EXPECT_EQ(TaeRTFSong::TitleStyleFor(type), title);
  }
}

TEST_F(RTFSong, AddReferenceGoesFirstAndKeepsTheSlides) {
  TaeRTFSong song;
  song.SetPresentationType(kScripture);
  song.SetText(u"For God so loved\r\n\r\nthe world\r\n");
  song.AddReference(0, u"John 3:16", 202);
  ASSERT_EQ(song.SlideCount(), 2);
  EXPECT_EQ(song.GetSlidePlainText(0), u"John 3:16\r\nFor God so loved\r\n");
  EXPECT_EQ(song.TextData().Paragraph(0).ReadParagraphAttributes().TemplateStyle(), 202);
  // The first reference moved slide 1 from paragraph 2 to 3. This one must land behind the
  // separator at index 2; in front of it, it would end up on slide 0.
  song.AddReference(1, u"John 3:17", 202);
  EXPECT_EQ(song.SlideCount(), 2);
  EXPECT_EQ(song.GetSlidePlainText(1), u"John 3:17\r\nthe world\r\n");
}

TEST_F(RTFSong, AnOldTextSavesWithMarkedSeparators) {
  // The digit after hxzevarinthal is the text version. In this version 1 text the blank paragraph
  // carries no marker, and loading has to turn it into a marked separator.
  const std::u16string old = u"{\\rtf1\\ansi\\hxzevarinthal1 {\\pard one\\par}{\\pard \\par}{\\pard two\\par}}";
  TaeRTFSong song;
  song.SetRTF(old);
  ASSERT_EQ(song.SlideCount(), 2);
  const std::u16string saved = song.RTF();
  EXPECT_NE(saved.find(u"\\hxzevarinthal2"), std::u16string::npos);
  EXPECT_NE(saved.find(u"\\hxslidemarker"), std::u16string::npos);

  TaeRTFSong again;
  again.SetRTF(saved);
  EXPECT_EQ(again.SlideCount(), 2);
  // Equal counts show that loading the saved text recognises its separator and adds no second one.
  EXPECT_EQ(again.TextData().ParagraphCount(), song.TextData().ParagraphCount());
  EXPECT_EQ(again.GetSlidePlainText(1), u"two\r\n");
}

// Each appended slide starts with its own first paragraph, not with the
// separator before it, so a slide copied out is the slide put in.
TEST_F(RTFSong, AppendedSlidesCopyOutAsTheyWentIn) {
  TaeTextData first, second;
  first.SetText(u"Verse 1\r\nline a");
  second.SetText(u"Chorus\r\nline b\r\nline c");
  TaeRTFSong song;
  // Appending to an empty song adds no separator; the second append puts one at index 2, so
  // "Chorus" stands at index 3.
  song.AppendTextData(first);
  song.AppendTextData(second);
  ASSERT_EQ(song.SlideCount(), 2);
  EXPECT_EQ(Markers(song.TextData()), (std::vector<bool>{false, false, true, false, false, false}));

  TaeTextData out;
  song.SlideToTextData(1, out);
  EXPECT_EQ(Lines(out), (Strings{u"Chorus", u"line b", u"line c"}));
  // The same target is used again, so the copy has to replace the earlier slide and not add to it.
  song.SlideToTextData(0, out);
  EXPECT_EQ(Lines(out), (Strings{u"Verse 1", u"line a"}));

  TaeRTFSong reread;
  reread.SetRTF(song.RTF());
  ASSERT_EQ(reread.SlideCount(), 2);
  EXPECT_EQ(reread.GetSlidePlainText(1), u"Chorus\r\nline b\r\nline c\r\n");
}

TEST_F(RTFSong, SlideLinesWithoutSeparators) {
  TaeRTFSong song;
  song.SetText(u"one\r\ntwo\r\n\r\nthree");
  // The stale entry shows that the list is emptied first, both for a real slide and for index 3,
  // which lies past the last one.
  std::vector<std::u16string> lines{u"stale"};
  song.SlideToPlainStringList(0, lines);
  EXPECT_EQ(lines, (Strings{u"one", u"two"}));
  song.SlideToPlainStringList(3, lines);
  EXPECT_TRUE(lines.empty());
}

// A plain TEST, since the fixture would register both callbacks. It clears them first so that it
// does not depend on what ran before.
TEST(RTFSongServices, IndexingWithoutRegistrationsNamesWhatToRegister) {
  RegisterRTFSongTemplateStyleFlags({});
  RegisterRTFSongLabelTest({});
  TaeRTFSong song;
  try {
    // Both callbacks are unset here, and the style flags are the one reported.
    song.SetText(u"a\r\nb");
    FAIL() << "no exception";
  } catch (const EaeRTFSongServiceMissing& e) {
    EXPECT_NE(std::string(e.what()).find("RegisterRTFSongTemplateStyleFlags"), std::string::npos);
  }
  // With the flags in place, indexing gets as far as the label question and must now name the
  // other registration.
  RegisterRTFSongTemplateStyleFlags([](int32_t) { return false; });
  try {
    song.SetText(u"Verse 1\r\nb");
    FAIL() << "no exception";
  } catch (const EaeRTFSongServiceMissing& e) {
    EXPECT_NE(std::string(e.what()).find("RegisterRTFSongLabelTest"), std::string::npos);
  }
  RegisterRTFSongTemplateStyleFlags({});
}

TEST(RTFSongCodePages, LanguagesAndTheirAnsiCodePages) {
  // Chinese needs the country to choose between 950 and 936, Greek is found without one, and an
  // unknown language gives 0.
  struct Case {
    const char16_t* language;
    const char16_t* country;
    int32_t codePage;
  };
  for (const Case c : {Case{u"ru", u"RU", 1251}, Case{u"pl", u"PL", 1250}, Case{u"en", u"US", 1252},
                       Case{u"zh", u"TW", 950}, Case{u"zh", u"CN", 936}, Case{u"ja", u"JP", 932},
                       Case{u"el", u"", 1253}, Case{u"xx", u"", 0}})
    EXPECT_EQ(AnsiCodePageOfLanguage(c.language, c.country), c.codePage) << Utf16ToUtf8(c.language);
  // No particular code page is expected, only a positive one.
  EXPECT_GT(TaeRTFSong::GetKeyboardCodePage(), 0);
}

}  // namespace
}  // namespace zv
