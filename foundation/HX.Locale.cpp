/*
 * Turns operating system locale names into ICU collation ids, lists and names the collations ICU
 * offers, and compares text by a chosen one. ParseOSLocaleName splits a name into language,
 * country and collation, and BuildICULocaleID joins these into an id with which a collator can be
 * opened. Display names are given in the language of ICU's default locale. Some ICU failures are
 * thrown as Exception, while others end in an empty string, so callers must expect both. Locale()
 * hands out one shared object, whereas CreateICUCollator makes a new collator on each call.
 */
#include "HX.Locale.h"

#include <unicode/ucol.h>
#include <unicode/uenum.h>
#include <unicode/uloc.h>

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <regex>
#include <set>

#include "HX.SysUtils.h"

namespace zv {
namespace {

std::string Narrow(const std::u16string& s) { return Utf16ToUtf8(s); }
std::u16string Wide(const std::string& s) { return Utf8ToUtf16(s); }

// Owns a collator for one scope and closes it on every way out, exceptions included. Copying is
// barred because two owners would close the same collator twice.
struct CollatorHandle {
  UCollator* c = nullptr;
  explicit CollatorHandle(UCollator* coll) : c(coll) {}
  ~CollatorHandle() {
    if (c) ucol_close(c);
  }
  CollatorHandle(const CollatorHandle&) = delete;
  CollatorHandle& operator=(const CollatorHandle&) = delete;
};

// The valid locale is the most specific one ICU knows for the request; the actual locale is the
// one whose data is really used. The text belongs to the collator, so it is copied before the
// collator can be closed.
std::string ValidLocale(const UCollator* c, ULocDataLocaleType type) {
  UErrorCode err = U_ZERO_ERROR;
  const char* loc = ucol_getLocaleByType(c, type, &err);
  return U_FAILURE(err) || !loc ? std::string() : std::string(loc);
}

// The language the display names are given in: the valid locale of a
// collator for ICU's default locale.
std::string DisplayLocale(bool code_in_message) {
  UErrorCode err = U_ZERO_ERROR;
  CollatorHandle coll(ucol_open(uloc_getDefault(), &err));
  if (U_FAILURE(err)) {
    throw Exception(std::string("Unable to open display collator [") +
                    (code_in_message ? std::to_string(err) : u_errorName(err)) + "]");
  }
  return ValidLocale(coll.c, ULOC_VALID_LOCALE);
}

std::u16string CollationDisplayName(const std::string& locale, const std::string& display_locale) {
  UErrorCode err = U_ZERO_ERROR;
  // A hundred units suffice for most names. When they do not, ICU returns the full length, and a
  // second call gets a buffer of that length plus one for the terminator.
  std::u16string buf(100, u'\0');
  int32_t n = ucol_getDisplayName(locale.c_str(), display_locale.c_str(), reinterpret_cast<UChar*>(buf.data()),
                                  static_cast<int32_t>(buf.size()), &err);
  if (err == U_BUFFER_OVERFLOW_ERROR) {
    // ICU functions return at once when handed a failed error code, so it must be zeroed before
    // the second call.
    err = U_ZERO_ERROR;
    buf.assign(static_cast<size_t>(n) + 1, u'\0');
    n = ucol_getDisplayName(locale.c_str(), display_locale.c_str(), reinterpret_cast<UChar*>(buf.data()),
                            static_cast<int32_t>(buf.size()), &err);
  }
  if (U_FAILURE(err)) throw Exception(std::string("Unable to get locale display name. [") + u_errorName(err) + "]");
  buf.resize(static_cast<size_t>(n));
  return buf;
}

int Sign(UCollationResult r) { return r < 0 ? -1 : (r > 0 ? 1 : 0); }

class ThxICUCollator : public IhxCollator {
 public:
  // An exception from a constructor skips the destructor, so both failure paths close the collator
  // themselves before throwing.
  ThxICUCollator(const std::u16string& locale_id, bool numerical_sort) : locale_id_(Narrow(locale_id)) {
    UErrorCode err = U_ZERO_ERROR;
    coll_ = ucol_open(locale_id_.c_str(), &err);
    // U_FAILURE is false for warnings, so a locale ICU does not know still opens with a fallback.
    if (U_FAILURE(err)) {
      if (coll_) ucol_close(coll_);
      coll_ = nullptr;
      throw Exception("Unable to open collator for " + locale_id_ + " [" + std::to_string(err) + "]");
    }
    err = U_ZERO_ERROR;
    // With numeric collation on, runs of digits compare by their value, so "a2" sorts before
    // "a10"; with it off, "a10" comes first.
    ucol_setAttribute(coll_, UCOL_NUMERIC_COLLATION, numerical_sort ? UCOL_ON : UCOL_OFF, &err);
    if (U_FAILURE(err)) {
      ucol_close(coll_);
      coll_ = nullptr;
      throw Exception("Unable to set attribute [" + std::to_string(err) + ", " + u_errorName(err) + "]");
    }
  }
  ~ThxICUCollator() override {
    if (coll_) ucol_close(coll_);
  }

