// Glyph outlines as AGG paths: the conversion of a native outline buffer
// and the process-wide AGG glyph-path cache with its front end.
//
// Paths are in device pixels with y growing downwards, the origin at the
// glyph's origin on the baseline.
#pragma once

#include <agg_path_storage.h>

#include <cstdint>
#include <memory>
#include <string_view>

#include "HX.AdvEditAttributes.h"
#include "HX.AdvEditTrueTypeGlyphs.h"
#include "HX.DPIHelper.h"

namespace zv {

using TaeAggPath = agg::path_storage;
using TaeAggPathPtr = std::unique_ptr<TaeAggPath>;

// The native outline (polygons of line, quadratic and cubic records) as an
// AGG path: quadratic B-splines split at the midpoints of their control
// points, every polygon closed (with a segment back to its start when it ends
// elsewhere), and y flipped.
void GlyphOutlineToAggPath(const void* GlyphDataBuffer, int GlyphDataSize, TaeAggPathPtr& Result);
// A new path storage copying all vertices and commands of Source.
void CloneAggPath(const TaeAggPath& Source, TaeAggPathPtr& Dest);

using TaeAggGlyphPaths = TaeTrueTypeGlyphPaths<TaeAggPath>;
// The process-wide AGG cache.
TaeAggGlyphPaths& AggGlyphPathCache();

// The point size a run's glyphs are keyed and drawn at: the scaled size
// rounded (halves to even), and 65 % of it (MulDiv) for superscript and subscript.
// Sizes past 2^30 points give the largest 32-bit value, for which no outline
// is made, instead of wrapping.
int32_t GlyphPathFontSize(const TaeTextAttributes& Attributes);

class TaeTrueTypeWinGlyphToAggPath {
 public:
  // A new path owned by the caller; OverrideFont replaces the attributes' font when not empty.
  static TaeAggPathPtr CreateGlyphPathDataAGG(const TaeTextAttributes& Attributes, std::u16string_view OverrideFont,
                                              const IhxDPIHelper& DPIHelper, uint32_t GlyphIndex, bool Hinting);
  static void Clean();
  static void Clear();
  static int32_t GetCacheCount();
  static int64_t GetCacheHits();
  static int64_t GetCacheMisses();
  static int64_t GetCacheCreateCollisions();
};

}  // namespace zv
