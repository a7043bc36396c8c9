/*
 * Runs zvprobe-libraries as a child process and compares what it prints with expected text, first
 * for its tree command fed by a script file, then for its collection command over a song library.
 * The fixture builds that library with zvprobe-storage and adds folders, collections and a rule by
 * SQL passed through --exec. Changes made by one probe run stay on disk, so a later run in the
 * same test sees them.
 */
#include <gtest/gtest.h>

#include "zv_test_support.h"

namespace zv {
namespace {

// A bad exit code is a non-fatal failure with stderr as its message, so the output still goes back
// to the caller's checks.
std::string Probe(const std::string& probe, const std::vector<std::string>& args) {
  const test::ProcessResult r = test::RunProbe(probe, args);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  return r.out;
}

std::string Script(const test::TempDir& dir, const std::string& name, const std::string& text) {
  test::WriteFile(dir.file(name), text);
  return dir.file(name);
}

bool Has(const std::string& out, const std::string& text) { return out.find(text) != std::string::npos; }

TEST(LibrariesProbe, TreeCountsDepthsAndCandidates) {
  test::TempDir dir;
  const std::string out =
      Probe("zvprobe-libraries", {"tree", Script(dir, "t.txt",
                                                 "add - A\nadd A 1\nadd A 2\nadd A 3\nprint\n"
                                                 "expand A\n"
                                                 "add - T tight\nprint\nconsts 5\n")});
  // A is collapsed, so one of four nodes is visible; expanding it shows its three children and
  // raises max_depth from 0 to 1.
  EXPECT_TRUE(Has(out, "> print\nvisible: 1\ncount: 4\nmax_depth: 0\n  A depth 0\n")) << out;
  EXPECT_TRUE(Has(out, "> expand\nchanged: true\nvisible: 4\ncount: 4\nmax_depth: 1\n")) << out;
  EXPECT_TRUE(Has(out, "  T depth -1\n")) << out;
  EXPECT_TRUE(Has(out, "RowIDMisc: -5900\n")) << out;

  const std::string candidates =
      Probe("zvprobe-libraries",
            {"tree",
             Script(dir, "c.txt",
                    "add - X\nadd - A expanded\nadd - Y\nadd A 1\nadd A 2 not-selectable\nadd A 3\nadd A 4\n"
                    "candidates 2\n")});
  // Leaving node 2 tries the later siblings 3 and 4, then the earlier 1, the parent A, and last
  // A's own neighbours Y and X.
  EXPECT_TRUE(Has(candidates, "candidates: 3 4 1 A Y X\n")) << candidates;
}

class CollectionsProbe : public ::testing::Test {
 protected:
  void SetUp() override {
    Probe("zvprobe-storage", {"createdb", Lib(), "en_US"});
    test::WriteFile(FDir.file("s.rtf"), "{\\rtf1 words}");
    // Row ids follow this order, so a rule on Grace matches songs 1 and 3.
    for (const char* title : {"Amazing Grace", "How Great", "Grace Alone"})
      Probe("zvprobe-storage", {"addsong", Lib(), title, "Author", FDir.file("s.rtf")});
    // Folder 1 > folder 2 > collections 3 (rule: title contains Grace) and 4.
    Collection(
        {"--exec",
         "INSERT INTO collection (rowid, parent_id, collection_type, name) VALUES "
         "(1, 0, 0, 'f'), (2, 1, 0, 'g'), (3, 2, 1, 'a'), (4, 2, 1, 'b');"
         "INSERT INTO detail (rowid, collection_id, use_rules, match_type) VALUES (30, 3, 1, 0);"
         "INSERT INTO condition (detail_id, field, condition, value1) VALUES (30, 'title', 9, 'Grace')"},
        "1");
  }
  std::string Lib() const { return FDir.file("lib"); }
  std::string Collection(std::vector<std::string> options, const std::string& id) {
    std::vector<std::string> args{"collection", Lib(), id};
    args.insert(args.end(), options.begin(), options.end());
    return Probe("zvprobe-libraries", args);
  }
  std::string Sql(const std::string& query) {
    const test::ProcessResult r = test::RunProcess({"/usr/bin/sqlite3", Lib() + "/Collections.db", query});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    return r.out;
  }
  test::TempDir FDir;
};

TEST_F(CollectionsProbe, AFolderUnitesItsCollectionsAndAnIncludeWritesEach) {
  EXPECT_EQ(Collection({}, "1"), "rule_sql: \"title\" LIKE '%Grace%' ESCAPE '\\'\nids: 1 3\n");
  EXPECT_TRUE(Has(Collection({"--include", "2"}, "1"), "ids: 1 2 3\n"));
  // Collection 4 had no detail row before the include. The blob is row id 2 as eight bytes, lowest
  // first.
  EXPECT_EQ(Sql("SELECT collection_id, hex(inclusions) FROM detail ORDER BY collection_id"),
            "3|0200000000000000\n4|0200000000000000\n");
}

TEST_F(CollectionsProbe, AnExcludedRuleHitShowsOnlyAmongTheExclusions) {
  // This run stores the exclusion that the next two read. Song 3 comes from the rule, so the
  // inclusions stay empty.
  EXPECT_TRUE(Has(Collection({"--exclude", "1"}, "3"), "ids: 3\n"));
  EXPECT_TRUE(Has(Collection({"--ctx", "exc"}, "3"), "ids: 1\n"));
  EXPECT_TRUE(Has(Collection({"--ctx", "inc"}, "3"), "ids: \n"));
}

TEST_F(CollectionsProbe, AParentCycleLoadsInBoundedTime) {
  // Folder 1 under folder 2 under folder 1.
  const std::string out = Collection({"--exec", "UPDATE collection SET parent_id = 2 WHERE rowid = 1"}, "1");
  EXPECT_TRUE(Has(out, "ids: 1 3\n")) << out;
}

TEST_F(CollectionsProbe, ALikeValueStaysOneEscapedLiteral) {
  // SQL reads the doubled quote as one, so the value is 50%_x' and matches no title.
  const std::string out =
      Collection({"--exec", "UPDATE condition SET value1 = '50%_x''' WHERE detail_id = 30"}, "3");
  EXPECT_TRUE(Has(out, "rule_sql: \"title\" LIKE '%50\\%\\_x''%' ESCAPE '\\'\nids: \n")) << out;
}

}  // namespace
}  // namespace zv
