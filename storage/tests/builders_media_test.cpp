// Media library items on slides and in presentations: element sizes from
// what the media tells (fitted into the output), the empty "AUDIO" element
// reused once, media presentations that take a new slide becoming
// presentations, and a presentation's media written to the library.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "HX.Context.h"
#include "HX.DPIHelper.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "ZV.DBSchemas.h"
#include "ZV.OffscreenRendererView.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsDefaults.h"
#include "ZV.PresentationsFile.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.ShowController.h"
#include "ZV.SlideElementAudio.h"
#include "ZV.SlideElementColor.h"
#include "ZV.SlideElementShape.h"
#include "ZV.SlideElementText.h"
#include "ZV.SlideElementVideo.h"
#include "filemgr_fixture.h"
#include "media_layer_double.h"
#include "storage_test_util.h"
#include "token_rows_double.h"

namespace zv {
namespace {

// Each test gets a private folder with an empty Media.db and a blank default theme; the model
// start-up and resource kinds are shared by the suite. MediaRow and DVDRow store an item and
// return its row id, which Place or a direct loader call then uses. An output exists only in tests
// that call Output.
class BuildersMedia : public test::FileMgrTest {
 protected:
  static void SetUpTestSuite() {
    RegisterSingleMonitorPPI(96);
    // With the committed preset geometry, so that placed media get their
    // default rectangle as in the program.
    const char* root = std::getenv("ZV_SOURCE_ROOT");
    // Without ZV_SOURCE_ROOT the preset file is looked for below the working directory, so the
    // tests then have to run from the source root.
    FModel = new ThxModelStartup(std::string(root ? root : ".") + "/data/presetShapeDefinitions.xml");
    RegisterMediaResourceKinds();
    RegisterColorResourceKind();
    ThxTextResource::RegisterResourceClass();
    ThxShapeResource::RegisterResourceClass();
  }
  static void TearDownTestSuite() {
    delete FModel;
    FModel = nullptr;
  }
  void SetUp() override {
    // Path forms reach the process-wide file manager, made in the test's
    // private home.
    FinalizeFileMgr();
    // This callback does nothing and is in place before the file manager can be made again.
    // TearDown removes it only after that manager is finalized.
    RegisterConvertSettings([](TzvFileMgr&) {});
    RegisterMediaStorage();
    // Media details come from the in-tree clip descriptions by file name.
    FMediaLayer = std::make_unique<test::ScopedMediaLayer>();
    FBlank = std::make_unique<ThxPresentation>(ptPresentationTheme);
    FBlank->SetUID(u"BLANK");
    // The lookup hands out a bare pointer to the same theme for every presentation type, and it
    // captures the fixture. FBlank must therefore outlive the loader calls, and TearDown has to
    // take the lookup back.
    RegisterDefaultThemeLookup([this](ThxPresentationType) { return FBlank.get(); });
    // The connection below needs the finished file, so a failure here ends the set-up.
    ASSERT_TRUE(TzvDatabase::CreateDB(ldbMedia, FDir.file("Media.db"), u""));
    FMedia = std::make_unique<ThxSQLDB>(FDir.file("Media.db"), u"", false);
  }
  void TearDown() override {
    // FView is declared after FController and is destroyed before it. The presentations are
    // cleared and the renderer detached while the view still exists, or the controller would be
    // left with a dangling pointer.
    if (FView) {
      FController.PresentationList().ClearAll();
      FController.SetRenderer(nullptr);
    }
    FMedia.reset();
    RegisterDefaultThemeLookup({});
    FMediaLayer.reset();
    UnregisterMediaStorage();
    FinalizeFileMgr();
    RegisterConvertSettings(nullptr);
  }

  // The controller paints an off-screen output of Width x Height.
  void Output(int Width, int Height) {
    // The context, the controller's output and its target all get the same rectangle. Element
    // sizes in the tests are fractions of it: a width of 0.5 on 640 pixels is 320.
    ThxRendererRequest request;
    request.OutputSize = {0, 0, Width, Height};
    FView = std::make_unique<ThxOffscreenRendererView>(request);
    IhxContextDims* dims = FView->Context()->GetDims();
    dims->SetSimpleOutput(true);
    dims->SetOutputSize(ThxVectorRectF(request.OutputSize));
    FController.SetOutputSize(request.OutputSize);
    FController.SetTargetSize(request.OutputSize);
    // The controller gets a bare pointer; the fixture remains the owner of the view.
    FController.SetRenderer(FView.get());
  }
  // The controller's list owns the presentation, and the presentation owns the slide, so callers
  // must not delete either. It works without Output, which the render context test depends on.
  ThxSlide* NewSlide() {
    FPresentation = FController.PresentationList().CreatePresentation(ptPresentation);
    return FPresentation->SlideList().Add(std::make_unique<ThxSlide>(&FPresentation->SlideList()));
  }

