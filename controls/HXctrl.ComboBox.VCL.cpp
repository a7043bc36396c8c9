/*
 * Runs a combo box whose list exists only while it is dropped down. The combo keeps the items, the
 * selected index and the text; DoDropDown builds a panel with a list box from them, shows it and
 * frees it when the popup ends. While open, the list passes keys, characters and clicks back to
 * the combo, which owns the selection. SetItemIndex changes the selection silently, whereas
 * SelectItem is the user's route and fires the events. In the virtual list styles no strings are
 * held: text, objects and searches come from the owner's callbacks.
 */
#include "HXctrl.ComboBox.VCL.h"

#include <algorithm>
#include <cmath>

#include "HX.Strings.h"
#include "HX.ThemeColors.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.PopupContainer.VCL.h"

namespace zv {

namespace {

// Milliseconds. A longer pause between characters starts a new search, both in the combo's own
// filter and in the list box.
constexpr uint32_t kTypeToSelectDelay = 750;

bool IsHighSurrogate(char16_t C) { return C >= 0xD800 && C <= 0xDBFF; }
bool IsLowSurrogate(char16_t C) { return C >= 0xDC00 && C <= 0xDFFF; }

bool SameTextIgnoringCase(std::u16string_view A, std::u16string_view B) { return FoldCase(A) == FoldCase(B); }

bool StartsWithIgnoringCase(std::u16string_view Text, std::u16string_view Prefix) {
  return FoldCase(Text).starts_with(FoldCase(Prefix));
}

}  // namespace

// ---------------------------------------------------------------------------
// ThxComboBoxStrings

std::u16string ThxComboBoxStrings::Get(int Index) const {
  // A virtual list is asked through the owner's callback, with no list box given and without a
  // range check on the index.
  if (IsVirtualListStyle(FComboBox->ListBoxStyle())) {
    std::u16string data;
    FComboBox->DoData(nullptr, Index, data);
    return data;
  }
  if (Index < 0 || Index >= Count()) return u"";
  return FStrings[static_cast<size_t>(Index)];
}

void* ThxComboBoxStrings::GetObject(int Index) const {
  if (IsVirtualListStyle(FComboBox->ListBoxStyle())) {
    void* object = nullptr;
    FComboBox->DoDataObject(nullptr, Index, object);
    return object;
  }
  if (Index < 0 || Index >= Count()) return nullptr;
  return FObjects[static_cast<size_t>(Index)];
}

int ThxComboBoxStrings::IndexOf(const std::u16string& S) const {
  if (IsVirtualListStyle(FComboBox->ListBoxStyle())) {
    const int found = FComboBox->DoDataFind(nullptr, S);
    // The owner's find handler may match on a prefix, so its answer counts only when the whole
    // text is equal apart from case.
    if (found < 0 || !SameTextIgnoringCase(Get(found), S)) return -1;
    return found;
  }
  for (size_t i = 0; i < FStrings.size(); ++i)
    if (SameTextIgnoringCase(FStrings[i], S)) return static_cast<int>(i);
  return -1;
}

int ThxComboBoxStrings::AddObject(const std::u16string& S, void* AObject) {
  size_t at = FStrings.size();
  if (FSorted) {
    const std::u16string key = FoldCase(S);
    // Finds the place after any equal items, so duplicates keep the order in which they were
    // added: "b" added to "a", "B", "c" goes to index 2. The search relies on the list being in
    // folded order already, which SetSorted establishes.
    at = static_cast<size_t>(std::upper_bound(FStrings.begin(), FStrings.end(), key,
                                              [](const std::u16string& k, const std::u16string& item) {
                                                return k < FoldCase(item);
                                              }) -
                             FStrings.begin());
  }
  FStrings.insert(FStrings.begin() + static_cast<std::ptrdiff_t>(at), S);
  FObjects.insert(FObjects.begin() + static_cast<std::ptrdiff_t>(at), AObject);
  // Outside an update block, this lets a drop-down list pick its default item at once; inside one,
  // EndUpdate does it.
  if (FUpdateCount == 0) SetUpdateState(false);
  return static_cast<int>(at);
}

void ThxComboBoxStrings::Delete(int Index) {
  if (Index < 0 || Index >= Count()) return;
  // Strings and objects are parallel vectors, so each change has to be made to both at the same
  // index.
  FStrings.erase(FStrings.begin() + Index);
  FObjects.erase(FObjects.begin() + Index);
}

void ThxComboBoxStrings::Clear() {
  FStrings.clear();
  FObjects.clear();
}

void ThxComboBoxStrings::Assign(const ThxComboBoxStrings& Source) {
  if (&Source == this) return;
  BeginUpdate();
  FStrings = Source.FStrings;
  FObjects = Source.FObjects;
  // The sort setting is not copied from the source; this list's own setting decides the order.
  if (FSorted) Sort();
  EndUpdate();
}

void ThxComboBoxStrings::SetStrings(const std::vector<std::u16string>& Strings) {
  BeginUpdate();
  FStrings = Strings;
  // One null object per string keeps the two vectors equally long.
  FObjects.assign(FStrings.size(), nullptr);
  if (FSorted) Sort();
  EndUpdate();
}

void ThxComboBoxStrings::SetSorted(bool Value) {
  if (FSorted == Value) return;
  FSorted = Value;
  if (Value) Sort();
}

void ThxComboBoxStrings::Sort() {
  // Sorts positions rather than strings, so that each object can follow its string: "b", "A" gives
  // the order 1, 0. The stable sort keeps items that differ only in case in their previous order.
  std::vector<size_t> order(FStrings.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [this](size_t a, size_t b) { return FoldCase(FStrings[a]) < FoldCase(FStrings[b]); });
  std::vector<std::u16string> strings;
  std::vector<void*> objects;
  for (size_t i : order) {
    strings.push_back(FStrings[i]);
    objects.push_back(FObjects[i]);
  }
  FStrings = std::move(strings);
  FObjects = std::move(objects);
}

void ThxComboBoxStrings::BeginUpdate() {
  if (FUpdateCount++ == 0) SetUpdateState(true);
}

void ThxComboBoxStrings::EndUpdate() {
  // An EndUpdate without a BeginUpdate is ignored, so the count cannot go below zero. With nested
  // blocks only the outermost pair changes the redraw state.
  if (FUpdateCount == 0) return;
  if (--FUpdateCount == 0) SetUpdateState(false);
}

void ThxComboBoxStrings::SetUpdateState(bool Updating) {
  // Redrawing is switched back on before the selection and Invalidate below, since a window with
  // redraw off would not show them.
  if (FComboBox->HandleAllocated()) FComboBox->Perform(WM_SETREDRAW, Updating ? 0 : 1);
  if (Updating) return;
  FComboBox->ApplyDefaultSelection();
  FComboBox->Invalidate();
}

// ---------------------------------------------------------------------------
// ThxComboBox

ThxComboBox::ThxComboBox(ThxComponent* AOwner)
    : ThxCustomCombo(AOwner), FItems(std::make_unique<ThxComboBoxStrings>(this)) {
  SetStyle(csDropDown);
}

ThxComboBox::~ThxComboBox() {
  Destroying();
  // The list box points back to this combo and its callbacks capture it, so the popup has to go
  // while the combo is still whole.
  FreePopup();
}

// The popup goes first (ending its loop, giving the panel back), then the
// panel with the list.
void ThxComboBox::FreePopup() {
  if (FListBox)
    if (ThxPopupContainer* container = ThxPopupContainer::GetPopup(FListBox)) delete container;
  // Just cleared, not deleted: the list belongs to the inner panel, which belongs to FPopupPanel
  // and is destroyed with it.
  FListBox = nullptr;
  delete FPopupPanel;
  FPopupPanel = nullptr;
}

void ThxComboBox::CreateWnd() {
  ThxCustomCombo::CreateWnd();
  if (FSaveValuesValid) {
    FSaveValuesValid = false;
    // Restores the selection saved by DestroyWnd when the window is being recreated; otherwise the
    // default applies.
    SetItemIndex(FSaveItemIndex);
  } else {
    ApplyDefaultSelection();
  }
}

void ThxComboBox::DestroyWnd() {
  if (InState(csDestroying)) {
    ThxCustomCombo::DestroyWnd();
    return;
  }
  FSaveItemIndex = FItemIndex;
  FSaveValuesValid = true;
  ThxCustomCombo::DestroyWnd();
}

// Gives a drop-down list its first item when nothing is selected yet. If -1 was set on purpose,
// FBlankSet keeps the blank, and the current text is merely looked up again among the new items.
void ThxComboBox::ApplyDefaultSelection() {
  if (Style() != csDropDownList || FItemIndex != -1 || ItemCount() == 0) return;
  if (FBlankSet)
    TextChanged(false);
  else
    SetItemIndex(0);
}

int ThxComboBox::ItemCount() const {
  return IsVirtualListStyle(FListBoxStyle) ? FItemCount : FItems->Count();
}

void ThxComboBox::SetItemCount(int Value) {
  FItemCount = std::max(Value, 0);
  if (FListBox) FListBox->SetCount(FItemCount);
}

// Accepts -1 for no selection and ignores any other index out of range. No select event is fired
// from here, so callers acting for the user call DoSelectEvent afterwards.
void ThxComboBox::SetItemIndex(int Value) {
  if (Value >= 0 && Value < ItemCount()) {
    FItemIndex = Value;
    SetTextNoChange(FItems->Get(Value));
  } else if (Value == -1) {
    FItemIndex = -1;
    SetTextNoChange(u"");
  } else {
    return;
  }
  // Stored again after the text was set, because a text lookup finds the first match: with two
  // equal items, index 1 must not turn into 0.
  FItemIndex = Value;
  FBlankSet = Value == -1;
  if (FListBox) FListBox->SetItemIndex(Value);
  // An explicit choice overrides an index saved for window recreation.
  FSaveValuesValid = false;
}

void ThxComboBox::SetItems(const ThxComboBoxStrings& Value) {
  FItems->Assign(Value);
  if (FListBox) FListBox->SetItems(FItems->Strings(), FItems->Objects());
}

void ThxComboBox::SetSorted(bool Value) {
  FSorted = Value;
  FItems->SetSorted(Value);
  if (FListBox) FListBox->SetSorted(Value);
}

void ThxComboBox::SetTopIndex(int Value) {
  FTopIndex = Value;
  if (FListBox) FListBox->SetTopIndex(Value);
}

int ThxComboBox::ActualDropDownCount() const {
  const int count = ItemCount();
  // An empty list still opens with room for 3 rows. With a limit of 8, 5 items give 5 rows and 20
  // items give 8.
  return std::min(FDropDownCount, count == 0 ? 3 : count);
}

void ThxComboBox::Clear() {
  FItems->Clear();
  SetItemIndex(-1);
}

void ThxComboBox::AddItem(const std::u16string& Item, void* AObject) { FItems->AddObject(Item, AObject); }

bool ThxComboBox::DoDrawItem(TCustomListBox* Control, int Index, TOwnerDrawState State, const TRect& Rect) {
  if (!OnDrawItem) return false;
  OnDrawItem(Control, Index, Rect, State);
  return true;
}

int ThxComboBox::DoDataFind(TCustomListBox* Control, const std::u16string& FindString) {
  return OnDataFind ? OnDataFind(Control, FindString) : -1;
}

void ThxComboBox::DoData(TCustomListBox* Control, int Index, std::u16string& Data) {
  if (OnData) OnData(Control, Index, Data);
}

void ThxComboBox::DoMeasureItem(TCustomListBox* Control, int Index, int& Height) {
  if (OnMeasureItem) OnMeasureItem(Control, Index, Height);
}

void ThxComboBox::DoDataObject(TCustomListBox* Control, int Index, void*& DataObject) {
  if (OnDataObject) OnDataObject(Control, Index, DataObject);
}

void ThxComboBox::TextChanged(bool ForceChange) {
  // Looked up before the base runs, so that change handlers find an index that agrees with the
  // text, or -1 when no item equals it.
  FItemIndex = FItems->IndexOf(Text());
  ThxCustomCombo::TextChanged(ForceChange);
}

// With OnSelect assigned, OnClick and then OnSelect fire and the base's change handling is
// skipped. Otherwise the base's DoChange is called by its qualified name, as the override here
// leads straight back to this method.
void ThxComboBox::DoSelectEvent() {
  if (OnSelect) {
    if (OnClick) OnClick(this);
    OnSelect(this);
    return;
  }
  ThxCustomCombo::DoChange();
}

void ThxComboBox::DoChange() { DoSelectEvent(); }

// Clamps an index past either end, so paging beyond the list stops at the first or last item.
// Choosing the current item again fires nothing.
void ThxComboBox::SelectItem(int Index) {
  const int count = ItemCount();
  if (count == 0 || Index == -1) return;
  Index = std::clamp(Index, 0, count - 1);
  if (Index == FItemIndex) return;
  SetItemIndex(Index);
  DoSelectEvent();
}

bool ThxComboBox::DoDropDown() {
  // Handlers that run while the popup is open may destroy this combo. The shared flag outlives it
  // and tells the code after PopupPanel whether members may still be touched.
  const std::shared_ptr<bool> alive = Alive();
  const double scale = ScaledPercent();
  FPopupPanel = new ThxPopupPanel(this);
  FPopupPanel->SetVisible(false);
  FPopupPanel->SetParent(this);
  FPopupPanel->SetCaption(u"");
  FPopupPanel->SetBevelOuter(bvNone);
  FPopupPanel->SetBevelInner(bvNone);
  FPopupPanel->SetBorderStyleEx(sbsNone);
  FPopupPanel->SetColor(SystemColor(COLOR_WINDOW));
  auto* panel = new ThxPanel(FPopupPanel);
  panel->SetParent(FPopupPanel);
  panel->SetCaption(u"");
  panel->SetParentFont(true);
  panel->SetBevelOuter(bvNone);
  panel->SetBevelInner(bvNone);
  panel->SetBorderStyleEx(sbsNone);
  panel->SetColor(SystemColor(COLOR_WINDOW));
  FListBox = new ThxComboListBox(panel, this);
  FListBox->SetParent(panel);
  FListBox->SetAlign(alClient);
  FListBox->SetStyle(FListBoxStyle);
  // Built at 96 dpi as the width below: the popup scales itself, and the
  // list's rows with it, onto the monitor it opens on.
  FListBox->SetItemHeight(FItemHeight);
  FListBox->SetParentColor(true);
  FListBox->SetParentFont(true);
  FListBox->SetSorted(FSorted);
  // A virtual list gets a count only and fetches its rows through the callbacks set below.
  if (IsVirtualListStyle(FListBoxStyle))
    FListBox->SetCount(FItemCount);
  else
    FListBox->SetItems(FItems->Strings(), FItems->Objects());
  FListBox->SetAutoCompleteDelay(static_cast<int>(kTypeToSelectDelay));
  FListBox->OnData = [this](TCustomListBox* c, int i, std::u16string& d) { DoData(c, i, d); };
  FListBox->OnDataFind = [this](TCustomListBox* c, const std::u16string& s) { return DoDataFind(c, s); };
  FListBox->OnMeasureItem = [this](TCustomListBox* c, int i, int& h) { DoMeasureItem(c, i, h); };
  FListBox->OnDataObject = [this](TCustomListBox* c, int i, void*& o) { DoDataObject(c, i, o); };
  FListBox->SetItemIndex(FItemIndex);
  FListBox->SetTopIndex(FTopIndex);

  const int width =
      FDropDownWidth != 0 ? FDropDownWidth : static_cast<int>(std::nearbyint(Width() / scale)) - 2;
  const int height = static_cast<int>(std::trunc(ActualDropDownCount() * FListBox->ItemHeight())) + 1;
  FPopupPanel->SetBounds(0, 0, width, height);
  panel->SetAlign(alClient);
  panel->SetBounds(0, 0, width, height);
  try {
    zv::PopupPanel(this, FPopupPanel, this);
  } catch (...) {
    if (*alive) FreePopup();
    throw;
  }
  // PopupPanel returns when the popup has ended. If the combo was destroyed meanwhile, its
  // destructor has already freed the panel.
  if (!*alive) return true;
  FreePopup();
  return true;
}

void ThxComboBox::BeforeCloseUp() {
  // Asks the popup to close but leaves the list alive, since the request can come from the list's
  // own message handling. DoDropDown frees it later.
  if (FListBox) ThxPopupContainer::ClosePopup(FListBox);
}

bool ThxComboBox::IsNavigationKey(uint16_t Key) const {
  using namespace platform;
  if (Key == VK_PRIOR || Key == VK_NEXT || Key == VK_UP || Key == VK_DOWN) return true;
  // With an editable text, Home, End, Left and Right stay with the edit to move its caret.
  return Style() == csDropDownList && (Key == VK_END || Key == VK_HOME || Key == VK_LEFT || Key == VK_RIGHT);
}

bool ThxComboBox::HandleKeyDown(TMessage& Message) {
  using namespace platform;
  const auto key = static_cast<uint16_t>(Message.WParam);
  if ((key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE) && FListBox) {
    // Enter takes over the row highlighted in the list. Tab and Escape close it and leave the
    // combo's selection alone.
    if (key == VK_RETURN) {
      const int picked = FListBox->ItemIndex();
      if (picked != FItemIndex) {
        SetItemIndex(picked);
        DoSelectEvent();
      }
    }
    CloseUp();
    return true;
  }
  if (!IsNavigationKey(key)) return false;
  int index = FItemIndex;
  switch (key) {
    case VK_PRIOR:
      index = FItemIndex - ActualDropDownCount();
      break;
    case VK_NEXT:
      // The result may overshoot; SelectItem clamps it. From item 7 of 10 with 8 rows, Page Down
      // aims at 15 and selects 9. With nothing selected, Up gives -2, which clamps to 0.
      index = FItemIndex + ActualDropDownCount();
      break;
    case VK_END:
      index = ItemCount() - 1;
      break;
    case VK_HOME:
      index = 0;
      break;
    case VK_LEFT:
    case VK_UP:
      index = FItemIndex - 1;
      break;
    default:
      index = FItemIndex + 1;
      break;
  }
  // Moving up from item 0 goes nowhere (-1 would select nothing).
  if (index < 0 && FItemIndex >= 0) index = 0;
  SelectItem(index);
  return true;
}

bool ThxComboBox::HandleKeyUp(TMessage& Message) {
  // Claims the release of the same keys whose press HandleKeyDown treats as navigation.
  return IsNavigationKey(static_cast<uint16_t>(Message.WParam));
}

// Selects by typing in a drop-down list: characters gather in FFilter and the item found for them
// is selected. An editable combo returns false and leaves the character to the edit.
bool ThxComboBox::HandleChar(TMessage& Message) {
  if (Style() != csDropDownList) return false;
  const auto typed = static_cast<char16_t>(Message.WParam);
  const char16_t pending = FPendingHighSurrogate;
  FPendingHighSurrogate = 0;
  if (IsLowSurrogate(typed) && pending == 0) return true;  // a lone second half
  // The second half of a surrogate pair skips the timer, as its first half has already restarted
  // it; a timeout between them must not tear the pair apart.
  if (!IsLowSurrogate(typed)) {
    const uint32_t now = GetTickCount();
    // The unsigned difference stays right when the tick count wraps around to 0.
    if (now - FLastTime >= kTypeToSelectDelay) FFilter.clear();
    FLastTime = now;
  }
  if (IsHighSurrogate(typed)) {
    FPendingHighSurrogate = typed;
    return true;
  }
  if (typed == 8) {
    if (!FFilter.empty()) {
      const bool pair = FFilter.size() >= 2 && IsLowSurrogate(FFilter.back()) &&
                        IsHighSurrogate(FFilter[FFilter.size() - 2]);
      // Backspace removes a whole character: a filter of "a" plus a surrogate pair shrinks from 3
      // units to 1.
      FFilter.resize(FFilter.size() - (pair ? 2 : 1));
    }
  } else if (IsLowSurrogate(typed)) {
    FFilter += pending;
    FFilter += typed;
  } else {
    FFilter += typed;
  }
  if (FFilter.empty()) {
    // Erasing the last typed character returns to the first item.
    SelectItem(0);
    return true;
  }
  const int index = IsVirtualListStyle(FListBoxStyle) ? DoDataFind(FListBox, FFilter)
                                                      : FindItemByPrefixOrdinal(FItems->Strings(), FFilter);
  if (index >= 0) SelectItem(index);
  return true;
}

// Completes typed text to the first item, in list order, that begins with it, ignoring case: "ba"
// among "Apple", "Banana" becomes "Banana" and selects 1. Without a match the selection is
// cleared, the event fires and false is returned. Other styles have nothing to look up and report
// true.
bool ThxComboBox::LookupValue(int CellNumber, std::u16string& aText, int& NewSelStart) {
  if (Style() != csDropDown) return true;
  const int count = ItemCount();
  for (int i = 0; i < count; ++i) {
    const std::u16string item = FItems->Get(i);
    if (!StartsWithIgnoringCase(item, aText)) continue;
    aText = item;
    if (i != FItemIndex) {
      SetItemIndex(i);
      DoSelectEvent();
    }
    return true;
  }
  SetItemIndex(-1);
  DoSelectEvent();
  return false;
}

void ThxComboBox::WndProc(TMessage& Message) {
  if (Message.Msg == WM_GETDLGCODE) {
    ThxCustomCombo::WndProc(Message);
    // Asks for the arrow keys, which a dialog would otherwise use to move between controls.
    Message.Result |= DLGC_WANTARROWS;
    return;
  }
  ThxCustomCombo::WndProc(Message);
}

// ---------------------------------------------------------------------------
// ThxComboListBox

ThxComboListBox::ThxComboListBox(ThxComponent* AOwner, ThxComboBox* AComboBox)
    : ThxListBox(AOwner), FComboBox(AComboBox) {}

void ThxComboListBox::DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) {
  // The owner's handler draws the item if there is one; the standard drawing is the fallback.
  if (FComboBox->DoDrawItem(this, Index, State, Rect)) return;
  ThxListBox::DrawItem(Index, Rect, State);
}

