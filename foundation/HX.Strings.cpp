/*
 * Formats and parses numbers, and handles quoting, delimited fields, natural ordering, lines, ids,
 * case folding and rounding. Locale data is read into TFormatSettings, which FormatArgs and
 * TryTextToFloat take as a parameter; the lenient variants try dot, system and comma settings in
 * that order. The shared state is the system settings behind a mutex, a fork counter, and a
 * collator and a random block per thread. The dot and comma settings are fixed at first use, while
 * the system settings can be replaced.
 */
#include "HX.Strings.h"

#include <langinfo.h>
#include <locale.h>
#include <pthread.h>
#include <sys/random.h>
#include <unistd.h>
#include <unicode/uchar.h>
#include <unicode/uloc.h>
#include <unicode/ucol.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>
#include <optional>
#include <random>

namespace zv {

// ---------------------------------------------------------------------------
// Settings

namespace {

// POSIX strftime patterns (D_FMT, T_FMT) turned into the original's letters.
std::u16string PosixToDatePattern(const std::string& posix) {
  // Turns "%d.%m.%Y" into "dd.mm.yyyy". Minutes become "nn" because "mm" already means the month.
  // Characters outside a conversion are copied byte by byte, and so is a lone "%" at the end.
  std::u16string out;
  for (size_t i = 0; i < posix.size(); ++i) {
    if (posix[i] != '%' || i + 1 >= posix.size()) {
      out += static_cast<char16_t>(static_cast<unsigned char>(posix[i]));
      continue;
    }
    char c = posix[++i];
    // E and O only ask for an alternative form, so they are skipped and "%Ey" reads as "%y".
    if (c == 'E' || c == 'O') {
      if (i + 1 >= posix.size()) break;
      c = posix[++i];
    }
    switch (c) {
      case 'd': out += u"dd"; break;
      case 'e': out += u"d"; break;
      case 'm': out += u"mm"; break;
      case 'b': case 'h': out += u"mmm"; break;
      case 'B': out += u"mmmm"; break;
      case 'a': out += u"ddd"; break;
      case 'A': out += u"dddd"; break;
      case 'y': out += u"yy"; break;
      case 'Y': out += u"yyyy"; break;
      // The 12-hour and 24-hour letters give the same text; the "ampm" from %p is what marks a
      // 12-hour clock.
      case 'H': case 'I': out += u"hh"; break;
      case 'k': case 'l': out += u"h"; break;
      case 'M': out += u"nn"; break;
      case 'S': out += u"ss"; break;
      case 'p': case 'P': out += u"ampm"; break;
      case 'T': out += u"hh:nn:ss"; break;
      case 'R': out += u"hh:nn"; break;
      case 'D': out += u"mm/dd/yy"; break;
      case 'F': out += u"yyyy-mm-dd"; break;
      case '%': out += u"%"; break;
      // An unknown conversion adds nothing to the pattern.
      default: break;
    }
  }
  return out;
}

// Takes the first character that is neither an ASCII letter nor a space: "dd.mm.yyyy" gives ".",
// and a pattern of letters alone gives the fallback.
char16_t FirstSeparator(const std::u16string& pattern, char16_t fallback) {
  for (char16_t c : pattern)
    if (!(c >= u'a' && c <= u'z') && !(c >= u'A' && c <= u'Z') && c != u' ') return c;
  return fallback;
}

// The returned pointer belongs to the C library and may be overwritten later, so the text is
// copied at once.
std::string LangInfo(nl_item item, locale_t loc) {
  const char* s = nl_langinfo_l(item, loc);
  return s ? s : "";
}

char16_t FirstChar(const std::string& s, char16_t fallback) {
  std::u16string w = Utf8ToUtf16(s);
  return w.empty() ? fallback : w[0];
}

TFormatSettings ReadLocaleSettings() {
  TFormatSettings fs;
  // Builds a locale object from the environment without changing the process's own locale. When
  // the environment names one that is not installed, "C" is tried, and after that the defaults of
  // TFormatSettings are returned.
  locale_t loc = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(0));
  if (!loc) loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  if (!loc) return fs;
  fs.DecimalSeparator = FirstChar(LangInfo(RADIXCHAR, loc), u'.');
  fs.ThousandSeparator = FirstChar(LangInfo(THOUSEP, loc), u',');
  // Equal separators would make numbers ambiguous. A locale with a decimal comma and no thousands
  // separator gets "," from the fallback above, and this changes it to ".".
  if (fs.ThousandSeparator == fs.DecimalSeparator) fs.ThousandSeparator = fs.DecimalSeparator == u',' ? u'.' : u',';
  const std::string currency = LangInfo(CRNCYSTR, loc);
  // The first character tells where the symbol goes and the rest is the symbol: "-$" gives "$"
  // with format 0, and a "+" gives format 1, symbol last. A single character carries no symbol.
  if (currency.size() > 1) {
    fs.CurrencyString = Utf8ToUtf16(currency.substr(1));
    fs.CurrencyFormat = currency[0] == '+' ? 1 : 0;
  }
  const std::string date = LangInfo(D_FMT, loc);
  if (!date.empty()) fs.ShortDateFormat = PosixToDatePattern(date);
  // The separators are taken from the patterns, so each pattern must be set first; ShortTimeFormat
  // in turn needs TimeSeparator.
  fs.DateSeparator = FirstSeparator(fs.ShortDateFormat, u'/');
  const std::string time = LangInfo(T_FMT, loc);
  if (!time.empty()) fs.LongTimeFormat = PosixToDatePattern(time);
  fs.TimeSeparator = FirstSeparator(fs.LongTimeFormat, u':');
  fs.ShortTimeFormat = std::u16string(u"hh") + fs.TimeSeparator + u"nn";
  const std::string am = LangInfo(AM_STR, loc), pm = LangInfo(PM_STR, loc);
  if (!am.empty()) fs.TimeAMString = Utf8ToUtf16(am);
  if (!pm.empty()) fs.TimePMString = Utf8ToUtf16(pm);
  // With a decimal comma lists use ";", so that "1,5;2,5" can still be split.
  fs.ListSeparator = fs.DecimalSeparator == u',' ? u';' : u',';
  freelocale(loc);
  return fs;
}

std::mutex g_system_settings_lock;
// Empty until the first read or the first SetSystemFormatSettings. Access it only with the lock
// above held.
std::optional<TFormatSettings> g_system_settings;

}  // namespace

