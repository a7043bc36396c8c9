// One row of the font fallbacks dialog: a Unicode block's name (its code
// point range as the hint), the fallback family chosen for it and a "Use
// Default" button. The row edits the list's working copy directly and
// tells the list of every change. A family that is not installed is shown
// with "*" after its name and stays until another is chosen. A family that
// differs from the default only in letter case counts as the default here.
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "HXframe.Base.VCL.h"

namespace zv {

class ThxAdvFontFallback;
class ThxFontCombo;
class ThxLabel;
class ThxSpeedButton;

class TFrame_FontFallbackItem : public TFrame_Base {
 public:
  explicit TFrame_FontFallbackItem(ThxComponent* AOwner);

  // SortedFontList: the installed families, sorted without regard to case.
  void Init(ThxAdvFontFallback* Fallbacks, const ThxAdvFontFallback* DefaultFallbacks,
            const std::vector<std::u16string>* SortedFontList, int UnicodeBlockIndex);

  int UnicodeBlockIndex() const { return FUnicodeBlockIndex; }
  std::u16string FallbackFont() const;
  // The family, with "*" when it is not empty and not installed.
  std::u16string FallbackFontCaption() const;
  const std::u16string& BlockHint() const { return FBlockHint; }
  // The "Use Default" button's hint ("" when the button is enabled).
  const std::u16string& DefaultHint() const { return FDefaultHint; }
  // What the operator does with the row.
  void SelectFont(const std::u16string& FontName);
  void UseDefault();

  ThxNotifyEvent OnChange;

  ThxLabel* Label_Blockname;
  ThxFontCombo* ComboBox_Font;
  ThxSpeedButton* Button_Default;

 private:
  void Refresh();

  ThxAdvFontFallback* FFallbacks = nullptr;
  const ThxAdvFontFallback* FDefaultFallbacks = nullptr;
  int FUnicodeBlockIndex = -1;
  const std::vector<std::u16string>* FSortedFontList = nullptr;
  std::u16string FBlockHint;
  std::u16string FDefaultHint;
};

// "Unicode code points: U+000000..U+00007F" for a block of the table.
std::u16string UnicodeBlockHint(int UnicodeBlockIndex);
// Both empty, or both set and equal ignoring case.
bool SameFallbackFont(const std::u16string& A, const std::u16string& B);

}  // namespace zv
