#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "HX.AdvEditSpeller.h"
#include "HXctrl.CheckBox.VCL.h"
#include "HXctrl.ComboBox.VCL.h"
#include "HXform.SpellCheckConfig.VCL.h"
#include "richedit_support.h"
#include "zv_test_support.h"

namespace zv {
namespace {

class SpellOptions : public ::testing::Test {
 protected:
  void SetUp() override {
    richtest::EnsureApp();
    FUser = FDir.path() + "/Spelling/";
    std::filesystem::create_directories(FUser);
    FSpeller = CreateSpeller("/usr/share/hunspell/", FUser, "/nonexistent/");
  }
  TaeSpellEngine& Engine() { return GetSpellEngine(*FSpeller); }
  std::string Config() {
    std::ifstream in(FUser + "spelling.cfg");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  test::TempDir FDir;
  std::string FUser;
  IaeSpellerPtr FSpeller;
};

TEST_F(SpellOptions, OnlyTheOfferedOptionsShowWithoutGaps) {
  TSpellCheckConfigDialogV4 dialog(nullptr, Engine());
  std::vector<ThxCheckBox*> shown;
  for (TaeSpellOption o : {soUpcase, soNumbers, soHTML, soInternet, soAbbreviations, soQuoted, soLiveSpelling,
                           soLiveCorrect, soDUalCaps, soRepeated}) {
    ThxCheckBox* box = dialog.OptionBox(o);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Visible(), (kSpellOptionsOffered & o) != 0) << o;
    if (box->Visible()) shown.push_back(box);
  }
  ASSERT_EQ(shown.size(), 5u);
  for (size_t i = 1; i < shown.size(); ++i) EXPECT_EQ(shown[i]->Top() - shown[i - 1]->Top(), 22);
  EXPECT_EQ(dialog.Caption(), u"Spelling Options");
}

TEST_F(SpellOptions, BadCustomDictionaryNamesAreRefused) {
  TSpellCheckConfigDialogV4 dialog(nullptr, Engine());
  for (const char16_t* name : {u"", u"../x", u"..", u".", u"a/b", u"a\\b", u"x..y"}) {
    EXPECT_FALSE(dialog.NewCustom(name)) << Utf16ToUtf8(name);
  }
  int files = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(FDir.path())) files += e.is_regular_file();
  EXPECT_EQ(files, 0);
  EXPECT_TRUE(dialog.ActiveCustomDictionary().empty());
}

TEST_F(SpellOptions, ANewDictionaryBecomesActiveAndAnExistingOneIsOnlySelected) {
  TSpellCheckConfigDialogV4 dialog(nullptr, Engine());
  ASSERT_TRUE(dialog.NewCustom(u"Songs"));
  EXPECT_EQ(dialog.ActiveCustomDictionary(), u"Songs.adu");
  ASSERT_TRUE(dialog.NewCustom(u"Hymns"));
  EXPECT_EQ(dialog.ActiveCustomDictionary(), u"Hymns.adu");
  ASSERT_TRUE(dialog.NewCustom(u"Songs"));
  EXPECT_EQ(dialog.ActiveCustomDictionary(), u"Hymns.adu");
  EXPECT_EQ(dialog.ChooseCustomCombo().Items().Get(dialog.ChooseCustomCombo().ItemIndex()), u"Songs.adu");
  EXPECT_EQ(dialog.CustomDictionaries().size(), 2u);
}

TEST_F(SpellOptions, ALanguageChosenWithAnEmptyListIsStored) {
  Engine().Language.clear();
  TSpellCheckConfigDialogV4 dialog(nullptr, Engine());
  EXPECT_TRUE(dialog.MainDictionaries().empty());
  const int index = dialog.LanguageSelectCombo().Items().IndexOf(u"en_US");
  ASSERT_GE(index, 0);
  dialog.LanguageChosen(index);
  EXPECT_EQ(dialog.MainDictionaries(), std::vector<std::u16string>{u"en_US"});
  dialog.OKClick();
  EXPECT_NE(Config().find("Language=en_US"), std::string::npos) << Config();
}

TEST_F(SpellOptions, OkStoresTheBoxesAndCancelStoresNothing) {
  {
    TSpellCheckConfigDialogV4 dialog(nullptr, Engine());
    dialog.OptionBox(soLiveSpelling)->SetCheckedNoChange(false);
  }
  EXPECT_EQ(Config(), "");
  TSpellCheckConfigDialogV4 dialog(nullptr, Engine());
  dialog.OptionBox(soLiveSpelling)->SetCheckedNoChange(false);
  ASSERT_TRUE(dialog.NewCustom(u"Mine"));
  dialog.OKClick();
  EXPECT_EQ(Engine().Options & soLiveSpelling, 0u);
  EXPECT_NE(Config().find("Options=" + std::to_string(kSpellOptionsOffered & ~soLiveSpelling)), std::string::npos)
      << Config();
  EXPECT_NE(Config().find("Mine.adu"), std::string::npos);
}

TEST_F(SpellOptions, ProbeRefusesDotDotAndStoresTheChosenLanguage) {
  test::ProcessResult r = test::RunProbe("zvprobe-richedit", {"spell-options", "--custom", "../x", "--ok"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(test::ProbeValue(r.out, "custom_created"), "0");
  r = test::RunProbe("zvprobe-richedit", {"spell-options", "--empty", "--lang", "en_US", "--ok"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(test::ProbeValue(r.out, "main"), "en_US");
  EXPECT_NE(r.out.find("cfg: Language=en_US\n"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace zv
