#include "zvprobe_dnssd.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace zv::probe {

namespace {

constexpr auto kStartWait = std::chrono::seconds(20);

std::vector<std::string> Lines(const std::string& File) {
  std::ifstream in(File);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string Sibling(const std::string& Name) {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) throw Error("cannot find the probe's own folder");
  return (self.parent_path() / Name).string();
}

}  // namespace

TProbeDNSSD::TProbeDNSSD(TDaemon Daemon) {
  const std::string folder = FFolder.Path();
  std::ofstream(folder + "/bus.conf")
      << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
         " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
         "<busconfig>\n  <listen>unix:path="
      << folder << "/bus</listen>\n  <auth>EXTERNAL</auth>\n"
                   "  <policy context=\"default\">\n    <allow user=\"*\"/>\n    <allow own=\"*\"/>\n"
                   "    <allow send_destination=\"*\"/>\n    <allow receive_sender=\"*\"/>\n  </policy>\n"
                   "</busconfig>\n";
  FBus = Start({"dbus-daemon", "--nofork", "--nopidfile", "--print-address=1", "--config-file=" + folder + "/bus.conf"},
               folder + "/bus.out", "");
  const std::string address = Lines(folder + "/bus.out").front();
  if (const char* saved = std::getenv("DBUS_SYSTEM_BUS_ADDRESS")) {
    FHadAddress = true;
    FSavedAddress = saved;
  }
  setenv("DBUS_SYSTEM_BUS_ADDRESS", address.c_str(), 1);
  if (Daemon != TDaemon::None) try {
      FDaemon = Start({Sibling("zvfake-avahi"), Daemon == TDaemon::NameTaken ? "taken" : "ok"}, folder + "/daemon.out",
                      "ready");
    } catch (...) {
      Stop(FBus);
      throw;
    }
}

TProbeDNSSD::~TProbeDNSSD() {
  Stop(FDaemon);
  Stop(FBus);
  if (FHadAddress) setenv("DBUS_SYSTEM_BUS_ADDRESS", FSavedAddress.c_str(), 1);
  else unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
}

std::vector<std::string> TProbeDNSSD::Records() const {
  std::vector<std::string> records;
  for (const std::string& line : Lines(FFolder.Path() + "/daemon.out"))
    if (line.rfind("record: ", 0) == 0) records.push_back(line.substr(8));
  return records;
}

// Runs Command with its output in the file Output, and waits for its first
// line (Ready: that line).
pid_t TProbeDNSSD::Start(const std::vector<std::string>& Command, const std::string& Output,
                         const std::string& Ready) {
  std::vector<char*> argv;
  for (const std::string& word : Command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) throw Error("cannot start " + Command[0]);
  if (pid == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) ::_exit(1);
    // Its complaints (dbus-daemon's about the file limit it may not raise)
    // go to a file beside its output, read when it fails.
    const int out = ::open(Output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int err = ::open((Output + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(1);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  const auto until = std::chrono::steady_clock::now() + kStartWait;
  for (;;) {
    // The first line is whole once its newline is written.
    std::ifstream in(Output);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t end = text.find('\n');
    if (end != std::string::npos && (Ready.empty() || text.substr(0, end) == Ready)) return pid;
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      const std::vector<std::string> said = Lines(Output + ".err");
      throw Error(Command[0] + " ended before it was ready" + (said.empty() ? "" : ": " + said.back()));
    }
    if (std::chrono::steady_clock::now() >= until) {
      pid_t p = pid;
      Stop(p);
      throw Error(Command[0] + " was not ready in time");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void TProbeDNSSD::Stop(pid_t& Pid) {
  if (Pid <= 0) return;
  ::kill(Pid, SIGTERM);
  ::waitpid(Pid, nullptr, 0);
  Pid = -1;
}

}  // namespace zv::probe
