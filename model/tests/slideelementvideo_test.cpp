// Video and audio resources: play ranges and durations, packed alpha
// sizes, animated kinds, sound, the still shown where nothing plays, the
// player in the live output, the deferred release that never stops a
// reopened player, a full release queue, and the editor's double click.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "HX.BitmapFieldImage.h"
#include "HX.DataSet.h"
#include "Platform.VirtualKeys.h"
#include "media_fixture.h"
#include "ZV.Presentations.GarbageCollector.h"
#include "ZV.SlideElementAudio.h"
#include "zv_test_support.h"
#include "ZV.TestMedia.h"

namespace zv::test {
namespace {

// Checks video, audio and DVD resources in two layers: settings, hashes and rows of the resource
// alone, and the live data that opens a player or shows a still. The live tests run on a test
// backend that counts opens, stops and frame fetches, with a small text file as the clip. Players
// are released through a shared queue on another thread, so tests of that path block the queue
// with a gate, act, open the gate and drain it. Backends are registered globally and have to stay
// until the live data is gone. Times are in units of 100 nanoseconds, ten million to the second.
constexpr int64_t kSecond = 10000000;

// With both ends set the range decides: 50 - 20 = 30 seconds, not the stored 90. An end of -1
// leaves the range open and the stored duration comes back whole, 90 and not 90 - 20 = 70,
// although the start is still set.
TEST(VideoResource, ThePlayRangeGivesTheDurationBeforeItOpens) {
  ThxVideoResource video(u"v");
  video.SetDuration(90 * kSecond);
  video.SetStartPos(20 * kSecond);
  video.SetEndPos(50 * kSecond);
  EXPECT_EQ(video.Duration(), 30 * kSecond);
  video.SetEndPos(-1);
  EXPECT_EQ(video.Duration(), 90 * kSecond);
}

// The full size is kept and halved only on reading: 1920 / 2 = 960 side by side, 1080 / 2 = 540
// top to bottom. That is why the width is 1920 again after the mode changes.
TEST(VideoResource, PackedAlphaHalvesOneSide) {
  ThxVideoResource video(u"v");
  video.SetSize(1920, 1080);
  video.SetAlphaChannelMode(acmSideBySide);
  EXPECT_EQ(video.Width(), 960);
  EXPECT_EQ(video.Height(), 1080);
  video.SetAlphaChannelMode(acmTopToBottom);
  EXPECT_EQ(video.Width(), 1920);
  EXPECT_EQ(video.Height(), 540);
}

// The stream type is the same for a still GIF, so the duration has to tell the two apart.
TEST(VideoResource, AGifIsAnimatedOnlyWithADuration) {
  ThxVideoResource gif(u"g");
  gif.vStreamType = kCodecGIF;
  EXPECT_FALSE(gif.IsAnimatedType());
  gif.SetDuration(kSecond);
  EXPECT_TRUE(gif.IsAnimatedType());
}

TEST(VideoResource, AnAnimatedPngIsAnimatedUnderEitherFFmpegNumber) {
  for (int type : {kCodecAPNG, kCodecAnimatedPNG}) {
    ThxVideoResource png(u"p");
    png.vStreamType = type;
    png.SetDuration(kSecond);
    EXPECT_TRUE(png.IsAnimatedType()) << type;
  }
  // Here the codec number is tested by itself, with no resource and no duration involved.
  EXPECT_FALSE(IsAnimatedImageCodec(61)) << "a still PNG";
}

// One condition is broken at a time. Mute is switched off again before the volume goes to 0, so
// the last false can only come from the volume.
TEST(VideoResource, SoundNeedsAStreamAVolumeAndNoMute) {
  ThxVideoResource video(u"v");
  EXPECT_FALSE(video.HasAudio());
  video.aStreamCount = 1;
  EXPECT_TRUE(video.HasAudio());
  video.Mute = true;
  EXPECT_FALSE(video.HasAudio());
  video.Mute = false;
  video.Volume = 0;
  EXPECT_FALSE(video.HasAudio());
}

// Both resources have the same uid, so they differ only in what is set here. The poster frame
// position changes the resource hash alone, while the start position changes the data hash too.
TEST(VideoResource, ThePosterFramePositionIsNotPartOfTheDataHash) {
  ThxVideoResource a(u"a"), b(u"a");
  b.SetPosterFramePos(5);
  EXPECT_EQ(a.DataHash(), b.DataHash());
  EXPECT_NE(a.ResourceHash(), b.ResourceHash());
  b.SetStartPos(5);
  EXPECT_NE(a.DataHash(), b.DataHash());
}

TEST(VideoResource, RowsRoundTripAndAStrangeAlphaModeReadsAsAuto) {
  RegisterMediaFileNames(std::make_shared<ThxPlainMediaFileNames>());
  // The rows go by position: resource, kind, file. Both AssignTo and Assign are given them in this
  // order.
  ThxDataSet resource, kind, file;
  AddResourceRow(resource);
  for (const char16_t* name : {u"original_filename"}) kind.AddField(name, dtStr);
  kind.AddField(u"modified_date", dtDateTime);
  for (const char16_t* name : {u"filesize", u"start_pos", u"end_pos", u"duration", u"poster_frame_pos"})
    kind.AddField(name, dtInt64);
  for (const char16_t* name : {u"width", u"height", u"video_stream_count", u"audio_stream_count", u"video_stream_type",
                               u"audio_stream_type", u"audio_stream_profile", u"alpha_channel_mode"})
    kind.AddField(name, dtInt);
  for (const char16_t* name : {u"filename", u"file_hash", u"shared_filename"}) file.AddField(name, dtStr);
  kind.AddRecord();
  file.AddRecord();
  ThxVideoResource written(u"v");
  // No duration is set on this resource, so the 2 seconds read back come from the range: 3 - 1.
  written.SetStartPos(kSecond);
  written.SetEndPos(3 * kSecond);
  written.aStreamCount = 2;
  written.SetAlphaChannelMode(acmTopToBottom);
  written.AssignTo({&resource, &kind, &file}, false, nullptr, nullptr);
  ThxVideoResource read(u"v");
  read.Assign(nullptr, {&resource, &kind, &file}, false, nullptr, u"", u"");
  EXPECT_EQ(read.Duration(), 2 * kSecond);
  EXPECT_EQ(read.aStreamCount, 2);
  EXPECT_EQ(read.AlphaChannelMode(), acmTopToBottom);
  EXPECT_EQ(read.ResourceHash(), written.ResourceHash());
  // 7 is not a known alpha mode. Reading has to turn it into acmAuto and not carry an unknown
  // value into the enum.
  kind.FieldByName(u"alpha_channel_mode")->SetAsInteger(7);
  read.Assign(nullptr, {&resource, &kind, &file}, false, nullptr, u"", u"");
  EXPECT_EQ(read.AlphaChannelMode(), acmAuto);
  RegisterMediaFileNames(nullptr);
}

class VideoLiveTest : public MediaTest {
 protected:
  // The mode is a parameter so that the edit and preview fixtures below can run the same setup
  // under another display mode.
  explicit VideoLiveTest(ThxPresentationDisplayMode Mode = dmLive) : MediaTest(Mode) {
    Backend = std::make_shared<ThxTestVideoBackend>();
    // Has to come before a clip is shown, because live data for a video cannot be constructed
    // without a backend.
    RegisterVideoBackend(Backend);
    Live.SetOutputSize(OutputRequest().OutputSize);
    Clip = Temp.File("clip.txt");
    // The clip is a text file that the test backend reads its details from. These are the 10
    // seconds and the 640 pixels that the tests expect back.
    WriteFile(Clip, "duration: 10\nwidth: 640\nheight: 360\n");
  }
  ~VideoLiveTest() override {
    // The order matters: the elements go first, the collector then frees what they left, Drain
    // lets queued releases finish, and only then is the backend taken away. Unregistering it
    // earlier could leave a queued release working on a player without its backend.
    Slide->ClearElements();
    ThxGarbageCollector::Global()->Flush(0xFFFFFFFF);
    Drain();
    RegisterVideoBackend(nullptr);
  }
  // Waits until the release queue ran everything queued so far.
  static void Drain() {
    // The job refers to this local promise, which is sound only because the function waits until
    // the job has run. While the queue has room, the job takes its turn behind those already
    // waiting.
    std::promise<void> done;
    ThxVideoResourceDataDelayedFRD::Global().Add([&done] { done.set_value(); });
    done.get_future().wait();
  }
  ThxVideoResourceData* ShowClip(ThxSlideElementType Type = etVideo) {
    ThxVideoResource* resource =
        Type == etAudio ? new ThxAudioResource(CreateUID()) : new ThxVideoResource(CreateUID());
    resource->SetFileName(Utf8ToUtf16(Clip));
    ThxSlideElement* element = Show(resource, Type);
    auto* data = dynamic_cast<ThxVideoResourceData*>(DataOf(element));
    // EXPECT and not ASSERT, because a fatal check cannot be used in a function that returns a
    // value. On failure the null pointer goes back to the caller.
    EXPECT_NE(data, nullptr);
    Element = element;
    Resource = resource;
    return data;
  }
  // The cast is to a reference, so a player of another type raises std::bad_cast instead of giving
  // a null pointer.
  ThxTestVideoPlayer& PlayerOf(ThxVideoResourceData* Data) { return dynamic_cast<ThxTestVideoPlayer&>(Data->Player()); }

