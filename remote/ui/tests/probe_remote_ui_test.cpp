// The remote-control drop-down, the MIDI configuration window and the
// cue-set export dialog through zvprobe-remote-ui, as the program runs
// them: scripts of operator steps against the program's server and MIDI
// controls on a private home, and goldens made on this stack.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "HX.MidiIO.Alsa.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// Writes the script to a file, runs the probe with the command, that file and any extra arguments,
// and returns its exit code and output. The static folder and counter are shared by all runs,
// giving script1.txt, script2.txt and so on.
test::ProcessResult RunScript(const std::string& Command, const std::string& Script, std::vector<std::string> Extra = {}) {
  static test::TempDir dir;
  static int counter = 0;
  const std::string file = dir.path() + "/script" + std::to_string(++counter) + ".txt";
  test::WriteFile(file, Script);
  std::vector<std::string> args{Command, file};
  args.insert(args.end(), Extra.begin(), Extra.end());
  // Each run's computer-wide folder (the program's profile list, its paired
  // devices) is its own.
  const test::TempDir machine;
  // The variables must be set before the probe starts, because it inherits them. On return the
  // locals go in reverse order: the variables are put back first, then the folder is removed.
  const test::ScopedEnv common("ZV_COMMON_APPDATA", machine.file("common"));
  const test::ScopedEnv shared("ZV_COMMON_DOCUMENTS", machine.file("shared"));
  return test::RunProbe("zvprobe-remote-ui", args);
}

// Matches a whole line. The newline put before Out lets its first line match too, and the one
// after Line stops "row 2: A" from matching "row 2: A&B". A last line without its newline is not
// found.
bool Has(const std::string& Out, const std::string& Line) {
  return ("\n" + Out).find("\n" + Line + "\n") != std::string::npos;
}

// Returns the matching lines in output order and without their newlines. An empty prefix returns
// every line, which the pairing test uses to compare positions.
std::vector<std::string> LinesStarting(const std::string& Out, const std::string& Prefix) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < Out.size()) {
    size_t end = Out.find('\n', start);
    // A last line without a newline still counts: "a\nb" gives "a" and "b". With a newline at the
    // end, start reaches the size and no empty line is added.
    if (end == std::string::npos) end = Out.size();
    const std::string line = Out.substr(start, end - start);
    if (line.rfind(Prefix, 0) == 0) lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// Returns the largest difference in one colour channel over all pixels; alpha is not compared.
// Different sizes give 256, more than two channel values can differ (255), so no tolerance lets
// them through.
int MaxDifference(const QImage& A, const QImage& B) {
  if (A.size() != B.size()) return 256;
  int worst = 0;
  for (int y = 0; y < A.height(); ++y)
    for (int x = 0; x < A.width(); ++x) {
      const QColor a = A.pixelColor(x, y), b = B.pixelColor(x, y);
      worst = std::max({worst, std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                        std::abs(a.blue() - b.blue())});
    }
  return worst;
}

// ---- remote-popup ---------------------------------------------------------------

TEST(RemotePopupProbe, FourDevicesEqualTheirGoldens) {
  test::TempDir dir;
  for (const char* theme : {"light", "dark"}) {
    SCOPED_TRACE(theme);
    // The dark run has a script of its own: popup-four-devices-dark.txt beside
    // popup-four-devices.txt.
    const std::string script = test::ReadFile(test::TestData(std::string("popup-four-devices") +
                                                              (std::string(theme) == "dark" ? "-dark" : "") + ".txt"));
    const std::string out = dir.path() + "/" + theme + ".png";
    const test::ProcessResult r = RunScript("remote-popup", script, {out});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // Paired devices come first, connected or not, then the unpaired ones, each group in name
    // order.
    EXPECT_EQ(LinesStarting(r.out, "row "),
              (std::vector<std::string>{"row 1: Alpha | Connected | remove perm:lock",
                                        "row 2: Beta | Not Connected | remove perm:lock",
                                        "row 3: Delta | Not Paired | pair", "row 4: Gamma | Not Paired | pair"}));
    const QImage made(QString::fromStdString(out));
    const QImage golden(QString::fromStdString(test::TestData(std::string("popup-") + theme + ".png")));
    // A golden that cannot be read is a null image. It is caught here because two null images have
    // equal sizes and would compare as 0.
    ASSERT_FALSE(golden.isNull());
    // Both images are brought to the same format, and a channel may be off by up to 2 of 255.
    EXPECT_LE(MaxDifference(made.convertToFormat(QImage::Format_RGB32), golden.convertToFormat(QImage::Format_RGB32)),
              2);
  }
}

TEST(RemotePopupProbe, WithoutDevicesOnlyTheHeaderShows) {
  const test::ProcessResult r = RunScript("remote-popup", "");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(LinesStarting(r.out, "row ").empty()) << r.out;
  // The header does not depend on there being a device to list under it.
  EXPECT_TRUE(Has(r.out, "header: Available Devices")) << r.out;
}

TEST(RemotePopupProbe, PairDisablesAtOnceAndTheRowMovesToThePairedGroup) {
  // Rows are numbered from 1 as shown, so "pair 2" is Beta while both devices are unpaired.
  const test::ProcessResult r = RunScript("remote-popup", "connect Alpha apple\nconnect Beta mac\nclick pair 2\n");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "pair-clicked: disabled")) << r.out;
  // Beta was the second unpaired row; after the rebuild it is the paired one, above the header.
  const auto lines = LinesStarting(r.out, "");
  const auto beta = std::find(lines.begin(), lines.end(), "row 1: Beta | Connected | remove perm:lock");
  const auto header = std::find(lines.begin(), lines.end(), "header: Available Devices");
  ASSERT_NE(beta, lines.end()) << r.out;
  // Iterators into the same vector compare by position, so this says that Beta's line is printed
  // above the header.
  EXPECT_LT(beta, header);
  EXPECT_TRUE(Has(r.out, "row 2: Alpha | Not Paired | pair")) << r.out;
  // Pairing moved the server's save revision while the drop-down was open, so the caller is told
  // to save.
  EXPECT_EQ(test::ProbeValue(r.out, "save"), "1");
}

