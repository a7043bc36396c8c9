// The library folder scanner over a private profile: rows for new files,
// unchanged files left alone, markers, letter case, missing folders and
// held lock files, vanished files, symbolic links, adds and deletes, and a
// scanner freed while its pass is held up.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "HX.Base.h"
#include "HX.DataSet.h"
#include "HX.Files.h"
#include "HX.LockFile.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "ZV.DBSchemas.h"
#include "ZV.FileBuilder6.h"
#include "ZV.FileMgr.h"
#include "ZV.PresentationsFile.h"
#include "filebuilder_services_double.h"
#include "filemgr_fixture.h"
#include "storage_test_util.h"

namespace zv::test {
namespace {

// Runs ThxFileBuilder6 over real folders and compares the files, the rows in the library databases
// and the change notices it leaves behind. FileBuilderTest loads a profile, creates its databases
// and binds the scanner's callbacks to the manager and to a list of notices, which the scanner's
// thread fills under notice_lock. Reset and Rescan wait for one more finished scan and then pause
// that thread, so a test changes files, calls one of them and reads rows that no longer move. Two
// tests hold a pass inside its notice to see what becomes of a thread that cannot stop, and the
// last one goes through the probe program.
struct Notice {
  std::u16string Profile;
  int32_t RecType;
  int64_t RowID;
};

// Owns the manager, the replaced services and the scanner. The scanner works on its own thread and
// uses all the others, which fixes the order in which they are made and freed.
class FileBuilderTest : public FileMgrTest {
 protected:
  void SetUp() override {
    FinalizeFileMgr();
    RegisterConvertSettings([](TzvFileMgr&) {});
    mgr = QuietMgr();
    MakeProfile(*mgr, "P");
    ASSERT_EQ(mgr->LoadProfileByName("P"), 0);
    ForceDirectories(mgr->DataPath());
    // The databases are created directly from the schema, as no data check runs here that would do
    // it.
    for (int i = 0; i < kLibraryDBCount; ++i)
      ASSERT_TRUE(TzvDatabase::CreateDB(i, mgr->DataPath() + DatabaseFileName(i), u""));
    // In place before the scanner is made, and removed only after it is freed.
    services = std::make_unique<ScopedFileBuilderServices>(posters);
    builder = std::make_unique<ThxFileBuilder6>();
    Bind(*builder);
    videos = mgr->ResVideoPath();
    // Outside the resource folders, so a file here gets a row only through AddFiles and never
    // through a scan.
    src = home.path() + "/src/";
    ForceDirectories(src);
  }

  void TearDown() override {
    // The scanner goes first, because its thread calls the services, the manager and the notice
    // list. It cannot be left to the destructor: notices and notice_lock are declared after
    // builder and would be destroyed before it.
    builder.reset();
    services.reset();
    FinalizeFileMgr();
    RegisterConvertSettings(nullptr);
  }

  // The callbacks hold plain pointers to the manager and the fixture, so both must outlive the
  // scanner they are bound to. Binding again replaces the callbacks set before.
  void Bind(ThxFileBuilder6& b) {
    TzvFileMgr* m = mgr.get();
    b.SetOnAbsolutePathToRelativePath([m](const std::string& p) { return m->AbsolutePathToRelativePath(p); });
    b.SetOnRelativePathToAbsolutePath([m](const std::string& p) { return m->RelativePathToAbsolutePath(p); });
    b.SetOnDataChanged([this](const std::u16string& profile, int32_t type, int64_t row) {
      // The notice arrives on the scanner's thread while the test may be reading the list.
      std::lock_guard guard(notice_lock);
      notices.push_back({profile, type, row});
    });
  }

  // One complete scan step after the reset, then the scanner paused, so
  // that what the test reads is what that step left.
  void Reset(const std::vector<ThxFileTypes>& folders = {{"videos", ptVideo}}) {
    // Read before the reset. Taken afterwards, it could already include the scan that is waited
    // for, and the wait would then ask for one more.
    const uint64_t count = builder->ScanCount();
    builder->ResetBuilder(*mgr, folders);
    ASSERT_TRUE(builder->WaitForScanCount(count + 1, 60000));
    builder->ResetThread();
  }
  void Rescan() {
    // The count comes first here too. Refresh sets the paused thread going again over the folders
    // that are already registered.
    const uint64_t count = builder->ScanCount();
    builder->Refresh();
    ASSERT_TRUE(builder->WaitForScanCount(count + 1, 60000));
    builder->ResetThread();
  }

