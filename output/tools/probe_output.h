// What the output probe's commands share: fake monitors from the command
// line and rectangles printed as WxH+X+Y.
#pragma once

#include <string>
#include <vector>

#include "HX.Geometry.h"
#include "HX.Screens.h"

namespace zv::probe {

// "X,Y,W,H[,primary];..." (the first monitor is primary unless one is
// marked); a bad item is a probe error.
std::vector<ThxScreen> ParseMonitorList(const std::string& Text);
std::string RectText(const TRect& R);

}  // namespace zv::probe
