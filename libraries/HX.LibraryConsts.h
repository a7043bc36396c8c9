// The small vocabulary every library selector shares: the kinds of library,
// the three ways a collection is shown, and the fixed negative row ids of a
// library tree (negative, so they never meet a database row id).
#pragma once

#include <cstdint>

#include "HX.CollectionLoadContext.h"

namespace zv {

enum ThxLibraryResourceType : uint8_t {
  lrtNone = 0,
  lrtSongs = 1,
  lrtScriptures = 2,
  lrtMedia = 3,
  lrtPresentations = 4,
  lrtThemes = 5,
  lrtScriptureDownloads = 6,
};

struct ThxLibrarySelectorRowIDConsts {
  int32_t RowIDLibrary = 0;
  int32_t RowIDCollections = 0;
  int32_t RowIDMyCollections = 0;
  int32_t RowIDOnline = 0;
  int32_t RowIDFirstLibraryItem = 0;
  int32_t RowIDMisc = 0;
};

// All zeros for lrtNone; else based on -1000 times the type's ordinal.
ThxLibrarySelectorRowIDConsts LibrarySelectorRowIDConsts(ThxLibraryResourceType ResourceType);

}  // namespace zv
