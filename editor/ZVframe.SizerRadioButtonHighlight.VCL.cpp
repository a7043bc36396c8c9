/*
 * Builds the row out of a button, a small panel on it and a label that is the mark, and keeps the
 * state in FChecked. A click runs SetChecked, which updates this row first and then tells its
 * siblings by message; each of them decides in WndProc whether to give up its own mark. No group
 * object exists, so the common parent is what ties rows together.
 */
#include "ZVframe.SizerRadioButtonHighlight.VCL.h"

#include "HXctrl.HighlightButton.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"

namespace zv {

TFrame_SizerRadioButtonHighlight::TFrame_SizerRadioButtonHighlight(ThxComponent* AOwner) : TFrame_Base(AOwner) {
  SetBounds(0, 0, 200, 24);
  RadioButton = new ThxHighlightButton(this);
  RadioButton->SetName(u"RadioButton");
  RadioButton->SetParent(this);
  RadioButton->SetAlign(alClient);
  RadioButton->SetAlignment(taLeftJustify);
  RadioButton->SetHighlightOnMouseOver(true);
  RadioButton->OnClick = [this](ThxComponent*) { RadioButton2Click(); };
  RadioButton->OnTracking = [this](ThxCustomButtonBase*, const ThxThemeState&) { RadioButtonTracking(); };
  Panel_RadioButton = new ThxPanel(this);
  Panel_RadioButton->SetName(u"Panel_RadioButton");
  Panel_RadioButton->SetParent(RadioButton);
  Panel_RadioButton->SetBevelOuter(bvNone);
  Panel_RadioButton->SetParentColor(true);
  Panel_RadioButton->SetBounds(2, 2, 20, 20);
  RadioButtonIcon = new ThxLabel(this);
  RadioButtonIcon->SetName(u"RadioButtonIcon");
  RadioButtonIcon->SetParent(Panel_RadioButton);
  RadioButtonIcon->SetTransparent(true);
  RadioButtonIcon->SetCaption(u"\u25C9");
  RadioButtonIcon->SetVisible(false);
}

void TFrame_SizerRadioButtonHighlight::SetChecked(bool Value) {
  if (FChecked == Value) return;
  // Set before the broadcast, because the receivers ask this row for Checked().
  FChecked = Value;
  RadioButtonIcon->SetVisible(Value);
  if (ThxWinControl* parent = Parent()) {
    // A copy: a row may be freed or moved by its own answer.
    std::vector<ThxControl*> rows;
    for (int i = 0; i < parent->ControlCount(); ++i) rows.push_back(parent->Controls(i));
    for (ThxControl* row : rows)
      if (row != this) row->Perform(CM_RADIO_ROW_CHECKED, 0, reinterpret_cast<LPARAM>(static_cast<ThxControl*>(this)));
  }
}

void TFrame_SizerRadioButtonHighlight::WndProc(TMessage& Message) {
  if (Message.Msg == CM_RADIO_ROW_CHECKED) {
    auto* other = dynamic_cast<TFrame_SizerRadioButtonHighlight*>(reinterpret_cast<ThxControl*>(Message.LParam));
    // With row A checked and row B clicked, A sees that B is checked and drops its own mark,
    // without a broadcast or OnChange. Unchecking B by code broadcasts too, but Checked() is then
    // false and no row reacts.
    if (other != this && other && other->Checked() && FChecked) {
      FChecked = false;
      RadioButtonIcon->SetVisible(false);
      Invalidate();
    }
    return;
  }
  TFrame_Base::WndProc(Message);
}

void TFrame_SizerRadioButtonHighlight::RadioButton2Click() {
  // Does nothing on a row already checked, yet OnChange still fires, so a click on the current row
  // is reported too.
  SetChecked(true);
  if (OnChange) OnChange(this);
}

void TFrame_SizerRadioButtonHighlight::RadioButtonTracking() { Panel_RadioButton->Invalidate(); }

}  // namespace zv
