// The tray window on a bare X server (no system tray there): closing it
// without leave minimises it, where a hidden window could not come back;
// with leave it closes; bringing it back shows it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <memory>

#include "HX.TrayForm.h"
#include "zv_test_support.h"
#include "zv_xvfb.h"

namespace zv::test {
namespace {

class TTestTrayForm : public ThxTrayForm {
 public:
  bool Leave = false;

 protected:
  bool AllowClose() override { return Leave; }
};

void Settle() {
  for (int i = 0; i < 20; ++i) QApplication::processEvents();
}

TEST(HelperWindow, WithoutATrayCloseMinimisesAndOnlyLeaveCloses) {
  XvfbServer x;
  if (!x.Ok()) GTEST_SKIP() << "no Xvfb";
  ScopedEnv display("DISPLAY", x.Display()), platform("QT_QPA_PLATFORM", "xcb");
  int argc = 1;
  char arg0[] = "zv_helper_tests";
  char* argv[] = {arg0, nullptr};
  {
    QApplication app(argc, argv);
    ASSERT_FALSE(ThxTrayForm::TrayAvailable());
    TTestTrayForm form;
    form.RemoveFromTray();
    Settle();
    ASSERT_TRUE(form.isVisible());
    EXPECT_FALSE(form.close());  // refused: to the tray, which is a minimised window here
    Settle();
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.isMinimized());
    form.RemoveFromTray();
    Settle();
    EXPECT_FALSE(form.isMinimized());
    form.Leave = true;
    EXPECT_TRUE(form.close());
    Settle();
    EXPECT_FALSE(form.isVisible());
  }
}

}  // namespace
}  // namespace zv::test
