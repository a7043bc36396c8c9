// The schedule's file side: the save dialog and its pack box (scripted, and
// Qt's own dialog offscreen), the name Save As writes, and the open, save,
// save-as and close flow of the window driven by the schedule-ui probe on a
// fixture profile.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "HX.FileDialogs.h"
#include "HX.FileSaveDialog.h"
#include "app_env.h"
#include "main.h"
#include "zv_test_support.h"
#include "zv_xvfb.h"

namespace zv {
namespace {

// ---- The save dialog ----------------------------------------------------------------

class SaveDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    Files = std::make_shared<ThxScriptedFileDialogs>();
    FPrevious = RegisterFileDialogs(Files);
  }
  void TearDown() override { RegisterFileDialogs(FPrevious); }
  std::shared_ptr<ThxScriptedFileDialogs> Files;

 private:
  std::shared_ptr<IhxFileDialogs> FPrevious;
};

TEST_F(SaveDialog, WithoutCustomisationThePackStateStaysAsSet) {
  for (bool pack : {true, false}) {
    Files->Push({"/tmp/x.zvsx", 1, {}});
    ThxFileSaveDialog dialog;
    dialog.SetPackFiles(pack);
    ThxFileDialogAnswer answer;
    ASSERT_TRUE(dialog.Execute(answer));
    EXPECT_EQ(dialog.PackFiles(), pack);
  }
  EXPECT_TRUE(Files->CheckButtons().empty());
}

TEST_F(SaveDialog, TheBoxShowsThePackStateAndItsToggleIsRead) {
  Files->Push({"/tmp/x.zvsx", 1, {{ThxFileSaveDialog::kPackFilesID, false}}});
  ThxFileSaveDialog dialog;
  dialog.SetPackFiles(true);
  ThxFileDialogAnswer answer;
  ASSERT_TRUE(dialog.Execute(answer));
  ASSERT_EQ(Files->CheckButtons().size(), 1u);
  EXPECT_EQ(Files->CheckButtons()[0].ID, 1900);
  EXPECT_EQ(Files->CheckButtons()[0].Label, u" Pack files in schedule");
  EXPECT_TRUE(Files->CheckButtons()[0].Checked);
  EXPECT_FALSE(dialog.PackFiles());
  // A cancelled dialog changes nothing.
  Files->PushCancel();
  EXPECT_FALSE(dialog.Execute(answer));
  EXPECT_FALSE(dialog.PackFiles());
}

TEST_F(SaveDialog, OtherCheckButtonsDoNotTouchThePackState) {
  ThxFileSaveDialog dialog;
  dialog.SetPackFiles(true);
  ThxSaveDialogEvents events(&dialog);
  EXPECT_TRUE(events.OnCheckButtonToggled(1901, false));
  EXPECT_TRUE(dialog.PackFiles());
  EXPECT_TRUE(events.OnCheckButtonToggled(1900, false));
  EXPECT_FALSE(dialog.PackFiles());
}

// Qt's own dialog offscreen: the box is there, checked as set; unticked and
// saved, the pack state reads false.
TEST(SaveDialogQt, TheBoxIsInQtsOwnDialogAndFollowed) {
  test::EnsureAppTestQt();
  test::TempDir dir;
  std::shared_ptr<IhxFileDialogs> previous = RegisterFileDialogs(std::make_shared<ThxQtFileDialogs>());
  bool seen = false, wasChecked = false;
  std::function<void()> drive = [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) {
      QTimer::singleShot(10, drive);
      return;
    }
    auto* box = dialog->findChild<QCheckBox*>(QStringLiteral("check_1900"));
    seen = box != nullptr;
    if (box) {
      wasChecked = box->isChecked();
      EXPECT_EQ(box->text(), QStringLiteral(" Pack files in schedule"));
      box->click();
    }
    dialog->selectFile(QString::fromStdString(dir.file("Sunday.zvsx")));
    QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
  };
  QTimer::singleShot(0, drive);
  ThxFileSaveDialog dialog;
  dialog.Request.Title = u"Save Zevarinthal Schedule";
  dialog.Request.Filter = u"Zevarinthal Schedule|*.zvsx";
  dialog.Request.InitialDir = dir.path();
  dialog.SetPackFiles(true);
  ThxFileDialogAnswer answer;
  const bool ok = dialog.Execute(answer);
  RegisterFileDialogs(previous);
  ASSERT_TRUE(ok);
  EXPECT_TRUE(seen);
  EXPECT_TRUE(wasChecked);
  EXPECT_FALSE(dialog.PackFiles());
  EXPECT_EQ(std::filesystem::path(answer.FileName).filename(), "Sunday.zvsx");
}

