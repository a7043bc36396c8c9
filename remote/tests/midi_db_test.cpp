// The MIDI control database: schema, rows rejected on load, round trips
// and failed saves.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "Platform.MainThread.h"
#include "ZV.MidiControlsHelper.h"
#include "ZV.RecordingMidiDelegate.h"
#include "zv_test_support.h"

namespace zv {
namespace {

namespace fs = std::filesystem;
using namespace std::string_view_literals;

// Saves and loads controls through the helper in a folder made afresh for each test. Constructing
// the helper creates the database with its tables, so it must come before Exec, which writes raw
// rows the helper itself would not produce. Run calls the sqlite3 program to look at the file from
// outside. Later tests follow a whole program session, where StartMidiControls sets up a global
// list that StopMidiControls must take down, and the revision flag tells whether anything is left
// to save.
class MidiDBTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Dir = fs::temp_directory_path() / ("zv_midi_db_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Dir);
    fs::create_directories(Dir);
  }
  void TearDown() override {
    // One test takes the write permission from the folder, and without it the files inside could
    // not be removed.
    fs::permissions(Dir, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(Dir);
  }
  std::string Folder() const { return Dir.string() + "/"; }
  static std::string Run(const std::string& Command) {
    std::string out;
    // If the command cannot be started the result is empty, which then fails the comparison in the
    // test.
    if (FILE* pipe = ::popen(Command.c_str(), "r")) {
      char buffer[4096];
      for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
      ::pclose(pipe);
    }
    return out;
  }
  void Exec(const std::u16string& SQL) {
    // The connection lasts for this one statement and is closed before the helper reads the file.
    ThxSQLiteDB db(Folder() + "MIDIControls.7.db", u"en_US");
    db.ExecSQL(SQL);
  }
  fs::path Dir;
};

TEST_F(MidiDBTest, SchemaEqualsTheGolden) {
  ThxMidiControlsHelper helper(Folder());
  std::ifstream golden(test::TestData("midicontrols.schema"));
  std::stringstream expected;
  expected << golden.rdbuf();
  EXPECT_EQ(Run("sqlite3 '" + helper.DBFileName() + "' .schema"), expected.str());
}

// A pair of command and note lists that cannot be turned into a map.
struct RejectCase {
  const char* Name;
  const char16_t* Commands;
  const char16_t* Notes;
};

class MidiDBRejects : public MidiDBTest, public ::testing::WithParamInterface<RejectCase> {};

TEST_P(MidiDBRejects, LoadsClosedWithAnEmptyMap) {
  ThxMidiControlsHelper helper(Folder());
  Exec(FormatSQL(u"INSERT INTO midicontrol (uid, caption, base_octave, auto_reset, input_device, output_device, "
                 u"commands_csv, notevals_csv, input_channel, permissions) VALUES('{U}', 'Keys', -2, 'TRUE', '', "
                 u"'', %s, %s, -1, 1)",
                 SingleQuoted(GetParam().Commands), SingleQuoted(GetParam().Notes)));
  ThxMidiControlList list;
  helper.LoadControls(list);
  // The row is not dropped: its caption and uid are kept, while the control stays closed with no
  // commands.
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Items(0)->Caption(), u"Keys");
  EXPECT_EQ(list.Items(0)->GetUID(), u"{U}");
  EXPECT_FALSE(list.Items(0)->IsOpen());
  EXPECT_TRUE(list.Items(0)->GetInputCommandMap().empty());
}

// 128 and -1 lie just outside the MIDI note range of 0 to 127. Two commands with one note cannot
// be paired, and the quoted empty item is a command without a name.
INSTANTIATE_TEST_SUITE_P(Table, MidiDBRejects,
                         ::testing::Values(RejectCase{"note128", u"mccPlay", u"128"},
                                           RejectCase{"note_minus1", u"mccPlay", u"-1"},
                                           RejectCase{"counts_differ", u"mccPlay,mccPause", u"13"},
                                           RejectCase{"not_a_number", u"mccPlay", u"x"},
                                           RejectCase{"empty_command", u"\"\",mccPlay", u"1,2"}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Rows as another program or a damaged disk may leave them: each row whose
// automatic reset or map cannot be read keeps its control closed with an
// empty map, and every other row loads.
struct StoredRow {
  const char* Name;
  const char16_t* AutoReset;  // an SQL expression
  const char16_t* Commands;   // an SQL expression
  const char16_t* Notes;      // an SQL expression
  // False means that the control is expected closed with an empty map; AutomaticReset is then not
  // compared.
  bool Loads;
  bool AutomaticReset;
};

// The reset text is read without regard to case: 'TRUE', 'y' and '2' switch it on, 'fAlSe', 0,
// NULL and the empty text leave it off, and 'maybe' or 'yes' refuse the row. A NUL cuts a list
// short: '60', NUL, ',61' leaves one note for two commands and is refused, while a NUL after both
// commands does no harm.
TEST_F(MidiDBTest, ARowThatCannotBeReadIsSkippedAndTheRestLoad) {
  const std::vector<StoredRow> rows = {
      {"true", u"'TRUE'", u"'mccPlay'", u"'60'", true, true},
      {"maybe", u"'maybe'", u"'mccPlay'", u"'60'", false, false},
      {"yes", u"'yes'", u"'mccPlay'", u"'60'", false, false},
      {"empty", u"''", u"'mccPlay'", u"'60'", true, false},
      {"two", u"'2'", u"'mccPlay'", u"'60'", true, true},
      {"integer 0", u"0", u"'mccPlay'", u"'60'", true, false},
      {"lower y", u"'y'", u"'mccPlay'", u"'60'", true, true},
      {"mixed case", u"'fAlSe'", u"'mccPlay'", u"'60'", true, false},
      {"null", u"NULL", u"'mccPlay'", u"'60'", true, false},
      {"NUL alone", u"'TRUE'", u"char(0)", u"'60'", false, false},
      {"NUL between notes", u"'TRUE'", u"'mccPlay,mccPause'", u"'60' || char(0) || ',61'", false, false},
      {"NUL after the list", u"'TRUE'", u"'mccPlay,mccPause' || char(0) || 'x'", u"'60,61'", true, true},
      {"last", u"'FALSE'", u"'mccPause'", u"'61'", true, false},
  };
  ThxMidiControlsHelper helper(Folder());
  // The last three columns go in as they stand, so that NULL, 0 and char(0) work as SQL; the uid
  // and caption are quoted as text.
  for (const StoredRow& row : rows)
    Exec(FormatSQL(u"INSERT INTO midicontrol (uid, caption, base_octave, auto_reset, input_device, output_device, "
                   u"commands_csv, notevals_csv, input_channel, permissions) VALUES(%s, %s, 0, %s, '', '', %s, %s, "
                   u"-1, 1)",
                   SingleQuoted(Utf8ToUtf16(std::string("{") + row.Name + "}")),
                   SingleQuoted(Utf8ToUtf16(row.Name)), std::u16string(row.AutoReset), std::u16string(row.Commands),
                   std::u16string(row.Notes)));
  ThxMidiControlList list;
  // The time limit turns a reader that never gets past a NUL into a failure instead of a hanging
  // run.
  test::WithinSeconds(10, [&] { helper.LoadControls(list); });
  ASSERT_EQ(list.Count(), int(rows.size()));
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].Name);
    // The controls come in the order of the rows, so one index serves both lists.
    IhxMidiControl& control = *list.Items(int(i));
    EXPECT_EQ(control.Caption(), Utf8ToUtf16(rows[i].Name));
    EXPECT_EQ(control.IsOpen(), rows[i].Loads);
    EXPECT_EQ(control.GetInputCommandMap().empty(), !rows[i].Loads);
    if (rows[i].Loads) {
      EXPECT_EQ(control.AutomaticReset(), rows[i].AutomaticReset);
    }
  }
  // The program's start reads the same file and has every control.
  auto delegate = std::make_shared<test::ThxRecordingMidiDelegate>();
  test::WithinSeconds(10, [&] { StartMidiControls(Folder(), delegate); });
  ASSERT_NE(MidiControlList(), nullptr);
  EXPECT_EQ(MidiControlList()->Count(), int(rows.size()));
  // Takes down the global list, which would otherwise be there for the next test.
  StopMidiControls();
}

