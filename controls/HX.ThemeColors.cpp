#include "HX.ThemeColors.h"

namespace zv {

ThxThemeColors& ThemeColors() {
  static ThxThemeColors instance;
  return instance;
}

}  // namespace zv
