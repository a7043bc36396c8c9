// The sound of a V4L2 capture device: the capture source of the sound
// server that belongs to the same USB device as the video node. The finder
// is registered at start-up (the PulseAudio one: the source whose
// "sysfs.path" is the node's USB parent in udev); tests register a tone.
// Without a finder, a sound server or a matching source the feed plays
// without sound, and the player logs that once per device.
//
// Thread-safe.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "HX.NewTekNDISend.h"

namespace zv {

// The sound source of a capture node ("/dev/video0"), not yet started;
// null with Why saying what was missing.
using ThxFeedSoundSourceFinder =
    std::function<std::unique_ptr<IhxNDISoundSource>(const std::string& DeviceNode, std::string& Why)>;

void RegisterFeedSoundSourceFinder(ThxFeedSoundSourceFinder Finder);
std::unique_ptr<IhxNDISoundSource> FindFeedSoundSource(const std::string& DeviceNode, std::string& Why);

}  // namespace zv
