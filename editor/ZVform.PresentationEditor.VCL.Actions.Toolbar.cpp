// The text toolbar: its controls, their state from the collected
// selection, and the typed font size.
#include <QFontMetrics>
#include <QAction>
#include <QWidget>

#include "HX.MessageDlg.h"
#include "HX.Strings.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.ColorCombo.VCL.h"
#include "HXctrl.CustomCombo.VCL.h"
#include "HXctrl.FontCombo.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.ToolBar.VCL.h"
#include "Platform.VirtualKeys.h"
#include "ZV.EditorFontSize.h"
#include "ZV.Presentations.h"
#include "ZVctrl.OutlineEdit.VCL.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "ZVframe.ColorPicker.VCL.h"
#include "ZVform.PresentationEditor.VCL.h"

namespace zv {

namespace {

// Looks in the "Flags" section, with false as the fallback, so a button that depends on a flag
// stays off unless the collected selection turns it on.
bool FlagOn(const ThxPropertySet& Set, const char16_t* Name) {
  return Set.GetPropertyValue(u"Flags", Name, ThxVariant::Bool(false)).ToBoolean();
}

// The two size combos take turns in the same place. Focus has to be read before hiding, because a
// hidden widget loses it and the later test would always fail.
void ShowCombo(ThxCustomCombo* Shown, ThxCustomCombo* Hidden) {
  const bool moveFocus = Hidden->Visible() && Hidden->ComboFocused();
  Hidden->SetVisible(false);
  Shown->SetVisible(true);
  if (moveFocus && Shown->CanFocus()) Shown->SetFocus();
}

}  // namespace

// The editor actions must exist before this runs: the button loop reads each action's text and
// connects to its signal.
void TForm_PresentationEditor::BuildTextToolBar() {
  ToolBar_Text = new ThxToolBar(this);
  ToolBar_Text->SetName(u"ToolBar_Text");
  ToolBar_Text->SetParent(Panel_Designer);
  ToolBar_Text->SetAlign(alTop);
  ToolBar_Text->SetHeight(27);
  auto combo = [this](ThxCustomCombo* Combo, const char16_t* Name, int Width, TComboBoxStyle Style) {
    Combo->SetName(Name);
    Combo->SetParent(ToolBar_Text);
    Combo->SetAlign(alLeft);
    Combo->SetWidth(Width);
    Combo->SetStyle(Style);
    return Combo;
  };
  ComboBox_Font = combo(new ThxFontCombo(this), u"ComboBox_Font", 150, csDropDownList);
  ComboBox_TextSize = combo(new ThxCustomCombo(this), u"ComboBox_TextSize", 60, csDropDown);
  ComboBox_AutoTextSize = combo(new ThxCustomCombo(this), u"ComboBox_AutoTextSize", 60, csDropDownList);
  ComboBox_AutoTextSize->SetVisible(false);
  // An empty name is what the combo shows for mixed fonts. Returning here avoids opening an undo
  // sequence that has nothing to apply.
  ComboBox_Font->OnChange = [this](ThxCustomCombo*) {
    const std::u16string name = static_cast<ThxFontCombo*>(ComboBox_Font)->SelectedFontName();
    if (name.empty()) return;
    RunUndoSequence(false, u"pe-font-name", false, u"Font Name",
                    [&] { SetSelectedTextAttr(TaeAttributeVar::avFont, ThxVariant::Text(name)); });
  };
  ComboBox_Font->OnCloseUp = [this](ThxCustomCombo*) { FocusBackFromToolbar(); };
  // Clearing the key marks Return as handled, so it goes no further once the size is applied.
  ComboBox_TextSize->OnKeyDown = [this](ThxWinControl*, uint16_t& Key, TShiftState) {
    if (Key != platform::VK_RETURN) return;
    Key = 0;
    ApplyTypedFontSize();
  };
  // While the combo has focus a change may be half-typed: the "1" on the way to "18" must not
  // resize the text. Return or leaving the box applies it instead.
  ComboBox_TextSize->OnChange = [this](ThxCustomCombo*) {
    if (!ComboBox_TextSize->ComboFocused()) ApplyTypedFontSize();
  };
  ComboBox_TextSize->OnExit = [this](ThxWinControl*) { FontSizeComboExit(); };
  // Buttons for the text actions, left to right; each mirrors its action.
  // The program has no pictures for them: each shows a short caption that
  // fits it (the action's own text is its tool tip; the full texts were
  // cut to their first letters).
  struct TTextButton {
    QAction* Action;
    const char16_t* Name;
    const char16_t* Caption;
  };
  const TTextButton buttons[] = {
      {Action_FontSizeDec, u"button_text_down", u"A\u2212"},  {Action_FontSizeInc, u"button_text_up", u"A+"},
      {Action_Bold, u"button_bold", u"B"},                    {Action_Italics, u"button_italics", u"I"},
      {Action_Underline, u"button_underline", u"U"},          {Action_Shadow, u"button_shadow", u"S"},
      {Action_Outline, u"button_outline", u"O"},              {Action_LeftJustify, u"button_left_justify", u"Left"},
      {Action_CenterJustify, u"button_center_justify", u"Center"},
      {Action_RightJustify, u"button_right_justify", u"Right"},
      {Action_AlignTop, u"button_top_justify", u"Top"},       {Action_AlignCenter, u"button_vcenter_justify", u"Middle"},
      {Action_AlignBottom, u"button_bottom_justify", u"Bottom"},
      {Action_Indent_Decrease, u"button_indent_decrease", u"\u2190"},
      {Action_Indent_Increase, u"button_indent_increase", u"\u2192"}};
  const QFontMetrics metrics(Widget()->font());
  // Left-aligned controls keep the order of their left edges.
  int left = ToolBar_Text->Width();
  for (const auto& [action, name, caption] : buttons) {
    auto* button = new ThxSpeedButton(this);
    button->SetName(name);
    button->SetParent(ToolBar_Text);
    button->SetAlign(alLeft);
    // Caption width plus 14 pixels, but at least 25: a caption 8 pixels wide gives 25, one 30
    // pixels wide gives 44.
    const int width = std::max(25, metrics.horizontalAdvance(QString::fromStdU16String(caption)) + 14);
    button->SetBounds(left, 0, width, 25);
    left += width;
    button->SetCaption(caption);
    button->Widget()->setToolTip(action->text());
    button->SetEnabled(false);
    // The lambdas outlive the local table and, before C++20, cannot capture a structured binding,
    // so the pointer is copied into a plain variable.
    QAction* bound = action;
    button->OnClick = [bound](ThxComponent*) {
      if (bound->isEnabled()) bound->trigger();
    };
    // The button starts disabled and follows the action from its first change on. Passing the
    // form's widget as context ends the connection when that widget is destroyed.
    QObject::connect(bound, &QAction::changed, Widget(), [button, bound] { button->SetEnabled(bound->isEnabled()); });
  }
  ColorCombo_FontColor = new ThxColorCombo(this);
  ColorCombo_FontColor->SetName(u"ColorCombo_FontColor");
  ColorCombo_FontColor->SetParent(ToolBar_Text);
  ColorCombo_FontColor->SetAlign(alLeft);
  ColorCombo_FontColor->SetBounds(left, 0, 50, ColorCombo_FontColor->Height());
  left += 50;
  ColorCombo_FontColor->SetStyle(csDropDownList);
  ColorCombo_FontColor->SetEnabled(false);
  ColorCombo_FontColor->OnDropDown = [this](ThxCustomCombo*) { ColorComboFontColorDropDown(); };
  // The form owns both lists and lends them to the picker as raw pointers, so they must outlive
  // any open popup.
  FTextRecentColors = std::make_unique<ThxColorList>();
  FTextThemeColors = std::make_unique<ThxColorList>();
  auto* resetPanel = new ThxPanel(this);
  resetPanel->SetName(u"Panel_TextResetStyles");
  resetPanel->SetParent(ToolBar_Text);
  resetPanel->SetAlign(alLeft);
  resetPanel->SetBevelOuter(bvNone);
  resetPanel->SetBounds(left, 0, 90, resetPanel->Height());
  Button_Reset = new ThxButton(this);
  Button_Reset->SetName(u"Button_Reset");
  Button_Reset->SetParent(resetPanel);
  Button_Reset->SetAlign(alClient);
  Button_Reset->SetCaption(u"Reset Styles");
  Button_Reset->SetEnabled(false);
  Button_Reset->OnClick = [this](ThxComponent*) { ResetStylesClick(); };
}

void TForm_PresentationEditor::ColorComboFontColorDropDown() {
  FInColorPicker = true;
  // Runs on every way out, exceptions included. The flag is cleared first, so handlers triggered
  // by the focus change already see the picker as closed.
  struct TLeave {
    TForm_PresentationEditor& E;
    ~TLeave() {
      E.FInColorPicker = false;
      E.FocusBackFromToolbar();
    }
  } leave{*this};
  const auto picked = [this](void*, int, TColor Color) { FontColorPicked(Color); };
  // A handler in OnPickColor replaces the built-in popup entirely; both report the choice through
  // the same callback.
  if (OnPickColor) OnPickColor(ColorCombo_FontColor->SelectedColor(), picked);
  else
    PopupColorPicker(this, ColorCombo_FontColor, ColorCombo_FontColor->SelectedColor(), false,
                     FTextThemeColors.get(), FTextRecentColors.get(), [](void*, int, TColor) {}, picked);
}

// The combo shows the single new colour at once and drops its grayed, mixed look before the colour
// is sent to the selection.
void TForm_PresentationEditor::FontColorPicked(TColor Color) {
  ColorCombo_FontColor->SetSelectedColor(Color);
  ColorCombo_FontColor->SetIsGrayed(false);
  RunUndoSequence(false, u"pe-font-color", false, u"Text Color",
                  [&] { SetSelectedTextAttr(TaeAttributeVar::avColor, ThxVariant::Int(int32_t(Color))); });
}

// If the outline had focus last but cannot take it now, focus stays where it is; it does not fall
// through to the slide window.
void TForm_PresentationEditor::FocusBackFromToolbar() {
  if (FLastFocusedControl == OutlineEdit_Words) {
    if (OutlineEdit_Words->CanFocus()) OutlineEdit_Words->SetFocus();
  } else if (FPresentationWin && FPresentationWin->CanFocus()) {
    FPresentationWin->SetFocus();
  }
}

// Copies the collected selection state into the controls. The style set, text attributes and
// paragraph attributes must be collected before the call, since nothing is gathered here.
void TForm_PresentationEditor::UpdateTextToolbar() {
  ThxPropertySet& set = *FStyleProperties;
  TaeTextAttributes& text = *FSelTextAttrib;
  TaeParagraphAttributes& para = *FSelParaAttrib;
  const bool editable = set.Contains(u"Text", u"Visible") || OutlineActive();
  Button_Reset->SetEnabled(editable && SelectionExists());
  Action_Indent_Decrease->setEnabled(editable && FlagOn(set, u"CanListLevelDec"));
  Action_Indent_Increase->setEnabled(editable && FlagOn(set, u"CanListLevelInc"));
  using IA = TaeIndeterminateTextAttribute;
  const TaeIndeterminateTextAttributes mixed = text.IndeterminateAttributes();
  const struct {
    QAction* Action;
    bool On;
    IA Mark;
  } styles[] = {{Action_Bold, text.IsBold(), IA::iaBold},
                {Action_Underline, text.IsUnderline(), IA::iaUnderline},
                {Action_Italics, text.IsItalic(), IA::iaItalic},
                {Action_Shadow, text.IsShadowed(), IA::iaShadow},
                {Action_Outline, text.IsStroked(), IA::iaStroke}};
  for (const auto& style : styles) {
    style.Action->setEnabled(editable);
    // A mixed style shows as unchecked, so the next click sends true: a half-bold selection
    // becomes fully bold, and a second click clears it.
    style.Action->setChecked(editable && style.On && !mixed.Contains(style.Mark));
  }
  ColorCombo_FontColor->SetEnabled(editable);
  ColorCombo_FontColor->SetIsGrayed(editable && mixed.Contains(IA::iaColor));
  if (editable && !mixed.Contains(IA::iaColor)) ColorCombo_FontColor->SetSelectedColor(text.Color());
  ComboBox_Font->SetEnabled(editable);
  // OnChange applies the font to the selection, so a mere display update goes through the
  // no-change setter. Mixed fonts show as an empty text.
  ComboBox_Font->SetTextNoChange(editable && !mixed.Contains(IA::iaFont) ? text.Font() : std::u16string());
  Action_FontSizeDec->setEnabled(editable && FlagOn(set, u"CanFontSizeDec"));
  Action_FontSizeInc->setEnabled(editable && FlagOn(set, u"CanFontSizeInc"));
  UpdateFontSizeCombos(editable, ComboBox_TextSize, ComboBox_AutoTextSize);
  // Must follow the combo update: FontSizeComboExit compares against this text to tell an edited
  // size from an untouched one.
  FSavFontSize = ComboBox_TextSize->Text();

  const bool alignMixed = para.IndeterminateAttributes().Contains(TaeIndeterminateParaAttribute::iaAlignment);
  const std::pair<QAction*, TaeParagraphAlignment> aligns[] = {
      {Action_LeftJustify, TaeParagraphAlignment::aepaLeft},
      {Action_CenterJustify, TaeParagraphAlignment::aepaCenter},
      {Action_RightJustify, TaeParagraphAlignment::aepaRight}};
  for (const auto& [action, alignment] : aligns) {
    action->setEnabled(editable);
    action->setChecked(editable && !alignMixed && para.Alignment() == alignment);
  }
  QAction* const vertical[] = {Action_AlignTop, Action_AlignCenter, Action_AlignBottom};
  // A "$" entry beside the value marks it as mixed across the selection. In that case the three
  // vertical buttons are disabled, not just unchecked.
  const bool hasVertical = editable && set.Contains(u"Text_Layout", u"Vertical_Alignment") &&
                           !set.Contains(u"Text_Layout", u"$Vertical_Alignment");
  // Middle is the fallback, also when the stored value cannot be converted to a number.
  int64_t value = 1;
  if (hasVertical) {
    try {
      value = set.GetPropertyValue(u"Text_Layout", u"Vertical_Alignment", ThxVariant::Int(1)).ToInt64();
    } catch (const Exception&) {
      value = 1;
    }
  }
  // The index is the stored value: 0 top, 1 middle, 2 bottom, the same numbers VerticalAlignAction
  // sends. Any other value leaves all three unchecked.
  for (int i = 0; i < 3; ++i) {
    vertical[i]->setEnabled(hasVertical);
    vertical[i]->setChecked(hasVertical && value == i);
  }
}

void TForm_PresentationEditor::UpdateFontSizeCombos(bool TextEditEnabled, ThxCustomCombo* SizeCombo,
                                                    ThxCustomCombo* AutoSizeCombo) {
  // Without editable text the plain size combo is shown, blank and disabled. ShowCombo is bypassed
  // because focus should not move to a disabled control.
  if (!TextEditEnabled) {
    SizeCombo->SetVisible(true);
    AutoSizeCombo->SetVisible(false);
    for (ThxCustomCombo* c : {SizeCombo, AutoSizeCombo}) {
      c->SetEnabled(false);
      c->SetTextNoChange(u"");
    }
    return;
  }
  const ThxPropertySet& set = *FStyleProperties;
  const TaeTextAttributes& text = *FSelTextAttrib;
  const TaeIndeterminateTextAttributes mixed = text.IndeterminateAttributes();
  const bool autoMixed = set.Contains(u"Text_Format", u"$Auto_Size");
  const bool autoOn = set.GetPropertyValue(u"Text_Format", u"Auto_Size", ThxVariant::Int(0)).ToInt64() == 1;
  if (autoMixed || autoOn) {
    ShowCombo(AutoSizeCombo, SizeCombo);
    std::u16string caption;
    // Offset 0 gives "Auto", 3 gives "Auto (+3)" and -2 gives "Auto (-2)", where the minus comes
    // from the number itself. Any mixed state leaves the caption blank.
    if (!autoMixed && !mixed.Contains(TaeIndeterminateTextAttribute::iaAutoSizeOffset)) {
      const int offset = text.AutoSizeOffset();
      caption = offset == 0 ? std::u16string(u"Auto")
                            : Format(offset < 0 ? u"%s (%d)" : u"%s (+%d)", std::u16string(u"Auto"), offset);
    }
    AutoSizeCombo->SetTextNoChange(caption);
  } else {
    ShowCombo(SizeCombo, AutoSizeCombo);
    // The size is shown rounded, so 17.6 reads as 18. Leaving the box untouched does not write 18
    // back, because FontSizeComboExit sees the same text.
    SizeCombo->SetTextNoChange(mixed.Contains(TaeIndeterminateTextAttribute::iaSize)
                                   ? std::u16string()
                                   : Format(u"%d", int(RoundSafe(text.Size()))));
    SizeCombo->SelectAll();
  }
  SizeCombo->SetEnabled(true);
  AutoSizeCombo->SetEnabled(true);
}

// Unreadable input is ignored without a message here; the warning belongs to FontSizeComboExit.
void TForm_PresentationEditor::ApplyTypedFontSize() {
  const std::u16string typed = ComboBox_TextSize->Text();
  const std::optional<double> size = ReadTypedFontSize(typed);
  if (!size) return;
  // Saved before focus moves away below: the exit handler that this triggers then finds the text
  // unchanged and does not apply the size a second time.
  FSavFontSize = typed;
  RunUndoSequence(false, u"pe-font-size", false, u"Font Size",
                  [&] { SetSelectedTextAttr(TaeAttributeVar::avSize, ThxVariant::Double(*size)); });
  if (ComboBox_TextSize->ComboFocused()) FocusBackFromToolbar();
}

void TForm_PresentationEditor::FontSizeComboExit() {
  const std::u16string typed = ComboBox_TextSize->Text();
  // An untouched box needs no action, and an empty one counts as untouched if it was shown empty
  // for mixed sizes. Clearing a box that showed "18" does not match and goes on.
  if (typed == FSavFontSize && (typed.empty() || ReadTypedFontSize(typed))) return;
  if (ReadTypedFontSize(typed)) {
    ApplyTypedFontSize();
    return;
  }
  ThxMessageDlg::hxMessageDlg(u"This is not a valid number!", mtWarning, {mbOK}, 0, mrOk);
  // Puts back the last shown or applied text, without setting off OnChange.
  ComboBox_TextSize->SetTextNoChange(FSavFontSize);
}

}  // namespace zv
