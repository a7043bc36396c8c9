/*
 * Runs one probe subcommand per process. Registrar's constructor puts each subcommand in a table
 * by name; main looks up its first argument there, passes the rest to the command and returns the
 * command's result as the exit code. The converters, NeedArgs and ScratchFolder report failure by
 * throwing, and main turns what derives from std::exception into one error line and exit code 1.
 */
#include <cctype>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <map>

#include "zvprobe.h"

namespace zv::probe {
namespace {

struct Entry {
  const char* usage;
  Command command;
};

// The map is made on the first call, so a Registrar at namespace scope in another source can fill
// it before main, whatever the order of static initialisation. Being a map, it also lists the
// usage sorted by name.
std::map<std::string, Entry>& Table() {
  static std::map<std::string, Entry> table;
  return table;
}

void PrintUsage(const char* program) {
  std::fprintf(stderr, "usage: %s <subcommand> [arguments]\n", program);
  for (const auto& [name, entry] : Table()) std::fprintf(stderr, "  %s %s\n", name.c_str(), entry.usage);
}

}  // namespace

Registrar::Registrar(const char* name, const char* usage, Command command) {
  // A name registered twice keeps the later entry. Only the usage pointer is stored, so its text
  // must outlive the table, as a literal does.
  Table()[name] = Entry{usage, command};
}

long long ToIntIn(const std::string& text, const char* what, long long min, long long max) {
  // strtoll sets errno on overflow but does not clear it on success, so a stale ERANGE would
  // refuse a good number.
  errno = 0;
  char* end = nullptr;
  // Leading blanks and a sign are strtoll's; a word is a number or not.
  const bool blank = text.empty() || std::isspace(static_cast<unsigned char>(text[0]));
  // Base 0 reads "0x10" as 16 and "010" as 8. A blank text skips the call and leaves end null,
  // which is why blank is tested before *end below.
  const long long value = blank ? 0 : std::strtoll(text.c_str(), &end, 0);
  if (blank || *end != '\0') throw Error(std::string("bad ") + what + ": " + text);
  if (errno == ERANGE || value < min || value > max)
    throw Error(std::string("bad ") + what + ": " + text + " (not in " + std::to_string(min) + " to " +
                std::to_string(max) + ")");
  return value;
}

double ToDouble(const std::string& text, const char* what, double min, double max) {
  errno = 0;
  char* end = nullptr;
  const bool blank = text.empty() || std::isspace(static_cast<unsigned char>(text[0]));
  const double value = blank ? 0 : std::strtod(text.c_str(), &end);
  // strtod accepts "inf" and "nan"; isfinite refuses them here, so the range test below need not
  // deal with NaN.
  if (blank || *end != '\0' || errno == ERANGE || !std::isfinite(value))
    throw Error(std::string("bad ") + what + ": " + text);
  if (value < min || value > max) {
    char range[96];
    std::snprintf(range, sizeof range, " (not in %g to %g)", min, max);
    throw Error(std::string("bad ") + what + ": " + text + range);
  }
  return value;
}

float ToFloat(const std::string& text, const char* what) {
  return static_cast<float>(
      ToDouble(text, what, -std::numeric_limits<float>::max(), std::numeric_limits<float>::max()));
}

long long ToTicks(const std::string& seconds, const char* what) {
  constexpr double kYear = 366.0 * 24 * 3600;
  // Ten million ticks to the second. Adding 0.5 rounds to the nearest tick, as the value cannot be
  // negative: 0.00000016 s gives 1.6, then 2.1, then 2.
  return static_cast<long long>(ToDouble(seconds, what, 0, kYear) * 10000000.0 + 0.5);
}

void NeedArgs(const Args& args, size_t min, const char* usage) {
  if (args.size() < min) throw Error(std::string("usage: ") + usage);
}

ScratchFolder::ScratchFolder(const std::string& Prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (Prefix + "-XXXXXX")).string();
  // mkdtemp writes the folder's real name over the X's in pattern itself.
  if (!::mkdtemp(pattern.data())) throw Error("cannot make a temporary folder");
  FPath = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ec;
  std::filesystem::remove_all(FPath, ec);
}

std::string ScratchFolder::Make(const std::string& Name) const {
  const std::string folder = FPath + "/" + Name;
  std::filesystem::create_directories(folder);
  return folder;
}

}  // namespace zv::probe

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "C");
  using namespace zv::probe;
  if (argc < 2) {
    PrintUsage(argv[0]);
    return 1;
  }
  auto it = Table().find(argv[1]);
  if (it == Table().end()) {
    std::fprintf(stderr, "error: unknown subcommand: %s\n", argv[1]);
    PrintUsage(argv[0]);
    return 1;
  }
  Args args(argv + 2, argv + argc);
  try {
    int rc = it->second.command(args);
    std::fflush(stdout);
    return rc;
  } catch (const std::exception& e) {
    // What the command printed before it failed goes out ahead of the error line.
    std::fflush(stdout);
    std::fprintf(stderr, "error: %s\n", e.what());
    return 1;
  }
}
