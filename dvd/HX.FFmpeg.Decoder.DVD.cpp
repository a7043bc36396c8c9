/*
 * Feeds FFmpeg's demuxer with the packs a DVD machine plays and turns the machine's events into
 * state changes for the player. Opening runs the machine to a program chain with blocks, then
 * probes its VOB through the same I/O callbacks, which meanwhile read sectors by layout and leave
 * the machine alone. In playback an event sets FStateChangeFlag; while it stands, ReadPack replays
 * the last NAV pack and DoReadFrame drops what it reads. The reader must then call CheckState and
 * UpdateState, which clears the flag, before packets flow again. FLock guards this state and is
 * taken again by nested calls.
 */
#include "HX.FFmpeg.Decoder.DVD.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "HX.FFmpeg.Decoder.VOB.h"

namespace zv {

namespace {

using T = ThxFFmpegDVDDecoderStateChangeType;

// The machine's typed payload; a zero record when the pack is too short.
template <typename R>
R PayloadOf(const uint8_t* Data, int Size) {
  R record{};
  // Copied, not cast, because a byte pointer promises no alignment for R. R must be trivially
  // copyable; bytes beyond its size are ignored.
  if (Data && Size >= int(sizeof(R))) std::memcpy(&record, Data, sizeof(R));
  return record;
}

// What the read callback answers while the player has yet to collect a
// change and no NAV pack is there to replay.
constexpr int kNoPacketYet = -999;

}  // namespace

ThxFFmpegDVDDecoder::ThxFFmpegDVDDecoder() {
  FMediaType = fmtDVD;
  FAllowResync = false;
  FAllowForceClock = true;
}

ThxFFmpegDVDDecoder::~ThxFFmpegDVDDecoder() {
  // The context's callbacks point here: it must not read once this is gone.
  FreeFormatCtx();
  // The machine goes before the disc, since InsertDVD gave it a bare pointer to the object FDVD
  // owns.
  FVM.reset();
  FDVD.reset();
}

std::unique_ptr<ThxFFmpegDVDDecoder> ThxFFmpegDVDDecoder::Open(const std::string& Value) {
  auto decoder = std::make_unique<ThxFFmpegDVDDecoder>();
  if (!decoder->OpenFile(Value)) return nullptr;
  return decoder;
}

void ThxFFmpegDVDDecoder::SetOnStateChange(TOnStateChange Value) {
  std::lock_guard guard(FLock);
  // CheckState calls this function with FLock held, so it is never swapped in the middle of a
  // call. For the same reason the function must not wait for another thread that needs the
  // decoder.
  FOnStateChange = std::move(Value);
}

bool ThxFFmpegDVDDecoder::InMenu() {
  std::lock_guard guard(FLock);
  return FInMenu;
}

std::vector<TRect> ThxFFmpegDVDDecoder::ButtonRects() {
  std::lock_guard guard(FLock);
  return FVM ? FVM->NavButton_GetRects() : std::vector<TRect>();
}

// ---- Opening ------------------------------------------------------------------------

bool ThxFFmpegDVDDecoder::OpenFile(const std::string& FileName) {
  bool ok = false;
  {
    std::lock_guard guard(FLock);
    FOpenedFilename = FileName;
    FPopupMenuPos = ThxDVD_VM_Position();
    try {
      FDVD = std::make_unique<ThxDVDVideo>(FileName);
    } catch (const std::exception&) {
      // A constructor that throws is turned into an empty FDVD, so it takes the same failure path
      // as a disc that is not valid.
      FDVD.reset();
    }
    if (FDVD && FDVD->Valid()) {
      FVM = std::make_unique<ThxDVD_VM>();
      FVM->InsertDVD(FDVD.get());
      // The order matters: the search fills FProbeLayout, and the probe started by OpenCurrentVOB
      // reads its blocks from that layout.
      ok = AdvanceToPlayablePGC() && OpenCurrentVOB();
      if (ok) FFileName = FileName;
    }
  }
  if (!ok) CloseDisc();
  return ok;
}

void ThxFFmpegDVDDecoder::CloseDisc() {
  std::lock_guard guard(FLock);
  FreeFormatCtx();
  FVM.reset();
  FDVD.reset();
  FPopupMenuPos = ThxDVD_VM_Position();
}

bool ThxFFmpegDVDDecoder::AdvanceToPlayablePGC() {
  if (!FVM) return false;
  // Chains may hold commands only and lead to one another without end, so the search has a limit.
  // A read error, a still or a wait each use up one try.
  for (int i = 0; i < kPlayableSearchLimit; ++i) {
    const uint8_t* data = nullptr;
    int size = 0;
    ThxDVD_VM_Pack_Status status = psError;
    if (!FVM->NavGetNextPack(data, size, status)) {
      if (status == psReadError) continue;
      return false;
    }
    switch (status) {
      // No picture is on show yet, so there is nothing to hold: stills and waits are skipped at
      // once.
      case psStill: FVM->NavStillSkip(); break;
      case psWait: FVM->NavWaitSkip(); break;
      case psStop: return false;
      case psChangePGC:
        TakeOverPGC(PayloadOf<ThxDVD_VM_PGCChange>(data, size));
        // An empty chain has already been taken over at this point, but the next one overwrites
        // it, so after success the fields describe the chain that was found.
        if (FProbeLayout.TotalBlockCount > 0) return true;
        break;
      default: break;
    }
  }
  return false;
}

// Sets up the decoder's fields for a new chain. FInMenu drops to false until the chain's first NAV
// pack says otherwise, and -1 in FStillLeftMS means that no part of a still is left over.
// FPGCDuration stays in time stamp units; its users convert it where needed.
void ThxFFmpegDVDDecoder::TakeOverPGC(const ThxDVD_VM_PGCChange& Change) {
  FInMenu = false;
  FDVDAudioID = Change.AudioSubstreamID;
  FProbeLayout = FVM->State().ProgramChainLayout;
  FPGCDuration = FProbeLayout.TotalTime;
  const ThxDVD_Resolution resolution = FVM->NavGetCurrentResolution();
  FCurStorageRes = TPoint(resolution.Width, resolution.Height);
  FStillLeftMS = -1;
}

bool ThxFFmpegDVDDecoder::OpenCurrentVOB() {
  ThxDVD_VTS_VOB* vob = FVM ? FVM->CurrentVOB() : nullptr;
  if (!vob || vob->GetFileCount() == 0) return false;
  return OpenFormat(vob->GetFileNames().front());
}

bool ThxFFmpegDVDDecoder::OpenFormat(const std::string& FileName) {
  std::lock_guard guard(FLock);
  // Switches ReadPack and SeekPack to the layout of the chain, from its first block, so that
  // FFmpeg can read and seek freely without moving the machine. The flag must be cleared on every
  // way out, the exception included, or playback would go on reading probe sectors.
  FProbing = true;
  FProbeBlock = 0;
  bool ok = false;
  try {
    ok = OpenSectorFormat(FileName);
  } catch (...) {
    FProbing = false;
    throw;
  }
  FProbing = false;
  return ok;
}

void ThxFFmpegDVDDecoder::InitStreams() {
  ThxFFmpegSectorStreamDecoder::InitStreams();
  DefaultToMPEG2Video(FFormatCtx);
  // The chain's total time replaces the durations the probe worked out from the VOB data. The
  // streams take it in time stamp units, while FDVDDuration takes it converted to microseconds,
  // the unit the still branch of ReadPack uses too.
  if (FPGCDuration > 0 && FFormatCtx) {
    FDVDDuration = PTSToFrameTime(FPGCDuration);
    for (unsigned i = 0; i < FFormatCtx->nb_streams; ++i) {
      AVStream* stream = FFormatCtx->streams[i];
      const AVMediaType type = stream->codecpar->codec_type;
      if (type == AVMEDIA_TYPE_VIDEO || type == AVMEDIA_TYPE_AUDIO || type == AVMEDIA_TYPE_SUBTITLE)
        stream->duration = FPGCDuration;
    }
  }
  FFirstFrameOffset = 0;
}

// ---- The I/O callbacks -----------------------------------------------------------------

int ThxFFmpegDVDDecoder::ReplayMarker(uint8_t* Pack) {
  const uint8_t* nav = nullptr;
  int size = 0;
  // The demuxer expects bytes from a read, so it gets the last NAV pack once more; packets that
  // come of it are dropped in DoReadFrame while the flag stands. The size check keeps the copy
  // within the caller's one-pack buffer.
  if (FVM && FVM->NavGetLastNavPack(nav, size) && size > 0 && size <= kDVDPackBytes) {
    std::memcpy(Pack, nav, size_t(size));
    return size;
  }
  return kNoPacketYet;
}

int ThxFFmpegDVDDecoder::ReadPack(uint8_t* Pack) {
  std::lock_guard guard(FLock);
  if (FProbing) {
    ThxDVD_VTS_VOB* vob = FVM ? FVM->CurrentVOB() : nullptr;
    // Blocks count through the chain from 0 and the layout maps each to its sector, so the probe
    // sees just this chain and ends with it. A sector that cannot be read also ends it, as end of
    // file.
    if (!vob || FProbeBlock >= FProbeLayout.TotalBlockCount) return AVERROR_EOF;
    try {
      vob->GetRawPackBuf(FProbeLayout.FindSectorForBlock(FProbeBlock), Pack);
    } catch (const std::exception&) {
      return AVERROR_EOF;
    }
    ++FProbeBlock;
    return kDVDPackBytes;
  }
  if (!FVM) return AVERROR_EOF;
  // The machine must not advance while a change waits to be collected: a second event would
  // overwrite the first one's flag and data.
  if (FStateChangeFlag != T::None) return ReplayMarker(Pack);
  // Goes round again only for events the player need not hear of; everything else returns a pack,
  // a replayed marker or an error.
  for (;;) {
    const uint8_t* data = nullptr;
    int size = 0;
    ThxDVD_VM_Pack_Status status = psError;
    if (!FVM->NavGetNextPack(data, size, status))
      // The machine has moved past a sector it could not read.
      return status == psReadError ? AVERROR(EAGAIN) : AVERROR_EXIT;
    switch (status) {
      case psOK:
        std::memcpy(Pack, data, size_t(std::clamp(size, 0, kDVDPackBytes)));
        return std::clamp(size, 0, kDVDPackBytes);
      case psNav:
        // Taken before the pack reaches the demuxer. DoReadFrame adds this offset to the time
        // stamps, which moves them from the VOB's own clock to the program chain's time.
        FFramePTSOffset = FVM->CurrentVOBUTimeAdjustment();
        FInMenu = FVM->NavGetCurInButtonMenu();
        FStillLeftMS = -1;
        {
          // The machine knows the picture's size once the chain's VOBs play.
          const ThxDVD_Resolution resolution = FVM->NavGetCurrentResolution();
          FCurStorageRes = TPoint(resolution.Width, resolution.Height);
        }
        std::memcpy(Pack, data, size_t(std::clamp(size, 0, kDVDPackBytes)));
        return std::clamp(size, 0, kDVDPackBytes);
      case psStill: {
        const int32_t seconds = PayloadOf<int32_t>(data, size);
        BeginWait(T::StillWait);
        // 255 stands for a still without end and is passed on as duration 0, which Describe turns
        // into kDVDStillInfinite. A still of 10 seconds gives 10000000, reported as 10000 ms; if
        // UpdateState had noted 4000 ms left, it gives 4000000.
        if (seconds >= 255)
          FDVDDuration = 0;
        else
          FDVDDuration = FStillLeftMS >= 0 ? FStillLeftMS * 1000 : int64_t(seconds) * 1000000;
        return ReplayMarker(Pack);
      }
      case psStreamChangeSubpicture: {
        const auto change = PayloadOf<ThxDVD_VM_SubpictureChange>(data, size);
        // A repeated report of the same stream and mode is passed over; raising the flag for it
        // would make the reader stop and collect a change for nothing.
        if (change.SubstreamID == FDVDSubPicID && (change.ForcedOnly != 0) == FDVDSubPicForcedOnly) continue;
        FDVDSubPicID = change.SubstreamID;
        FDVDSubPicForcedOnly = change.ForcedOnly != 0;
        FStateChangeFlag = T::SubTitleChanged;
        return ReplayMarker(Pack);
      }
      case psStreamChangeAudio: {
        const auto change = PayloadOf<ThxDVD_VM_AudioChange>(data, size);
        if (change.SubstreamID == FDVDAudioID) continue;
        FDVDAudioID = change.SubstreamID;
        FStateChangeFlag = T::AudioChanged;
        return ReplayMarker(Pack);
      }
      case psChangeVTS:
      case psNOP:
        continue;
      case psChangePGC:
        TakeOverPGC(PayloadOf<ThxDVD_VM_PGCChange>(data, size));
        // For an empty chain the search runs on and takes over the chain it finds, so the player
        // gets one StateChanged for the whole run. If nothing playable follows, reading ends.
        if (FProbeLayout.TotalBlockCount == 0 && !AdvanceToPlayablePGC()) return AVERROR_EOF;
        FStateChangeFlag = T::StateChanged;
        return ReplayMarker(Pack);
      case psChangeCell:
        FStillLeftMS = -1;
        FStateChangeFlag = T::CellChange;
        return ReplayMarker(Pack);
      case psStop:
        return AVERROR_EOF;
      case psChangeHighlight:
        // The highlight is fetched now, while the machine stands at the event; Describe hands out
        // this copy later.
        FVM->NavGetCurrentHilightState(FStateChangeBtn);
        FStateChangeFlag = T::ButtonChanged;
        return ReplayMarker(Pack);
      case psChangeColorLUT:
        FStateChangeCLUT = PayloadOf<ThxDVD_PGC_ColorTableRGBRec>(data, size).Colors;
        FStateChangeFlag = T::CLUTChanged;
        return ReplayMarker(Pack);
      case psHop:
        // Drops what the demuxer has buffered from before the hop, so that old data is not joined
        // to packs from the new place.
        if (FFormatCtx) avformat_flush(FFormatCtx);
        FStillLeftMS = -1;
        FStateChangeFlag = T::Hop;
        return ReplayMarker(Pack);
      case psWait:
        BeginWait(T::NavWait);
        return ReplayMarker(Pack);
      case psJump: {
        const auto jump = PayloadOf<ThxDVD_VM_JumpInfo>(data, size);
        FDVDDuration = PTSToFrameTime(jump.PGCTotalTime);
        FJumpedTime = PTSToFrameTime(jump.VOBUStartInPGC);
        FStillLeftMS = -1;
        FStateChangeFlag = T::Jump;
        return ReplayMarker(Pack);
      }
      case psReadError:
        // EAGAIN marks a failure that passes, in contrast to AVERROR_EXIT below, which stands for
        // an error of the machine itself.
        return AVERROR(EAGAIN);
      case psError:
      default:
        return AVERROR_EXIT;
    }
  }
}

int64_t ThxFFmpegDVDDecoder::SeekPack(int64_t Offset, int Whence) {
  std::lock_guard guard(FLock);
  if (!FVM || !FVM->CurrentVOB()) return -1;
  if (FProbing) {
    // The probe's size and seeks cover the current chain and move only FProbeBlock; outside a
    // probe both questions go to the machine.
    if (IsSizeQuery(Whence)) return FProbeLayout.TotalBlockCount * kDVDPackBytes;
    return SeekBlocks(Offset, Whence, FProbeLayout.TotalBlockCount, FProbeBlock);
  }
  if (IsSizeQuery(Whence)) {
    int64_t block = 0, count = 0;
    return FVM->NavGetBlockPosition(block, count, true) ? count * kDVDPackBytes : -1;
  }
  const int origin = SeekOrigin(Whence);
  // Seeking from the end is refused in playback; only the start and the current position are
  // handed on.
  if (origin != SEEK_SET && origin != SEEK_CUR) return -1;
  int64_t block = 0;
  // The machine seeks in whole packs, so the offset is rounded to one. With packs of 2048 bytes,
  // offset 5000 asks for block 2, and the answer is 4096 if the machine lands there. The return
  // value is built from the block reached, not the one asked for.
  if (!FVM->NavSetBlockPosition(Offset / kDVDPackBytes,
                                origin == SEEK_SET ? TDVDSeekOrigin::soBeginning : TDVDSeekOrigin::soCurrent, true,
                                block))
    return -1;
  return block * kDVDPackBytes;
}

// ---- Reading and seeking ------------------------------------------------------------------

int ThxFFmpegDVDDecoder::DoReadFrame(AVPacket* pkt) {
  std::lock_guard guard(FLock);
  if (!FFormatCtx || !pkt) return FError != 0 ? FError : AVERROR_EOF;
  int result = av_read_frame(FFormatCtx, pkt);
  FFirstPacket = false;
  FError = FFormatCtx->pb ? FFormatCtx->pb->error : 0;
  result = RecoverRead(result, kNoPacketYet);
  // The change may have come up inside av_read_frame, which can still have returned a packet,
  // possibly from the replayed marker. It is released and the caller told to collect the change
  // first.
  if (FStateChangeFlag != T::None) {
    av_packet_unref(pkt);
    return kNoPacketYet;
  }
  if (result >= 0) {
    // Unset stamps are negative in FFmpeg and stay as they are. Others are shifted and kept from
    // falling below 0: 90000 with offset 45000 gives 135000, 1000 with offset -3000 gives 0.
    if (pkt->pts >= 0) pkt->pts = std::max<int64_t>(0, pkt->pts + FFramePTSOffset);
    if (pkt->dts >= 0) pkt->dts = std::max<int64_t>(0, pkt->dts + FFramePTSOffset);
  }
  return result;
}

bool ThxFFmpegDVDDecoder::DoSeekFile(bool, int64_t Pos) {
  std::lock_guard guard(FLock);
  bool result = true;
  // A seek to 0 before anything was read succeeds without touching the machine, which already
  // stands at the start. Once a packet was read, a seek to 0 is a real one.
  if (Pos > 0 || !FFirstPacket) {
    int64_t reached = 0;
    result = FVM && FVM->NavSetPGCPosition(FrameTimeToPTS(Pos), reached, true, true);
  }
  FFirstPacket = false;
  return result;
}

int64_t ThxFFmpegDVDDecoder::DoGetDuration() {
  std::lock_guard guard(FLock);
  // This is the chain's length after InitStreams or a jump, but the still's length once a still
  // has been reported, with 0 for one without end.
  return FDVDDuration;
}

AVStream* ThxFFmpegDVDDecoder::StreamWithID(AVMediaType Type, int ID) {
  if (!FFormatCtx) return nullptr;
  for (unsigned i = 0; i < FFormatCtx->nb_streams; ++i) {
    AVStream* stream = FFormatCtx->streams[i];
    if (stream->codecpar->codec_type == Type && stream->id == ID) return stream;
  }
  return nullptr;
}

AVStream* ThxFFmpegDVDDecoder::DoGetActiveAudioStream() {
  std::lock_guard guard(FLock);
  // 0 means that the machine plays no audio; for subpictures every value up to 0 means none.
  return FDVDAudioID == 0 ? nullptr : StreamWithID(AVMEDIA_TYPE_AUDIO, FDVDAudioID);
}

AVStream* ThxFFmpegDVDDecoder::DoGetActiveSubTitleStream() {
  std::lock_guard guard(FLock);
  if (FDVDSubPicID <= 0 || !FFormatCtx) return nullptr;
  AVStream* stream = StreamWithID(AVMEDIA_TYPE_SUBTITLE, FDVDSubPicID);
  // A subpicture stream can turn up in the demuxer after InitStreams has run, so the chain's
  // duration is set here again.
  if (stream && FPGCDuration > 0) stream->duration = FPGCDuration;
  return stream;
}

bool ThxFFmpegDVDDecoder::DoGetActiveSubTitleForcedOnly() {
  std::lock_guard guard(FLock);
  return FDVDSubPicForcedOnly;
}

// ---- State changes ------------------------------------------------------------------------

void ThxFFmpegDVDDecoder::BeginWait(ThxFFmpegDVDDecoderStateChangeType Wait) {
  // A timeout asked before the wait began belongs to what played before.
  ThxEventObj::ResetEvent(FWantStillTimeoutEvent);
  FStateChangeFlag = Wait;
}

bool ThxFFmpegDVDDecoder::CheckState(ThxFFmpegDecoderStateChangeInfo& Info) {
  std::lock_guard guard(FLock);
  // The still-timeout event was reset when the still or wait began (in
  // ReadPack): a key that came since, before this first report, ends it.
  if (!Describe(Info)) return false;
  // CheckState may be called many times during one still or wait; FChangeTold keeps the callback
  // to one call per change, until UpdateState clears it.
  if (FOnStateChange && !FChangeTold) FOnStateChange(Info);
  FChangeTold = true;
  return true;
}

bool ThxFFmpegDVDDecoder::Describe(ThxFFmpegDecoderStateChangeInfo& Info) const {
  Info = ThxFFmpegDecoderStateChangeInfo();
  Info.State = FStateChangeFlag;
  Info.InMenu = FInMenu;
  switch (FStateChangeFlag) {
    case T::None: return false;
    case T::StateChanged:
      Info.WaitSync = true;
      Info.SetProgress = true;
      Info.SetProgressValue = 0;
      break;
    // No WaitSync here: a hop throws away what is queued, where a still, wait or jump first lets
    // it play out.
    case T::Hop: Info.HopFlush = true; break;
    case T::StillWait:
      Info.WaitSync = true;
      Info.StillTimeMS = FDVDDuration != 0 ? uint32_t(FDVDDuration / 1000) : kDVDStillInfinite;
      break;
    case T::NavWait:
      Info.WaitSync = true;
      break;
    case T::Jump:
      Info.WaitSync = true;
      Info.SetProgress = true;
      Info.SetProgressValue = FJumpedTime;
      break;
    case T::CLUTChanged:
      Info.SetCLUT = true;
      Info.SetCLUTValue = FStateChangeCLUT;
      break;
    case T::ButtonChanged:
      Info.SetButton = true;
      Info.SetButtonValue = FStateChangeBtn;
      break;
    // Audio, subpicture and cell changes carry no data beyond State and InMenu, but still return
    // true so that the player collects them.
    default: break;
  }
  return true;
}

void ThxFFmpegDVDDecoder::UpdateState(ThxFFmpegDecoderStateChangeInfo& Info,
                                      const ThxDVDStateChangedCallBack& StateChanged,
                                      const ThxDVDStreamChangedCallBack& StreamChanged) {
  std::lock_guard guard(FLock);
  // Acts on the decoder's own flag, not on Info.State. Info brings back what the player did: the
  // still time that is left and whether a wait was broken off.
  switch (FStateChangeFlag) {
    case T::StateChanged:
      // The new chain may have other streams, so the format is opened afresh, and the callback
      // runs only after that, when it can see the new streams.
      if (OpenCurrentVOB()) {
        if (StateChanged) StateChanged();
      } else {
        // Nothing left to read: the decode thread ends its pass.
        FreeFormatCtx();
        FError = AVERROR(EIO);
      }
      break;
    case T::AudioChanged:
      if (StreamChanged) StreamChanged(true, false);
      break;
    case T::SubTitleChanged:
      if (StreamChanged) StreamChanged(false, true);
      break;
    case T::StillWait:
      // At 0 the still is over and the machine is told to go on. A finite rest is kept in
      // FStillLeftMS without a skip, so a further still report from the machine continues with
      // that rest instead of the full time. An endless still changes nothing.
      if (Info.StillTimeMS == 0) {
        if (FVM) FVM->NavStillSkip();
        FStillLeftMS = -1;
      } else if (Info.StillTimeMS != kDVDStillInfinite) {
        FStillLeftMS = Info.StillTimeMS;
      }
      break;
    case T::NavWait:
      // A wait that was broken off is not skipped, so the machine is left where it stands.
      if (!Info.NavWaitAborted && FVM) FVM->NavWaitSkip();
      break;
    default: break;
  }
  // Clearing the flag lets ReadPack ask the machine for packs again, so this must come after the
  // change has been carried out.
  FStateChangeFlag = T::None;
  FChangeTold = false;
}

}  // namespace zv