TEST(RemotePopupProbe, ClosingWithoutAChangeSavesNothing) {
  const test::ProcessResult r = RunScript("remote-popup", "connect Alpha apple\nhover 1\n");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "row 1: Alpha | Not Paired | pair | highlighted")) << r.out;
  // Neither an unpaired device's connection nor a highlighted row is something to store.
  EXPECT_EQ(test::ProbeValue(r.out, "save"), "0");
}

// The program links the Avahi client library: without a daemon on the bus
// its server still listens for devices that know its address, unannounced,
// and the prompt to install a DNS-SD service is not shown.
TEST(RemotePopupProbe, SwitchingOnWithoutTheDaemonListensUnannounced) {
  // The switch goes off before the daemon is taken away, so that switching on has to start the
  // server without it.
  const test::ProcessResult r = RunScript("remote-popup", "switch off\ndaemon absent\nswitch on\n");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(test::ProbeValue(r.out, "switch"), "on (On)");
  EXPECT_EQ(test::ProbeValue(r.out, "prompt"), "none");
  EXPECT_EQ(test::ProbeValue(r.out, "announced"), "no");
}

TEST(RemotePopupProbe, SwitchingOffAndOnAgainWithTheDaemon) {
  // The counterpart of the test above: the same switching with the daemon there ends in an
  // announced server.
  const test::ProcessResult r = RunScript("remote-popup", "switch off\nswitch on\n");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(test::ProbeValue(r.out, "switch"), "on (On)");
  EXPECT_EQ(test::ProbeValue(r.out, "prompt"), "none");
  EXPECT_EQ(test::ProbeValue(r.out, "announced"), "yes");
}

