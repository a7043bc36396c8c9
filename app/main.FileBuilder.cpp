// The main window's library scanner: the process's ThxFileBuilder6 keeps the
// media, presentation and theme libraries in step with the profile's
// resource folders while a profile is loaded. The window binds its events
// once (path conversion through the file manager, the overwrite question
// before files are copied in), resets it onto each profile's folders as the
// profile loads and pauses it before the profile's data goes, so no pass
// reads a library whose connections are being closed. The cloud helper's
// scan restart points at it only while the window exists.
#include "ZV.CloudHelper.h"
#include "ZV.FileBuilder6.h"
#include "ZV.FileMgr.h"
#include "ZV.MainServices.h"
#include "ZVctrl.FileSelector.VCL.h"
#include "ZVctrl.PresentationSelector.VCL.h"
#include "ZVform.OverWriteFileDialog.VCL.h"
#include "main.h"

namespace zv {

void TFormZevarinthalMain::BindFileBuilder() {
  ThxFileBuilder6& builder = FileBuilder6();
  // Read on the scanner thread: the file manager's conversions only read
  // the loaded profile's folders, which stay put while the scanner runs.
  builder.SetOnAbsolutePathToRelativePath(
      [](const std::string& Path) { return FileMgr().AbsolutePathToRelativePath(Path); });
  builder.SetOnRelativePathToAbsolutePath(
      [](const std::string& Path) { return FileMgr().RelativePathToAbsolutePath(Path); });
  builder.SetOnOverwriteEvent(&TForm_OverWriteFile::CanOverWriteFiles);
  RegisterCloudLibraryScanRefresh([] { FileBuilder6().Refresh(); });
  FFileBuilderBound = true;
}

void TFormZevarinthalMain::UnbindFileBuilder() {
  if (!FFileBuilderBound) return;
  RegisterCloudLibraryScanRefresh(nullptr);
  ThxFileBuilder6& builder = FileBuilder6();
  builder.ResetThread();
  builder.SetOnOverwriteEvent(nullptr);
  builder.SetOnAbsolutePathToRelativePath(nullptr);
  builder.SetOnRelativePathToAbsolutePath(nullptr);
  FFileBuilderBound = false;
  // The window made it; nothing scans after the window is gone.
  FreeFileBuilder6();
}

void TFormZevarinthalMain::ResetFileBuilder() {
  if (!FFileBuilderBound) return;
  ThxFileBuilder6& builder = FileBuilder6();
  try {
    // Paused first, so that the count read is the one before this profile's
    // first pass.
    builder.ResetThread();
    FFileBuilderScansBefore = builder.ScanCount();
    builder.ResetBuilder(FileMgr(), {{"videos", ptVideo},
                                     {"images", ptImage},
                                     {"audio", ptAudio},
                                     {"presentations", ptPresentation},
                                     {"themes", ptTheme}});
  } catch (const std::exception& e) {
    // The libraries then show what their databases hold; adds still copy.
    LogNotice("main-file-builder", std::string("Main window: the library folders are not scanned: ") + e.what());
  }
  if (MediaSelector) MediaSelector->SetFileBuilder(&builder);
  if (PresentationSelector) PresentationSelector->SetFileBuilder(&builder);
  if (ThemeSelector) ThemeSelector->SetFileBuilder(&builder);
}

void TFormZevarinthalMain::StopFileBuilder() {
  if (!FFileBuilderBound) return;
  FileBuilder6().ResetThread();
}

}  // namespace zv