  // A media row of the kind for a file; a clip description gives the
  // file's details to the media layer.
  int64_t MediaRow(ThxMediaType Type, const std::string& Name, const std::string& Description) {
    // The temporary stream closes at the end of this statement, so the description is on disk
    // before anything below reads the file.
    std::ofstream(FDir.file(Name)) << Description;
    ThxShowResourceType kind = MediaTypeToResourceType(Type);
    std::unique_ptr<ThxShowResource> resource = ThxShowResource::CreateResource(kind, CreateUID());
    resource->SetTitle(Utf8ToUtf16(Name));
    // The cast lets one helper serve kinds with and without a file name. Both names point at the
    // same file in the test's folder.
    if (auto* file = dynamic_cast<ThxImageResource*>(resource.get())) {
      file->SetFileName(Utf8ToUtf16(FDir.file(Name)));
      file->SetOrgFileName(Utf8ToUtf16(FDir.file(Name)));
    }
    // Row 0 asks for the record sets of an item not stored yet, and the 0 passed when storing
    // makes a new row whose id is returned.
    ThxDataSetList list = ThxPresentationsLoader::MediaDBToResourceDataSetList(*FMedia, 0, Type);
    resource->AssignTo(DataSetPointers(list), true, FMedia.get(), nullptr);
    return ThxPresentationsLoader::DataSetListToMediaDB(*FMedia, list, 0, Type);
  }
  // Fills the record sets by hand, since a disc has no file to describe. Entry 0 takes the common
  // media columns and entry 2 the disc's, so this depends on the order in which the loader returns
  // the sets.
  int64_t DVDRow() {
    ThxDataSetList list = ThxPresentationsLoader::MediaDBToResourceDataSetList(*FMedia, 0, mtDVD);
    list[0]->FindField(u"media_uid")->SetAsString(CreateUID());
    list[0]->FindField(u"title")->SetAsString(u"Film");
    list[0]->FindField(u"media_type")->SetAsInteger(mtDVD);
    list[2]->FindField(u"disk_uid")->SetAsString(u"DISK-1");
    return ThxPresentationsLoader::DataSetListToMediaDB(*FMedia, list, 0, mtDVD);
  }
  // Drops the item at the middle of the slide. Centred, the element's middle lies on that point;
  // otherwise its left edge does.
  ThxSlideElement* Place(ThxSlide* Slide, int64_t Row, bool Centered = false) {
    return FLoader.MediaToSlideLow(nullptr, &FController, Slide, *FMedia, Row, TPointF(0.5f, 0.5f), true,
                                   Centered);
  }

