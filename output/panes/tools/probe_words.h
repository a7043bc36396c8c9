// The panes probes' script parsing: a script's steps or a step's words
// (blanks around each trimmed, empty ones dropped) and a whole number read
// by the probes' shared parser.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "zvprobe.h"

namespace zv::probe {

inline std::vector<std::string> SplitWords(const std::string& Text, char Sep) {
  std::vector<std::string> out;
  std::stringstream in(Text);
  std::string word;
  while (std::getline(in, word, Sep)) {
    const size_t a = word.find_first_not_of(' '), b = word.find_last_not_of(' ');
    if (a != std::string::npos) out.push_back(word.substr(a, b - a + 1));
  }
  return out;
}

inline int ToNumber(const std::string& Text, const char* What) { return ToInt<int>(Text, What); }

}  // namespace zv::probe
