// Import into the libraries: media files copied into the profile's resource
// folders under free names, a failed copy failing its item with nothing
// written, changed files replaced whole and unchanged ones left alone; the
// library file items of presentations and themes written and read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "HX.DataSet.h"
#include "HX.DateTime.h"
#include "HX.Field.h"
#include "HX.Files.h"
#include "HX.SQLBase.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "ZV.DBSchemas.h"
#include "ZV.FileMgr.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.ProfileDB.h"
#include "filemgr_fixture.h"

namespace zv::test {
namespace {

// Runs the import and file item writers of ThxPresentationsLoader against SQLite libraries in a
// profile of the test's own and checks both the rows and the files on disk. SetUp must load the
// profile first, because the library and picture paths come from mgr. The media tests turn a
// source file into an import item, hand it to ImportMediaFromImportListItem and compare the image
// folder and the media table. The file item tests pass a presentation to UpdatePresentationInfo
// and use the row id it returns to read the item back with GetPresentationInfo.
class ImportTest : public FileMgrTest {
 protected:
  void SetUp() override {
    // Path forms of the connections reach the process-wide file manager,
    // made in the test's private home.
    FinalizeFileMgr();
    // A conversion that does nothing, registered before the profile is made and loaded; TearDown
    // takes it out again so that it does not reach the next test.
    RegisterConvertSettings([](TzvFileMgr&) {});
    mgr = QuietMgr();
    MakeProfile(*mgr, "P");
    // 0 means loaded. A fatal failure in SetUp makes GoogleTest skip the test body, so no test
    // runs on the paths of a profile that is not there.
    ASSERT_EQ(mgr->LoadProfileByName("P"), 0);
    ForceDirectories(mgr->DataPath());
    // Source files lie outside the profile's data folder. The trailing slash is part of the value,
    // since the tests append bare file names to it.
    src = home.path() + "/src/";
    ForceDirectories(src);
  }

  void TearDown() override {
    FinalizeFileMgr();
    RegisterConvertSettings(nullptr);
  }

  // The media library with its word keys attached, as the import opens it.
  std::unique_ptr<ThxSQLDB> MediaDB() {
    // Needs the data folder that SetUp has made. A library that cannot be created is reported
    // here, and the loop goes on to the next one.
    for (int i : {ldbMedia, ldbMediaKeys, ldbPresentationLayouts})
      EXPECT_TRUE(TzvDatabase::CreateDB(i, mgr->DataPath() + DatabaseFileName(i), u""));
    const int files[] = {ldbMedia, ldbMediaKeys, ldbPresentationLayouts};
    return TzvDatabase::OpenFileTypeDB(mgr->DataPath(), files);
  }

  // An image item of the import list as a resource fills it: the media
  // columns and the three resource fields.
  static ThxDataSetList ImageItem(ThxSQLDB& db, const std::u16string& uid, const std::string& source) {
    // Row id 0 stands for a new item, so the set can come back without a record; one is added
    // before any field is set.
    ThxDataSetList item = ThxPresentationsLoader::MediaDBToResourceDataSetList(db, 0, mtImage);
    ThxDataSet& first = *item[0];
    if (first.Empty()) first.AddRecord();
    first.LoadingData = false;
    // Only fields the set lacks are added, resource_type as an integer and the other two as
    // strings. Wrapping one side in std::u16string makes the comparison one of text, not of
    // pointers.
    for (const char16_t* name : {u"resource_uid", u"resource_type", u"resource_filename"})
      if (!first.FindField(name)) first.AddDefaultField(name, name == std::u16string(u"resource_type") ? dtInt : dtStr, true);
    // The same uid goes into the resource and the media field. Items built later with this uid are
    // expected to land in the same media row.
    first.FindField(u"resource_uid")->SetAsString(uid);
    first.FindField(u"media_uid")->SetAsString(uid);
    first.FindField(u"media_type")->SetAsInteger(mtImage);
    first.FindField(u"resource_type")->SetAsInteger(rtImage);
    first.FindField(u"resource_filename")->SetAsString(Utf8ToUtf16(source));
    first.FindField(u"title")->SetAsString(u"Picture");
    // file_size throws for a missing file, so the source must exist while the item is built, even
    // in the test where it is gone by the time of the import.
    first.FindField(u"filesize")->SetAsInt64(static_cast<int64_t>(std::filesystem::file_size(source)));
    // The file's UTC date goes through a TFileTime into local time, which is the form the field
    // gets. The date is read here, so a test that wants a certain stamp must set it before calling
    // ImageItem.
    TFileTime stamp{};
    DateTimeToFileTimeSafe(stamp, GetFileDateUTC(source));
    first.FindField(u"modified_date")->SetAsDateTime(FileTimeToLocalDateTime(stamp));
    return item;
  }

