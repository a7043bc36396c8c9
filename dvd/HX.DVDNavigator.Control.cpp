// The navigator's DVD control and info calls, over the machine inside the
// decoder's lock. A call that moves playback ends a still at once (the
// stream thread then carries out the machine's hop).
#include <algorithm>

#include "HX.DVDNavigator.h"
#include "HX.DVDUtils.h"

namespace zv {
namespace {


// Converts 90 kHz ticks to 100 ns units: one second is 90,000 ticks and gives 10,000,000.
int64_t PTSToTime(int64_t PTS) { return PTS * 1000 / 9; }
// The inverse also truncates, so a round trip can lose a tick: 1 tick becomes 111 units, and 111 *
// 9 / 1000 is 0.
int64_t TimeToPTS(int64_t Time) { return Time * 9 / 1000; }

// Folds a refusal by the machine or decoder into one code; MoveMachine relies on S_OK meaning that
// playback moved.
HRESULT Answer(bool Done) { return Done ? S_OK : VFW_E_DVD_OPERATION_INHIBITED; }

}  // namespace

// Runs Action with the decoder locked, so the machine can't change between the calls Action makes.
// A return inside the lambda leaves only the lambda, and Unlock still follows.
template <class F>
HRESULT ThxDVDNavigatorFilter::OnMachine(F Action) {
  if (!FDecoder) return VFW_E_DVD_GRAPHNOTREADY;
  FDecoder->Lock();
  ThxDVD_VM* vm = FDecoder->VM();
  HRESULT hr = vm ? Action(*vm) : VFW_E_DVD_GRAPHNOTREADY;
  FDecoder->Unlock();
  return hr;
}

// OnMachine for calls that change what is played. A refused call leaves FWake alone, so a still
// goes on. PaceTo and WaitPlayedOut wait on the same event: the first measures again when woken,
// the second gives up its wait.
template <class F>
HRESULT ThxDVDNavigatorFilter::MoveMachine(F Action) {
  const HRESULT hr = OnMachine(Action);
  // A still in progress ends: the machine moved on.
  if (hr == S_OK) ThxEventObj::SetEvent(FWake);
  return hr;
}

std::string ThxDVDNavigatorFilter::DiscID() { return FDecoder ? FDecoder->GetDiscID() : std::string(); }

// SetDVDDirectory writes the flags under the same lock.
uint32_t ThxDVDNavigatorFilter::TimeCodeFlags() {
  std::lock_guard guard(FNavLock);
  return FTimeCodeFlags;
}

// Prefers the time of the picture on screen. Only when none is noted yet, such as right after a
// flush, does it ask the machine, whose position runs ahead of the screen; with neither the answer
// is 0. It takes both locks itself, one after the other.
int64_t ThxDVDNavigatorFilter::TitleTime() {
  int64_t time = 0;
  if (PresentedProgramTime(time)) return time;
  OnMachine([&](ThxDVD_VM& vm) {
    int64_t pts = 0, duration = 0;
    if (vm.NavGetPGCPosition(pts, duration)) time = PTSToTime(std::max<int64_t>(0, pts));
    return S_OK;
  });
  return time;
}

// ---- Control ------------------------------------------------------------------------

HRESULT ThxDVDNavigatorFilter::SetOption(ThxDVDOption Option, bool Value) {
  // Other options are accepted and ignored; the caller still gets S_OK.
  if (Option == DVD_HMSF_TimeCodeEvents) {
    std::lock_guard guard(FNavLock);
    FTimeEvents = Value;
  }
  return S_OK;
}

// Accepted without effect; streaming is paused through the overload without an argument.
HRESULT ThxDVDNavigatorFilter::Pause(bool) { return S_OK; }

HRESULT ThxDVDNavigatorFilter::PlayTitle(uint32_t Title, uint32_t) {
  return MoveMachine([&](ThxDVD_VM& vm) { return Answer(vm.NavPlayTitle(int(Title), 1)); });
}

HRESULT ThxDVDNavigatorFilter::PlayChapterInTitle(uint32_t Title, uint32_t Chapter, uint32_t) {
  return MoveMachine([&](ThxDVD_VM& vm) { return Answer(vm.NavPlayTitle(int(Title), int(Chapter))); });
}

// Seeks inside the program chain now playing. The code is read with the disc's frame rate flags
// and then turned into ticks: 10 seconds is 100,000,000 units, or 900,000 ticks. The position
// actually reached isn't passed back.
HRESULT ThxDVDNavigatorFilter::PlayAtTime(const ThxDVDHMSFTimeCode& Time, uint32_t) {
  const int64_t target = TimeToPTS(DVDTimeCodeToTime(Time, TimeCodeFlags()));
  return MoveMachine([&](ThxDVD_VM& vm) {
    int64_t reached = 0;
    return Answer(vm.NavSetPGCPosition(target, reached, true, true));
  });
}

// Changes title only when another one, or none, is current. The two steps lock separately, so if
// the title starts but the seek is refused, playback stays at the start of the new title.
HRESULT ThxDVDNavigatorFilter::PlayAtTimeInTitle(uint32_t Title, const ThxDVDHMSFTimeCode& Time, uint32_t Flags) {
  int t = 0, c = 0;
  bool same = false;
  OnMachine([&](ThxDVD_VM& vm) {
    same = vm.NavGetCurrentTitleInfo(t, c) && uint32_t(t) == Title;
    return S_OK;
  });
  if (!same) {
    const HRESULT hr = PlayTitle(Title, Flags);
    if (hr != S_OK) return hr;
  }
  return PlayAtTime(Time, Flags);
}

HRESULT ThxDVDNavigatorFilter::PlayNextChapter(uint32_t) {
  return MoveMachine([&](ThxDVD_VM& vm) {
    int t = 0, c = 0, count = 0;
    // With 12 chapters, chapter 11 moves on to 12 and chapter 12 is refused; it doesn't run over
    // into the next title.
    if (!vm.NavGetCurrentTitleInfo(t, c) || !vm.NavGetTitleChapterCount(t, count) || c >= count)
      return VFW_E_DVD_OPERATION_INHIBITED;
    return Answer(vm.NavPlayChapter(c + 1));
  });
}

HRESULT ThxDVDNavigatorFilter::PlayPrevChapter(uint32_t) {
  return MoveMachine([&](ThxDVD_VM& vm) {
    int t = 0, c = 0;
    // Chapter 1 has no predecessor, and 0 stands for no known chapter; both are refused.
    if (!vm.NavGetCurrentTitleInfo(t, c) || c <= 1) return VFW_E_DVD_OPERATION_INHIBITED;
    return Answer(vm.NavPlayChapter(c - 1));
  });
}

HRESULT ThxDVDNavigatorFilter::PlayForwards(double Speed, uint32_t) {
  // Normal speed is already what plays, so it succeeds without touching the machine.
  return Speed == 1.0 ? S_OK : VFW_E_DVD_OPERATION_INHIBITED;
}

HRESULT ThxDVDNavigatorFilter::PlayBackwards(double, uint32_t) { return VFW_E_DVD_OPERATION_INHIBITED; }

HRESULT ThxDVDNavigatorFilter::ShowMenu(ThxDVDMenuID Menu, uint32_t) {
  // The id is cast straight to the machine's own enum, so both enums must keep the same numbers
  // and order for the menus.
  if (Menu < DVD_MENU_Title || Menu > DVD_MENU_Chapter) return E_INVALIDARG;
  return MoveMachine([&](ThxDVD_VM& vm) { return Answer(vm.NavMenuCall(ThxDVD_VM_MenuID(Menu), false)); });
}

HRESULT ThxDVDNavigatorFilter::SelectAngle(uint32_t Angle, uint32_t) {
  // Angle 1 is accepted as it stands, without asking the machine, even where GetCurrentAngle
  // counts more.
  return Angle == 1 ? S_OK : VFW_E_DVD_OPERATION_INHIBITED;
}

// Stream is a position in the machine's current track list, the same numbering GetCurrentAudio
// reports; the decoder wants the track's physical index instead. The list is read and used under
// one lock. A still isn't ended, because playback doesn't move.
HRESULT ThxDVDNavigatorFilter::SelectAudioStream(uint32_t Stream, uint32_t) {
  return OnMachine([&](ThxDVD_VM& vm) {
    const ThxDVD_VM_AudioTracks tracks = vm.NavGetCurrentAudioInfo();
    if (Stream >= tracks.size()) return E_INVALIDARG;
    return Answer(FDecoder->SetDVDAudio(tracks[Stream].PhysicialIndex));
  });
}

// Works like SelectAudioStream, but the decoder is given the track's channel.
HRESULT ThxDVDNavigatorFilter::SelectSubpictureStream(uint32_t Stream, uint32_t) {
  return OnMachine([&](ThxDVD_VM& vm) {
    const ThxDVD_VM_SubpicTracksInfo info = vm.NavGetCurrentSubpicInfo();
    if (Stream >= info.Tracks.size()) return E_INVALIDARG;
    return Answer(FDecoder->SetDVDSubpicture(info.Tracks[Stream].Channel));
  });
}

// Off means forced subpictures only, not none at all, which is why GetCurrentSubpicture reports
// ForcedOnly as disabled.
HRESULT ThxDVDNavigatorFilter::SetSubpictureState(bool On, uint32_t) {
  return OnMachine([&](ThxDVD_VM&) { return Answer(FDecoder->SetDVDSubpictureForcedOnly(!On)); });
}

// Checks go from the object's type to the checksum and then the disc id, so a bookmark reaches the
// decoder only if it is intact and belongs to this disc.
HRESULT ThxDVDNavigatorFilter::SetState(const IhxDvdStatePtr& State, uint32_t) {
  auto* object = dynamic_cast<ThxDVDStateObject*>(State.get());
  if (!object) return E_INVALIDARG;
  ThxDVD_VM_Bookmark bookmark;
  if (!ThxDVDStateObject::Decode(object->Bytes(), bookmark)) return VFW_E_DVD_STATE_CORRUPT;
  if (!FDecoder || bookmark.DiscID != FDecoder->GetDiscID()) return VFW_E_DVD_STATE_WRONG_DISC;
  const HRESULT hr = Answer(FDecoder->SetBookmark(bookmark));
  // The wake is sent whatever the decoder answered, unlike in MoveMachine.
  ThxEventObj::SetEvent(FWake);
  return hr;
}

// The button calls go to the decoder, not the machine, but still pass through MoveMachine for its
// null checks, the lock and the wake.
HRESULT ThxDVDNavigatorFilter::SelectRelativeButton(TDVDRelativeButton Button) {
  return MoveMachine([&](ThxDVD_VM&) { return Answer(FDecoder->SelectRelativeButton(Button)); });
}

HRESULT ThxDVDNavigatorFilter::ActivateButton() {
  return MoveMachine([&](ThxDVD_VM&) { return Answer(FDecoder->ActivateButton()); });
}

HRESULT ThxDVDNavigatorFilter::SelectAtPosition(int32_t X, int32_t Y) {
  return MoveMachine([&](ThxDVD_VM&) { return Answer(FDecoder->SelectAtPosition(TPoint(X, Y))); });
}

HRESULT ThxDVDNavigatorFilter::ActivateAtPosition(int32_t X, int32_t Y) {
  return MoveMachine([&](ThxDVD_VM&) { return Answer(FDecoder->ActivateAtPosition(TPoint(X, Y))); });
}

// ---- Info ---------------------------------------------------------------------------

HRESULT ThxDVDNavigatorFilter::GetCurrentLocation(ThxDVDPlaybackLocation2& Location) {
  // Cleared first, so a failed call leaves zeros and not old values.
  Location = {};
  const uint32_t flags = TimeCodeFlags();
  const HRESULT hr = OnMachine([&](ThxDVD_VM& vm) {
    int t = 0, c = 0;
    if (vm.NavGetCurrentTitleInfo(t, c)) {
      Location.TitleNum = uint32_t(std::max(0, t));
      Location.ChapterNum = uint32_t(std::max(0, c));
    }
    Location.TimeCodeFlags = flags;
    return S_OK;
  });
  // Asked after OnMachine has let go of the lock, since TitleTime locks for itself. Title and
  // chapter come from the machine, the time from the picture shown, so near a chapter mark they
  // can differ by the read-ahead.
  if (hr == S_OK) Location.TimeCode = TimeToDVDTimeCode(flags, TitleTime());
  return hr;
}

HRESULT ThxDVDNavigatorFilter::GetTotalTitleTime(ThxDVDHMSFTimeCode& Time, uint32_t& Flags) {
  Time = {};
  Flags = TimeCodeFlags();
  const uint32_t flags = Flags;
  return OnMachine([&](ThxDVD_VM& vm) {
    ThxDVD_Domain domain = dNone;
    int64_t pts = 0, duration = 0;
    // A length is given only while a title plays; menus get the domain error. It is the length of
    // the current program chain.
    if (!vm.NavGetDomain(domain) || domain != dVTS || !vm.NavGetPGCPosition(pts, duration))
      return VFW_E_DVD_INVALIDDOMAIN;
    Time = TimeToDVDTimeCode(flags, PTSToTime(duration));
    return S_OK;
  });
}

HRESULT ThxDVDNavigatorFilter::GetNumberOfChapters(uint32_t Title, uint32_t& Chapters) {
  Chapters = 0;
  return OnMachine([&](ThxDVD_VM& vm) {
    int count = 0;
    if (!vm.NavGetTitleChapterCount(int(Title), count)) return E_INVALIDARG;
    Chapters = uint32_t(count);
    return S_OK;
  });
}

HRESULT ThxDVDNavigatorFilter::GetDVDVolumeInfo(uint32_t& Volumes, uint32_t& Volume, uint32_t& Titles) {
  // A disc is reported as volume 1 of 1; only the title count is asked from the machine.
  Volumes = 1;
  Volume = 1;
  Titles = 0;
  return OnMachine([&](ThxDVD_VM& vm) {
    int count = 0;
    if (!vm.NavGetTitleCount(count)) return E_FAIL;
    Titles = uint32_t(count);
    return S_OK;
  });
}

HRESULT ThxDVDNavigatorFilter::GetCurrentAngle(uint32_t& Angles, uint32_t& Angle) {
  Angles = 1;
  Angle = 1;
  return OnMachine([&](ThxDVD_VM& vm) {
    int t = 0, c = 0, count = 0;
    // Without a current title or a usable count the answer stays at one angle, and the call still
    // succeeds.
    if (vm.NavGetCurrentTitleInfo(t, c) && vm.NavGetTitleAngleCount(t, count) && count > 0) Angles = uint32_t(count);
    return S_OK;
  });
}

HRESULT ThxDVDNavigatorFilter::GetCurrentAudio(uint32_t& Streams, uint32_t& Stream) {
  Streams = 0;
  Stream = 0;
  return OnMachine([&](ThxDVD_VM& vm) {
    const ThxDVD_VM_AudioTracks tracks = vm.NavGetCurrentAudioInfo();
    Streams = uint32_t(tracks.size());
    // With no active track Stream stays 0, so callers should look at Streams before using it.
    for (size_t i = 0; i < tracks.size(); ++i)
      if (tracks[i].IsActive) Stream = uint32_t(i);
    return S_OK;
  });
}

HRESULT ThxDVDNavigatorFilter::GetCurrentSubpicture(uint32_t& Streams, uint32_t& Stream, bool& Disabled) {
  Streams = 0;
  Stream = 0;
  Disabled = true;
  return OnMachine([&](ThxDVD_VM& vm) {
    const ThxDVD_VM_SubpicTracksInfo info = vm.NavGetCurrentSubpicInfo();
    Streams = uint32_t(info.Tracks.size());
    for (size_t i = 0; i < info.Tracks.size(); ++i)
      if (info.Tracks[i].IsActive) Stream = uint32_t(i);
    // Tracks may exist and one may be active while this is true: forced-only display counts as
    // off.
    Disabled = info.None || info.ForcedOnly;
    return S_OK;
  });
}

HRESULT ThxDVDNavigatorFilter::GetCurrentVideoAttributes(ThxDVDVideoAttributes& Attributes) {
  Attributes = {};
  if (!FDecoder) return VFW_E_DVD_GRAPHNOTREADY;
  const TPoint size = FDecoder->GetCurrentStorageResolution();
  // A negative size is clamped, since the cast to unsigned would turn it into a huge one.
  Attributes.SourceResolutionX = uint32_t(std::max(0, size.X));
  Attributes.SourceResolutionY = uint32_t(std::max(0, size.Y));
  return OnMachine([&](ThxDVD_VM& vm) {
    // Every aspect other than 16:9 is reported as 4:3.
    const bool wide = vm.NavGetCurrentAspect() == ThxDVD_VideoAttributes::a169;
    Attributes.AspectX = wide ? 16 : 4;
    Attributes.AspectY = wide ? 9 : 3;
    return S_OK;
  });
}

// Counterpart of SetState: the bookmark is encoded with its checksum into a new state object.
// State is empty after a failure, and a missing decoder gives the same code as a place that can't
// be bookmarked.
HRESULT ThxDVDNavigatorFilter::GetState(IhxDvdStatePtr& State) {
  State.reset();
  ThxDVD_VM_Bookmark bookmark;
  if (!FDecoder || !FDecoder->CanGetBookmark() || !FDecoder->GetBookmark(bookmark)) return VFW_E_DVD_INVALIDDOMAIN;
  auto object = std::make_shared<ThxDVDStateObject>();
  object->SetBytes(ThxDVDStateObject::Encode(bookmark));
  State = object;
  return S_OK;
}

}  // namespace zv
