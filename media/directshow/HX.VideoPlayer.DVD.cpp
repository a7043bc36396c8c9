// The DVD side of the graph player.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

#include "HX.DirectShow.AudioRenderer.h"
#include "HX.LogList.h"
#include "HX.OptionalFilters.h"
#include "HX.Strings.h"
#include "HX.VideoPlayer.h"

#include "HX.DVDSpinUp.h"
#include "Platform.OpticalDrives.h"

namespace zv {

const TGUID CLSID_DVDNavigator{0x9B8C4620, 0x2C1A, 0x11D0, {0x84, 0x93, 0x00, 0xA0, 0x24, 0x38, 0xAD, 0x48}};
const TGUID CLSID_DVDState{0xF963C5CF, 0xA659, 0x4A93, {0x96, 0x38, 0xCA, 0xF3, 0xCD, 0x27, 0x7D, 0x13}};
const TGUID CLSID_CyberLinkProbe{0x9BEEF243, 0x8140, 0x429E, {0xAE, 0x6D, 0x13, 0x95, 0x3D, 0x1E, 0x3B, 0xE6}};
const TGUID CLSID_CyberLinkVideoDecoder{0x8ACD52ED, 0x9C2D, 0x4008, {0x91, 0x29, 0xDC, 0xE9, 0x55, 0xD8, 0x60, 0x65}};
const TGUID CLSID_CyberLinkAudioDecoder{0x284DC28A, 0x4A7D, 0x442C, {0xBC, 0x2E, 0xD7, 0x48, 0x05, 0x56, 0xE4, 0xD8}};

namespace {

using Clock = std::chrono::steady_clock;

void Sleep(int Ms) { std::this_thread::sleep_for(std::chrono::milliseconds(Ms)); }

uint64_t NowMs() {
  return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count());
}

// The entry of Folder whose name equals Name without regard to case.
std::filesystem::path FindNoCase(const std::filesystem::path& Folder, const std::string& Name) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(Folder, ec)) {
    const std::string n = entry.path().filename().string();
    // The sizes are compared first because std::equal is given only the start of Name; with a
    // shorter Name it would read past its end.
    if (n.size() == Name.size() &&
        std::equal(n.begin(), n.end(), Name.begin(), [](char a, char b) { return std::toupper(a) == std::toupper(b); }))
      return entry.path();
  }
  return {};
}

}  // namespace

// Takes the root of a disc or the VIDEO_TS folder itself and returns the information file's path
// in the case the disc uses, or an empty string. A root /media/disc that holds
// video_ts/VIDEO_TS.IFO gives /media/disc/video_ts/VIDEO_TS.IFO.
std::u16string FindVideoTSIfo(const std::u16string& Drive) {
  std::filesystem::path root(Utf16ToUtf8(Drive));
  std::filesystem::path folder = FindNoCase(root, "VIDEO_TS");
  if (folder.empty()) {
    // The folder itself may be the VIDEO_TS folder.
    if (!FindNoCase(root, "VIDEO_TS.IFO").empty()) folder = root;
    else return u"";
  }
  const std::filesystem::path ifo = FindNoCase(folder, "VIDEO_TS.IFO");
  return ifo.empty() ? u"" : Utf8ToUtf16(ifo.string());
}

// Text with a slash counts as a folder and comes back unchanged. Anything else is looked up among
// the optical drives; an unknown drive, or a drive list that throws, gives an empty string.
std::u16string DVDFolderOfDrive(const std::u16string& Drive) {
  if (Drive.find(u'/') != std::u16string::npos) return Drive;
  platform::ThxOpticalDrive drive;
  try {
    if (!platform::FindOpticalDrive(*platform::GetOpticalDriveList(), Utf16ToUtf8(Drive), drive)) return u"";
  } catch (const std::exception&) {
    return u"";
  }
  // The drive spins up before the graph reads it.
  ReadRandomCDSector(drive.DeviceNode);
  return Utf8ToUtf16(drive.MountPath);
}

