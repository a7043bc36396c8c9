// The data profiles' list, edit dialog and manager over a file manager of
// the test's own home: name rules (invalid characters, "." and "..", a
// trailing blank or dot, another profile's name in any case), in-place
// renames, deleting, the edit dialog's location checks and what the
// manager loads when it closes; and the probe's script.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontMetrics>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "HX.DataSet.h"
#include "HX.Files.h"
#include "HX.MessageDlg.h"
#include "HX.SelectorTestControl.h"
#include "HX.Strings.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.Edit.VCL.h"
#include "ZV.DatabaseCheck.h"
#include "ZV.FileMgr.h"
#include "ZVctrl.ProfileSelector.VCL.h"
#include "ZVform.ProfileEdit.VCL.h"
#include "ZVform.ProfileMgr.VCL.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// Exercises the profile list, edit dialog and manager against a real file manager, with message
// boxes replaced by a recorder that keeps each text and gives a preset answer. The fixture builds
// the file manager and registers the recorder before each test; its helpers drain the selector so
// that rows are loaded before they are read. An edit dialog opened by the manager is driven from a
// hook that runs when it is shown, and the manager's result is read from its close. The probe test
// instead runs a separate program on a script and searches its printed transcript.
class TRecordingDlg : public IhxMessageDlg {
 public:
  TModalResult hxMessageDlgEx(const std::u16string&, const std::u16string& Msg, TMsgDlgType, const ThxDlgButtons&,
                              const ThxDlgButtons&, int32_t, TModalResult) override {
    Messages.push_back(Msg);
    return Answer;
  }
  std::vector<std::u16string> Messages;
  TModalResult Answer = mrYes;
};

TEST(ProfileNames, WhatAProfileFileCanBeNamed) {
  const std::pair<const char*, bool> cases[] = {
      {"Youth", true},  {"Adult service", true}, {"a?b", false}, {"a/b", false}, {"a\\b", false}, {"..", false},
      {".", false},     {"", false},             {"name ", false}, {"name.", false}, {"x|y", false}, {"tab\t", false}};
  // The name is quoted in the failure text so that a trailing blank or tab can be seen.
  for (const auto& [name, valid] : cases) EXPECT_EQ(ValidProfileName(name), valid) << "\"" << name << "\"";
  // The same text also answers names refused for another reason, such as ".." or "adult." in the
  // rename test below.
  EXPECT_EQ(InvalidProfileNameWarning(),
            u"A Profile name cannot contain any of the following characters:\r\n\\ / : * ? \" < > |");
}

// The message dialog factory and the shown hook are static, so whatever a test sets stays in force
// for later tests until TearDown clears it.
class Profiles : public ::testing::Test {
 protected:
  void SetUp() override {
    FMgr = TzvFileMgr::CreateQuick(7);
    // The factory hands out the one shared recorder, so Messages gathers the texts of the whole
    // test in order. It captures this fixture and must be unregistered before the fixture is
    // destroyed.
    ThxMessageDlg::RegisterDefaultCreateMethod([this] { return FDialog; });
  }
  void TearDown() override {
    // A hook may hold a reference to a test's local variable, so it must be gone before another
    // test shows an edit dialog.
    TForm_ProfileEdit::SetShownHook(nullptr);
    ThxMessageDlg::RegisterDefaultCreateMethod(nullptr);
  }
  // The trailing slash matters: tests compare this string exactly with the stored path and the
  // manager's location hint.
  std::string Location(const std::string& Name) const { return FHome.path() + "/loc/" + Name + "/"; }
  // With Folder false the profile is registered but its data folder is not made. A failed ASSERT
  // leaves only this helper, not the calling test.
  void Create(const std::string& Name, bool Folder = true) {
    ASSERT_TRUE(TzvProfilesMgr(FMgr.get()).CreateNewProfile(Name, Location(Name), "Main", kNoLocaleSelected, Folder));
  }
  // The file manager and active profile are set before InitSelector starts the list, and the drain
  // lets loading finish, so callers can use row indexes at once.
  std::unique_ptr<ThxProfileSelector> MakeSelector(const std::string& Active) {
    auto selector = std::make_unique<ThxProfileSelector>(nullptr);
    selector->SetBounds(0, 0, 200, 300);
    selector->SetFileMgr(FMgr.get());
    selector->SetActiveProfile(Active);
    selector->HandleNeeded();
    selector->InitSelector();
    test::DrainSelector(*selector);
    return selector;
  }
  // Names come in list order, and WithMarks adds " *" to the active one, so a single comparison
  // checks both order and mark. Draining first picks up a refresh that is still pending.
  static std::vector<std::string> Names(ThxProfileSelector& S, bool WithMarks = false) {
    test::DrainSelector(S);
    std::vector<std::string> names;
    for (const TzvProfileRow& row : S.DataSourceProfiles()->Rows()->Rows)
      names.push_back(row.Rec.Name + (WithMarks && row.Active ? " *" : ""));
    return names;
  }
  // Returns 0 when no row has the name. It does not drain, so after a RefreshData call Names
  // first, as the tests do.
  static int64_t RowOf(ThxProfileSelector& S, const std::string& Name) {
    for (const TzvProfileRow& row : S.DataSourceProfiles()->Rows()->Rows)
      if (row.Rec.Name == Name) return row.RowID;
    return 0;
  }
  // Builds the one-record data set that SaveEditedRow takes, holding just the new name, and
  // returns whether the edit was accepted.
  static bool Rename(ThxProfileSelector& S, const std::string& Old, const std::string& New) {
    ThxDataSet data;
    data.AddField(u"name", dtStr);
    data.AddRecord();
    data.FieldByName(u"name")->SetAsString(Utf8ToUtf16(New));
    return S.DataSourceProfiles()->SaveEditedRow(data, RowOf(S, Old));
  }

