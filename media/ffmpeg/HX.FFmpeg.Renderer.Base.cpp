/*
 * Feeds one stream's packets from a bounded message queue to its codec and keeps the state that
 * says whether the stream plays, drains or has ended. Setup climbs four levels (basic info,
 * reader, renderer, player): each Init first brings up the level below, each DeInit first takes
 * down the level above. ProcessMessages is the working step: it takes a held packet or the next
 * message, hands packets to the derived class's DecodePacketMsg and turns the result into pending,
 * drain or EOF state. FLock guards queue and codec work and is entered again by nested calls;
 * FValueLock guards the playing, ready and EOF flags, which FPlayingEvent mirrors.
 */
#include "HX.FFmpeg.Renderer.Base.h"

#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>

#include "HX.FFmpeg.Log.h"
#include "HX.SysUtils.h"

namespace zv {

// The message carries the bare pointer, no copy: whoever dequeues it must free the packet, as
// ClearMsgPacket and ProcessMessages do.
TOmniMessage PacketMessage(AVPacket* Packet) { return TOmniMessage{kMsgPacket, TOmniValue::FromObject(Packet)}; }

AVPacket* MessagePacket(const TOmniMessage& Msg) {
  if (Msg.MsgID != kMsgPacket || !Msg.MsgData.IsObject()) return nullptr;
  return static_cast<AVPacket*>(Msg.MsgData.AsObject());
}

// ---- Queue -----------------------------------------------------------------------

ThxFFmpegMessageQueue::ThxFFmpegMessageQueue(int numMessages, bool)
    : FQueue(size_t(numMessages > 0 ? numMessages : 1)),
      FDequeueEvent(ThxEventObj::Create(true)),
      FEnqueueEvent(ThxEventObj::Create(false)),
      FEmptyEvent(ThxEventObj::Create(true)) {}

ThxFFmpegMessageQueue::~ThxFFmpegMessageQueue() { FlushQueue(); }

// Enter and Leave pairs may nest. Only the outermost Enter notes the count, so Leave signals the
// net change once: a flush of 5 messages starts at 5, ends at 0 and raises one "room" signal
// instead of five.
void ThxFFmpegMessageQueue::FlushLockEnter() {
  FLock.Acquire();
  if (FFLushLockCount.fetch_add(1) == 0) FStartCount = FCount;
}

void ThxFFmpegMessageQueue::FlushLockLeave() {
  if (FFLushLockCount.fetch_sub(1) == 1) {
    // The enqueue and dequeue events tell the direction of the last net change, not whether
    // messages remain: going from 5 to 4 resets FEnqueueEvent though 4 are left. An unchanged
    // count, such as a refused Enqueue, leaves both as they were.
    if (FCount < FStartCount) {
      FDequeueEvent->SetEvent();
      ThxEventObj::SetEvent(FSharedDequeueEvent);
      FEnqueueEvent->ResetEvent();
    } else if (FCount > FStartCount) {
      FEnqueueEvent->SetEvent();
      FDequeueEvent->ResetEvent();
      ThxEventObj::ResetEvent(FSharedDequeueEvent);
    }
    if (FCount == 0)
      FEmptyEvent->SetEvent();
    else
      FEmptyEvent->ResetEvent();
  }
  FLock.Release();
}

// When the queue refuses the message, nothing is counted or freed. The packet's fields are read
// while the lock is still held, since a consumer could otherwise take and free the packet first.
bool ThxFFmpegMessageQueue::Enqueue(TOmniMessage Msg) {
  FlushLockEnter();
  const AVPacket* packet = MessagePacket(Msg);
  const bool queued = FQueue.Enqueue(Msg);
  if (queued) {
    ++FCount;
    if (packet) {
      FSize += packet->size;
      FDuration += packet->duration;
    }
  }
  FlushLockLeave();
  return queued;
}

// Subtracts what Enqueue added, read again from the packet, so a packet's size and duration must
// not change while it is queued or the totals drift.
bool ThxFFmpegMessageQueue::TryDequeue(TOmniMessage& Msg) {
  FlushLockEnter();
  const bool taken = FQueue.TryDequeue(Msg);
  if (taken) {
    --FCount;
    if (const AVPacket* packet = MessagePacket(Msg)) {
      FSize -= packet->size;
      FDuration -= packet->duration;
    }
  }
  FlushLockLeave();
  return taken;
}

void ThxFFmpegMessageQueue::ClearMsgPacket(TOmniMessage& Msg) {
  AVPacket* packet = MessagePacket(Msg);
  FreePacket(packet);
  if (Msg.MsgID == kMsgPacket) Msg.MsgData = TOmniValue();
}

void ThxFFmpegMessageQueue::FlushQueue() {
  FlushLockEnter();
  // The outer lock makes the whole loop one change, and keeps another thread from adding messages
  // between two dequeues.
  TOmniMessage msg;
  while (TryDequeue(msg)) ClearMsgPacket(msg);
  FlushLockLeave();
}

void ThxFFmpegMessageQueue::ResetEvents() {
  FDequeueEvent->ResetEvent();
  ThxEventObj::ResetEvent(SharedDequeueEvent());
}

int32_t ThxFFmpegMessageQueue::Count() {
  std::lock_guard guard(FLock);
  return FCount;
}

int32_t ThxFFmpegMessageQueue::Size() {
  std::lock_guard guard(FLock);
  return FSize;
}

int64_t ThxFFmpegMessageQueue::Duration() {
  std::lock_guard guard(FLock);
  return FDuration;
}

IhxEventObjPtr ThxFFmpegMessageQueue::SharedDequeueEvent() {
  std::lock_guard guard(FLock);
  return FSharedDequeueEvent;
}

void ThxFFmpegMessageQueue::SetSharedDequeueEvent(IhxEventObjPtr Event) {
  std::lock_guard guard(FLock);
  FSharedDequeueEvent = std::move(Event);
}

// ---- Renderer: construction and state --------------------------------------------

ThxFFmpegPlayerBaseRenderer::ThxFFmpegPlayerBaseRenderer(int QueueCapacity)
    : FQueue(std::make_unique<ThxFFmpegMessageQueue>(QueueCapacity, true)),
      FPlayingEvent(ThxEventObj::Create(false)),
      FWantFrameEvent(ThxEventObj::Create(false)),
      FWantSeekTargetEvent(ThxEventObj::Create(false)),
      FSafeEvent(ThxEventObj::Create(true)),
      FNeverSet(ThxEventObj::Create(false)) {}

// Virtual calls made from here no longer reach a derived class, so a class that overrides the
// DoDeInit steps has to take its levels down in its own destructor. SetPlayer(nullptr) comes
// before the queue goes, because it detaches the queue's shared event.
ThxFFmpegPlayerBaseRenderer::~ThxFFmpegPlayerBaseRenderer() {
  DeInitBasicInfo();
  DropHeldPacket();
  SetPlayer(nullptr);
  FQueue.reset();
  FCodecCtx.reset();
}

bool ThxFFmpegPlayerBaseRenderer::GetPlaying() {
  std::lock_guard guard(FValueLock);
  return FPlaying;
}

bool ThxFFmpegPlayerBaseRenderer::GetEOF() {
  std::lock_guard guard(FValueLock);
  return FEOF;
}

bool ThxFFmpegPlayerBaseRenderer::GetReady() {
  std::lock_guard guard(FValueLock);
  return FReady;
}

// Call with FValueLock held. The playing event is set only while all three flags agree; the state
// event is set either way, so that a waiter looks again after each change.
void ThxFFmpegPlayerBaseRenderer::UpdatePlayingEvent() {
  if (FPlaying && !FEOF && FReady)
    FPlayingEvent->SetEvent();
  else
    FPlayingEvent->ResetEvent();
  ThxEventObj::SetEvent(FStateEvent);
}

void ThxFFmpegPlayerBaseRenderer::SetPlaying(bool Value) {
  std::lock_guard guard(FValueLock);
  if (FPlaying == Value) return;
  FPlaying = Value;
  UpdatePlayingEvent();
}

void ThxFFmpegPlayerBaseRenderer::SetReady(bool Value) {
  std::lock_guard guard(FValueLock);
  FReady = Value;
  UpdatePlayingEvent();
}

void ThxFFmpegPlayerBaseRenderer::SetEOF(bool Value) {
  {
    std::lock_guard guard(FValueLock);
    // An unchanged value returns here, so EOFCleared and the host's update run once per change.
    if (FEOF == Value) return;
    FEOF = Value;
    if (Value) {
      // The end cancels a running drain directly, without SetDrainState, as UpdatePlayingEvent
      // below sets the state event anyway.
      FDrainState = dsNone;
      FPending = false;
      ClearSeekTarget();
    }
    UpdatePlayingEvent();
  }
  // Both calls run after the value lock is released: the host goes on to take other renderers'
  // value locks, and holding this one meanwhile could deadlock two renderers that end together.
  if (!Value) EOFCleared();
  // The host reads every renderer's EOF under that renderer's value lock.
  if (FPlayer) Player()->UpdateEOFEvent();
}

void ThxFFmpegPlayerBaseRenderer::SetDrainState(ThxDrainState Value) {
  if (FDrainState == Value) return;
  FDrainState = Value;
  ThxEventObj::SetEvent(FStateEvent);
}

void ThxFFmpegPlayerBaseRenderer::ClearSeekTarget() {
  FInSeekTarget = false;
  if (Valid()) {
    FWantFrameEvent->ResetEvent();
    FWantSeekTargetEvent->ResetEvent();
  }
}

// ---- Player and stream ---------------------------------------------------------

void ThxFFmpegPlayerBaseRenderer::SetPlayer(IhxFFmpegRendererHost* Value) {
  FPlayer = Value;
  if (!Value) {
    // The destructor and a detach both come here. The host's events are dropped with the host, and
    // WaitForEvent then puts FNeverSet in their place.
    if (FQueue) FQueue->SetSharedDequeueEvent(nullptr);
    FWantResyncEvent = FWantSeekEvent = FInSeekingEvent = FOnSeekTargetEvent = FStateEvent = nullptr;
    return;
  }
  // 0 stands for "not known yet". The host's duration fills in until ComputeTimings sets the
  // stream's own.
  if (FDuration == 0) {
    const int64_t duration = Value->Duration();
    if (duration != AV_NOPTS_VALUE) FDuration = duration;
  }
  FQueue->SetSharedDequeueEvent(Value->DequeueEvent());
  FWantResyncEvent = Value->WantResyncEvent();
  FWantSeekEvent = Value->WantSeekEvent();
  FInSeekingEvent = Value->InSeekingEvent();
  FOnSeekTargetEvent = Value->OnSeekTargetEvent();
  FStateEvent = Value->StateEvent();
}

// Swaps the stream under a running renderer: stop, note the highest level that is up, take all
// levels down, set the stream, and climb back. With a null stream InitBasicInfo fails, so the
// renderer stays down.
void ThxFFmpegPlayerBaseRenderer::SetStream(AVStream* Value) {
  std::lock_guard guard(FLock);
  SafeStop();
  // Asks the player, not FPlayerInited: a renderer that had no stream so far then comes up fully
  // when it gets one while the player runs.
  const bool playerUp = FPlayer && Player()->PlayerInited();
  const bool rendererUp = FRendererInited;
  const bool readerUp = FReaderInited;
  // Declared after the lock guard, so its destructor runs with the new stream set and FLock still
  // held. One Init call is enough, since each brings up the levels below.
  struct TRestore {
    ThxFFmpegPlayerBaseRenderer& self;
    bool player, renderer, reader;
    ~TRestore() {
      self.InitBasicInfo();
      if (player)
        self.InitPlayer();
      else if (renderer)
        self.InitRenderer();
      else if (reader)
        self.InitReader();
    }
  } restore{*this, playerUp, rendererUp, readerUp};
  if (FStream && FStream != Value) FlushQueueAndCodec();
  DeInitBasicInfo();
  FStream = Value;
  FValid = FStream && FCodecCtx;
}

// ---- Levels ----------------------------------------------------------------------

bool ThxFFmpegPlayerBaseRenderer::InitBasicInfo() {
  if (FBasicInfoInited) return true;
  if (!FStream) return false;
  FBasicInfoInited = DoInitBasicInfo();
  return FBasicInfoInited;
}

void ThxFFmpegPlayerBaseRenderer::DeInitBasicInfo() {
  if (!FBasicInfoInited) return;
  DeInitReader();
  DoDeInitBasicInfo();
  FBasicInfoInited = false;
}

bool ThxFFmpegPlayerBaseRenderer::InitReader() {
  if (FReaderInited) return true;
  if (!InitBasicInfo()) return false;
  FCodecCtx = ThxFFmpegStreamCodec::OpenStreamCodec(FStream, FDecoderThreads);
  // Set before DoInitReader, so that the hook already sees a valid stream and codec; a failing
  // hook takes it back with the codec and the delay.
  FValid = FStream && FCodecCtx;
  if (!FCodecCtx) return false;
  FCodecCtx->SetLogName(FMediaName);
  ComputeTimings();
  if (!DoInitReader()) {
    FCodecCtx.reset();
    FValid = false;
    FGOPDelay = 0;
    return false;
  }
  FReaderInited = true;
  return true;
}

void ThxFFmpegPlayerBaseRenderer::DeInitReader() {
  if (!FReaderInited) return;
  DeInitRenderer();
  DoDeInitReader();
  FCodecCtx.reset();
  FValid = false;
  FGOPDelay = 0;
  FReaderInited = false;
}

bool ThxFFmpegPlayerBaseRenderer::InitRenderer() {
  if (FRendererInited) return true;
  if (!InitReader()) return false;
  // The frames exist before DoInitRenderer runs and are freed again if it fails, so a failed call
  // leaves the level as it was.
  AllocFrames();
  if (!DoInitRenderer()) {
    FreeFrames();
    return false;
  }
  FRendererInited = true;
  return true;
}

void ThxFFmpegPlayerBaseRenderer::DeInitRenderer() {
  if (!FRendererInited) return;
  DeInitPlayer();
  DoDeInitRenderer();
  FreeFrames();
  FRendererInited = false;
}

bool ThxFFmpegPlayerBaseRenderer::InitPlayer() {
  if (FPlayerInited) return true;
  if (!InitRenderer()) return false;
  if (!DoInitPlayer()) return false;
  // The loop starts last, with the flag set and the events at their defaults, so a frame request
  // left from an earlier run doesn't wake it.
  FPlayerInited = true;
  FWantFrameEvent->Default();
  FWantSeekTargetEvent->Default();
  FSafeEvent->Default();
  StartLoop();
  return true;
}

void ThxFFmpegPlayerBaseRenderer::DeInitPlayer() {
  if (!FPlayerInited) return;
  // The loop stops before anything it uses is taken down; only then are the queue and the held
  // packet emptied.
  PauseLoop();
  DoDeInitPlayer();
  FQueue->FlushQueue();
  DropHeldPacket();
  FInSeekTarget = false;
  FWantFrameEvent->Default();
  FWantSeekTargetEvent->Default();
  FSafeEvent->Default();
  FPlayerInited = false;
}

void ThxFFmpegPlayerBaseRenderer::AllocFrames() {
  if (FCodecCtx) FCodecCtx->AllocFrames();
}

void ThxFFmpegPlayerBaseRenderer::FreeFrames() {
  if (FCodecCtx) FCodecCtx->FreeFrames();
}

void ThxFFmpegPlayerBaseRenderer::FlushBuffers() {
  if (FCodecCtx) FCodecCtx->FlushBuffers();
}

// Needs the codec open. For 25/1 with one tick per frame and a codec time base of 1/25, the frame
// time is 0.04 s, FFrameDelay is 40000 microseconds, and a gop_size of 12 gives an FGOPDelay of
// 480000.
void ThxFFmpegPlayerBaseRenderer::ComputeTimings() {
  const AVRational real = FStream->r_frame_rate;
  const AVRational average = FStream->avg_frame_rate;
  const AVCodecContext* ctx = FCodecCtx->CodecCtx();
  // A rate counts only with both terms above 0: a 0/1 rate is no rate.
  auto counts = [](AVRational r) { return r.num > 0 && r.den > 0; };
  FFrameRateValid = true;
  if (counts(real))
    FFrameRate = float(av_q2d(real));
  else if (counts(average))
    FFrameRate = float(av_q2d(average));
  else if (counts(ctx->framerate))
    FFrameRate = float(av_q2d(ctx->framerate));
  else {
    // 30 only keeps the divisions below meaningful; FFrameRateValid tells that it was not read
    // from the stream.
    FFrameRate = 30;
    FFrameRateValid = false;
  }
  // The codec's time base is the frame time when it says the same as the
  // stream's real frame rate.
  double frameTime = 0;
  if (real.den == ctx->time_base.num && int64_t(real.num) * ctx->ticks_per_frame == ctx->time_base.den &&
      ctx->time_base.den != 0)
    frameTime = av_q2d(ctx->time_base);
  else if (real.num != 0 && real.den != 0)
    frameTime = 1.0 / av_q2d(real);
  else if (FFrameRate > 0)
    frameTime = 1.0 / FFrameRate;
  // For Windows Media Video the group is taken as four seconds of frames instead of gop_size:
  // 29.97 gives 119.88, rounded up to 120. A gop_size of 0 counts as one frame.
  int64_t frames = IsWindowsMediaVideoCodec(ctx->codec_id) ? int64_t(std::ceil(4.0 * FFrameRate)) : ctx->gop_size;
  if (frames < 1) frames = 1;
  FGOPDelay = Round(frameTime * 1000000.0) * frames;
  FFrameDelay = FFrameRate == 0 ? 0 : Round(1000.0 / FFrameRate * 1000.0);
  FDuration = StreamDurationMicroseconds(FStream);
}

// ---- Queue operations ------------------------------------------------------------

void ThxFFmpegPlayerBaseRenderer::SafeStop() {
  std::lock_guard guard(FLock);
  // Ready goes first, which resets FPlayingEvent, so the loop doesn't take up new playback work
  // during the flush. The pause runs with FLock held; this works because EnterLoopLock gives up
  // once the abort event is set.
  SetReady(false);
  FlushQueueAndCodec();
  PauseLoop();
}

void ThxFFmpegPlayerBaseRenderer::FlushQueueAndCodec() {
  std::lock_guard guard(FLock);
  if (!Valid()) return;
  FQueue->FlushQueue();
  DropHeldPacket();
  FlushBuffers();
  // These flags describe packets that were just thrown away; left set, they would drain or end the
  // stream on behalf of old data.
  FDrainState = dsNone;
  FPending = false;
  FInputDrained = false;
}

// Keeps a clone, so the caller still owns its packet. There is one slot: a packet held earlier is
// freed first, so never pass the held packet itself.
void ThxFFmpegPlayerBaseRenderer::HoldPacket(const AVPacket* Packet) {
  std::lock_guard guard(FLock);
  DropHeldPacket();
  FHeldPacket = Packet ? ClonePacket(Packet) : nullptr;
}

// For a packet the decode step could not use yet. The flag makes ProcessMessages return false, so
// a caller looping on its result doesn't take the same packet again at once.
void ThxFFmpegPlayerBaseRenderer::PutBack(const AVPacket* Packet) {
  HoldPacket(Packet);
  FPutBack = true;
}

void ThxFFmpegPlayerBaseRenderer::DropHeldPacket() {
  std::lock_guard guard(FLock);
  FreePacket(FHeldPacket);
  FHeldPacket = nullptr;
}

void ThxFFmpegPlayerBaseRenderer::SetMediaName(const std::string& Value) {
  std::lock_guard guard(FLock);
  FMediaName = Value;
  if (FCodecCtx) FCodecCtx->SetLogName(FMediaName);
}

void ThxFFmpegPlayerBaseRenderer::FlushQueue() { FQueue->FlushQueue(); }

bool ThxFFmpegPlayerBaseRenderer::Enqueue(TOmniMessage Value) {
  // Read before the move, which may leave Value empty.
  const uint16_t id = Value.MsgID;
  const bool queued = FQueue->Enqueue(std::move(Value));
  // Runs even if the queue refused the message. EOF is cleared here only for messages that bring
  // work to the decoder; ProcessMessages clears it for a seek target or loop adjust when their
  // turn comes.
  SetReady(true);
  if (id == kMsgPacket || id == kMsgDrain || id == kMsgDrainForce || id >= kMsgCustom) SetEOF(false);
  return queued;
}

bool ThxFFmpegPlayerBaseRenderer::TryDequeue(TOmniMessage& Msg) { return FQueue->TryDequeue(Msg); }

bool ThxFFmpegPlayerBaseRenderer::BeforePendingSeek() { return FPlayer && Player()->SeekPending(); }

// Tries once per millisecond instead of blocking, so a loop thread can leave when the thread that
// holds FLock asks it to stop. Without an abort event it blocks. On true the caller owns the lock.
bool ThxFFmpegPlayerBaseRenderer::EnterLoopLock() {
  const IhxEventObjPtr abort = GetAbortEvent();
  if (!abort) {
    FLock.Acquire();
    return true;
  }
  while (!FLock.TryEnter()) {
    if (abort->IsSet()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

bool ThxFFmpegPlayerBaseRenderer::IsPastEnd() {
  if (!FPlayer) return false;
  const int64_t clock = Player()->ClockPosition();
  // One limit reached is enough. The last covers streams shorter than their stated duration: once
  // the input is drained, a last frame at 9960000 with a delay of 40000 ends the stream at
  // 10000000.
  return clock >= Player()->ActualEndPos() || clock >= FDuration || clock >= Player()->FileDuration() ||
         (FInputDrained && clock >= LastFrameTime() + std::max<int64_t>(FFrameDelay, 0));
}

// True means that a message was taken and another call may find more; false means that nothing was
// taken or the packet was put back. A drain without a message returns false even when it brings
// out a frame.
bool ThxFFmpegPlayerBaseRenderer::ProcessMessages(bool CheckForValidLoop) {
  // The loop's own step (CheckForValidLoop) must not wait for a lock held
  // by whoever is pausing the loop.
  if (CheckForValidLoop) {
    if (!EnterLoopLock()) return false;
  } else {
    FLock.Acquire();
  }
  std::lock_guard guard(FLock, std::adopt_lock);
  // Tested after the lock is taken, since the player may have paused or aborted while this thread
  // waited.
  if (CheckForValidLoop && !ValidMessageLoop()) return false;
  const ThxFFmpegLogScope logScope(FMediaName);
  TOmniMessage msg;
  bool dequeued = false;
  // A held packet is older than those in the queue, so it goes first to keep decoding order.
  // Clearing the field hands its ownership to this step.
  if (FHeldPacket) {
    msg = PacketMessage(FHeldPacket);
    FHeldPacket = nullptr;
    dequeued = true;
  } else {
    dequeued = TryDequeue(msg);
  }
  // With no message, the clock decides. Past the end a full drain begins. Otherwise a packet that
  // gave no frame is forced out once the clock is over half a second past it: pending at 2000000,
  // forced after 2500000.
  if (!dequeued) {
    // Past the end a stream drains once: after its EOF nothing is left to
    // bring out, and EndOfStream runs once.
    if (IsPastEnd()) {
      if (!GetEOF()) SetDrainState(dsDrain);
    } else if (FPending && IsQueueEmpty() && !WantFrameIsSet() && FPlayer &&
             FPendingPacketTime + 500000 < Player()->ClockPosition())
      SetDrainState(dsDrainForce);
  }
  // The drain state outlives a call: as long as draining yields frames it stays set, and each call
  // with an empty queue brings out more until the decoder reports AVERROR_EOF.
  if (!dequeued && FDrainState == dsNone) return false;

  const bool inSeekTarget = FInSeekTarget;
  const bool wantFrame = FWantFrameEvent->IsSet();
  uint16_t id = dequeued ? msg.MsgID : (FDrainState == dsDrain ? kMsgDrain : kMsgDrainForce);
  if (dequeued && (id == kMsgDrain || id == kMsgDrainForce)) SetDrainState(id == kMsgDrain ? dsDrain : dsDrainForce);

  AVPacket* packet = nullptr;
  if (id == kMsgDrain || id == kMsgDrainForce) {
    packet = NewPacket();
    if (!packet) return dequeued;  // tried again on the next call
    packet->stream_index = StreamIndex();
  } else if (id == kMsgPacket) {
    packet = MessagePacket(msg);
  }

  // New input or a jump means that the last frame so far is no longer the final one.
  if (id == kMsgPacket || id == kMsgSeekTarget || id == kMsgLoopAdjust) FInputDrained = false;
  if (id >= kMsgPacket && id <= kMsgDrainForce) {
    FPending = false;
    FPutBack = false;
    int result = 0;
    const bool produced =
        packet && DecodePacketMsg(packet, result, FDrainState != dsDrainForce, inSeekTarget, wantFrame);
    if (packet && !produced) {
      // The decoder took the packet but gave no frame yet, so its time is kept for the forced
      // drain above. The time is capped at FDuration, so a stamp beyond the end doesn't postpone
      // it.
      if (result != AVERROR_EOF && packet->pts != AV_NOPTS_VALUE) {
        FPending = true;
        FPendingPacketTime = FPlayer ? Player()->PacketTimeToPosition(FStream, packet->pts) : packet->pts;
        if (FPendingPacketTime > FDuration) FPendingPacketTime = FDuration;
      } else if (result == AVERROR_EOF && FDrainState != dsNone) {
        // Packets the decode thread queued while the stream drained are
        // still to be shown: the end set over them (their enqueue cleared
        // an end not set yet) left this loop waiting for playback and the
        // decode thread waiting for room, for good. Queued between the
        // check and the end, they take it back.
        if (IsPastEnd() && IsQueueEmpty()) {
          EndOfStream();
          SetEOF(true);
          if (!IsQueueEmpty()) SetEOF(false);
        } else {
          // The decoder is empty but playback is not over: normal decoding resumes. FInputDrained
          // is set only if the player has no more input, which lets IsPastEnd go by the last
          // frame's time.
          ClearSeekTarget();
          SetDrainState(dsNone);
          FInputDrained = FPlayer && Player()->InputEnded();
        }
      }
    }
    // Frees the packet whether it came from the queue, the held slot or the drain; a decode step
    // that wants it later must keep a clone through HoldPacket or PutBack.
    FreePacket(packet);
  } else if (id == kMsgSeekTarget) {
    SetEOF(false);
    FSeekTarget = msg.MsgData.AsInt64();
    FInSeekTarget = true;
  } else if (id == kMsgLoopAdjust) {
    SetEOF(false);
    FWantAdjustForLoop = true;
  } else if (id >= kMsgCustom) {
    ProcessCustomMessage(msg);
  }
  if (FPutBack) {
    FPutBack = false;
    return false;
  }
  return dequeued;
}

void ThxFFmpegPlayerBaseRenderer::ProcessAllMessages() {
  std::lock_guard guard(FLock);
  if (!Valid()) return;
  while (ProcessMessages(false)) {
  }
}

// ---- Waits -----------------------------------------------------------------------

uint32_t ThxFFmpegPlayerBaseRenderer::WaitForEvent(bool SeekEvents, uint32_t Timeout) {
  // A missing event is replaced by one that stays unset, so the slots keep their numbers: abort is
  // 0, and the frame and seek target requests are the last two.
  auto or_never = [this](const IhxEventObjPtr& e) { return e ? e : FNeverSet; };
  IhxEventObjPtr events[5];
  int count = 0;
  events[count++] = or_never(GetAbortEvent());
  if (SeekEvents) {
    events[count++] = or_never(FWantResyncEvent);
    events[count++] = or_never(FWantSeekEvent);
  } else {
    events[count++] = FPlayingEvent;
  }
  events[count++] = FWantFrameEvent;
  events[count++] = FWantSeekTargetEvent;
  return ThxEventObj::WaitForMultipleObjects(count, events, false, Timeout);
}

bool ThxFFmpegPlayerBaseRenderer::ValidMessageLoop() {
  // Polls without waiting. Abort in slot 0 and a timeout both say no; playing says yes, and so
  // does a request for a frame, which lets a paused player still decode one.
  const uint32_t result = WaitForEvent(false, 0);
  return result != WAIT_OBJECT_0 && result != WAIT_TIMEOUT;
}

bool ThxFFmpegPlayerBaseRenderer::WantFrameIsSet() {
  return FWantFrameEvent->IsSet() || FWantSeekTargetEvent->IsSet();
}

void ThxFFmpegPlayerBaseRenderer::WaitForSafeEvent() {
  if (!FSafeEvent) return;
  // A set safe event alone is not enough: while one of these is set, the renderer may leave its
  // safe point at once, so the wait goes on until none is.
  auto woken = [this] {
    return ThxEventObj::IsSet(GetAbortEvent()) || FPlayingEvent->IsSet() || FWantFrameEvent->IsSet() ||
           FWantSeekTargetEvent->IsSet() || (FPlayer && (ThxEventObj::IsSet(FWantSeekEvent) ||
                                                         ThxEventObj::IsSet(FInSeekingEvent)));
  };
  const uint32_t start = GetHighResTickCount();
  // The renderer thread reaches its safe point on its own; this only
  // bounds how long a caller gives it, as the player's stop does.
  while (!(FSafeEvent->WaitForSet(100) && !woken())) {
    if (GetHighResTickCount() - start >= 2000) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void ThxFFmpegPlayerBaseRenderer::ResetEvents() {
  if (!Valid()) return;
  FWantFrameEvent->ResetEvent();
  FWantSeekTargetEvent->ResetEvent();
}

// ---- Done and full tests -----------------------------------------------------------

bool ThxFFmpegPlayerBaseRenderer::IsDoneRendering() {
  std::lock_guard guard(FLock);
  // A running drain is never done, as frames may still come out. After that either EOF or nothing
  // queued, held or waiting for output will do.
  return FDrainState == dsNone && ((IsQueueEmpty() && !HoldsOutput()) || GetEOF());
}

bool ThxFFmpegPlayerBaseRenderer::IsQueueEmpty() {
  std::lock_guard guard(FLock);
  return FQueue->Count() == 0 && !FHeldPacket;
}

bool ThxFFmpegPlayerBaseRenderer::IsDoneRendering(ThxFFmpegPlayerBaseRenderer* Video,
                                                  ThxFFmpegPlayerBaseRenderer* Audio,
                                                  ThxFFmpegPlayerBaseRenderer* Subpicture) {
  for (ThxFFmpegPlayerBaseRenderer* renderer : {Video, Audio, Subpicture})
    if (renderer && !renderer->IsDoneRendering()) return false;
  return true;
}

bool ThxFFmpegPlayerBaseRenderer::HasEnough() {
  // A missing stream or a cover picture has no further packets to wait for, so it must not hold up
  // the fill of the other streams.
  if (!FStream || (FStream->disposition & AV_DISPOSITION_ATTACHED_PIC)) return true;
  if (FQueue->Count() < kEnoughMessages) return false;
  const int64_t duration = FQueue->Duration();
  // A total of 0 means that the packets carry no durations, and the message count alone decides.
  // Otherwise more than one second is needed: at a time base of 1/90000, 90000 is not enough and
  // 93600 is (1.04 s).
  return duration == 0 || double(duration) * av_q2d(FStream->time_base) > 1.0;
}

bool ThxFFmpegPlayerBaseRenderer::IsQueueFull(ThxFFmpegPlayerBaseRenderer* Video,
                                              ThxFFmpegPlayerBaseRenderer* Audio) {
  // The byte limit covers both queues together and wins over HasEnough, so one stream's large
  // packets can't grow memory while the other starves. A null renderer counts as having enough.
  const int64_t bytes = (Video ? Video->FQueue->Size() : 0) + (Audio ? Audio->FQueue->Size() : 0);
  if (bytes > kFullQueueBytes - 1) return true;
  return (!Video || Video->HasEnough()) && (!Audio || Audio->HasEnough());
}

}  // namespace zv
