// The data of one DVD subpicture as the player shows it: the decoded
// palette-indexed pixels of its area with a 256-entry palette, its display
// times, and its subframes (colour or contrast changes inside the unit,
// read from the unit's control sequences, which FFmpeg's decoder folds into
// one palette).
//
// Guarantees:
// - Reading the control sequences never reads past the packet: a command
//   cut off by the packet's end ends the list, and a next offset not
//   beyond the current one ends it too.
// - Subframes are kept only when there are two or more, sorted by start.
// - The subframe in force at a clock is the last one whose start is at or
//   before it (the first one before any start), so a wake between change
//   times keeps the change that came last.
//
// Pure functions on values: any thread.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "HX.DVD.VMTypes.h"

namespace zv {

struct ThxSubpicSubframe {
  // Milliseconds from the start of the subpicture.
  int64_t StartTime = 0;
  // Entries 0..3: colour-table indexes for pixel values 0..3.
  std::array<uint8_t, 5> ColorMap = {};
  // Entries 0..3: opacities 0..255.
  std::array<uint8_t, 5> Alpha = {};
  bool SetColorMap = false;
  bool SetAlpha = false;
};

struct ThxSubpicArea {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  int32_t Width() const { return Right - Left; }
  int32_t Height() const { return Bottom - Top; }
};

struct ThxSubpicData {
  std::vector<uint8_t> PixelData;
  // 256 colours, alpha in the top byte, then red, green, blue.
  std::vector<uint32_t> PaletteData;
  bool Forced = false;
  ThxSubpicArea Area;
  // Microseconds; EndTime 0 = no end.
  int64_t PacketTime = 0, StartTime = 0, EndTime = 0;
  bool Valid = false;
  std::vector<ThxSubpicSubframe> Subframes;
};

// The subframes of a raw DVD subpicture unit (empty unless two or more).
std::vector<ThxSubpicSubframe> ReadSubpicSubframes(const uint8_t* Packet, size_t Size);

// The first rectangle of a decoded subtitle with the packet's pts
// (microseconds); invalid without a rectangle, pixels or colours.
ThxSubpicData SubpicDataFromSubtitle(const AVSubtitle& Subtitle, int64_t Pts);

// Decodes one raw DVD subpicture unit with FFmpeg's DVD subtitle decoder,
// with its subframes read and subframe 0 applied with ColorTable; invalid
// when the decoder gives no picture.
ThxSubpicData DecodeDvdSubpicture(const uint8_t* Packet, size_t Size, int64_t Pts,
                                  const ThxDVD_PGC_ColorTableRGB& ColorTable);

// Puts subframe Index's colours and contrasts into palette entries 0..3;
// false when nothing was applied.
bool ApplySubpicSubframe(ThxSubpicData& Data, size_t Index, const ThxDVD_PGC_ColorTableRGB& ColorTable);

// Each of red, green, blue of palette entries 0..3 := value x alpha div 256.
void PremultiplySubpicPalette(ThxSubpicData& Data);

// The subframe in force ElapsedMs after the subpicture's start, and in
// MSToNext the wait until the next subframe's start (-1: none).
size_t ChooseSubpicSubframe(const std::vector<ThxSubpicSubframe>& Subframes, int64_t ElapsedMs, int64_t& MSToNext);

// Visibility at FrameTime (microseconds, compared in whole milliseconds) of
// a subpicture shown from Start to End (0: no end); MSToChange is the wait
// until it changes (uint32_t(-1): never).
bool SubpicVisibility(int64_t Start, int64_t End, int64_t FrameTime, uint32_t& MSToChange);

}  // namespace zv
