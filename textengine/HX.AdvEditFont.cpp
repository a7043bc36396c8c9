/*
 * Turns a family name with bold and italic wishes into an opened font face, and answers glyph,
 * width, metric and outline questions about it at a pixel size. A request runs through the
 * fontconfig state, which sorts candidate fonts and caches the answers, then through OpenFace,
 * which shares one FreeType face per file and index. Logical fonts of different sizes may share a
 * face, so each query goes through Use, which locks the face and sets the size. There are three
 * kinds of lock: the fontconfig state's, the FreeType library's and one per face. The library lock
 * is taken inside the state lock, never the other way round.
 */
#include "HX.AdvEditFont.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <tuple>

#include "HX.SysUtils.h"

#ifndef ZV_FONTS_CONF_FILE
#define ZV_FONTS_CONF_FILE "textengine/fonts/zevarinthal-fonts.conf"
#endif

namespace zv {

// Computes a * b / c in 64 bits, rounding halves away from zero, and answers -1 when c is zero.
// Working on magnitudes gives both signs the same rounding: 5 * 1 / 2 is (5 + 1) / 2 = 3, and -5 *
// 1 / 2 is -3.
int32_t GdiMulDiv(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return -1;
  int64_t n = static_cast<int64_t>(a) * b;
  bool negative = (n < 0) != (c < 0);
  uint64_t un = static_cast<uint64_t>(n < 0 ? -n : n);
  uint64_t uc = static_cast<uint64_t>(c < 0 ? -static_cast<int64_t>(c) : c);
  uint64_t q = (un + uc / 2) / uc;
  return static_cast<int32_t>(negative ? -static_cast<int64_t>(q) : static_cast<int64_t>(q));
}

// The fraction is unsigned and always adds, so a negative number has its whole part rounded down:
// -1.25 is value -2 with fract 49152.
double FixedToDouble(TFixed f) { return f.value + f.fract / 65536.0; }

TFixed DoubleToFixed(double v) {
  auto fixed = static_cast<int32_t>(std::lround(v * 65536.0));
  TFixed f;
  f.value = static_cast<int16_t>(fixed >> 16);
  f.fract = static_cast<uint16_t>(fixed & 0xFFFF);
  return f;
}

namespace {

// --- FreeType library --------------------------------------------------------

// Opening and closing faces on one FT_Library must not run concurrently.
struct FreeTypeLibrary {
  std::mutex lock;
  FT_Library library = nullptr;
  // The index is part of the key because one font file can hold several faces. The map keeps a
  // reference to each opened face, and resetting the fontconfig state does not touch it.
  std::map<std::pair<std::string, int>, std::shared_ptr<TaeFontFace>> faces;

  FreeTypeLibrary() {
    // A null library marks the failed start; OpenFace then answers null for every request.
    if (FT_Init_FreeType(&library) != 0) library = nullptr;
  }
};

FreeTypeLibrary& FreeType() {
  static FreeTypeLibrary* instance = new FreeTypeLibrary();  // lives as long as faces may be used
  return *instance;
}

// Looks up and opens under one lock, so two threads asking for the same face get the same object.
// A failure is not remembered here, and the next call tries the file again.
std::shared_ptr<TaeFontFace> OpenFace(const std::string& file, int index) {
  auto& ft = FreeType();
  std::lock_guard<std::mutex> guard(ft.lock);
  auto key = std::make_pair(file, index);
  auto it = ft.faces.find(key);
  if (it != ft.faces.end()) return it->second;
  if (!ft.library) return nullptr;
  FT_Face face = nullptr;
  if (FT_New_Face(ft.library, file.c_str(), index, &face) != 0) return nullptr;
  auto result = std::make_shared<TaeFontFace>(face, file, index);
  ft.faces[key] = result;
  return result;
}

// --- fontconfig ---------------------------------------------------------------

std::string Utf8Of(std::u16string_view s) { return Utf16ToUtf8(s); }

// Compares by full case folding without regard to the user's language; zero means the names differ
// in case at most. Sorting, duplicate removal and lookup of families all rely on this one order.
int CompareNoCase(std::u16string_view a, std::u16string_view b) {
  UErrorCode status = U_ZERO_ERROR;
  return u_strCaseCompare(reinterpret_cast<const UChar*>(a.data()), static_cast<int32_t>(a.size()),
                          reinterpret_cast<const UChar*>(b.data()), static_cast<int32_t>(b.size()),
                          U_FOLD_CASE_DEFAULT, &status);
}

// Makes the cache key for a family name, so that spellings differing only in case share an entry.
std::u16string FoldCase(std::u16string_view s) {
  std::u16string result(s.size() * 2 + 4, u'\0');
  auto fold = [&] {
    UErrorCode status = U_ZERO_ERROR;
    const int32_t n = u_strFoldCase(reinterpret_cast<UChar*>(result.data()), static_cast<int32_t>(result.size()),
                                    reinterpret_cast<const UChar*>(s.data()), static_cast<int32_t>(s.size()),
                                    U_FOLD_CASE_DEFAULT, &status);
    return std::make_pair(n, status);
  };
  auto [n, status] = fold();
  if (status == U_BUFFER_OVERFLOW_ERROR) {  // a name whose folding grows past the first guess
    // The failed call still reported the length it needs, so the second one fits exactly. There is
    // then no room for a terminator, which ICU reports as a warning; U_FAILURE lets warnings
    // through.
    result.assign(static_cast<size_t>(n), u'\0');
    std::tie(n, status) = fold();
  }
  // A name that does not fold keeps its own text, so it never shares another's key.
  if (U_FAILURE(status)) return std::u16string(s);
  result.resize(static_cast<size_t>(n));
  return result;
}

// Takes the first family name when a font carries several, so resolved, listed and fallback names
// are all chosen the same way. Empty when the pattern has none.
std::u16string PatternFamily(FcPattern* pattern) {
  FcChar8* family = nullptr;
  if (FcPatternGetString(pattern, FC_FAMILY, 0, &family) != FcResultMatch || !family) return {};
  return Utf8ToUtf16(reinterpret_cast<const char*>(family));
}

// A pattern that does not state the property counts as no outline font.
bool PatternIsOutline(FcPattern* pattern) {
  FcBool outline = FcFalse;
  return FcPatternGetBool(pattern, FC_OUTLINE, 0, &outline) == FcResultMatch && outline;
}

// Characters that need no glyph of their own when deciding whether a font can show a text.
bool NeedsGlyph(char32_t c) {
  // Unassigned and private-use characters take the default branch and do need a glyph. The
  // surrogate case is reached by unpaired halves, which CodePointsOf passes on unchanged.
  switch (u_charType(static_cast<UChar32>(c))) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_SPACE_SEPARATOR:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
    case U_SURROGATE:
      return false;
    default:
      return true;
  }
}

// Joins surrogate pairs and keeps an unpaired half as its own value. For D83D DE00 the sum is
// 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
std::vector<char32_t> CodePointsOf(std::u16string_view text) {
  std::vector<char32_t> result;
  for (size_t i = 0; i < text.size();) {
    char32_t c = text[i++];
    if (c >= 0xD800 && c <= 0xDBFF && i < text.size() && text[i] >= 0xDC00 && text[i] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i++] - 0xDC00);
    }
    result.push_back(c);
  }
  return result;
}

