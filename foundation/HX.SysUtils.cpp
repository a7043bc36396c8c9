/*
 * Converts text between UTF-8 and UTF-16, rounds doubles to 64-bit integers, and pins the
 * floating-point mode for a scope. Both converters put U+FFFD in place of malformed input instead
 * of failing, and the exception class uses them to store a UTF-16 message as UTF-8 and hand it
 * back. The guard saves the calling thread's environment when built and restores it when
 * destroyed, so both must happen on the same thread.
 */
#include "HX.SysUtils.h"

#include <cfenv>
#include <cmath>
#include <cstdint>

namespace zv {

Exception::Exception(const std::u16string& message) : std::runtime_error(Utf16ToUtf8(message)) {}

std::u16string Exception::Message() const { return Utf8ToUtf16(what()); }

std::u16string Utf8ToUtf16(std::string_view in) {
  std::u16string out;
  out.reserve(in.size());
  size_t i = 0;
  const size_t n = in.size();
  auto byte = [&](size_t k) { return static_cast<unsigned char>(in[k]); };
  while (i < n) {
    unsigned char c = byte(i);
    char32_t cp = 0xFFFD;
    // A byte that starts no complete sequence yields one U+FFFD and moves on by one, so decoding
    // picks up again at the very next byte: a trailing E2 82 gives two U+FFFD.
    size_t len = 1;
    if (c < 0x80) {
      cp = c;
    } else if ((c & 0xE0) == 0xC0 && i + 1 < n && (byte(i + 1) & 0xC0) == 0x80) {
      cp = ((c & 0x1F) << 6) | (byte(i + 1) & 0x3F);
      len = 2;
      if (cp < 0x80) cp = 0xFFFD;
    } else if ((c & 0xF0) == 0xE0 && i + 2 < n && (byte(i + 1) & 0xC0) == 0x80 && (byte(i + 2) & 0xC0) == 0x80) {
      cp = ((c & 0x0F) << 12) | ((byte(i + 1) & 0x3F) << 6) | (byte(i + 2) & 0x3F);
      len = 3;
      // Overlong forms and encoded surrogates are refused after len is set, so the whole sequence
      // becomes a single U+FFFD: ED A0 80 decodes to D800 and is replaced once.
      if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    } else if ((c & 0xF8) == 0xF0 && i + 3 < n && (byte(i + 1) & 0xC0) == 0x80 && (byte(i + 2) & 0xC0) == 0x80 &&
               (byte(i + 3) & 0xC0) == 0x80) {
      cp = ((c & 0x07) << 18) | ((byte(i + 1) & 0x3F) << 12) | ((byte(i + 2) & 0x3F) << 6) | (byte(i + 3) & 0x3F);
      len = 4;
      if (cp < 0x10000 || cp > 0x10FFFF) cp = 0xFFFD;
    }
    if (cp >= 0x10000) {
      // U+1F600 leaves 0xF600, which splits into 0x3D and 0x200 and so becomes the pair D83D DE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += len;
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view in) {
  std::string out;
  out.reserve(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    char32_t cp = in[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < in.size() && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (in[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

int64_t Round(double value) {
  // Values no 64-bit integer can hold would be undefined behaviour to convert:
  // they saturate, and NaN gives 0.
  if (std::isnan(value)) return 0;
  // As a double this literal is 2^63, which does not fit, hence >= and not >; the next lower
  // double, 2^63 - 1024, still converts.
  if (value >= 9223372036854775807.0) return INT64_MAX;
  if (value <= -9223372036854775808.0) return INT64_MIN;
  // nearbyint follows the current rounding mode; make sure it is to-nearest
  // (ties to even) whatever the caller set, and put the caller's mode back.
  const int saved = std::fegetround();
  if (saved != FE_TONEAREST) std::fesetround(FE_TONEAREST);
  const double r = std::nearbyint(value);
  if (saved != FE_TONEAREST) std::fesetround(saved);
  return static_cast<int64_t>(r);
}

ThxFPUGuard::ThxFPUGuard(Precision precision) {
  std::fegetenv(&saved_);
  std::feholdexcept(&saved_);  // saves again and masks every exception
  std::fesetround(FE_TONEAREST);
#if defined(__i386__) || defined(__x86_64__)
  unsigned short cw;
  __asm__ volatile("fnstcw %0" : "=m"(cw));
  saved_x87_ = cw;
  cw = static_cast<unsigned short>(cw & ~0x0300);      // precision control bits
  cw = static_cast<unsigned short>(cw | (precision == fpExtended ? 0x0300 : 0x0200));
  __asm__ volatile("fldcw %0" : : "m"(cw));
#else
  (void)precision;
#endif
}

ThxFPUGuard::~ThxFPUGuard() {
#if defined(__i386__) || defined(__x86_64__)
  // The saved word was read after the constructor had masked exceptions and set the rounding, so
  // it serves to bring back the caller's precision; fesetenv must come last to restore the
  // caller's masks and rounding.
  __asm__ volatile("fldcw %0" : : "m"(saved_x87_));
#endif
  std::fesetenv(&saved_);
}

}  // namespace zv
