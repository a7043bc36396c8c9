// The font options popup: the drop-down of the options window's font
// buttons that edits one numbered text style of a few slide elements at
// once (the working element and its on-screen copy), on five pages FONT,
// OUTLINE, SHADOW, MARGINS and FORMAT. Every edit is written at once into
// all elements and reported through OnChange; there is no OK or Cancel,
// and closing the popup keeps what was written.
//
// Guarantees: without a non-nil element, or when the first one has no show
// controller, PopupFontOptions shows nothing and logs why. Reset writes
// under the elements' locks like every other edit and fires OnChange once.
//
// Main thread only.
#pragma once

#include <memory>

#include "ZVframe.FontOptions.VCL.h"

namespace zv {

class ThxButton;
class ThxCaretLine;
class ThxLabel;
class ThxPanel;
class ThxSpacer;
class ThxTabPanel;
class TFrame_FontOptionsFormatting;
class TFrame_FontOptionsMargins;
class TFrame_FontOptionsOutline;
class TFrame_FontOptionsShadow;

// What one drop-down offers, in the order PopupFontOptions takes it.
struct ThxFontPopupOptions {
  ThxFontSizeOption FontSizeOption = fsoNormal;
  double RelSrcFontSize = 0;
  ThxFontHorzAlignOption HorzAlignOption = fhaoNormal;
  ThxFontVertAlignOption VertAlignOption = fvaoNormal;
  int TextStyle = 0;
  bool AllowMargins = true, AllowFormatting = true, AllowAutoSize = true, AllowReset = true;
};

class TFrame_FontOptionsPopup : public TFrame_BasePopup {
 public:
  explicit TFrame_FontOptionsPopup(ThxComponent* AOwner);

  // Drops the popup down under DropDownControl and returns once it closed.
  static void PopupFontOptions(ThxWinControl* Parent, ThxControl* DropDownControl, const ThxSlideElements& Elements,
                               ThxFontSizeOption FontSizeOption, double RelSrcFontSize,
                               ThxFontHorzAlignOption HorzAlignOption, ThxFontVertAlignOption VertAlignOption,
                               int TextStyle, bool AllowMargins, bool AllowFormatting, bool AllowAutoSize,
                               bool AllowReset, ThxNotifyEvent OnChange);
  // The popup made, set up and refreshed as PopupFontOptions shows it; null
  // (logged) without a usable element.
  static std::unique_ptr<TFrame_FontOptionsPopup> Create(ThxWinControl* Parent, const ThxSlideElements& Elements,
                                                         const ThxFontPopupOptions& Options, ThxNotifyEvent OnChange);

  void SetElements(const ThxSlideElements& Value);
  ThxSlideElement* GetElements(int Index) const;
  int TextStyle() const;
  void SetTextStyle(int Value);
  void SetOnChange(ThxNotifyEvent Value);
  double RelSrcFontSize() const;
  void SetRelSrcFontSize(double Value);
  ThxFontSizeOption FontSizeOption() const;
  void SetFontSizeOption(ThxFontSizeOption Value);
  ThxFontHorzAlignOption HorzAlignOption() const;
  void SetHorzAlignOption(ThxFontHorzAlignOption Value);
  ThxFontVertAlignOption VertAlignOption() const;
  void SetVertAlignOption(ThxFontVertAlignOption Value);
  void SetAllowMargins(bool Value);
  void SetAllowFormatting(bool Value);
  void SetAllowAutoSize(bool Value);
  void SetAllowReset(bool Value);
  // Every page loads its controls again.
  void UpdateAll();

  void LinkClick(ThxComponent* Sender);
  void Button_ResetClick();

  ThxPanel *Panel_Main, *Panel_OptionsSelector, *Panel_Reset, *Panel_Bullets;
  ThxLabel *Label_Font, *Label_Outline, *Label_Shadow, *Label_Margins, *Label_Formatting;
  ThxSpacer *Spacer_Outltine, *Spacer_Shadow, *Spacer_Margins, *Spacer_Formatting;
  ThxCaretLine* CaretLine;
  ThxTabPanel* TabPanel_Tabs;
  ThxButton* Button_Reset;
  TFrame_FontOptions* Frame_FontOptions;
  TFrame_FontOptionsOutline* Frame_FontOptionsOutline;
  TFrame_FontOptionsShadow* Frame_FontOptionsShadow;
  TFrame_FontOptionsMargins* Frame_FontOptionsMargins;
  TFrame_FontOptionsFormatting* Frame_FontOptionsFormatting;

 private:
  std::vector<TFrame_FontOptionsBase*> Frames() const;
  void LayoutSelector();
  bool FAllowMargins = true, FAllowFormatting = true, FAllowAutoSize = true, FAllowReset = true;
};

}  // namespace zv