struct FontConfigState {
  // Guards everything below. The methods do not take it themselves: whoever calls them, or a
  // function ending in Locked, must hold it already.
  std::mutex lock;
  FcConfig* config = nullptr;
  // Keyed by folded family, bold and italic. Requests that found no font are kept too, as a match
  // without a face, until Drop.
  std::map<std::tuple<std::u16string, bool, bool>, TaeFontMatch> resolved;
  // Unset means not listed yet, which differs from a list that came out empty.
  std::optional<ThxStringList> validFonts;
  // FallbackFamiliesForText by folded family and the sorted characters that
  // need glyphs. Laying out text at every size a fit tries measures the same
  // runs again, and a character no font has (an object mark) looked for its
  // fallbacks through fontconfig's whole sort on every one.
  std::map<std::pair<std::u16string, std::u32string>, std::vector<std::u16string>> fallbacks;
  static constexpr size_t kMaxFallbacks = 4096;

  // Loads the configuration on first need and may return null. A failure is not stored, so the
  // next call tries again.
  FcConfig* Config() {
    if (config) return config;
    const char* pinned = std::getenv("FONTCONFIG_FILE");
    if (pinned && *pinned) {
      // fontconfig reads the FONTCONFIG_FILE variable itself, so the pinned file needs no passing
      // on.
      config = FcInitLoadConfigAndFonts();
    } else {
      config = FcConfigCreate();
      // The last FcTrue makes a missing file count as a failure. With FcFalse fontconfig would
      // report success and the system configuration below would not be tried.
      if (config && FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(ZV_FONTS_CONF_FILE), FcTrue) &&
          FcConfigBuildFonts(config)) {
        return config;
      }
      // Our file is part of the program; should it be missing the fonts of
      // the system configuration still serve, without the Windows folder.
      if (config) FcConfigDestroy(config);
      config = FcInitLoadConfigAndFonts();
    }
    return config;
  }

  // The three caches were derived from the configuration and must go with it. Faces already handed
  // out stay usable, since they belong to the FreeType side.
  void Drop() {
    resolved.clear();
    validFonts.reset();
    fallbacks.clear();
    if (config) FcConfigDestroy(config);
    config = nullptr;
  }

  // The outline fonts of fontconfig's order for a family, best first.
  FcFontSet* SortFor(std::u16string_view family, bool bold, bool italic) {
    FcConfig* cfg = Config();
    if (!cfg) return nullptr;
    FcPattern* pattern = FcPatternCreate();
    // The temporary UTF-8 string lives until the end of this statement, which is enough because
    // fontconfig copies it into the pattern.
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(Utf8Of(family).c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Both substitutions must come before the sort: the first applies the configuration's rules,
    // such as family aliases, the second fills in properties still unset.
    FcConfigSubstitute(cfg, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // FcFalse keeps fonts that add no new characters to those before them; trimming would hide
    // possible fallback families. Nothing is filtered here, so callers check PatternIsOutline
    // themselves. They also own the returned set and must destroy it.
    FcFontSet* set = FcFontSort(cfg, pattern, FcFalse, nullptr, &result);
    FcPatternDestroy(pattern);
    return set;
  }
};

FontConfigState& FontConfig() {
  // Never destroyed, so it can still be used while other static objects are being torn down.
  static FontConfigState* instance = new FontConfigState();
  return *instance;
}

// Takes the first outline font in fontconfig's order whose face really opens, so an unknown family
// normally yields a substitute and match.Family can differ from the name asked for. The face is
// null when no candidate works. The caller holds the state lock.
TaeFontMatch ResolveLocked(FontConfigState& state, std::u16string_view family, bool bold, bool italic) {
  auto key = std::make_tuple(FoldCase(family), bold, italic);
  auto it = state.resolved.find(key);
  if (it != state.resolved.end()) return it->second;

  TaeFontMatch match;
  if (FcFontSet* set = state.SortFor(family, bold, italic)) {
    for (int i = 0; i < set->nfont; ++i) {
      FcPattern* font = set->fonts[i];
      FcChar8* file = nullptr;
      if (!PatternIsOutline(font) || FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) continue;
      // These values stand when the pattern does not state the property.
      int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
      FcPatternGetInteger(font, FC_INDEX, 0, &index);
      FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
      FcPatternGetInteger(font, FC_SLANT, 0, &slant);
      match.Face = OpenFace(reinterpret_cast<const char*>(file), index);
      if (!match.Face) continue;
      match.Family = PatternFamily(font);
      // Bold is imitated only if the font found is lighter than demibold: a medium face is
      // thickened, a demibold one is used as it is. Likewise an oblique face already counts as
      // slanted and is not sheared again.
      match.SyntheticBold = bold && weight < FC_WEIGHT_DEMIBOLD;
      match.SyntheticItalic = italic && slant == FC_SLANT_ROMAN;
      break;
    }
    FcFontSetDestroy(set);
  }
  state.resolved[key] = match;
  return match;
}

// Builds the sorted list once and keeps it until Drop. The returned reference points into the
// state, so it may be used only while the caller holds the lock.
const ThxStringList& ValidFontsLocked(FontConfigState& state) {
  if (state.validFonts) return *state.validFonts;
  ThxStringList list;
  if (FcConfig* cfg = state.Config()) {
    FcPattern* pattern = FcPatternCreate();
    // FcFontList returns only the properties named here. FC_OUTLINE has to be among them or the
    // test in the loop would reject every font. The empty pattern matches all fonts.
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_OUTLINE, nullptr);
    if (FcFontSet* set = FcFontList(cfg, pattern, objects)) {
      for (int i = 0; i < set->nfont; ++i) {
        if (!PatternIsOutline(set->fonts[i])) continue;
        std::u16string family = PatternFamily(set->fonts[i]);
        // Vertical faces ("@" names) are never offered.
        if (family.empty() || family[0] == u'@') continue;
        list.push_back(std::move(family));
      }
      FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
  }
  // Names equal but for case are ordered by their code units, which makes the survivor of the
  // duplicate removal below predictable: of "ARIAL" and "Arial" the first is kept. Case-blind
  // order comes first, as std::unique needs equal names side by side and IsValidFontFamily
  // searches by it.
  std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
    int c = CompareNoCase(a, b);
    return c != 0 ? c < 0 : a < b;
  });
  list.erase(std::unique(list.begin(), list.end(),
                         [](const auto& a, const auto& b) { return CompareNoCase(a, b) == 0; }),
             list.end());
  state.validFonts = std::move(list);
  return *state.validFonts;
}

