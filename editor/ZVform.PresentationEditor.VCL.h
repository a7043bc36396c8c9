// The presentation editor: the modal window in which one presentation is
// edited — a song of the song library, a presentation or a theme of the
// presentation and theme libraries, or the private copy of an item of the
// open schedule. The owner makes one editor per edit, sets its caption,
// UserID and AfterSaveCallback, calls one of the three load operations
// (which only record what to edit), shows it modally when that answered
// true and frees it after the loop.
//
// Around the designer (a dmEdit display control whose show controller holds
// the edited presentation as its presentation 0) the window hosts three
// views of that presentation behind tab buttons: the outline ("Words"), the
// slide list ("Slides") and the list of the current theme's slides
// ("Masters"). All of them, and the presentation itself, push onto the one
// undo stack of the editor's undo manager.
//
// Guarantees:
// - the presentation is loaded once per editor, by the message 36885 the
//   first show posts; a later show (X sends one when a minimised window is
//   restored) loads nothing, so no edit is thrown away;
// - undo and redo brackets stay paired: the stack's after-process event
//   fires also when an action raises, and the editor's handlers count,
//   suspend and resume on exactly those two events;
// - "unsaved" means LastEditRevID differs from the revision of the last
//   save; the outline's owed change notice is delivered before Save and
//   before the close question look at it, so the last typed letters count
//   and reach the slides;
// - a library save takes the folder's save lock only without waiting, goes
//   on when another process holds it, and releases only a lock it took;
//   the package file of a file-based item keeps its modification time (a
//   package that did not exist before keeps the time it was written at);
// - a failed write rolls its transaction back and leaves the edit unsaved.
//
// On Linux the modal loop is the base form's, 36885 and 36883 are posted
// control messages, suspended painting is updates off and on
// (WM_SETREDRAW), and the hourglass is an override cursor. The bottom
// button bar is built by the form itself. Main thread only; the show
// controller is locked and its update bracketed while a presentation is
// loaded into it, because its prepare and render threads read it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HX.Geometry.h"
#include "HX.UndoStack.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.PresentationsTypes.h"
#include "ZVform.Base.VCL.h"

class QAction;
class QTimer;

namespace zv {

class ThxButton;
class ThxCheckBox;
class ThxCustomCombo;
class ThxEdit;
class ThxImageButton;
class ThxOutlineEdit;
class ThxPanel;
class ThxPresentation;
class ThxPresentationSelector;
class ThxPresentationWin;
class ThxScheduleSelector;
class ThxScrollBar;
class ThxShowController;
class ThxSlide;
class ThxSlideGutter;
class ThxSlideSelector;
class ThxSongSelector;
class ThxSpeedButton;
class ThxSplitterPanel;
class ThxTabPanel;
class ThxToolBar;
class ThxTrackBar;
class ThxWinControl;
class TFrame_PopupThemeList;

enum ThxPresentationEditorLoadContext : uint8_t { pelcSong, pelcSchedule, pelcPresentation, pelcTheme };

enum ThxPresentationEditorUserChange : uint8_t {
  ucNone,
  ucMoveSlides,
  ucAddMedia,
  ucAddTheme,
  ucAddScripture,
  ucDeleteSlides
};

// The deferred messages of the editor's own window.
inline constexpr uint32_t WM_EDITOR_DEFERRED_LOAD = 36885;
inline constexpr uint32_t WM_EDITOR_UPDATE_INSPECTORS = 36883;


class ThxFileBuilder6;
class ThxSlideThumbnailBuilder;

class TForm_PresentationEditor : public TForm_Base, public IhxUndoAwareObject {
 public:
  explicit TForm_PresentationEditor(ThxComponent* AOwner);
  ~TForm_PresentationEditor() override;

