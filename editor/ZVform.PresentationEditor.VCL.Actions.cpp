// The editor's action list: every command with its caption, category,
// shortcut and undo sequence, the text attributes and section values they
// send, and the slide and arrange commands.
#include <QAction>
#include <QMenu>
#include <QWidget>

#include "HX.MessageDlg.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.CustomCombo.VCL.h"
#include "HXctrl.FontCombo.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.PopupContainer.VCL.h"
#include "ZVframe.PopupShapeSelector.VCL.h"
#include "HXctrl.ToolBar.VCL.h"
#include "Platform.VirtualKeys.h"
#include "ZV.EditorFontSize.h"
#include "ZV.Presentations.h"
#include "ZV.ShowController.h"
#include "ZV.SlideElementText.h"
#include "ZVctrl.OutlineEdit.VCL.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "ZVctrl.SlideSelector.VCL.h"
#include "ZVform.PresentationEditor.VCL.h"

namespace zv {

namespace {

ThxVariant Flag(ThxPropertySet& Set, const char16_t* Name) {
  return Set.GetPropertyValue(u"Flags", Name, ThxVariant::Bool(false));
}

bool FlagOn(ThxPropertySet& Set, const char16_t* Name) { return Flag(Set, Name).ToBoolean(); }

}  // namespace

// The form's widget is the action's Qt parent and deletes it; FEditorActions only refers to it.
// Adding the action to the widget makes its shortcut work anywhere in the window, even if no menu
// holds the action.
QAction* TForm_PresentationEditor::MakeEditorAction(const char16_t* Name, const char16_t* Caption,
                                                    const char16_t* Category, const QKeySequence& Shortcut) {
  QWidget* form = Widget();
  auto* action = new QAction(QString::fromStdU16String(Caption), form);
  action->setObjectName(QString::fromStdU16String(Name));
  action->setProperty("category", QString::fromStdU16String(Category));
  action->setShortcut(Shortcut);
  action->setShortcutContext(Qt::WindowShortcut);
  form->addAction(action);
  FEditorActions.push_back(action);
  return action;
}

// Matches the object name exactly, case included, and returns null for an unknown name, so callers
// must check the result.
QAction* TForm_PresentationEditor::ActionByName(const std::u16string& Name) const {
  const QString name = QString::fromStdU16String(Name);
  for (QAction* action : FEditorActions)
    if (action->objectName() == name) return action;
  return nullptr;
}

// Wraps one user command in a single undo sequence. Effect runs synchronously, which is why
// callers may pass lambdas that capture their locals by reference.
void TForm_PresentationEditor::RunUndoSequence(bool CanExtend, const std::u16string& Tag, bool CheckOutline,
                                               const std::u16string& Caption, const std::function<void()>& Effect) {
  BeginUndoSequence(CanExtend, Tag, CheckOutline, Caption);
  try {
    Effect();
  } catch (...) {
    // The sequence must be closed on failure too, or later edits would land in it. The exception
    // then goes on to the caller, and the inspectors are not asked to update.
    EndUndoSequence();
    throw;
  }
  EndUndoSequence();
  RequestUpdateInspectors();
}

// Expects the window's own actions, its slide lists, the outline and most tool buttons to exist
// already, since they are used without a null check. Actions are created first, then connected,
// and the menus come last.
void TForm_PresentationEditor::BuildEditorActions() {
  // The actions the window made for itself join the list by name.
  const std::pair<QAction*, const char16_t*> own[] = {
      {Action_Apply, u"Action_Apply"}, {Action_OK, u"Action_OK"}, {Action_Undo, u"Action_Undo"},
      {Action_Redo, u"Action_Redo"},   {Action_AddSlide, u"Action_AddSlide"}};
  // These were created without going through MakeEditorAction, so they need their name and list
  // entry here for ActionByName to find them.
  for (const auto& [action, name] : own) {
    action->setObjectName(QString::fromStdU16String(name));
    FEditorActions.push_back(action);
  }
  Action_Undo->setProperty("category", QStringLiteral("Edit"));
  Action_Redo->setProperty("category", QStringLiteral("Edit"));
  Action_AddSlide->setText(QStringLiteral("&Add Slide"));
  Action_AddSlide->setProperty("category", QStringLiteral("Slide"));
  Action_AddSlide->setToolTip(QStringLiteral("Click to Add Slide\r\n(Press Ctrl+Enter to add or split the slide at the cursor position)"));

  const auto ctrl = [](int Key) { return QKeySequence(Qt::CTRL | Key); };
  Action_Bold = MakeEditorAction(u"Action_Bold", u"Bold", u"Text", ctrl(Qt::Key_B));
  Action_Italics = MakeEditorAction(u"Action_Italics", u"Action_Italics", u"Text", ctrl(Qt::Key_I));
  Action_Underline = MakeEditorAction(u"Action_Underline", u"Action_Underline", u"Text", ctrl(Qt::Key_U));
  Action_Shadow = MakeEditorAction(u"Action_Shadow", u"Action_Shadow", u"Text", {});
  Action_Outline = MakeEditorAction(u"Action_Outline", u"Action_Outline", u"Text", {});
  Action_LeftJustify = MakeEditorAction(u"Action_LeftJustify", u"Left Justify", u"Text", {});
  Action_CenterJustify = MakeEditorAction(u"Action_CenterJustify", u"Center Justify", u"Text", {});
  Action_RightJustify = MakeEditorAction(u"Action_RightJustify", u"Right Justify", u"Text", {});
  Action_AlignTop = MakeEditorAction(u"Action_AlignTop", u"Vertical Align Top", u"Text", {});
  Action_AlignCenter = MakeEditorAction(u"Action_AlignCenter", u"Vertical Align Center", u"Text", {});
  Action_AlignBottom = MakeEditorAction(u"Action_AlignBottom", u"Vertical Align Bottom", u"Text", {});
  Action_Indent_Decrease = MakeEditorAction(u"Action_Indent_Decrease", u"Descrease Indent", u"Text", {});
  Action_Indent_Decrease->setToolTip(QStringLiteral("Decrease list level"));
  Action_Indent_Increase = MakeEditorAction(u"Action_Indent_Increase", u"Increase Indent", u"Text", {});
  Action_Indent_Increase->setToolTip(QStringLiteral("Increase  list level"));
  Action_FontSizeDec = MakeEditorAction(u"Action_FontSizeDec", u"Decrease Font", u"Text", {});
  Action_FontSizeDec->setToolTip(QStringLiteral("Decrease Font"));
  Action_FontSizeInc = MakeEditorAction(u"Action_FontSizeInc", u"Increase Font", u"Text", {});
  Action_FontSizeInc->setToolTip(QStringLiteral("Increase Font Size"));
  Action_ToggleOverwriteMode =
      MakeEditorAction(u"Action_ToggleOverwriteMode", u"Toggle Insert/Overwrite", u"Text", QKeySequence(Qt::Key_Insert));
  Action_Cut = MakeEditorAction(u"Action_Cut", u"Cu&t", u"Edit", ctrl(Qt::Key_X));
  // setShortcuts replaces the whole list, so Ctrl+X has to be named again beside Shift+Delete.
  // Paste does the same with Ctrl+V.
  Action_Cut->setShortcuts({ctrl(Qt::Key_X), QKeySequence(Qt::SHIFT | Qt::Key_Delete)});
  Action_Copy = MakeEditorAction(u"Action_Copy", u"&Copy", u"Edit", ctrl(Qt::Key_C));
  Action_Paste = MakeEditorAction(u"Action_Paste", u"&Paste", u"Edit", ctrl(Qt::Key_V));
  Action_Paste->setShortcuts({ctrl(Qt::Key_V), QKeySequence(Qt::SHIFT | Qt::Key_Insert)});
  Action_PastePlain = MakeEditorAction(u"Action_PastePlain", u"Paste &Without Formatting", u"Edit", {});
  Action_SelectAll = MakeEditorAction(u"Action_SelectAll", u"Se&lect All", u"Edit", {});
  Action_DuplicateSlide = MakeEditorAction(u"Action_DuplicateSlide", u"&Duplicate Slide", u"Slide", {});
  Action_DeleteSlide = MakeEditorAction(u"Action_DeleteSlide", u"D&elete Slide", u"Slide", {});
  Action_ElementMoveUp = MakeEditorAction(u"Action_ElementMoveUp", u"Move Up", u"Element", {});
  Action_ElementMoveDown = MakeEditorAction(u"Action_ElementMoveDown", u"Move Down", u"Element", {});
  Action_ElementBringToFront = MakeEditorAction(u"Action_ElementBringToFront", u"Bring to Front", u"Element", {});
  Action_ElementSendToBack = MakeEditorAction(u"Action_ElementSendToBack", u"Send to Back", u"Element", {});
  Action_ShowInspector = MakeEditorAction(u"Action_ShowInspector", u"Action_ShowInspector", u"", {});
  Action_SpellcheckDialog = MakeEditorAction(u"Action_SpellcheckDialog", u"Check Spelling", u"", {});
  Action_ConfigSpell = MakeEditorAction(u"Action_ConfigSpell", u"Spelling Options...", u"", {});
  Action_PrintOutlline = MakeEditorAction(u"Action_PrintOutlline", u"Print Outline", u"", {});
  // Kept in the list and the edit menu for old layouts; it does nothing.
  Action_DumpRTF = MakeEditorAction(u"Action_DumpRTF", u"Dump RTF to Clipboard [Debug]", u"Edit", {});
  Action_DumpRTF->setVisible(false);
  Action_DumpRTF->setEnabled(false);

  // The text actions wait for the first toolbar update.
  for (QAction* a : {Action_Bold, Action_Italics, Action_Underline, Action_Shadow, Action_Outline, Action_LeftJustify,
                     Action_CenterJustify, Action_RightJustify, Action_AlignTop, Action_AlignCenter, Action_AlignBottom,
                     Action_Indent_Decrease, Action_Indent_Increase, Action_FontSizeDec, Action_FontSizeInc})
    a->setEnabled(false);
  // Only actions that show a state are checkable; indent and font size are single steps. The
  // alignment actions are not grouped here, so it is UpdateTextToolbar that leaves just the
  // matching one checked.
  for (QAction* a : {Action_Bold, Action_Italics, Action_Underline, Action_Shadow, Action_Outline, Action_LeftJustify,
                     Action_CenterJustify, Action_RightJustify, Action_AlignTop, Action_AlignCenter, Action_AlignBottom})
    a->setCheckable(true);

  QWidget* form = Widget();
  // For commands that do not need Qt's checked argument, which is dropped. The form's widget as
  // context ends the connection when it is destroyed. Style toggles need that argument and connect
  // through ToggleStyleAction.
  const auto on = [form](QAction* Action, std::function<void()> Run) {
    QObject::connect(Action, &QAction::triggered, form, [Run = std::move(Run)] { Run(); });
  };
  ToggleStyleAction(Action_Bold, TaeAttributeVar::avBold, u"pe-font-bold", u"Bold");
  ToggleStyleAction(Action_Italics, TaeAttributeVar::avItalic, u"pe-font-italic", u"Italic");
  ToggleStyleAction(Action_Underline, TaeAttributeVar::avUnderline, u"pe-font-underline", u"Underline");
  ToggleStyleAction(Action_Shadow, TaeAttributeVar::avShadow, u"pe-text-shadow", u"Text Shadow");
  ToggleStyleAction(Action_Outline, TaeAttributeVar::avStroke, u"pe-text-outline", u"Text Outline");
  on(Action_LeftJustify, [this] { AlignAction(TaeParagraphAlignment::aepaLeft, u"pe-text-align-left", u"Align Left"); });
  on(Action_CenterJustify,
     [this] { AlignAction(TaeParagraphAlignment::aepaCenter, u"pe-text-align-center", u"Align Center"); });
  on(Action_RightJustify,
     [this] { AlignAction(TaeParagraphAlignment::aepaRight, u"pe-text-align-right", u"Align Right"); });
  on(Action_AlignTop, [this] { VerticalAlignAction(0, u"pe-text-valign-top", u"Vertical Align Top"); });
  on(Action_AlignCenter, [this] { VerticalAlignAction(1, u"pe-text-valign-center", u"Vertical Align Center"); });
  on(Action_AlignBottom, [this] { VerticalAlignAction(2, u"pe-text-valign-bottom", u"Vertical Align Bottom"); });
  // The list level is sent as a relative step, -1 here and +1 for increase, so paragraphs on
  // different levels each move from their own. Steps pass true for CanExtend, while toggles and
  // alignments, which set a fixed value, pass false.
  on(Action_Indent_Decrease, [this] {
    RunUndoSequence(true, u"pe-listlevel-dec", false, u"List Level",
                    [this] { SetSelectedTextAttr(TaeAttributeVar::avParaListLevelAdjust, ThxVariant::Int(-1)); });
  });
  on(Action_Indent_Increase, [this] {
    RunUndoSequence(true, u"pe-listlevel-inc", false, u"List Level",
                    [this] { SetSelectedTextAttr(TaeAttributeVar::avParaListLevelAdjust, ThxVariant::Int(1)); });
  });
  on(Action_FontSizeDec, [this] { FontSizeStep(-1); });
  on(Action_FontSizeInc, [this] { FontSizeStep(1); });
  on(Action_ToggleOverwriteMode, [this] { ToggleOverwriteMode(); });
  on(Action_Cut, [this] { ActionCutExecute(); });
  on(Action_Copy, [this] { ActionCopyExecute(); });
  on(Action_Paste, [this] { ActionPasteExecute(); });
  on(Action_PastePlain, [this] { ActionPastePlainExecute(); });
  on(Action_SelectAll, [this] { ActionSelectAllExecute(); });
  on(Action_AddSlide, [this] {
    SlideAction(u"pe-add-slide", u"Add Slide", [this] { FPresentationWin->AddSlide(false); });
  });
  on(Action_DuplicateSlide, [this] {
    SlideAction(u"pe-duplicate-slides", u"Duplicate Slide(s)", [this] { FPresentationWin->AddSlide(true); });
  });
  on(Action_DeleteSlide, [this] {
    // Done before SlideAction opens its sequence, so that the outline's pending state is dealt
    // with outside the delete step.
    if (OutlineEdit_Words->Focused()) OutlineEdit_Words->CheckUndoSaveState();
    SlideAction(u"pe-delete-slides", u"Delete Slide(s)", [this] { FPresentationWin->DeleteSelectedSlides(); });
  });
  on(Action_ElementMoveUp, [this] { ArrangeAction(Action_ElementMoveUp, &ThxSlide::SelectedMoveUp); });
  on(Action_ElementMoveDown, [this] { ArrangeAction(Action_ElementMoveDown, &ThxSlide::SelectedMoveDown); });
  on(Action_ElementBringToFront,
     [this] { ArrangeAction(Action_ElementBringToFront, &ThxSlide::SelectedBringToFront); });
  on(Action_ElementSendToBack, [this] { ArrangeAction(Action_ElementSendToBack, &ThxSlide::SelectedSendToBack); });
  on(Action_ShowInspector, [this] { ShowInspector(); });
  // Both slide lists answer drags of library items (their rows are slide
  // numbers from 1).
  for (ThxSlideSelector* list : {SlideSelector_Slides, SlideSelector_Themes})
    list->OnDragOverEx = [this, list](ThxBaseSelector*, ThxComponent* Source, int, int, int Index, int, bool& AcceptNew,
                                      bool& AcceptOver, bool&) {
      // Turns the row into a zero-based slide index: row 1 is passed on as slide 0.
      SlideListDragOver(list, Source, Index - 1, AcceptNew, AcceptOver);
    };
  OutlineEdit_Words->OnDragOverEx = [this](ThxOutlineEdit*, ThxComponent* Source, int, int, int Index, TDragState,
                                           bool& AcceptNew, bool& AcceptOver) {
    OutlineDragOver(Source, Index, AcceptNew, AcceptOver);
  };
  OutlineEdit_Words->OnDragDrop = [this](ThxControl*, ThxComponent* Source, int, int) { OutlineDragDrop(Source); };
  // The main tool bar's buttons that insert content or show a window.
  const auto button = [this](const char16_t* Name) { return dynamic_cast<ThxSpeedButton*>(FindComponent(Name)); };
  ToolButton_Inspector = button(u"ToolButton_Inspector");
  if (ToolButton_Inspector) ToolButton_Inspector->OnClick = [this](ThxComponent*) { Action_ShowInspector->trigger(); };
  if (ThxSpeedButton* text = button(u"ToolButton_Text")) text->OnClick = [this](ThxComponent*) { AddTextBox(); };
  if (ThxSpeedButton* preview = button(u"ToolButton_Preview"))
    preview->OnClick = [this](ThxComponent*) { TogglePreview(); };
  ToolButton_Shape->OnClick = [this](ThxComponent*) { ToolButtonShapeDropDown(); };
  ToolButton_Media = button(u"ToolButton_Media");
  ToolButton_Scripture = button(u"ToolButton_Scripture");
  if (ToolButton_Media) ToolButton_Media->OnDropDown = [this](ThxComponent*) { ToolButtonMediaDropDown(); };
  if (ToolButton_Scripture)
    ToolButton_Scripture->OnDropDown = [this](ThxComponent*) { ToolButtonScriptureDropDown(); };
  ToolButton_Theme->OnDropDown = [this](ThxComponent*) { ToolButtonThemeDropDown(); };
  // Both lists share the handlers. Each lambda captures its own list pointer, so the handler knows
  // which of the two was used.
  for (ThxSlideSelector* list : {SlideSelector_Slides, SlideSelector_Themes}) {
    list->OnDragDrop = [this, list](ThxBaseSelector*, ThxComponent* Source, int, int) {
      SlideListDragDrop(list, Source);
    };
    list->OnChange = [this, list](void*) { SlideListChange(list); };
  }

  on(Action_SpellcheckDialog, [this] { ActionSpellcheckDialogExecute(); });
  on(Action_PrintOutlline, [this] { ActionPrintOutllineExecute(); });
  on(Action_ConfigSpell, [this] { ActionConfigSpellExecute(); });
  ToolButton_SpellCheck->OnClick = [this](ThxComponent*) { Action_SpellcheckDialog->trigger(); };
  ToolButton_Print->OnClick = [this](ThxComponent*) { Action_PrintOutlline->trigger(); };
  ToolButton_Import->OnClick = [this](ThxComponent*) { ToolButtonImportClick(); };
  // Must stay after the actions are created: the menu builder takes a null entry for a separator,
  // so an action not yet made would turn into a line in the menu without any error.
  BuildEditorMenus();
}

void TForm_PresentationEditor::BuildEditorMenus() {
  QWidget* form = Widget();
  // Null entries are separators.
  const auto menu = [form](const char* Name, std::initializer_list<QAction*> Actions) {
    auto* m = new QMenu(form);
    m->setObjectName(QString::fromLatin1(Name));
    for (QAction* a : Actions) {
      if (a) m->addAction(a);
      else m->addSeparator();
    }
    return m;
  };
  PopupMenu_Arrange = menu("PopupMenu_Arrange", {Action_ElementMoveUp, Action_ElementMoveDown, nullptr,
                                                 Action_ElementBringToFront, Action_ElementSendToBack});
  PopupMenu_Edit = menu("PopupMenu_Edit", {Action_Cut, Action_Copy, Action_Paste, Action_SelectAll, nullptr,
                                           Action_PastePlain, Action_DumpRTF, nullptr});
  QMenu* arrange = PopupMenu_Edit->addMenu(QStringLiteral("Arrange"));
  // The submenu gets the same action objects as the Arrange menu, not copies, so enabling or
  // disabling one shows in both places.
  arrange->addActions(PopupMenu_Arrange->actions());
  PopupMenu_Edit->addSeparator();
  PopupMenu_Edit->addAction(Action_AddSlide);
  PopupMenu_Edit->addAction(Action_DuplicateSlide);
  PopupMenu_Edit->addSeparator();
  PopupMenu_Edit->addAction(Action_DeleteSlide);
  PopupMenu_SlideSelector =
      menu("PopupMenu_SlideSelector", {Action_AddSlide, Action_DuplicateSlide, nullptr, Action_DeleteSlide});
  PopupMenu_SpellDropdown = menu("PopupMenu_SpellDropdown", {Action_SpellcheckDialog, Action_ConfigSpell});
  PopupMenu_UndoRedo = menu("PopupMenu_UndoRedo", {Action_Undo, Action_Redo});
  PopupMenu_AddSlide = menu("PopupMenu_AddSlide", {Action_AddSlide, Action_DuplicateSlide});
  SlideSelector_Slides->SetPopupMenu(PopupMenu_SlideSelector);
  OutlineEdit_Words->PopupMenu = PopupMenu_Edit;
  // Whether an element can move depends on the selection at that moment, so the arrange actions
  // are refreshed just before either menu appears. The submenu needs no hook of its own, as its
  // parent menu has one.
  for (QMenu* m : {PopupMenu_Edit, PopupMenu_Arrange})
    QObject::connect(m, &QMenu::aboutToShow, form, [this] { UpdateArrangeActions(); });
  // The buttons run their action; their arrow opens the menu.
  const std::pair<ThxSpeedButton*, QMenu*> dropDowns[] = {{ToolButton_SpellCheck, PopupMenu_SpellDropdown},
                                                          {ToolButton_Undo, PopupMenu_UndoRedo},
                                                          {ToolButton_AddSlide, PopupMenu_AddSlide},
                                                          {ToolButton_AddSlideWords, PopupMenu_AddSlide}};
  for (const auto& [button, dropDown] : dropDowns) {
    button->SetStyle(bsDropDown);
    button->SetDropdownMenu(dropDown);
  }
  // The slide view and the words view each have their own button for the same action, so both get
  // its tool tip and click handler.
  for (ThxSpeedButton* button : {ToolButton_AddSlide, ToolButton_AddSlideWords}) {
    button->Widget()->setToolTip(Action_AddSlide->toolTip());
    button->OnClick = [this](ThxComponent*) {
      if (Action_AddSlide->isEnabled()) Action_AddSlide->trigger();
    };
  }
  // The Arrange button opens its menu under itself.
  if (ThxSpeedButton* button = dynamic_cast<ThxSpeedButton*>(FindComponent(u"ToolButton_Arrange")))
    button->OnClick = [this, button](ThxComponent*) {
      QWidget* w = button->Widget();
      // The menu wants screen coordinates, so the button's lower left corner, (0, height), is
      // mapped from the button to the screen.
      PopupMenu_Arrange->popup(w->mapToGlobal(QPoint(0, w->height())));
    };
}

// ---- Text attributes and section values -------------------------------------------

void TForm_PresentationEditor::SetSelectedTextAttr(TaeAttributeVar Attrib, const ThxVariant& Value) {
  // With the outline active the change goes to the outline's selection alone, and the slide path
  // below is skipped.
  if (OutlineActive()) {
    OutlineEdit_Words->SetSelectionAttribute(Attrib, Value, true);
    return;
  }
  // The outline's pending state is checked before the presentation changes the text from the slide
  // side. Without a current presentation nothing more happens.
  OutlineEdit_Words->CheckUndoSaveState();
  if (ThxPresentation* current = CurrentPresentation())
    current->SetSelectedTextAttribute(FSelTextAttrib->Size(), Attrib, Value);
}

// Unlike text attributes, section values go to the presentation even while the outline is active.
// Without a current presentation the call does nothing.
void TForm_PresentationEditor::SetSelectedSectionValue(const std::u16string& Section, const std::u16string& FieldName,
                                                       ThxFieldType FieldType, const ThxVariant& Value,
                                                       bool IsTextProperty) {
  if (ThxPresentation* current = CurrentPresentation())
    current->SetSelectedSectionValue(Section, FieldName, FieldType, Value, IsTextProperty);
}

// Example: with Bold shown as checked, a click reports false and bold is removed. Tag and Caption
// are captured as bare pointers and used at each later click, so they must be string literals or
// live as long as the connection.
void TForm_PresentationEditor::ToggleStyleAction(QAction* Action, TaeAttributeVar Attrib, const char16_t* Tag,
                                                 const char16_t* Caption) {
  // Qt flips a checkable action before it reports the trigger: the state
  // it reports is the negation of the one shown, the value to send.
  QObject::connect(Action, &QAction::triggered, Widget(), [this, Attrib, Tag, Caption](bool Checked) {
    RunUndoSequence(false, Tag, false, Caption, [&] { SetSelectedTextAttr(Attrib, ThxVariant::Bool(Checked)); });
  });
}

// Sends the enum's number as a paragraph attribute, so it reaches the outline or the slide like
// any other text change.
void TForm_PresentationEditor::AlignAction(TaeParagraphAlignment Alignment, const char16_t* Tag,
                                           const char16_t* Caption) {
  RunUndoSequence(false, Tag, false, Caption, [&] {
    SetSelectedTextAttr(TaeAttributeVar::avParaAlignment, ThxVariant::Int(int(Alignment)));
  });
}

// Vertical alignment is a section value and not a text attribute, so it bypasses
// SetSelectedTextAttr. Value is 0 for top, 1 for center and 2 for bottom, the order
// UpdateTextToolbar relies on when it checks the buttons.
void TForm_PresentationEditor::VerticalAlignAction(uint8_t Value, const char16_t* Tag, const char16_t* Caption) {
  RunUndoSequence(false, Tag, true, Caption, [&] {
    SetSelectedSectionValue(u"Text_Layout", u"Vertical_Alignment", dtByte, ThxVariant::Byte(Value), true);
  });
}

// Runs inside the caller's undo sequence and opens none of its own.
void TForm_PresentationEditor::SwitchOffAutoSize() {
  ThxPropertySet& set = *FStyleProperties;
  const ThxVariant autoSize = set.GetPropertyValue(u"Text_Format", u"Auto_Size", ThxVariant::Int(0));
  // Auto size is left on unless the collected value is 1 and the "AllSelected" flag is set. With
  // only part of the text selected, the step in FontSizeStep is therefore applied while auto size
  // stays as it is.
  if (autoSize.ToInt64() != 1 || !FlagOn(set, u"AllSelected")) return;
  OutlineEdit_Words->CheckUndoSaveState();
  SetSelectedSectionValue(u"Text_Format", u"Auto_Size", dtByte, ThxVariant::Byte(0), true);
}

// Auto size is switched off before the step is sent, and both happen in one sequence, so a single
// undo takes back the two changes together. Step is relative: -1 or 1 from the two font size
// actions.
void TForm_PresentationEditor::FontSizeStep(int Step) {
  RunUndoSequence(true, u"pe-font-size-incdec", false, u"Font Size", [&] {
    SwitchOffAutoSize();
    SetSelectedTextAttr(TaeAttributeVar::avFontSizeAdjust, ThxVariant::Int(Step));
  });
}

// Sends one attribute that stands for all of them; its value tells how much is selected, 2 when
// "AllSelected" is set and 0 otherwise.
void TForm_PresentationEditor::ResetStylesClick() {
  RunUndoSequence(true, u"pe-reset-styles", false, u"Reset Styles", [&] {
    SetSelectedTextAttr(TaeAttributeVar::avEverything,
                        ThxVariant::Int(FlagOn(*FStyleProperties, u"AllSelected") ? 2 : 0));
  });
}

// The form's flag is the master copy. It is pushed to the outline, to the text of the element
// selected right now and to the status panel, so that all of them agree after the key is pressed.
void TForm_PresentationEditor::ToggleOverwriteMode() {
  FOverwriteMode = !FOverwriteMode;
  OutlineEdit_Words->SetOverwriteMode(FOverwriteMode);
  // There may be no slide, no selected element, or one without text; in each case just the outline
  // and the panel change.
  ThxSlideElement* element = CurrentSlide() ? CurrentSlide()->SelectedElement() : nullptr;
  if (element && element->HasText()) element->TextResource()->SetOverwriteMode(FOverwriteMode);
  hxPanelInsertOverwrite->SetCaption(FOverwriteMode ? u"Overwrite" : u"Insert");
}

// ---- Slides and arrangement ------------------------------------------------------------

void TForm_PresentationEditor::SlideAction(const char16_t* Tag, const char16_t* Caption,
                                           const std::function<void()>& Change) {
  ThxShowController* controller = ShowController();
  if (!FPresentationWin || !controller) return;
  // Forced selection is on in both lists only while slides come and go. It has to be switched off
  // again on the normal path and on the exception path alike, or the lists would stay in that
  // mode.
  SlideSelector_Slides->SetForceSelection(true);
  SlideSelector_Themes->SetForceSelection(true);
  try {
    RunUndoSequence(false, Tag, true, Caption, [&] {
      // The selector state is logged before the change (true) and after it (false), both inside
      // the sequence.
      LogSlideSelectorState(SlideSelector_Slides, true);
      Change();
      // The controller reports its changes before the second log and before the sequence closes,
      // so whatever follows from them belongs to the same undo step.
      controller->CallChangeIfNeeded();
      LogSlideSelectorState(SlideSelector_Slides, false);
    });
  } catch (...) {
    SlideSelector_Slides->SetForceSelection(false);
    SlideSelector_Themes->SetForceSelection(false);
    throw;
  }
  SlideSelector_Slides->SetForceSelection(false);
  SlideSelector_Themes->SetForceSelection(false);
}

// Move is one of the slide's four selection moves. All of them share one undo tag, and the
// action's own text becomes the caption of the step.
void TForm_PresentationEditor::ArrangeAction(QAction* Action, void (ThxSlide::*Move)()) {
  ThxSlide* slide = CurrentSlide();
  if (!slide) return;
  RunUndoSequence(false, u"pe-element-movement", true, Action->text().toStdU16String(), [&] { (slide->*Move)(); });
  // Comes after the sequence has closed and is not reached if the move throws.
  SelectionChanged();
}

void TForm_PresentationEditor::ToolButtonShapeDropDown() {
  // The popup lives on the stack and is gone when this method returns, so it must not be used
  // after PopupFrame comes back. The chosen shape arrives as UTF-8 and is converted for AddShape.
  TFrame_PopupShapeSelector popup(nullptr);
  popup.OnShapeSelect = [this](ThxComponent*, const std::string& ShapeXML) { AddShape(Utf8ToUtf16(ShapeXML)); };
  PopupFrame(this, &popup, ToolButton_Shape);
}

// The slide reports the possible moves as bits: 0 to front, 1 to back, 2 up, 3 down. Flags of 5
// have bits 0 and 2 set, so Move Up and Bring to Front are enabled and the other two are not.
// Without a slide the flags are 0 and all four are disabled.
void TForm_PresentationEditor::UpdateArrangeActions() {
  ThxSlide* slide = CurrentSlide();
  const ThxElementSelectionMoveFlags flags = slide ? slide->GetSelectionMoveFlags() : 0;
  Action_ElementMoveUp->setEnabled(flags & (1u << 2));
  Action_ElementMoveDown->setEnabled(flags & (1u << 3));
  Action_ElementBringToFront->setEnabled(flags & (1u << 0));
  Action_ElementSendToBack->setEnabled(flags & (1u << 1));
}

}  // namespace zv