// The defaults of TFormatSettings, untouched by the user's locale.
const TFormatSettings& InvariantFormatSettings() {
  static const TFormatSettings settings;
  return settings;
}

// Reads the locale afresh on each call, unlike the cached settings below.
TFormatSettings UserDefaultFormatSettings() { return ReadLocaleSettings(); }

// Made once, thread-safely, on first use. Only the decimal separator is forced, the other fields
// keep the locale's values, and SetSystemFormatSettings has no effect on it.
const TFormatSettings& DotFormatSettings() {
  static const TFormatSettings settings = [] {
    TFormatSettings fs = ReadLocaleSettings();
    fs.DecimalSeparator = u'.';
    return fs;
  }();
  return settings;
}

const TFormatSettings& CommaFormatSettings() {
  static const TFormatSettings settings = [] {
    TFormatSettings fs = ReadLocaleSettings();
    fs.DecimalSeparator = u',';
    return fs;
  }();
  return settings;
}

// Returns a copy, because a reference would be read after the lock is released, while another
// thread may be replacing the settings.
TFormatSettings SystemFormatSettings() {
  std::lock_guard<std::mutex> lock(g_system_settings_lock);
  if (!g_system_settings) g_system_settings = ReadLocaleSettings();
  return *g_system_settings;
}

void SetSystemFormatSettings(const TFormatSettings& settings) {
  std::lock_guard<std::mutex> lock(g_system_settings_lock);
  g_system_settings = settings;
}

// ---------------------------------------------------------------------------
// Formatter

TFormatArg::TFormatArg(const char* s) : kind_(Kind::Text), text_(Utf8ToUtf16(s ? s : "")) {}
TFormatArg::TFormatArg(const std::string& s) : kind_(Kind::Text), text_(Utf8ToUtf16(s)) {}
TFormatArg::TFormatArg(std::string_view s) : kind_(Kind::Text), text_(Utf8ToUtf16(s)) {}

