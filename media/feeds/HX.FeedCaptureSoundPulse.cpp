// Finding a capture device's sound source through udev and PulseAudio.
#include "HX.FeedCaptureSoundPulse.h"

#include <libudev.h>
#include <pulse/pulseaudio.h>

#include <chrono>
#include <filesystem>
#include <vector>

#include "HX.NDISoundPulse.h"

namespace zv {
namespace {

constexpr int kServerWaitMs = 2000;

struct ThxSourceEntry {
  std::string Name, SysfsPath;
};

// The capture sources of the server; false when it does not answer.
bool ListSources(std::vector<ThxSourceEntry>& Sources, std::string& Why) {
  pa_mainloop* loop = pa_mainloop_new();
  if (!loop) {
    Why = "no PulseAudio main loop";
    return false;
  }
  pa_context* context = pa_context_new(pa_mainloop_get_api(loop), "Zevarinthal feed sound");
  bool listed = false, done = false;
  struct ThxLook {
    std::vector<ThxSourceEntry>* Out;
    bool* Done;
  } look{&Sources, &done};
  if (context && pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kServerWaitMs);
    pa_operation* op = nullptr;
    while (!done && std::chrono::steady_clock::now() < end) {
      // One pass of the loop, waiting at most 20 ms for the server.
      if (pa_mainloop_prepare(loop, 20000) < 0 || pa_mainloop_poll(loop) < 0 || pa_mainloop_dispatch(loop) < 0)
        break;
      const pa_context_state_t state = pa_context_get_state(context);
      if (!PA_CONTEXT_IS_GOOD(state)) break;
      if (state == PA_CONTEXT_READY && !op)
        op = pa_context_get_source_info_list(
            context,
            [](pa_context*, const pa_source_info* Info, int End, void* User) {
              auto* l = static_cast<ThxLook*>(User);
              if (End) {
                *l->Done = true;
                return;
              }
              if (!Info || Info->monitor_of_sink != PA_INVALID_INDEX) return;
              const char* path = pa_proplist_gets(Info->proplist, "sysfs.path");
              l->Out->push_back({Info->name ? Info->name : "", path ? path : ""});
            },
            &look);
    }
    listed = done;
    if (op) pa_operation_unref(op);
    pa_context_disconnect(context);
  }
  if (!listed) Why = "no sound server answered";
  if (context) pa_context_unref(context);
  pa_mainloop_free(loop);
  return listed;
}

}  // namespace

std::string USBParentOfNode(const std::string& DeviceNode) {
  udev* u = udev_new();
  if (!u) return {};
  std::string path;
  const std::string name = std::filesystem::path(DeviceNode).filename().string();
  if (udev_device* dev = udev_device_new_from_subsystem_sysname(u, "video4linux", name.c_str())) {
    // The parent belongs to the child: not unreferenced on its own.
    if (udev_device* usb = udev_device_get_parent_with_subsystem_devtype(dev, "usb", "usb_device"))
      if (const char* devpath = udev_device_get_devpath(usb)) path = devpath;
    udev_device_unref(dev);
  }
  udev_unref(u);
  return path;
}

bool SourceBelongsTo(const std::string& SourceSysfsPath, const std::string& USBDevPath) {
  if (USBDevPath.empty() || SourceSysfsPath.size() < USBDevPath.size()) return false;
  if (SourceSysfsPath.compare(0, USBDevPath.size(), USBDevPath) != 0) return false;
  return SourceSysfsPath.size() == USBDevPath.size() || SourceSysfsPath[USBDevPath.size()] == '/';
}

std::unique_ptr<IhxNDISoundSource> FindPulseCaptureSound(const std::string& DeviceNode, std::string& Why) {
  const std::string usb = USBParentOfNode(DeviceNode);
  if (usb.empty()) {
    Why = "the device is no USB device with sound";
    return nullptr;
  }
  std::vector<ThxSourceEntry> sources;
  if (!ListSources(sources, Why)) return nullptr;
  for (const ThxSourceEntry& s : sources)
    if (SourceBelongsTo(s.SysfsPath, usb)) return CreateNamedPulseSoundSource(s.Name);
  Why = "the sound server has no source of " + usb;
  return nullptr;
}

}  // namespace zv
