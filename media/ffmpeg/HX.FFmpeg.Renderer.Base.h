// The bounded message queue between the FFmpeg player's decode thread and
// its renderers, and the base of the renderers (video, audio, subpicture).
//
// The decode thread posts messages into the queue of the renderer whose
// stream a packet belongs to: 1 a packet (a reference-counted clone the
// queue owns), 2 drain, 3 forced drain, 4 a seek target (Int64 position),
// 7 loop adjust, 20 and up a subclass's own. The renderer's thread takes
// them out in ProcessMessages, decodes with its stream codec (through the
// subclass's DecodePacketMsg) and keeps the bookkeeping here: draining at
// the end of a stream or when a packet stalls in the decoder for more than
// half a second of clock time, the end-of-stream flag, the seek target.
// The queue keeps running totals of its packets' bytes and durations, so
// the full test of the decode thread is constant-time.
//
// A renderer reaches its player only through IhxFFmpegRendererHost (the
// clock, the end positions and durations, the packet-time conversion, the
// shared events and the end-of-file update); the player implements it.
// A renderer goes up through four levels (basic info, reader, renderer,
// player) and down in reverse; a stream change takes it down and back up
// to the level it had.
//
// Lock order, outermost first: a renderer's FLock (re-entrant: decoding,
// queue operations, stream changes), then its queue's FLock (the nested
// flush lock), then its FValueLock (innermost: the Playing, EOF and Ready
// flags). No renderer holds its value lock while taking another's; SetEOF
// asks the host to update its end-of-file event only after releasing it.
// The player locks the three queues in the order video, audio,
// subpicture. A renderer's own loop (its thread, or the audio context's
// fill) takes FLock through EnterLoopLock, which gives up once the loop's
// pause is asked for: a stream change pauses the loop while it holds FLock,
// and a loop waiting for it never paused (the change went on after its
// one-second wait, and tore down what the loop was still to use).
//
// Subclasses must call DeInitBasicInfo in their own destructors: their
// overrides are gone by the time the base destructor runs.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "HX.FFmpeg.Decoder.h"
#include "HX.OmniQueue.h"
#include "HX.Sync.h"

namespace zv {

enum ThxDrainState { dsNone, dsDrain, dsDrainForce };

// Message ids of the queue.
constexpr uint16_t kMsgPacket = 1;
constexpr uint16_t kMsgDrain = 2;
constexpr uint16_t kMsgDrainForce = 3;
constexpr uint16_t kMsgSeekTarget = 4;
constexpr uint16_t kMsgLoopAdjust = 7;
constexpr uint16_t kMsgCustom = 20;

// A packet message; the queue owns Packet once it is enqueued.
TOmniMessage PacketMessage(AVPacket* Packet);
// The packet of a packet message, null for any other.
AVPacket* MessagePacket(const TOmniMessage& Msg);

class ThxFFmpegMessageQueue {
 public:
  ThxFFmpegMessageQueue(int numMessages, bool createEventObserver);
  // Frees the packets still queued.
  ~ThxFFmpegMessageQueue();
  ThxFFmpegMessageQueue(const ThxFFmpegMessageQueue&) = delete;
  ThxFFmpegMessageQueue& operator=(const ThxFFmpegMessageQueue&) = delete;

  // False when the queue is full; the caller keeps the message then.
  bool Enqueue(TOmniMessage Msg);
  bool TryDequeue(TOmniMessage& Msg);
  // Dequeues every message and frees their packets.
  void FlushQueue();
  static void ClearMsgPacket(TOmniMessage& Msg);

  // The nested queue lock: the outermost leave sets the events by how the
  // count moved while it was held (see the .cpp), so a flush of several
  // queues under one lock changes each event once.
  void FlushLockEnter();
  void FlushLockLeave();
  void ResetEvents();

  int32_t Count();
  int32_t Size();
  int64_t Duration();
  int Capacity() const { return int(FQueue.Capacity()); }
  const IhxEventObjPtr& DequeueEvent() const { return FDequeueEvent; }
  const IhxEventObjPtr& EnqueueEvent() const { return FEnqueueEvent; }
  const IhxEventObjPtr& EmptyEvent() const { return FEmptyEvent; }
  IhxEventObjPtr SharedDequeueEvent();
  void SetSharedDequeueEvent(IhxEventObjPtr Event);

