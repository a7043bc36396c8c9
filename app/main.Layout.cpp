// The main window's upper half: the schedule, the preview column and the
// live column in nested splitter panels, the four interface modes that
// move them, the side of the live output preview, the contiguous strip and
// interface-colour switches, the view actions, showing and hiding the live
// output preview, the splitter handlers and the re-styling after a theme
// change. Splitter positions go through the settings store's window
// settings under each splitter's name.
#include "main.h"

#include <QAction>
#include <QMenu>
#include <QWidget>
#include <algorithm>
#include <optional>
#include <sstream>

#include "HX.Strings.h"
#include "HX.ThemeColors.h"
#include "HX.ThemeColorsBase.h"
#include "HX.Themes.VCL.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.SplitterPanel.VCL.h"
#include "ZV.MainServices.h"
#include "ZV.Options.h"
#include "ZV.Presentations.h"
#include "ZV.SlideThumbnailBuilder.h"
#include "ZV.SplitterSizes.h"
#include "ZVctrl.OutlineEdit.VCL.h"
#include "ZVctrl.ScheduleSelector.h"
#include "ZVctrl.SlideSelector.VCL.h"
#include "ZVframe.ContiguousSelector.VCL.h"
#include "ZVframe.LivePreview.VCL.h"
#include "ZVframe.OutlineView.VCL.h"
#include "ZVframe.PresentationPreview.VCL.h"

namespace zv {

namespace {

// Height of the column headers and of the two output toolbars, and the width of the view-sizer
// buttons, which makes those buttons square in their header.
constexpr int kToolBarHeight = 26;

// The label takes the room that the side-aligned controls in Parent leave free, so its place among
// them needs no coordinates.
ThxLabel* NewColumnLabel(ThxComponent* Owner, const std::u16string& Name, const std::u16string& Caption,
                         ThxWinControl* Parent) {
  auto* label = new ThxLabel(Owner);
  label->SetName(Name);
  label->SetParent(Parent);
  label->SetAlign(alClient);
  label->SetCaption(Caption);
  return label;
}

// Tag tells the two sizer buttons apart: 0 is passed for the preview column and 1 for the live
// column.
ThxSpeedButton* NewSizerButton(ThxComponent* Owner, const std::u16string& Name, int Tag, ThxWinControl* Parent) {
  auto* button = new ThxSpeedButton(Owner);
  button->SetName(Name);
  button->SetParent(Parent);
  button->SetAlign(alRight);
  button->SetWidth(kToolBarHeight);
  button->Tag = Tag;
  return button;
}

// A column's slide list: a header with its title and view-sizer button
// above the list and its ledger view (hidden), all in Parent.
struct TSlideColumnNames {
  const char16_t *Header, *Sizer, *Label, *Caption, *List, *Ledger;
};
// Plain pointers to what NewSlideColumn made. The controls are created with an Owner, so this
// struct frees nothing and can be copied and dropped once the form has taken the pointers over.
struct TSlideColumn {
  ThxSpeedButton* Sizer;
  ThxLabel* Label;
  ThxSlideSelector* List;
  TFrame_OutlineView* Ledger;
};

// The list and the ledger both fill the same rest of Parent below the header, so one of them has
// to be hidden at a time. The list starts visible and the ledger hidden.
TSlideColumn NewSlideColumn(ThxComponent* Owner, ThxWinControl* Parent, int Tag, const TSlideColumnNames& Names) {
  ThxPanel* header = NewFormPanel(Owner, Names.Header, Parent, alTop);
  header->SetHeight(kToolBarHeight);
  TSlideColumn column{};
  column.Sizer = NewSizerButton(Owner, Names.Sizer, Tag, header);
  column.Label = NewColumnLabel(Owner, Names.Label, Names.Caption, header);
  column.List = new ThxSlideSelector(Owner);
  column.List->SetName(Names.List);
  column.List->SetParent(Parent);
  column.List->SetAlign(alClient);
  column.Ledger = new TFrame_OutlineView(Owner);
  column.Ledger->SetName(Names.Ledger);
  column.Ledger->SetParent(Parent);
  column.Ledger->SetAlign(alClient);
  column.Ledger->SetVisible(false);
  // A list of the slides as text: the ledger keeps its own copy of what it
  // shows and is not edited here (outside the selector mode it takes no
  // item at all and stays empty).
  column.Ledger->SetSelectorMode(true);
  return column;
}

// A chain of the control's parents up to the form, nearest first, as
// "A<B<C" (only named ones).
std::string ParentChain(const ThxControl* Control) {
  // A null control gives an empty string. Unnamed parents are skipped without leaving a gap, and
  // the walk ends at the main form, whose own name is not added. A control inside A, inside an
  // unnamed panel, inside B gives "A<B".
  std::string chain;
  for (const ThxWinControl* p = Control ? Control->Parent() : nullptr; p; p = p->Parent()) {
    if (p->Name().empty()) continue;
    if (p->Name() == u"FormZevarinthalMain") break;
    chain += (chain.empty() ? "" : "<") + Utf16ToUtf8(p->Name());
  }
  return chain;
}

// A name without an action is passed over silently. This sets the check mark and does not clear
// that of the alternative choices.
void CheckAction(ThxMainActions& Actions, std::u16string_view Name) {
  if (QAction* action = Actions.Find(Name)) action->setChecked(true);
}

void EnableAction(ThxMainActions& Actions, std::u16string_view Name, bool Enabled) {
  if (QAction* action = Actions.Find(Name)) action->setEnabled(Enabled);
}

// Holds a panel's painting for a layout change; the last release repaints
// it with all its children at once.
class TPaintHold {
 public:
  // A null panel, or one whose handle is not allocated yet, gives a null FWidget and the hold does
  // nothing. The handle is tested first so that Widget() is not called on a panel without one.
  explicit TPaintHold(ThxPanel* Panel) : FWidget(Panel && Panel->HandleAllocated() ? Panel->Widget() : nullptr) {
    if (FWidget) {
      // Remembering the earlier state lets holds nest. An inner hold finds updates already off,
      // stores false and leaves them off when it ends, so the outer hold is the one that turns
      // painting back on.
      FWasEnabled = FWidget->updatesEnabled();
      FWidget->setUpdatesEnabled(false);
    }
  }
  ~TPaintHold() {
    if (!FWidget || !FWasEnabled) return;
    FWidget->setUpdatesEnabled(true);
    FWidget->update();
  }
  // A copy would turn painting back on when it is destroyed, while the first hold is still meant
  // to be in force.
  TPaintHold(const TPaintHold&) = delete;
  TPaintHold& operator=(const TPaintHold&) = delete;

