// The editor's theme picker: the themes of a presentation list in a pick
// list sized to its rows (the global theme never listed), the theme in use
// checked, and a "More Themes" button that opens the theme library popup.
// With layouts wanted, resting the pointer on a theme of two or more visible
// slides opens its slides beside the row (TFrame_PopupSlideList); a click
// picks the row's "CONTENT" slide (else its first), a click in the layouts
// popup that slide. Main thread only; the caller keeps the presentation
// list alive between LoadFromPresentationList and
// DisconnectFromPresentationList.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "HXframe.BasePopup.VCL.h"
#include "ZVframe.BasePopupSelector.VCL.h"

namespace zv {

class ThxBaseSelector;
class ThxPanel;
class ThxPresentation;
class ThxPresentationList;
class ThxPresentationListSelector;
class ThxSlide;
class ThxSpeedButton;
class TFrame_PopupSlideList;
class TFrame_PopupThemeSelector;

using ThxPopupThemeListSelectEvent = std::function<void(ThxComponent* Sender, ThxSlide* Slide)>;
using ThxSelectThemeEvent = std::function<void(ThxComponent* Sender, ThxPresentation* Theme)>;

class TFrame_PopupThemeList : public TFrame_BasePopup {
 public:
  explicit TFrame_PopupThemeList(ThxComponent* AOwner);
  ~TFrame_PopupThemeList() override;

  void LoadFromPresentationList(ThxPresentationList* PresentationList, ThxPresentation* CurrentPresentation,
                                bool WantLayouts, ThxSlide* CurrentSlide);
  void DisconnectFromPresentationList();
  bool MoreThemesVisible() const;
  void SetMoreThemesVisible(bool Value);
  TFrame_PopupThemeSelector* FramePopupThemeSelector() const { return FFramePopupThemeSelector; }
  void SetFramePopupThemeSelector(TFrame_PopupThemeSelector* Value);

  ThxPanel* PanelMain() const { return FPanelMain; }
  ThxPresentationListSelector* PresentationListSelector() const { return FPresentationListSelector; }
  TFrame_PopupSlideList* FramePopupSlideList() const { return FFramePopupSlideList.get(); }
  ThxSpeedButton* ButtonMoreThemes() const { return FButtonMoreThemes; }

  ThxPopupThemeListSelectEvent OnSelect;
  ThxSelectThemeEvent OnSelectTheme;
  ThxPopupSelectorSelectEvent OnSelectThemeSelector;

  // The pointer over the list (client point), a click there and the pointer
  // over "More Themes"; the controls' mouse handlers call them.
  void MouseMoveAt(int X, int Y);
  void Click();
  void MoreThemesHover();
  // Fits Panel_Main's height to the rows and the "More Themes" panel.
  void UpdateHeight();
  void ChangeScale(int M, int D) override;

 private:
  void CloseLayouts();
  void ShowLayouts(int Index);

  ThxPanel* FPanelMain;
  ThxPresentationListSelector* FPresentationListSelector;
  ThxPanel* FPanelMoreThemes;
  ThxSpeedButton* FButtonMoreThemes;
  std::unique_ptr<TFrame_PopupSlideList> FFramePopupSlideList;
  TFrame_PopupThemeSelector* FFramePopupThemeSelector = nullptr;
  std::u16string FSlideUID;
  bool FWantLayouts = false;
  bool FThemeLibraryShown = false;
};

}  // namespace zv