bool ThxVideoPlayer::OpenDVD(const std::u16string& Drive) {
  std::lock_guard guard(FLock);
  FInOpenMedia = true;
  const std::u16string folder = DVDFolderOfDrive(Drive);
  const std::u16string ifo = folder.empty() ? u"" : FindVideoTSIfo(folder);
  HRESULT hr = LoadMedia(ifo.empty() ? folder + u"/VIDEO_TS/VIDEO_TS.IFO" : ifo, pmtDVD);
  FLastResult = hr;
  if (hr == S_OK) {
    FLastResult = RunUntilStarted(4000);
    if (FLastResult == S_OK) GotoStart();
  }
  FInOpenMedia = false;
  FReady = true;
  return FLastResult == S_OK;
}

// Builds one candidate chain beside the renderer that LoadDVD has already put into the graph. S_OK
// means that the navigator offers both DVD interfaces and has accepted the disc folder. On any
// other result the filters added here leave the graph and the three navigator members are reset.
HRESULT ThxVideoPlayer::TryDVDSet(const std::u16string& Name, const IhxBaseFilterPtr& Video,
                                  const IhxBaseFilterPtr& Audio) {
  IhxBaseFilterPtr navigator;
  HRESULT hr = FFilterGraph->CreateFilter(CLSID_DVDNavigator, navigator);
  if (hr != S_OK) return hr;
  IhxBaseFilterPtr sound = std::make_shared<ThxAudioRendererFilter>();
  std::vector<IhxBaseFilterPtr> added;
  auto add = [&](const IhxBaseFilterPtr& Filter, const std::u16string& FilterName) {
    if (Filter && Succeeded(FFilterGraph->AddFilter(Filter, FilterName))) added.push_back(Filter);
  };
  add(navigator, u"DVD Navigator (Default)");
  add(Video, Name + u" Video Decoder");
  add(Audio, Name + u" Audio Decoder");
  add(sound, u"Default DirectSound Device");
  FDVDNavSource = navigator;
  FDvdControl2 = QueryGraph<IhxDvdControl2>(navigator);
  FDvdInfo2 = QueryGraph<IhxDvdInfo2>(navigator);
  hr = FDvdControl2 && FDvdInfo2 ? S_OK : E_NOINTERFACE;
  // The disc first: the navigator's streams (and so its pins' types) are
  // the disc's.
  if (hr == S_OK) {
    // Cuts off the file name: /media/disc/VIDEO_TS/VIDEO_TS.IFO gives /media/disc/VIDEO_TS.
    std::u16string folder = FMedia.substr(0, FMedia.find_last_of(u"/\\"));
    hr = FDvdControl2->SetDVDDirectory(folder);
  }
  if (hr == S_OK) {
    // The navigator goes first, because a decoder can offer its output types only when its input
    // is connected. RenderOutputPins skips pins that already have a peer, so what the first call
    // has carried through to a renderer stays as it is.
    RenderOutputPins(navigator);
    if (Audio) RenderOutputPins(Audio);
    if (Video) RenderOutputPins(Video);
  }
  if (hr != S_OK) {
    // The set's filters go with it: the next set starts from the renderer
    // alone, never beside a second navigator.
    for (const IhxBaseFilterPtr& f : added) FFilterGraph->RemoveFilter(f);
    FDVDNavSource.reset();
    FDvdControl2.reset();
    FDvdInfo2.reset();
  }
  return hr;
}