TEST(ScheduleSaveName, TheExtensionIsAddedUnlessTheNameEndsWithIt) {
  EXPECT_EQ(TFormZevarinthalMain::ScheduleSaveName("/a/Sunday"), "/a/Sunday.zvsx");
  EXPECT_EQ(TFormZevarinthalMain::ScheduleSaveName("/a/Sunday.txt"), "/a/Sunday.txt.zvsx");
  EXPECT_EQ(TFormZevarinthalMain::ScheduleSaveName("/a/Sunday.ZVSX"), "/a/Sunday.ZVSX");
  EXPECT_EQ(TFormZevarinthalMain::ScheduleSaveName("/a/Sunday.zvsx"), "/a/Sunday.zvsx");
  EXPECT_EQ(TFormZevarinthalMain::ScheduleSaveName("/a/.zvs"), "/a/.zvs.zvsx");
}

// ---- The window, through the probe ------------------------------------------------

using test::ReportAfter;

std::string Listing(const std::string& Package) {
  return test::RunProcess({"/usr/bin/unzip", "-l", Package}).out;
}

std::string Bytes(const std::string& File) {
  std::ifstream in(File, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ScheduleUiProbe : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(FDir.file("common"));
    FCommon = std::make_unique<test::ScopedEnv>("ZV_COMMON_APPDATA", FDir.file("common"));
    // Two songs of three verses, a slide each.
    for (const char* title : {"Morning", "Evening"})
      std::ofstream(FDir.file(std::string(title) + ".rtf"))
          << "{\\rtf1\\ansi " << title << " has come\\par Birds are singing\\par\\par "
          << "Second verse\\par Of the song\\par\\par Third verse\\par To the end\\par}";
    Service = FDir.file("service.zvsx");
    const test::ProcessResult fixture =
        test::RunProbe("zvprobe-app", {"fixture", FDir.file("home"), "Test", FDir.file("Morning.rtf"),
                                       FDir.file("Evening.rtf"), "--schedule", Service, "--output-monitor", "2"});
    ASSERT_EQ(fixture.exit_code, 0) << fixture.err;
    Image = test::SourceRoot() + "/data/optionsbk.jpg";
  }
  test::ProcessResult Run(const std::string& Script) {
    std::ofstream(FDir.file("script.txt")) << Script;
    return test::RunProbe("zvprobe-app", {"schedule-ui", FDir.file("home"), "Test", FDir.file("script.txt")});
  }
  // The same on an X server of the test's own, where the window takes the
  // focus as the program's does (the layout follows where the focus is).
  test::ProcessResult RunOnX(const std::string& Script) {
    test::XvfbServer x({}, "1920x1080x24");
    if (!x.Ok()) return {-1, "", "no Xvfb"};
    const test::ScopedEnv display("DISPLAY", x.Display()), platform("QT_QPA_PLATFORM", "xcb");
    return Run(Script);
  }
  std::string File(const std::string& Name) { return FDir.file(Name); }

  std::string Service, Image;

 private:
  test::TempDir FDir;
  std::unique_ptr<test::ScopedEnv> FCommon;
};

