/*
 * Runs the probe's commands for old data, the rich text conversion and the Paradox table dump, and
 * compares what they print. Tables come from the test writer and go to a temporary directory
 * before the probe opens them. A run that cannot do its work must exit with 1 and begin its error
 * text with "error: ".
 */
#include <gtest/gtest.h>

#include "support/paradox_writer.h"
#include "zv_test_support.h"

namespace zv {
namespace {

TEST(ProbeLegacy, LegacyRTFPrintsTheConvertedTextAlone) {
  const test::ProcessResult r =
      test::RunProbe("zvprobe-foundation", {"legacy-rtf", R"({\fs24 caf\'e9})", "1252"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  // The font size is dropped, and byte E9, which is 233 in code page 1252, becomes a Unicode
  // escape with "?" as its fallback.
  EXPECT_EQ(r.out, "{caf\\u233?}\n");
}

TEST(ProbeLegacy, LegacyRTFRejectsAnUnknownCodePage) {
  const test::ProcessResult r = test::RunProbe("zvprobe-foundation", {"legacy-rtf", R"(\'e9)", "99999"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err.rfind("error: ", 0), 0u) << r.err;
}

TEST(ProbeLegacy, ParadoxPrintsFieldsAndRecords) {
  test::TempDir dir;
  test::ParadoxWriter w({{1, 20, "Title"}, {3, 2, "Num"}, {12, 12, "Notes"}});
  // The rich text takes 17 bytes and so fits the 20-byte Title field uncut.
  const std::string title = "Amen", rich = "{\\fs24 \\qc x\\'e9}";
  // Ten of the memo field's 12 bytes are its descriptor, which leaves exactly two for "hi", so no
  // memo file is needed.
  w.AddRecord({{title.begin(), title.end()}, test::ParadoxNumber<int16_t>(-5), test::BlobDescriptor(12, {'h', 'i'}, 0, 2)});
  w.AddRecord({{rich.begin(), rich.end()}, {}, {}});
  test::WriteBytes(dir.file("T.DB"), w.Bytes());
  const test::ProcessResult r = test::RunProbe(
      "zvprobe-foundation", {"paradox", dir.file("T.DB"), "--codepage", "1252", "--rich", "Title"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out,
            "fields: 3\n"
            "field 1: Title dtStr\n"
            "field 2: Num dtInt\n"
            "field 3: Notes dtBlob\n"
            "records: 2\n"
            "record 1\n"
            "  Title: \"Amen\"\n"
            "  Num: -5\n"
            "  Notes: \"hi\"\n"
            "record 2\n"
            "  Title: \"{x\\u233?}\"\n"
            "  Num: 0\n"
            "  Notes: \"\"\n");  // an empty memo, without its padding
}

TEST(ProbeLegacy, ParadoxReportsATableThatDoesNotOpen) {
  test::TempDir dir;
  // All zero bytes give a record size and a block size of 0, which the reader refuses.
  test::WriteBytes(dir.file("T.DB"), std::vector<uint8_t>(700, 0));
  const test::ProcessResult r = test::RunProbe("zvprobe-foundation", {"paradox", dir.file("T.DB")});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err.rfind("error: ", 0), 0u) << r.err;
}

}  // namespace
}  // namespace zv