// What a damaged row leaves of a control saves, and loads again the same:
// a text ends at a NUL (a uid with one made every save's statement end
// there, so no change could be saved).
TEST_F(MidiDBTest, ControlsOfDamagedRowsSaveAndLoadAgainAlike) {
  ThxMidiControlsHelper helper(Folder());
  Exec(u"INSERT INTO midicontrol (uid, caption, base_octave, auto_reset, input_device, output_device, commands_csv, "
       u"notevals_csv, input_channel, permissions) VALUES('{A}' || char(0) || 'x', 'Keys', 0, 'maybe', "
       u"'Keys' || char(0), '', 'mccPlay', '60', -1, 0)");
  Exec(u"INSERT INTO midicontrol_out (uid, caption, base_octave, output_device, commands_csv, notevals_csv, "
       u"output_channel, output_mode, permissions) VALUES('{B}', 'Desk' || char(0) || 'junk', 0, '', '', '', 0, 7, 0)");
  ThxMidiControlList loaded;
  helper.LoadControls(loaded);
  ASSERT_EQ(loaded.Count(), 2);
  // The stored uid is {A}, a NUL and an x; what follows the NUL is gone after loading.
  EXPECT_EQ(loaded.Items(0)->GetUID(), u"{A}");
  EXPECT_EQ(loaded.Items(0)->InputDeviceName(), u"Keys");
  EXPECT_EQ(loaded.Items(1)->Caption(), u"Desk");
  ASSERT_NO_THROW(helper.SaveControls(loaded));
  ThxMidiControlList again;
  helper.LoadControls(again);
  ASSERT_EQ(again.Count(), 2);
  // The second load must match the first, so the shortened texts are what was written back.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(again.Items(i)->GetUID(), loaded.Items(i)->GetUID());
    EXPECT_EQ(again.Items(i)->Caption(), loaded.Items(i)->Caption());
  }
}