// Rounds to the nearest pixel with halves going up for both signs: 2.5 gives 3 and -2.5 gives -2.
int32_t Scaled(double fontUnits, double scale) { return static_cast<int32_t>(std::floor(fontUnits * scale + 0.5)); }

// --- native outline writer ---------------------------------------------------

class NativeOutlineWriter {
 public:
  // Appends TrueType polygon data in which sizes and counts precede what they describe, so they
  // are written as zero and patched later. Open places are remembered as offsets, because the
  // vector may move its bytes when it grows. The order is BeginPolygon, any number of AddPoint,
  // EndPolygon.
  explicit NativeOutlineWriter(std::vector<uint8_t>& out) : FOut(out) {}

  void BeginPolygon(FT_Vector start) {
    FPolygonStart = FOut.size();
    // The zero is the polygon's byte size, filled in by EndPolygon.
    TTPolygonHeader header{0, TT_POLYGON_TYPE, ToPointFX(start)};
    Append(&header, sizeof(header));
    FRecordStart = kNone;
  }

  // Adds a point to a record of the given type, opening a new record when the type changes
  // or when the open record must end (quadratic records end at their on-curve point).
  void AddPoint(uint16_t type, FT_Vector p, bool endsRecord) {
    if (FRecordStart == kNone || FRecordType != type) OpenRecord(type);
    TPointFX point = ToPointFX(p);
    Append(&point, sizeof(point));
    // The count is raised in the bytes already written, by copying the head out and back; the
    // vector is a byte buffer, and a record inside it is not accessed through a struct pointer.
    TTPolyCurveHead head;
    std::memcpy(&head, FOut.data() + FRecordStart, sizeof(head));
    ++head.cpfx;
    std::memcpy(FOut.data() + FRecordStart, &head, sizeof(head));
    // The next point then opens a new record even when its type is the same.
    if (endsRecord) FRecordStart = kNone;
  }

  void EndPolygon() {
    // The size covers the header and all records, which is how a reader finds the next polygon.
    uint32_t cb = static_cast<uint32_t>(FOut.size() - FPolygonStart);
    std::memcpy(FOut.data() + FPolygonStart, &cb, sizeof(cb));
    FRecordStart = kNone;
  }

