// The selection of work for pending library rows, through the probe's pick
// with the rows read back by the sqlite3 tool: one table of cases.
#include <gtest/gtest.h>

#include "helper_test_support.h"

namespace zv::test {
namespace {

// One case of the selection. MarksAndChooses inserts Row, runs the probe's pick for Group, then
// checks the printed Output and the stored Expect, so what the probe says and what it wrote must
// agree.
struct TPickCase {
  const char* Name;
  // Passed unchanged to the probe's pick as its group argument.
  const char* Group;
  // Row 5 of the media table (image rows); "%F" is the files folder.
  const char* Row;
  // Compared whole and without expanding "%F", so it must hold the bare file name. A null filename
  // reads as empty, hence the trailing bar in "1|301|2|".
  const char* Expect;  // "ready|error_no|location_flag|filename" of row 5
  // Expanded, then searched for as a substring, so a case may stop before a varying part, as "copy
  // source=" does.
  const char* Output;  // a line the probe prints
};

// Each Row continues a column list begun by the test, and leaves its VALUES parenthesis open for
// the test to close. A marked row ends with ready 1 even when it has an error number; the skipped
// row and the copy job keep ready 0. In the reuse case the "abc" of 'AAA|abc' matches row 1's
// file_hash, and row 5 goes from location_flag 2 to 1 with row 1's filename.
const TPickCase kCases[] = {
    {"remote row reuses a ready local copy by hash", "pgCloud",
     "media_type, location_flag, ready, source_filename, source_file_hash) VALUES (5, 'u5', 'r', 2, 2, 0, "
     "'12|b|jpg', 'AAA|abc'",
     "1|0|1|a.jpg", "reused: media 5"},
    {"two-part source file name gives 301", "pgCloud",
     "media_type, location_flag, ready, source_filename) VALUES (5, 'u5', 'r', 2, 2, 0, '12|b'", "1|301|2|",
     "marked: media 5 error_no=301"},
    {"a name leaving the folder gives 301", "pgCloud",
     "media_type, location_flag, ready, source_filename) VALUES (5, 'u5', 'r', 2, 2, 0, '12|../x|jpg'", "1|301|2|",
     "marked: media 5 error_no=301"},
    {"a format of more than letters and digits gives 301", "pgCloud",
     "media_type, location_flag, ready, source_filename) VALUES (5, 'u5', 'r', 2, 2, 0, '12|x|m p4'", "1|301|2|",
     "marked: media 5 error_no=301"},
    {"a product id that is no number gives 301", "pgCloud",
     "media_type, location_flag, ready, source_filename) VALUES (5, 'u5', 'r', 2, 2, 0, 'x|b|jpg'", "1|301|2|",
     "marked: media 5 error_no=301"},
    {"a missing library file gives 201", "pgPriority",
     "media_type, location_flag, ready, path, filename) VALUES (5, 'u5', 'r', 2, 1, 0, '%F', 'gone.jpg'",
     "1|201|1|gone.jpg", "marked: media 5 error_no=201"},
    {"another user's copy row is skipped, not marked", "pgPriority",
     "media_type, location_flag, ready, path, filename, source_filename, source_userid) VALUES (5, 'u5', 'r', 2, 1, "
     "0, '%F', 'c.jpg', '%F/a.jpg', 99",
     "0|0|1|c.jpg", "skipped: media 5 (source file of another user)"},
    {"an image that needs no job becomes ready", "pgPriority",
     "media_type, location_flag, ready, path, filename) VALUES (5, 'u5', 'r', 2, 1, 0, '%F', 'a.jpg'", "1|0|1|a.jpg",
     "marked: media 5 error_no=0"},
    {"a copy of this user's file is a copy job", "pgPriority",
     "media_type, location_flag, ready, path, filename, source_filename) VALUES (5, 'u5', 'r', 2, 1, 0, '%F/lib', "
     "'c.jpg', '%F/a.jpg'",
     "0|0|1|c.jpg", "job: media 5 copy source="},
};

// Replaces every "%F", as the copy case with two of them needs. Files must not contain "%F"
// itself: the search restarts at the beginning each time and would never end.
std::string Expand(std::string Text, const std::string& Files) {
  for (size_t at; (at = Text.find("%F")) != std::string::npos;) Text.replace(at, 2, Files);
  return Text;
}

class HelperPick : public ::testing::TestWithParam<TPickCase> {};

TEST_P(HelperPick, MarksAndChooses) {
  const TPickCase& c = GetParam();
  THelperData data;
  // The content is 7 bytes long, matching the filesize given to row 1 below.
  data.MakeFile("a.jpg", "picture");
  // A ready local image with the hash "abc" that remote rows may reuse.
  data.Exec("Media.db",
            Expand("INSERT INTO media (rowid, media_uid, title, media_type, location_flag, ready, path, filename, "
                   "file_hash, filesize) VALUES (1, 'u1', 'local', 2, 1, 1, '%F', 'a.jpg', 'abc', 7)",
                   data.Files()));
  data.Exec("Media.db", Expand(std::string("INSERT INTO media (rowid, media_uid, title, ") + c.Row + ")", data.Files()));
  const ProcessResult r = data.Helper({"pick", data.Dir(), c.Group});
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_NE(r.out.find(Expand(c.Output, data.Files())), std::string::npos) << r.out;
  // The ifnull matters because joining a null with || would turn the whole result into null.
  EXPECT_EQ(data.Sqlite("Media.db",
                        "SELECT ready || '|' || error_no || '|' || location_flag || '|' || ifnull(filename, '') "
                        "FROM media WHERE rowid=5"),
            c.Expect)
      << r.out;
}

INSTANTIATE_TEST_SUITE_P(Cases, HelperPick, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TPickCase>& info) {
                           // Test names may hold letters, digits and underscores, so "user's copy"
                           // becomes "user_s_copy". Case names must stay distinct after this
                           // replacement.
                           std::string name;
                           for (const char* p = info.param.Name; *p; ++p)
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

// Both rows are pending images whose file exists, the kind that becomes ready without a job. Row 1
// staying at 0 therefore comes from the named row, not from a difference in the data.
TEST(HelperPickRow, OnlyTheNamedRowCanBePicked) {
  THelperData data;
  data.MakeFile("a.jpg", "picture");
  for (int row : {1, 2})
    data.Exec("Media.db", Expand("INSERT INTO media (rowid, media_uid, title, media_type, location_flag, ready, path, "
                                 "filename) VALUES (" +
                                     std::to_string(row) + ", 'u" + std::to_string(row) +
                                     "', 't', 2, 1, 0, '%F', 'a.jpg')",
                                 data.Files()));
  const ProcessResult r = data.Helper({"pick", data.Dir(), "pgPriority", "2", "2"});
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_EQ(data.Sqlite("Media.db", "SELECT group_concat(rowid || ':' || ready) FROM media"), "1:0,2:1");
}

}  // namespace
}  // namespace zv::test
