#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "HXctrl.Button.VCL.h"
#include "HXctrl.Edit.VCL.h"
#include "HXform.Base.VCL.h"
#include "test_app.h"

namespace zv {
namespace {

// A control that keeps Enter and Escape for itself, as a drop-down edit does.
class TWantsAllKeys : public ThxWinControl {
 public:
  using ThxWinControl::ThxWinControl;
  std::vector<uint16_t> Keys;
  void WndProc(TMessage& Message) override {
    if (Message.Msg == WM_GETDLGCODE) {
      Message.Result = DLGC_WANTALLKEYS;
      return;
    }
    ThxWinControl::WndProc(Message);
  }

 protected:
  void KeyDown(uint16_t& Key, TShiftState Shift) override {
    Keys.push_back(Key);
    ThxWinControl::KeyDown(Key, Shift);
  }
};

// A form with an edit, an OK (default) and a Cancel button, an "&Apply"
// button and a container holding a plain button, each counting its clicks.
class FormDialogKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureApp();
    Form = std::make_unique<ThxForm>(nullptr);
    Form->SetBounds(50, 50, 400, 200);
    Edit = new ThxEdit(Form.get());
    Edit->SetParent(Form.get());
    Edit->SetBounds(10, 10, 200, 24);
    Edit->OnKeyPress = [this](ThxWinControl*, char16_t& Key) { EditKeys.push_back(Key); };
    Ok = MakeButton(Form.get(), 10, u"OK", OkClicks);
    Cancel = MakeButton(Form.get(), 90, u"Cancel", CancelClicks);
    Apply = MakeButton(Form.get(), 170, u"&Apply", ApplyClicks);
    Box = new ThxWinControl(Form.get());
    Box->SetParent(Form.get());
    Box->SetBounds(250, 40, 140, 80);
    Inner = MakeButton(Box, 10, u"Inner", InnerClicks);
    Ok->SetDefault(true);
    Cancel->SetCancel(true);
    Form->Show();
    Form->Widget()->activateWindow();
    test::DrainEvents();
    Focus(Edit);
  }
  ThxButton* MakeButton(ThxWinControl* Parent, int Left, const char16_t* Caption, int& Clicks) {
    auto* b = new ThxButton(Parent);
    b->SetParent(Parent);
    b->SetBounds(Left, 60, 70, 26);
    b->SetCaption(Caption);
    b->OnClick = [&Clicks](ThxComponent*) { ++Clicks; };
    return b;
  }
  static void Focus(ThxWinControl* Control) {
    Control->SetFocus();
    test::DrainEvents();
  }
  // The key as Qt delivers it: to the focused widget, through the application.
  static void Press(Qt::Key Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    ASSERT_TRUE(target) << "nothing has the focus";
    QTest::keyClick(target, Key, Modifiers);
    test::DrainEvents();
  }

  std::unique_ptr<ThxForm> Form;
  ThxEdit* Edit = nullptr;
  ThxButton *Ok = nullptr, *Cancel = nullptr, *Apply = nullptr, *Inner = nullptr;
  ThxWinControl* Box = nullptr;
  int OkClicks = 0, CancelClicks = 0, ApplyClicks = 0, InnerClicks = 0;
  std::vector<char16_t> EditKeys;
};

TEST_F(FormDialogKeys, EnterInAnEditClicksTheDefaultAndEscapeTheCancelButton) {
  ASSERT_TRUE(Edit->Focused());
  EXPECT_TRUE(Ok->Active());
  Press(Qt::Key_Return);
  EXPECT_EQ(OkClicks, 1);
  Press(Qt::Key_Escape);
  EXPECT_EQ(CancelClicks, 1);
  EXPECT_EQ(OkClicks, 1);
  EXPECT_TRUE(EditKeys.empty()) << "a key a button took never reaches the edit";
}

TEST_F(FormDialogKeys, EnterClicksTheFocusedButtonNotTheDefault) {
  Focus(Apply);
  ASSERT_TRUE(Apply->Focused());
  Press(Qt::Key_Return);
  EXPECT_EQ(ApplyClicks, 1);
  EXPECT_EQ(OkClicks, 0);
  // A button inside a container answers as well.
  Focus(Inner);
  Press(Qt::Key_Return);
  EXPECT_EQ(InnerClicks, 1);
  EXPECT_EQ(OkClicks, 0);
}

