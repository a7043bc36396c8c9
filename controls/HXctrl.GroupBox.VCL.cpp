/*
 * Fills the client area with the box's own colour when seClient is set, then has the base class
 * paint.
 */
#include "HXctrl.GroupBox.VCL.h"

namespace zv {

ThxGroupBox::ThxGroupBox(ThxComponent* AOwner) : TGroupBox(AOwner) {
  SetDoubleBuffered(true);
  SetParentBackground(false);
}

void ThxGroupBox::Paint(ThxCanvas& Canvas) {
  if (StyleElements() & seClient) {
    Canvas.Brush.Style = bsSolid;
    Canvas.Brush.Color = Color();
    Canvas.FillRect(ClientRect());
  }
  TGroupBox::Paint(Canvas);
}

}  // namespace zv
