// The library folder scanner with the PowerPoint info reader registered, as
// the program registers it: a .pptx in a library folder gets its title,
// author, slide size and slide words.
#include <gtest/gtest.h>

#include "HX.Files.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "ZV.DBSchemas.h"
#include "ZV.FileBuilder6.h"
#include "ZV.FileMgr.h"
#include "ZV.PPFixtures.h"
#include "ZV.PowerPointHelper.h"
#include "filemgr_fixture.h"

namespace zv::test {
namespace {

// Runs the library scanner on a fixture deck and reads the databases it filled. Set-up makes a
// profile, creates its library databases and registers the PowerPoint info reader; the case then
// starts a scan, waits for it, and looks up the file's row and its indexed words. The
// registrations are global, so tear-down takes them back.
class PowerPointScanner : public FileMgrTest {
 protected:
  void SetUp() override {
    FinalizeFileMgr();
    RegisterConvertSettings([](TzvFileMgr&) {});
    mgr = QuietMgr();
    MakeProfile(*mgr, "P");
    ASSERT_EQ(mgr->LoadProfileByName("P"), 0);
    ForceDirectories(mgr->DataPath());
    // The databases have to exist before the scan writes into them.
    for (int i = 0; i < kLibraryDBCount; ++i)
      ASSERT_TRUE(TzvDatabase::CreateDB(i, mgr->DataPath() + DatabaseFileName(i), u""));
    RegisterPowerPointInfoReader(std::make_shared<ThxPowerPointInfoReader>());
  }
  void TearDown() override {
    RegisterPowerPointInfoReader(nullptr);
    FinalizeFileMgr();
    RegisterConvertSettings(nullptr);
  }
  std::unique_ptr<TzvFileMgr> mgr;
};

TEST_F(PowerPointScanner, APptxInALibraryFolderGetsItsTitleAuthorAndWords) {
  WritePPTXFixture(mgr->ResPresentationPath() + "fixture.pptx");
  ThxFileBuilder6 builder;
  // The callbacks keep a plain pointer to the manager. That holds because builder is local to the
  // case and is gone before the fixture's mgr.
  TzvFileMgr* m = mgr.get();
  builder.SetOnAbsolutePathToRelativePath([m](const std::string& p) { return m->AbsolutePathToRelativePath(p); });
  builder.SetOnRelativePathToAbsolutePath([m](const std::string& p) { return m->RelativePathToAbsolutePath(p); });
  // Read before ResetBuilder starts the scan. Read afterwards, the number might already include a
  // quick scan, and waiting for count + 1 would run into the 60 seconds.
  const uint64_t count = builder.ScanCount();
  builder.ResetBuilder(*mgr, {{"presentations", ptPresentation}});
  ASSERT_TRUE(builder.WaitForScanCount(count + 1, 60000));
  builder.ResetThread();

  ThxSQLDB db(mgr->DataPath() + DatabaseFileName(ldbPresentations), u"", false);
  auto rows = db.ExecSQLResultTable(u"SELECT rowid, title, author, aspect_ratio FROM file_item");
  ASSERT_EQ(rows->RecordCount(), 1);
  rows->First();
  EXPECT_EQ(Utf16ToUtf8(rows->FindField(u"title")->AsString()), "fixture");
  EXPECT_EQ(Utf16ToUtf8(rows->FindField(u"author")->AsString()), kPPFixtureAuthor);
  EXPECT_EQ(Utf16ToUtf8(rows->FindField(u"aspect_ratio")->AsString()), "9144000:6858000");
  const int64_t id = rows->FindField(u"rowid")->AsInt64();
  ThxSQLDB keys(mgr->DataPath() + DatabaseFileName(ldbPresentationKeys), u"", false);
  // The words come from different slides' text and are matched in lower case; each must be linked
  // to the file exactly once.
  for (const char16_t* word : {u"köln", u"folie", u"dritte"}) {
    const std::u16string sql = FormatSQL(
        u"SELECT count(*) FROM word_key k JOIN word_list w ON w.rowid=k.word_list_id WHERE k.link_id=%d AND "
        u"k.field_flag=%d AND lower(w.word)='%s'",
        id, static_cast<int>(wkfWords), word);
    EXPECT_EQ(keys.ExecSQLResultInt(sql), 1) << Utf16ToUtf8(word);
  }
}

}  // namespace
}  // namespace zv::test
