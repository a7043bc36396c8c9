// Undo and redo round trips in the editor as the program opens it, on a
// stored library song: after edits, undoing everything gives the outline
// and the slides of the start, and redoing everything those of the end,
// with no step refused on the way. The cases are the edits that once broke
// the history (the outline's unmarked last paragraph, a label's hidden
// flag), then random sequences over every key the outline takes, 50 seeds.
// Each sequence stays well under the stack's 100 sequences, so that undo
// reaches the start.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "editor_program_support.h"

namespace zv {
namespace {

using editortest::StepOutput;

// The outline's paragraphs and the song texts of a dumped step.
std::string Table(const std::string& Step) {
  std::istringstream in(Step);
  std::string out;
  for (std::string line; std::getline(in, line);)
    if (line.find(" uid=") != std::string::npos || line.rfind("  CONTENT_SONG", 0) == 0) out += line + "\n";
  return out;
}

class UndoRoundTrip : public editortest::TLabelledLibrarySuite<UndoRoundTrip> {
 protected:
  // Runs the edits, then undo-all and redo-all, and checks both ends.
  static void RoundTrip(const std::vector<std::string>& Edits, const std::string& Name) {
    std::string script = "quiet\nverbose\nquiet\n";
    for (const std::string& e : Edits) script += e + "\n";
    script += "verbose\nquiet\nundo-all\nverbose\nquiet\nredo-all\nverbose\n";
    const test::ProcessResult run = Library->Edit("1", script);
    ASSERT_EQ(run.exit_code, 0) << Name << "\n" << run.err;
    const std::string start = Table(StepOutput(run.out, "verbose", 1));
    const std::string after = Table(StepOutput(run.out, "verbose", 2));
    ASSERT_FALSE(start.empty()) << run.out;
    EXPECT_EQ(Table(StepOutput(run.out, "verbose", 3)), start) << Name << ": undo all\n" << script;
    EXPECT_EQ(Table(StepOutput(run.out, "verbose", 4)), after) << Name << ": redo all\n" << script;
    EXPECT_EQ(run.out.find("box: The step"), std::string::npos) << Name << "\n" << script << run.out;
    EXPECT_EQ(run.out.find("exception:"), std::string::npos) << Name << "\n" << script << run.out;
  }
};

// Paragraph 8 is the song's last, "I have already come"; paragraph 0 the
// label "Verse 1".
TEST_F(UndoRoundTrip, TheEditsThatBrokeTheHistory) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"Enter in the last paragraph", {"caret 8:3", "key enter"}},
      {"Enter at the end of the text", {"caret 8:3", "key end", "key enter", "type x"}},
      {"Backspace at the start of the last paragraph", {"caret 8:0", "key backspace"}},
      {"Ctrl+Enter in the last paragraph", {"caret 8:0", "key ctrl+enter"}},
      {"Ctrl+Enter after typing there", {"caret 8:0", "type Zion", "key ctrl+enter"}},
      {"Delete of a selection to the end", {"caret 8:2", "key shift+end", "key delete"}},
      {"The whole last line replaced by a break", {"caret 8:0", "key shift+end", "key enter", "type y"}},
      {"Backspace at the end of the text", {"caret 8:3", "key end", "key backspace", "key backspace"}},
      {"A typed letter in the last paragraph", {"caret 8:4", "type q"}},
      {"Ctrl+Delete at the end of the text", {"caret 8:3", "key end", "key ctrl+delete"}},
      {"Enter at the start of a label", {"caret 0:0", "key enter"}},
      {"Shift+Enter in a label", {"caret 0:0", "type Zion", "key shift+enter"}},
  };
  for (const auto& [name, edits] : cases) RoundTrip(edits, name);
}

// Undoing Enter typed at the start of a label gives the label back hidden
// on the slide, as it was.
TEST_F(UndoRoundTrip, ALabelKeepsItsHiddenFlagThroughUndo) {
  const test::ProcessResult run = Library->Edit("1", "quiet\ncaret 0:0\nkey enter\nundo\nverbose\n");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(StepOutput(run.out, "verbose").find("0 uid="), std::string::npos) << run.out;
  EXPECT_NE(StepOutput(run.out, "verbose").find("style=102 level=-1 title=1 whidden=1 text=\"Verse 1\""),
            std::string::npos)
      << run.out;
}

// Random edits over every key the outline takes, typing and caret moves.
std::vector<std::string> RandomEdits(unsigned Seed, int Count) {
  static const std::vector<std::string> keys = {
      "enter",     "ctrl+enter", "shift+enter", "tab",         "shift+tab",  "backspace",     "delete",
      "down",      "up",         "left",        "right",       "home",       "end",           "shift+right",
      "shift+down", "shift+left", "ctrl+delete", "ctrl+backspace"};
  static const std::vector<std::string> words = {"x", "ab", "Zion"};
  std::mt19937 random(Seed);
  std::vector<std::string> edits;
  for (int i = 0; i < Count; ++i) {
    const unsigned pick = random() % 100;
    if (pick < 15)
      edits.push_back("type " + words[random() % words.size()]);
    else if (pick < 22)
      edits.push_back("caret " + std::to_string(random() % 4) + ":0");
    else
      edits.push_back("key " + keys[random() % keys.size()]);
  }
  return edits;
}

TEST_F(UndoRoundTrip, RandomEditsOverEveryOutlineKey) {
  for (unsigned seed = 1; seed <= 50; ++seed) RoundTrip(RandomEdits(seed, 20), "seed " + std::to_string(seed));
}

}  // namespace
}  // namespace zv
