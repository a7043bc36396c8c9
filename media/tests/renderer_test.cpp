// The renderer message queue and the base renderer: the queue's counters
// and events, the decode thread's full test, and the drain bookkeeping of
// a renderer that decodes real H.264 packets under a clock moved by hand;
// the video renderer's clock after a seek target; a loop's pause asked for
// under the renderer's lock.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "HX.FFmpeg.Decoder.h"
#include "HX.FFmpeg.Player.h"
#include "HX.FFmpeg.Renderer.Base.h"
#include "HX.FFmpeg.Renderer.Video.h"
#include "HX.MediaFixtures.h"

namespace zv {
namespace {

using test::MediaFixtures;

// The player as a renderer sees it, with a clock that moves only when the
// test moves it.
class TTestHost : public IhxFFmpegRendererHost {
 public:
  int64_t Clock = 0;
  int64_t End = 0;
  int64_t FileLength = 0;
  int64_t FirstFrameOffset = 0;
  int EOFUpdates = 0;
  IhxEventObjPtr Dequeue = ThxEventObj::Create(false);
  IhxEventObjPtr Resync = ThxEventObj::Create(false);
  IhxEventObjPtr Seek = ThxEventObj::Create(false);
  IhxEventObjPtr InSeeking = ThxEventObj::Create(false);
  IhxEventObjPtr OnSeekTarget = ThxEventObj::Create(false);
  IhxEventObjPtr State = ThxEventObj::Create(false);

  int64_t ClockPosition() override { return Clock; }
  int64_t ActualEndPos() override { return End; }
  int64_t FileDuration() override { return FileLength; }
  int64_t Duration() override { return FileLength; }
  int64_t PacketTimeToPosition(const AVStream* Stream, int64_t PTS) override {
    return av_rescale_q(PTS, Stream->time_base, AVRational{1, 1000000}) - FirstFrameOffset;
  }
  bool PlayerInited() override { return false; }
  IhxEventObjPtr DequeueEvent() override { return Dequeue; }
  IhxEventObjPtr WantResyncEvent() override { return Resync; }
  IhxEventObjPtr WantSeekEvent() override { return Seek; }
  IhxEventObjPtr InSeekingEvent() override { return InSeeking; }
  IhxEventObjPtr OnSeekTargetEvent() override { return OnSeekTarget; }
  IhxEventObjPtr StateEvent() override { return State; }
  void UpdateEOFEvent() override { ++EOFUpdates; }
};

// Decodes each packet with its stream codec on one thread and records the
// times of the frames that came out.
class TRecordingRenderer : public ThxFFmpegPlayerBaseRenderer {
 public:
  TRecordingRenderer() { FDecoderThreads = 1; }
  ~TRecordingRenderer() override { DeInitBasicInfo(); }
  std::vector<int64_t> Frames;
  int EndOfStreams = 0;

 protected:
  bool DecodePacketMsg(AVPacket* Packet, int& aResult, bool, bool, bool) override {
    bool produced = false;
    for (;;) {
      int got = 0;
      aResult = CodecCtx()->DecodePacket(Packet, got);
      if (got) {
        Frames.push_back(CodecCtx()->pOutFrame->best_effort_timestamp);
        produced = true;
      }
      // Again while the packet did not go in; one frame per call otherwise.
      if (aResult == 0 && got && Packet->size > 0) continue;
      return produced;
    }
  }
  void EndOfStream() override { ++EndOfStreams; }
};

// Streams made by hand for the full test, with packets of given sizes and
// durations.
class TStreams {
 public:
  TStreams() : FContext(avformat_alloc_context()) {}
  ~TStreams() { avformat_free_context(FContext); }
  AVStream* Add(AVMediaType Type, AVRational TimeBase, bool CoverArt = false) {
    AVStream* stream = avformat_new_stream(FContext, nullptr);
    stream->codecpar->codec_type = Type;
    stream->time_base = TimeBase;
    if (CoverArt) stream->disposition |= AV_DISPOSITION_ATTACHED_PIC;
    return stream;
  }

