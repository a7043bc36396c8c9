/*
 * Opens the memo popup under a panel and checks that the caller's string holds the memo's text
 * after Escape, edited or not. Popup returns after the popup has closed, so the steps that look
 * into it and close it are queued beforehand.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include <functional>

#include "HXctrl.Memo.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.PopupContainer.VCL.h"
#include "HXform.Base.VCL.h"
#include "ZVframe.Memo.VCL.h"
#include "test_app.h"

namespace zv {
namespace {

// Runs Action from the event loop, which here means while Popup is still waiting.
void Soon(std::function<void()> Action) { QTimer::singleShot(0, qApp, std::move(Action)); }

TEST(MemoFrame, EditsTheTextAndGivesItBackHoweverItCloses) {
  test::EnsureApp();
  ThxForm form(nullptr);
  form.SetBounds(100, 100, 400, 300);
  auto* field = new ThxPanel(&form);
  field->SetParent(&form);
  field->SetBounds(10, 10, 200, 21);
  form.Show();
  for (const bool typed : {false, true}) {
    std::u16string text = u"One\r\nTwo";
    int memoHeight = 0;
    Soon([&] {
      ASSERT_EQ(ThxPopupContainer::OpenPopups().size(), 1u);
      TFrame_Memo* frame = nullptr;
      // Popup hands out no frame, so it is looked up among the components the form owns.
      for (int i = 0; i < form.ComponentCount() && !frame; ++i) frame = dynamic_cast<TFrame_Memo*>(form.Components(i));
      ASSERT_NE(frame, nullptr);
      memoHeight = frame->Memo->Height();
      EXPECT_EQ(frame->Memo->Lines().size(), 2u);
      if (typed) frame->Memo->SetText(u"Changed");
      // Escape closes the popup but does not discard the edit.
      QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(frame->Memo->Widget(), &escape);
    });
    TFrame_Memo::Popup(&form, field, 3, text);
    EXPECT_EQ(memoHeight, 67);
    // The memo keeps line feeds only.
    EXPECT_EQ(text, typed ? u"Changed" : u"One\nTwo");
    EXPECT_TRUE(ThxPopupContainer::OpenPopups().empty());
  }
  form.SetVisible(false);
}

}  // namespace
}  // namespace zv
