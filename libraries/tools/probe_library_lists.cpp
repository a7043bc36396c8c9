/*
 * Builds the song, presentation, theme and media lists on first request and hands the same control
 * back on later calls. Each getter points its control at the data folder, checks that a data
 * source came up and drains the list before use. The media getter then steps through the media
 * types until one shows the wanted rows, and selects them.
 */
#include "probe_library_lists.h"

#include "ZVctrl.FileSelector.VCL.h"
#include "ZVctrl.PresentationSelector.VCL.h"
#include "ZVctrl.SongSelector.VCL.h"
#include "zvprobe_lists.h"

namespace zv::probe {

namespace {

// An index of 0 or less counts as not shown. Empty Rows pass as soon as the list has a data
// source.
bool ShowsAll(ThxBaseSelector& List, const std::vector<int64_t>& Rows) {
  if (!List.DataSource()) return false;
  for (int64_t id : Rows)
    if (List.DataSource()->GetIndex(id) <= 0) return false;
  return true;
}

}  // namespace

// Rows are looked up one by one, so with ids 3 and 99, where 99 is not shown, the throw leaves row
// 3 focused and selected.
void SelectLibraryRows(ThxBaseSelector& Library, const std::vector<int64_t>& Rows) {
  Library.ClearSelection();
  bool first = true;
  for (int64_t id : Rows) {
    const int index = Library.DataSource() ? Library.DataSource()->GetIndex(id) : 0;
    if (index <= 0) throw Error("no library row " + std::to_string(id));
    if (first) Library.SetSelectedIndex(index);
    Library.SetSelected(index, true);
    first = false;
  }
}

TLibraryLists::TLibraryLists(std::string DataPath, std::string NoFolder)
    : FDataPath(std::move(DataPath)), FNoFolder(std::move(NoFolder)) {}

// Defined here because the header only forward-declares the selectors, and unique_ptr needs their
// complete types to delete them.
TLibraryLists::~TLibraryLists() = default;

const std::string& TLibraryLists::Need() const {
  if (FDataPath.empty()) throw Error(FNoFolder);
  return FDataPath;
}

ThxSongSelector& TLibraryLists::Songs() {
  if (!FSongs) {
    FSongs = std::make_unique<ThxSongSelector>(nullptr);
    FSongs->SetBounds(0, 0, 400, 300);
    FSongs->SetLibraryID(0);
    FSongs->HandleNeeded();
    FSongs->SetDataPath(Need());
    if (!FSongs->DataSourceSong()) throw Error("no song library in " + FDataPath);
    DrainSelector(*FSongs);
  }
  return *FSongs;
}

ThxPresentationSelector& TLibraryLists::Presentations(bool Themes) {
  std::unique_ptr<ThxPresentationSelector>& list = Themes ? FThemes : FPresentations;
  if (!list) {
    list = std::make_unique<ThxPresentationSelector>(nullptr);
    list->SetBounds(0, 0, 400, 300);
    list->SetLibraryID(8);
    list->HandleNeeded();
    list->Init(Themes ? lrtThemes : lrtPresentations, ptNone, Need());
    if (!list->DataSourcePresentation()) throw Error("no library in " + FDataPath);
    DrainSelector(*list);
  }
  return *list;
}

ThxFileSelector& TLibraryLists::MediaSelecting(const std::vector<int64_t>& Rows) {
  if (!FMedia) {
    const std::string& data = Need();
    FScratch = std::make_unique<ScratchFolder>("zvprobe-media-list");
    FMedia = std::make_unique<ThxFileSelector>(nullptr);
    FMedia->SetBounds(0, 0, 400, 300);
    FMedia->HandleNeeded();
    FMedia->Init(FScratch->Make("resources"), data, {mtVideo, mtImage, mtFeed, mtDVD, mtAudio},
                 FScratch->Make("cache"));
    if (!FMedia->DataSourceFiles()) throw Error("no media library in " + data);
    DrainSelector(*FMedia);
  }
  for (const int type : FMedia->FolderTypes()) {
    // A type already showing is not reloaded.
    if (FMedia->FolderType() != type) {
      FMedia->SetLibraryID(type);
      FMedia->RefreshData();
      DrainSelector(*FMedia);
    }
    // Testing before selecting keeps SelectLibraryRows from throwing on a type that lacks a row.
    // The first match in FolderTypes order wins, even if a later type has the same ids.
    if (ShowsAll(*FMedia, Rows)) {
      SelectLibraryRows(*FMedia, Rows);
      return *FMedia;
    }
  }
  throw Error("no media library of " + FDataPath + " shows every row asked for");
}

}  // namespace zv::probe
