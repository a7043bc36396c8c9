// The main window's answers to its messages and the application's state:
// the helper's "update downloaded" message opens the published installer
// and closes the window, a deactivation while the program shuts down posts
// the forms' deactivation, and the shared live window (the remote clients'
// pictures) follows the live output's size.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "HX.AppUpdateHelper.h"
#include "HX.Digest.h"
#include "HX.Files.h"
#include "HX.HelperConnection.h"
#include "HX.InternetUtils.h"
#include "HX.Messages.h"
#include "HX.VersionInfo.h"
#include "Platform.MainThread.h"
#include "ZV.FileMgr.h"
#include "ZV.Main.Types.h"
#include "ZVctrl.PresentationWinShared.VCL.h"
#include "golive_fixture.h"
#include "zv_loopback_server.h"

namespace zv {
namespace {

using test::TzvLoopbackServer;
using test::TzvRoute;

class MainMessages : public test::MainGoLiveFixture {
 protected:
  void SetUp() override {
    test::MainGoLiveFixture::SetUp();
    SetInstallerOpener([this](const std::string& File, const std::string&) {
      Opened.push_back(File);
      return 42;
    });
    // Online for the update check, which asks this machine's own server.
    SetNetworkStateSource([] { return 70; });
    FBaseURL = GetWebResourceBaseURL();
    SetWebResourceBaseURL(Server.URL("/"));
    FForm->OnClosed = [this] { ++Closed; };
  }
  void TearDown() override {
    SetWebResourceBaseURL(FBaseURL);
    SetInstallerOpener(nullptr);
    SetNetworkStateSource([] { return 20; });
    test::MainGoLiveFixture::TearDown();
  }

  // A newer release published with its installer's digest; when
  // Downloaded, the helper has fetched it and marked it ready to install.
  void PublishRelease(bool Downloaded) {
    // The updates folder is the machine's: no earlier test's row stays.
    const std::string updates = FileMgr().UpdatesPath();
    std::filesystem::remove_all(updates);
    std::filesystem::create_directories(updates);
    Installer = (std::filesystem::path(updates) / "setup.bin").string();
    test::WriteFile(Installer, "the installer");
    std::u16string digest;
    ASSERT_TRUE(HashFile(hkSHA256, Utf8ToUtf16(Installer), digest));
    const std::string url = GetUpdatesURL(false);
    Server.Route(url.substr(Server.URL("/").size() - 1) + "updates.txt",
                 TzvRoute{200, "OK", {}, "99.0\nsetup.bin\nn\nm\n" + Utf16ToUtf8(digest) + "\n"});
    if (!Downloaded) return;
    ThxAppUpdateHelper helper(updates, VersionInfo().FileVersion, url);
    ASSERT_TRUE(helper.ReadUpdateFile()) << Utf16ToUtf8(helper.GetLastErrorMsg());
    helper.Download(u"99.0", u"setup.bin", url);
    ASSERT_TRUE(helper.SetDownloadStatus(u"99.0", auInstall, 0));
  }
  void Drain() {
    while (platform::CheckSynchronize()) {
    }
  }

  TzvLoopbackServer Server;
  std::vector<std::string> Opened;
  std::string Installer;
  int Closed = 0;

 private:
  std::string FBaseURL;
};

TEST_F(MainMessages, AFinishedDownloadOpensThePublishedInstallerAndClosesTheWindow) {
  PublishRelease(true);
  FForm->UpdateMessage(kMsgHelperMessage, kHelperMessageUpdateDownloaded, 0);
  Drain();
  EXPECT_EQ(Opened, std::vector<std::string>{Installer});
  EXPECT_EQ(Closed, 1);
  EXPECT_TRUE(FDialog->Shown.empty());
}

TEST_F(MainMessages, ADownloadNotReadyToInstallOpensNothingAndKeepsTheWindow) {
  PublishRelease(false);
  FForm->UpdateMessage(kMsgHelperMessage, kHelperMessageUpdateDownloaded, 0);
  Drain();
  EXPECT_TRUE(Opened.empty());
  EXPECT_EQ(Closed, 0);
  EXPECT_TRUE(FDialog->Shown.empty());
}

int TakePostedDeactivations() {
  return RemovePostedMessages([](const TMessage& Message) { return Message.Msg == CM_DEACTIVATE; });
}

TEST_F(MainMessages, LosingTheActivationWhileShuttingDownPostsTheDeactivation) {
  struct Case {
    bool Active, ShuttingDown, Handled;
  };
  for (const Case& c : {Case{false, false, false}, Case{true, true, false}, Case{false, true, true}}) {
    TakePostedDeactivations();
    EXPECT_EQ(FForm->ApplicationActivationChanged(c.Active, c.ShuttingDown), c.Handled)
        << c.Active << c.ShuttingDown;
    EXPECT_EQ(TakePostedDeactivations(), c.Handled ? 1 : 0) << c.Active << c.ShuttingDown;
    // The flag follows in every case.
    EXPECT_EQ(TFormZevarinthalMain::ApplicationActive(), c.Active);
  }
}

TEST_F(MainMessages, TheSharedLiveWindowFollowsTheLiveOutputSize) {
  ThxPresentationWinShared* shared = FForm->LiveSharedWindow();
  ASSERT_NE(shared, nullptr);
  const auto expectFollows = [&](int Width, int Height) {
    const TPoint picture = SharedLivePictureSize(FForm->ScaledPercent(), Width, Height);
    EXPECT_EQ(shared->OutputSize(), TRect(0, 0, picture.X, picture.Y)) << Width << "x" << Height;
    EXPECT_EQ(shared->TargetSize().Width(), Width);
    EXPECT_EQ(shared->TargetSize().Height(), Height);
  };
  const TRect start = FForm->FormLiveOutput()->OutputSize();
  ASSERT_GT(start.Width(), 0);
  expectFollows(start.Width(), start.Height());
  // Moved onto a rectangle of another shape.
  ASSERT_TRUE(FForm->FormLiveOutput()->SetCustomOutputRect(TRect(0, 0, 800, 600)));
  FForm->FormLiveOutput()->SetOutputMonitor(-1);
  ASSERT_EQ(FForm->FormLiveOutput()->OutputSize().Width(), 800);
  FForm->OutputSizeChanged();
  expectFollows(800, 600);
}

}  // namespace
}  // namespace zv
