/*
 * Drives the spelling options dialog's word pages and its additional-dictionary list against a
 * Hunspell-backed engine and real .adu files in a temporary folder. The fixture builds the
 * speller; most tests make a custom dictionary the engine's own before they construct the dialog,
 * which takes up whatever dictionary the engine then has. Input goes in through edits, buttons,
 * key messages and dialog methods, and the outcome is read back from the rows, the file's bytes
 * and the engine's answer for a word. The last test leaves the dialog out and checks the
 * connector's rules for names and words directly.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include <filesystem>
#include <fstream>

#include "HX.AdvEditSpeller.h"
#include "HX.FileDialogs.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.ComboBox.VCL.h"
#include "HXctrl.Edit.VCL.h"
#include "HXctrl.ListBox.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXform.SpellCheckConfig.VCL.h"
#include "Platform.VirtualKeys.h"
#include "richedit_support.h"
#include "zv_test_support.h"

namespace zv {
namespace {

namespace fs = std::filesystem;
using Dialog = TSpellCheckConfigDialogV4;

// Binary mode keeps line ends as they are on disk, so the "\n" searches below see exact bytes. A
// file that cannot be opened gives an empty string, which makes a find-based expectation fail
// rather than throw.
std::string Read(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the whole file. The stream is a temporary that closes at the end of the statement, so
// the bytes are on disk before the next line lets the engine read them; the folder must exist
// already.
void Write(const std::string& Path, const std::string& Bytes) { std::ofstream(Path, std::ios::binary) << Bytes; }

// The speller is declared last and so is destroyed first, before the temporary folder that its
// files lie in.
class SpellWordLists : public ::testing::Test {
 protected:
  // The application has to exist before a dialog creates widgets, and the user folder before the
  // speller is given its path. FUser keeps its trailing slash because file names are simply
  // appended to it.
  void SetUp() override {
    richtest::EnsureApp();
    FUser = FDir.path() + "/Spelling/";
    fs::create_directories(FUser);
    FSpeller = CreateSpeller("/usr/share/hunspell/", FUser, "/nonexistent/");
  }
  TaeSpellEngine& Engine() { return GetSpellEngine(*FSpeller); }
  // A custom dictionary of the user folder, made the engine's own.
  void Own(const std::string& Name, const std::string& Bytes) {
    // Written before the engine is given the path, so that the entries are there when it takes the
    // dictionary up.
    Write(FUser + Name, Bytes);
    Engine().SetCustomDictionary(FUser + Name);
  }
  // Sets the whole text in one step, not key by key. The tests count on the page updating its
  // buttons and selection from that alone.
  static void Type(ThxEdit* Edit, const std::u16string& Text) { Edit->SetText(Text); }
  // The rows come in list order, so comparing them checks the sorting as well as the content.
  static std::vector<std::u16string> Rows(const Dialog::TWordListPage& Page) { return Page.List->Items(); }
  test::TempDir FDir;
  std::string FUser;
  IaeSpellerPtr FSpeller;
};

TEST_F(SpellWordLists, AnAddedWordIsWrittenAndTheEngineAcceptsIt) {
  // Shows the line forms of the file: "#" starts a comment, a bare word is an added one, "!" marks
  // an excluded one. Hence "teh" belongs to another page than "hosanna".
  Own("Hymns.adu", "# list\nhosanna\n!teh\n");
  // The baseline: if the word were accepted already, the same check after Add would prove nothing.
  EXPECT_FALSE(Engine().CheckWord(u"Yeshua"));
  Dialog dialog(nullptr, Engine());
  ASSERT_NE(dialog.CustomDictionary(), nullptr);
  EXPECT_EQ(dialog.CustomDictionary(), Engine().CustomDictionary()) << "the engine's own object, not a second reader";
  EXPECT_EQ(dialog.CustomDictionaryFilename(), u"Hymns.adu");
  const auto& page = dialog.WordPage(Dialog::wlAdded);
  EXPECT_TRUE(page.Tab->Visible());
  EXPECT_EQ(Rows(page), std::vector<std::u16string>{u"hosanna"});

  // A word of another list cannot be added; a listed one is selected.
  Type(page.Edit, u"teh");
  EXPECT_FALSE(page.Add->Enabled());
  Type(page.Edit, u"hosanna");
  EXPECT_EQ(page.List->ItemIndex(), 0);
  EXPECT_FALSE(page.Add->Enabled());
  EXPECT_TRUE(page.Delete->Enabled());

  Type(page.Edit, u"Yeshua");
  EXPECT_EQ(page.List->ItemIndex(), -1);
  ASSERT_TRUE(page.Add->Enabled());
  page.Add->Click();
  // Capitals sort first by code unit: "Y" is 0x59 and "h" is 0x68, so the new word lands in row 0,
  // and that row is the one selected.
  EXPECT_EQ(Rows(page), (std::vector<std::u16string>{u"Yeshua", u"hosanna"}));
  EXPECT_EQ(page.List->ItemIndex(), 0);
  EXPECT_FALSE(page.Add->Enabled());
  // The line break on both sides pins a whole line: "!Yeshua" or a longer word would not match.
  EXPECT_NE(Read(FUser + "Hymns.adu").find("\nYeshua\n"), std::string::npos);
  EXPECT_TRUE(Engine().CheckWord(u"Yeshua"));
  // No temporary file is left beside the list.
  int files = 0;
  // An .adu file counts 0 and everything else 1, so the sum stays 0 only if nothing but
  // dictionaries is in the folder.
  for (const auto& e : fs::directory_iterator(FUser)) files += e.path().extension() == ".adu" ? 0 : 1;
  EXPECT_EQ(files, 0);
}

TEST_F(SpellWordLists, EnterInTheEditAddsAndThePageWithMostEntriesShowsFirst) {
  // Three pairs, two exclusions and no added word: 3 beats 2 and 0, so the auto-correct page is
  // the one shown first. Its rows hold only the misspelled half of each pair.
  Own("Hymns.adu", "recieve=receive\nteh=the\nadn=and\n!alot\n!irregardless\n");
  Dialog dialog(nullptr, Engine());
  EXPECT_EQ(dialog.ShownWordPage(), Dialog::wlAutoCorrect);
  const auto& pairs = dialog.WordPage(Dialog::wlAutoCorrect);
  EXPECT_TRUE(pairs.Sheet->Visible());
  EXPECT_FALSE(dialog.WordPage(Dialog::wlAdded).Sheet->Visible());
  EXPECT_EQ(Rows(pairs), (std::vector<std::u16string>{u"adn", u"recieve", u"teh"}));

  dialog.ShowWordPage(Dialog::wlExcluded);
  const auto& excluded = dialog.WordPage(Dialog::wlExcluded);
  EXPECT_EQ(Rows(excluded), (std::vector<std::u16string>{u"alot", u"irregardless"}));
  Type(excluded.Edit, u"thier");
  // Enter reaches the edit as a key message and must do all that the Add button does: new row, new
  // line in the file, engine informed.
  excluded.Edit->Perform(WM_KEYDOWN, platform::VK_RETURN, 1);
  EXPECT_EQ(Rows(excluded), (std::vector<std::u16string>{u"alot", u"irregardless", u"thier"}));
  EXPECT_NE(Read(FUser + "Hymns.adu").find("!thier\n"), std::string::npos);
  EXPECT_FALSE(Engine().CheckWord(u"thier"));
}

TEST_F(SpellWordLists, DeletingSelectsAsTheListKindAsks) {
  Own("Hymns.adu", "!alot\nrecieve=receive\nteh=the\n");
  Dialog dialog(nullptr, Engine());
  // The only exclusion: nothing is left to select.
  dialog.ShowWordPage(Dialog::wlExcluded);
  const auto& excluded = dialog.WordPage(Dialog::wlExcluded);
  excluded.List->SetItemIndex(0);
  // Stands for the user's click on the row set above; after it the edit holds the row's word.
  dialog.WordListClicked(Dialog::wlExcluded);
  EXPECT_EQ(excluded.Edit->Text(), u"alot");
  excluded.List->Perform(WM_KEYDOWN, platform::VK_DELETE, 1);
  EXPECT_EQ(excluded.List->Count(), 0);
  EXPECT_EQ(excluded.List->ItemIndex(), -1);
  EXPECT_FALSE(excluded.Delete->Enabled());

  // The first of two pairs: the remaining one is selected and shown.
  dialog.ShowWordPage(Dialog::wlAutoCorrect);
  const auto& pairs = dialog.WordPage(Dialog::wlAutoCorrect);
  pairs.List->SetItemIndex(0);
  dialog.WordListClicked(Dialog::wlAutoCorrect);
  EXPECT_EQ(pairs.With->Text(), u"receive");
  pairs.Delete->Click();
  // With row 0 gone, "teh" moves up from row 1 to row 0, so the selection stays at index 0 but
  // both edits must now show the other pair.
  EXPECT_EQ(Rows(pairs), std::vector<std::u16string>{u"teh"});
  EXPECT_EQ(pairs.List->ItemIndex(), 0);
  EXPECT_EQ(pairs.Edit->Text(), u"teh");
  EXPECT_EQ(pairs.With->Text(), u"the");
  // The whole file is compared: the exclusion deleted earlier and the first pair are both gone
  // from disk, and a header line stands above what is left.
  EXPECT_EQ(Read(FUser + "Hymns.adu"), "# Zevarinthal custom dictionary\nteh=the\n");
}

TEST_F(SpellWordLists, APairNeedsBothWordsAndTheFocusedPairTakesANewCorrection) {
  Own("Hymns.adu", "teh=the\n");
  Dialog dialog(nullptr, Engine());
  const auto& pairs = dialog.WordPage(Dialog::wlAutoCorrect);
  Type(pairs.Edit, u"adn");
  EXPECT_FALSE(pairs.Add->Enabled());
  Type(pairs.With, u"and");
  ASSERT_TRUE(pairs.Add->Enabled());
  pairs.Add->Click();
  EXPECT_EQ(Rows(pairs), (std::vector<std::u16string>{u"adn", u"teh"}));
  EXPECT_EQ(pairs.List->ItemIndex(), 0);
  // The pair just added is still selected, so changing only its correction rewrites the entry
  // without a click on Add. Old and new differ in case alone, which a comparison ignoring case
  // would take for no change.
  Type(pairs.With, u"AND");
  EXPECT_NE(Read(FUser + "Hymns.adu").find("adn=AND\n"), std::string::npos);
  EXPECT_EQ(Engine().Suggest(u"adn").at(0), u"AND");
}

TEST_F(SpellWordLists, WithoutACustomDictionaryThePagesAreHidden) {
  // Own is not called here, so the engine has no custom dictionary when the dialog opens.
  Dialog dialog(nullptr, Engine());
  EXPECT_EQ(dialog.CustomDictionary(), nullptr);
  for (auto kind : {Dialog::wlAdded, Dialog::wlAutoCorrect, Dialog::wlExcluded}) {
    EXPECT_FALSE(dialog.WordPage(kind).Tab->Visible());
    EXPECT_FALSE(dialog.WordPage(kind).Sheet->Visible());
  }
  // The name is given without its extension, which the dialog appends; the new dictionary becomes
  // the current one and brings the pages back.
  ASSERT_TRUE(dialog.NewCustom(u"Mine"));
  EXPECT_EQ(dialog.CustomDictionaryFilename(), u"Mine.adu");
  EXPECT_TRUE(dialog.WordPage(Dialog::wlAdded).Sheet->Visible());
}

TEST_F(SpellWordLists, TheAdditionalListChecksEditsLocatesAndDeletes) {
  Own("Hymns.adu", "hosanna\n");
  // Only written, not made the engine's own, so this dictionary appears as a row of the list and
  // not in the combo.
  Write(FUser + "Songs.adu", "maranatha\n");
  // A dictionary folder the engine does not know yet.
  const std::string extra = FDir.path() + "/more/";
  fs::create_directories(extra);
  fs::copy_file("/usr/share/hunspell/en_US.aff", extra + "zz_ZZ.aff");
  fs::copy_file("/usr/share/hunspell/en_US.dic", extra + "zz_ZZ.dic");

  Dialog dialog(nullptr, Engine());
  // Looked up afresh after each change, as adding or deleting an entry can shift the rows; -1
  // means the name is not listed.
  auto rowOf = [&](const std::u16string& Name) {
    for (size_t i = 0; i < dialog.EntryList().size(); ++i)
      if (dialog.EntryList()[i].FName == Name) return static_cast<int>(i);
    return -1;
  };
  ASSERT_EQ(rowOf(u"zz_ZZ"), -1);
  auto dialogs = std::make_shared<ThxScriptedFileDialogs>();
  // The scripted answers are in place only for the one click, and the previous provider is put
  // back at once so that later dialogs do not draw on them. The requests stay readable because the
  // test holds its own pointer.
  auto previous = RegisterFileDialogs(dialogs);
  dialogs->Push({extra + "zz_ZZ.aff", 1});
  dialog.LocateDictionariesButton().Click();
  RegisterFileDialogs(previous);
  ASSERT_EQ(dialogs->Requests().size(), 1u);
  EXPECT_EQ(dialogs->Requests()[0].Filter, u"Hunspell dictionaries|*.aff");
  const int language = rowOf(u"zz_ZZ");
  ASSERT_GE(language, 0);
  EXPECT_FALSE(dialog.EntryList()[static_cast<size_t>(language)].FCustom);

  // The active dictionary is the combo's, the other one a row.
  EXPECT_EQ(rowOf(u"Hymns.adu"), -1);
  const int songs = rowOf(u"Songs.adu");
  ASSERT_GE(songs, 0);
  dialog.AdditionalDictionariesList().SetItemIndex(language);
  dialog.AdditionalRowFocused();
  EXPECT_FALSE(dialog.EditAdditionalButton().Enabled());
  // Space toggles the focused row, which adds the located language to the main dictionaries beside
  // en_US.
  dialog.AdditionalDictionariesList().Perform(WM_CHAR, u' ', 1);
  EXPECT_EQ(dialog.MainDictionaries(), (std::vector<std::u16string>{u"en_US", u"zz_ZZ"}));

  dialog.AdditionalDictionariesList().SetItemIndex(songs);
  dialog.AdditionalRowFocused();
  EXPECT_TRUE(dialog.EditAdditionalButton().Enabled());
  dialog.ToggleEntry(songs);
  EXPECT_EQ(dialog.CustomDictionaries(), (std::vector<std::u16string>{u"Hymns.adu", u"Songs.adu"}));
  dialog.EditAdditionalButton().Click();
  EXPECT_EQ(dialog.CustomDictionaryFilename(), u"Songs.adu");
  EXPECT_EQ(Rows(dialog.WordPage(Dialog::wlAdded)), std::vector<std::u16string>{u"maranatha"});

  // Editing Songs.adu does not make it the active dictionary: it is saved as an additional one,
  // and the next dialog still lists Hymns.adu first.
  dialog.OKClick();
  const std::string cfg = Read(FUser + "spelling.cfg");
  EXPECT_NE(cfg.find("AdditionalDictionaries=zz_ZZ"), std::string::npos) << cfg;
  EXPECT_NE(cfg.find("AdditionalCustomDictionaries=Songs.adu"), std::string::npos) << cfg;
  {
    // The choice comes back with the next dialog.
    Dialog again(nullptr, Engine());
    EXPECT_EQ(again.CustomDictionaries(), (std::vector<std::u16string>{u"Hymns.adu", u"Songs.adu"}));
  }

  // Acts on the row selected before the Edit click. The file goes too, and since the pages were
  // showing that dictionary, they fall back to Hymns.adu.
  dialog.AdditionalDictionariesList().Perform(WM_KEYDOWN, platform::VK_DELETE, 1);
  EXPECT_FALSE(fs::exists(FUser + "Songs.adu"));
  EXPECT_EQ(rowOf(u"Songs.adu"), -1);
  EXPECT_EQ(dialog.CustomDictionaries(), std::vector<std::u16string>{u"Hymns.adu"});
  EXPECT_EQ(dialog.CustomDictionaryFilename(), u"Hymns.adu");
}

TEST_F(SpellWordLists, CtrlTabMovesBetweenTheWordPagesAndTheEditsKeepEnter) {
  Own("Hymns.adu", "hosanna\n");
  Dialog dialog(nullptr, Engine());
  ASSERT_EQ(dialog.ShownWordPage(), Dialog::wlAdded);
  // Sends real Qt key events to the widget instead of control messages. Qt reports Shift+Tab as
  // Key_Backtab, hence the different key for going back.
  auto press = [](ThxEdit* Edit, int Key, Qt::KeyboardModifiers Modifiers) {
    QKeyEvent down(QEvent::KeyPress, Key, Modifiers);
    QCoreApplication::sendEvent(Edit->Widget(), &down);
  };
  press(dialog.WordPage(Dialog::wlAdded).Edit, Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(dialog.ShownWordPage(), Dialog::wlAutoCorrect);
  press(dialog.WordPage(Dialog::wlAutoCorrect).Edit, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(dialog.ShownWordPage(), Dialog::wlAdded);
  // Going back from the first page wraps round to the last.
  press(dialog.WordPage(Dialog::wlAdded).Edit, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(dialog.ShownWordPage(), Dialog::wlExcluded);

  // OK is not the default button while a word edit has the focus.
  ThxEdit* edit = dialog.WordPage(Dialog::wlExcluded).Edit;
  EXPECT_TRUE(dialog.OKButton().Default());
  // The dialog is not shown in this test, so the focus change is signalled by message. Enter in a
  // word edit has to add the word, not close the dialog through OK.
  edit->Perform(WM_SETFOCUS, 0, 0);
  EXPECT_FALSE(dialog.OKButton().Default());
  edit->Perform(WM_KILLFOCUS, 0, 0);
  EXPECT_TRUE(dialog.OKButton().Default());
}

TEST_F(SpellWordLists, TheSampleEditShowsTheLiveSpellingMarks) {
  Dialog dialog(nullptr, Engine());
  TaeInputManager& im = dialog.SpellingErrorsEdit().InputManager();
  // Checked straight after construction, with no event loop run in between. The assertion also
  // keeps the next line from asking for word 0 of an empty list.
  ASSERT_EQ(im.MisspelledWordCount(), 1);
  EXPECT_EQ(im.GetMisspelledWord(0), u"sentance");
}

TEST(SpellWordListFile, NamesAndWordsNeverLeaveTheirPlace) {
  test::TempDir dir;
  const std::string user = dir.path() + "/Spelling/";
  fs::create_directories(user);
  Write(dir.path() + "/x.adu", "outside\n");
  TaeSpellEngine engine;
  // Set before the connector is used, since the folder of this file is where dictionary names are
  // looked up.
  engine.ConfigFileName = user + "spelling.cfg";
  TaeSpellConfigConnector connector(engine);
  // A parent path, a subfolder, a missing extension, an empty stem, a name of dots and an absolute
  // path. The first one exists on disk, so it is refused for its name and not for being absent.
  for (const char16_t* name : {u"../x.adu", u"sub/x.adu", u"x", u".adu", u"..adu", u"/etc/passwd"})
    EXPECT_TRUE(connector.CustomDictionaryPath(name).empty()) << Utf16ToUtf8(name);
  EXPECT_EQ(connector.OpenCustomDictionary(u"../x.adu"), nullptr);
  EXPECT_FALSE(connector.DeleteCustomDictionary(u"../x.adu"));
  EXPECT_TRUE(fs::exists(dir.path() + "/x.adu"));

  Write(user + "a.adu", "");
  auto lists = connector.OpenCustomDictionary(u"a.adu");
  ASSERT_NE(lists, nullptr);
  // Each of these would change meaning as a line of the file: "=" makes a pair, "!" an exclusion,
  // "#" a comment, and a line break makes two entries.
  for (const char16_t* word : {u"", u"a=b", u"!x", u"#x", u"two\nlines"}) EXPECT_FALSE(lists->Add(word));
  EXPECT_FALSE(lists->AddAutoCorrect(u"teh", u"the\nx"));
  EXPECT_EQ(lists->EntryCount(), 0u);
}

}  // namespace
}  // namespace zv
