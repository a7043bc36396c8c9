// File search and file lists over a small real tree.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "HX.FileList.h"
#include "HX.Files.h"
#include "zv_test_support.h"

namespace zv {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Builds a new tree for each test. Every file made in SetUp contains its own relative path, so a
// copied or moved file can be recognised by its content, and its size is the length of that path:
// 9 for img10.png.
class FileListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* f : {"img10.png", "img9.png", "a.jpg", "sub/b.JPG", "sub/deep/c.jpg", "sub/note.txt", "other/x.txt"}) {
      // The parent folders have to exist before a file can be written into them.
      ForceDirectories(ExtractFilePath(dir_.file(f)));
      WriteFile(dir_.file(f), f);
    }
  }
  // Folders get a trailing slash, so an expected list can tell them from files.
  std::vector<std::string> Relative(const ThxFileList& list) {
    std::vector<std::string> r;
    for (int i = 0; i < list.Count(); ++i) r.push_back(list.Items(i).RelativePath() + (list.Items(i).IsFolder() ? "/" : ""));
    return r;
  }
  // Ends in a slash because the tests append a mask or a folder name directly.
  std::string Root() { return dir_.path() + "/"; }
  TempDir dir_;
};

TEST_F(FileListTest, RecursiveGatherListsMatchingFilesAndFoldersThatPass) {
  ForceDirectories(dir_.file("sub/album.JPG"));
  ThxFileList list;
  // Four entries: three files, whatever the case of their extension, and the folder album.JPG,
  // whose name also fits the mask.
  EXPECT_EQ(list.AddSource(Root() + "*.jpg", faAnyFile, true), 4);
  list.Sort();
  // Every folder is walked; only those matching the name part are listed.
  EXPECT_EQ(Relative(list), (std::vector<std::string>{"a.jpg", "sub/album.JPG/", "sub/b.JPG", "sub/deep/c.jpg"}));
  // Without the folder bit the folders are walked but not listed.
  ThxFileList files;
  EXPECT_EQ(files.AddSource(Root() + "*.jpg", faArchive, true), 3);
  files.Sort();
  EXPECT_EQ(Relative(files), (std::vector<std::string>{"a.jpg", "sub/b.JPG", "sub/deep/c.jpg"}));
}

TEST_F(FileListTest, FolderPathWithoutNameAddsTheFolderItself) {
  ThxFileList list;
  // A path that ends in a slash stands for the folder and not for what is in it, so one entry is
  // added. Its full name comes without the slash.
  EXPECT_EQ(list.AddSource(Root() + "sub/", faAnyFile, false), 1);
  EXPECT_TRUE(list.Items(0).IsFolder());
  EXPECT_EQ(list.Items(0).FullName, dir_.file("sub"));
  ThxFileList none;
  // Without the folder bit in the mask the folder itself does not pass, and nothing is added.
  EXPECT_EQ(none.AddSource(Root() + "sub/", faArchive, false), 0);
}

TEST_F(FileListTest, LimitStopsTheGatheringAlsoInsideRecursion) {
  ThxFileList list;
  list.SetLimit(1);
  // The two text files lie in different folders, so a limit applied to each folder separately
  // would let both through.
  EXPECT_EQ(list.AddSource(Root() + "*.txt", faAnyFile, true), 1);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_FALSE(IsFolderEmpty(dir_.path()));
  ForceDirectories(dir_.file("empty"));
  EXPECT_TRUE(IsFolderEmpty(dir_.file("empty")));
  ForceDirectories(dir_.file("onlysub/inner"));
  // A folder that holds nothing but another folder does not count as empty.
  EXPECT_FALSE(IsFolderEmpty(dir_.file("onlysub")));
}

