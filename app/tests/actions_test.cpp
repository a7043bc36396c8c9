/*
 * Checks the main action table as plain data, then the live QAction objects that ThxMainActions
 * offers under the same names. The first test needs no Qt application; the second starts one and
 * works through a single ThxMainActions, so its steps build on each other: check states, then a
 * handler bound, run and finally blocked by disabling its action.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QActionGroup>
#include <QObject>
#include <set>

#include "app_env.h"
#include "main.h"

namespace zv {
namespace {

TEST(MainActionTable, HoldsEveryCommandOnceWithItsCaption) {
  const auto& rows = MainActionRows();
  EXPECT_EQ(rows.size(), 135u);
  std::set<std::u16string_view> names;
  // insert().second is false for a name already in the set, so a duplicate row fails here and is
  // printed by name.
  for (const ThxMainActionRow& row : rows) EXPECT_TRUE(names.insert(row.Name).second) << std::string(row.Name.begin(), row.Name.end());
  struct Case {
    std::u16string_view Name, Caption, Category;
  };
  for (const Case& c : {Case{u"Action_ResourceSongAdd", u"New &Song...", u"Edit"},
                        Case{u"Action_ScheduleOpen", u"&Open Schedule", u"File"},
                        Case{u"Action_ResourceThemeUpdateSchedule", u"&Update Themes in Schedule", u""},
                        Case{u"Action_InstallPowerPointSupport", u"Install &PowerPoint Support", u"Help"}}) {
    const ThxMainActionRow* row = FindMainActionRow(c.Name);
    // ASSERT, not EXPECT: it leaves the test on null, before the row is dereferenced below.
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Caption, c.Caption);
    EXPECT_EQ(row->Category, c.Category);
  }
  EXPECT_EQ(FindMainActionRow(u"Action_Nothing"), nullptr);
}

TEST(MainActionTable, ActionsTakeStartStateGroupsAndHandlers) {
  // Must come before the first QAction, which needs a running Qt application object.
  test::EnsureAppTestQt();
  QObject owner;
  ThxMainActions actions(&owner);
  EXPECT_FALSE(actions[u"Action_PrintScheduleDetails"]->isEnabled());
  EXPECT_FALSE(actions[u"Action_ViewLivePreviewLeft"]->isVisible());
  EXPECT_EQ(actions[u"Action_ViewResourcePreview"]->data().toInt(), 1);
  EXPECT_EQ(actions[u"Action_ScheduleOpen"]->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
  EXPECT_EQ(actions[u"Action_ScheduleSave"]->toolTip(), QStringLiteral("Save the current schedule"));
  // One view mode at a time; Black and Logo may both be off.
  actions[u"Action_ViewSideBySide"]->setChecked(true);
  actions[u"Action_ViewResourcePreview"]->setChecked(true);
  EXPECT_FALSE(actions[u"Action_ViewSideBySide"]->isChecked());
  actions[u"Action_LogoOnLiveOutput"]->trigger();
  // The second trigger switches Logo off again; a plainly exclusive QActionGroup would keep it
  // checked.
  actions[u"Action_LogoOnLiveOutput"]->trigger();
  EXPECT_FALSE(actions[u"Action_LogoOnLiveOutput"]->isChecked());
  EXPECT_FALSE(actions[u"Action_BackoutLiveOutput"]->isChecked());

  int runs = 0;
  EXPECT_FALSE(actions.HasHandler(u"Action_ResourceSongAdd"));
  EXPECT_FALSE(actions.Execute(u"Action_ResourceSongAdd"));
  actions.Bind(u"Action_ResourceSongAdd", [&] { ++runs; });
  EXPECT_TRUE(actions.HasHandler(actions[u"Action_ResourceSongAdd"]));
  actions[u"Action_ResourceSongAdd"]->trigger();
  EXPECT_TRUE(actions.Execute(u"Action_ResourceSongAdd"));
  actions[u"Action_ResourceSongAdd"]->setEnabled(false);
  // The handler is still bound, but a disabled action refuses to run it.
  EXPECT_FALSE(actions.Execute(u"Action_ResourceSongAdd"));
  // One run from trigger() and one from the enabled Execute; the calls before Bind and after
  // disabling add none.
  EXPECT_EQ(runs, 2);
  // An unknown name throws in Bind, while Find just returns null.
  EXPECT_THROW(actions.Bind(u"Action_Nothing", [] {}), std::logic_error);
  EXPECT_EQ(actions.Find(u"Action_Nothing"), nullptr);
}

}  // namespace
}  // namespace zv
