// The three ways a library collection is shown: all its rows, only the rows
// it includes, or only those it excludes. Shared by the library views'
// status strip and the selectors above it.
#pragma once

#include <cstdint>

namespace zv {

enum ThxCollectionLoadContext : uint8_t { clcAll = 0, clcInclusions = 1, clcExclusions = 2 };

}  // namespace zv
