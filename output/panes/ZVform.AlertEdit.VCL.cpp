/*
 * Builds and runs the modal dialog that edits one alert template: its name, formatted message,
 * display method and ending. The constructor creates the controls, Init loads the template into
 * them, and Execute shows the form. UpdateControls is the one place that brings buttons and combos
 * in line with the caret's text and the chosen options, so the handlers change the editor or a
 * field and then call it. The alignment and the ending token live in FTextAlignment and FTokenUID,
 * since their combos are blanked while they don't apply. OK checks the input and calls Save, and
 * the form closes only when the store accepts the alert.
 */
#include "ZVform.AlertEdit.VCL.h"

#include <QMenu>
#include <QWidget>

#include <algorithm>

#include "HX.Field.h"
#include "HX.MessageDlg.h"
#include "HX.Strings.h"
#include "HX.ThemeColors.VCL.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.ColorCombo.VCL.h"
#include "HXctrl.ComboBox.VCL.h"
#include "HXctrl.Edit.VCL.h"
#include "HXctrl.FontCombo.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.PopupContainer.VCL.h"
#include "ZV.Alerts.h"
#include "ZV.PaneRows.h"
#include "ZV.Presentations.h"
#include "ZV.TokenData.h"
#include "ZVctrl.AlertEdit.VCL.h"
#include "ZVctrl.AlertSelector.VCL.h"
#include "ZVframe.ColorPicker.VCL.h"
#include "ZVframe.PopupTokens.VCL.h"
#include "mainIntf.h"

