// The machine-wide folders as a normal user sees them: used where the user
// may write, otherwise the same layout under the user's data folder, with
// the notice that says so. Run as root, each case runs in a child that has
// become an ordinary user, since root may write everywhere.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "Platform.KnownFolders.h"
#include "zv_test_support.h"

namespace zv::platform {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

struct FolderCase {
  const char* Name;
  bool MakeCompany;      // the administrator made "Halvex" below the base
  bool BaseWritable;     // the user may write the base folder itself
  bool CompanyWritable;  // ... and the company folder
  bool MachineWide;      // expected: the base is used
};

class MachineFolders : public ::testing::TestWithParam<FolderCase> {};

// Makes Path with Mode, owned by the user the check runs as when Writable.
void MakeFolder(const std::string& Path, bool Writable) {
  fs::create_directories(Path);
  ::chmod(Path.c_str(), Writable ? 0755 : 0555);
  if (Writable && ::geteuid() == 0) ASSERT_EQ(::chown(Path.c_str(), kNobody, kNobody), 0);
}

TEST_P(MachineFolders, AreUsedOnlyWhereTheUserMayWrite) {
  const FolderCase& c = GetParam();
  test::TempDir dir;
  ::chmod(dir.path().c_str(), 0755);  // the ordinary user must reach the folders
  const std::string base = dir.file("lib"), docs = dir.file("srv"), data = dir.file("data");
  MakeFolder(base, c.BaseWritable);
  MakeFolder(docs, true);
  if (c.MakeCompany) {
    ::chmod(base.c_str(), 0755);
    MakeFolder(base + "/" + kMachineCompanyFolder, c.CompanyWritable);
    ::chmod(base.c_str(), c.BaseWritable ? 0755 : 0555);
  }
  test::ScopedEnv appdata("ZV_COMMON_APPDATA", base);
  test::ScopedEnv shared("ZV_COMMON_DOCUMENTS", docs);
  test::ScopedEnv xdg("XDG_DATA_HOME", data);
  const auto check = [&]() -> int {
    const std::string folder = KnownFolderPath(KnownFolder::CommonAppData);
    const std::string notice = MachineFolderNotice();
    if (KnownFolderPath(KnownFolder::CommonDocuments) != docs + "/") return 10;
    if (c.MachineWide) return folder == base + "/" && notice.empty() ? 0 : 11;
    if (folder != data + "/zevarinthal/machine/") return 12;
    const std::string expected = "Folders: " + base + "/Halvex cannot be written by ";
    if (notice.rfind(expected, 0) != 0) return 13;
    return notice.find("kept in " + data + "/zevarinthal/machine/ instead") == std::string::npos ? 14 : 0;
  };
  const int code = ::geteuid() == 0 ? test::RunAsOrdinaryUser(check) : check();
  EXPECT_EQ(code, 0) << c.Name;
  ::chmod(base.c_str(), 0755);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MachineFolders,
    ::testing::Values(FolderCase{"writable base, no company folder yet", false, true, false, true},
                      FolderCase{"read-only base, no company folder", false, false, false, false},
                      FolderCase{"read-only base, company folder made for the user", true, false, true, true},
                      FolderCase{"company folder the user may not write", true, true, false, false}),
    [](const ::testing::TestParamInfo<FolderCase>& info) { return std::to_string(info.index); });

TEST(MachineFolderPaths, AFolderNotMadeYetCountsWhenItCanBeMade) {
  test::TempDir dir;
  test::ScopedEnv appdata("ZV_COMMON_APPDATA", dir.file("not/made/yet"));
  EXPECT_EQ(KnownFolderPath(KnownFolder::CommonAppData), dir.file("not/made/yet") + "/");
  EXPECT_FALSE(fs::exists(dir.file("not"))) << "nothing is made";
}

}  // namespace
}  // namespace zv::platform
