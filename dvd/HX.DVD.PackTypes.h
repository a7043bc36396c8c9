// The 2048-byte packs of DVD-Video streams as the DVD layer reads them: the
// NAV pack that starts every VOBU, with its presentation control
// information (PCI: times, user-operation mask, angle jumps, menu buttons
// and their colours) and data search information (DSI: sector addresses of
// this and the neighbouring VOBUs, elapsed cell time), and the MPEG-2
// program-stream packets around them (pack kind, elementary packets with
// their sub-stream, PTS and DTS).
//
// All records keep the pack's big-endian bytes and decode them through
// accessors. Every parser takes a buffer of exactly DVDPackSize bytes and
// checks each offset against it, so a damaged pack fails the parse, never
// reads past the buffer; the parsers do not raise.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "HX.DVD.BaseTypes.h"
#include "HX.DVD.PGCTypes.h"
#include "HX.DVD.VMTypes.h"
#include "HX.Geometry.h"

namespace zv {

constexpr int DVDPackSize = 2048;

// ---- MPEG-2 program-stream records -------------------------------------------------

enum ThxDVDMPEG2_PacketType : uint8_t { ptUnknown, ptPrivate1, ptPadding, ptPrivate2, ptMPEGAudio, ptMPEGVideo };
const char* PacketTypeName(ThxDVDMPEG2_PacketType Type);  // "ptPrivate1" ...

struct ThxDVDMPEG2_Packet_Header {
  uint8_t StartCode[3] = {};  // 00 00 01
  uint8_t StreamID = 0;
  ThxBigEndian16 PacketLength;
  ThxDVDMPEG2_PacketType GetPacketType() const;
};
static_assert(sizeof(ThxDVDMPEG2_Packet_Header) == 6);

struct ThxDVDMPEG2_Packet_HeaderExt {
  uint8_t FByte6 = 0;
  uint8_t FByte7 = 0;  // bit 7 PTS present; 0xC0 and above PTS and DTS
  uint8_t PESHeaderDataLength = 0;
  bool HasPTS() const { return (FByte7 & 0x80) != 0; }
  bool HasDTS() const { return FByte7 >= 0xC0; }
};
static_assert(sizeof(ThxDVDMPEG2_Packet_HeaderExt) == 3);

// A 33-bit time stamp in the system layer's PTS/DTS coding (three parts
// with marker bits).
struct ThxDVDMPEG2_RawTS {
  uint8_t FBytes[5] = {};
  uint64_t DecodeValue() const;
  // Writes the value back in the same coding, keeping the top four bits of
  // the first byte and setting the marker bits.
  void ReplaceValue(uint64_t NewValue);
  std::string ToString() const;  // "%.2x %.2x %.2x %.2x %.2x"
};
static_assert(sizeof(ThxDVDMPEG2_RawTS) == 5);

// ---- PCI ------------------------------------------------------------------------------

struct ThxDVD_PCI_GI {
  ThxBigEndian32 NV_PCK_LBN;  // sector of this NAV pack in the VOB set
  ThxBigEndian16 VOBU_CAT;
  ThxBigEndian16 Reserved1;
  ThxDVD_UOPS VOBU_UOP_CTL;
  ThxBigEndian32 VOBU_S_PTM;  // 90 kHz
  ThxBigEndian32 VOBU_E_PTM;
  ThxBigEndian32 VOBU_SE_E_PTM;
  ThxDVD_PlaybackTime C_ELTM;
  uint8_t VOBU_ISRC[32] = {};
  std::string ToString() const;
};
static_assert(sizeof(ThxDVD_PCI_GI) == 60);

struct ThxDVD_PCI_HLI_GI {
  ThxBigEndian16 HLI_SS;  // low byte: 0 no highlight, 1 new highlight
  ThxBigEndian32 HLI_S_PTM;
  ThxBigEndian32 HLI_E_PTM;
  ThxBigEndian32 BTN_SL_E_PTM;
  ThxBigEndian16 BTN_MD;
  uint8_t BTN_SN = 0;
  uint8_t BTN_NS = 0;  // number of buttons
  uint8_t NSL_BTN_NS = 0;
  uint8_t Reserved1 = 0;
  uint8_t FOSL_BTNN = 0;
  uint8_t FOAC_BTNN = 0;
  std::string ToString() const;
};
static_assert(sizeof(ThxDVD_PCI_HLI_GI) == 22);

// Three colour groups, each a selection and an action entry.
struct ThxDVD_PCI_SL_COLIT {
  ThxDVD_PCI_SL_COLI Entries[6];
  // Group 1 to 3; a zero entry for another group.
  ThxDVD_PCI_SL_COLI Entry(int Group, ThxDVD_PCI_BTN_Mode Mode) const;
};
static_assert(sizeof(ThxDVD_PCI_SL_COLIT) == 24);

// One button: colour group, rectangle, auto action, neighbours, command.
struct ThxDVD_PCI_BTNI {
  uint8_t FBytes[10] = {};
  ThxDVD_VM_Instruction Command;

