#include "HXform.PleaseWait.VCL.h"

#include <QCoreApplication>
#include <QString>
#include <QWidget>

#include <algorithm>

#include "HX.SysUtils.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.ProgressBar.VCL.h"

namespace zv {

ThxForm_PleaseWait::ThxForm_PleaseWait(ThxComponent* AOwner) : ThxForm(AOwner, false) {
  SetBounds(0, 0, 360, 90);
  PanelBorder = new ThxPanel(this);
  PanelBorder->SetName(u"PanelBorder");
  PanelBorder->SetParent(this);
  PanelBorder->SetBevelOuter(bvNone);
  PanelBorder->SetAlign(alClient);
  PanelBorder->Padding().SetBounds(12, 12, 12, 12);
  PanelMain = new ThxPanel(this);
  PanelMain->SetName(u"PanelMain");
  PanelMain->SetParent(PanelBorder);
  PanelMain->SetBevelOuter(bvNone);
  PanelMain->SetAlign(alClient);
  LabelMain = new ThxLabel(this);
  LabelMain->SetName(u"LabelMain");
  LabelMain->SetParent(PanelMain);
  LabelMain->SetAlign(alTop);
  LabelMain->SetCaption(u"Please wait...");
  ProgressBar = new ThxProgressBar(this);
  ProgressBar->SetName(u"ProgressBar");
  ProgressBar->SetParent(PanelMain);
  ProgressBar->Margins().SetBounds(0, 8, 0, 0);
  ProgressBar->SetAlignWithMargins(true);
  ProgressBar->SetAlign(alTop);
  SetCaption(u"Please wait...");
  SetCloseBox(false);
  InitTheme();
}

void ThxForm_PleaseWait::SetCaption(const std::u16string& Value) {
  FCaption = Value;
  Widget()->setWindowTitle(QString::fromStdU16String(Value));
}

void ThxForm_PleaseWait::SetCloseBox(bool Value) {
  FCloseBox = Value;
  // New window flags hide a shown window: it is shown again with them.
  const bool shown = Widget()->isVisible();
  Widget()->setWindowFlag(Qt::WindowCloseButtonHint, Value);
  Widget()->setWindowFlag(Qt::CustomizeWindowHint, true);
  if (shown) Widget()->show();
}

ThxPleaseWaitDlgVcl::ThxPleaseWaitDlgVcl(TickSource Tick)
    : ThxPleaseWaitDlg(std::move(Tick)), FForm(std::make_unique<ThxForm_PleaseWait>(nullptr)) {
  // The window manager's close button is the cancellation; without a
  // modal loop, closing only records the result.
  FForm->OnCloseQuery = [this](ThxForm*, bool& CanClose) {
    CanClose = false;
    if (GetAllowCancel()) FForm->SetModalResult(mrCancel);
  };
}

ThxPleaseWaitDlgVcl::~ThxPleaseWaitDlgVcl() = default;

IhxPleaseWaitDlgPtr ThxPleaseWaitDlgVcl::CreatePleaseWaitDlg(const std::u16string& Title) {
  auto dlg = std::make_shared<ThxPleaseWaitDlgVcl>();
  dlg->SetTitle(Title);
  return dlg;
}

bool ThxPleaseWaitDlgVcl::ProgressChanged() {
  ThxForm_PleaseWait& form = *FForm;
  form.SetCaption(GetTitle());
  if (GetProgressMax() != 0) {
    form.ProgressBar->SetStyle(pbstNormal);
    // Counts past the maximum or below 0 still give a bar within its range.
    const double percent = static_cast<double>(GetProgress()) / static_cast<double>(GetProgressMax()) * 100;
    form.ProgressBar->SetPosition(static_cast<int>(Round(std::clamp(percent, 0.0, 100.0))));
  } else {
    form.ProgressBar->SetStyle(pbstMarquee);
  }
  const std::u16string status = GetProgressStatus();
  if (!status.empty() && status != form.LabelMain->Caption()) {
    form.LabelMain->SetCaption(status);
    form.LabelMain->Repaint();
  }
  if (form.Widget()->isVisible()) {
    QCoreApplication::processEvents();
    // A close the window manager sent without a close box (a key of its
    // own) cancels nothing while cancelling is not allowed.
    if (!GetAllowCancel() && form.ModalResult() == mrCancel) form.SetModalResult(mrNone);
  } else if (CheckForPopup()) {
    form.Popup();
    form.Repaint();
  }
  return form.ModalResult() == mrCancel;
}

void ThxPleaseWaitDlgVcl::SetCanClose(bool Value) { FForm->SetCloseBox(Value); }

}  // namespace zv
