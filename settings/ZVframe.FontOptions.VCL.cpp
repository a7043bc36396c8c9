/*
 * Lays out the controls for one text style and carries values both ways between them and the
 * edited elements. UpdateControls reads the first element's values into the controls; a handler
 * reads its control and calls ApplyStyleValue, which writes to the whole set of elements and asks
 * for a refresh through UpdateUI. Handlers that store two fields wrap them in UnderOneLock, so the
 * refresh comes once, after both. The three option setters decide which controls are visible, and
 * FSliderMouseDown tells the size slider's handler whether a drag is under way.
 */
#include "ZVframe.FontOptions.VCL.h"

#include <algorithm>
#include <cmath>

#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.CheckBox.VCL.h"
#include "HXctrl.ColorCombo.VCL.h"
#include "HXctrl.ComboBox.VCL.h"
#include "HXctrl.FontCombo.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.SpinEdit.VCL.h"
#include "HXctrl.TrackBar.VCL.h"
#include "ZVframe.ColorPicker.VCL.h"

namespace zv {

namespace {

// The limits serve twice, as the spin box's range in the constructor and as the clamp on typed
// text in SpinEdit_TextFontSizeChange, so a change here keeps both in step.
constexpr int kMinPoints = 14;
constexpr int kMaxPoints = 250;

// An integer typed into an edit (blanks around it allowed); false otherwise.
bool TypedInteger(const std::u16string& Text, int& Value) {
  const std::u16string t = Trim(Text);
  if (t.empty()) return false;
  size_t i = 0;
  const bool negative = t[0] == u'-';
  if (negative || t[0] == u'+') ++i;
  if (i >= t.size()) return false;
  long long n = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < u'0' || t[i] > u'9') return false;
    // Capping at 2^40 inside the loop keeps a long run of digits from overflowing, yet stays above
    // the int range, so the clamp below still sees a number that is too large: 99999999999 ends as
    // 2147483647.
    n = std::min<long long>(n * 10 + (t[i] - u'0'), 1LL << 40);
  }
  n = negative ? -n : n;
  Value = static_cast<int>(std::clamp<long long>(n, INT32_MIN, INT32_MAX));
  return true;
}

}  // namespace