// Tries decoder sets in falling order of preference and keeps the first that returns S_OK.
// FLogName gathers a suffix that tells which one it was, and WriteGraphLog prints it.
// FUseAutomatic leaves out the sets with named decoders.
HRESULT ThxVideoPlayer::LoadDVD() {
  FLogName = u"DVD";
  FFilterGraph = FGraphFactory ? FGraphFactory() : nullptr;
  if (!FFilterGraph) return E_FAIL;
  IhxBaseFilterPtr probe;
  if (FFilterGraph->CreateFilter(CLSID_DVDNavigator, probe) != S_OK) {
    if (ThxLogList* log = GlobalLogList())
      log->AddList({u"DVD - no DVD navigator is registered: " + FMedia + u" cannot be opened"});
    return E_NOTIMPL;
  }
  probe.reset();
  CreateVMR(false);
  HRESULT hr = E_FAIL;
  if (!FUseAutomatic) {
    IhxBaseFilterPtr video, audio;
    hr = CreateDScalerFilters(video, audio) ? TryDVDSet(u"DScaler", video, audio) : E_NOTIMPL;
    if (hr != S_OK) {
      IhxBaseFilterPtr cyberProbe;
      if (FFilterGraph->CreateFilter(CLSID_CyberLinkProbe, cyberProbe) == S_OK) {
        cyberProbe.reset();
        IhxBaseFilterPtr v, a;
        if (FFilterGraph->CreateFilter(CLSID_CyberLinkVideoDecoder, v) == S_OK &&
            FFilterGraph->CreateFilter(CLSID_CyberLinkAudioDecoder, a) == S_OK)
          hr = TryDVDSet(u"CyberLink", v, a);
      }
    }
    if (hr == S_OK) FLogName += u" (PREFERRED) ";
  }
  if (hr != S_OK) {
    hr = TryDVDSet(u"Default", nullptr, nullptr);
    if (hr == S_OK) FLogName += u" (MANUAL) ";
  }
  if (hr != S_OK) {
    // What the DVD graph builder does: the navigator with whatever the
    // registry renders its pins with.
    FLogName += u" (AUTOMATIC) ";
    hr = TryDVDSet(u"Automatic", nullptr, nullptr);
  }
  if (hr != S_OK) return hr;
  // CreateVMR makes no FVMRInterface without a render context, nor when the renderer cannot be
  // created or added; such a graph is turned down here.
  if (!FVMRInterface) return E_FAIL;
  FDvdControl2->SetOption(DVD_NotifyParentalLevelChange, false);
  // Makes the navigator send EC_DVD_CURRENT_HMSF_TIME, the event on which HandleGraphEvent calls
  // DVDTimeEvent. Without it, changes of title, chapter and duration would go unnoticed during
  // playback.
  FDvdControl2->SetOption(DVD_HMSF_TimeCodeEvents, true);
  FDvdControl2->SetOption(DVD_ResetOnStop, false);
  // A new navigator plays forwards at normal speed. DVDSetPlaySpeed skips a request equal to these
  // two values, so values left from the previous disc could make it skip a change that is needed.
  FDVDLastSpeed = 1.0;
  FDVDLastBackwards = false;
  return CollectInterfaces();
}

// ---- Location and duration -----------------------------------------------------------------

bool ThxVideoPlayer::DVDGetLocation(ThxDVDPlaybackLocation2& Location) {
  std::lock_guard guard(FLock);
  Location = {};
  return FMediaType == pmtDVD && FDvdInfo2 && FDvdInfo2->GetCurrentLocation(Location) == S_OK;
}

// Returns the length of the current title in units of 100 ns, less one frame, or 0 when it cannot
// be read. As a side effect it stores the frame rate flag in DVDFPSFlag, with which DVDSeek turns
// a time into a time code.
int64_t ThxVideoPlayer::DVDTitleDuration() {
  ThxDVDHMSFTimeCode total;
  uint32_t flags = 0;
  if (!FDvdInfo2 || FDvdInfo2->GetTotalTitleTime(total, flags) != S_OK) return 0;
  DVDFPSFlag = flags;
  // No title (a menu) has no length, not minus one frame.
  const int64_t time = DVDTimeCodeToTime(total, flags);
  // At 25 frames a second one frame is 10,000,000 / 25 = 400,000 units, so a title of 60 seconds
  // gives 600,000,000 - 400,000 = 599,600,000.
  return time > 0 ? time - std::llround(10000000.0 / DVDFPSFlagToFrameRate(flags)) : 0;
}

