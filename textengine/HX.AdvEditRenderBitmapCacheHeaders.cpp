/*
 * Builds, compares and hashes the keys under which rendered masks are stored. The keys nest: a
 * shadow run key holds a stroke run key, which holds a fill run key, and Create and UpdateHashCode
 * handle the inner key first and then add their own part. Create copies what it needs out of the
 * item and its attributes, so a finished key no longer depends on them. Hashing passes one running
 * 32-bit value through all parts, so the order and width of the hashed fields decide the result.
 */
#include "HX.AdvEditRenderBitmapCacheHeaders.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "HX.Geometry.h"
#include "HX.Hash.h"

namespace zv {

namespace {

// Hashes the raw bytes of the value, so T must have no padding. The callers pass single scalars,
// not whole structs.
template <class T>
void HashValue(const T& Value, uint32_t& Hash) {
  Hash = HashLittle(&Value, sizeof(T), Hash);
}

void HashByte(uint8_t Value, uint32_t& Hash) { HashValue(Value, Hash); }

}  // namespace

// --- parts ---------------------------------------------------------------------

TBaseDetails TBaseDetails::Create(double Scale, const ThxPointF& SubPixel, IaeFormattedItem& Item) {
  TBaseDetails d;
  // The font enters the key as this hash alone; the font settings themselves are neither stored
  // nor compared.
  d.BaseFontHash = Item.CalcRenderBaseFontHash();
  d.Scale = Scale;
  d.Subpixel = SubPixel;
  return d;
}

// Subpixel offsets are compared through SameValueF, while the scale must match exactly: 1.0 and
// 1.0000001 make different keys.
bool TBaseDetails::operator==(const TBaseDetails& Other) const {
  return SameValueF(Subpixel.X, Other.Subpixel.X) && SameValueF(Subpixel.Y, Other.Subpixel.Y) &&
         Scale == Other.Scale && BaseFontHash == Other.BaseFontHash;
}

void TBaseDetails::UpdateHashCode(uint32_t& Hash) const {
  HashValue(BaseFontHash, Hash);
  HashValue(Scale, Hash);
  // Negative zero would hash apart from the zero it compares equal to.
  const float xy[2] = {Subpixel.X + 0.0f, Subpixel.Y + 0.0f};
  Hash = HashLittle(xy, sizeof(xy), Hash);
}

TStrokeDetails TStrokeDetails::Create(const TaeTextAttributes& RenderAttributes, const IhxDPIHelper& DPIHelper) {
  TStrokeDetails d;
  // Text without a stroke keeps the default width, join and position, so leftover stroke settings
  // in its attributes do not split otherwise equal keys.
  if (RenderAttributes.IsStroked()) {
    d.Width = RenderAttributes.GetStrokeWidth(DPIHelper);
    d.Join = RenderAttributes.StrokeJoin();
    d.Pos = RenderAttributes.StrokePosition();
  }
  return d;
}

void TStrokeDetails::UpdateHashCode(uint32_t& Hash) const {
  HashValue(Width, Hash);
  // The enums are narrowed to one byte, which keeps the hash independent of their underlying type.
  HashByte(static_cast<uint8_t>(Join), Hash);
  HashByte(static_cast<uint8_t>(Pos), Hash);
}

TShadowDetails TShadowDetails::Create(const TaeTextAttributes& RenderAttributes, const IhxDPIHelper& DPIHelper,
                                      double Scale) {
  TShadowDetails d;
  // Rounds up to whole pixels: a radius of 3 at scale 1.5 gives 4.5 and is stored as 5.
  double radius = std::ceil(static_cast<double>(RenderAttributes.GetShadowRadiusScaled(DPIHelper)) * Scale);
  // The clamp works on the double, before the cast, because converting a double outside the
  // int32_t range is undefined. A result of 300 is stored as 254, a negative one as 0.
  d.ScaledBlurRadius = static_cast<int32_t>(std::clamp(radius, 0.0, 254.0));
  d.TextFillAlpha = RenderAttributes.Alpha();
  // Zero without a stroke, so that an unused stroke alpha makes no difference to the key.
  d.StrokeAlpha = RenderAttributes.IsStroked() ? RenderAttributes.StrokeAlpha() : 0;
  return d;
}

void TShadowDetails::UpdateHashCode(uint32_t& Hash) const {
  HashValue(ScaledBlurRadius, Hash);
  HashByte(TextFillAlpha, Hash);
  HashByte(StrokeAlpha, Hash);
}

// --- glyph keys --------------------------------------------------------------------

THeader_Mask_Fill_Glyph THeader_Mask_Fill_Glyph::Create(double Scale, uint32_t GlyphIndex, const ThxPointF& SubPixel,
                                                        IaeFormattedItem& Item) {
  // A glyph key has no decoration flags or line bounds; those exist only in run keys.
  return THeader_Mask_Fill_Glyph{TBaseDetails::Create(Scale, SubPixel, Item), GlyphIndex};
}

void THeader_Mask_Fill_Glyph::UpdateHashCode(uint32_t& Hash) const {
  BaseDetails.UpdateHashCode(Hash);
  HashValue(GlyphIndex, Hash);
}

THeader_Mask_Stroke_Glyph THeader_Mask_Stroke_Glyph::Create(double Scale, uint32_t GlyphIndex,
                                                            const ThxPointF& SubPixel, const IhxDPIHelper& DPIHelper,
                                                            IaeFormattedItem& Item) {
  // The item must have render attributes here, since the pointer is dereferenced. The fill keys
  // can do without them.
  return THeader_Mask_Stroke_Glyph{THeader_Mask_Fill_Glyph::Create(Scale, GlyphIndex, SubPixel, Item),
                                   TStrokeDetails::Create(*Item.GetRenderAttributes(), DPIHelper)};
}

void THeader_Mask_Stroke_Glyph::UpdateHashCode(uint32_t& Hash) const {
  BaseGlyphHeader.UpdateHashCode(Hash);
  StrokeDetails.UpdateHashCode(Hash);
}

// --- run keys ------------------------------------------------------------------------

THeader_Mask_Fill_Run THeader_Mask_Fill_Run::Create(double Scale, const ThxPointF& SubPixel, const ThxRect& LinePixels,
                                                    IaeFormattedItem& Item) {
  THeader_Mask_Fill_Run h;
  h.BaseDetails = TBaseDetails::Create(Scale, SubPixel, Item);
  const TaeTextAttributes* attrs = Item.GetRenderAttributes();
  // An item without attributes counts as undecorated.
  if (attrs && attrs->IsStrikethrough()) h.LineFlags.Include(TItemLineFlag::lfStrikethrough);
  if (attrs && attrs->IsUnderline()) h.LineFlags.Include(TItemLineFlag::lfUnderline);
  // The start and end flags are set for undecorated runs too, so runs with the same glyphs get
  // separate keys when these flags differ.
  if (Item.GetStartsDrawLineStyle()) h.LineFlags.Include(TItemLineFlag::lfStartsLineAttributes);
  if (Item.GetEndsDrawLineStyle()) h.LineFlags.Include(TItemLineFlag::lfEndsLineAttributes);
  if (attrs && attrs->HasStrikeOrUnderline()) h.LinePixels = LinePixels;
  h.GlyphIndexes = Item.GetGlyphIndexes();
  return h;
}

// Written out so that the glyph arrays are compared last and in one block. The size test comes
// first and keeps memcmp within both arrays; the empty test keeps it from being called with the
// null pointer an empty vector may return.
bool THeader_Mask_Fill_Run::operator==(const THeader_Mask_Fill_Run& Other) const {
  return GlyphIndexes.size() == Other.GlyphIndexes.size() && BaseDetails == Other.BaseDetails &&
         LinePixels == Other.LinePixels && LineFlags == Other.LineFlags &&
         (GlyphIndexes.empty() ||
          std::memcmp(GlyphIndexes.data(), Other.GlyphIndexes.data(), GlyphIndexes.size() * sizeof(uint16_t)) == 0);
}

void THeader_Mask_Fill_Run::UpdateHashCode(uint32_t& Hash) const {
  BaseDetails.UpdateHashCode(Hash);
  // Copied into an array so that the hash sees the four edges in this order, whatever the layout
  // of the rectangle type.
  const int32_t edges[4] = {LinePixels.Left, LinePixels.Top, LinePixels.Right, LinePixels.Bottom};
  Hash = HashLittle(edges, sizeof(edges), Hash);
  HashByte(LineFlags.Bits(), Hash);
  if (!GlyphIndexes.empty()) Hash = HashLittle(GlyphIndexes.data(), GlyphIndexes.size() * sizeof(uint16_t), Hash);
}

THeader_Mask_Stroke_Run THeader_Mask_Stroke_Run::Create(double Scale, const ThxPointF& SubPixel,
                                                        const ThxRect& LinePixels, const IhxDPIHelper& DPIHelper,
                                                        IaeFormattedItem& Item) {
  THeader_Mask_Stroke_Run h;
  h.BaseRunHeader = THeader_Mask_Fill_Run::Create(Scale, SubPixel, LinePixels, Item);
  const TaeTextAttributes& attrs = *Item.GetRenderAttributes();
  h.StrokeDetails = TStrokeDetails::Create(attrs, DPIHelper);
  // Only the fact of transparency is kept, not its degree: with an outside stroke, alpha 10 and
  // alpha 200 give the same flag, while 255 gives the other one.
  h.TextIsTransparentWithOuterStroke =
      attrs.IsStroked() && attrs.Alpha() < 255 && attrs.StrokePosition() == TaeStrokePosition::spOutside;
  return h;
}

void THeader_Mask_Stroke_Run::UpdateHashCode(uint32_t& Hash) const {
  BaseRunHeader.UpdateHashCode(Hash);
  StrokeDetails.UpdateHashCode(Hash);
  HashByte(TextIsTransparentWithOuterStroke ? 1 : 0, Hash);
}

THeader_Mask_Shadow_Run THeader_Mask_Shadow_Run::Create(double Scale, const ThxPointF& SubPixel,
                                                        const ThxRect& LinePixels, const IhxDPIHelper& DPIHelper,
                                                        IaeFormattedItem& Item) {
  // Unlike the stroke key, this one also holds the exact fill and stroke alpha, through the shadow
  // part, so a change of opacity makes a new key.
  return THeader_Mask_Shadow_Run{THeader_Mask_Stroke_Run::Create(Scale, SubPixel, LinePixels, DPIHelper, Item),
                                 TShadowDetails::Create(*Item.GetRenderAttributes(), DPIHelper, Scale)};
}

void THeader_Mask_Shadow_Run::UpdateHashCode(uint32_t& Hash) const {
  BaseRunHeader.UpdateHashCode(Hash);
  ShadowDetails.UpdateHashCode(Hash);
}

}  // namespace zv
