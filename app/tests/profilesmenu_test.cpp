// The profiles menu: one checked entry per profile above the menu's own
// items, refilled without doubles, and choosing an entry loads its profile.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include "../../model/tests/support/ZV.TestLiveOutput.h"
#include "ZV.ConvertSettingsBase.h"
#include "ZV.FileMgr.h"
#include "ZV.Options.h"
#include "Zevarinthal.h"
#include "app_env.h"
#include "main.h"
#include "zv_test_support.h"

namespace zv {
namespace {

class ProfilesMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureAppTestQt();
    test::EnsureShowStartup();
    if (!LiveOutputServicesRegistered()) FLiveOutput = ThxTestLiveOutput::Register();
    FDialog = test::RecordingMessageDlg::Register();
    test::BeginTestProfiles(FData.path(), {"Choir", "Evening"});
  }
  void TearDown() override {
    test::EndTestProfiles();
    SetParamStrings({});
    if (FLiveOutput) ThxTestLiveOutput::Unregister();
  }
  // Each entry as "name" or "name*" when checked, "-" for a separator.
  static std::vector<std::string> Entries(QMenu& Menu) {
    std::vector<std::string> entries;
    for (QAction* item : Menu.actions())
      entries.push_back(item->isSeparator() ? "-"
                                            : item->text().toStdString() + (item->isChecked() ? "*" : ""));
    return entries;
  }
  // What the menu should hold: every profile (other tests leave theirs in
  // the shared home), Active checked, then the menu's own items.
  static std::vector<std::string> Expected(const std::string& Active, const std::vector<std::string>& Own) {
    std::vector<std::string> entries;
    for (const std::string& name : TzvProfilesMgr(&FileMgr()).GetProfilesList())
      entries.push_back(name + (name == Active ? "*" : ""));
    entries.insert(entries.end(), Own.begin(), Own.end());
    return entries;
  }
  static QAction* Entry(QMenu& Menu, const char* Name) {
    for (QAction* item : Menu.actions())
      if (item->text() == QString::fromUtf8(Name)) return item;
    return nullptr;
  }

  test::TempDir FData;
  std::shared_ptr<ThxTestLiveOutput> FLiveOutput;
  std::shared_ptr<test::RecordingMessageDlg> FDialog;
};

TEST_F(ProfilesMenu, EntriesGoAboveTheMenusOwnItemsAndARefillReplacesThem) {
  ASSERT_EQ(FileMgr().LoadProfileByName("Evening"), 0);
  QMenu menu;
  menu.addSeparator();
  menu.addAction(QStringLiteral("Profiles Manager..."));
  int clicks = 0;
  FillProfilesMenu(&menu, [&](QAction*) { ++clicks; });
  FillProfilesMenu(&menu, [&](QAction*) { ++clicks; });
  EXPECT_EQ(Entries(menu), Expected("Evening", {"-", "Profiles Manager..."}));
  Entry(menu, "Choir")->trigger();
  EXPECT_EQ(clicks, 1);
}

// The Profiles menu's own entries below the profiles.
const std::vector<std::string> kOwnItems = {"-", "Profiles &Manager...", "-", "Add/Remove Demo Data...", "-",
                                            "Utilities"};

TEST_F(ProfilesMenu, ChoosingAnEntryLoadsItsProfileAndMovesTheCheck) {
  SetParamStrings({u"ProfileName=Evening"});
  TFormZevarinthalMain form(nullptr);
  form.Perform(kMsgMainDeferredStart);
  QMenu* menu = form.MItem_Profiles();
  ASSERT_TRUE(menu);
  EXPECT_EQ(Entries(*menu), Expected("Evening", kOwnItems));
  Entry(*menu, "Choir")->trigger();
  EXPECT_EQ(form.Caption(), u"Zevarinthal - Choir");
  EXPECT_EQ(Entries(*menu), Expected("Choir", kOwnItems));
  // The active profile chosen again loads nothing.
  Entry(*menu, "Choir")->trigger();
  EXPECT_EQ(Entries(*menu), Expected("Choir", kOwnItems));
  EXPECT_TRUE(FDialog->Shown.empty());
}

}  // namespace
}  // namespace zv