namespace {

// A finite non-negative value as 0.d1d2d3... x 10^exponent; empty digits is 0.
struct Decimal {
  std::string digits;
  int exponent = 0;
};

// 12.5 prints as "1.2500000000000000e+01"; the digits without trailing zeros are "125" and the
// exponent is 1 + 1 = 2, since 0.125 x 10^2 is 12.5.
Decimal ToDecimal(double magnitude) {
  Decimal d;
  if (magnitude == 0) return d;
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.16e", magnitude);  // 17 significant digits, correctly rounded
  const char* e = std::strchr(buf, 'e');
  d.digits.push_back(buf[0]);
  // buf + 2 steps over the first digit and the radix character.
  for (const char* p = buf + 2; p < e; ++p) d.digits.push_back(*p);
  d.exponent = std::atoi(e + 1) + 1;
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

// Keeps `count` significant digits, a dropped half rounding away from zero.
void RoundDigits(Decimal& d, int count) {
  if (static_cast<int>(d.digits.size()) <= count) return;
  // A negative count means that the value is below a tenth of the last place kept. 0.004 with one
  // decimal has exponent -2, so count is -1 and the result is zero.
  if (count < 0) {
    d.digits.clear();
    d.exponent = 0;
    return;
  }
  // Count 0 still rounds: 0.06 with one decimal keeps no digit, but the dropped 6 rounds up and
  // the branch below makes it 0.1.
  const bool up = d.digits[count] >= '5';
  d.digits.resize(count);
  if (up) {
    int i = count - 1;
    while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
    if (i >= 0) {
      ++d.digits[i];
    } else {  // all nines (or nothing kept): one more leading digit
      // 9.99 kept to two digits turns "99" into "00" and then "100"; with the exponent raised from
      // 1 to 2 that is 10.
      d.digits.insert(d.digits.begin(), '1');
      ++d.exponent;
    }
  }
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  // Zero has one form, no digits and exponent 0; callers test for empty digits.
  if (d.digits.empty()) d.exponent = 0;
}

// Positions outside the stored digits read as "0". This restores stripped trailing zeros and, for
// negative positions, gives the zeros after the separator in 0.05.
char Digit(const Decimal& d, int i) { return i >= 0 && i < static_cast<int>(d.digits.size()) ? d.digits[i] : '0'; }

std::u16string Ascii(const std::string& s) { return std::u16string(s.begin(), s.end()); }

std::u16string GroupThousands(const std::string& int_part, char16_t sep) {
  std::u16string out;
  const int n = static_cast<int>(int_part.size());
  for (int i = 0; i < n; ++i) {
    // A separator goes wherever the number of digits still to come is a multiple of three:
    // "1234567" gets one before index 1 and one before index 4.
    if (i > 0 && (n - i) % 3 == 0) out += sep;
    out += static_cast<char16_t>(int_part[i]);
  }
  return out;
}

// Fixed notation with `decimals` digits after the separator.
std::u16string FixedText(double magnitude, int decimals, const TFormatSettings& fs, bool thousands, bool& is_zero) {
  Decimal d = ToDecimal(magnitude);
  // The count is the integer digits plus the decimals: 1234.5 with two decimals has exponent 4 and
  // keeps up to 6 digits. Rounding works on the 17 printed digits, so 1.005, printed as
  // 1.0049999999999999, becomes 1.00.
  RoundDigits(d, d.exponent + decimals);
  // Reported after rounding, so that callers can drop the sign of -0.001 when it is shown as 0.00.
  is_zero = d.digits.empty();
  std::string int_part;
  if (d.exponent <= 0) {
    int_part = "0";
  } else {
    for (int i = 0; i < d.exponent; ++i) int_part += Digit(d, i);
  }
  std::u16string out = thousands ? GroupThousands(int_part, fs.ThousandSeparator) : Ascii(int_part);
  if (decimals > 0) {
    out += fs.DecimalSeparator;
    for (int i = 0; i < decimals; ++i) out += static_cast<char16_t>(Digit(d, d.exponent + i));
  }
  return out;
}

// Exponent 4 with three digits and plus gives "E+004"; -5 without padding gives "E-5".
std::u16string ExponentText(int exponent, int min_digits, bool plus) {
  std::string s = std::to_string(std::abs(exponent));
  while (static_cast<int>(s.size()) < min_digits) s.insert(s.begin(), '0');
  std::u16string out = u"E";
  if (exponent < 0) out += u'-';
  else if (plus) out += u'+';
  return out + Ascii(s);
}

std::u16string ScientificText(double magnitude, int precision, const TFormatSettings& fs) {
  Decimal d = ToDecimal(magnitude);
  // The precision counts the digit before the separator too: 12345.678 with precision 3 gives
  // "1.23E+004".
  RoundDigits(d, precision);
  std::u16string out(1, static_cast<char16_t>(Digit(d, 0)));
  if (precision > 1) {
    out += fs.DecimalSeparator;
    for (int i = 1; i < precision; ++i) out += static_cast<char16_t>(Digit(d, i));
  }
  // The stored form has its point before the first digit and the printed one after it, hence the
  // minus 1. Zero has no digits and gets exponent 0.
  return out + ExponentText(d.digits.empty() ? 0 : d.exponent - 1, 3, true);
}

std::u16string GeneralText(double magnitude, int precision, const TFormatSettings& fs) {
  Decimal d = ToDecimal(magnitude);
  RoundDigits(d, precision);
  if (d.digits.empty()) return u"0";
  const int n = static_cast<int>(d.digits.size());
  std::u16string out;
  // Fixed notation is used for exponents from -3 up to the precision: 0.00012 has exponent -3 and
  // stays as it is, while 0.000012 has -4 and becomes "1.2E-5".
  if (d.exponent > precision || d.exponent < -3) {
    out += static_cast<char16_t>(d.digits[0]);
    if (n > 1) {
      out += fs.DecimalSeparator;
      out += Ascii(d.digits.substr(1));
    }
    return out + ExponentText(d.exponent - 1, 0, false);
  }
  if (d.exponent <= 0) {
    out = u"0";
    out += fs.DecimalSeparator;
    out += std::u16string(-d.exponent, u'0');
    return out + Ascii(d.digits);
  }
  // Digit supplies the stripped zeros: 1200 is stored as "12" with exponent 4 and comes out as
  // "1200".
  for (int i = 0; i < d.exponent; ++i) out += static_cast<char16_t>(Digit(d, i));
  if (n > d.exponent) {
    out += fs.DecimalSeparator;
    out += Ascii(d.digits.substr(d.exponent));
  }
  return out;
}

std::u16string CurrencyText(double value, int decimals, const TFormatSettings& fs) {
  bool is_zero = false;
  const std::u16string number = FixedText(std::fabs(value), decimals, fs, true, is_zero);
  // In these templates "$" stands for the currency string and "1" for the number; other characters
  // are copied. Negative format 5, "-1$", shows -1.5 with two decimals as "-1.50$" when the
  // currency string is "$".
  static const char* const kPositive[] = {"$1", "1$", "$ 1", "1 $"};
  static const char* const kNegative[] = {"($1)", "-$1", "$-1", "$1-", "(1$)", "-1$", "1-$", "1$-",
                                          "-1 $", "-$ 1", "1 $-", "$ 1-", "$ -1", "1- $", "($ 1)", "(1 $)"};
  // A negative amount that rounds to zero takes the positive form, so no "-0.00" appears. The
  // remainders bring format numbers that are too large back into the tables.
  const char* form = (value < 0 && !is_zero) ? kNegative[fs.NegCurrFormat % 16] : kPositive[fs.CurrencyFormat % 4];
  std::u16string out;
  for (const char* p = form; *p; ++p) {
    if (*p == '$') out += fs.CurrencyString;
    else if (*p == '1') out += number;
    else out += static_cast<char16_t>(*p);
  }
  return out;
}

std::u16string HexText(uint64_t value) {
  static const char16_t kDigits[] = u"0123456789ABCDEF";
  std::u16string out;
  // The body runs at least once, so 0 gives "0" and not an empty text.
  do {
    out.insert(out.begin(), kDigits[value & 15]);
    value >>= 4;
  } while (value);
  return out;
}

[[noreturn]] void InvalidFormat(std::u16string_view pattern) {
  throw EConvertError("Format '" + Utf16ToUtf8(pattern) + "' invalid or incompatible with argument");
}

[[noreturn]] void MissingArgument(std::u16string_view pattern) {
  throw EConvertError("No argument for format '" + Utf16ToUtf8(pattern) + "'");
}

bool IsInteger(const TFormatArg& a) {
  return a.kind() == TFormatArg::Kind::Int32 || a.kind() == TFormatArg::Kind::Int64 ||
         a.kind() == TFormatArg::Kind::UInt64;
}

// Precision is a minimum digit count and cuts nothing. The sign is added after this call, so
// "%.3d" shows -5 as "-005".
std::u16string PadDigits(std::u16string digits, int precision) {
  if (precision > static_cast<int>(digits.size())) digits.insert(0, precision - digits.size(), u'0');
  return digits;
}

}  // namespace

// Handles items of the form %[index:][-][width][.precision]type. Arguments are taken left to right
// unless an index moves the place, and a width or precision of "*" takes one as well. An item that
// does not fit its argument throws, so no partly formatted text is returned.
std::u16string FormatArgs(std::u16string_view pattern, std::span<const TFormatArg> args,
                          const TFormatSettings& fs) {
  std::u16string out;
  size_t next_arg = 0;
  const size_t n = pattern.size();
  size_t i = 0;
  auto take_arg = [&]() -> const TFormatArg& {
    if (next_arg >= args.size()) MissingArgument(pattern);
    return args[next_arg++];
  };
  // A number of the format item: digits or "*" (the next argument, an integer); -1 when absent.
  auto read_number = [&]() -> int {
    if (i < n && pattern[i] == u'*') {
      ++i;
      const TFormatArg& a = take_arg();
      if (!IsInteger(a)) InvalidFormat(pattern);
      return static_cast<int>(a.int_value());
    }
    if (i >= n || pattern[i] < u'0' || pattern[i] > u'9') return -1;
    int64_t v = 0;
    while (i < n && pattern[i] >= u'0' && pattern[i] <= u'9') {
      v = v * 10 + (pattern[i] - u'0');
      // The limit is tested after each digit, so v cannot overflow however many digits the pattern
      // holds.
      if (v > 1000000) InvalidFormat(pattern);
      ++i;
    }
    return static_cast<int>(v);
  };

  while (i < n) {
    const char16_t c = pattern[i++];
    if (c != u'%') {
      out += c;
      continue;
    }
    if (i >= n) InvalidFormat(pattern);
    if (pattern[i] == u'%') {
      out += u'%';
      ++i;
      continue;
    }
    // This number may be an argument index or the width; only a following ":" tells. "%1:s" takes
    // the second argument, and the next item without an index continues with the third.
    int first = read_number();
    if (i < n && pattern[i] == u':') {
      ++i;
      if (first < 0) first = 0;
      next_arg = static_cast<size_t>(first);
      first = -1;
    }
    bool left = false;
    // The "-" comes before the width, so it is accepted only if no width has been read yet.
    if (first < 0 && i < n && pattern[i] == u'-') {
      left = true;
      ++i;
    }
    int width = first >= 0 ? first : read_number();
    int precision = -1;
    if (i < n && pattern[i] == u'.') {
      ++i;
      precision = read_number();
      // A point with no number after it means precision 0.
      if (precision < 0) precision = 0;
    }
    if (i >= n) InvalidFormat(pattern);
    char16_t type = pattern[i++];
    if (type >= u'A' && type <= u'Z') type = static_cast<char16_t>(type - u'A' + u'a');
    const TFormatArg& arg = take_arg();
    std::u16string piece;
    switch (type) {
      case u'd':
      case u'u': {
        if (!IsInteger(arg)) InvalidFormat(pattern);
        const int64_t v = arg.int_value();
        bool negative = false;
        uint64_t magnitude;
        if (arg.kind() == TFormatArg::Kind::UInt64) {
          magnitude = static_cast<uint64_t>(v);
        } else if (type == u'u') {
          // A 32-bit argument is cut to its own width first, so -1 under "%u" gives 4294967295 and
          // not the 64-bit value.
          magnitude = arg.kind() == TFormatArg::Kind::Int32 ? static_cast<uint32_t>(v) : static_cast<uint64_t>(v);
        } else {
          negative = v < 0;
          // Negated as unsigned, because the lowest int64_t has no positive signed counterpart;
          // this way it gives 9223372036854775808.
          magnitude = negative ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
        }
        piece = PadDigits(Ascii(std::to_string(magnitude)), precision);
        if (negative) piece.insert(piece.begin(), u'-');
        break;
      }
      case u'x': {
        if (!IsInteger(arg)) InvalidFormat(pattern);
        const int64_t v = arg.int_value();
        // Widths are kept apart here too: a 32-bit -1 gives FFFFFFFF, a 64-bit one sixteen F
        // digits.
        const uint64_t bits =
            arg.kind() == TFormatArg::Kind::Int32 ? static_cast<uint32_t>(v) : static_cast<uint64_t>(v);
        piece = PadDigits(HexText(bits), precision);
        break;
      }
      case u'p': {
        if (arg.kind() != TFormatArg::Kind::Pointer) InvalidFormat(pattern);
        piece = PadDigits(HexText(static_cast<uint64_t>(arg.int_value())), 16);
        break;
      }
      case u's': {
        if (arg.kind() != TFormatArg::Kind::Text) InvalidFormat(pattern);
        piece = arg.text();
        // For text the precision is a maximum, counted in UTF-16 units: "%.3s" turns "abcdef" into
        // "abc".
        if (precision >= 0 && static_cast<size_t>(precision) < piece.size()) piece.resize(precision);
        break;
      }
      case u'e':
      case u'f':
      case u'g':
      case u'n':
      case u'm': {
        if (arg.kind() != TFormatArg::Kind::Float) InvalidFormat(pattern);
        const double v = arg.float_value();
        // NaN and infinity are handled before the digit code, which expects a finite value.
        if (std::isnan(v)) {
          piece = u"NAN";
          break;
        }
        if (std::isinf(v)) {
          piece = v < 0 ? u"-INF" : u"INF";
          break;
        }
        if (type == u'm') {
          piece = CurrencyText(v, precision >= 0 ? std::min(precision, 18) : fs.CurrencyDecimals, fs);
          break;
        }
        const double magnitude = std::fabs(v);
        bool is_zero = false;
        if (type == u'e') {
          // At least one digit is needed, as ScientificText writes the first one unconditionally.
          const int p = precision < 0 ? 15 : std::clamp(precision, 1, 18);
          piece = ScientificText(magnitude, p, fs);
          is_zero = magnitude == 0;
        } else if (type == u'g') {
          // Fifteen digits by default hide binary noise: 0.30000000000000004 comes out as "0.3".
          const int p = precision < 0 ? 15 : std::clamp(precision, 1, 18);
          piece = GeneralText(magnitude, p, fs);
          is_zero = piece == u"0";
        } else {
          const int decimals = precision < 0 ? 2 : std::min(precision, 18);
          piece = FixedText(magnitude, decimals, fs, type == u'n', is_zero);
        }
        // The number was formatted without its sign, so rounding treats both signs alike. The sign
        // is left out when nothing but zeros would be shown.
        if (v < 0 && !is_zero) piece.insert(piece.begin(), u'-');
        break;
      }
      default:
        InvalidFormat(pattern);
    }
    // Width is a minimum and never cuts. The value -1 for an absent width fails this test and adds
    // no padding.
    if (width > static_cast<int>(piece.size())) {
      const std::u16string pad(width - piece.size(), u' ');
      piece = left ? piece + pad : pad + piece;
    }
    out += piece;
  }
  return out;
}

// The first settings that work decide the text. The last attempt has no handler, so a pattern that
// fails with all three settings throws to the caller.
std::u16string FormatFallbackArgs(std::u16string_view pattern, std::span<const TFormatArg> args) {
  try {
    return FormatArgs(pattern, args, DotFormatSettings());
  } catch (const std::exception&) {
  }
  try {
    return FormatArgs(pattern, args, SystemFormatSettings());
  } catch (const std::exception&) {
  }
  return FormatArgs(pattern, args, CommaFormatSettings());
}

std::u16string FloatToTextG(double value) {
  ThxFPUGuard guard(ThxFPUGuard::fpDouble);
  return FormatFallback(u"%g", value);
}

// ---------------------------------------------------------------------------
// Text to number

bool TryTextToFloat(std::u16string_view text, double& value, const TFormatSettings& fs) {
  // Checks the grammar by hand and rebuilds the number in ASCII with "." as separator. That keeps
  // out what strtod would accept, such as "inf" or hexadecimal, and thousands separators as well.
  // The caller's value changes only on success.
  size_t i = 0, n = text.size();
  while (i < n && text[i] <= u' ') ++i;
  while (n > i && text[n - 1] <= u' ') --n;
  std::string ascii;
  if (i < n && (text[i] == u'+' || text[i] == u'-')) ascii += static_cast<char>(text[i++]);
  int mantissa_digits = 0;
  while (i < n && text[i] >= u'0' && text[i] <= u'9') {
    ascii += static_cast<char>(text[i++]);
    ++mantissa_digits;
  }
  if (i < n && text[i] == fs.DecimalSeparator) {
    ascii += '.';
    ++i;
    while (i < n && text[i] >= u'0' && text[i] <= u'9') {
      ascii += static_cast<char>(text[i++]);
      ++mantissa_digits;
    }
  }
  // One digit on either side of the separator is enough: ".5" and "5." pass, "." does not.
  if (mantissa_digits == 0) return false;
  if (i < n && (text[i] == u'e' || text[i] == u'E')) {
    ascii += 'e';
    ++i;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) ascii += static_cast<char>(text[i++]);
    int exp_digits = 0;
    while (i < n && text[i] >= u'0' && text[i] <= u'9') {
      ascii += static_cast<char>(text[i++]);
      ++exp_digits;
    }
    if (exp_digits == 0) return false;
  }
  // Leftover characters reject the text: with a decimal comma, "1.234,5" stops at the point and
  // fails.
  if (i != n) return false;
  // Created once and kept while the process runs, so that parsing does not depend on the process's
  // locale.
  static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  errno = 0;
  char* end = nullptr;
  const double v = strtod_l(ascii.c_str(), &end, c_locale);
  if (end != ascii.c_str() + ascii.size()) return false;
  if (errno == ERANGE && std::fabs(v) > 1) return false;  // overflow; an underflow gives 0 or a tiny value
  value = v;
  return true;
}

