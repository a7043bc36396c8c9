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

#include "HX.AdvEditAttributes.h"
#include "HX.AdvEditSpellerIntf.h"
#include "HX.Field.h"
#include "HX.Geometry.h"
#include "HX.PropertySet.h"
#include "HX.UndoStack.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.PresentationsTypes.h"
#include "ZVform.Base.VCL.h"

class QAction;
class QMenu;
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
class TFrame_BasePopup;
class TFrame_PopupMediaSelector;
class TFrame_PopupScriptureSelector;
class TFrame_PopupThemeSelector;
class ThxColorCombo;
class ThxColorList;
class ThxControl;
class ThxScriptureSelector;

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
class ThxLiveShowController;
class TForm_Inspector;
enum ThxFontSizePopupMode : uint8_t;
class ThxPresentationPreview;
class ThxFileSelector;
class ThxSlideElement;
class ThxTextResource;
class TaeLiveSpellPopupMenu;

// ---- Edit actions: what decides cut, copy and paste -----------------------
// Where the edit actions act: the title edit, the outline editor (focused
// or focused last) or the designer.
enum ThxEditTarget : uint8_t { etTitleEdit, etOutline, etDesigner };

// What the enabling rules of cut, copy and paste look at, gathered by the
// editor from its controls, the selection and the clipboard.
struct ThxEditTargetState {
  ThxEditTarget Target = etDesigner;
  int TitleSelLength = 0;
  // The outline editor's own abilities and whether it has a text selection.
  bool OutlineCanCut = false, OutlineCanCopy = false, OutlineCanPaste = false, OutlineHasSelection = false;
  // The designer's element in edit mode (false without one).
  bool ElementCanCut = false, ElementCanCopy = false, ElementCanPaste = false;
  // The current presentation's element clipboard.
  bool CanCutElements = false, CanCopyElements = false, CanPasteElements = false;
  bool HasCurrentSlide = false;
  // The clipboard holds text the text engine takes.
  bool ClipboardHasEditorText = false;
};

struct ThxEditActionsEnabled {
  bool Cut = false, Copy = false, Paste = false;
  bool operator==(const ThxEditActionsEnabled&) const = default;
};

ThxEditActionsEnabled EditActionsEnabled(const ThxEditTargetState& State);

