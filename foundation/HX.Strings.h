// Free text and number helpers every part of the program calls: quoting,
// delimited fields, natural ("logical") text order, the printf-style
// formatter with its decimal-separator fallbacks, rounding that does not
// depend on the thread's floating-point mode, base-36 numbers and the
// "1-" unique id texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "HX.SysUtils.h"

namespace zv {

// A list of text lines (the string list of the callers).
using ThxStringList = std::vector<std::u16string>;

// ---------------------------------------------------------------------------
// Number-format settings

// What the formatter and the text-to-float parser need of a locale. Date
// and time formats use the original's pattern letters (dd/mm/yyyy, hh:nn:ss).
struct TFormatSettings {
  char16_t DecimalSeparator = u'.';
  char16_t ThousandSeparator = u',';
  std::u16string CurrencyString = u"\u00A4";
  uint8_t CurrencyFormat = 0;   // 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $"
  uint8_t NegCurrFormat = 0;    // 0..15, the sixteen classic negative forms
  uint8_t CurrencyDecimals = 2;
  char16_t DateSeparator = u'/';
  char16_t TimeSeparator = u':';
  char16_t ListSeparator = u',';
  std::u16string ShortDateFormat = u"MM/dd/yyyy";
  std::u16string LongDateFormat = u"dddd, dd MMMMM yyyy";
  std::u16string ShortTimeFormat = u"hh:nn";
  std::u16string LongTimeFormat = u"hh:nn:ss";
  std::u16string TimeAMString = u"AM";
  std::u16string TimePMString = u"PM";
};

// The fixed C-locale settings ("." decimal, "," thousands).
const TFormatSettings& InvariantFormatSettings();
// The user's default locale settings with "." (resp. ",") as decimal
// separator; made on first use, never changed afterwards.
const TFormatSettings& DotFormatSettings();
const TFormatSettings& CommaFormatSettings();
// The live system settings: read from the process environment's locale on
// first use; the locale options (and tests) may replace them.
TFormatSettings SystemFormatSettings();
void SetSystemFormatSettings(const TFormatSettings& settings);
// The user's default locale settings as the environment gives them.
TFormatSettings UserDefaultFormatSettings();

// 64 on a 64-bit system (only a 64-bit build is made here).
inline constexpr int OSBitness = sizeof(void*) == 8 ? 64 : 32;

// ---------------------------------------------------------------------------
// The formatter

// One argument of Format. Integers keep their width (a negative 32-bit value
// prints as 8 hex digits, a 64-bit one as 16); texts are UTF-16, UTF-8
// std::string arguments are converted.
class TFormatArg {
 public:
  enum class Kind { Int32, Int64, UInt64, Float, Text, Pointer };

  template <typename T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool> &&
                                             !std::is_same_v<T, char16_t> && !std::is_same_v<T, char>,
                                         int> = 0>
  TFormatArg(T v) {  // NOLINT(google-explicit-constructor)
    if constexpr (std::is_signed_v<T>) {
      kind_ = sizeof(T) <= 4 ? Kind::Int32 : Kind::Int64;
      int_ = static_cast<int64_t>(v);
    } else if constexpr (sizeof(T) < 4) {
      kind_ = Kind::Int32;
      int_ = static_cast<int64_t>(v);
    } else if constexpr (sizeof(T) == 4) {
      kind_ = Kind::Int64;  // an unsigned 32-bit value is never negative
      int_ = static_cast<int64_t>(v);
    } else {
      kind_ = Kind::UInt64;
      int_ = static_cast<int64_t>(v);
    }
  }
  TFormatArg(double v) : kind_(Kind::Float), float_(v) {}  // NOLINT
  TFormatArg(float v) : kind_(Kind::Float), float_(v) {}   // NOLINT
  TFormatArg(long double v) : kind_(Kind::Float), float_(static_cast<double>(v)) {}  // NOLINT
  TFormatArg(char16_t c) : kind_(Kind::Text), text_(1, c) {}  // NOLINT
  TFormatArg(char c) : kind_(Kind::Text), text_(1, static_cast<unsigned char>(c)) {}  // NOLINT
  TFormatArg(const char16_t* s) : kind_(Kind::Text), text_(s ? s : u"") {}  // NOLINT
  TFormatArg(std::u16string s) : kind_(Kind::Text), text_(std::move(s)) {}  // NOLINT
  TFormatArg(std::u16string_view s) : kind_(Kind::Text), text_(s) {}  // NOLINT
  TFormatArg(const char* s);         // NOLINT  UTF-8
  TFormatArg(const std::string& s);  // NOLINT  UTF-8
  TFormatArg(std::string_view s);    // NOLINT  UTF-8
  TFormatArg(const void* p) : kind_(Kind::Pointer), int_(static_cast<int64_t>(reinterpret_cast<uintptr_t>(p))) {}  // NOLINT
  TFormatArg(bool) = delete;  // the original's formatter has no Boolean

