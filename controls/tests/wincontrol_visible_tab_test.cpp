// A parentless form that is made visible shows its window (a parentless
// control does not, until it has a parent), and Tab reaches a control that
// asks for it (DLGC_WANTTAB) as a key, while it moves the focus elsewhere.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "HX.Controls.h"
#include "HXform.Base.VCL.h"
#include "test_app.h"

namespace zv {
namespace {

// A focusable control that counts its Tab key presses; Wants says whether
// it asks for the Tab key.
class TabTaker : public ThxWinControl {
 public:
  TabTaker(ThxComponent* Owner, bool Wants) : ThxWinControl(Owner), FWants(Wants) { SetTabStop(true); }
  void WndProc(TMessage& Message) override {
    if (Message.Msg == WM_GETDLGCODE) {
      ThxWinControl::WndProc(Message);
      if (FWants) Message.Result |= DLGC_WANTTAB;
      return;
    }
    if (Message.Msg == WM_KEYDOWN && Message.WParam == platform::VK_TAB) ++Tabs;
    ThxWinControl::WndProc(Message);
  }
  int Tabs = 0;

 private:
  bool FWants;
};

class VisibleAndTab : public ::testing::Test {
 protected:
  void SetUp() override { test::EnsureApp(); }
};

TEST_F(VisibleAndTab, AParentlessFormShowsWhenMadeVisible) {
  ThxForm form(nullptr);
  ASSERT_FALSE(form.Widget()->isVisible());
  form.SetVisible(true);
  EXPECT_TRUE(form.Widget()->isVisible());
  form.SetVisible(false);
  EXPECT_FALSE(form.Widget()->isVisible());
  // A control that has no parent yet is no window of its own.
  ThxWinControl loose(nullptr);
  loose.SetVisible(true);
  EXPECT_FALSE(loose.Widget()->isVisible());
}

TEST_F(VisibleAndTab, TabGoesToAControlThatWantsItAndMovesTheFocusOtherwise) {
  ThxForm form(nullptr);
  form.SetBounds(0, 0, 300, 200);
  auto* wants = new TabTaker(&form, true);
  auto* plain = new TabTaker(&form, false);
  for (TabTaker* c : {wants, plain}) {
    c->SetParent(&form);
    c->SetBounds(10, c == wants ? 10 : 60, 100, 30);
  }
  form.Show();
  form.Widget()->activateWindow();
  QApplication::processEvents();
  for (const auto& [key, mods] : {std::pair{int(Qt::Key_Tab), Qt::KeyboardModifiers()},
                                  std::pair{int(Qt::Key_Backtab), Qt::KeyboardModifiers(Qt::ShiftModifier)}}) {
    wants->SetFocus();
    QApplication::processEvents();
    ASSERT_TRUE(wants->Focused());
    const int before = wants->Tabs;
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(wants->Widget(), &press);
    QApplication::processEvents();
    EXPECT_EQ(wants->Tabs, before + 1) << key;
    EXPECT_TRUE(wants->Focused()) << key;
  }
  plain->SetFocus();
  QApplication::processEvents();
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
  QApplication::sendEvent(plain->Widget(), &press);
  QApplication::processEvents();
  EXPECT_EQ(plain->Tabs, 0);
  EXPECT_TRUE(wants->Focused());
}

}  // namespace
}  // namespace zv
