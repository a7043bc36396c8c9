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
#include "powerpoint_resource_double.h"
#include "storage_test_util.h"

namespace zv {
namespace {

// Builds PowerPoint presentations from a folder of slide images and checks slide count, pictures
// and the resource that carries the pptx file. The model and the resource kinds are set up once
// and shared by the fixture's tests, while the folder FDir is new for each. A test fills "slides"
// with Write, calls Build, and reduces a slide to one word with ImageName. The last test runs the
// PowerPoint and DVD builds through the probe program and needs none of this.
class MediaBuild : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterSingleMonitorPPI(96);
    FModel = new ThxModelStartup();
    RegisterMediaResourceKinds();
    RegisterColorResourceKind();
    FPowerPoint = new test::ScopedPowerPointResource();
  }
  // Undoes the set-up in reverse: the PowerPoint resource goes while the model still exists.
  static void TearDownTestSuite() {
    delete FPowerPoint;
    FPowerPoint = nullptr;
    delete FModel;
    FModel = nullptr;
  }
  // The "slides" folder must exist already, as ofstream makes no folders and fails silently. The
  // temporary stream closes the file at the end of the statement.
  void Write(const std::string& Name) { std::ofstream(FDir.file("slides/" + Name)) << "jpeg " << Name; }
  // Writes the 4-byte pptx anew on each call, which is the file size the test expects, and takes
  // ownership of the raw pointer returned.
  std::unique_ptr<ThxPresentation> Build(int Count) {
    std::ofstream(FDir.file("talk.pptx")) << "pptx";
    return std::unique_ptr<ThxPresentation>(ThxPresentationsLoader::PowerPointFilesToPresentationLow(
        nullptr, nullptr, Utf8ToUtf16(FDir.file("talk.pptx")), Utf8ToUtf16(FDir.file("slides/")), u"PPT-UID",
        u"Talk", u"Me", u"16:9", Count));
  }
  // Looks at the first image element only: its bare file name, "bars" if the foreground holds no
  // picture, "none" if the slide has no image element. A name without a slash is kept whole, since
  // npos + 1 is 0.
  static std::string ImageName(ThxSlide& Slide) {
    for (int i = 0; i < Slide.ElementCount(); ++i) {
      ThxSlideElement* e = Slide.Elements(i);
      if (e->ElementType() != etImage) continue;
      auto* image = dynamic_cast<ThxImageResource*>(e->ForegroundPainter()->Resource());
      return image ? Utf16ToUtf8(image->FileName()).substr(Utf16ToUtf8(image->FileName()).rfind('/') + 1)
                   : "bars";
    }
    return "none";
  }

  static ThxModelStartup* FModel;
  static test::ScopedPowerPointResource* FPowerPoint;
  test::TempDir FDir;
};
ThxModelStartup* MediaBuild::FModel = nullptr;
test::ScopedPowerPointResource* MediaBuild::FPowerPoint = nullptr;

TEST_F(MediaBuild, SlideImagesTwoToFiveWithCountFiveLeaveTheFifthSlideBlackBarsOnly) {
  std::filesystem::create_directories(FDir.file("slides"));
  // Numbering starts at the first number found, here 2, so slide index s takes Slide(s+2).jpg.
  // Index 4 would need Slide6.jpg, which is missing, and gets bars.
  for (int i = 2; i <= 5; ++i) Write("Slide" + std::to_string(i) + ".jpg");
  // Must not be taken for a slide image or shift the numbering.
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
    // The bars are the image element's background, so slides with a picture must have them too.
    for (int e = 0; e < slide->ElementCount(); ++e)
      if (slide->Elements(e)->ElementType() == etImage)
        EXPECT_TRUE(slide->Elements(e)->BackgroundPainter()->Resource()) << "black bars on slide " << s;
  }
  EXPECT_EQ(names,
            (std::vector<std::string>{"Slide2.jpg", "Slide3.jpg", "Slide4.jpg", "Slide5.jpg", "bars"}));
  // The first slide's resource keeps the uid passed in, and the later ones must get others.
  EXPECT_EQ(uids[0], u"PPT-UID");
  for (int s = 1; s < 5; ++s) EXPECT_NE(uids[size_t(s)], uids[0]);

  EXPECT_EQ(Build(4)->SlideList().Count(), 4);
}

// The requested count makes no slides by itself; at least one image has to be found.
TEST_F(MediaBuild, NoImagesGiveNoSlides) {
  std::filesystem::create_directories(FDir.file("slides"));
  EXPECT_EQ(Build(3)->SlideList().Count(), 0);
}

TEST(BuildProbe, PowerPointSlidesAndDVDDiskNames) {
  test::TempDir dir;
  for (int i = 2; i <= 5; ++i) std::ofstream(dir.file("Slide" + std::to_string(i) + ".jpg")) << "x";
  std::ofstream(dir.file("show.pptx")) << "p";
  auto run = [](const std::vector<std::string>& args) { return test::RunProbe("zvprobe-storage", args); };
  const test::ProcessResult ppt = run({"build", "ppt", dir.path(), "5"});
  ASSERT_EQ(ppt.exit_code, 0) << ppt.err;
  EXPECT_NE(ppt.out.find("slides: 5\n"), std::string::npos);
  EXPECT_NE(ppt.out.find("file Slide5.jpg\n"), std::string::npos);
  EXPECT_NE(ppt.out.find("slide 4 element 3"), std::string::npos);
  EXPECT_NE(ppt.out.find("background: type 8 uid COLOR foreground: none\n"), std::string::npos) << ppt.out;

  // The DVD runs below open lib/Media.db, so the libraries have to be created first.
  ASSERT_EQ(run({"createdb", dir.file("lib"), "en-US"}).exit_code, 0);
  EXPECT_EQ(run({"build", "dvd", dir.file("lib/Media.db"), "S1", "Christmas"}).out,
            "row: 1\nname: Christmas\n");
  // The same S1 with another name gives row 0 instead of a row id, while the name printed is the
  // new one.
  EXPECT_EQ(run({"build", "dvd", dir.file("lib/Media.db"), "S1", "Easter"}).out, "row: 0\nname: Easter\n");
  EXPECT_EQ(run({"build", "web", "x"}).exit_code, 1);
}

}  // namespace
}  // namespace zv
