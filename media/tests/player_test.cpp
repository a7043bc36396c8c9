// The FFmpeg player over small clips the ffmpeg tool makes at test time:
// single frames against frames decoded in order on our stack, rotation,
// measured durations, the clip settings, the log entry, playback to the
// end (on a fast clock), repeating and clips, and closing while the decode
// thread is held inside a read.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern "C" {
#include <libavutil/display.h>
}

#include "HX.FFmpeg.Convert.h"
#include "HX.FFmpeg.Player.h"
#include "HX.MediaFixtures.h"
#include "HX.Strings.h"
#include "zv_test_support.h"

namespace zv {
namespace {

using test::MediaFixtures;

// ---- Helpers -----------------------------------------------------------------------

std::vector<uint8_t> Pixels(ThxBitmap& Bitmap) {
  TBitmapData data;
  std::vector<uint8_t> bytes;
  if (!Bitmap.Map(TMapAccess::Read, data)) return bytes;
  for (int y = 0; y < data.Height; ++y) {
    const uint8_t* row = static_cast<const uint8_t*>(data.Data) + intptr_t(y) * data.Pitch;
    bytes.insert(bytes.end(), row, row + size_t(data.Width) * 4);
  }
  Bitmap.Unmap(data);
  return bytes;
}

// Frame Index of File, decoded in order from the start on our stack.
std::vector<uint8_t> GoldenFrame(const std::string& File, int Index, int& Width, int& Height) {
  std::unique_ptr<ThxFFmpegDecoder> decoder = ThxFFmpegDecoder::Open(File);
  EXPECT_NE(decoder, nullptr);
  if (!decoder) return {};
  const AVStream* stream = decoder->ActiveVideoStream();
  std::unique_ptr<ThxFFmpegStreamCodec> codec = ThxFFmpegStreamCodec::OpenStreamCodec(stream, 1);
  ThxBitmap bitmap;
  int n = 0;
  DecodeStreamFrames(*decoder, *stream, *codec, [&](AVFrame& frame) {
    if (n++ < Index) return true;
    ImageDataToBitmap(ThxFFmpegPicture::FromFrame(frame), AVPixelFormat(frame.format), bitmap, false, true, acmAuto,
                      frame.height, frame.width);
    return false;
  });
  Width = bitmap.Width();
  Height = bitmap.Height();
  return Pixels(bitmap);
}

// The last frame's time of File's video, in microseconds from its first.
int64_t LastFrameTime(const std::string& File) {
  std::unique_ptr<ThxFFmpegDecoder> decoder = ThxFFmpegDecoder::Open(File);
  const AVStream* stream = decoder->ActiveVideoStream();
  std::unique_ptr<ThxFFmpegStreamCodec> codec = ThxFFmpegStreamCodec::OpenStreamCodec(stream, 1);
  int64_t last = AV_NOPTS_VALUE;
  DecodeStreamFrames(*decoder, *stream, *codec, [&](AVFrame& frame) {
    last = std::max(last, FrameTimeStamp(frame));
    return true;
  });
  return av_rescale_q(last, stream->time_base, AVRational{1, 1000000}) - decoder->FirstFrameOffset();
}

// A player on the software device that reports its end.
struct TPlayback {
  ThxFFmpegPlayer Player;
  IhxEventObjPtr Completed = ThxEventObj::Create(false);
  std::atomic<int> Completions{0};
  int StopAfter = 1;
  TPlayback() {
    Player.SetContext(test::SoftDevice());
    Player.SetOnGraphComplete([this](void*, int64_t, bool&) {
      if (++Completions >= StopAfter) Completed->SetEvent();
    });
  }
  // A bound for a broken player only: the clips end long before.
  bool WaitForEnd() {
    return Completed->WaitForSet(60000) && Player.GraphCompleteEvent()->WaitForSet(60000);
  }
};

// ---- Single frames --------------------------------------------------------------------

TEST(FFmpegPlayer, TheFrameAtFiveSecondsIsTheGoldenFrame150) {
  int width = 0, height = 0;
  const std::vector<uint8_t> golden = GoldenFrame(MediaFixtures().Counter, 150, width, height);
  ASSERT_EQ(width, 160);
  ThxFFmpegPlayer player;
  ASSERT_TRUE(player.OpenFileInfoOnly(MediaFixtures().Counter));
  ThxBitmap bitmap;
  ASSERT_TRUE(player.GetBitmapAtPos(bitmap, true, 5000000));
  EXPECT_EQ(bitmap.Width(), width);
  EXPECT_EQ(bitmap.Height(), height);
  EXPECT_TRUE(Pixels(bitmap) == golden);
  // Another frame is another picture: the counter differs in every frame.
  int w = 0, h = 0;
  EXPECT_FALSE(GoldenFrame(MediaFixtures().Counter, 151, w, h) == golden);
}

TEST(FFmpegPlayer, TheRotatedFileReportsSwappedSizesAndATransposedPicture) {
  int width = 0, height = 0;
  const std::vector<uint8_t> golden = GoldenFrame(MediaFixtures().Counter, 150, width, height);
  ThxFFmpegPlayer player;
  ASSERT_TRUE(player.OpenFileInfoOnly(MediaFixtures().CounterRotated));
  // The file's display matrix turns it a quarter counter-clockwise.
  EXPECT_EQ(player.Rotation(), 270);
  EXPECT_EQ(player.VideoWidth(), height);
  EXPECT_EQ(player.VideoHeight(), width);
  ThxBitmap bitmap;
  ASSERT_TRUE(player.GetBitmapAtPos(bitmap, true, 5000000));
  ASSERT_EQ(bitmap.Width(), height);
  ASSERT_EQ(bitmap.Height(), width);
  const std::vector<uint8_t> rotated = Pixels(bitmap);
  // Out (x, y) is in (W - 1 - y, x); colours differ only by the chroma
  // interpolation of the two orientations.
  double total = 0;
  for (int y = 0; y < width; ++y)
    for (int x = 0; x < height; ++x)
      for (int c = 0; c < 3; ++c) {
        const int out = rotated[(size_t(y) * height + x) * 4 + c];
        const int in = golden[(size_t(x) * width + (width - 1 - y)) * 4 + c];
        total += std::abs(out - in);
      }
  EXPECT_LT(total / (double(width) * height * 3), 6.0);
}

TEST(FFmpegPlayer, AVp9StreamWithAlphaGivesPicturesWithAlpha) {
  if (MediaFixtures().Vp9Alpha.empty()) GTEST_SKIP() << "ffmpeg cannot write VP9 with alpha here";
  ThxFFmpegPlayer player;
  ASSERT_TRUE(player.OpenFileInfoOnly(MediaFixtures().Vp9Alpha));
  EXPECT_TRUE(player.NativeAlpha());
  EXPECT_TRUE(player.UsingAlpha());
  ThxBitmap bitmap;
  ASSERT_TRUE(player.GetBitmapAtPos(bitmap, true, 0));
  EXPECT_EQ(player.VideoRenderer()->GetCurrentDecodeData().PixelFormat, AV_PIX_FMT_YUVA420P);
}

TEST(FFmpegPlayer, GetBitmapAtPosNeedsAFileOpenedForInformationOnly) {
  ThxFFmpegPlayer player;
  ASSERT_TRUE(player.OpenFile(MediaFixtures().Counter));
  ThxBitmap bitmap;
  EXPECT_FALSE(player.GetBitmapAtPos(bitmap, true, 0));
  EXPECT_TRUE(bitmap.IsEmpty());
}

// ---- Rotation values ----------------------------------------------------------------------

TEST(FFmpegPlayer, StreamRotationReadsTheMatrixFirstThenTheTag) {
  struct TCase {
    const char* Tag;
    double MatrixDegrees;  // clockwise, as av_display_rotation_set takes it; NaN: no matrix
    int Expected;
  };
  const TCase cases[] = {
      {"90", NAN, 90},      {"-90", NAN, 270},   {"450", NAN, 90},  {"359.999", NAN, 0}, {"abc", NAN, 0},
      {"nan", NAN, 0},      {"inf", NAN, 0},     {"90x", NAN, 0},   {nullptr, 90, 90},   {"0", -90, 270},
      {"180", 90, 90},     {nullptr, NAN, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Tag ? c.Tag : "(none)") + " / " + std::to_string(c.MatrixDegrees));
    AVFormatContext* ctx = avformat_alloc_context();
    AVStream* stream = avformat_new_stream(ctx, nullptr);
    if (c.Tag) av_dict_set(&stream->metadata, "rotate", c.Tag, 0);
    if (!std::isnan(c.MatrixDegrees)) {
      auto* matrix = reinterpret_cast<int32_t*>(
          av_stream_new_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(int32_t)));
      av_display_rotation_set(matrix, c.MatrixDegrees);
    }
    EXPECT_EQ(StreamRotation(stream), c.Expected);
    avformat_free_context(ctx);
  }
}

