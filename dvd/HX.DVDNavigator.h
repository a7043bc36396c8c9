// The DVD navigator of the second player (the graph player) and the state
// object its bookmarks travel in: filters of the graph framework that the
// DVD layer registers under CLSID_DVDNavigator and CLSID_DVDState.
//
// ThxDVDNavigatorFilter owns a ThxFFmpegDVDDecoder opened on the DVD
// directory the player sets. Its stream thread carries out the machine's
// state changes (hops flush the graph, stills wait their time or until a
// control call ends them) and delivers the decoder's packets on two output
// pins, "Video" and "Audio", whose media types are the FFmpeg decoders'
// (FFmpegStreamMediaType), each through an output queue. Sample times
// follow the packets' time stamps and are re-based on the graph's stream
// time after every hop, so the renderers pace playback; reading stays
// half a second ahead of the clock, so the machine's position (bookmarks,
// menus) is the one shown. The location's time is the shown picture's.
//
// It answers the DVD control and info calls over the machine: the location
// (title, chapter and the program chain's time as a time code whose flags
// say 25 or 30 frames), the title time, title and chapter counts, playing
// a title, a chapter, a time, the next and previous chapter, menus 2 to 7,
// audio and subpicture streams, subpicture on and off, buttons (relative,
// activation, at a point), options and video attributes, state save and
// restore, and the disc id. It posts EC_DVD_DOMAIN_CHANGE (257) when the
// domain or title changes, EC_DVD_VALID_UOPS_CHANGE (264) with the new
// prohibited operations, EC_DVD_ERROR (268) when the disc cannot be read,
// and EC_DVD_CURRENT_HMSF_TIME (282) once a second of title time while a
// title plays. Calls complete before they return. There is one angle here:
// selecting another answers VFW_E_DVD_OPERATION_INHIBITED, as do play
// speeds other than normal forward play.
//
// The state object holds the machine's versioned bookmark bytes followed
// by their CRC-32: a saved state is outside input (a dvd_pc blob), so only
// the versioned reader parses it, and a state of another format (a Windows
// navigator's), version, checksum or disc fails SetState with the
// position unchanged.
//
// Threads: control and info calls come from the player (main or prepare
// thread), the stream thread reads; the machine is reached only inside the
// decoder's lock (FDecoder->Lock()). FNavLock (the decoder pointer, the
// reported domain, title and time) is taken inside the decoder's lock,
// never around it, and never while delivering downstream.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "HX.DirectShow.DVD.h"
#include "HX.DirectShow.Stream.h"
#include "HX.FFmpeg.Decoder.DVD.h"
#include "HX.Sync.h"

namespace zv {

constexpr HRESULT VFW_E_DVD_OPERATION_INHIBITED = int32_t(0x80040276u);
constexpr HRESULT VFW_E_DVD_INVALIDDOMAIN = int32_t(0x80040277u);
constexpr HRESULT VFW_E_DVD_STATE_CORRUPT = int32_t(0x80040290u);
constexpr HRESULT VFW_E_DVD_STATE_WRONG_DISC = int32_t(0x80040292u);
constexpr HRESULT VFW_E_DVD_STATE_WRONG_VERSION = int32_t(0x80040291u);

// DirectShow's DVD domains, as EC_DVD_DOMAIN_CHANGE reports them.
enum ThxDVDDomain : int32_t {
  DVD_DOMAIN_FirstPlay = 1,
  DVD_DOMAIN_VideoManagerMenu = 2,
  DVD_DOMAIN_VideoTitleSetMenu = 3,
  DVD_DOMAIN_Title = 4,
  DVD_DOMAIN_Stop = 5
};
ThxDVDDomain DirectShowDomainOf(ThxDVD_Domain Domain);


class ThxDVDStateObject : public ThxBaseFilter, public IhxDvdState {
 public:
  ThxDVDStateObject();
  HRESULT GetSizeMax(uint32_t& Size) override;
  HRESULT Save(std::vector<uint8_t>& Bytes) override;
  // Keeps the bytes as they are; SetState checks them.
  HRESULT Load(const std::vector<uint8_t>& Bytes) override;

  // The saved form of a machine bookmark, and back (false: not ours,
  // damaged, or another version).
  static std::vector<uint8_t> Encode(const ThxDVD_VM_Bookmark& Bookmark);
  static bool Decode(const std::vector<uint8_t>& Bytes, ThxDVD_VM_Bookmark& Bookmark);
  const std::vector<uint8_t>& Bytes() const { return FBytes; }
  void SetBytes(std::vector<uint8_t> Bytes) { FBytes = std::move(Bytes); }

 private:
  std::vector<uint8_t> FBytes;
};

class ThxDVDNavigatorFilter : public ThxStreamFilter, public IhxDvdControl2, public IhxDvdInfo2 {
 public:
  ThxDVDNavigatorFilter();
  ~ThxDVDNavigatorFilter() override;

  HRESULT Stop() override;
  HRESULT Pause() override;
  HRESULT Run(int64_t StartTime) override;

