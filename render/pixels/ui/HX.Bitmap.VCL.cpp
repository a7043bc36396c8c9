/*
 * Keeps the pixels of a window bitmap in a QImage and draws on them, or on a QPainter, through Qt
 * or through the in-memory pixel routines. A bitmap's image, format and painter share one
 * recursive lock; Map takes it and Unmap gives it back, and replacing the image ends the painter
 * first. Anti-aliased shapes for a canvas are drawn into a temporary patch that is blended on when
 * its scope ends. Alpha drawing leads down to AlphaDrawBitmapDCLow, which chooses between Qt's
 * blending and a software one.
 */
#include "HX.Bitmap.VCL.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <optional>

#include "HX.Bitmap.h"
#include "HX.BitmapBlur.h"
#include "HX.BitmapUtils.h"
#include "HX.SysUtils.h"

namespace zv {

namespace {

// The byte layouts must agree with ReadPremultiplied: one alpha byte, three bytes in the order B,
// G, R, or four premultiplied bytes. Callers pass formats that went through HeldFormat, so the
// default stands for 32 bit.
QImage::Format QtFormat(TVCLPixelFormat format) {
  switch (format) {
    case TVCLPixelFormat::pf8bit:
      return QImage::Format_Alpha8;
    case TVCLPixelFormat::pf24bit:
      return QImage::Format_BGR888;
    default:
      return QImage::Format_ARGB32_Premultiplied;
  }
}

// The formats a window bitmap can hold: 8, 24 and 32 bit.
TVCLPixelFormat HeldFormat(TVCLPixelFormat format) {
  return format == TVCLPixelFormat::pf8bit || format == TVCLPixelFormat::pf24bit ? format
                                                                                 : TVCLPixelFormat::pf32bit;
}

// The bitmap mapped for the scope; Ok() is false for an empty bitmap.
class TMapScope {
 public:
  TMapScope(TVCLBitmap& bitmap, TMapAccess access) : FBitmap(bitmap) {
    // An empty bitmap is not mapped at all, so its lock is not taken and the destructor has
    // nothing to give back.
    if (!bitmap.Empty()) FOk = bitmap.Map(access, FData);
  }
  ~TMapScope() {
    // Unmap releases the lock and, after write access, reports the change, so both happen when the
    // scope ends.
    if (FOk) FBitmap.Unmap(FData);
  }
  TMapScope(const TMapScope&) = delete;
  TMapScope& operator=(const TMapScope&) = delete;
  bool Ok() const { return FOk; }
  ThxBitmapData& Data() { return FData; }

 private:
  TVCLBitmap& FBitmap;
  ThxBitmapData FData;
  bool FOk = false;
};

// Both bitmaps' locks, always taken in address order.
class TPairLock {
 public:
  TPairLock(TVCLBitmap& a, TVCLBitmap& b) {
    // One thread blending A into B and another blending B into A would each hold one lock and wait
    // for the other if they locked in argument order. std::less orders even pointers into
    // unrelated objects.
    const bool aFirst = std::less<const TVCLBitmap*>()(&a, &b);
    FFirst = &(aFirst ? a : b).Monitor();
    FSecond = &(aFirst ? b : a).Monitor();
    FFirst->lock();
    FSecond->lock();
  }
  ~TPairLock() {
    FSecond->unlock();
    FFirst->unlock();
  }
  TPairLock(const TPairLock&) = delete;
  TPairLock& operator=(const TPairLock&) = delete;

 private:
  std::recursive_mutex* FFirst;
  std::recursive_mutex* FSecond;
};

QColor ToQColor(TColor color) {
  const TColor rgb = ColorToRGB(color);
  // Red is the lowest byte of a TColor: 0x0000FF gives QColor(255, 0, 0).
  return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
}

// A GDI pen or brush colour: clNone draws nothing.
QPen GdiPen(TAlphaColor color, int width) {
  const TColor c = AlphaColorToColorOrNone(color);
  if (c == clNone) return QPen(Qt::NoPen);
  QPen pen(ToQColor(c));
  pen.setWidth(width);
  pen.setStyle(Qt::SolidLine);
  pen.setCapStyle(Qt::SquareCap);
  pen.setJoinStyle(Qt::MiterJoin);
  return pen;
}

QBrush GdiBrush(TAlphaColor color) {
  const TColor c = AlphaColorToColorOrNone(color);
  if (c == clNone) return QBrush(Qt::NoBrush);
  return QBrush(ToQColor(c));
}

// The painter's saved state for the scope.
class TPainterState {
 public:
  // Save and restore must pair up on the painter, so nested scopes have to end in reverse order,
  // as local variables do.
  explicit TPainterState(QPainter& p) : FPainter(p) { p.save(); }
  ~TPainterState() { FPainter.restore(); }
  TPainterState(const TPainterState&) = delete;
  TPainterState& operator=(const TPainterState&) = delete;

 private:
  QPainter& FPainter;
};

// Reads one source pixel as premultiplied B, G, R, A.
void ReadPremultiplied(const ThxBitmapData& src, int x, int y, uint8_t* out) {
  // The row address already accounts for the direction of the rows; widening x keeps the byte
  // offset out of int arithmetic.
  const uint8_t* p = src.LineAddress(y) + intptr_t(x) * src.BytesPerPixel;
  switch (src.BytesPerPixel) {
    case 4:
      std::memcpy(out, p, 4);
      break;
    case 3:
      // Three-byte pixels have no alpha and count as opaque, which makes them premultiplied as
      // they stand.
      out[0] = p[0], out[1] = p[1], out[2] = p[2], out[3] = 255;
      break;
    case 1:
      // An 8-bit pixel is alpha alone and reads as black with that coverage.
      out[0] = out[1] = out[2] = 0, out[3] = p[0];
      break;
    default:
      std::memset(out, 0, 4);
  }
}

uint8_t SourceOverByte(int d, int s, int sa) {
  // Adding 127 rounds the division to the nearest value: d = 200, s = 100, sa = 128 gives 100 +
  // 25527 / 255 = 200. The limit matters when s is larger than its alpha allows: d = 255, s = 255,
  // sa = 0 would give 510.
  const int v = s + (d * (255 - sa) + 127) / 255;
  return uint8_t(std::min(v, 255));
}

int Mod(int value, int size) {
  // In C++ the remainder takes the sign of the value, so -1 % 5 is -1; adding the size gives 4, a
  // valid index. The size must be positive.
  const int m = value % size;
  return m < 0 ? m + size : m;
}

// Src tiled over the whole of Dest from (SrcX, SrcY), premultiplied
// source-over, in software.
void SoftwareBlend(const ThxBitmapData& dest, const ThxBitmapData& src, int SrcX, int SrcY) {
  // Must come before the Mod calls, which would divide by zero for an empty source.
  if (src.Width <= 0 || src.Height <= 0) return;
  const int sx0 = Mod(SrcX, src.Width);
  int sy = Mod(SrcY, src.Height);
  uint8_t s[4];
  // The source position wraps by comparison instead of a division per step; the start values from
  // Mod are already within the tile.
  for (int y = 0; y < dest.Height; ++y, sy = sy + 1 == src.Height ? 0 : sy + 1) {
    uint8_t* d = dest.LineAddress(y);
    int sx = sx0;
    for (int x = 0; x < dest.Width; ++x, d += dest.BytesPerPixel, sx = sx + 1 == src.Width ? 0 : sx + 1) {
      ReadPremultiplied(src, sx, sy, s);
      switch (dest.BytesPerPixel) {
        case 4:
          BlendPremultipliedPixel(d, s);
          break;
        case 3:
          for (int i = 0; i < 3; ++i) d[i] = SourceOverByte(d[i], s[i], s[3]);
          break;
        case 1:
          // The target holds coverage only, so the source alpha serves as both value and weight:
          // 128 over 128 gives 128 + 64 = 192.
          d[0] = SourceOverByte(d[0], s[3], s[3]);
          break;
        default:
          break;
      }
    }
  }
}

// Read at each drawing call and atomic, so it can be switched while other threads draw.
std::atomic<bool> GSystemAlphaBlend{true};

bool CanSystemBlend(QPainter& p) {
  // The checks run left to right: the paint engine is asked about its features only once the
  // painter is known to be active and to have an engine.
  return GSystemAlphaBlend.load() && p.isActive() && p.paintEngine() &&
         p.paintEngine()->hasFeature(QPaintEngine::PorterDuff);
}

// The painter's visible area in its own coordinates (its device, narrowed by
// its clip); the whole integer range when the transform is not a translation.
// The device's rectangle is in the device's own coordinates: a child widget
// painted into its window's backing store has its place in the window in
// the device transform, which must not move the area (its own transform,
// without that redirection, maps onto the widget).
ThxRect VisibleArea(QPainter& p) {
  const QTransform t = p.combinedTransform();
  // Half the int range on each side keeps the width in range: INT32_MAX / 2 - INT32_MIN / 2 is
  // exactly INT32_MAX, while the full limits would overflow.
  if (!p.device() || t.type() > QTransform::TxTranslate)
    return {INT32_MIN / 2, INT32_MIN / 2, INT32_MAX / 2, INT32_MAX / 2};
  QRectF area(0, 0, p.device()->width(), p.device()->height());
  // A painter moved by (10, 20) on a 100 x 50 device sees the area from (-10, -20) to (90, 30).
  area = t.inverted().mapRect(area);
  if (p.hasClipping()) area = area.intersected(p.clipBoundingRect());
  // toAlignedRect grows outwards, so partly visible pixels stay in. The far edges are built from
  // left and width because QRect::right() is one less than the exclusive edge used here.
  const QRect r = area.toAlignedRect();
  return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

ThxRect Intersection(const ThxRect& a, const ThxRect& b) {
  ThxRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
            std::min(a.Bottom, b.Bottom)};
  // Rectangles that do not meet collapse to zero size instead of getting a negative width, so
  // RectIsEmpty and the size calculations can rely on the result.
  if (r.Right < r.Left) r.Right = r.Left;
  if (r.Bottom < r.Top) r.Bottom = r.Top;
  return r;
}

// A rectangle from 64-bit edges, clamped into the int range.
ThxRect SafeRect(int64_t l, int64_t t, int64_t r, int64_t b) {
  // Uses the same half range as VisibleArea, so the width of a clamped rectangle still fits an
  // int.
  auto c = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN / 2, INT32_MAX / 2)); };
  return {c(l), c(t), c(r), c(b)};
}

