// The select and settings probes over scripts: what they print is what the
// song list did with its selection over a stored library, and what the
// selector did with its saved layouts.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "probe_song_library.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// Checks what the song list prints for scripted selection, deletion and locating, and how its
// layouts are saved per user. Select and Settings each build a small song library, write the
// script, run the probe and return its output. After then picks the block of one command and Value
// reads one "key: value" line from it, so a test names just the step and the key it cares about.
// Scripts that must fail call RunLibrariesProbe directly, because the helpers expect exit code 0.
test::ProcessResult RunLibrariesProbe(const std::vector<std::string>& Args) {
  return test::RunProbe("zvprobe-libraries", Args);
}

// The lines printed after the Nth (1-based) script line Command.
std::vector<std::string> After(const std::string& Out, const std::string& Command, int Nth = 1) {
  std::istringstream in(Out);
  std::vector<std::string> lines;
  bool inside = false;
  int seen = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("> ", 0) == 0) {
      if (inside) break;
      // The counter goes up only on lines that equal the command, since && stops before it
      // otherwise. With Nth 3, two earlier blocks of the same command are passed over.
      inside = line == "> " + Command && ++seen == Nth;
      continue;
    }
    if (inside) lines.push_back(line);
  }
  return lines;
}

// Returns "(none)" when the key was not printed, which keeps that apart from a key printed with an
// empty value. The delete and locate tests depend on the difference.
std::string Value(const std::vector<std::string>& Lines, const std::string& Key) {
  for (const std::string& line : Lines)
    if (line.rfind(Key + ": ", 0) == 0) return line.substr(Key.size() + 2);
  return "(none)";
}

// Rows is the number of songs. It must cover the highest row a script selects, because the probe
// refuses items outside the list.
std::string Select(int Rows, const std::string& Script) {
  test::TempDir dir;
  const std::string lib = test::MakeSongLibrary(dir, Rows);
  test::WriteFile(dir.file("script.txt"), Script);
  const test::ProcessResult r = RunLibrariesProbe({"select", lib, dir.file("script.txt")});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  return r.out;
}

// The anchor stays at 5 while the focus moves, and the range is what lies between them. Three
// steps down give 5-8, and one step up shrinks it to 5-7.
TEST(LibrariesSelectProbe, ShiftDownThreeTimesThenShiftUp) {
  const std::string out = Select(20, "select 5\nkey shift+down\nkey shift+down\nkey shift+down\nkey shift+up\n");
  const auto third = After(out, "key shift+down", 3);
  EXPECT_EQ(Value(third, "selection"), "5-8") << out;
  EXPECT_EQ(Value(third, "focus"), "8");
  EXPECT_EQ(Value(third, "anchor"), "5");
  const auto up = After(out, "key shift+up");
  EXPECT_EQ(Value(up, "selection"), "5-7");
  EXPECT_EQ(Value(up, "focus"), "7");
}

// The second Ctrl on 7 takes it out of the selection. Of the rows left, 3 and 9, the focus goes to
// the one before it, although 9 is nearer.
TEST(LibrariesSelectProbe, CtrlOnTheFocusedOfThreeFocusesTheNearestBefore) {
  const std::string out = Select(20, "select 3\nselect 9 ctrl\nselect 7 ctrl\nselect 7 ctrl\n");
  const auto last = After(out, "select 7 ctrl", 2);
  EXPECT_EQ(Value(last, "selection"), "3,9") << out;
  EXPECT_EQ(Value(last, "focus"), "3");
}

TEST(LibrariesSelectProbe, ARangeOfTwoHundredRepaintsOnce) {
  const std::string out = Select(250, "select 1\nselect 200 shift\nselect 190 shift\n");
  const auto range = After(out, "select 200 shift");
  EXPECT_EQ(Value(range, "selection"), "1-200") << out;
  EXPECT_EQ(Value(range, "repaints"), "1");
  // Not from a key: the earlier range stays.
  EXPECT_EQ(Value(After(out, "select 190 shift"), "selection"), "1-200");
}

