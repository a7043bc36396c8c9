/*
 * Stacks the popup's rows from top to bottom with a small layout helper, which the reflection
 * popup uses as well. The helper keeps a running top and a column: wide rows and headers first
 * close a tile row that is still open, and Finish, called last, closes the final one and sizes the
 * frame. The frame owns the buttons, so the helper can be a local of the constructor.
 */
#include "ZVframe.InspectorShadowSelector.VCL.h"

#include "HXctrl.HighlightButton.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HX.Strings.h"
#include "HXctrl.Panel.VCL.h"

namespace zv {

namespace {

constexpr int kTile = 48;
constexpr int kGap = 4;
constexpr int kColumns = 3;
constexpr int kRowHeight = 22;

}  // namespace

ThxStyleTileLayout::ThxStyleTileLayout(TFrame_BaseInspectorSelector* Frame, const char16_t* ImageCollection)
    : FFrame(Frame), FImageCollection(ImageCollection) {}

ThxHighlightButton* ThxStyleTileLayout::AddWide(const char16_t* Name, const char16_t* Caption, int ID) {
  EndTileRow();
  auto* button = new ThxHighlightButton(FFrame);
  button->SetName(Name);
  button->SetParent(FFrame->Panel_Main);
  button->SetCaption(Caption);
  button->SetHighlightOnMouseOver(true);
  // The width matches three tiles and the two gaps between them: 3 * 52 - 4 = 152, so the row ends
  // at 156, like the third tile.
  button->SetBounds(kGap, FTop, kColumns * (kTile + kGap) - kGap, kRowHeight);
  button->Tag = ID;
  FFrame->HookIDButton(button);
  FTop += kRowHeight + kGap;
  return button;
}

ThxLabel* ThxStyleTileLayout::AddHeader(const char16_t* Name, const char16_t* Caption) {
  EndTileRow();
  auto* label = new ThxLabel(FFrame);
  label->SetName(Name);
  label->SetParent(FFrame->Panel_Main);
  label->SetCaption(Caption);
  label->SetBounds(kGap, FTop, kColumns * (kTile + kGap) - kGap, 18);
  FTop += 18;
  return label;
}

ThxHighlightButton* ThxStyleTileLayout::AddTile(int ID, bool Hooked) {
  auto* button = new ThxHighlightButton(FFrame);
  button->SetParent(FFrame->Panel_Main);
  button->SetHighlightOnMouseOver(Hooked);
  button->SetBounds(kGap + FColumn * (kTile + kGap), FTop, kTile, kTile);
  button->Icon().SetImageCollectionName(FImageCollection);
  button->Icon().SetImageName(Format(u"%d", ID));
  // An unhooked tile carries -1, so its Tag can't be mistaken for a selectable id; its number only
  // picks the picture.
  button->Tag = Hooked ? ID : -1;
  if (Hooked) FFrame->HookIDButton(button);
  if (++FColumn == kColumns) EndTileRow();
  return button;
}

void ThxStyleTileLayout::EndTileRow() {
  // Nothing is open after a full row, so a header that follows one adds no empty row.
  if (FColumn == 0) return;
  FColumn = 0;
  FTop += kTile + kGap;
}

void ThxStyleTileLayout::Finish() {
  EndTileRow();
  const int width = kGap + kColumns * (kTile + kGap);
  FFrame->SetBounds(0, 0, width, FTop);
  FFrame->Panel_Main->SetBounds(0, 0, width, FTop);
}

TFrame_InspectorShadowSelector::TFrame_InspectorShadowSelector(ThxComponent* AOwner)
    : TFrame_BaseInspectorSelector(AOwner) {
  SetName(u"Frame_InspectorShadowSelector");
  ThxStyleTileLayout layout(this, u"IC_Inspector_Shadows");
  Button_NoShadow = layout.AddWide(u"Button_NoShadow", u"No Shadow", 0);
  Label_Styles = layout.AddHeader(u"Label_Outer", u"Outer");
  FButtons.push_back(Button_NoShadow);
  for (int id = 1; id <= 9; ++id) FButtons.push_back(layout.AddTile(id, true));
  layout.AddHeader(u"Label_Perspective", u"Perspective");
  // Four tiles fill one row and start a second, which Finish closes. They stay out of FButtons, so
  // ButtonOf(10) is null.
  for (int i = 0; i < 4; ++i) FPerspectiveButtons.push_back(layout.AddTile(10 + i, false));
  layout.Finish();
}

ThxHighlightButton* TFrame_InspectorShadowSelector::ButtonOf(int ID) const {
  return ID >= 0 && ID < static_cast<int>(FButtons.size()) ? FButtons[size_t(ID)] : nullptr;
}

}  // namespace zv
