// The fixed output formats of the NDI output: size, frame rate and sound
// of each, as the renderer and the options dialog ask for them.
//
// A value outside the list reads as the first format. Pure functions, any
// thread.
#pragma once

#include <cstdint>
#include <optional>

#include "HX.Geometry.h"

namespace zv {

enum ThxNewTekFormat : int32_t {
  ntfNTSC1920x1080_29,
  ntfNTSC1920x1080_24,
  ntfNTSC1280x720_60,
  ntfNTSC720x480_29,
  ntfPAL1920x1080_25,
  ntfPAL1280x720_50,
  ntfPAL720x576_25,
};
constexpr int kNewTekFormatCount = 7;

struct ThxNewTekSettings {
  int32_t xres = 0, yres = 0;
  int32_t frame_rate_n = 0, frame_rate_d = 0;
  bool progressive = false;
  float aspect_ratio = 0;
  bool audio_enabled = true;
  uint32_t no_channels = 2;
  uint32_t sample_rate = 48000;
};

ThxNewTekSettings FormatToSettings(int32_t Format);
// The frame time in milliseconds, rounded (33 at 29.97, 40 at 25).
uint32_t NewTekFrameTime(const ThxNewTekSettings& Settings);
// The output rectangle of a format at (0, 0): what the program's output
// placement registers as its NDI format resolution.
std::optional<TRect> NewTekFormatResolution(int32_t Format);

}  // namespace zv
