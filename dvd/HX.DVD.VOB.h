// VOB file sets: the video of one DVD-Video domain as one run of 2048-byte
// sectors across its files (VIDEO_TS.VOB for the video manager's menus,
// VTS_nn_0.VOB for a title set's menus, VTS_nn_1.VOB, VTS_nn_2.VOB ... for
// its titles), read by sector number within the set as the information
// tables and NAV packs address it.
//
// A set opens its files read-only when it is made and holds them until it
// goes; a trailing partial sector of a file is not counted. Reading a
// sector outside the set (negative, past the end, or in a set without
// files) raises "Unexpected end of stream". A set has no lock: one virtual
// machine uses it at a time under the decoder's lock.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "HX.DVD.BaseTypes.h"
#include "HX.Streams.h"

namespace zv {

using ThxRawVOBPack_Raw = std::array<uint8_t, 2048>;

class ThxDVD_VOB_SegmentFileAccess {
 public:
  virtual ~ThxDVD_VOB_SegmentFileAccess() = default;
  // Reads file-relative sector Sector into the 2048-byte buffer Dest.
  virtual void GetRawPackBuf(int64_t Sector, void* Dest) = 0;
  const std::string& FileName() const { return FFileName; }
  int64_t SectorCount() const { return FSectorCount; }

 protected:
  std::string FFileName;
  int64_t FSectorCount = 0;
};

class ThxDVD_VOB_SegmentFile : public ThxDVD_VOB_SegmentFileAccess {
 public:
  // Opens the file read-only; raises the file exception when it cannot.
  explicit ThxDVD_VOB_SegmentFile(const std::string& VOBFile);
  void GetRawPackBuf(int64_t Sector, void* Dest) override;

 private:
  std::unique_ptr<TFileStream> FStream;
};

class ThxDVD_VTS_VOB {
 public:
  // "VIDEO_TS.VOB" in Folder for title set 0, else "VTS_%.2d_%d.VOB".
  static std::string GetVobFileName(const std::string& Folder, int TitleSetNum, int Segment);
  static bool GetVTSMVobFileExists(const std::string& Folder, int TitleSetNum);
  // The title segments 1, 2, ... that exist without a gap.
  static int GetVTSVOBFileCount(const std::string& Folder, int TitleSetNum);

  // A set of exactly this one file.
  static std::unique_ptr<ThxDVD_VTS_VOB> CreateExplicit(const std::string& FileName, bool IsMenu, int TitleSetNum);
  // The menu file of a title set (VIDEO_TS.VOB for 0).
  static std::unique_ptr<ThxDVD_VTS_VOB> CreateForMenu(const std::string& Folder, int TitleSetNum);
  // The title segments 1, 2, ... while the next exists (possibly none).
  static std::unique_ptr<ThxDVD_VTS_VOB> CreateForTitles(const std::string& Folder, int TitleSetNum);
  // A single file classified by its name: VIDEO_TS* a menu set of title set
  // 0; VTS_nn_0 the menu set of title set nn; another segment the whole
  // title set (WantMultiPart) or the single file; any other name a title
  // set 1 of that file.
  static std::unique_ptr<ThxDVD_VTS_VOB> CreateUnknown(const std::string& FileName, bool WantMultiPart);

  void GetRawPackBuf(int64_t Sector, void* Dest);
  ThxRawVOBPack_Raw GetRawPack(int64_t Sector);
  int GetFileCount() const { return static_cast<int>(FVOBFiles.size()); }
  std::vector<std::string> GetFileNames() const;
  // The file names without folders, separated by one blank.
  const std::string& GetFileNamesStr();
  int64_t TotalSectorCount() const { return FTotalSectorCount; }
  int TitleSetNum() const { return FTitleSetNum; }
  bool IsMenu() const { return FIsMenu; }

  // What the virtual machine opened the set for.
  int TagVTSNum = 0;
  ThxDVD_Domain TagDomain = dNone;

 private:
  ThxDVD_VTS_VOB(bool IsMenu, int TitleSetNum) : FTitleSetNum(TitleSetNum), FIsMenu(IsMenu) {}
  void AddFile(const std::string& FileName);
  void BuildSectorMap();

  std::vector<std::unique_ptr<ThxDVD_VOB_SegmentFileAccess>> FVOBFiles;
  std::vector<int64_t> FSectorMap;
  int64_t FTotalSectorCount = 0;
  int FTitleSetNum = 0;
  bool FIsMenu = false;
  std::string FFileNamesStr;
  bool FFileNamesDone = false;
};

}  // namespace zv
