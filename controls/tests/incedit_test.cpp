// The type-ahead edit: the cell queries on formats and maps, typing with
// completion through a book-name lookup in the scripture format, closed and
// open cells, Backspace and Delete over cells, optional cells, Tab and the
// arrows between cells, select-all, and the clipboard that cannot change the
// text. Keys go through the line edit with QtTest.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QTest>
#include <memory>
#include <vector>

#include "HX.Strings.h"
#include "HXctrl.IncEdit.VCL.h"
#include "test_app.h"
#include "zv_test_support.h"

namespace zv {
namespace {

using test::DrainEvents;
using test::EnsureApp;

// Eight cells: 1 "A", 2 the space, 3 "nn", 4 ":", 5 "nn\", 6 "-", 7 "nn", 8 ")". The backslash
// ends the required part, so the cells from 6 on are optional. Lower case n is a closed number
// cell.
const std::u16string kScripture = u"A nn:nn\\-nn)";

TEST(IncCells, ScannerCountsCellsOfFormatsAndMaps) {
  EXPECT_EQ(IncCellCount(kScripture, false), 8);
  EXPECT_EQ(IncOptionalCellNumber(kScripture), 6);
  EXPECT_EQ(IncOptionalCellNumber(u"A"), 0);
  // The backslash belongs to the cell before the optional ones.
  EXPECT_EQ(ThxCustomIncEdit::GetCellValue(5, kScripture, kScripture), u"nn\\");
  EXPECT_EQ(ThxCustomIncEdit::GetCellValue(6, kScripture, kScripture), u"-");
  EXPECT_EQ(IncCellTypeOf(kScripture, 2, false), ictSeparator);
  EXPECT_EQ(IncCellTypeOf(kScripture, 3, false), ictNumericClosed);
  // Cell -1 means the last one, here the ")" of cell 8. Cells 0 and 9 lie outside the format and
  // read as ictOther.
  EXPECT_EQ(IncCellTypeOf(kScripture, -1, false), ictSeparator);
  EXPECT_EQ(IncCellTypeOf(kScripture, 0, false), ictOther);
  EXPECT_EQ(IncCellTypeOf(kScripture, 9, false), ictOther);
  const std::u16string map = u"AAAA:n:nn";
  // Positions count from 1. In "AAAA:n:nn" the letters take 1 to 4, the first colon 5, the chapter
  // 6, the second colon 7 and the verse 8 to 9.
  EXPECT_EQ(IncCellStart(map, 3, true), 6);
  EXPECT_EQ(IncCellEnd(map, -1, true), 9);
  EXPECT_EQ(IncCellStart(map, 7, true), 1);  // beyond the count: cell 1
  EXPECT_EQ(IncCellStart(map, 0, true), 0);
  EXPECT_EQ(IncCellStart(u"", 1, true), 0);
  // Position 5 is the colon, cell 2. With the last argument true a separator is passed over, which
  // gives the chapter, cell 3.
  EXPECT_EQ(IncCellAtPos(map, 5, true, false), 2);
  EXPECT_EQ(IncCellAtPos(map, 5, true, true), 3);
  EXPECT_EQ(IncCellAtPos(u"AA:", 3, true, true), 1);  // no cell after: backwards
  // In a map "?" is the other cells' letter: an empty format's text is one cell.
  EXPECT_EQ(IncCellCount(u"????", true), 1);
  EXPECT_EQ(IncCellTypeOf(u"????", 1, true), ictOther);
}

class IncEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApp();
    Form = std::make_unique<ThxWinControl>(nullptr);
    Form->SetBounds(100, 100, 300, 200);
    // Edit and Other are created with Form as their owner, so the fixture keeps plain pointers and
    // does not delete them.
    Edit = new ThxCustomIncEdit(Form.get());
    Edit->SetParent(Form.get());
    Edit->SetBounds(10, 10, 200, 21);
    Other = new ThxEdit(Form.get());
    Other->SetParent(Form.get());
    Other->SetBounds(10, 60, 120, 21);
    Form->Show();
    DrainEvents();
  }
  // May be called again within a test: the old lookup is cleared first, so Books = false leaves
  // none behind. Events are drained after SetFocus so that the focus change is handled before keys
  // are sent.
  void Start(const std::u16string& Format, bool Books = true) {
    Edit->SetFormat(Format);
    Edit->OnLookupValueEvent = nullptr;
    if (Books) {
      // Returning true accepts the cell and may replace its text with the completed value; false
      // rejects it. Cells other than letters are accepted as they are. The first book with the
      // typed prefix wins, so "j" gives John and only "ju" reaches Jude.
      Edit->OnLookupValueEvent = [this](int Cell, std::u16string& Text, int&) {
        ++Lookups;
        if (IncCellTypeOf(Edit->Format(), Cell, false) != ictAlpha) return true;
        for (const char16_t* book : {u"Genesis", u"John", u"Jude"})
          if (FoldCase(book).starts_with(FoldCase(Text))) {
            Text = book;
            return true;
          }
        return false;
      };
    }
    Edit->SetFocus();
    DrainEvents();
  }
  void Type(const char* Keys) { QTest::keyClicks(Edit->EditWidget(), QString::fromUtf8(Keys)); }
  void Key(Qt::Key K, Qt::KeyboardModifiers M = Qt::NoModifier) { QTest::keyClick(Edit->EditWidget(), K, M); }
  std::string Text() const { return Utf16ToUtf8(Edit->Text()); }
  std::string Map() const { return Utf16ToUtf8(Edit->FormatMap()); }
  std::string Selected() const { return Utf16ToUtf8(Edit->SelText()); }

