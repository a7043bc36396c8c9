/*
 * Checks message boxes and progress dialogs without opening a window. Both dialog classes get
 * their dialogs from a registered creation method, and the tests register none, one that gives
 * nothing, or one that gives a scripted or recording dialog. A registration outlasts the test that
 * made it, so tests that need an empty slot clear it first. Progress tests move a tick counter by
 * hand instead of waiting.
 */
#include <gtest/gtest.h>

#include "HX.MessageDlg.h"
#include "HX.PleaseWaitDlg.h"
#include "HX.SQLiteDB.h"
#include "zv_test_support.h"
#include "scripted_dialogs.h"

namespace zv {
namespace {

TEST(MessageDlg, WithNothingRegisteredTheDefaultComesBackAtOnce) {
  ThxMessageDlg::RegisterDefaultCreateMethod(nullptr);
  EXPECT_EQ(ThxMessageDlg::hxMessageDlg(u"text", mtWarning, {mbYes, mbNo}, 0, mrNo), mrNo);
  ThxMessageDlg::RegisterDefaultCreateMethod([] { return std::shared_ptr<IhxMessageDlg>(); });
  EXPECT_EQ(ThxMessageDlg::hxMessageDlgEx(u"t", u"m", mtError, {}, {}, 0, mrCancel), mrCancel)
      << "a method that gives no dialog counts as none";
  ThxMessageDlg::RegisterDefaultCreateMethod(nullptr);
}

TEST(MessageDlg, ButtonsComeInTheFixedOrderWhateverTheSet) {
  // The help button gives no entry. The number beside each caption is the result that the button
  // stands for.
  const ThxDlgButtons ync = ThxMessageDlg::ButtonsToVarArray({mbCancel, mbNo, mbYes, mbHelp});
  EXPECT_EQ(ync, (ThxDlgButtons{{u"Yes", 6}, {u"No", 7}, {u"Cancel", 2}}));
  // Twelve buttons go in and eleven come out, since help is dropped here too.
  const ThxDlgButtons all = ThxMessageDlg::ButtonsToVarArray(
      {mbClose, mbIgnore, mbRetry, mbAbort, mbNoToAll, mbYesToAll, mbAll, mbCancel, mbOK, mbNo, mbYes, mbHelp});
  EXPECT_EQ(all, (ThxDlgButtons{{u"Yes", 6},
                                {u"No", 7},
                                {u"OK", 1},
                                {u"Cancel", 2},
                                {u"All", 12},
                                {u"Yes to &All", 14},
                                {u"No to All", 13},
                                {u"Abort", 3},
                                {u"Retry", 4},
                                {u"Ignore", 5},
                                {u"Close", 8}}));
  // A set with nothing but help therefore ends up without buttons.
  EXPECT_TRUE(ThxMessageDlg::ButtonsToVarArray({mbHelp}).empty());
}

TEST(MessageDlg, TitlesOfTheTypes) {
  const std::pair<TMsgDlgType, std::u16string> cases[] = {{mtWarning, u"Warning"},
                                                          {mtError, u"Error"},
                                                          {mtInformation, u"Information"},
                                                          {mtConfirmation, u"Confirm"},
                                                          {mtCustom, u"Application Message"}};
  for (const auto& [type, title] : cases) EXPECT_EQ(ThxMessageDlg::TypeToTitle(type), title);
}

TEST(MessageDlg, TheRegisteredDialogGetsTitleButtonsAndDefaultAndAnswers) {
  auto dialog = test::ScriptedMessageDlg::Register();
  // Only one answer is queued. The second question below finds none left and gives back its own
  // default, mrOk.
  dialog->Answer(mrYes);
  EXPECT_EQ(ThxMessageDlg::hxMessageDlg(u"Go on?", mtCustom, {mbYes, mbNo}, 0, mrNo), mrYes);
  EXPECT_EQ(ThxMessageDlg::hxMessageDlg(u"Again?", mtConfirmation, {mbOK}, 0, mrOk), mrOk);
  ASSERT_EQ(dialog->Shown.size(), 2u);
  EXPECT_EQ(dialog->Shown[0].Title, u"Application Message");
  EXPECT_EQ(dialog->Shown[0].Msg, u"Go on?");
  // Buttons made from a set all go to the right side.
  EXPECT_TRUE(dialog->Shown[0].LeftButtons.empty());
  EXPECT_EQ(dialog->Shown[0].RightButtons, (ThxDlgButtons{{u"Yes", mrYes}, {u"No", mrNo}}));
  EXPECT_EQ(dialog->Shown[0].DefaultResult, mrNo);
  EXPECT_EQ(dialog->Shown[1].Title, u"Confirm");
}

TEST(PleaseWaitDlg, NothingRegisteredGivesNoDialog) {
  ThxPleaseWaitDlg::RegisterDefaultCreateMethod(nullptr);
  EXPECT_EQ(ThxPleaseWaitDlg::CreatePleaseWaitDlg(u"Copying"), nullptr);
  auto now = std::make_shared<uint32_t>(5);
  // The counter is captured as a shared pointer by value, because the registered method can be
  // called after the local variable has gone.
  ThxPleaseWaitDlg::RegisterDefaultCreateMethod([now](const std::u16string& title) {
    auto dialog = std::make_shared<test::RecordingPleaseWaitDlg>(now);
    dialog->SetTitle(title);
    return dialog;
  });
  const IhxPleaseWaitDlgPtr made = ThxPleaseWaitDlg::CreatePleaseWaitDlg(u"Copying");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetTitle(), u"Copying");
  ThxPleaseWaitDlg::RegisterDefaultCreateMethod(nullptr);
}

class PleaseWait : public ::testing::Test {
 protected:
  // The counter starts 256 ticks below the 32-bit wrap. After 2001 ms it reads 1745, and only
  // unsigned subtraction of the start value gives 2001 again; a plain comparison of the two ticks
  // would fail.
  std::shared_ptr<uint32_t> now = std::make_shared<uint32_t>(0xFFFFFF00u);  // wraps during the tests
  // Declared after the counter because members are initialised in order of declaration and the
  // dialog is built from it.
  test::RecordingPleaseWaitDlg dialog{now};
  void After(uint32_t ms) { *now = 0xFFFFFF00u + ms; }
};

TEST_F(PleaseWait, SettersCallProgressChangedOnlyOnChange) {
  dialog.SetProgress(0);
  EXPECT_TRUE(dialog.Changes.empty()) << "0 is the current value";
  dialog.SetProgress(3);
  dialog.SetProgress(3);
  dialog.SetProgressMax(50);
  dialog.SetProgressStatus(u"Copying");
  dialog.SetProgressStatus(u"Copying");
  dialog.SetTitle(u"t");
  dialog.SetNoDelay(false);
  dialog.SetProgressMarker(9);
  // The three entries come from progress 3, maximum 50 and the status. Repeated values add none,
  // and neither do the title, the delay switch and the marker.
  ASSERT_EQ(dialog.Changes.size(), 3u);
  EXPECT_EQ(dialog.Changes[2].Status, u"Copying");
  dialog.SetAllowCancel(false);
  dialog.SetAllowCancel(true);
  dialog.SetAllowCancel(true);
  // Only the step from false to true is recorded; the first call and the repeated one leave no
  // entry.
  EXPECT_EQ(dialog.CanClose, std::vector<bool>{true});
}

TEST_F(PleaseWait, ResetStartsOverAtHundred) {
  dialog.SetProgress(40);
  dialog.SetProgressMax(7);
  dialog.Reset(u"Converting");
  EXPECT_EQ(dialog.GetTitle(), u"Converting");
  EXPECT_EQ(dialog.GetProgress(), 0);
  EXPECT_EQ(dialog.GetProgressMax(), 100);
  EXPECT_EQ(dialog.GetProgressStatus(), u"Please wait...");
  // Two setter calls and the reset make three: the reset changes progress and maximum together but
  // reports once.
  EXPECT_EQ(dialog.Changes.size(), 3u);
}

TEST_F(PleaseWait, AttachedToADatabaseEachChangedRowCountsOne) {
  test::TempDir dir;
  ThxSQLDB db(dir.file("rows.db"), u"en_US", false);
  db.ExecSQL(u"CREATE TABLE t (v integer)");
  // The handler refers to the fixture's dialog, which outlives the database because that is local
  // to the test body.
  db.OnUpdateEvent = [this](ThxSQLBase& sender, int operation, int64_t row_id, const std::u16string& table,
                            const std::u16string& database) {
    dialog.OnUpdateEvent(sender, operation, row_id, table, database);
  };
  db.BeginTransactionImmediate();
  for (int i = 0; i < 4; ++i) db.ExecSQL(u"INSERT INTO t (v) VALUES (1)");
  db.ExecSQL(u"UPDATE t SET v=2");
  db.Commit();
  // Four inserts and one update that touches four rows make eight, so rows are counted and not
  // statements.
  EXPECT_EQ(dialog.GetProgress(), 8);
}

TEST_F(PleaseWait, ProgressEventStoresBytesAndTheCancelAnswer) {
  const ThxProgressEvent event = dialog.GetOnProgressEvent();
  // The event takes the total before the amount done. Its result is the cancel answer, where true
  // means stop.
  EXPECT_FALSE(event(nullptr, u"file.mp4", 1000000, 250000));
  EXPECT_EQ(dialog.GetProgress(), 250000);
  EXPECT_EQ(dialog.GetProgressMax(), 1000000);
  EXPECT_EQ(dialog.GetProgressStatus(), u"file.mp4");
  EXPECT_FALSE(dialog.GetCancelled());
  dialog.CancelAnswer = true;
  EXPECT_TRUE(event(nullptr, u"file.mp4", 1000000, 250000)) << "called even without a change";
  EXPECT_TRUE(dialog.GetCancelled());
  // Two events leave two entries, although the second repeats the numbers of the first.
  EXPECT_EQ(dialog.Changes.size(), 2u);
}

TEST_F(PleaseWait, PopupRule) {
  // Progress and maximum are 64 bits wide because they can be byte counts as well as percentages.
  struct Case {
    uint32_t elapsed;
    int64_t progress, max;
    bool no_delay, pops;
  };
  // The time left is estimated as elapsed x remaining / done. At 3000 ms, 60 of 100 gives 3000 x
  // 40 / 60 = 2000 ms and no popup, while 40 of 100 gives 3000 x 60 / 40 = 4500 ms and a popup. At
  // 120 of 100 the result is -500 ms, which must not pass for nearly finished.
  const Case cases[] = {
      {1999, 0, 100, false, false},        // early: never
      {1999, 0, 100, true, true},          // unless NoDelay
      {2001, 0, 100, false, true},         // nothing done after 2 s: estimate elapsed x 100
      {3000, 60, 100, false, false},       // 60 %: 2000 ms left
      {3000, 40, 100, false, true},        // 40 %: 4500 ms left
      {3000, 600000, 1000000, false, false},  // bytes: 60 % done, as a percentage would
      {3000, 400000, 1000000, false, true},
      {3000, 100, 100, false, false},      // done
      {3000, 120, 100, false, true},       // past the maximum: a negative estimate counts as large
      {3000, 5, 0, false, true},           // no maximum: unknown
  };
  for (const Case& c : cases) {
    *now = 0xFFFFFF00u;
    // The counter has to be set back before this construction, or the elapsed time would be
    // measured from the tick where the previous case ended. A new dialog for each case also keeps
    // earlier progress out.
    test::RecordingPleaseWaitDlg fresh(now);  // starts at the current tick
    fresh.SetNoDelay(c.no_delay);
    fresh.GetOnProgressEvent()(nullptr, u"", c.max, c.progress);
    After(c.elapsed);
    // The message names the case, as all of them fail on this same line.
    EXPECT_EQ(fresh.CheckForPopup(), c.pops) << c.elapsed << " ms, " << c.progress << "/" << c.max;
  }
}

}  // namespace
}  // namespace zv
