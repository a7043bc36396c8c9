/*
 * Builds the presentation editor's form and runs it from creation to close. The constructor makes
 * controls, speller and undo manager; the first show posts a message whose handler loads the
 * content, clears the undo stack and notes the revision that later tells whether there are unsaved
 * changes. Tabs, focus and list selections steer one show controller, which does not exist before
 * CreatePresentationWin, so its accessors may return null. Selection handlers bracket their work
 * as undo sequences, and longer rebuilds hold back painting; both brackets must be closed on
 * exceptions too.
 */
#include "ZVform.PresentationEditor.VCL.h"
#include "ZV.WindowPlacement.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>

#include "HX.BorderColors.VCL.h"
#include "HX.Context.h"
#include "HX.Cursor.h"
#include "HX.MessageDlg.h"
#include "HX.AdvEditSpeller.h"
#include "HX.SysUtils.h"
#include "HX.ThemeColors.h"
#include "HX.ThemeColorsBase.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.CheckBox.VCL.h"
#include "HXctrl.CustomCombo.VCL.h"
#include "HXctrl.Edit.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.PopupContainer.VCL.h"
#include "HXctrl.ScrollBar.VCL.h"
#include "HXctrl.SplitterPanel.VCL.h"
#include "HXctrl.ToolBar.VCL.h"
#include "HXctrl.TrackBar.VCL.h"
#include "ZV.Options.h"
#include "ZV.Presentations.h"
#include "ZV.SongActivity.h"
#include "ZVctrl.SongSelector.VCL.h"
#include "ZV.ShowController.h"
#include "ZV.ShowControllerPainting.h"
#include "ZVctrl.OutlineEdit.VCL.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "ZVctrl.SlideGutter.VCL.h"
#include "ZVctrl.SlideSelector.VCL.h"
#include "ZVctrl.PresentationListSelector.VCL.h"
#include "ZVframe.PopupThemeList.VCL.h"
#include "ZVframe.ColorPicker.VCL.h"
#include "ZVframe.PopupScriptureSelector.VCL.h"
#include "ZVframe.PopupSelectors.VCL.h"
#include "ZVform.Inspector.VCL.h"

namespace zv {

namespace {

constexpr char16_t kWindowName[] = u"Editor_Window";
constexpr char16_t kWordsPercent[] = u"Editor_Words_Percent";
constexpr char16_t kSlidesPercent[] = u"Editor_Slides_Percent";
constexpr char16_t kUserSettings[] = u"User_Settings";
constexpr char16_t kApplyToSchedule[] = u"EditorApplyToSchedule";
constexpr char16_t kInspectorVisible[] = u"EditorInspectorVisible";
// These numbers are the Tag of the tab buttons and panels and the argument of SetActiveTab, so the
// three uses must agree.
constexpr int kWordsTab = 0, kSlidesTab = 1, kMastersTab = 2;

// The component gets its owner in the constructor and its parent afterwards. The form keeps plain
// pointers and deletes none of these controls itself.
template <typename T>
T* Make(ThxComponent* Owner, ThxWinControl* Parent, const char16_t* Name, TAlign Align) {
  auto* control = new T(Owner);
  control->SetName(Name);
  control->SetParent(Parent);
  control->SetAlign(Align);
  return control;
}

ThxPanel* MakePanel(ThxComponent* Owner, ThxWinControl* Parent, const char16_t* Name, TAlign Align) {
  ThxPanel* panel = Make<ThxPanel>(Owner, Parent, Name, Align);
  panel->SetBevelOuter(bvNone);
  return panel;
}

ThxSpeedButton* MakeToolButton(ThxComponent* Owner, ThxWinControl* Parent, const char16_t* Name,
                               const char16_t* Caption, TAlign Align = alLeft) {
  ThxSpeedButton* button = Make<ThxSpeedButton>(Owner, Parent, Name, Align);
  button->SetCaption(Caption);
  button->SetBounds(0, 0, 64, 25);
  return button;
}

ThxButton* MakeBarButton(ThxComponent* Owner, ThxPanel* Bar, const char16_t* Name, const char16_t* Caption) {
  ThxButton* button = Make<ThxButton>(Owner, Bar, Name, alRight);
  button->SetCaption(Caption);
  button->SetBounds(0, 6, 100, 25);
  return button;
}

// A QAction's shortcut works only once the action is added to a widget; the window context then
// makes it work wherever the focus is in this window. An empty sequence means no shortcut.
QAction* MakeAction(QWidget* Form, const char* Text, const QKeySequence& Shortcut) {
  auto* action = new QAction(QString::fromUtf8(Text), Form);
  action->setShortcut(Shortcut);
  action->setShortcutContext(Qt::WindowShortcut);
  Form->addAction(action);
  return action;
}

bool IsEditBox(ThxWinControl* Control) { return dynamic_cast<ThxEdit*>(Control) != nullptr; }

}  // namespace

// ---- Creation ---------------------------------------------------------------

TForm_PresentationEditor::TForm_PresentationEditor(ThxComponent* AOwner)
    : TForm_Base(AOwner), FUndoObjectID(NewGUID()), FUndoLogState(std::make_unique<ThxUndoLogState>(this)) {
  SetName(u"Form_PresentationEditor");
  Widget()->setWindowTitle(QStringLiteral("Presentation Editor"));
  Widget()->setMinimumSize(780, 480);
  SetPosition(poMainFormCenter);
  // Room for the tool bars' controls side by side (at the design size of
  // 1004 pixels they did not fit), within the screen's work area; a stored
  // placement replaces it at the first show.
  int width = 1240, height = 780;
  // Fits the size to the work area without going below the minimum. An area of 1024 x 700 gives
  // 1024 x 700, and one 700 wide still gives 780. With no primary screen 1240 x 780 stands.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    width = std::max(780, std::min(width, area.width()));
    height = std::max(480, std::min(height, area.height()));
  }
  SetBounds(0, 0, width, height);
  // First of the build steps, because the later ones and the wiring below use the controls it
  // creates.
  BuildControls();
  BuildEditorActions();
  BuildTextToolBar();
  BuildSpelling();
  TabPanel_WordsSlides->SetActiveTab(kWordsTab);
  CreateLibraryPopups();
  FPopupThemeListSelector = std::make_unique<TFrame_PopupThemeList>(nullptr);
  FPopupThemeListSelector->SetVisible(false);
  FPopupThemeListSelector->SetMoreThemesVisible(false);
  // The popup reports a slide; the theme to show is the presentation that slide belongs to.
  FPopupThemeListSelector->OnSelect = [this](ThxComponent*, ThxSlide* Slide) {
    if (Slide) SelectMasterTheme(Slide->Presentation());
  };
  ComboBox_ThemeSelector->OnDropDown = [this](ThxCustomCombo*) { ComboBoxThemeSelectorDropDown(); };
  // The outline and its gutter work as one; the editor's actions own the
  // clipboard keys.
  SlideGutter_Outline->SetOutlineEdit(OutlineEdit_Words);
  OutlineEdit_Words->SetGutter(SlideGutter_Outline);
  OutlineEdit_Words->SetCanDrag(true);
  SlideSelector_Slides->SetWantThumbnailSaveCache(false);
  SlideSelector_Themes->SetWantThumbnailSaveCache(false);
  // Neither side of the splitter can shrink below 200 units times the scale: a factor of 1.25
  // gives 250.
  const int minimum = int(std::lround(200 * ScaledPercent()));
  SplitterPanel_LeftRight->SetSplitterMin1(minimum);
  SplitterPanel_LeftRight->SetSplitterMin2(minimum);

