/*
 * Turns a raw DVD subpicture packet into indexed pixels, a palette and a list of timed palette
 * changes, and works out what is in force at a given time. DecodeDvdSubpicture drives the
 * decoding: FFmpeg supplies the picture, the packet is then parsed a second time for its
 * subframes, and the first of them is written into the palette. Later changes go through
 * ChooseSubpicSubframe and then ApplySubpicSubframe. Premultiplying comes last, because it
 * overwrites the straight colours that a later change may still need.
 */
#include "HX.FFmpeg.Subpicture.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

namespace zv {

namespace {

uint16_t BigEndian16(const uint8_t* At) { return uint16_t(At[0] << 8 | At[1]); }

// The nibble order of the set-colours and set-contrast commands: entry 3,
// 2, 1, 0 from the high nibble of the first byte on.
void ReadNibbles(const uint8_t* At, std::array<uint8_t, 5>& Into, uint8_t Scale) {
  // A Scale of 1 keeps a nibble as a colour index; 17 spreads 0..15 over 0..255, so 15 becomes 255
  // and 8 becomes 136.
  Into[3] = uint8_t((At[0] >> 4) * Scale);
  Into[2] = uint8_t((At[0] & 0x0F) * Scale);
  Into[1] = uint8_t((At[1] >> 4) * Scale);
  Into[0] = uint8_t((At[1] & 0x0F) * Scale);
}

}  // namespace

std::vector<ThxSubpicSubframe> ReadSubpicSubframes(const uint8_t* Packet, size_t Size) {
  std::vector<ThxSubpicSubframe> subframes;
  if (!Packet || Size <= 9) return subframes;
  // Bytes 2 and 3 hold the offset of the first control sequence. Each sequence starts with a
  // two-byte time and a two-byte next offset, so at least four bytes must remain at pos.
  size_t pos = BigEndian16(Packet + 2);
  if (pos >= Size - 4) return subframes;
  bool cut = false;
  while (!cut && pos > 0 && pos < Size - 4) {
    ThxSubpicSubframe frame;
    // Time units are 1024/90 ms: a value of 88 gives 88 * 1024 / 90 = 1001 ms.
    frame.StartTime = int64_t(BigEndian16(Packet + pos)) * 1024 / 90;
    const size_t next = BigEndian16(Packet + pos + 2);
    // Commands are read up to the next sequence, but not beyond the packet, whatever the offset
    // says.
    const size_t end = std::min(std::max(next, pos + 4), Size);
    size_t at = pos + 4;
    while (at < end) {
      const uint8_t command = Packet[at++];
      if (command == 0xFF) break;
      if (command == 3 || command == 4) {
        if (at + 2 > Size) {
          cut = true;
          break;
        }
        ReadNibbles(Packet + at, command == 3 ? frame.ColorMap : frame.Alpha, command == 3 ? 1 : 17);
        (command == 3 ? frame.SetColorMap : frame.SetAlpha) = true;
        at += 2;
      } else if (command == 5 || command == 0x85) {
        // These commands have operands that are not needed here. They must still be stepped over
        // by their exact length, or their bytes would be read as commands.
        at += 6;
      } else if (command == 6) {
        at += 4;
      } else if (command == 0x86) {
        at += 8;
      }
    }
    if (frame.SetColorMap || frame.SetAlpha) subframes.push_back(frame);
    if (next <= pos) break;
    pos = next;
  }
  if (subframes.size() < 2) return {};
  // ChooseSubpicSubframe relies on this order. A stable sort keeps packet order for equal start
  // times, so the later one in the packet wins.
  std::stable_sort(subframes.begin(), subframes.end(),
                   [](const ThxSubpicSubframe& A, const ThxSubpicSubframe& B) { return A.StartTime < B.StartTime; });
  return subframes;
}

ThxSubpicData SubpicDataFromSubtitle(const AVSubtitle& Subtitle, int64_t Pts) {
  ThxSubpicData data;
  if (Subtitle.num_rects < 1 || !Subtitle.rects || !Subtitle.rects[0]) return data;
  const AVSubtitleRect& rect = *Subtitle.rects[0];
  if (int64_t(rect.w) * rect.h < 1 || rect.nb_colors <= 0 || !rect.data[0] || !rect.data[1]) return data;
  data.PixelData.resize(size_t(rect.w) * rect.h);
  // Rows are copied one by one because linesize may be wider than the picture; PixelData has a
  // pitch of exactly rect.w.
  for (int y = 0; y < rect.h; ++y)
    std::memcpy(data.PixelData.data() + size_t(y) * rect.w, rect.data[0] + size_t(y) * rect.linesize[0], rect.w);
  // Entries beyond the decoder's colours stay 0, fully transparent, and the palette has 256
  // entries whatever nb_colors is.
  data.PaletteData.assign(256, 0);
  std::memcpy(data.PaletteData.data(), rect.data[1], size_t(std::min(rect.nb_colors, 256)) * 4);
  data.PacketTime = Pts;
  // The display times are milliseconds relative to Pts: Pts 2000000 with a start of 500 gives
  // 2500000.
  data.StartTime = Pts + int64_t(Subtitle.start_display_time) * 1000;
  data.EndTime = Subtitle.end_display_time ? Pts + int64_t(Subtitle.end_display_time) * 1000 : 0;
  data.Forced = (rect.flags & AV_SUBTITLE_FLAG_FORCED) != 0;
  data.Area = {rect.x, rect.y, rect.x + rect.w, rect.y + rect.h};
  data.Valid = true;
  return data;
}

ThxSubpicData DecodeDvdSubpicture(const uint8_t* Packet, size_t Size, int64_t Pts,
                                  const ThxDVD_PGC_ColorTableRGB& ColorTable) {
  ThxSubpicData data;
  const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_DVD_SUBTITLE);
  if (!codec || !Packet || Size == 0 || Size > INT32_MAX) return data;
  AVCodecContext* context = avcodec_alloc_context3(codec);
  AVPacket* packet = av_packet_alloc();
  if (context && packet && avcodec_open2(context, codec, nullptr) >= 0 && av_new_packet(packet, int(Size)) >= 0) {
    // The bytes go into a packet made by av_new_packet, which adds the zeroed padding FFmpeg's
    // decoders require after the data.
    std::memcpy(packet->data, Packet, Size);
    packet->pts = Pts;
    AVSubtitle subtitle{};
    int got = 0;
    if (avcodec_decode_subtitle2(context, &subtitle, &got, packet) >= 0 && got) {
      data = SubpicDataFromSubtitle(subtitle, Pts);
      avsubtitle_free(&subtitle);
    }
  }
  av_packet_free(&packet);
  avcodec_free_context(&context);
  if (data.Valid) {
    data.Subframes = ReadSubpicSubframes(Packet, Size);
    if (!data.Subframes.empty()) ApplySubpicSubframe(data, 0, ColorTable);
  }
  return data;
}

