/*
 * Builds DVD sectors in memory and checks how they are parsed. PackHeader writes the pack header,
 * NavPack and Packet put packets behind it, and the tests hand the finished bytes to the parsing,
 * copying and shifting functions. The builders compute offsets from the stuffing length, so a case
 * can move the packets without rewriting their fields. Tables of cases pair one sector with the
 * expected result, and the checks after them look at single fields. Failure cases matter as much
 * as good ones: they fix what the output arguments hold after a refusal.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "HX.DVD.PackTypes.h"
#include "dvd_test_support.h"

namespace zv {
namespace {

using test::ByteBuilder;

// Six bytes of start code and length, then the payload: 986 bytes here and 1024 for the DSI. With
// a 14-byte pack header and a 24-byte system header the sum is 14 + 24 + 986 + 1024 = 2048, which
// leaves no room for stuffing.
constexpr size_t kPCIPacket = 6 + 980;
constexpr size_t kDSIPacket = 6 + 1018;

// Stuffing has to be 0 to 7, because it shares byte 13 with five bits that are set to one. The
// first packet then starts at 14 + Stuffing, a sum the callers repeat for themselves.
ByteBuilder PackHeader(int Stuffing) {
  ByteBuilder B(DVDPackSize);
  B.Raw(0, {0x00, 0x00, 0x01, 0xBA}).U8(13, static_cast<uint8_t>(0xF8 | Stuffing));
  return B;
}

// Writes a private stream 2 packet of the given length and sub-stream at At.
void Private2(ByteBuilder& B, size_t At, uint16_t Length, uint8_t Sub) {
  // The length counts what follows its own two bytes, so the sub-stream byte is the first one
  // counted and the payload proper starts at At + 7.
  B.Raw(At, {0x00, 0x00, 0x01, 0xBF}).U16(At + 4, Length).U8(At + 6, Sub);
}

// A NAV pack (PCI first unless swapped) whose PCI says NV_PCK_LBN 7 and
// DSI VOBU_EA 12, with one button.
ByteBuilder NavPack(int Stuffing = 0, bool Swapped = false, uint8_t PCISub = 0) {
  ByteBuilder B = PackHeader(Stuffing);
  size_t P = 14 + Stuffing;
  // The system header's length of 18 excludes its first six bytes, hence the step of 24 below.
  // Without stuffing the first private packet lands at 38 and, in the usual order, the DSI at 38 +
  // 986 = 1024.
  B.Raw(P, {0x00, 0x00, 0x01, 0xBB}).U16(P + 4, 18);
  P += 24;
  const size_t PCIAt = Swapped ? P + kDSIPacket : P;
  const size_t DSIAt = Swapped ? P : P + kPCIPacket;
  Private2(B, PCIAt, 980, PCISub);
  Private2(B, DSIAt, 1018, 1);
  const size_t PCI = PCIAt + 7;
  B.U32(PCI + 0, 7).U32(PCI + 12, 48600);
  B.U16(PCI + 96, 1).U8(PCI + 96 + 17, 1);  // highlight, one button
  B.Raw(PCI + 96 + 22, {0x21, 0x43, 0x65, 0x87});  // colour group 1 selection
  // An 18-byte button record: six bytes of position, four neighbouring buttons and an eight-byte
  // command. 0x41 0x01 0x0F splits into 2 bits of colour group (1), 10 bits of start (16), 2
  // unused bits and 10 bits of end (271). 0x42 0x00 0x3F splits the same way into auto action 1,
  // start 32 and end 63.
  B.Raw(PCI + 96 + 46, {0x41, 0x01, 0x0F, 0x42, 0x00, 0x3F, 1, 1, 1, 1, 0x30, 0x02, 0, 0, 0, 0x01, 0, 0});
  const size_t DSI = DSIAt + 7;
  // The last value has its top bit set as a flag above the offset. 0x8000000D has to come back
  // from NextOffset as 13, so the flag must be masked off.
  B.U32(DSI + 4, 7).U32(DSI + 8, 12).U32(DSI + 234 + 80, 0x8000000D);
  return B;
}

TEST(DVDNavPacks, ParseCases) {
  struct Case {
    const char* Name;
    ByteBuilder Bytes;
    bool Nav;
  };
  ByteBuilder NoSystemHeader = NavPack();
  // Changes the last byte of the system header's start code, which leaves the two private packets
  // intact behind a packet of another kind.
  NoSystemHeader.U8(14 + 3, 0xBE);
  ByteBuilder OnlyPCI = NavPack();
  // The DSI's start code begins at 14 + 24 + 986 = 1024, so this overwrites its stream id at 1027
  // and leaves a valid PCI alone in the pack.
  OnlyPCI.U8(14 + 24 + kPCIPacket + 3, 0xBE);
  Case Cases[] = {
      {"PCI then DSI", NavPack(), true},
      {"DSI then PCI", NavPack(0, true), true},
      // A NAV pack fills its 2048 bytes exactly: with stuffing the DSI
      // would run past the pack.
      {"stuffing 3", NavPack(3), false},
      {"stuffing 7", NavPack(7), false},
      {"no system header", NoSystemHeader, false},
      {"PCI with sub-stream 1", NavPack(0, false, 1), false},
      {"DSI missing", OnlyPCI, false},
      {"zero sector", ByteBuilder(DVDPackSize), false},
  };
  for (auto& C : Cases) {
    const ThxDVD_PCI* PCI = nullptr;
    const ThxDVD_DSI* DSI = nullptr;
    EXPECT_EQ(ParseNavPack(C.Bytes.Data(), PCI, DSI), C.Nav) << C.Name;
    ThxDVDMPEG2_Nav_PCI PCICopy;
    ThxDVDMPEG2_Nav_DSI DSICopy;
    // A value the parser would not produce here. If CopyNavPack returned early without clearing
    // its outputs, the 9 would survive and the zero check below would fail.
    PCICopy.SubStreamID = 9;
    EXPECT_EQ(CopyNavPack(C.Bytes.Data(), PCICopy, DSICopy), C.Nav) << C.Name;
    // The null tests also cover a pack that should have parsed but did not; without them the field
    // checks below would dereference null.
    if (!C.Nav || !PCI || !DSI) {
      EXPECT_FALSE(PCI || DSI) << C.Name;
      EXPECT_EQ(PCICopy.SubStreamID, 0) << C.Name;  // zeroed
      EXPECT_EQ(DSICopy.DSI.DSI_GI.VOBU_EA.Value(), 0u) << C.Name;
      continue;
    }
    EXPECT_EQ(PCI->PCI_GI.NV_PCK_LBN.Value(), 7u) << C.Name;
    EXPECT_EQ(DSI->DSI_GI.VOBU_EA.Value(), 12u) << C.Name;
    EXPECT_EQ(PCICopy.PCI.PCI_GI.VOBU_S_PTM.Value(), 48600u) << C.Name;
    EXPECT_EQ(DSICopy.SubStreamID, 1) << C.Name;
    EXPECT_EQ(DSICopy.DSI.VOBU_SRI.NextOffset(), 13u) << C.Name;
  }
}

TEST(DVDNavPacks, ButtonsAndColours) {
  const ByteBuilder Pack = NavPack();
  const ThxDVD_PCI* PCI = nullptr;
  const ThxDVD_DSI* DSI = nullptr;
  ASSERT_TRUE(ParseNavPack(Pack.Data(), PCI, DSI));
  const ThxDVD_PCI_HLI& HLI = PCI->HLI;
  EXPECT_TRUE(HLI.HasHighlight());
  ASSERT_EQ(HLI.ButtonCount(), 1);
  const ThxDVD_PCI_BTNI& B = HLI.BTNI.Buttons[0];
  EXPECT_EQ(B.ColorGroup(), 1);
  EXPECT_EQ(B.XStart(), 16);
  EXPECT_EQ(B.XEnd(), 271);
  EXPECT_EQ(B.YStart(), 32);
  EXPECT_EQ(B.YEnd(), 63);
  EXPECT_TRUE(B.AutoAction());
  // XEnd and YEnd name the last pixel inside the button, while the rectangle's right and bottom
  // lie one past it: 271 becomes 272 and 63 becomes 64.
  EXPECT_EQ(B.Rect(), TRect(16, 32, 272, 64));
  EXPECT_EQ(B.Command.FBytes[0], 0x30);
  const ThxDVD_PCI_SL_COLI Selection = HLI.BTN_COLIT.Entry(1, mSelected);
  // Within a byte pair the second byte comes first, low nibble before high. From 0x21 0x43 the
  // colours read 3 4 1 2, and from 0x65 0x87 the contrasts read 7 8 5 6.
  EXPECT_EQ(Selection.ToString(), "Ci 0-3: 3 4 1 2, A 0-3: 7, 8, 5, 6");
  // Groups count from 1 and the 24 bytes of the table hold three of them, so group 4 is out of
  // range and answers a zeroed entry.
  EXPECT_EQ(HLI.BTN_COLIT.Entry(4, mAction).FBytes[0], 0);
  const std::string Text = HLI.ToString();
  EXPECT_NE(Text.find("HLI_SS: 1 HLI_S_PTM: 0"), std::string::npos) << Text;
  EXPECT_NE(Text.find("- Buttons -\nButton 1: ColorNum: 1 XStart: 16 XEnd: 271 YStart: 32 YEnd: 63"), std::string::npos);
  EXPECT_NE(DSI->ToString().find("VOBU relative end address: 12"), std::string::npos);
  ThxDVD_PCI_HLI None;
  EXPECT_NE(None.ToString().find("- Buttons -\nNone"), std::string::npos);
}

TEST(DVDNavPacks, PackKind) {
  EXPECT_EQ(GetPackKind(NavPack().Data()), 1);
  // Two stuffing bytes push the packet to offset 16, so the kind is found only if the stuffing
  // length is honoured.
  ByteBuilder Video = PackHeader(2);
  Video.Raw(16, {0x00, 0x00, 0x01, 0xE0});
  EXPECT_EQ(GetPackKind(Video.Data()), 2);
  EXPECT_EQ(GetPackKind(ByteBuilder(DVDPackSize).Data()), 0);
}

// A pack holding one packet of the stream id with PTS (and DTS) and Payload bytes.
ByteBuilder Packet(uint8_t StreamId, std::vector<uint8_t> Payload, bool WithDTS = false, int Stuffing = 0) {
  ByteBuilder B = PackHeader(Stuffing);
  const size_t P = 14 + Stuffing;
  // Private stream 1, audio and video packets carry the extension header with time stamps. For
  // other ids, such as padding, the payload follows the length directly.
  const bool Ext = StreamId == 0xBD || (StreamId >= 0xC0 && StreamId <= 0xEF);
  std::vector<uint8_t> Body;
  if (Ext) {
    Body = {0x81, static_cast<uint8_t>(WithDTS ? 0xC0 : 0x80), static_cast<uint8_t>(WithDTS ? 10 : 5)};
    ThxDVDMPEG2_RawTS PTS;
    // The prefix nibble goes in before ReplaceValue, which keeps it: 2 for a PTS alone, 3 for a
    // PTS that a DTS follows, 1 for the DTS.
    PTS.FBytes[0] = WithDTS ? 0x30 : 0x20;
    PTS.ReplaceValue(90000);
    Body.insert(Body.end(), PTS.FBytes, PTS.FBytes + 5);
    if (WithDTS) {
      ThxDVDMPEG2_RawTS DTS;
      DTS.FBytes[0] = 0x10;
      DTS.ReplaceValue(86400);
      Body.insert(Body.end(), DTS.FBytes, DTS.FBytes + 5);
    }
  }
  Body.insert(Body.end(), Payload.begin(), Payload.end());
  B.Raw(P, {0x00, 0x00, 0x01, StreamId}).U16(P + 4, static_cast<uint16_t>(Body.size())).Raw(P + 6, Body);
  return B;
}

TEST(DVDStreamPackets, ParseCases) {
  struct Case {
    const char* Name;
    ByteBuilder Bytes;
    bool Parses;
    ThxDVDMPEG2_ESPacketDataType Type;
    int Substream, Index;
    size_t PayloadSize;
  };
  // The sub-stream byte, seven bytes of audio header and five bytes of sound. AC-3 and DTS have
  // three header bytes after the sub-stream byte, subpictures none, which gives the payload sizes
  // in the table.
  std::vector<uint8_t> LPCM = {0xA2, 1, 0, 4, 0x01, 0x02, 0x03, 9, 9, 9, 9, 9};
  ByteBuilder TooLong = Packet(0xE0, {1, 2, 3});
  // Both bad lengths end at byte 2055 of a 2048-byte pack: 14 + 6 + 2035 here, and 19 + 6 + 2030
  // for the pack with five stuffing bytes.
  TooLong.U16(18, 2035);
  ByteBuilder PastPack = Packet(0xE0, {1, 2, 3}, false, 5);
  PastPack.U16(19 + 4, 2030);
  Case Cases[] = {
      {"LPCM 0xA2", Packet(0xBD, LPCM), true, espLPCM, 0xA2, 2, 5},
      {"AC-3 0x81", Packet(0xBD, {0x81, 1, 0, 1, 7, 7}), true, espAC3, 0x81, 1, 2},
      {"DTS 0x89", Packet(0xBD, {0x89, 1, 0, 1, 7}), true, espDTS, 0x89, 1, 1},
      {"subpicture 0x21", Packet(0xBD, {0x21, 5, 6}), true, espSubpicture, 0x21, 1, 2},
      {"unknown sub-stream", Packet(0xBD, {0x10, 5}), true, espUnknown, 0x10, -1, 1},
      {"video", Packet(0xE0, {0, 0, 1, 0xB3}, true), true, espM2V, -1, -1, 4},
      {"MPEG audio", Packet(0xC0, {0xFF, 0xFD}), true, espMP2, -1, -1, 2},
      {"padding", Packet(0xBE, {0xFF, 0xFF, 0xFF}), true, espUnknown, -1, -1, 3},
      {"stuffing 3", Packet(0xE0, {0, 0, 1}, false, 3), true, espM2V, -1, -1, 3},
      {"unknown stream id", Packet(0xB9, {1}), false, espUnknown, -1, -1, 0},
      {"length 2035", TooLong, false, espUnknown, -1, -1, 0},
      {"length past the pack", PastPack, false, espUnknown, -1, -1, 0},
      {"empty payload", Packet(0xBD, {0x80, 1, 0, 1}), false, espUnknown, -1, -1, 0},
      {"audio header cut", Packet(0xBD, {0xA0, 1}), false, espUnknown, -1, -1, 0},
  };
  for (auto& C : Cases) {
    ThxDVDMPEG2_ElementaryStreamPacket P;
    ASSERT_EQ(ParseElementaryPacket(C.Bytes.Data(), P), C.Parses) << C.Name;
    if (!C.Parses) continue;
    EXPECT_EQ(P.PacketDataType, C.Type) << C.Name;
    EXPECT_EQ(P.SubstreamID, C.Substream) << C.Name;
    EXPECT_EQ(P.ProgramStreamIndex, C.Index) << C.Name;
    EXPECT_EQ(P.PacketData.size(), C.PayloadSize) << C.Name;
  }
  ThxDVDMPEG2_ElementaryStreamPacket P;
  ASSERT_TRUE(ParseElementaryPacket(Packet(0xBD, LPCM).Data(), P));
  EXPECT_EQ(P.PacketData.front(), 9);  // 7 bytes after the sub-stream byte
  EXPECT_EQ(P.AudioHeaderLPCMExt[2], 0x03);
  EXPECT_TRUE(P.HasPTS());
  EXPECT_FALSE(P.HasDTS());
  EXPECT_EQ(P.GetPTS().DecodeValue(), 90000u);
  // A missing DTS decodes as 0, so HasDTS has to be asked to tell it from a real zero.
  EXPECT_EQ(P.GetDTS().DecodeValue(), 0u);
  ASSERT_TRUE(ParseElementaryPacket(Packet(0xE0, {1}, true).Data(), P));
  EXPECT_TRUE(P.HasDTS());
  EXPECT_EQ(P.GetDTS().DecodeValue(), 86400u);
}

TEST(DVDStreamPackets, TimeStampsAndShift) {
  ThxDVDMPEG2_RawTS TS;
  TS.FBytes[0] = 0x30;
  // The largest 33-bit value. It sets all value bits, so a lost or misplaced bit shows in the
  // round trip.
  TS.ReplaceValue(0x1FFFFFFFFull);
  EXPECT_EQ(TS.DecodeValue(), 0x1FFFFFFFFull);
  EXPECT_EQ(TS.ToString(), "3F FF FF FF FF");
  TS.ReplaceValue(90000);
  // The value is split 3, 8, 7, 8 and 7 bits, with a marker bit 1 closing bytes 0, 2 and 4. For
  // 90000 the parts are 0, 0, 2, 191 and 16: 2 gives 2 * 2 + 1 = 05, 191 is BF, and 16 gives 33 =
  // 21 hex.
  EXPECT_EQ(TS.ToString(), "31 00 05 BF 21");
  EXPECT_EQ(TS.DecodeValue(), 90000u);

  struct ShiftCase {
    int64_t Offset;
    int64_t PTS, DTS;
  };
  // The offset is added to both stamps and results below zero stop at zero. With -86400 the PTS
  // becomes 3600 and the DTS exactly 0; with -100000 both would be negative and both become 0.
  const ShiftCase Cases[] = {{1000, 91000, 87400}, {-86400, 3600, 0}, {-100000, 0, 0}, {0, 90000, 86400}};
  for (const auto& C : Cases) {
    ByteBuilder Video = Packet(0xE0, {0, 0, 1}, true);
    ASSERT_TRUE(ShiftPackTimeStamps(Video.Bytes().data(), C.Offset));
    int64_t PTS = 0, DTS = 0;
    ASSERT_TRUE(GetPackTimeStamps(Video.Data(), PTS, DTS));
    EXPECT_EQ(PTS, C.PTS) << C.Offset;
    EXPECT_EQ(DTS, C.DTS) << C.Offset;
    // Byte 9 of the packet is the first PTS byte: six bytes of start code and length, then three
    // of extension header.
    EXPECT_EQ(Video.Data()[14 + 9] & 0xF0, 0x30) << "the field's prefix stays";
  }
  int64_t PTS = 0, DTS = 0;
  ByteBuilder Nav = NavPack();
  EXPECT_FALSE(GetPackTimeStamps(Nav.Data(), PTS, DTS));
  EXPECT_FALSE(ShiftPackTimeStamps(Nav.Bytes().data(), 5));
  ByteBuilder Audio = Packet(0xC0, {1, 2});
  ASSERT_TRUE(GetPackTimeStamps(Audio.Data(), PTS, DTS));
  EXPECT_EQ(PTS, 90000);
  // Here an absent DTS is -1, unlike GetDTS, because 0 is a legal result of a shift.
  EXPECT_EQ(DTS, -1);
}

}  // namespace
}  // namespace zv