TEST(RemotePopupProbe, AMarkupNameShowsAsText) {
  const test::ProcessResult r = RunScript("remote-popup", "connect <b>x</b> windows\nconnect A&B mac\n");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The names must come back character for character: tags are not applied and the ampersand is
  // neither swallowed nor turned into a shortcut underline.
  EXPECT_TRUE(Has(r.out, "row 1: <b>x</b> | Not Paired | pair")) << r.out;
  EXPECT_TRUE(Has(r.out, "row 2: A&B | Not Paired | pair")) << r.out;
}

TEST(RemotePopupProbe, PermissionAndRemoveButtons) {
  const test::ProcessResult r =
      RunScript("remote-popup", "connect Alpha apple\nconnect Beta mac\npair 1\npair 2\nclick perm 1\nclick remove 2\n");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The permission button turned Alpha from "lock" to "remote_control". Removing Beta takes away
  // its pairing but not its connection, so it stays listed, now as an unpaired row.
  EXPECT_TRUE(Has(r.out, "row 1: Alpha | Connected | remove perm:remote_control")) << r.out;
  EXPECT_TRUE(Has(r.out, "row 2: Beta | Not Paired | pair")) << r.out;
}

TEST(MidiPopupProbe, MidiRowsSortUpperCaseFirst) {
  // The captions are given against the creation order, so unsorted rows would show alpha first.
  const test::ProcessResult r =
      RunScript("midi-popup", "midi add in\nmidi add in\nmidi caption 1 alpha\nmidi caption 2 Zeta\n");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The space in the prefix keeps out the "midi-popup:" and "midi-port:" lines.
  const auto rows = LinesStarting(r.out, "midi ");
  ASSERT_EQ(rows.size(), 2u) << r.out;
  // Only the number and the caption are compared. Captions sort by character code, where "Z" (90)
  // comes before "a" (97), so Zeta leads although a sort that ignored case would put alpha first.
  EXPECT_EQ(rows[0].substr(0, 14), "midi 1: Zeta |");
  EXPECT_EQ(rows[1].substr(0, 15), "midi 2: alpha |");
  // The added controls were saved after the MIDI drop-down's use.
  EXPECT_EQ(test::ProbeValue(r.out, "save"), "0");
}

// The program's MIDI backend is ALSA's sequencer: where the machine has
// none, a control opened from its row shows the backend's error, dimmed.
// Ready, inactive and failing rows on a sequencer are tried in-process on
// the fake one (midi_windows_test.cpp).
TEST(MidiPopupProbe, WithoutASequencerAnOpenedControlShowsTheBackendsError) {
  // With a sequencer present the port could be listed and opened, and the error expected below
  // would not come.
  if (AlsaSequencerPresent()) GTEST_SKIP() << "this machine has a sequencer";
  const test::ProcessResult r =
      RunScript("midi-popup", "midi plug Pads in\nmidi add in\nmidi device 1 Pads\nmidi open 1\n");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The probe reports that the plugged port did not appear, so the open that follows is known to
  // be tried on a missing device.
  EXPECT_TRUE(Has(r.out, "midi-port: in Pads not listed (no such port on this system's sequencer)")) << r.out;
  EXPECT_TRUE(Has(r.out, "midi 1: untitled | Error: Midi device not present.) | dimmed")) << r.out;
}

TEST(MidiPopupProbe, TheMidiDropDownClosesWhenThePointerGoesBackToADevice) {
  const test::ProcessResult r = RunScript("midi-popup", "connect Alpha apple\nmidi add in\nmidi show 1\n");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The colon in the prefix leaves out the "midi-popup x_window:" lines. Comparing the whole list
  // also fails on a second opening or a wrong order.
  EXPECT_EQ(LinesStarting(r.out, "midi-popup:"),
            (std::vector<std::string>{"midi-popup: shown", "midi-popup: hidden"}));
}

// ---- midi-config ----------------------------------------------------------------

