// The splash shows the product picture from the data folder, and without
// the picture file it still opens with its labels.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>

#include "HX.Canvas.h"
#include "HX.ImageList.h"
#include "HX.Screens.h"
#include "HXctrl.ImagePanel.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "ZVform.Splash7.VCL.h"
#include "Zevarinthal.h"
#include "app_env.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// The stored main window rectangle lies inside the one 1920x1080 screen. TearDown frees the splash
// while the screen override is still in place.
class SplashPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureAppTestQt();
    test::EnsureShowStartup();
    FScreens = std::make_unique<ThxScreensOverride>(std::vector<ThxScreen>{MakeScreen(1920, 1080, 96)});
    SetStoredMainWindowRect(TRect(100, 100, 900, 700));
  }
  void TearDown() override {
    TForm_Splash7::FreeSplash();
    // The second test points this variable at a temporary folder of its own, so it must not reach
    // the next test.
    unsetenv("ZV_DATA_DIR");
    FScreens.reset();
  }
  std::unique_ptr<ThxScreensOverride> FScreens;
};

TEST_F(SplashPicture, ThePanelShowsTheProductPicture) {
  TForm_Splash7::LaunchSplash();
  TForm_Splash7* splash = Splash();
  ASSERT_TRUE(splash);
  ASSERT_TRUE(splash->IC_Splash);
  EXPECT_EQ(splash->IC_Splash->Name(), u"IC_Splash");
  EXPECT_EQ(splash->Panel_Main->Pictures().Normal().ImageName(), u"splash7");
  QImage image(splash->Panel_Main->Width(), splash->Panel_Main->Height(),
               QImage::Format_ARGB32_Premultiplied);
  // Black, so that a panel that paints nothing fails: red 0 is not above 200.
  image.fill(Qt::black);
  {
    // The inner block ends the canvas before the pixels are read.
    ThxCanvas canvas(image);
    splash->Panel_Main->Paint(canvas);
  }
  // The cross of light above the name, in its cream colour.
  const QColor cross = image.pixelColor(image.width() / 2, image.height() / 3);
  EXPECT_GT(cross.red(), 200) << cross.name().toStdString();
  EXPECT_GT(cross.green(), 190) << cross.name().toStdString();
  // Tells cream from white or grey, where red equals blue.
  EXPECT_GT(cross.red(), cross.blue());
}

TEST_F(SplashPicture, WithoutThePictureTheSplashStillOpens) {
  test::TempDir empty;
  // Set before the launch, so that the splash opens on the empty folder.
  setenv("ZV_DATA_DIR", empty.path().c_str(), 1);
  TForm_Splash7::LaunchSplash();
  ASSERT_TRUE(Splash());
  EXPECT_FALSE(Splash()->IC_Splash);
  // Searching back from position 0 can match only at the start, so 0 means the caption begins with
  // these words.
  EXPECT_EQ(Splash()->Label_Version->Caption().rfind(u"Version ", 0), 0u);
}

}  // namespace
}  // namespace zv