  // ---- Load operations (ZVform.PresentationEditor.VCL.Load.cpp) ----------
  // Record what to edit; false refuses (the owner frees the editor unshown).
  bool LoadFromSong(ThxSongSelector* SongSelector, ThxScheduleSelector* ScheduleSelector,
                    ThxResourceContext ResourceContext, bool New, const TRect& OutputSize,
                    ThxPresentation* DefaultTheme, ThxPresentation* GlobalTheme,
                    ThxPresentationSelector* PresentationSelector);
  bool LoadFromPresentation(ThxSongSelector* SongSelector, ThxScheduleSelector* ScheduleSelector,
                            ThxResourceContext ResourceContext, bool IsTheme, bool IsNew, const TRect& OutputSize,
                            ThxPresentation* BlankTheme, ThxPresentation* GlobalTheme,
                            ThxPresentationSelector* PresentationSelector);
  bool LoadFromSchedule(ThxSongSelector* SongSelector, ThxScheduleSelector* ScheduleSelector,
                        ThxResourceContext ResourceContext, bool IsNew, const TRect& OutputSize,
                        ThxPresentation* PresentationTheme, ThxPresentation* ScriptureTheme,
                        ThxPresentation* SongTheme, ThxPresentation* GlobalTheme,
                        ThxPresentationSelector* PresentationSelector);
  // The loads the deferred load runs; false when nothing was loaded.
  bool LoadSong();
  bool LoadItem();

  // ---- Saving (ZVform.PresentationEditor.VCL.Save.cpp) -------------------
  bool Save();
  bool GetCanApplyToSchedule() const;

  // ---- Commands -----------------------------------------------------------
  void ActionApplyExecute();
  void ActionOKExecute();
  void ActionApplyUpdate();
  void ActionUndoExecute();
  void ActionRedoExecute();
  void ButtonCancelClick();
  // The tick of Timer_ApplyButtonUpdate.
  void TimerApplyButtonUpdateTimer();

  // ---- Tabs, zoom and views -----------------------------------------------
  // Selects the tab of the button; false when the switch was refused.
  bool SelectTab(ThxImageButton* Button);
  int ActiveTab() const;
  // The master tab's theme; picking one shows its slides.
  void SelectMasterTheme(ThxPresentation* Theme);
  // The theme combo dropped down: the pick-list of presentation 0's
  // themes under the combo, as wide as it, the current theme checked;
  // a pick selects that theme for the master tab.
  void ComboBoxThemeSelectorDropDown();
  TFrame_PopupThemeList* PopupThemeListSelector() const { return FPopupThemeListSelector.get(); }
  std::u16string ThemeComboText() const;
  void TrackBarZoomChange();
  // The left button on the zoom track bar (a position from 90 to 110
  // snaps to 100 meanwhile).
  void TrackBarZoomMouseDown();
  void TrackBarZoomMouseUp();
  void ToolButtonAutoZoomClick();
  void ZoomChanged();
  void UpdateScrollBars();
  void ScrollBarScroll(ThxScrollBar* Bar, int Position);
  void UpdateCaption();
  void ApplyThemeColors();
  void EditTitleChange();
  void OutlineTitleChange();

  // ---- Focus and selection sync -------------------------------------------
  void DesignerEnter();
  void OutlineEnter();
  void SlideListEnter();
  void MasterListEnter();
  void SlideListSelChange(ThxSlideSelector* List);
  void OutlineActiveSlideChange();
  // The focus moved to Widget's control: the undo and redo shortcuts step
  // aside for an edit box.
  void FocusedControlChanged(ThxWinControl* Control);
  bool UndoShortcutsActive() const;

  // ---- Undo integration (ZVform.PresentationEditor.VCL.Undo.cpp) ----------
  void BeginUndoSequence(bool CanExtend, const std::u16string& Tag, bool CheckOutline, const std::u16string& Caption);
  void EndUndoSequence();
  std::shared_ptr<IhxUndoActionPropSet> LogUndoAction(const std::u16string& Tag, const std::u16string& Caption);
  void LogFocusChange(ThxWinControl* Control);
  void LogSlideSelectorState(ThxSlideSelector* List, bool ForUndo);
  void BeginUserChangeSequence(ThxPresentationEditorUserChange Reason);
  int64_t GetLastEditRevID() const;
  // The last edit differs from the one saved last.
  bool HasUnsavedChanges() const;
  // The outline's owed change notice delivered now.
  void DeliverOwedOutlineChange();

  // IhxUndoAwareObject
  TGUID UndoObjectID() const override { return FUndoObjectID; }
  std::shared_ptr<IhxUndoStack> UndoStack() const override;
  bool FindUndoObject(const TGUID& ID, IhxUndoAwareObject*& UndoAwareObject) override;
  bool UndoAction(const IhxUndoActionPtr& Action) override;
  bool RedoAction(const IhxUndoActionPtr& Action) override;
  void InitUndoStackInfo(const std::shared_ptr<IhxUndoStack>&) override {}
  void InitUndoStackInfo(const std::shared_ptr<IhxUndoStack>&, const TGUID&) override {}

