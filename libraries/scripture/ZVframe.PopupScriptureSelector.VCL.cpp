/*
 * Couples a verse list with a library tree that opens in a popup of its own. The constructor
 * builds both and wires the drop-down button; Init, which has to follow, gives them the user and
 * data folder and connects the tree to the drop-down. From then on a choice in the tree travels
 * through the drop-down's OnSelChange to ScriptureLibrarySelChange, which applies it to the verse
 * list.
 */
#include "ZVframe.PopupScriptureSelector.VCL.h"

#include "HX.Bibles.h"
#include "HXctrl.LibrarySelector.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.PopupContainer.VCL.h"
#include "ZV.FileMgr.h"
#include "ZVctrl.ScriptureLibrary.VCL.h"
#include "ZVctrl.ScriptureSelector.VCL.h"
#include "ZVframe.LibraryDropDown.VCL.h"
#include "ZVframe.PopupScriptureLibrary.VCL.h"
#include "ZVframe.PopupSelectors.VCL.h"
#include "ZVframe.SearchLocationBar.VCL.h"

namespace zv {

TFrame_PopupScriptureSelector::TFrame_PopupScriptureSelector(ThxComponent* AOwner)
    : TFrame_BasePopupSelector(AOwner) {
  SetName(u"Frame_PopupScriptureSelector");
  FPopupScriptureLibrary = new TFrame_PopupScriptureLibrary(this);
  FPopupScriptureLibrary->SetName(u"PopupScriptureLibrary");
  // Stays hidden until LibraryDropDownDropDown hands it to PopupFrame.
  FPopupScriptureLibrary->SetVisible(false);
  FScriptureSelector = new ThxScriptureSelector(this);
  FScriptureSelector->SetName(u"ScriptureSelector");
  FScriptureSelector->SetParent(PanelBottom());
  FScriptureSelector->SetAlign(alClient);
  FrameSearchLocate()->SetMode(slmLocate);
  FrameLibraryDropDown()->OnDropDown = [this](ThxComponent*) { LibraryDropDownDropDown(); };
}

void TFrame_PopupScriptureSelector::Init(int64_t UserID) { Init(UserID, FileMgr().DataPath()); }

void TFrame_PopupScriptureSelector::Init(int64_t UserID, const std::string& DataPath) {
  SetBaseSelector(FScriptureSelector);
  FScriptureSelector->HandleNeeded();
  FScriptureSelector->SetUserID(UserID);
  FScriptureSelector->SetDataPath(DataPath);
  FScriptureSelector->SetWordWrap(false);
  ThxBibleIDRec start;
  // Without a translation list, Translation keeps the record's default and only book, chapter and
  // verse are set.
  if (ThxBibleTranslations* list = BibleTranslations()) start.Translation = uint8_t(list->LastBibleTranslation());
  start.BookNo = 1;
  start.ChapterNo = 1;
  start.VerseNo = 1;
  FScriptureSelector->SetScriptureRangeID(ThxBibleConnections::ParseBibleIDRec(start));
  FPopupScriptureLibrary->Init(UserID, DataPath);
  FrameLibraryDropDown()->SetLibrarySelector(FPopupScriptureLibrary->ScriptureLibrary());
  // Hooked up after the tree's own Init, which selects the first visible translation: on a first
  // Init that selection can't reach the handler and replace the last used translation set above.
  FrameLibraryDropDown()->OnSelChange = [this](ThxComponent*) { ScriptureLibrarySelChange(); };
}

void TFrame_PopupScriptureSelector::ScriptureLibrarySelChange() {
  ApplyLibraryChoice(*FPopupScriptureLibrary->ScriptureLibrary(), *FScriptureSelector);
}

void TFrame_PopupScriptureSelector::LibraryDropDownDropDown() {
  // The main panel may sit in another parent than this frame; the popup then belongs to that
  // parent, and to the frame only when the panel has none.
  ThxWinControl* owner = PanelMain()->Parent() ? PanelMain()->Parent() : this;
  PopupFrame(owner, FPopupScriptureLibrary, FrameLibraryDropDown(), false, false, pcaNormal);
}

}  // namespace zv
