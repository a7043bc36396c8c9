/*
 * Keeps one system port per device name and kind and shares it among any number of users. Acquire
 * and Release count the holders in a registry, while BeginOpen and EndOpen count those who want
 * the port open; UpdateConnection compares that second count with the port's state and opens or
 * closes it. An open completes only when the backend's Opened event reaches OnOpen. Incoming
 * messages pass from Received through the hand-over queue to DeliverQueue, which calls the
 * delegates. Events carry the generation of the open they belong to, so those from an earlier
 * handle are ignored.
 */
#include "HX.MidiIO.Win.Multiconnect.h"

#include <algorithm>
#include <map>

#include "HX.SysUtils.h"
#include "Platform.MainThread.h"

namespace zv {

namespace {

const char16_t* const kNotPresent = u"Midi device not present.";
const char16_t* const kWaiting = u"Waiting for device to open.";

std::mutex& BackendLock() {
  static std::mutex lock;
  return lock;
}
std::shared_ptr<IhxMidiBackend>& BackendSlot() {
  static std::shared_ptr<IhxMidiBackend> backend;
  return backend;
}

struct ThxRegistry {
  std::recursive_mutex Lock;
  std::map<std::u16string, std::shared_ptr<ThxWindowsMidiDevice>> Inputs, Outputs;
  std::map<uint64_t, std::function<void()>> Listeners;
  uint64_t NextListener = 1;
};
// The listener map is ordered by id and ids count up, so DevicesChanged calls listeners in the
// order they were added.
ThxRegistry& Registry() {
  static ThxRegistry* registry = new ThxRegistry;  // outlives every static user
  return *registry;
}

bool Contains(const std::vector<std::u16string>& Names, const std::u16string& Name) {
  return std::find(Names.begin(), Names.end(), Name) != Names.end();
}

}  // namespace

// The slot is swapped under the lock, but both backends are called after it is released, so a
// backend that calls MidiBackend() from there cannot deadlock on this non-recursive mutex. The old
// backend loses its callback first, and the new one's change reports are queued to run
// DevicesChanged.
void SetMidiBackend(std::shared_ptr<IhxMidiBackend> Backend) {
  std::shared_ptr<IhxMidiBackend> old;
  {
    std::lock_guard<std::mutex> guard(BackendLock());
    old = BackendSlot();
    BackendSlot() = Backend;
  }
  if (old) old->SetOnDevicesChanged(nullptr);
  if (Backend)
    Backend->SetOnDevicesChanged([] { platform::QueueProc([] { ThxWindowsMidiDevices::DevicesChanged(); }); });
}

// Returns a counted copy, so a caller can go on using the backend even if SetMidiBackend replaces
// it meanwhile.
std::shared_ptr<IhxMidiBackend> MidiBackend() {
  std::lock_guard<std::mutex> guard(BackendLock());
  return BackendSlot();
}

// ---------------------------------------------------------------------------

ThxWindowsMidiDevice::ThxWindowsMidiDevice(ThxWindowsMidiDeviceType DeviceType, std::u16string DeviceName)
    : FDeviceType(DeviceType), FDeviceName(std::move(DeviceName)) {}

ThxWindowsMidiDevice::~ThxWindowsMidiDevice() {
  // Set before closing so that SetLastError inside CloseDevice calls no user during destruction.
  // Exceptions are swallowed because one leaving a destructor would end the program.
  FDestroying = true;
  try {
    CloseDevice();
  } catch (...) {
  }
}

bool ThxWindowsMidiDevice::DevicePresent() const {
  auto backend = MidiBackend();
  if (!backend) return false;
  return Contains(FDeviceType == mdtInput ? backend->InputNames() : backend->OutputNames(), FDeviceName);
}

// A device whose open is still pending reports mdsPresent, or mdsNotPresent if its name has left
// the backend's list; mdsOpen needs the Opened event.
ThxMidiDeviceStatus ThxWindowsMidiDevice::DeviceStatus() const {
  if (FConnected) return mdsOpen;
  return DevicePresent() ? mdsPresent : mdsNotPresent;
}

void ThxWindowsMidiDevice::BeginOpen() {
  FOpened.fetch_add(1);
  UpdateConnection();
}

void ThxWindowsMidiDevice::EndOpen() {
  FOpened.fetch_sub(1);
  UpdateConnection();
}

// Brings the port in line with the number of users wanting it. With two users open, the first
// EndOpen leaves the count at 1 and changes nothing; the second makes it 0 and closes the port. A
// failed open sets neither FOpenRequested nor FConnected, so the next BeginOpen or DevicesChanged
// tries again while the count is above 0.
void ThxWindowsMidiDevice::UpdateConnection() {
  if (FDestroying) return;
  const bool wanted = FOpened.load() != 0;
  if (wanted && !FOpenRequested && !FConnected)
    OpenDevice();
  else if (FConnected && !wanted)
    CloseDevice();
}

void ThxWindowsMidiDevice::OpenDevice() {
  auto backend = MidiBackend();
  if (!backend || !DevicePresent()) {
    SetLastError(kNotPresent);
    return;
  }
  // Taken before the backend is called, because the sink carries this number and may run before
  // the open call returns. If this open gets 1, closing moves the counter to 2 and the next open
  // gets 3, so an event still posted with 1 matches nothing.
  const uint64_t generation = ++FGeneration;
  std::weak_ptr<ThxWindowsMidiDevice> weak = weak_from_this();
  // The sink owns the hand-over block but holds the device only weakly, so an open port does not
  // keep its device alive.
  auto sink = [handover = FHandOver, weak, generation](ThxMidiPortEvent Event, uint32_t Msg) {
    Received(handover, weak, generation, Event, Msg);
  };
  std::u16string error;
  const uint64_t handle = FDeviceType == mdtInput ? backend->OpenInput(FDeviceName, sink, error)
                                                  : backend->OpenOutput(FDeviceName, sink, error);
  if (handle == 0) {
    FHandle = 0;
    SetLastError(error);
    return;
  }
  // Remembers the backend that issued the handle, since a handle must go back to that one even
  // after SetMidiBackend has installed another. The fields are set before SetLastError because it
  // calls the users, who may call straight back into this device.
  FBackend = backend;
  FHandle = handle;
  FOpenRequested = true;
  SetLastError(kWaiting);
}

void ThxWindowsMidiDevice::CloseDevice() {
  FClosing = true;
  const uint64_t handle = FHandle;
  // Handle and backend are taken out of the members first, so a nested call finds nothing left to
  // close.
  auto backend = std::move(FBackend);
  FHandle = 0;
  ++FGeneration;  // whatever is still posted for the old handle is stale
  try {
    if (handle && backend) backend->Close(handle);
  } catch (...) {
    FClosing = false;
    FOpenRequested = FConnected = false;
    throw;
  }
  FClosing = false;
  FOpenRequested = false;
  FConnected = false;
  {
    // Drops messages not yet delivered. DrainPosted stays as it is: a drain already posted still
    // runs, finds the queue empty and resets the flag itself.
    std::lock_guard<std::mutex> guard(FHandOver->Lock);
    FHandOver->Queue.clear();
  }
  SetLastError(u"");
}

void ThxWindowsMidiDevice::SetLastError(const std::u16string& Text) {
  FLastError = Text;
  if (FDestroying) return;
  // Walks a copy because a callback may add or remove delegates, and looks each one up in the live
  // list before the call, since a delegate removed by an earlier callback may already be
  // destroyed.
  const auto users = FDelegates;
  for (IhxWindowsMidiDelegate* user : users)
    if (std::find(FDelegates.begin(), FDelegates.end(), user) != FDelegates.end()) user->MidiDeviceStatusUpdated();
}

void ThxWindowsMidiDevice::Received(const std::shared_ptr<ThxHandOver>& HandOver,
                                    const std::weak_ptr<ThxWindowsMidiDevice>& Device, uint64_t Generation,
                                    ThxMidiPortEvent Event, uint32_t Msg) {
  std::weak_ptr<ThxWindowsMidiDevice> weak = Device;
  if (Event == ThxMidiPortEvent::Data) {
    // The low byte holds the status, so with the filter on 0xF8 is dropped while 0x9F passes.
    if (HandOver->HighFilter.load() && (Msg & 0xFF) >= 0xF0) return;
    {
      std::lock_guard<std::mutex> guard(HandOver->Lock);
      // With 1024 entries waiting, the oldest goes before the new one is added, so the length
      // stays at 1024.
      if (HandOver->Queue.size() >= kMaxQueued) {
        HandOver->Queue.pop_front();
        HandOver->Dropped.fetch_add(1);
      }
      HandOver->Queue.push_back(Msg & 0xFFFFFF);
      // One posted drain serves all messages that arrive before it runs, so a burst of 50 posts
      // one call, not 50.
      if (HandOver->DrainPosted) return;
      HandOver->DrainPosted = true;
    }
    platform::QueueProc([weak] {
      if (auto self = weak.lock()) self->DeliverQueue();
    });
    return;
  }
  const bool opened = Event == ThxMidiPortEvent::Opened;
  platform::QueueProc([weak, Generation, opened] {
    auto self = weak.lock();
    if (!self) return;
    if (opened)
      self->OnOpen(Generation);
    else
      self->OnClose(Generation);
  });
}

void ThxWindowsMidiDevice::DeliverQueue() {
  std::deque<uint32_t> messages;
  {
    std::lock_guard<std::mutex> guard(FHandOver->Lock);
    // Swapping empties the queue in one step and lets the delegates run without the lock, so the
    // reader thread is not held up by them. The flag is cleared under the same lock, so a message
    // arriving afterwards posts a new drain.
    messages.swap(FHandOver->Queue);
    FHandOver->DrainPosted = false;
  }
  if (FDestroying) return;
  auto keep = shared_from_this();  // a user may release its hold while we deliver
  for (uint32_t msg : messages) {
    const auto users = FDelegates;
    for (IhxWindowsMidiDelegate* user : users)
      if (std::find(FDelegates.begin(), FDelegates.end(), user) != FDelegates.end()) user->MidiMessageReceived(msg);
  }
}

void ThxWindowsMidiDevice::OnOpen(uint64_t Generation) {
  if (FDestroying || Generation != FGeneration.load()) return;
  FOpenRequested = false;
  if (FHandle == 0) return;
  FConnected = true;
  // The last user may have closed while the open was pending. EndOpen did nothing then, as
  // FConnected was still false, so the port is closed here.
  if (FOpened.load() == 0)
    CloseDevice();
  else
    SetLastError(u"");
}

// FOpened is left alone when the port goes away, so users who still want it get it reopened by a
// later DevicesChanged once the name is listed again.
void ThxWindowsMidiDevice::OnClose(uint64_t Generation) {
  if (FDestroying || Generation != FGeneration.load()) return;
  if (FClosing || FOpenRequested) return;
  CloseDevice();
}

void ThxWindowsMidiDevice::SendMidiMsg(uint32_t Msg) {
  // Checked before the open state, so an input raises even when closed, whereas an output that is
  // not connected ignores the message silently.
  if (FDeviceType == mdtInput) throw Exception(u"Not an output device connection.");
  if (FOpened.load() == 0 || !FConnected || !FBackend) return;
  std::u16string error;
  if (FBackend->Send(FHandle, Msg & 0xFFFFFF, error))
    SetLastError(u"");
  else
    SetLastError(u"Unable to send MIDI message: " + error);
}

void ThxWindowsMidiDevice::AddDelegate(IhxWindowsMidiDelegate* Delegate) { FDelegates.push_back(Delegate); }

void ThxWindowsMidiDevice::RemoveDelegate(IhxWindowsMidiDelegate* Delegate) {
  auto it = std::find(FDelegates.begin(), FDelegates.end(), Delegate);
  if (it != FDelegates.end()) FDelegates.erase(it);
}

// ---------------------------------------------------------------------------

ThxAcquiredWindowsMidiDevice ThxWindowsMidiDevices::Acquire(const std::u16string& Name,
                                                            ThxWindowsMidiDeviceType DeviceType,
                                                            IhxWindowsMidiDelegate* User) {
  ThxRegistry& registry = Registry();
  std::lock_guard<std::recursive_mutex> guard(registry.Lock);
  auto& map = DeviceType == mdtInput ? registry.Inputs : registry.Outputs;
  // Creates an empty entry for a new name, which the next line fills.
  auto& device = map[Name];
  if (!device) device = std::make_shared<ThxWindowsMidiDevice>(DeviceType, Name);
  device->SetAcquired(device->Acquired() + 1);
  if (User) device->AddDelegate(User);
  return {device, User};
}

void ThxWindowsMidiDevices::Release(ThxAcquiredWindowsMidiDevice& Hold) {
  std::shared_ptr<ThxWindowsMidiDevice> freed;
  if (Hold.Device) {
    ThxRegistry& registry = Registry();
    std::lock_guard<std::recursive_mutex> guard(registry.Lock);
    Hold.Device->SetAcquired(Hold.Device->Acquired() - 1);
    if (Hold.FDelegate) Hold.Device->RemoveDelegate(Hold.FDelegate);
    // Leaves the registry with its last holder, so a later Acquire of the same name builds a fresh
    // device.
    if (Hold.Device->Acquired() <= 0) {
      auto& map = Hold.Device->DeviceType() == mdtInput ? registry.Inputs : registry.Outputs;
      map.erase(Hold.Device->DeviceName());
      freed = Hold.Device;
    }
  }
  Hold = {};
  freed.reset();  // closes the port outside the registry lock
}

void ThxWindowsMidiDevices::DevicesChanged() {
  ThxRegistry& registry = Registry();
  std::vector<std::shared_ptr<ThxWindowsMidiDevice>> devices;
  std::vector<std::function<void()>> listeners;
  {
    // Copies both lists under the lock and calls them after it, so callbacks may acquire, release
    // or add listeners without invalidating these loops. The shared pointers keep the devices
    // alive meanwhile. Devices go first, so listeners run after the reconnect attempts.
    std::lock_guard<std::recursive_mutex> guard(registry.Lock);
    for (auto* map : {&registry.Inputs, &registry.Outputs})
      for (auto& [name, device] : *map) devices.push_back(device);
    for (auto& [id, listener] : registry.Listeners) listeners.push_back(listener);
  }
  for (auto& device : devices) device->DevicesChanged();
  for (auto& listener : listeners) listener();
}

uint64_t ThxWindowsMidiDevices::AddListener(std::function<void()> Listener) {
  ThxRegistry& registry = Registry();
  std::lock_guard<std::recursive_mutex> guard(registry.Lock);
  const uint64_t id = registry.NextListener++;
  registry.Listeners[id] = std::move(Listener);
  return id;
}

void ThxWindowsMidiDevices::RemoveListener(uint64_t Id) {
  ThxRegistry& registry = Registry();
  std::lock_guard<std::recursive_mutex> guard(registry.Lock);
  registry.Listeners.erase(Id);
}

size_t ThxWindowsMidiDevices::Count() {
  ThxRegistry& registry = Registry();
  std::lock_guard<std::recursive_mutex> guard(registry.Lock);
  return registry.Inputs.size() + registry.Outputs.size();
}

}  // namespace zv