TFrame_FontOptions::TFrame_FontOptions(ThxComponent* AOwner) : TFrame_FontOptionsBase(AOwner) {
  SetName(u"Frame_FontOptions");
  SetBounds(0, 0, 340, 330);
  ThxFrameLayout frame(this, this);
  Panel_Font = frame.Add<ThxPanel>(u"Panel_Font", 0, 0, 340, 220);
  Panel_Font->SetBevelOuter(bvNone);
  Panel_Font->SetAlign(alTop);
  ThxFrameLayout f(this, Panel_Font);
  f.Add<ThxLabel>(u"Label_FontHeader", 8, 4, 200, 18)->SetCaption(u"Font");
  MakeCaption(f, u"Label_TextFontName", u"Font Name", 8, 28);
  ComboBox_TextFontName = f.Add<ThxFontCombo>(u"ComboBox_TextFontName", 100, 26, 230);
  ComboBox_TextFontName->OnSelect = [this](ThxComboBox*) { ComboBox_TextFontNameSelect(); };
  MakeCaption(f, u"Label_TextFontStyle", u"Style", 8, 56);
  ComboBox_TextFontStyle =
      MakeList(f, u"ComboBox_TextFontStyle", 100, 54, 120, {u"Regular", u"Bold", u"Italic", u"Bold Italic"});
  ComboBox_TextFontStyle->OnChange = [this](ThxCustomCombo*) { ComboBox_TextFontStyleChange(); };
  MakeCaption(f, u"Label_TextFontSize", u"Size", 8, 84);
  SpinEdit_TextFontSize = f.Add<ThxSpinEdit>(u"SpinEdit_TextFontSize", 100, 82, 70);
  SpinEdit_TextFontSize->SetMinValue(kMinPoints);
  SpinEdit_TextFontSize->SetMaxValue(kMaxPoints);
  SpinEdit_TextFontSize->SetValueNoChange(100);
  SpinEdit_TextFontSize->OnChange = [this](ThxComponent*) { SpinEdit_TextFontSizeChange(); };
  // The minus button, slider and plus button take the same place as the spin box;
  // SetFontSizeOption shows one set or the other.
  Button_FontMinus = f.Add<ThxRepeatingSpeedButton>(u"Button_FontMinus", 100, 82, 22);
  Button_FontMinus->SetCaption(u"-");
  Button_FontMinus->OnClick = [this](ThxComponent*) { Button_FontMinusClick(); };
  TrackBar_FontSize = f.Add<ThxTrackBar>(u"TrackBar_FontSize", 124, 80, 180, 26);
  TrackBar_FontSize->SetMin(50);
  TrackBar_FontSize->SetMax(150);
  TrackBar_FontSize->SetPageSize(10);
  TrackBar_FontSize->SetPositionNoChange(100);
  TrackBar_FontSize->OnChange = [this](ThxControl*) { TrackBar_FontSizeChange(); };
  TrackBar_FontSize->OnMouseDown = [this](ThxControl*, TMouseButton Button, TShiftState, int, int) {
    if (Button == mbLeft) FSliderMouseDown = true;
  };
  TrackBar_FontSize->OnMouseUp = [this](ThxControl*, TMouseButton Button, TShiftState, int, int) {
    if (Button == mbLeft) FSliderMouseDown = false;
  };
  Button_FontPlus = f.Add<ThxRepeatingSpeedButton>(u"Button_FontPlus", 306, 82, 22);
  Button_FontPlus->SetCaption(u"+");
  Button_FontPlus->OnClick = [this](ThxComponent*) { Button_FontPlusClick(); };
  MakeCaption(f, u"Label_TextFontColor", u"Color", 8, 112);
  ColorCombo_TextFontColor = f.Add<ThxColorCombo>(u"ColorCombo_TextFontColor", 100, 110, 70);
  ColorCombo_TextFontColor->OnDropDown = [this](ThxCustomCombo*) { ColorCombo_TextFontColorDropDown(); };
  CheckBox_TextUnderline = f.Add<ThxCheckBox>(u"CheckBox_TextUnderline", 8, 138, 100);
  CheckBox_TextUnderline->SetCaption(u"Underline");
  CheckBox_TextUnderline->OnClick = [this](ThxComponent*) {
    ApplyStyleValue(FTextSection, u"Font_Underline", dtBoolean, ThxVariant::Bool(CheckBox_TextUnderline->Checked()));
  };
  CheckBox_TextSuperscript = f.Add<ThxCheckBox>(u"CheckBox_TextSuperscript", 112, 138, 100);
  CheckBox_TextSuperscript->SetCaption(u"Superscript");
  CheckBox_TextSuperscript->OnClick = [this](ThxComponent*) {
    ApplyStyleValue(FTextSection, u"Font_Superscript", dtBoolean,
                    ThxVariant::Bool(CheckBox_TextSuperscript->Checked()));
  };
  CheckBox_TextSubscript = f.Add<ThxCheckBox>(u"CheckBox_TextSubscript", 216, 138, 100);
  CheckBox_TextSubscript->SetCaption(u"Subscript");
  CheckBox_TextSubscript->OnClick = [this](ThxComponent*) {
    ApplyStyleValue(FTextSection, u"Font_Subscript", dtBoolean, ThxVariant::Bool(CheckBox_TextSubscript->Checked()));
  };
  MakeCaption(f, u"Label_TextFontOpacity", u"Opacity", 8, 168);
  MakeSliderPair(f, u"TrackBar_TextFontOpacity", u"SpinEdit_TextFontOpacity", 166, 100, TrackBar_TextFontOpacity,
                 SpinEdit_TextFontOpacity,
                 [this](int Value) { ApplyStyleValue(FTextSection, u"Font_Opacity", dtInt, ThxVariant::Int(Value)); });
  // These handlers bracket a drag with BeginLiveChange and EndLiveChange, so the controllers'
  // ChangeBegin and ChangeEnd enclose the opacity writes made while dragging.
  TrackBar_TextFontOpacity->OnMouseDown = [this](ThxControl*, TMouseButton, TShiftState, int, int) {
    BeginLiveChange();
  };
  TrackBar_TextFontOpacity->OnMouseUp = [this](ThxControl*, TMouseButton, TShiftState, int, int) {
    EndLiveChange();
  };

  Panel_TextAlignments = frame.Add<ThxPanel>(u"Panel_TextAlignments", 0, 220, 340, 90);
  Panel_TextAlignments->SetBevelOuter(bvNone);
  Panel_TextAlignments->SetAlign(alTop);
  ThxFrameLayout a(this, Panel_TextAlignments);
  a.Add<ThxLabel>(u"Label_AlignmentHeader", 8, 4, 200, 18)->SetCaption(u"Alignment");
  Label_TextAlignment = MakeCaption(a, u"Label_TextAlignment", u"Text Alignment", 8, 28);
  ComboBox_TextAlignment = MakeList(a, u"ComboBox_TextAlignment", 120, 26, 120, {u"Left", u"Center", u"Right"});
  ComboBox_TextAlignment->OnChange = [this](ThxCustomCombo*) { ComboBox_TextAlignmentChange(); };
  Label_TextVerticalAlignment = MakeCaption(a, u"Label_TextVerticalAlignment", u"Vertical Align", 8, 56);
  ComboBox_TextVerticalAlignment =
      MakeList(a, u"ComboBox_TextVerticalAlignment", 120, 54, 120, {u"Top", u"Center", u"Bottom"});
  ComboBox_TextVerticalAlignment->OnChange = [this](ThxCustomCombo*) { ComboBox_TextVerticalAlignmentChange(); };
  ComboBox_TextVerticalAlignmentLimited =
      MakeList(a, u"ComboBox_TextVerticalAlignmentLimited", 120, 54, 120, {u"Top", u"Bottom"});
  ComboBox_TextVerticalAlignmentLimited->OnChange = [this](ThxCustomCombo*) {
    ComboBox_TextVerticalAlignmentLimitedChange();
  };
  SetFontSizeOption(fsoNormal);
  SetVertAlignOption(fvaoNormal);
}