// ---- Durations -----------------------------------------------------------------------------

TEST(FFmpegPlayer, AnMpeg1FileLastsUntilItsLastFrameWhateverItsHeaderSays) {
  ThxFFmpegPlayer player;
  ASSERT_TRUE(player.OpenFileInfoOnly(MediaFixtures().Mpeg1));
  EXPECT_LT(player.GetFileDuration(), 1000000);  // the header's estimate
  ASSERT_TRUE(player.InitReader());
  EXPECT_EQ(player.GetFileDuration(), LastFrameTime(MediaFixtures().Mpeg1));
  EXPECT_NEAR(double(player.GetFileDuration()), 299.0 / 30 * 1e6, 1.0);
}

// A file cut short ends where its data ends, whatever its header says: an
// MPEG-TS without a stated length, an MP4 whose index (in front) states the
// whole length, a Matroska file that states it and lost its index at the
// end. The MP4 used to hold its last picture until the stated 10 s.
TEST(FFmpegPlayer, ACutFileCompletesAtItsReadableLength) {
  for (const std::string& file : {MediaFixtures().CounterCut, MediaFixtures().CutMp4, MediaFixtures().CutMkv}) {
    SCOPED_TRACE(file);
    const int64_t readable = LastFrameTime(file);
    ASSERT_LT(readable, 6000000);
    TPlayback playback;
    playback.Player.SetPlaybackSpeed(8.0);
    ASSERT_TRUE(playback.Player.OpenFile(file));
    const bool indexed = file == MediaFixtures().CutMp4 || file == MediaFixtures().CounterCut;
    if (indexed) EXPECT_NEAR(double(playback.Player.GetFileDuration()), double(readable), 1e6);
    playback.Player.Play();
    ASSERT_TRUE(playback.WaitForEnd());
    EXPECT_TRUE(playback.Player.GraphComplete());
    EXPECT_NEAR(double(playback.Player.Position()), double(readable), 1e6);
  }
}

