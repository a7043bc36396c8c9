// The drawing surface of the controls: a GDI-style canvas (device context)
// over a QPainter. Pens, brushes and fonts take TColor values; SaveDC and
// RestoreDC keep the whole state (pen, brush, font, window origin, clip);
// the window origin and the clip rectangles are in logical units as GDI's
// are. DrawText takes the DT_* flags; BitBlt copies from another canvas's
// image with SRCCOPY or PATINVERT (the brush XOR-ed onto the destination).
//
// System colours (the top bit set) are resolved through ColorToRGB, so the
// system colours must be registered before painting with them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <QFont>
#include <QPainter>
#include <QRegion>

#include "HX.Bitmap.h"
#include "HX.Colors.h"
#include "HX.Geometry.h"

class QImage;
class QWidget;

namespace zv {

class TVCLBitmap;

// Bold, italic and underline are the pixel layer's font style bits (the same
// values), so units that draw on both kinds of canvas see one set of names.
enum TFontStyle : uint8_t { fsStrikeOut = 8 };
using TFontStyles = uint8_t;

// A font as the controls keep it: Height in pixels (negative: the character
// height without internal leading, as GDI), a family name, styles, a colour.
struct TFont {
  std::u16string Name = u"Tahoma";
  int Height = -11;
  TFontStyles Style = 0;
  TColor Color = 0x000000;
  bool operator==(const TFont&) const = default;
  // Points at a pixels-per-inch value; the height for a point size.
  int Size(int PixelsPerInch) const;
  void SetSize(int Points, int PixelsPerInch);
  QFont ToQFont() const;
};

enum TPenStyle : uint8_t { psSolid, psDash, psDot, psClear };
struct TPen {
  TColor Color = 0x000000;
  int Width = 1;
  TPenStyle Style = psSolid;
};

enum TBrushStyle : uint8_t { bsSolid, bsClear };
struct TBrush {
  TColor Color = 0xFFFFFF;
  TBrushStyle Style = bsSolid;
};

// DrawText flags.
enum : uint32_t {
  DT_LEFT = 0x0000,
  DT_TOP = 0x0000,
  DT_CENTER = 0x0001,
  DT_RIGHT = 0x0002,
  DT_VCENTER = 0x0004,
  DT_BOTTOM = 0x0008,
  DT_WORDBREAK = 0x0010,
  DT_SINGLELINE = 0x0020,
  DT_EXPANDTABS = 0x0040,
  DT_NOCLIP = 0x0100,
  DT_CALCRECT = 0x0400,
  DT_NOPREFIX = 0x0800,
  DT_END_ELLIPSIS = 0x8000,
  DT_RTLREADING = 0x20000,  // right-to-left reading order; the alignment flags keep their sides
};

// Raster operations of BitBlt.
enum : uint32_t {
  SRCCOPY = 0x00CC0020,
  PATINVERT = 0x005A0049,
};

class ThxCanvas {
 public:
  // Draws through a painter that somebody else owns (a paint pass).
  explicit ThxCanvas(QPainter& Painter);
  // Opens its own painter on an image, for as long as the canvas lives.
  explicit ThxCanvas(QImage& Image);
  virtual ~ThxCanvas();
  ThxCanvas(const ThxCanvas&) = delete;
  ThxCanvas& operator=(const ThxCanvas&) = delete;

  QPainter& Painter() { return *FPainter; }
  // The image behind the canvas, or null when it paints on a widget.
  QImage* Image() const { return FImage; }

  TPen Pen;
  TBrush Brush;
  TFont Font;

  // Returns the saved state's number (1 for the first); RestoreDC(-1) goes
  // back one level, a positive number to that level. False when no such level.
  int SaveDC();
  bool RestoreDC(int SavedDC);

  // Logical (0, 0) lands on device (-X, -Y); returns the previous origin.
  TPoint SetWindowOrg(int X, int Y);
  TPoint WindowOrg() const { return FOrigin; }
  // Moves the origin by (DX, DY) in device pixels (the child-painting step).
  void MoveWindowOrg(int DX, int DY);
  void IntersectClipRect(const TRect& R);
  void ExcludeClipRect(const TRect& R);
  // The clip box in logical units; the whole device when nothing clips.
  TRect ClipRect() const;

  void FillRect(const TRect& R);
  void FrameRect(const TRect& R);
  void Rectangle(const TRect& R);
  void MoveTo(int X, int Y);
  void LineTo(int X, int Y);
  void TextOut(int X, int Y, const std::u16string& Text);
  int TextWidth(const std::u16string& Text);
  int TextHeight(const std::u16string& Text);
  // Returns the text height; with DT_CALCRECT only measures, widening or
  // lowering R to the text.
  int DrawText(const std::u16string& Text, TRect& R, uint32_t Format);
  // Copies a W x H area of Source's image from (XSrc, YSrc), or with
  // PATINVERT XORs the brush colour over the area (Source unused).
  bool BitBlt(int X, int Y, int W, int H, ThxCanvas* Source, int XSrc, int YSrc, uint32_t Rop);
  // A window bitmap with per-pixel alpha (greyed when disabled).
  void Draw(int X, int Y, TVCLBitmap& Bitmap, bool Enabled = true);
  void StretchDraw(const TRect& R, TVCLBitmap& Bitmap);

 private:
  struct State {
    TPen Pen;
    TBrush Brush;
    TFont Font;
    TPoint Origin;
    bool Clipping;
    QRegion Clip;
  };
  void ApplyOrigin();
  QRect DeviceRect() const;
  QRegion CurrentClip() const;  // in device pixels
  void SetClip(const QRegion& DeviceRegion);
  void UsePen();
  void UseBrush();
  void UseFont();

  std::unique_ptr<QPainter> FOwnPainter;
  QPainter* FPainter = nullptr;
  QImage* FImage = nullptr;
  QTransform FBaseTransform;
  TPoint FOrigin;
  TPoint FPenPos;
  std::vector<State> FSaved;
};

// GDI's colour to Qt's, system colours resolved.
QColor ToQColor(TColor Color);
// A text widget shows the font, its colour as text and Background behind.
void ApplyWidgetFontAndColors(QWidget& Widget, const TFont& Font, TColor Background);
QRect ToQRect(const TRect& R);
TRect FromQRect(const QRect& R);

// Width one-pixel rings drawn inward, top and left in TopColor, bottom and
// right in BottomColor; Rect shrinks inside them (never past empty).
void Frame3D(ThxCanvas& Canvas, TRect& Rect, TColor TopColor, TColor BottomColor, int Width = 1);

}  // namespace zv
