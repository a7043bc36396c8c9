/*
 * Runs the update check from a published "updates.txt" to the user's answer, against a loopback
 * server and a temporary folder. The fixture puts recorders in place of the message box, the
 * update form and the installer opener, so a test can see what would have been shown or started.
 * Answer is what the form reports back, so it must be set before Check is called. The helper keeps
 * its state in a database in the folder, and later checks in the same test therefore act on what
 * earlier ones stored.
 */
#include <gtest/gtest.h>

#include "HX.AppUpdateHelper.h"
#include "HX.Digest.h"
#include "HX.Files.h"
#include "HX.MessageDlg.h"
#include "HX.SQLiteDB.h"
#include "HX.SysUtils.h"
#include "HX.Thread.h"
#include "zv_loopback_server.h"
#include "zv_test_support.h"

namespace zv {
namespace {

using test::TzvLoopbackServer;
using test::TzvRoute;

struct VersionCase {
  std::u16string Running, Release;
  bool Newer;
};

class VersionCompare : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionCompare, PackedVersionsCompareUnsigned) {
  EXPECT_EQ(IsNewerVersion(GetParam().Running, GetParam().Release), GetParam().Newer);
}

INSTANTIATE_TEST_SUITE_P(Table, VersionCompare,
                         ::testing::Values(VersionCase{u"7.2.0.10", u"7.2.0.5", false},
                                           VersionCase{u"7.2.0.99", u"7.2.1", true},
                                           VersionCase{u"7.2.0.A", u"7.2.0.0", true},
                                           VersionCase{u"7.2.0.0", u"7.2", false},
                                           VersionCase{u"7.2", u"x.1", false}));

// Stands in for the message box: it keeps the text and returns the default button, so the check
// goes on as if the user had just confirmed.
struct TRecorder : IhxMessageDlg {
  std::vector<std::u16string> Messages;
  TModalResult hxMessageDlgEx(const std::u16string&, const std::u16string& Msg, TMsgDlgType, const ThxDlgButtons&,
                              const ThxDlgButtons&, int32_t, TModalResult D) override {
    Messages.push_back(Msg);
    return D;
  }
};

class UpdateCheck : public ::testing::Test {
 protected:
  UpdateCheck() {
    // Each request for a dialog gets the same recorder, so the messages of several checks in one
    // test add up in one list.
    ThxMessageDlg::RegisterDefaultCreateMethod([this] { return Boxes; });
    RegisterSoftwareUpdateForm([this](const TzvSoftwareUpdateFormParams& P) {
      Forms.push_back(P);
      return Answer;
    });
    SetInstallerOpener([this](const std::string& File, const std::string&) {
      Opened.push_back(File);
      return 42;
    });
  }
  // The registered functions hold a pointer to this fixture, so they must be taken out before it
  // is gone.
  ~UpdateCheck() override {
    ThxMessageDlg::RegisterDefaultCreateMethod(nullptr);
    RegisterSoftwareUpdateForm(nullptr);
    SetInstallerOpener(nullptr);
  }

  // The lines are the version, the installer's file name, the notes address and a second address,
  // then optionally the installer's SHA-256 digest. Fewer than four lines make no update.
  void Publish(const std::string& Text) { Server.Route("/u/updates.txt", TzvRoute{200, "OK", {}, Text}); }
  // Partial is the quiet check, which shows no error and respects a skipped version. Complete
  // shows neither form nor message and goes straight to a downloaded installer. With both false
  // the check is loud.
  ThxAppUpdateHelperFlag Check(const std::u16string& Running, bool Partial, bool Complete) {
    return ThxAppUpdateHelper::CheckForUpdates(Dir.path(), u"Zevarinthal", Running, Server.URL("/u/"), Partial,
                                               Complete);
  }
  // Reads the flag from the database file and not from a helper object, so the tests see what a
  // new helper would find.
  int64_t StoredFlag() {
    ThxSQLDB db(Dir.file("updates.2.db"), u"", true);
    return db.ExecSQLResultInt(u"SELECT flag FROM update_info");
  }
  std::string Digest(const std::string& File) {
    std::u16string d;
    HashFile(hkSHA256, Utf8ToUtf16(File), d);
    return Utf16ToUtf8(d);
  }

