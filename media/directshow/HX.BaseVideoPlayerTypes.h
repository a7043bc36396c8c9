// The graph player's own types (the media kind is the model's and the
// states the FFmpeg player's: their values are the graph's filter states):
// the events it raises. The DVD playback location, the user-operation
// flags, the clip settings and the time-code conversions are the DVD clip
// layer's (HX.DVDUtils, HX.DVDClipProps).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "HX.DVD.PlayerIntf.h"
#include "HX.DVDClipProps.h"
#include "HX.DVDUtils.h"
#include "HX.FFmpeg.Player.h"

namespace zv {

// The media kind is the model's ThxPlayerMediaType (pmtNone, pmtFile, pmtDVD).

using TOnGraphComplete = std::function<void(void* Sender, int64_t Duration, bool& DoDefault)>;
using ThxOnPositionChangeEvent = std::function<void(void* Sender, int64_t Position, const ThxDVDPlaybackLocation2&)>;
using ThxOnDVDUOPSChange = std::function<void(void* Sender, const ThxDVDUOPS& UOPS)>;
using TNotifyGraphEvent = std::function<void(void* Sender)>;
// The DVD domain the navigator moved to (1 first play .. 5 stop).
using ThxOnDVDDomainChange = std::function<void(void* Sender, int32_t Domain)>;

}  // namespace zv