// ---- Clip settings --------------------------------------------------------------------------

TEST(FFmpegPlayer, ClipPositionsFollowTheirMode) {
  using M = ThxVideoPlayerPlayClipMode;
  struct TCase {
    M Mode;
    int64_t Start, End;
    int64_t Duration, Offset, ActualStart, ActualEnd;
    bool Repeats;
  };
  const int64_t file = 10000000;
  const TCase cases[] = {
      {M::Off, 1000000, 2000000, file, 0, 0, file, false},
      {M::On, 1000000, 2000000, 1000000, 1000000, 1000000, 2000000, false},
      {M::Preview, 1000000, 2000000, file, 0, 1000000, 2000000, false},
      {M::ABMode, 1000000, 2000000, file, 0, 1000000, 2000000, true},
      {M::On, -1, -1, file, 0, 0, file, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(int(c.Mode));
    ThxFFmpegFileHandle handle;
    ASSERT_TRUE(handle.OpenFile(MediaFixtures().Counter));
    ASSERT_EQ(handle.GetFileDuration(), file);
    handle.SetPlayClipMode(c.Mode);
    handle.SetStartPos(c.Start);
    handle.SetEndPos(c.End);
    EXPECT_EQ(handle.GetDuration(), c.Duration);
    EXPECT_EQ(handle.StartPosOffset(), c.Offset);
    EXPECT_EQ(handle.ActualStartPos(), c.ActualStart);
    EXPECT_EQ(handle.GetActualEndPos(), c.ActualEnd);
    EXPECT_EQ(handle.ActualRepeating(), c.Repeats);
  }
}

TEST(FFmpegPlayer, ClipEndsPullEachOtherAlong) {
  ThxFFmpegFileHandle handle;
  ASSERT_TRUE(handle.OpenFile(MediaFixtures().Counter));
  handle.SetEndPos(3000000);
  EXPECT_EQ(handle.StartPos(), 0);
  handle.SetStartPos(5000000);
  EXPECT_EQ(handle.EndPos(), 10000000);
  handle.ResetClip();
  handle.SetStartPos(2000000);
  EXPECT_EQ(handle.EndPos(), 10000000);
}

TEST(FFmpegPlayer, TheVolumeIsTheVolumeTimesTheFadeUnlessMuted) {
  struct TCase {
    int32_t Volume;
    double Fade;
    bool Mute, LockMute;
    int32_t Expected;
  };
  const TCase cases[] = {{100, 1.0, false, false, 100}, {80, 0.5, false, false, 40}, {80, 2.0, false, false, 80},
                         {80, -1.0, false, false, 0},   {80, 0.5, true, false, 0},   {80, 0.5, false, true, 0}};
  for (const TCase& c : cases) {
    ThxFFmpegPlayer player;
    EXPECT_EQ(player.ActualVolume(), 100);
    player.SetVolume(c.Volume);
    player.SetVolumeFade(c.Fade);
    player.SetMute(c.Mute);
    player.SetLockMute(c.LockMute);
    EXPECT_EQ(player.ActualVolume(), c.Expected);
  }
  ThxFFmpegPlayer player;
  player.SetMute(true);
  player.SetLockMute(true);
  player.SetMute(false);
  EXPECT_EQ(player.ActualVolume(), 0);
}

// ---- The log entry -------------------------------------------------------------------------

TEST(FFmpegPlayer, TheLogEntryListsTheFileAndItsStreams) {
  ThxFFmpegPlayer player;
  ASSERT_TRUE(player.OpenFile(MediaFixtures().Counter));
  ThxLogLines lines = player.LogLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0].rfind(u"FFmpegPlayer - ", 0), 0u);
  lines.erase(lines.begin());
  const ThxLogLines expected = {Utf8ToUtf16(MediaFixtures().Counter),
                                u"Rotation: 0",
                                u"Dims: 160 x 120",
                                u"Duration: 0:10",
                                u"Video Streams: 1",
                                u"Audio Streams: 0",
                                u"Subpicture Streams: 0",
                                u"Video Stream Info",
                                u"    Index: 0",
                                u"    CodecName: h264 (H.264 / AVC / MPEG-4 AVC / MPEG-4 part 10)",
                                u"    Dims: 160 x 120",
                                u"    Duration: 0:10",
                                u"No Audio Device"};
  EXPECT_EQ(lines, expected);
}