  int ColorGroup() const { return FBytes[0] >> 6; }  // 1 to 3; 0 none
  int XStart() const { return ((FBytes[0] & 0x3F) << 4) | (FBytes[1] >> 4); }
  int XEnd() const { return ((FBytes[1] & 0x03) << 8) | FBytes[2]; }
  bool AutoAction() const { return FBytes[3] > 63; }
  int YStart() const { return ((FBytes[3] & 0x3F) << 4) | (FBytes[4] >> 4); }
  int YEnd() const { return ((FBytes[4] & 0x03) << 8) | FBytes[5]; }
  int Up() const { return FBytes[6] & 0x3F; }
  int Down() const { return FBytes[7] & 0x3F; }
  int Left() const { return FBytes[8] & 0x3F; }
  int Right() const { return FBytes[9] & 0x3F; }
  // Left = x start, Top = y start, Right = x end + 1, Bottom = y end + 1.
  TRect Rect() const { return {XStart(), YStart(), XEnd() + 1, YEnd() + 1}; }
  std::string ToString() const;
};
static_assert(sizeof(ThxDVD_PCI_BTNI) == 18);

constexpr int DVDMaxButtons = 36;

struct ThxDVD_PCI_BTN_IT {
  ThxDVD_PCI_BTNI Buttons[DVDMaxButtons];  // button 1 first
};

struct ThxDVD_PCI_HLI {
  ThxDVD_PCI_HLI_GI HLI_GI;
  ThxDVD_PCI_SL_COLIT BTN_COLIT;
  ThxDVD_PCI_BTN_IT BTNI;

