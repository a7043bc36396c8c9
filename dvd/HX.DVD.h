// One DVD-Video volume: a disc's mount point or a VIDEO_TS folder on any
// disk. It finds the VIDEO_TS folder from the path it is given (the folder,
// its parent, or one of its .IFO, .VOB or .BUP files), opens the video
// manager, opens title sets on demand, makes the VOB file set of a domain
// and answers questions about titles.
//
// Creating it never raises for a missing or unreadable disc: Valid and
// Error tell. Title lookups check every index they follow (title, title
// set, title unit, chapter) and answer a zero time or a description that is
// not valid outside the tables. On Linux the folder and file names match
// without letter case, and the drive's region is not known (0).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "HX.DVD.Types.h"
#include "HX.DVD.VMG.h"
#include "HX.DVD.VOB.h"
#include "HX.DVD.VTS.h"

namespace zv {

struct ThxDVDVideo_SectorRange {
  int64_t First = 0;  // the cell's first VOBU sector
  int64_t Last = 0;   // its last VOBU's end sector
};

struct ThxDVDVideo_CellRipInfo {
  ThxDVD_PGC_AST_CTL AudioInfo[8];
  ThxDVD_PGC_SPST_CTL SubpictureInfo[32];
  ThxDVDVideo_SectorRange Sectors;
};

struct ThxDVDVideo_TitleRipInfo {
  bool Valid = false;
  std::string ErrorMessage;
  int DVDTitleIndex = -1;
  int TitleSetIndex = -1;
  int TitleUnitIndex = -1;
  ThxDVD_PlaybackTime PlaybackTime;
  std::vector<ThxDVD_AudioAttributes> AudioAttributes;
  std::vector<ThxDVD_SubPictureAttributes> SubpictureAttributes;
  std::vector<bool> AudioInCells;       // per attribute: used by a PGC of the title
  std::vector<bool> SubpictureInCells;
  ThxDVD_VideoAttributes VideoAttributes;
  std::vector<ThxDVDVideo_CellRipInfo> Cells;
};

class ThxDVDVideo {
 public:
  explicit ThxDVDVideo(const std::string& Path);

  bool Valid() const { return FValid; }
  const std::string& Error() const { return FError; }
  const std::string& VideoTSFolder() const { return FVideoTSFolder; }
  ThxDVDVideoManager* VMG() const { return FVMG.get(); }

  int GetTitleSetCount() const;
  // The title set (0-based), opened on first use; nullptr outside the
  // count. Raises when it cannot be opened (a later call tries again).
  ThxDVDTitleSet* GetVTS(int Index);
  bool TryGetTitleSet(int Index, ThxDVDTitleSet*& TitleSet, std::string& Error);
  // A new VOB set for a domain, owned by the caller; nullptr for another domain.
  std::unique_ptr<ThxDVD_VTS_VOB> CreateVOB(int VTSNumber, ThxDVD_Domain Domain);

  std::string GetDiscID() const;
  int GetDVDTitleCount() const;
  // The title's record; a zero record outside the table.
  ThxDVD_VMG_TitleDetails GetDVDTitleDetails(int TitleIndex) const;
  ThxDVD_PlaybackTime GetDVDTitlePlaybackTime(int TitleIndex);
  ThxDVDVideo_TitleRipInfo GetDVDTitleRipInfo(int TitleIndex);
  int64_t GetVTSStartSector(int VTSNumber) const;
  int64_t GetVOBStartSector(int VTSNumber, int VOBPartNumber);
  uint8_t GetDriveRegion() const { return FDriveRegion; }
  std::string ToDebugString();

  // The VIDEO_TS folder (with "/") a path names; see the header comment.
  static std::string FindVideoTSFolder(const std::string& Path);

 private:
  // The title's set, or nullptr with the reason in Error.
  ThxDVDTitleSet* TitleSetOfTitle(const ThxDVD_VMG_TitleDetails& Title, std::string& Error);

  std::unique_ptr<ThxDVDVideoManager> FVMG;
  std::vector<std::unique_ptr<ThxDVDTitleSet>> FVTS;
  uint8_t FDriveRegion = 0;
  std::string FError;
  bool FValid = false;
  std::string FVideoTSFolder;
};

}  // namespace zv
