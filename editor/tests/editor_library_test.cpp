// The presentation editor over the presentation and theme libraries of a
// data folder made by zvprobe-storage: a file-based presentation saved
// keeps its package's modification time and every slide and element (the
// package and the library row read back alike), a save goes on while a
// second process holds the folder's save lock and leaves that lock alone,
// a missing package closes the editor with cancel, and a theme shows only
// the slide list.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>

#include "HX.Files.h"
#include "HX.SQLiteDB.h"
#include "ZV.FileMgr.h"
#include "ZV.PresentationTestItems.h"
#include "ZV.PresentationsFile.h"
#include "editor_window_support.h"
#include "zv_test_support.h"
#include "../../storage/tools/presentation_dump.h"

// Edits items of a real data folder through editor sessions, then reads the library row, the
// package and the file times back to see what a save has left. SetUp makes the folder and stores
// one presentation, and MakeFileBased turns it into a packaged one; tests about packages call it
// before they open the editor. Run opens a session for a single script and ends it on return, so
// the checks look at files the editor has let go. TLockHolder supplies the second process for the
// lock test.
extern char** environ;

namespace zv {
namespace {

// zvprobe-foundation lock FILE 0 --hold SECONDS in a process of its own,
// killed when the object goes; Taken waits for its "taken" line.
class TLockHolder {
 public:
  explicit TLockHolder(const std::string& File) {
    int fds[2];
    // Both ends close on exec, so the child keeps just the copy made as its standard output.
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    // The 120 seconds are meant to outlast the test; the destructor ends the process earlier.
    std::vector<std::string> argv{test::BinDir() + "/zvprobe-foundation", "lock", File, "0", "--hold", "120"};
    std::vector<char*> raw;
    // The pointers lead into the strings of argv, which must stay unchanged until the process is
    // started.
    for (std::string& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    const int rc = ::posix_spawn(&FPid, raw[0], &actions, nullptr, raw.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    // The parent's writing end is closed by now, so if the child dies, the read in Taken ends
    // instead of waiting on.
    FOut = fds[0];
    if (rc != 0) throw std::runtime_error("cannot start " + argv[0]);
  }
  // Killing spares the wait for the holding time, and waitpid then collects the child so that no
  // zombie is left.
  ~TLockHolder() {
    ::kill(FPid, SIGKILL);
    int status = 0;
    ::waitpid(FPid, &status, 0);
    ::close(FOut);
  }
  bool Taken() {
    std::string out;
    char buf[256];
    pollfd p{FOut, POLLIN, 0};
    // The text is gathered across reads because the word may arrive in pieces, such as "tak" and
    // "en". Each wait lasts at most 30 seconds; a timeout or an error ends the loop, and the
    // answer is then false.
    while (out.find("taken\n") == std::string::npos && ::poll(&p, 1, 30000) > 0) {
      const ssize_t n = ::read(FOut, buf, sizeof buf);
      if (n <= 0) break;
      out.append(buf, size_t(n));
    }
    return out.find("taken\n") != std::string::npos;
  }

 private:
  pid_t FPid = -1;
  int FOut = -1;
};

class EditorLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here makes googletest skip the test's body, so no test runs on a folder that
    // was not made.
    ASSERT_EQ(test::RunProbe("zvprobe-storage", {"createdb", Data(), "en_US"}).exit_code, 0);
    outlinetest::TServices::Get();
    FRow = test::StoreLibraryPresentation(Data(), ptPresentation, u"Easter", true, 0x0000FF);
  }
  std::string Data() const { return FDir.file("data"); }
  std::string Package() const { return FDir.file("easter.zvpx"); }
  std::unique_ptr<ThxSQLDB> Library() { return test::OpenPresentationLibrary(Data(), ptPresentation); }

  // The library item becomes file-based: its presentation written into a
  // package beside the data folder, dated in 2020.
  void MakeFileBased() {
    std::unique_ptr<ThxSQLDB> db = Library();
    const int64_t presID = db->ExecSQLResultInt(FormatSQL(u"SELECT presentation_id FROM file_item WHERE rowid=%d", FRow));
    std::unique_ptr<ThxPresentation> p(ThxPresentationsLoader::DBToPresentation(
        &FileMgr(), nullptr, db.get(), "", nullptr, nullptr, u"", u"", presID, false, false));
    ASSERT_TRUE(p);
    ThxPresentationFile package;
    package.SetCleanUpOnClose(true);
    {
      // The scope closes the package's database before SaveAs packs it.
      std::unique_ptr<ThxSQLDB> packageDB = package.CreateDB(CreateUniqueFolder(FDir.path(), "pkg-") + "/");
      ThxPresentationsLoader::PresentationToDB(&FileMgr(), *packageDB, p.get(), 0, 0, true, true);
    }
    ASSERT_TRUE(package.SaveAs(&FileMgr(), Package(), nullptr));
    package.Close();
    // The date is set after the package is closed, as writing the file would change it again.
    SetFileDateUTC(Package(), kPackageDate);
    // The folder and the file name go into separate columns.
    db->ExecSQL(FormatSQL(u"UPDATE file_item SET file_based=1, path=%s, filename='easter.zvpx' WHERE rowid=%d",
                          SingleQuoted(Utf8ToUtf16(FDir.path())), FRow));
  }
  std::string Run(const std::string& Kind, int64_t Row, const std::vector<std::string>& Script) {
    editortest::TEditorSession session(Data(), Kind, std::to_string(Row));
    // EXPECT and not ASSERT, because a fatal assertion cannot return from a function that gives
    // back a string.
    EXPECT_TRUE(session.Open());
    return session.Run(Script);
  }
  // The slides and elements of a presentation as the loader's tests compare them.
  static std::string Slides(ThxPresentation& P) {
    // Starts at the "slides: " line, so what is printed before it takes no part in the comparison.
    // If the line were missing, npos + 1 would be 0 and the whole text would be compared.
    const std::string all = dump::Presentation(P, false);
    return all.substr(all.find("\nslides: ") + 1);
  }

