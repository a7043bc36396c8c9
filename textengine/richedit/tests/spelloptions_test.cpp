/*
 * Tests the spelling options dialog on a real engine, from its boxes and dictionary rows down to
 * the spelling.cfg it writes and the words the engine then accepts. Choices of options, languages
 * and rows stay in the dialog until OKClick passes them to the engine and stores them; a dialog
 * destroyed without it leaves both alone. Creating a dictionary or editing its words, however,
 * takes effect at once. Name queries, warnings and file dialogs are answered from scripts
 * registered in place of the real ones.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include <QTimer>

#include "../../../foundation/tests/scripted_dialogs.h"
#include "HX.AdvEditSpeller.h"
#include "HX.FileDialogs.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.CheckBox.VCL.h"
#include "HXctrl.ComboBox.VCL.h"
#include "HXctrl.Edit.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.ListBox.VCL.h"
#include "HXform.InputQuery.VCL.h"
#include "HXform.SpellCheckConfig.VCL.h"
#include "richedit_support.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// The user folder sits one level below the temporary directory, so a file written beside it by
// mistake can still be found. FSpeller is declared last and so is released first, while FDir still
// exists.
class SpellOptions : public ::testing::Test {
 protected:
  void SetUp() override {
    richtest::EnsureApp();
    // The closing slash matters, as file names are appended to this string directly.
    FUser = FDir.path() + "/Spelling/";
    std::filesystem::create_directories(FUser);
    FSpeller = CreateSpeller("/usr/share/hunspell/", FUser, "/nonexistent/");
  }
  TaeSpellEngine& Engine() { return GetSpellEngine(*FSpeller); }
  // Reads the file afresh at each call. A missing file gives an empty string, which the tests take
  // as nothing stored.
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
    // Every option in the list has a box, even one that is not offered; such a box is only hidden.
    EXPECT_EQ(box->Visible(), (kSpellOptionsOffered & o) != 0) << o;
    if (box->Visible()) shown.push_back(box);
  }
  ASSERT_EQ(shown.size(), 5u);
  // Each shown box stands 22 pixels below the one before, as in 10, 32, 54, so a hidden option
  // between two shown ones leaves no hole.
  for (size_t i = 1; i < shown.size(); ++i) EXPECT_EQ(shown[i]->Top() - shown[i - 1]->Top(), 22);
  EXPECT_EQ(dialog.Caption(), u"Spelling Options");
}

TEST_F(SpellOptions, BadCustomDictionaryNamesAreRefused) {
  TSpellCheckConfigDialogV4 dialog(nullptr, Engine());
  // Besides the empty name and both kinds of slash, two dots in a row are refused even inside a
  // name, as in "x..y".
  for (const char16_t* name : {u"", u"../x", u"..", u".", u"a/b", u"a\\b", u"x..y"}) {
    EXPECT_FALSE(dialog.NewCustom(name)) << Utf16ToUtf8(name);
  }
  int files = 0;
  // The search starts above the Spelling folder because "../x" would put its file there. Each
  // regular file adds 1 to the count.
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
  // An existing name also returns true, but only moves the selection in the combo box; "Hymns",
  // made last, stays active.
  ASSERT_TRUE(dialog.NewCustom(u"Songs"));
  EXPECT_EQ(dialog.ActiveCustomDictionary(), u"Hymns.adu");
  EXPECT_EQ(dialog.ChooseCustomCombo().Items().Get(dialog.ChooseCustomCombo().ItemIndex()), u"Songs.adu");
  EXPECT_EQ(dialog.CustomDictionaries().size(), 2u);
}

TEST_F(SpellOptions, ALanguageChosenWithAnEmptyListIsStored) {
  // Cleared before the dialog is made, because the dialog takes its list of main dictionaries from
  // the engine when it is built.
  Engine().Language.clear();
  TSpellCheckConfigDialogV4 dialog(nullptr, Engine());
  EXPECT_TRUE(dialog.MainDictionaries().empty());
  // Looked up by name, since the order and number of languages depend on the dictionaries
  // installed. The test needs en_US among them.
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
    // The dialog is destroyed at the end of this block without OKClick, which is what Cancel
    // amounts to here.
    dialog.OptionBox(soLiveSpelling)->SetCheckedNoChange(false);
  }
  EXPECT_EQ(Config(), "");
  TSpellCheckConfigDialogV4 dialog(nullptr, Engine());
  dialog.OptionBox(soLiveSpelling)->SetCheckedNoChange(false);
  ASSERT_TRUE(dialog.NewCustom(u"Mine"));
  dialog.OKClick();
  EXPECT_EQ(Engine().Options & soLiveSpelling, 0u);
  // The stored number is the offered mask with one bit cleared, as 31 without 16 would be written
  // as 15. The other offered options must therefore have been on from the start.
  EXPECT_NE(Config().find("Options=" + std::to_string(kSpellOptionsOffered & ~soLiveSpelling)), std::string::npos)
      << Config();
  EXPECT_NE(Config().find("Mine.adu"), std::string::npos);
}

// Answers hxInputQuery from a list for its lifetime: a name, or Cancel
// (nullopt); records what it was asked.
class ScriptedInputQuery {
 public:
  explicit ScriptedInputQuery(std::vector<std::optional<std::u16string>> Answers) : FAnswers(std::move(Answers)) {
    // The registered function holds a pointer to this object, so the object must stay in place
    // until its destructor puts the former function back.
    FPrevious = RegisterInputQuery([this](const std::u16string& Title, const std::u16string& Prompt,
                                          std::u16string& Value) {
      Asked.push_back(Title + u"|" + Prompt);
      // An empty entry means Cancel, and so does running past the end of the list. The comma
      // expression still moves on to the next answer before it returns false.
      if (FNext >= FAnswers.size() || !FAnswers[FNext]) return ++FNext, false;
      Value = *FAnswers[FNext++];
      return true;
    });
  }
  ~ScriptedInputQuery() { RegisterInputQuery(std::move(FPrevious)); }
  std::vector<std::u16string> Asked;

 private:
  std::vector<std::optional<std::u16string>> FAnswers;
  size_t FNext = 0;
  ThxInputQueryMethod FPrevious;
};

TEST_F(SpellOptions, NewAsksTheNameAndWarnsOfARefusedOne) {
  auto messages = test::ScriptedMessageDlg::Register();
  // One answer for each of the five clicks below, in their order.
  ScriptedInputQuery names({u"../x", u" Songs.adu ", std::nullopt, u"Hymns", u"Songs"});
  TSpellCheckConfigDialogV4 dialog(nullptr, Engine());
  ThxButton& button = dialog.NewCustomButton();
  EXPECT_EQ(button.Caption(), u"New...");

  button.Click();
  ASSERT_EQ(messages->Shown.size(), 1u);
  EXPECT_EQ(messages->Shown[0].Msg, u"This name cannot be used for a custom dictionary.");
  EXPECT_EQ(messages->Shown[0].Type, mtWarning);
  EXPECT_TRUE(dialog.ActiveCustomDictionary().empty());
  // A refused name must leave nothing behind, not even a settings file.
  EXPECT_TRUE(std::filesystem::is_empty(FUser));

  button.Click();  // typed with spaces and its extension
  // The spaces are trimmed and the extension is not added twice: " Songs.adu " gives "Songs.adu".
  EXPECT_EQ(dialog.ActiveCustomDictionary(), u"Songs.adu");
  EXPECT_TRUE(std::filesystem::exists(FUser + "Songs.adu"));
  EXPECT_EQ(dialog.CustomDictionaryFilename(), u"Songs.adu") << "loaded for editing";

  button.Click();  // cancelled
  // "Hymns" is the answer after the cancelled one, so its file must not exist until the next
  // click.
  EXPECT_FALSE(std::filesystem::exists(FUser + "Hymns.adu"));
  button.Click();
  EXPECT_EQ(dialog.ActiveCustomDictionary(), u"Hymns.adu");
  button.Click();  // an existing name only selects it
  EXPECT_EQ(dialog.ActiveCustomDictionary(), u"Hymns.adu");
  EXPECT_EQ(dialog.ChooseCustomCombo().Items().Get(dialog.ChooseCustomCombo().ItemIndex()), u"Songs.adu");
  // Still the warning of the first click: neither cancelling nor naming an existing dictionary
  // adds one.
  EXPECT_EQ(messages->Shown.size(), 1u);
  // Five clicks, five questions: a refused name is not asked for again within the same click.
  ASSERT_EQ(names.Asked.size(), 5u);
  EXPECT_EQ(names.Asked[0], u"New Custom Dictionary|Name of the new custom dictionary:");
}

TEST(InputQuery, TheFormGivesTheTypedTextOnOkAndNothingOnCancel) {
  richtest::EnsureApp();
  for (TModalResult answer : {mrOk, mrCancel}) {
    TForm_InputQuery form(nullptr, u"New Custom Dictionary", u"Name:", u"old");
    EXPECT_EQ(form.Caption(), u"New Custom Dictionary");
    EXPECT_EQ(form.PromptLabel().Caption(), u"Name:");
    EXPECT_EQ(form.Edit().Text(), u"old");
    EXPECT_TRUE(form.OKButton().Default());
    // ShowModal does not return until the form is closed, so the click is queued beforehand and
    // runs in the form's own event loop.
    QTimer::singleShot(0, [&] {
      form.Edit().SetText(u"Hymns");
      (answer == mrOk ? form.OKButton() : form.CancelButton()).Click();
    });
    EXPECT_EQ(form.ShowModal(), answer);
    // The edit keeps the typed text even after Cancel, so a caller must go by the result of
    // ShowModal and not by the text.
    EXPECT_EQ(form.Edit().Text(), u"Hymns");
  }
}

TEST_F(SpellOptions, CheckedRowsAreCheckedWithAndALocatedFolderIsThereOnTheNextStart) {
  // A tiny language in a folder of its own, and a second custom dictionary.
  const std::string extra = FDir.path() + "/more/";
  std::filesystem::create_directories(extra);
  test::WriteFile(extra + "xx_BB.aff", "SET UTF-8\n");
  // The first line of a .dic file is its word count, here 2.
  test::WriteFile(extra + "xx_BB.dic", "2\nkyrie\neleison\n");
  // The leading "!" excludes a word. "shepherd" is one the main language knows, so the exclusion
  // can be seen in CheckWord.
  test::WriteFile(FUser + "Songs.adu", "maranatha\n!shepherd\n");
  // With "Hymns.adu" as the active dictionary, "Songs.adu" becomes a further one that has a row to
  // check.
  Engine().SetCustomDictionary(FUser + "Hymns.adu");
  auto files = std::make_shared<ThxScriptedFileDialogs>();
  auto previous = RegisterFileDialogs(files);
  // Rows are found by name because their order depends on what is installed; -1 means that there
  // is no such row.
  auto rowOf = [](const TSpellCheckConfigDialogV4& Dialog, const std::u16string& Name) {
    for (size_t i = 0; i < Dialog.EntryList().size(); ++i)
      if (Dialog.EntryList()[i].FName == Name) return static_cast<int>(i);
    return -1;
  };
  {
    // Cancelled: the folder is not kept.
    TSpellCheckConfigDialogV4 dialog(nullptr, Engine());
    files->Push({extra + "xx_BB.aff", 1});
    dialog.LocateDictionariesButton().Click();
    EXPECT_GE(rowOf(dialog, u"xx_BB"), 0);
  }
  EXPECT_TRUE(Engine().AddedDictionaryFolders.empty());
  {
    TSpellCheckConfigDialogV4 dialog(nullptr, Engine());
    // Built again from the engine, the dialog shows no trace of the folder located in the
    // cancelled one.
    EXPECT_EQ(rowOf(dialog, u"xx_BB"), -1);
    files->Push({extra + "xx_BB.aff", 1});
    dialog.LocateDictionariesButton().Click();
    // The row exists only once the folder has been located, so the click above has to come first.
    dialog.ToggleEntry(rowOf(dialog, u"xx_BB"));
    dialog.ToggleEntry(rowOf(dialog, u"Songs.adu"));
    EXPECT_FALSE(Engine().CheckWord(u"kyrie")) << "nothing changes before OK";
    dialog.OKClick();
  }
  RegisterFileDialogs(previous);
  EXPECT_TRUE(Engine().CheckWord(u"kyrie"));
  // Only the exact word is excluded: "shepherds" still comes from the main language, while
  // "shepherd" is refused.
  EXPECT_TRUE(Engine().CheckWord(u"shepherds")) << "the language still counts";
  EXPECT_TRUE(Engine().CheckWord(u"Maranatha"));
  EXPECT_FALSE(Engine().CheckWord(u"shepherd")) << "excluded by the further custom dictionary";
  EXPECT_FALSE(Engine().CheckWord(u"christe"));
  // The folder is stored without its closing slash, although it was located through a path that
  // had one.
  EXPECT_NE(Config().find("Folder1=" + FDir.path() + "/more"), std::string::npos) << Config();

  // The next start: a speller over the same folders.
  IaeSpellerPtr next = CreateSpeller("/usr/share/hunspell/", FUser, "/nonexistent/");
  TaeSpellEngine& engine = GetSpellEngine(*next);
  EXPECT_EQ(engine.AddedDictionaryFolders, std::vector<std::string>{FDir.path() + "/more"});
  EXPECT_TRUE(engine.CheckWord(u"eleison"));
  EXPECT_TRUE(engine.CheckWord(u"maranatha"));
  TSpellCheckConfigDialogV4 dialog(nullptr, engine);
  ASSERT_GE(rowOf(dialog, u"xx_BB"), 0);
  EXPECT_TRUE(dialog.EntryList()[static_cast<size_t>(rowOf(dialog, u"xx_BB"))].FChecked);
  EXPECT_TRUE(dialog.EntryList()[static_cast<size_t>(rowOf(dialog, u"Songs.adu"))].FChecked);
  // Edited, a dictionary the engine uses is the engine's own object: a word
  // added counts at once, and one object alone writes the file.
  dialog.AdditionalDictionariesList().SetItemIndex(rowOf(dialog, u"Songs.adu"));
  // Opens the row selected just above, so the selection must be set first.
  dialog.EditAdditional();
  ASSERT_EQ(engine.AdditionalCustomDictionaries().size(), 1u);
  // Compares addresses, not content: the dialog must edit the very object that the engine uses.
  EXPECT_EQ(dialog.CustomDictionary(), engine.AdditionalCustomDictionaries()[0].get());
  const auto& added = dialog.WordPage(TSpellCheckConfigDialogV4::wlAdded);
  added.Edit->SetText(u"selah");
  added.Add->Click();
  EXPECT_TRUE(engine.CheckWord(u"Selah"));
  // Unchecked again, they are no longer used.
  dialog.ToggleEntry(rowOf(dialog, u"xx_BB"));
  dialog.ToggleEntry(rowOf(dialog, u"Songs.adu"));
  dialog.OKClick();
  EXPECT_FALSE(engine.CheckWord(u"eleison"));
  EXPECT_FALSE(engine.CheckWord(u"maranatha"));
  // With "Songs.adu" out of use, its exclusion is gone too and the main language's word counts
  // again.
  EXPECT_TRUE(engine.CheckWord(u"shepherd"));
}

TEST_F(SpellOptions, DictionariesTheDialogCannotShowAreKeptThroughOk) {
  // The active one is no ".adu" file, a further one lies outside the user folder.
  const std::string elsewhere = FDir.path() + "/elsewhere.adu";
  test::WriteFile(elsewhere, "selah\n");
  // Written before the new speller is made, since the settings are read at its creation. The
  // fixture's own speller started without this file and does not know these entries.
  test::WriteFile(FUser + "spelling.cfg", "[Spelling]\r\nCustomDictionary=mine.dic\r\nAdditionalCustomDictionaries=" +
                                              elsewhere + "\r\n");
  IaeSpellerPtr speller = CreateSpeller("/usr/share/hunspell/", FUser, "/nonexistent/");
  TaeSpellEngine& engine = GetSpellEngine(*speller);
  TSpellCheckConfigDialogV4 dialog(nullptr, engine);
  EXPECT_EQ(dialog.ActiveCustomDictionary(), u"mine.dic");
  ASSERT_TRUE(dialog.NewCustom(u"Songs"));
  dialog.OKClick();
  ASSERT_NE(engine.CustomDictionary(), nullptr);
  EXPECT_EQ(engine.CustomDictionary()->FileName(), FUser + "Songs.adu");
  std::vector<std::string> further;
  for (const auto& c : engine.AdditionalCustomDictionaries()) further.push_back(c->FileName());
  // "Songs.adu" takes the active place, and the former active one moves to the head of the further
  // ones, before the file outside the user folder.
  EXPECT_EQ(further, (std::vector<std::string>{FUser + "mine.dic", elsewhere}));
  EXPECT_TRUE(engine.CheckWord(u"selah"));
}

TEST_F(SpellOptions, ProbeRefusesDotDotAndStoresTheChosenLanguage) {
  test::ProcessResult r = test::RunProbe("zvprobe-richedit", {"spell-options", "--custom", "../x", "--ok"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // A refused name is no failure of the probe: it still exits with zero, and the refusal shows
  // only in this value.
  EXPECT_EQ(test::ProbeValue(r.out, "custom_created"), "0");
  r = test::RunProbe("zvprobe-richedit", {"spell-options", "--empty", "--lang", "en_US", "--ok"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(test::ProbeValue(r.out, "main"), "en_US");
  EXPECT_NE(r.out.find("cfg: Language=en_US\n"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace zv
