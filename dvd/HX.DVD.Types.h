// The tables of DVD-Video information files (VIDEO_TS.IFO and
// VTS_nn_0.IFO, and their .BUP copies): the video manager and title-set
// headers, the stream attributes, and the title, chapter, PGC, menu,
// attribute, cell address, VOBU address and time-map tables, each with its
// reader and the lookups the video manager, the title sets, the disc and the
// virtual machine use.
//
// Every record keeps the file's big-endian bytes and decodes them through
// accessors. Each reader starts at the stream's position (the table's
// start), checks the table's counts and offsets against its header and the
// stream before it reads or allocates anything, and raises
// "Unexpected end of stream" for short data or "Invalid header" for a table
// that contradicts itself; nothing is read beyond the stream. Accessors and
// lookups never raise: a lookup without a result answers 0, -1 or false.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "HX.DVD.BaseTypes.h"
#include "HX.DVD.StreamAttributes.h"
#include "HX.DVD.PGCTypes.h"
#include "HX.DVD.Reader.h"
#include "HX.Streams.h"

namespace zv {

constexpr int64_t DVDSectorSize = 2048;

// Reads a table at a sector of an information file. An optional table whose
// sector is 0 is absent and stays empty; a required one is read wherever
// its sector points.
template <typename TTable>
void DVDReadTableAtSector(TStream& Stream, uint32_t Sector, TTable& Table, bool Optional = true) {
  Table = TTable();
  if (Optional && Sector == 0) return;
  DVDSeek(Stream, Sector * DVDSectorSize);
  Table.InitFromStream(Stream);
}
// The same for a table that can name the same bytes many times, counted
// against the budget of its file.
template <typename TTable>
void DVDReadTableAtSector(TStream& Stream, uint32_t Sector, TTable& Table, ThxDVDReadBudget& Budget,
                          bool Optional = true) {
  Table = TTable();
  if (Optional && Sector == 0) return;
  DVDSeek(Stream, Sector * DVDSectorSize);
  Table.InitFromStream(Stream, Budget);
}

// ---- Stream attributes --------------------------------------------------------

struct ThxDVD_SPECVER {
  uint8_t FBytes[2] = {};
  std::string ToString() const;  // high nibble of byte 1, ".", low nibble
};

struct ThxDVD_Resolution {
  int32_t Width = 0;
  int32_t Height = 0;
};

struct ThxDVD_VideoAttributes {
  uint8_t FAttributes[2] = {};

  enum TCodingMode : uint8_t { cmMPEG1, cmMPEG2 };
  enum TStandard : uint8_t { sNTSC, sPAL };
  enum TAspect : uint8_t { a43, a169 };
  enum TResolution : uint8_t { r720 = 0, r704 = 1, r352 = 2, r352half = 3 };

  TCodingMode CodingMode() const { return FAttributes[0] >= 64 ? cmMPEG2 : cmMPEG1; }
  TStandard Standard() const { return ((FAttributes[0] >> 4) & 3) == 1 ? sPAL : sNTSC; }
  TAspect Aspect() const { return ((FAttributes[0] >> 2) & 3) == 3 ? a169 : a43; }
  bool AutoPanScanDisallowed() const { return (FAttributes[0] & 0x02) != 0; }
  bool AutoLetterboxDisallowed() const { return (FAttributes[0] & 0x01) != 0; }
  TResolution Resolution() const { return static_cast<TResolution>((FAttributes[1] >> 2) & 3); }
  bool Letterboxed() const { return (FAttributes[1] & 0x02) != 0; }
  bool Film() const { return (FAttributes[1] & 0x01) != 0; }
  // 576 lines for PAL, 480 otherwise; 720, 704 or 352 columns; half the
  // lines at resolution 3.
  ThxDVD_Resolution GetStorageResolution() const;
  std::string ToString() const;
  // "720x576 4:3 PAL": the storage resolution, the aspect and the standard.
  std::string ToDescString() const;
};

// The stream attributes of a menu VOB set (one subpicture entry).
struct ThxDVD_M_VOBS_Attributes {
  ThxDVD_VideoAttributes VideoAttributes;
  uint8_t Padding0 = 0;
  uint8_t AudioCount = 0;
  ThxDVD_AudioAttributes AudioAttributes[8];
  uint8_t Padding1[16] = {};
  uint8_t Padding2 = 0;
  uint8_t SubPictureCount = 0;
  ThxDVD_SubPictureAttributes SubPictureAttributes;
  uint8_t Reserved[164] = {};