TEST_F(MidiDBTest, SavedFileRoundTripsToTheSameDump) {
  ThxMidiControlsHelper helper(Folder());
  {
    ThxMidiControlList list;
    // The apostrophe and the comma test the quoting in the SQL text.
    auto in = list.NewControl(u"Band's keys, left", u"{A}");
    in->SetInputChannel(4);
    in->SetAutomaticReset(false);
    in->UpdateInputCommandMap(u"mccPlay", 60);
    auto out = list.NewControl(u"Desk", u"{B}");
    out->SetControlType(mctOutput);
    out->SetOutputDeviceName(u"Desk:Port 1");
    out->SetOutputCues(MidiCue(mocElement));
    out->RemoveOutputCommand(u"mccPause");
    helper.SaveControls(list);
  }
  // The dump is taken before loading. Saving the loaded list must give it again, so that even
  // columns no check below names are compared.
  const std::string dump = Run("sqlite3 '" + helper.DBFileName() + "' .dump");
  ThxMidiControlList loaded;
  helper.LoadControls(loaded);
  ASSERT_EQ(loaded.Count(), 2);
  EXPECT_EQ(loaded.Items(0)->Caption(), u"Band's keys, left");
  EXPECT_EQ(loaded.Items(0)->InputChannel(), 4);
  EXPECT_FALSE(loaded.Items(0)->AutomaticReset());
  EXPECT_EQ(loaded.Items(0)->GetInputCommandNoteValue(u"mccPlay"), 60);
  EXPECT_EQ(loaded.Items(1)->OutputCues(), MidiCue(mocElement));
  // The map of a new output control less mccPause leaves 16 commands.
  EXPECT_EQ(loaded.Items(1)->GetOutputCommandMap().size(), 16u);
  helper.SaveControls(loaded);
  EXPECT_EQ(Run("sqlite3 '" + helper.DBFileName() + "' .dump"), dump);
}

TEST_F(MidiDBTest, ExportSettingsKeepDefaultsWhenEmpty) {
  ThxMidiControlsHelper helper(Folder());
  // Values that differ from those saved later: the first load finds nothing stored and must leave
  // them alone.
  int edition = 2, routing = 1;
  std::u16string custom;
  helper.LoadMidiExportSettings(edition, routing, custom);
  EXPECT_EQ(edition, 2);
  helper.SaveMidiExportSettings(0, 3, u"A&B 'x'");
  helper.LoadMidiExportSettings(edition, routing, custom);
  EXPECT_EQ(edition, 0);
  EXPECT_EQ(routing, 3);
  EXPECT_EQ(custom, u"A&B 'x'");
}

TEST_F(MidiDBTest, SaveIntoReadOnlyFileFailsAndStaysUnsaved) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes read-only files";
  ThxMidiControlsHelper helper(Folder());
  ThxMidiControlList list;
  list.NewControl(u"Keys", u"");
  ::chmod(helper.DBFileName().c_str(), 0444);
  // SQLite makes its journal beside the database, so the folder is closed to writing as well as
  // the file.
  fs::permissions(Dir, fs::perms::owner_write, fs::perm_options::remove);
  EXPECT_THROW(ThxMidiControlRev::SaveIfChanged([&] { helper.SaveControls(list); }), std::exception);
  // After a failed save the changes still count as unsaved, so a later save will try again.
  EXPECT_TRUE(ThxMidiControlRev::Changed());
}

