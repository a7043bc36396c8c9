// Drops of the presentation library's selection onto a presentation's
// slide list: several items onto a slide do nothing, between slides they
// all go in and are selected; an empty selection keeps the list's.
#include <gtest/gtest.h>

#include <optional>

#include "../../controls/tests/test_app.h"
#include "../../storage/tests/loader_services.h"
#include "HX.SelectorTestControl.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationTestItems.h"
#include "ZVctrl.PresentationSelector.VCL.h"
#include "ZVctrl.SlideSelector.VCL.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// The list's last drag-over, as the test says it lay.
class TDropSlideList : public ThxSlideSelector {
 public:
  using ThxSlideSelector::ThxSlideSelector;
  // The drop asks this to learn where the pointer lay; answering from a field lets a test choose
  // the place without simulating a drag.
  bool DropBetweenItems() const override { return Between; }
  bool Between = false;
};

class SlideListDrops : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureApp();
    ASSERT_EQ(test::RunProbe("zvprobe-storage", {"createdb", Data(), "en_US"}).exit_code, 0);
    FServices.emplace(ptTheme, false);
    RegisterLoaderModelServices();
    // Two stored presentations, so that SelectAll gives the several items a drop onto a slide must
    // refuse.
    for (const char16_t* title : {u"Easter", u"Christmas"})
      test::StoreLibraryPresentation(Data(), ptPresentation, title);
    FLibrary = std::make_unique<ThxPresentationSelector>(nullptr);
    FLibrary->SetBounds(0, 0, 400, 300);
    FLibrary->SetLibraryID(8);
    FLibrary->HandleNeeded();
    FLibrary->Init(lrtPresentations, ptNone, Data());
    test::DrainSelector(*FLibrary);
    FSource = std::make_unique<ThxPresentation>(ptPresentation);
    // The row ids 100, 101 and 102 mark the list's own slides, so they can be found again after a
    // drop has put others among them.
    for (int i = 0; i < 3; ++i)
      FSource->SlideList().Add(std::make_unique<ThxSlide>(&FSource->SlideList()))->SetRowID(100 + i);
    FList = std::make_unique<TDropSlideList>(nullptr);
    FList->SetBounds(0, 0, 400, 600);
    FList->SetEditorMode(emEdit);
    FList->HandleNeeded();
    FList->InitSelector();
    // The list works on the presentation returned here, not on FSource, so the tests count slides
    // through FCopy. TearDown does not delete it.
    FCopy = FList->LoadFromPresentation(FSource.get(), nullptr, true);
    ASSERT_NE(FCopy, nullptr);
    test::DrainSelector(*FList);
  }
  void TearDown() override {
    // The lists and the source go first, as they were made while the services were registered; the
    // services go last.
    FList.reset();
    FSource.reset();
    FLibrary.reset();
    UnregisterLoaderModelServices();
    FServices.reset();
  }
  std::string Data() const { return FDir.file("data"); }

  test::TempDir FDir;
  std::optional<test::TLoaderServices> FServices;
  std::unique_ptr<ThxPresentationSelector> FLibrary;
  std::unique_ptr<ThxPresentation> FSource;
  std::unique_ptr<TDropSlideList> FList;
  ThxPresentation* FCopy = nullptr;
};

TEST_F(SlideListDrops, TwoItemsOntoASlideDoNothingBetweenSlidesBothGoInSelected) {
  FLibrary->SelectAll();
  ASSERT_EQ(FLibrary->SelectedCount(), 2);
  FList->SetSelectedIndex(1);
  // The 2 is a row counted from 1. Between is still false, so this is a drop onto the second
  // slide, and with two items the slides and the selection stay as they were.
  FList->AddPresentationFromSelector(FLibrary.get(), 2);
  EXPECT_EQ(FCopy->SlideCount(), 3);
  EXPECT_EQ(FList->SelectedIndex(), 1);
  FList->Between = true;
  FList->AddPresentationFromSelector(FLibrary.get(), 2);
  const int added = FCopy->SlideCount() - 3;
  // Each stored presentation brings at least one slide; the exact number is left open, and the
  // checks below work from what was added.
  ASSERT_GE(added, 2);
  EXPECT_EQ(FList->Count(), FCopy->SlideCount());
  EXPECT_EQ(FList->SelectedCount(), added);
  for (int i = 2; i < 2 + added; ++i) EXPECT_TRUE(FList->GetSelected(i)) << i;
  EXPECT_EQ(FCopy->Slides(0)->RowID(), 100);
  // The new slides stand in front of the old second one. With two added they take rows 2 and 3,
  // and slide 101 moves to row 4, which is index 3 or added + 1.
  EXPECT_EQ(FCopy->Slides(added + 1)->RowID(), 101);
}

TEST_F(SlideListDrops, NothingSelectedInTheLibraryChangesNothing) {
  FLibrary->ClearSelection();
  FList->Between = true;
  FList->SetSelectedIndex(3);
  FList->AddPresentationFromSelector(FLibrary.get(), 1);
  EXPECT_EQ(FCopy->SlideCount(), 3);
  EXPECT_EQ(FList->SelectedIndex(), 3);
  // Between is still true and the library now has a selection, so the theme editor flag alone is
  // what keeps the slides out.
  FList->SetThemeEditor(true);
  FLibrary->SelectAll();
  FList->AddPresentationFromSelector(FLibrary.get(), 1);
  EXPECT_EQ(FCopy->SlideCount(), 3);
}

}  // namespace
}  // namespace zv
