// Installed fonts and the font layer of the text engine.
//
// Families are kept by their Windows names ("Tahoma", "Arial", "Segoe UI")
// in data and defaults; fontconfig resolves them to font files, FreeType
// reads the files. Everything that measures or outlines glyphs (formatter,
// glyph-path cache, word wrap) goes through this layer so that glyph indexes
// from shaping and the outlines drawn for them always come from the same
// resolved face.
//
// The metrics follow GDI where callers rely on them: line height and descent
// from the OS/2 win ascent and descent, strike-out from OS/2, underline from
// the `post` table; synthetic bold widens outlines and advances alike and
// synthetic italic slants the outlines.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "HX.Strings.h"

typedef struct FT_FaceRec_* FT_Face;

namespace zv {

// Windows MulDiv: a * b / c in 64 bits, rounded half away from zero; -1 when c is 0.
int32_t GdiMulDiv(int32_t a, int32_t b, int32_t c);

// ---------------------------------------------------------------------------
// GDI record layouts the callers read.

// 16.16 fixed-point value as GDI lays it out: fraction first.
struct TFixed {
  uint16_t fract = 0;
  int16_t value = 0;
};
double FixedToDouble(TFixed f);
TFixed DoubleToFixed(double v);

struct TMat2 {
  TFixed eM11, eM12, eM21, eM22;
};

struct TPointFX {
  TFixed x, y;
};

// The native outline buffer: polygons, each a header followed by curve
// records; coordinates in device pixels, y growing upwards.
constexpr uint32_t TT_POLYGON_TYPE = 24;
constexpr uint16_t TT_PRIM_LINE = 1;
constexpr uint16_t TT_PRIM_QSPLINE = 2;
constexpr uint16_t TT_PRIM_CSPLINE = 3;

struct TTPolygonHeader {
  uint32_t cb;       // bytes of the polygon, header included
  uint32_t dwType;   // TT_POLYGON_TYPE
  TPointFX pfxStart;
};
static_assert(sizeof(TTPolygonHeader) == 16);

struct TTPolyCurveHead {  // followed by cpfx points
  uint16_t wType;
  uint16_t cpfx;
};
static_assert(sizeof(TTPolyCurveHead) == 4 && sizeof(TPointFX) == 8);

struct TTextMetricW {
  int32_t tmHeight = 0;
  int32_t tmAscent = 0;
  int32_t tmDescent = 0;
  int32_t tmInternalLeading = 0;
  int32_t tmExternalLeading = 0;
  int32_t tmAveCharWidth = 0;
  int32_t tmMaxCharWidth = 0;
  int32_t tmWeight = 0;
  int32_t tmOverhang = 0;
  int32_t tmDigitizedAspectX = 0;
  int32_t tmDigitizedAspectY = 0;
  char16_t tmFirstChar = 0;
  char16_t tmLastChar = 0;
  char16_t tmDefaultChar = 0;
  char16_t tmBreakChar = 0;
  uint8_t tmItalic = 0;
  uint8_t tmUnderlined = 0;
  uint8_t tmStruckOut = 0;
  uint8_t tmPitchAndFamily = 0;
  uint8_t tmCharSet = 0;
};

struct TRectI {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};

struct TPointI {
  int32_t X = 0, Y = 0;
};

// The outline text metrics of one font at one size. Lengths are device
// pixels; positions above the baseline are positive (GDI's convention).
struct TOutlineTextMetricW {
  uint32_t otmSize = sizeof(TOutlineTextMetricW);
  TTextMetricW otmTextMetrics;
  uint8_t otmPanoseNumber[10] = {};
  uint32_t otmfsSelection = 0;
  uint32_t otmfsType = 0;
  int32_t otmsCharSlopeRise = 0;
  int32_t otmsCharSlopeRun = 0;
  int32_t otmItalicAngle = 0;  // tenths of a degree
  uint32_t otmEMSquare = 0;
  int32_t otmAscent = 0;
  int32_t otmDescent = 0;
  uint32_t otmLineGap = 0;
  uint32_t otmsCapEmHeight = 0;
  uint32_t otmsXHeight = 0;
  TRectI otmrcFontBox;
  int32_t otmMacAscent = 0;
  int32_t otmMacDescent = 0;
  uint32_t otmMacLineGap = 0;
  uint32_t otmusMinimumPPEM = 0;
  TPointI otmptSubscriptSize;
  TPointI otmptSubscriptOffset;
  TPointI otmptSuperscriptSize;
  TPointI otmptSuperscriptOffset;
  uint32_t otmsStrikeoutSize = 0;
  int32_t otmsStrikeoutPosition = 0;
  int32_t otmsUnderscoreSize = 0;
  int32_t otmsUnderscorePosition = 0;
};

// An outline as FreeType gives it: points in 26.6 pixels, y upwards, each
// on the curve, a quadratic (conic) control point or a cubic one.
constexpr uint8_t kOutlineConic = 0;
constexpr uint8_t kOutlineOn = 1;
constexpr uint8_t kOutlineCubic = 2;
struct TaeOutlinePoint {
  int32_t X = 0, Y = 0;
  uint8_t Tag = kOutlineOn;
};
// Writes the contours (each ends at its index in ContourEnds) the way GDI
// reports outlines: each polygon starts at an on-curve point; a quadratic
// record holds its control points and ends at the next on-curve point, the
// midpoints between neighbouring control points left implicit; cubic
// segments give three points each; a straight closing segment is implicit.
void OutlineToNative(const std::vector<TaeOutlinePoint>& Points, const std::vector<int32_t>& ContourEnds,
                     std::vector<uint8_t>& Buffer);

// ---------------------------------------------------------------------------
// Font files and logical fonts.

// The largest glyph size, in pixels per em, that outlines are made for: glyphs
// reach up to about two em from their origin, and native outline points must
// stay within 32767 pixels of it.
constexpr int32_t kMaxOutlinePixelsPerEm = 16384;

// One face of a font file, opened once per process. FreeType faces are not
// safe for concurrent use, so every use holds the face's own lock.
class TaeFontFace {
 public:
  TaeFontFace(FT_Face face, std::string fileName, int index);
  ~TaeFontFace();
  TaeFontFace(const TaeFontFace&) = delete;
  TaeFontFace& operator=(const TaeFontFace&) = delete;

