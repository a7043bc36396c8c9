/*
 * Converts and mixes colours, fits content into areas by aspect ratio, and computes rotations of
 * points and rectangles. Colour operations on TColor resolve system colours first, work on an
 * opaque TAlphaColor and convert back, so they need a registered resolver as soon as a system
 * colour comes in. The fitting functions build on one another and treat ratios that are equal
 * after rounding as the same. The rotations all go through one matrix convention, in which
 * positive angles turn counter-clockwise on a screen whose y axis points down.
 */
#include "HX.Colors.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>

#include "HX.Strings.h"
#include "HX.SysUtils.h"

namespace zv {

// ---------------------------------------------------------------------------
// Colours

namespace {

// Guards g_resolver, which may be registered on one thread while another converts colours.
std::mutex g_resolver_lock;
ThxSystemColorResolver g_resolver;

int Red(TAlphaColor c) { return (c >> 16) & 0xFF; }
int Green(TAlphaColor c) { return (c >> 8) & 0xFF; }
int Blue(TAlphaColor c) { return c & 0xFF; }
int Alpha(TAlphaColor c) { return (c >> 24) & 0xFF; }

TAlphaColor MakeAlpha(int a, int r, int g, int b) {
  return (TAlphaColor(a & 0xFF) << 24) | (TAlphaColor(r & 0xFF) << 16) | (TAlphaColor(g & 0xFF) << 8) |
         TAlphaColor(b & 0xFF);
}

int Clamp255(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, 0, 255)); }

// Runs a GDI colour through an alpha-colour operation.
template <typename F>
TColor OnOpaque(TColor color, F&& f) {
  return AlphaColorToColorOrNone(f(ColorToOpaqueAlphaColor(color)));
}

}  // namespace

void RegisterSystemColorResolver(ThxSystemColorResolver resolver) {
  std::lock_guard<std::mutex> lock(g_resolver_lock);
  g_resolver = std::move(resolver);
}

TColor ColorToRGB(TColor color) {
  // The top bit marks a system colour, with its index in the low byte; other values pass
  // unchanged.
  if ((color & 0x80000000u) == 0) return color;
  ThxSystemColorResolver resolver;
  {
    std::lock_guard<std::mutex> lock(g_resolver_lock);
    // Called through a copy after the lock is released, so a resolver may itself use these
    // functions without a deadlock.
    resolver = g_resolver;
  }
  if (!resolver)
    throw Exception(
        "No system colour resolver registered: the user-interface layer must call RegisterSystemColorResolver");
  return resolver(static_cast<int>(color & 0xFF)) & 0x00FFFFFF;
}

