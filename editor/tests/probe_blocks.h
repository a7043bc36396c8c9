// Reading the editor probe's output: the block it printed after one script
// line, from the line's echo ("> LINE") to the next echo, with its last
// line break; empty when the line was not echoed.
#pragma once

#include <string>

namespace zv::editortest {

inline std::string After(const std::string& Out, const std::string& Line) {
  const size_t at = Out.find("> " + Line + "\n");
  if (at == std::string::npos) return "";
  const size_t end = Out.find("\n> ", at + 1);
  return Out.substr(at, (end == std::string::npos ? Out.size() : end + 1) - at);
}

}  // namespace zv::editortest