// The order decides doubtful texts: "1.5" is one and a half even where the locale uses a comma.
// "1,5" fails with the dot settings and is accepted by the system settings or, at the latest, by
// the comma settings.
bool VarStrToDouble(std::u16string_view text, double& value) {
  return TryTextToFloat(text, value, DotFormatSettings()) || TryTextToFloat(text, value, SystemFormatSettings()) ||
         TryTextToFloat(text, value, CommaFormatSettings());
}

bool VarStrToSingle(std::u16string_view text, float& value) {
  double d = 0;
  if (!VarStrToDouble(text, d)) return false;
  // Tested before the cast, since converting a finite double outside float's range is undefined.
  // On failure the caller's value is unchanged.
  if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) return false;
  value = static_cast<float>(d);
  return true;
}

// ---------------------------------------------------------------------------
// Quoting and fields

std::u16string DoubleQuoteEscaped(std::u16string_view text) {
  std::u16string out = u"\"";
  for (char16_t c : text) {
    // An apostrophe is doubled and a double quote gets a backslash: it's becomes "it''s" and a"b
    // becomes "a\"b".
    if (c == u'\'') out += u'\'';
    else if (c == u'"') out += u'\\';
    out += c;
  }
  return out + u"\"";
}

std::u16string SingleQuoted(std::u16string_view text) {
  std::u16string out = u"'";
  for (char16_t c : text) {
    out += c;
    // Doubles an inner apostrophe, so o'k becomes 'o''k'.
    if (c == u'\'') out += c;
  }
  return out + u"'";
}

