// The input manager's editing commands: typing, insertion of text,
// documents and tags, paragraph split, and the deletions, each checked
// with its undo and redo on the host's stack.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "edit_support.h"
#include "format_support.h"

namespace zv {
namespace {

using namespace formattest;
using namespace platform;

// A plain document at 400 pixels with an undo host, as the editors have.
struct EditingFixture : ::testing::Test {
  // The fixture owns the document. The formatter and the manager are given references to it, so it
  // is replaced only through Open.
  std::unique_ptr<TaeTextData> text;
  std::unique_ptr<TaeTextFormatterWin> f = NewFormatter();
  TaeInputManager m;
  // Declared last and so destroyed first: the host's destructor still calls the manager to take
  // its undo stack away.
  std::unique_ptr<edittest::TaeUndoHost> host;

  // The order matters. The manager lets go of the old document before the assignment destroys it,
  // and the new one is formatted before the manager is attached to both.
  void Open(std::unique_ptr<TaeTextData> document) {
    m.Detach();
    text = std::move(document);
    f->Format(*text, 400.0f);
    m.Attach(*text, *f, false);
    // A fresh stack: no entry of an earlier document may be extended.
    host.reset();
    // The old host has to be gone before this one is made. Its destructor sets the manager's undo
    // stack to null, so a plain assignment, which destroys the old host last, would take away the
    // stack the new host had just set.
    host = std::make_unique<edittest::TaeUndoHost>(m);
  }
  // Tests with a table of cases call this again to start each case afresh. Positions count from 1
  // and each paragraph mark takes one: "one two" is 1 to 7 with its mark at 8, "three" 9 to 13
  // with 14, "four" 15 to 18 with 19.
  void SetUp() override { Open(PlainText(u"one two\r\nthree\r\nfour")); }
  void TearDown() override { host.reset(); }

