// The inspector's page tables and the arithmetic the pages share.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ZVform.Inspector.VCL.PageTables.h"

namespace zv {
namespace {

// Walks the section and attribute tables and holds each row against the functions that look it up
// and keep values in its range, then tries the preset, aspect, numbering and percent helpers at
// chosen values and limits. The lookup goes by control name and is compared by address, so a row
// that is hidden behind another of the same name fails. The helpers are called as plain functions,
// and no window is built.
TEST(InspectorTables, EveryRowNamesItsValueAndHoldsItsRange) {
  std::set<std::u16string> controls;
  for (const ThxInspectorSectionTable& table : InspectorSectionTables()) {
    SCOPED_TRACE(std::string(table.Name, table.Name + std::char_traits<char16_t>::length(table.Name)).c_str());
    ASSERT_FALSE(table.Rows.empty());
    for (const ThxInspectorSectionRow& row : table.Rows) {
      EXPECT_NE(row.Section, nullptr);
      EXPECT_NE(row.Field, nullptr);
      EXPECT_NE(row.Caption, nullptr);
      EXPECT_NE(row.Tag, nullptr);
      EXPECT_LE(row.Min, row.Max);
      EXPECT_EQ(HoldToRow(row, row.Min), row.Min);
      EXPECT_EQ(HoldToRow(row, row.Max), row.Max);
      if (row.Kind == ThxInspectorRowKind::irkAngle) {
        EXPECT_EQ(HoldToRow(row, row.Max + 1), row.Min) << "angles wrap";
        EXPECT_EQ(HoldToRow(row, row.Min - 1), row.Max);
      } else {
        // Widened before the addition, since a row whose Max is the largest int would overflow in
        // plain int arithmetic.
        EXPECT_EQ(HoldToRow(row, int64_t{row.Max} + 1), row.Max);
        EXPECT_EQ(HoldToRow(row, int64_t{row.Min} - 1), row.Min);
      }
      // A control edits one value (the auto-size radios share theirs).
      EXPECT_TRUE(controls.insert(row.Control).second) << std::u16string(row.Control).size();
      EXPECT_EQ(FindInspectorSectionRow(row.Control), &row);
      // A partner control must lead to the very same row, so both edit one value within one range;
      // button rows are exempt.
      if (row.Partner != nullptr && row.Kind != ThxInspectorRowKind::irkButtons)
        EXPECT_EQ(FindInspectorSectionRow(row.Partner), &row);
    }
  }
}

TEST(InspectorTables, PrefixedCaptionsOfTheElementSections) {
  const std::pair<std::span<const ThxInspectorSectionRow>, std::u16string> prefixed[] = {
      {InspectorBorderRows(), u"Border Property "},
      {InspectorShadowRows(), u"Shadow Property "},
      {InspectorReflectionRows(), u"Reflection Property "}};
  for (const auto& [rows, prefix] : prefixed)
    for (size_t i = 1; i < rows.size(); ++i) {
      EXPECT_EQ(std::u16string(rows[i].Caption), prefix + rows[i].Field);
      EXPECT_EQ(std::u16string(rows[i].Tag), rows[i].Caption);
    }
  for (const ThxInspectorSectionRow& row : InspectorMediaRows())
    EXPECT_EQ(std::u16string(row.Tag), u"M_" + std::u16string(row.Caption));
}

TEST(InspectorTables, AttributeRowsHoldTheirRange) {
  for (const ThxInspectorAttributeTable& table : InspectorAttributeTables())
    for (const ThxInspectorAttributeRow& row : table.Rows) {
      EXPECT_EQ(FindInspectorAttributeRow(row.Control), &row);
      EXPECT_EQ(HoldToRow(row, row.Max), row.Max);
      // Angle rows are left out because they wrap past Max instead of stopping there.
      if (row.Kind != ThxInspectorRowKind::irkAngle) EXPECT_EQ(HoldToRow(row, int64_t{row.Max} + 7), row.Max);
    }
}

TEST(InspectorTables, ShadowAndReflectionPresets) {
  EXPECT_EQ(ShadowPreset(5)->Enabled, true);
  EXPECT_EQ(ShadowPreset(5)->Angle, 0);
  EXPECT_EQ(ShadowPreset(5)->Offset, 0);
  // A preset that switches the shadow off still carries an angle and an offset, so these must not
  // be taken as a sign that it is on.
  EXPECT_EQ(ShadowPreset(0)->Enabled, false);
  EXPECT_EQ(ShadowPreset(0)->Angle, 315);
  EXPECT_EQ(ShadowPreset(0)->Offset, 10);
  // Ids run from 0 to 9; outside them there is no value, so callers must test before reading.
  EXPECT_FALSE(ShadowPreset(10).has_value());
  EXPECT_FALSE(ShadowPreset(-1).has_value());
  EXPECT_EQ(ReflectionPreset(9)->Size, 80);
  EXPECT_EQ(ReflectionPreset(9)->Distance, 10);
  EXPECT_FALSE(ReflectionPreset(0)->Enabled);
  EXPECT_FALSE(ReflectionPreset(10).has_value());
}

TEST(InspectorTables, AspectItems) {
  // A ratio of 0 means automatic whatever width and height come with it.
  EXPECT_EQ(AspectItemOf(0, 16, 9), kAspectItemAuto);
  EXPECT_EQ(AspectItemOf(21.0 / 9, 21, 9), kAspectItemCustom);
  EXPECT_EQ(AspectItemOf(48.0 / 9, 48, 9), 4);
  // A fixed item gives its own text and ignores the 1 and 1 passed in; the custom item below
  // builds its text from them.
  EXPECT_EQ(AspectTextOf(4, 1, 1), u"48:9");
  EXPECT_EQ(AspectTextOf(kAspectItemCustom, 1, 9), u"1:9");
  EXPECT_EQ(AspectTextOf(0, 1, 9), u"0");
}

TEST(InspectorTables, NumberingSamplesAndBullets) {
  EXPECT_EQ(NumberingComboSample(TaeListBulletType::lbtNumberPeriod), u"1.  2.  3.  4.  5.");
  // The spacing belongs to the style: one space here, two in the other samples.
  EXPECT_EQ(NumberingComboSample(TaeListBulletType::lbtNumberDblParen), u"(1) (2) (3) (4) (5)");
  EXPECT_EQ(NumberingComboSample(TaeListBulletType::lbtLatinLowerDblParen), u"(a)  (b)  (c)  (d)  (e)");
  EXPECT_EQ(NumberingComboSample(TaeListBulletType::lbtBullet), u"");
  EXPECT_EQ(BulletComboText(kDefaultBullet), u"\u25CF \u2014\u2014");
}

TEST(InspectorTables, OpacityAndDelay) {
  EXPECT_EQ(PercentToAlpha(50), 128);  // 127.5 rounds to even
  EXPECT_EQ(AlphaToPercent(128), 50);
  // 1 * 100 / 255 is about 0.4 and rounds to 0, so a barely visible alpha reads as 0 percent.
  EXPECT_EQ(AlphaToPercent(1), 0);
  EXPECT_EQ(PercentToAlpha(100), 255);
  // 101 percent would be about 257.6, more than a byte holds, so it stops at 255.
  EXPECT_EQ(PercentToAlpha(101), 255);
  // The largest unsigned 32-bit delay is held at the largest signed one; a plain conversion would
  // give -1.
  EXPECT_EQ(SlideDelayToStore(4294967295u), 2147483647);
  EXPECT_EQ(SlideDelayToStore(2000), 2000);
}

}  // namespace
}  // namespace zv