  // Until this line UndoStack returns null, and the logging methods called earlier do nothing but
  // count.
  FUndoManager = std::make_unique<ThxUndoManager>();
  FUndoManager->OnStackBeforeProcessSequence = [this](ThxUndoManager&) { BeforeProcessSequence(); };
  FUndoManager->OnStackAfterProcessSequence = [this](ThxUndoManager&) { AfterProcessSequence(); };
  FUndoManager->OnStackChange = [this](ThxUndoManager&) { StackChanged(); };
  // The manager finds the target of an action among these objects. The designer joins in
  // CreatePresentationWin and the loaded presentation in DeferredLoad.
  FUndoManager->AddUndoObject(this);
  FUndoManager->AddUndoObject(OutlineEdit_Words);
  ToolButton_Shape->SetVisible(true);

  OnShow = [this](ThxForm*) { FormShow(); };
  OnCloseQuery = [this](ThxForm*, bool& CanClose) { FormCloseQuery(CanClose); };
  std::weak_ptr<bool> alive = FAlive;
  // Qt reports the widget that took the focus, which may be an inner part of a control. The walk
  // up the parents stops at the nearest one that belongs to a control.
  QObject::connect(qApp, &QApplication::focusChanged, Widget(), [this, alive](QWidget*, QWidget* Now) {
    if (alive.expired() || !Now) return;
    for (QWidget* w = Now; w; w = w->parentWidget())
      if (ThxWinControl* control = ControlOfQtWidget(w)) {
        FocusedControlChanged(control);
        return;
      }
  });
  InitTheme();
  ApplyThemeColors();
}

TForm_PresentationEditor::~TForm_PresentationEditor() {
  *FAlive = false;
  // The inspector goes first, while the form it works for is still whole.
  CloseInspector();
  // Covers a form destroyed without a close query; after a normal close FClosed turns this into a
  // no-op.
  FormClose();
  FPopupThemeListSelector.reset();
  FPopupThemeSelector.reset();
  FPopupScriptureSelector.reset();
  FPopupMediaSelector.reset();
  // The designer's controllers go before the presentation's other views.
  if (FPresentationWin) FPresentationWin->DeInit();
}

