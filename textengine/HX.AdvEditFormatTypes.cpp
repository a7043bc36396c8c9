/*
 * Compares, hashes, resizes and describes the area a text element is laid out into. Equality and
 * hash go through the same fields: the optional wrap, three margin rectangles, the size and the
 * vertical alignment. A single loader slot for the whole process must be filled before a wrap can
 * be loaded from a file.
 */
#include "HX.AdvEditFormatTypes.h"

#include <cstdio>

#include "HX.Hash.h"
#include "HX.SysUtils.h"

namespace zv {

namespace {

bool SameRect(const ThxRectF& a, const ThxRectF& b) {
  return SameAttributeValue(a.Left, b.Left) && SameAttributeValue(a.Top, b.Top) &&
         SameAttributeValue(a.Right, b.Right) && SameAttributeValue(a.Bottom, b.Bottom);
}

void HashRect(const ThxRectF& r, uint32_t& hash) {
  const float values[4] = {r.Left, r.Top, r.Right, r.Bottom};
  FNV1aUpdate(values, sizeof(values), hash);
}

// %g keeps six significant digits, so 1234567 prints as 1.23457e+06, and four numbers fit the
// buffer easily.
std::string RectText(const ThxRectF& r) {
  char buffer[160];
  std::snprintf(buffer, sizeof(buffer), "%g, %g, %g, %g", r.Left, r.Top, r.Right, r.Bottom);
  return buffer;
}

// The slot is built on first use, so a loader can be registered even while other globals are being
// initialised. A later registration replaces the earlier one.
ThxPolygonWrapFileLoader& PolygonWrapFileLoader() {
  static ThxPolygonWrapFileLoader loader;
  return loader;
}

}  // namespace

void RegisterPolygonWrapFileLoader(ThxPolygonWrapFileLoader Loader) { PolygonWrapFileLoader() = std::move(Loader); }

IhxPolygonWrapPtr LoadPolygonWrapFromFile(const std::string& FileName) {
  if (!PolygonWrapFileLoader())
    throw Exception("No polygon wrap loader is registered: call RegisterPolygonWrapFileLoader first.");
  return PolygonWrapFileLoader()(FileName);
}

bool ThxFormatElementTargetDims::operator==(const ThxFormatElementTargetDims& Other) const {
  // Past this test both wraps are set or both are null, so Other's can be dereferenced below.
  if ((PolygonWrap == nullptr) != (Other.PolygonWrap == nullptr)) return false;
  if (PolygonWrap && !PolygonWrap->IsEqual(*Other.PolygonWrap)) return false;
  return SameRect(Margin, Other.Margin) && SameRect(MarginScaled, Other.MarginScaled) &&
         SameRect(MarginPush, Other.MarginPush) && SameAttributeValue(Size.cx, Other.Size.cx) &&
         SameAttributeValue(Size.cy, Other.Size.cy) && VAlignPoly == Other.VAlignPoly;
}

void ThxFormatElementTargetDims::UpdateFNVHash(uint32_t& Hash) const {
  // The wrap's hash goes in as decimal text; without a wrap nothing is added.
  if (PolygonWrap) FNV1aUpdateUTF16(Utf8ToUtf16(std::to_string(PolygonWrap->GetFNVHash())), Hash);
  HashRect(Margin, Hash);
  HashRect(MarginScaled, Hash);
  HashRect(MarginPush, Hash);
  const float size[2] = {Size.cx, Size.cy};
  FNV1aUpdate(size, sizeof(size), Hash);
  const uint8_t align = static_cast<uint8_t>(VAlignPoly);
  FNV1aUpdate(&align, 1, Hash);
}

void ThxFormatElementTargetDims::RecalculateAutosizedFormatFrom(const ThxFormatElementTargetDims& Source,
                                                                float FontScale) {
  const ThxRectF& m = Source.Margin;
  const ThxRectF& p = Source.MarginPush;
  // The wrap is changed in place, so other holders of the same pointer see the new margins too.
  if (PolygonWrap)
    PolygonWrap->SetMargins(FontScale * m.Left + p.Left, FontScale * m.Top + p.Top, FontScale * m.Right + p.Right,
                            FontScale * m.Bottom + p.Bottom);
  // Margins shrink with the text but the push does not: width 200, margins 10 and 10, pushes 5 and
  // 5 at scale 0.5 leave 180.
  Size.cx = Source.Size.cx - FontScale * (m.Left + m.Right) - p.Left - p.Right;
  if (Size.cx < 1) Size.cx = 1;
  Size.cy = Source.Size.cy - FontScale * (m.Top + m.Bottom) - p.Top - p.Bottom;
}

std::u16string ThxFormatElementTargetDims::GetText() const {
  // Indexed by the value of VAlignPoly, so the order must follow TaeVerticalAlign.
  static const char* const kAlign[] = {"top", "center", "bottom"};
  char size[96];
  std::snprintf(size, sizeof(size), "%g x %g", Size.cx, Size.cy);
  std::string text = "Margin: " + RectText(Margin) + "\nMarginScaled: " + RectText(MarginScaled) +
                     "\nMarginPush: " + RectText(MarginPush) + "\nSize: " + size +
                     "\nPolygon: " + (PolygonWrap ? "yes" : "no") +
                     "\nVAlignPoly: " + kAlign[static_cast<int>(VAlignPoly)];
  return Utf8ToUtf16(text);
}

}  // namespace zv
