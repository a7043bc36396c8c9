// The in-memory INI file: lookups that ignore letter case through the
// folded-name index, kept right across edits.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>

#include <atomic>
#include <fstream>

#include "HX.IniFiles.h"
#include "zv_test_support.h"

// Every change of the process's umask made in this test program is
// counted: a writer that sets it, even for a moment, gives files made by
// other threads meanwhile modes it did not mean.
namespace {
std::atomic<int> gUmaskCalls{0};
}
extern "C" mode_t umask(mode_t Mask) noexcept {
  using TUmask = mode_t (*)(mode_t);
  static const auto real = reinterpret_cast<TUmask>(dlsym(RTLD_NEXT, "umask"));
  ++gUmaskCalls;
  return real(Mask);
}

namespace zv {
namespace {

TEST(MemIniFile, SectionsAndNamesAreFoundIgnoringCaseAcrossEdits) {
  test::TempDir dir;
  test::WriteFile(dir.file("a.ini"),
                  "[\xC3\x84rger]\r\nName=first\r\nNAME=second\r\nStra\xC3\x9F" "e=x\r\n[Other]\r\nk=1\r\n");
  ThxMemIniFile ini(dir.file("a.ini"), ThxIniEncoding::UTF8);
  EXPECT_TRUE(ini.SectionExists(u"\u00E4RGER"));
  EXPECT_EQ(ini.ReadString(u"\u00E4rger", u"name", u"-"), u"first") << "a repeated name reads its first entry";
  EXPECT_EQ(ini.ReadString(u"\u00C4RGER", u"STRASSE", u"-"), u"x") << "full folding: \u00DF is ss";
  ini.DeleteKey(u"\u00C4rger", u"nAmE");
  EXPECT_EQ(ini.ReadString(u"\u00C4rger", u"name", u"-"), u"second");
  ini.WriteString(u"OTHER", u"K", u"2");
  ini.WriteString(u"new", u"v", u"3");
  EXPECT_EQ(ini.ReadString(u"other", u"k", u"-"), u"2");
  ini.EraseSection(u"\u00E4rger");
  EXPECT_FALSE(ini.SectionExists(u"\u00C4rger"));
  EXPECT_EQ(ini.ReadString(u"Other", u"k", u"-"), u"2") << "the sections after an erased one are still found";
  EXPECT_EQ(ini.ReadString(u"NEW", u"V", u"-"), u"3");
  EXPECT_EQ(ini.Serialize(), "\xEF\xBB\xBF[Other]\r\nk=2\r\n\r\n[new]\r\nv=3\r\n\r\n");
  ini.SetText(u"[a]\r\nx=1\r\n[A]\r\ny=2\r\n");
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::u16string>{u"a"})) << "a repeated header continues its section";
  EXPECT_EQ(ini.ReadString(u"a", u"y", u"-"), u"2");
  EXPECT_FALSE(ini.SectionExists(u"Other")) << "new text replaces the index too";
}

TEST(WriteFileAtomically, ModesComeFromTheFileNeverFromTheProcessUmask) {
  test::TempDir dir;
  const mode_t before = ::umask(027);
  const std::string made = dir.file("new.ini"), kept = dir.file("kept.ini");
  std::ofstream(kept) << "old";
  ASSERT_EQ(::chmod(kept.c_str(), 0600), 0);
  gUmaskCalls = 0;
  WriteFileAtomically(made, "[A]\r\n");
  WriteFileAtomically(kept, "[B]\r\n");
  const int calls = gUmaskCalls;
  ::umask(before);
  EXPECT_EQ(calls, 0) << "the writer changed the process's umask";
  struct stat st {};
  ASSERT_EQ(::stat(made.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u) << "a new file is made as 0666 less the umask";
  ASSERT_EQ(::stat(kept.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u) << "a replaced file keeps its mode";
  EXPECT_EQ(test::ReadFile(kept), "[B]\r\n");
}

}  // namespace
}  // namespace zv
