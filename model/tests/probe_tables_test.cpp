// The model probe's table listing: file kinds, uid parsing and the fixed
// tables, compared with a listing typed from the tables themselves.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "zv_test_support.h"

namespace zv::test {
namespace {

// Runs zvprobe-model once with good and bad names and checks the printed text in two ways: chosen
// pieces may stand anywhere in it, while the part from "theme-elements:" on has to equal a golden
// file. A second run checks only that an unknown option ends in a non-zero exit code.
TEST(ProbeTablesTest, ListsKindsUidsAndTheFixedTables) {
  const ProcessResult result =
      RunProbe("zvprobe-model", {"tables", "--file", "Clip.MOV", "--file", "anim.gif", "--file", "deck.PPSX",
                                 "--file", "notes", "--uid", "PHOTO:2", "--uid", "TITLE#1", "--uid",
                                 "CONTENT_SONG", "--uid", "PHOTO:x"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const std::string& out = result.out;
  // A uid that does not parse is still printed: PHOTO:x keeps the name PHOTO but gets number 0 and
  // index -1, where PHOTO:2 gets number 2 and index 8.
  for (const char* expected : {
           "file Clip.MOV ptVideo\n", "file anim.gif ptVideo\n", "file deck.PPSX ptPowerPoint\n",
           "file notes ptNone\n", "uid PHOTO:2 parse=true name=PHOTO number=2 index=8 ",
           "uid TITLE#1 parse=true name=TITLE number=1 index=2 ", " flag=32\n",
           "uid PHOTO:x parse=false name=PHOTO number=0 index=-1 caption=\"Double click to edit\" flag=0\n",
           "  9 PHOTO:2 hint=\"photo2\" tptNone estNone caption=\"Double click to edit photo2(2)\"\n",
           "defaults:\n", "  [P/Nursery_Attributes]\n  P/Nursery_Attributes/Auto_Remove dtBoolean True\n",
           "  Text_Style_103/Font_Size dtNumeric 0.04\n", "  Text_Style_0/Font_Name dtStr Tahoma\n"})
    EXPECT_NE(out.find(expected), std::string::npos) << expected << "\n" << out;

  std::ifstream golden(TestData("tables_golden.txt"));
  ASSERT_TRUE(golden) << TestData("tables_golden.txt");
  std::stringstream want;
  want << golden.rdbuf();
  // Without the heading find gives npos, and substr(npos) would throw std::out_of_range, so the
  // assert has to stand before the comparison.
  const size_t tables = out.find("theme-elements:\n");
  ASSERT_NE(tables, std::string::npos);
  // The output is cut to the golden's length: text printed after it is not compared, and a shorter
  // listing fails.
  EXPECT_EQ(out.substr(tables, want.str().size()), want.str());
}

TEST(ProbeTablesTest, RejectsUnknownOptions) {
  const ProcessResult result = RunProbe("zvprobe-model", {"tables", "--nothing", "x"});
  EXPECT_NE(result.exit_code, 0);
}

}  // namespace
}  // namespace zv::test
