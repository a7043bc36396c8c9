// The live inputs' sound queue over a recording output: the bounded queue
// drops its oldest entry, an empty queue plays silence, long buffers span
// chunks, Stop empties the queue, and a format's callback fills the chunks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "HX.AudioOutput.Silent.h"
#include "HX.DirectSoundQueue.h"

namespace zv {
namespace {

constexpr uint16_t kSamples = 64;  // mono 16-bit: 128 bytes a chunk
constexpr uint32_t kChunkBytes = kSamples * 2;

// Keeps every chunk it is handed and says when it has enough.
struct TRecording {
  std::mutex Lock;
  std::vector<int16_t> Samples;
  // Compared with all samples since the last clear, not those of one Play. At 0 the first chunk
  // already sets Enough, so this is set before playing.
  size_t Wanted = 0;
  IhxEventObjPtr Enough = ThxEventObj::Create(false);
};

class ThxRecordingOutput : public ThxAudioOutputSilent {
 public:
  explicit ThxRecordingOutput(std::shared_ptr<TRecording> Recording) : FRecording(std::move(Recording)) {}

 protected:
  void ChunkWritten(const void* Data, uint32_t Bytes) override {
    std::lock_guard guard(FRecording->Lock);
    const auto* samples = static_cast<const int16_t*>(Data);
    FRecording->Samples.insert(FRecording->Samples.end(), samples, samples + Bytes / 2);
    if (FRecording->Samples.size() >= FRecording->Wanted) FRecording->Enough->SetEvent();
  }

 private:
  std::shared_ptr<TRecording> FRecording;
};

class DirectSoundQueue : public ::testing::Test {
 protected:
  void SetUp() override {
    SetAudioOutputFactory([this] { return std::make_unique<ThxRecordingOutput>(Recording); });
    Queue = std::make_unique<ThxDirectSoundQueue>();
    ASSERT_TRUE(Queue->OpenDefaultDevice());
    ThxDSAudioFormat format;
    format.Channels = 1;
    format.Frequency = 48000;
    format.Samples = kSamples;
    ASSERT_TRUE(Queue->InitFormat(format));
    EXPECT_EQ(Queue->AudioBytesPerFrame(), kChunkBytes);
  }
  void TearDown() override {
    Queue.reset();
    // The factory from SetUp holds this fixture's pointer, so leaving it installed would let a
    // later test reach a destroyed object.
    SetAudioOutputFactory([] { return std::make_unique<ThxAudioOutputSilent>(); });
  }
  // Plays until Samples samples were written, then pauses.
  std::vector<int16_t> Record(size_t Samples) {
    {
      // The lock is released before Play, because ChunkWritten takes the same mutex and could not
      // signal Enough while it was held.
      std::lock_guard guard(Recording->Lock);
      Recording->Wanted = Samples;
    }
    Queue->Play();
    EXPECT_TRUE(Recording->Enough->WaitForSet(10000));
    Queue->Pause();
    std::lock_guard guard(Recording->Lock);
    EXPECT_GE(Recording->Samples.size(), Samples);
    // This can only grow the vector: a short recording is padded with zeros so the callers'
    // indexes stay in range, and extra samples are kept.
    Recording->Samples.resize(std::max(Recording->Samples.size(), Samples));
    return Recording->Samples;
  }
  void Push(int16_t Value, size_t Count) {
    std::vector<int16_t> samples(Count, Value);
    // The vector dies on return, so tests that play later rely on the queue holding its own copy.
    Queue->RenderAudioBuffer(reinterpret_cast<const uint8_t*>(samples.data()), uint32_t(Count * 2));
  }