TEST_F(ScheduleUiProbe, YesToTheCloseQuestionThenACancelledSaveAsKeepsTheScheduleOpen) {
  const std::string closing = File("Closing");
  const test::ProcessResult r = Run("new\nadd " + Image + "\nclose yes -\nclose yes " + closing + "\n");
  ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
  EXPECT_NE(ReportAfter(r.out, "add " + Image).find("modified: true\n"), std::string::npos) << r.out;
  const std::string closed = ReportAfter(r.out, "close yes -");
  EXPECT_NE(closed.find("box: The current Schedule is not saved. Would you like to save it now?\n"),
            std::string::npos)
      << closed;
  EXPECT_NE(closed.find("title: Schedule - UNTITLED\n"), std::string::npos) << closed;
  EXPECT_NE(closed.find("modified: true\n"), std::string::npos) << closed;
  EXPECT_NE(closed.find("saved: none\n"), std::string::npos) << closed;
  // Yes with a name: saved under it, then closed.
  const std::string saved = ReportAfter(r.out, "close yes " + closing);
  EXPECT_NE(saved.find("title: Schedule\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("saved: " + closing + ".zvsx"), std::string::npos) << saved;
  EXPECT_NE(Listing(closing + ".zvsx").find("main.db"), std::string::npos);
}

TEST_F(ScheduleUiProbe, SaveAsAddsTheExtensionAndAsksBeforeReplacingANameItMade) {
  const std::string sunday = File("Sunday"), txt = File("Sunday.txt");
  const test::ProcessResult r =
      Run("new\nadd " + Image + "\nsave-as " + sunday + " --pack\nsave-as " + txt + " --no-pack\n");
  ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
  const std::string first = ReportAfter(r.out, "save-as " + sunday + " --pack");
  EXPECT_NE(first.find("title: Schedule - Sunday.zvsx\n"), std::string::npos) << first;
  EXPECT_NE(first.find("modified: false\n"), std::string::npos) << first;
  EXPECT_NE(first.find("saved: " + sunday + ".zvsx packed (1)\n"), std::string::npos) << first;
  EXPECT_NE(first.find("recent: " + sunday + ".zvsx"), std::string::npos) << first;
  EXPECT_FALSE(std::filesystem::exists(sunday));
  // Packed: the media folder and the image are in the package.
  const std::string packed = Listing(sunday + ".zvsx");
  EXPECT_NE(packed.find("main.db"), std::string::npos) << packed;
  EXPECT_NE(packed.find("media/"), std::string::npos) << packed;
  // "Sunday.txt" is written as "Sunday.txt.zvsx", without the media.
  const std::string second = ReportAfter(r.out, "save-as " + txt + " --no-pack");
  EXPECT_EQ(second.find("box: "), std::string::npos) << second;
  EXPECT_NE(second.find("saved: " + txt + ".zvsx unpacked (2)\n"), std::string::npos) << second;
  const std::string unpacked = Listing(txt + ".zvsx");
  EXPECT_NE(unpacked.find("main.db"), std::string::npos) << unpacked;
  EXPECT_EQ(unpacked.find("media/"), std::string::npos) << unpacked;

  // Again: the name the extension made exists, and is asked about; No
  // leaves it as it was, Yes replaces it.
  const std::string unpackedBytes = Bytes(txt + ".zvsx");
  const test::ProcessResult again =
      Run("new\nadd " + Image + "\nsave-as " + txt + " --pack --replace no\n");
  ASSERT_EQ(again.exit_code, 0) << again.err << again.out;
  const std::string refused = ReportAfter(again.out, "save-as " + txt + " --pack --replace no");
  EXPECT_NE(refused.find("box: Sunday.txt.zvsx already exists. Do you want to replace it?\n"), std::string::npos)
      << refused;
  EXPECT_NE(refused.find("saved: none\n"), std::string::npos) << refused;
  EXPECT_NE(refused.find("modified: true\n"), std::string::npos) << refused;
  EXPECT_EQ(Bytes(txt + ".zvsx"), unpackedBytes);
  const test::ProcessResult replaced =
      Run("new\nadd " + Image + "\nsave-as " + txt + " --pack --replace yes\n");
  ASSERT_EQ(replaced.exit_code, 0) << replaced.err << replaced.out;
  const std::string yes = ReportAfter(replaced.out, "save-as " + txt + " --pack --replace yes");
  EXPECT_NE(yes.find("box: Sunday.txt.zvsx already exists."), std::string::npos) << yes;
  EXPECT_NE(yes.find("saved: " + txt + ".zvsx packed (1)\n"), std::string::npos) << yes;
  EXPECT_NE(Listing(txt + ".zvsx").find("media/"), std::string::npos);
}

// Root writes into any folder: a path below a regular file cannot be
// written by anyone, and a folder where the save's temporary file goes
// stops the save under the schedule's own name.
TEST_F(ScheduleUiProbe, AFailedSaveWarnsKeepsTheScheduleModifiedAndTheOldFileWhole) {
  const std::string sunday = File("Sunday.zvsx");
  { std::ofstream(File("plain")) << "x"; }
  const test::ProcessResult saved = Run("new\nadd " + Image + "\nsave-as " + sunday + "\n");
  ASSERT_EQ(saved.exit_code, 0) << saved.err << saved.out;
  const std::string before = Bytes(sunday);
  ASSERT_FALSE(before.empty());
  std::filesystem::create_directories(sunday + ".tmp");
  const std::string below = File("plain") + "/Sunday";
  const test::ProcessResult r =
      Run("open " + sunday + "\nadd " + Image + "\nsave\nsave-as " + below + "\n");
  ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
  const std::string warning =
      "box: Unable to save schedule! Please verify that none of the media files needed are being used by "
      "another process.\n";
  for (const std::string& line : {std::string("save"), "save-as " + below}) {
    const std::string report = ReportAfter(r.out, line);
    EXPECT_NE(report.find(warning), std::string::npos) << line << "\n" << report;
    EXPECT_NE(report.find("modified: true\n"), std::string::npos) << line << "\n" << report;
    EXPECT_NE(report.find("saved: none\n"), std::string::npos) << line << "\n" << report;
  }
  EXPECT_EQ(Bytes(sunday), before);
  EXPECT_FALSE(std::filesystem::exists(below + ".zvsx"));
}

TEST_F(ScheduleUiProbe, AHeldKeyDefersThePreviewUntilItsRelease) {
  const test::ProcessResult r = Run("open " + Service + "\nkeydown\nselect 2\nkeyup\n");
  ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
  const std::string opened = ReportAfter(r.out, "open " + Service);
  EXPECT_NE(opened.find("title: Schedule - service.zvsx\n"), std::string::npos) << opened;
  EXPECT_NE(opened.find("recent: " + Service), std::string::npos) << opened;
  const auto previewOf = [&](const std::string& Line) {
    const std::string report = ReportAfter(r.out, Line);
    const size_t at = report.find("preview: ");
    return at == std::string::npos ? std::string() : report.substr(at, report.find('\n', at) - at);
  };
  // While the key is down the selection moves without a preview.
  EXPECT_EQ(previewOf("select 2"), previewOf("keydown")) << r.out;
  EXPECT_NE(previewOf("keyup"), previewOf("select 2")) << r.out;
  EXPECT_NE(previewOf("keyup").find("preview: row 2 "), std::string::npos) << r.out;
}

// The layout lines: re-choosing the mode just built saves nothing; the
// stacked modes move the live preview left of the schedule and side by
// side puts it back right; the first resource-preview layout splits at
// 0.56 and hide then show restores it; the sizer's ledger position shows
// the ledger view.
TEST_F(ScheduleUiProbe, TheLayoutLinesMoveTheColumnsAndReportWhereTheySit) {
  const test::ProcessResult r = RunOnX(
      "open " + Service + "\nmode 2\nmode 2\nmode 0\nmode 1\nhide-preview\nshow-preview\nsizer live -1\n");
  ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
  const auto line = [&](const std::string& After, const std::string& Name) {
    const std::string report = ReportAfter(r.out, After);
    const size_t at = report.find(Name + ": ");
    return at == std::string::npos ? std::string() : report.substr(at, report.find('\n', at) - at);
  };
  EXPECT_EQ(line("mode 2", "mode"), "mode: 2 (built 2, saved 1)") << r.out;
  // The second "mode 2" report is the last one before "mode 0".
  const std::string again = r.out.substr(r.out.rfind("> mode 2"));
  EXPECT_NE(again.find("mode: 2 (built 2, saved 1)\n"), std::string::npos) << again;
  EXPECT_NE(line("mode 2", "parents").find("Panel_LiveOutput<SplitterItem_LivePreviewLeft<"), std::string::npos)
      << r.out;
  EXPECT_NE(line("mode 0", "parents").find("Panel_LiveOutput<SplitterItem_LivePreview<SplitterPanel_Live<"),
            std::string::npos)
      << r.out;
  EXPECT_NE(line("mode 1", "parents").find("Frame_ResourcePreview<Panel_ResourcePreview<"), std::string::npos)
      << r.out;
  EXPECT_EQ(line("mode 1", "splitter_live"), "splitter_live: 0.56") << r.out;
  EXPECT_EQ(line("hide-preview", "splitter_live"), "splitter_live: 1.00") << r.out;
  EXPECT_EQ(line("show-preview", "splitter_live"), "splitter_live: 0.56") << r.out;
  EXPECT_NE(line("sizer live -1", "view").find(" live ledger"), std::string::npos) << r.out;
}

// The slide lines: a slide chosen in the live list goes live; a second one
// added with Shift previews the live item and sends nothing live. Side by
// side; Return in the schedule sends its first item live and the schedule
// advances to the second, which the preview column shows; the sizer lines
// turn both lists to thumbnails (songs open in the ledger view).
TEST_F(ScheduleUiProbe, AShiftSelectedSecondLiveSlidePreviewsTheLiveItem) {
  const test::ProcessResult r = Run("open " + Service +
                                    "\nshow\nmode 0\nkeydown return\nkeyup return\nsizer live 50\nsizer prev 50\n"
                                    "slide live 2\nslide live 1 shift\n");
  ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
  const auto line = [&](const std::string& After, const std::string& Name) {
    const std::string report = ReportAfter(r.out, After);
    const size_t at = report.find("\n" + Name + ": ");
    return at == std::string::npos ? std::string() : report.substr(at + 1, report.find('\n', at + 1) - at - 1);
  };
  EXPECT_NE(line("keyup return", "live").find("\"Morning\" 1"), std::string::npos) << r.out;
  EXPECT_NE(line("sizer prev 50", "slide_lists").find("prev 3 \"Evening\" "), std::string::npos) << r.out;
  EXPECT_NE(line("sizer prev 50", "slide_lists").find("live 0"), std::string::npos) << r.out;
  EXPECT_NE(line("slide live 2", "live").find("\"Morning\" 2"), std::string::npos) << r.out;
  EXPECT_NE(line("slide live 2", "slide_lists").find("live 1"), std::string::npos) << r.out;
  // Shift: the preview column shows the live item, the live output stays
  // on its item and slide (the slide's go-live may have ended in between:
  // on a slow machine it still runs at the first report and not at the
  // second).
  const auto shown = [](const std::string& Live) { return Live.substr(0, Live.find(' ', Live.rfind('"') + 2)); };
  EXPECT_NE(line("slide live 1 shift", "slide_lists").find("prev 3 \"Morning\" "), std::string::npos) << r.out;
  EXPECT_EQ(shown(line("slide live 1 shift", "live")), shown(line("slide live 2", "live"))) << r.out;
}

// The strip line: a slide of an item not live sends that item live at it;
// another slide of the live item moves the live output to it. Choosing the
// mode takes the focus to the libraries; a key in the schedule brings the
// schedule back as the go-live context, and with it the strip.
TEST_F(ScheduleUiProbe, AStripSlideSendsItsItemLiveAtIt) {
  const test::ProcessResult r =
      Run("open " + Service + "\nshow\nmode 2\nkeyup\nstrip 2 2\nstrip 2 1\nstrip 1\n");
  ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
  const auto line = [&](const std::string& After, const std::string& Name) {
    const std::string report = ReportAfter(r.out, After);
    const size_t at = report.find("\n" + Name + ": ");
    return at == std::string::npos ? std::string() : report.substr(at + 1, report.find('\n', at + 1) - at - 1);
  };
  EXPECT_EQ(line("keyup", "mode").rfind("mode: 3 ", 0), 0u) << "the strip shows: " << r.out;
  EXPECT_NE(line("strip 2 2", "live").find("\"Evening\" 2"), std::string::npos) << r.out;
  EXPECT_NE(line("strip 2 1", "live").find("\"Evening\" 1"), std::string::npos) << r.out;
  EXPECT_NE(line("strip 1", "live").find("\"Morning\" 1"), std::string::npos) << r.out;
}

TEST_F(ScheduleUiProbe, AnUnknownLineIsAnErrorBeforeTheWindowStarts) {
  const test::ProcessResult r = Run("open " + Service + "\ndance\n");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("unknown script line: dance"), std::string::npos) << r.err;
  EXPECT_EQ(r.out.find("> open"), std::string::npos) << r.out;
}

// ---- The drop probe -----------------------------------------------------------------

TEST(DropProbe, PrintsTheRulesAnswerForASourceOverATarget) {
  struct Case {
    std::vector<std::string> Args;
    const char* New;
    const char* Over;
    const char* Node;
  } cases[] = {
      {{"none", "true", "song"}, "true", "false", "false"},
      {{"none", "true", "theme", "--one", "--types", "songtheme"}, "false", "false", "false"},
      {{"song", "false", "song"}, "true", "false", "false"},
      {{"song", "false", "song", "--ctrl"}, "true", "false", "true"},
      {{"image", "false", "media", "--usage", "bg", "--one", "--types", "image"}, "true", "true", "true"},
      {{"image", "true", "media", "--usage", "bg", "--one", "--types", "image"}, "true", "false", "true"},
      {{"image", "true", "media", "--usage", "fg", "--one", "--types", "image"}, "true", "true", "true"},
      {{"image", "false", "media", "--usage", "fg", "--one", "--types", "image"}, "true", "false", "true"},
      {{"dvd", "false", "media", "--one", "--types", "image"}, "true", "false", "true"},
      {{"song", "false", "theme", "--one", "--types", "ptSongTheme"}, "false", "true", "false"},
      {{"scripture", "false", "theme", "--one", "--types", "songtheme"}, "false", "false", "false"},
      {{"song", "false", "display-empty"}, "false", "false", "false"},
      {{"song", "false", "song", "--slide-list"}, "true", "false", "false"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"drop"};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    const test::ProcessResult r = test::RunProbe("zvprobe-app", args);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, std::string("new: ") + c.New + "\nover: " + c.Over + "\nnode: " + c.Node + "\n")
        << testing::PrintToString(c.Args);
  }
  EXPECT_EQ(test::RunProbe("zvprobe-app", {"drop", "hymn", "true", "song"}).exit_code, 1);
  EXPECT_EQ(test::RunProbe("zvprobe-app", {"drop", "song", "true", "song", "--usage", "middle"}).exit_code, 1);
}

}  // namespace
}  // namespace zv