// Creates parents before children and leaves the designer out: hxPanel_Designer is just its place
// until CreatePresentationWin fills it.
void TForm_PresentationEditor::BuildControls() {
  QWidget* form = Widget();
  Panel_Buttons = MakePanel(this, Panel_Form, u"Panel_Buttons", alBottom);
  Panel_Buttons->SetHeight(37);
  Button_Cancel = MakeBarButton(this, Panel_Buttons, u"Button_Cancel", u"Cancel");
  Button_Cancel->SetCancel(true);
  Button_Cancel->OnClick = [this](ThxComponent*) { ButtonCancelClick(); };
  Button_OK = MakeBarButton(this, Panel_Buttons, u"Button_OK", u"OK");
  Button_OK->OnClick = [this](ThxComponent*) { ActionOKExecute(); };
  Button_Apply = MakeBarButton(this, Panel_Buttons, u"Button_Apply", u"Apply");
  Button_Apply->OnClick = [this](ThxComponent*) { ActionApplyExecute(); };
  CheckBox_ApplyToSchedule = Make<ThxCheckBox>(this, Panel_Buttons, u"CheckBox_ApplyToSchedule", alLeft);
  CheckBox_ApplyToSchedule->SetCaption(u"Apply changes to items in schedule");
  CheckBox_ApplyToSchedule->SetBounds(8, 6, 260, 25);
  CheckBox_ApplyToSchedule->SetVisible(false);
  // Checked by default, and hidden here until other code shows it.
  CheckBox_ApplyToSchedule->SetCheckedNoChange(true);

  Panel_ToolBar = MakePanel(this, Panel_Form, u"Panel_ToolBar", alTop);
  Panel_ToolBar->SetHeight(33);
  ToolBar_Main = Make<ThxToolBar>(this, Panel_ToolBar, u"ToolBar_Main", alLeft);
  ToolBar_Main->SetWidth(560);
  // These buttons are not kept in members; they are known by their names, such as
  // "ToolButton_Media", so a changed caption also changes the name.
  for (const char16_t* caption : {u"Scripture", u"Preview", u"Media", u"Text", u"Inspector"})
    MakeToolButton(this, ToolBar_Main, (std::u16string(u"ToolButton_") + caption).c_str(), caption);
  ToolButton_Theme = MakeToolButton(this, ToolBar_Main, u"ToolButton_Theme", u"Theme");
  MakeToolButton(this, ToolBar_Main, u"ToolButton_Arrange", u"Arrange");
  ToolButton_Shape = MakeToolButton(this, ToolBar_Main, u"ToolButton_Shape", u"Shape");
  ThxToolBar* titleBar = Make<ThxToolBar>(this, Panel_ToolBar, u"ToolBarMain_Title", alRight);
  titleBar->SetWidth(460);
  ToolButton_Redo = MakeToolButton(this, titleBar, u"ToolButton_Redo", u"Redo", alRight);
  ToolButton_Undo = MakeToolButton(this, titleBar, u"ToolButton_Undo", u"Undo", alRight);
  ToolButton_SpellCheck = MakeToolButton(this, titleBar, u"ToolButton_SpellCheck", u"Check Spelling", alRight);
  ToolButton_Print = MakeToolButton(this, titleBar, u"ToolButton_Print", u"Print Outline", alRight);
  ToolButton_Import = MakeToolButton(this, titleBar, u"ToolButton_Import", u"Import", alRight);
  ToolButton_Import->Widget()->setToolTip(QStringLiteral("Import"));
  // The two long captions get the room they need (64 pixels cut them).
  for (ThxSpeedButton* wide : {ToolButton_SpellCheck, ToolButton_Print}) wide->SetWidth(110);
  // The title edit fills what the two bars leave.
  Edit_Title = Make<ThxEdit>(this, Panel_ToolBar, u"Edit_Title", alClient);
  Edit_Title->SetTextHint(u"Title");
  Edit_Title->OnChange = [this](ThxEdit*) { EditTitleChange(); };

  Panel_Main = MakePanel(this, Panel_Form, u"Panel_Main", alClient);
  SplitterPanel_LeftRight = Make<ThxSplitterPanel>(this, Panel_Main, u"SplitterPanel_LeftRight", alClient);
  SplitterPanel_LeftRight->SetSplitterLayout(slHorizontal);
  // Both items must exist before Panel1() and Panel2() serve as parents further down.
  for (int i = 0; i < 2; ++i) {
    auto* item = new ThxSplitterItem(SplitterPanel_LeftRight);
    item->SetParent(SplitterPanel_LeftRight);
    if (i == 0) SplitterPanel_LeftRight->SetPanel1(item);
    else SplitterPanel_LeftRight->SetPanel2(item);
  }
  SplitterPanel_LeftRight->OnAfterSize = [this](ThxSplitterPanel*) { SplitterChanged(); };

  // Left: the three views behind their tab buttons.
  Panel_WordsSlides = MakePanel(this, SplitterPanel_LeftRight->Panel1(), u"Panel_WordsSlides", alClient);
  ToolBar_ResourceTabs = Make<ThxToolBar>(this, Panel_WordsSlides, u"ToolBar_ResourceTabs", alTop);
  ToolBar_ResourceTabs->SetHeight(27);
  // The click handler outlives this function, so it takes the button by value, while the helper
  // itself may capture by reference.
  auto tabButton = [&](const char16_t* Name, const char16_t* Caption, int Tab) {
    ThxImageButton* button = Make<ThxImageButton>(this, ToolBar_ResourceTabs, Name, alLeft);
    button->SetCaption(Caption);
    button->SetBounds(0, 0, 80, 25);
    // SelectTab reads the target tab from this Tag.
    button->Tag = Tab;
    button->OnClick = [this, button](ThxComponent*) { SelectTab(button); };
    return button;
  };
  ImageButton_Words = tabButton(u"ImageButton_Words", u"Words", kWordsTab);
  ImageButton_Slides = tabButton(u"ImageButton_Slides", u"Slides", kSlidesTab);
  ImageButton_Masters = tabButton(u"ImageButton_Masters", u"Masters", kMastersTab);
  TabPanel_WordsSlides = Make<ThxTabPanel>(this, Panel_WordsSlides, u"TabPanel_WordsSlides", alClient);
  TabPanel_WordsSlides->SetBevelOuter(bvNone);

  Panel_Words = MakePanel(this, TabPanel_WordsSlides, u"Panel_Words", alClient);
  // The panel carries the same number as its tab button, which is how the tab panel and the
  // buttons stay in step.
  Panel_Words->Tag = kWordsTab;
  ToolButton_AddSlideWords = MakeToolButton(this, Panel_Words, u"ToolButton_AddSlideWords", u"Add Slide", alBottom);
  SlideGutter_Outline = Make<ThxSlideGutter>(this, Panel_Words, u"SlideGutter_Outline", alLeft);
  OutlineEdit_Words = Make<ThxOutlineEdit>(this, Panel_Words, u"OutlineEdit_Words", alClient);
  OutlineEdit_Words->OnTitleChange = [this](ThxComponent*) { OutlineTitleChange(); };
  OutlineEdit_Words->OnActiveSlideChange = [this](ThxComponent*) { OutlineActiveSlideChange(); };
  OutlineEdit_Words->OnEnter = [this](ThxWinControl*) { OutlineEnter(); };

  Panel_Slides = MakePanel(this, TabPanel_WordsSlides, u"Panel_Slides", alClient);
  Panel_Slides->Tag = kSlidesTab;
  ThxPanel* slideBar = MakePanel(this, Panel_Slides, u"Panel_SlidesToolBar", alBottom);
  slideBar->SetHeight(27);
  ToolButton_AddSlide = MakeToolButton(this, slideBar, u"ToolButton_AddSlide", u"Add Slide");
  ToolButton_EditSlide = MakeToolButton(this, slideBar, u"ToolButton_EditSlide", u"Edit Slide");
  SlideSelector_Slides = Make<ThxSlideSelector>(this, Panel_Slides, u"SlideSelector_Slides", alClient);
  // Entering the list and changing its selection are separate events; SlideListEnter calls the
  // selection handler itself, so a click that doesn't change the entry still brings its slide up.
  SlideSelector_Slides->OnEnter = [this](ThxWinControl*) { SlideListEnter(); };
  SlideSelector_Slides->OnSelChange = [this](ThxComponent*) { SlideListSelChange(SlideSelector_Slides); };

  Panel_ThemeSlides = MakePanel(this, TabPanel_WordsSlides, u"Panel_ThemeSlides", alClient);
  Panel_ThemeSlides->Tag = kMastersTab;
  Panel_ThemeSelector = MakePanel(this, Panel_ThemeSlides, u"Panel_ThemeSelector", alTop);
  Panel_ThemeSelector->SetHeight(29);
  Panel_ThemeSelector->OnResize = [this](ThxControl*) { ComboBox_ThemeSelector->Invalidate(); };
  ComboBox_ThemeSelector = Make<ThxCustomCombo>(this, Panel_ThemeSelector, u"ComboBox_ThemeSelector", alClient);
  ThxPanel* themeBar = MakePanel(this, Panel_ThemeSlides, u"Panel_ThemesToolBar", alBottom);
  themeBar->SetHeight(27);
  SpeedButton_AddSlideThemes = MakeToolButton(this, themeBar, u"SpeedButton_AddSlideThemes", u"Add Slide");
  SlideSelector_Themes = Make<ThxSlideSelector>(this, Panel_ThemeSlides, u"SlideSelector_Themes", alClient);
  SlideSelector_Themes->OnEnter = [this](ThxWinControl*) { MasterListEnter(); };
  SlideSelector_Themes->OnSelChange = [this](ThxComponent*) { SlideListSelChange(SlideSelector_Themes); };

  // Right: the designer's place, its scroll bars and the zoom.
  Panel_Designer = MakePanel(this, SplitterPanel_LeftRight->Panel2(), u"Panel_Designer", alClient);
  ToolBar_Presentation = Make<ThxToolBar>(this, Panel_Designer, u"ToolBar_Presentation", alBottom);
  ToolBar_Presentation->SetHeight(27);
  Panel_ZoomPercent = MakePanel(this, ToolBar_Presentation, u"Panel_ZoomPercent", alRight);
  Panel_ZoomPercent->SetWidth(48);
  Panel_ZoomPercent->SetCaption(u"100%");
  TrackBar_Zoom = Make<ThxTrackBar>(this, ToolBar_Presentation, u"TrackBar_Zoom", alRight);
  TrackBar_Zoom->SetWidth(150);
  // The positions are percentages: 25 to 250 stands for a zoom of 0.25 to 2.5, and the start value
  // 100 for 1.0.
  TrackBar_Zoom->SetMax(250);
  TrackBar_Zoom->SetMin(25);
  TrackBar_Zoom->SetPageSize(10);
  TrackBar_Zoom->SetPositionNoChange(100);
  TrackBar_Zoom->OnChange = [this](ThxControl*) { TrackBarZoomChange(); };
  // Marks that the thumb is being dragged, because TrackBarZoomChange snaps to 100 % in that case
  // alone.
  TrackBar_Zoom->OnMouseDown = [this](ThxControl*, TMouseButton Button, TShiftState, int, int) {
    if (Button == mbLeft) TrackBarZoomMouseDown();
  };
  TrackBar_Zoom->OnMouseUp = [this](ThxControl*, TMouseButton Button, TShiftState, int, int) {
    if (Button == mbLeft) TrackBarZoomMouseUp();
  };
  ToolButton_AutoZoom = MakeToolButton(this, ToolBar_Presentation, u"ToolButton_AutoZoom", u"Auto", alRight);
  ToolButton_AutoZoom->OnClick = [this](ThxComponent*) { ToolButtonAutoZoomClick(); };
  hxPanelInsertOverwrite = MakePanel(this, ToolBar_Presentation, u"hxPanelInsertOverwrite", alLeft);
  hxPanelInsertOverwrite->SetCaption(u"Insert");
  hxPanelInsertOverwrite->SetWidth(70);
  hxPanel_Designer = MakePanel(this, Panel_Designer, u"hxPanel_Designer", alClient);
  ScrollBar_DesignerVert = Make<ThxScrollBar>(this, hxPanel_Designer, u"ScrollBar_DesignerVert", alRight);
  ScrollBar_DesignerVert->SetKind(sbVertical);
  ScrollBar_DesignerVert->SetWidth(17);
  // Both bars start hidden; UpdateScrollBars shows them when the content outgrows the designer.
  ScrollBar_DesignerVert->SetVisible(false);
  ScrollBar_DesignerHorz = Make<ThxScrollBar>(this, hxPanel_Designer, u"ScrollBar_DesignerHorz", alBottom);
  ScrollBar_DesignerHorz->SetHeight(17);
  ScrollBar_DesignerHorz->SetVisible(false);
  for (ThxScrollBar* bar : {ScrollBar_DesignerVert, ScrollBar_DesignerHorz})
    bar->OnScroll = [this, bar](ThxControl*, TScrollCode, int& Position) { ScrollBarScroll(bar, Position); };

  Action_Apply = MakeAction(form, "Apply", QKeySequence(Qt::CTRL | Qt::Key_S));
  QObject::connect(Action_Apply, &QAction::triggered, form, [this] { ActionApplyExecute(); });
  Action_OK = MakeAction(form, "OK", QKeySequence());
  QObject::connect(Action_OK, &QAction::triggered, form, [this] { ActionOKExecute(); });
  Action_Undo = MakeAction(form, "Undo", QKeySequence(Qt::CTRL | Qt::Key_Z));
  QObject::connect(Action_Undo, &QAction::triggered, form, [this] { ActionUndoExecute(); });
  Action_Redo = MakeAction(form, "Redo", QKeySequence(Qt::CTRL | Qt::Key_Y));
  QObject::connect(Action_Redo, &QAction::triggered, form, [this] { ActionRedoExecute(); });
  Action_AddSlide = MakeAction(form, "Add Slide", QKeySequence());
  // Stays disabled until DeferredLoad knows whether this is the theme editor.
  Action_AddSlide->setEnabled(false);
  ToolButton_Undo->OnClick = [this](ThxComponent*) { ActionUndoExecute(); };
  ToolButton_Redo->OnClick = [this](ThxComponent*) { ActionRedoExecute(); };
  Timer_ApplyButtonUpdate = new QTimer(form);
  // Single shot, so StackChanged can restart it freely and pays for one update after the last
  // change.
  Timer_ApplyButtonUpdate->setSingleShot(true);
  Timer_ApplyButtonUpdate->setInterval(150);
  QObject::connect(Timer_ApplyButtonUpdate, &QTimer::timeout, form, [this] { TimerApplyButtonUpdateTimer(); });
}

