// The troubleshooting dialog shows the detection report, and the schedule's
// thumbnail extractor answers 101 with its reason when nothing is installed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <filesystem>
#include <sstream>

#include "HX.LogList.h"
#include "HX.Strings.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Memo.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HX.Files.h"
#include "ZV.PPDecks.h"
#include "ZV.PPFixtures.h"
#include "ZV.PowerPointThumbnails.h"
#include "ZVform.PowerPointTroubleshooting.VCL.h"
#include "test_app.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// The member home is built before SetUp and destroyed after TearDown, so the log list is
// initialised and finalised inside the isolated home. EnsureApp comes first because the tests
// build widgets, and Qt needs a QApplication before any widget.
class PPTroubleshooting : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureApp();
    InitializeHXLogList();
  }
  void TearDown() override { FinalizeHXLogList(); }
  test::IsolatedHome home;
};

// The memo is read right after construction, without showing the form, so the whole report has to
// be there when the constructor returns.
TEST_F(PPTroubleshooting, AnEmptyLogGetsTheDetectionReport) {
  auto form = std::make_unique<TForm_PowerPointTroubleshooting>(nullptr);
  EXPECT_EQ(form->Widget()->windowTitle().toStdString(), "PowerPoint Troubleshooting");
  EXPECT_EQ(form->Memo_Message->Caption(), u"Troubleshooting Log");
  EXPECT_EQ(form->Button_OK->Caption(), u"OK");
  const std::string text = Utf16ToUtf8(form->Memo_Codecs->Text());
  EXPECT_NE(text.find("INSTALLED VERSION INFORMATION"), std::string::npos) << text;
  EXPECT_NE(text.find("NOT FOUND - HKCR\\CLSID\\{91493441-5A91-11CF-8700-00AA0060263B}\\ProgID"), std::string::npos);
  form->Panel_ButtonBar->SetWidth(400);
  // Calling the handler directly spares the test from waiting for a resize event. Centring halves
  // the space left over: in a client width of 400, a button 100 wide would sit at 150.
  form->Panel_ButtonBarResize();
  EXPECT_EQ(form->Button_OK->Left(), (form->Panel_ButtonBar->ClientWidth() - form->Button_OK->Width()) / 2);
}

// Escape closes the report as its OK button does.
TEST_F(PPTroubleshooting, EscapeClosesTheReport) {
  auto form = std::make_unique<TForm_PowerPointTroubleshooting>(nullptr);
  form->Show();
  test::DrainEvents();
  // Qt answers null when no widget has the focus; the key then goes to the form itself. sendEvent
  // delivers at once, and the drain after it lets anything the key posted run before ModalResult
  // is read.
  QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : form->Widget();
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(focus, &escape);
  test::DrainEvents();
  EXPECT_EQ(form->ModalResult(), mrOk);
}

TEST_F(PPTroubleshooting, ALogWithADetectionReportIsShownWithoutANewScan) {
  // The lines must be in the log before the form exists, because the constructor decides whether
  // to scan. This heading marks a log that already has its report; the next test seeds a line
  // without it and expects a scan.
  GlobalLogList()->AddList({u"INSTALLED VERSION INFORMATION", u"earlier report line"});
  auto form = std::make_unique<TForm_PowerPointTroubleshooting>(nullptr);
  const std::string text = Utf16ToUtf8(form->Memo_Codecs->Text());
  EXPECT_NE(text.find("earlier report line"), std::string::npos);
  // The first and the last match share one position when the heading occurs once; a second scan
  // would add another and move them apart.
  EXPECT_EQ(text.find("INSTALLED VERSION INFORMATION"), text.rfind("INSTALLED VERSION INFORMATION")) << text;
}

// The program's log holds start-up lines before any deck is used: the dialog
// still scans, so a new user sees what was found.
TEST_F(PPTroubleshooting, StartUpLinesAloneStillGetTheDetectionReport) {
  GlobalLogList()->AddList({u"Main window shown"});
  auto form = std::make_unique<TForm_PowerPointTroubleshooting>(nullptr);
  const std::string text = Utf16ToUtf8(form->Memo_Codecs->Text());
  EXPECT_NE(text.find("Main window shown"), std::string::npos) << text;
  EXPECT_NE(text.find("INSTALLED VERSION INFORMATION"), std::string::npos) << text;
}

