/*
 * Loads the manager tables of a disc folder into memory, trying the information file first and its
 * backup second, then answers lookups on the menu language units. The constructor drives the load:
 * ReadFile parses one candidate into local tables and moves them into the members only at the end.
 * Lookups by unit or PGC index pass through MenuTable, which raises when there is no unit to
 * index. The folder of the file that was read also locates the menu video.
 */
#include "HX.DVD.VMG.h"

#include <cctype>
#include <cstring>

#include "HX.DVD.Reader.h"
#include "HX.Digest.h"
#include "HX.Files.h"
#include "HX.Strings.h"

namespace zv {

namespace {

std::string Section(const char* Name) { return std::string(49, '=') + "\n" + Name + "\n"; }

// The cast to unsigned char is needed because std::toupper is undefined for negative char values.
std::string UpperCase(std::string Text) {
  for (char& C : Text) C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
  return Text;
}

}  // namespace

ThxDVDVideoManager::ThxDVDVideoManager(const std::string& VideoTSFolder) {
  const std::string Folder = AddPathDelimiter(VideoTSFolder);
  const std::string IFO = Folder + "VIDEO_TS.IFO";
  const std::string IFOFile = DVDFindNameNoCase(Folder, "VIDEO_TS.IFO");
  const std::string BUPFile = DVDFindNameNoCase(Folder, "VIDEO_TS.BUP");
  if (IFOFile.empty() && BUPFile.empty()) throw EDVDError(IFO + " not found");
  bool Read = false;
  std::string Reason;
  // An empty name marks a file that was not found, so with only the backup present the loop goes
  // straight to it.
  for (const std::string& File : {IFOFile, BUPFile}) {
    if (File.empty()) continue;
    try {
      ReadFile(File);
      Read = true;
      break;
    } catch (const std::exception& E) {
      // The backup copy is tried next.
      Reason = E.what();
    }
  }
  if (!Read) {
    DVDLogLine(IFO + " not read: " + Reason);
    throw EDVDError(Format("Unable to read %s", IFO));
  }
  // Reached only after a successful read; in every other case the constructor has thrown and no
  // object exists.
  FValid = true;
}

void ThxDVDVideoManager::ReadFile(const std::string& FileName) {
  TMemoryStream Stream;
  // The whole file is kept in memory, since the seeks below and the digest of the disc id both
  // work on this buffer.
  DVDLoadInfoFile(FileName, sizeof(ThxDVD_VMGM_MAT), Stream);
  ThxDVD_VMGM_MAT Header;
  DVDReadBuffer(Stream, &Header, sizeof(Header));
  // A disc has at most 99 title sets; a file without the manager's mark
  // (one of zeros, another kind of file) is no video manager.
  if (std::memcmp(Header.ID, "DVDVIDEO-VMG", sizeof(Header.ID)) != 0 || Header.NumVideoTitleSets.Value() > 99)
    RaiseDVDInvalidHeader();
  // One budget, made from the file's size, is handed to both the menu and the attribute reads, so
  // they count against the same allowance.
  ThxDVDReadBudget Budget(Stream.Size());
  ThxDVD_PGC FirstPlay;
  // The first-play PGC is located by a byte offset, while the tables after it are located by
  // sector number.
  DVDSeek(Stream, Header.FP_PGC_StartByte.Value());
  FirstPlay.InitFromStream(Stream);
  ThxDVD_VMG_TT_SRPT Titles;
  DVDReadTableAtSector(Stream, Header.VMG_PTT_SRPT_Sector.Value(), Titles, false);
  ThxDVD_VxxM_PGCI_UT Menus;
  DVDReadTableAtSector(Stream, Header.VMGM_PGCI_UT_Sector.Value(), Menus, Budget);
  ThxDVD_VMG_VTS_ATRT Attributes;
  DVDReadTableAtSector(Stream, Header.VMG_VTS_ATRT_Sector.Value(), Attributes, Budget, false);
  ThxDVD_C_ADT Cells;
  DVDReadTableAtSector(Stream, Header.VMGM_C_ADT_Sector.Value(), Cells);
  ThxDVD_VOBU_ADMAP VOBUs;
  DVDReadTableAtSector(Stream, Header.VMGM_VOBU_ADMAP_Sector.Value(), VOBUs);
  // Only a complete read replaces what a failed attempt might have left.
  FVMGM_MAT = Header;
  FFirstPlayPGC = std::move(FirstPlay);
  FVMG_TT_SRPT = std::move(Titles);
  FVMGM_PGCI_UT = std::move(Menus);
  FVMG_VTS_ATRT = std::move(Attributes);
  FVMGM_C_ADT = std::move(Cells);
  FVMGM_VOBU_ADMAP = std::move(VOBUs);
  // The digest covers every loaded byte, parsed or not, so a backup differing in one byte gives
  // the disc another id.
  FDiscID = UpperCase(Utf16ToUtf8(HashBytes(hkMD5, Stream.Memory(), static_cast<size_t>(Stream.Size()))));
  FFilename = FileName;
}

// The pointer stays owned by the manager and must not outlive it. If opening throws, FMenuVOB
// stays null and the next call tries again.
ThxDVD_VTS_VOB* ThxDVDVideoManager::GetMenuVOB() {
  if (!GetHasMenuVOB()) return nullptr;
  if (!FMenuVOB) FMenuVOB = ThxDVD_VTS_VOB::CreateExplicit(ExtractFilePath(FFilename) + "VIDEO_TS.VOB", true, 0);
  return FMenuVOB.get();
}

// Needs both a table sector in the header and at least one unit, so callers may index FLUs after
// checking only the range.
const ThxDVD_VxxM_PGCI_UT& ThxDVDVideoManager::MenuTable() const {
  if (!GetHasVMGM_PGCI_UT() || FVMGM_PGCI_UT.FLUs.empty()) throw EDVDError("VMG contains no language units");
  return FVMGM_PGCI_UT;
}

// Index counts from 0: with two units, 0 and 1 are accepted and 2 raises. The caller gets a copy
// of the unit.
TVxxM_LU ThxDVDVideoManager::GetLU(int Index) const {
  const ThxDVD_VxxM_PGCI_UT& Table = MenuTable();
  if (Index < 0 || Index >= Table.LUCount()) throw EArgumentOutOfRangeException();
  return Table.FLUs[Index];
}

int ThxDVDVideoManager::GetPGCCount(int LUIndex) const {
  const ThxDVD_VxxM_PGCI_UT& Table = MenuTable();
  if (LUIndex < 0 || LUIndex >= Table.LUCount()) throw EArgumentOutOfRangeException();
  return static_cast<int>(Table.FLUs[LUIndex].PGCs.size());
}

ThxDVD_PGC ThxDVDVideoManager::GetPGC(int LUIndex, int PGCIndex) const {
  // GetPGCCount also checks the table and LUIndex, which is why the next line can index both
  // levels directly.
  if (PGCIndex < 0 || PGCIndex >= GetPGCCount(LUIndex)) throw EArgumentOutOfRangeException();
  return *FVMGM_PGCI_UT.FLUs[LUIndex].PGCs[PGCIndex];
}

std::string ThxDVDVideoManager::ToDebugString() const {
  std::string Text = "===== Disc ID: " + FDiscID + "\n";
  Text += Section("VMGM_MAT") + FVMGM_MAT.ToString() + "\n";
  Text += Section("FirstPlay PGC") + FFirstPlayPGC.ToString();
  Text += Section("VMG_TT_SRPT") + FVMG_TT_SRPT.ToString();
  Text += Section("VMGM_PGCI_UT") + (GetHasVMGM_PGCI_UT() ? FVMGM_PGCI_UT.ToString() : std::string("None.\n"));
  Text += Section("VMG_VTS_ATRT") + FVMG_VTS_ATRT.ToString();
  if (GetHasMenuVOB()) {
    Text += Section("VMGM_C_ADT") + FVMGM_C_ADT.ToString();
    Text += Section("VMGM_VOBU_ADMAP") + FVMGM_VOBU_ADMAP.ToString();
  } else {
    Text += Section("Video manager does not have an associated VOB");
  }
  return Text;
}

}  // namespace zv