void TForm_PresentationEditor::CreatePresentationWin() {
  // A second call keeps the existing window, so its handlers and its undo registration are not
  // doubled.
  if (FPresentationWin) return;
  FPresentationWin = new ThxPresentationWin(this);
  FPresentationWin->SetName(u"PresentationWin");
  FPresentationWin->SetPopupMenu(PopupMenu_Edit);
  FPresentationWin->SetParent(hxPanel_Designer);
  FPresentationWin->SetAlign(alClient);
  FPresentationWin->SetOutputSize(TRect(0, 0, 640, 480));
  FPresentationWin->SetTargetSize(TRect(0, 0, 640, 480));
  FPresentationWin->SetDisplayMode(dmEdit);
  // The handle is forced after the parent is set and before Init, and the controller is asked for
  // only after Init.
  FPresentationWin->HandleNeeded();
  FPresentationWin->Init(dtMain);
  if (ThxShowController* controller = FPresentationWin->ShowController()) controller->HideFeedIcon = true;
  // The designer reports its own zoom changes here, and ZoomChanged carries them to the track bar
  // without sending them back.
  FPresentationWin->OnPresentationResize = [this](ThxPresentationWin*) { ZoomChanged(); };
  FPresentationWin->OnScrollDimsChanged = [this](ThxPresentationWin*) { UpdateScrollBars(); };
  FPresentationWin->OnEnter = [this](ThxWinControl*) { DesignerEnter(); };
  FPresentationWin->OnDragOver = [this](ThxControl*, ThxComponent* Source, int, int, int, bool& Accept) {
    Accept = DesignerAccepts(Source);
  };
  FPresentationWin->OnDragDrop = [this](ThxControl*, ThxComponent* Source, int X, int Y) {
    DesignerDragDrop(Source, X, Y);
  };
  FUndoManager->AddUndoObject(FPresentationWin);
  // Comes last because the controller's events need an initialised window.
  ConnectControllerEvents();
}

// ---- Derived values ------------------------------------------------------------

ThxShowController* TForm_PresentationEditor::ShowController() const {
  // Null before the designer is created, which is why the methods using it test the result.
  return FPresentationWin ? FPresentationWin->ShowController() : nullptr;
}

ThxPresentation* TForm_PresentationEditor::CurrentPresentation() const {
  ThxShowController* controller = ShowController();
  return controller ? controller->GetCurrentPresentation() : nullptr;
}

ThxSlide* TForm_PresentationEditor::CurrentSlide() const {
  ThxShowController* controller = ShowController();
  return controller ? controller->GetCurrentSlide() : nullptr;
}

// ---- Painting suspension ------------------------------------------------------------

void TForm_PresentationEditor::SuspendPaint(ThxWinControl* Control) {
  // Each control has its own count, kept in a list of pairs; an entry stays after its count is
  // back at 0 and is used again.
  auto it = std::find_if(FPaintLocks.begin(), FPaintLocks.end(), [&](const auto& P) { return P.first == Control; });
  if (it == FPaintLocks.end()) it = FPaintLocks.insert(FPaintLocks.end(), {Control, 0});
  // Only the step from 0 to 1 turns redrawing off. Two suspensions of Panel_Main make the count 2
  // and send one message.
  if (it->second++ == 0 && Control->HandleAllocated()) Control->Perform(WM_SETREDRAW, 0, 0);
}

bool TForm_PresentationEditor::ResumePaint(ThxWinControl* Control) {
  auto it = std::find_if(FPaintLocks.begin(), FPaintLocks.end(), [&](const auto& P) { return P.first == Control; });
  // A resume without a suspension is ignored, so the count can't go below 0.
  if (it == FPaintLocks.end() || it->second == 0) return false;
  // With a count of 2 the first resume returns false and leaves painting off; the second reaches
  // 0, repaints and returns true. AfterProcessSequence relies on that result.
  if (--it->second > 0) return false;
  if (Control->HandleAllocated()) Control->Perform(WM_SETREDRAW, 1, 0);
  Control->Invalidate();
  return true;
}

// ---- Show, deferred load and close ------------------------------------------------------------

void TForm_PresentationEditor::FormShow() {
  TzvFormPlacement placement(*this);
  // A stored placement replaces the size the constructor worked out.
  GlobalOptions().LoadWinPos(kWindowName, placement, false);
  FNoPromptClose = false;
  // Restoring a minimised window shows it again: the load is owed once.
  if (!FDeferredLoadDone) PostMessage(Handle(), WM_EDITOR_DEFERRED_LOAD, 0, 0);
}

void TForm_PresentationEditor::WndProc(TMessage& Message) {
  if (Message.Msg == WM_EDITOR_DEFERRED_LOAD) {
    DeferredLoad();
    return;
  }
  if (Message.Msg == WM_EDITOR_UPDATE_INSPECTORS) {
    // The flag is tested again on arrival: if the inspectors were updated in the meantime, a
    // queued message does no second update.
    if (FWantUpdateInspectors) UpdateInspectors();
    return;
  }
  TForm_Base::WndProc(Message);
}