  std::unique_ptr<TzvFileMgr> mgr;
  std::string src;
};

// The three sources hold different bytes, so reading the copies shows which source got which name:
// "one" finds photo.jpg free, "two" finds it taken and becomes photo(1).jpg, "three" becomes
// photo(2).jpg.
TEST_F(ImportTest, NewImagesTakeTheFirstFreeNameInTheImageFolder) {
  std::unique_ptr<ThxSQLDB> db = MediaDB();
  WriteFile(src + "photo.jpg", "one");
  ForceDirectories(src + "other/");
  WriteFile(src + "other/photo.jpg", "two");
  WriteFile(src + "other/x.jpg", "three");
  ThxMediaImportList list;
  ThxDataSetList first = ImageItem(*db, u"U1", src + "photo.jpg");
  ThxDataSetList second = ImageItem(*db, u"U2", src + "other/photo.jpg");
  ThxDataSetList third = ImageItem(*db, u"U3", src + "other/x.jpg");
  // Only the naming fields change; resource_filename still points to x.jpg, so the bytes come from
  // there while the name is derived from photo.jpg.
  third[0]->FindField(u"path")->SetAsString(Utf8ToUtf16(src));
  third[0]->FindField(u"filename")->SetAsString(u"photo.jpg");  // named after its original: photo(2).jpg
  // The order of this loop decides the numbers in the names. Pointers are used because the import
  // changes the items, and the second one is looked at again below.
  for (ThxDataSetList* item : {&first, &second, &third})
    EXPECT_GT(ThxPresentationsLoader::ImportMediaFromImportListItem(mgr.get(), *db, *item, false), 0);
  const std::string folder = mgr->ResImagePath();
  EXPECT_EQ(ReadFile(folder + "photo.jpg"), "one");
  EXPECT_EQ(ReadFile(folder + "photo(1).jpg"), "two");
  EXPECT_EQ(ReadFile(folder + "photo(2).jpg"), "three");
  // The import puts the name of the library copy back into the item, in place of the source name.
  EXPECT_EQ(Utf16ToUtf8(second[0]->FindField(u"resource_filename")->AsString()), folder + "photo(1).jpg");
  EXPECT_EQ(db->ExecSQLResultInt(u"SELECT COUNT(*) FROM media"), 3);
}

TEST_F(ImportTest, AFailedCopyFailsTheImportAndWritesNoRow) {
  std::unique_ptr<ThxSQLDB> db = MediaDB();
  WriteFile(src + "a.jpg", "a");
  ThxMediaImportList list;
  ThxDataSetList item = ImageItem(*db, u"U1", src + "a.jpg");
  // Deleted only after the item has taken its size and date, so the item itself is complete and
  // the copying is what fails.
  DeleteFileName(src + "a.jpg");
  EXPECT_ANY_THROW(ThxPresentationsLoader::ImportMediaFromImportListItem(mgr.get(), *db, item, false));
  // The exception alone is not enough: neither a row nor a file may remain, or the library would
  // list a picture it does not have.
  EXPECT_EQ(db->ExecSQLResultInt(u"SELECT COUNT(*) FROM media"), 0);
  EXPECT_FALSE(FileExists(mgr->ResImagePath() + "a.jpg"));
}

TEST_F(ImportTest, ChangedFilesAreReplacedWholeUnchangedOnesAreLeft) {
  std::unique_ptr<ThxSQLDB> db = MediaDB();
  WriteFile(src + "a.jpg", "first");
  ThxDataSetList item = ImageItem(*db, u"U1", src + "a.jpg");
  const int64_t row = ThxPresentationsLoader::ImportMediaFromImportListItem(mgr.get(), *db, item, false);
  const std::string library_file = mgr->ResImagePath() + "a.jpg";
  ASSERT_EQ(ReadFile(library_file), "first");

  // Same size and time stamp: not copied again, whatever the bytes.
  WriteFile(src + "b.jpg", "other");
  // "other" and "first" are both 5 bytes long, so with the stamp set equal the two files differ in
  // content only. This must precede ImageItem, which reads the stamp.
  SetFileDateUTC(src + "b.jpg", GetFileDateUTC(library_file));
  ThxDataSetList same = ImageItem(*db, u"U1", src + "b.jpg");
  EXPECT_EQ(ThxPresentationsLoader::ImportMediaFromImportListItem(mgr.get(), *db, same, false), row);
  EXPECT_EQ(ReadFile(library_file), "first");

  // 24 bytes against the 5 in the library: the size alone marks the file as changed, whatever its
  // stamp. The uid is still U1, so the row id must stay the same.
  WriteFile(src + "c.jpg", "a longer changed picture");
  ThxDataSetList changed = ImageItem(*db, u"U1", src + "c.jpg");
  EXPECT_EQ(ThxPresentationsLoader::ImportMediaFromImportListItem(mgr.get(), *db, changed, false), row);
  EXPECT_EQ(ReadFile(library_file), "a longer changed picture");
  // No partial file may be left beside the finished one.
  EXPECT_FALSE(FileExists(library_file + ".part"));
  EXPECT_EQ(db->ExecSQLResultInt(FormatSQL(u"SELECT filesize FROM media WHERE rowid=%d", row)), 24);
}

// Adds the opening of a presentation or theme library to the import fixture. It relies on the word
// keys having the index right after their library, so only an index with that neighbour may be
// passed.
class FileItemTest : public ImportTest {
 protected:
  // The library with its word keys attached, as the import opens it.
  std::unique_ptr<ThxSQLDB> Library(int index) {
    for (int i : {index, index + 1})
      EXPECT_TRUE(TzvDatabase::CreateDB(i, mgr->DataPath() + DatabaseFileName(i), u""));
    const int files[] = {index, index + 1};
    return TzvDatabase::OpenFileTypeDB(mgr->DataPath(), files);
  }
};

TEST_F(FileItemTest, PresentationItemWrittenAndReadBack) {
  std::unique_ptr<ThxSQLDB> db = Library(ldbPresentations);
  ThxPresentation presentation(ptPresentation);
  presentation.SetUID(u"PRES-1");
  presentation.SetTitle(u"Easter");
  presentation.SetAuthor(u"Choir");
  const int64_t row = ThxPresentationsLoader::UpdatePresentationInfo(mgr.get(), *db, &presentation, u"", 0, false);
  ASSERT_GT(row, 0);
  // No aspect ratio was set on the presentation, and the row then says "Auto" rather than being
  // left empty.
  EXPECT_EQ(db->ExecSQLResultString(FormatSQL(u"SELECT aspect_ratio FROM file_item WHERE rowid=%d", row)), u"Auto");
  ThxPresentationSelectorInfo info;
  ASSERT_TRUE(ThxPresentationsLoader::GetPresentationInfo(mgr.get(), *db, ptPresentation, row, info, false));
  EXPECT_EQ(info.FileUID, u"PRES-1");
  EXPECT_EQ(info.Title, u"Easter");
  EXPECT_EQ(info.Author, u"Choir");
  EXPECT_TRUE(info.Ready);
  EXPECT_FALSE(info.FileBased);
  EXPECT_EQ(info.PresentationType, ptPresentation);
  // A fresh info, because the title read above would otherwise hide that the quick read (last
  // argument true) leaves it out.
  ThxPresentationSelectorInfo quick;
  ASSERT_TRUE(ThxPresentationsLoader::GetPresentationInfo(mgr.get(), *db, ptPresentation, row, quick, true));
  EXPECT_TRUE(quick.Title.empty());
  // Row id 0 matches no item and gives false, not an exception.
  EXPECT_FALSE(ThxPresentationsLoader::GetPresentationInfo(mgr.get(), *db, ptPresentation, 0, quick, true));

  // Updated in place, found by the presentation's row.
  presentation.SetTitle(u"Easter Sunday");
  // Both the returned id and the count matter: a second row would show in the count even if the id
  // were right.
  EXPECT_EQ(ThxPresentationsLoader::UpdatePresentationInfo(mgr.get(), *db, &presentation, u"", 0, false), row);
  EXPECT_EQ(db->ExecSQLResultInt(u"SELECT COUNT(*) FROM file_item"), 1);
}

TEST_F(FileItemTest, PowerPointItemIsFileBasedWithTheFileSize) {
  std::unique_ptr<ThxSQLDB> db = Library(ldbPresentations);
  WriteFile(src + "Talk.PPTX", "12345");
  ThxPresentation presentation(ptPowerPoint);
  presentation.SetUID(u"PPT-1");
  const int64_t row = ThxPresentationsLoader::UpdatePresentationInfo(mgr.get(), *db, &presentation,
                                                                     Utf8ToUtf16(src + "Talk.PPTX"), 0, true);
  ThxPresentationSelectorInfo info;
  // Asked for as ptPresentation, the item still reports ptPowerPoint, so the type comes from what
  // was stored. The quick read is enough for file name and type.
  ASSERT_TRUE(ThxPresentationsLoader::GetPresentationInfo(mgr.get(), *db, ptPresentation, row, info, true));
  EXPECT_TRUE(info.FileBased);
  EXPECT_EQ(info.PresentationType, ptPowerPoint);
  EXPECT_EQ(Utf16ToUtf8(info.FileName), src + "Talk.PPTX");
  // 5 is the length of "12345", taken from the file, as the presentation object was given no size.
  EXPECT_EQ(db->ExecSQLResultInt(FormatSQL(u"SELECT filesize FROM file_item WHERE rowid=%d", row)), 5);
}

TEST_F(FileItemTest, ThemeWhoseUidIsTakenIsStoredUnderANewOne) {
  std::unique_ptr<ThxSQLDB> db = Library(ldbThemes);
  ThxPresentation first(ptSongTheme), second(ptSongTheme);
  first.SetUID(u"THEME-1");
  second.SetUID(u"THEME-1");
  const int64_t a = ThxPresentationsLoader::UpdatePresentationInfo(mgr.get(), *db, &first, u"", 0, false);
  // Another presentation row, so that it is not found as the first one's item.
  const int64_t b = ThxPresentationsLoader::UpdatePresentationInfo(mgr.get(), *db, &second, u"", -1, false);
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  EXPECT_NE(a, b);
  // The test fixes only that the second theme gave up the taken uid, not what the new one looks
  // like.
  EXPECT_NE(db->ExecSQLResultString(FormatSQL(u"SELECT file_item_uid FROM file_item WHERE rowid=%d", b)), u"THEME-1");
  ThxPresentationSelectorInfo info;
  // As with PowerPoint items, the general kind is asked for and the stored one, ptSongTheme, comes
  // back.
  ASSERT_TRUE(ThxPresentationsLoader::GetPresentationInfo(mgr.get(), *db, ptTheme, a, info, true));
  EXPECT_EQ(info.PresentationType, ptSongTheme);
}

}  // namespace
}  // namespace zv::test
