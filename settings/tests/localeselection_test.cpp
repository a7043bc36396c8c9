// The sort-order picker: the default entry for "root" and the empty name,
// an unknown name leaving the list without selection, the user's locale
// button with its suffix, hidden when that locale is no ICU entry, and the
// list and buttons setting LocaleName.
#include <gtest/gtest.h>

#include <string>

#include "HXctrl.Button.VCL.h"
#include "HXctrl.ComboBox.VCL.h"
#include "ZVframe.LocaleSelection.VCL.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// Fixes the user's locale through the environment before a test creates its frame. A derived
// fixture passes another locale to the constructor.
class LocaleSelection : public ::testing::Test {
 protected:
  // LC_ALL overrides LC_COLLATE, so it is unset first; otherwise a value from the machine running
  // the tests would win over User.
  explicit LocaleSelection(const char* User = "de_DE.UTF-8") : FAll(test::ScopedEnv::Unset("LC_ALL")), FUser("LC_COLLATE", User) {}
  std::u16string Selected(TFrame_LocaleSelection& F) {
    // An index below 0 means that no entry is selected, shown as "(none)" so that a failed
    // comparison is easy to read.
    const int item = F.ComboBox_LocaleNames->ItemIndex();
    return item < 0 ? u"(none)" : F.ComboBox_LocaleNames->Items().Get(item);
  }
  test::ScopedEnv FAll, FUser;
};

TEST_F(LocaleSelection, RootAndTheEmptyNameAreTheDefault) {
  for (const char16_t* name : {u"root", u""}) {
    TFrame_LocaleSelection frame(nullptr);
    // Moves away from the default first, so that the next call has something to change.
    frame.SetLocaleName(u"de");
    frame.SetLocaleName(name);
    EXPECT_EQ(Selected(frame), u"Language Independent [Default]") << (name[0] ? "root" : "empty");
    // "root" is not kept as a name: both spellings of the default read back as the empty string.
    EXPECT_EQ(frame.LocaleName(), u"");
    // A button is disabled while its own choice is the current one, so only the way to the user's
    // locale is open here.
    EXPECT_FALSE(frame.hxButton_LocaleUseDefault->Enabled());
    EXPECT_TRUE(frame.hxButton_LocaleUseUserLocale->Enabled());
  }
}

TEST_F(LocaleSelection, AnUnknownNameSelectsNothingAndIsKept) {
  TFrame_LocaleSelection frame(nullptr);
  frame.SetLocaleName(u"xx_YY");
  EXPECT_EQ(Selected(frame), u"(none)");
  // The name survives although the list cannot show it. It is neither the default nor the user's
  // locale, so both buttons stay enabled.
  EXPECT_EQ(frame.LocaleName(), u"xx_YY");
  EXPECT_TRUE(frame.hxButton_LocaleUseDefault->Enabled());
  EXPECT_TRUE(frame.hxButton_LocaleUseUserLocale->Enabled());
}

TEST_F(LocaleSelection, TheUserLocaleButtonNamesItsLocaleAndSetsIt) {
  TFrame_LocaleSelection frame(nullptr);
  // Index 0 is the default entry, so a user locale that was found must lie above it.
  ASSERT_GT(frame.UserLocaleNameIndex(), 0);
  EXPECT_TRUE(frame.hxButton_LocaleUseUserLocale->Visible());
  // The country and the encoding of de_DE.UTF-8 are dropped: the entry that is found is plain
  // "de".
  EXPECT_EQ(frame.hxButton_LocaleUseUserLocale->Caption(), u"Use Windows User Locale [de]");
  frame.hxButton_LocaleUseUserLocaleClick();
  EXPECT_EQ(frame.LocaleName(), u"de");
  EXPECT_EQ(Selected(frame), u"German [de]");
  EXPECT_FALSE(frame.hxButton_LocaleUseUserLocale->Enabled());
  frame.hxButton_LocaleUseDefaultClick();
  EXPECT_EQ(frame.LocaleName(), u"");
  // A pick in the list.
  frame.ComboBox_LocaleNames->SetItemIndex(frame.UserLocaleNameIndex());
  // Called directly, as the list's change handler would be after a user's pick. It takes the name
  // at the selected index, so the list and LocaleNames() must keep the same order.
  frame.ComboBox_LocaleNamesChange();
  EXPECT_EQ(frame.LocaleName(), frame.LocaleNames()[size_t(frame.UserLocaleNameIndex())]);
}

// The same fixture with the "C" locale, which matches no entry in the list.
class LocaleSelectionPosix : public LocaleSelection {
 protected:
  LocaleSelectionPosix() : LocaleSelection("C") {}
};

TEST_F(LocaleSelectionPosix, AUserLocaleWithoutAnICUEntryHidesItsButton) {
  TFrame_LocaleSelection frame(nullptr);
  // Not found is reported as 0, the index of the default entry, and the button is then hidden and
  // not just disabled.
  EXPECT_EQ(frame.UserLocaleNameIndex(), 0);
  EXPECT_FALSE(frame.hxButton_LocaleUseUserLocale->Visible());
}

TEST(LocaleSelectionProbe, PrintsTheSelectionAndTheButtons) {
  for (const char* name : {"root", ""}) {
    // Runs the probe as a process of its own, with the user's locale given as an argument.
    const test::ProcessResult r = test::RunProbe("zvprobe-settings", {"locale", "--set", name, "--user", "C"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(test::ProbeValue(r.out, "selected"), "Language Independent [Default]") << name;
    EXPECT_EQ(test::ProbeValue(r.out, "use_default"), "\"Use Default\" disabled visible") << name;
  }
  const test::ProcessResult unknown = test::RunProbe("zvprobe-settings", {"locale", "--set", "xx_YY"});
  EXPECT_EQ(test::ProbeValue(unknown.out, "selected"), "(none)");
}

}  // namespace
}  // namespace zv
