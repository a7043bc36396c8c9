/*
 * Builds the gutter at the left and the editor in the remaining space, gives each a pointer to the
 * other, and colours the gutter from the theme. The selector mode is kept in the editor alone; the
 * frame only passes it through.
 */
#include "ZVframe.OutlineView.VCL.h"

#include "HX.ThemeColors.VCL.h"
#include "ZVctrl.OutlineEdit.VCL.h"
#include "ZVctrl.SlideGutter.VCL.h"

namespace zv {

TFrame_OutlineView::TFrame_OutlineView(ThxComponent* AOwner) : TFrame_Base(AOwner) {
  SetBounds(0, 0, 320, 240);
  SlideGutter = new ThxSlideGutter(this);
  SlideGutter->SetName(u"SlideGutter");
  SlideGutter->SetParent(this);
  SlideGutter->SetAlign(alLeft);
  for (ThxPictureHelper* picture : {&SlideGutter->SlidePictureNormal(), &SlideGutter->SlidePictureSelected()}) {
    picture->SetImageCollectionName(u"svg_buttons_small");
    picture->SetImageName(u"image");
  }
  OutlineEdit = new ThxOutlineEdit(this);
  OutlineEdit->SetName(u"OutlineEdit");
  OutlineEdit->SetParent(this);
  OutlineEdit->SetAlign(alClient);
  SlideGutter->SetOutlineEdit(OutlineEdit);
  OutlineEdit->SetGutter(SlideGutter);
  // Comes last because it colours the gutter, which has to exist by then.
  ThemeChanged();
}

bool TFrame_OutlineView::SelectorMode() const { return OutlineEdit->SelectorMode(); }

void TFrame_OutlineView::SetSelectorMode(bool Value) { OutlineEdit->SetSelectorMode(Value); }

void TFrame_OutlineView::ThemeChanged() {
  SlideGutter->SetColor(OutlineThemeColor(&ThxThemeColorItem::Window));
  SlideGutter->SetGutterColor(OutlineThemeColor(&ThxThemeColorItem::MixBar));
}

}  // namespace zv