  std::unique_ptr<ThxWinControl> Form;
  ThxCustomIncEdit* Edit = nullptr;
  ThxEdit* Other = nullptr;
  int Lookups = 0;
};

// The completed part stays selected, so the next letter replaces it: "u" overwrites "ohn", the
// prefix becomes "ju" and the lookup answers Jude.
TEST_F(IncEditTest, LetterCompletesTheBookWithTheRestSelected) {
  Start(kScripture);
  Type("j");
  EXPECT_EQ(Text(), "John");
  EXPECT_EQ(Map(), "AAAA");
  EXPECT_EQ(Edit->SelStart(), 1);
  EXPECT_EQ(Selected(), "ohn");
  EXPECT_EQ(Edit->CaretPos(), 1);  // the caret after the typed part
  Type("u");
  EXPECT_EQ(Text(), "Jude");
  EXPECT_EQ(Selected(), "de");
}

// Text and map run in parallel, one map character for each text character. The map writes ":" for
// a separator whatever the text shows, so "John " maps to "AAAA:".
TEST_F(IncEditTest, SpaceMovesToTheChapterWithTheFormatsSeparator) {
  Start(kScripture);
  Type("j ");
  EXPECT_EQ(Text(), "John ");
  EXPECT_EQ(Map(), "AAAA:");
  EXPECT_EQ(Edit->CurrentCell(), 3);
  Type("3");
  EXPECT_EQ(Text(), "John 3");
  // A typed colon where the format has one moves on the same way.
  Type(":16");
  EXPECT_EQ(Text(), "John 3:16");
  EXPECT_EQ(Map(), "AAAA:n:nn");
  EXPECT_EQ(Edit->CurrentCell(), 5);
}

// A digit cannot belong to the book cell, so it starts the chapter and the separator is filled in
// without being typed.
TEST_F(IncEditTest, DigitAfterACompleteBookFlowsIntoTheChapter) {
  Start(kScripture);
  Type("john3");
  EXPECT_EQ(Text(), "John 3");
  EXPECT_EQ(Map(), "AAAA:n");
  EXPECT_EQ(Edit->CurrentCell(), 3);
}

// The case of the format letter decides: "n" is closed and swallows the letter, while "N" is open
// and lets it move on to the next cell with the separator added.
TEST_F(IncEditTest, LetterIsDroppedInAClosedNumberCellAndFlowsOnFromAnOpenOne) {
  Start(kScripture);
  Type("john3x");
  EXPECT_EQ(Text(), "John 3");
  Start(u"N A", false);
  Type("12x");
  EXPECT_EQ(Text(), "12 x");
  EXPECT_EQ(Map(), "NN:A");
  EXPECT_EQ(Edit->CurrentCell(), 3);
}

// Backspace deletes nothing here; it widens the selection leftwards within the cell. Once "12" is
// wholly selected, the next press moves to position 4, the end of "John".
TEST_F(IncEditTest, BackspaceSelectsLeftwardsThenGoesToTheBooksEnd) {
  Start(kScripture);
  Type("john 12");
  Key(Qt::Key_Backspace);
  EXPECT_EQ(Selected(), "2");
  Key(Qt::Key_Backspace);
  EXPECT_EQ(Selected(), "12");
  Key(Qt::Key_Backspace);
  EXPECT_EQ(Text(), "John 12");
  EXPECT_EQ(Edit->SelLength(), 0);
  EXPECT_EQ(Edit->CaretPos(), 4);
  EXPECT_EQ(Edit->CurrentCell(), 1);
  // Cell 1 wholly selected: nothing happens.
  Key(Qt::Key_Home);
  EXPECT_EQ(Selected(), "John");
  Key(Qt::Key_Backspace);
  EXPECT_EQ(Selected(), "John");
  EXPECT_EQ(Text(), "John 12");
}

