// The main window's answers to its two slide lists (the preview list and
// the live list), their ledger views and the contiguous strip: the slide
// hot keys, selection changes that become go-live requests, double clicks,
// content changes handed to the schedule, the switch between thumbnails
// and ledger view with its view-sizer icon, and the view kept per
// presentation type.
//
// The go-live path moves the live list's selection itself; while it does
// (FLockSlideSelector_LiveSelChange above 0) the lists' events do nothing,
// so a selection the window made never comes back as a request.
#include "main.h"

#include <QWidget>
#include <algorithm>
#include <sstream>

#include "HX.AdvEditFormat.h"
#include "HX.Strings.h"
#include "ZV.HotKeys.h"
#include "ZV.MainServices.h"
#include "ZV.Options.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.ShowControllerPainting.h"
#include "ZVctrl.OutlineEdit.VCL.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "ZVctrl.ScheduleSelector.h"
#include "ZVctrl.SlideSelector.VCL.h"
#include "ZVctrl.SlideSelectorSchedule.VCL.h"
#include "HXctrl.PreviewWin.VCL.h"
#include "HXctrl.SelectorLayout.h"
#include "ZVframe.ContiguousSelectorItem.VCL.h"
#include "ZVframe.ContiguousSelector.VCL.h"
#include "ZVframe.LivePreview.VCL.h"
#include "ZVframe.OutlineView.VCL.h"
#include "ZVframe.PresentationPreview.VCL.h"
#include "ZVframe.SlideViewSizer.VCL.h"

namespace zv {

namespace {

// Windows virtual key codes, the form in which ProcessKeyDown of the lists and the outline editor
// takes its keys.
constexpr uint16_t kVKReturn = 13;
constexpr uint16_t kVKEnd = 35;
constexpr uint16_t kVKHome = 36;
constexpr uint16_t kVKLeft = 37;
constexpr uint16_t kVKRight = 39;

// What a slide hot key asks for, apart from the key that was pressed, so the preview and live
// handlers share one mapping.
enum class TSlideKey { skNone, skNext, skPrev, skFirst, skLast };

// The tests run in this order and the first match wins, which decides the outcome if one key is
// assigned to two commands.
TSlideKey SlideKeyOf(uint16_t Key, TShiftState Shift) {
  if (IsSlideNextKey(Key, Shift)) return TSlideKey::skNext;
  if (IsSlidePrevKey(Key, Shift)) return TSlideKey::skPrev;
  if (IsSlideFirstKey(Key, Shift)) return TSlideKey::skFirst;
  if (IsSlideLastKey(Key, Shift)) return TSlideKey::skLast;
  return TSlideKey::skNone;
}

// A null presentation gives an empty hash, so two nulls would compare as equal; the callers that
// compare hashes rule out null first.
std::u16string HashOf(ThxPresentation* Presentation) {
  return Presentation ? ThxPresentationsLoader::PresentationToHash(Presentation) : std::u16string();
}

// The list's presentation at a 1-based list index; null outside it.
ThxSlide* ListSlideAt(ThxPresentation* Presentation, int Index) {
  // Lists count slides from 1 and presentations from 0: index 3 is Slides(2), while 0 and
  // SlideCount() + 1 give null.
  if (!Presentation || Index < 1 || Index > Presentation->SlideCount()) return nullptr;
  return Presentation->Slides(Index - 1);
}

// The list as the settings store keeps it per presentation type.
class TSlideListSettings : public IzvZoomTextList {
 public:
  // Holds a reference and no copy: what the store writes through the setters reaches the list at
  // once, and the adapter must not outlive the list.
  explicit TSlideListSettings(ThxSlideSelector& List) : FList(List) {}
  std::u16string GetName() const override { return FList.GetName(); }
  int32_t GetUserZoom() const override { return FList.UserZoom(); }
  void SetUserZoom(int32_t Zoom) override { FList.SetUserZoom(Zoom); }
  bool GetShowText() const override { return FList.ShowText(); }
  void SetShowText(bool Value) override { FList.SetShowText(Value); }

