// The presentation editor on the test's own X server, where focus, a
// minimised window and its restore are the window system's: moving the
// focus between the designer and the outline counts as no change, a typed
// word survives a minimise and restore (the load does not run again), and
// the close question follows the typed word; the title edit takes the
// undo keys while it has the focus; the theme combo drops its pick-list.
#include <gtest/gtest.h>

#include <string>

#include "outline_song_library.h"
#include "probe_blocks.h"
#include "xvfb.h"

namespace zv {
namespace {

using editortest::After;

// The probe's editor over a one-song library on the X server, run with Script.
test::ProcessResult RunSong(const std::string& Display, const std::string& Script) {
  test::XcbProbeEnv env(Display);
  test::TempDir dir;
  outlinetest::MakeSongLibrary(dir, {outlinetest::kFourSlideSongRTF});
  const std::string script = dir.file("script.txt");
  test::WriteFile(script, Script);
  return test::RunProbe("zv_editor_testhost", {"edit", dir.file("data"), "song", "1", script});
}

TEST(XEditorWindow, FocusMovesAreNoChangeAndARestoreKeepsTheTypedWord) {
  test::XvfbServer x;
  if (x.Display().empty()) GTEST_SKIP() << "no Xvfb";
  const test::ProcessResult run = RunSong(x.Display(),
                                         "focus designer\nfocus outline\nselect-slide 2\nfocus title\n"
                                         "focus outline\ntype 1:0 Oh \nminimise-restore\nclose cancel\nclose no\n");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const std::string& out = run.out;
  for (const char* line : {"focus designer", "focus outline", "select-slide 2"})
    EXPECT_NE(After(out, line).find("unsaved: 0\n"), std::string::npos) << line << "\n" << out;
  // Ctrl+Z and Ctrl+Y belong to the title edit while it has the focus.
  EXPECT_NE(After(out, "focus title").find("undo_keys: 0\n"), std::string::npos) << out;
  EXPECT_NE(After(out, "select-slide 2").find("undo_keys: 1\n"), std::string::npos) << out;
  const std::string restored = After(out, "minimise-restore");
  EXPECT_NE(restored.find("unsaved: 1\n"), std::string::npos) << out;
  EXPECT_NE(restored.find("undo: Typing\n"), std::string::npos) << "the edit is still there\n" << out;
  EXPECT_NE(After(out, "close cancel").find("question: You have unsaved changes."), std::string::npos) << out;
  EXPECT_NE(After(out, "close no").find("modal_result: 8\n"), std::string::npos) << out;
  EXPECT_NE(After(out, "close no").find("did_save: 0\n"), std::string::npos) << out;
}

// On X the combo's pick-list is a real popup window: it lists the themes
// and the clicked row becomes the master tab's theme.
TEST(XEditorWindow, TheThemeComboPopupListsTheThemesAndAClickAppliesOne) {
  test::XvfbServer x;
  if (x.Display().empty()) GTEST_SKIP() << "no Xvfb";
  const test::ProcessResult run =
      RunSong(x.Display(), "tab masters\nadd-theme Evening\nadd-theme Morning\ntheme-pick 3\nclose no\n");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const std::string picked = After(run.out, "theme-pick 3");
  EXPECT_NE(picked.find(" Evening Morning\n"), std::string::npos) << run.out;
  EXPECT_NE(picked.find("theme_combo: Theme - Morning\n"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace zv