// ---- Positions -----------------------------------------------------------------------------

TEST(FFmpegPlayer, ANewPositionIsRoundedDownToAWholeFrame) {
  int64_t now = 1000000000;
  ThxFFmpegPlayer player;
  player.SetContext(test::SoftDevice());
  player.SetClockSource([&now] { return now; });
  ASSERT_TRUE(player.OpenFile(MediaFixtures().Counter));
  ASSERT_TRUE(player.OnSeekTargetEvent()->WaitForSet(60000));
  player.SetPosition(5020000);
  EXPECT_EQ(player.Position(), 150 * 33333);
  // The renderer shows the frame of that position, and only then says so.
  ASSERT_TRUE(player.OnSeekTargetEvent()->WaitForSet(60000));
  EXPECT_EQ(player.VideoRenderer()->LastFrameTime(), 5000000);
  EXPECT_NE(player.Texture(), nullptr);
  // The same position again changes nothing; before the player level
  // nothing moves at all.
  player.SetPosition(150 * 33333);
  EXPECT_TRUE(player.OnSeekTargetEvent()->IsSet());
  ThxFFmpegPlayer closed;
  closed.SetPosition(1000000);
  EXPECT_EQ(closed.Position(), 0);
}

// Pictures more than 3 s behind the clock (a stall) make the player
// resynchronise: it goes on from where the clock is, not from the last seek
// (the start here), which would restart the video.
TEST(FFmpegPlayer, AResynchronisationGoesOnFromTheClock) {
  std::atomic<int64_t> now{1000000000};
  ThxFFmpegPlayer player;
  player.SetContext(test::SoftDevice());
  player.SetClockSource([&now] { return now.load(); });
  ASSERT_TRUE(player.OpenFile(MediaFixtures().Counter));
  ASSERT_TRUE(player.OnSeekTargetEvent()->WaitForSet(60000));
  IhxEventObjPtr frame;
  player.CreateOnFrameEvent(frame);
  player.Play();
  const auto waitFor = [&](const std::function<bool()>& Holds) {
    for (int i = 0; i < 600 && !Holds(); ++i) {
      frame->WaitForSet(100);
      frame->ResetEvent();
    }
    return Holds();
  };
  ASSERT_TRUE(waitFor([&] { return player.Texture() != nullptr; }));
  now += 6000000;
  ASSERT_TRUE(waitFor([&] { return player.VideoRenderer()->LastFrameTime() >= 5000000; }))
      << "last picture at " << player.VideoRenderer()->LastFrameTime() << " us, position " << player.Position();
  EXPECT_GE(player.Position(), 5000000);
  EXPECT_LE(player.Position(), 6100000);
  player.Stop();
}

