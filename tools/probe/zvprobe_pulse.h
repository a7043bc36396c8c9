// A PulseAudio server of one process's own, for probes (and tests) whose
// sound must come out of the program's PulseAudio output and be heard back:
// its home, runtime, state and configuration in a temporary folder, null
// sinks of the given names (the first is the default sink) whose monitors
// record what was played, anonymous clients on a socket in that folder.
// While it lives PULSE_SERVER and PULSE_COOKIE point this process's clients
// at it (the program's sound output reaches it as it reaches any server,
// through libpulse); the destructor puts them back and ends it, and its
// idle time-out ends it should the process die. Never the user's server.
#pragma once

#include <string>
#include <vector>

namespace zv::probe {

class PrivateSoundServer {
 public:
  static constexpr char kSink[] = "zvprobe_null";
  // Raises std::runtime_error with the server's own words when it cannot
  // start (or pulseaudio is not installed).
  explicit PrivateSoundServer(std::vector<std::string> Sinks = {kSink});
  ~PrivateSoundServer();
  PrivateSoundServer(const PrivateSoundServer&) = delete;
  PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;

  std::string Socket() const { return FDir + "/native"; }
  // What a client needs to reach the server ("HOME=...", "PULSE_SERVER=...",
  // "PULSE_COOKIE=..."), as env words.
  std::vector<std::string> ClientEnv() const;
  // Runs a client (pactl, parec, pulseaudio itself) with the server's
  // environment; its exit code (127 when it is not installed), what it
  // wrote to stderr in Err.
  int Run(std::vector<std::string> Argv, std::string* Err = nullptr) const;

 private:
  void Stop();

  std::string FDir;
  bool FRunning = false;
  bool FHadServer = false, FHadCookie = false;
  std::string FOldServer, FOldCookie;
};

}  // namespace zv::probe