 private:
  static constexpr size_t kNone = static_cast<size_t>(-1);

  static TPointFX ToPointFX(FT_Vector v) {
    // 26.6 pixels to 16.16 fixed.
    auto fx = [](FT_Pos p) {
      // Six fraction bits become sixteen, hence the factor 1024: 1.5 pixels is 96, and 96 * 1024 =
      // 98304 splits into value 1 and fract 32768. The input must stay below 2^21 in magnitude for
      // the product to fit.
      int32_t fixed = static_cast<int32_t>(p * 1024);
      TFixed f;
      f.value = static_cast<int16_t>(fixed >> 16);
      f.fract = static_cast<uint16_t>(fixed & 0xFFFF);
      return f;
    };
    return TPointFX{fx(v.x), fx(v.y)};
  }

  void OpenRecord(uint16_t type) {
    FRecordStart = FOut.size();
    FRecordType = type;
    TTPolyCurveHead head{type, 0};
    Append(&head, sizeof(head));
  }

  void Append(const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    FOut.insert(FOut.end(), p, p + size);
  }

  std::vector<uint8_t>& FOut;
  size_t FPolygonStart = 0;
  size_t FRecordStart = kNone;
  uint16_t FRecordType = 0;
};

FT_Vector Midpoint(FT_Vector a, FT_Vector b) { return FT_Vector{(a.x + b.x) / 2, (a.y + b.y) / 2}; }

// One contour of OutlineToNative; runs of straight segments share a line record.
void WriteContour(const std::vector<TaeOutlinePoint>& points, int first, int last, NativeOutlineWriter& writer) {
  int n = last - first + 1;
  // A single point encloses nothing and gets no polygon.
  if (n < 2) return;
  auto tag = [&](int i) { return points[first + (i % n)].Tag; };
  auto point = [&](int i) {
    const TaeOutlinePoint& p = points[first + (i % n)];
    return FT_Vector{p.X, p.Y};
  };

  FT_Vector start;
  int begin;  // index of the first point after the start
  int count;  // points to walk after the start
  // A polygon must start on the curve. If the first point is off it, the last one serves and is
  // then left out of the walk. If both are off, the start is the midpoint TrueType implies between
  // them, and all n points remain to be walked.
  if (tag(0) == kOutlineOn) {
    start = point(0);
    begin = 1;
    count = n - 1;
  } else if (tag(n - 1) == kOutlineOn) {
    start = point(n - 1);
    begin = 0;
    count = n - 1;
  } else {
    start = Midpoint(point(n - 1), point(0));
    begin = 0;
    count = n;
  }

  writer.BeginPolygon(start);
  // A final straight edge back to the start is not written, as the format closes each polygon by
  // itself.
  for (int k = 0; k < count; ++k) {
    int i = begin + k;
    FT_Vector p = point(i);
    switch (tag(i)) {
      case kOutlineOn:
        writer.AddPoint(TT_PRIM_LINE, p, false);
        break;
      case kOutlineConic: {
        // Neighbouring conic points stay in one record, whose reader implies the on-curve
        // midpoints. For on A, off B, off C, on D the record holds B, C, D; A is the polygon's
        // start.
        bool nextIsOn = (k + 1 == count) || tag(i + 1) == kOutlineOn;
        writer.AddPoint(TT_PRIM_QSPLINE, p, false);
        if (nextIsOn) {
          // The on-curve point (or the start, when this closes the contour) ends the record.
          FT_Vector end = (k + 1 == count) ? start : point(i + 1);
          writer.AddPoint(TT_PRIM_QSPLINE, end, true);
          // The on-curve point was just written as the end of the spline; without the skip it
          // would be added again as a line.
          if (k + 1 < count) ++k;
        }
        break;
      }
      default: {  // cubic: two control points, then the end point
        // When the contour runs out, the start point stands in for what is missing, so a last
        // curve with only its two control points closes the shape.
        FT_Vector c2 = (k + 1 < count) ? point(i + 1) : start;
        FT_Vector end = (k + 2 < count) ? point(i + 2) : start;
        writer.AddPoint(TT_PRIM_CSPLINE, p, false);
        writer.AddPoint(TT_PRIM_CSPLINE, c2, false);
        writer.AddPoint(TT_PRIM_CSPLINE, end, false);
        // With the loop's own step this passes three points. Consecutive cubic curves share one
        // record, so two of them give a count of 6.
        k += 2;
        break;
      }
    }
  }
  writer.EndPolygon();
}

// The shear FreeType uses for synthetic italic (about 12 degrees).
constexpr FT_Fixed kObliqueShear = 0x0366A;

}  // namespace

// --- TaeFontFace --------------------------------------------------------------

TaeFontFace::TaeFontFace(FT_Face face, std::string fileName, int index)
    : FFace(face), FFileName(std::move(fileName)), FIndex(index) {}

// Takes the library lock, which is not recursive, so the last reference to a face must not be
// released by code that holds it.
TaeFontFace::~TaeFontFace() {
  auto& ft = FreeType();
  std::lock_guard<std::mutex> guard(ft.lock);
  FT_Done_Face(FFace);
}

