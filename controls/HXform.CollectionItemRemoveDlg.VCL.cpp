/*
 * Shows a modal message dialog with an extra check box asking whether the removed item should also
 * be deleted permanently. The free function and the button-set overload both funnel into
 * hxCollectionItemRemoveDlgEx, which builds a form for that one call, fills it, runs it and reads
 * the box back. The caller's WantsDelete goes in as the initial tick and comes out as the final
 * one. A process-wide hook can reach the form just before it is shown.
 */
#include "HXform.CollectionItemRemoveDlg.VCL.h"

#include <memory>

#include "HXctrl.CheckBox.VCL.h"
#include "HXctrl.Panel.VCL.h"

namespace zv {

namespace {

// Empty means no hook; it stays installed across calls until it is replaced.
std::function<void(TForm_CollectionItemRemoveDlg&)> g_showHook;

// The dialog's own order and captions, with their accelerators.
struct TButtonText {
  TMsgDlgBtn Button;
  const char16_t* Caption;
  TModalResult Result;
};
// Row order is button order on the dialog, whatever order the caller built the set in: a set of
// mbCancel and mbYes gives "&Yes", then "Cancel". A button without a row here is left out.
constexpr TButtonText kButtons[] = {
    {mbYes, u"&Yes", mrYes},       {mbOK, u"OK", mrOk},          {mbAll, u"&All", mrAll},
    {mbYesToAll, u"Yes to &All", mrYesToAll}, {mbNo, u"&No", mrNo}, {mbNoToAll, u"N&o to All", mrNoToAll},
    {mbAbort, u"&Abort", mrAbort}, {mbRetry, u"&Retry", mrRetry}, {mbIgnore, u"&Ignore", mrIgnore},
    {mbCancel, u"Cancel", mrCancel}, {mbClose, u"&Close", mrClose},
};

}  // namespace

void SetCollectionItemRemoveDlgShowHook(std::function<void(TForm_CollectionItemRemoveDlg&)> Hook) {
  g_showHook = std::move(Hook);
}

// Panel_Message has to exist already, so this relies on the base constructor having created it.
// The caption set here is replaced by Title when the dialog runs through
// hxCollectionItemRemoveDlgEx.
TForm_CollectionItemRemoveDlg::TForm_CollectionItemRemoveDlg(ThxComponent* AOwner) : TForm_MessageDlg(AOwner) {
  SetCaption(u"Remove from Collection");
  Panel_WantsDelete = new ThxPanel(this);
  Panel_WantsDelete->SetName(u"Panel_WantsDelete");
  Panel_WantsDelete->SetParent(Panel_Message);
  Panel_WantsDelete->SetBevelOuter(bvNone);
  Panel_WantsDelete->SetBounds(0, 40, Panel_Message->Width(), 25);
  Panel_WantsDelete->SetAlign(alBottom);
  CheckBox_WantsDelete = new ThxCheckBox(this);
  CheckBox_WantsDelete->SetName(u"CheckBox_WantsDelete");
  CheckBox_WantsDelete->SetParent(Panel_WantsDelete);
  CheckBox_WantsDelete->SetCaption(u"Permanently delete from Library");
  CheckBox_WantsDelete->SetAlign(alLeft);
}

bool TForm_CollectionItemRemoveDlg::WantsDelete() const { return CheckBox_WantsDelete->Checked(); }
void TForm_CollectionItemRemoveDlg::SetWantsDelete(bool Value) { CheckBox_WantsDelete->SetCheckedNoChange(Value); }
// The panel's visibility is the only place this flag is kept; hiding the panel leaves the tick
// itself alone.
bool TForm_CollectionItemRemoveDlg::ConfirmDelete() const { return Panel_WantsDelete->Visible(); }
void TForm_CollectionItemRemoveDlg::SetConfirmDelete(bool Value) { Panel_WantsDelete->SetVisible(Value); }

TModalResult TForm_CollectionItemRemoveDlg::hxCollectionItemRemoveDlg(const std::u16string& Msg, TMsgDlgType AType,
                                                                      TMsgDlgButtons AButtons, int32_t HelpCtx,
                                                                      bool ConfirmDelete, bool& WantsDelete,
                                                                      TModalResult DefaultButton) {
  ThxDlgButtons right;
  for (const TButtonText& b : kButtons)
    if (AButtons.Contains(b.Button)) right.push_back({b.Caption, b.Result});
  return hxCollectionItemRemoveDlgEx(ThxMessageDlg::TypeToTitle(AType), Msg, AType, {}, right, HelpCtx,
                                     ConfirmDelete, WantsDelete, DefaultButton);
}

TModalResult TForm_CollectionItemRemoveDlg::hxCollectionItemRemoveDlgEx(
    const std::u16string& Title, const std::u16string& Msg, TMsgDlgType AType, const ThxDlgButtons& LeftButtons,
    const ThxDlgButtons& RightButtons, int32_t HelpCtx, bool ConfirmDelete, bool& WantsDelete,
    TModalResult DefaultBtn) {
  // Freed on every way out, a throw from the modal loop included.
  auto form = std::make_unique<TForm_CollectionItemRemoveDlg>(nullptr);
  form->SetCaption(Title);
  form->SetMsg(Msg);
  form->SetMsgType(AType);
  form->SetHelpCtx(HelpCtx);
  form->SetDefaultResult(DefaultBtn);
  form->SetButtons(LeftButtons, RightButtons);
  form->SetWantsDelete(WantsDelete);
  form->SetConfirmDelete(ConfirmDelete);
  // Runs after every setter, so the hook sees the finished dialog and its changes win. The
  // reference dies with the form when this function returns.
  if (g_showHook) g_showHook(*form);
  const TModalResult result = form->ShowModal();
  // Copied back whatever the result, a cancel included, so callers must test the result before
  // acting on it. If ShowModal throws, the caller's value stays as it was.
  WantsDelete = form->WantsDelete();
  return static_cast<int16_t>(result);
}

TModalResult CollectionItemRemoveDlg(const std::u16string& Msg, TMsgDlgType AType, TMsgDlgButtons AButtons,
                                     TModalResult DefaultButton, bool& WantsDelete, bool ConfirmDelete,
                                     int32_t HelpCtx) {
  return TForm_CollectionItemRemoveDlg::hxCollectionItemRemoveDlg(Msg, AType, AButtons, HelpCtx, ConfirmDelete,
                                                                  WantsDelete, DefaultButton);
}

}  // namespace zv
