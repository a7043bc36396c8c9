// The alerts popup of the main window: a "LIVE" page with the live
// output's nursery numbers and running messages and a "FOLDBACK" page with
// the fold-back output's running messages. Parts that are disabled are not
// shown; a page with one part left shows it alone, without the splitter.
// The alternate output mirrors the live one (the lists it holds see to
// that).
//
// Guarantees:
// - A focus asked for a disabled part becomes "don't care": the last page
//   used opens.
// - The follow-ups of opening (focusing the nursery edit, asking for a
//   simple message) run from a queued call tied to the frame, after the
//   window exists; they are dropped when the frame goes first.
// - A blank nursery number adds nothing; the edit is emptied either way.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "HXframe.BasePopup.VCL.h"

namespace zv {

class ThxCaretLine;
class ThxEdit;
class ThxImageButton;
class ThxLabel;
class ThxPanel;
class ThxSpacer;
class ThxSpeedButton;
class ThxSplitterItem;
class ThxSplitterPanel;
class ThxTabPanel;
class TFrame_Messages;
class TFrame_NurseryList;

enum class ThxAlertFocus : uint8_t { apfDontCare, apfNursery, apfMessage, apfFoldback };

class TFrame_AlertsList2 : public TFrame_BasePopup {
 public:
  TFrame_AlertsList2(ThxComponent* AOwner, bool NurseryEnabled, bool MessageEnabled, bool FoldBackMessageEnabled,
                     ThxAlertFocus AlertFocus);
  ~TFrame_AlertsList2() override;

  ThxAlertFocus AlertFocus() const { return FAlertFocus; }
  int LastAlertTab() const { return FLastAlertTab; }
  void SetLastAlertTab(int Value);
  // The folder of "Alerts.db" for both message frames.
  void SetOptionsPath(const std::string& Value);

  void LinkClick(ThxLabel* Sender);
  void SelectLastTab();
  void SpeedButton_NurseryAddClick();
  // The opening's follow-up (the message's LParam): 1 focuses the nursery
  // edit, 2 asks for a live simple message, 3 for a fold-back one.
  void HandleAlertMsg(int64_t LParam);
  void DoOnAlign(ThxPopupAnchor Anchor) override;
  void ThemeChanged() override;

  ThxPanel* Panel_Main;
  ThxPanel* Panel_OptionsSelector;
  ThxLabel* Label_Live;
  ThxSpacer* Spacer;
  ThxLabel* Label_FoldBack;
  ThxCaretLine* CaretLine;
  ThxTabPanel* TabPanel_Main;
  ThxPanel* Panel_Live;
  ThxSplitterPanel* SplitterPanel_Live;
  ThxSplitterItem* SplitterItem_Nursery;
  ThxSplitterItem* SplitterItem_Messages;
  ThxPanel* Panel_LiveNursery;
  ThxPanel* Panel_LiveNurseryHeader = nullptr;
  ThxLabel* Label_NurseryAlert;
  ThxEdit* Edit_LiveNursery;
  ThxSpeedButton* SpeedButton_NurseryAdd;
  TFrame_NurseryList* Frame_NurseryList;
  TFrame_Messages* Frame_MessagesLive;
  ThxPanel* Panel_FoldBack;
  TFrame_Messages* Frame_MessagesFoldBack;
  ThxPanel* Panel_SizerBar;
  ThxImageButton* Button_Sizer;

 protected:
  void CreateWnd() override;

 private:
  void BuildLivePage();
  void Panel_MainResize();
  void Post(int64_t LParam);

  ThxAlertFocus FAlertFocus;
  int FLastAlertTab = 0;
};

}  // namespace zv