// fsoNormal gives an editable spin box, fsoDisabled the same box read-only, and fsoRelative hides
// it in favour of the slider and its two buttons. Stored values are not touched.
void TFrame_FontOptions::SetFontSizeOption(ThxFontSizeOption Value) {
  FFontSizeOption = Value;
  SpinEdit_TextFontSize->SetVisible(Value != fsoRelative);
  SpinEdit_TextFontSize->SetReadOnly(Value != fsoNormal);
  for (ThxControl* c : {static_cast<ThxControl*>(TrackBar_FontSize), static_cast<ThxControl*>(Button_FontMinus),
                        static_cast<ThxControl*>(Button_FontPlus)})
    c->SetVisible(Value == fsoRelative);
}

void TFrame_FontOptions::SetHorzAlignOption(ThxFontHorzAlignOption Value) {
  FHorzAlignOption = Value;
  Label_TextAlignment->SetVisible(Value != fhaoNone);
  ComboBox_TextAlignment->SetVisible(Value != fhaoNone);
  LayoutAlignments();
  UpdateUI();
}

// Both lists edit the same Vertical_Alignment field in the same place, so at most one is visible.
// The layout is redone because a hidden row gives up its space, and UpdateUI follows because
// UpdateControls settles whether the panel is shown at all.
void TFrame_FontOptions::SetVertAlignOption(ThxFontVertAlignOption Value) {
  FVertAlignOption = Value;
  Label_TextVerticalAlignment->SetVisible(Value != fvaoNone);
  ComboBox_TextVerticalAlignment->SetVisible(Value == fvaoNormal);
  ComboBox_TextVerticalAlignmentLimited->SetVisible(Value == fvaoLimited);
  LayoutAlignments();
  UpdateUI();
}

