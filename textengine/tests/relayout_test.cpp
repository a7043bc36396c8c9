// A format after an edit makes the items of the paragraphs that did not
// change from the last format's; the layout must be the one a format from
// nothing gives. Random edits through the input manager, each compared
// with a new formatter's format of the same text.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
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

// Every item (text, place in the text, line, bounds, width) and every line.
std::string Layout(TaeTextFormatterWin& f) {
  std::ostringstream out;
  auto items = [&](const char* kind, const TaeFormattedItemList& list) {
    for (const auto& item : list) {
      const ThxRectF b = item->GetLayoutBounds();
      out << kind << " \"" << U8(item->GetText()) << "\" at " << item->GetOffsetInText() << " par "
          << item->GetParagraphIndex() << " line " << item->GetLineIndex() << " [" << b.Left << "," << b.Top << ","
          << b.Right << "," << b.Bottom << "] first " << item->GetFirstInParagraph() << " last "
          << item->GetLastInParagraph() << " break " << item->Data()->CanBreak << " visible "
          << item->GetVisibleWithoutCaret() << "\n";
    }
  };
  items("item", f.FormattedEditItems());
  items("bullet", f.FormattedBulletItems());
  for (const TaeFormattedLineInfo& line : f.Lines())
    out << "line " << line.FirstItem << "-" << line.LastItem << " par " << line.ParagraphIndex << " ["
        << line.Bounds.Left << "," << line.Bounds.Top << "," << line.Bounds.Right << "," << line.Bounds.Bottom
        << "] used " << line.HorizontalPixelsUsed << "\n";
  out << "height " << f.GetFormatHeight() << " width " << f.GetMaxLineWidth() << "\n";
  return out.str();
}

std::u16string Repeat(const std::u16string& Part, int Count, const std::u16string& Between = u"") {
  std::u16string out;
  for (int i = 0; i < Count; ++i) out += (i ? Between : u"") + Part;
  return out;
}

// Steps random edits through an input manager on the text that F formats,
// each compared with a fresh formatter's (from Make) format at width 300.
void RandomEditsEqualAFullFormat(TaeTextData& Text, TaeTextFormatterWin& F,
                                 const std::function<std::unique_ptr<TaeTextFormatterWin>()>& Make, uint32_t Seed,
                                 int Steps) {
  F.Format(Text, 300.0f);
  TaeInputManager m;
  m.Attach(Text, F, false);
  edittest::TaeUndoHost host(m);
  std::mt19937 random(Seed);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); };
  const std::u16string letters = u"abc de fghij ";
  for (int step = 0; step < Steps; ++step) {
    switch (pick(9)) {
      case 0: m.SetSelection(1 + pick(Text.TextDataLength()), 0); break;
      case 1: m.TypeLinefeed(pick(4) == 0); break;
      case 2: m.BackspaceByDecomposing(); break;
      case 3: m.Delete(); break;
      case 4: m.InsertText(false, u"one two\r\nthree", false); break;
      case 5:
        if (host.Stack().CanUndo()) host.Stack().Undo();
        break;
      default: m.InsertText(true, std::u16string(1, letters[size_t(pick(int(letters.size())))]), false); break;
    }
    auto fresh = Make();
    fresh->Format(Text, 300.0f);
    ASSERT_EQ(Layout(F), Layout(*fresh)) << "step " << step;
  }
  m.Detach();
}

TEST(IncrementalRelayout, EqualsAFullFormatAfterRandomEdits) {
  auto text = PlainText(u"Amazing grace how sweet the sound\r\nthat saved a wretch like me\r\n\r\n"
                        u"I once was lost but now am found\r\nwas blind but now I see");
  // A bulleted paragraph, a centred one, a bold run.
  text->Paragraph(1).ParagraphAttributes().SetListBulletType(TaeListBulletType::lbtBullet);
  text->Paragraph(1).ParagraphAttributes().SetListLevel(0);
  text->Paragraph(3).ParagraphAttributes().SetAlignment(TaeParagraphAlignment::aepaCenter);
  for (TaeTextAttributes* run : text->AttributeModificationRunArray(9, 5)) run->SetBold(true);
  auto f = NewFormatter();
  RandomEditsEqualAFullFormat(*text, *f, [] { return NewFormatter(); }, 2027, 300);
  EXPECT_GT(f->ParagraphsReused(), 300) << "unchanged paragraphs were not measured again";
}

