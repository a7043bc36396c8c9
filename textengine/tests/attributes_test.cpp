/*
 * Checks how the text and paragraph attribute objects keep explicitly set values apart from their
 * defaults, and what the getters make of the two together. A typical case builds an object, calls
 * a few setters, then reads both the effective value and the record of what was set, such as
 * UsingDefSize or NonDefaultAttributes. Pixel sizes and render hashes go through a ThxDPIHelper,
 * so that helper's conversions are covered as well. The cases build their own objects and share
 * only the create method registered with ThxDPIHelper. The last case runs the zvprobe-textengine
 * program and looks for the same defaults and scaled sizes in its output.
 */
#include <gtest/gtest.h>

#include "HX.AdvEditAttributes.h"
#include "HX.DPIHelper.h"
#include "zv_test_support.h"

namespace zv {
namespace {

using V = TaeAttributeVar;

TEST(TextAttributes, NewObjectShowsBuiltInDefaults) {
  TaeTextAttributes a;
  EXPECT_EQ(a.Font(), u"Tahoma");
  EXPECT_FLOAT_EQ(a.Size(), 20);
  EXPECT_EQ(a.SizeInt(), 20);
  EXPECT_TRUE(a.IsBold());
  EXPECT_TRUE(a.IsStroked());
  EXPECT_TRUE(a.IsShadowed());
  EXPECT_FALSE(a.IsItalic());
  EXPECT_EQ(a.Color(), 0xFFFFFFu);
  EXPECT_EQ(a.BGColor(), clNone);
  EXPECT_EQ(a.ShadowAlpha(), 175);
  EXPECT_EQ(a.ShadowAngle(), 315);
  EXPECT_EQ(a.Misspelled(), -1);
  // Bold, stroke and shadow read as on above, yet nothing counts as set: they come from the
  // default style, not from stored values.
  EXPECT_TRUE(a.NonDefaultAttributes().Empty());
  EXPECT_EQ(a.DefaultStyle().Bits(), 0x5001);
}

TEST(TextAttributes, TogglesResolveAgainstDefaultStyle) {
  TaeTextAttributes a;
  a.SetBoldOff();
  EXPECT_FALSE(a.IsBold());
  // Off is a stored value of its own, overriding a default style that is bold, so avBold is listed
  // until SetBoldDefault drops it.
  EXPECT_EQ(a.NonDefaultAttributes(), TaeTextAttributeVars({V::avBold}));
  a.SetBoldDefault();
  EXPECT_TRUE(a.IsBold());

  a.SetSuperscriptOn();
  a.SetSubscriptOn();
  // Superscript and subscript exclude each other. The later call removes the earlier flag instead
  // of storing an explicit off, so one style flag is left and superscript counts as default again.
  EXPECT_EQ(a.Style(), TaeTextStyles({TaeTextStyle::tsSubscriptOn}));
  EXPECT_FALSE(a.IsSuperscript());
  EXPECT_TRUE(a.UsingDefSuperscript());
}

TEST(TextAttributes, SizeWithAutoSizeFactorAndOffsets) {
  TaeTextAttributes a;
  // Size() is the raw size times the factor, 20 * 0.5 = 10. SetSize goes the other way and stores
  // 12 / 0.5 = 24, so a caller reads back the size it wrote.
  a.SetAutoSizeFactor(0.5f);
  EXPECT_FLOAT_EQ(a.Size(), 10);
  EXPECT_FLOAT_EQ(a.SizeRaw(), 20);
  a.SetSize(12);
  EXPECT_FLOAT_EQ(a.SizeRaw(), 24);

  TaeTextAttributes b;
  uint32_t hash = b.AttributesHash();
  // Zero and negative raw sizes are ignored: the size goes on following the default, and the hash
  // taken beforehand still matches.
  b.SetSizeRaw(0);
  b.SetSizeRaw(-3);
  EXPECT_FLOAT_EQ(b.SizeRaw(), 20);
  EXPECT_TRUE(b.UsingDefSize());
  EXPECT_EQ(b.AttributesHash(), hash);

  b.SetSizeOffset(-25);  // would be negative: refused
  EXPECT_TRUE(b.UsingDefSize());
  // The offset is folded into the size at once, 20 + 4 = 24. From then on the size is explicit and
  // the offset itself reads 0.
  b.SetSizeOffset(4);
  EXPECT_FLOAT_EQ(b.SizeRaw(), 24);
  EXPECT_FALSE(b.UsingDefSize());
  EXPECT_FLOAT_EQ(b.SizeOffset(), 0);

  TaeTextAttributes c;
  // As a whole number 0.4 would be 0, which SizeInt raises to 1. SizeIntAtPostScale has no such
  // floor, so its callers can get 0.
  c.SetSizeRaw(0.4f);
  EXPECT_EQ(c.SizeInt(), 1);
  EXPECT_EQ(c.SizeIntAtPostScale(1), 0);
}

TEST(TextAttributes, DefaultSizeMovesFollowingSizeOnly) {
  TaeTextAttributes following;
  following.SetDefaultSize(30);
  EXPECT_FLOAT_EQ(following.Size(), 30);
  TaeTextAttributes fixed;
  // An explicit size cuts the link to the default, so moving the default to 30 leaves 25 in place.
  fixed.SetSize(25);
  fixed.SetDefaultSize(30);
  EXPECT_FLOAT_EQ(fixed.Size(), 25);
}

TEST(TextAttributes, PixelValuesThroughDPIHelper) {
  ThxDPIHelper dpi;
  TaeTextAttributes a;
  // 30 points at the helper's initial 96 DPI are 30 * 96 / 72 = 40 pixels. The stroke width is a
  // fraction of that height, 0.1 * 40 = 4.
  a.SetSize(30);
  a.SetStrokeWidthFactor(0.1f);
  EXPECT_FLOAT_EQ(a.GetHeight(dpi), 40);
  EXPECT_FLOAT_EQ(a.GetStrokeWidth(dpi), 4);
  a.SetStrokeWidthDefault();
  // The pixel setter stores a fraction, not pixels: 8 / 40 = 0.2.
  a.SetStrokeWidth(dpi, 8);
  EXPECT_FLOAT_EQ(a.StrokeWidthFactor(), 0.2f);
  EXPECT_FALSE(a.UsingDefStrokeWidth());

  // A height of 0 gives no factor: the setter leaves the factor alone.
  ThxDPIHelper percent;
  percent.SetSizeMethod(ThxHelperSizeMethod::hsmPercent);
  a.SetStrokeWidth(percent, 8);
  EXPECT_FLOAT_EQ(a.StrokeWidthFactor(), 0.2f);
}

TEST(TextAttributes, CopiesKeepEqualityAndCaches) {
  ThxDPIHelper dpi;
  TaeTextAttributes a;
  a.SetItalicOn();
  a.SetColor(0x123456);
  // Taken before the clone is made, so the source already holds a computed hash; the clone has to
  // give the same one.
  uint32_t final = a.GetFinalRenderHash(dpi);
  auto clone = a.Clone();
  EXPECT_TRUE(clone->EqualTo(a));
  EXPECT_EQ(clone->GetFinalRenderHash(dpi), final);
  EXPECT_TRUE(clone->UnequalAttributes(a).Empty());

  // An explicit value equal to the default is still a difference.
  TaeTextAttributes explicitWhite;
  explicitWhite.SetColor(0xFFFFFF);
  TaeTextAttributes plain;
  EXPECT_FALSE(explicitWhite.EqualTo(plain));
  EXPECT_EQ(explicitWhite.UnequalAttributes(plain), TaeTextAttributeVars({V::avColor}));
}

TEST(TextAttributes, RenderHashesCoverWhatTheyShould) {
  ThxDPIHelper dpi;
  TaeTextAttributes a, b;
  b.SetShadowAngle(10);  // enters no render hash
  EXPECT_EQ(a.GetFinalRenderHash(dpi), b.GetFinalRenderHash(dpi));
  // The angle is still an attribute, so this hash tells the two objects apart although they share
  // a final render hash.
  EXPECT_NE(a.AttributesHash(), b.AttributesHash());
  b.SetShadowColor(0xFF);  // only the final hash
  EXPECT_EQ(a.GetShadowCacheHash(dpi), b.GetShadowCacheHash(dpi));
  EXPECT_NE(a.GetFinalRenderHash(dpi), b.GetFinalRenderHash(dpi));
  // The format hash follows the DPI on every call; the cached ones keep their first DPI.
  ThxDPIHelper other;
  other.SetDPI(120);
  // This first call fixes the stroke hash at 96 DPI. It has to come before the call with the 120
  // DPI helper, which then gets the same value back.
  uint32_t stroke = a.GetStrokeCacheHash(dpi);
  EXPECT_NE(a.GetFormatCacheHash(dpi), a.GetFormatCacheHash(other));
  EXPECT_EQ(a.GetStrokeCacheHash(other), stroke);
  // Changing an attribute discards the cached hash, so the next request computes a new one even
  // for the same helper.
  a.SetBoldOff();
  EXPECT_NE(a.GetStrokeCacheHash(dpi), stroke);
}

TEST(TextAttributes, AssignNonDefaultsAndPasteSkipScripts) {
  TaeTextAttributes source;
  source.SetSuperscriptOn();
  source.SetItalicOn();
  source.SetColor(0xFF);

  TaeTextAttributes target;
  // Italic and colour are set in the source and come across. Superscript is set there too but
  // stays behind.
  target.AssignNonDefaults(source);
  EXPECT_FALSE(target.IsSuperscript());
  EXPECT_TRUE(target.IsItalic());
  EXPECT_EQ(target.Color(), 0xFFu);

  TaeTextAttributes pasteDefault;
  pasteDefault.AssignForPaste(source);
  EXPECT_FALSE(pasteDefault.IsSuperscript());
  EXPECT_TRUE(pasteDefault.IsItalic());

  TaeTextAttributes pasteOwn;
  pasteOwn.SetItalicOff();
  pasteOwn.SetColor(0x00FF00);
  // Pasting fills in what the target has not set itself. An explicit italic off counts as set, so
  // it holds against the source's italic on, which pasteDefault above did take.
  pasteOwn.AssignForPaste(source);
  EXPECT_FALSE(pasteOwn.IsItalic());
  EXPECT_EQ(pasteOwn.Color(), 0x00FF00u);
}

TEST(TextAttributes, AssignAsDefaultsTakesEffectiveValues) {
  TaeTextAttributes style;
  style.SetBoldOff();
  style.SetItalicOn();
  style.SetSize(30);
  style.SetFont(u"Arial");
  TaeTextAttributes run;
  // The effective values of the style become the defaults of the run. The run therefore reads the
  // same, bold off included, while its own list of set attributes stays empty.
  run.AssignAsDefaults(style);
  EXPECT_FALSE(run.IsBold());
  EXPECT_TRUE(run.IsItalic());
  EXPECT_FLOAT_EQ(run.Size(), 30);
  EXPECT_EQ(run.Font(), u"Arial");
  EXPECT_TRUE(run.NonDefaultAttributes().Empty());
}

TEST(TextAttributes, SelectionAccumulation) {
  TaeTextAttributes r1, r2, r3;
  r3.SetSize(24);
  TaeTextAttributes sel;
  sel.ResetUpdatedFromSelection();
  // The sizes met are 20, 20 and 24. A mixed size is flagged as indeterminate and sel ends with
  // the last run's 24, while the colour, equal in all three, is not flagged.
  for (auto* r : {&r1, &r2, &r3}) r->UpdateSelectionAttributes(sel);
  EXPECT_FLOAT_EQ(sel.Size(), 24);
  EXPECT_TRUE(sel.IndeterminateAttributes().Contains(TaeIndeterminateTextAttribute::iaSize));
  EXPECT_FALSE(sel.IndeterminateAttributes().Contains(TaeIndeterminateTextAttribute::iaColor));

  TaeTextAttributes t1, t2;
  // A tag set on one run alone does not make the selection indeterminate.
  t2.SetTag(7);
  TaeTextAttributes sel2;
  sel2.ResetUpdatedFromSelection();
  t1.UpdateSelectionAttributes(sel2);
  t2.UpdateSelectionAttributes(sel2);
  EXPECT_TRUE(sel2.IndeterminateAttributes().Empty());
}

TEST(TextAttributes, SoftResetKeepsAutoSizedSizeRelative) {
  TaeTextAttributes a;
  a.SetAutoSizeFactor(0.5f);
  a.SetSize(15);
  // The soft reset brings the effective size back to 20 with the factor still applied, which takes
  // a raw size of 20 / 0.5 = 40. The full reset below returns the raw size itself to the default
  // 20.
  a.SetAllDefaultSoft();
  EXPECT_FLOAT_EQ(a.Size(), 20);
  EXPECT_FLOAT_EQ(a.SizeRaw(), 40);
  a.SetAllDefault();
  EXPECT_TRUE(a.UsingDefSize());
  EXPECT_FLOAT_EQ(a.SizeRaw(), 20);
}

TEST(TextAttributes, DescribeNamesStoredValues) {
  TaeTextAttributes a;
  a.SetBoldOff();
  a.SetStrokeOn();
  std::u16string d = a.Describe();
  // A search with rfind from position 0 can match at the very start alone, so this is a prefix
  // test. The font is blank because none is stored, although Font() would give Tahoma.
  EXPECT_EQ(d.rfind(u"Template Style: 0\r\nFont: ;", 0), 0u);
  EXPECT_NE(d.find(u"Style: BOLD_OFF"), std::u16string::npos);
  EXPECT_NE(d.find(u"\r\nSTROKE: "), std::u16string::npos);
  EXPECT_NE(d.find(u"\r\nMisspelled index: -1"), std::u16string::npos);
}

TEST(ParagraphAttributes, DescribeSeparatesEveryPiece) {
  TaeParagraphAttributes p;
  p.SetTemplateStyle(3);
  // Values that are not set are printed as what they resolve to, marked "(Default)". The doubled
  // spaces around the hidden value belong to the expected text, and no line break follows the last
  // piece.
  EXPECT_EQ(p.Describe(), u"Template style: 3\r\nAlignment: Center (Default)\r\nHidden Live:  False  (Default)");
  p.SetAlignment(TaeParagraphAlignment::aepaRight);
  p.SetHiddenWYSIWYG(true);
  EXPECT_EQ(p.Describe(),
            u"Template style: 3\r\nAlignment: Right (Not Default)\r\nHidden Live:  True  (Not Default)");
}

TEST(ParagraphAttributes, DefaultsAndBullets) {
  TaeParagraphAttributes p;
  EXPECT_EQ(p.Alignment(), TaeParagraphAlignment::aepaCenter);
  EXPECT_EQ(p.ListLevel(), 0);
  EXPECT_EQ(p.ListBulletType(), TaeListBulletType::lbtNone);
  EXPECT_EQ(p.BulletText(), u"\u25CF");
  EXPECT_EQ(p.BulletTextIndent(), 20);
  EXPECT_FLOAT_EQ(p.MarginLeft(), 0);
  EXPECT_TRUE(p.ZeroWidthBullet());
  p.SetListLevel(0);
  // A bullet takes up width as soon as the list type is not lbtNone, even at level 0. Hiding the
  // paragraph brings it back to zero width.
  p.SetListBulletType(TaeListBulletType::lbtBullet);
  EXPECT_FALSE(p.ZeroWidthBullet());
  p.SetHiddenWYSIWYG(true);
  EXPECT_TRUE(p.ZeroWidthBullet());
}

TEST(ParagraphAttributes, AutoSizedMarginsAndIndent) {
  TaeParagraphAttributes p;
  p.SetAutoSizeFactor(0.5f, 20, 0);
  // Margins scale as sizes do: 10 is stored as 10 / 0.5 = 20.
  p.SetMarginLeft(10);
  EXPECT_FLOAT_EQ(p.MarginLeft(), 10);
  EXPECT_FLOAT_EQ(p.MarginLeftRaw(), 20);
  EXPECT_EQ(p.BulletTextIndent(), 20);  // default, as stored
  EXPECT_EQ(p.DefaultBulletTextIndentScaled(), 10);
  // An explicit indent reads back as written. The default is the odd one out: BulletTextIndent
  // gives it unscaled as 20, and the scaled form, 20 * 0.5 = 10, has a getter of its own.
  p.SetBulletTextIndent(15);
  EXPECT_EQ(p.BulletTextIndent(), 15);
  p.SetBulletTextIndent(40);
  p.SetBulletTextIndentDefault();
  EXPECT_EQ(p.BulletTextIndent(), 20);
}

TEST(ParagraphAttributes, AssignAsDefaultsDropsIndent) {
  TaeParagraphAttributes src;
  src.SetListBulletType(TaeListBulletType::lbtNumberPeriod);
  src.SetBulletTextIndent(30);
  TaeParagraphAttributes p;
  p.AssignAsDefaults(src);
  // The list type carries over as a default, but the indent of 30 does not. The default indent
  // even becomes 0 instead of keeping the usual 20.
  EXPECT_EQ(p.DefaultListBulletType(), TaeListBulletType::lbtNumberPeriod);
  EXPECT_EQ(p.DefaultBulletTextIndent(), 0);
}

TEST(ParagraphAttributes, SetAllDefaultsRetainsOutlineTitle) {
  TaeParagraphAttributes p;
  p.SetListLevel(-1);
  p.SetHiddenWYSIWYG(true);
  // With the first argument true, both the level of -1 and the hidden flag survive the reset; with
  // false both return to their defaults.
  p.SetAllDefaults(true, false);
  EXPECT_EQ(p.ListLevel(), -1);
  EXPECT_TRUE(p.HiddenWYSIWYG());
  p.SetAllDefaults(false, false);
  EXPECT_EQ(p.ListLevel(), 0);
  EXPECT_FALSE(p.HiddenWYSIWYG());
}

TEST(ParagraphAttributes, EqualityCoversMarkers) {
  TaeParagraphAttributes a, b;
  EXPECT_TRUE(a.EqualTo(b));
  // Rev and UID2 take part in equality, so two paragraphs with the same formatting can still
  // compare as different.
  b.SetRev(5);
  EXPECT_FALSE(a.EqualTo(b));
  TaeParagraphAttributes c;
  c.SetUID2(u"x");
  EXPECT_FALSE(a.EqualTo(c));
  auto clone = c.Clone();
  EXPECT_TRUE(clone->EqualTo(c));
}

TEST(DPIHelper, ConversionsAndRegistration) {
  ThxDPIHelper h;
  EXPECT_EQ(h.GetDPI(), 96);
  EXPECT_EQ(h.FontValueToHeightInt(30, 0), 40);
  EXPECT_EQ(h.FontValueToHeight(1.5, 0), 2);  // 2.0 exactly
  h.SetSizeMethod(ThxHelperSizeMethod::hsmPercent);
  EXPECT_EQ(h.FontValueToHeightInt(30, 0.1), 48);
  // Cloned before the DPI changes, so reading 96 from it afterwards shows that it is a separate
  // copy.
  auto clone = h.Clone();
  h.SetDPI(120);
  EXPECT_EQ(clone->GetDPI(), 96);
  EXPECT_EQ(clone->GetSizeMethod(), ThxHelperSizeMethod::hsmPercent);

  ThxDPIHelper::RegisterDefaultCreateMethod([] {
    auto helper = std::make_shared<ThxDPIHelper>();
    helper->SetDPI(144);
    return helper;
  });
  EXPECT_EQ(ThxDPIHelper::Create()->GetDPI(), 144);
  // Null brings back the built-in helper at 96 DPI. Without this call, later users of Create() in
  // the same program would get 144.
  ThxDPIHelper::RegisterDefaultCreateMethod(nullptr);
  EXPECT_EQ(ThxDPIHelper::Create()->GetDPI(), 96);
}

TEST(ModelProbe, AttributeScripts) {
  auto def = test::RunProbe("zvprobe-textengine", {"attrs-default"});
  ASSERT_EQ(def.exit_code, 0) << def.err;
  // The background of 0x1FFFFFFF is how the probe prints the default that the first test compares
  // with clNone.
  for (const char* line : {"Font: Tahoma\n", "Size: 20\n", "IsBold: true\n", "IsStroked: true\n",
                           "IsShadowed: true\n", "ShadowAlpha: 175\n", "ShadowAngle: 315\n", "Color: 0xFFFFFF\n",
                           "BGColor: 0x1FFFFFFF\n", "NonDefaultAttributes: []\n"})
    EXPECT_NE(def.out.find(line), std::string::npos) << line;

  auto half = test::RunProbe("zvprobe-textengine", {"attrs-hash", "AutoSizeFactor 0.5"});
  ASSERT_EQ(half.exit_code, 0) << half.err;
  EXPECT_NE(half.out.find("Size: 10\nSizeRaw: 20\n"), std::string::npos) << half.out;
  // Steps of a script are separated by semicolons. The factor is set first so that the size is
  // stored as 12 / 0.5 = 24.
  auto written = test::RunProbe("zvprobe-textengine", {"attrs-hash", "AutoSizeFactor 0.5;Size 12"});
  EXPECT_NE(written.out.find("SizeRaw: 24\n"), std::string::npos) << written.out;
  auto px = test::RunProbe("zvprobe-textengine", {"attrs-hash", "Size 30;StrokeWidthFactor 0.1"});
  EXPECT_NE(px.out.find("Height: 40\nStrokeWidth: 4\n"), std::string::npos) << px.out;
  EXPECT_NE(px.out.find("AttributesHash: 0x"), std::string::npos);

  auto bad = test::RunProbe("zvprobe-textengine", {"attrs-hash", "NoSuchSetter"});
  EXPECT_EQ(bad.exit_code, 1);
  EXPECT_EQ(bad.err.rfind("error:", 0), 0u);
}

}  // namespace
}  // namespace zv
