// The DVD side of the graph, as interfaces: the navigator's control and
// information, and the state object a bookmark is saved in and restored
// from. The DVD layer makes the filters (it comes after the media layer)
// and registers them in the filter registry under these class ids; without
// a navigator a DVD cannot be opened. Calls complete before they return
// (no command objects are handed back).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "HX.BaseVideoPlayerTypes.h"
#include "HX.DirectShow.Filter.Base.h"

namespace zv {

extern const TGUID CLSID_DVDNavigator;
extern const TGUID CLSID_DVDState;
// Only probed: which program would register it is outside the system.
extern const TGUID CLSID_CyberLinkProbe;
extern const TGUID CLSID_CyberLinkVideoDecoder;
extern const TGUID CLSID_CyberLinkAudioDecoder;

enum ThxDVDMenuID : int32_t {
  DVD_MENU_Title = 2,
  DVD_MENU_Root = 3,
  DVD_MENU_Subpicture = 4,
  DVD_MENU_Audio = 5,
  DVD_MENU_Angle = 6,
  DVD_MENU_Chapter = 7
};
enum ThxDVDOption : int32_t { DVD_ResetOnStop = 1, DVD_NotifyParentalLevelChange = 2, DVD_HMSF_TimeCodeEvents = 3 };
constexpr uint32_t DVD_CMD_FLAG_Flush = 1;

struct ThxDVDVideoAttributes {
  uint32_t SourceResolutionX = 0, SourceResolutionY = 0;
  uint32_t AspectX = 0, AspectY = 0;
};

// A navigator state: saved into bytes of the navigator's own format.
class IhxDvdState {
 public:
  virtual ~IhxDvdState() = default;
  virtual HRESULT GetSizeMax(uint32_t& Size) = 0;
  virtual HRESULT Save(std::vector<uint8_t>& Bytes) = 0;
  virtual HRESULT Load(const std::vector<uint8_t>& Bytes) = 0;
};
using IhxDvdStatePtr = std::shared_ptr<IhxDvdState>;

class IhxDvdControl2 {
 public:
  virtual ~IhxDvdControl2() = default;
  virtual HRESULT SetDVDDirectory(const std::u16string& Path) = 0;
  virtual HRESULT SetOption(ThxDVDOption Option, bool Value) = 0;
  virtual HRESULT Pause(bool State) = 0;
  virtual HRESULT PlayTitle(uint32_t Title, uint32_t Flags) = 0;
  virtual HRESULT PlayChapterInTitle(uint32_t Title, uint32_t Chapter, uint32_t Flags) = 0;
  virtual HRESULT PlayAtTime(const ThxDVDHMSFTimeCode& Time, uint32_t Flags) = 0;
  virtual HRESULT PlayAtTimeInTitle(uint32_t Title, const ThxDVDHMSFTimeCode& Time, uint32_t Flags) = 0;
  virtual HRESULT PlayNextChapter(uint32_t Flags) = 0;
  virtual HRESULT PlayPrevChapter(uint32_t Flags) = 0;
  virtual HRESULT PlayForwards(double Speed, uint32_t Flags) = 0;
  virtual HRESULT PlayBackwards(double Speed, uint32_t Flags) = 0;
  virtual HRESULT ShowMenu(ThxDVDMenuID Menu, uint32_t Flags) = 0;
  virtual HRESULT SelectAngle(uint32_t Angle, uint32_t Flags) = 0;
  virtual HRESULT SelectAudioStream(uint32_t Stream, uint32_t Flags) = 0;
  virtual HRESULT SelectSubpictureStream(uint32_t Stream, uint32_t Flags) = 0;
  virtual HRESULT SetSubpictureState(bool On, uint32_t Flags) = 0;
  virtual HRESULT SetState(const IhxDvdStatePtr& State, uint32_t Flags) = 0;
  virtual HRESULT SelectRelativeButton(TDVDRelativeButton Button) = 0;
  virtual HRESULT ActivateButton() = 0;
  virtual HRESULT SelectAtPosition(int32_t X, int32_t Y) = 0;
  virtual HRESULT ActivateAtPosition(int32_t X, int32_t Y) = 0;
};

class IhxDvdInfo2 {
 public:
  virtual ~IhxDvdInfo2() = default;
  virtual HRESULT GetCurrentLocation(ThxDVDPlaybackLocation2& Location) = 0;
  virtual HRESULT GetTotalTitleTime(ThxDVDHMSFTimeCode& Time, uint32_t& Flags) = 0;
  virtual HRESULT GetNumberOfChapters(uint32_t Title, uint32_t& Chapters) = 0;
  virtual HRESULT GetDVDVolumeInfo(uint32_t& Volumes, uint32_t& Volume, uint32_t& Titles) = 0;
  virtual HRESULT GetCurrentAngle(uint32_t& Angles, uint32_t& Angle) = 0;
  virtual HRESULT GetCurrentAudio(uint32_t& Streams, uint32_t& Stream) = 0;
  virtual HRESULT GetCurrentSubpicture(uint32_t& Streams, uint32_t& Stream, bool& Disabled) = 0;
  virtual HRESULT GetCurrentVideoAttributes(ThxDVDVideoAttributes& Attributes) = 0;
  virtual HRESULT GetState(IhxDvdStatePtr& State) = 0;
};

}  // namespace zv
