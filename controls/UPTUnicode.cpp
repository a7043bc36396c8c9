/*
 * Measures and draws UTF-16 text on a canvas through Qt, and finds the file-system path of an item
 * list. The drawing takes font, colours and brush from the canvas, and drive paths come from the
 * shell's cached drive list.
 */
#include "UPTUnicode.h"

#include <QFontMetrics>

#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "Platform.KnownFolders.h"
#include "UPTShellUtils.h"

namespace zv {

// The height is that of the font's line, so empty text has width 0 but still a height.
void WideCanvasTextExtent(ThxCanvas& Canvas, const std::u16string& Text, TSize& Size) {
  Size = TSize();
  const QFontMetrics metrics(Canvas.Font.ToQFont());
  Size.cx = metrics.horizontalAdvance(QString::fromStdU16String(Text));
  Size.cy = metrics.height();
}

int WideCanvasTextWidth(ThxCanvas& Canvas, const std::u16string& Text) {
  TSize size;
  WideCanvasTextExtent(Canvas, Text, size);
  return size.cx;
}

void WideCanvasTextRect(ThxCanvas& Canvas, const TRect& Rect, int X, int Y, const std::u16string& Text,
                        uint32_t TextFlags, bool RightToLeft) {
  const bool rtl = (TextFlags & ETO_RTLREADING) && RightToLeft;
  if (rtl) X += WideCanvasTextWidth(Canvas, Text) + 1;
  QPainter& painter = Canvas.Painter();
  painter.save();
  const QRect clip = ToQRect(Rect);
  // Intersecting keeps a clip the caller has set; replacing it would let the text paint outside
  // that area.
  painter.setClipRect(clip, painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
  if (Canvas.Brush.Style != bsClear) painter.fillRect(clip, ToQColor(Canvas.Brush.Color));
  const QFont font = Canvas.Font.ToQFont();
  painter.setFont(font);
  painter.setPen(ToQColor(Canvas.Font.Color));
  // Right-to-left reading keeps the text's order of a right-to-left line.
  if (rtl) painter.setLayoutDirection(Qt::RightToLeft);
  // Y is the top of the text while drawText wants the baseline: Y 10 with an ascent of 12 draws at
  // 22.
  painter.drawText(X, Y + QFontMetrics(font).ascent(), QString::fromStdU16String(Text));
  painter.restore();
}

bool GetPathFromPIDL(const TItemIDList* PIDL, std::u16string& Path) {
  Path.clear();
  if (!PIDL) return false;
  switch (PIDL->Kind) {
    case TItemIDKind::Desktop: {
      std::string desktop = platform::KnownFolderPath(platform::KnownFolder::Desktop);
      while (desktop.size() > 1 && desktop.back() == '/') desktop.pop_back();
      Path = Utf8ToUtf16(desktop);
      break;
    }
    case TItemIDKind::Path:
      Path = PIDL->Path;
      break;
    case TItemIDKind::Drive: {
      platform::ThxOpticalDrive drive;
      // An unmounted or vanished drive leaves Path empty, and the result is false.
      if (FindOpticalDrive(PIDL->Path, drive)) Path = Utf8ToUtf16(drive.MountPath);
      break;
    }
  }
  return !Path.empty();
}

}  // namespace zv
