// The feed icon picker: four buttons ("Camera", "Mixer", "DVD Player",
// "Misc Player", tags 0 to 3; the editor shows the chosen one's icon of
// "svg_feeds_shadowed")
// in a popup frame. A click keeps the button's tag as the chosen icon and
// closes the popup container that holds the frame; closing any other way
// leaves no choice (-1). Main thread only.
#pragma once

#include <string>

#include "HXframe.BasePopup.VCL.h"

namespace zv {

class ThxPanel;
class ThxSpeedButton;

// The button caption of a feed icon kind; any other value is the camera's.
std::u16string FeedIconCaption(int FeedType);

class TFrame_FeedIcon : public TFrame_BasePopup {
 public:
  explicit TFrame_FeedIcon(ThxComponent* AOwner);

  // Shows the picker over Rect (screen coordinates); the chosen kind, or
  // -1 when it closed without a choice.
  static int Popup(ThxWinControl* Parent, const TRect& Rect);

  void ButtonClick(int Tag);
  int SelectedIcon() const { return FSelectedIcon; }

  ThxPanel* Panel_Main = nullptr;
  ThxSpeedButton* Button_Icon[4] = {};

 private:
  int FSelectedIcon = -1;
};

}  // namespace zv