bool ApplySubpicSubframe(ThxSubpicData& Data, size_t Index, const ThxDVD_PGC_ColorTableRGB& ColorTable) {
  if (!Data.Valid || Index >= Data.Subframes.size() || Data.PaletteData.size() < 4) return false;
  const ThxSubpicSubframe& frame = Data.Subframes[Index];
  if (!frame.SetColorMap && !frame.SetAlpha) return false;
  for (size_t k = 0; k < 4; ++k) {
    uint32_t& entry = Data.PaletteData[k];
    // The index mask keeps the lookup within 16 colours, and the colour mask clears the top byte
    // so that alpha can be put there.
    const uint32_t colour = ColorTable[frame.ColorMap[k] & 0x0F] & 0x00FFFFFF;
    const uint32_t alpha = uint32_t(frame.Alpha[k]) << 24;
    // A subframe that sets only colours or only opacities keeps the other half of the entry as it
    // was last applied.
    if (frame.SetColorMap && frame.SetAlpha)
      entry = alpha | colour;
    else if (frame.SetAlpha)
      entry = alpha | (entry & 0x00FFFFFF);
    else
      entry = (entry & 0xFF000000) | colour;
  }
  return true;
}

void PremultiplySubpicPalette(ThxSubpicData& Data) {
  for (size_t k = 0; k < std::min<size_t>(4, Data.PaletteData.size()); ++k) {
    uint32_t& entry = Data.PaletteData[k];
    const uint32_t alpha = entry >> 24;
    // Dividing by 256 rounds down, so 255 at alpha 255 becomes 254. A second call would darken the
    // colours again.
    const uint32_t r = ((entry >> 16) & 0xFF) * alpha / 256;
    const uint32_t g = ((entry >> 8) & 0xFF) * alpha / 256;
    const uint32_t b = (entry & 0xFF) * alpha / 256;
    entry = alpha << 24 | r << 16 | g << 8 | b;
  }
}

size_t ChooseSubpicSubframe(const std::vector<ThxSubpicSubframe>& Subframes, int64_t ElapsedMs, int64_t& MSToNext) {
  MSToNext = -1;
  size_t chosen = 0;
  for (size_t i = 0; i < Subframes.size(); ++i) {
    // With starts 0, 500 and 1200 and 700 ms elapsed, index 1 is chosen and MSToNext is 500. An
    // empty list gives 0 and -1.
    if (Subframes[i].StartTime <= ElapsedMs) {
      chosen = i;
    } else {
      MSToNext = Subframes[i].StartTime - ElapsedMs;
      break;
    }
  }
  return chosen;
}

bool SubpicVisibility(int64_t Start, int64_t End, int64_t FrameTime, uint32_t& MSToChange) {
  const int64_t now = FrameTime / 1000, start = Start / 1000, end = End / 1000;
  // The end is tested first, so a subpicture that ends at or before its start is never visible.
  if (End != 0 && now >= end) {
    MSToChange = uint32_t(-1);
    return false;
  }
  if (now >= start) {
    // Start 1000000, End 3000000 and FrameTime 1200900 compare as 1000, 3000 and 1200 ms, so the
    // change is 1800 ms away.
    MSToChange = End != 0 ? uint32_t(std::max<int64_t>(end - now, 1)) : uint32_t(-1);
    return true;
  }
  MSToChange = uint32_t(start - now);
  return false;
}

}  // namespace zv
