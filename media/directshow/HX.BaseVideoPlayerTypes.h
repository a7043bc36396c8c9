// The graph player's own types (the media kind is the model's and the
// states the FFmpeg player's: their values are the graph's filter states): the events it raises, the DVD playback location,
// the DVD user-operation flags, the DVD clip settings a player receives by
// assignment, and the DVD time-code conversions (the frame rate of the
// time-code flags: 25 for 1, 30 for 2 and 8, 29.97 otherwise).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "HX.DVD.PlayerIntf.h"
#include "HX.FFmpeg.Player.h"

namespace zv {

// The media kind is the model's ThxPlayerMediaType (pmtNone, pmtFile, pmtDVD).

struct ThxDVDHMSFTimeCode {
  uint8_t bHours = 0, bMinutes = 0, bSeconds = 0, bFrames = 0;
  bool operator==(const ThxDVDHMSFTimeCode&) const = default;
};

struct ThxDVDPlaybackLocation2 {
  uint32_t TitleNum = 0;
  uint32_t ChapterNum = 0;
  ThxDVDHMSFTimeCode TimeCode;
  uint32_t TimeCodeFlags = 0;
  bool operator==(const ThxDVDPlaybackLocation2&) const = default;
};

struct ThxDVDUOPS {
  uint32_t FUOPValue = 0;
};

// The DVD clip settings of a schedule item; bookmarks are a navigator's
// saved state, empty for none.
struct ThxDVDClipProps {
  uint32_t DVDClipTitle = 0, DVDClipChapter = 0, DVDClipAngle = 0, DVDClipAudio = 0, DVDClipSubPicture = 0;
  int64_t DVDClipSegDuration = 0;
  bool DVDLoopSegment = false;
  std::vector<uint8_t> DVDClipSegBookMark;
  std::vector<uint8_t> DVDClipBookMark;
  void Assign(const ThxDVDClipProps& Source) { *this = Source; }
};

using TOnGraphComplete = std::function<void(void* Sender, int64_t Duration, bool& DoDefault)>;
using ThxOnPositionChangeEvent = std::function<void(void* Sender, int64_t Position, const ThxDVDPlaybackLocation2&)>;
using ThxOnDVDUOPSChange = std::function<void(void* Sender, const ThxDVDUOPS& UOPS)>;
using TNotifyGraphEvent = std::function<void(void* Sender)>;

// DVD time codes.
double DVDFrameRateOfFlags(uint32_t Flags);
ThxDVDHMSFTimeCode DVDTimeToTimeCode(int64_t Time, uint32_t Flags);
int64_t DVDTimeCodeToTime(const ThxDVDHMSFTimeCode& TimeCode, uint32_t Flags);

}  // namespace zv
