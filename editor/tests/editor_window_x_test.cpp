// The presentation editor as the program opens it on a stored library
// song, on the test's own X server, where focus, a minimised window and its
// restore are the window system's and the keys go through the X server:
// moving the focus between the designer and the outline counts as no
// change, a typed word survives a minimise and restore (the load does not
// run again), and the close question follows the typed word; the title
// edit takes the undo keys while it has the focus; the theme combo drops
// its pick-list.
#include <gtest/gtest.h>

#include <string>

#include "editor_program_support.h"
#include "outline_song_library.h"

namespace zv {
namespace {

using editortest::Field;
using editortest::StepOutput;

class XEditorWindow : public editortest::TXProgramSuite {
 protected:
  XEditorWindow() : TXProgramSuite({outlinetest::kFourSlideSongRTF}) {}
};

TEST_F(XEditorWindow, FocusMovesAreNoChangeAndARestoreKeepsTheTypedWord) {
  const test::ProcessResult run = Edit(
      "quiet\nfocus designer\nfocus outline\nselect-slide 2\nfocus title\nfocus outline\ncaret 1:0\ntype Oh \n"
      "minimise-restore\nclose cancel\nclose no\n");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const std::string& out = run.out;
  for (const char* line : {"focus designer", "focus outline", "select-slide 2"})
    EXPECT_EQ(Field(StepOutput(out, line), "unsaved"), "0") << line << "\n" << out;
  // Ctrl+Z and Ctrl+Y belong to the title edit while it has the focus.
  EXPECT_EQ(Field(StepOutput(out, "focus title"), "undo_keys"), "0") << out;
  EXPECT_EQ(Field(StepOutput(out, "select-slide 2"), "undo_keys"), "1") << out;
  const std::string restored = StepOutput(out, "minimise-restore");
  EXPECT_EQ(Field(restored, "unsaved"), "1") << out;
  EXPECT_EQ(Field(restored, "undo"), "Typing") << "the edit is still there\n" << out;
  // The question is asked, Cancel keeps the window and the script goes on.
  const std::string kept = StepOutput(out, "close cancel");
  EXPECT_NE(Field(kept, "question").find("You have unsaved changes."), std::string::npos) << out;
  EXPECT_EQ(kept.find("closed\n"), std::string::npos) << out;
  const std::string closed = StepOutput(out, "close no");
  ASSERT_NE(closed.find("closed\n"), std::string::npos) << out;
  EXPECT_EQ(Field(closed.substr(closed.find("closed\n")), "modal_result"), "8") << out;
  EXPECT_EQ(Field(closed.substr(closed.find("closed\n")), "did_save"), "0") << out;
}

// On X the combo's pick-list is a real popup window: it lists the themes
// the program gives a stored song of a new profile (its one theme), and the
// row clicked closes it and is the master tab's theme.
TEST_F(XEditorWindow, TheThemeComboPopupListsTheThemesAndAClickPicksOne) {
  const test::ProcessResult run = Edit("quiet\ntab masters\ntheme-pick 1\n");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const std::string picked = StepOutput(run.out, "theme-pick 1");
  EXPECT_NE(picked.find("themes: Blank\n"), std::string::npos) << run.out;
  EXPECT_EQ(picked.find("exception:"), std::string::npos) << run.out;
  EXPECT_EQ(picked.find("error:"), std::string::npos) << run.out;
  EXPECT_EQ(Field(picked, "theme_combo"), "Theme - Blank") << run.out;
}

}  // namespace
}  // namespace zv
