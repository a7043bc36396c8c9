// The storage probe's presentation commands on a small package: the dump,
// copies with kept and new row ids, and the hash with the text it is taken of.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "HX.Digest.h"
#include "HX.Strings.h"
#include "storage_test_util.h"

namespace zv {
namespace {

class PresProbe : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(Run({"pkgdb", "create", Src()}).exit_code, 0);
    ASSERT_EQ(test::RunSqlite3(Src(),
                               "INSERT INTO presentation (rowid, presentation_uid, presentation_rev_uid, "
                               "presentation_type, group_level, title, layout_revision, thumbnail_desired_rev) "
                               "VALUES (3,'{U}','{R}',8,0,'Hello',5,6); "
                               "INSERT INTO slide (rowid, presentation_id, slide_uid, order_index) VALUES (7,3,'S1',0); "
                               "INSERT INTO element (slide_id, element_uid, element_type, x, y, width, height) VALUES "
                               "(7,'BOX',6,0.1,0.2,0.3,0.4); INSERT INTO token (presentation_id, uid, token_name, "
                               "token_type, token_value) VALUES (3,'{T}','Name',1,'Anna');")
                  .exit_code,
              0);
  }
  test::ProcessResult Run(const std::vector<std::string>& args) { return test::RunProbe("zvprobe-storage", args); }
  std::string Out(const std::vector<std::string>& args) {
    const test::ProcessResult r = Run(args);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    return r.out;
  }
  // A dump without what each run makes afresh: the built-in default theme
  // and the shapes of elements stored without one.
  static std::string Stored(const std::string& Dump) {
    std::istringstream in(Dump);
    std::string kept, line;
    while (std::getline(in, line))
      if (line.rfind("theme ", 0) != 0 && line.find(" shape: ") == std::string::npos) kept += line + "\n";
    return kept;
  }
  std::string Src() const { return FDir.file("src.db"); }
  std::string Dst() const { return FDir.file("dst.db"); }
  test::TempDir FDir;
};

TEST_F(PresProbe, DumpCopyAndHash) {
  const std::string dump = Out({"pres-dump", Src(), "3"});
  for (const char* fact : {"rowid: 3\n", "title: Hello\n", "slide 0 rowid: 7\n", "slide 0 element 2 uid: BOX\n",
                           "slide 0 element 2 dims: 0.1 0.2 0.3 0.4\n", "token: {T} Name type 1 format  value Anna\n"})
    EXPECT_NE(dump.find(fact), std::string::npos) << fact << "\n" << dump;

  const std::string hash = Utf16ToUtf8(HashText(hkSHA1, u"{U}56{R}"));
  EXPECT_EQ(Out({"pres-copy", Src(), Dst(), "--rowid", "3"}),
            "old_rowid: 3\nold_slide_rowids: 7\nhash_before: " + hash +
                "\nnew_rowid: 3\nobject_rowid: 3\nobject_slide_rowids: 7\nhash_after: " + hash + "\n");
  // The presentation does not follow the default theme: its theme (the
  // built-in "BLANK") went with it and took row 4.
  EXPECT_NE(Out({"hash", Dst(), "pres", "4"}).find("\ntext: BLANK"), std::string::npos);
  EXPECT_EQ(Out({"pres-copy", Src(), Dst(), "--rowid", "3", "--force-new"}),
            "old_rowid: 3\nold_slide_rowids: 7\nhash_before: " + hash +
                "\nnew_rowid: 5\nobject_rowid: 3\nobject_slide_rowids: 7\nhash_after: " + hash + "\n");
  EXPECT_EQ(Out({"hash", Dst(), "pres", "5"}), "hash: " + hash + "\ntext: {U}56{R}\n");
  EXPECT_EQ(Stored(Out({"pres-dump", Dst(), "3"})), Stored(dump)) << "the copy reads back as the original";

  const test::ProcessResult missing = Run({"pres-dump", Src(), "99"});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_EQ(missing.err, "error: no presentation row 99\n");
}

}  // namespace
}  // namespace zv
