// FFmpeg's own messages in the log list (routed by the media start-up of
// the test environment): a file that does not open says why, with its name;
// a decoder's messages (from its frame threads too) name their file; a
// burst is cut to the rate and the next entry counts what was left out.
#include <gtest/gtest.h>

extern "C" {
#include <libavutil/log.h>
}

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "HX.FFmpeg.Decoder.h"
#include "HX.FFmpeg.Log.h"
#include "HX.FFmpeg.Player.h"
#include "HX.LogList.h"
#include "HX.MediaFixtures.h"
#include "HX.Strings.h"
#include "zv_test_support.h"

namespace zv {
namespace {

using test::MediaFixtures;

std::string LogText() { return Utf16ToUtf8(GlobalLogList()->GetText()); }

// A fresh window of the rate, so that what a test logs is not cut by what
// the tests before it logged.
void NextWindow() { std::this_thread::sleep_for(std::chrono::milliseconds(kFFmpegLogWindowMs + 50)); }

TEST(FFmpegLog, AFileThatDoesNotOpenSaysWhyWithItsName) {
  test::TempDir dir;
  struct TCase {
    const char* Name;
    std::string Bytes;
    const char* Why;
  };
  const std::string counter = test::ReadFile(MediaFixtures().Counter);
  // The counter's index is at its end: its first bytes have none.
  const TCase cases[] = {{"garbage.mp4", std::string(4096, 'x'), "does not open"},
                         {"headless.mp4", counter.substr(0, 2048), "moov atom not found"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    NextWindow();
    const std::string file = dir.file(c.Name);
    test::WriteFile(file, c.Bytes);
    EXPECT_EQ(ThxFFmpegDecoder::Open(file), nullptr);
    const std::string text = LogText();
    const size_t at = text.find("FFmpeg - ");
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_NE(text.find(file + "\r\nerror: "), std::string::npos) << text;
    EXPECT_NE(text.find(c.Why), std::string::npos) << text;
  }
}

// The damaged file: noise over a part of its pictures (the index at the
// end stays whole).
std::string Damaged(const test::TempDir& Dir) {
  const std::string file = Dir.file("damaged.mp4");
  std::string bytes = test::ReadFile(MediaFixtures().Counter);
  for (size_t i = bytes.size() / 5; i < bytes.size() / 5 + 4000; ++i) bytes[i] = char(i * 37);
  test::WriteFile(file, bytes);
  return file;
}

TEST(FFmpegLog, APlayersMessagesNameTheirFile) {
  NextWindow();
  test::TempDir dir;
  const std::string file = Damaged(dir);
  ThxFFmpegPlayer player;
  player.SetContext(test::SoftDevice());
  player.SetPlaybackSpeed(8.0);
  ASSERT_TRUE(player.OpenFile(file));
  player.Play();
  // A bound for a broken player only.
  for (int i = 0; i < 600 && !player.GraphComplete(); ++i) ThxThread::CheckSynchronize(10);
  player.CloseFile();
  const std::string text = LogText();
  EXPECT_NE(text.find(file + "\r\nerror: h264: "), std::string::npos) << text;
}

// The decoder's frame threads know nothing of the thread that feeds them:
// their messages find the file through the stream codec.
TEST(FFmpegLog, ADecodersFrameThreadsNameTheFileOfTheirCodec) {
  test::TempDir dir;
  const std::string file = Damaged(dir);
  std::unique_ptr<ThxFFmpegDecoder> decoder = ThxFFmpegDecoder::Open(file);
  ASSERT_NE(decoder, nullptr);
  const AVStream* stream = decoder->ActiveVideoStream();
  std::vector<AVPacket*> packets;
  AVPacket* packet = NewPacket();
  while (decoder->ReadFrame(packet) >= 0) {
    if (packet->stream_index == stream->index) packets.push_back(ClonePacket(packet));
    UnrefPacket(packet);
  }
  FreePacket(packet);
  NextWindow();
  std::unique_ptr<ThxFFmpegStreamCodec> codec = ThxFFmpegStreamCodec::OpenStreamCodec(stream, 2);
  ASSERT_NE(codec, nullptr);
  const std::string name = "the codec's own name";
  codec->SetLogName(name);
  std::thread feeder([&] {
    for (AVPacket* p : packets) {
      int got = 0;
      while (codec->DecodePacket(p, got) == 0 && got) {
      }
    }
  });
  feeder.join();
  for (AVPacket*& p : packets) FreePacket(p);
  const std::string text = LogText();
  EXPECT_NE(text.find(name + "\r\nerror: h264: "), std::string::npos) << text;
}

TEST(FFmpegLog, ABurstIsCutAndTheNextEntryCountsWhatWasLeftOut) {
  NextWindow();
  const std::string name = "the-burst-file";
  {
    const ThxFFmpegLogScope scope(name);
    // A message in parts is one entry.
    av_log(nullptr, AV_LOG_WARNING, "written ");
    av_log(nullptr, AV_LOG_WARNING, "in parts\n");
    for (int i = 0; i < 30; ++i) av_log(nullptr, AV_LOG_ERROR, "message %d\n", i);
    // Not routed: FFmpeg's notes below its warnings.
    av_log(nullptr, AV_LOG_INFO, "a note\n");
  }
  std::string text = LogText();
  EXPECT_NE(text.find(name + "\r\nwarning: written in parts"), std::string::npos) << text;
  for (int i = 0; i < kFFmpegLogBurst - 1; ++i)
    EXPECT_NE(text.find("error: message " + std::to_string(i) + "\r\n"), std::string::npos) << i;
  EXPECT_EQ(text.find("error: message " + std::to_string(kFFmpegLogBurst - 1) + "\r\n"), std::string::npos);
  EXPECT_EQ(text.find("a note"), std::string::npos);
  NextWindow();
  av_log(nullptr, AV_LOG_ERROR, "after the burst\n");
  text = LogText();
  EXPECT_NE(text.find("(no file)\r\nerror: after the burst\r\n" +
                      std::to_string(30 - (kFFmpegLogBurst - 1)) +
                      " more FFmpeg messages were left out before this one"),
            std::string::npos)
      << text;
}

}  // namespace
}  // namespace zv