  // IhxDvdControl2
  HRESULT SetDVDDirectory(const std::u16string& Path) override;
  HRESULT SetOption(ThxDVDOption Option, bool Value) override;
  HRESULT Pause(bool State) override;
  HRESULT PlayTitle(uint32_t Title, uint32_t Flags) override;
  HRESULT PlayChapterInTitle(uint32_t Title, uint32_t Chapter, uint32_t Flags) override;
  HRESULT PlayAtTime(const ThxDVDHMSFTimeCode& Time, uint32_t Flags) override;
  HRESULT PlayAtTimeInTitle(uint32_t Title, const ThxDVDHMSFTimeCode& Time, uint32_t Flags) override;
  HRESULT PlayNextChapter(uint32_t Flags) override;
  HRESULT PlayPrevChapter(uint32_t Flags) override;
  HRESULT PlayForwards(double Speed, uint32_t Flags) override;
  HRESULT PlayBackwards(double Speed, uint32_t Flags) override;
  HRESULT ShowMenu(ThxDVDMenuID Menu, uint32_t Flags) override;
  HRESULT SelectAngle(uint32_t Angle, uint32_t Flags) override;
  HRESULT SelectAudioStream(uint32_t Stream, uint32_t Flags) override;
  HRESULT SelectSubpictureStream(uint32_t Stream, uint32_t Flags) override;
  HRESULT SetSubpictureState(bool On, uint32_t Flags) override;
  HRESULT SetState(const IhxDvdStatePtr& State, uint32_t Flags) override;
  HRESULT SelectRelativeButton(TDVDRelativeButton Button) override;
  HRESULT ActivateButton() override;
  HRESULT SelectAtPosition(int32_t X, int32_t Y) override;
  HRESULT ActivateAtPosition(int32_t X, int32_t Y) override;

  // IhxDvdInfo2
  HRESULT GetCurrentLocation(ThxDVDPlaybackLocation2& Location) override;
  HRESULT GetTotalTitleTime(ThxDVDHMSFTimeCode& Time, uint32_t& Flags) override;
  HRESULT GetNumberOfChapters(uint32_t Title, uint32_t& Chapters) override;
  HRESULT GetDVDVolumeInfo(uint32_t& Volumes, uint32_t& Volume, uint32_t& Titles) override;
  HRESULT GetCurrentAngle(uint32_t& Angles, uint32_t& Angle) override;
  HRESULT GetCurrentAudio(uint32_t& Streams, uint32_t& Stream) override;
  HRESULT GetCurrentSubpicture(uint32_t& Streams, uint32_t& Stream, bool& Disabled) override;
  HRESULT GetCurrentVideoAttributes(ThxDVDVideoAttributes& Attributes) override;
  HRESULT GetState(IhxDvdStatePtr& State) override;

  // The disc id of the opened disc ("" before SetDVDDirectory).
  std::string DiscID();
  // The program chain's time now (100-ns units) and the flags its time
  // codes carry.
  int64_t TitleTime();
  uint32_t TimeCodeFlags();

 private:
  void StartThread();
  void StopThread();
  void Loop();
  // A state change of the machine: flushes, stills, the decoder's update.
  void CarryOut(ThxFFmpegDecoderStateChangeInfo& Info);
  void DeliverPacket(AVPacket* Packet);
  // Until the stream time reaches what was delivered (a state change that
  // waits for the picture to play out), a control call or Stop.
  void WaitPlayedOut();
  // Holds reading back while the picture lies too far ahead of the clock.
  void PaceTo(int64_t StreamStart);
  // The program chain's time of each delivered picture (the decoder stamps
  // packets with it) at its stream time, so that the location follows what
  // is shown, not what was read ahead.
  void NoteProgramTime(int64_t StreamStart, int64_t ProgramTime);
  bool PresentedProgramTime(int64_t& Time);
  struct TProgramTime {
    int64_t StreamStart;
    int64_t ProgramTime;
  };
  void Flush();
  void ReportChanges();
  // Runs Action on the machine inside the decoder's lock; VFW_E_DVD_GRAPHNOTREADY without a disc.
  template <class F>
  HRESULT OnMachine(F Action);
  // The same for a call that moves playback: a still then ends.
  template <class F>
  HRESULT MoveMachine(F Action);

  struct TPinStream {
    IhxPinPtr Pin;
    std::unique_ptr<ThxOutputQueue> Queue;
    int64_t Base = 0;
    bool Based = false;
  };

  std::mutex FNavLock;
  std::unique_ptr<ThxFFmpegDVDDecoder> FDecoder;
  TPinStream FVideo, FAudio;
  std::thread FThread;
  std::atomic<bool> FQuit{false};
  IhxEventObjPtr FWake;
  int32_t FReportedDomain = 0;
  int32_t FReportedTitle = -1;
  uint32_t FReportedUOPS = 0xFFFFFFFF;
  int64_t FReportedSecond = -1;
  bool FErrorReported = false;
  uint32_t FTimeCodeFlags = kDVDFPSFlag25;
  bool FTimeEvents = true;
  // Stream time the delivered samples reach (stream thread only).
  int64_t FDeliveredUntil = 0;
  std::deque<TProgramTime> FProgramTimes;
};

// Puts the navigator and the state object into the process's filter
// registry (the graph player finds them there), and takes them out again.
void RegisterDVDNavigator();
void UnregisterDVDNavigator();

}  // namespace zv
