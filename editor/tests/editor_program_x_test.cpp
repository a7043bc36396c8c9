// The editor as the program opens it on a stored library song, on the
// test's own X server: the Inspector button maps the inspector's window,
// and Tab and Shift+Tab typed in the outline (through the X server and
// Qt's focus handling) change the list level instead of moving the focus.
#include <gtest/gtest.h>

#include <QImage>

#include <string>

#include "editor_program_support.h"

namespace zv {
namespace {

using editortest::Field;
using editortest::StepOutput;

class XEditorProgram : public editortest::TXProgramSuite {
 protected:
  XEditorProgram() : TXProgramSuite({editortest::kLabelledSongRTF}) {}
};

TEST_F(XEditorProgram, TheInspectorButtonMapsTheInspector) {
  const test::ProcessResult run = Edit("quiet\nclick inspector\nwait 200\nwindows\n");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const std::string windows = StepOutput(run.out, "windows");
  // The X server's view, not the control's flag.
  const size_t inspector = windows.find("inspector: ");
  ASSERT_NE(inspector, std::string::npos) << run.out;
  const std::string line = windows.substr(inspector, windows.find('\n', inspector) - inspector);
  EXPECT_NE(line.find("xserver: mapped=1"), std::string::npos) << run.out;
  EXPECT_NE(line.find("widget_visible=1"), std::string::npos) << run.out;
}

// The song's chorus line promoted with Shift+Tab becomes a slide of its
// own; Tab on that line demotes it again. The focus stays in the outline.
TEST_F(XEditorProgram, TabAndShiftTabChangeTheListLevelInTheOutline) {
  const test::ProcessResult run = Edit("quiet\ncaret 4:0\nkey shift+tab\nkey tab\nverbose\n");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const std::string promoted = StepOutput(run.out, "key shift+tab");
  EXPECT_EQ(Field(promoted, "focus"), "outline") << run.out;
  EXPECT_EQ(Field(promoted, "undo"), "List") << run.out;
  const std::string demoted = StepOutput(run.out, "key tab");
  EXPECT_EQ(Field(demoted, "focus"), "outline") << run.out;
  const std::string table = StepOutput(run.out, "verbose");
  EXPECT_NE(table.find("slides: 3 caret:"), std::string::npos) << run.out;
  EXPECT_NE(table.find("level=0 title=0 whidden=0 text=\"I once was lost but now am found\""), std::string::npos)
      << run.out;
}

// The tool bars and the tab buttons as the X server shows them: the bars'
// colour behind the flat buttons (they were black, the captions black or
// dark grey on it), in the editor's top two rows.
TEST_F(XEditorProgram, TheToolBarsArePaintedBehindTheirButtons) {
  const std::string shot = FLibrary.File("editor.png");
  const test::ProcessResult run = Edit("quiet\nshot " + shot + "\n");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const QImage image(QString::fromStdString(shot));
  ASSERT_FALSE(image.isNull()) << run.out;
  // The main bar and the title bar, then the Words, Masters and Slides tabs.
  for (const QRect& bar : {QRect(0, 2, image.width(), 26), QRect(0, 36, 240, 20)}) {
    int black = 0;
    for (int y = bar.top(); y <= bar.bottom(); ++y)
      for (int x = bar.left(); x <= bar.right(); ++x)
        if (qGray(image.pixel(x, y)) < 40) ++black;
    EXPECT_LT(black, bar.width() * bar.height() / 5) << bar.y() << "\n" << run.out;
  }
}

// The designer's slide as the X server shows it follows the outline: words
// typed there, then their undo (the canvas kept what it showed first, the
// placeholder of a new song or the old words, until it was repainted for
// another reason).
TEST_F(XEditorProgram, TheDesignerShowsTheWordsTypedInTheOutlineAndTheirUndo) {
  const std::string before = FLibrary.File("before.png"), typed = FLibrary.File("typed.png"),
                    undone = FLibrary.File("undone.png");
  const test::ProcessResult run = Edit("quiet\nwait 300\nshot " + before + "\ncaret 1:0\ntype Oh \nwait 300\nshot " +
                                       typed + "\nundo\nwait 300\nshot " + undone + "\n");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // The designer's part of the window, right of the outline.
  auto canvas = [](const std::string& File) {
    const QImage image(QString::fromStdString(File));
    return image.isNull() ? image : image.copy(QRect(400, 80, image.width() - 420, image.height() - 200));
  };
  const QImage first = canvas(before), second = canvas(typed), third = canvas(undone);
  ASSERT_FALSE(first.isNull() || second.isNull() || third.isNull()) << run.out;
  EXPECT_NE(first, second) << "the typed words are not shown\n" << run.out;
  EXPECT_NE(second, third) << "the undone words are still shown\n" << run.out;
}

// A font style and a colour fill picked in the inspector (its lists clicked
// and keys pressed in them, through the X server) show in the designer's
// slide at once: the canvas kept the old look until a zoom laid the slide
// out again.
TEST_F(XEditorProgram, AFontStyleAndAFillPickedInTheInspectorShowInTheDesigner) {
  struct Case {
    const char* Page;
    const char* Pick;
  };
  for (const Case& c : {Case{"12", "pick inspector:ComboBox_TextFontStyle down down enter"},
                        Case{"7", "pick inspector:ComboBox_Fill down enter"}}) {
    const std::string before = FLibrary.File("before.png"), after = FLibrary.File("after.png");
    const test::ProcessResult run =
        Edit(std::string("quiet\nclick designer\nwait 300\nclick inspector\nwait 300\ninspector-page ") + c.Page +
             "\nwait 300\nshot " + before + "\n" + c.Pick + "\nwait 600\nshot " + after + "\n");
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(StepOutput(run.out, c.Pick).find("exception"), std::string::npos) << run.out;
    // The designer's part right of the inspector's window.
    auto canvas = [](const std::string& File) {
      const QImage image(QString::fromStdString(File));
      return image.isNull() ? image : image.copy(QRect(740, 180, image.width() - 760, 380));
    };
    const QImage first = canvas(before), second = canvas(after);
    ASSERT_FALSE(first.isNull() || second.isNull()) << run.out;
    int differing = 0;
    for (int y = 0; y < first.height(); ++y)
      for (int x = 0; x < first.width(); ++x) differing += first.pixel(x, y) != second.pixel(x, y);
    EXPECT_GT(differing, 500) << c.Pick << ": the canvas kept its old look\n" << run.out;
  }
}

}  // namespace
}  // namespace zv
