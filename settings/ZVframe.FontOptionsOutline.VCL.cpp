/*
 * Edits the outline fields of the text style named by FTextSection. The style list stands for two
 * stored fields, the enabled flag and the position: item 0 is a disabled outline and item n is
 * position n - 1. UpdateControls makes the item from the two fields, and
 * ComboBox_TextOutlineStyleChange makes the fields from the item. Join, size and opacity sit on an
 * inner panel that is enabled as a whole only while a style is chosen.
 */
#include "ZVframe.FontOptionsOutline.VCL.h"

#include "HXctrl.ColorCombo.VCL.h"
#include "HXctrl.ComboBox.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.PopupContainer.VCL.h"
#include "HXctrl.SpinEdit.VCL.h"
#include "HXctrl.TrackBar.VCL.h"
#include "ZVframe.ColorPicker.VCL.h"

namespace zv {

TFrame_FontOptionsOutline::TFrame_FontOptionsOutline(ThxComponent* AOwner) : TFrame_FontOptionsBase(AOwner) {
  SetName(u"Frame_FontOptionsOutline");
  SetBounds(0, 0, 340, 200);
  ThxFrameLayout frame(this, this);
  Panel_TextOutline = frame.Add<ThxPanel>(u"Panel_TextOutline", 0, 0, 340, 200);
  Panel_TextOutline->SetBevelOuter(bvNone);
  Panel_TextOutline->SetAlign(alClient);
  ThxFrameLayout o(this, Panel_TextOutline);
  MakeCaption(o, u"Label_OutlineHeader", u"Outline", 8, 4);
  MakeCaption(o, u"Label_TextOutlineStyle", u"Style", 8, 28);
  ComboBox_TextOutlineStyle =
      MakeList(o, u"ComboBox_TextOutlineStyle", 100, 26, 120, {u"None", u"Outer", u"Center", u"Inner"});
  ComboBox_TextOutlineStyle->OnChange = [this](ThxCustomCombo*) { ComboBox_TextOutlineStyleChange(); };
  MakeCaption(o, u"Label_TextOutlineColor", u"Color", 8, 56);
  ColorCombo_TextOutlineColor = o.Add<ThxColorCombo>(u"ColorCombo_TextOutlineColor", 100, 54, 70);
  ColorCombo_TextOutlineColor->OnDropDown = [this](ThxCustomCombo*) {
    // The colour is written when the picker reports one, and FTextSection is read at that moment,
    // so the write goes to the text style being edited then.
    PopupColorPicker(this, ColorCombo_TextOutlineColor, ColorCombo_TextOutlineColor->SelectedColor(), false, nullptr,
                     nullptr, nullptr, [this](void*, int, TColor Color) {
                       ApplyStyleValue(FTextSection, u"Outline_Color", dtInt,
                                       ThxVariant::Int(static_cast<int32_t>(Color)));
                     });
  };
  Panel_TextOutlineInnerDetail = o.Add<ThxPanel>(u"Panel_TextOutlineInnerDetail", 0, 80, 340, 110);
  Panel_TextOutlineInnerDetail->SetBevelOuter(bvNone);
  ThxFrameLayout d(this, Panel_TextOutlineInnerDetail);
  MakeCaption(d, u"Label_TextOutlineJoin", u"Join", 8, 4);
  ComboBox_TextOutlineJoin = MakeList(d, u"ComboBox_TextOutlineJoin", 100, 2, 120, {u"Round", u"Square", u"Bevel"});
  ComboBox_TextOutlineJoin->OnChange = [this](ThxCustomCombo*) { ComboBox_TextOutlineJoinChange(); };
  MakeCaption(d, u"Label_TextOutlineSize", u"Size", 8, 34);
  MakeSliderPair(d, u"TrackBar_TextOutlineSize", u"SpinEdit_TextOutlineSize", 32, 50, TrackBar_TextOutlineSize,
                 SpinEdit_TextOutlineSize, [this](int Pixels) { OutlineSizeChange(Pixels); });
  MakeCaption(d, u"Label_TextOutlineOpacity", u"Opacity", 8, 64);
  MakeSliderPair(d, u"TrackBar_TextOutlineOpacity", u"SpinEdit_TextOutlineOpacity", 62, 100,
                 TrackBar_TextOutlineOpacity, SpinEdit_TextOutlineOpacity, [this](int Value) {
                   ApplyStyleValue(FTextSection, u"Outline_Opacity", dtInt, ThxVariant::Int(Value));
                 });
}

void TFrame_FontOptionsOutline::UpdateControls() {
  const bool enabled = TextValue(u"Outline_Enabled").ToBoolean();
  // An enabled outline with position 1 gives item 2, Center; a disabled one gives item 0 whatever
  // its position.
  const int style = enabled ? static_cast<int>(TextValue(u"Outline_Position").ToInt64()) + 1 : 0;
  ComboBox_TextOutlineStyle->SetItemIndex(style);
  SetControlsEnabled(Panel_TextOutlineInnerDetail, style != 0);
  // The colour box lies outside the inner panel, so it is loaded for None as well.
  ColorCombo_TextOutlineColor->SetSelectedColor(static_cast<TColor>(TextValue(u"Outline_Color").ToInt64()));
  if (style == 0) {
    // Index -1 selects no join. The early return below keeps the stored details from filling the
    // controls just cleared.
    ComboBox_TextOutlineJoin->SetItemIndex(-1);
    ClearSliderPair(TrackBar_TextOutlineSize, SpinEdit_TextOutlineSize);
    ClearSliderPair(TrackBar_TextOutlineOpacity, SpinEdit_TextOutlineOpacity);
    return;
  }
  ComboBox_TextOutlineJoin->SetItemIndex(static_cast<int>(TextValue(u"Outline_Join").ToInt64()));
  LoadSliderPair(TrackBar_TextOutlineSize, SpinEdit_TextOutlineSize,
                 RatioToPixels(FTargetArea, TextValue(u"Outline_Size").ToDouble()));
  LoadSliderPair(TrackBar_TextOutlineOpacity, SpinEdit_TextOutlineOpacity,
                 static_cast<int>(TextValue(u"Outline_Opacity").ToInt64()));
}

void TFrame_FontOptionsOutline::ComboBox_TextOutlineStyleChange() {
  const int index = ComboBox_TextOutlineStyle->ItemIndex();
  // Both fields go under one lock: a reload after the first write could find the outline still
  // disabled and set the list back to None. Inner, item 3, stores position 2 and then the enabled
  // flag; None stores only the cleared flag.
  UnderOneLock([&] {
    // "None" keeps the position, so a style chosen again comes back.
    if (index > 0)
      ApplyStyleValue(FTextSection, u"Outline_Position", dtByte, ThxVariant::Byte(static_cast<uint8_t>(index - 1)));
    ApplyStyleValue(FTextSection, u"Outline_Enabled", dtBoolean, ThxVariant::Bool(index > 0));
  });
}

void TFrame_FontOptionsOutline::ComboBox_TextOutlineJoinChange() {
  const int index = ComboBox_TextOutlineJoin->ItemIndex();
  // No selection, as UpdateControls leaves it for None, must not be stored: -1 cast to a byte
  // would be 255.
  if (index < 0) return;
  ApplyStyleValue(FTextSection, u"Outline_Join", dtByte, ThxVariant::Byte(static_cast<uint8_t>(index)));
}

void TFrame_FontOptionsOutline::OutlineSizeChange(int Pixels) {
  double ratio = 0;
  // Over an area of 0 there is no ratio to store, so the old size stays.
  if (!PixelsToRatio(FTargetArea, Pixels, ratio)) return;
  ApplyStyleValue(FTextSection, u"Outline_Size", dtNumeric, ThxVariant::Double(ratio));
}

}  // namespace zv
