#include "ZV.LyricGrabJS.h"

namespace zv {

const char16_t* ThxLyricGrabJS::Script() {
  static const char16_t kScript[] =
#include "lyricgrab_js.inc"
      ;
  return kScript;
}

}  // namespace zv