  std::shared_ptr<TRecording> Recording = std::make_shared<TRecording>();
  std::unique_ptr<ThxDirectSoundQueue> Queue;
};

TEST_F(DirectSoundQueue, ANinthBufferDropsTheOldestAndTheRestPlayInOrder) {
  // Nothing plays yet, so nothing drains: pushing 9 drives out 1 and leaves 2 to 9.
  for (int16_t v = 1; v <= 9; ++v) Push(v, kSamples);
  EXPECT_EQ(Queue->QueuedCount(), 8u);
  const std::vector<int16_t> played = Record(10 * kSamples);
  // Value v starts at (v - 2) * 64, so 2 is at sample 0 and 9 at 448; the two chunks from 512 on
  // are silence.
  for (int16_t v = 2; v <= 9; ++v)
    for (size_t i = 0; i < kSamples; ++i) ASSERT_EQ(played[(v - 2) * kSamples + i], v) << i;
  for (size_t i = 8 * kSamples; i < 10 * kSamples; ++i) ASSERT_EQ(played[i], 0);
  EXPECT_TRUE(Queue->DequeueEvent()->IsSet());
  EXPECT_EQ(Queue->QueuedCount(), 0u);
}

TEST_F(DirectSoundQueue, ABufferLongerThanAChunkSpansChunksWithoutLoss) {
  // 64 * 7 / 2 is 224 samples, three and a half chunks. The values start at 1 so that none can
  // pass for silence.
  std::vector<int16_t> ramp(kSamples * 7 / 2);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = int16_t(i + 1);
  Queue->RenderAudioBuffer(reinterpret_cast<const uint8_t*>(ramp.data()), uint32_t(ramp.size() * 2));
  // These land at 224 to 226, in the second half of the fourth chunk, so one chunk is filled from
  // two buffers and then silence.
  Push(-5, 3);
  const std::vector<int16_t> played = Record(5 * kSamples);
  for (size_t i = 0; i < ramp.size(); ++i) ASSERT_EQ(played[i], ramp[i]) << i;
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(played[ramp.size() + i], -5);
  for (size_t i = ramp.size() + 3; i < 5 * kSamples; ++i) ASSERT_EQ(played[i], 0) << i;
}

TEST_F(DirectSoundQueue, StopEmptiesTheQueueSoPlayStartsWithSilence) {
  Push(7, kSamples);
  Push(8, kSamples);
  Queue->Stop();
  EXPECT_EQ(Queue->QueuedCount(), 0u);
  EXPECT_TRUE(Queue->DequeueEvent()->IsSet());
  const std::vector<int16_t> played = Record(3 * kSamples);
  for (size_t i = 0; i < played.size(); ++i) ASSERT_EQ(played[i], 0) << i;
}

TEST_F(DirectSoundQueue, TheFormatsCallBackAndTheNewBufferHandlerFillChunks) {
  int16_t next = 40;
  Queue->SetOnGetNewAudioBuffer([&] {
    // Half a chunk per call, so the handler has to run twice a chunk: 40 starts at sample 0, 41 at
    // 32 and 42 at 64.
    std::vector<int16_t> samples(kSamples / 2, next++);
    Queue->SetAudioBuffer(reinterpret_cast<const uint8_t*>(samples.data()), uint32_t(samples.size() * 2));
  });
  const std::vector<int16_t> played = Record(2 * kSamples);
  EXPECT_EQ(played[0], 40);
  EXPECT_EQ(played[kSamples / 2], 41);
  EXPECT_EQ(played[kSamples], 42);
  // The handler refers to the local next, but Queue lives until TearDown, so it is taken off
  // before the test body ends.
  Queue->SetOnGetNewAudioBuffer(nullptr);

  ThxDirectSound sound;
  // The fixture's factory serves this object too, so its chunks go into the same Recording.
  ASSERT_TRUE(sound.OpenDefaultDevice());
  ThxDSAudioFormat format;
  format.Channels = 1;
  format.Frequency = 48000;
  format.Samples = kSamples;
  format.CallBack = [](uint8_t* Stream, uint32_t Len) {
    for (uint32_t i = 0; i < Len / 2; ++i) reinterpret_cast<int16_t*>(Stream)[i] = 1234;
  };
  ASSERT_TRUE(sound.InitFormat(format));
  {
    std::lock_guard guard(Recording->Lock);
    Recording->Samples.clear();
    Recording->Wanted = kSamples;
    // Enough may still be set from Record; the wait below could then return before a new chunk
    // came, with Samples still empty.
    Recording->Enough->ResetEvent();
  }
  sound.Play();
  EXPECT_TRUE(sound.Playing());
  EXPECT_TRUE(Recording->Enough->WaitForSet(10000));
  sound.Stop();
  EXPECT_FALSE(sound.Playing());
  std::lock_guard guard(Recording->Lock);
  EXPECT_EQ(Recording->Samples[0], 1234);
}

TEST(DirectSound, PlayWithoutAFormatDoesNotStartAndAFormatNeedsAnOutput) {
  ThxDirectSound sound;
  ThxDSAudioFormat format;
  format.Channels = 2;
  format.Frequency = 44100;
  format.Samples = 1024;
  EXPECT_FALSE(sound.InitFormat(format));
  sound.Play();
  EXPECT_FALSE(sound.Playing());
  SetAudioOutputFactory([] { return std::make_unique<ThxAudioOutputSilent>(); });
  ASSERT_TRUE(sound.OpenDefaultDevice());
  // The output is open now and only this field differs from the accepted format below, so the
  // refusal comes from the format.
  format.Format = 2;
  EXPECT_FALSE(sound.InitFormat(format));
  format.Format = 1;
  EXPECT_TRUE(sound.InitFormat(format));
  // 1024 samples * 2 channels * 2 bytes.
  EXPECT_EQ(sound.AudioBytesPerFrame(), 4096u);
}

}  // namespace
}  // namespace zv