 private:
  QWidget* FWidget;
  bool FWasEnabled = false;
};

}  // namespace

// ---- The controls -------------------------------------------------------------------

ThxPanel* NewFormPanel(ThxComponent* Owner, const std::u16string& Name, ThxWinControl* Parent, TAlign Align) {
  // Owner and Parent are separate on purpose: the form owns the panel, while Parent decides where
  // it shows. That is what lets the layout code move panels between parents later without touching
  // their ownership.
  auto* panel = new ThxPanel(Owner);
  panel->SetName(Name);
  panel->SetParent(Parent);
  panel->SetBevelOuter(bvNone);
  panel->SetAlign(Align);
  return panel;
}

// Builds the tree from the outside in, since a panel needs its parent first, then attaches the
// handlers, then binds the actions. The three Apply calls come last because they use controls from
// both columns. The schedule panel, the schedule selector and the thumbnail builder are used as
// they stand at the time of the call.
void TFormZevarinthalMain::CreateLivePreviewColumns() {
  // The resource area's preview panel moves beside the tabs: it shows only
  // while the live column works with the resource preview.
  if (Frame_ResourcePreview && Frame_ResourcePreview->Parent()) {
    // When the frame's parent is not a ThxPanel the cast gives null, and the preview is left where
    // it is.
    Panel_ResourcePreview = dynamic_cast<ThxPanel*>(Frame_ResourcePreview->Parent());
    if (Panel_ResourcePreview) {
      Panel_ResourcePreview->SetParent(Panel_Resources);
      Panel_ResourcePreview->SetAlign(alRight);
      Panel_ResourcePreview->SetWidth(420);
    }
  }

  SplitterPanel_Top = NewSplitterPanel(Panel_Main, u"SplitterPanel_Top", slHorizontal, u"SplitterItem_TopLeft",
                                       u"SplitterItem_TopRight");
  // The percent is the share of the first panel, from 0.0 to 1.0. With 0.3 a window part 1000
  // pixels wide gives 300 to the schedule side and 700 to the columns.
  SplitterPanel_Top->SetPercent(0.3f);
  SplitterItem_TopLeft = SplitterPanel_Top->Panel1();
  SplitterItem_TopRight = SplitterPanel_Top->Panel2();
  SplitterPanel_LiveOutputAndSchedule =
      NewSplitterPanel(SplitterItem_TopLeft, u"SplitterPanel_LiveOutputAndSchedule", slVertical,
                       u"SplitterItem_LivePreviewLeft", u"SplitterItem_Schedule");
  SplitterPanel_LiveOutputAndSchedule->SetPercent(0.35f);
  // Starts hidden because the schedule first sits directly in SplitterItem_TopLeft.
  // PlaceLivePreview shows this splitter when the live output moves to the left.
  SplitterPanel_LiveOutputAndSchedule->SetVisible(false);
  SplitterItem_LivePreviewLeft = SplitterPanel_LiveOutputAndSchedule->Panel1();
  SplitterItem_Schedule = SplitterPanel_LiveOutputAndSchedule->Panel2();
  if (Panel_Schedule) {
    Panel_Schedule->SetParent(SplitterItem_TopLeft);
    Panel_Schedule->SetAlign(alClient);
  }

  // Two nested panels, so that the web tab can be a sibling of the whole selector and output area
  // instead of a part of it.
  Panel_LiveAndPreview = NewFormPanel(this, u"Panel_LiveAndPreview", SplitterItem_TopRight, alClient);
  Panel_LiveSelectorAndOutput = NewFormPanel(this, u"Panel_LiveSelectorAndOutput", Panel_LiveAndPreview, alClient);
  // The web tab takes the place of the preview and live columns; the
  // schedule stays beside it.
  if (Panel_WebBrowser) Panel_WebBrowser->SetParent(Panel_LiveAndPreview);
  SplitterPanel_LiveAndPreview = NewSplitterPanel(Panel_LiveSelectorAndOutput, u"SplitterPanel_LiveAndPreview",
                                                  slHorizontal, u"SplitterItem_Preview", u"SplitterItem_Live");
  SplitterItem_Preview = SplitterPanel_LiveAndPreview->Panel1();
  SplitterItem_Live = SplitterPanel_LiveAndPreview->Panel2();

  // The preview column: its slide list (or ledger view) above the resource
  // preview.
  SplitterPanel_Preview = NewSplitterPanel(SplitterItem_Preview, u"SplitterPanel_Preview", slVertical,
                                           u"SplitterItem_PreviewSelector", u"SplitterItem_PreviewPreview");
  SplitterPanel_Preview->SetPercent(0.56f);
  SplitterItem_PreviewSelector = SplitterPanel_Preview->Panel1();
  SplitterItem_PreviewPreview = SplitterPanel_Preview->Panel2();
  const TSlideColumn prev = NewSlideColumn(this, SplitterItem_PreviewSelector, 0,
                                            {u"Panel_PreviewHeader", u"ToolButton_PrevSelectorViewSizer",
                                             u"Label_Preview", u"Preview", u"SlideSelector_Prev",
                                             u"Frame_PrevOutlineView"});
  ToolButton_PrevSelectorViewSizer = prev.Sizer;
  Label_Preview = prev.Label;
  SlideSelector_Prev = prev.List;
  Frame_PrevOutlineView = prev.Ledger;
  ToolBar_PreviewOutput = NewFormPanel(this, u"ToolBar_PreviewOutput", SplitterItem_PreviewPreview, alTop);
  ToolBar_PreviewOutput->SetHeight(kToolBarHeight);
  Panel_Preview = NewFormPanel(this, u"Panel_Preview", SplitterItem_PreviewPreview, alClient);

  // The live column: the live slide list (or the strip) and the live
  // output preview.
  SplitterPanel_Live = NewSplitterPanel(SplitterItem_Live, u"SplitterPanel_Live", slVertical,
                                        u"SplitterItem_LiveSelector", u"SplitterItem_LivePreview");
  SplitterPanel_Live->SetPercent(0.56f);
  SplitterItem_LiveSelector = SplitterPanel_Live->Panel1();
  SplitterItem_LivePreview = SplitterPanel_Live->Panel2();
  Panel_LiveSelector = NewFormPanel(this, u"Panel_LiveSelector", SplitterItem_LiveSelector, alClient);
  // The strip and Panel_LiveSelectorSingle both fill Panel_LiveSelector. ApplyContiguousSetting
  // swaps them, so a change here must keep one of the two hidden.
  ContiguousSelector = new TFrame_ContiguousSelector(this);
  ContiguousSelector->SetName(u"ContiguousSelector");
  ContiguousSelector->SetParent(Panel_LiveSelector);
  ContiguousSelector->SetAlign(alClient);
  ContiguousSelector->SetVisible(false);
  ContiguousSelector->SetScheduleSelector(ScheduleSelector);
  Panel_LiveSelectorSingle = NewFormPanel(this, u"Panel_LiveSelectorSingle", Panel_LiveSelector, alClient);
  const TSlideColumn live = NewSlideColumn(this, Panel_LiveSelectorSingle, 1,
                                            {u"Panel_LiveHeader", u"ToolButton_LiveSelectorViewSizer", u"Label_Live",
                                             u"Live", u"SlideSelector_Live", u"Frame_LiveOutlineView"});
  ToolButton_LiveSelectorViewSizer = live.Sizer;
  Label_Live = live.Label;
  SlideSelector_Live = live.List;
  Frame_LiveOutlineView = live.Ledger;
  Panel_LiveOutput = NewFormPanel(this, u"Panel_LiveOutput", SplitterItem_LivePreview, alClient);
  ToolBar_LiveOutput = NewFormPanel(this, u"ToolBar_LiveOutput", Panel_LiveOutput, alTop);
  ToolBar_LiveOutput->SetHeight(kToolBarHeight);
  ToolBar_GoBackLeft = NewFormPanel(this, u"ToolBar_GoBackLeft", ToolBar_LiveOutput, alLeft);
  ToolBar_GoBackLeft->SetWidth(76);
  ToolBar_GoBackLeft->SetVisible(false);
  ToolButton_GoBack = new ThxButton(this);
  ToolButton_GoBack->SetName(u"ToolButton_GoBack");
  ToolButton_GoBack->SetParent(ToolBar_GoBackLeft);
  ToolButton_GoBack->SetAlign(alClient);
  ToolButton_GoBack->SetCaption(u"Go Back");
  // The click goes through the action, so the button runs the same code as the action's other
  // uses. FMainActions is looked up at click time, and a missing set or action makes the click do
  // nothing.
  ToolButton_GoBack->OnClick = [this](ThxComponent*) {
    if (QAction* action = FMainActions ? FMainActions->Find(u"Action_GoBack") : nullptr) action->trigger();
  };
  ToolButton_LiveFoldBackOuputSelect = new ThxButton(this);
  ToolButton_LiveFoldBackOuputSelect->SetName(u"ToolButton_LiveFoldBackOuputSelect");
  ToolButton_LiveFoldBackOuputSelect->SetParent(ToolBar_LiveOutput);
  // The left position 76 equals the width of ToolBar_GoBackLeft, which puts this button to the
  // right of that toolbar when both are aligned left.
  ToolButton_LiveFoldBackOuputSelect->SetBounds(76, 0, 120, kToolBarHeight);
  ToolButton_LiveFoldBackOuputSelect->SetAlign(alLeft);
  ToolButton_LiveFoldBackOuputSelect->SetStyle(bsDropDown);
  ToolButton_LiveFoldBackOuputSelect->SetCaption(u"Live Output");
  ToolButton_LiveFoldBackOuputSelect->SetVisible(false);
  // The whole button opens the chooser, not only its arrow.
  ToolButton_LiveFoldBackOuputSelect->OnClick = [this](ThxComponent*) {
    if (!PopupMenu_Outputs) return;
    QWidget* button = ToolButton_LiveFoldBackOuputSelect->Widget();
    // The menu opens at the button's lower left corner. The point is taken in the button's own
    // coordinates and mapped to the screen, as popup expects global ones.
    PopupMenu_Outputs->popup(button->mapToGlobal(QPoint(0, button->height())));
  };
  if (PopupMenu_Outputs) ToolButton_LiveFoldBackOuputSelect->SetDropdownMenu(PopupMenu_Outputs);
  Label_LiveOutput = NewColumnLabel(this, u"Label_LiveOutput", u"Live Output", ToolBar_LiveOutput);
  Frame_LiveOutput = new TFrame_LivePreview(this);
  Frame_LiveOutput->SetName(u"Frame_LiveOutput");
  Frame_LiveOutput->SetParent(Panel_LiveOutput);
  Frame_LiveOutput->SetAlign(alClient);
  Frame_LiveOutput->SetFocusedControl(SlideSelector_Live);

  // The preview list works in partial editor mode; the live list is marked
  // as the live window and does not select on drops.
  SlideSelector_Prev->SetEditorMode(emPartial);
  SlideSelector_Live->SetLiveWindow(true);
  Frame_LiveOutlineView->OutlineEdit->SetLiveWindow(true);
  // The preview ledger selects several slides and drags them.
  Frame_PrevOutlineView->OutlineEdit->SetMultiSelect(true);
  Frame_PrevOutlineView->OutlineEdit->SetCanDrag(true);
  for (ThxSlideSelector* list : {SlideSelector_Prev, SlideSelector_Live}) {
    // The lists get a plain pointer while the form's smart pointer keeps the ownership, so the
    // builder has to outlive the lists' use of it.
    list->SetThumbnailBuilderOwner(FSlideThumbnailBuilder.get());
    // The lambdas capture list by value, because the loop variable is gone by the time an event
    // arrives. The shared handlers learn from it which column fired.
    list->OnSelChange = [this, list](ThxComponent*) { SlideSelector_SelChange(list); };
    list->OnDBLClick = [this, list](ThxComponent*) { SlideSelector_DBLClick(list); };
    list->OnChange = [this, list](void*) { SlideSelectorChange(list); };
  }
  // The preview list's key-down shares the live handler, which ignores it.
  SlideSelector_Live->OnKeyDown = [this](ThxWinControl*, uint16_t& Key, TShiftState Shift) {
    LiveSlideKeyDown(Key, Shift);
  };
  ContiguousSelector->OnSelChange = [this](ThxComponent* Sender) {
    // A Sender that is not a slide selector reaches the handler as null, since the pointer cast
    // does not throw.
    ContiguousSelectorSelChange(dynamic_cast<ThxSlideSelectorBase*>(Sender));
  };
  // The strip's drops follow the schedule's drop rule.
  ContiguousSelector->OnDragOverEx = [this](ThxBaseSelector* Sender, ThxComponent* Source, int, int, int Index, int,
                                            bool& AcceptNew, bool& AcceptOver, bool& AcceptNode) {
    ContiguousSelectorDragOverEx(*ContiguousSelector, Sender, Source, Index, AcceptNew, AcceptOver, AcceptNode);
  };
  ContiguousSelector->OnResolveSource = [this](ThxComponent* Source) { return StripDropSource(Source); };
  ContiguousSelector->OnDragDrop = [this](ThxComponent*, ThxComponent*, int, int) { ContiguousSelectorDragDrop(); };
  ContiguousSelector->OnExit = [this](ThxWinControl*) { ContiguousSelectorExit(*ContiguousSelector); };
  // The ledgers: their drops, the slide changes and edits they report.
  for (TFrame_OutlineView* view : {Frame_PrevOutlineView, Frame_LiveOutlineView}) {
    ThxOutlineEdit* edit = view->OutlineEdit;
    // One pair of drop handlers serves both ledgers, and this flag, captured by value, tells them
    // which side the drop is on.
    const bool live = view == Frame_LiveOutlineView;
    edit->OnDragOverEx = [this, live](ThxOutlineEdit* Sender, ThxComponent* Source, int, int, int Index, TDragState,
                                      bool& AcceptNew, bool& AcceptOver) {
      Frame_OutlineViewOutlineEditDragOverEx(Sender, live, Source, Index, AcceptNew, AcceptOver);
    };
    edit->OnDragDrop = [this, edit, live](ThxControl*, ThxComponent* Source, int, int) {
      Frame_OutlineViewOutlineEditDragDrop(edit, live, Source);
    };
  }
  ThxOutlineEdit* liveLedger = Frame_LiveOutlineView->OutlineEdit;
  ThxOutlineEdit* prevLedger = Frame_PrevOutlineView->OutlineEdit;
  liveLedger->OnActiveSlideChange = [this, liveLedger](ThxComponent*) {
    Frame_LiveOutlineViewOutlineEditActiveSlideChange(*liveLedger);
  };
  liveLedger->OnShowChanged = [this, liveLedger](ThxComponent*) {
    Frame_LiveOutlineViewOutlineEditShowChanged(*liveLedger);
  };
  // A double click arrives as a left press with the double flag.
  liveLedger->OnMouseDown = [this, liveLedger](ThxControl*, TMouseButton Button, TShiftState Shift, int, int) {
    if (Button == mbLeft && (Shift & platform::ssDouble)) Frame_LiveOutlineViewOutlineEditDBLClick(*liveLedger);
  };
  liveLedger->OnKeyDown = [this](ThxWinControl*, uint16_t& Key, TShiftState Shift) {
    Frame_LiveOutlineViewOutlineEditKeyDown(Key, Shift);
  };
  prevLedger->OnActiveSlideChange = [this, prevLedger](ThxComponent*) {
    Frame_PrevOutlineViewOutlineEditActiveSlideChange(*prevLedger);
  };
  prevLedger->OnShowChanged = [this, prevLedger](ThxComponent*) {
    Frame_PrevOutlineViewOutlineEditShowChanged(*prevLedger);
  };
  // A theme dropped on the resource preview goes to what the preview
  // column shows: its ledger view or its slide list.
  OnPreviewThemeDrop = [this](ThxPresentationSelector* Themes) {
    if (!Themes) return false;
    // The ledger is asked first and needs three things: ledger mode on, the view visible and a
    // presentation in it. It then reports the drop as taken, while the slide list passes on what
    // its own AddTheme returns. With nothing to take the theme the result is false.
    if (FPrevLedger && Frame_PrevOutlineView->Visible() && Frame_PrevOutlineView->OutlineEdit->Presentation()) {
      Frame_PrevOutlineView->OutlineEdit->AddTheme(Themes, -1);
      return true;
    }
    if (SlideSelector_Prev->Visible() && SlideSelector_Prev->CurrentPresentation())
      return SlideSelector_Prev->AddTheme(Themes, -1);
    return false;
  };
  ToolButton_PrevSelectorViewSizer->OnClick = [this](ThxComponent*) { SlideViewSizerClick(true); };
  ToolButton_LiveSelectorViewSizer->OnClick = [this](ThxComponent*) { SlideViewSizerClick(false); };

  // Each of the five splitters saves its position after sizing. OnChange is set on just the three
  // whose movement affects the live output preview.
  for (ThxSplitterPanel* splitter : {SplitterPanel_Top, SplitterPanel_LiveOutputAndSchedule,
                                     SplitterPanel_LiveAndPreview, SplitterPanel_Preview, SplitterPanel_Live})
    splitter->OnAfterSize = [this](ThxSplitterPanel* Sender) { SplitterPanel_AfterSize(Sender); };
  SplitterPanel_Live->OnChange = [this](ThxSplitterPanel*) { SplitterPanel_LiveChange(); };
  SplitterPanel_LiveOutputAndSchedule->OnChange = [this](ThxSplitterPanel*) {
    SplitterPanel_LiveOutputAndScheduleChange();
  };
  SplitterPanel_Top->OnChange = [this](ThxSplitterPanel*) { SplitterPanel_TopChange(); };

  ThxMainActions& a = Actions();
  // The view actions store a mode and then rebuild the layout. None of them passes
  // imStackedContiguous: the strip is a separate switch, saved as ContiguousScheduleEnabled.
  a.Bind(u"Action_ViewSideBySide", [this] { Action_ViewExecute(imSideBySide); });
  a.Bind(u"Action_ViewResourcePreview", [this] { Action_ViewExecute(imResourcePreview); });
  a.Bind(u"Action_ViewPreviewAndLiveCombined", [this] { Action_ViewExecute(imStacked); });
  a.Bind(u"Action_ViewLivePreviewLeft", [this] { Action_ViewLivePreviewExecute(lplLeft); });
  a.Bind(u"Action_ViewLivePreviewRight", [this] { Action_ViewLivePreviewExecute(lplRight); });
  a.Bind(u"Action_InterfaceColorLight", [this] { Action_InterfaceColorExecute(icLight); });
  a.Bind(u"Action_InterfaceColorDark", [this] { Action_InterfaceColorExecute(icDark); });
  a.Bind(u"Action_ShowHidePreview", [this] { Action_ShowHidePreviewExecute(); });

  // False means do not save: these calls put the current settings on screen, and writing them back
  // would be pointless.
  ApplyInterfaceMode(false);
  ApplyContiguousSetting(false);
  ApplyInterfaceColor(false);
}

// Cuts the links from the controls back to the form, without deleting the controls. The pointers
// are checked before use, so it can also run when the columns were not created.
void TFormZevarinthalMain::FreeLivePreviewColumns() {
  for (ThxSlideSelector* list : {SlideSelector_Prev, SlideSelector_Live}) {
    if (!list) continue;
    // The handlers go first, so that changes caused by FreeDataSource below cannot call back into
    // the form.
    list->OnSelChange = nullptr;
    list->OnDBLClick = nullptr;
    list->OnChange = nullptr;
    list->OnKeyDown = nullptr;
    list->FreeDataSource();
  }
  for (TFrame_OutlineView* view : {Frame_PrevOutlineView, Frame_LiveOutlineView}) {
    if (!view || !view->OutlineEdit) continue;
    ThxOutlineEdit* edit = view->OutlineEdit;
    edit->OnDragOverEx = nullptr;
    edit->OnDragDrop = nullptr;
    edit->OnActiveSlideChange = nullptr;
    edit->OnShowChanged = nullptr;
    edit->OnKeyDown = nullptr;
    edit->OnMouseDown = nullptr;
  }
  OnPreviewThemeDrop = nullptr;
  if (ContiguousSelector) {
    // The same order as for the lists: handlers off, then the items cleared, then the link to the
    // schedule selector dropped.
    ContiguousSelector->OnSelChange = nullptr;
    ContiguousSelector->OnDragOverEx = nullptr;
    ContiguousSelector->OnResolveSource = nullptr;
    ContiguousSelector->OnDragDrop = nullptr;
    ContiguousSelector->OnExit = nullptr;
    ContiguousSelector->ClearItems();
    ContiguousSelector->SetScheduleSelector(nullptr);
  }
  for (ThxSplitterPanel* splitter : {SplitterPanel_Top, SplitterPanel_LiveOutputAndSchedule,
                                     SplitterPanel_LiveAndPreview, SplitterPanel_Preview, SplitterPanel_Live}) {
    if (!splitter) continue;
    splitter->OnAfterSize = nullptr;
    splitter->OnChange = nullptr;
  }
}

// The form also counts as being sized while FForceProportionalSize is above zero, even when the
// base class says it is not.
bool TFormZevarinthalMain::GetInSize() { return ThxForm::GetInSize() || FForceProportionalSize > 0; }

// Side by side has one fixed place for the live output, the right, whatever FLivePreviewLoc holds.
// The other modes use the field.
ThxLivePreviewLoc TFormZevarinthalMain::LivePreviewLoc() {
  return InterfaceMode() == imSideBySide ? lplRight : FLivePreviewLoc;
}

// ---- Interface modes ----------------------------------------------------------------

void TFormZevarinthalMain::ApplyInterfaceMode(bool Save) {
  // Without the columns there is nothing to arrange, so a call before CreateLivePreviewColumns
  // does nothing.
  if (!SplitterPanel_Live) return;
  const ThxInterfaceMode mode = InterfaceMode();
  // Once the window has been shown, a call with the same mode and side is skipped, which spares a
  // rebuild of the whole upper half. The return also comes before the save, so such a call writes
  // nothing. Until the first showing, and while FLayoutBuilt is false, the layout is built
  // regardless.
  if (FInitialShown && FLayoutBuilt && mode == FLastInterfaceMode && LivePreviewLoc() == FLastLivePreviewLoc) return;
  FLayoutBuilt = true;
  FLastInterfaceMode = mode;
  // Counts the builds that got past the early return, not the calls.
  ++FLayoutBuilds;

  // Optional, because a hold makes sense just for a window already on screen. It lives to the end
  // of the method, so painting resumes after the last panel has moved and the splitter positions
  // are loaded.
  std::optional<TPaintHold> hold;
  bool previewShown = false;
  if (FInitialShown && Panel_Form->HandleAllocated()) {
    hold.emplace(Panel_Form);
    // The visible state is read before the preview is hidden, so that it can be put back at the
    // end. Reading it afterwards would give false.
    previewShown = Frame_LiveOutput->PreviewVisible();
    Frame_LiveOutput->SetPreviewVisible(false);
    Frame_LiveOutput->LockPreview();
  }
  const bool stacked = mode == imStacked || mode == imStackedContiguous;

  // Snap sizes.
  if (mode == imSideBySide) {
    SplitterPanel_Preview->SetSplitterSnap2(Frame_ResourcePreview->SnapHeight() + ToolBar_PreviewOutput->Height());
    SplitterPanel_Live->SetSplitterSnap2(Frame_LiveOutput->SnapHeight() + ToolBar_LiveOutput->Height());
  }

  // The live list's behaviour; the side of the live output preview follows
  // the mode, and the layout remembers the side placed here.
  FLivePreviewLoc = stacked ? lplLeft : lplRight;
  FLastLivePreviewLoc = LivePreviewLoc();
  SlideSelector_Live->SetNoSelectionValid(stacked);
  // In the stacked modes the live list gets the same partial editor mode that the preview list was
  // given at creation, and may have no selection. Otherwise it has no editor mode.
  SlideSelector_Live->SetEditorMode(stacked ? emPartial : emNone);
  ThxOutlineEdit* liveLedger = Frame_LiveOutlineView->OutlineEdit;
  // The ledger has to match the list it stands in for, so it gets the same rule for an empty
  // selection, plus the multiple selection and dragging that the preview ledger has.
  liveLedger->SetNoSelectionValid(stacked);
  liveLedger->SetMultiSelect(stacked);
  liveLedger->SetCanDrag(stacked);

  ThxMainActions& a = Actions();
  switch (mode) {
    case imResourcePreview:
    case imStacked:
    case imStackedContiguous: {
      // The live column alone; the resource preview sits in the resource
      // area, shown only beside the library lists.
      const bool resourcePreview = mode == imResourcePreview;
      CheckAction(a, resourcePreview ? u"Action_ViewResourcePreview" : u"Action_ViewPreviewAndLiveCombined");
      ArrangeResourceArea();
      SplitterItem_LivePreview->SetDefaultSnapped(!resourcePreview);
      // SplitterPanel_Live may sit inside the splitter hidden here, so it must move out to
      // Panel_LiveSelectorAndOutput below. Left inside, the live column would vanish along with
      // the preview column.
      SplitterPanel_LiveAndPreview->SetVisible(false);
      // Horizontal puts the two parts next to each other, the live list on the left and the output
      // on the right. Side by side uses vertical, with the list above the output.
      SplitterPanel_Live->SetSplitterLayout(slHorizontal);
      SplitterPanel_Live->SetParent(Panel_LiveSelectorAndOutput);
      Frame_ResourcePreview->SetParent(Panel_ResourcePreview);
      Frame_ResourcePreview->SetFullPlayer(false);
      Panel_ResourcePreview->SetVisible(resourcePreview);
      Frame_ResourcePreview->SetVisible(resourcePreview);
      PlaceLivePreview(LivePreviewLoc());
      EnableAction(a, u"Action_ViewLivePreviewLeft", true);
      if (!resourcePreview) ApplyContiguousSetting(false);
      break;
    }
    case imSideBySide:
      ArrangeResourceArea();
      SplitterItem_LivePreview->SetDefaultSnapped(true);
      CheckAction(a, u"Action_ViewSideBySide");
      SplitterPanel_LiveAndPreview->SetVisible(true);
      SplitterPanel_Live->SetSplitterLayout(slVertical);
      // Puts the live column back into its half of the splitter, undoing the move made by the
      // other modes.
      SplitterPanel_Live->SetParent(SplitterItem_Live);
      // The resource preview now plays below the preview list. Its panel in the resource area is
      // left empty by this move and is hidden a few steps on.
      Frame_ResourcePreview->SetParent(Panel_Preview);
      Frame_ResourcePreview->SetFullPlayer(true);
      Frame_ResourcePreview->SetVisible(true);
      Panel_ResourcePreview->SetVisible(false);
      PlaceLivePreview(lplRight);
      // The left side cannot be chosen here, in line with LivePreviewLoc, which returns the right
      // for this mode.
      EnableAction(a, u"Action_ViewLivePreviewLeft", false);
      break;
  }
  // Covers leaving the strip for a mode that is not stacked: the strip is still visible, and this
  // call brings the single list back. The stacked modes have already made the call in their own
  // branch.
  if (!stacked && ContiguousSelector->Visible()) ApplyContiguousSetting(false);
  // The live splitter now divides its width, so its second part snaps at the smallest width of the
  // transport controls instead of at a height.
  if (mode != imSideBySide)
    SplitterPanel_Live->SetSplitterSnap2(TransportMinWidth());
  Frame_LiveOutputResize();
  Frame_ResourcePreviewResize();

  if (FInitialShown) {
    FLastPrevHash.clear();
    BindResourcePreview();
    hxImageButton_ResourceSelect(0);
    SplitterPanel_Live->ResizePanels(false);
  }
  // Positions are loaded after the panels have their new parents and directions, so they apply to
  // the final arrangement. The resource preview mode passes 0.56 as default, the share set at
  // creation: of 1000 pixels the list gets 560 and the output 440.
  LoadSplitterSize(SplitterPanel_Preview, -1);
  LoadSplitterSize(SplitterPanel_Live, mode == imResourcePreview ? 0.56 : -1);
  // The hold exists exactly when the preview was hidden and locked above, so it also decides
  // whether to undo that. The visible state is set while the preview is still locked, and the
  // unlock comes last.
  if (hold) {
    Frame_LiveOutput->SetPreviewVisible(previewShown);
    Frame_LiveOutput->UnLockPreview();
  }
  if (Save) {
    // The stored mode is written, not the local one, because the strip is kept under a setting of
    // its own.
    WriteUserSetting(u"InterfaceMode", dtInt, ThxVariant::Int(int(StoredInterfaceMode())));
    ++FLayoutSaves;
  }
}

// Asks the frame for its size limits and keeps the smallest width. The four values start at 0, so
// a limit the frame leaves alone counts as none.
int TFormZevarinthalMain::TransportMinWidth() {
  int minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
  Frame_LiveOutput->FrameConstrainedResize(minWidth, minHeight, maxWidth, maxHeight);
  return minWidth;
}

// Moves three panels together: the live output, the schedule and the live selector. On the left,
// the output sits above the schedule and the selector fills the column area alone; on the right,
// the selector and the output share SplitterPanel_Live. The splitter being emptied is hidden
// before the moves and the one being filled is shown after them.
void TFormZevarinthalMain::PlaceLivePreview(ThxLivePreviewLoc Loc) {
  if (!SplitterPanel_Live) return;
  if (Loc == lplLeft) {
    SplitterPanel_Live->SetVisible(false);
    Panel_LiveOutput->SetParent(SplitterItem_LivePreviewLeft);
    Panel_Schedule->SetParent(SplitterItem_Schedule);
    // The selector has to leave SplitterPanel_Live, which was just hidden, or it would be hidden
    // with it.
    Panel_LiveSelector->SetParent(Panel_LiveSelectorAndOutput);
    SplitterPanel_LiveOutputAndSchedule->SetVisible(true);
  } else {
    SplitterPanel_LiveOutputAndSchedule->SetVisible(false);
    Panel_LiveOutput->SetParent(SplitterItem_LivePreview);
    Panel_Schedule->SetParent(SplitterItem_TopLeft);
    Panel_LiveSelector->SetParent(SplitterItem_LiveSelector);
    SplitterPanel_Live->SetVisible(true);
  }
  // The live output is the first panel of this splitter, hence snap 1. In SplitterPanel_Live it is
  // the second, where snap 2 applies.
  SplitterPanel_LiveOutputAndSchedule->SetSplitterSnap1(Frame_LiveOutput->SnapHeight() + ToolBar_LiveOutput->Height());
  LoadSplitterSize(SplitterPanel_LiveOutputAndSchedule, -1);
}

void TFormZevarinthalMain::ApplyContiguousSetting(bool Save) {
  if (!ContiguousSelector) return;
  // The strip shows in this one mode; every other mode gets the single list and its header. The
  // mode is read afresh, so callers must have stored their choice beforehand.
  if (InterfaceMode() == imStackedContiguous) {
    ContiguousSelector->SetVisible(true);
    Panel_LiveSelectorSingle->SetVisible(false);
    Frame_LiveOutput->SetFocusedControl(ContiguousSelector);
    // The list is updated once the strip is visible and the single list is gone.
    ContiguousSelector->UpdateList();
  } else {
    Panel_LiveSelectorSingle->SetVisible(true);
    ContiguousSelector->SetVisible(false);
  }
  // The switch's own value is written, not what is on screen.
  if (Save) WriteUserSetting(u"ContiguousScheduleEnabled", dtBoolean, ThxVariant::Bool(ContiguousScheduleEnabled()));
}

void TFormZevarinthalMain::ApplyInterfaceColor(bool Save) {
  // With visual themes off nothing happens at all, so neither the check mark nor the setting
  // changes.
  if (!VisualThemesOn()) return;
  const ThxInterfaceColorType color = ThemeColors().InterfaceColor();
  CheckAction(Actions(), color == icDark ? u"Action_InterfaceColorDark" : u"Action_InterfaceColorLight");
  // The first call at start ends here, with just the check mark set. The rest is for a colour the
  // user has changed.
  if (!Save) return;
  WriteUserSetting(u"InterfaceColor", dtInt, ThxVariant::Int(int(color)));
  // The palette and the controls' colours follow the new interface colour.
  InitTheme();
  MainThemeChanged();
}

void TFormZevarinthalMain::WriteUserSetting(const std::u16string& Name, ThxFieldType Type, const ThxVariant& Value) {
  // Without a live global theme there is no place to keep the value, and the choice lasts for as
  // long as the program holds it.
  if (!FLiveGlobalTheme) return;
  try {
    // Two steps: the value goes into the theme's global style, then the options write the theme's
    // property set, if it has one. An exception from either is logged and goes no further, so a
    // failed save does not break off the layout change that asked for it.
    FLiveGlobalTheme->SetGlobalStylePropertyValue(u"U", u"User_Settings", Name, Type, Value);
    if (ThxPropertySet* globals = FLiveGlobalTheme->Globals())
      GlobalOptions().WriteUserSettings(*globals, u"User_Settings");
  } catch (const std::exception& e) {
    LogOnce("main-layout-save", std::string("Main window: the layout choice was not saved: ") + e.what());
  }
}

void TFormZevarinthalMain::Frame_LiveOutputResize() {
  if (!Frame_LiveOutput) return;
  const int snap = Frame_LiveOutput->SnapHeight() + ToolBar_LiveOutput->Height();
  // On the left, the output shares a splitter with the schedule, so that splitter's snap has to
  // follow the frame's height too.
  if (LivePreviewLoc() == lplLeft) SplitterPanel_LiveOutputAndSchedule->SetSplitterSnap1(snap);
  // A height for the stacked column of side by side, a width for the other modes, where this
  // splitter divides left and right.
  SplitterPanel_Live->SetSplitterSnap2(InterfaceMode() == imSideBySide ? snap : TransportMinWidth());
}

void TFormZevarinthalMain::Frame_ResourcePreviewResize() {
  if (!Frame_ResourcePreview || !SplitterPanel_Preview) return;
  SplitterPanel_Preview->SetSplitterSnap2(Frame_ResourcePreview->SnapHeight() + ToolBar_PreviewOutput->Height());
}

// ---- View actions -------------------------------------------------------------------

void TFormZevarinthalMain::Action_ViewExecute(ThxInterfaceMode Mode) {
  // The mode must be stored first, because ApplyInterfaceMode takes no mode and reads it through
  // InterfaceMode().
  SetStoredInterfaceMode(Mode);
  ApplyInterfaceMode(true);
}

void TFormZevarinthalMain::Action_ViewLivePreviewExecute(ThxLivePreviewLoc Loc) {
  FLivePreviewLoc = Loc;
  ApplyInterfaceMode(true);
}

void TFormZevarinthalMain::Action_InterfaceColorExecute(int Color) {
  // Choosing the colour already in use ends here and spares a full restyling of the window.
  if (Color == int(ThemeColors().InterfaceColor())) return;
  ThemeColors().SetInterfaceColor(ThxInterfaceColorType(Color));
  ApplyInterfaceColor(true);
}

void TFormZevarinthalMain::Action_ShowHidePreviewExecute() {
  if (!SplitterPanel_Live) return;
  QAction* action = Actions().Find(u"Action_ShowHidePreview");
  auto caption = [action](const char* Text) {
    // The toggle works without its action too; there is then just no text to change.
    if (!action) return;
    action->setText(QString::fromUtf8(Text));
    action->setToolTip(QString::fromUtf8(Text));
  };
  // A share of 1.0 gives the whole splitter to the list and means the preview is hidden. The exact
  // comparison works because hiding sets exactly 1.0f. From 0.56, the first call remembers 0.56
  // and sets 1.0, and the next call sets 0.56 again.
  if (SplitterPanel_Live->Percent() != 1.0f) {
    Frame_LiveOutput->SetPreviewVisible(false);
    FLastPreviewPercent = SplitterPanel_Live->Percent();
    SplitterPanel_Live->SetPercent(1.0f);
    caption("Show Preview");
  } else {
    if (FLastPreviewPercent <= 0) {
      // A splitter without width has no share to give; it stays as it is.
      const int width = SplitterPanel_Live->Width();
      if (width <= 0) return;
      FLastPreviewPercent = std::clamp(float(SplitterPanel_Live->SplitterSnap2()) / float(width), 0.0f, 1.0f);
    }
    SplitterPanel_Live->SetPercent(FLastPreviewPercent);
    caption("Hide Preview");
  }
  // Both directions end in this save, so the preview's state is kept with the splitter's position.
  // The return for a splitter without width skips it.
  SaveSplitterSize(SplitterPanel_Live);
}

// ---- Splitters ----------------------------------------------------------------------

void TFormZevarinthalMain::LoadSplitterSize(ThxSplitterPanel* Splitter, double DefaultPercent) {
  if (!Splitter) return;
  // The options do not work on the splitter itself but through this small wrapper around it.
  ThxSplitterSizes sizes(*Splitter);
  try {
    // When reading fails the splitter keeps the position it has and the layout goes on; the error
    // is logged.
    GlobalOptions().LoadSplitterSize(sizes, DefaultPercent);
  } catch (const std::exception& e) {
    LogOnce("main-splitter-load", std::string("Main window: splitter sizes not read: ") + e.what());
  }
}

void TFormZevarinthalMain::SaveSplitterSize(ThxSplitterPanel* Splitter) {
  if (!Splitter) return;
  // Saving is started from splitter events, so an error is logged here and not passed on to the
  // control that raised the event.
  try {
    GlobalOptions().SaveSplitterSize(ThxSplitterSizes(*Splitter));
  } catch (const std::exception& e) {
    LogOnce("main-splitter-save", std::string("Main window: splitter sizes not saved: ") + e.what());
  }
}

void TFormZevarinthalMain::SplitterPanel_AfterSize(ThxSplitterPanel* Splitter) { SaveSplitterSize(Splitter); }

void TFormZevarinthalMain::SplitterPanel_LiveChange() {
  // When the output is on the right it is the second part of this splitter, so a first share of
  // 1.0 leaves it no room and it is hidden. On the left it is not in this splitter, and the change
  // does not concern it.
  if (LivePreviewLoc() == lplRight) Frame_LiveOutput->SetPreviewVisible(SplitterPanel_Live->Percent() != 1.0f);
}

void TFormZevarinthalMain::SplitterPanel_LiveOutputAndScheduleChange() {
  if (LivePreviewLoc() != lplLeft) return;
  // Here the output is the first part, so the hidden position is 0.0, the opposite end from
  // SplitterPanel_LiveChange.
  Frame_LiveOutput->SetPreviewVisible(SplitterPanel_LiveOutputAndSchedule->Percent() != 0.0f);
  Frame_LiveOutput->UpdateThumbnailPreviewProps();
}

void TFormZevarinthalMain::SplitterPanel_TopChange() {
  // Moving this splitter changes the width of the schedule side, which matters to the preview just
  // while it sits there.
  if (LivePreviewLoc() == lplLeft) Frame_LiveOutput->UpdateThumbnailPreviewProps();
}

void TFormZevarinthalMain::SplitterPanel_MainChange() {
  // Unlike the other handlers it does not ask for the side. The frame is checked because this can
  // run without the columns.
  if (Frame_LiveOutput) Frame_LiveOutput->UpdateThumbnailPreviewProps();
}

// ---- Theme change -------------------------------------------------------------------

void TFormZevarinthalMain::MainThemeChanged() {
  // The ledgers restyle one after the other; the hold turns that into a single repaint of the
  // form's panel.
  TPaintHold hold(Panel_Form);
  // A theme change may come without the ledgers in place, so both are checked.
  for (TFrame_OutlineView* view : {Frame_PrevOutlineView, Frame_LiveOutlineView})
    if (view) view->ThemeChanged();
  UpdateLiveFoldBackOutputButton();
}

// ---- What the probes print ----------------------------------------------------------

std::string TFormZevarinthalMain::LayoutParentsText() const {
  std::ostringstream out;
  // Three chains in one line, to show where the moving controls sit. In side by side the text
  // begins "SplitterPanel_Live<SplitterItem_Live", in the other modes
  // "SplitterPanel_Live<Panel_LiveSelectorAndOutput".
  out << "SplitterPanel_Live<" << ParentChain(SplitterPanel_Live) << " Panel_LiveOutput<"
      << ParentChain(Panel_LiveOutput) << " Frame_ResourcePreview<" << ParentChain(Frame_ResourcePreview);
  return out.str();
}

}  // namespace zv