  std::u16string GetICULocaleID() override {
    UErrorCode err = U_ZERO_ERROR;
    // Opens a fresh collator from the stored id instead of asking coll_; a failure here gives an
    // empty text and no exception.
    CollatorHandle c(ucol_open(locale_id_.c_str(), &err));
    if (U_FAILURE(err)) return {};
    return Wide(ValidLocale(c.c, ULOC_VALID_LOCALE));
  }
  std::u16string GetDisplayName() override {
    return CollationDisplayName(ValidLocale(coll_, ULOC_VALID_LOCALE), DisplayLocale(false));
  }
  std::u16string GetDisplayNameActual() override {
    return CollationDisplayName(ValidLocale(coll_, ULOC_ACTUAL_LOCALE), DisplayLocale(false));
  }
  int Compare(const std::u16string& a, const std::u16string& b) override {
    return CompareUTF16(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()));
  }
  // Lengths count UTF-16 units here and bytes in CompareUTF8. ICU would take a length of -1 as "up
  // to the terminating zero"; here zero and negative lengths mean an empty text, settled by
  // EmptyOrder without reading the pointer.
  int CompareUTF16(const char16_t* a, int len_a, const char16_t* b, int len_b) override {
    if (len_a <= 0 || len_b <= 0) return EmptyOrder(len_a, len_b);
    return Sign(ucol_strcoll(coll_, reinterpret_cast<const UChar*>(a), len_a, reinterpret_cast<const UChar*>(b),
                             len_b));
  }
  int CompareUTF8(const char* a, int len_a, const char* b, int len_b) override {
    if (len_a <= 0 || len_b <= 0) return EmptyOrder(len_a, len_b);
    UErrorCode err = U_ZERO_ERROR;
    UCollationResult r = ucol_strcollUTF8(coll_, a, len_a, b, len_b, &err);
    if (U_FAILURE(err))
      throw Exception("Failure on ucol_strcollUTF8 [" + std::to_string(err) + ", " + u_errorName(err) + "]");
    return Sign(r);
  }
  std::function<int(const std::u16string&, const std::u16string&)> GetComparer() override {
    // The function holds a bare pointer to this collator, so it must not be called after the
    // collator is gone.
    return [this](const std::u16string& a, const std::u16string& b) { return Compare(a, b); };
  }

 private:
  // An empty text sorts before a filled one: lengths 0 and 3 give -1, 3 and 0 give 1, and two
  // empty texts are equal.
  static int EmptyOrder(int len_a, int len_b) {
    const bool ea = len_a <= 0, eb = len_b <= 0;
    if (ea && eb) return 0;
    return ea ? -1 : 1;
  }