 private:
  AVFormatContext* FContext;
};

AVPacket* SizedPacket(int Size, int64_t Duration) {
  AVPacket* packet = NewPacket();
  av_new_packet(packet, Size);
  packet->duration = Duration;
  return packet;
}

void Fill(ThxFFmpegPlayerBaseRenderer& Renderer, int Count, int Size, int64_t Duration) {
  for (int i = 0; i < Count; ++i) ASSERT_TRUE(Renderer.Enqueue(PacketMessage(SizedPacket(Size, Duration))));
}

TEST(FFmpegMessageQueue, CountsPacketsAndSignalsGrowthShrinkageAndEmptiness) {
  ThxFFmpegMessageQueue queue(3, true);
  IhxEventObjPtr shared = ThxEventObj::Create(false);
  queue.SetSharedDequeueEvent(shared);
  EXPECT_TRUE(queue.DequeueEvent()->IsSet());
  EXPECT_TRUE(queue.EmptyEvent()->IsSet());
  EXPECT_FALSE(queue.EnqueueEvent()->IsSet());
  ASSERT_TRUE(queue.Enqueue(PacketMessage(SizedPacket(100, 40))));
  ASSERT_TRUE(queue.Enqueue(TOmniMessage{kMsgSeekTarget, TOmniValue(int64_t(5))}));
  ASSERT_TRUE(queue.Enqueue(PacketMessage(SizedPacket(50, 20))));
  AVPacket* refused = SizedPacket(1, 1);
  EXPECT_FALSE(queue.Enqueue(PacketMessage(refused))) << "capacity reached";
  FreePacket(refused);
  EXPECT_EQ(queue.Count(), 3);
  EXPECT_EQ(queue.Size(), 150);
  EXPECT_EQ(queue.Duration(), 60);
  EXPECT_TRUE(queue.EnqueueEvent()->IsSet());
  EXPECT_FALSE(queue.DequeueEvent()->IsSet());
  EXPECT_FALSE(queue.EmptyEvent()->IsSet());

  TOmniMessage msg;
  ASSERT_TRUE(queue.TryDequeue(msg));
  EXPECT_EQ(queue.Size(), 50);
  EXPECT_TRUE(queue.DequeueEvent()->IsSet());
  EXPECT_TRUE(shared->IsSet());
  EXPECT_FALSE(queue.EnqueueEvent()->IsSet());
  ThxFFmpegMessageQueue::ClearMsgPacket(msg);

  // Under one flush lock the events change once, by the net movement.
  queue.ResetEvents();
  EXPECT_FALSE(shared->IsSet());
  queue.FlushLockEnter();
  ASSERT_TRUE(queue.TryDequeue(msg));
  ASSERT_TRUE(queue.Enqueue(msg));
  EXPECT_FALSE(queue.DequeueEvent()->IsSet()) << "nothing signalled inside the lock";
  queue.FlushLockLeave();
  EXPECT_FALSE(queue.DequeueEvent()->IsSet()) << "the count did not move";
  queue.FlushQueue();
  EXPECT_EQ(queue.Count(), 0);
  EXPECT_EQ(queue.Size(), 0);
  EXPECT_EQ(queue.Duration(), 0);
  EXPECT_TRUE(queue.EmptyEvent()->IsSet());
  EXPECT_TRUE(shared->IsSet());
}

struct TSide {
  bool present = true;
  bool coverArt = false;
  int packets = 0;
  int size = 1000;
  int64_t duration = 0;  // of each packet, in 1/26000 s
  int extraPackets = 0;
  int64_t extraDuration = 0;
};

struct TFullCase {
  const char* name;
  TSide video, audio;
  bool full;
};

TEST(FFmpegRenderer, TheQueuesAreFullWhenBothStreamsHaveEnoughOr15MiBWait) {
  constexpr int MiB = 1024 * 1024;
  // 26 packets of 900 are 0.9 s, of 1200 1.2 s; 2700 more take 0.9 s above 1 s.
  const TFullCase cases[] = {
      {"26 video packets of 0.9 s and 26 audio packets of 1.2 s", {true, false, 26, 1000, 900},
       {true, false, 26, 1000, 1200}, false},
      {"one more video packet brings its total above 1 s", {true, false, 26, 1000, 900, 1, 2700},
       {true, false, 26, 1000, 1200}, true},
      {"10 MiB and 5 MiB, whatever their durations", {true, false, 1, 10 * MiB, 1}, {true, false, 1, 5 * MiB, 1},
       true},
      {"a byte short of 15 MiB", {true, false, 1, 10 * MiB, 1}, {true, false, 1, 5 * MiB - 1, 1}, false},
      {"no video: the audio queue alone decides", {false}, {true, false, 26, 1000, 1200}, true},
      {"no video and too little audio", {false}, {true, false, 25, 1000, 2000}, false},
      {"cover art never holds the test up", {true, true, 0}, {true, false, 26, 1000, 1200}, true},
      {"packets without durations count by number", {true, false, 26, 1000, 0}, {true, false, 26, 1000, 0}, true},
      {"26 audio packets of exactly 1 s are not more than 1 s", {false}, {true, false, 26, 1000, 1000}, false},
  };
  for (const TFullCase& c : cases) {
    SCOPED_TRACE(c.name);
    TStreams streams;
    TRecordingRenderer video, audio;
    const AVRational base{1, 26000};
    auto setUp = [&](TRecordingRenderer& renderer, const TSide& side, AVMediaType type) {
      if (side.present) renderer.SetStream(streams.Add(type, base, side.coverArt));
      Fill(renderer, side.packets, side.size, side.duration);
      Fill(renderer, side.extraPackets, side.size, side.extraDuration);
    };
    setUp(video, c.video, AVMEDIA_TYPE_VIDEO);
    setUp(audio, c.audio, AVMEDIA_TYPE_AUDIO);
    EXPECT_EQ(ThxFFmpegPlayerBaseRenderer::IsQueueFull(&video, &audio), c.full);
    if (!c.video.present) {
      EXPECT_EQ(ThxFFmpegPlayerBaseRenderer::IsQueueFull(nullptr, &audio), c.full);
    }
  }
}

// A renderer on the H.264 fixture's video stream with its codec open, and
// the file's packets of that stream.
class RendererOnH264 : public ::testing::Test {
 protected:
  void SetUp() override {
    Decoder = ThxFFmpegDecoder::Open(MediaFixtures().Mp4);
    ASSERT_NE(Decoder, nullptr);
    Host.FileLength = Host.End = Decoder->Duration();
    Host.FirstFrameOffset = Decoder->FirstFrameOffset();
    Stream = Decoder->ActiveVideoStream();
    Renderer.SetPlayer(&Host);
    Renderer.SetStream(Stream);
    ASSERT_TRUE(Renderer.InitRenderer());
    ASSERT_TRUE(Renderer.Valid());
  }
  void TearDown() override { Renderer.SetPlayer(nullptr); }