  // Declared first so that the home exists before the file manager is made and is removed only
  // after the file manager is gone.
  test::IsolatedHome FHome;
  std::unique_ptr<TzvFileMgr> FMgr;
  std::shared_ptr<TRecordingDlg> FDialog = std::make_shared<TRecordingDlg>();
};

TEST_F(Profiles, ListedByNameWithTheActiveOneMarkedAndStableRowIDs) {
  for (const char* name : {"youth", "Adult", "band"}) Create(name);
  auto selector = MakeSelector("band");
  EXPECT_EQ(Names(*selector, true), (std::vector<std::string>{"Adult", "band *", "youth"}));
  const int64_t youth = RowOf(*selector, "youth");
  Create("Choir");
  selector->RefreshData();
  // "band" stands before "Choir", which a plain byte comparison would reverse: the order ignores
  // case.
  EXPECT_EQ(Names(*selector), (std::vector<std::string>{"Adult", "band", "Choir", "youth"}));
  // The row moved from third to fourth place yet kept its ID, so the ID does not come from the
  // position.
  EXPECT_EQ(RowOf(*selector, "youth"), youth);
  selector->SetActiveProfile("Adult");
  // No RefreshData here: setting the active profile is enough to move the mark.
  EXPECT_EQ(Names(*selector, true), (std::vector<std::string>{"Adult *", "band", "Choir", "youth"}));
}

TEST_F(Profiles, RenamingInPlacePassesTheNameChecksAndMovesTheActiveMark) {
  Create("youth");
  // Made without a folder, which decides below where its location goes after the rename.
  Create("adult", false);
  auto selector = MakeSelector("adult");
  EXPECT_FALSE(Rename(*selector, "adult", "YOUTH"));  // would replace youth's file
  EXPECT_FALSE(Rename(*selector, "adult", "adult."));
  EXPECT_FALSE(Rename(*selector, "adult", ".."));
  // Comparing the whole list proves one warning for each refused rename, in the order they were
  // tried.
  EXPECT_EQ(FDialog->Messages, (std::vector<std::u16string>{sProfileNameExists, InvalidProfileNameWarning(),
                                                            InvalidProfileNameWarning()}));
  ASSERT_TRUE(Rename(*selector, "adult", "Adults"));
  selector->RefreshData();
  EXPECT_EQ(Names(*selector, true), (std::vector<std::string>{"Adults *", "youth"}));
  // The selector follows the rename by itself; the test never sets the active profile again.
  EXPECT_EQ(selector->ActiveProfile(), "Adults");
  // Its folder did not exist: the location moves under the shared path.
  EXPECT_EQ(TzvProfilesMgr(FMgr.get()).GetProfileDataByName("Adults").DataInstPath,
            AddPathDelimiter(FMgr->SharedPath() + "Adults"));
  // A profile whose folder exists keeps it; a change of case is no clash.
  ASSERT_TRUE(Rename(*selector, "youth", "Youth"));
  // The path still ends in "loc/youth/" in lower case: only the profile's name changed.
  EXPECT_EQ(TzvProfilesMgr(FMgr.get()).GetProfileDataByName("Youth").DataInstPath, Location("youth"));
}