// Clips the segment to the rectangle (Liang-Barsky); false when it misses.
bool ClipSegment(double& x0, double& y0, double& x1, double& y1, double l, double t, double r, double b) {
  // The visible part of the segment runs from u0 to u1, as fractions of its length. Each edge
  // raises u0 where the segment enters and lowers u1 where it leaves. From (-10, 0) to (10, 0)
  // with l = 0 and r = 5, u0 becomes 0.5 and u1 0.75, which leaves x from 0 to 5.
  double u0 = 0, u1 = 1;
  const double dx = x1 - x0, dy = y1 - y0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - l, r - x0, y0 - t, b - y0};
  for (int i = 0; i < 4; ++i) {
    // The segment is parallel to this edge: it lies wholly outside, or the edge sets no limit.
    // This also keeps zero out of the division below.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double u = q[i] / p[i];
    if (p[i] < 0)
      u0 = std::max(u0, u);
    else
      u1 = std::min(u1, u);
    if (u0 > u1) return false;
  }
  // The new start waits in temporaries because the end is still calculated from the old x0 and y0.
  const double nx0 = x0 + u0 * dx, ny0 = y0 + u0 * dy;
  x1 = x0 + u1 * dx, y1 = y0 + u1 * dy;
  x0 = nx0, y0 = ny0;
  return true;
}

// A temporary 32-bit bitmap for the part of Want the painter shows, drawn
// onto it with per-pixel alpha when the scope ends. Offset is Want's corner
// relative to the bitmap's.
class TCanvasPatch {
 public:
  TCanvasPatch(QPainter& canvas, const ThxRect& want) : FCanvas(canvas) {
    // Limiting the bitmap to the visible part keeps its size bounded by the device even for a huge
    // Want, as long as the painter is only translated.
    FArea = Intersection(want, VisibleArea(canvas));
    // Zero or negative when Want starts before the visible area: a left edge of -50 with a visible
    // area from 0 gives -50, which puts the shape's origin outside the bitmap. Taken in double so
    // that the subtraction cannot overflow.
    FOffsetX = double(want.Left) - FArea.Left;
    FOffsetY = double(want.Top) - FArea.Top;
    // Without a visible part there is neither bitmap nor mapping, and callers must ask Empty()
    // before they use Data().
    if (RectIsEmpty(FArea)) return;
    // SetSize fills new pixels with zero, so everything the shape leaves untouched stays
    // transparent when the patch is blended.
    FBitmap = std::make_unique<TVCLBitmap>(FArea.Width(), FArea.Height());
    FMap.emplace(*FBitmap, TMapAccess::ReadWrite);
  }
  ~TCanvasPatch() {
    if (!FBitmap) return;
    // The mapping refers to the bitmap and has it open for writing, so it ends before the bitmap
    // is drawn.
    FMap.reset();
    AlphaDrawBitmap(FCanvas, FArea.Left, FArea.Top, *FBitmap);
  }
  bool Empty() const { return !FBitmap; }
  const ThxBitmapData& Data() { return FMap->Data(); }
  double OffsetX() const { return FOffsetX; }
  double OffsetY() const { return FOffsetY; }
  const ThxRect& Area() const { return FArea; }

 private:
  QPainter& FCanvas;
  ThxRect FArea;
  double FOffsetX = 0, FOffsetY = 0;
  std::unique_ptr<TVCLBitmap> FBitmap;
  std::optional<TMapScope> FMap;
};

}  // namespace

void BlendPremultipliedPixel(uint8_t* d, const uint8_t* s) {
  // Alpha goes through the same formula as the colours, which holds because both pixels are
  // premultiplied.
  for (int i = 0; i < 4; ++i) d[i] = SourceOverByte(d[i], s[i], s[3]);
}

void SetSystemAlphaBlendEnabled(bool Enabled) { GSystemAlphaBlend = Enabled; }
bool SystemAlphaBlendEnabled() { return GSystemAlphaBlend; }

// ---------------------------------------------------------------------------
// TVCLBitmap

TVCLBitmap::TVCLBitmap() : FImage(std::make_unique<QImage>()) {}

TVCLBitmap::TVCLBitmap(int AWidth, int AHeight, TVCLPixelFormat AFormat) : TVCLBitmap() {
  // The format has to be set first, since SetSize allocates the image in FFormat.
  FFormat = HeldFormat(AFormat);
  SetSize(AWidth, AHeight);
}

// The painter must end before the QImage it paints on is destroyed.
TVCLBitmap::~TVCLBitmap() { ReleaseCanvas(); }

int TVCLBitmap::Width() const { return FImage->width(); }
int TVCLBitmap::Height() const { return FImage->height(); }

int TVCLBitmap::BytesPerPixel() const {
  switch (FFormat) {
    case TVCLPixelFormat::pf8bit:
      return 1;
    case TVCLPixelFormat::pf24bit:
      return 3;
    case TVCLPixelFormat::pf32bit:
      return 4;
    default:
      return 0;
  }
}

bool TVCLBitmap::IsAggFormat() const {
  return FFormat == TVCLPixelFormat::pf8bit || FFormat == TVCLPixelFormat::pf32bit;
}

void TVCLBitmap::SetImage(std::unique_ptr<QImage> image, TVCLPixelFormat format) {
  std::lock_guard lock(FMonitor);
  // The painter points at the old image, so it is ended before that image goes. References
  // obtained from Canvas() are no longer valid after this.
  ReleaseCanvas();
  FImage = std::move(image);
  FFormat = format;
}

