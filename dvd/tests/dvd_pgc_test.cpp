/*
 * Checks the reading of one program chain and the small value types inside its header. BuildPGC
 * turns a PGCLayout into bytes, recording where each part starts in the header's offset fields as
 * it goes, and ThxDVD_PGC reads them back from a memory stream. One test damages the layout or
 * limits the readable range and compares error texts. The next queries the parsed parts. The
 * remaining tests feed raw bytes straight into the time, colour, mode and category types and need
 * no stream.
 */
#include <gtest/gtest.h>

#include "HX.DVD.PGCTypes.h"
#include "HX.DVD.Reader.h"
#include "dvd_test_support.h"

namespace zv {
namespace {

using test::ByteBuilder;

// A PGC laid out as authoring tools write it: header, command table,
// program map, cell playback and cell position tables, one after the other.
struct PGCLayout {
  // The defaults give a 346-byte chain: header to 236, commands to 260, program map to 262, cell
  // playback to 334, cell positions to 346. Changing a count moves the parts behind it.
  int Programs = 2;
  int Cells = 3;
  int Pre = 1, Post = 1, CellCommands = 0;
  // Switching a part off leaves its header offset at 0, which the reader takes as absent. That
  // differs from a part that is present but has no entries, such as a command table with zero
  // counts.
  bool WithCommands = true, WithMap = true, WithCells = true, WithPositions = true;
  int LastByteAdjust = 0;  // added to the command table's LastByte
};

ByteBuilder BuildPGC(const PGCLayout& S) {
  ByteBuilder B(236);
  B.U8(2, static_cast<uint8_t>(S.Programs)).U8(3, static_cast<uint8_t>(S.Cells));
  B.Raw(4, {0x00, 0x00, 0x06, 0x40});  // 6 s at 25 fps
  B.U16(156, 2);                        // next PGC
  size_t At = 236;
  if (S.WithCommands) {
    const int N = S.Pre + S.Post + S.CellCommands;
    B.U16(228, static_cast<uint16_t>(At));
    B.U16(At, static_cast<uint16_t>(S.Pre)).U16(At + 2, static_cast<uint16_t>(S.Post));
    B.U16(At + 4, static_cast<uint16_t>(S.CellCommands));
    // The last byte's index counts from the table's own start. One pre and one post command give 8
    // + 2 * 8 - 1 = 23.
    B.U16(At + 6, static_cast<uint16_t>(8 + N * 8 - 1 + S.LastByteAdjust));
    // Byte 5 numbers the commands through the three groups, so with one pre command the first post
    // command carries 2. This shows that the reader splits the list at the right place.
    for (int I = 0; I < N; ++I) B.Raw(At + 8 + I * 8, {0x71, 0x00, 0x00, 0x03, 0x00, static_cast<uint8_t>(I + 1), 0, 0});
    At += 8 + N * 8;
  }
  if (S.WithMap) {
    B.U16(230, static_cast<uint16_t>(At));
    // Programs start at cells 1, 3, 5 and so on. With the default counts program 1 has cells 1 and
    // 2, and program 2 has cell 3.
    for (int I = 0; I < S.Programs; ++I) B.U8(At + I, static_cast<uint8_t>(1 + I * 2));
    At += S.Programs;
  }
  if (S.WithCells) {
    B.U16(232, static_cast<uint16_t>(At));
    for (int I = 0; I < S.Cells; ++I) {
      B.U32(At + I * 24 + 8, I * 100);
      B.U32(At + I * 24 + 20, I * 100 + 99);
    }
    At += S.Cells * 24;
  }
  if (S.WithPositions) {
    B.U16(234, static_cast<uint16_t>(At));
    for (int I = 0; I < S.Cells; ++I) B.U16(At + I * 4, 1).U8(At + I * 4 + 3, static_cast<uint8_t>(I + 1));
    At += S.Cells * 4;
  }
  // The size ends exactly at the last part, so cutting a single byte already damages the cell
  // positions.
  return B.Resize(At);
}

struct ReadCase {
  const char* Name;
  ByteBuilder Bytes;
  int64_t Limit;  // -1: the stream's end
  const char* Error;  // "" when the PGC reads
};

TEST(DVDProgramChain, ReaderCases) {
  PGCLayout Plain;
  PGCLayout Bare;
  Bare.WithCommands = Bare.WithMap = Bare.WithCells = Bare.WithPositions = false;
  // LastByte becomes 24 while the counts still call for 23. The stream itself is long enough, so
  // the mismatch is what gets reported.
  PGCLayout BadLastByte;
  BadLastByte.LastByteAdjust = 1;
  PGCLayout NoCommands;
  NoCommands.Pre = NoCommands.Post = 0;
  const size_t PlainSize = BuildPGC(Plain).Size();
  // The errors fall into two kinds: counts that disagree inside the data give "Invalid header",
  // and reads beyond the stream or the limit give "Unexpected end of stream". A limit of 342 cuts
  // into the positions at 334 to 345, and one of 246 into the commands at 236 to 259.
  ReadCase Cases[] = {
      {"plain", BuildPGC(Plain), -1, ""},
      {"all offsets 0", BuildPGC(Bare), -1, ""},
      {"empty command table", BuildPGC(NoCommands), -1, ""},
      {"command counts against LastByte", BuildPGC(BadLastByte), -1, "Invalid header"},
      {"header cut", BuildPGC(Plain).Resize(100), -1, "Unexpected end of stream"},
      {"positions cut", BuildPGC(Plain).Resize(PlainSize - 1), -1, "Unexpected end of stream"},
      // The enclosing table ends before the PGC's last part: not read past it.
      {"past the table", BuildPGC(Plain), static_cast<int64_t>(PlainSize - 4), "Unexpected end of stream"},
      {"commands past the table", BuildPGC(Plain), 236 + 10, "Unexpected end of stream"},
      {"cell count past the data", BuildPGC(Plain).U8(3, 200), -1, "Unexpected end of stream"},
      {"command offset past the data", BuildPGC(Plain).U16(228, 60000), -1, "Unexpected end of stream"},
  };
  for (auto& C : Cases) {
    TMemoryStream Stream;
    C.Bytes.Fill(Stream);
    ThxDVD_PGC PGC;
    std::string Error;
    try {
      // Error stays empty when nothing is thrown, which matches the "" of the good cases. Another
      // exception type is not caught here and fails the test.
      PGC.InitFromStream(Stream, C.Limit);
    } catch (const EDVDError& E) {
      Error = E.what();
    }
    EXPECT_EQ(Error, C.Error) << C.Name;
  }
}

TEST(DVDProgramChain, PartsAndLookups) {
  TMemoryStream Stream;
  BuildPGC(PGCLayout()).Fill(Stream);
  ThxDVD_PGC PGC;
  PGC.InitFromStream(Stream);
  EXPECT_TRUE(PGC.HasCommandTable() && PGC.HasProgramMap() && PGC.HasCellPlayback() && PGC.HasCellPosition());
  ASSERT_EQ(PGC.FCommandTable.FPreCommands.size(), 1u);
  EXPECT_EQ(PGC.FCommandTable.FPostCommands[0].FBytes[5], 2);
  EXPECT_EQ(PGC.FProgramMap, (std::vector<uint8_t>{1, 3}));
  ASSERT_EQ(PGC.FCellPlayback.size(), 3u);
  EXPECT_EQ(PGC.FCellPosition[2].CellID, 3);
  EXPECT_EQ(PGC.FindCellNumForSector(0), 1);
  EXPECT_EQ(PGC.FindCellNumForSector(150), 2);
  EXPECT_EQ(PGC.FindCellNumForSector(299), 3);
  // The last cell ends at sector 299, so 300 belongs to no cell. Cells count from 1, which leaves
  // 0 free to mean not found.
  EXPECT_EQ(PGC.FindCellNumForSector(300), 0);
  EXPECT_EQ(PGC.FindProgramNumberForCellNum(0), 0);  // before the first program's first cell
  EXPECT_EQ(PGC.FindProgramNumberForCellNum(1), 1);
  EXPECT_EQ(PGC.FindProgramNumberForCellNum(2), 1);
  EXPECT_EQ(PGC.FindProgramNumberForCellNum(3), 2);
  // The answer is the last program whose first cell is not above the given one. Cell 9 does not
  // exist, yet it still maps to program 2, since the lookup does not compare with the number of
  // cells.
  EXPECT_EQ(PGC.FindProgramNumberForCellNum(9), 2);
  const std::string Text = PGC.ToString();
  EXPECT_NE(Text.find("NumberOfPrograms: 2; NumberOfCells: 3; PlaybackTime: 00:00:06.00 25fps"), std::string::npos);
  EXPECT_NE(Text.find("71 00 00 03 00 01 00 00  Set mov"), std::string::npos) << Text;
  EXPECT_NE(Text.find("Program map: 1 3"), std::string::npos);
  EXPECT_NE(Text.find("VOBID: 1; CellID: 2"), std::string::npos);

  ThxDVD_PGC Bare;
  PGCLayout BareSpec;
  BareSpec.WithCommands = BareSpec.WithMap = BareSpec.WithCells = BareSpec.WithPositions = false;
  BuildPGC(BareSpec).Fill(Stream);
  Bare.InitFromStream(Stream);
  // Lookups walk what was read, not the header's counts.
  EXPECT_EQ(Bare.FindCellNumForSector(0), 0);
  EXPECT_EQ(Bare.FindProgramNumberForCellNum(1), 0);
  EXPECT_NE(Bare.ToString().find("Cell playback table: none"), std::string::npos);
}

// Hours, minutes, seconds and frames are in BCD, and the top two bits of the last byte give the
// frame rate. PTS counts 90000 ticks a second.
struct TimeCase {
  uint8_t Bytes[4];
  int64_t PTS;
  const char* Text;
  const char* Duration;
};

TEST(DVDProgramChain, PlaybackTimes) {
  // 0x52 is rate 1 (25 fps) and frame 12. 3723 seconds * 90000 + 12 * 3600 = 335113200. 0xD5 is
  // rate 3 and frame 15, at 3000 ticks a frame. Rates 0 and 2 have no known frame length, so their
  // frames are printed but left out of the PTS. The duration text drops the hours when they are
  // zero.
  const TimeCase Cases[] = {
      {{0x01, 0x02, 0x03, 0x52}, 335113200, "01:02:03.12 25fps", "01:02:03.12"},
      {{0x00, 0x00, 0x01, 0xD5}, 90000 + 15 * 3000, "00:00:01.15 30fps", "00:01.15"},
      {{0x00, 0x00, 0x01, 0x12}, 90000, "00:00:01.12 ??fps", "00:01.12"},
      {{0x00, 0x00, 0x01, 0x92}, 90000, "00:00:01.12 ??fps", "00:01.12"},
      {{0x00, 0x59, 0x59, 0x40}, 59 * 5400000LL + 59 * 90000, "00:59:59.00 25fps", "59:59.00"},
  };
  for (const auto& C : Cases) {
    ThxDVD_PlaybackTime T;
    std::copy(C.Bytes, C.Bytes + 4, T.FBytes);
    EXPECT_EQ(T.AsPTS(), C.PTS) << C.Text;
    EXPECT_EQ(T.ToString(), C.Text);
    EXPECT_EQ(T.ToDurationString(), C.Duration);
  }
}

TEST(DVDProgramChain, ColoursAndModes) {
  struct ColourCase {
    uint8_t Y, Cr, Cb;
    uint32_t RGB;
  };
  // Luma is used as it stands, so 16 stays 0x10 and is not stretched to black. For Y 235 and Cr
  // 240, red is 235 + 1.402 * 112, about 392, and is clamped to FF; green is 235 - 0.714 * 112,
  // about 155 or 9B; blue stays 235 or EB. The third row clamps at zero instead.
  const ColourCase Cases[] = {
      {16, 128, 128, 0x101010}, {235, 240, 128, 0xFF9BEB}, {0, 0, 0, 0x008700}, {255, 128, 255, 0xFFD3FF}};
  for (const auto& C : Cases) {
    // Cr comes before Cb in the four bytes, after an unused first one. Swapping them would
    // exchange the red and blue shifts.
    ThxDVD_PGC_Color Colour{0, C.Y, C.Cr, C.Cb};
    EXPECT_EQ(Colour.ToRGBInt(), C.RGB) << int(C.Y) << " " << int(C.Cr) << " " << int(C.Cb);
  }
  ThxDVD_PGC_Color Grey{0, 16, 128, 128};
  EXPECT_EQ(Grey.ToPaletteStr(), "101010");
  EXPECT_EQ(Grey.ToString(), "Y:16 Cr:128 Cb:128");
  ThxDVD_PGC_Header Header;
  Header.ColorTable[3] = Grey;
  EXPECT_EQ(Header.ColorTableRGB()[3], 0x101010u);

  EXPECT_STREQ(ThxDVD_PGC_PlaybackMode{0}.ToString(), "mSequential");
  // The top bit chooses shuffle over random, and the low seven bits hold the program count less
  // one: 3 stands for 4 programs. A byte of zero means sequential.
  EXPECT_STREQ(ThxDVD_PGC_PlaybackMode{0x83}.ToString(), "mShuffle");
  EXPECT_EQ(ThxDVD_PGC_PlaybackMode{0x83}.ProgramCount(), 4);
  EXPECT_STREQ(ThxDVD_PGC_PlaybackMode{0x03}.ToString(), "mRandom");

  // The top bit of the first byte marks the stream as present and is removed from the number, so
  // 0x81 prints as 1. The audio entry works alike: 0x82 gives 2, and a zeroed entry is not
  // available.
  ThxDVD_PGC_SPST_CTL Sub{{0x81, 0x02, 0x03, 0x04}};
  EXPECT_EQ(Sub.ToString(), "Stream numbers: 4x3: 1, Wide: 2, Letterbox: 3, PanScan: 4");
  ThxDVD_PGC_AST_CTL Audio{{0x82, 0}};
  EXPECT_EQ(Audio.ToString(), "Stream or Substream number 2");
  EXPECT_EQ(ThxDVD_PGC_AST_CTL().ToString(), "Stream not available");

  // 0x5C is 01 01 1100 in bits: first cell of a block, angle block, then the multiplex and
  // interleave flags. The still-mode flag is 0x40 in the second byte, and the last two bytes are
  // the still time and the command number.
  ThxDVD_PGC_CellCategory Cell{{0x5C, 0x40, 5, 2}};
  EXPECT_EQ(Cell.BlockMode(), ThxDVD_PGC_CellCategory::cFirstOfAngle);
  EXPECT_TRUE(Cell.IsAngleBlock());
  EXPECT_EQ(Cell.ToString(),
            "CellType: cFirstOfAngle; BlockType: bAngle; Flags: SeamlessMultiplex Interleaved VOBUStillMode; "
            "ApplicationCellType: 0; CellStillTime: 5; CellCommandNumber: 2");
  EXPECT_NE(ThxDVD_PGC_CellCategory().ToString().find("; Flags: none"), std::string::npos);
}

}  // namespace
}  // namespace zv
