// The progress bar shows its position at once, the system bar it adjusts
// glides; the group box paints its own colour.
#include <gtest/gtest.h>

#include <QImage>
#include <QSignalSpy>
#include <memory>

#include "HX.ThemeColors.h"
#include "HXctrl.GroupBox.VCL.h"
#include "HXctrl.ProgressBar.VCL.h"
#include "test_app.h"

namespace zv {
namespace {

// No events are processed between setting the position and reading it back, so the first check
// sees the glide before it has arrived at 60.
TEST(ProgressBar, TheSystemBarGlidesForwardAndJumpsBack) {
  test::EnsureApp();
  TProgressBar bar(nullptr);
  bar.SetPosition(60);
  EXPECT_EQ(bar.Position(), 60);
  EXPECT_LT(bar.ShownPosition(), 60) << "a forward move glides";
  bar.SetPosition(20);
  EXPECT_EQ(bar.ShownPosition(), 20) << "a move back shows at once";
  bar.SetPosition(500);
  EXPECT_EQ(bar.Position(), 100) << "clamped to the range";
}

TEST(ProgressBar, OursShowsAtOnceAndAValueAboveTheMaximumRaisesIt) {
  test::EnsureApp();
  // Shown is also the Position expected. Setting 250 lifts the maximum from 100 to 250, while -5
  // stops at 0 and leaves the maximum alone.
  struct Case {
    int From, To, Shown, Max;
  } cases[] = {{0, 100, 100, 100}, {0, 40, 40, 100}, {70, 30, 30, 100}, {0, 250, 250, 250}, {0, -5, 0, 100}};
  for (const Case& c : cases) {
    // Each case needs a fresh bar, because a maximum raised by one would carry over into the next.
    ThxProgressBar bar(nullptr);
    bar.SetPosition(c.From);
    bar.SetPosition(c.To);
    EXPECT_EQ(bar.ShownPosition(), c.Shown) << c.From << " -> " << c.To;
    EXPECT_EQ(bar.Position(), c.Shown);
    EXPECT_EQ(bar.Max(), c.Max);
  }
}

TEST(GroupBox, OursIsDoubleBufferedAndFillsItsOwnColour) {
  test::EnsureApp();
  ThxGroupBox box(nullptr);
  EXPECT_TRUE(box.DoubleBuffered());
  EXPECT_FALSE(box.ParentBackground());
  box.SetBounds(0, 0, 120, 60);
  // Colours hold red in the lowest byte, so 0x0000FF is the QColor(255, 0, 0) checked below.
  box.SetColor(0x0000FF);
  box.SetCaption(u"Group");
  QImage image(120, 60, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  {
    ThxCanvas canvas(image);
    box.Paint(canvas);
  }
  EXPECT_EQ(image.pixelColor(60, 40), QColor(255, 0, 0));
  box.SetStyleElements(seFont | seBorder);
  // White again, so that a client fill left from the first painting cannot be mistaken for a new
  // one.
  image.fill(Qt::white);
  {
    ThxCanvas canvas(image);
    box.Paint(canvas);
  }
  EXPECT_EQ(image.pixelColor(60, 40), QColor(Qt::white)) << "without seClient the client is left alone";
}

}  // namespace
}  // namespace zv
