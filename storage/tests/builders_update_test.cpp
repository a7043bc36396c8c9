// Presentations of one resource and shown copies brought up to date: the
// background and audio elements a resource goes into, when it plays
// interactively, presentations and themes of a resource, the web page with
// its snapshot, and the refresh of a presentation from a newer copy, whole
// or one slide's media at a time.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "HX.Bitmap.h"
#include "HX.BitmapFieldImage.h"
#include "HX.DPIHelper.h"
#include "HX.GUID.h"
#include "HX.Strings.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsDefaults.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.ShowController.h"
#include "ZV.SlideElementAudio.h"
#include "ZV.SlideElementColor.h"
#include "ZV.SlideElementImage.h"
#include "ZV.SlideElementText.h"
#include "ZV.SlideElementVideo.h"
#include "ZV.SlideElementWeb.h"
#include "filemgr_fixture.h"
#include "storage_test_util.h"

namespace zv {
namespace {

// Fixture for tests that build their own presentations from small helpers. The blank theme with
// its MASTER slide is what the default theme lookup returns during each test.
class BuildersUpdate : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterSingleMonitorPPI(96);
    FModel = new ThxModelStartup();
    RegisterMediaResourceKinds();
    RegisterColorResourceKind();
    ThxTextResource::RegisterResourceClass();
  }
  static void TearDownTestSuite() {
    delete FModel;
    FModel = nullptr;
  }
  void SetUp() override {
    FBlank = std::make_unique<ThxPresentation>(ptPresentationTheme);
    FBlank->SetUID(u"BLANK");
    FBlank->SetRevUID(u"BLANK");
    AddSlide(*FBlank, u"MASTER");
    // Hands out a pointer that the fixture owns and captures the fixture itself, so TearDown must
    // clear the lookup before the object goes.
    RegisterDefaultThemeLookup([this](ThxPresentationType) { return FBlank.get(); });
  }
  void TearDown() override { RegisterDefaultThemeLookup({}); }

  // The slide list takes the slide over; the returned pointer is borrowed and ends with the
  // presentation or when the slide is deleted or replaced.
  static ThxSlide* AddSlide(ThxPresentation& P, const std::u16string& UID) {
    ThxSlide* slide = P.SlideList().Add(std::make_unique<ThxSlide>(&P.SlideList()));
    slide->SetUID(UID);
    return slide;
  }
  // Gives up ownership, so each result has to go straight into a loader call that takes it over.
  // The new uid per call keeps two resources of the same type apart.
  static ThxShowResource* Media(ThxShowResourceType Type, const std::u16string& Title) {
    ThxShowResource* resource = ThxShowResource::CreateResource(Type, CreateUID()).release();
    resource->SetTitle(Title);
    return resource;
  }
  // Null stands for two cases, no such element or an element with nothing in its foreground. Tests
  // that must tell them apart look up the element first.
  static ThxShowResource* Shown(ThxSlide& Slide, const std::u16string& UID) {
    ThxSlideElement* e = Slide.FindElementByUID(UID);
    return e ? e->ForegroundPainter()->Resource() : nullptr;
  }
  static std::vector<std::u16string> SlideUIDs(ThxPresentation& P) {
    std::vector<std::u16string> uids;
    for (int i = 0; i < P.SlideList().Count(); ++i) uids.push_back(P.SlideList().Items(i)->UID());
    return uids;
  }

  static ThxModelStartup* FModel;
  std::unique_ptr<ThxPresentation> FBlank;
};
ThxModelStartup* BuildersUpdate::FModel = nullptr;

