/*
 * Runs the registered save dialog with a hook that adds the pack check box and follows its toggles
 * into FPackFiles. Execute unhooks on return and on an exception alike, so no sink stays
 * registered.
 */
#include "HX.FileSaveDialog.h"

namespace zv {

bool ThxSaveDialogEvents::OnCheckButtonToggled(int ControlID, bool Checked) {
  if (ControlID == ThxFileSaveDialog::kPackFilesID && FFileSaveDialog) FFileSaveDialog->FPackFiles = Checked;
  return true;
}

void ThxFileSaveDialog::DoExecuteHook(std::shared_ptr<IhxFileDialogCustomize> Dialog) {
  FCookie = 0;
  if (!Dialog) return;
  // The box must exist before Advise, because the Qt dialog connects a sink only to buttons
  // already added.
  Dialog->AddCheckButton(kPackFilesID, kPackFilesLabel, FPackFiles);
  FEvents = std::make_shared<ThxSaveDialogEvents>(this);
  // The weak pointer turns a toggle arriving after Unhook into a no-op.
  std::weak_ptr<ThxSaveDialogEvents> events = FEvents;
  FCookie = Dialog->Advise([events](int ID, bool Checked) {
    if (auto sink = events.lock()) sink->OnCheckButtonToggled(ID, Checked);
  });
  FHookedDialog = std::move(Dialog);
}

void ThxFileSaveDialog::Unhook() {
  if (FCookie != 0 && FHookedDialog) FHookedDialog->Unadvise(FCookie);
  FCookie = 0;
  FHookedDialog.reset();
  FEvents.reset();
}

bool ThxFileSaveDialog::Execute(ThxFileDialogAnswer& Answer) {
  ThxFileDialogRequest request = Request;
  request.OnExecute = [this](std::shared_ptr<IhxFileDialogCustomize> Dialog) { DoExecuteHook(std::move(Dialog)); };
  bool ok = false;
  try {
    ok = FileDialogs().Save(request, Answer);
  } catch (...) {
    Unhook();
    throw;
  }
  Unhook();
  return ok;
}

}  // namespace zv
