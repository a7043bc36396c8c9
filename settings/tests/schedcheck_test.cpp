// The schedule check as a user meets it: profiles made with the storage
// probe, schedules with the package writer and the schedule list's drops
// (the libraries' probes), items "edited" in the schedule database, and
// the check and import run through the settings probe. The comparison's
// own rules (reconciling, the select-all agreement) are tested directly.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "HX.Files.h"
#include "HX.SQLiteDB.h"
#include "HX.SysUtils.h"
#include "ZVform.ScheduleCheck.VCL.h"
#include "zv_test_support.h"

namespace zv {
namespace {

using namespace TzvScheduleComparison;

// Runs the schedule check from end to end: probe programs build a profile with one song and
// schedules that hold copies of it, direct SQL makes a copy differ, and the settings probe checks
// or imports and prints the outcome as text. Each probe is its own process, so the profile and
// schedule files carry all state from one step to the next. The fixture's helpers run these steps
// and pick rows and values out of the text. The last two tests call the comparison's functions
// directly on small hand-made inputs.
size_t Count(const std::string& Text, const std::string& Part) {
  size_t n = 0;
  // The search goes on one character after each hit, so overlapping matches count too.
  for (size_t at = Text.find(Part); at != std::string::npos; at = Text.find(Part, at + 1)) ++n;
  return n;
}

// A profile with one song and a schedule of drops from it.
class ScheduleCheckFixture : public ::testing::Test {
 protected:
  // The database must exist before the song is added. This is song 1 of the scripts' "drop songs
  // 1", and its second line holds the word that Edit replaces.
  void SetUp() override {
    Run("zvprobe-storage", {"createdb", FProfile, "en"});
    test::WriteFile(FDir.file("song.rtf"),
                    "{\\rtf1\\ansi Amazing grace how sweet the sound\\par That saved a wretch like me\\par}");
    Run("zvprobe-storage", {"addsong", FProfile, "Amazing Grace", "Newton", FDir.file("song.rtf")});
  }
  // A failed probe is reported but does not stop the test, so the checks on its output still run.
  // Args needs at least the command, which the failure text names.
  test::ProcessResult Run(const std::string& Probe, const std::vector<std::string>& Args) {
    test::ProcessResult r = test::RunProbe(Probe, Args);
    EXPECT_EQ(r.exit_code, 0) << Probe << " " << Args[0] << ": " << r.err;
    return r;
  }
  // A new schedule with the lines of a schedule-ops script.
  std::string Schedule(const std::string& Name, const std::string& Script) {
    const std::string file = FDir.file(Name);
    Run("zvprobe-storage", {"pkgdb", "create", file});
    test::WriteFile(FDir.file(Name + ".ops"), Script);
    Run("zvprobe-libraries", {"schedule-ops", file, FProfile, FDir.file(Name + ".ops")});
    return file;
  }
  // What an edit in another program leaves: a new layout revision, and
  // with Words the second line changed.
  static void Edit(const std::string& File, int64_t Item, bool Words) {
    ThxSQLDB db(File, u"", false);
    // Moves the copy's revision away from the library's: a copy at revision 1 goes to 8.
    db.ExecSQL(FormatSQL(u"UPDATE presentation SET layout_revision=layout_revision+7 WHERE rowid=%d", Item));
    // The words are not in the presentation row but in text resources, reached through its slides
    // and their elements. Only resources of this item are changed, so another copy or the library
    // song keeps "wretch".
    if (Words)
      db.ExecSQL(FormatSQL(u"UPDATE resource_text SET rtf=replace(rtf, 'wretch', 'sinner') WHERE resource_id IN "
                           u"(SELECT e.foreground_resource_id FROM slide s JOIN element e ON e.slide_id=s.rowid "
                           u"WHERE s.presentation_id=%d)",
                           Item));
  }
  // Puts the command, profile and schedule in front, so callers pass only the options. Without
  // "--user" it runs as an automatic check.
  test::ProcessResult Check(const std::string& Schedule, std::vector<std::string> Args = {}) {
    Args.insert(Args.begin(), {"schedcheck", FProfile, Schedule});
    return Run("zvprobe-settings", Args);
  }
  // Collects the lines after the table's header for as long as they begin with a row number.
  // Without a header the result is empty, the same as a table without rows.
  static std::vector<std::string> Rows(const std::string& Out) {
    std::vector<std::string> rows;
    size_t at = Out.find("row\ttitle\tstate\taction\tchecked\n");
    if (at == std::string::npos) return rows;
    at = Out.find('\n', at) + 1;
    // The cast is needed because isdigit is undefined for negative char values, which UTF-8 text
    // can contain.
    while (at < Out.size() && std::isdigit(static_cast<unsigned char>(Out[at]))) {
      const size_t end = Out.find('\n', at);
      rows.push_back(Out.substr(at, end - at));
      at = end + 1;
    }
    return rows;
  }
  // Takes the first row only, which is enough because the profile holds a single song.
  std::string Words() {
    ThxSQLDB db(FProfile + "/SongWords.db", u"", true);
    return Utf16ToUtf8(db.ExecSQLResultTable(u"SELECT words FROM word")->GetField(0)->AsString());
  }