TEST_F(BuildersUpdate, AudioGoesIntoTheAudioElementAndMutesTheBackground) {
  ThxPresentation p(ptPresentation);
  ThxSlide* slide = AddSlide(p, u"S");
  // The video goes in first so that there is a background for the audio to mute.
  ThxPresentationsLoader::UpdateSlideWithResource(slide, Media(rtVideo, u"Clip"), false, false, false);
  ThxPresentationsLoader::UpdateSlideWithResource(slide, Media(rtAudio, u"Hymn"), false, false, false);
  ThxSlideElement* audio = slide->FindElementByUID(u"AUDIO");
  ASSERT_TRUE(audio);
  EXPECT_EQ(audio->ElementType(), etAudio);
  // Audio gets a small element of 0.08 by 0.08, not the full width, and the dims override checked
  // below goes with it.
  EXPECT_FLOAT_EQ(audio->Width(), 0.08f);
  EXPECT_FLOAT_EQ(audio->Height(), 0.08f);
  EXPECT_TRUE(audio->IsMasterOverride(mofDims));
  EXPECT_TRUE(audio->IsMasterOverride(mofForeground));
  EXPECT_EQ(Shown(*slide, u"AUDIO")->Title(), u"Hymn");
  EXPECT_FALSE(audio->BackgroundPainter()->Resource()) << "no bars behind audio";
  ThxSlideElement* background = slide->FindElementByUID(u"BACKGROUND");
  EXPECT_EQ(background->ElementType(), etVideo);
  EXPECT_TRUE(background->InternalMute());
  // The order in the list matters: the background stays first even though the audio was added
  // after it.
  EXPECT_EQ(slide->ElementList().IndexOf(background), 0);
  EXPECT_EQ(slide->ElementList().IndexOf(audio), 1);
  int backgrounds = 0;
  // Each comparison adds 0 or 1, so the sum is the number of elements with this uid. A second one
  // would be missed by FindElementByUID, which returns a single element.
  for (int i = 0; i < slide->ElementCount(); ++i) backgrounds += slide->Elements(i)->UID() == u"BACKGROUND";
  EXPECT_EQ(backgrounds, 1) << "the new element took the fixed one's place";
}

TEST_F(BuildersUpdate, InteractiveWhenAskedOrAlreadyPlayingNeverWhenForcedOrByUsage) {
  // The first two flags are passed on as the third and fourth arguments of the call; already says
  // whether an interactive video is on the slide beforehand.
  struct Case {
    bool want, force, already;
    ThxMediaUsageType usage;
    bool interactive;
  };
  // The rows show what wins. Asking plays, and so does a slide that already played, even unasked.
  // Force turns it off although it was asked for, background usage does the same, and foreground
  // usage plays without being asked.
  for (const Case& c :
       {Case{true, false, false, mutAutomatic, true}, Case{false, false, false, mutAutomatic, false},
        Case{false, false, true, mutAutomatic, true}, Case{true, true, false, mutAutomatic, false},
        Case{true, false, false, mutBackground, false}, Case{false, false, false, mutForeground, true}}) {
    SCOPED_TRACE(testing::Message() << c.want << c.force << c.already << int(c.usage));
    ThxPresentation p(ptPresentation);
    ThxSlide* slide = AddSlide(p, u"S");
    if (c.already)
      ThxPresentationsLoader::UpdateSlideWithResource(slide, Media(rtVideo, u"Old"), true, false, false);
    // The cast is unchecked and relies on rtImage having been asked for just here.
    auto* image = static_cast<ThxImageResource*>(Media(rtImage, u"Photo"));
    image->SetUsageType(c.usage);
    ThxPresentationsLoader::UpdateSlideWithResource(slide, image, c.want, c.force, false);
    ThxSlideElement* background = slide->FindElementByUID(u"BACKGROUND");
    EXPECT_EQ(background->ForegroundPainter()->Interactive(), c.interactive);
    // Compared by address: the slide takes over the very resource it was given and makes no copy.
    // The pointer stays usable here because the slide keeps it alive.
    EXPECT_EQ(Shown(*slide, u"BACKGROUND"), image);
    ASSERT_TRUE(background->BackgroundPainter()->Resource()) << "black bars behind a picture";
  }
}

TEST_F(BuildersUpdate, AnInteractiveNewSlideShowsOnlyItsMediaTitledByIt) {
  ThxPresentation p(ptPresentation);
  ThxSlide* slide = AddSlide(p, u"S");
  // Put on the slide first, so that its absence after the call shows it was removed and not merely
  // never there.
  ThxSlideElement* note = ThxPresentationsLoader::CreateTextElement(slide, u"NOTE");
  ASSERT_TRUE(note);
  // The last argument is what marks the slide as new; with the other tests' false, elements
  // already there, like the video beside the audio, stay.
  ThxPresentationsLoader::UpdateSlideWithResource(slide, Media(rtVideo, u"Clip"), true, false, true);
  EXPECT_FALSE(slide->FindElementByUID(u"NOTE")) << "the other elements went";
  EXPECT_TRUE(slide->Interactive());
}