uint32_t ThxVideoPlayer::DVDTitle() {
  ThxDVDPlaybackLocation2 l;
  return DVDGetLocation(l) ? l.TitleNum : 0;
}

uint32_t ThxVideoPlayer::DVDChapter() {
  ThxDVDPlaybackLocation2 l;
  return DVDGetLocation(l) ? l.ChapterNum : 0;
}

bool ThxVideoPlayer::DVDSetTitle(uint32_t Title) {
  std::lock_guard guard(FLock);
  FPlayClip = false;
  return FDvdControl2 && FDvdControl2->PlayTitle(Title, DVD_CMD_FLAG_Flush) == S_OK;
}

bool ThxVideoPlayer::DVDSetChapter(uint32_t Chapter) {
  std::lock_guard guard(FLock);
  FPlayClip = false;
  // A chapter count that cannot be read is 0, so every chapter above 0 is then refused.
  if (!FDvdControl2 || Chapter > DVDNumChapters()) return false;
  return FDvdControl2->PlayChapterInTitle(DVDTitle(), Chapter, DVD_CMD_FLAG_Flush) == S_OK;
}

uint32_t ThxVideoPlayer::DVDNumTitles() {
  std::lock_guard guard(FLock);
  uint32_t volumes, volume, titles;
  return FDvdInfo2 && FDvdInfo2->GetDVDVolumeInfo(volumes, volume, titles) == S_OK ? titles : 0;
}

uint32_t ThxVideoPlayer::DVDNumChapters() {
  std::lock_guard guard(FLock);
  uint32_t chapters = 0;
  return FDvdInfo2 && FDvdInfo2->GetNumberOfChapters(DVDTitle(), chapters) == S_OK ? chapters : 0;
}

uint32_t ThxVideoPlayer::DVDAngle() {
  std::lock_guard guard(FLock);
  uint32_t angles, angle;
  if (FMediaType != pmtDVD || !FDvdInfo2 || FDvdInfo2->GetCurrentAngle(angles, angle) != S_OK) return 1;
  return angle;
}

void ThxVideoPlayer::SetDVDAngle(uint32_t Value) {
  std::lock_guard guard(FLock);
  if (Value != 0 && FDvdControl2) FDvdControl2->SelectAngle(Value, 0);
}

// Callers count audio streams from 1 and the navigator from 0: its stream 0 is reported as 1, and
// SetDVDAudio takes the 1 off again. A failed query also answers 1.
uint32_t ThxVideoPlayer::DVDAudio() {
  std::lock_guard guard(FLock);
  uint32_t streams, stream;
  if (!FDvdInfo2 || FDvdInfo2->GetCurrentAudio(streams, stream) != S_OK) return 1;
  return stream + 1;
}

void ThxVideoPlayer::SetDVDAudio(uint32_t Value) {
  std::lock_guard guard(FLock);
  if (Value != 0 && FDvdControl2) FDvdControl2->SelectAudioStream(Value - 1, 0);
}

// 0 means that no subtitle is shown, whether it is switched off or cannot be read; otherwise the
// result is the stream plus one. SetDVDSubPicture takes the same numbers, so 3 selects stream 2
// and 0 switches the display off.
uint32_t ThxVideoPlayer::DVDSubPicture() {
  std::lock_guard guard(FLock);
  uint32_t streams, stream;
  bool disabled = true;
  if (!FDvdInfo2 || FDvdInfo2->GetCurrentSubpicture(streams, stream, disabled) != S_OK || disabled) return 0;
  return stream + 1;
}

void ThxVideoPlayer::SetDVDSubPicture(uint32_t Value) {
  std::lock_guard guard(FLock);
  if (!FDvdControl2) return;
  if (Value == 0) {
    FDvdControl2->SetSubpictureState(false, 0);
    return;
  }
  FDvdControl2->SelectSubpictureStream(Value - 1, 0);
  FDvdControl2->SetSubpictureState(true, 0);
}

