// The formatter base: target dimensions, settings and their hash, text
// preparation, list bullets, renderer selection and point conversions.
#include <gtest/gtest.h>

#include "format_support.h"
#include "polygon_wrap_json.h"

namespace zv {
namespace {

using namespace formattest;

// Checks the formatter from its inputs to what it hands to drawing and selection: target
// dimensions, settings, paragraph text, bullets, caret sizes, render hooks and position
// conversions. Most tests build a text, lay it out with Format and read the lines, items or
// bullets back. A setting that affects the layout makes it invalid, so the tests format again
// before reading results that depend on it. Items belong to one layout and are fetched anew after
// each Format. Dimensions can also be stored without a layout, and the next ReformatText then uses
// them.
TEST(FormatTargetDims, ApproximateEqualityAndPolygonPresence) {
  ThxFormatElementTargetDims a, b;
  a.Size = b.Size = TaeSizeF{300, 200};
  a.Margin = ThxRectF{10, 10, 10, 10};
  // Floats near 10 lie about 0.000001 apart, so this value really differs from 10 and the equality
  // below needs a tolerance.
  b.Margin = ThxRectF{10.00001f, 10, 10, 10};
  EXPECT_TRUE(a == b);
  b.VAlignPoly = TaeVerticalAlign::fvaCenter;
  EXPECT_TRUE(a != b);
  b.VAlignPoly = a.VAlignPoly;
  b.PolygonWrap = TJsonPolygonWrap::FromFile(test::TestData("format/rect.json"));
  EXPECT_FALSE(a == b) << "a wrap on one side only";
  // A clone is another object with the same content, so equality has to compare the shapes and not
  // the pointers.
  a.PolygonWrap = b.PolygonWrap->Clone();
  EXPECT_TRUE(a == b);
  b.Margin = a.Margin;  // the hash sees the exact bytes
  uint32_t ha = FNV1aInit(), hb = FNV1aInit();
  a.UpdateFNVHash(ha);
  b.UpdateFNVHash(hb);
  EXPECT_EQ(ha, hb);
  // Changes the wrap of a alone, which shows that the margins inside a wrap count in the
  // comparison too.
  a.PolygonWrap->SetMargins(1, 0, 0, 0);
  EXPECT_FALSE(a == b);
}

// Every field goes into the hash: a change of any one of them changes it.
TEST(FormatTargetDims, EveryFieldChangesTheHash) {
  ThxFormatElementTargetDims base;
  base.Size = TaeSizeF{300, 200};
  base.Margin = ThxRectF{10, 11, 12, 13};
  base.MarginScaled = ThxRectF{20, 21, 22, 23};
  base.MarginPush = ThxRectF{1, 2, 3, 4};
  base.PolygonWrap = TJsonPolygonWrap::FromFile(test::TestData("format/rect.json"));
  // Starts from the initial FNV value on each call, so two results can be compared directly.
  auto hashOf = [](const ThxFormatElementTargetDims& d) {
    uint32_t h = FNV1aInit();
    d.UpdateFNVHash(h);
    return h;
  };
  using TChange = void (*)(ThxFormatElementTargetDims&);
  // Each entry changes one thing, and its name is printed on failure. The lambdas capture nothing,
  // which lets them convert to plain function pointers. A new field of the dimensions needs an
  // entry here to be covered.
  const std::pair<const char*, TChange> cases[] = {
      {"Margin.Left", [](ThxFormatElementTargetDims& d) { d.Margin.Left += 1; }},
      {"Margin.Top", [](ThxFormatElementTargetDims& d) { d.Margin.Top += 1; }},
      {"Margin.Right", [](ThxFormatElementTargetDims& d) { d.Margin.Right += 1; }},
      {"Margin.Bottom", [](ThxFormatElementTargetDims& d) { d.Margin.Bottom += 1; }},
      {"MarginScaled", [](ThxFormatElementTargetDims& d) { d.MarginScaled.Top += 0.5f; }},
      {"MarginPush", [](ThxFormatElementTargetDims& d) { d.MarginPush.Right += 0.5f; }},
      {"Size.cx", [](ThxFormatElementTargetDims& d) { d.Size.cx += 1; }},
      {"Size.cy", [](ThxFormatElementTargetDims& d) { d.Size.cy += 1; }},
      {"VAlignPoly", [](ThxFormatElementTargetDims& d) { d.VAlignPoly = TaeVerticalAlign::fvaBottom; }},
      {"PolygonWrap margins", [](ThxFormatElementTargetDims& d) { d.PolygonWrap->SetMargins(5, 0, 0, 0); }},
      {"PolygonWrap removed", [](ThxFormatElementTargetDims& d) { d.PolygonWrap = nullptr; }},
  };
  for (const auto& [field, change] : cases) {
    ThxFormatElementTargetDims changed = base;
    // The wrap is cloned so that SetMargins on the copy cannot reach the wrap of base. It also
    // makes the check below prove that the hash follows the content of the wrap and not its
    // address.
    changed.PolygonWrap = base.PolygonWrap->Clone();
    // The hashes must agree before the change, or a difference after it would prove nothing.
    EXPECT_EQ(hashOf(changed), hashOf(base)) << field << ": an unchanged copy";
    change(changed);
    EXPECT_NE(hashOf(changed), hashOf(base)) << field;
  }
}

TEST(FormatTargetDims, AutosizedAreaFromSource) {
  ThxFormatElementTargetDims source, dims;
  source.Size = TaeSizeF{100, 50};
  source.Margin = ThxRectF{40, 30, 40, 30};
  source.MarginPush = ThxRectF{5, 5, 5, 5};
  // Margin is multiplied by the scale, MarginPush is not. The width would be 100 - 2 * 80 - 10 =
  // -70 and is raised to 1; the height, 50 - 2 * 60 - 10 = -80, is kept as it is.
  dims.RecalculateAutosizedFormatFrom(source, 2);
  EXPECT_EQ(dims.Size.cx, 1) << "width never below 1";
  EXPECT_FLOAT_EQ(dims.Size.cy, 50 - 2 * 60 - 10) << "height may go negative";
  dims.PolygonWrap = TJsonPolygonWrap::FromFile(test::TestData("format/rect.json"));
  dims.RecalculateAutosizedFormatFrom(source, 0.5f);
  // With a wrap the margins go into the polygon, again with the scale on Margin alone: 40 * 0.5 +
  // 5 = 25 at the sides, 30 * 0.5 + 5 = 20 at top and bottom.
  EXPECT_EQ(dims.PolygonWrap->GetMargins(), (ThxRectF{25, 20, 25, 20}));
}

TEST(FormatTypes, GlyphAdvanceExtents) {
  // A negative advance runs to the left: from 100 by -20 the glyph covers 80 to 100 and the pen
  // ends at its left edge, 80. A positive advance of 20 covers 100 to 120.
  TaeGlyphXAdvance g{100, -20, 0};
  EXPECT_EQ(GlyphXAdvanceLeft(g), 80);
  EXPECT_EQ(GlyphXAdvanceRight(g), 100);
  EXPECT_EQ(GlyphXAdvanceEndX(g), 80);
  g.Advance = 20;
  EXPECT_EQ(GlyphXAdvanceLeft(g), 100);
  EXPECT_EQ(GlyphXAdvanceRight(g), 120);
}

TEST(FormatterBase, DefaultsSettingsHashAndInvalidation) {
  auto f = NewFormatter();
  EXPECT_EQ(f->FormatMode(), TaeFormatMode::fmWYSIWYG);
  EXPECT_TRUE(f->WordWrap());
  EXPECT_TRUE(f->AutoListLevelIndent());
  EXPECT_EQ(f->AutoListLevelMargin(), 75);
  EXPECT_EQ(f->FormatWidth(), 300);
  EXPECT_EQ(f->FontScale(), 1);
  // -1 stands for no active paragraph.
  EXPECT_EQ(f->ActiveParaIndex(), -1);

  const uint32_t base = f->FormatSettingsHash();
  f->SetFixedLineHeight(12);
  EXPECT_NE(f->FormatSettingsHash(), base);
  f->SetFixedLineHeight(0);
  // The hash depends on the current values and not on how often they were set, so going back to
  // the old value restores it.
  EXPECT_EQ(f->FormatSettingsHash(), base);
  f->AssignCapWords(u"lord,god");
  EXPECT_NE(f->FormatSettingsHash(), base);

  auto text = PlainText(u"Hello");
  int invalidations = 0;
  f->OnInvalidateSelectionPoints = [&](TaeTextFormatterBase&) { ++invalidations; };
  f->Format(*text, 200.0f);
  EXPECT_TRUE(f->Formatted());
  // Reset after Format, so that just the calls below are counted.
  invalidations = 0;
  f->AssignCapWords(u"jesus");
  f->AssignCapWords(u"jesus");
  EXPECT_EQ(invalidations, 1) << "the same words twice invalidate once";
  f->Format(*text, 200.0f);
  f->SetAutoListLevelIndent(false);
  // Switching the indent off may drop the layout, so a new one is made before the margin is tried
  // alone.
  f->Format(*text, 200.0f);
  f->SetAutoListLevelMargin(10);
  EXPECT_TRUE(f->Formatted()) << "the margin counts only while the indent is on";
  f->SetFontScale(2);
  EXPECT_FALSE(f->Formatted());
  f->SetTextScrolling(TaeTextScrollType::tstScrolling);
  // Both the requested and the actual scrolling mode are set before WordWrap is read, which was
  // true at the start of the test.
  f->SetActualTextScrolling(TaeTextScrollType::tstScrolling);
  EXPECT_FALSE(f->WordWrap()) << "scrolling text does not wrap";
}

TEST(FormatterBase, PrepareParagraphTextAndTransforms) {
  auto f = NewFormatter();
  struct Case {
    std::u16string raw, display;
    bool empty;
  } cases[] = {
      {u"", u"\u2029", true},          {u" ", u"\u2029", true},       {u" \u2029", u"\u2029", true},
      {u"\u2029", u"\u2029", true},    {u"ab", u"ab\u2029", false},   {u"a\u2028b\u2029", u"a\u2028b\u2029", false},
      {u"  \u2029", u"  \u2029", false},
  };
  for (const Case& c : cases) {
    auto t = f->PrepareParagraphText(c.raw);
    // The display text ends in exactly one paragraph separator, added where the raw text lacks it.
    // A lone space counts as empty and is dropped, while two spaces are kept as text.
    EXPECT_EQ(t.Display, c.display) << U8(c.raw);
    EXPECT_EQ(t.Empty, c.empty) << U8(c.raw);
    // The shaping text is as long as the display text, so an index into one is valid in the other,
    // but it holds no paragraph separator.
    EXPECT_EQ(t.Shaping.size(), t.Display.size());
    EXPECT_EQ(t.Shaping.find(u'\u2029'), std::u16string::npos);
  }
  // The list has a space after its comma, and "god" must still match below.
  f->AssignCapWords(u"lord, god");
  f->SetTransforms(TaeFormatTransforms{TaeFormatTransform::ftCapCertainWords, TaeFormatTransform::ftCapFirstLineChar});
  // The first letter is found behind the leading spaces, and the comma after "lord" does not keep
  // the word from matching.
  EXPECT_EQ(f->PrepareParagraphText(u"  praise the lord, my god\u2029").Display, u"  Praise the Lord, my God\u2029");
  f->SetTransforms(TaeFormatTransforms{TaeFormatTransform::ftCapAll, TaeFormatTransform::ftCapCertainWords});
  EXPECT_EQ(f->PrepareParagraphText(u"the lord\u2029").Display, u"THE LORD\u2029") << "all caps ignores the list";
}

TEST(FormatterBase, NumberedListsAcrossLevels) {
  auto text = LoadFixture("numbered.rtf");
  auto f = NewFormatter();
  f->Format(*text, 300.0f);
  // The third paragraph is one level deeper and counts from 1. The fourth goes on with 3, so the
  // deeper entry did not reset the outer count.
  const char16_t* expected[] = {u"1.", u"2.", u"1.", u"3."};
  for (int32_t p = 0; p < 4; ++p) EXPECT_EQ(f->GetFormattingBullet(p).Text, expected[p]) << p;
  EXPECT_EQ(f->GetFormattingBullet(2).Level, 1);
  EXPECT_GT(f->GetMaxBulletWidth(0), 0);
}

TEST(FormatterBase, BulletTypeChangesOverridesHiddenAndEmptyParagraphs) {
  auto text = PlainText(u"a\r\nb\r\nc\r\n\r\nd\r\ne\r\nf");
  // Returns a reference, so the setters below change the text itself. They run before Format,
  // which works out the bullets.
  auto para = [&](int32_t p) -> TaeParagraphAttributes& { return text->Paragraph(p).ParagraphAttributes(); };
  for (int32_t p = 0; p < text->ParagraphCount(); ++p) {
    para(p).SetListLevel(0);
    para(p).SetListBulletType(TaeListBulletType::lbtNumberPeriod);
  }
  para(1).SetListBulletType(TaeListBulletType::lbtNumberParen);  // restarts at 1
  para(2).SetListIndexOverride(7);                                // forced, then continued
  text->Paragraph(4).SetWYSIWYGHidden(true);                       // restarts what follows
  auto f = NewFormatter();
  f->Format(*text, 300.0f);
  // The indexes below rely on the blank line between c and d being a paragraph of its own.
  ASSERT_EQ(text->ParagraphCount(), 7);
  EXPECT_EQ(f->GetFormattingBullet(0).Text, u"1.");
  EXPECT_EQ(f->GetFormattingBullet(1).Text, u"1)");
  // The change back to the period style would start a new count, but the override decides the
  // number.
  EXPECT_EQ(f->GetFormattingBullet(2).Text, u"7.");
  // Valid and visible are separate: the empty paragraph belongs to the list, yet its bullet is not
  // shown.
  EXPECT_TRUE(f->GetFormattingBullet(3).ValidBullet);
  EXPECT_FALSE(f->GetFormattingBullet(3).VisibleBullet) << "an empty paragraph shows no bullet";
  EXPECT_FALSE(f->GetFormattingBullet(4).ValidBullet);
  // A hidden paragraph has no bullet at all, and its level is -1 instead of the 0 set above.
  EXPECT_EQ(f->GetFormattingBullet(4).Level, -1);
  EXPECT_EQ(f->GetFormattingBullet(5).Text, u"1.");
  EXPECT_EQ(f->GetFormattingBullet(6).Text, u"2.");
}

TEST(FormatterBase, FormatDiffAndReplaceTargetDims) {
  auto f = NewFormatter();
  auto text = PlainText(u"Hello");
  f->Format(*text, 200.0f);
  ThxFormatElementTargetDims dims;
  dims.Size = TaeSizeF{200, 100};
  // The text was formatted by width alone, so the height of 100 makes no difference here.
  EXPECT_FALSE(f->FormatDiff(dims));
  dims.Size.cx = 201;
  EXPECT_TRUE(f->FormatDiff(dims));
  dims.PolygonWrap = TJsonPolygonWrap::FromFile(test::TestData("format/rect.json"));
  f->Format(*text, dims);
  // The width now comes from the polygon; the 201 still in Size is ignored.
  EXPECT_EQ(f->FormatWidth(), 300);
  EXPECT_FALSE(f->FormatDiff(dims));
  dims.VAlignPoly = TaeVerticalAlign::fvaBottom;
  EXPECT_TRUE(f->FormatDiff(dims)) << "same shape, another alignment";
  // Stores the dimensions without laying out, after which FormatDiff compares against the stored
  // ones.
  f->ReplaceTargetDimsLow(dims);
  EXPECT_FALSE(f->FormatDiff(dims));
}

TEST(FormatterBase, PointsPositionsAndRendererSelection) {
  auto f = NewFormatter();
  auto text = PlainText(u"abc def");
  f->Format(*text, 300.0f);
  const auto& items = f->FormattedEditItems();
  // The text splits into "abc", the space and "def", so items[2] below is the second word.
  ASSERT_GE(items.size(), 3u);
  IaeFormattedItem* abc = items[0].get();
  TaeSelectionPos pos = f->GetSelectionPosFromSelectionPoint({abc, 3});
  // Text positions count from 1: the point behind three characters is position 3, the c, with
  // AfterChar set.
  EXPECT_EQ(pos.TextPos, 3);
  EXPECT_TRUE(pos.AfterChar);
  EXPECT_EQ(f->GetSelectionPointFromSelectionPos(pos), (TaeSelectionPoint{abc, 3}));
  // Position 5 is the d, after three letters and the space.
  EXPECT_EQ(f->GetItemPtrAtCharPos(5), items[2].get());
  EXPECT_EQ(f->GetFirstSelectionPoint(), (TaeSelectionPoint{abc, 0}));

  TaeSelectionInfo info{{abc, 1}, {items[2].get(), 2}};
  int32_t first, last;
  bool reversed;
  ASSERT_TRUE(f->GetSelectionCharsFromSelectionInfo(info, first, last, reversed));
  // The selection starts behind the a, so its first character is b, number 2. It ends two
  // characters into "def", at e, which is 3 + 1 + 2 = 6.
  EXPECT_EQ(first, 2);
  EXPECT_EQ(last, 6);
  EXPECT_FALSE(reversed);
  f->SetSelectionInfoForRenderer(info);
  f->GetSelectionCharsForRenderer(first, last);
  EXPECT_EQ(first, 2);
  EXPECT_GT(f->GetSelectedItemsBoundsForRenderer().Width(), 0);
  // The selection points refer to items of this layout, so the renderer's selection goes with it
  // and the first character reads -1.
  f->InvalidateFormatting();
  f->GetSelectionCharsForRenderer(first, last);
  EXPECT_EQ(first, -1);
}

TEST(FormatterBase, CaretDimsAreCachedAndFollowTheFontScale) {
  auto f = NewFormatter();
  TaeTextAttributes attrs;
  TaeCaretDims a = f->GetCaretDimsForAttributes(attrs, nullptr);
  EXPECT_GT(a.Height, 20);
  EXPECT_EQ(f->GetCaretDimsForAttributes(attrs, nullptr).Height, a.Height);
  f->SetFontScale(2);
  // The caret height is cached, so this fails if the height for scale 1 is handed out again. The
  // factor 1.8 instead of 2 leaves room for rounding.
  EXPECT_GT(f->GetCaretDimsForAttributes(attrs, nullptr).Height, a.Height * 1.8f);
}

TEST(FormatterBase, CaretDimsFollowTheCurrentDPIBeforeAReformat) {
  auto f = NewFormatter();
  auto text = PlainText(u"Hello");
  f->Format(*text, 300.0f);
  TaeTextAttributes attrs;
  const TaeCaretDims at96 = f->GetCaretDimsForAttributes(attrs, nullptr);
  IhxDPIHelperPtr high = ThxDPIHelper::Create();
  high->SetDPI(192);
  f->SetDPIHelper(high);
  // Asked for while the layout is still the one made at 96 DPI. The caret must be measured with
  // the new helper, or a height for 96 would be stored as the one for 192.
  const TaeCaretDims at192 = f->GetCaretDimsForAttributes(attrs, nullptr);
  EXPECT_GT(at192.Height, at96.Height * 1.8f) << "measured at the DPI it is cached under";
  f->Format(*text, 300.0f);
  // The new layout must not change the answer, whether it is cached or measured again.
  EXPECT_EQ(f->GetCaretDimsForAttributes(attrs, nullptr).Height, at192.Height);
  EXPECT_EQ(f->FormattedEditItems()[0]->Data()->DPIHelper->GetDPI(), 192);
}

TEST(LruCache, ForgetsTheLeastRecentlyUsed) {
  TaeLruCache<int, int> cache(2);
  cache.Insert(1, 10);
  cache.Insert(2, 20);
  // A successful Find counts as a use, so entry 1 becomes the newest and the insertion of 3 pushes
  // out 2. In plain order of insertion 1 would have gone.
  ASSERT_NE(cache.Find(1), nullptr);  // 2 is now the oldest
  cache.Insert(3, 30);
  EXPECT_EQ(cache.Size(), 2u);
  EXPECT_EQ(cache.Find(2), nullptr);
  EXPECT_EQ(*cache.Find(1), 10);
  EXPECT_EQ(*cache.Find(3), 30);
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

using namespace formattest;

TEST(FormatterBase, RenderHooksShareCopiesAndColourOverride) {
  auto text = PlainText(u"red words here");
  auto f = NewFormatter();
  int paragraphCalls = 0;
  // The hook gets attributes it may change for drawing; the checks below make sure that the text
  // keeps its own.
  f->OnGetRenderParagraphAttribtues = [&](TaeTextFormatterBase&, TaeRawParagraph&, TaeParagraphAttributes& a) {
    ++paragraphCalls;
    a.SetAlignment(TaeParagraphAlignment::aepaRight);
  };
  f->OnGetRenderRunAttribtues = [](TaeTextFormatterBase&, TaeRawParagraph&, TaeTextAttributes& a) {
    a.SetColor(0x0000FF);
  };
  f->Format(*text, 1000.0f);
  EXPECT_GT(paragraphCalls, 0);
  EXPECT_EQ(text->Paragraph(0).GetFirstRunAttribute()->Color() == 0x0000FF, false) << "the text is not changed";
  const auto& items = f->FormattedEditItems();
  ASSERT_GE(items.size(), 3u);
  // Compares pointers: both words come from the same attributes and must share one render copy.
  EXPECT_EQ(items[0]->GetRenderAttributes(), items[2]->GetRenderAttributes()) << "one render copy per attributes";
  EXPECT_EQ(f->GetRunRenderTextColor(*items[0]), 0x0000FFu);
  const TaeFormattedLineInfo& line = f->Lines()[0];
  // The left edge plus the width used gives the right end of the line, which must reach the format
  // width of 1000.
  EXPECT_NEAR(items[0]->GetLeft() + line.HorizontalPixelsUsed, 1000, 0.5f) << "right-aligned by the hook";
  // Set after the layout and effective at once: this hook is asked when the colour is read, and it
  // wins over the colour from the run hook.
  f->OnGetRunRenderTextColor = [](TaeTextFormatterBase&, IaeFormattedItem&) { return TColor(0x123456); };
  EXPECT_EQ(f->GetRunRenderTextColor(*items[0]), 0x123456u);
}

TEST(FormatterBase, ClipTestGrowsByHeightStrokeAndShadow) {
  auto text = PlainText(u"clip");
  auto f = NewFormatter();
  f->Format(*text, 1000.0f);
  IaeFormattedItemWin& item = *f->FormattedEditItems()[0];
  const ThxRectF b = item.GetLayoutBounds();
  const float h = b.Height();
  // The strip starts h - 1 to the right of the bounds, so it is hit by one pixel once they are
  // grown by their height h.
  EXPECT_TRUE(f->ItemIntersectsClip(item, ThxRectF{b.Right + h - 1, b.Top, b.Right + h + 10, b.Bottom}))
      << "bounds grown by their own height";
  // Gives a strip 5 wide that starts d beyond the grown bounds. It uses the bounds of the first
  // layout for the later ones too, as just stroke and shadow change between them.
  auto beyond = [&](float d) { return ThxRectF{b.Right + h + d, b.Top, b.Right + h + d + 5, b.Bottom}; };
  // Attributes taken to change are changed before the next format.
  TaeTextAttributes* attrs = text->Paragraph(0).GetFirstRunAttribute();
  attrs->SetStrokeOff();
  attrs->SetShadowOff();
  f->Format(*text, 1000.0f);
  // With stroke and shadow off the growth by the height is all there is, and one pixel further is
  // a miss.
  EXPECT_FALSE(f->ItemIntersectsClip(*f->FormattedEditItems()[0], beyond(1)));
  attrs = text->Paragraph(0).GetFirstRunAttribute();
  attrs->SetStrokeOn();
  attrs->SetStrokeWidth(*f->DPIHelper(), 10);
  f->Format(*text, 1000.0f);
  IaeFormattedItemWin& stroked = *f->FormattedEditItems()[0];
  // Read back from the render attributes, so the limits below follow the width used for drawing
  // and not the 10 passed in.
  const float sw = stroked.GetRenderAttributes()->GetStrokeWidth(*f->DPIHelper());
  // Keeps sw - 3 above 2. The strip below then lies where the item without a stroke was missed, so
  // a hit must come from the stroke.
  ASSERT_GT(sw, 5);
  EXPECT_TRUE(f->ItemIntersectsClip(stroked, beyond(sw - 3)));
  EXPECT_FALSE(f->ItemIntersectsClip(stroked, beyond(sw + 1)));
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

using namespace formattest;

// Dimensions stored without a layout are the ones the next text reformat uses.
TEST(FormatterBase, ReformatTextUsesTheDimensionsStoredWithoutLayout) {
  auto text = PlainText(u"Hello");
  auto f = NewFormatter();
  ThxFormatElementTargetDims polygon;
  polygon.PolygonWrap = TJsonPolygonWrap::FromFile(test::TestData("format/rect.json"));
  polygon.VAlignPoly = TaeVerticalAlign::fvaBottom;
  f->Format(*text, 200.0f);
  // Nothing is laid out here: the lines stay those of the 200 wide layout until ReformatText.
  f->ReplaceTargetDimsLow(polygon);
  f->ReformatText(*text);
  ASSERT_EQ(f->Lines().size(), 1u);
  EXPECT_GT(f->Lines()[0].Bounds.Top, 100) << "laid out at the bottom of the stored polygon";
  EXPECT_FALSE(f->FormatDiff(polygon));

  ThxFormatElementTargetDims width;
  width.Size = TaeSizeF{150, 100};
  f->ReplaceTargetDimsLow(width);
  // Already equal although the lines still come from the polygon, since the stored dimensions are
  // what is compared.
  EXPECT_FALSE(f->FormatDiff(width));
  f->ReformatText(*text);
  ASSERT_EQ(f->Lines().size(), 1u);
  // Back at the top: neither the polygon nor its bottom alignment may linger from the layout
  // before.
  EXPECT_EQ(f->Lines()[0].Bounds.Top, 0);
  EXPECT_EQ(f->Lines()[0].Bounds.Width(), 150) << "laid out by the stored width";
  EXPECT_EQ(f->FormatPolygonWrap(), nullptr);
}

}  // namespace
}  // namespace zv
