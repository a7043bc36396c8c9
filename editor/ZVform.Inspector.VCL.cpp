/*
 * Builds the inspector window, decides which pages suit the current selection and shows the
 * selection's values in the controls. The constructor creates the page buttons, panels, actions
 * and preview timer; UpdateUI then stores the editor's pointers, settles which pages are enabled
 * and refreshes them, with undo logging off throughout. The Show helpers share ShowsValue to tell
 * a common value from a mixed or absent one. FPages links tag, button, panel and refresh, so it
 * must be filled before a page is selected or refreshed. The stored pointers are not owned and
 * must stay valid until UpdateUI replaces them.
 */
#include "ZVform.Inspector.VCL.h"
#include "ZV.WindowPlacement.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QWindow>
#include <QWidget>

#include <algorithm>

#include "HX.AdvEditAttributes.h"
#include "HX.UndoObject.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.CheckBox.VCL.h"
#include "HXctrl.ColorCombo.VCL.h"
#include "HXctrl.ComboBox.VCL.h"
#include "HXctrl.CustomCombo.VCL.h"
#include "HXctrl.Edit.VCL.h"
#include "HXctrl.HighlightButton.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.PopupContainer.VCL.h"
#include "HXctrl.SpinEdit.VCL.h"
#include "HXctrl.TimeEdit.VCL.h"
#include "HXctrl.TrackBar.VCL.h"
#include "HX.ThemeColors.h"
#include "ZV.LibraryDialogControls.h"
#include "ZV.MainThreadTimer.h"
#include "ZV.OutlineUndoMarker.h"
#include "ZV.Options.h"
#include "ZV.Presentations.h"
#include "ZV.ShowController.h"
#include "ZVframe.ColorPicker.VCL.h"
#include "ZVframe.PropertyEditor.VCL.h"

