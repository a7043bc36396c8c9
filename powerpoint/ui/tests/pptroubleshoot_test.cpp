// The troubleshooting dialog shows the detection report, and the schedule's
// thumbnail extractor answers 101 with its reason when nothing is installed.
#include <gtest/gtest.h>

#include <QWidget>

#include "HX.LogList.h"
#include "HX.Strings.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Memo.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "ZV.PPFixtures.h"
#include "ZV.PowerPointThumbnails.h"
#include "ZVform.PowerPointTroubleshooting.VCL.h"
#include "test_app.h"
#include "zv_test_support.h"

namespace zv {
namespace {

class PPTroubleshooting : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureApp();
    InitializeHXLogList();
  }
  void TearDown() override { FinalizeHXLogList(); }
  test::IsolatedHome home;
};

TEST_F(PPTroubleshooting, AnEmptyLogGetsTheDetectionReport) {
  auto form = std::make_unique<TForm_PowerPointTroubleshooting>(nullptr);
  EXPECT_EQ(form->Widget()->windowTitle().toStdString(), "PowerPoint Troubleshooting");
  EXPECT_EQ(form->Memo_Message->Caption(), u"Troubleshooting Log");
  EXPECT_EQ(form->Button_OK->Caption(), u"OK");
  const std::string text = Utf16ToUtf8(form->Memo_Codecs->Text());
  EXPECT_NE(text.find("INSTALLED VERSION INFORMATION"), std::string::npos) << text;
  EXPECT_NE(text.find("NOT FOUND - HKCR\\CLSID\\{91493441-5A91-11CF-8700-00AA0060263B}\\ProgID"), std::string::npos);
  form->Panel_ButtonBar->SetWidth(400);
  form->Panel_ButtonBarResize();
  EXPECT_EQ(form->Button_OK->Left(), (form->Panel_ButtonBar->ClientWidth() - form->Button_OK->Width()) / 2);
}

TEST_F(PPTroubleshooting, AFilledLogIsShownWithoutANewScan) {
  GlobalLogList()->AddList({u"earlier report line"});
  auto form = std::make_unique<TForm_PowerPointTroubleshooting>(nullptr);
  const std::string text = Utf16ToUtf8(form->Memo_Codecs->Text());
  EXPECT_NE(text.find("earlier report line"), std::string::npos);
  EXPECT_EQ(text.find("INSTALLED VERSION INFORMATION"), std::string::npos);
}

TEST_F(PPTroubleshooting, TheThumbnailExtractorAnswers101WithItsReason) {
  test::TempDir dir;
  test::WritePPTXFixture(dir.file("fixture.pptx"));
  ThxPowerPointThumbnailExtractor extractor;
  ThxPowerPointExtractInfo info;
  EXPECT_EQ(extractor.ExtractThumbnails(nullptr, 1024, false, dir.path(), dir.file("fixture.pptx"), info), 101);
  EXPECT_EQ(info.SlideCount, 0);
  EXPECT_NE(info.ErrorMessage.find(u"code 101"), std::u16string::npos);
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

TEST(PowerPointUIProbe, TroubleshootingListsTheReport) {
  test::IsolatedHome home;
  auto run = test::RunProbe("zvprobe-powerpoint-ui", {"troubleshooting"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find("line: INSTALLED VERSION INFORMATION"), std::string::npos) << run.out;
  run = test::RunProbe("zvprobe-powerpoint-ui", {"thumbnails", "/nonexistent/x.pptx", "/nonexistent", "1024"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(test::ProbeValue(run.out, "result"), "101");
}

}  // namespace
}  // namespace zv
