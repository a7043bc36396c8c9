// The main window's schedule file side: opening, saving (under the name
// or a new one, through the save dialog with its pack box), closing and
// creating schedules, appending schedule, media, PowerPoint and
// presentation files, the actions on the selected schedule entries, and
// the enabled state of these actions as the schedule opens, closes and
// changes.
//
// A save that fails leaves the schedule marked modified and the old file
// whole: the list writes its package beside the file and renames it over
// the old one in one step, and only a written file clears the mark.
#include "main.h"

#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <cctype>
#include <filesystem>

#include "HX.FileDialogs.h"
#include "HX.FileSaveDialog.h"
#include "HX.Files.h"
#include "HX.MessageDlg.h"
#include "HX.Strings.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "ZV.Presentations.h"
#include "ZV.MainServices.h"
#include "ZV.Options.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.PresentationsShared.h"
#include "ZVctrl.ScheduleSelector.h"
#include "ZVform.ScheduleCheck.VCL.h"

namespace zv {

namespace {

constexpr const char16_t* kSaveWarning =
    u"Unable to save schedule! Please verify that none of the media files needed are being used by another "
    u"process.";

// A settings store that throws gives an empty string, which both dialogs pass on as InitialDir, so
// a failed read of the options does not stop an open or a save.
std::string RememberedPath(const char16_t* Name) {
  try {
    return GlobalOptions().LoadPath(Name);
  } catch (const std::exception&) {
    // No remembered folder: the dialog starts where it likes.
    return {};
  }
}

// Keeps the folder alone: for "shows/easter.zvsx" the stored value is "shows". Both callers run
// this before the file is read or written, so the folder is remembered even if that step then
// fails.
void RememberPath(const char16_t* Name, const std::string& FileName) {
  try {
    GlobalOptions().SavePath(Name, std::filesystem::path(FileName).parent_path().string());
  } catch (const std::exception& e) {
    // Swallowed after logging, because the open or save that follows does not depend on the
    // remembered folder.
    LogOnce("main-schedule-path", std::string("Main window: the schedule folder is not remembered: ") + e.what());
  }
}

bool EndsWithScheduleExt(const std::string& FileName) {
  constexpr std::string_view ext = ".zvsx";
  // Must come before the comparison: for a name shorter than five characters, end() - ext.size()
  // would point in front of the string.
  if (FileName.size() < ext.size()) return false;
  // Only the file name's character is lowered, as ext is lower case already. The cast matters
  // because std::tolower is undefined for negative values, which bytes of UTF-8 names can have as
  // plain char.
  return std::equal(ext.begin(), ext.end(), FileName.end() - ext.size(),
                    [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

}  // namespace

// "Easter" becomes "Easter.zvsx" and "Easter.ZVSX" stays as it is, while "Easter.zvs" becomes
// "Easter.zvs.zvsx", since the old extension does not count as one to save under.
std::string TFormZevarinthalMain::ScheduleSaveName(const std::string& Chosen) {
  return EndsWithScheduleExt(Chosen) ? Chosen : Chosen + ".zvsx";
}

// ---- Opening ----------------------------------------------------------------------

bool TFormZevarinthalMain::OpenScheduleFile(const std::u16string& FileName) {
  std::string ext = ExtractFileExt(Utf16ToUtf8(FileName));
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  // False tells the caller that the file was not taken here. From this point on the answer is
  // true, even when a message refuses the file, so the caller need not try it as something else.
  if (!ScheduleSelector || (ext != ".zvsx" && ext != ".zvs")) return false;
  if (ScheduleSelector->Busy()) {
    ThxMessageDlg::hxMessageDlg(u"Zevarinthal is already in the process of opening or saving a Schedule.",
                                mtInformation, {mbOK}, 0, mrOk);
    return true;
  }
  // The main window itself may be the active modal widget, and that does not block the open;
  // another modal window or the options window does.
  QWidget* modal = QApplication::activeModalWidget();
  if (OptionsWindowOpen() || (modal && modal != Widget())) {
    ThxMessageDlg::hxMessageDlg(u"Please close the active window before trying to load a Schedule.",
                                mtInformation, {mbOK}, 0, mrOk);
    return true;
  }
  // The list warns about a file it cannot open; the file was taken either
  // way.
  if (ScheduleSelector->OpenSchedule(Utf16ToUtf8(FileName))) {
    // Reached only after a successful open, so a file that could not be read does not enter the
    // recent list.
    AddRecentSchedule(FileName);
    if (ScheduleSelector->CanFocus()) ScheduleSelector->SetFocus();
  }
  // Runs after a failed open too, as it stands outside the success branch.
  TForm_ScheduleCheck::LoadIfNeeded(this, ScheduleSelector, FLiveGlobalTheme.get(), true);
  return true;
}

void TFormZevarinthalMain::ScheduleOpenExecute() {
  ThxFileDialogRequest request;
  request.Title = u"Open Zevarinthal Schedule";
  request.Filter = u"Zevarinthal Schedule|*.zvsx;*.zvs|All Files|*.*";
  request.InitialDir = RememberedPath(u"schedule_path");
  ThxFileDialogAnswer answer;
  // A cancelled dialog and an empty name end here, before the remembered folder is touched.
  if (!FileDialogs().Open(request, answer) || answer.FileName.empty()) return;
  Repaint();
  RememberPath(u"schedule_path", answer.FileName);
  OpenScheduleFile(Utf8ToUtf16(answer.FileName));
}

// ---- Saving -----------------------------------------------------------------------

void TFormZevarinthalMain::ScheduleSaved(bool Written, const std::string& FileName) {
  // Common end of both save paths. It reads the pack setting from the list, so it has to run after
  // the save call and not before it.
  if (Written) {
    // The right side is built from the old record before it is replaced, so Saves grows by one
    // with each written file, and a failed save leaves the record of the last good one.
    FLastScheduleSave = {FileName, ScheduleSelector->PackFiles(), FLastScheduleSave.Saves + 1};
    AddRecentSchedule(Utf8ToUtf16(FileName));
  } else if (!ScheduleSelector->Cancelled()) {
    // A save the user cancelled is no failure and ends without this warning.
    ThxMessageDlg::hxMessageDlg(kSaveWarning, mtWarning, {mbOK}, 0, mrOk);
  }
}

// Returns whether a file was written. The menu binding drops the result, so code that saves
// through the action has to look at Modified() instead.
bool TFormZevarinthalMain::ScheduleSaveExecute() {
  if (!ScheduleSelector || !ScheduleSelector->Active()) return false;
  // A schedule without a name, or one that demands a new one, goes through the dialog;
  // ScheduleSaveAsExecute then does its own reporting, so ScheduleSaved runs once per save.
  if (ScheduleSelector->ForceSaveAs() || ScheduleSelector->FileName().empty()) return ScheduleSaveAsExecute();
  // Copied before the save, so the name reported afterwards is the one the save started with.
  const std::string file = ScheduleSelector->FileName();
  const bool written = ScheduleSelector->SaveSchedule();
  ScheduleSaved(written, file);
  return written;
}

bool TFormZevarinthalMain::ScheduleSaveAsExecute() {
  if (!ScheduleSelector || !ScheduleSelector->Active()) return false;
  ThxFileSaveDialog dialog;
  dialog.Request.Title = u"Save Zevarinthal Schedule";
  dialog.Request.Filter = u"Zevarinthal Schedule|*.zvsx";
  dialog.Request.DefaultExt = "zvsx";
  dialog.Request.InitialDir = RememberedPath(u"schedule_path");
  dialog.Request.OverwritePrompt = true;
  // The pack box opens with the schedule's present setting; what the user leaves in it is handed
  // to SaveScheduleAs below.
  dialog.SetPackFiles(ScheduleSelector->PackFiles());
  ThxFileDialogAnswer answer;
  if (!dialog.Execute(answer) || answer.FileName.empty()) return false;
  Repaint();
  const std::string file = ScheduleSaveName(answer.FileName);
  // The dialog asked about the name typed; the one made from it by
  // adding the extension is asked about here.
  std::error_code ec;
  // The error_code form does not throw; when the file cannot be examined, exists returns false and
  // no question is asked.
  if (file != answer.FileName && std::filesystem::exists(file, ec)) {
    const std::u16string question =
        Utf8ToUtf16(ExtractFileName(file)) + u" already exists.\nDo you want to replace it?";
    // Anything but Yes gives up the whole save, before the folder is remembered and before the
    // list is touched.
    if (ThxMessageDlg::hxMessageDlg(question, mtConfirmation, {mbYes, mbNo}, 0, mrNo) != mrYes) return false;
  }
  RememberPath(u"schedule_path", file);
  const bool written = ScheduleSelector->SaveScheduleAs(file, dialog.PackFiles());
  ScheduleSaved(written, file);
  return written;
}

// ---- Closing and new schedules ----------------------------------------------------

bool TFormZevarinthalMain::ScheduleCloseExecute() {
  // A refused close, for example after Cancel in the question about unsaved changes, leaves the
  // go-live context as it was.
  if (!ScheduleSelector || !ScheduleSelector->CloseSchedule()) return false;
  const QAction* web = Actions().Find(u"Action_Web");
  // With the schedule gone the context falls back to the web if its action is checked, otherwise
  // to the resources; a missing action counts as unchecked.
  SetGoLiveContext(web && web->isChecked() ? glcWeb : glcResource);
  return true;
}

// Each branch sets CanClose, so the caller's initial value does not matter.
void TFormZevarinthalMain::ScheduleSelectorCloseSchedule(bool& CanClose) {
  if (!ScheduleSelector->Modified()) {
    CanClose = true;
    return;
  }
  const TModalResult answer =
      ThxMessageDlg::hxMessageDlg(u"The current Schedule is not saved. Would you like to save it now?",
                                  mtConfirmation, {mbYes, mbNo, mbCancel}, 0, mrCancel);
  if (answer == mrCancel) {
    CanClose = false;
  } else if (answer == mrYes) {
    // A cancelled or failed save keeps the schedule open.
    Actions().Execute(u"Action_ScheduleSave");
    // The action returns no result here, so the modified mark decides: a written file has cleared
    // it, while a cancelled dialog or a failed write has left it set.
    CanClose = !ScheduleSelector->Modified();
  } else {
    // The answer No lets the close go on without the changes.
    CanClose = true;
  }
}

void TFormZevarinthalMain::ScheduleNewPresentationExecute() {
  // With no schedule open a new one is made first; if that fails, no presentation is built.
  if (!ScheduleSelector->Active() && !ScheduleSelector->CreateNewSchedule()) return;
  std::unique_ptr<ThxPresentation> blank = ThxPresentationsLoader::CreateBlankPresentation(
      ptPresentation, FLiveGlobalTheme.get(), GetDefaultTheme(ptPresentation));
  if (!blank) return;
  ThxScheduleDropTarget atEnd;
  atEnd.OrderIndex = ScheduleSelector->PresentationCount();
  // Taken before the insertion, because Count() grows with it. Rows are counted from 1, so with
  // four rows in the list the new one is row 5.
  const int row = ScheduleSelector->Count() + 1;
  // The pointer is lent: blank keeps ownership and frees the object a few lines on, before editing
  // begins. The editor call gets no row, so the new one is selected first.
  ScheduleSelector->AddPresentation(blank.get(), atEnd, row);
  ScheduleSelector->SetModified(true);
  ScheduleSelector->SetSelectedIndex(row);
  blank.reset();
  ScheduleEditExecuteLow();
}

// ---- Enabled states ---------------------------------------------------------------

void TFormZevarinthalMain::UpdateScheduleFileActions() {
  ThxMainActions& a = Actions();
  const bool open = ScheduleSelector && ScheduleSelector->Active();
  for (const char16_t* name : {u"Action_ScheduleClose", u"Action_PrintScheduleDetails", u"Action_PrintScheduleSummary",
                               u"Action_ScheduleSaveAs", u"Action_SaveScheduleSummary", u"Action_SaveScheduleDetails"})
    if (QAction* action = a.Find(name)) action->setEnabled(open);
  // Saving also needs unsaved changes. When open is false the && stops there, so a null
  // ScheduleSelector is not dereferenced.
  if (QAction* save = a.Find(u"Action_ScheduleSave")) save->setEnabled(open && ScheduleSelector->Modified());
}

void TFormZevarinthalMain::ScheduleSelectorModifiedChange() { UpdateScheduleFileActions(); }

void TFormZevarinthalMain::ScheduleSelectorActiveChange() {
  UpdateScheduleFileActions();
  Label_Schedule->SetCaption(ScheduleCaption());
  // Both opening and closing reach this, so an index kept from the previous schedule is not
  // applied to the next.
  FRemoteScheduleIndex = 0;
}

// ---- Bindings ---------------------------------------------------------------------

void TFormZevarinthalMain::BindScheduleFileActions() {
  // The handlers capture this, so none of them may run once the window is destroyed. Most use
  // ScheduleSelector without a null test and need it to exist by then.
  ThxMainActions& a = Actions();
  a.Bind(u"Action_ScheduleOpen", [this] { ScheduleOpenExecute(); });
  a.Bind(u"Action_ScheduleSave", [this] { ScheduleSaveExecute(); });
  a.Bind(u"Action_ScheduleSaveAs", [this] { ScheduleSaveAsExecute(); });
  a.Bind(u"Action_ScheduleClose", [this] { ScheduleCloseExecute(); });
  a.Bind(u"Action_ScheduleNew", [this] {
    // The new schedule is made only after the old one has agreed to close; Cancel in the save
    // question leaves the old one open.
    if (ScheduleSelector->CloseSchedule()) ScheduleSelector->CreateNewSchedule();
  });
  a.Bind(u"Action_ScheduleNewPresentation", [this] { ScheduleNewPresentationExecute(); });
  a.Bind(u"Action_ScheduleImportFile", [this] {
    // The adding actions differ in title and filter alone. A filter alternates label and patterns,
    // separated by bars, and ends with the entry for all files.
    BrowseAndAddFiles(u"Append Schedule File",
                      u"Zevarinthal Schedule Files|" + ExtensionPatterns({u".zvsx", u".zvs"}) + u"|All Files|*.*",
                      ScheduleSelector);
  });
  a.Bind(u"Action_ScheduleAddPowerPoint", [this] {
    BrowseAndAddFiles(u"Add PowerPoint Item",
                      u"PowerPoint Presentation Files|" + ExtensionPatterns(PowerPointExtensions()) +
                          u"|All Files|*.*",
                      ScheduleSelector);
  });
  a.Bind(u"Action_ScheduleAddPresentation", [this] {
    BrowseAndAddFiles(u"Add Presentation Item",
                      u"Zevarinthal Presentation Files|" + ExtensionPatterns({u".zvpx"}) + u"|All Files|*.*",
                      ScheduleSelector);
  });
  a.Bind(u"Action_ScheduleAddMedia",
         [this] { BrowseAndAddFiles(u"Add Media Item", BuildMediaFilter(), ScheduleSelector); });
  // The entries of the list.
  a.Bind(u"Action_ScheduleTitleEdit", [this] { ScheduleSelector->EditTitleAtIndex(ScheduleSelector->SelectedIndex()); });
  a.Bind(u"Action_ScheduleNoteEdit", [this] {
    // Below zoom 0 the note is not edited; the title action has no such condition.
    if (ScheduleSelector->UserZoom() >= 0) ScheduleSelector->EditNoteAtIndex(ScheduleSelector->SelectedIndex());
  });
  a.Bind(u"Action_ScheduleDelete", [this] { ScheduleSelector->DeleteSelected(); });
  a.Bind(u"Action_ScheduleDuplicate", [this] {
    // Needs the keyboard focus in the schedule, so the command does nothing while the user works
    // in another list.
    if (ScheduleSelector->Focused() && ScheduleSelector->CanDuplicateSlides()) ScheduleSelector->DuplicateSlides();
  });
  a.Bind(u"Action_ScheduleMoveUp", [this] { ScheduleSelector->MoveSelectedItemsUp(); });
  a.Bind(u"Action_ScheduleMoveDown", [this] { ScheduleSelector->MoveSelectedItemsDown(); });
  a.Bind(u"Action_ScheduleExpandAllItems", [this] { ScheduleSelector->ExpandAllItems(); });
  a.Bind(u"Action_ScheduleCollapseAllItems", [this] { ScheduleSelector->CollapseAllItems(); });
  a.Bind(u"Action_ScheduleRefreshThumbnails", [this] { ScheduleSelector->RefreshThumbnails(); });
  // Sets the first enabled states, since no change of the schedule may have been reported yet.
  UpdateScheduleFileActions();
}

}  // namespace zv