TEST(FFmpegPlayer, FixPositionWrapsAroundTheFile) {
  ThxFFmpegPlayer player;
  EXPECT_EQ(player.FixPosition(123), 0);
  ASSERT_TRUE(player.OpenFileInfoOnly(MediaFixtures().Counter));
  EXPECT_EQ(player.FixPosition(10000001), 0);
  EXPECT_EQ(player.FixPosition(10000002), 1);
  EXPECT_EQ(player.FixPosition(-5), -5);
}

// ---- Playback ------------------------------------------------------------------------------

TEST(FFmpegPlayer, PlaybackEndsWithThePositionAtTheDuration) {
  TPlayback playback;
  playback.Player.SetPlaybackSpeed(8.0);
  ASSERT_TRUE(playback.Player.OpenFile(MediaFixtures().Mp4));
  playback.Player.Play();
  ASSERT_TRUE(playback.WaitForEnd());
  EXPECT_TRUE(playback.Player.GraphComplete());
  EXPECT_EQ(playback.Player.Position(), playback.Player.GetDuration());
  EXPECT_GT(playback.Player.VideoRenderer()->PresentedCount(), 0);
  EXPECT_NE(playback.Player.Texture(), nullptr);
  EXPECT_EQ(playback.Player.LoopCount(), 0);
}

// A position asked for at the end is where the player is from then on,
// also before its decode thread has left the end for it: the transport's
// seek back from the end steps from there (it read the end, and its next
// step went back to it). Each round plays the last 0.2 s to the end, pauses
// and asks for their start again; the decode thread seldom leaves the end
// before the position is read, so the rounds make the old answer certain.
TEST(FFmpegPlayer, APositionAskedForAtTheEndIsReportedAtOnce) {
  TPlayback playback;
  ThxFFmpegPlayer& player = playback.Player;
  player.SetPlaybackSpeed(8.0);
  ASSERT_TRUE(player.OpenFile(MediaFixtures().Mp4));
  const int64_t target = player.GetDuration() - 200000;
  for (int round = 1; round <= 10; ++round) {
    playback.StopAfter = round;
    player.Play();
    ASSERT_TRUE(playback.WaitForEnd()) << "round " << round;
    playback.Completed->ResetEvent();
    player.Pause();
    ASSERT_TRUE(player.GraphComplete());
    player.SetPosition(target);
    EXPECT_EQ(player.Position(), target) << "round " << round;
    ASSERT_TRUE(player.OnSeekTargetEvent()->WaitForSet(60000));
    EXPECT_EQ(player.Position(), target) << "round " << round;
  }
}

