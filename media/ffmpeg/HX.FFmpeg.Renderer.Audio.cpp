#include "HX.FFmpeg.Renderer.Audio.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

#include <algorithm>
#include <cstring>
#include <mutex>

#include "HX.MediaTasks.h"

namespace zv {

namespace {

// Frame-step results besides a byte count.
constexpr int kNothing = -1;
constexpr int kDropped = -2;
// A round that has not handled a frame yet.
constexpr int kPending = -3;

uint64_t DefaultLayoutMask(int Channels) {
  AVChannelLayout layout{};
  av_channel_layout_default(&layout, Channels);
  const uint64_t mask = layout.order == AV_CHANNEL_ORDER_NATIVE ? layout.u.mask : 0;
  av_channel_layout_uninit(&layout);
  return mask;
}

}  // namespace

uint16_t AudioChannelFallback(uint16_t Channels) {
  static constexpr uint16_t kFallback[8] = {0, 0, 1, 6, 2, 6, 4, 6};
  return kFallback[std::min<uint16_t>(Channels, 7)];
}

void ThxFFmpegAudiContextInput::DetachAndWait() {
  std::lock_guard guard(FFillLock);
  FParent.store(nullptr);
}

void ThxFFmpegAudiContextInput::FillBuffer(void* Data, uint32_t Bytes) {
  std::lock_guard guard(FFillLock);
  if (ThxFFmpegPlayerAudioRenderer* parent = FParent.load())
    parent->FillBuffer(static_cast<uint8_t*>(Data), Bytes);
  else
    ThxAudioContext::AddSilence(0, Data, Bytes);
}

// ---- Construction ------------------------------------------------------------------

ThxFFmpegPlayerAudioRenderer::ThxFFmpegPlayerAudioRenderer()
    : FAbortEvent(ThxEventObj::Create(false)), FInput(std::make_shared<ThxFFmpegAudiContextInput>()) {
  FName = "Audio";
}

ThxFFmpegPlayerAudioRenderer::~ThxFFmpegPlayerAudioRenderer() {
  DeInitBasicInfo();
  FreeAudio();
  FInput->DetachAndWait();
}

bool ThxFFmpegPlayerAudioRenderer::AudioDevice() {
  std::lock_guard guard(FLock);
  return FAudioValid.load() && FIAudioContext && FIAudioContext->GetValid();
}

int32_t ThxFFmpegPlayerAudioRenderer::ActualVolume() {
  std::atomic_thread_fence(std::memory_order_seq_cst);
  auto* host = dynamic_cast<IhxFFmpegAudioRendererHost*>(Player());
  return host ? host->PlayerActualVolume() : 100;
}

// ---- Levels ------------------------------------------------------------------------

bool ThxFFmpegPlayerAudioRenderer::DoInitRenderer() {
  FAbortEvent->ResetEvent();
  {
    std::lock_guard guard(FLock);
    FAudioBuf.clear();
    FAudioBufIndex = 0;
  }
  FAudioValid = false;
  if (!FCodecCtx || !FCodecCtx->CodecCtx() || FCodecCtx->CodecCtx()->sample_rate <= 0) return true;
  const uint32_t rate = uint32_t(FCodecCtx->CodecCtx()->sample_rate);
  uint64_t layout = DefaultLayoutMask(2) & ~(AV_CH_STEREO_LEFT | AV_CH_STEREO_RIGHT);
  uint16_t channels = uint16_t(av_popcount64(layout));
  if (channels == 0) return true;
  auto context = std::make_shared<ThxAudioContext>(actDS8);
  context->SetInput(FInput);
  bool valid = false;
  while (channels > 0) {
    ThxAudioContextFormat format;
    format.Format = acfPCM;
    format.Channels = channels;
    format.Frequency = rate;
    format.BitsPerSample = 16;
    format.Samples = 1024;
    if (context->InitFormat(format)) {
      FAudioFormat = ThxFFmpegAudioData::Create(AV_SAMPLE_FMT_S16, rate, channels, layout);
      valid = FAudioFormat.FrameSize != 0 && FAudioFormat.BytesPerSec != 0;
      break;
    }
    channels = AudioChannelFallback(channels);
    layout = DefaultLayoutMask(channels);
  }
  if (!valid) {
    RunMediaTask([context]() mutable { context.reset(); });
    return true;
  }
  std::lock_guard guard(FLock);
  FIAudioContext = std::move(context);
  FInput->Attach(this);
  FAudioValid = true;
  return true;
}

void ThxFFmpegPlayerAudioRenderer::DoDeInitRenderer() { FreeAudio(); }

void ThxFFmpegPlayerAudioRenderer::FreeAudio() {
  if (!FAudioValid.load()) return;
  PauseLoop();
  std::shared_ptr<ThxAudioContext> context;
  {
    std::lock_guard guard(FLock);
    FAudioValid = false;
    context = std::move(FIAudioContext);
    FInput->Detach();
    FAudioBuf.clear();
    FAudioBufIndex = 0;
    FSwrCtx.reset();
  }
  // The context's destructor ends its thread: not on the caller.
  RunMediaTask([context]() mutable { context.reset(); });
}

void ThxFFmpegPlayerAudioRenderer::StartLoop() {
  if (!FAudioValid.load()) return;
  FAbortEvent->ResetEvent();
  std::shared_ptr<ThxAudioContext> context;
  {
    std::lock_guard guard(FLock);
    context = FIAudioContext;
  }
  // Through the task queue too, so that it stays behind an earlier pause.
  if (context) RunMediaTask([context] { context->Play(); });
}

void ThxFFmpegPlayerAudioRenderer::PauseLoop() {
  if (!FAudioValid.load()) return;
  FAbortEvent->SetEvent();
  ThxEventObj::WaitForSet(FSafeEvent, 1000);
  std::shared_ptr<ThxAudioContext> context;
  {
    std::lock_guard guard(FLock);
    context = FIAudioContext;
  }
  if (context) RunMediaTask([context] { context->Pause(); });
}

void ThxFFmpegPlayerAudioRenderer::FlushBuffers() {
  ThxFFmpegPlayerBaseRenderer::FlushBuffers();
  std::lock_guard guard(FLock);
  FAudioBuf.clear();
  FAudioBufIndex = 0;
  FDiscardOutput = true;
  FSoundHeardUntil = 0;
}

// ---- Filling a chunk ---------------------------------------------------------------

void ThxFFmpegPlayerAudioRenderer::FillBuffer(uint8_t* Data, uint32_t Bytes) {
  uint32_t pos = 0;
  const bool playing = FPlayingEvent->IsSet();
  const bool starts = playing && !FWasPlaying;
  FWasPlaying = playing;
  if (FSafeEvent && FAbortEvent && FPlayer && FAudioValid.load() && ValidMessageLoop()) {
    FSafeEvent->ResetEvent();
    pos = FillChunk(Data, Bytes, playing, starts);
    FSafeEvent->SetEvent();
  }
  // What is left unfilled is silence: a chunk always goes out whole.
  ThxAudioContext::AddSilence(pos, Data, Bytes);
}

uint32_t ThxFFmpegPlayerAudioRenderer::FillChunk(uint8_t* Data, uint32_t Bytes, bool Playing, bool Starts) {
  uint32_t pos = 0;
  // The context whose thread runs this fill outlives it (its destructor
  // waits for that thread), so no reference is taken here: one held by the
  // fill could be the last, and the context would end on its own thread.
  ThxAudioContext* context = nullptr;
  {
    if (!EnterLoopLock()) return pos;
    std::lock_guard guard(FLock, std::adopt_lock);
    context = FIAudioContext.get();
  }
  const int32_t volume = ActualVolume();
  if (context) {
    context->SetVolume(volume);
    // What the output holds is the silence of before playing, or sound
    // from before a seek: the new sound is heard at once.
    if (FDiscardOutput.exchange(false) || Starts) context->Discard();
  }
  const int64_t heardAt = context ? context->ChunkHeardAt() : 0;
  const int64_t chunkClock = ChunkClock(context);
  auto* host = dynamic_cast<IhxFFmpegAudioRendererHost*>(Player());
  const double rate = host ? host->AudioClockRate() : 1.0;
  const int64_t bytesPerSec = FAudioFormat.BytesPerSec > 0 ? FAudioFormat.BytesPerSec : 1;
  const auto heardClock = [&](uint32_t At) { return chunkClock + int64_t(double(At) * 1e6 / bytesPerSec * rate); };
  while (pos < Bytes && !FAbortEvent->IsSet()) {
    bool empty;
    {
      if (!EnterLoopLock()) break;
      std::lock_guard guard(FLock, std::adopt_lock);
      empty = FAudioBufIndex >= FAudioBuf.size();
      if (empty) {
        FAudioBuf.clear();
        FAudioBufIndex = 0;
      }
    }
    if (empty) {
      FAudioResult = kPending;
      while ((FAudioResult == kPending || FAudioResult == kDropped) && !FAbortEvent->IsSet()) {
        FAudioResult = kPending;
        bool handled = ProcessMessages(true);
        if (!handled && FDrainState == dsNone && FAudioResult == kPending && !IsPastEnd()) {
          // The decode thread is behind: wait for its next packet for
          // about a chunk before the chunk gets silence, which would put
          // the sound behind the clock.
          IhxEventObjPtr events[2] = {FAbortEvent, FQueue->EnqueueEvent()};
          if (ThxEventObj::WaitForMultipleObjects(2, events, false, 20) == WAIT_OBJECT_0 + 1)
            handled = ProcessMessages(true);
        }
        if (!handled && FDrainState == dsNone && FAudioResult == kPending) FAudioResult = kNothing;
      }
      if (FAudioResult < 0) break;
    }
    // The start position's frame waits for the player to play; playing that
    // starts during this fill starts with the next, whose output has
    // dropped what it held.
    if (!Playing || !EnterLoopLock()) break;
    std::lock_guard guard(FLock, std::adopt_lock);
    if (FAudioBufIndex >= FAudioBuf.size()) break;
    Align(heardClock(pos), Data, Bytes, pos);
    const size_t left = FAudioBuf.size() - FAudioBufIndex;
    // All of it would have come late: the next frame.
    if (left == 0) continue;
    if (pos >= Bytes) break;
    const uint32_t n = uint32_t(std::min<size_t>(Bytes - pos, left));
    if (volume == 0)
      std::memset(Data + pos, 0, n);
    else
      std::memcpy(Data + pos, FAudioBuf.data() + FAudioBufIndex, n);
    FAudioBufIndex += n;
    pos += n;
    if (heardAt > 0) FSoundHeardUntil = heardAt + int64_t(pos) * 1000000 / bytesPerSec;
  }
  return pos;
}

int64_t ThxFFmpegPlayerAudioRenderer::ChunkClock(ThxAudioContext* Context) {
  const int64_t clock = Player()->ClockPosition();
  const int64_t heardAt = Context ? Context->ChunkHeardAt() : 0;
  if (heardAt <= 0) return clock;
  auto* host = dynamic_cast<IhxFFmpegAudioRendererHost*>(Player());
  const double rate = host ? host->AudioClockRate() : 1.0;
  return clock + int64_t(double(heardAt - AudioNowUs()) * rate);
}

void ThxFFmpegPlayerAudioRenderer::Align(int64_t Heard, uint8_t* Data, uint32_t Bytes, uint32_t& Pos) {
  const int64_t bytesPerSec = FAudioFormat.BytesPerSec;
  const int64_t frame = FAudioFormat.FrameSize;
  if (bytesPerSec <= 0 || frame <= 0) return;
  const int64_t at = FAudioBufPosition + int64_t(FAudioBufIndex) * 1000000 / bytesPerSec;
  const int64_t drift = Heard - at;
  if (drift > kAudioSyncSlack) {
    // Late: what would be heard after its time is left out.
    const size_t skip = size_t(drift * bytesPerSec / 1000000 / frame * frame);
    FAudioBufIndex += std::min(skip, FAudioBuf.size() - FAudioBufIndex);
  } else if (drift < -kAudioSyncSlack) {
    // Early: silence until its time (at most the rest of this chunk).
    const int64_t pad = std::min<int64_t>(-drift * bytesPerSec / 1000000, Bytes - Pos) / frame * frame;
    std::memset(Data + Pos, 0, size_t(pad));
    Pos += uint32_t(pad);
  }
}

int64_t ThxFFmpegPlayerAudioRenderer::UnheardSound() const {
  const int64_t until = FSoundHeardUntil.load();
  return until > 0 ? std::max<int64_t>(0, until - AudioNowUs()) : 0;
}

// ---- Decoding ----------------------------------------------------------------------

bool ThxFFmpegPlayerAudioRenderer::DecodePacket(AVPacket* Packet, int& Len, int& aResult) {
  if (!FCodecCtx || !Packet) {
    aResult = AVERROR(EINVAL);
    Len = 0;
    return false;
  }
  int got = 0;
  aResult = FCodecCtx->DecodePacket(Packet, got);
  Len = aResult > 0 ? aResult : 0;
  return got != 0;
}

int64_t ThxFFmpegPlayerAudioRenderer::GetCurrentPTS(const AVPacket* Packet) const {
  const AVFrame* frame = FCodecCtx ? FCodecCtx->pOutFrame : nullptr;
  if (frame && frame->pts != AV_NOPTS_VALUE) return frame->pts;
  if (Packet && Packet->pts != AV_NOPTS_VALUE) return Packet->pts;
  return frame ? frame->best_effort_timestamp : AV_NOPTS_VALUE;
}

bool ThxFFmpegPlayerAudioRenderer::DecodePacketMsg(AVPacket* Packet, int& aResult, bool NotForced, bool InSeekTarget,
                                                   bool WantFrame) {
  aResult = 0;
  bool produced = false;
  int total = 0;
  int last = kPending;
  for (;;) {
    int len = 0;
    const bool decoded = DecodePacket(Packet, len, aResult);
    if (decoded) {
      produced = true;
      last = FrameStep(Packet, NotForced, InSeekTarget && FInSeekTarget, WantFrame && FWantFrameEvent->IsSet());
      if (last > 0) total += last;
    }
    // A frame that was waiting came out first: the packet is still to go in.
    if (!(decoded && aResult == 0 && Packet->size > 0)) break;
  }
  if (total > 0)
    FAudioResult = total;
  else if (produced)
    FAudioResult = last;
  return produced;
}

bool ThxFFmpegPlayerAudioRenderer::PresentationCheck(int64_t& Position, bool InSeekTarget, bool WantFrame) {
  const int64_t end = Player()->ActualEndPos();
  if (InSeekTarget && Position < FSeekTarget && Position < end) return false;
  if (WantFrame || InSeekTarget) return true;
  if (Position > end || Position < 0) {
    Position = end;
    ClearSeekTarget();
    return false;
  }
  const int64_t clock = std::min(Player()->ClockPosition(), end);
  if (FPrimary && std::llabs(clock - Position) > 3000000) {
    auto* host = dynamic_cast<IhxFFmpegAudioRendererHost*>(Player());
    if (host && host->AudioAllowResync()) ThxEventObj::SetEvent(FWantResyncEvent);
    return false;
  }
  // A frame still sounding at the clock is not late: the output takes the
  // sound just in time, so the frame's start is always about the clock.
  const AVFrame* frame = FCodecCtx ? FCodecCtx->pOutFrame : nullptr;
  const int64_t length =
      frame && frame->sample_rate > 0 ? int64_t(frame->nb_samples) * 1000000 / frame->sample_rate : 0;
  return Position + length >= clock;
}

int ThxFFmpegPlayerAudioRenderer::FrameStep(const AVPacket* Packet, bool NotForced, bool InSeekTarget,
                                            bool WantFrame) {
  const int64_t stamp = GetCurrentPTS(Packet);
  if (stamp == AV_NOPTS_VALUE || stamp < 0) {
    ClearSeekTarget();
    return kNothing;
  }
  int64_t position = Player()->PacketTimeToPosition(FStream, stamp);
  // A position change is on its way: this sound is from before it.
  if (NotForced && !WantFrame && !InSeekTarget && BeforePendingSeek()) return kDropped;
  FWantAdjustForLoop = false;
  const auto endCheck = [&] {
    if (position == Player()->ActualEndPos() && position != Player()->FileDuration()) SetEOF(true);
  };
  if (NotForced && !PresentationCheck(position, InSeekTarget, WantFrame)) {
    endCheck();
    return kDropped;
  }
  if (FPrimary) {
    auto* host = dynamic_cast<IhxFFmpegAudioRendererHost*>(Player());
    if (WantFrame && !InSeekTarget && host) host->AudioPositionInternal(position);
    if (InSeekTarget) {
      // As with the video's target: the clock ran while the target was
      // decoded, and the sound right after it would be late and dropped.
      if (host) host->AudioRestartClock();
      ThxEventObj::SetEvent(FOnSeekTargetEvent);
    }
    if (position != Player()->FileDuration()) ClearSeekTarget();
  }
  // Every renderer's time, primary or not: a clip ends when each of them
  // has reached the clip's end.
  SetLastFrameTime(position);
  // The seek target's frame is kept while the player is not playing yet:
  // it is the sound at the start position, and dropping it cut the first
  // frame (about 40 ms) off every file that starts playing.
  if (!FPlayingEvent->IsSet() && !InSeekTarget) {
    endCheck();
    return kNothing;
  }
  endCheck();
  AVFrame* frame = FCodecCtx->pOutFrame;
  ThxFFmpegAudioData source = ThxFFmpegAudioData::Create(*frame);
  if (!FSwrCtx) FSwrCtx = std::make_unique<ThxFFmpegswr>(FAudioFormat);
  if (!FSwrCtx->ScaleAudio(&source, frame->nb_samples) || FSwrCtx->BufferSize() <= 0) return kNothing;
  std::lock_guard guard(FLock);
  if (FAudioBufIndex >= FAudioBuf.size()) {
    FAudioBuf.clear();
    FAudioBufIndex = 0;
    FAudioBufPosition = position;
  }
  FAudioBuf.insert(FAudioBuf.end(), FSwrCtx->Buffer(), FSwrCtx->Buffer() + FSwrCtx->BufferSize());
  return FSwrCtx->BufferSize();
}

}  // namespace zv
