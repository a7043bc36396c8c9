// The probe's keys, remote and main commands on a fixture home (a profile
// with two songs and a schedule of them): key routing and the go-live
// context, the remote commands and what the program's remote delegate tells
// its clients (the probe is one of them, as a device's connection is), the outputs
// on restore, the output chooser, the options window's reset and the
// report exports, and the action table with the menus against its golden
// text.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <cstdio>
#include <sstream>
#include <string>

#include "probe_fixture.h"
#include "zv_test_support.h"

namespace zv {
namespace {

using test::Has;
using test::ReportAfter;

// Each test starts from a fresh home with the two songs scheduled, then passes one whole script to
// the probe. State carries over from line to line within a script but not between tests, so the
// order of the script lines is part of each check.
class MainProbe : public test::FixtureHomeTest {
 protected:
  // A fatal failure inside MakeFixture only returns from that method, but GoogleTest then skips
  // the test body, so no script runs on a half-made home.
  void SetUp() override {
    for (const char* song : {"Morning", "Evening"})
      std::filesystem::copy_file(test::SourceRoot() + "/render/tests/data/" +
                                     (std::string(song) == "Morning" ? "first" : "second") + "-song.rtf",
                                 Dir.file(std::string(song) + ".rtf"));
    // Has to be set before MakeFixture, which hands this path to the fixture command; the scripts
    // later open the same path with their schedule line.
    Schedule = Dir.file("service.zvsx");
    MakeFixture({Dir.file("Morning.rtf"), Dir.file("Evening.rtf")},
                {"--schedule", Schedule, "--output-monitor", "2", "--mode", "2"});
  }