  static ThxModelStartup* FModel;
  std::unique_ptr<test::ScopedMediaLayer> FMediaLayer;
  test::TempDir FDir;
  std::unique_ptr<ThxPresentation> FBlank;
  std::unique_ptr<ThxSQLDB> FMedia;
  ThxShowController FController;
  std::unique_ptr<ThxOffscreenRendererView> FView;
  ThxPresentation* FPresentation = nullptr;
  ThxPresentationsLoader FLoader;
};
ThxModelStartup* BuildersMedia::FModel = nullptr;

TEST_F(BuildersMedia, ADVDItemOnASmallOutputIs720By480FittedDownWithBars) {
  Output(640, 360);
  ThxSlide* slide = NewSlide();
  ThxSlideElement* e = Place(slide, DVDRow(), true);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->ElementType(), etDVD);
  // 720 x 480 is 1.5 : 1; the output's height limits it to 540 x 360.
  EXPECT_NEAR(e->Width(), 540.f / 640.f, 1e-4);
  EXPECT_NEAR(e->Height(), 1.f, 1e-4);
  // The width is 0.84375, half of it 0.421875, so the left edge lies at 0.078125: 50 free pixels
  // on each side of 540.
  EXPECT_NEAR(e->X(), 0.5f - 540.f / 1280.f, 1e-4) << "centred on the drop point";
  EXPECT_NEAR(e->Y(), 0.f, 1e-4);
  EXPECT_TRUE(e->ConstrainDims());
  EXPECT_TRUE(e->Selected());
  EXPECT_TRUE(e->ForegroundPainter()->Interactive());
  ASSERT_TRUE(e->BackgroundPainter()->Resource()) << "black bars behind a size the resource did not give";
  EXPECT_EQ(e->BackgroundPainter()->Resource()->ResourceType(), rtColor);
  // A generated id, unlike the short fixed ones such as AUDIO.
  EXPECT_EQ(e->UID().size(), 38u);
  EXPECT_TRUE(e->HasShape()) << "placed with the default rectangle";
}

TEST_F(BuildersMedia, SizesComeFromTheMediaAndFitTheOutput) {
  Output(640, 360);
  struct Case {
    const char* name;
    const char* description;
    float width, height;
  };
  // The first clip shrinks by a factor of 3 to fill 640 x 360. The second keeps its 320 x 180,
  // half the output each way, which shows that small media are not enlarged. The third has no
  // details and falls back to 320 x 240.
  for (const Case& c : {Case{"wide.mp4", "duration: 5\nwidth: 1920\nheight: 1080\n", 1.f, 1.f},
                        Case{"small.mp4", "duration: 5\nwidth: 320\nheight: 180\n", 0.5f, 0.5f},
                        Case{"unknown.mp4", "no details", 0.5f, 240.f / 360.f}}) {
    SCOPED_TRACE(c.name);
    ThxSlideElement* e = Place(NewSlide(), MediaRow(mtVideo, c.name, c.description));
    ASSERT_TRUE(e);
    EXPECT_NEAR(e->Width(), c.width, 1e-4);
    EXPECT_NEAR(e->Height(), c.height, 1e-4);
    EXPECT_FLOAT_EQ(e->X(), 0.5f);
  }
}

TEST_F(BuildersMedia, AnAudioItemPlacedTwiceReusesTheEmptyAudioElementOnce) {
  Output(640, 360);
  ThxSlide* slide = NewSlide();
  // A new slide already has this element before any audio is placed, so the count taken below
  // includes it.
  ThxSlideElement* fixed = slide->FindElementByUID(u"AUDIO");
  ASSERT_TRUE(fixed);
  const int64_t row = MediaRow(mtAudio, "hymn.mp3", "duration: 60\n");
  const int count = slide->ElementCount();

  ThxSlideElement* first = Place(slide, row);
  // The item fills the existing element, so neither the id nor the element count changes.
  EXPECT_EQ(first, fixed);
  EXPECT_EQ(first->UID(), u"AUDIO");
  EXPECT_EQ(slide->ElementCount(), count);
  ASSERT_TRUE(first->ForegroundPainter()->Resource());
  EXPECT_EQ(first->ForegroundPainter()->Resource()->ResourceType(), rtAudio);
  EXPECT_FALSE(first->BackgroundPainter()->Resource()) << "no bars behind audio";
  // Sound has no picture size to take over, yet the element must still cover some area.
  EXPECT_GT(first->Width(), 0.f);
  EXPECT_GT(first->Height(), 0.f);

  ThxSlideElement* second = Place(slide, row);
  // The fixed element is occupied now, so the second placing adds one with its own id, and a
  // search for AUDIO still finds the first.
  EXPECT_NE(second, first);
  EXPECT_NE(second->UID(), u"AUDIO");
  EXPECT_EQ(slide->ElementCount(), count + 1);
  EXPECT_EQ(slide->FindElementByUID(u"AUDIO"), first);
}

TEST_F(BuildersMedia, AnAudioItemNeedsTheRenderContext) {
  // Output is not called, so the controller has no renderer in this test.
  ThxSlide* slide = NewSlide();
  EXPECT_THROW(Place(slide, MediaRow(mtAudio, "hymn.mp3", "duration: 60\n")), Exception);
  // Row 999 is not in the library. Null comes back even without a render context, so the row is
  // looked up before the context is needed.
  EXPECT_EQ(FLoader.MediaToSlideLow(nullptr, &FController, slide, *FMedia, 999, TPointF(), false, false),
            nullptr)
      << "no such item: nothing placed";
}

TEST_F(BuildersMedia, AMediaItemBecomesAPresentationAndANewSlideMakesAVideoPresentationAPresentation) {
  const int64_t clip = MediaRow(mtVideo, "clip.mp4", "duration: 5\nwidth: 1280\nheight: 720\n");
  std::unique_ptr<ThxPresentation> video(ThxPresentationsLoader::MediaToPresentation(
      nullptr, nullptr, *FMedia, clip, nullptr, nullptr, false, 0, nullptr, nullptr));
  ASSERT_TRUE(video);
  EXPECT_EQ(video->PresentationType(), ptVideo);
  EXPECT_EQ(video->Title(), u"clip.mp4");
  ASSERT_EQ(video->SlideList().Count(), 1);
  ThxSlideElement* background = video->SlideList().Items(0)->FindElementByUID(u"BACKGROUND");
  ASSERT_TRUE(background);
  EXPECT_EQ(background->ElementType(), etVideo);
  EXPECT_TRUE(background->ForegroundPainter()->Interactive());
  EXPECT_TRUE(video->SlideList().Items(0)->Interactive());
  // A copy, because the next call changes the presentation in place and gives it a new id.
  const std::u16string uid = video->UID();

  // The file's text is no picture, so the element type checked at the end comes from the library
  // row and not from the contents.
  const int64_t photo = MediaRow(mtImage, "photo.jpg", "not a picture");
  // With true the item gets a slide of its own. The call returns the presentation passed in, which
  // video still owns, so the result must not go into a second owning pointer.
  EXPECT_EQ(ThxPresentationsLoader::MediaToPresentation(nullptr, nullptr, *FMedia, photo, video.get(),
                                                        nullptr, true, 0, nullptr, nullptr),
            video.get());
  EXPECT_EQ(video->PresentationType(), ptPresentation);
  EXPECT_NE(video->UID(), uid);
  ASSERT_EQ(video->SlideList().Count(), 2);
  ThxSlideElement* front = video->SlideList().Items(0)->FindElementByUID(u"BACKGROUND");
  ASSERT_TRUE(front);
  EXPECT_EQ(front->ElementType(), etImage) << "the new slide went in front";
}

TEST_F(BuildersMedia, IntoEverySlideThatPlaysNothing) {
  ThxPresentation p(ptPresentation);
  for (int i = 0; i < 3; ++i) p.SlideList().Add(std::make_unique<ThxSlide>(&p.SlideList()));
  const int64_t clip = MediaRow(mtVideo, "clip.mp4", "duration: 5\n");
  // The middle slide gets the clip, so a slide without media lies on each side of it. After
  // release() the resource belongs to the slide it was handed to.
  ThxPresentationsLoader::UpdateSlideWithResource(
      p.SlideList().Items(1), ThxPresentationsLoader::MediaDBToResource(nullptr, *FMedia, clip).release(),
      true, false, false);
  ASSERT_TRUE(p.SlideList().Items(1)->Interactive());
  const int64_t photo = MediaRow(mtImage, "photo.jpg", "");
  // Both values are set up before the call so that its effect shows: the thumbnail revision must
  // rise and the vendor id 7 must fall back to 0.
  const int64_t before = p.ThumbDesiredRev();
  p.SetVendorID(7);
  // With false no slide is added; the photo goes into the existing slides, passing over the one
  // that plays the clip.
  ThxPresentationsLoader::MediaToPresentation(nullptr, nullptr, *FMedia, photo, &p, nullptr, false, 0,
                                              nullptr, nullptr);
  std::vector<ThxShowResource*> shown;
  for (int i : {0, 1, 2}) {
    ThxShowResource* r =
        p.SlideList().Items(i)->FindElementByUID(u"BACKGROUND")->ForegroundPainter()->Resource();
    ASSERT_TRUE(r) << i;
    shown.push_back(r);
  }
  EXPECT_EQ(shown[0]->ResourceType(), rtImage);
  EXPECT_EQ(shown[1]->ResourceType(), rtVideo) << "a slide that plays media keeps it";
  EXPECT_EQ(shown[2]->ResourceType(), rtImage);
  // Two objects with one id: each slide can free its resource independently, while both still name
  // the same library item.
  EXPECT_NE(shown[0], shown[2]) << "each slide holds its own copy";
  EXPECT_EQ(shown[0]->UID(), shown[2]->UID());
  EXPECT_GT(p.ThumbDesiredRev(), before);
  EXPECT_EQ(p.VendorID(), 0);
}

TEST_F(BuildersMedia, MediaIsStoredAsANewPresentationOrIntoAStoredOne) {
  test::TokenRowsDouble tokens;
  std::unique_ptr<ThxSQLDB> db = ThxPresentationFile::CreateDBLow(FDir.file("pkg/main.db"), true);
  const int64_t clip = MediaRow(mtVideo, "clip.mp4", "duration: 5\n");
  // Presentation id 0 stores a new presentation, here with order index 3 and the clip's title.
  ThxPresentationsLoader::MediaToDB(nullptr, *db, nullptr, nullptr, u"", u"", 0, 0, 0, *FMedia, clip, 3,
                                    false);
  const std::string file = FDir.file("pkg/main.db");
  // Read from the file and not through db, so the rows must already be committed.
  EXPECT_EQ(test::RunSqlite3(file, "SELECT presentation_type, order_index, title FROM presentation").out,
            std::to_string(int(ptVideo)) + "|3|clip.mp4\n");
  const int64_t id = db->ExecSQLResultInt(u"SELECT rowid FROM presentation");

  const int64_t photo = MediaRow(mtImage, "photo.jpg", "");
  // With the id of a stored presentation the photo becomes its second slide. There is still one
  // presentation row, but its type changes from video to presentation.
  ThxPresentationsLoader::MediaToDB(nullptr, *db, nullptr, nullptr, u"", u"", id, 0, 1, *FMedia, photo, 0,
                                    false);
  EXPECT_EQ(test::RunSqlite3(file, "SELECT count(*), presentation_type FROM presentation").out,
            "1|" + std::to_string(int(ptPresentation)) + "\n");
  EXPECT_EQ(test::RunSqlite3(file, "SELECT count(*) FROM slide").out, "2\n");

  // No presentation has the id id + 5. The slide count must stay at 2, so a failed call may not
  // leave a slide behind.
  EXPECT_THROW(ThxPresentationsLoader::MediaToDB(nullptr, *db, nullptr, nullptr, u"", u"", id + 5, 0, 1,
                                                 *FMedia, photo, 0, false),
               Exception);
  EXPECT_EQ(test::RunSqlite3(file, "SELECT count(*) FROM slide").out, "2\n") << "nothing written";
}

TEST_F(BuildersMedia, APresentationsMediaGoesIntoTheLibraryOnce) {
  const int64_t clip = MediaRow(mtVideo, "clip.mp4", "duration: 5\n");
  std::unique_ptr<ThxPresentation> p(ThxPresentationsLoader::MediaToPresentation(
      nullptr, nullptr, *FMedia, clip, nullptr, nullptr, false, 0, nullptr, nullptr));
  ASSERT_TRUE(TzvDatabase::CreateDB(ldbMedia, FDir.file("Other.db"), u""));
  {
    // The inner block closes this connection before the file is queried below.
    ThxSQLDB other(FDir.file("Other.db"), u"", false);
    ThxPresentationsLoader::PresentationToMediaDB(other, p.get());
    // The second call must recognise the stored clip and add no row, which the count of 1
    // confirms.
    ThxPresentationsLoader::PresentationToMediaDB(other, p.get());
  }
  EXPECT_EQ(test::RunSqlite3(FDir.file("Other.db"), "SELECT count(*), media_type, title FROM media").out,
            "1|" + std::to_string(int(mtVideo)) + "|clip.mp4\n")
      << "the black bars are no media";
}

TEST_F(BuildersMedia, TheProbePlacesAnItemCentredOnAnOutputOfTheSizeAsked) {
  const int64_t dvd = DVDRow();
  // The row keeps the file's path, so the real clip written over this empty file below is what the
  // probe opens.
  const int64_t clip = MediaRow(mtVideo, "clip.mp4", "");
  // The probe reads the clip's size as the program does, from the file.
  const std::string make = "ffmpeg -loglevel error -y -f lavfi -i testsrc=size=1920x1080:duration=1:rate=5 " +
                           FDir.file("clip.mp4");
  // Needs ffmpeg on the search path; without it the test fails and is not skipped.
  ASSERT_EQ(std::system(make.c_str()), 0) << make;
  // The probe gets the test's folder as its data folder, then the row and the output size in
  // pixels.
  auto run = [&](int64_t Row) {
    return test::RunProbe("zvprobe-storage",
                          {"build", "media", FDir.path(), std::to_string(Row), "640", "360"});
  };
  const test::ProcessResult placed = run(dvd);
  ASSERT_EQ(placed.exit_code, 0) << placed.err;
  EXPECT_NE(placed.out.find("output: 640 x 360\n"), std::string::npos) << placed.out;
  EXPECT_NE(placed.out.find(" type 4 size 540 x 360\n"), std::string::npos) << placed.out;
  // The same place as in the first test, in fractions: 50 / 640 is 0.078125 and 540 / 640 is
  // 0.84375.
  EXPECT_NE(placed.out.find("dims 0.078125 0 0.84375 1 background: type 8 uid COLOR"), std::string::npos);
  // The 1920 x 1080 clip is scaled down by 3, which fills the output exactly.
  EXPECT_NE(run(clip).out.find(" type 1 size 640 x 360\n"), std::string::npos);
  // Only two rows were stored, so clip + 10 matches none and the probe must end with an error.
  const test::ProcessResult missing = run(clip + 10);
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_NE(missing.err.find("no media item"), std::string::npos) << missing.err;
}

}  // namespace
}  // namespace zv