// Keeps the overlapping top left part of the old pixels and leaves the rest zero. Negative sides
// count as 0, and one side of 0 makes the bitmap empty.
void TVCLBitmap::SetSize(int AWidth, int AHeight) {
  std::lock_guard lock(FMonitor);
  AWidth = std::max(AWidth, 0);
  AHeight = std::max(AHeight, 0);
  // With an unchanged size both the pixels and a painter already handed out stay as they are.
  if (AWidth == Width() && AHeight == Height()) return;
  auto image = std::make_unique<QImage>();
  if (AWidth > 0 && AHeight > 0) {
    *image = QImage(AWidth, AHeight, QtFormat(FFormat));
    // When this throws, the old image is still in place.
    if (image->isNull())
      throw Exception("Out of memory for a bitmap of " + std::to_string(AWidth) + " x " +
                      std::to_string(AHeight) + ".");
    // A new QImage has undefined contents, so it is cleared before the old rows are laid over it.
    image->fill(0);
    const int rows = std::min(AHeight, Height());
    // Going from 10 x 10 to 20 x 5 at 32 bit copies 5 rows of 40 bytes. Rows are copied one by one
    // because the two images differ in bytes per line; an empty old image has no rows to copy.
    const size_t bytes = size_t(std::min(AWidth, Width())) * size_t(BytesPerPixel());
    for (int y = 0; y < rows; ++y) std::memcpy(image->scanLine(y), FImage->constScanLine(y), bytes);
  }
  SetImage(std::move(image), FFormat);
}

void TVCLBitmap::SetPixelFormat(TVCLPixelFormat Value) {
  // Requests for formats other than 8 and 32 bit are ignored here; SetFMXPixelFormat is the way to
  // 24 bit.
  if (Value != TVCLPixelFormat::pf8bit && Value != TVCLPixelFormat::pf32bit) return;
  SetFMXPixelFormat(BitmapDataFormatFromVCL(Value));
}

void TVCLBitmap::SetFMXPixelFormat(TPixelFormat Value) {
  std::lock_guard lock(FMonitor);
  const TVCLPixelFormat format = HeldFormat(BitmapDataFormatToVCL(Value));
  if (format == FFormat) return;
  auto image = std::make_unique<QImage>();
  // An empty bitmap has nothing to convert, but its new format is still stored and used by the
  // next SetSize.
  if (!FImage->isNull()) *image = FImage->convertToFormat(QtFormat(format));
  SetImage(std::move(image), format);
}

void TVCLBitmap::Assign(const TVCLBitmap& Source) {
  if (&Source == this) return;
  // scoped_lock takes both locks without deadlock whichever way round two threads assign. SetImage
  // locks FMonitor again, which the recursive mutex allows.
  std::scoped_lock lock(FMonitor, Source.FMonitor);
  // copy() duplicates the pixels, so the two bitmaps share no memory afterwards.
  auto image = std::make_unique<QImage>(Source.FImage->copy());
  SetImage(std::move(image), Source.FFormat);
}

void TVCLBitmap::Assign(const QImage& Source) {
  TVCLPixelFormat format = TVCLPixelFormat::pf32bit;
  if (Source.format() == QImage::Format_Alpha8)
    format = TVCLPixelFormat::pf8bit;
  else if (!Source.hasAlphaChannel())
    format = TVCLPixelFormat::pf24bit;
  auto image =
      std::make_unique<QImage>(Source.isNull() ? QImage() : Source.convertToFormat(QtFormat(format)));
  // convertToFormat returns an image sharing the same pixels when the format already fits; detach
  // makes this bitmap's own copy at once.
  if (image->format() == Source.format() && !image->isNull()) image->detach();
  SetImage(std::move(image), format);
}

// The painter is made on first use and then kept, so its settings carry over between calls. For an
// empty bitmap it is returned inactive, and it lasts until ReleaseCanvas or a change of image.
QPainter& TVCLBitmap::Canvas() {
  std::lock_guard lock(FMonitor);
  if (!FPainter) {
    FPainter = std::make_unique<QPainter>();
    if (!FImage->isNull()) FPainter->begin(FImage.get());
  }
  return *FPainter;
}

void TVCLBitmap::ReleaseCanvas() {
  std::lock_guard lock(FMonitor);
  if (FPainter && FPainter->isActive()) FPainter->end();
  FPainter.reset();
}

bool TVCLBitmap::Map(TMapAccess Access, ThxBitmapData& Data) {
  // On success the lock stays held after the return and belongs to the caller until Unmap; it is
  // released here only when something throws.
  FMonitor.lock();
  try {
    uchar* line0 = FImage->isNull() ? nullptr : FImage->scanLine(0);
    // A bitmap of one row has no second line to ask for, so null is passed instead.
    uchar* line1 = Height() > 1 ? FImage->scanLine(1) : nullptr;
    Data = ThxBitmapData::CreateFromScanLines(line0, line1, Width(), Height(), FMXPixelFormat());
  } catch (...) {
    FMonitor.unlock();
    throw;
  }
  FMapAccess = Access;
  // One flag, not a counter: mappings of the same bitmap must not be nested.
  FMapped = true;
  return true;
}

void TVCLBitmap::Unmap(ThxBitmapData& Data) {
  // Makes a second call harmless; without it the lock would be released more often than it was
  // taken.
  if (!FMapped) return;
  FMapped = false;
  const bool changed = FMapAccess != TMapAccess::Read;
  // Handlers run while the lock is still held. They may use the bitmap from this thread, but
  // waiting there for another thread that needs it would hang.
  if (changed && OnChange) OnChange();
  FMonitor.unlock();
}

void TVCLBitmap::Clear(TAlphaColor AColor) { ClearRect(ThxRect{0, 0, Width(), Height()}, AColor); }

void TVCLBitmap::Clear(TColor AColor, uint8_t Alpha) {
  // The colour's own top byte is replaced by Alpha: with Alpha = 128 the result is 0x80RRGGBB.
  Clear((ColorToOpaqueAlphaColor(AColor) & 0x00FFFFFFu) | (TAlphaColor(Alpha) << 24));
}

void TVCLBitmap::ClearRect(const ThxRect& ARect, TColor AColor, uint8_t Alpha) {
  ClearRect(ARect, (ColorToOpaqueAlphaColor(AColor) & 0x00FFFFFFu) | (TAlphaColor(Alpha) << 24));
}

void TVCLBitmap::ClearRect(const ThxRect& ARect, TAlphaColor AColor) {
  std::lock_guard lock(FMonitor);
  if (Empty()) return;
  // 32-bit pixels are written directly, alpha included; the other formats go through the canvas
  // with a brush.
  if (FFormat == TVCLPixelFormat::pf32bit) {
    TMapScope map(*this, TMapAccess::Write);
    map.Data().ClearRect(ARect, AColor);
    return;
  }
  const QBrush brush = GdiBrush(AColor);
  // A colour that converts to clNone leaves the rectangle untouched.
  if (brush.style() == Qt::NoBrush) return;
  QPainter& canvas = Canvas();
  TPainterState state(canvas);
  // Source mode replaces the old pixels, whatever composition mode the caller left on the canvas.
  canvas.setCompositionMode(QPainter::CompositionMode_Source);
  canvas.fillRect(QRect(ARect.Left, ARect.Top, ARect.Width(), ARect.Height()), brush);
}

template <typename Draw>
void TVCLBitmap::DrawMapped(Draw draw) {
  // The callback sees the pixels only while they are mapped; an empty bitmap skips it.
  TMapScope map(*this, TMapAccess::ReadWrite);
  if (map.Ok()) draw(map.Data());
}