TEST(MidiConfigProbe, FillMapsEightRowsFromTheValueAndLeavesTheRestUnmapped) {
  // The rows are numbered upwards from 120, and MIDI notes end at 127: 120 to 127 covers eight
  // rows, and a ninth would need 128.
  const test::ProcessResult r = RunScript("midi-config", "fill 120\nok\n");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The whole value is compared, so a cue left with its earlier note would fail the test.
  EXPECT_EQ(test::ProbeValue(r.out, "in"),
            "mccLogoOn=120 mccLogoOff=121 mccBlackOn=122 mccBlackOff=123 mccClearOn=124 mccClearOff=125 "
            "mccPrevSchedule=126 mccNextSchedule=127");
  EXPECT_EQ(test::ProbeValue(r.out, "saved"), "1");
}

// Without a sequencer the device list holds none, and no note reaches the
// window: the channel and the typed cue are still taken. Training from a
// device's notes and Cancel putting back a changed device are tried
// in-process on the fake sequencer (midi_windows_test.cpp).
TEST(MidiConfigProbe, WithoutASequencerTheListHoldsNoDeviceAndNoNoteArrives) {
  if (AlsaSequencerPresent()) GTEST_SKIP() << "this machine has a sequencer";
  // The script goes through the same training steps as the in-process test, but its note has no
  // device to come from.
  const test::ProcessResult r = RunScript("midi-config",
                                          "plug in Pads\ndevice Pads\nchannel 3\ntab input\ncue 20 Logo On\n"
                                          "train on\nfocus Slide No.\nnote 3 20 100\nok\n");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "midi-port: in Pads not listed (no such port on this system's sequencer)")) << r.out;
  EXPECT_TRUE(Has(r.out, "device-pick: Pads not in the list")) << r.out;
  EXPECT_EQ(test::ProbeValue(r.out, "devices"), "[None]");
  EXPECT_EQ(test::ProbeValue(r.out, "status"), "Input device not configured");
  const std::string map = test::ProbeValue(r.out, "in");
  EXPECT_NE(map.find("mccLogoOn=20"), std::string::npos) << map;
  // Slide No. keeps 16: the injected note 20 did not arrive, so it neither trained this cue nor
  // took the note from Logo On.
  EXPECT_NE(map.find("mccGotoSlideNo=16"), std::string::npos) << map;
  EXPECT_EQ(test::ProbeValue(r.out, "input-device"), "");
  // Channel 3 of the window is stored as 2, counted from 0. It is taken although no device is
  // chosen.
  EXPECT_EQ(test::ProbeValue(r.out, "input-channel"), "2");
  EXPECT_EQ(test::ProbeValue(r.out, "saved"), "1");
}

TEST(MidiConfigProbe, CancelRestoresTheCueAndKeepsAnAbsentDevice) {
  // The control starts with a device that is not plugged in, and a cue is edited before Cancel.
  const test::ProcessResult r = RunScript("midi-config", "initial Pads\ntab input\ncue 99 Logo On\ncancel\n");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(test::ProbeValue(r.out, "input-device"), "Pads");
  // Logo On is back at note 0 instead of the typed 99, and the absent device keeps its name rather
  // than being cleared.
  EXPECT_NE(test::ProbeValue(r.out, "in").find("mccLogoOn=0"), std::string::npos);
  EXPECT_EQ(test::ProbeValue(r.out, "saved"), "0");
}

TEST(MidiConfigProbe, CancelWithoutChangesSavesNothing) {
  const test::ProcessResult r = RunScript("midi-config", "cancel\n");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // Opening the window and leaving it must not by itself count as a change.
  EXPECT_EQ(test::ProbeValue(r.out, "saved"), "0");
}

TEST(MidiConfigProbe, OkWithoutChangesSavesNothing) {
  const test::ProcessResult r = RunScript("midi-config", "ok\n");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // OK with the values as they were must not mark the controls as changed, or each visit to the
  // window would write the store.
  EXPECT_EQ(test::ProbeValue(r.out, "saved"), "0");
}

TEST(MidiConfigProbe, RenamingToAnotherCaptionInOtherCaseNumbersIt) {
  const test::ProcessResult r = RunScript("midi-config", "other Stage Pads\nrename stage PADS\nok\n");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // Captions must differ by more than case: "stage PADS" meets the other control's "Stage Pads"
  // and gets " (2)". The typed capitals are kept.
  EXPECT_EQ(test::ProbeValue(r.out, "caption"), "stage PADS (2)");
  EXPECT_EQ(test::ProbeValue(r.out, "saved"), "1");
}

