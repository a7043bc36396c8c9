// The alert layer's enumerations: the output an alert goes to and how an
// alert ends. How a message shows its text (ThxAlertDisplayType) and the
// token enumerations are the presentation model's (ZV.LiveOutputIntf.h,
// ZV.SlideElementText.h), used here as they are.
//
// Values read from a database or a command line pass through the checked
// conversions below, so an unknown number never becomes an enumeration
// value.
#pragma once

#include <cstdint>

#include "ZV.LiveOutputIntf.h"
#include "ZV.SlideElementText.h"

namespace zv {

// The output an alert goes to; the pool of an alert type's tokens.
enum class ThxAlertType : uint8_t { atLive, atFoldBack, atAlt };
// How a message ends: by hand, after its passes, or when a time token
// expires.
enum class ThxAlertEndType : uint8_t { etManual, etDuration, etTimeToken };

// False (Value untouched) outside the enumeration.
bool AlertTypeFromOrdinal(int64_t Ordinal, ThxAlertType& Value);
bool AlertEndTypeFromOrdinal(int64_t Ordinal, ThxAlertEndType& Value);
bool AlertDisplayTypeFromOrdinal(int64_t Ordinal, ThxAlertDisplayType& Value);
bool TokenTypeFromOrdinal(int64_t Ordinal, ThxTokenType& Value);

}  // namespace zv
