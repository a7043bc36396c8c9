// Shared set-up of the layout tests: the pinned fonts' fallbacks, RTF
// fixtures from tests/data/format and a formatter at 96 DPI.
#pragma once

#include <memory>
#include <string>

#include "HX.AdvEditFontFallback.h"
#include "HX.AdvEditFormat.h"
#include "HX.AdvEditTextData.h"
#include "HX.SysUtils.h"
#include "zv_test_support.h"

namespace zv::formattest {

inline std::unique_ptr<TaeTextData> LoadFixture(const std::string& name) {
  InitFontFallbacks();
  auto data = std::make_unique<TaeTextData>();
  data->SetRTF(Utf8ToUtf16(test::ReadFile(test::TestData("format/" + name))));
  return data;
}

// Paragraphs of plain text in 20 pt Tahoma, one per entry.
inline std::unique_ptr<TaeTextData> PlainText(const std::u16string& text) {
  InitFontFallbacks();
  auto data = std::make_unique<TaeTextData>();
  data->SetText(text);
  return data;
}

inline std::unique_ptr<TaeTextFormatterWin> NewFormatter() {
  InitFontFallbacks();
  return std::make_unique<TaeTextFormatterWin>(ThxDPIHelper::Create());
}

inline std::string U8(const std::u16string& s) { return Utf16ToUtf8(s); }

}  // namespace zv::formattest
