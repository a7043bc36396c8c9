// Loading and binding the NDI runtime.
#include "HX.NewTekNDI.h"

#include <vector>

#include "HX.LibLoader.h"
#include "HX.LogList.h"
#include "HX.Strings.h"

namespace zv {
namespace {

// One record for the whole process. Handles tells whether a library is loaded, Available whether
// it also initialised; the two can differ.
struct ThxNDIState {
  std::vector<ThxModuleHandle> Handles;
  std::string Errors;
  std::string LoadedFrom;
  bool Available = false;
  ThxNDILib Lib;
};

// Built on first use, so it does not depend on the order in which static objects of other files
// are constructed.
ThxNDIState& State() {
  static ThxNDIState state;
  return state;
}

// Binds every entry point; the called ones into the program's table. The
// names of missing ones go into Missing.
bool BindEntryPoints(ThxModuleHandle Module, ThxNDILib& Lib, std::string& Missing) {
  bool all = true;
  // Goes on after a missing name instead of stopping, so the failure text can list all of them.
  auto need = [&](const char* Name, auto& Target) {
    if (ThxLibLoader::FixupStub(Module, Name, Target)) return;
    all = false;
    Missing += std::string(Missing.empty() ? "" : ", ") + Name;
  };
  // Entry points marked 0 all bind into this one throwaway pointer: their presence is checked,
  // their address is not kept.
  void (*unused)() = nullptr;
#define ZV_NDI_BIND_1(name) need("NDIlib_" #name, Lib.name);
#define ZV_NDI_BIND_0(name) need("NDIlib_" #name, unused);
// The 1 or 0 of each list row picks the macro: X(version, 1) becomes need("NDIlib_version",
// Lib.version). A row marked 1 therefore needs a member of the same name in ThxNDILib.
#define ZV_NDI_BIND(name, called) ZV_NDI_BIND_##called(name)
  ZV_NDI_ENTRY_POINTS(ZV_NDI_BIND)
#undef ZV_NDI_BIND
#undef ZV_NDI_BIND_0
#undef ZV_NDI_BIND_1
  return all;
}

// Without a global log list the line is dropped.
void Log(const std::string& Text) {
  if (ThxLogList* log = GlobalLogList()) log->AddList({Utf8ToUtf16(Text)});
}

}  // namespace

bool ThxNewTekNDIDependecies::LoadNDIRuntime(const std::string& Path) {
  ThxNDIState& s = State();
  // Loading again first releases the earlier library, so its handles and pointers are never mixed
  // with the new ones.
  UnloadNDIRuntime();
  const std::string library = Path.empty() ? std::string(kLibraryName) : Path;
  std::string missing;
  std::vector<ThxLibItem> items(1);
  items[0].Name = library;
  items[0].Fixup = [&](ThxModuleHandle Module) { return BindEntryPoints(Module, s.Lib, missing); };
  items[0].Unfix = [&s] { s.Lib = ThxNDILib(); };
  const bool loaded = ThxLibLoader::Load("", s.Handles, s.Errors, items);
  if (!loaded) {
    // Binding may have filled part of the table before it failed; callers must see all null
    // instead.
    s.Lib = ThxNDILib();
    s.Handles.clear();
    // Names are collected only once the library was opened and bound; otherwise the loader's own
    // text stays.
    if (!missing.empty()) s.Errors = "\r\n" + library + " (lacks " + missing + ")";
    return false;
  }
  s.LoadedFrom = library;
  return true;
}

void ThxNewTekNDIDependecies::UnloadNDIRuntime() {
  ThxNDIState& s = State();
  s.Available = false;
  // The pointers lead into the library, so they are cleared before it is unloaded.
  s.Lib = ThxNDILib();
  ThxLibLoader::Unload(s.Handles, {});
  s.Handles.clear();
  s.LoadedFrom.clear();
}

bool ThxNewTekNDIDependecies::StartNDIRuntime(const std::string& Path) {
  ThxNDIState& s = State();
  if (!LoadNDIRuntime(Path)) {
    // Works on a copy: the stored text keeps its leading line break, the log line goes without it.
    std::string what = s.Errors;
    while (!what.empty() && (what[0] == '\r' || what[0] == '\n')) what.erase(0, 1);
    Log("NDI: unavailable, the runtime " + what + " did not load");
    return false;
  }
  // When this fails the library stays loaded and its table bound, so callers must ask NDIAvailable
  // rather than test the pointers.
  s.Available = s.Lib.initialize();
  if (!s.Available) {
    s.Errors = "\r\n" + s.LoadedFrom + " (NDIlib_initialize failed)";
    Log("NDI: unavailable, " + s.LoadedFrom + " did not initialise");
  }
  return s.Available;
}

void ThxNewTekNDIDependecies::StopNDIRuntime() {
  // NDIlib_destroy is not called: the runtime tears itself down at exit.
  if (!State().Handles.empty()) UnloadNDIRuntime();
  State().Errors.clear();
}

bool ThxNewTekNDIDependecies::NDIAvailable() { return State().Available; }

std::string ThxNewTekNDIDependecies::Errors() { return State().Errors; }

void ThxNewTekNDIDependecies::CheckForErrors() {
  if (!State().Available) ThxLibLoader::RaiseException(State().Errors);
}

// Refers to the shared table itself, so a kept reference shows null pointers after an unload.
const ThxNDILib& ThxNewTekNDIDependecies::Lib() { return State().Lib; }

}  // namespace zv
