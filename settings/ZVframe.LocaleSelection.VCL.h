// The sort-order picker of a library database: a drop-down list of the ICU
// collation locales ("Language Independent [Default]" first), "Use Default"
// and "Use Windows User Locale". It is the "Sort Order" page of the profile
// edit dialog and the body of the dialog that asks for a locale when a
// database is converted; callers set LocaleName, show their dialog and read
// LocaleName back.
//
// "root" and the empty name both mean the default order and are kept as
// empty; any other name is kept as given, and one that is not in the ICU
// list leaves the list without a selection. On Linux "Use Windows User
// Locale" keeps its caption and means the user's collation locale
// (LC_COLLATE, as IhxLocale::DefaultUserLocale builds it); it is hidden when
// that matches no ICU entry. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "HXframe.Base.VCL.h"

namespace zv {

class ThxButton;
class ThxComboBox;
class ThxLabel;

class TFrame_LocaleSelection : public TFrame_Base {
 public:
  explicit TFrame_LocaleSelection(ThxComponent* AOwner);

  const std::u16string& LocaleName() const { return FLocaleName; }
  void SetLocaleName(const std::u16string& Value);
  // The entry of the user's locale in LocaleNames (0: none).
  int UserLocaleNameIndex() const { return FUserLocaleNameIndex; }
  const std::vector<std::u16string>& LocaleNames() const { return FLocaleNames; }

  void ComboBox_LocaleNamesChange();
  void hxButton_LocaleUseDefaultClick() { SetLocaleName(u""); }
  void hxButton_LocaleUseUserLocaleClick() { SetLocaleName(FLocaleNames[FUserLocaleNameIndex]); }

  ThxLabel* Label_SortOrder;
  ThxComboBox* ComboBox_LocaleNames;
  ThxButton* hxButton_LocaleUseDefault;
  ThxButton* hxButton_LocaleUseUserLocale;

 private:
  void FillLists();

  std::u16string FLocaleName;
  std::vector<std::u16string> FLocaleNames;
  std::vector<std::u16string> FLocaleDisplayNames;
  int FUserLocaleNameIndex = 0;
};

}  // namespace zv
