/*
 * Keeps ports and open handles in two separate lists joined only by port name. Plug and Unplug
 * change the ports and then call the devices-changed callback; OpenPort creates handles, and
 * Inject passes messages to their sinks. Sinks and the callback are copied under FLock and called
 * after it is released, so they can call back into the sequencer.
 */
#include "ZV.FakeMidiSequencer.h"

#include <algorithm>
#include <utility>

#include "HX.Strings.h"

namespace zv::test {

void ThxFakeMidiSequencer::Plug(const std::u16string& Name, bool Input) {
  {
    std::lock_guard<std::mutex> guard(FLock);
    // A port of the same name is replaced, whichever direction it had. If the first port plugged
    // has client number 128, plugging it again gives 129.
    std::erase_if(FPorts, [&](const Port& p) { return p.Name == Name; });
    FPorts.push_back({Name, Input, FNextClient++});
  }
  Changed();
}

void ThxFakeMidiSequencer::Unplug(const std::u16string& Name) {
  std::vector<ThxPortSink> sinks;
  {
    std::lock_guard<std::mutex> guard(FLock);
    // Only the port goes. Its handles stay in FHandles until Close, so Subscriptions still counts
    // them after the close event.
    std::erase_if(FPorts, [&](const Port& p) { return p.Name == Name; });
    for (auto& [id, handle] : FHandles)
      if (handle.Name == Name) sinks.push_back(handle.Sink);
  }
  for (auto& sink : sinks) sink(ThxMidiPortEvent::Closed, 0);
  Changed();
}

void ThxFakeMidiSequencer::Inject(const std::u16string& Name, uint32_t Msg) {
  std::vector<ThxPortSink> sinks;
  {
    std::lock_guard<std::mutex> guard(FLock);
    for (auto& [id, handle] : FHandles)
      if (handle.Name == Name) sinks.push_back(handle.Sink);
  }
  // The sinks run on the caller's thread, one after another; with no handle open under Name
  // nothing happens.
  for (auto& sink : sinks) sink(ThxMidiPortEvent::Data, Msg);
}

void ThxFakeMidiSequencer::FailOpens(const std::u16string& Name, const std::u16string& Error) {
  std::lock_guard<std::mutex> guard(FLock);
  if (Error.empty())
    FFailures.erase(Name);
  else
    FFailures[Name] = Error;
}

int ThxFakeMidiSequencer::Subscriptions(const std::u16string& Name) const {
  std::lock_guard<std::mutex> guard(FLock);
  return int(std::count_if(FHandles.begin(), FHandles.end(), [&](const auto& h) { return h.second.Name == Name; }));
}

int ThxFakeMidiSequencer::ClientNumber(const std::u16string& Name) const {
  std::lock_guard<std::mutex> guard(FLock);
  for (const Port& p : FPorts)
    if (p.Name == Name) return p.Client;
  // No port of that name is plugged in now.
  return -1;
}

std::vector<ThxFakeMidiSequencer::Sent> ThxFakeMidiSequencer::TakeSent() {
  std::lock_guard<std::mutex> guard(FLock);
  // Hands over the messages and leaves the list empty, so each one is returned once.
  return std::exchange(FSent, {});
}

std::vector<std::u16string> ThxFakeMidiSequencer::InputNames() {
  std::lock_guard<std::mutex> guard(FLock);
  std::vector<std::u16string> names;
  for (const Port& p : FPorts)
    if (p.Input) names.push_back(p.Name);
  return names;
}

std::vector<std::u16string> ThxFakeMidiSequencer::OutputNames() {
  std::lock_guard<std::mutex> guard(FLock);
  std::vector<std::u16string> names;
  for (const Port& p : FPorts)
    if (!p.Input) names.push_back(p.Name);
  return names;
}

uint64_t ThxFakeMidiSequencer::OpenPort(const std::u16string& Name, bool Input, ThxPortSink Sink,
                                        std::u16string& Error) {
  uint64_t id;
  {
    std::lock_guard<std::mutex> guard(FLock);
    auto failure = FFailures.find(Name);
    // Checked before the port is looked up, so a requested failure gives its own error even for a
    // name that is not plugged in. A return of 0 means failure; real handles start at 1.
    if (failure != FFailures.end()) {
      Error = failure->second;
      return 0;
    }
    auto port = std::find_if(FPorts.begin(), FPorts.end(), [&](const Port& p) { return p.Name == Name; });
    if (port == FPorts.end() || port->Input != Input) {
      Error = u"No such port.";
      return 0;
    }
    id = FNextHandle++;
    FHandles[id] = {Name, Sink};
  }
  // The handle is already stored, but the sink hears Opened before the caller has the id, so it
  // cannot rely on knowing the id yet.
  Sink(ThxMidiPortEvent::Opened, 0);
  return id;
}

uint64_t ThxFakeMidiSequencer::OpenInput(const std::u16string& Name, ThxPortSink Sink, std::u16string& Error) {
  return OpenPort(Name, true, std::move(Sink), Error);
}

uint64_t ThxFakeMidiSequencer::OpenOutput(const std::u16string& Name, ThxPortSink Sink, std::u16string& Error) {
  return OpenPort(Name, false, std::move(Sink), Error);
}

void ThxFakeMidiSequencer::Close(uint64_t Handle) {
  std::lock_guard<std::mutex> guard(FLock);
  // An unknown or already closed handle is ignored, and the sink gets no event.
  FHandles.erase(Handle);
}

bool ThxFakeMidiSequencer::Send(uint64_t Handle, uint32_t ShortMsg, std::u16string& Error) {
  std::lock_guard<std::mutex> guard(FLock);
  auto it = FHandles.find(Handle);
  // Looks at the handle alone, not at whether its port is still plugged in.
  if (it == FHandles.end()) {
    Error = u"Port closed.";
    return false;
  }
  FSent.push_back({it->second.Name, ShortMsg});
  return true;
}

std::u16string ThxFakeMidiSequencer::DeviceInfo(const std::u16string& Name, bool Input) {
  std::lock_guard<std::mutex> guard(FLock);
  for (const Port& p : FPorts)
    if (p.Name == Name && p.Input == Input) return u"Client " + Utf8ToUtf16(std::to_string(p.Client));
  return {};
}

void ThxFakeMidiSequencer::SetOnDevicesChanged(std::function<void()> Callback) {
  std::lock_guard<std::mutex> guard(FLock);
  FOnChanged = std::move(Callback);
}

void ThxFakeMidiSequencer::Changed() {
  std::function<void()> callback;
  {
    std::lock_guard<std::mutex> guard(FLock);
    // The callback may ask for the port names, which takes FLock again, so it must not run under
    // the lock.
    callback = FOnChanged;
  }
  if (callback) callback();
}

}  // namespace zv::test
