// The table readers and lookups of HX.DVD.Types.
#include <algorithm>
#include <unordered_map>

#include "HX.DVD.Reader.h"
#include "HX.DVD.Types.h"
#include "HX.Strings.h"

namespace zv {

namespace {

std::string Str(int64_t Value) { return std::to_string(Value); }

template <typename THeader>
THeader ReadHeader(TStream& Stream) {
  // The bytes land directly in the structure, so THeader must match the layout in the file without
  // padding. Nothing is swapped here; multi-byte fields are converted when Value() is called.
  THeader Header;
  DVDReadBuffer(Stream, &Header, sizeof(Header));
  return Header;
}

// The table's last byte (start + LastByte) must lie within the stream.
void CheckTableEnd(TStream& Stream, int64_t Start, int64_t LastByte) {
  if (Start + LastByte > Stream.Size()) RaiseDVDEndOfStream();
}

std::string Banner(const char* Name) { return std::string("--- ") + Name + " ---\n"; }

// The PGCs of one table by their offset in the stream: rows that name the
// same bytes share what was parsed once. Each row costs its reference,
// each PGC its parts.
class TSharedPGCs {
 public:
  // Limit is the first stream position after the table and is passed to each PGC parse. The budget
  // is held by reference and must outlive this object.
  TSharedPGCs(ThxDVDReadBudget& Budget, int64_t Limit) : FBudget(Budget), FLimit(Limit) {}
  std::shared_ptr<const ThxDVD_PGC> At(TStream& Stream, int64_t Position) {
    // Charged before the lookup, so a row that finds its PGC already parsed still pays for its
    // reference.
    FBudget.Spend(sizeof(std::shared_ptr<const ThxDVD_PGC>));
    // The key is the absolute stream position, so rows of different language units can meet on the
    // same PGC. A new key starts as a null pointer, which the next line takes as not parsed yet.
    auto& Shared = FByPosition[Position];
    if (Shared) return Shared;
    DVDSeek(Stream, Position);
    auto PGC = std::make_shared<ThxDVD_PGC>();
    PGC->InitFromStream(Stream, FLimit);
    const ThxDVD_PGC_CommandTable& C = PGC->FCommandTable;
    // The sizes of the parts are known only after parsing, so this cost is counted afterwards. It
    // is paid once per distinct position, however many rows share the PGC.
    FBudget.Spend(static_cast<int64_t>(sizeof(ThxDVD_PGC) + PGC->FProgramMap.size() +
                                       PGC->FCellPlayback.size() * sizeof(ThxDVD_PGC_CellPlayback) +
                                       PGC->FCellPosition.size() * sizeof(ThxDVD_PGC_CellPosition) +
                                       (C.FPreCommands.size() + C.FPostCommands.size() + C.FCellCommands.size()) *
                                           sizeof(ThxDVD_VM_Instruction)));
    // Stored only once parsing and budget have both succeeded; an exception before this leaves the
    // entry null, never half filled.
    Shared = std::move(PGC);
    return Shared;
  }

 private:
  ThxDVDReadBudget& FBudget;
  int64_t FLimit;
  std::unordered_map<int64_t, std::shared_ptr<const ThxDVD_PGC>> FByPosition;
};

// A PGC's debug text once per table: a row whose PGC another row showed
// already names that row.
class TPGCTexts {
 public:
  std::string Of(const std::shared_ptr<const ThxDVD_PGC>& PGC, const std::string& Place) {
    // emplace keeps an existing entry, so Where names the first row that showed this PGC. If rows
    // 1 and 3 share one, row 3 prints "Same PGC as PGC 1". The raw pointers are valid keys because
    // the table holds the PGCs while its text is built.
    auto [Where, New] = FFirst.emplace(PGC.get(), Place);
    return New ? PGC->ToString() : "Same PGC as " + Where->second + "\n";
  }