  // ---- Window -------------------------------------------------------------
  void WndProc(TMessage& Message) override;
  void FormShow();
  void FormCloseQuery(bool& CanClose);
  void FormClose();
  // The deferred load (message 36885).
  void DeferredLoad();
  bool DeferredLoadDone() const { return FDeferredLoadDone; }
  void SplitterChanged();

  // ---- Properties ---------------------------------------------------------
  int64_t UserID() const { return FUserID; }
  void SetUserID(int64_t Value) { FUserID = Value; }
  ThxPresentation* Presentation() const { return FPresentation; }
  bool Printed() const { return FPrinted; }
  void SetPrinted(bool Value) { FPrinted = Value; }
  bool DidSave() const { return FDidSave; }
  std::function<void()> AfterSaveCallback;
  // The main window's library folder scanner, paused while a library save
  // writes, and its thumbnail cache, told to drop a saved song's pictures
  // (not owned; null: none).
  void SetFileBuilder(ThxFileBuilder6* Value) { FFileBuilder = Value; }
  void SetThumbnailBuilder(ThxSlideThumbnailBuilder* Value) { FThumbnailBuilder = Value; }
  int64_t RowID() const { return FRowID; }
  bool IsNew() const { return FIsNew; }
  ThxPresentationEditorLoadContext LoadContext() const { return FLoadContext; }
  ThxUndoLogState& UndoLogState() const { return *FUndoLogState; }
  bool ProcessingUndoSequence() const { return FProcessingUndo > 0; }
  ThxUndoManager* UndoManager() const { return FUndoManager.get(); }
  ThxPresentationWin* PresentationWin() const { return FPresentationWin; }
  ThxPresentation* CurrentTheme() const { return FCurrentTheme; }
  bool ApplyEnabled() const;
  std::u16string UndoCaption() const;
  std::u16string RedoCaption() const;
  // The current presentation and slide of the designer's controller.
  ThxShowController* ShowController() const;
  ThxPresentation* CurrentPresentation() const;
  ThxSlide* CurrentSlide() const;

  // ---- Controls -----------------------------------------------------------
  ThxPanel* Panel_ToolBar;
  ThxToolBar* ToolBar_Main;
  ThxSpeedButton* ToolButton_Theme;
  ThxSpeedButton* ToolButton_Shape;
  ThxSpeedButton* ToolButton_Undo;
  ThxSpeedButton* ToolButton_Redo;
  ThxEdit* Edit_Title;
  ThxPanel* Panel_Main;
  ThxSplitterPanel* SplitterPanel_LeftRight;
  ThxPanel* Panel_WordsSlides;
  ThxToolBar* ToolBar_ResourceTabs;
  ThxImageButton* ImageButton_Words;
  ThxImageButton* ImageButton_Slides;
  ThxImageButton* ImageButton_Masters;
  ThxTabPanel* TabPanel_WordsSlides;
  ThxPanel* Panel_Words;
  ThxOutlineEdit* OutlineEdit_Words;
  ThxSlideGutter* SlideGutter_Outline;
  ThxSpeedButton* ToolButton_AddSlideWords;
  ThxPanel* Panel_Slides;
  ThxSlideSelector* SlideSelector_Slides;
  ThxSpeedButton* ToolButton_AddSlide;
  ThxSpeedButton* ToolButton_EditSlide;
  ThxPanel* Panel_ThemeSlides;
  ThxPanel* Panel_ThemeSelector;
  ThxCustomCombo* ComboBox_ThemeSelector;
  ThxSlideSelector* SlideSelector_Themes;
  ThxSpeedButton* SpeedButton_AddSlideThemes;
  ThxPanel* Panel_Designer;
  ThxPanel* hxPanel_Designer;
  ThxScrollBar* ScrollBar_DesignerVert;
  ThxScrollBar* ScrollBar_DesignerHorz;
  ThxToolBar* ToolBar_Presentation;
  ThxPanel* hxPanelInsertOverwrite;
  ThxSpeedButton* ToolButton_AutoZoom;
  ThxTrackBar* TrackBar_Zoom;
  ThxPanel* Panel_ZoomPercent;
  ThxPanel* Panel_Buttons;
  ThxCheckBox* CheckBox_ApplyToSchedule;
  ThxButton* Button_Apply;
  ThxButton* Button_OK;
  ThxButton* Button_Cancel;
  QAction* Action_Apply;
  QAction* Action_OK;
  QAction* Action_Undo;
  QAction* Action_Redo;
  QAction* Action_AddSlide;
  QTimer* Timer_ApplyButtonUpdate;
  // The theme combo's pick-list, made with the form; it goes first, while
  // the windows its list's display sits among still exist.
  std::unique_ptr<TFrame_PopupThemeList> FPopupThemeListSelector;