  std::string locale_id_;
  UCollator* coll_ = nullptr;
};

// The POSIX locale name the process runs under for one category.
std::string EnvLocale(const char* category) {
  // The order is the POSIX precedence: LC_ALL overrides the single category, and LANG is the
  // fallback. A variable set to nothing counts as unset.
  for (const char* name : {"LC_ALL", category, "LANG"}) {
    const char* v = std::getenv(name);
    if (v && *v) return v;
  }
  return "C";
}

}  // namespace

bool IsExcludedCollationValue(const std::string& value) {
  static const std::set<std::string> excluded = {"standard", "eor", "emoji", "search", "searchjl"};
  return excluded.count(value) > 0;
}

// Accepts Windows and POSIX names: "de-DE_phoneb" gives de, DE and phonebook, while "C.UTF-8"
// gives the language root. A name that fits neither pattern leaves all parts empty, from which
// BuildICULocaleID makes an empty id.
ThxLocaleDetails ParseOSLocaleName(const std::u16string& name_in) {
  ThxLocaleDetails d;
  const std::string name = Narrow(name_in);
  if (name.empty() || name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0) {
    d.Language = u"root";
    return d;
  }
  std::smatch m;
  // A hyphen anywhere leads here, so "de_DE.UTF-8" comes this way because of its codeset and still
  // ends as de and DE through the two-letter test below. A name such as "de_DE.utf8" goes on to
  // the POSIX pattern.
  if (name.find('-') != std::string::npos || name.find('_') == std::string::npos ||
      name.find('.') == std::string::npos) {
    // The Windows form, also what a bare language or language-country is.
    static const std::regex windows("^([a-zA-Z0-9]+)(-([a-zA-Z0-9]+))?(_([a-zA-Z0-9]+))?");
    if (std::regex_search(name, m, windows)) {
      // A POSIX name without codeset (de_DE) reads the same as language_sort in
      // the Windows form; a two-letter upper-case part after "_" is a country.
      d.Language = Wide(m[1].str());
      d.Country = Wide(m[3].str());
      std::string sort = m[5].str();
      // In "de_DE" the second part lands in the sort group, so it is moved to the country. In
      // "de-DE_phoneb" the country group has matched and the sort stays a sort.
      if (!m[3].matched && sort.size() == 2 && std::isupper(static_cast<unsigned char>(sort[0]))) {
        d.Country = Wide(sort);
        sort.clear();
      }
      // The Windows abbreviations are replaced by the names ICU uses for these collations; other
      // sorts pass unchanged.
      if (sort == "phoneb") sort = "phonebook";
      if (sort == "radstr") sort = "unihan";
      d.Collation = Wide(sort);
    }
    return d;
  }
  // POSIX: language[_TERRITORY][.codeset][@modifier]. glibc modifiers name
  // scripts or currencies, not collations, so they are not carried over.
  static const std::regex posix("^([a-zA-Z0-9]+)(_([a-zA-Z0-9]+))?");
  if (std::regex_search(name, m, posix)) {
    d.Language = Wide(m[1].str());
    d.Country = Wide(m[3].str());
  }
  return d;
}

// Joins de, DE and phonebook to "de_DE@collation=phonebook" and lets ICU bring it into canonical
// form. Without a language there is no id.
std::u16string BuildICULocaleID(const ThxLocaleDetails& d) {
  if (d.Language.empty()) return {};
  std::string id = Narrow(d.Language);
  if (!d.Country.empty()) id += "_" + Narrow(d.Country);
  if (!d.Collation.empty()) id += "@collation=" + Narrow(d.Collation);
  char buf[101] = {0};
  UErrorCode err = U_ZERO_ERROR;
  int32_t n = uloc_canonicalize(id.c_str(), buf, 100, &err);
  // ICU only warns when the text fills all 100 places and leaves no room for the terminator. That
  // case is refused along with real failures, so an id of 100 characters or more comes back empty.
  if (U_FAILURE(err) || err == U_STRING_NOT_TERMINATED_WARNING || n > 100) return {};
  return Wide(std::string(buf, static_cast<size_t>(n)));
}

