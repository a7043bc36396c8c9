// The video manager of a DVD-Video volume: VIDEO_TS.IFO read whole (or its
// backup VIDEO_TS.BUP when the information file cannot be read), with the
// first-play PGC, the title table, the video manager's menus, the title-set
// attributes and the menu cell and VOBU maps; and the disc id, the MD5
// digest of the file that was read as 32 upper-case hexadecimal digits,
// which is this system's one id of a disc.
//
// Creating the manager reads everything or raises; afterwards the tables
// do not change. The menu VOB set is opened on first use and owned here.
#pragma once

#include <memory>
#include <string>

#include "HX.DVD.PGCTypes.h"
#include "HX.DVD.Types.h"
#include "HX.DVD.VOB.h"

namespace zv {

class ThxDVDVideoManager {
 public:
  // Raises "<folder>VIDEO_TS.IFO not found" when neither file is there and
  // "Unable to read <folder>VIDEO_TS.IFO" when neither can be read.
  explicit ThxDVDVideoManager(const std::string& VideoTSFolder);

  bool GetHasVMGM_PGCI_UT() const { return FVMGM_MAT.VMGM_PGCI_UT_Sector.Value() != 0; }
  bool GetHasVMGM_C_ADT() const { return FVMGM_MAT.VMGM_C_ADT_Sector.Value() != 0; }
  bool GetHasVMGM_VOBU_ADMAP() const { return FVMGM_MAT.VMGM_VOBU_ADMAP_Sector.Value() != 0; }
  bool GetHasMenuVOB() const { return GetHasVMGM_C_ADT() && GetHasVMGM_VOBU_ADMAP(); }
  // VIDEO_TS.VOB as a menu set of title set 0, opened once; nullptr
  // without menu video. Raises when the file cannot be opened.
  ThxDVD_VTS_VOB* GetMenuVOB();

  // Each raises "VMG contains no language units" without a menu table.
  TVxxM_LU GetLU(int Index) const;
  int GetPGCCount(int LUIndex) const;
  ThxDVD_PGC GetPGC(int LUIndex, int PGCIndex) const;

  const ThxDVD_VMGM_MAT& VMGM_MAT() const { return FVMGM_MAT; }
  const ThxDVD_PGC& FirstPlayPGC() const { return FFirstPlayPGC; }
  const ThxDVD_VMG_TT_SRPT& VMG_TT_SRPT() const { return FVMG_TT_SRPT; }
  const ThxDVD_VxxM_PGCI_UT& VMGM_PGCI_UT() const { return FVMGM_PGCI_UT; }
  const ThxDVD_VMG_VTS_ATRT& VMG_VTS_ATRT() const { return FVMG_VTS_ATRT; }
  const ThxDVD_C_ADT& VMGM_C_ADT() const { return FVMGM_C_ADT; }
  const ThxDVD_VOBU_ADMAP& VMGM_VOBU_ADMAP() const { return FVMGM_VOBU_ADMAP; }
  const std::string& Filename() const { return FFilename; }
  const std::string& DiscID() const { return FDiscID; }
  bool Valid() const { return FValid; }

  std::string ToDebugString() const;

 private:
  void ReadFile(const std::string& FileName);
  const ThxDVD_VxxM_PGCI_UT& MenuTable() const;

  ThxDVD_VMGM_MAT FVMGM_MAT;
  ThxDVD_PGC FFirstPlayPGC;
  ThxDVD_VMG_TT_SRPT FVMG_TT_SRPT;
  ThxDVD_VxxM_PGCI_UT FVMGM_PGCI_UT;
  ThxDVD_VMG_VTS_ATRT FVMG_VTS_ATRT;
  ThxDVD_C_ADT FVMGM_C_ADT;
  ThxDVD_VOBU_ADMAP FVMGM_VOBU_ADMAP;
  std::string FFilename;
  bool FValid = false;
  std::string FDiscID;
  std::unique_ptr<ThxDVD_VTS_VOB> FMenuVOB;
};

}  // namespace zv
