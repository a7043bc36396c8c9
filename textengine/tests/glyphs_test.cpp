// Glyph outlines: the native outline conversion, outlines from real fonts,
// and the glyph-path cache with its key, sharing and trimming.
#include <gtest/gtest.h>

#include <agg_bounding_rect.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "HX.AdvEditAttributes.h"
#include "HX.AdvEditFont.h"
#include "HX.AdvEditGlyphPathsAGG.h"
#include "HX.AdvEditTrueTypeGlyphs.h"
#include "HX.DPIHelper.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// Builds native outline buffers point by point.
class OutlineBuffer {
 public:
  // Begins a polygon and first finishes the one before it. The length in the header is written as
  // 0 because it is unknown until the records have followed; EndPolygon fills it in.
  OutlineBuffer& Polygon(double x, double y) {
    EndPolygon();
    FPolygonStart = FBytes.size();
    TTPolygonHeader header{0, TT_POLYGON_TYPE, {DoubleToFixed(x), DoubleToFixed(y)}};
    Append(&header, sizeof(header));
    return *this;
  }
  // Appends one curve record to the open polygon: its type, the number of points, then the points
  // as 16.16 fixed numbers. Nothing is checked, so the tests can also build records that the
  // conversion has to skip.
  OutlineBuffer& Record(uint16_t type, std::vector<std::pair<double, double>> points) {
    TTPolyCurveHead head{type, static_cast<uint16_t>(points.size())};
    Append(&head, sizeof(head));
    for (auto [x, y] : points) {
      TPointFX p{DoubleToFixed(x), DoubleToFixed(y)};
      Append(&p, sizeof(p));
    }
    return *this;
  }
  // Finishes the last polygon, whose length would otherwise still be 0, and returns a copy of the
  // buffer.
  std::vector<uint8_t> Bytes() {
    EndPolygon();
    return FBytes;
  }

 private:
  // Writes the polygon's length, header included, into its first four bytes. With one line record
  // of one point that is 16 + 4 + 8 = 28. SIZE_MAX means that no polygon is open, which makes the
  // first call and a repeated one do nothing.
  void EndPolygon() {
    if (FPolygonStart == SIZE_MAX) return;
    uint32_t cb = static_cast<uint32_t>(FBytes.size() - FPolygonStart);
    std::memcpy(FBytes.data() + FPolygonStart, &cb, 4);
    FPolygonStart = SIZE_MAX;
  }
  void Append(const void* p, size_t n) {
    FBytes.insert(FBytes.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n);
  }
  std::vector<uint8_t> FBytes;
  // An offset and not a pointer, because FBytes may move its memory when it grows.
  size_t FPolygonStart = SIZE_MAX;
};

struct Vertex {
  unsigned cmd;
  double x, y;
  // Exact comparison of doubles works here because the tests use values that 16.16 numbers hold
  // exactly. Negative zero equals zero, so a flipped y of 0 matches either way of writing it.
  bool operator==(const Vertex& o) const { return cmd == o.cmd && x == o.x && y == o.y; }
};
std::ostream& operator<<(std::ostream& os, const Vertex& v) { return os << "{" << v.cmd << " " << v.x << "," << v.y << "}"; }

// Lists the stored commands as they are, so curves appear as their control and end points and not
// as flattened lines.
std::vector<Vertex> Vertices(TaeAggPath& path) {
  std::vector<Vertex> out;
  for (unsigned i = 0; i < path.total_vertices(); ++i) {
    Vertex v{};
    v.cmd = path.vertex(i, &v.x, &v.y);
    out.push_back(v);
  }
  return out;
}

std::vector<Vertex> Convert(std::vector<uint8_t> bytes) {
  TaeAggPathPtr path;
  // path starts out null and is dereferenced right after, so the conversion has to create a path
  // even for input it rejects.
  GlyphOutlineToAggPath(bytes.data(), static_cast<int>(bytes.size()), path);
  return Vertices(*path);
}

// AGG stores one vertex per point and repeats the command: a quadratic curve is two Q entries and
// a cubic one three C entries. Z is the end of a polygon with its close flag.
constexpr unsigned M = agg::path_cmd_move_to, L = agg::path_cmd_line_to, Q = agg::path_cmd_curve3,
                   C = agg::path_cmd_curve4, Z = agg::path_cmd_end_poly | unsigned(agg::path_flags_close);

