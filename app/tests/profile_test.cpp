/*
 * Drives the main window through its deferred start inside the test process and checks which
 * profile it loads, how it follows later profile changes and how it handles update notices. A test
 * sets the command-line parameters first, then builds the form and sends it the start message by
 * hand. The form and the test body meet in the global FileMgr(): loading a profile there reaches
 * the form without a call on the form itself. Parameters, file manager and font fallbacks are
 * shared by the process, so what one test leaves there can reach the next.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <QAction>

#include "HX.AdvEditFontFallback.h"
#include "HX.AppUpdateHelper.h"
#include "HX.InternetUtils.h"
#include "Platform.MainThread.h"
#include "ZV.ConvertSettingsBase.h"
#include "ZV.DownloadHelper.h"
#include "ZV.FileMgr.h"
#include "ZV.Main.Types.h"
#include "ZV.Options.h"
#include "ZVctrl.ScheduleSelector.h"
#include "ZVframe.PresentationPreview.VCL.h"
#include "Zevarinthal.h"
#include "app_env.h"
#include "main_doubles.h"
#include "main.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// The data check is a later subsystem: a double that takes the profile's
// use lock as the real check does lets profiles load here.
class MainProfiles : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureAppTestQt();
    test::EnsureShowStartup();
    FDialog = test::RecordingMessageDlg::Register();
    FDoubles = std::make_unique<test::TMainWindowDoubles>();
    FProfiles = std::make_unique<test::TProfileServices>();
    // A profile can still exist from an earlier test, so only missing names are created. A failed
    // creation ends SetUp, and the test body is then not run.
    for (const char* name : {"Test", "Second"})
      if (!TzvProfilesMgr(&FileMgr()).ProfileExistsByName(name))
        ASSERT_TRUE(TzvProfilesMgr(&FileMgr()).CreateNewProfile(name, FData.path() + "/" + name + "/", "Main",
                                                                "en_US", true));
  }
  // Releases the services before the window doubles, the reverse of SetUp. The members go after
  // this, so the folder of FData still exists here.
  void TearDown() override {
    FProfiles.reset();
    FDoubles.reset();
  }
  // Sends the start message directly. The tests check the form right after this call, so the start
  // has to be done when it returns.
  static void DeferredStart(TFormZevarinthalMain& Form) { Form.Perform(kMsgMainDeferredStart); }

  // Declared first and so destroyed last, after the members that may still use the folder.
  test::TempDir FData;
  std::shared_ptr<test::RecordingMessageDlg> FDialog;
  std::unique_ptr<test::TMainWindowDoubles> FDoubles;
  std::unique_ptr<test::TProfileServices> FProfiles;
};

TEST_F(MainProfiles, TheCommandLineProfileLoadsAndLaterChangesAreFollowed) {
  SetParamStrings({u"ProfileName=Test"});
  TFormZevarinthalMain form(nullptr);
  DeferredStart(form);
  EXPECT_TRUE(form.InitialShown());
  EXPECT_EQ(form.Caption(), u"Zevarinthal - Test");
  EXPECT_TRUE(form.WorkingAreaShown());
  EXPECT_TRUE(form.DataLoaded());
  EXPECT_EQ(form.GoLiveContext(), glcResource);
  ASSERT_EQ(FileMgr().LoadProfileByName("Second"), 0);
  // Nothing was called on the form since the load, so the new caption shows that it follows the
  // file manager.
  EXPECT_EQ(form.Caption(), u"Zevarinthal - Second");
  EXPECT_TRUE(form.DataLoaded());
  EXPECT_TRUE(FDialog->Shown.empty());
}

// The families chosen in the font fallbacks dialog outlive the run: the
// next start applies the file the dialog wrote.
TEST_F(MainProfiles, TheSavedFontFallbacksApplyAtTheStart) {
  ThxAdvFontFallback* fallbacks = ThxAdvFontFallback::Global();
  ASSERT_NE(fallbacks, nullptr);
  // The fallbacks are one object for the whole process, so the family of block 0 is kept here and
  // put back at the end.
  const std::u16string before = fallbacks->GetFontFallbackForBlock(0);
  {
    // The inner scope closes the stream, which writes the text out before the form's start reads
    // the file. The line is a block name, a colon and the family; "Basic Latin" is block 0.
    std::ofstream file(FileMgr().CustomFontFallbacksPath(), std::ios::binary);
    file << "Basic Latin:Chosen Family\r\n";
  }
  SetParamStrings({u"ProfileName=Test"});
  {
    TFormZevarinthalMain form(nullptr);
    DeferredStart(form);
    EXPECT_EQ(fallbacks->GetFontFallbackForBlock(0), u"Chosen Family");
  }
  // With the file left in place, a later start would apply "Chosen Family" again.
  std::filesystem::remove(FileMgr().CustomFontFallbacksPath());
  fallbacks->AddOrSetFallbacksFromTemplate({u"Basic Latin:" + before});
}

TEST_F(MainProfiles, BlanksAfterTheSignLoadTheDefaultProfile) {
  ASSERT_EQ(FileMgr().LoadProfileByName("Second"), 0);  // remembered as the default
  // Ends the current file manager, so the start below can't simply find "Second" still loaded and
  // has to pick the remembered default.
  FinalizeFileMgr();
  // Three blanks count as no name and lead to the default. An unknown name such as "Nobody" in the
  // next test loads no profile instead.
  SetParamStrings({u"ProfileName=   "});
  TFormZevarinthalMain form(nullptr);
  DeferredStart(form);
  EXPECT_EQ(form.Caption(), u"Zevarinthal - Second");
}

TEST_F(MainProfiles, AProfileThatDoesNotLoadLeavesTheBackgroundWithTheTaggedMenus) {
  SetParamStrings({u"ProfileName=Nobody"});
  TFormZevarinthalMain form(nullptr);
  DeferredStart(form);
  EXPECT_EQ(form.Caption(), u"Zevarinthal");
  EXPECT_FALSE(form.WorkingAreaShown());
  EXPECT_FALSE(form.DataLoaded());
  EXPECT_EQ(form.VisibleMenuTitles(), (std::vector<std::u16string>{u"&File", u"&Profiles", u"&Help"}));
}

TEST_F(MainProfiles, AGoneWindowNoLongerFollowsProfileChanges) {
  SetParamStrings({u"ProfileName=Test"});
  {
    TFormZevarinthalMain form(nullptr);
    DeferredStart(form);
  }
  // The form is already destroyed here. A change handler still bound to it would run on a dead
  // object during this load.
  EXPECT_EQ(FileMgr().LoadProfileByName("Second"), 0);
}

TEST_F(MainProfiles, TheStartShowsSongsInThePreviewAndTheScheduleActionsFollowAnOpenSchedule) {
  SetParamStrings({u"ProfileName=Test"});
  TFormZevarinthalMain form(nullptr);
  DeferredStart(form);
  ASSERT_NE(form.Frame_ResourcePreview, nullptr);
  EXPECT_EQ(form.Frame_ResourcePreview->PreviewType(), ptSong);
  const char16_t* const names[] = {u"Action_ScheduleClose",        u"Action_PrintScheduleDetails",
                                   u"Action_PrintScheduleSummary", u"Action_ScheduleSaveAs",
                                   u"Action_SaveScheduleSummary",  u"Action_SaveScheduleDetails"};
  // Collects the enabled actions in the order of names, so equality with the full list means all
  // six are on.
  auto enabled = [&form, &names] {
    std::vector<std::u16string> on;
    for (const char16_t* name : names)
      if (form.Actions()[name]->isEnabled()) on.push_back(name);
    return on;
  };
  // The result is not checked, because the start may or may not have left a schedule open; either
  // way none is open afterwards.
  form.ScheduleSelector->CloseSchedule();
  EXPECT_TRUE(enabled().empty());
  ASSERT_TRUE(form.ScheduleSelector->CreateNewSchedule());
  EXPECT_EQ(enabled(), std::vector<std::u16string>(std::begin(names), std::end(names)));
  EXPECT_FALSE(form.Actions()[u"Action_ScheduleSave"]->isEnabled());  // nothing changed yet
  ASSERT_TRUE(form.ScheduleSelector->CloseSchedule());
  EXPECT_TRUE(enabled().empty());
}

// Counts the notices it answers.
class TCheckDouble : public IhxAppUpdateHelperInterface {
 public:
  // Only CheckForUpdates gets a behaviour. The other methods return gmock's defaults, such as
  // false or an empty string.
  TCheckDouble() {
    ON_CALL(*this, CheckForUpdates).WillByDefault([this](const std::u16string&, bool, bool) {
      ++Asked;
      return auNone;
    });
  }
  MOCK_METHOD(bool, GetValid, (), (override));
  MOCK_METHOD(bool, GetNewer, (), (override));
  MOCK_METHOD(std::u16string, GetReleaseVersion, (), (override));
  MOCK_METHOD(std::u16string, GetReleaseFileName, (), (override));
  MOCK_METHOD(std::u16string, GetReleaseNotesURL, (), (override));
  MOCK_METHOD(std::u16string, GetReleaseMoreInfoURL, (), (override));
  MOCK_METHOD(bool, GetLastError, (), (override));
  MOCK_METHOD(std::u16string, GetLastErrorMsg, (), (override));
  MOCK_METHOD(void, Lock, (), (override));
  MOCK_METHOD(void, UnLock, (), (override));
  MOCK_METHOD(ThxAppUpdateHelperFlag, CheckForUpdates, (const std::u16string&, bool, bool), (override));
  MOCK_METHOD(std::u16string, GetVersionInfo,
              (const std::u16string&, ThxAppUpdateHelperFlag&, std::u16string&, std::u16string&, int32_t&),
              (override));
  MOCK_METHOD(bool, SetDownloadStatus, (const std::u16string&, ThxAppUpdateHelperFlag, int32_t), (override));
  int Asked = 0;
};

// The test program is offline (its network state says so), and the update
// address points at a closed port on this machine: no check leaves it.
TEST_F(MainProfiles, TheUpdateCheckAtStartWaitsForTheResourceHostAndRunsOnce) {
  ASSERT_FALSE(IsInternetConnected());
  const std::string base = GetWebResourceBaseURL();
  SetWebResourceBaseURL("http://127.0.0.1:1/");
  {
    SetParamStrings({u"ProfileName=Test"});
    TFormZevarinthalMain form(nullptr);
    DeferredStart(form);
    // The test program's own resource host never answers.
    EXPECT_FALSE(ThxDownloadHelper::ResourceHostKnown());
    // With false no check is left pending here, while the same call with true starts one.
    form.StartUpdateCheck(false);
    EXPECT_FALSE(form.UpdateCheckPending());
    form.StartUpdateCheck(true);
    ASSERT_TRUE(form.UpdateCheckPending());
    EXPECT_FALSE(form.UpdateNoticeWaits());
    // One check at a time: a start while one runs keeps that one.
    auto running = std::make_shared<::testing::NiceMock<TCheckDouble>>();
    // Puts the counting double in place of the real check. Had the next start replaced it, the
    // notice would ask another object and Asked would stay 0.
    form.SetPendingUpdateCheck(running);
    form.StartUpdateCheck(true);
    form.UpdateMessage(kMsgMainUpdateNotice, 0, 0);
    EXPECT_EQ(running->Asked, 1);
    EXPECT_FALSE(form.UpdateCheckPending());
  }
  SetWebResourceBaseURL(base);
}

// A notice that comes while a profile changes waits for its data; the
// profile's data loaded, the window posts it to itself again.
TEST_F(MainProfiles, AnUpdateNoticeDuringAProfileChangeWaits) {
  SetParamStrings({u"ProfileName=Test"});
  TFormZevarinthalMain form(nullptr);
  DeferredStart(form);
  auto check = std::make_shared<::testing::NiceMock<TCheckDouble>>();
  form.SetPendingUpdateCheck(check);
  // The notice arrives in the middle of the change.
  TzvFileMgr& files = FileMgr();
  bool waited = false;
  // Starts at -1, which Asked never holds, so the 0 expected later also proves that the handler
  // ran.
  int askedDuring = -1;
  auto changed = files.OnChange;
  files.OnChange = [&](TzvFileMgr& Mgr) {
    // The earlier handler runs first, so the form has already heard of the change when the notice
    // arrives.
    changed(Mgr);
    form.UpdateMessage(kMsgMainUpdateNotice, 0, 0);
    waited = form.UpdateNoticeWaits();
    askedDuring = check->Asked;
  };
  ASSERT_EQ(files.LoadProfileByName("Second"), 0);
  files.OnChange = changed;
  EXPECT_TRUE(waited);
  EXPECT_EQ(askedDuring, 0);
  // Loading has finished, but the notice posted again is still in the queue, so it waits until the
  // loop below runs.
  EXPECT_TRUE(form.UpdateNoticeWaits());
  // The notice the window posted itself is answered from the queue.
  while (platform::CheckSynchronize()) {
  }
  // The notice was delivered twice, once during the change and once from the queue, yet the check
  // is asked only once.
  EXPECT_EQ(check->Asked, 1);
  EXPECT_FALSE(form.UpdateNoticeWaits());
  EXPECT_FALSE(form.UpdateCheckPending());
}

}  // namespace
}  // namespace zv