TEST(FFmpegPlayer, ARepeatingFileStartsAgain) {
  TPlayback playback;
  playback.StopAfter = 2;
  playback.Player.SetPlaybackSpeed(8.0);
  playback.Player.SetRepeating(true);
  ASSERT_TRUE(playback.Player.OpenFile(MediaFixtures().Mp4));
  playback.Player.Play();
  ASSERT_TRUE(playback.Completed->WaitForSet(60000));
  EXPECT_GE(playback.Player.LoopCount(), 1);
  EXPECT_FALSE(playback.Player.GraphComplete());
  playback.Player.CloseFile();
}

TEST(FFmpegPlayer, ACompletionHandlerCanKeepARepeatingFileFromRestarting) {
  TPlayback playback;
  playback.Player.SetPlaybackSpeed(8.0);
  playback.Player.SetRepeating(true);
  playback.Player.SetOnGraphComplete([&](void*, int64_t Duration, bool& DoDefault) {
    EXPECT_EQ(Duration, playback.Player.GetDuration() * 10);
    DoDefault = false;
    playback.Completed->SetEvent();
  });
  ASSERT_TRUE(playback.Player.OpenFile(MediaFixtures().Mp4));
  playback.Player.Play();
  ASSERT_TRUE(playback.WaitForEnd());
  EXPECT_EQ(playback.Player.LoopCount(), 0);
}

TEST(FFmpegPlayer, AClipEndsAtItsOwnEnd) {
  TPlayback playback;
  playback.Player.SetPlaybackSpeed(4.0);
  ASSERT_TRUE(playback.Player.OpenFile(MediaFixtures().Counter));
  playback.Player.SetPlayClipMode(ThxVideoPlayerPlayClipMode::On);
  playback.Player.SetStartPos(2000000);
  playback.Player.SetEndPos(4000000);
  playback.Player.GotoStart();
  playback.Player.Play();
  ASSERT_TRUE(playback.WaitForEnd());
  EXPECT_TRUE(playback.Player.GraphComplete());
  EXPECT_EQ(playback.Player.Position(), 2000000);
  EXPECT_GE(playback.Player.VideoRenderer()->LastFrameTime(), 2000000);
}

// ---- Closing during a read ----------------------------------------------------------------

// A demuxer over a file through custom I/O that, once asked to, holds every
// read open until the player interrupts it, as a stalled network share
// would.
class TSlowDecoder : public ThxFFmpegFileStreamDecoder {
 public:
  std::atomic<bool> Slow{false};
  IhxEventObjPtr Blocked = ThxEventObj::Create(false);
  std::atomic<int> Interrupts{0};

  ~TSlowDecoder() override {
    FreeFormatCtx();
    if (FFile) std::fclose(FFile);
  }

  bool Open(const std::string& FileName) {
    FFile = std::fopen(FileName.c_str(), "rb");
    if (!FFile) return false;
    FFileName = FileName;
    FOpenName = FileName;
    FFormatCtx = avformat_alloc_context();
    const int size = 4096;
    auto* buffer = static_cast<unsigned char*>(av_malloc(size));
    FFormatCtx->pb = avio_alloc_context(buffer, size, 0, this, &Read, nullptr, &Seek);
    FFormatCtx->flags |= AVFMT_FLAG_CUSTOM_IO;
    if (avformat_open_input(&FFormatCtx, nullptr, nullptr, nullptr) < 0) return false;
    if (avformat_find_stream_info(FFormatCtx, nullptr) < 0) return false;
    InitStreams();
    return true;
  }

