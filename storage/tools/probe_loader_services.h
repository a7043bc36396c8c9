// The program as the loader's probe commands need it: started as its entry
// starts it (tools/probe's TProgram, on a home of the probe's own: the
// start-up list's registrations, among them the live output's token stores
// and token rows, the song label test, the PowerPoint slide resource and
// the media layer), and its main window made but not shown, which publishes
// the built-in default themes the loader lays presentations out with.
// Commands over a profile of the caller's home (HOME) start the program on
// that home; the others on a new home of the probe's own.
#pragma once

#include <cstdlib>

#include "zvprobe_program.h"

namespace zv::probe {

enum class TLoaderHome { Own, Callers };

class TLoaderProgram {
 public:
  explicit TLoaderProgram(TLoaderHome Home = TLoaderHome::Own) : FProgram(Options(Home)) { FProgram.MainWindow(); }
  TLoaderProgram(const TLoaderProgram&) = delete;
  TLoaderProgram& operator=(const TLoaderProgram&) = delete;
  TProgram& Program() { return FProgram; }

 private:
  static TProgramOptions Options(TLoaderHome Home) {
    const char* home = std::getenv("HOME");
    if (Home == TLoaderHome::Own || !home || !*home) return {};
    return {home, ""};
  }
  TProgram FProgram;
};

}  // namespace zv::probe
