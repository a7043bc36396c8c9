// The folder picker over a scripted browser: what it hands on, and what a
// choice or a cancel leaves in SelectedFolder.
#include <gtest/gtest.h>

#include "HX.FolderDialog.VCL.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// Replaces the registered folder browser with a scripted one for the length of a test and puts the
// previous one back afterwards, so no real dialog opens. Answers are queued on Browser before
// Execute is called, and Requests then shows what the dialog passed on.
class FolderDialogTest : public ::testing::Test {
 protected:
  // The member initialisers have run by now, so Browser is already built when it is registered.
  FolderDialogTest() { FPrevious = RegisterFolderBrowser(Browser); }
  ~FolderDialogTest() override { RegisterFolderBrowser(FPrevious); }

  std::shared_ptr<ThxScriptedFolderBrowser> Browser = std::make_shared<ThxScriptedFolderBrowser>();
  test::TempDir Dir;

 private:
  std::shared_ptr<IhxFolderBrowser> FPrevious;
};

TEST_F(FolderDialogTest, AChosenFolderComesBackWithATrailingDelimiter) {
  ThxFolderDialog dialog(nullptr);
  dialog.SetCaption(u"Pick");
  dialog.SetFlags(2129);
  dialog.SetSelectedFolder(Dir.path());
  Browser->Push(Dir.path() + "/sets");
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.SelectedFolder(), Dir.path() + "/sets/");
  ASSERT_EQ(Browser->Requests().size(), 1u);
  EXPECT_EQ(Browser->Requests()[0].Caption, u"Pick");
  EXPECT_EQ(Browser->Requests()[0].Flags, 2129u);
  // The request carries the start folder as it was set, without the delimiter that SelectedFolder
  // adds.
  EXPECT_EQ(Browser->Requests()[0].StartFolder, Dir.path());
}

TEST_F(FolderDialogTest, AStartFolderThatDoesNotExistIsNotPassedOn) {
  ThxFolderDialog dialog(nullptr);
  // The folder is never created under Dir, so the request must carry an empty start folder.
  dialog.SetSelectedFolder(Dir.path() + "/missing");
  Browser->PushCancel();
  EXPECT_FALSE(dialog.Execute());
  ASSERT_EQ(Browser->Requests().size(), 1u);
  EXPECT_EQ(Browser->Requests()[0].StartFolder, "");
}

TEST_F(FolderDialogTest, CancellingLeavesTheSelectedFolder) {
  ThxFolderDialog dialog(nullptr);
  dialog.SetSelectedFolder(Dir.path());
  Browser->PushCancel();
  EXPECT_FALSE(dialog.Execute());
  // The delimiter comes from reading SelectedFolder, not from a choice.
  EXPECT_EQ(dialog.SelectedFolder(), Dir.path() + "/");
  // An empty script cancels too.
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialog.SelectedFolder(), Dir.path() + "/");
}

TEST_F(FolderDialogTest, AnEmptySelectionStaysEmpty) {
  ThxFolderDialog dialog(nullptr);
  EXPECT_EQ(dialog.SelectedFolder(), "");
}

}  // namespace
}  // namespace zv