  int AudioStreamCount() const { return AudioCount < 8 ? AudioCount : 8; }
  std::string ToString() const;
  std::string ToDescString() const;
};
static_assert(sizeof(ThxDVD_M_VOBS_Attributes) == 256);

// The stream attributes of a title VOB set.
struct ThxDVD_T_VOBS_Attributes {
  ThxDVD_VideoAttributes VideoAttributes;
  uint8_t Padding0 = 0;
  uint8_t AudioCount = 0;
  ThxDVD_AudioAttributes AudioAttributes[8];
  uint8_t Padding1[16] = {};
  uint8_t Padding2 = 0;
  uint8_t SubPictureCount = 0;
  ThxDVD_SubPictureAttributes SubPictureAttributes[32];
  uint8_t Padding3[2] = {};
  uint8_t MultiChannelExt[192] = {};
  uint8_t Reserved[40] = {};

  int AudioStreamCount() const { return AudioCount < 8 ? AudioCount : 8; }
  int SubPictureStreamCount() const { return SubPictureCount < 32 ? SubPictureCount : 32; }
  std::string ToString() const;
  std::string ToDescString() const;
};
static_assert(sizeof(ThxDVD_T_VOBS_Attributes) == 512);

// ---- Information file headers ---------------------------------------------------

struct ThxDVD_VMGM_MAT {
  char ID[12] = {};
  ThxBigEndian32 VMGLastSector;
  uint8_t Padding0[12] = {};
  ThxBigEndian32 VMGILastSector;
  ThxDVD_SPECVER SpecVer;
  uint8_t VMGCat0 = 0;
  uint8_t RegionMask = 0;
  ThxBigEndian16 VMGCat1;
  ThxBigEndian16 NumVolumes;
  ThxBigEndian16 CurVolume;
  uint8_t DiscSide = 0;
  uint8_t Padding1[19] = {};
  ThxBigEndian16 NumVideoTitleSets;
  char ProviderID[32] = {};
  uint8_t VMGPosCode[8] = {};
  uint8_t Padding2[24] = {};
  ThxBigEndian32 VMGI_MAT_EndByte;
  ThxBigEndian32 FP_PGC_StartByte;  // byte offset in the file
  uint8_t Padding3[56] = {};
  ThxBigEndian32 VMGM_VOBS_Sector;
  ThxBigEndian32 VMG_PTT_SRPT_Sector;
  ThxBigEndian32 VMGM_PGCI_UT_Sector;
  ThxBigEndian32 VMG_PTL_MAIT_Sector;
  ThxBigEndian32 VMG_VTS_ATRT_Sector;
  ThxBigEndian32 VMG_TXTDT_MG_Sector;
  ThxBigEndian32 VMGM_C_ADT_Sector;
  ThxBigEndian32 VMGM_VOBU_ADMAP_Sector;
  uint8_t Padding4[32] = {};
  ThxDVD_M_VOBS_Attributes VMGM_VOBS_Attributes;