 private:
  TOmniMessageQueue FQueue;
  std::atomic<int32_t> FFLushLockCount{0};
  int32_t FCount = 0;
  int32_t FSize = 0;
  int64_t FDuration = 0;
  int32_t FStartCount = 0;
  IhxEventObjPtr FDequeueEvent;
  IhxEventObjPtr FSharedDequeueEvent;
  IhxEventObjPtr FEnqueueEvent;
  IhxEventObjPtr FEmptyEvent;
  ThxCriticalSection FLock;
};

// What a renderer asks of its player.
class IhxFFmpegRendererHost {
 public:
  virtual ~IhxFFmpegRendererHost() = default;
  // The play clock, microseconds.
  virtual int64_t ClockPosition() = 0;
  // Where playback really ends (the clip's end or the file's).
  virtual int64_t ActualEndPos() = 0;
  virtual int64_t FileDuration() = 0;
  // AV_NOPTS_VALUE when unknown.
  virtual int64_t Duration() = 0;
  // Where playback starts (the clip's start, 0 for the whole file): a
  // picture before it is never due.
  virtual int64_t ClipStartPos() { return 0; }
  // A position change is asked for that the decode thread has not carried
  // out yet (flushed the renderers for): what a renderer still decodes is
  // from before it.
  virtual bool SeekPending() { return false; }
  // The demuxer has reached the end of the readable data.
  virtual bool InputEnded() { return false; }
  // A packet time of Stream as a clock position.
  virtual int64_t PacketTimeToPosition(const AVStream* Stream, int64_t PTS) = 0;
  // The player's own player level is up.
  virtual bool PlayerInited() = 0;
  virtual IhxEventObjPtr DequeueEvent() = 0;
  virtual IhxEventObjPtr WantResyncEvent() = 0;
  virtual IhxEventObjPtr WantSeekEvent() = 0;
  virtual IhxEventObjPtr InSeekingEvent() = 0;
  virtual IhxEventObjPtr OnSeekTargetEvent() = 0;
  virtual IhxEventObjPtr StateEvent() = 0;
  // Reads every renderer's EOF (each under its own value lock).
  virtual void UpdateEOFEvent() = 0;
};

class ThxFFmpegPlayerBaseRenderer {
 public:
  // QueueCapacity messages fit the queue (the base's capacity is 250).
  explicit ThxFFmpegPlayerBaseRenderer(int QueueCapacity = kDefaultQueueCapacity);
  virtual ~ThxFFmpegPlayerBaseRenderer();
  ThxFFmpegPlayerBaseRenderer(const ThxFFmpegPlayerBaseRenderer&) = delete;
  ThxFFmpegPlayerBaseRenderer& operator=(const ThxFFmpegPlayerBaseRenderer&) = delete;

  static constexpr int kDefaultQueueCapacity = 250;

  const std::string& Name() const { return FName; }
  void SetName(std::string Value) { FName = std::move(Value); }
  IhxFFmpegRendererHost* Player() const { return FPlayer.load(std::memory_order_acquire); }
  // Null detaches (the shared events are let go of).
  void SetPlayer(IhxFFmpegRendererHost* Value);
  AVStream* Stream() const { return FStream; }
  void SetStream(AVStream* Value);
  int StreamIndex() const { return FStream ? FStream->index : -1; }
  int StreamType() const { return FStream ? int(FStream->codecpar->codec_id) : 0; }
  ThxFFmpegStreamCodec* CodecCtx() const { return FCodecCtx.get(); }
  ThxFFmpegMessageQueue& Queue() { return *FQueue; }
  bool PlayerInited() const { return FPlayerInited; }
  bool Primary() const { return FPrimary; }
  void SetPrimary(bool Value) { FPrimary = Value; }
  int64_t Duration() const { return FDuration; }
  void SetDuration(int64_t Value) { FDuration = Value; }
  int64_t GOPDelay() const { return FGOPDelay; }
  int64_t FrameDelay() const { return FFrameDelay; }
  float FrameRate() const { return FFrameRate; }
  bool FrameRateValid() const { return FFrameRateValid; }
  // A stream and a codec are present. A flag of its own, kept with every
  // change of either, since a DVD's decode thread changes the streams while
  // the player's callers and the other renderers' threads ask (they may hold
  // their own renderer's lock, so asking must not take this one's).
  bool Valid() const { return FValid.load(); }
  ThxCriticalSection& Lock() { return FLock; }
  int64_t LastRenderTime() const { return FLastRenderTime; }
  int64_t LastFrameTime() const { return FLastFrameTime.load(); }
  void SetLastFrameTime(int64_t Value) { FLastFrameTime.store(Value); }
  bool Pending() const { return FPending; }
  int64_t PendingPacketTime() const { return FPendingPacketTime; }
  bool InSeekTarget() const { return FInSeekTarget; }
  int64_t SeekTarget() const { return FSeekTarget; }
  ThxDrainState DrainState() const { return FDrainState; }
  bool WantAdjustForLoop() const { return FWantAdjustForLoop; }

