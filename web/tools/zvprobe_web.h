// Shared helpers of zvprobe-web's subcommands.
#pragma once

#include <string>

#include "HX.DateTime.h"
#include "zvprobe.h"

namespace zv::probe {

// The foundation's global services for one subcommand.
struct TWebServices {
  TWebServices();
  ~TWebServices();
};

// "YYYY-MM-DD hh:nn:ss" of a UTC date; "0" for none.
std::string UTCText(TDateTime Value);
// Removes Flag from A; whether it was there.
bool TakeFlag(Args& A, const std::string& Flag);
// Removes Option and its value from A; the value, "" when absent.
std::string TakeOption(Args& A, const std::string& Option);

}  // namespace zv::probe