  std::shared_ptr<ThxTestVideoBackend> Backend;
  std::string Clip;
  ThxSlideElement* Element = nullptr;
  ThxVideoResource* Resource = nullptr;
};

TEST_F(VideoLiveTest, TheLiveOutputOpensThePlayerWithoutAStill) {
  ThxVideoResourceData* data = ShowClip();
  ASSERT_TRUE(data->Prepare(false, Element, Resource));
  EXPECT_TRUE(data->Open());
  EXPECT_EQ(data->PosterFrameTexture(), nullptr);
  // A live output goes straight to the player, so no still may be fetched from the file.
  EXPECT_EQ(Backend->Frames.Fetches, 0);
  EXPECT_EQ(data->Duration(), 10 * kSecond);
  EXPECT_EQ(data->Width(), 640);
  // Not playing yet: the player waits paused.
  EXPECT_EQ(PlayerOf(data).State(), 1);
  // The codec choice of the presentation's global settings reached it.
  EXPECT_EQ(PlayerOf(data).UseAutomaticCalls, 1);
  // Already prepared, so the second call has nothing to do and returns false. Here false does not
  // mean a failure.
  EXPECT_FALSE(data->Prepare(false, Element, Resource));
}

// UnPrepare only queues the stop, and Prepare reopens the player before the queue gets to it. When
// the release has its turn it must notice the reopening and leave the player alone.
TEST_F(VideoLiveTest, AReleaseQueuedBeforeAReopenNeverStopsTheReopenedPlayer) {
  ThxVideoResourceData* data = ShowClip();
  ASSERT_TRUE(data->Prepare(false, Element, Resource));
  // Hold the queue so the release waits behind this.
  std::promise<void> gate;
  // A shared_future can be copied along with the lambda, as a std::function requires. A plain
  // future can only be moved.
  std::shared_future<void> opened = gate.get_future().share();
  ThxVideoResourceDataDelayedFRD::Global().Add([opened] { opened.wait(); });
  data->UnPrepare();
  // The data counts as unprepared at once, although the stop itself is still waiting behind the
  // gate.
  EXPECT_FALSE(data->Prepared());
  ASSERT_TRUE(data->Prepare(false, Element, Resource));
  // Puts the player in the playing state, so that a late stop would show in the state as well as
  // in the count.
  data->Player().Play();
  gate.set_value();
  // The zero below means something only after the outdated release has had its turn.
  Drain();
  EXPECT_EQ(PlayerOf(data).Stops, 0);
  EXPECT_EQ(PlayerOf(data).State(), 2);
  EXPECT_TRUE(data->Open());
}

// The counterpart to the reopened player: nothing claims it again, so the queued release stops it
// exactly once.
TEST_F(VideoLiveTest, AReleaseThatRanClosesThePlayer) {
  ThxVideoResourceData* data = ShowClip();
  ASSERT_TRUE(data->Prepare(false, Element, Resource));
  data->UnPrepare();
  Drain();
  EXPECT_EQ(PlayerOf(data).Stops, 1);
  EXPECT_FALSE(data->Open());
}

// The player takes one caller at a time: a device notice does not run
// beside the release thread's stop. A release still queued is finished by
// the notice first, on its own thread, and only once.
TEST_F(VideoLiveTest, ADeviceNoticeFinishesAQueuedReleaseBeforeItReachesThePlayer) {
  ThxVideoResourceData* data = ShowClip();
  ASSERT_TRUE(data->Prepare(false, Element, Resource));
  std::promise<void> gate;
  std::shared_future<void> held = gate.get_future().share();
  ThxVideoResourceDataDelayedFRD::Global().Add([held] { held.wait(); });
  data->UnPrepare();
  // The gate is still closed and the release thread is stuck behind it, so a stop counted now can
  // only have run inside this call, on the test's own thread.
  data->DeviceLost();
  EXPECT_EQ(PlayerOf(data).Stops, 1) << "the release ran before the device notice";
  EXPECT_FALSE(data->Open());
  gate.set_value();
  // The queued job still gets its turn once the gate is open, and it has to find the release
  // already done.
  Drain();
  EXPECT_EQ(PlayerOf(data).Stops, 1) << "and not again on the release thread";
}

// The first job blocks the worker, so the queue can only fill up. Jobs that no longer fit are run
// at once by the thread that adds them, and a release is not lost for want of room.
TEST_F(VideoLiveTest, AFullReleaseQueueStopsOnTheCaller) {
  std::promise<void> gate;
  std::shared_future<void> open = gate.get_future().share();
  ThxVideoResourceDataDelayedFRD& queue = ThxVideoResourceDataDelayedFRD::Global();
  queue.Add([open] { open.wait(); });
  const std::thread::id caller = std::this_thread::get_id();
  // Atomic because the jobs are run by two threads, the caller and the worker.
  std::atomic<int> onCaller{0};
  // 300 has to be more than the queue holds. The jobs it does accept run later on the worker,
  // where the thread ids differ and nothing is counted.
  for (int i = 0; i < 300; ++i)
    queue.Add([&onCaller, caller] {
      if (std::this_thread::get_id() == caller) ++onCaller;
    });
  // Checked while the gate is closed: the jobs that ran on the caller finished inside Add, so
  // their count is already complete.
  EXPECT_GT(onCaller, 0);
  gate.set_value();
  Drain();
}

class VideoEditTest : public VideoLiveTest {
 protected:
  VideoEditTest() : VideoLiveTest(dmEdit) {}
};

// The editor starts with a still and keeps the player closed until it is asked for. A single click
// is not taken and opens nothing, while a double click is taken, opens the player and starts it.
TEST_F(VideoEditTest, TheEditorShowsThePosterFrameAndADoubleClickStartsTheClip) {
  ThxVideoResourceData* data = ShowClip();
  ASSERT_TRUE(data->Prepare(false, Element, Resource));
  EXPECT_FALSE(data->Open());
  ASSERT_NE(data->PosterFrameTexture(), nullptr);
  // 640 is the width written in the clip file, so the still was made from that clip.
  EXPECT_EQ(data->PosterFrameTexture()->GetWidth(), 640u);
  // The duration is known although the player has not been opened.
  EXPECT_EQ(data->Duration(), 10 * kSecond);
  ThxCursor cursor = 0;
  EXPECT_FALSE(data->MouseDown(0, 0, cursor, TPointF(0, 0)));
  EXPECT_FALSE(data->Open());
  EXPECT_TRUE(data->MouseDown(0, platform::ssDouble, cursor, TPointF(0, 0)));
  EXPECT_TRUE(data->Open());
  EXPECT_EQ(PlayerOf(data).State(), 2);
  EXPECT_TRUE(data->UsesLivePlayer());
  // Hiding the element in the editor stops it and shows the still again.
  data->ElementHidden();
  EXPECT_FALSE(data->Open());
  EXPECT_FALSE(data->Prepared());
}

// The still is the controller's own audio texture, compared by address, so no frame is fetched
// from the file for it.
TEST_F(VideoEditTest, AnAudioElementInTheEditorShowsTheControllersAudioIcon) {
  ThxVideoResourceData* data = ShowClip(etAudio);
  ASSERT_NE(dynamic_cast<ThxAudioResourceData*>(data), nullptr);
  ASSERT_TRUE(data->Prepare(false, Element, Resource));
  EXPECT_EQ(Backend->Frames.Fetches, 0);
  EXPECT_EQ(data->PosterFrameTexture(), Live.AudioTexture());
  EXPECT_TRUE(data->GetTransparent());
}

class VideoPreviewTest : public VideoLiveTest {
 protected:
  VideoPreviewTest() : VideoLiveTest(dmPreview) {}
};

// The same audio element as in the editor, but a preview does fetch one frame from the file. The
// player stays closed in both.
TEST_F(VideoPreviewTest, AnAudioElementOfAPreviewShowsThePosterFrameOfItsFile) {
  ThxVideoResourceData* data = ShowClip(etAudio);
  ASSERT_TRUE(data->Prepare(false, Element, Resource));
  EXPECT_EQ(Backend->Frames.Fetches, 1);
  ASSERT_NE(data->PosterFrameTexture(), nullptr);
  EXPECT_FALSE(data->Open());
}

// A DVD layer whose discs are in no drive.
class NoDriveDVD : public IhxDVDBackend {
 public:
  // An empty drive name is the answer for a disc that was not found.
  std::u16string GetDrive(const std::u16string&) override { return u""; }
};

// A DVD layer with every disc in drive sr1.
class OneDriveDVD : public IhxDVDBackend {
 public:
  // The disc asked for is ignored, so any uid is found in the same drive.
  std::u16string GetDrive(const std::u16string&) override { return u"sr1"; }
};

// The clip columns of a DVD item's kind row, its disc row and its bookmark row.
void AddClipColumns(ThxDataSet& Kind, ThxDataSet& Disk, ThxDataSet& Pc) {
  for (const char16_t* name : {u"clip_title", u"clip_chapter", u"clip_angle", u"clip_audio", u"clip_subpicture",
                               u"clip_fps_flag"})
    Kind.AddField(name, dtInt);
  for (const char16_t* name : {u"clip_segment_start_pos", u"clip_segment_duration"}) Kind.AddField(name, dtInt64);
  Disk.AddField(u"disk_uid", dtStr);
  Disk.AddField(u"disk_name", dtStr);
  Pc.AddField(u"bookmark_os_ver", dtInt);
  Pc.AddField(u"segment_bookmark", dtBlob);
  Pc.AddField(u"clip_bookmark", dtBlob);
  // Only the disc and bookmark rows get their record here. The caller has more columns to add to
  // the kind row and adds that record itself.
  Disk.AddRecord();
  Pc.AddRecord();
}

TEST(DVDResource, TheThumbnailTravelsWithTheRowsAndShowsWhereNoDiscPlays) {
  // The thumbnail is stored in a PNG column, so the picture codecs have to be there before the
  // rows are written and read.
  RegisterPixelCodecs();
  RegisterDVDBackend(std::make_shared<NoDriveDVD>());
  RegisterMediaFileNames(std::make_shared<ThxPlainMediaFileNames>());
  ThxDataSet resource, kind, disk, pc;
  AddResourceRow(resource);
  AddClipColumns(kind, disk, pc);
  kind.AddField(u"original_filename", dtStr);
  kind.AddField(u"modified_date", dtDateTime);
  for (const char16_t* name : {u"start_pos", u"end_pos", u"duration", u"poster_frame_pos"}) kind.AddField(name, dtInt64);
  for (const char16_t* name : {u"width", u"height"}) kind.AddField(name, dtInt);
  kind.AddField(u"thumbnail", dtPNG);
  kind.AddRecord();
  ThxVideoResource written(u"d", rtDVD);
  ThxBitmap thumbnail(16, 9);
  thumbnail.ClearColor(0xFF00FF00u);
  written.SetDVDPosterFrame(thumbnail);
  written.DVDClipProps().SetDVDClipDiskUID(u"5EED");
  written.DVDClipProps().SetDVDClipTitle(3);
  written.DVDClipProps().SetDVDClipBookMark({1, 2});
  // A DVD item takes four rows: where a video has its file row, a disc row and a bookmark row
  // follow the kind row.
  written.AssignTo({&resource, &kind, &disk, &pc}, false, nullptr, nullptr);
  // Shows that AssignTo really wrote the picture into the row, before reading it back is tried.
  EXPECT_TRUE(kind.FieldByName(u"thumbnail")->Modified());
  ThxVideoResource read(u"d", rtDVD);
  read.Assign(nullptr, {&resource, &kind, &disk, &pc}, false, nullptr, u"", u"");
  ThxBitmap back;
  read.GetDVDPosterFrame(back);
  EXPECT_EQ(back.Width(), 16);
  EXPECT_EQ(back.Height(), 9);
  EXPECT_EQ(read.DVDClipDiskUID(), u"5EED");
  EXPECT_EQ(read.DVDClipProps().DVDClipTitle(), 3);
  EXPECT_EQ(read.DVDClipProps().DVDClipBookMark(), (std::vector<uint8_t>{1, 2}));
  // HashResource adds to the value it is given, so both sides have to start from the same 0 to be
  // comparable.
  uint32_t a = 0, b = 0;
  written.HashResource(a);
  read.HashResource(b);
  EXPECT_EQ(a, b);
  RegisterMediaFileNames(nullptr);
  RegisterDVDBackend(nullptr);
}

// A missing disc is not an error: Prepare still succeeds, but the data stays closed and the player
// is never asked to open.
TEST_F(VideoLiveTest, ADVDClipWhoseDiscIsInNoDriveStaysUnopened) {
  RegisterDVDBackend(std::make_shared<NoDriveDVD>());
  auto* resource = new ThxVideoResource(CreateUID(), rtDVD);
  resource->DVDClipProps().SetDVDClipDiskUID(u"disc-1");
  ThxSlideElement* element = Show(resource, etDVD);
  auto* data = dynamic_cast<ThxVideoResourceData*>(DataOf(element));
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(resource->GetPlayBackAttributes() & pbaMenu);
  ASSERT_TRUE(data->Prepare(false, element, resource));
  EXPECT_FALSE(data->Open());
  EXPECT_EQ(PlayerOf(data).Opens, 0);
  // Done here and not left to the fixture's destructor, so that the live data is gone before the
  // DVD backend is taken away. The fixture itself clears only the video backend.
  Slide->ClearElements();
  ThxGarbageCollector::Global()->Flush(0xFFFFFFFF);
  RegisterDVDBackend(nullptr);
}

TEST_F(VideoLiveTest, TheLiveDataGivesItsClipToThePlayerBeforeItOpensTheDisc) {
  RegisterDVDBackend(std::make_shared<OneDriveDVD>());
  auto* resource = new ThxVideoResource(CreateUID(), rtDVD);
  resource->DVDClipProps().SetDVDClipDiskUID(u"disc-1");
  resource->DVDClipProps().SetDVDClipTitle(4);
  resource->DVDClipProps().SetDVDClipBookMark({7, 7});
  ThxSlideElement* element = Show(resource, etDVD);
  auto* data = dynamic_cast<ThxVideoResourceData*>(DataOf(element));
  ASSERT_NE(data, nullptr);
  // The result is not checked, since the test looks only at what the player was given on the way.
  data->Prepare(false, element, resource);
  // The drive, the title 4 and the bookmark bytes are read from what the test player recorded, so
  // they must have travelled from the resource through the live data.
  const ThxTestVideoPlayer& player = PlayerOf(data);
  EXPECT_EQ(player.DVDDrive, u"sr1");
  EXPECT_EQ(player.DVDClip.DVDClipTitle(), 4);
  EXPECT_EQ(player.DVDClip.DVDClipBookMark(), (std::vector<uint8_t>{7, 7}));
  Slide->ClearElements();
  ThxGarbageCollector::Global()->Flush(0xFFFFFFFF);
  RegisterDVDBackend(nullptr);
}

TEST_F(VideoLiveTest, PosterFrameDetailsComeFromThePictureTheStoreOrANewFrame) {
  WritePicture(Temp.File("p.png"), 30, 20, 0xFF000000u);
  ThxMediaDetailInfo info;
  // A picture gives its own size, 30 by 20, without a frame being fetched.
  GetPosterFrameOrInfo(Temp.File16("p.png"), u"u", acmAuto, info, false, true, 0);
  EXPECT_EQ(info.Width, 30);
  EXPECT_EQ(Backend->Frames.Fetches, 0);
  // This call and the next differ only in the first flag. With true the details are enough and no
  // frame is fetched, with false one frame is fetched for the still.
  GetPosterFrameOrInfo(Utf8ToUtf16(Clip), u"u", acmAuto, info, true, false, 0);
  EXPECT_EQ(info.Duration, 10 * kSecond);
  EXPECT_EQ(Backend->Frames.Fetches, 0);
  GetPosterFrameOrInfo(Utf8ToUtf16(Clip), u"u", acmAuto, info, false, false, 0);
  // The same info object is used throughout, so 640 also shows that the picture's 30 was
  // overwritten.
  EXPECT_EQ(info.Width, 640);
  EXPECT_EQ(Backend->Frames.Fetches, 1);
}

TEST_F(VideoEditTest, ADVDClipInTheEditorShowsItsThumbnail) {
  RegisterDVDBackend(std::make_shared<NoDriveDVD>());
  auto* resource = new ThxVideoResource(CreateUID(), rtDVD);
  resource->DVDClipProps().SetDVDClipDiskUID(u"disc-1");
  ThxBitmap thumbnail(16, 9);
  thumbnail.ClearColor(0xFF0000FFu);
  resource->SetDVDPosterFrame(thumbnail);
  ThxSlideElement* element = Show(resource, etDVD);
  ThxShowResourceData* data = DataOf(element);
  ASSERT_TRUE(data->Prepare(false, element, resource));
  ASSERT_NE(data->PosterFrameTexture(), nullptr);
  // 16 is the width of the thumbnail set above. With no frame fetched, the still can only come
  // from the resource.
  EXPECT_EQ(data->PosterFrameTexture()->GetWidth(), 16u);
  EXPECT_EQ(Backend->Frames.Fetches, 0);
  Slide->ClearElements();
  ThxGarbageCollector::Global()->Flush(0xFFFFFFFF);
  RegisterDVDBackend(nullptr);
}

TEST(MediaResourceKinds, OneCallRegistersEveryKind) {
  // Set up before the registration, because feed resources are among the kinds created below.
  ThxTestFeedSetup feeds;
  RegisterMediaResourceKinds();
  EXPECT_NE(dynamic_cast<ThxImageResource*>(ThxShowResource::CreateResource(rtImage, u"i").get()), nullptr);
  EXPECT_NE(dynamic_cast<ThxAudioResource*>(ThxShowResource::CreateResource(rtAudio, u"a").get()), nullptr);
  auto dvd = ThxShowResource::CreateResource(rtDVD, u"d");
  ASSERT_NE(dvd, nullptr);
  EXPECT_EQ(dvd->ResourceType(), rtDVD);
  EXPECT_NE(dynamic_cast<ThxFeedResource*>(ThxShowResource::CreateResource(rtFeed, u"f").get()), nullptr);
  EXPECT_NE(ThxShowResource::CreateResource(rtColor, u"c"), nullptr);
  EXPECT_NE(ThxShowResource::CreateResource(rtGradient, u"g"), nullptr);
  // The registered kinds are shared by the whole test program, so they are taken out again for the
  // tests that follow.
  for (ThxShowResourceType type : {rtImage, rtVideo, rtDVD, rtAudio, rtColor, rtGradient})
    ThxShowResource::UnregisterClass(type);
}

TEST(VideoBackendService, AVideoDataWithoutABackendNamesWhatToRegister) {
  // Caught by hand and not with EXPECT_THROW because the message is checked too: it has to name
  // the call that was left out.
  try {
    ThxVideoResourceData data(nullptr);
    // Reached only if the constructor did not raise, and then the test fails.
    FAIL();
  } catch (const Exception& e) {
    EXPECT_NE(std::string(e.what()).find("RegisterVideoBackend"), std::string::npos);
  }
}

}  // namespace
}  // namespace zv::test