TEST(MidiConfigProbe, RenamingInOtherCaseOfItsOwnCaptionKeepsIt) {
  const test::ProcessResult r = RunScript("midi-config", "rename CONTROL a\nok\n");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The control being renamed is left out of the comparison. Otherwise its own old caption would
  // count as taken and a number would be added.
  EXPECT_EQ(test::ProbeValue(r.out, "caption"), "CONTROL a");
}

TEST(MidiConfigProbe, AnOutputControlsChannelComboHoldsOneToSixteen) {
  const test::ProcessResult r = RunScript("midi-config", "type out\nok\n");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The full list is compared, so an output control has no entry besides the sixteen channels.
  EXPECT_EQ(test::ProbeValue(r.out, "channels"), "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16");
  EXPECT_EQ(test::ProbeValue(r.out, "channel"), "16");
  EXPECT_EQ(test::ProbeValue(r.out, "status"), "Output device not configured");
}

TEST(MidiConfigProbe, AMissingDeviceStaysSelectedAsNotPresent) {
  const test::ProcessResult r = RunScript("midi-config", "initial Gone\nok\n");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The note in brackets belongs to the combo's text alone. The name stored on OK is the plain
  // "Gone", so the device is found again once it is plugged in.
  EXPECT_EQ(test::ProbeValue(r.out, "device"), "Gone [Device not present]");
  EXPECT_EQ(test::ProbeValue(r.out, "input-device"), "Gone");
}

TEST(MidiConfigProbe, DeleteAfterConfirmingRemovesTheControl) {
  // Deleting ends the window by itself, so the script has no ok or cancel after it.
  const test::ProcessResult r = RunScript("midi-config", "delete\n");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(test::ProbeValue(r.out, "deleted"), "1");
  EXPECT_EQ(test::ProbeValue(r.out, "message"), "Are you sure you want to delete this MIDI control?");
  // The removal counts as a change of the MIDI controls and is saved like an edit.
  EXPECT_EQ(test::ProbeValue(r.out, "saved"), "1");
}

// ---- midi-export ----------------------------------------------------------------

std::vector<std::string> Files(const std::string& Out) { return LinesStarting(Out, "file: "); }

TEST(MidiExportProbe, StandardAfterLiteWarnsOfThreeFilesAndLeavesOneSet) {
  test::TempDir dir;
  // The earlier lite export leaves three files, while the standard edition writes one. "answer ok"
  // is the reply prepared for the warning that the last "ok" brings up.
  const test::ProcessResult r = RunScript("midi-export", "earlier lite\nedition standard\nanswer ok\nok\n", {dir.path()});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::string base = dir.path() + "/ZevarinthalCues";
  // The warning names the three old files, which are to be deleted, and not the new one, which
  // replaces nothing here.
  EXPECT_EQ(test::ProbeValue(r.out, "message"), "The following files will be replaced or deleted:  ; " + base +
                                                    "_Actions.als ; " + base + "_ScheduleNo.als ; " + base +
                                                    "_SlideNo.als");
  EXPECT_EQ(Files(r.out), (std::vector<std::string>{"file: ZevarinthalCues.als"}));
  EXPECT_EQ(test::ProbeValue(r.out, "result"), "ok");
  // The stored values are the edition, the routing and the custom name: 2 is standard, 1 routes
  // from the device, and the name is empty.
  EXPECT_EQ(test::ProbeValue(r.out, "stored"), "2 1 ");
}

