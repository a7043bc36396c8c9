// The outline's rules beyond single keys: undo of a kept title and of a
// typed letter, pasting one slide into a title line, text pasted with the
// song-service parser absent and present, loading from a stream, the
// selected texts, the whole-slide selection, the hints, the selector's
// label jumps, and the probe's output for one script.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "ZV.SongSelectParser2.h"
#include "outline_support.h"
#include "zv_test_support.h"

namespace zv {
namespace {

using outlinetest::TOutlineHost;
using test::TempDir;

// Appends one slide. Its first paragraph gets the label style 102 and the others the lyric style
// 101, so a text of a single line would give a slide with nothing but a label. The text data stays
// locked while the styles are set and must be unlocked before the outline uses it.
ThxSlideElement* SongSlide(ThxPresentation* P, const std::u16string& Text) {
  ThxSlideElement* e = outlinetest::AddTextElement(P->CreateSlide(), u"CONTENT_SONG", Text);
  TaeTextData& data = e->TextResource()->LockTextData();
  for (int i = 0; i < data.ParagraphCount(); ++i)
    data.Paragraph(i).ParagraphAttributes().SetTemplateStyle(i == 0 ? 102 : 101);
  e->TextResource()->UnLockTextData();
  return e;
}

// In the outline these become paragraphs 0 "Verse 1", 1 "one", 2 "two", 3 "Chorus" and 4 "three".
// The scripts address them as paragraph:column, so changing a text here shifts the positions in
// the tests that use it.
ThxPresentation* TwoVerseSong(ThxShowController& Owner) {
  ThxPresentation* p = Owner.PresentationList().CreatePresentation(ptSong);
  SongSlide(p, u"Verse 1\r\none\r\ntwo");
  SongSlide(p, u"Chorus\r\nthree");
  return p;
}

// An edit-mode outline bound to a fixture: "song" (two verses), "demo"
// (the demo presentation) or "empty song".
struct TBound {
  explicit TBound(const std::string& Kind) : Host(false) {
    if (Kind == "song") {
      P = TwoVerseSong(Owner);
    } else if (Kind == "demo") {
      P = Owner.PresentationList().CreatePresentation(ptPresentation);
      outlinetest::FillDemoPresentation(*P);
    } else {
      // Any other kind ends up here as well, so a misspelt name gives a song without slides rather
      // than an error.
      P = Owner.PresentationList().CreatePresentation(ptSong);
    }
    Host.Bind(P);
  }
  // The order of the members matters: Host is destroyed before Owner, so the outline is gone
  // before the presentations it is bound to. P only points into Owner's list.
  ThxShowController Owner;
  TOutlineHost Host;
  ThxPresentation* P = nullptr;
};

// Comparing UIDs catches an undo that brings the texts back in newly made slides, which a
// comparison of texts alone would let pass.
std::vector<std::u16string> SlideUIDs(ThxPresentation* P) {
  std::vector<std::u16string> uids;
  for (int s = 0; s < P->SlideList().Count(); ++s) uids.push_back(P->SlideList().Items(s)->UID());
  return uids;
}

// Reads the outline's own text, not the slides; tests that care about the presentation check its
// slide list as well.
std::vector<std::string> Texts(ThxOutlineEdit& Edit) {
  std::vector<std::string> out;
  for (int i = 0; i < Edit.TextData().ParagraphCount(); ++i)
    out.push_back(outlinetest::ParagraphText(Edit.TextData().Paragraph(i)));
  return out;
}

int CountStyle(ThxOutlineEdit& Edit, int32_t Style) {
  int n = 0;
  for (int i = 0; i < Edit.TextData().ParagraphCount(); ++i)
    n += Edit.TextData().Paragraph(i).ReadParagraphAttributes().TemplateStyle() == Style;
  return n;
}

// The script holds just the path, so Dir has to live until the line has been run. The file name is
// fixed: a second call with the same Dir overwrites the first text.
std::string PasteScript(const TempDir& Dir, const std::string& Text) {
  const std::string file = Dir.path() + "/paste.txt";
  test::WriteFile(file, Text);
  return "paste-text " + file;
}

// A Delete from a title into the text's last paragraph, which the outline
// keeps without a mark: the undo found the text one character longer than
// logged, since the shortened last paragraph had taken a mark.
TEST(OutlineRules, UndoOfADeleteFromATitleRestoresTheSlidesWithTheirUids) {
  TBound bound("song");
  TOutlineHost& host = bound.Host;
  ThxPresentation* p = bound.P;
  const std::vector<std::u16string> before = SlideUIDs(p);
  const std::vector<std::string> texts = Texts(*host.Edit);
  // Covers all of "Chorus" and the "th" of "three". The remaining "ree" stays a label line, and
  // because a song slide with only a label gets an empty lyric line, the expected texts end with
  // "".
  host.Run("select 3:0-4:2");
  host.Run("key delete");
  ASSERT_EQ(Texts(*host.Edit), (std::vector<std::string>{"Verse 1", "one", "two", "ree", ""}));
  host.Run("undo");
  EXPECT_EQ(SlideUIDs(p), before);
  EXPECT_EQ(Texts(*host.Edit), texts);
}

TEST(OutlineRules, UndoOfADeleteInsideTheLastParagraphGivesTheTextBack) {
  TBound bound("song");
  TOutlineHost& host = bound.Host;
  const std::vector<std::string> texts = Texts(*host.Edit);
  // Columns 1 to 3 are the "hr" of "three", which leaves "tee". Both ends lie in the last
  // paragraph, so no paragraphs are joined here.
  host.Run("select 4:1-4:3");
  host.Run("key delete");
  ASSERT_EQ(Texts(*host.Edit).back(), "tee");
  host.Run("undo");
  EXPECT_EQ(Texts(*host.Edit), texts);
}

// The undo of a typed letter left the caret invalid: the element refresh
// after the replayed sequence formatted the text again and dropped the
// caret the input manager had just restored.
TEST(OutlineRules, UndoOfATypedLetterKeepsTheCaret) {
  TBound bound("demo");
  TOutlineHost& host = bound.Host;
  host.Run("caret 1:0");
  host.Run("type a");
  host.Run("undo");
  ASSERT_TRUE(host.Edit->InputManager().CaretValid());
  EXPECT_EQ(host.Edit->ActiveParaIndex(), 1);
  // The paragraph index alone wouldn't show a wrong column. Typing again does: the "b" has to land
  // before "Morning service", at the column where the "a" was typed.
  host.Run("type b");
  EXPECT_EQ(Texts(*host.Edit)[1], "bMorning service");
}

TEST(OutlineRules, OneSlidePastedIntoATitleLineAddsNoLabel) {
  TBound bound("song");
  TOutlineHost& host = bound.Host;
  ThxPresentation* p = bound.P;
  TempDir dir;
  // Column 0 of "Chorus", a label line. The pasted text has no blank line and so counts as one
  // slide: both the two labels and the two slides of the fixture have to stay two.
  host.Run("caret 3:0");
  host.Run(PasteScript(dir, "sing it\r\nagain"));
  EXPECT_EQ(CountStyle(*host.Edit, kOutlineSongLabel), 2) << outlinetest::Dump(*host.Edit);
  EXPECT_EQ(p->SlideList().Count(), 2);
}

TEST(OutlineRules, LyricsPastedWithoutTheParserAreCutByBlankLines) {
  TBound bound("empty song");
  TOutlineHost& host = bound.Host;
  ThxPresentation* p = bound.P;
  int titles = 0;
  host.Edit->OnTitleChange = [&](ThxComponent*) { ++titles; };
  TempDir dir;
  host.Run("caret 0:0");
  // The two blank lines cut the text into three slides. The first block doesn't start with a
  // label, so paragraph 0 is an empty label line and the pasted text begins at paragraph 1.
  host.Run(PasteScript(dir, "Title: Harbour\r\nfirst verse\r\n\r\nChorus\r\nsing it\r\n\r\nlast verse"));
  EXPECT_EQ(p->SlideList().Count(), 3) << outlinetest::Dump(*host.Edit);
  EXPECT_EQ(Texts(*host.Edit)[1], "Title: Harbour") << "the text is taken as it is";
  EXPECT_FALSE(ThxSongSelectParserLib::Loaded());
  EXPECT_EQ(titles, 0);
  EXPECT_EQ(p->Title(), u"");
}

TEST(OutlineRules, LyricsPastedThroughTheParserGiveTheSongItsTitle) {
  outlinetest::TServices::Get();
  const std::string installed = outlinetest::TServices::ExtensionsFolder() + "/" + kParserLibFileName;
  // copy_file without options throws when the target exists, so a library left behind by an
  // earlier run would make this test fail. It also has to be in place before the paste that loads
  // it.
  std::filesystem::copy_file(ZV_EDITOR_TEST_PARSER, installed);
  {
    // Declared before the bound outline and therefore run after that is destroyed. The library is
    // finalised first and its file removed last, since some platforms refuse to delete a library
    // that is still loaded. This also runs when the test ends early, which matters to the test
    // that expects no parser.
    ThxOutlineOnExit remove([&] {
      FinalizeSongSelectParserLib();
      ThxSongSelectParserLib::SetExtensionsFolder(outlinetest::TServices::ExtensionsFolder());
      std::filesystem::remove(installed);
    });
    TBound bound("empty song");
    TOutlineHost& host = bound.Host;
    ThxPresentation* p = bound.P;
    std::u16string seen;
    // The title is read inside the handler, not afterwards, which proves that the presentation
    // already has it when the event fires.
    host.Edit->OnTitleChange = [&](ThxComponent*) { seen = p->Title(); };
    TempDir dir;
    host.Run("caret 0:0");
    host.Run(PasteScript(dir, "Title: Harbour\r\nfirst verse\r\n\r\nChorus\r\nsing it"));
    EXPECT_TRUE(ThxSongSelectParserLib::Loaded()) << ThxSongSelectParserLib::LoadError();
    EXPECT_EQ(seen, u"Harbour");
    // The pasted text contains neither the number nor the author, so both values have to come from
    // the parser.
    EXPECT_EQ(p->ReferenceNumber(), u"4711");
    EXPECT_EQ(p->Author(), u"Ann Author");
    EXPECT_EQ(p->SlideList().Count(), 2) << outlinetest::Dump(*host.Edit);
    EXPECT_EQ(Texts(*host.Edit)[1], "first verse") << "the parsed words, without the title line";
    EXPECT_EQ(ThxSongSelectParserLib::GetDLLDataInstanceCount(), 0) << "the parse result is released";
  }
  EXPECT_FALSE(ThxSongSelectParserLib::Loaded());
}

TEST(OutlineRules, LoadFromStreamReplacesTheTextAndActivatesTheFirstSlide) {
  TBound bound("song");
  TOutlineHost& host = bound.Host;
  ThxPresentation* p = bound.P;
  // Puts the caret in the second slide first; otherwise the check for slide 0 at the end could
  // pass without the load having moved anything.
  host.Run("caret 4:0");
  std::istringstream in("Chorus\r\nsing it\r\n\r\nwas blind");
  host.Edit->LoadFromStream(in, true);
  host.Settle();
  // "Chorus" is recognised and becomes the label of its slide. The second block has no label, so
  // an empty label line is put above "was blind".
  EXPECT_EQ(Texts(*host.Edit), (std::vector<std::string>{"Chorus", "sing it", "", "was blind"}))
      << outlinetest::Dump(*host.Edit);
  EXPECT_EQ(p->SlideList().Count(), 2);
  EXPECT_EQ(host.Edit->ActiveSlideIndex(), 0);
}

TEST(OutlineRules, SelectedTextsAreTheOutlinesOwnForm) {
  TBound bound("song");
  TOutlineHost& host = bound.Host;
  std::u16string rtf, unicode, plain;
  host.Run("caret 1:0");
  host.Edit->InputManager().GetSelectedTexts(false, rtf, unicode, plain);
  EXPECT_EQ(plain, u"") << "nothing without a range";
  host.Run("select 1:0-2:3");
  host.Edit->InputManager().GetSelectedTexts(false, rtf, unicode, plain);
  // The line break stands between the two paragraphs only; nothing follows the last one, although
  // the selection reaches its end.
  EXPECT_EQ(plain, u"one\r\ntwo");
  EXPECT_EQ(unicode, plain);
  // A search backwards from position 0 can match only at the start, so this tests for the prefix.
  EXPECT_EQ(rtf.rfind(u"{\\rtf", 0), 0u) << Utf16ToUtf8(rtf);
}

// In the demo outline, paragraph 0 is a title of 7 characters, 1 a subtitle of 15, and 2 and 3 are
// one content block that ends at column 12. One fully covered block is enough: 0:3-1:15 cuts into
// the title but covers the whole subtitle and so gives true.
struct TAllSelectedCase {
  const char* Selection;
  bool All;
};

class OutlineAllSlideSelected : public ::testing::TestWithParam<TAllSelectedCase> {};

TEST_P(OutlineAllSlideSelected, AnswersWhetherAWholeBlockIsCovered) {
  TBound bound("demo");
  TOutlineHost& host = bound.Host;
  host.Run(GetParam().Selection);
  EXPECT_EQ(host.Edit->IsAllSlideSelected(), GetParam().All);
}

INSTANTIATE_TEST_SUITE_P(Table, OutlineAllSlideSelected,
                         ::testing::Values(TAllSelectedCase{"select 0:0-0:7", true},     // the whole title
                                           TAllSelectedCase{"select 0:1-0:7", false},    // its end only
                                           TAllSelectedCase{"select 2:0-3:12", true},    // the content block
                                           TAllSelectedCase{"select 2:0-3:5", false},    // part of it
                                           TAllSelectedCase{"select 0:3-1:15", true}));  // the subtitle inside

// The three title-level styles 102, 202 and 300 have a long hint but no short one. A style and UID
// that are both unknown give empty texts in both forms.
struct THintCase {
  int32_t Style;
  const char16_t* ElementUID;
  const char* Long;
  const char16_t* Short;
};

class OutlineHintTexts : public ::testing::TestWithParam<THintCase> {};

TEST_P(OutlineHintTexts, NameWhatBelongsInTheLine) {
  const THintCase& c = GetParam();
  EXPECT_EQ(Utf16ToUtf8(ThxOutlineEdit::GetTextHintFromTextStyleOrUID(c.Style, c.ElementUID, false)), c.Long);
  EXPECT_EQ(ThxOutlineEdit::GetTextHintFromTextStyleOrUID(c.Style, c.ElementUID, true), c.Short);
}

INSTANTIATE_TEST_SUITE_P(Table, OutlineHintTexts,
                         ::testing::Values(THintCase{102, u"CONTENT_SONG", "label", u""},
                                           THintCase{202, u"CONTENT_SCRIPTURE", "reference", u""},
                                           THintCase{300, u"TITLE", "title", u""},
                                           THintCase{101, u"CONTENT_SONG", "song", u"C"},
                                           THintCase{201, u"CONTENT_SCRIPTURE", "scripture", u"C"},
                                           THintCase{302, u"CONTENT_PRESENTATION", "content", u"C"},
                                           THintCase{301, u"SUBTITLE", "subtitle", u"S"},
                                           THintCase{0, u"OTHER", "", u""}));

TEST(OutlineRules, HintsOfTheLines) {
  TBound bound("demo");
  TOutlineHost& host = bound.Host;
  ThxOutlineEdit& edit = *host.Edit;
  // Short hints where a slide has more than one kind of content.
  EXPECT_EQ(edit.GetHintTextForParagraphIndex(0, true), u"") << "a title line";
  EXPECT_EQ(edit.GetHintTextForParagraphIndex(1, true), u"S");
  EXPECT_EQ(edit.GetHintTextForParagraphIndex(2, true), u"C");
  EXPECT_EQ(edit.GetHintTextForParagraphIndex(3, true), u"") << "not the first line of its type";
  // Long hints only in empty lines.
  EXPECT_EQ(edit.GetHintTextForParagraphIndex(1, false), u"");
  // Paragraph 4 is the last line, and Down on it appends an empty slide. Its title is paragraph 5,
  // which is empty and so gets the long hint; an index past the end, such as 99, gives an empty
  // text.
  host.Run("caret 4:12");
  host.Run("key down");
  ASSERT_EQ(edit.SlideCount(), 3) << outlinetest::Dump(edit);
  EXPECT_EQ(edit.GetHintTextForParagraphIndex(5, false), u"title");
  EXPECT_EQ(edit.GetHintTextForParagraphIndex(99, false), u"");
}

TEST(OutlineRules, ASongWithOneKindOfContentHasNoShortHint) {
  TBound bound("song");
  TOutlineHost& host = bound.Host;
  // Paragraph 1 is the first lyric line and would show "C" if its slide also had another kind of
  // content.
  EXPECT_EQ(host.Edit->GetHintTextForParagraphIndex(1, true), u"");
}

// ---- selector label jumps -----------------------------------------------------------

struct TJumpCase {
  // Becomes part of the test's name, so it has to be unique in the table and made of letters and
  // digits.
  const char* Name;
  // The keys are collected until Enter. "v", "2" picks "Verse 2" at index 2, while "2" alone is a
  // slide number and gives index 1. "9", "9" reads as 99, beyond the four slides, and stops at the
  // last, index 3. For "0" the selection first moves down twice, and of the two Chorus slides, at
  // 1 and 3, the one at 1 is chosen.
  std::vector<std::string> Keys;
  int Active;
};

class OutlineLabelJump : public ::testing::TestWithParam<TJumpCase> {};

TEST_P(OutlineLabelJump, SelectsTheNamedSlide) {
  ThxShowController owner;
  ThxPresentation* song = owner.PresentationList().CreatePresentation(ptSong);
  for (const char16_t* text : {u"Verse 1\r\none", u"Chorus\r\ntwo", u"Verse 2\r\nthree", u"Chorus\r\nfour"})
    SongSlide(song, text);
  TOutlineHost host(true);
  host.Bind(song);
  for (const std::string& key : GetParam().Keys) host.Run("key " + key);
  EXPECT_EQ(host.Edit->ActiveSlideIndex(), GetParam().Active);
}

INSTANTIATE_TEST_SUITE_P(
    Table, OutlineLabelJump,
    ::testing::Values(TJumpCase{"LabelAndDigit", {"v", "2", "enter"}, 2},
                      TJumpCase{"SlideNumber", {"2", "enter"}, 1},
                      TJumpCase{"NumberPastTheEnd", {"9", "9", "enter"}, 3},
                      TJumpCase{"ZeroIsTheChorus", {"down", "down", "0", "enter"}, 1}),
    [](const ::testing::TestParamInfo<TJumpCase>& Info) { return std::string(Info.param.Name); });

// ---- the probe ----------------------------------------------------------------------

TEST(OutlineKeysProbe, PrintsEachLineWithTheUndoStateAndThePasteSettles) {
  TempDir dir;
  test::WriteFile(dir.path() + "/lyrics.txt", "Opening\r\nfirst\r\n\r\nClosing");
  const std::string script = dir.path() + "/script.txt";
  // Column 12 is the end of "Only a title", so the first pasted line continues that title and
  // gives "Only a titleOpening". "Closing" comes after a blank line and becomes the third slide.
  test::WriteFile(script, "caret 1:0\ntype a\nundo\ncaret 4:12\npaste-text " + dir.path() + "/lyrics.txt\n");
  const test::ProcessResult r = test::RunProbe("zv_editor_testhost", {"outline-keys", "demo", "pres", "--mode", "edit", script});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const size_t typed = r.out.find("> type a");
  const size_t undone = r.out.find("> undo");
  const size_t pasted = r.out.find("> paste-text");
  // Only this position needs an ASSERT, because substr would throw for npos. The searches below
  // start at the echo of their own script line, so a match can't come from an earlier step; where
  // an echo is missing, the search gives npos and its check fails.
  ASSERT_NE(pasted, std::string::npos) << r.out;
  EXPECT_NE(r.out.find("text=\"aMorning service\"", typed), std::string::npos);
  // The state has to be printed after the typed letter and before the echo of the undo, hence the
  // comparison of positions rather than a plain search.
  EXPECT_LT(r.out.find("undo: Typing force_reformat: no", typed), undone);
  EXPECT_LT(r.out.find("caret: 1", undone), pasted) << "the caret is back in its line";
  // The paste's change notification ran: its lines are slides.
  EXPECT_NE(r.out.find("slides: 3", pasted), std::string::npos) << r.out.substr(pasted);
  EXPECT_NE(r.out.find("[300] \"Closing\"", pasted), std::string::npos) << r.out.substr(pasted);
  // The slide pasted into is written too.
  EXPECT_NE(r.out.find("TITLE: [300] \"Only a titleOpening\"", pasted), std::string::npos) << r.out.substr(pasted);
}

TEST(OutlineKeysProbe, NeedsAScript) {
  const test::ProcessResult r = test::RunProbe("zv_editor_testhost", {"outline-keys", "demo", "pres", "--mode", "edit"});
  EXPECT_NE(r.exit_code, 0);
  EXPECT_NE(r.err.find("usage"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace zv