void TVCLBitmap::DrawLine(TAlphaColor aColor, float x0, float y0, float x1, float y1) {
  std::lock_guard lock(FMonitor);
  // 8-bit and 32-bit pixels are drawn in memory with fractional ends; a 24-bit bitmap takes the
  // canvas way, where the ends are rounded to whole pixels.
  if (IsAggFormat())
    DrawMapped([&](const ThxBitmapData& d) { d.DrawLine(aColor, x0, y0, x1, y1); });
  else if (!Empty())
    DrawLineOnCanvas(Canvas(), aColor, int(Round(x0)), int(Round(y0)), int(Round(x1)), int(Round(y1)));
}

void TVCLBitmap::DrawLineOpaque(TColor aColor, float x0, float y0, float x1, float y1) {
  DrawLine(ColorToOpaqueAlphaColor(aColor), x0, y0, x1, y1);
}

// A GDI rectangle or ellipse filling R (its right and bottom edges excluded).
void TVCLBitmap::DrawGdiBox(TAlphaColor BorderColor, TAlphaColor FillColor, const ThxRect& R, bool Ellipse) {
  QPainter& canvas = Canvas();
  TPainterState state(canvas);
  canvas.setRenderHint(QPainter::Antialiasing, false);
  canvas.setPen(GdiPen(BorderColor, 1));
  canvas.setBrush(GdiBrush(FillColor));
  // With a one-pixel pen Qt's outline reaches one pixel beyond the given size: for a width of 10
  // the box is 9 wide and the pen covers columns 0 to 9.
  const QRect box(R.Left, R.Top, R.Width() - 1, R.Height() - 1);
  if (Ellipse)
    canvas.drawEllipse(box);
  else
    canvas.drawRect(box);
}

void TVCLBitmap::DrawRectangle(TAlphaColor BorderColor, TAlphaColor FillColor, const ThxRect& R,
                               float LineWidth, float CornerRadius) {
  if (R.Width() == 0 || R.Height() == 0) return;
  std::lock_guard lock(FMonitor);
  if (IsAggFormat()) {
    DrawMapped(
        [&](const ThxBitmapData& d) { d.DrawRectangle(BorderColor, FillColor, R, LineWidth, CornerRadius); });
  } else if (!Empty()) {
    // On a 24-bit bitmap the border is one pixel wide and the corners are square; LineWidth and
    // CornerRadius act on the in-memory way only.
    DrawGdiBox(BorderColor, FillColor, R, false);
  }
}

void TVCLBitmap::DrawRectangleOpaque(TColor BorderColor, TColor FillColor, const ThxRect& R, float LineWidth,
                                     float CornerRadius) {
  DrawRectangle(ColorToOpaqueAlphaColor(BorderColor), ColorToOpaqueAlphaColor(FillColor), R, LineWidth,
                CornerRadius);
}

void TVCLBitmap::DrawCircle(TAlphaColor BorderColor, TAlphaColor FillColor, const ThxRect& R,
                            float LineWidth) {
  if (R.Width() == 0 || R.Height() == 0) return;
  std::lock_guard lock(FMonitor);
  if (IsAggFormat()) {
    DrawMapped([&](const ThxBitmapData& d) { d.DrawCircle(BorderColor, FillColor, R, LineWidth); });
  } else if (!Empty()) {
    DrawGdiBox(BorderColor, FillColor, R, true);
  }
}

void TVCLBitmap::DrawCircleOpaque(TColor BorderColor, TColor FillColor, const ThxRect& R, float LineWidth) {
  DrawCircle(ColorToOpaqueAlphaColor(BorderColor), ColorToOpaqueAlphaColor(FillColor), R, LineWidth);
}

void TVCLBitmap::DrawPolygon(TAlphaColor BorderColor, TAlphaColor FillColor,
                             const std::vector<TPixPoint>& Points, float LineWidth) {
  std::lock_guard lock(FMonitor);
  if (IsAggFormat())
    DrawMapped([&](const ThxBitmapData& d) { d.DrawPolygon(BorderColor, FillColor, Points, LineWidth); });
  else if (!Empty())
    DrawPolygonGDI(Canvas(), BorderColor, FillColor, LineWidth, Points);
}

void TVCLBitmap::DrawPolygonOpaque(TColor BorderColor, TColor FillColor, const std::vector<TPixPoint>& Points,
                                   float LineWidth) {
  DrawPolygon(ColorToOpaqueAlphaColor(BorderColor), ColorToOpaqueAlphaColor(FillColor), Points, LineWidth);
}

void TVCLBitmap::DrawCaret(TAlphaColor aColor, ThxPointF pt1, ThxPointF pt2, ThxPointF pt3) {
  std::lock_guard lock(FMonitor);
  if (IsAggFormat()) {
    DrawMapped([&](const ThxBitmapData& d) { d.DrawCaret(aColor, pt1, pt2, pt3); });
  } else if (!Empty()) {
    QPainter& canvas = Canvas();
    TPainterState state(canvas);
    canvas.setRenderHint(QPainter::Antialiasing, false);
    canvas.setPen(GdiPen(aColor, 1));
    const QPointF points[3] = {{pt1.X, pt1.Y}, {pt2.X, pt2.Y}, {pt3.X, pt3.Y}};
    canvas.drawPolyline(points, 3);
  }
}

void TVCLBitmap::DrawCaretOpaque(TColor aColor, ThxPointF pt1, ThxPointF pt2, ThxPointF pt3) {
  DrawCaret(ColorToOpaqueAlphaColor(aColor), pt1, pt2, pt3);
}

std::unique_ptr<TVCLBitmap> TVCLBitmap::CreateThumbnail(int AWidth, int AHeight) {
  std::lock_guard lock(FMonitor);
  auto result = std::make_unique<TVCLBitmap>(AWidth, AHeight);
  // An empty source leaves the new bitmap with its zeroed pixels.
  if (!Empty()) result->ResampleBitmap(*this, ThxResampleQuality::rqHigh);
  return result;
}

void TVCLBitmap::Resize(int AWidth, int AHeight) {
  std::lock_guard lock(FMonitor);
  if (Empty()) {
    SetSize(AWidth, AHeight);
    return;
  }
  // Resampling cannot read and write the same bitmap, so the result is made in a second one and
  // then copied back. The bitmap also takes over the thumbnail's pixel format.
  std::unique_ptr<TVCLBitmap> thumbnail = CreateThumbnail(AWidth, AHeight);
  Assign(*thumbnail);
}

void TVCLBitmap::ResampleBitmap(TVCLBitmap& Src, ThxResampleQuality ResampleQuality) {
  if (&Src == this) return;
  // Both locks are taken here in address order; the mappings below then only lock again what this
  // thread already holds, so their own order does not matter.
  TPairLock lock(*this, Src);
  TMapScope src(Src, TMapAccess::Read);
  TMapScope dst(*this, TMapAccess::Write);
  if (src.Ok() && dst.Ok()) CopyBitmapData(dst.Data(), src.Data(), ResampleQuality);
}

void TVCLBitmap::ResampleBitmap(ThxBitmap& Src, ThxResampleQuality ResampleQuality) {
  std::lock_guard lock(FMonitor);
  TBitmapData srcData;
  if (!Src.Map(TMapAccess::Read, srcData)) return;
  {
    // The inner block ends the write mapping, with its change notice, before the source is given
    // back.
    TMapScope dst(*this, TMapAccess::Write);
    if (dst.Ok()) CopyBitmapData(dst.Data(), ThxBitmapData(srcData), ResampleQuality);
  }
  Src.Unmap(srcData);
}

// ---------------------------------------------------------------------------
// ThxBitmap's window-bitmap side

ThxBitmapVCLMapping::ThxBitmapVCLMapping(ThxBitmap& Bitmap, TMapAccess Access)
    : FBitmap(Bitmap), FAccess(Access) {
  // Takes the bitmap's lock for the whole life of the mapping. If anything below throws, the
  // unique_lock still frees it, because release() comes last.
  std::unique_lock lock(Bitmap.Monitor());
  FVCLBitmap = std::make_unique<TVCLBitmap>();
  // With write access the old pixels are not copied: the caller gets a zeroed bitmap of the same
  // size and is expected to fill it. The other modes start from the current contents.
  if (Access == TMapAccess::Write) {
    FVCLBitmap->SetFMXPixelFormat(Bitmap.PixelFormat());
    FVCLBitmap->SetSize(Bitmap.Width(), Bitmap.Height());
  } else {
    SaveToVCLBitmap(Bitmap, *FVCLBitmap);
  }
  FVCLBitmap->Monitor().lock();
  FMapped = true;
  lock.release();  // kept until Unmap
}

