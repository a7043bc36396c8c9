// The save dialog of the schedule: the registered save dialog (Qt's own,
// never the desktop's native one) with one check box, " Pack files in
// schedule" (control 1900), that asks that the schedule's media be packed
// into its file. The caller sets PackFiles before Execute and reads it
// after; the box starts in that state and every toggle of it is followed
// through a ThxSaveDialogEvents sink, registered (Advise) when the dialog
// has been made and unregistered (Unadvise) once it returned. A dialog
// that cannot be customised (a scripted one) shows no box and leaves
// PackFiles as the caller set it. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "HX.FileDialogs.h"

namespace zv {

class ThxFileSaveDialog;

// The sink the dialog tells of its check buttons' toggles.
class ThxSaveDialogEvents {
 public:
  explicit ThxSaveDialogEvents(ThxFileSaveDialog* FileSaveDialog) : FFileSaveDialog(FileSaveDialog) {}
  // Control 1900 sets the dialog's pack state; others change nothing.
  // True: the toggle was taken.
  bool OnCheckButtonToggled(int ControlID, bool Checked);

 private:
  ThxFileSaveDialog* FFileSaveDialog;
};

class ThxFileSaveDialog {
 public:
  static constexpr int kPackFilesID = 1900;
  static constexpr const char16_t* kPackFilesLabel = u" Pack files in schedule";

  ThxFileDialogRequest Request;

  bool PackFiles() const { return FPackFiles; }
  void SetPackFiles(bool Value) { FPackFiles = Value; }
  // Runs the registered save dialog; false when the user cancelled.
  bool Execute(ThxFileDialogAnswer& Answer);

 private:
  friend class ThxSaveDialogEvents;
  // When the dialog exists: the box, and the sink registered with it.
  void DoExecuteHook(std::shared_ptr<IhxFileDialogCustomize> Dialog);
  void Unhook();

  bool FPackFiles = false;
  uint32_t FCookie = 0;
  std::shared_ptr<IhxFileDialogCustomize> FHookedDialog;
  std::shared_ptr<ThxSaveDialogEvents> FEvents;
};

}  // namespace zv
