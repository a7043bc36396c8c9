// File helpers: names, copies with progress and resume, replacing moves,
// attributes, dates, ANSI text files and the known folders.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "HX.Files.h"
#include "HX.LockFile.h"
#include "HX.SysUtils.h"
#include "zv_test_support.h"

namespace zv {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

TEST(FileNames, NumberedNames) {
  TempDir dir;
  WriteFile(dir.file("Song.txt"), "");
  WriteFile(dir.file("Song(1).txt"), "");
  EXPECT_EQ(NumberedFileName(dir.path(), "Song", ".txt", "(%d)", true), dir.file("Song(2).txt"));
  EXPECT_EQ(NumberedFileName(dir.path(), "Song", ".txt", "(%d)", false), dir.file("Song(0).txt"));
  EXPECT_EQ(NumberedFileName(dir.path() + "/", "New", ".txt", "(%d)", true), dir.file("New.txt"));
}

TEST(FileNames, UniqueFoldersAndNames) {
  TempDir dir;
  const std::string a = CreateUniqueFolder(dir.file("deep/parent"), "tmp");
  const std::string b = CreateUniqueFolder(dir.file("deep/parent"), "tmp");
  EXPECT_NE(a, b);
  EXPECT_TRUE(DirectoryExists(a));
  EXPECT_TRUE(DirectoryExists(b));
  EXPECT_EQ(a.compare(0, dir.file("deep/parent/tmp").size(), dir.file("deep/parent/tmp")), 0);
  EXPECT_NE(a.back(), '/');
  for (char c : a.substr(dir.file("deep/parent/tmp").size())) EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'));
  const std::string u = UniqueFileName(dir.path(), "x", ".dat");
  EXPECT_FALSE(FileOrFolderExists(u));
  EXPECT_EQ(ExtractFileExt(u), ".dat");
}

TEST(FileNames, PathTexts) {
  EXPECT_EQ(AddPathDelimiter("/a/b"), "/a/b/");
  EXPECT_EQ(AddPathDelimiter("/a/b/"), "/a/b/");
  EXPECT_EQ(AddPathDelimiter("<SongFolder>"), "<SongFolder>");
  EXPECT_EQ(AddPathDelimiter(""), "");
  EXPECT_TRUE(IsValidPathName(u"Amazing Grace"));
  for (const char16_t* bad : {u"", u"a/b", u"a\\b", u"a:b", u"a*", u"a?", u"a\"", u"a<", u"a>", u"a|", u"a\tb"})
    EXPECT_FALSE(IsValidPathName(bad)) << Utf16ToUtf8(bad);
  EXPECT_EQ(MakeValidFileName(u"AC/DC: Live?"), u"AC-DC- Live-");
  EXPECT_EQ(RemoveFileExt("/m/song.v2.txt"), "/m/song.v2");
  EXPECT_EQ(RemoveFileExt("/m.d/song"), "/m.d/song");
  EXPECT_EQ(FileNameNoExt("/m/song.txt"), "song");
  EXPECT_EQ(RemoveFileDrive("C:/Data/x"), "/Data/x");
  EXPECT_EQ(RemoveFileDrive("/home/x"), "/home/x");
}

TEST(FileSizeTextTest, UnitsChangeAboveTheirLimits) {
  struct Case {
    int64_t size;
    const char16_t* text;
  } cases[] = {{0, u" bytes"},         {1024, u"1024 bytes"},  {1536, u"1.5 KB"},
               {1048576, u"1024 KB"},  {1048577, u"1 MB"},     {1073741825, u"1 GB"},
               {1025, u"1 KB"},        {2621440, u"2.5 MB"}};
  for (const Case& c : cases) EXPECT_EQ(FileSizeText(c.size), c.text) << c.size;
}

TEST(FileCopy, ResumeContinuesWherePartialCopyStopped) {
  TempDir dir;
  const std::string data(200000, 'q');
  WriteFile(dir.file("src"), data);
  WriteFile(dir.file("dst"), data.substr(0, 70000));
  std::vector<int64_t> seen;
  CopyFileStream(dir.file("src"), dir.file("dst"), [&](int64_t total, int64_t done) {
    EXPECT_EQ(total, 200000);
    seen.push_back(done);
    return false;
  }, true);
  EXPECT_EQ(ReadFile(dir.file("dst")), data);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front(), 70000 + 65536);
  EXPECT_EQ(seen.back(), 200000);
  EXPECT_EQ(GetFileDateUTC(dir.file("dst")), GetFileDateUTC(dir.file("src")));