ThxBitmapVCLMapping::~ThxBitmapVCLMapping() { Unmap(); }

void ThxBitmapVCLMapping::Unmap() {
  if (!FMapped) return;
  // Cleared before any work, so the destructor does nothing after an explicit Unmap.
  FMapped = false;
  // Runs at the end of the function even when copying back throws. The window bitmap is unlocked
  // before it is destroyed, since the lock belongs to it, and the outer bitmap is unlocked last,
  // after its pixels have been updated.
  struct TRelease {
    ThxBitmapVCLMapping& m;
    ~TRelease() {
      m.FVCLBitmap->Monitor().unlock();
      m.FVCLBitmap.reset();
      m.FBitmap.Monitor().unlock();
    }
  } release{*this};
  if (FAccess != TMapAccess::Read) LoadFromVCLBitmap(FBitmap, *FVCLBitmap);
}

void ResampleBitmap(ThxBitmap& Dest, TVCLBitmap& Src, ThxResampleQuality ResampleQuality) {
  if (!Dest.Canvas().BeginScene()) return;
  // Ends the scene on every return below. As it is declared before the source mapping, it is
  // destroyed after it.
  struct TScene {
    ThxBitmap& b;
    ~TScene() { b.Canvas().EndScene(); }
  } scene{Dest};
  TMapScope src(Src, TMapAccess::Read);
  TBitmapData destData;
  if (!src.Ok() || !Dest.Map(TMapAccess::Write, destData)) return;
  CopyBitmapData(ThxBitmapData(destData), src.Data(), ResampleQuality);
  Dest.Unmap(destData);
}

void LoadFromVCLBitmap(ThxBitmap& Dest, TVCLBitmap& VCLBitmap) {
  // The target takes the source's size first, so the resampling that follows works at equal sizes.
  Dest.SetSize(VCLBitmap.Width(), VCLBitmap.Height());
  ResampleBitmap(Dest, VCLBitmap, ThxResampleQuality::rqHigh);
}

void SaveToVCLBitmap(ThxBitmap& Source, TVCLBitmap& VCLBitmap) {
  // The format is set before the size, so new pixels are allocated in it. A format that
  // SetPixelFormat ignores leaves the target with the one it had.
  VCLBitmap.SetPixelFormat(BitmapDataFormatToVCL(Source.PixelFormat()));
  VCLBitmap.SetSize(Source.Width(), Source.Height());
  VCLBitmap.ResampleBitmap(Source, ThxResampleQuality::rqHigh);
}

void FillVCLBitmapGradientType(TVCLBitmap& Bitmap, const ThxGradientColors& Colors, ThxGradientType Type) {
  TMapScope map(Bitmap, TMapAccess::ReadWrite);
  if (map.Ok()) FillGradientType(map.Data(), Colors, Type);
}

void StackBlurVCLBitmap(TVCLBitmap& Bitmap, int Radius, TColor Color, bool Premultiplied) {
  TMapScope map(Bitmap, TMapAccess::ReadWrite);
  if (map.Ok()) StackBlur(map.Data(), Radius, Color, Premultiplied);
}

// ---------------------------------------------------------------------------
// Procedures on window bitmaps

void MakeGrayscale(TVCLBitmap* Bitmap, int Intensity) {
  if (!Bitmap || (Bitmap->PixelFormat() != TVCLPixelFormat::pf24bit &&
                  Bitmap->PixelFormat() != TVCLPixelFormat::pf32bit))
    return;
  TMapScope map(*Bitmap, TMapAccess::ReadWrite);
  if (!map.Ok()) return;
  const ThxBitmapData& d = map.Data();
  const bool alpha = d.BytesPerPixel == 4;
  for (int y = 0; y < d.Height; ++y) {
    uint8_t* p = d.LineAddress(y);
    for (int x = 0; x < d.Width; ++x, p += d.BytesPerPixel) {
      // Fully transparent pixels are skipped; 24-bit pixels have no alpha to test.
      if (alpha && p[3] == 0) continue;
      // The weights for red, green and blue add up to 1, and the bytes lie in the order B, G, R.
      // Pure red of 255 gives 54.
      const int Y = int(0.2126 * p[2] + 0.7152 * p[1] + 0.0722 * p[0]);
      // Intensity counts in 256ths: 256 keeps the brightness, and 255 turns a grey of 54 into 54 *
      // 255 >> 8 = 53.
      p[0] = p[1] = p[2] = uint8_t((Y * Intensity) >> 8);
      // Alpha shrinks by the same factor as the colours, which keeps the pixel premultiplied.
      if (alpha) p[3] = uint8_t((p[3] * Intensity) >> 8);
    }
  }
}

// Changes the alpha byte alone. The colour bytes are not rescaled, so for premultiplied pixels the
// caller has to see that they do not exceed Value.
void FillAlpha(TVCLBitmap* Bitmap, uint8_t Value) {
  if (!Bitmap || Bitmap->PixelFormat() != TVCLPixelFormat::pf32bit) return;
  TMapScope map(*Bitmap, TMapAccess::ReadWrite);
  if (!map.Ok()) return;
  const ThxBitmapData& d = map.Data();
  for (int y = 0; y < d.Height; ++y) {
    uint8_t* p = d.LineAddress(y);
    for (int x = 0; x < d.Width; ++x, p += 4) p[3] = Value;
  }
}

void BlendBitmap(TVCLBitmap& Dest, TVCLBitmap& Src, int SrcX, int SrcY) {
  // Besides empty bitmaps this excludes blending a bitmap into itself, where reading would meet
  // pixels already written.
  if (&Dest == &Src || Dest.Empty() || Src.Empty()) return;
  TPairLock lock(Dest, Src);
  if (Dest.PixelFormat() == TVCLPixelFormat::pf32bit) {
    QPainter& canvas = Dest.Canvas();
    if (CanSystemBlend(canvas)) {
      TPainterState state(canvas);
      // The canvas keeps what earlier callers set, so the transform and clipping are cleared to
      // reach the whole bitmap; the saved state brings them back.
      canvas.resetTransform();
      canvas.setClipping(false);
      canvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
      QBrush tiles(Src.Image());
      // Shifting the tiles left by the source position puts source column SrcX at column 0: with
      // SrcX = 3 and a width of 10 the shift is -3, and SrcX = -1 gives -9.
      tiles.setTransform(QTransform::fromTranslate(-Mod(SrcX, Src.Width()), -Mod(SrcY, Src.Height())));
      canvas.fillRect(QRect(0, 0, Dest.Width(), Dest.Height()), tiles);
      return;
    }
  }
  // Reached for 8-bit and 24-bit targets, and for 32 bit when Qt's blending is off or unavailable.
  TMapScope src(Src, TMapAccess::Read);
  TMapScope dst(Dest, TMapAccess::ReadWrite);
  if (src.Ok() && dst.Ok()) SoftwareBlend(dst.Data(), src.Data(), SrcX, SrcY);
}