namespace zv {

const char16_t* const sAlertNameMissing = u"Please enter a name for this alert.";
const char16_t* const sAlertMessageMissing = u"Please enter a message to display for this alert.";

namespace {

// One slot for the whole program: setting a hook replaces the previous one, and an empty function
// turns it off. Execute calls it just before the form goes modal.
std::function<void(TForm_AlertEdit&)> g_showHook;

constexpr int kFormWidth = 520;
constexpr int kLabelLeft = 10;
constexpr int kFieldLeft = 130;
constexpr int kFieldWidth = 220;
constexpr int kMessageTextStyle = 600;
// The repeat count Save stores when "Until Token Expiration" is chosen but no token is.
constexpr int kPassesWhenNoToken = 3;

// Covers the control characters below the space too, such as tab and line breaks. A no-break space
// (0xA0) is not covered, so a message made of those counts as text.
bool IsParagraphSpace(char16_t C) { return C <= u' ' || C == 0x2028 || C == 0x2029; }

// Trimmed of white space and paragraph separators.
bool IsBlankText(const std::u16string& Text) {
  // An empty text is blank as well, because all_of is true for an empty range.
  return std::all_of(Text.begin(), Text.end(), IsParagraphSpace);
}

ThxComboBox* ListCombo(ThxComponent* Owner, ThxWinControl* Parent, const char16_t* Name, int Top,
                       const std::vector<std::u16string>& Items) {
  return PlacePaneListCombo(Owner, Parent, Name, kFieldLeft, Top, kFieldWidth, Items);
}

ThxLabel* Caption(ThxComponent* Owner, ThxWinControl* Parent, const char16_t* Name, const char16_t* Text, int Top) {
  // Takes the same Top as the combo of its row and sits 4 lower to line up with the combo's text.
  // The width is 130 - 10 - 4 = 116, which leaves a gap of 4 before the field.
  auto* label = PlacePaneChild<ThxLabel>(Owner, Parent, Name, kLabelLeft, Top + 4, kFieldLeft - kLabelLeft - 4, 18);
  label->SetCaption(Text);
  return label;
}

}  // namespace

void SetAlertEditShowHook(std::function<void(TForm_AlertEdit&)> Hook) { g_showHook = std::move(Hook); }

void SetDefaultsFromLiveMessageTheme(ThxAlertEdit& Edit) {
  IhxMain* main = MainWindowIntf();
  ThxPresentation* theme = main ? main->GetLiveMessageGlobalTheme() : nullptr;
  // Without a main window, a theme, a slide or the element, the editor keeps the defaults it has.
  // Only the first slide is searched.
  if (!theme || theme->SlideCount() == 0) return;
  ThxSlide* slide = theme->Slides(0);
  ThxSlideElement* element = slide ? slide->FindElementByUID(u"MESSAGE_ALERT") : nullptr;
  if (element) Edit.SetDefaultsFromElement(element, kMessageTextStyle);
}

TForm_AlertEdit::TForm_AlertEdit(ThxComponent* AOwner)
    : ThxForm(AOwner, false), FTextThemeColors(std::make_unique<ThxColorList>()),
      FTextRecentColors(std::make_unique<ThxColorList>()) {
  SetName(u"Form_AlertEdit");
  Widget()->setWindowTitle(QStringLiteral("Edit Alert"));
  SetBounds(0, 0, kFormWidth, 470);
  Panel_Main = MakePaneChild<ThxPanel>(this, this, alClient, kFormWidth, u"Panel_Main");
  Panel_Main->SetBevelOuter(bvNone);

  Panel_Buttons = MakePaneChild<ThxPanel>(this, Panel_Main, alBottom, kFormWidth, u"Panel_Buttons");
  Panel_Buttons->SetBevelOuter(bvNone);
  Panel_Buttons->SetHeight(40);
  Button_Close = MakePaneChild<ThxButton>(this, Panel_Buttons, alRight, 80, u"Button_Close");
  Button_Close->SetCaption(u"Cancel");
  Button_Close->SetModalResult(mrCancel);
  Button_OK = MakePaneChild<ThxButton>(this, Panel_Buttons, alRight, 80, u"Button_OK");
  Button_OK->SetCaption(u"OK");
  // No modal result of its own: a missing name or text, or a name taken,
  // keeps the dialog open.
  Button_OK->OnClick = [this](ThxComponent*) {
    // Button_OKClick has already stored the alert when it returns true, so mrOk tells the caller
    // that the template was saved.
    if (Button_OKClick()) SetModalResult(mrOk);
  };

  BuildOptions();

  Panel_AlertInfo = MakePaneChild<ThxPanel>(this, Panel_Main, alClient, kFormWidth, u"Panel_AlertInfo");
  Panel_AlertInfo->SetBevelOuter(bvNone);
  Label_NameTitle = PlacePaneChild<ThxLabel>(this, Panel_AlertInfo, u"Label_NameTitle", kLabelLeft, 10, 100, 18);
  Label_NameTitle->SetCaption(u"Alert Name");
  Edit_Name = PlacePaneChild<ThxEdit>(this, Panel_AlertInfo, u"Edit_Name", kLabelLeft, 30, kFormWidth - 20, 24);
  Label_Message = PlacePaneChild<ThxLabel>(this, Panel_AlertInfo, u"Label_Message", kLabelLeft, 62, 100, 18);
  Label_Message->SetCaption(u"Message");
  BuildToolBar();
  RichEdit_Message =
      PlacePaneChild<ThxAlertEdit>(this, Panel_AlertInfo, u"RichEdit_Message", kLabelLeft, 114, kFormWidth - 20, 150);
  RichEdit_Message->SetAlertEditDisplayStyle(ThxAlertEditDisplayStyle::aedsRichMinimal);
  TFont font = RichEdit_Message->Font();
  font.Name = u"Segoe UI";
  font.Height = -15;
  RichEdit_Message->SetFont(font);
  // Hooked up only after BuildOptions and BuildToolBar have run, because UpdateControls reaches
  // into the controls of both.
  RichEdit_Message->OnCaretUpdated = [this](ThxComponent*) { UpdateControls(); };
  PopupMenuRichEdit = std::make_unique<QMenu>();
  PopupMenuRichEdit->addAction(QStringLiteral("Copy"), [this] { RichEdit_Message->Copy(); });
  PopupMenuRichEdit->addAction(QStringLiteral("Cut"), [this] { RichEdit_Message->Cut(); });
  PopupMenuRichEdit->addAction(QStringLiteral("Paste"), [this] { RichEdit_Message->Paste(false); });
  PopupMenuRichEdit->addAction(QStringLiteral("Select All"), [this] { RichEdit_Message->SelectAll(); });
  RichEdit_Message->PopupMenu = PopupMenuRichEdit.get();
  InitTheme();
}

TForm_AlertEdit::~TForm_AlertEdit() {
  // The menu is a member of the form and is destroyed right after this body, while the editor
  // holds only a raw pointer to it.
  RichEdit_Message->PopupMenu = nullptr;
}

void TForm_AlertEdit::BuildToolBar() {
  ToolBar_Text = PlacePaneChild<ThxPanel>(this, Panel_AlertInfo, u"ToolBar_Text", kLabelLeft, 82, kFormWidth - 20, 28);
  ToolBar_Text->SetBevelOuter(bvNone);
  int left = 0;
  // Creates one action and its button and moves left on by 26, that is a button of 24 and a gap of
  // 2. The action is written through the reference into the form's member, so it must be made
  // before the button is given it.
  auto styleButton = [&](const char16_t* Name, const char16_t* Icon, ThxButtonAction*& Action,
                         const char16_t* ActionName, TaeAttributeVar Attribute) {
    Action = new ThxButtonAction(this);
    Action->SetName(ActionName);
    // Action refers to the form's member pointer, not to a local, so the captured reference is
    // still good when the button is clicked long after this function has returned.
    Action->OnExecute = [this, &Action, Attribute](ThxComponent*) { ToggleStyle(Action, Attribute); };
    auto* button = PlacePaneChild<ThxImageButton>(this, ToolBar_Text, Name, left, 2, 24, 24);
    button->Pictures().Normal().SetImageCollectionName(u"svg_light");
    button->Pictures().Normal().SetImageName(Icon);
    button->SetAction(Action);
    left += 26;
    return button;
  };
  Button_Bold = styleButton(u"Button_Bold", u"bold", Action_Bold, u"Action_Bold", TaeAttributeVar::avBold);
  Button_Italic = styleButton(u"Button_Italic", u"italic", Action_Italic, u"Action_Italic", TaeAttributeVar::avItalic);
  Button_Underline = styleButton(u"Button_Underline", u"underline", Action_Underline, u"Action_Underline",
                                 TaeAttributeVar::avUnderline);
  Button_Shadow = styleButton(u"Button_Shadow", u"shadow", Action_Shadow, u"Action_Shadow", TaeAttributeVar::avShadow);
  Button_Outline =
      styleButton(u"Button_Outline", u"outline", Action_Outline, u"Action_Outline", TaeAttributeVar::avStroke);
  // After five style buttons left is 130. The colour combo then starts at 134, the reset button at
  // 188, the token button at 282 and the font combo at 356, which takes the remaining 500 - 356 =
  // 144.
  ColorCombo_FontColor = PlacePaneChild<ThxColorCombo>(this, ToolBar_Text, u"ColorCombo_FontColor", left + 4, 2, 50, 24);
  ColorCombo_FontColor->OnDropDown = [this](ThxCustomCombo*) { ColorCombo_FontColorDropDown(); };
  Button_Reset = PlacePaneChild<ThxButton>(this, ToolBar_Text, u"Button_Reset", left + 58, 2, 90, 24);
  Button_Reset->SetCaption(u"Reset Styles");
  Button_Reset->OnClick = [this](ThxComponent*) {
    RichEdit_Message->SetSelectionAttribute(TaeAttributeVar::avEverything, ThxVariant::Int(2), false);
    UpdateControls();
  };
  Button_Tags = PlacePaneChild<ThxButton>(this, ToolBar_Text, u"Button_Tags", left + 152, 2, 70, 24);
  Button_Tags->SetCaption(u"Tokens");
  Button_Tags->OnDropDown = [this](ThxComponent*) { Button_TagsDropDown(); };
  ComboBox_Font = PlacePaneChild<ThxFontCombo>(this, ToolBar_Text, u"ComboBox_Font", left + 226, 2,
                                               kFormWidth - 20 - (left + 226), 24);
  ComboBox_Font->OnSelect = [this](ThxComboBox*) { ComboBox_FontSelect(); };
  // Gives the keyboard back to the message, so typing goes on in the font just picked.
  ComboBox_Font->OnCloseUp = [this](ThxCustomCombo*) {
    if (RichEdit_Message->CanFocus()) RichEdit_Message->SetFocus();
  };
}

void TForm_AlertEdit::BuildOptions() {
  Panel_Options = MakePaneChild<ThxPanel>(this, Panel_Main, alBottom, kFormWidth, u"Panel_Options");
  Panel_Options->SetBevelOuter(bvNone);
  Panel_Options->SetHeight(124);
  Label_DisplayMethod = Caption(this, Panel_Options, u"Label_DisplayMethod", u"Display Method", 2);
  // The order of the items must follow ThxAlertDisplayType: Init sets the index from the enum
  // value and Save casts the index back.
  ComboBox_DisplayMethod =
      ListCombo(this, Panel_Options, u"ComboBox_DisplayMethod", 2, {u"Static", u"Scrolling", u"Scroll when needed"});
  Label_DisplayCount = Caption(this, Panel_Options, u"Label_DisplayCount", u"Display Count", 32);
  // Items 0 to 8 are the counts 1 to 9. kUntilIRemove and kUntilTokenExpiration must be the
  // positions of the two entries after them, as Init, UpdateControls and Save tell the endings
  // apart by index.
  ComboBox_DisplayCount = ListCombo(this, Panel_Options, u"ComboBox_DisplayCount", 32,
                                    {u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9", u"Until I Remove",
                                     u"Until Token Expiration"});
  Label_TextAlignment = Caption(this, Panel_Options, u"Label_TextAlignment", u"Text Alignment", 62);
  // The item index is cast to TaeParagraphAlignment and back, so the order here must match that
  // enum.
  ComboBox_TextAlignment =
      ListCombo(this, Panel_Options, u"ComboBox_TextAlignment", 62, {u"Left", u"Center", u"Right"});
  Label_TokenName = Caption(this, Panel_Options, u"Label_TokenName", u"Token Name", 92);
  ComboBox_TokenName = ListCombo(this, Panel_Options, u"ComboBox_TokenName", 92, {});
  ComboBox_DisplayMethod->OnChange = [this](ThxCustomCombo*) { UpdateControls(); };
  ComboBox_DisplayCount->OnChange = [this](ThxCustomCombo*) { UpdateControls(); };
  // An index of -1, which UpdateControls sets for the scrolling methods, is not taken over.
  // FTextAlignment so keeps the last real choice and shows it again when the method returns to
  // static.
  ComboBox_TextAlignment->OnChange = [this](ThxCustomCombo*) {
    if (ComboBox_TextAlignment->ItemIndex() >= 0)
      FTextAlignment = static_cast<TaeParagraphAlignment>(ComboBox_TextAlignment->ItemIndex());
  };
  ComboBox_TokenName->OnChange = [this](ThxCustomCombo*) { ComboBox_TokenNameChange(); };
}

void TForm_AlertEdit::Init(ThxSQLBase& DB, ThxAlertType AlertType, std::shared_ptr<ThxTokenData> TokenData,
                           int64_t RowID) {
  FDB = &DB;
  FAlertType = AlertType;
  FTokenData = std::move(TokenData);
  FRowID = RowID;
  HandleNeeded();
  RichEdit_Message->HandleNeeded();
  // Must come before SetRTF, because the defaults are applied to a text as it is loaded.
  SetDefaultsFromLiveMessageTheme(*RichEdit_Message);
  FAlert = ThxAlert::AlertTemplateFromDB(DB, RowID, AlertType);
  Edit_Name->SetTextNoChange(FAlert->Name);
  RichEdit_Message->SetRTF(FAlert->RTF);
  ComboBox_DisplayMethod->SetItemIndex(static_cast<int>(FAlert->DisplayType));
  FTextAlignment = FAlert->TextAlignment;
  switch (FAlert->ExpirationType) {
    case ThxAlertEndType::etManual:
      ComboBox_DisplayCount->SetItemIndex(kUntilIRemove);
      break;
    case ThxAlertEndType::etTimeToken:
      ComboBox_DisplayCount->SetItemIndex(kUntilTokenExpiration);
      break;
    // The stored count is one more than the item index: 3 opens at index 2, which reads "3", and
    // Save adds the one back. A stored 0 would give -1 and is raised to index 0.
    case ThxAlertEndType::etDuration:
      // Only "1" to "9" are counts: a larger stored count must not open
      // at one of the two endings that follow them.
      ComboBox_DisplayCount->SetItemIndex(std::clamp(FAlert->RepeatCount - 1, 0, kUntilIRemove - 1));
      break;
  }
  // Set before AlertChanged, whose UpdateControls looks this UID up among the token names. It is
  // loaded for each kind of ending, so the token is preselected if the user switches to token
  // expiration.
  FTokenUID = FAlert->EndToken;
  AlertChanged();
}

// Stores the pointer only; the popup list, the message and the token names take up the new data at
// the next AlertChanged.
void TForm_AlertEdit::SetTokenData(std::shared_ptr<ThxTokenData> Value) { FTokenData = std::move(Value); }

void TForm_AlertEdit::AlertChanged() {
  // FFrameTokens is set only while the token popup is open, so that an open list changes to the
  // new data too.
  if (FFrameTokens) FFrameTokens->SetTokenData(FTokenData);
  // Needs the message to be loaded already, since the merge works on the editor's own text data;
  // the layout is redone only when the merge returns true.
  if (FTokenData && FTokenData->MergeTokenTextData(u"AlertEdit", RichEdit_Message->TextData()))
    RichEdit_Message->Reformat(true);
  // The order matters: UpdateControls selects the token by its place in the list that
  // FillTokenNames builds.
  FillTokenNames();
  UpdateControls();
}

// Builds two lists in parallel: the name at index i in the combo belongs to the UID at index i in
// FTokenNameUIDs. Both are emptied first, so without token data they stay empty. No item is
// selected here; the callers run UpdateControls afterwards to do that.
void TForm_AlertEdit::FillTokenNames() {
  ComboBox_TokenName->Items().Clear();
  FTokenNameUIDs.clear();
  if (!FTokenData) return;
  ThxTokenData::ThxTokenMap& tokens = FTokenData->LockData();
  // The token map is read between LockData and UnLockData. Only types from ttServiceStart to
  // ttTimer, both included, are offered as an ending, which relies on the order of the enum
  // values.
  for (const auto& [uid, token] : tokens)
    if (token->TokenType >= ttServiceStart && token->TokenType <= ttTimer) {
      ComboBox_TokenName->Items().Add(token->Name);
      FTokenNameUIDs.push_back(uid);
    }
  FTokenData->UnLockData();
}

void TForm_AlertEdit::UpdateControls() {
  TaeTextAttributes text;
  RichEdit_Message->GetSelectionTextAttributes(text);
  const TaeIndeterminateTextAttributes mixed = text.IndeterminateAttributes();
  // A style counts as on only when the whole selection has it. If half a selection is bold, the
  // bold button stays up, and ToggleStyle then makes all of it bold; the next click removes it.
  auto whole = [&](TaeIndeterminateTextAttribute A, bool On) { return !mixed.Contains(A) && On; };
  Action_Bold->SetChecked(whole(TaeIndeterminateTextAttribute::iaBold, text.IsBold()));
  Action_Italic->SetChecked(whole(TaeIndeterminateTextAttribute::iaItalic, text.IsItalic()));
  Action_Underline->SetChecked(whole(TaeIndeterminateTextAttribute::iaUnderline, text.IsUnderline()));
  Action_Shadow->SetChecked(whole(TaeIndeterminateTextAttribute::iaShadow, text.IsShadowed()));
  Action_Outline->SetChecked(whole(TaeIndeterminateTextAttribute::iaStroke, text.IsStroked()));
  const bool mixedColor = mixed.Contains(TaeIndeterminateTextAttribute::iaColor);
  ColorCombo_FontColor->SetIsGrayed(mixedColor);
  if (!mixedColor) ColorCombo_FontColor->SetSelectedColor(text.Color());
  // A selection with several fonts shows an empty name instead of one of them.
  ComboBox_Font->SetSelectedFontName(mixed.Contains(TaeIndeterminateTextAttribute::iaFont) ? std::u16string()
                                                                                             : text.Font());

  const bool isStatic = ComboBox_DisplayMethod->ItemIndex() == static_cast<int>(ThxAlertDisplayType::dtStatic);
  Label_TextAlignment->SetEnabled(isStatic);
  ComboBox_TextAlignment->SetEnabled(isStatic);
  ComboBox_TextAlignment->SetItemIndex(isStatic ? static_cast<int>(FTextAlignment) : -1);

  const bool byToken = ComboBox_DisplayCount->ItemIndex() == kUntilTokenExpiration;
  Label_TokenName->SetEnabled(byToken);
  ComboBox_TokenName->SetEnabled(byToken);
  // FTokenUID is kept although the combo is blanked, so going back to token expiration brings the
  // same token up again.
  if (!byToken) {
    ComboBox_TokenName->SetItemIndex(-1);
    return;
  }
  auto it = std::find(FTokenNameUIDs.begin(), FTokenNameUIDs.end(), FTokenUID);
  // The token is no longer among those offered, for instance because it was deleted in the popup.
  // Its UID is dropped, and Save then stores a fixed number of passes unless another token is
  // picked.
  if (it == FTokenNameUIDs.end()) {
    FTokenUID.clear();
    ComboBox_TokenName->SetItemIndex(-1);
  } else {
    ComboBox_TokenName->SetItemIndex(static_cast<int>(it - FTokenNameUIDs.begin()));
  }
}

void TForm_AlertEdit::ToggleStyle(ThxButtonAction* Action, TaeAttributeVar Attribute) {
  // Reads the checked state left by the last UpdateControls, so that state has to be current
  // before the click; the call below renews it for the next one.
  RichEdit_Message->SetSelectionAttribute(Attribute, ThxVariant::Bool(!Action->Checked()), false);
  UpdateControls();
}

void TForm_AlertEdit::ComboBox_FontSelect() {
  RichEdit_Message->SetSelectionAttribute(TaeAttributeVar::avFont, ThxVariant::Text(ComboBox_Font->SelectedFontName()),
                                          false);
  UpdateControls();
}

void TForm_AlertEdit::ColorCombo_FontColorDropDown() {
  // The form owns both colour lists and passes the same two at each drop-down, so they last as
  // long as the dialog.
  PopupColorPicker(this, ColorCombo_FontColor, ColorCombo_FontColor->SelectedColor(), false, FTextThemeColors.get(),
                   FTextRecentColors.get(), nullptr, [this](void*, int, TColor Color) {
                     RichEdit_Message->SetSelectionAttribute(TaeAttributeVar::avColor,
                                                             ThxVariant::Int(static_cast<int32_t>(Color)), false);
                     UpdateControls();
                   });
  if (RichEdit_Message->CanFocus()) RichEdit_Message->SetFocus();
}

void TForm_AlertEdit::ComboBox_TokenNameChange() {
  const std::u16string name = ComboBox_TokenName->ItemIndex() >= 0
                                  ? ComboBox_TokenName->Items().Get(ComboBox_TokenName->ItemIndex())
                                  : std::u16string();
  // Cleared before the lookup, so an empty choice or a name that isn't found leaves no token
  // instead of the previous one.
  FTokenUID.clear();
  if (!FTokenData || name.empty()) return;
  ThxTokenData::ThxTokenMap& tokens = FTokenData->LockData();
  for (const auto& [uid, token] : tokens)
    if (token->Name == name) {
      FTokenUID = uid;
      break;
    }
  FTokenData->UnLockData();
}

void TForm_AlertEdit::Button_TagsDropDown() {
  TFrame_PopupTokens frame(this);
  // The frame lives on the stack, so this pointer is valid only during the popup and is reset
  // straight after it.
  FFrameTokens = &frame;
  frame.Init(FDB, FAlertType, FTokenData, 0);
  PopupFrame(this, &frame, Button_Tags);
  FFrameTokens = nullptr;
  // The list may have changed the store (names, new or deleted tokens).
  FillTokenNames();
  if (frame.WantSelected()) {
    const std::u16string name = frame.SelectedName();
    const std::u16string uid = frame.SelectedUID();
    // The editor is not in selector mode here, so the tag goes in at the caret. Closing the popup
    // without a choice, or with an empty UID, inserts nothing.
    if (!uid.empty()) RichEdit_Message->InsertTag(name, uid);
  }
  UpdateControls();
}

bool TForm_AlertEdit::Button_OKClick() {
  // The name is checked before the message, so with both missing only the name is asked for. Each
  // refusal puts the focus on the field to fill in.
  if (Trim(Edit_Name->Text()).empty()) {
    ThxMessageDlg::hxMessageDlg(sAlertNameMissing, mtWarning, {mbOK}, 0, mrOk);
    if (Edit_Name->CanFocus()) Edit_Name->SetFocus();
    return false;
  }
  if (IsBlankText(RichEdit_Message->Text())) {
    ThxMessageDlg::hxMessageDlg(sAlertMessageMissing, mtWarning, {mbOK}, 0, mrOk);
    if (RichEdit_Message->CanFocus()) RichEdit_Message->SetFocus();
    return false;
  }
  return Save();
}

bool TForm_AlertEdit::Save() {
  // Init must have run, as it creates FAlert. The fields are overwritten before the store is
  // tried; if it refuses the name, the dialog stays open and the next OK reads the controls again.
  ThxAlert& alert = *FAlert;
  alert.RTF = Trim(RichEdit_Message->RTF());
  alert.Name = Trim(Edit_Name->Text());
  // An index of -1, with nothing selected, is stored as the first display method.
  alert.DisplayType = static_cast<ThxAlertDisplayType>(std::max(0, ComboBox_DisplayMethod->ItemIndex()));
  alert.TextAlignment = FTextAlignment;
  const int count = ComboBox_DisplayCount->ItemIndex();
  if (count == kUntilIRemove) {
    alert.ExpirationType = ThxAlertEndType::etManual;
  } else if (count == kUntilTokenExpiration && !FTokenUID.empty()) {
    alert.ExpirationType = ThxAlertEndType::etTimeToken;
  } else {
    alert.ExpirationType = ThxAlertEndType::etDuration;
    // Index 4 is stored as 5 passes and no selection (-1) as 1. Token expiration gets here only
    // without a token and stores 3, so the alert opens with "3" next time. The other two endings
    // leave RepeatCount as it was.
    alert.RepeatCount = count == kUntilTokenExpiration ? kPassesWhenNoToken : std::max(0, count) + 1;
  }
  alert.EndToken = FTokenUID;
  if (!FDB) return false;
  if (ThxAlert::UpdateAlertTemplateInDB(*FDB, alert, FTokenData.get())) return true;
  ThxMessageDlg::hxMessageDlg(sAlertNameExists, mtWarning, {mbOK}, 0, mrOk);
  return false;
}

TModalResult TForm_AlertEdit::Execute() {
  // The editor's background is the window's, whatever the element's.
  RichEdit_Message->SetColor(SystemColor(COLOR_WINDOW));
  if (g_showHook) g_showHook(*this);
  return ShowModal();
}

}  // namespace zv
