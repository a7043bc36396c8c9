/*
 * Decodes subtitle packets into palette pictures and gives the host the texture that is due at the
 * play clock. Decoded pictures and changes of highlight or forced-only mode end in Present, which
 * builds a texture and keeps it in FLastRender. TimingStep then weighs FLastRender against the
 * texture the host shows, swaps or removes it, and returns the milliseconds to the next change,
 * which SubpictureLoop uses as its timeout. Control changes normally travel through the packet
 * queue, so they take effect in order with the pictures around them. The pictures, the highlight
 * and the colour table are shared between the callers and the loop under FLock.
 */
#include "HX.FFmpeg.Renderer.Subpicture.h"

extern "C" {
#include <libavutil/dict.h>
}

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace zv {

namespace {

// The smaller of two waits, -1 (none) counting as the largest.
int64_t MinWait(int64_t A, int64_t B) {
  if (A < 0) return B;
  if (B < 0) return A;
  return std::min(A, B);
}

// The largest uint32_t means that no change is to come. It becomes -1, and the wider type keeps
// other large waits positive.
int64_t WaitOf(uint32_t MSToChange) { return MSToChange == uint32_t(-1) ? -1 : int64_t(MSToChange); }

}  // namespace

// Cuts a button's rectangle out of the picture's one-byte colour indices and gives it the button's
// own four colours. An empty button, one not wholly inside the picture, or a picture short of
// pixels or with fewer than four palette entries yields a default ThxSubpicData.
ThxSubpicData CutSubpicHighlight(const ThxSubpicData& Data, const ThxDVD_VM_BtnHilightInfo& Button,
                                 const ThxDVD_PGC_ColorTableRGB& ColorTable, bool PreMultiplied) {
  ThxSubpicData cut;
  const TRect& b = Button.Area;
  const ThxSubpicArea& a = Data.Area;
  const bool inside = b.Width() > 0 && b.Height() > 0 && b.Left >= a.Left && b.Top >= a.Top && b.Right <= a.Right &&
                      b.Bottom <= a.Bottom;
  if (!Data.Valid || Data.PixelData.empty() || Data.PaletteData.size() < 4 || !inside ||
      Data.PixelData.size() < size_t(a.Width()) * a.Height())
    return cut;
  cut = Data;
  cut.Subframes.clear();
  cut.Area = {b.Left, b.Top, b.Right, b.Bottom};
  cut.PixelData.resize(size_t(b.Width()) * b.Height());
  // Source rows are the full picture's width apart. With a picture at left 100, top 50, 200 wide,
  // and a button at 120, 60, the first row is read from (60 - 50) * 200 + 20 = 2020.
  for (int32_t y = 0; y < b.Height(); ++y)
    std::memcpy(cut.PixelData.data() + size_t(y) * b.Width(),
                Data.PixelData.data() + size_t(b.Top - a.Top + y) * a.Width() + (b.Left - a.Left), size_t(b.Width()));
  // The factor 0x11 spreads an alpha of 0 to 15 over 0 to 255, so 8 becomes 0x88 and 15 becomes
  // 0xFF. The colour is masked to 24 bits to keep the table's top byte out of the alpha.
  for (int k = 0; k < 4; ++k)
    cut.PaletteData[k] = uint32_t(Button.Pallet.A(k) * 0x11) << 24 | (ColorTable[Button.Pallet.Ci(k) & 0x0F] & 0xFFFFFF);
  if (PreMultiplied) PremultiplySubpicPalette(cut);
  return cut;
}

std::string DvdSubtitlePaletteOption(const ThxDVD_PGC_ColorTableRGB& ColorTable) {
  std::string text;
  for (size_t i = 0; i < ColorTable.size(); ++i) {
    // Six digits and the terminator fit, because the mask below limits the value to ffffff. Two
    // entries give text such as "000000,10ff80".
    char entry[8];
    std::snprintf(entry, sizeof entry, "%06x", unsigned(ColorTable[i] & 0xFFFFFF));
    if (i) text += ',';
    text += entry;
  }
  return text;
}

// ---- Life --------------------------------------------------------------------------

ThxFFmpegPlayerSubpictureRenderer::ThxFFmpegPlayerSubpictureRenderer() {
  FName = "Subpicture";
  FThread = NewThread<ThxThreadLoopProc>(true);
  FThread->SetName("FFmpegPlayer.Subpicture");
  FThread->SetOnLoop([this] { SubpictureLoop(); });
}

ThxFFmpegPlayerSubpictureRenderer::~ThxFFmpegPlayerSubpictureRenderer() {
  // This has to come before the thread is released: PauseLoop and GetAbortEvent reach through
  // FThread.
  DeInitBasicInfo();
  FThread.reset();
}

void ThxFFmpegPlayerSubpictureRenderer::StartLoop() {
  if (!FCodecCtx) return;
  // The abort flag goes first, or the resumed loop would end at its first test.
  FThread->SetAbortThread(false);
  FThread->UnPauseThread();
}

void ThxFFmpegPlayerSubpictureRenderer::PauseLoop() {
  if (!FCodecCtx) return;
  // The abort ends the loop's waits and makes EnterLoopLock give up, so a caller holding FLock can
  // still wait here for the pause. Call it while the codec exists, since without one it returns at
  // once.
  FThread->SetAbortThread(true);
  FThread->WaitForPause(1000);
}

IhxEventObjPtr ThxFFmpegPlayerSubpictureRenderer::GetAbortEvent() { return FThread->AbortEvent(); }

void ThxFFmpegPlayerSubpictureRenderer::DoDeInitBasicInfo() { FSubpicValid = false; }

bool ThxFFmpegPlayerSubpictureRenderer::DoInitRenderer() {
  FNeedsRender = false;
  FSubpicValid = FCodecCtx && FStream && FStream->codecpar->codec_type == AVMEDIA_TYPE_SUBTITLE;
  FLastSubPicData = ThxSubpicData();
  // A table set while no subtitle stream was up has only been stored; the decoder receives it
  // here.
  if (FSubpicValid && FColorTableValid) ApplyColorTable();
  return true;
}

void ThxFFmpegPlayerSubpictureRenderer::DoDeInitRenderer() {
  ClearTextures();
  FLastSubPicData = ThxSubpicData();
  FSubpicValid = false;
}

bool ThxFFmpegPlayerSubpictureRenderer::IsDvdSubtitle() const {
  return FCodecCtx && FCodecCtx->GetCodecID() == AV_CODEC_ID_DVD_SUBTITLE;
}

bool ThxFFmpegPlayerSubpictureRenderer::PreMultiplied() { return FSubpicHost && FSubpicHost->SubpicPreMultiplied(); }

// The DVD subtitle decoder reads its palette option only when it opens, so
// a new table opens it again with the option (the old one stays on failure).
void ThxFFmpegPlayerSubpictureRenderer::ApplyColorTable() {
  if (!IsDvdSubtitle() || !FStream) return;
  AVDictionary* options = nullptr;
  av_dict_set(&options, "palette", DvdSubtitlePaletteOption(FCurrentColorTable).c_str(), 0);
  std::unique_ptr<ThxFFmpegStreamCodec> codec = ThxFFmpegStreamCodec::OpenStreamCodec(FStream, 1, options);
  av_dict_free(&options);
  if (codec) FCodecCtx = std::move(codec);
  FValid = FStream && FCodecCtx;
}

// ---- Public operations ---------------------------------------------------------------

bool ThxFFmpegPlayerSubpictureRenderer::Post(TOmniMessage Msg) {
  // False tells the caller that no subtitle stream is up to take the message. The setters then
  // store the value themselves, and it applies once a stream is there.
  if (!Valid() || !FSubpicValid) return false;
  // A full queue (the decode thread far ahead) gets the change at once.
  if (Enqueue(Msg)) return true;
  // Handled here, the change overtakes the messages still queued. FLock keeps it apart from the
  // loop's decoding.
  std::lock_guard guard(FLock);
  Handle(Msg);
  return true;
}

void ThxFFmpegPlayerSubpictureRenderer::SetColorTable(const ThxDVD_PGC_ColorTableRGB& ColorTable) {
  // The message carries its own copy of the table, so the caller's may change before the loop
  // reads it.
  TOmniMessage msg{kMsgSetColorTable,
                   TOmniValue::FromInterface(std::make_shared<ThxDVD_PGC_ColorTableRGB>(ColorTable))};
  if (Post(msg)) return;
  std::lock_guard guard(FLock);
  FColorTableValid = true;
  FCurrentColorTable = ColorTable;
}

void ThxFFmpegPlayerSubpictureRenderer::SetHilightState(const ThxDVD_VM_HilightState& HilightState) {
  TOmniMessage msg{kMsgSetHilightState,
                   TOmniValue::FromInterface(std::make_shared<ThxDVD_VM_HilightState>(HilightState))};
  if (Post(msg)) return;
  std::lock_guard guard(FLock);
  FCurrentHilightState = HilightState;
}

void ThxFFmpegPlayerSubpictureRenderer::SetForcedOnly(bool Value) {
  if (Post(TOmniMessage{kMsgSetForcedOnly, TOmniValue(Value)})) return;
  std::lock_guard guard(FLock);
  FCurrentForcedOnly = Value;
}

void ThxFFmpegPlayerSubpictureRenderer::ClearSubpicture() {
  const TOmniMessage msg{kMsgClearSubpicture, TOmniValue()};
  if (Post(msg)) return;
  std::lock_guard guard(FLock);
  // Unlike the setters, a clear does its full work even without a stream.
  Handle(msg);
}

void ThxFFmpegPlayerSubpictureRenderer::UpdateTiming() { Post(TOmniMessage{kMsgUpdateTiming, TOmniValue()}); }

void ThxFFmpegPlayerSubpictureRenderer::SetHilightActive(bool Value) {
  if (Post(TOmniMessage{kMsgSetHilightActive, TOmniValue(Value)})) return;
  std::lock_guard guard(FLock);
  FCurrentHilightActive = Value;
}

void ThxFFmpegPlayerSubpictureRenderer::ProcessCustomMessage(const TOmniMessage& Msg) { Handle(Msg); }

// Applies one control message; FLock must be held, since the loop uses the same fields.
// Present(nullptr) rebuilds the last picture under the new setting, so a highlight change shows
// without a new packet.
void ThxFFmpegPlayerSubpictureRenderer::Handle(const TOmniMessage& Msg) {
  switch (Msg.MsgID) {
    case kMsgSetColorTable:
      FCurrentColorTable = *Msg.MsgData.AsInterface<ThxDVD_PGC_ColorTableRGB>();
      FColorTableValid = true;
      ApplyColorTable();
      break;
    case kMsgSetHilightState:
      FCurrentHilightState = *Msg.MsgData.AsInterface<ThxDVD_VM_HilightState>();
      Present(nullptr);
      break;
    case kMsgSetForcedOnly:
      FCurrentForcedOnly = Msg.MsgData.AsInt64() != 0;
      // Other subtitle codecs pick the setting up with their next picture.
      if (IsDvdSubtitle()) Present(nullptr);
      break;
    case kMsgClearSubpicture:
      // The last picture goes along with the textures, so that a later highlight change cannot
      // bring it back. The colour table and the forced-only setting survive a clear.
      ClearTextures();
      FLastSubPicData = ThxSubpicData();
      FCurrentHilightState = ThxDVD_VM_HilightState();
      FCurrentHilightActive = false;
      break;
    case kMsgUpdateTiming:
      TimingStep();
      break;
    case kMsgSetHilightActive:
      FCurrentHilightActive = Msg.MsgData.AsInt64() != 0;
      Present(nullptr);
      break;
    default:
      break;
  }
}

// ---- Decoding and presenting -----------------------------------------------------------

bool ThxFFmpegPlayerSubpictureRenderer::DecodePacketMsg(AVPacket* Packet, int& aResult, bool, bool InSeekTarget,
                                                        bool) {
  if (InSeekTarget) ClearSeekTarget();
  if (!FCodecCtx) {
    aResult = AVERROR(EINVAL);
    return false;
  }
  AVSubtitle subtitle{};
  int got = 0;
  aResult = FCodecCtx->DecodeSubtitlePacket(Packet, &subtitle, got);
  if (aResult < 0 || !got) return false;
  // A packet without a time is placed at position 0.
  const int64_t pts =
      Packet->pts != AV_NOPTS_VALUE && FPlayer ? Player()->PacketTimeToPosition(FStream, Packet->pts) : 0;
  ThxSubpicData data = SubpicDataFromSubtitle(subtitle, pts);
  // The picture is used after this, so it must not point into the subtitle.
  avsubtitle_free(&subtitle);
  if (!data.Valid) return false;
  // A DVD packet can hold timed changes within one picture, which are read from its raw bytes. The
  // first is applied here; TimingStep switches to the later ones.
  if (IsDvdSubtitle() && Packet->data) {
    data.Subframes = ReadSubpicSubframes(Packet->data, size_t(Packet->size));
    if (!data.Subframes.empty()) ApplySubpicSubframe(data, 0, FCurrentColorTable);
  }
  // This must follow the subframe step, which writes palette entries that would otherwise miss the
  // premultiplication.
  if (PreMultiplied()) PremultiplySubpicPalette(data);
  Present(&data);
  return true;
}

// With a valid highlight only the button's cut-out is shown, in its activated or selected colours;
// otherwise the whole picture is. Null means nothing to show: no valid cut, a picture that is not
// forced in forced-only mode, no host, or a texture that could not be made.
IhxSubpictureTexturePtr ThxFFmpegPlayerSubpictureRenderer::MakeTexture(const ThxSubpicData& Data,
                                                                       int32_t SubframeIndex) {
  ThxSubpicData shown;
  if (FCurrentHilightState.Valid)
    shown = CutSubpicHighlight(
        Data, FCurrentHilightActive ? FCurrentHilightState.Activated : FCurrentHilightState.Selected,
        FCurrentColorTable, PreMultiplied());
  else
    shown = Data;
  if (!shown.Valid || (FCurrentForcedOnly && !shown.Forced) || !FSubpicHost) return nullptr;
  IhxTexturePtr texture = RenderSubpictureToTexture(FSubpicHost->Context(), shown);
  if (!texture) return nullptr;
  return ThxSubpictureTexture::CreateSubpictureTexture(std::move(texture), shown.StartTime, shown.EndTime, &shown,
                                                       SubframeIndex);
}

void ThxFFmpegPlayerSubpictureRenderer::Present(const ThxSubpicData* Data) {
  const ThxSubpicData data = Data ? *Data : FLastSubPicData;
  if (!data.Valid) return;
  IhxSubpictureTexturePtr texture = MakeTexture(data, 0);
  FLastRender = texture;
  // The uncut picture is kept, so that a later highlight can cut a different button from it.
  FLastSubPicData = data;
  // Nothing to show (forced-only, or the button outside the subpicture)
  // hides what is shown.
  if (!texture && FSubpicHost && FSubpicHost->SubpicTexture()) {
    FSubpicHost->SetSubpicTexture(nullptr);
    FSubpicHost->FrameUpdated();
  }
  TimingStep();
}

void ThxFFmpegPlayerSubpictureRenderer::ClearTextures() {
  FLastRender.reset();
  if (FSubpicHost && FSubpicHost->SubpicTexture()) {
    FSubpicHost->SetSubpicTexture(nullptr);
    FSubpicHost->FrameUpdated();
  }
}

// A seek or a stream change drops the subpicture still waiting for its start.
void ThxFFmpegPlayerSubpictureRenderer::FlushBuffers() {
  ThxFFmpegPlayerBaseRenderer::FlushBuffers();
  // The shown texture stays until TimingStep finds it out of its time at the new clock.
  if (FSubpicHost && FLastRender != FSubpicHost->SubpicTexture()) FLastRender = FSubpicHost->SubpicTexture();
}

void ThxFFmpegPlayerSubpictureRenderer::EndOfStream() {
  // Nothing more is to come from this stream up to the end.
  if (FPlayer) SetLastFrameTime(std::max(LastFrameTime(), Player()->ActualEndPos()));
}

// Past its end the thread waits for messages only (it is not ready while
// its queue is empty): an end cleared from outside makes it ready, so that
// it looks at the end again and drains once more.
void ThxFFmpegPlayerSubpictureRenderer::EOFCleared() { SetReady(true); }

// ---- Timing ------------------------------------------------------------------------------

int64_t ThxFFmpegPlayerSubpictureRenderer::TimingStep() {
  if (!FSubpicHost || !FPlayer) return -1;
  const int64_t clock = Player()->ClockPosition();
  const IhxSubpictureTexturePtr current = FSubpicHost->SubpicTexture();
  int64_t result = -1;
  bool remove = false, show = false, switched = false;
  if (current) {
    uint32_t toChange = 0;
    if (current->GetVisibility(clock, toChange)) {
      result = WaitOf(toChange);
      if (current->GetHasSubframes())
        if (auto* texture = dynamic_cast<ThxSubpictureTexture*>(current.get()))
          result = MinWait(result, texture->SwitchSubframe(clock, FSubpicHost->Context(), FCurrentColorTable,
                                                           PreMultiplied(), switched));
    } else {
      remove = true;
    }
  }
  // FLastRender may be the shown texture itself. If the clock jumps back before its start, it is
  // taken off the host but kept here, and is shown again when its time returns.
  if (FLastRender) {
    uint32_t toChange = 0;
    const bool visible = FLastRender->GetVisibility(clock, toChange);
    result = MinWait(result, WaitOf(toChange));
    show = visible && FLastRender != current;
  }
  // Showing wins over removing, so one picture follows another without a gap. At clock 10 s, with
  // the current one ending at 12 s and the next starting at 11 s, the waits of 2000 and 1000 ms
  // give 1000, and the next then replaces the current one early.
  if (show)
    FSubpicHost->SetSubpicTexture(FLastRender);
  else if (remove)
    FSubpicHost->SetSubpicTexture(nullptr);
  if (show || remove || switched) FSubpicHost->FrameUpdated();
  return result;
}

// True while FLastRender waits for its start. There is only one such place, so decoding another
// picture now would overwrite it before it was seen. A picture whose time is over reports no
// further change and does not hold the queue.
bool ThxFFmpegPlayerSubpictureRenderer::HoldsQueue() {
  if (!FLastRender || !FSubpicHost || !FPlayer || FLastRender == FSubpicHost->SubpicTexture()) return false;
  uint32_t toChange = 0;
  return !FLastRender->GetVisibility(Player()->ClockPosition(), toChange) && toChange != uint32_t(-1);
}

// Each pass updates the timing, sleeps until the next change or event, and then takes at most one
// message, so that HoldsQueue is asked again before another picture is decoded.
void ThxFFmpegPlayerSubpictureRenderer::SubpictureLoop() {
  if (!Valid() || !FPlayer) return;
  IhxEventObjPtr abort = GetAbortEvent();
  while (!FThread->GetAbortThread()) {
    FSafeEvent->SetEvent();
    int64_t wait = -1;
    bool held = false;
    {
      // Pausing: the loop's test above ends it.
      if (!EnterLoopLock()) continue;
      // EnterLoopLock has already taken FLock; the guard only releases it.
      std::lock_guard guard(FLock, std::adopt_lock);
      wait = TimingStep();
      held = HoldsQueue();
      // With nothing to show before it, the end of the file still wakes
      // the thread, so that the stream drains and never holds the end.
      if (!GetEOF() && FPlayer)
        wait = MinWait(wait, std::max<int64_t>(1, (Player()->ActualEndPos() - Player()->ClockPosition()) / 1000 + 1));
    }
    // The wait for the end is rounded up so that the clock has reached it on waking: 1500
    // microseconds left give 1500 / 1000 + 1 = 2 ms. The cap keeps a long wait from being read as
    // INFINITE.
    const uint32_t timeout = wait < 0 ? INFINITE : uint32_t(std::min<int64_t>(wait, 0x7FFFFFFF));
    uint32_t result;
    if (held) {
      // Only a seek or the abort cuts the wait for the waiting subpicture.
      IhxEventObjPtr events[3] = {abort, FWantResyncEvent ? FWantResyncEvent : abort,
                                  FWantSeekEvent ? FWantSeekEvent : abort};
      // The abort event stands in for a missing one. Newly queued messages do not end this wait.
      result = ThxEventObj::WaitForMultipleObjects(3, events, false, timeout);
    } else {
      result = WaitForEvent(false, timeout);
    }
    if (result == WAIT_OBJECT_0) break;
    // From here the thread may change renderer state, so it is no longer at its safe point.
    FSafeEvent->ResetEvent();
    if (result == WAIT_TIMEOUT) {
      if (!EnterLoopLock()) continue;
      std::lock_guard guard(FLock, std::adopt_lock);
      // A timeout usually means a picture change, which the next pass makes. Only past the end
      // with an empty queue is a step needed here, to start or continue the drain.
      if (!GetEOF() && IsPastEnd() && IsQueueEmpty()) ProcessMessages(false);
      continue;
    }
    // After a held wait the next pass looks again at whether the picture still waits, before any
    // message is taken.
    if (held || !EnterLoopLock()) continue;
    std::lock_guard guard(FLock, std::adopt_lock);
    ProcessMessages(true);
    if (IsQueueEmpty()) {
      // A subpicture never holds a seek or a frame step.
      if (FInSeekTarget || WantFrameIsSet()) ClearSeekTarget();
      SetReady(false);
      // A message may arrive between the empty test and the clearing of Ready, which would wipe
      // out the Ready its Enqueue had set. The second test restores it.
      if (!IsQueueEmpty()) SetReady(true);
    }
  }
  // The loop can end after the event was reset, and a thread in WaitForSafeEvent must not be left
  // waiting.
  FSafeEvent->SetEvent();
}

}  // namespace zv
