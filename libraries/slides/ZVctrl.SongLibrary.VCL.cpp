/*
 * Builds a library tree with one fixed entry that stands for all songs and adds a single online
 * row. The name and icon of that row are filled in by LoadLibraryOnlineRow, a free function that
 * works on the tree it is given.
 */
#include "ZVctrl.SongLibrary.VCL.h"

#include "HX.BitmapFieldImage.h"
#include "HX.DataSet.h"
#include "HX.SelectorNodes.h"

namespace zv {

const char16_t* const sAllSongs = u"All Songs";
const char16_t* const sSongsTitle = u"SONGS";

ThxSongLibrary::ThxSongLibrary(ThxComponent* AOwner) : ThxLibrarySelector(AOwner) {
  SetResourceType(lrtSongs);
  SetShowOnline(true);
  LoadDefaults();
  SetLibraryTitle(sSongsTitle);
}

void ThxSongLibrary::LoadDefaults() { SetLibraryItems({{sAllSongs, u"song", 0}}); }

void ThxSongLibrary::AddOnlineItems(ThxSelectorNode* OnlineNode) {
  OnlineNode->AddChild(RowIDConsts().RowIDMisc - 1)->SetOptions(snoTight);
}

void ThxSongLibrary::GetOnlineItemData(ThxDataSet& DataSet, int64_t) {
  LoadLibraryOnlineRow(*this, DataSet, u"SongSelect", u"SongSelect");
}

void LoadLibraryOnlineRow(ThxLibrarySelector& Tree, ThxDataSet& DataSet, const std::u16string& Name,
                          const std::u16string& ImageName) {
  if (ThxField* name = DataSet.FindField(u"name")) name->SetAsString(Name);
  ThxField* icon = DataSet.FindField(u"icon");
  // The name is already written, so a data set without an icon field, or a tree without a data
  // source, still gets its text.
  if (!icon || !Tree.DataSourceLibrary()) return;
  if (ThxBitmap* bitmap = BitmapOfFieldImage(icon->GetBitmap()))
    Tree.DataSourceLibrary()->LoadIconImage(*bitmap, ImageName, false);
}

}  // namespace zv