TEST(GlyphOutlineToAgg, QuadraticRecordsSplitAtMidpoints) {
  // Current point c = (0,0); points p0 (2,4), p1 (6,4), p2 (8,0): two curves.
  auto v = Convert(OutlineBuffer().Polygon(0, 0).Record(TT_PRIM_QSPLINE, {{2, 4}, {6, 4}, {8, 0}}).Bytes());
  // The midpoint of p0 and p1 is (4, 4), so the curves end at (4, -4) and (8, 0) once y is
  // flipped. (8, 0) is not the start, hence the line back to the origin.
  std::vector<Vertex> expected = {{M, 0, 0},  {Q, 2, -4}, {Q, 4, -4}, {Q, 6, -4},
                                  {Q, 8, -0}, {L, 0, -0}, {Z, 0, 0}};
  EXPECT_EQ(v, expected);
}

TEST(GlyphOutlineToAgg, RecordsThatAddNothing) {
  // A quadratic record of one point, a cubic one of 4 points and an unknown type.
  auto v = Convert(OutlineBuffer()
                       .Polygon(1, 1)
                       .Record(TT_PRIM_QSPLINE, {{5, 5}})
                       .Record(TT_PRIM_CSPLINE, {{1, 2}, {3, 4}, {5, 6}, {7, 8}})
                       .Record(9, {{3, 3}})
                       .Bytes());
  // A quadratic record needs a control point and an end. Cubic points come in threes, and with
  // four the whole record is dropped, not just the fourth point. The current point never leaves
  // the start, so no closing line appears either.
  std::vector<Vertex> expected = {{M, 1, -1}, {Z, 0, 0}};
  EXPECT_EQ(v, expected);
}

TEST(GlyphOutlineToAgg, CubicLinesAndClosing) {
  auto closedAtStart = Convert(
      OutlineBuffer().Polygon(0, 0).Record(TT_PRIM_LINE, {{10, 0}, {10, 10}}).Record(TT_PRIM_CSPLINE, {{5, 12}, {2, 5}, {0, 0}}).Bytes());
  std::vector<Vertex> expected = {{M, 0, -0}, {L, 10, -0}, {L, 10, -10}, {C, 5, -12},
                                  {C, 2, -5}, {C, 0, -0},  {Z, 0, 0}};
  EXPECT_EQ(closedAtStart, expected) << "no extra segment when the polygon ends at its start";

  auto open = Convert(OutlineBuffer().Polygon(0, 10).Record(TT_PRIM_LINE, {{10, 10}}).Bytes());
  std::vector<Vertex> expectedOpen = {{M, 0, -10}, {L, 10, -10}, {L, 0, -10}, {Z, 0, 0}};
  EXPECT_EQ(open, expectedOpen) << "y is flipped, and a segment leads back to the start";

  // Within the tolerance of 1/10000 the end counts as the start.
  auto near = Convert(OutlineBuffer().Polygon(1000, 0).Record(TT_PRIM_LINE, {{0, 0}, {1000.05, 0}}).Bytes());
  // Four vertices are the move, two lines and the close; a closing segment would make five. The
  // gap of 0.05 is far more than 1/10000 by itself, so the tolerance grows with the coordinate: at
  // 1000 it allows 0.1.
  EXPECT_EQ(near.size(), 4u);
}

