#include "HX.PrivatePulse.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

namespace zv::test {

namespace {

void Restore(const char* Name, bool Had, const std::string& Old) {
  if (Had)
    setenv(Name, Old.c_str(), 1);
  else
    unsetenv(Name);
}

}  // namespace

TPrivatePulse::TPrivatePulse(std::vector<std::string> Sinks) {
  FInstalled = RunProcess({"/bin/sh", "-c", "command -v pulseaudio"}).exit_code == 0;
  if (!FInstalled) return;
  mkdir(FDir.file("run").c_str(), 0700);
  std::vector<std::string> options = {"-n", "--daemonize=yes", "--use-pid-file=yes", "--exit-idle-time=30",
                                      "--disable-shm=yes", "--log-target=stderr",
                                      "--load=module-native-protocol-unix auth-anonymous=1 socket=" + Socket()};
  for (const std::string& sink : Sinks)
    options.push_back("--load=module-null-sink sink_name=" + sink + " rate=48000 channels=2");
  // Daemonised, the start returns once the server accepts clients.
  const ProcessResult started = RunProcess(Server(options));
  FRunning = FStarted = started.exit_code == 0;
  FError = started.err;
  if (!FStarted) return;
  const char* server = std::getenv("PULSE_SERVER");
  const char* cookie = std::getenv("PULSE_COOKIE");
  FHadServer = server != nullptr;
  FOldServer = server ? server : "";
  FHadCookie = cookie != nullptr;
  FOldCookie = cookie ? cookie : "";
  setenv("PULSE_SERVER", ("unix:" + Socket()).c_str(), 1);
  setenv("PULSE_COOKIE", FDir.file("config/pulse/cookie").c_str(), 1);
  if (!Sinks.empty() && !Run("pactl set-default-sink " + Sinks.front())) {
    FStarted = false;
    FError = "pactl set-default-sink " + Sinks.front() + " failed";
  }
}

TPrivatePulse::~TPrivatePulse() {
  // A server that runs but could not be set up is ended all the same.
  if (!FRunning) return;
  Restore("PULSE_SERVER", FHadServer, FOldServer);
  Restore("PULSE_COOKIE", FHadCookie, FOldCookie);
  RunProcess(Server({"--kill"}));
}

std::vector<std::string> TPrivatePulse::Server(std::vector<std::string> Options) const {
  std::vector<std::string> argv = {"/usr/bin/env",
                                   "HOME=" + FDir.path(),
                                   "XDG_RUNTIME_DIR=" + FDir.file("run"),
                                   "XDG_CONFIG_HOME=" + FDir.file("config"),
                                   "PULSE_RUNTIME_PATH=" + FDir.file("run/pulse"),
                                   "PULSE_STATE_PATH=" + FDir.file("state"),
                                   "pulseaudio"};
  argv.insert(argv.end(), Options.begin(), Options.end());
  return argv;
}

std::string TPrivatePulse::ClientEnv() const {
  return "HOME=" + FDir.path() + " PULSE_SERVER=unix:" + Socket() + " PULSE_COOKIE=" +
         FDir.file("config/pulse/cookie") + " ";
}

bool TPrivatePulse::Run(const std::string& Command) const {
  return std::system((ClientEnv() + Command + " >/dev/null 2>&1").c_str()) == 0;
}

std::vector<int16_t> TPrivatePulse::Record(const std::string& Sink, double Seconds, uint32_t Rate) const {
  const std::string command = ClientEnv() + "parec -d " + Sink + ".monitor --raw --format=s16le --rate=" +
                              std::to_string(Rate) + " --channels=1 2>/dev/null";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {};
  std::vector<int16_t> samples(size_t(Seconds * Rate));
  const size_t got = std::fread(samples.data(), 2, samples.size(), pipe);
  pclose(pipe);
  samples.resize(got);
  return samples;
}

}  // namespace zv::test