  // Opens a connection of its own for each query, so it sees what was committed and keeps no lock
  // on the file afterwards. The dataset is read after that connection is closed.
  std::unique_ptr<ThxDataSet> Rows(int db, const std::u16string& sql) {
    ThxSQLDB conn(mgr->DataPath() + DatabaseFileName(db), u"", false);
    return conn.ExecSQLResultTable(sql);
  }
  // Returns the single number of any query, not just a count; the tests also read revision,
  // filesize and rowid with it.
  int64_t Count(int db, const std::u16string& sql) {
    ThxSQLDB conn(mgr->DataPath() + DatabaseFileName(db), u"", false);
    return conn.ExecSQLResultInt(sql);
  }
  int64_t MediaRows() { return Count(ldbMedia, u"SELECT count(*) FROM media"); }
  // A missing column, a NULL and an empty text all give an empty string, so a comparison with ""
  // does not tell them apart.
  static std::string Str(ThxDataSet& row, const char16_t* name) {
    ThxField* f = row.FindField(name);
    return f && !f->IsNull() ? Utf16ToUtf8(f->AsString()) : std::string();
  }
  // Gives -1 for a missing column or a NULL, so an expected 0 really means a stored 0.
  static int64_t Int(ThxDataSet& row, const char16_t* name) {
    ThxField* f = row.FindField(name);
    return f && !f->IsNull() ? f->AsInt64() : -1;
  }
  // Returns a copy, so the caller can go through it without holding the lock.
  std::vector<Notice> Notices() {
    std::lock_guard guard(notice_lock);
    return notices;
  }

