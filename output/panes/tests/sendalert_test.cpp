// "Use" of an alert template over a real "Alerts.db": a template without
// text tokens is queued at once, on live and alternate under one ID; one
// with a text token only after the value dialog's OK, with the typed value
// in its text; nothing on cancel; a fold-back template only on fold-back.
#include <gtest/gtest.h>

#include <QTimer>

#include "HX.AdvEditTextData.h"
#include "HX.SQLiteDB.h"
#include "HXctrl.Button.VCL.h"
#include "Platform.MainThread.h"
#include "ZV.Alerts.h"
#include "ZV.MessageAlerts.h"
#include "ZV.TokenData.h"
#include "ZVform.AlertMgr.VCL.h"
#include "ZVform.AlertTagFill.VCL.h"
#include "ZVframe.TagInputItem.VCL.h"
#include "ZVframe.TagInputList.VCL.h"
#include "alerts_support.h"
#include "queues_support.h"
#include "test_app.h"

namespace zv {
namespace {

// The alert queues and the dialog hook are global, so both SetUp and TearDown empty the queues.
// Otherwise the counts here would include messages from another test.
class SendAlert : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureApp();
    FDB = test::OpenDB(test::MakeProfileDB(FDir, 5));
    Clear();
  }
  void TearDown() override {
    // A test's hook may capture its locals by reference, as the one setting asked does, so it must
    // not outlive that test.
    SetAlertTagFillShowHook(nullptr);
    Clear();
  }
  static void Clear() { test::ClearAlertQueues(); }
  // Stores a template reading "Parent of ", followed by a text token when TokenUID is not empty,
  // and returns its row id, which is what SendAlertTemplate takes.
  int64_t Store(const std::u16string& Name, ThxAlertType Type, const std::u16string& TokenUID) {
    TaeTextData text;
    text.AppendText(u"Parent of ", nullptr);
    if (!TokenUID.empty()) {
      ThxTokenItem token;
      token.UID = TokenUID;
      token.Name = u"Child";
      token.TokenType = ttText;
      token.AlertType = Type;
      // The token's row and the tag in the text share TokenUID; that is the link between the tag
      // and its token type, ttText, which makes sending ask for a value.
      ThxTokenData::AddUpdateTokenItemToDB(*FDB, token);
      text.AppendImmutable(TaeTextRunImmutableType::itTagText, u"Child", TokenUID, nullptr);
    }
    ThxAlert alert;
    alert.Name = Name;
    alert.AlertType = Type;
    alert.RTF = text.RTF();
    EXPECT_TRUE(ThxAlert::UpdateAlertTemplateInDB(*FDB, alert, nullptr));
    // Read only after the update, since the id belongs to the stored row.
    return alert.RowId;
  }
  static ThxMessageAlertsPtr Queue(ThxAlertType T) { return GetMessageAlerts(T); }
  test::TempDir FDir;
  // Declared after FDir and so destroyed before it: the database is closed before its folder
  // object goes.
  std::unique_ptr<ThxSQLiteDB> FDB;
};

TEST_F(SendAlert, ALiveTemplateWithoutTextTokensIsQueuedOnLiveAndAlternateUnderOneID) {
  bool asked = false;
  // The hook only records that the dialog came up; a template without tokens must never reach it.
  SetAlertTagFillShowHook([&](TForm_AlertTagFill&) { asked = true; });
  const int64_t row = Store(u"Plain", ThxAlertType::atLive, u"");
  ASSERT_TRUE(SendAlertTemplate(*FDB, row, ThxAlertType::atLive));
  EXPECT_FALSE(asked);
  ASSERT_EQ(Queue(ThxAlertType::atLive)->Count(), 1);
  ASSERT_EQ(Queue(ThxAlertType::atAlt)->Count(), 1);
  // The tick count in the ID changes from run to run, so only the name at its start is checked,
  // and the alternate queue is compared with the live one.
  const std::u16string id = Queue(ThxAlertType::atLive)->GetMessageAlertItem(0)->ID();
  EXPECT_EQ(id.rfind(u"Plain", 0), 0u) << "the name, then the tick count";
  EXPECT_EQ(Queue(ThxAlertType::atAlt)->GetMessageAlertItem(0)->ID(), id);
  EXPECT_EQ(Queue(ThxAlertType::atFoldBack)->Count(), 0);
}

TEST_F(SendAlert, ATextTokenIsAskedForAndCancelSendsNothing) {
  const int64_t row = Store(u"Nursery", ThxAlertType::atLive, u"CHILD");
  SetAlertTagFillShowHook([](TForm_AlertTagFill& Form) {
    // SendAlertTemplate returns only after the dialog has closed, so the click has to be planned
    // ahead. The zero timer posts it from OnShow, and it runs once the form's event loop does.
    Form.OnShow = [&Form](ThxForm*) { QTimer::singleShot(0, [&Form] { Form.Button_Close->Click(); }); };
  });
  EXPECT_FALSE(SendAlertTemplate(*FDB, row, ThxAlertType::atLive));
  EXPECT_EQ(Queue(ThxAlertType::atLive)->Count(), 0);
  EXPECT_EQ(Queue(ThxAlertType::atAlt)->Count(), 0);

  SetAlertTagFillShowHook([](TForm_AlertTagFill& Form) {
    ASSERT_EQ(Form.Frame_TagInputList->Items().size(), 1u);
    // The value is filled in before the form shows, so it is already there when the posted OK
    // click arrives.
    Form.Frame_TagInputList->Items()[0]->SetTagValue(u"Sam");
    Form.OnShow = [&Form](ThxForm*) { QTimer::singleShot(0, [&Form] { Form.Button_OK->Click(); }); };
  });
  // The same row is sent again, which also shows that the cancelled attempt left the template
  // usable.
  ASSERT_TRUE(SendAlertTemplate(*FDB, row, ThxAlertType::atLive));
  ASSERT_EQ(Queue(ThxAlertType::atLive)->Count(), 1);
  EXPECT_EQ(Queue(ThxAlertType::atAlt)->Count(), 1);
  EXPECT_NE(Queue(ThxAlertType::atLive)->GetMessageAlertItem(0)->RTF().find(u"Sam"), std::u16string::npos);
}

TEST_F(SendAlert, AFoldBackTemplateGoesOnlyToTheFoldBackQueue) {
  const int64_t row = Store(u"Band", ThxAlertType::atFoldBack, u"");
  ASSERT_TRUE(SendAlertTemplate(*FDB, row, ThxAlertType::atFoldBack));
  EXPECT_EQ(Queue(ThxAlertType::atFoldBack)->Count(), 1);
  EXPECT_EQ(Queue(ThxAlertType::atLive)->Count(), 0);
  EXPECT_EQ(Queue(ThxAlertType::atAlt)->Count(), 0);
}

}  // namespace
}  // namespace zv