TEST_F(Profiles, DeletingAsksOnceAndOnlyWithASelection) {
  for (const char* name : {"a", "b", "c"}) Create(name);
  auto selector = MakeSelector("a");
  selector->ClearSelection();
  // With nothing selected it returns false before any question is asked.
  EXPECT_FALSE(selector->DoDeleteSelected());
  EXPECT_TRUE(FDialog->Messages.empty());
  // Indexes count from 1, so with a, b and c listed these two calls select b and c, and the second
  // adds to the first.
  selector->SetSelectedIndex(2);
  selector->SetSelected(3, true);
  ASSERT_TRUE(selector->DoDeleteSelected());
  // One question covers both profiles, and the recorder's default mrYes confirms it.
  EXPECT_EQ(FDialog->Messages, (std::vector<std::u16string>{u"Are you sure you want to delete the 2 selected profiles?"}));
  selector->RefreshData();
  EXPECT_EQ(Names(*selector), (std::vector<std::string>{"a"}));
  EXPECT_TRUE(DirectoryExists(Location("b")));  // the data stay
}

TEST_F(Profiles, TheEditDialogChecksTheLocationForItsType) {
  Create("old");
  TForm_ProfileEdit dialog(nullptr, FMgr.get());
  dialog.SetAdding(true);
  dialog.SetProfileName("fresh");
  dialog.SetLocation(Location("fresh"));
  dialog.SetOptionsName("Default");
  dialog.SetType(TForm_ProfileEdit::ptExisting);
  // Nothing was created at this location, so a profile of existing data is refused, and the dialog
  // turns to the page where the problem can be corrected.
  EXPECT_FALSE(dialog.Button_OKClick());
  EXPECT_EQ(FDialog->Messages.back(), sProfileNeedsExistingData);
  EXPECT_EQ(dialog.ActivePage(), TForm_ProfileEdit::pgAdvanced);
  dialog.SetType(TForm_ProfileEdit::ptNew);
  // The same location is accepted once the type is new, so the refusal came from the type alone.
  ASSERT_TRUE(dialog.Button_OKClick());
  EXPECT_TRUE(TzvProfilesMgr(FMgr.get()).ProfileExistsByName("fresh"));
  EXPECT_TRUE(dialog.StartUsing());
}

TEST_F(Profiles, TheManagerLoadsOnCloseOnlyWhenTheActiveProfileChanged) {
  RegisterProfileDataCheck();
  // A destructor undoes the registration even when a failed ASSERT leaves the test early.
  struct Unregister {
    ~Unregister() { RegisterDatabaseCheck(nullptr); }
  } unregister;
  Create("main");
  Create("youth");
  // A profile has to be loaded first, as the cases below compare against the active one.
  ASSERT_EQ(FMgr->LoadProfileByName("main"), 0);
  {
    // Edited without changes: nothing is loaded.
    TForm_ProfileMgr mgr(nullptr, FMgr.get());
    test::DrainSelector(*mgr.ProfileSelector);
    // The hook presses OK as soon as the dialog shows, and stays set until the next block replaces
    // it.
    TForm_ProfileEdit::SetShownHook([](TForm_ProfileEdit& D) { D.Button_OKClick(); });
    mgr.EditProfile(false);
    EXPECT_FALSE(mgr.Changed());
    // FormClose returns -1 when it loads nothing and otherwise the load's result, where 0 is
    // success.
    EXPECT_EQ(mgr.FormClose(), -1);
  }
  {
    // Only its options set changed: loaded again.
    TForm_ProfileMgr mgr(nullptr, FMgr.get());
    test::DrainSelector(*mgr.ProfileSelector);
    TForm_ProfileEdit::SetShownHook([](TForm_ProfileEdit& D) {
      D.SetOptionsName("Evening");
      D.Button_OKClick();
    });
    mgr.EditProfile(false);
    EXPECT_TRUE(mgr.Changed());
    EXPECT_EQ(mgr.FormClose(), 0);
  }
  {
    // Switching marks the profile, and the load waits for the close.
    TForm_ProfileMgr mgr(nullptr, FMgr.get());
    test::DrainSelector(*mgr.ProfileSelector);
    mgr.ProfileSelector->SetSelectedProfile("youth");
    // The handler is called directly so that the manager takes up the new selection before the
    // switch button is pressed.
    mgr.ProfileSelectorSelChange();
    mgr.Button_SwitchToClick();
    // The click has only marked "youth"; FormClose does the load, as the next two checks show.
    EXPECT_EQ(FMgr->ActiveProfileName(), "main");
    EXPECT_EQ(mgr.FormClose(), 0);
    EXPECT_EQ(FMgr->ActiveProfileName(), "youth");
  }
}