void TForm_PresentationEditor::DeferredLoad() {
  if (FDeferredLoadDone) return;
  // Set before the work, so neither a second message nor a failed load starts it again.
  FDeferredLoadDone = true;
  GlobalOptions().LoadWinPercent(kWordsPercent, FWordViewSize);
  GlobalOptions().LoadWinPercent(kSlidesPercent, FSlideViewSize);
  SuspendPaint(Panel_Form);
  ActionApplyUpdate();
  // The theme editor has just the Slides tab and offers neither adding slides nor choosing a
  // theme.
  Action_AddSlide->setEnabled(!FThemeEditor);
  ToolButton_Theme->SetEnabled(!FThemeEditor);
  ThxImageButton* selected = ImageButton_Words;
  if (FThemeEditor) {
    ImageButton_Words->SetVisible(false);
    ImageButton_Masters->SetVisible(false);
    Panel_ThemeSelector->SetVisible(false);
    selected = ImageButton_Slides;
  } else {
    SetSplitterShare(FWordViewSize);
  }
  for (ThxImageButton* button : {ImageButton_Words, ImageButton_Slides, ImageButton_Masters})
    button->SetSelected(button == selected);
  selected->BringToFront();
  TabPanel_WordsSlides->SetActiveTab(int(selected->Tag));
  ResumePaint(Panel_Form);

  SuspendPaint(Panel_Main);
  bool loaded = false;
  // The modal result ends the dialog when the load throws, and painting is resumed first so the
  // form isn't left frozen. The exception then goes on to the caller.
  try {
    loaded = FLoadContext == pelcSong ? LoadSong() : LoadItem();
  } catch (...) {
    ResumePaint(Panel_Main);
    SetModalResult(mrCancel);
    throw;
  }
  // A load that returns false also cancels the dialog, yet the steps below still run to leave the
  // form consistent.
  if (!loaded) SetModalResult(mrCancel);
  if (FThemeEditor) {
    if (SlideSelector_Slides->Visible()) SlideSelector_Slides->SetFocus();
  } else if (OutlineEdit_Words->Visible()) {
    // Taking the focus runs the enter handlers, which log markers. It happens before the stack is
    // cleared, so they don't become the user's first undo step.
    OutlineEdit_Words->SetFocus();
  }
  ResumePaint(Panel_Main);
  UpdateCaption();
  if (FPresentation) FUndoManager->AddUndoObject(FPresentation);
  // Drops what loading and focusing logged. The saved revision is read after this, so it belongs
  // to the stack the user starts with.
  if (std::shared_ptr<IhxUndoStack> stack = UndoStack()) stack->Clear();
  FLastSavedUndoRevID = GetLastEditRevID();
  ActionApplyUpdate();
  UpdateInspectors();
  // Checks at once instead of waiting for the timer, as the texts have just been loaded.
  LiveSpellSlideText(lsusSlide);
  // The inspector opens only if the setting exists and is true; with no global theme or no stored
  // value it stays closed.
  const ThxVariant inspector =
      FGlobalTheme ? FGlobalTheme->GetGlobalStylePropertyValue(u"U", kUserSettings, kInspectorVisible) : ThxVariant();
  if (loaded && !inspector.IsNull() && !inspector.IsEmpty() && inspector.ToBoolean()) ShowInspector();
}

// The two switches go into the global theme's user settings, and from there the set is written to
// the options. Without a global theme nothing is stored.
void TForm_PresentationEditor::WriteEditorUserSettings() {
  if (!FGlobalTheme) return;
  FGlobalTheme->SetGlobalStylePropertyValue(u"U", kUserSettings, kApplyToSchedule, dtBoolean,
                                            ThxVariant::Bool(CheckBox_ApplyToSchedule->Checked()));
  FGlobalTheme->SetGlobalStylePropertyValue(u"U", kUserSettings, kInspectorVisible, dtBoolean,
                                            ThxVariant::Bool(InspectorVisible()));
  if (ThxPropertySet* globals = FGlobalTheme->Globals()) GlobalOptions().WriteUserSettings(*globals, kUserSettings);
}

void TForm_PresentationEditor::FormCloseQuery(bool& CanClose) {
  ActionApplyUpdate();
  TzvFormPlacement placement(*this);
  // Placement and settings are saved before the question, so they are kept even if the user then
  // decides not to close.
  GlobalOptions().SaveWinPos(kWindowName, placement);
  WriteEditorUserSettings();
  // No question after a successful OK, nor when no presentation or designer was set up.
  if (!FNoPromptClose && ShowController() && FPresentation) {
    // The letters typed last are owed to the slides until the outline's
    // change notice arrives: deliver it before asking.
    DeliverOwedOutlineChange();
    if (HasUnsavedChanges()) {
      const TModalResult answer = ThxMessageDlg::hxMessageDlg(
          u"You have unsaved changes. Would you like to save changes before closing?", mtConfirmation,
          {mbYes, mbNo, mbCancel}, 0, mrCancel);
      // Cancel keeps the form open, and Yes closes it only if Save succeeds. No leaves CanClose as
      // it came in.
      if (answer == mrCancel) CanClose = false;
      else if (answer == mrYes) CanClose = Save();
    }
  }
  if (CanClose) FormClose();
}

void TForm_PresentationEditor::FormClose() {
  // Reached from the close query and from the destructor; the flag keeps the print record from
  // being written twice.
  if (FClosed) return;
  FClosed = true;
  if (FUndoManager) FUndoManager->ClearAndKill();
  // A print is recorded for a song opened from the library. A new song, another load context or no
  // song selector means there is nothing to record it against.
  if (!FIsNew && FPrinted && FLoadContext == pelcSong && FSongSelector) {
    GetSongActivity().WriteSongAction(FSongSelector->DataPath(), FSongData, false, saPrint);
  }
}

// FNoPromptClose stays false here, so the close query still asks about unsaved changes.
void TForm_PresentationEditor::ButtonCancelClick() { SetModalResult(mrClose); }

// ---- Commands ---------------------------------------------------------------

void TForm_PresentationEditor::ActionApplyUpdate() {
  // The update happens now, so one still waiting on the timer is not needed.
  Timer_ApplyButtonUpdate->stop();
  // With no undo manager changes can't be detected, so Apply stays available.
  const bool enabled = !FUndoManager || HasUnsavedChanges();
  Action_Apply->setEnabled(enabled);
  Button_Apply->SetEnabled(enabled);
}

bool TForm_PresentationEditor::ApplyEnabled() const { return Action_Apply->isEnabled(); }

void TForm_PresentationEditor::TimerApplyButtonUpdateTimer() { ActionApplyUpdate(); }

void TForm_PresentationEditor::ActionApplyExecute() {
  // Text still being edited in the inspector must reach the presentation before Save, or it would
  // be missing from what is saved.
  if (FFormInspector) FFormInspector->TakePendingEdit();
  Save();
}

void TForm_PresentationEditor::ActionOKExecute() {
  if (FFormInspector) FFormInspector->TakePendingEdit();
  // If saving fails, the editor stays open with the changes and the close question still in force.
  if (!Save()) return;
  FNoPromptClose = true;
  SetModalResult(mrClose);
}

void TForm_PresentationEditor::ActionUndoExecute() {
  if (std::shared_ptr<IhxUndoStack> stack = UndoStack()) {
    // The letters typed last enter the stack first, so undo takes them back rather than the step
    // before them.
    DeliverOwedOutlineChange();
    // Read before the undo, because afterwards the caption names a different step.
    const std::u16string step = stack->UndoCaption();
    try {
      stack->Undo();
    } catch (const std::exception& E) {
      // The stack took the step back whole and kept its history; the user
      // learns which step stays.
      ReportUndoFailure(u"undone", step, Utf8ToUtf16(E.what()));
    }
  }
  // The toolbar and the overwrite mode follow what came back; the designer
  // shows the texts given back (a text change alone repaints no view).
  if (ThxShowController* controller = ShowController()) controller->Invalidate();
  SelectionChanged();
}

void TForm_PresentationEditor::ActionRedoExecute() {
  if (std::shared_ptr<IhxUndoStack> stack = UndoStack()) {
    const std::u16string step = stack->RedoCaption();
    bool done = true;
    try {
      // Nothing to redo counts as done. Redo can fail by returning false or by throwing; a throw
      // leaves done true, so the user gets one message and not two.
      done = !stack->CanRedo() || stack->Redo();
    } catch (const std::exception& E) {
      ReportUndoFailure(u"redone", step, Utf8ToUtf16(E.what()));
    }
    if (!done) ReportUndoFailure(u"redone", step, u"A redo action could not be successfully processed.");
  }
  if (ThxShowController* controller = ShowController()) controller->Invalidate();
  SelectionChanged();
}

