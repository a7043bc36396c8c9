// The input manager's live spelling against a speller of the tests that
// takes every word of a given list as misspelled.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "HX.AdvEditSpellerIntf.h"
#include "edit_support.h"
#include "format_support.h"

namespace zv {
namespace {

using namespace formattest;

// One pass over the document: the words (runs of letters) in text order.
struct TWordPass : IaeSpellerParser {
  std::u16string Text;
  // Index of the next character to read, counted from 0, unlike the positions the speller reports.
  size_t At = 0;
  void DoDictionaryConfigChange() override {}
};

// A speller with a fixed word list, so the results do not depend on a dictionary. The words are
// compared exactly, case included, and the calls that live spelling does not need here do nothing.
struct TListSpeller : IaeSpeller {
  std::set<std::u16string> Wrong;
  bool Live = true;
  bool ShowConfigDialog() override { return false; }
  bool WantLiveSpelling() const override { return Live; }
  IaeSpellerParserPtr ParsingEngine_New(TaeInputManager& InputManager) override {
    auto pass = std::make_shared<TWordPass>();
    // The pass takes its own copy of the text, paragraph marks included. They are needed: without
    // them the words of later paragraphs would be reported too early.
    for (const auto& p : InputManager.TextData()->Paragraphs()) pass->Text += p->Text();
    return pass;
  }
  void ParsingEngine_InitializeForLiveSpelling(IaeSpellerParser& Parser) override {
    // The cast relies on the passes coming from ParsingEngine_New above, which makes no other
    // type.
    static_cast<TWordPass&>(Parser).At = 0;
  }
  // Skips to the next letter, reads to the end of the run and looks it up, until a listed word is
  // found. At stays behind that word, so the next call goes on from there.
  std::u16string ParsingEngine_NextSuspectWord(IaeSpellerParser& Parser, int32_t& Position) override {
    auto& pass = static_cast<TWordPass&>(Parser);
    const std::u16string& t = pass.Text;
    auto letter = [](char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };
    while (pass.At < t.size()) {
      while (pass.At < t.size() && !letter(t[pass.At])) ++pass.At;
      const size_t start = pass.At;
      while (pass.At < t.size() && letter(t[pass.At])) ++pass.At;
      const std::u16string word = t.substr(start, pass.At - start);
      // The word is empty when there were no more letters before the end of the text.
      if (!word.empty() && Wrong.count(word)) {
        // From index to position: "wrod" starts at index 20 and is reported at 21.
        Position = static_cast<int32_t>(start) + 1;
        return word;
      }
    }
    Position = 0;
    return {};
  }
  void ParsingEngine_SetPosition(IaeSpellerParser&, int32_t) override {}
  void CheckParserDlg(IaeSpellerParser&) override {}
  bool Checking() const override { return false; }
  bool GetCanAddWord() override { return false; }
  void AddWord(const std::u16string&) override {}
  bool IsAddedWord(const std::u16string&) override { return false; }
  void RemoveAddedWord(const std::u16string&) override {}
  void Suggest(const std::u16string&, std::vector<std::u16string>&) override {}
};

// "teh cat and teh dog" / "wrod here": "teh" twice and "wrod" are wrong.
struct SpellingFixture : ::testing::Test {
  // The wrong words start at 1, 13 and 21: the first paragraph has 19 characters and its mark is
  // the 20th.
  std::unique_ptr<TaeTextData> text = PlainText(u"teh cat and teh dog\r\nwrod here");
  std::unique_ptr<TaeTextFormatterWin> f = NewFormatter();
  TaeInputManager m;
  std::unique_ptr<edittest::TaeUndoHost> host;
  std::shared_ptr<TListSpeller> speller = std::make_shared<TListSpeller>();
  void SetUp() override {
    f->Format(*text, 400.0f);
    m.Attach(*text, *f, false);
    host = std::make_unique<edittest::TaeUndoHost>(m);
    // "tehx" is not in the text; the tests that type produce it.
    speller->Wrong = {u"teh", u"wrod", u"tehx"};
    m.SetLiveSpeller(speller);
  }
  void TearDown() override { host.reset(); }
  // The mark is the word's index in the list of misspelled words, -1 for none and -2 for an
  // ignored word.
  int32_t Mark(int32_t pos) const { return text->GetAttributesAtPos(pos)->Misspelled(); }
  std::string Paragraph0() const { return U8(text->Paragraph(0).TextNoObjs()); }
};

TEST_F(SpellingFixture, SuspectWordsAreListedAndMarked) {
  m.DoLiveSpellcheck();
  ASSERT_EQ(m.MisspelledWordCount(), 3);
  EXPECT_EQ(m.GetMisspelledWord(0), u"teh");
  EXPECT_EQ(m.GetMisspelledWord(2), u"wrod");
  EXPECT_EQ(Mark(1), 0);
  EXPECT_EQ(Mark(3), 0);
  EXPECT_EQ(Mark(5), -1) << "\"cat\" is right";
  EXPECT_EQ(Mark(13), 1);
  EXPECT_EQ(Mark(21), 2);
  EXPECT_FALSE(host->Stack().CanUndo()) << "marks are not undo entries";
  m.SetSelection(2, 0);
  EXPECT_EQ(m.MisspelledWordIndexAtCaret(), 0);
}

TEST_F(SpellingFixture, ABadIndexIsRefused) {
  m.DoLiveSpellcheck();
  EXPECT_THROW(m.GetMisspelledWord(-1), Exception);
  EXPECT_THROW(m.GetMisspelledWord(3), Exception);
  EXPECT_THROW(m.ReplaceMisspelledWord(-1, u"x"), Exception);
  EXPECT_THROW(m.ReplaceMisspelledWord(3, u"x"), Exception);
  // Ignoring does not raise on a bad index as the calls above do; it leaves the marks alone.
  m.IgnoreMisspelledWordOnce(-1);
  m.IgnoreMisspelledWordOnce(3);
  EXPECT_EQ(Mark(1), 0) << "nothing ignored";
}

TEST_F(SpellingFixture, TheWordBeingTypedIsLeftAloneUntilTheCaretLeaves) {
  int invalidations = 0;
  m.OnForceInvalidateSpelling = [&](TaeInputManager&) { ++invalidations; };
  m.SetSelection(20, 0);  // after "dog"
  m.InsertText(true, u" ", false);
  // Typed one character at a time, as from a keyboard, so the caret stays at the end of the
  // unfinished word.
  for (char16_t c : std::u16string(u"tehx")) m.InsertText(true, std::u16string(1, c), false);
  m.DoLiveSpellcheck();
  EXPECT_EQ(m.MisspelledWordCount(), 3) << "\"tehx\" is being typed";
  m.NavRetire(false, false);
  EXPECT_GE(invalidations, 1) << "leaving the word asks for a check";
  m.DoLiveSpellcheck();
  EXPECT_EQ(m.MisspelledWordCount(), 4);
}

TEST_F(SpellingFixture, IgnoreOnceKeepsThatOccurrenceUntilItIsTypedInto) {
  m.DoLiveSpellcheck();
  m.IgnoreMisspelledWordOnce(0);
  m.DoLiveSpellcheck();
  EXPECT_EQ(Mark(1), -2);
  EXPECT_EQ(m.MisspelledWordCount(), 2) << "the other \"teh\" and \"wrod\"";
  // The list is numbered anew without the ignored word, so the second "teh" moves from 1 to 0.
  EXPECT_EQ(Mark(13), 0);
  EXPECT_TRUE(m.SpellingIgnoredByPosition(2));
  m.SetSelection(4, 0);
  m.InsertText(true, u"x", false);  // "tehx"
  // Moves the caret off the word, as a word still being typed would be left out of the check.
  m.NavAdvance(false, false);
  m.DoLiveSpellcheck();
  EXPECT_EQ(m.GetMisspelledWord(0), u"tehx") << "checked again";
}

TEST_F(SpellingFixture, AnIgnoreAllWordIsNeverListed) {
  m.IgnoreMisspelledWordAll(u"teh");
  // Spaces around the word do not matter.
  EXPECT_TRUE(m.SpellingIgnoredByWord(u" teh "));
  m.DoLiveSpellcheck();
  ASSERT_EQ(m.MisspelledWordCount(), 1);
  EXPECT_EQ(m.GetMisspelledWord(0), u"wrod");
  EXPECT_EQ(Mark(1), -2);
}

TEST_F(SpellingFixture, ReplacingChecksTheWordIsStillThere) {
  m.DoLiveSpellcheck();
  m.ReplaceMisspelledWord(1, u"the");
  EXPECT_EQ(Paragraph0(), "teh cat and the dog\u2029");
  EXPECT_EQ(host->Stack().UndoCaption(), u"Replace Word");
  // The replaced word takes 13 to 15, so the caret ends up right behind it.
  EXPECT_EQ(m.CaretTextPos().TextDataCharIndex(), 16);

  m.DoLiveSpellcheck();
  m.SetSelection(1, 1);
  // There is no check after this edit, so the list still has "teh" at this place. The replacement
  // has to compare the text itself.
  m.InsertText(false, u"X", false);  // "Xeh": the span no longer holds the word
  m.ReplaceMisspelledWord(0, u"the");
  EXPECT_EQ(Paragraph0(), "Xeh cat and the dog\u2029") << "nothing replaced";

  m.DoLiveSpellcheck();
  // "Xeh" is not on the speller's list, so "wrod" has become the first word.
  ASSERT_EQ(m.GetMisspelledWord(0), u"wrod");
  m.SetSelection(1, 15);
  // Takes 15 of the 30 characters away, while the list still places "wrod" at 21. The replacement
  // must notice this before it reads there.
  m.InsertText(false, u"", false);  // the text is now shorter than the word's place
  m.ReplaceMisspelledWord(0, u"word");
  EXPECT_EQ(U8(text->Paragraph(1).TextNoObjs()), "wrod here\u2029") << "nothing replaced";
}

TEST_F(SpellingFixture, RemovingTheSpellerRemovesEveryUnderline) {
  m.DoLiveSpellcheck();
  int changes = 0;
  m.OnTextChange = [&](TaeInputManager&) { ++changes; };
  m.SetLiveSpeller(nullptr);
  EXPECT_EQ(m.MisspelledWordCount(), 0);
  // The marks in the text have to go along with the list, and the change is reported so that a
  // view can repaint.
  EXPECT_EQ(Mark(1), -1);
  EXPECT_EQ(Mark(21), -1);
  EXPECT_GE(changes, 1);
}

TEST_F(SpellingFixture, WordsAtTheCaretAndUnderThePointer) {
  std::u16string word;
  ThxPointF at;
  // "cat" takes positions 5 to 7, so the caret at 6 is inside it.
  m.SetSelection(6, 0);
  m.GetWordAtCaret(word, at);
  EXPECT_EQ(word, u"cat");
  const ThxPointF p = m.GetScreenPoint(m.SelectionInfo().CaretPos);
  // The offsets move the point from the caret's corner into the word.
  m.GetWordAtPoint(p.X + 1, p.Y + 2, true, word, at);
  EXPECT_EQ(word, u"cat");
  m.GetWordAtPoint(p.X + 1, p.Y + 10000, true, word, at);
  EXPECT_TRUE(word.empty()) << "far below the last line";
}

}  // namespace
}  // namespace zv
