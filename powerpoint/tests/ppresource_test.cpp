// The PowerPoint slide resource: its kind makes a ThxPowerPointResource, and
// its live data, with no program installed, does not prepare and forwards
// nothing (slide 0, paused).
#include <gtest/gtest.h>

#include "HX.Bitmap.h"
#include "HX.LogList.h"
#include "HX.Strings.h"
#include "HX.Sync.h"
#include "ZV.PowerPointAutomation.h"
#include "ZV.PowerPointHelper.h"
#include "ZV.SlideElementPowerPoint.h"
#include "ZV.PPFixtures.h"
#include "zv_test_support.h"

namespace zv {
namespace {

TEST(PPResource, TheKindMakesAPowerPointResource) {
  RegisterPowerPointResourceKind();
  std::unique_ptr<ThxShowResource> resource = ThxShowResource::CreateResource(rtPowerPoint, u"P1");
  ASSERT_TRUE(resource);
  EXPECT_NE(dynamic_cast<ThxPowerPointResource*>(resource.get()), nullptr);
  ThxShowResource::RegisterClass(rtPowerPoint, nullptr);
}

TEST(PPResource, WithNoProgramTheDataIsNotPrepared) {
  test::IsolatedHome home;
  test::ScopedEnv noImpress("ZV_SOFFICE", "");
  InitializeHXSync();
  {
    ThxPowerPointResourceData data(nullptr);
    data.SetFileName(u"  /nonexistent/show.pptx  ");
    EXPECT_EQ(data.FileName(), u"/nonexistent/show.pptx");
    EXPECT_FALSE(data.Prepare(false, nullptr, nullptr));
    EXPECT_FALSE(data.Loaded());
    EXPECT_EQ(data.CurrentSlide(), 0);
    EXPECT_TRUE(data.Paused());
    EXPECT_FALSE(data.GetSupportsResize());
    EXPECT_EQ(data.CreatePreview(), nullptr);
    data.SetTransitioning(true);
    EXPECT_TRUE(data.Transitioning());
    data.NextBuild();
    data.Play(0);
    data.UnPrepare();
  }
  FinalizeHXSync();
}

// A PowerPoint named by the key store is driven through automation, which
// this system lacks: the data does not prepare and the log says why.
TEST(PPResource, AFullPowerPointWithoutAutomationSaysSo) {
  test::IsolatedHome home;
  test::ScopedEnv noImpress("ZV_SOFFICE", "");
  test::TempDir dir;
  InitializeHXSync();
  InitializeHXLogList();
  test::WriteFile(dir.file("POWERPNT.EXE"), "test program");
  test::NameFullPowerPoint(dir.file("POWERPNT.EXE"));
  {
    ThxPowerPointResourceData data(nullptr);
    data.SetFileName(u"/nonexistent/show.pptx");
    EXPECT_FALSE(data.Prepare(false, nullptr, nullptr));
    EXPECT_FALSE(data.Loaded());
    data.UnPrepare();
  }
  EXPECT_NE(GlobalLogList()->GetText().find(std::u16string(u"PowerPoint: ") + kPPAutomationMissing),
            std::u16string::npos);
  FinalizeHXLogList();
  FinalizeHXSync();
}

}  // namespace
}  // namespace zv
