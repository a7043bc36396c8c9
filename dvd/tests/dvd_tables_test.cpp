/*
 * Checks the readers of the information tables, each of which turns a stream into vectors or
 * reports an EDVDError. A builder writes a small valid table; cases then overwrite one length,
 * count or offset and RunCases compares the error text. After the cases, a good table is read
 * again through ReadTable and its fields and lookups are checked. A later group makes many entries
 * name the same bytes, to bound the work a small file can cause. The last test covers stream
 * attributes, which are set directly in memory.
 */
#include <gtest/gtest.h>

#include "HX.DVD.Types.h"
#include "dvd_test_support.h"
#include "zv_test_support.h"

namespace zv {
namespace {

using test::ByteBuilder;

// Reads the table from the bytes (at Start); the error text or "".
template <typename TTable>
std::string ReadTable(TTable& Table, const ByteBuilder& Bytes, int64_t Start = 0) {
  // Catching the error here lets the case tables compare plain text. The table is passed in so
  // that the caller can look at it after the read, or read into it a second time.
  TMemoryStream Stream;
  Bytes.Fill(Stream, Start);
  try {
    Table.InitFromStream(Stream);
  } catch (const EDVDError& E) {
    return E.what();
  }
  return "";
}

struct Case {
  const char* Name;
  ByteBuilder Bytes;
  const char* Error;
};

template <typename TTable>
void RunCases(std::initializer_list<Case> Cases) {
  for (const Case& C : Cases) {
    // A new table for each case keeps the remains of a failed read out of the next one.
    TTable Table;
    EXPECT_EQ(ReadTable(Table, C.Bytes), C.Error) << C.Name;
  }
}

// ---- Title table --------------------------------------------------------------------

ByteBuilder TitleTable(int Titles, uint32_t LastTableByte) {
  // Titles alternate between two title sets. For three titles the pairs of set and unit are (1,1),
  // (2,1) and (1,2), the chapter counts 2, 3 and 4, and the last byte is 8 + 3 * 12 - 1 = 43.
  ByteBuilder B(8);
  B.U16(0, static_cast<uint16_t>(Titles)).U32(4, LastTableByte);
  for (int I = 0; I < Titles; ++I) {
    const size_t At = 8 + I * 12;
    B.U8(At + 1, 1).U16(At + 2, static_cast<uint16_t>(I + 2)).U8(At + 6, static_cast<uint8_t>(1 + I % 2));
    B.U8(At + 7, static_cast<uint8_t>(1 + I / 2)).U32(At + 8, 1000 * I);
  }
  return B;
}

TEST(DVDTables, TitleTableCases) {
  // LastTableByte has to agree exactly with the number of titles, so 44 is refused where 43
  // passes. With no titles the value is not held against the table, as 99 shows.
  RunCases<ThxDVD_VMG_TT_SRPT>({
      {"3 titles, LastTableByte 43", TitleTable(3, 43), ""},
      {"3 titles, LastTableByte 44", TitleTable(3, 44), "Invalid header"},
      {"no titles", TitleTable(0, 99), ""},
      {"titles cut", TitleTable(3, 43).Resize(30), "Unexpected end of stream"},
      {"header cut", ByteBuilder(5), "Unexpected end of stream"},
  });
  ThxDVD_VMG_TT_SRPT Table;
  ASSERT_EQ(ReadTable(Table, TitleTable(3, 43)), "");
  EXPECT_EQ(Table.TitleCount(), 3);
  EXPECT_EQ(Table.FindTitleNumber(2, 1), 2);
  EXPECT_EQ(Table.FindTitleNumber(1, 2), 3);
  // Set 2 has a single unit, so the pair (2,2) matches no title and gives 0. Title numbers start
  // at 1.
  EXPECT_EQ(Table.FindTitleNumber(2, 2), 0);
  // The file counts sets and units from 1 and the index methods from 0: set 1, unit 2 becomes 0
  // and 1.
  EXPECT_EQ(Table.FTitles[2].TitleSetIndex(), 0);
  EXPECT_EQ(Table.FTitles[2].TitleUnitIndex(), 1);
  EXPECT_EQ(Table.FTitles[1].NumberOfChapters.Value(), 3);
}

// ---- Chapter table --------------------------------------------------------------------

// Units with the given chapter counts; each chapter (PGC u+1, program c+1).
ByteBuilder ChapterTable(const std::vector<int>& Chapters) {
  // No chapter count is stored. For {3, 1} the unit offsets are 16 and 28 and the last byte is 31,
  // so a reader gets (28 - 16) / 4 = 3 and (31 + 1 - 28) / 4 = 1. A unit without chapters has the
  // same offset as the next unit.
  const int N = static_cast<int>(Chapters.size());
  ByteBuilder B(8 + N * 4);
  B.U16(0, static_cast<uint16_t>(N));
  size_t At = 8 + N * 4;
  for (int U = 0; U < N; ++U) {
    B.U32(8 + U * 4, static_cast<uint32_t>(At));
    for (int C = 0; C < Chapters[U]; ++C, At += 4)
      B.U16(At, static_cast<uint16_t>(U + 1)).U16(At + 2, static_cast<uint16_t>(C + 1));
  }
  B.U32(4, static_cast<uint32_t>(At - 1));
  return B.Resize(At);
}

TEST(DVDTables, ChapterTableCases) {
  // One unit more than the 99 titles a DVD may have. The table is otherwise well formed, so the
  // count itself is what gets refused.
  std::vector<int> Hundred(100, 1);
  // In ChapterTable({3, 1}) the offset list fills bytes 8 to 15, so an offset of 12 or a
  // LastTableByte of 9 points into it. Moving the second unit to 30 leaves 30 - 16 = 14 bytes for
  // the first, which is not a multiple of four.
  RunCases<ThxDVD_VTS_PTT_SRPT>({
      {"two units", ChapterTable({3, 1}), ""},
      {"a unit without chapters", ChapterTable({0, 2}), ""},
      {"100 units", ChapterTable(Hundred), "Invalid header"},
      {"LastTableByte past the stream", ChapterTable({3, 1}).U32(4, 100), "Unexpected end of stream"},
      {"LastTableByte inside the offsets", ChapterTable({3, 1}).U32(4, 9), "Invalid header"},
      // The second unit's offset below the first's gave a negative count.
      {"decreasing offsets", ChapterTable({3, 1}).U32(8, 28).U32(12, 20), "Invalid header"},
      {"offset into the offset list", ChapterTable({3, 1}).U32(8, 12), "Invalid header"},
      {"chapter list not of whole entries", ChapterTable({3, 1}).U32(12, 30), "Invalid header"},
      {"no units", ChapterTable({}), ""},
  });
  ThxDVD_VTS_PTT_SRPT Table;
  ASSERT_EQ(ReadTable(Table, ChapterTable({3, 1})), "");
  EXPECT_EQ(Table.TitleUnitCount(), 2);
  EXPECT_EQ(Table.ChapterCount(0), 3);
  // Two units exist, so index 2 is out of range and counts as having no chapters.
  EXPECT_EQ(Table.ChapterCount(2), 0);
  int Unit = -1, Chapter = -1;
  // This lookup takes and returns numbers that start at 1, and sets both results to 0 when no
  // chapter matches.
  EXPECT_TRUE(Table.GetChapterAndTitleUnitNumbers(1, 3, Unit, Chapter));
  EXPECT_EQ(Unit, 1);
  EXPECT_EQ(Chapter, 3);
  EXPECT_FALSE(Table.GetChapterAndTitleUnitNumbers(2, 2, Unit, Chapter));
  EXPECT_EQ(Unit, 0);
  EXPECT_EQ(Chapter, 0);
  int PGC = 0, Program = 0;
  // This one works with indexes from 0 in both directions. Chapter index 2 of the first unit is
  // stored as PGC 1, program 3 and comes back as 0 and 2. On failure PGC is -1, because 0 would be
  // a real index.
  EXPECT_TRUE(Table.GetChapterProgramInfo(0, 2, PGC, Program));
  EXPECT_EQ(PGC, 0);
  EXPECT_EQ(Program, 2);
  EXPECT_FALSE(Table.GetChapterProgramInfo(1, 1, PGC, Program));
  EXPECT_EQ(PGC, -1);
  EXPECT_FALSE(Table.GetChapterProgramInfo(-1, 0, PGC, Program));
}

// ---- PGC tables --------------------------------------------------------------------------

// A bare PGC (header only) with the given next-PGC number.
std::vector<uint8_t> BarePGC(uint16_t Next) {
  // The offsets of the four optional parts at bytes 228 to 235 stay 0, so 236 bytes are a complete
  // chain.
  ByteBuilder B(236);
  B.U16(156, Next);
  return B.Bytes();
}

ByteBuilder TitlePGCTable(int PGCs) {
  ByteBuilder B(8 + PGCs * 8);
  B.U16(0, static_cast<uint16_t>(PGCs));
  // With two PGCs the rows end at 24, the chains start at 24 and 260, and the last byte is 495.
  size_t At = 8 + PGCs * 8;
  for (int I = 0; I < PGCs; ++I, At += 236) {
    B.U8(8 + I * 8, static_cast<uint8_t>(0x80 | (I + 1))).U32(8 + I * 8 + 4, static_cast<uint32_t>(At));
    B.Raw(At, BarePGC(0));
  }
  B.U32(4, static_cast<uint32_t>(At - 1));
  return B.Resize(At);
}

TEST(DVDTables, TitlePGCTableCases) {
  // A LastByte of 15 cuts through the rows, which end at 23, and is a header fault. With 300 the
  // rows fit, but the second chain, at 260 to 495, crosses the table's end. That must fail
  // although the stream goes on, so a chain is limited by its table and not by the file.
  RunCases<ThxDVD_VTS_PGCI_UT>({
      {"two PGCs", TitlePGCTable(2), ""},
      {"none", TitlePGCTable(0), ""},
      {"LastByte below the rows", TitlePGCTable(2).U32(4, 15), "Invalid header"},
      {"LastByte past the stream", TitlePGCTable(2).U32(4, 5000), "Unexpected end of stream"},
      {"PGC offset past the table", TitlePGCTable(2).U32(12, 600), "Unexpected end of stream"},
      {"PGC past the table's end", TitlePGCTable(2).U32(4, 300), "Unexpected end of stream"},
  });
  ThxDVD_VTS_PGCI_UT Table;
  ASSERT_EQ(ReadTable(Table, TitlePGCTable(2)), "");
  EXPECT_EQ(Table.PGCCount(), 2);
  // The second row's byte is 0x82: the top bit marks an entry PGC and the remaining bits give
  // title 2.
  EXPECT_TRUE(Table.FPGCInfo[1].IsEntryPGC());
  EXPECT_EQ(Table.FPGCInfo[1].TitleNumber(), 2);
}

ByteBuilder MenuTable(int PGCs) {
  // One language unit "en" at 16 with its rows and PGCs.
  ByteBuilder B(16);
  B.U16(0, 1).Raw(8, {'e', 'n', 0, 0x80}).U32(12, 16);
  const size_t LU = 16;
  B.U16(LU, static_cast<uint16_t>(PGCs));
  // Offsets in the rows count from the language unit and not from the table, so At excludes the 16
  // bytes in front and LU + At is the real position. For two PGCs the unit ends at 495 by its own
  // count and the table at 511.
  size_t At = 8 + PGCs * 8;
  for (int I = 0; I < PGCs; ++I, At += 236) {
    // 0x83 marks an entry PGC with menu type 3, the root menu. The other rows hold 0, which has no
    // menu type.
    B.U8(LU + 8 + I * 8, static_cast<uint8_t>(I == 0 ? 0x83 : 0x00)).U32(LU + 8 + I * 8 + 4, static_cast<uint32_t>(At));
    B.Raw(LU + At, BarePGC(0));
  }
  B.U32(LU + 4, static_cast<uint32_t>(At - 1));
  B.U32(4, static_cast<uint32_t>(LU + At - 1));
  return B.Resize(LU + At);
}

TEST(DVDTables, MenuPGCTableCases) {
  // Starting points and row lists outside the table are header faults. A PGC that starts inside
  // but runs out of it is an end-of-stream error: with the last byte at 300, the second PGC at 276
  // has 25 of its 236 bytes.
  RunCases<ThxDVD_VxxM_PGCI_UT>({
      {"one unit, two PGCs", MenuTable(2), ""},
      {"no units", ByteBuilder(8), ""},
      {"LastTableByte below the entries", MenuTable(2).U32(4, 7), "Invalid header"},
      {"unit past the table", MenuTable(2).U32(12, 5000), "Invalid header"},
      {"rows past the table", MenuTable(2).U16(16, 300), "Invalid header"},
      {"PGC past the table", MenuTable(2).U32(16 + 8 + 4, 4000), "Invalid header"},
      {"PGC running past the table", MenuTable(2).U32(4, 300), "Unexpected end of stream"},
  });
  ThxDVD_VxxM_PGCI_UT Table;
  ASSERT_EQ(ReadTable(Table, MenuTable(2)), "");
  ASSERT_EQ(Table.LUCount(), 1);
  EXPECT_EQ(Table.FLUEntries[0].LanguageCodeString(), "en");
  EXPECT_EQ(Table.FLUs[0].StreamPos, 16);
  ASSERT_EQ(Table.FLUs[0].PGCs.size(), 2u);
  EXPECT_EQ(Table.FLUs[0].LURows[0].MenuID(), 3);
  EXPECT_STREQ(Table.FLUs[0].LURows[0].MenuTypeName(), "tRoot");
  EXPECT_STREQ(Table.FLUs[0].LURows[1].MenuTypeName(), "tNoMenu");
}

// ---- Attribute table -----------------------------------------------------------------------

ByteBuilder AttributeTable(uint32_t RecordLastByte) {
  // Header, one offset, and one record of 776 bytes, so the record starts at 12 and the table's
  // last byte is 787.
  ByteBuilder B(8 + 4 + 776);
  B.U16(0, 1).U32(4, 8 + 4 + 776 - 1).U32(8, 12);
  B.U32(12, RecordLastByte).U32(16, 7);
  // Past the record's 8 leading bytes come 256 bytes of menu attributes and then the title
  // attributes. The bit pairs of 0x54 begin with 01 for MPEG-2 and 01 for PAL.
  B.U8(12 + 8 + 256, 0x54);  // title video attributes: MPEG-2, PAL
  return B;
}

TEST(DVDTables, AttributeTableCases) {
  // A record last byte of 775 means the full 776 bytes. 100 is a size the reader tolerates by
  // ignoring the copied attributes, while 2000 would leave the table and is refused.
  RunCases<ThxDVD_VMG_VTS_ATRT>({
      {"copies", AttributeTable(775), ""},
      {"other size", AttributeTable(100), ""},
      {"record past the table", AttributeTable(2000), "Invalid header"},
      {"offsets past the table", AttributeTable(775).U32(4, 2), "Invalid header"},
      {"no title sets", ByteBuilder(8), ""},
  });
  ThxDVD_VMG_VTS_ATRT Table;
  ASSERT_EQ(ReadTable(Table, AttributeTable(775)), "");
  ASSERT_EQ(Table.FVTS_ATRT.size(), 1u);
  EXPECT_TRUE(Table.FVTS_ATRT[0].FValidCopies);
  EXPECT_EQ(Table.FVTS_ATRT[0].FVTS_VOBS_Copy.VideoAttributes.Standard(), ThxDVD_VideoAttributes::sPAL);
  ASSERT_EQ(ReadTable(Table, AttributeTable(100)), "");
  EXPECT_FALSE(Table.FVTS_ATRT[0].FValidCopies);
  // The same object held the PAL byte 0x54 after the previous read, so a zero here shows that
  // reading again clears old copies.
  EXPECT_EQ(Table.FVTS_ATRT[0].FVTS_VOBS_Copy.VideoAttributes.FAttributes[0], 0);
  EXPECT_NE(Table.ToString().find("; VTS*VOBS COPIES INVALID SIZE!"), std::string::npos);
}

// ---- Cell address table, VOBU map, time maps ----------------------------------------------

ByteBuilder CellTable(uint32_t LastByteOfTable, size_t Size) {
  ByteBuilder B(Size);
  B.U16(0, 1).U32(4, LastByteOfTable);
  // Twelve bytes of entry follow the eight of header. Smaller sizes leave the entry out, because
  // writing it would defeat cases that need a short stream.
  if (Size >= 20) B.U16(8, 1).U8(10, 2).U32(12, 5).U32(16, 99);
  return B;
}

TEST(DVDTables, CellAddressTableCases) {
  // Whole entries end at 7, 19, 31 and so on. 20 leaves 13 bytes, not a multiple of 12, and 31
  // promises two cells where the stream holds one. A last byte below the header is accepted as an
  // empty table and not treated as an error.
  RunCases<ThxDVD_C_ADT>({
      {"LastByteOfTable 7", CellTable(7, 8), ""},
      {"one cell", CellTable(19, 20), ""},
      {"below the header", CellTable(3, 8), ""},
      {"not whole entries", CellTable(20, 21), "Invalid header"},
      {"past the stream", CellTable(31, 20), "Unexpected end of stream"},
      {"header cut", ByteBuilder(6), "Unexpected end of stream"},
  });
  ThxDVD_C_ADT Table;
  ASSERT_EQ(ReadTable(Table, CellTable(7, 8)), "");
  // The header's first field says 1 here, yet the count is 0, because the reader derives it from
  // LastByteOfTable.
  EXPECT_EQ(Table.FCellCount, 0);
  ASSERT_EQ(ReadTable(Table, CellTable(19, 20)), "");
  ASSERT_EQ(Table.FCellCount, 1);
  EXPECT_EQ(Table.FCells[0].CELLID, 2);
  EXPECT_EQ(Table.FCells[0].EndSectorInVOB.Value(), 99u);
}

ByteBuilder VOBUMap(const std::vector<uint32_t>& Starts) {
  ByteBuilder B(4);
  // The last byte's index includes the four bytes of the field itself: four starts give 3 + 16 =
  // 19, and an empty map gives 3.
  B.U32(0, static_cast<uint32_t>(3 + Starts.size() * 4));
  for (size_t I = 0; I < Starts.size(); ++I) B.U32(4 + I * 4, Starts[I]);
  return B;
}

TEST(DVDTables, VOBUMapCasesAndSearch) {
  // For one start the right value is 7. 8 leaves five bytes of entries, and 11 asks for a second
  // entry that the stream does not have. 1 would end the map inside its own length field.
  RunCases<ThxDVD_VOBU_ADMAP>({
      {"four VOBUs", VOBUMap({10, 20, 30, 40}), ""},
      {"empty", VOBUMap({}), ""},
      {"not whole entries", VOBUMap({10}).U32(0, 8), "Invalid header"},
      {"below its own size", VOBUMap({}).U32(0, 1), "Invalid header"},
      {"past the stream", VOBUMap({10}).U32(0, 11), "Unexpected end of stream"},
  });
  ThxDVD_VOBU_ADMAP Map;
  ASSERT_EQ(ReadTable(Map, VOBUMap({10, 20, 30, 40})), "");
  struct SearchCase {
    int64_t Sector;
    bool Next;
    bool Found;
    int64_t Vobu;
  };
  // Without Next the answer is the last start not above the sector; with Next it is the start
  // after that one. A sector before the first start lies in no VOBU and fails both ways, so 9 with
  // Next does not give 10.
  const SearchCase Cases[] = {
      {15, true, true, 20},   // inside the first VOBU: the second's start
      {15, false, true, 10},  //
      {20, false, true, 20},  {29, true, true, 30},
      {45, true, false, -1},  // inside the last VOBU: nothing follows
      {40, false, true, 40},  // the last VOBU itself
      {1000, false, true, 40},
      {9, false, false, -1},  // before the first
      {9, true, false, -1},
  };
  for (const auto& C : Cases) {
    // Neither a start in the map nor the failure value, so the check below proves that the
    // function writes -1 when it finds nothing.
    int64_t Vobu = 12345;
    EXPECT_EQ(Map.FindVOBUStart(C.Sector, C.Next, Vobu), C.Found) << C.Sector << " " << C.Next;
    EXPECT_EQ(Vobu, C.Vobu) << C.Sector << " " << C.Next;
  }
  ThxDVD_VOBU_ADMAP Empty;
  int64_t Vobu = 0;
  EXPECT_FALSE(Empty.FindVOBUStart(0, false, Vobu));
  EXPECT_EQ(Vobu, -1);
}

ByteBuilder TimeMapTable(int Entries) {
  ByteBuilder B(12 + 4 + Entries * 4);
  // For three entries the table has 28 bytes and the last is 27. The single map starts at 12,
  // right behind its offset.
  B.U16(0, 1).U32(4, static_cast<uint32_t>(B.Size() - 1)).U32(8, 12);
  B.U8(12, 2).U16(14, static_cast<uint16_t>(Entries));
  // Entry 1 has the top bit set as its discontinuity flag, and the other bits are the sector.
  // Sectors are 0, 50 and 100, so a flag left in the number would be obvious.
  for (int I = 0; I < Entries; ++I) B.U32(16 + I * 4, (I == 1 ? 0x80000000u : 0u) | (I * 50));
  return B;
}

TEST(DVDTables, TimeMapCases) {
  // 40 maps need 8 + 160 bytes for header and offsets, more than the 28 declared, which is a
  // header fault. Nine entries need 36 bytes after byte 16 where 12 exist, which is a read past
  // the stream.
  RunCases<ThxDVD_VTS_TMAPTI>({
      {"one map", TimeMapTable(3), ""},
      {"no maps", ByteBuilder(8), ""},
      {"LastByteOfTable past the stream", TimeMapTable(3).U32(4, 500), "Unexpected end of stream"},
      {"offsets beyond the table", TimeMapTable(3).U16(0, 40), "Invalid header"},
      {"entries past the stream", TimeMapTable(3).U16(14, 9), "Unexpected end of stream"},
      {"map past the stream", TimeMapTable(3).U32(8, 900), "Unexpected end of stream"},
  });
  ThxDVD_VTS_TMAPTI Table;
  ASSERT_EQ(ReadTable(Table, TimeMapTable(3)), "");
  ASSERT_EQ(Table.FTimeMaps.size(), 1u);
  EXPECT_EQ(Table.FTimeMaps[0].TimeUnit, 2);
  ASSERT_EQ(Table.FTimeMaps[0].FEntries.size(), 3u);
  EXPECT_TRUE(Table.FTimeMaps[0].FEntries[1].Discontinuity());
  EXPECT_EQ(Table.FTimeMaps[0].FEntries[2].Sector(), 100u);
}

// ---- Tables whose entries name the same bytes ---------------------------------------------------

// Units units of a menu table that all start at one unit whose Rows rows all
// name one PGC with a cell: a few kilobytes that once asked for a PGC per
// row and unit (2,000 x 2,000 took 2.2 GB and 3.6 s).
ByteBuilder SharedMenuTable(int Units, int Rows) {
  // Order in the file: unit entries, one unit header, its rows, one PGC header and one cell entry.
  // For 2,000 units and rows that is 32,276 bytes, while a reader without sharing would build four
  // million PGCs.
  const size_t LU = 8 + size_t(Units) * 8, PGC = LU + 8 + size_t(Rows) * 8, End = PGC + 236 + 24;
  ByteBuilder B(End);
  B.U16(0, static_cast<uint16_t>(Units)).U32(4, static_cast<uint32_t>(End - 1));
  for (int I = 0; I < Units; ++I) B.Raw(8 + I * 8, {'e', 'n', 0, 0x80}).U32(8 + I * 8 + 4, static_cast<uint32_t>(LU));
  B.U16(LU, static_cast<uint16_t>(Rows)).U32(LU + 4, static_cast<uint32_t>(End - LU - 1));
  // Rows count from the unit's start, so the same difference serves for all of them, whichever
  // unit entry leads here.
  for (int J = 0; J < Rows; ++J) B.U32(LU + 8 + J * 8 + 4, static_cast<uint32_t>(PGC - LU));
  B.U8(PGC + 3, 1).U16(PGC + 232, 236);  // one cell, its playback entry after the header
  return B;
}

// Maps time maps that all name one map of Entries entries.
ByteBuilder SharedTimeMaps(int Maps, int Entries) {
  // 20,000 maps of 65,535 entries take about 342 KB in the file but would expand to some 1.3
  // billion entries, as each map copies the whole list.
  const size_t Map = 8 + size_t(Maps) * 4, End = Map + 4 + size_t(Entries) * 4;
  ByteBuilder B(End);
  B.U16(0, static_cast<uint16_t>(Maps)).U32(4, static_cast<uint32_t>(End - 1));
  for (int I = 0; I < Maps; ++I) B.U32(8 + I * 4, static_cast<uint32_t>(Map));
  B.U8(Map, 1).U16(Map + 2, static_cast<uint16_t>(Entries));
  return B;
}

// Titles rows of a title PGC table that all name one PGC.
ByteBuilder SharedTitlePGCs(int Titles) {
  // Here the rows themselves fill the file, about 524 KB for 65,535 titles, so the one shared PGC
  // is the only part that could multiply.
  const size_t PGC = 8 + size_t(Titles) * 8, End = PGC + 236;
  ByteBuilder B(End);
  B.U16(0, static_cast<uint16_t>(Titles)).U32(4, static_cast<uint32_t>(End - 1));
  for (int I = 0; I < Titles; ++I) B.U8(8 + I * 8, 0x81).U32(8 + I * 8 + 4, static_cast<uint32_t>(PGC));
  return B;
}

// Each ends within seconds: a table that asks for more than its file's
// budget fails with one message, one within it shares a PGC parsed once.
TEST(DVDTables, EntriesThatNameTheSameBytesAreBounded) {
  constexpr const char* kTooLarge = "Information tables too large for their file";
  test::WithinSeconds(20, [] {
    // 65,535 is the largest count a 16-bit field can hold. The 20 by 20 case repeats entries too
    // and must pass: repetition alone is no error, only exceeding the budget is.
    RunCases<ThxDVD_VxxM_PGCI_UT>({
        {"2,000 units of 2,000 rows", SharedMenuTable(2000, 2000), kTooLarge},
        {"65,535 units of 65,535 rows", SharedMenuTable(65535, 65535), kTooLarge},
        {"20 units of 20 rows", SharedMenuTable(20, 20), ""},
    });
    RunCases<ThxDVD_VTS_TMAPTI>({
        {"20,000 maps of 65,535 entries", SharedTimeMaps(20000, 65535), kTooLarge},
        {"3 maps of 100 entries", SharedTimeMaps(3, 100), ""},
    });
    RunCases<ThxDVD_VTS_PGCI_UT>({{"65,535 titles", SharedTitlePGCs(65535), ""}});
  });
  ThxDVD_VxxM_PGCI_UT Menus;
  ASSERT_EQ(ReadTable(Menus, SharedMenuTable(20, 20)), "");
  ASSERT_EQ(Menus.LUCount(), 20);
  // Comparing raw pointers proves that the units share one object. Equal contents would also be
  // found in separate copies, which is what the budget has to prevent.
  const ThxDVD_PGC* First = Menus.FLUs[0].PGCs.at(0).get();
  ASSERT_EQ(First->FCellPlayback.size(), 1u);
  for (const TVxxM_LU& LU : Menus.FLUs)
    for (const auto& PGC : LU.PGCs) EXPECT_EQ(PGC.get(), First);
  // The debug text shows the PGC once and names it where it repeats.
  const std::string Text = Menus.ToString();
  // The first and the last match are the same position unless the heading occurs twice.
  EXPECT_EQ(Text.find("Cell playback table:"), Text.rfind("Cell playback table:"));
  EXPECT_NE(Text.find("Same PGC as Language unit 1, Menu PGC 1\n"), std::string::npos);
  ThxDVD_VTS_PGCI_UT Titles;
  ASSERT_EQ(ReadTable(Titles, SharedTitlePGCs(3)), "");
  EXPECT_EQ(Titles.FPGCs.at(0), Titles.FPGCs.at(2));
}

// ---- Attributes ---------------------------------------------------------------------------------

TEST(DVDAttributes, SubstreamIdsAndResolutions) {
  struct AudioCase {
    uint8_t Coding;
    int Track;
    uint8_t Id;
  };
  // Coding modes 0, 4 and 6 are AC-3, LPCM and DTS, with sub-stream ids from 0x80, 0xA0 and 0x88
  // plus the track: DTS track 1 is 0x89. MPEG audio has no sub-stream, so modes 2 and 3 give 0, as
  // does the unknown mode 7.
  const AudioCase Cases[] = {{0, 2, 0x82}, {4, 1, 0xA1}, {6, 1, 0x89}, {2, 1, 0}, {3, 0, 0}, {7, 0, 0}};
  for (const auto& C : Cases) {
    ThxDVD_AudioAttributes A;
    // The coding mode sits in the top three bits of the first byte, so 4 is stored as 0x80 and 6
    // as 0xC0.
    A.FAttributes[0] = static_cast<uint8_t>(C.Coding << 5);
    EXPECT_EQ(A.CalcSubstreamID(C.Track), C.Id) << int(C.Coding);
  }
  struct VideoCase {
    uint8_t Byte0, Byte1;
    int Width, Height;
    const char* Desc;
  };
  // In byte 0 the second bit pair is the standard and the third the aspect ratio: 0x50 is PAL 4:3,
  // 0x4C is NTSC 16:9. In byte 1, 0x0C masks the picture size: 0 to 3 select 720, 704, 352 and 352
  // at half height. The height then depends on the standard, 480 or 576 lines.
  const VideoCase Videos[] = {
      {0x50, 0x0C, 352, 288, "352x288 4:3 PAL"},  {0x4C, 0x00, 720, 480, "720x480 16:9 NTSC"},
      {0x40, 0x04, 704, 480, "704x480 4:3 NTSC"}, {0x50, 0x08, 352, 576, "352x576 4:3 PAL"},
  };
  for (const auto& V : Videos) {
    ThxDVD_VideoAttributes A;
    A.FAttributes[0] = V.Byte0;
    A.FAttributes[1] = V.Byte1;
    EXPECT_EQ(A.GetStorageResolution().Width, V.Width);
    EXPECT_EQ(A.GetStorageResolution().Height, V.Height);
    EXPECT_EQ(A.ToDescString(), V.Desc);
  }
  ThxDVD_AudioAttributes Audio;
  // 0x06 in the first byte announces a language code and surround mode. The channel count is
  // stored less one, so 5 means 6 channels.
  const uint8_t Bytes[8] = {0x06, 0x05, 'd', 'e', 0, 3, 0, 0};  // AC-3, language, surround, 6 ch, director
  std::copy(Bytes, Bytes + 8, Audio.FAttributes);
  EXPECT_EQ(Audio.ToDescString(), "AC3, 6 ch, de, Director Comments, Surround Sound");
  ThxDVD_T_VOBS_Attributes Title;
  Title.VideoAttributes.FAttributes[0] = 0x50;
  Title.AudioCount = 1;
  Title.AudioAttributes[0] = Audio;
  Title.SubPictureCount = 2;
  EXPECT_EQ(Title.ToDescString(), "720x576 4:3 PAL, AC3, 6 ch, de, Director Comments, Surround Sound, 2 Subpicture streams");
  Title.AudioCount = 200;  // counts beyond the arrays read only the entries there are
  // The count byte comes from the file and can exceed the array. AudioStreamCount stops at the 8
  // entries, so loops should use it in place of AudioCount.
  EXPECT_EQ(Title.AudioStreamCount(), 8);
  ThxDVD_SubPictureAttributes Sub;
  Sub.FAttributes[5] = 7;
  EXPECT_STREQ(Sub.CodeExtensionName(), "leForced");
  // 11 has no name in the code extension list and falls back to leNotSpecified.
  Sub.FAttributes[5] = 11;
  EXPECT_STREQ(Sub.CodeExtensionName(), "leNotSpecified");
  // The two nibbles of the second byte are the major and minor version, so 0x11 reads as 1.1.
  ThxDVD_SPECVER Version{{0x00, 0x11}};
  EXPECT_EQ(Version.ToString(), "1.1");
}

}  // namespace
}  // namespace zv
