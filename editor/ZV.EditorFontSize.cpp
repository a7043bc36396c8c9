#include "ZV.EditorFontSize.h"

#include <algorithm>
#include <cmath>

namespace zv {

std::optional<double> ReadTypedFontSize(std::u16string_view text, const TFormatSettings& settings) {
  const auto isSpace = [](char16_t c) { return c <= u' '; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  double value = 0;
  if (text.empty() || !TryTextToFloat(text, value, settings) || !std::isfinite(value)) return std::nullopt;
  return std::clamp(value, kMinTypedFontSize, kMaxTypedFontSize);
}

std::optional<double> ReadTypedFontSize(std::u16string_view text) {
  return ReadTypedFontSize(text, SystemFormatSettings());
}

}  // namespace zv
