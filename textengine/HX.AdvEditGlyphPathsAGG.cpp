/*
 * Turns a native glyph outline buffer into an AGG path and serves such paths from one process-wide
 * cache. GlyphOutlineToAggPath walks the buffer polygon by polygon and hands the curve records to
 * AddRecord, which appends to the path under construction. The cache is built with that converter
 * and with CloneAggPath. CreateGlyphPathDataAGG works out the face and point size of a text run
 * and asks the cache for the path, and the static methods after it act on that same shared cache.
 */
#include "HX.AdvEditGlyphPathsAGG.h"

#include <agg_trans_affine.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "HX.SysUtils.h"

namespace zv {

namespace {

struct PointF {
  double x, y;
};

// The bytes are copied out rather than cast in place, because a record can start at an address
// that is not aligned for TPointFX.
PointF ReadPoint(const uint8_t* p) {
  TPointFX fx;
  std::memcpy(&fx, p, sizeof(fx));
  return PointF{FixedToDouble(fx.x), FixedToDouble(fx.y)};
}

// Delphi's SameValue for singles: equal within a tolerance of 1/10000
// relative to the smaller magnitude, and never less than 1/10000.
bool SameSingle(double a, double b) {
  float fa = static_cast<float>(a), fb = static_cast<float>(b);
  float epsilon = std::max(std::min(std::fabs(fa), std::fabs(fb)) * 1e-4f, 1e-4f);
  return std::fabs(fa - fb) <= epsilon;
}

// Continues from the path's current point, so move_to must have been called first. Points are
// eight bytes apart, the size of one TPointFX. Unknown record types add nothing.
void AddRecord(TaeAggPath& path, uint16_t type, const uint8_t* points, uint16_t count) {
  switch (type) {
    case TT_PRIM_LINE:
      for (uint16_t i = 0; i < count; ++i) {
        PointF p = ReadPoint(points + 8 * i);
        path.line_to(p.x, p.y);
      }
      break;
    case TT_PRIM_QSPLINE:
      for (int i = 0; i + 1 < count; ++i) {
        PointF control = ReadPoint(points + 8 * i);
        PointF end = ReadPoint(points + 8 * (i + 1));
        // Two neighbouring control points imply a curve point halfway between them; the last point
        // of the record is a real end point. Three points P0, P1, P2 thus give two curves: P0 as
        // control ending midway between P0 and P1, then P1 as control ending at P2.
        if (i < count - 2) end = PointF{(control.x + end.x) / 2, (control.y + end.y) / 2};
        path.curve3(control.x, control.y, end.x, end.y);
      }
      break;
    case TT_PRIM_CSPLINE:
      // Each cubic takes two controls and an end point, so six points make two curves, while a
      // record of four is dropped whole.
      if (count == 0 || count % 3 != 0) break;
      for (int i = 0; i < count; i += 3) {
        PointF c1 = ReadPoint(points + 8 * i), c2 = ReadPoint(points + 8 * (i + 1)), end = ReadPoint(points + 8 * (i + 2));
        path.curve4(c1.x, c1.y, c2.x, c2.y, end.x, end.y);
      }
      break;
    default:
      break;
  }
}

}  // namespace

void GlyphOutlineToAggPath(const void* GlyphDataBuffer, int GlyphDataSize, TaeAggPathPtr& Result) {
  // The result is replaced before the input is checked, so an empty buffer yields an empty path
  // and not a null pointer.
  Result = std::make_unique<TaeAggPath>();
  if (!GlyphDataBuffer || GlyphDataSize < 1) return;
  const auto* data = static_cast<const uint8_t*>(GlyphDataBuffer);
  const size_t size = static_cast<size_t>(GlyphDataSize);
  size_t offset = 0;
  // A length that does not fit the buffer ends the reading: the buffer
  // comes from a font file, so its lengths are not trusted.
  while (offset + sizeof(TTPolygonHeader) <= size) {
    TTPolygonHeader header;
    std::memcpy(&header, data + offset, sizeof(header));
    // A cb below the header size could leave offset standing still and the loop endless. The loop
    // condition keeps offset below size, so the subtraction cannot wrap.
    if (header.cb < sizeof(TTPolygonHeader) || header.cb > size - offset) break;
    const size_t polygonEnd = offset + header.cb;
    PointF start{FixedToDouble(header.pfxStart.x), FixedToDouble(header.pfxStart.y)};
    Result->move_to(start.x, start.y);
    size_t p = offset + sizeof(TTPolygonHeader);
    while (p + sizeof(TTPolyCurveHead) <= polygonEnd) {
      TTPolyCurveHead curve;
      std::memcpy(&curve, data + p, sizeof(curve));
      size_t recordEnd = p + sizeof(TTPolyCurveHead) + sizeof(TPointFX) * curve.cpfx;
      // This leaves just the inner loop: the points read so far are still closed, and reading goes
      // on at the next polygon.
      if (recordEnd > polygonEnd) break;
      AddRecord(*Result, curve.wType, data + p + sizeof(TTPolyCurveHead), curve.cpfx);
      p = recordEnd;
    }
    if (!SameSingle(Result->last_x(), start.x) || !SameSingle(Result->last_y(), start.y))
      Result->line_to(start.x, start.y);
    Result->close_polygon(agg::path_flags_none);
    offset = polygonEnd;
  }
  // Runs once after all polygons, since the closing test above compares points that are not yet
  // flipped.
  static const agg::trans_affine_scaling flip(1.0, -1.0);
  Result->transform_all_paths(flip);
}

void CloneAggPath(const TaeAggPath& Source, TaeAggPathPtr& Dest) { Dest = std::make_unique<TaeAggPath>(Source); }

TaeAggGlyphPaths& AggGlyphPathCache() {
  // Built on first use; C++ guarantees that concurrent first calls construct it once.
  static TaeAggGlyphPaths cache(GlyphOutlineToAggPath, CloneAggPath);
  return cache;
}

int32_t GlyphPathFontSize(const TaeTextAttributes& Attributes) {
  const float scaled = Attributes.Size() * Attributes.ScaleFactor();
  // Past 2^30 points (or not a number) the size saturates rather than wraps
  // into an ordinary one; no outline is made for it.
  constexpr float kLargest = 1073741824.0f;
  // The negated comparison also catches NaN, for which every ordering test is false. The early
  // return skips the reduction below, so the saturated value stays recognisable.
  if (!(std::fabs(scaled) < kLargest)) return std::numeric_limits<int32_t>::max();
  auto size = static_cast<int32_t>(Round(scaled));
  // The reduction works on the already rounded size: 20 becomes 20 * 65 / 100 = 13.
  if (Attributes.IsSuperscript() || Attributes.IsSubscript()) size = GdiMulDiv(size, 65, 100);
  return size;
}

TaeAggPathPtr TaeTrueTypeWinGlyphToAggPath::CreateGlyphPathDataAGG(const TaeTextAttributes& Attributes,
                                                                   std::u16string_view OverrideFont,
                                                                   const IhxDPIHelper& DPIHelper, uint32_t GlyphIndex,
                                                                   bool Hinting) {
  // The face is a view and not a copy, so the text behind it has to outlive the cache call below.
  std::u16string_view face = OverrideFont.empty() ? std::u16string_view(Attributes.Font()) : OverrideFont;
  return AggGlyphPathCache().CreateOrCopyGlyphPathFromCache(face, GlyphPathFontSize(Attributes), DPIHelper.GetDPI(),
                                                            Attributes.IsBold(), Attributes.IsItalic(), GlyphIndex,
                                                            Hinting);
}

void TaeTrueTypeWinGlyphToAggPath::Clean() {
  AggGlyphPathCache().Clean(TaeAggGlyphPaths::kCleanThreshold, TaeAggGlyphPaths::kCleanTrimTo);
}
void TaeTrueTypeWinGlyphToAggPath::Clear() { AggGlyphPathCache().Clear(); }
int32_t TaeTrueTypeWinGlyphToAggPath::GetCacheCount() { return AggGlyphPathCache().CacheCount(); }
int64_t TaeTrueTypeWinGlyphToAggPath::GetCacheHits() { return AggGlyphPathCache().CacheHits(); }
int64_t TaeTrueTypeWinGlyphToAggPath::GetCacheMisses() { return AggGlyphPathCache().CacheMisses(); }
int64_t TaeTrueTypeWinGlyphToAggPath::GetCacheCreateCollisions() { return AggGlyphPathCache().CacheCreateCollisions(); }

}  // namespace zv