  const std::string& FileName() const { return FFileName; }
  int FaceIndex() const { return FIndex; }
  std::u16string FamilyName() const;
  // Locks the face and sets its size (pixels per em) for the caller's work.
  std::unique_lock<std::mutex> Use(int32_t pixelsPerEm, FT_Face& face);
  // Under the lock of Use: whether the face took that size. A size FreeType
  // refuses (past 65535 pixels, a bitmap-only face) leaves the face at
  // another size, whose outlines must not be handed out for this one.
  bool AtSize(int32_t pixelsPerEm) const { return FPixelsPerEm == std::max(pixelsPerEm, 1); }

 private:
  FT_Face FFace;
  std::string FFileName;
  int FIndex;
  int32_t FPixelsPerEm = -1;
  std::mutex FLock;
};

// What fontconfig chose for a family and style.
struct TaeFontMatch {
  std::shared_ptr<TaeFontFace> Face;  // null when no font at all is installed
  std::u16string Family;              // the family of the chosen file
  bool SyntheticBold = false;         // bold asked, the file is not bold
  bool SyntheticItalic = false;       // italic asked, the file is upright
};

// Resolves a family with bold and italic through fontconfig (cached).
TaeFontMatch ResolveFont(std::u16string_view family, bool bold, bool italic);

// The families fontconfig would fall back to from `family`, in its order,
// keeping only those whose fonts have every character of `text` (white
// space and controls aside); `family`'s own resolved family is left out.
std::vector<std::u16string> FallbackFamiliesForText(std::u16string_view family, std::u16string_view text);

// A GDI-like logical font: a family, a size in pixels per em, bold and
// italic, resolved once.
class TaeLogicalFont {
 public:
  TaeLogicalFont(std::u16string_view family, int32_t pixelsPerEm, bool bold, bool italic);
  // The GDI size rule: the em height of a point size at a DPI is MulDiv(size, dpi, 72).
  static TaeLogicalFont FromPointSize(std::u16string_view family, int32_t pointSize, int32_t dpi, bool bold,
                                      bool italic);

  bool Valid() const { return FMatch.Face != nullptr; }
  const TaeFontMatch& Match() const { return FMatch; }
  int32_t PixelsPerEm() const { return FPixelsPerEm; }
  bool Bold() const { return FBold; }
  bool Italic() const { return FItalic; }

  // Glyph index of a code point; 0 (the missing glyph) when the face lacks it.
  uint32_t GlyphIndexOf(char32_t codePoint) const;
  // True when every character of the text (white space and controls aside) has a glyph.
  bool HasGlyphsFor(std::u16string_view text) const;
  // Advance of a glyph in pixels, synthetic bold included.
  double GlyphAdvance(uint32_t glyphIndex) const;
  // Sum of the characters' advances, as a canvas measures a text.
  double TextWidth(std::u16string_view text) const;
  // Extra width synthetic bold adds to every glyph, in pixels (0 when not synthetic).
  double SyntheticBoldExtra() const;

  // The native outline of a glyph as GetGlyphOutlineW gives it: false for a
  // glyph that cannot be loaded; true with an empty buffer for a glyph
  // without contours (a space). Native outlines are 16.16 fixed (at most
  // 32767 pixels from the origin): sizes past kMaxOutlinePixelsPerEm, sizes
  // the face refuses and glyphs whose points would not fit give false with
  // an empty buffer rather than a wrapped or wrong-sized outline.
  bool GetGlyphOutlineNative(uint32_t glyphIndex, bool hinted, const TMat2& matrix,
                             std::vector<uint8_t>& buffer) const;

  // False when no font is installed at all.
  bool GetOutlineTextMetrics(TOutlineTextMetricW& metrics) const;

 private:
  TaeFontMatch FMatch;
  int32_t FPixelsPerEm;
  bool FBold, FItalic;
};

// The fontconfig configuration the program loads at start-up: ours (the
// system configuration plus the Windows-compatible fonts folder), unless
// FONTCONFIG_FILE names another one (the tests pin theirs that way).
std::string FontConfigurationFile();
// Loads the configuration now (it is otherwise loaded on first use).
void InitFontConfiguration();

// ---------------------------------------------------------------------------
// The cached list of usable installed font families.
class TaeFontEnumerator {
 public:
  // Dest receives the usable installed families (outline fonts only, never a
  // face whose name starts with "@"), sorted without regard to case.
  static void GetValidFonts(ThxStringList& Dest);
  // Drops the cached list (and the family resolutions) so that the next
  // request looks at the installed fonts again.
  static void Reset();
};

// Case-insensitive test whether the family is in the usable list.
bool IsValidFontFamily(std::u16string_view family);

}  // namespace zv