  // (EOF is the C library's macro, hence the Get forms.)
  bool GetPlaying();
  bool GetEOF();
  bool GetReady();
  void SetPlaying(bool Value);
  void SetReady(bool Value);
  void SetEOF(bool Value);

  const IhxEventObjPtr& PlayingEvent() const { return FPlayingEvent; }
  const IhxEventObjPtr& WantFrameEvent() const { return FWantFrameEvent; }
  const IhxEventObjPtr& WantSeekTargetEvent() const { return FWantSeekTargetEvent; }
  const IhxEventObjPtr& SafeEvent() const { return FSafeEvent; }
  IhxEventObjPtr AbortEvent() { return GetAbortEvent(); }
  const IhxEventObjPtr& DequeueEvent() const { return FQueue->DequeueEvent(); }
  const IhxEventObjPtr& WantResyncEvent() const { return FWantResyncEvent; }
  const IhxEventObjPtr& WantSeekEvent() const { return FWantSeekEvent; }
  const IhxEventObjPtr& InSeekingEvent() const { return FInSeekingEvent; }
  const IhxEventObjPtr& OnSeekTargetEvent() const { return FOnSeekTargetEvent; }
  const IhxEventObjPtr& StateEvent() const { return FStateEvent; }

  bool InitBasicInfo();
  void DeInitBasicInfo();
  bool InitReader();
  void DeInitReader();
  bool InitRenderer();
  void DeInitRenderer();
  bool InitPlayer();
  void DeInitPlayer();

  // The renderer thread's loop: started by the player level, paused (and
  // waited for) by stops and device losses. Nothing without a thread.
  virtual void StartLoop() {}
  virtual void PauseLoop() {}

  void SafeStop();
  void FlushQueueAndCodec();
  void FlushQueue();

  // The file this renderer's stream is of, for FFmpeg's messages.
  void SetMediaName(const std::string& Value);

  // Puts Msg into the queue (false when full: the caller keeps it and
  // tries again); Ready is set either way, and every message but a seek
  // target or loop adjust clears EOF.
  bool Enqueue(TOmniMessage Value);
  bool TryDequeue(TOmniMessage& Msg);
  void LockQueue() { FQueue->FlushLockEnter(); }
  void UnLockQueue() { FQueue->FlushLockLeave(); }
  void ResetQueueEvents() { FQueue->ResetEvents(); }

  // One step of the renderer thread: one message, or one drain step; true
  // when a message was dequeued.
  bool ProcessMessages(bool CheckForValidLoop);
  void ProcessAllMessages();

  // The index of the first set event (0 abort), or WAIT_TIMEOUT.
  uint32_t WaitForEvent(bool SeekEvents, uint32_t Timeout);
  // Playing, a frame wanted or a seek target coming.
  bool ValidMessageLoop();
  // Waits (at most 2 s) until the renderer thread is at its safe point
  // with nothing waking it.
  void WaitForSafeEvent();
  bool WantFrameIsSet();
  void ResetEvents();

  bool IsDoneRendering();
  // Nothing queued and no packet held back.
  bool IsQueueEmpty();
  // All three done; a null renderer is done.
  static bool IsDoneRendering(ThxFFmpegPlayerBaseRenderer* Video, ThxFFmpegPlayerBaseRenderer* Audio,
                              ThxFFmpegPlayerBaseRenderer* Subpicture);
  // The decode thread's full test over the video and audio queues.
  static bool IsQueueFull(ThxFFmpegPlayerBaseRenderer* Video, ThxFFmpegPlayerBaseRenderer* Audio);

  // The queue totals at which the full test says full.
  static constexpr int64_t kFullQueueBytes = 15728640;
  static constexpr int32_t kEnoughMessages = 26;