TEST_F(BuildersUpdate, AnotherSlidesBackgroundAndAudioMediaAreCopiedButNotItsColours) {
  ThxPresentation src(ptPresentation), dst(ptPresentation);
  ThxSlide* from = AddSlide(src, u"A");
  // Both kinds go onto the source, since the copy has to handle the background and the audio
  // element in one call.
  ThxPresentationsLoader::UpdateSlideWithResource(from, Media(rtVideo, u"Clip"), false, false, false);
  ThxPresentationsLoader::UpdateSlideWithResource(from, Media(rtAudio, u"Hymn"), false, false, false);
  ThxSlide* to = AddSlide(dst, u"B");
  ThxPresentationsLoader::UpdateSlideWithSlide(to, from, false, false, false);
  ASSERT_TRUE(Shown(*to, u"BACKGROUND"));
  EXPECT_EQ(Shown(*to, u"BACKGROUND")->Title(), u"Clip");
  // Each slide must have its own resource object; one shared by both would have two owners, and
  // the source would no longer be independent of the copy.
  EXPECT_NE(Shown(*to, u"BACKGROUND"), Shown(*from, u"BACKGROUND")) << "a copy, the source keeps its own";
  ASSERT_TRUE(Shown(*to, u"AUDIO"));
  EXPECT_EQ(Shown(*to, u"AUDIO")->Title(), u"Hymn");
  ThxSlideElement* bars = to->FindElementByUID(u"BACKGROUND");
  ASSERT_TRUE(bars->BackgroundPainter()->Resource());
  // The source's black bars are not carried over. The target gets its own colour resource because
  // a picture kind went into its background.
  EXPECT_EQ(bars->BackgroundPainter()->Resource()->ResourceType(), rtColor)
      << "made for the copy, not copied";
  // Checked again after the copy, to show that the source did not lose its media to the target.
  EXPECT_EQ(Shown(*from, u"BACKGROUND")->Title(), u"Clip");
}

TEST_F(BuildersUpdate, APresentationOfAResourceHasItsKindAndTexts) {
  struct Case {
    ThxShowResourceType resource;
    ThxPresentationType presentation;
  };
  for (const Case& c : {Case{rtVideo, ptVideo}, Case{rtImage, ptImage}, Case{rtAudio, ptAudio}}) {
    // The resource is handed to the presentation below but still read afterwards for its uid, so
    // it has to live on inside p.
    ThxShowResource* r = Media(c.resource, u"Item");
    r->SetAuthor(u"Me");
    r->SetTags(u"t");
    // The two numbers differ so that a mix-up would show: 11 must come back as the layout revision
    // and 22 as the revision wanted for the thumbnail.
    r->SetLayoutRev(11);
    r->SetRevision(22);
    std::unique_ptr<ThxPresentation> p(
        ThxPresentationsLoader::CreatePresentationFromResource(nullptr, r, FBlank.get(), false));
    EXPECT_EQ(p->PresentationType(), c.presentation);
    EXPECT_EQ(p->Title(), u"Item");
    EXPECT_EQ(p->Author(), u"Me");
    EXPECT_EQ(p->Tags(), u"t");
    EXPECT_EQ(p->UID(), r->UID());
    EXPECT_EQ(p->LayoutRev(), 11);
    EXPECT_EQ(p->ThumbDesiredRev(), 22);
    ASSERT_EQ(p->SlideList().Count(), 1);
    EXPECT_TRUE(p->SlideList().Items(0)->Interactive());
    EXPECT_TRUE(p->Themes().FindPresentationByUID(u"BLANK", u"")) << "the global theme's copy";
  }
  // A colour has no presentation type of its own. The call still returns a presentation, which has
  // the type ptNone.
  std::unique_ptr<ThxPresentation> colour(ThxPresentationsLoader::CreatePresentationFromResource(
      nullptr, ThxShowResource::CreateResource(rtColor, u"C").release(), nullptr, false));
  EXPECT_EQ(colour->PresentationType(), ptNone);

  ThxShowController controller;
  // With a list given, the list owns the result, so it is kept as a plain pointer; the calls above
  // pass no list and wrap theirs in a unique_ptr.
  ThxPresentation* listed = ThxPresentationsLoader::CreatePresentationFromResource(
      &controller.PresentationList(), Media(rtVideo, u"Clip"), nullptr, true);
  EXPECT_EQ(controller.PresentationList().IndexOf(listed), 0);
  EXPECT_FALSE(listed->SlideList().Items(0)->Interactive()) << "forced not to play";
}

