// The process-wide locale object (ICU collation locales, the operating
// system's locale names, the one-line locale setting of a data folder) and
// the ICU collator behind the databases' "UTF8_U_CI" collation.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zv {

struct ThxLocaleDetails {
  std::u16string Language;
  std::u16string Country;
  std::u16string Collation;
};

using ThxStringList = std::vector<std::u16string>;

class IhxLocale {
 public:
  virtual ~IhxLocale() = default;
  virtual void EnumICULocales(ThxStringList& ids, ThxStringList& display_names) = 0;
  virtual void EnumOSLocaleIDs(ThxStringList& names) = 0;
  virtual std::u16string GetLocaleDisplayName(const std::u16string& icu_id) = 0;
  virtual std::u16string OStoICULocaleID(const std::u16string& os_name) = 0;
  virtual std::u16string DefaultSystemLocale() = 0;
  virtual std::u16string DefaultUserLocale() = 0;
  virtual std::u16string SuggestedUserICULocale() = 0;
  virtual bool ReadLocaleSetting(const std::u16string& setting, std::u16string& icu_id,
                                 std::u16string& display_name) = 0;
  virtual std::u16string WriteLocaleSetting(const std::u16string& icu_id, const std::u16string& display_name) = 0;
};

class ThxLocaleBase : public IhxLocale {
 public:
  void EnumICULocales(ThxStringList& ids, ThxStringList& display_names) override;
  std::u16string GetLocaleDisplayName(const std::u16string& icu_id) override;
  std::u16string DefaultSystemLocale() override;
  std::u16string DefaultUserLocale() override;
  std::u16string SuggestedUserICULocale() override;
  bool ReadLocaleSetting(const std::u16string& setting, std::u16string& icu_id,
                         std::u16string& display_name) override;
  std::u16string WriteLocaleSetting(const std::u16string& icu_id, const std::u16string& display_name) override;

  virtual std::u16string GetSystemLocaleName() = 0;
  virtual std::u16string GetUserLocaleName() = 0;
};

// Linux: locale names are POSIX names (de_DE.UTF-8@euro) taken from the
// environment and the system's list of supported locales; the older Windows
// form (de-DE_phoneb) is still understood where stored settings hold it.
class ThxLocaleLinux : public ThxLocaleBase {
 public:
  std::u16string GetSystemLocaleName() override;
  std::u16string GetUserLocaleName() override;
  void EnumOSLocaleIDs(ThxStringList& names) override;
  std::u16string OStoICULocaleID(const std::u16string& os_name) override;
};

// The process-wide locale object, made on first use.
std::shared_ptr<IhxLocale> Locale();

// An operating-system locale name split into its parts: a Windows name
// (language-country_sort) or a POSIX name (language_COUNTRY.codeset@modifier).
ThxLocaleDetails ParseOSLocaleName(const std::u16string& name);
// Language[_Country][@collation=Collation], canonicalised by ICU; empty
// without a language or on an ICU error.
std::u16string BuildICULocaleID(const ThxLocaleDetails& details);
ThxLocaleDetails ParseICULocaleID(const std::u16string& id);
bool IsExcludedCollationValue(const std::string& value);

class IhxCollator {
 public:
  virtual ~IhxCollator() = default;
  virtual std::u16string GetICULocaleID() = 0;
  virtual std::u16string GetDisplayName() = 0;
  virtual std::u16string GetDisplayNameActual() = 0;
  virtual int Compare(const std::u16string& a, const std::u16string& b) = 0;
  virtual int CompareUTF16(const char16_t* a, int len_a, const char16_t* b, int len_b) = 0;
  virtual int CompareUTF8(const char* a, int len_a, const char* b, int len_b) = 0;
  virtual std::function<int(const std::u16string&, const std::u16string&)> GetComparer() = 0;
};

std::shared_ptr<IhxCollator> CreateICUCollator(const std::u16string& locale_id, bool numerical_sort);

}  // namespace zv
