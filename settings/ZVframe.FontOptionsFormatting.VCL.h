// The FORMAT page of the font options popup: word wrapping, the three
// capitalisation rules with the presentations' list of words to
// capitalise, and (where the caller allows it) auto sizing.
//
// The word list is kept as comma text in the presentation globals
// "P"/"Text_Attributes"/"Proper_Words" and shown one word a line; reading
// and writing go through the one pair of helpers below, so a word with a
// blank ("HOLY GHOST") comes back as it went. Filling the memo writes
// nothing; each change of the memo writes the list into the globals of
// every edited element's presentation. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "ZVframe.FontOptionsBase.VCL.h"

namespace zv {

class ThxCheckBox;
class ThxMemo;
class ThxPanel;
class ThxRadioButton;

// The words of a comma text: commas and blanks delimit outside double
// quotes, "" inside quotes is one quote; empty words are dropped.
std::vector<std::u16string> CommaTextToWords(std::u16string_view Text);
// The words joined by commas; a word with a blank, comma or quote is quoted.
std::u16string WordsToCommaText(const std::vector<std::u16string>& Words);

class TFrame_FontOptionsFormatting : public TFrame_FontOptionsBase {
 public:
  explicit TFrame_FontOptionsFormatting(ThxComponent* AOwner);

  bool AutoSizeEnabled() const { return FAutoSizeEnabled; }
  void SetAutoSizeEnabled(bool Value) { FAutoSizeEnabled = Value; }
  void UpdateControls() override;
  void Memo_TextAutoCapitalizeWordsChange();

  ThxPanel *Panel_TextFormatting, *Panel_TextAutoSizing;
  ThxCheckBox *CheckBox_TextWordWrapping, *CheckBox_TextCapitalizeWords, *CheckBox_TextCapitalizeFirstWord,
      *CheckBox_TextAutoCapitalizeWords, *CheckBox_NormalizeText;
  ThxMemo* Memo_TextAutoCapitalizeWords;
  ThxRadioButton *RadioButton_TextAutoSizeNone, *RadioButton_TextAutoSizeText;

 private:
  ThxCheckBox* FormatCheck(ThxFrameLayout& Layout, const char16_t* Name, const char16_t* Caption,
                           const char16_t* Field, int Left, int Top, int Width);

  bool FLockMemoChange = false;
  bool FAutoSizeEnabled = true;
};

}  // namespace zv