// Two Backspaces select "17" in cell 7 and Delete empties it. The "-" of cell 6 goes with it,
// since the optional cells are kept or dropped together, and the selection falls back to cell 5.
TEST_F(IncEditTest, EmptyingAnOptionalCellRemovesAllOptionalCells) {
  Start(kScripture);
  Type("john 3:16-17");
  EXPECT_EQ(Map(), "AAAA:n:nn:nn");
  Key(Qt::Key_Backspace);
  Key(Qt::Key_Backspace);
  EXPECT_EQ(Selected(), "17");
  Key(Qt::Key_Delete);
  EXPECT_EQ(Text(), "John 3:16");
  EXPECT_EQ(Map(), "AAAA:n:nn");
  EXPECT_EQ(Edit->CurrentCell(), 5);
  EXPECT_EQ(Selected(), "16");
}

// Movement skips the separators, so the stops are cells 1, 3 and 5. Arrows wrap around at the
// ends, but Tab from the last cell hands the focus to the next control.
TEST_F(IncEditTest, ArrowsAndTabMoveBetweenCellsAndTabLeavesAtTheEnds) {
  Start(kScripture);
  Type("john 3:16");
  Key(Qt::Key_Home);
  EXPECT_EQ(Edit->CurrentCell(), 1);
  Key(Qt::Key_Right);
  EXPECT_EQ(Edit->CurrentCell(), 3);
  EXPECT_EQ(Selected(), "3");
  Key(Qt::Key_Right);
  EXPECT_EQ(Selected(), "16");
  Key(Qt::Key_Right);  // wraps
  EXPECT_EQ(Selected(), "John");
  Key(Qt::Key_Left);  // wraps back
  EXPECT_EQ(Selected(), "16");
  Key(Qt::Key_Up);
  EXPECT_EQ(Selected(), "16");
  Key(Qt::Key_Home);
  Key(Qt::Key_Tab);
  EXPECT_EQ(Selected(), "3");
  EXPECT_TRUE(Edit->Focused());
  Key(Qt::Key_Tab);
  EXPECT_EQ(Selected(), "16");
  Key(Qt::Key_Tab);
  DrainEvents();
  EXPECT_TRUE(Other->Focused());
}

TEST_F(IncEditTest, ShiftTabInTheFirstCellLeavesBackwards) {
  Start(kScripture);
  Type("john 3");
  Key(Qt::Key_Home);
  // Qt reports Shift+Tab as Key_Backtab with the Shift modifier, not as Key_Tab.
  Key(Qt::Key_Backtab, Qt::ShiftModifier);
  DrainEvents();
  EXPECT_FALSE(Edit->Focused());
}

