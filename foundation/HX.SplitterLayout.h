// Which way a two-panel splitter divides its area. One definition for the
// splitter control and for the settings store that saves its sizes (the
// store reads the layout through its interface and writes it as 0 or 1).
#pragma once

#include <cstdint>

namespace zv {

enum ThxSplitterLayout : uint8_t { slVertical = 0, slHorizontal = 1 };

}  // namespace zv