TEST(GlyphOutlineToAgg, SeveralPolygonsAndBadLengths) {
  auto two = OutlineBuffer().Polygon(0, 0).Record(TT_PRIM_LINE, {{1, 0}}).Polygon(5, 5).Record(TT_PRIM_LINE, {{6, 5}}).Bytes();
  auto v = Convert(two);
  // Each polygon gives a move, its line, the line back to the start and the close, so the second
  // one begins at index 4.
  ASSERT_EQ(v.size(), 8u);
  EXPECT_EQ(v[4], (Vertex{M, 5, -5}));

  // A polygon length beyond the buffer ends the reading; so does a record running past its polygon.
  auto cut = two;
  uint32_t huge = 1000;
  // The first four bytes are the length of the first polygon.
  std::memcpy(cut.data(), &huge, 4);
  EXPECT_TRUE(Convert(cut).empty());
  auto shortRecord = OutlineBuffer().Polygon(0, 0).Record(TT_PRIM_LINE, {{1, 1}, {2, 2}}).Bytes();
  uint32_t cb = 16 + 4 + 8;  // claims room for one point only
  std::memcpy(shortRecord.data(), &cb, 4);
  // The buffer is cut to the claimed length, so the polygon itself fits and just its record, which
  // announces two points, runs over.
  shortRecord.resize(cb);
  // The polygon was already begun when the record was refused, so its move and close remain
  // without any line.
  EXPECT_EQ(Convert(shortRecord), (std::vector<Vertex>{{M, 0, -0}, {Z, 0, 0}}));

  // A null buffer with a size and a real buffer with size 0 must both give a path object without
  // vertices. The second call also passes in a pointer that is already set.
  TaeAggPathPtr empty;
  GlyphOutlineToAggPath(nullptr, 100, empty);
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->total_vertices(), 0u);
  uint8_t byte = 0;
  GlyphOutlineToAggPath(&byte, 0, empty);
  EXPECT_EQ(empty->total_vertices(), 0u);
}

// 26.6 pixels of whole pixel values.
TaeOutlinePoint P(int x, int y, uint8_t tag = kOutlineOn) { return TaeOutlinePoint{x * 64, y * 64, tag}; }

// Each entry of ends is the index of a contour's last point: {5, 8} means points 0 to 5 and then 6
// to 8. The points pass through the native format and back, so a test covers the writer and the
// reader together.
std::vector<Vertex> FromOutline(const std::vector<TaeOutlinePoint>& points, const std::vector<int32_t>& ends) {
  std::vector<uint8_t> bytes;
  OutlineToNative(points, ends, bytes);
  return Convert(bytes);
}

TEST(NativeOutlines, QuadraticContoursStartOnTheCurve) {
  // A contour whose first point is a control point starts at its last point.
  auto v = FromOutline({P(5, 10, kOutlineConic), P(10, 0), P(0, 0)}, {2});
  // The contour starts at its last point (0, 0), curves over (5, 10) to (10, 0) and needs a
  // straight line home.
  std::vector<Vertex> expected = {{M, 0, -0}, {Q, 5, -10}, {Q, 10, -0}, {L, 0, 0}, {Z, 0, 0}};
  EXPECT_EQ(v, expected) << "the straight closing segment is left to the conversion";
  // Only control points: the start is the midpoint of the last and the first.
  auto round = FromOutline({P(0, 10, kOutlineConic), P(10, 10, kOutlineConic), P(10, 0, kOutlineConic),
                            P(0, 0, kOutlineConic)},
                           {3});
  // The start lies between (0, 0) and (0, 10), at (0, 5). Four control points give four curves,
  // each ending at the midpoint to the next control point, and the last one ends at the start, so
  // no line is added.
  std::vector<Vertex> expectedRound = {{M, 0, -5}, {Q, 0, -10}, {Q, 5, -10}, {Q, 10, -10}, {Q, 10, -5},
                                       {Q, 10, -0}, {Q, 5, -0}, {Q, 0, -0}, {Q, 0, -5}, {Z, 0, 0}};
  EXPECT_EQ(round, expectedRound);
  // Lines, a quadratic segment, and a closing control point.
  auto mixed = FromOutline({P(0, 0), P(10, 0), P(10, 10), P(5, 15, kOutlineConic)}, {3});
  // The last point is a control point, so its curve takes the contour's start as its end and
  // closes the shape by itself.
  std::vector<Vertex> expectedMixed = {{M, 0, -0}, {L, 10, -0}, {L, 10, -10}, {Q, 5, -15}, {Q, 0, -0}, {Z, 0, 0}};
  EXPECT_EQ(mixed, expectedMixed);
}

