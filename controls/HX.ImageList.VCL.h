// The stand-in for the VCL image list: pictures of one fixed size, drawn by
// index onto a canvas, with up to 15 of them marked as overlay images that
// can be drawn over another picture (ImageList_SetOverlayImage and the
// overlay mask of ImageList_Draw). Pictures are kept as premultiplied ARGB
// and scaled to the list's size when added. A picture drawn over a
// background colour other than clNone gets the background filled first.
// Drawing an index that is not in the list draws nothing. Main thread only.
#pragma once

#include <QImage>
#include <vector>

#include "HX.Canvas.h"

namespace zv {

class TImageList {
 public:
  TImageList(int AWidth, int AHeight);

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  int Count() const { return static_cast<int>(FImages.size()); }
  // Appends the picture (a null one counts as an empty picture, so indexes
  // stay where callers expect them); returns its index.
  int Add(const QImage& Image);
  const QImage& Image(int Index) const;

  // Makes the picture at ImageIndex overlay number Overlay (1 to 15); false
  // for numbers or indexes out of range.
  bool SetOverlayImage(int ImageIndex, int Overlay);
  // The picture index of an overlay number, -1 when none is set.
  int OverlayImage(int Overlay) const;

  TColor BkColor() const { return FBkColor; }
  void SetBkColor(TColor Value) { FBkColor = Value; }

  // Draws the picture at (X, Y), with overlay number Overlay (1 to 15) over
  // it when one is given and set.
  void Draw(ThxCanvas& Canvas, int X, int Y, int Index, int Overlay = 0) const;

 private:
  int FWidth, FHeight;
  std::vector<QImage> FImages;
  int FOverlays[16];
  TColor FBkColor = clNone;
};

}  // namespace zv
