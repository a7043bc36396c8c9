// The attributes of a DVD's audio and subpicture streams as the
// information files store them (8 and 6 bytes), decoded on every read. They
// live below the media layer because the stream track records the player
// lists carry them. Nothing here raises or allocates beyond its texts.
#pragma once

#include <cstdint>
#include <string>

namespace zv {

struct ThxDVD_AudioAttributes {
  uint8_t FAttributes[8] = {};

  enum TCoding : uint8_t { eAC3, eMPEG1, eMPEG2, eLPCM, eDTS, eUndefined };
  TCoding Coding() const;
  bool MultichannelExtension() const { return (FAttributes[0] & 0x10) != 0; }
  bool LanguageSpecified() const { return ((FAttributes[0] >> 2) & 3) == 1; }
  uint8_t ApplicationMode() const { return FAttributes[0] & 3; }  // 1 karaoke, 2 surround
  uint8_t Quantization() const { return FAttributes[1] >> 6; }    // 16, 20, 24 bits, DRC
  bool SampleRate96K() const { return ((FAttributes[1] >> 4) & 3) == 1; }
  int Channels() const { return (FAttributes[1] & 7) + 1; }
  std::string LanguageCode() const;  // the two letters; "" when zero
  uint8_t CodeExtension() const { return FAttributes[5]; }
  // The private-stream sub-stream id of a physical track: 0x80 + track for
  // AC-3, 0xA0 + track for LPCM, 0x88 + track for DTS, 0 otherwise.
  uint8_t CalcSubstreamID(int PhysicalAudioTrack) const;
  std::string ToString() const;
  // "AC3, 2 ch, en, Director Comments, Surround Sound"
  std::string ToDescString() const;
};

struct ThxDVD_SubPictureAttributes {
  uint8_t FAttributes[6] = {};

  bool LanguageSpecified() const { return (FAttributes[0] & 3) == 1; }
  std::string LanguageCode() const;
  uint8_t CodeExtension() const { return FAttributes[5]; }
  const char* CodeExtensionName() const;  // "leNormal" ... "leNotSpecified"
  std::string ToString() const;
  std::string ToDescString() const;
};

}  // namespace zv
