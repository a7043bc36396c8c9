// Package files: what a save puts into the archive (one packed file per
// distinct content, videos stored, the rest deflated), that a second save
// copies and hashes nothing, that a package's own file rows cannot pull in
// files outside its working folder, and that failed or cancelled saves leave
// the earlier package as it was.
#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "HX.Files.h"
#include "HX.SQLBase.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "ZV.FileMgr.h"
#include "HX.Zip.h"
#include "ZV.PresentationsFile.h"
#include "ZV.PresentationsTypes.h"
#include "HX.LockFile.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsDefaults.h"
#include "ZV.DBSchemas.h"
#include "ZV.ProfileDB.h"
#include "ZV.PresentationsLoader.h"
#include "filemgr_fixture.h"
#include "token_rows_double.h"

namespace zv::test {
namespace {

// entry name -> compression method
std::map<std::string, int> ZipEntries(const std::string& file) {
  // An archive that cannot be opened gives an empty map and no test failure, so a check that some
  // name is absent also passes on an unreadable file. A test of that kind needs its own proof that
  // the archive was written.
  std::map<std::string, int> entries;
  int error = 0;
  zip_t* za = zip_open(file.c_str(), ZIP_RDONLY, &error);
  if (!za) return entries;
  for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
    zip_stat_t st;
    if (zip_stat_index(za, zip_uint64_t(i), 0, &st) == 0) entries[st.name] = st.comp_method;
  }
  zip_close(za);
  return entries;
}

int MediaEntryCount(const std::map<std::string, int>& entries) {
  int count = 0;
  // A packed folder shows up as an entry called "media/", exactly 6 characters long, so the length
  // check leaves it out: "media/" counts 0, "media/x.jpg" counts 1. rfind with position 0 is a
  // plain prefix test.
  for (const auto& [name, method] : entries)
    if (name.rfind("media/", 0) == 0 && name.size() > 6) ++count;
  return count;
}

class PresentationFileTest : public FileMgrTest {
 protected:
  void SetUp() override {
    mgr = QuietMgr();
    src = home.path() + "/src/";
    ForceDirectories(src);
  }

  std::string Src(const std::string& name) const { return src + name; }

  // A resource row of the kind with its typed row naming the original file
  // (and, when file_id is given, that file row).
  static int64_t AddResource(ThxSQLDB& db, ThxShowResourceType type, const std::string& uid,
                             const std::string& original, int64_t file_id = 0) {
    // Two inserts make one resource. The first hands back its new row id through the last argument
    // of ExecSQLBlob, and the typed row needs that id as its resource_id.
    int64_t resource = 0;
    db.ExecSQLBlob(FormatSQL(u"INSERT INTO resource (resource_uid, resource_type) VALUES (%s, %d)",
                             SingleQuoted(Utf8ToUtf16(uid)), static_cast<int>(type)),
                   nullptr, &resource);
    // Any type other than video and audio falls through to resource_image, so a further kind with
    // a table of its own needs a branch here.
    const std::u16string table = type == rtVideo ? u"resource_video" : type == rtAudio ? u"resource_audio" : u"resource_image";
    db.ExecSQL(FormatSQL(u"INSERT INTO %s (resource_id, file_id, original_filename) VALUES (%d, %s, %s)", table,
                         resource, IDToSQL(file_id), SingleQuoted(Utf8ToUtf16(original))));
    return resource;
  }

  // Progress of the preparation in bytes: the largest total planned.
  ThxPresentationFileProgressEvent RecordPreparation(int64_t& planned) {
    // The total is captured by reference, so the caller's variable must stay alive while saves run
    // with this callback. Returning false lets the save go on; returning true is how the
    // cancellation test stops one. The maximum is kept because reports can repeat with differing
    // totals.
    return [&planned](ThxPresentationFile*, const std::u16string& status, int64_t total, int64_t) {
      if (status == ThxPresentationFile::kStatusPreparing) planned = std::max(planned, total);
      return false;
    };
  }

  std::string Out(const std::string& name) const { return home.path() + "/" + name; }

