/*
 * Turns a message type and a button set into a title and caption/result pairs, then passes them to
 * the dialog that the registered factory yields. hxMessageDlg is the short form over
 * hxMessageDlgEx, which fetches the factory, asks it for a dialog and otherwise answers with the
 * default result. The factory is the state shared between calls, and g_lock guards it.
 */
#include "HX.MessageDlg.h"

#include <mutex>

namespace zv {
namespace {

std::mutex g_lock;
ThxMessageDlgCreateMethod g_create;

// Hands out a copy, so that the factory runs and the dialog stays open without g_lock held.
// Registering a method from inside a dialog would otherwise block on this non-recursive mutex.
ThxMessageDlgCreateMethod CreateMethod() {
  std::lock_guard guard(g_lock);
  return g_create;
}

struct ButtonEntry {
  TMsgDlgBtn Button;
  const char16_t* Caption;
  TModalResult Result;
};

// The order in which a button set's members become buttons.
constexpr ButtonEntry kButtons[] = {
    {mbYes, u"Yes", mrYes},          {mbNo, u"No", mrNo},
    {mbOK, u"OK", mrOk},             {mbCancel, u"Cancel", mrCancel},
    {mbAll, u"All", mrAll},          {mbYesToAll, u"Yes to &All", mrYesToAll},
    {mbNoToAll, u"No to All", mrNoToAll}, {mbAbort, u"Abort", mrAbort},
    {mbRetry, u"Retry", mrRetry},    {mbIgnore, u"Ignore", mrIgnore},
    {mbClose, u"Close", mrClose},
};

}  // namespace

void ThxMessageDlg::RegisterDefaultCreateMethod(ThxMessageDlgCreateMethod CreateMethod) {
  std::lock_guard guard(g_lock);
  g_create = std::move(CreateMethod);
}

TModalResult ThxMessageDlg::hxMessageDlg(const std::u16string& Msg, TMsgDlgType AType, TMsgDlgButtons AButtons,
                                         int32_t HelpCtx, TModalResult DefaultResult) {
  return hxMessageDlgEx(TypeToTitle(AType), Msg, AType, {}, ButtonsToVarArray(AButtons), HelpCtx, DefaultResult);
}

TModalResult ThxMessageDlg::hxMessageDlgEx(const std::u16string& Title, const std::u16string& Msg, TMsgDlgType AType,
                                           const ThxDlgButtons& LeftButtons, const ThxDlgButtons& RightButtons,
                                           int32_t HelpCtx, TModalResult DefaultResult) {
  const ThxMessageDlgCreateMethod create = CreateMethod();
  const std::shared_ptr<IhxMessageDlg> dialog = create ? create() : nullptr;
  if (!dialog) return DefaultResult;
  return dialog->hxMessageDlgEx(Title, Msg, AType, LeftButtons, RightButtons, HelpCtx, DefaultResult);
}

std::u16string ThxMessageDlg::TypeToTitle(TMsgDlgType AType) {
  switch (AType) {
    case mtWarning: return u"Warning";
    case mtError: return u"Error";
    case mtInformation: return u"Information";
    case mtConfirmation: return u"Confirm";
    case mtCustom: break;
  }
  return u"Application Message";
}

ThxDlgButtons ThxMessageDlg::ButtonsToVarArray(TMsgDlgButtons AButtons) {
  ThxDlgButtons buttons;
  // Walks the table and not the set, so the order of the caller's list has no effect: {mbCancel,
  // mbOK} sets bits 3 and 2 and gives OK, then Cancel.
  for (const ButtonEntry& entry : kButtons)
    if (AButtons.Contains(entry.Button)) buttons.push_back({entry.Caption, entry.Result});
  return buttons;
}

}  // namespace zv
