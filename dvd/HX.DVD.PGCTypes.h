// Program chains (PGC) as the information files store them: the 236-byte
// header with its stream controls and colour table, the pre-, post- and
// cell commands, the program map, and the cell playback and position
// tables; with the playback time, colour and cell category values they are
// built from. Every record keeps the disc's big-endian bytes and decodes
// them through accessors, so a record read from a damaged file still
// answers something for every question and never reads past itself.
//
// Reading is bounded: a PGC is read only within the table that holds it
// (its limit), each count is checked against the bytes left before anything
// is allocated, and lookups walk the arrays that were read, never the
// header's counts. Short data raises "Unexpected end of stream", a command
// table that contradicts its counts "Invalid header".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "HX.DVD.BaseTypes.h"
#include "HX.DVD.VMTypes.h"
#include "HX.Streams.h"

namespace zv {

// Hours, minutes, seconds in BCD, then the frame rate (bits 7-6 of byte 3:
// 1 = 25 fps, 3 = 30 fps) and the frame count in BCD.
struct ThxDVD_PlaybackTime {
  uint8_t FBytes[4] = {};

  int Hours() const;
  int Minutes() const;
  int Seconds() const;
  int Frames() const;
  int FrameRateCode() const { return FBytes[3] >> 6; }
  // 25, 30, or 0 for an unknown rate (whose frames are not counted).
  int FramesPerSecond() const;
  // The time in 90 kHz units.
  int64_t AsPTS() const;
  // "%.2d:%.2d:%.2d.%.2d %s" with "25fps", "30fps" or "??fps".
  std::string ToString() const;
  // "%.2d:%.2d:%.2d.%.2d" with hours, else "%.2d:%.2d.%.2d".
  std::string ToDurationString() const;
};

// Audio stream control: bit 7 of byte 0 = available, bits 2-0 the physical stream.
struct ThxDVD_PGC_AST_CTL {
  uint8_t FBytes[2] = {};
  bool Available() const { return (FBytes[0] & 0x80) != 0; }
  uint8_t StreamNumber() const { return FBytes[0] & 0x07; }
  std::string ToString() const;
};

// Subpicture stream control: bit 7 of byte 0 = available; the low nibbles
// of bytes 0 to 3 the physical streams for 4:3, wide, letterbox, pan-scan.
struct ThxDVD_PGC_SPST_CTL {
  uint8_t FBytes[4] = {};
  bool Available() const { return (FBytes[0] & 0x80) != 0; }
  uint8_t Stream4x3() const { return FBytes[0] & 0x0F; }
  uint8_t StreamWide() const { return FBytes[1] & 0x0F; }
  uint8_t StreamLetterbox() const { return FBytes[2] & 0x0F; }
  uint8_t StreamPanScan() const { return FBytes[3] & 0x0F; }
  std::string ToString() const;
};

// 0 sequential; else bit 7 shuffle (clear: random), (value and 127) + 1 programs.
struct ThxDVD_PGC_PlaybackMode {
  uint8_t FValue = 0;
  bool IsSequential() const { return FValue == 0; }
  bool IsShuffle() const { return FValue != 0 && (FValue & 0x80) != 0; }
  bool IsRandom() const { return FValue != 0 && (FValue & 0x80) == 0; }
  int ProgramCount() const { return (FValue & 127) + 1; }
  // "mSequential", "mRandom", "mShuffle"
  const char* ToString() const;
};

struct ThxDVD_PGC_Color {
  uint8_t Reserved = 0;
  uint8_t Y = 0;
  uint8_t Cr = 0;
  uint8_t Cb = 0;

  // BT.601 conversion, each channel clamped to 0..255 and truncated.
  void ToRGB(uint8_t& R, uint8_t& G, uint8_t& B) const;
  uint32_t ToRGBInt() const;  // R * 65536 + G * 256 + B
  std::string ToPaletteStr() const;  // "RRGGBB", two hexadecimal digits each
  std::string ToString() const;      // "Y:%d Cr:%d Cb:%d"
};

struct ThxDVD_PGC_Header {
  ThxBigEndian16 Padding;
  uint8_t NumberOfPrograms = 0;
  uint8_t NumberOfCells = 0;
  ThxDVD_PlaybackTime PlaybackTime;
  ThxDVD_UOPS ProhibitedOps;
  ThxDVD_PGC_AST_CTL AudioStreamCtrl[8];
  ThxDVD_PGC_SPST_CTL SubpictureCtrl[32];
  ThxBigEndian16 NextPGCNumber;  // 0 = none
  ThxBigEndian16 PrevPGCNumber;
  ThxBigEndian16 GoUpPGCNumber;
  ThxDVD_PGC_PlaybackMode PlaybackMode;
  uint8_t StillTime = 0;  // seconds
  ThxDVD_PGC_Color ColorTable[16];
  ThxBigEndian16 Offset_Commands;  // from the PGC start; 0 = none
  ThxBigEndian16 Offset_ProgramMap;
  ThxBigEndian16 Offset_CellPlayback;
  ThxBigEndian16 Offset_CellPosition;

