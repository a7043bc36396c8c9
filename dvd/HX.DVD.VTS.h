// One title set of a DVD-Video volume: VTS_nn_0.IFO read whole (or its
// backup .BUP when the information file cannot be read), with its chapter
// table, title PGCs and their time maps, its menus, and the cell and VOBU
// maps of its menu and title VOB sets.
//
// Creating a title set reads everything or raises; afterwards the tables do
// not change. Lookups by title, chapter or PGC index check the index
// against what was read and answer nullptr, 0, -1 or a zero time outside
// it. The VOB sets are opened on first use and owned here.
#pragma once

#include <memory>
#include <string>

#include "HX.DVD.PGCTypes.h"
#include "HX.DVD.Types.h"
#include "HX.DVD.VOB.h"

namespace zv {

class ThxDVDTitleSet {
 public:
  // Raises "Unable to read <file>" when neither the file nor its .BUP can be read.
  explicit ThxDVDTitleSet(const std::string& VTS_XX_0_IFO_File);

  bool GetHasMenuVOB() const { return FVTSI_MAT.VTSM_VOBS_Sector.Value() != 0; }
  bool GetHasVTSM_PGCI_UT() const { return FVTSI_MAT.VTSM_PGCI_UT_Sector.Value() != 0; }

  int GetPGCCount() const { return FVTS_PGCI_UT.PGCCount(); }
  // A copy; an empty PGC outside the table.
  ThxDVD_PGC GetPGC(int Index) const;
  // Into the table; nullptr outside it.
  const ThxDVD_PGC* GetPGCPtr(int Index) const;
  ThxDVD_PGCI_PGC_Info GetPGCInfo(int Index) const;

  int GetTitleCount() const { return FVTS_PTT_SRPT.TitleUnitCount(); }
  int GetChapterCount(int TitleIndex) const { return FVTS_PTT_SRPT.ChapterCount(TitleIndex); }
  // The PGC of a chapter; nullptr when the chapter or its PGC is not in the tables.
  const ThxDVD_PGC* GetPGCForChapter(int TitleIndex, int ChapterIndex) const;
  // The playback time of the PGC of the title unit's first chapter; zero without one.
  ThxDVD_PlaybackTime GetTitlePlaybackTime(int TitleIndex) const;
  // From the last PGC row to the first, the first entry PGC of title
  // TitleIndex + 1; -1 when none.
  int GetEntryPGCIndexForTitle(int TitleIndex) const;

  // The menu set (when the header names one) and the title set, each opened once.
  ThxDVD_VTS_VOB* GetMenuVOB();
  ThxDVD_VTS_VOB* GetTitlesVOB();

  const ThxDVD_VTSI_MAT& VTSI_MAT() const { return FVTSI_MAT; }
  const ThxDVD_VTS_PTT_SRPT& VTS_PTT_SRPT() const { return FVTS_PTT_SRPT; }
  const ThxDVD_VTS_PGCI_UT& VTS_PGCI_UT() const { return FVTS_PGCI_UT; }
  const ThxDVD_VxxM_PGCI_UT& VTSM_PGCI_UT() const { return FVTSM_PGCI_UT; }
  const ThxDVD_VTS_TMAPTI& VTS_TMAPTI() const { return FVTS_TMAPTI; }
  const ThxDVD_C_ADT& VTSM_C_ADT() const { return FVTSM_C_ADT; }
  const ThxDVD_VOBU_ADMAP& VTSM_VOBU_ADMAP() const { return FVTSM_VOBU_ADMAP; }
  const ThxDVD_C_ADT& VTS_C_ADT() const { return FVTS_C_ADT; }
  const ThxDVD_VOBU_ADMAP& VTS_VOBU_ADMAP() const { return FVTS_VOBU_ADMAP; }
  const std::string& VideoTSFolder() const { return FVideoTSFolder; }
  const std::string& SourceFile() const { return FSourceFile; }
  int TitleSetNum() const { return FTitleSetNum; }
  bool Valid() const { return FValid; }

  std::string ToDebugString() const;

 private:
  void ReadFile(const std::string& FileName);

  std::string FVideoTSFolder;
  std::string FSourceFile;
  bool FValid = false;
  int FTitleSetNum = 0;
  ThxDVD_VTSI_MAT FVTSI_MAT;
  ThxDVD_VTS_PTT_SRPT FVTS_PTT_SRPT;
  ThxDVD_VTS_PGCI_UT FVTS_PGCI_UT;
  ThxDVD_VxxM_PGCI_UT FVTSM_PGCI_UT;
  ThxDVD_VTS_TMAPTI FVTS_TMAPTI;
  ThxDVD_C_ADT FVTSM_C_ADT;
  ThxDVD_VOBU_ADMAP FVTSM_VOBU_ADMAP;
  ThxDVD_C_ADT FVTS_C_ADT;
  ThxDVD_VOBU_ADMAP FVTS_VOBU_ADMAP;
  std::unique_ptr<ThxDVD_VTS_VOB> FMenuVOB;
  std::unique_ptr<ThxDVD_VTS_VOB> FTitlesVOB;
};

}  // namespace zv
