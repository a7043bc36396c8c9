/*
 * Decodes and edits single 2048-byte packs held in the caller's buffer, and formats their records
 * as text. The pack functions find their first structure through AfterPackHeader, then part ways:
 * ParseNavPack locates the two navigation packets, ParseElementaryPacket copies one packet's
 * headers and payload out, and FindTimeStampFields finds the stamps for reading or shifting.
 * Nothing is kept between calls; results go to the caller's arguments, and only
 * ShiftPackTimeStamps writes into the pack. The start code of the pack header itself is not
 * tested, so callers must pass a whole pack.
 */
#include "HX.DVD.PackTypes.h"

#include <cstring>

#include "HX.Strings.h"

namespace zv {

namespace {

std::string Str(int64_t Value) { return std::to_string(Value); }

constexpr int kPackHeaderSize = 14;
constexpr int kSystemHeaderSize = 24;  // in a NAV pack
constexpr int kPCIPacketLength = 980;
constexpr int kDSIPacketLength = 1018;
// The pack size less the 14-byte pack header: 2048 - 14 = 2034.
constexpr int kMaxPacketLength = 2034;

// Where the first thing after the pack header starts.
int AfterPackHeader(const uint8_t* Pack) { return kPackHeaderSize + (Pack[13] & 7); }

// Callers pass the offset from AfterPackHeader, at most 14 + 7 = 21, so the three reads stay well
// inside the pack.
bool IsStartCode(const uint8_t* Pack, int P) { return Pack[P] == 0 && Pack[P + 1] == 0 && Pack[P + 2] == 1; }

// The first packet's time-stamp fields: the offsets of its PTS and DTS in
// the pack (-1 when absent); false without a private 1, audio or video packet.
bool FindTimeStampFields(const uint8_t* Pack, int& PTSAt, int& DTSAt) {
  // Set before the first return, because GetPackTimeStamps reads both offsets even when the result
  // is false.
  PTSAt = -1;
  DTSAt = -1;
  const int P = AfterPackHeader(Pack);
  if (!IsStartCode(Pack, P)) return false;
  ThxDVDMPEG2_Packet_Header Header;
  std::memcpy(&Header, Pack + P, sizeof(Header));
  const ThxDVDMPEG2_PacketType Type = Header.GetPacketType();
  if (Type != ptPrivate1 && Type != ptMPEGAudio && Type != ptMPEGVideo) return false;
  ThxDVDMPEG2_Packet_HeaderExt Ext;
  std::memcpy(&Ext, Pack + P + 6, sizeof(Ext));
  const int Data = P + 9;
  // The flag alone is not enough: the header data must also be long enough to hold the field. The
  // fields follow 6 header and 3 extension bytes, so without stuffing P is 14, the PTS lies at 23
  // to 27 and the DTS at 28 to 32.
  if (Ext.HasPTS() && Ext.PESHeaderDataLength >= 5 && Data + 5 <= DVDPackSize) PTSAt = Data;
  if (Ext.HasDTS() && Ext.PESHeaderDataLength >= 10 && Data + 10 <= DVDPackSize) DTSAt = Data + 5;
  return true;
}

// At must be an offset FindTimeStampFields has found; its -1 for an absent field has to be
// filtered out first.
ThxDVDMPEG2_RawTS RawTSAt(const uint8_t* Pack, int At) {
  ThxDVDMPEG2_RawTS TS;
  std::memcpy(TS.FBytes, Pack + At, 5);
  return TS;
}

}  // namespace

// ---- Program-stream records -------------------------------------------------------

const char* PacketTypeName(ThxDVDMPEG2_PacketType Type) {
  switch (Type) {
    case ptUnknown: return "ptUnknown";
    case ptPrivate1: return "ptPrivate1";
    case ptPadding: return "ptPadding";
    case ptPrivate2: return "ptPrivate2";
    case ptMPEGAudio: return "ptMPEGAudio";
    case ptMPEGVideo: return "ptMPEGVideo";
  }
  return "ptUnknown";
}

// Only the stream ID decides. A system header (0xBB) gives ptUnknown, which is why
// ParseElementaryPacket refuses a NAV pack.
ThxDVDMPEG2_PacketType ThxDVDMPEG2_Packet_Header::GetPacketType() const {
  if (StreamID == 0xBD) return ptPrivate1;
  if (StreamID == 0xBE) return ptPadding;
  if (StreamID == 0xBF) return ptPrivate2;
  if (StreamID >= 0xC0 && StreamID <= 0xDF) return ptMPEGAudio;
  if (StreamID >= 0xE0 && StreamID <= 0xEF) return ptMPEGVideo;
  return ptUnknown;
}

// Collects bits 32-30, 29-22, 21-15, 14-7 and 6-0 from the five bytes, shifting out the marker
// bits that end bytes 0, 2 and 4. The parts are widened to 64 bits first because the top one
// reaches bit 32. Example: 21 00 05 BF 21 gives (2 << 15) + (191 << 7) + 16 = 90000, one second.
uint64_t ThxDVDMPEG2_RawTS::DecodeValue() const {
  const uint8_t* B = FBytes;
  return (uint64_t{(B[0] >> 1) & 0x07u} << 30) | (uint64_t{B[1]} << 22) | (uint64_t{B[2]} >> 1 << 15) |
         (uint64_t{B[3]} << 7) | (B[4] >> 1);
}

// The inverse of DecodeValue. Values wrap at 33 bits, and the kept top four bits of byte 0 are the
// prefix that tells a PTS from a DTS, so FBytes must hold the old field before the call.
void ThxDVDMPEG2_RawTS::ReplaceValue(uint64_t NewValue) {
  const uint64_t V = NewValue & 0x1FFFFFFFFull;
  FBytes[0] = static_cast<uint8_t>((FBytes[0] & 0xF0) | ((V >> 29) & 0x0E) | 1);
  FBytes[1] = static_cast<uint8_t>(V >> 22);
  FBytes[2] = static_cast<uint8_t>(((V >> 14) & 0xFE) | 1);
  FBytes[3] = static_cast<uint8_t>(V >> 7);
  FBytes[4] = static_cast<uint8_t>(((V << 1) & 0xFE) | 1);
}

std::string ThxDVDMPEG2_RawTS::ToString() const {
  return Format("%.2x %.2x %.2x %.2x %.2x", FBytes[0], FBytes[1], FBytes[2], FBytes[3], FBytes[4]);
}

// ---- PCI ------------------------------------------------------------------------------

std::string ThxDVD_PCI_GI::ToString() const {
  return "NV_PCK_LBN: " + Str(NV_PCK_LBN.Value()) + "; VOBU_CAT: " + Str(VOBU_CAT.Value()) +
         "; VOBU_UOP_CTL: " + VOBU_UOP_CTL.ToString() + "; VOBU_S_PTM: " + Str(VOBU_S_PTM.Value()) +
         "; VOBU_E_PTM: " + Str(VOBU_E_PTM.Value()) + "; VOBU_SE_E_PTM: " + Str(VOBU_SE_E_PTM.Value()) +
         "; C_ELTM: " + C_ELTM.ToString();
}

std::string ThxDVD_PCI_HLI_GI::ToString() const {
  return "HLI_SS: " + Str(HLI_SS.Value()) + " HLI_S_PTM: " + Str(HLI_S_PTM.Value()) +
         " HLI_E_PTM: " + Str(HLI_E_PTM.Value()) + " BTN_SL_E_PTM: " + Str(BTN_SL_E_PTM.Value()) +
         " BTN_MD: " + Str(BTN_MD.Value()) + " BTN_SN: " + Str(BTN_SN) + " BTN_NS: " + Str(BTN_NS) +
         " NSL_BTN_NS: " + Str(NSL_BTN_NS) + " FOSL_BTNN: " + Str(FOSL_BTNN) + " FOAC_BTNN: " + Str(FOAC_BTNN);
}

// Entries lie in pairs, selection before action: group 2 with mAction reads index (2 - 1) * 2 + 1
// = 3. A mode other than mAction gets the selection entry.
ThxDVD_PCI_SL_COLI ThxDVD_PCI_SL_COLIT::Entry(int Group, ThxDVD_PCI_BTN_Mode Mode) const {
  if (Group < 1 || Group > 3) return {};
  return Entries[(Group - 1) * 2 + (Mode == mAction ? 1 : 0)];
}

std::string ThxDVD_PCI_BTNI::ToString() const {
  return " ColorNum: " + Str(ColorGroup()) + " XStart: " + Str(XStart()) + " XEnd: " + Str(XEnd()) +
         " YStart: " + Str(YStart()) + " YEnd: " + Str(YEnd()) + " AJBTN_POSI_UP: " + Str(Up()) +
         " AJBTN_POSI_DN: " + Str(Down()) + " AJBTN_POSI_LT: " + Str(Left()) + " AJBTN_POSI_RT: " + Str(Right()) +
         " AutoAction: " + (AutoAction() ? "1" : "0") + " Command: " + Format("%.2X%.2X%.2X%.2X%.2X%.2X%.2X%.2X",
         Command.FBytes[0], Command.FBytes[1], Command.FBytes[2], Command.FBytes[3], Command.FBytes[4],
         Command.FBytes[5], Command.FBytes[6], Command.FBytes[7]);
}

std::string ThxDVD_PCI_HLI::ToString() const {
  std::string Text = HLI_GI.ToString() + "\n";
  for (int G = 1; G <= 3; ++G)
    Text += "Colour group " + Str(G) + " selection: " + BTN_COLIT.Entry(G, mSelected).ToString() +
            "; action: " + BTN_COLIT.Entry(G, mAction).ToString() + "\n";
  Text += "- Buttons -\n";
  if (ButtonCount() == 0) return Text + "None\n";
  // The bound is the clamped ButtonCount, not BTN_NS, so a damaged count cannot index past the 36
  // buttons.
  for (int I = 0; I < ButtonCount(); ++I) Text += "Button " + Str(I + 1) + ":" + BTNI.Buttons[I].ToString() + "\n";
  return Text;
}

std::string ThxDVD_PCI::ToString() const {
  std::string Text = PCI_GI.ToString() + "\nNSML_AGLI:";
  for (const auto& Angle : NSML_AGLI) Text += " " + Format("%.8x", Angle.Value());
  return Text + "\n" + HLI.ToString();
}

// ---- DSI ------------------------------------------------------------------------------

std::string ThxDVD_DSI_GI::ToString() const {
  return "System Clock Ref: " + Str(NV_PCK_SCR.Value()) + "\nLBN: " + Str(NV_PCK_LBN.Value()) +
         "\nVOBU relative end address: " + Str(VOBU_EA.Value()) +
         "\n1st ref frame end block rel: " + Str(VOBU_1STREF_EA.Value()) +
         "\n2nd ref frame end block rel: " + Str(VOBU_2NDREF_EA.Value()) +
         "\n3rd ref frame end block rel: " + Str(VOBU_3RDREF_EA.Value()) + "\nVOB number: " +
         Str(VOBU_VOB_IDN.Value()) + "\nCell number in VOB: " + Str(VOBU_C_IDN) +
         "\nCell elapsed time: " + C_ELTM.ToString() + "\nCell elapsed time (PTS): " + Str(C_ELTM.AsPTS());
}

std::string ThxDVD_DSI::ToString() const {
  // The sector links are printed as raw hexadecimal words so that their flag bits stay visible
  // beside the offset.
  return DSI_GI.ToString() + "\nIVLU: " + Format("%.4x", SML_PBI.IVLU.Value()) +
         "; VOB_V_S_PTM: " + Str(SML_PBI.VOB_V_S_PTM.Value()) + "; VOB_V_E_PTM: " + Str(SML_PBI.VOB_V_E_PTM.Value()) +
         "\nNVWV: " + Format("%.8x", VOBU_SRI.NVWV.Value()) + "; NV: " + Format("%.8x", VOBU_SRI.NV.Value()) +
         "; PV: " + Format("%.8x", VOBU_SRI.PV.Value()) + "; PVWV: " + Format("%.8x", VOBU_SRI.PVWV.Value()) + "\n";
}

// ---- Parsers ----------------------------------------------------------------------------

bool ParseNavPack(const uint8_t* Pack, ThxDVDNavPackParts& Parts) {
  // The offsets found are held in locals until both packets are known, so a failed parse leaves
  // both members at -1 and never just one set.
  Parts = ThxDVDNavPackParts();
  int P = AfterPackHeader(Pack);
  if (!(IsStartCode(Pack, P) && Pack[P + 3] == 0xBB)) return false;
  P += kSystemHeaderSize;
  int PCI = -1;
  int DSI = -1;
  // Without stuffing the first packet starts at 14 + 24 = 38. PCI takes 986 bytes and DSI 1024, so
  // in either order the pair ends exactly at 2048; a single stuffing byte makes the second packet
  // overrun and the parse fail.
  for (int Pass = 0; Pass < 2; ++Pass) {
    if (P + 7 > DVDPackSize || Pack[P + 3] != 0xBF) break;
    // A length that matches neither branch leaves P unmoved, so the next pass meets the same
    // packet again and the parse ends false.
    const int Length = DVDReadBE16(Pack, P + 4);
    if (Length == kPCIPacketLength && P + 6 + kPCIPacketLength <= DVDPackSize) {
      if (Pack[P + 6] == 0) PCI = P;
      P += 6 + kPCIPacketLength;
    } else if (Length == kDSIPacketLength && P + 6 + kDSIPacketLength <= DVDPackSize) {
      if (Pack[P + 6] == 1) DSI = P;
      P += 6 + kDSIPacketLength;
    }
  }
  if (PCI < 0 || DSI < 0) return false;
  Parts.PCIPacket = PCI;
  Parts.DSIPacket = DSI;
  return true;
}

// The pointers refer into Pack: they are valid only as long as that buffer, and changes to it show
// through them. Both are null when the parse fails.
bool ParseNavPack(const uint8_t* Pack, const ThxDVD_PCI*& PCI, const ThxDVD_DSI*& DSI) {
  ThxDVDNavPackParts Parts;
  PCI = nullptr;
  DSI = nullptr;
  if (!ParseNavPack(Pack, Parts)) return false;
  // The records are byte arrays throughout (alignment 1), so they may be
  // read in place.
  PCI = reinterpret_cast<const ThxDVD_PCI*>(Pack + Parts.PCIPacket + 7);
  // Skips the 6-byte packet header and the sub-stream byte.
  DSI = reinterpret_cast<const ThxDVD_DSI*>(Pack + Parts.DSIPacket + 7);
  return true;
}

bool CopyNavPack(const uint8_t* Pack, ThxDVDMPEG2_Nav_PCI& PCI, ThxDVDMPEG2_Nav_DSI& DSI) {
  ThxDVDNavPackParts Parts;
  if (!ParseNavPack(Pack, Parts)) {
    PCI = ThxDVDMPEG2_Nav_PCI();
    DSI = ThxDVDMPEG2_Nav_DSI();
    return false;
  }
  // Each record is as large as its whole packet, 6 + 980 = 986 and 6 + 1018 = 1024 bytes, so the
  // copies stay within the range ParseNavPack has checked.
  std::memcpy(&PCI, Pack + Parts.PCIPacket, sizeof(PCI));
  std::memcpy(&DSI, Pack + Parts.DSIPacket, sizeof(DSI));
  return true;
}

// A result of 1 shows only that a system header is there; ParseNavPack must still confirm the PCI
// and DSI packets.
int GetPackKind(const uint8_t* Pack) {
  const int P = AfterPackHeader(Pack);
  if (!IsStartCode(Pack, P)) return 0;
  return Pack[P + 3] == 0xBB ? 1 : 2;
}

const char* PacketDataTypeName(ThxDVDMPEG2_ESPacketDataType Type) {
  switch (Type) {
    case espUnknown: return "espUnknown";
    case espM2V: return "espM2V";
    case espMP2: return "espMP2";
    case espAC3: return "espAC3";
    case espDTS: return "espDTS";
    case espLPCM: return "espLPCM";
    case espSubpicture: return "espSubpicture";
  }
  return "espUnknown";
}

// A missing field comes back as zero bytes, which decode to time 0, so ask HasPTS to tell the two
// apart.
ThxDVDMPEG2_RawTS ThxDVDMPEG2_ElementaryStreamPacket::GetPTS() const {
  ThxDVDMPEG2_RawTS TS;
  if (ExtHeaderData.size() >= 5) std::memcpy(TS.FBytes, ExtHeaderData.data(), 5);
  return TS;
}

// Needs 10 bytes because the DTS is stored behind the PTS.
ThxDVDMPEG2_RawTS ThxDVDMPEG2_ElementaryStreamPacket::GetDTS() const {
  ThxDVDMPEG2_RawTS TS;
  if (ExtHeaderData.size() >= 10) std::memcpy(TS.FBytes, ExtHeaderData.data() + 5, 5);
  return TS;
}

bool ParseElementaryPacket(const uint8_t* Pack, ThxDVDMPEG2_ElementaryStreamPacket& Packet) {
  // Clears what an earlier parse left. A later failure can still leave the packet partly filled,
  // so its fields count only after a true result.
  Packet = ThxDVDMPEG2_ElementaryStreamPacket();
  int P = AfterPackHeader(Pack);
  std::memcpy(&Packet.StreamHeader, Pack + P, sizeof(Packet.StreamHeader));
  const ThxDVDMPEG2_PacketType Type = Packet.StreamHeader.GetPacketType();
  int Remaining = Packet.StreamHeader.PacketLength.Value();
  if (Type == ptUnknown || Remaining > kMaxPacketLength) return false;
  P += 6;
  // The length may not run past the pack either.
  if (P + Remaining > DVDPackSize) return false;
  // Moves P and Remaining by the same amount, so their sum stays at the packet end checked above
  // and no read can pass the pack. A refused request consumes nothing. The Target test covers
  // empty header data, where the vector's pointer may be null.
  auto Take = [&](void* Target, int Count) {
    if (Count > Remaining) return false;
    if (Target) std::memcpy(Target, Pack + P, static_cast<size_t>(Count));
    P += Count;
    Remaining -= Count;
    return true;
  };
  if (Type == ptPrivate1 || Type == ptMPEGAudio || Type == ptMPEGVideo) {
    // Padding and private 2 packets have no such extension; their payload starts right after the
    // 6-byte header.
    if (!Take(&Packet.ExtHeader, 3)) return false;
    Packet.HasExtendedHeader = true;
    Packet.ExtHeaderData.resize(Packet.ExtHeader.PESHeaderDataLength);
    if (!Take(Packet.ExtHeaderData.data(), Packet.ExtHeader.PESHeaderDataLength)) return false;
  }
  if (Type == ptPrivate1) {
    uint8_t Sub = 0;
    if (!Take(&Sub, 1)) return false;
    Packet.SubstreamID = Sub;
    // The sub-stream ID gives both the format and the index within it: 0x82 is AC3 stream 2, 0x89
    // is DTS stream 1, 0xA1 is LPCM stream 1. An ID outside these ranges still parses, with
    // espUnknown and index -1.
    if (Sub >= 0x80 && Sub <= 0x8F) {
      Packet.PacketDataType = Sub <= 0x87 ? espAC3 : espDTS;
      Packet.ProgramStreamIndex = Sub <= 0x87 ? Sub - 0x80 : Sub - 0x88;
      if (!Take(&Packet.AudioHeader, 3)) return false;
    } else if (Sub >= 0xA0 && Sub <= 0xA7) {
      Packet.PacketDataType = espLPCM;
      Packet.ProgramStreamIndex = Sub - 0xA0;
      // LPCM carries 6 bytes ahead of its samples where AC3 and DTS carry 3; both parts must be
      // taken so that PacketData starts at the samples.
      if (!Take(&Packet.AudioHeader, 3) || !Take(Packet.AudioHeaderLPCMExt, 3)) return false;
    } else if (Sub >= 0x20 && Sub <= 0x7F) {
      Packet.PacketDataType = espSubpicture;
      Packet.ProgramStreamIndex = Sub - 0x20;
    }
  } else if (Type == ptMPEGAudio) {
    // ProgramStreamIndex stays -1 for MPEG audio and video; the stream number is in the low bits
    // of StreamHeader.StreamID.
    Packet.PacketDataType = espMP2;
  } else if (Type == ptMPEGVideo) {
    Packet.PacketDataType = espM2V;
  }
  if (Remaining <= 0) return false;
  Packet.PacketData.assign(Pack + P, Pack + P + Remaining);
  return true;
}

bool GetPackTimeStamps(const uint8_t* Pack, int64_t& PTS, int64_t& DTS) {
  int PTSAt, DTSAt;
  const bool Found = FindTimeStampFields(Pack, PTSAt, DTSAt);
  // An absent stamp reads -1, which no 33-bit value can be, so it stays distinct from a real time
  // of 0.
  PTS = PTSAt >= 0 ? static_cast<int64_t>(RawTSAt(Pack, PTSAt).DecodeValue()) : -1;
  DTS = DTSAt >= 0 ? static_cast<int64_t>(RawTSAt(Pack, DTSAt).DecodeValue()) : -1;
  return Found;
}

bool ShiftPackTimeStamps(uint8_t* Pack, int64_t Offset) {
  int PTSAt, DTSAt;
  if (!FindTimeStampFields(Pack, PTSAt, DTSAt)) return false;
  // Each stamp is shifted and clamped on its own, so a large negative offset can bring PTS and DTS
  // together at 0.
  for (int At : {PTSAt, DTSAt}) {
    if (At < 0) continue;
    ThxDVDMPEG2_RawTS TS = RawTSAt(Pack, At);
    const int64_t Old = static_cast<int64_t>(TS.DecodeValue());
    int64_t New = Old + Offset;
    if (New < 0) New = 0;
    // With Old 90000 and Offset -100000, New is clamped to 0 and written. From then on the field
    // counts as carrying no time, and a later positive shift leaves it at 0.
    if (Old <= 0 || New == Old) continue;
    TS.ReplaceValue(static_cast<uint64_t>(New));
    std::memcpy(Pack + At, TS.FBytes, 5);
  }
  // True means a suitable packet was found, even if neither stamp was present or changed.
  return true;
}

}  // namespace zv
