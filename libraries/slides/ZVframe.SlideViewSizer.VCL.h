// The view-size popup of the slide lists: a vertical track bar beside the
// buttons "Large Icons", "Medium Icons", "Small Icons" and an optional
// extra item (a second view such as "Ledger View"), and an optional "Show
// Text with Icon" check button.
//
// Position reads 100 for the largest thumbnails down to 0 for the smallest,
// and the extra item's tag (-1) while the thumb stands in the extra item's
// range. That range exists only while the extra item is shown: the track
// bar's maximum then follows the buttons' vertical centres so the thumb
// lines up with them, and a thumb left between "Small Icons" and the extra
// item snaps to the nearer one. Until the buttons are laid out (their
// centres equal) the maximum stays 100. OnChange fires on every track bar
// change and when the check button changes. Main thread only.
#pragma once

#include <functional>

#include "HXframe.BasePopup.VCL.h"

namespace zv {

class ThxPanel;
class ThxSpeedButton;
class ThxTrackBar;
class TFrame_SizerCheckButton;

class TFrame_SlideViewSizer : public TFrame_BasePopup {
 public:
  explicit TFrame_SlideViewSizer(ThxComponent* AOwner);

  std::u16string ExtraItem() const;
  // Shows the extra item's panel exactly when Value is not empty.
  void SetExtraItem(const std::u16string& Value);
  int Position() const;
  void SetPosition(int Value);
  bool GetCheckBoxSelected() const;
  void SetCheckBoxSelected(bool Value);
  bool ShowCheckOption() const;
  void SetShowCheckOption(bool Value);
  std::function<void(ThxComponent*)> OnChange;

  // Closes the popup first, then moves the thumb to the button's position.
  void ButtonClick(ThxSpeedButton* Button);
  // The track bar position a button stands for.
  int ButtonPosition(ThxSpeedButton* Button) const;
  // The maximum from the buttons' centres; kept while they share one.
  void UpdateRange();
  // Lays the panels and buttons out from the top.
  void Relayout();

  ThxPanel* PanelMain() const { return FPanelMain; }
  ThxPanel* PanelCheckBox() const { return FPanelCheckBox; }
  ThxPanel* PanelExtraItem() const { return FPanelExtraItem; }
  ThxTrackBar* TrackBar() const { return FTrackBar; }
  TFrame_SizerCheckButton* CheckButtonFrame() const { return FCheckFrame; }
  ThxSpeedButton* LargeIcons() const { return FLargeIcons; }
  ThxSpeedButton* MediumIcons() const { return FMediumIcons; }
  ThxSpeedButton* SmallIcons() const { return FSmallIcons; }
  ThxSpeedButton* ExtraItemButton() const { return FExtraItem; }

 private:
  bool ExtraShown() const;
  int ButtonCentre(ThxSpeedButton* Button) const;
  double Fraction(ThxSpeedButton* Button) const;
  void TrackBarChanged();

  ThxPanel* FPanelMain;
  ThxPanel* FPanelCheckBox;
  TFrame_SizerCheckButton* FCheckFrame;
  ThxPanel* FPanelButtons;
  ThxPanel* FPanelIcons;
  ThxPanel* FPanelExtraItem;
  ThxPanel* FPanelTrackBar;
  ThxTrackBar* FTrackBar;
  ThxSpeedButton* FLargeIcons;
  ThxSpeedButton* FMediumIcons;
  ThxSpeedButton* FSmallIcons;
  ThxSpeedButton* FExtraItem;
  int FButtonHeight = 24;
  bool FInTrackChange = false;
};

// The icon of a slide list's view-sizer button: "view_list" while the
// ledger view shows, else "view_small" for a zoom up to 33, "view_large"
// above 66 and "view_medium" between.
std::u16string SlideListViewIcon(bool Ledger, int Zoom);

}  // namespace zv