// A long centred paragraph between short ones: its lines are balanced, and
// an edit inside it resumes its layout at a line the balancing did not move.
TEST(IncrementalRelayout, EditsInALongCentredParagraphEqualAFullFormat) {
  const std::u16string words = u"through many dangers toils and snares I have already come ";
  auto text = PlainText(u"Amazing grace\r\n" + Repeat(words, 12) + u"\r\nhow sweet the sound");
  for (int32_t p = 0; p < text->ParagraphCount(); ++p)
    text->Paragraph(p).ParagraphAttributes().SetAlignment(TaeParagraphAlignment::aepaCenter);
  auto f = NewFormatter();
  RandomEditsEqualAFullFormat(*text, *f, [] { return NewFormatter(); }, 84, 300);
  EXPECT_GT(f->ItemsKept(), 0) << "the long paragraph's items before the edits were made again";
}

// Hidden paragraphs, skipped or kept at the caret, and a tag broken by a
// line separator around the edits.
TEST(IncrementalRelayout, HiddenParagraphsAndTagsEqualAFullFormat) {
  for (const bool atCaret : {false, true}) {
    SCOPED_TRACE(atCaret ? "hidden paragraphs keep their lines" : "hidden paragraphs are skipped");
    auto text = PlainText(u"Sing to the Lord\r\nhidden words here\r\nall the earth\r\nlast one");
    text->Paragraph(1).SetWYSIWYGHidden(true);
    TaeTextAttributes attrs;
    text->AppendImmutable(TaeTextRunImmutableType::itTagText, u"the chorus\u2028of the song", u"{chorus}", &attrs);
    text->AppendText(u" now", &attrs);
    auto make = [&] {
      auto f = NewFormatter();
      f->SetHiddenParagraphsAtCaret(atCaret);
      return f;
    };
    auto f = make();
    RandomEditsEqualAFullFormat(*text, *f, make, 99, 200);
  }
}

// Edits at chosen places of texts made to take the kept paths: a long
// paragraph (items kept up to the edit, lines resumed inside it), many short
// ones (lines after the change moved), paragraph starts and ends, splits and
// joins, and changes that end the keeping (a longest bullet, a word wider
// than the line). Each row is the text, the formatter width and a script:
// "@N" puts the caret at N (1-based, "@-N" counts from the end), "^N" at
// the start of line N and "$N" after its last character, "<" is a
// Backspace, ">" a Delete, "/" a paragraph break, "~" undoes, any other
// character is typed. Every row runs left-aligned and centred (whose lines
// are balanced, the balancing going on from the line before the resumed one).
struct TEditRow {
  const char* Name;
  std::u16string Text;
  float Width;
  std::u16string Script;
  // Something was kept (a word wider than the line makes every format a full one).
  bool Keeps = true;
};

