#include "HXctrl.ListBox.VCL.h"

#include <QFontMetrics>

#include <algorithm>
#include <chrono>

#include "HX.ScopedValue.h"
#include "HX.Strings.h"
#include "HX.ThemeColors.VCL.h"

namespace zv {

namespace {

std::function<uint32_t()>& TickSource() {
  static std::function<uint32_t()> source;
  return source;
}

char16_t AsciiUpper(char16_t C) { return C >= u'a' && C <= u'z' ? static_cast<char16_t>(C - 32) : C; }

}  // namespace

uint32_t GetTickCount() {
  if (TickSource()) return TickSource()();
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void SetTickCountSource(std::function<uint32_t()> Source) { TickSource() = std::move(Source); }

bool IsVirtualListStyle(TListBoxStyle Style) { return Style == lbVirtual || Style == lbVirtualOwnerDraw; }
bool IsOwnerDrawListStyle(TListBoxStyle Style) { return Style != lbStandard && Style != lbVirtual; }

int FindItemByPrefixOrdinal(const std::vector<std::u16string>& Items, std::u16string_view Prefix) {
  for (size_t i = 0; i < Items.size(); ++i) {
    const std::u16string& item = Items[i];
    if (item.size() < Prefix.size()) continue;
    bool same = true;
    for (size_t c = 0; c < Prefix.size() && same; ++c) same = AsciiUpper(item[c]) == AsciiUpper(Prefix[c]);
    if (same) return static_cast<int>(i);
  }
  return -1;
}

// ---------------------------------------------------------------------------
// TCustomListBox

TCustomListBox::TCustomListBox(ThxComponent* AOwner) : ThxWinControl(AOwner) {
  SetTabStop(true);
  SetColor(SystemColor(COLOR_WINDOW));
  SetBounds(0, 0, 121, 97);
}

TCustomListBox::~TCustomListBox() { Destroying(); }

void TCustomListBox::SetStyle(TListBoxStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  if (FItemIndex >= Count()) FItemIndex = -1;
  Invalidate();
}

void TCustomListBox::SetItems(const std::vector<std::u16string>& Items, const std::vector<void*>& Objects) {
  FItems = Items;
  FObjects = Objects;
  FObjects.resize(FItems.size(), nullptr);
  if (FSorted) {
    FSorted = false;
    SetSorted(true);
  }
  if (FItemIndex >= Count()) FItemIndex = -1;
  SetTopIndex(FTopIndex);
  Invalidate();
}

void TCustomListBox::AddItem(const std::u16string& Item, void* AObject) {
  FItems.push_back(Item);
  FObjects.push_back(AObject);
  if (FSorted) {
    FSorted = false;
    SetSorted(true);
  }
  Invalidate();
}

void TCustomListBox::Clear() {
  FItems.clear();
  FObjects.clear();
  FCount = 0;
  FItemIndex = -1;
  FTopIndex = 0;
  Invalidate();
}

int TCustomListBox::Count() const {
  return IsVirtualListStyle(FStyle) ? FCount : static_cast<int>(FItems.size());
}

void TCustomListBox::SetCount(int Value) {
  FCount = std::max(Value, 0);
  if (IsVirtualListStyle(FStyle) && FItemIndex >= FCount) FItemIndex = -1;
  Invalidate();
}

std::u16string TCustomListBox::ItemText(int Index) {
  if (Index < 0 || Index >= Count()) return u"";
  if (IsVirtualListStyle(FStyle)) {
    std::u16string data;
    if (OnData) OnData(this, Index, data);
    return data;
  }
  return FItems[static_cast<size_t>(Index)];
}

void* TCustomListBox::ItemObject(int Index) {
  if (Index < 0 || Index >= Count()) return nullptr;
  if (IsVirtualListStyle(FStyle)) {
    void* object = nullptr;
    if (OnDataObject) OnDataObject(this, Index, object);
    return object;
  }
  return FObjects[static_cast<size_t>(Index)];
}

void TCustomListBox::SetItemIndex(int Value) {
  if (Value < -1 || Value >= Count()) Value = -1;
  if (FItemIndex == Value) return;
  FItemIndex = Value;
  MakeVisible(Value);
  Invalidate();
}

void TCustomListBox::SetTopIndex(int Value) {
  const int last = std::max(0, Count() - VisibleRows());
  Value = std::clamp(Value, 0, last);
  if (FTopIndex == Value) return;
  FTopIndex = Value;
  Invalidate();
}

int TCustomListBox::ItemHeight() const {
  if (IsOwnerDrawListStyle(FStyle)) return FItemHeight;
  return std::max(1, QFontMetrics(Font().ToQFont()).height());
}

void TCustomListBox::ChangeScale(int M, int D) {
  if (M != D && D != 0) FItemHeight = std::max(1, MulDivRound(FItemHeight, M, D));
  ThxWinControl::ChangeScale(M, D);
}

void TCustomListBox::SetItemHeight(int Value) {
  if (Value <= 0 || FItemHeight == Value) return;
  FItemHeight = Value;
  Invalidate();
}

void TCustomListBox::SetSorted(bool Value) {
  if (FSorted == Value) return;
  FSorted = Value;
  if (!Value || IsVirtualListStyle(FStyle)) return;
  std::vector<size_t> order(FItems.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [this](size_t a, size_t b) { return FoldCase(FItems[a]) < FoldCase(FItems[b]); });
  std::vector<std::u16string> items;
  std::vector<void*> objects;
  for (size_t i : order) {
    items.push_back(FItems[i]);
    objects.push_back(FObjects[i]);
  }
  FItems = std::move(items);
  FObjects = std::move(objects);
  Invalidate();
}

int TCustomListBox::VisibleRows() const { return std::max(1, ClientHeight() / ItemHeight()); }

int TCustomListBox::ItemAtPos(const TPoint& P, bool Existing) const {
  if (P.X < 0 || P.X >= ClientWidth() || P.Y < 0) return Existing ? -1 : Count();
  const int index = FTopIndex + P.Y / ItemHeight();
  if (index >= Count()) return Existing ? -1 : Count();
  return index;
}

TRect TCustomListBox::ItemRect(int Index) const {
  const int height = ItemHeight();
  const int top = (Index - FTopIndex) * height;
  return TRect(0, top, ClientWidth(), top + height);
}

void TCustomListBox::MakeVisible(int Index) {
  if (Index < 0) return;
  if (Index < FTopIndex)
    SetTopIndex(Index);
  else if (Index >= FTopIndex + VisibleRows())
    SetTopIndex(Index - VisibleRows() + 1);
}

void TCustomListBox::PaintListBackground(ThxCanvas& Canvas) {
  Canvas.Brush.Style = bsSolid;
  Canvas.Brush.Color = Color();
  Canvas.FillRect(TRect(0, 0, ClientWidth(), ClientHeight()));
}

void TCustomListBox::PaintWindow(ThxCanvas& Canvas) {
  PaintListBackground(Canvas);
  const TScopedValue<ThxCanvas*> painting(FCanvas, &Canvas);
  const int count = Count();
  const int rows = VisibleRows() + 1;
  for (int i = FTopIndex; i < count && i < FTopIndex + rows; ++i) {
    TOwnerDrawState state = 0;
    if (i == FItemIndex) {
      state |= odSelected;
      if (Focused()) state |= odFocused;
    }
    if (!Enabled()) state |= odDisabled;
    Canvas.SaveDC();
    Canvas.Font = Font();
    Canvas.Brush.Style = bsSolid;
    Canvas.Brush.Color = Color();
    DrawItem(i, ItemRect(i), state);
    Canvas.RestoreDC(-1);
  }
}

void TCustomListBox::DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) {
  if (IsOwnerDrawListStyle(FStyle) && OnDrawItem) {
    OnDrawItem(this, Index, Rect, State);
    return;
  }
  DefaultDrawItem(Index, Rect, State);
}

void TCustomListBox::DefaultDrawItem(int Index, const TRect& Rect, TOwnerDrawState State) {
  if (!FCanvas) return;
  ThxCanvas& canvas = *FCanvas;
  canvas.Brush.Style = bsSolid;
  canvas.Brush.Color = (State & odSelected) ? SystemColor(COLOR_HIGHLIGHT) : Color();
  canvas.Font = Font();
  if (State & odSelected) canvas.Font.Color = SystemColor(COLOR_HIGHLIGHTTEXT);
  canvas.FillRect(Rect);
  TRect r = Rect;
  r.Left += 2;
  canvas.Brush.Style = bsClear;
  canvas.DrawText(ItemText(Index), r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  if (State & odFocused) {
    canvas.Brush.Style = bsSolid;
    canvas.Brush.Color = SystemColor(COLOR_WINDOWTEXT);
    canvas.FrameRect(Rect);
  }
}

void TCustomListBox::Click() {
  if (OnClick) OnClick(this);
}

int TCustomListBox::FindPrefix(const std::u16string& Prefix) {
  if (IsVirtualListStyle(FStyle)) return OnDataFind ? OnDataFind(this, Prefix) : -1;
  return FindItemByPrefixOrdinal(FItems, Prefix);
}

void TCustomListBox::KeyDown(uint16_t& Key, TShiftState Shift) {
  ThxWinControl::KeyDown(Key, Shift);
  const int count = Count();
  if (count == 0) return;
  int index = FItemIndex;
  switch (Key) {
    case platform::VK_UP:
      index = std::max(FItemIndex - 1, 0);
      break;
    case platform::VK_DOWN:
      index = std::min(FItemIndex + 1, count - 1);
      break;
    case platform::VK_PRIOR:
      index = std::max(FItemIndex - (VisibleRows() - 1), 0);
      break;
    case platform::VK_NEXT:
      index = std::min(std::max(FItemIndex, 0) + VisibleRows() - 1, count - 1);
      break;
    case platform::VK_HOME:
      index = 0;
      break;
    case platform::VK_END:
      index = count - 1;
      break;
    default:
      return;
  }
  Key = 0;
  if (index == FItemIndex) return;
  SetItemIndex(index);
  Click();
}

void TCustomListBox::KeyPress(char16_t& Key) {
  ThxWinControl::KeyPress(Key);
  if (Key < 32) return;
  const uint32_t now = GetTickCount();
  if (now - FLastTime >= static_cast<uint32_t>(FAutoCompleteDelay)) FFilter.clear();
  FLastTime = now;
  FFilter += Key;
  Key = 0;
  const int index = FindPrefix(FFilter);
  if (index < 0 || index == FItemIndex) return;
  SetItemIndex(index);
  Click();
}

void TCustomListBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  ThxWinControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  if (CanFocus() && !Focused()) SetFocus();
  const int index = ItemAtPos(TPoint(X, Y), true);
  if (index < 0 || index == FItemIndex) return;
  SetItemIndex(index);
  Click();
}

void TCustomListBox::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
      return;
    case WM_MOUSEWHEEL: {
      const int delta = static_cast<int16_t>((Message.WParam >> 16) & 0xFFFF);
      SetTopIndex(FTopIndex - delta / 120 * 3);
      Message.Result = 1;
      return;
    }
    default:
      ThxWinControl::WndProc(Message);
  }
}

// ---------------------------------------------------------------------------
// ThxListBox

ThxListBox::ThxListBox(ThxComponent* AOwner) : TCustomListBox(AOwner) {}

void ThxListBox::SetShowFocused(bool Value) {
  if (FShowFocused == Value) return;
  FShowFocused = Value;
  Invalidate();
}

void ThxListBox::DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) {
  if (!FShowFocused) State &= static_cast<TOwnerDrawState>(~odFocused);
  TCustomListBox::DrawItem(Index, Rect, State);
}

void ThxListBox::PaintBackground(ThxCanvas& DC) { TCustomListBox::PaintListBackground(DC); }

void ThxListBox::PaintListBackground(ThxCanvas& Canvas) { PaintBackground(Canvas); }

}  // namespace zv