  std::unique_ptr<TzvFileMgr> mgr;
  std::string src;
};

TEST_F(PresentationFileTest, OneMediaEntryPerContentVideoStoredImagesDeflated) {
  WriteFile(Src("clip.mp4"), std::string(40000, 'v'));
  WriteFile(Src("a.jpg"), std::string(30000, 'i'));
  WriteFile(Src("copy-of-a.jpg"), std::string(30000, 'i'));
  ThxPresentationFile package;
  {
    // The block ends the database connection before SaveAs works on the same main.db.
    std::unique_ptr<ThxSQLDB> db = package.CreateDB(mgr.get());
    AddResource(*db, rtVideo, "V1", Src("clip.mp4"));
    AddResource(*db, rtImage, "I1", Src("a.jpg"));
    AddResource(*db, rtImage, "I2", Src("a.jpg"));          // the same source file
    AddResource(*db, rtImage, "I3", Src("copy-of-a.jpg"));  // equal bytes, another file
  }
  ASSERT_TRUE(package.SaveAs(mgr.get(), Out("p.zvpx"), nullptr));
  EXPECT_FALSE(FileExists(Out("p.zvpx.tmp")));

  const std::map<std::string, int> entries = ZipEntries(Out("p.zvpx"));
  // This has to be an ASSERT: entries.at() on the next line would throw if main.db were missing.
  ASSERT_EQ(entries.count("main.db"), 1u);
  EXPECT_EQ(entries.at("main.db"), ZIP_CM_DEFLATE);
  // Four resources come down to two contents: I1 and I2 name one file, I3 names another with the
  // same 30000 bytes, and the video is the second content.
  EXPECT_EQ(MediaEntryCount(entries), 2);
  for (const auto& [name, method] : entries) {
    // The length is checked first because size() - 4 would wrap around for a shorter name and
    // substr would then throw.
    if (name.size() > 4 && name.substr(name.size() - 4) == ".mp4") EXPECT_EQ(method, ZIP_CM_STORE) << name;
    if (name.size() > 4 && name.substr(name.size() - 4) == ".jpg") EXPECT_EQ(method, ZIP_CM_DEFLATE) << name;
  }

  ThxPresentationFile reopened;
  reopened.SetCleanUpOnClose(true);
  ASSERT_TRUE(reopened.Open(Out("p.zvpx"), mgr->GetNewPresentationDir()));
  EXPECT_TRUE(reopened.PackFiles());
  ThxSQLDB db(reopened.DBFileName(), u"", true);
  EXPECT_EQ(db.ExecSQLResultInt(u"SELECT COUNT(*) FROM file"), 2);
  // The three image rows must share one file_id. Together with the two file rows this shows that
  // equal content is merged in the database as well as in the archive.
  EXPECT_EQ(db.ExecSQLResultInt(u"SELECT COUNT(DISTINCT file_id) FROM resource_image"), 1);
  const std::u16string packed = db.ExecSQLResultString(
      u"SELECT f.filename FROM resource_image r JOIN file f ON f.rowid=r.file_id LIMIT 1");
  EXPECT_EQ(ReadFile(reopened.Location() + "media/" + Utf16ToUtf8(packed)), std::string(30000, 'i'));
}

TEST_F(PresentationFileTest, SecondSaveNeitherCopiesNorHashesAndNeedsNoSources) {
  WriteFile(Src("clip.mp4"), std::string(20000, 'v'));
  ThxPresentationFile package;
  int64_t planned = 0;
  package.SetOnProgress(RecordPreparation(planned));
  package.CreateDB(mgr.get())->ExecSQL(u"SELECT 1");
  {
    ThxSQLDB db(package.DBFileName(), u"", false);
    AddResource(db, rtVideo, "V1", Src("clip.mp4"));
  }
  ASSERT_TRUE(package.SaveAs(mgr.get(), Out("p.zvpx"), nullptr));
  EXPECT_EQ(planned, 40000);  // read once for the hash, once for the copy
  const auto media_files = [&] {
    int n = 0;
    // The bool adds 0 or 1, so subfolders are not counted. The lambda reads the folder again at
    // each call, which lets the same check run before and after the second save.
    for (const auto& entry : std::filesystem::directory_iterator(package.Location() + "media")) n += entry.is_regular_file();
    return n;
  };
  EXPECT_EQ(media_files(), 1);

  // With the source gone, the second save can succeed only from the copy already in the working
  // folder.
  DeleteFileName(Src("clip.mp4"));
  // The callback only ever raises the value, so without this reset the 40000 of the first save
  // would hide what the second one planned.
  planned = 0;
  ASSERT_TRUE(package.Save(mgr.get()));
  EXPECT_EQ(planned, 0);
  EXPECT_EQ(media_files(), 1);
  EXPECT_EQ(MediaEntryCount(ZipEntries(Out("p.zvpx"))), 1);
}

TEST_F(PresentationFileTest, FileRowNamingAPathIsNotTakenAsPacked) {
  ThxPresentationFile package;
  {
    std::unique_ptr<ThxSQLDB> db = package.CreateDB(mgr.get());
    // Both target files really exist. If they did not, the archive would lack them anyway and the
    // test would prove nothing about the path check.
    WriteFile(package.Location() + "secret.txt", "private");
    WriteFile(home.path() + "/outside.jpg", "private");
    int64_t file_id = 0;
    db->ExecSQLBlob(u"INSERT INTO file (file_hash, filename) VALUES ('00', '../secret.txt')", nullptr, &file_id);
    // The original file is missing on purpose, which leaves the file row as the one possible
    // source of content. The save still has to succeed with the resource unresolved.
    AddResource(*db, rtImage, "I1", Src("missing.jpg"), file_id);
    // This row climbs two levels out of the media folder and comes down again through the home
    // folder's name, which is read at run time. It covers a path that leaves the working folder
    // altogether, where the first row stays inside it.
    db->ExecSQLBlob(u"INSERT INTO file (file_hash, filename) VALUES ('01', '" +
                        Utf8ToUtf16(std::string("../../") + std::filesystem::path(home.path()).filename().string() +
                                    "/outside.jpg") +
                        u"')",
                    nullptr, &file_id);
    AddResource(*db, rtImage, "I2", Src("missing2.jpg"), file_id);
  }
  ASSERT_TRUE(package.SaveAs(mgr.get(), Out("p.zvpx"), nullptr));
  const std::map<std::string, int> entries = ZipEntries(Out("p.zvpx"));
  for (const auto& [name, method] : entries) {
    EXPECT_EQ(name.find("secret"), std::string::npos) << name;
    EXPECT_EQ(name.find("outside"), std::string::npos) << name;
  }
  // Zero here and one "media/" entry on the next line do not conflict, since MediaEntryCount skips
  // the bare folder entry. Reopening relies on that entry to find that the package carries media.
  EXPECT_EQ(MediaEntryCount(entries), 0);
  EXPECT_EQ(entries.count("media/"), 1u);  // still a package that carries media
  ThxPresentationFile reopened;
  reopened.SetCleanUpOnClose(true);
  ASSERT_TRUE(reopened.Open(Out("p.zvpx"), mgr->GetNewPresentationDir()));
  EXPECT_TRUE(reopened.PackFiles());
}

TEST_F(PresentationFileTest, CancelledCompressionLeavesNoTmpAndTheEarlierPackage) {
  // 3 << 20 is 3145728 bytes, so the compression has real work to report on before it ends.
  WriteFile(Src("a.jpg"), std::string(3 << 20, 'a'));
  ThxPresentationFile package;
  {
    std::unique_ptr<ThxSQLDB> db = package.CreateDB(mgr.get());
    AddResource(*db, rtImage, "I1", Src("a.jpg"));
  }
  ASSERT_TRUE(package.SaveAs(mgr.get(), Out("p.zvpx"), nullptr));
  const std::string before = ReadFile(Out("p.zvpx"));
  {
    ThxSQLDB db(package.DBFileName(), u"", false);
    // The change makes a completed save differ from the earlier package. Without it, the byte
    // comparison at the end could pass even if the cancelled save had replaced the file.
    db.ExecSQL(u"UPDATE resource SET title='changed'");
  }
  package.SetOnProgress([](ThxPresentationFile*, const std::u16string& status, int64_t total, int64_t written) {
    // The preparation reports under another status, so this condition lets it pass and cancels at
    // the first saving report with a total of 100 and some progress made.
    return status == ThxPresentationFile::kStatusSaving && total == 100 && written > 0;
  });
  EXPECT_FALSE(package.Save(mgr.get()));
  EXPECT_TRUE(package.Cancelled());
  EXPECT_FALSE(FileExists(Out("p.zvpx.tmp")));
  EXPECT_EQ(ReadFile(Out("p.zvpx")), before);
}

TEST_F(PresentationFileTest, SourceWrittenByAnotherHolderFailsTheSaveAndLocksEndWithIt) {
  WriteFile(Src("a.jpg"), "image");
  ThxPresentationFile package;
  {
    std::unique_ptr<ThxSQLDB> db = package.CreateDB(mgr.get());
    AddResource(*db, rtImage, "I1", Src("a.jpg"));
  }
  // The lock set below belongs to this open file description, not to the process. That is why it
  // conflicts with the package's own opens in the same process, where a classic fcntl lock would
  // not.
  const int writer = ::open(Src("a.jpg").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  // The empty braces matter: a zero start and length cover the whole file, and F_OFD_SETLK demands
  // a zero l_pid.
  struct flock lk {};
  lk.l_type = F_WRLCK;
  lk.l_whence = SEEK_SET;
  ASSERT_EQ(::fcntl(writer, F_OFD_SETLK, &lk), 0);
  EXPECT_TRUE(ThxPresentationFile::IsFileLocked(Src("a.jpg")));
  EXPECT_FALSE(package.SaveAs(mgr.get(), Out("p.zvpx"), nullptr));
  // No earlier package exists under this name, so a failed first save must leave neither the
  // target nor its .tmp.
  EXPECT_FALSE(FileExists(Out("p.zvpx")));
  EXPECT_FALSE(FileExists(Out("p.zvpx.tmp")));
  ::close(writer);
  // Closing the last descriptor of the open file description drops its lock, so no explicit unlock
  // is needed before this check.
  EXPECT_FALSE(ThxPresentationFile::IsFileLocked(Src("a.jpg")));

  // From here on the package itself is the holder: IsFileLocked also reports a lock taken within
  // the same process.
  ASSERT_TRUE(package.LockFile(Src("a.jpg")));
  EXPECT_TRUE(ThxPresentationFile::IsFileLocked(Src("a.jpg")));
  package.UnLockFile(Src("A.JPG"));  // names compare without case
  EXPECT_FALSE(ThxPresentationFile::IsFileLocked(Src("a.jpg")));
  // A file that does not exist counts as not locked, not as an error.
  EXPECT_FALSE(ThxPresentationFile::IsFileLocked(Src("none.jpg")));
}

TEST_F(PresentationFileTest, WorkingFolderGoesWithItsLastUser) {
  const std::string folder = mgr->GetNewPresentationDir();
  WriteFile(folder + "keep.txt", "x");
  {
    ThxPresentationFile first, second;
    first.SetCleanUpOnClose(true);
    second.SetCleanUpOnClose(true);
    // The use count runs 1 after this open, 2 after LockFolder, 1 after UnLockFolder, 2 with the
    // second package and 1 after first.Close(), so the folder survives that close despite
    // SetCleanUpOnClose. The end of the block destroys the second package, which brings the count
    // to 0 and removes the folder.
    first.QuickOpen(Out("none.zvpx"), folder);
    std::string upper = folder;
    // toupper is undefined for negative values, which a plain char can hold, hence the cast to
    // unsigned char. The upper-case path must land on the same counter as the original spelling.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    ThxPresentationFile::LockFolder(upper);
    EXPECT_EQ(ThxPresentationFile::FolderUseCount(folder), 2);
    ThxPresentationFile::UnLockFolder(upper, false);
    second.QuickOpen(Out("none.zvpx"), folder);
    first.Close();
    EXPECT_TRUE(FileExists(folder + "keep.txt"));
    ThxPresentationFile::UnLockFolder(Out("never-locked/"), true);
  }
  EXPECT_FALSE(DirectoryExists(folder));
  EXPECT_EQ(ThxPresentationFile::FolderUseCount(folder), 0);
}

TEST_F(PresentationFileTest, PackageWithoutMediaStaysWithoutMedia) {
  ThxPresentationFile package;
  package.SetPackFiles(false);
  package.CreateDB(mgr.get());
  // The stray file lies where packed media would be, so a save that simply took the folder's
  // content would be caught.
  WriteFile(package.Location() + "media/stray.jpg", "x");
  ASSERT_TRUE(package.SaveAs(mgr.get(), Out("p.zvpx"), nullptr));
  const std::map<std::string, int> entries = ZipEntries(Out("p.zvpx"));
  // A single entry means that even the bare "media/" folder entry is left out. Its absence is what
  // makes the reopened package report PackFiles as false.
  EXPECT_EQ(entries.size(), 1u);
  ThxPresentationFile reopened;
  reopened.SetCleanUpOnClose(true);
  ASSERT_TRUE(reopened.Open(Out("p.zvpx"), mgr->GetNewPresentationDir()));
  EXPECT_FALSE(reopened.PackFiles());
  // The working folder gets its media directory on open even when the archive has none.
  EXPECT_TRUE(DirectoryExists(reopened.Location() + "media/"));
}

TEST_F(PresentationFileTest, OpenBringsStoredMediaDatesInStep) {
  WriteFile(Src("a.jpg"), "image");
  ThxPresentationFile package;
  {
    std::unique_ptr<ThxSQLDB> db = package.CreateDB(mgr.get());
    AddResource(*db, rtImage, "I1", Src("a.jpg"));
  }
  ASSERT_TRUE(package.SaveAs(mgr.get(), Out("p.zvpx"), nullptr));
  ThxPresentationFile reopened;
  reopened.SetCleanUpOnClose(true);
  ASSERT_TRUE(reopened.Open(Out("p.zvpx"), mgr->GetNewPresentationDir()));
  ThxSQLDB db(reopened.DBFileName(), u"", true);
  const std::u16string packed = db.ExecSQLResultString(u"SELECT filename FROM file LIMIT 1");
  // The expected value is read from the extracted file itself, so the check holds whatever date
  // the extraction gave it.
  EXPECT_EQ(db.ExecSQLResultInt(u"SELECT modified_date FROM resource_image"),
            DateTimeUTCToSQLTime(GetFileDateUTC(reopened.Location() + "media/" + Utf16ToUtf8(packed))));
}

TEST_F(PresentationFileTest, PresentationFilesAreZvpxAndZvtxZipArchives) {
  ThxPresentationFile package;
  package.CreateDB(mgr.get());
  ASSERT_TRUE(package.SaveAs(mgr.get(), Out("p.zvpx"), nullptr));
  ASSERT_TRUE(package.SaveAs(mgr.get(), Out("t.ZVTX"), nullptr));
  // SaveAs accepts the ending as given, so this file has valid content under an ending that
  // IsPresentationFile rejects, while fake.zvpx has the right ending and wrong content. Each fails
  // for one reason alone. The upper-case .ZVTX shows that case does not matter.
  ASSERT_TRUE(package.SaveAs(mgr.get(), Out("s.zvsx"), nullptr));
  WriteFile(Out("fake.zvpx"), "not a zip");
  EXPECT_TRUE(ThxPresentationFile::IsPresentationFile(Out("p.zvpx")));
  EXPECT_TRUE(ThxPresentationFile::IsPresentationFile(Out("t.ZVTX")));
  EXPECT_FALSE(ThxPresentationFile::IsPresentationFile(Out("s.zvsx")));
  EXPECT_FALSE(ThxPresentationFile::IsPresentationFile(Out("fake.zvpx")));
  EXPECT_TRUE(ThxPresentationFile::IsValidFile(Out("s.zvsx"), ".zvsx"));
}

TEST_F(PresentationFileTest, InfoOfAnOldPackageReadsItsRowAndAutoForZero) {
  ThxPresentationFile package;
  {
    std::unique_ptr<ThxSQLDB> db = package.CreateDB(mgr.get());
    db->ExecSQL(
        u"INSERT INTO presentation (presentation_uid, presentation_rev_uid, presentation_type, title, author, "
        u"aspect_ratio) VALUES ('P1', 'R1', 1, 'Title', 'Author', '0')");
    db->ExecSQL(u"UPDATE info SET version='6.0.0.0', version_min='6.0.0.0'");
  }
  ASSERT_TRUE(package.SaveAs(mgr.get(), Out("p.zvpx"), nullptr));
  ThxPresentationType type = ptSong;
  // words starts non-empty so that an untouched output can be told from one that was cleared.
  // Reading this package must leave it as it is, while the stored aspect ratio '0' comes back as
  // "Auto".
  std::u16string uid, rev, title, author, words = u"kept", aspect;
  ASSERT_TRUE(ThxPresentationFile::GetPresentationInfo(mgr.get(), Out("p.zvpx"), type, uid, rev, title, author,
                                                       words, aspect));
  EXPECT_EQ(uid, u"P1");
  EXPECT_EQ(rev, u"R1");
  EXPECT_EQ(type, static_cast<ThxPresentationType>(1));
  EXPECT_EQ(title, u"Title");
  EXPECT_EQ(author, u"Author");
  EXPECT_EQ(aspect, u"Auto");
  EXPECT_EQ(words, u"kept");
  EXPECT_FALSE(ThxPresentationFile::GetPresentationInfo(mgr.get(), Out("none.zvpx"), type, uid, rev, title, author,
                                                        words, aspect));
}

}  // namespace
}  // namespace zv::test

