/*
 * Opens a list of shared libraries, lets each item bind its functions, and undoes everything when
 * a needed one fails. Load gets each path from LibraryFileName and calls Unload on failure, so the
 * caller gets either a usable set or only null handles.
 */
#include "HX.LibLoader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>

namespace zv {

std::string ThxLibLoader::ProgramFolder() {
  char buf[PATH_MAX];
  // readlink adds no terminating zero, so the length it returns sets the end of the path.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "./";
  std::string path(buf, static_cast<size_t>(n));
  auto slash = path.rfind('/');
  return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

std::string ThxLibLoader::LibraryFileName(const std::string& folder, const std::string& name) {
  if (!name.empty() && name[0] == '/') return name;
  if (folder.empty()) return name;
  // A relative folder "lib" with the program in /opt/app/bin/ gives "/opt/app/bin/lib/" plus the
  // name.
  std::string dir = folder[0] == '/' ? folder : ProgramFolder() + folder;
  if (dir.back() != '/') dir += '/';
  return dir + name;
}

void* ThxLibLoader::FindSymbol(ThxModuleHandle module, const char* name) {
  return module ? dlsym(module, name) : nullptr;
}

void ThxLibLoader::Unload(std::vector<ThxModuleHandle>& handles, const std::vector<ThxLibItem>& items) {
  // Bound pointers are cleared before dlclose, as they may lead into code that is about to be
  // unmapped. Unfix also runs for items that were never loaded, so it must cope with that.
  for (const auto& item : items)
    if (item.Unfix) item.Unfix();
  for (auto& h : handles) {
    if (h) dlclose(h);
    h = nullptr;
  }
}

bool ThxLibLoader::Load(const std::string& folder, std::vector<ThxModuleHandle>& handles, std::string& errors,
                        const std::vector<ThxLibItem>& items) {
  errors.clear();
  // Handles match items by index; a skipped or optional missing library leaves a null at its
  // place.
  handles.assign(items.size(), nullptr);
  bool failed = false;
  for (size_t i = 0; i < items.size(); ++i) {
    const ThxLibItem& item = items[i];
    const int index = static_cast<int>(i);
    if (item.CanLoad && !item.CanLoad(index)) continue;
    const std::string file = LibraryFileName(folder, item.Name);
    handles[i] = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handles[i]) {
      if (!(item.CanFail && item.CanFail(index))) {
        failed = true;
        errors += "\r\n" + file;
      }
      continue;
    }
    // After a first failure nothing more is bound, but the loop goes on so that errors names the
    // other missing libraries too.
    if (!failed && item.Fixup && !item.Fixup(handles[i])) {
      Unload(handles, items);
      return false;
    }
  }
  if (failed) Unload(handles, items);
  return !failed;
}

void ThxLibLoader::RaiseException(const std::string& errors) {
  throw LibraryLoadException("\r\nUnable to load library(s). " + errors);
}

}  // namespace zv
