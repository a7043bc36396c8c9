/*
 * Fills a popup with one theme library tree and hands that tree its theme type, user and data
 * folder. The constructor only creates the controls, so Init has to follow before the tree knows
 * what to offer.
 */
#include "ZVframe.PopupThemeLibrary.VCL.h"

#include "HXctrl.Panel.VCL.h"
#include "ZV.FileMgr.h"
#include "ZVctrl.ThemeLibrary.VCL.h"

namespace zv {

TFrame_PopupThemeLibrary::TFrame_PopupThemeLibrary(ThxComponent* AOwner) : TFrame_BasePopup(AOwner) {
  FPanelMain = new ThxPanel(this);
  FPanelMain->SetName(u"Panel_Main");
  FPanelMain->SetParent(this);
  FPanelMain->SetAlign(alClient);
  SetPopupPanel(FPanelMain);
  FThemeLibrary = new ThxThemeLibrary(this);
  FThemeLibrary->SetName(u"ThemeLibrary");
  FThemeLibrary->SetParent(FPanelMain);
  FThemeLibrary->SetAlign(alClient);
  FThemeLibrary->SetImageCollectionName(u"svg_buttons_small");
  FThemeLibrary->SetImageCollectionNameEx(u"svg_buttons_small");
}

// Reads the folder from the file manager at the time of the call; nothing here follows a later
// change.
void TFrame_PopupThemeLibrary::Init(ThxPresentationType ThemeType, int64_t UserID) {
  Init(ThemeType, UserID, FileMgr().DataPath());
}

void TFrame_PopupThemeLibrary::Init(ThxPresentationType ThemeType, int64_t UserID, const std::string& DataPath) {
  FThemeLibrary->LoadThemeType(ThemeType);
  FThemeLibrary->SetUserID(UserID);
  FThemeLibrary->SetDataPath(DataPath);
}

}  // namespace zv