TEST_F(Profiles, AProfileWithoutADesiredLocaleShowsItsDataFoldersLocale) {
  Create("main");
  {
    TzvProfile profile(FMgr.get());
    ASSERT_EQ(profile.LoadByName("main"), 0);
    // The data folder must exist before the locale file can be written into it.
    ForceDirectories(profile.DataPath());
    TzvDatabase::WriteLocaleFile(profile.DataPath(), u"de", u"German");
  }
  TForm_ProfileMgr mgr(nullptr, FMgr.get());
  test::DrainSelector(*mgr.ProfileSelector);
  // Row 1 is the only profile, "main", created with kNoLocaleSelected; "de" can therefore only
  // come from the locale file.
  mgr.ProfileSelector->SetSelectedIndex(1);
  mgr.ProfileSelectorSelChange();
  EXPECT_EQ(mgr.ProfileLocaleName(), "de");
  EXPECT_EQ(mgr.LocationHint(), Location("main"));
  std::u16string shown;
  // Reads the locale while the dialog is open, then ends it with cancel instead of OK. The
  // captured variable outlives the EditProfile call that runs the hook.
  TForm_ProfileEdit::SetShownHook([&shown](TForm_ProfileEdit& D) {
    shown = D.LocaleName();
    D.SetModalResult(mrCancel);
  });
  mgr.EditProfile(false);
  EXPECT_EQ(shown, u"de");
}

TEST(ProfilesProbe, AScriptShowsWarningsRowsAndTheMenu) {
  test::IsolatedHome home;
  const std::string script = home.path() + "/script.txt";
  // The script covers two names with invalid characters or dots, one that clashes only by case,
  // and then a rename and switch that must not load until "close".
  test::WriteFile(script, "new youth " + home.path() + "/loc/youth new\n"
                          "new a?b " + home.path() + "/loc/ab new\n"
                          "new .. " + home.path() + "/loc/dd new\n"
                          "new YOUTH " + home.path() + "/loc/Y new\n"
                          "new adult " + home.path() + "/loc/adult new\n"
                          "rename youth Youth2\n"
                          "switch Youth2\n"
                          "close\n");
  const test::ProcessResult r = test::RunProbe("zvprobe-settings", {"profiles", home.path(), script});
  ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
  const std::string out = r.out;
  // Cuts out the output of one command, from its echoed "> " line to the next prompt. The search
  // starts at + 2 to pass its own prompt. For the last command find gives npos, and substr clips
  // the oversized length to the end of the text. A command that was not echoed fails here and
  // yields an empty string.
  const auto after = [&out](const std::string& Line) {
    const size_t at = out.find("\n> " + Line + "\n");
    EXPECT_NE(at, std::string::npos) << Line << "\n" << out;
    return at == std::string::npos ? std::string() : out.substr(at, out.find("\n> ", at + 2) - at);
  };
  // The probe prints the warning's line break as a backslash and an n, which keeps each warning on
  // one line of the transcript.
  const std::string invalid =
      "warning: A Profile name cannot contain any of the following characters:\\n\\ / : * ? \" < > |\n";
  EXPECT_NE(after("new a?b " + home.path() + "/loc/ab new").find(invalid), std::string::npos) << out;
  EXPECT_NE(after("new .. " + home.path() + "/loc/dd new").find(invalid), std::string::npos) << out;
  EXPECT_NE(after("new YOUTH " + home.path() + "/loc/Y new").find("warning: This profile name already exists."),
            std::string::npos)
      << out;
  // "adult" was the last one added with "Start using": it carries the mark
  // until the switch; nothing loads before the close.
  EXPECT_NE(after("rename youth Youth2").find("row: Youth2 "), std::string::npos);
  // An empty section would pass this check too, but the helper has then already reported the
  // missing command.
  EXPECT_EQ(after("switch Youth2").find("load:"), std::string::npos);
  const std::string closed = after("close");
  EXPECT_NE(closed.find("load: Youth2 result 0\n"), std::string::npos) << out;
  EXPECT_NE(closed.find("menu: Youth2 *\n"), std::string::npos) << out;
  // The line break right after the name proves that "adult" no longer carries the " *" mark.
  EXPECT_NE(closed.find("menu: adult\n"), std::string::npos) << out;
}

