/*
 * Runs the foundation probe as a separate process on ini files and an undo script, then compares
 * its exit code and printed text. Files are written and read as raw bytes, so the byte order mark
 * and line ends count too.
 */
#include <gtest/gtest.h>

#include "zv_test_support.h"

namespace zv {
namespace {

using test::RunProbe;

TEST(ProbeData, IniWriteAndRead) {
  test::TempDir dir;
  auto w = RunProbe("zvprobe-foundation", {"ini", "write", dir.file("a.ini")});
  ASSERT_EQ(w.exit_code, 0) << w.err;
  EXPECT_EQ(test::ReadFile(dir.file("a.ini")), "\xEF\xBB\xBF[Display]\r\nWidth=800\r\n\r\n[]\r\nVolume=5\r\n\r\n");
  test::WriteFile(dir.file("b.ini"), "[]\r\nCount=0x1F\r\nFlag=yes\r\nBig=1099511627776\r\nExtra=x\r\n");
  auto r = RunProbe("zvprobe-foundation", {"ini", "read", dir.file("b.ini")});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // Entries print sorted by name, not in file order. Big is 2 to the 40th, too wide for 32 bits,
  // hence dtInt64; "yes" does not count as true.
  EXPECT_EQ(r.out,
            "Big (dtInt64) = 1099511627776\nCount (dtInt) = 31\nExtra (dtStr) = x\nFlag (dtBoolean) = False\n");
}

TEST(ProbeData, UndoScript) {
  test::TempDir dir;
  test::WriteFile(dir.file("s.txt"), "undo\nbegin A\npush-fail bad\nend\nundo\n");
  auto r = RunProbe("zvprobe-foundation", {"undo", dir.file("s.txt")});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("undo: undo=\"Can't Undo\" redo=\"Can't Redo\" ActionCount=0\n"), std::string::npos);
  // The refused step stays, and the history with it.
  EXPECT_NE(r.out.find("undo=\"A\" redo=\"Can't Redo\" ActionCount=2 error: An undo action could not be "
                       "successfully processed."),
            std::string::npos)
      << r.out;
  auto bad = RunProbe("zvprobe-foundation", {"undo", dir.file("missing.txt")});
  EXPECT_EQ(bad.exit_code, 1);
  // rfind with position 0 can match only at the start, so this asks whether the text begins with
  // "error: ".
  EXPECT_EQ(bad.err.rfind("error: ", 0), 0u);
}

}  // namespace
}  // namespace zv