// Cuts units up to U+0020, which includes tabs, line breaks and other control characters; a
// no-break space stays. A blank text gives "".
std::u16string Trim(std::u16string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && text[b] <= u' ') ++b;
  while (e > b && text[e - 1] <= u' ') --e;
  return std::u16string(text.substr(b, e - b));
}

std::u16string TrimRight(std::u16string_view text) {
  size_t e = text.size();
  while (e > 0 && text[e - 1] <= u' ') --e;
  return std::u16string(text.substr(0, e));
}

// Fields count from 0, and the result is trimmed. Delimiters inside quotes do not split, and the
// quotes are dropped: field 1 of a;"b;c";d is b;c. It works on a copy because the quotes are
// erased along the way.
std::u16string GetDelimitedField(std::u16string_view text, int index, char16_t delimiter) {
  std::u16string s(text);
  size_t p = 0, start = 0;
  int k = 0;
  bool in_quotes = false;
  while (p < s.size()) {
    const char16_t c = s[p];
    // A quote after a backslash is ordinary text, and the backslash stays in the result.
    if (c == u'"' && (p == 0 || s[p - 1] != u'\\')) {
      s.erase(p, 1);
      in_quotes = !in_quotes;
      // The erase has already moved the next character to p, so advancing here would skip it.
      continue;
    }
    if (c == delimiter && !in_quotes) {
      ++k;
      // Stops on the delimiter that ends the wanted field, leaving p just past its last character.
      // The last field has no such delimiter and ends with the text.
      if (k > index) break;
      start = p + 1;
    }
    ++p;
  }
  if (k < index) return u"";
  return Trim(std::u16string_view(s).substr(start, p - start));
}

