// Sets ICU's default locale for a scope and restores the previous one.
#pragma once

#include <gtest/gtest.h>
#include <unicode/uloc.h>

#include <string>

namespace zv::test {

class ScopedIcuLocale {
 public:
  explicit ScopedIcuLocale(const char* locale) : saved_(uloc_getDefault()) {
    UErrorCode err = U_ZERO_ERROR;
    uloc_setDefault(locale, &err);
    EXPECT_TRUE(U_SUCCESS(err)) << locale;
  }
  ~ScopedIcuLocale() {
    UErrorCode err = U_ZERO_ERROR;
    uloc_setDefault(saved_.c_str(), &err);
  }
  ScopedIcuLocale(const ScopedIcuLocale&) = delete;
  ScopedIcuLocale& operator=(const ScopedIcuLocale&) = delete;

 private:
  std::string saved_;
};

}  // namespace zv::test