bool ThxVideoPlayer::DVDShowMenu(ThxDVDMenuID Menu) {
  std::lock_guard guard(FLock);
  return FDvdControl2 && FDvdControl2->ShowMenu(Menu, DVD_CMD_FLAG_Flush) == S_OK;
}

bool ThxVideoPlayer::DVDSetPlaySpeed(double Speed, uint32_t Flags, bool Backwards) {
  std::lock_guard guard(FLock);
  if (!FDvdControl2) return false;
  if (Speed == FDVDLastSpeed && Backwards == FDVDLastBackwards) return true;
  FDVDLastSpeed = Speed;
  FDVDLastBackwards = Backwards;
  // Keeps two speed changes at least 800 ms apart: if the last one was 300 ms ago, this sleeps for
  // 500 ms with FLock held. FDVDLastSpeedChange is 0 until the first change, which therefore goes
  // out without delay.
  const uint64_t since = NowMs() - FDVDLastSpeedChange;
  if (FDVDLastSpeedChange != 0 && since < 800) Sleep(int(800 - since));
  const HRESULT hr = Backwards ? FDvdControl2->PlayBackwards(Speed, Flags) : FDvdControl2->PlayForwards(Speed, Flags);
  FDVDLastSpeedChange = NowMs();
  return hr == S_OK;
}

// ---- Time events ---------------------------------------------------------------------------

void ThxVideoPlayer::DVDTimeEvent() {
  // Compares the navigator's location with the previous one and stops if nothing moved. Otherwise
  // it refreshes the cached title, position and duration, then decides between a change of
  // content, which goes to GraphComplete, and an ordinary step, which goes to CheckPosition. An
  // unreadable location counts as an empty one.
  ThxDVDPlaybackLocation2 location;
  if (!FDvdInfo2 || FDvdInfo2->GetCurrentLocation(location) != S_OK) location = {};
  if (location == FDVDLastLocation) return;
  if (location.TitleNum != FDVDLastLocation.TitleNum || location.ChapterNum != FDVDLastLocation.ChapterNum)
    FTitleChapterChangedEvent->SetEvent();
  FTimeChangedEvent->SetEvent();
  FDVDLastLocation = location;
  FDVDCurTitle = location.TitleNum;
  const int64_t pos = DVDTimeCodeToTime(location.TimeCode, location.TimeCodeFlags);
  if (!FInProgress) FPosition = pos;
  const int64_t dur = DVDTitleDuration();
  FDuration = dur;
  // A jump to a clip's bookmark is still under way. Events go no further than this until duration,
  // title and chapter match the clip and the position has reached StartPos; otherwise a place
  // outside the clip could be taken for a change of content.
  if (FWantDVDStartPos) {
    if (!(FDVDClipProps.DVDClipSegDuration() == dur && uint32_t(FDVDClipProps.DVDClipTitle()) == location.TitleNum &&
          uint32_t(FDVDClipProps.DVDClipChapter()) == location.ChapterNum && pos >= StartPos))
      return;
    FGotoStartCached = FWantDVDStartPos = false;
  }
  if (uint32_t(FDVDClipProps.DVDClipTitle()) != location.TitleNum || (FPlayClip && FDVDClipProps.DVDClipSegDuration() != dur))
    FDomainChanged = true;
  // A changed domain is not enough: the duration must also differ from the one noted last.
  // DVDGotoStart sets FLastDuration in advance when it restores a bookmark, so the player's own
  // jump is not reported as a change.
  if (FLastDuration != FDuration && FDomainChanged) {
    FLastDuration = FDuration;
    FDomainChanged = false;
    GraphComplete(false, true, true);
    return;
  }
  FDomainChanged = false;
  CheckPosition(pos, location);
}

// ---- Seeking ---------------------------------------------------------------------------------

