/*
 * Keeps same-sized pictures in a vector and paints them by index, optionally with a second picture
 * from an overlay slot on top.
 */
#include "HX.ImageList.VCL.h"

#include <algorithm>

namespace zv {

TImageList::TImageList(int AWidth, int AHeight) : FWidth(AWidth), FHeight(AHeight) {
  // -1 marks a free slot; slot 0 is never assigned.
  std::fill(std::begin(FOverlays), std::end(FOverlays), -1);
}

int TImageList::Add(const QImage& Image) {
  QImage picture(FWidth, FHeight, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  if (!Image.isNull()) {
    QImage source = Image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (source.size() != picture.size())
      source = source.scaled(FWidth, FHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&picture);
    painter.drawImage(0, 0, source);
  }
  FImages.push_back(picture);
  return Count() - 1;
}

// Throws std::out_of_range for a bad index, unlike Draw, which just returns.
const QImage& TImageList::Image(int Index) const { return FImages.at(Index); }

bool TImageList::SetOverlayImage(int ImageIndex, int Overlay) {
  if (Overlay < 1 || Overlay > 15 || ImageIndex < 0 || ImageIndex >= Count()) return false;
  // Stores the index and not a copy of the picture; setting a slot again replaces it.
  FOverlays[Overlay] = ImageIndex;
  return true;
}

int TImageList::OverlayImage(int Overlay) const {
  return Overlay >= 1 && Overlay <= 15 ? FOverlays[Overlay] : -1;
}

void TImageList::Draw(ThxCanvas& Canvas, int X, int Y, int Index, int Overlay) const {
  if (Index < 0 || Index >= Count()) return;
  QPainter& painter = Canvas.Painter();
  if (FBkColor != clNone) painter.fillRect(QRect(X, Y, FWidth, FHeight), ToQColor(FBkColor));
  painter.drawImage(X, Y, FImages[Index]);
  // The default Overlay of 0 gives -1 here, so no second picture is drawn.
  const int overlay = OverlayImage(Overlay);
  if (overlay >= 0) painter.drawImage(X, Y, FImages[overlay]);
}

}  // namespace zv
