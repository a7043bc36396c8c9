// Start-up and shut-down of the text engine's process-wide services, in
// order: the font configuration and the font fallback object with its
// built-in defaults, then the word iterator of the word-wrap procedures.
// The glyph-path caches and the render bitmap cache are made on first use
// (safely from several threads) and live until the process ends.
#pragma once

#include <cstdint>

namespace zv {

// Counted: the first call starts the services, the matching last
// DoneTextEngine stops them (in reverse order).
void InitTextEngine();
void DoneTextEngine();
int32_t TextEngineInitCount();

}  // namespace zv