  static constexpr double kPackageDate = 43831.5;  // 2020-01-01 12:00 UTC
  test::TempDir FDir;
  int64_t FRow = 0;
};

TEST_F(EditorLibrary, SavingAFileBasedPresentationKeepsItsPackageDateAndEverySlide) {
  MakeFileBased();
  const std::string out = Run("presentation", FRow, {"title Easter Day", "apply"});
  ASSERT_NE(out.find("did_save: 1"), std::string::npos) << out;
  // The dates count days, so the factor 86400 turns the difference into seconds, with one second
  // allowed for rounding.
  EXPECT_LT(std::fabs(GetFileDateUTC(Package()) - kPackageDate) * 86400, 1.0) << "the package keeps its time";

  ThxPresentationFile package;
  package.SetCleanUpOnClose(true);
  ASSERT_TRUE(package.Open(Package(), FileMgr().GetNewPresentationDir()));
  std::unique_ptr<ThxPresentation> fromPackage(ThxPresentationsLoader::DBFileToPresentation(
      &FileMgr(), package.DBFileName(), nullptr, nullptr, nullptr, u"", u"", 0, false));
  package.Close();
  ASSERT_TRUE(fromPackage);
  std::unique_ptr<ThxSQLDB> db = Library();
  const int64_t presID = db->ExecSQLResultInt(FormatSQL(u"SELECT presentation_id FROM file_item WHERE rowid=%d", FRow));
  std::unique_ptr<ThxPresentation> fromLibrary(ThxPresentationsLoader::DBToPresentation(
      &FileMgr(), nullptr, db.get(), "", nullptr, nullptr, u"", u"", presID, false, false));
  ASSERT_TRUE(fromLibrary);
  EXPECT_EQ(fromPackage->Title(), u"Easter Day");
  EXPECT_EQ(fromLibrary->Title(), u"Easter Day");
  ASSERT_EQ(fromPackage->SlideCount(), 1);
  int shapes = 0;
  for (int e = 0; e < fromPackage->Slides(0)->ElementCount(); ++e)
    shapes += fromPackage->Slides(0)->Elements(e)->ElementType() == etShape ? 1 : 0;
  EXPECT_EQ(shapes, 1) << "the shape came through";
  // Both copies are read back from storage, so a slide or element lost in just one of them shows
  // up here.
  EXPECT_EQ(Slides(*fromPackage), Slides(*fromLibrary));
  EXPECT_EQ(db->ExecSQLResultInt(u"SELECT count(*) FROM file_item"), 1) << "the row was updated, not added";
}

TEST_F(EditorLibrary, APackageGoneBeforeTheSaveIsWrittenAgainWithTheTimeOfTheSave) {
  MakeFileBased();
  const double before = GetFileDateUTC(Package());
  // The package is removed while the editor is open, after it has been loaded and before the save.
  const std::string out = Run("presentation", FRow, {"title Again", "rm " + Package(), "apply"});
  ASSERT_NE(out.find("did_save: 1"), std::string::npos) << out;
  ASSERT_TRUE(FileExists(Package()));
  // One day past the old date of 2020: neither that date nor one of 0 would pass.
  EXPECT_GT(GetFileDateUTC(Package()), before + 1) << "its recorded date of 0 is not written to it";
  EXPECT_TRUE(ThxPresentationFile::IsPresentationFile(Package()));
}

TEST_F(EditorLibrary, ASaveLockHeldByAnotherProcessNeitherStopsTheSaveNorGoes) {
  const std::string lock = ExcludeTrailingPathDelimiter(FileMgr().SharedDataLocksPath()) + "/fb.Presentations.lck";
  // The folder has to exist before the other process can create its lock file in it.
  ForceDirectories(ExtractFilePath(lock));
  TLockHolder holder(lock);
  // The save must not start before the lock is really held, or the test would prove nothing.
  ASSERT_TRUE(holder.Taken());
  const std::string out = Run("presentation", FRow, {"title Held", "apply"});
  EXPECT_NE(out.find("did_save: 1"), std::string::npos) << out;
  EXPECT_TRUE(FileExists(lock)) << "the other process's lock file stays";
  EXPECT_EQ(Library()->ExecSQLResultInt(FormatSQL(u"SELECT count(*) FROM file_item WHERE title='Held'")), 1);
}

TEST_F(EditorLibrary, AMissingPackageClosesTheEditorWithCancel) {
  MakeFileBased();
  ASSERT_TRUE(DeleteFileName(Package()));
  // No commands are needed, as the editor closes by itself.
  const std::string out = Run("presentation", FRow, {});
  EXPECT_NE(out.find("final\n"), std::string::npos);
  EXPECT_NE(out.substr(out.find("final\n")).find("modal_result: 2\n"), std::string::npos) << out;
}

TEST_F(EditorLibrary, AThemeShowsOnlyTheSlideList) {
  const int64_t theme = test::StoreLibraryPresentation(Data(), ptTheme, u"Blue");
  const std::string out = Run("theme", theme, {"tab words"});
  EXPECT_NE(out.find("tabs_shown: Slides\n"), std::string::npos) << out;
  // Asking for the words tab leaves the theme on its slides. The lines are matched as one piece,
  // directly after the command.
  EXPECT_NE(out.find("> tab words\ncaption: Theme Editor - Blue\ntab: slides\n"), std::string::npos) << out;
}

}  // namespace
}  // namespace zv
