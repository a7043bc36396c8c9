/*
 * Drives the colour picker as a bare frame and inside its drop-down. PopupColorPicker returns only
 * after the popup has closed, so each action on an open picker is queued with Soon beforehand and
 * finds the frame through OpenPicker. Previewed and chosen colours arrive in callbacks as an id
 * and a colour, are collected in vectors and compared afterwards.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QTimer>

#include <functional>

#include "HXctrl.HighlightButton.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.PopupContainer.VCL.h"
#include "HXform.Base.VCL.h"
#include "ZVframe.ColorPicker.VCL.h"
#include "test_app.h"

namespace zv {
namespace {

// Runs Action from the event loop, which for a blocking popup or dialog call means while it is
// open.
void Soon(std::function<void()> Action) { QTimer::singleShot(0, qApp, std::move(Action)); }

// An open drop-down's frame is among the components of the form it was opened for, so it is found
// by its type; null means no picker is open.
TFrame_ColorPicker* OpenPicker(ThxForm& Form) {
  for (int i = 0; i < Form.ComponentCount(); ++i)
    if (auto* p = dynamic_cast<TFrame_ColorPicker*>(Form.Components(i))) return p;
  return nullptr;
}

class ColorPickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureApp();
    Form = std::make_unique<ThxForm>(nullptr);
    Form->SetBounds(100, 100, 400, 300);
    Field = new ThxPanel(Form.get());
    Field->SetParent(Form.get());
    Field->SetBounds(10, 10, 100, 21);
    Form->Show();
  }
  void TearDown() override {
    // The hook captures locals of the test body by reference, so it must not outlive the test.
    SetColorDialogHook(nullptr);
    Form->SetVisible(false);
  }
  std::unique_ptr<ThxForm> Form;
  ThxPanel* Field = nullptr;
};

TEST_F(ColorPickerTest, SelectedColorMarksItsCellOrNone) {
  TFrame_ColorPicker picker(nullptr);
  ASSERT_EQ(picker.StandardCells().size(), 40u);
  picker.SetSelectedColor(0xFF6633);
  ASSERT_NE(picker.SelectedCell(), nullptr);
  EXPECT_EQ(picker.SelectedCell()->Controls(0)->Name(), u"Light Blue");
  picker.SetSelectedColor(0x123456);
  EXPECT_EQ(picker.SelectedCell(), nullptr);
  picker.SetSelectedColor(clNone);
  EXPECT_EQ(picker.SelectedCell(), nullptr);
  // Row 1 stands also in the hidden theme row: only the grid is marked.
  picker.SetSelectedColor(0x000000);
  EXPECT_EQ(picker.SelectedCell(), picker.StandardCells()[0]);
}

TEST_F(ColorPickerTest, HoverPreviewsAtOnceAndLeavingReturnsToTheSelection) {
  TFrame_ColorPicker picker(nullptr);
  picker.SetSelectedColor(0x008000);
  std::vector<std::pair<int, TColor>> previews;
  picker.OnPreview = [&](void*, int id, TColor c) { previews.push_back({id, c}); };
  picker.CellTracking(picker.StandardCells()[1], true);
  picker.CellTracking(picker.StandardCells()[1], false);
  // Leaving a cell only starts a timer. Entering the next cell stops it, so no return to the
  // selection is reported between two neighbouring cells.
  EXPECT_TRUE(picker.ResetTimerRunning());
  picker.CellTracking(picker.StandardCells()[2], true);
  EXPECT_FALSE(picker.ResetTimerRunning());
  picker.CellTracking(picker.StandardCells()[2], false);
  // Called directly so that the test need not wait for the timer; it reports the selected colour
  // with the id -1.
  picker.ResetTracking();
  const std::vector<std::pair<int, TColor>> want = {{0, 0x003399}, {0, 0x003333}, {-1, 0x008000}};
  EXPECT_EQ(previews, want);
}

TEST_F(ColorPickerTest, AClickReportsTheColourAndClosesTheDropDown) {
  std::vector<std::pair<int, TColor>> chosen;
  Soon([&] {
    TFrame_ColorPicker* picker = OpenPicker(*Form);
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->Button_None->Visible());
    picker->StandardCells()[21]->Click();
  });
  PopupColorPicker(Form.get(), Field, 0x000000, true, nullptr, nullptr, nullptr,
                   [&](void*, int id, TColor c) { chosen.push_back({id, c}); });
  EXPECT_EQ(chosen, (std::vector<std::pair<int, TColor>>{{0, 0xFF6633}}));
  EXPECT_TRUE(ThxPopupContainer::OpenPopups().empty());
}

TEST_F(ColorPickerTest, MoreColorsAddsAConfirmedColourAndNothingOnCancel) {
  for (const bool confirm : {false, true}) {
    ThxColorList recent;
    std::vector<std::pair<int, TColor>> chosen;
    bool nonNative = false;
    SetColorDialogHook([&](QColorDialog& Dialog) {
      nonNative = Dialog.testOption(QColorDialog::DontUseNativeDialog);
      // The hook runs before the dialog's own loop, so the answer is queued once more and reaches
      // the dialog when it is running.
      Soon([&Dialog, confirm] {
        Dialog.setCurrentColor(QColor(0x11, 0x22, 0x33));
        if (confirm) Dialog.accept();
        else Dialog.reject();
      });
    });
    Soon([&] {
      TFrame_ColorPicker* picker = OpenPicker(*Form);
      ASSERT_NE(picker, nullptr);
      EXPECT_FALSE(picker->Button_None->Visible());
      picker->Button_MoreColors->Click();
    });
    PopupColorPicker(Form.get(), Field, 0x0000FF, false, nullptr, &recent, nullptr,
                     [&](void*, int id, TColor c) { chosen.push_back({id, c}); });
    EXPECT_TRUE(nonNative);
    if (confirm) {
      // TColor keeps red in the low byte: red 0x11, green 0x22 and blue 0x33 become 0x332211. A
      // dialog colour comes with the id 999, a grid cell with 0.
      EXPECT_EQ(chosen, (std::vector<std::pair<int, TColor>>{{999, 0x332211}}));
      ASSERT_EQ(recent.Count(), 1);
      EXPECT_EQ(recent.Colors(0), 0x332211u);
    } else {
      EXPECT_TRUE(chosen.empty());
      EXPECT_EQ(recent.Count(), 0);
    }
  }
}

}  // namespace
}  // namespace zv
