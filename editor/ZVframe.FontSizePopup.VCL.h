// The font size popup the editor drops under its font size combos: a list
// of sizes with "Use Default" above it, or (in the auto-size modes) a
// "Reset Size" button instead of the list, and below them the two auto-size
// rows "Do not auto size text" and "Resize text to fit element".
//
// The caller reads the result after the popup closed, in this order:
// UseDefault, ResetSize, FontSize (-1 when no size was picked), then which
// radio row is checked. Closing without a choice leaves FontSize at -1 and
// both flags false. Main thread only; made for one drop-down.
#pragma once

#include <cstdint>

#include "HXframe.BasePopup.VCL.h"
#include "ZV.PresentationsTypes.h"

namespace zv {

class ThxButton;
class ThxLabel;
class ThxListBox;
class ThxPanel;
class TFrame_SizerRadioButtonHighlight;

enum ThxFontSizePopupMode : uint8_t { fspmNormal, fspmAutoSize, fspmAutoSizeRD };

class TFrame_FontSizePopup : public TFrame_BasePopup {
 public:
  explicit TFrame_FontSizePopup(ThxComponent* AOwner);

  ThxFontSizePopupMode Mode() const { return FMode; }
  void SetMode(ThxFontSizePopupMode Value);
  void SetAutoSizeText(ThxElementTextAutoSize Value);
  int FontSize() const { return FFontSize; }
  bool UseDefault() const { return FUseDefault; }
  bool ResetSize() const { return FResetSize; }

  // Handlers.
  void ListBox_FontSizeClick();
  // The mouse at (X, Y) over the list selects the item under it (none off the items).
  void ListBox_FontSizeMouseMove(int X, int Y);
  void Button_DefaultClick();
  void Button_ResetSizeClick();
  void RadioRowClick(TFrame_SizerRadioButtonHighlight* Row);
  // The mouse over "Use Default" or a radio row.
  void ClearListSelection();

  ThxPanel* Panel_Main;
  ThxPanel* Panel_FontSize;
  ThxLabel* Label_FontSize;
  ThxButton* Button_Default;
  ThxListBox* ListBox_FontSize;
  ThxButton* Button_ResetSize;
  ThxPanel* Panel_AutoSizeOptions;
  ThxLabel* Label_AutoSizing;
  TFrame_SizerRadioButtonHighlight* Frame_DoNotAutoSize;
  TFrame_SizerRadioButtonHighlight* Frame_ResizeTextToFitElement;

 private:
  void Relayout();

  ThxElementTextAutoSize FAutoSizeText = tasNone;
  ThxFontSizePopupMode FMode = fspmNormal;
  int FFontSize = -1;
  bool FUseDefault = false;
  bool FResetSize = false;
};

}  // namespace zv
