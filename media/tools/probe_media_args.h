// Options of the media probe's subcommands, taken out of the argument list
// so that what remains are the positional arguments.
#pragma once

#include <cstddef>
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

// "--png-at T OUT": the picture shown T seconds into play is saved to OUT.
// Time stays negative when the option is not given.
struct PngAt {
  double Time = -1;
  std::string Out;
};

inline PngAt TakePngAt(Args& args) {
  PngAt taken;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] != "--png-at") continue;
    if (i + 2 >= args.size()) throw Error("--png-at takes T and OUT");
    taken.Time = ToDouble(args[i + 1], "--png-at");
    if (taken.Time < 0) throw Error("--png-at takes a time of 0 or more");
    taken.Out = args[i + 2];
    args.erase(args.begin() + std::ptrdiff_t(i), args.begin() + std::ptrdiff_t(i) + 3);
    break;
  }
  return taken;
}

}  // namespace zv::probe