TEST_F(BuildersUpdate, AThemeOfAResourceIsTheBlankThemeWithTheResourceBehind) {
  ThxShowResource* r = Media(rtImage, u"Sunrise");
  r->SetCopyright(u"(c) Me");
  // Starts empty, so the count after the call tells whether anything besides the theme was left in
  // it.
  ThxPresentationList list(nullptr);
  ThxPresentation* theme = ThxPresentationsLoader::CreateThemeFromResource(&list, r, FBlank.get());
  ASSERT_TRUE(theme);
  EXPECT_EQ(list.IndexOf(theme), 0);
  EXPECT_EQ(list.Count(), 1) << "the intermediate presentation went";
  EXPECT_EQ(theme->PresentationType(), ptPresentationTheme);
  EXPECT_EQ(theme->Title(), u"Sunrise");
  EXPECT_EQ(theme->Copyright(), u"(c) Me");
  ASSERT_EQ(theme->SlideList().Count(), 1);
  ThxShowResource* shown = Shown(*theme->SlideList().Items(0), u"BACKGROUND");
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->ResourceType(), rtImage);
  // The picture is only the backdrop of a theme, so it must not play, unlike that of a
  // presentation made from the same kind of resource.
  EXPECT_FALSE(
      theme->SlideList().Items(0)->FindElementByUID(u"BACKGROUND")->ForegroundPainter()->Interactive());
}

TEST_F(BuildersUpdate, TwoSongCopiesThatDifferOnlyInTheRevisionUIDAreTheSame) {
  ThxPresentation song(ptSong);
  song.SetUID(u"{S}");
  song.SetRevUID(u"{R1}");
  AddSlide(song, u"V1");
  // Copied before the revision is changed, so the uid and the slides are the same and the revision
  // is the only difference.
  std::unique_ptr<ThxPresentation> copy = ThxPresentationsLoader::CopyPresentation(&song, 1);
  copy->SetRevUID(u"{R2}");
  // False means there was nothing to update. The same steps are repeated below with a
  // ptPresentation, where the changed revision alone is enough for true.
  EXPECT_FALSE(ThxPresentationsLoader::UpdatePresentation(&song, copy.get()));
  ThxPresentation deck(ptPresentation);
  deck.SetUID(u"{D}");
  deck.SetRevUID(u"{R1}");
  AddSlide(deck, u"A");
  std::unique_ptr<ThxPresentation> newer = ThxPresentationsLoader::CopyPresentation(&deck, 1);
  newer->SetRevUID(u"{R2}");
  EXPECT_TRUE(ThxPresentationsLoader::UpdatePresentation(&deck, newer.get()))
      << "it counts for presentations";
  // The target takes over the revision of the newer copy as well.
  EXPECT_EQ(deck.RevUID(), u"{R2}");
}