TEST(IncrementalRelayout, EditsAtParagraphEdgesInLongTextsEqualAFullFormat) {
  const std::u16string words = u"through many dangers toils and snares I have already come ";
  const std::u16string longParagraph = Repeat(words, 40);
  const std::u16string shortParagraphs = Repeat(u"Amazing grace how sweet", 60, u"\r\n");
  const TEditRow rows[] = {
      {"typing at the end of a long paragraph", longParagraph, 300, u"@-1 grace that taught my heart to fear"},
      {"typing in the middle of a long paragraph", longParagraph, 300, u"@1200 and grace will lead me home"},
      {"deleting in a long paragraph pulls words back", longParagraph, 300, u"@1300<<<<<<<<<<<<>>>>>>>>"},
      {"a split and a join in a long paragraph", longParagraph, 300, u"@900/ab<<<<"},
      {"typing and deleting in a long paragraph", longParagraph, 300, u"@1200 and grace<<>>"},
      {"typing at line starts", longParagraph, 300, u"^5x^12yy^20 zz"},
      {"typing at line ends", longParagraph, 300, u"$5x$12yy$20 zz$3 word"},
      {"a Backspace at a line start joins two words", longParagraph, 300, u"^7<^15<<"},
      {"a word moves back to the line before", longParagraph, 300, u"^6>>>>>>>>>>^9<>>>>>>>>"},
      {"a line break changes late in a long paragraph", longParagraph, 300, u"^40 everlasting^38<<<<<<<<"},
      {"deletes that join lines", longParagraph, 300, u"$10>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>"},
      {"a long word typed late in a long paragraph", longParagraph, 300, u"$35 unsearchableriches~^36 a b c"},
      {"typing at paragraph ends", shortParagraphs, 300, u"@23 x@-2 y@-1 z"},
      {"typing at paragraph starts", shortParagraphs, 300, u"@1a@25b@49c"},
      {"joins and splits of short paragraphs", shortParagraphs, 300, u"@24>@48>@30/@70//<<"},
      {"a paragraph that wraps after an edit", shortParagraphs, 120, u"@10 and more words here"},
      {"undo of typing and splits", shortParagraphs, 300, u"@5ab/cd~~~@-1 end~"},
      {"a word wider than the line", shortParagraphs, 80, u"@30zzzzzzzzzzzzzzzzzzzzzzzzzzzzzz@5a", false},
  };
  for (const TEditRow& row : rows)
    for (const auto alignment : {TaeParagraphAlignment::aepaLeft, TaeParagraphAlignment::aepaCenter}) {
    SCOPED_TRACE(row.Name);
    SCOPED_TRACE(alignment == TaeParagraphAlignment::aepaCenter ? "centred" : "left-aligned");
    auto text = PlainText(row.Text);
    for (int32_t p = 0; p < text->ParagraphCount(); ++p) text->Paragraph(p).ParagraphAttributes().SetAlignment(alignment);
    auto f = NewFormatter();
    f->Format(*text, row.Width);
    TaeInputManager m;
    m.Attach(*text, *f, false);
    edittest::TaeUndoHost host(m);
    for (size_t i = 0; i < row.Script.size(); ++i) {
      const char16_t c = row.Script[i];
      if (c == u'@') {
        size_t j = i + 1;
        const bool fromEnd = j < row.Script.size() && row.Script[j] == u'-';
        if (fromEnd) ++j;
        int n = 0;
        while (j < row.Script.size() && row.Script[j] >= u'0' && row.Script[j] <= u'9') n = n * 10 + (row.Script[j++] - u'0');
        m.SetSelection(fromEnd ? text->TextDataLength() - n + 1 : n, 0);
        i = j - 1;
        continue;
      }
      if (c == u'^' || c == u'$') {
        size_t j = i + 1;
        int n = 0;
        while (j < row.Script.size() && row.Script[j] >= u'0' && row.Script[j] <= u'9') n = n * 10 + (row.Script[j++] - u'0');
        ASSERT_LT(n, static_cast<int>(f->Lines().size())) << "the text has no line " << n;
        int32_t first = 0, last = 0;
        f->GetLineTextRange(n, first, last);
        m.SetSelection(c == u'^' ? first : last + 1, 0);
        i = j - 1;
        continue;
      }
      if (c == u'<')
        m.BackspaceByDecomposing();
      else if (c == u'>')
        m.Delete();
      else if (c == u'/')
        m.TypeLinefeed(false);
      else if (c == u'~')
        host.Stack().Undo();
      else
        m.InsertText(true, std::u16string(1, c), false);
      auto fresh = NewFormatter();
      fresh->Format(*text, row.Width);
      ASSERT_EQ(Layout(*f), Layout(*fresh)) << "after script character " << i;
    }
    if (row.Keeps) EXPECT_GT(f->ParagraphsKept() + f->ItemsKept(), 0) << "nothing was kept";
    if (row.Keeps && text->ParagraphCount() <= 2)
      EXPECT_GT(f->ItemsKept(), 0) << "the long paragraph's items before the edit were made again";
    m.Detach();
  }
}

