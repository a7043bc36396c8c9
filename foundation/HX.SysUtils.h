// The general exception classes and the one place where text crosses
// between UTF-8 (files, SQL, network) and UTF-16 (everything that counts
// characters), plus the shared half-to-even rounding.
#pragma once

#include <cfenv>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zv {

// The general exception class: a fixed English message.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  explicit Exception(const std::u16string& message);
  std::u16string Message() const;
};

// List index and lock errors of the containers.
class EListError : public Exception {
 public:
  using Exception::Exception;
};

// An index outside the valid range of a typed list.
class EArgumentOutOfRangeException : public Exception {
 public:
  using Exception::Exception;
  EArgumentOutOfRangeException() : Exception("Argument out of range") {}
};

// A text that does not convert to the requested type.
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

// An operation called in a state that does not allow it.
class EInvalidOperation : public Exception {
 public:
  using Exception::Exception;
};

// Silent abort: callers catch it and stop without showing anything.
class EAbort : public Exception {
 public:
  using Exception::Exception;
};

// UTF-8 <-> UTF-16. Invalid input is replaced by U+FFFD, never thrown on.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

// Delphi's Round: to nearest, ties to even. Never use std::round for this.
int64_t Round(double value);

// Floating-point work whose result must not depend on the calling thread's
// mode: for the guard's lifetime the rounding is to nearest, every
// exception is masked and (where an x87 unit exists) the precision is the
// one asked for; the caller's whole environment comes back on destruction,
// also when the work throws.
class ThxFPUGuard {
 public:
  enum Precision { fpDouble, fpExtended };
  explicit ThxFPUGuard(Precision precision = fpDouble);
  ~ThxFPUGuard();
  ThxFPUGuard(const ThxFPUGuard&) = delete;
  ThxFPUGuard& operator=(const ThxFPUGuard&) = delete;

 private:
  std::fenv_t saved_;
#if defined(__i386__) || defined(__x86_64__)
  unsigned short saved_x87_;
#endif
};

}  // namespace zv
