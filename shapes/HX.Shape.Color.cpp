/*
 * Keeps a colour as four integer components and converts it between RGB in 0 to 255 and HLS in 0
 * to 240. The conversions run in doubles, add half the divisor before dividing, and saturate when
 * they return to integers. The setters store components as given, whereas the packed form keeps
 * only the low eight bits of each, so a value out of range survives until it is packed.
 */
#include "HX.Shape.Color.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "HX.Colors.h"
#include "HX.SysUtils.h"

namespace zv {

namespace {

constexpr double kHLSMax = 240;
constexpr double kRGBMax = 255;
constexpr int32_t kUndefinedHue = 160;  // the hue of greys

// Truncation that stays defined for the odd inputs unclamped components allow.
int32_t SafeTrunc(double v) {
  if (!std::isfinite(v)) return 0;
  v = std::trunc(v);
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

int32_t SafeRound(double v) {
  // NaN and infinity become 0; large finite values stop at the int32 limits.
  if (!std::isfinite(v)) return 0;
  int64_t r = Round(v);
  return static_cast<int32_t>(std::clamp<int64_t>(r, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// Follows one channel around the hue circle: it climbs from m1 to m2 over the first 40 units,
// holds m2 up to 120, falls back by 160 and then stays at m1. The hue is wrapped only once, which
// is enough for the shifts of 80 that HLSToRGB adds to a hue in range.
double HueToChannel(double m1, double m2, double h) {
  if (h < 0) h += kHLSMax;
  if (h > kHLSMax) h -= kHLSMax;
  double c;
  if (h < kHLSMax / 6)
    c = m1 + ((m2 - m1) * h + kHLSMax / 12) / (kHLSMax / 6);
  else if (h < kHLSMax / 2)
    c = m2;
  else if (h < kHLSMax * 2 / 3)
    c = m1 + ((m2 - m1) * (kHLSMax * 2 / 3 - h) + kHLSMax / 12) / (kHLSMax / 6);
  else
    c = m1;
  return static_cast<double>(SafeRound(c));
}

int32_t ToRGBChannel(double c) {
  int32_t v = SafeRound((c * kRGBMax + kHLSMax / 2) / kHLSMax);
  // A full channel of 240 gives (240 * 255 + 120) / 240 = 255.5, which could round up to 256. Only
  // the top is capped.
  return std::min(v, 255);
}

}  // namespace

void RGBToHLS(int32_t R, int32_t G, int32_t B, int32_t& H, int32_t& L, int32_t& S) {
  const double mx = std::max({R, G, B});
  const double mn = std::min({R, G, B});
  // Pure red gives (255 * 240 + 255) / 510 = 120.5, cut to 120; its saturation comes to 240 and
  // its hue to 0.
  L = SafeTrunc(((mx + mn) * kHLSMax + kRGBMax) / (2 * kRGBMax));
  // Greys leave here, because the hue formula divides by the difference, which is 0 for them.
  if (mx == mn) {
    S = 0;
    H = kUndefinedHue;
    return;
  }
  const double d = mx - mn;
  if (L <= kHLSMax / 2)
    S = SafeTrunc((d * kHLSMax + (mx + mn) / 2) / (mx + mn));
  else
    S = SafeTrunc((d * kHLSMax + (2 * kRGBMax - mx - mn) / 2) / (2 * kRGBMax - mx - mn));
  auto delta = [&](double channel) {
    return static_cast<double>(SafeTrunc(((mx - channel) * (kHLSMax / 6) + d / 2) / d));
  };
  const double rd = delta(R), gd = delta(G), bd = delta(B);
  double h;
  // On a tie the first match decides: yellow (255, 255, 0) counts as red and gets 40 - 0 = 40.
  if (R == mx)
    h = bd - gd;
  else if (G == mx)
    h = kHLSMax / 3 + rd - bd;
  else
    h = kHLSMax * 2 / 3 + gd - rd;
  if (h < 0) h += kHLSMax;
  if (h > kHLSMax) h -= kHLSMax;
  H = SafeRound(h);
}

void HLSToRGB(int32_t H, int32_t L, int32_t S, int32_t& R, int32_t& G, int32_t& B) {
  if (S == 0) {
    R = G = B = std::min(SafeRound(L * kRGBMax / kHLSMax), 255);
    return;
  }
  const double l = L, s = S;
  double m2;
  if (l <= kHLSMax / 2)
    m2 = (l * (kHLSMax + s) + kHLSMax / 2) / kHLSMax;
  else
    m2 = l + s - (l * s + kHLSMax / 2) / kHLSMax;
  // m1 and m2 lie equally far below and above the lightness.
  const double m1 = 2 * l - m2;
  R = ToRGBChannel(HueToChannel(m1, m2, H + kHLSMax / 3));
  G = ToRGBChannel(HueToChannel(m1, m2, H));
  B = ToRGBChannel(HueToChannel(m1, m2, H - kHLSMax / 3));
}

IhxShapeColorPtr ThxShapeColor::Color(uint8_t R, uint8_t G, uint8_t B, uint8_t A) {
  return std::make_shared<ThxShapeColor>(R, G, B, A);
}

// Opaque black is not clear, nor is a colour with alpha 0 that still has a red part.
bool ThxShapeColor::GetIsClear() { return FRed + FGreen + FBlue + FAlpha == 0; }

uint32_t ThxShapeColor::GetAlphaColor() {
  // The order is alpha, red, green, blue from the top byte: red 255, green 128, blue 0, alpha 255
  // give 0xFFFF8000. A component of 256 would be packed as 0.
  return (static_cast<uint32_t>(FAlpha & 0xFF) << 24) | (static_cast<uint32_t>(FRed & 0xFF) << 16) |
         (static_cast<uint32_t>(FGreen & 0xFF) << 8) | static_cast<uint32_t>(FBlue & 0xFF);
}

void ThxShapeColor::SetAlphaColor(uint32_t Value) {
  FAlpha = (Value >> 24) & 0xFF;
  FRed = (Value >> 16) & 0xFF;
  FGreen = (Value >> 8) & 0xFF;
  FBlue = Value & 0xFF;
}

void ThxShapeColor::SetRGB(int32_t R, int32_t G, int32_t B) {
  FRed = R;
  FGreen = G;
  FBlue = B;
}

void ThxShapeColor::GetRGB(int32_t& R, int32_t& G, int32_t& B) {
  R = FRed;
  G = FGreen;
  B = FBlue;
}

void ThxShapeColor::SetRGBA(int32_t R, int32_t G, int32_t B, int32_t A) {
  SetRGB(R, G, B);
  FAlpha = A;
}

void ThxShapeColor::GetRGBA(int32_t& R, int32_t& G, int32_t& B, int32_t& A) {
  GetRGB(R, G, B);
  A = FAlpha;
}

void ThxShapeColor::SetHLSA(int32_t H, int32_t L, int32_t S, int32_t A) {
  // Going through HLS rounds, so a colour read with GetHLSA and set again can come back slightly
  // changed.
  HLSToRGB(H, L, S, FRed, FGreen, FBlue);
  FAlpha = A;
}

void ThxShapeColor::GetHLSA(int32_t& H, int32_t& L, int32_t& S, int32_t& A) {
  RGBToHLS(FRed, FGreen, FBlue, H, L, S);
  A = FAlpha;
}

IhxShapeColorPtr ThxShapeColor::Clone() {
  return std::make_shared<ThxShapeColor>(FRed, FGreen, FBlue, FAlpha);
}

IhxShapeColorPtr ShapeColorFromColor(uint32_t Color, uint8_t Alpha) {
  const TColor rgb = ColorToRGB(Color);
  // A TColor has red in its lowest byte, the reverse of the packed alpha colour: 0x0000FF is red
  // here.
  return std::make_shared<ThxShapeColor>(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF, Alpha);
}

IhxShapeColorPtr ShapeColorFromAlphaColor(uint32_t AlphaColor) {
  auto color = std::make_shared<ThxShapeColor>();
  color->SetAlphaColor(AlphaColor);
  return color;
}

IhxShapeColorPtr ShapeColorFromRGBA(int32_t R, int32_t G, int32_t B, int32_t A) {
  return std::make_shared<ThxShapeColor>(R, G, B, A);
}

IhxShapeColorPtr CloneShapeColor(const IhxShapeColorPtr& Color) { return Color ? Color->Clone() : nullptr; }

IhxShapeColorPtr ShapeColorFromHLSA(int32_t H, int32_t L, int32_t S, int32_t A) {
  auto color = std::make_shared<ThxShapeColor>();
  color->SetHLSA(H, L, S, A);
  return color;
}

}  // namespace zv
