// The drop-down colour palette of the editors and option pages:
// TFrame_ColorPicker shows 40 standard colours, "More Colors..." (the
// colour dialog, drawn by our style rather than the platform's, on top of
// everything and closing when the program loses the focus) and an optional
// "None"; hovering previews a colour, leaving the grid returns the preview to
// the selected colour after a second. The theme and recent colour rows stay
// hidden and unfilled; the recent list given to PopupColorPicker only
// records a colour chosen in the dialog.
//
// ThxColorList keeps recently chosen colours newest first, at most Limit of
// them (8 unless changed; a limit below 0 keeps none). The same colour may
// stand more than once. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HX.Colors.h"
#include "HX.MessageDlg.h"  // TModalResult
#include "HXframe.BasePopup.VCL.h"

class QColorDialog;
class QTimer;

namespace zv {

class ThxHighlightButton;
class ThxPanel;

class ThxColorList {
 public:
  ThxColorList() = default;

  void Clear() { FItems.clear(); }
  // Puts Color first and drops what falls past the limit.
  void AddColor(TColor Color);

  int Count() const { return static_cast<int>(FItems.size()); }
  TColor Colors(int Index) const { return FItems.at(Index); }
  void SetColors(int Index, TColor Value) { FItems.at(Index) = Value; }
  int Limit() const { return FLimit; }
  // The list is cut at the next AddColor.
  void SetLimit(int Value) { FLimit = Value < 0 ? 0 : Value; }

 private:
  std::vector<TColor> FItems;
  int FLimit = 8;
};

// id: the cell's tag (0 standard colours and "None", 1 to 8 theme cells,
// 999 the colour dialog, -1 a preview back to the selected colour).
using ThxColorPickerSelectEvent = std::function<void(void* Sender, int id, TColor Color)>;

class TFrame_ColorPicker : public TFrame_BasePopup {
 public:
  explicit TFrame_ColorPicker(ThxComponent* AOwner);
  ~TFrame_ColorPicker() override;

  TColor SelectedColor() const { return FSelectedColor; }
  void SetSelectedColor(TColor Value);
  // Left unfilled (see above).
  void SetThemeColors(ThxColorList*) {}
  void SetRecentColors(ThxColorList*) {}
  void SetShowNone(bool Value);

  // The colour cells of the standard grid, row by row, and their names.
  const std::vector<ThxHighlightButton*>& StandardCells() const { return FStandardCells; }
  static const std::vector<std::pair<const char16_t*, TColor>>& StandardColors();
  // The cell marked as the selected colour; null when none.
  ThxHighlightButton* SelectedCell() const;
  bool ResetTimerRunning() const;
  // The preview returns to the selected colour (what the reset timer does).
  void ResetTracking();
  // A cell's hover state changed (what each cell's tracking does).
  void CellTracking(ThxHighlightButton* Cell, bool MouseOver);

  ThxColorPickerSelectEvent OnSelect, OnPreview;

  ThxPanel* Panel_Main;
  ThxPanel* Panel_Colors;
  ThxPanel* Panel_ThemeColors;
  ThxPanel* Panel_RecentColors;
  ThxHighlightButton* Button_MoreColors;
  ThxHighlightButton* Button_None;

 private:
  ThxHighlightButton* AddCell(ThxPanel* Row, int Index, const char16_t* Name, TColor Color, int Tag);
  ThxHighlightButton* AddEntry(const char16_t* Caption);
  void CellClick(ThxHighlightButton* Cell);
  void NoneClick();
  void Close(TModalResult Result);

  TColor FSelectedColor = clNone;
  std::vector<ThxHighlightButton*> FStandardCells, FThemeCells, FRecentCells;
  std::unique_ptr<QTimer> FResetTimer;
};

// Seen right before the colour dialog runs (tests answer it); empty normally.
void SetColorDialogHook(std::function<void(QColorDialog&)> Hook);

void PopupColorPicker(ThxWinControl* AOwner, ThxControl* Control, TColor SelectedColor, bool ShowNone,
                      ThxColorList* ThemeColors, ThxColorList* RecentColors, ThxColorPickerSelectEvent OnPreview,
                      ThxColorPickerSelectEvent OnSelect);

}  // namespace zv
