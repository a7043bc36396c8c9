// The input manager's clipboard, drag and drop and mouse handling, with a
// clipboard of the tests registered as the editor's clipboard.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "HX.AdvEditClipboard.h"
#include "edit_support.h"
#include "format_support.h"

namespace zv {
namespace {

using namespace formattest;
using namespace platform;

// The contents of the clipboard, kept apart from the sessions so that they outlast each of them; a
// test fills and reads them directly.
struct TTestClipboard {
  std::map<TaeClipboardDataType, std::u16string> Data;
  // Counts the formats written, not the copies: a value of 0 proves that nothing reached the
  // clipboard.
  int Writes = 0;
};

// One opened clipboard. The registered method makes a new session for each request, and they all
// share the fixture's board by reference.
struct TTestSession : IaeClipboard {
  TTestClipboard& Board;
  bool Emptied = false;
  explicit TTestSession(TTestClipboard& board) : Board(board) {}
  bool IsValidType(TaeClipboardDataType type) override { return Board.Data.count(type) > 0; }
  std::u16string GetAsString(TaeClipboardDataType type) override {
    auto found = Board.Data.find(type);
    // Looks the key up without inserting it, as Data[type] would make IsValidType true for a
    // format nobody wrote.
    return found == Board.Data.end() ? u"" : found->second;
  }
  void SetAsString(TaeClipboardDataType type, const std::u16string& value) override {
    // The first write of a session drops what an earlier one left, the later writes add to it. So
    // the text, Unicode and RTF forms of one cut stand side by side, while no old format survives
    // next to them.
    if (!Emptied) Board.Data.clear();
    Emptied = true;
    ++Board.Writes;
    Board.Data[type] = value;
  }
};

// Fixture with a text, its formatter, an attached manager, an undo host and the test clipboard.
// Positions count from 1, and a paragraph mark takes one position although the source text writes
// it as two characters.
struct ExchangeFixture : ::testing::Test {
  std::unique_ptr<TaeTextData> text = PlainText(u"one two three\r\nfour");
  std::unique_ptr<TaeTextFormatterWin> f = NewFormatter();
  TaeInputManager m;
  std::unique_ptr<edittest::TaeUndoHost> host;
  TTestClipboard board;
  void SetUp() override {
    // The method captures this fixture, so it must not stay registered after the test; TearDown
    // takes it out.
    TaeAdvEditClipboard::RegisterCreateMethod([this] { return std::make_shared<TTestSession>(board); });
    // The member is moved into the by-value parameter and comes back from there, so Open can treat
    // the first text like any later one.
    Open(std::move(text));
  }
  // Replaces the document. The manager is detached and the undo host dropped before the assignment
  // destroys the old text; the new text is formatted before it is attached, and the host is built
  // last, on the attached manager.
  void Open(std::unique_ptr<TaeTextData> document) {
    m.Detach();
    host.reset();
    text = std::move(document);
    f->Format(*text, 400.0f);
    m.Attach(*text, *f, false);
    host = std::make_unique<edittest::TaeUndoHost>(m);
  }
  void TearDown() override {
    host.reset();
    // Later tests in the process must not reach the board of a fixture that is gone.
    TaeAdvEditClipboard::RegisterCreateMethod(nullptr);
  }
  std::string Paragraph0() const { return U8(text->Paragraph(0).TextNoObjs()); }
  // True if the manager handled the key: KeyDown takes it by reference and sets it to 0 when it
  // has used it.
  bool Press(uint16_t key, TShiftState shift) {
    uint16_t k = key;
    m.KeyDown(k, shift);
    return k == 0;
  }
  std::pair<int32_t, int32_t> Selection() {
    int32_t start = 0, length = 0;
    m.GetSelection(start, length);
    return {start, length};
  }
  // A point inside the line, at the left of the character.
  ThxPointF At(int32_t pos) {
    ThxPointF p = m.GetScreenPoint(f->GetSelectionPointFromSelectionPos(TaeSelectionPos{pos, false}));
    p.Y += 5;
    return p;
  }
};

// --- clipboard ---------------------------------------------------------------------------------------------

TEST_F(ExchangeFixture, CopyNeedsASelectionAndCutNeedsAnEditableText) {
  m.Copy();
  EXPECT_EQ(board.Writes, 0) << "nothing selected";
  // In "one two three" characters 5 to 7 are "two".
  m.SetSelection(5, 3);
  m.SetReadOnly(true);
  m.Cut();
  EXPECT_EQ(board.Writes, 0);
  // U+2029 is the paragraph mark, which TextNoObjs includes at the end.
  EXPECT_EQ(Paragraph0(), "one two three\u2029");
  m.SetReadOnly(false);
  // One cut fills three formats in the same session; were each written in a session of its own,
  // just the last would be left.
  m.Cut();
  EXPECT_EQ(board.Data[TaeClipboardDataType::cdtText], u"two");
  EXPECT_EQ(board.Data[TaeClipboardDataType::cdtUnicodeText], u"two");
  EXPECT_NE(board.Data[TaeClipboardDataType::cdtRTF].find(u"two"), std::u16string::npos);
  // Both spaces around the word stay, as cutting does not tidy them up.
  EXPECT_EQ(Paragraph0(), "one  three\u2029");
  EXPECT_EQ(host->Stack().UndoCaption(), u"Cut");
  host->Stack().Undo();
  EXPECT_EQ(Paragraph0(), "one two three\u2029");
}

TEST_F(ExchangeFixture, PastePrefersRTFUnlessPlainIsAsked) {
  board.Data[TaeClipboardDataType::cdtRTF] = u"  {\\rtf1\\ansi Rich}\r\n";
  board.Data[TaeClipboardDataType::cdtUnicodeText] = u"Plain";
  board.Data[TaeClipboardDataType::cdtText] = u"Eight";
  m.SetSelection(1, 0);
  // Plain is asked for, so the RTF is passed over, and of the two plain forms the Unicode one wins
  // over the 8-bit one.
  m.Paste(TaePasteFlag::pfPlain);
  EXPECT_EQ(Paragraph0(), "Plainone two three\u2029");
  EXPECT_EQ(host->Stack().UndoCaption(), u"Paste");
  // The key takes the normal path, which prefers RTF. The caret was left behind "Plain", so "Rich"
  // follows it.
  EXPECT_TRUE(Press(VK_V, ssCtrl));
  EXPECT_EQ(Paragraph0(), "PlainRichone two three\u2029") << "the RTF, trimmed";
  board.Data.erase(TaeClipboardDataType::cdtRTF);
  board.Data.erase(TaeClipboardDataType::cdtUnicodeText);
  m.Paste();
  EXPECT_EQ(Paragraph0(), "PlainRichEightone two three\u2029") << "the 8-bit text last";
  // Blocks the paste although the clipboard still holds a usable text.
  m.SetDisallowUserEdit(true);
  m.Paste();
  EXPECT_EQ(Paragraph0(), "PlainRichEightone two three\u2029");
}

TEST_F(ExchangeFixture, WithoutAClipboardNothingIsReadOrWritten) {
  // The method exists but hands out a null session, which copying, CanPaste and GetClipboardText
  // must all cope with.
  TaeAdvEditClipboard::RegisterCreateMethod([] { return IaeClipboardPtr(); });
  m.SetSelection(1, 3);
  m.Copy();
  EXPECT_FALSE(m.CanPaste());
  // Starts as true to show that the call resets it even when there is nothing to read.
  bool isRTF = true;
  EXPECT_TRUE(TaeAdvEditClipboard::GetClipboardText(false, isRTF).empty());
  EXPECT_FALSE(isRTF);
}

// --- drag and drop
// -------------------------------------------------------------------------------------------

TEST_F(ExchangeFixture, MovingTheSelectionOntoItselfChangesNothing) {
  m.SetSelection(5, 3);  // "two"
  // Position 6 lies within the selected characters 5 to 7.
  m.UpdateDropPoint(At(6));
  ASSERT_TRUE(m.DropPointValid());
  m.MoveSelectionToDropPoint();
  EXPECT_EQ(Paragraph0(), "one two three\u2029");
  EXPECT_FALSE(m.DropPointValid()) << "the drop point is cleared";
}

TEST_F(ExchangeFixture, MovingTheSelectionAfterItselfSelectsItAtTheDropPoint) {
  m.SetSelection(1, 4);       // "one "
  // The drop point is given in the text before the move. Taking out 4 characters in front of it
  // shifts it from 13 to 9, so the moved "one " is selected at 9 with length 4.
  m.UpdateDropPoint(At(13));  // before the last "e"
  m.MoveSelectionToDropPoint();
  EXPECT_EQ(Paragraph0(), "two threone e\u2029");
  EXPECT_EQ(Selection(), std::make_pair(9, 4));
  EXPECT_EQ(host->Stack().UndoCaption(), u"Move Selection");
  // A single undo takes back both the deletion and the insertion of the move.
  host->Stack().Undo();
  EXPECT_EQ(Paragraph0(), "one two three\u2029");
}

// A moved selection that holds paragraph marks (or is one) undoes and
// redoes to the same text: the deletion keeps the marks it does not take
// and logs only what it takes; a lone mark moves as a break.
struct TMoveCase {
  // Becomes the suffix of the test's name, so it may hold just letters and digits.
  const char* Name;
  // Positions in the whole text before the move; Drop is the character in front of which the
  // selection goes.
  int32_t Start, Length, Drop;
  const char* After;  // the paragraphs joined by "|", marks left out
};

class MovingMarks : public ExchangeFixture, public ::testing::WithParamInterface<TMoveCase> {};

// Joins the paragraphs without their marks for comparing. An empty last paragraph still shows as a
// trailing "|", so the number of paragraphs is part of the result.
std::string AllText(const TaeTextData& Text) {
  std::string out;
  for (int i = 0; i < Text.ParagraphCount(); ++i) {
    std::u16string t = Text.Paragraph(i).TextNoObjs();
    // The empty check must come first, as back() on an empty string is undefined.
    if (!t.empty() && t.back() == kParaSeparator) t.pop_back();
    out += (i ? "|" : "") + U8(t);
  }
  return out;
}

TEST_P(MovingMarks, UndoAndRedoGiveTheTextsBack) {
  const TMoveCase& c = GetParam();
  Open(PlainText(u"one two\r\nthree four\r\nfive six"));
  const std::string start = AllText(*text);
  // The length is compared as well because AllText leaves the marks out: a lost or doubled mark at
  // a paragraph's end could otherwise go unseen.
  const int32_t length = text->TextDataLength();
  m.SetSelection(c.Start, c.Length);
  m.UpdateDropPoint(At(c.Drop));
  ASSERT_TRUE(m.DropPointValid());
  m.MoveSelectionToDropPoint();
  const std::string moved = AllText(*text);
  EXPECT_EQ(moved, c.After);
  ASSERT_NO_THROW(host->Stack().Undo());
  EXPECT_EQ(AllText(*text), start);
  EXPECT_EQ(text->TextDataLength(), length);
  ASSERT_TRUE(host->Stack().Redo());
  EXPECT_EQ(AllText(*text), moved);
  // The second undo checks that the redo left the stack able to go back again, not just that the
  // text looked right.
  ASSERT_NO_THROW(host->Stack().Undo());
  EXPECT_EQ(AllText(*text), start);
}

// In "one two", "three four", "five six" the marks are at 8, 19 and 28. The first case takes 5 to
// 8, "two" and its mark, and drops before the "x" at 27. The second takes the mark at 8 and drops
// before "four" at 15, which joins the first two paragraphs and splits the second.
INSTANTIATE_TEST_SUITE_P(
    Marks, MovingMarks,
    // The end of a paragraph with its mark: the words move (with the space
    // a dragged paragraph end carries), the mark stays where it was.
    ::testing::Values(TMoveCase{"AParagraphEndWithItsMark", 5, 4, 27, "one |three four|five sitwo x"},
                      TMoveCase{"ALoneMarkMovesAsABreak", 8, 1, 15, "one twothree |four|five six"}),
    [](const ::testing::TestParamInfo<TMoveCase>& Info) { return std::string(Info.param.Name); });

TEST_F(ExchangeFixture, DroppedDataGoesInAtTheDropPointSelected) {
  // Ignored, since the text would have no place to go; the next call succeeds once UpdateDropPoint
  // has run.
  m.DropData(u"x", false, true);
  EXPECT_EQ(Paragraph0(), "one two three\u2029") << "no drop point";
  m.UpdateDropPoint(At(5));
  m.DropData(u"new ", false, true);
  EXPECT_EQ(Paragraph0(), "one new two three\u2029");
  EXPECT_EQ(Selection(), std::make_pair(5, 4));
  EXPECT_EQ(host->Stack().UndoCaption(), u"Insert Text");
}

// Stands in for the platform's drag and keeps what the manager hands over.
struct TRecordingDrag : IaeDragBeginner {
  std::u16string Plain, RTF;
  uint64_t ID = 0;
  void BeginAdvEditTextDrag(const std::u16string& plain, const std::u16string& rtf, uint64_t id) override {
    Plain = plain;
    RTF = rtf;
    ID = id;
  }
};

TEST_F(ExchangeFixture, ADragCarriesTheTextsAndTheManagersID) {
  TRecordingDrag drag;
  m.SetDragBeginner(&drag);
  m.SetSelection(5, 3);
  m.DoDrag();
  EXPECT_EQ(drag.Plain, u"two");
  // The same ID lets a drop target recognise data that comes from this manager.
  EXPECT_EQ(drag.ID, m.SourceID());
  EXPECT_FALSE(drag.RTF.empty());
}

// --- mouse
// ----------------------------------------------------------------------------------------------------------

TEST_F(ExchangeFixture, ATravelOfMoreThanTheThresholdSelects) {
  struct Case {
    float dx, dy;
    bool selects;
  } cases[] = {{2, 2, false}, {3, 0, true}, {0, 3, true}};
  // Travel of 3 along one axis is enough to start selecting, while 2 along both is not.
  for (const Case& c : cases) {
    // Removes the selection of the previous round; a press inside it would prepare a drag instead.
    m.SetSelection(1, 0);
    const ThxPointF p = At(2);
    TaeCursor cursor = 0;
    m.MouseDown(TaeMouseButton::mbLeft, ssLeft, p.X, p.Y, cursor);
    EXPECT_EQ(cursor, crIBeam);
    m.MouseMove(ssLeft, p.X + c.dx, p.Y + c.dy, cursor);
    EXPECT_EQ(m.MouseDoing() == TaeMouseDoing::mdSelecting, c.selects) << c.dx << "," << c.dy;
    m.MouseUp(TaeMouseButton::mbLeft, 0, p.X + c.dx, p.Y + c.dy, cursor);
    EXPECT_EQ(m.MouseDoing(), TaeMouseDoing::mdNothing);
  }
  // Selecting follows the pointer from the press point.
  const ThxPointF p = At(2);
  TaeCursor cursor = 0;
  m.MouseDown(TaeMouseButton::mbLeft, ssLeft, p.X, p.Y, cursor);
  m.MouseMove(ssLeft, At(8).X, p.Y, cursor);
  m.MouseUp(TaeMouseButton::mbLeft, 0, At(8).X, p.Y, cursor);
  // The press is left of character 2 and the release left of character 8, which selects 2 to 7,
  // six characters.
  EXPECT_EQ(Selection(), std::make_pair(2, 6));
}

TEST_F(ExchangeFixture, AClickIntoADraggableSelectionPlacesTheCaretOnRelease) {
  int drags = 0;
  m.OnDragSelection = [&](TaeInputManager&) { ++drags; };
  m.SetSelection(5, 3);
  const ThxPointF p = At(6);
  TaeCursor cursor = 0;
  m.MouseDown(TaeMouseButton::mbLeft, ssLeft, p.X, p.Y, cursor);
  // Over a selection that can be dragged the cursor is the arrow, not the I-beam.
  EXPECT_EQ(cursor, crArrow);
  EXPECT_TRUE(m.SelectionExists()) << "kept while a drag may follow";
  // A release without travel means a plain click after all: now the selection goes and the caret
  // lands at the pressed character.
  m.MouseUp(TaeMouseButton::mbLeft, 0, p.X, p.Y, cursor);
  EXPECT_FALSE(m.SelectionExists());
  EXPECT_EQ(m.CaretTextPos().TextDataCharIndex(), 6);
  m.SetSelection(5, 3);
  m.MouseDown(TaeMouseButton::mbLeft, ssLeft, p.X, p.Y, cursor);
  // Well past the travel of 3 that counts as a move. The total of one drag also shows that the
  // click before started none.
  m.MouseMove(ssLeft, p.X + 10, p.Y, cursor);
  EXPECT_EQ(drags, 1) << "travel from inside the selection starts a drag";
  EXPECT_EQ(m.MouseDoing(), TaeMouseDoing::mdDragging);
}

TEST_F(ExchangeFixture, ARightClickKeepsTheSelectionItLiesIn) {
  m.SetSelection(5, 3);
  TaeCursor cursor = 0;
  ThxPointF p = At(6);
  m.MouseDown(TaeMouseButton::mbRight, ssRight, p.X, p.Y, cursor);
  m.MouseUp(TaeMouseButton::mbRight, 0, p.X, p.Y, cursor);
  EXPECT_EQ(Selection(), std::make_pair(5, 3));
  // Position 11 is outside characters 5 to 7, so the right click drops the selection and places
  // the caret there.
  p = At(11);
  m.MouseDown(TaeMouseButton::mbRight, ssRight, p.X, p.Y, cursor);
  m.MouseUp(TaeMouseButton::mbRight, 0, p.X, p.Y, cursor);
  EXPECT_FALSE(m.SelectionExists());
  EXPECT_EQ(m.CaretTextPos().TextDataCharIndex(), 11);
}

TEST_F(ExchangeFixture, ADoubleClickSelectsTheWord) {
  const ThxPointF p = At(10);  // in "three"
  TaeCursor cursor = 0;
  // The double click is told by the ssDouble flag alone; no first click has to come before it.
  m.MouseDown(TaeMouseButton::mbLeft, ssLeft | ssDouble, p.X, p.Y, cursor);
  m.MouseUp(TaeMouseButton::mbLeft, 0, p.X, p.Y, cursor);
  EXPECT_EQ(U8(m.SelectedText(false)).substr(0, 5), "three");
  // Selecting with the mouse leaves an entry of its own on the undo stack.
  EXPECT_EQ(host->Stack().UndoCaption(), u"Selection");
}

// tag-lines.rtf: "Time " + tag (characters 6 to 12) + " now".
struct TagExchangeFixture : ExchangeFixture {
  void SetUp() override {
    // The base comes first as it registers the clipboard; the text it opens is then replaced
    // through Open.
    ExchangeFixture::SetUp();
    auto data = std::make_unique<TaeTextData>();
    data->SetRTF(Utf8ToUtf16(test::ReadFile(test::TestData("edit/tag-lines.rtf"))));
    Open(std::move(data));
  }
};

TEST_F(TagExchangeFixture, AClickOnATagSelectsItWholeWithTheArrow) {
  const ThxPointF p = At(9);
  TaeCursor cursor = 0;
  m.MouseDown(TaeMouseButton::mbLeft, ssLeft, p.X, p.Y, cursor);
  EXPECT_EQ(cursor, crArrow);
  m.MouseUp(TaeMouseButton::mbLeft, 0, p.X, p.Y, cursor);
  // The click at 9 widens to the whole tag, characters 6 to 12, hence length 7.
  EXPECT_EQ(Selection(), std::make_pair(6, 7));
  EXPECT_EQ(cursor, crArrow);
}

TEST_F(TagExchangeFixture, TheDropPointNeverLiesInATag) {
  // Position 6 is left out because it is the tag's left edge already; 7 to 12 are the places
  // inside it.
  for (int32_t pos = 7; pos <= 12; ++pos) {
    m.UpdateDropPoint(At(pos));
    ASSERT_TRUE(m.DropPointValid());
    // Converts the point back to a position to see where it was moved: 6 is just before the tag,
    // 13 just behind it.
    const int32_t at = f->GetSelectionPosFromSelectionPoint(m.DropPoint()).TextDataCharIndex();
    EXPECT_TRUE(at == 6 || at == 13) << pos << " gave " << at;
  }
}

}  // namespace
}  // namespace zv
