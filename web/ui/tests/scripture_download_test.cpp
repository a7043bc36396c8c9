// The scripture download selector in the program: the rows follow the
// request database when the helper program changes it (folder watch), and
// a click files one request.
#include <gtest/gtest.h>

#include "HX.Bibles.h"
#include "HX.HelperConnection.h"
#include "HX.HttpGetFile.h"
#include "HX.Strings.h"
#include "HX.Messages.h"
#include "HX.Thread.h"
#include "ZV.BibleDownloadHelper.h"
#include "ZV.FileMgr.h"
#include "HXctrl.SelectorLayout.h"
#include "ZVctrl.ScriptureDownloadSelector.VCL.h"
#include "web_ui_test_env.h"
#include "zv_test_support.h"

namespace zv {
namespace {

class ScriptureDownloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterConvertSettings([](TzvFileMgr&) {});
    Form = std::make_unique<ThxForm>(nullptr);
    Form->SetBounds(0, 0, 600, 300);
    Selector = new ThxScriptureDownloadSelector(Form.get(), Dir.file("bibledl"));
    Selector->SetParent(Form.get());
    Selector->SetAlign(alClient);
    Selector->HandleNeeded();
    Selector->SetWebBibleTranslations(ParseBiblesList(u"1,0,Alpha,A1,en,1,0,false\n2,1,Beta,B2,en,1,0,true\n"));
  }
  void TearDown() override {
    Form.reset();
    FreeHelperConnection();
    FinalizeFileMgr();
    RegisterConvertSettings(nullptr);
  }
  std::u16string Available(int64_t ID) {
    ThxDataSourceScriptureDownload* source = Selector->DataSourceScriptureDownload();
    const TzvScriptureDownloadRow* row = source ? source->ShownRow(ID) : nullptr;
    return row ? row->Available : u"-";
  }
  bool WaitFor(int64_t ID, const std::u16string& Text) {
    return test::RunUntil([&] {
      ThxThread::CheckSynchronize(0);
      return Available(ID) == Text;
    });
  }
  test::TempDir Dir;
  std::unique_ptr<ThxForm> Form;
  ThxScriptureDownloadSelector* Selector = nullptr;
};

TEST_F(ScriptureDownloadTest, RowsFollowTheHelpersWritesAndAClickFilesOneRequest) {
  ASSERT_TRUE(WaitFor(1, u"Free"));
  // A press finds its row and column (rows sorted by name: Alpha, Beta).
  const TRect second = Selector->GetItemRect(2);
  const ThxSelectorColumn* available = Selector->ActiveLayout()->FindColumnByName(u"available");
  ASSERT_TRUE(available);
  std::u16string field;
  EXPECT_EQ(Selector->CellAtPoint(second.Left + available->Left() + 3, (second.Top + second.Bottom) / 2, field), 2);
  EXPECT_EQ(field, u"available");
  EXPECT_EQ(Selector->CellAtPoint(second.Left + 3, (second.Top + second.Bottom) / 2, field), 2);
  EXPECT_EQ(field, u"visible");
  EXPECT_EQ(Available(2), u"Download");
  Selector->ClickActionCell(2);
  ASSERT_TRUE(WaitFor(2, u"Downloading"));
  Selector->ClickActionCell(2);  // disabled now: nothing more is filed
  ThxBibleDownloadHelper helper(Dir.file("bibledl"));
  EXPECT_EQ(helper.CreateStatusDataSet()->RecordCount(), 1);
  // The helper program records a failure: the watch brings it in.
  helper.SetDownloadStatus(7, 2);
  ASSERT_TRUE(WaitFor(2, Utf8ToUtf16(ThxHttpGetFile::ErorrNoToStr(7)) + u" Click to Retry"));
  // And its success removes the request.
  helper.SetDownloadStatus(0, 2);
  ASSERT_TRUE(WaitFor(2, u"Download"));
}

}  // namespace
}  // namespace zv