TEST_F(BuildersUpdate, SlidesAreAddedReplacedRemovedAndPutInTheSourcesOrder) {
  ThxPresentation dst(ptPresentation);
  dst.SetUID(u"{D}");
  for (const char16_t* uid : {u"A", u"B", u"C"}) AddSlide(dst, uid);
  // The copy is made before either side is changed, so the slides of both can be matched by uid:
  // A, B and C on each side.
  std::unique_ptr<ThxPresentation> src = ThxPresentationsLoader::CopyPresentation(&dst, 2);
  src->SetTitle(u"Newer");
  // Step by step: A B C without index 1 is A C, adding D gives A C D, and moving index 1 to the
  // front gives C A D.
  src->DeleteSlide(1);
  AddSlide(*src, u"D");
  src->MoveSlide(1, 0);  // C A D
  // The address is kept from before the update, to tell a slide that was left in place from one
  // replaced by an equal copy.
  ThxSlide* unchanged = dst.FindSlideByUID(u"A");
  // A row id of its own does not make a slide count as changed: A is kept as it is and only the 77
  // is passed on.
  src->FindSlideByUID(u"A")->SetRowID(77);
  ThxPresentationsLoader::CreateTextElement(src->FindSlideByUID(u"C"), u"NOTE");
  // C gets a new element and a spoiled thumbnail, A gets neither; that is the difference between
  // the replaced slide and the kept one.
  src->FindSlideByUID(u"C")->SpoilThumbnail();

  ASSERT_TRUE(ThxPresentationsLoader::UpdatePresentation(&dst, src.get()));
  EXPECT_EQ(SlideUIDs(dst), (std::vector<std::u16string>{u"C", u"A", u"D"}));
  EXPECT_EQ(dst.Title(), u"Newer");
  EXPECT_EQ(dst.FindSlideByUID(u"A"), unchanged) << "an unchanged slide stays the same object";
  EXPECT_EQ(unchanged->RowID(), 77) << "but takes the source's row id";
  EXPECT_TRUE(dst.FindSlideByUID(u"C")->FindElementByUID(u"NOTE")) << "a changed slide is replaced";
  EXPECT_EQ(dst.CurrentSlideNum(), src->CurrentSlideNum());
}

TEST_F(BuildersUpdate, ThemesTheSourceHasAreAddedAndUnusedOnesItDroppedGo) {
  ThxPresentation dst(ptPresentation);
  dst.SetUID(u"{D}");
  AddSlide(dst, u"A");
  // Both themes are added before the copy is made, so the source starts out with them and then
  // drops one, renews one and adds one.
  ThxPresentation* old_theme = dst.Themes().CreatePresentation(ptPresentationTheme);
  old_theme->SetUID(u"{OLD}");
  old_theme->SetRevUID(u"{OLDR}");
  ThxPresentation* global = dst.Themes().CreatePresentation(ptPresentationTheme);
  global->SetUID(u"GLOBAL");
  global->SetRevUID(u"{G1}");
  std::unique_ptr<ThxPresentation> src = ThxPresentationsLoader::CopyPresentation(&dst, 1);
  src->Themes().RemoveByUID(u"{OLD}", u"");
  // Only the revision changes here. If themes were matched by uid and revision together, GLOBAL
  // would look like a new theme beside the old one.
  src->Themes().FindPresentationByUID(u"GLOBAL", u"")->SetRevUID(u"{G2}");
  ThxPresentation* added = src->Themes().CreatePresentation(ptPresentationTheme);
  added->SetUID(u"{NEW}");
  added->SetRevUID(u"{NEWR}");

  EXPECT_TRUE(ThxPresentationsLoader::UpdatePresentation(&dst, src.get()));
  EXPECT_TRUE(dst.Themes().FindPresentationByUID(u"{NEW}", u"{NEWR}"));
  EXPECT_FALSE(dst.Themes().FindPresentationByUID(u"{OLD}", u"")) << "dropped and used by no slide";
  ThxPresentation* kept = dst.Themes().FindPresentationByUID(u"GLOBAL", u"");
  // Compared by address, so that a slide pointing at the global theme would still point at a
  // living object after the update.
  EXPECT_EQ(kept, global) << "the global theme is found by its uid and updated in place";
  EXPECT_EQ(kept->RevUID(), u"{G2}");
}