 private:
  ThxSlideSelector& FList;
};

}  // namespace

// ---- Keys ---------------------------------------------------------------------------

bool TFormZevarinthalMain::PreviewSlideKeyDown(uint16_t& Key, TShiftState Shift) {
  const TSlideKey kind = SlideKeyOf(Key, Shift);
  // False leaves Key as it was, so the key can still serve something else.
  if (kind == TSlideKey::skNone || !SlideSelector_Prev) return false;
  if (SlideSelector_Prev->Visible()) {
    if (kind == TSlideKey::skNext || kind == TSlideKey::skPrev) {
      uint16_t key = kind == TSlideKey::skNext ? kVKRight : kVKLeft;
      // A step is passed on as an arrow key, so the list's own key handling decides where it
      // leads. The local copy keeps that handling from changing the caller's Key.
      SlideSelector_Prev->ProcessKeyDown(key, {});
    } else if (SlideSelector_Prev->Count() > 0) {
      // First and last set the selection directly, counted from 1. The test for an empty list
      // above keeps index 1 or 0 from being set where no slide exists.
      SlideSelector_Prev->SetSelectedIndex(kind == TSlideKey::skFirst ? 1 : SlideSelector_Prev->Count());
    }
  } else if (Frame_PrevOutlineView && Frame_PrevOutlineView->Visible()) {
    // The outline view gets all four commands as keys, first and last as Home and End.
    uint16_t key = kind == TSlideKey::skNext    ? kVKRight
                   : kind == TSlideKey::skPrev  ? kVKLeft
                   : kind == TSlideKey::skFirst ? kVKHome
                                                : kVKEnd;
    Frame_PrevOutlineView->OutlineEdit->ProcessKeyDown(key, {});
  }
  // The hot key counts as used even when neither view is visible or the list is empty.
  Key = 0;
  return true;
}

bool TFormZevarinthalMain::LiveSlideKeyDown(uint16_t& Key, TShiftState Shift) {
  // While the window moves the live selection itself, every key is swallowed, not just the slide
  // keys, so no second request starts inside the first.
  if (FLockSlideSelector_LiveSelChange > 0) {
    Key = 0;
    return true;
  }
  // Return clears the switches and then still goes through the hot key test, so it can also step
  // if it is assigned to a slide command.
  if (Key == kVKReturn) ClearLiveSwitches();
  const TSlideKey kind = SlideKeyOf(Key, Shift);
  if (kind == TSlideKey::skNone) return false;
  // The live item steps on every switched-on output together.
  ThxPaintedShowController* live = LiveController();
  if (!live) return false;
  ThxSlide* target = nullptr;
  {
    // The lock covers reading the current item and choosing the target; it is released at the end
    // of this block, before GoLiveSlide is called.
    ThxScopedModelLock<ThxShowController> lock(live);
    ThxPresentation* p = live->GetCurrentPresentation();
    if (!p) return false;
    // The wanted slide number, counted from 1. On slide 3 of 5, next gives 4 and so Slides(3); on
    // slide 5 it gives 6, which the range test rejects, leaving no target.
    const int n = kind == TSlideKey::skFirst  ? 1
                  : kind == TSlideKey::skLast ? p->SlideCount()
                                              : p->CurrentSlideNum() + (kind == TSlideKey::skNext ? 1 : -1);
    if (n >= 1 && n <= p->SlideCount()) target = p->Slides(n - 1);
  }
  // Recorded for each handled key, also when the item is at its end and no slide changes.
  FLastRan = kind == TSlideKey::skNext   ? "LiveSlideNext"
             : kind == TSlideKey::skPrev ? "LiveSlidePrev"
             : kind == TSlideKey::skFirst ? "LiveSlideFirst"
                                          : "LiveSlideLast";
  // Without a target, or with the slide that is live already, nothing is sent, yet the key is used
  // up below so it does not act elsewhere.
  if (target && target != live->GetCurrentSlide()) GoLiveSlide(target);
  Key = 0;
  return true;
}

// SlideNo counts from 1. False means there is no live output, no live item or no slide of that
// number; ListSlideAt copes with the missing item.
bool TFormZevarinthalMain::GoLiveSlideNo(int SlideNo) {
  ThxPaintedShowController* live = LiveController();
  if (!live) return false;
  ThxSlide* slide = nullptr;
  {
    ThxScopedModelLock<ThxShowController> lock(live);
    slide = ListSlideAt(live->GetCurrentPresentation(), SlideNo);
  }
  if (!slide) return false;
  GoLiveSlide(slide);
  return true;
}

// ---- Selection, double click, content change ----------------------------------------

void TFormZevarinthalMain::SlideSelector_SelChange(ThxSlideSelector* Sender) {
  // Only the list with the keyboard focus speaks for the user; a selection set by code in a list
  // without focus is ignored here.
  if (!Sender || FLockSlideSelector_LiveSelChange > 0 || !Sender->Focused()) return;
  if (Sender == SlideSelector_Prev) {
    if (InterfaceMode() != imSideBySide || Sender->SelectedIndex() < 1 || !Frame_ResourcePreview) return;
    ThxPresentation* listed = Sender->CurrentPresentation();
    ThxPresentation* shown = Frame_ResourcePreview->CurrentPresentation();
    // The index is about to be carried from one presentation object to another, so both must be
    // the same item with the same number of slides; otherwise it could mean a different slide.
    if (!listed || !shown || listed->UID() != shown->UID() || listed->SlideCount() != shown->SlideCount()) return;
    // Taken from the presentation the preview shows and not from the listed one, since the preview
    // needs one of its own slides.
    ThxSlide* slide = ListSlideAt(shown, Sender->SelectedIndex());
    if (slide && Frame_ResourcePreview->CurrentSlide() != slide) Frame_ResourcePreview->SetCurrentSlide(slide);
    return;
  }
  ThxPresentation* listed = Sender->CurrentPresentation();
  if (!listed) return;
  // An empty selection takes this path as well as a multiple one.
  if (Sender->SelectedCount() != 1) {
    // A second slide selected with Shift or Ctrl previews the item.
    GoLivePresentation(listed, false, false, true);
    return;
  }
  ThxPaintedShowController* live = LiveController();
  ThxPresentation* livePres = nullptr;
  if (live) {
    // Held just long enough to fetch the pointer; the hash comparison and the go-live calls run
    // after it is released.
    ThxScopedModelLock<ThxShowController> lock(live);
    livePres = live->GetCurrentPresentation();
  }
  // The live output holds its own themed copy: the same item by content
  // hash or by uid.
  if (!livePres || (HashOf(listed) != HashOf(livePres) && listed->UID() != livePres->UID())) {
    // GoLivePresentation gets no slide number, so the chosen slide is set on the presentation
    // first.
    listed->SetCurrentSlideNumLow(Sender->SelectedIndex());
    GoLivePresentation(listed, false, false, false);
    return;
  }
  // The item is live already, so the same index is looked up in the live copy and only the slide
  // changes. An index outside that copy sends nothing.
  if (ThxSlide* slide = ListSlideAt(livePres, Sender->SelectedIndex())) GoLiveSlide(slide);
}

void TFormZevarinthalMain::SlideSelector_DBLClick(ThxSlideSelector* Sender) {
  // On the live list a double click sends no slide; it clears the live switches, provided a slide
  // is selected.
  if (Sender == SlideSelector_Live) {
    if (Sender->SelectedIndex() >= 1) ClearLiveSwitches();
    return;
  }
  PreviewDBLClick();
}

// What a double click does depends on the mode: in the resource preview mode it activates the
// library item, in the others it sends the library item live.
void TFormZevarinthalMain::PreviewDBLClick() {
  if (InterfaceMode() == imResourcePreview)
    ActivateLibraryItem();
  else
    GoLiveLibrary(false);
}

void TFormZevarinthalMain::SlideSelectorChange(ThxSlideSelector* Sender) {
  if (!Sender || !Sender->Focused()) return;
  ThxPresentation* listed = Sender->CurrentPresentation();
  // The live list's changes go back to the schedule only in stacked mode; the other lists' changes
  // do so in every mode while the schedule is the go-live context.
  if (GoLiveContext() == glcSchedule && (Sender != SlideSelector_Live || InterfaceMode() == imStacked) && listed &&
      ScheduleSelector) {
    ScheduleSelector->UpdatePresentation(listed);
    Sender->Invalidate();
    // Sets the mark that the close question and the Save action look at, so an edit made in a
    // slide list counts as an unsaved change of the schedule.
    ScheduleSelector->SetModified(true);
  }
  // Independent of the schedule part above: side by side, the large preview reloads the changed
  // item whatever the go-live context is.
  if (InterfaceMode() == imSideBySide && Sender == SlideSelector_Prev && listed && Frame_ResourcePreview)
    Frame_ResourcePreview->LoadPresentation(listed);
}

// ---- The contiguous strip -----------------------------------------------------------

void TFormZevarinthalMain::ContiguousSelectorSelChange(ThxSlideSelectorBase* Sender) {
  // Another kind of selector gives null here and is ignored, since only schedule lists carry the
  // row id and hash needed below.
  auto* list = dynamic_cast<ThxSlideSelectorSchedule*>(Sender);
  if (!list || FLockSlideSelector_LiveSelChange > 0 || !list->Focused()) return;
  // All that is needed from the list is copied before the schedule follows. After UpdateSelected
  // the code uses these copies alone, so a strip changed by that call cannot alter the request.
  const int selectedCount = list->SelectedCount();
  const int selectedIndex = list->SelectedIndex();
  const int64_t presRowID = list->PresRowID();
  const std::u16string hash = list->Hash();
  // A drag inside the strip does not move the schedule's selection.
  if (InterfaceMode() == imStackedContiguous && !ContiguousSelector->DragObject() && GoLiveContext() == glcSchedule &&
      ScheduleSelector) {
    // The schedule follows without a preview of its own: one would mark
    // the live item in the strip again and drop the slide just chosen.
    struct TFollowing {
      // Holds the caller's flag by reference: raised for the one UpdateSelected call and lowered
      // on leaving the block, also by an exception. It lowers to false and not to the earlier
      // value, so the block must not be nested.
      bool& Flag;
      explicit TFollowing(bool& Value) : Flag(Value) { Flag = true; }
      ~TFollowing() { Flag = false; }
    } following(FScheduleFollowsStrip);
    ScheduleSelector->UpdateSelected(presRowID, list);
  }
  // None or several selected slides go through the schedule with true; a single slide is first
  // tried as a change within the live item.
  if (selectedCount != 1) {
    GoLiveSchedule(true);
    return;
  }
  ThxPaintedShowController* live = LiveController();
  if (live) {
    ThxSlide* slide = nullptr;
    {
      ThxScopedModelLock<ThxShowController> lock(live);
      ThxPresentation* livePres = live->GetCurrentPresentation();
      // Row and content must both match. The same row with edited content has another hash, and a
      // second row with equal content has another id; both go on to GoLiveSchedule below.
      if (livePres && livePres->dbid() == presRowID && LiveItemHash(livePres) == hash)
        slide = ListSlideAt(livePres, selectedIndex);
    }
    if (slide) {
      // The live item itself: only its slide changes, nothing is reloaded.
      live->GoLive(lsSlide, slide, true, true);
      return;
    }
  }
  // Reached without a live output, with another item live, or when the index lies outside the live
  // item.
  GoLiveSchedule(false);
}

// ---- Thumbnails or ledger view ------------------------------------------------------

bool TFormZevarinthalMain::LoadLedger(TFrame_OutlineView* View, ThxPresentation* Presentation, bool WantSelected) {
  // False covers missing arguments as well as a failed load. ApplySlideListView answers it by
  // keeping the thumbnails, so an exception here does not leave the column without a view.
  if (!View || !Presentation) return false;
  try {
    // The editor's window is made before the presentation is handed over.
    View->OutlineEdit->HandleNeeded();
    View->OutlineEdit->UpdatePresentation(Presentation, WantSelected);
    return true;
  } catch (const std::exception& e) {
    LogOnce("main-ledger-view", std::string("Main window: the ledger view cannot show items: ") + e.what());
    return false;
  }
}

// Tells what was last applied, which can differ from what was asked for when the ledger view could
// not load.
bool TFormZevarinthalMain::LedgerViewShown(bool IsPreview) const { return IsPreview ? FPrevLedger : FLiveLedger; }

void TFormZevarinthalMain::ApplySlideListView(bool IsPreview, ThxSlideSelector* List, bool Ledger,
                                              TFrame_OutlineView* OutlineView) {
  if (!List || !OutlineView) return;
  // In this mode the preview column is left alone, its flag included, so LedgerViewShown keeps its
  // earlier value.
  if (IsPreview && InterfaceMode() == imResourcePreview) return;
  ThxOutlineEdit* edit = OutlineView->OutlineEdit;
  const bool liveList = List == SlideSelector_Live;
  // Loads only on the change from thumbnails to ledger; a ledger view already visible keeps its
  // content.
  if (Ledger && !OutlineView->Visible() && List->CurrentPresentation()) {
    const bool was = edit->LiveWindow();
    // Set for the load alone and put back afterwards: on if this is the live list and no slide is
    // selected in it, off otherwise.
    edit->SetLiveWindow(liveList && List->SelectedCount() == 0);
    // A ledger view that cannot show the presentation leaves the thumbnails.
    Ledger = LoadLedger(OutlineView, List->CurrentPresentation(), !List->LiveWindow());
    edit->SetLiveWindow(was);
  }
  if (Ledger) {
    // The ledger view is shown and raised before the list is hidden, and the other branch keeps
    // the same order, so one of the two is visible throughout the switch.
    OutlineView->SetVisible(true);
    OutlineView->BringToFront();
    List->SetVisible(false);
  } else {
    // The way back: the list was hidden, so it takes over the presentation the ledger view holds
    // before it is shown.
    if (!List->Visible() && edit->Presentation()) {
      // A list hidden since the window opened has no display control yet.
      PrepareSlideList(List);
      const bool was = List->LiveWindow();
      List->SetLiveWindow(liveList && edit->SelectedCount() == 0);
      // The preview list asks for a selection every time, the live list only if the ledger view
      // had a slide selected, so a live column without a selection comes back without one.
      List->UpdatePresentation(edit->Presentation(), nullptr, IsPreview || edit->SelectedCount() > 0);
      List->SetLiveWindow(was);
    }
    List->SetVisible(true);
    List->BringToFront();
    OutlineView->SetVisible(false);
  }
  (IsPreview ? FPrevLedger : FLiveLedger) = Ledger;
  // The focus goes to the editor inside the outline frame and not to the frame. Remembering it in
  // the column's frame replaces the control that was just hidden.
  ThxWinControl* shown = Ledger ? static_cast<ThxWinControl*>(edit) : List;
  if (IsPreview) {
    if (Frame_ResourcePreview) Frame_ResourcePreview->SetFocusedControl(shown);
  } else if (Frame_LiveOutput) {
    Frame_LiveOutput->SetFocusedControl(shown);
  }
}

void TFormZevarinthalMain::ApplySlideListViewAndIcon(bool IsPreview, ThxSlideSelector* List, bool Ledger,
                                                     TFrame_OutlineView* OutlineView, ThxSpeedButton* ViewSizer) {
  ApplySlideListView(IsPreview, List, Ledger, OutlineView);
  // The icon is derived after the switch from the recorded view and the list's zoom, not from the
  // Ledger argument, so a ledger view that failed to load gets no ledger icon.
  if (!List || !ViewSizer) return;
  (IsPreview ? FPrevViewIcon : FLiveViewIcon) = SlideListViewIcon(LedgerViewShown(IsPreview), List->UserZoom());
}

void TFormZevarinthalMain::SlideViewSizerClick(bool IsPreview) {
  ThxSlideSelector* list = IsPreview ? SlideSelector_Prev : SlideSelector_Live;
  if (!list) return;
  // The icon names the present step and so selects the next: view_large leads to zoom 50,
  // view_medium to zoom 0, view_small to the ledger view, and view_list back to thumbnails at zoom
  // 100. Another name changes and saves nothing.
  const std::u16string icon = SlideListViewIcon(LedgerViewShown(IsPreview), list->UserZoom());
  bool ledger = false;
  if (icon == u"view_large")
    list->SetUserZoom(50);
  else if (icon == u"view_medium")
    list->SetUserZoom(0);
  else if (icon == u"view_small")
    ledger = true;
  else if (icon == u"view_list")
    list->SetUserZoom(100);
  else
    return;
  // Runs after the zoom is set, because the icon is worked out from it, and before the save, which
  // stores the view that was really applied.
  ApplySlideListViewAndIcon(IsPreview, list, ledger, IsPreview ? Frame_PrevOutlineView : Frame_LiveOutlineView,
                            IsPreview ? ToolButton_PrevSelectorViewSizer : ToolButton_LiveSelectorViewSizer);
  list->Invalidate();
  SaveSlideListView(IsPreview);
}

void TFormZevarinthalMain::SlideViewSizerChange(bool IsPreview, int Position, bool ShowText) {
  ThxSlideSelector* list = IsPreview ? SlideSelector_Prev : SlideSelector_Live;
  if (!list) return;
  // Position -1 stands for the ledger view; other values are the zoom itself, so 40 shows
  // thumbnails at zoom 40.
  const bool ledger = Position == -1;
  // Going to the ledger view leaves the list's zoom and text setting alone, so they still hold
  // when the thumbnails return.
  if (!ledger) {
    list->SetShowText(ShowText);
    list->SetUserZoom(Position);
  }
  ApplySlideListViewAndIcon(IsPreview, list, ledger, IsPreview ? Frame_PrevOutlineView : Frame_LiveOutlineView,
                            IsPreview ? ToolButton_PrevSelectorViewSizer : ToolButton_LiveSelectorViewSizer);
  list->Invalidate();
  SaveSlideListView(IsPreview);
}

// Chooses the type under which a column's view is stored: the preview item's for the preview, the
// live item's for the live list.
ThxPresentationType TFormZevarinthalMain::SlideListSavedType(bool IsPreview) {
  if (IsPreview) return PrevPresentationType();
  ThxPresentationType type = ptNone;
  if (ThxPaintedShowController* live = LiveController()) {
    ThxScopedModelLock<ThxShowController> lock(live);
    // The item with this uid does not count as content, so the type stays ptNone, as it does when
    // nothing is live.
    if (ThxPresentation* p = live->GetCurrentPresentation(); p && p->UID() != u"EMPTYBLACK") type = p->PresentationType();
  }
  // Side by side, a live column without an item of its own stores its view under the preview's
  // type; in the other modes ptNone remains and nothing is saved.
  if (type == ptNone && InterfaceMode() == imSideBySide) type = PrevPresentationType();
  return type;
}

void TFormZevarinthalMain::SaveSlideListView(bool IsPreview) {
  ThxSlideSelector* list = IsPreview ? SlideSelector_Prev : SlideSelector_Live;
  const ThxPresentationType type = SlideListSavedType(IsPreview);
  if (!list || type == ptNone) return;
  try {
    // The store reads zoom and text through the adapter during this call, so the list must have
    // its new values by now. A failure is logged and the view on screen stays.
    GlobalOptions().SaveSelectorSettings(TSlideListSettings(*list), LedgerViewShown(IsPreview), type);
  } catch (const std::exception& e) {
    LogOnce("main-slide-list-save", std::string("Main window: slide list view not saved: ") + e.what());
  }
}

void TFormZevarinthalMain::LoadSlideListView(bool IsPreview, ThxPresentationType Type) {
  ThxSlideSelector* list = IsPreview ? SlideSelector_Prev : SlideSelector_Live;
  if (!list) return;
  // Starts from the view now shown, so if the settings cannot be read the column normally stays as
  // it is.
  bool ledger = LedgerViewShown(IsPreview);
  try {
    TSlideListSettings settings(*list);
    // Zoom and text reach the list through the adapter, the choice of view comes back in ledger.
    // The apply step below runs in either case and brings view and icon into line.
    GlobalOptions().LoadSelectorSettings(settings, ledger, Type);
  } catch (const std::exception& e) {
    LogOnce("main-slide-list-load", std::string("Main window: slide list view not read: ") + e.what());
  }
  ApplySlideListViewAndIcon(IsPreview, list, ledger, IsPreview ? Frame_PrevOutlineView : Frame_LiveOutlineView,
                            IsPreview ? ToolButton_PrevSelectorViewSizer : ToolButton_LiveSelectorViewSizer);
}

// A list that has its display control is left alone, so this can be called ahead of each update.
void TFormZevarinthalMain::PrepareSlideList(ThxSlideSelector* List) {
  // The list's window and display control exist before it shows anything:
  // without them it takes no presentation.
  if (List && !List->ShowController()) {
    List->HandleNeeded();
    List->InitSelector();
  }
}

void TFormZevarinthalMain::ShowInSlideList(ThxSlideSelector* List, ThxPresentation* Presentation,
                                           bool WantSelected) {
  if (!List || !Presentation) return;
  PrepareSlideList(List);
  ThxPresentation* shown = List->CurrentPresentation();
  // Equal content is not enough: two rows with the same slides share a hash but differ in dbid,
  // and the list has to change over. When both agree, WantSelected has no effect.
  if (shown && HashOf(shown) == HashOf(Presentation) && shown->dbid() == Presentation->dbid()) return;
  List->UpdatePresentation(Presentation, nullptr, WantSelected);
}

// ---- Status -------------------------------------------------------------------------

std::string SelectorRowCentres(ThxBaseSelector* List, int Max) {
  // A missing or hidden list gives an empty string, so a status reader gets no positions of rows
  // that are not on the screen.
  std::string rows;
  if (!List || !List->Widget() || !List->Widget()->isVisible()) return rows;
  for (int i = 1; i <= std::min(List->Count(), Max); ++i) {
    const TRect r = List->GetItemRect(i);
    // The middle of the row in list coordinates, then moved to the screen: a row from 10 to 110
    // across and 0 to 60 down has its centre at 60,30 before the move.
    const QPoint at = List->Widget()->mapToGlobal(QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    rows += (rows.empty() ? "" : ";") + std::to_string(at.x()) + "," + std::to_string(at.y());
  }
  return rows;
}

// The centres of a ledger view's first Max slides: the middle of the first
// written line of each, where a click selects that slide.
static std::string LedgerSlideCentres(TFrame_OutlineView* View, int Max) {
  std::string rows;
  ThxOutlineEdit* edit = View ? View->OutlineEdit : nullptr;
  // Line positions exist only once the text is formatted, so an editor that has not been laid out
  // reports nothing.
  if (!edit || !edit->Widget()->isVisible() || !edit->Presentation() || !edit->TextFormatter().Formatted()) return rows;
  const std::vector<TaeFormattedLineInfo>& lines = edit->TextFormatter().Lines();
  for (int i = 0; i < std::min(edit->SlideCount(), Max); ++i) {
    const int para = edit->GetSlideParaIndex(i);
    // Takes the first line of the slide's paragraph that has written text on it; lines without
    // width are passed over.
    const auto line = std::find_if(lines.begin(), lines.end(), [para](const TaeFormattedLineInfo& L) {
      return L.ParagraphIndex == para && L.HorizontalPixelsUsed > 0;
    });
    // Stops instead of skipping, so the entries stay in step with the slides: the third entry
    // belongs to the third slide.
    if (para < 0 || line == lines.end()) break;
    // Half of the written width and not of the line's bounds, so the point lies on text even if
    // the line is short. The editor's coordinates become client ones before the move to the
    // screen.
    const ThxPointF at = edit->EditorToClient(ThxPointF{line->Bounds.Left + line->HorizontalPixelsUsed / 2,
                                                        (line->Bounds.Top + line->Bounds.Bottom) / 2});
    const QPoint screen = edit->Widget()->mapToGlobal(QPoint(int(at.X), int(at.Y)));
    rows += (rows.empty() ? "" : ";") + std::to_string(screen.x()) + "," + std::to_string(screen.y());
  }
  return rows;
}

// Where a list's first Max thumbnails are on the screen, "x,y WxH;...",
// empty while the list is not shown: the rectangles of each row's cell of
// that name (the first of the names its view has).
static std::string SelectorCellRects(ThxBaseSelector* List, std::initializer_list<const char16_t*> Names, int Max) {
  std::string rects;
  // A hidden list gives a null layout, which the loop condition tests, so the result stays empty.
  ThxSelectorLayout* layout = List && List->Widget() && List->Widget()->isVisible() ? List->ActiveLayout() : nullptr;
  for (int i = 1; layout && i <= std::min(List->Count(), Max); ++i) {
    ThxSelectorView* view = layout->ViewOfItem(i);
    ThxSelectorContainer* cell = nullptr;
    // The order of Names is the order of preference: once a cell is found, the later names are not
    // looked up.
    for (const char16_t* name : Names)
      if (!cell && view) cell = view->GetItemByName(name);
    // A row without such a cell adds no entry, so the place in the result need not equal the row
    // number.
    if (!cell) continue;
    const TRect r = cell->GetClientRect(i);
    const QPoint at = List->Widget()->mapToGlobal(QPoint(r.Left, r.Top));
    rects += (rects.empty() ? "" : ";") + std::to_string(at.x()) + "," + std::to_string(at.y()) + " " +
             std::to_string(r.Width()) + "x" + std::to_string(r.Height());
  }
  return rects;
}

// Where a control shows on the screen: "x,y WxH", empty while hidden.
static std::string ScreenRect(ThxWinControl* Control) {
  // Null is accepted, so the status lines can pass a frame's control without testing it first.
  if (!Control || !Control->Widget() || !Control->Widget()->isVisible()) return {};
  const QPoint at = Control->Widget()->mapToGlobal(QPoint(0, 0));
  return std::to_string(at.x()) + "," + std::to_string(at.y()) + " " + std::to_string(Control->Width()) + "x" +
         std::to_string(Control->Height());
}

std::string TFormZevarinthalMain::SlideListStatusLines() {
  // Each column answers with what it shows: its ledger view or its list.
  auto shown = [](ThxSlideSelector* List, TFrame_OutlineView* View, bool Ledger, int& Index) -> ThxPresentation* {
    // Stays -1 if the column has nothing to show. Index counts from 0 in both views: the ledger
    // view's value is used as it is, the list's is lowered by one, so SelectedIndex 1 becomes 0.
    Index = -1;
    if (Ledger && View) {
      Index = View->OutlineEdit->ActiveSlideIndex();
      return View->OutlineEdit->Presentation();
    }
    if (!List || !List->CurrentPresentation()) return nullptr;
    Index = List->SelectedIndex() - 1;
    return List->CurrentPresentation();
  };
  std::ostringstream out;
  out << "mode: " << int(InterfaceMode()) << "\n";
  int prevIndex = -1, liveIndex = -1;
  ThxPresentation* prev = shown(SlideSelector_Prev, Frame_PrevOutlineView, FPrevLedger, prevIndex);
  out << "preview: ";
  // Slide count, quoted title and slide index, such as 5 "Welcome" 2 with the third slide active.
  if (prev)
    out << prev->SlideCount() << " \"" << Utf16ToUtf8(prev->Title()) << "\" " << prevIndex;
  else
    out << "none";
  out << "\n";
  ThxPresentation* live = shown(SlideSelector_Live, Frame_LiveOutlineView, FLiveLedger, liveIndex);
  out << "live_slide: " << (live ? liveIndex : -1) << "\n";
  out << "schedule_rows: " << SelectorRowCentres(ScheduleSelector, 10) << "\n";
  // The slides as each column shows them: its ledger view's or its list's.
  out << "preview_view: " << (FPrevLedger ? "ledger" : "thumbnails") << "\n";
  // Both forms give points as "x,y" joined by semicolons, so a reader can use them alike whichever
  // view is on.
  out << "preview_rows: "
      << (FPrevLedger ? LedgerSlideCentres(Frame_PrevOutlineView, 10) : SelectorRowCentres(SlideSelector_Prev, 10))
      << "\n";
  out << "live_view: " << (FLiveLedger ? "ledger" : "thumbnails") << "\n";
  out << "live_rows: "
      << (FLiveLedger ? LedgerSlideCentres(Frame_LiveOutlineView, 10) : SelectorRowCentres(SlideSelector_Live, 10))
      << "\n";
  // The columns' view-size buttons (a click steps thumbnails and ledger).
  const auto centre = [](ThxControl* Button) -> std::string {
    // The button is placed through its parent: its Left and Top are relative to the parent's
    // widget, which therefore has to exist and be visible.
    if (!Button || !Button->Visible() || !Button->Parent() || !Button->Parent()->Widget() ||
        !Button->Parent()->Widget()->isVisible())
      return {};
    const QPoint at = Button->Parent()->Widget()->mapToGlobal(
        QPoint(Button->Left() + Button->Width() / 2, Button->Top() + Button->Height() / 2));
    return std::to_string(at.x()) + "," + std::to_string(at.y());
  };
  out << "preview_sizer: " << centre(ToolButton_PrevSelectorViewSizer) << "\n";
  out << "live_sizer: " << centre(ToolButton_LiveSelectorViewSizer) << "\n";
  // The pictures a user looks at: the thumbnails of the schedule, of both
  // slide lists and of the strip's lists, the resource preview's and the
  // live panel's picture.
  const auto thumbs = {u"thumbnailholder", u"thumbnail"};
  // The names are tried in the order given in thumbs, so the holder cell is preferred where a view
  // has both.
  out << "schedule_thumbs: " << SelectorCellRects(ScheduleSelector, thumbs, 10) << "\n";
  // In ledger view the line is still written, with an empty value, so the set of status lines does
  // not change with the view.
  out << "preview_thumbs: " << (FPrevLedger ? "" : SelectorCellRects(SlideSelector_Prev, thumbs, 10)) << "\n";
  out << "live_thumbs: " << (FLiveLedger ? "" : SelectorCellRects(SlideSelector_Live, thumbs, 10)) << "\n";
  std::string strip;
  if (ContiguousSelector && ContiguousSelector->Visible())
    for (int i = 0; i < ContiguousSelector->ItemCount(); ++i)
      if (TFrame_ContiguousSelectorItem* item = ContiguousSelector->Items(i)) {
        // The limit of ten holds for each list of the strip and not for the strip as a whole.
        const std::string rects = SelectorCellRects(item->SlideSelectorSchedule, thumbs, 10);
        // Lists without rectangles are left out, so no doubled semicolons arise; the joined line
        // does not tell where one list ends and the next begins.
        if (!rects.empty()) strip += (strip.empty() ? "" : ";") + rects;
      }
  out << "strip_thumbs: " << strip << "\n";
  out << "resource_picture: "
      << ScreenRect(Frame_ResourcePreview ? static_cast<ThxWinControl*>(Frame_ResourcePreview->PresentationWin())
                                          : nullptr)
      << "\n";
  out << "live_picture: " << ScreenRect(Frame_LiveOutput ? Frame_LiveOutput->DirectXOutput : nullptr) << "\n";
  return out.str();
}

}  // namespace zv