TEST(LibrariesSelectProbe, WhereConditionOfTheSelectedRows) {
  const std::string out =
      Select(20, "clear\nwhere\nselect 3\nselect 4 ctrl\nselect 5 ctrl\nselect 9 ctrl\nwhere\n");
  EXPECT_EQ(Value(After(out, "where", 1), "where"), "rowid IN ()") << out;
  // Neighbouring ids are joined into one BETWEEN and single ones gathered in the IN list. With
  // nothing selected the empty IN list matches no row, so the condition never widens to the whole
  // table.
  EXPECT_EQ(Value(After(out, "where", 2), "where"), "(rowid BETWEEN 3 AND 5 OR rowid IN (9))");
}

// The song list allows deleting unless told otherwise; a No to its
// question keeps the song, a Yes deletes it from the library.
TEST(LibrariesSelectProbe, DeleteWithDeletingOffDeletesNothing) {
  // One selection goes through three presses of Delete. With deleting off, not even the question
  // comes up. Then the question is asked and answered No, so nothing is applied. With deletes-rows
  // on, song 4 is missing from the ids applied afterwards.
  const std::string out = Select(10,
                                 "set allows-delete 0\nselect 4\nkey delete\nset allows-delete 1\nkey delete\n"
                                 "set deletes-rows 1\nkey delete\n");
  const auto refused = After(out, "key delete", 1);
  EXPECT_EQ(Value(refused, "delete"), "(none)") << out;
  EXPECT_EQ(Value(refused, "question"), "(none)");
  EXPECT_EQ(Value(refused, "selection"), "4");
  const auto kept = After(out, "key delete", 2);
  EXPECT_EQ(Value(kept, "delete"), "ids=4");
  EXPECT_EQ(Value(kept, "question"), "Are you sure you want to permanently delete this song?");
  EXPECT_EQ(Value(kept, "applied"), "(none)");
  const auto deleted = After(out, "key delete", 3);
  EXPECT_EQ(Value(deleted, "applied"), "collection=-1 ids=1,2,3,5,6,7,8,9,10");
}

TEST(LibrariesSelectProbe, QuickLocateStartsOverAfterTheTimer) {
  const std::string out = Select(20, "type ro\nlocate-timeout\ntype r\n");
  EXPECT_EQ(Value(After(out, "type ro"), "locate"), "ro") << out;
  // The key must be printed with an empty value here; a missing line would read "(none)". The next
  // r then starts a new text and does not make "ror".
  EXPECT_EQ(Value(After(out, "locate-timeout"), "locate"), "");
  EXPECT_EQ(Value(After(out, "type r"), "locate"), "r");
}

TEST(LibrariesSelectProbe, BadLinesAreErrors) {
  test::TempDir dir;
  const std::string lib = test::MakeSongLibrary(dir, 5);
  // Items outside the list and a wheel delta beyond a wheel message's 16
  // bits are refused, never wrapped.
  for (const char* script : {"bogus\n", "key hyper+down\n", "select\n", "select 4294967297\n", "select 6\n",
                             "select 0\n", "click 6\n", "item -1\n", "wheel 99999\n"}) {
    test::WriteFile(dir.file("script.txt"), script);
    const test::ProcessResult r = RunLibrariesProbe({"select", lib, dir.file("script.txt")});
    EXPECT_EQ(r.exit_code, 1) << script;
    EXPECT_NE(r.err.find("error: "), std::string::npos) << r.err;
  }
  const test::ProcessResult none = RunLibrariesProbe({"select", dir.file("nowhere"), dir.file("script.txt")});
  EXPECT_EQ(none.exit_code, 1);
  EXPECT_NE(none.err.find("error: "), std::string::npos) << none.err;
}