  bool HasHighlight() const { return HLI_GI.HLI_SS.Value() != 0; }
  // BTN_NS clamped to the 36 entries a pack holds.
  int ButtonCount() const { return HLI_GI.BTN_NS < DVDMaxButtons ? HLI_GI.BTN_NS : DVDMaxButtons; }
  std::string ToString() const;
};
static_assert(sizeof(ThxDVD_PCI_HLI) == 694);

struct ThxDVD_PCI {
  ThxDVD_PCI_GI PCI_GI;
  ThxBigEndian32 NSML_AGLI[9];  // bit 31 backward, bits 29-0 the sector offset
  ThxDVD_PCI_HLI HLI;
  uint8_t Reserved[189] = {};
  std::string ToString() const;
};
static_assert(sizeof(ThxDVD_PCI) == 979);

// ---- DSI ------------------------------------------------------------------------------

struct ThxDVD_DSI_GI {
  ThxBigEndian32 NV_PCK_SCR;
  ThxBigEndian32 NV_PCK_LBN;
  ThxBigEndian32 VOBU_EA;  // last sector of the VOBU, relative to its NAV pack
  ThxBigEndian32 VOBU_1STREF_EA;
  ThxBigEndian32 VOBU_2NDREF_EA;
  ThxBigEndian32 VOBU_3RDREF_EA;
  ThxBigEndian16 VOBU_VOB_IDN;
  uint8_t Reserved1 = 0;
  uint8_t VOBU_C_IDN = 0;
  ThxDVD_PlaybackTime C_ELTM;  // elapsed time in the cell
  std::string ToString() const;
};
static_assert(sizeof(ThxDVD_DSI_GI) == 32);

struct ThxDVD_DSI_SML_PBI {
  ThxBigEndian16 IVLU;  // bit 14 in an interleaved unit, bit 12 its end
  ThxBigEndian32 IVLU_EA;
  ThxBigEndian32 NXT_ILVU_SA;
  ThxBigEndian16 NXT_ILVU_SZ;
  ThxBigEndian32 VOB_V_S_PTM;
  ThxBigEndian32 VOB_V_E_PTM;
  uint8_t VOB_A[128] = {};
};
static_assert(sizeof(ThxDVD_DSI_SML_PBI) == 148);

struct ThxDVD_DSI_SML_AGL_Entry {
  ThxBigEndian32 Address;  // bit 31 backward, bits 29-0 the offset
  ThxBigEndian16 Size;
};
static_assert(sizeof(ThxDVD_DSI_SML_AGL_Entry) == 6);

// NV's value when no further VOBU lies in the cell; NVWV's when no further VOBU has video.
constexpr uint32_t DVDNoNextVOBU = 0x3FFFFFFF;
constexpr uint32_t DVDNoNextVideoVOBU = 0xBFFFFFFF;

struct ThxDVD_DSI_VOBU_SRI {
  ThxBigEndian32 NVWV;  // next VOBU with video
  ThxBigEndian32 FWDA[19];
  ThxBigEndian32 NV;  // next VOBU: bits 29-0 the offset
  ThxBigEndian32 PV;
  ThxBigEndian32 BWDA[19];
  ThxBigEndian32 PVWV;
  uint32_t NextOffset() const { return NV.Value() & 0x3FFFFFFF; }
  uint32_t PrevOffset() const { return PV.Value() & 0x3FFFFFFF; }
};
static_assert(sizeof(ThxDVD_DSI_VOBU_SRI) == 168);

struct ThxDVD_DSI {
  ThxDVD_DSI_GI DSI_GI;
  ThxDVD_DSI_SML_PBI SML_PBI;
  ThxDVD_DSI_SML_AGL_Entry SML_AGL[9];
  ThxDVD_DSI_VOBU_SRI VOBU_SRI;
  uint8_t A_SYNCA[16] = {};
  uint8_t SP_SYNCA[128] = {};
  uint8_t Reserved[471] = {};
  std::string ToString() const;
};
static_assert(sizeof(ThxDVD_DSI) == 1017);

struct ThxDVDMPEG2_Nav_PCI {
  ThxDVDMPEG2_Packet_Header StreamHeader;
  uint8_t SubStreamID = 0;  // 0 for PCI
  ThxDVD_PCI PCI;
};
static_assert(sizeof(ThxDVDMPEG2_Nav_PCI) == 986);

struct ThxDVDMPEG2_Nav_DSI {
  ThxDVDMPEG2_Packet_Header StreamHeader;
  uint8_t SubStreamID = 0;  // 1 for DSI
  ThxDVD_DSI DSI;
};
static_assert(sizeof(ThxDVDMPEG2_Nav_DSI) == 1024);

// ---- Parsers ----------------------------------------------------------------------------

// Where the PCI and DSI packets of a NAV pack start in its buffer (their
// records start 7 bytes in); both -1 for a pack that is no NAV pack.
struct ThxDVDNavPackParts {
  int PCIPacket = -1;
  int DSIPacket = -1;
};

// A NAV pack: a system header after the pack header, then two private
// stream 2 packets, PCI (length 980, sub-stream 0) and DSI (length 1018,
// sub-stream 1), in either order. The parts point into Pack.
bool ParseNavPack(const uint8_t* Pack, ThxDVDNavPackParts& Parts);
bool ParseNavPack(const uint8_t* Pack, const ThxDVD_PCI*& PCI, const ThxDVD_DSI*& DSI);
// Copies both packets; when either is missing both records are zeroed and the result is false.
bool CopyNavPack(const uint8_t* Pack, ThxDVDMPEG2_Nav_PCI& PCI, ThxDVDMPEG2_Nav_DSI& DSI);
// 1 when a system header follows the pack header, 2 when a packet does, 0 otherwise.
int GetPackKind(const uint8_t* Pack);

enum ThxDVDMPEG2_ESPacketDataType : uint8_t { espUnknown, espM2V, espMP2, espAC3, espDTS, espLPCM, espSubpicture };
const char* PacketDataTypeName(ThxDVDMPEG2_ESPacketDataType Type);  // "espM2V" ...

struct ThxDVDMPEG2_AudioHeader {
  uint8_t FrameCount = 0;
  ThxBigEndian16 FirstAccessUnit;
};
static_assert(sizeof(ThxDVDMPEG2_AudioHeader) == 3);

struct ThxDVDMPEG2_ElementaryStreamPacket {
  bool HasExtendedHeader = false;
  ThxDVDMPEG2_Packet_Header StreamHeader;
  ThxDVDMPEG2_Packet_HeaderExt ExtHeader;
  std::vector<uint8_t> ExtHeaderData;
  ThxDVDMPEG2_AudioHeader AudioHeader;
  uint8_t AudioHeaderLPCMExt[3] = {};
  int SubstreamID = -1;
  std::vector<uint8_t> PacketData;
  ThxDVDMPEG2_ESPacketDataType PacketDataType = espUnknown;
  int ProgramStreamIndex = -1;

  bool HasPTS() const { return HasExtendedHeader && ExtHeader.HasPTS(); }
  bool HasDTS() const { return HasExtendedHeader && ExtHeader.HasDTS(); }
  // The first 5 bytes of the header data (at least 5 there), else zero.
  ThxDVDMPEG2_RawTS GetPTS() const;
  // Bytes 6 to 10 of the header data (at least 10 there), else zero.
  ThxDVDMPEG2_RawTS GetDTS() const;
};

// The pack's first packet; false for an unknown kind, a length above 2034
// or past the pack, or an empty payload.
bool ParseElementaryPacket(const uint8_t* Pack, ThxDVDMPEG2_ElementaryStreamPacket& Packet);

// The PTS and DTS of the pack's first packet (private 1, audio and video
// packets); false when the pack has no such packet. A missing field reads -1.
bool GetPackTimeStamps(const uint8_t* Pack, int64_t& PTS, int64_t& DTS);
// Shifts the pack's PTS and DTS by Offset (90 kHz); a result below 0
// becomes 0. A field is rewritten only when it carries a time (above 0) and
// its value changes. False when the pack has no such packet.
bool ShiftPackTimeStamps(uint8_t* Pack, int64_t Offset);

}  // namespace zv
