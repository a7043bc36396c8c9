/*
 * Fills the library tree with media type entries and decides whether dragged files may be dropped
 * on one of them. Each entry carries its media type number as the tag; selection and drag handling
 * read the type back from that tag, so captions and icons are for display only. The Load methods
 * replace the whole entry list in one call.
 */
#include "ZVctrl.MediaLibrary.VCL.h"

#include "HX.DragDrop.DataTypes.h"
#include "HX.SelectorNodes.h"
#include "ZV.IconNames.h"
#include "ZV.MediaFileFilter.h"
#include "ZVctrl.PresentationLibrary.VCL.h"
#include "ZVctrl.SongLibrary.VCL.h"

namespace zv {

const char16_t* const sMediaTitle = u"MEDIA";

namespace {

// The key state bit of the Alt key.
constexpr int32_t kAltKeyState = 0x20;
constexpr int32_t kDropEffectLink = 4;

const char16_t* MediaTypeCaption(ThxMediaType Type) {
  switch (Type) {
    case mtVideo: return u"Videos";
    case mtImage: return u"Images";
    case mtFeed: return u"Feeds";
    case mtDVD: return u"DVD";
    case mtAudio: return u"Audio";
    default: return u"";
  }
}

}  // namespace

// FHideMoreAvailable is already true when LoadDefaults runs here, so the first list has no entry
// for more media. After SetHideMoreAvailable(false) the items must be loaded again for it to
// appear.
ThxMediaLibrary::ThxMediaLibrary(ThxComponent* AOwner) : ThxLibrarySelector(AOwner) {
  SetResourceType(lrtMedia);
  SetShowOnline(true);
  LoadDefaults();
  SetLibraryTitle(sMediaTitle);
}

// The order of Types is the order of the entries.
void ThxMediaLibrary::LoadTypes(std::initializer_list<ThxMediaType> Types, bool WithMore) {
  std::vector<ThxLibraryItem> items;
  for (ThxMediaType type : Types) items.push_back({MediaTypeCaption(type), GetMediaTypeIconName(type), int32_t(type)});
  if (WithMore && !FHideMoreAvailable) items.push_back({sMoreAvailable, u"", kMoreAvailableTag});
  SetLibraryItems(items);
}

void ThxMediaLibrary::LoadDefaults() { LoadTypes({mtVideo, mtImage, mtFeed, mtDVD, mtAudio}, true); }
void ThxMediaLibrary::LoadVideosOnly() { LoadTypes({mtVideo}, false); }
void ThxMediaLibrary::LoadImagesOnly() { LoadTypes({mtImage}, false); }
void ThxMediaLibrary::LoadBackgroundMediaOnly() { LoadTypes({mtVideo, mtImage, mtFeed}, false); }

// The range test relies on the media types being numbered without gaps from mtVideo to mtAudio. A
// tag outside that range gives mtNone.
ThxMediaType ThxMediaLibrary::SelectedMediaType() {
  const ThxLibraryItem* item = SelectedType() == ltLibrary ? SelectedLibraryItem() : nullptr;
  return item && item->Tag >= mtVideo && item->Tag <= mtAudio ? ThxMediaType(item->Tag) : mtNone;
}

void ThxMediaLibrary::SetSelectedMediaType(ThxMediaType Value) { SetLibrarySelection(int32_t(Value)); }

void ThxMediaLibrary::AddOnlineItems(ThxSelectorNode* OnlineNode) {
  OnlineNode->AddChild(RowIDConsts().RowIDMisc - 1)->SetOptions(snoTight);
}

// The row id is ignored because AddOnlineItems adds just one online row.
void ThxMediaLibrary::GetOnlineItemData(ThxDataSet& DataSet, int64_t) {
  LoadLibraryOnlineRow(*this, DataSet, u"Premium Media", u"PremiumMedia");
}

int ThxMediaLibrary::DoOleDragOver(int32_t KeyState, const TPoint& Pt, int32_t& Effect) {
  const int result = ThxLibrarySelector::DoOleDragOver(KeyState, Pt, Effect);
  // The effect set by the base class is dropped, so every early return below refuses the files
  // while still passing on the base's result.
  Effect = DropEffectNone;
  if (!DataSource()) return result;
  const TPoint p = ScreenToItemClient(Pt);
  const int index = GetItemIndexFromPos(p.X, p.Y);
  if (index == 0 || GetTypeAtIndex(index) != ltLibrary) return result;
  const int at = IndexOfLibraryItem(DataSource()->GetRowID(index));
  const std::vector<ThxLibraryItem> items = LibraryItems();
  if (at < 0) return result;
  const int32_t type = items[size_t(at)].Tag;
  // The filter works on this local copy and leaves the drag's own list as it is. Feeds and DVD
  // never reach it. With an image file over the images entry, a key state of 0x20 gives effect 4,
  // and one without that bit gives a copy.
  std::vector<std::u16string> files = CurDragDropFileList();
  if ((type == mtVideo || type == mtImage || type == mtAudio) && FilterFilesByMediaKind(files, false, type))
    Effect = (KeyState & kAltKeyState) ? kDropEffectLink : DropEffectCopy;
  return result;
}

}  // namespace zv
