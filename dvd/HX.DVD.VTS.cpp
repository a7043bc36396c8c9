/*
 * Loads the tables of one title set in the constructor and then answers lookups from them.
 * ReadFile takes the header first, because its sector fields say where each table lies, and then
 * reads the tables one by one. A chapter lookup leads from title and chapter to a PGC index and on
 * through GetPGCPtr, which holds the range check. A sector field of the header also decides
 * whether there is a menu VOB set.
 */
#include "HX.DVD.VTS.h"

#include "HX.DVD.Reader.h"
#include "HX.Files.h"
#include "HX.Strings.h"

namespace zv {

namespace {

std::string Section(const char* Name) { return std::string("--- ") + Name + " ---\n"; }

}  // namespace

ThxDVDTitleSet::ThxDVDTitleSet(const std::string& VTS_XX_0_IFO_File) {
  FVideoTSFolder = ExtractFilePath(VTS_XX_0_IFO_File);
  // The last three characters are exchanged, so VTS_01_0.IFO becomes VTS_01_0.BUP; a name shorter
  // than that is simply tried twice.
  const std::string Backup = VTS_XX_0_IFO_File.size() >= 3
                                 ? VTS_XX_0_IFO_File.substr(0, VTS_XX_0_IFO_File.size() - 3) + "BUP"
                                 : VTS_XX_0_IFO_File;
  bool Read = false;
  std::string Reason;
  for (const std::string& File : {VTS_XX_0_IFO_File, Backup}) {
    try {
      ReadFile(DVDResolvePath(File));
      Read = true;
      break;
    } catch (const std::exception& E) {
      // The backup copy is tried next.
      Reason = E.what();
    }
  }
  if (!Read) {
    DVDLogLine(VTS_XX_0_IFO_File + " not read: " + Reason);
    throw EDVDError(Format("Unable to read %s", VTS_XX_0_IFO_File));
  }
  int Segment = 0;
  // The set number comes from the file name, not from the tables, and GetMenuVOB and GetTitlesVOB
  // need it to choose their files. Segment only takes the second result.
  DVDParseVTSName(VTS_XX_0_IFO_File, FTitleSetNum, Segment);
  FValid = true;
}

void ThxDVDTitleSet::ReadFile(const std::string& FileName) {
  TMemoryStream Stream;
  DVDLoadInfoFile(FileName, sizeof(ThxDVD_VTSI_MAT), Stream);
  DVDReadBuffer(Stream, &FVTSI_MAT, sizeof(FVTSI_MAT));
  // H refers into FVTSI_MAT, so the header must be filled before the first sector field is used.
  const ThxDVD_VTSI_MAT& H = FVTSI_MAT;
  ThxDVDReadBudget Budget(Stream.Size());
  DVDReadTableAtSector(Stream, H.VTS_PTT_SRPT_Sector.Value(), FVTS_PTT_SRPT);
  DVDReadTableAtSector(Stream, H.VTS_PGCI_UT_Sector.Value(), FVTS_PGCI_UT, Budget);
  DVDReadTableAtSector(Stream, H.VTS_TMAPTI_Sector.Value(), FVTS_TMAPTI, Budget);
  DVDReadTableAtSector(Stream, H.VTS_C_ADT_Sector.Value(), FVTS_C_ADT);
  DVDReadTableAtSector(Stream, H.VTS_VOBU_ADMAP_Sector.Value(), FVTS_VOBU_ADMAP);
  DVDReadTableAtSector(Stream, H.VTSM_PGCI_UT_Sector.Value(), FVTSM_PGCI_UT, Budget);
  DVDReadTableAtSector(Stream, H.VTSM_C_ADT_Sector.Value(), FVTSM_C_ADT);
  DVDReadTableAtSector(Stream, H.VTSM_VOBU_ADMAP_Sector.Value(), FVTSM_VOBU_ADMAP);
  // Set last, so it names the file whose tables were all read: the backup when the first file
  // failed midway.
  FSourceFile = FileName;
}

ThxDVD_PGC ThxDVDTitleSet::GetPGC(int Index) const {
  const ThxDVD_PGC* PGC = GetPGCPtr(Index);
  return PGC ? *PGC : ThxDVD_PGC();
}

const ThxDVD_PGC* ThxDVDTitleSet::GetPGCPtr(int Index) const {
  if (Index < 0 || Index >= GetPGCCount()) return nullptr;
  return FVTS_PGCI_UT.FPGCs[Index].get();
}

ThxDVD_PGCI_PGC_Info ThxDVDTitleSet::GetPGCInfo(int Index) const {
  if (Index < 0 || Index >= static_cast<int>(FVTS_PGCI_UT.FPGCInfo.size())) return {};
  return FVTS_PGCI_UT.FPGCInfo[Index];
}

const ThxDVD_PGC* ThxDVDTitleSet::GetPGCForChapter(int TitleIndex, int ChapterIndex) const {
  int PGCIndex = -1, ProgramIndex = -1;
  if (!FVTS_PTT_SRPT.GetChapterProgramInfo(TitleIndex, ChapterIndex, PGCIndex, ProgramIndex)) return nullptr;
  return GetPGCPtr(PGCIndex);
}

ThxDVD_PlaybackTime ThxDVDTitleSet::GetTitlePlaybackTime(int TitleIndex) const {
  const ThxDVD_PGC* PGC = GetPGCForChapter(TitleIndex, 0);
  return PGC ? PGC->FPGCHeader.PlaybackTime : ThxDVD_PlaybackTime();
}

// Walking backwards lets the highest row win: when rows 0 and 3 are both entry PGCs with title
// number 1, TitleIndex 0 gives 3.
int ThxDVDTitleSet::GetEntryPGCIndexForTitle(int TitleIndex) const {
  const auto& Rows = FVTS_PGCI_UT.FPGCInfo;
  for (int I = static_cast<int>(Rows.size()) - 1; I >= 0; --I)
    if (Rows[I].IsEntryPGC() && Rows[I].TitleNumber() == TitleIndex + 1) return I;
  return -1;
}

ThxDVD_VTS_VOB* ThxDVDTitleSet::GetMenuVOB() {
  if (!GetHasMenuVOB()) return nullptr;
  // Made at the first call and kept, so later calls return the same pointer, which lasts as long
  // as the title set.
  if (!FMenuVOB) FMenuVOB = ThxDVD_VTS_VOB::CreateForMenu(FVideoTSFolder, FTitleSetNum);
  return FMenuVOB.get();
}

ThxDVD_VTS_VOB* ThxDVDTitleSet::GetTitlesVOB() {
  if (!FTitlesVOB) FTitlesVOB = ThxDVD_VTS_VOB::CreateForTitles(FVideoTSFolder, FTitleSetNum);
  return FTitlesVOB.get();
}

std::string ThxDVDTitleSet::ToDebugString() const {
  return "=== " + FSourceFile + "\n" + Section("VTSI_MAT") + FVTSI_MAT.ToString() + Section("VTS_PTT_SRPT") +
         FVTS_PTT_SRPT.ToString() + Section("VTS_PGCI_UT") + FVTS_PGCI_UT.ToString() + Section("VTS_TMAPTI") +
         FVTS_TMAPTI.ToString() + Section("VTS_C_ADT") + FVTS_C_ADT.ToString() + Section("VTS_VOBU_ADMAP") +
         FVTS_VOBU_ADMAP.ToString() + Section("VTSM_PGCI_UT") + FVTSM_PGCI_UT.ToString() + Section("VTSM_C_ADT") +
         FVTSM_C_ADT.ToString() + Section("VTSM_VOBU_ADMAP") + FVTSM_VOBU_ADMAP.ToString();
}

}  // namespace zv
