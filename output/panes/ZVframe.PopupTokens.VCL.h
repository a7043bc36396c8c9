// The token list: the popup under an alert editor's "Tokens" button that
// lists a token store by name, inserts a chosen token (double click) and
// adds, edits and deletes tokens through the token editor. With a database
// and no presentation (the alert templates' own pool) every change is
// written to the database at once; a presentation's store is only changed
// in memory.
//
// The store is shared with its owner, which may replace it at any time
// (SetTokenData): the store the list shows is never freed under it, and
// the token editor works on a copy whose answer goes to the store shown
// when the editor closes.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "HXframe.BasePopup.VCL.h"
#include "ZV.AlertTypes.h"

namespace zv {

class ThxAlertEdit;
class ThxButton;
class ThxPanel;
class ThxSQLBase;
class ThxTokenData;
class ThxTokenItem;

class TFrame_PopupTokens : public TFrame_BasePopup {
 public:
  explicit TFrame_PopupTokens(ThxComponent* AOwner);
  ~TFrame_PopupTokens() override;

  // DB may be null (nothing is written then).
  void Init(ThxSQLBase* DB, ThxAlertType AlertType, std::shared_ptr<ThxTokenData> TokenData, int64_t PresentationID);
  const std::shared_ptr<ThxTokenData>& TokenData() const { return FTokenData; }
  // Shows the store, keeping the selected token selected when it is still there.
  void SetTokenData(std::shared_ptr<ThxTokenData> Value);

  // Whether the list closed with a token chosen.
  bool WantSelected() const { return FWantSelected; }
  std::u16string SelectedName() const;
  std::u16string SelectedUID() const;

  void Button_AddClick();
  void Button_EditClick();
  // The Delete key on the list: the selected token goes.
  void DeleteSelected();
  // A double click on a tag: the list closes with it chosen.
  void ChooseSelected();

  ThxPanel* Panel_Main;
  ThxPanel* Panel_Tokens;
  ThxAlertEdit* AlertEdit_Tokens;
  ThxPanel* Panel_Buttons;
  ThxButton* Button_Edit;
  ThxButton* Button_Add;

 private:
  // Runs the token editor on Token; after OK the list, the database (for
  // the templates' pool) and the store take it.
  void EditToken(ThxTokenItem& Token);
  void UpdateButtons();

  ThxSQLBase* FDB = nullptr;
  int64_t FPresentationID = 0;
  ThxAlertType FAlertType = ThxAlertType::atLive;
  std::shared_ptr<ThxTokenData> FTokenData;
  bool FWantSelected = false;
};

}  // namespace zv
