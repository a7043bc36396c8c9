// The sound of the live inputs: capture threads push blocks of samples
// (RenderAudioBuffer) into a bounded queue of 8 entries, and the "DSAudio"
// thread of the underlying ThxDirectSound plays them chunk after chunk.
//
// Guarantees:
// - A full queue drops its oldest entry: at most 8 buffers wait besides the
//   one being played, so a stalled output never holds more than that.
// - A producer never waits: the queue's lock is held only to move one entry.
// - With nothing queued the chunk is silence and the dequeue event is set.
// - A buffer longer than a chunk is played across chunks without loss.
// - Stop empties the queue, so a later Play starts with nothing old.
//
// Threads and lock order: FQueueLock guards the queue and is never held
// around another lock or a callback; the current buffer (FAudioBuffer) is
// touched only on "DSAudio", or by FlushAudioQueue while the thread is paused.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "HX.DirectSound.h"
#include "HX.Sync.h"

namespace zv {

class IhxDSQueueItem {
 public:
  virtual ~IhxDSQueueItem() = default;
  virtual const uint8_t* GetAudioBuffer() const = 0;
  virtual uint32_t GetAudioBufferSize() const = 0;
  virtual int64_t GetTimeStamp() const = 0;
  // Hands the samples over and leaves the item empty.
  virtual void TakeData(std::vector<uint8_t>& AudioBuffer, uint32_t& AudioBufferSize) = 0;
};
using IhxDSQueueItemPtr = std::shared_ptr<IhxDSQueueItem>;

class ThxDSQueueItem : public IhxDSQueueItem {
 public:
  // A copy of Size bytes at Buffer, stamped with TimeStamp (microseconds).
  static IhxDSQueueItemPtr CreateNewItem(const uint8_t* Buffer, uint32_t Size, int64_t TimeStamp);

  const uint8_t* GetAudioBuffer() const override { return FAudioBuffer.data(); }
  uint32_t GetAudioBufferSize() const override { return uint32_t(FAudioBuffer.size()); }
  int64_t GetTimeStamp() const override { return FTimeStamp; }
  void TakeData(std::vector<uint8_t>& AudioBuffer, uint32_t& AudioBufferSize) override;

 private:
  std::vector<uint8_t> FAudioBuffer;
  int64_t FTimeStamp = 0;
};

// Supplies the next buffer through SetAudioBuffer (on "DSAudio").
using ThxGetNewAudioBufferEvent = std::function<void()>;

class ThxDirectSoundQueue : public ThxDirectSound {
 public:
  static constexpr size_t kQueueSize = 8;

  ThxDirectSoundQueue();
  ~ThxDirectSoundQueue() override;

  // On a capture thread: queues a copy of Size bytes at Buffer.
  void RenderAudioBuffer(const uint8_t* Buffer, uint32_t Size);
  // Copies a buffer in as the one to play (for an OnGetNewAudioBuffer handler).
  void SetAudioBuffer(const uint8_t* Buffer, uint32_t Size);
  // Pauses, forgets what is queued and being played, and plays again when it
  // was playing.
  void FlushAudioQueue();
  void Play() override;
  void Stop() override;

  void SetOnGetNewAudioBuffer(ThxGetNewAudioBufferEvent Handler) { FOnGetNewAudioBuffer = std::move(Handler); }
  const IhxEventObjPtr& DequeueEvent() const { return FDequeueEvent; }
  size_t QueuedCount();
  // The arrival stamp of the entry that waits longest (0 when none).
  int64_t OldestTimeStamp();

 protected:
  void FillChunk(uint8_t* Data, uint32_t Bytes) override;

 private:
  bool NextBuffer();

  std::mutex FQueueLock;
  std::deque<IhxDSQueueItemPtr> FAudioQueue;
  std::vector<uint8_t> FAudioBuffer;
  uint32_t FAudioBufferSize = 0;
  uint32_t FAudioBufferOffset = 0;
  IhxEventObjPtr FDequeueEvent;
  int64_t FStartClock = 0;
  ThxGetNewAudioBufferEvent FOnGetNewAudioBuffer;
};

}  // namespace zv