// A file whose journal cannot be made cannot be written either, also for
// root, whom file permissions do not stop; the stored rows stay.
TEST_F(MidiDBTest, SaveThatCannotJournalFailsAndKeepsTheFile) {
  ThxMidiControlsHelper helper(Folder());
  ThxMidiControlList list;
  list.NewControl(u"Keys", u"");
  helper.SaveControls(list);
  const std::string before = Run("sqlite3 '" + helper.DBFileName() + "' .dump");
  list.NewControl(u"Pads", u"");
  // A folder with the journal's name stops SQLite from making the journal file there.
  fs::create_directory(helper.DBFileName() + "-journal");
  EXPECT_THROW(ThxMidiControlRev::SaveIfChanged([&] { helper.SaveControls(list); }), std::exception);
  EXPECT_TRUE(ThxMidiControlRev::Changed());
  // The obstacle is removed first, so that the sqlite3 program can read the file as usual.
  fs::remove(helper.DBFileName() + "-journal");
  EXPECT_EQ(Run("sqlite3 '" + helper.DBFileName() + "' .dump"), before);
}

TEST_F(MidiDBTest, ProgramStartLoadsGivesTheDelegateAndCountsAsSaved) {
  {
    ThxMidiControlsHelper helper(Folder());
    ThxMidiControlList list;
    list.NewControl(u"Keys", u"{K}");
    helper.SaveControls(list);
  }
  auto delegate = std::make_shared<test::ThxRecordingMidiDelegate>();
  StartMidiControls(Folder(), delegate);
  ASSERT_NE(MidiControlList(), nullptr);
  ASSERT_EQ(MidiControlList()->Count(), 1);
  EXPECT_EQ(delegate->Clients().size(), 1u);
  EXPECT_FALSE(ThxMidiControlRev::Changed());
  // Loading does not count as a change, so there is nothing to write until the caption is set
  // below.
  EXPECT_FALSE(SaveMidiControlsIfChanged());
  MidiControlList()->Items(0)->SetCaption(u"Pads");
  EXPECT_TRUE(SaveMidiControlsIfChanged());
  StopMidiControls();
  // Stopping must also unregister the controls from the delegate, which this test still holds.
  EXPECT_TRUE(delegate->Clients().empty());
  EXPECT_EQ(MidiControlList(), nullptr);
  ThxMidiControlList loaded;
  ThxMidiControlsHelper(Folder()).LoadControls(loaded);
  EXPECT_EQ(loaded.Items(0)->Caption(), u"Pads");
}

TEST(MidiCommaText, QuotesAndSplits) {
  const std::vector<std::u16string> items = {u"a", u"b c", u"d,e", u"f\"g"};
  // Items with a blank, a comma or a quote are put in quotes, and a quote inside is doubled.
  EXPECT_EQ(MidiCommaText(items), u"a,\"b c\",\"d,e\",\"f\"\"g\"");
  EXPECT_EQ(MidiSplitCommaText(MidiCommaText(items)), items);
  // Outside quotes a blank separates items just as a comma does.
  EXPECT_EQ(MidiSplitCommaText(u"1 2,3"), (std::vector<std::u16string>{u"1", u"2", u"3"}));
  EXPECT_TRUE(MidiSplitCommaText(u"").empty());
}

// The list ends at a NUL character, as the run-time library's does.
TEST(MidiCommaText, ANulEndsTheText) {
  struct Case {
    // The length comes from the sv literal, so the characters after a NUL are part of the input.
    std::u16string_view Text;
    std::vector<std::u16string> Items;
  };
  // A comma before the NUL has already begun another item, so "a," gives a and an empty one,
  // whereas blanks alone give none. An item whose closing quote lies beyond the NUL ends there
  // with what it has, here a.
  for (const Case& c : {Case{u"\0"sv, {}}, Case{u"a\0b"sv, {u"a"}}, Case{u"a,\0b"sv, {u"a", u""}},
                        Case{u" \0 ,b"sv, {}}, Case{u"\"a\0b\",c"sv, {u"a"}}}) {
    std::vector<std::u16string> items;
    test::WithinSeconds(5, [&] { items = MidiSplitCommaText(c.Text); });
    EXPECT_EQ(items, c.Items) << Utf16ToUtf8(std::u16string(c.Text));
  }
}

}  // namespace
}  // namespace zv
