// The main window's commands as an operator finds them: every action of
// the one action table either has its handler or is disabled (also when
// something enables it later), every enabled entry of the main menu, the
// tool bar's drop-downs and the item menus runs a command, and the recent
// schedules fill both File > Reopen and the Open button's drop-down.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMetaMethod>

#include <filesystem>
#include <set>
#include <string>

#include "HX.Colors.h"
#include "HX.Strings.h"
#include "HXctrl.Button.VCL.h"
#include "ZV.FileMgr.h"
#include "ZV.Main.Types.h"
#include "ZV.Options.h"
#include "ZVctrl.ScheduleSelector.h"
#include "ZVctrl.SongLibrary.VCL.h"
#include "ZVform.RebuildSearchKeys.VCL.h"
#include "Zevarinthal.h"
#include "app_env.h"
#include "main.h"
#include "main_doubles.h"
#include "main_form_start.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// How many slots an entry's triggered signal reaches (the count is
// protected in QObject).
struct TReceivers : QObject {
  using QObject::receivers;
};

class MainMenus : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureAppTestQt();
    test::EnsureShowStartup();
    FDoubles = std::make_unique<test::TMainWindowDoubles>();
    FProfiles = std::make_unique<test::TProfileServices>();
    FForm = test::StartMainOnTestProfile(FData.path());
    ASSERT_TRUE(FForm->DataLoaded());
  }
  void TearDown() override {
    FForm.reset();
    // The next test loads its own profile's settings, not this one's.
    test::EndTestProfiles();
    FProfiles.reset();
    FDoubles.reset();
  }
  // Every enabled, visible entry of Menu (and its submenus) that is not a
  // submenu itself: "Menu > Entry" names of those that run nothing.
  void DeadEntries(QMenu* Menu, const std::string& Path, std::vector<std::string>& Dead) {
    ThxMainActions& actions = FForm->Actions();
    for (QAction* entry : Menu->actions()) {
      if (entry->isSeparator() || !entry->isVisible() || !entry->isEnabled()) continue;
      const std::string name = Path + " > " + entry->text().toStdString();
      if (entry->menu()) {
        DeadEntries(entry->menu(), name, Dead);
        continue;
      }
      const std::u16string action = entry->objectName().toStdU16String();
      const QString carried = entry->property("zvCarried").toString();
      bool runs;
      if (FindMainActionRow(action))
        runs = actions.HasHandler(action);
      else if (entry->property("zvCarried").isValid())
        runs = !carried.isEmpty() && actions.HasHandler(carried.toStdU16String());
      else
        runs = (entry->*(&TReceivers::receivers))(SIGNAL(triggered(bool))) > 0;
      if (!runs) Dead.push_back(name);
    }
  }

  test::TempDir FData;
  std::unique_ptr<test::TMainWindowDoubles> FDoubles;
  std::unique_ptr<test::TProfileServices> FProfiles;
  std::unique_ptr<TFormZevarinthalMain> FForm;
};

// A library tree's own menu takes the focus while it shows: the tree stays
// the context of its entries (let go, every entry of the collections menu
// was disabled the moment it opened, and New Folder could never be chosen).
TEST_F(MainMenus, ALibraryTreesMenuTakingTheFocusLeavesTheTreeItsContext) {
  ThxLibrarySelector* tree = FForm->SongLibrary;
  ASSERT_TRUE(tree && tree->OnEnter && tree->OnExit);
  tree->OnEnter(tree);
  ASSERT_EQ(FForm->CollectionContext(), tree);
  QMenu* menu = FForm->PrepareCollectionPopup(tree);
  ASSERT_NE(menu, nullptr);
  menu->popup(QPoint(10, 10));
  for (int i = 0; i < 100 && !QApplication::activePopupWidget(); ++i) QCoreApplication::processEvents();
  ASSERT_NE(QApplication::activePopupWidget(), nullptr);
  tree->OnExit(tree);  // as the focus goes to the menu
  EXPECT_EQ(FForm->CollectionContext(), tree);
  menu->close();
  tree->OnExit(tree);  // the operator moves on elsewhere
  EXPECT_EQ(FForm->CollectionContext(), nullptr);
}