 protected:
  // The subclass's part, in this order.
  virtual bool DoInitBasicInfo() { return true; }
  virtual void DoDeInitBasicInfo() {}
  virtual bool DoInitReader() { return true; }
  virtual void DoDeInitReader() {}
  virtual bool DoInitRenderer() { return true; }
  virtual void DoDeInitRenderer() {}
  virtual bool DoInitPlayer() { return true; }
  virtual void DoDeInitPlayer() {}
  virtual void AllocFrames();
  virtual void FreeFrames();
  virtual IhxEventObjPtr GetAbortEvent() { return nullptr; }
  // Decodes one packet (an empty one while draining) and presents or keeps
  // what comes out; true when output was produced. aResult is the codec's
  // result (AVERROR_EOF when the decoder is empty).
  virtual bool DecodePacketMsg(AVPacket* Packet, int& aResult, bool NotForced, bool InSeekTarget,
                               bool WantFrame) = 0;
  // Once, when a drain has emptied the decoder at the end of the stream.
  virtual void EndOfStream() {}
  // EOF went from set to clear (on whichever thread cleared it, outside the
  // value lock, before the host's end-of-file update).
  virtual void EOFCleared() {}
  virtual void ProcessCustomMessage(const TOmniMessage&) {}
  virtual void FlushBuffers();
  // The subclass still holds decoded output it has not presented (a
  // picture waiting for its time): the renderer is not done.
  virtual bool HoldsOutput() { return false; }

  // Keeps Packet (a new reference to it) to go into the decoder before the
  // next message: the decoder still had output to give before it could take
  // it, and that output waits outside the renderer's lock. A flush drops it.
  void HoldPacket(const AVPacket* Packet);
  // The same for a packet nothing was taken from: the step that dequeued it
  // reports no message taken, so that callers looping over the messages
  // stop until the output before it has gone.
  void PutBack(const AVPacket* Packet);
  void SetDrainState(ThxDrainState Value);
  bool IsPastEnd();
  // Clears InSeekTarget and (when Valid) the want-frame and seek-target events.
  void ClearSeekTarget();
  // The stream has enough queued for the full test.
  bool HasEnough();
  // A position change is on its way: what the renderer decodes now is from
  // before it, never due.
  bool BeforePendingSeek();
  // FLock for the renderer's own loop: false, not taken, once the loop's
  // abort event is set (a renderer without one waits for the lock).
  bool EnterLoopLock();

  std::string FName;
  // Set by the player's thread, tested by the audio context's fill thread.
  std::atomic<IhxFFmpegRendererHost*> FPlayer{nullptr};
  bool FBasicInfoInited = false;
  bool FReaderInited = false;
  bool FRendererInited = false;
  bool FPlayerInited = false;
  AVStream* FStream = nullptr;
  std::unique_ptr<ThxFFmpegMessageQueue> FQueue;
  std::unique_ptr<ThxFFmpegStreamCodec> FCodecCtx;
  ThxCriticalSection FLock;
  std::atomic<bool> FValid{false};
  ThxCriticalSection FValueLock;
  bool FPlaying = false;
  bool FEOF = false;
  bool FReady = false;
  // Written under FLock; the video thread's loop looks at it without it.
  std::atomic<ThxDrainState> FDrainState{dsNone};
  std::atomic<int64_t> FLastFrameTime{0};
  bool FPending = false;
  int64_t FPendingPacketTime = 0;
  bool FInSeekTarget = false;
  int64_t FSeekTarget = 0;
  bool FPrimary = false;
  int64_t FDuration = 0;
  int64_t FGOPDelay = 0;
  int64_t FFrameDelay = 0;
  float FFrameRate = 0;
  bool FFrameRateValid = false;
  // The decoder threads of the stream codec (0: FFmpeg chooses).
  int FDecoderThreads = 0;
  IhxEventObjPtr FPlayingEvent;
  IhxEventObjPtr FWantFrameEvent;
  IhxEventObjPtr FWantSeekTargetEvent;
  IhxEventObjPtr FSafeEvent;
  IhxEventObjPtr FWantResyncEvent;
  IhxEventObjPtr FWantSeekEvent;
  IhxEventObjPtr FInSeekingEvent;
  IhxEventObjPtr FOnSeekTargetEvent;
  IhxEventObjPtr FStateEvent;
  bool FWantAdjustForLoop = false;
  bool FWantLoopCatchup = false;
  int64_t FLastRenderTime = 0;
  // Under FLock.
  std::string FMediaName;
  // The input has ended and a drain emptied the decoder, so this stream is
  // over once its last frame has had its time (a file cut short ends there,
  // not at the duration its header states). Set under FLock; atomic because
  // the sound device's thread asks IsPastEnd without it.
  std::atomic<bool> FInputDrained{false};

 private:
  void DropHeldPacket();
  AVPacket* FHeldPacket = nullptr;
  // Set by PutBack during one step.
  bool FPutBack = false;
  void UpdatePlayingEvent();
  void ComputeTimings();
  // Stands in for an event nobody made in the waits.
  IhxEventObjPtr FNeverSet;
};

}  // namespace zv
