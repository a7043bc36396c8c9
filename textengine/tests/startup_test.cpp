// The text engine's start-up and shut-down, and the compatibility font list.
#include <gtest/gtest.h>

#include "HX.AdvEditFontFallback.h"
#include "HX.AdvEditStartup.h"
#include "HX.AdvEditSuperfontList.h"
#include "HX.WordWrapUtils.h"
#include "zv_test_support.h"

namespace zv {
namespace {

TEST(TextEngineStartup, CountedStartAndStopInOrder) {
  DoneFontFallbacks();
  ThxWordBreaks::RegisterDefaultCreateMethod({});
  const int32_t before = TextEngineInitCount();
  InitTextEngine();
  InitTextEngine();
  EXPECT_EQ(TextEngineInitCount(), before + 2);
  ASSERT_NE(ThxAdvFontFallback::Global(), nullptr);
  EXPECT_NE(ThxWordBreaks::Create(u"two words"), nullptr);
  DoneTextEngine();
  EXPECT_NE(ThxAdvFontFallback::Global(), nullptr) << "still one user";
  DoneTextEngine();
  if (before == 0) {
    EXPECT_EQ(ThxAdvFontFallback::Global(), nullptr);
    DoneTextEngine();  // one too many does nothing
    EXPECT_EQ(TextEngineInitCount(), 0);
  }
  InitFontFallbacks();  // as the other tests expect
}

TEST(SuperfontList, SortedWithoutDuplicatesInAnyCase) {
  ThxAdvSuperfontList list;
  for (const char16_t* name : {u"Wingdings", u"Symbol", u"wingdings", u"SYMBOL", u"Marlett"}) list.Add(name);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.GetItem(0), u"Marlett");
  EXPECT_EQ(list.GetItem(1), u"Symbol");
  EXPECT_EQ(list.GetItem(2), u"Wingdings");
  EXPECT_TRUE(list.Contains(u"wINGDINGS"));
  EXPECT_FALSE(list.Contains(u"Arial"));
  list.Remove(u"symbol");
  EXPECT_FALSE(list.Contains(u"Symbol"));
  std::vector<std::u16string> strings{u"old"};
  list.AssignToStrings(strings);
  EXPECT_EQ(strings, (std::vector<std::u16string>{u"Marlett", u"Wingdings"}));
}

TEST(SuperfontList, SavesAndLoadsOneNameALineAndKeepsItsNamesWithoutAFile) {
  test::TempDir dir;
  const std::string file = dir.file(kCompatibilityFontsFileName);
  ThxAdvSuperfontList list;
  list.Add(u"Wingdings");
  list.Add(u"Webdings");
  list.SaveToFile(file);
  EXPECT_EQ(test::ReadFile(file), "Webdings\r\nWingdings\r\n");

  ThxAdvSuperfontList loaded;
  loaded.Add(u"Old");
  loaded.LoadFromFile(file);
  EXPECT_EQ(loaded.Count(), 2);
  EXPECT_FALSE(loaded.Contains(u"Old"));
  loaded.LoadFromFile(dir.file("missing.dat"));
  EXPECT_EQ(loaded.Count(), 2);

  test::WriteFile(file, "\xEF\xBB\xBFSymbol\nsymbol\n\nMarlett\n");
  loaded.LoadFromFile(file);
  EXPECT_EQ(loaded.Count(), 2);
  ThxAdvSuperfontList copy;
  copy.Assign(loaded);
  EXPECT_TRUE(copy.Contains(u"SYMBOL"));
}

}  // namespace
}  // namespace zv