TEST_F(MainMenus, EveryEnabledActionHasItsHandlerAndOneWithoutStaysDisabled) {
  ThxMainActions& actions = FForm->Actions();
  std::vector<std::string> enabledWithout;
  for (const ThxMainActionRow& row : MainActionRows()) {
    QAction* action = actions[row.Name];
    if (action->isEnabled() && !actions.HasHandler(row.Name)) enabledWithout.push_back(Utf16ToUtf8(std::u16string(row.Name)));
  }
  EXPECT_TRUE(enabledWithout.empty()) << ::testing::PrintToString(enabledWithout);
  // The rows the Parts leave without a handler, and one taken back: each
  // stays disabled when something enables it.
  for (const char16_t* name : {u"Action_Redo", u"Action_ResourceThemeEdit", u"Action_ResourceMediaEdit"}) {
    ASSERT_FALSE(actions.HasHandler(name)) << Utf16ToUtf8(name);
    actions[name]->setEnabled(true);
    EXPECT_FALSE(actions[name]->isEnabled()) << Utf16ToUtf8(name);
  }
  actions.Bind(u"Action_Redo", [] {});
  EXPECT_TRUE(actions[u"Action_Redo"]->isEnabled()) << "enabled as asked once its handler came";
  actions.Bind(u"Action_Redo", nullptr);
  EXPECT_FALSE(actions[u"Action_Redo"]->isEnabled());
  // The commands that did nothing before.
  for (const char16_t* name :
       {u"Action_Contents", u"Action_ZevarinthalHelper", u"Action_ResetSongsTheme", u"Action_RebuildSearchKeys",
        u"Action_CheckScheduleForChanges", u"Action_AutoExpandScheduleItemsOnDrag", u"Action_CollectionEdit",
        u"Action_HideBible", u"Action_CopyToTheme"})
    EXPECT_TRUE(actions.HasHandler(name)) << Utf16ToUtf8(name);
}

TEST_F(MainMenus, NoEnabledEntryOfTheMenusRunsNothing) {
  std::vector<std::string> dead;
  QMenuBar* bar = FForm->MainMenu();
  ASSERT_NE(bar, nullptr);
  for (QAction* title : bar->actions())
    if (title->menu()) {
      // Opening runs the menus' own preparations (the Edit and Profiles
      // menus bring their actions' states up to date).
      Q_EMIT title->menu()->aboutToShow();
      DeadEntries(title->menu(), title->text().toStdString(), dead);
    }
  for (QMenu* menu : FForm->Widget()->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly))
    if (menu->objectName().startsWith(QStringLiteral("PopupMenu_"))) DeadEntries(menu, menu->objectName().toStdString(), dead);
  EXPECT_TRUE(dead.empty()) << ::testing::PrintToString(dead);
}

TEST_F(MainMenus, TheAutoExpandSwitchIsStoredAndSetOnTheScheduleList) {
  QAction* expand = FForm->Actions()[u"Action_AutoExpandScheduleItemsOnDrag"];
  ASSERT_TRUE(expand->isChecked()) << "on by default";
  expand->trigger();
  EXPECT_FALSE(expand->isChecked());
  EXPECT_FALSE(FForm->ScheduleSelector->AutoExpandOnDragOver());
  const ThxPropertyValue* stored =
      GlobalOptions().UserSettings()->Field(u"User_Settings", u"ScheduleItemAutoExpandDrag");
  ASSERT_NE(stored, nullptr);
  EXPECT_FALSE(stored->AsBoolean());
  // A new window takes the stored choice.
  FForm.reset();
  TFormZevarinthalMain again(nullptr);
  EXPECT_FALSE(again.Actions()[u"Action_AutoExpandScheduleItemsOnDrag"]->isChecked());
  // The choice is the user's, kept beside the profile of this name past
  // the test's folder: the next test starts from the defaults again.
  std::filesystem::remove(FileMgr().UserSettingsFile());
}

// The rebuild runs once the dialog shows and lets the dialog be closed
// only when it ended; a library that cannot be opened (this profile has
// none) leaves its failure in the label and is shown once.
TEST_F(MainMenus, RebuildSearchKeysEndsWithItsOutcomeAndThenMayClose) {
  std::shared_ptr<test::RecordingMessageDlg> boxes = test::RecordingMessageDlg::Register();
  std::u16string status;
  bool closeEnabled = false;
  int runs = 0;
  TForm_RebuildSearchKeys::SetDoneHook([&](TForm_RebuildSearchKeys& Dialog) {
    ++runs;
    status = Dialog.ProgressStatus();
    closeEnabled = Dialog.Button_CancelClose->Enabled();
    Dialog.SetModalResult(mrClose);
  });
  EXPECT_TRUE(FForm->Actions().Execute(u"Action_RebuildSearchKeys"));
  TForm_RebuildSearchKeys::SetDoneHook(nullptr);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(status, u"Error rebuilding Media search keys!");
  EXPECT_TRUE(closeEnabled);
  EXPECT_EQ(boxes->Shown.size(), 1u);
}