TEST(MidiExportProbe, AFailedWriteKeepsTheOldFiles) {
  test::TempDir dir;
  // The dialog stays open after the failed write, so the script needs a cancel to end it.
  const test::ProcessResult r =
      RunScript("midi-export", "earlier lite\nedition standard\nanswer ok\nfail-write\nok\ncancel\n", {dir.path()});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "ok: stays")) << r.out;
  // The slash shows that a folder stands where the new set should go, which makes the write fail.
  // The three old files are still there because they are deleted after a successful write, not
  // before it.
  EXPECT_EQ(Files(r.out), (std::vector<std::string>{"file: ZevarinthalCues.als/", "file: ZevarinthalCues_Actions.als",
                                                    "file: ZevarinthalCues_ScheduleNo.als",
                                                    "file: ZevarinthalCues_SlideNo.als"}));
}

TEST(MidiExportProbe, CancellingTheWarningWritesAndDeletesNothing) {
  test::TempDir dir;
  // Cancelling the warning goes back to the dialog and not out of it, hence the second cancel.
  const test::ProcessResult r = RunScript("midi-export", "earlier lite\nedition standard\nanswer cancel\nok\ncancel\n",
                                    {dir.path()});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The three lite files are all that is listed: none was deleted and no standard set was added.
  EXPECT_EQ(Files(r.out).size(), 3u) << r.out;
}

TEST(MidiExportProbe, AStoredDeviceRoutingWithoutAnInputDeviceOpensAsNoneDisabled) {
  test::TempDir dir;
  // The stored values ask for edition 0 with routing 1, the device's, but there is no input device
  // to route from.
  const test::ProcessResult r = RunScript("midi-export", "input none\nstored 0 1 Custom\ncancel\n", {dir.path()});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(test::ProbeValue(r.out, "opened-edition"), "0");
  // Routing falls back to 0, while the stored edition is kept.
  EXPECT_EQ(test::ProbeValue(r.out, "opened-routing"), "0");
  EXPECT_EQ(test::ProbeValue(r.out, "device-routing"), "disabled");
}

TEST(MidiExportProbe, CancelLeavesTheStoredSettingsAndPath) {
  test::TempDir dir;
  const test::ProcessResult r =
      RunScript("midi-export", "stored 0 3 Bus A\nedition standard\nrouting iac\nfolder /tmp\ncancel\n", {dir.path()});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(test::ProbeValue(r.out, "stored"), "0 3 Bus A");
  // The path is still the folder the test started with, not /tmp. Stored paths end in a slash.
  EXPECT_EQ(test::ProbeValue(r.out, "stored-path"), dir.path() + "/");
}

TEST(MidiExportProbe, AnEmptyStoredPathGivesTheDocumentsFolder) {
  test::TempDir dir;
  const test::ProcessResult r = RunScript("midi-export", "stored-path empty\ncancel\n", {dir.path()});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The expected folder comes from the probe itself, as it depends on the home the run is given.
  // The next check makes sure that it really is a Documents folder.
  EXPECT_EQ(test::ProbeValue(r.out, "opened-path"), test::ProbeValue(r.out, "documents"));
  EXPECT_NE(test::ProbeValue(r.out, "documents").find("/Documents/"), std::string::npos);
}

TEST(MidiExportProbe, OkStoresTheChoicesAndTheChosenFolder) {
  test::TempDir dir;
  const std::string target = dir.path() + "/sets";
  // The folder differs from the one passed to the probe, so the stored path shows that the choice
  // was taken over.
  const test::ProcessResult r =
      RunScript("midi-export", "edition lite\nrouting custom Bus B\nfolder " + target + "\nok\n", {dir.path()});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(test::ProbeValue(r.out, "result"), "ok");
  // Edition lite is stored as 0 and custom routing as 3, followed by the name typed for it, blank
  // included.
  EXPECT_EQ(test::ProbeValue(r.out, "stored"), "0 3 Bus B");
  EXPECT_EQ(test::ProbeValue(r.out, "stored-path"), target + "/");
  // The label names the three files of the lite edition in the newly chosen folder, so it follows
  // both choices.
  EXPECT_TRUE(Has(r.out, "files-label: " + target + "/ZevarinthalCues_Actions.als ; " + target +
                             "/ZevarinthalCues_ScheduleNo.als ; " + target + "/ZevarinthalCues_SlideNo.als"))
      << r.out;
}

}  // namespace
}  // namespace zv