namespace zv::test {
namespace {

class PackageImportTest : public PresentationFileTest {
 protected:
  // The token rows of presentations stay in memory; the blank theme is the
  // default of every kind.
  TokenRowsDouble tokens;
  std::unique_ptr<ThxModelStartup> model = std::make_unique<ThxModelStartup>();
  std::unique_ptr<ThxPresentation> blank;

  void TearDown() override {
    // The lookup registered in SetUp captures this fixture and hands out its blank theme, so it
    // must be gone before the members are destroyed.
    RegisterDefaultThemeLookup({});
    FinalizeFileMgr();
    RegisterConvertSettings(nullptr);
  }

  void SetUp() override {
    // The order counts: the old manager is finished and the conversion hook and theme lookup are
    // in place before the base SetUp creates the new manager, and the profile is loaded into that
    // one last.
    FinalizeFileMgr();
    RegisterConvertSettings([](TzvFileMgr&) {});
    blank = std::make_unique<ThxPresentation>(ptPresentationTheme);
    blank->SetUID(u"BLANK");
    RegisterDefaultThemeLookup([this](ThxPresentationType) { return blank.get(); });
    PresentationFileTest::SetUp();
    MakeProfile(*mgr, "P");
    ASSERT_EQ(mgr->LoadProfileByName("P"), 0);
  }