namespace zv {

namespace {

// Show loads the window's place under this name and the destructor saves it there, so changing it
// loses the stored place.
constexpr const char16_t* kWindowName = u"Inspector_Window";
constexpr int kClientWidth = 470;
constexpr int kClientHeight = 495;
constexpr int kButtonColumn = 110;
// This height doubles as the mark of a group head: BuildPageButtons compares button heights with
// it, so it must differ from kGroupMember.
constexpr int kGroupHead = 25;
constexpr int kGroupMember = 22;
constexpr int kGroupSpacer = 6;

QAction* MakeAction(QWidget* Form, const char* Text, const QKeySequence& Shortcut) {
  auto* action = new QAction(QString::fromUtf8(Text), Form);
  action->setShortcut(Shortcut);
  action->setShortcutContext(Qt::WindowShortcut);
  // No menu or toolbar holds the action, so the form itself must carry it for the shortcut to
  // work. As a child of the form it is also deleted with it.
  Form->addAction(action);
  return action;
}

std::u16string ToU16(const QString& Text) { return Text.toStdU16String(); }

// The undo log off for a scope (on again also when the scope raises).
struct TUndoLogOff {
  explicit TUndoLogOff(ThxUndoLogState& AState) : State(AState) { State.DisableUndoLog(); }
  ~TUndoLogOff() { State.EnableUndoLog(); }
  // A copy would enable the log a second time on destruction and upset the balance with the single
  // disable.
  TUndoLogOff(const TUndoLogOff&) = delete;
  TUndoLogOff& operator=(const TUndoLogOff&) = delete;
  ThxUndoLogState& State;
};

}  // namespace

std::shared_ptr<IhxUndoActionPropSet> NewInspectorUndoAction(const TGUID& OwnerID, const std::u16string& Caption) {
  return NewMarkedUndoAction(OwnerID, Caption, kInspectorActionMarker);
}

bool IsActionFromInspector(const IhxUndoActionPtr& Action) {
  return IsMarkedUndoAction(Action, kInspectorActionMarker);
}

void SelectButtonByTag(ThxWinControl* Container, int Tag) {
  if (!Container) return;
  std::vector<ThxCustomButton*> buttons;
  // This looks at the container's direct children; buttons nested in an inner panel are not found,
  // and other kinds of control are passed over.
  for (int i = 0; i < Container->ControlCount(); ++i)
    if (auto* b = dynamic_cast<ThxCustomButton*>(Container->Controls(i))) buttons.push_back(b);
  // The whole group gets its permission to stay unselected before any button is cleared. With a
  // real tag the permission is taken away again.
  for (ThxCustomButton* b : buttons) b->SetAllowAllUnSelected(Tag == -1);
  for (ThxCustomButton* b : buttons) {
    // The test against -1 comes first, so that even a button which itself carries the tag -1 is
    // not selected.
    const bool selected = Tag != -1 && b->Tag == Tag;
    b->SelectedNoChange(selected);
    // Buttons after the match are not touched by this loop. If no tag matches, the loop has
    // cleared every button.
    if (selected) break;
  }
}

// ---- Creation -------------------------------------------------------------------------

TForm_Inspector::TForm_Inspector(ThxComponent* AOwner, const TRect& OutputSize, int64_t UserID)
    : TForm_Base(AOwner),
      FUndoObjectID(NewGUID()),
      FUndoLogState(std::make_unique<ThxUndoLogState>(this)),
      FElementBorderThemeColors(std::make_unique<ThxColorList>()),
      FElementShadowThemeColors(std::make_unique<ThxColorList>()),
      FElementBorderRecentColors(std::make_unique<ThxColorList>()),
      FElementShadowRecentColors(std::make_unique<ThxColorList>()),
      FTextThemeColors(std::make_unique<ThxColorList>()),
      FTextRecentColors(std::make_unique<ThxColorList>()),
      FTextOutlineThemeColors(std::make_unique<ThxColorList>()),
      FTextOutlineRecentColors(std::make_unique<ThxColorList>()),
      FTextShadowThemeColors(std::make_unique<ThxColorList>()),
      FTextShadowRecentColors(std::make_unique<ThxColorList>()),
      FThemeElements(std::make_unique<std::vector<ThxThemeElementItem>>()),
      FOutputSize(OutputSize),
      FUserID(UserID) {
  SetName(u"Form_Inspector");
  Widget()->setWindowTitle(QStringLiteral("Inspector"));
  Widget()->setWindowFlags(Qt::Tool);
  SetBounds(Left(), Top(), kClientWidth, kClientHeight);
  // This comes before the rest of the constructor because the shortcut texts, the first page and
  // the theming below all need the controls and actions it makes.
  BuildControls();
  // ==== Page construction: the page units build their controls here ====
  Timer_PreviewTransition = CreateMainThreadTimer();
  // The timer rests until SetSlideSectionValue starts it.
  Timer_PreviewTransition->SetEnabled(false);
  Timer_PreviewTransition->SetInterval(350);
  Timer_PreviewTransition->SetOnTimer([this] { Timer_PreviewTransitionTimer(); });
  // The texts are read back from the actions, so a different default in BuildControls carries
  // through to FocusedControlChanged without a second edit.
  FDefaultUndoShortcut = ToU16(Action_Undo->shortcut().toString());
  FDefaultRedoShortcut = ToU16(Action_Redo->shortcut().toString());

  OnCloseQuery = [this](ThxForm*, bool& CanClose) { FormCloseQuery(CanClose); };
  // The connections below hang on the widget, which comes from the base class, and can outlast
  // this class's members. FAlive is the last member and so the first destroyed; from then on the
  // weak pointer has expired and the handlers return before touching anything.
  std::weak_ptr<bool> alive = FAlive;
  QObject::connect(qApp, &QApplication::focusChanged, Widget(), [this, alive](QWidget*, QWidget* Now) {
    // Now is null when no widget of the application has the focus; the shortcuts then keep their
    // present state.
    if (alive.expired() || !Now) return;
    // The focus may sit on an inner Qt widget with no control of its own, so the search climbs to
    // the nearest ancestor that has one.
    for (QWidget* w = Now; w; w = w->parentWidget())
      if (ThxWinControl* control = ControlOfQtWidget(w)) {
        // Focus changes in other windows arrive here too, because the signal belongs to the
        // application; controls not owned by this form are ignored.
        if (control == this || control->Owner() == this) FocusedControlChanged(control);
        return;
      }
  });
  QObject::connect(qApp, &QApplication::focusWindowChanged, Widget(), [this, alive](QWindow* Window) {
    // Tells this window's activation from that of other windows of the application, and from
    // losing the focus window altogether, when the pointer is null.
    if (alive.expired() || !Window || Window != Widget()->windowHandle()) return;
    FormActivate();
  });
  SendFocusedOption(0);
  InitTheme();
}

TForm_Inspector::~TForm_Inspector() {
  *FAlive = false;
  // A window that was never shown never loaded its stored place, so saving now would overwrite
  // that place with the initial bounds.
  if (FShowing) {
    TzvFormPlacement placement(*this);
    GlobalOptions().SaveWinPos(kWindowName, placement);
  }
  // The timer's callback uses this object, so the timer is stopped before the members go.
  if (Timer_PreviewTransition) Timer_PreviewTransition->SetEnabled(false);
}

// Makes a page's panel and button under a shared tag and adds them to FPages. The refresh function
// stays empty here, and RefreshPage skips a page without one.
ThxPanel* TForm_Inspector::MakePage(int Tag, const std::u16string& Caption, const char16_t* PanelName,
                                    const std::u16string& KeySection, const std::u16string& KeyName,
                                    bool GroupHead) {
  auto* panel = MakeDialogControl<ThxPanel>(this, TabPanel_Options, PanelName);
  panel->SetBevelOuter(bvNone);
  panel->SetParentColor(true);
  panel->SetAlign(alClient);
  panel->Tag = Tag;
  auto* button = MakeDialogControl<ThxHighlightButton>(this, Panel_PageButtons, u"");
  button->SetCaption(Caption);
  button->SetAlignment(taLeftJustify);
  button->SetHighlightOnMouseOver(true);
  // All page buttons share one group, so that selecting one releases the others.
  button->SetGroupIndex(1);
  button->Tag = Tag;
  button->SetHeight(GroupHead ? kGroupHead : kGroupMember);
  // A plain tag is below 256, so a click switches the page and leaves the tab order alone.
  button->OnClick = [this, Tag](ThxComponent*) { SendFocusedOption(Tag); };
  ThxInspectorPage page;
  page.Tag = Tag;
  page.Caption = Caption;
  page.Button = button;
  page.Panel = panel;
  page.KeySection = KeySection;
  page.KeyName = KeyName;
  // Growing the vector can move its elements, so a pointer obtained from Page() must not be kept
  // across a call to this method.
  FPages.push_back(std::move(page));
  return panel;
}

void TForm_Inspector::BuildControls() {
  Panel_PageButtons = MakeDialogControl<ThxPanel>(this, Panel_Form, u"Panel_PageButtons");
  Panel_PageButtons->SetBevelOuter(bvNone);
  Panel_PageButtons->SetAlign(alLeft);
  Panel_PageButtons->SetWidth(kButtonColumn);
  TabPanel_Options = MakeDialogControl<ThxTabPanel>(this, Panel_Form, u"TabPanel_Options");
  TabPanel_Options->SetBevelOuter(bvNone);
  TabPanel_Options->SetAlign(alClient);

  // The page table: groups Info; Presentation; Slide, Background,
  // Transition; Element, Fill, Border, Shadow, Reflection; Text, Font,
  // Outline, Shadow, Bullets; Media.
  Panel_Info = MakePage(0, u"Info", u"Panel_Info", u"", u"", true);
  Panel_Presentation = MakePage(1, u"Presentation", u"Panel_Presentation", u"", u"", true);
  Panel_Slide = MakePage(2, u"Slide", u"Panel_Slide", u"", u"", true);
  Panel_SlideBackground = MakePage(3, u"Background", u"Panel_SlideBackground", u"", u"", false);
  Panel_SlideTransition = MakePage(5, u"Transition", u"Panel_SlideTransition", u"", u"", false);
  Panel_Element = MakePage(6, u"Element", u"Panel_Element", u"Element", u"Opacity", true);
  // Fill has the same key as Element, so the two pages become usable and unusable together.
  Panel_ElementFill = MakePage(7, u"Fill", u"Panel_ElementFill", u"Element", u"Opacity", false);
  Panel_ElementStroke = MakePage(8, u"Border", u"Panel_ElementStroke", u"Border", u"Style", false);
  Panel_ElementShadow = MakePage(9, u"Shadow", u"Panel_ElementShadow", u"Shadow", u"Enabled", false);
  Panel_ElementReflection = MakePage(10, u"Reflection", u"Panel_ElementReflection", u"Reflection", u"Enabled", false);
  Panel_Text = MakePage(11, u"Text", u"Panel_Text", u"Text", u"Visible", true);
  Panel_TextFont = MakePage(12, u"Font", u"Panel_TextFont", u"Text", u"Visible", false);
  Panel_TextOutline = MakePage(13, u"Outline", u"Panel_TextOutline", u"Text", u"Visible", false);
  Panel_TextShadow = MakePage(14, u"Shadow", u"Panel_TextShadow", u"Text", u"Visible", false);
  Panel_TextBullets = MakePage(15, u"Bullets", u"Panel_TextBullets", u"Text", u"Visible", false);
  Panel_Media = MakePage(16, u"Media", u"Panel_Media", u"Foreground", u"Media", true);
  // This has to follow the last MakePage, since it lays out the buttons found in FPages at this
  // moment.
  BuildPageButtons();

  Edit_InfoTitle = MakeDialogControl<ThxEdit>(this, Panel_Info, u"Edit_InfoTitle");
  Edit_InfoTitle->SetBounds(8, 8, 300, 22);
  CheckBox_LoopPresentation = MakeDialogControl<ThxCheckBox>(this, Panel_Presentation, u"CheckBox_LoopPresentation");
  CheckBox_LoopPresentation->SetCaption(u"Loop Presentation");
  CheckBox_LoopPresentation->SetBounds(8, 8, 250, 20);
  CheckBox_LoopPresentation->OnClick = [this](ThxComponent*) { CheckBox_LoopPresentationClick(); };
  BuildTransitionControls();
  BuildPages();

  Action_Undo = MakeAction(Widget(), "Undo", QKeySequence(Qt::CTRL | Qt::Key_Z));
  QObject::connect(Action_Undo, &QAction::triggered, Widget(), [this] { Action_UndoExecute(); });
  Action_Redo = MakeAction(Widget(), "Redo", QKeySequence(Qt::CTRL | Qt::Key_Y));
  QObject::connect(Action_Redo, &QAction::triggered, Widget(), [this] { Action_RedoExecute(); });
}

void TForm_Inspector::BuildPageButtons() {
  int top = 4;
  bool first = true;
  for (ThxInspectorPage& page : FPages) {
    const bool head = page.Button->Height() == kGroupHead;
    // Worked through from the top: Info sits at 4 and ends at 29; the gap of 6 puts Presentation
    // at 35, ending at 60; Slide sits at 66, ending at 91; Background, a member, follows directly
    // at 91. The first head gets no gap.
    if (head && !first) top += kGroupSpacer;
    first = false;
    // The width of 106 with a left edge of 2 leaves 2 pixels free on either side of the 110 wide
    // column.
    page.Button->SetBounds(2, top, kButtonColumn - 4, page.Button->Height());
    top += page.Button->Height();
  }
}

void TForm_Inspector::BuildTransitionControls() {
  ComboBox_TransitionSelector = MakeDialogControl<ThxCustomCombo>(this, Panel_SlideTransition, u"ComboBox_TransitionSelector");
  ComboBox_TransitionSelector->SetBounds(8, 8, 220, 22);
  ImageButton_TransitionPreview = MakeDialogControl<ThxImageButton>(this, Panel_SlideTransition, u"ImageButton_TransitionPreview");
  ImageButton_TransitionPreview->SetBounds(236, 8, 22, 22);
  ImageButton_TransitionPreview->OnClick = [this](ThxComponent*) { ImageButton_TransitionPreviewClick(); };
  TimeEdit_TransitionDuration = MakeDialogControl<ThxTimeEdit>(this, Panel_SlideTransition, u"TimeEdit_TransitionDuration");
  TimeEdit_TransitionDuration->SetBounds(8, 38, 120, 22);
  TrackBar_Ramp = MakeDialogControl<ThxTrackBar>(this, Panel_SlideTransition, u"TrackBar_Ramp");
  TrackBar_Ramp->SetBounds(8, 68, 220, 24);
  // The show controller then treats a drag of this bar as one change from mouse down to mouse up.
  HookSliderDrag(TrackBar_Ramp);
  CheckBox_TransitionBKLock = MakeDialogControl<ThxCheckBox>(this, Panel_SlideTransition, u"CheckBox_TransitionBKLock");
  CheckBox_TransitionBKLock->SetBounds(8, 98, 250, 20);
  Panel_TransitionAdvanced = MakeDialogControl<ThxPanel>(this, Panel_SlideTransition, u"Panel_TransitionAdvanced");
  Panel_TransitionAdvanced->SetBevelOuter(bvNone);
  Panel_TransitionAdvanced->SetParentColor(true);
  // The panel fills what the button column leaves: 470 - 110 = 360 wide. Its height of 365 from
  // top 126 ends at 491, 4 pixels above the client bottom.
  Panel_TransitionAdvanced->SetBounds(0, 126, kClientWidth - kButtonColumn, kClientHeight - 130);
  Frame_TransitionEditor = MakeDialogControl<TFrame_PropertyEditor>(this, Panel_TransitionAdvanced, u"Frame_TransitionEditor");
  Frame_TransitionEditor->SetAlign(alClient);
  Frame_TransitionEditor->OnChange = [this](TFrame_PropertyEditor*, const std::u16string& FieldName,
                                            ThxDXTransitionFieldType FieldType, const ThxVariant& Value) {
    TransitionEditorChange(FieldName, FieldType, Value);
  };
}

void TForm_Inspector::InitTheme() {
  // One repaint for the whole change.
  QWidget* widget = Widget();
  // Remembers whether painting was on. If a caller has already turned it off, it stays off and the
  // repaint is left to that caller.
  const bool updates = widget && widget->updatesEnabled();
  if (updates) widget->setUpdatesEnabled(false);
  TForm_Base::InitTheme();
  // The page-button column takes the theme's window colour.
  if (Panel_PageButtons) ThemeColors().InitWindowColor(Panel_PageButtons);
  if (updates) {
    widget->setUpdatesEnabled(true);
    widget->repaint();
  }
}

void TForm_Inspector::WndProc(TMessage& Message) { TForm_Base::WndProc(Message); }

void TForm_Inspector::ChangeScale(int M, int D) {
  TForm_Base::ChangeScale(M, D);
  // A scale change can come before the first selection or while the form has no pages yet; there
  // is nothing to show again then.
  if (!FStyleProperties || FPages.empty()) return;
  const TUndoLogOff off(*FUndoLogState);
  RefreshPagesInOrder();
}

// ---- What the editor calls ----------------------------------------------------------

void TForm_Inspector::SetPopupParent(ThxWinControl* Value) {
  FPopupParent = Value;
  // A tool window transient for the editor stays above it. Only the window
  // system hears of the link: a Qt parent would free our window with the
  // editor's while this form still owns it.
  QWidget* widget = Widget();
  // Asking for the id forces Qt to create the native window; without it windowHandle could still
  // be null and the link would silently not be made.
  widget->winId();
  QWindow* parent = nullptr;
  if (Value && Value->Widget()) {
    QWidget* top = Value->Widget()->window();
    top->winId();
    parent = top->windowHandle();
  }
  // With no popup parent the pointer is null, which removes an earlier link.
  if (QWindow* window = widget->windowHandle()) window->setTransientParent(parent);
}

void TForm_Inspector::SetShowController(ThxShowController* Value) {
  FShowController = Value;
  // The helper is dropped together with the controller, so none is left from a former one.
  FDPIHelper = Value ? Value->DPIHelper() : nullptr;
}

ThxPresentation* TForm_Inspector::CurrentPresentation() const {
  return FShowController ? FShowController->GetCurrentPresentation() : nullptr;
}

void TForm_Inspector::Show() {
  // FShowing means the window has been shown at least once, not that it is visible now: hiding
  // does not clear it, so a later show keeps the place the operator chose.
  if (!FShowing) {
    FShowing = true;
    TzvFormPlacement placement(*this);
    // The place is loaded before the window becomes visible, which spares a visible jump from the
    // initial bounds.
    GlobalOptions().LoadWinPos(kWindowName, placement, false);
  }
  SetVisible(true);
  Widget()->raise();
}

void TForm_Inspector::CloseInspector() {
  // The flag must be set before Close, because the close request runs through FormCloseQuery,
  // which otherwise refuses and hides the window.
  FWantClose = true;
  Close();
}

void TForm_Inspector::FormCloseQuery(bool& CanClose) {
  if (FWantClose) return;
  // The close box only hides: the editor shows the window again later.
  CanClose = false;
  SetVisible(false);
}

void TForm_Inspector::SendFocusedOption(int Index) {
  // Example: 1030 is 4 x 256 + 6, so it shows page 6, and the first control gets tab order 1030 /
  // 256 - 1 = 3.
  const int tag = Index & 0xFF;
  ThxInspectorPage* page = Page(tag);
  // An unknown tag leaves the active page, the title and the tab as they were.
  if (!page) return;
  FActivePage = tag;
  // A button's own click also leads here; the no-change setter keeps this from raising another
  // selection event.
  page->Button->SelectedNoChange(true);
  Widget()->setWindowTitle(QString::fromStdU16String(u"Inspector - " + page->Caption));
  TabPanel_Options->SetActiveTab(tag);
  if (Index > 255) {
    // The panel's children can include controls that take no focus window, so the search passes
    // over them and stops at the first ThxWinControl.
    for (int i = 0; i < page->Panel->ControlCount(); ++i)
      if (auto* control = dynamic_cast<ThxWinControl*>(page->Panel->Controls(i))) {
        control->SetTabOrder(Index / 256 - 1);
        break;
      }
  }
}

// The pointer leads into FPages and stays good as long as no page is added.
ThxInspectorPage* TForm_Inspector::Page(int Tag) {
  for (ThxInspectorPage& page : FPages)
    if (page.Tag == Tag) return &page;
  return nullptr;
}

// The answer comes from the panel's state, which RefreshPageEnabling sets, so it reflects the last
// refresh and not a later change of the style properties.
bool TForm_Inspector::PageEnabled(int Tag) const {
  for (const ThxInspectorPage& page : FPages)
    if (page.Tag == Tag) return page.Panel->Enabled();
  return false;
}

// ---- Showing a selection ------------------------------------------------------------

void TForm_Inspector::UpdateUI(ThxPropertySet* StyleProperties, TaeTextAttributes* SelTextAttrib,
                               TaeParagraphAttributes* SelParaAttrib) {
  // The log goes off before the first control is touched and comes back when the method is left,
  // by an exception too.
  const TUndoLogOff off(*FUndoLogState);
  ThxPresentation* presentation = CurrentPresentation();
  // The comparison is by address: another slide or element of the same presentation does not
  // rebuild the Presentation page.
  const bool rebuild = presentation != FLastPresentation;
  FLastPresentation = presentation;
  FStyleProperties = StyleProperties;
  FSelTextAttrib = SelTextAttrib;
  FSelParaAttrib = SelParaAttrib;
  // Page 1 is missing from RefreshPagesInOrder, so this is where a new presentation reaches it.
  if (rebuild) RefreshPage(1);
  // Enabling precedes the refreshes because a control on a disabled page is shown differently, for
  // example unchecked instead of greyed.
  RefreshPageEnabling();
  RefreshPagesInOrder();
}

void TForm_Inspector::RefreshPageEnabling() {
  ThxPresentation* presentation = CurrentPresentation();
  for (ThxInspectorPage& page : FPages) {
    bool enabled = presentation != nullptr;
    // The Presentation page is closed while a theme is being edited, although a presentation is
    // present.
    if (enabled && page.Tag == 1) enabled = !presentation->IsThemeEdit();
    if (enabled && !page.KeySection.empty())
      enabled = FStyleProperties && FStyleProperties->Contains(page.KeySection, page.KeyName);
    page.Panel->SetEnabled(enabled);
    // The panel's own state answers PageEnabled; the controls inside are switched separately so
    // that they follow it.
    SetControlsEnabled(page.Panel, enabled);
  }
}

void TForm_Inspector::RefreshPage(int Tag) {
  if (ThxInspectorPage* page = Page(Tag); page && page->Refresh) page->Refresh();
}

void TForm_Inspector::RefreshPagesInOrder() {
  // Info; Slide (its refresh refreshes Transition first); Element; Border;
  // Shadow; Reflection; the text pages in one pass; Bullets; Background;
  // Fill; Media.
  for (int tag : {0, 2, 6, 8, 9, 10, 11, 15, 3, 7, 16}) RefreshPage(tag);
}

// ---- Mixed-value display --------------------------------------------------------------

bool TForm_Inspector::ShowsValue(const std::u16string& Section, const std::u16string& FieldName,
                                 bool Enabled) const {
  // Example: if the selection disagrees on "Width", the set holds "$Width" and the answer is false
  // even when "Width" itself is present. The null test stands before both lookups, so the Show
  // helpers may read the field without testing the set again.
  return Enabled && FStyleProperties && !FStyleProperties->Contains(Section, u"$" + FieldName) &&
         FStyleProperties->Contains(Section, FieldName);
}

void TForm_Inspector::ShowSpinValue(ThxSpinEdit* Edit, const std::u16string& Section,
                                    const std::u16string& FieldName, bool Enabled) {
  // The same pattern runs through these helpers: read the field after ShowsValue agreed, otherwise
  // put the control into its no-value look.
  if (ShowsValue(Section, FieldName, Enabled))
    Edit->SetValueNoChange(FStyleProperties->Field(Section, FieldName)->AsInteger());
  else
    Edit->SetTextNoChange(u"");
}

void TForm_Inspector::ShowTrackValue(ThxTrackBar* Bar, const std::u16string& Section,
                                     const std::u16string& FieldName, bool Enabled, int Neutral) {
  // A track bar cannot look empty, so the caller supplies the position that stands for no common
  // value.
  Bar->SetPositionNoChange(ShowsValue(Section, FieldName, Enabled)
                               ? FStyleProperties->Field(Section, FieldName)->AsInteger()
                               : Neutral);
}

void TForm_Inspector::ShowCheckValue(ThxCheckBox* Box, const std::u16string& Section,
                                     const std::u16string& FieldName, bool Enabled) {
  if (ShowsValue(Section, FieldName, Enabled))
    Box->SetStateNoChange(FStyleProperties->Field(Section, FieldName)->AsBoolean() ? cbChecked : cbUnchecked);
  else
    Box->SetStateNoChange(Enabled ? cbGrayed : cbUnchecked);
}

void TForm_Inspector::ShowComboIndex(ThxComboBox* Combo, const std::u16string& Section,
                                     const std::u16string& FieldName, bool Enabled, int Offset) {
  // The offset turns a stored value into a list position: value 3 with offset 1 selects item 2,
  // and -1 selects nothing.
  Combo->SetItemIndex(ShowsValue(Section, FieldName, Enabled)
                          ? FStyleProperties->Field(Section, FieldName)->AsInteger() - Offset
                          : -1);
}

void TForm_Inspector::ShowColorValue(ThxColorCombo* Combo, const std::u16string& Section,
                                     const std::u16string& FieldName, bool Enabled) {
  const bool shows = ShowsValue(Section, FieldName, Enabled);
  // When no value is shown the combo keeps its former colour underneath and is merely greyed, so
  // its selected colour must not be taken for the selection's.
  Combo->SetIsGrayed(!shows);
  if (shows) Combo->SetSelectedColor(static_cast<TColor>(FStyleProperties->Field(Section, FieldName)->AsInteger()));
}

void TForm_Inspector::ShowButtonGroup(ThxWinControl* Group, const std::u16string& Section,
                                      const std::u16string& FieldName, bool Enabled) {
  // Since -1 stands for no selection, a stored value of -1 would look the same as a mixed one.
  SelectButtonByTag(Group, ShowsValue(Section, FieldName, Enabled)
                               ? FStyleProperties->Field(Section, FieldName)->AsInteger()
                               : -1);
}

int TForm_Inspector::SelectedLevel() const {
  ThxPresentation* presentation = CurrentPresentation();
  return presentation ? presentation->SelectedLevel() : 0;
}

void TForm_Inspector::RefreshThemeButtons(ThxPanel* Pair, ThxCustomButtonBase* Apply, ThxCustomButtonBase* Revert,
                                          const std::vector<std::u16string>& Sections, bool ApplyAllowed) {
  const int level = SelectedLevel();
  Apply->SetCaption(u"Apply to Theme");
  Revert->SetCaption(level < 2 ? u"Revert to Theme" : u"Undo Changes");
  int set = 0;
  // Gathers the level bits of all the page's sections, so one section with a change at a level is
  // enough to set that bit for the whole pair.
  if (FStyleProperties)
    for (const std::u16string& section : Sections)
      set |= FStyleProperties->Field(section, u"$set_level$", dtByte, true)->AsInteger();
  // All bits of the level must be in the gathered set: with set 5, level 4 enables the pair and
  // level 2 does not. Level 0 needs its own test, as (set & 0) == 0 would otherwise pass with no
  // presentation.
  const bool enabled = level != 0 && (set & level) == level;
  // The pair is switched first and the two buttons after it, because Apply has the further
  // condition ApplyAllowed that this call would overwrite.
  SetControlsEnabled(Pair, enabled);
  // From level 2 upwards Revert stands alone, under its other caption.
  Apply->SetVisible(level <= 1);
  Apply->SetEnabled(ApplyAllowed && enabled);
  Revert->SetEnabled(enabled);
  // Each caption sizes its button: max(75 x s, text width + 16 x s).
  const double s = ScaledPercent();
  for (ThxCustomButtonBase* button : {Apply, Revert}) {
    const int text = QFontMetrics(button->Widget()->font()).horizontalAdvance(QString::fromStdU16String(button->Caption()));
    // At a scale of 1.5 the minimum is 112, cut down from 112.5. A caption 100 wide gives 100 + 24
    // = 124 and wins; one 80 wide gives 104, so the minimum holds.
    button->SetWidth(std::max(int(75 * s), text + int(16 * s)));
  }
}

}  // namespace zv
