// The folder picker's root: a folder chosen outside it is refused and the
// browser asked again from the root, until one inside it or a cancel.
#include <gtest/gtest.h>

#include <filesystem>

#include "HX.FolderDialog.VCL.h"
#include "zv_test_support.h"

namespace zv {
namespace {

TEST(FolderDialogRoot, AFolderOutsideTheRootIsRefusedAndAskedAgain) {
  test::TempDir dir;
  std::filesystem::create_directories(dir.path() + "/root/inside");
  std::filesystem::create_directories(dir.path() + "/outside");
  auto browser = std::make_shared<ThxScriptedFolderBrowser>();
  std::shared_ptr<IhxFolderBrowser> previous = RegisterFolderBrowser(browser);
  ThxFolderDialog dialog(nullptr);
  dialog.SetRootFolder(dir.path() + "/root");
  browser->Push(dir.path() + "/outside");
  browser->Push(dir.path() + "/root/../outside");  // a way out through ".."
  browser->Push(dir.path() + "/root/inside");
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.SelectedFolder(), dir.path() + "/root/inside/");
  ASSERT_EQ(browser->Requests().size(), 3u);
  EXPECT_EQ(browser->Requests()[1].StartFolder, dir.path() + "/root");

  // Refused, then cancelled: nothing changes.
  browser->Push(dir.path() + "/outside");
  browser->PushCancel();
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialog.SelectedFolder(), dir.path() + "/root/inside/");
  RegisterFolderBrowser(previous);
}

}  // namespace
}  // namespace zv