// This name comes from the font file itself and may differ from the family fontconfig reported for
// the match.
std::u16string TaeFontFace::FamilyName() const {
  return FFace && FFace->family_name ? Utf8ToUtf16(FFace->family_name) : std::u16string();
}

// Returns the held face lock together with the face at the wanted size. The caller must keep the
// lock while it uses the face or anything reached through it, since another logical font may set
// another size right after. Sizes below 1 count as 1.
std::unique_lock<std::mutex> TaeFontFace::Use(int32_t pixelsPerEm, FT_Face& face) {
  std::unique_lock<std::mutex> guard(FLock);
  if (pixelsPerEm < 1) pixelsPerEm = 1;
  if (pixelsPerEm != FPixelsPerEm) {
    // At 72 dpi a point equals a pixel, so the size in 26.6 units is pixels times 64: 16 pixels is
    // 1024. The zero width means the same as the height.
    if (FT_Set_Char_Size(FFace, 0, static_cast<FT_F26Dot6>(pixelsPerEm) * 64, 72, 72) == 0) {
      FPixelsPerEm = pixelsPerEm;
    } else {
      // The face keeps whatever size it had; that size is not this one.
      if (FFace->num_fixed_sizes > 0) FT_Select_Size(FFace, 0);
      // No request can equal -1, so the next call sets the size again instead of trusting the old
      // one.
      FPixelsPerEm = -1;
    }
  }
  face = FFace;
  return guard;
}

// --- resolution ---------------------------------------------------------------

TaeFontMatch ResolveFont(std::u16string_view family, bool bold, bool italic) {
  auto& state = FontConfig();
  std::lock_guard<std::mutex> guard(state.lock);
  return ResolveLocked(state, family, bold, italic);
}

// Lists other families, best first, that have a font covering every character needed; one that
// covers only part is left out. A text of nothing but spaces and control characters needs no
// glyphs, so every other outline family qualifies.
std::vector<std::u16string> FallbackFamiliesForText(std::u16string_view family, std::u16string_view text) {
  std::u32string needed;
  for (char32_t c : CodePointsOf(text))
    if (NeedsGlyph(c)) needed.push_back(c);
  // Sorting and removing repeats gives texts with the same characters one cache key: "abba" and
  // "ab" both look up "ab".
  std::sort(needed.begin(), needed.end());
  needed.erase(std::unique(needed.begin(), needed.end()), needed.end());

  auto& state = FontConfig();
  std::lock_guard<std::mutex> guard(state.lock);
  auto key = std::make_pair(zv::FoldCase(family), needed);
  if (auto cached = state.fallbacks.find(key); cached != state.fallbacks.end()) return cached->second;
  // The family asked for may have been replaced, so the name actually in use is excluded as well.
  // This must be ResolveLocked: ResolveFont would lock the mutex already held here.
  std::u16string own = ResolveLocked(state, family, false, false).Family;
  std::vector<std::u16string> result;
  FcFontSet* set = state.SortFor(family, false, false);
  if (!set) return result;
  for (int i = 0; i < set->nfont; ++i) {
    FcPattern* font = set->fonts[i];
    if (!PatternIsOutline(font)) continue;
    std::u16string name = PatternFamily(font);
    if (name.empty() || name[0] == u'@') continue;
    if (CompareNoCase(name, family) == 0 || CompareNoCase(name, own) == 0) continue;
    // Regular, bold and other fonts of one family appear separately in the set; the family is
    // added once, at its first covering font.
    if (std::any_of(result.begin(), result.end(), [&](const auto& r) { return CompareNoCase(r, name) == 0; }))
      continue;
    FcCharSet* charset = nullptr;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) != FcResultMatch || !charset) continue;
    // The character set comes from fontconfig's own data, so candidates are checked without
    // opening their files.
    bool covers = std::all_of(needed.begin(), needed.end(), [&](char32_t c) { return FcCharSetHasChar(charset, c); });
    if (covers) result.push_back(std::move(name));
  }
  FcFontSetDestroy(set);
  // A full cache is emptied as a whole before the new entry goes in; later calls simply compute
  // their lists again.
  if (state.fallbacks.size() >= FontConfigState::kMaxFallbacks) state.fallbacks.clear();
  state.fallbacks.emplace(std::move(key), result);
  return result;
}

// Names the file that Config tries first. It does not tell whether that file loaded or the system
// configuration took its place.
std::string FontConfigurationFile() {
  const char* pinned = std::getenv("FONTCONFIG_FILE");
  return pinned && *pinned ? std::string(pinned) : std::string(ZV_FONTS_CONF_FILE);
}

// Loads the configuration ahead of the first lookup. A failure is not reported here; later lookups
// try again.
void InitFontConfiguration() {
  auto& state = FontConfig();
  std::lock_guard<std::mutex> guard(state.lock);
  state.Config();
}

// --- TaeLogicalFont -----------------------------------------------------------

TaeLogicalFont::TaeLogicalFont(std::u16string_view family, int32_t pixelsPerEm, bool bold, bool italic)
    : FMatch(ResolveFont(family, bold, italic)), FPixelsPerEm(pixelsPerEm), FBold(bold), FItalic(italic) {}