 private:
  static int Read(void* Opaque, uint8_t* Buffer, int Size) {
    auto* self = static_cast<TSlowDecoder*>(Opaque);
    if (self->Slow.load()) {
      self->Blocked->SetEvent();
      // The stalled input: it answers only to the interrupt.
      while (!self->Interrupted()) std::this_thread::yield();
      ++self->Interrupts;
      return AVERROR_EXIT;
    }
    const size_t got = std::fread(Buffer, 1, size_t(Size), self->FFile);
    return got == 0 ? AVERROR_EOF : int(got);
  }
  static int64_t Seek(void* Opaque, int64_t Offset, int Whence) {
    auto* self = static_cast<TSlowDecoder*>(Opaque);
    if (Whence == AVSEEK_SIZE) {
      const long at = std::ftell(self->FFile);
      std::fseek(self->FFile, 0, SEEK_END);
      const long size = std::ftell(self->FFile);
      std::fseek(self->FFile, at, SEEK_SET);
      return size;
    }
    return std::fseek(self->FFile, long(Offset), Whence & ~AVSEEK_FORCE) == 0 ? std::ftell(self->FFile) : -1;
  }
  FILE* FFile = nullptr;
};

TEST(FFmpegPlayer, ClosingWhileTheDecodeThreadIsInsideAReadWaitsForTheRead) {
  for (bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "destroyed" : "closed");
    auto decoder = std::make_unique<TSlowDecoder>();
    ASSERT_TRUE(decoder->Open(MediaFixtures().CounterTs));
    TSlowDecoder* slow = decoder.get();
    auto player = std::make_unique<ThxFFmpegPlayer>();
    player->SetContext(test::SoftDevice());
    ASSERT_TRUE(player->OpenDecoder(std::move(decoder)));
    IhxEventObjPtr blocked = slow->Blocked;
    slow->Slow = true;
    player->Play();
    ASSERT_TRUE(blocked->WaitForSet(60000));
    if (destroy) {
      player.reset();
    } else {
      player->CloseFile();
      EXPECT_EQ(player->Decoder(), nullptr);
    }
  }
}

// A demuxer whose reads start failing, without an I/O error, after its
// first two seconds of packets.
class TFailingReads : public ThxFFmpegFileStreamDecoder {
 public:
  bool Open(const std::string& FileName) { return OpenFile(FileName); }

 protected:
  int DoReadFrame(AVPacket* pkt) override {
    if (++FReads > 60) return AVERROR(EAGAIN);
    return ThxFFmpegFileStreamDecoder::DoReadFrame(pkt);
  }

 private:
  int FReads = 0;
};

TEST(FFmpegPlayer, ReadsThatKeepFailingWithoutAnIOErrorEndTheFile) {
  auto decoder = std::make_unique<TFailingReads>();
  ASSERT_TRUE(decoder->Open(MediaFixtures().Counter));
  TPlayback playback;
  playback.Player.SetPlaybackSpeed(8.0);
  ASSERT_TRUE(playback.Player.OpenDecoder(std::move(decoder)));
  playback.Player.Play();
  ASSERT_TRUE(playback.WaitForEnd());
  EXPECT_TRUE(playback.Player.GraphComplete());
  EXPECT_LE(playback.Player.VideoRenderer()->LastFrameTime(), 2000000);
}

// ---- Timed seeks ---------------------------------------------------------------------------

TEST(FFmpegPlayer, FastForwardReachesEightTimesAfterThreeSeconds) {
  struct TCase {
    uint32_t Ms;
    float Speed;
  };
  const TCase cases[] = {{0, 1.5f},    {749, 1.5f},  {750, 1.5f},  {1499, 1.5f}, {1500, 2.0f},
                         {2249, 2.0f}, {2250, 4.0f}, {2999, 4.0f}, {3000, 8.0f}, {60000, 8.0f}};
  for (bool stepwise : {false, true}) {
    float speed = 1.5f;
    int32_t count = 0;
    for (const TCase& c : cases) {
      SCOPED_TRACE(c.Ms);
      if (!stepwise) {
        speed = 1.5f;
        count = 0;
      }
      ThxFFmpegPlayer::AccelerateSeek(speed, count, c.Ms);
      EXPECT_EQ(speed, c.Speed);
    }
  }
  // Rewinding starts slower and speeds up the same way.
  float speed = 1.25f;
  int32_t count = 0;
  ThxFFmpegPlayer::AccelerateSeek(speed, count, 800);
  EXPECT_EQ(speed, 1.5f);
}

// ---- The DVD step ----------------------------------------------------------------------------