  // A package holding one empty presentation of the uid.
  std::string MakePackage(const std::string& name, const std::u16string& uid) {
    ThxPresentationFile package;
    package.SetCleanUpOnClose(true);
    {
      std::unique_ptr<ThxSQLDB> db = package.CreateDB(mgr.get());
      ThxPresentation presentation(ptPresentation);
      presentation.SetUID(uid);
      presentation.SetTitle(u"Harvest");
      ThxPresentationsLoader::PresentationToDB(mgr.get(), *db, &presentation, 0, 0, false, true);
    }
    // The function returns a value, and gtest's ASSERT macros work only in void functions, so a
    // failed save is recorded here and the name is returned regardless.
    EXPECT_TRUE(package.SaveAs(mgr.get(), Out(name), nullptr));
    return Out(name);
  }
};

TEST_F(PackageImportTest, SavedGlobalThemeFollowsItsRevision) {
  ThxPresentationFile package;
  package.CreateDB(mgr.get());
  ThxPresentation global(ptPresentationTheme);
  global.SetUID(u"GLOBAL");
  global.SetRevUID(u"R1");
  package.SetGlobalTheme(&global);
  ASSERT_TRUE(package.SaveAs(mgr.get(), Out("g.zvpx"), nullptr));
  auto global_rows = [&] {
    ThxSQLDB db(package.DBFileName(), u"", true);
    // group_concat joins the revisions of the matching rows, so a second save that added a row
    // beside the old one would give both values, not "R2". The comparison thus checks replacement
    // as well as the new revision.
    return Utf16ToUtf8(db.ExecSQLResultString(
        u"SELECT group_concat(presentation_rev_uid) FROM presentation WHERE group_level=2"));
  };
  EXPECT_EQ(global_rows(), "R1");
  // SetGlobalTheme is not called again: the package keeps the pointer and reads the revision at
  // save time, so the theme object must outlive the saves that use it.
  global.SetRevUID(u"R2");
  ASSERT_TRUE(package.Save(mgr.get()));
  EXPECT_EQ(global_rows(), "R2");
}

TEST_F(PackageImportTest, ThemePackageAsPresentationIsRefused) {
  // MakePackage stores an ordinary presentation whatever the name, so the .zvtx ending alone leads
  // to the refusal. The junk file below is the reverse case, a right ending without a zip archive,
  // and gives the same 301.
  const std::string file = MakePackage("t.zvtx", u"T1");
  EXPECT_EQ(ThxPresentationFile::ImportPresentation(mgr.get(), file, 1, u"F1", 0, home.path() + "/tmp/", ptPresentation),
            301);
  WriteFile(Out("junk.zvpx"), "not a zip");
  EXPECT_EQ(ThxPresentationFile::ImportPresentation(mgr.get(), Out("junk.zvpx"), 1, u"F1", 0, home.path() + "/tmp/",
                                                    ptPresentation),
            301);
}

TEST_F(PackageImportTest, TakenFolderLockGivesTwo) {
  const std::string file = MakePackage("p.zvpx", u"P1");
  ThxLockFileInfo held;
  // The lock must be on the very file the import takes, otherwise the import would run on and
  // return another code.
  ASSERT_TRUE(TakeLockFileExclusive(mgr->SharedDataLocksPath() + "fb.presentations.lck", held, 0));
  EXPECT_EQ(ThxPresentationFile::ImportPresentation(mgr.get(), file, 1, u"F1", 0, home.path() + "/tmp/", ptPresentation),
            2);
  ReleaseLockFile(held);
}

// A package whose main.db is no database: the import fails cleanly, and
// neither the lock file nor the working folder outlives it, so the next
// import of the process gets as far as the library.
TEST_F(PackageImportTest, AMainDbThatIsNoDatabaseFailsWithoutKeepingTheLock) {
  const std::string bad = Out("bad.zvpx");
  // The import is given a copy, so the shared test data stays untouched.
  std::filesystem::copy_file(TestData("packages/main-db-not-a-database.zvpx"), bad);
  const int result =
      ThxPresentationFile::ImportPresentation(mgr.get(), bad, 1, u"F1", 0, home.path() + "/tmp/", ptPresentation);
  EXPECT_TRUE(result == 302 || result == 304) << result;
  ThxLockFileInfo probe;
  // Taking the lock here succeeds only if the failed import has let go of it. It is released again
  // at once, because the next import needs it and would otherwise return 2.
  EXPECT_TRUE(TakeLockFileExclusive(mgr->SharedDataLocksPath() + "fb.presentations.lck", probe, 0));
  ReleaseLockFile(probe);
  // The folder may remain as long as it is empty. The existence test comes first because is_empty
  // throws for a missing path.
  EXPECT_FALSE(DirectoryExists(home.path() + "/tmp/pcImport/") &&
               !std::filesystem::is_empty(home.path() + "/tmp/pcImport/"));
  const std::string good = MakePackage("p.zvpx", u"P1");
  // 303 is the wanted result: this fixture has no library databases, so that code shows that the
  // import got past the lock and the unpacking.
  EXPECT_EQ(ThxPresentationFile::ImportPresentation(mgr.get(), good, 1, u"F1", 0, home.path() + "/tmp/", ptPresentation),
            303);
}

// A 213-byte package whose main.db claims 2 GiB: it is not extracted (the
// folder scanner would do it on every pass), and the import fails as for a
// damaged package.
TEST_F(PackageImportTest, AMainDbOverItsCapIsNotExtracted) {
  const std::string file = Out("big.zvpx");
  std::filesystem::copy_file(TestData("packages/main-db-claims-2GiB.zvpx"), file);
  ThxPresentationFile package;
  package.SetCleanUpOnClose(true);
  // Open succeeds although main.db is refused, so its result alone does not tell whether there is
  // a database. The refused list and the missing file do.
  ASSERT_TRUE(package.Open(file, home.path() + "/tmp/big/"));
  EXPECT_EQ(package.ZipFile()->RefusedEntries(), std::vector<std::string>{"main.db"});
  EXPECT_FALSE(FileExists(package.DBFileName()));
  package.Close();
  ThxPresentationType type = ptPresentation;
  std::u16string uid, rev, title, author, words, aspect;
  EXPECT_FALSE(
      ThxPresentationFile::GetPresentationInfo(mgr.get(), file, type, uid, rev, title, author, words, aspect));
  EXPECT_EQ(ThxPresentationFile::ImportPresentation(mgr.get(), file, 1, u"F1", 0, home.path() + "/tmp/", ptPresentation),
            302);
}

TEST_F(PackageImportTest, FailedLibraryImportLeavesThePackageAndGives303) {
  const std::string file = MakePackage("p.zvpx", u"P1");
  const std::string before = ReadFile(file);
  // No library databases in the data folder: the library import writes nothing.
  EXPECT_EQ(ThxPresentationFile::ImportPresentation(mgr.get(), file, 1, u"F1", 0, home.path() + "/tmp/", ptPresentation),
            303);
  // The comparison is byte for byte, so a rewrite of the package with equal content but other zip
  // details could also show up.
  EXPECT_EQ(ReadFile(file), before);
  EXPECT_FALSE(DirectoryExists(home.path() + "/tmp/pcImport/") &&
               !std::filesystem::is_empty(home.path() + "/tmp/pcImport/"));
}

}  // namespace
}  // namespace zv::test