 private:
  std::unordered_map<const ThxDVD_PGC*, std::string> FFirst;
};

}  // namespace

// ---- Title table ------------------------------------------------------------------

std::string ThxDVD_VMG_TitleDetails::ToString() const {
  std::string Text = "TitleType: " + Format("%.2x", TitleType) + (IsSequential() ? " sequential" : " random");
  if (UOPChapterPlayOrSearch()) Text += " uPTTPlayOrSearch";
  if (UOPTimePlayOrSearch()) Text += " uTimePlayOrSearch";
  return Text + "; NumberOfAngles: " + Str(NumberOfAngles) + "; NumberOfChapters: " +
         Str(NumberOfChapters.Value()) + "; VMGParentalMask: " + Str(VMGParentalMask) +
         "; VTSParentalMask: " + Str(VTSParentalMask) + "; VTSNumberContaining: " + Str(VTSNumberContaining) +
         "; NumberInVTS: " + Str(NumberInVTS) + "; StartSectorOfDisc: " + Str(StartSectorOfDisc.Value());
}

void ThxDVD_VMG_TT_SRPT::InitFromStream(TStream& Stream) {
  FTitles.clear();
  FHeader = ReadHeader<THeader>(Stream);
  const int64_t N = FHeader.NumberOfTitles.Value();
  // A table without titles is accepted as it is; its last byte is not checked.
  if (N == 0) return;
  // The size must match exactly: 8 header bytes plus 12 for each title, less one because the field
  // names the last byte. Two titles need 8 + 24 - 1 = 31.
  if (FHeader.LastTableByte.Value() != N * 12 + 7) RaiseDVDInvalidHeader();
  FTitles = DVDReadArray<ThxDVD_VMG_TitleDetails>(Stream, N);
}

// Maps a title set and the title's number within it to the number on the disc. Numbers count from
// 1, so 0 means that no title matches; the first match wins.
int ThxDVD_VMG_TT_SRPT::FindTitleNumber(int VTSNum, int VTSTTNum) const {
  for (size_t I = 0; I < FTitles.size(); ++I)
    if (FTitles[I].VTSNumberContaining == VTSNum && FTitles[I].NumberInVTS == VTSTTNum)
      return static_cast<int>(I + 1);
  return 0;
}

std::string ThxDVD_VMG_TT_SRPT::ToString() const {
  std::string Text = "NumberOfTitles: " + Str(FHeader.NumberOfTitles.Value()) +
                     "; LastTableByte: " + Str(FHeader.LastTableByte.Value()) + "\n";
  for (size_t I = 0; I < FTitles.size(); ++I)
    Text += "Title " + Str(static_cast<int64_t>(I + 1)) + ": " + FTitles[I].ToString() + "\n";
  return Text;
}

// ---- Chapter table ---------------------------------------------------------------------

void ThxDVD_VTS_PTT_SRPT::InitFromStream(TStream& Stream) {
  // Cleared before anything is read, so that an object used again does not keep the old chapters
  // when it returns early for an empty table.
  FVTS_PTTOffsets.clear();
  FVTS_TTU_PTTs.clear();
  const int64_t P = Stream.Position();
  FHeader = ReadHeader<THeader>(Stream);
  const int64_t LastByte = FHeader.LastTableByte.Value();
  CheckTableEnd(Stream, P, LastByte);
  const int64_t N = FHeader.NumberOfTitleUnits.Value();
  // Up to 99 title units are accepted. The test comes before the offset list is read.
  if (N >= 100) RaiseDVDInvalidHeader();
  if (N <= 0) return;
  if (LastByte < N * 4) RaiseDVDInvalidHeader();
  FVTS_PTTOffsets = DVDReadArray<ThxBigEndian32>(Stream, N);
  // A unit's chapters run from its offset to the next unit's; an offset
  // into the header or the offset list, or one below its predecessor,
  // would give a negative or overlapping list.
  const int64_t FirstChapterByte = 8 + N * 4;
  // With two units the first chapter byte is 8 + 2 * 4 = 16. Offsets 16 and 24 with a last byte of
  // 27 then give unit 1 the bytes 16 to 23, two chapters, and unit 2 the bytes 24 to 27, one
  // chapter.
  FVTS_TTU_PTTs.resize(static_cast<size_t>(N));
  for (int64_t I = 0; I < N; ++I) {
    const int64_t From = FVTS_PTTOffsets[I].Value();
    // To is exclusive. The last unit has no successor and ends one past the table's last byte.
    const int64_t To = I + 1 < N ? int64_t{FVTS_PTTOffsets[I + 1].Value()} : LastByte + 1;
    // Equal offsets are allowed and give a unit without chapters; only a decreasing offset is
    // refused.
    if (From < FirstChapterByte || To < From) RaiseDVDInvalidHeader();
    // A chapter record takes 4 bytes, so any remainder means that the offsets do not fall on
    // record boundaries.
    if ((To - From) % 4 != 0 || To > LastByte + 1) RaiseDVDInvalidHeader();
    // Offsets count from the start of the table, not of the stream. The seek is needed because the
    // first unit may begin later than the end of the offset list.
    DVDSeek(Stream, P + From);
    FVTS_TTU_PTTs[I] = DVDReadArray<TVTS_PTT>(Stream, (To - From) / 4);
  }
}

int ThxDVD_VTS_PTT_SRPT::ChapterCount(int TitleIndex) const {
  // An index out of range counts as a unit with no chapters, which GetChapterProgramInfo relies
  // on.
  if (TitleIndex < 0 || TitleIndex >= TitleUnitCount()) return 0;
  return static_cast<int>(FVTS_TTU_PTTs[TitleIndex].size());
}

// The reverse lookup, from a PGC and program to a title unit and chapter. Both numbers must match
// exactly, so a program in the middle of a chapter is not found. Results count from 1, the first
// match in table order wins, and both are 0 on failure.
bool ThxDVD_VTS_PTT_SRPT::GetChapterAndTitleUnitNumbers(int PGCNumber, int PGNumber, int& TitleUnitNum,
                                                         int& ChapterNum) const {
  for (size_t T = 0; T < FVTS_TTU_PTTs.size(); ++T)
    for (size_t C = 0; C < FVTS_TTU_PTTs[T].size(); ++C)
      if (FVTS_TTU_PTTs[T][C].PGCNumber.Value() == PGCNumber &&
          FVTS_TTU_PTTs[T][C].ProgramNumber.Value() == PGNumber) {
        TitleUnitNum = static_cast<int>(T + 1);
        ChapterNum = static_cast<int>(C + 1);
        return true;
      }
  TitleUnitNum = 0;
  ChapterNum = 0;
  return false;
}

bool ThxDVD_VTS_PTT_SRPT::GetChapterProgramInfo(int TitleIndex, int ChapterIndex, int& PGCIndex,
                                                 int& ProgramIndex) const {
  // Checks both indexes at once: a bad TitleIndex has a chapter count of 0, so no ChapterIndex can
  // pass and the array access below stays in range.
  if (ChapterIndex < 0 || ChapterIndex >= ChapterCount(TitleIndex)) {
    PGCIndex = -1;
    ProgramIndex = -1;
    return false;
  }
  const TVTS_PTT& Chapter = FVTS_TTU_PTTs[TitleIndex][ChapterIndex];
  PGCIndex = Chapter.PGCIndex();
  ProgramIndex = Chapter.ProgramIndex();
  return true;
}

std::string ThxDVD_VTS_PTT_SRPT::ToString() const {
  std::string Text = "NumberOfTitleUnits: " + Str(FHeader.NumberOfTitleUnits.Value()) +
                     "; LastTableByte: " + Str(FHeader.LastTableByte.Value()) + "\n";
  for (size_t T = 0; T < FVTS_TTU_PTTs.size(); ++T) {
    Text += "Title unit " + Str(static_cast<int64_t>(T + 1)) + " (offset " + Str(FVTS_PTTOffsets[T].Value()) +
            "):";
    for (const TVTS_PTT& Chapter : FVTS_TTU_PTTs[T])
      Text += " PGC " + Str(Chapter.PGCNumber.Value()) + "/PG " + Str(Chapter.ProgramNumber.Value());
    Text += "\n";
  }
  return Text;
}

// ---- Title PGC table ------------------------------------------------------------------------

std::string ThxDVD_PGCI_PGC_Info::ToString() const {
  return std::string(IsEntryPGC() ? "Entry PGC" : "PGC") + "; TitleNumber: " + Str(TitleNumber()) +
         "; ParentalMask: " + Str(ParentalMask.Value()) + "; OffsetToPGC: " + Str(OffsetToPGC.Value());
}

void ThxDVD_VTS_PGCI_UT::InitFromStream(TStream& Stream) {
  // For a table read by itself. A caller that reads several tables of one file can pass a common
  // budget to the other overload, so that their costs add up against one limit.
  ThxDVDReadBudget Budget(Stream.Size());
  InitFromStream(Stream, Budget);
}

void ThxDVD_VTS_PGCI_UT::InitFromStream(TStream& Stream, ThxDVDReadBudget& Budget) {
  FPGCInfo.clear();
  FPGCs.clear();
  const int64_t P = Stream.Position();
  FHeader = ReadHeader<THeader>(Stream);
  const int64_t LastByte = FHeader.LastByte.Value();
  CheckTableEnd(Stream, P, LastByte);
  const int64_t N = FHeader.NumberOfPGCs.Value();
  if (N <= 0) return;
  // Header and rows take 8 bytes each, so a last byte below N * 8 cannot cover them: three rows
  // are refused when it is below 24.
  if (LastByte < N * 8) RaiseDVDInvalidHeader();
  FPGCInfo = DVDReadArray<ThxDVD_PGCI_PGC_Info>(Stream, N);
  Budget.Spend(N * static_cast<int64_t>(sizeof(ThxDVD_PGCI_PGC_Info)));
  // The sharing lasts for this one read; afterwards the PGCs live on through the references in
  // FPGCs.
  TSharedPGCs PGCs(Budget, P + LastByte + 1);
  FPGCs.reserve(static_cast<size_t>(N));
  // Keeps FPGCs parallel to FPGCInfo, one entry for each row in the same order, which ToString
  // depends on.
  for (int64_t I = 0; I < N; ++I) FPGCs.push_back(PGCs.At(Stream, P + FPGCInfo[I].OffsetToPGC.Value()));
}

std::string ThxDVD_VTS_PGCI_UT::ToString() const {
  std::string Text = "NumberOfPGCs: " + Str(FHeader.NumberOfPGCs.Value()) +
                     "; LastByte: " + Str(FHeader.LastByte.Value()) + "\n";
  TPGCTexts Texts;
  for (size_t I = 0; I < FPGCs.size(); ++I) {
    const std::string Name = "PGC " + Str(static_cast<int64_t>(I + 1));
    Text += Banner(Name.c_str()) + FPGCInfo[I].ToString() + "\n" + Texts.Of(FPGCs[I], Name);
  }
  return Text;
}

// ---- Menu PGC table -------------------------------------------------------------------------

std::string ThxDVD_LU_Entry::LanguageCodeString() const {
  std::string Text;
  // Zero bytes are skipped, so a blank code gives an empty string.
  for (char C : LanguageCode)
    if (C != 0) Text += C;
  return Text;
}

std::string ThxDVD_LU_Entry::ToString() const {
  std::string Menus;
  // The bits are independent and any mix may be set: 0xA0 gives " TitleOrRoot Audio".
  if (MenuExistence & 0x80) Menus += " TitleOrRoot";
  if (MenuExistence & 0x40) Menus += " SubPicture";
  if (MenuExistence & 0x20) Menus += " Audio";
  if (MenuExistence & 0x10) Menus += " Angle";
  if (MenuExistence & 0x08) Menus += " Chapter";
  return "Language: " + LanguageCodeString() + "; LanguageCodeExt: " + Str(LanguageCodeExt) +
         "; Menus:" + (Menus.empty() ? std::string(" none") : Menus) + "; LUStartByte: " + Str(LUStartByte.Value());
}

int ThxDVD_LU_Row::MenuID() const {
  // Only 2 to 7 are menu numbers. 0x83 gives 3, while the title entry 0x81 and values without the
  // top bit give 0.
  const int Id = PGCType - 0x80;
  return Id >= 2 && Id <= 7 ? Id : 0;
}

const char* ThxDVD_LU_Row::MenuTypeName() const {
  static const char* const Names[] = {"tTitleEntry", "tTitleMenu", "tRoot", "tSubPicture",
                                      "tAudio",      "tAngle",     "tChapter"};
  // The name table also covers the title entry, so its range starts at 1, unlike MenuID: 0x81
  // gives "tTitleEntry" and 0x83 gives "tRoot".
  const int Id = PGCType - 0x80;
  return Id >= 1 && Id <= 7 ? Names[Id - 1] : "tNoMenu";
}

std::string ThxDVD_LU_Row::ToString() const {
  return std::string("PGCType: ") + MenuTypeName() + (IsEntryPGC() ? " (entry)" : "") +
         "; ParentalMasks: " + Str(ParentalMasks.Value()) + "; PGCUnitStartByte: " + Str(PGCUnitStartByte.Value());
}

void ThxDVD_VxxM_PGCI_UT::InitFromStream(TStream& Stream) {
  ThxDVDReadBudget Budget(Stream.Size());
  InitFromStream(Stream, Budget);
}

void ThxDVD_VxxM_PGCI_UT::InitFromStream(TStream& Stream, ThxDVDReadBudget& Budget) {
  FLUEntries.clear();
  FLUs.clear();
  const int64_t P = Stream.Position();
  FHeader = ReadHeader<THeader>(Stream);
  const int64_t N = FHeader.NumberOfLanguageUnits.Value();
  if (N == 0) return;
  // The absolute position of the table's last byte, inclusive. Later checks compare positions with
  // E, or exclusive ends with E + 1.
  const int64_t E = P + FHeader.LastTableByte.Value();
  if (FHeader.LastTableByte.Value() < N * 8) RaiseDVDInvalidHeader();
  FLUEntries = DVDReadArray<ThxDVD_LU_Entry>(Stream, N);
  // Counted before the units are allocated, so that a large N fails on the budget first.
  Budget.Spend(N * static_cast<int64_t>(sizeof(ThxDVD_LU_Entry) + sizeof(TVxxM_LU)));
  FLUs.resize(static_cast<size_t>(N));
  // Created outside the loop so that language units pointing at the same menus share the parsed
  // PGCs.
  TSharedPGCs PGCs(Budget, E + 1);
  for (int64_t I = 0; I < N; ++I) {
    TVxxM_LU& LU = FLUs[I];
    // Kept as an absolute position, since the offsets in the unit's rows count from here and not
    // from the table.
    LU.StreamPos = P + FLUEntries[I].LUStartByte.Value();
    if (LU.StreamPos > E) RaiseDVDInvalidHeader();
    DVDSeek(Stream, LU.StreamPos);
    DVDReadBuffer(Stream, &LU.LUHeader, sizeof(LU.LUHeader));
    const int64_t M = LU.LUHeader.NumberOfPGCs.Value();
    // A unit without menus is valid; it keeps its header and has empty lists.
    if (M == 0) continue;
    // The unit's 8-byte header and its rows must end within the table. A unit at position 100 with
    // three rows ends before 100 + 8 + 24 = 132, so E must be at least 131.
    if (LU.StreamPos + 8 + M * 8 > E + 1) RaiseDVDInvalidHeader();
    Budget.Spend(M * static_cast<int64_t>(sizeof(ThxDVD_LU_Row)));
    LU.LURows = DVDReadArray<ThxDVD_LU_Row>(Stream, M);
    LU.PGCs.reserve(static_cast<size_t>(M));
    for (int64_t J = 0; J < M; ++J) {
      // Relative to the language unit, whereas title PGC offsets are relative to the table.
      const int64_t PGCStart = LU.StreamPos + LU.LURows[J].PGCUnitStartByte.Value();
      if (PGCStart > E) RaiseDVDInvalidHeader();
      LU.PGCs.push_back(PGCs.At(Stream, PGCStart));
    }
  }
}

std::string ThxDVD_VxxM_PGCI_UT::ToString() const {
  std::string Text = "NumberOfLanguageUnits: " + Str(FHeader.NumberOfLanguageUnits.Value()) +
                     "; LastTableByte: " + Str(FHeader.LastTableByte.Value()) + "\n";
  TPGCTexts Texts;
  for (size_t I = 0; I < FLUs.size(); ++I) {
    const TVxxM_LU& LU = FLUs[I];
    const std::string Unit = "Language unit " + Str(static_cast<int64_t>(I + 1));
    Text += Banner(Unit.c_str()) + FLUEntries[I].ToString() +
            "\nNumberOfPGCs: " + Str(LU.LUHeader.NumberOfPGCs.Value()) +
            "; LastByte: " + Str(LU.LUHeader.LastByte.Value()) + "\n";
    for (size_t J = 0; J < LU.PGCs.size(); ++J) {
      const std::string Name = "Menu PGC " + Str(static_cast<int64_t>(J + 1));
      // Menu numbers start again in each unit, so the place recorded for a shared PGC includes the
      // unit, as in "Language unit 1, Menu PGC 2".
      Text += Banner(Name.c_str()) + LU.LURows[J].ToString() + "\n" + Texts.Of(LU.PGCs[J], Unit + ", " + Name);
    }
  }
  return Text;
}

// ---- Attribute table ------------------------------------------------------------------------

void ThxDVD_VTS_ATRT::InitFromStream(TStream& Stream, int64_t Limit) {
  const int64_t P = Stream.Position();
  DVDReadBuffer(Stream, &LastByte, 4);
  DVDReadBuffer(Stream, &VTS_CAT, 4);
  // Limit is the last byte of the enclosing table, inclusive, so an entry may end exactly on it.
  if (P + LastByte.Value() > Limit) RaiseDVDInvalidHeader();
  // Reset before the size is judged, so a skipped entry holds default attributes and not those of
  // an earlier read.
  FVTSM_VOBS_Copy = ThxDVD_M_VOBS_Attributes();
  FVTS_VOBS_Copy = ThxDVD_T_VOBS_Attributes();
  // 775 is the last byte of a 776-byte entry: the two 4-byte fields above and 768 bytes for both
  // copies. Another size is not an error; the entry is kept without its copies and ToString says
  // so.
  FValidCopies = LastByte.Value() == 775;
  if (!FValidCopies) return;
  DVDReadBuffer(Stream, &FVTSM_VOBS_Copy, sizeof(FVTSM_VOBS_Copy));
  DVDReadBuffer(Stream, &FVTS_VOBS_Copy, sizeof(FVTS_VOBS_Copy));
}

std::string ThxDVD_VTS_ATRT::ToString() const {
  std::string Text = "LastByte: " + Str(LastByte.Value()) + "; VTS_CAT: " + Str(VTS_CAT.Value());
  if (!FValidCopies) return Text + "; VTS*VOBS COPIES INVALID SIZE!\n";
  return Text + "\nVTSM_VOBS: " + FVTSM_VOBS_Copy.ToDescString() + "\nVTS_VOBS: " + FVTS_VOBS_Copy.ToDescString() +
         "\n";
}

void ThxDVD_VMG_VTS_ATRT::InitFromStream(TStream& Stream) {
  ThxDVDReadBudget Budget(Stream.Size());
  InitFromStream(Stream, Budget);
}

void ThxDVD_VMG_VTS_ATRT::InitFromStream(TStream& Stream, ThxDVDReadBudget& Budget) {
  FVTS_ATRT_Offset.clear();
  FVTS_ATRT.clear();
  const int64_t P = Stream.Position();
  FHeader = ReadHeader<THeader>(Stream);
  const int64_t N = FHeader.NumberOfVideoTitleSets.Value();
  if (N == 0) return;
  const int64_t E = P + FHeader.LastTableByte.Value();
  if (E < P + N * 4) RaiseDVDInvalidHeader();
  FVTS_ATRT_Offset = DVDReadArray<ThxBigEndian32>(Stream, N);
  // One entry is much larger than the 4-byte offset that asks for it, so the cost is counted
  // before the resize.
  Budget.Spend(N * static_cast<int64_t>(sizeof(ThxDVD_VTS_ATRT)));
  FVTS_ATRT.resize(static_cast<size_t>(N));
  for (int64_t I = 0; I < N; ++I) {
    // Entries are found by their offsets alone; they need not follow one another or be in order.
    DVDSeek(Stream, P + FVTS_ATRT_Offset[I].Value());
    FVTS_ATRT[I].InitFromStream(Stream, E);
  }
}

std::string ThxDVD_VMG_VTS_ATRT::ToString() const {
  std::string Text = "NumberOfVideoTitleSets: " + Str(FHeader.NumberOfVideoTitleSets.Value()) +
                     "; LastTableByte: " + Str(FHeader.LastTableByte.Value()) + "\n";
  for (size_t I = 0; I < FVTS_ATRT.size(); ++I)
    Text += "VTS " + Str(static_cast<int64_t>(I + 1)) + ": " + FVTS_ATRT[I].ToString();
  return Text;
}

// ---- Cell address table -----------------------------------------------------------------------

std::string ThxDVD_CellAddress::ToString() const {
  return "VOBID: " + Str(VOBID.Value()) + "; CELLID: " + Str(CELLID) +
         "; StartSectorInVOB: " + Str(StartSectorInVOB.Value()) + "; EndSectorInVOB: " + Str(EndSectorInVOB.Value());
}

void ThxDVD_C_ADT::InitFromStream(TStream& Stream) {
  FCells.clear();
  FCellCount = 0;
  FHeader = ReadHeader<THeader>(Stream);
  // The bytes after the 8-byte header: a last byte of 31 leaves 24, which is two cells of 12.
  // Widening first lets a value below 7 become negative instead of wrapping round, and the next
  // line treats it as an empty table.
  const int64_t L = int64_t{FHeader.LastByteOfTable.Value()} - 7;
  if (L <= 0) return;
  if (L % 12 != 0) RaiseDVDInvalidHeader();
  if (L > Stream.Size() - Stream.Position()) RaiseDVDEndOfStream();
  FCells = DVDReadArray<ThxDVD_CellAddress>(Stream, L / 12);
  // The count comes from the table's length; NumberOfVOBs is not used for it, as a VOB can have
  // several cells.
  FCellCount = static_cast<int>(FCells.size());
}

std::string ThxDVD_C_ADT::ToString() const {
  std::string Text = "NumberOfVOBs: " + Str(FHeader.NumberOfVOBs.Value()) +
                     "; LastByteOfTable: " + Str(FHeader.LastByteOfTable.Value()) + "; Cells: " + Str(FCellCount) +
                     "\n";
  for (size_t I = 0; I < FCells.size(); ++I)
    Text += "Cell " + Str(static_cast<int64_t>(I + 1)) + ": " + FCells[I].ToString() + "\n";
  return Text;
}

// ---- VOBU address map ---------------------------------------------------------------------------

void ThxDVD_VOBU_ADMAP::InitFromStream(TStream& Stream) {
  FStartSectors.clear();
  DVDReadBuffer(Stream, &FLastByte, 4);
  // The length field itself takes 4 bytes, so a last byte of 15 leaves 12 bytes, three start
  // sectors. A last byte of 3 is a valid empty map; anything lower is refused.
  const int64_t L = int64_t{FLastByte.Value()} - 3;
  if (L < 0 || L % 4 != 0) RaiseDVDInvalidHeader();
  if (L > Stream.Size() - Stream.Position()) RaiseDVDEndOfStream();
  FStartSectors = DVDReadArray<ThxBigEndian32>(Stream, L / 4);
}

// Finds the start of the VOBU that holds Sector or, with Next, of the one after it. For starts 0,
// 10 and 25, sector 12 gives 10, or 25 with Next; sector 10 gives the same, as a start belongs to
// its own VOBU. VobuSector is -1 on failure.
bool ThxDVD_VOBU_ADMAP::FindVOBUStart(int64_t Sector, bool Next, int64_t& VobuSector) const {
  VobuSector = -1;
  // A sector before the first start fails even with Next. This also ensures that an element exists
  // before Above further down.
  if (FStartSectors.empty() || Sector < FStartSectors.front().Value()) return false;
  // The first start above the sector; the map is ascending.
  const auto Above = std::upper_bound(FStartSectors.begin(), FStartSectors.end(), Sector,
                                      [](int64_t S, const ThxBigEndian32& Start) { return S < Start.Value(); });
  if (Above == FStartSectors.end()) {
    // In the last VOBU, which has no successor.
    if (Next) return false;
    // The map holds no end for the last VOBU, so any higher sector counts as inside it.
    VobuSector = FStartSectors.back().Value();
    return true;
  }
  VobuSector = Next ? Above->Value() : (Above - 1)->Value();
  return true;
}

std::string ThxDVD_VOBU_ADMAP::ToString() const {
  std::string Text = "LastByte: " + Str(FLastByte.Value()) + "; VOBUs: " + Str(Count()) + "\n";
  for (size_t I = 0; I < FStartSectors.size(); ++I) {
    // Ten numbers to a line, with a space before all but the first.
    Text += (I % 10 == 0 ? "" : " ") + Str(FStartSectors[I].Value());
    if (I % 10 == 9 || I + 1 == FStartSectors.size()) Text += "\n";
  }
  return Text;
}

// ---- Time maps ----------------------------------------------------------------------------------

std::string ThxDVD_VTS_TMAP::ToString() const {
  std::string Text = "TimeUnit: " + Str(TimeUnit) + "; NumberOfEntries: " + Str(NumberOfEntries.Value()) + "\n";
  for (size_t I = 0; I < FEntries.size(); ++I) {
    // An asterisk marks an entry whose discontinuity flag is set.
    Text += (I % 10 == 0 ? "" : " ") + Str(FEntries[I].Sector()) + (FEntries[I].Discontinuity() ? "*" : "");
    if (I % 10 == 9 || I + 1 == FEntries.size()) Text += "\n";
  }
  return Text;
}

void ThxDVD_VTS_TMAPTI::InitFromStream(TStream& Stream) {
  ThxDVDReadBudget Budget(Stream.Size());
  InitFromStream(Stream, Budget);
}

void ThxDVD_VTS_TMAPTI::InitFromStream(TStream& Stream, ThxDVDReadBudget& Budget) {
  FOffsets.clear();
  FTimeMaps.clear();
  const int64_t P = Stream.Position();
  FHeader = ReadHeader<THeader>(Stream);
  const int64_t LastByte = FHeader.LastByteOfTable.Value();
  CheckTableEnd(Stream, P, LastByte);
  const int64_t N = FHeader.NumberOfTimeMaps.Value();
  if (N <= 0) return;
  if (LastByte + 1 < N * 4) RaiseDVDInvalidHeader();
  FOffsets = DVDReadArray<ThxBigEndian32>(Stream, N);
  Budget.Spend(N * static_cast<int64_t>(sizeof(ThxDVD_VTS_TMAP)));
  FTimeMaps.resize(static_cast<size_t>(N));
  for (int64_t I = 0; I < N; ++I) {
    ThxDVD_VTS_TMAP& Map = FTimeMaps[I];
    DVDSeek(Stream, P + FOffsets[I].Value());
    // Read field by field because the map object also holds a vector and cannot be filled as one
    // block.
    DVDReadBuffer(Stream, &Map.TimeUnit, 1);
    DVDReadBuffer(Stream, &Map.Padding, 1);
    DVDReadBuffer(Stream, &Map.NumberOfEntries, 2);
    // Maps are not shared as PGCs are: offsets naming the same bytes each make their own copy of
    // the entries and pay for it. The charge comes before the read that allocates them.
    Budget.Spend(Map.NumberOfEntries.Value() * static_cast<int64_t>(sizeof(ThxDVD_VTS_TMAP::TOffset)));
    Map.FEntries = DVDReadArray<ThxDVD_VTS_TMAP::TOffset>(Stream, Map.NumberOfEntries.Value());
  }
}

std::string ThxDVD_VTS_TMAPTI::ToString() const {
  std::string Text = "NumberOfTimeMaps: " + Str(FHeader.NumberOfTimeMaps.Value()) +
                     "; LastByteOfTable: " + Str(FHeader.LastByteOfTable.Value()) + "\n";
  for (size_t I = 0; I < FTimeMaps.size(); ++I)
    Text += "Time map " + Str(static_cast<int64_t>(I + 1)) + ": " + FTimeMaps[I].ToString();
  return Text;
}

}  // namespace zv
