#include "hxPPHookDllHelper.h"

#include <dlfcn.h>

#include "HX.LogList.h"
#include "HX.Strings.h"

namespace zv {
namespace {

void Log(const std::string& Text) {
  if (ThxLogList* log = GlobalLogList()) log->AddList({Utf8ToUtf16("Hook host: " + Text)});
}

}  // namespace

ThxPPHookDllHelper::ThxPPHookDllHelper(const std::string& Folder, const std::u16string& BitType)
    : FFileName(Folder + "hxHookpp." + Utf16ToUtf8(BitType) + ".so") {
  LoadPowerPointHook();
}

bool ThxPPHookDllHelper::LoadPowerPointHook() {
  void* handle = dlopen(FFileName.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    Log("the hook library cannot be loaded: " + std::string(why ? why : FFileName));
    return false;
  }
  auto load = reinterpret_cast<TEntry>(dlsym(handle, "LoadPowerPointHook"));
  auto unload = reinterpret_cast<TEntry>(dlsym(handle, "UnLoadPowerPointHook"));
  if (!load || !unload) {
    Log("the hook library \"" + FFileName + "\" lacks LoadPowerPointHook or UnLoadPowerPointHook");
    dlclose(handle);
    return false;
  }
  FPPHookDllHandle = handle;
  FPPHookLoadPowerPointHook = load;
  FPPHookUnLoadPowerPointHook = unload;
  FPPHookLoadPowerPointHook();
  return true;
}

ThxPPHookDllHelper::~ThxPPHookDllHelper() {
  if (!FPPHookDllHandle) return;
  FPPHookUnLoadPowerPointHook();
  dlclose(FPPHookDllHandle);
}

}  // namespace zv
