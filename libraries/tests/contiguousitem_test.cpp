// The item frame of the contiguous schedule strip over a recording strip
// stand-in: its name and place, the header texts and icon, the hidden
// list's answers, and the header's drag-over, drop and mouse reaching the
// strip with the strip's flags and the item's row id.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../controls/tests/test_app.h"
#include "HX.PictureHelper.h"
#include "HXctrl.ImagePanel.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "ZVctrl.SlideSelectorSchedule.VCL.h"
#include "ZVframe.ContiguousSelectorItem.VCL.h"

namespace zv {
namespace {

// Records what the frame hands the strip, one line per call.
class TRecordingStrip : public IhxContiguousSelectorStrip {
 public:
  TRecordingStrip() : Box(nullptr) {
    Box.SetBounds(0, 0, 400, 600);
    // The frames take Box as their parent, so its window is created before the first one is built.
    Box.HandleNeeded();
  }
  // Null gives the frames no owner here: the tests keep them as locals, which an owner must not
  // free as well.
  ThxComponent* ItemOwner() override { return nullptr; }
  ThxWinControl* ItemScrollBox() override { return &Box; }
  ThxScheduleItemCache* ScheduleList() override { return nullptr; }
  void DoSelChange(ThxComponent*) override { Calls.push_back("selchange"); }
  // Only the position is recorded; the index, the state and the three flags are dropped, and the
  // flags stay as the caller set them.
  void DoDragOverEx(ThxBaseSelector*, ThxComponent*, int X, int Y, int Index, int State, bool&, bool&,
                    bool&) override {
    Calls.push_back("dragoverex " + std::to_string(X) + "," + std::to_string(Y));
  }
  void DoDragDrop(ThxBaseSelector*, ThxComponent*, int X, int Y) override {
    Calls.push_back("dragdrop " + std::to_string(X) + "," + std::to_string(Y));
  }
  void PanelDragOver(ThxControl*, ThxComponent*, int X, int Y, int State, bool& Accept) override {
    // The drag test starts with accept false, so finding it true afterwards shows that the
    // reference travels through the frame to the strip and back.
    Accept = true;
    Calls.push_back("paneldragover " + std::to_string(X) + "," + std::to_string(Y) + " " + std::to_string(State));
  }
  // Over and new answer differently on purpose: if the frame swapped them, the recorded drop line
  // would change.
  bool DropOver() const override { return true; }
  bool DropNew() const override { return false; }
  void DropOnItem(ThxComponent*, bool Over, bool New, int64_t PresRowID, int X, int Y) override {
    Calls.push_back("drop over=" + std::to_string(Over) + " new=" + std::to_string(New) + " item=" +
                    std::to_string(PresRowID) + " at " + std::to_string(X) + "," + std::to_string(Y));
  }
  void LiveHeaderMouseDown(ThxControl*, TMouseButton, TShiftState, int X, int Y) override {
    Calls.push_back("down " + std::to_string(X) + "," + std::to_string(Y));
  }
  void LiveHeaderMouseMove(ThxControl*, TShiftState, int X, int Y) override {
    Calls.push_back("move " + std::to_string(X) + "," + std::to_string(Y));
  }
  void LiveHeaderMouseUp(ThxControl*, TMouseButton, TShiftState, int X, int Y) override {
    Calls.push_back("up " + std::to_string(X) + "," + std::to_string(Y));
  }
  ThxPanel Box;
  std::vector<std::string> Calls;
};

class ContiguousItem : public ::testing::Test {
 protected:
  void SetUp() override {
    // The application has to exist before the strip, whose constructor already creates a window.
    test::EnsureApp();
    FStrip = std::make_unique<TRecordingStrip>();
  }
  // The frames keep using this strip, so it is held by the fixture and outlives the frames local
  // to a test body.
  std::unique_ptr<TRecordingStrip> FStrip;
};

TEST_F(ContiguousItem, IsNamedByItsIndexAndPlacedBelowTheOneBefore) {
  TFrame_ContiguousSelectorItem first(FStrip.get(), 11, u"h1", nullptr, 0);
  // The frame before is passed in, and its position and height decide where this one goes; the
  // first frame gets null.
  TFrame_ContiguousSelectorItem second(FStrip.get(), 12, u"h2", &first, 1);
  EXPECT_EQ(first.Name(), u"ContiguousSelectorItem0");
  EXPECT_EQ(second.Name(), u"ContiguousSelectorItem1");
  EXPECT_EQ(first.Parent(), &FStrip->Box);
  EXPECT_EQ(first.PresRowID(), 11);
  EXPECT_EQ(second.Hash(), u"h2");
  EXPECT_EQ(first.SlideSelectorSchedule->UserZoom(), 25);
  EXPECT_EQ(first.SlideSelectorSchedule->EditorMode(), emPartial);
  // At least the bottom edge of the first, so a gap between items is allowed but an overlap is
  // not.
  EXPECT_GE(second.Top(), first.Top() + first.Height());
}

TEST_F(ContiguousItem, TheHeaderShowsNumberTitleAndTheTypesIcon) {
  TFrame_ContiguousSelectorItem item(FStrip.get(), 11, u"h", nullptr, 0);
  item.SetSlideNo(4);
  item.SetTitle(u"Amazing Grace");
  item.SetPresentationType(ptSong);
  EXPECT_EQ(item.Label_ItemNo->Caption(), u"4");
  EXPECT_EQ(item.Label_Title->Caption(), u"Amazing Grace");
  EXPECT_EQ(item.ImagePanel_Icon->Pictures().Normal().ImageName(), u"song");
  // A type without an icon must clear the picture; otherwise the song icon set above would remain.
  item.SetPresentationType(ptTheme);
  EXPECT_EQ(item.ImagePanel_Icon->Pictures().Normal().ImageName(), u"");
  EXPECT_EQ(item.ImagePanel_Next->Pictures().Normal().ImageName(), u"nextitem_off");
}

TEST_F(ContiguousItem, AHiddenListAnswersNoItemAndIgnoresRefresh) {
  TFrame_ContiguousSelectorItem item(FStrip.get(), 11, u"h", nullptr, 0);
  item.SlideSelectorSchedule->SetVisible(false);
  // While the list is hidden the frame answers 0 and an empty hash, although the list itself still
  // holds row 11, as the check after Refresh shows.
  EXPECT_EQ(item.PresRowID(), 0);
  EXPECT_EQ(item.Hash(), u"");
  item.Refresh(12, u"other");
  EXPECT_EQ(item.SlideSelectorSchedule->PresRowID(), 11);
  item.SlideSelectorSchedule->SetVisible(true);
  // The same call that had no effect on the hidden list takes effect once the list is visible.
  item.Refresh(12, u"other");
  EXPECT_EQ(item.PresRowID(), 12);
}

TEST_F(ContiguousItem, TheHeaderHandsDragsDropsAndTheMouseToTheStrip) {
  TFrame_ContiguousSelectorItem item(FStrip.get(), 11, u"h", nullptr, 0);
  // Drops whatever building the frame may have recorded, so the comparison at the end covers the
  // events below alone.
  FStrip->Calls.clear();
  bool accept = false;
  // The handlers are called directly with their sender, so no real mouse or drag loop is needed.
  item.Panel_ToolBar->OnDragOver(item.Panel_ToolBar, nullptr, 3, 4, 2, accept);
  EXPECT_TRUE(accept);
  item.Panel_ToolBar->OnDragDrop(item.Panel_ToolBar, item.SlideSelectorSchedule, 5, 6);
  // A drop reported by another sender is not the header's.
  item.Panel_ToolBar->OnDragDrop(item.Label_Title, item.SlideSelectorSchedule, 7, 8);
  item.Panel_ToolBar->OnMouseDown(item.Panel_ToolBar, mbLeft, 0, 1, 2);
  item.Panel_ToolBar->OnMouseMove(item.Panel_ToolBar, 0, 3, 4);
  item.Panel_ToolBar->OnMouseUp(item.Panel_ToolBar, mbLeft, 0, 5, 6);
  bool n = false, o = false, d = false;
  // These three events come from the list, not the header, and go to the strip's own methods for
  // them.
  item.SlideSelectorSchedule->OnDragOverEx(item.SlideSelectorSchedule, nullptr, 9, 10, 1, 2, n, o, d);
  item.SlideSelectorSchedule->OnDragDrop(item.SlideSelectorSchedule, nullptr, 11, 12);
  item.SlideSelectorSchedule->OnSelChange(item.SlideSelectorSchedule);
  // The whole list is compared, so order counts and extra calls fail. The drop line combines the
  // strip's two flags with row id 11, and nothing stands for the drop at 7,8 because its sender
  // was the label.
  EXPECT_EQ(FStrip->Calls, (std::vector<std::string>{"paneldragover 3,4 2", "drop over=1 new=0 item=11 at 5,6",
                                                   "down 1,2", "move 3,4", "up 5,6", "dragoverex 9,10",
                                                   "dragdrop 11,12", "selchange"}));
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

TEST_F(ContiguousItem, AHigherDensityScalesTheHeader) {
  TFrame_ContiguousSelectorItem item(FStrip.get(), 11, u"h", nullptr, 0);
  // Taken as the height at 96, the density the test returns to at the end.
  const int before = item.Panel_ToolBar->Height();
  item.DPIChanged(192);
  EXPECT_GT(item.Panel_ToolBar->Height(), before);
  item.DPIChanged(96);
  // Going to 192 and back must give exactly the first height, so rounding may not build up from
  // one change to the next.
  EXPECT_EQ(item.Panel_ToolBar->Height(), before);
}

}  // namespace
}  // namespace zv