// The shown alignment rows close up under the heading.
void TFrame_FontOptions::LayoutAlignments() {
  // With both rows the first sits at 26, the second at 54 and the panel is 86 high. With one row,
  // that row sits at 26 and the panel is 58 high.
  int top = 26;
  if (FHorzAlignOption != fhaoNone) {
    Label_TextAlignment->SetTop(top + 2);
    ComboBox_TextAlignment->SetTop(top);
    top += 28;
  }
  if (FVertAlignOption != fvaoNone) {
    Label_TextVerticalAlignment->SetTop(top + 2);
    ComboBox_TextVerticalAlignment->SetTop(top);
    ComboBox_TextVerticalAlignmentLimited->SetTop(top);
    top += 28;
  }
  Panel_TextAlignments->SetHeight(top + 4);
}

// The NoChange setters are used so that showing a value does not run the handler that would write
// it back to the elements.
void TFrame_FontOptions::UpdateControls() {
  Panel_TextAlignments->SetVisible(FHorzAlignOption != fhaoNone || FVertAlignOption != fvaoNone);
  const std::u16string name = TextValue(u"Font_Name").ToString();
  ComboBox_TextFontName->SetSelectedFontName(name);
  // A family missing from the list has no index, so its name is put in as plain text; otherwise
  // the box would not show the stored name.
  if (ComboBox_TextFontName->ItemIndex() < 0) ComboBox_TextFontName->SetTextNoChange(name);
  SpinEdit_TextFontSize->SetValueNoChange(FontSizeToPoints(TextValue(u"Font_Size").ToDouble()));
  TrackBar_FontSize->SetPositionNoChange(
      static_cast<int>(Round(TextValue(u"Font_Relative_Size").ToDouble() * 100)));
  ColorCombo_TextFontColor->SetSelectedColor(static_cast<TColor>(TextValue(u"Font_Color").ToInt64()));
  // Bold counts 1 and italic 2, which gives the list order Regular 0, Bold 1, Italic 2, Bold
  // Italic 3. ComboBox_TextFontStyleChange undoes this sum, so the order of the items must stay.
  ComboBox_TextFontStyle->SetItemIndex((TextValue(u"Font_Bold").ToBoolean() ? 1 : 0) +
                                       (TextValue(u"Font_Italic").ToBoolean() ? 2 : 0));
  CheckBox_TextUnderline->SetCheckedNoChange(TextValue(u"Font_Underline").ToBoolean());
  CheckBox_TextSuperscript->SetCheckedNoChange(TextValue(u"Font_Superscript").ToBoolean());
  CheckBox_TextSubscript->SetCheckedNoChange(TextValue(u"Font_Subscript").ToBoolean());
  LoadSliderPair(TrackBar_TextFontOpacity, SpinEdit_TextFontOpacity,
                 static_cast<int>(TextValue(u"Font_Opacity").ToInt64()));
  ComboBox_TextAlignment->SetItemIndex(static_cast<int>(TextValue(u"Text_Alignment").ToInt64()));
  ComboBox_TextVerticalAlignment->SetItemIndex(
      static_cast<int>(SectionValue(u"Text_Layout", u"Vertical_Alignment").ToInt64()));
  // The limited list has two entries, so stored Center (1) and Bottom (2) both show as Bottom,
  // index 1. The index is taken from the full list, which therefore has to be set first.
  ComboBox_TextVerticalAlignmentLimited->SetItemIndex(ComboBox_TextVerticalAlignment->ItemIndex() != 0 ? 1 : 0);
}

void TFrame_FontOptions::ComboBox_TextFontNameSelect() {
  ApplyStyleValue(FTextSection, u"Font_Name", dtStr, ThxVariant::Text(ComboBox_TextFontName->SelectedFontName()));
}

// Works from the text rather than the spin box's value, so that empty or non-numeric text can be
// told apart. Typing 300 stores the size for 250 points, typing 5 the size for 14.
// PointsToFontSize also stops the write when there is no show controller or target height to
// convert with.
void TFrame_FontOptions::SpinEdit_TextFontSizeChange() {
  int points = 0;
  if (!TypedInteger(SpinEdit_TextFontSize->Text(), points)) return;
  // The box offers 14 to 250 points; a size typed beyond stores the bound.
  points = std::clamp(points, kMinPoints, kMaxPoints);
  double value = 0;
  if (!PointsToFontSize(points, value)) return;
  ApplyStyleValue(FTextSection, u"Font_Size", dtNumeric, ThxVariant::Double(value));
}