bool ThxVideoPlayer::DVDTryStoredStart(int64_t Target) {
  // The start of the segment or of the clip is reached through its stored bookmark instead of by
  // time. Target is absolute, so the clip case compares it with StartPos, not with 0. On false,
  // DVDSeek goes on to seek by time.
  const bool segment = !FPlayClip && Target == 0 && !FDVDClipProps.DVDClipSegBookMark().empty();
  const bool clip = FPlayClip && Target == StartPos && !FDVDClipProps.DVDClipBookMark().empty();
  return (segment || clip) && GotoStart() == S_OK;
}

HRESULT ThxVideoPlayer::DVDSeek(int64_t Target, bool UseSavedState) {
  if (FPlayClip && EndPos != -1 && Target > EndPos) {
    if (FGraphComplete) return E_FAIL;
    Target = EndPos;
  }
  if (!FDvdControl2) return E_POINTER;
  const ThxDVDHMSFTimeCode tc = TimeToDVDTimeCode(DVDFPSFlag, Target);
  // After a completion or a drag the graph is paused whatever it did before, so State would answer
  // Paused. FSavGraphCompleteState then tells whether playback has to go on after the seek.
  const ThxVideoPlayerState saved = UseSavedState ? FSavGraphCompleteState : State();
  const bool lockMute = FLockMute;
  // From here until finish runs, GraphComplete only notes that it was called and with which
  // wishes. The last lines of this method carry out a noted call.
  FBlockGraphComplete = true;
  FWantGraphComplete = false;
  FPosition = Target;
  FGraphComplete = false;
  HRESULT hr;
  auto finish = [&] {
    SetLockMute(lockMute);
    FBlockGraphComplete = false;
  };
  if (saved == ThxVideoPlayerState::Playing) {
    if (DVDTryStoredStart(Target)) {
      finish();
      return S_OK;
    }
    hr = FDvdControl2->PlayAtTime(tc, DVD_CMD_FLAG_Flush);
    if (hr != S_OK && FDvdControl2->PlayAtTimeInTitle(FDVDCurTitle, tc, DVD_CMD_FLAG_Flush) == S_OK) hr = S_OK;
  } else {
    // A paused disc would not move on to the new picture, so the graph runs for the seek. Sound is
    // off and painting locked meanwhile, which keeps the frames in between from being heard or
    // seen.
    SetLockMute(true);
    SetPaintLock(true);
    PlayLow();
    if (DVDTryStoredStart(Target)) {
      hr = S_OK;
    } else {
      FTimeChangedEvent->ResetEvent();
      hr = FDvdControl2->PlayAtTime(tc, DVD_CMD_FLAG_Flush);
      if (hr != S_OK) hr = FDvdControl2->PlayAtTimeInTitle(FDVDCurTitle, tc, DVD_CMD_FLAG_Flush);
      if (hr == S_OK)
        for (int i = 0; i < 3; ++i) {
          FTimeChangedEvent->WaitForSet(500);
          FTimeChangedEvent->ResetEvent();
        }
    }
    SetPaintLock(false);
    if (hr == S_OK && FVMRInterface && FVMRInterface->AllocatorPresenter()) {
      FVMRInterface->AllocatorPresenter()->FPresentImageEvent->ResetEvent();
      WaitImage(60);
    }
  }
  if (saved == ThxVideoPlayerState::Paused) {
    Sleep(25);
    PauseLow(false);
  }
  finish();
  if (FWantGraphComplete) {
    FWantGraphComplete = false;
    GraphComplete(FWantRestart, FWantDomainChange, false);
  }
  return hr;
}

