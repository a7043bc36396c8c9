// Awkward texts and sizes: every caret move from every place of every item
// stays inside the layout, and formatting never fails.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "format_support.h"
#include "polygon_wrap_json.h"

namespace zv {
namespace {

using namespace formattest;

// Lays out awkward texts at narrow, ordinary and polygon-bound widths, then puts a caret on every
// place of every visible item and tries the formatter's caret moves and position conversions from
// there. A test builds a text and a formatter, formats, and hands the formatter to the sweep,
// which passes when each resulting point lies in an item of the current layout. The sweep gathers
// the item pointers anew on each call, so a caller may format again and sweep again. Two further
// tests check text positions that have no item and the places where long words are cut.
struct EdgeCase {
  const char* Name;
  std::u16string Text;
};

std::vector<EdgeCase> EdgeTexts() {
  return {
      {"empty", u""},
      {"one space", u" "},
      {"two marks", u"\u2029\u2029"},
      {"empty paragraphs between", u"a\u2029\u2029\u2029b"},
      {"trailing spaces", u"one   \u2029two"},
      {"line separators", u"a\u2028\u2028b"},
      {"long word", std::u16string(450, u'w') + u" tail"},
      {"right to left", u"abc \u05D0\u05D1\u05D2 \u05D3\u05D4 def"},
      {"right to left only", u"\u05D0\u05D1\u05D2 \u05D3\u05D4\u05D5"},
      {"arabic", u"\u0645\u0631\u062D\u0628\u0627 \u0628\u0643\u0645"},
      {"surrogates", u"a\U0001F600b \U0001F600"},
  };
}

// The item is looked up by address before its text is read, so a pointer left over from another
// layout fails the check without being dereferenced. AfterCharPos names a gap between code units,
// so both ends count: a three-unit item accepts 0 to 3.
bool InLayout(const std::set<const IaeFormattedItem*>& items, const TaeSelectionPoint& p) {
  return p.Item && items.count(p.Item) && p.AfterCharPos >= 0 &&
         p.AfterCharPos <= static_cast<int32_t>(p.Item->GetText().size());
}

// The formatter must have been formatted already. The text given as what, joined with the item's
// text and offset, names the failing place in each message.
void SweepCaretMoves(TaeTextFormatterWin& f, const std::string& what) {
  std::set<const IaeFormattedItem*> items;
  // Invisible items go into the set too: a move may end in one and still be inside the layout.
  // They are only skipped as starting places below.
  for (const auto& item : f.FormattedEditItems()) items.insert(item.get());
  for (const auto& item : f.FormattedEditItems()) {
    if (item->GetInvisible()) continue;
    const int32_t len = static_cast<int32_t>(item->GetText().size());
    // An item of n code units gives n + 1 starting places, so an item without text still gives
    // one. The steps are code units, not characters, so in "a" plus an emoji plus "b" the caret is
    // also tried between the two halves of the pair.
    for (int32_t pos = 0; pos <= len; ++pos) {
      TaeSelectionInfo info;
      // Caret and anchor are the same point, so every move starts without a selection; the
      // selecting flag alone varies.
      info.CaretPos = info.SelectAnchor = TaeSelectionPoint{item.get(), pos};
      const std::string at = what + " at \"" + U8(item->GetText()) + "\"," + std::to_string(pos);
      for (bool word : {false, true})
        for (bool selecting : {false, true}) {
          EXPECT_TRUE(InLayout(items, f.SelectionPointAdvance(info, word, true, selecting))) << at;
          EXPECT_TRUE(InLayout(items, f.SelectionPointAdvance(info, word, false, selecting))) << at;
          EXPECT_TRUE(InLayout(items, f.SelectionPointRetire(info, word, selecting))) << at;
        }
      for (bool selecting : {false, true})
        for (float x : {-1.0f, 0.0f, 5.0f}) {
          EXPECT_TRUE(InLayout(items, f.SelectionPointUp(info, selecting, x))) << at;
          EXPECT_TRUE(InLayout(items, f.SelectionPointDown(info, selecting, x))) << at;
        }
      EXPECT_TRUE(InLayout(items, f.SelectionPointVisualLineStart(info.CaretPos))) << at;
      EXPECT_TRUE(InLayout(items, f.SelectionPointVisualLineEnd(info.CaretPos))) << at;
      EXPECT_TRUE(InLayout(items, f.SelectionPointParaStart(info.CaretPos, true))) << at;
      EXPECT_TRUE(InLayout(items, f.SelectionPointParaEnd(info.CaretPos, true))) << at;
      EXPECT_TRUE(InLayout(items, f.SelectionPointParaPrev(info.CaretPos))) << at;
      EXPECT_TRUE(InLayout(items, f.SelectionPointParaNext(info.CaretPos))) << at;
      TaeSelectionPoint left, right;
      f.SelectionPointExpandToWord(info.CaretPos, left, right);
      EXPECT_TRUE(InLayout(items, left) && InLayout(items, right)) << at;
      // Both round trips, through coordinates here and through a text position below, need only
      // end somewhere in the layout. They are not compared with the starting point, since
      // neighbouring items can share a place on screen or in the text.
      const ThxPointF xy = f.GetXYFromSelectionPoint(info.CaretPos);
      EXPECT_TRUE(InLayout(items, f.GetSelectionPointFromXY(xy.X, xy.Y, false))) << at;
      const TaeSelectionPos sp = f.GetSelectionPosFromSelectionPoint(info.CaretPos);
      EXPECT_TRUE(InLayout(items, f.GetSelectionPointFromSelectionPos(sp))) << at;
    }
  }
}

TEST(FormatEdges, AwkwardTextsAtAwkwardWidths) {
  for (const EdgeCase& c : EdgeTexts()) {
    // Each width gets a text and a formatter of its own, so no result depends on the width tried
    // before.
    for (float width : {0.0f, 0.5f, 1.0f, 7.0f, 300.0f}) {
      auto text = PlainText(c.Text);
      auto f = NewFormatter();
      const std::string what = std::string(c.Name) + " at " + std::to_string(width);
      // A throw ends the whole test here, because the checks below would have no finished layout
      // to read.
      ASSERT_NO_THROW(f->Format(*text, width)) << what;
      EXPECT_TRUE(f->Formatted()) << what;
      EXPECT_GE(f->FormatHeight(), 0) << what;
      // The 450-letter word must therefore come out as at least three items, whatever the width.
      for (const auto& item : f->FormattedEditItems())
        EXPECT_LE(item->GetText().size(), 200u) << what;
      // Every line must hold something visible, even when the width is too small for a single
      // letter.
      for (size_t l = 0; l < f->Lines().size(); ++l) EXPECT_GE(f->GetVisibleLineItemCount(static_cast<int32_t>(l)), 1);
      SweepCaretMoves(*f, what);
      // This takes the same formatter down to width 0 without handing it the text again; the sweep
      // after it collects the items that result.
      ASSERT_NO_THROW(f->ReformatWidth(0)) << what;
      SweepCaretMoves(*f, what + " reformatted");
    }
  }
}

TEST(FormatEdges, SettingsAndShapes) {
  // Each change gets both the formatter and the text, so one table can hold formatter settings and
  // paragraph attributes alike. It is applied before the first Format.
  struct Setup {
    const char* Name;
    std::function<void(TaeTextFormatterWin&, TaeTextData&)> Apply;
  } setups[] = {
      {"centred", [](TaeTextFormatterWin&, TaeTextData& t) {
         // Alignment belongs to the paragraph, so it is set on each one, the empty ones included.
         for (int32_t p = 0; p < t.ParagraphCount(); ++p)
           t.Paragraph(p).ParagraphAttributes().SetAlignment(TaeParagraphAlignment::aepaCenter);
       }},
      {"right", [](TaeTextFormatterWin&, TaeTextData& t) {
         for (int32_t p = 0; p < t.ParagraphCount(); ++p)
           t.Paragraph(p).ParagraphAttributes().SetAlignment(TaeParagraphAlignment::aepaRight);
       }},
      {"no word wrap", [](TaeTextFormatterWin& f, TaeTextData&) { f.SetWordWrap(false); }},
      {"fixed line height", [](TaeTextFormatterWin& f, TaeTextData&) { f.SetFixedLineHeight(50); }},
      {"ignore alignment", [](TaeTextFormatterWin& f, TaeTextData&) { f.SetIgnoreAlignment(true); }},
      {"plain text", [](TaeTextFormatterWin& f, TaeTextData&) { f.SetFormatMode(TaeFormatMode::fmPlainText); }},
  };
  // Two shapes, three vertical alignments, six setups and eleven texts make 396 rounds, each
  // formatted twice.
  for (const char* shape : {"two-lobes.json", "diamond.json"})
    for (TaeVerticalAlign align : {TaeVerticalAlign::fvaTop, TaeVerticalAlign::fvaCenter, TaeVerticalAlign::fvaBottom})
      for (const Setup& setup : setups)
        for (const EdgeCase& c : EdgeTexts()) {
          auto text = PlainText(c.Text);
          auto f = NewFormatter();
          setup.Apply(*f, *text);
          ThxFormatElementTargetDims dims;
          dims.PolygonWrap = TJsonPolygonWrap::FromFile(test::TestData(std::string("format/") + shape));
          dims.VAlignPoly = align;
          const std::string what = std::string(c.Name) + " " + setup.Name + " in " + shape;
          ASSERT_NO_THROW(f->Format(*text, dims)) << what;
          SweepCaretMoves(*f, what);
          // The same formatter goes from the polygon to a plain width of 1, which shows that
          // nothing of the polygon layout gets in the way of an ordinary one.
          ASSERT_NO_THROW(f->Format(*text, 1.0f)) << what;
          SweepCaretMoves(*f, what + " at width 1");
        }
}

TEST(FormatEdges, PolygonsWithNoRoom) {
  auto wrap = TJsonPolygonWrap::FromFile(test::TestData("format/rect.json"));
  for (const EdgeCase& c : EdgeTexts()) {
    for (float margin : {0.0f, 5000.0f}) {
      auto text = PlainText(c.Text);
      auto f = NewFormatter();
      // One wrap object serves all rounds, so the margins are set each time: the 5000 of one text
      // would otherwise still apply when the next text starts with 0.
      wrap->SetMargins(margin, margin, margin, margin);
      const std::string what = std::string(c.Name) + " with margins " + std::to_string(margin);
      ASSERT_NO_THROW(f->Format(*text, IhxPolygonWrapPtr(wrap))) << what;
      SweepCaretMoves(*f, what);
    }
  }
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

using namespace formattest;

// Text positions that no item holds (before the text, inside a hidden
// paragraph, past the end) still give a place inside some item.
TEST(FormatEdges, TextPositionsWithoutAnItemGivePlacesInsideItems) {
  // The line ends become single marks, so "one" and its mark take positions 1 to 4, the hidden
  // paragraph 5 to 17 and "three" with its mark 18 to 23.
  auto text = PlainText(u"one\r\nhidden words\r\nthree");
  // Hidden before formatting, so that the layout is built with the paragraph already out of sight.
  text->Paragraph(1).SetWYSIWYGHidden(true);
  auto f = NewFormatter();
  f->Format(*text, 300.0f);
  std::set<const IaeFormattedItem*> items;
  for (const auto& item : f->FormattedEditItems()) items.insert(item.get());
  // The range runs past the text on both sides, and each position is asked for from before and
  // from after the character.
  for (int32_t pos = -1; pos <= 25; ++pos)
    for (bool after : {false, true}) {
      const TaeSelectionPoint p = f->GetSelectionPointFromSelectionPos(TaeSelectionPos{pos, after});
      EXPECT_TRUE(InLayout(items, p)) << pos << (after ? " after" : " before") << ": " << p.AfterCharPos;
    }
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

using namespace formattest;

// A long word is cut at 200 units, but never inside one character.
TEST(FormatEdges, LongWordsAreCutBetweenCharacters) {
  struct Case {
    const char* Name;
    std::u16string Word;
    // Counted in UTF-16 units. With 199 letters in front, the emoji fills units 200 and 201, so a
    // cut after 200 would halve it; "e" with its accent sits the same way. Both move the cut back
    // to 199, while plain letters use the full 200.
    size_t FirstPiece;
  } cases[] = {
      {"surrogate pair across the cut", std::u16string(199, u'a') + u"\U0001F600" + std::u16string(60, u'b'), 199},
      {"mark after the cut", std::u16string(199, u'a') + u"e\u0301" + std::u16string(60, u'b'), 199},
      {"plain letters", std::u16string(260, u'a'), 200},
  };
  for (const Case& c : cases) {
    auto text = PlainText(c.Word);
    auto f = NewFormatter();
    f->Format(*text, 300.0f);
    const auto& items = f->FormattedEditItems();
    // Two pieces of the word and at least one more item; the assertion also guards the use of
    // items[1] below.
    ASSERT_GE(items.size(), 3u) << c.Name;
    EXPECT_EQ(items[0]->GetText().size(), c.FirstPiece) << c.Name;
    // The second piece must allow a break although no space stands before it.
    EXPECT_TRUE(items[1]->Data()->CanBreak) << c.Name;
    for (const auto& item : items) {
      const std::u16string& t = item->GetText();
      EXPECT_LE(t.size(), 200u) << c.Name;
      // This range holds the second halves of surrogate pairs, so a piece starting with one would
      // have lost the first half to the piece before.
      EXPECT_FALSE(t.front() >= 0xDC00 && t.front() <= 0xDFFF) << c.Name << ": a piece starts inside a pair";
      EXPECT_NE(t.front(), u'\u0301') << c.Name << ": a piece starts with a lone mark";
    }
  }
}

}  // namespace
}  // namespace zv
