/*
 * Presents one or several VOB files as a single run of 2048-byte sectors. The Create functions
 * choose the files, AddFile opens them in playing order, and BuildSectorMap then notes the sector
 * at which each begins. A read looks up the file in that map and passes it a sector relative to
 * its own start. The map must be built after the last AddFile, because reads index it by file.
 */
#include "HX.DVD.VOB.h"

#include "HX.DVD.Reader.h"
#include "HX.Files.h"
#include "HX.Strings.h"

namespace zv {

// ---- One file ----------------------------------------------------------------------

ThxDVD_VOB_SegmentFile::ThxDVD_VOB_SegmentFile(const std::string& VOBFile)
    : FStream(std::make_unique<TFileStream>(VOBFile, fmOpenRead | fmShareDenyWrite)) {
  FFileName = VOBFile;
  // Integer division leaves out a partial last sector: a file of 5000 bytes counts 2 sectors, and
  // its last 904 bytes cannot be read.
  FSectorCount = FStream->Size() / 2048;
}

// Dest must have room for 2048 bytes. The read moves the stream's position, so two threads must
// not read through the same object at once.
void ThxDVD_VOB_SegmentFile::GetRawPackBuf(int64_t Sector, void* Dest) {
  if (Sector < 0 || Sector >= FSectorCount) RaiseDVDEndOfStream();
  FStream->SetPosition(Sector * 2048);
  DVDReadBuffer(*FStream, Dest, 2048);
}

// ---- Names --------------------------------------------------------------------------

std::string ThxDVD_VTS_VOB::GetVobFileName(const std::string& Folder, int TitleSetNum, int Segment) {
  // Title set 0 has a single file, so Segment is ignored here.
  if (TitleSetNum == 0) return AddPathDelimiter(Folder) + "VIDEO_TS.VOB";
  // The set number is padded to two digits: set 3, segment 1 gives VTS_03_1.VOB.
  return Format("%sVTS_%.2d_%d.VOB", AddPathDelimiter(Folder), TitleSetNum, Segment);
}

bool ThxDVD_VTS_VOB::GetVTSMVobFileExists(const std::string& Folder, int TitleSetNum) {
  if (TitleSetNum < 1) return false;
  return FileExists(DVDResolvePath(GetVobFileName(Folder, TitleSetNum, 0)));
}

int ThxDVD_VTS_VOB::GetVTSVOBFileCount(const std::string& Folder, int TitleSetNum) {
  if (TitleSetNum < 1) return 0;
  // Counting stops at the first gap: with segments 1, 2 and 4 present the result is 2, and segment
  // 4 is not used.
  int Count = 0;
  while (Count < 99 && FileExists(DVDResolvePath(GetVobFileName(Folder, TitleSetNum, Count + 1)))) ++Count;
  return Count;
}

// ---- Making sets -----------------------------------------------------------------------

void ThxDVD_VTS_VOB::AddFile(const std::string& FileName) {
  FVOBFiles.push_back(std::make_unique<ThxDVD_VOB_SegmentFile>(DVDResolvePath(FileName)));
}

// Files of 1000 and 500 sectors give the map 0, 1000 and a total of 1500.
void ThxDVD_VTS_VOB::BuildSectorMap() {
  FSectorMap.clear();
  FTotalSectorCount = 0;
  for (const auto& File : FVOBFiles) {
    FSectorMap.push_back(FTotalSectorCount);
    FTotalSectorCount += File->SectorCount();
  }
}

std::unique_ptr<ThxDVD_VTS_VOB> ThxDVD_VTS_VOB::CreateExplicit(const std::string& FileName, bool IsMenu,
                                                               int TitleSetNum) {
  std::unique_ptr<ThxDVD_VTS_VOB> Set(new ThxDVD_VTS_VOB(IsMenu, TitleSetNum));
  Set->AddFile(FileName);
  Set->BuildSectorMap();
  return Set;
}

std::unique_ptr<ThxDVD_VTS_VOB> ThxDVD_VTS_VOB::CreateForMenu(const std::string& Folder, int TitleSetNum) {
  return CreateExplicit(GetVobFileName(Folder, TitleSetNum, 0), true, TitleSetNum);
}

std::unique_ptr<ThxDVD_VTS_VOB> ThxDVD_VTS_VOB::CreateForTitles(const std::string& Folder, int TitleSetNum) {
  std::unique_ptr<ThxDVD_VTS_VOB> Set(new ThxDVD_VTS_VOB(false, TitleSetNum));
  const int Count = GetVTSVOBFileCount(Folder, TitleSetNum);
  for (int Segment = 1; Segment <= Count; ++Segment) Set->AddFile(GetVobFileName(Folder, TitleSetNum, Segment));
  // With no segment found the result is an empty set, not null; its total is 0 and every read
  // raises end of stream.
  Set->BuildSectorMap();
  return Set;
}

std::unique_ptr<ThxDVD_VTS_VOB> ThxDVD_VTS_VOB::CreateUnknown(const std::string& FileName, bool WantMultiPart) {
  const std::string Name = ExtractFileName(FileName);
  if (Name.size() >= 8 && DVDSameTextNoCase(Name.substr(0, 8), "VIDEO_TS")) return CreateExplicit(FileName, true, 0);
  int TitleSet = 0, Segment = 0;
  // A name that does not parse is opened alone, as title video of set 1.
  if (!DVDParseVTSName(Name, TitleSet, Segment)) return CreateExplicit(FileName, false, 1);
  if (Segment == 0) return CreateExplicit(FileName, true, TitleSet);
  // The whole set is opened whichever segment was named, so sector 0 is the start of segment 1
  // even when FileName is segment 3.
  if (WantMultiPart) return CreateForTitles(ExtractFilePath(FileName), TitleSet);
  return CreateExplicit(FileName, false, TitleSet);
}

// ---- Reading ------------------------------------------------------------------------------

void ThxDVD_VTS_VOB::GetRawPackBuf(int64_t Sector, void* Dest) {
  // The empty check must come first, since size() - 1 below would wrap around for an empty set.
  if (FVOBFiles.empty() || Sector < 0) RaiseDVDEndOfStream();
  size_t File = 0;
  // Searches from the last file down and falls back to file 0, whose start is 0. With the map 0,
  // 1000, sector 1200 becomes sector 200 of the second file. A sector past the end lands in the
  // last file, whose own range check raises.
  for (size_t I = FVOBFiles.size() - 1; I >= 1; --I)
    if (FSectorMap[I] <= Sector) {
      File = I;
      break;
    }
  FVOBFiles[File]->GetRawPackBuf(Sector - FSectorMap[File], Dest);
}

ThxRawVOBPack_Raw ThxDVD_VTS_VOB::GetRawPack(int64_t Sector) {
  ThxRawVOBPack_Raw Pack;
  GetRawPackBuf(Sector, Pack.data());
  return Pack;
}

std::vector<std::string> ThxDVD_VTS_VOB::GetFileNames() const {
  std::vector<std::string> Names;
  for (const auto& File : FVOBFiles) Names.push_back(File->FileName());
  return Names;
}

const std::string& ThxDVD_VTS_VOB::GetFileNamesStr() {
  // A separate flag marks the text as built, because an empty set leaves it empty. Unlike
  // GetFileNames, the names here carry no folder.
  if (!FFileNamesDone) {
    for (const auto& File : FVOBFiles) {
      if (!FFileNamesStr.empty()) FFileNamesStr += ' ';
      FFileNamesStr += ExtractFileName(File->FileName());
    }
    FFileNamesDone = true;
  }
  return FFileNamesStr;
}

}  // namespace zv
