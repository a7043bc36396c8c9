/*
 * Checks a bounded colour list that puts the newest entry at index 0 and drops the oldest beyond
 * its limit.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "ZVframe.ColorPicker.VCL.h"

namespace zv {
namespace {

TEST(ColorList, KeepsTheNewestUpToTheLimit) {
  ThxColorList list;
  EXPECT_EQ(list.Limit(), 8);
  for (TColor c = 1; c <= 9; ++c) list.AddColor(c);
  ASSERT_EQ(list.Count(), 8);
  // After adding 1 to 9, index 0 holds 9 and index 7 holds 2; colour 1 has fallen out.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(list.Colors(i), TColor(9 - i));
  list.AddColor(9);
  EXPECT_EQ(list.Colors(0), 9u);
  // A repeated colour is kept as a second entry, not merged.
  EXPECT_EQ(list.Colors(1), 9u);
  list.SetColors(1, 0xFF6633);
  EXPECT_EQ(list.Colors(1), 0xFF6633u);
  EXPECT_THROW(list.Colors(8), std::out_of_range);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

TEST(ColorList, ALimitBelowZeroKeepsNothing) {
  for (int limit : {-5, 0}) {
    ThxColorList list;
    list.SetLimit(limit);
    EXPECT_EQ(list.Limit(), 0);
    list.AddColor(0x123456);
    EXPECT_EQ(list.Count(), 0);
  }
  ThxColorList list;
  list.SetLimit(2);
  for (TColor c = 1; c <= 3; ++c) list.AddColor(c);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Colors(0), 3u);
}

}  // namespace
}  // namespace zv
