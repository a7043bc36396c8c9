// PowerPoint presentations from the exported slide images: the stem and
// the first number found, black bars alone where an image is missing, one
// PowerPoint resource a slide, none without images.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "HX.DPIHelper.h"
#include "HX.Strings.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.SlideElementAudio.h"
#include "ZV.SlideElementColor.h"
#include "ZV.SlideElementImage.h"
#include "storage_test_util.h"

namespace zv {
namespace {

// The PowerPoint layer's resource in small: a picture-like resource of the
// PowerPoint kind, holding the file fields.
class TestPowerPointResource : public ThxImageResource {
 public:
  explicit TestPowerPointResource(const std::u16string& UID) : ThxImageResource(UID, rtPowerPoint) {}
};

class MediaBuild : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterSingleMonitorPPI(96);
    FModel = new ThxModelStartup();
    RegisterMediaResourceKinds();
    RegisterColorResourceKind();
    ThxShowResource::RegisterClass(rtPowerPoint, [](const std::u16string& UID) -> std::unique_ptr<ThxShowResource> {
      return std::make_unique<TestPowerPointResource>(UID);
    });
  }
  static void TearDownTestSuite() {
    ThxShowResource::RegisterClass(rtPowerPoint, nullptr);
    delete FModel;
    FModel = nullptr;
  }
  void Write(const std::string& Name) { std::ofstream(FDir.file("slides/" + Name)) << "jpeg " << Name; }
  std::unique_ptr<ThxPresentation> Build(int Count) {
    std::ofstream(FDir.file("talk.pptx")) << "pptx";
    return std::unique_ptr<ThxPresentation>(ThxPresentationsLoader::PowerPointFilesToPresentationLow(
        nullptr, nullptr, Utf8ToUtf16(FDir.file("talk.pptx")), Utf8ToUtf16(FDir.file("slides/")), u"PPT-UID",
        u"Talk", u"Me", u"16:9", Count));
  }
  static std::string ImageName(ThxSlide& Slide) {
    for (int i = 0; i < Slide.ElementCount(); ++i) {
      ThxSlideElement* e = Slide.Elements(i);
      if (e->ElementType() != etImage) continue;
      auto* image = dynamic_cast<ThxImageResource*>(e->ForegroundPainter()->Resource());
      return image ? Utf16ToUtf8(image->FileName()).substr(Utf16ToUtf8(image->FileName()).rfind('/') + 1) : "bars";
    }
    return "none";
  }

  static ThxModelStartup* FModel;
  test::TempDir FDir;
};
ThxModelStartup* MediaBuild::FModel = nullptr;

TEST_F(MediaBuild, SlideImagesTwoToFiveWithCountFiveLeaveTheFifthSlideBlackBarsOnly) {
  std::filesystem::create_directories(FDir.file("slides"));
  for (int i = 2; i <= 5; ++i) Write("Slide" + std::to_string(i) + ".jpg");
  Write("notes.txt");
  std::unique_ptr<ThxPresentation> p = Build(5);
  EXPECT_EQ(p->PresentationType(), ptPowerPoint);
  EXPECT_EQ(p->UID(), u"PPT-UID");
  ASSERT_EQ(p->SlideList().Count(), 5);
  std::vector<std::string> names;
  std::vector<std::u16string> uids;
  for (int s = 0; s < 5; ++s) {
    ThxSlide* slide = p->SlideList().Items(s);
    names.push_back(ImageName(*slide));
    ThxSlideElement* show = slide->FindElementByUID(u"POWERPOINT");
    ASSERT_TRUE(show);
    EXPECT_TRUE(show->Hidden());
    EXPECT_EQ(show->MasterOverrides(), ThxMasterOverrideFlags(mofForeground));
    auto* file = dynamic_cast<ThxImageResource*>(show->ForegroundPainter()->Resource());
    ASSERT_TRUE(file);
    EXPECT_EQ(file->FileSize(), 4);
    uids.push_back(file->UID());
    for (int e = 0; e < slide->ElementCount(); ++e)
      if (slide->Elements(e)->ElementType() == etImage)
        EXPECT_TRUE(slide->Elements(e)->BackgroundPainter()->Resource()) << "black bars on slide " << s;
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Slide2.jpg", "Slide3.jpg", "Slide4.jpg", "Slide5.jpg", "bars"}));
  EXPECT_EQ(uids[0], u"PPT-UID");
  for (int s = 1; s < 5; ++s) EXPECT_NE(uids[size_t(s)], uids[0]);

  EXPECT_EQ(Build(4)->SlideList().Count(), 4);
}

TEST_F(MediaBuild, NoImagesGiveNoSlides) {
  std::filesystem::create_directories(FDir.file("slides"));
  EXPECT_EQ(Build(3)->SlideList().Count(), 0);
}

}  // namespace
}  // namespace zv
