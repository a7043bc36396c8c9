// The search and quick-locate bar above a library list or the web store
// page. In search mode it filters the attached selector by the typed text
// and the chosen search field, 200 ms after the last change (one search for
// a burst of typing); without a selector the text goes to the registered
// store page. In locate mode it shows the selector's quick-locate box.
//
// Keys typed into the search edit go to the selector first (so Up and Down
// move its selection) except Backspace, End, Home, Left, Right and Delete,
// which stay with the edit; a key nobody took empties the edit when it is
// Escape, or Enter while a selector is attached. The search-field menu
// offers "Any Field" (flag 255) only for two or more fields; with none
// checked the flag is 255. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "HX.Controls.h"
#include "HXctrl.WebBrowser.Cloud.Intf.h"
#include "HX.WordKeysTypes.h"

class QMenu;

namespace zv {

class ThxBaseSelector;
class ThxEdit;
class ThxImageButton;
class ThxLocator;
class ThxPanel;
class ThxSpeedButton;

enum ThxSearchLocateType : uint8_t { sltSearchLocate, sltSearch, sltLocate };
enum ThxSearchLocateMode : uint8_t { slmSearch, slmLocate };

// The search flag when no field is chosen.
constexpr int32_t kAnyFieldFlag = 255;

class TFrame_SearchLocateBar : public ThxWinControl {
 public:
  explicit TFrame_SearchLocateBar(ThxComponent* AOwner);
  ~TFrame_SearchLocateBar() override;
  void WndProc(TMessage& Message) override;

  ThxBaseSelector* Selector() const { return FSelector; }
  // Fields are the selector's search fields (its GetWordKeyFlagsArray);
  // the menu is rebuilt from those flagged for the menu.
  void SetSelector(ThxBaseSelector* Value, const ThxWordKeyFlagsArray& Fields = {});
  IhxWebBrowserCloud* Browser() const { return FBrowser; }
  void SetBrowser(IhxWebBrowserCloud* Value);
  ThxSearchLocateMode Mode() const { return FMode; }
  void SetMode(ThxSearchLocateMode Value);
  ThxSearchLocateType ViewType() const { return FViewType; }
  void SetViewType(ThxSearchLocateType Value);
  bool Rounded() const { return FRounded; }
  void SetRounded(bool Value);
  std::u16string SearchText() const;
  // Only in search mode.
  void SetSearchText(const std::u16string& Value);
  // The flag of the checked menu item, 255 when none is.
  int32_t SearchFlag() const;

  // The menu's items as "caption:tag" with "*" for the checked one and "-"
  // for a separator, one line each.
  std::string MenuText() const;
  // Checks the item with that tag (a click on it); false when none has it.
  bool ChooseMenuItem(int32_t Tag);
  void ButtonSelectorClick();
  void ButtonCancelClick();
  // The edit's text changed.
  void SearchChange();
  // The 200 ms timer of a pending search.
  bool SearchTimerActive() const { return FTimerActive; }
  void SearchTimerFired();
  // After each search was passed on: the text and the flag.
  std::function<void(const std::u16string&, int32_t)> OnSearch;
  // The edit's key handlers; Key becomes 0 when consumed.
  void SearchKeyDown(uint16_t& Key, TShiftState Shift);
  void SearchKeyUp(uint16_t& Key, TShiftState Shift);
  // Re-applies the clear-button rule.
  void UpdateCancelButton();

  ThxPanel* PanelEdit() const { return FPanelEdit; }
  ThxImageButton* ButtonSelector() const { return FButtonSelector; }
  ThxSpeedButton* ButtonDropDown() const { return FButtonDropDown; }
  ThxEdit* Search() const { return FSearch; }
  ThxSpeedButton* ButtonCancel() const { return FButtonCancel; }
  ThxLocator* Locator() const { return FLocator; }
  // Hidden unless the owner shows Panel_Sync; its click is the owner's.
  ThxSpeedButton* ButtonSync() const { return FButtonSync; }
  QMenu* PopupMenuSearch() const { return FMenu.get(); }

 private:
  void RebuildBar();
  void ClearMenu();
  void DropDownClick();
  void StartTimer();
  void StopTimer();

  ThxSearchLocateType FViewType = sltSearchLocate;
  ThxSearchLocateMode FMode = slmSearch;
  ThxBaseSelector* FSelector = nullptr;
  IhxWebBrowserCloud* FBrowser = nullptr;
  bool FRounded = true;
  bool FInPopup = false;
  bool FTimerActive = false;
  ThxPanel* FPanelEdit;
  ThxImageButton* FButtonSelector;
  ThxSpeedButton* FButtonDropDown;
  ThxEdit* FSearch;
  ThxSpeedButton* FButtonCancel;
  ThxLocator* FLocator;
  ThxPanel* FPanelSync;
  ThxSpeedButton* FButtonSync;
  std::unique_ptr<QMenu> FMenu;
};

}  // namespace zv