TaeLogicalFont TaeLogicalFont::FromPointSize(std::u16string_view family, int32_t pointSize, int32_t dpi, bool bold,
                                             bool italic) {
  // 11 points at 96 dpi is 1056 / 72 = 14.67, rounded to 15 pixels. The absolute value lets a
  // negative size stand for the same height.
  return TaeLogicalFont(family, std::abs(GdiMulDiv(pointSize, dpi, 72)), bold, italic);
}

// Answers 0, the index of the missing-glyph shape, both for a character the font lacks and for a
// font that did not resolve.
uint32_t TaeLogicalFont::GlyphIndexOf(char32_t codePoint) const {
  if (!Valid()) return 0;
  FT_Face face;
  // The lock needs a name: an unnamed result would be released at the end of this statement,
  // before the face is used.
  auto guard = FMatch.Face->Use(FPixelsPerEm, face);
  return FT_Get_Char_Index(face, codePoint);
}

// Characters that need no glyph never fail the test, so an empty or blank text answers true for
// any resolved font.
bool TaeLogicalFont::HasGlyphsFor(std::u16string_view text) const {
  if (!Valid()) return false;
  FT_Face face;
  auto guard = FMatch.Face->Use(FPixelsPerEm, face);
  for (char32_t c : CodePointsOf(text))
    if (NeedsGlyph(c) && FT_Get_Char_Index(face, c) == 0) return false;
  return true;
}

double TaeLogicalFont::SyntheticBoldExtra() const {
  if (!Valid() || !FMatch.SyntheticBold) return 0;
  FT_Face face;
  auto guard = FMatch.Face->Use(FPixelsPerEm, face);
  if (!face->size) return 0;
  // The extra width is 1/24 em. y_scale turns font units into 26.6 pixels, and the division by 24
  // is done in whole units, as for the outline: at 24 pixels 1536 / 24 = 64, one pixel; at 16
  // pixels 1024 / 24 = 42, about 0.66.
  return (FT_MulFix(face->units_per_EM, face->size->metrics.y_scale) / 24) / 64.0;
}

double TaeLogicalFont::GlyphAdvance(uint32_t glyphIndex) const {
  if (!Valid()) return 0;
  // Must come before Use: SyntheticBoldExtra locks the same face, and the lock is not recursive.
  // Calling it under the guard would hang.
  double extra = SyntheticBoldExtra();
  FT_Face face;
  auto guard = FMatch.Face->Use(FPixelsPerEm, face);
  FT_Fixed advance = 0;
  if (FT_Get_Advance(face, glyphIndex, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP, &advance) != 0) return 0;
  return advance / 65536.0 + extra;
}

// Adds up unhinted advances character by character, without kerning or ligatures. A character the
// font lacks counts with the width of the missing-glyph shape; one whose advance cannot be read
// adds nothing.
double TaeLogicalFont::TextWidth(std::u16string_view text) const {
  if (!Valid()) return 0;
  double extra = SyntheticBoldExtra();
  FT_Face face;
  auto guard = FMatch.Face->Use(FPixelsPerEm, face);
  double width = 0;
  for (char32_t c : CodePointsOf(text)) {
    FT_Fixed advance = 0;
    if (FT_Get_Advance(face, FT_Get_Char_Index(face, c), FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP, &advance) == 0)
      width += advance / 65536.0 + extra;
  }
  return width;
}

// Loads the glyph, then thickens, slants and transforms it before writing native polygons. False
// leaves the buffer empty, but so does success for a glyph without contours such as a space, so
// callers must look at the result.
bool TaeLogicalFont::GetGlyphOutlineNative(uint32_t glyphIndex, bool hinted, const TMat2& matrix,
                                           std::vector<uint8_t>& buffer) const {
  buffer.clear();
  if (!Valid()) return false;
  if (FPixelsPerEm > kMaxOutlinePixelsPerEm) return false;
  FT_Face face;
  auto guard = FMatch.Face->Use(FPixelsPerEm, face);
  // Use hands out the face even when the size could not be set; an outline at some other size must
  // not be returned.
  if (!FMatch.Face->AtSize(FPixelsPerEm)) return false;
  FT_Int32 flags = FT_LOAD_NO_BITMAP | (hinted ? FT_LOAD_DEFAULT : FT_LOAD_NO_HINTING);
  if (FT_Load_Glyph(face, glyphIndex, flags) != 0) return false;
  FT_GlyphSlot slot = face->glyph;
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return false;
  FT_Outline& outline = slot->outline;
  // Thickening comes first, while the glyph is upright and untransformed, so its strength matches
  // the 1/24 em that the advances were widened by.
  if (FMatch.SyntheticBold && face->size) {
    FT_Pos strength = FT_MulFix(face->units_per_EM, face->size->metrics.y_scale) / 24;
    FT_Outline_EmboldenXY(&outline, strength, strength);
  }
  if (FMatch.SyntheticItalic) {
    // Each point moves right by about 0.2126 of its height, and points on the baseline stay: one
    // 10 pixels up moves about 2.1 pixels.
    FT_Matrix shear{0x10000, kObliqueShear, 0, 0x10000};
    FT_Outline_Transform(&outline, &shear);
  }
  auto fixed = [](TFixed f) { return static_cast<FT_Fixed>(static_cast<int32_t>(f.value) * 65536 + f.fract); };
  // FreeType lists the matrix as xx, xy, yx, yy, while here x takes eM11 and eM21 and y takes eM12
  // and eM22. Hence the two middle members change places.
  FT_Matrix m{fixed(matrix.eM11), fixed(matrix.eM21), fixed(matrix.eM12), fixed(matrix.eM22)};
  FT_Outline_Transform(&outline, &m);

  std::vector<TaeOutlinePoint> points(static_cast<size_t>(std::max<short>(outline.n_points, 0)));
  // 26.6 values that become 16.16 fixed: |v| x 1024 must fit 32 bits.
  constexpr FT_Pos kMaxNative = (FT_Pos(1) << 21) - 1;
  // Checked after all transformations, since the matrix can enlarge a glyph, and before the values
  // are narrowed to 32 bits.
  for (size_t i = 0; i < points.size(); ++i)
    if (std::abs(outline.points[i].x) > kMaxNative || std::abs(outline.points[i].y) > kMaxNative) return false;
  for (size_t i = 0; i < points.size(); ++i) {
    // The tag byte carries other flags too; the macro keeps just the bits for the point type.
    uint8_t tag = FT_CURVE_TAG(outline.tags[i]);
    points[i] = TaeOutlinePoint{static_cast<int32_t>(outline.points[i].x), static_cast<int32_t>(outline.points[i].y),
                                tag == FT_CURVE_TAG_ON ? kOutlineOn : tag == FT_CURVE_TAG_CONIC ? kOutlineConic : kOutlineCubic};
  }
  std::vector<int32_t> contourEnds(outline.contours, outline.contours + std::max<short>(outline.n_contours, 0));
  OutlineToNative(points, contourEnds, buffer);
  return true;
}