TEST_F(PPTroubleshooting, TheDialogNamesLibreOfficeImpressAndItsVersion) {
  if (!std::filesystem::exists("/usr/bin/soffice")) GTEST_SKIP() << "LibreOffice Impress is not installed here";
  const auto version = test::RunProcess({"/usr/bin/soffice", "--version"});
  // The first two words of the answer are the product and its number, and the rest is ignored.
  // Taking them from the installed program keeps the test valid after an upgrade.
  std::istringstream words(version.out);
  std::string product, number;
  words >> product >> number;
  auto form = std::make_unique<TForm_PowerPointTroubleshooting>(nullptr);
  const std::string text = Utf16ToUtf8(form->Memo_Codecs->Text());
  EXPECT_NE(text.find("** LibreOffice Impress Info **"), std::string::npos) << text;
  EXPECT_NE(text.find(", /usr/bin/soffice, 64) - " + product + " " + number), std::string::npos) << text;
}

TEST_F(PPTroubleshooting, TheThumbnailExtractorExportsThroughLibreOffice) {
  if (!std::filesystem::exists("/usr/bin/soffice")) GTEST_SKIP() << "LibreOffice Impress is not installed here";
  test::TempDir dir;
  test::WriteDeck("colours", dir.file("deck.pptx"));
  ThxPowerPointThumbnailExtractor extractor;
  ThxPowerPointExtractInfo info;
  int calls = 0;
  // Answering false lets the export run on to its result of 0. Progress is counted against a fixed
  // total of 100, not against the deck's 3 slides.
  info.Progress = [&](int Done, int Total) {
    ++calls;
    EXPECT_EQ(Total, 100);
    EXPECT_LE(Done, 100);
    return false;
  };
  ASSERT_EQ(extractor.ExtractThumbnails(nullptr, 1024, false, dir.file("out"), dir.file("deck.pptx"), info), 0)
      << Utf16ToUtf8(info.ErrorMessage);
  EXPECT_EQ(info.SlideCount, 3);
  EXPECT_EQ(info.Title, u"deck");
  EXPECT_EQ(info.Author, u"Test Deck");
  // The ratio is reported unreduced: 9144000 / 6858000 is 4:3.
  EXPECT_EQ(info.AspectRatio, u"9144000:6858000");
  EXPECT_GE(calls, 2);
  // Picture numbers start at 1 and carry no leading zeros: Slide1.jpg to Slide3.jpg.
  for (int i = 1; i <= 3; ++i) EXPECT_TRUE(FileExists(dir.file("out/Slide" + std::to_string(i) + ".jpg"))) << i;
}

TEST_F(PPTroubleshooting, TheThumbnailExtractorAnswers101WithItsReason) {
  test::TempDir dir;
  test::ScopedEnv noImpress("ZV_SOFFICE", "");
  test::WritePPTXFixture(dir.file("fixture.pptx"));
  ThxPowerPointThumbnailExtractor extractor;
  ThxPowerPointExtractInfo info;
  // The deck was written just above, so 101 is not about a missing file. The caller gets the code
  // twice, as the result and inside the message, and the slide count stays 0.
  EXPECT_EQ(extractor.ExtractThumbnails(nullptr, 1024, false, dir.path(), dir.file("fixture.pptx"), info), 101);
  EXPECT_EQ(info.SlideCount, 0);
  EXPECT_NE(info.ErrorMessage.find(u"code 101"), std::u16string::npos);
  EXPECT_NE(info.ErrorMessage.find(u"LibreOffice Impress is not installed"), std::u16string::npos);
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

// No fixture is used here, since the probe builds its own application and log list in its own
// process.
TEST(PowerPointUIProbe, TroubleshootingListsTheReport) {
  test::IsolatedHome home;
  auto run = test::RunProbe("zvprobe-powerpoint-ui", {"troubleshooting"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find("line: INSTALLED VERSION INFORMATION"), std::string::npos) << run.out;
  {
    // The braces end the override before the later run. The probe exits with 0 even when the
    // export fails, so the outcome is read from its "result" line. The missing deck is not what
    // gets reported here: 101 comes before 105.
    test::ScopedEnv noImpress("ZV_SOFFICE", "");
    run = test::RunProbe("zvprobe-powerpoint-ui", {"thumbnails", "/nonexistent/x.pptx", "/nonexistent", "1024"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(test::ProbeValue(run.out, "result"), "101");
  }
  if (!std::filesystem::exists("/usr/bin/soffice")) return;
  run = test::RunProbe("zvprobe-powerpoint-ui", {"thumbnails", "/nonexistent/x.pptx", "/nonexistent", "1024"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(test::ProbeValue(run.out, "result"), "105");
  EXPECT_NE(run.out.find("/nonexistent/x.pptx was not found"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace zv