  // The next packet of the video stream, or null at the end.
  AVPacket* NextVideoPacket() {
    AVPacket* packet = NewPacket();
    while (Decoder->ReadFrame(packet) >= 0) {
      if (packet->stream_index == Stream->index) return packet;
      UnrefPacket(packet);
    }
    FreePacket(packet);
    return nullptr;
  }

  // ProcessMessages until the drain is over; the number of calls.
  int DrainToTheEnd() {
    int calls = 0;
    do {
      Renderer.ProcessMessages(false);
    } while (Renderer.DrainState() != dsNone && ++calls < 100);
    return calls;
  }

  std::unique_ptr<ThxFFmpegDecoder> Decoder;
  AVStream* Stream = nullptr;
  TTestHost Host;
  TRecordingRenderer Renderer;
};

TEST_F(RendererOnH264, TheReaderLevelKnowsTheStreamsTimings) {
  EXPECT_FLOAT_EQ(Renderer.FrameRate(), 25.0f);
  EXPECT_TRUE(Renderer.FrameRateValid());
  EXPECT_EQ(Renderer.FrameDelay(), 40000);
  EXPECT_GT(Renderer.GOPDelay(), 0);
  EXPECT_EQ(Renderer.GOPDelay() % 40000, 0);
  EXPECT_EQ(Renderer.Duration(), StreamDurationMicroseconds(Stream));
  EXPECT_EQ(Renderer.StreamType(), AV_CODEC_ID_H264);
  Renderer.DeInitReader();
  EXPECT_FALSE(Renderer.Valid());
  EXPECT_EQ(Renderer.GOPDelay(), 0);
}

TEST_F(RendererOnH264, APacketStalledHalfASecondIsDrainedByForce) {
  AVPacket* first = NextVideoPacket();
  ASSERT_NE(first, nullptr);
  const int64_t position = Host.PacketTimeToPosition(Stream, first->pts);
  ASSERT_TRUE(Renderer.Enqueue(PacketMessage(first)));
  EXPECT_TRUE(Renderer.ProcessMessages(false));
  ASSERT_TRUE(Renderer.Frames.empty()) << "the decoder holds the first picture back for reordering";
  ASSERT_TRUE(Renderer.Pending());
  EXPECT_EQ(Renderer.PendingPacketTime(), position);

  Host.Clock = position + 500000;
  EXPECT_FALSE(Renderer.ProcessMessages(false));
  EXPECT_EQ(Renderer.DrainState(), dsNone) << "half a second is not yet more than half a second";

  Host.Clock = position + 500001;
  EXPECT_FALSE(Renderer.ProcessMessages(false));
  EXPECT_EQ(Renderer.DrainState(), dsDrainForce);
  EXPECT_EQ(Renderer.Frames.size(), 1u) << "the stalled picture came out";
  DrainToTheEnd();
  EXPECT_EQ(Renderer.DrainState(), dsNone);
  EXPECT_FALSE(Renderer.GetEOF()) << "the file has not ended";
  EXPECT_EQ(Renderer.EndOfStreams, 0);
}

TEST_F(RendererOnH264, AnEarlyDrainClearsTheSeekTargetWithoutSettingEOF) {
  ASSERT_TRUE(Renderer.Enqueue(TOmniMessage{kMsgSeekTarget, TOmniValue(int64_t(200000))}));
  Renderer.WantSeekTargetEvent()->SetEvent();
  EXPECT_TRUE(Renderer.ProcessMessages(false));
  EXPECT_TRUE(Renderer.InSeekTarget());
  EXPECT_EQ(Renderer.SeekTarget(), 200000);
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(Renderer.Enqueue(PacketMessage(NextVideoPacket())));
  ASSERT_TRUE(Renderer.Enqueue(TOmniMessage{kMsgDrain, TOmniValue()}));
  while (Renderer.ProcessMessages(false)) {
  }
  DrainToTheEnd();
  EXPECT_EQ(Renderer.Frames.size(), 10u) << "every packet's picture came out";
  EXPECT_FALSE(Renderer.InSeekTarget());
  EXPECT_FALSE(Renderer.WantSeekTargetEvent()->IsSet());
  EXPECT_FALSE(Renderer.GetEOF());
  EXPECT_EQ(Renderer.EndOfStreams, 0);
  EXPECT_EQ(Renderer.DrainState(), dsNone);
}

TEST_F(RendererOnH264, ADrainPastTheEndEndsTheStreamOnceAndTellsThePlayer) {
  for (AVPacket* packet = NextVideoPacket(); packet; packet = NextVideoPacket())
    ASSERT_TRUE(Renderer.Enqueue(PacketMessage(packet)));
  while (Renderer.ProcessMessages(false)) {
  }
  Host.Clock = Host.End;
  DrainToTheEnd();
  EXPECT_EQ(Renderer.Frames.size(), 50u);
  EXPECT_TRUE(Renderer.GetEOF());
  EXPECT_EQ(Renderer.EndOfStreams, 1);
  EXPECT_EQ(Host.EOFUpdates, 1);
  EXPECT_TRUE(Renderer.IsDoneRendering());
  EXPECT_FALSE(Renderer.ProcessMessages(false));
  EXPECT_EQ(Renderer.EndOfStreams, 1) << "an ended stream does not drain again";

  // A seek target waiting in the queue leaves EOF alone; a packet clears it.
  ASSERT_TRUE(Renderer.Enqueue(TOmniMessage{kMsgSeekTarget, TOmniValue(int64_t(0))}));
  EXPECT_TRUE(Renderer.GetEOF());
  EXPECT_TRUE(Renderer.GetReady());
  ASSERT_TRUE(Decoder->SeekFile(0, true));
  ASSERT_TRUE(Renderer.Enqueue(PacketMessage(NextVideoPacket())));
  EXPECT_FALSE(Renderer.GetEOF());
  EXPECT_EQ(Host.EOFUpdates, 2);
}

TEST_F(RendererOnH264, PlayingIsSignalledOnlyWhileReadyAndNotEnded) {
  EXPECT_FALSE(Renderer.PlayingEvent()->IsSet());
  Renderer.SetPlaying(true);
  EXPECT_FALSE(Renderer.PlayingEvent()->IsSet()) << "not ready";
  EXPECT_FALSE(Renderer.ValidMessageLoop());
  ASSERT_TRUE(Renderer.Enqueue(TOmniMessage{kMsgLoopAdjust, TOmniValue()}));
  EXPECT_TRUE(Renderer.PlayingEvent()->IsSet());
  EXPECT_TRUE(Renderer.ValidMessageLoop());
  EXPECT_TRUE(Renderer.ProcessMessages(true));
  EXPECT_TRUE(Renderer.WantAdjustForLoop());
  Renderer.SetEOF(true);
  EXPECT_FALSE(Renderer.PlayingEvent()->IsSet());
  EXPECT_TRUE(Host.State->IsSet());
  EXPECT_FALSE(Renderer.ProcessMessages(true)) << "nothing to do: the loop is not valid";
  Renderer.WantFrameEvent()->SetEvent();
  EXPECT_TRUE(Renderer.WantFrameIsSet());
  EXPECT_EQ(Renderer.WaitForEvent(false, 0), 2u);
  Renderer.ResetEvents();
  EXPECT_EQ(Renderer.WaitForEvent(false, 0), WAIT_TIMEOUT);
  Renderer.SafeStop();
  EXPECT_FALSE(Renderer.GetReady());
}

TEST_F(RendererOnH264, ASeekTargetThatIsNoNumberRaises) {
  int object = 0;
  ASSERT_TRUE(Renderer.Enqueue(TOmniMessage{kMsgSeekTarget, TOmniValue::FromObject(&object)}));
  EXPECT_THROW(Renderer.ProcessMessages(false), Exception);
}

TEST_F(RendererOnH264, AStreamChangeComesBackToTheLevelItHad) {
  ASSERT_TRUE(Renderer.Enqueue(PacketMessage(NextVideoPacket())));
  Renderer.SetStream(Decoder->ActiveAudioStream());
  EXPECT_TRUE(Renderer.IsQueueEmpty()) << "the old stream's packets are gone";
  EXPECT_TRUE(Renderer.Valid());
  EXPECT_EQ(Renderer.StreamType(), AV_CODEC_ID_AAC);
  ASSERT_NE(Renderer.CodecCtx()->Frame, nullptr) << "the renderer level is up again";
  Renderer.SetStream(nullptr);
  EXPECT_FALSE(Renderer.Valid());
  EXPECT_EQ(Renderer.StreamIndex(), -1);
}

// The player as the video renderer sees it: no context (no textures), and
// a clock that counts on from the held position when restarted.
class TVideoTestHost : public TTestHost, public IhxFFmpegVideoRendererHost {
 public:
  int64_t HeldPosition = 0;
  int Restarts = 0;
  IhxContextPtr Context() override { return nullptr; }
  void SetTexture(IhxTexturePtr) override {}
  bool Flip() override { return false; }
  bool PersistVideoProperties() override { return false; }
  bool AllowForceClock() override { return false; }
  bool AllowResync() override { return false; }
  int64_t FrameDelay() override { return 40000; }
  void SetPositionInternal(int64_t Value) override { SetPositionValue(Value); }
  void SetPositionValue(int64_t Value) override {
    HeldPosition = Value;
    RestartClock();
  }
  void RestartClock() override {
    Clock = HeldPosition;
    ++Restarts;
  }
  void FrameUpdated() override {}
};

TEST(FFmpegVideoRenderer, TheClockCountsFromTheSeekTargetOnlyOnceItsPictureIsShown) {
  std::unique_ptr<ThxFFmpegDecoder> decoder = ThxFFmpegDecoder::Open(MediaFixtures().Mp4);
  ASSERT_NE(decoder, nullptr);
  AVStream* stream = decoder->ActiveVideoStream();
  TVideoTestHost host;
  host.FileLength = host.End = decoder->Duration();
  host.FirstFrameOffset = decoder->FirstFrameOffset();
  ThxFFmpegPlayerVideoRenderer renderer;
  renderer.SetPlayer(&host);
  renderer.SetVideoHost(&host);
  renderer.SetPrimary(true);
  renderer.SetStream(stream);
  ASSERT_TRUE(renderer.InitRenderer());
  // Up to Count packets of the video stream into the queue, then all of
  // them through the renderer.
  auto feed = [&](int Count) {
    AVPacket* packet = NewPacket();
    for (int n = 0; n < Count && decoder->ReadFrame(packet) >= 0; UnrefPacket(packet)) {
      if (packet->stream_index != stream->index) continue;
      EXPECT_TRUE(renderer.Enqueue(PacketMessage(av_packet_clone(packet))));
      ++n;
    }
    FreePacket(packet);
    while (renderer.ProcessMessages(false)) {
    }
  };

  ASSERT_TRUE(renderer.Enqueue(TOmniMessage{kMsgSeekTarget, TOmniValue(int64_t(0))}));
  renderer.WantSeekTargetEvent()->SetEvent();
  // The target's decoding (a codec starting its threads, the frames from
  // the key frame on) took longer than the next frames' times.
  host.Clock = 150000;
  feed(25);
  EXPECT_EQ(host.Restarts, 1) << "the target's picture restarts the clock";
  EXPECT_TRUE(host.OnSeekTarget->IsSet());
  EXPECT_GT(renderer.PresentedCount(), 3);
  EXPECT_EQ(renderer.DroppedCount(), 0) << "the frames after the target are on time";

  // Once the target is shown the clock rules: frames behind it are dropped.
  host.Clock = host.End - 1;
  feed(25);
  ASSERT_TRUE(renderer.Enqueue(TOmniMessage{kMsgDrain, TOmniValue()}));
  for (int calls = 0; calls < 100 && (renderer.ProcessMessages(false) || renderer.DrainState() != dsNone); ++calls) {
  }
  EXPECT_GT(renderer.DroppedCount(), 0);
  EXPECT_EQ(host.Restarts, 1);
  renderer.SetPlayer(nullptr);
}

// ---- A pause under the renderer's lock ---------------------------------------------------

// A stream change (a DVD's new program chain) pauses a renderer's loop
// while it holds the renderer's lock. A loop step waiting for that lock
// never paused: the change went on after its one-second wait and took down
// what the step was still to use (the audio context under a fill).
TEST(FFmpegRendererLoop, APauseAskedForUnderTheLockEndsTheStepWaitingForIt) {
  for (const bool audio : {false, true}) {
    SCOPED_TRACE(audio ? "audio fill" : "video loop");
    ThxFFmpegPlayer player;
    ASSERT_TRUE(player.OpenFile(MediaFixtures().Mp4));
    ASSERT_TRUE(player.OnSeekTargetEvent()->WaitForSet(30000));
    ThxFFmpegPlayerBaseRenderer* renderer = audio ? static_cast<ThxFFmpegPlayerBaseRenderer*>(player.AudioRenderer())
                                                  : player.VideoRenderer();
    ASSERT_TRUE(renderer->Valid());
    {
      std::lock_guard guard(renderer->Lock());
      // A frame wanted wakes the paused player's loop; its next step then
      // waits for the lock (a step already under way reaches it well within
      // the time given here).
      renderer->WantFrameEvent()->SetEvent();
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      for (int i = 0; i < 1000 && renderer->SafeEvent()->IsSet(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      ASSERT_FALSE(renderer->SafeEvent()->IsSet()) << "the loop took no step";
      renderer->PauseLoop();
      EXPECT_TRUE(renderer->SafeEvent()->IsSet()) << "the step waiting for the lock is over";
      renderer->WantFrameEvent()->ResetEvent();
    }
    player.CloseFile();
  }
}

}  // namespace
}  // namespace zv
