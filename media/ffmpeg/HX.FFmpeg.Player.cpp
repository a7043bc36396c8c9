/*
 * Plays a media file by joining one demuxer to a video, an audio and, in the player, a subpicture
 * renderer, and keeps the clock, clip range and play state they share. The file handle attaches
 * the demuxer's streams and sets up the renderers for reading; the player then binds those
 * renderers to itself and starts the decode thread, and closing undoes this with the thread
 * stopped first. The position isn't counted up but worked out as the clock less a start value, and
 * is frozen at a stored value while locked. A seek stores the new position and then wakes the
 * decode thread through an event. Playback ends once the demuxer and the valid renderers have all
 * reported their end.
 */
#include "HX.FFmpeg.Player.h"

extern "C" {
#include <libavutil/time.h>
}

#include <algorithm>
#include <cstdio>

#include "HX.DateFormat.h"
#include "HX.DateTime.h"
#include "HX.FFmpeg.Convert.h"
#include "HX.FFmpeg.Log.h"
#include "HX.FFmpeg.Player.DecodeThread.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"

namespace zv {

namespace {

// Positions, durations and clock values are microseconds, so this is both one second and the
// denominator of the time base that stream times are rescaled to.
constexpr int64_t kMicro = 1000000;
// How much of a file's end is read to find its last frame.
constexpr int64_t kTailProbeBytes = 4 * 1024 * 1024;
// How long a position change waits for the decode thread's seek handling.
constexpr uint32_t kSeekHandlingWait = 1000;
// How much stream a single-frame read goes through before it gives up.
constexpr int64_t kBitmapReadLimit = 30 * kMicro;

std::u16string Text(const std::string& Value) { return Utf8ToUtf16(Value); }
std::u16string Number(int64_t Value) { return Utf8ToUtf16(std::to_string(Value)); }

}  // namespace

// ---- File handle -------------------------------------------------------------------

ThxFFmpegFileHandle::ThxFFmpegFileHandle()
    : FVideoRenderer(std::make_unique<ThxFFmpegPlayerVideoRenderer>()),
      FAudioRenderer(std::make_unique<ThxFFmpegPlayerAudioRenderer>()) {
  FVideoRenderer->SetName("Video");
  FVideoRenderer->SetVideoHost(this);
}

ThxFFmpegFileHandle::~ThxFFmpegFileHandle() {
  // A call from a destructor doesn't reach an override in a derived class, and the qualified name
  // says so. The player has closed itself and dropped its subpicture renderer by now, so this
  // finds a null third renderer and must skip it.
  ThxFFmpegFileHandle::CloseFile();
  FVideoRenderer->SetVideoHost(nullptr);
  FVideoRenderer.reset();
  FAudioRenderer.reset();
}

std::unique_ptr<ThxFFmpegFileHandle> ThxFFmpegFileHandle::OpenFile(const std::string& FileName, bool DisableAudio) {
  auto handle = std::make_unique<ThxFFmpegFileHandle>();
  handle->SetFileDisableAudio(DisableAudio);
  if (!handle->OpenFile(FileName)) return nullptr;
  return handle;
}

bool ThxFFmpegFileHandle::OpenFile(const std::string& FileName) {
  CloseFile();
  return OpenDecoder(ThxFFmpegDecoder::Open(FileName));
}

bool ThxFFmpegFileHandle::OpenDecoder(std::unique_ptr<ThxFFmpegDecoder> Decoder) {
  ThxFFmpegFileHandle::CloseFile();
  if (!Decoder) return false;
  FDecoder = std::move(Decoder);
  if (!AttachDecoder()) {
    ThxFFmpegFileHandle::CloseFile();
    return false;
  }
  return true;
}

void ThxFFmpegFileHandle::CloseFile() {
  // The order matters: the renderers hold AVStream pointers that belong to the demuxer's format
  // context, so they give up their readers and streams before FDecoder is destroyed.
  DeInitReader();
  for (ThxFFmpegPlayerBaseRenderer* renderer :
       AllRenderers())
    if (renderer) renderer->SetStream(nullptr);
  FVidStream = FAudStream = 0;
  FFileDuration = 0;
  FDecoder.reset();
  FFileName.clear();
}

bool ThxFFmpegFileHandle::AttachDecoder() {
  // One video or audio stream is enough, but a file with subtitles alone is refused, and
  // OpenDecoder then closes it again.
  if (!FDecoder || (!FDecoder->ActiveVideoStream() && !FDecoder->ActiveAudioStream())) return false;
  for (ThxFFmpegPlayerBaseRenderer* renderer :
       AllRenderers())
    if (renderer) renderer->SafeStop();
  FFileName = FDecoder->FileName();
  for (ThxFFmpegPlayerBaseRenderer* renderer : AllRenderers())
    if (renderer) renderer->SetMediaName(FFileName);
  // The primary renderer is the one ActiveRenderer picks, and so the one that supplies the timing.
  // In an audio file that is the audio renderer, even when a video stream, such as a cover
  // picture, is attached too.
  FAudioFile = FDecoder->AudioFile();
  FVideoRenderer->SetPrimary(!FAudioFile);
  if (FAudioRenderer) FAudioRenderer->SetPrimary(FAudioFile);
  if (FSubpicRenderer) FSubpicRenderer->SetPrimary(false);
  FVideoRenderer->SetStream(FDecoder->ActiveVideoStream());
  FVidStream = FVideoRenderer->StreamIndex();
  UpdateStreams(true, true);
  FFileDuration = FDecoder->Duration();
  // True only when a demuxer is attached while the readers are still set up; after CloseFile the
  // flag is false and InitReader does this later. It must follow the line above, because
  // UpdateTiming may replace the stated duration with a measured one.
  if (FReaderInited) UpdateTiming();
  return true;
}

// Takes the streams from the renderers but keeps FDecoder and the reader flag, so AttachDecoder
// can follow on the same demuxer.
void ThxFFmpegFileHandle::DetachDecoder() {
  for (ThxFFmpegPlayerBaseRenderer* renderer :
       AllRenderers())
    if (renderer) renderer->SetStream(nullptr);
  // No packet belongs to a renderer until AttachDecoder.
  FVidStream = FAudStream = -1;
}

void ThxFFmpegFileHandle::UpdateStreams(bool Audio, bool Subtitle) {
  if (!FDecoder) return;
  if (Audio && FAudioRenderer) {
    FAudioRenderer->SetStream(FDisableAudio ? nullptr : FDecoder->ActiveAudioStream());
    FAudStream = FAudioRenderer->StreamIndex();
  }
  if (Subtitle && FSubpicRenderer) {
    FSubpicRenderer->SetStream(FDecoder->ActiveSubTitleStream());
    FSubpicRenderer->SetForcedOnly(FDecoder->ActiveSubTitleForcedOnly());
  }
  StreamsUpdated();
}

std::array<ThxFFmpegPlayerBaseRenderer*, 3> ThxFFmpegFileHandle::AllRenderers() const {
  return {FVideoRenderer.get(), FAudioRenderer.get(), FSubpicRenderer.get()};
}

std::vector<ThxFFmpegPlayerBaseRenderer*> ThxFFmpegFileHandle::ValidRenderers() const {
  std::vector<ThxFFmpegPlayerBaseRenderer*> list;
  for (ThxFFmpegPlayerBaseRenderer* renderer :
       AllRenderers())
    if (renderer && renderer->Valid()) list.push_back(renderer);
  return list;
}

// Sets up all renderers that have a stream, or none: one failure takes the earlier ones down
// again. The timing comes after the loop because it needs a valid active renderer.
bool ThxFFmpegFileHandle::InitReader() {
  const ThxFFmpegLogScope logScope(FFileName);
  DeInitReader();
  for (ThxFFmpegPlayerBaseRenderer* renderer :
       AllRenderers())
    if (renderer && renderer->Stream() && !renderer->InitReader()) {
      DeInitReader();
      return false;
    }
  UpdateTiming();
  FReaderInited = true;
  return true;
}

bool ThxFFmpegFileHandle::InitReaderIfNeeded() { return FReaderInited || InitReader(); }

void ThxFFmpegFileHandle::DeInitReader() {
  for (ThxFFmpegPlayerBaseRenderer* renderer :
       AllRenderers())
    if (renderer) renderer->DeInitReader();
  FReaderInited = false;
}

// Without a demuxer a read reports the end of the file, not an error, so a reading loop ends in
// the ordinary way.
int ThxFFmpegFileHandle::ReadFrame(AVPacket* pkt) { return FDecoder ? FDecoder->ReadFrame(pkt) : AVERROR_EOF; }

void ThxFFmpegFileHandle::WaitForSafeEvent() {
  for (ThxFFmpegPlayerBaseRenderer* renderer : ValidRenderers()) renderer->WaitForSafeEvent();
}

// A position of -1 means unset, and with either one unset the clip mode in effect is Off.
void ThxFFmpegFileHandle::ResetClip() {
  FStartPos = -1;
  FEndPos = -1;
  UpdateActualPlayClipMode();
}

// A renderer needs both a stream and the primary mark. The result is null when the primary one has
// no stream, so callers must check it.
ThxFFmpegPlayerBaseRenderer* ThxFFmpegFileHandle::ActiveRenderer() const {
  if (FVideoRenderer->Stream() && FVideoRenderer->Primary()) return FVideoRenderer.get();
  if (FAudioRenderer && FAudioRenderer->Stream() && FAudioRenderer->Primary()) return FAudioRenderer.get();
  return nullptr;
}

AVStream* ThxFFmpegFileHandle::ActiveStream() const {
  ThxFFmpegPlayerBaseRenderer* renderer = ActiveRenderer();
  return renderer ? renderer->Stream() : nullptr;
}

int ThxFFmpegFileHandle::VideoStreamType() const { return FVideoRenderer->StreamType(); }
// From the demuxer, so that a file opened without sound still tells them.
int ThxFFmpegFileHandle::AudioStreamType() const {
  const AVStream* stream = FDecoder ? FDecoder->ActiveAudioStream() : nullptr;
  return stream ? int(stream->codecpar->codec_id) : 0;
}
// The added one leaves 0 for a file without an audio stream: AAC Main, profile 0 in FFmpeg, is
// told as 1 and AAC LC, profile 1, as 2. For AAC this is also the MPEG-4 audio object type.
int ThxFFmpegFileHandle::AudioStreamProfile() const {
  const AVStream* stream = FDecoder ? FDecoder->ActiveAudioStream() : nullptr;
  return stream ? stream->codecpar->profile + 1 : 0;
}

bool ThxFFmpegFileHandle::NativeAlpha() const { return FVideoRenderer->NativeAlpha(); }
bool ThxFFmpegFileHandle::PreMultiplied() const { return !FVideoRenderer->StraightAlphaType(); }
int32_t ThxFFmpegFileHandle::Rotation() const { return FVideoRenderer->Rotation(); }
int32_t ThxFFmpegFileHandle::VideoWidth() const { return FVideoRenderer->Width(); }
int32_t ThxFFmpegFileHandle::VideoHeight() const { return FVideoRenderer->Height(); }
AVRational ThxFFmpegFileHandle::VideoSAR() const { return FVideoRenderer->SampleAspectRatio(); }
TPointF ThxFFmpegFileHandle::VideoStretch() const { return FVideoRenderer->Stretch(); }

// ---- Clip positions ------------------------------------------------------------------

void ThxFFmpegFileHandle::SetStartPos(int64_t Value) {
  // An end that is unset (-1) or lies before the new start moves to the end of the file. With an
  // end of 5 s, a start of 10 s in a 60 s file gives the clip 10 s to 60 s.
  FStartPos = Value;
  if (FEndPos.load() < FStartPos.load()) FEndPos = GetFileDuration();
  UpdateActualPlayClipMode();
}

void ThxFFmpegFileHandle::SetEndPos(int64_t Value) {
  // An end before the start moves the start to 0: with a start of 20 s, an end of 5 s gives the
  // clip 0 s to 5 s. SetStartPos then updates the mode itself, so each branch does it once.
  FEndPos = Value;
  if (Value != -1 && (FStartPos.load() == -1 || FStartPos.load() > Value))
    SetStartPos(0);
  else
    UpdateActualPlayClipMode();
}

void ThxFFmpegFileHandle::SetPlayClipMode(ThxVideoPlayerPlayClipMode Value) {
  FPlayClipMode = Value;
  UpdateActualPlayClipMode();
}

void ThxFFmpegFileHandle::UpdateActualPlayClipMode() {
  // FPlayClipMode is what was asked for and FActualPlayClipMode what applies, so a mode chosen
  // before the positions takes effect once both are set. The hook below runs only on a real
  // change.
  const ThxVideoPlayerPlayClipMode mode =
      FStartPos.load() != -1 && FEndPos.load() != -1 ? FPlayClipMode : ThxVideoPlayerPlayClipMode::Off;
  if (mode == FActualPlayClipMode) return;
  FActualPlayClipMode = mode;
  ActualPlayClipModeChanged();
}

int64_t ThxFFmpegFileHandle::GetDuration() const {
  if (FActualPlayClipMode == ThxVideoPlayerPlayClipMode::On) return FEndPos.load() - FStartPos.load();
  return GetFileDuration();
}

// Only in the On mode are positions told relative to the clip. ABMode bounds playback in the same
// way but keeps the positions and the duration of the whole file, which is why ActualStartPos
// tests for "not Off" instead.
int64_t ThxFFmpegFileHandle::StartPosOffset() const {
  return FActualPlayClipMode == ThxVideoPlayerPlayClipMode::On ? FStartPos.load() : 0;
}

int64_t ThxFFmpegFileHandle::ActualStartPos() const {
  return FActualPlayClipMode != ThxVideoPlayerPlayClipMode::Off ? FStartPos.load() : 0;
}

int64_t ThxFFmpegFileHandle::GetActualEndPos() const {
  return FActualPlayClipMode != ThxVideoPlayerPlayClipMode::Off ? FEndPos.load() : GetFileDuration();
}

// ABMode repeats by itself, whatever FRepeating says.
bool ThxFFmpegFileHandle::ActualRepeating() const {
  return FActualPlayClipMode == ThxVideoPlayerPlayClipMode::ABMode || FRepeating;
}

void ThxFFmpegFileHandle::SetRepeating(bool Value) {
  if (FRepeating == Value) return;
  FRepeating = Value;
  RepeatingChanged();
}

// ---- Timing --------------------------------------------------------------------------

void ThxFFmpegFileHandle::UpdateTiming() {
  ThxFFmpegPlayerBaseRenderer* renderer = ActiveRenderer();
  if (!renderer || !renderer->Valid()) return;
  FGOPDelay = renderer->GOPDelay();
  FFrameDelay = renderer->FrameDelay();
  FFrameRate = renderer->FrameRate();
  FFrameRateValid = renderer->FrameRateValid() && FFrameDelay > 0;
  // Whole milliseconds per frame, used for the seek timer: 25 frames a second give 40, 29.97 give
  // 33, and no frame rate gives 0.
  FFrameDelayM = FFrameRate > 0 ? Round(1000.0 / FFrameRate) : 0;
  const int codec = renderer->StreamType();
  const int64_t duration = GetFileDuration();
  const bool unknown = duration == AV_NOPTS_VALUE || duration <= 0;
  // Measuring seeks and decodes, so files with a stated duration skip it, except MPEG-1 video,
  // whose stated duration isn't relied on.
  const bool measure = codec == AV_CODEC_ID_MPEG1VIDEO ||
                       ((codec == AV_CODEC_ID_GIF || codec == AV_CODEC_ID_APNG) && unknown) || unknown;
  if (!measure) return;
  const int64_t last = ProbeLastFrameTime();
  // The result is the time of the last frame found, not the end of its display. When no frame with
  // a time is found, the stated duration stays.
  if (last != AV_NOPTS_VALUE) FFileDuration = last;
}

// Decodes from near the end to the end of the stream, keeps the greatest frame time and returns it
// as a position in microseconds. It moves the demuxer and flushes the codec, so it mustn't run
// while a decode pass reads the same file.
int64_t ThxFFmpegFileHandle::ProbeLastFrameTime() {
  ThxFFmpegPlayerBaseRenderer* renderer = ActiveRenderer();
  if (!renderer || !FDecoder || !renderer->Valid()) return AV_NOPTS_VALUE;
  const AVStream* stream = renderer->Stream();
  const int64_t duration = GetFileDuration();
  bool placed = false;
  // A known duration puts the read one key-frame distance before the end;
  // an unknown one reads the last few MiB.
  if (duration > 0 && duration != AV_NOPTS_VALUE) {
    // Stream times needn't begin at 0, so the offset of the first frame is added to turn a
    // position into a stream time. A file shorter than one key-frame distance is read from its
    // start.
    placed = FDecoder->SeekFile(std::max<int64_t>(0, duration - FGOPDelay) + FDecoder->FirstFrameOffset(), false);
  } else if (auto* file = dynamic_cast<ThxFFmpegFileStreamDecoder*>(FDecoder.get());
             file && file->FormatCtx() && file->FormatCtx()->pb) {
    AVFormatContext* ctx = file->FormatCtx();
    const int64_t size = avio_size(ctx->pb);
    // The size is negative when the input can't tell it, and some formats forbid seeking by bytes.
    // With the byte flag the target is a file offset: a 10 MiB file is read from 6 MiB, one under
    // 4 MiB from 0.
    if (size > 0 && !(ctx->iformat->flags & AVFMT_NO_BYTE_SEEK))
      placed = avformat_seek_file(ctx, -1, INT64_MIN, std::max<int64_t>(0, size - kTailProbeBytes), INT64_MAX,
                                  AVSEEK_FLAG_BYTE) >= 0;
  }
  // Without a usable seek the whole stream is decoded from its start: slow, but it gives the same
  // answer.
  if (!placed) FDecoder->SeekFile(0, true);
  renderer->CodecCtx()->FlushBuffers();
  int64_t last = AV_NOPTS_VALUE;
  DecodeStreamFrames(*FDecoder, *stream, *renderer->CodecCtx(), [&](AVFrame& frame) {
    const int64_t stamp = FrameTimeStamp(frame);
    if (stamp != AV_NOPTS_VALUE && (last == AV_NOPTS_VALUE || stamp > last)) last = stamp;
    return true;
  });
  // Puts the demuxer back at the start and clears the codec, or the first real read would go on at
  // the end of the file with frames left over from there.
  FDecoder->SeekFile(0, true);
  renderer->CodecCtx()->FlushBuffers();
  if (last == AV_NOPTS_VALUE) return AV_NOPTS_VALUE;
  // With a time base of 1/90000 a last stamp of 900000 is 10000000; a first frame offset of
  // 1000000 leaves 9000000, or 9 s.
  return av_rescale_q(last, stream->time_base, AVRational{1, int(kMicro)}) - FDecoder->FirstFrameOffset();
}

// ---- DVD input -------------------------------------------------------------------------

bool ThxFFmpegFileHandle::KeyDown(uint16_t Key, ThxDVDShiftState Shift) {
  IhxDVDPlayer* dvd = DVDPlayer();
  if (!dvd || !dvd->KeyDown(Key, Shift)) return false;
  if (FSubpicRenderer) FSubpicRenderer->SetHilightActive(true);
  return true;
}

namespace {

// The point in video coordinates mapped to the disc's storage resolution;
// false outside the picture.
bool MapToDisc(IhxDVDInfo* Info, int32_t Width, int32_t Height, TPoint Pt, TPoint& Out) {
  if (!Info || Width <= 0 || Height <= 0) return false;
  const TPoint disc = Info->GetCurrentStorageResolution();
  if (Pt.X < 0 || Pt.Y < 0 || Pt.X >= Width || Pt.Y >= Height) return false;
  // The product is made in 64 bits before the division. For a 1920 x 1080 picture and a 720 x 480
  // disc, (960, 540) becomes (360, 240); since Pt.X is below Width, the result stays below the
  // disc's width, 1919 giving 719.
  Out = TPoint(int32_t(int64_t(Pt.X) * disc.X / Width), int32_t(int64_t(Pt.Y) * disc.Y / Height));
  return true;
}

}  // namespace

bool ThxFFmpegFileHandle::ForwardMouse(TPoint Pt, const std::function<bool(IhxDVDPlayer&, TPoint)>& Call) {
  IhxDVDPlayer* dvd = DVDPlayer();
  if (!dvd) return false;
  // One lock covers both reading the disc's resolution and the call that uses the mapped point.
  // For a point outside the picture Call isn't run, so the caller's Cursor keeps its value.
  dvd->Lock();
  TPoint at;
  const bool handled = MapToDisc(DVDInfo(), VideoWidth(), VideoHeight(), Pt, at) && Call(*dvd, at);
  dvd->Unlock();
  return handled;
}

bool ThxFFmpegFileHandle::MouseDown(ThxDVDMouseButton Button, ThxDVDShiftState Shift, TPoint Pt, bool& Cursor) {
  return ForwardMouse(Pt, [&](IhxDVDPlayer& Dvd, TPoint At) { return Dvd.MouseDown(Button, Shift, At, Cursor); });
}

bool ThxFFmpegFileHandle::MouseMove(ThxDVDShiftState Shift, TPoint Pt, bool& Cursor) {
  return ForwardMouse(Pt, [&](IhxDVDPlayer& Dvd, TPoint At) { return Dvd.MouseMove(Shift, At, Cursor); });
}

bool ThxFFmpegFileHandle::MouseUp(ThxDVDMouseButton Button, ThxDVDShiftState Shift, TPoint Pt, bool& Cursor) {
  return ForwardMouse(Pt, [&](IhxDVDPlayer& Dvd, TPoint At) { return Dvd.MouseUp(Button, Shift, At, Cursor); });
}

// ---- Player: life ----------------------------------------------------------------------

ThxFFmpegPlayer::ThxFFmpegPlayer()
    : FPlayingEvent(ThxEventObj::Create(false)),
      FInSeekingEvent(ThxEventObj::Create(false)),
      FWantResyncEvent(ThxEventObj::Create(false)),
      FWantEOFEvent(ThxEventObj::Create(false)),
      FStateEvent(ThxEventObj::Create(false)),
      FDequeueEvent(ThxEventObj::Create(true)),
      FWantSeekEvent(ThxEventObj::Create(false)),
      FGraphRunningEvent(ThxEventObj::Create(false)),
      FOnSeekTargetEvent(ThxEventObj::Create(true)),
      FSeekIdleEvent(ThxEventObj::Create(true)),
      FGraphCompleteEvent(ThxEventObj::Create(true)) {
  // Only the player has a subpicture renderer. In a plain file handle the third entry of
  // AllRenderers is null, which is why the loops there test for it.
  FSubpicRenderer = std::make_unique<ThxFFmpegPlayerSubpictureRenderer>();
  FSubpicRenderer->SetSubpicHost(this);
  FDecodeThread = NewThread<ThxFFmpegPlayerDecodeThread>(this);
}

ThxFFmpegPlayer::~ThxFFmpegPlayer() {
  // The tick source goes first, and the cleared token turns a tick already queued to the main
  // thread into nothing. CloseFile then ends the decode pass before the thread and the subpicture
  // renderer it delivers to are destroyed.
  FSeekTimer.reset();
  if (FSeekTickAlive) FSeekTickAlive->store(false);
  ThxFFmpegPlayer::CloseFile();
  FDecodeThread.reset();
  FSubpicRenderer.reset();
}

bool ThxFFmpegPlayer::OpenFile(const std::string& FileName) {
  CloseFile();
  return OpenDecoder(ThxFFmpegDecoder::Open(FileName));
}

bool ThxFFmpegPlayer::OpenDecoder(std::unique_ptr<ThxFFmpegDecoder> Decoder) {
  CloseFile();
  if (!ThxFFmpegFileHandle::OpenDecoder(std::move(Decoder))) return false;
  if (!InitPlayer()) {
    CloseFile();
    return false;
  }
  return true;
}

// Attaches the file without InitPlayer, so no decode pass runs and the demuxer stays free for
// GetBitmapAtPos, which refuses to work on an initialised player.
bool ThxFFmpegPlayer::OpenFileInfoOnly(const std::string& FileName) {
  CloseFile();
  return ThxFFmpegFileHandle::OpenDecoder(ThxFFmpegDecoder::Open(FileName));
}

void ThxFFmpegPlayer::PlayFile(const std::string& FileName) {
  if (OpenFile(FileName)) Play();
}

// Stop comes first because it waits for the decode pass to end; only then may the renderers be
// unbound and the demuxer be destroyed.
void ThxFFmpegPlayer::CloseFile() {
  Stop();
  DeInitPlayer();
  ThxFFmpegFileHandle::CloseFile();
  SetTexture(nullptr);
  SetSubpicTexture(nullptr);
}

void ThxFFmpegPlayer::SetGraphRunning(bool Value) {
  // A Play and the decode thread's end may come at once: the two events
  // change together, or the end could be left with neither set.
  std::lock_guard guard(FGraphStateLock);
  if (Value) {
    FGraphRunningEvent->SetEvent();
    FGraphCompleteEvent->ResetEvent();
  } else {
    FGraphRunningEvent->ResetEvent();
    FGraphCompleteEvent->SetEvent();
  }
}

void ThxFFmpegPlayer::ResetPlayerEvents() {
  // The two graph events aren't in the list, as SetGraphRunning changes them as a pair, and
  // neither is FOnSeekTargetEvent.
  for (const IhxEventObjPtr& e : {FPlayingEvent, FWantSeekEvent, FWantResyncEvent, FInSeekingEvent, FWantEOFEvent,
                                  FDequeueEvent, FStateEvent, FSeekIdleEvent})
    e->Default();
}

bool ThxFFmpegPlayer::InitPlayer() {
  if (FPlayerInited) return true;
  if (!InitReaderIfNeeded()) return false;
  ResetPlayerEvents();
  for (ThxFFmpegPlayerBaseRenderer* renderer : ValidRenderers()) {
    renderer->SetPlayer(this);
    if (!renderer->InitPlayer()) {
      // This goes over all valid renderers, also those whose InitPlayer hasn't run yet, so a
      // renderer's DeInitPlayer must cope with that.
      for (ThxFFmpegPlayerBaseRenderer* r : ValidRenderers()) {
        r->DeInitPlayer();
        r->SetPlayer(nullptr);
      }
      return false;
    }
  }
  FPlayerInited = true;
  // Set before the pass starts, so that a read which blocks can be broken off by StopDecoding from
  // the first one on.
  if (FDecoder) FDecoder->SetInterruptFlag(&FDecodeAbort);
  StartDecoding();
  FInOpenMedia = true;
  GotoStart();
  if (ThxLogList* log = GlobalLogList()) log->AddList(LogLines());
  return true;
}

void ThxFFmpegPlayer::DeInitPlayer() {
  if (!FPlayerInited) return;
  for (ThxFFmpegPlayerBaseRenderer* renderer : ValidRenderers()) {
    renderer->DeInitPlayer();
    renderer->SetPlayer(nullptr);
  }
  if (FDecoder) FDecoder->SetInterruptFlag(nullptr);
  SetGraphRunning(false);
  ResetPlayerEvents();
  FPlayerInited = false;
}

// ---- Clock and positions -----------------------------------------------------------------

int64_t ThxFFmpegPlayer::ClockNow() {
  const int64_t now = FClockSource ? FClockSource() : av_gettime_relative();
  // Speed scales the whole clock, not just the time since the start: at 100 s a change from 1 to 2
  // makes the value jump to 200 s. Each change of speed therefore needs RestartClock to bring
  // FStartClock along.
  const double speed = FPlaybackSpeed.load();
  return speed == 1.0 ? now : Round(double(now) * speed);
}

// Sets the start value so that the clock gives FPosition at this moment: with the clock at 50 s
// and a position of 10 s it is 40 s, and one second later the position reads 51 - 40 = 11 s.
void ThxFFmpegPlayer::RestartClock() { FStartClock = ClockNow() - FPosition.load(); }

int64_t ThxFFmpegPlayer::ClockPosition() {
  if (FLockPosInternal.load() > 0 || FLockPosition.load()) return FPosition.load();
  return ClockNow() - FStartClock;
}

void ThxFFmpegPlayer::SetPositionValue(int64_t Value) {
  // The inner max keeps the upper bound from falling below the lower one, as it could with an
  // unknown duration; std::clamp is undefined for such bounds.
  FPosition = std::clamp(Value, ActualStartPos(), std::max(ActualStartPos(), GetActualEndPos()));
  RestartClock();
}

void ThxFFmpegPlayer::SetPositionInternal(int64_t Value) {
  FPositionInternal = Value;
  SetPositionValue(Value);
}

int64_t ThxFFmpegPlayer::Position() {
  // A position asked for at the end counts at once: the decode thread
  // leaves the end for it only when it wakes.
  if (GraphComplete() && !SeekPending()) return GetActualEndPos() - StartPosOffset();
  // In the On mode with a start of 10 s, a clock position of 12 s is told as 2 s. The min stops
  // the clock from running past the end of the file.
  return std::min(ClockPosition() - StartPosOffset(), GetFileDuration());
}

// Rescales a packet's time to a position in the file: 270000 at a time base of 1/90000 is 3 s, and
// a first frame offset of 1 s leaves 2 s. A result outside the range, below 0 as well as past the
// end, is told as the end.
int64_t ThxFFmpegPlayer::PacketTimeToPosition(const AVStream* Stream, int64_t PTS) {
  const int64_t offset = FDecoder ? FDecoder->FirstFrameOffset() : 0;
  const int64_t position = av_rescale_q(PTS, Stream->time_base, AVRational{1, int(kMicro)}) - offset;
  const int64_t end = GetActualEndPos();
  return position < 0 || position > end ? end : position;
}

// The modulus is one more than the duration so that the end itself stays reachable: in a 10 s file
// 10000000 is kept and 10000001 becomes 0. The % operator keeps the sign, so a small negative
// value stays negative and SetPositionValue clamps it to the start.
int64_t ThxFFmpegPlayer::FixPosition(int64_t Value) const {
  const int64_t duration = GetFileDuration();
  if (duration <= 0) return 0;
  return Value % (duration + 1);
}

int ThxFFmpegPlayer::TrySetPosition(int64_t Value) {
  if (!FPlayerInited) return 0;
  int64_t v = FixPosition(Value);
  if (v == Position()) return 0;
  v += StartPosOffset();
  // Rounds down to the start of a frame. The clip's start was added before, so the grid is the
  // file's: with 40000 per frame, 1010000 becomes 25 * 40000 = 1000000.
  if (FFrameRateValid && FFrameDelay > 0) v = v / FFrameDelay * FFrameDelay;
  if (v >= GetActualEndPos()) {
    if (GraphComplete() && !SeekPending()) return 0;
    v = GetActualEndPos();
  }
  // Until the first Play a second request for the same target is dropped. Play sets FLastPosition
  // to -1 after a Stop so that its return to the start isn't caught here.
  if (v == FLastPosition && FInOpenMedia) return 0;
  // While FSeekLock is on, as during a drag or timed seek, requests follow each other quickly and
  // skip this wait, which can block the caller for up to kSeekHandlingWait milliseconds.
  if (!FSeekLock) {
    FWantSeekEvent->ResetEvent();
    FWantResyncEvent->ResetEvent();
    // The decode thread must be out of its seek handling before the
    // position moves under it.
    FSeekIdleEvent->WaitForSet(kSeekHandlingWait);
  }
  // The position must be in place before FWantSeekEvent is set at the end, because that event is
  // what sends the decode thread to it.
  SetPositionValue(v);
  FLastPosition = v;
  if (!FSeekLock) FOnSeekTargetEvent->ResetEvent();
  ++FSeekRequests;
  FWantSeekEvent->SetEvent();
  return 0;
}

void ThxFFmpegPlayer::SetPlaybackSpeed(double Value) {
  FPlaybackSpeed = Value;
  RestartClock();
}

// ---- Play state ----------------------------------------------------------------------------

void ThxFFmpegPlayer::UpdatePlaying() {
  std::lock_guard guard(FPlayLock);
  // FPlayLocked holds playback back without changing the play state. The event and the renderers
  // change under one lock, so two callers at once can't leave them in disagreement.
  const bool playing = FTruePlayState.load() == ThxVideoPlayerState::Playing && !FPlayLocked;
  if (playing)
    FPlayingEvent->SetEvent();
  else
    FPlayingEvent->ResetEvent();
  for (ThxFFmpegPlayerBaseRenderer* renderer : ValidRenderers()) renderer->SetPlaying(playing);
}

void ThxFFmpegPlayer::SetTruePlayState(ThxVideoPlayerState Value) {
  {
    // The inner scope lets go of FPlayLock before UpdatePlaying, which takes it itself.
    std::lock_guard guard(FPlayLock);
    if (FTruePlayState.load() == Value) return;
    FTruePlayState = Value;
  }
  UpdatePlaying();
}

void ThxFFmpegPlayer::SetPlayLocked(bool Value) {
  {
    std::lock_guard guard(FPlayLock);
    if (FPlayLocked == Value) return;
    FPlayLocked = Value;
  }
  UpdatePlaying();
}

void ThxFFmpegPlayer::Play() {
  if (!FPlayerInited || FState == ThxVideoPlayerState::Playing) return;
  // After a Stop the passes are over: they start again from the beginning.
  if (!FDecodeThreadRunning.load()) {
    // StopDecoding paused the video loop and Stop the subpicture one, so both must run again
    // before new packets are decoded for them.
    FVideoRenderer->StartLoop();
    if (FSubpicRenderer && FSubpicRenderer->Valid()) FSubpicRenderer->StartLoop();
    StartDecoding();
    FInOpenMedia = true;
    FLastPosition = -1;
    GotoStart();
  }
  FState = ThxVideoPlayerState::Playing;
  PlayInternal();
}

void ThxFFmpegPlayer::PlayInternal() {
  // The exchange lets only the first call after opening wait for the picture of the opening seek,
  // and for 16 ms at most, so a slow file can't hold up the caller.
  const bool opening = FInOpenMedia.exchange(false);
  if (FTruePlayState.load() == ThxVideoPlayerState::Playing || FSeekLock) return;
  if (opening) FOnSeekTargetEvent->WaitForSet(16);
  const ThxVideoPlayerState was = FTruePlayState.load();
  RestartClock();
  SetTruePlayState(ThxVideoPlayerState::Playing);
  SetGraphRunning(true);
  // Gives back the one lock PauseInternal took. Coming from Stopped there is none, as Stop sets
  // the count to 0.
  if (was == ThxVideoPlayerState::Paused) UnlockPositionInternal();
}

void ThxFFmpegPlayer::Pause() {
  if (FState != ThxVideoPlayerState::Playing) return;
  FState = ThxVideoPlayerState::Paused;
  PauseInternal();
}

void ThxFFmpegPlayer::PauseInternal() {
  if (FTruePlayState.load() != ThxVideoPlayerState::Playing || FSeekLock) return;
  SetTruePlayState(ThxVideoPlayerState::Paused);
  LockPositionInternal();
}

void ThxFFmpegPlayer::LockPositionInternal() {
  // The first lock stores where the clock stands; nested ones must not, or they would move a
  // frozen position. The clock runs on from the stored position when the last lock is released.
  if (FLockPosInternal.load() == 0) SetPositionValue(ClockNow() - FStartClock);
  ++FLockPosInternal;
}

void ThxFFmpegPlayer::UnlockPositionInternal() {
  if (FLockPosInternal.load() > 0 && --FLockPosInternal == 0) RestartClock();
}

void ThxFFmpegPlayer::StartDecoding() {
  // The abort flags must be cleared before the thread is woken, or the new pass would end at once.
  // FDecodeStarted tells StopDecoding that there has been a pass to wait for.
  FDecodeThreadRunning = true;
  FDecodeAbort = false;
  FDecodeThread->SetAbortThread(false);
  FDecodeThread->UnPauseThread();
  FDecodeStarted = true;
}

void ThxFFmpegPlayer::StopDecoding() {
  FVideoRenderer->PauseLoop();
  FDecodeThreadRunning = false;
  // Two flags stop two kinds of waiting: FDecodeAbort breaks off the demuxer's reads, the thread's
  // own flag ends its waits. The wait below means the decode thread must not call this itself, as
  // it would wait for its own end.
  FDecodeAbort = true;
  FDecodeThread->SetAbortThread(true);
  // Until the pass has ended: its reads give up on the abort flag, and the
  // demuxer must not go while one runs.
  if (FDecodeStarted) FDecodeThread->WaitForPause(0);
}

void ThxFFmpegPlayer::Stop() {
  // Runs even when the state is Stopped already, because InitPlayer starts decoding before any
  // Play.
  StopDecoding();
  if (FSubpicRenderer && FSubpicRenderer->Valid()) FSubpicRenderer->PauseLoop();
  if (FTruePlayState.load() == ThxVideoPlayerState::Stopped) return;
  FlushQueues();
  FPosition = 0;
  FState = ThxVideoPlayerState::Stopped;
  SetTruePlayState(ThxVideoPlayerState::Stopped);
  FLockPosInternal = 0;
  FLockPosition = false;
  ResetPlayerEvents();
}

void ThxFFmpegPlayer::GotoStart() { SetPosition(0); }

void ThxFFmpegPlayer::ProgressStart() {
  if (FSeekLock || FTruePlayState.load() == ThxVideoPlayerState::Stopped) return;
  // The pause must come before FSeekLock is set, since PauseInternal does nothing under that lock.
  // FState is left alone, so ProgressEnd can tell from it whether playback should go on.
  PauseInternal();
  FSeekLock = true;
}

void ThxFFmpegPlayer::ProgressEnd() {
  if (!FSeekLock) return;
  WaitForSafeEvent();
  // Cleared before PlayInternal, which returns at once while the lock is on. The last line of the
  // method restarts a repeating file that was dragged to its end.
  FSeekLock = false;
  if (FState == ThxVideoPlayerState::Playing) PlayInternal();
  if (GraphComplete() && ActualRepeating()) SetPosition(0);
}

void ThxFFmpegPlayer::StepToNextFrame() {
  if (FSeekLock || FState != ThxVideoPlayerState::Paused) return;
  // Asks each valid renderer for one frame; the play state stays Paused and the position stays
  // locked.
  for (ThxFFmpegPlayerBaseRenderer* renderer : ValidRenderers()) renderer->WantFrameEvent()->SetEvent();
}

void ThxFFmpegPlayer::StepToPrevFrame() {
  if (FSeekLock || FState != ThxVideoPlayerState::Paused || !ActiveStream()) return;
  SetPosition(Position() - FFrameDelay);
}

// When the clip mode is switched off after playback has ended at the clip's end, this sets the
// graph running again so that playback can go on into the rest of the file. With the player paused
// nothing is restarted.
void ThxFFmpegPlayer::ActualPlayClipModeChanged() {
  if (FActualPlayClipMode != ThxVideoPlayerPlayClipMode::Off || !GraphComplete() ||
      FTruePlayState.load() != ThxVideoPlayerState::Playing)
    return;
  RestartClock();
  SetGraphRunning(true);
  UpdatePlaying();
}

// Called after UpdateStreams, and does nothing before InitPlayer. Later it binds renderers that
// have gained a stream during playback, and UpdatePlaying then tells them the current play state,
// which they missed.
void ThxFFmpegPlayer::StreamsUpdated() {
  if (!FPlayerInited) return;
  bool raised = false;
  for (ThxFFmpegPlayerBaseRenderer* renderer : AllRenderers()) {
    if (!renderer || !renderer->Stream() || renderer->PlayerInited()) continue;
    renderer->SetPlayer(this);
    raised = renderer->InitPlayer() || raised;
  }
  if (raised) UpdatePlaying();
}

void ThxFFmpegPlayer::RepeatingChanged() {
  if (FPlayerInited && ActualRepeating() && GraphComplete()) SetPosition(0);
}

// ---- Timed seeking ---------------------------------------------------------------------------

void ThxFFmpegPlayer::SeekStart(bool Rewinding, bool Grouped) {
  // A second start is ignored until SeekEnd. With Grouped only the progress lock is taken: no
  // timer is made and SeekTick doesn't run.
  if (FInSeek) return;
  FSeekTimer.reset();
  FInSeek = true;
  FSeekRewinding = Rewinding;
  ProgressStart();
  if (Grouped) return;
  FSeekSpeed = Rewinding ? 1.25f : 1.5f;
  FSeekCount = 0;
  FSeekStart = GetHighResTickCount();
  // One tick a frame, queued to the main thread, one at a time: the main
  // thread never sleeps for it.
  if (FSeekTickAlive) FSeekTickAlive->store(false);
  FSeekTickAlive = std::make_shared<std::atomic<bool>>(true);
  // A tick whose token has been cleared returns before it resets this flag, so it may still be set
  // from the last seek and would then block all ticks of this one.
  FSeekTickQueued = false;
  FSeekTimer = std::make_unique<ThxThreadTimer>();
  // The frame delay is 0 when no frame rate is known; the timer then gets an interval of 1 ms.
  FSeekTimer->SetInterval(uint32_t(std::max<int64_t>(1, FFrameDelayM)));
  std::weak_ptr<std::atomic<bool>> alive = FSeekTickAlive;
  FSeekTimer->SetOnTimer([this, alive](void*) {
    if (FSeekTickQueued.exchange(true)) return;
    ThxThread::ForceQueue(nullptr, [this, alive] {
      const auto token = alive.lock();
      if (!token || !token->load()) return;
      // Reset before the work, so the next tick can be queued while this one runs, but no more
      // than one waits at a time.
      FSeekTickQueued = false;
      SeekTick();
    });
  });
  FSeekTimer->SetEnabled(true);
}

void ThxFFmpegPlayer::SeekTick() {
  if (!ActiveStream()) return;
  // With 40000 per frame the first forward steps are 60000 and the first backward ones 50000. The
  // clamp below keeps the target between 0 and the duration, so holding the seek at either end
  // just stays there.
  int64_t step = Round(double(FFrameDelay) * FSeekSpeed);
  if (FSeekRewinding) step = -step;
  const int64_t p = std::clamp<int64_t>(Position() + step, 0, std::max<int64_t>(0, GetDuration()));
  AccelerateSeek(FSeekSpeed, FSeekCount, GetHighResTickCount() - FSeekStart);
  SetPosition(p);
}

// Raises the speed once for each 750 ms held: to 1.5 at 750, 2 at 1500, 4 at 2250 and 8 at 3000,
// where the loop ends. Being a loop it catches up after a delay: a first call at 2300 ms goes
// straight to 4.
void ThxFFmpegPlayer::AccelerateSeek(float& Speed, int32_t& Count, uint32_t ElapsedMs) {
  static constexpr float kSpeeds[] = {1.5f, 2.0f, 4.0f, 8.0f};
  while (Speed < 8 && ElapsedMs >= uint32_t(Count) * 750 + 750) {
    ++Count;
    Speed = kSpeeds[std::min(Count, 4) - 1];
  }
}

void ThxFFmpegPlayer::SeekEnd() {
  if (!FInSeek) return;
  // No new ticks can be queued once the timer is gone, and the token disarms one that is still
  // waiting; otherwise it could move the position after ProgressEnd has resumed playback.
  FSeekTimer.reset();
  if (FSeekTickAlive) FSeekTickAlive->store(false);
  FInSeek = false;
  ProgressEnd();
}

// ---- Queues, events, frames ----------------------------------------------------------------

void ThxFFmpegPlayer::FlushQueues() {
  ThxFFmpegPlayerBaseRenderer* video = FVideoRenderer->Valid() ? FVideoRenderer.get() : nullptr;
  ThxFFmpegPlayerBaseRenderer* audio = FAudioRenderer && FAudioRenderer->Valid() ? FAudioRenderer.get() : nullptr;
  ThxFFmpegPlayerBaseRenderer* subpic =
      FSubpicRenderer && FSubpicRenderer->Valid() ? FSubpicRenderer.get() : nullptr;
  // All queues are locked before any is emptied, so none can take new packets while another still
  // holds old ones. Code that takes more than one of these locks must keep this order, video,
  // audio, subpicture, or two threads could block each other. The pointers were picked once above,
  // so the same renderers are unlocked.
  for (ThxFFmpegPlayerBaseRenderer* r : {video, audio, subpic})
    if (r) r->LockQueue();
  for (ThxFFmpegPlayerBaseRenderer* r : {video, audio, subpic})
    if (r) r->FlushQueue();
  for (ThxFFmpegPlayerBaseRenderer* r : {audio, video, subpic})
    if (r) r->UnLockQueue();
}

void ThxFFmpegPlayer::FrameUpdated() {
  std::lock_guard guard(FFrameEventLock);
  for (const IhxEventObjPtr& e : FOnFrameEventList) e->SetEvent();
}

void ThxFFmpegPlayer::CreateOnFrameEvent(IhxEventObjPtr& H) {
  H = ThxEventObj::Create(false);
  AddOnFrameEvent(H);
}

void ThxFFmpegPlayer::AddOnFrameEvent(const IhxEventObjPtr& Event) {
  std::lock_guard guard(FFrameEventLock);
  // No check for duplicates: an event added twice is listed twice, and RemOnFrameEvent takes out
  // one entry a call.
  FOnFrameEventList.push_back(Event);
}

void ThxFFmpegPlayer::RemOnFrameEvent(const IhxEventObjPtr& Event) {
  std::lock_guard guard(FFrameEventLock);
  auto it = std::find(FOnFrameEventList.begin(), FOnFrameEventList.end(), Event);
  if (it != FOnFrameEventList.end()) FOnFrameEventList.erase(it);
}

void ThxFFmpegPlayer::SetContext(IhxContextPtr Value) {
  {
    std::lock_guard guard(FTextureLock);
    // After the swap Value holds the old object, which is released when the method returns,
    // outside the lock. Its destructor can therefore take time or call back without holding up
    // FTextureLock; the two texture setters work the same way.
    std::swap(FContext, Value);
  }
}

IhxContextPtr ThxFFmpegPlayer::Context() {
  std::lock_guard guard(FTextureLock);
  return FContext;
}

void ThxFFmpegPlayer::SetTexture(IhxTexturePtr Value) {
  {
    std::lock_guard guard(FTextureLock);
    std::swap(FTexture, Value);
  }
}

IhxTexturePtr ThxFFmpegPlayer::Texture() const {
  std::lock_guard guard(FTextureLock);
  return FTexture;
}

IhxSubpictureTexturePtr ThxFFmpegPlayer::SubpicTexture() {
  std::lock_guard guard(FTextureLock);
  return FSubpicTexture;
}

void ThxFFmpegPlayer::SetSubpicTexture(IhxSubpictureTexturePtr Value) {
  {
    std::lock_guard guard(FTextureLock);
    std::swap(FSubpicTexture, Value);
  }
}

void ThxFFmpegPlayer::SetEOF(bool Value) {
  if (FEOF.exchange(Value) == Value) return;
  UpdateEOFEvent();
}

void ThxFFmpegPlayer::UpdateEOFEvent() {
  // The decode thread and each renderer thread come here when their end
  // changes: one that read the flags before another's end came must not
  // reset the event after that other set it (the end would be lost, and
  // the file would never complete).
  std::lock_guard guard(FEOFEventLock);
  // Starts from the demuxer's own end, so with no valid renderer that alone sets the event.
  bool all = FEOF.load();
  for (ThxFFmpegPlayerBaseRenderer* renderer : ValidRenderers())
    if (all && !renderer->GetEOF()) all = false;
  if (all)
    FWantEOFEvent->SetEvent();
  else
    FWantEOFEvent->ResetEvent();
}

bool ThxFFmpegPlayer::FrameWanted() {
  ThxFFmpegPlayerBaseRenderer* renderer = ActiveRenderer();
  return renderer && renderer->Valid() && renderer->WantFrameIsSet();
}

// ---- Volume --------------------------------------------------------------------------------

void ThxFFmpegPlayer::ApplyVolume() {
  // Muting changes only FActualVolume, so FVolume and the fade are kept and apply again once both
  // mute flags are off.
  if (FMute || FLockMute) {
    FActualVolume.exchange(0);
    return;
  }
  // The fade is a factor limited to 0 to 1: a volume of 80 with a fade of 0.25 gives 20.
  FActualVolume.exchange(int32_t(Round(FVolume * std::clamp(FVolumeFade, 0.0, 1.0))));
}

void ThxFFmpegPlayer::SetVolumeFade(double Value) {
  FVolumeFade = Value;
  ApplyVolume();
}

void ThxFFmpegPlayer::SetVolume(int32_t Value) {
  FVolume = Value;
  ApplyVolume();
}

void ThxFFmpegPlayer::SetMute(bool Value) {
  FMute = Value;
  ApplyVolume();
}

void ThxFFmpegPlayer::SetLockMute(bool Value) {
  FLockMute = Value;
  ApplyVolume();
}

// ---- Devices and pictures --------------------------------------------------------------------

void ThxFFmpegPlayer::DeviceLost() {
  // Both values must be saved before StopDecoding, which clears FDecodeThreadRunning; the clock
  // also runs on while the device is gone. DeviceChanged returns to this position.
  FDeviceLostPos = Position();
  FDecodeRunningBeforeLoss = FDecodeThreadRunning.load();
  StopDecoding();
  SetTexture(nullptr);
}

void ThxFFmpegPlayer::DeviceChanged() {
  if (FTruePlayState.load() == ThxVideoPlayerState::Stopped) return;
  // Undoes the PauseLoop that StopDecoding did, whether or not decoding itself is resumed.
  FVideoRenderer->StartLoop();
  // Decoding goes on where it ran before the loss.
  if (FDecodeRunningBeforeLoss) StartDecoding();
  SetPosition(FDeviceLostPos);
}

bool ThxFFmpegPlayer::GetCurrentBitmap(ThxBitmap& Bitmap, bool AlphaRasterize) {
  return BitmapFromTexture(Texture(), Bitmap, FAlphaChannelMode, AlphaRasterize);
}

bool ThxFFmpegPlayer::GetBitmapAtPos(ThxBitmap& Bitmap, bool AlphaRasterize, int64_t Pos) {
  // An initialised player has a decode thread reading the same demuxer, and a seek from here would
  // pull the file from under it. The method is for files opened with OpenFileInfoOnly.
  if (FPlayerInited || !FDecoder || !FVideoRenderer->Stream()) return false;
  const ThxFFmpegLogScope logScope(FFileName);
  if (!FVideoRenderer->InitRenderer()) return false;
  const AVStream* stream = FVideoRenderer->Stream();
  FDecoder->SeekFile(Pos + FDecoder->FirstFrameOffset(), false);
  // After the seek, so that no packet or frame from the old place is taken for the wanted picture.
  for (ThxFFmpegPlayerBaseRenderer* renderer : ValidRenderers()) renderer->FlushQueueAndCodec();
  AVPacket* packet = NewPacket();
  if (!packet) return false;
  bool done = false;
  bool ended = false;
  while (!done) {
    const int result = ReadFrame(packet);
    if (result == AVERROR_EOF) {
      ended = true;
      // At the end of the file an empty packet goes to the decoder, which makes it hand out a
      // frame it still holds back. Unreferencing resets the stream index, so it has to be set
      // again.
      UnrefPacket(packet);
      packet->stream_index = stream->index;
    } else if (result < 0) {
      break;
    } else if (packet->stream_index != stream->index) {
      UnrefPacket(packet);
      continue;
    } else if (packet->pts != AV_NOPTS_VALUE &&
               av_rescale_q(packet->pts, stream->time_base, AVRational{1, int(kMicro)}) -
                       FDecoder->FirstFrameOffset() >
                   Pos + kBitmapReadLimit) {
      break;
    }
    ThxFPVRDecodeData data;
    // False means the decoder needs more input, and the loop reads on. The first picture it gives
    // is used and ends the loop, whether or not the conversion to a bitmap succeeds.
    if (FVideoRenderer->DecodePacket(packet, data, true)) {
      ThxFFmpegPicture picture;
      for (int i = 0; i < AV_NUM_DATA_POINTERS; ++i) {
        picture.data[i] = data.Pict.data[i];
        picture.linesize[i] = data.Pict.linesize[i];
      }
      done = ImageDataToBitmap(picture, data.PixelFormat, Bitmap, FVideoRenderer->StraightAlphaType(),
                               AlphaRasterize, FAlphaChannelMode, data.Height, data.Width);
      break;
    }
    UnrefPacket(packet);
    // The empty packet is tried only once; a stream that gives no picture even then would
    // otherwise loop here for ever.
    if (ended) break;
  }
  FreePacket(packet);
  return done;
}

// ---- Log -----------------------------------------------------------------------------------

ThxLogLines ThxFFmpegPlayer::LogLines() {
  ThxLogLines lines;
  lines.push_back(u"FFmpegPlayer - " + DateTimeToText(NowSafe(), SystemFormatSettings()));
  lines.push_back(Text(FFileName) + (FAudioFile ? u" (Audio)" : u""));
  lines.push_back(u"Rotation: " + Number(Rotation()));
  lines.push_back(u"Dims: " + Number(VideoWidth()) + u" x " + Number(VideoHeight()));
  lines.push_back(u"Duration: " + DurationToText(GetFileDuration()));
  lines.push_back(u"Video Streams: " + Number(VideoStreamCount()));
  lines.push_back(u"Audio Streams: " + Number(AudioStreamCount()));
  lines.push_back(u"Subpicture Streams: " + Number(FDecoder ? FDecoder->SubTitleStreamCount() : 0));
  // Adds nothing for a renderer that is missing or has no stream, so a heading in the log means
  // such a stream was attached. The stream is tested under the lock, since it could change between
  // the test and its use.
  auto block = [&](ThxFFmpegPlayerBaseRenderer* Renderer, const char16_t* Heading, bool Video) {
    if (!Renderer) return;
    // A DVD's decode thread may change the stream meanwhile.
    std::lock_guard guard(Renderer->Lock());
    if (!Renderer->Stream()) return;
    const AVStream* stream = Renderer->Stream();
    lines.push_back(Heading);
    lines.push_back(u"    Index: " + Number(stream->index));
    lines.push_back(u"    CodecName: " + Text(StreamCodecName(stream)));
    if (Video)
      lines.push_back(u"    Dims: " + Number(stream->codecpar->width) + u" x " + Number(stream->codecpar->height));
    if (const int64_t duration = StreamDurationMicroseconds(stream); duration > 0)
      lines.push_back(u"    Duration: " + DurationToText(duration));
  };
  block(FVideoRenderer.get(), u"Video Stream Info", true);
  block(FAudioRenderer.get(), u"Audio Stream Info", false);
  // No sound output exists yet: every file plays silent.
  lines.push_back(FAudioRenderer && FAudioRenderer->Valid() && FAudioRenderer->AudioDevice() ? u"PulseAudio Audio"
                                                                                            : u"No Audio Device");
  block(FSubpicRenderer.get(), u"Subpicture stream info", false);
  return lines;
}

}  // namespace zv