// Compares exactly, letter case included, and returns the first match or -1.
int IndexOfDelimitedField(const ThxStringList& list, std::u16string_view text, int index) {
  for (size_t i = 0; i < list.size(); ++i)
    if (GetDelimitedField(list[i], index, u';') == text) return static_cast<int>(i);
  return -1;
}

std::u16string LookupDelimitedField(const ThxStringList& list, std::u16string_view key, int wanted) {
  // The key is looked up in the opposite field. For the entry "1;Red", wanted 1 with key "1" gives
  // "Red", and wanted 0 with key "Red" gives "1".
  const int key_field = wanted == 0 ? 1 : 0;
  const int i = IndexOfDelimitedField(list, key, key_field);
  return i < 0 ? u"" : GetDelimitedField(list[i], wanted, u';');
}

// ---------------------------------------------------------------------------
// Natural order

namespace {

bool IsAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The collator of natural order: ICU's default locale (the user's), at
// secondary strength so that letter case is ignored and accents are not,
// with numeric ordering for digits other than the ASCII runs compared here.
// The C locale (ICU's en_US_POSIX, which orders every capital before every
// small letter) means no language: the root order. One per thread, so no
// collator is shared between threads; made again when the default changes.
class LogicalCollator {
 public:
  ~LogicalCollator() { Close(); }
  UCollator* Get() {
    const char* current = uloc_getDefault();
    // opened_ is set after a failed attempt too, so a missing collator is not tried again for
    // every comparison; null is returned until the default locale changes.
    if (opened_ && locale_ == current) return collator_;
    Close();
    opened_ = true;
    locale_ = current;
    const bool posix = locale_.rfind("en_US_POSIX", 0) == 0 || locale_ == "c" || locale_ == "C";
    UErrorCode err = U_ZERO_ERROR;
    collator_ = ucol_open(posix ? "" : locale_.c_str(), &err);
    if (U_SUCCESS(err)) ucol_setStrength(collator_, UCOL_SECONDARY);
    if (U_SUCCESS(err)) ucol_setAttribute(collator_, UCOL_NUMERIC_COLLATION, UCOL_ON, &err);
    // Close clears opened_, so it is set again here to remember the failure.
    if (U_FAILURE(err)) Close(), opened_ = true;
    return collator_;
  }

 private:
  void Close() {
    if (collator_) ucol_close(collator_);
    collator_ = nullptr;
    opened_ = false;
  }
  bool opened_ = false;
  std::string locale_;
  UCollator* collator_ = nullptr;
};

// Text without ASCII digits, by the collator (by folded code points when
// ICU could give none).
int CompareLetters(std::u16string_view a, std::u16string_view b) {
  thread_local LogicalCollator collator;
  if (UCollator* c = collator.Get()) {
    const UCollationResult r = ucol_strcoll(c, reinterpret_cast<const UChar*>(a.data()), static_cast<int32_t>(a.size()),
                                            reinterpret_cast<const UChar*>(b.data()), static_cast<int32_t>(b.size()));
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
  }
  size_t i = 0, j = 0;
  // Fallback without a collator: U16_NEXT reads whole code points, joining surrogate pairs, and a
  // text that is the beginning of the other sorts first.
  while (i < a.size() && j < b.size()) {
    UChar32 ca, cb;
    U16_NEXT(a.data(), i, a.size(), ca);
    U16_NEXT(b.data(), j, b.size(), cb);
    ca = u_foldCase(ca, U_FOLD_CASE_DEFAULT);
    cb = u_foldCase(cb, U_FOLD_CASE_DEFAULT);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return i < a.size() ? 1 : (j < b.size() ? -1 : 0);
}

// Returns i itself when no digit stands there, and stops at the end of the text.
size_t DigitRunEnd(std::u16string_view s, size_t i) {
  while (i < s.size() && IsAsciiDigit(s[i])) ++i;
  return i;
}

size_t LetterRunEnd(std::u16string_view s, size_t i) {
  while (i < s.size() && !IsAsciiDigit(s[i])) ++i;
  return i;
}

}  // namespace

// The texts are taken as alternating runs of ASCII digits and of other
// characters. Digit runs compare by value (any length), a digit run sorts
// before other characters, and the other runs compare by the collator.
int CompareLogical(std::u16string_view a, std::u16string_view b) {
  // "file9" sorts before "file10": the letter runs are equal, and the digit run "9" is shorter
  // than "10".
  size_t i = 0, j = 0;
  const size_t na = a.size(), nb = b.size();
  while (i < na && j < nb) {
    const bool da = IsAsciiDigit(a[i]), db = IsAsciiDigit(b[j]);
    if (da && db) {
      // Leading zeros are skipped, so "a007" and "a7" compare as equal; a result of 0 does not
      // mean that the texts are identical.
      size_t ia = i, jb = j;
      while (ia < na && a[ia] == u'0') ++ia;
      while (jb < nb && b[jb] == u'0') ++jb;
      const size_t ea = DigitRunEnd(a, ia), eb = DigitRunEnd(b, jb);
      // Without leading zeros the longer run is the larger number, and equal lengths compare digit
      // by digit. No conversion to an integer takes place, so long runs cannot overflow.
      if (ea - ia != eb - jb) return ea - ia < eb - jb ? -1 : 1;
      for (size_t k = 0; k < ea - ia; ++k)
        if (a[ia + k] != b[jb + k]) return a[ia + k] < b[jb + k] ? -1 : 1;
      i = ea;
      j = eb;
      continue;
    }
    if (da) return -1;
    if (db) return 1;
    const size_t ea = LetterRunEnd(a, i), eb = LetterRunEnd(b, j);
    if (const int r = CompareLetters(a.substr(i, ea - i), b.substr(j, eb - j))) return r;
    i = ea;
    j = eb;
  }
  // Everything so far was equal, so the text with something left sorts later: "a" comes before
  // "a1".
  if (i < na) return 1;
  if (j < nb) return -1;
  return 0;
}

