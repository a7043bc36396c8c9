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
        << "] used " << line.HorizontalPixelsUsed << " overflow " << line.Overflow << "\n";
  out << "height " << f.GetFormatHeight() << " width " << f.GetMaxLineWidth() << " overflowed " << f.GetOverflowed()
      << " " << f.WrapOverflowed() << " " << f.GetOverflowedAmount() << "\n";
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

// A word wider than the line: the lines from it on overflow, and edits
// before, in and after it grow, end and move the overflow.
TEST(IncrementalRelayout, EditsAroundAWordWiderThanTheLineEqualAFullFormat) {
  auto text = PlainText(u"Amazing grace how sweet\r\nthe soundofawretchlikemethatsavedawretchlikeme\r\n"
                        u"I once was lost\r\nbut now am found");
  auto f = NewFormatter();
  RandomEditsEqualAFullFormat(*text, *f, [] { return NewFormatter(); }, 7, 300);
  EXPECT_GT(f->ParagraphsKept(), 300) << "the overflowed layout was formatted in full";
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
  // Something was kept.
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
      {"a word wider than the line", shortParagraphs, 80, u"@30zzzzzzzzzzzzzzzzzzzzzzzzzzzzzz@5a@-1 b<<"},
      {"a word wider than the line and gone", shortParagraphs, 80, u"@30zzzzzzzzzzzzzzzzzzzzzzzzzzzzzz@80 x~~~~"},
      {"a word wider than the first line", shortParagraphs, 80, u"@1zzzzzzzzzzzzzzzzzzzzzzzz@40 y"},
      {"a word wider than the line in a long paragraph", longParagraph, 300,
       u"^6qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq^20 and ^3 x"},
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

// Every way to change the text data, each after a format: the next format
// keeps what its marks say did not change, and must lay out what did. Each
// row changes a text of a heading, three numbered paragraphs (one bold word)
// and a last paragraph, and says whether the layout shows the change.
TEST(IncrementalRelayout, EveryWriteToTheTextIsLaidOutAgain) {
  using TWrite = std::function<void(TaeTextData&)>;
  struct TWriteRow {
    const char* Name;
    TWrite Write;
    bool Shows;
  };
  auto para = [](TaeTextData& t, int32_t p) -> TaeRawParagraph& { return t.Paragraph(p); };
  TaeTextAttributes big;
  big.SetSize(40);
  const std::vector<TWriteRow> rows = {
      // A paragraph's own writes.
      {"insert text", [&](TaeTextData& t) { para(t, 2).InsertText(u"new ", 3, true, nullptr, false); }, true},
      {"delete text", [&](TaeTextData& t) { para(t, 2).DeleteText(2, 4); }, true},
      {"append text", [&](TaeTextData& t) { para(t, 4).AppendText(u" more", &big, false); }, true},
      {"append a tag", [&](TaeTextData& t) {
         para(t, 3).AppendText(u"\uFFFCtag\uFFFC", nullptr, TaeTextRunImmutableType::itTagText, u"{T}", u"{T}");
       }, true},
      {"remove text", [&](TaeTextData& t) { para(t, 1).RemoveText(u"o"); }, true},
      {"remove line separators", [&](TaeTextData& t) { para(t, 4).RemoveParaLineSeparators(); }, true},
      {"split a run", [&](TaeTextData& t) { para(t, 2).SplitRun(4); }, true},
      {"a new line", [&](TaeTextData& t) { para(t, 2).SetAsNewline(true); }, true},
      {"hidden", [&](TaeTextData& t) { para(t, 2).SetWYSIWYGHidden(true); }, true},
      {"hidden in the outline", [&](TaeTextData& t) { para(t, 2).SetOutlineHidden(true); }, false},
      {"paragraph attributes", [&](TaeTextData& t) {
         para(t, 1).ParagraphAttributes().SetAlignment(TaeParagraphAlignment::aepaRight);
       }, true},
      {"list level", [&](TaeTextData& t) { para(t, 2).ParagraphAttributes().SetListLevel(1); }, true},
      {"default paragraph attributes", [&](TaeTextData& t) {
         TaeParagraphAttributes a;
         a.SetDefaultAlignment(TaeParagraphAlignment::aepaRight);
         para(t, 0).SetDefaultParagraphAttributes(a);
       }, false},
      {"a run hidden", [&](TaeTextData& t) { para(t, 4).GetRunPtr(0)->WYSIWYGHidden = true; }, true},
      {"attributes at a place", [&](TaeTextData& t) { para(t, 1).GetAttributesAtPos(2)->SetSize(36); }, true},
      {"the first run's attributes", [&](TaeTextData& t) { para(t, 0).GetFirstRunAttribute()->SetSize(36); }, true},
      {"the last run's attributes", [&](TaeTextData& t) { para(t, 3).GetLastRunAttribute()->SetSize(36); }, true},
      {"a run's attributes", [&](TaeTextData& t) { para(t, 1).GetRunAttributes(1)->SetSize(10); }, true},
      {"the run at a place", [&](TaeTextData& t) { para(t, 3).GetRunAtPos(2)->Attributes->SetSize(30); }, true},
      {"the run list", [&](TaeTextData& t) {
         TaeTextRunAttributeList& runs = para(t, 4).RunAttributeList();
         runs.Split(3);
         runs.GetRunPtr(1)->Attributes->SetSize(12);
       }, true},
      {"font size", [&](TaeTextData& t) { para(t, 1).SetFontSize(30); }, true},
      {"scale factor", [&](TaeTextData& t) { para(t, 1).SetScaleFactor(2); }, true},
      {"rescale", [&](TaeTextData& t) { para(t, 3).ReScale(1.5f); }, true},
      {"auto-size factor", [&](TaeTextData& t) { para(t, 2).SetAutoSizeFactor(0.5f, 20, 0); }, true},
      {"template style", [&](TaeTextData& t) { para(t, 2).SetTemplateStyleNo(3); }, false},
      {"attributes for a paste", [&](TaeTextData& t) { para(t, 1).AssignTextAttributesForPaste(big); }, true},
      {"default text attributes", [&](TaeTextData& t) { para(t, 1).CopyDefaultTextAttributesFromDefaults(big); }, false},
      {"misspellings cleared", [&](TaeTextData& t) {
         para(t, 1).GetRunAttributes(0)->SetMisspelled(1);
         t.Paragraph(1).ClearMisspellings();
       }, false},
      {"tag spans made whole", [&](TaeTextData& t) {
         para(t, 4).GetRunPtr(0)->ImmutableType = TaeTextRunImmutableType::itTagText;
         para(t, 4).ValidateImmutableTagSpans();
       }, true},
      {"properties taken over", [&](TaeTextData& t) { para(t, 4).TakeParagraphPropertiesFrom(para(t, 1)); }, true},
      {"a paragraph appended", [&](TaeTextData& t) { para(t, 0).AppendTextFromParagraph(para(t, 4)); }, true},
      {"the last mark removed", [&](TaeTextData& t) { para(t, 4).RemoveParaSeparator(); }, false},
      // The text data's writes.
      {"text inserted across paragraphs", [&](TaeTextData& t) { t.InsertText(u"x\r\ny", 12, true, nullptr); }, true},
      {"text deleted across paragraphs", [&](TaeTextData& t) { t.DeleteText(10, 12, false); }, true},
      {"a paragraph split", [&](TaeTextData& t) { t.SplitParagraphAtCharIndex(20, false); }, true},
      {"paragraphs joined", [&](TaeTextData& t) { t.ConcatenateFollowingParagraph(1, true); }, true},
      {"joined into the next", [&](TaeTextData& t) { t.ConcatenateIntoFollowingParagraph(2); }, true},
      {"a new paragraph", [&](TaeTextData& t) { t.NewParagraph(2, TaeNewParagraphUseAttribute::paPrior); }, true},
      {"a paragraph inserted", [&](TaeTextData& t) {
         t.InsertParagraph(1, std::make_unique<TaeRawParagraph>(u"inserted", nullptr, nullptr));
       }, true},
      {"a paragraph deleted", [&](TaeTextData& t) { t.DeleteParagraph(2); }, true},
      {"a paragraph copied to the end", [&](TaeTextData& t) { t.AppendCopyOfParagraph(t.Paragraph(1)); }, true},
      {"a text inserted", [&](TaeTextData& t) {
         TaeTextData other;
         other.SetText(u"first\r\nsecond");
         t.InsertTextData(other, 15, false, false, nullptr, false);
       }, true},
      {"a span made a tag", [&](TaeTextData& t) {
         t.SetSpanImmutable(17, 5, TaeTextRunImmutableType::itTagText, u"{S}");
       }, true},
      {"a tag inserted", [&](TaeTextData& t) {
         int32_t length = 0;
         t.InsertImmutable(TaeTextRunImmutableType::itTagText, u"tag", u"{G}", 30, length, true, nullptr);
       }, true},
      {"modification runs", [&](TaeTextData& t) {
         for (TaeTextAttributes* a : t.AttributeModificationRunArray(5, 20)) a->SetSize(30);
       }, true},
      {"detailed modification runs", [&](TaeTextData& t) {
         for (TaeTextDataRunDetail& d : t.DetailedModificationRunArray(25, 10)) d.RunAttribPtr->Attributes->SetSize(30);
       }, true},
      {"every run's details", [&](TaeTextData& t) {
         TaeTextDataRunDetails details;
         t.GetAllRunDetails(details);
         details.back().RunAttribPtr->Attributes->SetSize(30);
       }, true},
      {"the text's attributes at a place", [&](TaeTextData& t) { t.GetAttributesAtPos(40)->SetSize(8); }, true},
      {"the text's run at a place", [&](TaeTextData& t) {
         int32_t p = 0, r = 0;
         t.GetRunAtPos2(40, p, r)->Attributes->SetSize(8);
       }, true},
      {"the text's default paragraph attributes", [&](TaeTextData& t) {
         TaeParagraphAttributes a;
         a.SetMarginLeft(30);
         t.SetDefaultParaAttributes(a, 0, nullptr);
       }, false},
      {"the text's default text attributes", [&](TaeTextData& t) { t.SetDefaultTextAttributes(big, 0, nullptr); }, false},
      {"the text rescaled", [&](TaeTextData& t) { t.ReScale(0.5f); }, true},
      {"the text's auto-size factor", [&](TaeTextData& t) { t.SetAutoSizeFactor(0.5f, 20, 0); }, true},
      {"all paragraphs to one line", [&](TaeTextData& t) { t.MergeAllParagraphsToSingleLine(); }, true},
      {"forced spaces", [&](TaeTextData& t) { t.ForceSpaced(12); }, true},
      {"a new text", [&](TaeTextData& t) { t.SetText(u"another\r\ntext"); }, true},
  };
  for (const TWriteRow& row : rows) {
    SCOPED_TRACE(row.Name);
    auto text = PlainText(u"Amazing grace\r\nhow sweet the sound\r\nthat saved a wretch\r\nlike me\r\n"
                          u"I once was\u2028lost");
    for (int32_t p = 1; p <= 3; ++p) {
      text->Paragraph(p).ParagraphAttributes().SetListBulletType(TaeListBulletType::lbtNumberPeriod);
      text->Paragraph(p).ParagraphAttributes().SetListLevel(0);
    }
    for (TaeTextAttributes* run : text->AttributeModificationRunArray(19, 5)) run->SetBold(true);
    auto f = NewFormatter();
    f->Format(*text, 300.0f);
    f->Format(*text, 300.0f);
    const std::string before = Layout(*f);
    std::vector<std::pair<uint64_t, uint64_t>> marks;
    for (const auto& p : text->Paragraphs())
      marks.emplace_back(p->ChangeMark(), p->ReadParagraphAttributes().ChangeStamp());
    ASSERT_NO_THROW(row.Write(*text));
    std::vector<std::pair<uint64_t, uint64_t>> now;
    for (const auto& p : text->Paragraphs()) now.emplace_back(p->ChangeMark(), p->ReadParagraphAttributes().ChangeStamp());
    EXPECT_NE(now, marks) << "the change left every paragraph's marks";
    f->Format(*text, 300.0f);
    auto fresh = NewFormatter();
    fresh->Format(*text, 300.0f);
    EXPECT_EQ(Layout(*f), Layout(*fresh));
    if (row.Shows) EXPECT_NE(Layout(*f), before) << "the change made no difference to the layout";
  }
}

// Reading a paragraph through the Read accessors leaves its mark, so that
// the next format keeps it without comparing.
TEST(IncrementalRelayout, ReadingAParagraphLeavesItsMark) {
  auto text = PlainText(u"one two\r\nthree four");
  const TaeRawParagraph& p = text->Paragraph(0);
  const uint64_t mark = p.ChangeMark();
  EXPECT_EQ(p.ReadRunAttributeList().RunCount(), 1);
  EXPECT_NE(p.ReadRunPtr(0), nullptr);
  EXPECT_NE(p.ReadAttributesAtPos(2), nullptr);
  (void)p.ReadFirstRunAttribute();
  (void)p.ReadParagraphAttributes();
  (void)text->RTF();
  (void)text->TextPlain();
  auto f = NewFormatter();
  f->Format(*text, 300.0f);
  EXPECT_EQ(p.ChangeMark(), mark) << "reading or laying out the text marked it changed";
  text->Paragraph(0).GetFirstRunAttribute();
  EXPECT_NE(p.ChangeMark(), mark) << "attributes taken to change left the mark";
}

// Each format of typing makes new items for the changed paragraph; what the
// old ones held must go with them, or their pile makes a full format now and
// then (at 400 paragraphs, 20 ms).
TEST(IncrementalRelayout, TypingKeepsParagraphsAtEveryKeystroke) {
  auto text = PlainText(Repeat(u"Amazing grace how sweet", 30, u"\r\n"));
  auto f = NewFormatter();
  f->Format(*text, 300.0f);
  TaeInputManager m;
  m.Attach(*text, *f, false);
  edittest::TaeUndoHost host(m);
  m.SetSelection(text->TextDataLength(), 0);
  for (int typed = 1; typed <= 400; ++typed) {
    const int64_t kept = f->ParagraphsKept();
    if (typed % 25 == 0)
      m.TypeLinefeed(false);
    else
      m.InsertText(true, std::u16string(1, u"ab c"[typed % 4]), false);
    ASSERT_GT(f->ParagraphsKept(), kept) << "keystroke " << typed << " formatted every paragraph";
  }
  auto fresh = NewFormatter();
  fresh->Format(*text, 300.0f);
  EXPECT_EQ(Layout(*f), Layout(*fresh));
  m.Detach();
}

// One letter typed over and over grows a word wider than the line: the
// lines after it overflow, and the layout still keeps the other paragraphs.
TEST(IncrementalRelayout, TypingAWordWiderThanTheLineKeepsParagraphs) {
  auto text = PlainText(u"one\r\ntwo\r\nthree");
  auto f = NewFormatter();
  f->Format(*text, 200.0f);
  TaeInputManager m;
  m.Attach(*text, *f, false);
  edittest::TaeUndoHost host(m);
  ASSERT_FALSE(f->GetOverflowed());
  m.SetSelection(8, 0);
  for (int typed = 1; typed <= 20; ++typed) {
    const int64_t kept = f->ParagraphsKept();
    m.InsertText(true, u"w", false);
    ASSERT_GT(f->ParagraphsKept(), kept) << "keystroke " << typed << " formatted every paragraph";
    auto fresh = NewFormatter();
    fresh->Format(*text, 200.0f);
    ASSERT_EQ(Layout(*f), Layout(*fresh)) << "keystroke " << typed;
  }
  EXPECT_TRUE(f->GetOverflowed()) << "the word never grew wider than the line";
  m.Detach();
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
