#include "HX.LibraryConsts.h"

namespace zv {

ThxLibrarySelectorRowIDConsts LibrarySelectorRowIDConsts(ThxLibraryResourceType ResourceType) {
  ThxLibrarySelectorRowIDConsts result;
  if (ResourceType == lrtNone) return result;
  const int32_t base = -1000 * int32_t(ResourceType);
  result.RowIDLibrary = base;
  result.RowIDCollections = base - 1;
  result.RowIDMyCollections = base - 2;
  result.RowIDOnline = base - 3;
  result.RowIDFirstLibraryItem = base - 100;
  result.RowIDMisc = base - 900;
  return result;
}

}  // namespace zv