// The qualification of a dragged media item for a drop onto an existing
// slide: one item at most, a picture, video, feed or sound (never a DVD),
// used automatically, as background on a slide that is not interactive or
// as foreground on one that is.
bool MediaQualifiesForSlide(int SelectedCount, ThxMediaType MediaType, ThxMediaUsageType UsageType,
                            bool SlideInteractive);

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
  // Undo and Redo of the toolbar, the menu and the keys. A step the stack
  // could not replay stays where it was (the stack keeps its history), and
  // a message names it.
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
  ThxSpeedButton* ToolButton_SpellCheck;
  ThxSpeedButton* ToolButton_Print;
  ThxSpeedButton* ToolButton_Import;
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

  // ==== Selection state (ZVform.PresentationEditor.VCL.Selection.cpp) =====
  // A deferred collection through message 36883: any number of requests
  // before it arrives cost one collection.
  void RequestUpdateInspectors();
  // Collects the selection state now and updates the toolbar (not
  // re-entrant).
  void UpdateInspectors();
  void SelectionChanged();
  void ShowChanged();
  void CaretChanged();
  // The outline editor has the focus or had it last.
  bool OutlineActive() const;
  bool SelectionExists();
  ThxPropertySet& StyleProperties() const { return *FStyleProperties; }
  TaeTextAttributes& SelTextAttrib() const { return *FSelTextAttrib; }
  TaeParagraphAttributes& SelParaAttrib() const { return *FSelParaAttrib; }
  // How many collections ran (the coalescing is visible in tests).
  int InspectorCollections() const { return FInspectorCollections; }
  bool OverwriteMode() const { return FOverwriteMode; }
  // The inspector: made on first show beside ToolButton_Inspector, its six
  // events answered by the editor; closed for good with the editor.
  void ShowInspector();
  void CloseInspector();
  bool InspectorVisible() const;
  TForm_Inspector* FormInspector() const { return FFormInspector; }
  // The inspector's transition preview of the current slide (from the one
  // before it) over the designer.
  void PreviewTransition();
  // The font-size popup under Combo; FontSizeChanged applies a picked size.
  void ShowFontSizePopup(ThxCustomCombo* Combo, ThxFontSizePopupMode Mode, const std::function<void()>& FontSizeChanged);
  ThxSpeedButton* ToolButton_Inspector = nullptr;

  // ==== Actions and text toolbar (ZVform.PresentationEditor.VCL.Actions*.cpp)
  void SetSelectedTextAttr(TaeAttributeVar Attrib, const ThxVariant& Value);
  void SetSelectedSectionValue(const std::u16string& Section, const std::u16string& FieldName,
                               ThxFieldType FieldType, const ThxVariant& Value, bool IsTextProperty);
  void UpdateTextToolbar();
  void UpdateFontSizeCombos(bool TextEditEnabled, ThxCustomCombo* SizeCombo, ThxCustomCombo* AutoSizeCombo);
  // The size typed into ComboBox_TextSize applied (Enter, or a change
  // while the combo does not have the focus).
  void ApplyTypedFontSize();
  // Leaving the size combo: a changed text is applied; one that reads as
  // no number is refused with a warning and the saved size comes back.
  void FontSizeComboExit();
  void ActionCutExecute();
  void ActionCopyExecute();
  void ActionPasteExecute();
  void ActionPastePlainExecute();
  void ActionSelectAllExecute();
  void ToggleOverwriteMode();
  // The action update cycle: edit, slide and undo actions.
  void UpdateActions();
  ThxEditTarget EditTarget() const;
  ThxEditTargetState GatherEditTargetState();
  void UpdateArrangeActions();
  // An action by its name ("Action_Bold"); null when there is none.
  QAction* ActionByName(const std::u16string& Name) const;
  const std::vector<QAction*>& EditorActions() const { return FEditorActions; }

  ThxToolBar* ToolBar_Text = nullptr;
  ThxCustomCombo* ComboBox_Font = nullptr;
  ThxCustomCombo* ComboBox_TextSize = nullptr;
  ThxCustomCombo* ComboBox_AutoTextSize = nullptr;
  ThxButton* Button_Reset = nullptr;
  QAction* Action_Bold = nullptr;
  QAction* Action_Italics = nullptr;
  QAction* Action_Underline = nullptr;
  QAction* Action_Shadow = nullptr;
  QAction* Action_Outline = nullptr;
  QAction* Action_LeftJustify = nullptr;
  QAction* Action_CenterJustify = nullptr;
  QAction* Action_RightJustify = nullptr;
  QAction* Action_AlignTop = nullptr;
  QAction* Action_AlignCenter = nullptr;
  QAction* Action_AlignBottom = nullptr;
  QAction* Action_Indent_Decrease = nullptr;
  QAction* Action_Indent_Increase = nullptr;
  QAction* Action_FontSizeDec = nullptr;
  QAction* Action_FontSizeInc = nullptr;
  QAction* Action_ToggleOverwriteMode = nullptr;
  QAction* Action_Cut = nullptr;
  QAction* Action_Copy = nullptr;
  QAction* Action_Paste = nullptr;
  QAction* Action_PastePlain = nullptr;
  QAction* Action_SelectAll = nullptr;
  QAction* Action_DuplicateSlide = nullptr;
  QAction* Action_DeleteSlide = nullptr;
  QAction* Action_ElementMoveUp = nullptr;
  QAction* Action_ElementMoveDown = nullptr;
  QAction* Action_ElementBringToFront = nullptr;
  QAction* Action_ElementSendToBack = nullptr;
  QAction* Action_ShowInspector = nullptr;
  QAction* Action_SpellcheckDialog = nullptr;
  QAction* Action_ConfigSpell = nullptr;
  QAction* Action_PrintOutlline = nullptr;
  QAction* Action_DumpRTF = nullptr;
  // The menus over the actions: the context menu of the designer and the
  // outline editor (PopupMenu_Edit, after the word menu of a misspelt word),
  // the slide list's, the Arrange button's and the drop-downs of the
  // spelling, undo and add-slide buttons (their arrow parts). The arrange
  // actions are refreshed as either arrange menu opens. Owned by the form's
  // widget.
  QMenu* PopupMenu_Edit = nullptr;
  QMenu* PopupMenu_Arrange = nullptr;
  QMenu* PopupMenu_SlideSelector = nullptr;
  QMenu* PopupMenu_SpellDropdown = nullptr;
  QMenu* PopupMenu_UndoRedo = nullptr;
  QMenu* PopupMenu_AddSlide = nullptr;

  // ==== Insertions and drops (ZVform.PresentationEditor.VCL.Insert.cpp) ====
  ThxSlideElement* AddTextBox();
  // Paste as a new text box: the clipboard's editor text in a new element.
  ThxSlideElement* AddTextBoxFromClipboard();
  // The shape of the shape popup added with its default look (black
  // border of size 2, fill RGB(65, 116, 198)); an empty XML is the
  // default shape. Null without a slide.
  ThxSlideElement* AddShape(const std::u16string& ShapeXML);
  static void ApplyNewShapeLook(ThxSlideElement& Element);
  void TogglePreview();
  // The outline editor's drag-over answer at its slide Index and its drop
  // (ZVform.PresentationEditor.VCL.Insert.Drops.cpp).
  void OutlineDragOver(ThxComponent* Source, int Index, bool& AcceptNew, bool& AcceptOver);
  void OutlineDragDrop(ThxComponent* Source);
  // The shape popup under ToolButton_Shape; a chosen shape is added.
  void ToolButtonShapeDropDown();
  // The media popup's pick: the selected media added centred.
  void RunAddMedia(ThxFileSelector& MediaSelector);
  // The drag-over answer of a slide list over its slide Index (0-based):
  // new slides between slides, and over that slide.
  void SlideListDragOver(ThxSlideSelector* List, ThxComponent* Source, int Index, bool& AcceptNew,
                         bool& AcceptOver);
  // The drop onto a slide list at its drag index (between slides or onto
  // the slide there, as its last drag-over found), and a list's change (it
  // changed its own copy) carried into presentation 0 as one undo step.
  void SlideListDragDrop(ThxSlideSelector* List, ThxComponent* Source);
  void SlideListChange(ThxSlideSelector* List);

  // ==== Library popups (ZVform.PresentationEditor.VCL.Insert.Popups.cpp) ===
  // The media, scripture and theme drop-downs of the main tool bar. The
  // popups are made with the form and filled on first use; the media and
  // scripture popups keep their size in the window settings.
  void ToolButtonMediaDropDown();
  void ToolButtonScriptureDropDown();
  void ToolButtonThemeDropDown();
  // The passage selected in Scripture added at DropPoint (or centred): into
  // the placeholder being edited, else into the current slide's empty or
  // hidden "CONTENT_SCRIPTURE" element, else as a new element.
  ThxSlideElement* AddScripture(ThxScriptureSelector& Scripture, const TPoint& DropPoint, bool Centered);
  // The designer asks to edit Element: an empty scripture placeholder opens
  // the scripture popup to fill it (true); anything else is the designer's.
  bool EditElement(ThxSlideElement* Element);
  // A theme slide picked in the theme pick-list, and a whole theme of the
  // theme library (applied to every slide).
  void ThemeListSelect(ThxSlide* Picked);
  void ThemeSelectorSelect(ThxPresentationSelector& Themes);
  // The designer takes drags from the popups' lists while it shows a
  // presentation with slides; the drop inserts at the point.
  bool DesignerAccepts(ThxComponent* Source);
  void DesignerDragDrop(ThxComponent* Source, int X, int Y);
  // The popups, filled on first use (from the file manager's folders unless
  // SetLibraryPaths gave others).
  TFrame_PopupMediaSelector* PopupMediaSelector();
  TFrame_PopupScriptureSelector* PopupScriptureSelector();
  TFrame_PopupThemeSelector* PopupThemeSelector();
  void SetLibraryPaths(const std::string& ResourcePath, const std::string& DataPath,
                       const std::string& LocalDataCache);
  // The popups' own opening; tests and the probe replace it (the real one
  // is modal).
  std::function<void(TFrame_BasePopup* Frame, ThxControl* Under)> OnPopupFrame;
  ThxSpeedButton* ToolButton_Media = nullptr;
  ThxSpeedButton* ToolButton_Scripture = nullptr;
  // The placeholder a picked passage fills (set while its popup is open).
  ThxSlideElement* ScriptureElement() const { return FScriptureElement; }

  // ==== Text colour (ZVform.PresentationEditor.VCL.Actions.Toolbar.cpp) ===
  ThxColorCombo* ColorCombo_FontColor = nullptr;
  // The colour picker under ColorCombo_FontColor; a picked colour is the
  // selection's text colour in one undo step.
  void ColorComboFontColorDropDown();
  void FontColorPicked(TColor Color);
  bool InColorPicker() const { return FInColorPicker; }
  // The picker's own opening; tests and the probe replace it (the real one
  // is modal) and answer through Picked.
  std::function<void(TColor Current, const std::function<void(void*, int, TColor)>& Picked)> OnPickColor;


  // ==== Spelling, printing and import (ZVform.PresentationEditor.VCL.Spelling.cpp, .Print.cpp)
  void ResetSlideTextLiveSpell(ThxLiveSpellUpdateState State, bool Restart);
  void LiveSpellSlideText(ThxLiveSpellUpdateState State);
  ThxLiveSpellUpdateState PendingLiveSpellState() const { return FUpdateLiveSpellWYSIWYGState; }
  QTimer* TimerSlideTextLiveSpellUpdate = nullptr;
  QTimer* TimerOutlineLiveSpellUpdate = nullptr;
  void ActionSpellcheckDialogExecute();
  // Imports FileName into the outline (the open dialog's pick); false when
  // nothing was imported. The edit stays unsaved until the next save.
  bool ImportFile(const std::string& FileName);
  // Prints the outline's words to a PDF file (the preview's print target).
  void PrintOutlineToPdf(const std::string& FileName);
  void ActionPrintOutllineExecute();
  // The speller's options dialog; a switch of live spelling re-checks the
  // current slide's text and the outline.
  void ActionConfigSpellExecute();
  void BuildEditorMenus();
  void ToolButtonImportClick();
  // A misspelt word of slide text right-clicked: the word menu filled for it.
  void MisspelledWordRightClick(ThxTextResource* Resource, int WordIndex);
  TaeLiveSpellPopupMenu& LiveSpellerPopupMenu() const { return *FLiveSpellerPopupMenu; }
  const IaeSpellerPtr& PresentationSpeller() const { return FPresentationSpeller; }
  void SlideChanged();
  // The outline editor asks to reset its live-spell timer.
  void OutlineLiveSpellTimerReset(bool TextChanged);

 private:
  void ReportUndoFailure(const std::u16string& Done, const std::u16string& Step, const std::u16string& Why);
  void BuildEditorActions();
  void BuildTextToolBar();
  QAction* MakeEditorAction(const char16_t* Name, const char16_t* Caption, const char16_t* Category,
                            const QKeySequence& Shortcut);
  // Begin (tag, caption, flags), Effect, end also when Effect raises.
  void RunUndoSequence(bool CanExtend, const std::u16string& Tag, bool CheckOutline, const std::u16string& Caption,
                       const std::function<void()>& Effect);
  void ToggleStyleAction(QAction* Action, TaeAttributeVar Attrib, const char16_t* Tag, const char16_t* Caption);
  void AlignAction(TaeParagraphAlignment Alignment, const char16_t* Tag, const char16_t* Caption);
  void VerticalAlignAction(uint8_t Value, const char16_t* Tag, const char16_t* Caption);
  void FontSizeStep(int Step);
  void SwitchOffAutoSize();
  void ResetStylesClick();
  void FocusBackFromToolbar();
  void SlideAction(const char16_t* Tag, const char16_t* Caption, const std::function<void()>& Change);
  void ArrangeAction(QAction* Action, void (ThxSlide::*Move)());
  void CollectFlags(bool Outline);
  void BuildSpelling();
  void OutlineSpellingChanged();
  void ConnectSpellingEvents(ThxLiveShowController& Controller);
  void TimerOutlineLiveSpellUpdateTimer();
  void BeforeSlideSpellChange();
  void AfterSlideSpellChange();
  bool RunImport(const std::function<bool(std::string& Folder)>& Import);
  // The designer's controller events of the selection state and spelling.
  void ConnectControllerEvents();
  void CreateInspector();
  void SyncInspectorTitle(const std::u16string& Title);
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

  // ---- Library popups ------------------------------------------------------
  void CreateLibraryPopups();
  void EnsureLibraryPopups();
  void OpenPopup(TFrame_BasePopup* Frame, ThxControl* Under, const char16_t* SizeSetting);
  std::unique_ptr<TFrame_PopupMediaSelector> FPopupMediaSelector;
  std::unique_ptr<TFrame_PopupScriptureSelector> FPopupScriptureSelector;
  std::unique_ptr<TFrame_PopupThemeSelector> FPopupThemeSelector;
  bool FLibraryPopupsInited = false;
  bool FLibraryPathsSet = false;
  std::string FLibraryResourcePath, FLibraryDataPath, FLibraryDataCache;
  ThxSlideElement* FScriptureElement = nullptr;
  bool FInColorPicker = false;
  std::unique_ptr<ThxColorList> FTextRecentColors;
  std::unique_ptr<ThxColorList> FTextThemeColors;

  // ---- Selection state, actions, spelling ---------------------------------
  std::unique_ptr<ThxPropertySet> FStyleProperties = std::make_unique<ThxPropertySet>();
  std::unique_ptr<TaeTextAttributes> FSelTextAttrib = std::make_unique<TaeTextAttributes>();
  std::unique_ptr<TaeParagraphAttributes> FSelParaAttrib = std::make_unique<TaeParagraphAttributes>();
  bool FInUpdateInspectors = false;
  bool FWantUpdateInspectors = false;
  int FInspectorCollections = 0;
  bool FOverwriteMode = false;
  std::u16string FSavFontSize;
  std::vector<QAction*> FEditorActions;
  ThxLiveSpellUpdateState FUpdateLiveSpellWYSIWYGState = lsusUndefined;
  bool FSpellCheckingSlidesDialog = false;
  IaeSpellerPtr FPresentationSpeller;
  std::unique_ptr<TaeLiveSpellPopupMenu> FLiveSpellerPopupMenu;
  // An import since the last save: unsaved whatever the stack says.
  bool FImportUnsaved = false;
  TForm_Inspector* FFormInspector = nullptr;  // owned as a component of the form
  ThxPresentationPreview* FPresentationPreview = nullptr;
};

}  // namespace zv
