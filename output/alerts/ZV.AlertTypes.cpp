/*
 * Turns plain numbers into enumeration values through one shared range check, for which each
 * conversion names the highest member of its enumeration.
 */
#include "ZV.AlertTypes.h"

namespace zv {

namespace {

template <typename T>
bool FromOrdinal(int64_t Ordinal, int64_t Last, T& Value) {
  // Checked as int64_t before the cast: 256 is refused here, where a cast to a uint8_t enumeration
  // would wrap it to 0.
  if (Ordinal < 0 || Ordinal > Last) return false;
  Value = static_cast<T>(Ordinal);
  return true;
}

}  // namespace

bool AlertTypeFromOrdinal(int64_t Ordinal, ThxAlertType& Value) {
  return FromOrdinal(Ordinal, static_cast<int64_t>(ThxAlertType::atAlt), Value);
}

bool AlertEndTypeFromOrdinal(int64_t Ordinal, ThxAlertEndType& Value) {
  return FromOrdinal(Ordinal, static_cast<int64_t>(ThxAlertEndType::etTimeToken), Value);
}

bool AlertDisplayTypeFromOrdinal(int64_t Ordinal, ThxAlertDisplayType& Value) {
  return FromOrdinal(Ordinal, static_cast<int64_t>(ThxAlertDisplayType::dtScrollIfNeeded), Value);
}

bool TokenTypeFromOrdinal(int64_t Ordinal, ThxTokenType& Value) {
  return FromOrdinal(Ordinal, static_cast<int64_t>(ttTimer), Value);
}

}  // namespace zv