// The caller owns the folder and names the settings database, so it can look at that file after
// the run.
std::string Settings(const test::TempDir& Dir, const std::string& Db, const std::string& Script) {
  const std::string lib = test::MakeSongLibrary(Dir, 3);
  test::WriteFile(Dir.file("script.txt"), Script);
  const test::ProcessResult r = RunLibrariesProbe({"settings", lib, Db, Dir.file("script.txt")});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  return r.out;
}

// The layout of a list with nothing saved: column order, widths in brackets and the two columns
// hidden from the start.
const char* const kListLayout =
    "List active snapped=0 columns: title(200) author(100) copyright(100) administrator(100,hidden) "
    "reference_number(100,hidden)";

// The song list shares one settings key for the whole song library; a new
// list reads its user's saved layout, and a hidable column the saved
// document does not name comes back hidden.
TEST(LibrariesSettingsProbe, SavedOrderReadBackHidesTheUnnamedHidableColumn) {
  test::TempDir dir;
  const std::string out = Settings(dir, dir.file("collections.db"),
                                   "create\nuser 7\ncollection 1\nmove author 0\nhide copyright\nsave\nreset\nload\n");
  const auto saved = After(out, "save");
  EXPECT_EQ(Value(saved, "document"), "setting=1 key=-1000 user=7 type=0") << out;
  const std::string savedOrder =
      "List active snapped=0 columns: author(100) title(200) copyright(100,hidden) administrator(100,hidden) "
      "reference_number(100,hidden)";
  EXPECT_EQ(Value(After(out, "load"), "layout"), savedOrder);
  EXPECT_EQ(Value(After(out, "reset"), "layout").rfind("List active snapped=-1 columns: author(100) title(", 0), 0u)
      << out;
}

TEST(LibrariesSettingsProbe, TwoUsersStayApart) {
  test::TempDir dir;
  const std::string out = Settings(dir, dir.file("collections.db"),
                                   "create\nuser 1\ncollection 1\nmove copyright 0\nsave\n"
                                   "user 2\nreset\nload\nsave\nuser 1\nload\n");
  EXPECT_EQ(Value(After(out, "reset"), "layout"), kListLayout) << out;
  EXPECT_EQ(Value(After(out, "load", 1), "layout"), kListLayout) << out;
  EXPECT_EQ(Value(After(out, "load", 2), "layout"),
            "List active snapped=0 columns: copyright(100) title(200) author(100) administrator(100,hidden) "
            "reference_number(100,hidden)");
}

// Numbers outside what a setting takes are refused, never cut to fit (a
// width of 2^32 + 100 was a width of 100).
TEST(LibrariesSettingsProbe, OutOfRangeNumbersAreErrors) {
  test::TempDir dir;
  const std::string lib = test::MakeSongLibrary(dir, 1);
  // 4294967297 is 2^32 + 1 and 9223372036854775808 is 2^63, one more than a signed 64-bit number
  // holds. The five columns have places 0 to 4, so moving to 5 is out of range.
  for (const char* script : {"width title 4294967396\n", "width title -1\n", "library 4294967297\n",
                             "move title 5\n", "user 9223372036854775808\n"}) {
    test::WriteFile(dir.file("script.txt"), script);
    const test::ProcessResult r = RunLibrariesProbe({"settings", lib, dir.file("c.db"), dir.file("script.txt")});
    EXPECT_EQ(r.exit_code, 1) << script << r.out;
    EXPECT_NE(r.err.find("error: bad number: "), std::string::npos) << script << r.err;
  }
}

TEST(LibrariesSettingsProbe, WithoutResourceTypeTheFileIsNeverMade) {
  test::TempDir dir;
  const std::string db = dir.file("collections.db");
  const std::string out = Settings(dir, db, "type none\ncollection 1\nsave\nload\ncollection 2\n");
  // The probe reports the file as missing after a save, a load and a change of collection, and the
  // check on disk confirms it from outside the probe.
  EXPECT_EQ(Value(After(out, "collection 2"), "db"), "missing") << out;
  EXPECT_FALSE(std::filesystem::exists(db));
}

}  // namespace
}  // namespace zv