TEST_F(IncEditTest, ClickSelectsTheCellUnderTheCaret) {
  Start(kScripture);
  Type("john 12");
  QLineEdit* line = Edit->EditWidget();
  const int y = line->height() / 2;
  int x = 0;
  while (x < line->width() && line->cursorPositionAt(QPoint(x, y)) != 6) ++x;
  ASSERT_LT(x, line->width());
  QTest::mouseClick(line, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
  EXPECT_EQ(Edit->CurrentCell(), 3);
  EXPECT_EQ(Selected(), "12");
  // A read-only edit selects everything.
  Edit->SetReadOnly(true);
  QTest::mouseClick(line, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
  EXPECT_EQ(Selected(), "John 12");
  Type("x");
  EXPECT_EQ(Text(), "John 12");
}

TEST_F(IncEditTest, SelectionShowsWithoutTheFocusOnlyWithAlwaysShowHighlight) {
  Start(kScripture);
  Type("john");
  Key(Qt::Key_Home);
  Other->SetFocus();
  DrainEvents();
  ASSERT_FALSE(Edit->Focused());
  ASSERT_EQ(Selected(), "John");
  // The active group's colour is taken although the edit has lost the focus, because that is the
  // colour the selection should be painted with once it is always shown.
  const QColor highlight =
      QApplication::palette(Edit->EditWidget()).color(QPalette::Active, QPalette::Highlight);
  auto shows = [&] {
    const QImage image = Edit->EditWidget()->grab().toImage();
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixelColor(x, y) == highlight) return true;
    return false;
  };
  EXPECT_FALSE(shows());
  Edit->SetAlwaysShowHighlight(true);
  EXPECT_TRUE(shows());
}

TEST_F(IncEditTest, DragSelectionStaysInsideTheCellWhereItBegan) {
  Start(kScripture);
  Type("john 12");
  QLineEdit* line = Edit->EditWidget();
  // Sets the selection a mouse drag would leave, then sends the button release, which is when the
  // edit corrects it. A leftward drag gives a negative length, which keeps the caret on the left:
  // from 6 to 2 the length is -4.
  auto drag = [&](int Anchor, int Caret) {
    line->setSelection(Anchor, Caret - Anchor);
    Edit->Perform(WM_LBUTTONUP, 0, 0);
  };
  drag(1, 6);  // from inside the book across into the chapter
  EXPECT_EQ(Selected(), "John");
  EXPECT_EQ(Edit->CurrentCell(), 1);
  Edit->SetAllowPartialSelect(true);
  // Now the anchor is kept and the selection is cut at the end of its cell: 1 to 6 becomes 1 to 4,
  // "ohn".
  drag(1, 6);
  EXPECT_EQ(Selected(), "ohn");
  EXPECT_EQ(Edit->CurrentCell(), 1);
  drag(6, 2);  // leftwards from inside the chapter
  EXPECT_EQ(Selected(), "1");
  EXPECT_EQ(Edit->CurrentCell(), 3);
  drag(2, 3);  // inside one cell: on to the cell's end
  EXPECT_EQ(Selected(), "hn");
  drag(4, 5);  // begun on the separator: the nearest cell whole
  EXPECT_EQ(Selected(), "12");
  EXPECT_EQ(Edit->CurrentCell(), 3);
}

TEST_F(IncEditTest, KeyEventsMayTakeKeysAndLocateValueTypesLikeAKey) {
  Start(kScripture);
  Type("john 3");
  std::vector<uint16_t> asked;
  // Returning true takes the key away from the edit. The list holds only Home at the end, so Left
  // was handled without asking.
  Edit->OnProcessKeyDownEvent = [&](uint16_t& Key, TShiftState) {
    asked.push_back(Key);
    return Key == platform::VK_HOME;
  };
  Key(Qt::Key_Home);  // taken by the handler: the cell stays
  EXPECT_EQ(Edit->CurrentCell(), 3);
  Key(Qt::Key_Left);  // never asked: moves on
  EXPECT_EQ(Edit->CurrentCell(), 1);
  EXPECT_EQ(asked, std::vector<uint16_t>{platform::VK_HOME});
  // The handler refers to the local list, which ends before the edit does, so it must not stay
  // attached.
  Edit->OnProcessKeyDownEvent = nullptr;

  Edit->SetText(u"");
  std::u16string last;
  // Each call acts like typing one letter: "g" completes to Genesis, then "e" makes the prefix
  // "Ge" and leaves "nesis" selected. A rejected letter returns false and leaves the last value as
  // it was.
  EXPECT_TRUE(Edit->LocateValue(u'g', last));
  EXPECT_EQ(last, u"Genesis");
  EXPECT_TRUE(Edit->LocateValue(u'e', last));
  EXPECT_EQ(Selected(), "nesis");
  EXPECT_FALSE(Edit->LocateValue(u'x', last));  // no book: nothing changes
  EXPECT_EQ(last, u"Genesis");
}

TEST_F(IncEditTest, SelectAllSelectsOnlyTheCurrentCell) {
  Start(kScripture);
  Type("john 3");
  Edit->SetCurrentCell(3);
  // 0 and -1 are the Windows way to select all text; both this and Ctrl+A are held to the current
  // cell.
  Edit->Perform(EM_SETSEL, 0, static_cast<LPARAM>(-1));
  EXPECT_EQ(Selected(), "3");
  Key(Qt::Key_Home);
  Key(Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(Selected(), "John");
}

TEST_F(IncEditTest, ClipboardCannotChangeTheText) {
  Start(kScripture);
  Type("john 3");
  // This text would fit the format and the lookup, so a refusal cannot come from its content.
  // Messages and shortcuts are both tried, undo included, since a change past the cell logic would
  // leave text and map out of step.
  QApplication::clipboard()->setText("Genesis 1");
  Edit->Perform(WM_PASTE);
  Edit->Perform(WM_CUT);
  Edit->Perform(WM_CLEAR);
  Key(Qt::Key_V, Qt::ControlModifier);
  Key(Qt::Key_X, Qt::ControlModifier);
  Key(Qt::Key_Insert, Qt::ShiftModifier);
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Text(), "John 3");
  EXPECT_EQ(Map(), "AAAA:n");
  // Copying works.
  Key(Qt::Key_Home);
  Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "John");
}

