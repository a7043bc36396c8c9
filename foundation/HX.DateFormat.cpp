/*
 * Turns date-time values into text and text back into values. Formatting walks the pattern one
 * letter run at a time over fields decoded once at the start. Reading goes the other way: the
 * digit runs of the text are collected first, the caller decides which of them are year, month and
 * day, and one shared builder validates and joins them. Formatting raises EConvertError for a
 * value that is not finite, while reading reports failure through its result. The formatter writes
 * the fixed English names; the locale's names live apart in a process-wide cache behind a mutex.
 */
#include "HX.DateFormat.h"

#include <langinfo.h>
#include <locale.h>

#include <cmath>
#include <mutex>
#include <optional>
#include <vector>

namespace zv {
namespace {

// Folds ASCII letters alone, so matching pattern letters does not depend on the locale.
char16_t Lower(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }

// Pads with zeros on the left but never cuts: Num(7, 2) gives "07" and Num(2024, 2) gives "2024".
std::u16string Num(int v, int width) {
  std::u16string s = Utf8ToUtf16(std::to_string(v));
  while (static_cast<int>(s.size()) < width) s.insert(s.begin(), u'0');
  return s;
}

// Counts the same letter in either case, so "Yyyy" is one run of 4. For an i inside the pattern
// the result is at least 1, which keeps the formatting loop moving forward.
int RunLength(std::u16string_view p, size_t i) {
  size_t j = i;
  while (j < p.size() && Lower(p[j]) == Lower(p[i])) ++j;
  return static_cast<int>(j - i);
}

bool StartsWithNoCase(std::u16string_view p, size_t i, std::u16string_view what) {
  // Tested first so that a match near the end of the text cannot read past it.
  if (i + what.size() > p.size()) return false;
  for (size_t k = 0; k < what.size(); ++k)
    if (Lower(p[i + k]) != Lower(what[k])) return false;
  return true;
}

// The hour usually stands before its marker, so the formatter has to know about a 12-hour pattern
// before it writes the first letter.
bool PatternHasAmPm(std::u16string_view p) {
  for (size_t i = 0; i < p.size(); ++i)
    if (StartsWithNoCase(p, i, u"am/pm") || StartsWithNoCase(p, i, u"a/p")) return true;
  return false;
}

struct Numbers {
  std::vector<int> values;
  bool pm = false, am = false;
};

// Splits text into its digit runs and notes an AM/PM marker.
Numbers ScanNumbers(std::u16string_view text) {
  Numbers n;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] >= u'0' && text[i] <= u'9') {
      int v = 0;
      size_t digits = 0;
      // Nine digits at most keep v below 1000000000 and so inside an int. A longer run is split:
      // "1234567890" yields 123456789 and 0.
      while (i < text.size() && text[i] >= u'0' && text[i] <= u'9' && digits < 9) {
        v = v * 10 + (text[i] - u'0');
        ++i;
        ++digits;
      }
      n.values.push_back(v);
    } else {
      if (StartsWithNoCase(text, i, u"pm")) n.pm = true;
      if (StartsWithNoCase(text, i, u"am")) n.am = true;
      ++i;
    }
  }
  return n;
}

// Missing time parts count as zero and entries after the fourth are ignored. The result is left
// untouched when a part is out of range.
bool BuildDateTime(int y, int m, int d, const std::vector<int>& t, bool am, bool pm, TDateTime& value) {
  int h = t.size() > 0 ? t[0] : 0, n = t.size() > 1 ? t[1] : 0, s = t.size() > 2 ? t[2] : 0;
  int ms = t.size() > 3 ? t[3] : 0;
  // Twelve is the special hour: 12 pm stays 12, 12 am becomes 0 and 3 pm becomes 15. An hour
  // already above 12 is not shifted again.
  if (pm && h < 12) h += 12;
  if (am && h == 12) h = 0;
  TDateTime date, time;
  if (!TryEncodeDate(y, m, d, date) || !TryEncodeTime(h, n, s, ms, time)) return false;
  // Before day zero the fraction counts away from zero, so 06:00 on day -1 is -1.25 and not -0.75.
  value = date < 0 ? date - time : date + time;
  return true;
}

// A value that is no point in time has no day, month or weekday to name.
void CheckIsDateTime(TDateTime value) {
  // Must run before decoding, because SplitDateTime casts the value to an integer, which is
  // undefined for NaN and infinity.
  if (!std::isfinite(value)) throw EConvertError(u"Invalid date-time value");
}

}  // namespace

