// The system's finder of capture devices' sound: the USB device that holds
// the V4L2 node (its udev parent of subsystem "usb", type "usb_device"),
// and the sound server's capture source (not a monitor) whose "sysfs.path"
// lies under that device's path. The source is read through the PulseAudio
// reader of the NDI output's sound (PipeWire serves the same protocol).
//
// A node that is no USB device, no server, or no source under the device
// gives no source, with the reason. The server is asked with a time limit
// of two seconds, so a hung server does not hold a connect longer.
// Thread-safe (each look has its own connection).
#pragma once

#include "HX.FeedCaptureSound.h"

namespace zv {

std::unique_ptr<IhxNDISoundSource> FindPulseCaptureSound(const std::string& DeviceNode, std::string& Why);
// The udev path of the USB device holding a node ("/devices/.../1-2"); ""
// when it has none.
std::string USBParentOfNode(const std::string& DeviceNode);
// True when a source's sysfs.path lies under the USB device's path.
bool SourceBelongsTo(const std::string& SourceSysfsPath, const std::string& USBDevPath);

}  // namespace zv
