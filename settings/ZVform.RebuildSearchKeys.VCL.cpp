/*
 * Runs the search key rebuild inside a modal dialog and reports its progress there. The first show
 * queues Rebuild on a zero timer, the rebuild calls back into the progress setters, and FDone then
 * releases both the button and the close query. The label and the bar are repainted by hand after
 * each change, because the rebuild occupies the very thread that would otherwise paint them. One
 * hook, shared by the dialogs of the process, is called when a rebuild has ended.
 */
#include "ZVform.RebuildSearchKeys.VCL.h"

#include <QTimer>
#include <QWidget>

#include <algorithm>

#include "HX.MessageDlg.h"
#include "HX.Strings.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.ImagePanel.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.ProgressBar.VCL.h"
#include "ZV.FileMgr.h"
#include "ZV.RebuildKeys.h"
#include "ZVform.PresentationCompare.VCL.h"

namespace zv {

namespace {

// A function-local static is constructed on first use, so the hook can be set before any dialog
// exists.
std::function<void(TForm_RebuildSearchKeys&)>& DoneHook() {
  static std::function<void(TForm_RebuildSearchKeys&)> hook;
  return hook;
}

}  // namespace

TForm_RebuildSearchKeys::TForm_RebuildSearchKeys(ThxComponent* AOwner, TzvFileMgr* FileMgr)
    : TForm_BaseTitleButtons(AOwner), FFileMgr(FileMgr) {
  SetName(u"Form_RebuildSearchKeys");
  Widget()->setWindowTitle(QStringLiteral("Rebuild Search Keys"));
  SetPosition(poMainFormCenter);
  SetBounds(0, 0, 420, 200);
  Label_Title->SetCaption(u"Rebuild Search Keys");
  ImagePanel_Icon->Pictures().Normal().SetImageCollectionName(u"svg_buttons_large");
  ImagePanel_Icon->Pictures().Normal().SetImageName(u"dbrepair");
  LabelMain = new ThxLabel(this);
  LabelMain->SetName(u"LabelMain");
  LabelMain->SetParent(Panel_Main);
  LabelMain->SetCaption(u"Please wait...");
  LabelMain->SetBounds(12, 12, 390, 34);
  ProgressBar = new ThxProgressBar(this);
  ProgressBar->SetName(u"ProgressBar");
  ProgressBar->SetParent(Panel_Main);
  ProgressBar->SetBounds(12, 50, 390, 20);
  ProgressBar->SetMax(1);
  Button_CancelClose = MakeDialogButton(Panel_Buttons, u"Button_CancelClose", u"&Close", 90, alRight);
  Button_CancelClose->SetCancel(true);
  Button_CancelClose->SetModalResult(mrClose);
  Button_CancelClose->SetEnabled(false);
  // The window paints before the rebuild takes the main thread.
  OnShow = [this](ThxForm*) {
    // A second show of the same dialog must not queue a second rebuild.
    if (FStarted) return;
    FStarted = true;
    QTimer::singleShot(0, Widget(), [this] { Rebuild(); });
  };
  // Closing (Escape, the window's close box) waits for the rebuild's end.
  OnCloseQuery = [this](ThxForm*, bool& CanClose) { CanClose = FDone; };
}

void TForm_RebuildSearchKeys::SetDoneHook(std::function<void(TForm_RebuildSearchKeys&)> Hook) {
  DoneHook() = std::move(Hook);
}

void TForm_RebuildSearchKeys::SetProgressStatus(const std::u16string& Value) {
  LabelMain->SetCaption(Value);
  Repaint();
}

std::u16string TForm_RebuildSearchKeys::ProgressStatus() const { return LabelMain->Caption(); }

void TForm_RebuildSearchKeys::SetProgressMax(int64_t Value) {
  // The bar needs a range of at least 1, and the 64-bit count is capped before it is narrowed: 0
  // becomes 1, and 3000000000 becomes 2147483647.
  ProgressBar->SetMax(static_cast<int>(std::clamp<int64_t>(Value, 1, INT32_MAX)));
}

void TForm_RebuildSearchKeys::SetProgress(int64_t Value) {
  ProgressBar->SetPosition(static_cast<int>(std::clamp<int64_t>(Value, 0, INT32_MAX)));
  ProgressBar->Repaint();
}

void TForm_RebuildSearchKeys::Rebuild() {
  std::u16string failure;
  try {
    ThxRebuildKeys::RebuildKeys(FFileMgr, FFileMgr->DataPath(),
                                [this](const std::u16string& Text, int64_t Max, int64_t Position) {
                                  SetProgressStatus(Text);
                                  SetProgress(Position);
                                  SetProgressMax(Max);
                                });
  } catch (const std::exception& e) {
    failure = Utf8ToUtf16(e.what());
  }
  // Reached after success and after a caught exception alike. Without it OnCloseQuery would refuse
  // to close the dialog for good.
  FDone = true;
  Button_CancelClose->SetEnabled(true);
  SetProgress(ProgressBar->Max());
  if (failure.empty()) SetProgressStatus(u"Complete");
  // The hook runs before the error box, so it sees a finished dialog whose failure has not been
  // announced yet.
  if (DoneHook()) DoneHook()(*this);
  // The failure text stays in the label.
  if (!failure.empty()) ThxMessageDlg::hxMessageDlg(failure, mtError, {mbOK}, 0, mrOk);
}

void TForm_RebuildSearchKeys::RebuildSearchKeys(ThxComponent* Owner) {
  // The dialog lives on the stack and works on the global file manager; it is destroyed when
  // ShowModal has returned.
  TForm_RebuildSearchKeys dialog(Owner, &FileMgr());
  dialog.ShowModal();
}

}  // namespace zv
