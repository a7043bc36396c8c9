// The colour and geometry vocabulary of the program: GDI colour <-> alpha
// colour, colour arithmetic for themes and highlights, fitting content of
// one aspect ratio into an area (maintain, zoom, stretch), aspect-ratio
// texts such as "16:9", the one-screen part of a spanned output, and
// rotation of points and rectangles in degrees.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <type_traits>
#include <vector>

#include "HX.Geometry.h"

namespace zv {

// 0x00BBGGRR; the top bit set means a system colour (index in the low byte).
using TColor = uint32_t;
// 0xAARRGGBB; 0 (transparent black) is "no colour" where alpha colours are stored.
using TAlphaColor = uint32_t;
constexpr TColor clNone = 0x1FFFFFFF;

enum TAspectRatio : uint8_t { arAuto = 0, arMaintain = 1, arStretch = 2, arZoom = 3 };
enum ThxSortOrder : uint8_t { soAscending, soDescending };

using TIntegerArray = std::vector<int32_t>;
using TMultiByteDynArray = std::vector<std::vector<uint8_t>>;

// Geometry values of these helpers are the shared value types of
// HX.Geometry. The fitting and bounds functions also come as templates that
// take any rectangle type with Left/Top/Right/Bottom.
using ThxRect = TRect;
using ThxPointF = TPointF;
using ThxRectF = TRectF;
using ThxMatrix = TMatrix;

// ---------------------------------------------------------------------------
// Colours

// System colours are resolved by the user-interface layer, which registers
// a resolver (index -> 0x00BBGGRR) at start-up.
using ThxSystemColorResolver = std::function<TColor(int index)>;
void RegisterSystemColorResolver(ThxSystemColorResolver resolver);
// The RGB value of a colour; system colours through the registered resolver
// (none registered raises an exception naming RegisterSystemColorResolver).
TColor ColorToRGB(TColor color);

TAlphaColor ColorToOpaqueAlphaColor(TColor color);
TColor AlphaColorToColorOrNone(TAlphaColor color);
TAlphaColor ScaleAlphaColor(TAlphaColor color, double factor);
TColor DarkenColor(TColor color, double factor);
TAlphaColor ShiftAlphaColor(TAlphaColor color, int amount);
TColor ShiftColor(TColor color, int amount);
TAlphaColor LightenAlphaColor(TAlphaColor color, float factor);
TColor LightenColor(TColor color, float factor);
// Every channel, alpha included: a + floor((b - a) * weight / 256); weight 0..256.
TAlphaColor BlendAlphaColors(TAlphaColor a, TAlphaColor b, int weight);
TColor BlendColors(TColor a, TColor b, int weight);
// Half-way towards white for dark colours (luminance <= 0.5), else towards black.
TAlphaColor HighlightColor(TAlphaColor color);

// ---------------------------------------------------------------------------
// Aspect ratios and fitting

double DivOrZero(double a, double b);
// The content's maintained-ratio size centred in a W x H area; without
// keep_origin the rectangle's left and top start at 0.
void FitSizeAspect(ThxRect& rect, int width, int height, double content_width, double content_height,
                   bool keep_origin, int digits);
// The content's rectangle inside the area for the mode.
void FitRectAspect(const ThxRect& area, double content_width, double content_height, ThxRect& out, int digits,
                   TAspectRatio mode);
// The area's size shrunk to the ratio (width / height) first, then fitted.
void FitRectAspectCentered(const ThxRect& area, int digits, TAspectRatio mode, ThxRect& out, double ratio);
int InterpolateInt(int a, int b, float t);

bool MatchAspectRatio(int width, int height, double ratio);
struct ThxAspectPair {
  int Width = 0, Height = 0;
  bool operator==(const ThxAspectPair&) const = default;
};
// The first of 16:9, 4:3, 16:10, 5:4, 21:9, 32:9, 48:9, 8:3, 12:3 matching at 3 decimals; 0:0 if none.
ThxAspectPair FindStandardAspectRatio(double ratio);
// "16:9", "4x3", "1.85/1", "1.778" (see the notes in the source).
void ParseAspectRatio(std::u16string_view text, double& width, double& height, bool find_standard);
// width / height rounded to 4 decimals; 0 when the height is 0.
double AspectRatioValue(std::u16string_view text);
// The part of a spanned output rectangle that one screen shows.
ThxRectF SingleScreenRectF(const ThxRectF& rect);

// ---------------------------------------------------------------------------
// Rotation (degrees; y points down; a positive angle turns counter-clockwise on screen)

ThxMatrix RotationMatrixAt(float angle, const ThxPointF& centre);
ThxMatrix RotationMatrixCenter(float angle, const ThxRectF& rect);
// Top-left, top-right, bottom-right, bottom-left, rotated about the centre.
std::array<ThxPointF, 4> RotatedCornersF(float angle, const ThxRectF& rect);
ThxRectF BoundsOfPointsF(const ThxPointF& a, const ThxPointF& b, const ThxPointF& c, const ThxPointF& d);
// Angle 0: the rectangle; else the rotated bounds, kept mirrored (left > right,
// top > bottom) where the source's width or height is below 1.
void RotatedBoundsF(float angle, const ThxRectF& rect, ThxRectF& out);
ThxPointF RotatePointF(float angle, const ThxPointF& point);
ThxPointF PolarPointF(float angle, float distance);
void RotatedRectSize(int& width, int& height, int angle);
int AddAngle(int a, int b);

// ---------------------------------------------------------------------------
// The same fitting for the rectangle types of other layers.

template <typename R>
ThxRect ToHxRect(const R& r) {
  return ThxRect{static_cast<int32_t>(r.Left), static_cast<int32_t>(r.Top), static_cast<int32_t>(r.Right),
                 static_cast<int32_t>(r.Bottom)};
}
template <typename R>
void AssignHxRect(R& r, const ThxRect& s) {
  r.Left = s.Left;
  r.Top = s.Top;
  r.Right = s.Right;
  r.Bottom = s.Bottom;
}
template <typename R>
  requires(!std::is_same_v<R, ThxRect>)
void FitRectAspect(const R& area, double content_width, double content_height, R& out, int digits,
                   TAspectRatio mode) {
  ThxRect result;
  FitRectAspect(ToHxRect(area), content_width, content_height, result, digits, mode);
  AssignHxRect(out, result);
}
template <typename R>
  requires(!std::is_same_v<R, ThxRect>)
void FitRectAspectCentered(const R& area, int digits, TAspectRatio mode, R& out, double ratio) {
  ThxRect result;
  FitRectAspectCentered(ToHxRect(area), digits, mode, result, ratio);
  AssignHxRect(out, result);
}

}  // namespace zv