TEST_F(IncEditTest, EmptyFormatMapsEverythingAsOneOtherCell) {
  Start(u"", false);
  Edit->SetAllowEditing(true);
  Type("free text");
  EXPECT_EQ(Text(), "free text");
  EXPECT_EQ(Map(), "?????????");
  EXPECT_EQ(IncCellCount(Edit->FormatMap(), true), 1);
}

TEST_F(IncEditTest, FreeEditingKeepsRejectedTextAndEditsAtTheCaret) {
  Start(u"", false);
  Edit->SetAllowEditing(true);
  Edit->OnLookupValueEvent = [](int, std::u16string& Text, int&) {
    if (!std::u16string(u"bread").starts_with(Text)) return false;
    Text = u"bread";
    return true;
  };
  // "br" completes to "bread" with "ead" selected, and "x" replaces that part. The lookup rejects
  // "brx", yet the text stays and Editing turns on. Left then moves the caret by one character,
  // from 3 to 2, and Backspace removes the "r".
  Type("br");
  EXPECT_EQ(Text(), "bread");
  EXPECT_EQ(Selected(), "ead");
  EXPECT_FALSE(Edit->Editing());
  Type("x");
  EXPECT_EQ(Text(), "brx");
  EXPECT_TRUE(Edit->Editing());
  Key(Qt::Key_Left);
  Key(Qt::Key_Backspace);
  EXPECT_EQ(Text(), "bx");
  EXPECT_EQ(Edit->CaretPos(), 1);
}

// Mark is not among the books of the lookup, but text set by the program still gets its map.
TEST_F(IncEditTest, TextSetFromOutsideGetsAMapAndEmptyClearsIt) {
  Start(kScripture);
  Edit->SetText(u"Mark");
  EXPECT_EQ(Map(), "AAAA");
  Edit->SetText(u"");
  EXPECT_EQ(Map(), "");
}

// While a keystroke is handled, LockChange is true and calls that work on the edit's own state
// have no effect. Only the overload that takes the passed text and map counts, and it fills in the
// separator before cell 3.
TEST_F(IncEditTest, HandlersWorkOnThePassedTextWhileTheKeystrokeRuns) {
  Start(kScripture, false);
  Edit->OnValidateDataEvent = [this](std::u16string& Text, std::u16string& Map, int&) {
    EXPECT_TRUE(Edit->LockChange());
    Edit->SetCellValue(1, u"ignored");
    Edit->SetCurrentCell(3);
    Edit->SetCellValue(3, u"7", Text, Map);
  };
  Type("mark");
  EXPECT_EQ(Text(), "mark 7");
  EXPECT_EQ(Map(), "AAAA:n");
  EXPECT_FALSE(Edit->LockChange());
}

// One key event carries a character that takes two UTF-16 code units. The map has one letter for
// each code unit, hence "AA".
TEST_F(IncEditTest, CharacterOutsideTheBasicPlaneIsOneKeystroke) {
  Start(u"A", false);
  QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8("\xF0\x9F\x98\x80"));
  QApplication::sendEvent(Edit->EditWidget(), &press);
  EXPECT_EQ(Edit->Text(), u"\U0001F600");
  EXPECT_EQ(Map(), "AA");
}

// The sel line gives start and length: "1 3" is "ohn" selected in John, "5 0" the bare caret after
// "John ", and "7 2" the "16" that is selected after the optional cells are removed.
TEST(IncEditProbe, TypesTheScriptureCases) {
  const auto r = test::RunProbe(
      "zvprobe-controls", {"incedit", "A nn:nn\\-nn)", "j 3:16-17{BS}{BS}{DEL}", "--lookup", "Genesis,John"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("key: j\ntext: John\nmap: AAAA\nsel: 1 3\ncell: 1\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("key:  \ntext: John \nmap: AAAA:\nsel: 5 0\ncell: 3\n"), std::string::npos);
  EXPECT_NE(r.out.find("key: {DEL}\ntext: John 3:16\nmap: AAAA:n:nn\nsel: 7 2\ncell: 5\n"),
            std::string::npos);
  // A key name the probe does not know must end in a failing exit code, not be skipped.
  const auto bad = test::RunProbe("zvprobe-controls", {"incedit", "A", "{NOPE}"});
  EXPECT_NE(bad.exit_code, 0);
}

}  // namespace
}  // namespace zv
