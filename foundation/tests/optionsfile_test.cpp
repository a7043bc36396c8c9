/*
 * Checks the options file on real files in temporary directories: when it is created, how a chosen
 * tree limits reads and writes, and which texts parse as integers. The first two tests look at the
 * disk itself or read it back through a second object, while the integer cases stay within one. A
 * tree is selected with SetTree before the values of its section are used.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "HX.OptionsFile.h"
#include "zv_test_support.h"

namespace zv {
namespace {

bool Exists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

TEST(OptionsFile, ForceCreateWritesTheFileAtOnce) {
  test::TempDir dir;
  { ThxOptionsFile plain(dir.file("a.ini"), false); }
  EXPECT_FALSE(Exists(dir.file("a.ini")));
  ThxOptionsFile forced(dir.file("b.ini"), true);
  EXPECT_TRUE(Exists(dir.file("b.ini")));
}

TEST(OptionsFile, ReadsAndWritesStayInTheTreeSection) {
  test::TempDir dir;
  const std::string file = dir.file("history.ini");
  // The literal is split before the final "e" because a hex escape takes every hex digit after it,
  // so \x9F would swallow that letter.
  test::WriteFile(file, "\xEF\xBB\xBF[/opt/zv/]\r\nLast=Gr\xC3\xBC\xC3\x9F" "e\r\nCount=0x1F\r\n\r\n[Other]\r\nLast=x\r\n");
  ThxOptionsFile opts(file, false);
  opts.SetTree(u"/opt/zv/");
  EXPECT_TRUE(opts.ValueExists(u"last"));
  EXPECT_FALSE(opts.ValueExists(u"Missing"));
  EXPECT_EQ(opts.ReadString(u"Last"), u"Gr\u00FC\u00DFe");
  EXPECT_EQ(opts.ReadString(u"Missing"), u"");
  EXPECT_EQ(opts.ReadString(u"Missing", u"d"), u"d");
  EXPECT_EQ(opts.ReadInteger(u"Count"), 31);
  EXPECT_EQ(opts.ReadInteger(u"Last", 9), 9);
  EXPECT_EQ(opts.ReadInteger(u"Missing"), 0);
  opts.WriteString(u"UserID", u"1-abc");
  opts.SaveChanges();

  // A second object on the same path sees just what SaveChanges put on disk, not the first one's
  // memory.
  ThxOptionsFile again(file, false);
  again.SetTree(u"Other");
  EXPECT_EQ(again.ReadString(u"Last"), u"x");
  EXPECT_FALSE(again.ValueExists(u"UserID"));
  again.SetTree(u"/opt/zv/");
  EXPECT_EQ(again.ReadString(u"UserID"), u"1-abc");
}

TEST(OptionsFile, IntegerForms) {
  test::TempDir dir;
  ThxOptionsFile opts(dir.file("i.ini"), false);
  opts.SetTree(u"T");
  // Hex is taken as a 32-bit pattern, so 0xFFFFFFFF reads as -1, whereas decimal 2147483648 is one
  // past the range and gives the default -5.
  struct Case {
    const char16_t* text;
    int32_t value;
  } cases[] = {{u"42", 42}, {u"-7", -7}, {u"+3", 3}, {u"$10", 16}, {u"0xFFFFFFFF", -1}, {u"2147483647", 2147483647},
               {u"-2147483648", INT32_MIN}, {u"2147483648", -5}, {u"4x", -5}, {u"", -5}, {u"0x", -5}};
  for (const auto& c : cases) {
    opts.WriteString(u"V", c.text);
    EXPECT_EQ(opts.ReadInteger(u"V", -5), c.value);
  }
}

}  // namespace
}  // namespace zv