TEST(NativeOutlines, CubicContoursAndSeveralContours) {
  auto v = FromOutline({P(0, 0), P(0, 10, kOutlineCubic), P(10, 10, kOutlineCubic), P(10, 0), P(8, -4, kOutlineCubic),
                        P(2, -4, kOutlineCubic), P(20, 20), P(30, 20), P(30, 30)},
                       {5, 8});
  // In the first contour the last two control points wrap round to (0, 0) as their end. The second
  // has lines only and gets its closing line from the conversion.
  std::vector<Vertex> expected = {{M, 0, -0},   {C, 0, -10},  {C, 10, -10}, {C, 10, -0}, {C, 8, 4},
                                  {C, 2, 4},    {C, 0, -0},   {Z, 0, 0},    {M, 20, -20}, {L, 30, -20},
                                  {L, 30, -30}, {L, 20, -20}, {Z, 0, 0}};
  EXPECT_EQ(v, expected);
  // A single point is no contour; contour ends out of order stop the writing.
  EXPECT_TRUE(FromOutline({P(1, 1)}, {0}).empty());
  // Index 5 lies past the two points given, so nothing may be read for that contour.
  EXPECT_TRUE(FromOutline({P(1, 1), P(2, 2)}, {5}).empty());
}

// A contour begins with exactly one move, so the number of moves is the number of contours.
int CountMoves(TaeAggPath& path) {
  int moves = 0;
  for (const auto& v : Vertices(path)) moves += agg::is_move_to(v.cmd);
  return moves;
}

// Measures the stored vertices, control points included, so the box may be a little larger than
// the curve itself. y grows downwards: y1 is the top and is negative above the baseline.
agg::rect_d Bounds(TaeAggPath& path) {
  agg::rect_d r;
  agg::bounding_rect_single(path, 0, &r.x1, &r.y1, &r.x2, &r.y2);
  return r;
}

TEST(GlyphOutlinesFromFonts, TahomaLetters) {
  TaeLogicalFont font = TaeLogicalFont::FromPointSize(u"Tahoma", 72, 96, false, false);
  ASSERT_TRUE(font.Valid());
  EXPECT_EQ(font.Match().Family, u"Tahoma");
  // 72 points at 96 DPI: 72 * 96 / 72 = 96 pixels.
  EXPECT_EQ(font.PixelsPerEm(), 96);
  auto& cache = AggGlyphPathCache();
  for (bool hinted : {false, true}) {
    auto o = cache.CreateOrCopyGlyphPathFromCache(u"Tahoma", 72, 96, false, false, font.GlyphIndexOf(U'o'), hinted);
    EXPECT_EQ(CountMoves(*o), 2) << "outer and inner contour";
    agg::rect_d r = Bounds(*o);
    // The letter must reach clearly above the baseline and end close to it; the limits are loose
    // because hinting may move the edges.
    EXPECT_LT(r.y1, -40) << "above the baseline";
    EXPECT_GT(r.y2, -2);
    EXPECT_LT(r.y2, 3);
    EXPECT_GT(r.x2 - r.x1, 40);
  }
  auto space = cache.CreateOrCopyGlyphPathFromCache(u"Tahoma", 72, 96, false, false, font.GlyphIndexOf(U' '), false);
  // A space is a real glyph without contours, so the cache returns an empty path and not null.
  EXPECT_EQ(space->total_vertices(), 0u);
}

TEST(GlyphOutlinesFromFonts, SyntheticBoldAndItalic) {
  // Noto Sans Math comes in one weight and style only.
  TaeLogicalFont plain(u"Noto Sans Math", 100, false, false);
  TaeLogicalFont bold(u"Noto Sans Math", 100, true, false);
  TaeLogicalFont italic(u"Noto Sans Math", 100, false, true);
  ASSERT_EQ(plain.Match().Family, u"Noto Sans Math");
  EXPECT_TRUE(bold.Match().SyntheticBold);
  EXPECT_TRUE(italic.Match().SyntheticItalic);
  EXPECT_FALSE(TaeLogicalFont(u"Tahoma", 100, true, false).Match().SyntheticBold) << "Tahoma has a bold face";

  uint32_t glyph = plain.GlyphIndexOf(U'I');
  // Synthetic bold widens a glyph's advance by 1/24 of the em, here 100 / 24, about 4.17 pixels.
  EXPECT_NEAR(bold.GlyphAdvance(glyph) - plain.GlyphAdvance(glyph), 100.0 / 24, 0.1);
  // The widening is applied per glyph, so two letters gain it twice.
  EXPECT_NEAR(bold.TextWidth(u"II") - plain.TextWidth(u"II"), 2 * 100.0 / 24, 0.2);
  // The slant leaves the advance alone; it changes the outline only.
  EXPECT_EQ(italic.GlyphAdvance(glyph), plain.GlyphAdvance(glyph));

  auto outline = [&](const TaeLogicalFont& f) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(f.GetGlyphOutlineNative(glyph, false, kGlyphOutlineMatrix, bytes));
    TaeAggPathPtr path;
    GlyphOutlineToAggPath(bytes.data(), static_cast<int>(bytes.size()), path);
    return Bounds(*path);
  };
  agg::rect_d p = outline(plain), b = outline(bold), i = outline(italic);
  EXPECT_GT(b.x2 - b.x1, p.x2 - p.x1 + 2);
  EXPECT_GT(i.x2 - i.x1, p.x2 - p.x1 + 10) << "the slant widens an upright stem";
}