TAlphaColor ColorToOpaqueAlphaColor(TColor color) {
  const TColor rgb = ColorToRGB(color);
  // TColor holds red in its low byte, TAlphaColor in bits 16 to 23: 0x000000FF becomes 0xFFFF0000.
  return MakeAlpha(0xFF, rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

TColor AlphaColorToColorOrNone(TAlphaColor color) {
  // Only a value of 0 in all four bytes means no colour; opaque black, 0xFF000000, becomes TColor
  // 0. In other values the alpha is dropped.
  if (color == 0) return clNone;
  return TColor(Red(color)) | (TColor(Green(color)) << 8) | (TColor(Blue(color)) << 16);
}

TAlphaColor ScaleAlphaColor(TAlphaColor c, double factor) {
  // Channels saturate: 200 times 0.5 is 100, 200 times 2 is held at 255. Alpha stays as it is.
  auto scale = [&](int v) { return Clamp255(Round(v * factor)); };
  return MakeAlpha(Alpha(c), scale(Red(c)), scale(Green(c)), scale(Blue(c)));
}

TColor DarkenColor(TColor color, double factor) {
  return OnOpaque(color, [&](TAlphaColor c) { return ScaleAlphaColor(c, factor); });
}

TAlphaColor ShiftAlphaColor(TAlphaColor c, int amount) {
  // Widened to 64 bits, so a large amount cannot overflow before the clamp.
  auto shift = [&](int v) { return Clamp255(int64_t(v) + amount); };
  return MakeAlpha(Alpha(c), shift(Red(c)), shift(Green(c)), shift(Blue(c)));
}

TColor ShiftColor(TColor color, int amount) {
  return OnOpaque(color, [&](TAlphaColor c) { return ShiftAlphaColor(c, amount); });
}

TAlphaColor LightenAlphaColor(TAlphaColor c, float f) {
  if (f == 0) return c;
  auto lighten = [&](int v) -> int {
    // A positive f moves the channel towards 255, a negative one towards 0: 100 becomes 177 at 0.5
    // and 50 at -0.5.
    const float r = f > 0 ? v + f * (255 - v) : v * (1 + f);
    // The mask wraps instead of clamping, so f must stay within -1 to 1; at 2, a channel of 100
    // would come out as 154.
    return static_cast<int>(static_cast<int64_t>(std::trunc(r)) & 0xFF);
  };
  return MakeAlpha(Alpha(c), lighten(Red(c)), lighten(Green(c)), lighten(Blue(c)));
}

TColor LightenColor(TColor color, float factor) {
  return OnOpaque(color, [&](TAlphaColor c) { return LightenAlphaColor(c, factor); });
}

// weight runs from 0 (all a) to 256 (all b); 255 falls just short of b. Alpha is blended like the
// other channels.
TAlphaColor BlendAlphaColors(TAlphaColor a, TAlphaColor b, int weight) {
  TAlphaColor out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const int ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
    // The arithmetic shift floors, also for a negative difference.
    const int v = ca + (((cb - ca) * weight) >> 8);
    out |= TAlphaColor(v & 0xFF) << shift;
  }
  return out;
}

TColor BlendColors(TColor a, TColor b, int weight) {
  return AlphaColorToColorOrNone(BlendAlphaColors(ColorToOpaqueAlphaColor(a), ColorToOpaqueAlphaColor(b), weight));
}

TAlphaColor HighlightColor(TAlphaColor c) {
  // Weighs the channels by perceived brightness. Dark colours go halfway to white and light ones
  // halfway to black, so the result stands out from c either way.
  const double luminance = 0.2126 * Red(c) / 255.0 + 0.7152 * Green(c) / 255.0 + 0.0722 * Blue(c) / 255.0;
  return BlendAlphaColors(c, luminance <= 0.5 ? 0xFFFFFFFFu : 0xFF000000u, 128);
}

// ---------------------------------------------------------------------------
// Aspect ratios and fitting

double DivOrZero(double a, double b) { return b == 0 ? 0 : a / b; }

void FitSizeAspect(ThxRect& rect, int width, int height, double content_width, double content_height,
                   bool keep_origin, int digits) {
  ThxFPUGuard guard(ThxFPUGuard::fpDouble);
  const double area_ratio = DivOrZero(width, height);
  const double content_ratio = DivOrZero(content_width, content_height);
  double w, h;
  // Ratios that agree after rounding fill the whole area, which avoids a thin border from a tiny
  // difference.
  if (SimpleRoundToSafe(-digits, area_ratio) == SimpleRoundToSafe(-digits, content_ratio)) {
    w = width;
    h = height;
  } else if (double(height) * content_width < double(width) * content_height) {
    h = height;
    w = height * content_ratio;
  } else {
    w = width;
    h = content_ratio == 0 ? 0 : width / content_ratio;
  }
  if (!keep_origin) {
    rect.Left = 0;
    rect.Top = 0;
  }
  rect.Left += static_cast<int32_t>(Round((width - w) / 2));
  rect.Top += static_cast<int32_t>(Round((height - h) / 2));
  // Built from the final Left and the rounded width, so rounding the offset cannot change the
  // size.
  rect.Right = static_cast<int32_t>(Round(w)) + rect.Left;
  rect.Bottom = static_cast<int32_t>(Round(h)) + rect.Top;
}

void FitRectAspect(const ThxRect& area, double cw, double ch, ThxRect& out, int digits, TAspectRatio mode) {
  const int w_area = area.Width(), h_area = area.Height();
  out = area;
  // An empty area or content gives an all-zero rectangle, and the divisions below are never
  // reached with a zero.
  if (w_area == 0 || h_area == 0 || cw == 0 || ch == 0) {
    out = ThxRect{};
    return;
  }
  if ((w_area == cw && h_area == ch) || mode == arStretch) return;
  if (SimpleRoundToSafe(-digits, double(w_area) / h_area) == SimpleRoundToSafe(-digits, cw / ch)) return;
  if (mode == arZoom) {
    // Zoom covers the whole area and lets the content stick out on one axis. For 1600x900 and 4:3
    // content, h is 1200 and y is -150, so the result runs from -150 to 1050 before the area's
    // origin is added.
    if (cw * h_area > ch * w_area) {
      const int w = static_cast<int>(Round(h_area * cw / ch));
      const int x = (w_area - w) / 2;  // truncates toward zero
      out = ThxRect{x, 0, x + w, h_area};
    } else {
      const int h = static_cast<int>(Round(w_area * ch / cw));
      const int y = (h_area - h) / 2;
      out = ThxRect{0, y, w_area, y + h};
    }
    out.Left += area.Left;
    out.Right += area.Left;
    out.Top += area.Top;
    out.Bottom += area.Top;
    return;
  }
  // out still equals area here, so keeping the origin makes the centring offsets count from the
  // area's corner.
  FitSizeAspect(out, w_area, h_area, cw, ch, true, 2);
}

void FitRectAspectCentered(const ThxRect& area, int digits, TAspectRatio mode, ThxRect& out, double ratio) {
  int w = area.Width(), h = area.Height();
  // Finds the largest box of the given ratio inside the area and passes it on as the content size:
  // 1000x900 at 4:3 gives 1000x750. A ratio of 0 makes w 0 and so an empty result.
  if (w < Round(h * ratio)) {
    h = static_cast<int>(Round(w / ratio));
  } else {
    w = static_cast<int>(Round(h * ratio));
  }
  FitRectAspect(area, w, h, out, digits, mode);
}

// t is not limited: 0 gives a, 1 gives b, and values outside that range extrapolate. From 10 to 30
// at 0.25 gives 15.
int InterpolateInt(int a, int b, float t) { return a + static_cast<int>(Round((b - a) * t)); }

bool MatchAspectRatio(int width, int height, double ratio) {
  return SimpleRoundToSafe(-3, DivOrZero(width, height)) == SimpleRoundToSafe(-3, ratio);
}

ThxAspectPair FindStandardAspectRatio(double ratio) {
  static const ThxAspectPair kStandard[] = {{16, 9}, {4, 3},  {16, 10}, {5, 4}, {21, 9},
                                            {32, 9}, {48, 9}, {8, 3},   {12, 3}};
  // The first match wins; a ratio that matches none gives a default pair.
  for (const auto& p : kStandard)
    if (MatchAspectRatio(p.Width, p.Height, ratio)) return p;
  return {};
}

void ParseAspectRatio(std::u16string_view text, double& width, double& height, bool find_standard) {
  // A digit or "." belongs to the first number until any other character
  // but a space has been seen ("16:9", "4x3", "1.85/1" all split).
  std::u16string first, second;
  bool separated = false;
  for (char16_t c : text) {
    if ((c >= u'0' && c <= u'9') || c == u'.') {
      (separated ? second : first) += c;
    } else if (c != u' ') {
      separated = true;
    }
  }
  auto number = [](const std::u16string& s) {
    double v = 0;
    return VarStrToDouble(s, v) ? v : 0.0;
  };
  width = number(first);
  // "16:9" gives 16 and 9. A lone number is either looked up as a standard ratio, where the found
  // pair replaces it, or taken as a ratio to 1, so "2.35" gives 2.35 and 1.
  if (separated) {
    height = number(second);
  } else if (find_standard) {
    const ThxAspectPair pair = FindStandardAspectRatio(width);
    width = pair.Width;
    height = pair.Height;
  } else {
    height = 1;
  }
}

double AspectRatioValue(std::u16string_view text) {
  double w = 0, h = 0;
  ParseAspectRatio(text, w, h, false);
  // A zero height, such as in "16:0", gives 0 instead of a division by zero.
  return h == 0 ? 0 : SimpleRoundToSafe(-4, w / h);
}

ThxRectF SingleScreenRectF(const ThxRectF& rect) {
  const float width = rect.Width(), height = rect.Height();
  // Looks for one screen in a row of equal ones by trying 1 to 6 equal parts and taking the
  // leftmost part at the first plausible shape. For 3840x1080 the whole is 3.6 wide to 1 and
  // fails; half, 1920x1080, is taken.
  for (int i = 1; i <= 6; ++i) {
    const float w = width / i, h = height;
    const double r = SimpleRoundToSafe(-1, h == 0 ? 0.0 : double(w) / h);
    if (r > 0.5 && r < 2.0) return ThxRectF{rect.Left, rect.Top, rect.Left + w, rect.Top + h};
  }
  ThxRectF out = rect;
  out.Right = rect.Left + width / (16.0f / 9.0f);
  return out;
}

// ---------------------------------------------------------------------------
// Rotation

namespace {

constexpr double kDegToRad = 3.14159265358979323846 / 180.0;

// Points are row vectors here, with offsets in the third row, so the product applies a first and
// then b.
ThxMatrix Multiply(const ThxMatrix& a, const ThxMatrix& b) {
  ThxMatrix r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      float s = 0;
      for (int k = 0; k < 3; ++k) s += a.m[i][k] * b.m[k][j];
      r.m[i][j] = s;
    }
  return r;
}

ThxMatrix Translation(float dx, float dy) {
  // Relies on a default ThxMatrix being the identity, since only the offsets are set.
  ThxMatrix m;
  m.m[2][0] = dx;
  m.m[2][1] = dy;
  return m;
}

}  // namespace