TEST(IncrementalRelayout, TheLastParagraphWithoutAMarkIsKeptAfterAnEditBeforeIt) {
  // The last paragraph of a text has no mark; its record must still match it.
  auto text = PlainText(u"one two\r\nthree four");
  text->Paragraph(text->ParagraphCount() - 1).RemoveParaSeparator();
  ASSERT_FALSE(text->EndsWithParaSeparator());
  auto f = NewFormatter();
  f->Format(*text, 300.0f);
  TaeInputManager m;
  m.Attach(*text, *f, false);
  const int64_t keptBefore = f->ParagraphsKept();
  m.SetSelection(4, 0);
  m.InsertText(true, u"x", false);
  EXPECT_GT(f->ParagraphsKept(), keptBefore) << "the paragraph after the edit was laid out again";
  auto fresh = NewFormatter();
  fresh->Format(*text, 300.0f);
  EXPECT_EQ(Layout(*f), Layout(*fresh));
  m.Detach();
}

// Callers keep a paragraph's attributes object across formats and change it
// there, without the text data knowing: the next format must lay that
// paragraph out again. One row per kind of write (setter, default, assign).
TEST(IncrementalRelayout, AttributesChangedThroughAKeptPointerAreLaidOutAgain) {
  const std::vector<std::pair<const char*, std::function<void(TaeParagraphAttributes&)>>> writes = {
      {"margin", [](TaeParagraphAttributes& a) { a.SetMarginLeft(40); }},
      {"alignment", [](TaeParagraphAttributes& a) { a.SetAlignment(TaeParagraphAlignment::aepaRight); }},
      {"default alignment", [](TaeParagraphAttributes& a) {
         a.SetDefaultAlignment(TaeParagraphAlignment::aepaRight);
         a.SetAlignmentDefault();
       }},
      {"top margin", [](TaeParagraphAttributes& a) { a.SetMarginTopRaw(12); }},
      {"assign", [](TaeParagraphAttributes& a) {
         TaeParagraphAttributes other;
         other.SetMarginRight(80);
         other.SetAlignment(TaeParagraphAlignment::aepaCenter);
         a.Assign(other);
       }},
  };
  for (const auto& [name, write] : writes) {
    auto text =
        PlainText(u"Amazing grace\r\nhow sweet the sound that saved a wretch like me\r\nI once was lost");
    TaeParagraphAttributes* kept = &text->Paragraph(1).ParagraphAttributes();
    auto f = NewFormatter();
    f->Format(*text, 300.0f);
    const std::string before = Layout(*f);
    write(*kept);
    f->Format(*text, 300.0f);
    auto fresh = NewFormatter();
    fresh->Format(*text, 300.0f);
    EXPECT_EQ(Layout(*f), Layout(*fresh)) << name;
    EXPECT_NE(Layout(*f), before) << name << ": the change made no difference to the layout";
  }
}

TEST(IncrementalRelayout, NewSettingsMeasureEveryParagraphAgain) {
  auto text = PlainText(u"one two\r\nthree four");
  auto f = NewFormatter();
  f->Format(*text, 300.0f);
  f->Format(*text, 300.0f);
  EXPECT_EQ(f->ParagraphsReused(), 2);
  f->SetFontScale(2.0f);
  f->Format(*text, 300.0f);
  EXPECT_EQ(f->ParagraphsReused(), 2) << "the font scale changes every measurement";
  auto fresh = NewFormatter();
  fresh->SetFontScale(2.0f);
  fresh->Format(*text, 300.0f);
  EXPECT_EQ(Layout(*f), Layout(*fresh));
}

}  // namespace
}  // namespace zv