  ThxDVD_PGC_ColorTableRGB ColorTableRGB() const;
  std::string ToString() const;
};
static_assert(sizeof(ThxDVD_PGC_Header) == 236);

struct ThxDVD_PGC_CommandTable {
  struct THeader {
    ThxBigEndian16 PreCount;
    ThxBigEndian16 PostCount;
    ThxBigEndian16 CellCount;
    ThxBigEndian16 LastByte;  // offset of the table's last byte from its start
  };
  THeader FHeader;
  std::vector<ThxDVD_VM_Instruction> FPreCommands;
  std::vector<ThxDVD_VM_Instruction> FPostCommands;
  std::vector<ThxDVD_VM_Instruction> FCellCommands;

  // Reads the table at the stream's position; it must end before Limit.
  void InitFromStream(TStream& Stream, int64_t Limit);
  std::string ToString() const;
};
static_assert(sizeof(ThxDVD_PGC_CommandTable::THeader) == 8);

// Byte 0: block mode (bits 7-6), block type (5-4), seamless multiplex (3),
// interleaved (2), SCR discontinuity (1); byte 1: VOBU still (6),
// restricted (5), application cell type (4-0); byte 2 the still time;
// byte 3 the 1-based cell command (0 = none).
struct ThxDVD_PGC_CellCategory {
  uint8_t FBytes[4] = {};

  enum TBlockMode : uint8_t { cNormal = 0, cFirstOfAngle = 1, cMiddleOfAngle = 2, cLastOfAngle = 3 };
  TBlockMode BlockMode() const { return static_cast<TBlockMode>(FBytes[0] >> 6); }
  bool IsAngleBlock() const { return ((FBytes[0] >> 4) & 3) == 1; }
  bool SeamlessMultiplex() const { return (FBytes[0] & 0x08) != 0; }
  bool Interleaved() const { return (FBytes[0] & 0x04) != 0; }
  bool SCRDiscontinuity() const { return (FBytes[0] & 0x02) != 0; }
  bool VOBUStillMode() const { return (FBytes[1] & 0x40) != 0; }
  bool Restricted() const { return (FBytes[1] & 0x20) != 0; }
  uint8_t ApplicationCellType() const { return FBytes[1] & 0x1F; }
  uint8_t CellStillTime() const { return FBytes[2]; }
  uint8_t CellCommandNumber() const { return FBytes[3]; }
  std::string ToString() const;
};

struct ThxDVD_PGC_CellPlayback {
  ThxDVD_PGC_CellCategory Category;
  ThxDVD_PlaybackTime PlaybackTime;
  ThxBigEndian32 FirstVOBUStartSector;  // relative to the domain's VOB set
  ThxBigEndian32 FirstILVUEndSector;
  ThxBigEndian32 LastVOBUStartSector;
  ThxBigEndian32 LastVOBUEndSector;

  bool SectorInCell(int64_t Sector) const {
    return FirstVOBUStartSector.Value() <= Sector && Sector <= LastVOBUEndSector.Value();
  }
  std::string ToString() const;
};
static_assert(sizeof(ThxDVD_PGC_CellPlayback) == 24);

struct ThxDVD_PGC_CellPosition {
  ThxBigEndian16 VOBID;
  uint8_t Reserved = 0;
  uint8_t CellID = 0;
  std::string ToString() const;
};
static_assert(sizeof(ThxDVD_PGC_CellPosition) == 4);

struct ThxDVD_PGC {
  ThxDVD_PGC_Header FPGCHeader;
  ThxDVD_PGC_CommandTable FCommandTable;
  std::vector<uint8_t> FProgramMap;  // first cell of each program
  std::vector<ThxDVD_PGC_CellPlayback> FCellPlayback;
  std::vector<ThxDVD_PGC_CellPosition> FCellPosition;

  // Reads the PGC at the stream's position. Limit is the end of the table
  // holding it (-1: the stream's end); no part is read beyond it.
  void InitFromStream(TStream& Stream, int64_t Limit = -1);

  bool HasCommandTable() const { return FPGCHeader.Offset_Commands.Value() != 0; }
  bool HasProgramMap() const { return FPGCHeader.Offset_ProgramMap.Value() != 0; }
  bool HasCellPlayback() const { return FPGCHeader.Offset_CellPlayback.Value() != 0; }
  bool HasCellPosition() const { return FPGCHeader.Offset_CellPosition.Value() != 0; }

  // The 1-based number of the first cell holding the sector; 0 when none.
  int FindCellNumForSector(int64_t Sector) const;
  // The last program whose first cell is at or before CellNum; 0 when none.
  int FindProgramNumberForCellNum(int CellNum) const;
  std::string ToString() const;
};

}  // namespace zv