namespace zv::test {
namespace {

class LibraryImportTest : public PackageImportTest {
 protected:
  // The song history as the libraries keep it: "copy TITLE" or "update TITLE".
  std::vector<std::string> history;

  void TearDown() override {
    // The callbacks capture this fixture and write to its history, so they are removed before the
    // base takes the rest down.
    RegisterSongHistoryRecorder({});
    PackageImportTest::TearDown();
  }

  void SetUp() override {
    RegisterSongHistoryRecorder(
        {[this](const ThxSongData& d) { history.push_back("update " + Utf16ToUtf8(d.Title)); },
         [this](const ThxSongData& d) { history.push_back("copy " + Utf16ToUtf8(d.Title)); }});
    PackageImportTest::SetUp();
    // DataPath comes from the manager that the base SetUp creates and loads with a profile, so the
    // databases cannot be made earlier.
    ForceDirectories(mgr->DataPath());
    for (int i : {ldbSongs, ldbSongKeys, ldbSongWords, ldbMedia, ldbMediaKeys, ldbPresentations, ldbPresentationKeys,
                  ldbThemes, ldbThemeKeys, ldbPresentationLayouts})
      ASSERT_TRUE(TzvDatabase::CreateDB(i, mgr->DataPath() + DatabaseFileName(i), u""));
  }
  int64_t Count(const std::u16string& sql) {
    ThxSQLDB db(mgr->DataPath() + DatabaseFileName(ldbPresentationLayouts), u"", true);
    return db.ExecSQLResultInt(sql);
  }
};

TEST_F(LibraryImportTest, AddOfAKnownUidAddsASecondPresentation) {
  ThxPresentation presentation(ptPresentation);
  presentation.SetUID(u"P1");
  presentation.SetTitle(u"Harvest");
  // The flag goes in as the wish and comes back as what was done, so it is set anew before each
  // import. Add stays Add for an unknown uid, turns into AddNew with a fresh uid for a known one,
  // and AddIfNotExist turns into None.
  ThxImportFlag flag = ThxImportFlag::Add;
  EXPECT_GT(ThxPresentationsLoader::ImportPresentation(mgr.get(), &presentation, flag, false, nullptr, 0, 0), 0);
  EXPECT_EQ(flag, ThxImportFlag::Add);
  ThxPresentation again(ptPresentation);
  again.SetUID(u"P1");
  flag = ThxImportFlag::Add;
  EXPECT_GT(ThxPresentationsLoader::ImportPresentation(mgr.get(), &again, flag, false, nullptr, 0, 0), 0);
  EXPECT_EQ(flag, ThxImportFlag::AddNew);
  EXPECT_NE(again.UID(), u"P1");
  EXPECT_EQ(Count(u"SELECT COUNT(*) FROM presentation WHERE presentation_type=8"), 2);

  ThxPresentation third(ptPresentation);
  third.SetUID(u"P1");
  flag = ThxImportFlag::AddIfNotExist;
  // A positive id comes back even though nothing is added, so the return value cannot tell a new
  // row from an existing one; the flag does.
  EXPECT_GT(ThxPresentationsLoader::ImportPresentation(mgr.get(), &third, flag, false, nullptr, 0, 0), 0);
  EXPECT_EQ(flag, ThxImportFlag::None);
  EXPECT_EQ(Count(u"SELECT COUNT(*) FROM presentation WHERE presentation_type=8"), 2);
}

TEST_F(LibraryImportTest, AddIfNotExistOfAKnownSongWritesNothingAndEverySongReachesTheHistory) {
  ThxPresentation song(ptSong);
  song.SetUID(u"S1");
  song.SetTitle(u"Amazing");
  ThxImportFlag flag = ThxImportFlag::Add;
  const int64_t row = ThxPresentationsLoader::ImportPresentation(mgr.get(), &song, flag, false, nullptr, 0, 0);
  ASSERT_GT(row, 0);
  const std::string songs = mgr->DataPath() + DatabaseFileName(ldbSongs);
  // Comparing the whole database files catches any write that alters them, including one in a
  // table the test does not query.
  const std::string before = ReadFile(songs);
  const std::string layouts_before = ReadFile(mgr->DataPath() + DatabaseFileName(ldbPresentationLayouts));
  ThxPresentation again(ptSong);
  again.SetUID(u"S1");
  flag = ThxImportFlag::AddIfNotExist;
  EXPECT_EQ(ThxPresentationsLoader::ImportPresentation(mgr.get(), &again, flag, false, nullptr, 0, 0), row);
  EXPECT_EQ(flag, ThxImportFlag::None);
  EXPECT_EQ(ReadFile(songs), before);
  EXPECT_EQ(ReadFile(mgr->DataPath() + DatabaseFileName(ldbPresentationLayouts)), layouts_before);

  ThxPresentation replaced(ptSong);
  replaced.SetUID(u"S1");
  replaced.SetTitle(u"Amazing Grace");
  flag = ThxImportFlag::Replace;
  // Replace keeps the row id, so references to the song by row stay valid.
  EXPECT_EQ(ThxPresentationsLoader::ImportPresentation(mgr.get(), &replaced, flag, false, nullptr, 0, 0), row);
  EXPECT_EQ(flag, ThxImportFlag::Replace);
  // The middle entry is the skipped import: it is recorded as a copy although nothing was written,
  // and its title is empty because that object was given none.
  EXPECT_EQ(history, (std::vector<std::string>{"copy Amazing", "copy ", "update Amazing Grace"}));
}

TEST_F(LibraryImportTest, PackageImportWritesTheLibraryRowAndDropsTheMedia) {
  const std::string file = MakePackage("p.zvpx", u"P1");
  EXPECT_EQ(ThxPresentationFile::ImportPresentation(mgr.get(), file, 0, u"F1", 0, home.path() + "/tmp/", ptPresentation),
            0);
  ThxSQLDB items(mgr->DataPath() + DatabaseFileName(ldbPresentations), u"", true);
  EXPECT_EQ(items.ExecSQLResultString(u"SELECT title FROM file_item LIMIT 1"), u"Harvest");
  // MakePackage leaves PackFiles at its default, which writes a "media/" entry, so its absence
  // shows that the successful import rewrote the archive.
  EXPECT_EQ(ZipEntries(file).count("media/"), 0u);
}

}  // namespace
}  // namespace zv::test
