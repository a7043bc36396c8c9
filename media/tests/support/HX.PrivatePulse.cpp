/*
 * Wraps a private sound server so that tests can tell three cases apart: PulseAudio not installed,
 * installed but not started (with the error text kept), and running. Without a server Run gives
 * false and Record gives no samples.
 */
#include "HX.PrivatePulse.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "zv_test_support.h"

namespace zv::test {

TPrivatePulse::TPrivatePulse(std::vector<std::string> Sinks) {
  FInstalled = RunProcess({"/bin/sh", "-c", "command -v pulseaudio"}).exit_code == 0;
  if (!FInstalled) return;
  try {
    FServer = std::make_unique<probe::PrivateSoundServer>(std::move(Sinks));
    FStarted = true;
  } catch (const std::exception& e) {
    FError = e.what();
  }
}

TPrivatePulse::~TPrivatePulse() = default;

std::string TPrivatePulse::ClientEnv() const {
  // Each word ends in a space, so the result can stand directly before a shell command.
  std::string env;
  if (FServer)
    for (const std::string& word : FServer->ClientEnv()) env += word + " ";
  return env;
}

bool TPrivatePulse::Run(const std::string& Command) const {
  return FServer && std::system((ClientEnv() + Command + " >/dev/null 2>&1").c_str()) == 0;
}

std::vector<int16_t> TPrivatePulse::Record(const std::string& Sink, double Seconds, uint32_t Rate) const {
  if (!FServer) return {};
  const std::string command = ClientEnv() + "parec -d " + Sink + ".monitor --raw --format=s16le --rate=" +
                              std::to_string(Rate) + " --channels=1 2>/dev/null";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {};
  std::vector<int16_t> samples(size_t(Seconds * Rate));
  // Blocks until the buffer is full or parec ends; 0.5 s at 44100 Hz asks for 22050 samples.
  const size_t got = std::fread(samples.data(), 2, samples.size(), pipe);
  pclose(pipe);
  samples.resize(got);
  return samples;
}

}  // namespace zv::test
