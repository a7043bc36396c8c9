// The player wrapper: time conversions, the second player for what FFmpeg
// does not take, and the neutral answers without a player.
#include <gtest/gtest.h>

#include <memory>
#include <fstream>
#include <string>

#include "HX.LogList.h"
#include "HX.MediaFixtures.h"
#include "HX.Strings.h"
#include "HX.VideoPlayerWrapper.h"
#include "ZV.TestMedia.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// Wrapper time is ten times finer than the player's time, and -1 passes through unscaled both
// ways. Integer division drops the remainder, so 19 becomes 1.
TEST(VideoPlayerWrapper, TimesConvertByTenAndMinusOneIsKept) {
  struct Case {
    int64_t Wrapper, FFmpeg;
  };
  for (const Case& c : {Case{10000000, 1000000}, Case{-1, -1}, Case{0, 0}, Case{19, 1}}) {
    EXPECT_EQ(WrapperToFFmpegTime(c.Wrapper), c.FFmpeg);
    // The way back is checked for multiples of ten and for -1. From 19 the 1 would come back as
    // 10, so that case is left out.
    if (c.Wrapper % 10 == 0 || c.Wrapper == -1) EXPECT_EQ(FFmpegToWrapperTime(c.FFmpeg), c.Wrapper);
  }
}

TEST(VideoPlayerWrapper, AMidiFileGoesToTheSecondPlayerWhichAnswersItsFixedValues) {
  // The model test tree's player plays clip descriptions.
  test::TempDir dir;
  const std::string song = dir.path() + "/song.mid";
  // The stream is a temporary, closed at the end of this statement, so the text is on disk before
  // OpenFile reads it.
  std::ofstream(song) << "duration: 2.5\nwidth: 0\nheight: 0\n";
  // The factory is shared by the whole process. The last line of the test clears it so that a
  // later test does not get this player.
  RegisterSecondPlayerFactory([] { return std::make_unique<ThxTestVideoPlayer>(); });
  ThxVideoPlayerWrapper wrapper;
  EXPECT_TRUE(wrapper.OpenFile(Utf8ToUtf16(song)));
  EXPECT_FALSE(wrapper.FFmpegPlayer());
  ASSERT_TRUE(wrapper.SecondPlayer());
  // 2.5 seconds in wrapper units of 100 ns: 2.5 * 10000000 = 25000000.
  EXPECT_EQ(wrapper.Duration(), 25000000);
  EXPECT_FLOAT_EQ(wrapper.FramesPerSec(), 16.666666f);
  EXPECT_TRUE(wrapper.PreMultiplied());
  // The test player has no discs: the DVD goes to it, with the clip it is
  // to open at, and it says no.
  ThxDVDClipProps clip;
  clip.SetDVDClipDiskUID(u"5EED");
  clip.SetDVDClipTitle(2);
  clip.SetDVDClipBookMark({1, 2, 3});
  wrapper.SetDVDClipProps(clip);
  EXPECT_FALSE(wrapper.OpenDVD(u"sr0"));
  auto* second = dynamic_cast<ThxTestVideoPlayer*>(wrapper.SecondPlayer().get());
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->DVDDrive, u"sr0");
  EXPECT_EQ(second->DVDClip.DVDClipTitle(), 2);
  EXPECT_EQ(second->DVDClip.DVDClipBookMark(), (std::vector<uint8_t>{1, 2, 3}));
  RegisterSecondPlayerFactory(nullptr);
}

TEST(VideoPlayerWrapper, WithoutASecondPlayerAMidiFileAnswersFalseAndLogsOnce) {
  RegisterSecondPlayerFactory(nullptr);
  // The log list has to exist before the two opens, and its text is taken as a copy before the
  // list is finalized.
  InitializeHXLogList();
  ThxVideoPlayerWrapper wrapper;
  EXPECT_FALSE(wrapper.OpenFile(u"/nowhere/song.mid"));
  EXPECT_FALSE(wrapper.OpenFile(u"/nowhere/song.midi"));
  const std::u16string text = GlobalLogList()->GetText();
  size_t count = 0;
  // Each search starts one past the last hit, so the loop ends at npos after counting every hit.
  // Two failed opens must leave one line.
  for (size_t at = text.find(u"No second player"); at != std::u16string::npos;
       at = text.find(u"No second player", at + 1))
    ++count;
  EXPECT_EQ(count, 1u);
  FinalizeHXLogList();
  EXPECT_FALSE(wrapper.OpenDVD(u"/media/cdrom"));
}

TEST(VideoPlayerWrapper, SeeksAndClipPositionsReachTheFFmpegPlayer) {
  ThxVideoPlayerWrapper wrapper;
  wrapper.SetContext(test::SoftDevice());
  ASSERT_TRUE(wrapper.OpenFile(Utf8ToUtf16(test::MediaFixtures().Counter)));
  std::shared_ptr<ThxFFmpegPlayer> ff = wrapper.FFmpegPlayer();
  ASSERT_TRUE(ff);
  // Opening has to show its first target within 60 seconds before the seek is tried.
  ASSERT_TRUE(ff->OnSeekTargetEvent()->WaitForSet(60000));
  EXPECT_EQ(wrapper.TrySetPosition(50000000), 0);
  // 50000000 wrapper units are 5000000 microseconds. The tolerance is just over a thirtieth of a
  // second.
  EXPECT_NEAR(double(ff->Position()), 5000000.0, 33334.0);
  wrapper.SetStartPos(20000000);
  wrapper.SetEndPos(40000000);
  wrapper.SetPlayClipMode(ThxVideoPlayerPlayClipMode::On);
  // The clip runs from 2 s to 4 s, so the player's duration shrinks to 2000000 microseconds.
  EXPECT_EQ(ff->GetDuration(), 2000000) << "the clip reached the FFmpeg player";
}

TEST(VideoPlayerWrapper, WithoutAPlayerTheAnswersAreNeutral) {
  ThxVideoPlayerWrapper wrapper;
  EXPECT_EQ(wrapper.State(), 0);
  EXPECT_EQ(wrapper.Position(), 0);
  EXPECT_EQ(wrapper.MediaType(), pmtNone);
  EXPECT_FALSE(wrapper.Texture());
  EXPECT_FLOAT_EQ(wrapper.FramesPerSec(), 16.666666f);
  EXPECT_TRUE(wrapper.PreMultiplied());
  EXPECT_FALSE(wrapper.UsingAlpha());
  // The flag and the mode are two views of one setting: true reads back as On, and Preview reads
  // back as a false flag, with no player needed to hold them.
  wrapper.SetPlayClip(true);
  EXPECT_EQ(wrapper.PlayClipMode(), ThxVideoPlayerPlayClipMode::On);
  wrapper.SetPlayClipMode(ThxVideoPlayerPlayClipMode::Preview);
  EXPECT_FALSE(wrapper.PlayClip);
}

}  // namespace
}  // namespace zv
