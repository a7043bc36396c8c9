// The DVD layer's start-up step: registers its demuxers with the media
// core's factory, so that the FFmpeg player opens ".ifo" paths through
// ThxFFmpegDVDDecoder (the disc with its menus, driven by the virtual
// machine) and ".vob" paths through ThxFFmpegVOBDecoder (the file and the
// numbered files that continue it, played without navigation), and puts
// the DVD navigator and state object of the second player into the
// process's filter registry (RegisterDVDNavigator).
//
// The program's start-up list calls RegisterDVDDecoders once, after the
// media start-up, and UnregisterDVDDecoders before the media layer goes.
// Main thread.
#pragma once

namespace zv {

void RegisterDVDDecoders();
void UnregisterDVDDecoders();

}  // namespace zv
