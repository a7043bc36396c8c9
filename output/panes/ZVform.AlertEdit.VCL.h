// The alert editor ("Edit Alert"): one template of the alerts database,
// its name, its formatted text with token tags, how it is shown (static,
// scrolling, scrolling when needed), how often or until when (one to nine
// passes, until removed, until a time token expires), its alignment and
// its end token. The "Tokens" drop-down lists the token store, inserts a
// chosen token into the text and edits the store (ZVframe.PopupTokens).
//
// Guarantees:
// - The template is written only by OK, and only when its name is not
//   empty, its text is not empty and no other template of the type has the
//   name (in any case); otherwise a warning and the dialog stays open.
// - A stored pass count outside 1..9 opens at the nearest of "1" and "9",
//   never at "Until I Remove" or "Until Token Expiration": saving untouched
//   keeps the template's ending.
// - "Until Token Expiration" without a chosen token is stored as three
//   passes.
// - The token store is shared with the caller, which may replace it while
//   the dialog runs (SetTokenData, then AlertChanged); the store shown is
//   never freed under the dialog or its token list.
//
// SetDefaultsFromLiveMessageTheme gives an alert text control the look of
// the live message layer ("MESSAGE_ALERT" of the first slide of the main
// window's live message theme, text style 600); without a main window,
// theme, slide or element the control keeps its own defaults.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "HX.AdvEditAttributes.h"
#include "HXform.Base.VCL.h"
#include "ZV.AlertTypes.h"

class QMenu;

namespace zv {

class ThxAlert;
class ThxAlertEdit;
class ThxButton;
class ThxButtonAction;
class ThxColorCombo;
class ThxColorList;
class ThxComboBox;
class ThxEdit;
class ThxFontCombo;
class ThxLabel;
class ThxPanel;
class ThxSQLBase;
class ThxImageButton;
class ThxTokenData;
class TFrame_PopupTokens;

// "Please enter a name for this alert."
extern const char16_t* const sAlertNameMissing;
// "Please enter a message to display for this alert."
extern const char16_t* const sAlertMessageMissing;

void SetDefaultsFromLiveMessageTheme(ThxAlertEdit& Edit);

class TForm_AlertEdit : public ThxForm {
 public:
  // The entries of ComboBox_DisplayCount after "1" to "9".
  static constexpr int kUntilIRemove = 9;
  static constexpr int kUntilTokenExpiration = 10;

  explicit TForm_AlertEdit(ThxComponent* AOwner);
  ~TForm_AlertEdit() override;

  // Loads row RowID of the alert type (a new template with the next free
  // name when 0 or gone). The database outlives the dialog.
  void Init(ThxSQLBase& DB, ThxAlertType AlertType, std::shared_ptr<ThxTokenData> TokenData, int64_t RowID);
  const std::shared_ptr<ThxTokenData>& TokenData() const { return FTokenData; }
  // A replaced store: shown at once by the open token list; call
  // AlertChanged afterwards.
  void SetTokenData(std::shared_ptr<ThxTokenData> Value);
  // The store merged into the text again, the end-token names refilled.
  void AlertChanged();
  void UpdateControls();
  // OK: the checks, then Save; true when the dialog may close.
  bool Button_OKClick();
  // Writes the template; false (with the warning) when the name is taken.
  bool Save();
  // The template as edited; its RowId is the stored row after Save.
  const ThxAlert& Alert() const { return *FAlert; }
  const std::u16string& TokenUID() const { return FTokenUID; }
  TaeParagraphAlignment TextAlignment() const { return FTextAlignment; }
  // The shown dialog's answer: OK or Cancel.
  TModalResult Execute();
  // The token list while it is open.
  TFrame_PopupTokens* FrameTokens() const { return FFrameTokens; }

  // Runs the token list under Button_Tags; a chosen token's tag goes in at
  // the caret.
  void Button_TagsDropDown();
  void ComboBox_TokenNameChange();
  void ComboBox_FontSelect();
  void ToggleStyle(ThxButtonAction* Action, TaeAttributeVar Attribute);

  ThxPanel* Panel_Main;
  ThxPanel* Panel_AlertInfo;
  ThxLabel* Label_NameTitle;
  ThxEdit* Edit_Name;
  ThxLabel* Label_Message;
  ThxPanel* ToolBar_Text;
  ThxImageButton* Button_Bold;
  ThxImageButton* Button_Italic;
  ThxImageButton* Button_Underline;
  ThxImageButton* Button_Shadow;
  ThxImageButton* Button_Outline;
  ThxColorCombo* ColorCombo_FontColor;
  ThxButton* Button_Reset;
  ThxButton* Button_Tags;
  ThxFontCombo* ComboBox_Font;
  ThxAlertEdit* RichEdit_Message;
  ThxPanel* Panel_Options;
  ThxLabel* Label_DisplayMethod;
  ThxComboBox* ComboBox_DisplayMethod;
  ThxLabel* Label_DisplayCount;
  ThxComboBox* ComboBox_DisplayCount;
  ThxLabel* Label_TextAlignment;
  ThxComboBox* ComboBox_TextAlignment;
  ThxLabel* Label_TokenName;
  ThxComboBox* ComboBox_TokenName;
  ThxPanel* Panel_Buttons;
  ThxButton* Button_OK;
  ThxButton* Button_Close;

  ThxButtonAction* Action_Bold;
  ThxButtonAction* Action_Italic;
  ThxButtonAction* Action_Underline;
  ThxButtonAction* Action_Shadow;
  ThxButtonAction* Action_Outline;
  // The message editor's menu: Copy, Cut, Paste, Select All.
  std::unique_ptr<QMenu> PopupMenuRichEdit;

 private:
  void BuildToolBar();
  void BuildOptions();
  void ColorCombo_FontColorDropDown();
  // The end tokens offered: types ttServiceStart to ttTimer, in store order.
  void FillTokenNames();

  std::unique_ptr<ThxColorList> FTextThemeColors;
  std::unique_ptr<ThxColorList> FTextRecentColors;
  TaeParagraphAlignment FTextAlignment = TaeParagraphAlignment::aepaLeft;
  std::unique_ptr<ThxAlert> FAlert;
  int64_t FRowID = 0;
  TFrame_PopupTokens* FFrameTokens = nullptr;
  ThxSQLBase* FDB = nullptr;
  ThxAlertType FAlertType = ThxAlertType::atLive;
  std::shared_ptr<ThxTokenData> FTokenData;
  std::u16string FTokenUID;
  // The end tokens' UIDs in the order of ComboBox_TokenName.
  std::vector<std::u16string> FTokenNameUIDs;
};

// Runs on every alert editor just before it is shown modally (tests answer
// it through its controls and a queued close).
void SetAlertEditShowHook(std::function<void(TForm_AlertEdit&)> Hook);

}  // namespace zv