  // The text with "/" for every paragraph mark.
  std::string State() const {
    std::u16string all;
    for (const auto& p : text->Paragraphs()) all += p->TextNoObjs();
    for (char16_t& c : all)
      if (c == u'\u2029') c = u'/';
    return U8(all);
  }
  // The caret's index is that of the character behind it, so a caret at 5 stands between
  // characters 4 and 5.
  int32_t Caret() const { return m.CaretTextPos().TextDataCharIndex(); }
  std::pair<int32_t, int32_t> Selection() {
    int32_t start = 0, length = 0;
    m.GetSelection(start, length);
    return {start, length};
  }
  // One call for each code unit, as if each were a key press, which is what lets the tests see
  // whether separate calls join in one undo entry. A surrogate pair would go in as two halves, so
  // the callers pass none.
  void Type(const std::u16string& chars) {
    for (char16_t c : chars) m.InsertText(true, std::u16string(1, c), false);
  }
  // KeyDown takes the key by reference and sets it to 0 once it has dealt with it, so the result
  // tells whether the key was used, not whether the text changed.
  bool Press(uint16_t key, TShiftState shift = 0) {
    uint16_t k = key;
    m.KeyDown(k, shift);
    return k == 0;
  }
  IhxUndoStack& Stack() { return host->Stack(); }
  const TaeTextAttributes& At(int32_t pos) const { return *text->GetAttributesAtPos(pos); }
  // Caret moves and selections are entries as well, so this goes back further than the last change
  // of text.
  void UndoAll() {
    while (Stack().CanUndo()) Stack().Undo();
  }
  void RedoAll() {
    while (Stack().CanRedo()) Stack().Redo();
  }
};

// --- typing --------------------------------------------------------------------------------------------

TEST_F(EditingFixture, TypingInAnEmptyParagraphLeavesTheCaretAfterTheText) {
  Open(PlainText(u"one\r\n\r\nthree"));
  // "one" and its mark take 1 to 4, so 5 is the mark of the empty paragraph. The next line makes
  // sure the caret really is in the item standing for that paragraph, the case this test is about.
  m.SetSelection(5, 0);
  ASSERT_TRUE(m.SelectionInfo().CaretPos.Item->GetEmptyParagraph());
  Type(u"a");
  EXPECT_EQ(State(), "one/a/three/");
  EXPECT_EQ(Caret(), 6);
  EXPECT_FALSE(m.SelectionExists());
  // The "a" is now character 5, so "xy" goes in at 6 and the selection is two characters from
  // there.
  m.InsertText(false, u"xy", true);
  EXPECT_EQ(State(), "one/axy/three/");
  EXPECT_EQ(Selection(), std::make_pair(6, 2)) << "WantSelection selects what went in";
}

TEST_F(EditingFixture, TypedCharactersJoinOneUndoEntryThatUndoesAndRedoes) {
  m.SetSelection(5, 3);  // "two"
  // The "2" replaces the selected "two" and the other three characters follow it, which leaves the
  // caret at 5 + 4 = 9.
  Type(u"2 ok");
  EXPECT_EQ(State(), "one 2 ok/three/four/");
  EXPECT_EQ(Caret(), 9);
  EXPECT_EQ(Stack().UndoCaption(), u"Typing");
  EXPECT_EQ(Stack().GetAllUndoSeqInfosFromBookmarkDown().size(), 3u)
      << "the caret move and the selection, then one typing entry";
  Stack().Undo();
  EXPECT_EQ(State(), "one two/three/four/");
  EXPECT_EQ(Selection(), std::make_pair(5, 3)) << "the selection comes back";
  Stack().Redo();
  EXPECT_EQ(State(), "one 2 ok/three/four/");
  EXPECT_EQ(Caret(), 9);
}

TEST_F(EditingFixture, APlainInsertionStartsAnEntryOfItsOwn) {
  m.SetSelection(4, 0);
  Type(u"x");
  // The first argument is false, so this does not count as typing and cannot join the entry of the
  // "x". The "z" typed next does join this one, so the first undo takes "yz" and the second "x".
  m.InsertText(false, u"y", false);
  Type(u"z");
  EXPECT_EQ(State(), "onexyz two/three/four/");
  Stack().Undo();
  EXPECT_EQ(State(), "onex two/three/four/") << "typing on joins the insertion's entry";
  Stack().Undo();
  EXPECT_EQ(State(), "one two/three/four/");
}

TEST_F(EditingFixture, ASelectionEndingOnAParagraphMarkKeepsItUnlessTheTextBringsOne) {
  struct Case {
    std::u16string typed;
    const char* expected;
  } cases[] = {{u"X", "one X/three/four/"}, {u"X\u2029", "one X/three/four/"}};
  // The first keeps the mark of "one two"; the second types its own and
  // takes the old one with the selection.
  for (const Case& c : cases) {
    SetUp();
    m.SetSelection(1, 0);
    m.SetCaretPoint(TaeSelectionPoint{m.SelectionInfo().CaretPos.Item, 0}, false);
    m.SetSelection(5, 3);
    // Position 8 is the mark of "one two". Asking for the place after it, and not for the one
    // before character 9, keeps the caret in the mark's own item instead of at the start of
    // "three". The last argument extends the selection made above.
    m.SetCaretPoint(m.TextFormatter()->GetSelectionPointFromSelectionPos(TaeSelectionPos{8, true}), true);
    ASSERT_TRUE(m.SelectionInfo().CaretPos.Item->GetIsLineBreak()) << "the selection ends on the mark";
    m.InsertText(false, c.typed, false);
    EXPECT_EQ(State(), c.expected) << U8(c.typed);
    // Three paragraphs in both cases: either the old mark survives, or the typed one takes its
    // place. Losing both would join "three" to the first paragraph.
    EXPECT_EQ(text->ParagraphCount(), 3);
  }
}

TEST_F(EditingFixture, OverwriteModeReplacesTheNextCharacterOnly) {
  struct Case {
    int32_t at;
    std::u16string typed;
    const char* expected;
  } cases[] = {
      {1, u"X", "Xne two/three/four/"},
      {8, u"X", "one twoX/three/four/"},            // the paragraph's end: inserted
      {1, u"\u0301", "\u0301one two/three/four/"},  // a combining mark joins, it replaces nothing
  };
  for (const Case& c : cases) {
    SetUp();
    m.SetOverwriteMode(true);
    m.SetSelection(c.at, 0);
    m.InsertText(true, c.typed, false);
    EXPECT_EQ(State(), c.expected) << c.at;
  }
  SetUp();
  m.SetOverwriteMode(true);
  // Two key presses overwrite "on". They share one entry, so a single undo has to bring both
  // replaced characters back.
  Type(u"AB");
  EXPECT_EQ(State(), "ABe two/three/four/");
  Stack().Undo();
  EXPECT_EQ(State(), "one two/three/four/");
  Stack().Redo();
  EXPECT_EQ(State(), "ABe two/three/four/") << "the redo replaces the same characters";
}

// --- documents and tags ------------------------------------------------------------------------------------

TEST_F(EditingFixture, ADocumentEndingInAParagraphMarkAddsNoEmptyParagraph) {
  struct Case {
    std::u16string document;
    int32_t at;
    const char* expected;
    // The source's last mark is left out, so five characters go in: "AB", a mark and "CD". The
    // caret ends that much further on, at 5 + 5 = 10 or 8 + 5 = 13.
    int32_t caret;
  } cases[] = {
      {u"one two\r\nthree\r\nfour", 5, "one AB/CDtwo/three/four/", 10},
      {u"one two\r\nthree\r\nfour", 8, "one twoAB/CD/three/four/", 13},
      {u"one\r\n\r\nthree", 5, "one/AB/CD/three/", 10},
  };
  for (const Case& c : cases) {
    Open(PlainText(c.document));
    const std::string start = State();
    auto source = PlainText(u"AB\r\nCD");
    // The source counts as the program's own text here, which keeps the treatment of outside text,
    // tested further down, from mixing in.
    source->SetExternalFormattedTextSource(false);
    ASSERT_TRUE(source->EndsWithParaSeparator());
    m.SetSelection(c.at, 0);
    m.InsertTextData(*source, false);
    EXPECT_EQ(State(), c.expected) << c.at;
    EXPECT_EQ(Caret(), c.caret) << "after what went in";
    EXPECT_EQ(Stack().UndoCaption(), u"Insert Text Data (low)");
    Stack().Undo();
    EXPECT_EQ(State(), start);
    Stack().Redo();
    EXPECT_EQ(State(), c.expected);
  }
}

TEST_F(EditingFixture, OutsideRunsTakeTheCaretFontSizeColourAndStyle) {
  auto source = PlainText(u"Big");
  for (TaeTextAttributes* run : source->AttributeModificationRunArray(1, 3)) {
    run->SetFont(u"Courier New");
    run->SetSize(40);
    run->SetColor(TColor(0x0000FF));
  }
  source->SetExternalFormattedTextSource(true);
  m.SetSelection(4, 0);
  m.CaretTextAttributes().SetTemplateStyle(7);
  const std::u16string caretFont = m.CaretTextAttributes().Font();
  const float caretSize = m.CaretTextAttributes().Size();
  m.InsertTextData(*source, false);
  // "Big" went in at 4 to 6. Its middle letter is checked, so the result does not hang on which
  // run the edges belong to.
  const TaeTextAttributes* run = text->GetAttributesAtPos(5);
  EXPECT_EQ(run->Font(), caretFont);
  EXPECT_FLOAT_EQ(run->Size(), caretSize);
  EXPECT_NE(run->Color(), TColor(0x0000FF)) << "the red is gone";
  EXPECT_EQ(run->TemplateStyle(), 7);

  m.SetScrubExternalFonts(false);
  m.CaretTextAttributes().SetTemplateStyle(7);
  m.InsertTextData(*source, false);
  // The first insertion left the caret at 7, so the second "Big" is 7 to 9 and 8 is again its
  // middle.
  EXPECT_EQ(text->GetAttributesAtPos(8)->Font(), u"Courier New") << "kept without scrubbing";
  EXPECT_EQ(text->GetAttributesAtPos(8)->TemplateStyle(), 7) << "the style follows the caret always";
}

TEST_F(EditingFixture, OwnRunsOfAnotherStyleAskTheHostWhetherTheyMayMix) {
  auto source = PlainText(u"Mixed");
  source->SetExternalFormattedTextSource(false);
  // The style and font are set on all five letters, so the source differs from the caret's style
  // throughout.
  for (TaeTextAttributes* run : source->AttributeModificationRunArray(1, 5)) {
    run->SetTemplateStyle(3);
    run->SetFont(u"Courier New");
  }
  struct Case {
    bool valid;
    int32_t style;
    // Null stands for the caret's own font: a refused mix loses the source's font together with
    // its style, while an allowed one keeps both.
    const char16_t* font;
  } cases[] = {{true, 3, u"Courier New"}, {false, 0, nullptr}};
  for (const Case& c : cases) {
    SetUp();
    int asked = 0;
    m.OnIsValidTemplateStyleMix = [&](TaeInputManager&, int32_t target, int32_t from, bool& valid) {
      ++asked;
      // The target is the style at the caret, 0 in this plain document, and the other value is the
      // style of the inserted run.
      EXPECT_EQ(target, 0);
      EXPECT_EQ(from, 3);
      EXPECT_TRUE(valid) << "asked with a valid mix";
      valid = c.valid;
    };
    m.SetSelection(1, 0);
    const std::u16string caretFont = m.CaretTextAttributes().Font();
    m.InsertTextData(*source, false);
    // The host is asked once for the run, not once for each of its five characters.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(At(2).TemplateStyle(), c.style) << c.valid;
    EXPECT_EQ(At(2).Font(), c.font ? std::u16string(c.font) : caretFont) << c.valid;
  }
}

TEST_F(EditingFixture, OutsideParagraphsCanTakeTheFirstParagraphsAttributes) {
  auto source = PlainText(u"AB\r\nCD");
  source->SetExternalFormattedTextSource(true);
  // Paragraphs count from 0, so this is "CD". Its paragraph becomes "CDtwo" in the document, where
  // the margin of 40 must have given way to that of the first paragraph.
  source->Paragraph(1).ParagraphAttributes().SetMarginLeftRaw(40);
  m.SetScrubExternalParagraphAttributes(true);
  m.SetSelection(5, 0);
  m.InsertTextData(*source, false);
  ASSERT_EQ(State(), "one AB/CDtwo/three/four/");
  EXPECT_FLOAT_EQ(text->Paragraph(1).ParagraphAttributes().MarginLeftRaw(),
                  text->Paragraph(0).ParagraphAttributes().MarginLeftRaw());
}

TEST_F(EditingFixture, UnreadableRTFInsertsNothing) {
  // Two thousand groups are opened and none is closed, so no document can be read from it. The
  // call has to return without throwing and leave the text as it was.
  m.InsertRTF(std::u16string(2000, u'{') + u"deep", false);
  EXPECT_EQ(State(), "one two/three/four/");
  // A readable text straight afterwards shows that the manager still works and that the caret has
  // stayed at the start: "Hi" is selected at 1 and 2.
  m.InsertRTF(u"{\\rtf1\\ansi Hi}", true);
  EXPECT_EQ(State(), "Hione two/three/four/");
  EXPECT_EQ(Selection(), std::make_pair(1, 2));
}

TEST_F(EditingFixture, ATagGoesInWholeAndComesBackOnRedo) {
  m.SetSelection(4, 0);
  m.InsertTag(u"Name", u"{tag-1}");
  EXPECT_EQ(Stack().UndoCaption(), u"Insert Tag");
  const int32_t after = Caret();
  // The tag starts at 4, so 5 lies within it.
  const TaeTextRunAttributes* run = text->GetRunAtPos(5);
  ASSERT_TRUE(run);
  EXPECT_EQ(run->ImmutableType, TaeTextRunImmutableType::itTagText);
  // The state is recorded rather than spelled out, since the test is about the redo giving back
  // the same text and not about how a tag is written.
  const std::string withTag = State();
  Stack().Undo();
  EXPECT_EQ(State(), "one two/three/four/");
  Stack().Redo();
  EXPECT_EQ(State(), withTag);
  EXPECT_EQ(Caret(), after);
}

// --- paragraph split
// -----------------------------------------------------------------------------------------

TEST_F(EditingFixture, EnterSplitsTheParagraphAndUndoJoinsIt) {
  m.SetSelection(4, 0);
  EXPECT_TRUE(Press(VK_RETURN));
  EXPECT_EQ(State(), "one/ two/three/four/");
  // The new mark is character 4 and the space that followed the caret moves to 5.
  EXPECT_EQ(Caret(), 5) << "the new paragraph's start";
  EXPECT_TRUE(m.CaretAtBeginningOfParagraph());
  Stack().Undo();
  EXPECT_EQ(State(), "one two/three/four/");
  EXPECT_EQ(text->ParagraphCount(), 3);
}

TEST_F(EditingFixture, ASplitWithShiftMakesTheNewParagraphANewLine) {
  m.SetSelection(4, 0);
  // This makes a real paragraph and flags it, so the state gains a "/". Shift+Enter in the next
  // test instead puts a line separator inside the paragraph.
  m.TypeLinefeed(true);
  EXPECT_EQ(State(), "one/ two/three/four/");
  EXPECT_TRUE(text->Paragraph(1).AsNewline());
  EXPECT_FALSE(text->Paragraph(0).AsNewline());
}

TEST_F(EditingFixture, ShiftEnterIsALineBreakTypedWithTheWords) {
  m.SetSelection(4, 0);
  Type(u"ab");
  EXPECT_TRUE(Press(VK_RETURN, ssShift));
  Type(u"c");
  // The separator is the sixth unit of the first paragraph, so the text was not split there. The
  // break and the "c" after it also stay in the entry begun by "ab".
  EXPECT_EQ(text->Paragraph(0).Text().substr(0, 6), u"oneab\u2028");
  EXPECT_EQ(Stack().UndoCaption(), u"Typing");
  Stack().Undo();
  EXPECT_EQ(State(), "one two/three/four/") << "one entry for all of it";
}

TEST_F(EditingFixture, NoUserEditMeansTheKeysDoNothing) {
  m.SetDisallowUserEdit(true);
  // From this caret each of the three keys would otherwise change something: Enter would split the
  // paragraph, Backspace take the "e" and Delete the space.
  m.SetSelection(4, 0);
  Press(VK_RETURN);
  Press(VK_BACK);
  Press(VK_DELETE);
  EXPECT_EQ(State(), "one two/three/four/");
}

// --- deletion
// ------------------------------------------------------------------------------------------------

TEST_F(EditingFixture, BackspaceAtTheFirstParagraphStartChangesNothingButIsLogged) {
  m.SetSelection(1, 0);
  Press(VK_BACK);
  EXPECT_EQ(State(), "one two/three/four/");
  // An entry is written even though nothing was removed, so the presence of one does not prove
  // that the text changed.
  EXPECT_EQ(Stack().UndoCaption(), u"Delete Text");
}

TEST_F(EditingFixture, BackspaceAtAParagraphStartJoinsAndUndoRestoresBoth) {
  m.SetSelection(9, 0);  // "three"
  ASSERT_TRUE(m.CaretAtBeginningOfParagraph());
  // The join drops the second paragraph along with its attributes. A margin that differs from the
  // default shows that undo brings back the paragraph itself and not merely its mark.
  text->Paragraph(1).ParagraphAttributes().SetMarginLeftRaw(30);
  Press(VK_BACK);
  EXPECT_EQ(State(), "one twothree/four/");
  EXPECT_EQ(Caret(), 8) << "at the join";
  Stack().Undo();
  EXPECT_EQ(State(), "one two/three/four/");
  EXPECT_FLOAT_EQ(text->Paragraph(1).ParagraphAttributes().MarginLeftRaw(), 30);
  Stack().Redo();
  EXPECT_EQ(State(), "one twothree/four/");
}

TEST_F(EditingFixture, DeleteRemovesAnEmptyParagraphButNotTheLast) {
  Open(PlainText(u"one\r\n\r\nthree\r\n"));
  ASSERT_EQ(State(), "one//three//");
  // Position 5 is the mark of the empty paragraph, so Delete takes the paragraph away with it.
  m.SetSelection(5, 0);
  Press(VK_DELETE);
  EXPECT_EQ(State(), "one/three//");
  // The caret goes to the empty paragraph at the end. There is no paragraph after it to join with,
  // so Delete leaves it in place.
  m.CaretMoveToEnd();
  Press(VK_DELETE);
  EXPECT_EQ(State(), "one/three//") << "the last paragraph stays";
  UndoAll();
  EXPECT_EQ(State(), "one//three//");
}

TEST_F(EditingFixture, BackspaceTakesOneCodeUnitButNeverHalfACharacter) {
  struct Case {
    const char* name;
    std::u16string before;
    // Selects the command. Plain Backspace takes only the accent from an accented "e", while
    // BackspaceWholeCharacter takes the letter too. For the emoji both give the same result, as
    // half a pair is never left behind.
    bool whole;
    const char* expected;
  } cases[] = {
      {"combining mark", u"ae\u0301", false, "ae/"}, {"whole cluster", u"ae\u0301", true, "a/"},
      {"emoji", u"a\U0001F600", false, "a/"},        {"emoji alone", u"\U0001F600", false, "/"},
      {"emoji, whole", u"a\U0001F600", true, "a/"},
  };
  for (const Case& c : cases) {
    Open(PlainText(c.before));
    m.CaretMoveToEnd();
    if (c.whole)
      m.BackspaceWholeCharacter();
    else
      EXPECT_TRUE(Press(VK_BACK));
    EXPECT_EQ(State(), c.expected) << c.name;
    EXPECT_TRUE(m.CaretValid()) << c.name;
    Stack().Undo();
    // One undo is enough in every case. The mark is added to the expected text because the
    // paragraph's text includes its own.
    EXPECT_EQ(U8(text->Paragraph(0).TextNoObjs()), U8(c.before + u"\u2029")) << c.name;
  }
}

TEST_F(EditingFixture, ForwardDeleteTakesAWholeCharacterOrJoinsParagraphs) {
  struct Case {
    const char* name;
    std::u16string document;
    // The character at this position and what belongs to it are removed. For the accented "e" that
    // means both units, unlike plain Backspace, and at 3 in the last case it is the mark between
    // "ab" and "cd".
    int32_t caret;
    const char* expected;
  } cases[] = {
      {"letter", u"abc", 2, "ac/"},
      {"emoji", u"a\U0001F600b", 2, "ab/"},
      {"mark and base", u"ae\u0301b", 2, "ab/"},
      {"paragraph end", u"ab\r\ncd", 3, "abcd/"},
  };
  for (const Case& c : cases) {
    Open(PlainText(c.document));
    const std::string start = State();
    m.SetSelection(c.caret, 0);
    EXPECT_TRUE(Press(VK_DELETE));
    EXPECT_EQ(State(), c.expected) << c.name;
    // What is removed lies behind the caret, so its position stays the same.
    EXPECT_EQ(Caret(), c.caret) << c.name;
    UndoAll();
    EXPECT_EQ(State(), start) << c.name;
  }
}

TEST_F(EditingFixture, WordDeletesAreOneEntryEach) {
  m.SetSelection(5, 0);  // the start of "two"
  // This takes "one " with its space and leaves the caret at 1, in front of "two", where
  // Ctrl+Delete then clears the rest of the paragraph but not its mark.
  EXPECT_TRUE(Press(VK_BACK, ssCtrl));
  EXPECT_EQ(State(), "two/three/four/");
  EXPECT_EQ(Stack().UndoCaption(), u"Delete Word");
  EXPECT_TRUE(Press(VK_DELETE, ssCtrl));
  EXPECT_EQ(State(), "/three/four/");
  Stack().Undo();
  Stack().Undo();
  EXPECT_EQ(State(), "one two/three/four/");
}

TEST_F(EditingFixture, ToTheLineStartAndToTheParagraphEnd) {
  m.SetSelection(13, 0);  // "thre|e"
  // The short paragraph fits on one line at 400 pixels, so the line starts where the paragraph
  // does, at 9. Characters 9 to 12 go and the last "e" remains.
  m.DeleteToBeginningOfLine();
  EXPECT_EQ(State(), "one two/e/four/");
  EXPECT_EQ(Stack().UndoCaption(), u"Delete to Beginning of Line");
  m.SetSelection(2, 0);
  m.DeleteToEndOfParagraph();
  EXPECT_EQ(State(), "o/e/four/") << "the paragraph mark stays";
  EXPECT_EQ(Stack().UndoCaption(), u"Delete to End of Paragraph");
}

TEST_F(EditingFixture, SelectAllAndDeleteLeavesOneEmptyParagraph) {
  // The selection takes in every paragraph, yet the document keeps one, because the caret needs a
  // place to stand.
  m.SelectAll();
  Press(VK_DELETE);
  EXPECT_EQ(text->ParagraphCount(), 1);
  EXPECT_EQ(State(), "/");
  EXPECT_TRUE(m.CaretValid());
  Stack().Undo();
  EXPECT_EQ(State(), "one two/three/four/");
}

// tag-lines.rtf: "Time " + tag (characters 6 to 12) + " now".
struct TagEditingFixture : EditingFixture {
  // Replaces the plain document of the base fixture. The test calls it before each case, so both
  // keys meet the tag as it was read from the file.
  void SetUp() override {
    auto data = std::make_unique<TaeTextData>();
    InitFontFallbacks();
    data->SetRTF(Utf8ToUtf16(test::ReadFile(test::TestData("edit/tag-lines.rtf"))));
    Open(std::move(data));
  }
  std::string FirstParagraph() const { return U8(text->Paragraph(0).TextNoObjs()); }
};

TEST_F(TagEditingFixture, BackspaceAfterATagAndDeleteBeforeItRemoveItWhole) {
  const std::string before = FirstParagraph();
  struct Case {
    int32_t caret;
    // The caret stands at 13, just behind the tag, or at 6, just in front of it. Either way all
    // seven characters go and the caret ends at 6, between the two spaces that had surrounded the
    // tag.
    uint16_t key;
  } cases[] = {{13, VK_BACK}, {6, VK_DELETE}};
  for (const Case& c : cases) {
    SetUp();
    m.SetSelection(c.caret, 0);
    Press(c.key);
    EXPECT_EQ(FirstParagraph(), "Time  now\u2029") << c.caret;
    EXPECT_EQ(Caret(), 6);
    Stack().Undo();
    EXPECT_EQ(FirstParagraph(), before);
  }
}

// --- the probe
// ------------------------------------------------------------------------------------------------

// The probe's output as the RTF printed after each script line, by line.
std::vector<std::pair<std::string, std::string>> ScriptSteps(const std::string& out) {
  std::vector<std::pair<std::string, std::string>> steps;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    const size_t undo = line.find(": undo=\"");
    // A step starts at a line that holds the undo caption and does not begin with a brace. RTF
    // output begins with one, so document text containing the same words is not taken for a new
    // step.
    if (undo != std::string::npos && line[0] != '{') {
      steps.emplace_back(line.substr(0, undo), "");
      continue;
    }
    // Lines before the first step are dropped. The line end removed by getline is put back, so the
    // texts of two steps can be compared exactly.
    if (!steps.empty()) steps.back().second += line + "\n";
  }
  return steps;
}

TEST(EditScriptProbe, UndoAllGivesTheStartAndRedoAllTheEnd) {
  const std::string out = testing::TempDir() + "edit-script-out.rtf";
  auto r = test::RunProbe("zvprobe-textengine", {"edit-script", test::TestData("edit/tag-lines.rtf"),
                                                 test::TestData("edit/script.txt"), out});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const auto steps = ScriptSteps(r.out);
  ASSERT_EQ(steps.size(), 18u) << r.out;  // the start and seventeen lines
  // Returns the text of the first step with this label, so a script line used twice is seen only
  // at its first use. An unknown label is reported as a failure and gives an empty string.
  auto rtfAfter = [&](const std::string& label) {
    for (const auto& [name, rtf] : steps)
      if (name == label) return rtf;
    ADD_FAILURE() << "no step " << label;
    return std::string();
  };
  EXPECT_EQ(rtfAfter("undo-all"), rtfAfter("start")) << "byte for byte";
  // The drag is the last edit of the script, so redoing everything must end in the state that
  // followed it.
  EXPECT_EQ(rtfAfter("redo-all"), rtfAfter("drag-move 51-56 44"));
  EXPECT_EQ(rtfAfter("key Backspace"), rtfAfter("type , said")) << "one Backspace takes the emoji whole";
  // Searched for in the raw output, because ScriptSteps cuts the captions off the step lines.
  EXPECT_NE(r.out.find("key Ctrl+Delete: undo=\"Delete Word\" redo=\"Can't Redo\""), std::string::npos);
  EXPECT_NE(r.out.find("undo-all: undo=\"Can't Undo\" redo=\"Move Cursor\""), std::string::npos);
  for (const char* line : {"dblclick 30 100: undo=\"Selection\"", "bold: undo=\"Bold\"",
                           "list-level +1: undo=\"List\"", "drag-move 51-56 44: undo=\"Move Selection\""})
    EXPECT_NE(r.out.find(line), std::string::npos) << line;

  // The written document holds the edits.
  TaeTextData written;
  // The saved file is read back into a new document, so these checks cover what was written and
  // not only what the probe printed.
  written.SetRTF(Utf8ToUtf16(test::ReadFile(out)));
  // Checked first, as the lines below reach into paragraphs by index.
  ASSERT_EQ(written.ParagraphCount(), 5);
  EXPECT_EQ(U8(written.Paragraph(0).TextNoObjs()).substr(0, 5), "Time ");
  EXPECT_NE(U8(written.Paragraph(0).TextNoObjs()).find(" now, said"), std::string::npos);
  EXPECT_EQ(U8(written.Paragraph(1).TextNoObjs()), "\u2028xwords pasted text\u2029");
  // Eight characters on from the start come after the separator, "xwords" and a space, which is
  // the "p" of "pasted".
  EXPECT_TRUE(written.GetAttributesAtPos(written.GetCharIndexForParagraph(1) + 8)->IsBold()) << "pasted bold";
  // The double-clicked word lost its bold, its paragraph went a list level
  // in, and "first " was dragged to the paragraph's start.
  EXPECT_EQ(U8(written.Paragraph(2).TextNoObjs()), "first a long line of text\u2029");
  EXPECT_EQ(written.Paragraph(2).ParagraphAttributes().ListLevel(), 1);
  const int32_t third = written.GetCharIndexForParagraph(2);
  // Counting on from the paragraph's first character, 8 is the "l" of "long" and 1 is the "i" of
  // "first". The dragged word has kept its bold while the double-clicked one lost it.
  EXPECT_FALSE(written.GetAttributesAtPos(third + 8)->IsBold()) << "\"long\"";
  EXPECT_TRUE(written.GetAttributesAtPos(third + 1)->IsBold());
}

TEST(EditScriptProbe, AnUnknownLineIsAnError) {
  const std::string script = testing::TempDir() + "bad-script.txt";
  { std::ofstream(script) << "type a\nfly away\n"; }
  // The stream that wrote the script was a temporary, closed at the end of its statement, so the
  // file is complete before the probe reads it. Its first line is a valid command, and the error
  // must come from the second.
  auto r = test::RunProbe("zvprobe-textengine", {"edit-script", test::TestData("edit/tag-lines.rtf"), script,
                                                 testing::TempDir() + "bad-out.rtf"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("unknown editing line"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace zv