 private:
  void BuildControls();
  void CreatePresentationWin();
  void AfterLoad();
  void MakeEmptyPresentation();
  // The end of a load, successful or not: the controller's pending update
  // flag removed, its update ended and its lock released.
  void EndControllerLoad();
  void SaveSong();
  void SaveLibrary();
  bool ReplayMarker(const IhxUndoActionPtr& Action, bool Redo);
  // The designer made and sized, its controller locked and updating.
  ThxShowController* BeginControllerLoad();
  // Load between BeginControllerLoad and EndControllerLoad (also when it
  // raises), then the after-load steps when it made a presentation.
  bool RunControllerLoad(const std::function<void(ThxShowController&)>& Load);
  void ReplayFocusMarker(IhxUndoActionPropSet& Action, bool Redo, bool& Result);
  void ReplaySelectorMarker(IhxUndoActionPropSet& Action, bool Redo, bool& Result);
  bool SwitchTab(int OldTab, int NewTab);
  ThxImageButton* TabButtonOf(ThxWinControl* Control) const;
  ThxWinControl* TabControlOf(int Tab) const;
  void RefreshOutlineWithoutUndo();
  void UpdateThemeCombo();
  void WriteEditorUserSettings();
  void SetSplitterShare(float Share);
  void StackChanged();
  void BeforeProcessSequence();
  void AfterProcessSequence();
  void SuspendPaint(ThxWinControl* Control);
  // True when painting was really resumed (the outermost suspension).
  bool ResumePaint(ThxWinControl* Control);

  TGUID FUndoObjectID;
  int FLoggingUndoAction = 0;
  std::unique_ptr<ThxUndoLogState> FUndoLogState;
  ThxPresentationEditorUserChange FUserChangeReason = ucNone;
  int64_t FLastSavedUndoRevID = 0;
  bool FDidSave = false;
  std::u16string FOriginalCaption;
  bool FOriginalCaptionSet = false;
  bool FNoPromptClose = false;
  int64_t FRowID = 0;
  ThxPresentation* FGlobalTheme = nullptr;
  ThxPresentation* FDefaultTheme = nullptr;
  ThxPresentation* FBlankTheme = nullptr;
  ThxPresentation* FSongTheme = nullptr;
  ThxPresentation* FScriptureTheme = nullptr;
  ThxPresentation* FPresentationTheme = nullptr;
  TRect FOutputSize{0, 0, 640, 480};
  bool FIsNew = false;
  bool FThemeEditor = false;
  bool FLockZoom = false;
  ThxPresentationWin* FPresentationWin = nullptr;
  ThxPresentation* FPresentation = nullptr;
  bool FMouseInTrackbar = false;
  int64_t FUserID = 0;
  float FSlideViewSize = 0.25f;
  float FWordViewSize = 0.3f;
  ThxPresentation* FCurrentTheme = nullptr;
  ThxSongSelector* FSongSelector = nullptr;
  ThxPresentationSelector* FPresentationSelector = nullptr;
  ThxScheduleSelector* FScheduleSelector = nullptr;
  ThxWinControl* FLastFocusedControl = nullptr;
  ThxFileBuilder6* FFileBuilder = nullptr;
  ThxSlideThumbnailBuilder* FThumbnailBuilder = nullptr;
  bool FPrinted = false;
  ThxSongData FSongData;
  ThxPresentationEditorLoadContext FLoadContext = pelcSong;
  ThxResourceContext FResourceContext = rNone;
  int FProcessingUndo = 0;
  bool FUndoShortcutsActive = true;
  std::unique_ptr<ThxUndoManager> FUndoManager;
  // The deferred load ran (it runs once per editor).
  bool FDeferredLoadDone = false;
  bool FClosed = false;
  // Suspensions of painting per control.
  std::vector<std::pair<ThxWinControl*, int>> FPaintLocks;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

}  // namespace zv