void CreateDragImage(TVCLBitmap& Bitmap, int Count, std::unique_ptr<TVCLBitmap>& Image,
                     std::unique_ptr<TVCLBitmap>& Mask) {
  const int n = std::clamp(Count, 1, 3);
  const int W = Bitmap.Width(), H = Bitmap.Height();
  // Each further copy is moved by 3 pixels right and down, so n copies need 3 * (n - 1) more on
  // each side: 6 for three copies.
  Image = std::make_unique<TVCLBitmap>(W + 3 * n - 3, H + 3 * n - 3);
  Mask = std::make_unique<TVCLBitmap>(W + 3 * n - 3, H + 3 * n - 3);
  Image->Clear(claWhite);
  Mask->Clear(claWhite);
  std::lock_guard lock(Bitmap.Monitor());
  const QImage copy = Bitmap.Image().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QPainter& image = Image->Canvas();
  QPainter& mask = Mask->Canvas();
  // Source mode copies the alpha as well, so transparent parts of the picture replace the white
  // background instead of letting it through.
  image.setCompositionMode(QPainter::CompositionMode_Source);
  // Drawn from the rearmost copy forwards, so the unshifted one ends up on top. The mask gets a
  // black box wherever a copy lies.
  for (int k = n - 1; k >= 0; --k) {
    if (!copy.isNull()) image.drawImage(QPoint(3 * k, 3 * k), copy);
    mask.fillRect(QRect(3 * k, 3 * k, W, H), Qt::black);
  }
  // The painters end here, before the caller takes over the finished bitmaps.
  Image->ReleaseCanvas();
  Mask->ReleaseCanvas();
}

// ---------------------------------------------------------------------------
// Procedures on canvases

void DrawVCLBitmap(QPainter& Canvas, int X, int Y, int Width, int Height, TVCLBitmap& Bitmap, bool Enabled) {
  if (Bitmap.Empty() || Width <= 0 || Height <= 0) return;
  const bool ownSize = Width == Bitmap.Width() && Height == Bitmap.Height();
  // An enabled 32-bit bitmap at its own size needs no change and is drawn directly. Every other
  // case works on a copy, so the caller's bitmap keeps its size and colours.
  if (Enabled && ownSize && Bitmap.PixelFormat() == TVCLPixelFormat::pf32bit) {
    AlphaDrawBitmap(Canvas, X, Y, Bitmap, Height, Width);
    return;
  }
  TVCLBitmap copy;
  {
    std::lock_guard lock(Bitmap.Monitor());
    copy.Assign(Bitmap.Image().convertToFormat(QImage::Format_ARGB32_Premultiplied));
  }
  if (!ownSize) copy.Resize(Width, Height);
  if (Enabled) {
    AlphaDrawBitmap(Canvas, X, Y, copy);
  } else {
    // The disabled look is greyscale at nearly unchanged brightness, then drawn at an opacity of
    // 127/255, about one half.
    MakeGrayscale(&copy, 255);
    AlphaBlendBitmap(Canvas, X, Y, 127, copy.Height(), copy.Width(), 0, 0, copy.Image(), copy.Height(),
                     copy.Width());
  }
}

void DrawVCLBitmap(QPainter& Canvas, int X, int Y, TVCLBitmap& Bitmap, bool Enabled) {
  DrawVCLBitmap(Canvas, X, Y, Bitmap.Width(), Bitmap.Height(), Bitmap, Enabled);
}

void AlphaDrawBitmap(QPainter& Canvas, int X, int Y, TVCLBitmap& Bitmap) {
  AlphaDrawBitmapDC(Canvas, X, Y, Bitmap);
}

// Height comes before Width here and in the functions below it, while DrawVCLBitmap takes Width
// first.
void AlphaDrawBitmap(QPainter& Canvas, int X, int Y, TVCLBitmap& Bitmap, int Height, int Width) {
  AlphaDrawBitmapDC(Canvas, X, Y, Bitmap, Height, Width);
}

void AlphaDrawBitmapDC(QPainter& DC, int X, int Y, TVCLBitmap& Bitmap) {
  AlphaDrawBitmapDCLow(DC, X, Y, 0, 0, Bitmap, Bitmap.Height(), Bitmap.Width());
}

void AlphaDrawBitmapDC(QPainter& DC, int X, int Y, TVCLBitmap& Bitmap, int Height, int Width) {
  AlphaDrawBitmapDCLow(DC, X, Y, 0, 0, Bitmap, Height, Width);
}

void AlphaDrawBitmapDCLow(QPainter& DC, int X, int Y, int SrcX, int SrcY, TVCLBitmap& Bitmap, int Height,
                          int Width) {
  if (!DC.isActive() || Bitmap.Empty()) return;
  // The source rectangle clipped to the bitmap, the destination moved with it.
  const ThxRect src = Intersection(SafeRect(SrcX, SrcY, int64_t(SrcX) + Width, int64_t(SrcY) + Height),
                                   ThxRect{0, 0, Bitmap.Width(), Bitmap.Height()});
  if (RectIsEmpty(src)) return;
  // Where clipping moved the source, the destination moves by the same amount: SrcX = -5 and X =
  // 10 give a source from 0 drawn at 15. The 64-bit sum is clamped so that extreme positions
  // cannot overflow.
  const int dx = int(std::clamp<int64_t>(int64_t(X) + (src.Left - SrcX), INT32_MIN / 2, INT32_MAX / 2));
  const int dy = int(std::clamp<int64_t>(int64_t(Y) + (src.Top - SrcY), INT32_MIN / 2, INT32_MAX / 2));
  std::lock_guard lock(Bitmap.Monitor());
  const QRect srcRect(src.Left, src.Top, src.Width(), src.Height());

  QImage* device =
      DC.device() && DC.device()->devType() == QInternal::Image ? static_cast<QImage*>(DC.device()) : nullptr;
  // Software blending needs direct access to a QImage device and a transform that is a translation
  // at most. In all other cases the painter draws, even when system blending is switched off.
  if (CanSystemBlend(DC) || !device || DC.deviceTransform().type() > QTransform::TxTranslate) {
    TPainterState state(DC);
    DC.setCompositionMode(QPainter::CompositionMode_SourceOver);
    DC.drawImage(QPoint(dx, dy), Bitmap.Image(), srcRect);
    return;
  }

  // Software: the destination area copied out, blended, copied back.
  const ThxRect area = Intersection(ThxRect{dx, dy, dx + src.Width(), dy + src.Height()}, VisibleArea(DC));
  // Limited to the visible area, so device->copy below is not asked for pixels that the painter
  // cannot show.
  if (RectIsEmpty(area)) return;
  // The area is in the painter's coordinates, while copying from the device needs its pixel
  // positions.
  const QPoint deviceOrigin = DC.deviceTransform().map(QPoint(area.Left, area.Top));
  TVCLBitmap temp;
  temp.Assign(device->copy(deviceOrigin.x(), deviceOrigin.y(), area.Width(), area.Height())
                  .convertToFormat(QImage::Format_ARGB32_Premultiplied));
  {
    TMapScope s(Bitmap, TMapAccess::Read);
    TMapScope d(temp, TMapAccess::ReadWrite);
    // The source start moves on by whatever the visible area cut off: drawn at dx = -20 with an
    // area from 0, the blend starts 20 columns further into the source.
    if (s.Ok() && d.Ok())
      SoftwareBlend(d.Data(), s.Data(), src.Left + (area.Left - dx), src.Top + (area.Top - dy));
  }
  TPainterState state(DC);
  // The copied pixels already contain the old background, so they replace it; source-over would
  // blend the picture in a second time.
  DC.setCompositionMode(QPainter::CompositionMode_Source);
  DC.drawImage(QPoint(area.Left, area.Top), temp.Image());
}

bool AlphaBlendBitmap(QPainter& DestDC, int X, int Y, uint8_t Opacity, int SrcHeight, int SrcWidth, int SrcX,
                      int SrcY, const QImage& Source, int DestHeight, int DestWidth) {
  // Zero opacity counts as done, even on an inactive painter or with a null image.
  if (Opacity == 0) return true;
  if (!DestDC.isActive() || Source.isNull()) return false;
  TPainterState state(DestDC);
  DestDC.setCompositionMode(QPainter::CompositionMode_SourceOver);
  DestDC.setOpacity(Opacity / 255.0);
  // The source rectangle is scaled to the destination rectangle when their sizes differ.
  DestDC.drawImage(QRect(X, Y, DestWidth, DestHeight), Source, QRect(SrcX, SrcY, SrcWidth, SrcHeight));
  return true;
}

