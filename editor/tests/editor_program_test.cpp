// The editor as the program opens it on a stored library song (with the
// program's theme, start-up registrations and main window), driven by
// zvprobe-editor offscreen: undo back to the start and forward again.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "editor_program_support.h"

namespace zv {
namespace {

using editortest::Field;
using editortest::StepOutput;

class EditorProgram : public editortest::TLabelledLibrarySuite<EditorProgram> {};

// Undo to the start then Redo: the history is whole both ways (the first
// focus marker, without a control before it, once failed and the stack
// dropped every step).
TEST_F(EditorProgram, UndoingEverythingKeepsTheStepsToRedo) {
  const test::ProcessResult run = Library->Edit(
      "1", "quiet\ncaret 1:0\ntype Oh \ncaret 4:0\ntype Yes \nundo-all\nverbose\nredo-all\n");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const std::string undone = StepOutput(run.out, "undo-all");
  EXPECT_EQ(Field(undone, "undo"), "Can't Undo") << run.out;
  EXPECT_NE(Field(undone, "redo"), "Can't Redo") << run.out;
  EXPECT_EQ(undone.find("exception:"), std::string::npos) << run.out;
  EXPECT_NE(StepOutput(run.out, "verbose").find("text=\"Amazing grace how sweet the sound\""), std::string::npos)
      << run.out;
  const std::string redone = StepOutput(run.out, "redo-all");
  EXPECT_EQ(Field(redone, "redo"), "Can't Redo") << run.out;
  EXPECT_NE(redone.find("text=\"Oh Amazing grace how sweet the sound\""), std::string::npos) << run.out;
  EXPECT_NE(redone.find("text=\"Yes I once was lost but now am found\""), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("box: The step"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

// The editor's spelling button runs the program's interactive check (the
// start-up fills its slot): the misspelt word of the stored song is shown
// with its suggestion and changed in the outline and on the slide.
TEST(EditorProgramSpelling, TheSpellingButtonChecksAndChangesTheWords) {
  editortest::TProgramLibrary library(
      {"{\\rtf1 Verse 1\\par Amazing gracce how sweet the sound\\par That saved a wretch like me\\par}"});
  ASSERT_EQ(library.Made.exit_code, 0) << library.Made.out << library.Made.err;
  const test::ProcessResult run = library.Edit("1", "quiet\nspell-answer change\nclick spelling\nverbose\n");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const std::string checked = editortest::StepOutput(run.out, "click spelling");
  EXPECT_EQ(checked.find("No interactive spell check"), std::string::npos) << run.out;
  EXPECT_NE(checked.find("spelling: gracce -> grace\n"), std::string::npos) << run.out;
  EXPECT_NE(checked.find("box: The spelling check is complete.\n"), std::string::npos) << run.out;
  const std::string after = editortest::StepOutput(run.out, "verbose");
  EXPECT_NE(after.find("text=\"Amazing grace how sweet the sound\""), std::string::npos) << run.out;
  EXPECT_NE(after.find("[101] \"Amazing grace how sweet the sound\""), std::string::npos) << run.out;
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

// A new song typed label by label with Ctrl+Enter: each label starts the
// next slide and the caret follows it (it stayed in the slide before, so
// the labels ran together into one slide).
TEST_F(EditorProgram, CtrlEnterAtTheEndOfALabelTakesTheCaretToTheNewSlide) {
  const test::ProcessResult run = Library->Edit(
      "new", "quiet\ntype Verse 1\nkey ctrl+enter\ntype Verse 2\nkey ctrl+enter\ntype Chorus\nverbose\n");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const std::string typed = StepOutput(run.out, "verbose");
  EXPECT_NE(typed.find("presentation: slides=3 "), std::string::npos) << run.out;
  for (const char* label : {"Verse 1", "Verse 2", "Chorus"})
    EXPECT_NE(typed.find(std::string("CONTENT_SONG: [102] \"") + label + "\" [101] \"\"\n"), std::string::npos)
        << label << "\n" << run.out;
}

// Three verses pasted into the empty new song: a slide each with its own
// lines (the last pasted line became the empty label it was pasted on,
// hidden on the slide); undo and redo give both states back.
TEST_F(EditorProgram, VersesPastedIntoANewSongKeepEveryLineOnItsSlide) {
  const std::string verses = Library->File("verses.txt");
  test::WriteFile(verses,
                  "Lanterns are lit on the harbour\nBoats coming home in the evening\n\n"
                  "Ropes on the pier hold them steady\nNets hanging out by the doorway\n\n"
                  "Stars over water are shining\nNight keeps the fishermen sleeping\n");
  const test::ProcessResult run =
      Library->Edit("new", "quiet\npaste-text " + verses + "\nverbose\nundo\nverbose\nredo\nverbose\n");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const std::string pasted = StepOutput(run.out, "verbose", 1);
  EXPECT_NE(pasted.find("presentation: slides=3 "), std::string::npos) << run.out;
  EXPECT_NE(pasted.find("CONTENT_SONG: [101] \"Stars over water are shining\" [101] \"Night keeps the fishermen "
                        "sleeping\"\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(StepOutput(run.out, "verbose", 2).find("presentation: slides=1 "), std::string::npos) << run.out;
  // The paragraphs and the song texts (the caret and the current slide may
  // stand elsewhere).
  auto table = [](const std::string& Step) {
    std::istringstream in(Step);
    std::string out;
    for (std::string line; std::getline(in, line);)
      if (line.find(" uid=") != std::string::npos || line.rfind("  CONTENT_SONG", 0) == 0) out += line + "\n";
    return out;
  };
  EXPECT_EQ(table(StepOutput(run.out, "verbose", 3)), table(pasted)) << run.out;
  EXPECT_EQ(run.out.find("box: The step"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

// Every button of the editor's tool bars and tabs is as wide as its
// caption needs (Check Spelling and Print Outline were cut to a few
// letters).
TEST_F(EditorProgram, EveryToolBarButtonShowsItsWholeCaption) {
  const test::ProcessResult run = Library->Edit("1", "quiet\nbuttons\n");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const std::string buttons = StepOutput(run.out, "buttons");
  int count = 0;
  for (size_t at = buttons.find("button: "); at != std::string::npos; at = buttons.find("button: ", at + 1)) ++count;
  EXPECT_GT(count, 25) << run.out;
  EXPECT_NE(buttons.find("button: ToolButton_SpellCheck caption=\"Check Spelling\""), std::string::npos) << run.out;
  EXPECT_EQ(buttons.find("fits=0"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace zv
