// The selector control's selection, its notices, the keyboard and the
// locator, and scrolling.
#include <QGuiApplication>
#include <QStyleHints>
#include <algorithm>

#include "HX.SQLiteDB.h"
#include "HX.SysUtils.h"
#include "HXctrl.BaseSelector.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.ScrollBar.VCL.h"
#include "HXctrl.SelectorLayout.h"

namespace zv {

namespace {

// A range longer than this changes its bits without repainting each item.
constexpr int kQuickRangeItems = 10;
// How far around an item a selection change repaints (its frame and shadow).
constexpr int kSelectionRepaintMargin = 5;

TRect Grown(TRect R, int D) { return TRect(R.Left - D, R.Top - D, R.Right + D, R.Bottom + D); }

// BeginUpdate/EndUpdate around a block, also when it throws.
class TUpdateScope {
 public:
  explicit TUpdateScope(ThxBaseSelector& Selector) : FSelector(Selector) { FSelector.BeginUpdate(); }
  // Destructors are noexcept by default, so an exception from EndUpdate would end the program
  // without noexcept(false). EndUpdate must still not throw while another exception is unwinding.
  ~TUpdateScope() noexcept(false) { FSelector.EndUpdate(); }

 private:
  ThxBaseSelector& FSelector;
};

// Calls Visit with every selected index, in display order.
template <typename F>
void ForEachSelected(const ThxBaseSelector& Selector, F Visit) {
  // Item indexes run from 1 to Count. The count is read once, so Visit must not add or remove
  // items.
  const int count = Selector.Count();
  for (int i = 1; i <= count; ++i)
    if (Selector.GetSelected(i)) Visit(i);
}

}  // namespace

// ---------------------------------------------------------------------------
// Selection bits and the focused item

void ThxBaseSelector::InvalidateSelectedItem(int Index) {
  // Index 0 stands for no item, so callers can pass an empty focus without a check of their own.
  if (Index < 1 || !Visible() || !HandleAllocated()) return;
  const TRect r = GetItemRect(Index);
  if (r.Width() > 0 && r.Height() > 0) InvalidateItemArea(Grown(r, kSelectionRepaintMargin));
}

// Changes one item's bit and neither moves the focus nor sends a notice; the callers see to both.
// An index beyond the bit storage is ignored, the storage does not grow here.
void ThxBaseSelector::SetSelected(int Index, bool Value) {
  // Eight items share a byte: index 10 is bit 9, found in byte 1 at bit position 1.
  if (Index < 1 || size_t(Index - 1) / 8 >= FSelectedItems.size()) return;
  // The bit itself: without MultiSelect the focused item reads as selected.
  if (bool((FSelectedItems[size_t(Index - 1) / 8] >> ((Index - 1) % 8)) & 1) == Value) return;
  SetSelectedBit(Index, Value);
  // During a long range SetRangeSelected sets this flag, and its caller repaints the whole control
  // instead.
  if (!FSelectRangeQuick) InvalidateSelectedItem(Index);
}

// Repaints what loses its selection, then drops all bits. Up to kQuickRangeItems selected items
// are repainted one by one, more of them by one repaint of the control.
void ThxBaseSelector::ClearSelectedItems() {
  if (FSelectedCount <= kQuickRangeItems) {
    const int count = Count();
    // Counting down the selected items ends the scan at the last of them: with items 3 and 7
    // selected out of 10000, it stops after 7.
    for (int i = 1, left = FSelectedCount; i <= count && left > 0; ++i)
      if (GetSelected(i)) {
        InvalidateSelectedItem(i);
        --left;
      }
  } else {
    Invalidate();
  }
  // Must come last, as the loop above finds the items to repaint by their bits.
  ClearSelectionBits();
}

// Moves only the focus and its bookmark. Selection bits, scrolling and notices are left to the
// caller. An index out of range becomes 0, which means no focused item.
void ThxBaseSelector::SetSelectedIndexLow(int Index) {
  if (Index < 0 || Index > Count()) Index = 0;
  // A refused index leaves the old focus and bookmark in place.
  if (FDataSource && !FDataSource->CanSelect(Index)) return;
  if (Index != FSelectedIndex) {
    InvalidateIndex(FSelectedIndex);
    FSelectedIndex = Index;
    InvalidateIndex(Index);
  }
  // Done even when the index stays the same, because another row may stand at that index by now.
  if (FDataSource && Index) FDataSource->GetBookMark(Index, FSelectedBookMark);
  FSelectedBookMark.Selection = true;
}

void ThxBaseSelector::SetSelectedIndex(int Index) { SetMultiSelectIndex(Index, 0, false, false); }

// Limits the index to the items there are, so key handlers can step past either end: row 2 minus 5
// columns gives -3 and selects item 1. With no items the index becomes 1, which
// SetMultiSelectIndex rejects as above Count.
void ThxBaseSelector::SelectIndex(int Index, TShiftState Shift, bool KeyEvent) {
  if (Index > Count()) Index = Count();
  if (Index <= 0) Index = 1;
  SetMultiSelectIndex(Index, Shift, false, KeyEvent);
}

// Selects (or clears) From..To in either direction; a long range changes
// only the bits and answers true: the caller repaints the control once.
bool ThxBaseSelector::SetRangeSelected(int From, int To, bool Value) {
  if (From < 1 || To < 1) return false;
  // From 8 to 3 becomes 3..8. Only the upper end is cut to Count, so a range wholly beyond the
  // items leaves the loop empty.
  const int lo = std::min(From, To), hi = std::min(std::max(From, To), Count());
  // 3..12 holds 10 items and repaints each of them, 3..13 holds 11 and is quick.
  const bool quick = hi - lo + 1 > kQuickRangeItems;
  FSelectRangeQuick = quick;
  // Clearing takes the whole range, also items that can't be selected now. Selecting asks the data
  // source for each item, so gaps may remain, and it needs FDataSource to be set.
  for (int i = lo; i <= hi; ++i)
    if (!Value || FDataSource->CanSelect(i)) SetSelected(i, Value);
  // Must be reset, or later single changes through SetSelected would not repaint.
  FSelectRangeQuick = false;
  return quick;
}

// Every selection by index ends here. With MultiSelect, Shift selects from an anchor to Value and
// Ctrl toggles Value; otherwise Value replaces the selection. Value 0 stands for no item and, if
// the data source accepts it, leaves nothing selected.
void ThxBaseSelector::SetMultiSelectIndex(int Value, TShiftState Shift, bool AnchorTop, bool KeyEvent) {
  // Ctrl toggles only without a key event: Ctrl+Down acts as Down, and Ctrl+Shift+Down as
  // Shift+Down.
  if (KeyEvent) Shift &= TShiftState(~platform::ssCtrl);
  if (!FDataSource || Value > Count() || FDragging) return;
  // An item that can't be selected is still brought into view, while the selection and its focus
  // stay.
  if (!FDataSource->CanSelect(Value)) {
    ScrollInView(Value, AnchorTop);
    return;
  }
  FSelectRangeQuick = false;
  bool changed = false;
  // FLastShiftSelect is the fixed anchor, and FLastSelectStart..FLastSelectEnd the range selected
  // last. From focus 5, Shift+Down twice selects 5..7; Shift+Up then clears 5..7 and selects 5..6,
  // since the anchor is still 5.
  if (FMultiSelect && (Shift & platform::ssShift)) {
    if (Value == FSelectedIndex) {
      ScrollInView(Value, AnchorTop);
      return;
    }
    if (FLastSelectStart == 0) FLastSelectStart = FLastSelectEnd = FSelectedIndex;
    // 0 means no Shift selection is running. The anchor is then the focused item, or Value itself
    // when nothing has the focus.
    if (FLastShiftSelect == 0) FLastShiftSelect = FSelectedIndex ? FSelectedIndex : Value;
    bool repaint = false;
    // The range is rebuilt from the anchor on every keyboard step.
    if (KeyEvent) repaint = SetRangeSelected(FLastSelectStart, FLastSelectEnd, false);
    SetSelectedIndexLow(Value);
    // The call stands left of the || so that it runs even when repaint is already true.
    repaint = SetRangeSelected(FLastShiftSelect, Value, true) || repaint;
    FLastSelectStart = std::min(FLastShiftSelect, Value);
    FLastSelectEnd = std::max(FLastShiftSelect, Value);
    // A long range changed bits without repainting its items, so the whole control is repainted
    // once for both steps.
    if (repaint) Invalidate();
    ScrollInView(Value, AnchorTop);
    changed = true;
  } else if (FMultiSelect && (Shift & platform::ssCtrl)) {
    // Ends the Shift selection, so the next Shift step takes its anchor from the item focused by
    // then.
    FLastShiftSelect = 0;
    ScrollInView(Value, AnchorTop);
    // Ctrl never empties the selection.
    if (!(GetSelected(Value) && FSelectedCount == 1)) {
      SetSelected(Value, !GetSelected(Value));
      int focus = Value;
      if (!GetSelected(Value)) {
        // The toggled item lost its selection, so the focus goes to the nearest selected item
        // before it, or else after it. With 3, 7 and 9 selected, toggling 7 moves the focus to 3,
        // and toggling 3 moves it to 7.
        focus = 0;
        for (int i = Value - 1; i >= 1 && !focus; --i)
          if (GetSelected(i)) focus = i;
        for (int i = Value + 1, count = Count(); i <= count && !focus; ++i)
          if (GetSelected(i)) focus = i;
      }
      SetSelectedIndexLow(focus);
      FLastSelectStart = FLastSelectEnd = FSelectedIndex;
      changed = true;
    }
  } else {
    // Selecting the focused item again sends no notice, unless several items are selected: then
    // the selection shrinks to that item.
    if (Value != FSelectedIndex || (FMultiSelect && FSelectedCount > 1)) {
      FLastShiftSelect = 0;
      // Runs before the focus moves, because without MultiSelect GetSelected answers by the
      // focused item, and the old one needs the repaint.
      ClearSelectedItems();
      SetSelectedIndexLow(Value);
      // For Value 0 this does nothing, and the selection stays empty.
      SetSelected(Value, true);
      FLastSelectStart = FLastSelectEnd = Value;
      changed = true;
    }
    ScrollInView(Value, AnchorTop);
  }
  // Paints the new selection before the notice goes out, so a slow OnSelChange handler does not
  // hold it back.
  if (!Locked() && FSelChangedLocked == 0) Update();
  if (changed) SelectionChanged();
}

// Sets the bits directly, without a repaint for each item, and leaves the focused item where it
// is. Items the data source refuses stay as they are.
void ThxBaseSelector::SelectAll() {
  if (!FMultiSelect || !FDataSource) return;
  TUpdateScope update(*this);
  const int count = Count();
  for (int i = 1; i <= count; ++i)
    if (FDataSource->CanSelect(i)) SetSelectedBit(i, true);
  Changed();
  // One notice, at the end of the update.
  FWantSelChange = true;
}

void ThxBaseSelector::ClearSelection() {
  TUpdateScope update(*this);
  // Needed besides SetSelectedIndex(0), which returns early without a data source, and changes
  // nothing when the focus is already 0 and no more than one item is selected.
  ClearSelectedItems();
  SetSelectedIndex(0);
  Changed();
  FWantSelChange = true;
}

std::vector<int64_t> ThxBaseSelector::SelectedRowIDs() {
  std::vector<int64_t> list;
  // Without a data source the list is empty, while the Build methods below answer null.
  if (FDataSource) ForEachSelected(*this, [&](int i) { list.push_back(FDataSource->GetRowID(i)); });
  return list;
}

std::unique_ptr<ThxBucketList> ThxBaseSelector::BuildSelectionList() const {
  if (!FDataSource) return nullptr;
  // The first argument follows the selection with a minimum of 16: 3 selected items give 16, 500
  // give 500.
  auto list = std::make_unique<ThxBucketList>(std::max(16, FSelectedCount), 0);
  ForEachSelected(*this, [&](int i) { list->Add(FDataSource->GetRowID(i)); });
  return list;
}

std::unique_ptr<ThxInt64List> ThxBaseSelector::BuildSelectionOrderedList() const {
  if (!FDataSource) return nullptr;
  auto list = std::make_unique<ThxInt64List>();
  // The cast keeps the bits of the signed row ID, so a negative one converts back unchanged.
  ForEachSelected(*this, [&](int i) { list->Add(uint64_t(FDataSource->GetRowID(i))); });
  return list;
}

// Holds display indexes, not row IDs, so the list fits only as long as the order of the items does
// not change.
std::unique_ptr<ThxInt32List> ThxBaseSelector::BuildSelectionOrderedIndexList() const {
  if (!FDataSource) return nullptr;
  auto list = std::make_unique<ThxInt32List>();
  ForEachSelected(*this, [&](int i) { list->Add(uint32_t(i)); });
  return list;
}

std::u16string ThxBaseSelector::GetSelectedWhereSQL() const {
  const std::unique_ptr<ThxInt64List> ids = BuildSelectionOrderedList();
  // Without a data source there is no list, and the condition is then built from an empty one.
  return SQLIDListCondition(ids ? *ids : ThxInt64List(), u"rowid");
}

// ---------------------------------------------------------------------------
// Selection notices

void ThxBaseSelector::SelectionChanged() {
  // A locked selector only remembers that notices are due, and whether the mouse caused the
  // change: FInMouseSelect may have changed by the time they go out. Several changes under one
  // lock merge into one notice.
  if (Locked() || FSelChangedLocked > 0) {
    FWantPreSelChange = true;
    FWantSelChange = true;
    FWantInMouseSelect = FInMouseSelect;
    return;
  }
  DoPreSelChange();
  // Under the mouse lock the locator already follows the selection, and only OnSelChange waits.
  if (FSelMouseLocked) {
    FWantSelChange = true;
    FWantInMouseSelect = FInMouseSelect;
    return;
  }
  DoSelChange();
}

// The first half of a notice: the locator takes the new value, and text typed for quick locate is
// dropped because it led to the earlier selection.
void ThxBaseSelector::DoPreSelChange() {
  FWantPreSelChange = false;
  UpdateLocatorValue();
  StopQuickLocateTimer();
  FQuickLocateString.clear();
}

void ThxBaseSelector::DoSelChange() {
  // Makes up for a first half that was postponed, so OnSelChange finds the locator up to date.
  if (FWantPreSelChange) DoPreSelChange();
  const bool saved = FInMouseSelect;
  // A postponed notice shows the handler the mouse state from the time of the change. The present
  // state comes back afterwards, also when the handler throws.
  if (FWantSelChange) FInMouseSelect = FWantInMouseSelect;
  // Cleared before the handler runs, so that a change it makes under a lock can ask for another
  // notice without losing it.
  FWantSelChange = false;
  FWantInMouseSelect = false;
  try {
    if (OnSelChange) OnSelChange(this);
  } catch (...) {
    FInMouseSelect = saved;
    throw;
  }
  FInMouseSelect = saved;
}

void ThxBaseSelector::UnLockSelection() {
  // An unlock without a matching lock is ignored, which keeps the counter from going negative.
  if (FSelChangedLocked <= 0) return;
  // Locks nest, and only the last unlock delivers. SelectionChanged checks Locked() again and may
  // postpone once more.
  if (--FSelChangedLocked == 0 && (FWantSelChange || FWantPreSelChange)) SelectionChanged();
}

// Drops notices that are still waiting. FWantInMouseSelect can stay, as DoSelChange reads it only
// together with FWantSelChange.
void ThxBaseSelector::ResetWantSelChange() {
  FWantPreSelChange = false;
  FWantSelChange = false;
}

// ---------------------------------------------------------------------------
// Deleting

bool ThxBaseSelector::CanDelete() { return FAllowsDelete && FSelectedCount > 0; }

void ThxBaseSelector::DeleteSelected() {
  // Only a selector that allows deleting deletes: the key handlers and the
  // owners call this unconditionally.
  if (!CanDelete()) return;
  ScrollInView(FSelectedIndex);
  // The row IDs are collected before deleting, while the selected indexes still lead to these
  // rows.
  const std::unique_ptr<ThxBucketList> rows = BuildSelectionList();
  FProcessingDeleteSelected = true;
  try {
    // Thumbnails are dropped and the data refreshed only after DoDeleteSelected answers true.
    if (DoDeleteSelected()) {
      if (rows) ClearThumbnailCache(*rows);
      RefreshDataInline(nullptr);
    }
  } catch (...) {
    FProcessingDeleteSelected = false;
    throw;
  }
  FProcessingDeleteSelected = false;
}

// ---------------------------------------------------------------------------
// Keyboard

bool ThxBaseSelector::ProcessKeyDownLow(uint16_t& Key, TShiftState Shift) {
  // Up and Down move by one row of the layout: with 4 columns, Down from item 6 goes to 10.
  // Without a layout, or with a column count below 1, they move by one item.
  const int cols = FActiveLayout ? std::max(1, FActiveLayout->Cols()) : 1;
  const int focus = FSelectedIndex;
  switch (Key) {
    case platform::VK_DOWN:
      SelectIndex(focus + cols, Shift, true);
      return true;
    case platform::VK_UP:
      SelectIndex(focus - cols, Shift, true);
      return true;
    case platform::VK_RIGHT:
      // Right opens a collapsed item first and steps on only when there is nothing to open.
      // IsIndexExpandable answers true only with a data source, so the pointer is valid after it.
      if (!IsIndexExpandable(focus) || FDataSource->IsExpanded(focus))
        SelectIndex(focus + 1, Shift, true);
      else
        FDataSource->ExpandCollapseItem(focus);
      return true;
    case platform::VK_LEFT:
      // Left mirrors this: an open item collapses; otherwise the focus goes to its parent, or to
      // the item before it if no parent qualifies.
      if (!IsIndexExpandable(focus) || !FDataSource->IsExpanded(focus)) {
        // The data source needs its own check here, as this branch is also taken when there is
        // none.
        const int parent = FDataSource ? FDataSource->IndexOfParent(focus) : 0;
        if (parent > 0 && parent != focus && IsIndexExpandable(parent) && FDataSource->CanSelect(parent))
          SelectIndex(parent, 0, true);
        else
          SelectIndex(focus - 1, Shift, true);
      } else {
        FDataSource->ExpandCollapseItem(focus);
      }
      return true;
    case platform::VK_HOME:
      // No Shift state is passed on, so Home and End replace the selection instead of extending
      // it.
      First(0);
      return true;
    case platform::VK_END:
      Last(0);
      return true;
    case platform::VK_PRIOR:
      PageUp(Shift);
      return true;
    case platform::VK_NEXT:
      PageDown(Shift);
      return true;
    default:
      return false;
  }
}

void ThxBaseSelector::KeyDown(uint16_t& Key, TShiftState Shift) {
  // Escape belongs to a running drag of this selector's rows.
  if (FDragging && Key == platform::VK_ESCAPE) {
    Key = 0;
    EndDrag(false);
    return;
  }
  // The inherited handling comes first and can take the key by setting it to 0.
  ThxCustomControl::KeyDown(Key, Shift);
  if (Key == 0 || ProcessKeyDownLow(Key, Shift)) return;
  if (Key == 'A' && (Shift & platform::ssCtrl)) {
    SelectAll();
    return;
  }
  // A read-only selector still navigates and selects; only the deleting keys below are cut off.
  if (FReadOnly) return;
  if (Key == platform::VK_DELETE) {
    DeleteSelected();
  } else if (Key == platform::VK_BACK && FBackSpaceDelete) {
    // While a visible locator is not at its start, Backspace belongs to its text.
    if (!FLocator || !FLocator->Visible() || FLocator->AtStart()) DeleteSelected();
  }
}

// Called for keys pressed in the locator's edit, where true means the key is used up. Delete,
// Backspace and Ctrl+A answer false here unless OnKeyDown takes them.
bool ThxBaseSelector::ProcessKeyDown(uint16_t& Key, TShiftState Shift) {
  if (OnKeyDown) {
    OnKeyDown(this, Key, Shift);
    if (Key == 0) return true;
  }
  return ProcessKeyDownLow(Key, Shift);
}

bool ThxBaseSelector::ProcessKeyUp(uint16_t& Key, TShiftState Shift) {
  if (!OnKeyUp) return false;
  OnKeyUp(this, Key, Shift);
  return Key == 0;
}

void ThxBaseSelector::First(TShiftState Shift) { SelectIndex(1, Shift, true); }

void ThxBaseSelector::Last(TShiftState Shift) { SelectIndex(Count(), Shift, true); }

void ThxBaseSelector::PageUp(TShiftState Shift) {
  // With FSelectWhenPaging and a selected item the selection moves by a page; otherwise only the
  // view scrolls.
  if (FActiveLayout && FSelectWhenPaging && FSelectedCount > 0 && FSelectedIndex >= 1) {
    const TRect r = FActiveLayout->GetItemRect(FSelectedIndex);
    const int gap = int(Round(ScaledPercent() * 4));
    // Looks for the item a page above the focused one, less a small gap: with bottom 1100, gap 4
    // and page 600 it searches at height 504.
    const int index = FActiveLayout->GetNearestItemIndexFromOffset(r.Left, r.Bottom + gap - FVertScrollBar->PageSize());
    SelectIndex(std::max(1, index), Shift, true);
  } else if (FVertScrollBar->Visible()) {
    const int step = std::max(1, int(FVertScrollBar->SmallChange()));
    const int page = FVertScrollBar->PageSize();
    // Scrolls by whole small steps: a page of 250 with steps of 60 moves by 240. The minimum step
    // of 1 prevents a division by zero.
    SetVertScrollPos(std::max(FVertScrollBar->Min(), FVertScrollBar->Position() - step * (page / step)));
  }
}

void ThxBaseSelector::PageDown(TShiftState Shift) {
  if (FActiveLayout && FSelectWhenPaging && FSelectedCount > 0 && FSelectedIndex >= 1) {
    const TRect r = FActiveLayout->GetItemRect(FSelectedIndex);
    const int gap = int(Round(ScaledPercent() * 4));
    // Measured from the item's top here: top 1000, page 600 and gap 4 search at height 1596.
    const int index = FActiveLayout->GetNearestItemIndexFromOffset(r.Left, r.Top + FVertScrollBar->PageSize() - gap);
    SelectIndex(std::min(Count(), index), Shift, true);
  } else if (FVertScrollBar->Visible()) {
    const int step = std::max(1, int(FVertScrollBar->SmallChange()));
    const int page = FVertScrollBar->PageSize();
    SetVertScrollPos(std::min(FVertScrollBar->Max() - page, FVertScrollBar->Position() + step * (page / step)));
  }
}

// ---------------------------------------------------------------------------
// Quick locate and the locator

void ThxBaseSelector::StartQuickLocateTimer() {
  if (!HandleAllocated()) return;
  // Records that the timer runs, so StopQuickLocateTimer can be called at any time and kills it
  // only once.
  FQuickLocateTimerOn = true;
  SetTimer(Handle(), kSelectorQuickLocateTimer, kSelectorQuickLocateInterval);
}

void ThxBaseSelector::StopQuickLocateTimer() {
  if (!FQuickLocateTimerOn) return;
  FQuickLocateTimerOn = false;
  if (HandleAllocated()) KillTimer(Handle(), kSelectorQuickLocateTimer);
}

void ThxBaseSelector::KeyPress(char16_t& Key) {
  ThxCustomControl::KeyPress(Key);
  if (Key == 0) return;
  if (!FLocator || !FLocator->Visible()) StartQuickLocateTimer();
  if (!FLocator) {
    // The new character is tried on a copy and joins the kept text only if LookUpValue answers
    // true. After "ab", an "x" without a match leaves "ab".
    std::u16string text = FQuickLocateString + Key;
    int caret = int(text.size());
    if (LookUpValue(0, text, caret)) FQuickLocateString += Key;
  } else {
    std::u16string last = FQuickLocateString;
    if (FLocator->IncEdit()->LocateValue(Key, last)) FQuickLocateString += Key;
  }
}

// Undoes InitLocator and SetLocator. The handlers hold a pointer to this selector, so they must be
// removed before either side goes its own way. The locator itself is not deleted.
void ThxBaseSelector::DetachLocator() {
  if (!FLocator) return;
  if (ThxCustomIncEdit* edit = FLocator->IncEdit()) {
    edit->OnLookupValueEvent = nullptr;
    edit->OnValidateDataEvent = nullptr;
    edit->OnProcessKeyDownEvent = nullptr;
    edit->OnProcessKeyUpEvent = nullptr;
  }
  FLocator->OnGroupNavigate = nullptr;
  FLocator->RemoveFreeNotification(this);
  FLocator = nullptr;
}

void ThxBaseSelector::SetLocator(ThxLocator* Value) {
  if (Value == FLocator) return;
  DetachLocator();
  FLocator = Value;
  // The selector does not own the locator and asks to be told when it is destroyed.
  if (FLocator) FLocator->FreeNotification(this);
  InitLocator();
}

void ThxBaseSelector::InitLocator() {
  if (!FLocator) return;
  if (ThxCustomIncEdit* edit = FLocator->IncEdit()) {
    edit->OnLookupValueEvent = [this](int Cell, std::u16string& Text, int& Caret) {
      return LookUpValue(Cell, Text, Caret);
    };
    edit->OnValidateDataEvent = [this](std::u16string& Text, std::u16string& FormatMap, int& Caret) {
      ValidateData(Text, FormatMap, Caret);
    };
    edit->OnProcessKeyDownEvent = [this](uint16_t& Key, TShiftState Shift) { return ProcessKeyDown(Key, Shift); };
    edit->OnProcessKeyUpEvent = [this](uint16_t& Key, TShiftState Shift) { return ProcessKeyUp(Key, Shift); };
  }
  FLocator->OnGroupNavigate = [this](ThxLookupGroupNavOp NavOp) { GroupNavigate(NavOp); };
}

void ThxBaseSelector::LocatorFocusChanged() { InvalidateItemArea(ItemPaintArea()); }

void ThxBaseSelector::WMSetFocus() {
  InvalidateItemArea(ItemPaintArea());
  // On the mouse's clock: a press compares its own time with this one.
  FFocusTickCount = MouseTickCount();
  if (FLocator) FLocator->SetAlwaysShowHighlight(true);
}

void ThxBaseSelector::WMKillFocus() {
  InvalidateItemArea(ItemPaintArea());
  if (FLocator) FLocator->SetAlwaysShowHighlight(false);
}

// ---------------------------------------------------------------------------
// Scrolling

TRect ThxBaseSelector::ItemPaintArea() const {
  // The client area less the visible scroll bars. The limits keep a control smaller than its bars
  // from giving a negative size.
  TRect r = ItemClientRect();
  if (FVertScrollBar && FVertScrollBar->Visible()) r.Right = std::max(r.Left, r.Right - FVertScrollBar->Width());
  if (FHorzScrollBar && FHorzScrollBar->Visible()) r.Bottom = std::max(r.Top, r.Bottom - FHorzScrollBar->Height());
  return r;
}

// Sets the bar and moves the painted contents by what the position changed.
void ThxBaseSelector::ApplyVertScrollPos(int Pos, bool RepaintNow) {
  FVertScrollBar->SetPosition(std::max(0, Pos));
  // The position is read back because the bar may limit it, and the contents must follow the bar.
  const int pos = FVertScrollBar->Position();
  if (pos == FLastVScrollPos) return;
  VertScrolled(pos);
  if (RepaintNow) Update();
}

void ThxBaseSelector::VertScrolled(int Pos) {
  const TRect area = ItemPaintArea();
  // Going from position 100 to 130 moves the contents by -30, which is upwards. Only the item area
  // moves, so the scroll bars stay put.
  if (HandleAllocated()) ScrollWindowEx(Handle(), 0, FLastVScrollPos - Pos, &area, &area);
  FLastVScrollPos = Pos;
  if (FActiveLayout) {
    // As a paint would leave them, so that a re-align before the next
    // paint keeps this position.
    FScrollItemIndex = FActiveLayout->ScrollItemIndex();
    FScrollIndex = FScrollItemIndex;
    if (FScrollIndex >= 1) FScrollOffset = GetItemRect(FScrollIndex).Top;
  }
}

void ThxBaseSelector::ScrollInView(int Index, bool AnchorTop) {
  if (!FActiveLayout || Index < 1 || Index > Count()) return;
  if (Locked()) {
    // Remembers the request while the control is locked. Only the index is kept, not AnchorTop,
    // and a later request replaces it.
    FScrollInViewIndex = Index;
    return;
  }
  if (!FVertScrollBar->Visible()) return;
  const int spacing = FActiveLayout->MinItemSpacing();
  const TRect item = FActiveLayout->GetItemRect(Index);
  // The item's edges with spacing around them, relative to the painted position.
  const int top = item.Top - spacing - FLastVScrollPos, bottom = item.Bottom + spacing - FLastVScrollPos;
  const TRect client = ItemClientRect();
  const int hbar = FHorzScrollBar->Visible() ? FHorzScrollBar->Height() : 0;
  const int visibleBottom = client.Bottom - hbar;
  const int pos = FLastVScrollPos;
  int newPos = pos;
  // An item above the view, or too tall for it, goes to the top; one below goes to the bottom
  // unless AnchorTop is set. With view 0..500, position 200, item 650..750 and spacing 5, top is
  // 445 and bottom 555: the new position is 255, or with AnchorTop 645 at most.
  if (top < client.Top || bottom - top >= client.Height() || (AnchorTop && bottom > visibleBottom))
    newPos = std::min(pos + top - client.Top, FVertScrollBar->Max() - FVertScrollBar->PageSize());
  else if (bottom > visibleBottom)
    newPos = bottom + hbar + pos - client.Bottom;
  if (newPos != pos) ApplyVertScrollPos(newPos, true);
}

// Brings a range into view, with FirstIndex as its upper end. Unlike the version for one item it
// adds no spacing, remembers nothing under a lock and leaves the painting for later.
void ThxBaseSelector::ScrollInView(int FirstIndex, int LastIndex, bool AnchorTop) {
  const int count = Count();
  if (!FActiveLayout || FirstIndex < 1 || LastIndex < 1 || FirstIndex > count || LastIndex > count) return;
  if (!FVertScrollBar->Visible()) return;
  const int top = FActiveLayout->GetItemRect(FirstIndex).Top - FLastVScrollPos;
  const int bottom = FActiveLayout->GetItemRect(LastIndex).Bottom - FLastVScrollPos;
  const TRect client = ItemClientRect();
  const int hbar = FHorzScrollBar->Visible() ? FHorzScrollBar->Height() : 0;
  const int visibleBottom = client.Bottom - hbar;
  const int pos = FLastVScrollPos;
  int newPos = pos;
  if (top < client.Top || (AnchorTop && bottom > visibleBottom))
    newPos = std::min(pos + top - client.Top, FVertScrollBar->Max() - FVertScrollBar->PageSize());
  else if (bottom > visibleBottom)
    newPos = bottom + hbar + pos - client.Bottom;
  if (newPos != pos) ApplyVertScrollPos(newPos, false);
}

void ThxBaseSelector::ScrollIntoViewTop(int Index) {
  if (Index < 1 || Index > Count() || !FActiveLayout) return;
  const TRect r = FActiveLayout->GetItemRect(Index);
  // Leaves room for the header, which would otherwise cover the item.
  int pos = std::max(0, r.Top - FActiveLayout->HeaderSize());
  if (FVertScrollBar && FVertScrollBar->Visible()) {
    pos = std::min(pos, std::max(0, FVertScrollBar->Max() - FVertScrollBar->PageSize() + 1));
    FVertScrollBar->SetPosition(pos);
  } else {
    pos = 0;
  }
  // Set even when the position does not change, so that this item leads from now on.
  FScrollIndex = Index;
  if (pos == FLastVScrollPos) return;
  FLastVScrollPos = pos;
  // The bar was set directly and no contents were moved, so everything is painted again.
  Invalidate();
}

void ThxBaseSelector::SetVertScrollPos(int Value) {
  // Both positions are compared, because the bar can have moved while the contents still show the
  // old position.
  if (Value != FVertScrollBar->Position() || Value != FLastVScrollPos) ApplyVertScrollPos(Value, true);
}

void ThxBaseSelector::VertScrollBarScroll(TScrollCode ScrollCode, int& ScrollPos) {
  if (CanFocus()) SetFocus();
  if (!FActiveLayout) return;
  if (WantQuickPaint()) SetQuickPaint(true);
  FInVScroll = true;
  try {
    // The bar has its new position already, so only the contents have to follow. FInVScroll is set
    // just for this step, also when it throws.
    VertScrolled(FVertScrollBar->Position());
  } catch (...) {
    FInVScroll = false;
    throw;
  }
  FInVScroll = false;
  Update();
}

void ThxBaseSelector::HorzScrollBarScroll(TScrollCode ScrollCode, int& ScrollPos) {
  if (CanFocus()) SetFocus();
  if (!FActiveLayout) return;
  HorzScrolled(FHorzScrollBar->Position());
}

void ThxBaseSelector::SetHorzScrollPos(int Value) {
  FHorzScrollBar->SetPosition(std::max(0, Value));
  // HorzScrolled uses the active layout unchecked, so without one only the bar moves.
  if (FActiveLayout && FHorzScrollBar->Position() != FLastHScrollPos) HorzScrolled(FHorzScrollBar->Position());
}

// The contents and the header move together.
void ThxBaseSelector::HorzScrolled(int Pos) {
  const TRect area = ItemPaintArea();
  if (HandleAllocated() && Pos != FLastHScrollPos) ScrollWindowEx(Handle(), FLastHScrollPos - Pos, 0, &area, &area);
  FLastHScrollPos = Pos;
  FActiveLayout->HeaderControl()->SetLeft(-Pos);
  FActiveLayout->HeaderControl()->Invalidate();
  if (WantQuickPaint()) SetQuickPaint(true);
  Update();
}

bool ThxBaseSelector::MouseWheelScroll(int WheelDelta) {
  if (!FActiveLayout || !FVertScrollBar->Visible() || WheelDelta == 0) return false;
  const int lines = std::max(1, QGuiApplication::styleHints()->wheelScrollLines());
  // One notch never moves more than a page, so no items are skipped.
  const int notch = std::min({FVertScrollBar->PageSize(), int(FVertScrollBar->SmallChange()) * lines,
                              DefaultEditSize() * lines});
  // A high-resolution wheel turns by parts of a notch (120).
  const int move = int(int64_t(notch) * WheelDelta / 120);
  // A positive delta scrolls up: with a notch of 60, delta 120 moves up by 60 and delta -30 moves
  // down by 15.
  int pos = FVertScrollBar->Position() - move;
  if (move < 0)
    pos = std::min(pos, FVertScrollBar->Max() - FVertScrollBar->PageSize());
  else
    pos = std::max(pos, 0);
  SetVertScrollPos(pos);
  return true;
}

int ThxBaseSelector::GetItemIndexFromPos(int X, int Y) const {
  if (!FActiveLayout) return 0;
  // A point outside the control counts as the nearest one on its edge. Adding the scroll positions
  // then turns it into layout coordinates.
  X = std::clamp(X, 0, Width());
  Y = std::clamp(Y, 0, Height());
  const int index = FActiveLayout->GetItemIndexFromScreenPos(X + FLastHScrollPos, Y + FLastVScrollPos);
  return index > Count() ? 0 : index;
}

int ThxBaseSelector::GetNearestItemIndexFromPos(int X, int Y) const {
  if (!FActiveLayout) return 0;
  X = std::clamp(X, 0, Width());
  Y = std::clamp(Y, 0, Height());
  return FActiveLayout->GetNearestItemIndexFromOffset(X + FLastHScrollPos, Y + FLastVScrollPos);
}

// Only outline layouts have expandable items. True also guarantees a data source and an active
// layout, which the key handling relies on.
bool ThxBaseSelector::IsIndexExpandable(int Index) const {
  return Index != 0 && FActiveLayout && FActiveLayout->LayoutType() == sltOutline && FDataSource &&
         FDataSource->HasButton(Index);
}

void ThxBaseSelector::ExpandAllItems() {
  // The argument means collapse, so false expands.
  if (FDataSource) FDataSource->ExpandCollapseAllItems(false);
}

void ThxBaseSelector::CollapseAllItems() {
  if (FDataSource) FDataSource->ExpandCollapseAllItems(true);
}

}  // namespace zv
