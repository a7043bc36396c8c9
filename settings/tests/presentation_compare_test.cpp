// The compare dialog over two presentations of different lengths: one click
// of the view button sets both halves (list or outline), the view is
// remembered per list and type, the splitters keep their sizes, and
// following the schedule half (list, outline or preview, the preview's
// report coming from another thread) never moves the resource half past
// its last slide.
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "HX.Thread.h"
#include "HXctrl.Button.VCL.h"
#include "HX.ThemeColorsBase.h"
#include "ZVctrl.OutlineEdit.VCL.h"
#include "ZVctrl.SlideGutter.VCL.h"
#include "ZVframe.OutlineView.VCL.h"
#include "ZVframe.PresentationPreview.VCL.h"
#include "ZV.Presentations.h"
#include "ZVctrl.SlideSelector.VCL.h"
#include "ZVform.PresentationCompare.VCL.h"
#include "test_app.h"

namespace zv {
namespace {

// Drives the compare dialog by calling its handlers directly, with a schedule presentation of four
// slides and a library one of two, and reads back where each half stands. Both are built here with
// the same UID, stay owned by the fixture and outlive every form that gets their raw pointers
// through Init. Reports made on another thread take effect only when the test runs
// CheckSynchronize. Where something must be remembered, a first form is destroyed before a second
// one is built over the same presentations.
std::unique_ptr<ThxPresentation> Slides(int Count) {
  auto presentation = std::make_unique<ThxPresentation>(ptPresentation);
  presentation->SetUID(u"compare-item");
  for (int i = 0; i < Count; ++i) presentation->CreateSlide();
  return presentation;
}

class PresentationCompareTest : public ::testing::Test {
 protected:
  void SetUp() override { test::EnsureApp(); }
  // Built with the fixture object, so before SetUp calls EnsureApp. The tests count on the lengths
  // 4 and 2.
  std::unique_ptr<ThxPresentation> FSchedule = Slides(4);
  std::unique_ptr<ThxPresentation> FLibrary = Slides(2);
};

TEST_F(PresentationCompareTest, FollowingStopsAtTheShorterVersionsLastSlide) {
  TForm_PresentationCompare form(nullptr);
  form.Init(FSchedule.get(), FLibrary.get());
  test::DrainEvents();
  form.ScheduleListSlideChanged(2);
  EXPECT_EQ(form.ResourceSlide(), 2);
  // Slide 4 has no counterpart among two. Staying put and stopping at the last slide both give 2
  // here; the test with the reporter thread tells them apart, going from 1 to 3 and expecting 1.
  form.ScheduleListSlideChanged(4);
  EXPECT_EQ(form.ResourceSlide(), 2);
  form.ScheduleListSlideChanged(1);
  EXPECT_EQ(form.ResourceSlide(), 1);
  // A selection change of a list without the focus (the dialog's own move)
  // leads nothing.
  ASSERT_FALSE(form.SlideSelector_CompareSchedule->Focused());
  form.SlideSelector_CompareSchedule->SetSelectedIndex(2);
  // Called by hand, so the check does not depend on whether SetSelectedIndex raises the event
  // itself.
  form.SlideSelector_CompareSchedule->OnSelChange(form.SlideSelector_CompareSchedule);
  EXPECT_EQ(form.ResourceSlide(), 1);
}

TEST_F(PresentationCompareTest, OutlinesAndPreviewsFollowWithinTheirCounts) {
  TForm_PresentationCompare form(nullptr);
  form.Init(FSchedule.get(), FLibrary.get());
  test::DrainEvents();
  EXPECT_TRUE(form.Frame_ScheduleOutlineView->SelectorMode());
  EXPECT_TRUE(form.Frame_ResourceOutlineView->SelectorMode());
  for (TFrame_OutlineView* outline : {form.Frame_ScheduleOutlineView, form.Frame_ResourceOutlineView})
    EXPECT_EQ(outline->SlideGutter->GutterColor(), OutlineThemeColor(&ThxThemeColorItem::MixBar));
  ThxOutlineEdit& resourceOutline = *form.Frame_ResourceOutlineView->OutlineEdit;
  form.ScheduleListSlideChanged(2);
  // The outline counts from 0 and the list from 1, so list slide 2 is outline index 1.
  EXPECT_EQ(form.Frame_ScheduleOutlineView->OutlineEdit->ActiveSlideIndex(), 1);
  EXPECT_EQ(resourceOutline.ActiveSlideIndex(), 1);
  // False asks for the schedule's preview, true for the resource's; both count from 1.
  EXPECT_EQ(form.PreviewSlide(false), 2);
  EXPECT_EQ(form.PreviewSlide(true), 2);
  form.ScheduleListSlideChanged(4);
  EXPECT_EQ(form.PreviewSlide(false), 4);
  EXPECT_EQ(form.PreviewSlide(true), 2);
  EXPECT_EQ(resourceOutline.ActiveSlideIndex(), 1);
  // The schedule outline (0-based) leads the same way.
  form.ScheduleOutlineSlideChanged(0);
  EXPECT_EQ(form.ScheduleSlide(), 1);
  EXPECT_EQ(form.ResourceSlide(), 1);
  EXPECT_EQ(form.PreviewSlide(true), 1);
  // The resource half moves alone.
  form.ResourceListSlideChanged(2);
  EXPECT_EQ(form.PreviewSlide(true), 2);
  EXPECT_EQ(resourceOutline.ActiveSlideIndex(), 1);
  EXPECT_EQ(form.ScheduleSlide(), 1);
}

TEST_F(PresentationCompareTest, APreviewReportFromAnotherThreadIsHandledOnTheMainThread) {
  TForm_PresentationCompare form(nullptr);
  form.Init(FSchedule.get(), FLibrary.get());
  test::DrainEvents();
  form.ScheduleListSlideChanged(1);
  // The slide is taken from the presentation the preview itself reports, so the test need not
  // assume that it is the very object passed to Init.
  ThxPresentation* shown = form.Frame_SchedulePreview->CurrentPresentation();
  ASSERT_NE(shown, nullptr);
  // Items counts from 0, so this is slide 3. The rest of the dialog is still expected to follow
  // only after the report below.
  form.Frame_SchedulePreview->SetCurrentSlide(shown->SlideList().Items(2));
  ASSERT_EQ(form.PreviewSlide(false), 3);
  std::thread reporter([&form] { form.PreviewSlideChanged(false); });
  // The main thread handles no queue while it waits here, so PreviewSlideChanged must queue its
  // work and return; waiting for the main thread would hang both. After the join the report is
  // certain to have been made.
  reporter.join();
  while (ThxThread::CheckSynchronize()) {
  }
  EXPECT_EQ(form.ScheduleSlide(), 3);
  EXPECT_EQ(form.ResourceSlide(), 1);  // past the library's two slides: left alone
}

TEST_F(PresentationCompareTest, AReportQueuedForAFreedDialogIsDropped) {
  // Held by pointer so that the form can be destroyed between the report and its handling.
  auto form = std::make_unique<TForm_PresentationCompare>(nullptr);
  form->Init(FSchedule.get(), FLibrary.get());
  std::thread reporter([&form] { form->PreviewSlideChanged(true); });
  reporter.join();
  form.reset();
  // There is nothing to compare afterwards: the test passes if running the queue does not touch
  // the destroyed form.
  while (ThxThread::CheckSynchronize()) {
  }
}

TEST_F(PresentationCompareTest, SplittersKeepTheirSizes) {
  {
    TForm_PresentationCompare form(nullptr);
    form.Init(FSchedule.get(), FLibrary.get());
    form.FormShow();
    EXPECT_DOUBLE_EQ(form.SplitterPercent(false, false), 0.5);
    form.SetSplitterPercent(true, false, 0.25);
    form.SetSplitterPercent(true, true, 0.75);
    form.FormClose();
  }
  // The first form is gone by now, so the sizes it was given must have been kept outside it.
  TForm_PresentationCompare again(nullptr);
  again.Init(FSchedule.get(), FLibrary.get());
  again.FormShow();
  EXPECT_NEAR(again.SplitterPercent(true, false), 0.25, 1e-6);
  EXPECT_NEAR(again.SplitterPercent(true, true), 0.75, 1e-6);
}

TEST_F(PresentationCompareTest, ViewButtonSetsBothHalvesAndIsRemembered) {
  {
    TForm_PresentationCompare form(nullptr);
    form.Init(FSchedule.get(), FLibrary.get());
    struct TStep {
      const char16_t* Icon;
      bool Ledger;
      int Zoom;
    };
    // The two lists start at different zooms, so a click that changed only one half would fail at
    // the first step, which expects 50 in both.
    form.SlideSelector_CompareSchedule->SetUserZoom(100);
    form.SlideSelector_CompareResource->SetUserZoom(10);
    form.ViewSizerChange(100, false);
    ASSERT_EQ(form.ViewIcon(), u"view_large");
    // Each row is the state after one more click, starting from view_large: zoom 50, zoom 0, the
    // ledger, then back to 100.
    const TStep steps[] = {{u"view_medium", false, 50}, {u"view_small", false, 0}, {u"view_list", true, 0},
                           {u"view_large", false, 100}};
    for (const TStep& step : steps) {
      form.ToolButton_SelectorViewSizerClick();
      EXPECT_EQ(form.ViewIcon(), step.Icon);
      EXPECT_EQ(form.LedgerView(false), step.Ledger);
      EXPECT_EQ(form.LedgerView(true), step.Ledger);
      // The outline is the ledger view: one of the two shows in each half.
      EXPECT_EQ(form.Frame_ScheduleOutlineView->Visible(), step.Ledger);
      EXPECT_EQ(form.Frame_ResourceOutlineView->Visible(), step.Ledger);
      EXPECT_EQ(form.SlideSelector_CompareSchedule->Visible(), !step.Ledger);
      // The lists are hidden in the ledger step, so the 0 in its row is a filler and is not
      // compared.
      if (!step.Ledger) {
        EXPECT_EQ(form.SlideSelector_CompareSchedule->UserZoom(), step.Zoom);
        EXPECT_EQ(form.SlideSelector_CompareResource->UserZoom(), step.Zoom);
      }
    }
    // A fifth click leaves view_large for view_medium. Its 50 differs from the 100 and 10 set at
    // the start, so the second form cannot pass by finding those.
    form.ToolButton_SelectorViewSizerClick();  // zoom 50, stored for both lists
  }
  TForm_PresentationCompare again(nullptr);
  again.Init(FSchedule.get(), FLibrary.get());
  EXPECT_EQ(again.SlideSelector_CompareSchedule->UserZoom(), 50);
  EXPECT_EQ(again.SlideSelector_CompareResource->UserZoom(), 50);
  EXPECT_EQ(again.ViewIcon(), u"view_medium");
}

TEST_F(PresentationCompareTest, ButtonsAnswerAndUseResourceStandsUnderItsHalf) {
  TForm_PresentationCompare form(nullptr);
  form.Init(FSchedule.get(), FLibrary.get());
  // The caller learns the choice from the modal result alone, so the four values must stay
  // distinct.
  EXPECT_EQ(form.Button_UseSchedule->ModalResult(), mrYes);
  EXPECT_EQ(form.Button_UseResource->ModalResult(), mrRetry);
  EXPECT_EQ(form.Button_Skip->ModalResult(), mrNo);
  EXPECT_EQ(form.Button_Cancel->ModalResult(), mrCancel);
  // Enter therefore picks neither version unless another button has the focus.
  EXPECT_TRUE(form.Button_Cancel->Default());
  form.PlaceButtons();
  // With the first button at 8 and a schedule half 400 wide, the second stands at 408: the same
  // offset within its own half.
  EXPECT_EQ(form.Button_UseResource->Left(), form.Button_UseSchedule->Left() + form.ScheduleHalfWidth());
  // The presentations stay the caller's.
  EXPECT_EQ(form.Presentation1(), FSchedule.get());
  EXPECT_EQ(form.Presentation2(), FLibrary.get());
}

}  // namespace
}  // namespace zv
