// A PulseAudio server of the test's own: its home, runtime, state and
// configuration in a temporary folder, null sinks of the given names (the
// first is the default sink), anonymous clients on a socket in that folder;
// never the user's server. While it lives PULSE_SERVER and PULSE_COOKIE
// point the test's own clients (and the programs it starts) at it; the
// destructor puts them back and ends the server, and --exit-idle-time ends
// it too should the test die.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "zv_test_support.h"

namespace zv::test {

class TPrivatePulse {
 public:
  explicit TPrivatePulse(std::vector<std::string> Sinks = {"zv_null"});
  ~TPrivatePulse();
  TPrivatePulse(const TPrivatePulse&) = delete;
  TPrivatePulse& operator=(const TPrivatePulse&) = delete;

  bool Installed() const { return FInstalled; }
  bool Started() const { return FStarted; }
  // What the server said when it did not start.
  const std::string& Error() const { return FError; }
  std::string Socket() const { return FDir.file("native"); }
  // A client command line (pactl, parec, ...) against the server; true
  // when it succeeded.
  bool Run(const std::string& Command) const;
  // Seconds of what the sink's monitor hears, as mono 16-bit samples.
  std::vector<int16_t> Record(const std::string& Sink, double Seconds, uint32_t Rate) const;

 private:
  std::vector<std::string> Server(std::vector<std::string> Options) const;
  std::string ClientEnv() const;

  TempDir FDir;
  bool FInstalled = false, FStarted = false;
  // The server process runs (also when its setup then failed).
  bool FRunning = false;
  std::string FError;
  bool FHadServer = false, FHadCookie = false;
  std::string FOldServer, FOldCookie;
};

}  // namespace zv::test