// Builds, for example: The step "Move Slides" could not be undone. The reason follows after an
// empty line.
void TForm_PresentationEditor::ReportUndoFailure(const std::u16string& Done, const std::u16string& Step,
                                                 const std::u16string& Why) {
  ThxMessageDlg::hxMessageDlg(u"The step \"" + Step + u"\" could not be " + Done + u".\r\n\r\n" + Why, mtWarning,
                              {mbOK}, 0, mrOk);
}

std::u16string TForm_PresentationEditor::UndoCaption() const {
  std::shared_ptr<IhxUndoStack> stack = UndoStack();
  return stack ? stack->UndoCaption() : std::u16string();
}

std::u16string TForm_PresentationEditor::RedoCaption() const {
  std::shared_ptr<IhxUndoStack> stack = UndoStack();
  return stack ? stack->RedoCaption() : std::u16string();
}

// The outline reports typing with a delay. This brings the notice forward for callers that need
// the slides and the stack to be up to date now.
void TForm_PresentationEditor::DeliverOwedOutlineChange() {
  if (OutlineEdit_Words->NeedChanged()) OutlineEdit_Words->Changed();
}

// ---- Tabs ---------------------------------------------------------------------

int TForm_PresentationEditor::ActiveTab() const { return TabPanel_WordsSlides->ActiveTab(); }

void TForm_PresentationEditor::SetSplitterShare(float Share) { SplitterPanel_LeftRight->SetPercent(Share); }

// A refresh rewrites the outline's text, which is no edit by the user, so the stack refuses new
// actions meanwhile. The block has to be lifted on both exits.
void TForm_PresentationEditor::RefreshOutlineWithoutUndo() {
  std::shared_ptr<IhxUndoStack> stack = UndoStack();
  if (stack) stack->BeginBlockNewActions();
  try {
    OutlineEdit_Words->RefreshData(true);
  } catch (...) {
    if (stack) stack->EndBlockNewActions();
    throw;
  }
  if (stack) stack->EndBlockNewActions();
}

// Does the controller's part of a tab change, and returns false if the old tab has to stay.
// SelectTab switches the visible panel only after a true result.
bool TForm_PresentationEditor::SwitchTab(int OldTab, int NewTab) {
  ThxShowController* controller = ShowController();
  ThxSlide* slide = CurrentSlide();
  // Without a slide that has a theme there is nothing to show on the Masters tab, so no tab change
  // is made, not even between Words and Slides.
  if (!controller || !slide || !slide->Theme() || OldTab == NewTab) return false;
  ThxPresentation* p0 = controller->GetPresentation(0);
  p0->BeginLoad();
  // Ends the load on each return, including the early one for a theme slide that isn't found.
  struct TEndLoad {
    ThxPresentation* P;
    ~TEndLoad() { P->EndLoad(); }
  } endLoad{p0};
  if (NewTab == kMastersTab) {
    ThxPresentation* theme = slide->Theme();
    // Finds the master on which the current slide is based, so the tab opens on that one.
    ThxSlide* themeSlide = theme ? theme->SlideList().FindSlideByUID(slide->ThemeSlideUID()) : nullptr;
    if (!themeSlide) return false;
    FCurrentTheme = theme;
    theme->SetCurrentSlide(themeSlide);
    // The designer shows the master slide from here on, and the controller's current slide belongs
    // to the theme instead of presentation 0.
    controller->GoLive(lsNextPresentation, themeSlide, false, true);
    SlideSelector_Themes->UpdatePresentation(p0, FCurrentTheme, true);
    UpdateThemeCombo();
    Action_AddSlide->setEnabled(false);
    ToolButton_Theme->SetEnabled(false);
  } else if (OldTab == kMastersTab) {
    // Leaving the masters puts presentation 0's own current slide back into the designer.
    if (ThxSlide* back = p0->CurrentSlide()) controller->GoLive(lsNextPresentation, back, false, true);
    SlideSelector_Slides->UpdatePresentation(p0, nullptr, true);
    Action_AddSlide->setEnabled(!FThemeEditor);
    ToolButton_Theme->SetEnabled(!FThemeEditor);
  }
  // Between Words and Slides neither branch applies: the designer keeps its slide and SelectTab
  // refreshes the view.
  return true;
}

bool TForm_PresentationEditor::SelectTab(ThxImageButton* Button) {
  Button->BringToFront();
  // Painting and list updates are held until the new view is complete. Both exits release them in
  // reverse order.
  SuspendPaint(Panel_Main);
  SlideSelector_Slides->BeginUpdate();
  bool switched = false;
  try {
    // ActiveTab still gives the old tab here, and a false result leaves the panel, the selected
    // button and the focus as they were.
    switched = SwitchTab(ActiveTab(), int(Button->Tag));
    if (switched) {
      TabPanel_WordsSlides->SetActiveTab(int(Button->Tag));
      for (ThxImageButton* b : {ImageButton_Words, ImageButton_Slides, ImageButton_Masters})
        b->SetSelected(b == Button);
      // The controller can't be null here, because SwitchTab returns false without one.
      ThxPresentation* p0 = ShowController()->GetPresentation(0);
      switch (Button->Tag) {
        case kWordsTab:
          // The active tab has changed already, so a size event caused by this is stored by
          // SplitterChanged as the share of the new tab.
          SetSplitterShare(FWordViewSize);
          // Brings in what was changed in the designer or the slide list while the outline was
          // hidden.
          RefreshOutlineWithoutUndo();
          if (OutlineEdit_Words->Visible()) OutlineEdit_Words->SetFocus();
          break;
        case kSlidesTab:
          SetSplitterShare(FSlideViewSize);
          SlideSelector_Slides->UpdatePresentation(p0, nullptr, true);
          if (SlideSelector_Slides->Visible()) SlideSelector_Slides->SetFocus();
          break;
        default:
          if (SlideSelector_Themes->Visible()) SlideSelector_Themes->SetFocus();
      }
    }
  } catch (...) {
    SlideSelector_Slides->EndUpdate();
    ResumePaint(Panel_Main);
    throw;
  }
  SlideSelector_Slides->EndUpdate();
  ResumePaint(Panel_Main);
  return switched;
}

ThxImageButton* TForm_PresentationEditor::TabButtonOf(ThxWinControl* Control) const {
  if (Control == SlideSelector_Slides) return ImageButton_Slides;
  if (Control == SlideSelector_Themes) return ImageButton_Masters;
  if (Control == OutlineEdit_Words) return ImageButton_Words;
  // Controls outside the three views, such as the designer, have no tab, and ReplayFocusMarker
  // then leaves the tab alone.
  return nullptr;
}

ThxWinControl* TForm_PresentationEditor::TabControlOf(int Tab) const {
  if (Tab == kSlidesTab) return SlideSelector_Slides;
  if (Tab == kMastersTab) return SlideSelector_Themes;
  // Any other number, the Words tab included, gives the outline.
  return OutlineEdit_Words;
}

void TForm_PresentationEditor::SplitterChanged() {
  const float share = SplitterPanel_LeftRight->Percent();
  // Words and Slides remember their own share; a change made on the Masters tab is not stored.
  if (ActiveTab() == kWordsTab) {
    FWordViewSize = share;
    GlobalOptions().SaveWinPercent(kWordsPercent, share);
  } else if (ActiveTab() == kSlidesTab) {
    FSlideViewSize = share;
    GlobalOptions().SaveWinPercent(kSlidesPercent, share);
  }
}

// ---- The master tab's theme ---------------------------------------------------------

std::u16string TForm_PresentationEditor::ThemeComboText() const {
  // A theme titled "Blue" shows as "Theme - Blue".
  return FCurrentTheme ? u"Theme - " + FCurrentTheme->Title() : std::u16string(u"No Theme");
}

void TForm_PresentationEditor::UpdateThemeCombo() { ComboBox_ThemeSelector->SetTextNoChange(ThemeComboText()); }

