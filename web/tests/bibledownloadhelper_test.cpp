// The Bible download requests: the file and its table, one row per
// translation, the status reads and writes, the refusal of names and ids
// the helper program could not write safely, and the notice to the helper.
#include <gtest/gtest.h>

#include <memory>

#include "HX.DataSet.h"
#include "HX.Files.h"
#include "HX.SQLiteDB.h"
#include "ZV.BibleDownloadHelper.h"
#include "ZV.FileMgr.h"
#include "zv_fake_helper.h"
#include "zv_test_support.h"

namespace zv {
namespace {

class BibleDownloadHelperTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterConvertSettings([](TzvFileMgr&) {}); }
  // The file manager is shut down while the settings function is still registered, and only then
  // is the function removed.
  void TearDown() override {
    FinalizeFileMgr();
    RegisterConvertSettings(nullptr);
  }
  test::TempDir Dir;
};

TEST(BibleAbbreviation, OnlyPlainFileNamesAreValid) {
  const struct {
    const char16_t* Text;
    bool Valid;
  } cases[] = {{u"KJV", true},     {u"NIV-2011", true}, {u"es_RVR.1960", true}, {u"", false},
               {u".hidden", false}, {u"../x", false},    {u"a/b", false},         {u"a b", false},
               {u"é", false},       {u"..", false},      {u"a\\b", false}};
  // Dots are allowed inside a name but not in front, which rules out hidden files and "..".
  // Separators, blanks and letters beyond ASCII are refused too, and 65 characters are too many.
  for (const auto& c : cases) EXPECT_EQ(IsValidBibleAbbreviation(c.Text), c.Valid) << Utf16ToUtf8(c.Text);
  EXPECT_FALSE(IsValidBibleAbbreviation(std::u16string(65, u'a')));
}

// The folder "sub" does not exist beforehand, so the helper must make it. It also adds ".1.db" to
// the name it is given.
TEST_F(BibleDownloadHelperTest, TheFileIsMadeWithItsTable) {
  ThxBibleDownloadHelper helper(Dir.file("sub/bibledl"));
  EXPECT_EQ(helper.DBFileName(), Dir.file("sub/bibledl") + ".1.db");
  ASSERT_TRUE(FileExists(helper.DBFileName()));
  ThxSQLDB db(helper.DBFileName(), u"", true);
  // SQLite keeps the text of the CREATE statement as written, so even a changed line break in the
  // helper's statement fails this check.
  EXPECT_EQ(db.ExecSQLResultString(u"SELECT sql FROM sqlite_master WHERE name='bible'"),
            u"CREATE TABLE bible (\nrowid integer PRIMARY KEY NOT NULL,\ntranslation_id integer UNIQUE,\n"
            u"translation_abbrv text,\nerror_no integer DEFAULT 0\n)");
}

TEST_F(BibleDownloadHelperTest, ARequestIsOneRowAndItsStatusFollowsTheHelper) {
  test::TzvFakeHelper fake;
  ThxBibleDownloadHelper helper(Dir.file("bibledl"));
  EXPECT_EQ(helper.GetDownloadStatus(7), -1);
  ASSERT_TRUE(helper.RequestDownload(u"KJV", 7));
  // Asking again for the same translation keeps its one row but notifies the helper program again:
  // three notices for two rows.
  ASSERT_TRUE(helper.RequestDownload(u"KJV", 7));
  ASSERT_TRUE(helper.RequestDownload(u"NIV", 9));
  EXPECT_EQ(fake.DataChanged().size(), 3u);
  EXPECT_EQ(fake.DataChanged().front().substr(fake.DataChanged().front().find('|')), "|0|0");
  EXPECT_EQ(helper.GetDownloadStatus(7), 0);
  std::unique_ptr<ThxDataSet> pending = helper.CreateDownloadDataSet();
  EXPECT_EQ(pending->RecordCount(), 2);

  // The error number comes first, then the translation id. A failed request leaves the set of
  // pending downloads but keeps its row, so its error can still be shown.
  helper.SetDownloadStatus(1, 7);
  EXPECT_EQ(helper.GetDownloadStatus(7), 1);
  EXPECT_EQ(helper.CreateDownloadDataSet()->RecordCount(), 1);
  // A retry makes the failed request pending again.
  ASSERT_TRUE(helper.RequestDownload(u"KJV", 7));
  EXPECT_EQ(helper.GetDownloadStatus(7), 0);
  // Setting 0 means done and removes the row, although a stored 0 means pending. The status is
  // then -1, as for a translation that was not requested, and only id 9 remains.
  helper.SetDownloadStatus(0, 7);
  EXPECT_EQ(helper.GetDownloadStatus(7), -1);
  EXPECT_EQ(helper.CreateStatusDataSet()->RecordCount(), 1);
}

TEST_F(BibleDownloadHelperTest, UnsafeNamesAndIdsFileNothing) {
  test::TzvFakeHelper fake;
  ThxBibleDownloadHelper helper(Dir.file("bibledl"));
  EXPECT_FALSE(helper.RequestDownload(u"../x", 5));
  EXPECT_FALSE(helper.RequestDownload(u"K'JV", 5));
  EXPECT_FALSE(helper.RequestDownload(u"KJV", 0));
  EXPECT_FALSE(helper.RequestDownload(u"KJV", -3));
  // The largest id allowed is 65535, so this is the first one above the range. A refused request
  // leaves no row and sends no notice.
  EXPECT_FALSE(helper.RequestDownload(u"KJV", 65536));
  EXPECT_EQ(helper.CreateStatusDataSet()->RecordCount(), 0);
  EXPECT_TRUE(fake.DataChanged().empty());
}

}  // namespace
}  // namespace zv
