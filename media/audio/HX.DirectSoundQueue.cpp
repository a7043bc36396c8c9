/*
 * Passes blocks of samples from producers to the audio thread and cuts them into chunks.
 * RenderAudioBuffer appends stamped copies under FQueueLock; FillChunk copies from the current
 * buffer and calls NextBuffer whenever that is used up. The current buffer has no lock of its own,
 * so FlushAudioQueue pauses the thread before it clears it.
 */
#include "HX.DirectSoundQueue.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace zv {

namespace {

int64_t MicroTick() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

IhxDSQueueItemPtr ThxDSQueueItem::CreateNewItem(const uint8_t* Buffer, uint32_t Size, int64_t TimeStamp) {
  auto item = std::make_shared<ThxDSQueueItem>();
  if (Buffer && Size > 0) item->FAudioBuffer.assign(Buffer, Buffer + Size);
  item->FTimeStamp = TimeStamp;
  return item;
}

void ThxDSQueueItem::TakeData(std::vector<uint8_t>& AudioBuffer, uint32_t& AudioBufferSize) {
  AudioBufferSize = uint32_t(FAudioBuffer.size());
  AudioBuffer = std::move(FAudioBuffer);
  FAudioBuffer.clear();
}

ThxDirectSoundQueue::ThxDirectSoundQueue() : FDequeueEvent(ThxEventObj::Create(true)) {}

// Stops the thread while this class's FillChunk and queue still exist; the base destructor would
// be too late.
ThxDirectSoundQueue::~ThxDirectSoundQueue() { Stop(); }

void ThxDirectSoundQueue::RenderAudioBuffer(const uint8_t* Buffer, uint32_t Size) {
  if (!Buffer || Size == 0) return;
  // The copy is made before the lock is taken, so a large block does not hold up the audio thread.
  IhxDSQueueItemPtr item = ThxDSQueueItem::CreateNewItem(Buffer, Size, MicroTick());
  std::lock_guard guard(FQueueLock);
  if (FAudioQueue.size() >= kQueueSize) FAudioQueue.pop_front();
  FAudioQueue.push_back(std::move(item));
  FDequeueEvent->ResetEvent();
}

void ThxDirectSoundQueue::SetAudioBuffer(const uint8_t* Buffer, uint32_t Size) {
  if (Buffer && Size > 0)
    FAudioBuffer.assign(Buffer, Buffer + Size);
  else
    FAudioBuffer.clear();
  FAudioBufferSize = uint32_t(FAudioBuffer.size());
  FAudioBufferOffset = 0;
}

size_t ThxDirectSoundQueue::QueuedCount() {
  std::lock_guard guard(FQueueLock);
  return FAudioQueue.size();
}

int64_t ThxDirectSoundQueue::OldestTimeStamp() {
  std::lock_guard guard(FQueueLock);
  return FAudioQueue.empty() ? 0 : FAudioQueue.front()->GetTimeStamp();
}

void ThxDirectSoundQueue::FlushAudioQueue() {
  // Read before Pause, which clears the playing state. Called from Stop it is already false, so
  // the flush does not start playback again.
  const bool playing = Playing();
  ThxDirectSound::Pause();
  {
    std::lock_guard guard(FQueueLock);
    FAudioQueue.clear();
  }
  SetAudioBuffer(nullptr, 0);
  FDequeueEvent->SetEvent();
  if (playing) Play();
}

void ThxDirectSoundQueue::Play() {
  FStartClock = MicroTick();
  ThxDirectSound::Play();
}

void ThxDirectSoundQueue::Stop() {
  ThxDirectSound::Stop();
  FlushAudioQueue();
}

bool ThxDirectSoundQueue::NextBuffer() {
  // Drops the used buffer and resets the offset first. A handler that supplies nothing thus leaves
  // the size at 0 and the result false, and TakeData below needs to set only the data and size.
  SetAudioBuffer(nullptr, 0);
  if (FOnGetNewAudioBuffer) {
    // A handler replaces the queue as the source: while one is set, queued entries are not taken.
    FOnGetNewAudioBuffer();
  } else {
    IhxDSQueueItemPtr item;
    {
      std::lock_guard guard(FQueueLock);
      if (!FAudioQueue.empty()) {
        item = std::move(FAudioQueue.front());
        FAudioQueue.pop_front();
      }
    }
    FDequeueEvent->SetEvent();
    if (item) item->TakeData(FAudioBuffer, FAudioBufferSize);
  }
  return FAudioBufferSize > 0;
}

void ThxDirectSoundQueue::FillChunk(uint8_t* Data, uint32_t Bytes) {
  // Cleared up front, so whatever the loop leaves unfilled, when buffers run out or on an abort,
  // is silence.
  std::memset(Data, 0, Bytes);
  uint32_t pos = 0;
  while (pos < Bytes && !GetAbortThread()) {
    if (FAudioBufferOffset >= FAudioBufferSize && !NextBuffer()) break;
    // For chunks of 3840 bytes and a buffer of 5000, the first chunk takes 3840; the next takes
    // the remaining 1160 and then 2680 from the following buffer.
    const uint32_t n = std::min(Bytes - pos, FAudioBufferSize - FAudioBufferOffset);
    std::memcpy(Data + pos, FAudioBuffer.data() + FAudioBufferOffset, n);
    FAudioBufferOffset += n;
    pos += n;
  }
}

}  // namespace zv