  // A cancel leaves the partial copy; without append the copy starts anew.
  CopyFileStream(dir.file("src"), dir.file("dst"), [](int64_t, int64_t) { return true; }, false);
  EXPECT_EQ(ReadFile(dir.file("dst")).size(), 65536u);
  try {
    CopyFileStream(dir.file("missing"), dir.file("dst"), nullptr, false);
    FAIL();
  } catch (const EFOpenError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot open file " + dir.file("missing"));
  }
  EXPECT_THROW(CopyFileStream(dir.file("src"), dir.file("no/such/folder/dst"), nullptr, false), EFCreateError);
  // A folder is no source: the error comes before the destination is touched.
  ASSERT_EQ(::mkdir(dir.file("folder").c_str(), 0700), 0);
  WriteFile(dir.file("keep"), "precious");
  for (bool append : {false, true}) {
    EXPECT_THROW(CopyFileStream(dir.file("folder"), dir.file("keep"), nullptr, append), EFOpenError) << append;
    EXPECT_EQ(ReadFile(dir.file("keep")), "precious") << append;
  }
}

TEST(FileCopy, CopyFileProgressCancelsCleanlyAndRefusesSelfCopy) {
  TempDir dir;
  WriteFile(dir.file("src"), std::string(3 << 20, 's'));
  EXPECT_FALSE(CopyFileProgress(dir.file("src"), dir.file("dst"), [](int64_t, int64_t) { return true; }));
  EXPECT_FALSE(FileOrFolderExists(dir.file("dst")));
  WriteFile(dir.file("dst"), "old");
  ASSERT_EQ(::chmod(dir.file("dst").c_str(), 0444), 0);
  EXPECT_TRUE(CopyFileProgress(dir.file("src"), dir.file("dst")));
  EXPECT_EQ(ReadFile(dir.file("dst")).size(), size_t(3 << 20));
  EXPECT_FALSE(CopyFileProgress(dir.file("src"), dir.file("src")));
  EXPECT_EQ(ReadFile(dir.file("src")).size(), size_t(3 << 20));
  int calls = 0;
  WriteFile(dir.file("empty"), "");
  EXPECT_TRUE(CopyFileProgress(dir.file("empty"), dir.file("empty2"), [&](int64_t, int64_t) { return ++calls, false; }));
  EXPECT_EQ(calls, 0);
}

TEST(FileMove, ReplacesAnExistingReadOnlyDestination) {
  TempDir dir;
  WriteFile(dir.file("a"), "new");
  WriteFile(dir.file("b"), "old");
  SetFileAttr(dir.file("b"), faReadOnly);
  EXPECT_TRUE(MoveFileReplace(dir.file("a"), dir.file("b")));
  EXPECT_EQ(ReadFile(dir.file("b")), "new");
  EXPECT_FALSE(FileOrFolderExists(dir.file("a")));
  EXPECT_FALSE(MoveFileReplace(dir.file("a"), dir.file("b")));
  EXPECT_TRUE(DeleteFileName(dir.file("b")));
  EXPECT_FALSE(DeleteFileName(dir.file("b")));
}