// Reads the language tag form: "de-DE-u-co-phonebk-kn-true" gives de, DE and phonebk. The numeric
// flag kn is matched but not kept. Text that does not start with a letter or digit gives empty
// parts.
ThxLocaleDetails ParseICULocaleID(const std::u16string& id) {
  static const std::regex re("^([a-z0-9]+)([-_]([a-z]{2,}))?(-u(-co-([a-zA-Z0-9]+)(-?kn(-(true|false))?)?))?",
                             std::regex::icase);
  ThxLocaleDetails d;
  std::smatch m;
  const std::string s = Narrow(id);
  if (std::regex_search(s, m, re)) {
    d.Language = Wide(m[1].str());
    d.Country = Wide(m[3].str());
    d.Collation = Wide(m[6].str());
  }
  return d;
}

// Fills both lists in step, so the name at an index belongs to the id at the same index. Each
// locale is followed directly by its variants.
void ThxLocaleBase::EnumICULocales(ThxStringList& ids, ThxStringList& names) {
  ids.clear();
  names.clear();
  bool has_collation_keyword = false;
  {
    UErrorCode err = U_ZERO_ERROR;
    UEnumeration* keywords = ucol_getKeywords(&err);
    if (U_SUCCESS(err) && keywords) {
      const char* kw;
      while ((kw = uenum_next(keywords, nullptr, &err)) != nullptr && U_SUCCESS(err))
        if (std::string(kw) == "collation") has_collation_keyword = true;
    }
    if (keywords) uenum_close(keywords);
  }
  const std::string display = DisplayLocale(true);
  const int32_t count = ucol_countAvailable();
  ids.reserve(static_cast<size_t>(count));
  names.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    const std::string loc = ucol_getAvailable(i);
    names.push_back(CollationDisplayName(loc, display));
    ids.push_back(Wide(loc));
    if (!has_collation_keyword) continue;
    UErrorCode err = U_ZERO_ERROR;
    // The true asks ICU for only the collations commonly used with this locale, not for every one
    // it has.
    UEnumeration* values = ucol_getKeywordValuesForLocale("collation", loc.c_str(), true, &err);
    if (U_SUCCESS(err) && values) {
      const char* v;
      while ((v = uenum_next(values, nullptr, &err)) != nullptr && U_SUCCESS(err)) {
        if (IsExcludedCollationValue(v)) continue;
        // For the locale "de" and the value "phonebook" this gives "de@collation=phonebook".
        const std::string variant = loc + "@collation=" + v;
        names.push_back(CollationDisplayName(variant, display));
        ids.push_back(Wide(variant));
      }
    }
    if (values) uenum_close(values);
  }
}

// The name describes the valid locale of the opened collator, so an id ICU only knows in part gets
// the name of what it fell back to. Throws when no collator opens.
std::u16string ThxLocaleBase::GetLocaleDisplayName(const std::u16string& icu_id) {
  const std::string id = Narrow(icu_id);
  UErrorCode err = U_ZERO_ERROR;
  CollatorHandle coll(ucol_open(id.c_str(), &err));
  if (U_FAILURE(err)) throw Exception("Unable to open collator for " + id + " [" + u_errorName(err) + "]");
  return CollationDisplayName(ValidLocale(coll.c, ULOC_VALID_LOCALE), DisplayLocale(false));
}

std::u16string ThxLocaleBase::DefaultSystemLocale() { return OStoICULocaleID(GetSystemLocaleName()); }
std::u16string ThxLocaleBase::DefaultUserLocale() { return OStoICULocaleID(GetUserLocaleName()); }

// Asks for the actual locale, not the valid one: if the rules come from root, the user's locale
// has no order of its own, and the empty result means there is nothing to suggest.
std::u16string ThxLocaleBase::SuggestedUserICULocale() {
  const std::string id = Narrow(DefaultUserLocale());
  UErrorCode err = U_ZERO_ERROR;
  CollatorHandle coll(ucol_open(id.c_str(), &err));
  if (U_FAILURE(err)) return {};
  std::string actual = ValidLocale(coll.c, ULOC_ACTUAL_LOCALE);
  if (actual == "root" || actual.empty()) return {};
  return Wide(actual);
}

