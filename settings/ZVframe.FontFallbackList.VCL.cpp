/*
 * Builds the rows of font choices over two tables, the working copy in FInternalFallbacks and the
 * defaults beside it. The rows are handed the addresses of both tables and of the sorted family
 * list, so these members have to outlive the rows and are changed in place. Init fills the working
 * copy and calls BuildItems; a row's change reaches the owner through OnChange. Rebuilding runs
 * under a counted paint lock, which Init and BuildItems nest.
 */
#include "ZVframe.FontFallbackList.VCL.h"

#include <algorithm>

#include "HX.AdvEditFont.h"
#include "HX.Strings.h"
#include "HXctrl.ScrollBox.VCL.h"
#include "ZVframe.FontFallbackItem.VCL.h"

namespace zv {

TFrame_FontFallbackList::TFrame_FontFallbackList(ThxComponent* AOwner) : TFrame_Base(AOwner) {
  SetName(u"Frame_FontFallbackList");
  SetBounds(0, 0, 580, 340);
  ScrollBox_List = new ThxScrollBox(this);
  ScrollBox_List->SetName(u"ScrollBox_List");
  ScrollBox_List->SetParent(this);
  ScrollBox_List->SetAlign(alClient);
  FDefaultFallbacks.AddOrSetDefaultFallbacks();
  ThxStringList fonts;
  TaeFontEnumerator::GetValidFonts(fonts);
  SetFontList(std::move(fonts));
}

// The stable sort puts spellings that differ in letter case side by side in the order given, and
// unique then keeps the first: "arial", "Arial" leaves "arial".
void TFrame_FontFallbackList::SetFontList(std::vector<std::u16string> Families) {
  // Sorted by the same comparison the rows search with, whatever order came.
  std::stable_sort(Families.begin(), Families.end(),
                   [](const std::u16string& a, const std::u16string& b) { return FoldCase(a) < FoldCase(b); });
  Families.erase(std::unique(Families.begin(), Families.end(),
                             [](const std::u16string& a, const std::u16string& b) { return FoldCase(a) == FoldCase(b); }),
                 Families.end());
  FSortedFontList = std::move(Families);
}

void TFrame_FontFallbackList::Init(const ThxAdvFontFallback& Fallbacks) {
  LockPaint();
  try {
    FInternalFallbacks.Assign(Fallbacks);
    BuildItems(true);
  } catch (...) {
    UnLockPaint();
    throw;
  }
  UnLockPaint();
}

void TFrame_FontFallbackList::AssignChoicesTo(ThxAdvFontFallback& Dest) const { Dest.Assign(FInternalFallbacks); }

bool TFrame_FontFallbackList::HasNonDefaults() const {
  for (int i = 0; i < kUnicodeBlockCount; ++i)
    if (FInternalFallbacks.GetFontFallbackForBlock(i) != FDefaultFallbacks.GetFontFallbackForBlock(i)) return true;
  return false;
}

std::vector<TFrame_FontFallbackItem*> TFrame_FontFallbackList::Items() const {
  std::vector<TFrame_FontFallbackItem*> items;
  for (int i = 0; i < ScrollBox_List->ControlCount(); ++i)
    if (auto* item = dynamic_cast<TFrame_FontFallbackItem*>(ScrollBox_List->Controls(i))) items.push_back(item);
  std::stable_sort(items.begin(), items.end(), [](auto* a, auto* b) { return a->Top() < b->Top(); });
  return items;
}

void TFrame_FontFallbackList::BuildItems(bool Sorted) {
  std::vector<std::pair<std::u16string, int>> blocks;
  for (int i = 0; i < kUnicodeBlockCount; ++i)
    if (IsNonSurrogateBlock(i)) blocks.emplace_back(kUnicodeBlocks[i].Name, i);
  if (Sorted)
    std::stable_sort(blocks.begin(), blocks.end(),
                     [](const auto& a, const auto& b) { return FoldCase(a.first) < FoldCase(b.first); });
  LockPaint();
  try {
    // Items() returns its own vector, so rows leaving the scroll box as they are deleted do not
    // disturb the loop.
    for (auto* item : Items()) delete item;
    int top = 0;
    for (size_t j = 0; j < blocks.size(); ++j) {
      auto* item = new TFrame_FontFallbackItem(ScrollBox_List);
      item->SetName(u"FontFallbackItem" + Utf8ToUtf16(std::to_string(j)));
      item->OnChange = [this](ThxComponent*) {
        if (OnChange) OnChange(this);
      };
      item->Init(&FInternalFallbacks, &FDefaultFallbacks, &FSortedFontList, blocks[j].second);
      // Top is set before the row gets its parent and grows by the real height, since Items()
      // recovers the order from it: rows 30 high start at 0, 30, 60.
      item->SetTop(top);
      item->SetAlign(alTop);
      item->SetParent(ScrollBox_List);
      top += item->Height();
    }
  } catch (...) {
    UnLockPaint();
    throw;
  }
  UnLockPaint();
  ScrollBox_List->UpdateScrollRanges();
  if (OnChange) OnChange(this);
}

void TFrame_FontFallbackList::LockPaint() {
  if (FLockCount++ == 0) ScrollBox_List->Perform(WM_SETREDRAW, 0, 0);
}

void TFrame_FontFallbackList::UnLockPaint() {
  // An unlock without a lock is ignored, so the count does not go below zero. Invalidate follows
  // because turning WM_SETREDRAW back on does not itself repaint.
  if (FLockCount == 0 || --FLockCount > 0) return;
  ScrollBox_List->Perform(WM_SETREDRAW, 1, 0);
  Invalidate();
}

}  // namespace zv