const TDateNames& EnglishDateNames() {
  static const TDateNames names{
      {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun", u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"},
      {u"January", u"February", u"March", u"April", u"May", u"June", u"July", u"August", u"September", u"October",
       u"November", u"December"},
      {u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"},
      {u"Sunday", u"Monday", u"Tuesday", u"Wednesday", u"Thursday", u"Friday", u"Saturday"}};
  return names;
}

namespace {

TDateNames ReadLocaleDateNames() {
  // Starting from the English names means that an item the locale leaves blank keeps a usable
  // name.
  TDateNames names = EnglishDateNames();
  locale_t loc = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(0));
  if (!loc) return names;
  auto take = [loc](nl_item item, std::u16string& name) {
    // The returned pointer belongs to the locale object, so the text is converted before
    // freelocale runs.
    const char* s = nl_langinfo_l(item, loc);
    if (s && *s) name = Utf8ToUtf16(s);
  };
  for (int i = 0; i < 12; ++i) {
    take(static_cast<nl_item>(ABMON_1 + i), names.ShortMonthNames[i]);
    take(static_cast<nl_item>(MON_1 + i), names.LongMonthNames[i]);
  }
  for (int i = 0; i < 7; ++i) {
    // The first weekday item is Sunday, which matches the Sunday-first arrays.
    take(static_cast<nl_item>(ABDAY_1 + i), names.ShortDayNames[i]);
    take(static_cast<nl_item>(DAY_1 + i), names.LongDayNames[i]);
  }
  freelocale(loc);
  return names;
}

std::mutex g_date_names_lock;
std::optional<TDateNames> g_date_names;

}  // namespace

// Returns a copy, so a later replacement cannot change names a caller is still using. The locale
// is read under the lock, so two first callers do not both read it.
TDateNames SystemDateNames() {
  std::lock_guard<std::mutex> lock(g_date_names_lock);
  if (!g_date_names) g_date_names = ReadLocaleDateNames();
  return *g_date_names;
}

// Names set before the first read keep the locale from being consulted at all.
void SetSystemDateNames(const TDateNames& names) {
  std::lock_guard<std::mutex> lock(g_date_names_lock);
  g_date_names = names;
}

std::u16string FormatDateTimeText(std::u16string_view p, TDateTime value, const TFormatSettings& fs) {
  CheckIsDateTime(value);
  int y, mo, d, h, mi, s, ms;
  DecodeDateTimeSafe(value, y, mo, d, h, mi, s, ms);
  const bool ampm = PatternHasAmPm(p);
  const int dow = static_cast<int>(std::fmod(std::floor(value) + 6.0, 7.0) + 7) % 7;  // 1899-12-30 was a Saturday
  std::u16string out;
  // Tells minutes from months: "hh:mm mm" writes the minutes and then the month, because the first
  // "mm" clears the flag. Quoted text and the am/pm markers leave it as it is.
  bool last_was_hour = false;
  for (size_t i = 0; i < p.size();) {
    const char16_t c = Lower(p[i]);
    if (p[i] == u'\'' || p[i] == u'"') {
      // Copies up to the same quote character, so the other kind may stand inside. Without a
      // closing quote the rest of the pattern is literal.
      const char16_t q = p[i++];
      while (i < p.size() && p[i] != q) out += p[i++];
      if (i < p.size()) ++i;
      continue;
    }
    // The markers are matched before single letters; otherwise the "m" in "am/pm" would be written
    // as a month.
    if (StartsWithNoCase(p, i, u"am/pm")) {
      out += h < 12 ? fs.TimeAMString : fs.TimePMString;
      i += 5;
      continue;
    }
    if (StartsWithNoCase(p, i, u"a/p")) {
      out += h < 12 ? u'a' : u'p';
      i += 3;
      continue;
    }
    const int run = RunLength(p, i);
    switch (c) {
      case u'y': out += run <= 2 ? Num(y % 100, 2) : Num(y, 4); break;
      case u'm':
        if (last_was_hour) {
          out += Num(mi, run >= 2 ? 2 : 1);
        } else if (run >= 4) {
          out += EnglishDateNames().LongMonthNames[mo - 1];
        } else if (run == 3) {
          out += EnglishDateNames().ShortMonthNames[mo - 1];
        } else {
          // The run is 1 or 2 here and serves directly as the width: March is "3" or "03".
          out += Num(mo, run);
        }
        break;
      case u'd':
        if (run >= 4)
          out += EnglishDateNames().LongDayNames[dow];
        else if (run == 3)
          out += EnglishDateNames().ShortDayNames[dow];
        else
          out += Num(d, run);
        break;
      case u'h': {
        int hh = h;
        // On the 12-hour clock 0 and 12 both show as 12, and 13 shows as 1.
        if (ampm) hh = h % 12 == 0 ? 12 : h % 12;
        out += Num(hh, run >= 2 ? 2 : 1);
        break;
      }
      case u'n': out += Num(mi, run >= 2 ? 2 : 1); break;
      case u's': out += Num(s, run >= 2 ? 2 : 1); break;
      case u'z': out += Num(ms, run >= 3 ? 3 : 1); break;
      case u'/': out.append(static_cast<size_t>(run), fs.DateSeparator); break;
      case u':': out.append(static_cast<size_t>(run), fs.TimeSeparator); break;
      default: out.append(p.substr(i, static_cast<size_t>(run))); break;
    }
    // An "m" right after an hour (separators aside) means minutes.
    if (c == u'h')
      last_was_hour = true;
    else if (c >= u'a' && c <= u'z')
      last_was_hour = false;
    i += static_cast<size_t>(run);
  }
  return out;
}

