// The layouts popup of the editor's theme picker: the visible slides of one
// theme in a pick list whose height fits its rows (at most six shown, a
// scroll bar beyond five); the row under the pointer is selected and a
// click closes the popup and hands the row's slide to OnSelect. Main thread
// only; the caller keeps the presentation alive between LoadFromPresentation
// and DisconnectFromPresentation.
#pragma once

#include <functional>

#include "HXframe.BasePopup.VCL.h"

namespace zv {

class ThxPanel;
class ThxPresentation;
class ThxSlide;
class ThxSlideListSelector;

using ThxPopupSlideListSelectEvent = std::function<void(ThxComponent* Sender, ThxSlide* Slide)>;

// The popup height of a pick list: Rows rows (6 when there are more than
// 5) of RowHeight, Round(4 x Scale) and two lines of border.
int PickListPopupHeight(int Rows, int RowHeight, double Scale);

class TFrame_PopupSlideList : public TFrame_BasePopup {
 public:
  explicit TFrame_PopupSlideList(ThxComponent* AOwner);

  void LoadFromPresentation(ThxPresentation* Presentation, ThxSlide* CurrentSlide);
  void DisconnectFromPresentation();

  ThxPanel* PanelMain() const { return FPanelMain; }
  ThxSlideListSelector* SlideListSelector() const { return FSlideListSelector; }
  ThxPopupSlideListSelectEvent OnSelect;

  // The pointer over the list (client point) and a click there; the mouse
  // handlers of the list call them.
  void MouseMoveAt(int X, int Y);
  void Click();

 private:
  ThxPanel* FPanelMain;
  ThxSlideListSelector* FSlideListSelector;
};

}  // namespace zv