  // Must stay before FProfile, whose initializer uses it.
  test::TempDir FDir;
  std::string FProfile = FDir.file("profile");
};

TEST_F(ScheduleCheckFixture, AllMatchingTellsOnlyAUserCheck) {
  const std::string file = Schedule("same.db", "drop songs 1 0 new\n");
  const std::string before = test::ReadFile(file);
  const test::ProcessResult user = Check(file, {"--user"});
  EXPECT_EQ(test::ProbeValue(user.out, "message"), "There were no schedule changes found.");
  EXPECT_EQ(test::ProbeValue(user.out, "found"), "0");
  const test::ProcessResult automatic = Check(file);
  // ProbeValue returns this marker when the output has no such line: the automatic check found
  // nothing and stayed silent.
  EXPECT_EQ(test::ProbeValue(automatic.out, "message"), "<missing message>");
  EXPECT_EQ(test::ProbeValue(automatic.out, "found"), "0");
  // The check only reads the schedule.
  EXPECT_EQ(test::ReadFile(file), before);
}

TEST_F(ScheduleCheckFixture, EditedSecondCopyIsAddedBesideTheLibrarySong) {
  // Two drops give items 1 and 2 in the schedule; only the second is edited below.
  const std::string file = Schedule("twice.db", "drop songs 1 0 new\ndrop songs 1 0 new\n");
  Edit(file, 2, true);
  const std::string before = test::ReadFile(file);
  const test::ProcessResult r = Check(file, {"--user"});
  // The first copy still matches the library song, so the edited one is offered as a new song
  // instead of replacing it.
  EXPECT_EQ(Rows(r.out), (std::vector<std::string>{"1\tAmazing Grace\tadd as new\tAdd to Resource\t1"}));
  EXPECT_EQ(test::ProbeValue(r.out, "found"), "1");
  // The only row goes to the library, so the box that selects all for the library is ticked.
  EXPECT_EQ(test::ProbeValue(r.out, "select_all_resources"), "1");
  EXPECT_EQ(test::ReadFile(file), before);
}

TEST_F(ScheduleCheckFixture, CompareAnswersSetTheRow) {
  const std::string file = Schedule("compare.db", "drop songs 1 0 new\n");
  Edit(file, 1, true);
  struct TCase {
    const char* Answer;
    const char* Row;
  } cases[] = {
      {"resource", "1\tAmazing Grace\tupdate schedule\tUpdate Schedule\t1"},
      {"schedule", "1\tAmazing Grace\tchanged\tReplace in Resource\t1"},
      {"skip", "1\tAmazing Grace\tchanged\tDo Nothing\t0"},
      {"cancel", "1\tAmazing Grace\tchanged\tReplace in Resource\t1"},
  };
  // Every answer starts from the same unimported file, so none affects the next. "skip" keeps the
  // state but unchecks the row, while "cancel" leaves the row as it is for "schedule", ready to
  // replace the library's song.
  for (const TCase& c : cases) {
    const test::ProcessResult r = Check(file, {"--user", "compare", "1", c.Answer});
    EXPECT_EQ(test::ProbeValue(r.out, "compare_enabled"), "1") << c.Answer;
    EXPECT_EQ(Rows(r.out), (std::vector<std::string>{c.Row})) << c.Answer;
  }
}

TEST_F(ScheduleCheckFixture, IdenticalEditedCopiesAreListedOnceAndBothUpdated) {
  const std::string file = Schedule("copies.db", "drop songs 1 0 new\ndrop songs 1 0 new\n");
  Edit(file, 1, true);
  Edit(file, 2, true);
  // The action is set on row 1 only, yet the import has to reach both copies that the row stands
  // for.
  const test::ProcessResult r = Check(file, {"--user", "act", "1", "update", "--import"});
  EXPECT_EQ(Rows(r.out), (std::vector<std::string>{"1\tAmazing Grace\tupdate schedule\tUpdate Schedule\t1"}));
  EXPECT_EQ(test::ProbeValue(r.out, "select_all_schedule"), "1");
  EXPECT_EQ(test::ProbeValue(r.out, "import"), "ok");
  // Both copies took the library's revision again.
  EXPECT_EQ(Count(r.out, "schedule item: "), 2u) << r.out;
  EXPECT_EQ(Count(r.out, " rev 1 Amazing Grace"), 3u) << r.out;  // the library song and both copies
  // A new process finds nothing left to do, so the import really wrote to the schedule file.
  EXPECT_EQ(test::ProbeValue(Check(file, {"--user"}).out, "message"), "There were no schedule changes found.");
}

TEST_F(ScheduleCheckFixture, ReplaceInResourceWritesTheScheduleWordsIntoTheLibrary) {
  const std::string file = Schedule("replace.db", "drop songs 1 0 new\n");
  Edit(file, 1, true);
  // No action is chosen here: replacing the library's song is what a changed item does by default.
  const test::ProcessResult r = Check(file, {"--user", "--import"});
  EXPECT_EQ(Rows(r.out), (std::vector<std::string>{"1\tAmazing Grace\tchanged\tReplace in Resource\t1"}));
  EXPECT_EQ(test::ProbeValue(r.out, "import"), "ok");
  EXPECT_NE(Words().find("sinner"), std::string::npos);
  // Together with the line above this shows that the words were replaced and not added to the old
  // ones.
  EXPECT_EQ(Words().find("wretch"), std::string::npos);
}

// A video dropped on the schedule from the desktop, which the media
// library lacks, is listed as missing and the import adds it.
TEST_F(ScheduleCheckFixture, ImportAddsAVideoTheLibraryLacks) {
  const std::string clip = FDir.file("clip.mp4");
  // Makes a one-second test pattern, so the test needs ffmpeg on the path. Without the clip
  // nothing below has a meaning, hence the ASSERT.
  const test::ProcessResult made =
      test::RunProcess({"/usr/bin/env", "ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                        "testsrc=size=64x48:rate=10:duration=1", "-pix_fmt", "yuv420p", clip});
  ASSERT_EQ(made.exit_code, 0) << made.err;
  const std::string file = Schedule("video.db", "files " + clip + "\n");
  const test::ProcessResult r = Check(file, {"--user", "--import"});
  EXPECT_EQ(Rows(r.out), (std::vector<std::string>{"1\tclip\tmissing\tAdd to Resource\t1"})) << r.out;
  EXPECT_EQ(test::ProbeValue(r.out, "import"), "ok") << r.out;
  const test::ProcessResult media = test::RunProcess(
      {"/usr/bin/sqlite3", FProfile + "/Media.db",
       "SELECT (title COLLATE BINARY) || ':' || media_type || ':' || (filename COLLATE BINARY) FROM media"});
  // The title is the file name without its extension and the stored name has no folder. Comparing
  // the whole output also proves that just one row was added.
  EXPECT_EQ(media.out, "clip:" + std::to_string(int(mtVideo)) + ":clip.mp4\n") << media.err;
}

TEST_F(ScheduleCheckFixture, OnlyLyricsHidesASongThatDiffersOnlyInLook) {
  const std::string file = Schedule("look.db", "drop songs 1 0 new\n");
  // Changes only the revision, so the song counts as different while its words still agree.
  Edit(file, 1, false);
  EXPECT_EQ(Rows(Check(file, {"--user"}).out).size(), 1u);
  const test::ProcessResult r = Check(file, {"--user", "--lyrics-only"});
  EXPECT_TRUE(Rows(r.out).empty()) << r.out;
  // With the words changed as well the song is listed again, so the option does not simply hide
  // everything.
  Edit(file, 1, true);
  EXPECT_EQ(Rows(Check(file, {"--user", "--lyrics-only"}).out).size(), 1u);
}

TEST_F(ScheduleCheckFixture, UpdateScheduleForAllLeavesMissingItemsUnchecked) {
  const std::string file = FDir.file("fixture.db");
  Run("zvprobe-libraries", {"schedule-fixture", file});
  test::WriteFile(FDir.file("more.ops"), "drop songs 1 0 new\n");
  Run("zvprobe-libraries", {"schedule-ops", file, FProfile, FDir.file("more.ops")});
  // The song just dropped has no row number known here, so it is found as the highest one outside
  // any group. Its new revision gives the list an item that the library does have, beside the
  // fixture's missing ones.
  ThxSQLDB(file, u"", false).ExecSQL(
      u"UPDATE presentation SET layout_revision=layout_revision+7 WHERE rowid=(SELECT max(rowid) FROM presentation "
      u"WHERE group_level=0)");
  const test::ProcessResult r = Check(file, {"--user", "all", "schedule", "1"});
  const std::vector<std::string> rows = Rows(r.out);
  ASSERT_FALSE(rows.empty()) << r.out;
  int missing = 0;
  for (const std::string& row : rows) {
    if (row.find("\tmissing\t") != std::string::npos) {
      ++missing;
      // A missing item has no library version to take over, so updating the schedule cannot apply
      // to it. The row's last character is its checked column.
      EXPECT_EQ(row.back(), '0') << row;
    } else {
      EXPECT_NE(row.find("\tupdate schedule\tUpdate Schedule\t1"), std::string::npos) << row;
    }
  }
  // Without this the test could pass with no missing item in the list at all.
  EXPECT_GT(missing, 0);
}

TEST_F(ScheduleCheckFixture, AbsentScheduleFindsNothingAndMakesNoFile) {
  const std::string file = FDir.file("absent.db");
  const test::ProcessResult r = Check(file, {"--user"});
  EXPECT_EQ(test::ProbeValue(r.out, "found"), "0");
  EXPECT_EQ(test::ProbeValue(r.out, "message"), "<missing message>");
  // SQLite creates a missing file when it opens one for writing, so a mere check could otherwise
  // leave an empty schedule behind.
  EXPECT_FALSE(FileExists(file));
}

TEST_F(ScheduleCheckFixture, ReadErrorIsNeverNoChanges) {
  const std::string open = Schedule("damaged.db", "drop songs 1 0 new\n");
  // The file is cut after it was opened, so the failure comes while reading and not from the open.
  const test::ProcessResult damaged = Check(open, {"--user", "--truncate-after-open"});
  EXPECT_EQ(damaged.out.find("There were no schedule changes found."), std::string::npos) << damaged.out;
  EXPECT_NE(test::ProbeValue(damaged.out, "read_error"), "<missing read_error>") << damaged.out;
  // rfind from position 0 matches only at the start, so this tests that the message begins with
  // this text.
  EXPECT_EQ(test::ProbeValue(damaged.out, "message").rfind("The schedule could not be checked: ", 0), 0u)
      << damaged.out;
  const std::string file = Schedule("short.db", "drop songs 1 0 new\n");
  const std::string bytes = test::ReadFile(file);
  // Here the file is already cut to a third before anything opens it.
  test::WriteFile(file, bytes.substr(0, bytes.size() / 3));
  EXPECT_ANY_THROW(Compare(file, FProfile));
  const test::ProcessResult r = Check(file, {"--user"});
  EXPECT_EQ(r.out.find("There were no schedule changes found."), std::string::npos) << r.out;
  // Compare itself throws for an absent file, whereas the check in the test above quietly reports
  // nothing found.
  EXPECT_ANY_THROW(Compare(FDir.file("gone.db"), FProfile));
  EXPECT_FALSE(FileExists(FDir.file("gone.db")));
}

// Items with the same type and UID stand for the same library song, which is what Reconcile
// relates to each other.
TzvScheduleCheckItem Item(const char16_t* UID, ThxScheduleCheckState State) {
  TzvScheduleCheckItem item;
  item.PresentationType = ptSong;
  item.PresentationUID = UID;
  item.Flag = State;
  return item;
}

// Item 0 is the one just set, item 1 another copy of the same song, and item 2 a different song
// that must stay as it is. When two copies are both changed, one becomes an addition: the current
// one normally, but the other one if the user made the choice. A changed item beside a matching
// copy likewise gives way unless the user chose it.
TEST(ScheduleComparison, ReconcilingLeavesOneReplacement) {
  struct TCase {
    ThxScheduleCheckState Current, Other;
    bool UserChoice;
    ThxScheduleCheckState CurrentAfter, OtherAfter;
  } cases[] = {
      {scsSame, scsChanged, false, scsSame, scsAddAsNew},
      {scsChanged, scsSame, false, scsAddAsNew, scsSame},
      {scsChanged, scsSame, true, scsChanged, scsSame},
      {scsChanged, scsChanged, false, scsAddAsNew, scsChanged},
      {scsChanged, scsChanged, true, scsChanged, scsAddAsNew},
      {scsUpdateSchedule, scsChanged, true, scsUpdateSchedule, scsChanged},
  };
  for (const TCase& c : cases) {
    TzvScheduleCheckItems items{Item(u"a", c.Current), Item(u"a", c.Other), Item(u"b", scsChanged)};
    Reconcile(items, 0, c.UserChoice);
    EXPECT_EQ(items[0].Flag, c.CurrentAfter) << StateName(c.Current) << "/" << StateName(c.Other);
    EXPECT_EQ(items[1].Flag, c.OtherAfter) << StateName(c.Current) << "/" << StateName(c.Other);
    EXPECT_EQ(items[2].Flag, scsChanged);
  }
}

TEST(ScheduleComparison, StatesAgreeAndActionTexts) {
  // Changed and missing agree although their texts differ, as both send the item to the library.
  EXPECT_TRUE(StatesAgree(scsChanged, scsMissing));
  EXPECT_TRUE(StatesAgree(scsAddAsNew, scsRepeat));
  EXPECT_TRUE(StatesAgree(scsUpdateSchedule, scsUpdateSchedule));
  EXPECT_FALSE(StatesAgree(scsUpdateSchedule, scsChanged));
  // Even equal states do not agree here, since a matching item has nothing to select.
  EXPECT_FALSE(StatesAgree(scsSame, scsSame));
  EXPECT_FALSE(StatesAgree(scsNotCompared, scsChanged));
  EXPECT_EQ(ActionText(scsChanged), u"Replace in Resource");
  EXPECT_EQ(ActionText(scsMissing), u"Add to Resource");
  EXPECT_EQ(ActionText(scsAddAsNew), u"Add to Resource");
  EXPECT_EQ(ActionText(scsUpdateSchedule), u"Update Schedule");
  EXPECT_FALSE(HasLibrary(ptScripture));
  EXPECT_FALSE(HasLibrary(ptWeb));
}

}  // namespace
}  // namespace zv