TEST_F(BuildersUpdate, OneSlidesMediaGoesOntoTheSlideOfTheRowOrEverySlideThatPlaysNothing) {
  ThxPresentation src(ptVideo), dst(ptPresentation);
  // The source has a single slide whose video plays; this is the media given to the target's
  // slides below.
  ThxPresentationsLoader::UpdateSlideWithResource(AddSlide(src, u"M"), Media(rtVideo, u"Clip"), true, false,
                                                  false);
  // The row id is the code of the letter, so A is 65, B is 66 and C is 67, and a slide can be
  // picked by writing its letter.
  for (const char16_t* uid : {u"A", u"B", u"C"}) AddSlide(dst, uid)->SetRowID(int64_t(uid[0]));
  // B plays audio in its AUDIO element and has no media in its background. Playing audio is enough
  // for the slide to be passed over later.
  ThxPresentationsLoader::UpdateSlideWithResource(dst.FindSlideByUID(u"B"), Media(rtAudio, u"Playing"), true,
                                                  false, false);
  // Set to a value other than 0 so that the update can be seen to clear it.
  dst.SetVendorID(5);
  const int64_t before = dst.ThumbDesiredRev();
  // Names the row of C, so only that slide gets the video and A stays empty.
  ThxPresentationsLoader::UpdatePresentationSlide(&dst, &src, int64_t(u'C'));
  EXPECT_FALSE(Shown(*dst.FindSlideByUID(u"A"), u"BACKGROUND"));
  ASSERT_TRUE(Shown(*dst.FindSlideByUID(u"C"), u"BACKGROUND"));
  // The wanted thumbnail revision must rise, or a thumbnail made before the change would still
  // count as current.
  EXPECT_GT(dst.ThumbDesiredRev(), before);
  EXPECT_EQ(dst.VendorID(), 0);

  // A row id of 0 stands for no particular slide: A gets the video now, and B is skipped because
  // it already plays.
  ThxPresentationsLoader::UpdatePresentationSlide(&dst, &src, 0);
  EXPECT_TRUE(Shown(*dst.FindSlideByUID(u"A"), u"BACKGROUND"));
  EXPECT_FALSE(Shown(*dst.FindSlideByUID(u"B"), u"BACKGROUND")) << "a slide that plays media is left alone";

  ThxPresentation empty(ptVideo);
  // Set again because the updates before cleared it. If the 5 survives, the call returned before
  // touching the presentation.
  dst.SetVendorID(5);
  ThxPresentationsLoader::UpdatePresentationSlide(&dst, &empty, 0);
  EXPECT_EQ(dst.VendorID(), 5) << "no source slide: nothing changes";
}

class WebPresentation : public test::FileMgrTest {
 protected:
  // Leaves out the web kind on purpose of the tests: one registers it itself, and another needs it
  // missing.
  void SetUp() override {
    RegisterSingleMonitorPPI(96);
    RegisterPixelCodecs();
    FModel = std::make_unique<ThxModelStartup>();
    RegisterMediaResourceKinds();
    RegisterColorResourceKind();
    FMgr = QuietMgr();
  }
  void TearDown() override {
    // The registration is not tied to the fixture, so without this the test that expects a failure
    // would depend on which test ran before it.
    ThxShowResource::UnregisterClass(rtWeb);
    // The manager goes before the model, the reverse of the order in which SetUp made them.
    FMgr.reset();
    FModel.reset();
  }
  // Gives the loader a 32 by 18 bitmap in one colour. The bitmap ends with this function, so the
  // presentation can only rely on the file saved from it.
  std::unique_ptr<ThxPresentation> Build() {
    ThxBitmap snapshot(32, 18);
    snapshot.ClearColor(0xFF2060A0u);
    return ThxPresentationsLoader::CreateWebPresentation(FMgr.get(), u"Notices", u"https://example.org/",
                                                         true, snapshot);
  }

  std::unique_ptr<ThxModelStartup> FModel;
  std::unique_ptr<TzvFileMgr> FMgr;
  test::TempDir FDir;
};

