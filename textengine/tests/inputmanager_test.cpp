// The input manager's caret, navigation, key table and undo log, over a
// small document with a tag and lines of different lengths.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "HX.PropertySet.h"
#include "edit_support.h"
#include "format_support.h"

namespace zv {
namespace {

using namespace formattest;
using namespace platform;

// tag-lines.rtf at 400 pixels, one line per paragraph:
//   "Time " + tag (characters 6 to 12) + " now"  (1-17)
//   "a long first line of text"                  (18-43)
//   "short"                                      (44-49)
//   "another long line of text"                  (50-75)
struct EditFixture : ::testing::Test {
  std::unique_ptr<TaeTextData> text = LoadFixture("../edit/tag-lines.rtf");
  std::unique_ptr<TaeTextFormatterWin> f = NewFormatter();
  // Declared after the text and the formatter it is attached to, so it is destroyed before them.
  TaeInputManager m;
  void SetUp() override {
    f->Format(*text, 400.0f);
    // The character positions used in the tests assume that no paragraph wraps at this width; with
    // another line count the test body is not run at all.
    ASSERT_EQ(f->Lines().size(), 4u);
    // Attached after Format, because the caret is held as a layout item plus an offset and needs
    // the laid out items.
    m.Attach(*text, *f, false);
  }
  // KeyDown takes the key by reference and sets it to 0 once a binding has handled it. The copy
  // keeps the caller's value, and the result tells whether the key was bound.
  bool Press(uint16_t key, TShiftState shift = 0) {
    uint16_t k = key;
    m.KeyDown(k, shift);
    return k == 0;
  }
  void Repeat(uint16_t key, int times, TShiftState shift = 0) {
    for (int i = 0; i < times; ++i) Press(key, shift);
  }
  // The caret as a character index (the character after the caret).
  int32_t Caret() const { return m.CaretTextPos().TextDataCharIndex(); }
  // Start and length as the manager reports them: the start is a 1-based character index, and the
  // length is 0 when there is only a caret.
  std::pair<int32_t, int32_t> Selection() {
    int32_t start = 0, length = 0;
    m.GetSelection(start, length);
    return {start, length};
  }
  float CaretX() { return m.CaretScreenPos().X; }
};

// Character indexes count from 1, so 1 is the caret before the first character.
TEST_F(EditFixture, AttachStartsAtTheTextStart) {
  EXPECT_TRUE(m.CaretValid());
  EXPECT_EQ(Caret(), 1);
  EXPECT_FALSE(m.SelectionExists());
}

// The tag counts as one step in both directions: 6 goes to 13 and 13 goes back to 6, with no stop
// at 7 to 12. The two Left presses at the end run 14 to 13, then 13 to 6.
TEST_F(EditFixture, RightOntoATagSnapsPastItAndLeftBeforeIt) {
  Repeat(VK_RIGHT, 5);
  ASSERT_EQ(Caret(), 6) << "before the tag";
  Press(VK_RIGHT);
  EXPECT_EQ(Caret(), 13) << "after the whole tag";
  Press(VK_RIGHT);
  EXPECT_EQ(Caret(), 14);
  Repeat(VK_LEFT, 2);
  EXPECT_EQ(Caret(), 6) << "back before the tag";
  EXPECT_TRUE(m.CaretValidEditPos());
}

// A run of vertical moves remembers the x it started from, not the x of the line it last landed
// on. Without that, the second Down would start from the end of "short" and land near the left of
// the last line instead of inside its "text" (71 to 74).
TEST_F(EditFixture, VerticalMovesKeepTheGoalColumn) {
  m.SetSelection(41, 0);  // inside "text" of the long line
  const float x = CaretX();
  Press(VK_DOWN);
  EXPECT_EQ(Caret(), 49) << "the short line's end";
  Press(VK_DOWN);
  // The two long lines hold different letters, so no caret stop lies at exactly the same x; the
  // match is only to within 15 units.
  EXPECT_NEAR(CaretX(), x, 15.0f) << "the column comes back on the next long line";
  EXPECT_GT(Caret(), 70);
  Press(VK_UP);
  EXPECT_EQ(Caret(), 49);
  EXPECT_FLOAT_EQ(m.NavigatingX(), x) << "the column is kept through the run";
  Press(VK_UP);
  EXPECT_EQ(Caret(), 41);
  Press(VK_LEFT);
  // -1 stands for no remembered column, so the next vertical move starts from the caret's own x.
  EXPECT_FLOAT_EQ(m.NavigatingX(), -1.0f) << "any other move forgets it";
}

// The start becomes the anchor and start plus length the caret: 20 and 3 give anchor 20 and caret
// 23. A length of 0 places a bare caret.
TEST_F(EditFixture, SelectionAsStartAndLength) {
  m.SetSelection(5, 0);
  EXPECT_EQ(Selection(), std::make_pair(5, 0));
  EXPECT_FALSE(m.SelectionExists());
  m.SetSelection(20, 3);
  EXPECT_EQ(Selection(), std::make_pair(20, 3));
  EXPECT_TRUE(m.SelectionExists());
  EXPECT_EQ(m.SelectionAnchorPos().TextDataCharIndex(), 20);
  EXPECT_EQ(Caret(), 23);
  m.SetSelection(-3, 0);
  EXPECT_TRUE(m.CaretValid()) << "a position outside the text keeps the caret";
  EXPECT_EQ(Caret(), 23);
}

// From 1, two shifted moves give caret 3 with the anchor still at 1. The plain Right then only
// drops the selection: the caret stays at 3 instead of going on to 4.
TEST_F(EditFixture, ShiftExtendsAndAPlainMoveCollapsesTheSelection) {
  int caretMoves = 0;
  m.OnCaretMove = [&](TaeInputManager&) { ++caretMoves; };
  Repeat(VK_RIGHT, 2, ssShift);
  EXPECT_EQ(Selection(), std::make_pair(1, 2));
  // The shifted moves above have already fired the event, so the count restarts to see the
  // collapse alone.
  caretMoves = 0;
  Press(VK_RIGHT);
  EXPECT_FALSE(m.SelectionExists());
  EXPECT_EQ(Caret(), 3) << "collapsed at the selection's end";
  EXPECT_GE(caretMoves, 1);
  Press(VK_RIGHT, ssCtrl | ssShift);
  EXPECT_TRUE(m.SelectionExists()) << "Ctrl+Shift+Right selects by words";
}

// The end of one item and the start of the next are the same text position with two spellings.
// Normalizing picks the left one: offset 0 in the tag's start item becomes offset 1 in the
// one-character space before it.
TEST_F(EditFixture, TheCaretBetweenTwoItemsBelongsToTheLeftOne) {
  IaeFormattedItem* space = f->FormattedEditItems()[1].get();
  IaeFormattedItem* tagStart = f->FormattedEditItems()[2].get();
  TaeSelectionPoint p{tagStart, 0};
  m.NormalizeCaretPoint(p, true, false);
  EXPECT_EQ(p.Item, space);
  EXPECT_EQ(p.AfterCharPos, 1);
}

TEST_F(EditFixture, ALineBreakCaretStaysBeforeTheBreak) {
  // Item 7 is the first paragraph's line break: word, space, the three items of the tag, space and
  // word come before it as 0 to 6.
  IaeFormattedItem* lineEnd = f->FormattedEditItems()[7].get();
  ASSERT_TRUE(lineEnd->GetIsLineBreak());
  m.SetCaretPoint(TaeSelectionPoint{lineEnd, 1}, false);
  EXPECT_EQ(Caret(), 17) << "before the paragraph's last character, not past it";
  // Sets an anchor at 1 first, so that the extending call below has a selection to grow. Offset 1
  // in the break is then kept and gives 18, where the plain call above fell back to 17.
  m.SetSelection(1, 0);
  m.SetCaretPoint(TaeSelectionPoint{lineEnd, 1}, true);
  EXPECT_EQ(Caret(), 18) << "a selection being extended takes the break in";
}

// Items 2, 3 and 4 are the tag's start, caption and end. A point inside the caption moves to the
// outer side of the nearer edge item: offset 0 goes to the start item at 0, offset 5 to the end
// item at 1, so the caret never rests within the tag.
TEST_F(EditFixture, SnappingToTheNearerTagEdge) {
  const auto& items = f->FormattedEditItems();
  IaeFormattedItem* caption = items[3].get();
  TaeSelectionPoint nearStart{caption, 0}, nearEnd{caption, 5};
  m.SnapPointToTag(nearStart, 2);
  m.SnapPointToTag(nearEnd, 2);
  EXPECT_EQ(nearStart.Item, items[2].get());
  EXPECT_EQ(nearStart.AfterCharPos, 0);
  EXPECT_EQ(nearEnd.Item, items[4].get());
  EXPECT_EQ(nearEnd.AfterCharPos, 1);
}

TEST_F(EditFixture, UpIntoATagTakesTheNearerEdgeOfTheColumn) {
  // "first" on the line below lies under the tag: its start is nearer the
  // tag's start, its end nearer the tag's end.
  struct Case {
    int32_t from;
    int32_t to;
  } cases[] = {{26, 6}, {27, 6}, {30, 13}};
  // "first" covers 25 to 29, so the carets stand after its first letter, after its second and at
  // its end. The outcome depends on measured x positions: a different font or text in the fixture
  // can move the point where 6 turns into 13.
  for (const Case& c : cases) {
    m.SetSelection(c.from, 0);
    Press(VK_UP);
    EXPECT_EQ(Caret(), c.to) << "from " << c.from;
  }
}

// Paragraph indexes count from 0, so character 18, the first of the second line, is in paragraph
// 1. The manager also passes the paragraph on to the formatter, which gets -1 as soon as a
// selection exists.
TEST_F(EditFixture, CaretAttributesComeFromTheCharacterBefore) {
  EXPECT_TRUE(m.CaretAtBeginningOfParagraph());
  m.SetSelection(18, 0);
  EXPECT_TRUE(m.CaretAtBeginningOfParagraph()) << "at a paragraph's start the next character gives them";
  EXPECT_EQ(m.CaretParagraphIndex(), 1);
  EXPECT_EQ(f->ActiveParaIndex(), 1);
  m.SetSelection(18, 3);
  EXPECT_EQ(f->ActiveParaIndex(), -1) << "no active paragraph while selecting";
}

// The manager does not know the height of the view and asks the host through OnGetPageHeight.
// Without a handler the page keys leave the caret where it is.
TEST_F(EditFixture, PageMovesNeedAPageHeight) {
  Press(VK_NEXT);
  EXPECT_EQ(Caret(), 1) << "no handler: nothing happens";
  // Far taller than the four lines, so one page move in either direction runs past the text.
  m.OnGetPageHeight = [](TaeInputManager&, float& height) { height = 10000; };
  m.SetSelection(3, 0);
  const float column = CaretX();
  Press(VK_NEXT);
  EXPECT_EQ(Caret(), 75) << "past the end: the text end, before the last paragraph mark";
  EXPECT_FLOAT_EQ(m.NavigatingX(), column) << "the column is kept for the way back";
  Press(VK_PRIOR);
  // The caret goes to the text's start and not to 3, where it was before the first page move: a
  // move past an end goes to that end and does not look up the column on the first line.
  EXPECT_EQ(Caret(), 1);
}

TEST_F(EditFixture, HostsPlaceTheCaretByParagraphAndLine) {
  m.CaretMoveToParagraph(2);
  EXPECT_EQ(Caret(), 44);
  m.CaretMoveToParagraph(99);
  EXPECT_EQ(Caret(), 75);
  // The offset within the item is the distance from its left edge, counted as characters: 26 - 24
  // = 2 gives 20 + 2 = 22. With 30 it would be 6, which is cut to the 4 letters of "long" and
  // gives 24.
  EXPECT_TRUE(m.CaretMoveToLine(1, 26));  // on "long" (characters 20 to 23, left edge 24)
  EXPECT_EQ(Caret(), 22) << "one unit per character";
  EXPECT_TRUE(m.CaretMoveToLine(1, 30));
  EXPECT_EQ(Caret(), 24) << "at most the item's length";
  EXPECT_FALSE(m.CaretMoveToLine(-1, 0));
  EXPECT_TRUE(m.CaretMoveToLine(50, 0));
  EXPECT_EQ(Caret(), 75);
}

// The length is 75 because the last paragraph mark is selected too, although End-like moves stop
// in front of it.
TEST_F(EditFixture, SelectAllRunsFromTheFirstToTheLastItem) {
  int selectionChanges = 0;
  m.OnSelChange = [&](TaeInputManager&) { ++selectionChanges; };
  EXPECT_FALSE(m.IsAllSelected());
  EXPECT_TRUE(Press('A', ssCtrl));
  EXPECT_TRUE(m.IsAllSelected());
  EXPECT_GE(selectionChanges, 1);
  EXPECT_EQ(Selection(), std::make_pair(1, 75));
  m.DeSelect();
  EXPECT_FALSE(m.SelectionExists());
  // The screen rectangle is asked for after DeSelect, so it describes the place of the caret. The
  // manager knows only editor coordinates; without OnTranslateEditorPointToScreen it reports -1
  // instead of an untranslated position.
  ThxRectF screen;
  m.GetScreenSelectionRect(screen);
  EXPECT_EQ(screen.Left, -1) << "no translation handler";
  m.OnTranslateEditorPointToScreen = [](TaeInputManager&, ThxPointF& p) { p.X += 1000; };
  m.GetScreenSelectionRect(screen);
  EXPECT_GE(screen.Left, 1000);
}

// The caret points into the layout's items, which a reformat can replace. Reformats started
// through the manager save the text position first and look up the item again afterwards; they
// differ in whether the selection comes back with the caret.
TEST_F(EditFixture, ReformatsKeepTheCaretOnlyWhenTheManagerStartsThem) {
  m.SetSelection(20, 0);
  m.DoReformatExt(true);
  EXPECT_EQ(Caret(), 20);
  m.SetSelection(20, 4);
  m.DoReformatKeepSelectionExt();
  EXPECT_EQ(Selection(), std::make_pair(20, 4));
  m.RefreshKeepCaret(false);
  EXPECT_EQ(Selection(), std::make_pair(24, 0)) << "the selection flag is dropped";
  // Called on the formatter directly, so the manager has no chance to save a position. The caret
  // becomes invalid, and keys do nothing until a call such as CaretMoveToStart places it anew.
  f->ReformatText(*text);
  EXPECT_FALSE(m.CaretValid()) << "a layout rebuilt behind the manager's back leaves no stale item";
  Press(VK_RIGHT);
  EXPECT_FALSE(m.CaretValid()) << "moves need a caret";
  m.CaretMoveToStart();
  EXPECT_EQ(Caret(), 1);
}

// The second text has its own items and wraps at half the width, so only the character index can
// carry over. Attaching without Detach keeps that index; Detach drops it, and the next Attach
// starts at 1.
TEST_F(EditFixture, AttachingAgainKeepsTheTextPosition) {
  m.SetSelection(20, 0);
  auto other = LoadFixture("../edit/tag-lines.rtf");
  auto g = NewFormatter();
  g->Format(*other, 200.0f);
  m.Attach(*other, *g, false);
  EXPECT_EQ(m.TextFormatter(), g.get());
  EXPECT_EQ(Caret(), 20);
  m.Detach();
  m.Attach(*text, *f, false);
  EXPECT_EQ(Caret(), 1) << "after Detach the caret starts again";
}

// A layout whose items do not survive a new width, as a formatter that
// rebuilds them would report.
struct TRebuildingFormatter : TaeTextFormatterWin {
  using TaeTextFormatterWin::TaeTextFormatterWin;
  // Makes the manager treat its item pointers as lost on a width change, so it has to go through
  // text positions.
  bool GetItemsSurviveReformatWidth() const override { return false; }
};

TEST_F(EditFixture, AWidthChangeKeepsCaretAndSelection) {
  m.SetSelection(20, 3);
  // The item is compared by address below: when items survive, the caret must stay on the same
  // object and not merely on the same character.
  IaeFormattedItem* caretItem = m.SelectionInfo().CaretPos.Item;
  f->ReformatWidth(150.0f);
  EXPECT_EQ(Selection(), std::make_pair(20, 3));
  EXPECT_EQ(m.SelectionInfo().CaretPos.Item, caretItem) << "surviving items are kept";

  TRebuildingFormatter g(ThxDPIHelper::Create());
  g.Format(*text, 400.0f);
  m.Attach(*text, g, false);
  m.SetSelection(20, 3);
  g.ReformatWidth(150.0f);
  EXPECT_EQ(Selection(), std::make_pair(20, 3)) << "kept as text positions";
  // The formatter is local and is destroyed before the fixture's manager, so the manager has to
  // let go of it here.
  m.Detach();
}

// colours.rtf: "plain red plain" / "next plain", "red" and "next" in red.
TEST(InputManagerCaretAttributes, TakenFromTheCharacterBeforeExceptAtAParagraphStart) {
  auto text = LoadFixture("../edit/colours.rtf");
  auto f = NewFormatter();
  f->Format(*text, 400.0f);
  TaeInputManager m;
  m.Attach(*text, *f, false);
  // Red is in the lowest byte of the colour value.
  constexpr TColor kRed = 0x0000FF;
  struct Case {
    int32_t caret;
    bool red;
  } cases[] = {{7, false}, {8, true},  {10, true}, {11, false},
               {17, true}, {18, true}, {21, true}, {22, false}};
  // "red" is 7 to 9 and "next" is 17 to 20. Caret 7 follows the space at 6 and is not red, while
  // 10 follows the "d" and still is. Caret 17 would take the paragraph mark at 16, but at a
  // paragraph's start the character after it counts, so it is red.
  for (const Case& c : cases) {
    m.SetSelection(c.caret, 0);
    ASSERT_EQ(m.CaretTextPos().TextDataCharIndex(), c.caret);
    EXPECT_EQ(m.CaretTextAttributes().Color() == kRed, c.red) << c.caret;
  }
  // A selection that starts at the end of "red": its first character, the
  // space after it, gives them.
  m.SetSelection(10, 3);
  EXPECT_NE(m.CaretTextAttributes().Color(), kRed);
  // The selection covers 8 to 10 and leaves the caret at 11, after a space that is not red. The
  // result is still red, so the selection's first character decides and not the caret.
  m.SetSelection(8, 3);
  EXPECT_EQ(m.CaretTextAttributes().Color(), kRed);
}

// Queries must work before Attach: they give the defaults, a height of 10 and a bare caret at
// position 1.
TEST(InputManagerBasics, WithoutALayoutTheCaretIsSmallAndInvalid) {
  TaeInputManager m;
  EXPECT_FALSE(m.CaretValid());
  EXPECT_EQ(m.CaretScreenHeight(), 10);
  int32_t start = 0, length = 0;
  m.GetSelection(start, length);
  EXPECT_EQ(start, 1);
  EXPECT_EQ(length, 0);
}

// The caret event doubles as the notice that the overwrite mode changed, which is why setting the
// same value must stay silent.
TEST_F(EditFixture, OverwriteModeFiresOnlyOnAChange) {
  int caretMoves = 0;
  m.OnCaretMove = [&](TaeInputManager&) { ++caretMoves; };
  m.SetOverwriteMode(false);
  EXPECT_EQ(caretMoves, 0) << "the current value changes nothing";
  EXPECT_TRUE(Press(VK_INSERT));
  EXPECT_TRUE(m.OverwriteMode());
  EXPECT_EQ(caretMoves, 1) << "the host redraws the caret shape";
  m.SetToggleOverwriteOnInsertKey(false);
  Press(VK_INSERT);
  EXPECT_TRUE(m.OverwriteMode()) << "the Insert key may be kept from toggling";
}

// --- source ids -------------------------------------------------------------------------------------

TEST(InputManagerSourceID, EveryManagerHasItsOwn) {
  TaeInputManager a, b;
  EXPECT_NE(a.SourceID(), b.SourceID());
}

// The ids use all 64 bits, so values from 0x8000000000000000 upwards must not turn negative on
// their way through text.
TEST(InputManagerSourceID, DecimalTextRoundTripsOverTheWholeUnsignedRange) {
  for (uint64_t id : {uint64_t{0}, uint64_t{42}, uint64_t{0x7FFFFFFFFFFFFFFF}, uint64_t{0x8000000000000000},
                      uint64_t{0xFFFFFFFFFFFFFFFF}}) {
    // Starts at 1, which is none of the ids tried, so a result that was never written would show.
    uint64_t back = 1;
    ASSERT_TRUE(TaeInputManager::SourceIDFromText(TaeInputManager::SourceIDToText(id), back)) << id;
    EXPECT_EQ(back, id);
  }
  TaeInputManager m;
  uint64_t back = 0;
  ASSERT_TRUE(TaeInputManager::SourceIDFromText(TaeInputManager::SourceIDToText(m.SourceID()), back));
  EXPECT_EQ(back, m.SourceID());
  // Only plain decimal digits within range are accepted: no sign, blank, hex prefix or trailing
  // letter. 18446744073709551616 is 2 to the power of 64, one more than fits. On failure the
  // output keeps its old value, here 7.
  for (const char16_t* bad : {u"", u"-1", u"+5", u" 5", u"5 ", u"12a", u"18446744073709551616", u"0x10"}) {
    uint64_t value = 7;
    EXPECT_FALSE(TaeInputManager::SourceIDFromText(bad, value)) << Utf16ToUtf8(bad);
    EXPECT_EQ(value, 7u);
  }
}

// --- the key table -----------------------------------------------------------------------------------

TEST(KeyBindings, TheFixedTable) {
  using R = IaeKeyBindingResponder;
  struct Case {
    uint16_t key;
    TShiftState shift;
    TaeKeyBindingCommand command;
  } cases[] = {
      {VK_LEFT, ssAlt, nullptr},
      {VK_HOME, ssAlt | ssCtrl, nullptr},
      {'A', ssCtrl | ssShift, nullptr},
      {'C', ssCtrl | ssShift, nullptr},
      {VK_DELETE, ssCtrl | ssShift, nullptr},
      {VK_INSERT, ssCtrl, nullptr},
      {VK_INSERT, ssShift, &R::Paste},
      {VK_DELETE, ssShift, &R::Cut},
      {VK_RIGHT, ssCtrl | ssShift, &R::MoveWordRightAndModifySelection},
      {VK_END, ssShift, &R::MoveToEndOfLineAndModifySelection},
      {VK_RIGHT, 0, &R::MoveForward},
      {VK_RIGHT, ssLeft | ssDouble, &R::MoveForward},
      {VK_BACK, 0, &R::BackspaceByDecomposing},
      {VK_BACK, ssCtrl, &R::DeleteWordBackward},
      {'Z', ssCtrl, nullptr},
      {'A', 0, nullptr},
  };
  // A null command means that the key is not bound. Ctrl, Alt and Shift have to match exactly, so
  // Ctrl+A is bound but Ctrl+Shift+A is not, while mouse state bits such as ssLeft and ssDouble
  // are ignored.
  for (const Case& c : cases)
    EXPECT_TRUE(FindKeyBinding(c.key, c.shift) == c.command) << c.key << "/" << c.shift;
}

// A key left as it was tells the host that it may handle the key itself; 0 tells it that the
// manager has done so.
TEST_F(EditFixture, KeyDownClearsOnlyBoundKeys) {
  uint16_t key = VK_LEFT;
  m.KeyDown(key, ssAlt);
  EXPECT_EQ(key, VK_LEFT);
  key = VK_RIGHT;
  m.KeyDown(key, 0);
  EXPECT_EQ(key, 0);
}

// --- the undo log ---------------------------------------------------------------------------------------

struct UndoFixture : EditFixture {
  std::unique_ptr<edittest::TaeUndoHost> host;
  void SetUp() override {
    EditFixture::SetUp();
    // Built after the base SetUp, so the first caret placement by Attach happens with no stack and
    // is not in the log.
    host = std::make_unique<edittest::TaeUndoHost>(m);
  }
  void TearDown() override { host.reset(); }
  IhxUndoStack& Stack() { return host->Stack(); }
  // Counts undo steps as the user sees them, each of which may hold several actions.
  size_t Sequences() { return Stack().GetAllUndoSeqInfosFromBookmarkDown().size(); }
};

// Moves of the same kind join the sequence on top of the stack, but a selection starts one of its
// own. The first Undo therefore goes from caret 5 with anchor 3 back to a bare caret at 3, and the
// second to 1.
TEST_F(UndoFixture, CaretMovesMergeAndUndoRestoresTheCaret) {
  Repeat(VK_RIGHT, 2);
  EXPECT_EQ(Sequences(), 1u);
  EXPECT_EQ(Stack().UndoCaption(), u"Move Cursor");
  Repeat(VK_RIGHT, 2, ssShift);
  EXPECT_EQ(Sequences(), 2u);
  EXPECT_EQ(Stack().UndoCaption(), u"Selection");
  int finished = 0;
  m.OnAfterUndoSeqComplete = [&](TaeInputManager&) { ++finished; };
  ASSERT_TRUE(Stack().Undo());
  EXPECT_EQ(Caret(), 3);
  EXPECT_FALSE(m.SelectionExists());
  EXPECT_EQ(finished, 1);
  ASSERT_TRUE(Stack().Undo());
  EXPECT_EQ(Caret(), 1);
  ASSERT_TRUE(Stack().Redo());
  EXPECT_EQ(Caret(), 3);
  ASSERT_TRUE(Stack().Redo());
  EXPECT_EQ(Selection(), std::make_pair(3, 2));
  // The event fires once for each whole sequence, on redo as well as on undo: two of each make 4.
  EXPECT_EQ(finished, 4);
}

TEST_F(EditFixture, CaretMovesOfTwoEditorsMergeOnASharedStack) {
  auto otherText = LoadFixture("../edit/tag-lines.rtf");
  auto g = NewFormatter();
  g->Format(*otherText, 400.0f);
  TaeInputManager other;
  other.Attach(*otherText, *g, false);
  ThxUndoManager undo;
  edittest::TaeUndoHost first(m), second(other);
  undo.AddUndoObject(&first);
  undo.AddUndoObject(&second);
  IhxUndoStack& stack = *undo.UndoStack();
  Press(VK_RIGHT);
  uint16_t key = VK_RIGHT;
  other.KeyDown(key, 0);
  // The first call has set the key to 0, so it is assigned again inside the argument, which still
  // passes the variable by reference.
  other.KeyDown(key = VK_RIGHT, 0);
  Press(VK_RIGHT);
  // Four moves, switching from one editor to the other and back, make a single step. Its undo has
  // to reach both managers, so both carets return to 1.
  EXPECT_EQ(stack.GetAllUndoSeqInfosFromBookmarkDown().size(), 1u);
  EXPECT_EQ(stack.UndoCaption(), u"Move Cursor");
  ASSERT_TRUE(stack.Undo());
  EXPECT_EQ(Caret(), 1);
  EXPECT_EQ(other.CaretTextPos().TextDataCharIndex(), 1);
  // The hosts are declared after the undo manager and are destroyed first, so they are taken off
  // it while they still exist.
  undo.RemoveUndoObject(&first);
  undo.RemoveUndoObject(&second);
}

// Undo runs through a sequence backwards and redo forwards. The undo signal at the front and the
// redo signal at the back are thus each reached last in their direction, once the other actions
// have been applied.
TEST_F(UndoFixture, ASequenceIsFramedBySignals) {
  Press(VK_RIGHT);
  std::vector<std::u16string> names;
  ThxUndoSequenceInfo info;
  ASSERT_TRUE(Stack().GetUndoSeqInfo(info));
  auto last = std::dynamic_pointer_cast<IhxUndoActionPropSet>(info.LastInSequence);
  ASSERT_TRUE(last);
  EXPECT_EQ(last->Caption(), u"(im notify on redo)");
  EXPECT_EQ(last->PropSet().GetPropertyValue(u"im-signal-type", ThxVariant::Text(u"")).ToString(), u"redo");
  EXPECT_TRUE(IsInputManagerUndoAction(info.LastInSequence));
  EXPECT_EQ(Stack().ActionCount(), 5) << "marker, undo signal, caret before, caret after, redo signal";
}

TEST_F(UndoFixture, CaretMovesLeaveTheChangeFlagAlone) {
  Repeat(VK_RIGHT, 3);
  EXPECT_FALSE(m.TextDataInputChangeUndoFlag());
}

// EXPECT_THROW checks only the type. The inner catch compares the message and throws again, so
// both are covered.
TEST_F(UndoFixture, UndoWhileLoggingAndForeignActionsAreRefused) {
  auto foreign = CreateInputManagerUndoAction(NewGUID(), u"x");
  EXPECT_THROW(
      {
        try {
          m.Undo(foreign);
        } catch (const Exception& e) {
          EXPECT_STREQ(e.what(), "Incorrect undo object");
          throw;
        }
      },
      Exception);
  Press(VK_RIGHT);
  ThxUndoSequenceInfo info;
  ASSERT_TRUE(Stack().GetUndoSeqInfo(info));
  // Leaves a sequence open on purpose. Undoing now would change the document in the middle of the
  // log, so the manager has to refuse even one of its own actions.
  m.BeginUndoSeq(false, u"test", u"Test");
  EXPECT_THROW(
      {
        try {
          m.Undo(info.LastInSequence);
        } catch (const Exception& e) {
          EXPECT_STREQ(e.what(), "Can't process an undo action while we are logging a sequence");
          throw;
        }
      },
      Exception);
  m.EndUndoSeq();
  EXPECT_EQ(Caret(), 2) << "nothing changed";
}

TEST_F(UndoFixture, LoggedChangesUndoAndRedo) {
  // A change logged as the editing commands log theirs: paragraph 1 gets
  // centred, and a missing final paragraph is added.
  auto before = text->Paragraph(1).ParagraphAttributes().Clone();
  auto after = before->Clone();
  after->SetAlignment(TaeParagraphAlignment::aepaCenter);
  m.BeginUndoSeq(false, u"im-attribute", u"Alignment");
  // LogAction returns the logged action, and its data is filled in afterwards, while the sequence
  // is still open. Undo assigns the before object to the paragraph at the stored index, redo the
  // after object.
  auto action = m.LogAction(u"im-attribute-par", u"Paragraph Attribute");
  ASSERT_TRUE(action);
  action->PropSet().SetPropertyValue(u"parattributes-idx", dtInt, ThxVariant::Int(1));
  action->ObjectDictionary()[u"parattributes-object-before"] =
      std::shared_ptr<TaeParagraphAttributes>(before->Clone());
  action->ObjectDictionary()[u"parattributes-object-after"] =
      std::shared_ptr<TaeParagraphAttributes>(after->Clone());
  text->Paragraph(1).ParagraphAttributes().Assign(*after);
  m.EndUndoSeq();
  // Unlike the caret moves above, a logged change sets the flag. It follows undo and redo, so it
  // tells whether the text differs from its reference state, not whether it was ever edited.
  EXPECT_TRUE(m.TextDataInputChangeUndoFlag());
  EXPECT_EQ(Stack().UndoCaption(), u"Alignment");

  ASSERT_TRUE(Stack().Undo());
  EXPECT_EQ(text->Paragraph(1).ParagraphAttributes().Alignment(), before->Alignment());
  EXPECT_FALSE(m.TextDataInputChangeUndoFlag()) << "back at the state before the first change";
  ASSERT_TRUE(Stack().Redo());
  EXPECT_EQ(text->Paragraph(1).ParagraphAttributes().Alignment(), TaeParagraphAlignment::aepaCenter);
  EXPECT_TRUE(m.TextDataInputChangeUndoFlag());
}

// The reset makes the state after "Second" the new reference. Undoing "Second" leaves that state,
// so the flag must come on again, although undo normally moves towards an unchanged text.
TEST_F(UndoFixture, TheFlagResetIsUndoneWithTheSequenceBeforeIt) {
  m.BeginUndoSeq(false, u"t", u"First");
  m.LogAction(u"im-attribute-format", u"attributeformat");
  m.EndUndoSeq();
  m.BeginUndoSeq(false, u"t", u"Second");
  m.LogAction(u"im-attribute-format", u"attributeformat");
  m.EndUndoSeq();
  ASSERT_TRUE(m.TextDataInputChangeUndoFlag());
  m.ResetTextDataInputChangeUndoFlag();
  EXPECT_FALSE(m.TextDataInputChangeUndoFlag());
  ASSERT_TRUE(Stack().Undo());
  EXPECT_TRUE(m.TextDataInputChangeUndoFlag()) << "the text differs again from the host's reference";
}

// CheckParagraph logs the paragraph it adds, so the addition belongs to the open sequence. Redo
// must bring back a visible paragraph, at the old count as its index.
TEST_F(UndoFixture, AnAddedEndParagraphIsTakenOutAndPutBack) {
  // With every paragraph hidden the text needs a final one to type into.
  for (const auto& paragraph : text->Paragraphs()) paragraph->SetWYSIWYGHidden(true);
  const int32_t count = text->ParagraphCount();
  m.BeginUndoSeq(false, u"t", u"Check");
  m.CheckParagraph(false);
  m.EndUndoSeq();
  ASSERT_EQ(text->ParagraphCount(), count + 1);
  ASSERT_TRUE(Stack().Undo());
  EXPECT_EQ(text->ParagraphCount(), count);
  ASSERT_TRUE(Stack().Redo());
  EXPECT_EQ(text->ParagraphCount(), count + 1);
  EXPECT_FALSE(text->Paragraph(count).WYSIWYGHidden());
}

TEST_F(UndoFixture, TypingExtendsASequenceEndedByTheHostsOwnAction) {
  // A host sharing the manager's undo object (the outline editor) joins the
  // typing sequence and ends it with an action of its own.
  m.InsertText(true, u"a", false);
  Stack().ExtendLastEventSequence();
  // Now the last action of the typing sequence carries the manager's object id but was not logged
  // by the manager. The next InsertText must cope with that and still extend the sequence.
  Stack().Push(NewUndoActionPropSet(m.UndoObjectID(), u"host step"));
  Stack().EndEventSequence();
  const size_t before = Sequences();
  EXPECT_NO_THROW(m.InsertText(true, u"b", false));
  EXPECT_EQ(Sequences(), before) << "the second letter extends the typing";
}

TEST_F(UndoFixture, NothingIsLoggedWithoutAnObjectIdOrWhileDisabled) {
  m.DisableUndoLog();
  Press(VK_RIGHT);
  m.EnableUndoLog();
  // One disable and two enables: the surplus call has to be ignored, and the next move is logged
  // as usual with its 5 actions.
  m.EnableUndoLog();  // never below 0
  EXPECT_EQ(Stack().ActionCount(), 0);
  Press(VK_RIGHT);
  EXPECT_EQ(Stack().ActionCount(), 5);
  m.SetUndoStack(host->UndoStack(), TGUID{});
  Press(VK_RIGHT);
  EXPECT_EQ(Stack().ActionCount(), 5);
  EXPECT_EQ(Caret(), 4) << "the moves run unlogged";
}

// Each kind of change, made and logged as the editing commands do, over
// "one two" / "three" / "four": undo brings the document back, redo makes
// the change again.
struct ActionKindFixture : UndoFixture {
  void SetUp() override {
    UndoFixture::SetUp();
    // Detached before the text is replaced, since the assignment destroys the one the manager was
    // using. The new text is laid out before it is attached.
    m.Detach();
    text = PlainText(u"one two\r\nthree\r\nfour");
    f->Format(*text, 400.0f);
    m.Attach(*text, *f, false);
  }
  // The paragraph count is part of the state, so that a change in the paragraph structure is
  // compared along with the characters.
  std::string State() const { return U8(text->Text()) + "#" + std::to_string(text->ParagraphCount()); }
  template <class T>
  static void Keep(IhxUndoActionPropSet& a, const char16_t* name, std::unique_ptr<T> object) {
    // The action takes ownership. The object stays alive for as long as the dictionary entry,
    // independent of the document it was copied from.
    a.ObjectDictionary()[name] = std::shared_ptr<T>(std::move(object));
  }
  static void Int(IhxUndoActionPropSet& a, const char16_t* name, int32_t v) {
    a.PropSet().SetPropertyValue(name, dtInt, ThxVariant::Int(v));
  }
  static void Bool(IhxUndoActionPropSet& a, const char16_t* name, bool v) {
    a.PropSet().SetPropertyValue(name, dtBoolean, ThxVariant::Bool(v));
  }
  static void Text(IhxUndoActionPropSet& a, const char16_t* name, const std::u16string& v) {
    a.PropSet().SetPropertyValue(name, dtStr, ThxVariant::Text(v));
  }
};

// The text starts with "one" at 1 to 3, a space at 4 and "two" at 5 to 7. Most cases work at
// position 4, directly after "one". The keys and value types written here are what the manager
// reads back on undo and redo, so both sides have to agree on them.
TEST_F(ActionKindFixture, EveryKindUndoesAndRedoes) {
  struct Case {
    const char* name;
    const char16_t* id;
    // Changes the document and fills the logged action.
    std::function<void(TaeTextData&, IhxUndoActionPropSet&)> change;
  } cases[] = {
      {"typing", u"im-typing",
       [](TaeTextData& t, IhxUndoActionPropSet& a) {
         t.InsertText(u"XY", 4, true, nullptr);
         Text(a, u"text", u"XY");
         Bool(a, u"user-typed", true);
         Int(a, u"pos", 4);
         Int(a, u"len", 2);
       }},
      {"delete selection", u"im-deleteselection",
       [](TaeTextData& t, IhxUndoActionPropSet& a) {
         // The section must be copied before the delete, as undo has nothing else to restore it
         // from. It is given by first and last character, 4 to 6, while DeleteText takes a start
         // and a length, 4 and 3: the same three characters.
         Keep(a, u"textdata-object", t.NewTextDataFromSection(4, 6, false));
         t.DeleteText(4, 3, false);
         Int(a, u"pos", 4);
         Int(a, u"len", 3);
         Bool(a, u"keep-end-par", false);
       }},
      {"insert text data", u"im-inserttextdata",
       [](TaeTextData& t, IhxUndoActionPropSet& a) {
         auto inserted = PlainText(u"ab")->NewTextDataFromSection(1, 2, false);
         const int32_t length = t.TextLength();
         t.InsertTextData(*inserted, 4, false, false, nullptr, false);
         Int(a, u"pos", 4);
         // The length is measured as the growth of the text and not assumed from the inserted
         // data, because undo removes exactly this many characters.
         Int(a, u"len", t.TextLength() - length);
         Keep(a, u"textdata-object", std::move(inserted));
       }},
      {"insert tag", u"im-ins-immutable",
       [](TaeTextData& t, IhxUndoActionPropSet& a) {
         int32_t length = 0;
         // The call reports through its length argument how many characters the tag takes up in
         // the text, and that number is what gets logged.
         t.InsertImmutable(TaeTextRunImmutableType::itTagText, u"Tag", u"{g}", 4, length, true, nullptr);
         Int(a, u"pos", 4);
         Int(a, u"len", length);
         Text(a, u"caption", u"Tag");
         Text(a, u"guid", u"{g}");
         Int(a, u"type-ord", static_cast<int32_t>(TaeTextRunImmutableType::itTagText));
       }},
      {"split paragraph", u"im-split-par",
       [](TaeTextData& t, IhxUndoActionPropSet& a) {
         // Position and paragraph index are enough here: undo joins the two halves again, so no
         // copy of the text is kept.
         t.SplitParagraphAtCharIndex(4, false);
         Int(a, u"charpos", 4);
         Int(a, u"par-index", 0);
         Bool(a, u"shift", false);
       }},
      {"delete paragraph", u"im-delete-par",
       [](TaeTextData& t, IhxUndoActionPropSet& a) {
         // The clone has to come before DeleteParagraph, which removes the original.
         Keep(a, u"paragraph-object", t.Paragraph(1).Clone());
         t.DeleteParagraph(1);
         Int(a, u"paragraph-index", 1);
       }},
      {"combine paragraphs", u"im-combine-pars",
       [](TaeTextData& t, IhxUndoActionPropSet& a) {
         // Both paragraphs are cloned before they are joined, so that undo can restore each with
         // its own attributes.
         Keep(a, u"par1-object", t.Paragraph(0).Clone());
         Keep(a, u"par2-object", t.Paragraph(1).Clone());
         t.ConcatenateFollowingParagraph(0, false);
         Int(a, u"par1-index", 0);
       }},
  };
  // Every case ends with an undo, so the next one starts from the same document; clearing the redo
  // list drops the step that was just undone.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = State();
    m.SetSelection(4, 0);
    m.BeginUndoSeq(false, u"test", u"Change");
    // The caret is logged on both sides of the change. Undo, running backwards, comes to this
    // entry after the text has been restored, so position 4 exists again when the caret is put
    // there.
    m.LogCaret(true);
    auto action = m.LogAction(c.id, u"Change");
    ASSERT_TRUE(action);
    c.change(*text, *action);
    // The change went straight to the text, so the layout is rebuilt before the caret is logged
    // again.
    m.DoReformatExt(true);
    m.LogCaret(true);
    m.EndUndoSeq();
    const std::string after = State();
    ASSERT_NE(after, before);
    ASSERT_TRUE(Stack().Undo());
    EXPECT_EQ(State(), before);
    EXPECT_EQ(Caret(), 4) << "the caret from before the change";
    ASSERT_TRUE(Stack().Redo());
    EXPECT_EQ(State(), after);
    ASSERT_TRUE(Stack().Undo());
    Stack().ClearRedo();
  }
}

TEST_F(ActionKindFixture, AttributeActionsSwapTheStoredAttributes) {
  constexpr TColor kRed = 0x0000FF;
  // Reads the document afresh on each call, so it shows what undo and redo have done to the text.
  auto colour = [&](int32_t pos) { return text->GetAttributesAtPos(pos)->Color(); };
  const TColor original = colour(2);
  ASSERT_NE(original, kRed);
  m.BeginUndoSeq(false, u"im-attribute", u"Colour");
  auto action = m.LogAction(u"im-attribute-text", u"Text Attribute");
  ASSERT_TRUE(action);
  auto before = text->GetAttributesAtPos(2)->Clone();
  auto after = before->Clone();
  after->SetColor(kRed);
  // Position 1 with length 3 is the word "one". Character 2 lies inside it and has to change,
  // character 5 is the "t" of "two" and has to keep its colour.
  Int(*action, u"textattributes-pos", 1);
  Int(*action, u"textattributes-len", 3);
  Keep(*action, u"textattributes-object-before", before->Clone());
  Keep(*action, u"textattributes-object-after", after->Clone());
  // The range is returned as attribute runs that can be changed in place, and each gets the same
  // new attributes.
  for (TaeTextAttributes* run : text->AttributeModificationRunArray(1, 3)) run->Assign(*after);
  m.LogAction(u"im-attribute-format", u"attributeformat");
  m.EndUndoSeq();
  ASSERT_EQ(colour(2), kRed);
  ASSERT_TRUE(Stack().Undo());
  EXPECT_EQ(colour(2), original);
  ASSERT_TRUE(Stack().Redo());
  EXPECT_EQ(colour(2), kRed);
  EXPECT_EQ(colour(5), original) << "only the logged range";
}

// The action is logged without an index or a paragraph object. Undo has to fail with an exception
// before it touches the document, not fall back to a default index.
TEST_F(ActionKindFixture, AnActionMissingItsKeysIsNotApplied) {
  m.BeginUndoSeq(false, u"test", u"Broken");
  ASSERT_TRUE(m.LogAction(u"im-delete-par", u"Delete Text"));
  m.EndUndoSeq();
  const std::string before = State();
  EXPECT_THROW(Stack().Undo(), Exception) << "the stack reports the action it could not apply";
  EXPECT_EQ(State(), before);
}

// The name passed in becomes the prefix of every key, so several selections can share one property
// set. Reading from a set without the keys returns false and also resets the output: the caret
// position goes from 7 to 0.
TEST(InputManagerUndo, SavedSelectionKeys) {
  ThxPropertySet set;
  TaeSavedSelectionPos pos;
  pos.Valid = true;
  pos.Selecting = true;
  pos.Caret = {7, true};
  pos.Anchor = {3, false};
  WriteSavedSelectionToPropertySet(set, u"sel", pos);
  EXPECT_EQ(set.GetPropertyValue(u"sel-Caret-TextPos", ThxVariant::Int(0)).ToInt64(), 7);
  EXPECT_TRUE(set.GetPropertyValue(u"sel-Caret-AfterChar", ThxVariant::Bool(false)).ToBoolean());
  EXPECT_EQ(set.GetPropertyValue(u"sel-Anchor-TextPos", ThxVariant::Int(0)).ToInt64(), 3);
  TaeSavedSelectionPos back;
  ASSERT_TRUE(ReadSavedSelectionFromPropertySet(set, u"sel", back));
  EXPECT_EQ(back.Caret, pos.Caret);
  EXPECT_EQ(back.Anchor, pos.Anchor);
  EXPECT_TRUE(back.Valid && back.Selecting);
  ThxPropertySet empty;
  EXPECT_FALSE(ReadSavedSelectionFromPropertySet(empty, u"sel", back));
  EXPECT_EQ(back.Caret.TextPos, 0);
}

// --- the probe ------------------------------------------------------------------------------------------

TEST(EditProbe, KeysPrintBindingCaretSelectionAndUndoNames) {
  const std::vector<std::string> keys = {"Right",    "Right",       "Right", "Right", "Right",
                                         "Right",    "Down",        "Down",  "Up",    "Ctrl+Shift+Right",
                                         "Alt+Left", "Ctrl+Insert", "Ctrl+Z"};
  std::vector<std::string> args = {"edit", test::TestData("edit/tag-lines.rtf"), "400"};
  args.insert(args.end(), keys.begin(), keys.end());
  auto r = test::RunProbe("zvprobe-textengine", args);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  std::vector<std::string> lines;
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // Two lines come before the keys, so the key at index i is printed on line i + 2: the sixth
  // Right is lines[7] and Ctrl+Z, the thirteenth key, lines[14].
  ASSERT_EQ(lines.size(), keys.size() + 2) << r.out;
  EXPECT_EQ(lines[0].rfind("source_id: ", 0), 0u);
  EXPECT_EQ(lines[7],
            "Right: handled=yes caret=13 selection=13+0 undo=\"Move Cursor\" redo=\"Can't Redo\" sequences=1")
      << "past the tag, all moves in one entry";
  // The editor lays its text out as the program's editors do (its own
  // defaults, the RTF's fonts aside).
  EXPECT_EQ(lines[8].rfind("Down: handled=yes caret=35 ", 0), 0u) << lines[8];
  EXPECT_EQ(lines[10].rfind("Up: handled=yes caret=35 ", 0), 0u) << "back on the column of the first Down";
  // The word move goes from 35 to 36, across the space before "of", and opens a second undo step.
  EXPECT_NE(lines[11].find("selection=35+1 undo=\"Selection\" redo=\"Can't Redo\" sequences=2"),
            std::string::npos)
      << lines[11];
  EXPECT_EQ(lines[12].rfind("Alt+Left: handled=no caret=36", 0), 0u) << lines[12];
  EXPECT_EQ(lines[13].rfind("Ctrl+Insert: handled=no", 0), 0u) << lines[13];
  // Ctrl+Z has no entry in the key table, so the probe performs the undo as the host would. The
  // selection is gone, the caret is back at 35, and "Selection" has moved to the redo side.
  EXPECT_EQ(lines[14],
            "Ctrl+Z: handled=host-undo caret=35 selection=35+0 undo=\"Move Cursor\" redo=\"Selection\" "
            "sequences=1");
}

// A key name that cannot be parsed ends the probe with exit code 1 and a message on the error
// stream; it is not passed over as an unbound key.
TEST(EditProbe, AnUnknownKeyIsAnError) {
  auto r =
      test::RunProbe("zvprobe-textengine", {"edit", test::TestData("edit/tag-lines.rtf"), "400", "Hyper+Q"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err.rfind("error: ", 0), 0u) << r.err;
}

}  // namespace
}  // namespace zv
