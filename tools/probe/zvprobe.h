// Shared frame of the probe programs: each tools/*.cpp registers its
// subcommands, the shared main picks one by its first argument.
#pragma once

#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace zv::probe {

using Args = std::vector<std::string>;  // arguments after the subcommand
using Command = int (*)(const Args& args);

// Thrown for a bad argument or input: the main prints "error: <what>" and exits 1.
struct Error : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Registrar {
  Registrar(const char* name, const char* usage, Command command);
};

// Helpers for parsing arguments; each throws Error with a readable message.
// Numbers are read as a user's input is: the whole word (decimal, or hex
// with 0x), and one outside the range the caller takes is refused, never
// wrapped or cut ("error: bad row: 4294967297 (not in 0 to 2147483647)").
long long ToIntIn(const std::string& text, const char* what, long long min, long long max);
// A whole number that fits T (int, uint8_t, size_t, an enumeration's
// underlying type ...); T is long long by default.
template <typename T = long long>
T ToInt(const std::string& text, const char* what) {
  static_assert(std::is_integral_v<T> && sizeof(T) <= sizeof(long long), "a whole-number type");
  if constexpr (std::is_unsigned_v<T> && sizeof(T) == sizeof(long long))
    return static_cast<T>(ToIntIn(text, what, 0, std::numeric_limits<long long>::max()));
  else
    return static_cast<T>(ToIntIn(text, what, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}
// A finite number (no nan or inf) in [min, max].
double ToDouble(const std::string& text, const char* what, double min = -std::numeric_limits<double>::max(),
                double max = std::numeric_limits<double>::max());
// A finite number a float holds.
float ToFloat(const std::string& text, const char* what);
// Seconds as the 100 ns ticks the media layer counts, from 0 to a year.
long long ToTicks(const std::string& seconds, const char* what);
void NeedArgs(const Args& args, size_t min, const char* usage);

// A fresh folder below the system's temporary folder ("<Prefix>-XXXXXX"),
// removed with what it holds when the object goes.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& Prefix);
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  // Makes (if needed) the named folder inside; its path, without a
  // trailing delimiter.
  std::string Make(const std::string& Name) const;
  const std::string& Path() const { return FPath; }

 private:
  std::string FPath;
};

}  // namespace zv::probe

#define ZV_PROBE_CONCAT2(a, b) a##b
#define ZV_PROBE_CONCAT(a, b) ZV_PROBE_CONCAT2(a, b)
#define ZV_PROBE_COMMAND(name, usage, fn) \
  static ::zv::probe::Registrar ZV_PROBE_CONCAT(zv_probe_reg_, __LINE__)(name, usage, fn)
