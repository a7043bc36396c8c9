// What the editor edits: the three load operations the owner calls, the
// song and item loads the deferred load runs, the empty presentation of a
// new item and the steps that set the views up once a presentation is in.
#include <QAction>

#include "HX.Cursor.h"
#include "HX.Files.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.CheckBox.VCL.h"
#include "HXctrl.Edit.VCL.h"
#include "HXctrl.TrackBar.VCL.h"
#include "ZV.FileMgr.h"
#include "ZV.OptionsBase.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsFile.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.ShowController.h"
#include "ZV.ShowControllerPainting.h"
#include "ZVctrl.OutlineEdit.VCL.h"
#include "ZVctrl.PresentationSelector.VCL.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "ZVctrl.ScheduleSelector.h"
#include "ZVctrl.SlideSelector.VCL.h"
#include "ZVctrl.SongSelector.VCL.h"
#include "ZVform.PresentationEditor.VCL.h"

namespace zv {

// ---- The owner's three operations --------------------------------------------------

bool TForm_PresentationEditor::LoadFromSong(ThxSongSelector* SongSelector, ThxScheduleSelector* ScheduleSelector,
                                            ThxResourceContext ResourceContext, bool New, const TRect& OutputSize,
                                            ThxPresentation* DefaultTheme, ThxPresentation* GlobalTheme,
                                            ThxPresentationSelector* PresentationSelector) {
  // An existing song needs exactly one selected row, while a new one skips the test. The refusal
  // comes before any field is written, so a false result leaves the earlier settings in place.
  if (!New && (!SongSelector || SongSelector->SelectedCount() != 1)) return false;
  FResourceContext = ResourceContext;
  FLoadContext = pelcSong;
  // Nothing is loaded yet: LoadSong works from these fields later. Selectors and themes are kept
  // as plain pointers and have to stay alive until then.
  FSongSelector = SongSelector;
  FScheduleSelector = ScheduleSelector;
  FPresentationSelector = PresentationSelector;
  FGlobalTheme = GlobalTheme;
  FDefaultTheme = DefaultTheme;
  FOutputSize = OutputSize;
  FIsNew = New;
  FThemeEditor = false;
  return true;
}

bool TForm_PresentationEditor::LoadFromPresentation(ThxSongSelector* SongSelector,
                                                    ThxScheduleSelector* ScheduleSelector,
                                                    ThxResourceContext ResourceContext, bool IsTheme, bool IsNew,
                                                    const TRect& OutputSize, ThxPresentation* BlankTheme,
                                                    ThxPresentation* GlobalTheme,
                                                    ThxPresentationSelector* PresentationSelector) {
  // The same rule as in LoadFromSong, but here the presentation selector has to hold the single
  // selected row.
  if (!IsNew && (!PresentationSelector || PresentationSelector->SelectedCount() != 1)) return false;
  // The context later tells LoadItem whether to pass a blank theme to the loader, and FThemeEditor
  // tells MakeEmptyPresentation what to start from.
  FLoadContext = IsTheme ? pelcTheme : pelcPresentation;
  FResourceContext = ResourceContext;
  FSongSelector = SongSelector;
  FScheduleSelector = ScheduleSelector;
  FPresentationSelector = PresentationSelector;
  FGlobalTheme = GlobalTheme;
  FBlankTheme = BlankTheme;
  FOutputSize = OutputSize;
  FIsNew = IsNew;
  FThemeEditor = IsTheme;
  return true;
}

bool TForm_PresentationEditor::LoadFromSchedule(ThxSongSelector* SongSelector, ThxScheduleSelector* ScheduleSelector,
                                                ThxResourceContext, bool IsNew, const TRect& OutputSize,
                                                ThxPresentation* PresentationTheme, ThxPresentation* ScriptureTheme,
                                                ThxPresentation* SongTheme, ThxPresentation* GlobalTheme,
                                                ThxPresentationSelector* PresentationSelector) {
  // For a schedule item, the one selected row is looked for in the schedule selector.
  if (!IsNew && (!ScheduleSelector || ScheduleSelector->SelectedCount() != 1)) return false;
  FLoadContext = pelcSchedule;
  FSongSelector = SongSelector;
  FScheduleSelector = ScheduleSelector;
  FPresentationSelector = PresentationSelector;
  FGlobalTheme = GlobalTheme;
  // The presentation theme serves as the blank theme of a new item. For an existing item, LoadItem
  // replaces FBlankTheme once it knows the item's type, which is why all three themes are kept.
  FBlankTheme = FPresentationTheme = PresentationTheme;
  FSongTheme = SongTheme;
  FScriptureTheme = ScriptureTheme;
  FOutputSize = OutputSize;
  FIsNew = IsNew;
  FThemeEditor = false;
  return true;
}

// ---- The loads ------------------------------------------------------------------------

ThxShowController* TForm_PresentationEditor::BeginControllerLoad() {
  // The window is created first because the sizes are set on it. The lock and the update bracket
  // opened here stay open on return, so each call has to be matched by EndControllerLoad.
  CreatePresentationWin();
  FPresentationWin->SetOutputSize(FOutputSize);
  FPresentationWin->SetTargetSize(FOutputSize);
  ThxShowController* controller = ShowController();
  controller->Lock();
  controller->BeginUpdate();
  return controller;
}

// Runs Load between the controller's brackets and reports whether a presentation came out of it.
// Load signals failure by leaving FPresentation null, or by throwing, in which case the brackets
// are closed before the exception goes on.
bool TForm_PresentationEditor::RunControllerLoad(const std::function<void(ThxShowController&)>& Load) {
  ThxScopedHourGlass hourglass;
  ThxShowController* controller = BeginControllerLoad();
  try {
    Load(*controller);
  } catch (...) {
    EndControllerLoad();
    throw;
  }
  // Closed before AfterLoad, which opens an update bracket of its own and paints.
  EndControllerLoad();
  if (!FPresentation) return false;
  AfterLoad();
  return true;
}

void TForm_PresentationEditor::EndControllerLoad() {
  ThxShowController* controller = ShowController();
  // The flag is removed while the update is still open, then the brackets close in the reverse
  // order of BeginControllerLoad.
  controller->RemoveUpdateFlag(1);
  controller->EndUpdate();
  controller->UnLock();
}

// Needs the song selector even for a new song. A new song gets row ID 0; an existing one is
// converted from its library row.
bool TForm_PresentationEditor::LoadSong() {
  if (!FSongSelector) return false;
  return RunControllerLoad([this](ThxShowController& Controller) {
    if (FIsNew) {
      FPresentation = ThxPresentationsLoader::CreateNewPresentation(&Controller, ptSong, FGlobalTheme, FDefaultTheme);
      FRowID = 0;
    } else if (FSongSelector->SelectedCount() == 1) {
      const std::vector<int64_t> rows = FSongSelector->SelectedRowIDs();
      // Row ID 0 stands for no row here: it skips the conversion and leaves FPresentation null, so
      // the load fails.
      FRowID = rows.empty() ? 0 : rows.front();
      FPresentation = FRowID ? ThxPresentationsLoader::SongToPresentation(&FileMgr(), &Controller.PresentationList(),
                                                                          FSongSelector->DataPath(), FRowID,
                                                                          FGlobalTheme, FDefaultTheme)
                             : nullptr;
      // The song data is taken from the presentation just built, not read from the library a
      // second time.
      if (FPresentation) FSongData = ThxPresentationsLoader::PresentationToSongData(FPresentation);
    }
  });
}

// Builds the starting presentation. A theme editor with a blank theme begins with a copy of that
// theme; everything else begins with one new slide.
void TForm_PresentationEditor::MakeEmptyPresentation() {
  ThxShowController* controller = ShowController();
  if (FThemeEditor && FBlankTheme) {
    FPresentation = controller->CreatePresentation(FBlankTheme->PresentationType());
    FPresentation->Assign(FBlankTheme, true, false);
    FPresentation->ThemeContextChanged();
  } else {
    FPresentation = controller->CreatePresentation(ptPresentation);
    FPresentation->CreateSlide();
  }
  // EndLoad has to follow on both paths, so the catch handler below calls it before passing the
  // exception on.
  FPresentation->BeginLoad();
  try {
    // Set after the Assign above, so a copied theme ends up with a UID of its own and an empty
    // title.
    FPresentation->SetUID(CreateUID());
    FPresentation->SetTitle(u"");
    if (FGlobalTheme) DeepCopyInto(FPresentation->Themes(), FGlobalTheme);
    if (!FThemeEditor && FBlankTheme) {
      // The slide is linked to the copy inside this presentation and not to FBlankTheme, which
      // belongs to the caller's side.
      ThxPresentation* theme = DeepCopyInto(FPresentation->Themes(), FBlankTheme);
      theme->ThemeContextChanged();
      if (ThxSlide* slide = FPresentation->SlideCount() > 0 ? FPresentation->Slides(0) : nullptr) {
        slide->SetThemeSlideUID(u"TITLE");
        slide->SetTheme(theme);
      }
    }
    // Comes last, when the themes have been copied in and the first slide has its theme.
    FPresentation->FixThemeConnection(false);
  } catch (...) {
    FPresentation->EndLoad();
    throw;
  }
  FPresentation->EndLoad();
}

// Only the selector that the load context uses is required: the schedule's for pelcSchedule, the
// presentation selector for the others.
bool TForm_PresentationEditor::LoadItem() {
  if (FLoadContext == pelcSchedule ? !FScheduleSelector : !FPresentationSelector) return false;
  return RunControllerLoad([this](ThxShowController& Controller) {
    ThxShowController* controller = &Controller;
    if (FIsNew) {
      MakeEmptyPresentation();
      FRowID = 0;
    } else if (FLoadContext == pelcSchedule) {
      ThxDataSourceSchedule* schedule = FScheduleSelector->DataSourceSchedule();
      // Leaves only the lambda. RunControllerLoad still closes its brackets, and with
      // FPresentation null it reports a failed load.
      if (!schedule || !schedule->DB() || FScheduleSelector->SelectedCount() != 1) {
        return;
      }
      int slideNum = 0;
      // Turns the selected list position into the item's row ID, which the next calls need, and a
      // slide number; both are filled by reference.
      schedule->GetPresIDAndSlideNumFromIndex(FScheduleSelector->ItemIndex(), FRowID, slideNum);
      ThxPresentationType type = ptNone;
      FScheduleSelector->GetScheduleInfo(FRowID, type);
      // A song or scripture item gets its own theme, and any other type falls back to the
      // presentation theme.
      FBlankTheme = type == ptSong ? FSongTheme : type == ptScripture ? FScriptureTheme : FPresentationTheme;
      FPresentation = ThxPresentationsLoader::DBToPresentation(
          &FileMgr(), &controller->PresentationList(), schedule->DB(), "", FGlobalTheme, FBlankTheme,
          Utf8ToUtf16(FScheduleSelector->DBLocation() + "media/"), Utf8ToUtf16(FileMgr().MediaDataPath()), FRowID,
          FScheduleSelector->PreferDBGlobal(), false);
      if (FPresentation && slideNum >= 1) FPresentation->SetCurrentSlideNum(slideNum);
    } else {
      ThxDataSourcePresentation* library = FPresentationSelector->DataSourcePresentation();
      const std::vector<int64_t> rows = FPresentationSelector->SelectedRowIDs();
      ThxPresentationSelectorInfo info;
      // The order of the tests matters: rows.front() is reached only when there is exactly one
      // row.
      const bool found = library && library->DB() && rows.size() == 1 &&
                         FPresentationSelector->GetFileInfo(rows.front(), info, false);
      const std::string file = Utf16ToUtf8(info.FileName);
      // An entry based on a file also needs that file to exist and to be recognised as a
      // presentation file. Other entries skip both checks.
      if (!found || (info.FileBased && (!FileExists(file) || !ThxPresentationFile::IsPresentationFile(file)))) {
        return;
      }
      // FRowID keeps the row in the library, while the load below goes by the presentation ID
      // found in that row's info.
      FRowID = rows.front();
      FPresentation = ThxPresentationsLoader::DBToPresentation(
          &FileMgr(), &controller->PresentationList(), library->DB(), "", FGlobalTheme,
          FLoadContext == pelcTheme ? nullptr : FBlankTheme, Utf8ToUtf16(FileMgr().MediaDataPath()), u"",
          info.PresentationID, false, false);
      if (FPresentation) {
        if (FLoadContext == pelcTheme) FPresentation->ThemeContextChanged();
        // The library's details are applied after the load, so they replace the ones the loaded
        // presentation came with.
        FPresentation->SetTitle(info.Title);
        FPresentation->SetAuthor(info.Author);
        FPresentation->SetCopyright(info.Copyright);
        FPresentation->SetTags(info.Tags);
        FPresentation->SetModifiedDate(info.ModifiedDate);
        FPresentation->SetVendorID(info.VendorID);
      }
    }
    // A presentation without slides is taken out of the list and an empty one takes its place, so
    // the steps after the load find a slide. FRowID keeps its value.
    if (FPresentation && FPresentation->SlideCount() == 0) {
      controller->PresentationList().Extract(FPresentation);
      FPresentation = nullptr;
      MakeEmptyPresentation();
    }
  });
}

// ---- After the load ------------------------------------------------------------------------

void TForm_PresentationEditor::AfterLoad() {
  // Sets up the views from FPresentation, which must not be null; RunControllerLoad checks that
  // before calling.
  ThxShowController* controller = ShowController();
  CheckBox_ApplyToSchedule->SetVisible(GetCanApplyToSchedule());
  const ThxVariant apply =
      FGlobalTheme ? FGlobalTheme->GetGlobalStylePropertyValue(u"U", u"User_Settings", u"EditorApplyToSchedule")
                   : ThxVariant();
  // With no global theme or no stored value the box starts out checked; otherwise the stored value
  // decides.
  CheckBox_ApplyToSchedule->SetCheckedNoChange(apply.IsNull() ? true : apply.ToBoolean());
  ZoomChanged();

  const TRect output = FPresentationWin->OutputSize();
  if (FThemeEditor) {
    SlideSelector_Slides->SetEditorMode(emThemeEdit);
    SlideSelector_Slides->SetThemeEditor(true);
    controller->SetThemeEditor(true);
  } else {
    SlideSelector_Slides->SetEditorMode(emEdit);
  }
  SlideSelector_Slides->SetOutputSize(output);
  SlideSelector_Slides->SetTargetSize(FPresentationWin->TargetSize());
  SlideSelector_Themes->SetEditorMode(emThemeEdit);
  SlideSelector_Themes->SetOutputSize(output);
  OutlineEdit_Words->SetOutputSize(output);
  FPresentation->SetCurrentSlideNum(1);

  controller->BeginUpdate();
  FPresentation->BeginLoad();
  try {
    ThxPresentationList& themes = FPresentation->Themes();
    // The master views need at least two themes and an editor that is not itself editing a theme.
    // Otherwise the button is hidden and the theme list is not loaded.
    if (themes.Count() < 2 || FThemeEditor) {
      ImageButton_Masters->SetVisible(false);
    } else {
      ThxSlide* current = FPresentation->CurrentSlide();
      FCurrentTheme = current ? current->Theme() : nullptr;
      if (!FCurrentTheme) {
        FCurrentTheme = themes.Items(0);
        // Reached only when the current slide gives no theme. With GLOBAL first and another theme
        // second, the second is taken; with the order reversed, the first. Items(1) exists because
        // there are at least two themes here.
        if (FCurrentTheme->UID() == u"GLOBAL") FCurrentTheme = themes.Items(1);
      }
      for (int i = 0; i < themes.Count(); ++i) themes.Items(i)->ThemeContextChanged();
      SlideSelector_Themes->HandleNeeded();
      SlideSelector_Themes->LoadFromPresentation(FPresentation, FCurrentTheme, true);
    }
    if (ThxSlide* current = FPresentation->CurrentSlide()) controller->GoLive(lsNextPresentation, current, false, true);
  } catch (...) {
    // The same closing steps as on the normal path below; a change to one has to be made in both.
    FPresentation->EndLoad();
    controller->RemoveUpdateFlag(1);
    controller->EndUpdate();
    throw;
  }
  FPresentation->EndLoad();
  controller->RemoveUpdateFlag(1);
  controller->EndUpdate();
  controller->Paint();
  UpdateThemeCombo();

  SlideSelector_Slides->HandleNeeded();
  // The controller's current presentation is preferred, and the loaded one serves when there is
  // none.
  SlideSelector_Slides->LoadFromPresentation(controller->GetCurrentPresentation() ? controller->GetCurrentPresentation()
                                                                                  : FPresentation,
                                             nullptr, true);
  OutlineEdit_Words->SetPresentation(FPresentation);
  Edit_Title->SetTextNoChange(FPresentation->Title());
}

}  // namespace zv
