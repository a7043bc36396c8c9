// Options of the media probe's subcommands, taken out of the argument list
// so that what remains are the positional arguments.
#pragma once

#include <string>

#include "zvprobe.h"

namespace zv::probe {

inline std::string TakeOption(Args& args, const std::string& name, const std::string& fallback = "") {
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] != name) continue;
    if (i + 1 >= args.size()) throw Error("missing value after " + name);
    std::string value = args[i + 1];
    args.erase(args.begin() + std::ptrdiff_t(i), args.begin() + std::ptrdiff_t(i) + 2);
    return value;
  }
  return fallback;
}

inline bool TakeFlag(Args& args, const std::string& name) {
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] != name) continue;
    args.erase(args.begin() + std::ptrdiff_t(i));
    return true;
  }
  return false;
}

}  // namespace zv::probe
