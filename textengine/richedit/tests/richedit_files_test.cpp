/*
 * Tests loading and saving of rich-edit files on a real file system, including saves that must
 * fail. Each test gets its own temporary folder and a new control; Write and Read handle raw
 * bytes, so that encodings and old contents can be compared exactly. The failing saves check that
 * the earlier file survives unchanged.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "HX.SysUtils.h"
#include "zv_test_support.h"
#include "richedit_support.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

class RichEditFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, because mkdtemp puts the final name into it.
    char tmpl[] = "/tmp/zv-richedit-files-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    FDir = tmpl;
    FEdit = richtest::MakeEdit(300, 200);
  }
  void TearDown() override {
    std::error_code ec;
    // One test takes away write permission on the folder, and without it the files inside could
    // not be removed.
    fs::permissions(FDir, fs::perms::owner_all, ec);
    fs::remove_all(FDir, ec);
  }
  std::string Write(const std::string& Name, const std::string& Bytes) {
    std::string path = FDir + "/" + Name;
    std::ofstream(path, std::ios::binary) << Bytes;
    return path;
  }
  static std::string Read(const std::string& Path) {
    std::ifstream in(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string FDir;
  std::unique_ptr<ThxRichEdit> FEdit;
};

TEST_F(RichEditFiles, TheFileDecidesModeAndEncoding) {
  // A byte order mark settles the encoding. Without one, valid UTF-8 is read as such, and the lone
  // E9 byte in w1252.txt, which is not valid UTF-8, leads to code page 1252. The UTF-16 cases
  // state their length because they contain zero bytes: 2 for the mark plus 5 units of 2 make 12.
  struct Case {
    const char* name;
    std::string bytes;
    const char* mode;
    const char* encoding;
    std::u16string text;
  } cases[] = {
      {"le.txt", std::string("\xFF\xFE" "A\0b\0\r\0\n\0c\0", 12), "plain", "utf-16le", u"Ab\r\nc"},
      {"be.TXT", std::string("\xFE\xFF\0H\0i", 6), "plain", "utf-16be", u"Hi"},
      {"bom8.txt", "\xEF\xBB\xBF\xC3\xA9t\xC3\xA9", "plain", "utf-8", u"\u00E9t\u00E9"},
      {"plain8.txt", "caf\xC3\xA9", "plain", "utf-8", u"caf\u00E9"},
      {"w1252.txt", "caf\xE9 \x93q\x94", "plain", "cp1252", u"caf\u00E9 \u201Cq\u201D"},
      {"doc.rtf", "{\\rtf1\\ansi Bold \\b text\\b0\\par}", "rtf", "cp1252", u"Bold text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(FEdit->LoadFromFile(Write(c.name, c.bytes)));
    EXPECT_EQ(FEdit->LastLoadMode(), c.mode);
    EXPECT_EQ(FEdit->LastLoadEncoding(), c.encoding);
    EXPECT_EQ(FEdit->Text(), c.text);
  }
}

TEST_F(RichEditFiles, MissingAndEmptyFilesLeaveTheTextAlone) {
  FEdit->SetText(u"kept");
  EXPECT_FALSE(FEdit->LoadFromFile(FDir + "/missing.txt"));
  EXPECT_FALSE(FEdit->LoadFromFile(Write("empty.txt", "")));
  EXPECT_FALSE(FEdit->LoadFromFile(Write("empty.rtf", "")));
  EXPECT_EQ(FEdit->Text(), u"kept");
}

TEST_F(RichEditFiles, SavedRtfLoadsBackTheSameText) {
  FEdit->SetText(u"First\r\nSecond caf\u00E9");
  const std::string path = FDir + "/saved.rtf";
  FEdit->SaveToFile(path);
  auto other = richtest::MakeEdit(300, 200);
  ASSERT_TRUE(other->LoadFromFile(path));
  EXPECT_EQ(other->Text(), u"First\r\nSecond caf\u00E9");
  // Nothing is left beside the file.
  int files = 0;
  for (const auto& e : fs::directory_iterator(FDir)) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST_F(RichEditFiles, AFailedWriteKeepsTheOldFileWhole) {
  const std::string path = Write("old.rtf", "{\\rtf1 old\\par}");
  // Long enough that the RTF cannot fit under the 64-byte limit set below.
  FEdit->SetText(std::u16string(5000, u'x'));
  // A file-size limit makes the write itself fail, also for root.
  struct rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  // By default this signal ends the process; ignored, the write returns an error instead.
  auto* previous = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  // Only the soft limit is lowered, so the old value can be restored without privileges.
  small.rlim_cur = 64;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // EXPECT rather than ASSERT, so that limit and signal handler are restored even if this check
  // fails.
  EXPECT_THROW(FEdit->SaveToFile(path), std::exception);
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(Read(path), "{\\rtf1 old\\par}");
  // One regular file means that the failed save left no partial file beside the old one.
  int files = 0;
  for (const auto& e : fs::directory_iterator(FDir)) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST_F(RichEditFiles, AReadOnlyFolderRefusesTheSave) {
  const std::string path = Write("old.rtf", "{\\rtf1 old\\par}");
  // The file stays writable for its owner, so the refusal has to come from the folder.
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                            fs::perms::others_read);
  fs::permissions(FDir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                            fs::perms::others_exec | fs::perms::group_read | fs::perms::group_exec);
  FEdit->SetText(u"new");
  // Gives 0 for a refused save and 1 for one that went through.
  auto save = [&] {
    try {
      FEdit->SaveToFile(path);
    } catch (const std::exception&) {
      return 0;
    }
    return 1;
  };
  // Root writes into read-only folders: the save runs as an ordinary user then.
  const int refused = ::geteuid() == 0 ? test::RunAsOrdinaryUser(save) : save();
  EXPECT_EQ(refused, 0);
  EXPECT_EQ(Read(path), "{\\rtf1 old\\par}");
}

}  // namespace
}  // namespace zv
