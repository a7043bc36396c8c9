#include "zvprobe_pulse.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <fstream>
#include <sstream>

namespace zv::probe {
namespace {

void Restore(const char* Name, bool Had, const std::string& Old) {
  if (Had)
    setenv(Name, Old.c_str(), 1);
  else
    unsetenv(Name);
}

}  // namespace

PrivateSoundServer::PrivateSoundServer() {
  const std::string run = FScratch.Make("run");
  std::string err;
  // Daemonised, the start returns once the server accepts clients.
  const int started = Run({"pulseaudio", "-n", "--daemonize=yes", "--use-pid-file=yes", "--exit-idle-time=30",
                           "--disable-shm=yes", "--log-target=stderr",
                           "--load=module-native-protocol-unix auth-anonymous=1 socket=" + Socket(),
                           std::string("--load=module-null-sink sink_name=") + kSink + " rate=48000 channels=2"},
                          &err);
  if (started == 127) throw Error("pulseaudio is not installed (scripts/deps.sh installs it)");
  if (started != 0) throw Error("the probe's sound server does not start: " + err);
  FRunning = true;
  if (Run({"pactl", "set-default-sink", kSink}, &err) != 0) {
    Run({"pulseaudio", "--kill"});
    throw Error("the probe's sound server takes no default sink: " + err);
  }
  const char* server = std::getenv("PULSE_SERVER");
  const char* cookie = std::getenv("PULSE_COOKIE");
  FHadServer = server != nullptr;
  FOldServer = server ? server : "";
  FHadCookie = cookie != nullptr;
  FOldCookie = cookie ? cookie : "";
  setenv("PULSE_SERVER", ("unix:" + Socket()).c_str(), 1);
  setenv("PULSE_COOKIE", (FScratch.Path() + "/config/pulse/cookie").c_str(), 1);
}

PrivateSoundServer::~PrivateSoundServer() {
  if (!FRunning) return;
  Restore("PULSE_SERVER", FHadServer, FOldServer);
  Restore("PULSE_COOKIE", FHadCookie, FOldCookie);
  Run({"pulseaudio", "--kill"});
  // The server leaves its folder (the pid file last) before the scratch
  // folder is removed under it.
  const std::string pid = FScratch.Path() + "/run/pulse/pid";
  for (int i = 0; i < 200 && std::filesystem::exists(pid); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

int PrivateSoundServer::Run(std::vector<std::string> Argv, std::string* Err) const {
  const std::string home = FScratch.Path();
  std::vector<std::string> env = {"HOME=" + home,
                                  "XDG_RUNTIME_DIR=" + home + "/run",
                                  "XDG_CONFIG_HOME=" + home + "/config",
                                  "PULSE_RUNTIME_PATH=" + home + "/run/pulse",
                                  "PULSE_STATE_PATH=" + home + "/state",
                                  "PULSE_SERVER=unix:" + Socket(),
                                  "PULSE_COOKIE=" + home + "/config/pulse/cookie"};
  Argv.insert(Argv.begin(), env.begin(), env.end());
  Argv.insert(Argv.begin(), "/usr/bin/env");
  const std::string errFile = home + "/stderr";
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
      dup2(null, 0);
      dup2(null, 1);
    }
    if (err >= 0) dup2(err, 2);
    std::vector<char*> argv;
    for (std::string& word : Argv) argv.push_back(word.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(126);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (Err) {
    std::ifstream in(errFile);
    std::ostringstream text;
    text << in.rdbuf();
    *Err = text.str();
    while (!Err->empty() && Err->back() == '\n') Err->pop_back();
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace zv::probe
