// The slide gutter: the narrow column at the left edge of an outline
// editor. Beside each slide it shows the slide's number and a small slide
// picture, short hints beside the first lines of typed parts, a one-pixel
// bar in the slide's label colour with separator lines between slides and
// label groups, the highlight band of the active slide and of the slide
// under a drag, and the drop line of a drag. Presses, moves, releases and
// double-clicks are handed to the editor as if they had happened at its
// left edge; drags over the gutter are the editor's.
//
// The gutter never owns its editor: the editor's removal (its free
// notification) leaves the gutter painting only its background. Main
// thread only.
#pragma once

#include <memory>

#include "HX.PictureHelper.h"
#include "HXctrl.Controls.VCL.h"

namespace zv {

class ThxOutlineEdit;

class ThxSlideGutter : public ThxCustomControl {
 public:
  explicit ThxSlideGutter(ThxComponent* AOwner);
  ~ThxSlideGutter() override;

  ThxOutlineEdit* OutlineEdit() const { return FOutlineEdit; }
  // Wires the editor: its gutter updates refresh this gutter.
  void SetOutlineEdit(ThxOutlineEdit* Value);
  ThxPictureHelper& SlidePictureNormal() const { return *FSlidePictureNormal; }
  ThxPictureHelper& SlidePictureSelected() const { return *FSlidePictureSelected; }
  // Copies the given picture's settings into the owned picture.
  void SetSlidePictureNormal(const ThxPictureHelper& Value) { Value.AssignTo(*FSlidePictureNormal); }
  void SetSlidePictureSelected(const ThxPictureHelper& Value) { Value.AssignTo(*FSlidePictureSelected); }
  TColor GutterColor() const { return FGutterColor; }
  void SetGutterColor(TColor Value);
  int MaxTextWidth() const { return FMaxTextWidth; }
  int IconHeight() const { return FIconHeight; }

  // Recomputes the width and repaints at once.
  void RefreshData();
  // The 0-based slide at a gutter point, -1 for none; without Anywhere only
  // the number row and the left three quarters of the gutter hit.
  int GetSlideIndexAtYPos(int XPos, int YPos, bool Anywhere);
  void PaintToCanvas(ThxCanvas& Canvas);
  void Paint(ThxCanvas& Canvas) override { PaintToCanvas(Canvas); }
  void WndProc(TMessage& Message) override;
  void Loaded() override;
  void Notification(ThxComponent* AComponent, TOperation Operation) override;
  // Drags over and onto the gutter are the editor's.
  void DragOver(ThxComponent* Source, int X, int Y, int State, bool& Accept) override;
  void DragDrop(ThxComponent* Source, int X, int Y) override;
  bool TakesDragOver() const override { return true; }

 private:
  void UpdateWidth();
  int ScaledRound(double Value) const;
  int EditorX(int X) const;

  std::unique_ptr<ThxPictureHelper> FSlidePictureNormal;
  std::unique_ptr<ThxPictureHelper> FSlidePictureSelected;
  int FMaxTextWidth = 0;
  int FIconHeight = 0;
  ThxOutlineEdit* FOutlineEdit = nullptr;
  TColor FGutterColor = clNone;
};

}  // namespace zv