void TFrame_FontOptions::TrackBar_FontSizeChange() {
  int position = TrackBar_FontSize->Position();
  if (FSliderMouseDown && position >= 96 && position <= 104 && position != 100) {
    // SetPositionNoChange moves the slider without entering this handler again; a drag to 97 goes
    // on below as 100.
    TrackBar_FontSize->SetPositionNoChange(100);
    position = 100;
  }
  const double relative = position / 100.0;
  // The ratio and the resulting size belong together: position 120 with a source size of 5 stores
  // 1.2 and 6. The owner has to call SetRelSrcFontSize beforehand, as the initial 0 would make the
  // stored size 0.
  UnderOneLock([&] {
    ApplyStyleValue(FTextSection, u"Font_Relative_Size", dtNumeric, ThxVariant::Double(relative));
    ApplyStyleValue(FTextSection, u"Font_Size", dtNumeric, ThxVariant::Double(relative * FRelSrcFontSize));
  });
}

// The step goes through SetPosition, not the NoChange setter, so the slider's own handler does the
// writing.
void TFrame_FontOptions::Button_FontMinusClick() { TrackBar_FontSize->SetPosition(TrackBar_FontSize->Position() - 1); }

void TFrame_FontOptions::Button_FontPlusClick() { TrackBar_FontSize->SetPosition(TrackBar_FontSize->Position() + 1); }

void TFrame_FontOptions::ColorCombo_TextFontColorDropDown() {
  // The colour is written in the callback, when the picker hands one over; the combo is not set
  // here but by UpdateControls after the write.
  PopupColorPicker(this, ColorCombo_TextFontColor, ColorCombo_TextFontColor->SelectedColor(), false, nullptr, nullptr,
                   nullptr, [this](void*, int, TColor Color) {
                     ApplyStyleValue(FTextSection, u"Font_Color", dtInt, ThxVariant::Int(static_cast<int32_t>(Color)));
                   });
}

void TFrame_FontOptions::ComboBox_TextFontStyleChange() {
  const int index = ComboBox_TextFontStyle->ItemIndex();
  const bool bold = index == 1 || index == 3;
  const bool italic = index == 2 || index == 3;
  UnderOneLock([&] {
    ApplyStyleValue(FTextSection, u"Font_Bold", dtBoolean, ThxVariant::Bool(bold));
    ApplyStyleValue(FTextSection, u"Font_Italic", dtBoolean, ThxVariant::Bool(italic));
  });
}

void TFrame_FontOptions::ComboBox_TextAlignmentChange() {
  const int index = ComboBox_TextAlignment->ItemIndex();
  // With nothing selected the index is -1, which the cast to a byte would turn into 255.
  if (index < 0) return;
  ApplyStyleValue(FTextSection, u"Text_Alignment", dtByte, ThxVariant::Byte(static_cast<uint8_t>(index)));
}

void TFrame_FontOptions::ComboBox_TextVerticalAlignmentChange() {
  const int index = ComboBox_TextVerticalAlignment->ItemIndex();
  if (index < 0) return;
  // Vertical alignment lives in the Text_Layout section, not in the edited text style's section,
  // so it is the same field whatever FTextSection holds.
  ApplyStyleValue(u"Text_Layout", u"Vertical_Alignment", dtByte, ThxVariant::Byte(static_cast<uint8_t>(index)));
}

void TFrame_FontOptions::ComboBox_TextVerticalAlignmentLimitedChange() {
  const int index = ComboBox_TextVerticalAlignmentLimited->ItemIndex();
  if (index < 0) return;
  // Bottom is index 1 in this list but 2 in the stored numbering, which follows the full list;
  // storing 1 would mean Center.
  ApplyStyleValue(u"Text_Layout", u"Vertical_Alignment", dtByte, ThxVariant::Byte(index == 0 ? 0 : 2));
}

}  // namespace zv
