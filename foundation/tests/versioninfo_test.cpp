/*
 * Pins down two things: how a dotted version text becomes one 64-bit number that can be compared,
 * and how version texts are looked up. The lookups go from the running program's own block,
 * through a plain file that has none, to a block built by hand in the test. Texts read from the
 * program are fed back into the packing, so both halves have to agree on the format.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>

#include "HX.SysUtils.h"
#include "HX.VersionInfo.h"
#include "zv_test_support.h"

namespace zv {
namespace {

std::u16string OwnExe() {
  char buf[PATH_MAX] = {};
  // readlink() adds no terminator and returns -1 on failure, so the length comes from n and a
  // failure gives an empty path.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return Utf8ToUtf16(std::string(buf, n > 0 ? size_t(n) : 0));
}

// Each of the four 16-bit fields holds its number plus 2. That leaves 0 for a missing part or A
// and 1 for B, so 1.2.A sorts below 1.2.B and both below 1.2.0.
TEST(PackVersion, FieldsAndPreReleaseMarks) {
  struct Case {
    const char16_t* text;
    uint64_t packed;
  } cases[] = {
      {u"7.2.3.45", 9ull * (1ull << 48) + 4ull * (1ull << 32) + 5ull * (1ull << 16) + 47},
      {u"", 0},
      {u"1", 3ull << 48},
      {u"1.2.", (3ull << 48) | (4ull << 32)},
      {u"1.2.A", (3ull << 48) | (4ull << 32)},
      {u"1.2.B", (3ull << 48) | (4ull << 32) | (1ull << 16)},
      {u" 1 . 2 ", (3ull << 48) | (4ull << 32)},
      {u"1.2.3.4.5.x", (3ull << 48) | (4ull << 32) | (5ull << 16) | 6},  // beyond the fourth: ignored
  };
  for (const auto& c : cases) EXPECT_EQ(PackVersion(c.text), c.packed) << Utf16ToUtf8(c.text);
  EXPECT_GT(PackVersion(u"1.2"), PackVersion(u"1.1.9"));
  EXPECT_LT(PackVersion(u"1.2.A"), PackVersion(u"1.2.0"));
}

TEST(PackVersion, NonNumbersAndOversizedPartsRaise) {
  for (const char16_t* text : {u"1.x", u"1.-2", u"1.65534", u"a", u"1.+"})
    EXPECT_THROW(PackVersion(text), EConvertError) << Utf16ToUtf8(text);
  // The largest part that fits: 65533 + 2 = 65535 fills the field, while 65534 would need 65536.
  EXPECT_NO_THROW(PackVersion(u"65533"));
}

TEST(VersionInfo, OwnProgramHasTheCompiledInBlockOtherFilesNone) {
  TVersionInfo info;
  GetFileVersionInfoTexts(OwnExe(), info);
  EXPECT_EQ(info.ProductName, u"Zevarinthal");
  EXPECT_FALSE(info.ProductVersion.empty());
  EXPECT_FALSE(info.ProductBuild.empty());
  EXPECT_EQ(info.FileVersion, info.ProductVersion + u"." + info.ProductBuild);
  EXPECT_NO_THROW(PackVersion(info.FileVersion));

  test::TempDir dir;
  test::WriteFile(dir.file("other"), "x");
  // info still holds the program's texts here, so the empty names below show that the call clears
  // them.
  GetFileVersionInfoTexts(Utf8ToUtf16(dir.file("other")), info);
  EXPECT_EQ(info.ProductName, u"");
  EXPECT_EQ(info.CompanyName, u"");

  LoadVersionInfo(OwnExe());
  EXPECT_EQ(VersionInfo().ProductName, u"Zevarinthal");
  ClearVersionInfo();
  EXPECT_EQ(VersionInfo().ProductName, u"");
}

TEST(VersionInfo, TranslationKeySelectsTheStringTable) {
  ThxVersionBlock block;
  // Two little-endian words, 0x0407 and 0x04E4, which together form the table key 040704E4 used
  // below.
  block.SetValue(u"\\VarFileInfo\\Translation", {0x07, 0x04, 0xE4, 0x04});  // German, code page 1252
  block.SetText(u"\\StringFileInfo\\040704E4\\ProductName", u"  Deutsch  ");
  // The lookup ignores case and a missing leading backslash, and it keeps the blanks around the
  // text.
  EXPECT_EQ(VerQueryText(block, u"StringFileInfo\\040704e4\\ProductName"), u"  Deutsch  ");
  EXPECT_FALSE(VerQueryText(block, u"StringFileInfo\\040904B0\\ProductName").has_value());
  EXPECT_EQ(VerQueryText(OwnVersionBlock(), u"\\StringFileInfo\\040904B0\\CompanyName"), u"Zevarinthal");
}

}  // namespace
}  // namespace zv
