#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "HX.AdvEditFontFallback.h"
#include "ZV.ConvertSettingsBase.h"
#include "ZV.FileMgr.h"
#include "ZV.Options.h"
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
    for (const char* name : {"Test", "Second"})
      if (!TzvProfilesMgr(&FileMgr()).ProfileExistsByName(name))
        ASSERT_TRUE(TzvProfilesMgr(&FileMgr()).CreateNewProfile(name, FData.path() + "/" + name + "/", "Main",
                                                                "en_US", true));
  }
  void TearDown() override {
    FProfiles.reset();
    FDoubles.reset();
  }
  static void DeferredStart(TFormZevarinthalMain& Form) { Form.Perform(kMsgMainDeferredStart); }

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
  EXPECT_EQ(form.Caption(), u"Zevarinthal - Second");
  EXPECT_TRUE(form.DataLoaded());
  EXPECT_TRUE(FDialog->Shown.empty());
}

// The families chosen in the font fallbacks dialog outlive the run: the
// next start applies the file the dialog wrote.
TEST_F(MainProfiles, TheSavedFontFallbacksApplyAtTheStart) {
  ThxAdvFontFallback* fallbacks = ThxAdvFontFallback::Global();
  ASSERT_NE(fallbacks, nullptr);
  const std::u16string before = fallbacks->GetFontFallbackForBlock(0);
  {
    std::ofstream file(FileMgr().CustomFontFallbacksPath(), std::ios::binary);
    file << "Basic Latin:Chosen Family\r\n";
  }
  SetParamStrings({u"ProfileName=Test"});
  {
    TFormZevarinthalMain form(nullptr);
    DeferredStart(form);
    EXPECT_EQ(fallbacks->GetFontFallbackForBlock(0), u"Chosen Family");
  }
  std::filesystem::remove(FileMgr().CustomFontFallbacksPath());
  fallbacks->AddOrSetFallbacksFromTemplate({u"Basic Latin:" + before});
}

TEST_F(MainProfiles, BlanksAfterTheSignLoadTheDefaultProfile) {
  ASSERT_EQ(FileMgr().LoadProfileByName("Second"), 0);  // remembered as the default
  FinalizeFileMgr();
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
  EXPECT_EQ(FileMgr().LoadProfileByName("Second"), 0);
}

}  // namespace
}  // namespace zv
