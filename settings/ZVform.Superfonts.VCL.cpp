/*
 * Builds the dialog's controls in code and moves font names between the process-wide list, the
 * working copy FInternalSuperfonts and the list box. Showing the dialog loads the copy from the
 * process-wide list. Adding or removing a name changes only the copy, and Refresh then refills the
 * box from it, so the box adds nothing of its own but the selection. Closing with OK passes
 * through the close query, where ApplyOk decides whether the dialog may close.
 */
#include "ZVform.Superfonts.VCL.h"

#include <QWidget>

#include "HX.Strings.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.ListBox.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.PopupContainer.VCL.h"
#include "ZV.EditorStartup.h"
#include "ZV.FileMgr.h"
#include "ZV.FontSettingsHost.h"
#include "ZVframe.FontSelectorListBox.VCL.h"

namespace zv {

TForm_Superfonts::TForm_Superfonts(ThxComponent* AOwner) : TForm_Base(AOwner) {
  SetName(u"Form_Superfonts");
  Widget()->setWindowTitle(QStringLiteral("Compatibility Fonts List"));
  SetPosition(poOwnerFormCenter);
  SetBounds(0, 0, 420, 380);
  Label_Info = new ThxLabel(this);
  Label_Info->SetName(u"Label_Info");
  Label_Info->SetParent(Panel_Form);
  Label_Info->SetCaption(
      u"For compatibility with 8-bit fonts: If you are using non-Latin fonts that do not support Unicode, add them to "
      u"this list to force them to appear in the Schedule and Words Editor.");
  Label_Info->SetBounds(8, 8, 400, 45);
  Label_Info->SetAlign(alTop);
  Panel_Buttons = new ThxPanel(this);
  Panel_Buttons->SetName(u"Panel_Buttons");
  Panel_Buttons->SetParent(Panel_Form);
  Panel_Buttons->SetBevelOuter(bvNone);
  Panel_Buttons->SetBounds(0, 340, 420, 37);
  Panel_Buttons->SetAlign(alBottom);
  const auto barButton = [this](ThxWinControl* Bar, const char16_t* Name, const char16_t* Caption, TAlign Align) {
    auto* button = new ThxButton(this);
    button->SetName(Name);
    button->SetParent(Bar);
    button->SetCaption(Caption);
    button->SetBounds(0, 6, 100, 25);
    button->SetAlign(Align);
    return button;
  };
  Button_Close = barButton(Panel_Buttons, u"Button_Close", u"Cancel", alRight);
  Button_Close->SetModalResult(mrCancel);
  Button_Close->SetCancel(true);
  Button_OK = barButton(Panel_Buttons, u"Button_OK", u"OK", alRight);
  Button_OK->SetModalResult(mrOk);
  Button_Add = barButton(Panel_Buttons, u"Button_Add", u"Add Font", alLeft);
  Button_Add->OnClick = [this](ThxComponent*) { AddDropDown(); };
  Button_Remove = barButton(Panel_Buttons, u"Button_Remove", u"Remove Font", alLeft);
  Button_Remove->OnClick = [this](ThxComponent*) { RemoveSelected(); };
  Label_Error = new ThxLabel(this);
  Label_Error->SetName(u"Label_Error");
  Label_Error->SetParent(Panel_Form);
  Label_Error->SetAlign(alBottom);
  ListBox_Superfonts = new ThxListBox(this);
  ListBox_Superfonts->SetName(u"ListBox_Superfonts");
  ListBox_Superfonts->SetParent(Panel_Form);
  ListBox_Superfonts->SetItemHeight(15);
  ListBox_Superfonts->SetAlign(alClient);
  ListBox_Superfonts->OnClick = [this](TCustomListBox*) { UpdateButtons(); };
  OnShow = [this](ThxForm*) { FormShow(); };
  // The modal result is already set when the query runs, so a failed save can still veto the close
  // here. For any result but mrOk, CanClose keeps the value it came with.
  OnCloseQuery = [this](ThxForm*, bool& CanClose) {
    if (ModalResult() == mrOk) CanClose = ApplyOk();
  };
  // Nothing has been taken from the process-wide list yet; this call leaves the box without a
  // selection and "Remove Font" disabled until FormShow loads the names.
  Refresh();
}

std::string TForm_Superfonts::FontsFile() const {
  // A name given to SetFontsFile takes precedence; while it is empty the file manager is asked at
  // each call.
  return FFontsFile.empty() ? FileMgr().SuperfontsPath() : FFontsFile;
}

void TForm_Superfonts::FormShow() {
  FInternalSuperfonts.Assign(GlobalSuperfontList());
  Refresh();
}

void TForm_Superfonts::Refresh() {
  std::vector<std::u16string> names;
  FInternalSuperfonts.AssignToStrings(names);
  ListBox_Superfonts->SetItems(names);
  // Positions can shift when the names change, so the selection is dropped instead of landing on
  // another font, and the button state is then updated directly.
  ListBox_Superfonts->SetItemIndex(-1);
  UpdateButtons();
}

void TForm_Superfonts::UpdateButtons() { Button_Remove->SetEnabled(ListBox_Superfonts->ItemIndex() >= 0); }

void TForm_Superfonts::AddFont(const std::u16string& FontName) {
  if (FontName.empty()) return;
  FInternalSuperfonts.Add(FontName);
  Refresh();
}

void TForm_Superfonts::RemoveSelected() {
  const int index = ListBox_Superfonts->ItemIndex();
  // The index is -1 without a selection. The font is removed by its name, not its position, so the
  // box and the working copy need not agree on order.
  if (index < 0 || index >= int(ListBox_Superfonts->Items().size())) return;
  FInternalSuperfonts.Remove(ListBox_Superfonts->Items()[size_t(index)]);
  Refresh();
}

void TForm_Superfonts::AddDropDown() {
  // The frame belongs to this scope and is freed on return, so PopupFrame has to keep control
  // until the list closes; the handler's raw frame pointer is valid only that long.
  auto popup = std::make_unique<TFrame_FontSelectorListBox>(this);
  TFrame_FontSelectorListBox* frame = popup.get();
  frame->OnSelect = [this, frame](ThxComponent*, int ID) { AddFont(frame->FontNameFromTag(ID)); };
  PopupFrame(this, frame, Button_Add, false, true);
}

bool TForm_Superfonts::ApplyOk() {
  try {
    FInternalSuperfonts.SaveToFile(FontsFile());
  } catch (const std::exception& e) {
    Label_Error->SetCaption(u"The compatibility fonts could not be saved: " + Utf8ToUtf16(e.what()));
    return false;
  }
  Label_Error->SetCaption(u"");
  // The list is replaced before the host is told, so a host that reads it during the call finds
  // the new names. Without a host the list still changes, just without a notice.
  GlobalSuperfontList().Assign(FInternalSuperfonts);
  if (IzvFontSettingsHost* host = FontSettingsHost()) host->SuperfontsChanged();
  return true;
}

}  // namespace zv
