// The keys of the mask cache: what makes two masks the same picture. Every
// key part continues a lookup3 hash with its bytes in a fixed order, so the
// hash of equal keys is equal wherever they were made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "HX.AdvEditAttributes.h"
#include "HX.AdvEditFormattedItem.h"
#include "HX.Colors.h"
#include "HX.DPIHelper.h"

namespace zv {

// Decoration bits of a run key.
enum class TItemLineFlag : uint8_t { lfStrikethrough, lfUnderline, lfStartsLineAttributes, lfEndsLineAttributes };
using TItemLineFlags = TaeSet<TItemLineFlag, uint8_t>;

// The part common to all five keys, held directly by the fill keys and through them by the stroke
// and shadow keys.
struct TBaseDetails {
  uint32_t BaseFontHash = 0;
  double Scale = 0;
  ThxPointF Subpixel;

  static TBaseDetails Create(double Scale, const ThxPointF& SubPixel, IaeFormattedItem& Item);
  bool operator==(const TBaseDetails& Other) const;
  void UpdateHashCode(uint32_t& Hash) const;
};

// The default values double as the value for text without a stroke, so changing them changes the
// key of unstroked text.
struct TStrokeDetails {
  double Width = 0;
  TaeStrokeJoin Join = TaeStrokeJoin::sjRound;
  TaeStrokePosition Pos = TaeStrokePosition::spOutside;

  static TStrokeDetails Create(const TaeTextAttributes& RenderAttributes, const IhxDPIHelper& DPIHelper);
  // Compares the width exactly, without a tolerance.
  bool operator==(const TStrokeDetails& Other) const = default;
  void UpdateHashCode(uint32_t& Hash) const;
};

// What a shadow mask depends on beyond the stroked run it is cast from.
struct TShadowDetails {
  // In whole pixels after scaling; Create keeps it between 0 and 254.
  int32_t ScaledBlurRadius = 0;
  uint8_t TextFillAlpha = 0;
  // Zero stands both for a fully transparent stroke and for no stroke at all.
  uint8_t StrokeAlpha = 0;

  static TShadowDetails Create(const TaeTextAttributes& RenderAttributes, const IhxDPIHelper& DPIHelper,
                               double Scale);
  bool operator==(const TShadowDetails& Other) const = default;
  void UpdateHashCode(uint32_t& Hash) const;
};

struct THeader_Mask_Fill_Glyph {
  TBaseDetails BaseDetails;
  uint32_t GlyphIndex = 0;

  static THeader_Mask_Fill_Glyph Create(double Scale, uint32_t GlyphIndex, const ThxPointF& SubPixel,
                                        IaeFormattedItem& Item);
  // A field added later joins the defaulted comparison by itself but must be added to
  // UpdateHashCode by hand. Left out there, it only causes more collisions; hashing something that
  // equality ignores would instead make equal keys miss each other.
  bool operator==(const THeader_Mask_Fill_Glyph& Other) const = default;
  void UpdateHashCode(uint32_t& Hash) const;
};

// The fill key plus the stroke, so one glyph has a separate mask for each stroke width, join and
// position.
struct THeader_Mask_Stroke_Glyph {
  THeader_Mask_Fill_Glyph BaseGlyphHeader;
  TStrokeDetails StrokeDetails;

  static THeader_Mask_Stroke_Glyph Create(double Scale, uint32_t GlyphIndex, const ThxPointF& SubPixel,
                                          const IhxDPIHelper& DPIHelper, IaeFormattedItem& Item);
  bool operator==(const THeader_Mask_Stroke_Glyph& Other) const = default;
  void UpdateHashCode(uint32_t& Hash) const;
};

// Identifies a whole run by its glyph sequence; the characters behind the glyphs play no part.
struct THeader_Mask_Fill_Run {
  TBaseDetails BaseDetails;
  TItemLineFlags LineFlags;
  ThxRect LinePixels;
  // In the order the item gives them: the same glyphs in another order are another key.
  std::vector<uint16_t> GlyphIndexes;

  // LinePixels is kept only for underlined or struck-through runs, so that
  // plain runs share masks whatever their line bounds.
  static THeader_Mask_Fill_Run Create(double Scale, const ThxPointF& SubPixel, const ThxRect& LinePixels,
                                      IaeFormattedItem& Item);
  bool operator==(const THeader_Mask_Fill_Run& Other) const;
  void UpdateHashCode(uint32_t& Hash) const;
};

struct THeader_Mask_Stroke_Run {
  THeader_Mask_Fill_Run BaseRunHeader;
  TStrokeDetails StrokeDetails;
  // Set by Create only if the text is stroked, the stroke lies outside and the fill alpha is below
  // 255.
  bool TextIsTransparentWithOuterStroke = false;

  static THeader_Mask_Stroke_Run Create(double Scale, const ThxPointF& SubPixel, const ThxRect& LinePixels,
                                        const IhxDPIHelper& DPIHelper, IaeFormattedItem& Item);
  bool operator==(const THeader_Mask_Stroke_Run& Other) const = default;
  void UpdateHashCode(uint32_t& Hash) const;
};

// The largest key: any difference in the fill, stroke or decoration of the run also separates its
// shadows.
struct THeader_Mask_Shadow_Run {
  THeader_Mask_Stroke_Run BaseRunHeader;
  TShadowDetails ShadowDetails;

  static THeader_Mask_Shadow_Run Create(double Scale, const ThxPointF& SubPixel, const ThxRect& LinePixels,
                                        const IhxDPIHelper& DPIHelper, IaeFormattedItem& Item);
  bool operator==(const THeader_Mask_Shadow_Run& Other) const = default;
  void UpdateHashCode(uint32_t& Hash) const;
};

// Hash and equality of one key type, for the maps.
template <class K>
struct TEqualityComparer_Mask {
  // Starts from 0 each time, so the result depends on the key alone. The 32-bit hash is widened to
  // size_t without further mixing.
  size_t operator()(const K& Key) const {
    uint32_t hash = 0;
    Key.UpdateHashCode(hash);
    return hash;
  }
  // Lets one type serve a map as both hasher and equality test, told apart by the number of
  // arguments.
  bool operator()(const K& A, const K& B) const { return A == B; }
};
using TEqualityComparer_Mask_Fill_Glyph = TEqualityComparer_Mask<THeader_Mask_Fill_Glyph>;
using TEqualityComparer_Mask_Stroke_Glyph = TEqualityComparer_Mask<THeader_Mask_Stroke_Glyph>;
using TEqualityComparer_Mask_Fill_Run = TEqualityComparer_Mask<THeader_Mask_Fill_Run>;
using TEqualityComparer_Mask_Stroke_Run = TEqualityComparer_Mask<THeader_Mask_Stroke_Run>;
using TEqualityComparer_Mask_Shadow_Run = TEqualityComparer_Mask<THeader_Mask_Shadow_Run>;

}  // namespace zv
