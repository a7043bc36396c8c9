// Profile names the profiles manager refuses or counts as taken: names
// ending with a blank or a dot (beside "." and ".."), and another profile's
// name in any letter case.
#include <gtest/gtest.h>

#include "../../foundation/tests/scripted_dialogs.h"
#include "filemgr_fixture.h"

namespace zv {
namespace {

using test::FileMgrTest;

TEST(ProfileFileNames, ATrailingBlankOrDotIsRefused) {
  const std::pair<const char*, bool> cases[] = {{"Youth", true},       {"Youth.zvp", true}, {"Youth.", false},
                                                {"Youth .zvp", false}, {"Youth ", false},   {"..", false},
                                                {".", false},          {"a/b", false},      {"v1.2 set", true}};
  for (const auto& [name, valid] : cases) EXPECT_EQ(IsProfileFileName(name), valid) << "\"" << name << "\"";
}

class ProfileNamesTest : public FileMgrTest {};

TEST_F(ProfileNamesTest, ANameInOtherCaseCountsAsTaken) {
  auto dialog = test::ScriptedMessageDlg::Register();
  std::unique_ptr<TzvFileMgr> mgr = QuietMgr();
  const TzvProfilesMgr profiles(mgr.get());
  MakeProfile(*mgr, "youth", "youth");
  EXPECT_TRUE(profiles.ProfileExistsByName("youth"));
  EXPECT_TRUE(profiles.ProfileExistsByName("YOUTH"));
  EXPECT_FALSE(profiles.ProfileExistsByName("adult"));
  EXPECT_FALSE(profiles.CreateNewProfile("Youth", Location("y2"), "Main", "en_US", false));
  EXPECT_FALSE(profiles.CreateNewProfile("adult.", Location("a"), "Main", "en_US", false));
  EXPECT_EQ(profiles.GetProfilesList(), (std::vector<std::string>{"youth"}));
}

}  // namespace
}  // namespace zv