  Kind kind() const { return kind_; }
  int64_t int_value() const { return int_; }
  double float_value() const { return float_; }
  const std::u16string& text() const { return text_; }

 private:
  Kind kind_;
  int64_t int_ = 0;
  double float_ = 0;
  std::u16string text_;
};

// The original's Format: "%" [index ":"] ["-"] [width] ["." precision] type,
// index/width/precision may be "*" (taken from the next argument), "%%" is a
// percent sign. Types (case-insensitive):
//   d  decimal; precision = minimum digits ("%.2d" of 5 is "05")
//   u  unsigned decimal
//   x  hexadecimal, UPPER-CASE digits as the original wrote them; precision = minimum digits
//   e  scientific, precision = significant digits (default 15): "1.50000000000000E+000"
//   f  fixed, precision = decimals (default 2)
//   g  shortest of fixed and scientific, precision = significant digits (default 15),
//      trailing zeros dropped: "0.5", "1E20", "1E-5"
//   n  as f with thousand separators
//   m  currency with the settings' currency string and forms
//   s  text; precision = maximum characters
//   p  pointer as 16 hex digits
// Halves of the decimal digits round away from zero ("%.2f" of 0.125 is "0.13").
// A mismatch of pattern and arguments raises EConvertError with the
// original's texts "Format '<pattern>' invalid or incompatible with argument"
// and "No argument for format '<pattern>'".
std::u16string FormatArgs(std::u16string_view pattern, std::span<const TFormatArg> args,
                          const TFormatSettings& settings);

// Format with the C-locale settings.
template <typename... A>
std::u16string Format(std::u16string_view pattern, const A&... args) {
  const TFormatArg list[] = {TFormatArg(args)..., TFormatArg(0)};
  return FormatArgs(pattern, std::span<const TFormatArg>(list, sizeof...(A)), InvariantFormatSettings());
}
// The same for UTF-8 patterns (and UTF-8 result), for file, SQL and network texts.
template <typename... A>
std::string Format(std::string_view pattern, const A&... args);
template <typename... A>
std::u16string FormatWith(const TFormatSettings& settings, std::u16string_view pattern, const A&... args) {
  const TFormatArg list[] = {TFormatArg(args)..., TFormatArg(0)};
  return FormatArgs(pattern, std::span<const TFormatArg>(list, sizeof...(A)), settings);
}

// Formats with DotFormatSettings; when that raises, with the system
// settings; when that raises too, with CommaFormatSettings, whose error
// reaches the caller. Stored numbers thus normally carry ".".
std::u16string FormatFallbackArgs(std::u16string_view pattern, std::span<const TFormatArg> args);
template <typename... A>
std::u16string FormatFallback(std::u16string_view pattern, const A&... args) {
  const TFormatArg list[] = {TFormatArg(args)..., TFormatArg(0)};
  return FormatFallbackArgs(pattern, std::span<const TFormatArg>(list, sizeof...(A)));
}
template <typename... A>
std::string FormatFallback(std::string_view pattern, const A&... args);

// "%g" of the value through FormatFallback, under double precision.
std::u16string FloatToTextG(double value);

// ---------------------------------------------------------------------------
// Text to number

// Strict float parse with the given settings' decimal separator: optional
// white space and sign, digits with at most one separator, an optional
// exponent; no thousand separators.
bool TryTextToFloat(std::u16string_view text, double& value, const TFormatSettings& settings);
// The conversions of the tagged value type: ".", then the system settings,
// then ","; false is the type-mismatch result.
bool VarStrToDouble(std::u16string_view text, double& value);
bool VarStrToSingle(std::u16string_view text, float& value);

// ---------------------------------------------------------------------------
// Quoting and fields

// Single quotes doubled, a backslash before every double quote, the whole in double quotes.
std::u16string DoubleQuoteEscaped(std::u16string_view text);
// The text in single quotes with single quotes doubled.
std::u16string SingleQuoted(std::u16string_view text);
// Field `index` (0-based) of a delimited text, trimmed; double quotes group
// (and are removed) unless a backslash stands before them; "" when missing.
std::u16string GetDelimitedField(std::u16string_view text, int index, char16_t delimiter);
// The first line whose ";"-field at `index` equals the text; -1 when none.
int IndexOfDelimitedField(const ThxStringList& list, std::u16string_view text, int index);
// The wanted ";"-field of the first line whose key field (1 when wanted is
// 0, else 0) equals the key; "" when no line matches.
std::u16string LookupDelimitedField(const ThxStringList& list, std::u16string_view key, int wanted);

// Trims characters up to and including space, as the original's Trim did.
std::u16string Trim(std::u16string_view text);
std::u16string TrimRight(std::u16string_view text);

// ---------------------------------------------------------------------------
// Letter case

// Unicode's full case folding (the default one, not Turkic): two texts that
// differ only in letter case fold to the same text, so the folded form keys
// hash lookups that ignore case.
std::u16string FoldCase(std::u16string_view text);

// ---------------------------------------------------------------------------
// Natural order

// The shell's logical order: runs of ASCII digits compared by numeric value
// ("img9" < "img10"), a digit sorts before any other character, and the
// text between digit runs compared by the ICU collator of ICU's default
// locale (the root order under the C locale), ignoring letter case, so
// "\u00C4pfel" sorts before "Zebra". Runs of any length compare correctly.
int CompareLogical(std::u16string_view a, std::u16string_view b);
// CompareLogical of two lines: the sort callback for natural order.
int CompareLogicalItems(const ThxStringList& list, int index_a, int index_b);
// Sorts a list in natural order (stable).
void SortLogical(ThxStringList& list);

// ---------------------------------------------------------------------------
// Lines

// The first line (lines end at CR, LF or CR LF); "" for an empty text.
std::u16string FirstLine(std::u16string_view text);
// The first `count` lines joined with CR LF, trailing white space removed.
std::u16string KeepFirstLines(std::u16string_view text, int count);
// Replaces the list's content with the texts.
void SetStringsArray(ThxStringList& list, std::span<const std::u16string> texts);
// Splits at CR, LF and CR LF (a final line break adds no empty line).
ThxStringList SplitLines(std::u16string_view text);

// ---------------------------------------------------------------------------
// Unique ids

struct TGUID {
  uint32_t D1 = 0;
  uint16_t D2 = 0;
  uint16_t D3 = 0;
  uint8_t D4[8] = {};
  bool operator==(const TGUID&) const = default;
};

// A new random (version 4) GUID from the system's random source.
TGUID NewGUID();
// "1-" + lower-case hex groups 8-4-4-4-12: 38 characters.
std::u16string GUIDToUID(const TGUID& guid);
std::u16string CreateUID();

// ---------------------------------------------------------------------------
// Base 36

char16_t Base36Digit(int digit);  // "0"-"9", "A"-"Z"
// Upper-case digits, most significant first; "" for 0.
std::u16string IntToBase36(uint64_t value);

// ---------------------------------------------------------------------------
// Rounding and small arithmetic

// To nearest, ties to even, under extended precision; the thread's mode is restored.
int64_t RoundSafe(long double value);
// v rounded to a multiple of 10^digits (-2: two decimals), halves away from zero.
double SimpleRoundToSafe(int digits, double value);
// a / b in double precision; the caller passes b != 0.
double DivideSafe(int32_t a, int32_t b);
// a * b / c formed in 64 bits, rounded to nearest (ties to even); -1 when c is 0.
int32_t MulDivRound(int32_t a, int32_t b, int32_t c);
int CountBits(uint32_t value);
bool FloatBetween(float value, float bound1, float bound2);

// ---------------------------------------------------------------------------
// Program file

// The full path of the running program file.
std::u16string ExeFileName();
// Its folder, with a trailing path separator.
std::u16string ExePath();

void ZeroFill(void* buffer, size_t count);

// ---------------------------------------------------------------------------

template <typename... A>
std::string Format(std::string_view pattern, const A&... args) {
  const TFormatArg list[] = {TFormatArg(args)..., TFormatArg(0)};
  return Utf16ToUtf8(
      FormatArgs(Utf8ToUtf16(pattern), std::span<const TFormatArg>(list, sizeof...(A)), InvariantFormatSettings()));
}
template <typename... A>
std::string FormatFallback(std::string_view pattern, const A&... args) {
  const TFormatArg list[] = {TFormatArg(args)..., TFormatArg(0)};
  return Utf16ToUtf8(FormatFallbackArgs(Utf8ToUtf16(pattern), std::span<const TFormatArg>(list, sizeof...(A))));
}

}  // namespace zv
