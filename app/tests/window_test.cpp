#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <chrono>
#include <fstream>

#include "HX.SQLite3Lib.h"
#include "HX.Screens.h"
#include "HX.SysUtils.h"
#include "HX.Thread.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "Platform.KeyStore.h"
#include "Platform.Ticks.h"
#include "ZV.ConvertSettingsBase.h"
#include "ZV.FileMgr.h"
#include "ZV.MainLink.h"
#include "ZV.Options.h"
#include "ZVform.Splash7.VCL.h"
#include "Zevarinthal.h"
#include "app_env.h"
#include "main.h"
#include "mainIntf.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// Records the placement calls in order as short texts. SetBoundsRect leaves no entry, so a
// placement made through it would show up as a missing "normal" entry.
class PlacedWindow : public IzvPlacedWindow {
 public:
  std::vector<std::string> Calls;
  TRect Normal;
  TRect GetNormalRect() const override { return Normal; }
  void SetNormalRect(const TRect& Rect) override {
    Normal = Rect;
    Calls.push_back("normal " + std::to_string(Rect.Left));
  }
  TWindowState GetWindowState() const override { return wsNormal; }
  void SetWindowState(TWindowState State) override { Calls.push_back("state " + std::to_string(State)); }
  TRect GetBoundsRect() const override { return Normal; }
  void SetBoundsRect(const TRect&) override {}
  void BringToTop() override { Calls.push_back("top"); }
  double GetScaleFactor() const override { return 1; }
};

TEST(EntryPlacement, NeverStartsMinimisedAndGoesToTheTopOnceShown) {
  // The number in the text is the enum's value as SetWindowState receives it. A stored wsMinimized
  // must arrive as 0, the same as wsNormal, while wsMaximized stays 2.
  const std::pair<TWindowState, std::string> cases[] = {
      {wsMinimized, "state 0"}, {wsNormal, "state 0"}, {wsMaximized, "state 2"}};
  for (const auto& [stored, state] : cases) {
    PlacedWindow window;
    ApplyStoredPlacement(window, TRect(1920, 10, 2500, 600), stored);
    // Comparing the whole list fixes both order and count: the rectangle first (1920 is its Left),
    // then the state, then one raise to the top.
    EXPECT_EQ(window.Calls, (std::vector<std::string>{"normal 1920", state, "top"}));
  }
}

class Windows : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureAppTestQt();
    test::EnsureShowStartup();
    FDialog = test::RecordingMessageDlg::Register();
    // The schedule list reads the settings store as it is made.
    RegisterSettingsConversion();
  }
  // Options and file manager are global, so they are dropped after each test. Passing nullptr
  // takes back the registration SetUp made.
  void TearDown() override {
    FinalizeGlobalOptions();
    FinalizeFileMgr();
    RegisterConvertSettings(nullptr);
  }
  std::shared_ptr<test::RecordingMessageDlg> FDialog;
};

TEST_F(Windows, SplashShowsTheVersionCentredOnTheStoredWindowsMonitor) {
  ThxScreen second = MakeScreen(1920, 1080, 144, false);
  // Moved to the right of the first monitor, which covers x 0 to 1919. The stored rectangle below,
  // from 2000 to 2800, therefore lies wholly on this one.
  second.Info.Left = 1920;
  ThxScreensOverride screens({MakeScreen(1920, 1080, 96), second});
  SetStoredMainWindowRect(TRect(2000, 100, 2800, 700));
  TForm_Splash7::LaunchSplash();
  TForm_Splash7* splash = Splash();
  ASSERT_TRUE(splash);
  EXPECT_EQ(splash->Label_Version->Caption().rfind(u"Version ", 0), 0u);
  EXPECT_NE(splash->Label_Version->Caption().find(u" Build "), std::u16string::npos);
  const TRect bounds = splash->BoundsRect();
  // The expected centre is the monitor's, 1920 + 960 = 2880, not the stored rectangle's, which is
  // 2400. The tolerance of 1 allows for integer halving.
  EXPECT_NEAR((bounds.Left + bounds.Right) / 2, 1920 + 960, 1);
  EXPECT_EQ(splash->PixelsPerInch(), 144);
  TForm_Splash7::CloseSplash();
  EXPECT_EQ(Splash(), nullptr);
  // A close asked at once waits for the rest of the second.
  EXPECT_GE(SplashShownMs(), TForm_Splash7::kMinimumShowMs);
}

TEST_F(Windows, SplashOnNoMonitorOpensOnTheFirst) {
  ThxScreen second = MakeScreen(1920, 1080, 96, false);
  second.Info.Left = 1920;
  ThxScreensOverride screens({MakeScreen(1920, 1080, 96), second});
  // Left of and above both monitors, so no monitor contains it and the splash must fall back to
  // the first, whose centre is 960.
  SetStoredMainWindowRect(TRect(-5000, -5000, -4000, -4000));
  TForm_Splash7::LaunchSplash();
  const TRect bounds = Splash()->BoundsRect();
  EXPECT_NEAR((bounds.Left + bounds.Right) / 2, 960, 1);
  TForm_Splash7::CloseSplash();
}

