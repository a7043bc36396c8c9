// The FONT page of the font options popup: font name, size (points, or a
// slider relative to another text style), colour, style, underline,
// superscript, subscript, opacity and the horizontal and vertical
// alignment of the edited text style.
//
// The size box takes 14 to 250 points: a typed size outside writes the
// nearest bound, and text that is no whole number writes nothing. The
// relative slider snaps to 100 % while it is dragged with the mouse within
// 96 to 104; moved by its buttons or keys it does not snap.
//
// Main thread only.
#pragma once

#include "ZVframe.FontOptionsBase.VCL.h"

namespace zv {

class ThxCheckBox;
class ThxColorCombo;
class ThxComboBox;
class ThxFontCombo;
class ThxLabel;
class ThxPanel;
class ThxRepeatingSpeedButton;
class ThxSpinEdit;
class ThxTrackBar;

enum ThxFontSizeOption : uint8_t { fsoDisabled, fsoNormal, fsoRelative };
enum ThxFontHorzAlignOption : uint8_t { fhaoNone, fhaoNormal };
enum ThxFontVertAlignOption : uint8_t { fvaoNone, fvaoNormal, fvaoLimited };

class TFrame_FontOptions : public TFrame_FontOptionsBase {
 public:
  explicit TFrame_FontOptions(ThxComponent* AOwner);

  double RelSrcFontSize() const { return FRelSrcFontSize; }
  void SetRelSrcFontSize(double Value) { FRelSrcFontSize = Value; }
  ThxFontSizeOption FontSizeOption() const { return FFontSizeOption; }
  void SetFontSizeOption(ThxFontSizeOption Value);
  ThxFontHorzAlignOption HorzAlignOption() const { return FHorzAlignOption; }
  void SetHorzAlignOption(ThxFontHorzAlignOption Value);
  ThxFontVertAlignOption VertAlignOption() const { return FVertAlignOption; }
  void SetVertAlignOption(ThxFontVertAlignOption Value);

  void UpdateControls() override;

  // Handlers.
  void ComboBox_TextFontNameSelect();
  void SpinEdit_TextFontSizeChange();
  void TrackBar_FontSizeChange();
  void Button_FontMinusClick();
  void Button_FontPlusClick();
  void ColorCombo_TextFontColorDropDown();
  void ComboBox_TextFontStyleChange();
  void ComboBox_TextAlignmentChange();
  void ComboBox_TextVerticalAlignmentChange();
  void ComboBox_TextVerticalAlignmentLimitedChange();
  // The left mouse button is held on the relative slider.
  bool FontSizeSliderDragged() const { return FSliderMouseDown; }
  void SetFontSizeSliderDragged(bool Value) { FSliderMouseDown = Value; }

  ThxPanel *Panel_Font, *Panel_TextAlignments;
  ThxFontCombo* ComboBox_TextFontName;
  ThxSpinEdit* SpinEdit_TextFontSize;
  ThxTrackBar* TrackBar_FontSize;
  ThxRepeatingSpeedButton *Button_FontMinus, *Button_FontPlus;
  ThxColorCombo* ColorCombo_TextFontColor;
  ThxComboBox* ComboBox_TextFontStyle;
  ThxCheckBox *CheckBox_TextUnderline, *CheckBox_TextSuperscript, *CheckBox_TextSubscript;
  ThxTrackBar* TrackBar_TextFontOpacity;
  ThxSpinEdit* SpinEdit_TextFontOpacity;
  ThxLabel *Label_TextAlignment, *Label_TextVerticalAlignment;
  ThxComboBox *ComboBox_TextAlignment, *ComboBox_TextVerticalAlignment, *ComboBox_TextVerticalAlignmentLimited;

 private:
  void LayoutAlignments();

  double FRelSrcFontSize = 0;
  ThxFontSizeOption FFontSizeOption = fsoNormal;
  ThxFontHorzAlignOption FHorzAlignOption = fhaoNormal;
  ThxFontVertAlignOption FVertAlignOption = fvaoNormal;
  bool FSliderMouseDown = false;
};

}  // namespace zv
