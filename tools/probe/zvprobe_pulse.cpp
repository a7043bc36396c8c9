/*
 * Runs a pulseaudio daemon out of a fresh temporary folder and points this process's sound clients
 * at it. The constructor makes the folder, starts the daemon through Run, chooses the default sink
 * and changes the environment last; the destructor puts the environment back before Stop ends the
 * daemon and removes the folder. Run hands the same folder paths to whatever it starts, which is
 * how pactl and the kill command find this daemon and not another.
 */
#include "zvprobe_pulse.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace zv::probe {
namespace {

// A variable that was not set is removed again rather than left empty, since getenv tells the two
// apart.
void Restore(const char* Name, bool Had, const std::string& Old) {
  if (Had)
    setenv(Name, Old.c_str(), 1);
  else
    unsetenv(Name);
}

std::string MakeFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zvpulse-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("no folder for the sound server: " + pattern);
  return pattern;
}

}  // namespace

PrivateSoundServer::PrivateSoundServer(std::vector<std::string> Sinks) : FDir(MakeFolder()) {
  std::filesystem::create_directories(FDir + "/run");
  std::vector<std::string> argv = {"pulseaudio", "-n", "--daemonize=yes", "--use-pid-file=yes",
                                   "--exit-idle-time=30", "--disable-shm=yes", "--log-target=stderr",
                                   "--load=module-native-protocol-unix auth-anonymous=1 socket=" + Socket()};
  for (const std::string& sink : Sinks)
    argv.push_back("--load=module-null-sink sink_name=" + sink + " rate=48000 channels=2");
  std::string err;
  // Daemonised, the start returns once the server accepts clients.
  const int started = Run(argv, &err);
  try {
    // 127 is the exit code of env when it cannot find the program it is to run.
    if (started == 127) throw std::runtime_error("pulseaudio is not installed (scripts/deps.sh installs it)");
    if (started != 0) throw std::runtime_error("the private sound server does not start: " + err);
    // Set before the sink is chosen, so that a failure there makes Stop kill the daemon and not
    // just remove its folder.
    FRunning = true;
    if (!Sinks.empty() && Run({"pactl", "set-default-sink", Sinks.front()}, &err) != 0)
      throw std::runtime_error("the private sound server takes no default sink: " + err);
  } catch (...) {
    // A server that runs but could not be set up is ended all the same.
    Stop();
    // The destructor does not run for an object whose constructor throws, so the catch block has
    // to do the cleaning up itself.
    throw;
  }
  const char* server = std::getenv("PULSE_SERVER");
  const char* cookie = std::getenv("PULSE_COOKIE");
  FHadServer = server != nullptr;
  // Copied into strings, because the setenv calls below may invalidate what getenv returned.
  FOldServer = server ? server : "";
  FHadCookie = cookie != nullptr;
  FOldCookie = cookie ? cookie : "";
  setenv("PULSE_SERVER", ("unix:" + Socket()).c_str(), 1);
  setenv("PULSE_COOKIE", (FDir + "/config/pulse/cookie").c_str(), 1);
}

PrivateSoundServer::~PrivateSoundServer() {
  Restore("PULSE_SERVER", FHadServer, FOldServer);
  Restore("PULSE_COOKIE", FHadCookie, FOldCookie);
  Stop();
}

void PrivateSoundServer::Stop() {
  if (FRunning) {
    Run({"pulseaudio", "--kill"});
    // The server leaves its folder (the pid file last) before the folder
    // is removed under it.
    const std::string pid = FDir + "/run/pulse/pid";
    // Waits at most 200 times 10 ms, about two seconds, then goes on even if the pid file is still
    // there.
    for (int i = 0; i < 200 && std::filesystem::exists(pid); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    FRunning = false;
  }
  std::error_code ignored;
  std::filesystem::remove_all(FDir, ignored);
}

std::vector<std::string> PrivateSoundServer::ClientEnv() const {
  return {"HOME=" + FDir, "PULSE_SERVER=unix:" + Socket(), "PULSE_COOKIE=" + FDir + "/config/pulse/cookie"};
}

// Starts Argv through env, which sets the folder's variables and searches PATH for the program,
// then waits for it to end. Returns its exit code, or -1 when the fork fails or a signal ended the
// child. Standard input and output go to /dev/null, so a client's printed output is not available
// to the caller.
int PrivateSoundServer::Run(std::vector<std::string> Argv, std::string* Err) const {
  std::vector<std::string> env = {"/usr/bin/env",
                                  "XDG_RUNTIME_DIR=" + FDir + "/run",
                                  "XDG_CONFIG_HOME=" + FDir + "/config",
                                  "PULSE_RUNTIME_PATH=" + FDir + "/run/pulse",
                                  "PULSE_STATE_PATH=" + FDir + "/state"};
  for (const std::string& word : ClientEnv()) env.push_back(word);
  Argv.insert(Argv.begin(), env.begin(), env.end());
  const std::string errFile = FDir + "/stderr";
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    // Each run truncates the same file, so Err gets the words of this run alone; two runs at once
    // on one server would mix them.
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
    // Reached only when env itself cannot be executed. _exit leaves out the exit handlers and the
    // stdio buffers copied from the parent, which would otherwise be written twice.
    _exit(126);
  }
  int status = 0;
  // A signal handled in this process can interrupt the wait; the child is still to be collected
  // then.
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