// For "de_DE" and "German" the setting is "de_DE [icu]","German" with the quotes included.
// ReadLocaleSetting reads each part up to the next quote, so neither may contain one.
std::u16string ThxLocaleBase::WriteLocaleSetting(const std::u16string& icu_id, const std::u16string& display_name) {
  return u"\"" + icu_id + u" [icu]\",\"" + display_name + u"\"";
}

bool ThxLocaleBase::ReadLocaleSetting(const std::u16string& setting, std::u16string& icu_id,
                                      std::u16string& display_name) {
  icu_id.clear();
  display_name.clear();
  const std::string s = Narrow(setting);
  static const std::regex current("\"([^\"]*) \\[icu\\]\" *, *\"([^\"]*)\"");
  static const std::regex older("\"([^\"]*)\" *, *\"([^\"]*)\"");
  std::smatch m;
  // This pattern must be tried first: the older one matches such a setting too and would take
  // "de_DE [icu]" for an operating system name.
  if (std::regex_search(s, m, current)) {
    icu_id = Wide(m[1].str());
    display_name = Wide(m[2].str());
    return true;
  }
  if (std::regex_search(s, m, older)) {
    // An older setting holds an operating system name, which is converted here. Its second part is
    // not taken over, so display_name stays empty although the result is true.
    icu_id = BuildICULocaleID(ParseOSLocaleName(Wide(m[1].str())));
    return true;
  }
  return false;
}

std::u16string ThxLocaleLinux::GetSystemLocaleName() {
  // The machine's default locale: /etc/default/locale when set, else the
  // process environment.
  std::ifstream in("/etc/default/locale");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("LANG=", 0) == 0) {
      std::string v = line.substr(5);
      // Strips one pair of enclosing quotes, so LANG="de_DE.UTF-8" gives the bare name. The size
      // test keeps a lone quote from counting as a pair.
      if (!v.empty() && v.front() == '"' && v.back() == '"' && v.size() >= 2) v = v.substr(1, v.size() - 2);
      if (!v.empty()) return Wide(v);
    }
  }
  return Wide(EnvLocale("LC_COLLATE"));
}

std::u16string ThxLocaleLinux::GetUserLocaleName() { return Wide(EnvLocale("LC_COLLATE")); }

// Lists "C" first, then the system's table, then the user's own locale. The set drops repeats but
// keeps this order, and a missing table just leaves the first and last.
void ThxLocaleLinux::EnumOSLocaleIDs(ThxStringList& names) {
  names.clear();
  std::set<std::string> seen;
  auto add = [&](const std::string& n) {
    if (!n.empty() && seen.insert(n).second) names.push_back(Wide(n));
  };
  add("C");
  std::ifstream in("/usr/share/i18n/SUPPORTED");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    // A line such as "de_DE.UTF-8 UTF-8" is cut at the first space; without a space the whole line
    // is the name.
    add(line.substr(0, line.find(' ')));
  }
  add(Narrow(GetUserLocaleName()));
}

std::u16string ThxLocaleLinux::OStoICULocaleID(const std::u16string& os_name) {
  return BuildICULocaleID(ParseOSLocaleName(os_name));
}

// call_once lets threads that arrive together share one creation, and all callers get the same
// object.
std::shared_ptr<IhxLocale> Locale() {
  static std::once_flag once;
  static std::shared_ptr<IhxLocale> locale;
  std::call_once(once, [] { locale = std::make_shared<ThxLocaleLinux>(); });
  return locale;
}

// Throws when ICU cannot open the locale or set the numeric option, so a returned collator is
// ready for use.
std::shared_ptr<IhxCollator> CreateICUCollator(const std::u16string& locale_id, bool numerical_sort) {
  return std::make_shared<ThxICUCollator>(locale_id, numerical_sort);
}

}  // namespace zv
