// The text engine's start-up and shut-down, and the compatibility font list.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "HX.AdvEditFontFallback.h"
#include "HX.AdvEditStartup.h"
#include "HX.AdvEditSuperfontList.h"
#include "HX.WordWrapUtils.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// Dropping the global fallback table and the default word-break factory first makes the checks
// look at what InitTextEngine itself sets up. The count is compared with its value on entry,
// because other code in the same process may already hold the engine.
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
  // Only a count that began at zero comes back to zero here. With an earlier user still registered
  // the table has to survive, so these checks would not hold.
  if (before == 0) {
    EXPECT_EQ(ThxAdvFontFallback::Global(), nullptr);
    DoneTextEngine();  // one too many does nothing
    EXPECT_EQ(TextEngineInitCount(), 0);
  }
  InitFontFallbacks();  // as the other tests expect
}

// Five names go in and three stay: wingdings and SYMBOL match names already held, and the spelling
// added first is the one kept.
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
  // The list starts with an entry so that the comparison shows AssignToStrings replacing the
  // contents, not appending to them.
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
  // The names come out in sorted order, not in the order they were added, and the last one also
  // ends in CR LF.
  EXPECT_EQ(test::ReadFile(file), "Webdings\r\nWingdings\r\n");

  ThxAdvSuperfontList loaded;
  loaded.Add(u"Old");
  loaded.LoadFromFile(file);
  EXPECT_EQ(loaded.Count(), 2);
  EXPECT_FALSE(loaded.Contains(u"Old"));
  // A missing file is no error and does not empty the list: both names from the load before it are
  // still there.
  loaded.LoadFromFile(dir.file("missing.dat"));
  EXPECT_EQ(loaded.Count(), 2);

  // Of this text only Symbol and Marlett count. A byte order mark left on the first name would
  // make it differ from the symbol line and give three, and so would the blank line if it were
  // taken as a name.
  test::WriteFile(file, "\xEF\xBB\xBFSymbol\nsymbol\n\nMarlett\n");
  loaded.LoadFromFile(file);
  EXPECT_EQ(loaded.Count(), 2);
  ThxAdvSuperfontList copy;
  copy.Assign(loaded);
  EXPECT_TRUE(copy.Contains(u"SYMBOL"));
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

// Both writers replace their file by renaming a finished copy over it: a
// reader that opened the old file keeps reading the old bytes whole (a
// truncate in place would show it empty), and nothing is left beside it.
TEST(SettingsFileWriters, ReplaceTheFileWholeAndLeaveNothingBeside) {
  test::TempDir dir;
  const std::string fonts = dir.file(kCompatibilityFontsFileName);
  const std::string fallbacks = dir.file("CustomFontFallbacks.dat");
  test::WriteFile(fonts, "Old\r\n");
  test::WriteFile(fallbacks, "Thai:Old\r\n");
  // Both streams are open before either save and are not read until afterwards, so what they
  // return shows whether the old file was left intact.
  std::ifstream old_fonts(fonts, std::ios::binary);
  std::ifstream old_fallbacks(fallbacks, std::ios::binary);

  ThxAdvSuperfontList list;
  list.Add(u"Webdings");
  list.SaveToFile(fonts);
  ThxAdvFontFallback table;
  // The defaults come first and Thai is then given another font, which makes it an entry that
  // differs from the defaults and so gets written.
  table.AddOrSetDefaultFallbacks();
  table.AddOrSetFallback(u"Thai", u"Noto Sans Thai");
  table.SaveNonDefaultsToTemplateFile(fallbacks);

  const auto rest = [](std::ifstream& in) { return std::string(std::istreambuf_iterator<char>(in), {}); };
  EXPECT_EQ(rest(old_fonts), "Old\r\n");
  EXPECT_EQ(rest(old_fallbacks), "Thai:Old\r\n");
  EXPECT_EQ(test::ReadFile(fonts), "Webdings\r\n");
  EXPECT_NE(test::ReadFile(fallbacks).find("Thai:Noto Sans Thai\r\n"), std::string::npos);
  // A temporary copy left behind by either writer would raise this count to three.
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 2);
  // A target folder that does not exist must surface as an exception, so a caller can tell that
  // nothing was saved.
  EXPECT_THROW(list.SaveToFile(dir.file("no/such/folder/x.dat")), Exception);
}

}  // namespace
}  // namespace zv