// Native outlines are 16.16 fixed. At 36000 pixels the top of "É" lies past
// 32767 and would wrap below the baseline; at 70000 FreeType refuses the size
// and the face would still be at the size of the request before. Both give
// an empty outline, also through the cache.
TEST(GlyphOutlinesFromFonts, SizesPastTheFixedRangeGiveEmptyOutlines) {
  TaeLogicalFont small(u"Tahoma", 100, false, false);
  const uint32_t glyph = small.GlyphIndexOf(U'\u00C9');
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(small.GetGlyphOutlineNative(glyph, false, kGlyphOutlineMatrix, bytes));
  // bytes must hold something before the loop, otherwise finding it empty after a refused size
  // would prove nothing.
  ASSERT_FALSE(bytes.empty());
  for (const int32_t points : {27000, 52500}) {  // 36000 and 70000 pixels at 96 dpi
    // Pixels are points * 96 / 72, so 27000 gives 36000 and 52500 gives 70000.
    TaeLogicalFont huge = TaeLogicalFont::FromPointSize(u"Tahoma", points, 96, false, false);
    EXPECT_FALSE(huge.GetGlyphOutlineNative(glyph, false, kGlyphOutlineMatrix, bytes)) << points;
    EXPECT_TRUE(bytes.empty()) << points;
    // Fills bytes again and puts the face back to a normal size. If the refusal did not work, the
    // cache request below would then find a usable outline and its check would fail.
    small.GetGlyphOutlineNative(glyph, false, kGlyphOutlineMatrix, bytes);
    auto path = AggGlyphPathCache().CreateOrCopyGlyphPathFromCache(u"Tahoma", points, 96, false, false, glyph, false);
    EXPECT_EQ(path->total_vertices(), 0u) << points;
  }
  // A point size whose pixel size does not fit 32 bits is refused before it wraps.
  const TaeTrueTypeGlyphID wrapping{u"Tahoma", (1 << 30) + 100, 0, glyph, false, 288};  // 2^32 + 400 pixels
  // (2^30 + 100) * 288 / 72 is 2^32 + 400. Cut to 32 bits that would be 400 pixels, an ordinary
  // size that would quietly give an outline, so the range has to be checked on the wide value.
  EXPECT_FALSE(GetNativeGlyphOutline(wrapping, bytes));
  EXPECT_TRUE(bytes.empty());
}

TEST(GlyphOutlinesFromFonts, MetricsFollowGdi) {
  // Tahoma: unitsPerEm 2048, win ascent 2049, win descent 423.
  TOutlineTextMetricW m;
  // At 2048 pixels per em one pixel is one font unit, so the metrics can be compared with the
  // font's own numbers without rounding.
  ASSERT_TRUE(TaeLogicalFont(u"Tahoma", 2048, false, false).GetOutlineTextMetrics(m));
  EXPECT_EQ(m.otmEMSquare, 2048u);
  EXPECT_EQ(m.otmTextMetrics.tmAscent, 2049);
  EXPECT_EQ(m.otmTextMetrics.tmDescent, 423);
  EXPECT_EQ(m.otmTextMetrics.tmHeight, 2049 + 423);
  // Internal leading is the part of the height beyond the em: 2472 - 2048 = 424.
  EXPECT_EQ(m.otmTextMetrics.tmInternalLeading, 2049 + 423 - 2048);
  EXPECT_GT(m.otmsStrikeoutSize, 0u);
  EXPECT_GT(m.otmsStrikeoutPosition, 0) << "above the baseline";
  EXPECT_GT(m.otmsUnderscoreSize, 0);
  EXPECT_LT(m.otmsUnderscorePosition, 0) << "below the baseline";

  TOutlineTextMetricW small;
  ASSERT_TRUE(TaeLogicalFont(u"Tahoma", 20, false, false).GetOutlineTextMetrics(small));
  EXPECT_EQ(small.otmTextMetrics.tmAscent, 20);   // 2049 * 20 / 2048
  EXPECT_EQ(small.otmTextMetrics.tmDescent, 4);   // 423 * 20 / 2048 = 4.13
}

