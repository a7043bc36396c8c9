// An in-tree MIDI sequencer for tests and the probe: ports that can be
// plugged and unplugged (a replug gets a new client number, as the real
// sequencer gives, under the same name), notes injected from a thread of
// the caller's choice, every sent short message recorded, and opens that
// fail on request. Subscriptions are counted per port, so a test can see
// that two users of one port share one. Thread-safe: one lock guards all
// state, and no sink runs under it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "HX.MidiIOIntf.h"

namespace zv::test {

class ThxFakeMidiSequencer final : public IhxMidiBackend {
 public:
  struct Sent {
    std::u16string Port;
    uint32_t Msg;
  };

  // Adds (or plugs back in) a port under Name.
  void Plug(const std::u16string& Name, bool Input);
  // Removes the port; its open handles get the close event.
  void Unplug(const std::u16string& Name);
  // Delivers a short message to every open handle of the input port Name.
  void Inject(const std::u16string& Name, uint32_t Msg);
  // The next opens of Name fail with Error (empty: they succeed again).
  void FailOpens(const std::u16string& Name, const std::u16string& Error);
  int Subscriptions(const std::u16string& Name) const;
  int ClientNumber(const std::u16string& Name) const;
  std::vector<Sent> TakeSent();

  std::vector<std::u16string> InputNames() override;
  std::vector<std::u16string> OutputNames() override;
  uint64_t OpenInput(const std::u16string& Name, ThxPortSink Sink, std::u16string& Error) override;
  uint64_t OpenOutput(const std::u16string& Name, ThxPortSink Sink, std::u16string& Error) override;
  void Close(uint64_t Handle) override;
  bool Send(uint64_t Handle, uint32_t ShortMsg, std::u16string& Error) override;
  std::u16string DeviceInfo(const std::u16string& Name, bool Input) override;
  void SetOnDevicesChanged(std::function<void()> Callback) override;

 private:
  struct Port {
    std::u16string Name;
    bool Input;
    int Client;
  };
  struct Handle {
    std::u16string Name;
    ThxPortSink Sink;
  };
  uint64_t OpenPort(const std::u16string& Name, bool Input, ThxPortSink Sink, std::u16string& Error);
  void Changed();

  mutable std::mutex FLock;
  std::vector<Port> FPorts;
  std::map<uint64_t, Handle> FHandles;
  std::map<std::u16string, std::u16string> FFailures;
  std::vector<Sent> FSent;
  std::function<void()> FOnChanged;
  uint64_t FNextHandle = 1;
  int FNextClient = 128;
};

}  // namespace zv::test
