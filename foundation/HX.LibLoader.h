// Loading shared libraries by name and binding their functions by exported
// name, gathering every failure into one message for the start-up check.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "HX.SysUtils.h"

namespace zv {

class LibraryLoadException : public Exception {
 public:
  using Exception::Exception;
};

using ThxModuleHandle = void*;

struct ThxLibItem {
  // The library's file name as the dynamic loader knows it ("libsqlite3.so.0"),
  // or an absolute path.
  std::string Name;
  std::function<bool(ThxModuleHandle)> Fixup;  // binds the functions; true when all were found
  std::function<void()> Unfix;                 // clears the bound pointers
  std::function<bool(int)> CanLoad;            // absent: load
  std::function<bool(int)> CanFail;            // absent: a failure counts
};

class ThxLibLoader {
 public:
  // Loads the items in order; true when every needed library loaded and bound.
  // Folder: empty for the documented library name (the system's own search,
  // never a user-writable path of ours), an absolute folder as it stands, or a
  // relative folder taken below the program's folder.
  static bool Load(const std::string& folder, std::vector<ThxModuleHandle>& handles, std::string& errors,
                   const std::vector<ThxLibItem>& items);
  static void Unload(std::vector<ThxModuleHandle>& handles, const std::vector<ThxLibItem>& items);
  // Looks one exported name up; stores its address (nullptr when absent).
  template <typename Fn>
  static bool FixupStub(ThxModuleHandle module, const char* name, Fn& target) {
    void* address = FindSymbol(module, name);
    target = reinterpret_cast<Fn>(address);
    return address != nullptr;
  }
  [[noreturn]] static void RaiseException(const std::string& errors);

  // The full file name Load uses for a library name and folder.
  static std::string LibraryFileName(const std::string& folder, const std::string& name);
  // The folder of the running executable, with a trailing "/".
  static std::string ProgramFolder();

 private:
  static void* FindSymbol(ThxModuleHandle module, const char* name);
};

}  // namespace zv
