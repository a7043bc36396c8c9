// hxHookDX.64.so: the DirectX hook library's two exports. Unloading the
// library destroys the hook object, which removes its detours.
#include <cstdint>

#include "hxHookDXObj.h"

extern "C" {

struct HXDXRect {
  int32_t Left, Top, Right, Bottom;
};

__attribute__((visibility("default"))) void InitHooks() { zv::DXInitHooks(); }

__attribute__((visibility("default"))) void SetOutputRect(HXDXRect Value, bool Active) {
  zv::DXSetOutputRect(zv::ThxDXRect{Value.Left, Value.Top, Value.Right, Value.Bottom}, Active);
}

__attribute__((destructor)) static void hxHookDXUnload() { zv::DXFreeHooks(); }

}  // extern "C"