TEST(GlyphKey, FieldsCompareExactly) {
  TGlyphIDEqualityComparer cmp;
  TaeTrueTypeGlyphID a{u"Tahoma", 20, kGlyphStyleBold, 36, false, 96};
  TaeTrueTypeGlyphID b = a;
  EXPECT_TRUE(cmp.Equals(a, b));
  EXPECT_EQ(cmp.GetHashCode(a), cmp.GetHashCode(b));
  // Six copies, one for each field of the key; each changes a single field.
  std::vector<TaeTrueTypeGlyphID> variants(6, a);
  // The face name is compared with its case, so "tahoma" is another key even though it may find
  // the same font.
  variants[0].Name = u"tahoma";
  variants[1].Size = 21;
  variants[2].Styles = kGlyphStyleBold | kGlyphStyleItalic;
  variants[3].GlyphIndex = 37;
  variants[4].Hinted = true;
  variants[5].CanvasDPI = 144;
  for (const auto& v : variants) {
    EXPECT_FALSE(cmp.Equals(a, v));
    // Unequal keys may share a hash in general. Asking for different ones here shows that each
    // field feeds into it.
    EXPECT_NE(cmp.GetHashCode(a), cmp.GetHashCode(v));
  }
}

TEST(GlyphKey, SizeFromAttributes) {
  TaeTextAttributes attrs;
  attrs.SetSize(20);
  EXPECT_EQ(GlyphPathFontSize(attrs), 20);
  attrs.SetSuperscriptOn();
  // Superscript scales by 0.65: 20 * 0.65 = 13. Subscript uses the same factor below, 10 * 0.65 =
  // 6.5.
  EXPECT_EQ(GlyphPathFontSize(attrs), 13);
  attrs.SetSize(10);
  attrs.SetSubscriptOn();
  EXPECT_EQ(GlyphPathFontSize(attrs), 7) << "6.5 rounds up, as MulDiv does";
  attrs.SetSubscriptOff();
  attrs.SetSize(15);
  attrs.SetScaleFactor(1.5f);
  // 15 * 1.5 = 22.5 shows no 0.65 in it, so the earlier superscript is gone as well: turning
  // subscript on replaced it. This product rounds to even, while the 6.5 above rounded up.
  EXPECT_EQ(GlyphPathFontSize(attrs), 22) << "22.5 rounds to even";
  attrs.SetScaleFactor(1);
  // 3e9 is above the largest 32-bit integer. The result must stay huge so that the size check for
  // outlines still refuses it.
  attrs.SetSize(3e9f);
  EXPECT_GT(GlyphPathFontSize(attrs), kMaxOutlinePixelsPerEm) << "saturated, not wrapped";
}

