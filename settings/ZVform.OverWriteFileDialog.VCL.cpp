/*
 * Looks up each destination on disk, marks the ones already there in a result list, and runs one
 * modal question for the whole batch. CanOverWriteFiles drives it: it counts the hits, hands the
 * count to a dialog before showing it, and returns the modal result that the clicked button set.
 * The count has to be set first because the title is composed when the form is shown. A single
 * hook shared by all dialogs of this class can act on a dialog from its own event loop.
 */
#include "ZVform.OverWriteFileDialog.VCL.h"

#include <QTimer>
#include <QWidget>
#include <filesystem>

#include "HX.Strings.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "ZVform.PresentationCompare.VCL.h"

namespace zv {

namespace {

// The function-local static is built on first use, and SetShownHook and the timer in OnShow share
// it through the returned reference.
std::function<void(TForm_OverWriteFile&)>& ShownHook() {
  static std::function<void(TForm_OverWriteFile&)> hook;
  return hook;
}

// A marker beside the destination means the old file is to be deleted.
bool DestinationExists(const std::string& File) {
  // The error_code overloads report a failed lookup as false instead of throwing, so a path that
  // cannot be examined counts as not there.
  std::error_code ec;
  if (std::filesystem::exists(File + ".$del", ec)) return false;
  return std::filesystem::exists(File, ec);
}

ThxButton* MakeChoice(ThxPanel* Parent, const char16_t* Name, const char16_t* Caption, int Top) {
  auto* button = new ThxButton(Parent);
  button->SetName(Name);
  button->SetParent(Parent);
  button->SetCaption(Caption);
  button->SetBounds(16, Top, 388, 36);
  return button;
}

}  // namespace

TForm_OverWriteFile::TForm_OverWriteFile(ThxComponent* AOwner) : TForm_Base(AOwner) {
  SetName(u"Form_OverWriteFile");
  Widget()->setWindowTitle(QString());
  // Dialog border without title-bar buttons; the window manager may still
  // offer a close box, which answers Cancel through the base form.
  Widget()->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  SetPosition(poMainFormCenter);
  SetBounds(0, 0, 420, 200);
  Label_Title = new ThxLabel(this);
  Label_Title->SetName(u"Label_Title");
  Label_Title->SetParent(Panel_Form);
  Label_Title->SetBounds(16, 12, 388, 30);
  Button_Replace = MakeChoice(Panel_Form, u"Button_Replace", u"Replace the files in the destination folder", 46);
  Button_Replace->OnClick = [this](ThxComponent*) { Button_ReplaceClick(); };
  Button_Skip = MakeChoice(Panel_Form, u"Button_Skip", u"Skip these files", 88);
  Button_Skip->OnClick = [this](ThxComponent*) { Button_SkipClick(); };
  Panel_Buttons = new ThxPanel(this);
  Panel_Buttons->SetName(u"Panel_Buttons");
  Panel_Buttons->SetParent(Panel_Form);
  Panel_Buttons->SetBevelOuter(bvNone);
  Panel_Buttons->SetBounds(0, 160, 420, 37);
  Panel_Buttons->SetAlign(alBottom);
  Button_Cancel = MakeDialogButton(Panel_Buttons, u"Button_Cancel", u"Cancel", 90, alRight);
  Button_Cancel->SetCancel(true);
  Button_Cancel->OnClick = [this](ThxComponent*) { Button_CancelClick(); };
  OnShow = [this](ThxForm*) {
    FormShow();
    if (FShownOnce) return;
    // Set before the timer starts, so a dialog shown a second time refreshes its title but does
    // not call the hook again.
    FShownOnce = true;
    // From the modal loop, once the window is up.
    QTimer::singleShot(0, Widget(), [this] {
      // The hook is looked up when the timer fires, so one cleared in the meantime is not called.
      if (ShownHook()) ShownHook()(*this);
    });
  };
}

std::u16string TForm_OverWriteFile::TitleText(int Count) {
  return Count == 1 ? Format(u"Resources has %d file with the same name as the one being copied", Count)
                    : Format(u"Resources has %d files with the same names as the ones being copied", Count);
}

void TForm_OverWriteFile::FormShow() { Label_Title->SetCaption(TitleText(FFileCount)); }

void TForm_OverWriteFile::SetShownHook(std::function<void(TForm_OverWriteFile&)> Hook) {
  ShownHook() = std::move(Hook);
}

// With three sources of which only the second has an existing destination, ResultList becomes
// mrYes, mrNo, mrYes and the title speaks of 1 file. The user's answer comes back only as the
// return value; the list is not changed by it.
TModalResult TForm_OverWriteFile::CanOverWriteFiles(const std::vector<std::string>& DstFiles,
                                                     const std::vector<std::string>& SrcFiles,
                                                     std::vector<uint8_t>& ResultList) {
  ResultList.assign(SrcFiles.size(), static_cast<uint8_t>(mrYes));
  if (DstFiles.size() != SrcFiles.size()) return mrOk;
  int count = 0;
  for (size_t i = 0; i < DstFiles.size(); ++i) {
    if (!DestinationExists(DstFiles[i])) continue;
    ++count;
    ResultList[i] = static_cast<uint8_t>(mrNo);
  }
  if (count == 0) return mrOk;
  TForm_OverWriteFile dialog(nullptr);
  dialog.SetFileCount(count);
  return dialog.ShowModal();
}

}  // namespace zv
