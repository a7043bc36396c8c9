// Applying the output global themes as the options window's OK does: the
// remote control switch and name reach the window (the Remote button comes
// and goes without a restart), and the alert actions and the Alerts button
// follow which alerts the themes switch on.
#include <gtest/gtest.h>

#include <QAction>

#include "HXctrl.Button.VCL.h"
#include "ZV.EditorStartup.h"
#include "ZV.FileMgr.h"
#include "ZV.Main.Types.h"
#include "ZV.Presentations.h"
#include "ZV.RemoteDelegate.h"
#include "ZV.RemoteServer.h"
#include "ZVctrl.ScheduleSelector.h"
#include "Zevarinthal.h"
#include "app_env.h"
#include "main.h"
#include "main_doubles.h"
#include "main_form_start.h"
#include "zv_test_support.h"

namespace zv {
namespace {

class MainApplyGlobalThemes : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureAppTestQt();
    test::EnsureShowStartup();
    FDoubles = std::make_unique<test::TMainWindowDoubles>();
    FProfiles = std::make_unique<test::TProfileServices>();
    // The program's own delegate, as its start-up registers it.
    FRemote = std::make_shared<ThxRemoteDelegate>();
    SetGlobalRemoteDelegate(FRemote);
    RegisterRemoteDelegate(FRemote);
    FForm = test::StartMainOnTestProfile(FData.path());
    ASSERT_TRUE(FForm->DataLoaded());
  }
  void TearDown() override {
    FForm.reset();
    FreeGlobalRemoteServer();
    RegisterRemoteDelegate(nullptr);
    SetGlobalRemoteDelegate(nullptr);
    FRemote.reset();
    FProfiles.reset();
    FDoubles.reset();
  }
  void SetRemote(bool Enabled, const std::u16string& Name) {
    ThxPresentation* live = FForm->LiveGlobalTheme();
    ASSERT_NE(live, nullptr);
    live->SetGlobalStylePropertyValue(u"RC", u"Settings", u"Enabled", dtBoolean, ThxVariant::Bool(Enabled));
    live->SetGlobalStylePropertyValue(u"RC", u"Settings", u"Display_Name", dtStr, ThxVariant::Text(Name));
    ASSERT_EQ(live->GetGlobalStylePropertyValue(u"RC", u"Settings", u"Enabled").ToBoolean(), Enabled);
  }

  ThxEditorStartup FEditor;
  test::TempDir FData;
  std::unique_ptr<test::TMainWindowDoubles> FDoubles;
  std::unique_ptr<test::TProfileServices> FProfiles;
  std::shared_ptr<ThxRemoteDelegate> FRemote;
  std::unique_ptr<TFormZevarinthalMain> FForm;
};

TEST_F(MainApplyGlobalThemes, TheRemoteSwitchAndNameTakeEffectAtOnce) {
  ThxButton* remote = FForm->ToolButton(u"ToolButton_Remote");
  ASSERT_NE(remote, nullptr);
  SetRemote(true, u"Hall");
  FForm->ApplyGlobalThemeSettings(0);
  EXPECT_TRUE(FForm->RemoteControlEnabled());
  EXPECT_EQ(FForm->RemoteControlDisplayName(), u"Hall");
  EXPECT_TRUE(FForm->RemoteButtonVisible());
  EXPECT_TRUE(remote->Visible());
  EXPECT_TRUE(FForm->Actions()[u"Action_RemoteControlEnabled"]->isChecked());
  // Switched off in the options: the button goes without a restart.
  SetRemote(false, u"Hall");
  FForm->ApplyGlobalThemeSettings(0);
  EXPECT_FALSE(FForm->RemoteControlEnabled());
  EXPECT_FALSE(FForm->RemoteButtonVisible());
  EXPECT_FALSE(remote->Visible());
  EXPECT_FALSE(FForm->Actions()[u"Action_RemoteControlEnabled"]->isChecked());
}

TEST_F(MainApplyGlobalThemes, TheMessageAlertActionAndTheAlertsButtonFollowTheThemes) {
  ThxButton* alerts = FForm->ToolButton(u"ToolButton_Alerts");
  ASSERT_NE(alerts, nullptr);
  ThxPresentation* message = FForm->LiveMessageGlobalTheme();
  ASSERT_NE(message, nullptr);
  QAction* action = FForm->Actions()[u"Action_MessageAlert"];
  message->SetMessageAlertOptionEnabled(true);
  FForm->ApplyGlobalThemeSettings(0);
  EXPECT_TRUE(action->isEnabled());
  EXPECT_TRUE(alerts->Visible());
  message->SetMessageAlertOptionEnabled(false);
  FForm->ApplyGlobalThemeSettings(0);
  EXPECT_FALSE(action->isEnabled());
  // The nursery alert still on keeps the button; with it hidden in its
  // theme the last alert is off and the button goes.
  ASSERT_TRUE(FForm->NurseryEnabled());
  EXPECT_TRUE(alerts->Visible());
  ThxPresentation* nursery = FForm->LiveNurseryGlobalTheme();
  ASSERT_NE(nursery, nullptr);
  ASSERT_GT(nursery->SlideCount(), 0);
  ThxSlideElement* box = nursery->Slides(0)->FindElementByUID(u"NURSERY_ALERT");
  ASSERT_NE(box, nullptr);
  box->SetHidden(true);
  ASSERT_FALSE(FForm->FoldBackMessageAlertEnabled() || FForm->AltNurseryEnabled() || FForm->AltMessageAlertEnabled());
  FForm->ApplyGlobalThemeSettings(0);
  EXPECT_FALSE(FForm->Actions()[u"Action_NurseryAlert"]->isEnabled());
  EXPECT_FALSE(alerts->Visible());
  // And back.
  box->SetHidden(false);
  message->SetMessageAlertOptionEnabled(true);
  FForm->ApplyGlobalThemeSettings(0);
  EXPECT_TRUE(alerts->Visible());
  EXPECT_TRUE(action->isEnabled());
  EXPECT_LT(FForm->ToolButton(u"ToolButton_GoLive")->Left(), alerts->Left()) << "Go Live directly left of Alerts";
}

}  // namespace
}  // namespace zv
