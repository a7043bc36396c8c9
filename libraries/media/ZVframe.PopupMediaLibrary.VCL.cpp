/*
 * Hosts a media library tree in a popup panel and, through Init, sets which items it offers and
 * whose data it reads.
 */
#include "ZVframe.PopupMediaLibrary.VCL.h"

#include "HXctrl.Panel.VCL.h"
#include "ZV.FileMgr.h"
#include "ZVctrl.MediaLibrary.VCL.h"

namespace zv {

TFrame_PopupMediaLibrary::TFrame_PopupMediaLibrary(ThxComponent* AOwner) : TFrame_BasePopup(AOwner) {
  FPanelMain = new ThxPanel(this);
  FPanelMain->SetName(u"Panel_Main");
  FPanelMain->SetParent(this);
  FPanelMain->SetAlign(alClient);
  SetPopupPanel(FPanelMain);
  FMediaLibrary = new ThxMediaLibrary(this);
  FMediaLibrary->SetName(u"MediaLibrary");
  FMediaLibrary->SetParent(FPanelMain);
  FMediaLibrary->SetAlign(alClient);
  FMediaLibrary->SetImageCollectionName(u"svg_buttons_small");
  FMediaLibrary->SetImageCollectionNameEx(u"svg_buttons_small");
}

// Takes the data folder from the file manager; the longer overload lets the caller name the folder
// instead.
void TFrame_PopupMediaLibrary::Init(bool BackgroundMediaOnly, int64_t UserID) {
  Init(BackgroundMediaOnly, UserID, FileMgr().DataPath());
}

void TFrame_PopupMediaLibrary::Init(bool BackgroundMediaOnly, int64_t UserID, const std::string& DataPath) {
  // Both switches are set before the items are loaded, so the load below already finds them.
  // Calling Init again loads the items anew for the new choice.
  FMediaLibrary->SetHideMoreAvailable(true);
  FMediaLibrary->SetShowOnline(false);
  if (BackgroundMediaOnly)
    FMediaLibrary->LoadBackgroundMediaOnly();
  else
    FMediaLibrary->LoadDefaults();
  FMediaLibrary->SetUserID(UserID);
  FMediaLibrary->SetDataPath(DataPath);
}

}  // namespace zv
