/*
 * These tests exercise a document model in which TaeTextData holds paragraphs, and each paragraph
 * holds text split into attributed runs. Character positions start at 1 and run through the whole
 * document, counting every paragraph separator, while paragraph and run indexes start at 0. A
 * paragraph normally ends in U+2029, and much of the checking is that edits neither lose nor
 * double that mark, except in a last paragraph that has had it removed on purpose. Most tests
 * build a document from a string, edit it by position and compare the paragraph texts. Later ones
 * mark spans as tags and replace them through callbacks, or work on styles and font sizes.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "HX.AdvEditTextData.h"
#include "HX.SysUtils.h"

namespace zv {
namespace {

// The separators are part of the returned strings, so a comparison also catches a mark that was
// lost, doubled or moved.
std::vector<std::u16string> Texts(const TaeTextData& d) {
  std::vector<std::u16string> t;
  for (int32_t i = 0; i < d.ParagraphCount(); ++i) t.push_back(d.Paragraph(i).Text());
  return t;
}

using Strings = std::vector<std::u16string>;

TEST(TextData, ParagraphSeparatorInvariant) {
  TaeRawParagraph empty(static_cast<const TaeTextAttributes*>(nullptr), nullptr);
  EXPECT_EQ(empty.Text(), u"\u2029");
  EXPECT_TRUE(empty.EmptyParagraph());
  // A paragraph holding nothing but line separators still counts as empty.
  TaeRawParagraph lines(u"\u2028\u2028", nullptr, nullptr);
  EXPECT_TRUE(lines.EmptyParagraph());

  // The tab is stored as a space, so the text is five characters long with its separator.
  TaeRawParagraph p(u"ab\tc", nullptr, nullptr);
  EXPECT_EQ(p.Text(), u"ab c\u2029");
  // A separator inside inserted text is dropped, not kept: x and y land next to each other between
  // a and b.
  p.InsertText(u"x\u2029y", 2, false, nullptr, false);
  EXPECT_EQ(p.Text(), u"axyb c\u2029");
  // Position 4 is the b. The count of 100 is cut to the three characters before the separator.
  p.DeleteText(4, 100);  // never takes the separator
  EXPECT_EQ(p.Text(), u"axy\u2029");
}

// Appending keeps one separator at the end whatever the appended piece holds,
// also when the paragraph had lost its separator; the appended characters
// form an italic run (none when only separators were appended).
TEST(TextData, AppendKeepsTheSeparatorLast) {
  // italicFrom is the position in the paragraph, counted from 1, where the appended run begins.
  // After ab that is 3, and in an empty paragraph it is 1.
  struct Case {
    std::u16string start, piece, expected;
    bool dropSeparator;
    int32_t italicFrom;  // 0: no italic run
  };
  const Case cases[] = {
      {u"ab", u"cd", u"abcd\u2029", false, 3},
      {u"ab", u"c\u2029d", u"abcd\u2029", false, 3},
      {u"ab", u"\u2029\u2029", u"ab\u2029", false, 0},
      {u"ab", u"c\u2029\u2029d\u2029", u"abcd\u2029", false, 3},
      {u"", u"x\u2029", u"x\u2029", false, 1},
      {u"ab", u"cd", u"abcd\u2029", true, 3},
      {u"ab", u"\u2029c", u"abc\u2029", true, 3},
  };
  TaeTextAttributes italic;
  italic.SetItalicOn();
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    TaeRawParagraph p(c.start, nullptr, nullptr);
    if (c.dropSeparator) p.RemoveParaSeparator();
    p.AppendText(c.piece, &italic, false);
    EXPECT_EQ(p.Text(), c.expected) << "case " << i;
    // The italic run has to be the last one, so the closing separator belongs to it and gets no
    // run of its own. When only separators were appended, the last run is still the plain one.
    const int32_t last = p.RunCount() - 1;
    EXPECT_EQ(p.GetRunAttributes(last)->IsItalic(), c.italicFrom != 0) << "case " << i;
    if (c.italicFrom) EXPECT_EQ(p.GetRunOffset(last), c.italicFrom) << "case " << i;
  }
}

TEST(TextData, InsertBreaksIntoParagraphs) {
  TaeTextData d;
  // CR LF, LF, CR and U+2029 each end a paragraph, and CR LF counts once. U+2028 is only a line
  // break and stays inside the fourth paragraph.
  d.InsertText(u"a\r\nb\nc\rd\u2028e\u2029f", 1, false, nullptr);
  EXPECT_EQ(Texts(d), (Strings{u"a\u2029", u"b\u2029", u"c\u2029", u"d\u2028e\u2029", u"f\u2029"}));
  // The paragraphs take positions 1-2, 3-4, 5-6, 7-10 and 11-12. Position 13, one past the end,
  // belongs to the last paragraph, and 0 is taken as the first.
  EXPECT_EQ(d.GetParagraphAtCharIndex(d.TextLength() + 1), 4);
  EXPECT_EQ(d.GetParagraphAtCharIndex(0), 0);
  EXPECT_EQ(d.GetCharIndexForParagraph(2), 5);
  EXPECT_EQ(d.GetCharAtIndex(3), u'b');
  // Paragraph 1 starts at 3, so its second character is at 4. A paragraph index past the end gives
  // the position after the text, 13, while a negative one throws.
  EXPECT_EQ(d.GetCharIndex(1, 2), 4);
  EXPECT_EQ(d.GetCharIndex(9, 1), d.TextLength() + 1);
  EXPECT_THROW(d.GetCharIndex(-1, 1), EArgumentOutOfRangeException);
  // A span that starts before the text leaves the runs in order.
  EXPECT_EQ(d.DetailedModificationRunArray(0, 2).size(), 1u);
  const auto& p0 = d.Paragraph(0);
  // Offsets start at 1 and must rise strictly, which rules out an empty run or one that begins
  // before the paragraph.
  EXPECT_EQ(p0.GetRunOffset(0), 1);
  for (int32_t r = 1; r < p0.RunCount(); ++r) EXPECT_GT(p0.GetRunOffset(r), p0.GetRunOffset(r - 1));
}

// A text that starts with a line break keeps its empty first line.
TEST(TextData, LeadingBreakKeepsEmptyFirstParagraph) {
  TaeTextData d;
  d.SetText(u"\nabc");
  EXPECT_EQ(Texts(d), (Strings{u"\u2029", u"abc\u2029"}));
  TaeTextData e;
  // Two CR LF pairs give two empty paragraphs; taking CR and LF as separate breaks would give
  // four.
  e.InsertText(u"\r\n\r\nx", 1, false, nullptr);
  EXPECT_EQ(Texts(e), (Strings{u"\u2029", u"\u2029", u"x\u2029"}));
}

// A position before the text inserts at its start, as the paragraph does,
// also when the inserted text holds line breaks.
TEST(TextData, InsertBeforeTheStartClampsToTheFirstCharacter) {
  for (int32_t at : {0, -5}) {
    TaeTextData d;
    d.SetText(u"xy");
    d.InsertText(u"ab\ncd", at, false, nullptr);
    // The piece after the last break joins the text that was already there, so cd and xy share a
    // paragraph.
    EXPECT_EQ(Texts(d), (Strings{u"ab\u2029", u"cdxy\u2029"})) << "at " << at;
  }
}

TEST(TextData, TextPlainOfTwoParagraphs) {
  TaeTextData d;
  d.SetText(u"a\r\nb");
  // Paragraphs are divided by CR LF and two spaces, and the closing separator of the last one adds
  // no line end.
  EXPECT_EQ(d.TextPlain(), u"a\r\n  b");
  EXPECT_EQ(d.Version(), 0);
  EXPECT_TRUE(d.ExternalFormattedTextSource());
}

TEST(TextData, DeleteWholeTextKeepsFirstParagraphAttributes) {
  TaeTextData d;
  d.SetText(u"one\ntwo\nthree");
  d.Paragraph(0).ParagraphAttributes().SetAlignment(TaeParagraphAlignment::aepaRight);
  // The length counts all three separators, 4 + 4 + 6 = 14, yet the final one survives. The
  // paragraph that remains is the first, recognised by its alignment.
  d.DeleteText(1, d.TextLength(), false);
  ASSERT_EQ(d.ParagraphCount(), 1);
  EXPECT_EQ(d.Paragraph(0).Text(), u"\u2029");
  EXPECT_EQ(d.Paragraph(0).ParagraphAttributes().Alignment(), TaeParagraphAlignment::aepaRight);
}

TEST(TextData, DeleteAcrossParagraphsJoinsAndCombinesUIDs) {
  TaeTextData d;
  d.SetText(u"abc\ndef\nghi");
  // Each paragraph's UID is its own index as a digit, so the callback's arguments tell which
  // paragraphs were joined.
  for (int i = 0; i < 3; ++i) d.Paragraph(i).SetUID(std::u16string(1, u'0' + i));
  std::vector<std::pair<std::u16string, std::u16string>> combined;
  d.OnCombineUIDs = [&](TaeTextData&, const std::u16string& a, const std::u16string& b) { combined.push_back({a, b}); };
  d.DeleteText(2, 8, false);  // "bc¶def¶g"
  // Positions 2 to 9 go, which leaves a from the first paragraph and hi from the third. The
  // callback runs once for that pair, and the swallowed middle paragraph is not reported.
  EXPECT_EQ(Texts(d), (Strings{u"ahi\u2029"}));
  ASSERT_EQ(combined.size(), 1u);
  EXPECT_EQ(combined[0].first, u"0");
  EXPECT_EQ(combined[0].second, u"2");

  TaeTextData k;
  k.SetText(u"abc\ndef");
  k.DeleteText(3, 3, true);  // "c¶d" with the paragraph ends kept
  // Only c and d are removed. The separator between them stays, so the paragraphs are not joined.
  EXPECT_EQ(Texts(k), (Strings{u"ab\u2029", u"ef\u2029"}));
}

// A text whose last paragraph has no mark (as the outline keeps it): a
// deletion takes out exactly its characters, and putting the taken section
// back, as the undo does, gives the text again.
TEST(TextData, DeletionFromAnUnmarkedLastParagraphIsUndoneExactly) {
  // In the text used below, ab and its mark take 1-3, Chorus and its mark 4-10, and three 11-15.
  // The first case therefore removes 4-12, the whole second paragraph and th, and leaves ree.
  struct TCase {
    int32_t Index, Count;
    Strings After;
  };
  const std::vector<TCase> cases = {
      {4, 9, {u"ab\u2029", u"ree"}},       // from a paragraph's start into the last
      {2, 4, {u"aorus\u2029", u"three"}},  // across a mark, not reaching the last
      {9, 3, {u"ab\u2029", u"Choruhree"}},  // from inside a paragraph into the last
      {12, 1, {u"ab\u2029", u"Chorus\u2029", u"tree"}},  // inside the last
  };
  for (const TCase& c : cases) {
    TaeTextData d;
    d.SetText(u"ab\nChorus\nthree");
    d.Paragraph(2).RemoveParaSeparator();
    const Strings before = Texts(d);
    const int32_t length = d.TextLength();
    // The section has to be copied before the deletion, and its end position is inclusive, hence
    // the minus one.
    auto taken = d.NewTextDataFromSection(c.Index, c.Index + c.Count - 1, false);
    d.DeleteText(c.Index, c.Count, false);
    EXPECT_EQ(Texts(d), c.After) << c.Index;
    // The length must fall by exactly Count. A separator quietly added to the unmarked last
    // paragraph would show here as one character too many.
    EXPECT_EQ(d.TextLength(), length - c.Count) << c.Index;
    d.InsertTextData(*taken, c.Index, false, false, nullptr, true);
    EXPECT_EQ(Texts(d), before) << c.Index;
  }
}

TEST(TextData, SplitAtParagraphStartCopiesAttributes) {
  TaeTextData d;
  d.SetText(u"ab\ncd");
  TaeTextAttributes bold;
  bold.SetItalicOn();
  d.Paragraph(1).GetRunAttributes(0)->Assign(bold);
  d.Paragraph(1).ParagraphAttributes().SetAlignment(TaeParagraphAlignment::aepaLeft);
  // Position 4 is the c that opens the second paragraph, so the split leaves an empty paragraph in
  // front of it. The result is where cd now starts: 4 plus the new separator, 5.
  int32_t next = d.SplitParagraphAtCharIndex(4, true);
  EXPECT_EQ(Texts(d), (Strings{u"ab\u2029", u"\u2029", u"cd\u2029"}));
  EXPECT_EQ(next, 5);
  // The empty paragraph must carry the run and paragraph attributes of the one it was split from,
  // or text typed into it would look different.
  EXPECT_TRUE(d.Paragraph(1).GetRunAttributes(0)->IsItalic());
  EXPECT_EQ(d.Paragraph(1).ParagraphAttributes().Alignment(), TaeParagraphAlignment::aepaLeft);
  EXPECT_TRUE(d.Paragraph(1).AsNewline());
}

TEST(TextData, InsertTextDataJoinsHeadAndTail) {
  TaeTextData target;
  target.SetText(u"abcd");
  TaeTextData one;
  one.SetText(u"XY");
  // With its separator removed the piece is a bare fragment, and it lands in the middle of the
  // target's paragraph without breaking it.
  one.Paragraph(0).RemoveParaSeparator();
  target.InsertTextData(one, 3, false, false, nullptr, false);
  EXPECT_EQ(Texts(target), (Strings{u"abXYcd\u2029"}));

  TaeTextData two;
  two.SetText(u"1\n2");
  two.Paragraph(1).RemoveParaSeparator();
  // With two paragraphs the target is cut at position 2. Its head a takes the first piece and that
  // piece's separator, and its tail bXYcd follows the unmarked second piece.
  target.InsertTextData(two, 2, false, false, nullptr, false);
  EXPECT_EQ(Texts(target), (Strings{u"a1\u2029", u"2bXYcd\u2029"}));
}

TEST(TextData, CopySectionAndSpans) {
  TaeTextData d;
  d.SetText(u"hello world\nsecond line");
  // Both ends are inclusive: w is at 7, the separator at 12 and the c of second at 15. The copy
  // stops inside the second paragraph, so that part has no separator.
  auto part = d.NewTextDataFromSection(7, 15, false);  // "world¶sec"
  EXPECT_EQ(Texts(*part), (Strings{u"world\u2029", u"sec"}));
  EXPECT_EQ(d.TextSpan(7, 13, false), u"world\u2029s");
  // A drag of the paragraph's last word gets a space instead of its separator.
  EXPECT_EQ(d.TextSpan(7, 11, true), u"world ");
  auto drag = d.NewTextDataFromSection(7, 11, true);
  EXPECT_EQ(Texts(*drag), (Strings{u"world "}));
}

TEST(TextData, CloneKeepsMissingFinalSeparator) {
  TaeTextData d;
  d.SetText(u"a\nb");
  d.Paragraph(1).RemoveParaSeparator();
  auto c = d.Clone();
  EXPECT_EQ(Texts(*c), Texts(d));
  // Both hashes start from the same seed, because the function updates the value it is given and
  // the results compare only from equal starts.
  uint32_t h1 = 1, h2 = 1;
  d.UpdateFNVHash(h1);
  c->UpdateFNVHash(h2);
  EXPECT_EQ(h1, h2);
}

TEST(TextData, TagsGetPlaceholdersAndOneSpan) {
  TaeTextData d;
  d.SetText(u"Now: ");
  // The tag goes in front of the paragraph's separator, and its text is enclosed by a U+FFFC
  // placeholder at each end.
  d.AppendImmutable(TaeTextRunImmutableType::itTagText, u"Time", u"clock", nullptr);
  EXPECT_EQ(d.Paragraph(0).Text(), u"Now: \uFFFCTime\uFFFC\u2029");
  TaeTextDataRunDetails runs;
  d.GetAllRunDetails(runs);
  int tagRuns = 0;
  std::u16string guid;
  for (const auto& r : runs) {
    if (r.RunAttribPtr->ImmutableType != TaeTextRunImmutableType::itTagText) continue;
    ++tagRuns;
    EXPECT_EQ(r.RunText(), u"\uFFFCTime\uFFFC");
    guid = r.RunAttribPtr->ImmutableGUID;
  }
  // The placeholders and the text between them form a single run, so code that walks the runs
  // meets the tag once. It also carries a GUID of its own, although the caller passed none but the
  // clock id.
  EXPECT_EQ(tagRuns, 1);
  EXPECT_NE(guid, EmptyGUIDText());

  std::vector<std::u16string> seen;
  // The callback is run once for the tag and sees its text with the placeholders included.
  EXPECT_TRUE(d.PopulateTokenGUIDs(u"res", [&](TaeTextData&, const std::u16string&, const std::u16string& uid,
                                                 const std::u16string& text) {
    seen.push_back(uid + u":" + text);
    return true;
  }));
  EXPECT_EQ(seen, (Strings{u"clock:\uFFFCTime\uFFFC"}));
}

TEST(TextData, MergeTokensModes) {
  auto make = [] {
    auto d = std::make_unique<TaeTextData>();
    d->SetText(u"It is ");
    d->AppendImmutable(TaeTextRunImmutableType::itTagText, u"Time", u"clock", nullptr);
    return d;
  };
  // The callback gets the tag's id and fills in name and value; returning true accepts the
  // replacement.
  auto values = [](TaeTextData&, const std::u16string&, const std::u16string& uid, ThxTokenEditMode,
                   std::u16string& name, std::u16string& value) {
    name = u"Time";
    value = uid == u"clock" ? u"12:00" : u"";
    return true;
  };
  auto hybrid = make();
  EXPECT_TRUE(hybrid->MergeTokens(u"r", ThxTokenEditMode::temHybrid, values));
  EXPECT_EQ(hybrid->Paragraph(0).Text(), u"It is 12:00\u2029");
  // In this mode the merged value becomes ordinary text. No tag remains, which is why a second
  // merge finds nothing to do and returns false.
  for (int32_t r = 0; r < hybrid->Paragraph(0).RunCount(); ++r)
    EXPECT_EQ(hybrid->Paragraph(0).GetRunPtr(r)->ImmutableType, TaeTextRunImmutableType::itNone);
  EXPECT_FALSE(hybrid->MergeTokens(u"r", ThxTokenEditMode::temHybrid, values));

  auto display = make();
  auto refuse = [](TaeTextData&, const std::u16string&, const std::u16string&, ThxTokenEditMode, std::u16string&,
                   std::u16string&) { return false; };
  // A refusal still changes the text: the tag shrinks to one no-break space, so the merge returns
  // true. In this mode the run stays a tag, which position 7, just after the six characters of the
  // text before it, confirms.
  EXPECT_TRUE(display->MergeTokens(u"r", ThxTokenEditMode::temDisplay, refuse));
  EXPECT_EQ(display->Paragraph(0).Text(), u"It is \u00A0\u2029");
  EXPECT_EQ(display->GetRunAtPos(7)->ImmutableType, TaeTextRunImmutableType::itTagText);

  // A tag that starts the document is merged as one span.
  TaeTextData first;
  first.AppendImmutable(TaeTextRunImmutableType::itTagText, u"Time", u"clock", nullptr);
  EXPECT_TRUE(first.MergeTokens(u"r", ThxTokenEditMode::temDisplay, values));
  EXPECT_EQ(first.Paragraph(0).Text(), u"12:00\u2029");
}

// A final paragraph without separator that holds only a tag keeps its place
// when the tag's text is replaced.
TEST(TextData, MergeTokensKeepsFinalParagraphOfOnlyATag) {
  TaeTextData d;
  d.SetText(u"a\n");
  // The alignment marks the second paragraph, so the check after the merge can tell whether it is
  // the same one or was rebuilt from its neighbour.
  d.Paragraph(1).ParagraphAttributes().SetAlignment(TaeParagraphAlignment::aepaRight);
  d.AppendImmutable(TaeTextRunImmutableType::itTagText, u"Time", u"clock", nullptr);
  d.Paragraph(1).RemoveParaSeparator();
  ASSERT_EQ(Texts(d), (Strings{u"a\u2029", u"\uFFFCTime\uFFFC"}));
  auto values = [](TaeTextData&, const std::u16string&, const std::u16string&, ThxTokenEditMode,
                   std::u16string& name, std::u16string& value) {
    name = u"Time";
    value = u"12:00";
    return true;
  };
  EXPECT_TRUE(d.MergeTokens(u"r", ThxTokenEditMode::temDisplay, values));
  ASSERT_EQ(d.ParagraphCount(), 2);
  EXPECT_EQ(d.Paragraph(0).Text(), u"a\u2029");
  EXPECT_EQ(d.Paragraph(1).Text().substr(0, 5), u"12:00");
  EXPECT_EQ(d.Paragraph(1).ParagraphAttributes().Alignment(), TaeParagraphAlignment::aepaRight);
  EXPECT_EQ(d.Paragraph(0).GetRunPtr(0)->ImmutableType, TaeTextRunImmutableType::itNone);
  // The first paragraph takes positions 1-2, so 12:00 fills 3-7. Both its ends are still tag,
  // while the paragraph before it has not been drawn into the tag.
  EXPECT_EQ(d.GetRunAtPos(3)->ImmutableType, TaeTextRunImmutableType::itTagText);
  EXPECT_EQ(d.GetRunAtPos(7)->ImmutableType, TaeTextRunImmutableType::itTagText);
}

TEST(TextData, StylesAndScaling) {
  TaeTextData d;
  d.SetText(u"a\nb");
  d.Paragraph(1).GetRunAttributes(0)->SetTemplateStyle(3);
  // The callback adds 10 to the style it is given, so the 10 in the list comes from the paragraph
  // with no style set, passed as 0, and the 13 from style 3.
  d.OnResolveTemplateStyle = [](TaeTextData&, int32_t, int32_t, int32_t style, void*) { return style + 10; };
  EXPECT_EQ(d.GetAttributesDefaultTemplateList(), (std::vector<int32_t>{10, 13}));

  TaeTextAttributes theme;
  theme.SetSize(40);
  // The new default size reaches both paragraphs, including the one that has a template style.
  d.SetDefaultTextAttributes(theme, -1, nullptr);
  EXPECT_FLOAT_EQ(d.Paragraph(0).GetRunAttributes(0)->Size(), 40);
  EXPECT_FLOAT_EQ(d.Paragraph(1).GetRunAttributes(0)->Size(), 40);

  // Rescaling turns 40 into 20 and leaves one factor common to the whole text. It is kept apart
  // from the auto-size factor, which still does not exist afterwards.
  d.ReScale(0.5f);
  EXPECT_FLOAT_EQ(d.GetConsistentScaleFactor(), 0.5f);
  float lo, hi;
  d.GetFontSizeDoubleMinMax(lo, hi);
  EXPECT_FLOAT_EQ(hi, 20);
  float factor, base;
  int32_t style;
  EXPECT_FALSE(d.AutoSizeFactorExists(factor, base, style));
  TaeTextData none;
  // A document that was never given text has no font size to report, so the query throws instead
  // of returning a made-up number.
  EXPECT_THROW(none.GetMaxRealFontSize(), EArgumentOutOfRangeException);
}

TEST(TextData, ForceSpacedAndWords) {
  TaeTextData d;
  d.SetText(u"abcd");
  // The space goes in at position 3. The second call finds one already there and returns false, so
  // repeating it does not pile up spaces.
  EXPECT_TRUE(d.ForceSpaced(3));
  EXPECT_EQ(d.Paragraph(0).Text(), u"ab cd\u2029");
  EXPECT_FALSE(d.ForceSpaced(3));
  TaeSortedStringList words(true);
  d.AddParsedWordListToStringList(words, 1, true);
  EXPECT_EQ(words.Count(), 2);
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

TEST(TextData, AdjacentTagsShareOnePlaceholder) {
  TaeTextData d;
  d.SetText(u"ab");
  d.SetSpanImmutable(1, 1, TaeTextRunImmutableType::itTagText, u"first");
  d.SetSpanImmutable(2, 1, TaeTextRunImmutableType::itTagText, u"second");
  d.ValidateImmutableTagSpans();
  // The first tag gets both ends; the second only the closing one before the separator.
  EXPECT_EQ(d.Paragraph(0).Text(), u"\uFFFCa\uFFFCb\uFFFC\u2029");
  EXPECT_EQ(d.Paragraph(0).GetRunPtr(0)->TagGUID, u"first");
  EXPECT_EQ(d.Paragraph(0).GetRunText(0), u"\uFFFCa\uFFFC");
  EXPECT_EQ(d.Paragraph(0).GetRunText(1), u"b\uFFFC");
}

TEST(TextData, ModificationRunsSplitAtTheSpan) {
  TaeTextData d;
  d.SetText(u"abcdef\nxyz");
  // The second argument is a count, so positions 3 to 9 are covered. Runs never cross a paragraph,
  // which gives one piece for each, the second starting at 8.
  auto runs = d.DetailedModificationRunArray(3, 7);  // "cdef¶xy"
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].RunText(), u"cdef\u2029");
  EXPECT_EQ(runs[1].RunText(), u"xy");
  EXPECT_EQ(runs[1].OffsetInTextData, 8);
  auto attributes = d.AttributeModificationRunArray(3, 7);
  EXPECT_EQ(attributes.size(), 2u);
  // The document's own runs are now divided at the edges of the span, ab apart from the rest and z
  // apart from xy. Changing attributes on the returned runs therefore cannot spill over its edges.
  EXPECT_EQ(d.Paragraph(0).RunCount(), 2);
  EXPECT_EQ(d.Paragraph(1).RunCount(), 2);
}

TEST(TextData, AutoSizeQueries) {
  TaeTextData d;
  d.SetText(u"a\nb");
  EXPECT_FALSE(d.CanReAutoSize(0));  // sizes follow their defaults
  // Every run needs an explicit size before the text can be auto-sized again; sizes that merely
  // follow a default do not qualify.
  for (int i = 0; i < 2; ++i) d.Paragraph(i).GetRunAttributes(0)->SetSize(30);
  EXPECT_TRUE(d.CanReAutoSize(0));
  // The factor is applied to the base size at once: 30 times 0.5 gives 15.
  d.SetAutoSizeFactor(0.5f, 30, 0);
  EXPECT_FLOAT_EQ(d.Paragraph(1).GetRunAttributes(0)->Size(), 15);
  // The starting values differ from the expected ones, so a query that returned true without
  // filling them in would fail.
  float factor = 0, base = 0;
  int32_t style = -1;
  EXPECT_TRUE(d.AutoSizeFactorExists(factor, base, style));
  EXPECT_FLOAT_EQ(factor, 0.5f);
  EXPECT_FLOAT_EQ(base, 30);
  EXPECT_EQ(style, 0);
  float adjust = 0;
  d.GetFontSizeBaseLine(0, base, adjust);
  EXPECT_FLOAT_EQ(base, 30);
  EXPECT_FLOAT_EQ(adjust, 20.0f / 30.0f);
  d.ClearAutoSizeFactor();
  EXPECT_FALSE(d.AutoSizeFactorExists(factor, base, style));
}

}  // namespace
}  // namespace zv