void TForm_PresentationEditor::ComboBoxThemeSelectorDropDown() {
  ThxShowController* controller = ShowController();
  if (!controller || controller->PresentationCount() == 0) return;
  ThxPresentation* p0 = controller->GetPresentation(0);
  TFrame_PopupThemeList& popup = *FPopupThemeListSelector;
  popup.PresentationListSelector()->SetThumbnailBuilderOwner(FThumbnailBuilder);
  popup.SetMoreThemesVisible(false);
  popup.LoadFromPresentationList(&p0->Themes(), FCurrentTheme, false, nullptr);
  popup.SetWidth(ComboBox_ThemeSelector->Width());
  // The list holds p0's themes only while it is shown.
  struct TDisconnect {
    TFrame_PopupThemeList& Popup;
    ~TDisconnect() { Popup.DisconnectFromPresentationList(); }
  } disconnect{popup};
  PopupFrame(this, &popup, ComboBox_ThemeSelector);
}

void TForm_PresentationEditor::SelectMasterTheme(ThxPresentation* Theme) {
  ThxShowController* controller = ShowController();
  if (!Theme || !controller) return;
  SuspendPaint(Panel_Main);
  // Set before the reload and the combo's text, which both read it.
  FCurrentTheme = Theme;
  // A theme with no current slide leaves the designer unchanged, while the list still loads that
  // theme.
  if (ThxSlide* slide = Theme->CurrentSlide()) controller->GoLive(lsNextPresentation, slide, false, true);
  SlideSelector_Themes->LoadFromPresentation(controller->GetPresentation(0), FCurrentTheme, true);
  UpdateThemeCombo();
  if (SlideSelector_Themes->Visible()) SlideSelector_Themes->SetFocus();
  ResumePaint(Panel_Main);
}

// ---- Zoom and scrolling -----------------------------------------------------------

void TForm_PresentationEditor::TrackBarZoomMouseDown() { FMouseInTrackbar = true; }

void TForm_PresentationEditor::TrackBarZoomMouseUp() { FMouseInTrackbar = false; }

void TForm_PresentationEditor::TrackBarZoomChange() {
  int position = TrackBar_Zoom->Position();
  // While the thumb is dragged, 90 to 110 snaps to 100: 93 becomes 100, 89 and 111 stay. A
  // position set by ZoomChanged or changed without the mouse button is not snapped.
  if (!FLockZoom && FMouseInTrackbar && position >= 90 && position <= 110 && position != 100) {
    // Snapping moves the thumb, which reports again with 100.
    TrackBar_Zoom->SetPositionNoChange(100);
    position = 100;
  }
  Panel_ZoomPercent->SetCaption(Utf8ToUtf16(std::to_string(position) + "%"));
  // The percentage above follows in either case, but a position that came from the designer is not
  // sent back to it as a new zoom.
  if (FLockZoom || !FPresentationWin) return;
  FPresentationWin->SetZoom(float(position) / 100.0f);
  UpdateScrollBars();
}

void TForm_PresentationEditor::ToolButtonAutoZoomClick() {
  if (!FPresentationWin) return;
  SuspendPaint(hxPanel_Designer);
  // The bars go first, so the automatic zoom can use the room they took.
  ScrollBar_DesignerVert->SetVisible(false);
  ScrollBar_DesignerHorz->SetVisible(false);
  FPresentationWin->SetZoomAuto(true);
  ResumePaint(hxPanel_Designer);
  if (FPresentationWin->Visible()) FPresentationWin->SetFocus();
  ZoomChanged();
}

void TForm_PresentationEditor::ZoomChanged() {
  if (!FPresentationWin) return;
  // The track bar holds whole percents. A zoom of 0.756 shows as 76, and without the lock that
  // would come back as 0.76 and change the real zoom.
  FLockZoom = true;
  try {
    TrackBar_Zoom->SetPosition(int(Round(double(FPresentationWin->Zoom()) * 100)));
  } catch (...) {
    FLockZoom = false;
    throw;
  }
  FLockZoom = false;
  UpdateScrollBars();
}

void TForm_PresentationEditor::UpdateScrollBars() {
  if (!CurrentSlide() || !FPresentationWin) return;
  std::shared_ptr<IhxContext> context = ThxShowController::ContextOf(ShowController());
  IhxContextDims* dims = context ? context->GetDims() : nullptr;
  if (!dims) return;
  SuspendPaint(hxPanel_Designer);
  // The content's extent is turned into screen pixels, so it can be compared with the window's
  // size.
  const ThxVectorRectF extent = dims->WorldToScreen(dims->GetMinMaxDims());
  const int extentWidth = int(Round(extent.Width)), extentHeight = int(Round(extent.Height));
  bool needHorz = false, needVert = false;
  // One bar takes room from the other direction. With 800 x 600 free, 17-pixel bars and content of
  // 790 x 650, the first pass asks for the vertical bar alone; the second has 783 pixels of width
  // left and asks for the horizontal one too.
  for (int pass = 0; pass < 2; ++pass) {
    const int vertWidth = ScrollBar_DesignerVert->Width(), horzHeight = ScrollBar_DesignerHorz->Height();
    // A bar that is visible now has already narrowed the window, so its width is added back before
    // the needed bars are taken off.
    const int width = FPresentationWin->Width() + (ScrollBar_DesignerVert->Visible() ? vertWidth : 0) -
                      (needVert ? vertWidth : 0);
    const int height = FPresentationWin->Height() + (ScrollBar_DesignerHorz->Visible() ? horzHeight : 0) -
                       (needHorz ? horzHeight : 0);
    needHorz = width < extentWidth;
    needVert = height < extentHeight;
  }
  ScrollBar_DesignerHorz->SetVisible(needHorz);
  ScrollBar_DesignerVert->SetVisible(needVert);
  const TPointF scroll = dims->WorldToScreenPos(dims->GetScrollPos());
  auto place = [](ThxScrollBar* Bar, float Min, float Size, int Page, float Position) {
    // Runs after the visibility is set; a bar that isn't shown keeps its old range.
    if (!Bar->Visible()) return;
    const int min = int(Round(Min)), max = int(Round(Min + Size));
    Bar->SetParams(int(Round(Position)), min, max, Page);
    // The steps are a tenth and a thirtieth of the hidden part, at least 1. For content of 1300
    // pixels in a window of 800 the hidden 500 give 50 and 16.
    Bar->SetLargeChange(TScrollBarInc(std::max(1, (max - min - Page) / 10)));
    Bar->SetSmallChange(TScrollBarInc(std::max(1, (max - min - Page) / 30)));
  };
  place(ScrollBar_DesignerHorz, extent.Left, extent.Width, FPresentationWin->Width(), scroll.X);
  place(ScrollBar_DesignerVert, extent.Top, extent.Height, FPresentationWin->Height(), scroll.Y);
  ResumePaint(hxPanel_Designer);
}

void TForm_PresentationEditor::ScrollBarScroll(ThxScrollBar* Bar, int Position) {
  std::shared_ptr<IhxContext> context = ThxShowController::ContextOf(ShowController());
  IhxContextDims* dims = context ? context->GetDims() : nullptr;
  if (!dims || !FPresentationWin) return;
  // The bar that moved is read from the argument, the other from its own position, so both
  // coordinates can be converted together.
  const int x = Bar == ScrollBar_DesignerHorz ? Position : ScrollBar_DesignerHorz->Position();
  const int y = Bar == ScrollBar_DesignerVert ? Position : ScrollBar_DesignerVert->Position();
  const TPointF world = dims->ScreenToWorldPos(TPointF(float(x), float(y)));
  TPointF scroll = FPresentationWin->ScrollPos();
  // A hidden bar holds no valid position, so that axis keeps the designer's present scroll value.
  if (ScrollBar_DesignerHorz->Visible()) scroll.X = world.X;
  if (ScrollBar_DesignerVert->Visible()) scroll.Y = world.Y;
  FPresentationWin->SetScrollPos(scroll);
}