int CompareLogicalItems(const ThxStringList& list, int index_a, int index_b) {
  return CompareLogical(list.at(index_a), list.at(index_b));
}

void SortLogical(ThxStringList& list) {
  // The stable sort keeps texts that compare as equal, such as "a01" and "a1", in their previous
  // order.
  std::stable_sort(list.begin(), list.end(),
                   [](const std::u16string& x, const std::u16string& y) { return CompareLogical(x, y) < 0; });
}

// ---------------------------------------------------------------------------
// Lines

ThxStringList SplitLines(std::u16string_view text) {
  // Accepts CR, LF and CR LF as one break each. "a\r\n\r\nb" gives three lines, the middle one
  // empty, while a break at the very end adds no line: "a\n" gives just "a".
  ThxStringList lines;
  size_t start = 0, i = 0;
  while (i < text.size()) {
    if (text[i] == u'\r' || text[i] == u'\n') {
      lines.emplace_back(text.substr(start, i - start));
      if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      start = ++i;
    } else {
      ++i;
    }
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

std::u16string FirstLine(std::u16string_view text) {
  const size_t e = text.find_first_of(u"\r\n");
  // With no break in the text, e is npos and substr returns the whole text.
  return std::u16string(text.substr(0, e));
}

// Rejoins with CR LF whatever the breaks were. The final TrimRight also removes trailing blank
// lines and the spaces at the end of the last line.
std::u16string KeepFirstLines(std::u16string_view text, int count) {
  const ThxStringList lines = SplitLines(text);
  std::u16string out;
  for (int i = 0; i < count && i < static_cast<int>(lines.size()); ++i) {
    if (i > 0) out += u"\r\n";
    out += lines[i];
  }
  return TrimRight(out);
}

void SetStringsArray(ThxStringList& list, std::span<const std::u16string> texts) {
  list.assign(texts.begin(), texts.end());
}

// ---------------------------------------------------------------------------
// Unique ids

namespace {

// Random bytes for ids are taken from the kernel a block at a time: a
// copy of a long presentation makes thousands of ids, and one system call
// each was most of its cost. Each thread has its own block; a forked child
// drops the block it inherited, so that it never repeats its parent's ids.
std::atomic<unsigned> gForkGeneration{0};

struct TRandomBlock {
  uint8_t Bytes[4096];
  // Starts as fully used, so the first request in a thread fills the block.
  size_t Used = sizeof Bytes;
  unsigned Generation = 0;
};

void FillRandom(uint8_t* Bytes, size_t Size) {
  size_t got = 0;
  while (got < Size) {
    // getrandom may deliver fewer bytes than asked or be interrupted by a signal; the loop goes on
    // from what it has.
    const ssize_t r = getrandom(Bytes + got, Size - got, 0);
    if (r > 0) {
      got += static_cast<size_t>(r);
    } else if (errno != EINTR) {
      std::random_device rd;  // the kernel refused: fall back to the library's source
      for (size_t i = got; i < Size; ++i) Bytes[i] = static_cast<uint8_t>(rd());
      return;
    }
  }
}

void TakeRandom(uint8_t* Out, size_t Size) {
  static std::once_flag registered;
  // Registered once per process. The handler runs in the child after a fork and raises the
  // counter, which then differs from the Generation stored in the inherited block.
  std::call_once(registered, [] { pthread_atfork(nullptr, nullptr, [] { ++gForkGeneration; }); });
  thread_local TRandomBlock block;
  const unsigned generation = gForkGeneration.load(std::memory_order_relaxed);
  // Size must not exceed the 4096 bytes of the block. A remainder too small for the request is
  // dropped; at 16 bytes per id, one fill serves 256 ids.
  if (block.Used + Size > sizeof block.Bytes || block.Generation != generation) {
    FillRandom(block.Bytes, sizeof block.Bytes);
    block.Used = 0;
    block.Generation = generation;
  }
  std::memcpy(Out, block.Bytes + block.Used, Size);
  // What was handed out does not stay behind in the block.
  std::memset(block.Bytes + block.Used, 0, Size);
  block.Used += Size;
}

// Value must be 0 to 15: 11 gives "b".
char16_t HexDigit(unsigned Value) { return static_cast<char16_t>(Value < 10 ? u'0' + Value : u'a' + Value - 10); }

// Appends Value as Digits lower-case hex digits.
void AppendHex(std::u16string& Out, uint32_t Value, int Digits) {
  // Starts with the highest digit: 0x2F in four digits uses the shifts 12, 8, 4 and 0 and gives
  // "002f". Bits above the requested digits are not written.
  for (int shift = (Digits - 1) * 4; shift >= 0; shift -= 4) Out += HexDigit((Value >> shift) & 0xF);
}

}  // namespace

TGUID NewGUID() {
  uint8_t bytes[16];
  TakeRandom(bytes, sizeof bytes);
  TGUID g;
  g.D1 = (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | bytes[3];
  g.D2 = static_cast<uint16_t>((bytes[4] << 8) | bytes[5]);
  // Keeps 12 random bits and sets the top digit to 4: 0xABCD becomes 0x4BCD.
  g.D3 = static_cast<uint16_t>((((bytes[6] << 8) | bytes[7]) & 0x0FFF) | 0x4000);  // version 4
  std::memcpy(g.D4, bytes + 8, 8);
  // Keeps 6 random bits and sets the top two to binary 10, so 0xFF becomes 0xBF and the group
  // begins with 8, 9, a or b.
  g.D4[0] = static_cast<uint8_t>((g.D4[0] & 0x3F) | 0x80);  // RFC 4122 variant
  return g;
}

// "1-xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx", lower-case hex.
std::u16string GUIDToUID(const TGUID& g) {
  std::u16string out;
  out.reserve(38);
  out += u"1-";
  AppendHex(out, g.D1, 8);
  out += u'-';
  AppendHex(out, g.D2, 4);
  out += u'-';
  AppendHex(out, g.D3, 4);
  out += u'-';
  for (int i = 0; i < 8; ++i) {
    // The dash after the second byte splits the eight bytes into groups of 4 and 12 digits.
    if (i == 2) out += u'-';
    AppendHex(out, g.D4[i], 2);
  }
  return out;
}

std::u16string CreateUID() { return GUIDToUID(NewGUID()); }

// ---------------------------------------------------------------------------
// Base 36

char16_t Base36Digit(int digit) {
  // Expects 0 to 35; 35 gives "Z".
  return digit < 10 ? static_cast<char16_t>(u'0' + digit) : static_cast<char16_t>(u'A' + digit - 10);
}

// Takes digits from the right: 71 = 1 x 36 + 35 gives "1Z". The value 0 gives an empty text, not
// "0".
std::u16string IntToBase36(uint64_t value) {
  std::u16string out;
  while (value != 0) {
    out.insert(out.begin(), Base36Digit(static_cast<int>(value % 36)));
    value /= 36;
  }
  return out;
}

// ---------------------------------------------------------------------------
// Letter case

std::u16string FoldCase(std::u16string_view text) {
  // Folding may grow a text (U+00DF folds to "ss"), at most threefold.
  std::u16string out(text.size() * 3 + 1, u'\0');
  UErrorCode status = U_ZERO_ERROR;
  const int32_t n = u_strFoldCase(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()),
                                  reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()),
                                  U_FOLD_CASE_DEFAULT, &status);
  // If ICU fails, the text comes back unfolded instead of an exception being thrown.
  if (U_FAILURE(status)) return std::u16string(text);
  out.resize(static_cast<size_t>(n));
  return out;
}

// ---------------------------------------------------------------------------
// Rounding

int64_t RoundSafe(long double value) {
  // As Round: NaN gives 0 and what no 64-bit integer holds saturates, since
  // converting it would be undefined behaviour. The check is on the rounded
  // value, which may reach 2^63 from just below it.
  if (std::isnan(value)) return 0;
  ThxFPUGuard guard(ThxFPUGuard::fpExtended);
  // Uses the current rounding mode, which by default sends ties to the even neighbour: 2.5 gives 2
  // and 3.5 gives 4.
  const long double r = std::nearbyintl(value);
  // 2^63 is one more than INT64_MAX, so equality must saturate too. At the negative end, -2^63 is
  // INT64_MIN itself, so the second test changes nothing for that value.
  if (r >= 0x1p63L) return INT64_MAX;
  if (r <= -0x1p63L) return INT64_MIN;
  return static_cast<int64_t>(r);
}

double SimpleRoundToSafe(int digits, double value) {
  ThxFPUGuard guard(ThxFPUGuard::fpDouble);
  // Half with the value's own sign followed by trunc rounds ties away from zero. With digits -2,
  // 0.125 becomes 12.5, then 13, then 0.13, and -0.125 gives -0.13.
  const double half = value < 0 ? -0.5 : 0.5;
  // For decimals, multiplying by the exact power 10^-d keeps 0.125 at 12.5.
  if (digits < 0) {
    const double factor = std::pow(10.0, -digits);
    return std::trunc(value * factor + half) / factor;
  }
  // Positive digits round to tens, hundreds and so on: with digits 2, 1250 becomes 12.5, then 13,
  // then 1300.
  const double factor = std::pow(10.0, digits);
  return std::trunc(value / factor + half) * factor;
}

double DivideSafe(int32_t a, int32_t b) {
  ThxFPUGuard guard(ThxFPUGuard::fpDouble);
  // Both operands are converted first, so 1 and 2 give 0.5. Under IEEE arithmetic a zero divisor
  // gives infinity or NaN instead of the trap of an integer division.
  return static_cast<double>(a) / static_cast<double>(b);
}

int32_t MulDivRound(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return -1;
  // Widened before multiplying: the product of two 32-bit values always fits in 64 bits.
  const int64_t product = static_cast<int64_t>(a) * b;
  int64_t q = product / c;
  const int64_t r = product % c;
  // Compare twice the remainder with the divisor, in magnitudes.
  const uint64_t twice_r = 2 * static_cast<uint64_t>(r < 0 ? -r : r);
  // Widened before negating, since the lowest int32_t has no positive counterpart in 32 bits.
  const uint64_t abs_c = static_cast<uint64_t>(c < 0 ? -static_cast<int64_t>(c) : c);
  // The sign comes from the operands because q may be 0: for -3 / 4 the quotient is 0 with
  // remainder -3, and 6 > 4 moves the result to -1.
  const int64_t away = ((product < 0) != (c < 0)) ? -1 : 1;
  // Ties go to the even quotient: 5 / 2 stays at 2, while 7 / 2 goes from 3 to 4.
  if (twice_r > abs_c || (twice_r == abs_c && (q & 1) != 0)) q += away;
  return static_cast<int32_t>(q);
}

int CountBits(uint32_t value) { return std::popcount(value); }

// The bounds may come in either order and are included. A NaN makes the comparisons false.
bool FloatBetween(float value, float bound1, float bound2) {
  return (bound1 <= value && value <= bound2) || (bound2 <= value && value <= bound1);
}

// ---------------------------------------------------------------------------
// Program file

std::u16string ExeFileName() {
  std::string buf(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
  if (n <= 0) return u"";
  // readlink adds no terminator, so its returned length sets the size of the text.
  buf.resize(static_cast<size_t>(n));
  return Utf8ToUtf16(buf);
}

std::u16string ExePath() {
  const std::u16string file = ExeFileName();
  const size_t slash = file.rfind(u'/');
  // Keeps the final slash, so a file name can be appended directly. An unknown program file gives
  // "".
  return slash == std::u16string::npos ? u"" : file.substr(0, slash + 1);
}

void ZeroFill(void* buffer, size_t count) {
  // A count of 0 may come with a null buffer, which memset does not allow even for zero bytes.
  if (count) std::memset(buffer, 0, count);
}

}  // namespace zv
