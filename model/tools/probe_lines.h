// The line runner the model probe's script commands share: every line of
// the file that is not empty or a "#" comment is echoed as "> line", split
// into words, run, and followed by the runner's print-out. A line the
// runner rejects (zv::probe::Error) ends the run with its line number; any
// other exception is printed as "raised: ..." and the run goes on. The
// runner is made and freed inside the model start-up (RunScriptFile) or
// the program's (probe_program_show.h).
#pragma once

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "HX.Sync.h"
#include "ZV.Presentations.h"
#include "zvprobe.h"

namespace zv::probe {

// Runs the lines of In through a new Runner.
template <class Runner>
void RunScriptLines(std::istream& In) {
  {
    Runner runner;
    std::string line;
    int number = 0;
    while (std::getline(In, line)) {
      ++number;
      std::istringstream split(line);
      std::vector<std::string> words;
      for (std::string w; split >> w;) words.push_back(w);
      if (words.empty() || words[0][0] == '#') continue;
      std::printf("> %s\n", line.c_str());
      try {
        runner.Run(words);
      } catch (const Error& e) {
        throw Error("line " + std::to_string(number) + ": " + e.what());
      } catch (const std::exception& e) {
        std::printf("raised: %s\n", e.what());
      }
      runner.Print();
    }
    // A runner that reports once at the end says so with Finish.
    if constexpr (requires { runner.Finish(); }) runner.Finish();
  }
}

template <class Runner>
int RunScriptFile(const std::string& FileName) {
  std::ifstream in(FileName);
  if (!in) throw Error("cannot read " + FileName);
  InitializeHXSync();
  {
    ThxModelStartup model;
    RunScriptLines<Runner>(in);
  }
  FinalizeHXSync();
  return 0;
}

}  // namespace zv::probe