// ---- Caption, colours and the title ------------------------------------------------------

void TForm_PresentationEditor::UpdateCaption() {
  // The window's first title is kept and reused; otherwise every update would add another title to
  // the last one. An untitled presentation gives "Presentation Editor - Untitled".
  if (!FOriginalCaptionSet) {
    FOriginalCaption = Widget()->windowTitle().toStdU16String();
    FOriginalCaptionSet = true;
  }
  const std::u16string title = FPresentation && !FPresentation->Title().empty() ? FPresentation->Title()
                                                                                : std::u16string(u"Untitled");
  Widget()->setWindowTitle(QString::fromStdU16String(FOriginalCaption + u" - " + title));
}

void TForm_PresentationEditor::ApplyThemeColors() {
  // Without an active colour set the controls keep the colours they have.
  ThxThemeColorItem* item = ThemeColors().ActiveColorItem();
  if (!item) return;
  SuspendPaint(Panel_Form);
  hxPanel_Designer->BorderColors().SetColor(1, AlphaColorToColorOrNone(item->BottomBreakEditor));
  hxPanel_Designer->SetColor(AlphaColorToColorOrNone(item->PresEditor));
  SlideGutter_Outline->SetColor(AlphaColorToColorOrNone(item->Window));
  SlideGutter_Outline->SetGutterColor(AlphaColorToColorOrNone(item->MixBar));
  ResumePaint(Panel_Form);
}

void TForm_PresentationEditor::EditTitleChange() {
  if (!FPresentation) return;
  const std::u16string text = Edit_Title->Text();
  FPresentation->SetTitle(text);
  // The outline may hold a presentation of its own; then both get the title, or its next title
  // event would put the old text back in the edit box.
  if (ThxPresentation* outline = OutlineEdit_Words->Presentation(); outline && outline != FPresentation)
    outline->SetTitle(text);
  SyncInspectorTitle(text);
}

void TForm_PresentationEditor::OutlineTitleChange() {
  if (ThxPresentation* outline = OutlineEdit_Words->Presentation()) Edit_Title->SetTextNoChange(outline->Title());
}

// ---- Focus and selection sync -----------------------------------------------------------

void TForm_PresentationEditor::FocusedControlChanged(ThxWinControl* Control) {
  // Ctrl+Z and Ctrl+Y belong to an edit box while it has the focus.
  const bool active = !IsEditBox(Control);
  // Focus moves often, but the shortcuts are touched only when it passes into or out of an edit
  // box.
  if (active == FUndoShortcutsActive) return;
  FUndoShortcutsActive = active;
  // An empty sequence frees the keys, so the edit box receives them; menu and tool button still
  // work.
  Action_Undo->setShortcut(active ? QKeySequence(Qt::CTRL | Qt::Key_Z) : QKeySequence());
  Action_Redo->setShortcut(active ? QKeySequence(Qt::CTRL | Qt::Key_Y) : QKeySequence());
}

bool TForm_PresentationEditor::UndoShortcutsActive() const { return FUndoShortcutsActive; }

void TForm_PresentationEditor::DesignerEnter() {
  BeginUndoSequence(true, u"ua-generic-selection", true, u"Selection");
  try {
    ThxPresentation* current = CurrentPresentation();
    // Re-entering the designer logs nothing. On a real change the marker is logged before the
    // field is updated, as LogFocusChange reads the old control from it.
    if (FLastFocusedControl != FPresentationWin) {
      LogFocusChange(FPresentationWin);
      FLastFocusedControl = FPresentationWin;
      if (current) current->UnSelectSlides();
    }
    OutlineEdit_Words->DeSelect();
    if (current) {
      SlideSelector_Slides->SetSelectedIndexLow(current->CurrentSlideNum());
      SlideSelector_Themes->SetSelectedIndexLow(current->CurrentSlideNum());
    }
  } catch (...) {
    EndUndoSequence();
    throw;
  }
  EndUndoSequence();
}

void TForm_PresentationEditor::OutlineEnter() {
  BeginUndoSequence(true, u"ua-generic-selection", false, u"Selection");
  try {
    LogFocusChange(OutlineEdit_Words);
    FLastFocusedControl = OutlineEdit_Words;
    // The outline counts slides from 0 and the slide list from 1, so the first slide, index 0,
    // selects entry 1.
    SlideSelector_Slides->SetSelectedIndexLow(OutlineEdit_Words->ActiveSlideIndex() + 1);
  } catch (...) {
    EndUndoSequence();
    throw;
  }
  EndUndoSequence();
}

void TForm_PresentationEditor::SlideListEnter() {
  BeginUndoSequence(true, u"ua-generic-selection", true, u"Selection");
  try {
    LogFocusChange(SlideSelector_Slides);
    FLastFocusedControl = SlideSelector_Slides;
    OutlineEdit_Words->DeSelect();
  } catch (...) {
    EndUndoSequence();
    throw;
  }
  EndUndoSequence();
  // Called after the first sequence is closed. It opens its own with the same tag, which may
  // extend the step just made, so focus and slide change can be undone together.
  SlideListSelChange(SlideSelector_Slides);
}

void TForm_PresentationEditor::MasterListEnter() {
  // The outline is not checked at this point; LogFocusChange does so itself when the focus really
  // changes.
  BeginUndoSequence(true, u"ua-generic-selection", false, u"Selection");
  try {
    LogFocusChange(SlideSelector_Themes);
    FLastFocusedControl = SlideSelector_Themes;
  } catch (...) {
    EndUndoSequence();
    throw;
  }
  EndUndoSequence();
  SlideListSelChange(SlideSelector_Themes);
}

void TForm_PresentationEditor::SlideListSelChange(ThxSlideSelector* List) {
  ThxShowController* controller = ShowController();
  // A list without the focus is being set by other code, and answering that would move the
  // designer's slide a second time.
  if (!List->Focused() || !controller || controller->PresentationCount() == 0) return;
  // The slide list drives presentation 0 and the master list the theme being shown, which may not
  // be chosen yet.
  ThxPresentation* target = List == SlideSelector_Slides ? controller->GetPresentation(0) : FCurrentTheme;
  if (!target) return;
  // The current slide is unchanged, so only the set of selected slides can differ: it is passed on
  // with no undo step and no new slide in the designer.
  if (target->CurrentSlideNum() == List->ItemIndex()) {
    List->UpdatePresentationSelected(target);
    RequestUpdateInspectors();
    return;
  }
  BeginUndoSequence(true, u"ua-generic-selection", false, u"Selection");
  try {
    // Taken before the selection is applied and again after the slide has changed;
    // ReplaySelectorMarker needs both for undo and redo.
    LogSlideSelectorState(List, true);
    List->UpdatePresentationSelected(target);
    if (ThxSlide* slide = target->CurrentSlide()) controller->GoLive(lsSlide, slide, false, true);
    LogSlideSelectorState(List, false);
  } catch (...) {
    EndUndoSequence();
    throw;
  }
  EndUndoSequence();
  RequestUpdateInspectors();
}

void TForm_PresentationEditor::OutlineActiveSlideChange() {
  // Reacts only while the user works in the outline. When the slide is changed elsewhere, that
  // place sets the list itself.
  if (!OutlineEdit_Words->Focused()) return;
  SlideSelector_Slides->SetSelectedIndexLow(OutlineEdit_Words->ActiveSlideIndex() + 1);
  SlideSelector_Slides->ScrollIntoViewTop(OutlineEdit_Words->ActiveSlideIndex() + 1);
}

}  // namespace zv
