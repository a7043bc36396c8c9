// The popups' probe commands as a user runs them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZV.SongLabels.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// Each call is a new process, so edits carry over only within one argument list. Steps run in the
// order in which they are given.
test::ProcessResult Probe(const std::vector<std::string>& Args) { return test::RunProbe("zvprobe-settings", Args); }

// A key is written as its code, with C- for Ctrl and S- for Shift: 66 is B and 116 is F5. An empty
// row follows the stored ones, and adding stays disabled while that row is empty or holds Ctrl
// alone. The duplicate still shows as a row of its own and is dropped only from the result, so
// C-66, C-66, 116 becomes "C-66,116".
TEST(ProbePopups, ShortcutsShowTheStoredRowsCtrlAloneAndStoreADuplicateOnce) {
  test::ProcessResult r = Probe({"shortcuts", "C-66,S-116"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(test::ProbeValue(r.out, "row 0"), "\"CTRL+B\"");
  EXPECT_EQ(test::ProbeValue(r.out, "row 1"), "\"SHIFT+F5\"");
  EXPECT_EQ(test::ProbeValue(r.out, "row 2"), "\"\"");
  EXPECT_EQ(test::ProbeValue(r.out, "add_enabled"), "false");

  r = Probe({"shortcuts", "C-66", "ctrl"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(test::ProbeValue(r.out, "row 1"), "\"CTRL+\"");
  EXPECT_EQ(test::ProbeValue(r.out, "add_enabled"), "false");

  r = Probe({"shortcuts", "C-66", "C-66", "add", "116"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(test::ProbeValue(r.out, "row 1"), "\"CTRL+B\"");
  EXPECT_EQ(test::ProbeValue(r.out, "row 2"), "\"F5\"");
  EXPECT_EQ(test::ProbeValue(r.out, "result"), "\"C-66,116\"");

  EXPECT_NE(Probe({"shortcuts", "C-66", "nokey"}).exit_code, 0);
}

// A row prints its font, whether its reset is enabled, the hint and the code range. One changed
// row is enough to enable the reset of all; once --all-defaults has run, nothing is left to reset.
// The second run expects no file, so it must not see the one that the first run wrote.
TEST(ProbePopups, FallbacksShowTheChangedRowsAndWriteOnlyOnOk) {
  test::ProcessResult r = Probe({"fallbacks", "--set", "Thai=DejaVu Sans", "--default", "Basic Latin", "ok"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(test::ProbeValue(r.out, "row Thai"), "\"DejaVu Sans\" enabled \"\" \"Unicode code points: U+000E00..U+000E7F\"");
  EXPECT_EQ(test::ProbeValue(r.out, "row Basic Latin"),
            "\"\" disabled \"This item is already set to the default.\" \"Unicode code points: U+000000..U+00007F\"");
  EXPECT_EQ(test::ProbeValue(r.out, "set_all_enabled"), "true");
  EXPECT_NE(r.out.find("file: Thai:DejaVu Sans\n"), std::string::npos);

  r = Probe({"fallbacks", "--set", "Thai=DejaVu Sans", "--all-defaults", "cancel"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(test::ProbeValue(r.out, "set_all_enabled"), "false");
  EXPECT_EQ(test::ProbeValue(r.out, "file"), "missing");
}

TEST(ProbePopups, SuperfontsAddOnceFindTheFirstLiberationAndKeepTheSelection) {
  // The second add differs only in case and must not make a second entry. "Zzz" matches no font,
  // so the selection stays where "Lib" put it. The result depends on the installed fonts:
  // Liberation Mono has to be the first match for "Lib".
  test::ProcessResult r = Probe({"superfonts", "add", "Wingdings", "add", "WINGDINGS", "find", "Lib", "find", "Zzz", "ok"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(test::ProbeValue(r.out, "list"), "Wingdings");
  EXPECT_EQ(test::ProbeValue(r.out, "found"), "\"Liberation Mono\"");
  // ProbeValue alone would not show that both searches report; the two equal lines in a row do.
  EXPECT_EQ(r.out.find("found: \"Liberation Mono\"\nfound: \"Liberation Mono\"\n") == std::string::npos, false);
  EXPECT_EQ(test::ProbeValue(r.out, "file"), "Wingdings");

  r = Probe({"superfonts", "add", "Webdings", "cancel"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(test::ProbeValue(r.out, "file"), "missing");
}

// The built-in labels sorted as the popup shows them: VERSE is row 12,
// "<OTHER>" row 14, 16 rows in all.
TEST(ProbePopups, LabelsOtherCannotBeRenamedAndRemovingTheOnlyRowStoresAnEmptyTable) {
  test::ProcessResult r = Probe({"labels", "name 14 FOO"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(test::ProbeValue(r.out, "refused"), "row 14 is read-only");
  EXPECT_EQ(test::ProbeValue(r.out, "row 14"), "\"<OTHER>\" bk=16737843 tx=16777215 tx_enabled keys=\"\" read-only");
  EXPECT_NE(r.out.find("Label_Info: 14=<OTHER>,16737843,16777215,\n"), std::string::npos);
  // The search starts after the first line, as the probe echoes its commands and the name FOO may
  // stand there.
  EXPECT_EQ(r.out.find("FOO", r.out.find("\n")), std::string::npos);

  std::string script;
  // Row 0 is removed once for each of the 16 rows. The last removal leaves one blank row on
  // screen, which is not stored, so both tables end up empty.
  for (int i = 0; i < 16; ++i) script += "remove 0;";
  r = Probe({"labels", script});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("row 0: \"\" "), std::string::npos);
  // rfind picks the last removal, since earlier ones still list a row 1.
  EXPECT_EQ(r.out.find("row 1:", r.out.rfind("> remove 0")), std::string::npos);
  EXPECT_EQ(test::ProbeValue(r.out, "Label_Info"), "(empty)");
  EXPECT_EQ(test::ProbeValue(r.out, "Label_Info_Dark"), "(empty)");
}

TEST(ProbePopups, LabelsDarkEditsKeepTheLightColoursNewLightLabelsGetDerivedDarkOnesNoneStaysNone) {
  // Rows keep their place while editing, so NEW is row 16 and PLAIN row 17, after the 16 built-in
  // ones; sorting happens on storing, which moves VERSE from 12 to 14. 0x112233 is 1122867 and
  // goes to the dark table only, while the light entry keeps 16737843.
  test::ProcessResult r = Probe({"labels", "dark 1; bk 12 0x112233; dark 0; add NEW; bk 16 0xC0C0C0; tx 16 0; "
                                           "add PLAIN; keys 17 C-80 116"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // Sorted: ... MISC 7, NEW 8, PLAIN 9, PRE-CHORUS 10, ... VERSE 14.
  EXPECT_NE(r.out.find("Label_Info: 14=VERSE,16737843,16777215,86\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Label_Info_Dark: 14=1122867,12040119\n"), std::string::npos);
  EXPECT_NE(r.out.find("Label_Info: 8=NEW,12632256,0,\n"), std::string::npos);
  // The expected dark colours come from the same functions that the library offers, so this checks
  // that they are applied, not which colours they give.
  const std::string dark = std::to_string(TzvLabelInfos::GetBKColorDK(0xC0C0C0)) + "," +
                           std::to_string(TzvLabelInfos::GetTXColorDK(0));
  EXPECT_NE(r.out.find("Label_Info_Dark: 8=" + dark + "\n"), std::string::npos);
  // Two keys are quoted because the comma also separates the fields; VERSE's single 86 needs no
  // quotes. 536870911 is the value for no colour, and the dark table must carry it over instead of
  // deriving a colour from it.
  EXPECT_NE(r.out.find("Label_Info: 9=PLAIN,536870911,0,\"C-80,116\"\n"), std::string::npos);
  EXPECT_NE(r.out.find("Label_Info_Dark: 9=536870911,"), std::string::npos);

  // A row that does not exist and an unknown command must both fail the run.
  EXPECT_NE(Probe({"labels", "bk 99 0"}).exit_code, 0);
  EXPECT_NE(Probe({"labels", "enter 99"}).exit_code, 0);
  EXPECT_NE(Probe({"labels", "jump 1"}).exit_code, 0);
}

// Enter in a named label adds a row that takes the focus; Enter in that
// empty row adds nothing, and the empty row is not stored.
TEST(ProbePopups, LabelsEnterInANamedRowAddsARow) {
  test::ProcessResult r = Probe({"labels", "enter 12; enter 16"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const size_t first = r.out.find("> enter 12\n");
  const size_t second = r.out.find("> enter 16\n");
  ASSERT_NE(first, std::string::npos);
  ASSERT_NE(second, std::string::npos);
  // Holds only what was printed between the two commands, so the new row and its focus are
  // credited to the first Enter.
  const std::string added = r.out.substr(first, second - first);
  EXPECT_NE(added.find("editing: 16\nfocused: 16\n"), std::string::npos) << added;
  EXPECT_NE(added.find("row 16: \"\" "), std::string::npos) << added;
  EXPECT_NE(added.find("add_enabled: false\n"), std::string::npos) << added;
  EXPECT_EQ(r.out.find("row 17:", second), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Label_Info: 16="), std::string::npos) << r.out;
}

}  // namespace
}  // namespace zv