  std::string IDString() const;
  std::string ToString() const;
};
static_assert(sizeof(ThxDVD_VMGM_MAT) == 512);

struct ThxDVD_VTSI_MAT {
  char ID[12] = {};
  ThxBigEndian32 VTSLastSector;
  uint8_t Padding0[12] = {};
  ThxBigEndian32 VMGILastSector;
  ThxDVD_SPECVER SpecVer;
  ThxBigEndian32 VTSCategory;
  uint8_t Padding1[90] = {};
  ThxBigEndian32 VTSI_MAT_EndByte;
  uint8_t Padding2[60] = {};
  ThxBigEndian32 VTSM_VOBS_Sector;
  ThxBigEndian32 VTST_VOBS_Sector;
  ThxBigEndian32 VTS_PTT_SRPT_Sector;
  ThxBigEndian32 VTS_PGCI_UT_Sector;
  ThxBigEndian32 VTSM_PGCI_UT_Sector;
  ThxBigEndian32 VTS_TMAPTI_Sector;
  ThxBigEndian32 VTSM_C_ADT_Sector;
  ThxBigEndian32 VTSM_VOBU_ADMAP_Sector;
  ThxBigEndian32 VTS_C_ADT_Sector;
  ThxBigEndian32 VTS_VOBU_ADMAP_Sector;
  uint8_t Padding3[24] = {};
  ThxDVD_M_VOBS_Attributes VTSM_VOBS_Attributes;
  ThxDVD_T_VOBS_Attributes VTST_VOBS_Attributes;

  std::string IDString() const;
  std::string ToString() const;
};
static_assert(sizeof(ThxDVD_VTSI_MAT) == 1024);

// ---- Title table (video manager) ---------------------------------------------------

struct ThxDVD_VMG_TitleDetails {
  uint8_t TitleType = 0;
  uint8_t NumberOfAngles = 0;
  ThxBigEndian16 NumberOfChapters;
  uint8_t VMGParentalMask = 0;
  uint8_t VTSParentalMask = 0;
  uint8_t VTSNumberContaining = 0;  // title-set number
  uint8_t NumberInVTS = 0;          // title number within the set
  ThxBigEndian32 StartSectorOfDisc;

  int TitleSetIndex() const { return VTSNumberContaining - 1; }
  int TitleUnitIndex() const { return NumberInVTS - 1; }
  bool IsSequential() const { return (TitleType & 0x40) == 0; }
  bool UOPChapterPlayOrSearch() const { return (TitleType & 0x01) != 0; }  // "uPTTPlayOrSearch"
  bool UOPTimePlayOrSearch() const { return (TitleType & 0x02) != 0; }     // "uTimePlayOrSearch"
  std::string ToString() const;
};
static_assert(sizeof(ThxDVD_VMG_TitleDetails) == 12);

struct ThxDVD_VMG_TT_SRPT {
  struct THeader {
    ThxBigEndian16 NumberOfTitles;
    ThxBigEndian16 Padding0;
    ThxBigEndian32 LastTableByte;
  };
  THeader FHeader;
  std::vector<ThxDVD_VMG_TitleDetails> FTitles;

  void InitFromStream(TStream& Stream);
  int TitleCount() const { return static_cast<int>(FTitles.size()); }
  // The 1-based number of the first title of title set VTSNum with number
  // VTSTTNum in the set; 0 when none.
  int FindTitleNumber(int VTSNum, int VTSTTNum) const;
  std::string ToString() const;
};

// ---- Chapter table (title set) ---------------------------------------------------------

struct TVTS_PTT {
  ThxBigEndian16 PGCNumber;
  ThxBigEndian16 ProgramNumber;
  int PGCIndex() const { return PGCNumber.Value() - 1; }
  int ProgramIndex() const { return ProgramNumber.Value() - 1; }
};
static_assert(sizeof(TVTS_PTT) == 4);

struct ThxDVD_VTS_PTT_SRPT {
  struct THeader {
    ThxBigEndian16 NumberOfTitleUnits;
    ThxBigEndian16 Padding;
    ThxBigEndian32 LastTableByte;
  };
  THeader FHeader;
  std::vector<ThxBigEndian32> FVTS_PTTOffsets;
  std::vector<std::vector<TVTS_PTT>> FVTS_TTU_PTTs;

