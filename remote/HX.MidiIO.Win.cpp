/*
 * Gives each user a private device object over a shared one and keeps the lists of device names. A
 * device object acquires its shared device on construction, adds at most one open to that device's
 * count, and passes status changes and messages on to its own handlers. The list object caches the
 * input and output names and registers as a listener, so a device change leads to
 * RefreshDeviceList, which raises its event only if a name list differs. The static factory and
 * query functions go to the current backend or build device objects.
 */
#include "HX.MidiIO.Win.h"

#include <algorithm>

namespace zv {

namespace {

std::vector<std::u16string> Names(bool Input) {
  auto backend = MidiBackend();
  if (!backend) return {};
  return Input ? backend->InputNames() : backend->OutputNames();
}

bool Present(const std::u16string& Name, bool Input) {
  const auto names = Names(Input);
  return std::find(names.begin(), names.end(), Name) != names.end();
}

// Without a backend the text is empty, which DeviceInfoStr turns into its fallback.
std::u16string Info(const std::u16string& Name, bool Input) {
  auto backend = MidiBackend();
  return backend ? backend->DeviceInfo(Name, Input) : std::u16string();
}

}  // namespace

ThxWinMidiIODevice::ThxWinMidiIODevice(ThxWindowsMidiDeviceType DeviceType, std::u16string DeviceName)
    : FDeviceName(std::move(DeviceName)), FDeviceType(DeviceType) {
  // Registers this object as a delegate by raw pointer, so the destructor has to release the hold.
  // Nothing is opened yet.
  FMidiDevice = ThxWindowsMidiDevices::Acquire(FDeviceName, FDeviceType, this);
}

ThxWinMidiIODevice::~ThxWinMidiIODevice() {
  // Silences both events first, because Close can trigger a status update. Close must come before
  // Release: it takes back this user's open, which would otherwise stay counted on a shared device
  // that other users still hold.
  FDestroying = true;
  try {
    Close();
  } catch (...) {
  }
  ThxWindowsMidiDevices::Release(FMidiDevice);
}

ThxMidiDeviceStatus ThxWinMidiIODevice::DeviceStatus() const { return FMidiDevice.Device->DeviceStatus(); }

std::u16string ThxWinMidiIODevice::LastError() const { return FMidiDevice.Device->LastError(); }

std::u16string ThxWinMidiIODevice::DeviceInfoStr() {
  // Only a non-empty answer is cached, so a device that was absent at the first call is asked
  // about again at the next one.
  if (FDeviceInfoStr.empty())
    FDeviceInfoStr = FDeviceType == mdtInput ? ThxMidiIOWinLow::GetMidiInputDevInfoStr(FDeviceName)
                                             : ThxMidiIOWinLow::GetMidiOutputDevInfoStr(FDeviceName);
  return FDeviceInfoStr.empty() ? std::u16string(u"Device information unavailable") : FDeviceInfoStr;
}

void ThxWinMidiIODevice::Open() {
  if (FOpened) return;
  // Set before BeginOpen, which can call the status handler before it returns; a handler that
  // calls Open again then stops at the check above and the open is counted once.
  FOpened = true;
  FMidiDevice.Device->BeginOpen();
}

void ThxWinMidiIODevice::Close() {
  if (!FOpened) return;
  FOpened = false;
  FMidiDevice.Device->EndOpen();
}

void ThxWinMidiIODevice::SendMidiMsg(const ThxMidiMsgData& Data) {
  // Needs this user's own open, so nothing is sent on the strength of another user's. An input
  // device raises its error only after Open for the same reason.
  if (FOpened) FMidiDevice.Device->SendMidiMsg(MidiMsgToShort(Data) & 0xFFFFFF);
}

void ThxWinMidiIODevice::MidiDeviceStatusUpdated() {
  if (!FDestroying && FOnStatusChanged) FOnStatusChanged();
}

void ThxWinMidiIODevice::MidiMessageReceived(uint32_t Data) {
  // The shared device calls all its delegates, so users who have not opened are filtered out here.
  if (FDestroying || !FOpened || !FOnMidiInput) return;
  auto handler = FOnMidiInput;  // the handler may replace itself
  handler(*this, MidiMsgFromShort(Data & 0xFFFFFF));
}

// ---------------------------------------------------------------------------

ThxMidiIoList::ThxMidiIoList() {
  {
    std::lock_guard<std::recursive_mutex> guard(FDeviceListLock);
    Enumerate();
  }
  // The listener captures this, so the object must stay at its address and the destructor must
  // remove the listener.
  FListener = ThxWindowsMidiDevices::AddListener([this] { RefreshDeviceList(); });
}

ThxMidiIoList::~ThxMidiIoList() { ThxWindowsMidiDevices::RemoveListener(FListener); }

bool ThxMidiIoList::Enumerate() {
  auto inputs = Names(true);
  auto outputs = Names(false);
  // The comparison includes order, so the same names in another sequence count as a change.
  if (inputs == FInDevices && outputs == FOutDevices) return false;
  FInDevices = std::move(inputs);
  FOutDevices = std::move(outputs);
  return true;
}

void ThxMidiIoList::RefreshDeviceList() {
  bool changed;
  {
    std::lock_guard<std::recursive_mutex> guard(FDeviceListLock);
    changed = Enumerate();
  }
  // Raised after the lock is released, so the handler does not run with the list locked.
  if (changed && FOnMidiDeviceListChanged) FOnMidiDeviceListChanged();
}

std::vector<std::u16string> ThxMidiIoList::GetMidiInputDeviceList() {
  std::lock_guard<std::recursive_mutex> guard(FDeviceListLock);
  Enumerate();
  return FInDevices;
}

std::vector<std::u16string> ThxMidiIoList::GetMidiOutputDeviceList() {
  std::lock_guard<std::recursive_mutex> guard(FDeviceListLock);
  return FOutDevices;
}

std::shared_ptr<IhxMidiInputDevice> ThxMidiIoList::GetMidiInputDevice(const std::u16string& DeviceName) {
  return ThxMidiIOWinLow::NewMidiInputDevice(DeviceName);
}

std::shared_ptr<IhxMidiOutputDevice> ThxMidiIoList::GetMidiOutputDevice(const std::u16string& DeviceName) {
  return ThxMidiIOWinLow::NewMidiOutputDevice(DeviceName);
}

std::shared_ptr<IhxMidiIOList> NewMidiIOList() { return std::make_shared<ThxMidiIoList>(); }

// ---------------------------------------------------------------------------

bool ThxMidiIOWinLow::MidiInputDeviceIsPresent(const std::u16string& Name) { return Present(Name, true); }
bool ThxMidiIOWinLow::MidiOutputDeviceIsPresent(const std::u16string& Name) { return Present(Name, false); }
std::u16string ThxMidiIOWinLow::GetMidiInputDevInfoStr(const std::u16string& Name) { return Info(Name, true); }
std::u16string ThxMidiIOWinLow::GetMidiOutputDevInfoStr(const std::u16string& Name) { return Info(Name, false); }

// The name need not be present: the object is created anyway, Open then leaves "Midi device not
// present." in LastError, and the port is opened once a device change brings the name, provided
// the user has not closed again.
std::shared_ptr<IhxMidiInputDevice> ThxMidiIOWinLow::NewMidiInputDevice(const std::u16string& Name) {
  if (Name.empty()) return nullptr;
  return std::make_shared<ThxWinMidiIODevice>(mdtInput, Name);
}

std::shared_ptr<IhxMidiOutputDevice> ThxMidiIOWinLow::NewMidiOutputDevice(const std::u16string& Name) {
  if (Name.empty()) return nullptr;
  return std::make_shared<ThxWinMidiIODevice>(mdtOutput, Name);
}

}  // namespace zv