TEST(GlyphPathCache, FrontEndKeysAndCopies) {
  // The cache is shared by the whole process, and other tests may have filled it.
  TaeTrueTypeWinGlyphToAggPath::Clear();
  ThxDPIHelper dpi;
  TaeTextAttributes attrs;
  attrs.SetFont(u"Tahoma");
  attrs.SetSize(30);
  uint32_t glyph = TaeLogicalFont(u"Tahoma", 40, true, false).GlyphIndexOf(U'A');
  // The counters are read as starting values and compared by difference, so the test does not
  // depend on whether Clear resets them.
  int64_t misses = TaeTrueTypeWinGlyphToAggPath::GetCacheMisses();
  int64_t hits = TaeTrueTypeWinGlyphToAggPath::GetCacheHits();
  auto first = TaeTrueTypeWinGlyphToAggPath::CreateGlyphPathDataAGG(attrs, u"", dpi, glyph, false);
  auto again = TaeTrueTypeWinGlyphToAggPath::CreateGlyphPathDataAGG(attrs, u"", dpi, glyph, false);
  EXPECT_EQ(TaeTrueTypeWinGlyphToAggPath::GetCacheMisses(), misses + 1);
  EXPECT_EQ(TaeTrueTypeWinGlyphToAggPath::GetCacheHits(), hits + 1);
  // A hit returns a different object with the same vertices, so the caller owns what it gets.
  EXPECT_NE(first.get(), again.get());
  EXPECT_EQ(Vertices(*first), Vertices(*again));
  first->transform_all_paths(agg::trans_affine_translation(100, 0));  // a copy, free to change
  // Changing and then freeing the first copy must leave the cached outline as it was, which the
  // third request checks.
  first.reset();
  auto third = TaeTrueTypeWinGlyphToAggPath::CreateGlyphPathDataAGG(attrs, u"", dpi, glyph, false);
  EXPECT_EQ(Vertices(*third), Vertices(*again));

  // An override font, the hinting and the DPI are parts of the key.
  TaeTrueTypeWinGlyphToAggPath::CreateGlyphPathDataAGG(attrs, u"DejaVu Sans", dpi, glyph, false);
  TaeTrueTypeWinGlyphToAggPath::CreateGlyphPathDataAGG(attrs, u"", dpi, glyph, true);
  dpi.SetDPI(144);
  TaeTrueTypeWinGlyphToAggPath::CreateGlyphPathDataAGG(attrs, u"", dpi, glyph, false);
  // Four keys remain: the plain one, the override font, the hinted one and the one at 144 DPI. The
  // repeated requests added none.
  EXPECT_EQ(TaeTrueTypeWinGlyphToAggPath::GetCacheCount(), 4);
  TaeTrueTypeWinGlyphToAggPath::Clear();
  EXPECT_EQ(TaeTrueTypeWinGlyphToAggPath::GetCacheCount(), 0);
}

// A cache of AGG paths whose convertor can be held up, to stage concurrent gets.
struct HeldCache {
  std::mutex lock;
  std::condition_variable changed;
  int holdFirst = 0;   // convertor calls still to hold
  int waiting = 0;     // calls now held
  bool released = false;
  bool fail = false;
  // The convertor captures this, so a HeldCache has to stay where it was made. cache is the last
  // member, so the mutex and the flags exist before it and outlive it.
  TaeAggGlyphPaths cache{[this](const void* buffer, int size, TaeAggPathPtr& result) {
                           {
                             std::unique_lock<std::mutex> guard(lock);
                             // Thrown before the hold is considered, so a failing call is never
                             // counted as waiting.
                             if (fail) throw std::runtime_error("convertor failed");
                             if (holdFirst > 0) {
                               --holdFirst;
                               ++waiting;
                               // Wakes WaitHeld. The wait that follows gives up the lock, so other
                               // calls can enter the convertor while this one is held.
                               changed.notify_all();
                               changed.wait(guard, [&] { return released; });
                             }
                           }
                           // The conversion runs outside the block, without the lock, so calls on
                           // several threads do not queue here.
                           GlyphOutlineToAggPath(buffer, size, result);
                         },
                         CloneAggPath};

  // Returns once count calls have been held. waiting only ever rises, so it counts all the calls
  // held since the start.
  void WaitHeld(int count) {
    std::unique_lock<std::mutex> guard(lock);
    changed.wait(guard, [&] { return waiting >= count; });
  }
  void Release() {
    std::lock_guard<std::mutex> guard(lock);
    // released is never reset, so a call held after this goes straight on.
    released = true;
    changed.notify_all();
  }
  // Distinct keys by DPI: the outline of glyph 0 is quick to make.
  TaeAggPathPtr Get(int dpi) { return cache.CreateOrCopyGlyphPathFromCache(u"Tahoma", 8, dpi, false, false, 0, false); }
};