void ThxComboListBox::KeyDown(uint16_t& Key, TShiftState Shift) {
  ThxListBox::KeyDown(Key, Shift);
  if (Key == platform::VK_TAB || Key == platform::VK_RETURN || Key == platform::VK_ESCAPE)
    FComboBox->CloseUp();
}

void ThxComboListBox::WndProc(TMessage& Message) {
  using namespace platform;
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      ThxListBox::WndProc(Message);
      // Lets Tab arrive here as a key press, so that it can close the list instead of moving the
      // focus.
      Message.Result |= DLGC_WANTTAB;
      return;
    case WM_SETFOCUS:
      ThxListBox::WndProc(Message);
      // Hands the focus straight back to the combo, so typing goes on there while the list is
      // open.
      if (FComboBox->CanFocus()) FComboBox->SetFocus();
      return;
    case WM_MOUSEMOVE: {
      ThxListBox::WndProc(Message);
      const TPoint p(LParamX(Message.LParam), LParamY(Message.LParam));
      const int index = ItemAtPos(p, true);
      // Hovering moves the highlight in the list alone. The combo's selection changes on a click
      // or on Enter.
      if (index >= 0 && index != ItemIndex()) SetItemIndex(index);
      return;
    }
    case WM_LBUTTONUP: {
      ThxListBox::WndProc(Message);
      const TPoint p(LParamX(Message.LParam), LParamY(Message.LParam));
      const int index = ItemAtPos(p, true);
      ThxComboBox* combo = FComboBox;
      // The select event can destroy the combo, and this list with it. The combo pointer and its
      // flag are therefore held in locals, and no member is read after the event.
      const std::shared_ptr<bool> alive = combo->Alive();
      if (index != combo->ItemIndex()) {
        combo->SetItemIndex(index);
        combo->DoSelectEvent();
      }
      if (*alive) combo->CloseUp();
      return;
    }
    case WM_KEYDOWN:
    case WM_KEYUP: {
      const auto key = static_cast<uint16_t>(Message.WParam);
      const bool paging = key == VK_PRIOR || key == VK_NEXT || key == VK_UP || key == VK_DOWN;
      // Paging and arrow keys go to the list first, and the combo then follows the row it lands
      // on. Other keys are offered to the combo before the list; if the combo takes one, the
      // result 0 marks it as handled.
      if (!paging) {
        const bool forwarded =
            Message.Msg == WM_KEYDOWN ? FComboBox->ForwardKeyDown(Message) : FComboBox->ForwardKeyUp(Message);
        if (forwarded) {
          Message.Result = 0;
          return;
        }
      }
      ThxListBox::WndProc(Message);
      if (Message.Msg == WM_KEYDOWN) FComboBox->SelectItem(ItemIndex());
      return;
    }
    case WM_CHAR:
      // A drop-down list searches with its own filter. An editable combo declines, so the list's
      // own search moves the highlight and the combo follows it.
      if (FComboBox->ForwardChar(Message)) {
        Message.Result = 0;
        return;
      }
      ThxListBox::WndProc(Message);
      FComboBox->SelectItem(ItemIndex());
      return;
    default:
      ThxListBox::WndProc(Message);
  }
}

}  // namespace zv