TEST_F(FileListTest, NaturalOrderAndNameLookup) {
  ThxFileList list;
  list.AddSource(Root() + "img*.PNG", faAnyFile, false);
  list.Sort();
  // Digits compare as numbers, so 9 comes before 10. Plain character order would put img10 first.
  EXPECT_EQ(Relative(list), (std::vector<std::string>{"img9.png", "img10.png"}));
  EXPECT_EQ(list.IndexOfFile("IMG10.png"), 1);
  // The lookup ignores letter case but compares the folder part too, so the same name under sub is
  // not found.
  EXPECT_EQ(list.IndexOfFile("sub/img10.png"), -1);
  // Two entries have the indexes 0 and 1; index 2 is the first one past the end.
  EXPECT_THROW(list.Items(2), EArgumentOutOfRangeException);
  EXPECT_EQ(GetFileSize64(dir_.file("img10.png")), 9u);
  // A missing file has size 0, so this result alone does not tell it from an empty file.
  EXPECT_EQ(GetFileSize64(dir_.file("nothing")), 0u);
}

TEST_F(FileListTest, CopyAndMoveKeepRelativePathsAndReportProgress) {
  ThxFileList list;
  std::vector<int> progress;
  list.SetOnProgressChanged([&](const std::string&, const std::string&, int p) { progress.push_back(p); });
  list.AddSource(Root() + "*.jpg", faAnyFile, true);
  list.CopyFilesTo(dir_.file("copy"));
  // The path below the source folder is rebuilt under the target, with the missing folders
  // created.
  EXPECT_EQ(ReadFile(dir_.file("copy/sub/deep/c.jpg")), "sub/deep/c.jpg");
  EXPECT_EQ(progress.back(), 100);
  // Progress may repeat a value but must not go back, and it ends at 100.
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  // Copying leaves the entries in the list, while moving, further down, empties it.
  EXPECT_EQ(list.Count(), 3);

  // Copying onto the files themselves keeps them.
  list.CopyFilesTo(dir_.path());
  // Opening a file for writing as the target of its own copy would empty it before it was read, so
  // the content is checked and not just the existence.
  EXPECT_EQ(ReadFile(dir_.file("a.jpg")), "a.jpg");
  EXPECT_EQ(ReadFile(dir_.file("sub/deep/c.jpg")), "sub/deep/c.jpg");

  ThxFileList move;
  // Takes the copies as its source, so the original files stay for the checks that follow.
  move.AddSource(dir_.file("copy/") + "*.jpg", faArchive, true);
  move.MoveFilesTo(dir_.file("moved"));
  EXPECT_EQ(move.Count(), 0);
  EXPECT_EQ(ReadFile(dir_.file("moved/sub/b.JPG")), "sub/b.JPG");
  EXPECT_FALSE(FileExists(dir_.file("copy/sub/b.JPG")));

  ThxFileList rename;
  rename.AddSource(dir_.file("moved/") + "*.jpg", faArchive, false);
  rename.RenameFilesTo(".bak");
  // The given text replaces the extension and the rest of the name stays: a.jpg becomes a.bak.
  EXPECT_TRUE(FileExists(dir_.file("moved/a.bak")));
}

TEST_F(FileListTest, DeleteAllFilesEmptiesFoldersBeforeRemovingThem) {
  ::chmod(dir_.file("sub/note.txt").c_str(), 0444);
  // A link to a read-only file elsewhere goes; the file it points to stays as it was.
  WriteFile(dir_.file("elsewhere"), "e");
  ::chmod(dir_.file("elsewhere").c_str(), 0444);
  ASSERT_EQ(::symlink(dir_.file("elsewhere").c_str(), dir_.file("sub/link").c_str()), 0);
  ThxFileList list;
  // The names link and deep have no dot, yet *.* must catch them, or the folder would not be empty
  // when its turn comes.
  list.AddSource(Root() + "sub/*.*", faAnyFile, true);
  // The mask above covers only what is inside, so the folder itself is added as a separate entry.
  list.AddSource(Root() + "sub/", faAnyFile, false);
  list.DeleteAllFiles();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_FALSE(FileOrFolderExists(dir_.file("sub")));
  EXPECT_EQ(list.Progress(), 100);
  // Clearing the read-only state through the link before deleting it would have changed this file.
  EXPECT_TRUE(GetFileAttr(dir_.file("elsewhere")) & faReadOnly);

  // Only what matches goes: a folder of another name stays, even when empty.
  ForceDirectories(dir_.file("other/empty"));
  WriteFile(dir_.file("other/in.jpg"), "j");
  DeleteFolderFiles(dir_.file("other/*.txt"), false);
  EXPECT_FALSE(FileOrFolderExists(dir_.file("other/x.txt")));
  EXPECT_TRUE(DirectoryExists(dir_.file("other/empty")));
  EXPECT_TRUE(FileExists(dir_.file("other/in.jpg")));
  // With true the folder goes too, once everything in it has been deleted.
  DeleteFolderFiles(dir_.file("other/*.*"), true);
  EXPECT_FALSE(FileOrFolderExists(dir_.file("other")));
  // A file beside the deleted folder is not touched.
  EXPECT_TRUE(FileExists(dir_.file("a.jpg")));
}

