// The input manager's formatting commands: caret-only changes, runs of a
// selection with their undo, SetAttributeHi's defaults and line ends, and
// the bounds of the font-size and list-level steps.
#include <gtest/gtest.h>

#include <string>

#include "edit_support.h"
#include "format_support.h"

namespace zv {
namespace {

using namespace formattest;
using namespace platform;

// Positions in these tests count from 1: "one two" takes 1 to 7 and its paragraph mark is 8. The
// manager works on text and f, and the undo host on the manager, so the members are declared in
// that order and destroyed in the reverse one.
struct FormattingFixture : ::testing::Test {
  std::unique_ptr<TaeTextData> text = PlainText(u"one two\r\nthree\r\nfour");
  std::unique_ptr<TaeTextFormatterWin> f = NewFormatter();
  TaeInputManager m;
  std::unique_ptr<edittest::TaeUndoHost> host;
  void SetUp() override {
    // The text is laid out before the manager is attached to it, and the undo host comes last
    // because it is built on the manager.
    f->Format(*text, 400.0f);
    m.Attach(*text, *f, false);
    host = std::make_unique<edittest::TaeUndoHost>(m);
  }
  void TearDown() override { host.reset(); }
  IhxUndoStack& Stack() { return host->Stack(); }
  // There is no null check, so pos must have attributes. The tests call this again after a command
  // instead of holding the reference, since an edit may split or join the runs.
  const TaeTextAttributes& At(int32_t pos) const { return *text->GetAttributesAtPos(pos); }
  TaeParagraphAttributes& Paragraph(int32_t index) const {
    return text->Paragraph(index).ParagraphAttributes();
  }
  // Counts the undo sequences on the stack, so that a test can show that a refused command logged
  // nothing.
  size_t Sequences() { return Stack().GetAllUndoSeqInfosFromBookmarkDown().size(); }
};

TEST_F(FormattingFixture, BoldWithoutASelectionIsForTheNextTypedCharacter) {
  m.SetSelection(4, 0);
  // The old state is read first and then inverted, so the test works whichever weight the default
  // has.
  const bool wasBold = At(2).IsBold();
  m.SetBold(wasBold ? TaeToggleStyleState::tssOff : TaeToggleStyleState::tssOn);
  // The command is logged for undo although no character has changed yet.
  EXPECT_EQ(Stack().UndoCaption(), u"Bold");
  EXPECT_EQ(At(2).IsBold(), wasBold) << "the text stays";
  m.InsertText(true, u"X", false);
  EXPECT_EQ(At(4).IsBold(), !wasBold) << "the typed character takes it";
  // X was inserted at 4, so the space that stood there is now at 5 and must keep its old weight.
  EXPECT_EQ(At(5).IsBold(), wasBold);
}

TEST_F(FormattingFixture, ASelectionChangesAndUndoGivesTheRunsBack) {
  // The RTF text serves as a snapshot because it shows the runs as well as the characters.
  const std::u16string before = text->RTF();
  m.SetSelection(2, 4);  // "ne t"
  m.SetItalic(TaeToggleStyleState::tssOn);
  EXPECT_TRUE(At(2).IsItalic());
  EXPECT_TRUE(At(5).IsItalic());
  EXPECT_FALSE(At(1).IsItalic());
  EXPECT_FALSE(At(6).IsItalic());
  // The selection began at 2 with a length of 4, so the caret stands at 6, one past the last
  // changed character.
  EXPECT_EQ(std::make_pair(m.SelectionAnchorPos().TextDataCharIndex(), m.CaretTextPos().TextDataCharIndex()),
            std::make_pair(2, 6))
      << "the selection stays";
  const std::u16string italic = text->RTF();
  // Making 2 to 5 italic cuts the run of "one two" apart. Undo must join the pieces again and not
  // merely clear the italic, or the RTF could differ from the snapshot.
  Stack().Undo();
  EXPECT_EQ(text->RTF(), before) << "runs joined as before";
  Stack().Redo();
  EXPECT_EQ(text->RTF(), italic);
}

TEST_F(FormattingFixture, AValueEqualToTheDefaultReturnsToTheDefault) {
  m.SetSelection(1, 3);
  m.SetColor(TColor(0x00FF00));
  // Without an explicit colour at this point the last check would pass even if the command did
  // nothing.
  ASSERT_FALSE(At(2).UsingDefColor());
  // The value passed is the default colour itself. It must end as the "uses default" state, so
  // that the text goes on following the default.
  m.SetAttributeHi(TaeSetAttributesScope::sasSelected, TaeAttributeVar::avColor,
                   ThxVariant::Int64(At(2).DefaultColor()), false);
  EXPECT_TRUE(At(2).UsingDefColor()) << "back to the default, not an explicit colour";
  EXPECT_EQ(Stack().UndoCaption(), u"Text Color");
}

TEST_F(FormattingFixture, AtAParagraphEndTheMarkTakesTheAttribute) {
  m.SetSelection(8, 0);  // the end of "one two"
  m.SetAttributeHi(TaeSetAttributesScope::sasSelected, TaeAttributeVar::avSize, ThxVariant::Double(50),
                   false);
  EXPECT_FLOAT_EQ(At(8).Size(), 50.0f) << "the paragraph mark";
  EXPECT_NE(At(7).Size(), 50.0f) << "the text before it stays";
  // The caret has to report the same size as the mark it stands before.
  EXPECT_FLOAT_EQ(m.CaretTextAttributes().Size(), 50.0f);
}

TEST_F(FormattingFixture, TheWholeTextInScope) {
  const TaeParagraphAlignment start = Paragraph(0).Alignment();
  // The target is chosen to differ from the starting alignment, whatever that is, so the check
  // after the command cannot pass on unchanged paragraphs.
  const TaeParagraphAlignment other = start == TaeParagraphAlignment::aepaRight
                                          ? TaeParagraphAlignment::aepaLeft
                                          : TaeParagraphAlignment::aepaRight;
  // No selection is made: the scope alone must reach all three paragraphs.
  m.SetAttributeHi(TaeSetAttributesScope::sasAll, TaeAttributeVar::avParaAlignment,
                   ThxVariant::Int(static_cast<int32_t>(other)), false);
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(Paragraph(i).Alignment(), other) << i;
  EXPECT_EQ(Stack().UndoCaption(), u"Paragraph Alignment");
  // One undo step has to restore all three.
  Stack().Undo();
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(Paragraph(i).Alignment(), start) << i;
}

TEST_F(FormattingFixture, FontSizeStepsStopAboveZero) {
  m.SetSelection(1, 3);
  m.SetSize(1);
  EXPECT_FALSE(m.CanFontSizeDec(TaeSetAttributesScope::sasSelected));
  EXPECT_TRUE(m.CanFontSizeInc(TaeSetAttributesScope::sasSelected));
  // Taken after SetSize, which may log a step itself, so that the comparison covers FontSizeDec
  // alone.
  const size_t sequences = Sequences();
  m.FontSizeDec();
  EXPECT_EQ(Sequences(), sequences) << "nothing logged";
  // A further step down from 1 would reach zero, so the size stays; the step up then gives 2.
  EXPECT_FLOAT_EQ(At(2).Size(), 1.0f);
  m.FontSizeInc();
  EXPECT_FLOAT_EQ(At(2).Size(), 2.0f);
  EXPECT_EQ(Stack().UndoCaption(), u"Text Size");
}

TEST_F(FormattingFixture, FontSizeGrowthStopsAtTheLargestSize) {
  m.SetSelection(1, 3);
  m.SetSize(1637.5f);
  // Half a point below the limit growth is still offered. The step is cut short at 1638 instead of
  // being refused.
  EXPECT_TRUE(m.CanFontSizeInc(TaeSetAttributesScope::sasSelected));
  m.FontSizeInc();
  EXPECT_FLOAT_EQ(At(2).Size(), 1638.0f) << "held at the largest size";
  EXPECT_FALSE(m.CanFontSizeInc(TaeSetAttributesScope::sasSelected));
  const size_t sequences = Sequences();
  m.FontSizeInc();
  EXPECT_EQ(Sequences(), sequences) << "nothing logged";
  EXPECT_FLOAT_EQ(At(2).Size(), 1638.0f);
  EXPECT_TRUE(m.CanFontSizeDec(TaeSetAttributesScope::sasSelected));
}

TEST_F(FormattingFixture, ListLevelBoundsInAndOutOfOutlineMode) {
  // Level -1 means not in a list. Outside outline mode such a paragraph can go neither way and
  // level 0 cannot go lower; in outline mode -1 can rise to 0 and 0 can fall to -1. Level 7 is as
  // deep as it goes.
  struct Case {
    int32_t level;
    bool outline;
    bool canInc;
    bool canDec;
  } cases[] = {
      {7, false, false, true}, {-1, false, false, false}, {-1, true, true, false},
      {0, false, true, false}, {0, true, true, true},
  };
  for (const Case& c : cases) {
    // The level is written straight into the paragraph, past the manager, so the layout has to be
    // rebuilt below before the manager is asked.
    Paragraph(0).SetListLevel(c.level);
    f->SetFormatMode(c.outline ? TaeFormatMode::fmOutline : TaeFormatMode::fmWYSIWYG);
    m.DoReformatExt(false);
    m.SetSelection(2, 0);
    EXPECT_EQ(m.CanListLevelInc(TaeSetAttributesScope::sasSelected), c.canInc) << c.level << " " << c.outline;
    EXPECT_EQ(m.CanListLevelDec(TaeSetAttributesScope::sasSelected), c.canDec) << c.level << " " << c.outline;
  }
  // Outline mode at level 0: Shift+Tab leaves the list.
  EXPECT_TRUE(platform::VK_TAB != 0);
  // The keys below rely on the last case, which left paragraph 0 at level 0 in outline mode.
  uint16_t key = VK_TAB;
  m.KeyDown(key, ssShift);
  EXPECT_EQ(Paragraph(0).ListLevel(), -1);
  EXPECT_EQ(Stack().UndoCaption(), u"List");
  // key is set again because KeyDown gets the variable and the first call may have changed it.
  key = VK_TAB;
  m.KeyDown(key, 0);
  EXPECT_EQ(Paragraph(0).ListLevel(), 0) << "Tab goes one level in";
}

TEST_F(FormattingFixture, SelectionAttributesMarkWhatDiffers) {
  m.SetSelection(1, 3);
  m.SetSize(40);
  // The wider selection covers three characters of size 40 and three of the original size.
  m.SetSelection(1, 6);
  TaeTextAttributes gathered;
  m.GetSelectionTextAttributes(gathered);
  EXPECT_FALSE(gathered.IndeterminateAttributes().Empty()) << "two sizes";
  auto styles = m.CreateSelectedTextStyleList(TaeSetAttributesScope::sasAll);
  // The two sizes do not make two styles: the list for the whole text still has one entry.
  EXPECT_EQ(styles->Count(), 1);
}

}  // namespace
}  // namespace zv
