/*
 * Carries out GDI-style drawing calls on a QPainter. The canvas holds the tools, window origin,
 * pen position and saved states itself, and the drawing methods read the tools at the time of the
 * call, so a changed Pen, Brush or Font counts from the next one. Clips are handled in base units,
 * the painter's coordinates before the window origin is applied, which lets the origin move while
 * the clip stays on the same pixels. Changes to the clip go through CurrentClip and SetClip, and
 * SetClip ends by applying the origin again.
 */
#include "HX.Canvas.h"

#include <QFontMetrics>
#include <QImage>
#include <QWidget>

#include "HX.Bitmap.VCL.h"
#include "HX.SysUtils.h"
#include "HX.ThemeColors.VCL.h"

namespace zv {

QColor ToQColor(TColor Color) {
  TColor rgb = ColorToRGB(Color);
  // Red sits in the lowest byte: 0x0000FF is pure red, 0xFF0000 pure blue.
  return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

QRect ToQRect(const TRect& R) { return QRect(R.Left, R.Top, R.Width(), R.Height()); }

// QRect::right() is the last pixel inside, TRect::Right the first one outside. Ten pixels from 0
// have right() 9 but Right 10, hence left plus width.
TRect FromQRect(const QRect& R) { return TRect(R.left(), R.top(), R.left() + R.width(), R.top() + R.height()); }

int TFont::Size(int PixelsPerInch) const {
  // Height -11 at 96 pixels per inch is 11 * 72 / 96 = 8.25, so 8 points. A resolution below 1
  // counts as 96.
  return static_cast<int>(Round(-static_cast<double>(Height) * 72.0 / (PixelsPerInch < 1 ? 96 : PixelsPerInch)));
}

void TFont::SetSize(int Points, int PixelsPerInch) {
  Height = -static_cast<int>(Round(static_cast<double>(Points) * (PixelsPerInch < 1 ? 96 : PixelsPerInch) / 72.0));
}

QFont TFont::ToQFont() const {
  QFont font(QString::fromStdU16String(Name));
  // Qt accepts only pixel sizes above 0, so height 0 becomes 1; the sign of Height makes no
  // difference here.
  font.setPixelSize(Height == 0 ? 1 : std::abs(Height));
  font.setBold((Style & fsBold) != 0);
  font.setItalic((Style & fsItalic) != 0);
  font.setUnderline((Style & fsUnderline) != 0);
  font.setStrikeOut((Style & fsStrikeOut) != 0);
  font.setHintingPreference(QFont::PreferFullHinting);
  return font;
}

// The painter may arrive already moved, so its transform is kept as the base that window origins
// are added to.
ThxCanvas::ThxCanvas(QPainter& Painter) : FPainter(&Painter), FBaseTransform(Painter.worldTransform()) {}

// FOwnPainter is declared before FPainter and so is ready when FPainter takes its pointer. The
// image must outlive the canvas.
ThxCanvas::ThxCanvas(QImage& Image)
    : FOwnPainter(std::make_unique<QPainter>(&Image)), FPainter(FOwnPainter.get()), FImage(&Image) {}

ThxCanvas::~ThxCanvas() {
  if (!FOwnPainter) {
    // Hand the borrowed painter back as it came.
    FPainter->setWorldTransform(FBaseTransform);
  }
}

void ThxCanvas::ApplyOrigin() {
  // Starting from the base each time keeps successive origins from adding up. With origin (10, 0),
  // logical x 10 lands on base x 0.
  QTransform t = FBaseTransform;
  t.translate(-FOrigin.X, -FOrigin.Y);
  FPainter->setWorldTransform(t);
}

QRect ThxCanvas::DeviceRect() const {
  QPaintDevice* device = FPainter->device();
  return device ? QRect(0, 0, device->width(), device->height()) : QRect();
}

QRegion ThxCanvas::CurrentClip() const {
  // With no clip set, the whole device stands in for it, mapped back to base units so that callers
  // can intersect or subtract at once.
  if (!FPainter->hasClipping()) return QRegion(FBaseTransform.inverted().mapRect(DeviceRect()));
  // clipRegion is in the current logical units: back to base units.
  QTransform t;
  t.translate(-FOrigin.X, -FOrigin.Y);
  return t.map(FPainter->clipRegion());
}

void ThxCanvas::SetClip(const QRegion& BaseRegion) {
  // Qt reads a clip region in the transform of the moment, so the base transform must be in force
  // here; otherwise the region would shift by the window origin.
  FPainter->setWorldTransform(FBaseTransform);
  FPainter->setClipRegion(BaseRegion);
  ApplyOrigin();
}

int ThxCanvas::SaveDC() {
  // The clipping flag is stored apart from the region, because CurrentClip gives a region even
  // when nothing clips.
  FSaved.push_back(State{Pen, Brush, Font, FOrigin, FPainter->hasClipping(), CurrentClip()});
  return static_cast<int>(FSaved.size());
}

bool ThxCanvas::RestoreDC(int SavedDC) {
  // With three states saved, -1 means level 3 and -2 level 2; 0 fits no level and is refused.
  int level = SavedDC < 0 ? static_cast<int>(FSaved.size()) + SavedDC + 1 : SavedDC;
  if (level < 1 || level > static_cast<int>(FSaved.size())) return false;
  // Copied first, since the next line removes this state along with those above it.
  State s = FSaved[level - 1];
  FSaved.resize(level - 1);
  Pen = s.Pen;
  Brush = s.Brush;
  Font = s.Font;
  FOrigin = s.Origin;
  if (s.Clipping) {
    SetClip(s.Clip);
  } else {
    FPainter->setClipping(false);
    ApplyOrigin();
  }
  return true;
}

TPoint ThxCanvas::SetWindowOrg(int X, int Y) {
  TPoint old = FOrigin;
  // The clip must be read before FOrigin changes, as CurrentClip uses the old origin to convert
  // it.
  QRegion clip = CurrentClip();
  bool clipping = FPainter->hasClipping();
  FOrigin = TPoint(X, Y);
  if (clipping) SetClip(clip); else ApplyOrigin();
  return old;
}

// Moving by (5, 0) lowers the origin by 5, so logical x 0 lands 5 pixels further right.
void ThxCanvas::MoveWindowOrg(int DX, int DY) { SetWindowOrg(FOrigin.X - DX, FOrigin.Y - DY); }

void ThxCanvas::IntersectClipRect(const TRect& R) {
  QRegion base = QRegion(ToQRect(R)).translated(-FOrigin.X, -FOrigin.Y);
  SetClip(CurrentClip().intersected(base));
}

void ThxCanvas::ExcludeClipRect(const TRect& R) {
  QRegion base = QRegion(ToQRect(R)).translated(-FOrigin.X, -FOrigin.Y);
  SetClip(CurrentClip().subtracted(base));
}

TRect ThxCanvas::ClipRect() const {
  // This is only a bounding box: a hole cut from the middle by ExcludeClipRect does not show in
  // it.
  QRect box = CurrentClip().boundingRect().translated(FOrigin.X, FOrigin.Y);
  return FromQRect(box);
}

void ThxCanvas::UsePen() {
  if (Pen.Style == psClear) {
    FPainter->setPen(Qt::NoPen);
    return;
  }
  QPen pen(ToQColor(Pen.Color));
  // Width 0 would be a cosmetic pen to Qt, which ignores scaling, so 1 is the least.
  pen.setWidth(Pen.Width < 1 ? 1 : Pen.Width);
  pen.setStyle(Pen.Style == psDash ? Qt::DashLine : Pen.Style == psDot ? Qt::DotLine : Qt::SolidLine);
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  FPainter->setPen(pen);
}

void ThxCanvas::UseBrush() {
  if (Brush.Style == bsClear) FPainter->setBrush(Qt::NoBrush);
  else FPainter->setBrush(QBrush(ToQColor(Brush.Color)));
}

void ThxCanvas::UseFont() {
  FPainter->setFont(Font.ToQFont());
  // Qt draws text in the pen's colour, so this replaces the painter's pen; LineTo calls UsePen
  // again before it strokes.
  FPainter->setPen(ToQColor(Font.Color));
}

void ThxCanvas::FillRect(const TRect& R) {
  if (Brush.Style == bsClear || R.Width() <= 0 || R.Height() <= 0) return;
  FPainter->fillRect(ToQRect(R), ToQColor(Brush.Color));
}

void ThxCanvas::FrameRect(const TRect& R) {
  if (R.Width() <= 0 || R.Height() <= 0) return;
  // The frame takes the brush's colour, not the pen's, and does not look at the brush style.
  QColor c = ToQColor(Brush.Color);
  FPainter->fillRect(QRect(R.Left, R.Top, R.Width(), 1), c);
  FPainter->fillRect(QRect(R.Left, R.Bottom - 1, R.Width(), 1), c);
  FPainter->fillRect(QRect(R.Left, R.Top, 1, R.Height()), c);
  FPainter->fillRect(QRect(R.Right - 1, R.Top, 1, R.Height()), c);
}

void ThxCanvas::Rectangle(const TRect& R) {
  // GDI: the outline lies inside the rectangle, the fill within it.
  if (R.Width() <= 0 || R.Height() <= 0) return;
  // The fill goes first so that the outline covers its edges.
  FillRect(R);
  if (Pen.Style == psClear) return;
  int w = Pen.Width < 1 ? 1 : Pen.Width;
  QColor c = ToQColor(Pen.Color);
  FPainter->fillRect(QRect(R.Left, R.Top, R.Width(), w), c);
  FPainter->fillRect(QRect(R.Left, R.Bottom - w, R.Width(), w), c);
  FPainter->fillRect(QRect(R.Left, R.Top, w, R.Height()), c);
  FPainter->fillRect(QRect(R.Right - w, R.Top, w, R.Height()), c);
}

void ThxCanvas::MoveTo(int X, int Y) { FPenPos = TPoint(X, Y); }

void ThxCanvas::LineTo(int X, int Y) {
  // GDI draws from the start up to, but not including, the end point.
  if (Pen.Style != psClear) {
    int w = std::max(1, Pen.Width);
    QColor c = ToQColor(Pen.Color);
    if (FPenPos.Y == Y && FPenPos.X != X) {
      // From x 10 to x 4 this gives x0 5 and x1 11, pixels 5 to 10: the start is drawn, the end is
      // not.
      int x0 = X > FPenPos.X ? FPenPos.X : X + 1, x1 = X > FPenPos.X ? X : FPenPos.X + 1;
      FPainter->fillRect(QRect(x0, Y, x1 - x0, w), c);
    } else if (FPenPos.X == X && FPenPos.Y != Y) {
      int y0 = Y > FPenPos.Y ? FPenPos.Y : Y + 1, y1 = Y > FPenPos.Y ? Y : FPenPos.Y + 1;
      FPainter->fillRect(QRect(X, y0, w, y1 - y0), c);
    } else if (FPenPos.X != X) {
      UsePen();
      FPainter->drawLine(FPenPos.X, FPenPos.Y, X, Y);
    }
  }
  // The position moves even when a clear pen draws nothing, so a chain of LineTo calls goes on
  // from the right point.
  FPenPos = TPoint(X, Y);
}

void ThxCanvas::TextOut(int X, int Y, const std::u16string& Text) {
  UseFont();
  QFontMetrics fm(FPainter->font());
  if (Brush.Style != bsClear)
    FPainter->fillRect(QRect(X, Y, fm.horizontalAdvance(QString::fromStdU16String(Text)), fm.height()),
                       ToQColor(Brush.Color));
  // Y is the top of the text, but Qt expects the baseline, which lies one ascent lower.
  FPainter->drawText(X, Y + fm.ascent(), QString::fromStdU16String(Text));
}

int ThxCanvas::TextWidth(const std::u16string& Text) {
  return QFontMetrics(Font.ToQFont()).horizontalAdvance(QString::fromStdU16String(Text));
}

// The height of one line of the font, whatever Text holds.
int ThxCanvas::TextHeight(const std::u16string& Text) { return QFontMetrics(Font.ToQFont()).height(); }

int ThxCanvas::DrawText(const std::u16string& Text, TRect& R, uint32_t Format) {
  QFont font = Font.ToQFont();
  QFontMetrics fm(font);
  QString text = QString::fromStdU16String(Text);
  int flags = 0;
  // DT_LEFT and DT_TOP are 0 and cannot be tested, so they are what remains when no other
  // alignment bit is set.
  if (Format & DT_CENTER) flags |= Qt::AlignHCenter;
  else if (Format & DT_RIGHT) flags |= Qt::AlignRight;
  else flags |= Qt::AlignLeft;
  bool single = (Format & DT_SINGLELINE) != 0;
  // As in GDI, centring or bottom alignment counts only together with DT_SINGLELINE.
  if (single && (Format & DT_VCENTER)) flags |= Qt::AlignVCenter;
  else if (single && (Format & DT_BOTTOM)) flags |= Qt::AlignBottom;
  else flags |= Qt::AlignTop;
  if (!single && (Format & DT_WORDBREAK)) flags |= Qt::TextWordWrap;
  // Qt would still break at a line feed, so "a", CR, LF, "b" becomes "a b".
  if (single) text.replace(QLatin1Char('\n'), QLatin1Char(' ')).remove(QLatin1Char('\r'));
  if (!(Format & DT_NOPREFIX)) flags |= Qt::TextShowMnemonic;
  if (Format & DT_EXPANDTABS) flags |= Qt::TextExpandTabs;
  // Qt would mirror a left or right alignment along with the reading order.
  const bool rtl = (Format & DT_RTLREADING) != 0;
  if (rtl) flags |= Qt::AlignAbsolute;
  // Shortened before measuring, so DT_CALCRECT reports the size of the text with its ellipsis.
  if (Format & DT_END_ELLIPSIS) text = fm.elidedText(text, Qt::ElideRight, R.Width());
  QRect box = ToQRect(R);
  if (Format & DT_CALCRECT) {
    // An empty R gets a very large box, so that its size does not limit the measuring; with
    // DT_WORDBREAK the box stays, because its width is the wrapping limit.
    QRect measured = fm.boundingRect(box.isEmpty() && !(Format & DT_WORDBREAK) ? QRect(box.left(), box.top(), 0x7FFF, 0x7FFF) : box,
                                     flags & ~(Qt::AlignHCenter | Qt::AlignRight | Qt::AlignVCenter | Qt::AlignBottom), text);
    R.Right = R.Left + measured.width();
    R.Bottom = R.Top + measured.height();
    return measured.height();
  }
  // The painter's own save and restore keep the clip, font, pen and reading direction set below
  // inside this call.
  FPainter->save();
  // Intersecting keeps the canvas's existing clip in force; replacing it would let text out of
  // that area.
  if (!(Format & DT_NOCLIP)) FPainter->setClipRect(box, Qt::IntersectClip);
  FPainter->setFont(font);
  FPainter->setPen(ToQColor(Font.Color));
  if (rtl) FPainter->setLayoutDirection(Qt::RightToLeft);
  QRect used;
  FPainter->drawText(box, flags, text, &used);
  FPainter->restore();
  return used.height();
}

bool ThxCanvas::BitBlt(int X, int Y, int W, int H, ThxCanvas* Source, int XSrc, int YSrc, uint32_t Rop) {
  if (W <= 0 || H <= 0) return true;
  if (Rop == PATINVERT) {
    QPainter::CompositionMode old = FPainter->compositionMode();
    FPainter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    // XOR undoes itself: the same call a second time brings the old pixels back.
    FPainter->fillRect(QRect(X, Y, W, H), ToQColor(Brush.Color));
    FPainter->setCompositionMode(old);
    return true;
  }
  // Only a canvas opened on an image can be a source; one that borrows a painter has no FImage.
  if (Rop != SRCCOPY || !Source || !Source->FImage) return false;
  // Takes the source's window origin into account: with origin (10, 0), XSrc 10 reads image column
  // 0.
  QPoint src = Source->FPainter->worldTransform().map(QPoint(XSrc, YSrc));
  QPainter::CompositionMode old = FPainter->compositionMode();
  // Source mode overwrites the destination, alpha included, instead of blending with it.
  FPainter->setCompositionMode(QPainter::CompositionMode_Source);
  FPainter->drawImage(QPoint(X, Y), *Source->FImage, QRect(src.x(), src.y(), W, H));
  FPainter->setCompositionMode(old);
  return true;
}

void ThxCanvas::Draw(int X, int Y, TVCLBitmap& Bitmap, bool Enabled) { DrawVCLBitmap(*FPainter, X, Y, Bitmap, Enabled); }

void ThxCanvas::StretchDraw(const TRect& R, TVCLBitmap& Bitmap) {
  DrawVCLBitmap(*FPainter, R.Left, R.Top, R.Width(), R.Height(), Bitmap, true);
}

void Frame3D(ThxCanvas& Canvas, TRect& Rect, TColor TopColor, TColor BottomColor, int Width) {
  Canvas.Brush.Style = bsSolid;
  for (int i = 0; i < Width && Rect.Width() > 0 && Rect.Height() > 0; ++i) {
    Canvas.Brush.Color = TopColor;
    Canvas.FillRect(TRect(Rect.Left, Rect.Top, Rect.Right, Rect.Top + 1));
    Canvas.FillRect(TRect(Rect.Left, Rect.Top, Rect.Left + 1, Rect.Bottom));
    // Painted second, so the top right and bottom left corner pixels take BottomColor. The
    // canvas's brush keeps this colour afterwards.
    Canvas.Brush.Color = BottomColor;
    Canvas.FillRect(TRect(Rect.Left, Rect.Bottom - 1, Rect.Right, Rect.Bottom));
    Canvas.FillRect(TRect(Rect.Right - 1, Rect.Top, Rect.Right, Rect.Bottom));
    Rect = TRect(Rect.Left + 1, Rect.Top + 1, Rect.Right - 1, Rect.Bottom - 1);
  }
}

}  // namespace zv

namespace zv {

void ApplyWidgetFontAndColors(QWidget& Widget, const TFont& Font, TColor Background) {
  Widget.setFont(Font.ToQFont());
  // Starting from the widget's present palette leaves the roles not set here as they were.
  QPalette palette = Widget.palette();
  palette.setColor(QPalette::Base, ToQColor(Background));
  // The font colour is the text of a working control; a disabled one shows
  // the system's grey text, as a disabled edit does.
  palette.setColor(QPalette::Active, QPalette::Text, ToQColor(Font.Color));
  // Set for the inactive group too, so the text keeps its colour when the window loses the focus.
  palette.setColor(QPalette::Inactive, QPalette::Text, ToQColor(Font.Color));
  palette.setColor(QPalette::Disabled, QPalette::Text, ToQColor(SystemColor(COLOR_GRAYTEXT)));
  Widget.setPalette(palette);
}

}  // namespace zv
