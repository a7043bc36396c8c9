// Transition libraries of the tests: one that works ("Test Solid" fills the
// frame with a colour that says how far the run is), one whose init answers
// 0 and one that lacks its step export. Which one is built is chosen by
// ZV_TEST_TRANSITIONS_KIND: 0 good, 1 init fails, 2 an export missing.
#include <cstdint>
#include <string_view>

#include "HX.DXDllTransition.h"

#ifndef ZV_TEST_TRANSITIONS_KIND
#define ZV_TEST_TRANSITIONS_KIND 0
#endif

namespace {
struct TestRun {
  const hxTransitionDrawTable* Draw;
};
}  // namespace

extern "C" {

int32_t hxDXDllInit(int32_t Version) { return ZV_TEST_TRANSITIONS_KIND == 1 ? 0 : 1; }

void hxDXDllTransitionEnum(int32_t Version, hxDXDllTransitionEnumCallback Callback, void* UserData) {
  Callback(u"test.solid", u"Test Solid", HX_DXDLL_TRANTYPE_2D, UserData);
  Callback(u"test.other", u"another Test", HX_DXDLL_TRANTYPE_3D, UserData);
}

int32_t hxDXDllTransitionInit(int32_t Version, const char16_t* UID, const hxTransitionDrawTable* Draw, int32_t Width,
                              int32_t Height, void** DataObject) {
  if (std::u16string_view(UID) != u"test.solid") return 5;
  *DataObject = new TestRun{Draw};
  return 0;
}

#if ZV_TEST_TRANSITIONS_KIND != 2
void hxDXDllTransitionStep(int32_t Version, void* DataObject, float Percent, hxTransitionTexture* Src,
                           hxTransitionTexture* Dst) {
  const hxTransitionDrawTable& draw = *static_cast<TestRun*>(DataObject)->Draw;
  const uint32_t level = uint32_t(Percent * 255.0f + 0.5f);
  draw.Clear(draw.Host, 0xFF000000u | level);
}
#endif

void hxDXDllTransitionFree(int32_t Version, void* DataObject) { delete static_cast<TestRun*>(DataObject); }

}  // extern "C"
