// What the alert tests read in an output's picture: the box of an overlay
// (the bounds of its box colour in the part of the output it sits in) and
// the glyph pixels of its text inside it (white: text-coloured).
#pragma once

#include <QImage>

#include <algorithm>
#include <cstdlib>

namespace zv::test {

struct TAlertBox {
  int Left = 0, Top = 0, Right = -1, Bottom = -1;  // inclusive; empty when Right < Left
  bool Empty() const { return Right < Left || Bottom < Top; }
  bool Holds(int X, int Y) const { return X >= Left && X <= Right && Y >= Top && Y <= Bottom; }
};

inline bool NearColour(QRgb P, QRgb Colour) {
  return std::abs(qRed(P) - qRed(Colour)) <= 3 && std::abs(qGreen(P) - qGreen(Colour)) <= 3 &&
         std::abs(qBlue(P) - qBlue(Colour)) <= 3;
}
inline bool IsGlyphPixel(QRgb P) { return qRed(P) >= 200 && qGreen(P) >= 200 && qBlue(P) >= 200; }

// The bounds of the pixels of Colour within Area.
inline TAlertBox ColourBounds(const QImage& Image, QRgb Colour, const TAlertBox& Area) {
  TAlertBox b{Area.Right + 1, Area.Bottom + 1, -1, -1};
  for (int y = std::max(Area.Top, 0); y <= Area.Bottom && y < Image.height(); ++y)
    for (int x = std::max(Area.Left, 0); x <= Area.Right && x < Image.width(); ++x)
      if (NearColour(Image.pixel(x, y), Colour)) {
        b.Left = std::min(b.Left, x), b.Top = std::min(b.Top, y);
        b.Right = std::max(b.Right, x), b.Bottom = std::max(b.Bottom, y);
      }
  return b.Right < 0 ? TAlertBox{} : b;
}

inline int GlyphPixels(const QImage& Image, const TAlertBox& Box) {
  int n = 0;
  for (int y = Box.Top; y <= Box.Bottom; ++y)
    for (int x = Box.Left; x <= Box.Right; ++x) n += IsGlyphPixel(Image.pixel(x, y));
  return n;
}

// The largest channel difference of two pictures of one size, inside Box
// (Inside) or outside it; 256 for pictures of different sizes.
inline int ChannelDifference(const QImage& A, const QImage& B, const TAlertBox& Box, bool Inside) {
  if (A.size() != B.size()) return 256;
  int worst = 0;
  for (int y = 0; y < A.height(); ++y)
    for (int x = 0; x < A.width(); ++x) {
      if (Box.Holds(x, y) != Inside) continue;
      const QRgb a = A.pixel(x, y), b = B.pixel(x, y);
      worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                        std::abs(qBlue(a) - qBlue(b))});
    }
  return worst;
}

// The alerts' red box colour and the fold-back overlays' grey.
constexpr QRgb kAlertRed = 0xFFFF0000, kFoldBackGrey = 0xFF515151;

}  // namespace zv::test
