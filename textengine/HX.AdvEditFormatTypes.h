// Value types the formatter, its owners and the formatted items share: the
// formatting enumerations, the area a text element is laid out into (a box
// or a polygon wrap with margins), the caret size record, and the polygon
// wrap interface that the shapes layer implements.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "HX.AdvEditAttributes.h"
#include "HX.AdvEditFormattedItem.h"

namespace zv {

enum class TaeFormatMode : uint8_t { fmWYSIWYG, fmPlainText, fmOutline };
enum class TaeVerticalAlign : uint8_t { fvaTop, fvaCenter, fvaBottom };
enum class TaeFormatTransform : uint8_t { ftCapAll, ftCapCertainWords, ftCapFirstLineChar };
using TaeFormatTransforms = TaeSet<TaeFormatTransform, uint8_t>;
enum class TaeTextScrollType : uint8_t { tstNone, tstStatic, tstScrolling, tstScrollIfNeeded };

struct TaeCaretDims {
  float Offset = 0;
  float Height = 0;
};

struct TaeSizeF {
  float cx = 0;
  float cy = 0;
  bool operator==(const TaeSizeF&) const = default;
};

// The outline a text box's text flows into: polygon fills (each followed by
// its cut-outs), their bounds and four margins that keep text inside. The
// shapes layer implements it; the text engine only consumes it.
class IhxPolygonWrap;
using IhxPolygonWrapPtr = std::shared_ptr<IhxPolygonWrap>;

class IhxPolygonWrap {
 public:
  virtual ~IhxPolygonWrap() = default;
  virtual void SetMargins(float Left, float Top, float Right, float Bottom) = 0;
  // Bounds of all fills, margins not applied.
  virtual ThxRectF GetBounds() const = 0;
  virtual ThxRectF GetMargins() const = 0;
  // The shape hash continued over the four margins.
  virtual uint32_t GetFNVHash() const = 0;
  virtual bool IsEqual(const IhxPolygonWrap& Other) const = 0;
  // The first span of the band at TopLeft of the given height, at least
  // MinWidth wide, inside one fill; Z receives the fill, -1 and an empty
  // rectangle when nothing fits.
  virtual ThxRectF GetNextFitRect(ThxPointF TopLeft, float Height, float MinWidth, int32_t& Z,
                                  bool AdvanceYByHeight, bool RecalculatingFromTopLeft) const = 0;
  virtual bool RectFitsInFill(const ThxRectF& Rect, int32_t Z) const = 0;
  virtual bool IsNonRotatedRectangle() const = 0;
  virtual IhxPolygonWrapPtr Clone() const = 0;
};

// Loading a polygon wrap from a description file is the shapes layer's
// work; it registers its loader at start-up. Loading with nothing
// registered raises an exception that names the registration.
using ThxPolygonWrapFileLoader = std::function<IhxPolygonWrapPtr(const std::string& FileName)>;
void RegisterPolygonWrapFileLoader(ThxPolygonWrapFileLoader Loader);
IhxPolygonWrapPtr LoadPolygonWrapFromFile(const std::string& FileName);

// The area a text element is laid out into.
struct ThxFormatElementTargetDims {
  IhxPolygonWrapPtr PolygonWrap;
  ThxRectF Margin;
  ThxRectF MarginScaled;
  ThxRectF MarginPush;
  TaeSizeF Size;
  TaeVerticalAlign VAlignPoly = TaeVerticalAlign::fvaTop;

  // Floats compare approximately; a wrap on one side only makes them unequal.
  bool operator==(const ThxFormatElementTargetDims& Other) const;
  bool operator!=(const ThxFormatElementTargetDims& Other) const { return !(*this == Other); }
  void UpdateFNVHash(uint32_t& Hash) const;
  // This record's area for a text shrunk by FontScale, derived from Source's.
  void RecalculateAutosizedFormatFrom(const ThxFormatElementTargetDims& Source, float FontScale);
  // A multi-line description for debugging.
  std::u16string GetText() const;
};

// Extents of one glyph advance (the record lives with the formatted items).
inline float GlyphXAdvanceEndX(const TaeGlyphXAdvance& G) { return G.X + G.Advance; }
inline float GlyphXAdvanceLeft(const TaeGlyphXAdvance& G) { return G.Advance < 0 ? G.X + G.Advance : G.X; }
inline float GlyphXAdvanceRight(const TaeGlyphXAdvance& G) { return G.Advance < 0 ? G.X : G.X + G.Advance; }

}  // namespace zv