  void InitFromStream(TStream& Stream);
  int TitleUnitCount() const { return static_cast<int>(FVTS_TTU_PTTs.size()); }
  int ChapterCount(int TitleIndex) const;  // 0 outside the table
  // The first title unit and chapter (1-based, table order) whose entry is
  // exactly this PGC and program; false with both 0 when none.
  bool GetChapterAndTitleUnitNumbers(int PGCNumber, int PGNumber, int& TitleUnitNum, int& ChapterNum) const;
  // The 0-based PGC and program of a chapter; false with both -1 outside the table.
  bool GetChapterProgramInfo(int TitleIndex, int ChapterIndex, int& PGCIndex, int& ProgramIndex) const;
  std::string ToString() const;
};

// ---- Title PGC table ---------------------------------------------------------------------

struct ThxDVD_PGCI_PGC_Info {
  uint8_t EntryMaskAndTitleNum = 0;  // bit 7 entry PGC, bits 6-0 title number
  uint8_t Padding = 0;
  ThxBigEndian16 ParentalMask;
  ThxBigEndian32 OffsetToPGC;  // from the table's start

  bool IsEntryPGC() const { return (EntryMaskAndTitleNum & 0x80) != 0; }
  int TitleNumber() const { return EntryMaskAndTitleNum & 0x7F; }
  std::string ToString() const;
};
static_assert(sizeof(ThxDVD_PGCI_PGC_Info) == 8);

struct ThxDVD_VTS_PGCI_UT {
  struct THeader {
    ThxBigEndian16 NumberOfPGCs;
    ThxBigEndian16 Padding;
    ThxBigEndian32 LastByte;
  };
  THeader FHeader;
  std::vector<ThxDVD_PGCI_PGC_Info> FPGCInfo;
  // One per row; rows that name the same offset share one PGC.
  std::vector<std::shared_ptr<const ThxDVD_PGC>> FPGCs;

  // Without a budget of the caller's, the stream's size sets it.
  void InitFromStream(TStream& Stream);
  void InitFromStream(TStream& Stream, ThxDVDReadBudget& Budget);
  int PGCCount() const { return static_cast<int>(FPGCs.size()); }
  std::string ToString() const;
};

// ---- Menu PGC table ----------------------------------------------------------------------

struct ThxDVD_LU_Entry {
  char LanguageCode[2] = {};
  uint8_t LanguageCodeExt = 0;
  uint8_t MenuExistence = 0;  // bit 7 title/root, 6 subpicture, 5 audio, 4 angle, 3 chapter
  ThxBigEndian32 LUStartByte;  // from the table's start

  std::string LanguageCodeString() const;
  std::string ToString() const;
};
static_assert(sizeof(ThxDVD_LU_Entry) == 8);

struct ThxDVD_LU_Header {
  ThxBigEndian16 NumberOfPGCs;
  ThxBigEndian16 Padding;
  ThxBigEndian32 LastByte;
};

struct ThxDVD_LU_Row {
  uint8_t PGCType = 0;  // bit 7 entry PGC; 0x80 + menu id marks a menu's entry
  uint8_t Padding = 0;
  ThxBigEndian16 ParentalMasks;
  ThxBigEndian32 PGCUnitStartByte;  // from the language unit's start

  bool IsEntryPGC() const { return (PGCType & 0x80) != 0; }
  // The menu id of an entry PGC (2 title, 3 root, 4 subpicture, 5 audio,
  // 6 angle, 7 chapter); 0 for a PGC that is no menu's entry.
  int MenuID() const;
  // "tTitleEntry", "tTitleMenu", "tRoot", "tSubPicture", "tAudio", "tAngle", "tChapter", "tNoMenu"
  const char* MenuTypeName() const;
  std::string ToString() const;
};
static_assert(sizeof(ThxDVD_LU_Row) == 8);

struct TVxxM_LU {
  int64_t StreamPos = 0;
  ThxDVD_LU_Header LUHeader;
  std::vector<ThxDVD_LU_Row> LURows;
  // One per row; rows of any unit of the table that name the same bytes
  // share one PGC.
  std::vector<std::shared_ptr<const ThxDVD_PGC>> PGCs;
};

struct ThxDVD_VxxM_PGCI_UT {
  struct THeader {
    ThxBigEndian16 NumberOfLanguageUnits;
    ThxBigEndian16 Padding;
    ThxBigEndian32 LastTableByte;
  };
  THeader FHeader;
  std::vector<ThxDVD_LU_Entry> FLUEntries;
  std::vector<TVxxM_LU> FLUs;

