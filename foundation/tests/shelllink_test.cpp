/*
 * Checks how link files are created, resolved and read, and also covers file URIs, access rights
 * and elevated starts. Windows link files are built as bytes by test::BuildLnk and parsed directly
 * or through a file, while links made by CreateLinkFile are resolved from the temporary folder.
 * ResolveLink handles both kinds. Some access checks need a second user, so they run in a child
 * process and only when the tests run as root.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "HX.ShellLink.h"
#include "HX.SysUtils.h"
#include "lnk_builder.h"
#include "zv_test_support.h"

namespace zv {
namespace {

std::u16string U(const std::string& s) { return Utf8ToUtf16(s); }

TEST(ShellLinkFile, LocalBasePathIsReadFromTheStoredLayout) {
  const std::string path = "C:\\Music\\Hymn.mp3";
  EXPECT_EQ(ReadLinkTargetFromBytes(test::BuildLnk(path, true)), U(path));
  EXPECT_EQ(ReadLinkTargetFromBytes(test::BuildLnk(path, false)), U(path));  // without an id list
  // Bytes 128-255 are characters of the same code.
  EXPECT_EQ(ReadLinkTargetFromBytes(test::BuildLnk("C:\\M\xFC" "de", false)), u"C:\\M\u00FCde");
}

TEST(ShellLinkFile, DamagedOrForeignBytesGiveNothing) {
  const std::string good = test::BuildLnk("C:\\a.mp3", false);  // link info at 76, path at 121
  std::string wrong_class = good;
  wrong_class[5] = 0;
  std::string no_link_info = good;
  no_link_info[20] = 0x01;  // id list only
  std::string network_only = good;
  network_only[76 + 8] = 0;  // link-info flags: no volume, no local path
  std::string huge_volume = good;
  // Raises only the highest byte of a little-endian 32-bit field, which makes the offset at least
  // 0x7F000000, far past the end of the data.
  huge_volume[76 + 0x1C + 3] = '\x7F';
  std::string huge_header = good;
  // The same for the size field: 0xFF in the highest byte is huge as an unsigned number and
  // negative as a signed one.
  huge_header[76 + 4 + 3] = '\xFF';
  for (const std::string& bytes : {std::string(), good.substr(0, 23), std::string(200, 'L'), wrong_class,
                                   no_link_info, network_only, good.substr(0, 90), huge_volume, huge_header})
    EXPECT_EQ(ReadLinkTargetFromBytes(bytes), u"") << bytes.size();
  // The path is cut at the end of the file when its NUL is missing.
  EXPECT_EQ(ReadLinkTargetFromBytes(good.substr(0, 121 + 8)), u"C:\\a.mp3");
}

TEST(ShellLink, SuffixesAreStripped) {
  struct Case {
    const char16_t* in;
    // The suffix .lnk is matched in any case and " alias" is removed too. A name without either
    // stays as it is, and a bare ".lnk" leaves an empty string.
    const char16_t* out;
  } cases[] = {{u"/m/song.mp3.lnk", u"/m/song.mp3"}, {u"/m/song.mp3.LNK", u"/m/song.mp3"},
               {u"/m/song alias", u"/m/song"}, {u"/m/song.mp3", u"/m/song.mp3"}, {u".lnk", u""}};
  for (const auto& c : cases) EXPECT_EQ(StripLinkSuffix(c.in), c.out);
}

TEST(ShellLink, CreatedLinksResolveAndWindowsLinksAreRead) {
  test::TempDir dir;
  test::WriteFile(dir.file("song.mp3"), "x");
  const std::u16string link = U(dir.file("song.mp3.lnk"));
  EXPECT_TRUE(CreateLinkFile(link, U(dir.file("song.mp3"))));
  // The target other.mp3 does not exist; a link can be made to it all the same.
  EXPECT_TRUE(CreateLinkFile(link, U(dir.file("other.mp3"))));  // saved again: replaced
  EXPECT_EQ(ResolveLinkFile(link, false), U(dir.file("other.mp3")));
  EXPECT_TRUE(CreateLinkFile(link, U(dir.file("song.mp3"))));
  test::WriteFile(dir.file("real.lnk"), "data");
  // An existing link is replaced, but an ordinary file of that name is left alone, with its
  // content unchanged.
  EXPECT_FALSE(CreateLinkFile(U(dir.file("real.lnk")), U(dir.file("song.mp3"))));
  EXPECT_EQ(test::ReadFile(dir.file("real.lnk")), "data");
  // A new link needs a name ending in .lnk. The alias form, which StripLinkSuffix knows, is
  // refused here.
  EXPECT_FALSE(CreateLinkFile(U(dir.file("song alias")), U(dir.file("song.mp3"))));
  EXPECT_FALSE(CreateLinkFile(U(dir.file("song.txt")), U(dir.file("song.mp3"))));
  EXPECT_EQ(ResolveLinkFile(link, false), U(dir.file("song.mp3")));
  // A path that cannot be resolved comes back unchanged.
  EXPECT_EQ(ResolveLinkFile(U(dir.file("x alias")), true), U(dir.file("x alias")));
  EXPECT_EQ(ResolveLink(U(dir.file("missing.lnk")), true), U(dir.file("missing.lnk")));

  // A link to a relative target resolves against the link's folder; a
  // moved target still answers the stored path.
  ASSERT_EQ(symlink("gone.mp3", dir.file("rel.lnk").c_str()), 0);
  EXPECT_EQ(ResolveLink(U(dir.file("rel.lnk")), true), U(dir.file("gone.mp3")));

  test::WriteFile(dir.file("win.lnk"), test::BuildLnk("C:\\Users\\a\\b.mp3", false));
  std::u16string target;
  // A Windows link is an ordinary file here, so ResolveShellLink answers an error code.
  // ResolveLink still finds the target by reading it from the bytes.
  EXPECT_NE(ResolveShellLink(U(dir.file("win.lnk")), target, false), 0);
  EXPECT_EQ(ResolveLink(U(dir.file("win.lnk")), false), u"C:\\Users\\a\\b.mp3");
  EXPECT_EQ(ReadLinkFileTarget(U(dir.file("nothing.lnk"))), u"");
}

TEST(ShellLink, UrisEscapeEverythingButPlainCharacters) {
  EXPECT_EQ(FileNameToURI(u"/home/a b/Gr\u00FC\u00DFe,1.mp3"), "file:///home/a%20b/Gr%C3%BC%C3%9Fe%2C1.mp3");
}

TEST(AccessRights, NothingIsGrantedAndChecksFollowThePosixModes) {
  test::TempDir dir;
  EXPECT_FALSE(IsNTPlatform());
  // Answers true without changing anything, which the mode check below confirms.
  EXPECT_TRUE(GrantFullAccess(U(dir.path())));
  struct stat st {};
  ASSERT_EQ(stat(dir.path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);  // not opened to other users
  // A missing path counts as fully accessible.
  EXPECT_TRUE(HasFullAccess(U(dir.file("does-not-exist"))));
  test::WriteFile(dir.file("data"), "x");
  EXPECT_TRUE(HasFullAccess(U(dir.file("data"))));  // execute is no right of a data file
  // The rest needs root, because the child has to switch to another user.
  if (geteuid() != 0) return;
  // As another user: a private file is not fully accessible, a shared one is.
  chmod(dir.path().c_str(), 0777);
  test::WriteFile(dir.file("shared"), "x");
  chmod(dir.file("shared").c_str(), 0666);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child leaves through _exit so that it does not run on into the test framework. Code 2
    // means the user could not be changed, 1 that an access check failed.
    if (setuid(65534) != 0) _exit(2);
    bool ok = !HasFullAccess(U(dir.file("data"))) && HasFullAccess(U(dir.file("shared"))) &&
              CheckFileAccess(U(dir.file("data")), 0x1) && !CheckFileAccess(U(dir.file("data")), 0x2);
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(RunElevated, WithoutPkexecNothingStarts) {
  // With pkexec present the result would depend on the machine, so the test is skipped.
  if (access("/usr/bin/pkexec", X_OK) == 0 || access("/bin/pkexec", X_OK) == 0) GTEST_SKIP() << "pkexec installed";
  EXPECT_FALSE(RunElevated(u"/bin/true", {}, 0));
}

}  // namespace
}  // namespace zv