HRESULT ThxVideoPlayer::DVDGotoStart() {
  if (FPlayClip && !FDVDClipProps.DVDClipBookMark().empty()) {
    // Set before the jump, because from then on DVDTimeEvent and CheckPosition have to accept
    // positions in front of the clip. GotoStart takes it back when the jump fails.
    FWantDVDStartPos = true;
    const HRESULT hr = RestoreDVDState(FDVDClipProps.DVDClipBookMark(), true);
    if (hr <= S_FALSE) FLastDuration = FDVDClipProps.DVDClipSegDuration();
    return hr;
  }
  if (!FDVDClipProps.DVDClipSegBookMark().empty()) {
    const HRESULT hr = RestoreDVDState(FDVDClipProps.DVDClipSegBookMark(), true);
    if (hr == S_OK) {
      FLastDuration = FDVDClipProps.DVDClipSegDuration();
      return hr;
    }
  }
  // DVDSeek can come back to GotoStart through DVDTryStoredStart, and with the flag still set
  // GotoStart would answer S_OK without having moved. A second failure of the bookmark leads here
  // again, where TrySetPosition refuses the nested call through FInTrySetPosition; the outer seek
  // then goes on by time.
  FGotoStartCached = false;
  return TrySetPosition(0);
}

void ThxVideoPlayer::PlayPrev() { StepChapter(false); }
void ThxVideoPlayer::PlayNext() { StepChapter(true); }

void ThxVideoPlayer::StepChapter(bool Next) {
  std::lock_guard guard(FLock);
  if (FWantDVDStartPos || FMediaType != pmtDVD || !FDvdControl2) return;
  // Position counts from the start of the clip. A step back from its very start, or onward from
  // its completed end, would leave the clip and is ignored.
  if (FPlayClip && !Next && Position() == 0) return;
  if (FPlayClip && Next && FGraphComplete && Position() != 0) return;
  const ThxVideoPlayerState saved = FGraphComplete ? FSavGraphCompleteState : State();
  const bool lockMute = FLockMute;
  FGraphComplete = false;
  auto step = [&] {
    if (Next)
      FDvdControl2->PlayNextChapter(DVD_CMD_FLAG_Flush);
    else
      FDvdControl2->PlayPrevChapter(DVD_CMD_FLAG_Flush);
  };
  if (saved == ThxVideoPlayerState::Playing) {
    step();
    Sleep(25);
  } else {
    // Moved while paused: run it briefly without showing or sounding it.
    SetLockMute(true);
    SetPaintLock(true);
    PlayLow();
    FTitleChapterChangedEvent->ResetEvent();
    step();
    FTitleChapterChangedEvent->WaitForSet(500);
    FTimeChangedEvent->ResetEvent();
    FTimeChangedEvent->WaitForSet(500);
    SetPaintLock(false);
    WaitImage(250);
  }
  if (saved == ThxVideoPlayerState::Paused) {
    Sleep(25);
    PauseLow(false);
  }
  SetLockMute(lockMute);
}

// ---- Bookmarks -------------------------------------------------------------------------------

std::shared_ptr<std::vector<uint8_t>> ThxVideoPlayer::GetDVDBookMark() {
  // Returns the navigator's state as bytes in a new buffer, or null when no disc is playing or no
  // state can be read. RestoreDVDState loads such bytes back.
  std::lock_guard guard(FLock);
  IhxDvdStatePtr state;
  if (FMediaType != pmtDVD || !FDvdInfo2 || FDvdInfo2->GetState(state) != S_OK || !state) return nullptr;
  auto stream = std::make_shared<std::vector<uint8_t>>();
  uint32_t size = 0;
  state->GetSizeMax(size);
  stream->reserve(size);
  state->Save(*stream);
  return stream;
}

// Loads the bytes into a fresh state object and hands that to the navigator; SetClipProps then
// also selects the clip's angle, audio and subtitles. It takes no lock for itself, so callers must
// hold FLock.
HRESULT ThxVideoPlayer::RestoreDVDState(const std::vector<uint8_t>& Stream, bool SetClipProps) {
  if (FMediaType != pmtDVD || Stream.empty() || !FDvdControl2) return E_FAIL;
  IhxBaseFilterPtr object;
  HRESULT hr = FFilterGraph->CreateFilter(CLSID_DVDState, object);
  auto state = QueryGraph<IhxDvdState>(object);
  if (hr != S_OK || !state) return E_FAIL;
  hr = state->Load(Stream);
  if (hr == S_OK) hr = FDvdControl2->SetState(state, DVD_CMD_FLAG_Flush);
  int32_t graphState;
  if (FMediaControl) FMediaControl->GetState(100, graphState);
  if (hr == S_FALSE) hr = S_OK;
  if (hr <= S_FALSE && SetClipProps) {
    SetDVDAngle(FDVDClipProps.DVDClipAngle());
    SetDVDAudio(FDVDClipProps.DVDClipAudio());
    SetDVDSubPicture(FDVDClipProps.DVDClipSubPicture());
    if (FMediaControl) FMediaControl->GetState(100, graphState);
  }
  return hr;
}

