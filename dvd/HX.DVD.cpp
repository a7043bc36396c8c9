/*
 * Turns a path into an opened volume and answers questions about its titles. The constructor
 * settles the folder and the video manager; without a manager the counts are 0 and lookups give
 * their empty answers. GetVTS reads title sets on first use and caches them in FVTS, and
 * TryGetTitleSet turns a failure there into a text. Title questions go from a record of the video
 * manager through TitleSetOfTitle to the tables of the title set.
 */
#include "HX.DVD.h"

#include <set>

#include "HX.DVD.Reader.h"
#include "HX.Files.h"
#include "HX.Strings.h"

namespace zv {

// The first test that fits decides. A file name gives its folder, a folder holding VIDEO_TS.IFO is
// taken as it is, and one merely named VIDEO_TS is taken even without that file, so a folder with
// only the backup passes. Otherwise the path counts as the parent: /media/disc gives
// /media/disc/VIDEO_TS/ even if that does not exist, so the caller must check.
std::string ThxDVDVideo::FindVideoTSFolder(const std::string& Path) {
  if (DVDEndsWithNoCase(Path, ".IFO") || DVDEndsWithNoCase(Path, ".VOB") || DVDEndsWithNoCase(Path, ".BUP"))
    return ExtractFilePath(Path);
  const std::string Folder = AddPathDelimiter(Path);
  if (!DVDFindNameNoCase(Folder, "VIDEO_TS.IFO").empty()) return Folder;
  if (DVDEndsWithNoCase(ExcludeTrailingPathDelimiter(Path), "VIDEO_TS")) return Folder;
  const std::string Found = DVDFindNameNoCase(Folder, "VIDEO_TS");
  return AddPathDelimiter(Found.empty() ? Folder + "VIDEO_TS" : Found);
}

ThxDVDVideo::ThxDVDVideo(const std::string& Path) {
  FVideoTSFolder = FindVideoTSFolder(Path);
  if (!DirectoryExists(FVideoTSFolder)) {
    FError = "Directory does not exist: " + FVideoTSFolder;
    return;
  }
  try {
    FVMG = std::make_unique<ThxDVDVideoManager>(FVideoTSFolder);
  } catch (const std::exception& E) {
    FError = E.what();
    return;
  }
  FValid = true;
  FVTS.resize(FVMG->VMGM_MAT().NumVideoTitleSets.Value());
}

int ThxDVDVideo::GetTitleSetCount() const {
  return FVMG ? FVMG->VMGM_MAT().NumVideoTitleSets.Value() : 0;
}

ThxDVDTitleSet* ThxDVDVideo::GetVTS(int Index) {
  if (Index < 0 || Index >= GetTitleSetCount() || Index >= static_cast<int>(FVTS.size())) return nullptr;
  // Index 0 opens VTS_01_0.IFO. The slot is filled only after the constructor has succeeded, so a
  // raise leaves it empty.
  if (!FVTS[Index]) FVTS[Index] = std::make_unique<ThxDVDTitleSet>(Format("%sVTS_%.2d_0.IFO", FVideoTSFolder, Index + 1));
  return FVTS[Index].get();
}

// True means only that nothing was raised: an Index outside the count also returns true, with
// TitleSet null and Error empty, so callers test both unless they checked the range before.
bool ThxDVDVideo::TryGetTitleSet(int Index, ThxDVDTitleSet*& TitleSet, std::string& Error) {
  TitleSet = nullptr;
  Error.clear();
  try {
    TitleSet = GetVTS(Index);
  } catch (const std::exception& E) {
    Error = E.what();
    return false;
  }
  return true;
}

std::unique_ptr<ThxDVD_VTS_VOB> ThxDVDVideo::CreateVOB(int VTSNumber, ThxDVD_Domain Domain) {
  std::unique_ptr<ThxDVD_VTS_VOB> Set;
  switch (Domain) {
    case dNone:
    case dFirstPlay:
      // These two domains get VIDEO_TS.VOB as a one-file set that is not marked as a menu, unlike
      // the same file under dVMG.
      Set = ThxDVD_VTS_VOB::CreateExplicit(ThxDVD_VTS_VOB::GetVobFileName(FVideoTSFolder, 0, 0), false, 0);
      break;
    case dVMG: Set = ThxDVD_VTS_VOB::CreateForMenu(FVideoTSFolder, 0); break;
    case dVTS: Set = ThxDVD_VTS_VOB::CreateForTitles(FVideoTSFolder, VTSNumber); break;
    case dVTSM: Set = ThxDVD_VTS_VOB::CreateForMenu(FVideoTSFolder, VTSNumber); break;
    default: return nullptr;
  }
  Set->TagVTSNum = VTSNumber;
  Set->TagDomain = Domain;
  return Set;
}

std::string ThxDVDVideo::GetDiscID() const { return FVMG ? FVMG->DiscID() : std::string(); }

int ThxDVDVideo::GetDVDTitleCount() const { return FVMG ? FVMG->VMG_TT_SRPT().TitleCount() : 0; }

ThxDVD_VMG_TitleDetails ThxDVDVideo::GetDVDTitleDetails(int TitleIndex) const {
  if (TitleIndex < 0 || TitleIndex >= GetDVDTitleCount()) return {};
  return FVMG->VMG_TT_SRPT().FTitles[TitleIndex];
}

// The set must be in range and open before its units and chapters can be counted, hence the order.
// Callers can rely on a title with at least one chapter. The pointer belongs to FVTS.
ThxDVDTitleSet* ThxDVDVideo::TitleSetOfTitle(const ThxDVD_VMG_TitleDetails& Title, std::string& Error) {
  const int SetIndex = Title.TitleSetIndex();
  if (SetIndex < 0 || SetIndex >= GetTitleSetCount()) {
    Error = Format("Title set %d of the title is not on the disc", Title.VTSNumberContaining);
    return nullptr;
  }
  ThxDVDTitleSet* TitleSet = nullptr;
  if (!TryGetTitleSet(SetIndex, TitleSet, Error)) return nullptr;
  const int Unit = Title.TitleUnitIndex();
  if (Unit < 0 || Unit >= TitleSet->GetTitleCount()) {
    Error = Format("Title %d is not in title set %d", Title.NumberInVTS, Title.VTSNumberContaining);
    return nullptr;
  }
  if (TitleSet->GetChapterCount(Unit) == 0) {
    Error = Format("Title %d of title set %d has no chapters", Title.NumberInVTS, Title.VTSNumberContaining);
    return nullptr;
  }
  return TitleSet;
}

ThxDVD_PlaybackTime ThxDVDVideo::GetDVDTitlePlaybackTime(int TitleIndex) {
  if (TitleIndex < 0 || TitleIndex >= GetDVDTitleCount()) return {};
  const ThxDVD_VMG_TitleDetails Title = GetDVDTitleDetails(TitleIndex);
  std::string Error;
  ThxDVDTitleSet* TitleSet = TitleSetOfTitle(Title, Error);
  return TitleSet ? TitleSet->GetTitlePlaybackTime(Title.TitleUnitIndex()) : ThxDVD_PlaybackTime();
}

// Valid turns true only at the very end, so each early return leaves it false with a reason in
// ErrorMessage, while the fields found so far stay filled in.
ThxDVDVideo_TitleRipInfo ThxDVDVideo::GetDVDTitleRipInfo(int TitleIndex) {
  ThxDVDVideo_TitleRipInfo Info;
  Info.DVDTitleIndex = TitleIndex;
  if (TitleIndex < 0 || TitleIndex >= GetDVDTitleCount()) {
    Info.ErrorMessage = Format("Title %d is not on the disc", TitleIndex + 1);
    return Info;
  }
  const ThxDVD_VMG_TitleDetails Title = GetDVDTitleDetails(TitleIndex);
  Info.TitleSetIndex = Title.TitleSetIndex();
  Info.TitleUnitIndex = Title.TitleUnitIndex();
  ThxDVDTitleSet* TitleSet = TitleSetOfTitle(Title, Info.ErrorMessage);
  if (!TitleSet) return Info;
  const ThxDVD_T_VOBS_Attributes& Attributes = TitleSet->VTSI_MAT().VTST_VOBS_Attributes;
  Info.AudioAttributes.assign(Attributes.AudioAttributes, Attributes.AudioAttributes + Attributes.AudioStreamCount());
  Info.SubpictureAttributes.assign(Attributes.SubPictureAttributes,
                                   Attributes.SubPictureAttributes + Attributes.SubPictureStreamCount());
  Info.AudioInCells.assign(Info.AudioAttributes.size(), false);
  Info.SubpictureInCells.assign(Info.SubpictureAttributes.size(), false);
  Info.VideoAttributes = Attributes.VideoAttributes;
  Info.PlaybackTime = TitleSet->GetTitlePlaybackTime(Info.TitleUnitIndex);

  const int Entry = TitleSet->GetEntryPGCIndexForTitle(Info.TitleUnitIndex);
  if (Entry < 0) {
    Info.ErrorMessage = "The title has no entry PGC";
    return Info;
  }
  // Stream numbers without an attribute are dropped: with two audio attributes, stream 5 marks
  // nothing.
  auto Mark = [](std::vector<bool>& Used, int Stream) {
    if (Stream >= 0 && Stream < static_cast<int>(Used.size())) Used[Stream] = true;
  };
  std::set<int> Visited;
  // Follows the chain of next PGCs from the entry PGC. Visited ends a chain that runs in a circle:
  // 0, 2, 0 stops at the second 0, so the cells of each PGC are taken once.
  for (int Index = Entry; Index >= 0 && Index < TitleSet->GetPGCCount() && Visited.insert(Index).second;) {
    const ThxDVD_PGC& PGC = *TitleSet->GetPGCPtr(Index);
    if (PGC.HasCellPlayback()) {
      for (const auto& Audio : PGC.FPGCHeader.AudioStreamCtrl)
        if (Audio.Available()) Mark(Info.AudioInCells, Audio.StreamNumber());
      for (const auto& Subpicture : PGC.FPGCHeader.SubpictureCtrl)
        if (Subpicture.Available()) {
          Mark(Info.SubpictureInCells, Subpicture.Stream4x3());
          Mark(Info.SubpictureInCells, Subpicture.StreamWide());
        }
      for (const ThxDVD_PGC_CellPlayback& Cell : PGC.FCellPlayback) {
        ThxDVDVideo_CellRipInfo CellInfo;
        std::copy(std::begin(PGC.FPGCHeader.AudioStreamCtrl), std::end(PGC.FPGCHeader.AudioStreamCtrl),
                  CellInfo.AudioInfo);
        std::copy(std::begin(PGC.FPGCHeader.SubpictureCtrl), std::end(PGC.FPGCHeader.SubpictureCtrl),
                  CellInfo.SubpictureInfo);
        CellInfo.Sectors.First = Cell.FirstVOBUStartSector.Value();
        CellInfo.Sectors.Last = Cell.LastVOBUEndSector.Value();
        Info.Cells.push_back(CellInfo);
      }
    }
    // Numbers count from 1 and indexes from 0, so number 3 gives index 2, and 0 gives -1, which
    // fails the loop condition.
    Index = PGC.FPGCHeader.NextPGCNumber.Value() - 1;  // number 0 ends the chain
  }
  Info.Valid = true;
  return Info;
}

int64_t ThxDVDVideo::GetVTSStartSector(int VTSNumber) const {
  if (VTSNumber == 0 || !FVMG) return 0;
  // The first title found in the set supplies the sector; a set that no title names gives 0.
  for (const ThxDVD_VMG_TitleDetails& Title : FVMG->VMG_TT_SRPT().FTitles)
    if (Title.VTSNumberContaining == VTSNumber) return Title.StartSectorOfDisc.Value();
  return 0;
}

int64_t ThxDVDVideo::GetVOBStartSector(int VTSNumber, int VOBPartNumber) {
  if (!FVMG) return 0;
  if (VTSNumber == 0) {
    if (VOBPartNumber > 0) return 0;
    return FVMG->VMGM_MAT().VMGM_VOBS_Sector.Value();
  }
  ThxDVDTitleSet* TitleSet = nullptr;
  std::string Error;
  if (!TryGetTitleSet(VTSNumber - 1, TitleSet, Error) || !TitleSet) return 0;
  // The header's sectors count from the start of the title set, hence the sum below: a set at 5000
  // with its menu VOBs at 20 gives 5020. Part 0 selects the menu VOBs, another part the start of
  // the title VOBs.
  const uint32_t Sector = VOBPartNumber != 0 ? TitleSet->VTSI_MAT().VTST_VOBS_Sector.Value()
                                             : TitleSet->VTSI_MAT().VTSM_VOBS_Sector.Value();
  if (Sector == 0) return 0;
  return GetVTSStartSector(VTSNumber) + Sector;
}

std::string ThxDVDVideo::ToDebugString() {
  std::string Text = std::string(49, '=') + "\n";
  if (!FVMG) return Text + "ERROR: " + FError + "\n";
  Text += FVMG->ToDebugString();
  // This opens each title set not yet read and leaves it cached; one that fails prints its error
  // and the loop goes on. The heading shows the index, so VTS 0 is VTS_01_0.IFO.
  for (int I = 0; I < GetTitleSetCount(); ++I) {
    Text += "========= VTS " + std::to_string(I) + "\n";
    ThxDVDTitleSet* TitleSet = nullptr;
    std::string Error;
    if (TryGetTitleSet(I, TitleSet, Error) && TitleSet)
      Text += TitleSet->ToDebugString();
    else
      Text += "ERROR: " + Error + "\n";
  }
  return Text;
}

}  // namespace zv
