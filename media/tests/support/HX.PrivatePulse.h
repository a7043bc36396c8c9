// A PulseAudio server of the test's own (the probes' private sound server,
// tools/probe/zvprobe_pulse.h): null sinks of the given names (the first is
// the default sink); never the user's server. While it lives PULSE_SERVER
// and PULSE_COOKIE point the test's own clients (and the programs it
// starts) at it; the destructor puts them back and ends the server.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "zvprobe_pulse.h"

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
  std::string Socket() const { return FServer ? FServer->Socket() : std::string(); }
  // A client command line (pactl, parec, ...) against the server; true
  // when it succeeded.
  bool Run(const std::string& Command) const;
  // Seconds of what the sink's monitor hears, as mono 16-bit samples.
  std::vector<int16_t> Record(const std::string& Sink, double Seconds, uint32_t Rate) const;

 private:
  std::string ClientEnv() const;

  std::unique_ptr<probe::PrivateSoundServer> FServer;
  bool FInstalled = false, FStarted = false;
  std::string FError;
};

}  // namespace zv::test