// A dialog whose controls all sit on one panel, the panel itself focused
// (no control of it took the focus when the dialog opened): Escape still
// reaches the Cancel button on it, Enter the default.
TEST_F(FormDialogKeys, WithTheFocusOnAContainerItsButtonsStillTakeEnterAndEscape) {
  Cancel->SetCancel(false);
  Ok->SetDefault(false);
  Inner->SetCancel(true);
  Box->SetTabStop(true);
  Focus(Box);
  ASSERT_TRUE(Box->Focused());
  Press(Qt::Key_Escape);
  EXPECT_EQ(InnerClicks, 1);
  Inner->SetCancel(false);
  Inner->SetDefault(true);
  test::DrainEvents();
  Press(Qt::Key_Return);
  EXPECT_EQ(InnerClicks, 2);
  EXPECT_EQ(CancelClicks + OkClicks, 0);
}

TEST_F(FormDialogKeys, ModifiersOrNoDefaultLeaveEnterToTheEdit) {
  Press(Qt::Key_Return, Qt::ShiftModifier);
  EXPECT_EQ(OkClicks, 0);
  Ok->SetDefault(false);
  test::DrainEvents();
  Press(Qt::Key_Return);
  EXPECT_EQ(OkClicks, 0);
  EXPECT_EQ(EditKeys, (std::vector<char16_t>{13, 13}));
}

TEST_F(FormDialogKeys, AcceleratorsWithAltAlwaysPlainLettersOnlyOutsideText) {
  Press(Qt::Key_A);
  EXPECT_EQ(ApplyClicks, 0);
  EXPECT_EQ(Edit->Text(), u"a") << "a plain letter is text in an edit";
  Press(Qt::Key_A, Qt::AltModifier);
  EXPECT_EQ(ApplyClicks, 1);
  EXPECT_TRUE(Apply->Focused()) << "a focusable button takes the focus, then clicks";
  Focus(Cancel);
  Press(Qt::Key_A);
  EXPECT_EQ(ApplyClicks, 2);
  Press(Qt::Key_X, Qt::AltModifier);
  EXPECT_EQ(ApplyClicks, 2);
}

TEST_F(FormDialogKeys, AControlThatWantsAllKeysKeepsEnterAndEscape) {
  auto* keeper = new TWantsAllKeys(Form.get());
  keeper->SetParent(Form.get());
  keeper->SetBounds(10, 120, 100, 30);
  keeper->SetTabStop(true);
  Focus(keeper);
  ASSERT_TRUE(keeper->Focused());
  Press(Qt::Key_Return);
  Press(Qt::Key_Escape);
  EXPECT_EQ(OkClicks, 0);
  EXPECT_EQ(CancelClicks, 0);
  EXPECT_EQ(keeper->Keys, (std::vector<uint16_t>{platform::VK_RETURN, platform::VK_ESCAPE}));
}

TEST_F(FormDialogKeys, AModalFormEndsWithTheResultOfItsDefaultButton) {
  Form->SetVisible(false);
  test::DrainEvents();
  Ok->SetModalResult(mrOk);
  // Enter once the loop runs, in the edit that has the focus.
  Form->OnShow = [this](ThxForm*) {
    Form->OnShow = nullptr;
    QTimer::singleShot(0, [this] {
      Edit->SetFocus();
      QTest::keyClick(Edit->EditWidget(), Qt::Key_Return);
    });
  };
  // A loop that never ends is stopped; the guard goes with the test.
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] { ApplicationTerminate(); });
  guard.start(5000);
  const TModalResult result = Form->hxShowModal();
  ResetApplicationTermination();
  EXPECT_EQ(result, mrOk);
  EXPECT_EQ(OkClicks, 1);
}

TEST_F(FormDialogKeys, AFormFreedByItsDefaultButtonTakesTheKey) {
  Ok->OnClick = [this](ThxComponent*) { Form.reset(); };
  QTest::keyPress(QApplication::focusWidget(), Qt::Key_Return);
  test::DrainEvents();
  EXPECT_EQ(Form, nullptr);
}

}  // namespace
}  // namespace zv
