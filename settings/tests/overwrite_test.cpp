// The overwrite prompt of the resource file builder: which destinations
// count as existing, the question's singular and plural, each answer, and
// the window manager's close box answering Cancel.
#include <gtest/gtest.h>

#include <QWidget>
#include <filesystem>
#include <string>
#include <vector>

#include "HXctrl.Button.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "ZVform.OverWriteFileDialog.VCL.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// Answers the overwrite prompt without a user: a hook set on the dialog class presses a button as
// soon as a dialog is shown, so a test can call CanOverWriteFiles directly and compare its return
// value and its entry per file. The hook also counts the showings and keeps the question for later
// checks. Destinations are real files in a temporary folder, and the last test puts the same
// question through the probe program.
class OverWriteFile : public ::testing::Test {
 protected:
  std::string Make(const std::string& Name) {
    test::WriteFile(Path(Name), "x");
    return Path(Name);
  }
  std::string Path(const std::string& Name) const { return FDir.path() + "/" + Name; }
  // Call this before CanOverWriteFiles. FShown adds up over the whole test, while FText holds only
  // the latest question.
  void Answer(std::function<void(TForm_OverWriteFile&)> Press) {
    TForm_OverWriteFile::SetShownHook([this, Press](TForm_OverWriteFile& Dialog) {
      ++FShown;
      FText = Dialog.Label_Title->Caption();
      Press(Dialog);
    });
  }
  // The hook captures this and belongs to the dialog class, so left in place it would outlive the
  // fixture and point at a destroyed object.
  void TearDown() override { TForm_OverWriteFile::SetShownHook(nullptr); }

  test::TempDir FDir;
  int FShown = 0;
  std::u16string FText;
};

TEST_F(OverWriteFile, NothingExistingAsksNothing) {
  // Cancel is the telling answer here: a prompt shown by mistake would also turn the expected mrOk
  // into mrCancel.
  Answer([](TForm_OverWriteFile& D) { D.Button_Cancel->Click(); });
  std::vector<uint8_t> results;
  EXPECT_EQ(TForm_OverWriteFile::CanOverWriteFiles({Path("a"), Path("b")}, {"s1", "s2"}, results), mrOk);
  EXPECT_EQ(results, (std::vector<uint8_t>{mrYes, mrYes}));
  EXPECT_EQ(FShown, 0);
}

TEST_F(OverWriteFile, ListsOfDifferentLengthsAreNotChecked) {
  Answer([](TForm_OverWriteFile& D) { D.Button_Cancel->Click(); });
  std::vector<uint8_t> results;
  // The one destination exists, yet nothing is asked, and the result has an entry for each of the
  // two sources.
  EXPECT_EQ(TForm_OverWriteFile::CanOverWriteFiles({Make("a")}, {"s1", "s2"}, results), mrOk);
  EXPECT_EQ(results, (std::vector<uint8_t>{mrYes, mrYes}));
  EXPECT_EQ(FShown, 0);
}

TEST_F(OverWriteFile, AMarkedDestinationDoesNotCountAndAFolderDoes) {
  Make("gone");
  // The marker beside "gone" frees that name, so only the folder is counted and the question is in
  // the singular.
  Make("gone.$del");
  std::filesystem::create_directory(Path("folder"));
  Answer([](TForm_OverWriteFile& D) { D.Button_Skip->Click(); });
  std::vector<uint8_t> results;
  EXPECT_EQ(TForm_OverWriteFile::CanOverWriteFiles({Path("gone"), Path("folder")}, {"s1", "s2"}, results), mrNoToAll);
  EXPECT_EQ(results, (std::vector<uint8_t>{mrYes, mrNo}));
  EXPECT_EQ(FText, u"Resources has 1 file with the same name as the one being copied");
}

TEST_F(OverWriteFile, EachButtonGivesItsAnswer) {
  struct Case {
    std::function<void(TForm_OverWriteFile&)> Press;
    TModalResult Result;
  } cases[] = {
      {[](TForm_OverWriteFile& D) { D.Button_Replace->Click(); }, mrYesToAll},
      {[](TForm_OverWriteFile& D) { D.Button_Skip->Click(); }, mrNoToAll},
      {[](TForm_OverWriteFile& D) { D.Button_Cancel->Click(); }, mrCancel},
      // The window manager's close box: Cancel, never 0 ("skip the marked files").
      {[](TForm_OverWriteFile& D) { D.Widget()->close(); }, mrCancel},
  };
  const std::vector<std::string> dst = {Make("a"), Make("b"), Path("c")};
  for (const Case& c : cases) {
    Answer(c.Press);
    std::vector<uint8_t> results;
    EXPECT_EQ(TForm_OverWriteFile::CanOverWriteFiles(dst, {"1", "2", "3"}, results), c.Result);
    // The entries are the same for all four answers: mrNo marks an existing destination, mrYes a
    // free one. What the user chose is only in the return value.
    EXPECT_EQ(results, (std::vector<uint8_t>{mrNo, mrNo, mrYes}));
    EXPECT_EQ(FText, u"Resources has 2 files with the same names as the ones being copied");
  }
}

TEST(OverWriteFileProbe, PrintsTheAnswerTheEntriesAndTheQuestion) {
  test::TempDir dir;
  test::WriteFile(dir.path() + "/a", "x");
  const test::ProcessResult r = test::RunProbe(
      "zvprobe-settings", {"overwrite", "--dst", dir.path() + "/a", dir.path() + "/b", "--src", "s1", "s2",
                           "--answer", "replace"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(test::ProbeValue(r.out, "answer"), "14");
  EXPECT_EQ(test::ProbeValue(r.out, "dialog"), "Resources has 1 file with the same name as the one being copied");
  // Entries are printed as numbers: 7 is mrNo for the existing a, 6 is mrYes for the free b.
  EXPECT_NE(r.out.find("entry: 7 " + dir.path() + "/a\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("entry: 6 " + dir.path() + "/b\n"), std::string::npos) << r.out;
  // No --answer is needed, since b does not exist and no prompt opens; 1 is mrOk.
  const test::ProcessResult none =
      test::RunProbe("zvprobe-settings", {"overwrite", "--dst", dir.path() + "/b", "--src", "s1"});
  EXPECT_EQ(test::ProbeValue(none.out, "answer"), "1");
  const test::ProcessResult closed = test::RunProbe(
      "zvprobe-settings", {"overwrite", "--dst", dir.path() + "/a", "--src", "s1", "--answer", "close"});
  EXPECT_EQ(test::ProbeValue(closed.out, "answer"), "2");
}

}  // namespace
}  // namespace zv