ThxMatrix RotationMatrixAt(float angle, const ThxPointF& centre) {
  // Equivalent to the negated angle. With y pointing down, 90 degrees takes the point (1, 0) to
  // (0, -1), which is up on the screen.
  const double radians = (360.0 - angle) * kDegToRad;
  ThxMatrix rotation;
  const float c = static_cast<float>(std::cos(radians)), s = static_cast<float>(std::sin(radians));
  rotation.m[0][0] = c;
  rotation.m[0][1] = s;
  rotation.m[1][0] = -s;
  rotation.m[1][1] = c;
  // Moves the centre to the origin, rotates, then moves it back; another order would turn around
  // the wrong point.
  return Multiply(Multiply(Translation(-centre.X, -centre.Y), rotation), Translation(centre.X, centre.Y));
}

ThxMatrix RotationMatrixCenter(float angle, const ThxRectF& r) {
  return RotationMatrixAt(angle, ThxPointF{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
}

// The corners come in the order top left, top right, bottom right, bottom left of the unrotated
// rectangle.
std::array<ThxPointF, 4> RotatedCornersF(float angle, const ThxRectF& r) {
  const ThxMatrix m = RotationMatrixCenter(angle, r);
  return {m.Transform({r.Left, r.Top}), m.Transform({r.Right, r.Top}), m.Transform({r.Right, r.Bottom}),
          m.Transform({r.Left, r.Bottom})};
}

ThxRectF BoundsOfPointsF(const ThxPointF& a, const ThxPointF& b, const ThxPointF& c, const ThxPointF& d) {
  return ThxRectF{std::min({a.X, b.X, c.X, d.X}), std::min({a.Y, b.Y, c.Y, d.Y}), std::max({a.X, b.X, c.X, d.X}),
                  std::max({a.Y, b.Y, c.Y, d.Y})};
}

void RotatedBoundsF(float angle, const ThxRectF& rect, ThxRectF& out) {
  // Without rotation the rectangle is returned exactly, with no rounding from the matrix.
  if (angle == 0) {
    out = rect;
    return;
  }
  const auto p = RotatedCornersF(angle, rect);
  out = BoundsOfPointsF(p[0], p[1], p[2], p[3]);
  if (rect.Width() < 1) std::swap(out.Left, out.Right);
  if (rect.Height() < 1) std::swap(out.Top, out.Bottom);
}

ThxPointF RotatePointF(float angle, const ThxPointF& point) {
  return RotationMatrixAt(angle, ThxPointF{0, 0}).Transform(point);
}

ThxPointF PolarPointF(float angle, float distance) {
  const double radians = angle * kDegToRad;
  // The minus sign matches the rotation direction above: 90 degrees at distance 10 gives (0, -10).
  return ThxPointF{static_cast<float>(distance * std::cos(radians)), static_cast<float>(-distance * std::sin(radians))};
}

void RotatedRectSize(int& width, int& height, int angle) {
  const double radians = angle * kDegToRad;
  // Absolute values keep the size positive in every quadrant; 100x50 turned by 90 degrees becomes
  // 50x100.
  const float c = std::fabs(static_cast<float>(std::cos(radians)));
  const float s = std::fabs(static_cast<float>(std::sin(radians)));
  // Both results need the old sizes, so they are copied before width is overwritten.
  const int w = width, h = height;
  width = static_cast<int>(Round(w * c + h * s));
  height = static_cast<int>(Round(w * s + h * c));
}

int AddAngle(int a, int b) { return (std::abs(360 - a) + b) % 360; }

}  // namespace zv
