#include "zvprobe.h"

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <map>

namespace zv::probe {
namespace {

struct Entry {
  const char* usage;
  Command command;
};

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
  Table()[name] = Entry{usage, command};
}

long long ToInt(const std::string& text, const char* what) {
  errno = 0;
  char* end = nullptr;
  long long value = std::strtoll(text.c_str(), &end, 0);
  if (text.empty() || *end != '\0' || errno != 0) throw Error(std::string("bad ") + what + ": " + text);
  return value;
}

double ToDouble(const std::string& text, const char* what) {
  errno = 0;
  char* end = nullptr;
  double value = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0' || errno != 0) throw Error(std::string("bad ") + what + ": " + text);
  return value;
}

void NeedArgs(const Args& args, size_t min, const char* usage) {
  if (args.size() < min) throw Error(std::string("usage: ") + usage);
}

ScratchFolder::ScratchFolder(const std::string& Prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (Prefix + "-XXXXXX")).string();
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
    std::fflush(stdout);
    std::fprintf(stderr, "error: %s\n", e.what());
    return 1;
  }
}