  TzvLoopbackServer Server;
  test::TempDir Dir;
  std::shared_ptr<TRecorder> Boxes = std::make_shared<TRecorder>();
  std::vector<TzvSoftwareUpdateFormParams> Forms;
  std::vector<std::string> Opened;
  ThxAppUpdateHelperFlag Answer = auNone;
};

// The version is newer, so only the missing fourth line stops the update. Unlike a failed fetch, a
// short file brings no message even in a loud check.
TEST_F(UpdateCheck, ThreeLinesAreNoUpdateAndNoMessage) {
  Publish("7.9\nsetup.bin\nhttps://notes/\n");
  EXPECT_EQ(Check(u"7.0", false, false), auNone);
  EXPECT_TRUE(Boxes->Messages.empty());
  EXPECT_TRUE(Forms.empty());
}

struct InvalidCase {
  const char* Name;
  std::string File;
};

class InvalidUpdateFile : public UpdateCheck, public ::testing::WithParamInterface<InvalidCase> {};

TEST_P(InvalidUpdateFile, IsNoUpdate) {
  Publish(GetParam().File);
  ThxAppUpdateHelper helper(Dir.path(), u"7.0", Server.URL("/u/"));
  helper.ReadUpdateFile();
  EXPECT_FALSE(helper.GetValid());
  EXPECT_EQ(helper.CheckForUpdates(u"Zevarinthal", false, false), auNone);
  EXPECT_TRUE(Forms.empty());
}

// Each file has four lines and a version meant to be newer, so the named fault alone makes it
// invalid. The second line must be a plain file name, since the installer lies under that name in
// the update folder. In "hugepart" the part 99999 is too large for a version.
INSTANTIATE_TEST_SUITE_P(Cases, InvalidUpdateFile,
                         ::testing::Values(InvalidCase{"parent", "7.9\n../x\nn\nm\n"},
                                           InvalidCase{"slash", "7.9\nsub/x\nn\nm\n"},
                                           InvalidCase{"dot", "7.9\n.\nn\nm\n"},
                                           InvalidCase{"version", "7.x\nsetup.bin\nn\nm\n"},
                                           InvalidCase{"hugepart", "7.99999\nsetup.bin\nn\nm\n"}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Nothing is published, so both fetches fail. The quiet check comes first, and the single message
// after the second one then belongs to the loud check.
TEST_F(UpdateCheck, AFailedFetchWarnsOnlyWhenLoud) {
  EXPECT_EQ(Check(u"7.0", true, false), auNone);
  EXPECT_TRUE(Boxes->Messages.empty());
  EXPECT_EQ(Check(u"7.0", false, false), auNone);
  ASSERT_EQ(Boxes->Messages.size(), 1u);
  EXPECT_EQ(Boxes->Messages[0], u"Error checking for updates.\r\nUnable to locate file for download.");
}

TEST_F(UpdateCheck, SkipThenAPartialCheckShowsNothingButALoudOneShowsTheFormAgain) {
  Publish("7.9\nsetup.bin\nhttps://notes/\nhttps://more/\n");
  Answer = auSkip;
  EXPECT_EQ(Check(u"7.0", false, false), auSkip);
  ASSERT_EQ(Forms.size(), 1u);
  EXPECT_TRUE(Forms[0].IsDownload);
  EXPECT_EQ(Forms[0].Title, u"A new version of Zevarinthal is available for download!");
  EXPECT_EQ(Forms[0].Message, u"Zevarinthal 7.9 is now available (you have 7.0)");
  EXPECT_EQ(StoredFlag(), auSkip);
  // With this answer the result of the next check is auNone whether or not the form opens. Only
  // the unchanged count of Forms proves that the skipped version stayed quiet.
  Answer = auNone;
  EXPECT_EQ(Check(u"7.0", true, false), auNone);
  EXPECT_EQ(Forms.size(), 1u);
  Check(u"7.0", false, false);
  EXPECT_EQ(Forms.size(), 2u);
}

TEST_F(UpdateCheck, UpToDateSaysSoAndForgetsAnInstallRow) {
  Publish("7.2.0.5\nsetup.bin\nn\nm\n");
  {
    // The helper lives only in this block, so the check below must find the install row in the
    // database. Download comes first because SetDownloadStatus refuses to work without a download
    // row.
    ThxAppUpdateHelper helper(Dir.path(), u"7.2.0.10", Server.URL("/u/"));
    helper.Download(u"7.2.0.5", u"setup.bin", "h");
    helper.SetDownloadStatus(u"7.2.0.5", auInstall, 0);
  }
  EXPECT_EQ(Check(u"7.2.0.10", false, false), auNone);
  ASSERT_EQ(Boxes->Messages.size(), 1u);
  EXPECT_EQ(Boxes->Messages[0], u"You're up to date!\r\nZevarinthal 7.2.0.10 is currently the newest version available.");
  EXPECT_EQ(StoredFlag(), 0);
}

TEST_F(UpdateCheck, APassedDownloadReminderShowsTheFormAtTheNextQuietCheck) {
  Publish("7.9\nsetup.bin\nn\nm\n");
  {
    ThxAppUpdateHelper helper(Dir.path(), u"7.0", Server.URL("/u/"));
    // Dates count in days, so this reminder was due a day ago. A due reminder opens the form even
    // in a quiet check.
    helper.RemindDownload(u"7.9", u"setup.bin", NowSafe() - 1);
  }
  Check(u"7.0", true, false);
  ASSERT_EQ(Forms.size(), 1u);
  EXPECT_TRUE(Forms[0].IsDownload);
}

// Skip leaves a row for the same version, but not a download row. The call must report false and
// leave the skip flag as it was, or a skipped version would turn into an install.
TEST_F(UpdateCheck, SetDownloadStatusNeedsADownloadRow) {
  ThxAppUpdateHelper helper(Dir.path(), u"7.0", Server.URL("/u/"));
  helper.Skip(u"7.9");
  EXPECT_FALSE(helper.SetDownloadStatus(u"7.9", auInstall, 0));
  EXPECT_EQ(StoredFlag(), auSkip);
}

class InstallerCheck : public UpdateCheck, public ::testing::WithParamInterface<bool> {};

// The parameter says whether the installer is changed after its download was recorded. Either way
// the complete check shows nothing, so the result, the file and the stored flag are the only signs
// of what happened.
TEST_P(InstallerCheck, CompleteSilenceOpensOnlyThePublishedInstaller) {
  const bool tampered = GetParam();
  const std::string installer = Dir.file("setup.bin");
  test::WriteFile(installer, "the installer");
  // The digest is taken from the untouched file and published, so the later rewrite no longer
  // matches it.
  const std::string digest = Digest(installer);
  Publish("7.9\nsetup.bin\nn\nm\n" + digest + "\n");
  {
    ThxAppUpdateHelper helper(Dir.path(), u"7.0", Server.URL("/u/"));
    helper.ReadUpdateFile();
    helper.Download(u"7.9", u"setup.bin", Server.URL("/u/"));
    EXPECT_TRUE(helper.SetDownloadStatus(u"7.9", auInstall, 0));
  }
  if (tampered) test::WriteFile(installer, "something else");
  const ThxAppUpdateHelperFlag result = Check(u"7.0", false, true);
  EXPECT_TRUE(Forms.empty());
  EXPECT_TRUE(Boxes->Messages.empty());
  if (tampered) {
    EXPECT_EQ(result, auNone);
    EXPECT_TRUE(Opened.empty());
    EXPECT_FALSE(FileExists(installer));
    // A file that fails the digest is deleted and its row falls back from install to download, so
    // a later check does not take it for a ready installer.
    EXPECT_EQ(StoredFlag(), auDownload);
  } else {
    EXPECT_EQ(result, auInstall);
    EXPECT_EQ(Opened, std::vector<std::string>{installer});
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, InstallerCheck, ::testing::Bool());

// The check runs on another thread, and its message is delivered while this thread waits in
// CheckSynchronize, in rounds of up to a second, until got is filled. The second value, 1, goes
// with a newer version, as GetNewer confirms.
TEST_F(UpdateCheck, TheBackgroundCheckPostsItsMessage) {
  Publish("7.9\nsetup.bin\nn\nm\n");
  std::vector<int64_t> got;
  IhxMsgHandlePtr handle = ThxMsgHandler::CreateMsgHandle([&got](const IhxMsgHandleMsgPtr& M) {
    got.push_back(M->GetMsg());
    got.push_back(M->GetwParam());
  });
  IhxAppUpdateHelperPtr helper =
      ThxAppUpdateHelper::CreateVersionInfoNoWait(Dir.path(), u"7.0", Server.URL("/u/"), handle);
  while (got.empty()) ThxThread::CheckSynchronize(1000);
  EXPECT_EQ(got, (std::vector<int64_t>{kMsgUpdateCheckDone, 1}));
  EXPECT_TRUE(helper->GetNewer());
  // The helper is released before its message handle is removed, so it does not outlive the handle
  // it posts to.
  helper.reset();
  ThxMsgHandler::RemoveHandle(handle);
}

}  // namespace
}  // namespace zv
