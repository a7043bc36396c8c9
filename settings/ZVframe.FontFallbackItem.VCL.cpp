/*
 * Shows one Unicode block as a row: its name, a combo with its fallback font and a button that
 * goes back to the default. Init hands over the block index and pointers to the fallback lists and
 * the font list; the row keeps these pointers without copying, so the lists must outlive its use
 * of them. A choice is written straight into the caller's fallback list, then Refresh reads the
 * row back from it and OnChange reports it.
 */
#include "ZVframe.FontFallbackItem.VCL.h"

#include <algorithm>
#include <cstdio>

#include "HX.AdvEditFontFallback.h"
#include "HX.Strings.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.FontCombo.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"

namespace zv {

std::u16string UnicodeBlockHint(int UnicodeBlockIndex) {
  // An index outside the block table gives an empty hint.
  if (UnicodeBlockIndex < 0 || UnicodeBlockIndex >= kUnicodeBlockCount) return {};
  const TaeUnicodeBlock& block = kUnicodeBlocks[UnicodeBlockIndex];
  char text[64];
  // Bounds are padded to six hex digits, so 0x370 shows as U+000370. Even two eight-digit values
  // make only 43 characters, which fits the buffer.
  std::snprintf(text, sizeof text, "Unicode code points: U+%.6X..U+%.6X", unsigned(block.First), unsigned(block.Last));
  return Utf8ToUtf16(text);
}

bool SameFallbackFont(const std::u16string& A, const std::u16string& B) {
  // An empty name equals only another empty name; other names match regardless of letter case.
  if (A.empty() || B.empty()) return A.empty() && B.empty();
  return FoldCase(A) == FoldCase(B);
}

TFrame_FontFallbackItem::TFrame_FontFallbackItem(ThxComponent* AOwner) : TFrame_Base(AOwner) {
  SetBounds(0, 0, 560, 27);
  Button_Default = new ThxSpeedButton(this);
  Button_Default->SetName(u"Button_Default");
  Button_Default->SetParent(this);
  Button_Default->SetCaption(u"Use Default");
  Button_Default->SetBounds(470, 2, 90, 23);
  Button_Default->SetAlign(alRight);
  Button_Default->OnClick = [this](ThxComponent*) { UseDefault(); };
  ComboBox_Font = new ThxFontCombo(this);
  ComboBox_Font->SetName(u"ComboBox_Font");
  ComboBox_Font->SetParent(this);
  ComboBox_Font->SetBounds(260, 2, 200, 23);
  ComboBox_Font->SetAlign(alRight);
  ComboBox_Font->OnSelect = [this](ThxComboBox*) { SelectFont(ComboBox_Font->SelectedFontName()); };
  Label_Blockname = new ThxLabel(this);
  Label_Blockname->SetName(u"Label_Blockname");
  Label_Blockname->SetParent(this);
  Label_Blockname->SetAlign(alClient);
}

void TFrame_FontFallbackItem::Init(ThxAdvFontFallback* Fallbacks, const ThxAdvFontFallback* DefaultFallbacks,
                                   const std::vector<std::u16string>* SortedFontList, int UnicodeBlockIndex) {
  FFallbacks = Fallbacks;
  FDefaultFallbacks = DefaultFallbacks;
  FSortedFontList = SortedFontList;
  FUnicodeBlockIndex = UnicodeBlockIndex;
  Label_Blockname->SetCaption(UnicodeBlockIndex >= 0 && UnicodeBlockIndex < kUnicodeBlockCount
                                  ? std::u16string(kUnicodeBlocks[UnicodeBlockIndex].Name)
                                  : std::u16string());
  FBlockHint = UnicodeBlockHint(UnicodeBlockIndex);
  // The combo needs its fonts before Refresh tries to select one of them.
  if (FSortedFontList) ComboBox_Font->SetFontList(*FSortedFontList);
  Refresh();
}

std::u16string TFrame_FontFallbackItem::FallbackFont() const {
  return FFallbacks ? FFallbacks->GetFontFallbackForBlock(FUnicodeBlockIndex) : std::u16string();
}

std::u16string TFrame_FontFallbackItem::FallbackFontCaption() const {
  std::u16string name = FallbackFont();
  if (name.empty() || !FSortedFontList) return name;
  const std::u16string key = FoldCase(name);
  // The search folds the list's entries and expects them sorted by folded name. With Arial and
  // Calibri listed, Batang stops at Calibri, does not match and becomes "Batang*"; a listed name
  // stays unmarked.
  const auto it = std::lower_bound(FSortedFontList->begin(), FSortedFontList->end(), key,
                                   [](const std::u16string& a, const std::u16string& b) { return FoldCase(a) < b; });
  if (it == FSortedFontList->end() || FoldCase(*it) != key) name += u"*";
  return name;
}

void TFrame_FontFallbackItem::SelectFont(const std::u16string& FontName) {
  if (!FFallbacks) return;
  FFallbacks->AddOrSetFallback(FUnicodeBlockIndex, FontName);
  Refresh();
  if (OnChange) OnChange(this);
}

void TFrame_FontFallbackItem::UseDefault() {
  if (!FFallbacks || !FDefaultFallbacks) return;
  // The default's name is stored as the block's own entry; the entry is not removed.
  FFallbacks->AddOrSetFallback(FUnicodeBlockIndex, FDefaultFallbacks->GetFontFallbackForBlock(FUnicodeBlockIndex));
  Refresh();
  if (OnChange) OnChange(this);
}

void TFrame_FontFallbackItem::Refresh() {
  const std::u16string caption = FallbackFontCaption();
  ComboBox_Font->SetSelectedFontName(FallbackFont());
  // When the combo has no entry for the font, its name is shown as plain text, with the asterisk
  // if the font list lacks it.
  if (ComboBox_Font->ItemIndex() < 0) ComboBox_Font->SetTextNoChange(caption);
  // Without default lists the default counts as empty. A font differing from the default only in
  // letter case counts as the same, so the button is disabled.
  const bool same = SameFallbackFont(FallbackFont(), FDefaultFallbacks
                                                         ? FDefaultFallbacks->GetFontFallbackForBlock(FUnicodeBlockIndex)
                                                         : std::u16string());
  Button_Default->SetEnabled(!same);
  FDefaultHint = same ? u"This item is already set to the default." : u"";
}

}  // namespace zv
