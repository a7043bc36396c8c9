/*
 * Routes playback to one of two players, held in FFFmpeg and FSecond. OpenFile merges the public
 * clip fields into FPlayClipMode, tries FFmpeg unless the extension is MIDI, and turns to the
 * registered factory's player if that fails; OpenDVD goes straight to the latter. Settings such as
 * volume or start position are stored before they are forwarded, and the two Use methods load the
 * stored values into a new player, so they may be set before or after an open. Completion
 * callbacks of both players end in OnGraphComplete. FLock guards the two pointers, gFactoryLock
 * the process-wide factory.
 */
#include "HX.VideoPlayerWrapper.h"

#include "HX.FFmpeg.Decoder.h"
#include "HX.LogList.h"
#include "HX.Strings.h"

namespace zv {

namespace {

std::mutex gFactoryLock;
TSecondPlayerFactory gSecondFactory;

}  // namespace

// Affects players made from now on; a wrapper that already holds a second player keeps it. An
// empty function unregisters, since UseSecondPlayer tests the factory before calling it.
void RegisterSecondPlayerFactory(TSecondPlayerFactory Factory) {
  std::lock_guard guard(gFactoryLock);
  gSecondFactory = std::move(Factory);
}

// The division drops the last digit: 12345678 becomes 1234567 and comes back as 12345670, so a
// position read back can be up to 9 units lower than the one set. The test for -1 is needed
// because -1 / 10 would give 0, a real position.
int64_t WrapperToFFmpegTime(int64_t Value) { return Value == -1 ? -1 : Value / 10; }
int64_t FFmpegToWrapperTime(int64_t Value) { return Value == -1 ? -1 : Value * 10; }

// -1 stands until OpenFile copies the stream values from a successful FFmpeg open.
ThxVideoPlayerWrapper::ThxVideoPlayerWrapper() {
  vStreamType = aStreamType = aStreamProfile = -1;
}

// Frees the players in the destructor body, while the members still exist, because the callbacks
// given to the players hold a bare this.
ThxVideoPlayerWrapper::~ThxVideoPlayerWrapper() { FreePlayers(); }

// The pointers are moved out under the lock but released after the inner block ends, so a player's
// destructor never runs with FLock held. A forward on another thread that still has a reference
// keeps its player alive a little longer.
void ThxVideoPlayerWrapper::FreePlayers() {
  std::shared_ptr<ThxFFmpegPlayer> ffmpeg;
  std::shared_ptr<IhxVideoPlayer> second;
  {
    std::lock_guard guard(FLock);
    ffmpeg = std::move(FFFmpeg);
    second = std::move(FSecond);
  }
}

std::shared_ptr<ThxFFmpegPlayer> ThxVideoPlayerWrapper::FFmpegPlayer() {
  std::lock_guard guard(FLock);
  return FFFmpeg;
}

std::shared_ptr<IhxVideoPlayer> ThxVideoPlayerWrapper::SecondPlayer() {
  std::lock_guard guard(FLock);
  return FSecond;
}

// Swaps the argument order between the FFmpeg callback and OnGraphComplete. DoDefault is passed by
// reference, so the handler's answer gets back to the player. The handler is looked up at the time
// of the call and may therefore be set or replaced after the player was made.
void ThxVideoPlayerWrapper::GraphComplete(void* Sender, int64_t Duration, bool& DoDefault) {
  if (OnGraphComplete) OnGraphComplete(Sender, DoDefault, Duration);
}

// A clip is switched on only with PlayClip and both ends set: StartPos 50000000 with EndPos -1
// leaves the mode as it was. Clearing PlayClip turns off the mode On alone; any other mode is
// kept.
void ThxVideoPlayerWrapper::TakeFields() {
  if (StartPos != -1 && EndPos != -1 && PlayClip) FPlayClipMode = ThxVideoPlayerPlayClipMode::On;
  if (!PlayClip && FPlayClipMode == ThxVideoPlayerPlayClipMode::On) FPlayClipMode = ThxVideoPlayerPlayClipMode::Off;
}

void ThxVideoPlayerWrapper::UseFFmpegPlayer() {
  // Declared before the guard so that it is destroyed after it: the second player is then released
  // outside FLock, on the early return too.
  std::shared_ptr<IhxVideoPlayer> old;
  std::lock_guard guard(FLock);
  old = std::move(FSecond);
  // A player already present is kept for the next file; OpenFile therefore sets the positions,
  // clip mode and repeating again itself.
  if (FFFmpeg) return;
  auto player = std::make_shared<ThxFFmpegPlayer>();
  player->SetContext(FContext);
  player->SetAlphaChannelMode(FAlphaChannelMode);
  player->SetEndPos(WrapperToFFmpegTime(EndPos));
  player->SetStartPos(WrapperToFFmpegTime(StartPos));
  player->SetPlayClipMode(FPlayClipMode);
  player->SetRepeating(Repeating);
  player->SetVolume(FVolume);
  player->SetLockMute(FLockMute);
  player->SetOnGraphComplete(
      [this](void* Sender, int64_t Duration, bool& DoDefault) { GraphComplete(Sender, Duration, DoDefault); });
  FFFmpeg = std::move(player);
}

// The FFmpeg player is given up before it is known whether a second one can be made, so after a
// false answer the wrapper holds no player at all.
bool ThxVideoPlayerWrapper::UseSecondPlayer() {
  std::shared_ptr<ThxFFmpegPlayer> old;
  {
    std::lock_guard guard(FLock);
    old = std::move(FFFmpeg);
    if (FSecond) return true;
  }
  // Drops this reference before the second player is created, so that the two do not exist side by
  // side unless a forward still holds the old one.
  old.reset();
  TSecondPlayerFactory factory;
  {
    std::lock_guard guard(gFactoryLock);
    // Copied so that the factory runs outside gFactoryLock; a factory that registers another one
    // would otherwise deadlock.
    factory = gSecondFactory;
  }
  std::unique_ptr<IhxVideoPlayer> made = factory ? factory() : nullptr;
  if (!made) return false;
  std::shared_ptr<IhxVideoPlayer> player(std::move(made));
  player->SetContext(FContext);
  player->SetUseAutomatic(FUseAutomatic);
  player->SetAlphaChannelMode(FAlphaChannelMode);
  player->EndPos = EndPos;
  player->StartPos = StartPos;
  player->PlayClip = FPlayClipMode == ThxVideoPlayerPlayClipMode::On;
  player->Repeating = Repeating;
  player->SetVolume(FVolume);
  player->SetLockMute(FLockMute);
  player->OnGraphComplete = [this](void* Sender, bool& Complete, int64_t Position) {
    if (OnGraphComplete) OnGraphComplete(Sender, Complete, Position);
  };
  std::lock_guard guard(FLock);
  FSecond = std::move(player);
  return true;
}

bool ThxVideoPlayerWrapper::OpenFile(const std::u16string& FileName) {
  TakeFields();
  const std::string file = Utf16ToUtf8(FileName);
  if (!IsMidiFileExt(file)) {
    UseFFmpegPlayer();
    std::shared_ptr<ThxFFmpegPlayer> player = FFmpegPlayer();
    player->SetStartPos(WrapperToFFmpegTime(StartPos));
    player->SetEndPos(WrapperToFFmpegTime(EndPos));
    player->SetPlayClipMode(FPlayClipMode);
    player->SetRepeating(Repeating);
    if (player->OpenFile(file)) {
      vStreamType = player->VideoStreamType();
      aStreamType = player->AudioStreamType();
      aStreamProfile = player->AudioStreamProfile();
      return true;
    }
    // Another thread may have put a different player in place during the open, so only the one
    // that failed is removed. The local reference outlives the guard, which keeps the player's
    // destruction outside the lock.
    std::lock_guard guard(FLock);
    if (FFFmpeg == player) FFFmpeg.reset();
  }
  if (!UseSecondPlayer()) {
    if (!FMissingLogged) {
      FMissingLogged = true;
      if (ThxLogList* log = GlobalLogList())
        log->AddList({u"VideoPlayerWrapper", u"No second player for " + FileName});
    }
    return false;
  }
  // Fetched anew and checked for null, because another thread can swap the player after
  // UseSecondPlayer has returned.
  std::shared_ptr<IhxVideoPlayer> second = SecondPlayer();
  return second && second->OpenFile(FileName);
}

bool ThxVideoPlayerWrapper::OpenDVD(const std::u16string& Drive) {
  if (!UseSecondPlayer()) return false;
  std::shared_ptr<IhxVideoPlayer> second = SecondPlayer();
  if (!second) return false;
  // DVDClipProps takes FLock itself, so it must not be called with the lock held.
  second->SetDVDClipProps(DVDClipProps());
  return second->OpenDVD(Drive);
}

// Stored without forwarding: a change made while a DVD is open takes effect at the next OpenDVD.
void ThxVideoPlayerWrapper::SetDVDClipProps(const ThxDVDClipProps& Clip) {
  std::lock_guard guard(FLock);
  FDVDClipProps.Assign(Clip);
}

ThxDVDClipProps ThxVideoPlayerWrapper::DVDClipProps() {
  std::lock_guard guard(FLock);
  return FDVDClipProps;
}

// ---- Forwards ----------------------------------------------------------------------
// Each takes its references under the lock and calls outside it.

#define ZV_BOTH(FF, SECOND, NONE)                                 \
  std::shared_ptr<ThxFFmpegPlayer> ff;                            \
  std::shared_ptr<IhxVideoPlayer> second;                         \
  {                                                               \
    std::lock_guard guard(FLock);                                 \
    ff = FFFmpeg;                                                 \
    second = FSecond;                                             \
  }                                                               \
  if (second) { SECOND; }                                         \
  if (ff) FF;                                                     \
  NONE

// ZV_BOTH asks the second player first, then FFmpeg, then gives the neutral answer. SECOND is
// wrapped in braces and may hold several statements; FF follows a bare if, so it must be one
// statement or a block of its own.
void ThxVideoPlayerWrapper::Play() { ZV_BOTH(return ff->Play(), return second->Play(), ); }
void ThxVideoPlayerWrapper::Pause() { ZV_BOTH(return ff->Pause(), return second->Pause(), ); }
// FFmpeg gets CloseFile here, but the player object stays in FFFmpeg and goes on receiving
// settings.
void ThxVideoPlayerWrapper::Stop() { ZV_BOTH(return ff->CloseFile(), return second->Stop(), ); }
void ThxVideoPlayerWrapper::PlayPrev() { ZV_BOTH(return, return second->PlayPrev(), ); }
void ThxVideoPlayerWrapper::PlayNext() { ZV_BOTH(return, return second->PlayNext(), ); }
void ThxVideoPlayerWrapper::ProgressStart() { ZV_BOTH(return ff->ProgressStart(), return second->ProgressStart(), ); }
void ThxVideoPlayerWrapper::ProgressEnd() { ZV_BOTH(return ff->ProgressEnd(), return second->ProgressEnd(), ); }
// The FFmpeg player's answer is read from InSeek after the call, so true means that it is seeking
// now.
bool ThxVideoPlayerWrapper::SeekStart(bool Rewinding, bool Grouped) {
  ZV_BOTH(
      {
        ff->SeekStart(Rewinding, Grouped);
        return ff->InSeek();
      },
      return second->SeekStart(Rewinding, Grouped), return false);
}
void ThxVideoPlayerWrapper::SeekEnd() { ZV_BOTH(return ff->SeekEnd(), return second->SeekEnd(), ); }
void ThxVideoPlayerWrapper::GotoStart() { ZV_BOTH(return ff->GotoStart(), return second->GotoStart(), ); }
void ThxVideoPlayerWrapper::DeviceLost() { ZV_BOTH(return ff->DeviceLost(), return second->DeviceLost(), ); }
void ThxVideoPlayerWrapper::DeviceChanged() { ZV_BOTH(return ff->DeviceChanged(), return second->DeviceChanged(), ); }
// With FFmpeg or no player the input counts as not handled, and Key is left unchanged; the mouse
// methods below treat Cursor alike.
bool ThxVideoPlayerWrapper::KeyDown(uint16_t& Key, ThxShiftState Shift) {
  ZV_BOTH(return false, return second->KeyDown(Key, Shift), return false);
}
bool ThxVideoPlayerWrapper::MouseDown(ThxMouseButton Button, ThxShiftState Shift, ThxCursor& Cursor,
                                      const TPointF& Point) {
  ZV_BOTH(return false, return second->MouseDown(Button, Shift, Cursor, Point), return false);
}
bool ThxVideoPlayerWrapper::MouseMove(ThxShiftState Shift, const TPointF& Point, ThxCursor& Cursor) {
  ZV_BOTH(return false, return second->MouseMove(Shift, Point, Cursor), return false);
}
bool ThxVideoPlayerWrapper::MouseUp(ThxMouseButton Button, ThxShiftState Shift, ThxCursor& Cursor,
                                    const TPointF& Point) {
  ZV_BOTH(return false, return second->MouseUp(Button, Shift, Cursor, Point), return false);
}
// The FFmpeg state goes out as its bare enum number, so renumbering that enum changes what callers
// of State see.
int ThxVideoPlayerWrapper::State() { ZV_BOTH(return int(ff->State()), return second->State(), return 0); }
int64_t ThxVideoPlayerWrapper::Duration() {
  ZV_BOTH(return FFmpegToWrapperTime(ff->GetDuration()), return second->Duration(), return 0);
}
int64_t ThxVideoPlayerWrapper::FileDuration() {
  ZV_BOTH(return FFmpegToWrapperTime(ff->GetFileDuration()), return second->FileDuration(), return 0);
}
int64_t ThxVideoPlayerWrapper::Position() {
  ZV_BOTH(return FFmpegToWrapperTime(ff->Position()), return second->Position(), return 0);
}
void ThxVideoPlayerWrapper::SetPosition(int64_t Value) {
  ZV_BOTH(return ff->SetPosition(WrapperToFFmpegTime(Value)), return second->SetPosition(Value), );
}
// The second player reports no result, so 0 is returned after its SetPosition, and also when there
// is no player; 0 alone does not prove that a position was set.
int ThxVideoPlayerWrapper::TrySetPosition(int64_t Value) {
  ZV_BOTH(return ff->TrySetPosition(WrapperToFFmpegTime(Value)), second->SetPosition(Value); return 0, return 0);
}
int ThxVideoPlayerWrapper::MediaType() {
  ZV_BOTH(return ff->ValidPlayer() ? pmtFile : pmtNone, return second->MediaType(), return pmtNone);
}
std::shared_ptr<std::vector<uint8_t>> ThxVideoPlayerWrapper::GetDVDBookMark() {
  ZV_BOTH(return nullptr, return second->GetDVDBookMark(), return nullptr);
}
bool ThxVideoPlayerWrapper::SetDVDBookMark(const std::vector<uint8_t>& BookMark) {
  ZV_BOTH(return false, return second->SetDVDBookMark(BookMark), return false);
}
void ThxVideoPlayerWrapper::SetContext(const std::shared_ptr<IhxContext>& Context) {
  {
    // The block must end before ZV_BOTH, which locks FLock again; std::mutex is not recursive.
    std::lock_guard guard(FLock);
    FContext = Context;
  }
  ZV_BOTH(return ff->SetContext(Context), return second->SetContext(Context), );
}
std::shared_ptr<IhxTexture> ThxVideoPlayerWrapper::Texture() {
  ZV_BOTH(return ff->Texture(), return second->Texture(), return nullptr);
}
int ThxVideoPlayerWrapper::VideoWidth() { ZV_BOTH(return ff->VideoWidth(), return second->VideoWidth(), return 0); }
int ThxVideoPlayerWrapper::VideoHeight() {
  ZV_BOTH(return ff->VideoHeight(), return second->VideoHeight(), return 0);
}
// The second player is not asked for a rate: the same nonzero constant is returned for it and for
// no player.
float ThxVideoPlayerWrapper::FramesPerSec() {
  ZV_BOTH(return ff->FramesPerSec(), return kSecondPlayerFramesPerSec, return kSecondPlayerFramesPerSec);
}
bool ThxVideoPlayerWrapper::ValidPlayer() {
  ZV_BOTH(return ff->ValidPlayer(), return second->MediaType() != pmtNone, return false);
}
// Has no FFmpeg counterpart; the stored value waits for UseSecondPlayer.
void ThxVideoPlayerWrapper::SetUseAutomatic(bool Value) {
  FUseAutomatic = Value;
  ZV_BOTH(return, return second->SetUseAutomatic(Value), );
}
bool ThxVideoPlayerWrapper::PreMultiplied() { ZV_BOTH(return ff->PreMultiplied(), return true, return true); }
bool ThxVideoPlayerWrapper::UsingAlpha() {
  // An explicitly chosen alpha mode answers true without asking a player, even before a file is
  // open.
  if (FAlphaChannelMode != acmAuto) return true;
  ZV_BOTH(return ff->UsingAlpha(), return false, return false);
}
void ThxVideoPlayerWrapper::SetAlphaChannelMode(ThxVideoAlphaChannelMode Value) {
  FAlphaChannelMode = Value;
  ZV_BOTH(return ff->SetAlphaChannelMode(Value), return second->SetAlphaChannelMode(Value), );
}
void ThxVideoPlayerWrapper::SetLockMute(bool Value) {
  FLockMute = Value;
  ZV_BOTH(return ff->SetLockMute(Value), return second->SetLockMute(Value), );
}
void ThxVideoPlayerWrapper::SetVolume(int Value) {
  FVolume = Value;
  ZV_BOTH(return ff->SetVolume(Value), return second->SetVolume(Value), );
}
void ThxVideoPlayerWrapper::StepToNextFrame() { ZV_BOTH(return ff->StepToNextFrame(), return, ); }
bool ThxVideoPlayerWrapper::InSeek() { ZV_BOTH(return ff->InSeek(), return false, return false); }

// PlayClip is kept in step with the mode because TakeFields reads it at the next open: with mode
// On and PlayClip still false, it would switch the clip off again. The second player knows just a
// bool, so every mode other than On reaches it as false.
void ThxVideoPlayerWrapper::SetPlayClipMode(ThxVideoPlayerPlayClipMode Value) {
  FPlayClipMode = Value;
  PlayClip = Value == ThxVideoPlayerPlayClipMode::On;
  ZV_BOTH(return ff->SetPlayClipMode(Value), second->PlayClip = PlayClip; return, );
}
void ThxVideoPlayerWrapper::SetPlayClip(bool Value) {
  SetPlayClipMode(Value ? ThxVideoPlayerPlayClipMode::On : ThxVideoPlayerPlayClipMode::Off);
}
// The second player counts in the wrapper's units, so its field takes the value as it is; only the
// FFmpeg side is converted. SetEndPos works the same way.
void ThxVideoPlayerWrapper::SetStartPos(int64_t Value) {
  StartPos = Value;
  ZV_BOTH(return ff->SetStartPos(WrapperToFFmpegTime(Value)), second->StartPos = Value; return, );
}
void ThxVideoPlayerWrapper::SetEndPos(int64_t Value) {
  EndPos = Value;
  ZV_BOTH(return ff->SetEndPos(WrapperToFFmpegTime(Value)), second->EndPos = Value; return, );
}
void ThxVideoPlayerWrapper::SetRepeating(bool Value) {
  Repeating = Value;
  ZV_BOTH(return ff->SetRepeating(Value), second->Repeating = Value; return, );
}

#undef ZV_BOTH

}  // namespace zv