  std::string Schedule;
};

// Going live hands the focus to the live list (in this stacked mode the
// schedule's strip): the edit box gets it back before its second Ctrl+A. The window's action
// shortcuts come after the hot keys.
TEST_F(MainProbe, AHotKeyInAnEditBoxIsTextUnlessAltIsHeld) {
  // Both the plain key and its Alt form are bound to the same action, so the only difference
  // between the two presses is the held Alt key. The edit box has the focus for both.
  const test::ProcessResult r = Run("keys", "schedule " + Schedule +
                                                "\n"
                                                "hotkey GoLiveNextKeys 34, A-34\n"
                                                "focus edit\n"
                                                "key A ctrl\n"
                                                "key PageDown\n"
                                                "key PageDown alt\n"
                                                "focus edit\n"
                                                "key A ctrl\n");
  // ReportAfter returns an empty string for a line that was not printed, and a check that some
  // text is absent would pass on that. Stopping at a failed run keeps such checks meaningful.
  ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
  // The first Ctrl+A comes before anything is live, the second after going live has moved the
  // focus away and the script has put it back. Both must reach the edit box in the same way.
  for (int nth : {1, 2}) {
    const std::string selectAll = ReportAfter(r.out, "key A ctrl", nth);
    EXPECT_TRUE(Has(selectAll, "ran: Action_SelectAll")) << selectAll;
    EXPECT_TRUE(Has(selectAll, "focus: edit")) << selectAll;
  }
  // This does not pick up the Alt press, because ReportAfter looks for the script line together
  // with its line end.
  const std::string plain = ReportAfter(r.out, "key PageDown");
  EXPECT_TRUE(Has(plain, "handled: false")) << plain;
  // The empty black item is still live, which shows that the plain key did not trigger the go-live
  // action despite its binding.
  EXPECT_TRUE(Has(plain, "live: EMPTYBLACK \"\" 1 paint")) << plain;
  const std::string alt = ReportAfter(r.out, "key PageDown alt");
  EXPECT_TRUE(Has(alt, "ran: Action_GoLive")) << alt;
  EXPECT_NE(alt.find("\"Morning\" 1"), std::string::npos) << alt;
  EXPECT_TRUE(Has(alt, "focus: strip")) << alt;
}

// The live list (in this stacked mode the schedule's strip, once an item
// of it is live) is where the slide keys drive the live item; elsewhere in
// the window they stay with the control.
TEST_F(MainProbe, SlideKeysCountInTheLiveListAndNotElsewhereInTheWindow) {
  // The enter line has to come before the focus line: the strip only counts as the live list once
  // an item of the schedule is live. The same key is then sent twice, with only the focus changed
  // in between.
  const test::ProcessResult r = Run("keys", "schedule " + Schedule +
                                                "\n"
                                                "select 1\n"
                                                "enter\n"
                                                "fg main\n"
                                                "focus strip\n"
                                                "key Right\n"
                                                "focus none\n"
                                                "key Right\n");
  ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
  const std::string live = ReportAfter(r.out, "key Right", 1);
  EXPECT_TRUE(Has(live, "focus: strip")) << live;
  EXPECT_TRUE(Has(live, "handled: true")) << live;
  EXPECT_FALSE(Has(live, "ran: ")) << live;
  // The item is still live here, so the key is refused because of where the focus is and not for
  // want of something to move.
  const std::string none = ReportAfter(r.out, "key Right", 2);
  EXPECT_TRUE(Has(none, "focus: none")) << none;
  EXPECT_TRUE(Has(none, "handled: false")) << none;
}

TEST_F(MainProbe, PageDownInTheScheduleGoesLiveButNotWhileTheOptionsWindowIsOpen) {
  // The schedule gets the focus once, before the options window opens. It is not focused again
  // after the close line, so the second key press also shows that closing the window leaves the
  // schedule's key routing working.
  const test::ProcessResult r = Run("keys", "schedule " + Schedule +
                                                "\n"
                                                "focus schedule\n"
                                                "options\n"
                                                "key PageDown\n"
                                                "close\n"
                                                "key PageDown\n");
  ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
  const std::string open = ReportAfter(r.out, "key PageDown", 1);
  EXPECT_TRUE(Has(open, "handled: false")) << open;
  // Nothing may go live behind the open options window, so the live item has to be the empty one
  // from the start.
  EXPECT_TRUE(Has(open, "live: EMPTYBLACK \"\" 1 paint")) << open;
  const std::string closed = ReportAfter(r.out, "key PageDown", 2);
  EXPECT_TRUE(Has(closed, "handled: true")) << closed;
  EXPECT_TRUE(Has(closed, "ran: Action_GoLive")) << closed;
  EXPECT_NE(closed.find("\"Morning\" 1"), std::string::npos) << closed;
}

TEST_F(MainProbe, EscapeOnAnOutputClearsOnTopAndRestacksEscapeInTheMainWindowDoesNot) {
  // On-top is switched on first, so that each Escape has something to clear. The main window's
  // Escape comes before the output's: the other way round, on-top would already be off and the
  // refused key would prove nothing.
  const test::ProcessResult r = Run("keys", "outputs on\n"
                                            "fg main\n"
                                            "key Space ctrl\n"
                                            "key Escape\n"
                                            "fg output\n"
                                            "key Escape\n");
  ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
  const std::string onTop = ReportAfter(r.out, "key Space ctrl");
  EXPECT_TRUE(Has(onTop, "on_top: 1")) << onTop;
  // The stack is listed from the topmost window down, so the live output now lies over the main
  // window.
  EXPECT_TRUE(Has(onTop, "stack: live,main")) << onTop;
  const std::string inMain = ReportAfter(r.out, "key Escape", 1);
  EXPECT_TRUE(Has(inMain, "on_top: 1")) << inMain;
  EXPECT_TRUE(Has(inMain, "handled: false")) << inMain;
  const std::string onOutput = ReportAfter(r.out, "key Escape", 2);
  EXPECT_TRUE(Has(onOutput, "on_top: 0")) << onOutput;
  // Clearing the flag is not enough: the windows must also be put in their new order, with the
  // main window in front again.
  EXPECT_TRUE(Has(onOutput, "stack: main,live")) << onOutput;
}

TEST_F(MainProbe, AClickIntoTheScheduleSwitchesTheContextAtReleaseAndDuringADragThroughTheNotice) {
  // The script plays the click twice, and before each press it takes the focus away and sets the
  // resource context. Without that second reset the context would still be schedule from the first
  // click, and the drag half would pass without doing anything.
  const test::ProcessResult r = Run("keys", "schedule " + Schedule +
                                                "\n"
                                                "focus none\n"
                                                "context resource\n"
                                                "mousedown\n"
                                                "focus schedule\n"
                                                "mouseup\n"
                                                "focus none\n"
                                                "context resource\n"
                                                "mousedown\n"
                                                "drag on\n"
                                                "focus schedule\n"
                                                "mouseup\n");
  ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
  const std::string pressed = ReportAfter(r.out, "focus schedule", 1);
  // While the button is down the focus has already moved but the context has not; the change is
  // only noted as pending until the release.
  EXPECT_TRUE(Has(pressed, "context: resource")) << pressed;
  EXPECT_TRUE(Has(pressed, "want_context: schedule (pending)")) << pressed;
  EXPECT_TRUE(Has(ReportAfter(r.out, "mouseup", 1), "context: schedule")) << r.out;
  // Released while the drag runs: message 37074 applies it afterwards.
  const std::string dragged = ReportAfter(r.out, "mouseup", 2);
  EXPECT_TRUE(Has(dragged, "context: schedule")) << dragged;
}

TEST_F(MainProbe, TheRemoteCursorStaysWithinTheItemsAndAStaleLiveRecordFails) {
  // The script has three stages: it walks the cursor past both ends, makes item 1 live and asks
  // about it, then makes item 2 live so that the record of item 1 is out of date. Both the direct
  // call and the device's request are tried on a current item and on the stale one.
  const test::ProcessResult r = Run("remote", "schedule " + Schedule +
                                                  "\n"
                                                  "select 2\n"
                                                  "RemotePrevSchedule\n"
                                                  "RemotePrevSchedule\n"
                                                  "RemotePrevSchedule\n"
                                                  "RemoteNextSchedule\n"
                                                  "RemoteNextSchedule\n"
                                                  "RemoteNextSchedule\n"
                                                  "RemoteGotoScheduleNo 5\n"
                                                  "RemoteGotoSlideNo 0\n"
                                                  "RemoteGotoScheduleNo 1\n"
                                                  "RemoteGotoSlideNo 1\n"
                                                  "RemoteGetSlideInfo live live 0\n"
                                                  "ask-info schedule 1 0\n"
                                                  "RemoteGotoScheduleNo 2\n"
                                                  "RemoteGotoSlideNo 1\n"
                                                  "RemoteGetSlideInfo live 1 0\n"
                                                  "ask-info live 1 0\n");
  ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
  // Selecting the second item previews it, which puts the cursor there.
  // Up to the first item, then to 0 (unset); the next call starts again
  // from the selected item; down only to the last item.
  EXPECT_TRUE(Has(ReportAfter(r.out, "select 2"), "cursor: 2")) << r.out;
  EXPECT_TRUE(Has(ReportAfter(r.out, "RemotePrevSchedule", 1), "cursor: 1")) << r.out;
  EXPECT_TRUE(Has(ReportAfter(r.out, "RemotePrevSchedule", 2), "cursor: 0")) << r.out;
  // The cursor stood at 0, so this step counts from the selected item 2 and lands on 1; it does
  // not stay at 0 or wrap to the end.
  EXPECT_TRUE(Has(ReportAfter(r.out, "RemotePrevSchedule", 3), "cursor: 1")) << r.out;
  EXPECT_TRUE(Has(ReportAfter(r.out, "RemoteNextSchedule", 1), "cursor: 2")) << r.out;
  // The second and third calls have no item below to go to, as the schedule holds two, so the
  // cursor is still 2.
  EXPECT_TRUE(Has(ReportAfter(r.out, "RemoteNextSchedule", 3), "cursor: 2")) << r.out;
  // Number 5 is beyond the two items; the cursor stays on the last one.
  EXPECT_TRUE(Has(ReportAfter(r.out, "RemoteGotoScheduleNo 5"), "cursor: 2")) << r.out;
  // Slide 0 makes nothing live. The script then goes to item 1, slide 1, so that the next query
  // has a live item to describe.
  EXPECT_TRUE(Has(ReportAfter(r.out, "RemoteGotoSlideNo 0"), "live_pres: 0")) << r.out;
  const std::string info = ReportAfter(r.out, "RemoteGetSlideInfo live live 0");
  EXPECT_TRUE(Has(info, "result: ok")) << info;
  // A device that asks for the schedule's item is told its text.
  const std::string asked = ReportAfter(r.out, "ask-info schedule 1 0");
  EXPECT_NE(asked.find("call: UpdateSlideInfo 1 0 title=\"Morning\""), std::string::npos) << asked;
  // Item 2 has gone live by now, so a request that still names live record 1 must fail and must
  // not be answered with the text of the other item.
  const std::string stale = ReportAfter(r.out, "RemoteGetSlideInfo live 1 0");
  EXPECT_TRUE(Has(stale, "result: failed")) << stale;
  // The request is dropped: the device is told nothing for the stale record.
  const std::string staleAsked = ReportAfter(r.out, "ask-info live 1 0");
  EXPECT_EQ(staleAsked.find("call: UpdateSlideInfo"), std::string::npos) << staleAsked;
}

// A device that asks for a schedule row's picture gets one, at most at the
// output's size (what the main window hands the delegate is checked in
// main_remote_pictures_test.cpp).
TEST_F(MainProbe, ADeviceGetsTheScheduleRowsPicturesAtMostAtTheOutputSize) {
  // The rows are asked for in reverse order, so a picture answered by position and not by row
  // would not match its prefix.
  const test::ProcessResult r = Run("remote", "schedule " + Schedule +
                                                  "\n"
                                                  "wait-image schedule 2 0\n"
                                                  "wait-image schedule 1 0\n");
  ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
  // The limit is read from the probe's own output line, so the test holds for whatever size the
  // run reports. A count of 2 from sscanf means that both numbers were really parsed.
  int outputWidth = 0, outputHeight = 0;
  ASSERT_EQ(std::sscanf(test::ProbeValue(r.out, "output").c_str(), "%dx%d", &outputWidth, &outputHeight), 2)
      << r.out;
  for (const char* row : {"2", "1"}) {
    const std::string report = ReportAfter(r.out, std::string("wait-image schedule ") + row + " 0");
    // The trailing space ends the prefix exactly where the size begins, so the text after it can
    // be parsed as width, x and height.
    const std::string prefix = std::string("call: UpdateSlideImage schedule ") + row + " 0 ";
    const size_t at = report.find(prefix);
    ASSERT_NE(at, std::string::npos) << report;
    int w = 0, h = 0;
    ASSERT_EQ(std::sscanf(report.c_str() + at + prefix.size(), "%dx%d", &w, &h), 2) << report;
    // An upper limit alone would accept an empty picture, so both sides must also be larger than
    // zero.
    EXPECT_GT(w, 0) << report;
    EXPECT_LE(w, outputWidth) << report;
    EXPECT_GT(h, 0) << report;
    EXPECT_LE(h, outputHeight) << report;
  }
}

TEST_F(MainProbe, SwitchingRemoteControlOnMakesTheDelegateActiveAndShowsTheIcon) {
  // Enabling and activating are separate steps: enabled alone still shows the off icon, and only
  // active on changes it and reaches the delegate. The last line disables while active, which must
  // bring the off icon back.
  const test::ProcessResult r = Run("remote", "enabled on\nactive on\nenabled off\n");
  ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
  EXPECT_TRUE(Has(ReportAfter(r.out, "enabled on"), "icon: remote_off")) << r.out;
  const std::string on = ReportAfter(r.out, "active on");
  EXPECT_TRUE(Has(on, "icon: remote_on")) << on;
  EXPECT_TRUE(Has(on, "call: SetActive 1")) << on;
  EXPECT_TRUE(Has(ReportAfter(r.out, "enabled off"), "icon: remote_off")) << r.out;
}

TEST_F(MainProbe, ARestoredWindowShowsTheOutputOnlyWhileTheOutputsAreOn) {
  // The outputs are switched on and off again before the first restore, so a window that already
  // exists must stay hidden. The second restore runs with them on and brings back the live output
  // alone.
  const test::ProcessResult r = Run("main", "outputs on\noutputs off\nrestore\noutputs on\nrestore\n");
  ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
  EXPECT_TRUE(Has(ReportAfter(r.out, "restore", 1), "outputs: live=hidden alt=hidden foldback=hidden")) << r.out;
  EXPECT_TRUE(Has(ReportAfter(r.out, "restore", 2), "outputs: live=shown alt=hidden foldback=hidden")) << r.out;
}

TEST_F(MainProbe, TheOutputChooserFollowsTheOutputsThatAreOn) {
  const test::ProcessResult r = Run("main", "alt on\nchooser 1\nchooser 7\nalt off\nchooser 2\n");
  ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
  // The alternate output is on, so its choice is kept. The 7 below must leave the same result,
  // with the fold-back choice still hidden and cleared.
  EXPECT_TRUE(Has(ReportAfter(r.out, "chooser 1"), "chooser: live=0 alt=1 foldback=0(hidden)")) << r.out;
  EXPECT_TRUE(Has(ReportAfter(r.out, "chooser 7"), "chooser: live=0 alt=1 foldback=0(hidden)")) << r.out;
  // The fold-back output is off: its choice is cleared again.
  EXPECT_TRUE(Has(ReportAfter(r.out, "chooser 2"), "chooser: live=1 alt=0(hidden) foldback=0(hidden)")) << r.out;
}

TEST_F(MainProbe, ReportsAreCommaSeparatedForCSVDetailsOfferTextAndAnUnwritableFileLeavesNothing) {
  // A folder the export cannot write into: read-only for an ordinary user,
  // a plain file in its place for root (who writes anywhere).
  const std::string blocked = Dir.file("blocked");
  if (geteuid() == 0) {
    // With a plain file in the folder's place, a path below it cannot be opened, which holds for
    // root too.
    std::ofstream(blocked) << "x";
  } else {
    // Read and execute stay granted, so the folder can still be entered and listed for the
    // emptiness check below; only creating files in it is refused.
    std::filesystem::create_directories(blocked);
    std::filesystem::permissions(blocked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  }
  // The upper-case extension is deliberate input: the choice of the comma-separated form must not
  // depend on the case of the letters.
  const std::string csv = Dir.file("summary.CSV"), text = Dir.file("summary.txt");
  const test::ProcessResult r = Run("main", "schedule " + Schedule + "\nreport summary " + csv + "\nreport summary " +
                                                text + "\nreport details " + Dir.file("details.csv") +
                                                "\nreport songs " + blocked + "/songs.csv\n");
  ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
  EXPECT_TRUE(Has(ReportAfter(r.out, "report summary " + csv), "written: 1")) << r.out;
  std::ifstream in(csv);
  std::string first;
  std::getline(in, first);
  EXPECT_NE(first.find(','), std::string::npos) << first;
  std::ifstream plain(text);
  // The variable is reused, but a stale value cannot pass: if the text file could not be opened,
  // getline would leave the CSV line in it, and its comma fails the next check.
  std::getline(plain, first);
  EXPECT_EQ(first.find(','), std::string::npos) << first;
  // The details report offers a single format, even for a file name that ends in .csv.
  EXPECT_TRUE(Has(ReportAfter(r.out, "report details " + Dir.file("details.csv")), "formats: 1")) << r.out;
  const std::string refused = ReportAfter(r.out, "report songs " + blocked + "/songs.csv");
  EXPECT_TRUE(Has(refused, "written: 0")) << refused;
  EXPECT_NE(refused.find("box: Unable to save the report to"), std::string::npos) << refused;
  std::error_code ec;
  // True only for the ordinary user's case. The error_code form reports a problem as false and
  // does not throw.
  if (std::filesystem::is_directory(blocked, ec)) {
    EXPECT_TRUE(std::filesystem::is_empty(blocked)) << "no partial file";
    // Gives the write permission back, because without it nothing inside the folder could be
    // removed later.
    std::filesystem::permissions(blocked, std::filesystem::perms::owner_all);
  }
}

TEST_F(MainProbe, RejectedOptionsDataWarnsAndTheWindowOpensOnDefaults) {
  // The broken data comes first, so the second line also shows that the warning does not stick
  // once the data is accepted.
  const test::ProcessResult r = Run("main", "options broken\noptions ok\n");
  ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
  const std::string broken = ReportAfter(r.out, "options broken");
  // The text is compared as the program shows it, spelling included, so a change to the message
  // has to be made here as well.
  EXPECT_NE(broken.find("box: There appears to a an unknow problem with your options data!  Resetting to defaults."),
            std::string::npos)
      << broken;
  EXPECT_EQ(broken.find("Please call support"), std::string::npos) << broken;
  EXPECT_TRUE(Has(broken, "options_open: 1")) << broken;
  const std::string ok = ReportAfter(r.out, "options ok");
  EXPECT_TRUE(Has(ok, "options_open: 1")) << ok;
  EXPECT_EQ(ok.find("box:"), std::string::npos) << ok;
  // The report holds both states: the window opened above and is closed again by the end of the
  // same script line.
  EXPECT_TRUE(Has(ok, "options_open: 0")) << ok;
}

TEST_F(MainProbe, TheActionTableAndTheMenusEqualTheGoldenText) {
  const test::ProcessResult r = Run("main", "actions\n");
  ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
  std::ifstream golden(test::SourceRoot() + "/app/tests/data/main_actions.txt");
  // A missing golden file is reported by name here; otherwise it would only show up as a
  // difference against an almost empty text.
  ASSERT_TRUE(golden) << "app/tests/data/main_actions.txt";
  std::stringstream expected;
  // The golden file holds the report alone, so the echoed script line is put in front. The whole
  // output is compared, which means that a change to an action or a menu needs the same change in
  // the golden file.
  expected << "> actions\n" << golden.rdbuf();
  EXPECT_EQ(r.out, expected.str());
}

}  // namespace
}  // namespace zv