  std::unique_ptr<TzvFileMgr> mgr;
  // Shared with the services, so a test can read which poster frames the scanner asked to delete.
  std::shared_ptr<RecordingPosterFrames> posters = std::make_shared<RecordingPosterFrames>();
  std::unique_ptr<ScopedFileBuilderServices> services;
  std::unique_ptr<ThxFileBuilder6> builder;
  std::string videos, src;
  std::mutex notice_lock;
  std::vector<Notice> notices;
};

TEST_F(FileBuilderTest, ANewVideoGetsAReadyMediaRowThatWantsItsMediaInfo) {
  WriteFile(videos + "clip.mp4", "video bytes");
  Reset();
  ASSERT_EQ(builder->Folders().size(), 1u);
  EXPECT_EQ(builder->Folders()[0].FolderName, "Videos");  // the profile's folder, not a new "videos"
  EXPECT_FALSE(DirectoryExists(mgr->ResourceRoot() + "videos"));
  auto rows = Rows(ldbMedia, u"SELECT * FROM media");
  ASSERT_EQ(rows->RecordCount(), 1);
  rows->First();
  EXPECT_EQ(Int(*rows, u"media_type"), 1);
  EXPECT_EQ(Int(*rows, u"ready"), 1);
  EXPECT_EQ(Int(*rows, u"want_mediainfo"), 1);
  // "video bytes" is 11 bytes long.
  EXPECT_EQ(Int(*rows, u"filesize"), 11);
  EXPECT_EQ(Str(*rows, u"path"), "<videos>");
  EXPECT_EQ(Str(*rows, u"filename"), "clip.mp4");
  EXPECT_EQ(Str(*rows, u"title"), "clip");
  EXPECT_EQ(Str(*rows, u"folder"), "");
  // The prefix "1-" and 36 characters after it make 38.
  EXPECT_EQ(Str(*rows, u"media_uid").size(), 38u);
  EXPECT_EQ(Str(*rows, u"media_uid").substr(0, 2), "1-");
  // The words of the new row went into the separate key database in the same pass.
  EXPECT_GT(Count(ldbMediaKeys, u"SELECT count(*) FROM word_key"), 0);
  const std::vector<Notice> told = Notices();
  ASSERT_FALSE(told.empty());
  EXPECT_EQ(told[0].Profile, u"P");
  EXPECT_EQ(told[0].RecType, ptVideo);
  // The notice names the profile and the type but no single row.
  EXPECT_EQ(told[0].RowID, 0);
}

TEST_F(FileBuilderTest, AnUnchangedFileIsNotWrittenAChangedOneIs) {
  WriteFile(videos + "clip.mp4", "one");
  Reset();
  // The revision changes whenever the row is written, so an equal value after the rescan shows
  // that the row was left alone.
  const int64_t revision = Count(ldbMedia, u"SELECT revision FROM media");
  Rescan();
  EXPECT_EQ(builder->LastCounts().Updated, 0);
  EXPECT_EQ(Count(ldbMedia, u"SELECT revision FROM media"), revision);
  // The size goes from 3 to 14 bytes, so the change shows even if both writes carry the same file
  // time.
  WriteFile(videos + "clip.mp4", "longer content");
  Rescan();
  EXPECT_EQ(builder->LastCounts().Updated, 1);
  EXPECT_NE(Count(ldbMedia, u"SELECT revision FROM media"), revision);
  EXPECT_EQ(Count(ldbMedia, u"SELECT filesize FROM media"), 14);
  EXPECT_EQ(MediaRows(), 1);
}

TEST_F(FileBuilderTest, APassThatFindsNothingToDoWaitsForNoWriterOfTheLibrary) {
  WriteFile(videos + "clip.mp4", "one");
  Reset();
  // Another program writes the library meanwhile. A pass that only finds
  // the folder as it is must not take, nor wait for, the write lock: on a
  // busy machine the idle scanner held it for a minute against every writer.
  ThxSQLDB other(mgr->DataPath() + DatabaseFileName(ldbMedia), u"", false);
  // Takes the write lock at once, without having changed anything.
  other.BeginTransactionImmediate();
  const uint64_t count = builder->ScanCount();
  builder->Refresh();
  // Kept in a variable so that the other writer is rolled back before the assertion can end the
  // test.
  const bool done = builder->WaitForScanCount(count + 1, 30000);
  other.Rollback();
  ASSERT_TRUE(done) << "the pass waited for the other writer";
  builder->ResetThread();
  // Without this check, a pass that failed on the locked database and still counted as done would
  // look like a success.
  EXPECT_EQ(builder->LastScanError(), "");
  EXPECT_EQ(builder->LastCounts().Updated, 0);
  // A change still gets written once the writer is done.
  WriteFile(videos + "clip.mp4", "longer content");
  Rescan();
  EXPECT_EQ(builder->LastCounts().Updated, 1);
  EXPECT_EQ(Count(ldbMedia, u"SELECT filesize FROM media"), 14);
}

TEST_F(FileBuilderTest, AMarkerDeletesItsFileAndItselfAndAStrayMarkerGoes) {
  WriteFile(videos + "a.mp4", "a");
  // The marker is the file's full name with ".$del" added. The file is removed before it could get
  // a row, and the marker goes with it.
  WriteFile(videos + "a.mp4.$del", "");
  // There is no stray.mp4 for this marker to delete, but it is removed all the same.
  WriteFile(videos + "stray.mp4.$del", "");
  Reset();
  EXPECT_FALSE(FileExists(videos + "a.mp4"));
  EXPECT_FALSE(FileExists(videos + "a.mp4.$del"));
  EXPECT_FALSE(FileExists(videos + "stray.mp4.$del"));
  EXPECT_EQ(MediaRows(), 0);
}

TEST_F(FileBuilderTest, LetterCaseMakesTwoFilesAndAMarkerConcernsOnlyItsOwnSpelling) {
  WriteFile(videos + "A.mp4", "upper");
  WriteFile(videos + "a.mp4", "lower");
  WriteFile(videos + "B.mp4", "b");
  // Differs from B.mp4 in case only. It must count as a stray marker and go, while B.mp4 stays and
  // gets its row.
  WriteFile(videos + "b.mp4.$del", "");
  Reset();
  auto rows = Rows(ldbMedia, u"SELECT filename FROM media");
  std::vector<std::string> names;
  // First returns false on an empty result, which ends the loop before it starts.
  for (bool more = rows->First(); more && !rows->Eof(); more = rows->Next()) names.push_back(Str(*rows, u"filename"));
  std::sort(names.begin(), names.end());
  // The sort compares character codes, so both capital names come before "a.mp4".
  EXPECT_EQ(names, (std::vector<std::string>{"A.mp4", "B.mp4", "a.mp4"}));
  EXPECT_TRUE(FileExists(videos + "B.mp4"));
  EXPECT_FALSE(FileExists(videos + "b.mp4.$del"));
}

TEST_F(FileBuilderTest, HiddenFilesAreIgnored) {
  // A leading dot is what makes the file hidden here.
  WriteFile(videos + ".hidden.mp4", "h");
  WriteFile(videos + "shown.mp4", "s");
  Reset();
  EXPECT_EQ(MediaRows(), 1);
  EXPECT_EQ(Count(ldbMedia, u"SELECT count(*) FROM media WHERE filename='shown.mp4'"), 1);
}

TEST_F(FileBuilderTest, AFolderMovedAwayDeletesNoRowAVanishedFileDoes) {
  WriteFile(videos + "keep.mp4", "k");
  WriteFile(videos + "gone.mp4", "g");
  Reset();
  ASSERT_EQ(MediaRows(), 2);
  const std::string moved = mgr->ResourceRoot() + "Moved";
  // The registered folder is now missing, which says nothing about its files: the disk may just be
  // away. Its rows must stay until the folder can be listed again.
  std::filesystem::rename(ExcludeTrailingPathDelimiter(videos), moved);
  Rescan();
  EXPECT_EQ(MediaRows(), 2);
  EXPECT_EQ(builder->LastCounts().Deleted, 0);
  std::filesystem::rename(moved, ExcludeTrailingPathDelimiter(videos));
  DeleteFileName(videos + "gone.mp4");
  // Taken before the rescan, so that exactly one further deletion is expected, the one for
  // gone.mp4.
  const size_t posters_before = posters->Deleted().size();
  Rescan();
  EXPECT_EQ(MediaRows(), 1);
  EXPECT_EQ(Count(ldbMedia, u"SELECT count(*) FROM media WHERE filename='keep.mp4'"), 1);
  EXPECT_EQ(posters->Deleted().size(), posters_before + 1);
}

TEST_F(FileBuilderTest, AnUnreadableFolderDeletesNoRow) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every folder";
  WriteFile(videos + "keep.mp4", "k");
  Reset();
  ::chmod(videos.c_str(), 0);
  // The folder exists but cannot be listed. A failed listing must not be taken for an empty
  // folder, or the row of keep.mp4 would be deleted.
  Rescan();
  ::chmod(videos.c_str(), 0755);
  EXPECT_EQ(MediaRows(), 1);
}

TEST_F(FileBuilderTest, AFolderWhoseLockIsHeldElsewhereIsSkipped) {
  WriteFile(videos + "clip.mp4", "c");
  {
    // A lock of its own open file is held as another process holds it.
    ThxLockFileInfo held;
    // The lock file is named after the folder as registered, in lower case, although the folder on
    // disk is "Videos".
    ASSERT_TRUE(TakeLockFileExclusive(mgr->SharedDataLocksPath() + "fb.videos.lck", held, 0));
    Reset();
    ReleaseLockFile(held);
    // A skipped folder still counts as a finished scan, so Reset returns, and the file gets its
    // row on the next pass once the lock is free.
    EXPECT_EQ(builder->LastCounts().Skipped, 1);
    EXPECT_EQ(MediaRows(), 0);
  }
  Rescan();
  EXPECT_EQ(MediaRows(), 1);
}

TEST_F(FileBuilderTest, ARowWithASourceStillToComeIsKept) {
  // Registers the folder and pauses the scanner, so the rows inserted next are first met by the
  // rescan.
  Reset();
  ThxSQLDB db(mgr->DataPath() + DatabaseFileName(ldbMedia), u"", false);
  db.ExecSQL(u"INSERT INTO media (media_uid, media_type, title, path, filename, source_filename) VALUES "
             u"('U1', 1, 'coming', '<videos>', 'coming.mp4', '/elsewhere/coming.mp4')");
  db.ExecSQL(u"INSERT INTO media (media_uid, media_type, title, path, filename) VALUES "
             u"('U2', 1, 'lost', '<videos>', 'lost.mp4')");
  // Neither file exists in the folder. U1 names a source, so its file is still expected and the
  // row stays; U2 has none and counts as vanished.
  Rescan();
  EXPECT_EQ(Count(ldbMedia, u"SELECT count(*) FROM media WHERE media_uid='U1'"), 1);
  EXPECT_EQ(Count(ldbMedia, u"SELECT count(*) FROM media WHERE media_uid='U2'"), 0);
}

TEST_F(FileBuilderTest, SubFoldersAreListedButLinksToFoldersAreNotEntered) {
  WriteFile(videos + "top.mp4", "t");
  ForceDirectories(videos + "sub/");
  WriteFile(videos + "sub/inner.mp4", "i");
  // Points back to the videos folder, as does "self" below. Followed, either link would list the
  // same files again under new paths, without end.
  ASSERT_EQ(::symlink("..", (videos + "sub/up").c_str()), 0);
  ASSERT_EQ(::symlink(ExcludeTrailingPathDelimiter(videos).c_str(), (videos + "self").c_str()), 0);
  Reset();
  EXPECT_EQ(MediaRows(), 2);
  auto rows = Rows(ldbMedia, u"SELECT path, folder FROM media WHERE filename='inner.mp4'");
  ASSERT_EQ(rows->RecordCount(), 1);
  rows->First();
  // The stored path separates folders with a backslash and ends with one, whatever the platform
  // uses; the folder column holds the bare name.
  EXPECT_EQ(Str(*rows, u"path"), "<videos>sub\\");
  EXPECT_EQ(Str(*rows, u"folder"), "sub");
}

TEST_F(FileBuilderTest, PresentationFilesGetRowsAndVanishedOnesTakeTheirPresentationRows) {
  const std::string presentations = mgr->ResPresentationPath();
  // The content cannot be read as a package, but the file still gets a row, with the title taken
  // from its name.
  WriteFile(presentations + "talk.ppt", "not a package");
  Reset({{"presentations", ptPresentation}});
  auto rows = Rows(ldbPresentations, u"SELECT * FROM file_item");
  ASSERT_EQ(rows->RecordCount(), 1);
  rows->First();
  EXPECT_EQ(Str(*rows, u"title"), "talk");
  EXPECT_EQ(Int(*rows, u"ready"), 0);
  EXPECT_EQ(Int(*rows, u"file_based"), 1);
  {
    ThxSQLDB layouts(mgr->DataPath() + DatabaseFileName(ldbPresentationLayouts), u"", false);
    layouts.ExecSQL(u"INSERT INTO presentation (rowid, presentation_uid, title) VALUES (77, 'P77', 't')");
    ThxSQLDB db(mgr->DataPath() + DatabaseFileName(ldbPresentations), u"", false);
    // Links the file's row to presentation 77 in the other database. When the file vanishes, the
    // scanner has to follow this number to delete the row there as well.
    db.ExecSQL(u"UPDATE file_item SET presentation_id=77");
  }
  DeleteFileName(presentations + "talk.ppt");
  Rescan();
  EXPECT_EQ(Count(ldbPresentations, u"SELECT count(*) FROM file_item"), 0);
  EXPECT_EQ(Count(ldbPresentationLayouts, u"SELECT count(*) FROM presentation WHERE rowid=77"), 0);
}

// A package of an older database version, whose summary is read from its row.
void WritePackage(TzvFileMgr& mgr, const std::string& file, const char16_t* uid, ThxPresentationType type) {
  // The package holds one database, which is filled first and then written to the given file.
  ThxPresentationFile package;
  {
    // The connection is closed at the end of this block, so the changes are complete before SaveAs
    // packs the database.
    std::unique_ptr<ThxSQLDB> db = package.CreateDB(&mgr);
    db->ExecSQL(FormatSQL(u"INSERT INTO presentation (presentation_uid, presentation_rev_uid, presentation_type, "
                          u"title, author, aspect_ratio) VALUES ('%s', 'R1', %d, 'Packed', 'Someone', '16:9')",
                          uid, static_cast<int>(type)));
    db->ExecSQL(u"UPDATE info SET version='6.0.0.0', version_min='6.0.0.0'");
  }
  // A failure here ends only this helper; the calling test goes on and fails at its own checks.
  ASSERT_TRUE(package.SaveAs(&mgr, file, nullptr));
}

TEST_F(FileBuilderTest, OnlyThemePackagesGetThemeRowsAndANewRowTakesThePackageUID) {
  const std::string themes = mgr->ResThemePath();
  WriteFile(themes + "plain.txt", "text");
  // A valid package with the right extension but of another type. It must be passed over because
  // of the type stored inside it, not because of its name.
  WritePackage(*mgr, themes + "talk.zvtx", u"PRES", ptPresentation);
  WritePackage(*mgr, themes + "look.zvtx", u"LOOK", ptTheme);
  Reset({{"themes", ptTheme}});
  auto rows = Rows(ldbThemes, u"SELECT * FROM file_item");
  ASSERT_EQ(rows->RecordCount(), 1);
  rows->First();
  EXPECT_EQ(Str(*rows, u"filename"), "look.zvtx");
  // The id comes from the package and is not a newly made one.
  EXPECT_EQ(Str(*rows, u"file_item_uid"), "LOOK");
  EXPECT_EQ(Int(*rows, u"presentation_type"), ptTheme);
  EXPECT_EQ(Str(*rows, u"title"), "Packed");
  EXPECT_EQ(Str(*rows, u"author"), "Someone");
  EXPECT_EQ(Str(*rows, u"aspect_ratio"), "16:9");
  EXPECT_EQ(Int(*rows, u"ready"), 0);
}

TEST_F(FileBuilderTest, AddedFilesGetRowsWithTheirSourceOrAShortcut) {
  // Registers the folder and leaves the scanner paused, so the rows read below come from AddFiles
  // and not from a scan.
  Reset();
  WriteFile(src + "new.mp4", "fresh");
  // Receives the row ids of the files that were added.
  ThxBucketList selected(16, 4);
  // With the shortcut argument false the row is written under its future place in the videos
  // folder, and the file itself stays where it is. The row remembers the source and the user who
  // added it.
  builder->AddFiles({src + "new.mp4"}, ptVideo, selected, false, 42);
  ASSERT_EQ(selected.Count(), 1);
  auto rows = Rows(ldbMedia, u"SELECT rowid, * FROM media");
  ASSERT_EQ(rows->RecordCount(), 1);
  rows->First();
  EXPECT_EQ(Int(*rows, u"rowid"), selected.GetItem(0));
  EXPECT_EQ(Str(*rows, u"path"), "<videos>");
  EXPECT_EQ(Str(*rows, u"filename"), "new.mp4");
  EXPECT_EQ(Str(*rows, u"source_filename"), src + "new.mp4");
  EXPECT_EQ(Int(*rows, u"source_userid"), 42);
  EXPECT_EQ(Int(*rows, u"ready"), 0);  // until the helper brings the file in
  EXPECT_FALSE(FileExists(videos + "new.mp4"));

  WriteFile(src + "linked.mp4", "linked");
  ThxBucketList linked(16, 4);
  // With the argument true nothing has to be brought in. The row points to the file in its own
  // folder and is ready at once, and a symbolic link ending in ".lnk" in the videos folder stands
  // for it.
  builder->AddFiles({src + "linked.mp4"}, ptVideo, linked, true, 42);
  ASSERT_EQ(linked.Count(), 1);
  // The condition also leaves out rows whose alias is NULL, so only the shortcut's row is found.
  auto link_rows = Rows(ldbMedia, u"SELECT * FROM media WHERE alias_filename<>''");
  ASSERT_EQ(link_rows->RecordCount(), 1);
  link_rows->First();
  EXPECT_EQ(Str(*link_rows, u"alias_filename"), "<videos>linked.mp4.lnk");
  EXPECT_EQ(Str(*link_rows, u"filename"), "linked.mp4");
  EXPECT_EQ(Str(*link_rows, u"path"), src);
  EXPECT_EQ(Int(*link_rows, u"ready"), 1);
  EXPECT_TRUE(std::filesystem::is_symlink(videos + "linked.mp4.lnk"));
  const int64_t revision = Count(ldbMedia, u"SELECT revision FROM media WHERE alias_filename<>''");
  Rescan();  // the shortcut's row is found by its key and is unchanged
  EXPECT_EQ(Count(ldbMedia, u"SELECT revision FROM media WHERE alias_filename<>''"), revision);
  EXPECT_EQ(Count(ldbMedia, u"SELECT count(*) FROM media WHERE alias_filename<>''"), 1);
}

TEST_F(FileBuilderTest, AnAddedFileDoesNotTakeTheRowOfANameInAnotherCase) {
  WriteFile(videos + "A.mp4", "upper");
  Reset();
  WriteFile(src + "a.mp4", "lower");
  ThxBucketList selected(16, 4);
  builder->AddFiles({src + "a.mp4"}, ptVideo, selected, false, 7);
  // Two rows: a.mp4 is a new file beside A.mp4, not a replacement for it.
  EXPECT_EQ(MediaRows(), 2);
  // The collation makes the comparison exact even if the column ignores case. An empty source
  // shows that the add did not write into the existing row.
  EXPECT_EQ(Count(ldbMedia, u"SELECT count(*) FROM media WHERE filename='A.mp4' COLLATE BINARY AND "
                            u"source_filename IS NULL"),
            1);
}

TEST_F(FileBuilderTest, AnAddCancelledByTheOverwriteQuestionWritesNothing) {
  Reset();
  WriteFile(src + "x.mp4", "x");
  // The videos folder has no x.mp4, so the cancel alone is what ends the add. No row and no
  // selection may be left from it.
  builder->SetOnOverwriteEvent(
      [](const std::vector<std::string>&, const std::vector<std::string>&, std::vector<uint8_t>&) { return mrCancel; });
  ThxBucketList selected(16, 4);
  builder->AddFiles({src + "x.mp4"}, ptVideo, selected, false, 1);
  EXPECT_EQ(selected.Count(), 0);
  EXPECT_EQ(MediaRows(), 0);
}

TEST_F(FileBuilderTest, DeletesRemoveRowAndFileButNotWhatIsInUseOrReadOnly) {
  WriteFile(videos + "a.mp4", "a");
  WriteFile(videos + "b.mp4", "b");
  WriteFile(videos + "c.mp4", "c");
  Reset();
  // Looks up the row id, as deletes are given by row and not by file name.
  auto id = [&](const char16_t* name) {
    return static_cast<uint64_t>(Count(ldbMedia, FormatSQL(u"SELECT rowid FROM media WHERE filename='%s'", name)));
  };
  ThxInt64List in_use;
  in_use.Add(id(u"a.mp4"));
  // Answers true to the check only, which tells the scanner that the item is in use. The whole
  // delete is then refused before a row or file is touched.
  builder->SetOnUpdateResourceConnections(
      [](const std::u16string&, const std::u16string&, ThxUpdateAction action) { return action == utaCheck; });
  EXPECT_FALSE(builder->DeleteFiles(in_use, ptVideo, true));
  EXPECT_EQ(MediaRows(), 3);
  EXPECT_TRUE(FileExists(videos + "a.mp4"));
  // Without a handler nothing counts as in use, so the deletes below are not refused for that
  // reason.
  builder->SetOnUpdateResourceConnections(nullptr);

  ::chmod((videos + "b.mp4").c_str(), 0444);
  ThxInt64List read_only;
  read_only.Add(id(u"b.mp4"));
  // Returns true although nothing was deleted: a read-only file is passed over, not reported as a
  // failure, and its row stays with it.
  EXPECT_TRUE(builder->DeleteFiles(read_only, ptVideo, true));
  EXPECT_TRUE(FileExists(videos + "b.mp4"));
  EXPECT_EQ(MediaRows(), 3);

  ThxInt64List plain;
  plain.Add(id(u"c.mp4"));
  // Taken before the delete so that the assertion below proves a new notice and not one left from
  // the scan.
  const size_t before = Notices().size();
  EXPECT_TRUE(builder->DeleteFiles(plain, ptVideo, true));
  EXPECT_FALSE(FileExists(videos + "c.mp4"));
  EXPECT_EQ(MediaRows(), 2);
  const std::vector<Notice> told = Notices();
  ASSERT_GT(told.size(), before);
  EXPECT_EQ(told.back().RecType, ptNone);
}

TEST_F(FileBuilderTest, AFileAnotherRowStillUsesIsKept) {
  WriteFile(videos + "shared.mp4", "s");
  Reset();
  ThxSQLDB db(mgr->DataPath() + DatabaseFileName(ldbMedia), u"", false);
  // A second row for the same path and name, written while the scanner is paused.
  db.ExecSQL(u"INSERT INTO media (media_uid, media_type, title, path, filename, alias_filename) VALUES "
             u"('U2', 1, 'twin', '<videos>', 'shared.mp4', '')");
  ThxInt64List first;
  // The row made by the scan, recognised by not being U2.
  first.Add(static_cast<uint64_t>(db.ExecSQLResultInt(u"SELECT rowid FROM media WHERE media_uid<>'U2'")));
  EXPECT_TRUE(builder->DeleteFilesLow(first, ptVideo, false, false));
  // The row is gone, but U2 still names the file, so deleting it would leave that row without its
  // content.
  EXPECT_TRUE(FileExists(videos + "shared.mp4"));
  EXPECT_EQ(MediaRows(), 1);
}

// A pass held up in a notice while the scanner is freed: the scanner gives
// up on it after its wait, and the pass, let go, finishes over its own
// folder list (AddressSanitizer would catch a freed one) and stops at the
// next file, keeping what it did.
TEST_F(FileBuilderTest, AScannerFreedDuringAPassLeavesThePassItsFolderList) {
  WriteFile(videos + "one.mp4", "1");
  WriteFile(videos + "two.mp4", "2");
  // The pass sets entered and waits for open; the test waits for entered and sets open. Both flags
  // change under the lock, so a notification sent before the other side waits is not lost.
  struct Gate {
    std::mutex lock;
    std::condition_variable changed;
    bool entered = false, open = false;
  };
  // Shared, as the notice keeps using the gate after the scanner is freed.
  auto gate = std::make_shared<Gate>();
  std::promise<void> finished;
  // Fulfils the promise when its last owner is gone. The notice holds it, so this happens once no
  // copy of the notice is left.
  struct Sentinel {
    explicit Sentinel(std::promise<void>* d) : done(d) {}
    ~Sentinel() { done->set_value(); }
    std::promise<void>* done;
  };
  {
    auto sentinel = std::make_shared<Sentinel>(&finished);
    auto stuck = std::make_unique<ThxFileBuilder6>();
    Bind(*stuck);
    stuck->SetOnDataChanged([gate, sentinel](const std::u16string&, int32_t, int64_t) {
      std::unique_lock guard(gate->lock);
      gate->entered = true;
      gate->changed.notify_all();
      // Waiting releases the lock, which lets the test see entered and later set open.
      gate->changed.wait(guard, [&] { return gate->open; });
    });
    // Drops the test's own reference, so that from here on only copies of the notice keep the
    // sentinel alive.
    sentinel.reset();
    stuck->ResetBuilder(*mgr, {{"videos", ptVideo}});
    {
      std::unique_lock guard(gate->lock);
      // The scanner must not be freed before the pass is really held, or there would be nothing to
      // give up on.
      gate->changed.wait(guard, [&] { return gate->entered; });
    }
    stuck.reset();  // gives up on the held pass after its wait
  }
  {
    std::lock_guard guard(gate->lock);
    gate->open = true;
  }
  gate->changed.notify_all();
  // The last copy of the notice goes with the abandoned thread's objects.
  finished.get_future().wait();
  // It stopped at the next file, as an abort asks, and kept what it did.
  EXPECT_EQ(MediaRows(), 1);
}

// A pass held up in a notice keeps the scanner from pausing: after its wait
// the scanner leaves that thread to end on its own and makes a new one
// with the folders registered again, which scans them on a refresh.
TEST_F(FileBuilderTest, AThreadThatDoesNotPauseIsReplacedByANewOne) {
  WriteFile(videos + "one.mp4", "1");
  WriteFile(videos + "two.mp4", "2");
  struct Gate {
    std::mutex lock;
    std::condition_variable changed;
    bool entered = false, open = false;
  };
  auto gate = std::make_shared<Gate>();
  std::promise<void> finished;
  struct Sentinel {
    explicit Sentinel(std::promise<void>* d) : done(d) {}
    ~Sentinel() { done->set_value(); }
    std::promise<void>* done;
  };
  {
    // Ends with this block, so the notice is then the sole owner of the sentinel.
    auto sentinel = std::make_shared<Sentinel>(&finished);
    builder->SetOnDataChanged([gate, sentinel](const std::u16string&, int32_t, int64_t) {
      std::unique_lock guard(gate->lock);
      gate->entered = true;
      gate->changed.notify_all();
      gate->changed.wait(guard, [&] { return gate->open; });
    });
  }
  // Called directly and not through Reset, which would wait for a finished scan that the gate does
  // not allow.
  builder->ResetBuilder(*mgr, {{"videos", ptVideo}});
  {
    std::unique_lock guard(gate->lock);
    gate->changed.wait(guard, [&] { return gate->entered; });
  }
  builder->ResetThread();  // gives up on the held thread after its wait
  {
    std::lock_guard guard(gate->lock);
    gate->open = true;
  }
  gate->changed.notify_all();
  // The scanner is still alive here and holds its own copy of the held notice. Without replacing
  // it, the sentinel would never be freed and the wait below would not end.
  Bind(*builder);  // the held notice's last copy now goes with the old pass
  finished.get_future().wait();

  WriteFile(videos + "three.mp4", "3");
  Rescan();
  // Three files and three rows: what the old pass already wrote is found again by the new thread
  // and not added twice.
  EXPECT_EQ(MediaRows(), 3);
}

// The probe over a data folder from createdb: a file dropped into its
// resource folder gets a row, a second pass writes nothing, and a delete by
// row id takes row and file.
TEST(FileBuilderProbe, ScanAddsAFileThenLeavesItAloneAndDeletesIt) {
  // A home of its own keeps the probe processes away from the user's real settings.
  IsolatedHome home;
  const std::string dir = home.path() + "/library";
  ASSERT_EQ(RunProbe("zvprobe-storage", {"createdb", dir, "en_US"}).exit_code, 0);
  ForceDirectories(dir + "/Resources/Videos/");
  WriteFile(dir + "/Resources/Videos/clip.mp4", "clip");
  ProcessResult first = RunProbe("zvprobe-storage", {"scan", dir});
  ASSERT_EQ(first.exit_code, 0) << first.err;
  EXPECT_EQ(ProbeValue(first.out, "scan inserted"), "1");
  EXPECT_NE(first.out.find("\t<videos>\tclip.mp4\t"), std::string::npos) << first.out;
  // Limited to one folder, the pass reports its own counts, which must be zero for a file that has
  // not changed.
  ProcessResult second = RunProbe("zvprobe-storage", {"scan", dir, "--folder", "videos"});
  ASSERT_EQ(second.exit_code, 0) << second.err;
  EXPECT_EQ(ProbeValue(second.out, "scan inserted"), "0");
  EXPECT_EQ(ProbeValue(second.out, "scan updated"), "0");
  // The item's poster frame, as the media layer names it, goes with it.
  ProcessResult uid = RunSqlite3(dir + "/Media.db", "SELECT media_uid FROM media WHERE rowid=1;");
  ASSERT_EQ(uid.exit_code, 0) << uid.err;
  // Cuts the line end off the tool's output. If there is nothing but line ends, the search gives
  // npos, which plus one is 0, and the whole text is erased.
  uid.out.erase(uid.out.find_last_not_of('\n') + 1);
  const std::string frames = dir + "/v6.1/Datacache/Posterframes/";
  ForceDirectories(frames);
  // The poster frame is found by the item's id at the start of its name; the rest of the name
  // describes the picture.
  WriteFile(frames + uid.out + ".d=5.w=320.h=240.v=1.a=0.tv=0.ta=0.pa=0.jpg", "jpg");
  // Row 1 is the clip, the first row in a newly created database.
  ProcessResult deleted = RunProbe("zvprobe-storage", {"scan", dir, "--delete", "1"});
  ASSERT_EQ(deleted.exit_code, 0) << deleted.err;
  EXPECT_EQ(ProbeValue(deleted.out, "delete result"), "1");
  EXPECT_EQ(ProbeValue(deleted.out, "poster frame deleted"), uid.out) << deleted.out;
  EXPECT_FALSE(FileExists(dir + "/Resources/Videos/clip.mp4"));
}

}  // namespace
}  // namespace zv::test