// A file demuxer that also plays a disc's state changes from a script.
class TScriptedDVD : public ThxFFmpegFileStreamDecoder, public IhxDVDState {
 public:
  std::vector<ThxFFmpegDecoderStateChangeInfo> Script;
  IhxEventObjPtr Updated = ThxEventObj::Create(false);
  std::mutex Lock;
  std::vector<ThxFFmpegDecoderStateChangeInfo> Applied;
  // The script starts once the test lets it.
  std::atomic<bool> Go{false};

  bool Open(const std::string& FileName) {
    FWantStillTimeoutEvent = ThxEventObj::Create(false);
    return OpenFile(FileName);
  }
  bool CheckState(ThxFFmpegDecoderStateChangeInfo& Info) override {
    std::lock_guard guard(Lock);
    if (!Go.load() || Script.empty()) return false;
    Info = Script.front();
    return true;
  }
  void UpdateState(ThxFFmpegDecoderStateChangeInfo& Info, const ThxDVDStateChangedCallBack&,
                   const ThxDVDStreamChangedCallBack&) override {
    {
      std::lock_guard guard(Lock);
      Script.erase(Script.begin());
      Applied.push_back(Info);
    }
    Updated->SetEvent();
  }
};

TEST(FFmpegPlayer, TheDecodeThreadCarriesOutTheDiscsStateChanges) {
  using T = ThxFFmpegDVDDecoderStateChangeType;
  auto dvd = std::make_unique<TScriptedDVD>();
  ASSERT_TRUE(dvd->Open(MediaFixtures().Counter));
  TScriptedDVD* script = dvd.get();
  {
    ThxFFmpegDecoderStateChangeInfo moved;
    moved.State = T::StateChanged;
    moved.SetProgress = true;
    moved.SetProgressValue = 40000;
    ThxFFmpegDecoderStateChangeInfo still;
    still.State = T::StillWait;
    still.StillTimeMS = kDVDStillInfinite;
    std::lock_guard guard(script->Lock);
    script->Script = {moved, still};
  }
  ThxFFmpegPlayer player;
  player.SetContext(test::SoftDevice());
  player.SetPlayClipMode(ThxVideoPlayerPlayClipMode::On);
  player.SetStartPos(1000000);
  player.SetEndPos(2000000);
  ASSERT_EQ(player.ActualPlayClipMode(), ThxVideoPlayerPlayClipMode::On);
  ASSERT_TRUE(player.OpenDecoder(std::move(dvd)));
  // After the opening seek, which would end a still of its own.
  ASSERT_TRUE(player.OnSeekTargetEvent()->WaitForSet(60000));
  script->Go = true;
  ASSERT_TRUE(script->Updated->WaitForSet(60000));
  script->Updated->ResetEvent();
  // An infinite still holds until the disc's still-timeout event.
  player.Play();
  EXPECT_FALSE(script->Updated->WaitForSet(0));
  script->WantStillTimeoutEvent()->SetEvent();
  ASSERT_TRUE(script->Updated->WaitForSet(60000));
  // The first change took the clip away (the disc's title changed).
  EXPECT_EQ(player.ActualPlayClipMode(), ThxVideoPlayerPlayClipMode::Off);
  EXPECT_EQ(player.StartPos(), -1);
  std::lock_guard guard(script->Lock);
  ASSERT_EQ(script->Applied.size(), 2u);
  EXPECT_EQ(script->Applied[0].SetProgressValue, 40000);
  EXPECT_EQ(script->Applied[1].StillTimeMS, kDVDStillInfinite);
}

TEST(FFmpegPlayer, ASeekWhilePlayingShowsItsTargetFirst) {
  // The counter clip has a key frame each second: a seek to 8 s decodes
  // from 7 s, and the first picture shown must be frame 240 itself, not a
  // frame still in flight from before the seek.
  for (int run = 0; run < 3; ++run) {
    const test::ProcessResult r =
        test::RunProbe("zvprobe-media", {"play", MediaFixtures().Counter, "--seconds", "3", "--seek-at", "1:8000000"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find("after_seek_frame_us: 8000000\n"), std::string::npos) << r.out;
  }
}

}  // namespace
}  // namespace zv
