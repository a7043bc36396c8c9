// A PulseAudio server of the probe's own, for probes whose sound must come
// out of the program's PulseAudio output and be heard back: its home,
// runtime, state and configuration in a scratch folder, one null sink
// ("zvprobe_null", the default sink) whose monitor records what was played,
// anonymous clients on a socket in that folder. While it lives PULSE_SERVER
// and PULSE_COOKIE point this process's clients at it (the program's sound
// output reaches it as it reaches any server, through libpulse); the
// destructor puts them back and ends it, and its idle time-out ends it
// should the probe die. Never the user's server.
#pragma once

#include <string>
#include <vector>

#include "zvprobe.h"

namespace zv::probe {

class PrivateSoundServer {
 public:
  static constexpr char kSink[] = "zvprobe_null";
  // Raises probe::Error with the server's own words when it cannot start.
  PrivateSoundServer();
  ~PrivateSoundServer();
  PrivateSoundServer(const PrivateSoundServer&) = delete;
  PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;

 private:
  // Runs pulseaudio or pactl with the server's environment; its exit code,
  // what it wrote to stderr in Err.
  int Run(std::vector<std::string> Argv, std::string* Err = nullptr) const;
  std::string Socket() const { return FScratch.Path() + "/native"; }

  ScratchFolder FScratch{"zvprobe-pulse"};
  bool FRunning = false;
  bool FHadServer = false, FHadCookie = false;
  std::string FOldServer, FOldCookie;
};

}  // namespace zv::probe
