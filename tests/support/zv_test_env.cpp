// Compiled into every test program: before anything else runs, sets the
// environment the tests are written for (the C.UTF-8 locale, UTC, the
// offscreen display, the source, build and test-data folders and each
// folder's own variables) wherever it is not set already, so a test program
// started by hand finds what ctest would give it, and a variable set by the
// caller still wins. The list is made by zv_folder in cmake/zv.cmake.
//
// The machine-wide folders (ZV_COMMON_APPDATA, ZV_COMMON_DOCUMENTS) always
// point into a private temporary folder of this process, made here and
// removed with everything in it when the program ends: test programs that
// run side by side share nothing there, the probes they start inherit it,
// and nothing reaches /var/lib or /srv. A test that needs other folders
// sets its own for its scope.
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

struct DefaultVariable {
  const char* name;
  const char* value;
};

constexpr DefaultVariable kDefaults[] = {
#include "zv_test_env.inc"
};

std::string& MachineHome() {
  static std::string* home = new std::string;  // outlives every static destructor
  return *home;
}

int RemoveEntry(const char* Path, const struct stat*, int, struct FTW*) { return ::remove(Path), 0; }

// Only the process that made the folder removes it (a forked child that
// returns through exit must not take it from its parent).
pid_t& MachineHomeOwner() {
  static pid_t owner = 0;
  return owner;
}

void RemoveMachineHome() {
  if (MachineHome().empty() || ::getpid() != MachineHomeOwner()) return;
  ::nftw(MachineHome().c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

void MakeMachineHome() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zvtest-machine.XXXXXX";
  if (!::mkdtemp(pattern.data())) return;  // the tests that need the folders then fail loudly
  MachineHome() = pattern;
  MachineHomeOwner() = ::getpid();
  const std::string appdata = pattern + "/common", documents = pattern + "/shared";
  ::mkdir(appdata.c_str(), 0755);
  ::mkdir(documents.c_str(), 0755);
  ::setenv("ZV_COMMON_APPDATA", appdata.c_str(), 1);
  ::setenv("ZV_COMMON_DOCUMENTS", documents.c_str(), 1);
  std::atexit(RemoveMachineHome);
}

// Priority 101: ahead of the static objects of every test source.
__attribute__((constructor(101))) void SetTestEnvironmentDefaults() {
  for (const DefaultVariable& v : kDefaults) ::setenv(v.name, v.value, 0);
  MakeMachineHome();
}

}  // namespace
