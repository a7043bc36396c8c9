// The rich-edit tests on their own X server: a probe run under it whose
// "ready: …" lines tell the test where to act with xdotool.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace zv::richtest {

inline bool HasCommand(const std::string& Name) {
  return std::system(("command -v " + Name + " > /dev/null").c_str()) == 0;
}

// Runs the command (stderr joined), hands each line starting "ready: " to
// OnReady (without that prefix) and gives back everything it printed, with
// what OnReady appended.
inline std::string RunDriven(const std::string& Command,
                             const std::function<void(const std::string& Ready, std::string& Text)>& OnReady) {
  FILE* out = popen((Command + " 2>&1").c_str(), "r");
  if (!out) return "could not start " + Command + "\n";
  std::string text;
  char line[512];
  while (std::fgets(line, sizeof line, out)) {
    text += line;
    const std::string l(line);
    if (l.rfind("ready: ", 0) == 0) OnReady(l.substr(7), text);
  }
  pclose(out);
  return text;
}

}  // namespace zv::richtest
