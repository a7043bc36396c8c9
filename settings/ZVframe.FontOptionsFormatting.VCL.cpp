/*
 * Builds the word wrapping, capitalisation and auto size controls, loads them from the first
 * element and writes each click back at once. The check boxes and radio buttons read and write
 * fields of the Text_Format section, while the memo edits a word list held in the presentation's
 * globals. Loading uses SetCheckedNoChange and, for the memo, the FLockMemoChange flag, so that
 * showing a value does not write it again. The two comma text helpers undo each other for
 * non-empty words, and the memo goes through them in both directions.
 */
#include "ZVframe.FontOptionsFormatting.VCL.h"

#include "HX.Strings.h"
#include "HXctrl.CheckBox.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Memo.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.RadioButton.VCL.h"
#include "ZV.Presentations.h"

namespace zv {

namespace {

constexpr char16_t kFormat[] = u"Text_Format";

// Control characters count as blanks here because the reader ends an unquoted word at any
// character up to the space.
bool NeedsQuotes(const std::u16string& Word) {
  for (char16_t c : Word)
    if (c <= u' ' || c == u',' || c == u'"') return true;
  return false;
}

}  // namespace

// One pass that skips delimiters and then reads a quoted or an unquoted word. The text AMEN,"HOLY
// GHOST","A""B" gives AMEN, HOLY GHOST and A"B.
std::vector<std::u16string> CommaTextToWords(std::u16string_view Text) {
  std::vector<std::u16string> words;
  size_t i = 0;
  const size_t n = Text.size();
  while (i < n) {
    while (i < n && (Text[i] <= u' ' || Text[i] == u',')) ++i;
    // Trailing delimiters can use up the text, so the end is tested again before Text[i] is read.
    if (i >= n) break;
    std::u16string word;
    if (Text[i] == u'"') {
      // A closing quote ends the word even without a comma after it, and a quote that is never
      // closed takes the rest of the text.
      for (++i; i < n; ++i) {
        if (Text[i] != u'"') {
          word += Text[i];
        } else if (i + 1 < n && Text[i + 1] == u'"') {
          word += u'"';
          ++i;
        } else {
          ++i;
          break;
        }
      }
    } else {
      while (i < n && Text[i] > u' ' && Text[i] != u',') word += Text[i++];
    }
    // An unquoted word has at least one character; only an empty pair of quotes, or a lone quote
    // at the end, arrives here empty.
    if (!word.empty()) words.push_back(std::move(word));
  }
  return words;
}

std::u16string WordsToCommaText(const std::vector<std::u16string>& Words) {
  std::u16string text;
  for (const std::u16string& word : Words) {
    if (word.empty()) continue;
    // Empty words were skipped above, so the text is empty only before the first word written and
    // no stray comma can appear.
    if (!text.empty()) text += u',';
    if (!NeedsQuotes(word)) {
      text += word;
      continue;
    }
    text += u'"';
    for (char16_t c : word) {
      if (c == u'"') text += u'"';
      text += c;
    }
    text += u'"';
  }
  return text;
}

ThxCheckBox* TFrame_FontOptionsFormatting::FormatCheck(ThxFrameLayout& Layout, const char16_t* Name,
                                                       const char16_t* Caption, const char16_t* Field, int Left,
                                                       int Top, int Width) {
  auto* box = Layout.Add<ThxCheckBox>(Name, Left, Top, Width);
  box->SetCaption(Caption);
  // The click handler outlives this call, so it keeps its own copy of the field name; the box is
  // read when clicked, not now.
  const std::u16string field = Field;
  box->OnClick = [this, box, field](ThxComponent*) {
    ApplyStyleValue(kFormat, field, dtBoolean, ThxVariant::Bool(box->Checked()));
  };
  return box;
}

TFrame_FontOptionsFormatting::TFrame_FontOptionsFormatting(ThxComponent* AOwner) : TFrame_FontOptionsBase(AOwner) {
  SetName(u"Frame_FontOptionsFormatting");
  SetBounds(0, 0, 340, 330);
  ThxFrameLayout frame(this, this);
  Panel_TextFormatting = frame.Add<ThxPanel>(u"Panel_TextFormatting", 0, 0, 340, 240);
  Panel_TextFormatting->SetBevelOuter(bvNone);
  Panel_TextFormatting->SetAlign(alTop);
  ThxFrameLayout f(this, Panel_TextFormatting);
  MakeCaption(f, u"Label_FormattingHeader", u"Formatting", 8, 4);
  CheckBox_TextWordWrapping = FormatCheck(f, u"CheckBox_TextWordWrapping", u"Word Wrapping", u"Word_Wrapping", 8, 26, 320);
  CheckBox_TextCapitalizeWords =
      FormatCheck(f, u"CheckBox_TextCapitalizeWords", u"Capitalize all words", u"Capitalize_All", 8, 50, 320);
  CheckBox_TextCapitalizeFirstWord = FormatCheck(f, u"CheckBox_TextCapitalizeFirstWord",
                                                 u"Capitalize first word of each line", u"Capitalize_First", 8, 74, 320);
  CheckBox_TextAutoCapitalizeWords =
      FormatCheck(f, u"CheckBox_TextAutoCapitalizeWords", u"Automatically capitalize first character of these words",
                  u"Capitalize_Proper", 8, 98, 320);
  Memo_TextAutoCapitalizeWords = f.Add<ThxMemo>(u"Memo_TextAutoCapitalizeWords", 24, 122, 300, 110);
  Memo_TextAutoCapitalizeWords->OnChange = [this](TCustomMemo*) { Memo_TextAutoCapitalizeWordsChange(); };

  Panel_TextAutoSizing = frame.Add<ThxPanel>(u"Panel_TextAutoSizing", 0, 240, 340, 90);
  Panel_TextAutoSizing->SetBevelOuter(bvNone);
  Panel_TextAutoSizing->SetAlign(alTop);
  ThxFrameLayout a(this, Panel_TextAutoSizing);
  MakeCaption(a, u"Label_AutoSizingHeader", u"Auto Sizing", 8, 4);
  RadioButton_TextAutoSizeNone = a.Add<ThxRadioButton>(u"RadioButton_TextAutoSizeNone", 8, 26, 320);
  RadioButton_TextAutoSizeNone->SetCaption(u"Do not auto size text");
  RadioButton_TextAutoSizeNone->OnClick = [this](ThxComponent*) {
    ApplyStyleValue(kFormat, u"Auto_Size", dtByte, ThxVariant::Byte(0));
  };
  RadioButton_TextAutoSizeText = a.Add<ThxRadioButton>(u"RadioButton_TextAutoSizeText", 8, 48, 320);
  RadioButton_TextAutoSizeText->SetCaption(u"Resize text to fit element");
  RadioButton_TextAutoSizeText->OnClick = [this](ThxComponent*) {
    ApplyStyleValue(kFormat, u"Auto_Size", dtByte, ThxVariant::Byte(1));
  };
  CheckBox_NormalizeText =
      FormatCheck(a, u"CheckBox_NormalizeText", u"Normalize text size across slides", u"Normalize_Text", 24, 70, 300);
}

void TFrame_FontOptionsFormatting::UpdateControls() {
  Panel_TextAutoSizing->SetVisible(FAutoSizeEnabled);
  if (FAutoSizeEnabled) {
    // A stored 1 shows as resizing and a 2 leaves both buttons as they stand; anything else, such
    // as 0, shows as no auto sizing.
    const int64_t autoSize = SectionValue(kFormat, u"Auto_Size").ToInt64();
    if (autoSize == 1) {
      RadioButton_TextAutoSizeText->SetCheckedNoChange(true);
      RadioButton_TextAutoSizeNone->SetCheckedNoChange(false);
    } else if (autoSize != 2) {
      RadioButton_TextAutoSizeNone->SetCheckedNoChange(true);
      RadioButton_TextAutoSizeText->SetCheckedNoChange(false);
    }
    const bool resize = RadioButton_TextAutoSizeText->Checked();
    // Normalising goes with resizing: without it the box is disabled and shown unchecked, though
    // the stored flag is not changed.
    CheckBox_NormalizeText->SetEnabled(resize);
    CheckBox_NormalizeText->SetCheckedNoChange(resize && SectionValue(kFormat, u"Normalize_Text").ToBoolean());
  }
  CheckBox_TextWordWrapping->SetCheckedNoChange(SectionValue(kFormat, u"Word_Wrapping").ToBoolean());
  CheckBox_TextCapitalizeWords->SetCheckedNoChange(SectionValue(kFormat, u"Capitalize_All").ToBoolean());
  // While all words are capitalised the other two rules are disabled and shown unchecked. Their
  // stored values stay, and show again at a load with Capitalize_All off.
  const bool others = !CheckBox_TextCapitalizeWords->Checked();
  CheckBox_TextCapitalizeFirstWord->SetEnabled(others);
  CheckBox_TextCapitalizeFirstWord->SetCheckedNoChange(others && SectionValue(kFormat, u"Capitalize_First").ToBoolean());
  CheckBox_TextAutoCapitalizeWords->SetEnabled(others);
  CheckBox_TextAutoCapitalizeWords->SetCheckedNoChange(others &&
                                                      SectionValue(kFormat, u"Capitalize_Proper").ToBoolean());
  Memo_TextAutoCapitalizeWords->SetEnabled(others && CheckBox_TextAutoCapitalizeWords->Checked());
  ThxPresentation* p = FElement ? FElement->Presentation() : nullptr;
  const std::u16string words =
      p ? p->GetGlobalStylePropertyValue(u"P", u"Text_Attributes", u"Proper_Words").ToString() : std::u16string();
  // SetLines may raise the memo's change event, which would write back the list being loaded. The
  // flag is dropped also when filling fails, or later typing would be ignored.
  FLockMemoChange = true;
  try {
    Memo_TextAutoCapitalizeWords->SetLines(CommaTextToWords(words));
  } catch (...) {
    FLockMemoChange = false;
    throw;
  }
  FLockMemoChange = false;
}

void TFrame_FontOptionsFormatting::Memo_TextAutoCapitalizeWordsChange() {
  if (FLockMemoChange) return;
  std::vector<std::u16string> words;
  // Blank lines become empty words, which WordsToCommaText drops. The lines Amen, an empty one and
  // HOLY GHOST are stored as Amen,"HOLY GHOST".
  for (const std::u16string& line : Memo_TextAutoCapitalizeWords->Lines()) words.push_back(Trim(line));
  ApplyGlobalStyleValue(u"P", u"Text_Attributes", u"Proper_Words", dtStr, ThxVariant::Text(WordsToCommaText(words)));
}

}  // namespace zv
