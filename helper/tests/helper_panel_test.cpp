// A job's status row: what its texts and progress show, and the progress
// notices of the update group (one per new value) to a recording
// main-program pipe.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <mutex>

#include "HX.HelperConnection.h"
#include "HX.PipeIPC.h"
#include "ZV.ZevarinthalConnection.h"
#include "frameProcessPanel.h"
#include "helper_test_support.h"

namespace zv::test {
namespace {

// A job that is never started: only its row is looked at.
class TIdleJob : public TzvhBaseProcess {
 public:
  std::string KindName() const override { return "idle"; }
};

TEST(HelperPanel, TextsAndProgressShowAsAskedAndUpdatesNoticeEachNewPercent) {
  IsolatedHome home;
  TRecordingMainPipe main;
  ScopedEnv platform("QT_QPA_PLATFORM", "offscreen");
  int argc = 1;
  char arg0[] = "zv_helper_tests";
  char* argv[] = {arg0, nullptr};
  {
    QApplication app(argc, argv);
    auto job = std::make_shared<TIdleJob>();
    job->SetGroup(pgUpdates);
    int completions = 0;
    TFrame_ProcessPanel panel(nullptr, job, [&] { ++completions; });
    auto* label2 = panel.findChild<QLabel*>("StatusLabel2");
    auto* bar = panel.findChild<QProgressBar*>("ProgressBar");
    ASSERT_TRUE(label2 && bar);
    panel.show();

    job->SetInfo(u"first", u"second", -1);
    EXPECT_TRUE(bar->isHidden());
    EXPECT_FALSE(label2->isHidden());
    EXPECT_EQ(label2->text(), QStringLiteral("second"));
    job->SetInfo(u"first", u"", 0);
    EXPECT_FALSE(bar->isHidden());
    EXPECT_TRUE(label2->isHidden());
    EXPECT_EQ(bar->maximum(), 0);  // marquee
    for (int value : {40, 40, 41, 41, 100}) job->SetProgress(value);
    EXPECT_EQ(bar->maximum(), 100);
    EXPECT_EQ(bar->value(), 100);
    job->SetResult(0);
    panel.PanelStatus()->SetComplete();
    EXPECT_TRUE(panel.Complete());
    EXPECT_EQ(completions, 1);
    GetZevarinthalConnection().FlushNotices();
  }
  FreeZevarinthalConnection();
  main.Stop();
  const std::vector<std::pair<int, int>> notices = main.Notices();
  // One notice per new value; a value equal to the last sends nothing.
  std::vector<int> sent;
  for (const auto& [id, value] : notices) {
    EXPECT_EQ(id, 3);
    sent.push_back(value);
  }
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back(), 100);
  for (size_t i = 1; i < sent.size(); ++i) EXPECT_LT(sent[i - 1], sent[i]);
}

}  // namespace
}  // namespace zv::test
