// The live output's preview with its bar: an output without size lays out
// as 640 x 480; a wide output keeps its aspect inside the border and above
// the bar; a low frame puts the bar beside the picture and the sizer's
// minimum width grows by the bar's; the bar drives the controls' display
// control.
#include <gtest/gtest.h>

#include "HXctrl.Panel.VCL.h"
#include "ZVframe.LivePreview.VCL.h"
#include "ZVframe.VideoControls.VCL.h"
#include "transport_support.h"

namespace zv {
namespace {

class LivePreviewTest : public test::TTransportFixture {
 protected:
  void FreeBars() override { Preview.reset(); }
  TFrame_LivePreview& Make(int Width, int Height, const TRect& Output) {
    Preview = std::make_unique<TFrame_LivePreview>(nullptr);
    Preview->SetBounds(0, 0, Width, Height);
    Preview->SetOutputSize(Output);
    return *Preview;
  }
  std::unique_ptr<TFrame_LivePreview> Preview;
};

TEST_F(LivePreviewTest, AnOutputWithoutSizeLaysOutAs640x480) {
  TRect unsized, vga;
  for (auto [output, result] :
       {std::pair{TRect(0, 0, 0, 0), &unsized}, std::pair{TRect(0, 0, 640, 480), &vga}}) {
    TFrame_LivePreview& preview = Make(400, 300, output);
    preview.Refresh();
    *result = preview.Panel_Output->BoundsRect();
  }
  EXPECT_EQ(unsized, vga);
  // 370 x 278 (the border of 30 taken once across, half on each side), a
  // ring of one pixel around it.
  EXPECT_EQ(vga, TRect(14, 10, 14 + 372, 10 + 280));
}

TEST_F(LivePreviewTest, AWideOutputKeepsItsAspectAboveTheBar) {
  Show(ptVideo, 1, 1, true);
  TFrame_LivePreview& preview = Make(400, 300, TRect(0, 0, 1920, 1080));
  preview.SetPresentationWinControls(Win.get());
  preview.Refresh();
  TFrame_VideoControls& bar = *preview.Frame_VideoControls;
  ASSERT_GT(bar.MinHeight(), 0);
  EXPECT_FALSE(preview.SideBySide());
  const TRect out = preview.Panel_Output->BoundsRect();
  const int w = out.Width() - 2, h = out.Height() - 2;
  EXPECT_LE(w, 400 - 30);
  EXPECT_LE(h, 300 - bar.MinHeight());
  EXPECT_NEAR(double(w) / h, 16.0 / 9.0, 0.01);
  EXPECT_EQ(w, 370);
  EXPECT_EQ(bar.Top(), out.Bottom);
  EXPECT_EQ(bar.Width(), w);
  EXPECT_EQ(bar.Height(), bar.MinHeight());
  EXPECT_FALSE(preview.Panel_Title->Visible());
  EXPECT_EQ(bar.PresentationWin(), Win.get());
  EXPECT_EQ(preview.SnapHeight(), bar.SnapHeight() + preview.Panel_Title->Height() + 8);
}

TEST_F(LivePreviewTest, ALowFramePutsTheBarBesideThePicture) {
  Show(ptVideo, 1, 1, true);
  TFrame_LivePreview& preview = Make(400, 120, TRect(0, 0, 1920, 1080));
  preview.SetPresentationWinControls(Win.get());
  preview.Refresh();
  TFrame_VideoControls& bar = *preview.Frame_VideoControls;
  EXPECT_TRUE(preview.SideBySide());
  const TRect out = preview.Panel_Output->BoundsRect();
  EXPECT_EQ(out.Left + 1, 30);
  EXPECT_EQ(bar.Left(), out.Right - 1 + 12);
  EXPECT_EQ(bar.Top() + bar.Height(), 120);
  EXPECT_TRUE(preview.Panel_Title->Visible());
  EXPECT_EQ(preview.Panel_Title->Top() + preview.Panel_Title->Height(), bar.Top());

  int minW = 0, minH = 0, maxW = 0, maxH = 0;
  preview.FrameConstrainedResize(minW, minH, maxW, maxH);
  EXPECT_EQ(minH, preview.SnapHeight());
  EXPECT_EQ(minW, int(Round(1920.0 / 1080 * minH)) + bar.MinWidth());
}

}  // namespace
}  // namespace zv