// Each contour end is the index of its last point, inclusive and rising: ends 3 and 7 give points
// 0 to 3 and 4 to 7. An end out of order or beyond the points stops the walk, and contours written
// before it remain.
void OutlineToNative(const std::vector<TaeOutlinePoint>& Points, const std::vector<int32_t>& ContourEnds,
                     std::vector<uint8_t>& Buffer) {
  Buffer.clear();
  NativeOutlineWriter writer(Buffer);
  int32_t first = 0;
  for (int32_t last : ContourEnds) {
    if (last < first || last >= static_cast<int32_t>(Points.size())) break;
    WriteContour(Points, first, last, writer);
    first = last + 1;
  }
}

// Builds GDI-style metrics in pixels from the font's own tables, scaling and rounding each value
// by itself. An unresolved font leaves the default-constructed structure and answers false.
bool TaeLogicalFont::GetOutlineTextMetrics(TOutlineTextMetricW& m) const {
  m = TOutlineTextMetricW();
  if (!Valid()) return false;
  // Read before Use for the same reason as in GlyphAdvance: it locks the face itself.
  double extra = SyntheticBoldExtra();
  FT_Face face;
  auto guard = FMatch.Face->Use(FPixelsPerEm, face);
  double upem = face->units_per_EM ? face->units_per_EM : 2048;
  double scale = FPixelsPerEm / upem;
  // The tables belong to the face and are used only under the guard. Each may be absent, and the
  // code below has a substitute or leaves the field at its default.
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
  auto* post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST));
  auto* head = static_cast<TT_Header*>(FT_Get_Sfnt_Table(face, FT_SFNT_HEAD));

  double hheaAscent = hhea ? hhea->Ascender : face->ascender;
  // The font stores the descent as negative below the baseline; from here on it is a positive
  // distance.
  double hheaDescent = hhea ? -hhea->Descender : -face->descender;
  double hheaGap = hhea ? hhea->Line_Gap : 0;
  double winAscent = hheaAscent, winDescent = hheaDescent;
  // Version 0xFFFF is FreeType's mark for a font without an OS/2 table. If both Windows values are
  // zero the hhea ones stay in force.
  if (os2 && os2->version != 0xFFFF && (os2->usWinAscent || os2->usWinDescent)) {
    winAscent = os2->usWinAscent;
    winDescent = os2->usWinDescent;
  }

  TTextMetricW& tm = m.otmTextMetrics;
  tm.tmAscent = Scaled(winAscent, scale);
  tm.tmDescent = Scaled(winDescent, scale);
  // Adds the rounded parts rather than rounding the sum, so height always equals ascent plus
  // descent.
  tm.tmHeight = tm.tmAscent + tm.tmDescent;
  tm.tmInternalLeading = tm.tmHeight - FPixelsPerEm;
  // The line gap shrinks by whatever the Windows box already has over the hhea box. With 1950 +
  // 480 against 1900 + 500 and a gap of 100, 70 units remain; a negative rest becomes zero below.
  double external = hheaGap - ((winAscent + winDescent) - (hheaAscent + hheaDescent));
  tm.tmExternalLeading = std::max(0, Scaled(external, scale));
  int32_t extraPx = static_cast<int32_t>(std::ceil(extra));
  // Without an average in the OS/2 table, half the widest advance serves as an estimate. The bold
  // extra is rounded up to whole pixels.
  tm.tmAveCharWidth = (os2 && os2->version != 0xFFFF && os2->xAvgCharWidth ? Scaled(os2->xAvgCharWidth, scale)
                                                                            : Scaled(face->max_advance_width, scale) / 2) +
                      extraPx;
  tm.tmMaxCharWidth = Scaled(face->bbox.xMax - face->bbox.xMin, scale) + extraPx;
  int weight = os2 && os2->version != 0xFFFF ? os2->usWeightClass : 400;
  // A bold request reports at least 700, even for imitated bold; a heavier face keeps its own
  // weight.
  tm.tmWeight = FBold ? std::max(700, weight) : weight;
  tm.tmDigitizedAspectX = tm.tmDigitizedAspectY = 96;
  tm.tmFirstChar = 0x20;
  tm.tmLastChar = 0xFFFC;
  tm.tmDefaultChar = 0x1F;
  tm.tmBreakChar = 0x20;
  tm.tmItalic = (FItalic || (face->style_flags & FT_STYLE_FLAG_ITALIC)) ? 255 : 0;
  // Variable pitch is the bit set; outline and TrueType bits as GDI reports them.
  tm.tmPitchAndFamily = static_cast<uint8_t>((FT_IS_FIXED_WIDTH(face) ? 0 : 0x01) | 0x02 | 0x04);

  m.otmEMSquare = static_cast<uint32_t>(upem);
  // The table holds degrees in 16.16 and the result is in tenths of a degree, so -12 degrees
  // becomes -120.
  m.otmItalicAngle = post ? static_cast<int32_t>(std::lround(post->italicAngle / 65536.0 * 10)) : 0;
  if (os2 && os2->version != 0xFFFF) {
    std::memcpy(m.otmPanoseNumber, os2->panose, sizeof(m.otmPanoseNumber));
    m.otmfsSelection = os2->fsSelection;
    m.otmfsType = os2->fsType;
    m.otmAscent = Scaled(os2->sTypoAscender, scale);
    m.otmDescent = Scaled(os2->sTypoDescender, scale);
    m.otmLineGap = static_cast<uint32_t>(std::max(0, Scaled(os2->sTypoLineGap, scale)));
    m.otmsCapEmHeight = static_cast<uint32_t>(std::max(0, Scaled(os2->sCapHeight, scale)));
    m.otmsXHeight = static_cast<uint32_t>(std::max(0, Scaled(os2->sxHeight, scale)));
    m.otmptSubscriptSize = {Scaled(os2->ySubscriptXSize, scale), Scaled(os2->ySubscriptYSize, scale)};
    m.otmptSubscriptOffset = {Scaled(os2->ySubscriptXOffset, scale), Scaled(os2->ySubscriptYOffset, scale)};
    m.otmptSuperscriptSize = {Scaled(os2->ySuperscriptXSize, scale), Scaled(os2->ySuperscriptYSize, scale)};
    m.otmptSuperscriptOffset = {Scaled(os2->ySuperscriptXOffset, scale), Scaled(os2->ySuperscriptYOffset, scale)};
    m.otmsStrikeoutSize = static_cast<uint32_t>(std::max(0, Scaled(os2->yStrikeoutSize, scale)));
    m.otmsStrikeoutPosition = Scaled(os2->yStrikeoutPosition, scale);
  } else {
    m.otmAscent = Scaled(hheaAscent, scale);
    // Unlike tmDescent, this descent is negative below the baseline, matching the sign of the
    // typographic value used above.
    m.otmDescent = -Scaled(hheaDescent, scale);
  }
  if (hhea) {
    m.otmsCharSlopeRise = hhea->caret_Slope_Rise;
    m.otmsCharSlopeRun = hhea->caret_Slope_Run;
  }
  // Vertical values grow upwards here, so the top is yMax and is larger than the bottom.
  m.otmrcFontBox = {Scaled(face->bbox.xMin, scale), Scaled(face->bbox.yMax, scale), Scaled(face->bbox.xMax, scale),
                    Scaled(face->bbox.yMin, scale)};
  m.otmMacAscent = Scaled(hheaAscent, scale);
  m.otmMacDescent = -Scaled(hheaDescent, scale);
  m.otmMacLineGap = static_cast<uint32_t>(std::max(0, Scaled(hheaGap, scale)));
  m.otmusMinimumPPEM = head ? head->Lowest_Rec_PPEM : 0;
  if (post) {
    m.otmsUnderscoreSize = Scaled(post->underlineThickness, scale);
    m.otmsUnderscorePosition = Scaled(post->underlinePosition, scale);
  }
  return true;
}

// --- installed families ---------------------------------------------------------

void TaeFontEnumerator::GetValidFonts(ThxStringList& Dest) {
  auto& state = FontConfig();
  std::lock_guard<std::mutex> guard(state.lock);
  // Copies the list while the lock is held, so the caller's copy survives a later Reset.
  Dest = ValidFontsLocked(state);
}

// The next lookup loads the configuration again and so sees fonts installed or removed since.
// Logical fonts made earlier keep the faces they have.
void TaeFontEnumerator::Reset() {
  auto& state = FontConfig();
  std::lock_guard<std::mutex> guard(state.lock);
  state.Drop();
}

// True only for a listed outline family, whatever the case of the letters. A name that fontconfig
// would merely replace by another font answers false, although ResolveFont can still find a face
// for it.
bool IsValidFontFamily(std::u16string_view family) {
  auto& state = FontConfig();
  std::lock_guard<std::mutex> guard(state.lock);
  const ThxStringList& list = ValidFontsLocked(state);
  return std::binary_search(list.begin(), list.end(), std::u16string(family),
                            [](const auto& a, const auto& b) { return CompareNoCase(a, b) < 0; });
}

}  // namespace zv
