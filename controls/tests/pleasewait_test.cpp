/*
 * Drives the please-wait dialog through its progress calls and checks the bar, the marquee, the
 * moment the window appears and how its close box cancels the work. The dialog reads the time from
 * the fixture's Now, so a test makes the work slow by adding to it rather than by waiting. The
 * progress callback returns false while the work may go on and true once it is cancelled.
 */
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QWidget>

#include <memory>

#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.ProgressBar.VCL.h"
#include "HXform.PleaseWait.VCL.h"
#include "test_app.h"

namespace zv {
namespace {

class PleaseWaitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureApp();
    Dlg = std::make_shared<ThxPleaseWaitDlgVcl>([this] { return Now; });
  }
  uint32_t Now = 1000;
  std::shared_ptr<ThxPleaseWaitDlgVcl> Dlg;
};

TEST_F(PleaseWaitTest, TheStartUpRegistersTheWindow) {
  IhxPleaseWaitDlgPtr made = ThxPleaseWaitDlg::CreatePleaseWaitDlg(u"Copying");
  auto* vcl = dynamic_cast<ThxPleaseWaitDlgVcl*>(made.get());
  ASSERT_NE(vcl, nullptr);
  EXPECT_EQ(made->GetTitle(), u"Copying");
  EXPECT_FALSE(vcl->Form().Widget()->isVisible());
}

TEST_F(PleaseWaitTest, BarPositionFollowsTheRatioWithinItsRange) {
  Dlg->Reset(u"Importing");
  ThxForm_PleaseWait& form = Dlg->Form();
  EXPECT_EQ(form.Caption(), u"Importing");
  EXPECT_EQ(form.LabelMain->Caption(), u"Please wait...");
  struct Case {
    int64_t Written, Total;
    // The whole percentage, kept within 0 to 100: 1 of 3 gives 33, 450 of 200 gives 100, -30 of
    // 200 gives 0.
    int Position;
  } cases[] = {{50, 200, 25}, {200, 200, 100}, {450, 200, 100}, {-30, 200, 0}, {1, 3, 33}, {5000, 10000, 50}};
  for (const Case& c : cases) {
    // The callback takes the total before the amount done.
    EXPECT_FALSE(Dlg->GetOnProgressEvent()(nullptr, u"Rows", c.Total, c.Written));
    EXPECT_EQ(form.ProgressBar->Style(), pbstNormal);
    EXPECT_EQ(form.ProgressBar->Position(), c.Position) << c.Written << " of " << c.Total;
  }
  EXPECT_EQ(form.LabelMain->Caption(), u"Rows");
}

TEST_F(PleaseWaitTest, NoMaximumRunsTheMarquee) {
  Dlg->Reset(u"Scanning");
  Dlg->SetProgressMax(0);
  EXPECT_EQ(Dlg->Form().ProgressBar->Style(), pbstMarquee);
  Dlg->SetProgressMax(10);
  EXPECT_EQ(Dlg->Form().ProgressBar->Style(), pbstNormal);
}

TEST_F(PleaseWaitTest, WindowAppearsOnlyOnceTheWorkIsSlow) {
  Dlg->Reset(u"Converting");
  Dlg->SetProgress(1);
  EXPECT_FALSE(Dlg->Form().Widget()->isVisible());
  // Past two seconds with most of the work still to do.
  Now += 2500;
  Dlg->SetProgress(2);
  EXPECT_TRUE(Dlg->Form().Widget()->isVisible());
  EXPECT_TRUE(Dlg->Form().InPopup());
  Dlg->SetProgress(3);
  EXPECT_TRUE(Dlg->Form().Widget()->isVisible());
  Dlg.reset();
  // Freeing the dialog while it is shown has to end its modal state too.
  EXPECT_EQ(ApplicationModalLevel(), 0);
}

TEST_F(PleaseWaitTest, TheCloseBoxCancelsOnlyWhileCancelIsAllowed) {
  // Set before Reset, so the window is up without waiting for the delay.
  Dlg->SetNoDelay(true);
  Dlg->Reset(u"Copying");
  ASSERT_TRUE(Dlg->Form().Widget()->isVisible());
  EXPECT_FALSE(Dlg->Form().CloseBox());
  auto closeBox = [&] {
    QCloseEvent close;
    QCoreApplication::sendEvent(Dlg->Form().Widget(), &close);
  };
  closeBox();
  EXPECT_FALSE(Dlg->GetOnProgressEvent()(nullptr, u"", 100, 10));
  EXPECT_TRUE(Dlg->Form().Widget()->isVisible());
  Dlg->SetAllowCancel(true);
  EXPECT_TRUE(Dlg->Form().CloseBox());
  closeBox();
  // The worker learns of the cancel from the result of its next progress call.
  EXPECT_TRUE(Dlg->GetOnProgressEvent()(nullptr, u"", 100, 20));
  EXPECT_TRUE(Dlg->GetCancelled());
}

}  // namespace
}  // namespace zv
