/*
 * Builds the shadow controls for one text style and carries values both ways between them and the
 * style's fields. An edit runs from a control's handler, directly or through ShadowAngleChange or
 * ShadowRatioChange, into ApplyStyleValue for FTextSection; UpdateControls goes the other way and
 * fills the controls from TextValue. Offset and blur are stored as ratios and shown as pixels, so
 * both directions must convert with the same FTargetArea. Angle, opacity and colour are stored as
 * integers.
 */
#include "ZVframe.FontOptionsShadow.VCL.h"

#include <algorithm>

#include "HXctrl.Button.VCL.h"
#include "HXctrl.ColorCombo.VCL.h"
#include "HXctrl.ComboBox.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.PopupContainer.VCL.h"
#include "HXctrl.SpinEdit.VCL.h"
#include "HXctrl.TrackBar.VCL.h"
#include "ZVframe.ColorPicker.VCL.h"

namespace zv {

TFrame_FontOptionsShadow::TFrame_FontOptionsShadow(ThxComponent* AOwner) : TFrame_FontOptionsBase(AOwner) {
  SetName(u"Frame_FontOptionsShadow");
  SetBounds(0, 0, 340, 240);
  ThxFrameLayout frame(this, this);
  Panel_TextShadow = frame.Add<ThxPanel>(u"Panel_TextShadow", 0, 0, 340, 240);
  Panel_TextShadow->SetBevelOuter(bvNone);
  Panel_TextShadow->SetAlign(alClient);
  ThxFrameLayout s(this, Panel_TextShadow);
  MakeCaption(s, u"Label_ShadowHeader", u"Shadow", 8, 4);
  MakeCaption(s, u"Label_TextShadowStyle", u"Style", 8, 28);
  ComboBox_TextShadowStyle = MakeList(s, u"ComboBox_TextShadowStyle", 100, 26, 120, {u"None", u"Enabled"});
  ComboBox_TextShadowStyle->OnChange = [this](ThxCustomCombo*) { ComboBox_TextShadowStyleChange(); };
  MakeCaption(s, u"Label_TextShadowColor", u"Color", 8, 56);
  ColorCombo_TextShadowColor = s.Add<ThxColorCombo>(u"ColorCombo_TextShadowColor", 100, 54, 70);
  // Dropping down opens the colour picker at the current colour instead of a list. The picked
  // colour goes straight to the style; the combo's own colour is set in UpdateControls.
  ColorCombo_TextShadowColor->OnDropDown = [this](ThxCustomCombo*) {
    PopupColorPicker(this, ColorCombo_TextShadowColor, ColorCombo_TextShadowColor->SelectedColor(), false, nullptr,
                     nullptr, nullptr, [this](void*, int, TColor Color) {
                       // Stored as a signed 32-bit integer, which UpdateControls casts back to
                       // TColor.
                       ApplyStyleValue(FTextSection, u"Shadow_Color", dtInt,
                                       ThxVariant::Int(static_cast<int32_t>(Color)));
                     });
  };
  // The detail controls share this panel so that one SetControlsEnabled call switches them
  // together. Style and colour sit outside it and are not touched by that call.
  Panel_TextShadowInnerDetail = s.Add<ThxPanel>(u"Panel_TextShadowInnerDetail", 0, 80, 340, 150);
  Panel_TextShadowInnerDetail->SetBevelOuter(bvNone);
  ThxFrameLayout d(this, Panel_TextShadowInnerDetail);
  MakeCaption(d, u"Label_TextShadowAngle", u"Angle", 8, 6);
  SpinEdit_TextShadowAngle = d.Add<ThxSpinEdit>(u"SpinEdit_TextShadowAngle", 100, 4, 64);
  SpinEdit_TextShadowAngle->SetMinValue(0);
  SpinEdit_TextShadowAngle->SetMaxValue(359);
  // An emptied box holds no angle, so nothing is written while the user clears it to type another
  // number.
  SpinEdit_TextShadowAngle->OnChange = [this](ThxComponent*) {
    if (!SpinEdit_TextShadowAngle->Text().empty()) ShadowAngleChange(SpinEdit_TextShadowAngle->Value());
  };
  SpinDial_TextShadowAngle = d.Add<ThxSpinDial>(u"SpinDial_TextShadowAngle", 170, 0, 30, 30);
  SpinDial_TextShadowAngle->OnChange = [this](ThxComponent*) { ShadowAngleChange(SpinDial_TextShadowAngle->Angle()); };
  // The dial's face darkens while pressed; its indicator lights up for as
  // long as the mouse holds it.
  ThxButtonPictures& dial = SpinDial_TextShadowAngle->Pictures();
  for (ThxPictureHelperTC* picture : {&dial.Normal(), &dial.Down()}) picture->SetImageCollectionName(u"svg_light");
  dial.Normal().SetImageName(u"angle_off");
  dial.Down().SetImageName(u"angle_on");
  SpinDial_TextShadowAngle->Indicator().SetImageCollectionName(u"svg_light");
  SpinDial_TextShadowAngle->Indicator().SetImageName(u"angle_divet_off");
  SpinDial_TextShadowAngle->OnMouseDown = [this](ThxControl*, TMouseButton Button, TShiftState, int, int) {
    if (Button == mbLeft) SpinDial_TextShadowAngle->Indicator().SetImageName(u"angle_divet_on");
  };
  SpinDial_TextShadowAngle->OnMouseUp = [this](ThxControl*, TMouseButton Button, TShiftState, int, int) {
    if (Button == mbLeft) SpinDial_TextShadowAngle->Indicator().SetImageName(u"angle_divet_off");
  };
  MakeCaption(d, u"Label_TextShadowOffset", u"Offset", 8, 40);
  // The pair works in whole pixels, and ShadowRatioChange turns them into the stored ratio.
  // Passing the field name lets offset and blur share that method.
  MakeSliderPair(d, u"TrackBar_TextShadowOffset", u"SpinEdit_TextShadowOffset", 38, 100, TrackBar_TextShadowOffset,
                 SpinEdit_TextShadowOffset, [this](int Pixels) { ShadowRatioChange(u"Shadow_Offset", Pixels); });
  MakeCaption(d, u"Label_TextShadowBlur", u"Blur", 8, 70);
  MakeSliderPair(d, u"TrackBar_TextShadowBlur", u"SpinEdit_TextShadowBlur", 68, 50, TrackBar_TextShadowBlur,
                 SpinEdit_TextShadowBlur, [this](int Pixels) { ShadowRatioChange(u"Shadow_Blur", Pixels); });
  MakeCaption(d, u"Label_TextShadowOpacity", u"Opacity", 8, 100);
  // Opacity is written as the number shown, without conversion by the target area.
  MakeSliderPair(d, u"TrackBar_TextShadowOpacity", u"SpinEdit_TextShadowOpacity", 98, 100, TrackBar_TextShadowOpacity,
                 SpinEdit_TextShadowOpacity, [this](int Value) {
                   ApplyStyleValue(FTextSection, u"Shadow_Opacity", dtInt, ThxVariant::Int(Value));
                 });
}

void TFrame_FontOptionsShadow::UpdateControls() {
  const bool enabled = TextValue(u"Shadow_Enabled").ToBoolean();
  // The indexes follow the list order given in the constructor: 0 is None, 1 is Enabled.
  ComboBox_TextShadowStyle->SetItemIndex(enabled ? 1 : 0);
  SetControlsEnabled(Panel_TextShadowInnerDetail, enabled);
  // Loaded before the early return, so the stored colour shows even while the shadow is off.
  ColorCombo_TextShadowColor->SetSelectedColor(static_cast<TColor>(TextValue(u"Shadow_Color").ToInt64()));
  // The angle box is left blank rather than at 0, which would read as a real angle. The return
  // keeps the loads below from filling the details again.
  if (!enabled) {
    SpinEdit_TextShadowAngle->SetTextNoChange(u"");
    SpinDial_TextShadowAngle->SetAngle(0);
    ClearSliderPair(TrackBar_TextShadowOffset, SpinEdit_TextShadowOffset);
    ClearSliderPair(TrackBar_TextShadowBlur, SpinEdit_TextShadowBlur);
    ClearSliderPair(TrackBar_TextShadowOpacity, SpinEdit_TextShadowOpacity);
    return;
  }
  // Brings a stored angle into the box's range by clamping, not by wrapping: 400 becomes 359 and
  // -10 becomes 0.
  const int angle = std::clamp(static_cast<int>(TextValue(u"Shadow_Angle").ToInt64()), 0, 359);
  SpinEdit_TextShadowAngle->SetValueNoChange(angle);
  // The dial takes its angle from the box, so the two show the same number.
  SpinDial_TextShadowAngle->SetAngle(SpinEdit_TextShadowAngle->Value());
  LoadSliderPair(TrackBar_TextShadowOffset, SpinEdit_TextShadowOffset,
                 RatioToPixels(FTargetArea, TextValue(u"Shadow_Offset").ToDouble()));
  LoadSliderPair(TrackBar_TextShadowBlur, SpinEdit_TextShadowBlur,
                 RatioToPixels(FTargetArea, TextValue(u"Shadow_Blur").ToDouble()));
  LoadSliderPair(TrackBar_TextShadowOpacity, SpinEdit_TextShadowOpacity,
                 static_cast<int>(TextValue(u"Shadow_Opacity").ToInt64()));
}

void TFrame_FontOptionsShadow::ComboBox_TextShadowStyleChange() {
  // Index 0 and the no-selection index -1 both switch the shadow off.
  ApplyStyleValue(FTextSection, u"Shadow_Enabled", dtBoolean,
                  ThxVariant::Bool(ComboBox_TextShadowStyle->ItemIndex() > 0));
}

void TFrame_FontOptionsShadow::ShadowAngleChange(int Degrees) {
  ApplyStyleValue(FTextSection, u"Shadow_Angle", dtInt, ThxVariant::Int(Degrees));
}

void TFrame_FontOptionsShadow::ShadowRatioChange(const std::u16string& FieldName, int Pixels) {
  double ratio = 0;
  // Without a usable ratio nothing is written, and the stored offset or blur stays as it was.
  if (!PixelsToRatio(FTargetArea, Pixels, ratio)) return;
  ApplyStyleValue(FTextSection, FieldName, dtNumeric, ThxVariant::Double(ratio));
}

}  // namespace zv
