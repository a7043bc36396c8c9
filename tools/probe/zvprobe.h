// Shared frame of the probe programs: each tools/*.cpp registers its
// subcommands, the shared main picks one by its first argument.
#pragma once

#include <stdexcept>
#include <string>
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
long long ToInt(const std::string& text, const char* what);
double ToDouble(const std::string& text, const char* what);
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