// One recent list shown in two places: File > Reopen and the Open button's
// drop-down (under "Browse..." and a separator), newest first, an
// ampersand doubled in the caption.
TEST_F(MainMenus, RecentSchedulesFillFileReopenAndTheOpenButtonsDropDown) {
  QMenu* reopen = nullptr;
  for (QAction* title : FForm->MainMenu()->actions())
    if (title->text() == QStringLiteral("&File"))
      for (QAction* entry : title->menu()->actions())
        if (entry->menu() && entry->text() == QStringLiteral("&Reopen")) reopen = entry->menu();
  ASSERT_NE(reopen, nullptr) << "File has a Reopen submenu";
  EXPECT_EQ(reopen, FForm->MItem_Reopen) << "the list AddRecentSchedule fills";
  EXPECT_FALSE(reopen->menuAction()->isVisible()) << "hidden while empty";
  FForm->AddRecentSchedule(u"/data/first.zvsx");
  FForm->AddRecentSchedule(u"/data/Tom & Jerry.zvsx");
  EXPECT_TRUE(reopen->menuAction()->isVisible());
  ASSERT_EQ(reopen->actions().size(), 2);
  EXPECT_EQ(reopen->actions()[0]->text(), QStringLiteral("/data/Tom && Jerry.zvsx"));
  ThxButton* open = FForm->ToolButton(u"ToolButton_ScheduleOpen");
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->Style(), bsDropDown);
  ASSERT_EQ(open->DropdownMenu(), FForm->PopupMenu_Reopen);
  const QList<QAction*> drop = open->DropdownMenu()->actions();
  ASSERT_EQ(drop.size(), 4);
  EXPECT_EQ(drop[0]->text(), QStringLiteral("Browse..."));
  EXPECT_TRUE(drop[1]->isSeparator());
  EXPECT_EQ(drop[2]->text(), QStringLiteral("/data/Tom && Jerry.zvsx"));
  EXPECT_EQ(drop[3]->text(), QStringLiteral("/data/first.zvsx"));
}

// The Alerts button opens its popup from its drop-down part only; New has
// the new items as its drop-down.
TEST_F(MainMenus, TheToolBarsDropDownsAreTheirMenus) {
  ThxButton* alerts = FForm->ToolButton(u"ToolButton_Alerts");
  ASSERT_NE(alerts, nullptr);
  EXPECT_EQ(alerts->Style(), bsDropDown);
  EXPECT_FALSE(alerts->OnClick) << "a plain click does nothing";
  ThxButton* add = FForm->ToolButton(u"Buton_New");
  ASSERT_NE(add, nullptr);
  ASSERT_NE(add->DropdownMenu(), nullptr);
  std::vector<std::string> entries;
  for (QAction* entry : add->DropdownMenu()->actions())
    entries.push_back(entry->isSeparator() ? "-" : entry->objectName().toStdString());
  EXPECT_EQ(entries, (std::vector<std::string>{"Action_ScheduleNew", "Action_ResourceSongAdd",
                                               "Action_ResourcePresentationNew", "-", "Action_ResourceSongAddWeb"}));
}

// Live, Black, Logo and Clear are drawn pressed while they are on, whether
// a click on the button or the menu's action switched them (the Live button
// only blinked its caption and was never drawn pressed).
TEST_F(MainMenus, TheOutputButtonsAreDrawnPressedWhileOn) {
  ThxButton* live = FForm->ToolButton(u"ToolButton_Live");
  ThxButton* black = FForm->ToolButton(u"ToolButton_BlackScreen");
  ASSERT_TRUE(live && black);
  for (int round = 0; round < 2; ++round) {
    live->Click();
    EXPECT_EQ(live->Selected(), FForm->ShowLiveOutputChecked()) << "round " << round;
    EXPECT_EQ(live->CurState().Selected, FForm->ShowLiveOutputChecked()) << "round " << round;
  }
  FForm->Actions().Execute(u"Action_BackoutLiveOutput");
  ASSERT_TRUE(FForm->IsBlackScreen());
  EXPECT_TRUE(black->Selected());
  black->Click();
  EXPECT_FALSE(FForm->IsBlackScreen());
  EXPECT_FALSE(black->Selected());
  if (!FForm->ShowLiveOutputChecked()) live->Click();
  ASSERT_TRUE(FForm->ShowLiveOutputChecked());
  EXPECT_TRUE(live->Selected()) << "pressed while the outputs show";
}

// The tool bar's captions are drawn in the interface colour's text colour:
// dark on the light bar, light on the dark one (they stayed dark).
TEST_F(MainMenus, TheToolBarsCaptionsReadOnTheDarkInterfaceColour) {
  ThxButton* live = FForm->ToolButton(u"ToolButton_Live");
  ASSERT_NE(live, nullptr);
  auto luma = [&] {
    const TColor c = ColorToRGB(live->Font().Color);
    return (299 * (c & 0xFF) + 587 * ((c >> 8) & 0xFF) + 114 * ((c >> 16) & 0xFF)) / 1000;
  };
  FForm->Actions().Execute(u"Action_InterfaceColorLight");
  const int light = luma();
  FForm->Actions().Execute(u"Action_InterfaceColorDark");
  const int dark = luma();
  FForm->Actions().Execute(u"Action_InterfaceColorLight");
  EXPECT_LT(light, 100);
  EXPECT_GT(dark, 150);
}

}  // namespace
}  // namespace zv