std::u16string DateTimeToText(TDateTime value, const TFormatSettings& fs) {
  std::u16string text = FormatDateTimeText(fs.ShortDateFormat, value, fs);
  int h, mi, s, ms;
  DecodeTimeSafe(value, h, mi, s, ms);
  // Decoding rounds to the millisecond, so a value within half a millisecond after midnight shows
  // the date alone.
  if (h || mi || s || ms) text += u" " + FormatDateTimeText(fs.LongTimeFormat, value, fs);
  return text;
}

bool TryTextToDateTime(std::u16string_view text, TDateTime& value, const TFormatSettings& fs) {
  Numbers n = ScanNumbers(text);
  if (n.values.size() < 3) return false;
  // The order of year, month and day follows the short date pattern.
  std::u16string order;
  for (char16_t c : fs.ShortDateFormat) {
    const char16_t l = Lower(c);
    // Takes each letter at its first appearance, so "dd.mm.yyyy" gives "dmy".
    if ((l == u'y' || l == u'm' || l == u'd') && order.find(l) == std::u16string::npos) order += l;
  }
  if (order.size() != 3) order = u"mdy";
  int y = 0, m = 0, d = 0;
  for (size_t k = 0; k < 3; ++k) {
    const int v = n.values[k];
    if (order[k] == u'y') y = v;
    if (order[k] == u'm') m = v;
    if (order[k] == u'd') d = v;
  }
  // Two-digit years pivot at 50: 49 becomes 2049 and 50 becomes 1950.
  if (y < 100) y += y < 50 ? 2000 : 1900;
  std::vector<int> t(n.values.begin() + 3, n.values.end());
  return BuildDateTime(y, m, d, t, n.am, n.pm, value);
}

std::u16string DateTimeToInvariantText(TDateTime value) {
  CheckIsDateTime(value);
  int y, mo, d, h, mi, s, ms;
  DecodeDateTimeSafe(value, y, mo, d, h, mi, s, ms);
  std::u16string text = Num(y, 4) + u"-" + Num(mo, 2) + u"-" + Num(d, 2);
  // Milliseconds are not written, so a time below one full second after midnight leaves the date
  // alone.
  if (h || mi || s) text += u" " + Num(h, 2) + u":" + Num(mi, 2) + u":" + Num(s, 2);
  return text;
}

bool TryInvariantTextToDateTime(std::u16string_view text, TDateTime& value) {
  const std::u16string t = Trim(text);
  // yyyy-mm-dd, then optionally [ T]hh:nn[:ss]
  if (t.size() < 10 || t[4] != u'-' || t[7] != u'-') return false;
  // Just the layout is checked here; BuildDateTime rejects impossible dates such as 2024-02-30.
  if (t.size() > 10 && t[10] != u' ' && t[10] != u'T') return false;
  Numbers n = ScanNumbers(t);
  if (n.values.size() < 3) return false;
  std::vector<int> time(n.values.begin() + 3, n.values.end());
  return BuildDateTime(n.values[0], n.values[1], n.values[2], time, false, false, value);
}

}  // namespace zv
