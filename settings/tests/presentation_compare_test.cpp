// The compare dialog over two presentations of different lengths: one click
// of the view button sets both halves, the view is remembered per list and
// type, and following the schedule half never moves the resource half past
// its last slide.
#include <gtest/gtest.h>

#include <memory>

#include "HXctrl.Button.VCL.h"
#include "ZV.Presentations.h"
#include "ZVctrl.SlideSelector.VCL.h"
#include "ZVform.PresentationCompare.VCL.h"
#include "test_app.h"

namespace zv {
namespace {

std::unique_ptr<ThxPresentation> Slides(int Count) {
  auto presentation = std::make_unique<ThxPresentation>(ptPresentation);
  presentation->SetUID(u"compare-item");
  for (int i = 0; i < Count; ++i) presentation->CreateSlide();
  return presentation;
}

class PresentationCompareTest : public ::testing::Test {
 protected:
  void SetUp() override { test::EnsureApp(); }
  std::unique_ptr<ThxPresentation> FSchedule = Slides(4);
  std::unique_ptr<ThxPresentation> FLibrary = Slides(2);
};

TEST_F(PresentationCompareTest, FollowingStopsAtTheShorterVersionsLastSlide) {
  TForm_PresentationCompare form(nullptr);
  form.Init(FSchedule.get(), FLibrary.get());
  test::DrainEvents();
  form.ScheduleListSlideChanged(2);
  EXPECT_EQ(form.ResourceSlide(), 2);
  form.ScheduleListSlideChanged(4);
  EXPECT_EQ(form.ResourceSlide(), 2);
  form.ScheduleListSlideChanged(1);
  EXPECT_EQ(form.ResourceSlide(), 1);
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
    form.SlideSelector_CompareSchedule->SetUserZoom(100);
    form.SlideSelector_CompareResource->SetUserZoom(10);
    form.ViewSizerChange(100, false);
    ASSERT_EQ(form.ViewIcon(), u"view_large");
    const TStep steps[] = {{u"view_medium", false, 50}, {u"view_small", false, 0}, {u"view_list", true, 0},
                           {u"view_large", false, 100}};
    for (const TStep& step : steps) {
      form.ToolButton_SelectorViewSizerClick();
      EXPECT_EQ(form.ViewIcon(), step.Icon);
      EXPECT_EQ(form.LedgerView(false), step.Ledger);
      EXPECT_EQ(form.LedgerView(true), step.Ledger);
      if (!step.Ledger) {
        EXPECT_EQ(form.SlideSelector_CompareSchedule->UserZoom(), step.Zoom);
        EXPECT_EQ(form.SlideSelector_CompareResource->UserZoom(), step.Zoom);
      }
    }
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
  EXPECT_EQ(form.Button_UseSchedule->ModalResult(), mrYes);
  EXPECT_EQ(form.Button_UseResource->ModalResult(), mrRetry);
  EXPECT_EQ(form.Button_Skip->ModalResult(), mrNo);
  EXPECT_EQ(form.Button_Cancel->ModalResult(), mrCancel);
  EXPECT_TRUE(form.Button_Cancel->Default());
  form.PlaceButtons();
  EXPECT_EQ(form.Button_UseResource->Left(), form.Button_UseSchedule->Left() + form.SplitterItem_Schedule->Width());
  // The presentations stay the caller's.
  EXPECT_EQ(form.Presentation1(), FSchedule.get());
  EXPECT_EQ(form.Presentation2(), FLibrary.get());
}

}  // namespace
}  // namespace zv
