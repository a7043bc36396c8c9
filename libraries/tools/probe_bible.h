// What the Bible, flow and scripture probe commands share: their numbers
// checked like typed input.
#pragma once

#include <string>

namespace zv::probe {

// A whole number from Lo to Hi; an Error that names the argument and its
// range otherwise ("chapter 300 is out of range (1 to 3)").
int IntIn(const std::string& Text, const std::string& What, long long Lo, long long Hi);

}  // namespace zv::probe