void FillRectAlpha(QPainter& DC, const ThxRect& Rect, TColor AColor, uint8_t Opacity) {
  if (RectIsEmpty(Rect) || !DC.isActive()) return;
  TPainterState state(DC);
  DC.setCompositionMode(QPainter::CompositionMode_SourceOver);
  // Opacity is the only transparency here: ToQColor yields an opaque colour.
  DC.setOpacity(Opacity / 255.0);
  DC.fillRect(QRect(Rect.Left, Rect.Top, Rect.Width(), Rect.Height()), ToQColor(AColor));
}

void DrawAALineOnCanvas(QPainter& Canvas, TAlphaColor Color, int X0, int Y0, int X1, int Y1) {
  // The patch has a spare pixel on each side for the soft edges: from X = 2 to X = 5 it spans
  // columns 1 to 6. Calculated in 64 bits, so the extremes of int do not overflow.
  const int64_t left = int64_t(std::min(X0, X1)) - 1, top = int64_t(std::min(Y0, Y1)) - 1;
  TCanvasPatch patch(Canvas,
                     SafeRect(left, top, int64_t(std::max(X0, X1)) + 2, int64_t(std::max(Y0, Y1)) + 2));
  if (patch.Empty()) return;
  // In patch coordinates, cut to the patch with a margin wider than the pen,
  // so that far-off ends keep their direction but never reach the rasteriser.
  const ThxRect& a = patch.Area();
  double x0 = double(X0) - a.Left, y0 = double(Y0) - a.Top, x1 = double(X1) - a.Left, y1 = double(Y1) - a.Top;
  const double m = 4;
  if (!ClipSegment(x0, y0, x1, y1, -m, -m, a.Width() + m, a.Height() + m)) return;
  // A float holds whole numbers exactly up to 2^24 only, so the narrowing waits until the clip has
  // brought the ends close to the patch.
  patch.Data().DrawLine(Color, float(x0), float(y0), float(x1), float(y1));
}

void DrawLineOnCanvas(QPainter& Canvas, TAlphaColor Color, int X0, int Y0, int X1, int Y1) {
  // A line whose ends coincide draws nothing at all, not even a dot.
  if (!Canvas.isActive() || (X0 == X1 && Y0 == Y1)) return;
  const QPen pen = GdiPen(Color, 1);
  if (pen.style() == Qt::NoPen) return;
  TPainterState state(Canvas);
  Canvas.setRenderHint(QPainter::Antialiasing, false);
  Canvas.setPen(pen);
  Canvas.drawLine(X0, Y0, X1, Y1);
  // The end point is drawn explicitly, so it belongs to the line.
  Canvas.drawPoint(X1, Y1);
}

void DrawRectangleOnCanvas(QPainter& Canvas, TAlphaColor BorderColor, TAlphaColor FillColor,
                           float CornerRadius, float LineWidth, const ThxRect& Rect) {
  if (RectIsEmpty(Rect)) return;
  TCanvasPatch patch(Canvas, Rect);
  if (patch.Empty()) return;
  // Edges far outside the patch are brought in to a margin wider than the
  // pen and the corners, which leaves the pixels of the patch as they were.
  const double m = std::abs(LineWidth) + std::abs(CornerRadius) + 4;
  const ThxRect& a = patch.Area();
  // With a pen of 1 and a radius of 5 the margin is 10: a left edge 1000 pixels before the patch
  // moves to -10, and its border and corners still fall outside.
  const double l = std::max(double(Rect.Left) - a.Left, -m), t = std::max(double(Rect.Top) - a.Top, -m);
  const double r = std::min(double(Rect.Right) - a.Left, a.Width() + m);
  const double b = std::min(double(Rect.Bottom) - a.Top, a.Height() + m);
  ThxAgg2DBase agg(BitmapDataFormatToAgg(patch.Data().PixelFormat()));
  // The drawing goes straight into the patch's pixels. The patch was declared first and is
  // therefore destroyed last, so it reaches the canvas after the drawing is finished.
  patch.Data().AttachTo(agg);
  agg.Translate(l, t);
  agg.DrawRectangle(ThxAgg2DBase::ColorToAggColor(BorderColor), ThxAgg2DBase::ColorToAggColor(FillColor),
                    ThxRectF{0, 0, float(r - l), float(b - t)}, LineWidth, CornerRadius);
}

void DrawRectangleOnCanvasOpaque(QPainter& Canvas, TColor BorderColor, TColor FillColor, float CornerRadius,
                                 float LineWidth, const ThxRect& Rect) {
  DrawRectangleOnCanvas(Canvas, ColorToOpaqueAlphaColor(BorderColor), ColorToOpaqueAlphaColor(FillColor),
                        CornerRadius, LineWidth, Rect);
}

void DrawCircleOnCanvas(QPainter& Canvas, TAlphaColor BorderColor, TAlphaColor FillColor, float LineWidth,
                        const ThxRect& Rect) {
  if (RectIsEmpty(Rect)) return;
  TCanvasPatch patch(Canvas, Rect);
  if (patch.Empty()) return;
  // An ellipse cannot be cut like a rectangle; one too large for the
  // rasteriser's coordinates is left out.
  constexpr double limit = 1 << 22;
  // The limit is 4194304: it is compared with the distance of the ellipse's origin from the patch
  // plus its size, in each direction.
  if (std::abs(patch.OffsetX()) + Rect.Width() > limit || std::abs(patch.OffsetY()) + Rect.Height() > limit)
    return;
  ThxAgg2DBase agg(BitmapDataFormatToAgg(patch.Data().PixelFormat()));
  patch.Data().AttachTo(agg);
  // The offset is negative when the ellipse starts before the visible area, so only the visible
  // section of it falls into the patch.
  agg.Translate(patch.OffsetX(), patch.OffsetY());
  agg.DrawCircle(ThxAgg2DBase::ColorToAggColor(BorderColor), ThxAgg2DBase::ColorToAggColor(FillColor),
                 ThxRectF{0, 0, float(Rect.Width()), float(Rect.Height())}, LineWidth);
}

void DrawCircleOnCanvasOpaque(QPainter& Canvas, TColor BorderColor, TColor FillColor, float LineWidth,
                              const ThxRect& Rect) {
  DrawCircleOnCanvas(Canvas, ColorToOpaqueAlphaColor(BorderColor), ColorToOpaqueAlphaColor(FillColor),
                     LineWidth, Rect);
}

namespace {

// Sutherland-Hodgman against one edge of the clip rectangle.
template <typename Inside, typename Cut>
std::vector<QPointF> ClipPolygonEdge(const std::vector<QPointF>& in, Inside inside, Cut cut) {
  std::vector<QPointF> out;
  for (size_t i = 0; i < in.size(); ++i) {
    const QPointF& p = in[i];
    // The last point is followed by the first, which closes the polygon. An empty input skips the
    // loop, so the remainder is never taken by zero.
    const QPointF& q = in[(i + 1) % in.size()];
    if (inside(p)) out.push_back(p);
    // Cut is called only when the two points lie on different sides of the edge; their coordinates
    // then differ and the divisions in atX and atY are not by zero.
    if (inside(p) != inside(q)) out.push_back(cut(p, q));
  }
  return out;
}

// Each edge works on the result of the one before. Cutting (-10, 0) to (10, 20) at x = 0 gives y =
// 0 + 20 * 10 / 20 = 10. A polygon wholly beyond one edge comes out empty.
std::vector<QPointF> ClipPolygon(std::vector<QPointF> pts, double l, double t, double r, double b) {
  auto atX = [](const QPointF& p, const QPointF& q, double x) {
    return QPointF(x, p.y() + (q.y() - p.y()) * (x - p.x()) / (q.x() - p.x()));
  };
  auto atY = [](const QPointF& p, const QPointF& q, double y) {
    return QPointF(p.x() + (q.x() - p.x()) * (y - p.y()) / (q.y() - p.y()), y);
  };
  pts = ClipPolygonEdge(
      pts, [&](const QPointF& p) { return p.x() >= l; },
      [&](const QPointF& p, const QPointF& q) { return atX(p, q, l); });
  pts = ClipPolygonEdge(
      pts, [&](const QPointF& p) { return p.x() <= r; },
      [&](const QPointF& p, const QPointF& q) { return atX(p, q, r); });
  pts = ClipPolygonEdge(
      pts, [&](const QPointF& p) { return p.y() >= t; },
      [&](const QPointF& p, const QPointF& q) { return atY(p, q, t); });
  pts = ClipPolygonEdge(
      pts, [&](const QPointF& p) { return p.y() <= b; },
      [&](const QPointF& p, const QPointF& q) { return atY(p, q, b); });
  return pts;
}

}  // namespace

