// The size the main window makes a device's picture at: the asked size
// within the output's, the output's for none asked, never empty (what a
// device is then told is the probe's remote command's, through the
// program's own delegate).
#include <gtest/gtest.h>

#include "main.h"

namespace zv {
namespace {

TEST(MainRemotePictures, APictureIsMadeWithinTheOutputsSize) {
  struct TCase {
    int Width, Height, OutputWidth, OutputHeight, WantWidth, WantHeight;
  };
  for (const TCase& c : {TCase{100000, 100000, 800, 600, 800, 600}, TCase{0, 0, 800, 600, 800, 600},
                         TCase{320, 200, 800, 600, 320, 200}, TCase{-5, 900, 800, 600, 800, 600},
                         TCase{320, 200, 0, 0, 1, 1}}) {
    const TPoint size =
        TFormZevarinthalMain::ClampRemoteImageSize(c.Width, c.Height, c.OutputWidth, c.OutputHeight);
    EXPECT_EQ(size.X, c.WantWidth) << c.Width << "x" << c.Height;
    EXPECT_EQ(size.Y, c.WantHeight) << c.Width << "x" << c.Height;
  }
}

}  // namespace
}  // namespace zv