TEST_F(WebPresentation, AHiddenPageOverItsSnapshotSavedAsJPEGInTheTemporaryFolder) {
  // Has to come before Build, which throws while this kind is not registered.
  RegisterWebResourceKind();
  std::unique_ptr<ThxPresentation> p = Build();
  EXPECT_EQ(p->PresentationType(), ptWeb);
  EXPECT_EQ(p->Title(), u"Notices");
  ASSERT_EQ(p->SlideList().Count(), 1);
  ThxSlide* slide = p->SlideList().Items(0);
  ThxSlideElement* web = slide->FindElementByUID(u"WEB");
  ASSERT_TRUE(web);
  EXPECT_EQ(web->ElementType(), etWeb);
  EXPECT_TRUE(web->Hidden());
  // Compares the whole set of flags, not one bit, so any further override on the web element would
  // fail here.
  EXPECT_EQ(web->MasterOverrides(), ThxMasterOverrideFlags(mofForeground));
  auto* page = dynamic_cast<ThxWebResource*>(web->ForegroundPainter()->Resource());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->UID(), u"WEB");
  EXPECT_EQ(page->URL, u"https://example.org/");
  EXPECT_TRUE(page->RemoveScrollBars);

  // Found by its type, since the test makes no claim about the uid of the snapshot element.
  ThxSlideElement* picture = slide->GetElementFromType(etImage);
  ASSERT_TRUE(picture);
  auto* image = dynamic_cast<ThxImageResource*>(picture->ForegroundPainter()->Resource());
  ASSERT_TRUE(image);
  const std::string file = Utf16ToUtf8(image->FileName());
  // Searching backwards from position 0 can only match at the very start, so this checks that the
  // path begins with the temporary folder.
  EXPECT_EQ(file.rfind(FMgr->TempPath(), 0), 0u) << file;
  EXPECT_EQ(ExtractFileExt(file), ".jpg");
  EXPECT_EQ(image->OrgFileName(), image->FileName());
  EXPECT_EQ(image->FileHash().size(), 64u);
  // The recorded size must be that of the file on disk, so it has to be taken once the JPEG is
  // completely written.
  EXPECT_EQ(image->FileSize(), int64_t(std::filesystem::file_size(file)));
  EXPECT_FALSE(image->MoveFile) << "the snapshot stays where it is";
  ThxBitmap back;
  // Loading the file again shows that it holds a readable picture and not just the right name; the
  // width of 32 is that of the bitmap in Build.
  ASSERT_TRUE(back.LoadFromFile(file));
  EXPECT_EQ(back.Width(), 32);
  EXPECT_EQ(picture->ForegroundPainter()->AspectRatio(), arMaintain);
  EXPECT_TRUE(picture->IsMasterOverride(mofForeground));
  ASSERT_TRUE(picture->BackgroundPainter()->Resource()) << "black bars";
}

// SetUp does not register the web kind and this test does not either, so Build has to fail.
TEST_F(WebPresentation, WithoutTheWebKindRegisteredNothingIsMade) { EXPECT_THROW(Build(), Exception); }

TEST_F(WebPresentation, TheProbeShowsThePageOverItsSnapshot) {
  // The probe runs as a separate process and cannot be handed a bitmap, so the snapshot reaches it
  // as a file in the fixture's own folder.
  const std::string png = FDir.file("page.png");
  ThxBitmap picture(8, 8);
  picture.ClearColor(0xFFFFFFFFu);
  picture.SaveToFile(png);
  const test::ProcessResult r =
      test::RunProbe("zvprobe-storage", {"build", "web", "Notices", "https://example.org/", png});
  // Stops here on failure, as the output checked below would mean nothing then; the probe's error
  // text is shown instead.
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // Searches inside the output, so lines before or after this block do not matter, but the three
  // lines must follow each other directly.
  EXPECT_NE(r.out.find("title: Notices\ntype: 9\nslides: 1\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("WEB type 8 dims 0 0 1 1 hidden background: none foreground: type 12 uid WEB url "
                       "https://example.org/ no-scroll-bars\n"),
            std::string::npos)
      << r.out;
  // Although a PNG was passed in, the output has to name a .jpg, the format in which the snapshot
  // is saved.
  EXPECT_NE(r.out.find(".jpg\n"), std::string::npos);
  // The picture file was never written, and the probe must report that with exit code 1.
  EXPECT_EQ(test::RunProbe("zvprobe-storage", {"build", "web", "a", "b", FDir.file("none.png")}).exit_code,
            1);
}

}  // namespace
}  // namespace zv