  void InitFromStream(TStream& Stream);
  void InitFromStream(TStream& Stream, ThxDVDReadBudget& Budget);
  int LUCount() const { return static_cast<int>(FLUs.size()); }
  std::string ToString() const;
};

// ---- Title-set attribute table (video manager) ------------------------------------------

struct ThxDVD_VTS_ATRT {
  ThxBigEndian32 LastByte;
  ThxBigEndian32 VTS_CAT;
  ThxDVD_M_VOBS_Attributes FVTSM_VOBS_Copy;
  ThxDVD_T_VOBS_Attributes FVTS_VOBS_Copy;
  bool FValidCopies = false;

  // Reads the record at the stream's position; it must end by Limit (the table's last byte).
  void InitFromStream(TStream& Stream, int64_t Limit);
  std::string ToString() const;
};

struct ThxDVD_VMG_VTS_ATRT {
  struct THeader {
    ThxBigEndian16 NumberOfVideoTitleSets;
    ThxBigEndian16 Padding;
    ThxBigEndian32 LastTableByte;
  };
  THeader FHeader;
  std::vector<ThxBigEndian32> FVTS_ATRT_Offset;
  std::vector<ThxDVD_VTS_ATRT> FVTS_ATRT;

  void InitFromStream(TStream& Stream);
  void InitFromStream(TStream& Stream, ThxDVDReadBudget& Budget);
  std::string ToString() const;
};

// ---- Cell address table --------------------------------------------------------------------

struct ThxDVD_CellAddress {
  ThxBigEndian16 VOBID;
  uint8_t CELLID = 0;
  uint8_t Reserved = 0;
  ThxBigEndian32 StartSectorInVOB;
  ThxBigEndian32 EndSectorInVOB;
  std::string ToString() const;
};
static_assert(sizeof(ThxDVD_CellAddress) == 12);

struct ThxDVD_C_ADT {
  struct THeader {
    ThxBigEndian16 NumberOfVOBs;
    ThxBigEndian16 Padding;
    ThxBigEndian32 LastByteOfTable;
  };
  THeader FHeader;
  std::vector<ThxDVD_CellAddress> FCells;
  int FCellCount = 0;

  void InitFromStream(TStream& Stream);
  std::string ToString() const;
};

// ---- VOBU address map ----------------------------------------------------------------------

struct ThxDVD_VOBU_ADMAP {
  ThxBigEndian32 FLastByte;
  std::vector<ThxBigEndian32> FStartSectors;  // ascending

  void InitFromStream(TStream& Stream);
  int Count() const { return static_cast<int>(FStartSectors.size()); }
  // With S[i-1] <= Sector < S[i]: S[i] with Next, else S[i-1]. A sector at
  // or after the last start lies in the last VOBU: found without Next, not
  // found with it. Below the first start: not found. Not found answers
  // false with VobuSector -1.
  bool FindVOBUStart(int64_t Sector, bool Next, int64_t& VobuSector) const;
  std::string ToString() const;
};

// ---- Time maps -------------------------------------------------------------------------------

struct ThxDVD_VTS_TMAP {
  struct TOffset {
    ThxBigEndian32 FValue;
    bool Discontinuity() const { return (FValue.Value() & 0x80000000u) != 0; }
    uint32_t Sector() const { return FValue.Value() & 0x7FFFFFFFu; }
  };
  uint8_t TimeUnit = 0;  // seconds per entry
  uint8_t Padding = 0;
  ThxBigEndian16 NumberOfEntries;
  std::vector<TOffset> FEntries;
  std::string ToString() const;
};

// Time map N belongs to title PGC N.
struct ThxDVD_VTS_TMAPTI {
  struct THeader {
    ThxBigEndian16 NumberOfTimeMaps;
    ThxBigEndian16 Padding;
    ThxBigEndian32 LastByteOfTable;
  };
  THeader FHeader;
  std::vector<ThxBigEndian32> FOffsets;
  std::vector<ThxDVD_VTS_TMAP> FTimeMaps;

  void InitFromStream(TStream& Stream);
  void InitFromStream(TStream& Stream, ThxDVDReadBudget& Budget);
  std::string ToString() const;
};

}  // namespace zv