TEST_F(FileListTest, SearchMasksLeaveOutFoldersAndHiddenEntriesUnlessAsked) {
  WriteFile(dir_.file(".secret"), "s");
  std::vector<std::string> names;
  // The search stands on its first match once constructed, so Found is tested before the first
  // Name and after every FindNext.
  for (ThxFileSearch s(Root() + "*.*", faArchive); s.Found(); s.FindNext()) names.push_back(s.Name());
  // Nothing is sorted here. The search gives img10 before img9, unlike the natural order of a
  // sorted file list.
  EXPECT_EQ(names, (std::vector<std::string>{"a.jpg", "img10.png", "img9.png"}));
  names.clear();
  for (ThxFileSearch s(Root() + "*", faAnyFile); s.Found(); s.FindNext()) names.push_back(s.Name());
  EXPECT_NE(std::find(names.begin(), names.end(), ".secret"), names.end());
  // The parent entry is reported as well, so code that walks into the folders it finds has to skip
  // it.
  EXPECT_NE(std::find(names.begin(), names.end(), ".."), names.end());
  ThxFileSearch one(dir_.file("a.jpg"), faAnyFile);
  ASSERT_TRUE(one.Found());
  EXPECT_EQ(one.Name(), "a.jpg");
  EXPECT_EQ(one.Size(), 5u);
  // Day 40000 falls in 2009, so this only shows that a real, recent date was read.
  EXPECT_GT(one.TimeStampUTC(), 40000.0);
}

TEST_F(FileListTest, ExactNamesMatchExactlyWhileMasksIgnoreCase) {
  // Without a wildcard the letter case has to match. One question mark makes the name a mask, and
  // then A.JP? finds a.jpg.
  EXPECT_FALSE(ThxFileSearch(dir_.file("A.JPG"), faAnyFile).Found());
  ThxFileSearch mask(dir_.file("A.JP?"), faAnyFile);
  ASSERT_TRUE(mask.Found());
  EXPECT_EQ(mask.Name(), "a.jpg");
  EXPECT_EQ(GetFileSize64(dir_.file("sub/NOTE.TXT")), 0u) << "a missing name has no size";
  EXPECT_EQ(GetFileSize64(dir_.file("sub/note.txt")), 12u);
  DeleteFolderFiles(dir_.file("other/X.TXT"), false);
  EXPECT_TRUE(FileExists(dir_.file("other/x.txt"))) << "another file is never deleted for a missing name";
  DeleteFolderFiles(dir_.file("other/x.txt"), false);
  EXPECT_FALSE(FileExists(dir_.file("other/x.txt")));
}

TEST(FileListProbe, ListPutsImg9BeforeImg10) {
  // The files are created with img10 first, so creation order cannot produce the expected output
  // by chance.
  TempDir dir;
  WriteFile(dir.file("img10.png"), "");
  WriteFile(dir.file("img9.png"), "");
  // Runs a separate program, so the order is checked from the folder through to the printed lines.
  auto r = test::RunProbe("zvprobe-foundation", {"list", dir.path(), "*.png"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "img9.png\nimg10.png\n");
}

}  // namespace
}  // namespace zv