HRESULT ThxVideoPlayer::SetDVDBookMark(const std::vector<uint8_t>& Stream, bool SetClipProps) {
  std::lock_guard guard(FLock);
  if (FGraphComplete) {
    FGraphComplete = false;
    if (FSavGraphCompleteState == ThxVideoPlayerState::Playing) PlayLow();
  }
  const bool paused = TrueState() == ThxVideoPlayerState::Paused;
  if (paused) RunUntilStarted(2000);
  const Clock::time_point start = Clock::now();
  HRESULT hr = RestoreDVDState(Stream, SetClipProps);
  // Only the answer that the graph is not ready is tried again. The two sleeps make a round last
  // at least 50 ms, and no new round begins after five seconds.
  while (hr == VFW_E_DVD_GRAPHNOTREADY && Clock::now() - start < std::chrono::milliseconds(5000)) {
    Sleep(25);
    RunUntilStarted(2000);
    Sleep(25);
    hr = RestoreDVDState(Stream, SetClipProps);
  }
  if (hr == S_OK && FVMRInterface && FVMRInterface->AllocatorPresenter()) {
    FVMRInterface->AllocatorPresenter()->FPresentImageEvent->ResetEvent();
    WaitImage(250);
  }
  if (paused) PauseLow(false);
  return hr;
}

// ---- Menu input -------------------------------------------------------------------------------

bool ThxVideoPlayer::KeyDown(uint16_t& Key) {
  std::lock_guard guard(FLock);
  if (!FReady || !FDvdControl2) return false;
  // The numbers are the virtual key codes of Enter, Left, Up, Right and Down. Any other key gives
  // false.
  switch (Key) {
    case 13: return FDvdControl2->ActivateButton() == S_OK;
    case 37: return FDvdControl2->SelectRelativeButton(DVD_Relative_Left) == S_OK;
    case 38: return FDvdControl2->SelectRelativeButton(DVD_Relative_Upper) == S_OK;
    case 39: return FDvdControl2->SelectRelativeButton(DVD_Relative_Right) == S_OK;
    case 40: return FDvdControl2->SelectRelativeButton(DVD_Relative_Lower) == S_OK;
    default: return false;
  }
}

bool ThxVideoPlayer::MouseDown(double X, double Y) {
  std::lock_guard guard(FLock);
  if (!FReady || !FDvdControl2) return false;
  return FDvdControl2->SelectAtPosition(int32_t(std::lround(X)), int32_t(std::lround(Y))) == S_OK;
}

bool ThxVideoPlayer::MouseMove(double X, double Y, bool& HandCursor) {
  std::lock_guard guard(FLock);
  if (!FReady || !FDvdControl2) return false;
  // HandCursor is set to true over a button and otherwise left alone, so the caller must clear it
  // before the call to notice that the pointer has left a button.
  const bool ok = FDvdControl2->SelectAtPosition(int32_t(std::lround(X)), int32_t(std::lround(Y))) == S_OK;
  if (ok) HandCursor = true;
  return ok;
}

bool ThxVideoPlayer::MouseUp(double X, double Y) {
  std::lock_guard guard(FLock);
  if (!FReady || !FDvdControl2) return false;
  return FDvdControl2->ActivateAtPosition(int32_t(std::lround(X)), int32_t(std::lround(Y))) == S_OK;
}

}  // namespace zv
