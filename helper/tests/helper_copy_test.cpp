// The copy of a user's source file into the library, through the probe's
// run: the file arrives and the row is ready; a copy that fails leaves the
// row pending, is logged, and is not tried again in the run.
#include <gtest/gtest.h>

#include <filesystem>

#include "helper_test_support.h"

namespace zv::test {
namespace {

void AddCopyRow(const THelperData& Data, int Row, int MediaType, const std::string& Source) {
  Data.Exec("Media.db", "INSERT INTO media (rowid, media_uid, title, media_type, location_flag, ready, path, filename, "
                        "source_filename) VALUES (" +
                            std::to_string(Row) + ", 'u" + std::to_string(Row) + "', 'copy', " +
                            std::to_string(MediaType) + ", 1, 0, '" + Data.Files() + "/library', 'copied.jpg', '" +
                            Source + "')");
}

TEST(HelperCopy, TheSourceArrivesAndTheRowIsReady) {
  THelperData data;
  const std::string source = data.MakeFile("source.jpg", std::string(100000, 'c'));
  AddCopyRow(data, 5, 2, source);
  const ProcessResult r = data.Helper({"run", data.Dir()});
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_EQ(LinesStarting(r.out, "started: pgPriority copy row=5").size(), 1u) << r.out;
  EXPECT_EQ(data.Sqlite("Media.db", "SELECT ready || ':' || error_no || ':' || ifnull(source_filename, 'null') FROM "
                                    "media WHERE rowid=5"),
            "1:0:null");
  EXPECT_EQ(ReadFile(data.Files() + "/library/copied.jpg"), std::string(100000, 'c'));
  EXPECT_TRUE(std::filesystem::exists(source));
}

TEST(HelperCopy, AFailedCopyLeavesTheRowPendingOnce) {
  THelperData data;
  // A folder where the source file should be: it exists, but cannot be copied.
  std::filesystem::create_directories(data.Files() + "/source.jpg");
  AddCopyRow(data, 5, 2, data.Files() + "/source.jpg");
  const ProcessResult r = data.Helper({"run", data.Dir(), "--stop-after", "2000"});
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_EQ(LinesStarting(r.out, "started: pgPriority copy row=5").size(), 1u) << r.out;
  EXPECT_NE(r.err.find("the row stays pending"), std::string::npos) << r.err;
  EXPECT_EQ(data.Sqlite("Media.db", "SELECT ready || ':' || error_no || ':' || source_filename FROM media WHERE "
                                    "rowid=5"),
            "0:0:" + data.Files() + "/source.jpg");
  EXPECT_FALSE(std::filesystem::exists(data.Files() + "/library/copied.jpg"));
}

TEST(HelperCopy, ARequestNamesAFailingRowForOneRefreshOnly) {
  THelperData data;
  std::filesystem::create_directories(data.Files() + "/source.jpg");
  AddCopyRow(data, 5, 2, data.Files() + "/source.jpg");
  // The request may come before or after the first failure; the completions
  // after it never name the row again.
  const ProcessResult r = data.Helper({"run", data.Dir(), "--request", "-", "2", "5", "--stop-after", "3000"});
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  const size_t starts = LinesStarting(r.out, "started: pgPriority copy row=5").size();
  EXPECT_GE(starts, 1u) << r.out;
  EXPECT_LE(starts, 2u) << r.out;
}

}  // namespace
}  // namespace zv::test