void DrawPolygonOnCanvas(QPainter& Canvas, TAlphaColor BorderColor, TAlphaColor FillColor, float LineWidth,
                         const std::vector<TPixPoint>& Points) {
  if (Points.empty()) return;
  // 64-bit bounds, so that the widening by 1 and 2 below cannot overflow; SafeRect then clamps
  // them.
  int64_t l = Points[0].X, t = Points[0].Y, r = l, b = t;
  for (const TPixPoint& p : Points) {
    l = std::min<int64_t>(l, p.X), t = std::min<int64_t>(t, p.Y);
    r = std::max<int64_t>(r, p.X), b = std::max<int64_t>(b, p.Y);
  }
  TCanvasPatch patch(Canvas, SafeRect(l - 1, t - 1, r + 2, b + 2));
  if (patch.Empty()) return;
  const ThxRect& a = patch.Area();
  const double w = LineWidth / 2.0;
  std::vector<QPointF> pts;
  pts.reserve(Points.size());
  // Half the pen width is added to both coordinates: with a width of 1, point 3 becomes 3.5, the
  // centre of its pixel.
  for (const TPixPoint& p : Points) pts.emplace_back(double(p.X) - a.Left + w, double(p.Y) - a.Top + w);
  // Points far outside the patch are cut away at a margin wider than the pen.
  const double m = std::abs(LineWidth) + 4;
  pts = ClipPolygon(std::move(pts), -m, -m, a.Width() + m, a.Height() + m);
  // Nothing is left near the patch, which then reaches the canvas fully transparent.
  if (pts.empty()) return;
  std::vector<double> xy;
  xy.reserve(pts.size() * 2);
  for (const QPointF& p : pts) xy.push_back(p.x()), xy.push_back(p.y());
  ThxAgg2DBase agg(BitmapDataFormatToAgg(patch.Data().PixelFormat()));
  patch.Data().AttachTo(agg);
  agg.LineJoin(TAggLineJoin::ljRound);
  agg.LineWidth(LineWidth);
  agg.LineColor(ThxAgg2DBase::ColorToAggColor(BorderColor));
  agg.FillColor(ThxAgg2DBase::ColorToAggColor(FillColor));
  // The array holds x and y in turn, but the count is in points, half its length.
  agg.Polygon(xy.data(), int(pts.size()));
}

void DrawPolygonGDI(QPainter& Canvas, TAlphaColor BorderColor, TAlphaColor FillColor, float LineWidth,
                    const std::vector<TPixPoint>& Points) {
  if (!Canvas.isActive() || Points.empty()) return;
  TPainterState state(Canvas);
  Canvas.setRenderHint(QPainter::Antialiasing, false);
  Canvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
  // The width is rounded to whole pixels; in Qt a width of 0 still draws a one-pixel line, so a
  // LineWidth of 0.4 does not hide the border.
  Canvas.setPen(GdiPen(BorderColor, int(Round(LineWidth))));
  Canvas.setBrush(GdiBrush(FillColor));
  std::vector<QPoint> pts;
  pts.reserve(Points.size());
  for (const TPixPoint& p : Points) pts.emplace_back(p.X, p.Y);
  Canvas.drawPolygon(pts.data(), int(pts.size()));
}

// Direction 0 points up, 1 down, 2 left and 3 right; other values draw nothing. The arrow is
// centred in Rect and sized by the side across its direction, so a Rect too short along the
// direction is overrun.
void DrawArrowLow(QPainter& Canvas, const ThxRect& Rect, int Direction, TAlphaColor Color, bool Outline) {
  const bool vertical = Direction == 0 || Direction == 1;
  if (!vertical && Direction != 2 && Direction != 3) return;
  int side = vertical ? Rect.Width() : Rect.Height();
  // An odd side has a middle pixel for the tip. In a 10 x 20 Rect pointing up, the side is 9 and
  // the arrow 9 x 5, starting 7 rows down with its tip in column 4.
  if (side % 2 == 0) side -= 1;
  if (side <= 0) return;
  const int across = side, along = side / 2 + 1;
  const int bw = vertical ? across : along, bh = vertical ? along : across;
  const int L = Rect.Left + (Rect.Width() - bw) / 2, T = Rect.Top + (Rect.Height() - bh) / 2;
  // R and B are exclusive edges, hence the - 1 in the points below. In each case the tip is the
  // second point.
  const int R = L + bw, B = T + bh, m = side / 2;
  std::vector<TPixPoint> p;
  switch (Direction) {
    case 0:
      p = {{L, B - 1}, {L + m, T}, {R - 1, B - 1}};
      break;
    case 1:
      p = {{L, T}, {L + m, B - 1}, {R - 1, T}};
      break;
    case 2:
      p = {{R - 1, T}, {L, T + m}, {R - 1, B - 1}};
      break;
    default:
      p = {{L, T}, {R - 1, T + m}, {L, B - 1}};
      break;
  }
  if (!Outline) {
    DrawPolygonOnCanvas(Canvas, Color, Color, 1, p);
  } else {
    // Two strokes that meet at the tip; the base stays open.
    DrawAALineOnCanvas(Canvas, Color, p[0].X, p[0].Y, p[1].X, p[1].Y);
    DrawAALineOnCanvas(Canvas, Color, p[1].X, p[1].Y, p[2].X, p[2].Y);
  }
}

void DrawArrow(QPainter& Canvas, const ThxRect& Rect, int Direction, TColor Color, bool Outline) {
  DrawArrowLow(Canvas, Rect, Direction, ColorToOpaqueAlphaColor(Color), Outline);
}
void DrawArrowFilled(QPainter& Canvas, const ThxRect& Rect, int Direction, TAlphaColor Color) {
  DrawArrowLow(Canvas, Rect, Direction, Color, false);
}
void DrawArrowOutline(QPainter& Canvas, const ThxRect& Rect, int Direction, TAlphaColor Color) {
  DrawArrowLow(Canvas, Rect, Direction, Color, true);
}
// The variants below differ only in filling and colour type: Up is mapped to direction 0 and
// otherwise to 1, and the opaque ones first turn a TColor into an opaque alpha colour.
void DrawUpDownArrow(QPainter& Canvas, const ThxRect& Rect, bool Up, TAlphaColor Color) {
  DrawArrowFilled(Canvas, Rect, Up ? 0 : 1, Color);
}
void DrawUpDownArrowOpaque(QPainter& Canvas, const ThxRect& Rect, bool Up, TColor Color) {
  DrawUpDownArrow(Canvas, Rect, Up, ColorToOpaqueAlphaColor(Color));
}
void DrawUpDownArrowOutline(QPainter& Canvas, const ThxRect& Rect, bool Up, TAlphaColor Color) {
  DrawArrowOutline(Canvas, Rect, Up ? 0 : 1, Color);
}
void DrawUpDownArrowOutlineOpaque(QPainter& Canvas, const ThxRect& Rect, bool Up, TColor Color) {
  DrawUpDownArrowOutline(Canvas, Rect, Up, ColorToOpaqueAlphaColor(Color));
}

}  // namespace zv
