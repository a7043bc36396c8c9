// The one theme colour object of the program.
#pragma once

#include "HX.ThemeColors.VCL.h"

namespace zv {

class ThxThemeColors : public ThxThemeColorsVCL {};

// Made on first use, lives to the end of the program.
ThxThemeColors& ThemeColors();

}  // namespace zv