TEST_F(Windows, MainWindowPublishesItselfWhileItExists) {
  {
    // The inner block ends the form's life, so the check after it sees what destruction leaves
    // behind.
    TFormZevarinthalMain form(nullptr);
    EXPECT_EQ(MainWindowIntf(), &form);
    EXPECT_EQ(MainWindowIntf()->GetDefaultFontFamilyName(), u"Tahoma");
    EXPECT_EQ(form.Caption(), u"Zevarinthal");
  }
  EXPECT_EQ(MainWindowIntf(), nullptr);
}

// The main window's first activation closes the splash from the loop, once
// the activation has been handled: the window system's change of the
// active window still sends the splash (the window active before) its
// deactivation, and a splash freed inside the activation was sent it after
// it was gone (the program ended with a segmentation fault).
TEST_F(Windows, TheFirstActivationClosesTheSplashOnceTheActivationIsHandled) {
  TForm_Splash7::LaunchSplash();
  ASSERT_TRUE(Splash());
  TFormZevarinthalMain form(nullptr);
  form.HandleNeeded();
  form.Perform(WM_NCACTIVATE, 1, 0);
  EXPECT_NE(Splash(), nullptr) << "the splash is not freed inside the activation";
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Runs Qt's events as well as the calls queued for the main thread, and stops as soon as the
  // splash is gone or after 20 seconds.
  while (Splash() && std::chrono::steady_clock::now() < end) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ThxThread::CheckSynchronize(1);
  }
  EXPECT_EQ(Splash(), nullptr) << "the loop closes it";
  // EXPECT does not end the test, so a splash that outlived the loop is closed here and not left
  // to the next test.
  TForm_Splash7::CloseSplash();
}

TEST_F(Windows, FindTopWindowAnswersTheSplashWhileItExistsThenTheMainWindow) {
  TForm_Splash7::LaunchSplash();
  TFormZevarinthalMain form(nullptr);
  form.HandleNeeded();
  platform::ThxPipeFrame request, reply;
  request.ID = "37068";
  form.AnswerRequest(request, reply);
  ASSERT_TRUE(FindPipeValue(reply, "Window"));
  EXPECT_EQ(FindPipeValue(reply, "Window")->Number, static_cast<int64_t>(Splash()->Widget()->winId()));
  TForm_Splash7::CloseSplash();
  // Emptied so that the second answer cannot pass on the window number left from the first.
  reply = {};
  form.AnswerRequest(request, reply);
  EXPECT_EQ(FindPipeValue(reply, "Window")->Number, static_cast<int64_t>(form.Widget()->winId()));
  EXPECT_NE(FindPipeValue(reply, "Window")->Number, 0);
}

TEST_F(Windows, CommandLineFileGoesToTheScheduleOpener) {
  test::TempDir dir;
  std::ofstream(dir.file("service.zvs")) << "x";
  const std::u16string file = Utf8ToUtf16(dir.file("service.zvs"));
  TFormZevarinthalMain form(nullptr);
  // The key store's hand-over comes before the command line, and goes.
  std::vector<std::u16string> opened;
  // The opener holds a reference to the local list, so it must be unregistered before the test
  // returns.
  RegisterScheduleOpener([&](const std::u16string& Name) {
    opened.push_back(Name);
    return true;
  });
  platform::ThxKeyStore(platform::ThxKeyHive::CurrentUser)
      .WriteValue(kCommandLineKey, "Path", platform::ThxKeyValue::FromString(dir.file("service.zvs")));
  // With no parameters set, the stored path is the only source of a file name for the two calls
  // below.
  SetParamStrings({});
  form.OpenCommandLineFile();
  form.OpenCommandLineFile();  // the key is gone: nothing more
  form.OpenCommandLineFile(Utf8ToUtf16(dir.file("missing.zvs")));
  RegisterScheduleOpener(nullptr);
  // Three calls lead to one opening: the second finds no key, and the missing file is neither
  // opened nor reported in a dialog.
  EXPECT_EQ(opened, (std::vector<std::u16string>{file}));
  EXPECT_TRUE(FDialog->Shown.empty());
}

TEST_F(Windows, MissingSQLiteIsReportedInAnErrorBox) {
  test::TempDir dir;
  // The temporary folder is empty, so loading from this path must fail.
  ThxSQLite3Dependecies::ReloadForTesting(dir.file("libsqlite3.so.0"));
  EXPECT_FALSE(CheckLibraryDependencies());
  // Restored before the ASSERT, which could otherwise leave the test with no SQLite loaded for the
  // tests after it.
  ThxSQLite3Dependecies::ReloadForTesting(ThxSQLite3Dependecies::kDefaultLibrary);
  ASSERT_EQ(FDialog->Shown.size(), 1u);
  EXPECT_EQ(FDialog->Shown[0].Type, mtError);
  EXPECT_NE(FDialog->Shown[0].Msg.find(u"Unable to load library(s)."), std::u16string::npos);
  EXPECT_TRUE(CheckLibraryDependencies());
}

}  // namespace
}  // namespace zv
