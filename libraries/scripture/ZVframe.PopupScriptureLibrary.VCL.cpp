#include "ZVframe.PopupScriptureLibrary.VCL.h"

#include "HX.Bibles.h"
#include "HXctrl.Panel.VCL.h"
#include "ZV.FileMgr.h"
#include "ZVctrl.ScriptureLibrary.VCL.h"

namespace zv {

namespace {

// The first visible translation of the list: slot 0 may be empty, since
// the list's slots are the translations' ids.
int FirstTranslation() {
  if (ThxBibleTranslations* list = BibleTranslations())
    for (int i = 0; i < list->Count(); ++i)
      if (ThxBibleTranslationPtr bible = list->Items(i); bible && bible->Visible()) return i;
  return 0;
}

}  // namespace

TFrame_PopupScriptureLibrary::TFrame_PopupScriptureLibrary(ThxComponent* AOwner) : TFrame_BasePopup(AOwner) {
  FPanelMain = new ThxPanel(this);
  FPanelMain->SetName(u"Panel_Main");
  FPanelMain->SetParent(this);
  FPanelMain->SetAlign(alClient);
  SetPopupPanel(FPanelMain);
  FScriptureLibrary = new ThxScriptureLibrary(this);
  FScriptureLibrary->SetName(u"ScriptureLibrary");
  FScriptureLibrary->SetParent(FPanelMain);
  FScriptureLibrary->SetAlign(alClient);
  FScriptureLibrary->SetImageCollectionName(u"svg_buttons_small");
  FScriptureLibrary->SetImageCollectionNameEx(u"svg_buttons_small");
}

void TFrame_PopupScriptureLibrary::Init(int64_t UserID) { Init(UserID, FileMgr().DataPath()); }

void TFrame_PopupScriptureLibrary::Init(int64_t UserID, const std::string& DataPath) {
  // The entries and the first choice come before the data folder, whose
  // first assignment loads the tree: that load then selects the first one.
  FScriptureLibrary->SetHideMoreAvailable(true);
  FScriptureLibrary->RefreshBibles();
  FScriptureLibrary->SetTranslation(FirstTranslation());
  FScriptureLibrary->SetUserID(UserID);
  FScriptureLibrary->SetDataPath(DataPath);
}

}  // namespace zv
