/*
 * Fills a library tree with its fixed entries and decides whether files dragged over it may be
 * dropped.
 */
#include "ZVctrl.PresentationLibrary.VCL.h"

#include "HX.DragDrop.DataTypes.h"
#include "ZV.IconNames.h"
#include "ZV.MediaFileFilter.h"

namespace zv {

const char16_t* const sAllPresentations = u"All Presentations";
const char16_t* const sMoreAvailable = u"More Available...";
const char16_t* const sPresentationsTitle = u"PRESENTATIONS";

ThxPresentationLibrary::ThxPresentationLibrary(ThxComponent* AOwner) : ThxLibrarySelector(AOwner) {
  SetResourceType(lrtPresentations);
  // FHideMoreAvailable starts as true, so a new library holds just "All Presentations" until
  // SetHideMoreAvailable(false) loads the list again.
  LoadDefaults();
  SetLibraryTitle(sPresentationsTitle);
}

void ThxPresentationLibrary::SetHideMoreAvailable(bool Value) {
  if (Value == FHideMoreAvailable) return;
  FHideMoreAvailable = Value;
  LoadDefaults();
}

void ThxPresentationLibrary::LoadDefaults() {
  std::vector<ThxLibraryItem> items{{sAllPresentations, GetPresentationTypeIconName(ptPresentation), ptPresentation}};
  if (!FHideMoreAvailable) items.push_back({sMoreAvailable, u"", kMoreAvailableTag});
  SetLibraryItems(items);
}

int ThxPresentationLibrary::DoOleDragOver(int32_t KeyState, const TPoint& Pt, int32_t& Effect) {
  // The base class runs first because it is handed the same Effect, which the file test below then
  // overwrites; only its return value is kept.
  const int result = ThxLibrarySelector::DoOleDragOver(KeyState, Pt, Effect);
  std::vector<std::u16string> files = CurDragDropFileList();
  Effect = FilterFilesByMediaType(files, false, ptPresentation) ? DropEffectCopy : DropEffectNone;
  return result;
}

}  // namespace zv
