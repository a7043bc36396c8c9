// Keeps the outside PowerPoint hook library "hxHookpp." + bits + ".so"
// loaded: loads it from the given folder by absolute path (never by a
// search), calls its LoadPowerPointHook once, and on destruction its
// UnLoadPowerPointHook before unloading it. A library that is missing or
// lacks either export is not kept and nothing of it is called; the reason
// goes to the log.
#pragma once

#include <string>

namespace zv {

class ThxPPHookDllHelper {
 public:
  ThxPPHookDllHelper(const std::string& Folder, const std::u16string& BitType);
  ~ThxPPHookDllHelper();
  ThxPPHookDllHelper(const ThxPPHookDllHelper&) = delete;
  ThxPPHookDllHelper& operator=(const ThxPPHookDllHelper&) = delete;

  bool Loaded() const { return FPPHookDllHandle != nullptr; }
  const std::string& FileName() const { return FFileName; }

 private:
  bool LoadPowerPointHook();

  using TEntry = void (*)();
  std::string FFileName;
  void* FPPHookDllHandle = nullptr;
  TEntry FPPHookLoadPowerPointHook = nullptr;
  TEntry FPPHookUnLoadPowerPointHook = nullptr;
};

}  // namespace zv
