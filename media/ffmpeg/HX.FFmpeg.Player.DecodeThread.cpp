#include "HX.FFmpeg.Player.DecodeThread.h"

#include <algorithm>
#include <vector>

#include "HX.FFmpeg.Log.h"
#include "HX.FFmpeg.Player.h"

namespace zv {

namespace {

bool IsResendable(uint16_t Id) { return Id >= kMsgPacket && Id <= kMsgDrainForce; }

ThxFFmpegPlayerBaseRenderer* IfValid(ThxFFmpegPlayerBaseRenderer* Renderer) {
  return Renderer && Renderer->Valid() ? Renderer : nullptr;
}

}  // namespace

ThxFFmpegPlayerDecodeThread::ThxFFmpegPlayerDecodeThread(ThxFFmpegPlayer* Player)
    : ThxThreadLoop(true), FPlayer(Player), FNever(ThxEventObj::Create(false)) {
  SetName("FFmpegPlayer.Decode");
}

uint32_t ThxFFmpegPlayerDecodeThread::WaitFor(std::initializer_list<IhxEventObjPtr> Events, uint32_t Timeout) {
  std::vector<IhxEventObjPtr> list;
  list.push_back(AbortEvent());
  for (const IhxEventObjPtr& e : Events) list.push_back(e ? e : FNever);
  return ThxEventObj::WaitForMultipleObjects(int(list.size()), list.data(), false, Timeout);
}

void ThxFFmpegPlayerDecodeThread::Loop() {
  AVPacket* packet = NewPacket();
  if (!packet) return;
  try {
    DecodePass(packet);
  } catch (...) {
    // The pass ends; the thread waits for the player's next start.
  }
  FPlayer->FlushQueues();
  DropPending();
  FreePacket(packet);
}

ThxFFmpegPlayerBaseRenderer* ThxFFmpegPlayerDecodeThread::Video() const {
  return IfValid(FPlayer->FVideoRenderer.get());
}
ThxFFmpegPlayerBaseRenderer* ThxFFmpegPlayerDecodeThread::Audio() const { return IfValid(FPlayer->FAudioRenderer.get()); }
ThxFFmpegPlayerBaseRenderer* ThxFFmpegPlayerDecodeThread::Subpic() const {
  return IfValid(FPlayer->FSubpicRenderer.get());
}

void ThxFFmpegPlayerDecodeThread::DecodePass(AVPacket* Packet) {
  ThxFFmpegPlayer& P = *FPlayer;
  ThxFFmpegDecoder* decoder = P.FDecoder.get();
  if (!decoder) return;
  const ThxFFmpegLogScope logScope(P.FFileName);
  P.SetEOF(false);
  FStreamCount = decoder->StreamCount();
  FFailedReads = 0;
  FDrainSent = false;
  bool afterEnd = false;
  while (!Aborted()) {
    P.SetGraphRunning(true);
    bool endWanted = P.FWantEOFEvent->IsSet();
    if (endWanted && !P.FSeekLock) {
      WaitForSound();
      KeepReadableEnd();
      bool doDefault = true;
      if (P.FOnGraphComplete) P.FOnGraphComplete(&P, P.GetDuration() * 10, doDefault);
      if (doDefault && P.ActualRepeating() && P.GetFileDuration() != 0) {
        P.GotoStart();
        ++P.FLoopCount;
      }
      afterEnd = true;
    }
    HandleSeek(afterEnd, endWanted);
    afterEnd = false;

    if (P.FEOF.load() || endWanted) {
      HandleEOFOrEnd(endWanted);
      continue;
    }
    if (FPendingVideo.Valid || FPendingAudio.Valid || FPendingSubpic.Valid) {
      ResendPending(endWanted);
      continue;
    }
    if (P.DVDState() && DVDStep()) continue;
    if (ClipEndReached()) {
      // The rest of the file lies past the clip: the input is over.
      P.SetEOF(true);
      continue;
    }

    P.FStateEvent->ResetEvent();
    P.FDequeueEvent->ResetEvent();
    if (ThxFFmpegPlayerBaseRenderer::IsQueueFull(Video(), Audio())) {
      // Full queues: wait for room (or anything that changes the picture);
      // while nothing holds playback a renderer's dequeue comes soon, and
      // the wait is bounded so a silent renderer never stalls the file.
      const bool held = P.FSeekLock || P.FEOF.load() || endWanted;
      WaitFor({P.FWantEOFEvent, P.FDequeueEvent, P.FStateEvent, P.FWantResyncEvent, P.FWantSeekEvent},
              held ? INFINITE : 200);
      continue;
    }

    const int result = P.ReadFrame(Packet);
    const int count = decoder->StreamCount();
    if (count > FStreamCount) {
      FStreamCount = count;
      if (P.FSubpicRenderer && !P.FSubpicRenderer->Stream()) P.UpdateStreams(false, true);
    }
    if (result == AVERROR_EOF || result == -1) {
      P.SetEOF(true);
      FFailedReads = 0;
    } else if (result == -999) {
      // A DVD with no packet to give yet.
    } else if (result < 0) {
      if (decoder->Error() != 0) {
        P.FlushQueues();
        return;
      }
      // A read that keeps failing without an I/O error is the end too.
      if (++FFailedReads >= kFailedReadsAsEnd) {
        P.SetEOF(true);
        FFailedReads = 0;
      } else {
        WaitFor({}, 10);
      }
    } else {
      FFailedReads = 0;
      Dispatch(Packet, endWanted);
    }
    UnrefPacket(Packet);
  }
}

void ThxFFmpegPlayerDecodeThread::WaitForSound() {
  ThxFFmpegPlayerAudioRenderer* audio = FPlayer->FAudioRenderer.get();
  if (!audio || !audio->Valid()) return;
  // The end is the end of what is heard: the sound still queued in the
  // output plays out before the file completes (and a closing owner, or the
  // next loop, cuts it off).
  const int64_t unheard = std::min<int64_t>(audio->UnheardSound(), kMaxSoundTail);
  if (unheard > 0)
    WaitFor({FPlayer->FWantSeekEvent, FPlayer->FWantResyncEvent}, uint32_t((unheard + 999) / 1000));
}

void ThxFFmpegPlayerDecodeThread::KeepReadableEnd() {
  ThxFFmpegPlayer& P = *FPlayer;
  if (P.ActualPlayClipMode() != ThxVideoPlayerPlayClipMode::Off || !P.FEOF.load()) return;
  int64_t end = 0;
  for (ThxFFmpegPlayerBaseRenderer* r : {Video(), Audio()})
    if (r) end = std::max(end, r->LastFrameTime() + r->FrameDelay());
  // The data ended well before the duration the file's header states: the
  // file is as long as its data (the position at the end says so).
  if (end > 0 && end + kShortFileMargin < P.GetFileDuration()) P.FFileDuration = end;
}

bool ThxFFmpegPlayerDecodeThread::ClipEndReached() const {
  if (FPlayer->ActualPlayClipMode() == ThxVideoPlayerPlayClipMode::Off) return false;
  bool any = false;
  for (ThxFFmpegPlayerBaseRenderer* r : {Video(), Audio(), Subpic()}) {
    if (!r) continue;
    if (!r->GetEOF() || r->LastFrameTime() < FPlayer->GetActualEndPos()) return false;
    any = true;
  }
  return any;
}

void ThxFFmpegPlayerDecodeThread::HandleSeek(bool AfterEnd, bool& EndWanted) {
  ThxFFmpegPlayer& P = *FPlayer;
  P.FInSeekingEvent->SetEvent();
  P.FSeekIdleEvent->ResetEvent();
  const bool due = !P.FrameWanted() && (P.FWantSeekEvent->IsSet() ||
                                        (P.FWantResyncEvent->IsSet() && P.FDecoder->AllowResync()));
  if (!due) {
    P.FInSeekingEvent->ResetEvent();
    P.FSeekIdleEvent->SetEvent();
    return;
  }
  // A resynchronisation alone goes on from where the clock is: the position
  // still holds the last seek's target, and seeking there restarted the
  // video from it after every stall.
  const bool resyncOnly = !P.FWantSeekEvent->IsSet();
  const uint64_t requests = P.FSeekRequests.load();
  P.FWantResyncEvent->ResetEvent();
  P.FWantSeekEvent->ResetEvent();
  if (resyncOnly && !AfterEnd) P.SetPositionValue(P.ClockPosition());
  if (!AfterEnd) P.RestartClock();
  P.FOnSeekTargetEvent->ResetEvent();
  const int64_t target = std::min(P.FPosition.load(), P.GetActualEndPos());
  ThxFFmpegPlayerBaseRenderer* renderers[] = {Video(), Subpic(), Audio()};
  for (ThxFFmpegPlayerBaseRenderer* r : renderers)
    if (r) r->FlushQueueAndCodec();
  // From here on what the renderers decode is after the change (a renderer
  // busy with a frame from before it held the flush until it was done).
  P.FSeekRequestsHandled = requests;
  EndWanted = false;
  for (ThxFFmpegPlayerBaseRenderer* r : renderers)
    if (r) r->SetEOF(false);
  const int64_t offset = P.FDecoder->FirstFrameOffset();
  const int64_t to = target - P.FGOPDelay;
  if (!P.FDecoder->SeekFile(to + offset, true) && to < 0) P.FDecoder->SeekFile(offset, true);
  P.FLockPosition = false;
  for (ThxFFmpegPlayerBaseRenderer* r : renderers) {
    if (!r) continue;
    r->WantSeekTargetEvent()->SetEvent();
    r->Enqueue(AfterEnd ? TOmniMessage{kMsgLoopAdjust, TOmniValue()} : TOmniMessage{kMsgSeekTarget, TOmniValue(target)});
  }
  P.FInSeekingEvent->ResetEvent();
  P.FSeekIdleEvent->SetEvent();
  P.SetEOF(false);
  FDrainSent = false;
  P.UpdatePlaying();
  for (ThxFFmpegPlayerBaseRenderer* r : {Video(), Audio(), Subpic()})
    if (r) r->ProcessAllMessages();
  DropPending();
}

void ThxFFmpegPlayerDecodeThread::HandleEOFOrEnd(bool EndWanted) {
  ThxFFmpegPlayer& P = *FPlayer;
  if (EndWanted) {
    P.FlushQueues();
    DropPending();
    for (ThxFFmpegPlayerBaseRenderer* r : {Video(), Audio(), Subpic()})
      if (r) r->ResetEvents();
    P.SetGraphRunning(false);
    P.FWantEOFEvent->ResetEvent();
    // The end is handled: only a seek, a resynchronisation or a Play (the
    // graph running again, also when that came before this wait) go on.
    // The renderers coming to their ends once more is no new end: a
    // subpicture setting clears the subpicture renderer's end, which it
    // soon reaches again, and that must neither restart the graph nor
    // announce the end a second time.
    WaitFor({P.FWantResyncEvent, P.FWantSeekEvent, P.FGraphRunningEvent}, INFINITE);
    for (ThxFFmpegPlayerBaseRenderer* r : {Video(), Audio(), Subpic()})
      if (r) r->SetEOF(false);
    return;
  }
  if (!FDrainSent) {
    FDrainSent = true;
    for (TPending* slot : {&FPendingVideo, &FPendingAudio}) {
      ThxFFmpegPlayerBaseRenderer* r = slot == &FPendingVideo ? Video() : Audio();
      if (r && !r->GetEOF()) Send(r, TOmniMessage{kMsgDrain, TOmniValue()}, false, *slot);
    }
  }
  // Until the clock reaches the end (in ms), or the renderers' ends come.
  const int64_t remaining = std::max<int64_t>(0, (P.GetActualEndPos() - P.ClockPosition()) / 1000);
  WaitFor({P.FWantEOFEvent, P.FWantResyncEvent, P.FWantSeekEvent},
          uint32_t(std::clamp<int64_t>(remaining, 10, 0x7FFFFFFF)));
}

bool ThxFFmpegPlayerDecodeThread::ResendPending(bool EndWanted) {
  bool all = true;
  for (TPending* slot : {&FPendingVideo, &FPendingAudio, &FPendingSubpic}) {
    if (!slot->Valid) continue;
    ThxFFmpegPlayerBaseRenderer* r =
        slot == &FPendingVideo ? Video() : slot == &FPendingAudio ? Audio() : Subpic();
    TOmniMessage msg = slot->Msg;
    slot->Valid = false;
    slot->Msg = TOmniMessage();
    if (Send(r, msg, EndWanted, *slot) != TSendResult::Delivered) all = false;
  }
  return all;
}

void ThxFFmpegPlayerDecodeThread::DropPending() {
  for (TPending* slot : {&FPendingVideo, &FPendingAudio, &FPendingSubpic}) {
    if (slot->Valid) ThxFFmpegMessageQueue::ClearMsgPacket(slot->Msg);
    slot->Valid = false;
    slot->Msg = TOmniMessage();
  }
}

ThxFFmpegPlayerDecodeThread::TSendResult ThxFFmpegPlayerDecodeThread::Send(ThxFFmpegPlayerBaseRenderer* Renderer,
                                                                           TOmniMessage Msg, bool EndWanted,
                                                                           TPending& Pending) {
  ThxFFmpegPlayer& P = *FPlayer;
  if (!Renderer || !Renderer->Valid()) {
    ThxFFmpegMessageQueue::ClearMsgPacket(Msg);
    return TSendResult::Dropped;
  }
  if (P.FrameWanted()) {
    // Frame stepping: this thread makes the room itself, as long as the
    // renderer still wants its frame (once it is shown, what it decodes
    // next would be shown too, and a step would be two pictures).
    std::lock_guard guard(Renderer->Lock());
    bool queued = Renderer->Enqueue(Msg);
    while (!queued && Renderer->WantFrameIsSet()) {
      Renderer->ProcessMessages(false);
      queued = Renderer->Enqueue(Msg);
    }
    if (queued) {
      if (Renderer != Audio() && Renderer->WantFrameIsSet()) Renderer->ProcessMessages(false);
      return TSendResult::Delivered;
    }
  }
  Renderer->ResetQueueEvents();
  for (;;) {
    if (Renderer->Enqueue(Msg)) return TSendResult::Delivered;
    P.FStateEvent->ResetEvent();
    if (!(P.FSeekLock || P.FEOF.load() || EndWanted)) {
      WaitFor({P.FWantEOFEvent, Renderer->DequeueEvent(), P.FWantResyncEvent, P.FWantSeekEvent}, 200);
      if (Renderer->Enqueue(Msg)) return TSendResult::Delivered;
    }
    WaitFor({P.FWantEOFEvent, Renderer->DequeueEvent(), P.FStateEvent, P.FWantResyncEvent, P.FWantSeekEvent},
            INFINITE);
    Renderer->ResetQueueEvents();
    if (!P.FrameWanted() && (P.FWantResyncEvent->IsSet() || P.FWantSeekEvent->IsSet() || Aborted())) break;
    if (P.FWantEOFEvent->IsSet()) break;
  }
  if (IsResendable(Msg.MsgID)) {
    Pending.Valid = true;
    Pending.Msg = Msg;
    return TSendResult::Pending;
  }
  ThxFFmpegMessageQueue::ClearMsgPacket(Msg);
  return TSendResult::Dropped;
}

void ThxFFmpegPlayerDecodeThread::Dispatch(AVPacket* Packet, bool EndWanted) {
  ThxFFmpegPlayerBaseRenderer* target = nullptr;
  TPending* slot = nullptr;
  if (ThxFFmpegPlayerBaseRenderer* v = Video(); v && Packet->stream_index == v->StreamIndex()) {
    target = v;
    slot = &FPendingVideo;
  } else if (ThxFFmpegPlayerBaseRenderer* a = Audio(); a && Packet->stream_index == a->StreamIndex()) {
    target = a;
    slot = &FPendingAudio;
  } else if (ThxFFmpegPlayerBaseRenderer* s = Subpic(); s && Packet->stream_index == s->StreamIndex()) {
    target = s;
    slot = &FPendingSubpic;
  }
  if (!target) return;
  AVPacket* clone = ClonePacket(Packet);
  if (!clone) return;
  Send(target, PacketMessage(clone), EndWanted, *slot);
}

// ---- DVD ---------------------------------------------------------------------------

void ThxFFmpegPlayerDecodeThread::StillWait(ThxFFmpegDecoderStateChangeInfo& Info) {
  ThxFFmpegPlayer& P = *FPlayer;
  P.FFileDuration = P.FDecoder->Duration();
  // The still lasts its own time from now: the position it starts at is
  // wherever the chain's picture ended, so the time left is counted on the
  // player's clock from here, not as the duration less the position.
  const uint32_t length = Info.StillTimeMS;
  const int64_t begun = P.ClockNow();
  uint32_t still = length;
  auto recompute = [&] {
    if (length != kDVDStillInfinite)
      still = uint32_t(std::clamp<int64_t>(int64_t(length) - (P.ClockNow() - begun) / 1000, 0, 0x7FFFFFFE));
  };
  for (TPending* slot : {&FPendingVideo, &FPendingAudio}) {
    ThxFFmpegPlayerBaseRenderer* r = slot == &FPendingVideo ? Video() : Audio();
    if (r) Send(r, TOmniMessage{kMsgDrainForce, TOmniValue()}, false, *slot);
  }
  P.WaitForSafeEvent();
  P.SetPlayLocked(true);
  const IhxEventObjPtr& stillTimeout = P.FDecoder->WantStillTimeoutEvent();
  for (;;) {
    const uint32_t result =
        WaitFor({P.FWantResyncEvent, P.FWantSeekEvent, stillTimeout}, still == kDVDStillInfinite ? INFINITE : still);
    ThxEventObj::ResetEvent(stillTimeout);
    const bool seek = result == WAIT_OBJECT_0 + 2;
    if (seek) {
      P.FSeekRequestsHandled = P.FSeekRequests.load();
      P.FWantSeekEvent->ResetEvent();
      P.FLockPosition = false;
    }
    recompute();
    if (still == 0 || still == kDVDStillInfinite) break;
    if (result != WAIT_TIMEOUT && !seek) break;
  }
  P.SetPlayLocked(false);
  Info.StillTimeMS = still;
}

bool ThxFFmpegPlayerDecodeThread::DVDStep() {
  ThxFFmpegPlayer& P = *FPlayer;
  IhxDVDState* state = P.DVDState();
  ThxFFmpegDecoderStateChangeInfo info;
  if (!state || !state->CheckState(info)) return false;
  using T = ThxFFmpegDVDDecoderStateChangeType;
  if (info.WaitSync) {
    const bool stillCounts = (info.State == T::NavWait || info.State == T::Jump) && info.InMenu;
    const IhxEventObjPtr& stillTimeout = P.FDecoder->WantStillTimeoutEvent();
    P.FStateEvent->ResetEvent();
    P.FDequeueEvent->ResetEvent();
    if (!ThxFFmpegPlayerBaseRenderer::IsDoneRendering(Video(), Audio(), Subpic())) {
      WaitFor({P.FWantEOFEvent, P.FDequeueEvent, P.FStateEvent, P.FWantResyncEvent, P.FWantSeekEvent,
               stillCounts ? stillTimeout : nullptr},
              INFINITE);
      if (!(stillCounts && ThxEventObj::IsSet(stillTimeout))) return true;
    }
  }
  ThxFFmpegPlayerSubpictureRenderer* subpic = P.FSubpicRenderer.get();
  if (info.HopFlush) {
    for (ThxFFmpegPlayerBaseRenderer* r : {Video(), Audio(), Subpic()})
      if (r) r->FlushQueueAndCodec();
    if (subpic) subpic->ClearSubpicture();
  }
  if (info.State == T::Jump) P.FFileDuration = P.FDecoder->Duration();
  if (info.State == T::StillWait) StillWait(info);
  if (subpic && info.SetCLUT) subpic->SetColorTable(info.SetCLUTValue);
  if (subpic && info.SetButton) subpic->SetHilightState(info.SetButtonValue);
  // A new program chain reopens the demuxer, which frees the streams the
  // renderers decode: their threads are off them before it.
  if (info.State == T::StateChanged) P.DetachDecoder();
  bool attached = false;
  state->UpdateState(
      info,
      [&P, &attached] {
        attached = true;
        return P.AttachDecoder();
      },
      [&P](bool Audio, bool Subtitle) { P.UpdateStreams(Audio, Subtitle); });
  if (info.State == T::StateChanged) {
    // A demuxer that kept its streams (it did not call back) gets them
    // attached again; one whose reopen failed has none, and stays apart.
    if (!attached) P.AttachDecoder();
    P.ResetClip();
    FStreamCount = P.FDecoder->StreamCount();
  }
  if (info.SetProgress) {
    P.SetPositionValue(info.SetProgressValue);
    if (subpic) subpic->UpdateTiming();
  }
  return false;
}

}  // namespace zv