TEST(GlyphPathCache, SequentialGetsTrimAt800To500) {
  HeldCache held;
  // One less than the threshold, so nothing has been trimmed yet.
  for (int i = 1; i <= 799; ++i) held.Get(i);
  EXPECT_EQ(held.cache.CacheCount(), 799);
  held.Get(1);  // a hit leaves the count below the threshold
  EXPECT_EQ(held.cache.CacheCount(), 799);
  held.Get(800);
  EXPECT_EQ(held.cache.CacheCount(), 500) << "the 800th entry starts the trim";
  // The most recently used stayed: 1 (just hit) and 302..800; 2..301 went.
  int64_t misses = held.cache.CacheMisses();
  // 302 is the oldest entry that stayed apart from the refreshed 1: one entry plus the 499 from
  // 302 to 800 make 500.
  held.Get(1);
  held.Get(302);
  EXPECT_EQ(held.cache.CacheMisses(), misses);
  // 301 is the newest one that was dropped, which fixes the boundary from the other side.
  held.Get(301);
  EXPECT_EQ(held.cache.CacheMisses(), misses + 1);
}

TEST(GlyphPathCache, TrimWaitsForTheLastGetter) {
  // 801 distinct requests while one of them is still being built: no trim
  // until that getter leaves, then 500 entries stay.
  HeldCache held;
  // Exactly one call is held, and it must be the one on the slow thread.
  held.holdFirst = 1;
  std::thread slow([&] { held.Get(10000); });
  // Without this wait the first request of the loop could take the hold, and the main thread would
  // then block with nobody left to release it.
  held.WaitHeld(1);
  for (int i = 1; i <= 800; ++i) held.Get(i);
  // The count is already at the threshold, but the held request is still inside the cache, so
  // trimming is put off.
  EXPECT_EQ(held.cache.CacheCount(), 800);
  held.Release();
  // The trim is done by the slow getter as it leaves, so the count is final only after the join.
  slow.join();
  EXPECT_EQ(held.cache.CacheCount(), 500);
  int64_t misses = held.cache.CacheMisses();
  // 10000 was requested first but stored last, as the 801st entry. Had its age been taken from the
  // request, it would be among the 301 that were dropped.
  held.Get(10000);
  EXPECT_EQ(held.cache.CacheMisses(), misses) << "the last one in is among the most recent";
}

TEST(GlyphPathCache, TwoBuildersOfOneKeyCountACollision) {
  HeldCache held;
  // Both calls are held inside the convertor, so both have missed before either can store its
  // result.
  held.holdFirst = 2;
  std::thread a([&] { held.Get(7); });
  std::thread b([&] { held.Get(7); });
  held.WaitHeld(2);
  held.Release();
  a.join();
  b.join();
  EXPECT_EQ(held.cache.CacheMisses(), 2);
  // The second thread to finish finds the key already present: one entry stays, and the duplicate
  // work is counted as a collision, not as a hit.
  EXPECT_EQ(held.cache.CacheCreateCollisions(), 1);
  EXPECT_EQ(held.cache.CacheCount(), 1);
}

TEST(GlyphPathCache, FailingConvertorLeavesTheCacheUsable) {
  HeldCache held;
  held.fail = true;
  // The exception reaches the caller and nothing is stored for the key, so the same request can
  // succeed afterwards and the count is 1, not 2.
  EXPECT_THROW(held.Get(1), std::runtime_error);
  held.fail = false;
  EXPECT_NE(held.Get(1), nullptr);
  EXPECT_EQ(held.cache.CacheCount(), 1);
  // One entry reaches the threshold of 1 and 0 are to be kept.
  held.cache.Clean(1, 0);  // trimming to nothing clears
  EXPECT_EQ(held.cache.CacheCount(), 0);
}

TEST(GlyphProbe, SpaceIsEmptyAndHitsTheSecondTime) {
  // The probe runs as its own process with a cache that starts empty, so its first request is a
  // miss and its second a hit, whatever the tests above have done.
  auto r = test::RunProbe("zvprobe-textengine", {"glyph", "Tahoma", "20", "96", " "});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("path: empty\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("first: miss\ncache: hit\n"), std::string::npos) << r.out;
  auto o = test::RunProbe("zvprobe-textengine", {"glyph", "Tahoma", "20", "96", "o"});
  // A visible letter prints its path one command per line, so a move and a close must each begin a
  // line.
  EXPECT_NE(o.out.find("\nM "), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("\nZ\n"), std::string::npos) << o.out;
}

}  // namespace
}  // namespace zv