// The edit dialog's three pages are reached by their tabs; the tab of the
// page shown is the selected one (the pages had no tabs: only the name's
// page could be seen).
TEST_F(Profiles, TheEditDialogsThreePagesAreReachedByTheirTabs) {
  TForm_ProfileEdit dialog(nullptr, FMgr.get());
  dialog.SetAdding(true);
  dialog.Show();
  // Lets the pending show and layout events run before visibility is read.
  QCoreApplication::processEvents();
  // General comes last so that its tab is clicked while another page is shown.
  const std::pair<TForm_ProfileEdit::TPage, ThxPanel*> pages[] = {{TForm_ProfileEdit::pgAdvanced, dialog.TabSheet_Advanced},
                                                                  {TForm_ProfileEdit::pgSortOrder, dialog.TabSheet_SortOrder},
                                                                  {TForm_ProfileEdit::pgGeneral, dialog.TabSheet_General}};
  // Indexed by the page's enum value, so the order must match TPage: General 0, Advanced 1, Sort
  // Order 2.
  const std::u16string captions[] = {u"General", u"Advanced", u"Sort Order"};
  for (auto [page, sheet] : pages) {
    ThxButton* tab = dialog.Tabs[page];
    ASSERT_NE(tab, nullptr);
    EXPECT_TRUE(tab->Showing());
    EXPECT_EQ(tab->Caption(), captions[page]);
    tab->Click();
    EXPECT_EQ(dialog.ActivePage(), page) << Utf16ToUtf8(captions[page]);
    EXPECT_TRUE(sheet->Showing()) << Utf16ToUtf8(captions[page]);
    // Exactly one tab is selected after each click: the one just pressed.
    for (ThxButton* other : dialog.Tabs) EXPECT_EQ(other->Selected(), other == tab);
  }
  dialog.Widget()->hide();
}

// The manager's buttons lie wholly inside the window and are wide enough
// for their captions ("New" was cut at the window's bottom).
TEST_F(Profiles, TheManagersButtonsShowWholeWithTheirCaptions) {
  TForm_ProfileMgr mgr(nullptr, FMgr.get());
  mgr.Show();
  QCoreApplication::processEvents();
  for (ThxButton* button : {mgr.Button_SwitchTo, mgr.Button_Edit, mgr.Button_AddProfile}) {
    const std::string name = Utf16ToUtf8(button->Caption());
    // Climbs from the button to the window and checks each control against its parent. Testing the
    // button alone would miss a panel that holds it whole but is itself cut off by the window.
    for (ThxControl* c = button; c->Parent(); c = c->Parent()) {
      const TRect inside = c->Parent()->ClientRect();
      const TRect at = c->BoundsRect();
      EXPECT_TRUE(at.Left >= inside.Left && at.Top >= inside.Top && at.Right <= inside.Right &&
                  at.Bottom <= inside.Bottom)
          << name << " inside " << Utf16ToUtf8(c->Parent()->Name());
    }
    // Measured with the button's own font. The caption needs 8 pixels to spare, so a text 40 wide
    // asks for a button of at least 48.
    const int text = QFontMetrics(button->Font().ToQFont()).horizontalAdvance(QString::fromStdU16String(button->Caption()));
    EXPECT_LE(text + 8, button->Width()) << name;
  }
  mgr.Widget()->hide();
}

}  // namespace
}  // namespace zv
