/*
 * Lets the user pick a sort-order locale from the ICU locales, with one button for the default and
 * one for the Windows user's locale. FillLists builds the parallel vectors FLocaleNames and
 * FLocaleDisplayNames, in which entry 0 is the default with an empty name, and each combo item
 * carries its entry index as its object. SetLocaleName is where a choice takes effect: it stores
 * the name and brings the combo and both buttons into line. A pick in the combo is routed through
 * it as well.
 */
#include "ZVframe.LocaleSelection.VCL.h"

#include "HX.Locale.h"
#include "HX.Strings.h"
#include "HX.WinUtils.VCL.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.ComboBox.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"

namespace zv {

namespace {

constexpr char16_t kDefaultDisplayName[] = u"Language Independent [Default]";

// Each search starts again at the front, so a match formed by an erase goes too: removing "ab"
// from "aabb" leaves nothing. Part must not be empty, or the loop would never end.
void RemoveAll(std::u16string& Text, const std::u16string& Part) {
  for (size_t at; (at = Text.find(Part)) != std::u16string::npos;) Text.erase(at, Part.size());
}

bool SameTextIgnoringCase(const std::u16string& A, const std::u16string& B) {
  return FoldCase(A) == FoldCase(B);
}

ThxButton* MakeButton(TFrame_LocaleSelection* Frame, const char16_t* Name, const char16_t* Caption, int Left,
                      int Width) {
  auto* button = new ThxButton(Frame);
  button->SetName(Name);
  button->SetParent(Frame);
  button->SetCaption(Caption);
  button->SetBounds(Left, 52, Width, 25);
  return button;
}

}  // namespace

TFrame_LocaleSelection::TFrame_LocaleSelection(ThxComponent* AOwner) : TFrame_Base(AOwner) {
  SetName(u"Frame_LocaleSelection");
  SetBounds(0, 0, 400, 90);
  Label_SortOrder = new ThxLabel(this);
  Label_SortOrder->SetName(u"Label_SortOrder");
  Label_SortOrder->SetParent(this);
  Label_SortOrder->SetCaption(u"Database Sort Order");
  Label_SortOrder->SetBounds(4, 4, 300, 17);
  ComboBox_LocaleNames = new ThxComboBox(this);
  ComboBox_LocaleNames->SetName(u"ComboBox_LocaleNames");
  ComboBox_LocaleNames->SetParent(this);
  ComboBox_LocaleNames->SetStyle(csDropDownList);
  ComboBox_LocaleNames->SetDropDownCount(20);
  ComboBox_LocaleNames->SetBounds(4, 24, 390, 23);
  ComboBox_LocaleNames->OnSelect = [this](ThxComboBox*) { ComboBox_LocaleNamesChange(); };
  hxButton_LocaleUseDefault = MakeButton(this, u"hxButton_LocaleUseDefault", u"Use Default", 4, 100);
  hxButton_LocaleUseDefault->OnClick = [this](ThxComponent*) { hxButton_LocaleUseDefaultClick(); };
  hxButton_LocaleUseUserLocale =
      MakeButton(this, u"hxButton_LocaleUseUserLocale", u"Use Windows User Locale", 110, 160);
  hxButton_LocaleUseUserLocale->OnClick = [this](ThxComponent*) { hxButton_LocaleUseUserLocaleClick(); };
  // Must follow the creation of the combo and the user-locale button, since it fills the one and
  // relabels the other. It appends to both, so it is meant to run once per frame.
  FillLists();
}

void TFrame_LocaleSelection::FillLists() {
  std::shared_ptr<IhxLocale> locale = Locale();
  locale->EnumICULocales(FLocaleNames, FLocaleDisplayNames);
  // Keeps the two vectors the same length, so that one index serves both; a locale without a
  // display name gets an empty one.
  FLocaleDisplayNames.resize(FLocaleNames.size());
  for (std::u16string& name : FLocaleDisplayNames) RemoveAll(name, u"Sort Order=");
  // Putting the default in front shifts the enumerated locales to 1 and up, which frees index 0 to
  // mean "not found" in the search below.
  FLocaleNames.insert(FLocaleNames.begin(), u"");
  FLocaleDisplayNames.insert(FLocaleDisplayNames.begin(), kDefaultDisplayName);

  // The user's locale as a collator resolves it: its valid name first,
  // else the locale the collator's data actually came from.
  std::u16string valid, actual;
  const std::u16string user = locale->DefaultUserLocale();
  if (!user.empty()) {
    try {
      // A collator that cannot be created leaves valid empty, and the match then rests on actual
      // alone.
      valid = CreateICUCollator(user, false)->GetICULocaleID();
    } catch (const std::exception&) {
    }
    actual = locale->SuggestedUserICULocale();
  }
  int validIndex = 0, actualIndex = 0;
  ComboBox_LocaleNames->Items().BeginUpdate();
  ComboBox_LocaleNames->Items().AddObject(kDefaultDisplayName, reinterpret_cast<void*>(intptr_t(0)));
  for (size_t i = 1; i < FLocaleNames.size(); ++i) {
    // The first match wins. The valid name is compared ignoring case, the actual one exactly.
    if (!validIndex && !valid.empty() && SameTextIgnoringCase(FLocaleNames[i], valid)) validIndex = int(i);
    if (!actualIndex && !actual.empty() && FLocaleNames[i] == actual) actualIndex = int(i);
    // A locale de displayed as German is listed as "German [de]". The object holds the entry
    // index, so lookups need not rely on item positions.
    ComboBox_LocaleNames->Items().AddObject(FLocaleDisplayNames[i] + u" [" + FLocaleNames[i] + u"]",
                                            reinterpret_cast<void*>(intptr_t(i)));
  }
  ComboBox_LocaleNames->Items().EndUpdate();
  ComboBox_LocaleNames->SetItemIndex(-1);
  FUserLocaleNameIndex = validIndex ? validIndex : actualIndex;

  if (FUserLocaleNameIndex > 0) {
    const std::u16string suffix = u" [" + FLocaleNames[FUserLocaleNameIndex] + u"]";
    const std::u16string caption = hxButton_LocaleUseUserLocale->Caption() + suffix;
    // Widens the button by just the room the suffix takes: 160 plus a 40 wide suffix makes 200.
    hxButton_LocaleUseUserLocale->SetWidth(hxButton_LocaleUseUserLocale->Width() +
                                           ButtonTextWidth(hxButton_LocaleUseUserLocale, suffix));
    hxButton_LocaleUseUserLocale->SetCaption(caption);
  }
  hxButton_LocaleUseUserLocale->SetVisible(FUserLocaleNameIndex > 0);
}

void TFrame_LocaleSelection::SetLocaleName(const std::u16string& Value) {
  // ICU's name for the root locale becomes the empty name, so it selects entry 0, the default.
  FLocaleName = Value == u"root" ? std::u16string() : Value;
  int entry = -1;
  for (size_t i = 0; i < FLocaleNames.size() && entry < 0; ++i)
    if (SameTextIgnoringCase(FLocaleNames[i], FLocaleName)) entry = int(i);
  int item = -1;
  const std::vector<void*>& objects = ComboBox_LocaleNames->Items().Objects();
  for (size_t i = 0; i < objects.size() && entry >= 0 && item < 0; ++i)
    if (reinterpret_cast<intptr_t>(objects[i]) == entry) item = int(i);
  // An unknown name leaves entry and item at -1: the combo shows no selection, yet FLocaleName
  // keeps the name as given.
  ComboBox_LocaleNames->SetItemIndex(item);
  // Each button is disabled while its own locale is the current one; an unknown name enables both.
  hxButton_LocaleUseDefault->SetEnabled(entry != 0);
  hxButton_LocaleUseUserLocale->SetEnabled(entry != FUserLocaleNameIndex);
}

void TFrame_LocaleSelection::ComboBox_LocaleNamesChange() {
  const int item = ComboBox_LocaleNames->ItemIndex();
  if (item < 0) return;
  const intptr_t entry = reinterpret_cast<intptr_t>(ComboBox_LocaleNames->Items().Objects()[size_t(item)]);
  // Passes the entry's name on, so a pick updates the buttons just as a call from code does.
  if (entry >= 0 && size_t(entry) < FLocaleNames.size()) SetLocaleName(FLocaleNames[size_t(entry)]);
}

}  // namespace zv
