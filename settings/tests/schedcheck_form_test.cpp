// The schedule check dialog in the settings program: without an open
// schedule it shows nothing (the main window calls it after a failed open
// too), and closing writes its two options into the live theme's globals.
#include <gtest/gtest.h>

#include "../../foundation/tests/scripted_dialogs.h"
#include "HXctrl.CheckBox.VCL.h"
#include "ZV.Presentations.h"
#include "ZVctrl.ScheduleSelector.h"
#include "ZVform.ScheduleCheck.VCL.h"
#include "test_app.h"

namespace zv {
namespace {

class ScheduleCheckFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureApp();
    FLive.SetUID(u"GLOBAL");
    ASSERT_TRUE(FLive.SetGlobalStylePropertyValue(u"U", u"User_Settings", u"ScheduleCheckPopup", dtBoolean,
                                                  ThxVariant::Bool(true)));
  }
  bool Option(const char16_t* Key) {
    const ThxVariant value = FLive.GetGlobalStylePropertyValue(u"U", u"User_Settings", Key);
    return !value.IsEmpty() && !value.IsNull() && value.ToBoolean();
  }
  ThxPresentation FLive{ptPresentationTheme};
  std::shared_ptr<test::ScriptedMessageDlg> FDialogs = test::ScriptedMessageDlg::Register();
};

TEST_F(ScheduleCheckFormTest, NoOpenScheduleShowsNothing) {
  ThxScheduleSelector list(nullptr);
  for (bool systemCall : {true, false}) {
    EXPECT_EQ(TForm_ScheduleCheck::LoadIfNeeded(nullptr, &list, &FLive, systemCall), 0);
    TForm_ScheduleCheck form(nullptr);
    EXPECT_FALSE(form.InitializeForm(&list, &FLive, systemCall));
    EXPECT_EQ(form.FoundCount(), 0);
  }
  // Not even "There were no schedule changes found.".
  EXPECT_TRUE(FDialogs->Shown.empty());
}

TEST_F(ScheduleCheckFormTest, ClosingStoresBothOptions) {
  ThxScheduleSelector list(nullptr);
  TForm_ScheduleCheck form(nullptr);
  form.InitializeForm(&list, &FLive, false);
  EXPECT_TRUE(form.CheckBox_Popup->Checked());
  EXPECT_FALSE(form.CheckBox_OnlyLyrics->Checked());
  form.CheckBox_Popup->SetCheckedNoChange(false);
  form.CheckBox_OnlyLyrics->SetCheckedNoChange(true);
  form.FormCloseQuery();
  EXPECT_FALSE(Option(u"ScheduleCheckPopup"));
  EXPECT_TRUE(Option(u"ScheduleCheckLyricsOnly"));
  // An automatic check now stays away.
  TForm_ScheduleCheck again(nullptr);
  EXPECT_FALSE(again.InitializeForm(&list, &FLive, true));
  EXPECT_TRUE(again.CheckBox_OnlyLyrics->Checked());
}

}  // namespace
}  // namespace zv