TEST(FileAttributes, ReadOnlyHiddenFolder) {
  TempDir dir;
  WriteFile(dir.file("f"), "x");
  WriteFile(dir.file(".hidden"), "x");
  EXPECT_EQ(GetFileAttr(dir.file("f")), int32_t(faArchive));
  EXPECT_TRUE(SetFileAttr(dir.file("f"), faReadOnly));
  EXPECT_EQ(GetFileAttr(dir.file("f")), int32_t(faArchive | faReadOnly));
  EXPECT_TRUE(SetFileAttr(dir.file("f"), faNormal));
  EXPECT_EQ(GetFileAttr(dir.file("f")), int32_t(faArchive));
  EXPECT_TRUE(GetFileAttr(dir.file(".hidden")) & faHidden);
  EXPECT_EQ(GetFileAttr(dir.path() + "/"), int32_t(faDirectory));
  EXPECT_EQ(GetFileAttr(dir.file("missing")), -1);
  EXPECT_FALSE(SetFileAttr(dir.file("missing"), faNormal));
  // Through a link nothing changes: its target is somebody else's file.
  WriteFile(dir.file("target"), "t");
  ASSERT_EQ(::chmod(dir.file("target").c_str(), 0444), 0);
  ASSERT_EQ(::symlink(dir.file("target").c_str(), dir.file("link").c_str()), 0);
  EXPECT_FALSE(SetFileAttr(dir.file("link"), faNormal));
  EXPECT_TRUE(GetFileAttr(dir.file("target")) & faReadOnly);
}

TEST(FileDates, SetAndGetLastWriteUTC) {
  TempDir dir;
  WriteFile(dir.file("f"), "x");
  const TDateTime when = 45000.5;  // 2023-03-15 12:00 UTC
  SetFileDateUTC(dir.file("f"), when);
  EXPECT_NEAR(GetFileDateUTC(dir.file("f")), when, 1e-9);
  EXPECT_EQ(GetFileDateUTC(dir.file("missing")), 0);
  SetFileDateUTC(dir.file("missing"), when);  // nothing to set
}

TEST(TextFiles, WrittenAndReadInTheAnsiCodePage) {
  TempDir dir;
  SaveTextFile(u"caf\u00e9 \u20ac", dir.file("t.txt"));
  EXPECT_EQ(ReadFile(dir.file("t.txt")), "caf\xE9 \x80");
  EXPECT_EQ(LoadTextFile(dir.file("t.txt")), u"caf\u00e9 \u20ac");
  EXPECT_EQ(LoadTextFile(dir.file("missing")), u"");
  EXPECT_THROW(SaveTextFile(u"x", dir.file("no/folder/t.txt")), EFCreateError);
}

TEST(FileInUse, MissingOrExclusivelyLockedFilesAreInUse) {
  TempDir dir;
  EXPECT_TRUE(IsFileInUse(dir.file("missing")));
  WriteFile(dir.file("free"), "x");
  EXPECT_FALSE(IsFileInUse(dir.file("free")));
  ThxLockFileInfo lock;
  ASSERT_TRUE(TakeLockFileExclusive(dir.file("held.lck"), lock, 0));
  EXPECT_TRUE(IsFileInUse(dir.file("held.lck")));
  ReleaseLockFile(lock);
}

TEST(KnownFolders, FollowXdgAndOverrides) {
  test::IsolatedHome home;
  EXPECT_EQ(GetHomeFolder(), home.path() + "/data/");
  EXPECT_EQ(GetSpecialFolder(CSIDL_APPDATA), home.path() + "/data/");
  EXPECT_EQ(GetSpecialFolder(12345), "");
  const std::string temp = GetTempFolder();
  EXPECT_EQ(temp.compare(0, (home.path() + "/runtime/").size(), home.path() + "/runtime/"), 0) << temp;
  struct stat st;
  ASSERT_EQ(::stat(temp.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(GetAppTempFolder(), temp + "hlvx/");
  const std::string made = CreateTempFolder("job");
  EXPECT_TRUE(DirectoryExists(made));
  EXPECT_EQ(made.back(), '/');
  if (::geteuid() == 0) {
    // Root may write there; an ordinary user gets the per-user layout.
    auto unset = test::ScopedEnv::Unset("ZV_COMMON_APPDATA");
    EXPECT_EQ(GetCommonAppDataFolder(), "/var/lib/");
  }
  test::ScopedEnv common("ZV_COMMON_APPDATA", home.path() + "/common");
  test::ScopedEnv docs("ZV_COMMON_DOCUMENTS", home.path() + "/shared");
  EXPECT_EQ(GetCommonAppDataFolder(), home.path() + "/common/");
  EXPECT_EQ(GetCommonDocumentsFolder(), home.path() + "/shared/");
  EXPECT_EQ(GetSpecialFolder(CSIDL_PERSONAL), home.path() + "/Documents/");
}

}  // namespace
}  // namespace zv
